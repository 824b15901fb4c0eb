#include "lib/fileutils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "lib/errors.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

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

TEST(FileUtils, SaveTextRaisesWhenTheFileCannotBeWritten) {
  QTemporaryDir dir;
  EXPECT_THROW(SaveTextToFile(QStringLiteral("a"), dir.filePath(QStringLiteral("no/such/x.txt"))),
               EInOutError);
  EXPECT_THROW(SaveTextToFile(QStringLiteral("a"), dir.path()), EInOutError);
}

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
  EXPECT_EQ(GetTemporaryFolder(), QDir::tempPath());
  const QString folder = dir.filePath(QStringLiteral("a/b/temp"));
  SetTemporaryFolder(folder);
  EXPECT_EQ(GetTemporaryFolder(), folder);
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(FileUtils, TemporaryFolderCannotBeCreated) {
  QTemporaryDir dir;
  WriteAll(dir.filePath(QStringLiteral("file")), "x");
  SetTemporaryFolder(dir.filePath(QStringLiteral("file/sub")));
  EXPECT_THROW(GetTemporaryFolder(), EInOutError);
  EXPECT_THROW(GetTemporaryFileName(QStringLiteral(".eml")), EInOutError);
}

TEST(FileUtils, TemporaryFileNamesAreFreshAndLeaveNothingBehind) {
  TSystemTempFolder system;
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
  EXPECT_EQ(names.size(), 20);
  // No empty stub files pile up, neither in the system's folder nor in the target.
  EXPECT_TRUE(QDir(system.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), 20);
}

TEST(FileUtils, TemporaryFileNameWithoutExtension) {
  TSystemTempFolder system;
  const QString name = GetTemporaryFileName(QString());
  const QFileInfo info(name);
  EXPECT_EQ(info.absolutePath(), QDir(system.Path()).absolutePath());
  EXPECT_FALSE(info.fileName().contains(u'.'));
  EXPECT_FALSE(info.exists());
  EXPECT_TRUE(QDir(system.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(FileUtils, ExpandSettingPathReadsWindowsPathsFromTheBase) {
  struct TCase {
    const char* Path;
    const char* Expected;
  };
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
