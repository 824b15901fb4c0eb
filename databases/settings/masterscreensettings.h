#pragma once
// The options the master screens keep in the workstation's settings file, each key and its
// default written once: the menu sheet editor's look, the staff list's shop filter and the
// tax note the menu list shows once.

namespace pelok {

class TCustomIniFile;

// MenuSheetEditor/…: the category column's width (only read) and whether menus and prices
// not in use show.
struct TMenuSheetEditorSettings {
  int CategoryWidth = 260;
  bool ShowDontUse = true;
  bool ShowDontUsePrice = true;
};
TMenuSheetEditorSettings ReadMenuSheetEditorSettings(const TCustomIniFile& AIni);
void WriteMenuSheetEditorSettings(TCustomIniFile& AIni, const TMenuSheetEditorSettings& AValue);

// StaffList/…: the staff list's tabs hold the members displayed at the shop rather than those
// belonging to it.
struct TStaffListSettings {
  bool ShowByDisplayShop = false;
};
TStaffListSettings ReadStaffListSettings(const TCustomIniFile& AIni);
void WriteStaffListSettings(TCustomIniFile& AIni, const TStaffListSettings& AValue);

// TaxInfoDialog/…: the note on the tax of the menu prices is not to show again.
struct TTaxInfoDialogSettings {
  bool NeverShow = false;
};
TTaxInfoDialogSettings ReadTaxInfoDialogSettings(const TCustomIniFile& AIni);
void WriteTaxInfoDialogSettings(TCustomIniFile& AIni, const TTaxInfoDialogSettings& AValue);

}  // namespace pelok
