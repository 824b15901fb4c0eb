/*
 * Writes accepted log entries through FDb, which points either at the log's own database object or
 * at a borrowed one.
 */
#include "databases/applicationlog.h"

#include "databases/accounts.h"
#include "databases/commondatabase.h"

namespace pelok {

TApplicationLog::TApplicationLog(TAccount* AAccount)
    : TLog(QStringLiteral("APPLICATION")),
      FOwnDatabase(std::make_unique<TCommonDatabase>(AAccount, true)),
      FAccount(AAccount) {
  FDb = FOwnDatabase.get();
}

TApplicationLog::TApplicationLog(TCommonDatabase* ADatabase)
    : TLog(QStringLiteral("APPLICATION")), FDb(ADatabase), FAccount(ADatabase->Account()) {}

// Defined here because the unique_ptr needs the complete TCommonDatabase to delete it.
TApplicationLog::~TApplicationLog() = default;

int TApplicationLog::AddLog(TLogLevel ALevel, const QString& AMsg, int AStatus,
                            const QString& ASource) {
  // Tested before connecting, so a rejected entry never opens a connection.
  if (!Accepts(ALevel)) return 0;
  if (!FDb->Connected()) FDb->Connect();
  FDb->AddLog(ALevel, AMsg, AStatus, ASource);
  DoLog(ALevel, AMsg, AStatus, ASource);
  return 0;
}

}  // namespace pelok
