// Customer summaries and visit types of the slip database: the figures of a customer's
// visits in one row, and the visit type of each visit from the order of the visits.

#include "databases/accounts.h"
#include "databases/customerlistingstatements.h"
#include "databases/slipdatabase.h"
#include "lib/clock.h"
#include "lib/slips.h"

namespace pelok {

namespace {

// The six sales figures, in the summary's order.
const char* const SalesColumns[] = {"techSalesWithoutTax",  "techSalesWithTax",
                                    "itemSalesWithoutTax",  "itemSalesWithTax",
                                    "totalSalesWithoutTax", "totalSalesWithTax"};

QString Capitalised(const char* AColumn) {
  QString name = QString::fromUtf8(AColumn);
  name[0] = name[0].toUpper();
  return name;
}

}  // namespace

int TSlipDatabase::UpdateCustomerSummary(const QString& ACustomerKey) {
  const QString customer = sql_param(ACustomerKey);
  const QString updateKey = sql_param(Account()->UpdateKey());
  // The years follow the workstation's date of the rebuild, like every other date the
  // program writes.
  const int thisYear = YearOf(Date());
  const QString visits = QStringLiteral(" FROM slip WHERE customerKey=") + customer +
                         QStringLiteral(" AND isPaid=1 AND isValid=1 AND deleted=0");

  QString lastColumns;
  QString lastValues;
  QString lastEmpty;
  for (const char* column : SalesColumns) {
    lastColumns += QStringLiteral(",last") + Capitalised(column);
    lastValues += QLatin1Char(',') + QString::fromUtf8(column);
    lastEmpty += QStringLiteral(",last") + Capitalised(column) + QStringLiteral("=NULL");
  }
  // The latest technical visit, the newest key first among visits of one day.
  QString batch = QStringLiteral(
                      "REPLACE INTO customer_summary(customerKey,companyID,lastSlipKey,lastDate,"
                      "lastStaffKey,lastNamedStaffKey,lastShopKey") +
                  lastColumns +
                  QStringLiteral(
                      ",updateKey,registerTime,updateTime)\r\nSELECT customerKey,companyID,slipKey,"
                      "date,staffKey,namedStaffKey,shopKey") +
                  lastValues + QLatin1Char(',') + updateKey + QStringLiteral(",NOW(),NOW()") +
                  visits +
                  QStringLiteral(" AND isTech=1 ORDER BY date DESC,slipKey DESC LIMIT 1;\r\n");
  // A customer without a technical visit left keeps no last visit (a deleted one would
  // otherwise stay named).
  batch += QStringLiteral(
               "UPDATE customer_summary SET lastSlipKey='',lastDate=NULL,"
               "lastStaffKey='',lastNamedStaffKey='',lastShopKey=''") +
           lastEmpty + QStringLiteral(" WHERE customerKey=") + customer +
           QStringLiteral(" AND lastSlipKey<>'' AND NOT EXISTS(SELECT 1") + visits +
           QStringLiteral(" AND isTech=1);\r\n");
  // The customer's shop entries carry its last visit and staff for the list's orders (a
  // visit changes no tag: their rows stay as they are).
  batch += CopyCustomerToShopsSQL(ACustomerKey, Account()->UpdateKey(), false);

  QString sums;
  QString sets;
  for (const char* period : {"thisYear", "lastYear", "all"}) {
    for (const char* column : SalesColumns) {
      const QString name = QString::fromUtf8(period) + Capitalised(column);
      const QString value = QString::fromUtf8(column);
      if (QLatin1String(period) == QLatin1String("all"))
        sums += QStringLiteral(",SUM(%1) AS %2").arg(value, name);
      else
        sums +=
            QStringLiteral(",SUM(IF(y=%1,%2,0)) AS %3")
                .arg(QLatin1String(period) == QLatin1String("thisYear") ? thisYear : thisYear - 1)
                .arg(value, name);
      sets += QStringLiteral(",s.%1=d.%1").arg(name);
    }
  }
  QString averages;
  QString averageSets;
  for (int i = 0; i < 6; ++i) {
    const QString column = QString::fromUtf8(SalesColumns[i]);
    const char* count = i < 2 ? "t.isTech" : i < 4 ? "t.isItem" : "t.isValid";
    const QString name = QStringLiteral("latestAvg") + Capitalised(SalesColumns[i]);
    averages += QStringLiteral(",SUM(t.%1)/NULLIF(SUM(%2),0) AS %3")
                    .arg(column, QLatin1String(count), name);
    averageSets += QStringLiteral(",s.%1=l.%1").arg(name);
  }
  // Totals over every paid, valid visit and averages over the latest ones; a division by
  // no visit gives NULL whatever the server's SQL mode.
  batch += QStringLiteral("UPDATE customer_summary s JOIN (SELECT ") +
           QStringLiteral(
               "SUM(IF(y=%1,isValid,0)) AS thisYearCount,SUM(IF(y=%2,isValid,0)) AS "
               "lastYearCount,SUM(isValid) AS allCount,MIN(date) AS firstDate")
               .arg(thisYear)
               .arg(thisYear - 1) +
           sums + visits +
           QStringLiteral(
               ") d JOIN (SELECT SUM(IF(t.isTech,t.lastDays,0))/NULLIF(SUM(t.isTech),0) "
               "AS latestCycle") +
           averages + QStringLiteral(" FROM (SELECT lastDays,isTech,isItem,isValid,") +
           QStringList({SalesColumns[0], SalesColumns[1], SalesColumns[2], SalesColumns[3],
                        SalesColumns[4], SalesColumns[5]})
               .join(QLatin1Char(',')) +
           QStringLiteral(",ROW_NUMBER() OVER (ORDER BY date DESC,slipKey DESC) AS latest") +
           visits + QStringLiteral(") t WHERE t.latest<=") + QString::number(LatestCount) +
           QStringLiteral(
               ") l SET s.thisYear=%1,s.lastYear=%2,s.thisYearCount=d.thisYearCount,"
               "s.lastYearCount=d.lastYearCount,s.allCount=d.allCount,s.firstDate="
               "d.firstDate")
               .arg(thisYear)
               .arg(thisYear - 1) +
           sets + QStringLiteral(",s.latestCycle=l.latestCycle") + averageSets +
           QStringLiteral(",s.deleted=0,s.updateKey=") + updateKey +
           QStringLiteral(",s.updateTime=NOW() WHERE s.customerKey=") + customer;
  qint64 affected = 0;
  RunInTransaction([&] {
    // The last statement's count is the result: the batch goes in two parts.
    const int split = int(batch.lastIndexOf(QStringLiteral(";\r\n")));
    ExecSQL(batch.left(split));
    affected = ExecSQL(batch.mid(split + 3));
  });
  return static_cast<int>(affected);
}

int TSlipDatabase::UpdateCustomerType(const QString& ACustomerKey) {
  const QString customer = sql_param(ACustomerKey);
  const QString stamp = QStringLiteral("updateKey=") + sql_param(Account()->UpdateKey()) +
                        QStringLiteral(",updateTime=NOW()");
  auto statements = [&](const QString& ATable, const QString& ARowKey) {
    const QString flags = QStringLiteral(
        "isNew=IF(customerType=1,1,0),isReturn=IF(customerType=2,1,0),isFixed=IF(customerType=3,"
        "1,0),isFree=IF(customerType=0,1,0)");
    const QString flagsDiffer = QStringLiteral(
        "(isNew<>IF(customerType=1,1,0) OR isReturn<>IF(customerType=2,1,0) OR "
        "isFixed<>IF(customerType=3,1,0) OR isFree<>IF(customerType=0,1,0) OR isNew IS NULL OR "
        "isReturn IS NULL OR isFixed IS NULL OR isFree IS NULL)");
    // The n-th valid technical visit by date (the row key orders one day's visits) is new,
    // a return, or fixed from the third on; every service row counts in one sequence.
    return QStringLiteral("UPDATE ") + ATable + QStringLiteral(" t JOIN (SELECT ") + ARowKey +
           QStringLiteral(",LEAST(ROW_NUMBER() OVER (ORDER BY date,") + ARowKey +
           QStringLiteral("),3) AS visitType FROM ") + ATable +
           QStringLiteral(" WHERE customerKey=") + customer +
           QStringLiteral(" AND deleted=0 AND isValid=1 AND isTech=1) v ON t.") + ARowKey +
           QStringLiteral("=v.") + ARowKey + QStringLiteral(" SET t.customerType=v.visitType,t.") +
           stamp + QStringLiteral(" WHERE NOT t.customerType<=>v.visitType;\r\nUPDATE ") + ATable +
           QStringLiteral(" SET ") + flags + QLatin1Char(',') + stamp +
           QStringLiteral(" WHERE customerKey=") + customer + QStringLiteral(" AND ") + flagsDiffer;
  };
  const QString batch =
      statements(QStringLiteral("slip"), QStringLiteral("slipKey")) + QStringLiteral(";\r\n") +
      statements(QStringLiteral("slip_service"), QStringLiteral("slipServiceKey"));
  return static_cast<int>(ExecTransaction(batch));
}

}  // namespace pelok
