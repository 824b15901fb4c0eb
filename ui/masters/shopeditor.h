#pragma once
// The dialog that edits one shop: names, kind and visit kinds, address and contacts,
// opening state and dates, regular holidays, the default day per kind of day, and the two
// per-shop slip-log settings. It works on a draft, copies it back on OK and reports
// through Modified whether anything changed; the caller saves the shop. Only the slip-log
// settings (head office only) are written by the dialog itself, at OK.
//
// Calling order: GetShopEditor, SetShop, SetReadOnly, Execute.

#include <QList>
#include <memory>

#include "databases/masterdatabase.h"
#include "lib/shops.h"
#include "ui/masters/contactparts.h"
#include "ui/toolkit/basedialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace pelok {

class TExGrid;
class TShopDailyDataEditor;
struct TCellParam;

class TShopEditor : public TBaseDialog {
 public:
  enum TPage : int { pgBasic, pgContact, pgManagement, pgWeek, pgDetail };
  // The weekday grid's columns.
  enum TDailyColumn : int { dcType, dcActive, dcOpen, dcClose, dcRate, dcMenu, dcMore };

  explicit TShopEditor(QWidget* AParent = nullptr);
  ~TShopEditor() override;

  // On OK the shop takes the draft.
  void CommitTarget() override;
  TShop* Shop() const { return FShop; }
  // Keeps AValue as the target, copies it into the draft and clears Modified.
  void SetShop(TShop* AValue);
  TShop* Draft() const { return FDraft.get(); }

  QTabWidget* PageMain() const { return FPageMain; }
  TContactPage& ContactPage() const { return *FContactPage; }
  TExGrid* DailyGrid() const { return FDailyGrid; }
  QListWidget* LBoxHoliday() const { return FLBoxHoliday; }
  QMenu* PopupHoliday() const { return FPopupHoliday; }
  QMenu* PopupDailyDef() const { return FPopupDailyDef; }
  TShopDailyDataEditor& DataEditor() const { return *FDataEditor; }

  // The add (AEdit false) and edit buttons: the holiday menu opens for a new rule or for
  // the selected one.
  void ButtonAddHolidayClick(bool AEdit);
  void ButtonDelHolidayClick();
  // A click on the weekday grid: column "more" opens the day-default menu for the row.
  void DailyGridCellClick(int ACol, int ARow);

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;
  void ApplyReadOnly() override;

 private:
  void CreateBasicPage(QWidget* APage);
  void CreateManagementPage(QWidget* APage);
  void CreateWeekPage(QWidget* APage);
  void CreateDetailPage(QWidget* APage);
  void BuildHolidayPopup();
  void BuildDailyDefPopup();
  void LoadFromDraft();
  void LoadSlipLogSettings();
  void ComboShopStatusChange();
  void RefreshHolidayList();
  void HolidayPopupClick(TRepeatKind AKind, int AData);
  void RefreshDailyGrid();
  void DailyDefPopupClick(int ATag);
  void DailyGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  bool IsOffice() const;

  TShop* FShop = nullptr;
  std::unique_ptr<TShop> FDraft;
  TMasterList FServices{true};
  TMasterList FStates{true};
  TMasterList FSubsidiarys{true};
  TMenuSheetList FMenuSheets{true};
  std::unique_ptr<TShopDailyDataEditor> FDataEditor;
  int FHolidayIndex = -1;
  int FDailyType = -1;
  bool FOfficeAccount = false;

  QLabel* FImageIcon = nullptr;
  QTabWidget* FPageMain = nullptr;
  QWidget* FPages[5] = {};
  QCheckBox* FCBoxVisible = nullptr;
  QLineEdit* FEBoxShopID = nullptr;
  QLineEdit* FEBoxName = nullptr;
  QLineEdit* FEBoxShortName = nullptr;
  QComboBox* FComboKind = nullptr;
  QLabel* FLabelService = nullptr;
  QListWidget* FCLBoxService = nullptr;
  QLabel* FLabelPrimaryService = nullptr;
  QComboBox* FComboPrimaryService = nullptr;
  QLineEdit* FEBoxInvoiceNo = nullptr;
  std::unique_ptr<TContactPage> FContactPage;
  QComboBox* FComboSubsidiary = nullptr;
  QLabel* FLabelShopStatus = nullptr;
  QComboBox* FComboShopStatus = nullptr;
  QLabel* FLabelOpened = nullptr;
  QDateEdit* FDBoxOpened = nullptr;
  QLabel* FLabelClosed = nullptr;
  QDateEdit* FDBoxClosed = nullptr;
  QGroupBox* FGroupHoliday = nullptr;
  QListWidget* FLBoxHoliday = nullptr;
  QPushButton* FButtonAddHoliday = nullptr;
  QPushButton* FButtonEditHoliday = nullptr;
  QPushButton* FButtonDelHoliday = nullptr;
  QPlainTextEdit* FMBoxMemo = nullptr;
  TExGrid* FDailyGrid = nullptr;
  QCheckBox* FCBoxNationalHolidayAsWeek = nullptr;
  QCheckBox* FCBoxSaveSlipLog = nullptr;
  QCheckBox* FCBoxShowSlipLogOnShop = nullptr;
  QMenu* FPopupHoliday = nullptr;
  QMenu* FPopupDailyDef = nullptr;
};

TShopEditor& GetShopEditor();

}  // namespace pelok
