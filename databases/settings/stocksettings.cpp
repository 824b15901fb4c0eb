/*
 * Loads and saves the stock screens' options in four sections of the workstation's settings file.
 * The history and totals options go through key tables, while the list and editor options are read
 * field by field, with a default-built struct supplying the fallback values. The stock list also
 * keeps one text per display type under numbered keys, which its reader and writer must build in
 * the same way.
 */
#include "databases/settings/stocksettings.h"

#include "databases/inifiles.h"
#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const QString StockListSection = QStringLiteral("StockList");
const QString StockEditorSection = QStringLiteral("StockEditor");

// Builds one key per display type: 0 gives "PrintCategories_0" for item categories and 1 gives
// "PrintCategories_1" for suppliers.
QString PrintCategoriesKey(int AType) {
  return QStringLiteral("PrintCategories_%1").arg(AType);
}

const TSettingKey<TStockHistorySettings> StockHistoryKeys[] = {
    {"ShowEnabledOnly", &TStockHistorySettings::ShowEnabledOnly},
};
// ShowTotal and ShowCategoryTotal are also key names in "StockList"; the separate sections keep
// the two screens' choices independent.
const TSettingKey<TStockTotalSettings> StockTotalKeys[] = {
    {"ShowCategory", &TStockTotalSettings::ShowCategory},
    {"ShowCategoryTotal", &TStockTotalSettings::ShowCategoryTotal},
    {"ShowTotal", &TStockTotalSettings::ShowTotal},
    {"ShowTotalOut", &TStockTotalSettings::ShowTotalOut},
};

}  // namespace

TStockListSettings ReadStockListSettings(const TCustomIniFile& AIni) {
  // An untouched copy supplies the fallbacks, so the defaults stay written once, in the header's
  // member initialisers.
  const TStockListSettings defaults;
  TStockListSettings result;
  result.ExistsOnly =
      AIni.ReadBool(StockListSection, QStringLiteral("ExistsOnly"), defaults.ExistsOnly);
  result.ShowTotal =
      AIni.ReadBool(StockListSection, QStringLiteral("ShowTotal"), defaults.ShowTotal);
  result.ShowCategoryTotal = AIni.ReadBool(StockListSection, QStringLiteral("ShowCategoryTotal"),
                                           defaults.ShowCategoryTotal);
  // The bound of 2 is the size of PrintCategories, and the loop in WriteStockListSettings repeats
  // it. A third display type needs the array and both loops changed together.
  for (int type = 0; type < 2; ++type)
    result.PrintCategories[type] =
        AIni.ReadString(StockListSection, PrintCategoriesKey(type), defaults.PrintCategories[type]);
  return result;
}

void WriteStockListSettings(TCustomIniFile& AIni, const TStockListSettings& AValue) {
  AIni.WriteBool(StockListSection, QStringLiteral("ExistsOnly"), AValue.ExistsOnly);
  AIni.WriteBool(StockListSection, QStringLiteral("ShowTotal"), AValue.ShowTotal);
  AIni.WriteBool(StockListSection, QStringLiteral("ShowCategoryTotal"), AValue.ShowCategoryTotal);
  // An empty text is written too, since it is a real choice, meaning all groups, and must replace
  // an earlier selection.
  for (int type = 0; type < 2; ++type)
    AIni.WriteString(StockListSection, PrintCategoriesKey(type), AValue.PrintCategories[type]);
}

TStockEditorSettings ReadStockEditorSettings(const TCustomIniFile& AIni) {
  const TStockEditorSettings defaults;
  TStockEditorSettings result;
  result.TitleFontSize =
      AIni.ReadInteger(StockEditorSection, QStringLiteral("TitleFontSize"), defaults.TitleFontSize);
  result.CategoryWidth =
      AIni.ReadInteger(StockEditorSection, QStringLiteral("CategoryWidth"), defaults.CategoryWidth);
  return result;
}

// Both stock history lists share this one section, so a change saved from one also applies to the
// other when it next reads.
TStockHistorySettings ReadStockHistorySettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("StockHistory"), StockHistoryKeys);
}

void WriteStockHistorySettings(TCustomIniFile& AIni, const TStockHistorySettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("StockHistory"), AValue, StockHistoryKeys);
}

TStockTotalSettings ReadStockTotalSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("StockTotal"), StockTotalKeys);
}

void WriteStockTotalSettings(TCustomIniFile& AIni, const TStockTotalSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("StockTotal"), AValue, StockTotalKeys);
}

}  // namespace pelok
