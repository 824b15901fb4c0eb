/*
 * Stores what the front screen and the slip list show, their text colours and the places of their
 * grids' column widths. Switches and the column count go through key tables, colours through the
 * file's colour calls. The widths themselves are not read or written here: callers get a section
 * and key to use.
 */
#include "databases/settings/frontscreensettings.h"

#include "databases/inifiles.h"
#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const QString FrontSection = QStringLiteral("Front");
const TSettingKey<TFrontSettings> FrontKeys[] = {
    {"ShowTotal", &TFrontSettings::ShowTotal},
    {"ShowReason", &TFrontSettings::ShowReason},
    {"StoreGridColumnWidths", &TFrontSettings::StoreGridColumnWidths},
};

const QString SlipListSection = QStringLiteral("SlipList");
const TSettingKey<TSlipListSettings> SlipListOptionKeys[] = {
    {"ShowDeleted", &TSlipListSettings::ShowDeleted},
    {"StoreGridColumnWidths", &TSlipListSettings::StoreGridColumnWidths},
};
// Kept apart from the options so that saving those does not touch the count that belongs to the
// stored widths, and the other way round.
const TSettingKey<TSlipListSettings> SlipListColumnKeys[] = {
    {"ColumnCount", &TSlipListSettings::ColumnCount},
};
const QString ClaimColorKey = QStringLiteral("ClaimTextColor");
const QString CreditColorKey = QStringLiteral("CreditTextColor");

}  // namespace

TFrontSettings ReadFrontSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, FrontSection, FrontKeys);
}

void WriteFrontSettings(TCustomIniFile& AIni, const TFrontSettings& AValue) {
  WriteSettingKeys(AIni, FrontSection, AValue, FrontKeys);
}

TSettingPlace FrontGridColumnWidthsPlace(const QString& AGridName) {
  // A grid named "VisitGrid" gets the key VisitGrid.ColumnWidths, so renaming a grid loses its
  // stored widths.
  return {FrontSection, AGridName + QStringLiteral(".ColumnWidths")};
}

TSlipListSettings ReadSlipListSettings(const TCustomIniFile& AIni, int AColumnCount) {
  TSlipListSettings result;
  // Must come before the read, which keeps the value for a missing key. With 12 passed in, a
  // stored 10 gives 10 and no stored count gives 12.
  result.ColumnCount = AColumnCount;
  ReadSettingGroups(AIni, SlipListSection, result, SlipListOptionKeys, SlipListColumnKeys);
  return result;
}

void WriteSlipListOptions(TCustomIniFile& AIni, const TSlipListSettings& AValue) {
  WriteSettingKeys(AIni, SlipListSection, AValue, SlipListOptionKeys);
}

void WriteSlipListColumnCount(TCustomIniFile& AIni, const TSlipListSettings& AValue) {
  WriteSettingKeys(AIni, SlipListSection, AValue, SlipListColumnKeys);
}

TSettingPlace SlipListColumnWidthsPlace() {
  return {SlipListSection, QStringLiteral("SlipGrid.ColumnWidths")};
}

TColor ReadClaimTextColor(const TCustomIniFile& AIni) {
  // Both screens take this colour from the slip list's section; the customer viewer has a key of
  // the same name in its own section, with its own default.
  return AIni.ReadColor(SlipListSection, ClaimColorKey, DefaultClaimTextColor);
}

TColor ReadCreditTextColor(const TCustomIniFile& AIni) {
  return AIni.ReadColor(SlipListSection, CreditColorKey, DefaultCreditTextColor);
}

void WriteSlipListColors(TCustomIniFile& AIni, TColor AClaim, TColor ACredit) {
  AIni.WriteColor(SlipListSection, ClaimColorKey, AClaim);
  AIni.WriteColor(SlipListSection, CreditColorKey, ACredit);
}

}  // namespace pelok
