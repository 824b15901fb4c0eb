#pragma once
// The base of every totals screen and of many list screens: a term bar at the top (one
// day, one month or a range of months, each with its own selector, and a manual from-to
// pair with direct terms such as "今月の前半"), a shop, a staff, a customer-sex and a tax
// selector that a screen places in the bar, in the option panel or nowhere, a refresh
// button, an information line at the bottom, CSV export of every grid of the screen,
// paged printing of one grid, and the working date broadcast to the other open screens.
//
// A descendant sets its options in its own InitControls (after calling this one), then
// overrides RefreshData: it calls this one first (shops, staff and holidays for the term)
// and then runs its own loads, reading Term, ShopKey, StaffKey, TaxType and Sexuality.

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "lib/calendars.h"
#include "lib/masteritems.h"
#include "lib/money.h"
#include "lib/periods.h"
#include "ui/common/datemessage.h"
#include "ui/controls/gridoutput.h"
#include "ui/controls/gridshape.h"
#include "ui/toolkit/basechildform.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;

namespace pelok {

class TExGrid;
class TMonthSelector;
class TShop;
class TStaff;

// Where a selector sits: nowhere (hidden, its value cleared), in the option panel's group
// box, or in the term bar.
enum TTotalSelectType : int { tstNone, tstOption, tstAlways };

enum TTotalInformationType : int { titTax, titReturnRate };
using TTotalInformationTypes = TEnumSet<TTotalInformationType, 2>;

// The display format of a date edit that shows dates as the date-time pattern AFormat
// (lib/formats.h) writes them: month letters become Qt's (a date edit has no minutes),
// quoted text stays quoted, time specifiers are dropped.
QString DateEditFormat(const QString& AFormat);

class TCustomTotalizationForm : public TBaseChildForm {
 public:
  explicit TCustomTotalizationForm(QWidget* AParent = nullptr);
  ~TCustomTotalizationForm() override;

  // The reporting term; SetTerm copies AValue.
  TTermData& Term() { return *FTerm; }
  const TTermData& Term() const { return *FTerm; }
  void SetTerm(const TTermData& AValue);

  const TObjectList<TShop>& Shops() const { return *FShops; }
  const TObjectList<TStaff>& Staffs() const { return *FStaffs; }

  TTotalSelectType ShopSelectType() const { return FShopSelectType; }
  void SetShopSelectType(TTotalSelectType AValue);
  TTotalSelectType StaffSelectType() const { return FStaffSelectType; }
  void SetStaffSelectType(TTotalSelectType AValue);
  TTotalSelectType TaxSelectType() const { return FTaxSelectType; }
  void SetTaxSelectType(TTotalSelectType AValue);
  TTotalSelectType SexualitySelectType() const { return FSexualitySelectType; }
  void SetSexualitySelectType(TTotalSelectType AValue);

  // Empty: all shops / the whole shop.
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue);
  const QString& StaffKey() const { return FStaffKey; }
  void SetStaffKey(const QString& AValue);
  QString ShopName() const;
  QString StaffName() const;
  TTaxType TaxType() const { return FTaxType; }
  void SetTaxType(TTaxType AValue);
  // 255 all customers, 0 men, 1 women.
  int Sexuality() const { return FSexuality; }

  bool EnabledDateTool() const { return FEnabledDateTool; }
  void SetEnabledDateTool(bool AValue);
  bool EnabledMonthTool() const { return FEnabledMonthTool; }
  void SetEnabledMonthTool(bool AValue);
  bool EnabledManualTerm() const { return FEnabledManualTerm; }
  void SetEnabledManualTerm(bool AValue);
  bool EnabledExport() const { return FEnabledExport; }
  void SetEnabledExport(bool AValue);
  bool EnabledCutOff() const { return FEnabledCutOff; }
  void SetEnabledCutOff(bool AValue);
  const QString& UnSelectedShopText() const { return FUnSelectedShopText; }
  void SetUnSelectedShopText(const QString& AValue);
  TTotalInformationTypes InformationTypes() const { return FInformationTypes; }
  void SetInformationTypes(TTotalInformationTypes AValue) { FInformationTypes = AValue; }
  // The workstation's shop from Shops; nullptr when the list does not hold it.
  TShop* AccountShop() const;

  // Lookups over the loaded lists; nullptr (empty) when absent.
  TShop* GetShop(const QString& AKey) const;
  TStaff* GetStaff(const QString& AKey) const;
  TShop* GetStaffShop(const QString& AStaffKey) const;
  TMasterItem* GetShopSubsidiary(const QString& AShopKey) const;
  QString GetShopSubsidiaryName(const QString& AShopKey) const;
  QString FindShopName(const QString& AKey) const;
  QString FindStaffName(const QString& AKey) const;
  bool IsCurrentShop(const QString& AKey) const;
  // 2 a national holiday of the term's calendar, 1 a Saturday or Sunday, else 0.
  int GetIsHoliday(TDateTime ADate) const;
  // Whether ADate (0: today) lies in the term: the day, the month or the month range.
  bool IsInTerm(TDateTime ADate) const;
  // AStem + "WithoutTax" / "WithTax" by TaxType; AStem alone for ttNone.
  QString TaxFieldName(const QString& AStem) const;

  // Tells every totals screen (this one included) to show ADate; delivered before it
  // returns.
  void SendDateMessage(TDateTime ADate);
  // One month selector shows Term.YM, two show Term.StartYM and Term.EndYM, without
  // changing the term.
  void UpdateMonthSelectors();

  // Writes every grid of the screen: the first to AFileName, the n-th to AFileName with
  // "_n" before the extension. Stops at the first file that cannot be written and names it
  // in one message; false then.
  virtual bool ExportToFile(const QString& AFileName);
  // AGrids into AFileName, "_2", "_3", ... as ExportToFile names them; the one message of a
  // file not written, false then.
  bool ExportGrids(const QList<TExGrid*>& AGrids, const QString& AFileName);
  // Runs the save dialog and ExportToFile.
  void ActionExportExecute();
  // Printing: the base's job, with the print state put back also when it fails.
  void PrintContents() override;

  // The term bar and its parts.
  QWidget* PanelTermSelector() const { return FPanelTermSelector; }
  QWidget* PanelTermSelectorSub() const { return FPanelTermSelectorSub; }
  QDateEdit* DBoxStartDate() const { return FDBoxStartDate; }
  QDateEdit* DBoxEndDate() const { return FDBoxEndDate; }
  QPushButton* ButtonPriorTerm() const { return FButtonPriorTerm; }
  QPushButton* ButtonNextTerm() const { return FButtonNextTerm; }
  QToolButton* ButtonShop() const { return FButtonShop; }
  QToolButton* ButtonStaff() const { return FButtonStaff; }
  QToolButton* ButtonSexuality() const { return FButtonSexuality; }
  QPushButton* ButtonRefresh() const { return FButtonRefresh; }
  QComboBox* ComboTaxType() const { return FComboTaxType; }
  QWidget* EBoxCutOff() const { return FEBoxCutOff; }
  QSpinBox* CutOffEdit() const { return FCutOffEdit; }
  QLabel* LabelInformation() const { return FLabelInformation; }
  QAction* ActionExport() const { return FActionExport; }
  QMenu* PopupShop() const { return FPopupShop; }
  QMenu* PopupStaff() const { return FPopupStaff; }
  QMenu* PopupSexuality() const { return FPopupSexuality; }
  QMenu* PopupDirectTerm() const { return FPopupDirectTerm; }
  // The month selectors of the bar (none in day mode).
  const std::vector<TMonthSelector*>& MonthSelectors() const { return FMonthSelectors; }
  // The single-date picker of day mode; nullptr in the month modes.
  QDateEdit* DateBox() const { return FDateBox; }
  // The prior and next buttons of the month or the day.
  QPushButton* ButtonPriorMove() const { return FPriorMove; }
  QPushButton* ButtonNextMove() const { return FNextMove; }
  // Keeps a control of the screen's own in the bar, right before the refresh button, at
  // the height of the bar's buttons; every arrangement of the bar puts it back there.
  void AddBarControl(QWidget* AControl);

  // The handlers of the bar, as a click or a pick runs them.
  void DirectTermClick(int ATag);
  void SexualityClick(int ATag);
  void DateBoxCloseUp(QDateEdit* ABox);
  void MoveClick(int ATag);
  void MonthSelectorChange(TMonthSelector* ASelector, int AYear, int AMonth);
  void MonthSelectorExtraClick(TMonthSelector* ASelector);
  void ButtonRefreshClick();

 protected:
  void InitControls() override;
  void ApplyAccessControl() override;
  void LoadOptions() override;
  void SaveOptions() override;
  void UpdateCaption() override;
  bool PrintPage(QPainter& APainter, int APageIndex) override;
  // Moves the export action behind the screen's own: a descendant adds its actions before
  // calling this one.
  void AddActions() override;
  void BeforePrint(QSize& APageSize) override;
  void BeginPrint(const QSize& APageSize) override;
  void EndPrint(const QSize& APageSize) override;
  void RefreshForm() override;
  // A screen of pay months takes the cut-off day stored since (Attendance/CutOff).
  void SettingsChanged() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;

  virtual void BuildTermSelector();
  virtual void DoRefreshData();
  virtual void ReceiveDateMessage(const void* ASender, const TDateMessage& AMessage);
  // The staff menu and the caption follow the shop, and, where the screen shows its shop
  // selector, the figures with them once the screen has shown any.
  virtual void ShopChanged();
  virtual void StaffChanged() {}
  virtual void BuildStaffMenu();
  virtual void BuildShopMenu();
  virtual void DateDropDown(QDateEdit*) {}
  virtual void UpdateInformation();
  virtual void RefreshData();

  // The grid printed by BeginPrint and PrintPage; nullptr prints nothing.
  TExGrid* PrintGrid() const;
  void SetPrintGrid(TExGrid* AValue);
  // The screen's grid, new under AParent in the shape: the one printed.
  TExGrid* NewReportGrid(QWidget* AParent, const TGridShape& AShape);
  // The page grid while a job runs.
  TExGrid* PageGrid() const { return FGridPrint.PageGrid(); }
  int PrintPageCount() const { return FGridPrint.PageCount(); }
  // Rows of each page grid, the header row included.
  int PrintRowsPerPage() const { return FGridPrint.RowsPerPage(); }

  // The tag of the staff menu's "スタッフ検索..." entry.
  static constexpr int kStaffSearchTag = 100;

  const QString& AddCaption() const { return FAddCaption; }
  void SetAddCaption(const QString& AValue);
  const QString& UnSelectedStaffText() const { return FUnSelectedStaffText; }
  void SetUnSelectedStaffText(const QString& AValue) { FUnSelectedStaffText = AValue; }
  // The ID formats of the screen's own exports, read when an export starts.
  const QString& ShopIDFormat() const { return FShopIDFormat; }
  const QString& StaffIDFormat() const { return FStaffIDFormat; }
  int FutureYears() const { return FFutureYears; }
  void SetFutureYears(int AValue) { FFutureYears = AValue; }
  int DayOfInitLastMonth() const { return FDayOfInitLastMonth; }
  // Off: a month term starts at the current month even in the month's first days. Set it
  // before the base's InitControls.
  bool InitLastMonth() const { return FInitLastMonth; }
  void SetInitLastMonth(bool AValue) { FInitLastMonth = AValue; }
  // An office starts on all shops (when the all-shops text is not empty).
  bool AllOnOffice() const { return FAllOnOffice; }
  void SetAllOnOffice(bool AValue) { FAllOnOffice = AValue; }
  // Where the term bar goes: the form (the default, between the tool bar and the option
  // panel) or a panel of the screen, at its top.
  QWidget* TermBarParent() const { return FTermBarParent; }
  void SetTermBarParent(QWidget* AValue) { FTermBarParent = AValue; }
  // Set while the selectors are set by the code: term changes then reload nothing.
  bool TermChanging() const { return FTermChanging; }
  const TObjectList<TMasterItem>& Subsidiaries() const { return *FSubsidiaries; }
  const TCalendar* HolidayCalendar() const { return FHolidayCalendar.get(); }
  int ToolButtonHeight() const { return FToolButtonHeight; }
  // Where buttons a screen adds to the bar start.
  int ToolLeft() const { return FToolLeft; }

  // The separation day of "今月の前半/後半" in the month of ADate.
  int MonthSeparateDay(TDateTime ADate) const;

 private:
  void TermModeChanged();
  void TermChanged();
  void ArrangeSelectors();
  void ShopClick(QAction* AItem);
  void StaffClick(QAction* AItem);
  void PopupUnder(QWidget* AButton, QMenu* AMenu);
  void ShowManualTerm(TMonthSelector* ASelector);
  void ApplyTermFormat();
  // The month shown on a selector without a change event, the caption too.
  void ShowMonth(TMonthSelector* ASelector, int AYM);
  TMonthSelector* NewMonthSelector(int ATag);
  QPushButton* NewMoveButton(int ATag, const QString& AImage, const QString& AHint);
  // The prior and next buttons (AWidth wide) on both sides of AControl; AUnit names the
  // step ("月", "日").
  void PlaceMoveButtons(QWidget* AControl, int AWidth, const QString& AUnit);
  QDateEdit* NewDateBox(QWidget* AParent, const QString& AName, int ATag);
  void PlaceInBar(QWidget* AControl, int ALeft, int ATop);
  void FitTermBar();
  void DetachFromBar(QWidget* AControl);
  // Puts the print state back: the page grid freed, the staff suffix as it was.
  void FinishPrint();
  bool EnabledSubsidiary() const;
  bool AllowShopSelect() const;

  std::unique_ptr<TTermData> FTerm;
  std::unique_ptr<TObjectList<TShop>> FShops;
  std::unique_ptr<TObjectList<TStaff>> FStaffs;
  std::unique_ptr<TObjectList<TMasterItem>> FSubsidiaries;
  std::unique_ptr<TCalendar> FHolidayCalendar;
  TTotalSelectType FShopSelectType = tstOption;
  TTotalSelectType FStaffSelectType = tstOption;
  TTotalSelectType FTaxSelectType = tstOption;
  TTotalSelectType FSexualitySelectType = tstNone;
  QString FShopKey;
  QString FStaffKey;
  TTaxType FTaxType = ttExclude;
  int FSexuality = 255;
  bool FEnabledDateTool = true;
  bool FEnabledMonthTool = true;
  bool FEnabledManualTerm = true;
  bool FEnabledExport = true;
  bool FEnabledCutOff = false;
  QString FUnSelectedShopText = QStringLiteral("全店舗");
  QString FUnSelectedStaffText = QStringLiteral("店舗全体");
  TTotalInformationTypes FInformationTypes{titTax};
  QString FAddCaption;
  QString FShopIDFormat = QStringLiteral("0");
  QString FStaffIDFormat = QStringLiteral("0");
  int FFutureYears = 0;
  int FDayOfInitLastMonth = 10;
  bool FInitLastMonth = true;
  bool FAllOnOffice = true;
  bool FTermChanging = false;
  bool FAccessAllowsShop = true;
  bool FControlsInitialized = false;
  int FToolButtonHeight = 36;
  int FToolLeft = 0;
  int FMessageID = 0;
  QWidget* FTermBarParent = nullptr;
  QList<QPointer<QWidget>> FBarControls;
  // The bar's controls after the term, in their order: they go on to a next row of the bar
  // where the screen is too narrow to hold them beside the term.
  QList<QPointer<QWidget>> FBarFlow;
  int FBarFlowLeft = 0;  // where the first of them stands in one row

  QWidget* FPanelTermSelector;
  QWidget* FPanelTermSelectorSub;
  QDateEdit* FDBoxStartDate;
  QDateEdit* FDBoxEndDate;
  QLabel* FLabelDateSpan;
  QPushButton* FButtonPriorTerm;
  QPushButton* FButtonNextTerm;
  QToolButton* FButtonShop;
  QToolButton* FButtonStaff;
  QToolButton* FButtonSexuality;
  QPushButton* FButtonRefresh;
  QComboBox* FComboTaxType;
  QWidget* FEBoxCutOff;
  QSpinBox* FCutOffEdit;
  QLabel* FLabelInformation;
  QAction* FActionExport;
  QMenu* FPopupShop;
  QMenu* FPopupStaff;
  QMenu* FPopupSexuality;
  QMenu* FPopupDirectTerm;
  std::vector<TMonthSelector*> FMonthSelectors;
  QDateEdit* FDateBox = nullptr;
  QPushButton* FPriorMove = nullptr;
  QPushButton* FNextMove = nullptr;
  QLabel* FMonthSpan = nullptr;

  QPointer<TExGrid> FPrintGrid;
  TGridPrint FGridPrint;
  bool FPrinting = false;
  bool FSuffixBeforePrint = true;
};

}  // namespace pelok
