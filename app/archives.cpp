// UnzipFile and CopyFolder of nets.h: the file half of the program update.

#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "app/nets.h"

namespace pelok {

namespace {

struct TZipDiscard {
  void operator()(zip_t* AArchive) const { zip_discard(AArchive); }
};
struct TZipFileClose {
  void operator()(zip_file_t* AFile) const { zip_fclose(AFile); }
};

struct TZipEntry {
  zip_uint64_t Index = 0;
  QStringList Parts;  // the path below the target folder
  bool Folder = false;
  qint64 Size = 0;  // the uncompressed size the archive states
};

// Below this many bytes the ratio is not asked: a small archive of very even text may
// well expand more than a hundred times.
const qint64 UnzipRatioFloor = qint64(1) << 20;

// What an archive of AArchiveSize bytes may write in all.
qint64 UnzipAllowance(qint64 AArchiveSize, qint64 AMaxBytes, int AMaxRatio) {
  const qint64 ratioLimit =
      AArchiveSize > std::numeric_limits<qint64>::max() / std::max(AMaxRatio, 1)
          ? std::numeric_limits<qint64>::max()
          : AArchiveSize * std::max(AMaxRatio, 1);
  return std::min(AMaxBytes, std::max(ratioLimit, UnzipRatioFloor));
}

// The entry's path as parts below the target, or false when the entry must not be
// extracted: absolute, with a drive, climbing with "..", or a link.
bool ReadEntry(zip_t* AArchive, zip_uint64_t AIndex, TZipEntry& AEntry) {
  const char* rawName = zip_get_name(AArchive, AIndex, ZIP_FL_ENC_GUESS);
  if (!rawName) return false;
  QString name = QString::fromUtf8(rawName);
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')) ||
      QRegularExpression(QStringLiteral("^[A-Za-z]:")).match(name).hasMatch())
    return false;
  AEntry.Index = AIndex;
  AEntry.Folder = name.endsWith(QLatin1Char('/'));
  AEntry.Parts.clear();
  for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (part == QLatin1String("..")) return false;
    if (part != QLatin1String(".")) AEntry.Parts << part;
  }
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(AArchive, AIndex, 0, &system, &attributes) != 0)
    return false;
  if (system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK) return false;
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(AArchive, AIndex, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
      stat.size > zip_uint64_t(std::numeric_limits<qint64>::max()))
    return false;
  AEntry.Size = qint64(stat.size);
  return true;
}

// False when a part of the path that already exists below AFolder is a link: writing
// through it would leave the folder.
bool PathHasNoLink(const QString& AFolder, const QStringList& AParts) {
  QString path = AFolder;
  for (const QString& part : AParts) {
    path += QLatin1Char('/') + part;
    const QFileInfo info(path);
    if (info.isSymLink()) return false;
    if (!info.exists()) return true;
  }
  return true;
}

// Writes the entry's bytes to APath. False when reading or writing fails, when the entry
// holds more than its header states, or when it would take the total past ABudget.
bool ExtractEntry(zip_t* AArchive, const TZipEntry& AEntry, const QString& APath, qint64 ABudget,
                  qint64& AWritten) {
  if (!QDir().mkpath(QFileInfo(APath).absolutePath())) return false;
  std::unique_ptr<zip_file_t, TZipFileClose> source(zip_fopen_index(AArchive, AEntry.Index, 0));
  if (!source) return false;
  QFile target(APath);
  if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const qint64 limit = std::min(AEntry.Size, ABudget - AWritten);
  qint64 written = 0;
  char buffer[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(source.get(), buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) break;
    if (n > limit - written) return false;
    if (target.write(buffer, n) != n) return false;
    written += n;
  }
  AWritten += written;
  return target.flush();
}

// The missing folders of APath from the outermost, so that a failed extraction can take
// away what it made.
QStringList MissingFolders(const QString& APath) {
  QStringList missing;
  for (QString path = APath; !path.isEmpty() && !QFileInfo::exists(path);) {
    missing.prepend(path);
    const QString parent = QFileInfo(path).path();
    if (parent == path) break;
    path = parent;
  }
  return missing;
}

// Moves the extracted entries from AStaging into AFolder, over existing files, which
// keep their permissions.
bool PlaceEntries(const std::vector<TZipEntry>& AEntries, const QString& AStaging,
                  const QString& AFolder) {
  for (const TZipEntry& entry : AEntries) {
    const QString relative = entry.Parts.join(QLatin1Char('/'));
    const QString path = AFolder + QLatin1Char('/') + relative;
    if (entry.Folder) {
      if (!QDir().mkpath(path)) return false;
      continue;
    }
    const QString staged = AStaging + QLatin1Char('/') + relative;
    // A later entry of the same name has already replaced this one.
    if (!QFileInfo::exists(staged)) continue;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    const QByteArray from = QFile::encodeName(staged);
    const QByteArray to = QFile::encodeName(path);
    struct stat existing {};
    if (::stat(to.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
      ::chmod(from.constData(), existing.st_mode & 0777);
    if (std::rename(from.constData(), to.constData()) != 0) return false;
  }
  return true;
}

}  // namespace

bool UnzipFile(const QString& AZipFile, const QString& AFolder, qint64 AMaxBytes, int AMaxRatio) {
  int error = 0;
  std::unique_ptr<zip_t, TZipDiscard> archive(
      zip_open(QFile::encodeName(AZipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!archive) return false;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0) return false;
  const QString folder = QDir::cleanPath(QDir(AFolder).absolutePath());
  const qint64 budget = UnzipAllowance(QFileInfo(AZipFile).size(), AMaxBytes, AMaxRatio);
  // Every entry is checked before the first byte is written, its stated size included.
  std::vector<TZipEntry> entries;
  qint64 stated = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    TZipEntry entry;
    if (!ReadEntry(archive.get(), static_cast<zip_uint64_t>(i), entry)) return false;
    if (!PathHasNoLink(folder, entry.Parts)) return false;
    if (entry.Size > budget - stated) return false;
    stated += entry.Size;
    if (!entry.Parts.isEmpty()) entries.push_back(entry);
  }
  // The entries go to a folder of their own first: a header may state less than its entry
  // holds, and an extraction stopped for that leaves neither a part nor a changed file.
  const QStringList made = MissingFolders(folder);
  if (!QDir().mkpath(folder)) return false;
  bool placed = false;
  {
    QTemporaryDir staging(folder + QStringLiteral("/.unzip-XXXXXX"));
    if (staging.isValid()) {
      qint64 written = 0;
      bool extracted = true;
      for (const TZipEntry& entry : entries) {
        if (entry.Folder) continue;
        if (!ExtractEntry(archive.get(), entry,
                          staging.path() + QLatin1Char('/') + entry.Parts.join(QLatin1Char('/')),
                          budget, written)) {
          extracted = false;
          break;
        }
      }
      placed = extracted && PlaceEntries(entries, staging.path(), folder);
    }
  }
  if (!placed)
    for (auto it = made.crbegin(); it != made.crend(); ++it) QDir().rmdir(*it);
  return placed;
}

int CopyFolder(const QString& ASource, const QString& ADest, const TStringList* ARedirects) {
  const QFileInfoList entries = QDir(ASource).entryInfoList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  int count = 0;
  for (const QFileInfo& entry : entries) {
    if (entry.isSymLink()) continue;
    const QString name = entry.fileName();
    if (entry.isDir()) {
      count += CopyFolder(entry.filePath(), ADest + QLatin1Char('/') + name, ARedirects);
      continue;
    }
    if (!entry.isFile()) continue;
    QString target = ADest + QLatin1Char('/') + name;
    if (ARedirects) {
      bool skip = false;
      for (int i = 0; i < ARedirects->Count(); ++i) {
        if (ARedirects->Names(i).compare(name, Qt::CaseInsensitive) != 0) continue;
        const QString folder = ARedirects->ValueFromIndex(i);
        if (folder.isEmpty())
          skip = true;
        else
          target = QDir(QDir::current().absoluteFilePath(folder)).filePath(name);
        break;
      }
      if (skip) continue;
    }
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) continue;
    const QFileInfo existing(target);
    if ((existing.exists() || existing.isSymLink()) && !QFile::remove(target)) continue;
    if (QFile::copy(entry.filePath(), target)) ++count;
  }
  return count;
}

}  // namespace pelok
