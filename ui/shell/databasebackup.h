#pragma once
// The database backup of the option menu: a small shell script in the user's data folder
// runs the client's dump tool in its own process, so the salon keeps working meanwhile
// (--single-transaction reads one consistent snapshot without locking the tables).
//
// The account's host, port, user and password go to the tool through an option file of
// the user's own (mode 0600) in the temporary folder, never on a command line or in the
// script; the script removes it. The tool signs in under the program's own rules: with the
// account's TLS settings (a CA file: the server's certificate must be signed by it and name
// the server; RequireTLS: no link without TLS), and never by sending the password itself.
// For the latter its plug-in folder is an empty one of ours: of its sign-in methods only
// the built-in native password one remains, and a server asking for the clear-text or
// dialog plug-in gets an error instead of the password. The dump is written to "<name>.sql.part"
// and renamed to
// "<name>.sql" only when the tool succeeded; otherwise the partial file goes and the
// tool's error text stays as "<name>.sql.err", so a dated ".sql" is always a whole dump.

#include <QString>

#include "lib/datetime.h"

namespace pelok {

struct TConnectionParams;

struct TBackupPlan {
  QString ScriptFile;    // "backup.sh" in the script folder
  QString OptionFile;    // the credentials, in the temporary folder
  QString PluginFolder;  // OptionFile + ".plugins", empty, made and removed with it
  QString DumpFile;      // "<folder>/<database>_yyyyMMdd_hhnnss.sql"
  QString Script;
  QString Options;
};

// The files of one backup at ANow (AProgramFile only names the program in the script's
// first line); writes nothing.
TBackupPlan MakeBackupPlan(const QString& AProgramFile, const QString& AScriptFolder,
                           const QString& ABackupFolder, const QString& AOptionFile,
                           const TConnectionParams& AParams, TDateTime ANow,
                           const QString& ADumpTool = QStringLiteral("mariadb-dump"));
// Writes the option file (readable by the user only), the empty plug-in folder and the
// script; EInOutError when any cannot be written (what was written is then removed again).
void WriteBackupPlan(const TBackupPlan& APlan);

}  // namespace pelok
