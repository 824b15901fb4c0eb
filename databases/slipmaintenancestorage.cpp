// Slip maintenance runs: columns of the slip tables that derive from other rows,
// recomputed in bulk from the maintenance menu (aggregate-category bits, the customer key
// copied onto item rows, the menu counts and technique flags of service rows).

#include "databases/accounts.h"
#include "databases/slipdatabase.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/slips.h"
#include "lib/slipsummary.h"

namespace pelok {

namespace {

// Maintenance lines of the database log.
constexpr int MaintenanceLogLevel = 6;

// A summary text without its stamp lines.
QString WithoutStamps(const QString& ASummary) {
  QStringList lines = ASummary.split(QStringLiteral("\r\n"));
  lines.removeIf([](const QString& ALine) {
    return ALine.startsWith(QLatin1String("UpdateKey=")) ||
           ALine.startsWith(QLatin1String("UpdateTime="));
  });
  return lines.join(QStringLiteral("\r\n"));
}

// The fixed period of the summary run.
constexpr int SummaryFirstYM = 201608;
constexpr int SummaryLastYM = 201609;

}  // namespace

int TSlipDatabase::ResetSlipSummaries(const TDataProgressProc& AProgressProc) {
  AddLog(MaintenanceLogLevel,
         QStringLiteral("伝票サマリの再生成開始:%1 >> %2").arg(SummaryFirstYM).arg(SummaryLastYM),
         0, QString());
  const QString rows =
      QStringLiteral("FROM slip WHERE slip.ym BETWEEN %1 AND %2 AND slip.deleted=0")
          .arg(SummaryFirstYM)
          .arg(SummaryLastYM);
  const int max = static_cast<int>(GetIntValue(QStringLiteral("SELECT COUNT(*) ") + rows));
  ReportDataProgress(AProgressProc, this, max, QStringLiteral("伝票サマリの再生成を開始しています"),
                     0);
  const TQueryResult slips = Select(QStringLiteral("SELECT slipKey,summary ") + rows);
  int position = 0;
  for (int row = 0; row < slips.RecordCount(); ++row) {
    ++position;
    ReportDataProgress(AProgressProc, this, max, QStringLiteral("伝票サマリの再生成中..."),
                       position);
    const std::unique_ptr<TSlip> slip = LoadSlip(slips.Text(row, 0));
    if (!slip) continue;
    // The summary as the slip writer produces it from the computed slip. Its stamp lines
    // are the row's own, so only a summary that differs in anything else is written, with
    // the new stamps in the row and in the text alike.
    if (WithoutStamps(GetSummary(*slip)) == WithoutStamps(slips.Text(row, 1))) continue;
    const TDateTime now = Now();
    slip->SetUpdateKey(Account()->UpdateKey());
    slip->SetUpdateTime(now);
    ExecSQL(
        QStringLiteral("UPDATE slip SET summary=:SUMMARY,updateKey=:UPDATEKEY,"
                       "updateTime=:UPDATETIME WHERE slipKey=:KEY"),
        {{QStringLiteral("SUMMARY"), GetSummary(*slip)},
         {QStringLiteral("UPDATEKEY"), Account()->UpdateKey()},
         {QStringLiteral("UPDATETIME"), FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), now)},
         {QStringLiteral("KEY"), slip->Key()}});
  }
  ReportDataProgress(AProgressProc, this, max, QStringLiteral("伝票サマリの再生成が完了しました"),
                     position);
  AddLog(MaintenanceLogLevel,
         QStringLiteral("伝票サマリの再生成完了:%1 >> %2").arg(SummaryFirstYM).arg(SummaryLastYM),
         0, QString());
  return position;
}

int TSlipDatabase::ResetAggregates(const TDataProgressProc& AProgressProc) {
  const QString company = QString::number(Account()->CompanyID());
  AddLog(MaintenanceLogLevel, QStringLiteral("集計カテゴリデータ保守開始"), 0, QString());
  ReportDataProgress(AProgressProc, this, 0, QStringLiteral("集計カテゴリデータ保守を開始します"),
                     0);
  // Items without bits take those of their menu category; items that have bits keep them.
  ExecSQL(QStringLiteral("UPDATE slip_item,master SET slip_item.aggregates=CAST(master.param3 AS "
                         "SIGNED),slip_item.updateTime=NOW()\r\nWHERE "
                         "slip_item.categoryKey=master.masterKey AND slip_item.aggregates<=0 AND "
                         "slip_item.companyID=") +
          company);
  AddLog(MaintenanceLogLevel, QStringLiteral("伝票明細データの集計カテゴリ情報を更新しました"), 0,
         QString());
  // A slip whose bits already equal the OR of its items is not touched; a slip without
  // any bits yet (NULL) is.
  ExecSQL(QStringLiteral("UPDATE slip,(SELECT slipKey,BIT_OR(aggregates) AS aggregates FROM "
                         "slip_item WHERE companyID=") +
          company +
          QStringLiteral(" AND deleted=0 AND isPaid=1 GROUP BY slipKey) A\r\nSET "
                         "slip.aggregates=A.aggregates,slip.updateTime=NOW()\r\nWHERE "
                         "slip.slipKey=A.slipKey AND slip.companyID=") +
          company + QStringLiteral(" AND NOT (slip.aggregates<=>A.aggregates)"));
  AddLog(MaintenanceLogLevel, QStringLiteral("伝票データの集計カテゴリ情報を更新しました"), 0,
         QString());
  ReportDataProgress(AProgressProc, this, 0, QStringLiteral("集計カテゴリデータ保守が完了しました"),
                     1);
  return 0;
}

int TSlipDatabase::ResetCustomerKeyOfSlipItem(const TDataProgressProc& AProgressProc) {
  AddLog(MaintenanceLogLevel, QStringLiteral("伝票明細データの顧客情報保守開始"), 0, QString());
  ReportDataProgress(AProgressProc, this, 0,
                     QStringLiteral("伝票明細データの顧客情報保守を開始します"), 0);
  // Through the slip row itself: an item without a slip row keeps its key, and only the
  // rows whose key differs are written.
  const qint64 count =
      ExecSQL(QStringLiteral("UPDATE slip_item JOIN slip ON slip_item.slipKey=slip.slipKey SET "
                             "slip_item.customerKey=slip.customerKey WHERE NOT "
                             "(slip_item.customerKey<=>slip.customerKey)"));
  ReportDataProgress(AProgressProc, this, 0,
                     QStringLiteral("伝票明細データの顧客情報保守が完了しました"), 1);
  return static_cast<int>(count);
}

int TSlipDatabase::ResetMenuCountToService(const TDataProgressProc& AProgressProc) {
  const QString company = QString::number(Account()->CompanyID());
  AddLog(MaintenanceLogLevel, QStringLiteral("来店種別メニュー数データ保守開始"), 0, QString());
  ReportDataProgress(AProgressProc, this, 0,
                     QStringLiteral("来店種別メニュー数データ保守を開始します"), 0);
  // Counted as the slip calculation counts: the Count of the technical lines and of the
  // retail lines (courses and other lines in neither); a kind is on the service as soon
  // as it has a line of that kind.
  const qint64 count = ExecSQL(
      QStringLiteral("UPDATE slip_service s JOIN (SELECT slipKey,serviceKey,"
                     "SUM(IF(kind=0,count,0)) AS techCnt,SUM(IF(kind=1,count,0)) AS itemCnt,"
                     "SUM(kind=0) AS techLines,SUM(kind=1) AS itemLines,SUM(isCut) AS cut,"
                     "SUM(isColor) AS color,SUM(isPerm) AS perm,SUM(isTreatment) AS treatment,"
                     "SUM(isStraight) AS straight FROM slip_item WHERE companyID=") +
      company +
      QStringLiteral(
          " AND deleted=0 GROUP BY slipKey,serviceKey) i ON s.slipKey=i.slipKey AND "
          "s.serviceKey=i.serviceKey\r\nSET s.techCount=i.techCnt,s.itemCount=i.itemCnt,"
          "s.isCut=IF(i.cut>0,1,0),s.isColor=IF(i.color>0,1,0),s.isPerm=IF(i.perm>0,1,0),"
          "s.isTreatment=IF(i.treatment>0,1,0),s.isStraight=IF(i.straight<>0,1,0),"
          "s.isTech=IF(i.techLines>0,1,0),s.isItem=IF(i.itemLines>0,1,0)\r\nWHERE s.companyID=") +
      company + QStringLiteral(" AND s.deleted=0"));
  ReportDataProgress(AProgressProc, this, 0,
                     QStringLiteral("来店種別メニュー数データ保守が完了しました"), 1);
  return static_cast<int>(count);
}

}  // namespace pelok
