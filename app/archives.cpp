// UnzipFile and CopyFolder of nets.h: the file half of the program update.

#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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
};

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

bool ExtractEntry(zip_t* AArchive, const TZipEntry& AEntry, const QString& AFolder) {
  const QString path = AFolder + QLatin1Char('/') + AEntry.Parts.join(QLatin1Char('/'));
  if (AEntry.Folder) return QDir().mkpath(path);
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  std::unique_ptr<zip_file_t, TZipFileClose> source(zip_fopen_index(AArchive, AEntry.Index, 0));
  if (!source) return false;
  QFile target(path);
  if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  char buffer[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(source.get(), buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) break;
    if (target.write(buffer, n) != n) return false;
  }
  return target.flush();
}

}  // namespace

bool UnzipFile(const QString& AZipFile, const QString& AFolder) {
  int error = 0;
  std::unique_ptr<zip_t, TZipDiscard> archive(
      zip_open(QFile::encodeName(AZipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!archive) return false;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  if (count < 0) return false;
  const QString folder = QDir::cleanPath(QDir(AFolder).absolutePath());
  // Every entry is checked before the first byte is written.
  std::vector<TZipEntry> entries;
  for (zip_int64_t i = 0; i < count; ++i) {
    TZipEntry entry;
    if (!ReadEntry(archive.get(), static_cast<zip_uint64_t>(i), entry)) return false;
    if (!PathHasNoLink(folder, entry.Parts)) return false;
    if (!entry.Parts.isEmpty()) entries.push_back(entry);
  }
  if (!QDir().mkpath(folder)) return false;
  for (const TZipEntry& entry : entries)
    if (!ExtractEntry(archive.get(), entry, folder)) return false;
  return true;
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
