#pragma once
// The "StockList" and "StockEditor" sections of the workstation's settings file, each key
// and its default written once: what the stock list shows and prints, and how the stock
// editors look.

#include <QString>

namespace pelok {

class TCustomIniFile;

struct TStockListSettings {
  // Only goods with a stock above 0, on screen, in print and in the export.
  bool ExistsOnly = false;
  // A grand total row and a subtotal row per group in print.
  bool ShowTotal = true;
  bool ShowCategoryTotal = true;
  // The groups chosen for printing (comma list of keys, empty for all), by display type:
  // 0 item categories, 1 suppliers.
  QString PrintCategories[2];
};

TStockListSettings ReadStockListSettings(const TCustomIniFile& AIni);
void WriteStockListSettings(TCustomIniFile& AIni, const TStockListSettings& AValue);

// Only read.
struct TStockEditorSettings {
  int TitleFontSize = 16;
  int CategoryWidth = 260;
};

TStockEditorSettings ReadStockEditorSettings(const TCustomIniFile& AIni);

}  // namespace pelok
