/*
 * Reads and writes the stock list's settings and reads those of the stock editors through a
 * TCustomIniFile. A key missing from the file falls back to the initial value of its struct
 * member, so a default is changed in the header alone.
 */
#include "databases/stocksettings.h"

#include "databases/inifiles.h"

namespace pelok {

namespace {

const QString ListSection = QStringLiteral("StockList");
const QString EditorSection = QStringLiteral("StockEditor");

// Type 0 is stored under PrintCategories_0, type 1 under PrintCategories_1. Reader and writer both
// build the name here, so they cannot drift apart.
QString PrintCategoriesKey(int AType) {
  return QStringLiteral("PrintCategories_%1").arg(AType);
}

}  // namespace

TStockListSettings ReadStockListSettings(const TCustomIniFile& AIni) {
  const TStockListSettings defaults;
  TStockListSettings result;
  result.ExistsOnly = AIni.ReadBool(ListSection, QStringLiteral("ExistsOnly"), defaults.ExistsOnly);
  result.ShowTotal = AIni.ReadBool(ListSection, QStringLiteral("ShowTotal"), defaults.ShowTotal);
  result.ShowCategoryTotal =
      AIni.ReadBool(ListSection, QStringLiteral("ShowCategoryTotal"), defaults.ShowCategoryTotal);
  // The bound is the size of PrintCategories in the header and has to follow it.
  for (int type = 0; type < 2; ++type)
    result.PrintCategories[type] =
        AIni.ReadString(ListSection, PrintCategoriesKey(type), defaults.PrintCategories[type]);
  return result;
}

// Writes the defaults out too, so a default changed later does not reach a file saved before.
void WriteStockListSettings(TCustomIniFile& AIni, const TStockListSettings& AValue) {
  AIni.WriteBool(ListSection, QStringLiteral("ExistsOnly"), AValue.ExistsOnly);
  AIni.WriteBool(ListSection, QStringLiteral("ShowTotal"), AValue.ShowTotal);
  AIni.WriteBool(ListSection, QStringLiteral("ShowCategoryTotal"), AValue.ShowCategoryTotal);
  for (int type = 0; type < 2; ++type)
    AIni.WriteString(ListSection, PrintCategoriesKey(type), AValue.PrintCategories[type]);
}

TStockEditorSettings ReadStockEditorSettings(const TCustomIniFile& AIni) {
  const TStockEditorSettings defaults;
  TStockEditorSettings result;
  result.TitleFontSize =
      AIni.ReadInteger(EditorSection, QStringLiteral("TitleFontSize"), defaults.TitleFontSize);
  result.CategoryWidth =
      AIni.ReadInteger(EditorSection, QStringLiteral("CategoryWidth"), defaults.CategoryWidth);
  return result;
}

}  // namespace pelok
