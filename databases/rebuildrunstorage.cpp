// The lists and statements of the option menu's rebuild runs: which customers the visit
// chain and summary runs go over, and the phone-contact index.

#include "databases/accounts.h"
#include "databases/fieldvalues.h"
#include "databases/slipdatabase.h"

namespace pelok {

namespace {

// Copies the first column of each row in result order, so the queries passed here must select the
// customer key first. An empty result gives an empty list.
QStringList RebuildKeysOf(const TQueryResult& AResult) {
  QStringList keys;
  keys.reserve(AResult.RecordCount());
  for (int row = 0; row < AResult.RecordCount(); ++row) keys << AResult.Text(row, 0);
  return keys;
}

// Each owner kind of a phone contact: the owner's table joined, what the contact takes
// from it and the condition that ties the two.
const char* const RebuildContactStatements[] = {
    "UPDATE contact,shop SET contact.sourceType='SHOP',contact.shopKey=contact.sourceKey,"
    "contact.name=shop.name,contactCode=REPLACE(value,'-','')\r\nWHERE contact.kind=1 AND "
    "contact.sourceKey=shop.shopKey AND contact.sourceKey LIKE CONCAT(contact.companyID,'\\_%') "
    "AND contact.companyID=:COMPANY",
    "UPDATE contact,staff SET contact.sourceType='STAFF',contact.shopKey=staff.shopKey,"
    "contact.name=CONCAT(staff.familyName,' ',staff.firstName),contactCode=REPLACE(value,'-','')"
    "\r\nWHERE contact.kind=1 AND contact.sourceKey LIKE 'STAFF%' AND "
    "contact.sourceKey=staff.staffKey AND contact.companyID=:COMPANY",
    "UPDATE contact,customer SET contact.sourceType='CUSTOMER',contact.shopKey=customer.shopKey,"
    "contact.name=CONCAT(customer.familyName,' ',customer.firstName),"
    "contactCode=REPLACE(value,'-','')\r\nWHERE contact.kind=1 AND contact.sourceKey LIKE "
    "'CUSTOMER%' AND contact.sourceKey=customer.customerKey AND contact.companyID=:COMPANY",
    "UPDATE contact,dealer SET contact.sourceType='SUPPLIER',contact.name=dealer.name,"
    "contactCode=REPLACE(value,'-','')\r\nWHERE contact.kind=1 AND contact.sourceKey LIKE "
    "'SUPPLIER%' AND contact.sourceKey=dealer.dealerKey AND contact.companyID=:COMPANY",
    "UPDATE contact,dealer SET contact.sourceType='MAKER',contact.name=dealer.name,"
    "contactCode=REPLACE(value,'-','')\r\nWHERE contact.kind=1 AND contact.sourceKey LIKE "
    "'MAKER%' AND contact.sourceKey=dealer.dealerKey AND contact.companyID=:COMPANY",
};

}  // namespace

// Lists the customers with at least one live, paid slip that is not free, each key once however
// many slips match. The caller gets the keys in key order.
QStringList TSlipDatabase::GetSlipChainCustomerKeys(TDateTime ASince) {
  TSqlParams params = {{QStringLiteral("COMPANY"), Account()->CompanyID()}};
  QString sql = QStringLiteral(
      "SELECT DISTINCT customerKey FROM slip WHERE companyID=:COMPANY AND deleted=0 AND "
      "isFree=0 AND isPaid=1");
  // A zero ASince means no lower bound. :SINCE is bound only together with the condition that
  // names it, so the statement and its parameters stay in step. The bound is inclusive: a slip
  // dated on the day itself counts.
  if (ASince != 0) {
    sql += QStringLiteral(" AND date>=:SINCE");
    params.append({QStringLiteral("SINCE"), SqlDate(ASince)});
  }
  return RebuildKeysOf(Select(sql + QStringLiteral(" ORDER BY customerKey"), params));
}

// Counts the customers that are not deleted, whatever their customerType, so the number can be
// higher than the length of the list from GetRegisteredCustomerKeys, which also asks for
// customerType>0.
int TSlipDatabase::GetLiveCustomerCount() {
  return static_cast<int>(
      Select(QStringLiteral("SELECT COUNT(*) FROM customer WHERE companyID=:COMPANY AND deleted=0"),
             {{QStringLiteral("COMPANY"), Account()->CompanyID()}})
          .Int(0, 0));
}

QStringList TSlipDatabase::GetRegisteredCustomerKeys() {
  return RebuildKeysOf(Select(QStringLiteral("SELECT customerKey FROM customer WHERE "
                                             "companyID=:COMPANY AND deleted=0 AND "
                                             "customerType>0 ORDER BY customerKey"),
                              {{QStringLiteral("COMPANY"), Account()->CompanyID()}}));
}

// Runs the statements one after another, each limited to this account's company, and opens no
// transaction of its own around them. Each one copies the owner's name into the contact and strips
// the hyphens from the value, so '03-1234-5678' is indexed as '0312345678'. A contact whose owner
// row does not exist falls out of the join and is left as it was.
int TSlipDatabase::UpdateContactIndex() {
  qint64 changed = 0;
  for (const char* statement : RebuildContactStatements)
    changed += ExecSQL(QString::fromUtf8(statement),
                       {{QStringLiteral("COMPANY"), Account()->CompanyID()}});
  // The sum of the row counts of all the statements, gathered in 64 bits and narrowed only here.
  return static_cast<int>(changed);
}

}  // namespace pelok
