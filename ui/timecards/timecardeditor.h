#pragma once
// The correction dialog of one staff member's time card for one day and one shop: the kind
// of day and its shift detail, the attendance and its detail, the clocked ranges, the memo,
// the planned start and end and whether lateness is judged automatically. It also clocks
// the card in, out or out for a while at the current time and lets an administrator
// release the card's lock. The caller hands it a card, runs Execute and, when that returns
// true and Modified is set, saves the card itself: the dialog never saves.

#include <memory>

#include "lib/masteritems.h"
#include "lib/objectlist.h"
#include "lib/shopdays.h"
#include "lib/timecards.h"
#include "lib/workshops.h"
#include "ui/toolkit/basedialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace pelok {

class TAttendanceDetail;
class TExGrid;
class TMasterItem;
class TShiftDetail;
class TWorkShop;

class TTimeCardEditor : public TBaseDialog {
 public:
  explicit TTimeCardEditor(QWidget* AParent = nullptr);
  ~TTimeCardEditor() override;

  // The caller's card (borrowed); the draft takes a copy and Modified is cleared.
  TLegacyTimeCard* TimeCard() const { return FTimeCard; }
  void SetTimeCard(TLegacyTimeCard* AValue);
  const TLegacyTimeCard& Draft() const { return *FDraft; }

  // At OK the caller's card takes the draft only when the draft is unlocked;
  // a draft still locked at OK changes nothing and leaves Modified false, so the caller
  // saves nothing.
  void CommitTarget() override;

  QTabWidget* PageMain() const { return FPageMain; }
  QLabel* LabelDate() const { return FLabelDate; }
  QLabel* LabelStaff() const { return FLabelStaff; }
  QLabel* LabelStatus() const { return FLabelStatus; }
  QLabel* ImageIcon() const { return FImageIcon; }
  QComboBox* ComboShift() const { return FComboShift; }
  QComboBox* ComboShiftDetail() const { return FComboShiftDetail; }
  QLabel* LabelAttendance() const { return FLabelAttendance; }
  QComboBox* ComboAttendance() const { return FComboAttendance; }
  QComboBox* ComboAttendanceDetail() const { return FComboAttendanceDetail; }
  QLineEdit* EBoxMemo() const { return FEBoxMemo; }
  QGroupBox* GroupTime() const { return FGroupTime; }
  QLabel* LabelShopName() const { return FLabelShopName; }
  QPushButton* ButtonIn() const { return FButtonIn; }
  QPushButton* ButtonLeave() const { return FButtonLeave; }
  QPushButton* ButtonBreak() const { return FButtonBreak; }
  QPushButton* ButtonDelete() const { return FButtonDelete; }
  QPushButton* ButtonLock() const { return FButtonLock; }
  QLineEdit* EBoxLimitTime() const { return FEBoxLimitTime; }
  QLineEdit* EBoxUntilTime() const { return FEBoxUntilTime; }
  QCheckBox* CBoxCheckMode() const { return FCBoxCheckMode; }
  TExGrid* TimeGrid() const { return FTimeGrid; }

  // The handlers, as the controls run them.
  void ComboShiftChange();
  void ComboShiftDetailChange();
  void ComboAttendanceChange();
  void ComboAttendanceDetailChange();
  void ButtonInClick();
  void ButtonLeaveClick();
  void ButtonBreakClick();
  void ButtonDeleteClick();
  void ButtonLockClick();
  void TimeGridSetEditText(int ACol, int ARow, const QString& AText);

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;

 private:
  void RefreshShiftDetail();
  void RefreshAttendanceDetail();
  void UpdateControls();
  void ShowTimeCard();
  void ShowTimeRange(int ARow);
  void RefreshTimeGrid();
  void ShowIcon(QLabel* ALabel, const QString& AName, int ASize);
  bool ReadAllowEdit() const;
  TShiftDetail* FindShiftDetail(const QString& AKey) const;

  TLegacyTimeCard* FTimeCard = nullptr;  // the caller's
  std::unique_ptr<TLegacyTimeCard> FDraft;
  TObjectList<TMasterItem> FShiftDetails{true};
  TObjectList<TMasterItem> FAttendanceDetails{true};
  TObjectList<TWorkShop> FWorkShops{true};
  bool FAllowEdit = true;
  bool FAllowLock = false;
  bool FIsAdmin = false;
  bool FShowing = false;  // the combos are being filled by the code

  QTabWidget* FPageMain = nullptr;
  QLabel* FImageIcon = nullptr;
  QLabel* FLabelDate = nullptr;
  QLabel* FLabelStaff = nullptr;
  QLabel* FLabelStatus = nullptr;
  QComboBox* FComboShift = nullptr;
  QComboBox* FComboShiftDetail = nullptr;
  QLabel* FLabelAttendance = nullptr;
  QComboBox* FComboAttendance = nullptr;
  QComboBox* FComboAttendanceDetail = nullptr;
  QLineEdit* FEBoxMemo = nullptr;
  QGroupBox* FGroupTime = nullptr;
  QLabel* FLabelShopName = nullptr;
  QPushButton* FButtonIn = nullptr;
  QPushButton* FButtonLeave = nullptr;
  QPushButton* FButtonBreak = nullptr;
  QPushButton* FButtonDelete = nullptr;
  QPushButton* FButtonLock = nullptr;
  QLineEdit* FEBoxLimitTime = nullptr;
  QLineEdit* FEBoxUntilTime = nullptr;
  QCheckBox* FCBoxCheckMode = nullptr;
  TExGrid* FTimeGrid = nullptr;
};

// The program's one editor, made at the first call.
TTimeCardEditor& GetTimeCardEditor();

}  // namespace pelok
