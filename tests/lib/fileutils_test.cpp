/*
 * Runs the file helpers against real files: text saving and loading, temporary folders and files,
 * reads confined to a folder, dated names and setting paths. Tests build their files in a
 * QTemporaryDir, which removes itself at the end of its scope, and compare raw bytes or folder
 * listings afterwards. The temporary folder and the user data folder are settings shared by the
 * whole process, so the expectations about program start hold only while nothing has set them.
 */
#include "lib/fileutils.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <cstdlib>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/temporaryfolder.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// Replaces what the file held. A failed ASSERT leaves only this function, not the calling test,
// and needs the void return type. The data is flushed when the QFile goes out of scope, so the
// caller can read it at once.
void WriteAll(const QString& AFileName, const QByteArray& AData) {
  QFile file(AFileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(AData);
}

// Points the system's temporary folder (TMPDIR) at a private folder for one test.
class TSystemTempFolder {
 public:
  TSystemTempFolder() : FOld(qgetenv("TMPDIR")) { qputenv("TMPDIR", FDir.path().toLocal8Bit()); }
  ~TSystemTempFolder() {
    // A null value means TMPDIR was not set before, so it is removed again instead of being left
    // as an empty string. This runs before FDir deletes its folder, so TMPDIR does not name a
    // folder that is gone.
    if (FOld.isNull()) {
      qunsetenv("TMPDIR");
    } else {
      qputenv("TMPDIR", FOld);
    }
  }
  QString Path() const { return FDir.path(); }

 private:
  QTemporaryDir FDir;
  QByteArray FOld;
};

// A lone \n, a lone \r and \r\n each become one CR LF, and a last line without a break gets one.
// Text that already ends in a break gains nothing, and empty text gives an empty file, not a blank
// line.
TEST(FileUtils, SaveTextWritesCp932LinesWithCrLf) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("out.txt"));
  WriteAll(name, QByteArray(100, 'x'));  // replaced, not overwritten in place
  EXPECT_TRUE(SaveTextToFile(QStringLiteral("あ\nb\r\nc\r①～"), name));
  EXPECT_EQ(test::ReadFileBytes(name), QByteArray("\x82\xA0\r\nb\r\nc\r\n\x87\x40\x81\x60\r\n"));
  EXPECT_TRUE(SaveTextToFile(QStringLiteral("a\r\n\r\n"), name));
  EXPECT_EQ(test::ReadFileBytes(name), QByteArray("a\r\n\r\n"));
  EXPECT_TRUE(SaveTextToFile(QString(), name));
  EXPECT_EQ(test::ReadFileBytes(name), QByteArray());
}

// Missing parent folders are not created for the caller, and a folder given as the file name
// raises as well.
TEST(FileUtils, SaveTextRaisesWhenTheFileCannotBeWritten) {
  QTemporaryDir dir;
  EXPECT_THROW(SaveTextToFile(QStringLiteral("a"), dir.filePath(QStringLiteral("no/such/x.txt"))),
               EInOutError);
  EXPECT_THROW(SaveTextToFile(QStringLiteral("a"), dir.path()), EInOutError);
}

// Loading turns line breaks into CR LF too and ends the last line. A missing file gives empty text
// without raising, so the caller cannot tell it from an empty file. The UTF-16 case passes its
// length, 6, because its last byte is the zero half of the line feed, which a plain C string would
// lose.
TEST(FileUtils, LoadTextByByteOrderMark) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("in.txt"));
  EXPECT_EQ(LoadTextFromFile(name), QString());  // missing file
  struct Case {
    QByteArray data;
    QString text;
  } cases[] = {
      {QByteArray("\x82\xA0\nb"), QStringLiteral("あ\r\nb\r\n")},
      {QByteArray("\xEF\xBB\xBF\xE3\x81\x82\rb\r\n"), QStringLiteral("あ\r\nb\r\n")},
      {QByteArray("\xFF\xFE\x42\x30\n\0", 6), QStringLiteral("あ\r\n")},
      {QByteArray(), QString()},
  };
  for (const Case& c : cases) {
    WriteAll(name, c.data);
    EXPECT_EQ(LoadTextFromFile(name), c.text) << c.data.toHex().toStdString();
  }
  EXPECT_TRUE(SaveTextToFile(QStringLiteral("髙橋\n①"), name));
  EXPECT_EQ(LoadTextFromFile(name), QStringLiteral("髙橋\r\n①\r\n"));
}

TEST(FileUtils, TemporaryFolderIsCreatedWithItsParents) {
  QTemporaryDir dir;
  EXPECT_EQ(TemporaryFolder(), QString());  // program start
  // With no folder set, the system's folder is the fallback, while TemporaryFolder() itself stays
  // empty.
  EXPECT_EQ(GetTemporaryFolder(), QDir::tempPath());
  const QString folder = dir.filePath(QStringLiteral("a/b/temp"));
  SetTemporaryFolder(folder);
  EXPECT_EQ(GetTemporaryFolder(), folder);
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // Made by the program: marked as its own, unlike the folders above it.
  EXPECT_TRUE(IsOwnTemporaryFolder(folder));
  EXPECT_FALSE(IsOwnTemporaryFolder(dir.filePath(QStringLiteral("a/b"))));
  // Refused because a/b carries no mark. It has to stay, since it still holds the folder used
  // below.
  EXPECT_FALSE(DeleteOwnTemporaryFolder(dir.filePath(QStringLiteral("a/b"))));
  WriteAll(folder + QStringLiteral("/x.tmp"), "x");
  // The marked folder goes together with the file in it, but the parents made along with it
  // remain.
  EXPECT_TRUE(DeleteOwnTemporaryFolder(folder));
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("a/b"))).isDir());
  // Clears the shared setting, which would otherwise keep naming a folder inside the vanished dir.
  SetTemporaryFolder(QString());
}

// A folder made for the program before its start (empty) becomes its own; one holding
// anything, a link or a missing folder does not, and nothing is made.
TEST(FileUtils, AnEmptyTemporaryFolderIsAdoptedAndNothingElse) {
  QTemporaryDir dir;
  const QDir root(dir.path());
  root.mkpath(QStringLiteral("empty"));
  root.mkpath(QStringLiteral("file"));
  WriteAll(root.filePath(QStringLiteral("file/x.tmp")), "x");
  root.mkpath(QStringLiteral("hidden"));
  // A dot file counts as content, though a plain listing would make this folder look empty.
  WriteAll(root.filePath(QStringLiteral("hidden/.x")), "x");
  root.mkpath(QStringLiteral("target"));
  // The link leads to an empty folder that could be adopted by its own name, so the refusal comes
  // from the link alone.
  QFile::link(root.filePath(QStringLiteral("target")), root.filePath(QStringLiteral("link")));
  struct TCase {
    const char* Name;
    bool Adopted;
  };
  for (const TCase& c : {TCase{"empty", true}, TCase{"file", false}, TCase{"hidden", false},
                         TCase{"link", false}, TCase{"missing", false}}) {
    SCOPED_TRACE(c.Name);
    const QString folder = root.filePath(QString::fromLatin1(c.Name));
    EXPECT_EQ(AdoptEmptyTemporaryFolder(folder), c.Adopted);
    EXPECT_EQ(IsOwnTemporaryFolder(folder), c.Adopted);
  }
  EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("missing"))));
  EXPECT_FALSE(IsOwnTemporaryFolder(root.filePath(QStringLiteral("target"))));
  // Adopted, it is emptied and removed like a folder the program made.
  WriteAll(root.filePath(QStringLiteral("empty/y.tmp")), "y");
  // Adopting again succeeds although y.tmp is now inside, because the folder is already the
  // program's own. The unmarked folder "file" was refused above for the same content.
  EXPECT_TRUE(AdoptEmptyTemporaryFolder(root.filePath(QStringLiteral("empty"))));
  EXPECT_TRUE(DeleteOwnTemporaryFolder(root.filePath(QStringLiteral("empty"))));
  EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("empty"))));
}

TEST(FileUtils, TemporaryFolderCannotBeCreated) {
  QTemporaryDir dir;
  WriteAll(dir.filePath(QStringLiteral("file")), "x");
  // A regular file stands where a parent folder is needed, so creation fails whatever rights the
  // user has. Setting the path does not raise; the error comes when the folder is asked for.
  SetTemporaryFolder(dir.filePath(QStringLiteral("file/sub")));
  EXPECT_THROW(GetTemporaryFolder(), EInOutError);
  EXPECT_THROW(GetTemporaryFileName(QStringLiteral(".eml")), EInOutError);
}

TEST(FileUtils, TemporaryFileNamesAreFreshAndLeaveNothingBehind) {
  TSystemTempFolder system;
  // The target differs from the system's folder, so a stub left in either of them would show in
  // the listings at the end.
  QTemporaryDir target;
  SetTemporaryFolder(target.path());
  QSet<QString> names;
  for (int i = 0; i < 20; ++i) {
    const QString name = GetTemporaryFileName(QStringLiteral(".eml"));
    const QFileInfo info(name);
    EXPECT_EQ(info.absolutePath(), QDir(target.path()).absolutePath());
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("tmp")));
    EXPECT_EQ(info.suffix(), QStringLiteral("eml"));
    EXPECT_FALSE(info.exists());
    names.insert(name);
    WriteAll(name, "used");  // the caller writes it; later names must avoid it
  }
  // The set drops duplicates, so a size of 20 means that no name was given twice.
  EXPECT_EQ(names.size(), 20);
  // No empty stub files pile up, neither in the system's folder nor in the target.
  EXPECT_TRUE(QDir(system.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), 20);
}

// No temporary folder is set here, so the name must lie in the folder TMPDIR points at. An empty
// extension adds no trailing dot.
TEST(FileUtils, TemporaryFileNameWithoutExtension) {
  TSystemTempFolder system;
  const QString name = GetTemporaryFileName(QString());
  const QFileInfo info(name);
  EXPECT_EQ(info.absolutePath(), QDir(system.Path()).absolutePath());
  EXPECT_FALSE(info.fileName().contains(u'.'));
  EXPECT_FALSE(info.exists());
  EXPECT_TRUE(QDir(system.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A stored file name is read only inside its folder: no "..", absolute path or link leads
// out of it.
TEST(FileUtils, ReadFileWithinReadsOnlyFilesInsideTheFolder) {
  QTemporaryDir root;
  const QString folder = root.filePath(QStringLiteral("tmp"));
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
  WriteAll(folder + QStringLiteral("/mail"), "inside");
  WriteAll(folder + QStringLiteral("/sub/mail"), "below");
  WriteAll(root.filePath(QStringLiteral("secret")), "outside");
  ASSERT_TRUE(
      QFile::link(root.filePath(QStringLiteral("secret")), folder + QStringLiteral("/link")));
  // This link lies outside the folder but leads to a file inside. It may be read, as what counts
  // is where a path ends up and not how it is spelled.
  ASSERT_TRUE(QFile::link(folder + QStringLiteral("/mail"), root.filePath(QStringLiteral("in"))));
  const struct {
    QString FileName;
    const char* Expected;
  } cases[] = {
      {folder + QStringLiteral("/mail"), "inside"},
      {folder + QStringLiteral("/sub/../sub/mail"), "below"},
      {root.filePath(QStringLiteral("in")), "inside"},
      {folder + QStringLiteral("/../secret"), nullptr},
      {root.filePath(QStringLiteral("secret")), nullptr},
      {folder + QStringLiteral("/link"), nullptr},
      {folder + QStringLiteral("/sub"), nullptr},
      {folder, nullptr},
      {folder + QStringLiteral("/missing"), nullptr},
      {QString(), nullptr},
  };
  for (const auto& test : cases) {
    // A refused read must leave the caller's buffer as it was, so it starts with a text that a
    // cleared or partly filled buffer would not match.
    QByteArray data("unchanged");
    EXPECT_EQ(ReadFileWithin(test.FileName, folder, data), test.Expected != nullptr)
        << test.FileName.toStdString();
    EXPECT_EQ(data, test.Expected ? QByteArray(test.Expected) : QByteArray("unchanged"));
  }
  // A folder beside it whose name begins with the folder's is outside.
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("2")));
  WriteAll(folder + QStringLiteral("2/mail"), "beside");
  QByteArray data;
  EXPECT_FALSE(ReadFileWithin(folder + QStringLiteral("2/mail"), folder, data));
}

TEST(FileUtils, TemporaryFilesAreTheUsersOnlyAndGoWithTheirHolder) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString page = folder.filePath("page.html");
  const QString part = folder.filePath("page.1");
  {
    TTemporaryFiles files;
    files.Write(page, "<p>x</p>");
    files.Write(part, QByteArray(70000, 'x'));
    EXPECT_EQ(files.Files(), QStringList({page, part}));
    EXPECT_EQ(test::ReadFileBytes(page), QByteArray("<p>x</p>"));
    // The mask 0x0777 keeps Qt's user, group and other bits and drops the separate owner bits
    // (0x7000). What remains must be read and write for the user alone.
    for (const QString& name : files.Files())
      EXPECT_EQ(QFileInfo(name).permissions() & 0x0777,
                QFileDevice::ReadUser | QFileDevice::WriteUser);
    // A name someone else holds already is never written through, nor taken over.
    ASSERT_TRUE(QFile::link(folder.filePath("elsewhere"), folder.filePath("planted")));
    // The link's target does not exist, so a plain open for writing would create "elsewhere"
    // through it. The name counts as taken even though the link is dangling.
    EXPECT_THROW(files.Write(folder.filePath("planted"), "x"), EInOutError);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("elsewhere")));
    EXPECT_THROW(files.Write(page, "again"), EInOutError);
    EXPECT_EQ(test::ReadFileBytes(page), QByteArray("<p>x</p>"));
    // Failed writes are not recorded, so the holder will not delete "planted", which it did not
    // make.
    EXPECT_EQ(files.Files().size(), 2);
    files.Clear();
    EXPECT_FALSE(QFileInfo::exists(page));
    // Clearing freed the name for a new write. This file is left for the destructor at the closing
    // brace.
    files.Write(page, "next");
  }
  // QDir::System is needed for the listing to include a dangling link.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::System).join(","), "planted");
}

// Files no holder removed go when the program ends (a child process here).
TEST(FileUtils, TemporaryFilesLeftToTheProgramGoAtItsEnd) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString name = folder.filePath("viewer.html");
  // The child needs a process of its own because the removal under test happens at program end.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ProgramTemporaryFiles().Write(name, "page");
    // std::exit runs the destructors of static objects but not those of locals. The child's copy
    // of folder therefore deletes nothing, and the file can only go through the program's own
    // holder. Status 3 reports that it was never written.
    std::exit(QFileInfo::exists(name) ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(QFileInfo::exists(name));
}

TEST(FileUtils, UserDataFolderIsTheApplicationsUntilSet) {
  EXPECT_EQ(UserDataFolder(), DefaultUserDataFolder());  // program start
  EXPECT_TRUE(UserDataFolder().endsWith('/'));
  EXPECT_NE(UserDataFolder(), ProgramFolder());
  // The closing slash is added when missing, so file names can be appended directly.
  SetUserDataFolder(QStringLiteral("/srv/salon"));
  EXPECT_EQ(UserDataFolder(), QStringLiteral("/srv/salon/"));
}

TEST(FileUtils, DatedFileNamesCarryTheTimeAndNeverNameAnExistingFile) {
  QTemporaryDir dir;
  // The half second is cut off, not rounded: 14:07:09.5 gives 140709.
  test::TPinnedClock clock(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 500));
  const QString first = dir.filePath(QStringLiteral("領収証_20240305_140709.pdf"));
  EXPECT_EQ(DatedFileName(dir.path(), QStringLiteral("領収証"), ".pdf"), first);
  WriteAll(first, "x");
  // Numbering starts at _2. The call only picks a name and creates nothing, so each file must be
  // written before the next number comes up.
  EXPECT_EQ(DatedFileName(dir.path(), QStringLiteral("領収証"), ".pdf"),
            dir.filePath(QStringLiteral("領収証_20240305_140709_2.pdf")));
  WriteAll(dir.filePath(QStringLiteral("領収証_20240305_140709_2.pdf")), "x");
  EXPECT_EQ(DatedFileName(dir.path(), QStringLiteral("領収証"), ".pdf"),
            dir.filePath(QStringLiteral("領収証_20240305_140709_3.pdf")));
  // A name cannot leave the folder or hold what a file name cannot.
  EXPECT_EQ(DatedFileName(dir.path(), QStringLiteral("../a:b*"), ".pdf"),
            dir.filePath(QStringLiteral("..ab_20240305_140709.pdf")));
}

TEST(FileUtils, ExpandSettingPathReadsWindowsPathsFromTheBase) {
  struct TCase {
    const char* Path;
    const char* Expected;
  };
  // Backslashes become slashes, the path is joined to the base unless absolute, and the result is
  // cleaned: "..\backup" from /opt/pelok/ gives /opt/backup. A leading colon, which Qt's path
  // functions take for a resource path, must stay an ordinary character below the base.
  const TCase cases[] = {
      {".\\update", "/opt/pelok/update"},
      {"update\\new\\", "/opt/pelok/update/new"},
      {"..\\backup", "/opt/backup"},
      {"/var/pelok/update", "/var/pelok/update"},
      {"", "/opt/pelok"},
      {":update", "/opt/pelok/:update"},
      {":\\x", "/opt/pelok/:/x"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ExpandSettingPath(QString::fromUtf8(c.Path), QStringLiteral("/opt/pelok/")),
              QString::fromUtf8(c.Expected))
        << c.Path;
  // Without a base the program's folder, never the current directory.
  EXPECT_EQ(ExpandSettingPath(QStringLiteral(".\\update")),
            QDir::cleanPath(ProgramFolder() + QStringLiteral("update")));
}

}  // namespace
}  // namespace pelok
