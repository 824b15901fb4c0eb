#pragma once
// The sections of a few dialogs' and editors' keys in both settings stores, each key and its
// default written once. No settings page writes them; they are set in the store by hand,
// except the time input dialog's favorites, which the dialog keeps itself.

#include <QString>

namespace pelok {

class TCustomIniFile;

// --- the workstation's settings file

// PayDlg/…: the point size of the payment dialog's amounts.
struct TPayDlgSettings {
  int PaymentFontSize = 18;
};
TPayDlgSettings ReadPayDlgSettings(const TCustomIniFile& AIni);

// MasterItemEditor/… and MenuEditor/…: how many columns the aggregate check lists have.
struct TAggregatesEditorSettings {
  int AggregatesColumns = 3;
};
TAggregatesEditorSettings ReadMasterItemEditorSettings(const TCustomIniFile& AIni);
TAggregatesEditorSettings ReadMenuEditorSettings(const TCustomIniFile& AIni);

// Dialog/…: how many the ranking selection offers for its top and bottom counts.
struct TDialogSettings {
  int DefaultRankingSelection = 100;
};
TDialogSettings ReadDialogSettings(const TCustomIniFile& AIni);

// TimeInputDialog/…: the favorite times, as comma text.
struct TTimeInputDialogSettings {
  QString Favorites;
};
TTimeInputDialogSettings ReadTimeInputDialogSettings(const TCustomIniFile& AIni);
void WriteTimeInputDialogSettings(TCustomIniFile& AIni, const TTimeInputDialogSettings& AValue);

// --- the company's shared settings

// Introduce/…: which staff member a new customer's introduction is credited to (1 the
// introducing customer's main staff member).
struct TIntroduceSettings {
  int AutoStaffType = 1;
};
TIntroduceSettings ReadIntroduceSettings(const TCustomIniFile& AIni);

}  // namespace pelok
