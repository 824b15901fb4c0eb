// Customer points of the slip database: one point row per slip of a registered customer,
// numbered per customer; only the rows of the latest confirmed visit stay enabled.

#include "databases/accounts.h"
#include "databases/slipdatabase.h"
#include "databases/storagerows.h"
#include "lib/customers.h"
#include "lib/points.h"
#include "lib/slips.h"

namespace pelok {

// Describes the number series: pointID in customer_point, counted within one customer's rows.
// GetNewPointID and SaveCustomerPoint both use it, so they draw from the same series.
TNumberDraw TSlipDatabase::PointNumberDraw(const QString& ACustomerKey) const {
  return {QStringLiteral("customer_point"),
          QStringLiteral("pointID"),
          QStringLiteral("customerKey=:CUSTOMERKEY"),
          {{QStringLiteral("CUSTOMERKEY"), ACustomerKey}},
          ACustomerKey};
}

// Sets ID and key together so that they never disagree: customer key "C7" with ID 3 gives "C7_3",
// and ID 0 clears the key.
void TSlipDatabase::AssignPointID(TSlip& ASlip, int AID) {
  ASlip.Point().SetID(AID);
  ASlip.Point().SetKey(AID == 0 ? QString()
                                : QStringLiteral("%1_%2").arg(ASlip.Customer().Key()).arg(AID));
}

// Numbers the slip's point ahead of saving. SaveCustomerPoint then finds an ID of at least 1 and
// does not ask for a new one.
int TSlipDatabase::GetNewPointID(TSlip& ASlip) {
  const int id = DrawNumber(PointNumberDraw(ASlip.Customer().Key()));
  AssignPointID(ASlip, id);
  return id;
}

// The latest date is read in a derived table because MySQL refuses a plain subquery on the table
// being updated. With confirmed rows on 1 and 3 May and an unconfirmed one on 5 May, latest is 3
// May: the first row is disabled, the second enabled, the third left alone. Two confirmed rows on
// the latest date are both enabled. Without a confirmed row latest is NULL, no comparison holds
// and nothing changes.
QString TSlipDatabase::GetApplyPointEnabledSQL(const QString& ACustomerKey) const {
  const QString customer = sql_param(ACustomerKey);
  // Deleted rows take no part: a deleted visit must neither hold the latest date nor keep
  // the balance it carried. Only rows whose flag changes are stamped.
  return QStringLiteral(
             "UPDATE customer_point p,(SELECT MAX(date) AS latest FROM customer_point WHERE "
             "customerKey=") +
         customer +
         QStringLiteral(
             " AND confirmed=1 AND deleted=0) l\r\nSET p.enabled=IF(p.date<l.latest,0,1),"
             "p.updateTime=NOW(),p.updateKey=") +
         sql_param(Account()->UpdateKey()) + QStringLiteral("\r\nWHERE p.customerKey=") + customer +
         QStringLiteral(
             " AND p.deleted=0 AND ((p.date<l.latest AND p.enabled<>0) OR (p.date=l.latest AND "
             "p.confirmed=1 AND p.enabled<>1))");
}

void TSlipDatabase::ApplyPointEnabled(const QString& ACustomerKey) {
  ExecTransaction(GetApplyPointEnabledSQL(ACustomerKey));
}

int TSlipDatabase::SaveCustomerPoint(TSlip& ASlip) {
  // Points belong to a registered customer's key, so a free customer's slip stores no row and
  // returns 0.
  if (ASlip.Customer().CustomerType() == ctFree) return 0;
  const QString customerKey = ASlip.Customer().Key();
  TPointHistory& point = ASlip.Point();
  // Must precede the save, since the statement below writes this flag and the enabling update
  // depends on it.
  point.SetConfirmed(ASlip.Paid());
  // An ID below 1 asks for a new number. The statement is built inside a callback, so it reads the
  // ID and key as AssignPointID left them, not as they were before the draw.
  SaveNumbered(
      PointNumberDraw(customerKey), point.ID() < 1, [&](int AID) { AssignPointID(ASlip, AID); },
      [&] {
        const TDate date = ASlip.Date();
        // REPLACE removes a row with the same unique key before inserting, so a column left out of
        // the list would fall back to its default; registerTime is therefore written again from
        // the slip. The ym column is year times 100 plus month, so March 2024 gives 202403. The
        // enabling update follows in the same text and corrects the flags once this row is in
        // place, also when the row has just been marked deleted.
        return QStringLiteral(
                   "REPLACE INTO customer_point(customerKey,pointID,pointKey,enabled,confirmed,"
                   "kind,beforePoint,usePoint,getPoint,afterPoint,companyID,shopKey,slipKey,"
                   "basisSales,usedOff,expire,memo,date,y,m,ym,deleted,updateKey,registerTime,"
                   "updateTime)\r\nVALUES(") +
               sql_param(customerKey, true) + sql_param(point.ID(), true) +
               sql_param(point.Key(), true) + sql_param(point.Enabled() ? 1 : 0, true) +
               sql_param(point.Confirmed() ? 1 : 0, true) +
               sql_param(static_cast<int>(point.Kind()), true) +
               sql_param(point.BeforePoint(), true) + sql_param(point.UsePoint(), true) +
               sql_param(point.GetPoint(), true) + sql_param(point.AfterPoint(), true) +
               sql_param(Account()->CompanyID(), true) + sql_param(ASlip.ShopKey(), true) +
               sql_param(ASlip.Key(), true) + sql_param(point.BasisSales(), true) +
               sql_param(point.UsedOff(), true) + sql_param(point.Expire(), "yyyy-mm-dd", true) +
               sql_param(point.Memo(), true) + sql_param(date, "yyyy-mm-dd", true) +
               sql_param(YearOf(date), true) + sql_param(MonthOf(date), true) +
               sql_param(YearOf(date) * 100 + MonthOf(date), true) +
               sql_param(ASlip.Deleted() ? 1 : 0, true) + sql_param(Account()->UpdateKey(), true) +
               sql_param(ASlip.RegisterTime(), "yyyy-mm-dd hh:nn:ss", true) +
               QStringLiteral("NOW() );\r\n") + GetApplyPointEnabledSQL(customerKey);
      });
  return point.ID();
}

// Without an undeleted row for the slip it returns false and leaves APoint as it was. Fields not
// set here, such as kind, memo and the confirmed flag, keep what APoint already held.
bool TSlipDatabase::LoadCustomerPoint(const QString& ASlipKey, TPointHistory& APoint) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM customer_point WHERE slipKey=:KEY AND deleted=0"),
             {{QStringLiteral("KEY"), ASlipKey}});
  if (rows.RecordCount() == 0) return false;
  const TRowReader reader(rows);
  APoint.SetID(reader.Int(QStringLiteral("pointID")));
  APoint.SetKey(reader.Str(QStringLiteral("pointKey")));
  APoint.SetBeforePoint(reader.Int(QStringLiteral("beforePoint")));
  APoint.SetUsePoint(reader.Int(QStringLiteral("usePoint")));
  APoint.SetGetPoint(reader.Int(QStringLiteral("getPoint")));
  APoint.SetAfterPoint(reader.Int(QStringLiteral("afterPoint")));
  APoint.SetExpire(reader.Time(QStringLiteral("expire")));
  return true;
}

bool TSlipDatabase::LoadCustomerPoint(TSlip& ASlip) {
  return LoadCustomerPoint(ASlip.Key(), ASlip.Point());
}

}  // namespace pelok
