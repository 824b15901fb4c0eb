#pragma once
// The statements behind the customer list's page, apart so that their plans can be
// looked at.

#include <QString>

#include "databases/customerlisting.h"
#include "databases/queryresult.h"
#include "databases/sqlmarkers.h"

namespace pelok {

// The statements of a listing: the rows of its page, each with the listing's total in
// "listingTotal", and the total apart for a page past the end (or first, when CountFirst);
// both over Params (a statement binds the values of its own markers only).
//
// A range of codes by age reads the shop's entries alone (they carry the birthdays): Ages
// counts its customers per age ("age", "customers") in the listing's order, and the page
// then reads the ages it spans only, AGEFIRST to AGELAST and the unknown age when NULLAGE
// is 1, from OFFSET within them; TOTAL is the listing's total. Params hold a span of every
// age until CustomerListingAgeSpan sets the page's.
struct TCustomerListingStatements {
  QString Count;
  QString Page;
  QString Ages;
  // Count is read before Page, its total set in TOTAL (the page's rows carry it); a page
  // in the second half is read by PageFromEnd instead, COUNT customers ENDOFFSET from the
  // listing's end.
  bool CountFirst = false;
  QString PageFromEnd;
  TSqlParams Params;
};
TCustomerListingStatements CustomerListingStatements(const TCustomerListingQuery& AQuery);

// The ages the page of AQuery spans, from the rows of the Ages statement, set in
// AStatements.Params; the listing's total.
int CustomerListingAgeSpan(const TCustomerListingQuery& AQuery, const TQueryResult& AAges,
                           TCustomerListingStatements& AStatements);

// The choice of a letter cell ("英" or "他") over the customer c: the ranges of the kana
// index its names can lie in, and the rule of the name's first letter that decides within
// them.
QString CustomerListingLetterRanges(const QString& ACell);
QString CustomerListingLetterRule(const QString& ACell);

// The customer's columns the list orders by (birthday, names, kana, sex, type), its
// deletion mark, its summary's last visit and staff, and the entry's code as a number,
// copied to every one of its shop entries that differs (restamped with AUpdateKey), for
// the batch that writes the customer, its entries or its summary: the listings read them
// there. With ATags the entries' tag rows follow (CustomerShopTagsSQL); a batch that can
// change no tag (a summary's) writes only the copies they carry.
QString CopyCustomerToShopsSQL(const QString& ACustomerKey, const QString& AUpdateKey,
                               bool ATags = true);
// The statements that bring the tag rows (customer_shop_tag: shop, tag, customer, and the
// copies of the entry a tag's page chooses and orders by) of the entries of the customers
// ACustomerKeys (of every entry when empty) in line with the tags and copies their entries
// carry, writing only the rows that changed.
QStringList CustomerShopTagsSQL(const QStringList& ACustomerKeys);
// Of those, the statement that writes the changed copies of the rows there are.
QString CustomerShopTagCopiesSQL(const QStringList& ACustomerKeys);
// The same copy over the entries of ACondition (over p, the entry; c, the customer; s,
// its summary), setting the assignments of AStamp (each after a comma) besides.
QString CustomerShopCopiesSQL(const QString& ACondition, const QString& AStamp);

}  // namespace pelok
