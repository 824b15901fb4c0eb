// A customer's last visit and whether later slips exist: the slip editor asks both each
// time a customer is chosen.

#include "databases/fieldvalues.h"
#include "databases/pelokdatabase.h"
#include "databases/slipdatabase.h"

namespace pelok {

namespace {

// Shared by both queries of LoadLastVisit, so that slips and service rows are picked by the same
// rule, newest first. The date comparison is strict: a visit on the given day itself is not a last
// visit. Each query adds its own LIMIT after the closing line break.
const QString PaidVisitBefore = QStringLiteral(
    " WHERE customerKey=:KEY AND isValid=1 AND isPaid=1 AND isTech=1 AND deleted=0"
    " AND date<:DATE\r\nORDER BY date DESC\r\n");

}  // namespace

// Resets AVisit first, so that a false return leaves no data of a customer chosen before.
bool TSlipDatabase::LoadLastVisit(const QString& ACustomerKey, TDateTime ADate,
                                  TLastVisit& AVisit) {
  AVisit = TLastVisit();
  const TSqlParams params{{QStringLiteral("KEY"), ACustomerKey},
                          {QStringLiteral("DATE"), SqlDate(ADate)}};
  const TQueryResult slip =
      Select(QStringLiteral("SELECT slipKey,date,staffKey,namedStaffKey FROM slip") +
                 PaidVisitBefore + QStringLiteral("LIMIT 1"),
             params);
  if (slip.IsEmpty()) return false;
  AVisit.SlipKey = slip.Text(0, 0);
  AVisit.Date = slip.DateTime(0, 1);
  AVisit.StaffKey = slip.Text(0, 2);
  AVisit.NamedStaffKey = slip.Text(0, 3);
  // These are up to 30 service rows from all earlier visits, not just from the slip found above,
  // so each entry carries its own slip key and date.
  const TQueryResult rows =
      Select(QStringLiteral("SELECT serviceKey,slipKey,slipServiceKey,staffKey,namedStaffKey,"
                            "customerType,date FROM slip_service") +
                 PaidVisitBefore + QStringLiteral("LIMIT 30"),
             params);
  for (int row = 0; row < rows.RecordCount(); ++row) {
    TLastVisitService service;
    service.ServiceKey = rows.Text(row, 0);
    service.SlipKey = rows.Text(row, 1);
    service.SlipServiceKey = rows.Text(row, 2);
    service.StaffKey = rows.Text(row, 3);
    service.NamedStaffKey = rows.Text(row, 4);
    service.CustomerType = rows.Int(row, 5);
    service.Date = rows.DateTime(row, 6);
    AVisit.Services << service;
  }
  return true;
}

// One row is enough to answer, hence the LIMIT. Unpaid slips count here, unlike in LoadLastVisit,
// and a slip dated on ADate itself does not.
bool TSlipDatabase::ExistSlipAfter(const QString& ACustomerKey, TDateTime ADate) {
  return !Select(QStringLiteral("SELECT slipKey FROM slip WHERE customerKey=:KEY AND isValid=1 "
                                "AND deleted=0 AND date>:DATE\r\nLIMIT 1"),
                 {{QStringLiteral("KEY"), ACustomerKey}, {QStringLiteral("DATE"), SqlDate(ADate)}})
              .IsEmpty();
}

}  // namespace pelok
