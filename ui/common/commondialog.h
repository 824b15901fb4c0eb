#pragma once
// One modal dialog for the many small selection and input tasks of the program, one kind
// at a time: each kind has its page, caption and 64-pixel picture, and a class operation
// Execute<Kind> that loads a parameter record, runs the dialog and, on OK, writes the
// answers back into the record. Cancel leaves the answer fields as they were. The kinds load
// from the database of the context the dialog holder hands the dialog.
//
// Three instances live for the whole run, all kept by the dialog holder: the first runs
// every kind, the nested one opens the list editor while the first is on screen, and the
// progress one is a window that stays up while its caller works. The kinds keep their
// ordinals: the ordinal is the index of the kind's page. A failed OK check raises an
// EValidationError with its message and the dialog stays open.
//
// Each kind's controls and rules are a page object (commondialogpages.h), made from the
// table of kinds in commondialog.cpp: a new kind is a page class, one row of that table
// and its Execute operation.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "lib/baseobject.h"
#include "lib/companies.h"
#include "lib/datetime.h"
#include "lib/hmtime.h"
#include "lib/money.h"
#include "lib/objectlist.h"
#include "lib/stringlist.h"
#include "lib/timecards.h"
#include "ui/toolkit/basedialog.h"

class QComboBox;
class QLabel;
class QStackedWidget;

namespace pelok {

class TCommonDlgPage;
class TExGrid;
class TShop;
class TTimeCardBackup;
struct TDateTimeRange;

enum TDialogType : int {
  dtMessage,
  dtError,
  dtConfirm,
  dtRankingSelect,
  dtSlipCalcSetting,
  dtDeleteCustomer,
  dtStoreSearchResult,
  dtShopSelect,
  dtStaffSelect,
  dtLogin,
  dtConfirmCard,
  dtMultiLineInput,
  dtPasswordSetting,
  dtListSelect,
  dtStockList,
  dtDealerSelect,
  dtTaxChange,
  dtTimeInput,
  dtListEdit,
  dtCustomerHistorySelect,
  dtStaffRankingOption,
  dtTimeRange,
  dtStaffMultiSelect,
  dtDateSelect,
  dtTimeCardShiftSelect,
  dtProgress,
  dtBackupTimeCard,
  dtShopDailySetDefault,
  dtImportTimecard,
  dtMultiPrint,
  dtLockTimeCard,
  dtShopMultiSelect,
  dtTimeRangeInput,
  dtStaffSearch,
};
constexpr int DialogTypeCount = dtStaffSearch + 1;

// --- selection kinds --------------------------------------------------------------------

struct TShopSelectParam {
  QString ShopKey;  // in: the shop to preselect; out: the chosen key (empty for "(未選択)")
  QString Name;     // out: the chosen line's text
  QString Prompt;   // in: empty gives "店舗を選択してください"
  bool ForceSelect = false;  // in: no "(未選択)" line; a shop is always chosen
};

struct TStaffSelectParam {
  QString StaffKey;            // in: to preselect; out: the chosen key (empty for "(未選択)")
  QString Name;                // out: the chosen line's text
  bool EnabledShop = false;    // in: the shop filter above the staff
  QString ShopKey;             // in: the filter to preselect; out: its key (empty: all shops)
  QString Prompt;              // in: empty gives "スタッフを選択してください"
  bool EnabledOption = false;  // in: the options for suspended and deleted members
  bool ShowSuspended = false;
  bool ShowDeleted = false;
};

struct TStaffMultiSelectParam {
  QString DisplayStaffs;   // in: comma list of the keys to list; empty lists every member
  QString SelectedStaffs;  // in: checked at start; out: the selection in the order chosen,
                           // empty when it is DisplayStaffs exactly
  bool EnabledShopSelect = false;
  bool EnabledRankSelect = false;
  bool EnabledWorkShopSelect = false;
};

struct TStaffSearchParam {
  QString DisplayStaffs;  // in: as above
  QString SelectedStaff;  // in: selected at start; out: the chosen key, empty on Cancel
};

struct TShopMultiSelectParam {
  QString SelectedShops;  // in: comma list of checked keys, empty = all; out: likewise
};

struct TDealerSelectParam {
  TDealerKinds DealerKinds;
  QString DealerKey;  // out
  QString Name;       // out: the full name
  QString Prompt;     // in: empty gives a text by kind
};

struct TCustomerHistorySelectParam {
  QString CustomerKey;
  QString CustomerName;
  QString ShopKey;          // in: the shop filter, empty = all shops
  bool IsReserved = false;  // in: future reservations instead of past visits
  TDate BaseDate = 0;       // in: 0 = no reference date
  QString SlipKey;          // out
};

struct TListSelectParam {
  QString Caption;
  int ColumnCount = 1;    // 1 to 5; anything else gives one column
  QString DisplayNames;   // comma list of the items
  QString SelectedNames;  // in and out: comma list of the checked items
  QString DisableNames;   // items that cannot be toggled
  int MaxSelecttion = 0;  // above 0 turns on the limit of 8 checked items
};

enum TListEditKind : int { lekAdd, lekDelete, lekEdit, lekOrder };
using TListEditKinds = TEnumSet<TListEditKind, 4>;

struct TListEditParam {
  QString Prompt;
  QString Lists;  // in and out: comma list of the entries
  TListEditKinds Kinds;
};

// --- input and confirmation kinds --------------------------------------------------------

enum TRankingSelectionType : int { rstAll, rstTop, rstCurrent, rstRange };
enum TRankingSelectionPurpose : int { rspNone, rspDm, rspSetRank, rspPrint };

struct TRankingSelectionParam {
  TRankingSelectionType SelectionType = rstAll;
  int RangeStart = 0;
  int RangeEnd = 0;
  TRankingSelectionPurpose Purpose = rspNone;
  QString PurposeData;  // rspSetRank: in the rank key to preselect, out the chosen key
  QString PurposeInfo;  // out: the chosen rank's text
};

struct TSlipCalcParam {
  TRoundType RoundType = rtNotRound;
  TFractionType FractionType = ftTrunc;
  TTaxCalcMethod TaxCalcMethod = tcmSeparate;
};

enum TDeleteCustomerType : int { dctNoConvert, dctConvertToFree, dctConvertToOther };

struct TDeleteCustomerParam {
  int SlipCount = 0;  // written when the page loads, also when the user cancels later
  QString SlipKeys;   // likewise: comma list of the customer's slip keys
  TDeleteCustomerType DeleteType = dctConvertToOther;
  QString SourceKey;  // in: the customer to delete
  QString DestKey;    // out: the customer that takes over the slips
  QString DestName;
  void Init() { *this = TDeleteCustomerParam(); }
};

struct TStoreSearchResultParam {
  QString Name;
  QString Memo;
  bool Fixed = false;
};

struct TLoginDlgParam {
  QString UserName;
  QString Password;
  QString Prompt;
  bool HidePassword = false;
};

struct TConfirmCardParam {
  QString CardName;     // the window caption
  QString PrintString;  // shown on the card picture
  bool IsVertical = false;
  bool PreviewOnly = false;
  bool HideNextTime = false;
};

struct TMultiLineInputParam {
  QString Prompt;
  QString InputString;
};

struct TPasswordSettingParam {
  QString UserName;
  QString Password;
  QString Target;  // the caller's own note; not read here
  QString Prompt;
};

struct TStockListParam {
  QString OutputType;  // the verb put into the texts
  QString Categories;  // comma list of keys; empty = all
  bool ExistsOnly = false;
  bool ShowTotal = false;
  bool ShowCategoryTotal = false;
  int CategoryType = 0;  // 0: item categories, else suppliers
};

enum TTaxChangeType : int { tctTaxType, tctTaxRate };

struct TTaxChangeParam {
  TTaxChangeType ChangeType = tctTaxType;
  TTaxType DestinationTaxType = ttNone;
  double SourceRate = 0;  // fractions: 0.08 is 8 %
  double DestinationRate = 0;
};

struct TTimeInputParam {
  QString Prompt;
  THMTime Time;
  THMTime MinTime;  // 00:00: no bound
  THMTime MaxTime;
};

struct TTimeRangeInputParam {
  QString prompt;
  THMTime StartTime;
  THMTime EndTime;
};

struct TStaffRankingOptionParam {
  QString RankKeys;  // comma list of staff rank keys; empty = all ranks
  bool ShowDeleted = false;
};

struct TProgressParam {
  QString Prompt;
  QString Title;
  int ProgressType = 0;  // not read here
  int MaxValue = 0;
  int Value = 0;
};

// --- time-card and shop-day kinds --------------------------------------------------------

struct TTimeCardShiftSelectParam {
  QString Prompt;
  TTimeCardShift Shift = tcsNormal;
  QString ShiftDetailKey;  // a "SHIFT" master; empty = none
};

struct TShopDailySetDefaultParam {
  TDateTime StartDate = 0;
  TDateTime EndDate = 0;
  bool DayKind = false;
  bool SalesRate = false;
  bool OpenTime = false;
  QString Dates;  // comma list of "yyyy/MM/dd" dates; empty = every date of the period
};

struct TTimecardDataImportParam {
  int TermType = 0;  // 0: by month, 1: by dates
  TDateTime StartDate = 0;
  TDateTime EndDate = 0;
  int TargetType = 0;  // 0: shops, 1: staff
  QString ShopKeys;    // in: checked at start (empty = all); out: the chosen type's list
  QString StaffKeys;
  bool IncludeMaster = false;
  bool IncludeWorkShop = false;
  bool ForceImport = false;
};

struct TMultiPrintParam {
  bool EnabledStaff = false;  // not read here
  bool EnabledTerm = false;   // only with it LockAfterPrint is taken from the page
  bool EnabledLock = false;
  TStaffMultiSelectParam Staffs;
  TDateTime StartMonth = 0;  // first days of the months
  TDateTime EndMonth = 0;
  bool LockAfterPrint = false;
  bool PrintIndividually = false;
};

struct TLockTimeCardParam {
  int TermType = 0;  // 0: the period shown, 1: the selected dates
  TLockStatus LockStatus = lsUnlocked;
};

// The customer selector as the customer deletion uses it: starts on AShopKey with an empty
// word; true and the customer's key when the user confirms one. The program uses the
// customer selector itself; a test may put another in its place.
class TCustomerPicker {
 public:
  virtual ~TCustomerPicker() = default;
  virtual bool PickCustomer(const QString& AShopKey, QString& ACustomerKey) = 0;
};

class TCommonDlg : public TBaseDialog {
  Q_OBJECT

 public:
  explicit TCommonDlg(QWidget* AParent = nullptr);
  ~TCommonDlg() override;

  TDialogType DialogType() const { return FDialogType; }
  // Shows the kind's page, caption and picture.
  void SetDialogType(TDialogType AValue);

  // The company's shops in a combo. With ForceSelect and no shop at all, OK says
  // "店舗が登録されていません" and the result is false, as on Cancel.
  static bool ExecuteShopSelect(TShopSelectParam& AParam);
  static bool ExecuteStaffSelect(TStaffSelectParam& AParam);
  static bool ExecuteStaffMultiSelect(TStaffMultiSelectParam& AParam);
  static bool ExecuteStaffSearch(TStaffSearchParam& AParam);
  static bool ExecuteShopMultiSelect(TShopMultiSelectParam& AParam);
  static bool ExecuteDealerSelect(TDealerSelectParam& AParam);
  static bool ExecuteHistorySelect(TCustomerHistorySelectParam& AParam);
  static bool ExecuteListSelection(TListSelectParam& AParam);
  // Runs on this instance (the nested one while the first is on screen).
  bool ExecuteListEdit(TListEditParam& AParam);

  static bool ExecuteRankingSelection(TRankingSelectionParam& AParam);
  static bool ExecuteSlipCalcSetting(TSlipCalcParam& AParam);
  static bool ExecuteDeleteCustomer(TDeleteCustomerParam& AParam);
  static bool ExecuteStoreSeachResult(TStoreSearchResultParam& AParam);
  static bool ExecuteLoginDialog(TLoginDlgParam& AParam);
  static bool ExecuteConfirmCard(TConfirmCardParam& AParam);
  static bool ExecuteMultiLineInput(TMultiLineInputParam& AParam);
  static bool ExecutePasswordSetting(TPasswordSettingParam& AParam);
  static bool ExecuteStockList(TStockListParam& AParam);
  static bool ExecuteTaxChange(TTaxChangeParam& AParam);
  static bool ExecuteTimeInput(TTimeInputParam& AParam);
  // An empty prompt gives "期間を指定してください".
  static bool ExecuteTimeRange(TDateTimeRange& ARange, const QString& APrompt);
  static bool ExecuteTimeRangeInput(TTimeRangeInputParam& AParam);
  static bool ExecuteStaffRankingOption(TStaffRankingOptionParam& AParam);
  // The progress window (third instance, not modal): shown while Value < MaxValue (false),
  // closed once Value reaches MaxValue (true).
  static bool ExecuteProgress(const TProgressParam& AParam);
  void InitProgress(const TProgressParam& AParam);
  // Sets the position and lets the window repaint. Input events stay queued: a click
  // meant for the caller's screen must not restart or close it under the caller's loop.
  void UpdateProgress(int AValue);

  static bool ExecuteTimeCardShiftSelect(TTimeCardShiftSelectParam& AParam);
  static bool ExecuteBackupTimeCard(TTimeCardBackup& ABackup);
  // OK with "日付を指定する" ticked and no date checked is refused: callers read an empty
  // Dates as the whole period.
  static bool ExecuteShopDailySetDefault(TShopDailySetDefaultParam& AParam);
  static bool ExecuteImportTimecard(TTimecardDataImportParam& AParam);
  static bool ExecuteMultiPrint(TMultiPrintParam& AParam);
  static bool ExecuteLockTimeCard(TLockTimeCardParam& AParam);

  // The period of a month with the time-card cut-off day: without one (0 or less) the
  // calendar month; else it ends on day ACutOff and starts the day after the previous
  // month's cut-off day. A cut-off day the month lacks stands for its last day, in both
  // months, so the period is always made of real dates.
  static void CutOffTerm(int AYear, int AMonth, int ACutOff, TDateTime& AStart, TDateTime& AEnd);

  // The kinds' window captions and picture names, by ordinal.
  static QString DialogCaption(TDialogType AType);
  static QString DialogImageName(TDialogType AType);

  // The customer selector the deletion kind opens: the one set (not owned), else the
  // program's customer selector. nullptr sets the program's back.
  static TCustomerPicker* CustomerPicker();
  static void SetCustomerPicker(TCustomerPicker* AValue);

  QStackedWidget* PageMain() const { return FPageMain; }
  QLabel* ImagePicture() const { return FImagePicture; }
  QComboBox* ComboShop() const { return FComboShop; }
  QLabel* LabelShopPrompt() const;
  const TObjectList<TShop>& Shops() const { return *FShops; }
  TExGrid* Grid() const { return FGrid; }
  // The page of a kind (the staff search shares the staff multi-selection's).
  QWidget* Page(TDialogType AType) const;

 protected:
  void CreateControls() override;
  // The base sizes every tool button by its caption; the month, destination and search
  // buttons get theirs back afterwards.
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  // The common dialog never disables its controls for read-only use.
  void ApplyReadOnly() override {}

 private:
  friend class TCommonDlgPage;

  // The run of a kind on this instance: switch, load the record into the kind's page, modal
  // run, read the answers back on OK (commondialogpages.h).
  template <class TPage, class P>
  bool RunKind(TDialogType AType, P& AParam);
  // The page object of a kind, as its class (commondialogpages.h).
  template <class TPage>
  TPage& KindPage(TDialogType AType) const;
  // nullptr for the kinds without controls.
  TCommonDlgPage* PageObject(TDialogType AType) const;

  TDialogType FDialogType = dtMessage;
  std::unique_ptr<TObjectList<TShop>> FShops;
  QLabel* FImagePicture = nullptr;
  QStackedWidget* FPageMain = nullptr;
  // The shop combo and the grid: each kind that shows one places it on its page.
  QComboBox* FComboShop = nullptr;
  QMetaObject::Connection FComboShopHandler;
  TExGrid* FGrid = nullptr;
  std::vector<std::unique_ptr<TCommonDlgPage>> FPages;
  // By ordinal: the sheet each kind shows and the page object that serves it.
  QWidget* FSheets[DialogTypeCount] = {};
  TCommonDlgPage* FKindPages[DialogTypeCount] = {};
};

// The nested and the progress instance: their own classes, so the dialog holder keeps one
// of each beside the first.
class TNestedCommonDlg final : public TCommonDlg {
 public:
  using TCommonDlg::TCommonDlg;
};
class TCommonProgressDlg final : public TCommonDlg {
 public:
  using TCommonDlg::TCommonDlg;
};

// The first instance, which every kind's operation runs on.
TCommonDlg& GetCommonDlg();
// The second instance: the list editor opened from a kind of the first.
TCommonDlg& GetNestedCommonDlg();
// The third instance, switched to the progress kind at every call.
TCommonDlg& GetCommonProgressDlg();

// An input box (QInputDialog through the modal-run seam) titled ACaption asking APrompt;
// starts with AValue and on OK writes the text there and returns true.
bool InputQuery(const QString& ACaption, const QString& APrompt, QString& AValue);

}  // namespace pelok
