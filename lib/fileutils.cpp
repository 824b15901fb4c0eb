/*
 * Handles the program's files: temporary files and their removal, text files in CP932 with CR LF
 * line ends, and the folders and paths these live in. A TTemporaryFiles holder deletes its files
 * when cleared or destroyed; each name also stands in one locked, program-wide set, which an exit
 * handler empties for whatever holders left. A temporary folder created here gets a marker file,
 * and only a marked folder is ever emptied by DeleteOwnTemporaryFolder. Most failures to create or
 * write are thrown as EInOutError.
 */
#include "lib/fileutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "lib/clock.h"
#include "lib/defaults.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/textutils.h"

namespace pelok {
namespace {

QString& TemporaryFolderValue() {
  static QString value;
  return value;
}

QString& UserDataFolderValue() {
  static QString value;
  return value;
}

void ResetFileFolders() {
  TemporaryFolderValue().clear();
  UserDataFolderValue().clear();
}

// Nothing reads this value; its initialiser registers the reset while the program's statics are
// being set up.
[[maybe_unused]] const bool fileFoldersRegistered = RegisterProgramDefault(&ResetFileFolders);

// Every file a holder wrote and has not removed, as the system names it. Never destroyed:
// the removal at the program's end runs after other static objects may be gone.
struct TWrittenFiles {
  // Guards both members below; holders in different threads share this one set.
  std::mutex Lock;
  std::set<QByteArray> Names;
  bool RemoveAtExit = false;
};

TWrittenFiles& WrittenFiles() {
  static auto* files = new TWrittenFiles;
  return *files;
}

// Known from now on, so that the program's end removes it if no holder did.
void Remember(const QString& AFileName) {
  TWrittenFiles& written = WrittenFiles();
  const std::lock_guard<std::mutex> lock(written.Lock);
  // atexit returns 0 on success. After a failure the flag stays false, so the next file tries to
  // register again.
  if (!written.RemoveAtExit) written.RemoveAtExit = std::atexit(&RemoveTemporaryFiles) == 0;
  written.Names.insert(QFile::encodeName(AFileName));
}

void Forget(const QString& AFileName) {
  TWrittenFiles& written = WrittenFiles();
  const std::lock_guard<std::mutex> lock(written.Lock);
  written.Names.erase(QFile::encodeName(AFileName));
}

}  // namespace

TTemporaryFiles::~TTemporaryFiles() {
  Clear();
}

void TTemporaryFiles::Write(const QString& AFileName, const QByteArray& AData) {
  const QString failed = QStringLiteral("ファイルに書き込めません: ") + AFileName;
  QFile file(AFileName);
  // NewOnly: never through a file or link someone else put there.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    throw EInOutError(failed);
  // Registered only once the open has succeeded, so that a file that was already there is never
  // deleted, and before the data is written, so that an exit halfway still removes the partial
  // file.
  Remember(AFileName);
  // The flush pushes buffered bytes out now, so a full disk is noticed here and not after the name
  // was handed on.
  const bool written = file.write(AData) == AData.size() && file.flush();
  file.close();
  if (!written || file.error() != QFileDevice::NoError) {
    QFile::remove(AFileName);
    Forget(AFileName);
    throw EInOutError(failed);
  }
  FFiles << AFileName;
}

// Takes over a file that other code made, which from then on is deleted with this holder. A
// missing file or one already held is ignored, so adopting twice does no harm.
void TTemporaryFiles::Adopt(const QString& AFileName) {
  if (!QFileInfo::exists(AFileName) || FFiles.contains(AFileName)) return;
  Remember(AFileName);
  QFile::setPermissions(AFileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ReadUser | QFileDevice::WriteUser);
  FFiles << AFileName;
}

void TTemporaryFiles::Clear() {
  for (const QString& name : std::as_const(FFiles)) {
    QFile::remove(name);
    Forget(name);
  }
  FFiles.clear();
}

// Never destroyed, so its destructor does not run at the program's end; files still held then are
// removed by RemoveTemporaryFiles.
TTemporaryFiles& ProgramTemporaryFiles() {
  static auto* files = new TTemporaryFiles;
  return *files;
}

// Works on the stored system names with the C library alone, as it may run late in the program's
// exit. Emptying the set makes a second call do nothing.
void RemoveTemporaryFiles() {
  TWrittenFiles& written = WrittenFiles();
  const std::lock_guard<std::mutex> lock(written.Lock);
  for (const QByteArray& name : written.Names) std::remove(name.constData());
  written.Names.clear();
}

QStringList SplitLines(const QString& AText) {
  QStringList lines;
  QString line;
  // True while the current line has text but no line end yet. "a\nb" thus gives two lines, "a\n"
  // only one, "a\n\n" gives "a" and an empty line, and empty text gives none.
  bool open = false;
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const QChar c = AText[i];
    if (c == u'\r' || c == u'\n') {
      lines.append(line);
      line.clear();
      open = false;
      // CR LF is one line end; without the skip the LF would add an empty line.
      if (c == u'\r' && i + 1 < AText.size() && AText[i + 1] == u'\n') ++i;
    } else {
      line.append(c);
      open = true;
    }
  }
  if (open) lines.append(line);
  return lines;
}

QString JoinLinesCrLf(const QStringList& ALines) {
  QString result;
  for (const QString& line : ALines) result += line + QStringLiteral("\r\n");
  return result;
}

QString TemporaryFolder() {
  return TemporaryFolderValue();
}

void SetTemporaryFolder(const QString& AFolder) {
  TemporaryFolderValue() = AFolder;
}

QString GetTemporaryFolder() {
  const bool own = !TemporaryFolder().isEmpty();
  const QString folder = own ? TemporaryFolder() : QDir::tempPath();
  if (QDir(folder).exists()) return folder;
  if (!QDir().mkpath(folder))
    throw EInOutError(QStringLiteral("フォルダ %1 を作成できません").arg(folder));
  // Only a folder just created at the set path is marked. One that existed before was returned
  // above without a marker, so its contents are not taken for the program's own.
  if (own) {
    QFile marker(QDir(folder).filePath(QLatin1String(TemporaryFolderMarker)));
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        marker.write("PELOK temporary folder: emptied when the program closes\n") < 0)
      throw EInOutError(QStringLiteral("フォルダ %1 に書き込めません").arg(folder));
  }
  return folder;
}

bool IsOwnTemporaryFolder(const QString& AFolder) {
  const QFileInfo marker(QDir(AFolder).filePath(QLatin1String(TemporaryFolderMarker)));
  // isFile follows links, so a link to some regular file would pass without the second test.
  return marker.isFile() && !marker.isSymLink();
}

bool DeleteOwnTemporaryFolder(const QString& AFolder) {
  if (!IsOwnTemporaryFolder(AFolder)) return false;
  const QString marker = QLatin1String(TemporaryFolderMarker);
  // Hidden and System are needed to list dot files and, on Unix, broken links and sockets; an
  // entry missed here would keep the folder from being removed.
  const QFileInfoList entries = QDir(AFolder).entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries) {
    // The marker goes last: if some entry cannot be deleted, the folder is still recognised and a
    // later call can finish the work.
    if (entry.fileName() == marker) continue;
    // A link to a folder is removed as a link; descending would delete files outside this folder.
    if (entry.isDir() && !entry.isSymLink())
      DeleteFolderTree(entry.absoluteFilePath());
    else
      QFile::remove(entry.absoluteFilePath());
  }
  // Lists again, since deletions may have failed; one entry left means only the marker remains.
  if (QDir(AFolder)
          .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
          .size() == 1) {
    QFile::remove(QDir(AFolder).filePath(marker));
    QDir().rmdir(AFolder);
  }
  // True says that the folder was the program's own, even if some entries are still there.
  return true;
}

bool ReadFileWithin(const QString& AFileName, const QString& AFolder, QByteArray& AData) {
  // Canonical paths have links and ".." resolved, so the comparison below sees where the file
  // really lies. They are empty for anything that does not exist.
  const QString folder = QFileInfo(AFolder).canonicalFilePath();
  const QFileInfo info(AFileName);
  const QString path = info.canonicalFilePath();
  if (folder.isEmpty() || path.isEmpty() || !QFileInfo(path).isFile()) return false;
  // The slash keeps a sibling out: for folder /a/out, the file /a/output/x does not match.
  if (!path.startsWith(folder + QLatin1Char('/'))) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  AData = file.readAll();
  return true;
}

// The system hands out a unique name by creating an empty file in its temporary folder; that
// file is removed again at once (QTemporaryFile's auto-remove), so that repeated calls leave
// nothing behind. The name only has to be free in the target folder, which is checked.
QString GetTemporaryFileName(const QString& AExtension) {
  const QDir folder(GetTemporaryFolder());
  for (int attempt = 0; attempt < 100; ++attempt) {
    QTemporaryFile probe(QDir(QDir::tempPath()).filePath(QStringLiteral("tmpXXXXXX.tmp")));
    if (!probe.open()) throw EInOutError(probe.errorString());
    // "tmpAb12Cd.tmp" with AExtension ".pdf" becomes "tmpAb12Cd.pdf", so AExtension must bring its
    // own dot. The file itself is not created.
    const QString name =
        folder.filePath(QFileInfo(probe.fileName()).completeBaseName() + AExtension);
    if (!QFileInfo::exists(name)) return name;
  }
  throw EInOutError(QStringLiteral("一時ファイル名を作成できません"));
}

bool SaveTextToFile(const QString& AText, const QString& AFileName) {
  QFile file(AFileName);
  const QByteArray data = EncodeCp932(JoinLinesCrLf(SplitLines(AText)));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
    throw EInOutError(
        QStringLiteral("ファイル %1 を作成できません: %2").arg(AFileName, file.errorString()));
  }
  file.close();
  // Written data may sit in the buffer until close, so an error can first show up here.
  if (file.error() != QFileDevice::NoError) {
    throw EInOutError(
        QStringLiteral("ファイル %1 を作成できません: %2").arg(AFileName, file.errorString()));
  }
  return true;
}

QString LoadTextFromFile(const QString& AFileName) {
  if (!QFileInfo::exists(AFileName)) return QString();
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly)) {
    throw EInOutError(
        QStringLiteral("ファイル %1 を開けません: %2").arg(AFileName, file.errorString()));
  }
  // Line ends come out as CR LF whatever the file used, and a last line without one gets it.
  return JoinLinesCrLf(SplitLines(DecodeText(file.readAll())));
}

QString ProgramFolder() {
  // Without an application object Qt cannot tell; the executable's link can.
  QString folder = QCoreApplication::instance()
                       ? QCoreApplication::applicationDirPath()
                       : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

QString UserDataFolder() {
  return UserDataFolderValue().isEmpty() ? DefaultUserDataFolder() : UserDataFolderValue();
}

// Empty text brings back the default folder. Otherwise a final slash is ensured, so that callers
// can append a file name directly.
void SetUserDataFolder(const QString& AFolder) {
  QString folder = AFolder;
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  UserDataFolderValue() = folder;
}

QString DefaultUserDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QLatin1Char('/');
}

QString DatedFileName(const QString& AFolder, const QString& ABase, const QString& AExtension) {
  const QDir folder(AFolder);
  const QString stem =
      RemoveInvalidFileNameChars(ABase) + FormatDateTime(QStringLiteral("_yyyymmdd_hhnnss"), Now());
  // The time is read once above, so all tries share a stem: stem.csv, then stem_2.csv, stem_3.csv.
  QString name = folder.filePath(stem + AExtension);
  for (int number = 2; QFileInfo::exists(name); ++number)
    name = folder.filePath(stem + QLatin1Char('_') + QString::number(number) + AExtension);
  return name;
}

QString ExpandSettingPath(const QString& APath, const QString& ABase) {
  QString path = APath;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Qt reads a leading ":" as its resource system; in the settings it is part of a name.
  if (path.startsWith(QLatin1Char(':'))) path.prepend(QLatin1String("./"));
  const QString base = ABase.isEmpty() ? ProgramFolder() : ABase;
  // An absolute path ignores the base. With base /opt/app, "..\log" has become "../log" and ends
  // as /opt/log; ".." is resolved in the text alone, without looking at the disk.
  return QDir::cleanPath(QDir(base).absoluteFilePath(path));
}

QString ShellQuote(const QString& AText) {
  QString quoted = AText;
  // Nothing can be escaped inside single quotes, so each quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Deletes without looking for a marker, so the caller must have settled that the folder may go.
void DeleteFolderTree(const QString& AFolder) {
  const QFileInfoList entries = QDir(AFolder).entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries) {
    if (entry.isDir() && !entry.isSymLink())
      DeleteFolderTree(entry.absoluteFilePath());
    else
      QFile::remove(entry.absoluteFilePath());
  }
  // rmdir removes only an empty folder, so an entry that could not be deleted keeps its parents
  // too, without an error.
  QDir().rmdir(AFolder);
}

}  // namespace pelok
