// Visit chains of the slip database: every paid, valid, technical, live visit of a customer
// linked to the nearest earlier and later such visit, on the slip rows and per visit kind
// on the service rows; and the link of a slip to the reservation of the next visit.
//
// The nearest visits come from window functions over one order, the date and then the row
// key, which the per-customer update and the company-wide rebuilds share: rows of one date
// never link to each other, a later row takes the last of them (in key order) as its
// previous visit and an earlier row the first of them as its next one.

#include <QFile>
#include <QHash>
#include <QTextStream>

#include "databases/accounts.h"
#include "databases/slipdatabase.h"
#include "lib/clock.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "lib/slips.h"
#include "lib/slipsummary.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

// The written form of "no date": the day the date value 0 stands for. Readers take it and
// the server's zero date alike as no date.
const QString NoDate = QStringLiteral("CAST('1899-12-30' AS DATE)");

// One of the two chain tables: its row key, the extra partition of its chains (the visit
// kind) and the link columns of its own.
struct TChainTable {
  QString Table;
  // Breaks ties within one date. It has to be unique per row, or the copies of the numbered rows
  // that ChainLinks joins could number two rows of a day differently.
  QString RowKey;
  QString Partition;  // empty, or ",serviceKey"
  // Has to agree with Partition: when set, serviceKey is selected and compared in the joins, and
  // the linked slip's key is stored beside the linked row's key.
  bool Service;
};

const TChainTable SlipChain{QStringLiteral("slip"), QStringLiteral("slipKey"), QString(), false};
// A customer's service rows form one chain per visit kind, so a row skips visits of other kinds.
// With kind A on 1 May, B on 3 May and A on 9 May, the row of 9 May links back to 1 May.
const TChainTable ServiceChain{QStringLiteral("slip_service"), QStringLiteral("slipServiceKey"),
                               QStringLiteral(",serviceKey"), true};

// The columns carry no alias, so this fits only queries over a single chain table. The numbering
// and the count of TChainRun share it, which keeps the progress total in line with the rows a walk
// reads.
const QString ChainRow = QStringLiteral("isPaid=1 AND isValid=1 AND isTech=1 AND deleted=0");

// The chain rows of AWhere numbered in the shared order: rn is the row's number, prevRn the
// number of the last row of an earlier date (0: none), nextRn that of the first row of a
// later date (beyond the last: none).
QString NumberedChainRows(const TChainTable& ATable, const QString& AWhere) {
  const QString partition = QStringLiteral("PARTITION BY customerKey") + ATable.Partition;
  const QString order = QStringLiteral(" ORDER BY date,") + ATable.RowKey;
  // Subtracting a row's place within its own date from its rn leaves the number of rows on earlier
  // dates, which is prevRn. The COUNT orders by date alone, so its default frame takes in the
  // other rows of that date; adding the row key there would link rows of one day to each other.
  // Visits on 1, 3, 3 and 9 May get rn 1, 2, 3, 4, prevRn 0, 1, 1, 3 and nextRn 2, 4, 4, 5.
  return QStringLiteral("(SELECT customerKey,slipKey,") +
         (ATable.Service ? QStringLiteral("slipServiceKey,serviceKey,") : QString()) +
         QStringLiteral("date,staffKey,namedStaffKey,ROW_NUMBER() OVER (") + partition + order +
         QStringLiteral(") AS rn,ROW_NUMBER() OVER (") + partition + order +
         QStringLiteral(")-ROW_NUMBER() OVER (") + partition + QLatin1Char(',') +
         QStringLiteral("date ORDER BY ") + ATable.RowKey +
         QStringLiteral(") AS prevRn,COUNT(*) OVER (") + partition +
         QStringLiteral(" ORDER BY date)+1 AS nextRn FROM ") + ATable.Table +
         QStringLiteral(" WHERE ") + AWhere + QStringLiteral(" AND ") + ChainRow + QLatin1Char(')');
}

// Row numbers start again at 1 in each partition, so the customer, and for service rows the visit
// kind, must match as well as the number. A prevRn of 0 or a nextRn past the end matches no row,
// which the outer joins turn into NULL columns.
QString SameChain(const QString& AOther, const QString& ANumber, const TChainTable& ATable) {
  QString on = AOther + QStringLiteral(".customerKey=a.customerKey AND ") + AOther +
               QStringLiteral(".rn=a.") + ANumber;
  if (ATable.Service)
    on += QStringLiteral(" AND ") + AOther + QStringLiteral(".serviceKey=a.serviceKey");
  return on;
}

// Each chain row of AWhere with its previous (p) and next (n) chain row, empty links where
// there is none.
QString ChainLinks(const TChainTable& ATable, const QString& AWhere) {
  const QString rows = NumberedChainRows(ATable, AWhere);
  // Writes the columns of one direction, AAlias being the joined neighbour and APrefix the start
  // of the column names. The day difference comes in as text because its operands swap with the
  // direction, so that both lastDays and nextDays count upwards from the earlier visit.
  auto side = [&](const QString& AAlias, const QString& APrefix, const QString& ADays) {
    QString columns;
    if (ATable.Service)
      columns +=
          QStringLiteral(
              "COALESCE(%1.slipKey,'') AS %2SlipKey,COALESCE(%1.slipServiceKey,'') AS %2Key,")
              .arg(AAlias, APrefix);
    else
      columns += QStringLiteral("COALESCE(%1.slipKey,'') AS %2Key,").arg(AAlias, APrefix);
    // A missing neighbour yields empty keys, the "no date" value and 0 days rather than NULL.
    // ChainUpdate therefore overwrites an outdated link with a blank one when the neighbour is
    // gone.
    return columns + QStringLiteral(
                         "COALESCE(%1.date,%3) AS %2Date,COALESCE(%1.staffKey,'') AS "
                         "%2StaffKey,COALESCE(%1.namedStaffKey,'') AS %2NamedStaffKey,IF(%1.date "
                         "IS NULL,0,%4) AS %2Days")
                         .arg(AAlias, APrefix, NoDate, ADays);
  };
  return QStringLiteral("(SELECT a.") + ATable.RowKey + QStringLiteral(" AS rowKey,") +
         side(QStringLiteral("p"), QStringLiteral("last"),
              QStringLiteral("DATEDIFF(a.date,p.date)")) +
         QLatin1Char(',') +
         side(QStringLiteral("n"), QStringLiteral("next"),
              QStringLiteral("DATEDIFF(n.date,a.date)")) +
         QStringLiteral(" FROM ") + rows + QStringLiteral(" a LEFT JOIN ") + rows +
         QStringLiteral(" p ON ") +
         SameChain(QStringLiteral("p"), QStringLiteral("prevRn"), ATable) +
         QStringLiteral(" LEFT JOIN ") + rows + QStringLiteral(" n ON ") +
         SameChain(QStringLiteral("n"), QStringLiteral("nextRn"), ATable) + QLatin1Char(')');
}

// The names have to match both the table's columns and the aliases that ChainLinks gives its
// result, since ChainUpdate pairs t and s by the same name. A new link column must be added in
// both places. For service rows the prefix "last" gives lastSlipKey, lastKey, lastDate and so on.
QStringList LinkColumns(const TChainTable& ATable, const QString& APrefix) {
  QStringList columns;
  if (ATable.Service) columns << APrefix + QStringLiteral("SlipKey");
  columns << APrefix + QStringLiteral("Key") << APrefix + QStringLiteral("Date")
          << APrefix + QStringLiteral("StaffKey") << APrefix + QStringLiteral("NamedStaffKey")
          << APrefix + QStringLiteral("Days");
  return columns;
}

// Sets the columns of both directions from s on the rows whose values change, stamping them.
QString ChainUpdate(const TChainTable& ATable, const QString& AWhere, const QString& AUpdateKey,
                    const QString& ATargetWhere) {
  // Both lists are filled from the same columns: a column set but not compared would stay outdated
  // whenever it alone had changed.
  QStringList sets;
  QStringList same;
  for (const QString& prefix : {QStringLiteral("last"), QStringLiteral("next")}) {
    for (const QString& column : LinkColumns(ATable, prefix)) {
      sets << QStringLiteral("t.%1=s.%1").arg(column);
      // The null-safe comparison gives false for NULL against a value. With a plain "=" the whole
      // condition would become NULL and a row whose link was never filled in would be skipped.
      same << QStringLiteral("t.%1<=>s.%1").arg(column);
    }
  }
  // The inner join reaches only rows that meet ChainRow; a slip that is unpaid or deleted keeps
  // the links it holds, while its former neighbours are linked past it.
  QString sql = QStringLiteral("UPDATE ") + ATable.Table + QStringLiteral(" t JOIN ") +
                ChainLinks(ATable, AWhere) + QStringLiteral(" s ON t.") + ATable.RowKey +
                QStringLiteral("=s.rowKey SET ") + sets.join(QLatin1Char(',')) +
                QStringLiteral(",t.updateKey=") + TDatabase::sql_param(AUpdateKey) +
                QStringLiteral(",t.updateTime=NOW() WHERE NOT (") +
                same.join(QStringLiteral(" AND ")) + QLatin1Char(')');
  // This narrows the rows written, not the rows numbered, so the first row inside the limit still
  // finds its previous visit outside it. The text must use the alias t.
  if (!ATargetWhere.isEmpty()) sql += QStringLiteral(" AND ") + ATargetWhere;
  return sql;
}

// The texts of one company-wide run.
struct TChainRunTexts {
  const char* Start;
  const char* Starting;
  const char* NextWalk;
  const char* LastWalk;
  const char* Updating;
  // This and LastUpdated end in an open bracket, which PairLog closes after the count.
  const char* NextUpdated;
  const char* LastUpdated;
  const char* Done;
  // Needs the placeholder %1, which receives the number of updated rows.
  const char* Completed;
};

// The steps 1/6 to 3/6 here and 4/6 to 6/6 in the service texts form one sequence, so the progress
// reads in order when the slip run comes before the service run.
const TChainRunTexts SlipRunTexts{"伝票連続性データ保守開始",
                                  "伝票連続性データ保守を開始しています",
                                  "伝票連続性データを確認しています(1/6)...",
                                  "伝票連続性データを確認しています(2/6)...",
                                  "伝票データを更新しています(3/6)...",
                                  "伝票データの次回来店情報の更新完了 (",
                                  "伝票データの前回来店情報の更新完了 (",
                                  "伝票連続性データ保守完了",
                                  "伝票連続性データ保守が完了しました (%1 件)"};

const TChainRunTexts ServiceRunTexts{"来店種別連続性データ保守開始",
                                     "来店種別連続性データ保守を開始しています",
                                     "来店種別連続性データを確認しています(4/6)...",
                                     "来店種別連続性データを確認しています(5/6)...",
                                     "来店種別データを更新しています(6/6)...",
                                     "伝票来店種別データの次回来店情報の更新完了 (",
                                     "伝票来店種別データの前回来店情報の更新完了 (",
                                     "来店種別連続性データ保守完了",
                                     "来店種別連続性データ保守が完了しました (%1 件)"};

// The run texts are plain char literals with Japanese characters, so they must be compiled as
// UTF-8 to be decoded correctly here.
QString U8(const char* AText) {
  return QString::fromUtf8(AText);
}

}  // namespace

// Renumbers the whole history of one customer, without the year window of the company-wide runs,
// and writes only the rows whose links differ.
int TSlipDatabase::UpdateSlipChain(const QString& ACustomerKey, TDateTime ALimit) {
  const QString where = QStringLiteral("customerKey=") + sql_param(ACustomerKey);
  // A limit of 10 or less, a date no later than 9 January 1900, counts as no limit. Otherwise rows
  // before the limit stay untouched, their next links included.
  const QString target =
      ALimit > 10 ? QStringLiteral("t.date>=") + sql_param(ALimit, "yyyy-mm-dd") : QString();
  // The slip and service updates go out as one batch, so that both tables are brought up to date
  // by the same call.
  const QString batch = ChainUpdate(SlipChain, where, Account()->UpdateKey(), target) +
                        QStringLiteral(";\r\n") +
                        ChainUpdate(ServiceChain, where, Account()->UpdateKey(), target);
  return static_cast<int>(ExecTransaction(batch));
}

// Writes the forward half of the link without renumbering: the previous visits that ASlip already
// names receive ASlip as their next one. Without a previous slip nothing is written, not even for
// the services. The result is the number of statements, not of changed rows.
int TSlipDatabase::UpdateNextSlip(const TSlip& ASlip) {
  if (ASlip.LastKey().isEmpty()) return 0;
  const QString stamp =
      QStringLiteral("updateTime=NOW(),updateKey=") + sql_param(Account()->UpdateKey());
  const QString date = sql_param(ASlip.Date(), "yyyy-mm-dd");
  QStringList statements;
  // The distance between two visits is the same from either side, so this slip's days since the
  // last visit become the earlier slip's days to the next.
  statements << QStringLiteral("UPDATE slip SET nextKey=") + sql_param(ASlip.Key()) +
                    QStringLiteral(",nextDate=") + date + QStringLiteral(",nextStaffKey=") +
                    sql_param(ASlip.StaffKey()) + QStringLiteral(",nextNamedStaffKey=") +
                    sql_param(ASlip.NamedStaffKey()) + QStringLiteral(",nextDays=") +
                    sql_param(ASlip.GetLastDays()) + QLatin1Char(',') + stamp +
                    QStringLiteral(" WHERE slipKey=") + sql_param(ASlip.LastKey());
  for (int i = 0; i < ASlip.Services().Count(); ++i) {
    const TSlipService& service = *ASlip.Services()[i];
    if (service.TechCount() <= 0 || service.LastKey().isEmpty()) continue;
    // The service row key is the slip key, an underscore and the position in the full service
    // list. Skipped services still use up their position: if service 0 is skipped, service 1 of
    // slip S is linked as S_1.
    statements << QStringLiteral("UPDATE slip_service SET nextSlipKey=") + sql_param(ASlip.Key()) +
                      QStringLiteral(",nextKey=") +
                      sql_param(ASlip.Key() + QLatin1Char('_') + QString::number(i)) +
                      QStringLiteral(",nextDate=") + date + QStringLiteral(",nextStaffKey=") +
                      sql_param(service.StaffKey()) + QStringLiteral(",nextNamedStaffKey=") +
                      sql_param(service.NamedStaffKey()) + QStringLiteral(",nextDays=") +
                      sql_param(service.LastDays()) + QLatin1Char(',') + stamp +
                      QStringLiteral(" WHERE slipServiceKey=") + sql_param(service.LastKey());
  }
  ExecTransaction(statements.join(QStringLiteral(";\r\n")));
  return int(statements.size());
}

// The reservation state is kept twice, in columns of the slip and inside its summary text, so both
// are written by one statement. An empty ANextReserveKey clears the reservation.
bool TSlipDatabase::UpdateSlipNextReserve(const QString& ASlipKey, const QString& ANextReserveKey,
                                          const QString& ANextReserveInfo) {
  TStringList summary;
  summary.SetText(Select(QStringLiteral("SELECT summary FROM slip WHERE slipKey=:KEY"),
                         {{QStringLiteral("KEY"), ASlipKey}})
                      .Value(0, 0)
                      .toString());
  QString params = ReadSummaryValue(summary, QStringLiteral("Customer.Params"));
  // The flag is removed together with its leading comma, five characters in all: "A,NEXT,B"
  // becomes "A,B". When setting it, the check for an existing NEXT keeps repeated calls from
  // adding it twice.
  if (ANextReserveKey.isEmpty()) {
    const qsizetype at = params.indexOf(QStringLiteral(",NEXT"));
    if (at >= 0) params.remove(at, 5);
  } else if (!params.contains(QStringLiteral("NEXT"))) {
    params += QStringLiteral(",NEXT");
  }
  const bool reserved = !ANextReserveKey.isEmpty();
  WriteSummaryValue(summary, QStringLiteral("NextReserveKey"), ANextReserveKey);
  WriteSummaryValue(summary, QStringLiteral("IsNextReserved"),
                    reserved ? QStringLiteral("1") : QStringLiteral("0"));
  WriteSummaryValue(summary, QStringLiteral("Customer.Params"), params);
  const QString sql = QStringLiteral("UPDATE slip SET nextReserveKey=") +
                      sql_param(ANextReserveKey) + QStringLiteral(",nextReserveInfo=") +
                      sql_param(ANextReserveInfo) + QStringLiteral(",isNextReserved=") +
                      (reserved ? QStringLiteral("1") : QStringLiteral("0")) +
                      QStringLiteral(",summary=") + sql_param(summary.Text()) +
                      QStringLiteral(",updateKey=") + sql_param(Account()->UpdateKey()) +
                      QStringLiteral(",updateTime=NOW() WHERE slipKey=") + sql_param(ASlipKey);
  SaveSQL(sql);
  return ExecSQL(sql) > 0;
}

namespace {

// One company-wide run over one chain table: the pairs of one direction go into the
// working table in inserts of about 2000, then the rows whose links differ are written.
class TChainRun {
 public:
  // ATable and AProc are held by reference and must outlive the run. The constructor already
  // queries the database for the row count.
  TChainRun(TSlipDatabase& ADatabase, const TChainTable& ATable, const TDataProgressProc& AProc)
      : FDb(ADatabase), FTable(ATable), FProc(AProc) {
    // The window goes by whole calendar years. Visits before it are not numbered, so the oldest
    // row inside it appears to have no previous visit; see Update for what that means.
    const int since = YearOf(Date()) - BackYearsForChain;
    FWhere =
        QStringLiteral("companyID=%1 AND y>=%2").arg(ADatabase.Account()->CompanyID()).arg(since);
    FCount = static_cast<int>(FDb.GetIntValue(QStringLiteral("SELECT COUNT(*) FROM ") +
                                              ATable.Table + QStringLiteral(" WHERE ") + FWhere +
                                              QStringLiteral(" AND ") + ChainRow));
  }

  int Count() const { return FCount; }
  int RowsRead() const { return FRowsRead; }
  // Holds the last row visited per customer, hence the oldest one only after a walk for next
  // links; a walk for last links leaves the newest.
  const QHash<QString, QString>& Oldest() const { return FOldest; }

  // The name decides the link column: only a name ending in "next" gets nextKey. Update reads the
  // column by direction, so the two must agree.
  void MakeTable(const QString& AName) {
    // Temporary tables live as long as the connection, and some runs leave theirs behind, so a
    // table of an earlier run has to go first.
    FDb.ExecSQL(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + AName);
    FDb.ExecSQL(QStringLiteral("CREATE TEMPORARY TABLE ") + AName + QLatin1Char('(') +
                FTable.RowKey + QStringLiteral(" VARCHAR(50) PRIMARY KEY,") +
                (AName.endsWith(QStringLiteral("next")) ? QStringLiteral("nextKey")
                                                        : QStringLiteral("lastKey")) +
                QStringLiteral(" VARCHAR(50))"));
  }

  // Walks the rows newest first (next links) or oldest first (last links); the pairs found.
  int Walk(bool ANext, const QString& AWorkTable, const QString& AMessage) {
    const QString other = ANext ? QStringLiteral("nextKey") : QStringLiteral("lastKey");
    // ChainLinks returns only the row key and the links, so the numbered rows are joined again for
    // the customer and the date. That join finds one match per row and also keeps rows without a
    // link, which FOldest needs.
    const TQueryResult rows = FDb.Select(
        QStringLiteral("SELECT a.customerKey,a.") + FTable.RowKey + QStringLiteral(",s.") + other +
        QStringLiteral(" FROM ") + NumberedChainRows(FTable, FWhere) + QStringLiteral(" a JOIN ") +
        ChainLinks(FTable, FWhere) + QStringLiteral(" s ON s.rowKey=a.") + FTable.RowKey +
        QStringLiteral(" ORDER BY a.date ") +
        (ANext ? QStringLiteral("DESC,a.") : QStringLiteral("ASC,a.")) + FTable.RowKey +
        (ANext ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    QStringList pending;
    int pairs = 0;
    FRowsRead = rows.RecordCount();
    for (int i = 0; i < rows.RecordCount(); ++i) {
      const QString key = rows.Value(i, 1).toString();
      const QString linked = rows.Value(i, 2).toString();
      // Each insert replaces the customer's earlier entry, so the sort order decides which row
      // remains at the end.
      FOldest.insert(rows.Value(i, 0).toString(), key);
      if (!linked.isEmpty()) {
        pending << QLatin1Char('(') + TDatabase::sql_param(key) + QLatin1Char(',') +
                       TDatabase::sql_param(linked) + QLatin1Char(')');
        ++pairs;
        // Keeps each INSERT to a bounded size: 4500 pairs go out as 2000, 2000 and, after the
        // loop, 500.
        if (pairs % 2000 == 0) Flush(AWorkTable, pending);
      }
      // Progress counts pairs, not rows, so it usually ends below FCount: one customer with four
      // visits on different days gives three pairs.
      ReportDataProgress(FProc, &FDb, FCount, AMessage, pairs);
    }
    Flush(AWorkTable, pending);
    return pairs;
  }

  // Writes the links of one direction from the working table where they differ.
  int Update(bool ANext, const QString& AWorkTable) {
    const QString prefix = ANext ? QStringLiteral("next") : QStringLiteral("last");
    const QString days = ANext ? QStringLiteral("DATEDIFF(s2.date,t.date)")
                               : QStringLiteral("DATEDIFF(t.date,s2.date)");
    // The values are read from the linked row s2 of the same table. None of the columns read there
    // is among those set, so the order in which rows are updated does not matter.
    QStringList sets;
    QStringList same;
    auto column = [&](const QString& AName, const QString& AValue) {
      sets << QStringLiteral("t.%1%2=%3").arg(prefix, AName, AValue);
      same << QStringLiteral("t.%1%2<=>%3").arg(prefix, AName, AValue);
    };
    if (FTable.Service) {
      column(QStringLiteral("SlipKey"), QStringLiteral("s2.slipKey"));
      column(QStringLiteral("Key"), QStringLiteral("s2.slipServiceKey"));
    } else {
      column(QStringLiteral("Key"), QStringLiteral("s2.slipKey"));
    }
    column(QStringLiteral("Date"), QStringLiteral("s2.date"));
    column(QStringLiteral("StaffKey"), QStringLiteral("s2.staffKey"));
    column(QStringLiteral("NamedStaffKey"), QStringLiteral("s2.namedStaffKey"));
    column(QStringLiteral("Days"), days);
    return static_cast<int>(FDb.ExecSQL(
        QStringLiteral("UPDATE ") + FTable.Table + QStringLiteral(" t JOIN ") + AWorkTable +
        QStringLiteral(" w ON w.") + FTable.RowKey + QStringLiteral("=t.") + FTable.RowKey +
        QStringLiteral(" JOIN ") + FTable.Table + QStringLiteral(" s2 ON s2.") + FTable.RowKey +
        QStringLiteral("=w.") + prefix + QStringLiteral("Key SET ") + sets.join(QLatin1Char(',')) +
        QStringLiteral(",t.updateKey=") + TDatabase::sql_param(FDb.Account()->UpdateKey()) +
        QStringLiteral(",t.updateTime=NOW() WHERE NOT (") + same.join(QStringLiteral(" AND ")) +
        QLatin1Char(')')));
  }

 private:
  void Flush(const QString& AWorkTable, QStringList& APending) {
    // An INSERT without values would be a syntax error; this happens when no pair was found or the
    // last one completed a batch.
    if (APending.isEmpty()) return;
    FDb.ExecSQL(QStringLiteral("INSERT INTO ") + AWorkTable + QStringLiteral(" VALUES ") +
                APending.join(QLatin1Char(',')));
    APending.clear();
  }

  TSlipDatabase& FDb;
  const TChainTable& FTable;
  const TDataProgressProc& FProc;
  QString FWhere;
  int FCount = 0;
  int FRowsRead = 0;
  QHash<QString, QString> FOldest;
};

QString PairLog(const char* AHead, int ACount) {
  return U8(AHead) + FormatFloat(QStringLiteral(",0"), ACount) + QStringLiteral(" 件)");
}

// Runs both directions over one table: count, working tables, both walks, then both updates. The
// walks run inside the arguments of the log calls, so those calls must stay ahead of the updates
// that read the pairs.
int RunChain(TSlipDatabase& ADb, const TChainTable& ATable, const TChainRunTexts& ATexts,
             const QString& ANextTable, const QString& ALastTable, bool ADrop,
             const TDataProgressProc& AProc) {
  TChainRun run(ADb, ATable, AProc);
  ADb.AddLog(6, U8(ATexts.Start), 0, QString());
  run.MakeTable(ANextTable);
  run.MakeTable(ALastTable);
  ReportDataProgress(AProc, &ADb, run.Count(), U8(ATexts.Starting), 0);
  ADb.AddLog(6,
             PairLog("次回来店データ作成完了 (", run.Walk(true, ANextTable, U8(ATexts.NextWalk))),
             0, QString());
  ADb.AddLog(6,
             PairLog("前回来店データ作成完了 (", run.Walk(false, ALastTable, U8(ATexts.LastWalk))),
             0, QString());
  ReportDataProgress(AProc, &ADb, 0, U8(ATexts.Updating), 0);
  const int nextCount = run.Update(true, ANextTable);
  ADb.AddLog(6, PairLog(ATexts.NextUpdated, nextCount), 0, QString());
  const int lastCount = run.Update(false, ALastTable);
  ADb.AddLog(6, PairLog(ATexts.LastUpdated, lastCount), 0, QString());
  // Without ADrop the working tables stay readable on this connection until the next run recreates
  // them.
  if (ADrop) {
    ADb.ExecSQL(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + ANextTable);
    ADb.ExecSQL(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + ALastTable);
  }
  ADb.AddLog(6, U8(ATexts.Done), 0, QString());
  // The total adds both directions, so a row whose previous and next links both changed counts
  // twice.
  ReportDataProgress(AProc, &ADb, -1, U8(ATexts.Completed).arg(nextCount + lastCount),
                     nextCount + lastCount);
  return 0;
}

}  // namespace

int TSlipDatabase::BuildSlipChain(const TDataProgressProc& AProgressProc) {
  return RunChain(*this, SlipChain, SlipRunTexts, QStringLiteral("tmp_slip_next"),
                  QStringLiteral("tmp_slip_last"), true, AProgressProc);
}

int TSlipDatabase::BuildSlipServiceChain(const TDataProgressProc& AProgressProc) {
  return RunChain(*this, ServiceChain, ServiceRunTexts, QStringLiteral("tmp_service_next"),
                  QStringLiteral("tmp_service_last"), false, AProgressProc);
}

// Rebuilds only the next links of the slips and also writes a key list to the user's data folder.
// It shares tmp_slip_next with BuildSlipChain and leaves the table in place.
int TSlipDatabase::BuildSlipNextChain(const TDataProgressProc& AProgressProc) {
  TChainRun run(*this, SlipChain, AProgressProc);
  AddLog(6, QStringLiteral("伝票連続性データ保守開始[%1 records]").arg(run.Count()), 0, QString());
  const QString table = QStringLiteral("tmp_slip_next");
  run.MakeTable(table);
  ReportDataProgress(AProgressProc, this, run.Count(), U8(SlipRunTexts.Starting), 0);
  const int pairs = run.Walk(true, table, U8(SlipRunTexts.NextWalk));
  AddLog(6, PairLog("次回来店データ作成完了 (", pairs), 0, QString());
  // The map each customer ends on (its oldest chain row of the window), for whoever looks.
  QFile file(UserDataFolder() + QStringLiteral("key_list.txt"));
  // The list is optional: if the file cannot be opened, the update below still runs.
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
    QTextStream out(&file);
    for (auto it = run.Oldest().cbegin(); it != run.Oldest().cend(); ++it)
      out << it.key() << QLatin1Char('=') << it.value() << QLatin1Char('\n');
    // The file is written before the update, so updated_cnt holds the pairs found, not the rows
    // changed.
    out << QStringLiteral("cnt = %1\nN = %2\nupdated_cnt = %3\n")
               .arg(run.Count())
               .arg(run.RowsRead())
               .arg(pairs);
  }
  ReportDataProgress(AProgressProc, this, 0, U8(SlipRunTexts.Updating), 0);
  const int updated = run.Update(true, table);
  AddLog(6, PairLog(SlipRunTexts.NextUpdated, updated), 0, QString());
  AddLog(6, U8(SlipRunTexts.Done), 0, QString());
  ReportDataProgress(AProgressProc, this, -1, U8(SlipRunTexts.Completed).arg(updated), updated);
  return 0;
}

int TSlipDatabase::BuildSlipChainOfCustomer(const QString& ACustomerKey,
                                            const TDataProgressProc& AProgressProc) {
  Q_UNUSED(ACustomerKey);
  Q_UNUSED(AProgressProc);
  return 0;
}

int TSlipDatabase::BuildSlipServiceChainOfCustomer(const QString& ACustomerKey,
                                                   const TDataProgressProc& AProgressProc) {
  Q_UNUSED(ACustomerKey);
  Q_UNUSED(AProgressProc);
  return 0;
}

}  // namespace pelok
