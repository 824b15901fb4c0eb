#pragma once
// The scripts the main window leaves behind when it closes: update.sh puts a new program
// file in place of the running one (which cannot be replaced while it runs) and may start
// it again; restart.sh only starts the program again. Both run as "/bin/sh <script>"
// after the program has ended: they wait for its process to end (at most 60 seconds),
// remove themselves and then exec the program with the arguments it was started with.
//
// The update moves each file once. When the old program cannot be moved aside, or the
// new one cannot take its place (the old one is then moved back), the failure is
// appended to update_error.log and the old program stays.

#include <QString>
#include <QStringList>

#include "lib/datetime.h"

namespace pelok {

struct TShutdownScriptParams {
  QString ProgramFile;  // the running program, absolute
  QStringList Arguments;
  qint64 ProcessId = 0;
  TDateTime Now = 0;
};

QString UpdateScriptText(const TShutdownScriptParams& AParams, const QString& ANewProgramFile,
                         const QString& ABackupFolder, const QString& AErrorLogFile, bool ARestart);
QString RestartScriptText(const TShutdownScriptParams& AParams);

// Whether AFolder may be deleted as the program's temporary folder: never "/", the home
// folder, the folder of AProgramFile or one holding it, nor one holding ASettingFile.
bool TemporaryFolderDeletable(const QString& AFolder, const QString& AProgramFile,
                              const QString& ASettingFile);

}  // namespace pelok
