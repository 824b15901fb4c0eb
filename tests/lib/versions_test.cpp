/*
 * Checks how version details are read out of program files, using images built in memory instead
 * of real binaries. Block makes a version block from kStrings, PeFile or ElfFile wraps it, and the
 * fixture writes the result into a temporary directory for the functions that take a path.
 * Functions that take bytes get the block or image directly. Several tests damage a sound image at
 * fixed header offsets, so they depend on the exact layout the builders produce.
 */
#include "lib/versions.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "lib/errors.h"
#include "tests/support/versionfile.h"

namespace pelok {
namespace {

using test::ElfFile;

// The expectations below rest on these values: the build number is the last part of FileVersion,
// ProductVersion carries whitespace that must be trimmed, and Comments is present but empty.
const QList<QPair<QString, QString>> kStrings = {
    {QStringLiteral("CompanyName"), QStringLiteral("株式会社ペロック")},
    {QStringLiteral("FileVersion"), QStringLiteral("2.1.50.1234")},
    {QStringLiteral("ProductName"), QStringLiteral("PELOK")},
    {QStringLiteral("ProductVersion"), QStringLiteral(" 2.1.50\t\r\n")},
    {QStringLiteral("Comments"), QString()},
};

// Passing false leaves out the translation table, which the item readers answer with an exception
// and not with empty text.
QByteArray Block(bool AWithTranslation = true) {
  return BuildVersionBlock(kStrings, 0x0411, 0x04B0, AWithTranslation);
}

// T sets the width written and is named at the calls, since a plain int literal would otherwise
// deduce four bytes. The buffer grows before data() is taken, because resizing can move the bytes.
template <typename T>
void Put(QByteArray& AData, qint64 AOffset, T AValue) {
  if (AData.size() < AOffset + qint64(sizeof(T))) AData.resize(AOffset + sizeof(T), '\0');
  qToLittleEndian<T>(AValue, AData.data() + AOffset);
}

// A minimal PE image: one ".rsrc" section holding the resource tree type 16 (RT_VERSION) ->
// name 1 -> language 0x411 -> the block.
QByteArray PeFile(const QByteArray& ABlock, bool APe32Plus) {
  QByteArray data(0x200, '\0');
  data[0] = 'M';
  data[1] = 'Z';
  // The optional header follows the 4-byte signature and the 20-byte file header, hence 24.
  const qint64 pe = 0x40, optional = pe + 24;
  // Sixteen directories of 8 bytes follow the fixed fields: 96 + 128 = 224, or 112 + 128 = 240 for
  // PE32+. The section table is located by this size.
  const quint16 optionalSize = APe32Plus ? 240 : 224;
  Put<quint32>(data, 0x3C, pe);
  Put<quint32>(data, pe, 0x00004550);
  Put<quint16>(data, pe + 4, APe32Plus ? 0x8664 : 0x14C);
  Put<quint16>(data, pe + 6, 1);
  Put<quint16>(data, pe + 20, optionalSize);
  Put<quint16>(data, optional, APe32Plus ? 0x20B : 0x10B);
  Put<quint32>(data, optional + (APe32Plus ? 108 : 92), 16);
  const qint64 directories = optional + (APe32Plus ? 112 : 96);
  // The two differ on purpose, so an address must be translated through the section: 0x3058
  // becomes 0x3058 - 0x3000 + 0x200 = 0x258.
  const quint32 rva = 0x3000, raw = 0x200;
  const quint32 size = 0x58 + ABlock.size();
  // The resource directory has index 2, so it lies 2 * 8 = 16 bytes into the table.
  Put<quint32>(data, directories + 16, rva);
  Put<quint32>(data, directories + 20, size);
  const qint64 section = optional + optionalSize;
  data.replace(section, 5, ".rsrc");
  Put<quint32>(data, section + 8, size);
  Put<quint32>(data, section + 12, rva);
  Put<quint32>(data, section + 16, size);
  Put<quint32>(data, section + 20, raw);
  // Three directories of one entry each, then the data entry and the block.
  QByteArray rsrc(0x58, '\0');
  // The high bit marks an offset to another directory: 0x80000018 leads to the one at 0x18. The
  // last entry lacks it, so 0x48 is the data entry, right after three directories of 0x18 bytes.
  const quint32 entries[][2] = {{16, 0x80000018}, {1, 0x80000030}, {0x411, 0x48}};
  for (int level = 0; level < 3; ++level) {
    Put<quint16>(rsrc, level * 0x18 + 14, 1);
    Put<quint32>(rsrc, level * 0x18 + 16, entries[level][0]);
    Put<quint32>(rsrc, level * 0x18 + 20, entries[level][1]);
  }
  // Unlike the offsets in the tree, the data entry holds an address relative to the image, so the
  // section's own address is added.
  Put<quint32>(rsrc, 0x48, rva + 0x58);
  Put<quint32>(rsrc, 0x4C, quint32(ABlock.size()));
  return data + rsrc + ABlock;
}

class Versions : public ::testing::Test {
 protected:
  // The file is closed, and so flushed, when the function returns. Writing to a name again
  // truncates the earlier contents.
  QString Write(const QString& AName, const QByteArray& AData) {
    const QString name = FDir.filePath(AName);
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AData);
    return name;
  }
  QTemporaryDir FDir;
};

TEST_F(Versions, ReadsItemsFromPeAndElf) {
  const QString files[] = {Write(QStringLiteral("a.exe"), PeFile(Block(), false)),
                           Write(QStringLiteral("b.exe"), PeFile(Block(), true)),
                           Write(QStringLiteral("pelok"), ElfFile(Block()))};
  for (const QString& file : files) {
    EXPECT_EQ(GetVersionInfo(file, viCompanyName), QStringLiteral("株式会社ペロック"))
        << file.toStdString();
    EXPECT_EQ(GetVersionInfo(file, viProductName), QStringLiteral("PELOK"));
    EXPECT_EQ(GetProductVersion(file), QStringLiteral("2.1.50"));  // trimmed
    EXPECT_EQ(GetBuildNumber(file), QStringLiteral("1234"));
    EXPECT_EQ(GetVersionInfo(file, viComments), QString());
    EXPECT_EQ(GetVersionInfo(file, viLegalTrademarks), QString());  // absent
    // An item number with no text behind it gives empty text, not an error.
    EXPECT_EQ(GetVersionInfo(file, 12), QString());
  }
}

TEST_F(Versions, NoResourceGivesEmptyText) {
  // Starts like a PE file but has 13 bytes, so the header offset at 0x3C lies past its end.
  const QString plain = Write(QStringLiteral("plain.txt"), QByteArray("MZ not really"));
  const QString bareElf = Write(QStringLiteral("bare"), ElfFile(QByteArray()));
  for (const QString& file : {plain, bareElf, FDir.filePath(QStringLiteral("missing.exe"))}) {
    EXPECT_EQ(GetProductVersion(file), QString()) << file.toStdString();
    EXPECT_EQ(GetBuildNumber(file), QString());
  }
}

TEST_F(Versions, OffsetsBeyondTheFileAreNotFollowed) {
  // A section table said to lie just below the largest file offset: reading a header there
  // must not wrap around into memory outside the file.
  QByteArray elf = ElfFile(Block());
  // 0x28 holds the offset of the section table. Adding a 64-byte header to this value passes the
  // largest signed 64-bit number.
  Put<quint64>(elf, 0x28, 0x7FFFFFFFFFFFFFFDull);
  EXPECT_TRUE(FindVersionBlock(elf).isEmpty());
  // A version section whose offset and size only fit the file when their sum wraps.
  elf = ElfFile(Block());
  const qint64 headers = qint64(qFromLittleEndian<quint64>(elf.constData() + 0x28));
  // Offset plus size is 0xFFFFFFFFFFFFFFE0, which read as signed is -32 and would pass a plain
  // comparison with the file size.
  Put<quint64>(elf, headers + 2 * 64 + 0x18, 0x7FFFFFFFFFFFFFF0ull);
  Put<quint64>(elf, headers + 2 * 64 + 0x20, 0x7FFFFFFFFFFFFFF0ull);
  EXPECT_TRUE(FindVersionBlock(elf).isEmpty());
}

// A file is read in parts, not mapped whole: the parts must lead to what the whole contents
// give, for sound, cut and broken files alike.
TEST_F(Versions, ReadingAFileGivesWhatItsContentsGive) {
  const QByteArray elf = ElfFile(Block());
  const qint64 headers = qint64(qFromLittleEndian<quint64>(elf.constData() + 0x28));
  // The last two entries end exactly after the 64-byte ELF header and in the middle of it.
  QList<QPair<const char*, QByteArray>> files = {{"sound", elf},
                                                 {"pe", PeFile(Block(), true)},
                                                 {"no block", ElfFile(QByteArray())},
                                                 {"header only", elf.left(64)},
                                                 {"short", elf.left(51)}};
  // Cut inside the block and inside the section table (which ElfFile puts last).
  for (qint64 cut : {qint64(100), headers + 70, headers + 3 * 64 - 1})
    files.append({"cut", elf.left(cut)});
  QByteArray broken = elf;
  Put<quint64>(broken, 0x28, 0x7FFFFFFFFFFFFFFDull);
  files.append({"table beyond the end", broken});
  // The names table said to be shorter than it is: names past it are read by themselves.
  broken = elf;
  Put<quint64>(broken, headers + 1 * 64 + 0x20, 1);
  files.append({"short name table", broken});
  broken = elf;
  // The first field of a section header is the offset of its name, here far outside the names
  // table.
  Put<quint32>(broken, headers + 2 * 64, 0x7FFFFFF0u);
  files.append({"name beyond the end", broken});
  for (const auto& [what, data] : files) {
    const QByteArray expected = FindVersionBlock(data);
    EXPECT_EQ(ReadVersionBlock(Write(QStringLiteral("f"), data)), expected) << what;
  }
  // Equality alone would also hold if both readers found nothing, so the sound file must yield a
  // block.
  EXPECT_FALSE(ReadVersionBlock(Write(QStringLiteral("f"), elf)).isEmpty());
  EXPECT_TRUE(ReadVersionBlock(FDir.filePath(QStringLiteral("missing"))).isEmpty());
  EXPECT_EQ(VersionBlockItem(Block(), viProductVersion), QStringLiteral("2.1.50"));
  EXPECT_EQ(VersionBlockItem(QByteArray(), viProductVersion), QString());
  EXPECT_THROW(VersionBlockItem(Block(false), viProductVersion), EApplicationError);
}

TEST_F(Versions, MissingTranslationTableRaises) {
  const QString file = Write(QStringLiteral("a.exe"), PeFile(Block(false), false));
  try {
    GetProductVersion(file);
    // Reached when nothing was thrown; FAIL records the failure and leaves the test.
    FAIL() << "no error";
  } catch (const EApplicationError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("情報の取得に失敗しました"));
  }
  EXPECT_THROW(GetBuildNumber(file), EApplicationError);
}

TEST_F(Versions, TranslationSelectsTheStringTable) {
  QByteArray block = Block();
  quint16 language = 0, codePage = 0;
  ASSERT_TRUE(VersionBlockTranslation(block, language, codePage));
  EXPECT_EQ(language, 0x0411);
  EXPECT_EQ(codePage, 0x04B0);
  QString value;
  // The table is named by language and code page as eight hex digits: 0x0411 and 0x04B0 give
  // 041104b0.
  EXPECT_TRUE(
      VersionBlockString(block, QStringLiteral("\\stringfileinfo\\041104b0\\ProductName"), value));
  EXPECT_EQ(value, QStringLiteral("PELOK"));
  // The translation table is the block's last value: point it at a table that is not there.
  Put<quint16>(block, block.size() - 4, 0x0409);
  const QString file = Write(QStringLiteral("pelok"), ElfFile(block));
  // The language now reads 0x0409 and no such table exists. That gives empty text, while a missing
  // translation table raises.
  EXPECT_EQ(GetProductVersion(file), QString());
}

TEST(VersionNumbers, VersionToInteger) {
  struct Case {
    const char* version;
    // Later parts are padded to three digits, and a short version is filled up to three parts: 2.1
    // gives 2 001 000. A part that is empty or not a number counts as 0. A part above 999 keeps
    // its digits, so 1, 002 and 1000 join to 10021000, where adding weighted parts would give
    // 1003000.
    int expected;
  } cases[] = {{"2.1.50", 2001050},     {"2.1", 2001000},   {"", 0},
               {"1.2.3.4", 1002003004}, {"2.x.5", 2000005}, {"10.20.300", 10020300},
               {"2..1", 2000001},       {"2.1.", 2001000},  {"1.2.1000", 10021000}};
  for (const Case& c : cases) {
    EXPECT_EQ(VersionToInteger(QString::fromLatin1(c.version)), c.expected) << c.version;
  }
  // 3000000000 exceeds the int maximum of 2147483647; five parts exceed it as well.
  EXPECT_THROW(VersionToInteger(QStringLiteral("3.0.0.0")), EConvertError);
  EXPECT_THROW(VersionToInteger(QStringLiteral("1.2.3.4.5")), EConvertError);
}

}  // namespace
}  // namespace pelok
