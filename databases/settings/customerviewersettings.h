#pragma once
// The "CustomerViewer" section of the workstation's settings file, each key and its default
// written once: what the customer information panel shows (the customer viewer page of the
// settings writes it).

#include <QString>

#include "lib/colors.h"

namespace pelok {

class TCustomIniFile;

struct TCustomerViewerSettings {
  bool ShowTel = true;
  bool ShowEmail = false;
  // The history's amounts: 1 without tax, 2 with.
  int TaxType = 1;
  // How many visits the history reads at a time.
  int HistoryLoadCount = 6;
  bool ShowCycle = true;
  bool ShowSales = false;
  bool ShowPaymentType = false;
  // 0 no menu prices, 1 list prices, 2 prices after discounts.
  int MenuPriceType = 2;
  bool ShowReserve = true;
  // Stored as colour texts.
  TColor ClaimTextColor = 255;
  TColor ReserveTextColor = 8421504;
  // The introducer's name (only read: set in the store by hand).
  TColor IntroduceColor = 0xFE6C4E;
  // How many years back direct mails are shown, and only those that were sent.
  int DMYears = 3;
  bool RunningDMOnly = true;
};
TCustomerViewerSettings ReadCustomerViewerSettings(const TCustomIniFile& AIni);
void WriteCustomerViewerSettings(TCustomIniFile& AIni, const TCustomerViewerSettings& AValue);
// Stores the history's sales and payment switches, each unless one is stored (a company's own
// start values).
void WriteAbsentCustomerViewerSalesSettings(TCustomIniFile& AIni,
                                            const TCustomerViewerSettings& AValue);

}  // namespace pelok
