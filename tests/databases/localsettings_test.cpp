/*
 * Checks TLocalSetting against real INI files, each test in a temporary folder of its own. Raw
 * bytes go in through WriteRaw, values come out through the read methods, and after a write
 * ReadRaw compares the whole file byte for byte, so line endings, order and encoding are fixed
 * along with the values. Many tests keep one TLocalSetting while the file changes under it, which
 * holds it to the file on disk and not to what it read earlier.
 */
#include "databases/settings/localsettings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>

#include "lib/colors.h"
#include "lib/encoding.h"
#include "lib/errors.h"

namespace pelok {
namespace {

using namespace Qt::StringLiterals;

class LocalSettingTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test goes on without its folder.
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
  QString Path() const { return FDir.filePath("pelok.ini"); }
  // WriteOnly truncates, so each call replaces the whole file. The data is flushed when the local
  // QFile is destroyed, before the caller reads. A failed ASSERT leaves only this helper, not the
  // test.
  void WriteRaw(const QByteArray& AData) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AData);
  }
  // The marker text keeps a file that cannot be opened apart from an empty one in comparisons.
  QByteArray ReadRaw() const {
    QFile file(Path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  static QStringList Texts(const TStringList& AList) { return AList.ToQStringList(); }

  QTemporaryDir FDir;
};

TEST_F(LocalSettingTest, SectionsAndKeysIgnoreAsciiCaseAndKeepTheirFirstSpelling) {
  WriteRaw("[Main]\r\nDataPath=D:\\Pelok\r\n");
  TLocalSetting ini(Path());
  EXPECT_EQ(ini.ReadString("MAIN", "datapath", "x"), "D:\\Pelok");
  EXPECT_EQ(ini.ReadString(" main ", " DATAPATH ", "x"), "D:\\Pelok");
  EXPECT_EQ(ini.ReadString("Main", "Other", "x"), "x");
  // The line is found without regard to case and only its value changes, so DataPath keeps the
  // spelling it has in the file.
  ini.WriteString("main", "DATAPATH", "E:\\");
  ini.WriteString("MAIN", "NewKey", "1");
  EXPECT_EQ(ReadRaw(), "[Main]\r\nDataPath=E:\\\r\nNewKey=1\r\n");
  TStringList list;
  ini.ReadSections(list);
  EXPECT_EQ(Texts(list), QStringList({"Main"}));
  // The list still holds "Main" from the call before; the exact comparison shows that it is
  // replaced, not added to.
  ini.ReadSection("mAiN", list);
  EXPECT_EQ(Texts(list), QStringList({"DataPath", "NewKey"}));
}

TEST_F(LocalSettingTest, ValueIsTheTextAfterTheFirstEqualsSignWithBlanksTrimmed) {
  WriteRaw(
      "[S]\r\n"
      "List = a, \"b, c\", 'd' \r\n"
      "Sql=x=1 and y='\\n'\r\n"
      "Wide=\xE3\x80\x80\xE5\x80\xA4\xE3\x80\x80\r\n"  // full-width blanks are text
      "Empty=\r\n"
      "\tTabbed\t=\tv\t\r\n");
  TLocalSetting ini(Path());
  EXPECT_EQ(ini.ReadString("S", "List", ""), "a, \"b, c\", 'd'");
  // Only the first equals sign divides the line; the second belongs to the value, and the
  // backslash and n stay two characters.
  EXPECT_EQ(ini.ReadString("S", "Sql", ""), "x=1 and y='\\n'");
  EXPECT_EQ(ini.ReadString("S", "Wide", ""), u"　値　"_s);
  // A key with nothing after the equals sign exists, so its empty text is returned and not the
  // default.
  EXPECT_EQ(ini.ReadString("S", "Empty", "default"), "");
  EXPECT_EQ(ini.ReadString("S", "Tabbed", ""), "v");

  const QString value = u"\"quoted\", comma, back\\slash; ①～"_s;
  ini.WriteString("T", "V", value);
  // A new object reads the value back, so it must come from the file and not from memory of the
  // write.
  EXPECT_EQ(TLocalSetting(Path()).ReadString("t", "v", ""), value);
}

TEST_F(LocalSettingTest, WritesKeepCommentsUnknownLinesAndOrder) {
  WriteRaw(
      "; settings of the front desk\r\n"
      "Orphan=ignored\r\n"
      "[A]\r\n"
      "x = 1\r\n"
      "not a key\r\n"
      "  ; about y\r\n"
      "y=2\r\n"
      "\r\n"
      "; about B\r\n"
      "[B] trailing text\r\n"
      "z=3");
  TLocalSetting ini(Path());
  // A key above the first header belongs to no section, and an empty section name does not reach
  // it either.
  EXPECT_EQ(ini.ReadString("", "Orphan", "none"), "none");
  EXPECT_EQ(ini.ReadString("B", "z", ""), "3");
  // The line is written anew as name=value: "x = 1" becomes "x=10", with the file's spelling of
  // the name but without the blanks around the sign.
  ini.WriteString("A", "X", "10");
  // A new key goes below the section's last key, y, and above the blank line and the comment that
  // leads to B.
  ini.WriteString("A", "w", "new");
  // The last line, z=3, has no line break. It must get one before the blank line and the new
  // header, or the header would run into the value.
  ini.WriteString("C", "k", "v");
  EXPECT_EQ(ReadRaw(),
            "; settings of the front desk\r\n"
            "Orphan=ignored\r\n"
            "[A]\r\n"
            "x=10\r\n"
            "not a key\r\n"
            "  ; about y\r\n"
            "y=2\r\n"
            "w=new\r\n"
            "\r\n"
            "; about B\r\n"
            "[B] trailing text\r\n"
            "z=3\r\n"
            "\r\n"
            "[C]\r\n"
            "k=v\r\n");
  TStringList list;
  ini.ReadSections(list);
  EXPECT_EQ(Texts(list), QStringList({"A", "B", "C"}));
  ini.ReadSectionValues("a", list);
  // Comments and lines without an equals sign are kept in the file but not listed as values.
  EXPECT_EQ(Texts(list), QStringList({"x=10", "y=2", "w=new"}));
}

TEST_F(LocalSettingTest, FirstOfDuplicateKeysAndSectionsWinsAndDeleteRemovesAll) {
  WriteRaw("[S]\r\nk=first\r\nK=second\r\n[s]\r\nk=third\r\nj=1\r\n");
  TLocalSetting ini(Path());
  EXPECT_EQ(ini.ReadString("S", "k", ""), "first");
  // The key j stands only under the second header: sections of one name are read as one.
  EXPECT_EQ(ini.ReadString("S", "j", ""), "1");
  TStringList list;
  ini.ReadSections(list);
  EXPECT_EQ(Texts(list), QStringList({"S"}));
  ini.ReadSectionValues("S", list);
  EXPECT_EQ(Texts(list), QStringList({"k=first", "j=1"}));
  ini.WriteString("S", "K", "changed");
  EXPECT_EQ(ini.ReadString("S", "k", ""), "changed");
  // All three k lines must go, in both blocks. If only the first went, the next read would bring
  // up "second" instead of the default.
  ini.DeleteKey("s", "K");
  EXPECT_EQ(ini.ReadString("S", "k", "gone"), "gone");
  EXPECT_EQ(ReadRaw(), "[S]\r\n[s]\r\nj=1\r\n");
}

TEST_F(LocalSettingTest, EraseSectionAndDeleteKey) {
  WriteRaw("[A]\r\na=1\r\nb=2\r\n\r\n[B]\r\nc=3\r\n\r\n[C]\r\nd=4\r\n");
  TLocalSetting ini(Path());
  // The blank line after the section goes with it, so A and C stay one blank line apart.
  ini.EraseSection("b");
  EXPECT_FALSE(ini.SectionExists("B"));
  EXPECT_EQ(ini.ReadString("B", "c", "none"), "none");
  ini.DeleteKey("A", "a");
  EXPECT_FALSE(ini.ValueExists("A", "a"));
  EXPECT_TRUE(ini.ValueExists("A", "b"));
  EXPECT_EQ(ReadRaw(), "[A]\r\nb=2\r\n\r\n[C]\r\nd=4\r\n");
  // Removing what is not there leaves the file as it is.
  WriteRaw("[A]\nb=2");
  // The file has a bare line feed and no break at its end. Saves elsewhere in these tests end
  // lines with CR LF, so unchanged bytes show that nothing was saved.
  ini.EraseSection("Z");
  ini.DeleteKey("A", "zz");
  ini.DeleteKey("Z", "b");
  EXPECT_EQ(ReadRaw(), "[A]\nb=2");
}

TEST_F(LocalSettingTest, Cp932FileIsReadAndRewrittenAsUtf8) {
  // The characters 髙 and ① are in CP932 but not in plain Shift_JIS, so a decoder for the latter
  // would lose them.
  WriteRaw(EncodeCp932(u"; 旧版\r\n[店舗]\r\n名前=髙橋①～\r\n"_s));
  TLocalSetting ini(Path());
  EXPECT_EQ(ini.ReadString(u"店舗"_s, u"名前"_s, ""), u"髙橋①～"_s);
  ini.WriteString(u"店舗"_s, "Code", "7");
  // The whole file changes its encoding, the untouched comment included; one save must not leave
  // two encodings in it.
  EXPECT_EQ(ReadRaw(), u"; 旧版\r\n[店舗]\r\n名前=髙橋①～\r\nCode=7\r\n"_s.toUtf8());
}

TEST_F(LocalSettingTest, ByteOrderMarksAreSkipped) {
  WriteRaw("\xEF\xBB\xBF[S]\r\nk=\xE5\x80\xA4\r\n");
  TLocalSetting ini(Path());
  EXPECT_EQ(ini.ReadString("S", "k", ""), u"値"_s);
  TStringList list;
  ini.ReadSections(list);
  // A mark left in the text would stand before the bracket, and the first line would not be taken
  // as a header.
  EXPECT_EQ(Texts(list), QStringList({"S"}));
  ini.WriteString("S", "j", "1");
  // The save writes UTF-8 without the mark.
  EXPECT_EQ(ReadRaw(), "[S]\r\nk=\xE5\x80\xA4\r\nj=1\r\n");

  QByteArray utf16("\xFF\xFE", 2);
  for (QChar c : u"[S]\r\nk=値\r\n"_s) {
    // Low byte first, as the mark FF FE announces: 値 is U+5024 and becomes the bytes 24 50.
    utf16.append(char(c.unicode() & 0xFF));
    utf16.append(char(c.unicode() >> 8));
  }
  WriteRaw(utf16);
  EXPECT_EQ(ini.ReadString("S", "k", ""), u"値"_s);
}

// A surrogate without its partner is no character: it reads as U+FFFD, which the next save
// writes as such (not as "?"), while a proper pair stays the character it makes.
TEST_F(LocalSettingTest, LoneSurrogatesInUtf16ReadAsReplacementCharacters) {
  // Units is what the file holds, Read what must come back. The reversed pair has the two halves
  // of 😀 (D83D DE00) in the wrong order, so each half counts as alone and gives its own U+FFFD.
  const struct {
    const char* Name;
    bool BigEndian;
    QString Units, Read;
  } cases[] = {
      {"high", false, u"a"_s + QChar(0xD800) + u"b"_s, u"a\uFFFDb"_s},
      {"low", true, u"a"_s + QChar(0xDC00) + u"b"_s, u"a\uFFFDb"_s},
      {"reversed pair", false, QString(QChar(0xDE00)) + QChar(0xD83D), u"\uFFFD\uFFFD"_s},
      {"last unit", true, u"a"_s + QChar(0xD83D), u"a\uFFFD"_s},
      {"pair", false, u"a😀"_s, u"a😀"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QByteArray utf16 = c.BigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    // The units are split into bytes by hand because an encoder could replace the lone surrogates
    // before they reach the file. No line break follows the value, so in "last unit" the file ends
    // right after the high surrogate.
    for (QChar ch : u"[S]\r\nk="_s + c.Units) {
      const char low = char(ch.unicode() & 0xFF), high = char(ch.unicode() >> 8);
      utf16.append(c.BigEndian ? high : low);
      utf16.append(c.BigEndian ? low : high);
    }
    WriteRaw(utf16);
    TLocalSetting ini(Path());
    EXPECT_EQ(ini.ReadString("S", "k", ""), c.Read);
    ini.WriteString("S", "j", "1");
    EXPECT_EQ(ReadRaw(), (u"[S]\r\nk="_s + c.Read + u"\r\nj=1\r\n"_s).toUtf8());
  }
}

TEST_F(LocalSettingTest, MissingFileReadsEmptyAndFirstWriteCreatesItWithItsFolder) {
  const QString path = FDir.filePath("sub/dir/pelok.ini");
  TLocalSetting ini(path);
  EXPECT_EQ(ini.FileName(), path);
  EXPECT_EQ(ini.ReadString("S", "k", "default"), "default");
  EXPECT_EQ(ini.ReadInteger("S", "n", 5), 5);
  EXPECT_FALSE(ini.SectionExists("S"));
  // Removing from a file that does not exist must not create it, nor fail.
  ini.DeleteKey("S", "k");
  ini.EraseSection("S");
  EXPECT_FALSE(QFile::exists(path));
  ini.WriteString("S", "k", "v");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "[S]\r\nk=v\r\n");
  // The new file is alone in its folder: no temporary file of the save stays behind.
  EXPECT_EQ(QDir(FDir.filePath("sub/dir")).entryList(QDir::Files), QStringList({"pelok.ini"}));
}

TEST_F(LocalSettingTest, TwoObjectsOnOneFileSeeEachOthersWrites) {
  TLocalSetting a(Path());
  TLocalSetting b(Path());
  // Values of one length written in quick succession: the file's size and time stamp may
  // not change between them, its content does.
  for (int i = 0; i < 5; ++i) {
    // Each object must write on top of the other's last change. If a saved from its own old copy,
    // it would undo what b wrote to m in the round before.
    a.WriteInteger("S", "n", i);
    EXPECT_EQ(b.ReadInteger("S", "n", -1), i);
    b.WriteInteger("S", "m", i);
    EXPECT_EQ(a.ReadInteger("S", "m", -1), i);
  }
  b.EraseSection("S");
  EXPECT_FALSE(a.ValueExists("S", "n"));
  a.WriteString("S", "n", "again");
  // The key m must not come back: a had read it before b erased the section.
  EXPECT_EQ(ReadRaw(), "[S]\r\nn=again\r\n");
}

TEST_F(LocalSettingTest, TypedValuesThroughTheFile) {
  WriteRaw("[S]\r\nTwo=2\r\nHex=0x1F\r\nJunk=1.2.3\r\nColor=clred\r\n");
  TLocalSetting ini(Path());
  EXPECT_TRUE(ini.ReadBool("S", "Two", false));
  EXPECT_EQ(ini.ReadInteger("S", "Hex", 0), 31);
  // "1.2.3" is no number, so the default is returned and not the part that could be read, 1.2.
  EXPECT_EQ(ini.ReadFloat("S", "Junk", 0.5), 0.5);
  EXPECT_EQ(ini.ReadColor("S", "Color", clBlack), clRed);
  ini.WriteBool("S", "Flag", true);
  ini.WriteFloat("S", "Rate", 0.08);
  ini.WriteColor("S", "Back", 0x00C0FFEE);
  ini.WriteColor("S", "Face", clBtnFace);
  // The forms in the file are part of the contract: a true flag is 1, a color without a name is a
  // dollar sign with eight hex digits, and a named one is its name.
  EXPECT_EQ(ReadRaw(),
            "[S]\r\nTwo=2\r\nHex=0x1F\r\nJunk=1.2.3\r\nColor=clred\r\n"
            "Flag=1\r\nRate=0.08\r\nBack=$00C0FFEE\r\nFace=clBtnFace\r\n");
  TLocalSetting other(Path());
  EXPECT_TRUE(other.ReadBool("S", "Flag", false));
  EXPECT_EQ(other.ReadFloat("S", "Rate", 0), 0.08);
  EXPECT_EQ(other.ReadColor("S", "Back", clBlack), 0x00C0FFEE);
  EXPECT_EQ(other.ReadColor("S", "Face", clBlack), clBtnFace);
}

TEST_F(LocalSettingTest, ValueWithLineBreaksStaysOneLine) {
  TLocalSetting ini(Path());
  ini.WriteString("S", "k", "a\r\nb\nc");
  ini.WriteString("S", "next", "1");
  // Each break character becomes one blank, so CR LF leaves two and a lone LF one. Written as they
  // are, the breaks would make "b" and "c" lines of their own.
  EXPECT_EQ(ini.ReadString("S", "k", ""), "a  b c");
  EXPECT_EQ(ReadRaw(), "[S]\r\nk=a  b c\r\nnext=1\r\n");
}

TEST_F(LocalSettingTest, LinesAppendedInCp932ToAUtf8FileKeepBothReadable) {
  // Neither encoding fits the whole file: read as UTF-8 the shop would be lost, read as CP932 the
  // name. Both values can come out right only if the encoding is settled for smaller pieces than
  // the file.
  WriteRaw(QString::fromUtf8("[S]\r\nname=髙橋\r\n").toUtf8() +
           EncodeCp932(QString::fromUtf8("shop=渋谷店\r\n")));
  TLocalSetting ini(Path());
  EXPECT_EQ(ini.ReadString("S", "name", ""), QString::fromUtf8("髙橋"));
  EXPECT_EQ(ini.ReadString("S", "shop", ""), QString::fromUtf8("渋谷店"));
  ini.WriteString("S", "k", "1");
  EXPECT_EQ(ReadRaw(), QString::fromUtf8("[S]\r\nname=髙橋\r\nshop=渋谷店\r\nk=1\r\n").toUtf8());
}

TEST_F(LocalSettingTest, NamesTheLineFormCannotHoldAreRefusedAndNothingIsWritten) {
  TLocalSetting ini(Path());
  ini.WriteString("S", "k", "1");
  const QByteArray before = ReadRaw();
  // Each name would read back as something else: "a=b" as key a, "[x]" as a header, ";c" as a
  // comment, a blank as no name. "a]b" would end its header at the bracket, and a line break would
  // start a new line, in the last case even a section T.
  const struct {
    const char* Section;
    const char* Ident;
  } bad[] = {{"S", "a=b"}, {"S", "[x]"},  {"S", ";c"},      {"S", " "},
             {"a]b", "k"}, {"S", "k\nz"}, {"S\r\n[T]", "k"}};
  for (const auto& b : bad) {
    SCOPED_TRACE(std::string(b.Section) + "/" + b.Ident);
    EXPECT_THROW(ini.WriteString(b.Section, b.Ident, "v"), EConvertError);
  }
  EXPECT_EQ(ReadRaw(), before);
}

TEST_F(LocalSettingTest, AFileAboveFourMegabytesIsRefusedUnreadAndNamed) {
  const qint64 limit = TLocalSetting::MaxLocalSettingBytes;
  struct TCase {
    qint64 Size;
    bool Refused;
  };
  // The limit itself is still accepted and one byte more is not; the last size, 104857600 bytes,
  // is far beyond it.
  for (const TCase c : {TCase{limit, false}, TCase{limit + 1, true}, TCase{100 << 20, true}}) {
    SCOPED_TRACE(c.Size);
    // A comment pads the file to its size; the large one is sparse, so it costs nothing
    // unless it is read.
    const QByteArray head = "[S]\r\nk=v\r\n;";
    // The head is 11 bytes, so the padding brings the file to exactly c.Size. The large file gets
    // only the head here, and the resize below extends it.
    WriteRaw(c.Size <= limit + 1 ? head + QByteArray(c.Size - head.size(), 'x') : head);
    QFile file(Path());
    ASSERT_TRUE(file.resize(c.Size));
    TLocalSetting ini(Path());
    if (!c.Refused) {
      EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
      continue;
    }
    try {
      ini.ReadString("S", "k", "");
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& AError) {
      const QString message = QString::fromUtf8(AError.what());
      // The message must name the file and say, in Japanese, that it is too large.
      EXPECT_TRUE(message.contains(Path())) << AError.what();
      EXPECT_TRUE(message.contains(u"大きすぎます"_s)) << AError.what();
    }
    // Nor is it replaced by a write that could not read it.
    EXPECT_THROW(ini.WriteString("S", "k", "w"), EInOutError);
    EXPECT_EQ(QFileInfo(Path()).size(), c.Size);
  }
}

// Another program rewrites the file keeping what it can of its status: its size, its
// modification time, even the same clock tick. Every change is seen by the next read.
TEST_F(LocalSettingTest, ChangesKeepingSizeAndTimeAreStillSeen) {
  // Sleeps 200 ms longer than SettledSeconds, so that the next read meets a file that has been at
  // rest for that time.
  auto waitUntilSettled = [] { QThread::msleep(TLocalSetting::SettledSeconds * 1000 + 200); };
  auto modified = [this] {
    struct stat info {};
    EXPECT_EQ(stat(QFile::encodeName(Path()).constData(), &info), 0);
    return info.st_mtim;
  };
  // UTIME_OMIT leaves the access time alone. Setting the modification time moves the change time
  // forward, and that one cannot be set back by this call.
  auto restoreModified = [this](const timespec& ATime) {
    const timespec times[2] = {{0, UTIME_OMIT}, ATime};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(Path()).constData(), times, 0), 0);
  };
  // Truncating and writing keeps the same file, so its inode number does not change.
  auto rewriteInPlace = [this](const QByteArray& AData) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(AData);
  };
  // QSaveFile writes a temporary file and renames it over the old one on commit, so the path then
  // leads to a different file.
  auto replace = [this](const QByteArray& AData) {
    QSaveFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AData);
    ASSERT_TRUE(file.commit());
  };

  WriteRaw("[S]\r\nk=1\r\n");
  TLocalSetting ini(Path());
  waitUntilSettled();
  EXPECT_EQ(ini.ReadString("S", "k", ""), "1");

  // In place, of the same size and with the old modification time: the change time tells.
  timespec time = modified();
  rewriteInPlace("[S]\r\nk=2\r\n");
  restoreModified(time);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "2");

  waitUntilSettled();
  // This read takes place after the pause, so the replacement below is tested against a file last
  // read at rest.
  EXPECT_EQ(ini.ReadString("S", "k", ""), "2");
  // Replaced by another file of the same size and modification time.
  time = modified();
  replace("[S]\r\nk=3\r\n");
  restoreModified(time);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "3");

  // Rewritten at once, again and again, likely within one tick of the file system's clock.
  for (int i = 4; i <= 9; ++i) {
    rewriteInPlace(QByteArray("[S]\r\nk=") + QByteArray::number(i) + "\r\n");
    EXPECT_EQ(ini.ReadString("S", "k", ""), QString::number(i));
  }
}

// Both cases put the wrong kind of entry in the way instead of taking permissions away, which
// would not stop a run as root.
TEST_F(LocalSettingTest, UnreadableOrUnwritableFileRaises) {
  // A folder where the file belongs cannot be read: a write must not replace what it
  // could not read.
  ASSERT_TRUE(QDir(FDir.path()).mkdir("pelok.ini"));
  TLocalSetting ini(Path());
  EXPECT_THROW(ini.ReadString("S", "k", ""), EInOutError);
  EXPECT_THROW(ini.WriteString("S", "k", "v"), EInOutError);

  const QString blocked = FDir.filePath("plain");
  QFile file(blocked);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  TLocalSetting nested(blocked + "/pelok.ini");
  // A path below a plain file cannot exist, so reading treats it as a missing file and gives the
  // default. Writing fails because the folder cannot be made.
  EXPECT_EQ(nested.ReadString("S", "k", "d"), "d");
  EXPECT_THROW(nested.WriteString("S", "k", "v"), EInOutError);
}

}  // namespace
}  // namespace pelok
