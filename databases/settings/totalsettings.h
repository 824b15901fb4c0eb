#pragma once
// The "Total" and "ShopTotal" sections of the workstation's settings file, each key and its
// default written once: how the totals screens pick their terms, taxes and shops, and what the
// shop totals show.

#include <QString>

namespace pelok {

class TCustomIniFile;

// Total/…
struct TTotalSettings {
  // Until this day of the month a month's totals screen opens on the last month.
  int DayOfInitLastMonth = 10;
  // The day a month's first half ends on (0 the middle of the month).
  int MonthSeparateDay = 0;
  // Shops are grouped by subsidiary in the shop menus.
  bool EnabledSubsidiary = false;
  // The tax type amounts are shown with (a TTaxType: 1 ttExclude), shared by every totals
  // screen unless ShareTaxType is off; then each screen keeps its own under DisplayTaxType/….
  int DisplayTaxType = 1;
  bool ShareTaxType = true;
};
TTotalSettings ReadTotalSettings(const TCustomIniFile& AIni);
void WriteTotalSettings(TCustomIniFile& AIni, const TTotalSettings& AValue);
// What the score page of the settings edits: the terms, the sharing of the tax type and the
// subsidiary menus.
void WriteTotalTermSettings(TCustomIniFile& AIni, const TTotalSettings& AValue);
// The tax type a screen keeps for itself under DisplayTaxType/<screen> (read through
// ReadScreenDisplayTaxType).
void WriteScreenDisplayTaxType(TCustomIniFile& AIni, const QString& AScreen, int AValue);

// ShopTotal/…: the parts of the shop totals screen.
struct TShopTotalSettings {
  bool ShowCash = false;
  bool ShowCoinCounts = false;
  bool ShowCreditDetail = true;
  bool ShowGiftDetail = true;
  bool ShowApproach = true;
  // Only read: the staff view of the HTML shop totals shows the payment kinds too.
  bool ShowPaymentOfStaff = false;
};
TShopTotalSettings ReadShopTotalSettings(const TCustomIniFile& AIni);
void WriteShopTotalSettings(TCustomIniFile& AIni, const TShopTotalSettings& AValue);

// DisplayTaxType/<screen>: the tax type the screen of that name keeps for itself while
// ShareTaxType is off; the shared DisplayTaxType stands while it is on, and for a screen that
// keeps none.
int ReadScreenDisplayTaxType(const TCustomIniFile& AIni, const QString& AScreen);

}  // namespace pelok
