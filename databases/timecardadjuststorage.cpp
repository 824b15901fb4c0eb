#include "databases/timecardadjuststorage.h"

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/fieldvalues.h"
#include "databases/storagerows.h"

namespace pelok {

int CountLockedTimeCards(TCommonDatabase& ADb, const QString& AStaffKey, TDate AStartDate,
                         TDate AEndDate) {
  const TQueryResult rows = ADb.Select(
      QStringLiteral("SELECT COUNT(timecardKey) AS cnt FROM timecard_legacy\r\n"
                     "WHERE companyID=:COMPANYID AND staffKey=:STAFFKEY AND date BETWEEN :START "
                     "AND :END AND deleted=0 AND lockStatus>0"),
      {{QStringLiteral("COMPANYID"), ADb.Account()->CompanyID()},
       {QStringLiteral("STAFFKEY"), AStaffKey},
       {QStringLiteral("START"), SqlDate(AStartDate)},
       {QStringLiteral("END"), SqlDate(AEndDate)}});
  if (rows.RecordCount() == 0) return 0;
  TRowReader row(rows);
  row.SetRow(0);
  return row.Int(QStringLiteral("cnt"));
}

}  // namespace pelok
