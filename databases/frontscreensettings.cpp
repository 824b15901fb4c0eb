/*
 * Ties two option structs to sections of a settings store through tables that pair each key name
 * with a struct member. Reading and writing a group go through the same table, so a key name
 * cannot differ between the two directions. The slip list has two tables for one section: a single
 * read fills both groups, while each group has its own write.
 */
#include "databases/frontscreensettings.h"

#include "databases/inifiles.h"
#include "databases/settingkeys.h"

namespace pelok {

namespace {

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
// Apart from the options, so that saving those leaves the stored count as it was.
const TSettingKey<TSlipListSettings> SlipListColumnKeys[] = {
    {"ColumnCount", &TSlipListSettings::ColumnCount},
};

}  // namespace

TFrontSettings ReadFrontSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Front"), FrontKeys);
}

void WriteFrontSettings(TCustomIniFile& AIni, const TFrontSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("Front"), AValue, FrontKeys);
}

TSlipListSettings ReadSlipListSettings(const TCustomIniFile& AIni, int AColumnCount) {
  TSlipListSettings result;
  // Set before the read, since the struct's own 0 would otherwise remain when no count is stored.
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

}  // namespace pelok
