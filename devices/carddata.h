#pragma once
// The text on a member card's magnetic stripe and the record it is read into.
//
// Version 1 (customer cards only, 41 characters at fixed positions):
//   "MOVATRIX" "01" date "yyyy/MM/dd" company "00000" shop "00000" customer "0000000000" "@"
// Version 2: "MOVATRIX" "02", the kind as two digits ("00" customer, "01" staff, "02"
// prepaid), then decimal numbers joined by ";":
//   customer  company;shop;customer;issuing shop;check
//   staff     company;staff;check
//   prepaid   company;prepaid;check
// The check value marks a card written by this system; the reader does not verify it.

#include <QString>

#include "lib/datetime.h"

namespace pelok {

class TStringList;

enum TCardStatus : int {
  csBlank,       // an empty stripe
  csValid,       // a card of this system
  csForeign,     // another header
  csBadVersion,  // the version is not a number above 0
  csInvalid      // the numbers of the kind are missing
};

enum TCardKind : int { ckCustomerCard, ckStaffCard, ckPrepaidCard };

struct TCardData {
  QString Header;  // at most 10 characters; the system's cards carry "MOVATRIX"
  int CompanyID = 0;
  int Status = csBlank;
  int Version = 0;
  int Kind = ckCustomerCard;
  // Customer cards.
  int ShopID = 0;
  int CustomerID = 0;
  QString ShopKey;  // at most 50 characters, as every key
  QString CustomerKey;
  // Staff cards.
  int StaffID = 0;
  QString StaffKey;
  // Prepaid cards.
  int PrepaidID = 0;
  QString PrepaidKey;
  TDateTime Date = 0;    // version 1 only
  int IssuedShopID = 0;  // customer cards of version 2: the shop that issued the card

  bool operator==(const TCardData&) const = default;
};

extern const QString CardHeader;  // "MOVATRIX"

// Reads a stripe text; true when the record is usable (a blank or a valid card). Never
// raises: a text that does not fit gives its status.
bool DecodeCardData(const QString& AText, TCardData& AData);
QString EncodeCardData(const TCardData& AData);
// Fills the keys of the record's kind from its numbers.
void BuildCardDataKeys(TCardData& AData);
// The numbers of the record's kind are present (above 0).
bool CheckCardData(const TCardData& AData);
// The three-digit check value of a version-2 card (0 for an unknown kind).
int GetCardCheckNumber(const TCardData& AData);
void ClearCardData(TCardData& AData);
// AText with every name of AValues replaced by its value in one pass over AText: a value is
// never searched for names again; where two names start at the same place the earlier entry
// wins. AText unchanged without a list.
QString ReplaceCardTags(const QString& AText, const TStringList* AValues);

}  // namespace pelok
