/*
 * Reads the two sections that decide how the till's drawer opens, each through its own key table.
 * Both are read-only here: no writer exists for either, so a value changes only where the settings
 * are edited by other means.
 */
#include "databases/settings/cashdrawersettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const TSettingKey<TCashRegisterSettings> CashRegisterKeys[] = {
    {"EnabledOpen", &TCashRegisterSettings::EnabledOpen},
    {"CallAppName", &TCashRegisterSettings::CallAppName},
    {"CashFontSize", &TCashRegisterSettings::CashFontSize, true},
};

const TSettingKey<TCashDrawerSettings> CashDrawerKeys[] = {
    {"Port", &TCashDrawerSettings::Port},
    {"Command", &TCashDrawerSettings::Command},
};

}  // namespace

TCashRegisterSettings ReadCashRegisterSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("CashRegister"), CashRegisterKeys);
}

TCashDrawerSettings ReadCashDrawerSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("CashDrawer"), CashDrawerKeys);
}

}  // namespace pelok
