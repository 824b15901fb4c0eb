/*
 * Reads the ranking options through key tables; only the customer ranking's sort is also written
 * here. The web ranking's default address comes from the caller, so its read runs through the
 * table by hand in place of the shared helper.
 */
#include "databases/settings/rankingsettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const TSettingKey<TQuorinSettings> QuorinKeys[] = {
    {"Enabled", &TQuorinSettings::Enabled},
    {"UseDefaultBrowser", &TQuorinSettings::UseDefaultBrowser},
};
const TSettingKey<TWebRankingSettings> WebRankingKeys[] = {
    {"Enabled", &TWebRankingSettings::Enabled},
    {"Name", &TWebRankingSettings::Name},
    {"URL", &TWebRankingSettings::URL},
    {"UseDefaultBrowser", &TWebRankingSettings::UseDefaultBrowser},
};
const TSettingKey<TCustomerRankingSettings> CustomerRankingKeys[] = {
    {"InitialSort", &TCustomerRankingSettings::InitialSort},
};

}  // namespace

TQuorinSettings ReadQuorinSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Quorin"), QuorinKeys);
}

TWebRankingSettings ReadWebRankingSettings(const TCustomIniFile& AIni, const QString& ADefaultUrl) {
  TWebRankingSettings result;
  // Set before the loop so that the key's read finds it as the default: a stored URL replaces it,
  // an absent one leaves it. Set afterwards, it would overwrite the stored address.
  result.URL = ADefaultUrl;
  for (const TSettingKey<TWebRankingSettings>& key : WebRankingKeys)
    key.Read(AIni, QStringLiteral("WebRanking"), result);
  return result;
}

TCustomerRankingSettings ReadCustomerRankingSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("CustomerRanking"), CustomerRankingKeys);
}

void WriteCustomerRankingSettings(TCustomIniFile& AIni, const TCustomerRankingSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("CustomerRanking"), AValue, CustomerRankingKeys);
}

}  // namespace pelok
