#pragma once
// The statements behind the customer list's page, apart so that their plans can be
// looked at.

#include <QString>

#include "databases/customerlisting.h"
#include "databases/sqlmarkers.h"

namespace pelok {

// The statements of a listing: the rows of its page, each with the listing's total in
// "listingTotal", and the total apart for a page past the end; both over Params (a
// statement binds the values of its own markers only).
struct TCustomerListingStatements {
  QString Count;
  QString Page;
  TSqlParams Params;
};
TCustomerListingStatements CustomerListingStatements(const TCustomerListingQuery& AQuery);

// The choice of a letter cell ("英" or "他") over the customer c: the ranges of the kana
// index its names can lie in, and the rule of the name's first letter that decides within
// them.
QString CustomerListingLetterRanges(const QString& ACell);
QString CustomerListingLetterRule(const QString& ACell);

}  // namespace pelok
