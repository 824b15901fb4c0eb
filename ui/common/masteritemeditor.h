#pragma once
// The one dialog that edits a single master row of any master type: visit reasons, age
// bands, categories with their work steps, discounts, shifts, templates, the mail
// accounts, folders and filters, and every other type by its name only. The page shown
// follows the class of the item (the first matching class wins, so a subclass gets its
// parent's page). The dialog works on a draft of the item's own class, copies it back on
// OK and reports through Modified whether anything changed; it never writes. The pick
// lists it offers (services, categories, works, accounts, folders, ...) are read again at
// every refresh.
//
// Calling order: GetMasterItemEditor, SetImageName, SetMasterItem, SetReadOnly, Execute;
// after true the caller saves the item (a new one always, an edited one when Modified).
//
// The controls carry the object names the tests look them up by ("ComboService",
// "CLBoxAggregates", "SheetCategory", ...).

#include <QColor>
#include <QSet>
#include <memory>

#include "lib/colors.h"
#include "lib/masteritems.h"
#include "ui/toolkit/basedialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimeEdit;
class QWidget;

namespace pelok {

class TExGrid;
class TImageSelectionList;
class TMasterItemColorSwatch;

class TMasterItemEditor : public TBaseDialog {
 public:
  explicit TMasterItemEditor(QWidget* AParent = nullptr);
  ~TMasterItemEditor() override;

  bool Execute() override;

  TMasterItem* MasterItem() const { return FMasterItem; }
  // Replaces the draft by a copy of AValue of its own class and clears Modified; the
  // controls are filled by Execute.
  void SetMasterItem(TMasterItem* AValue);
  TMasterItem* Draft() const { return FDraft.get(); }

  QTabWidget* PageMain() const { return FPageMain; }
  TExGrid* WorkGrid() const { return FWorkGrid; }
  TImageSelectionList* FolderImages() const { return FFolderImages; }

  // The first twelve custom colours of the colour dialog (0x00BBGGRR).
  static const TColor kCustomColors[12];

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;
  void ApplyReadOnly() override;

 private:
  // --- building the pages (masteritemeditor.cpp, masteritemmailpages.cpp) ---
  QWidget* AddSheet(const char* AName, const QString& ACaption);
  void CreateSimplePages();
  void CreateCategoryPages();
  void CreateDiscountPage();
  void CreateShiftPages();
  void CreateMailPages();
  void InitMailControls();

  // --- refresh and apply ---
  void RefreshMasterItem();
  void ShowSheet(QWidget* ASheet);
  void RefreshCategory();
  void ApplyCategory();
  void RefreshDiscount();
  void ApplyDiscount();
  void RefreshShiftDetail();
  void ApplyShiftDetail();
  void RefreshMailAccount();
  void ApplyMailAccount();
  void RefreshMailFilter();
  void ApplyMailFilter();
  void RefreshMailFolder();
  void ApplyMailFolder();
  void CheckMailInput();

  // --- work list of categories and complaint kinds ---
  TStringList* DraftWorkKeys() const;
  void RefreshWorkGrid();
  void AddWorks();
  void DeleteWork();
  void MoveWork(int ADirection);
  void ReadWorkGrid();

  // --- handlers ---
  void CheckAggregates();
  void ComboServiceChange();
  void ComboParentCategoryChange();
  void UpdateDiscountCategoryInput();
  void UpdateDiscountValueInput();
  void SetDiscountCategoryChecks(bool AChecked);
  void UpdateShiftDetailInput();
  void ComboReceiveKindChange();
  void ComboSMTPAuthTypeChange();
  void ComboAfterReceiveTypeChange();
  void UpdateMailFilterInput();
  void FolderImageSelected();
  // Opens the colour dialog preset to AColor; true and the chosen colour on OK.
  bool ChooseColor(TColor& AColor);

  // The shift range as Apply stores it (both times 0 unless 出勤 with a range).
  void ShiftRangeFromInput(TDateTime& AStart, TDateTime& AEnd) const;

  TMasterItem* FMasterItem = nullptr;
  std::unique_ptr<TMasterItem> FDraft;
  // The pick lists: see RefreshMasterItem for what each holds per kind.
  TMasterList FList1{true};
  TMasterList FList2{true};
  TMasterList FList3{true};
  TMasterList FList4{true};
  int FWorkImageIndex = -1;
  // The sheets the refresh shows, and the column count of the totals category list.
  QSet<QWidget*> FShownSheets;
  int FAggregateColumns = 0;

  QLabel* FImageIcon = nullptr;
  QWidget* FPanelMain = nullptr;
  QLineEdit* FEBoxName = nullptr;
  QTabWidget* FPageMain = nullptr;

  QWidget* FSheetBlank = nullptr;
  QWidget* FSheetReason = nullptr;
  QRadioButton* FRadioReasonKind[3] = {};
  QCheckBox* FCBoxReasonTiming[3] = {};
  QWidget* FSheetGeneration = nullptr;
  QLineEdit* FEBoxMinAge = nullptr;
  QLineEdit* FEBoxMaxAge = nullptr;
  QWidget* FSheetCycle = nullptr;
  QLineEdit* FEBoxMinDays = nullptr;
  QLineEdit* FEBoxMaxDays = nullptr;
  QWidget* FSheetService = nullptr;
  QCheckBox* FCBoxService[3] = {};  // 技術, 店販, その他
  TMasterItemColorSwatch* FShapeServiceColor = nullptr;
  QWidget* FSheetCategory = nullptr;
  QComboBox* FComboService = nullptr;
  QComboBox* FComboParentCategory = nullptr;
  QListWidget* FCLBoxAggregates = nullptr;
  QWidget* FSheetCategoryWork = nullptr;
  TExGrid* FWorkGrid = nullptr;
  QWidget* FSheetClaim = nullptr;
  QComboBox* FComboClaimCategory = nullptr;
  QWidget* FSheetWork = nullptr;
  QLineEdit* FEBoxWorkMinutes = nullptr;
  QLineEdit* FEBoxWorkPoint = nullptr;
  QLineEdit* FEBoxWorkPrice = nullptr;
  QWidget* FSheetJob = nullptr;
  QCheckBox* FCBoxUnFixed = nullptr;
  QWidget* FSheetAggregateCate = nullptr;
  QRadioButton* FRadioAggregateCategoryKind[4] = {};
  QLineEdit* FEBoxAggregateCategoryValue = nullptr;
  TMasterItemColorSwatch* FShapeColor = nullptr;
  QWidget* FSheetStaffRank = nullptr;
  QRadioButton* FRadioStaffKind[3] = {};
  TMasterItemColorSwatch* FShapeStaffRankColor = nullptr;
  QWidget* FSheetMenuSheet = nullptr;
  QCheckBox* FCBoxMenuSheetAuto = nullptr;
  QCheckBox* FCBoxManages[5] = {};
  QWidget* FSheetCashCategory = nullptr;
  QRadioButton* FRadioIn = nullptr;
  QRadioButton* FRadioOut = nullptr;
  QWidget* FSheetShiftDetail = nullptr;
  QLineEdit* FEBoxShortName = nullptr;
  QRadioButton* FRadioTimecardShift[3] = {};
  QCheckBox* FCBoxShiftDetailTimeRange = nullptr;
  QWidget* FPanelShiftDetailTime = nullptr;
  QTimeEdit* FDBoxShiftDetailStartTime = nullptr;
  QTimeEdit* FDBoxShiftDetailEndTime = nullptr;
  QComboBox* FComboShiftDetailDays = nullptr;
  QCheckBox* FCBoxShiftDetailVisible = nullptr;
  QPushButton* FButtonShiftDetailColor = nullptr;
  TColor FShiftDetailColor = clBlack;
  QWidget* FSheetShiftDetailGroup = nullptr;
  QListWidget* FCLBoxShiftDetails = nullptr;
  QWidget* FSheetAttendanceDetail = nullptr;
  QCheckBox* FCBoxAttendance[4] = {};
  QWidget* FSheetTimeShift = nullptr;
  QTimeEdit* FDBoxTimeShiftStart = nullptr;
  QTimeEdit* FDBoxTimeShiftEnd = nullptr;
  QWidget* FSheetCredit = nullptr;
  QLineEdit* FEBoxCreditRate = nullptr;
  QWidget* FSheetDiscount = nullptr;
  QCheckBox* FCBoxDiscountTech = nullptr;
  QCheckBox* FCBoxDiscountItem = nullptr;
  QComboBox* FComboDiscountKind = nullptr;
  QLabel* FLabelDiscountValue = nullptr;
  QCheckBox* FCBoxDiscountValueType = nullptr;
  QLineEdit* FEBoxDiscountValue = nullptr;
  QCheckBox* FCBoxDiscountCategory = nullptr;
  QListWidget* FCLBoxDiscountCategory = nullptr;
  QWidget* FSheetTag = nullptr;
  QCheckBox* FCBoxTagCategory[2] = {};
  QWidget* FSheetMenuRank = nullptr;
  QComboBox* FComboMenuRankTaxType = nullptr;
  QLineEdit* FEBoxMinPrice = nullptr;
  QLineEdit* FEBoxMaxPrice = nullptr;
  QWidget* FSheetTemplate = nullptr;
  QComboBox* FComboTemplateKind = nullptr;
  QComboBox* FComboTemplateCategory = nullptr;
  QPlainTextEdit* FMBoxTemplateBody = nullptr;
  QWidget* FSheetTimePeriod = nullptr;
  QLineEdit* FEBoxTimePeriodStart = nullptr;
  QLineEdit* FEBoxTimePeriodEnd = nullptr;
  QCheckBox* FCBoxTimePeriodUsage[2] = {};

  // Mail account
  QWidget* FSheetMailAccountBasic = nullptr;
  QLineEdit* FEBoxSenderName = nullptr;
  QLineEdit* FEBoxMailAddress = nullptr;
  QPlainTextEdit* FMBoxSignature = nullptr;
  QWidget* FSheetMailAccountReceive = nullptr;
  QLineEdit* FEBoxReceiveServer = nullptr;
  QComboBox* FComboReceiveKind = nullptr;
  QComboBox* FEBoxReceivePort = nullptr;
  QLineEdit* FEBoxReceiveUser = nullptr;
  QLineEdit* FEBoxReceivePassword = nullptr;
  QLineEdit* FEBoxReceiveInterval = nullptr;
  QComboBox* FComboAfterReceiveType = nullptr;
  QWidget* FPanelDeletePastDays = nullptr;
  QLineEdit* FEBoxDeletePastDays = nullptr;
  QCheckBox* FCBoxReceiveUseSSL = nullptr;
  QComboBox* FComboReceiveUseTLS = nullptr;
  QWidget* FSheetMailAccountSMTP = nullptr;
  QLineEdit* FEBoxSMTPServer = nullptr;
  QComboBox* FComboSMTPAuthType = nullptr;
  QWidget* FPanelSMTPAuth = nullptr;
  QLineEdit* FEBoxSMTPUser = nullptr;
  QLineEdit* FEBoxSMTPPassword = nullptr;
  QCheckBox* FCBoxPopBeforeSMTP = nullptr;
  QCheckBox* FCBoxSMTPUseSSL = nullptr;
  QComboBox* FComboSMTPUseTLS = nullptr;
  QComboBox* FEBoxSMTPPort = nullptr;
  QWidget* FSheetMailAccountDetail = nullptr;
  QCheckBox* FCBoxUseHotpepper = nullptr;
  QCheckBox* FCBoxAutoClearTrashBox = nullptr;
  // Mail filter
  QWidget* FSheetMailFilter = nullptr;
  QCheckBox* FCBoxMailFilterEnabled = nullptr;
  QComboBox* FComboMailFilterAccount = nullptr;
  QComboBox* FComboMailFilterTarget = nullptr;
  QLineEdit* FEBoxMailFilterValue = nullptr;
  QComboBox* FComboMailFilterDestinationKind = nullptr;
  QComboBox* FComboMailFilterDestination = nullptr;
  QWidget* FPanelMailFilterCommand = nullptr;
  QLineEdit* FEBoxMailFilterCommand = nullptr;
  QLineEdit* FEBoxMailFilterTag = nullptr;
  // Mail folder
  QWidget* FSheetMailFolder = nullptr;
  QComboBox* FComboMailFolderParent = nullptr;
  TImageSelectionList* FFolderImages = nullptr;
};

TMasterItemEditor& GetMasterItemEditor();

// Removes from AList the item keyed AKey and every item below it (by ParentKey, over the
// list itself), so that a category or folder is never offered as its own ancestor. An
// empty key removes nothing.
void RemoveWithDescendants(TMasterList& AList, const QString& AKey);

}  // namespace pelok
