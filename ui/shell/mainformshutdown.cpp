// What the main window does when it closes: put a new program in place, restart, or
// clear the temporary folder.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include "app/processlauncher.h"
#include "databases/settings/localsettings.h"
#include "databases/settings/programsettings.h"
#include "databases/settings/smallsettings.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/logs.h"
#include "ui/shell/mainform.h"
#include "ui/shell/shutdownscripts.h"
#include "ui/toolkit/exceptionrouter.h"

namespace pelok {

namespace {

TShutdownScriptParams ShutdownParamsOf(const QString& AProgramFile, const QStringList& AArguments) {
  TShutdownScriptParams params;
  params.ProgramFile = QFileInfo(AProgramFile).absoluteFilePath();
  params.Arguments = AArguments;
  params.ProcessId = QCoreApplication::applicationPid();
  params.Now = Now();
  return params;
}

}  // namespace

void TMainForm::closeEvent(QCloseEvent* AEvent) {
  // Closing is never refused; a failure here is reported and the window still closes.
  if (!FTerminated) RunGuarded([this] { Shutdown(); });
  QMainWindow::closeEvent(AEvent);
}

void TMainForm::Shutdown() {
  FPanelLoading->setGeometry(FClientArea->rect());
  FPanelLoading->show();
  const QString newProgram = QDir(UpdateFolder()).filePath(QFileInfo(FProgramFile).fileName());
  QString script;
  if (QFile::exists(newProgram))
    script = MakeUpdateBatch(newProgram, FRestartApplication);
  else if (FRestartApplication)
    script = MakeRestartBatch();
  else
    DeleteTemporaryFolder();
  if (!script.isEmpty()) ProcessLauncher().StartProgram(QStringLiteral("/bin/sh"), {script});
}

QString TMainForm::UpdateFolder() const {
  TCustomIniFile* setting = Context().LocalSetting();
  return ExpandSettingPath(setting ? ReadUpdateSettings(*setting).Folder : TUpdateSettings().Folder,
                           QFileInfo(FProgramFile).absolutePath());
}

QString TMainForm::WriteShutdownScript(const QString& AName, const QString& AText) {
  const QString folder = GeneratedScriptFolder(Context().DataFolder());
  if (!QDir().mkpath(folder))
    throw EInOutError(QStringLiteral("フォルダを作成できません:") + folder);
  const QString path = QDir(folder).filePath(AName);
  QFile::remove(path);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(AText.toUtf8()) < 0)
    throw EInOutError(QStringLiteral("ファイルを書き込めません:") + path);
  return path;
}

QString TMainForm::MakeUpdateBatch(const QString& ANewProgramFile, bool ARestart) {
  const QString programFolder = QFileInfo(FProgramFile).absolutePath();
  TCustomIniFile* setting = Context().LocalSetting();
  const QString backupFolder = ExpandSettingPath(
      setting ? ReadBackupSettings(*setting).Folder : TBackupSettings().Folder, programFolder);
  QDir().mkpath(backupFolder);
  const QString logFolder = ExpandSettingPath(
      setting ? ReadLogFolderSettings(*setting).LogDir : TLogFolderSettings().LogDir,
      Context().DataFolder());
  return WriteShutdownScript(
      QStringLiteral("update.sh"),
      UpdateScriptText(ShutdownParamsOf(FProgramFile, FProgramArguments), ANewProgramFile,
                       backupFolder, QDir(logFolder).filePath(QStringLiteral("update_error.log")),
                       ARestart));
}

QString TMainForm::MakeRestartBatch() {
  return WriteShutdownScript(QStringLiteral("restart.sh"),
                             RestartScriptText(ShutdownParamsOf(FProgramFile, FProgramArguments)));
}

void TMainForm::DeleteTemporaryFolder() {
  const QString folder = TemporaryFolder();
  // Without a folder of its own the program uses the system's, which is not its to delete.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  const auto* local = dynamic_cast<const TLocalSetting*>(Context().LocalSetting());
  // Only a folder the program made for itself: a setting naming the data, the logs or a
  // folder of the system must not have it emptied.
  if (!TemporaryFolderDeletable(folder, FProgramFile, local ? local->FileName() : QString())) {
    if (TLog* log = Context().LocalLog())
      log->AddWarning(QStringLiteral("一時フォルダは削除しませんでした:") + folder, 0);
    return;
  }
  DeleteOwnTemporaryFolder(folder);
}

}  // namespace pelok
