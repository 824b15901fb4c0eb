/*
 * Reads and writes the "Slip" section, which exists in the workstation's file, in the company's
 * shared settings and in each shop's row of the database. The first two go through key tables and
 * a TCustomIniFile, and the caller picks the store by the object it passes, since the section name
 * is the same for both. The two log switches bypass the tables and are read and written as text
 * through TCommonDatabase for a given shop.
 */
#include "databases/settings/slipsettings.h"

#include "databases/commondatabase.h"
#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const QString SlipSection = QStringLiteral("Slip");
const QString SlipLogEnabledKey = QStringLiteral("EnabledLog");
const QString SlipLogOnShopKey = QStringLiteral("ShowLogOnShop");

// A stored text as a whole number, or ADefault for none.
int SlipLogNumber(const QString& AText, int ADefault) {
  bool number = false;
  // trimmed() lets " 1 " count as 1. toInt() clears the flag for an empty text, for letters and
  // for a number too large for an int, so each of these ends in ADefault.
  const int value = AText.trimmed().toInt(&number);
  return number ? value : ADefault;
}

const TSettingKey<TLocalSlipSettings> SlipLocalKeys[] = {
    {"MinStayMinutes", &TLocalSlipSettings::MinStayMinutes},
};

// The writers' tables are kept apart so that saving one page leaves the keys of the others alone.
const TSettingKey<TSlipSettings> SlipEntryKeys[] = {
    {"UseSpecialOff", &TSlipSettings::UseSpecialOff},
    {"ApplyLastMenus", &TSlipSettings::ApplyLastMenus},
};
const TSettingKey<TSlipSettings> SlipNextReserveReasonKey[] = {
    {"NextReserveReasonKey", &TSlipSettings::NextReserveReasonKey},
};
const TSettingKey<TSlipSettings> SlipTotalPercentOffKey[] = {
    {"TotalPercentOffByItem", &TSlipSettings::TotalPercentOffByItem},
};

const TSettingKey<TSlipCalcSettings> SlipCalcKeys[] = {
    {"DefaultRoundType", &TSlipCalcSettings::DefaultRoundType},
    {"DefaultFractionType", &TSlipCalcSettings::DefaultFractionType},
    {"DefaultTaxCalcMethod", &TSlipCalcSettings::DefaultTaxCalcMethod},
};

// The full set ReadSlipSettings fills. AllowBefore, AllowAfter and MaxItemStaffCount appear in no
// writer's table here, so changing them in the struct and saving has no effect on the store.
const TSettingKey<TSlipSettings> SlipSharedKeys[] = {
    {"AllowBefore", &TSlipSettings::AllowBefore},
    {"AllowAfter", &TSlipSettings::AllowAfter},
    {"UseSpecialOff", &TSlipSettings::UseSpecialOff},
    {"ApplyLastMenus", &TSlipSettings::ApplyLastMenus},
    {"NextReserveReasonKey", &TSlipSettings::NextReserveReasonKey},
    {"TotalPercentOffByItem", &TSlipSettings::TotalPercentOffByItem},
    {"MenuSheet", &TSlipSettings::MenuSheet},
    {"MaxItemStaffCount", &TSlipSettings::MaxItemStaffCount},
};

const TSettingKey<TSlipSettings> SlipMenuSheetKeys[] = {
    {"MenuSheet", &TSlipSettings::MenuSheet},
};

}  // namespace

// Needs the workstation's file: given the shared settings, it would look for MinStayMinutes in a
// store that is not meant to hold it.
TLocalSlipSettings ReadLocalSlipSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, SlipSection, SlipLocalKeys);
}

void WriteLocalSlipSettings(TCustomIniFile& AIni, const TLocalSlipSettings& AValue) {
  WriteSettingKeys(AIni, SlipSection, AValue, SlipLocalKeys);
}

void WriteSlipEntrySettings(TCustomIniFile& AIni, const TSlipSettings& AValue) {
  WriteSettingKeys(AIni, SlipSection, AValue, SlipEntryKeys);
}

void WriteSlipNextReserveReason(TCustomIniFile& AIni, const TSlipSettings& AValue) {
  WriteSettingKeys(AIni, SlipSection, AValue, SlipNextReserveReasonKey);
}

void WriteSlipTotalPercentOffByItem(TCustomIniFile& AIni, const TSlipSettings& AValue) {
  WriteSettingKeys(AIni, SlipSection, AValue, SlipTotalPercentOffKey);
}

TSlipCalcSettings ReadSlipCalcSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, SlipSection, SlipCalcKeys);
}

void WriteSlipCalcSettings(TCustomIniFile& AIni, const TSlipCalcSettings& AValue) {
  WriteSettingKeys(AIni, SlipSection, AValue, SlipCalcKeys);
}

TSlipSettings ReadSlipSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, SlipSection, SlipSharedKeys);
}

void WriteSlipMenuSheet(TCustomIniFile& AIni, const TSlipSettings& AValue) {
  WriteSettingKeys(AIni, SlipSection, AValue, SlipMenuSheetKeys);
}

// The default of 1 makes logging opt-out: nothing stored or "abc" gives true, while "0" and "-1"
// give false.
bool ReadSlipLogEnabled(TCommonDatabase& ADb, int AShopID) {
  return SlipLogNumber(ADb.ReadSetting(AShopID, SlipSection, SlipLogEnabledKey, QString()), 1) >= 1;
}

// The default of 0 makes this opt-in: nothing stored or unreadable text gives false, and "1" gives
// true.
bool ReadSlipLogShownOnShop(TCommonDatabase& ADb, int AShopID) {
  return SlipLogNumber(ADb.ReadSetting(AShopID, SlipSection, SlipLogOnShopKey, QString()), 0) > 0;
}

// Both switches are written on every call, so a caller changing one must pass the current state of
// the other. The "1" and "0" written here are what the two readers turn back into true and false.
void WriteSlipLogSettings(TCommonDatabase& ADb, int AShopID, bool AEnabled, bool AShownOnShop) {
  ADb.WriteSetting(AShopID, SlipSection, SlipLogEnabledKey,
                   AEnabled ? QStringLiteral("1") : QStringLiteral("0"));
  ADb.WriteSetting(AShopID, SlipSection, SlipLogOnShopKey,
                   AShownOnShop ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace pelok
