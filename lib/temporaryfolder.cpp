/*
 * Claims a folder for the program by writing a marker file into it, once it has proved to be a
 * real directory without entries, hidden ones included.
 */
#include "lib/temporaryfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "lib/fileutils.h"

namespace pelok {

bool AdoptEmptyTemporaryFolder(const QString& AFolder) {
  if (AFolder.trimmed().isEmpty()) return false;
  if (IsOwnTemporaryFolder(AFolder)) return true;
  const QFileInfo info(AFolder);
  if (!info.isDir() || info.isSymLink()) return false;
  const QDir folder(AFolder);
  if (!folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
           .isEmpty())
    return false;
  QFile marker(folder.filePath(QLatin1String(TemporaryFolderMarker)));
  // NewOnly makes the open fail if a marker has appeared since the listing.
  return marker.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
         marker.write("PELOK temporary folder: emptied when the program closes\n") >= 0;
}

}  // namespace pelok
