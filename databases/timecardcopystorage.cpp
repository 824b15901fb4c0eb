/*
 * Lists backups and past imports, and copies time cards from a second database on the same
 * connection into this one. An import clears the unlocked cards of its targets, fills the gap from
 * the source and then copies the optional tables, so the order of the statements matters. Its
 * outcome goes to the log under one source name, the same name the history query filters by;
 * changing that name would hide earlier entries from the history.
 */
#include "databases/timecardcopystorage.h"

#include "databases/commondatabase.h"
#include "databases/databaseerrors.h"
#include "databases/fieldvalues.h"
#include "databases/sqlmarkers.h"
#include "databases/transactionscope.h"
#include "lib/formats.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

const QString TimeCardImportSource = QStringLiteral("ImportTimecard");

}  // namespace

TQueryResult LoadBackupRows(TDatabase& ADatabase, int ACompanyID, int ADataType, TDateTime AStart,
                            TDateTime AEnd) {
  // The end is the day after AEnd and is excluded. With AEnd at 31 May the bound is 1 June, so a
  // backup made at 23:50 on the 31st is still listed.
  return ADatabase.Select(
      QStringLiteral("SELECT * FROM backup_control WHERE companyID=:COMPANY AND "
                     "dataType=:TYPE AND backupTime>=:START AND backupTime<:END AND deleted=0 "
                     "ORDER BY backupTime DESC"),
      {{QStringLiteral("COMPANY"), ACompanyID},
       {QStringLiteral("TYPE"), ADataType},
       {QStringLiteral("START"), SqlDate(AStart)},
       {QStringLiteral("END"), SqlDate(IncDay(AEnd, 1))}});
}

TQueryResult LoadTimeCardImportHistory(TDatabase& ADatabase, TDateTime AStart, TDateTime AEnd,
                                       const QString& AShopKey) {
  TSqlParams params{{QStringLiteral("SOURCE"), TimeCardImportSource},
                    {QStringLiteral("START"), SqlDate(AStart)},
                    {QStringLiteral("END"), SqlDate(IncDay(AEnd, 1))}};
  QString sql =
      QStringLiteral("SELECT * FROM log WHERE source=:SOURCE AND time>=:START AND time<:END");
  // KeyCondition gets the parameter list along with the text, so it must run before the list is
  // handed to Select.
  sql += KeyCondition(QStringLiteral("shopKey"), QStringLiteral("SHOPKEY"), AShopKey, params);
  return ADatabase.Select(sql + QStringLiteral(" ORDER BY time DESC"), params);
}

QString TimeCardImportSummary(const TTimeCardImport& AImport) {
  QString text = FormatDateTime(QStringLiteral("yyyy/mm/dd"), AImport.StartDate) +
                 QStringLiteral("～") +
                 FormatDateTime(QStringLiteral("yyyy/mm/dd"), AImport.EndDate) +
                 QStringLiteral(" の") + QString::number(AImport.Keys.size()) +
                 (AImport.ByStaff ? QStringLiteral("人") : QStringLiteral("店舗")) +
                 QStringLiteral("分の勤怠");
  if (AImport.IncludeMaster) text += QStringLiteral("/マスター");
  if (AImport.IncludeWorkShop) text += QStringLiteral("/講習");
  return text + QStringLiteral("データをインポートしました");
}

bool ImportTimeCards(TCommonDatabase& ADatabase, const TTimeCardImport& AImport) {
  try {
    // The check stands inside the try block so that an import without targets is logged and
    // answered with false like other errors.
    if (AImport.Keys.isEmpty())
      throw EApplicationError(AImport.ByStaff ? QStringLiteral("取り込むスタッフがありません")
                                              : QStringLiteral("取り込む店舗がありません"));
    const QString source = ADatabase.SourceDatabaseName();
    // A database name cannot be bound as a parameter and is joined into the statements below, so
    // it has to pass this check first.
    CheckSqlIdentifier(source, QStringLiteral("ソースデータベース名"));
    TSqlParams params{{QStringLiteral("START"), SqlDate(AImport.StartDate)},
                      {QStringLiteral("END"), SqlDate(AImport.EndDate)}};
    // Each key gets a numbered marker: two keys give :K0,:K1 in the text and the parameters K0 and
    // K1.
    QStringList markers;
    for (int i = 0; i < AImport.Keys.size(); ++i) {
      markers << QStringLiteral(":K%1").arg(i);
      params.append({QStringLiteral("K%1").arg(i), AImport.Keys[i]});
    }
    // DELETE and INSERT share this condition, so the cards fetched cover the same days and targets
    // as the cards removed.
    const QString condition =
        QStringLiteral("date BETWEEN :START AND :END AND ") +
        (AImport.ByStaff ? QStringLiteral("staffKey") : QStringLiteral("shopKey")) +
        QStringLiteral(" IN (") + markers.join(QLatin1Char(',')) + QLatin1Char(')');
    // The scope ends with the try block, on an exception before the handler runs, so neither log
    // entry below is written inside it.
    TTransactionScope scope(ADatabase);
    // A locked card is neither deleted nor, its key being taken, overwritten.
    ADatabase.ExecSQL(QStringLiteral("DELETE FROM timecard_legacy WHERE ") + condition +
                          QStringLiteral(" AND lockStatus=0"),
                      params);
    // SELECT * matches columns by position, so the table must have the same columns in the same
    // order in both databases.
    ADatabase.ExecSQL(QStringLiteral("INSERT IGNORE timecard_legacy SELECT * FROM ") + source +
                          QStringLiteral(".timecard_legacy WHERE ") + condition,
                      params);
    // These copies take whole tables, whatever the period and keys. REPLACE overwrites rows with
    // the same key and leaves rows found only here, while INSERT IGNORE keeps an existing shop as
    // it is.
    QStringList copies;
    if (AImport.IncludeMaster)
      copies << QStringLiteral("REPLACE INTO master SELECT * FROM %1.master")
             << QStringLiteral("INSERT IGNORE shop SELECT * FROM %1.shop")
             << QStringLiteral("REPLACE INTO staff SELECT * FROM %1.staff");
    if (AImport.IncludeWorkShop)
      copies << QStringLiteral("REPLACE INTO workshop SELECT * FROM %1.workshop")
             << QStringLiteral("REPLACE INTO workshop_detail SELECT * FROM %1.workshop_detail");
    for (const QString& copy : copies) ADatabase.ExecSQL(copy.arg(source), TSqlParams());
  } catch (const std::exception& AError) {
    ADatabase.AddLog(4, ErrorText(AError), 0, TimeCardImportSource);
    return false;
  }
  ADatabase.AddLog(6, TimeCardImportSummary(AImport), 0, TimeCardImportSource);
  return true;
}

}  // namespace pelok
