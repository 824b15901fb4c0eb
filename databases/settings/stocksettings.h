#pragma once
// The "StockList", "StockEditor", "StockHistory" and "StockTotal" sections of the
// workstation's settings file, each key and its default written once: what the stock list
// shows and prints, how the stock editors look, and the options of the stock history and
// the stock totals.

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

// Both stock history lists: only the rows in force.
struct TStockHistorySettings {
  bool ShowEnabledOnly = false;
};

TStockHistorySettings ReadStockHistorySettings(const TCustomIniFile& AIni);
void WriteStockHistorySettings(TCustomIniFile& AIni, const TStockHistorySettings& AValue);

// The stock totals' rows: category rows, their subtotals, the grand total and the two total
// out columns.
struct TStockTotalSettings {
  bool ShowCategory = true;
  bool ShowCategoryTotal = true;
  bool ShowTotal = true;
  bool ShowTotalOut = true;
};

TStockTotalSettings ReadStockTotalSettings(const TCustomIniFile& AIni);
void WriteStockTotalSettings(TCustomIniFile& AIni, const TStockTotalSettings& AValue);

}  // namespace pelok
