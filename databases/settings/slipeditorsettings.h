#pragma once
// The "SlipEditor" section of the workstation's settings file, each key and its default
// written once, so the settings pages and the slip editor read the same value when nothing
// is stored.

#include <QString>

namespace pelok {

class TCustomIniFile;

struct TSlipEditorSettings {
  // How staff are picked: 0 the default, 1 from a pop-up, 2 from a list always shown.
  int StaffSelectMode = 1;
  // How the staff of a work line are entered: 0 from a list, 1 by their ID.
  int WorkStaffInputMode = 0;
  // Whether payment goes through the pay dialog.
  bool UsePayDialog = true;
  // The step, in minutes, a next reservation's visit time is rounded down to.
  int NextReserveInterval = 10;
  // Which of the four whole-slip discount kinds (0 to 3) the discount button gives.
  int DefaultTotalOffKind = 0;
  // The visit kinds a whole-slip discount applies to, comma separated; empty for all.
  QString TotalOffServices;
  // Only read: the font sizes of the customer's name and information, at 96 dpi.
  int CustomerNameFontSize = 14;
  int CustomerInfoFontSize = 9;
  // Only read: how many counts the count picker offers.
  int MaxCountSample = 9;
};

TSlipEditorSettings ReadSlipEditorSettings(const TCustomIniFile& AIni);
// The keys each settings page sets, each page's alone: the slip entry page's staff and pay
// keys, its next reservation's interval (loaded in a step of its own), and the discount
// page's kind and services. The keys marked "only read" are never written.
void WriteSlipEditorEntrySettings(TCustomIniFile& AIni, const TSlipEditorSettings& AValue);
void WriteSlipEditorNextReserveInterval(TCustomIniFile& AIni, const TSlipEditorSettings& AValue);
void WriteSlipEditorDiscountSettings(TCustomIniFile& AIni, const TSlipEditorSettings& AValue);
// Stores the work staff's input mode unless one is stored (a company's own start value).
void WriteAbsentSlipEditorWorkStaffInputMode(TCustomIniFile& AIni,
                                             const TSlipEditorSettings& AValue);

}  // namespace pelok
