/*
 * Reads and writes the cash book screens' workstation settings through key tables. The coin count
 * editor hands out its struct, while the cash list's view and the morning change are single
 * numbers to callers and are wrapped in private one-field structs to fit the same table functions.
 */
#include "databases/settings/cashbooksettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const TSettingKey<TCoinCountEditorSettings> CoinCountEditorKeys[] = {
    {"ExpensiveFirst", &TCoinCountEditorSettings::ExpensiveFirst, true},
    {"TotalFontSize", &TCoinCountEditorSettings::TotalFontSize, true},
};

struct TCashListSettingsRow {
  int SalesViewType = 0;
};
const TSettingKey<TCashListSettingsRow> CashListSettingKeys[] = {
    {"SalesViewType", &TCashListSettingsRow::SalesViewType},
};

// The initial value is the default for a missing key, so a workstation that never stored Morning
// proposes 50000.
struct TCashMorningRow {
  int Morning = 50000;
};
const TSettingKey<TCashMorningRow> CashMorningKeys[] = {
    {"Morning", &TCashMorningRow::Morning},
};

}  // namespace

TCoinCountEditorSettings ReadCoinCountEditorSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("CoinCountEditor"), CoinCountEditorKeys);
}

int ReadCashListSalesViewType(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("CashList"), CashListSettingKeys).SalesViewType;
}

void WriteCashListSalesViewType(TCustomIniFile& AIni, int AValue) {
  // The braces fill the row's single field; a second field would need its own value here.
  WriteSettingKeys(AIni, QStringLiteral("CashList"), TCashListSettingsRow{AValue},
                   CashListSettingKeys);
}

int ReadCashMorning(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Cash"), CashMorningKeys).Morning;
}

void WriteCashMorning(TCustomIniFile& AIni, int AValue) {
  WriteSettingKeys(AIni, QStringLiteral("Cash"), TCashMorningRow{AValue}, CashMorningKeys);
}

}  // namespace pelok
