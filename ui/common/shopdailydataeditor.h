#pragma once
// The shop day editor ("店舗稼働状況"): one shop's day, open or closed, its business
// hours, its sales rate, whether it counts as a weekday or a weekend/holiday day, and the
// staff working per visit kind. The caller hands it a day (SetDailyData), the dialog edits
// a draft and OK copies the draft back; the caller saves when Modified.
//
// In define mode it edits one of a shop's default days instead: the day kind and the staff
// grid are hidden and the menu sheet of such days is chosen. The shop day list runs the
// shared instance (GetShopDailyDataEditor); the shop editor makes its own in define mode.
//   editor.SetDefineMode(true); editor.SetTitle("月曜"); editor.SetDailyData(&day);
//   if (editor.Execute() && editor.Modified()) save(day);

#include <QString>
#include <memory>

#include "lib/masteritems.h"
#include "lib/menus.h"
#include "lib/objectlist.h"
#include "lib/shopdays.h"
#include "ui/toolkit/basedialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimeEdit;
class QWidget;

namespace pelok {

class TExGrid;

class TShopDailyDataEditor : public TBaseDialog {
 public:
  explicit TShopDailyDataEditor(QWidget* AParent = nullptr);
  ~TShopDailyDataEditor() override;

  TShopDailyData* DailyData() const { return FDailyData; }
  // Keeps AData (not owned) as the target, copies it into the draft and clears Modified.
  void SetDailyData(TShopDailyData* AData);
  const TShopDailyData& Draft() const { return *FDraft; }
  // On OK the draft goes back into the target.
  bool Execute() override;

  const QString& Title() const { return FTitle; }
  // Shown above the day; outside define mode each run shows the day's date instead.
  void SetTitle(const QString& AValue);
  bool DefineMode() const { return FDefineMode; }
  void SetDefineMode(bool AValue);
  bool EnabledApplyAllShops() const { return FEnabledApplyAllShops; }
  // Shows or hides "全ての店舗に適用する".
  void SetEnabledApplyAllShops(bool AValue);
  // After OK: the box was offered and ticked.
  bool ApplyAllShops() const;

  QLabel* LabelDate() const { return FLabelDate; }
  QWidget* RadioDayKind() const { return FRadioDayKind; }
  QRadioButton* RadioWeekday() const { return FRadioWeekday; }
  QRadioButton* RadioWeekend() const { return FRadioWeekend; }
  QCheckBox* CBoxActive() const { return FCBoxActive; }
  QGroupBox* GroupBusiness() const { return FGroupBusiness; }
  QTimeEdit* DBoxOpen() const { return FDBoxOpen; }
  QTimeEdit* DBoxClose() const { return FDBoxClose; }
  QLineEdit* EBoxSalesRate() const { return FEBoxSalesRate; }
  QLabel* LabelSalesRate() const { return FLabelSalesRate; }
  QLabel* LabelMenuSheet() const { return FLabelMenuSheet; }
  QComboBox* ComboMenuSheet() const { return FComboMenuSheet; }
  QWidget* PanelStaffBase() const { return FPanelStaffBase; }
  TExGrid* StaffGrid() const { return FStaffGrid; }
  QCheckBox* CBoxApplyAllShops() const { return FCBoxApplyAllShops; }

  // Shows or hides the controls that belong to an open day in the current mode.
  void CBoxActiveClick();

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;

 private:
  void LoadDraftControls();
  void LoadStaffGrid();
  void ShowMode();
  // The name a staff count cell's check gives its field.
  QString StaffCountField(int ARow) const;

  TShopDailyData* FDailyData = nullptr;  // the target, not owned
  std::unique_ptr<TShopDailyData> FDraft;
  TMasterList FServices{true};
  TObjectList<TMenuSheet> FMenuSheets{true};
  QString FTitle;
  bool FDefineMode = false;
  bool FEnabledApplyAllShops = false;

  QLabel* FImageIcon = nullptr;
  QLabel* FLabelDate = nullptr;
  QWidget* FRadioDayKind = nullptr;
  QRadioButton* FRadioWeekday = nullptr;
  QRadioButton* FRadioWeekend = nullptr;
  QCheckBox* FCBoxActive = nullptr;
  QGroupBox* FGroupBusiness = nullptr;
  QTimeEdit* FDBoxOpen = nullptr;
  QTimeEdit* FDBoxClose = nullptr;
  QLabel* FLabelSalesRate = nullptr;
  QLineEdit* FEBoxSalesRate = nullptr;
  QLabel* FLabelMenuSheet = nullptr;
  QComboBox* FComboMenuSheet = nullptr;
  QWidget* FPanelStaffBase = nullptr;
  TExGrid* FStaffGrid = nullptr;
  QCheckBox* FCBoxApplyAllShops = nullptr;
};

// The instance the shop day list shares (kept by the dialog holder).
TShopDailyDataEditor& GetShopDailyDataEditor();

}  // namespace pelok
