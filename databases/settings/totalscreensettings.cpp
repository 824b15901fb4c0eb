/*
 * Ties each option of the totals screens to its ini key in small tables, which the read and write
 * functions pass to shared helpers together with a section name. Where a section is saved
 * piecemeal, it has one table per moment of saving: the reader joins them into one struct, and
 * each writer hands over a single table, so the section's other keys stay as stored. A key added
 * to such a section must therefore sit in a table its reader uses. Saved rank selections have no
 * fixed keys and go straight to the ini file under the name the caller gives.
 */
#include "databases/settings/totalscreensettings.h"

#include "databases/inifiles.h"
#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const TSettingKey<TApproachTotalSettings> ApproachTotalKeys[] = {
    {"ShowAllCategory", &TApproachTotalSettings::ShowAllCategory},
};
const TSettingKey<TWeekTotalSettings> WeekTotalKeys[] = {
    {"ShowSummary", &TWeekTotalSettings::ShowSummary},
};
const TSettingKey<TWorkTotalSettings> WorkTotalKeys[] = {
    {"TotalType", &TWorkTotalSettings::TotalType},
};
// The full set of the section: the reader uses this table alone, so a MenuTotal key missing here
// is not read.
const TSettingKey<TMenuTotalSettings> MenuTotalKeys[] = {
    {"StaffType", &TMenuTotalSettings::StaffType},
    {"ShowMenuTax", &TMenuTotalSettings::ShowMenuTax},
};
// Repeats one row of MenuTotalKeys. The key text must stay the same in both tables, or the value
// would be saved under a name the reader does not look up.
const TSettingKey<TMenuTotalSettings> MenuTotalShowMenuTaxKey[] = {
    {"ShowMenuTax", &TMenuTotalSettings::ShowMenuTax},
};
// One section name serves two stores: FitMax goes through the ini passed as AIni, the item lists
// through the one passed as ACompany. Their key names do not overlap.
const QString TargetChartSection = QStringLiteral("TargetChart");
const TSettingKey<TTargetChartSettings> TargetChartKeys[] = {
    {"FitMax", &TTargetChartSettings::FitMax},
};
// The shop's and the staff's items have a table each, so that saving one list leaves the other as
// stored.
const TSettingKey<TTargetChartItems> TargetChartShopItemsKey[] = {
    {"ShopUsage", &TTargetChartItems::ShopUsage},
};
const TSettingKey<TTargetChartItems> TargetChartStaffItemsKey[] = {
    {"StaffUsage", &TTargetChartItems::StaffUsage},
};
const TSettingKey<TTargetTransitionSettings> TargetTransitionKeys[] = {
    {"Vertical", &TTargetTransitionSettings::Vertical},
    {"ScoreKey", &TTargetTransitionSettings::ScoreKey},
};

const QString SalesTransitionSection = QStringLiteral("SalesTransition");
// The chart options and the list's figures are saved by different functions, hence two tables for
// one struct.
const TSettingKey<TSalesTransitionSettings> SalesTransitionOptionKeys[] = {
    {"IsVertical", &TSalesTransitionSettings::IsVertical},
    {"GraphName", &TSalesTransitionSettings::GraphName},
};
const TSettingKey<TSalesTransitionSettings> SalesTransitionDisplayKeys[] = {
    {"DisplayNames", &TSalesTransitionSettings::DisplayNames},
};

const QString ShopRankingSection = QStringLiteral("ShopRanking");
const TSettingKey<TShopRankingSettings> ShopRankingSortKeys[] = {
    {"LastSort", &TShopRankingSettings::LastSort},
};
const TSettingKey<TShopRankingSettings> ShopRankingColumnKeys[] = {
    {"DisplayCols", &TShopRankingSettings::DisplayCols},
};

const QString StaffRankingSection = QStringLiteral("StaffRanking");
// A section of its own keeps names chosen by users apart from the fixed keys: a selection named
// LastSort would otherwise overwrite the ranking's sort column.
const QString RankSelectionSection = QStringLiteral("StaffRanking.RankSelection");
const TSettingKey<TStaffRankingSettings> StaffRankingSortKeys[] = {
    {"LastSort", &TStaffRankingSettings::LastSort},
};
const TSettingKey<TStaffRankingSettings> StaffRankingColumnKeys[] = {
    {"DisplayCols", &TStaffRankingSettings::DisplayCols},
};
// In the order the display dialog writes them.
const TSettingKey<TStaffRankingSettings> StaffRankingDisplayKeys[] = {
    {"ShowDeleted", &TStaffRankingSettings::ShowDeleted},
    {"DisplayRanks", &TStaffRankingSettings::DisplayRanks},
};
// Kept out of the display table, so that confirming the display dialog does not also store the
// opening option.
const TSettingKey<TStaffRankingSettings> StaffRankingOptionKeys[] = {
    {"DefaultIsOwnStaff", &TStaffRankingSettings::DefaultIsOwnStaff},
};

// Each row is marked true, that is, read but not written, which fits a section that has no write
// function.
const TSettingKey<THtmlTotalSettings> HtmlTotalKeys[] = {
    {"FolderName", &THtmlTotalSettings::FolderName, true},
    {"StyleSheet", &THtmlTotalSettings::StyleSheet, true},
    {"Scripts", &THtmlTotalSettings::Scripts, true},
};

}  // namespace

TApproachTotalSettings ReadApproachTotalSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("ApproachTotal"), ApproachTotalKeys);
}

void WriteApproachTotalSettings(TCustomIniFile& AIni, const TApproachTotalSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("ApproachTotal"), AValue, ApproachTotalKeys);
}

TWeekTotalSettings ReadWeekTotalSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("WeekTotal"), WeekTotalKeys);
}

void WriteWeekTotalSettings(TCustomIniFile& AIni, const TWeekTotalSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("WeekTotal"), AValue, WeekTotalKeys);
}

TWorkTotalSettings ReadWorkTotalSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("WorkTotal"), WorkTotalKeys);
}

void WriteWorkTotalSettings(TCustomIniFile& AIni, const TWorkTotalSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("WorkTotal"), AValue, WorkTotalKeys);
}

TMenuTotalSettings ReadMenuTotalSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("MenuTotal"), MenuTotalKeys);
}

void WriteMenuTotalSettings(TCustomIniFile& AIni, const TMenuTotalSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("MenuTotal"), AValue, MenuTotalKeys);
}

// Takes the whole struct but stores one field of it; the StaffType in AValue is ignored, so the
// caller need not have it up to date.
void WriteMenuTotalShowMenuTax(TCustomIniFile& AIni, const TMenuTotalSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("MenuTotal"), AValue, MenuTotalShowMenuTaxKey);
}

TTargetChartSettings ReadTargetChartSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, TargetChartSection, TargetChartKeys);
}

TTargetChartItems ReadTargetChartItems(const TCustomIniFile& ACompany) {
  // StaffUsage takes its default from ShopUsage while this object is built, before anything is
  // read. A company that stored only its own ShopUsage list thus still gets the built-in list for
  // its staff, not the stored one.
  TTargetChartItems result;
  ReadSettingGroups(ACompany, TargetChartSection, result, TargetChartShopItemsKey,
                    TargetChartStaffItemsKey);
  return result;
}

void WriteTargetChartShopItems(TCustomIniFile& ACompany, const TTargetChartItems& AValue) {
  WriteSettingKeys(ACompany, TargetChartSection, AValue, TargetChartShopItemsKey);
}

void WriteTargetChartStaffItems(TCustomIniFile& ACompany, const TTargetChartItems& AValue) {
  WriteSettingKeys(ACompany, TargetChartSection, AValue, TargetChartStaffItemsKey);
}

void WriteTargetChartSettings(TCustomIniFile& AIni, const TTargetChartSettings& AValue) {
  WriteSettingKeys(AIni, TargetChartSection, AValue, TargetChartKeys);
}

TTargetTransitionSettings ReadTargetTransitionSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("TargetTransition"), TargetTransitionKeys);
}

void WriteTargetTransitionSettings(TCustomIniFile& AIni, const TTargetTransitionSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("TargetTransition"), AValue, TargetTransitionKeys);
}

TSalesTransitionSettings ReadSalesTransitionSettings(const TCustomIniFile& AIni) {
  TSalesTransitionSettings result;
  // Both tables fill the same struct, so one call gives the screen its options and its displayed
  // figures.
  ReadSettingGroups(AIni, SalesTransitionSection, result, SalesTransitionOptionKeys,
                    SalesTransitionDisplayKeys);
  return result;
}

// Despite the whole struct being passed, DisplayNames is not stored here;
// WriteSalesTransitionDisplayNames does that.
void WriteSalesTransitionSettings(TCustomIniFile& AIni, const TSalesTransitionSettings& AValue) {
  WriteSettingKeys(AIni, SalesTransitionSection, AValue, SalesTransitionOptionKeys);
}

void WriteSalesTransitionDisplayNames(TCustomIniFile& AIni,
                                      const TSalesTransitionSettings& AValue) {
  WriteSettingKeys(AIni, SalesTransitionSection, AValue, SalesTransitionDisplayKeys);
}

TShopRankingSettings ReadShopRankingSettings(const TCustomIniFile& AIni) {
  TShopRankingSettings result;
  // A column table dropped from this call would still be written, but its value would be lost at
  // the next opening.
  ReadSettingGroups(AIni, ShopRankingSection, result, ShopRankingSortKeys, ShopRankingColumnKeys);
  return result;
}

void WriteShopRankingLastSort(TCustomIniFile& AIni, const TShopRankingSettings& AValue) {
  WriteSettingKeys(AIni, ShopRankingSection, AValue, ShopRankingSortKeys);
}

void WriteShopRankingDisplayCols(TCustomIniFile& AIni, const TShopRankingSettings& AValue) {
  WriteSettingKeys(AIni, ShopRankingSection, AValue, ShopRankingColumnKeys);
}

TStaffRankingSettings ReadStaffRankingSettings(const TCustomIniFile& AIni) {
  TStaffRankingSettings result;
  // The four tables together cover the five fields of the struct. A table added for a new writer
  // has to be listed here as well.
  ReadSettingGroups(AIni, StaffRankingSection, result, StaffRankingSortKeys, StaffRankingColumnKeys,
                    StaffRankingDisplayKeys, StaffRankingOptionKeys);
  return result;
}

void WriteStaffRankingLastSort(TCustomIniFile& AIni, const TStaffRankingSettings& AValue) {
  WriteSettingKeys(AIni, StaffRankingSection, AValue, StaffRankingSortKeys);
}

void WriteStaffRankingDisplayCols(TCustomIniFile& AIni, const TStaffRankingSettings& AValue) {
  WriteSettingKeys(AIni, StaffRankingSection, AValue, StaffRankingColumnKeys);
}

// Stores two keys at once, ShowDeleted and then DisplayRanks, so AValue must hold the current
// value of both, even if the user changed only one.
void WriteStaffRankingDisplay(TCustomIniFile& AIni, const TStaffRankingSettings& AValue) {
  WriteSettingKeys(AIni, StaffRankingSection, AValue, StaffRankingDisplayKeys);
}

void WriteStaffRankingOptions(TCustomIniFile& AIni, const TStaffRankingSettings& AValue) {
  WriteSettingKeys(AIni, StaffRankingSection, AValue, StaffRankingOptionKeys);
}

THtmlTotalSettings ReadHtmlTotalSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Html"), HtmlTotalKeys);
}

// The names are not known beforehand, so the whole section is fetched instead of being looked up
// key by key.
void ReadRankSelections(const TCustomIniFile& AIni, TStringList& ALines) {
  AIni.ReadSectionValues(RankSelectionSection, ALines);
}

// Tells whether a name is taken, so a caller can ask before WriteRankSelection stores new keys
// under it.
bool RankSelectionExists(const TCustomIniFile& AIni, const QString& AName) {
  return AIni.ValueExists(RankSelectionSection, AName);
}

// Does not check for an existing selection itself: the same name means the same key.
void WriteRankSelection(TCustomIniFile& AIni, const QString& AName, const QString& AKeys) {
  AIni.WriteString(RankSelectionSection, AName, AKeys);
}

void DeleteRankSelection(TCustomIniFile& AIni, const QString& AName) {
  AIni.DeleteKey(RankSelectionSection, AName);
}

}  // namespace pelok
