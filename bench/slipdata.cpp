/*
 * Makes a slip history inside the database server: each row is computed from its sequence number
 * by INSERT ... SELECT, so no row data travels from the client and the same size gives the same
 * slips. The size comes from the environment or the caller. FillSlipData writes customers, slips
 * and their detail rows from shared SQL expressions, then sums up the stored slips per customer.
 * Shops and categories are added in a separate step, which updates the slips already there. The
 * last functions find a bench's own slip again and choose its customer.
 */
#include "bench/slipdata.h"

#include <QElapsedTimer>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>

#include "databases/database.h"
#include "databases/queryresult.h"

namespace pelok {

// A variable that is unset, not a number, zero or negative leaves the default number of slips. The
// other fields keep their defaults in any case.
TSlipDataSize SlipDataSizeFromEnvironment() {
  TSlipDataSize size;
  bool ok = false;
  const int slips = qEnvironmentVariableIntValue("PELOK_BENCH_SLIPS", &ok);
  if (ok && slips > 0) size.Slips = slips;
  return size;
}

// The strings built first are pieces of SQL over s.seq, so each statement using them must call its
// slip sequence s. With 100,000 slips there are 10,000 customers: slip 25003 is visit 2 of
// customer 5003, on day 2*40 + 5003 MOD 20 = 83 after 2016-01-01, which is 2016-03-24. ASize needs
// at least VisitsPerCustomer slips, or there would be no customer to divide by.
void FillSlipData(TDatabase& ADatabase, const TSlipDataSize& ASize) {
  const int customers = ASize.Customers();
  // Slip s: customer s mod C, its visit number s div C, DaysBetweenVisits after the last one.
  const QString visit = QStringLiteral("(s.seq DIV %1)").arg(customers);
  const QString customer = QStringLiteral("(s.seq MOD %1)").arg(customers);
  const QString spacing = QString::number(ASize.DaysBetweenVisits);
  // In a Qt date format two single quotes give one literal quote, so this yields a quoted SQL date
  // such as '2016-01-01'.
  const QString first = ASize.FirstDay.toString(QStringLiteral("''yyyy-MM-dd''"));
  const QString day =
      QStringLiteral("(%4+INTERVAL (%1*%3+%2 MOD 20) DAY)").arg(visit, customer, spacing, first);
  // The customer's own shift is the same as in day, so neighbouring visits lie exactly the spacing
  // apart. For a visit without a predecessor this date means nothing; the statements use it only
  // behind hasLast.
  const QString previousDay = QStringLiteral("(%4+INTERVAL ((%1-1)*%3+%2 MOD 20) DAY)")
                                  .arg(visit, customer, spacing, first);
  const QString nextDay = QStringLiteral("(%4+INTERVAL ((%1+1)*%3+%2 MOD 20) DAY)")
                              .arg(visit, customer, spacing, first);
  // The previous visit is slip s-C for C customers. Numbers start at 1, so slip C itself has none
  // (it would be slip 0), and slip C+1 is the first that has one.
  const QString hasLast = QStringLiteral("s.seq>%1").arg(customers);
  // The next visit is slip s+C and must still be within the slips made: of 100,000 slips with
  // 10,000 customers, slip 90000 has a next one and 90001 has none.
  const QString hasNext = QStringLiteral("s.seq+%1<=%2").arg(customers).arg(ASize.Slips);
  const QString range = QStringLiteral(" FROM seq_1_to_%1 s").arg(ASize.Slips);
  // Customers are numbered from 0 to C-1, because the MOD that assigns slips to them yields just
  // these values.
  ADatabase.ExecSQL(
      QStringLiteral(
          "INSERT INTO customer(companyID,shopID,customerID,shopKey,customerKey,familyName,"
          "customerType,deleted) SELECT 1,1,seq,'1_1',CONCAT('CUSTOMER_1_1_',seq),"
          "CONCAT('顧客',seq),3,0 FROM seq_0_to_%1")
          .arg(customers - 1));
  // The chained arg calls fill the lowest markers left: %1 to %3, then %4, then %5 to %7. This
  // works because the inserted pieces contain no markers themselves; a piece with a %n of its own
  // would shift the rest. The staff of the neighbouring slips is worked out from their numbers by
  // the same MOD 20 that gives each slip its own staff.
  ADatabase.ExecSQL(
      QStringLiteral(
          "INSERT INTO slip(companyID,shopID,slipID,shopKey,slipKey,status,date,y,m,ym,"
          "dayOfWeek,customerShopID,customerID,customerKey,customerType,customerName,"
          "staffKey,namedStaffKey,serviceCount,techCount,itemCount,isPaid,isValid,"
          "isClaim,isTech,isItem,isFixed,isNew,isReturn,isFree,techSalesWithoutTax,"
          "techSalesWithTax,itemSalesWithoutTax,itemSalesWithTax,totalSalesWithoutTax,"
          "totalSalesWithTax,lastKey,lastDate,lastDays,lastStaffKey,lastNamedStaffKey,"
          "nextKey,nextDate,nextDays,nextStaffKey,nextNamedStaffKey,summary,memo,tags,"
          "deleted,updateKey,registerTime,updateTime) SELECT 1,1,s.seq,'1_1',"
          "CONCAT('1_1_',s.seq),4,%1,YEAR(%1),MONTH(%1),YEAR(%1)*100+MONTH(%1),"
          "DAYOFWEEK(%1),1,%2,CONCAT('CUSTOMER_1_1_',%2),3,CONCAT('顧客',%2),"
          "CONCAT('STAFF_1_',s.seq MOD 20),'',2,2,2,1,1,0,1,1,1,0,0,0,8000,8800,2000,"
          "2200,10000,11000,IF(%3,CONCAT('1_1_',s.seq-%4),''),IF(%3,%5,'1899-12-30'),"
          "IF(%3,DATEDIFF(%1,%5),0),IF(%3,CONCAT('STAFF_1_',(s.seq-%4) MOD 20),''),'',"
          "IF(%6,CONCAT('1_1_',s.seq+%4),''),IF(%6,%7,'1899-12-30'),IF(%6,DATEDIFF(%7,%1),"
          "0),IF(%6,CONCAT('STAFF_1_',(s.seq+%4) MOD 20),''),'','','',';[END]',0,'1_1',"
          "NOW(),NOW()")
          .arg(day, customer, hasLast)
          .arg(customers)
          .arg(previousDay, hasNext, nextDay) +
      range);
  // Two visit kinds per slip; each kind's chain follows the slip's.
  ADatabase.ExecSQL(
      QStringLiteral(
          "INSERT INTO slip_service(companyID,shopID,slipID,serviceID,shopKey,slipKey,"
          "slipServiceKey,serviceKey,staffKey,namedStaffKey,customerType,customerKey,isPrimary,"
          "techSalesWithoutTax,techSalesWithTax,totalSalesWithoutTax,totalSalesWithTax,"
          "lastSlipKey,lastKey,lastDate,lastDays,nextSlipKey,nextKey,nextDate,nextDays,techCount,"
          "itemCount,isValid,isClaim,isTech,isItem,isPaid,status,date,y,m,ym,deleted,updateKey,"
          "registerTime,updateTime) SELECT 1,1,s.seq,k.seq,'1_1',CONCAT('1_1_',s.seq),"
          "CONCAT('1_1_',s.seq,'_',k.seq),CONCAT('SERVICE_1_',k.seq),CONCAT('STAFF_1_',s.seq MOD "
          "20),'',3,CONCAT('CUSTOMER_1_1_',%2),k.seq=0,4000,4400,5000,5500,IF(%3,CONCAT('1_1_',"
          "s.seq-%4),''),IF(%3,CONCAT('1_1_',s.seq-%4,'_',k.seq),''),IF(%3,%5,'1899-12-30'),IF(%3,"
          "DATEDIFF(%1,%5),0),IF(%6,CONCAT('1_1_',s.seq+%4),''),IF(%6,CONCAT('1_1_',s.seq+%4,'_',"
          "k.seq),''),IF(%6,%7,'1899-12-30'),IF(%6,DATEDIFF(%7,%1),0),1,1,1,0,1,1,1,4,%1,YEAR(%1),"
          "MONTH(%1),YEAR(%1)*100+MONTH(%1),0,'1_1',NOW(),NOW()")
          .arg(day, customer, hasLast)
          .arg(customers)
          .arg(previousDay, hasNext, nextDay) +
      range + QStringLiteral(", seq_0_to_1 k"));
  ADatabase.ExecSQL(
      QStringLiteral("INSERT INTO slip_item(companyID,shopID,slipID,itemID,shopKey,slipKey,itemKey,"
                     "menuKey,kind,menuType,serviceKey,menuName,aggregates,priceWithoutTax,"
                     "priceWithTax,count,salesWithoutTax,salesWithTax,isPaid,status,customerKey,"
                     "staffKey,staffKeys,date,y,m,ym,deleted,updateKey,registerTime,updateTime) "
                     "SELECT 1,1,s.seq,k.seq,'1_1',CONCAT('1_1_',s.seq),CONCAT('1_1_',s.seq,'_',"
                     "k.seq),CONCAT('MENU_1_',k.seq+1),k.seq,0,CONCAT('SERVICE_1_',k.seq),"
                     "CONCAT('メニュー',k.seq),1,4000,4400,1,4000,4400,1,4,CONCAT('CUSTOMER_1_1_',"
                     "%2),CONCAT('STAFF_1_',s.seq MOD 20),CONCAT('STAFF_1_',s.seq MOD 20,'=1'),%1,"
                     "YEAR(%1),MONTH(%1),YEAR(%1)*100+MONTH(%1),0,'1_1',NOW(),NOW()")
          .arg(day, customer) +
      range + QStringLiteral(", seq_0_to_1 k"));
  // One staff row per line, at index 0 and with rate 1, so it carries the line's whole sales of
  // 4000 and 4400. Its key is the line's key with _0 added.
  ADatabase.ExecSQL(
      QStringLiteral("INSERT INTO slip_itemstaff(companyID,shopID,slipID,itemID,staffIndex,shopKey,"
                     "slipKey,itemKey,staffIndexKey,staffKey,namedStaffKey,isNamed,staffCount,"
                     "menuCount,menuSalesWithoutTax,menuSalesWithTax,rate,count,salesWithoutTax,"
                     "salesWithTax,menuKey,menuKind,customerKey,isPaid,status,date,y,m,ym,deleted,"
                     "updateKey,registerTime,updateTime) SELECT 1,1,s.seq,k.seq,0,'1_1',"
                     "CONCAT('1_1_',s.seq),CONCAT('1_1_',s.seq,'_',k.seq),CONCAT('1_1_',s.seq,'_',"
                     "k.seq,'_0'),CONCAT('STAFF_1_',s.seq MOD 20),CONCAT('STAFF_1_',s.seq MOD 20),"
                     "1,1,1,4000,4400,1,1,4000,4400,CONCAT('MENU_1_',k.seq+1),k.seq,"
                     "CONCAT('CUSTOMER_1_1_',%2),1,4,%1,YEAR(%1),MONTH(%1),YEAR(%1)*100+MONTH(%1),"
                     "0,'1_1',NOW(),NOW()")
          .arg(day, customer) +
      range + QStringLiteral(", seq_0_to_1 k"));
  // Reads the slips back, so it must run after they are inserted. Only customers who have a slip
  // get a summary.
  ADatabase.ExecSQL(QStringLiteral(
      "INSERT INTO customer_summary(customerKey,companyID,lastSlipKey,lastDate,allCount,"
      "allTotalSalesWithTax,deleted,updateKey,registerTime,updateTime) SELECT customerKey,1,"
      "MAX(slipKey),MAX(date),COUNT(*),SUM(totalSalesWithTax),0,'1_1',NOW(),NOW() FROM slip "
      "GROUP BY customerKey"));
}

TSlipDataSize SlipYearUntil(TSlipDataSize ASize, const QDate& ALastDay) {
  // The last visits fall up to 19 days after their spacing: the spacing leaves them room.
  const int visits = std::max(ASize.VisitsPerCustomer - 1, 1);
  // Ten visits have nine gaps: (365-20)/9 = 38 days, and the first day becomes 9*38+19 = 361 days
  // before ALastDay. Visit 9 of a customer with the full shift of 19 days then falls on ALastDay
  // itself. The lower bounds of 1 keep a single visit from dividing by zero and very many visits
  // from getting a spacing of 0.
  ASize.DaysBetweenVisits = std::max((365 - 20) / visits, 1);
  ASize.FirstDay =
      ALastDay.addDays(-qint64(ASize.VisitsPerCustomer - 1) * ASize.DaysBetweenVisits - 19);
  return ASize;
}

QStringList SlipDataSchemaFiles() {
  return {QStringLiteral("company_common.sql"), QStringLiteral("company_masters.sql"),
          QStringLiteral("company_customers.sql"), QStringLiteral("company_slips.sql"),
          QStringLiteral("company_upgraded.sql")};
}

// The bit comes from the slip number for the lines too, so a slip and its lines share one
// category: slip 7 gets 1<<2 = 4, the bit of AGGREGATE_1_3 below. The updates touch only rows
// already stored.
void AddSlipShopsAndCategories(TDatabase& ADatabase, int AShopCount) {
  ADatabase.ExecSQL(QStringLiteral("UPDATE slip SET aggregates=1<<(slipID MOD 5)"));
  ADatabase.ExecSQL(QStringLiteral("UPDATE slip_item SET aggregates=1<<(slipID MOD 5)"));
  ADatabase.ExecSQL(
      QStringLiteral("INSERT INTO shop(companyID,shopID,shopKey,name,sortIndex,kind,deleted) "
                     "SELECT 1,seq,CONCAT('1_',seq),CONCAT('店舗',seq),seq,1,0 FROM "
                     "seq_1_to_%1")
          .arg(AShopCount));
  ADatabase.ExecSQL(
      QStringLiteral("INSERT INTO master(companyID,masterType,masterID,masterKey,name,"
                     "param1,deleted) SELECT 1,'AGGREGATE',seq,CONCAT('AGGREGATE_1_',"
                     "seq),CONCAT('分類',seq),1<<(seq-1),0 FROM seq_1_to_5"));
}

TSlipDataSize FillSlipDataReported(TDatabase& ADatabase) {
  const TSlipDataSize size = SlipDataSizeFromEnvironment();
  QElapsedTimer timer;
  timer.start();
  FillSlipData(ADatabase, size);
  std::fprintf(stderr, "%d slips of %d customers made in %.1f s\n", size.Slips, size.Customers(),
               double(timer.elapsed()) / 1000);
  return size;
}

TMarkedSlip FindMarkedSlip(TDatabase& ADatabase, const QString& AMemo) {
  const TQueryResult found = ADatabase.Select(
      QStringLiteral("SELECT slipKey,slipID,customerKey FROM slip WHERE memo=:MEMO AND "
                     "deleted=0 LIMIT 1"),
      {{QStringLiteral("MEMO"), AMemo}});
  TMarkedSlip result;
  // Without a match the caller gets the defaults: empty keys and ID 0. If several slips carry the
  // memo, LIMIT 1 without an order leaves open which one is found.
  if (found.RecordCount() == 0) return result;
  result.Key = found.Value(0, QStringLiteral("slipKey")).toString();
  result.ID = found.Value(0, QStringLiteral("slipID")).toInt();
  result.CustomerKey = found.Value(0, QStringLiteral("customerKey")).toString();
  return result;
}

// Worked out from the environment and not from the stored rows, so it fits only data made with the
// same PELOK_BENCH_SLIPS. By default that is customer 10,000/2 = 5000, within the numbers 0 to
// 9,999.
QString MiddleSlipCustomer() {
  return QStringLiteral("CUSTOMER_1_1_%1").arg(SlipDataSizeFromEnvironment().Customers() / 2);
}

}  // namespace pelok
