#pragma once
// The sections of a few dialogs' and editors' keys in both settings stores, each key and its
// default written once. No settings page writes them; they are set in the store by hand,
// except what the dialogs keep themselves: the time input dialog's favorites and the
// windows' sizes and places.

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

// MenuSelector/…: what the menu selector shows (the menu selection page of the settings
// writes it): empty categories, the menu count of each category, whether the window keeps
// its size and place, and where the chosen menus show (0 not, 1 below, 2 on the right).
struct TMenuSelectorSettings {
  bool ShowEmptyCategory = false;
  bool ShowMenuCount = true;
  bool StoreDisplay = true;
  int SelectedMenuPosition = 1;
};
TMenuSelectorSettings ReadMenuSelectorSettings(const TCustomIniFile& AIni);
void WriteMenuSelectorSettings(TCustomIniFile& AIni, const TMenuSelectorSettings& AValue);

// MenuSelector/…: the menu selector's window, kept while StoreDisplay is on (the menu
// selection page of the settings writes it). The caller's defaults stand for keys the file
// does not hold; Left and Top -1 centre the window.
struct TMenuSelectorWindowSettings {
  bool StoreDisplay = true;
  int Width = 0;
  int Height = 0;
  int Left = -1;
  int Top = -1;
  int CategoryWidth = 0;
};
TMenuSelectorWindowSettings ReadMenuSelectorWindowSettings(
    const TCustomIniFile& AIni, const TMenuSelectorWindowSettings& ADefaults);
// The window's keys; StoreDisplay stays as the settings page wrote it.
void WriteMenuSelectorWindowSettings(TCustomIniFile& AIni,
                                     const TMenuSelectorWindowSettings& AValue);
void DeleteMenuSelectorWindowSettings(TCustomIniFile& AIni);

// HotpepperInfoViewer/…: the size of the outside notices' viewer, as the user left it, and
// the colour a cancellation's card is drawn in (set in the store by hand).
struct TNoticeViewerSettings {
  int Width = 0;
  int Height = 0;
  int CancelColor = 255;
};
TNoticeViewerSettings ReadNoticeViewerSettings(const TCustomIniFile& AIni,
                                               const TNoticeViewerSettings& ADefaults);
void WriteNoticeViewerSettings(TCustomIniFile& AIni, const TNoticeViewerSettings& AValue);

// --- the company's shared settings

// Introduce/…: which staff member a new customer's introduction is credited to (1 the
// introducing customer's main staff member).
struct TIntroduceSettings {
  int AutoStaffType = 1;
};
TIntroduceSettings ReadIntroduceSettings(const TCustomIniFile& AIni);

}  // namespace pelok
