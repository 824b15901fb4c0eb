// The synchronisation tool pelok_sync: keeps the site's local database and the central one
// in step from the notification area. One instance at a time.
//
//   pelok_sync [SETTINGS.INI]

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include "lib/filemodes.h"
#include "sync/syncmainform.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/guiapplication.h"

int main(int argc, char** argv) {
  pelok::RestrictNewFileModes();
  pelok::TGuiApplication app(argc, argv);
  // Another instance holds the lock: this one ends silently. Any other failure to take it
  // (no runtime folder, say) lets the tool run.
  QString lockFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (lockFolder.isEmpty()) lockFolder = QDir::tempPath();
  QLockFile lock(QDir(lockFolder).filePath(QStringLiteral("pelok_sync_application.lock")));
  lock.setStaleLockTime(0);
  if (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError) return 0;

  pelok::InstallFontSubstitutions();
  pelok::InstallQtTranslations();
  QApplication::setApplicationDisplayName(pelok::SyncApplicationTitle());
  // The window may be hidden in the tray: only 終了 ends the program.
  QApplication::setQuitOnLastWindowClosed(false);

  pelok::TSyncMainForm form(QCoreApplication::applicationFilePath(), app.arguments());
  if (!form.Started()) return 1;
  QApplication::setWindowIcon(form.windowIcon());
  return app.exec();
}
