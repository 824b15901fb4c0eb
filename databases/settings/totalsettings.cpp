/*
 * Reads and writes the options of the totals screens, with two tables over the one Total section.
 * The totals screens save through TotalKeys, where the rows marked true are read only, while the
 * score page saves through TotalTermKeys, where the same fields are writable. Thus neither save
 * touches what belongs to the other, except EnabledSubsidiary, which both store.
 */
#include "databases/settings/totalsettings.h"

#include "databases/inifiles.h"
#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const QString TotalSection = QStringLiteral("Total");
const QString ShopTotalSection = QStringLiteral("ShopTotal");

// The terms and the sharing of the tax type are set by the score page of the settings
// (TotalTermKeys), never by a totals screen.
const TSettingKey<TTotalSettings> TotalKeys[] = {
    {"DayOfInitLastMonth", &TTotalSettings::DayOfInitLastMonth, true},
    {"MonthSeparateDay", &TTotalSettings::MonthSeparateDay, true},
    {"EnabledSubsidiary", &TTotalSettings::EnabledSubsidiary},
    {"DisplayTaxType", &TTotalSettings::DisplayTaxType},
    {"ShareTaxType", &TTotalSettings::ShareTaxType, true},
};
// DisplayTaxType is left out, so saving the score page keeps the tax type last picked on a totals
// screen.
const TSettingKey<TTotalSettings> TotalTermKeys[] = {
    {"ShareTaxType", &TTotalSettings::ShareTaxType},
    {"MonthSeparateDay", &TTotalSettings::MonthSeparateDay},
    {"DayOfInitLastMonth", &TTotalSettings::DayOfInitLastMonth},
    {"EnabledSubsidiary", &TTotalSettings::EnabledSubsidiary},
};

const TSettingKey<TShopTotalSettings> ShopTotalKeys[] = {
    {"ShowCash", &TShopTotalSettings::ShowCash},
    {"ShowCoinCounts", &TShopTotalSettings::ShowCoinCounts},
    {"ShowCreditDetail", &TShopTotalSettings::ShowCreditDetail},
    {"ShowGiftDetail", &TShopTotalSettings::ShowGiftDetail, true},
    {"ShowApproach", &TShopTotalSettings::ShowApproach},
    {"ShowPaymentOfStaff", &TShopTotalSettings::ShowPaymentOfStaff, true},
};

}  // namespace

TTotalSettings ReadTotalSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, TotalSection, TotalKeys);
}

// With the marked rows skipped, this stores EnabledSubsidiary and DisplayTaxType.
void WriteTotalSettings(TCustomIniFile& AIni, const TTotalSettings& AValue) {
  WriteSettingKeys(AIni, TotalSection, AValue, TotalKeys);
}

void WriteTotalTermSettings(TCustomIniFile& AIni, const TTotalSettings& AValue) {
  WriteSettingKeys(AIni, TotalSection, AValue, TotalTermKeys);
}

void WriteScreenDisplayTaxType(TCustomIniFile& AIni, const QString& AScreen, int AValue) {
  // Here DisplayTaxType is a section with one key per screen, not the key of that name in Total.
  AIni.WriteInteger(QStringLiteral("DisplayTaxType"), AScreen, AValue);
}

TShopTotalSettings ReadShopTotalSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, ShopTotalSection, ShopTotalKeys);
}

void WriteShopTotalSettings(TCustomIniFile& AIni, const TShopTotalSettings& AValue) {
  WriteSettingKeys(AIni, ShopTotalSection, AValue, ShopTotalKeys);
}

int ReadScreenDisplayTaxType(const TCustomIniFile& AIni, const QString& AScreen) {
  const TTotalSettings settings = ReadTotalSettings(AIni);
  if (settings.ShareTaxType) return settings.DisplayTaxType;
  // The shared type is the fallback. With 1 shared and 2 stored for the screen, the result is 1
  // while sharing is on and 2 once it is off; a screen with nothing stored gets 1.
  return AIni.ReadInteger(QStringLiteral("DisplayTaxType"), AScreen, settings.DisplayTaxType);
}

}  // namespace pelok
