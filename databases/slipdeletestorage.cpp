// Deleting and restoring slips, the reservation made from a slip, and the slip log.

#include <QLoggingCategory>

#include "databases/accounts.h"
#include "databases/settings/slipsettings.h"
#include "databases/slipdatabase.h"
#include "databases/sliprowtables.h"
#include "lib/errors.h"
#include "lib/masteritems.h"
#include "lib/slips.h"

namespace pelok {

namespace {

// Flips the deleted flags of a slip's rows and writes and reads the slip's history. Deleting and
// restoring share one method, which in one transaction changes the flags, rebuilds the customer's
// figures if asked and logs the action. A restore leans on the row records that the delete left in
// slip_deleted_row. History inserts go through a wrapper that turns database errors into warnings,
// apart from a deadlock or a lost connection, so a missing history entry need not undo the work
// around it.
Q_LOGGING_CATEGORY(lcSlipLog, "pelok.sliplog")

}  // namespace

// The result is what ExecSQL returns for the flag updates; record inserts and log entries are not
// counted. A restore that finds neither records nor a deleted slip row leaves it at 0.
int TSlipDatabase::SetSlipDeleted(const QString& AKey, bool ADeleted, bool ARebuildChain) {
  const QString key = sql_param(AKey);
  // Starts with a bare column name because the restore puts "t." straight before it. Only
  // updateKey gets that prefix, so updateTime must stay unambiguous between the joined tables.
  const QString stamp = QStringLiteral("updateKey=") + sql_param(Account()->UpdateKey()) +
                        QStringLiteral(",updateTime=NOW()");
  int count = 0;
  RunInTransaction([&] {
    count = 0;
    // Read before the flags change, so that a delete and a restore find the customer alike.
    const QString customerKey =
        ARebuildChain ? Select(QStringLiteral("SELECT customerKey FROM slip WHERE slipKey=:KEY "
                                              "AND customerType<>0"),
                               {{QStringLiteral("KEY"), AKey}})
                            .Value(0, 0)
                            .toString()
                      : QString();
    if (ADeleted) {
      // Only live rows are marked, and each is recorded, so that a restore brings back
      // these and not the rows earlier saves had retired.
      QStringList records;
      for (const TSlipRowTable& table : SlipRowTables())
        records << QStringLiteral(
                       "INSERT IGNORE INTO slip_deleted_row(slipKey,tableName,rowKey) "
                       "SELECT ") +
                       key + QLatin1Char(',') + sql_param(table.Table) +
                       QStringLiteral(",COALESCE(") + table.RowKey + QStringLiteral(",'') FROM ") +
                       table.Table + QStringLiteral(" WHERE ") + table.Owner + QLatin1Char('=') +
                       key + QStringLiteral(" AND deleted=0");
      // Has to run before the delete below, because the records are selected by deleted=0.
      // Deleting a slip twice finds no live rows the second time and adds no records.
      ExecSQL(records.join(QStringLiteral(";\r\n")));
      count = static_cast<int>(ExecSQL(GetSlipDeleteSQL(AKey, true)));
    } else if (GetIntValue(QStringLiteral("SELECT COUNT(*) FROM slip_deleted_row WHERE slipKey=") +
                           key) > 0) {
      QStringList revivals;
      for (const TSlipRowTable& table : SlipRowTables())
        revivals << QStringLiteral("UPDATE ") + table.Table +
                        QStringLiteral(" t JOIN slip_deleted_row r ON r.slipKey=") + key +
                        QStringLiteral(" AND r.tableName=") + sql_param(table.Table) +
                        QStringLiteral(" AND r.rowKey=t.") + table.RowKey +
                        QStringLiteral(" SET t.deleted=0,t.") + stamp +
                        QStringLiteral(" WHERE t.") + table.Owner + QLatin1Char('=') + key +
                        QStringLiteral(" AND t.deleted=1");
      count = static_cast<int>(ExecSQL(revivals.join(QStringLiteral(";\r\n"))));
      // The records are spent once their rows are live. If they stayed, a later delete and restore
      // would also revive rows that a save had retired in between.
      ExecSQL(DropSlipDeleteRecordSQL(AKey));
    } else if (GetIntValue(
                   QStringLiteral("SELECT COUNT(*) FROM slip WHERE deleted=1 AND slipKey=") + key) >
               0) {
      // Deleted before deletions were recorded: every row of the slip comes back.
      count = static_cast<int>(ExecSQL(GetSlipDeleteSQL(AKey, false)));
    }
    QString message = QStringLiteral("伝票「") + AKey + QStringLiteral("」を") +
                      (ADeleted ? QStringLiteral("削除") : QStringLiteral("復元")) +
                      QStringLiteral("しました");
    // Empty when no rebuild was asked for or the slip has customerType 0. The rebuild follows the
    // flag changes, so that it works from the slip's new state.
    if (!customerKey.isEmpty()) {
      UpdateSlipChain(customerKey, 0);
      UpdateCustomerSummary(customerKey);
      ExecSQL(GetApplyPointEnabledSQL(customerKey));
      message += QStringLiteral("(顧客統計情報等を更新しました)");
    }
    AddLog(6, message, 0, QString());
    // Action 2 is a delete and 3 a restore.
    AddSlipLogAction(AKey, ADeleted ? 2 : 3);
  });
  return count;
}

int TSlipDatabase::DeleteSlip(const QString& AKey, bool ARebuildChain) {
  return SetSlipDeleted(AKey, true, ARebuildChain);
}

int TSlipDatabase::DeleteSlip(TSlip& ASlip, bool ARebuildSummary) {
  return DeleteSlip(ASlip.Key(), ARebuildSummary);
}

int TSlipDatabase::RestoreSlip(const QString& AKey, bool ARebuildChain) {
  return SetSlipDeleted(AKey, false, ARebuildChain);
}

// Deletes at most one reservation per call, the first by slipKey if several live slips with status
// 0 name this source. False means that there was none or that the delete reported no rows.
bool TSlipDatabase::DeleteReserveBySourceSlip(const QString& ASlipKey) {
  const QString reserve =
      Select(QStringLiteral("SELECT slipKey FROM slip WHERE sourceKey=:KEY AND status=0 AND "
                            "deleted=0 ORDER BY slipKey LIMIT 1"),
             {{QStringLiteral("KEY"), ASlipKey}})
          .Value(0, 0)
          .toString();
  if (reserve.isEmpty()) return false;
  return DeleteSlip(reserve, true) > 0;
}

bool TSlipDatabase::EnabledLog(int AShopID) {
  return ReadSlipLogEnabled(*this, AShopID);
}

void TSlipDatabase::RunSlipLogInsert(const QString& ASQL, const TSqlParams& AParams) {
  try {
    ExecSQL(ASQL, AParams);
  } catch (const EDatabaseError& E) {
    // The transaction around the save is gone after these: its work must not look done.
    if (E.Kind() == dekDeadlock || E.Kind() == dekLostLink) throw;
    const QString message = QStringLiteral("伝票履歴を保存できませんでした: ") + E.Message();
    qCWarning(lcSlipLog).noquote() << message;
    try {
      AddLog(3, message, -1, QString());
    } catch (const EDatabaseError& ALogError) {
      // AddLog can meet the same two errors, and they must reach the transaction for the same
      // reason. Other database errors end here as a warning.
      if (ALogError.Kind() == dekDeadlock || ALogError.Kind() == dekLostLink) throw;
      qCWarning(lcSlipLog).noquote() << ALogError.Message();
    }
  }
}

// Stores the whole slip as JSON. The shop's switch is read first, so no JSON is built when its log
// is off.
void TSlipDatabase::AddSlipLog(const TSlip& ASlip, int AAction) {
  if (!EnabledLog(ASlip.ShopID())) return;
  RunSlipLogInsert(
      QStringLiteral("INSERT INTO slip_log(companyID,shopID,slipID,revision,shopKey,slipKey,"
                     "sourceKey,action,status,data,tags,updateKey,updateTime)\r\nVALUES(:COMPANYID,"
                     ":SHOPID,:SLIPID,0,:SHOPKEY,:SLIPKEY,:SOURCEKEY,:ACTION,:STATUS,:DATA,'',"
                     ":UPDATEKEY,NOW())"),
      {{QStringLiteral("COMPANYID"), Account()->CompanyID()},
       {QStringLiteral("SHOPID"), ASlip.ShopID()},
       {QStringLiteral("SLIPID"), ASlip.ID()},
       {QStringLiteral("SHOPKEY"), ASlip.ShopKey()},
       {QStringLiteral("SLIPKEY"), ASlip.Key()},
       {QStringLiteral("SOURCEKEY"), ASlip.SourceKey()},
       {QStringLiteral("ACTION"), AAction},
       {QStringLiteral("STATUS"), int(ASlip.Status())},
       {QStringLiteral("DATA"), ASlip.ToJsonString()},
       {QStringLiteral("UPDATEKEY"), Account()->UpdateKey()}});
}

// Works from the key alone: company, shop and number are parsed from it, and a key that does not
// parse is left unlogged without an error. The insert names no sourceKey, status, data or tags, so
// those columns take their defaults.
void TSlipDatabase::AddSlipLogAction(const QString& AKey, int AAction) {
  QString type;
  int company = 0;
  int shop = 0;
  int id = 0;
  if (!ParseKey(AKey, type, company, shop, id)) return;
  if (!EnabledLog(shop)) return;
  RunSlipLogInsert(
      QStringLiteral("INSERT INTO slip_log(companyID,shopID,slipID,revision,shopKey,slipKey,"
                     "action,updateKey,updateTime)\r\nVALUES(:COMPANYID,:SHOPID,:SLIPID,0,:SHOPKEY,"
                     ":SLIPKEY,:ACTION,:UPDATEKEY,NOW())"),
      {{QStringLiteral("COMPANYID"), company},
       {QStringLiteral("SHOPID"), shop},
       {QStringLiteral("SLIPID"), id},
       {QStringLiteral("SHOPKEY"), QStringLiteral("%1_%2").arg(company).arg(shop)},
       {QStringLiteral("SLIPKEY"), AKey},
       {QStringLiteral("ACTION"), AAction},
       {QStringLiteral("UPDATEKEY"), Account()->UpdateKey()}});
}

// Newest first, with id deciding between entries of the same second. The braces fill each entry by
// position, so the SELECT order must match the fields of TSlipLogRow.
QList<TSlipDatabase::TSlipLogRow> TSlipDatabase::LoadSlipLogRows(const QString& ASlipKey) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT id,action,status,updateTime,updateKey FROM slip_log WHERE "
                            "slipKey=:KEY ORDER BY updateTime DESC,id DESC"),
             {{QStringLiteral("KEY"), ASlipKey}});
  QList<TSlipLogRow> result;
  result.reserve(rows.RecordCount());
  for (int row = 0; row < rows.RecordCount(); ++row)
    result.append({rows.Int64(row, 0), rows.Int(row, 1), rows.Int(row, 2), rows.DateTime(row, 3),
                   rows.Text(row, 4)});
  return result;
}

// Both id and updateKey must match the entry; otherwise the result is a null string.
QString TSlipDatabase::LoadSlipLogData(qint64 AID, const QString& AUpdateKey) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT data FROM slip_log WHERE id=:ID AND updateKey=:UPDATEKEY"),
             {{QStringLiteral("ID"), AID}, {QStringLiteral("UPDATEKEY"), AUpdateKey}});
  return rows.IsEmpty() ? QString() : rows.Text(0, 0);
}

}  // namespace pelok
