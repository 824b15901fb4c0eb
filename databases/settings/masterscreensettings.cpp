/*
 * Reads and writes three small groups of options through key tables that pair a key's name with
 * the struct member holding it. Each read and write pair passes the same section and table to the
 * shared helpers, so a new option needs only a member with its default and a table row. The caller
 * chooses the store, as any TCustomIniFile is taken.
 */
#include "databases/settings/masterscreensettings.h"

#include "databases/inifiles.h"
#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const QString MenuSheetEditorSection = QStringLiteral("MenuSheetEditor");
// The true on CategoryWidth marks it as only read: WriteMenuSheetEditorSettings passes the whole
// struct, yet a width changed in it does not reach the store.
const TSettingKey<TMenuSheetEditorSettings> MenuSheetEditorKeys[] = {
    {"CategoryWidth", &TMenuSheetEditorSettings::CategoryWidth, true},
    {"ShowDontUse", &TMenuSheetEditorSettings::ShowDontUse},
    {"ShowDontUsePrice", &TMenuSheetEditorSettings::ShowDontUsePrice},
};
const TSettingKey<TStaffListSettings> StaffListKeys[] = {
    {"ShowByDisplayShop", &TStaffListSettings::ShowByDisplayShop},
};
const TSettingKey<TTaxInfoDialogSettings> TaxInfoDialogKeys[] = {
    {"NeverShow", &TTaxInfoDialogSettings::NeverShow},
};

}  // namespace

TMenuSheetEditorSettings ReadMenuSheetEditorSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, MenuSheetEditorSection, MenuSheetEditorKeys);
}

void WriteMenuSheetEditorSettings(TCustomIniFile& AIni, const TMenuSheetEditorSettings& AValue) {
  WriteSettingKeys(AIni, MenuSheetEditorSection, AValue, MenuSheetEditorKeys);
}

TStaffListSettings ReadStaffListSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("StaffList"), StaffListKeys);
}

void WriteStaffListSettings(TCustomIniFile& AIni, const TStaffListSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("StaffList"), AValue, StaffListKeys);
}

TTaxInfoDialogSettings ReadTaxInfoDialogSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("TaxInfoDialog"), TaxInfoDialogKeys);
}

void WriteTaxInfoDialogSettings(TCustomIniFile& AIni, const TTaxInfoDialogSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("TaxInfoDialog"), AValue, TaxInfoDialogKeys);
}

}  // namespace pelok
