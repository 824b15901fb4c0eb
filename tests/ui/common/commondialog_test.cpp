/*
 * Drives the common dialog the way a user would and checks what each Execute function returns and
 * writes back into its parameter object. A test queues a script with Run, calls the Execute
 * function, and the script finds the controls by object name, works them and ends with OK or
 * Cancel. Message boxes and nested dialogs are answered from the queues FBoxes and FModals, so an
 * expectation has to be queued before the step that opens its window. Shops, staff, master items
 * and slips come from the test database that the fixture fills, and the three dialog instances
 * live in one shared holder.
 */
#include "ui/common/commondialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

#include "lib/backups.h"
#include "lib/customers.h"
#include "lib/formats.h"
#include "lib/masterfactory.h"
#include "lib/masteritems.h"
#include "lib/menumasters.h"
#include "lib/shiftdetails.h"
#include "lib/shops.h"
#include "lib/slips.h"
#include "lib/staffs.h"
#include "lib/timeranges.h"
#include "lib/workshops.h"
#include "tests/support/screenfixture.h"
#include "ui/common/customerselector.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok {
namespace {

// Base of the dialog tests. Its helpers fall into three groups: Add functions that fill the
// database, Run, which queues a modal script, and static readers and clickers that turn widgets
// into comparable string lists.
class CommonDialogTest : public test::TScreenTest {
 protected:
  // The key is built from the ID, so shop 2 is "12_2". Tests write these keys out by hand in
  // parameters and expectations, and AddStaff builds the same form, so the prefix has to stay the
  // same in both helpers.
  void AddShop(int AID, const QString& AName, int ASortIndex, const QString& ASubsidiary = {}) {
    TShop shop;
    shop.SetID(AID);
    shop.SetKey(QStringLiteral("12_%1").arg(AID));
    shop.SetName(AName);
    shop.SetSortIndex(ASortIndex);
    shop.SetSubsidiaryKey(ASubsidiary);
    FDb->SaveShop(&shop);
  }
  // Returns the key of the saved member. No key is set here, so it is read after SaveStaff. A
  // deleted member is first saved and then deleted by that key, which leaves a record that the
  // lists have to filter out.
  QString AddStaff(const QString& AFamily, int AShopID, const QString& ARank = {},
                   bool ASuspended = false, bool ADeleted = false) {
    TStaff staff;
    staff.SetFamilyName(AFamily);
    staff.SetShopKey(QStringLiteral("12_%1").arg(AShopID));
    staff.SetRankKey(ARank);
    staff.SetSuspended(ASuspended);
    FDb->SaveStaff(&staff);
    if (ADeleted) FDb->DeleteStaff(staff.Key());
    return staff.Key();
  }
  // AType picks the concrete class through the factory, for example "STAFFRANK" or "SUBSIDIARY".
  // Items that need more than a name are built in the tests themselves, with a cast to their own
  // class.
  QString AddMaster(const QString& AType, const QString& AName) {
    auto item = CreateMasterItem(AType);
    item->SetName(AName);
    FDb->SaveMaster(item.get());
    return item->Key();
  }
  // Plays one modal run of the common dialog: AAction drives it and says whether to press
  // OK (true) or Cancel (false).
  void Run(std::function<bool(TCommonDlg&)> AAction) {
    // AAction is captured by value because the handler runs later, inside the Execute call, when
    // Run has long returned. Scripts that capture test locals by reference rely on those locals
    // living until that call ends.
    FModals.Expect([AAction](QDialog& ADialog) {
      // The cast is unchecked, so the next modal window to open must be a common dialog. When a
      // script also opens an input box or the customer selector, the order of the queued
      // expectations decides which handler meets which window.
      auto& dialog = static_cast<TCommonDlg&>(ADialog);
      (AAction(dialog) ? dialog.ButtonOK() : dialog.ButtonCancel())->click();
      // The clicked button has already decided the outcome, so the handler adds no result of its
      // own.
      return int(mrNone);
    });
  }
  template <class T>
  static T* Child(const QWidget& AParent, const char* AName) {
    // Object names are part of what these tests depend on. A missing control is reported here by
    // name, and the null pointer is still returned because a function with a return value cannot
    // use a fatal assertion.
    T* child = AParent.findChild<T*>(QString::fromLatin1(AName));
    EXPECT_TRUE(child) << AName;
    return child;
  }
  // One string per entry, with "*" after the current one. Two shops with the first selected give
  // "駅前店*" and "本店", so one comparison covers content, order and selection.
  static QStringList Lines(const QComboBox* ACombo) {
    QStringList lines;
    for (int i = 0; i < ACombo->count(); ++i)
      lines << ACombo->itemText(i) + (i == ACombo->currentIndex() ? "*" : "");
    return lines;
  }
  // Column 1 of the grid's data rows.
  static QStringList GridNames(const TExGrid* AGrid) {
    // Row 0 is the heading row, so the data starts at row 1. An empty list can still have one
    // blank data row, which then shows up here as an empty name.
    QStringList names;
    for (int row = 1; row < AGrid->RowCount(); ++row) names << AGrid->Cells(1, row);
    return names;
  }
  // Goes through a real mouse event on the viewport, so the grid's own click handling runs. Row 0
  // is allowed and hits a heading. The assertion is fatal only for this helper: after a failure
  // the calling script carries on without the click.
  static void ClickCell(TExGrid* AGrid, int ACol, int ARow) {
    const QRect cell = AGrid->CellRect(ACol, ARow);
    ASSERT_FALSE(cell.isEmpty()) << ACol << "," << ARow;
    QTest::mouseClick(AGrid->viewport(), Qt::LeftButton, {}, cell.center());
  }
  // OK with a failing check: the router shows its box once the events run.
  static void ClickOK(TCommonDlg& ADialog) {
    // For a press that is meant to be refused. Queue the answer with FBoxes.Expect first: the box
    // is taken while the events run, so LastBox is up to date when this returns and the dialog can
    // be checked for still being open.
    ADialog.ButtonOK()->click();
    QApplication::processEvents();
  }
  // Returns the first data row with that name, or -1 when there is none, so names within one grid
  // have to be distinct. The heading row is never returned.
  static int RowOf(const TExGrid* AGrid, const QString& AName) {
    for (int row = 1; row < AGrid->RowCount(); ++row)
      if (AGrid->Cells(1, row) == AName) return row;
    return -1;
  }
  // The index counts the radio buttons in the order in which they are children of the group.
  // Callers pass an enum value such as dctConvertToOther, so the buttons have to be created in the
  // order of that enum. An index past the end gives null.
  static QRadioButton* RadioButtonOf(const QWidget& AParent, const char* AGroup, int AIndex) {
    const auto buttons = Child<QWidget>(AParent, AGroup)->findChildren<QRadioButton*>();
    return AIndex < buttons.count() ? buttons[AIndex] : nullptr;
  }
  // The text of the last box shown.
  QString LastBox() const {
    // Gives an empty string when no box was shown, so a comparison fails with a readable
    // difference and does not read past an empty list.
    return FBoxes.Boxes().empty() ? QString() : FBoxes.Boxes().back().Text;
  }
};

// ---------------------------------------------------------------------------------------
// The frame

TEST(CommonDialogKinds, EachKindHasItsCaptionAndPicture) {
  // An empty caption is a valid entry: the confirm card, the progress window and the time range
  // input have a picture but no fixed title. A title for the progress window comes from its
  // parameter object.
  const struct {
    TDialogType Type;
    const char* Caption;
    const char* Image;
  } cases[] = {
      {dtError, "エラー", "android-warning"},
      {dtRankingSelect, "ランキング選択", "checkmark"},
      {dtDeleteCustomer, "顧客の削除", "trash-a"},
      {dtShopSelect, "店舗の選択", "home"},
      {dtConfirmCard, "", "ipad"},
      {dtTimeInput, "時刻の入力", "clock"},
      {dtCustomerHistorySelect, "顧客来店履歴の選択", "document"},
      {dtStaffMultiSelect, "スタッフの選択", "ios-person"},
      {dtProgress, "", "coffee"},
      {dtImportTimecard, "勤怠データ取り込み", "archive"},
      {dtLockTimeCard, "勤怠データ保護", "android-lock"},
      {dtTimeRangeInput, "", "android-contract"},
      {dtStaffSearch, "スタッフの選択", "android-expand"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TCommonDlg::DialogCaption(c.Type), QString::fromUtf8(c.Caption)) << c.Type;
    EXPECT_EQ(TCommonDlg::DialogImageName(c.Type), QString::fromUtf8(c.Image)) << c.Type;
  }
  // The count is one past the last kind. A value outside the table has to give an empty caption
  // and not read beyond the table.
  EXPECT_EQ(TCommonDlg::DialogCaption(TDialogType(DialogTypeCount)), "");
}

TEST_F(CommonDialogTest, ThreeInstancesLiveInTheHolderAndEachOrdinalIsItsPage) {
  // The three getters must hand out different objects, because a nested dialog or a progress
  // window can be on screen together with the first one. Asking again returns the same object, so
  // the holder still counts three after the repeated calls.
  TCommonDlg& first = GetCommonDlg();
  TCommonDlg& nested = GetNestedCommonDlg();
  TCommonDlg& progress = GetCommonProgressDlg();
  EXPECT_NE(&first, &nested);
  EXPECT_NE(&first, &progress);
  EXPECT_NE(&nested, &progress);
  EXPECT_EQ(&GetCommonDlg(), &first);
  EXPECT_EQ(&GetNestedCommonDlg(), &nested);
  EXPECT_EQ(DialogHolder().Count(), 3);
  EXPECT_EQ(progress.DialogType(), dtProgress);

  // One page fewer than there are kinds, because staff search and staff multi-selection share a
  // sheet. The index of a page equals the ordinal of its kind, so a kind added in the middle of
  // the enum has to get its page at the same place.
  EXPECT_EQ(first.PageMain()->count(), DialogTypeCount - 1);
  for (TDialogType type : {dtShopSelect, dtListEdit, dtShopMultiSelect, dtStaffSearch}) {
    first.SetDialogType(type);
    EXPECT_EQ(first.PageMain()->currentWidget(), first.Page(type));
    EXPECT_EQ(first.windowTitle(), TCommonDlg::DialogCaption(type));
    EXPECT_FALSE(first.ImagePicture()->pixmap().isNull());
  }
  EXPECT_EQ(first.Page(dtStaffSearch), first.Page(dtStaffMultiSelect));
  EXPECT_EQ(first.PageMain()->indexOf(first.Page(dtShopMultiSelect)), int(dtShopMultiSelect));
  EXPECT_EQ(first.Page(dtTimeInput)->objectName(), "SheetHM");
}

// Every kind an operation opens shows the sheet its row of the table makes, with controls
// on it.
TEST_F(CommonDialogTest, EachKindOpensItsOwnPage) {
  // The parameter objects keep their default values and stay in scope for the whole test, since
  // the table's lambdas hold them by reference. This also checks that each kind opens without any
  // preparation by its caller.
  TShopSelectParam shop;
  TStaffSelectParam staff;
  TStaffMultiSelectParam staffs;
  TStaffSearchParam search;
  TShopMultiSelectParam shops;
  TDealerSelectParam dealer;
  TCustomerHistorySelectParam history;
  TListSelectParam list;
  TListEditParam edit;
  TRankingSelectionParam ranking;
  TSlipCalcParam calc;
  TDeleteCustomerParam deletion;
  TStoreSearchResultParam store;
  TLoginDlgParam login;
  TConfirmCardParam card;
  TMultiLineInputParam text;
  TPasswordSettingParam password;
  TStockListParam stock;
  TTaxChangeParam tax;
  TTimeInputParam time;
  TDateTimeRange range;
  TTimeRangeInputParam timeRange;
  TStaffRankingOptionParam rankingOption;
  TTimeCardShiftSelectParam shift;
  TTimeCardBackup backup;
  TShopDailySetDefaultParam shopDay;
  TTimecardDataImportParam import;
  TMultiPrintParam print;
  TLockTimeCardParam lock;
  // The sheet name does not always follow from the kind: time input uses "SheetHM", the store
  // search result "SheetSearchResult", and staff search the sheet of the multi-selection. List
  // editing is the one entry that is called on an instance.
  const struct {
    TDialogType Type;
    const char* Sheet;
    std::function<bool()> Execute;
  } cases[] = {
      {dtShopSelect, "SheetShopSelect", [&] { return TCommonDlg::ExecuteShopSelect(shop); }},
      {dtStaffSelect, "SheetStaffSelect", [&] { return TCommonDlg::ExecuteStaffSelect(staff); }},
      {dtStaffMultiSelect, "SheetStaffMultiSelect",
       [&] { return TCommonDlg::ExecuteStaffMultiSelect(staffs); }},
      {dtStaffSearch, "SheetStaffMultiSelect",
       [&] { return TCommonDlg::ExecuteStaffSearch(search); }},
      {dtShopMultiSelect, "SheetShopMultiSelect",
       [&] { return TCommonDlg::ExecuteShopMultiSelect(shops); }},
      {dtDealerSelect, "SheetDealerSelect",
       [&] { return TCommonDlg::ExecuteDealerSelect(dealer); }},
      {dtCustomerHistorySelect, "SheetCustomerHistorySelect",
       [&] { return TCommonDlg::ExecuteHistorySelect(history); }},
      {dtListSelect, "SheetListSelect", [&] { return TCommonDlg::ExecuteListSelection(list); }},
      {dtListEdit, "SheetListEdit", [&] { return GetCommonDlg().ExecuteListEdit(edit); }},
      {dtRankingSelect, "SheetRankingSelect",
       [&] { return TCommonDlg::ExecuteRankingSelection(ranking); }},
      {dtSlipCalcSetting, "SheetSlipCalcSetting",
       [&] { return TCommonDlg::ExecuteSlipCalcSetting(calc); }},
      {dtDeleteCustomer, "SheetDeleteCustomer",
       [&] { return TCommonDlg::ExecuteDeleteCustomer(deletion); }},
      {dtStoreSearchResult, "SheetSearchResult",
       [&] { return TCommonDlg::ExecuteStoreSeachResult(store); }},
      {dtLogin, "SheetLogin", [&] { return TCommonDlg::ExecuteLoginDialog(login); }},
      {dtConfirmCard, "SheetConfirmCard", [&] { return TCommonDlg::ExecuteConfirmCard(card); }},
      {dtMultiLineInput, "SheetMultiLineInput",
       [&] { return TCommonDlg::ExecuteMultiLineInput(text); }},
      {dtPasswordSetting, "SheetPasswordSetting",
       [&] { return TCommonDlg::ExecutePasswordSetting(password); }},
      {dtStockList, "SheetStockList", [&] { return TCommonDlg::ExecuteStockList(stock); }},
      {dtTaxChange, "SheetTaxChange", [&] { return TCommonDlg::ExecuteTaxChange(tax); }},
      {dtTimeInput, "SheetHM", [&] { return TCommonDlg::ExecuteTimeInput(time); }},
      {dtTimeRange, "SheetTimeRange", [&] { return TCommonDlg::ExecuteTimeRange(range, {}); }},
      {dtTimeRangeInput, "SheetTimeRangeInput",
       [&] { return TCommonDlg::ExecuteTimeRangeInput(timeRange); }},
      {dtStaffRankingOption, "SheetStaffRankingRankKeys",
       [&] { return TCommonDlg::ExecuteStaffRankingOption(rankingOption); }},
      {dtTimeCardShiftSelect, "SheetTimeCardShiftSelect",
       [&] { return TCommonDlg::ExecuteTimeCardShiftSelect(shift); }},
      {dtBackupTimeCard, "SheetBackupTimeCard",
       [&] { return TCommonDlg::ExecuteBackupTimeCard(backup); }},
      {dtShopDailySetDefault, "SheetShopDailySetDefault",
       [&] { return TCommonDlg::ExecuteShopDailySetDefault(shopDay); }},
      {dtImportTimecard, "SheetImportTimecard",
       [&] { return TCommonDlg::ExecuteImportTimecard(import); }},
      {dtMultiPrint, "SheetMultiPrint", [&] { return TCommonDlg::ExecuteMultiPrint(print); }},
      {dtLockTimeCard, "SheetTimecardLock", [&] { return TCommonDlg::ExecuteLockTimeCard(lock); }},
  };
  for (const auto& c : cases) {
    QString sheet;
    // Starts with a kind that no row of the table uses. If the script never ran, the comparison
    // after the call would fail and not pass by accident.
    TDialogType type = dtMessage;
    int children = 0;
    // The script is queued in the same turn of the loop that calls Execute, so its references to
    // sheet, type and children are still valid when it runs. Returning false presses Cancel, which
    // is why each Execute below must give false.
    Run([&](TCommonDlg& ADialog) {
      type = ADialog.DialogType();
      const QWidget* current = ADialog.PageMain()->currentWidget();
      sheet = current->objectName();
      EXPECT_EQ(current, ADialog.Page(c.Type)) << c.Sheet;
      children = int(current->findChildren<QWidget*>().count());
      return false;
    });
    EXPECT_FALSE(c.Execute()) << c.Sheet;
    EXPECT_EQ(type, c.Type) << c.Sheet;
    EXPECT_EQ(sheet, c.Sheet);
    EXPECT_GT(children, 0) << c.Sheet;
  }
  // The progress window is missing from the table because it runs no modal loop, so there is no
  // script that could look at it. Its page is read directly from its own instance.
  EXPECT_EQ(GetCommonProgressDlg().Page(dtProgress)->objectName(), "SheetProgress");
}

// ---------------------------------------------------------------------------------------
// Shop and staff selection

TEST_F(CommonDialogTest, ShopSelectionListsTheShopsAndReturnsTheChosenOne) {
  // The sort indexes run against the IDs. Shop 2 has to come first in the list, which shows that
  // the order comes from the sort index and not from the key or the order of saving.
  AddShop(1, "本店", 2);
  AddShop(2, "駅前店", 1);
  QStringList lines;
  QString prompt;

  // Forced, with a key nobody has: the first shop is preselected, no "(未選択)".
  TShopSelectParam param;
  param.ShopKey = "12_9";
  param.ForceSelect = true;
  param.Prompt = "使用する店舗を選択してください";
  Run([&](TCommonDlg& ADialog) {
    lines = Lines(ADialog.ComboShop());
    prompt = ADialog.LabelShopPrompt()->text();
    // With the list "駅前店", "本店" index 1 is the shop with ID 1, so the answer below is "12_1"
    // together with the name that was shown.
    ADialog.ComboShop()->setCurrentIndex(1);
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteShopSelect(param));
  EXPECT_EQ(lines, QStringList({"駅前店*", "本店"}));
  EXPECT_EQ(prompt, "使用する店舗を選択してください");
  EXPECT_EQ(param.ShopKey, "12_1");
  EXPECT_EQ(param.Name, "本店");

  // Not forced: the not-selected line comes first and is a valid answer; the default prompt.
  TShopSelectParam open;
  open.ShopKey = "12_1";
  Run([&](TCommonDlg& ADialog) {
    lines = Lines(ADialog.ComboShop());
    prompt = ADialog.LabelShopPrompt()->text();
    // Index 0 is the not-selected line, which exists only without ForceSelect. OK succeeds with
    // it: the key comes back empty, while Name takes the text of the line.
    ADialog.ComboShop()->setCurrentIndex(0);
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteShopSelect(open));
  EXPECT_EQ(lines, QStringList({"(未選択)", "駅前店", "本店*"}));
  EXPECT_EQ(prompt, "店舗を選択してください");
  EXPECT_EQ(open.ShopKey, "");
  EXPECT_EQ(open.Name, "(未選択)");

  // Cancel leaves the answers as they were.
  Run([](TCommonDlg& ADialog) {
    ADialog.ComboShop()->setCurrentIndex(2);
    return false;
  });
  EXPECT_FALSE(TCommonDlg::ExecuteShopSelect(param));
  // The key is still the answer of the first run, which shows that Cancel writes nothing back.
  // Compare the staff search, where Cancel empties the answer.
  EXPECT_EQ(param.ShopKey, "12_1");
  EXPECT_TRUE(FBoxes.Boxes().empty());
}

// The script presses OK, yet the call gives false: with no shop to choose, a forced selection
// cannot end in success. The key passed in has to survive, so a caller can treat this like a
// Cancel.
TEST_F(CommonDialogTest, AForcedSelectionWithoutShopsSaysSoAndEndsAsOnCancel) {
  TShopSelectParam param;
  param.ShopKey = "keep";
  param.ForceSelect = true;
  Run([](TCommonDlg& ADialog) {
    EXPECT_EQ(ADialog.ComboShop()->count(), 0);
    return true;
  });
  // Queued after Run but before Execute. The order between the two queues does not matter, only
  // that both are filled before the dialog opens.
  FBoxes.Expect(mrOk);
  EXPECT_FALSE(TCommonDlg::ExecuteShopSelect(param));
  EXPECT_EQ(LastBox(), "店舗が登録されていません");
  EXPECT_EQ(param.ShopKey, "keep");

  // Without a database in its context nothing is shown at all.
  const TUIContext noDatabase;
  // The holder is emptied before the context is changed, so the next call does not meet the dialog
  // that was made with a database.
  DialogHolder().Clear();
  DialogHolder().SetContext(&noDatabase);
  EXPECT_FALSE(TCommonDlg::ExecuteShopSelect(param));
  // Still the one run from the first part: the call without a database returned before it opened a
  // modal window.
  EXPECT_EQ(FModals.Runs(), 1);
}

// Four members cover the filters: one active in each shop, one suspended and one deleted. Each
// list below can be worked out from these four.
TEST_F(CommonDialogTest, StaffSelectionFiltersByShopAndOptions) {
  AddShop(1, "本店", 1);
  AddShop(2, "駅前店", 2);
  const QString sato = AddStaff("佐藤", 1);
  AddStaff("鈴木", 2);
  AddStaff("休職", 1, {}, true);
  AddStaff("退職", 1, {}, false, true);

  // Without the shop filter every member is listed and the key preselected.
  TStaffSelectParam plain;
  plain.StaffKey = sato;
  QStringList lines;
  Run([&](TCommonDlg& ADialog) {
    lines = Lines(Child<QComboBox>(ADialog, "ComboStaff"));
    EXPECT_TRUE(Child<QWidget>(ADialog, "GroupStaffOption")->isHidden());
    EXPECT_EQ(Child<QLabel>(ADialog, "LabelStaffPrompt")->text(), "スタッフを選択してください");
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteStaffSelect(plain));
  // Four members and the not-selected line make five. Without the shop filter neither suspended
  // nor deleted members are left out, so a key stored long ago can still be shown and confirmed.
  EXPECT_EQ(lines.count(), 5);
  EXPECT_TRUE(lines.contains("佐藤*"));
  EXPECT_EQ(plain.StaffKey, sato);
  EXPECT_EQ(plain.ShopKey, "");

  // With the shop filter the staff combo starts on "(未選択)" whatever key was passed.
  TStaffSelectParam param;
  // With EnabledShop the staff list depends on the shop chosen, so the key passed in is not
  // preselected. The option group adds the choice to include suspended members.
  param.StaffKey = sato;
  param.EnabledShop = true;
  param.ShopKey = "12_1";
  param.EnabledOption = true;
  QStringList own, all, suspended;
  Run([&](TCommonDlg& ADialog) {
    auto* staff = Child<QComboBox>(ADialog, "ComboStaff");
    // There is one shop combo for several kinds. It is moved onto the staff page for this run and
    // must be back on the shop page for the shop selection further down.
    EXPECT_EQ(ADialog.ComboShop()->parentWidget(), ADialog.Page(dtStaffSelect));
    own = Lines(staff);
    ADialog.ComboShop()->setCurrentIndex(0);  // 全店舗
    all = Lines(staff);
    // Three lines become four: the suspended member joins, while the deleted one stays out even
    // with the option ticked.
    Child<QCheckBox>(ADialog, "CheckSuspended")->setChecked(true);
    suspended = Lines(staff);
    staff->setCurrentIndex(staff->findText("鈴木"));
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteStaffSelect(param));
  EXPECT_EQ(own, QStringList({"(未選択)*", "佐藤"}));
  EXPECT_EQ(all, QStringList({"(未選択)*", "佐藤", "鈴木"}));
  EXPECT_EQ(suspended.count(), 4);
  EXPECT_EQ(param.Name, "鈴木");
  // The shop combo was left on all shops, so the shop key comes back empty although the chosen
  // member belongs to a shop.
  EXPECT_EQ(param.ShopKey, "");

  // The shop combo goes home again for the shop selection.
  TShopSelectParam shop;
  Run([](TCommonDlg& ADialog) {
    EXPECT_EQ(ADialog.ComboShop()->parentWidget(), ADialog.Page(dtShopSelect));
    // The first line is the not-selected text again. The staff selection had put its all-shops
    // line there, so the combo has to be refilled as well as moved.
    EXPECT_EQ(ADialog.ComboShop()->itemText(0), "(未選択)");
    return true;
  });
  EXPECT_TRUE(TCommonDlg::ExecuteShopSelect(shop));
}

// ---------------------------------------------------------------------------------------
// Staff grids

class StaffGridTest : public CommonDialogTest {
 protected:
  void SetUp() override {
    CommonDialogTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function. Without this check the
    // lines below would go on with a database that may not have been set up.
    if (HasFatalFailure()) return;
    AddShop(1, "本店", 1);
    AddShop(2, "駅前店", 2);
    FRankA = AddMaster("STAFFRANK", "店長");
    FRankB = AddMaster("STAFFRANK", "スタイリスト");
    // Keys in the order of saving: 0 is shop 1 with the first rank, 1 is shop 2, 2 is shop 1 and 3
    // is shop 2, these three with the second rank. The expected orders in the tests refer to these
    // positions.
    FKeys << AddStaff("佐藤", 1, FRankA) << AddStaff("鈴木", 2, FRankB)
          << AddStaff("高橋", 1, FRankB) << AddStaff("田中", 2, FRankB);
    // Its key is not kept, because no grid in these tests may list a deleted member.
    AddStaff("退職", 1, FRankA, false, true);
  }
  QString FRankA, FRankB;
  QStringList FKeys;
};

TEST_F(StaffGridTest, MultiSelectionReturnsEmptyOnlyForTheListedStaffInTheirOrder) {
  const QString display = FKeys[0] + "," + FKeys[1];
  // An empty answer stands both for the whole list in its own order and for no choice. Choosing
  // the same two in reverse gives a real list, because the order of clicking is part of the
  // answer.
  const struct {
    QStringList Clicks;
    QString Expected;
  } cases[] = {
      {{"佐藤", "鈴木"}, ""},
      {{"鈴木", "佐藤"}, FKeys[1] + "," + FKeys[0]},
      {{}, ""},
      {{"佐藤", "鈴木", "佐藤"}, FKeys[1]},
  };
  for (const auto& c : cases) {
    TStaffMultiSelectParam param;
    param.DisplayStaffs = display;
    QStringList names;
    Run([&](TCommonDlg& ADialog) {
      TExGrid* grid = ADialog.Grid();
      names = GridNames(grid);
      // A click toggles. In the last case the first member is chosen, the second follows, and the
      // third click takes the first away again, so only FKeys[1] is left.
      for (const QString& name : c.Clicks) ClickCell(grid, 1, RowOf(grid, name));
      return true;
    });
    ASSERT_TRUE(TCommonDlg::ExecuteStaffMultiSelect(param));
    EXPECT_EQ(names, QStringList({"佐藤", "鈴木"}));
    EXPECT_EQ(param.SelectedStaffs, c.Expected) << c.Clicks.join("/").toStdString();
  }

  // Without DisplayStaffs every live member is listed; all of them come back as a list.
  TStaffMultiSelectParam every;
  Run([&](TCommonDlg& ADialog) {
    EXPECT_EQ(GridNames(ADialog.Grid()), QStringList({"佐藤", "鈴木", "高橋", "田中"}));
    // Rows 1 and 3 are clicked first, then 2 and 4, so the answer is keys 0, 2, 1, 3. All four are
    // chosen, but not in the order of the list, so the keys are written out and not shortened to
    // an empty string.
    for (int row = 1; row <= 4; row += 2) ClickCell(ADialog.Grid(), 1, row);
    test::SaveScreenshot(ADialog, "common-staff-multi.png");
    for (int row = 2; row <= 4; row += 2) ClickCell(ADialog.Grid(), 1, row);
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteStaffMultiSelect(every));
  EXPECT_EQ(every.SelectedStaffs, QStringList({FKeys[0], FKeys[2], FKeys[1], FKeys[3]}).join(","));
}

TEST_F(StaffGridTest, TheSelectMenuAddsShopRankAndCourseStaffOnce) {
  // The course has one student, FKeys[3], and one tutor, FKeys[0]. Both are already chosen through
  // shop or rank when the course is picked, so this step must add nothing.
  auto course = std::make_unique<TWorkShop>();
  course->SetName("カラー講習");
  course->SetYear(2024);
  course->AddStudent(std::make_unique<TWorkShopStaff>())->SetSourceKey(FKeys[3]);
  course->AddTutor(std::make_unique<TWorkShopStaff>())->SetSourceKey(FKeys[0]);
  course->Update();
  FDb->SaveWorkShop(*course);

  TStaffMultiSelectParam param;
  param.EnabledShopSelect = true;
  param.EnabledRankSelect = true;
  param.EnabledWorkShopSelect = true;
  QStringList menu;
  Run([&](TCommonDlg& ADialog) {
    QMenu* popup = Child<QToolButton>(ADialog, "ButtonStaffMenu")->menu();
    // The return type is written out because the two return statements have different types,
    // QAction* and nullptr, from which the compiler could not deduce one. A text that is not found
    // is reported before the null is returned.
    auto find = [&](QMenu* AMenu, const QString& AText) -> QAction* {
      for (QAction* action : AMenu->actions())
        if (action->text() == AText) return action;
      ADD_FAILURE() << AText.toStdString();
      return nullptr;
    };
    for (QAction* action : popup->actions()) menu << action->text();
    // The order of the three triggers fixes the answer: the shop adds keys 0 and 2, the rank adds
    // 1 and 3 and skips 2, and the course finds both of its people present.
    find(find(popup, "選択した店舗のスタッフをすべて選択")->menu(), "本店")->trigger();
    find(find(popup, "選択したランクのスタッフをすべて選択")->menu(), "スタイリスト")->trigger();
    QMenu* courses = find(popup, "選択した講習の受講者/講師をすべて選択")->menu();
    EXPECT_EQ(courses->actions().count(), 1);  // 2023 has no course
    find(find(courses, "2024年度")->menu(), "カラー講習")->trigger();
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteStaffMultiSelect(param));
  EXPECT_EQ(menu,
            QStringList({"すべて選択", "すべて選択解除", "", "選択した店舗のスタッフをすべて選択",
                         "選択したランクのスタッフをすべて選択",
                         "選択した講習の受講者/講師をすべて選択"}));
  // 本店: 佐藤, 高橋; スタイリスト: 鈴木, (高橋), 田中; the course: (田中), (佐藤).
  EXPECT_EQ(param.SelectedStaffs, FKeys[0] + "," + FKeys[2] + "," + FKeys[1] + "," + FKeys[3]);
}

TEST_F(StaffGridTest, AHeadingSortsDescendingFirstAndTheSearchKeepsOneKey) {
  TStaffSearchParam param;
  param.SelectedStaff = FKeys[1];
  QStringList first, second, filtered;
  Run([&](TCommonDlg& ADialog) {
    TExGrid* grid = ADialog.Grid();
    // The search shares its sheet with the multi-selection, so the selection menu, which would
    // choose several members at once, has to be hidden for this kind.
    EXPECT_FALSE(Child<QToolButton>(ADialog, "ButtonStaffMenu")->isVisible());
    // Row 0 is the heading, and column 3 carries the rank. The first click sorts descending and
    // the second turns the order around.
    ClickCell(grid, 3, 0);
    first = GridNames(grid);
    ClickCell(grid, 3, 0);
    second = GridNames(grid);
    auto* keyword = Child<QLineEdit>(ADialog, "EBoxKeyword");
    // The blanks around the keyword must be ignored. Both shop names contain the character, so all
    // four members remain, and they keep the order of the last sort.
    keyword->setText(" 店 ");
    QTest::keyClick(keyword, Qt::Key_Return);
    // Enter filters; OK does not take it.
    EXPECT_TRUE(ADialog.isVisible());
    filtered = GridNames(grid);
    // Row 1 now holds FKeys[0]. The search started with FKeys[1] selected, so the answer shows
    // that a click replaces the selection and does not add to it.
    ClickCell(grid, 1, 1);
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteStaffSearch(param));
  // Rank keys: 店長 was saved first, so descending puts the stylists first; the ties
  // fall back to the order, which turns with them.
  EXPECT_EQ(first, QStringList({"田中", "高橋", "鈴木", "佐藤"}));
  EXPECT_EQ(second, QStringList({"佐藤", "鈴木", "高橋", "田中"}));
  // The shop name is part of what the keyword looks in.
  EXPECT_EQ(filtered, QStringList({"佐藤", "鈴木", "高橋", "田中"}));
  EXPECT_EQ(param.SelectedStaff, FKeys[0]);

  // Cancel empties the answer.
  Run([](TCommonDlg&) { return false; });
  EXPECT_FALSE(TCommonDlg::ExecuteStaffSearch(param));
  // Cancel clears the key of the run before. A caller that wants to keep its old value has to save
  // it before calling.
  EXPECT_EQ(param.SelectedStaff, "");
}

TEST_F(StaffGridTest, TheOneGridMovesBetweenPagesAndLargeKindsFollowTheScreen) {
  TExGrid* grid = nullptr;
  QSize large;
  TStaffMultiSelectParam staff;
  // The grid pointer and the size are taken while the dialog is open, and are compared later with
  // a second kind that is opened in the same dialog.
  Run([&](TCommonDlg& ADialog) {
    grid = ADialog.Grid();
    EXPECT_EQ(grid->parentWidget(), ADialog.Page(dtStaffMultiSelect));
    large = ADialog.size();
    return false;
  });
  TCommonDlg::ExecuteStaffMultiSelect(staff);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(large.width(), 660);
  // The height is four fifths of the available screen, 800 on a screen of 1000, with a tolerance
  // of two pixels for rounding. The width is fixed.
  EXPECT_NEAR(large.height(), screen.height() * 0.8, 2);

  TDealerSelectParam dealer;
  // With a single dealer kind the caption and the prompt name that kind. The dialog also has to
  // shrink again to its small size after the tall staff page.
  dealer.DealerKinds = TDealerKinds{dkSupplier};
  Run([&](TCommonDlg& ADialog) {
    EXPECT_EQ(ADialog.Grid(), grid);
    EXPECT_EQ(grid->parentWidget(), ADialog.Page(dtDealerSelect));
    EXPECT_EQ(ADialog.windowTitle(), "仕入先の選択");
    EXPECT_EQ(Child<QLabel>(ADialog, "LabelDealerPrompt")->text(), "仕入先を選択してください");
    EXPECT_EQ(ADialog.size(), QSize(504, 312));
    return true;
  });
  // No dealer in the current row: OK gives false.
  EXPECT_FALSE(TCommonDlg::ExecuteDealerSelect(dealer));
}

// ---------------------------------------------------------------------------------------
// Shop multi-selection, list selection, list editing

TEST_F(CommonDialogTest, ShopMultiSelectionWantsOneShopAndGivesEmptyForAll) {
  AddShop(1, "本店", 1);
  AddShop(2, "駅前店", 2);
  AddShop(3, "南店", 3);

  TShopMultiSelectParam param;
  param.SelectedShops = "12_2";
  QStringList checks;
  Run([&](TCommonDlg& ADialog) {
    TExGrid* grid = ADialog.Grid();
    // Column 3 holds the check state as text, "1" or "0". Only the second shop was passed in as
    // selected, so the list reads 0, 1, 0.
    for (int row = 1; row < grid->RowCount(); ++row) checks << grid->Cells(3, row);
    Child<QPushButton>(ADialog, "ButtonShopNone")->click();
    FBoxes.Expect(mrOk);
    ClickOK(ADialog);
    EXPECT_TRUE(ADialog.isVisible());
    // The third row is clicked before the first. The answer still follows the grid, unlike the
    // staff multi-selection, which keeps the order of the clicks.
    ClickCell(grid, 1, 3);
    ClickCell(grid, 1, 1);
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteShopMultiSelect(param));
  EXPECT_EQ(checks, QStringList({"0", "1", "0"}));
  EXPECT_EQ(LastBox(), "少なくとも1つ選択してください");
  // In grid order, whatever order they were checked in.
  EXPECT_EQ(param.SelectedShops, "12_1,12_3");

  Run([](TCommonDlg& ADialog) {
    Child<QPushButton>(ADialog, "ButtonShopAll")->click();
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteShopMultiSelect(param));
  // An empty string means all shops here. It cannot be confused with no shop at all, because OK
  // refuses that choice.
  EXPECT_EQ(param.SelectedShops, "");
}

TEST_F(CommonDialogTest, ListSelectionAllowsEightCheckedWithTheLimitOn) {
  QStringList names;
  for (int i = 1; i <= 10; ++i) names << QStringLiteral("項目%1").arg(i);
  // MaxSelecttion works as a switch in these two cases: with 3 the limit is eight, with 0 there is
  // none. The number passed in is not the number of entries allowed.
  for (int limit : {3, 0}) {
    TListSelectParam param;
    param.DisplayNames = names.join(",");
    param.SelectedNames = "項目1,項目2";
    param.DisableNames = "項目2";
    param.ColumnCount = 3;
    param.MaxSelecttion = limit;
    QString eight;
    Run([&](TCommonDlg& ADialog) {
      auto* list = Child<QListWidget>(ADialog, "CLBoxSelection");
      EXPECT_EQ(list->flow(), QListView::TopToBottom);
      EXPECT_TRUE(list->isWrapping());
      // The second entry is disabled but was passed in as selected. The user cannot change it, yet
      // it counts towards the limit and is part of the answer.
      EXPECT_FALSE(list->item(1)->flags() & Qt::ItemIsUserCheckable);
      // Entries 0 and 1 are checked from the start, so checking 2 to 7 makes exactly eight. Entry
      // 8 below is the ninth and the first one over the limit.
      for (int i = 2; i < 8; ++i) list->item(i)->setCheckState(Qt::Checked);
      eight = Child<QLabel>(ADialog, "LabelSelectionCount")->text();
      list->item(8)->setCheckState(Qt::Checked);
      if (limit > 0) {
        EXPECT_EQ(Child<QLabel>(ADialog, "LabelSelectionCount")->text(),
                  "選択できるのは8個までです");
        // The ninth check itself is not prevented. The label changes at once, and only OK refuses,
        // so one entry has to be unchecked before the run can end.
        FBoxes.Expect(mrOk);
        ClickOK(ADialog);
        EXPECT_TRUE(ADialog.isVisible());
        list->item(8)->setCheckState(Qt::Unchecked);
      }
      return true;
    });
    ASSERT_TRUE(TCommonDlg::ExecuteListSelection(param));
    if (limit > 0) {
      EXPECT_EQ(eight, "8 個の項目を選択中です");
      EXPECT_EQ(LastBox(), "選択できるのは8個までです");
      EXPECT_EQ(param.SelectedNames, names.mid(0, 8).join(","));
    } else {
      EXPECT_EQ(param.SelectedNames, names.mid(0, 9).join(","));
    }
  }
}

TEST_F(CommonDialogTest, ListEditAddsThroughAnInputBoxAndAsksBeforeDeleting) {
  TListEditParam param;
  param.Prompt = "登録している時刻を編集します";
  param.Lists = "09:00,12:30";
  param.Kinds = TListEditKinds{lekAdd, lekDelete, lekOrder};
  TCommonDlg& nested = GetNestedCommonDlg();
  QString inputTitle;
  // This script opens a second modal window, the input box behind the Add button. Its handler is
  // queued after this one, so it is next in line when the button is clicked.
  Run([&](TCommonDlg& ADialog) {
    EXPECT_EQ(&ADialog, &nested);
    // lekEdit is not among the kinds requested, so the Edit button must be hidden. The check is
    // relative to the dialog and does not depend on the dialog being shown.
    EXPECT_FALSE(Child<QPushButton>(ADialog, "ButtonListEdit")->isVisibleTo(&ADialog));
    Child<QPushButton>(ADialog, "ButtonListAdd")->click();
    auto* list = Child<QListWidget>(ADialog, "ListBoxEdit");
    // The new entry is appended to the two existing ones and becomes the current row, so Up moves
    // it without a further selection: the list is now 09:00, 18:00, 12:30.
    EXPECT_EQ(list->currentRow(), 2);
    Child<QPushButton>(ADialog, "ButtonListUp")->click();
    list->setCurrentRow(0);
    // The first deletion is declined and must leave the list unchanged. The second, on the same
    // row, is confirmed and removes 09:00, which leaves 18:00, 12:30.
    FBoxes.Expect(mrCancel);
    Child<QPushButton>(ADialog, "ButtonListDelete")->click();
    list->setCurrentRow(0);
    FBoxes.Expect(mrYes);
    Child<QPushButton>(ADialog, "ButtonListDelete")->click();
    return true;
  });
  FModals.Expect([&](QDialog& ADialog) {
    auto* input = qobject_cast<QInputDialog*>(&ADialog);
    EXPECT_TRUE(input);
    inputTitle = ADialog.windowTitle();
    input->setTextValue("18:00");
    input->accept();
    return int(mrNone);
  });
  ASSERT_TRUE(nested.ExecuteListEdit(param));
  EXPECT_EQ(inputTitle, "リストへの追加");
  EXPECT_EQ(param.Lists, "18:00,12:30");
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "リストから「09:00」を削除します。\r\nよろしいですか？");
}

// ---------------------------------------------------------------------------------------
// Visit history

TEST_F(CommonDialogTest, HistoryListsTheTenNewestAndWantsARow) {
  AddShop(3, "本店", 1);
  AddShop(4, "駅前店", 2);
  const QString staff = AddStaff("佐藤", 3);
  // Writes slips directly into the table, all for customer C1. The paid flag is derived from the
  // status, so a reservation is never marked as paid.
  auto slip = [&](const QString& AKey, const QString& AShop, const QString& ADate, int AStatus) {
    FDatabase->ExecSQL(
        "INSERT INTO slip(slipKey,customerKey,shopKey,date,staffKey,status,isPaid,isValid,deleted) "
        "VALUES (:KEY,'C1',:SHOP,:DATE,:STAFF,:STATUS,:PAID,1,0)",
        {{"KEY", AKey},
         {"SHOP", AShop},
         {"DATE", ADate},
         {"STAFF", staff},
         {"STATUS", AStatus},
         {"PAID", int(AStatus == ssPaid)}});
  };
  // Twelve paid visits, V01 to V12, one a day. With a list of ten, V01 and V02 have to drop out,
  // and the newest comes first.
  for (int day = 1; day <= 12; ++day)
    slip(QString("V%1").arg(day, 2, 10, QChar('0')), "12_3", QString("2024-03-%1").arg(day),
         ssPaid);
  // Both reservations are later than each of the visits, so they would head the first list if it
  // did not leave reservations out.
  slip("R1", "12_4", "2024-04-10", ssReserve);
  slip("R0", "12_3", "2024-03-20", ssReserve);

  TCustomerHistorySelectParam param;
  param.CustomerKey = "C1";
  param.CustomerName = "山田 花子";
  QStringList keys;
  QString prompt, firstDate, staffName;
  Run([&](TCommonDlg& ADialog) {
    TExGrid* grid = ADialog.Grid();
    prompt = Child<QLabel>(ADialog, "LabelHistoryPrompt")->text();
    // Column 0 carries the slip key, which is what the selection returns, while the columns after
    // it are for the reader.
    for (int row = 1; row < grid->RowCount(); ++row) keys << grid->Cells(0, row);
    firstDate = grid->Cells(1, 1);
    staffName = grid->Cells(3, 1);
    // No shop was passed in, so the shop column is shown. In the second half a shop is given and
    // the width has to be zero or less.
    EXPECT_EQ(grid->ColWidths(2), 100);
    ClickCell(grid, 1, 2);
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteHistorySelect(param));
  EXPECT_EQ(prompt, "山田 花子の来店履歴一覧");
  EXPECT_EQ(keys,
            QStringList({"V12", "V11", "V10", "V09", "V08", "V07", "V06", "V05", "V04", "V03"}));
  EXPECT_EQ(firstDate, "2024年3月12日(火)");
  EXPECT_EQ(staffName, "佐藤");
  EXPECT_EQ(param.SlipKey, "V11");

  // Reservations after the base date only; one shop hides the shop column; no row, no OK.
  param.IsReserved = true;
  param.BaseDate = EncodeDate(2024, 4, 1);
  param.ShopKey = "12_3";
  keys.clear();
  Run([&](TCommonDlg& ADialog) {
    TExGrid* grid = ADialog.Grid();
    EXPECT_LE(grid->ColWidths(2), 0);
    // The shop's only reservation, R0, lies before the base date. The grid then keeps the heading
    // and one blank data row, and OK must not take that blank row for a choice.
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cells(0, 1), "");
    FBoxes.Expect(mrOk);
    ClickOK(ADialog);
    EXPECT_EQ(LastBox(), "履歴を選択してください");
    // Switching to all shops brings in R1, dated 10 April at the other shop. No row is clicked
    // afterwards, so the refilled list must have its first row current for OK to succeed.
    ADialog.ComboShop()->setCurrentIndex(0);  // 全店舗
    for (int row = 1; row < grid->RowCount(); ++row) keys << grid->Cells(0, row);
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteHistorySelect(param));
  EXPECT_EQ(keys, QStringList({"R1"}));
  EXPECT_EQ(param.SlipKey, "R1");
}

// ---------------------------------------------------------------------------------------
// Input and confirmation kinds

TEST_F(CommonDialogTest, RankingRangeFallsBackToTheDefaultEnd) {
  // The defaults are start 1 and end 100, and each blank field takes its own: a start of 5 with no
  // end gives 5 to 100. The current type ignores the fields and keeps the 7 to 9 that was passed
  // in.
  const struct {
    TRankingSelectionType Type;
    QString Top, Start, End;
    int ExpectedStart, ExpectedEnd;
  } cases[] = {
      {rstTop, "", "", "", 1, 100},    {rstTop, "30", "", "", 1, 30},
      {rstRange, "", "5", "", 5, 100}, {rstRange, "", "", "20", 1, 20},
      {rstCurrent, "", "", "", 7, 9},
  };
  for (const auto& c : cases) {
    TRankingSelectionParam param;
    param.RangeStart = 7;
    param.RangeEnd = 9;
    param.SelectionType = c.Type;
    Run([&](TCommonDlg& ADialog) {
      EXPECT_TRUE(Child<QWidget>(ADialog, "PanelSetRank")->isHidden());
      Child<QLineEdit>(ADialog, "EditRankTop")->setText(c.Top);
      Child<QLineEdit>(ADialog, "EditRangeStart")->setText(c.Start);
      Child<QLineEdit>(ADialog, "EditRangeEnd")->setText(c.End);
      return true;
    });
    ASSERT_TRUE(TCommonDlg::ExecuteRankingSelection(param));
    EXPECT_EQ(param.SelectionType, c.Type);
    EXPECT_EQ(param.RangeStart, c.ExpectedStart) << c.Type;
    EXPECT_EQ(param.RangeEnd, c.ExpectedEnd) << c.Type;
  }
}

TEST_F(CommonDialogTest, CustomerDeletionReportsSlipsAndWantsADestination) {
  // A customer without slips: nothing to convert.
  TDeleteCustomerParam param;
  param.Init();
  param.SourceKey = "NOBODY";
  Run([](TCommonDlg& ADialog) {
    EXPECT_TRUE(Child<QWidget>(ADialog, "GroupDeleteType")->isHidden());
    return true;
  });
  // The deletion is confirmed with a question even when there are no slips. Without an answer of
  // Yes the call would not succeed.
  FBoxes.Expect(mrYes);
  ASSERT_TRUE(TCommonDlg::ExecuteDeleteCustomer(param));
  EXPECT_EQ(param.DeleteType, dctNoConvert);
  EXPECT_EQ(param.SlipCount, 0);

  // With slips and no walk-in customer, a converting choice wants a destination; the
  // counts are written even when the user cancels.
  auto customer = std::make_unique<TCustomer>();
  customer->SetShopID(3);
  customer->SetFamilyName("山田");
  customer->SetFirstName("花子");
  auto ownCode = std::make_unique<TCustomerShopParam>();
  ownCode->SetKey("12_3");
  ownCode->SetCode("204");
  // Add takes a plain pointer, so release hands the object over to the customer's list. The code
  // is stored per shop, which is why the selector can find it only at shop "12_3".
  customer->Shops().Add(ownCode.release());
  FDb->SaveCustomer(*customer);
  for (const char* key : {"S1", "S2"})
    FDatabase->ExecSQL(
        "INSERT INTO slip(slipKey,customerKey,date,status,deleted) VALUES (:KEY,:C,"
        "'2024-03-01',4,0)",
        {{"KEY", key}, {"C", customer->Key()}});
  TDeleteCustomerParam slips;
  slips.Init();
  slips.SourceKey = customer->Key();
  QString info;
  Run([&](TCommonDlg& ADialog) {
    info = Child<QLabel>(ADialog, "LabelDeleteInfo")->text();
    EXPECT_TRUE(Child<QWidget>(ADialog, "PanelDestination")->isVisible());
    // The default choice converts the slips, so OK is refused as long as no destination is named.
    // The script then cancels.
    FBoxes.Expect(mrOk);
    ClickOK(ADialog);
    return false;
  });
  EXPECT_FALSE(TCommonDlg::ExecuteDeleteCustomer(slips));
  EXPECT_EQ(info, "  山田 花子は 2 件の伝票が登録されています");
  EXPECT_EQ(LastBox(), "変更先の顧客を指定してください");
  // The count and the two keys are filled in although the call gave false, so DeleteType alone
  // should not be read as a sign that these fields are unused.
  EXPECT_EQ(slips.SlipCount, 2);
  EXPECT_EQ(slips.SlipKeys.split(',').count(), 2);

  // The customer being deleted cannot take over its own slips.
  const auto pickCode = [&](const QString& ACode) {
    FModals.Expect([&, ACode](QDialog&) {
      TCustomerSelector& selector = GetCustomerSelector();
      QTest::keyClicks(selector.EBoxSearch(), ACode);
      QTest::keyClick(selector.EBoxSearch(), Qt::Key_Return);
      EXPECT_EQ(selector.Grid()->Cells(2, 1), ACode);
      selector.ButtonOK()->click();
      return int(mrNone);
    });
  };
  Run([&](TCommonDlg& ADialog) {
    RadioButtonOf(ADialog, "GroupDeleteType", dctConvertToOther)->click();
    // Queued right before the click that opens the selector, so that this handler is the next one
    // in line.
    pickCode("204");
    Child<QToolButton>(ADialog, "ButtonDestination")->click();
    FBoxes.Expect(mrOk);
    ClickOK(ADialog);
    return false;
  });
  EXPECT_FALSE(TCommonDlg::ExecuteDeleteCustomer(slips));
  EXPECT_EQ(LastBox(), "削除する顧客とは別の顧客を指定してください");

  // Another customer through the selector: shown with its code at the selector's shop.
  auto other = std::make_unique<TCustomer>();
  other->SetShopID(3);
  other->SetFamilyName("鈴木");
  other->SetFirstName("一郎");
  auto code = std::make_unique<TCustomerShopParam>();
  code->SetKey("12_3");
  code->SetCode("205");
  other->Shops().Add(code.release());
  FDb->SaveCustomer(*other);
  Run([&](TCommonDlg& ADialog) {
    RadioButtonOf(ADialog, "GroupDeleteType", dctConvertToOther)->click();
    EXPECT_TRUE(Child<QToolButton>(ADialog, "ButtonDestination")->isEnabled());
    Child<QToolButton>(ADialog, "ButtonDestination")->click();
    // Queued only after the destination is set, since the question comes with the final OK, which
    // Run presses when this script returns true.
    FBoxes.Expect(mrYes);
    return true;
  });
  // The program's customer selector, started empty at the workstation's shop: the user
  // searches the code and confirms the customer.
  QString selectorShop;
  // Queued after Run, because the common dialog opens first and the selector opens from within it.
  FModals.Expect([&](QDialog&) {
    TCustomerSelector& selector = GetCustomerSelector();
    selectorShop = selector.ShopKey();
    // The first row is blank although an earlier step searched for 204, so the selector does not
    // carry its last result over into a new call.
    EXPECT_EQ(selector.Grid()->Cells(0, 1), "");
    QTest::keyClicks(selector.EBoxSearch(), "205");
    QTest::keyClick(selector.EBoxSearch(), Qt::Key_Return);
    EXPECT_EQ(selector.Grid()->Cells(2, 1), "205");
    selector.ButtonOK()->click();
    return int(mrNone);
  });
  const bool done = TCommonDlg::ExecuteDeleteCustomer(slips);
  ASSERT_TRUE(done);
  EXPECT_EQ(selectorShop, "12_3");
  EXPECT_EQ(slips.DeleteType, dctConvertToOther);
  EXPECT_EQ(slips.DestKey, other->Key());
  EXPECT_EQ(slips.DestName, "[205] 鈴木 一郎");
  EXPECT_EQ(
      LastBox(),
      "山田 花子 を削除します。\r\n登録されている伝票は「[205] 鈴木 一郎」の伝票に変更されます。"
      "\r\nよろしいですか？");
}

TEST_F(CommonDialogTest, PasswordsAreMaskedAndAnEmptyUserHasNone) {
  TPasswordSettingParam param;
  param.UserName = "admin";
  param.Password = "secret";
  Run([](TCommonDlg& ADialog) {
    auto* password = Child<QLineEdit>(ADialog, "EditPassword");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // Clearing the user name disables the password field. The answer must then have an empty
    // password too, although "secret" was passed in and not deleted by the user.
    Child<QLineEdit>(ADialog, "EditPasswordUser")->clear();
    EXPECT_FALSE(password->isEnabled());
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecutePasswordSetting(param));
  EXPECT_EQ(param.UserName, "");
  EXPECT_EQ(param.Password, "");

  // The sign-in keeps its choice of hiding.
  TLoginDlgParam login;
  login.Password = "pw";
  Run([](TCommonDlg& ADialog) {
    auto* password = Child<QLineEdit>(ADialog, "EditLoginPassword");
    // The parameter did not ask for hiding, so the text is readable at first. Ticking the box
    // switches the field at once, and the choice is returned so the caller can keep it.
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    Child<QCheckBox>(ADialog, "CheckHidePassword")->setChecked(true);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteLoginDialog(login));
  EXPECT_TRUE(login.HidePassword);
  EXPECT_EQ(login.Password, "pw");
}

TEST_F(CommonDialogTest, TimeInputWrapsAroundAndKeepsItsBounds) {
  TTimeInputParam param;
  param.Time = THMTime(9, 0);
  // The time passed in, 9:00, lies before the minimum, so the unchanged dialog is refused on the
  // first OK.
  param.MinTime = THMTime(9, 30);
  int wrappedHour = -1, wrappedMinute = -1;
  Run([&](TCommonDlg& ADialog) {
    auto* hour = Child<QSpinBox>(ADialog, "SpinHour");
    auto* minute = Child<QSpinBox>(ADialog, "SpinMinute");
    FBoxes.Expect(mrOk);
    ClickOK(ADialog);
    EXPECT_EQ(LastBox(), "時刻は09:30以降で入力してください");
    // The spin boxes wrap on their own: 23 steps up to 0, and minute 0 steps down to 59, without
    // changing the hour. With the hour then set to 10, the time is 10:59.
    hour->setValue(23);
    hour->stepUp();
    wrappedHour = hour->value();
    minute->setValue(0);
    minute->stepDown();
    wrappedMinute = minute->value();
    hour->setValue(10);
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteTimeInput(param));
  EXPECT_EQ(wrappedHour, 0);
  EXPECT_EQ(wrappedMinute, 59);
  // The integer form of the time is hour times 100 plus minute, so 10:59 gives 10 * 100 + 59 =
  // 1059.
  EXPECT_EQ(int(param.Time), 1059);

  // A favourite stored twice is listed twice.
  TTimeInputParam plain;
  plain.Time = THMTime(13, 45);
  QStringList favorites;
  Run([&](TCommonDlg& ADialog) {
    QMenu* menu = Child<QToolButton>(ADialog, "ButtonFavorites")->menu();
    // Returns as soon as one entry has been triggered, because the entry can change the very menu
    // that the loop is walking through: saving adds a line to it.
    auto trigger = [menu](const QString& AText) {
      for (QAction* action : menu->actions())
        if (action->text() == AText) return action->trigger();
    };
    trigger("リストに保存");
    trigger("リストに保存");
    for (QAction* action : menu->actions()) favorites << action->text();
    // The list editor opens on the nested instance while this one stays on screen.
    FModals.Expect([&](QDialog& AEditor) {
      EXPECT_EQ(&AEditor, &GetNestedCommonDlg());
      EXPECT_TRUE(ADialog.isVisible());
      auto& editor = static_cast<TCommonDlg&>(AEditor);
      // Deletes one of the two equal favourites, and the other has to stay, so entries are removed
      // by position and not by value.
      Child<QListWidget>(editor, "ListBoxEdit")->setCurrentRow(0);
      FBoxes.Expect(mrYes);
      Child<QPushButton>(editor, "ButtonListDelete")->click();
      editor.ButtonOK()->click();
      return int(mrNone);
    });
    trigger("リストを整理");
    // Read after the editor has closed. The menu shows what is left without the time dialog being
    // opened again.
    favorites << menu->actions().first()->text();
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteTimeInput(plain));
  EXPECT_EQ(favorites,
            QStringList({"13:45", "13:45", "", "リストに保存", "リストを整理", "13:45"}));
  // The setting stores the digits without the colon, while the menu shows 13:45. One entry remains
  // after the deletion.
  EXPECT_EQ(FLocalSetting->ReadString("TimeInputDialog", "Favorites", ""), "1345");
}

TEST_F(CommonDialogTest, ShiftDetailsFollowTheWorkingDayKind) {
  QString holidayDetail;
  for (auto [name, shift] : {std::pair{"早番", tcsNormal}, std::pair{"有給", tcsHoliday}}) {
    auto item = CreateMasterItem("SHIFT");
    // The factory returns the base class, so the working-day kind needs the derived type. A cast
    // to a reference throws if the factory gives another class, which ends the test at the right
    // place.
    dynamic_cast<TShiftDetail&>(*item).SetShift(shift);
    item->SetName(name);
    FDb->SaveMaster(item.get());
    if (shift == tcsHoliday) holidayDetail = item->Key();
  }
  TTimeCardShiftSelectParam param;
  param.Shift = tcsHoliday;
  param.ShiftDetailKey = holidayDetail;
  QStringList holiday, normal;
  Run([&](TCommonDlg& ADialog) {
    auto* details = Child<QComboBox>(ADialog, "ComboShiftDetail");
    holiday = Lines(details);
    // The kind is chosen by its enum value, so the entries of the combo have to stay in the order
    // of the enum. The change refills the details and goes back to the blank line, since the old
    // detail belongs to another kind.
    Child<QComboBox>(ADialog, "ComboShift")->setCurrentIndex(tcsNormal);
    normal = Lines(details);
    details->setCurrentIndex(1);
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteTimeCardShiftSelect(param));
  EXPECT_EQ(holiday, QStringList({" ", "有給*"}));
  EXPECT_EQ(normal, QStringList({" *", "早番"}));
  EXPECT_EQ(param.Shift, tcsNormal);
  // The key of the holiday detail was passed in. It must not survive the change of kind, or the
  // answer would pair a normal day with a holiday detail.
  EXPECT_NE(param.ShiftDetailKey, holidayDetail);
  EXPECT_FALSE(param.ShiftDetailKey.isEmpty());
}

TEST_F(CommonDialogTest, TaxChangeReadsWholePercentsAndRefusesAnEmptyRate) {
  TTaxChangeParam param;
  param.SourceRate = 0.05;
  Run([&](TCommonDlg& ADialog) {
    auto* source = Child<QLineEdit>(ADialog, "EditSourceRate");
    auto* dest = Child<QLineEdit>(ADialog, "EditDestRate");
    // Rates are stored as fractions and edited as whole percents: 0.05 shows as 5, and the 8 and
    // 10 typed below come back as 0.08 and 0.1.
    EXPECT_EQ(source->text(), "5");
    // The rate fields are locked until the change by tax rate is chosen. An empty destination rate
    // is refused even while they are locked.
    EXPECT_FALSE(source->parentWidget()->isEnabled());
    dest->clear();
    FBoxes.Expect(mrOk);
    ClickOK(ADialog);
    EXPECT_EQ(LastBox(), "不正な税率です");
    Child<QRadioButton>(ADialog, "RadioTaxRate")->click();
    EXPECT_TRUE(source->parentWidget()->isEnabled());
    source->setText("8");
    dest->setText("10");
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteTaxChange(param));
  EXPECT_EQ(param.ChangeType, tctTaxRate);
  EXPECT_DOUBLE_EQ(param.SourceRate, 0.08);
  EXPECT_DOUBLE_EQ(param.DestinationRate, 0.1);
}

TEST_F(CommonDialogTest, TheProgressWindowTakesNoInputWhileItsCallerWorks) {
  // A parameter object with default values counts as finished, so the call gives true and leaves
  // no window on the screen.
  TProgressParam done;
  EXPECT_TRUE(TCommonDlg::ExecuteProgress(done));
  EXPECT_FALSE(GetCommonProgressDlg().isVisible());

  TProgressParam param;
  param.Title = "再計算";
  param.Prompt = "伝票を再計算しています";
  param.MaxValue = 10;
  // False means that the work is still going on: the value has not reached 10. The call returns at
  // once, so the caller can go on with its loop while the window stays visible.
  EXPECT_FALSE(TCommonDlg::ExecuteProgress(param));
  TCommonDlg& progress = GetCommonProgressDlg();
  EXPECT_TRUE(progress.isVisible());
  EXPECT_EQ(progress.windowTitle(), "再計算");
  EXPECT_EQ(progress.findChild<QLabel*>("LabelProgress")->text(), "伝票を再計算しています");

  // A click on the caller's screen arrives while the loop runs: it waits for the loop.
  QWidget screen;
  // Declared after its parent, so it is destroyed first. In the other order the parent would try
  // to delete an object that lives on the stack.
  QPushButton button("再計算", &screen);
  screen.show();
  // Lets the window appear before the click is queued, so that only the two mouse events are
  // waiting when the progress is updated.
  QApplication::processEvents();
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
  const QPointF at(button.rect().center());
  // Posted and not sent, so that the events wait in the queue as a real click would. The queue
  // takes ownership of them, which is why they are created with new and not deleted here.
  QCoreApplication::postEvent(
      &button, new QMouseEvent(QEvent::MouseButtonPress, at, at, button.mapToGlobal(at),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(
      &button, new QMouseEvent(QEvent::MouseButtonRelease, at, at, button.mapToGlobal(at),
                               Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  progress.UpdateProgress(5);
  // The update has to redraw the window without delivering the click. Otherwise the caller's
  // button could start the same work again in the middle of its loop.
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(progress.findChild<QWidget*>("ProgressBar")->property("value").toInt(), 5);

  // Reaching the maximum ends the progress: the same call now gives true and hides the window.
  param.Value = 10;
  EXPECT_TRUE(TCommonDlg::ExecuteProgress(param));
  EXPECT_FALSE(progress.isVisible());
  EXPECT_EQ(FModals.Runs(), 0);
}

TEST_F(CommonDialogTest, StockListAndRankOptionsWantAChoice) {
  for (const char* name : {"シャンプー", "トリートメント"}) {
    auto category = CreateMasterItem("CATEGORY");
    dynamic_cast<TMenuCategory&>(*category).SetMenuKind(mkItem);
    category->SetName(name);
    FDb->SaveMaster(category.get());
  }
  TStockListParam stock;
  // The output type is worked into the caption and into the text of the subtotal option, so the
  // same page serves several kinds of output.
  stock.OutputType = "印刷";
  QString caption;
  Run([&](TCommonDlg& ADialog) {
    caption = ADialog.windowTitle();
    EXPECT_EQ(Child<QCheckBox>(ADialog, "CheckCategoryTotal")->text(),
              "カテゴリごとに在庫金額小計を印刷する");
    Child<QPushButton>(ADialog, "ButtonStockNone")->click();
    FBoxes.Expect(mrOk);
    ClickOK(ADialog);
    EXPECT_EQ(LastBox(), "分類が選択されていません");
    Child<QPushButton>(ADialog, "ButtonStockAll")->click();
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteStockList(stock));
  EXPECT_EQ(caption, "在庫一覧の印刷");
  // All categories were ticked again after the refusal, and this is returned as an empty string,
  // as with the shops.
  EXPECT_EQ(stock.Categories, "");

  // Rank options: saving nothing under a new name is refused; a stored selection loads.
  const QString manager = AddMaster("STAFFRANK", "店長");
  AddMaster("STAFFRANK", "スタイリスト");
  TStaffRankingOptionParam ranks;
  ranks.RankKeys = manager;
  // Queues the answer for the input box that asks for a name. It has to be called before the menu
  // entry that opens the box.
  auto name = [this](const QString& AName) {
    FModals.Expect([AName](QDialog& ADialog) {
      static_cast<QInputDialog&>(ADialog).setTextValue(AName);
      static_cast<QInputDialog&>(ADialog).accept();
      return int(mrNone);
    });
  };
  Run([&](TCommonDlg& ADialog) {
    auto* list = Child<QListWidget>(ADialog, "CLBoxRanks");
    EXPECT_TRUE(Child<QRadioButton>(ADialog, "RadioSomeRanks")->isChecked());
    QMenu* menu = Child<QToolButton>(ADialog, "ButtonRankMenu")->menu();
    auto action = [menu](const QString& AText) {
      for (QAction* item : menu->actions())
        if (item->text() == AText) return item;
      return static_cast<QAction*>(nullptr);
    };
    // Nothing has been saved yet, so there is nothing to load. The entry becomes available once a
    // selection has been stored, without the dialog being reopened.
    EXPECT_FALSE(action("保存した選択状態を読み込む")->isEnabled());
    action("すべて選択する")->trigger();
    name("全員");
    FBoxes.Expect(mrOk);
    action("現在の選択状態を保存する")->trigger();
    // The refusal appears only once the events have run, so LastBox would still be the older text
    // without this.
    QApplication::processEvents();
    EXPECT_EQ(LastBox(), "ランクが選択されていません");
    list->item(0)->setCheckState(Qt::Unchecked);
    name("スタイリストのみ");
    action("現在の選択状態を保存する")->trigger();
    // Unticks the list so that the tick on entry 1 below can only come from the loaded selection
    // and is not left over from before.
    action("すべて選択しない")->trigger();
    QMenu* load = action("保存した選択状態を読み込む")->menu();
    EXPECT_TRUE(load->isEnabled());
    load->actions().value(0)->trigger();
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteStaffRankingOption(ranks));
  EXPECT_NE(ranks.RankKeys, "");
  EXPECT_NE(ranks.RankKeys, manager);
  // The name that the user typed is the key of the setting, and the stored value has the same form
  // as the answer, so it can be compared directly.
  EXPECT_EQ(FLocalSetting->ReadString("StaffRanking.RankSelection", "スタイリストのみ", ""),
            ranks.RankKeys);
}

// ---------------------------------------------------------------------------------------
// Time-card and shop-day kinds

TEST(CommonDialogTerms, ACutOffDayTheMonthLacksEndsOnItsLastDay) {
  // A term starts on the day after the previous month's cut-off, with both ends held to the length
  // of their month. Cut-off 30 for March 2024: February ends on the 29th, so the term runs from 1
  // to 30 March. Zero means the calendar month, and January reaches back into December of the year
  // before.
  const struct {
    int Year, Month, CutOff;
    const char* Start;
    const char* End;
  } cases[] = {
      {2024, 3, 20, "2024/02/21", "2024/03/20"}, {2024, 3, 0, "2024/03/01", "2024/03/31"},
      {2024, 4, 31, "2024/04/01", "2024/04/30"}, {2024, 3, 30, "2024/03/01", "2024/03/30"},
      {2024, 1, 25, "2023/12/26", "2024/01/25"}, {2023, 3, 29, "2023/03/01", "2023/03/29"},
  };
  for (const auto& c : cases) {
    TDateTime start = 0, end = 0;
    TCommonDlg::CutOffTerm(c.Year, c.Month, c.CutOff, start, end);
    EXPECT_EQ(DateToStr(start), c.Start) << c.Year << "-" << c.Month << " " << c.CutOff;
    EXPECT_EQ(DateToStr(end), c.End) << c.Year << "-" << c.Month << " " << c.CutOff;
  }
}

TEST_F(CommonDialogTest, ImportByMonthUsesTheCutOffAndGroupsTargetsBySubsidiary) {
  const QString east = AddMaster("SUBSIDIARY", "東エリア");
  AddShop(1, "本店", 1, east);
  AddShop(2, "駅前店", 2);
  // The cut-off comes from the local settings and not from the parameter, so it has to be written
  // before the dialog opens.
  FLocalSetting->WriteInteger("Attendance", "CutOff", 20);

  TTimecardDataImportParam param;
  // The date only names the month. With a cut-off on the 20th, 5 March becomes the term from 21
  // February to 20 March.
  param.StartDate = EncodeDate(2024, 3, 5);
  param.ShopKeys = "12_2";
  QStringList tree;
  QString cutOff;
  Run([&](TCommonDlg& ADialog) {
    EXPECT_EQ(ADialog.width(), 660);
    test::SaveScreenshot(ADialog, "common-import.png");
    Child<QTreeWidget>(ADialog, "TreeTargets")
        ->topLevelItem(0)
        ->child(0)
        ->setCheckState(0, Qt::Checked);
    // Switching to staff and back refills the tree. The tick set on the first shop is gone
    // afterwards, and only the shop from the parameter is marked again.
    Child<QRadioButton>(ADialog, "RadioTargetStaffs")->click();
    Child<QRadioButton>(ADialog, "RadioTargetShops")->click();
    cutOff = Child<QLabel>(ADialog, "LabelCutOff")->text();
    // The tree is looked up after the switch. Its top level holds the subsidiaries, and shops
    // without one are gathered in a group of their own at the end.
    auto* targets = Child<QTreeWidget>(ADialog, "TreeTargets");
    for (int i = 0; i < targets->topLevelItemCount(); ++i) {
      QTreeWidgetItem* group = targets->topLevelItem(i);
      tree << group->text(0);
      for (int j = 0; j < group->childCount(); ++j)
        tree << "  " + group->child(j)->text(0) +
                    (group->child(j)->checkState(0) == Qt::Checked ? "*" : "");
    }
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteImportTimecard(param));
  EXPECT_EQ(cutOff, "( 20 日締め)");
  EXPECT_EQ(tree, QStringList({"東エリア", "  本店", "未所属", "  駅前店*"}));
  EXPECT_EQ(param.TermType, 0);
  EXPECT_EQ(DateToStr(param.StartDate), "2024/02/21");
  EXPECT_EQ(DateToStr(param.EndDate), "2024/03/20");
  EXPECT_EQ(param.ShopKeys, "12_2");
}

TEST_F(CommonDialogTest, ShopDayResetRefusesAnEmptyChoiceOfDates) {
  TShopDailySetDefaultParam param;
  param.StartDate = EncodeDate(2024, 3, 1);
  param.EndDate = EncodeDate(2024, 3, 31);
  param.Dates = "2024/03/02";
  QString period;
  Run([&](TCommonDlg& ADialog) {
    period = Child<QLabel>(ADialog, "LabelShopDayPeriod")->text();
    auto* dates = Child<QListWidget>(ADialog, "CLBoxDates");
    EXPECT_EQ(dates->count(), 31);
    EXPECT_EQ(dates->item(1)->checkState(), Qt::Checked);
    dates->item(1)->setCheckState(Qt::Unchecked);
    FBoxes.Expect(mrOk);
    ClickOK(ADialog);
    EXPECT_TRUE(ADialog.isVisible());
    dates->item(4)->setCheckState(Qt::Checked);
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteShopDailySetDefault(param));
  // The end of the period is shortened to the day, since it lies in the same month as the start.
  EXPECT_EQ(period, "2024年3月1日(金)～31日(日)");
  EXPECT_EQ(LastBox(), "日付が選択されていません");
  EXPECT_EQ(param.Dates, "2024/03/05");

  // Not ticked: every date, whatever the list shows.
  Run([](TCommonDlg& ADialog) {
    Child<QCheckBox>(ADialog, "CheckSpecifyDates")->setChecked(false);
    return true;
  });
  // The parameter still holds 5 March from the first run, so the empty answer shows that the old
  // dates are cleared and not merely left alone.
  ASSERT_TRUE(TCommonDlg::ExecuteShopDailySetDefault(param));
  EXPECT_EQ(param.Dates, "");
}

TEST_F(CommonDialogTest, BatchPrintKeepsItsListAndLocksOnlyWithATerm) {
  AddShop(1, "本店", 1);
  const QString sato = AddStaff("佐藤", 1);
  TMultiPrintParam param;
  param.Staffs.DisplayStaffs = sato;
  param.Staffs.SelectedStaffs = sato;
  param.StartMonth = EncodeDate(2024, 1, 1);
  param.EndMonth = EncodeDate(2024, 6, 1);
  param.EnabledLock = true;
  QString count;
  Run([&](TCommonDlg& ADialog) {
    count = Child<QLabel>(ADialog, "LabelStaffCount")->text();
    Child<QCheckBox>(ADialog, "CheckLockAfterPrint")->setChecked(true);
    QMenu* terms = Child<QToolButton>(ADialog, "ButtonTerm")->menu();
    // Counted back from the end month: six months before June 2024 is December 2023. The end month
    // itself stays as it was.
    terms->actions()[1]->trigger();  // 過去6ヶ月
    return true;
  });
  ASSERT_TRUE(TCommonDlg::ExecuteMultiPrint(param));
  EXPECT_EQ(count, "スタッフ ( 1 人選択中)");
  // The staff picker is not opened here, so the selection goes through as it was passed in. It is
  // not shortened to an empty string, although it covers the whole list.
  EXPECT_EQ(param.Staffs.SelectedStaffs, sato);
  EXPECT_TRUE(param.Staffs.EnabledWorkShopSelect);
  EXPECT_EQ(DateToStr(param.StartMonth), "2023/12/01");
  EXPECT_EQ(DateToStr(param.EndMonth), "2024/06/01");
  EXPECT_FALSE(param.LockAfterPrint);
}

}  // namespace
}  // namespace pelok
