#pragma once
// The database backup of the option menu: a small shell script beside the program runs
// the client's dump tool in its own process, so the salon keeps working meanwhile
// (--single-transaction reads one consistent snapshot without locking the tables).
//
// The account's host, port, user and password go to the tool through an option file of
// the user's own (mode 0600) in the temporary folder, never on a command line or in the
// script; the script removes it. The dump is written to "<name>.sql.part" and renamed to
// "<name>.sql" only when the tool succeeded; otherwise the partial file goes and the
// tool's error text stays as "<name>.sql.err", so a dated ".sql" is always a whole dump.

#include <QString>

#include "lib/datetime.h"

namespace pelok {

struct TConnectionParams;

struct TBackupPlan {
  QString ScriptFile;  // "backup.sh" beside the program
  QString OptionFile;  // the credentials, in the temporary folder
  QString DumpFile;    // "<folder>/<database>_yyyyMMdd_hhnnss.sql"
  QString Script;
  QString Options;
};

// The files of one backup at ANow; writes nothing.
TBackupPlan MakeBackupPlan(const QString& AProgramFile, const QString& ABackupFolder,
                           const QString& AOptionFile, const TConnectionParams& AParams,
                           TDateTime ANow,
                           const QString& ADumpTool = QStringLiteral("mariadb-dump"));
// Writes the option file (readable by the user only) and the script; EInOutError when
// either cannot be written (the option file is then removed again).
void WriteBackupPlan(const TBackupPlan& APlan);

}  // namespace pelok
