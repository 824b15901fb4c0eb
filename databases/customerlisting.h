#pragma once
// The customer list's page of one shop's customers: chosen by the first kana of the family
// name (with its voiced and semi-voiced forms; "英" for Latin letters and "#", "他" for the
// rest), a range of codes, a tag or a customer type, in one of the list's sort orders. The
// values travel bound; the order text comes only from the list's own column table.

#include <QString>

namespace pelok {

class TCustomer;

// Stored as ordinals nowhere; keep the declared order anyway (the screen's buttons use it).
enum TCustomerListingMethod : int { clmKana, clmID, clmTag, clmType };

// The columns of the customer list that an order can name.
enum TCustomerListColumn : int {
  clcIcon,
  clcCode,
  clcName,
  clcKana,
  clcSexuality,
  clcAge,
  clcType,
  clcLastDate,
  clcLastStaff,
  clcColumnCount
};

struct TCustomerListingQuery {
  TCustomerListingMethod Method = clmKana;
  // clmKana: the kana cell; clmID: the first code; clmTag: the tag; clmType: the ordinal.
  QString Value;
  // clmID: the last code.
  QString Value2;
  QString ShopKey;
  int SortColumn = clcKana;
  bool SortDesc = false;
  int Offset = 0;
  int PageSize = 100;
};

// The text after "ORDER BY " for the sorted column of the list under the method.
QString CustomerListingOrder(TCustomerListingMethod AMethod, int AColumn, bool ADesc);
// The first characters a kana cell lists: the kana, its voiced form, and for the は row
// its semi-voiced form ("は" gives は, ば, ぱ).
QString CustomerListingKanaForms(const QString& AKana);
// Whether a customer saved from the list belongs to the listing by the listing's own rule
// (the same the statement applies); ACode is its code at the listed shop, -1 without one.
bool CustomerBelongsToListing(const TCustomerListingQuery& AQuery, const TCustomer& ACustomer,
                              int ACode);

}  // namespace pelok
