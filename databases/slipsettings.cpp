#include "databases/slipsettings.h"

#include "databases/settingkeys.h"

namespace pelok {

namespace {

const QString Section = QStringLiteral("Slip");

const TSettingKey<TLocalSlipSettings> LocalKeys[] = {
    {"MinStayMinutes", &TLocalSlipSettings::MinStayMinutes},
};

const TSettingKey<TSlipSettings> SharedKeys[] = {
    {"AllowBefore", &TSlipSettings::AllowBefore},
    {"AllowAfter", &TSlipSettings::AllowAfter},
    {"UseSpecialOff", &TSlipSettings::UseSpecialOff},
    {"ApplyLastMenus", &TSlipSettings::ApplyLastMenus},
    {"NextReserveReasonKey", &TSlipSettings::NextReserveReasonKey},
    {"TotalPercentOffByItem", &TSlipSettings::TotalPercentOffByItem},
    {"MenuSheet", &TSlipSettings::MenuSheet},
    {"MaxItemStaffCount", &TSlipSettings::MaxItemStaffCount},
};

}  // namespace

TLocalSlipSettings ReadLocalSlipSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, Section, LocalKeys);
}

void WriteLocalSlipSettings(TCustomIniFile& AIni, const TLocalSlipSettings& AValue) {
  WriteSettingKeys(AIni, Section, AValue, LocalKeys);
}

TSlipSettings ReadSlipSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, Section, SharedKeys);
}

}  // namespace pelok
