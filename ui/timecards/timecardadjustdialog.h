#pragma once
// The choices of one automatic adjustment of a staff member's month of time cards: which
// parts to generate (holidays, clock times, lates and early leaves, absences, overtime,
// training days), the wanted counts and minutes, and which entered data to keep. The
// dialog only fills its adjuster; the caller gives the adjuster the month's cards, runs it
// and saves them. The minutes around opening and closing and the break carry over through
// the workstation's settings; the parts, hold flags and counts start from the defaults at
// each opening.

#include <QHash>

#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/timecardadjuster.h"
#include "ui/toolkit/basedialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace pelok {

class TExGrid;

class TTimecardAdjustDialog : public TBaseDialog {
 public:
  explicit TTimecardAdjustDialog(QWidget* AParent = nullptr);
  ~TTimecardAdjustDialog() override;

  TTimecardAdjuster& Adjuster() { return FAdjuster; }
  // The month's number of shop-closed days, set before each run.
  int ShopHolidayCount() const { return FShopHolidayCount; }
  void SetShopHolidayCount(int AValue) { FShopHolidayCount = AValue; }
  // The holiday shifts of the last opening, one grid column each.
  const TObjectList<TMasterItem>& Holidays() const { return FHolidays; }

  QCheckBox* CBoxHoliday() const { return FCBoxHoliday; }
  QCheckBox* CBoxTime() const { return FCBoxTime; }
  QCheckBox* CBoxAttendance() const { return FCBoxAttendance; }
  QCheckBox* CBoxAbsence() const { return FCBoxAbsence; }
  QCheckBox* CBoxOverMinutes() const { return FCBoxOverMinutes; }
  QCheckBox* CBoxWorkShop() const { return FCBoxWorkShop; }
  QGroupBox* GroupHoliday() const { return FGroupHoliday; }
  QGroupBox* GroupTime() const { return FGroupTime; }
  QGroupBox* GroupAttendance() const { return FGroupAttendance; }
  QWidget* PanelAbsence() const { return FPanelAbsence; }
  QGroupBox* GroupWorkshop() const { return FGroupWorkshop; }
  QComboBox* ComboAdjustHolidayType() const { return FComboAdjustHolidayType; }
  TExGrid* GridHoliday() const { return FGridHoliday; }
  QCheckBox* CBoxHoldHoliday() const { return FCBoxHoldHoliday; }
  QCheckBox* CBoxAutoAbsenceToHoliday() const { return FCBoxAutoAbsenceToHoliday; }
  QLineEdit* EBoxBeforeOpen() const { return FEBoxBeforeOpen; }
  QLineEdit* EBoxAfterClose() const { return FEBoxAfterClose; }
  QLineEdit* EBoxBreakMinutes() const { return FEBoxBreakMinutes; }
  QCheckBox* CBoxHoldInTime() const { return FCBoxHoldInTime; }
  QCheckBox* CBoxHoldOutTime() const { return FCBoxHoldOutTime; }
  QCheckBox* CBoxHoldLate() const { return FCBoxHoldLate; }
  QCheckBox* CBoxHoldEarly() const { return FCBoxHoldEarly; }
  QLineEdit* EBoxLateCount() const { return FEBoxLateCount; }
  QLineEdit* EBoxLateMinutes() const { return FEBoxLateMinutes; }
  QLineEdit* EBoxEarlyCount() const { return FEBoxEarlyCount; }
  QLineEdit* EBoxEarlyMinutes() const { return FEBoxEarlyMinutes; }
  QLineEdit* EBoxAbsenceCount() const { return FEBoxAbsenceCount; }
  QCheckBox* CBoxHoldAbsence() const { return FCBoxHoldAbsence; }
  QLineEdit* EBoxOverMinutes() const { return FEBoxOverMinutes; }
  QCheckBox* CBoxWorkShopFirst() const { return FCBoxWorkShopFirst; }

  // The handlers, as the controls run them.
  void CBoxHolidayClick(QCheckBox* ASender);
  void CBoxOverMinutesClick();
  void ComboAdjustHolidayTypeChange();

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;

 private:
  void LoadDefaults();
  void LoadHolidays();
  void FillHolidayGrid();
  void AdjusterToControls();
  void WriteSettings();

  TTimecardAdjuster FAdjuster;
  TObjectList<TMasterItem> FHolidays{true};
  QHash<QCheckBox*, QWidget*> FInputGroups;
  int FShopHolidayCount = 0;

  QLabel* FImageIcon = nullptr;
  QCheckBox* FCBoxHoliday = nullptr;
  QCheckBox* FCBoxTime = nullptr;
  QCheckBox* FCBoxAttendance = nullptr;
  QCheckBox* FCBoxAbsence = nullptr;
  QCheckBox* FCBoxOverMinutes = nullptr;
  QCheckBox* FCBoxWorkShop = nullptr;
  QGroupBox* FGroupHoliday = nullptr;
  QGroupBox* FGroupTime = nullptr;
  QGroupBox* FGroupAttendance = nullptr;
  QWidget* FPanelAbsence = nullptr;
  QGroupBox* FGroupWorkshop = nullptr;
  QComboBox* FComboAdjustHolidayType = nullptr;
  TExGrid* FGridHoliday = nullptr;
  QCheckBox* FCBoxHoldHoliday = nullptr;
  QCheckBox* FCBoxAutoAbsenceToHoliday = nullptr;
  QLineEdit* FEBoxBeforeOpen = nullptr;
  QLineEdit* FEBoxAfterClose = nullptr;
  QLineEdit* FEBoxBreakMinutes = nullptr;
  QCheckBox* FCBoxHoldInTime = nullptr;
  QCheckBox* FCBoxHoldOutTime = nullptr;
  QCheckBox* FCBoxHoldLate = nullptr;
  QCheckBox* FCBoxHoldEarly = nullptr;
  QLineEdit* FEBoxLateCount = nullptr;
  QLineEdit* FEBoxLateMinutes = nullptr;
  QLineEdit* FEBoxEarlyCount = nullptr;
  QLineEdit* FEBoxEarlyMinutes = nullptr;
  QLineEdit* FEBoxAbsenceCount = nullptr;
  QCheckBox* FCBoxHoldAbsence = nullptr;
  QLineEdit* FEBoxOverMinutes = nullptr;
  QCheckBox* FCBoxWorkShopFirst = nullptr;
};

// The program's one adjustment dialog, made at the first call.
TTimecardAdjustDialog& GetTimecardAdjustDialog();

}  // namespace pelok
