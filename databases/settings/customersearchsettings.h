#pragma once
// The "CustomerSearch" section of the workstation's settings file, each key and its default
// written once, so the settings page and the screens that search customers agree.

#include <QString>
#include <optional>

namespace pelok {

class TCustomIniFile;

// Which shop's customers a search starts with.
enum TCustomerSearchShopType {
  cssOwnShop = 0,   // the shop of the slip or screen at hand
  cssAllShops = 1,  // every shop
  cssLastShop = 2,  // the shop of the last search
};

struct TCustomerSearchSettings {
  // A TCustomerSearchShopType; other stored numbers are left to each screen as before.
  int ShopType = cssOwnShop;
  // The shop the last search ended on; empty for all shops. Nothing when no search was
  // stored yet: each screen then takes its own shop.
  std::optional<QString> LastShopKey;
  // The search result's tax type: 0 without tax, 1 with tax.
  int TaxType = 1;
};

TCustomerSearchSettings ReadCustomerSearchSettings(const TCustomIniFile& AIni);
// Stores the shop type and, when there is one, the last shop; the tax type is only read.
void WriteCustomerSearchSettings(TCustomIniFile& AIni, const TCustomerSearchSettings& AValue);
// Stores the shop type alone, as the settings page sets it.
void WriteCustomerSearchShopType(TCustomIniFile& AIni, const TCustomerSearchSettings& AValue);

}  // namespace pelok
