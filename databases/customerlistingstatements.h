#pragma once
// The statements behind the customer list's page, apart so that their plans can be
// looked at.

#include <QString>

#include "databases/customerlisting.h"
#include "databases/sqlmarkers.h"

namespace pelok {

// The statements of a listing: the total of its customers and the rows of its page, both
// over Params (a statement binds the values of its own markers only).
struct TCustomerListingStatements {
  QString Count;
  QString Page;
  TSqlParams Params;
};
TCustomerListingStatements CustomerListingStatements(const TCustomerListingQuery& AQuery);

}  // namespace pelok
