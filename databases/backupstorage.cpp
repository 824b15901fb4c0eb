// Backups of table rows and the business checks of the business database: numbering a
// backup and copying its rows together with its control row, restoring, the head-office
// and time-card administration checks, and a staff member's plan of a day.

#include "databases/accounts.h"
#include "databases/businessdatabase.h"
#include "databases/fieldvalues.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/backups.h"
#include "lib/clock.h"
#include "lib/shopdays.h"
#include "lib/shops.h"
#include "lib/sqltext.h"
#include "lib/staffs.h"
#include "lib/timecards.h"

namespace pelok {

// The draw works on the control table alone; TakeFreeBackupNumber afterwards compares its result
// with the backup table.
TNumberDraw TBusinessDatabase::BackupNumberDraw() const {
  return CompanyNumberDraw(QStringLiteral("backup_control"), QStringLiteral("backupID"));
}

// The key head carries the company ID, so equal numbers of two companies still give different
// keys: company 3 with number 12 becomes BACKUP_3_12.
void TBusinessDatabase::AssignBackupID(TBackupData& ABackup, int AID) const {
  AssignNumber(ABackup, AID, QStringLiteral("BACKUP_%1").arg(Account()->CompanyID()));
}

void TBusinessDatabase::TakeFreeBackupNumber(TBackupData& ABackup) {
  // Rows of the backup table may carry numbers no control row has (copies made before
  // the control rows were kept): the number must be free in both. The draw's lock covers
  // the backup table too, since every copy into it takes that lock first.
  CheckSqlIdentifier(ABackup.BackupTable(), QStringLiteral("テーブル名"));
  // COALESCE turns the NULL of an empty table into 0. The locking read sees the latest committed
  // rows instead of the transaction's earlier snapshot.
  const int copied =
      static_cast<int>(Select(QStringLiteral("SELECT COALESCE(MAX(backupID),0) FROM ") +
                              ABackup.BackupTable() + QStringLiteral(" LOCK IN SHARE MODE"))
                           .Value(0, 0)
                           .toLongLong());
  // With 5 drawn and 7 as the highest copied number the backup becomes 8; with 4 as the highest it
  // keeps 5. Assigning again also renews the key, which contains the number.
  if (copied >= ABackup.ID()) AssignBackupID(ABackup, copied + 1);
}

// The values stand in exactly the order of the column list, so a new column must go into both at
// the same place. REPLACE lets the same statement insert a new control row or overwrite the stored
// one. NOW() comes last because it is the one value not passed through sql_param.
QString TBusinessDatabase::ComposeBackupInfoSQL(const TBackupData& ABackup) const {
  return QStringLiteral(
             "REPLACE INTO backup_control(companyID, backupID, backupKey, dataType, sourceTable, "
             "backupTable, name,\tdataTerm, backupTime, backupCount, information,\tmemo, tags,"
             "\tdeleted, updateKey, registerTime, updateTime)\r\nVALUES(") +
         sql_param(Account()->CompanyID(), true) + sql_param(ABackup.ID(), true) +
         sql_param(ABackup.Key(), true) + sql_param(static_cast<int>(ABackup.DataType()), true) +
         sql_param(ABackup.SourceTable(), true) + sql_param(ABackup.BackupTable(), true) +
         sql_param(ABackup.Name(), true) + sql_param(ABackup.Term().GetTermKey(), true) +
         sql_param(ABackup.BackupTime(), "yyyy-mm-dd hh:nn:ss", true) +
         sql_param(ABackup.BackupCount(), true) + sql_param(ABackup.Information(), true) +
         sql_param(ABackup.Memo(), true) + sql_param(ABackup.Tags().AsString(), true) +
         sql_param(ABackup.Deleted() ? 1 : 0, true) + sql_param(Account()->UpdateKey(), true) +
         sql_param(ABackup.RegisterTime(), "yyyy-mm-dd hh:nn:ss", true) + QStringLiteral("NOW() )");
}

// Shared body of BackupData and SaveBackupInfo. The order inside matters: the number is drawn,
// raised if it is taken, the rows are copied under it, and the control row is composed last from
// the finished object.
int TBusinessDatabase::SaveBackup(TBackupData& ABackup, bool ACopy) {
  // Must be read before SaveNumbered, because assigning the number makes the ID positive and the
  // backup would no longer look new.
  const bool isNew = ABackup.ID() < 1;
  SaveNumbered(
      BackupNumberDraw(), isNew, [&](int AID) { AssignBackupID(ABackup, AID); },
      [&] {
        if (isNew) {
          TakeFreeBackupNumber(ABackup);
          // The copy runs inside the same transaction: a failed control row takes the
          // copied rows back with it.
          if (ACopy) {
            // The count is what the copy statement reports, so it has to be set before the control
            // row is composed below.
            ABackup.SetBackupCount(static_cast<int>(ExecSQL(ABackup.Sql())));
            ABackup.SetBackupTime(Now());
          }
        }
        return ComposeBackupInfoSQL(ABackup);
      });
  return ABackup.ID();
}

int TBusinessDatabase::BackupData(TBackupData& ABackup) {
  return SaveBackup(ABackup, true);
}

int TBusinessDatabase::SaveBackupInfo(TBackupData& ABackup) {
  SaveBackup(ABackup, false);
  return 0;
}

// The query does not filter on deleted, so a backup marked deleted can still be loaded by its key.
std::unique_ptr<TBackupData> TBusinessDatabase::LoadBackupInfo(const QString& AKey) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM backup_control WHERE backupKey=:KEY"),
             {{QStringLiteral("KEY"), AKey}});
  if (rows.RecordCount() == 0) return CreateBackupData(bdtTimeCard);
  TRowReader row(rows);
  // The stored dataType decides which kind of backup object is made, so it is read before the
  // other fields are filled in.
  std::unique_ptr<TBackupData> backup =
      CreateBackupData(static_cast<TBackupDataType>(row.Int(QStringLiteral("dataType"))));
  backup->SetID(row.Int(QStringLiteral("backupID")));
  backup->SetKey(row.Str(QStringLiteral("backupKey")));
  backup->SetName(row.Str(QStringLiteral("name")));
  backup->Term().SetTermKey(row.Str(QStringLiteral("dataTerm")));
  backup->SetBackupTime(row.Time(QStringLiteral("backupTime")));
  backup->SetBackupCount(row.Int(QStringLiteral("backupCount")));
  backup->SetMemo(row.Str(QStringLiteral("memo")));
  backup->Tags().SetAsString(row.Str(QStringLiteral("tags")));
  row.ReadStamps(*backup);
  return backup;
}

// Marks only the control row; the copied rows stay in the backup table. A second call finds no row
// with deleted=0, returns 0 and leaves the first deletion's stamp as it was.
int TBusinessDatabase::DeleteBackupInfo(const QString& AKey) {
  return static_cast<int>(ExecSQL(
      QStringLiteral("UPDATE backup_control SET deleted=1, updateTime=NOW(), "
                     "updateKey=:UPDATEKEY WHERE backupKey=:KEY AND deleted=0"),
      {{QStringLiteral("UPDATEKEY"), Account()->UpdateKey()}, {QStringLiteral("KEY"), AKey}}));
}

// Takes the column list from the source table, so the backup table must have all those columns
// under the same names, while its additional ones are left out. REPLACE overwrites rows with the
// same key; rows added to the source since the backup stay.
qint64 TBusinessDatabase::RestoreData(const TBackupData& ABackup) {
  // Table and column names are joined into the statement as text, since they cannot be bound, so
  // they are checked first.
  CheckSqlIdentifier(ABackup.SourceTable(), QStringLiteral("テーブル名"));
  CheckSqlIdentifier(ABackup.BackupTable(), QStringLiteral("テーブル名"));
  TStringList fields;
  GetFieldNames(ABackup.SourceTable(), fields);
  QStringList names;
  QStringList values;
  // Builds two lists in step: source columns shopKey, updateKey and updateTime give the values
  // shopKey, :UPDATEKEY and NOW(). Skipping a column in one list only would shift the values after
  // it.
  for (int i = 0; i < fields.Count(); ++i) {
    const QString name = fields.Strings(i);
    CheckSqlIdentifier(name, QStringLiteral("列名"));
    names << name;
    // The restored rows are changes of this workstation: synchronisation must carry them.
    if (name.compare(QLatin1String("updateKey"), Qt::CaseInsensitive) == 0)
      values << QStringLiteral(":UPDATEKEY");
    else if (name.compare(QLatin1String("updateTime"), Qt::CaseInsensitive) == 0)
      values << QStringLiteral("NOW()");
    else
      values << name;
  }
  return ExecSQL(QStringLiteral("REPLACE INTO ") + ABackup.SourceTable() + QLatin1Char('(') +
                     names.join(QLatin1Char(',')) + QStringLiteral(")\r\nSELECT ") +
                     values.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                     ABackup.BackupTable() +
                     QStringLiteral("\r\nWHERE companyID=:COMPANYID AND backupID=:BACKUPID"),
                 {{QStringLiteral("UPDATEKEY"), Account()->UpdateKey()},
                  {QStringLiteral("COMPANYID"), Account()->CompanyID()},
                  {QStringLiteral("BACKUPID"), ABackup.ID()}});
}

bool TBusinessDatabase::IsOfficeShop() {
  // A shop without a row is no head office: a missing or mistyped shop must not get the
  // head office's rights.
  const TQueryResult rows = Select(QStringLiteral("SELECT kind FROM shop WHERE shopKey=:KEY"),
                                   {{QStringLiteral("KEY"), Account()->ShopKey()}});
  // The row count is tested first, so the value is read only when the shop was found.
  return rows.RecordCount() > 0 && rows.Int64(0, 0) == skOffice;
}

bool TBusinessDatabase::IsOfficeAccount() {
  return IsOfficeShop();
}

// The first row found decides. A shop row holding 0 refuses the right even if the company's row,
// stored under shop ID 0, grants it.
bool TBusinessDatabase::IsTimecardAdmin() {
  if (IsOfficeShop()) return true;
  const QString sql = QStringLiteral(
      "SELECT setting.value FROM setting WHERE setting.companyID=:COMPANYID AND "
      "setting.shopID=:SHOPID AND setting.section='TimeCard' AND setting.name='Admin' AND "
      "setting.deleted=0");
  // The shop's own row, else the company's; no system-level fallback.
  for (const int shopID : {Account()->ShopID(), 0}) {
    const TQueryResult rows = Select(sql, {{QStringLiteral("COMPANYID"), Account()->CompanyID()},
                                           {QStringLiteral("SHOPID"), shopID}});
    if (rows.RecordCount() == 0) continue;
    bool ok = false;
    const int admin = rows.Text(0, 0).trimmed().toInt(&ok);
    // Only the low byte counts: 1 grants the right, 256 does not, and text that is not a number
    // refuses it.
    return ok && (admin & 0xFF) != 0;
  }
  return false;
}

// A stored plan is returned as it is; otherwise one is put together from the staff member's state
// and the shop's opening hours for that day.
std::unique_ptr<TLegacySchedule> TBusinessDatabase::GetStaffSchedule(const QString& AStaffKey,
                                                                     TDate ADate,
                                                                     const QString& AShopKey) {
  std::unique_ptr<TLegacySchedule> plan = LoadSchedule(AStaffKey, ADate);
  if (plan) return plan;
  plan = std::make_unique<TLegacySchedule>();
  plan->SetSourceKey(AStaffKey);
  plan->SetDate(ADate);
  plan->SetColor(0);
  std::unique_ptr<TStaff> staff = LoadStaff(AStaffKey);
  // Comes before the shop lookup, so a suspended staff member gets a holiday without the shop's
  // hours.
  if (staff && staff->Suspended()) {
    plan->SetShift(tcsHoliday);
    return plan;
  }
  // An empty shop key means the staff member's own shop. If no shop is found, the plan keeps just
  // the staff key, date and colour.
  std::unique_ptr<TShop> shop = AShopKey.isEmpty() ? LoadStaffShop(AStaffKey) : LoadShop(AShopKey);
  if (shop) {
    std::unique_ptr<TShopDailyData> day = LoadShopDailyData(shop->Key(), ADate);
    plan->SetLimitTime(day->OpenTime());
    plan->SetUntilTime(day->CloseTime());
    // A day on which the shop is not active becomes a holiday but still carries the opening and
    // closing times set above.
    if (!day->Active()) plan->SetShift(tcsHoliday);
  }
  return plan;
}

}  // namespace pelok
