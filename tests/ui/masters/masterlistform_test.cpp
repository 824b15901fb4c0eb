/*
 * Exercises the one list form that shows the master kinds, switching it from type to type and
 * checking columns, rows, actions, messages and exports. Items are saved first through Add or
 * straight through the database, then Open builds the form or SetMasterType moves the existing one
 * to another type. Reusing the form is deliberate in several tests, since settings left over from
 * the previous type would show up there. Dialog and box answers are queued in FModals and FBoxes
 * before the action that needs them. The broadest tests turn whole lists into text and compare it
 * with golden files.
 */
#include "ui/masters/masterlistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "lib/cashitems.h"
#include "lib/mailaccounts.h"
#include "lib/masterfactory.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/shiftdetails.h"
#include "lib/timecards.h"
#include "tests/support/eventwait.h"
#include "tests/support/listoutput.h"
#include "tests/support/screenfixture.h"
#include "tests/support/testenv.h"
#include "ui/common/coursemenuediting.h"
#include "ui/common/masteritemeditor.h"
#include "ui/common/masteritempages.h"
#include "ui/common/masterkindtable.h"
#include "ui/common/masterorderingdlg.h"
#include "ui/common/masterselectdlg.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

class MasterListFormTest : public test::TScreenTest {
 protected:
  void TearDown() override {
    // The form is released before the base fixture is torn down, so it does not outlive what
    // Prepare set up for it.
    FForm.reset();
    TScreenTest::TearDown();
  }
  // Saves a new item of AType named AName (AShape sets more before the save); its key.
  QString Add(const QString& AType, const QString& AName,
              const std::function<void(TMasterItem&)>& AShape = nullptr) {
    std::unique_ptr<TMasterItem> item = CreateMasterItem(AType);
    item->SetName(AName);
    // The default is an empty function, and calling an empty std::function throws, hence the test.
    // The callbacks cast the item with static_cast, so AType must name the class that the callback
    // expects.
    if (AShape) AShape(*item);
    FDb->SaveMaster(item.get());
    return item->Key();
  }
  TMasterListForm& Open(const QString& AType) {
    FForm = std::make_unique<TMasterListForm>();
    Prepare(*FForm);
    FForm->resize(900, 500);
    FForm->show();
    FForm->SetImageName("star");
    // The type is set last, on a form that is prepared and visible, and this fills the grid. Items
    // a test wants to see in the first list must therefore be saved before Open.
    FForm->SetMasterType(AType);
    return *FForm;
  }
  QStringList Headers() {
    QStringList headers;
    // Each heading becomes text/width/alignment, so "金額/100/1" is a right-aligned column 100 wide.
    // Alignment 0 is left, and the first column has no text and gives "/28/0".
    for (int col = 0; col < FForm->Grid()->ColCount(); ++col)
      headers << QStringLiteral("%1/%2/%3")
                     .arg(FForm->Grid()->Cells(col, 0))
                     .arg(FForm->Grid()->ColWidths(col))
                     .arg(int(FForm->GetColAlign(col)));
    return headers;
  }
  QString Row(int ARow) {
    QStringList cells = FForm->Grid()->Rows(ARow);
    // The first cell belongs to the column without a heading and is dropped, so the text begins
    // with the name, as in "駅前|○".
    cells.removeFirst();
    return cells.join('|');
  }
  void Select(int ARow) {
    // The action states and the edit and delete actions depend on the current row, so tests call
    // this before they look at either.
    FForm->Grid()->SetRow(ARow);
    FForm->Grid()->FocusCell(1, ARow);
  }

  std::unique_ptr<TMasterListForm> FForm;
};

TEST_F(MasterListFormTest, ColumnsAndRowsOfEachType) {
  Add("REASON", "紹介で", [](TMasterItem& A) { static_cast<TReason&>(A).SetKind(rkIntroduce); });
  Add("JOB", "主婦", [](TMasterItem& A) { static_cast<TJob&>(A).SetUnFixed(true); });
  // The rate column shows whole percents: 0.035 is 3.5 percent and is expected as 4%.
  Add("CREDIT", "Vカード", [](TMasterItem& A) { static_cast<TCreditCard&>(A).SetRate(0.035); });
  Add("WORK", "シャンプー", [](TMasterItem& A) {
    auto& work = static_cast<TWork&>(A);
    work.SetMinutes(15);
    work.SetPoint(1.5);
    // The amount column shows the first of the three prices, 1,200, and not the last, 1,320.
    work.SetPrice(TPrice(1200, 120, 1320));
  });
  Add("LOCATION", "駅前");
  const struct {
    const char* Type;
    QStringList Headers;
    const char* Row;
  } cases[] = {
      {"REASON", {"/28/0", "名称/200/0", "表示/64/2", "種別/64/2"}, "紹介で|○|紹介"},
      {"JOB", {"/28/0", "名称/200/0", "表示/64/2", "要確認/64/2"}, "主婦|○|○"},
      {"CREDIT", {"/28/0", "名称/200/0", "表示/64/2", "料率/100/0"}, "Vカード|○|4%"},
      {"WORK",
       {"/28/0", "名称/200/0", "表示/64/2", "時間[分]/100/1", "ポイント/100/1", "金額/100/1"},
       "シャンプー|○|15|1.5|1,200"},
      // After WORK's right-aligned columns, DISCOUNT's are left-aligned again.
      {"DISCOUNT",
       {"/28/0", "名称/200/0", "表示/64/2", "対象/240/0", "値引方法/80/0", "内容/80/0"},
       "||||"},
      {"LOCATION", {"/28/0", "名称/200/0", "表示/64/2"}, "駅前|○"},
  };
  for (const auto& c : cases) {
    // Just the first case opens a form. Later ones switch the same form, so the order of the cases
    // matters: DISCOUNT has to follow WORK for leftover alignments to be noticed.
    if (!FForm)
      Open(c.Type);
    else
      FForm->SetMasterType(c.Type);
    EXPECT_EQ(Headers(), c.Headers) << c.Type;
    // No DISCOUNT item was saved, so its row 1 is blank, and five empty cells joined give the four
    // bars.
    EXPECT_EQ(Row(1).toStdString(), c.Row) << c.Type;
  }
  FForm->SetMasterType("SHIFT");
  // DISCOUNT had set columns 3 and 5 to 240 and 80. SHIFT must get the default width there instead
  // of those leftovers.
  EXPECT_EQ(FForm->Grid()->ColWidths(3), FForm->Grid()->DefaultColWidth());
  EXPECT_EQ(FForm->Grid()->ColWidths(5), FForm->Grid()->DefaultColWidth());
}

TEST_F(MasterListFormTest, DeletedRowsAreRestoredWithTheirOwnVerb) {
  const QString key = Add("REASON", "広告");
  TMasterListForm& form = Open("REASON");
  Select(1);
  EXPECT_EQ(form.ActionDel()->text(), "削除");
  FBoxes.Expect(mrYes);
  form.ActionDelExecute();
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "「来店動機」の「広告」を削除します。\r\nよろしいですか？");
  // Deleted rows hidden: one blank row without item, nothing to edit or delete.
  EXPECT_EQ(form.Grid()->RowCount(), 2);
  EXPECT_EQ(form.GetSelectedItem(), nullptr);
  // With no item selected neither call may ask anything. The restore question is still expected at
  // index 1 below, so a box raised here would shift it.
  form.ActionEditExecute();
  form.ActionDelExecute();

  form.CBoxShowDeleted()->setChecked(true);
  form.RefreshMasterList();
  EXPECT_EQ(Row(1), "広告|×|通常");
  Select(1);
  EXPECT_EQ(form.ActionDel()->text(), "復元");
  FBoxes.Expect(mrYes);
  form.ActionDelExecute();
  EXPECT_EQ(FBoxes.Boxes()[1].Text, "「来店動機」の「広告」を復元します。\r\nよろしいですか？");
  EXPECT_EQ(Row(1), "広告|○|通常");
  // Deleting and restoring each leave one entry with the item's key and name, in the order they
  // happened. The two calls without a selected item leave none.
  EXPECT_EQ(FApplicationLog.Entries, (QStringList{"6|来店動機が削除されました(" + key + ":広告)",
                                                  "6|来店動機が復元されました(" + key + ":広告)"}));
}

TEST_F(MasterListFormTest, MailAccountsAndTemplatesOfTheWorkstationsShopOnly) {
  Add("TEMPLATE", "当店", [&](TMasterItem& A) { A.SetParentKey(FAccount.ShopKey()); });
  // This parent key stands for another shop than the workstation's, so the item must not appear in
  // the list.
  Add("TEMPLATE", "他店", [](TMasterItem& A) { A.SetParentKey("12_9"); });
  Add("MAILACCOUNT", "当店", [&](TMasterItem& A) { A.SetParentKey(FAccount.ShopKey()); });
  Add("MAILACCOUNT", "他店", [](TMasterItem& A) { A.SetParentKey("12_9"); });
  for (const char* type : {"TEMPLATE", "MAILACCOUNT"}) {
    if (!FForm)
      Open(type);
    else
      FForm->SetMasterType(type);
    // A fatal check, because the next line reads element 0.
    ASSERT_EQ(FForm->MasterList().Count(), 1) << type;
    EXPECT_EQ(FForm->MasterList()[0]->Name(), "当店");
  }
}

TEST_F(MasterListFormTest, ATemplateBodyIsCutToTheColumn) {
  Add("TEMPLATE", "長文", [&](TMasterItem& A) {
    A.SetParentKey(FAccount.ShopKey());
    // 200 wide characters are far more than the column holds, and the line break shows that the
    // body is made a single line before it is cut.
    static_cast<TTemplateText&>(A).SetBody("一行目\r\n" + QString(200, QChar(0x3042)));
  });
  Add("TEMPLATE", "短文", [&](TMasterItem& A) {
    A.SetParentKey(FAccount.ShopKey());
    static_cast<TTemplateText&>(A).SetBody("短い\r\n本文");
  });
  TMasterListForm& form = Open("TEMPLATE");
  QString longText, shortText;
  // The order of the two templates is not assumed. The conditional picks the variable to assign by
  // the name in column 1.
  for (int row = 1; row < form.Grid()->RowCount(); ++row)
    (form.Grid()->Cells(1, row) == "長文" ? longText : shortText) = form.Grid()->Cells(5, row);
  EXPECT_EQ(shortText, "短い 本文");
  EXPECT_TRUE(longText.startsWith("一行目 あ"));
  EXPECT_TRUE(longText.endsWith("..."));
  const QFontMetrics metrics(form.Grid()->font());
  // The width is measured in the grid's own font, and the cut text may exceed the column by at
  // most 20 pixels.
  EXPECT_LE(metrics.horizontalAdvance(longText), form.Grid()->ColWidths(5) + 20);
}

TEST_F(MasterListFormTest, ReorderSavesTheSortIndex) {
  const QString a = Add("LOCATION", "A", [](TMasterItem& I) { I.SetSortIndex(1); });
  const QString b = Add("LOCATION", "B", [](TMasterItem& I) { I.SetSortIndex(2); });
  TMasterListForm& form = Open("LOCATION");
  FModals.Expect([](QDialog& ADialog) {
    auto& dialog = static_cast<TMasterOrderingDlg&>(ADialog);
    // Starting from A, B with A selected, the call with -1 changes nothing and the first call with
    // 1 gives B, A. The selection moves along with A to the last row, so the second call with 1
    // changes nothing either.
    dialog.Grid()->SetRow(1);
    dialog.ButtonUpClick(-1);  // at the first row: nothing
    dialog.ButtonUpClick(1);
    dialog.ButtonUpClick(1);  // at the last row: nothing
    QTest::mouseClick(dialog.ButtonOK(), Qt::LeftButton);
    return int(mrNone);
  });
  form.ActionOrderExecute();
  EXPECT_EQ(Row(1), "B|○");
  EXPECT_EQ(Row(2), "A|○");
  // The order is read from the table as well, since the grid alone would not show that it was
  // saved: B now has 1 and A has 2.
  EXPECT_EQ(Int("SELECT sortIndex FROM master WHERE masterKey='" + b + "'"), 1);
  EXPECT_EQ(Int("SELECT sortIndex FROM master WHERE masterKey='" + a + "'"), 2);
}

TEST_F(MasterListFormTest, EditingForbiddenDisablesChangesAndOpensReadOnly) {
  Add("REASON", "広告");
  // Written before Open, so the form starts with the ban in force.
  FApplicationSetting->WriteBool("AccessControl", "AllowMasterEdit", false);
  TMasterListForm& form = Open("REASON");
  EXPECT_FALSE(form.ActionAdd()->isEnabled());
  EXPECT_FALSE(form.ActionOrder()->isEnabled());
  Select(1);
  EXPECT_FALSE(form.ActionDel()->isEnabled());
  EXPECT_TRUE(form.ActionEdit()->isEnabled());
  EXPECT_EQ(form.LabelMessage()->text(), "マスターデータの編集は禁止されています");
  // Kept outside the callback so that it can be checked after the editor has closed. It starts as
  // false, so the test also fails if no editor opens.
  bool readOnly = false;
  FModals.Expect([&](QDialog& ADialog) {
    readOnly = static_cast<TBaseDialog&>(ADialog).ReadOnly();
    return int(mrCancel);
  });
  form.ActionEditExecute();
  EXPECT_TRUE(readOnly);
  EXPECT_TRUE(FApplicationLog.Entries.isEmpty());
}

TEST_F(MasterListFormTest, EditingARowDeletedMeanwhileEditsNothing) {
  const QString key = Add("REASON", "広告");
  Add("REASON", "紹介");
  TMasterListForm& form = Open("REASON");
  // The row goes behind the form's back: the grid still shows 広告 in row 1 when the edit action
  // runs.
  FDatabase->ExecSQL("DELETE FROM master WHERE masterKey='" + key + "'");
  Select(1);
  form.ActionEditExecute();  // no editor runs
  EXPECT_EQ(FModals.Runs(), 0);
  // The failed edit reloads the list, which leaves just 紹介.
  EXPECT_EQ(form.MasterList().Count(), 1);
}

TEST_F(MasterListFormTest, AddingACategoryOffersTheTwoKinds) {
  const QString service = Add("SERVICE", "通常");
  Add("AGGREGATE", "カット", [](TMasterItem& A) { A.SetValue("1"); });
  Add("AGGREGATE", "カラー", [](TMasterItem& A) { A.SetValue("2"); });
  Add("CATEGORY", "カット", [&](TMasterItem& A) {
    static_cast<TMenuCategory&>(A).SetServiceKey(service);
    // The number 3 selects both aggregates, whose values are 1 and 2. The list writes each name
    // followed by a blank, which explains the blank after カラー in the row expected below.
    static_cast<TMenuCategory&>(A).SetAggregates(3);
  });
  Add("CATEGORY", "シャンプー",
      [&](TMasterItem& A) { static_cast<TMenuCategory&>(A).SetMenuKind(mkItem); });
  TMasterListForm& form = Open("CATEGORY");
  EXPECT_EQ(Row(1), "カット|○|通常|技術|カット カラー |0|0");
  EXPECT_EQ(Row(2), "シャンプー|○||店販||0|0");
  // A fatal check, because the entries are read by index next.
  ASSERT_EQ(form.PopupTool()->actions().size(), 2);
  EXPECT_EQ(form.PopupTool()->actions()[0]->text(), "技術カテゴリ");
  EXPECT_EQ(form.PopupTool()->actions()[1]->text(), "店販カテゴリ");
  test::SaveScreenshot(form, "master-list-category.png");
}

// A menu entry whose work the database refuses ends in one box and a log line, not in an
// exception thrown through Qt's signal delivery.
TEST_F(MasterListFormTest, AnAddTheDatabaseRefusesEndsInABox) {
  TMasterListForm& form = Open("CATEGORY");
  ASSERT_EQ(form.PopupTool()->actions().size(), 2);
  const qsizetype logged = FLocalLog.Entries.size();
  // The hook is set after the list has loaded, so the form opens normally and the first statement
  // of the add is the one that fails.
  FDb->Connection()->SetStatementHook([](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement)
      throw EDatabaseError(dekLostLink, 2013, QStringLiteral("Lost connection"));
  });
  FBoxes.Expect(mrOk);
  form.PopupTool()->actions()[0]->trigger();
  FDb->Connection()->SetStatementHook(nullptr);
  // The box may appear after trigger() has returned, so this check keeps trying for a limited
  // time. The hook is already off by then, so later statements work again.
  PELOK_TRY_EXPECT_EQ(FBoxes.Boxes().size(), size_t(1), 5000);
  EXPECT_EQ(FLocalLog.Entries.size(), logged + 1);
}

}  // namespace
}  // namespace pelok

namespace pelok {
namespace {

// The course menu editor as the menu screens will register it: answers Cancel.
class TCourseEditorDouble : public TBaseDialog, public TCourseMenuEditing {
 public:
  // The form creates the editor itself through the registry, so the test has no instance to ask.
  // The name is kept in a static member instead, and a null menu leaves it empty.
  void SetCourseMenu(TSaleMenu* AMenu) override { Edited = AMenu ? AMenu->Name() : QString(); }
  static inline QString Edited;
};

TEST_F(MasterListFormTest, CourseMenusWaitForTheirEditorAndSurviveAVanishedRow) {
  TSaleMenu course(mkCourse);
  course.SetName("カットコース");
  // Course menus are TSaleMenu objects saved with SaveSaleMenu, so the Add helper is not used for
  // them.
  FDb->SaveSaleMenu(&course);
  TMasterListForm& form = Open("COURSEMENU");
  ASSERT_EQ(form.MasterList().Count(), 1);
  Select(1);
  // No editor registered yet: adding and editing stay disabled.
  EXPECT_FALSE(form.ActionAdd()->isEnabled());
  EXPECT_FALSE(form.ActionEdit()->isEnabled());

  DialogRegistry().Register<TCourseEditorDouble>(CourseMenuEditorClassName());
  // Registering an editor does not update a list that is already open. The refresh makes the form
  // look at the registry again and enable editing.
  form.RefreshMasterList();
  Select(1);
  EXPECT_TRUE(form.ActionEdit()->isEnabled());
  FModals.Expect([](QDialog&) { return int(mrCancel); });
  form.ActionEditExecute();
  EXPECT_EQ(TCourseEditorDouble::Edited, "カットコース");

  // The course is gone since the list was loaded: nothing is edited, the list reloads.
  FDatabase->ExecSQL("DELETE FROM menu WHERE menuKey='" + course.Key() + "'");
  form.ActionEditExecute();
  // The count is still 1 from the first edit, so no editor was opened for the missing course.
  EXPECT_EQ(FModals.Runs(), 1);
  EXPECT_EQ(form.MasterList().Count(), 0);
  // The registry outlives this test, and other tests expect no course editor in it.
  DialogRegistry().Unregister(CourseMenuEditorClassName());
}

// Every kind's list: its header, widths and alignments and the CSV file of a plain row and
// a row with the kind's own values filled (sub-list names looked up), byte for byte.
TEST_F(MasterListFormTest, EveryKindsListKeepsItsColumnsAndBytes) {
  // Items that others refer to are saved first and their keys kept: a category needs the service,
  // a claim needs the category and the work, and a mail filter needs the account.
  const QString service = Add("SERVICE", "カット", [](TMasterItem& A) {
    static_cast<TService&>(A).SetMenuKinds(TMenuKinds{mkTech});
  });
  const QString aggregate = Add("AGGREGATE", "売上", [](TMasterItem& A) {
    auto& item = static_cast<TAggregateCategory&>(A);
    item.SetMenuKind(mkItem);
    item.SetColor(0x0000FF);
    item.SetValue("2");
  });
  const QString category = Add("CATEGORY", "ヘア", [&](TMasterItem& A) {
    auto& item = static_cast<TMenuCategory&>(A);
    item.SetServiceKey(service);
    // The number 2 matches the value given to the aggregate 売上 above, so the category's list shows
    // that name.
    item.SetAggregates(2);
  });
  const QString work =
      Add("WORK", "ブロー", [](TMasterItem& A) { static_cast<TWork&>(A).SetMinutes(20); });
  const QString shift = Add("SHIFT", "早番", [](TMasterItem& A) {
    auto& item = static_cast<TShiftDetail&>(A);
    item.SetShift(tcsHoliday);
    item.SetDayRate(0.5);
    // The times are fractions of a day: 0.375 is 09:00 and 0.75 is 18:00.
    item.SetTimeRange(TDateTimeRange(TDateTime(0.375), TDateTime(0.75)));
  });
  const QString account = Add("MAILACCOUNT", "店舗", [&](TMasterItem& A) {
    auto& item = static_cast<TMailAccount&>(A);
    item.SetSenderName("サロン");
    item.SetMailAddress("shop@example.jp");
    item.SetParentKey(FAccount.ShopKey());
  });
  Add("CLAIM", "仕上がり", [&](TMasterItem& A) {
    auto& item = static_cast<TClaim&>(A);
    item.SetCategoryKey(category);
    item.WorkKeys().Add(work);
  });
  Add("SHIFTGROUP", "平日",
      [&](TMasterItem& A) { static_cast<TShiftDetailGroup&>(A).ShiftKeys().Add(shift); });
  Add("MAILFILTER", "振分", [&](TMasterItem& A) {
    auto& item = static_cast<TMailFilter&>(A);
    item.SetMailAccountKey(account);
    item.SetDestinationKind(mfdkMoveFolder);
    item.SetShopKey(FAccount.ShopKey());
  });
  Add("DISCOUNT", "学割", [&](TMasterItem& A) {
    auto& item = static_cast<TDiscountItem&>(A);
    item.SetDiscountKind(dkDirect);
    item.Categories().Add(category);
  });
  Add("STAFFRANK", "店長", [](TMasterItem& A) {
    auto& item = static_cast<TStaffRank&>(A);
    item.SetStaffKind(skTechnical);
    item.SetColor(0x00FF00);
  });
  Add("TAG", "常連", [](TMasterItem& A) {
    static_cast<TTagItem&>(A).SetCategories(TTagCategories{tcCustomer, tcSlip});
  });
  Add("TEMPLATE", "お礼", [&](TMasterItem& A) {
    auto& item = static_cast<TTemplateText&>(A);
    item.SetKind(tkMail);
    item.SetCategory("来店");
    item.SetBody(
        "本日はご来店いただき誠にありがとうございました。\r\n"
        "またのご来店を心よりお待ちしております。");
    item.SetParentKey(FAccount.ShopKey());
  });
  Add("TIMEPERIOD", "午前", [](TMasterItem& A) {
    auto& item = static_cast<TTimePeriod&>(A);
    item.SetStartTime(THMTime(930));
    item.SetEndTime(THMTime(1200));
    item.SetUsages(TTimePeriodUsages{tpuShift});
  });
  Add("MENURANK", "A", [](TMasterItem& A) {
    auto& item = static_cast<TMenuRank&>(A);
    item.SetMinPrice(1000);
    item.SetMaxPrice(4999);
  });
  Add("CASHCATEGORY", "消耗品",
      [](TMasterItem& A) { static_cast<TCashCategory&>(A).SetDirection(-1); });
  Add("ATTENDANCE", "遅刻", [](TMasterItem& A) {
    static_cast<TAttendanceDetail&>(A).SetAttendances(TAttendanceKinds{akLate, akEarly});
  });
  Add("GENERATION", "20代");
  Add("CYCLE", "毎月");
  Add("SUBSIDIARY", "本部");
  const char* const types[] = {
      "REASON",       "GENERATION", "CYCLE",       "WORK",       "JOB",
      "STAFFRANK",    "SERVICE",    "COURSEMENU",  "AGGREGATE",  "CATEGORY",
      "CASHCATEGORY", "CLAIM",      "SHIFT",       "SHIFTGROUP", "ATTENDANCE",
      "CREDIT",       "DISCOUNT",   "MAILACCOUNT", "MAILFILTER", "TAG",
      "MENURANK",     "TEMPLATE",   "TIMEPERIOD",  "SUBSIDIARY", "LOCATION"};
  QByteArray all;
  for (const char* type : types) {
    SCOPED_TRACE(type);
    // The plain item is saved before the form is switched to its type, so it is there when the
    // list loads. Types that were filled above now hold both rows.
    Add(type, "項目", [&](TMasterItem& A) {
      if (auto* filter = dynamic_cast<TMailFilter*>(&A)) filter->SetShopKey(FAccount.ShopKey());
    });
    if (!FForm)
      Open(type);
    else
      FForm->SetMasterType(type);
    const QString file = FFolder.filePath(QStringLiteral("%1.csv").arg(type));
    ASSERT_TRUE(FForm->Grid()->SaveToCSVFile(file, true));
    // A line with the type and its headings precedes each CSV, so one golden file covers the kinds
    // and a difference can be traced to its type. LOCATION starts with "# LOCATION /28/0 名称/200/0
    // 表示/64/2".
    all += QByteArray("# ") + type + ' ' + Headers().join(' ').toUtf8() + '\n';
    all += test::FileBytes(file);
  }
  const QString file = FFolder.filePath("kinds.txt");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(all);
  // Closing writes out the buffered bytes. Comparing earlier could read an incomplete file.
  out.close();
  test::ExpectGoldenFile(file, test::TestDataDir() + "/master_kinds.txt");
}

// A kind defined outside the built-in table: the page of its row edits it.
class TLockerPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;
  // The sheet is created once and kept, because Load has to return the same sheet for the editor
  // to show.
  void CreateControls() override { FSheet = AddSheet("SheetLocker"); }
  QWidget* Load(TMasterItem&) override { return FSheet; }
  // The page has no input fields, so there is nothing to write back to the item.
  void Save(TMasterItem&) override {}

 private:
  QWidget* FSheet = nullptr;
};

// The registered kind uses this to recognise its own items by their type name.
bool IsLocker(const TMasterItem& AItem) {
  return AItem.MasterType() == "LOCKER";
}

// Adds its column after the ones that the list already has for each kind, so 番号 comes fourth. It
// shows the item's key, right-aligned and 90 wide, and needs no look-ups.
void LockerListColumns(TMasterListColumnTable& ATable, const TMasterListLookups&) {
  ATable.AddText(
      "番号", 90, [](const TMasterItem& AItem) { return AItem.Key(); }, taRightJustify);
}

TEST_F(MasterListFormTest, ARegisteredKindShowsItsColumnsAndItsPage) {
  // The kind must be known before Add creates a LOCKER item and before the form asks for its
  // columns.
  RegisterMasterKind({IsLocker, MakeMasterItemPage<TLockerPage>, "LOCKER", LockerListColumns});
  struct TUnregister {
    // The destructor runs however the test body ends, so a failed assertion does not leave the
    // kind registered for other tests. The page function is what identifies the entry to remove.
    ~TUnregister() { UnregisterMasterKind(MakeMasterItemPage<TLockerPage>); }
  } unregister;
  const QString key = Add("LOCKER", "入口");
  TMasterListForm& form = Open("LOCKER");
  EXPECT_EQ(Headers(), QStringList({"/28/0", "名称/200/0", "表示/64/2", "番号/90/1"}));
  EXPECT_EQ(Row(1), "入口|○|" + key);
  QString sheet;
  FModals.Expect([&](QDialog& ADialog) {
    // The page is looked at while the editor is open, and its object name is kept for the check
    // after the run. The name was given by AddSheet in TLockerPage.
    sheet = static_cast<TMasterItemEditor&>(ADialog).PageMain()->currentWidget()->objectName();
    return int(mrCancel);
  });
  Select(1);
  form.ActionEditExecute();
  EXPECT_EQ(FModals.Runs(), 1);
  EXPECT_EQ(sheet, "SheetLocker");
}

// Work items with quoted and formula-like names and each type's number formats: the bytes
// of the list's CSV file stay those of the golden file, and the list prints.
TEST_F(MasterListFormTest, TheListsCsvKeepsItsBytesAndPrints) {
  Add("WORK", "シャンプー, \"特\"", [](TMasterItem& A) {
    auto& work = static_cast<TWork&>(A);
    work.SetMinutes(15);
    work.SetPoint(1.5);
    work.SetPrice(TPrice(12000, 1200, 13200));
  });
  Add("WORK", "=ブロー", [](TMasterItem& A) {
    // An item that is not visible is still listed, unlike a deleted one, so the grid has the
    // headings and two rows.
    A.SetVisible(false);
    static_cast<TWork&>(A).SetMinutes(5);
  });
  TMasterListForm& form = Open("WORK");
  ASSERT_EQ(form.Grid()->RowCount(), 3);
  test::ExpectGridCsvGolden(*form.Grid(), FFolder.filePath("works.csv"), "master_list.csv");
  test::ExpectListPrints(form, FModals, FFolder.filePath("works.pdf"),
                         {"時間[分]", "12,000", "=ブロー"});
}

// Every kind's list and selection dialog, over two items of each kind (one deleted, each
// with a colour, the look-ups of the kinds that name others filled), written as text: the
// columns, then each cell's text, colours, alignment and icon, and the dialog's columns,
// widths and marked cells.
TEST_F(MasterListFormTest, EveryKindsCellsAndSelectionKeepTheirLook) {
  QHash<QString, QString> keys;
  // The order matters for the look-ups: SERVICE comes before CATEGORY, CATEGORY before CLAIM, and
  // MAILACCOUNT before MAILFILTER. A type placed too early would find no key in the hash and
  // silently get an empty reference.
  QStringList types = {"REASON",       "GENERATION",  "CYCLE",      "SERVICE",    "CATEGORY",
                       "CLAIM",        "WORK",        "JOB",        "AGGREGATE",  "STAFFRANK",
                       "CASHCATEGORY", "SHIFT",       "SHIFTGROUP", "ATTENDANCE", "CREDIT",
                       "DISCOUNT",     "MAILACCOUNT", "MAILFILTER", "TAG",        "MENURANK",
                       "TEMPLATE",     "TIMEPERIOD",  "COURSEMENU", "SUBSIDIARY", "LOCATION"};
  for (const QString& type : types) {
    for (int n = 0; n < 2; ++n) {
      std::unique_ptr<TMasterItem> item;
      // Course menus need the course kind set on a TSaleMenu, and they have their own save and
      // delete calls below.
      if (type == "COURSEMENU") {
        auto menu = std::make_unique<TSaleMenu>();
        menu->SetKind(mkCourse);
        item = std::move(menu);
      } else {
        item = CreateMasterItem(type);
      }
      ASSERT_TRUE(item) << type.toStdString();
      // The names carry the number, so REASON gives reason1, which stays, and reason2, which is
      // deleted.
      item->SetName(type.toLower() + QString::number(n + 1));
      item->SetColor(n == 0 ? 0x3366CC : 0x00FF00);
      // The casts give null for other classes, so each block applies just to the kind that has the
      // reference.
      if (auto* category = dynamic_cast<TMenuCategory*>(item.get()))
        category->SetServiceKey(keys.value("SERVICE"));
      if (auto* claim = dynamic_cast<TClaim*>(item.get()))
        claim->SetCategoryKey(keys.value("CATEGORY"));
      if (auto* filter = dynamic_cast<TMailFilter*>(item.get())) {
        filter->SetMailAccountKey(keys.value("MAILACCOUNT"));
        filter->SetShopKey(FAccount.ShopKey());
      }
      // These two kinds are listed for the workstation's own shop alone, so without the shop key
      // their rows would be missing from the output.
      if (type == "MAILACCOUNT" || type == "TEMPLATE") item->SetParentKey(FAccount.ShopKey());
      if (auto* menu = dynamic_cast<TSaleMenu*>(item.get()))
        FDb->SaveSaleMenu(menu);
      else
        FDb->SaveMaster(item.get());
      // Just the first item's key is kept. It is not deleted, so others can refer to it, and it is
      // marked in the selection dialog later.
      if (n == 0) keys.insert(type, item->Key());
      if (n == 1) {
        if (type == "COURSEMENU")
          FDb->DeleteSaleMenu(item->Key());
        else
          FDb->DeleteMaster(item->Key());
      }
    }
  }
  auto colour = [](const QColor& AColor) {
    // An unset colour is written as "-", which keeps it apart from a real black in the golden
    // file.
    return AColor.isValid() ? AColor.name() : QStringLiteral("-");
  };
  auto image = [](int AIndex) {
    // Images are written by name, not by index, so the golden text does not depend on the order in
    // which images were loaded.
    return AIndex >= 0 && ResourceModule() ? ResourceModule()->ImageName(AIndex, 18)
                                           : QStringLiteral("-");
  };
  // The services' colour squares are images of the colours the program uses.
  ResourceModule()->AddColor(0x3366CC);
  ResourceModule()->AddColor(0x00FF00);
  QString out;
  for (const QString& type : types) {
    TMasterListForm& form = FForm ? *FForm : Open(type);
    // Ticked before the type is set, so the list loaded for the type includes the deleted second
    // item.
    form.CBoxShowDeleted()->setChecked(true);
    form.SetMasterType(type);
    TExGrid& grid = *form.Grid();
    // The selected row's highlight would cover the kind's own colours.
    grid.SetIsPrinting(true);
    out += "list " + type + "\n  " + Headers().join(' ') + '\n';
    for (int row = 1; row < grid.RowCount(); ++row)
      for (int col = 0; col < grid.ColCount(); ++col) {
        // A fresh parameter for each cell keeps colours or icons of the previous cell from
        // carrying over.
        TCellParam param;
        grid.GetCellParam(col, row, param);
        // The four strings are filled in by one arg call, so a percent sign in a cell's text is
        // not taken for the marker of the next string.
        out += QStringLiteral("  %1,%2 [%3] text=%4 back=%5 image=%6 align=%7 style=%8\n")
                   .arg(row)
                   .arg(col)
                   .arg(param.Text, colour(param.TextColor), colour(param.BackColor),
                        image(param.ImageIndex))
                   .arg(int(param.Alignment))
                   .arg(int(param.DrawStyle));
      }
  }
  // The selection dialog also offers these four, which the list loop above does not cover. No keys
  // were stored for them, so nothing is preselected.
  types << "SHOP"
        << "STAFF"
        << "SUPPLIER"
        << "MAKER";
  TMasterSelectDlg& dialog = GetMasterSelectDlg();
  for (const QString& type : types) {
    dialog.SetMasterType(type);
    dialog.SetMultiSelect(true);
    // The type comes first and the key after it, both before Execute, so the dialog opens with the
    // first item of that type marked.
    dialog.SelectedKeys().SetCommaText(keys.value(type));
    // The callback runs inside Execute, when the dialog's table is filled and laid out. Capturing
    // by reference is fine because Execute returns before the loop moves to the next type.
    FModals.Expect([&](QDialog&) {
      QTableWidget* grid = dialog.GridMasterList();
      out += "select " + type + " " + QString::number(grid->width()) + "\n ";
      for (int col = 0; col < grid->columnCount(); ++col)
        out += QStringLiteral(" %1/%2/%3")
                   .arg(grid->horizontalHeaderItem(col)->text())
                   .arg(grid->columnWidth(col))
                   .arg(grid->isColumnHidden(col) ? "hidden" : "shown");
      out += '\n';
      for (int row = 0; row < grid->rowCount(); ++row)
        for (int col = 0; col < grid->columnCount(); ++col) {
          const QTableWidgetItem* cell = grid->item(row, col);
          out += QStringLiteral("  %1,%2 [%3] back=%4\n")
                     .arg(row)
                     .arg(col)
                     .arg(cell->text(), colour(cell->background().color()));
        }
      // Cancel closes the dialog without taking over a selection, so the dump has no effect on the
      // next type.
      dialog.ButtonCancel()->click();
      return int(mrNone);
    });
    dialog.Execute();
  }
  // A directory of its own, because the comparison takes a whole directory and should find just
  // this one file in it.
  QTemporaryDir dir;
  QFile file(dir.filePath("master_kind_cells.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(out.toUtf8());
  // The file must be closed before the comparison, so that its buffered text has been written out.
  file.close();
  test::ExpectFilesMatchGolden(dir.path(), "master_kind_cells");
}

}  // namespace
}  // namespace pelok
