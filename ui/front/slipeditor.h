#pragma once
// The slip editor: the modal dialog in which the front desk enters and changes one sales
// slip (a visit or a reservation, a claim slip, or read-only an earlier logged version).
// It copies the caller's slip into a draft, works on the draft, checks it and on OK copies
// it back; storing the slip is the caller's job:
//   editor.SetSlip(&slip); if (editor.Execute() && editor.Modified()) db.SaveSlip(slip, 1);
// The program keeps four editors (GetSlipEditor, GetReserveSlipEditor, GetClaimSlipEditor,
// GetLogSlipEditor), so that one can open another.
//
// Bodies by topic: slipeditor.cpp (frame, load, check, apply, warnings, log),
// slipeditoritems.cpp (visit-kind rows, staff lists, the item and staff grids),
// slipeditorpayment.cpp (paying, the cash drawer and the receipt), slipeditorcustomer.cpp
// (the customer box and the 顧客情報 tab), slipeditortotals.cpp (discounts, points, totals
// and claims), slipeditorworks.cpp (approaches and works), slipeditornextreserve.cpp (the
// next reservation, the reserving slip, the time line).

#include <QPair>
#include <QPointer>
#include <functional>
#include <memory>

#include "lib/cashitems.h"
#include "lib/masteritems.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/money.h"
#include "lib/objectlist.h"
#include "lib/shops.h"
#include "lib/sliplines.h"
#include "lib/slips.h"
#include "lib/staffs.h"
#include "lib/stringlist.h"
#include "ui/common/namededitors.h"
#include "ui/toolkit/basedialog.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimeEdit;
class QTimer;
class QToolButton;

namespace pelok {

class TExGrid;
class TLineMemoDialog;
class TNumWidget;
class TSelectorWidget;
class TServiceEditor;
class TServiceListEditor;
class TSlipStatusEditor;
class TTagPanel;
struct TCellParam;

enum TSlipEditorMode : int { semNormal, semReserve, semClaim, semLog };
enum TStaffSelectMode : int { ssmDefault, ssmPopup, ssmAlwaysShow };
enum TWorkStaffInputMode : int { wsimList, wsimID };

// The item grid's columns.
enum TSlipItemColumn : int {
  sicImage,
  sicName,
  sicPrice,
  sicCount,
  sicTotal,
  sicOff,
  sicSales,
  sicTax,
  sicStaff,
  sicNamed
};

class TSlipEditor : public TBaseDialog, public TSlipEditorDialog {
  Q_OBJECT

 public:
  explicit TSlipEditor(QWidget* AParent = nullptr);
  ~TSlipEditor() override;

  // The most staff one line may carry: the slip storage refuses more.
  static constexpr int MaxStaffPerItem = 8;

  // Copies ASlip (not owned; it must outlive the run) into the draft and fills the
  // controls; Modified and CustomerModified become false.
  void SetSlip(TSlip* ASlip);
  // On OK the caller's slip takes the draft.
  void CommitTarget() override;
  bool CustomerModified() const { return FCustomerModified; }
  TSlipEditorMode EditorMode() const { return FEditorMode; }
  void SetEditorMode(TSlipEditorMode AValue);
  TStaffSelectMode StaffSelectMode() const { return FStaffSelectMode; }
  void SetStaffSelectMode(TStaffSelectMode AValue);
  TWorkStaffInputMode WorkStaffInputMode() const { return FWorkStaffInputMode; }

  // Visit kinds (slipeditoritems.cpp).
  void RebuildStaffs();
  // FStaffList: " " (no staff), then "key=name" of the offered staff (of the visit kind
  // when given).
  void RebuildStaffList(const QString& AServiceKey);
  void AddStaffToList(const QString& AStaffKey);
  void RefreshServiceEditors();
  // The visit-kind row a slip's own staff member goes to when the slip has no visit kind.
  TServiceEditor* StaffServiceEditor(const QString& AStaffKey) const;
  void ApplyServiceDefaults();
  // The previous visit's menus (setting Slip/ApplyLastMenus); run when a registered
  // customer is chosen.
  void ApplyLastMenus();
  QString GetMenuSheetKey() const;
  // The rows, the tax note and, until the slip is paid, the leave time from the menus.
  void RefreshItems();
  void RefreshItemRow(int ARow, int AOmitCol);
  void RefreshStaffGrid();
  void RefreshStaffRow(int ARow);
  void ButtonAddItemClick();
  void ButtonDelItemClick();
  // Swaps the item of ARow with the one ADelta rows away (inside the items only).
  void MoveItem(int ARow, int ADelta);

  const TSlip& Draft() const { return *FDraft; }
  TSlip& Draft() { return *FDraft; }
  const TObjectList<TStaff>& Staffs() const { return FStaffs; }
  const TStringList& StaffList() const { return FStaffList; }
  const TStringList& CountSamples() const { return FCountSamples; }
  int MaxItemStaffCount() const { return FMaxItemStaffCount; }
  const TSlip& LastSlip() const { return *FLastSlip; }
  TSlip& LastSlip() { return *FLastSlip; }

  TServiceListEditor* ServiceListEditor() const { return FServiceListEditor; }
  TSlipStatusEditor* StatusEditor() const { return FStatusEditor; }
  TExGrid* ItemGrid() const { return FItemGrid; }
  TExGrid* StaffGrid() const { return FStaffGrid; }
  TExGrid* LogGrid() const { return FLogGrid; }
  QTabWidget* PageMain() const { return FPageMain; }
  QWidget* Sheet(const char* AName) const;
  QPushButton* ButtonPay() const { return FButtonPay; }
  QToolButton* ButtonWarning() const { return FButtonWarning; }
  QToolButton* ButtonSetting() const { return FButtonSetting; }
  QPushButton* ButtonBrowseTimeline() const { return FButtonBrowseTimeline; }
  QPushButton* ButtonShowLog() const { return FButtonShowLog; }
  QDateEdit* DBoxDate() const { return FDBoxDate; }
  QTimeEdit* DBoxVisitTime() const { return FDBoxVisitTime; }
  QTimeEdit* DBoxLeaveTime() const { return FDBoxLeaveTime; }
  QTimeEdit* DBoxVisitTime2() const { return FDBoxVisitTime2; }
  QTimeEdit* DBoxLeaveTime2() const { return FDBoxLeaveTime2; }
  QLabel* LabelTaxInfo() const { return FLabelTaxInfo; }
  QPlainTextEdit* MBoxMemo() const { return FMBoxMemo; }
  TTagPanel* TagPanel() const { return FTagPanel; }
  TLineMemoDialog* WarningDialog() const { return FWarningDialog.get(); }
  // The wait between the editor's showing and its warning box (tests fire it).
  QTimer* WarningTimer() const { return FWarningTimer; }
  TSelectorWidget* MasterSelector() const { return FMasterSelector; }
  QMenu* PopupItemTool() const { return FPopupItemTool; }

  // Payment (slipeditorpayment.cpp). Takes the payment into the draft; a slip not yet paid
  // is then confirmed like OK, and only once that passed is the receipt printed and the
  // drawer opened, so no receipt or open drawer belongs to a slip the caller never gets.
  // An already paid slip stays open. False when the payment dialog was cancelled.
  bool ExecutePayment();
  // Opens the cash drawer when the settings ask for it; a failure goes to the local log.
  void OpenDrawer();
  // The draft's receipt (and the copy when asked) on the receipt printer.
  void PrintReceipt();
  // A new slip paid with a receipt is owed it until the caller has stored the slip
  // (SaveSlipOfRun), which gives it its number; the receipt is then printed from it.
  bool ReceiptOwed() const { return FReceiptOwed; }
  // Draws one receipt of the draft with ATitle onto the painter's page.
  void DrawReceipt(QPainter& ACanvas, const QString& ATitle);
  // Sets the draft's values of the receipt message's placeholders in AWords.
  void BuildReplaceWords(TStringList& AWords);
  int StockPayment() const { return FStockPayment; }
  int UnPaid() const { return FUnPaid; }
  const TObjectList<TPayment>& BeforePaymentList() const { return FBeforePaymentList; }

  // Money short of payment (slipeditortotals.cpp).
  // The whole-slip discount of the menu kind (0 technique, 1 retail, 3 every menu).
  void ButtonOffClick(int AKind);
  void ClearOffs();
  // A discount master of the pop-up, by its key.
  void ApplyDiscountMaster(const QString& AKey);
  // The number pad for the discount of one item: from the 値引 cell a percentage is of the
  // line's total, from the pop-up of the unit price.
  void ItemOffInput(int ARow, const QPoint& APos, bool AOfUnitPrice);
  void ButtonInputPaymentClick();
  void ButtonCalcSettingClick();
  // A typed point box (ATag 1 現在, 2 使用, 3 追加, 4 合計).
  void PointBoxChanged(int ATag, const QString& AText);
  void ButtonAddClaimClick();
  void ButtonDelClaimClick();
  TExGrid* TotalGrid() const { return FTotalGrid; }
  TExGrid* ClaimGrid() const { return FClaimGrid; }
  TNumWidget* Numpad() const { return FNumpad; }
  QToolButton* ButtonOff() const { return FButtonOff; }

  // Approaches and works (slipeditorworks.cpp).
  void RefreshApproaches();
  void RefreshWorks();
  // A new approach of the item of the approach grid's row; nothing without item.
  void AddApproachToRow(int ARow);
  void AddApproachToItem(TSlipItem* AItem);
  // The menu selector's menus as approaches of the slip itself, with the result.
  void AddSlipApproaches(bool ASuccess);
  // Remove the approach or work of the grid's current row or cell.
  void ButtonDelApproachClick();
  void ButtonAddWorkClick();
  void ButtonDelWorkClick();
  // The ID number of a staff key ("STAFF_12_5" gives "5"); empty for other keys.
  static QString StaffKeyToID(const QString& AKey);
  // The key of the staff with the ID among all staff, else the key the ID would have.
  QString StaffIDToKey(int AID) const;
  TExGrid* ApGrid() const { return FApGrid; }
  TExGrid* WorkGrid() const { return FWorkGrid; }
  QMenu* PopupAddApproach() const;

  // Customer (slipeditorcustomer.cpp). After the draft's customer changed: visit-kind rows,
  // last visit, previous menus, points and the ticks follow.
  void UpdateCustomer();
  // No later valid slip of the customer exists: only then may the slip write its values
  // into the customer record.
  bool IsLatest() const { return FIsLatest; }
  // The row's tick of the customer sheet (rows 1 to 8).
  bool CustomerTick(int ARow) const { return ARow > 0 && ARow <= 8 && FCustomerTicks[ARow]; }
  // Searches AWord (EBoxSearch's text when empty) with the shop scope of the settings, or
  // of AShopKey when given (empty: all shops).
  void SearchCustomer(const QString* AShopKey = nullptr);
  void SelectFreeCustomer(const QString& AKey);
  void ButtonRegistCustomerClick();
  void ButtonEditCustomerClick();
  void ButtonCustomerInfoClick();
  TExGrid* CustomerGrid() const { return FCustomerGrid; }
  TTagPanel* CustomerInfoPanel() const { return FCustomerInfoPanel; }
  QLineEdit* EBoxSearch() const { return FEBoxSearch; }
  QLabel* LabelCustomerName() const { return FLabelCustomerName; }
  QLabel* LabelCustomerInfo() const { return FLabelCustomerInfo; }

  // The warning button's action: the warnings, and clearing them when asked.
  void ButtonWarningClick();
  // The change log tab: fills the grid; opens the log editor on a row's version.
  void RefreshLog();
  void ShowLog(int ARow);

  // The next reservation and the reserving slip (slipeditornextreserve.cpp). The
  // reservation slip and the links are stored at once, not on OK.
  QToolButton* ButtonNextReserve() const { return FButtonNextReserve; }
  QMenu* PopupNextReserve() const { return FPopupNextReserve; }
  QLabel* LabelNextReserve() const { return FLabelNextReserve; }
  QPushButton* ButtonSelectReservedFrom() const { return FButtonSelectReservedFrom; }
  QPushButton* ButtonUnlinkReservedFrom() const { return FButtonUnlinkReservedFrom; }
  QLabel* LabelReservedFrom() const { return FLabelReservedFrom; }
  // Adds the next reservation, or changes the one the draft names.
  void ButtonNextReserveClick();
  // Deletes the next reservation after asking.
  void PopDeleteNextReserveClick();
  void ButtonSelectReservedFromClick();
  void ButtonUnlinkReservedFromClick();
  // A reservation takes a free slot of the time line: day, times, staff and, while never
  // stored, the shop.
  void ButtonBrowseTimelineClick();

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  void ApplyDialog() override;
  void ApplyReadOnly() override;
  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;
  void moveEvent(QMoveEvent* AEvent) override;

 private:
  void CreateTabs();
  void CreateGrids();
  void ApplyMode();
  void RefreshSlip();
  void RefreshDetail();
  // A reservation or a visit still to come whose leave time shows 00:00 stays the minimum
  // stay (local Slip/MinStayMinutes) after its visit time, past midnight for a late visit.
  void ProposeLeaveTime(TSlipState AStatus);
  // Until the slip is paid its leave time follows the visit time: by the menus' minutes
  // when it has menus (true), else a leave time already shown keeps its length of stay
  // from AOldVisit; a leave of 00:00 (none yet) is left to ProposeLeaveTime.
  bool LeaveFollowsVisit(const THMTime& AOldVisit);
  // A slip's time on its working day (0:00 to 3:59 after the evening), 00:00, no time
  // yet, first: the times of a visit after midnight compare as after its evening.
  static int TimeInDay(const THMTime& ATime);
  static THMTime TimeOf(const QTimeEdit* AEdit);
  void RefreshTaxInfo();
  void UpdateButtons();
  void CancelWidgets();
  void DockStaffPicker();
  void StaffSelected(const QString& AKey);
  void ButtonSettingClick();
  void ButtonAddTagClick();
  void ShowWarningLater();
  // Approach and work steps (slipeditorworks.cpp).
  void CreateWorkControls();
  void RebuildApproachItemMenu();
  void RefreshApproachRow(int ARow);
  void ApGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void ApGridSetEditText(int ACol, int ARow, const QString& AValue);
  void ApGridClick(int ACol, int ARow);
  void WorkGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void WorkGridSetEditText(int ACol, int ARow, const QString& AValue);
  void WorkGridClick(int ACol, int ARow);
  TSlipWork* CellWork(int ACol, int ARow) const;
  // Money steps (slipeditortotals.cpp).
  void CreateMoneyControls();
  void RebuildDiscountMenu();
  void RefreshTotals();
  void RefreshPayment();
  void LoadPoints();
  // While the draft keeps the customer it was stored with, its stored point record counts.
  bool HoldsStoredPoints() const;
  // After the customer changed: the points used and their discount start again, the
  // customer's own points are loaded and the totals follow.
  void FollowCustomerPoints();
  void RefreshPoints();
  void RefreshClaims();
  void TotalGridSetEditText(int ACol, int ARow, const QString& AValue);
  void ClaimGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  // Customer steps (slipeditorcustomer.cpp).
  void CreateCustomerControls();
  void RefreshCustomer();
  void UpdateCustomerPanels();
  // The customer's last visit into FLastSlip; an empty one (no key, one empty service per
  // visit kind) for a customer who is not registered.
  void LoadLastVisit();
  void ResetLastSlip();
  void RefreshLastVisit();
  void CheckLatest();
  void ResetFreeCustomer();
  void RebuildShopMenu();
  void RebuildFreeCustomers();
  // The draft's customer becomes ACustomer (a loaded copy).
  void TakeCustomer(const TCustomer& ACustomer);
  void FillCustomerSheet();
  void ApplyCustomerSheet();
  void CustomerGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void CustomerGridSetEditText(int ACol, int ARow, const QString& AValue);
  void CustomerGridClick(int ACol, int ARow);
  // The introducer group of a new customer who came by introduction.
  void CreateIntroducerControls();
  void RefreshIntroducer();
  void LayoutIntroducer();
  void ComboIntroducedStaffSelect();
  void ButtonIntroducedCustomerClick();
  // Raises "紹介情報を入力してください" while the group is shown without its introducer.
  void CheckIntroducer();
  void ApplyIntroducer();
  // Payment steps (slipeditorpayment.cpp).
  void StampPaidTime();
  // The finish time never later than the paid time, and set once paid.
  void AdjustFinishTime();
  // The leave time of a payment: the paid time (with AKeepLater, the shown leave time when
  // it is later). Paid before the visit time (a reservation paid ahead), the visit and leave
  // times stay as booked, the leave time never before the visit: a stay is never negative.
  void LeaveOnPayment(bool AKeepLater);
  // The OK sequence run by paying: AAfterApply (receipt, drawer) runs once the check and
  // the apply passed, before the editor closes.
  void ConfirmPayment(const std::function<void()>& AAfterApply);
  // A line of the local log that times the loading steps.
  void DebugLine(const QString& AMsg) const;

  // Next reservation (slipeditornextreserve.cpp).
  void CreateNextReserveControls();
  // The two boxes of the detail tab from the draft.
  void RefreshNextReserve();
  void AddNextReserve();
  void ChangeNextReserve();
  // The stored visit slip's own link as the draft holds it (a slip never stored has none).
  void StoreNextReserveLink();
  // A new slip moved to another shop: the draft keeps what was entered and the shop's
  // lists are loaded again.
  void MoveNewSlipToShop(const TShop& AShop);

  // Items (slipeditoritems.cpp).
  void ServiceChange(TServiceEditor* AEditor);
  void ApplyServices();
  void ApplyPrimaryService();
  void ApplyItemStaffDefaults();
  TSlipItem* AddItemFromMenu(const TSaleMenu& AMenu);
  // The staff key and flag of the visit-kind row of the service as a StaffKeys line;
  // empty without staff.
  QString ServiceStaffLine(const QString& AServiceKey) const;
  void AfterItemsChanged();
  TSlipItem* RowItem(const TExGrid* AGrid, int ARow) const;
  void ItemGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void ItemGridSetEditText(int ACol, int ARow, const QString& AValue);
  void ItemGridFixedClick(int ACol, int ARow);
  void ItemGridCellClick(int ACol, int ARow);
  // The name of a sub-menu's course, above the sub-menu's name.
  void ItemGridDrawCell(int ACol, int ARow, const QRect& ARect, QPainter& ACanvas);
  void StaffGridGetCellParam(int ACol, int ARow, TCellParam& AParam);
  void StaffGridSetEditText(int ACol, int ARow, const QString& AValue);
  void StaffGridCellClick(int ACol, int ARow);
  void BuildItemColumns();
  // Every row of the item grid from the draft, the empty last row included.
  void FillItemRows();
  void BuildStaffColumns();
  void PopupStaffPicker(TExGrid* AGrid, int ACol, int ARow, const QPoint& APos);
  int MenuKindImage(TMenuKind AKind) const;

  std::unique_ptr<TSlip> FDraft;
  TSlip* FSlip = nullptr;
  bool FReceiptOwed = false;
  std::unique_ptr<TSlip> FLastSlip;
  TObjectList<TShop> FShops{true};
  TMasterList FServiceMasters{true};
  TObjectList<TService> FServices{false};
  TObjectList<TStaff> FAllStaffs{true};
  TObjectList<TStaff> FStaffs{false};
  // The offered staff as master items, for the staff picker.
  TMasterList FStaffItems{true};
  TMasterList FWorks{true};
  // The masters of the customer sheet and the discounts, loaded with every slip.
  TMasterList FGenerations{true};
  TMasterList FReasons{true};
  TMasterList FCustomerRanks{true};
  TMasterList FMemberTypes{true};
  TMasterList FJobs{true};
  TMasterList FDiscounts{true};
  TSaleMenuList FCourseMenus{true};
  TStringList FCountSamples;
  TStringList FStaffList;
  TStringList FMenuSheetList;
  // The payment types as handed in, or as last confirmed in the payment dialog.
  TPaymentTypes FSourcePaymentTypes;
  // The customer's advance balance, unpaid amount and advance payments up to the slip
  // date; zero and empty for a customer without ID.
  int FStockPayment = 0;
  int FUnPaid = 0;
  TObjectList<TPayment> FBeforePaymentList{true};
  // No later valid slip of the customer exists.
  bool FIsLatest = true;
  bool FCustomerTicks[9] = {};
  // The customer sheet's pick lists (key=caption).
  TStringList FSexualityList;
  TStringList FCustomerTypeList;
  TStringList FGenerationList;
  TStringList FReasonList;
  TStringList FJobList;
  TStringList FCustomerRankList;
  TStringList FMemberTypeList;
  TStringList FApKindList;
  QMenu* FPopupAddApToItem = nullptr;
  QComboBox* FComboIntroducedKind = nullptr;
  QComboBox* FComboIntroducedRelation = nullptr;
  QComboBox* FComboIntroducedStaff = nullptr;
  // The introducer staff line chosen last, for a cancelled "他のスタッフ...".
  int FIntroducedStaffIndex = 0;
  QComboBox* FComboIntroducedShop = nullptr;
  QPushButton* FButtonIntroducedCustomer = nullptr;
  QLabel* FLabelStockPayment = nullptr;
  QLabel* FLabelUnPaid = nullptr;
  QLabel* FLabelLastDate = nullptr;
  QLabel* FLabelLastStaff = nullptr;
  int FMaxItemStaffCount = 1;
  bool FCustomerModified = false;
  bool FPointBoxVisible = false;
  TSlipEditorMode FEditorMode = semNormal;
  TStaffSelectMode FStaffSelectMode = ssmDefault;
  TWorkStaffInputMode FWorkStaffInputMode = wsimList;
  QString FCustomerUnSelectedMessage;
  // Counts the drafts loaded: a late warning belongs to the draft it was started for.
  quint64 FDraftSerial = 0;
  int FMenuImages[4] = {-1, -1, -1, -1};
  int FPlusImage = -1;
  int FLogImages[4] = {-1, -1, -1, -1};

  std::unique_ptr<TLineMemoDialog> FWarningDialog;
  QTimer* FWarningTimer = nullptr;
  quint64 FWarningSerial = 0;
  TNumWidget* FNumpad = nullptr;
  TSelectorWidget* FMasterSelector = nullptr;
  TServiceListEditor* FServiceListEditor = nullptr;
  TSlipStatusEditor* FStatusEditor = nullptr;
  TTagPanel* FCustomerInfoPanel = nullptr;
  TTagPanel* FTagPanel = nullptr;
  TExGrid* FItemGrid = nullptr;
  TExGrid* FStaffGrid = nullptr;
  TExGrid* FApGrid = nullptr;
  TExGrid* FWorkGrid = nullptr;
  TExGrid* FClaimGrid = nullptr;
  TExGrid* FTotalGrid = nullptr;
  TExGrid* FCustomerGrid = nullptr;
  TExGrid* FLogGrid = nullptr;
  QTabWidget* FPageMain = nullptr;
  QWidget* FPanelMain = nullptr;
  QLabel* FImageIcon = nullptr;
  QDateEdit* FDBoxDate = nullptr;
  QTimeEdit* FDBoxVisitTime = nullptr;
  QTimeEdit* FDBoxLeaveTime = nullptr;
  // The visit time the date line showed last: a moved visit moves the leave from it.
  THMTime FShownVisit;
  QTimeEdit* FDBoxVisitTime2 = nullptr;
  QTimeEdit* FDBoxLeaveTime2 = nullptr;
  QTimeEdit* FDBoxStartTime = nullptr;
  QTimeEdit* FDBoxFinishTime = nullptr;
  QTimeEdit* FDBoxPaidTime = nullptr;
  QPushButton* FButtonBrowseTimeline = nullptr;
  QGroupBox* FGroupCustomer = nullptr;
  QLineEdit* FEBoxSearch = nullptr;
  QLabel* FLabelCustomerName = nullptr;
  QLabel* FLabelCustomerInfo = nullptr;
  QGroupBox* FGroupServiceList = nullptr;
  QScrollArea* FSCBoxServices = nullptr;
  QPushButton* FButtonAddItem = nullptr;
  QPushButton* FButtonDelItem = nullptr;
  QToolButton* FButtonOff = nullptr;
  QLabel* FLabelTaxInfo = nullptr;
  QGroupBox* FGroupNextReserve = nullptr;
  QGroupBox* FGroupReservedFrom = nullptr;
  QPlainTextEdit* FMBoxMemo = nullptr;
  QPushButton* FButtonAddTag = nullptr;
  QPushButton* FButtonShowLog = nullptr;
  QPushButton* FButtonRestoreLog = nullptr;
  QPushButton* FButtonPay = nullptr;
  QToolButton* FButtonSetting = nullptr;
  QToolButton* FButtonWarning = nullptr;
  QPushButton* FButtonDebug = nullptr;
  QMenu* FPopupItemTool = nullptr;
  int FPopupRow = 0;
  QToolButton* FButtonNextReserve = nullptr;
  QMenu* FPopupNextReserve = nullptr;
  QLabel* FLabelNextReserve = nullptr;
  QPushButton* FButtonSelectReservedFrom = nullptr;
  QPushButton* FButtonUnlinkReservedFrom = nullptr;
  QLabel* FLabelReservedFrom = nullptr;
  // The history row ids of the change log grid, row 1 first.
  QList<QPair<qint64, QString>> FLogIDs;  // id and update key of each row
};

// The editors of visits (semNormal), of reservations, of claim slips and the read-only
// log editor: one each for the program's run.
class TReserveSlipEditor : public TSlipEditor {
 public:
  using TSlipEditor::TSlipEditor;
};
class TClaimSlipEditor : public TSlipEditor {
 public:
  using TSlipEditor::TSlipEditor;
};
class TLogSlipEditor : public TSlipEditor {
 public:
  using TSlipEditor::TSlipEditor;
};

TSlipEditor& GetSlipEditor();
TSlipEditor& GetReserveSlipEditor();
TSlipEditor& GetClaimSlipEditor();
TSlipEditor& GetLogSlipEditor();

}  // namespace pelok
