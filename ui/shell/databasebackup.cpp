/*
 * Prepares a database dump that a shell script carries out. MakeBackupPlan only works out names
 * and texts and touches no file; WriteBackupPlan then puts the option file, the plug-in folder and
 * the script on disk, in that order. The script removes all three when it is done.
 */
#include "ui/shell/databasebackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "databases/connectionparams.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "ui/shell/shutdownscripts.h"

namespace pelok {

namespace {

// A value of an option file in double quotes; the client reads \\, \" and \n there.
QString BackupOptionValue(const QString& AValue) {
  // Backslashes are doubled first; done later, this would also double those added for the other
  // characters. The value a"b\c becomes "a\"b\\c".
  QString value = AValue;
  value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  value.replace(QLatin1Char('"'), QStringLiteral("\\\""));
  value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  value.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
  return QLatin1Char('"') + value + QLatin1Char('"');
}

void WriteBackupFile(const QString& AFileName, const QString& AText,
                     QFileDevice::Permissions APermissions) {
  QFile file(AFileName);
  // Made anew with its mode before any byte is in it.
  QFile::remove(AFileName);
  // NewOnly makes the opening fail if a file of that name is still there, so the mode given here
  // is the one in force. The flush is checked because written bytes may sit in a buffer, and a
  // full disk can show only then.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, APermissions) ||
      file.write(AText.toUtf8()) < 0 || !file.flush())
    throw EInOutError(QStringLiteral("ファイルを書き込めません:") + AFileName);
}

}  // namespace

TBackupPlan MakeBackupPlan(const QString& AProgramFile, const QString& AScriptFolder,
                           const QString& ABackupFolder, const QString& AOptionFile,
                           const TConnectionParams& AParams, TDateTime ANow,
                           const QString& ADumpTool) {
  TBackupPlan plan;
  plan.ScriptFile = QDir(AScriptFolder).filePath(QStringLiteral("backup.sh"));
  plan.OptionFile = AOptionFile;
  plan.PluginFolder = AOptionFile + QStringLiteral(".plugins");
  // In this pattern nn is the minutes: database shop at 14:07:09 on 5 March 2024 gives
  // shop_20240305_140709.sql.
  plan.DumpFile =
      QDir(ABackupFolder)
          .filePath(AParams.Database + FormatDateTime(QStringLiteral("_yyyymmdd_hhnnss"), ANow) +
                    QStringLiteral(".sql"));

  plan.Options = QStringLiteral("[client]\n");
  plan.Options += QStringLiteral("host=") + BackupOptionValue(AParams.Server) + QLatin1Char('\n');
  // Port 0 means not set; the line is left out and the client uses its default.
  if (AParams.Port != 0) plan.Options += QStringLiteral("port=%1\n").arg(AParams.Port);
  plan.Options += QStringLiteral("user=") + BackupOptionValue(AParams.UserName) + QLatin1Char('\n');
  plan.Options +=
      QStringLiteral("password=") + BackupOptionValue(AParams.Password) + QLatin1Char('\n');
  plan.Options +=
      QStringLiteral("plugin-dir=") + BackupOptionValue(plan.PluginFolder) + QLatin1Char('\n');
  if (!AParams.TLSCAFile.isEmpty())
    plan.Options +=
        QStringLiteral("ssl-ca=") + BackupOptionValue(AParams.TLSCAFile) + QLatin1Char('\n');
  // Verifying the certificate also refuses a server that offers no TLS.
  if (!AParams.TLSCAFile.isEmpty() || AParams.RequireTLS)
    plan.Options += QStringLiteral("ssl\nssl-verify-server-cert\n");

  const QString dump = ShellQuote(plan.DumpFile);
  const QString part = ShellQuote(plan.DumpFile + QStringLiteral(".part"));
  const QString error = ShellQuote(plan.DumpFile + QStringLiteral(".err"));
  QStringList lines;
  lines << ScriptHeader(AProgramFile, ANow);
  // The client accepts --defaults-extra-file only as its first option. The password stays in that
  // file and so does not appear on the command line, where a process list would show it.
  lines << ShellQuote(ADumpTool) + QStringLiteral(" --defaults-extra-file=") +
               ShellQuote(AOptionFile) + QStringLiteral(" --single-transaction --result-file=") +
               part + QLatin1Char(' ') + ShellQuote(AParams.Database) + QStringLiteral(" 2>") +
               error;
  // $? holds the status of the last command only, so no line may come between the dump and this
  // test. The .sql name appears only after a successful dump; a failed one loses its .part file
  // and leaves the .err file with the messages.
  lines << QStringLiteral("if [ $? -eq 0 ]; then");
  lines << QStringLiteral("  mv -f ") + part + QLatin1Char(' ') + dump;
  lines << QStringLiteral("  rm -f ") + error;
  lines << QStringLiteral("else");
  lines << QStringLiteral("  rm -f ") + part;
  lines << QStringLiteral("fi");
  lines << QStringLiteral("rm -f ") + ShellQuote(AOptionFile);
  lines << QStringLiteral("rmdir ") + ShellQuote(plan.PluginFolder);
  lines << QStringLiteral("rm -f \"$0\"");
  plan.Script = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
  return plan;
}

// The script is written last, when its option file and folder are ready. If a later step fails,
// the option file is removed, as it holds the password, and the error is passed on.
void WriteBackupPlan(const TBackupPlan& APlan) {
  WriteBackupFile(APlan.OptionFile, APlan.Options,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  try {
    // Empty and the user's own: nobody can put a plug-in into it.
    QDir().rmdir(APlan.PluginFolder);
    // rmdir removes only an empty folder, so one with content stays, and mkdir then fails and
    // stops the backup.
    if (!QDir().mkdir(APlan.PluginFolder,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
      throw EInOutError(QStringLiteral("フォルダを作成できません:") + APlan.PluginFolder);
    WriteBackupFile(APlan.ScriptFile, APlan.Script,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
  } catch (...) {
    QFile::remove(APlan.OptionFile);
    QDir().rmdir(APlan.PluginFolder);
    throw;
  }
}

}  // namespace pelok
