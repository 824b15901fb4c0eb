#pragma once
// The next-reservation editor ("次回予約"): the modal dialog in which the front desk
// proposes a customer's next visit while a slip is open: day, time, length, shop, staff
// with the nomination flag, and the menus (the same as this time, chosen, or undecided).
// It edits a copy of the caller's TNextReserve and writes it back on OK; the caller builds
// and stores the reservation slip from it.
//   editor.SetMenuSheetKey(...); editor.SetBaseDate(slip date); editor.SetReserve(&reserve);
//   if (editor.Execute()) ... reserve holds the proposal ...

#include <QString>
#include <memory>

#include "databases/masterdatabase.h"
#include "lib/datetime.h"
#include "lib/shops.h"
#include "lib/sliptimeline.h"
#include "lib/staffs.h"
#include "ui/toolkit/basedialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTimeEdit;
class QToolButton;

namespace pelok {

class TReserveEditor : public TBaseDialog {
 public:
  explicit TReserveEditor(QWidget* AParent = nullptr);
  ~TReserveEditor() override;

  // The caller's object (not owned; it must outlive the run). Setting it copies it into
  // the draft and clears Modified.
  TNextReserve* Reserve() const { return FReserve; }
  void SetReserve(TNextReserve* AValue);
  const TNextReserve& Draft() const { return *FDraft; }
  // The menu sheet the menu selector offers when menus are chosen.
  const QString& MenuSheetKey() const { return FMenuSheetKey; }
  void SetMenuSheetKey(const QString& AValue) { FMenuSheetKey = AValue; }
  // The chosen day must come after it; today until the caller sets the slip's day, and
  // kept between runs.
  TDate BaseDate() const { return FBaseDate; }
  void SetBaseDate(TDate AValue) { FBaseDate = AValue; }
  // The base run; on OK the caller's object takes the draft.
  bool Execute() override;

  QDateEdit* DBoxDate() const { return FDBoxDate; }
  QTimeEdit* DBoxVisitTime() const { return FDBoxVisitTime; }
  QComboBox* ComboMinutes() const { return FComboMinutes; }
  QComboBox* ComboStaff() const { return FComboStaff; }
  QCheckBox* CBoxNamed() const { return FCBoxNamed; }
  QComboBox* ComboShop() const { return FComboShop; }
  QButtonGroup* RadioMenu() const { return FRadioMenu; }
  QWidget* PanelMenu() const { return FPanelMenu; }
  QListWidget* LBoxMenu() const { return FLBoxMenu; }
  QToolButton* ButtonAddMenu() const { return FButtonAddMenu; }
  QToolButton* ButtonDelMenu() const { return FButtonDelMenu; }
  QPushButton* ButtonBrowseTimeLine() const { return FButtonBrowseTimeLine; }

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;

 private:
  // The day, the time and the length from the draft.
  void ShowDateTime();
  // The shop combo refilled from the company's shops, the draft's shop selected.
  void ReloadShops();
  // The staff combo: "今回と同じ", then the draft's staff and the live staff of its shop.
  void ReloadStaffs();
  void RefreshMenuList();
  void RadioMenuClick();
  void ComboShopChange();
  void ButtonAddMenuClick();
  void ButtonDelMenuClick();
  void ButtonBrowseTimeLineClick();

  TNextReserve* FReserve = nullptr;
  std::unique_ptr<TNextReserve> FDraft;
  QString FMenuSheetKey;
  TDate FBaseDate = 0;
  TStaffList FStaffs{true};
  TShopList FShops{true};

  QLabel* FImageIcon = nullptr;
  QDateEdit* FDBoxDate = nullptr;
  QTimeEdit* FDBoxVisitTime = nullptr;
  QComboBox* FComboMinutes = nullptr;
  QComboBox* FComboStaff = nullptr;
  QCheckBox* FCBoxNamed = nullptr;
  QComboBox* FComboShop = nullptr;
  QButtonGroup* FRadioMenu = nullptr;
  QWidget* FPanelMenu = nullptr;
  QListWidget* FLBoxMenu = nullptr;
  QToolButton* FButtonAddMenu = nullptr;
  QToolButton* FButtonDelMenu = nullptr;
  QPushButton* FButtonBrowseTimeLine = nullptr;
};

// The program's next-reservation editor.
TReserveEditor& GetReserveEditor();

}  // namespace pelok
