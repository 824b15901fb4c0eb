/*
 * Drives the shared master item editor through whole modal runs. A test builds an item, Run opens
 * the editor on it, and a handler works the controls by object name; afterwards the item is
 * compared with what OK should have written or what a refusal should have left alone. Records that
 * the editor's lists offer are saved first through the Add helpers. GetMasterItemEditor hands out
 * the same editor each time, so values such as Modified can be read after a run, until the next
 * one replaces them. One section registers a kind of its own to show that pages can be added from
 * outside.
 */
#include "ui/common/masteritemeditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>

#include "lib/formats.h"
#include "lib/mailaccounts.h"
#include "lib/masterfactory.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/shiftdetails.h"
#include "tests/support/screenfixture.h"
#include "ui/common/masteritempages.h"
#include "ui/common/masterkindtable.h"
#include "ui/common/masterselectdlg.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/imageselectionlist.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"

namespace pelok {
namespace {

// Creates the item through the same factory as the untyped tests and hands it on under its
// concrete class. A word that yields another class records a failure and gives a null pointer.
template <class T>
std::unique_ptr<T> Make(const char* AWord) {
  std::unique_ptr<TMasterItem> item = CreateMasterItem(QString::fromLatin1(AWord));
  auto* typed = dynamic_cast<T*>(item.get());
  EXPECT_NE(typed, nullptr) << AWord;
  // typed already points at this object, so ownership is given up here and taken over by the
  // pointer returned below.
  item.release();
  return std::unique_ptr<T>(typed);
}

// findChild searches the whole widget tree and matches the type as well as the name, so controls
// on tabs that are not current are found too. A miss is recorded but does not stop the test; the
// caller then gets null.
template <class W>
W* Find(QWidget& ADialog, const char* AName) {
  W* widget = ADialog.findChild<W*>(QString::fromLatin1(AName));
  EXPECT_NE(widget, nullptr) << AName;
  return widget;
}

// The user picks a line: the combo shows it and reports the activation.
void Activate(QComboBox* ACombo, int AIndex) {
  ACombo->setCurrentIndex(AIndex);
  // Qt emits activated for a choice by the user and not for setCurrentIndex, so code that listens
  // for it would otherwise not run.
  emit ACombo->activated(AIndex);
}

QStringList ComboTexts(const QComboBox* ACombo) {
  QStringList texts;
  for (int i = 0; i < ACombo->count(); ++i) texts << ACombo->itemText(i);
  return texts;
}

// count includes hidden tabs, hence the filter. Object names are returned in tab order, which lets
// a test compare both the set of pages and their sequence.
QStringList VisibleTabs(const QTabWidget* APages) {
  QStringList tabs;
  for (int i = 0; i < APages->count(); ++i)
    if (APages->isTabVisible(i)) tabs << APages->widget(i)->objectName();
  return tabs;
}

// Adds record builders and modal drivers to the screen fixture, whose database, scripted dialogs
// and message boxes they use. The builders return keys, so a record must be added before those
// that refer to it: a service before its categories, an account before its folders.
class MasterItemEditorTest : public test::TScreenTest {
 protected:
  // The key is read after the save, because a new item has none before it.
  template <class T>
  QString Save(T& AItem) {
    FDb->SaveMaster(&AItem);
    return AItem.Key();
  }
  QString AddNamed(const char* AWord, const QString& AName, const QString& AValue = QString()) {
    std::unique_ptr<TMasterItem> item = CreateMasterItem(QString::fromLatin1(AWord));
    item->SetName(AName);
    item->SetValue(AValue);
    return Save(*item);
  }
  // An empty parent key puts the category at the top level. Service and kind matter to the tests
  // because the editor filters its parent and aggregate lists by them.
  QString AddCategory(const QString& AName, const QString& AServiceKey, TMenuKind AKind,
                      const QString& AParentKey = QString()) {
    auto category = Make<TMenuCategory>("CATEGORY");
    category->SetName(AName);
    category->SetServiceKey(AServiceKey);
    category->SetMenuKind(AKind);
    category->SetParentKey(AParentKey);
    return Save(*category);
  }
  // The parameter is stored as text in the value. Callers pass distinct powers of two, because a
  // category keeps its chosen aggregates as one sum: parameters 1 and 4 together give 5.
  QString AddAggregate(const QString& AName, TMenuKind AKind, int AParameter) {
    auto aggregate = Make<TAggregateCategory>("AGGREGATE");
    aggregate->SetName(AName);
    aggregate->SetMenuKind(AKind);
    aggregate->SetValue(QString::number(AParameter));
    return Save(*aggregate);
  }
  // The account is tied to the shop of the fixture's own account through its parent key.
  QString AddAccount(const QString& AName) {
    auto account = Make<TMailAccount>("MAILACCOUNT");
    account->SetName(AName);
    account->SetMailAddress(AName + "@example.jp");
    account->SetParentKey(FAccount.ShopKey());
    return Save(*account);
  }
  // The mail account and the parent folder are separate keys: the first decides which lists the
  // folder appears in, the second is empty unless it lies inside another folder.
  QString AddFolder(const QString& AName, const QString& AAccountKey, const QString& AParentKey) {
    auto folder = Make<TMailFolder>("MAILFOLDER");
    folder->SetName(AName);
    folder->SetMailAccountKey(AAccountKey);
    folder->SetParentKey(AParentKey);
    return Save(*folder);
  }

  // Runs the editor over AItem; AAction drives the open dialog and answers as a modal
  // action does (mrNone: the buttons decide).
  bool Run(TMasterItem& AItem, std::function<int(TMasterItemEditor&)> AAction,
           bool AReadOnly = false) {
    TMasterItemEditor& editor = GetMasterItemEditor();
    editor.SetImageName("folder");
    editor.SetMasterItem(&AItem);
    editor.SetReadOnly(AReadOnly);
    // Queued before Execute, which does not return until the dialog is closed. The captures by
    // reference hold because the handler runs inside Execute, while AAction and the editor are
    // still in scope.
    FModals.Expect([&](QDialog&) { return AAction(editor); });
    return editor.Execute();
  }
  // OK through the button; the dialog must close.
  static int ClickOK(TMasterItemEditor& AEditor) {
    // The checks and the closing happen within the click, so visibility can be tested right after
    // it. A refused input shows up here as a dialog that is still open.
    AEditor.ButtonOK()->click();
    EXPECT_FALSE(AEditor.isVisible());
    return int(mrNone);
  }
  // OK refused with AMessage: the dialog stays open and is then cancelled.
  int ExpectRefused(TMasterItemEditor& AEditor, const QString& AMessage) {
    // Earlier refusals in the same test leave their boxes in the list, so the growth is compared
    // and not the total.
    const size_t before = FBoxes.Boxes().size();
    // The answer must be waiting before the click, since the message box is raised from within it.
    FBoxes.Expect(mrOk);
    AEditor.ButtonOK()->click();
    // Lets anything the click has posted run before the state is judged.
    QApplication::processEvents();
    EXPECT_TRUE(AEditor.isVisible());
    EXPECT_EQ(FBoxes.Boxes().size(), before + 1);
    // EXPECT_EQ does not stop the function, so without this guard a missing box would mean reading
    // back() of an empty list or comparing an older message.
    if (FBoxes.Boxes().size() > before) {
      EXPECT_EQ(FBoxes.Boxes().back().Text, AMessage);
    }
    // Cancelling here is what makes Run return false after a refusal.
    return int(mrCancel);
  }
};

TEST_F(MasterItemEditorTest, EveryWordShowsItsPageAndCaption) {
  // Tabs lists the pages in tab order, and its first entry is also the page expected to be open.
  // STATE and HOBBY share SheetBlank.
  struct TCase {
    const char* Word;
    QStringList Tabs;
  };
  const TCase cases[] = {
      {"REASON", {"SheetReason"}},
      {"GENERATION", {"SheetGeneration"}},
      {"CYCLE", {"SheetCycle"}},
      {"SERVICE", {"SheetService"}},
      {"CATEGORY", {"SheetCategory", "SheetCategoryWork"}},
      {"CLAIM", {"SheetClaim", "SheetCategoryWork"}},
      {"WORK", {"SheetWork"}},
      {"JOB", {"SheetJob"}},
      {"AGGREGATE", {"SheetAggregateCate"}},
      {"STAFFRANK", {"SheetStaffRank"}},
      {"MENUSHEET", {"SheetMenuSheet"}},
      {"CASHCATEGORY", {"SheetCashCategory"}},
      {"SHIFT", {"SheetShiftDetail"}},
      {"SHIFTGROUP", {"SheetShiftDetailGroup"}},
      {"ATTENDANCE", {"SheetAttendanceDetail"}},
      {"TIMESHIFT", {"SheetTimeShift"}},
      {"CREDIT", {"SheetCredit"}},
      {"DISCOUNT", {"SheetDiscount"}},
      {"MAILACCOUNT",
       {"SheetMailAccountBasic", "SheetMailAccountReceive", "SheetMailAccountSMTP",
        "SheetMailAccountDetail"}},
      {"MAILFOLDER", {"SheetMailFolder"}},
      {"MAILFILTER", {"SheetMailFilter"}},
      {"TAG", {"SheetTag"}},
      {"MENURANK", {"SheetMenuRank"}},
      {"TEMPLATE", {"SheetTemplate"}},
      {"TIMEPERIOD", {"SheetTimePeriod"}},
      {"STATE", {"SheetBlank"}},
      {"HOBBY", {"SheetBlank"}},
  };
  for (const TCase& entry : cases) {
    SCOPED_TRACE(entry.Word);
    std::unique_ptr<TMasterItem> item = CreateMasterItem(QString::fromLatin1(entry.Word));
    // The name must be set before the run, because the window title is the kind's caption, a colon
    // and this name.
    item->SetName("項目");
    Run(*item, [&](TMasterItemEditor& AEditor) {
      EXPECT_EQ(AEditor.windowTitle(),
                GetMasterTypeCaption(QString::fromLatin1(entry.Word)) + " : 項目");
      EXPECT_EQ(VisibleTabs(AEditor.PageMain()), entry.Tabs);
      // The same editor serves the whole loop, so a page left open by the previous word would fail
      // here.
      EXPECT_EQ(AEditor.PageMain()->currentWidget()->objectName(), entry.Tabs.first());
      return int(mrCancel);
    });
  }
}

// Puts one item per block through the editor and OK. The records above the blocks feed the
// CATEGORY block: three aggregates of kind mkTech with the parameters 1, 2 and 4, and one of
// mkItem that must not be offered.
TEST_F(MasterItemEditorTest, ApplyRoundTrips) {
  const QString service = AddNamed("SERVICE", "カット");
  const QString aggregate1 = AddAggregate("カット売上", mkTech, 1);
  AddAggregate("パーマ売上", mkTech, 2);
  const QString aggregate4 = AddAggregate("カラー売上", mkTech, 4);
  AddAggregate("店販売上", mkItem, 8);

  {
    SCOPED_TRACE("SERVICE");
    auto item = Make<TService>("SERVICE");
    item->SetName("コース");
    // mkCourse does not come back: after OK the set holds mkTech alone. That loss is a change, so
    // Modified is true although no control was touched.
    item->SetMenuKinds({mkTech, mkCourse});
    ASSERT_TRUE(Run(*item, ClickOK));
    EXPECT_EQ(item->MenuKinds(), TMenuKinds({mkTech}));
    EXPECT_TRUE(GetMasterItemEditor().Modified());
  }
  {
    SCOPED_TRACE("MENUSHEET");
    auto item = Make<TMenuSheet>("MENUSHEET");
    item->SetName("店販");
    // Of the three flags only mpPrice is left after OK; mpStock and mpMinutes are dropped.
    item->SetManages({mpPrice, mpStock, mpMinutes});
    ASSERT_TRUE(Run(*item, ClickOK));
    EXPECT_EQ(item->Manages(), TMenuManages({mpPrice}));
  }
  {
    SCOPED_TRACE("CREDIT");
    auto empty = Make<TCreditCard>("CREDIT");
    empty->SetName("VISA");
    ASSERT_TRUE(Run(*empty, [](TMasterItemEditor& AEditor) {
      // An empty rate is accepted and not refused. It falls back to three percent, stored as 0.03.
      Find<QLineEdit>(AEditor, "EBoxCreditRate")->clear();
      return ClickOK(AEditor);
    }));
    EXPECT_DOUBLE_EQ(empty->Rate(), 0.03);
    auto stored = Make<TCreditCard>("CREDIT");
    stored->SetName("JCB");
    // The box shows whole percents: 0.035 is 3.5 percent and appears as 4. OK saves what is shown,
    // so the rate becomes 0.04 without any typing.
    stored->SetRate(0.035);
    ASSERT_TRUE(Run(*stored, [](TMasterItemEditor& AEditor) {
      EXPECT_EQ(Find<QLineEdit>(AEditor, "EBoxCreditRate")->text(), "4");
      return ClickOK(AEditor);
    }));
    EXPECT_DOUBLE_EQ(stored->Rate(), 0.04);
  }
  {
    SCOPED_TRACE("WORK");
    auto item = Make<TWork>("WORK");
    item->SetName("シャンプー");
    ASSERT_TRUE(Run(*item, [](TMasterItemEditor& AEditor) {
      Find<QLineEdit>(AEditor, "EBoxWorkPrice")->setText("1000");
      Find<QLineEdit>(AEditor, "EBoxWorkMinutes")->setText("15");
      Find<QLineEdit>(AEditor, "EBoxWorkPoint")->setText("1.5");
      return ClickOK(AEditor);
    }));
    // One typed figure fills all three parts of the price: 1000, ten percent of it as 100, and the
    // sum 1100.
    EXPECT_EQ(item->Price(), TPrice(1000, 100, 1100));
    EXPECT_EQ(item->Minutes(), 15);
    EXPECT_DOUBLE_EQ(item->Point(), 1.5);
  }
  {
    SCOPED_TRACE("CATEGORY");
    auto item = Make<TMenuCategory>("CATEGORY");
    item->SetName("カット");
    item->SetServiceKey(service);
    ASSERT_TRUE(Run(*item, [&](TMasterItemEditor& AEditor) {
      auto* list = Find<QListWidget>(AEditor, "CLBoxAggregates");
      // Only the totals categories of the category's kind are offered.
      EXPECT_EQ(list->count(), 3);
      list->item(0)->setCheckState(Qt::Checked);
      list->item(2)->setCheckState(Qt::Checked);
      // 0x0100 is Qt::UserRole; the role at this offset holds the key of the record behind the
      // row. It confirms that row 2 is the aggregate with parameter 4.
      EXPECT_EQ(list->item(2)->data(0x0100 + 0x72).toString(), aggregate4);
      return ClickOK(AEditor);
    }));
    // Rows 0 and 2 carry the parameters 1 and 4, so the sum is 5; the unticked row between them
    // would have added 2.
    EXPECT_EQ(item->Aggregates(), 5);
    EXPECT_EQ(item->ServiceKey(), service);
    EXPECT_EQ(aggregate1.isEmpty(), false);
  }
  {
    SCOPED_TRACE("HOBBY");
    std::unique_ptr<TMasterItem> item = CreateMasterItem("HOBBY");
    item->SetName("旧名");
    // Nothing in the dialog edits this value, so it must come through the rename unchanged.
    item->SetValue("値");
    ASSERT_TRUE(Run(*item, [](TMasterItemEditor& AEditor) {
      auto* name = Find<QLineEdit>(AEditor, "EBoxName");
      // The typed keys replace the selected text; without the selection they would be added to the
      // old name.
      name->selectAll();
      QTest::keyClicks(name, "Golf");
      return ClickOK(AEditor);
    }));
    EXPECT_EQ(item->Name(), "Golf");
    EXPECT_EQ(item->Value(), "値");
  }
  {
    SCOPED_TRACE("unchanged");
    auto item = Make<TReason>("REASON");
    item->SetName("紹介");
    ASSERT_TRUE(Run(*item, ClickOK));
    // Execute returned true because OK was pressed, while Modified tells whether the item differs.
    // The two answers are independent.
    EXPECT_FALSE(GetMasterItemEditor().Modified());
  }
}

// For each case the item is copied, the input is spoiled, and OK must raise exactly the case's
// message. Two things then have to be unchanged: the text in the line edits, so the user can
// correct it, and the item itself.
TEST_F(MasterItemEditorTest, FailedChecksKeepTheInputAndTheTarget) {
  const QString service = AddNamed("SERVICE", "カット");
  AddCategory("カット", service, mkTech);

  struct TCase {
    const char* Word;
    std::function<void(TMasterItem&)> Prepare;
    // Null where a fresh item is refused as it stands: CATEGORY has no service yet, and MAILFILTER
    // has no condition.
    std::function<void(TMasterItemEditor&)> Input;
    QString Message;
  };
  const TCase cases[] = {
      {"HOBBY", nullptr,
       [](TMasterItemEditor& AEditor) { Find<QLineEdit>(AEditor, "EBoxName")->clear(); },
       "名称を入力してください"},
      {"CATEGORY", nullptr, nullptr, "来店種別を選択してください"},
      {"DISCOUNT", nullptr,
       [](TMasterItemEditor& AEditor) {
         Find<QCheckBox>(AEditor, "CBoxDiscountTech")->setChecked(false);
         Find<QCheckBox>(AEditor, "CBoxDiscountItem")->setChecked(false);
       },
       "値引き対象を選択してください"},
      {"DISCOUNT", nullptr,
       [](TMasterItemEditor& AEditor) {
         Find<QLineEdit>(AEditor, "EBoxDiscountValue")->setText("0");
       },
       "比率または金額が不正です"},
      {"SHIFT", nullptr,
       [](TMasterItemEditor& AEditor) {
         // The click turns the time range on, and only then do the times count. From 18:00 to 9:00
         // the range ends before it starts.
         Find<QCheckBox>(AEditor, "CBoxShiftDetailTimeRange")->click();
         Find<QTimeEdit>(AEditor, "DBoxShiftDetailStartTime")->setTime(QTime(18, 0));
         Find<QTimeEdit>(AEditor, "DBoxShiftDetailEndTime")->setTime(QTime(9, 0));
       },
       "勤務時間の入力が不正です"},
      {"MAILACCOUNT", nullptr,
       [](TMasterItemEditor& AEditor) { Find<QLineEdit>(AEditor, "EBoxMailAddress")->clear(); },
       "メールアドレスが入力されていません"},
      {"MAILFILTER", nullptr, nullptr, "条件を入力してください"},
      {"GENERATION", nullptr,
       [](TMasterItemEditor& AEditor) { Find<QLineEdit>(AEditor, "EBoxMaxAge")->setText("二十"); },
       "年齢には数値を入力してください"},
      {"WORK", nullptr,
       [](TMasterItemEditor& AEditor) { Find<QLineEdit>(AEditor, "EBoxWorkPrice")->clear(); },
       "金額には数値を入力してください"},
  };
  // Gives the mail filter case an account to choose from.
  AddAccount("info");
  for (const TCase& entry : cases) {
    SCOPED_TRACE(entry.Message.toStdString());
    std::unique_ptr<TMasterItem> item = CreateMasterItem(QString::fromLatin1(entry.Word));
    item->SetName("項目");
    // With an address already stored, the refusal comes from clearing the box, and the comparison
    // at the end would notice if the empty text had reached the item.
    if (auto* account = dynamic_cast<TMailAccount*>(item.get()))
      account->SetMailAddress("info@example.jp");
    // NewInstance creates the item's own class and Assign fills it, so the copy covers the fields
    // of whichever kind is being tested.
    std::unique_ptr<TBaseObject> before = item->NewInstance();
    before->Assign(item.get());
    EXPECT_FALSE(Run(*item, [&](TMasterItemEditor& AEditor) {
      if (entry.Input) entry.Input(AEditor);
      // Taken after the case's input and before OK, so it records the spoiled text. findChildren
      // returns the same order on the second pass, which makes the two lists comparable.
      QStringList texts;
      for (QLineEdit* edit : AEditor.findChildren<QLineEdit*>()) texts << edit->text();
      const int result = ExpectRefused(AEditor, entry.Message);
      QStringList after;
      for (QLineEdit* edit : AEditor.findChildren<QLineEdit*>()) after << edit->text();
      EXPECT_EQ(after, texts);
      return result;
    }));
    // Pages load from and save to a draft, so a failed check must leave no trace in the item that
    // was handed in.
    EXPECT_TRUE(item->Equals(before.get()));
  }
  // A refusal is an answer to the user and not an error, so neither log may receive an entry.
  EXPECT_TRUE(FApplicationLog.Entries.isEmpty());
  EXPECT_TRUE(FLocalLog.Entries.isEmpty());
}

// Follows a category's work list through adding, moving, dragging and deleting. Row 0 of the grid
// is the heading, so works start at row 1 and mid(1) drops the heading from the compared column.
TEST_F(MasterItemEditorTest, WorkListFollowsTheButtonsAndTheGridOrder) {
  const QString cut = AddNamed("WORK", "カット");
  const QString shampoo = AddNamed("WORK", "シャンプー");
  const QString blow = AddNamed("WORK", "ブロー");
  const QString gone = AddNamed("WORK", "旧工程");
  // The key is still put into the category below, but its record no longer exists.
  FDb->DeleteMaster(gone);
  const QString service = AddNamed("SERVICE", "カット");

  auto category = Make<TMenuCategory>("CATEGORY");
  category->SetName("カット");
  category->SetServiceKey(service);
  category->WorkKeys().SetCommaText(gone + "," + cut);
  ASSERT_TRUE(Run(*category, [&](TMasterItemEditor& AEditor) {
    TExGrid* grid = AEditor.WorkGrid();
    // The deleted work has no row.
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cells(1, 1), "カット");

    // The selection dialog opens inside the editor's own modal run, so its handler has to be
    // queued before the add button is clicked.
    FModals.Expect([&](QDialog&) {
      TMasterSelectDlg& select = GetMasterSelectDlg();
      EXPECT_EQ(select.MasterType(), "WORK");
      EXPECT_TRUE(select.MultiSelect());
      // Row 2 is ticked before row 1 on purpose of order: the works are appended as they were
      // picked, ブロー first, and not as the dialog lists them.
      select.ToggleRow(2);  // ブロー
      select.ToggleRow(1);  // シャンプー
      select.ButtonOK()->click();
      return int(mrNone);
    });
    Find<QPushButton>(AEditor, "ButtonAddCategoryWork")->click();
    EXPECT_EQ(grid->Cols(1).mid(1), QStringList({"カット", "ブロー", "シャンプー"}));

    grid->SetRow(3);
    Find<QPushButton>(AEditor, "ButtonUpCategoryWork")->click();
    EXPECT_EQ(grid->Cols(1).mid(1), QStringList({"カット", "シャンプー", "ブロー"}));
    // The selection moves with the work, so another click would carry the same one further up.
    EXPECT_EQ(grid->Row(), 2);
    grid->SetRow(1);
    Find<QPushButton>(AEditor, "ButtonDownCategoryWork")->click();
    EXPECT_EQ(grid->Cols(1).mid(1), QStringList({"シャンプー", "カット", "ブロー"}));
    // Up from the first row does nothing.
    grid->SetRow(1);
    Find<QPushButton>(AEditor, "ButtonUpCategoryWork")->click();
    EXPECT_EQ(grid->Cols(1).mid(1), QStringList({"シャンプー", "カット", "ブロー"}));
    // A dragged row: only the grid changes, which OK reads back.
    // The works sit on their own tab: the user opens it first.
    AEditor.PageMain()->setCurrentWidget(Find<QWidget>(AEditor, "SheetCategoryWork"));
    QApplication::processEvents();
    // An empty rectangle would send the mouse events below to the wrong place. Opening the tab and
    // processing events gives the row its position first.
    EXPECT_FALSE(grid->CellRect(1, 3).isEmpty());
    // Pressing on row 3 and releasing on row 1 puts ブロー in front and pushes the other two down by
    // one; it does not swap the two rows.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 3).center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 1).center());
    EXPECT_EQ(grid->Cols(1).mid(1), QStringList({"ブロー", "シャンプー", "カット"}));
    return ClickOK(AEditor);
  }));
  // The saved keys follow the order on screen, and the key of the deleted work has gone with this
  // save.
  EXPECT_EQ(category->WorkKeys().CommaText(), blow + "," + shampoo + "," + cut);

  // Deleting removes the key; the last row gone leaves one empty row.
  ASSERT_TRUE(Run(*category, [&](TMasterItemEditor& AEditor) {
    TExGrid* grid = AEditor.WorkGrid();
    for (int i = 0; i < 3; ++i) {
      // The remaining rows move up after each deletion, so row 1 is the next one to delete on all
      // three passes.
      grid->SetRow(1);
      Find<QPushButton>(AEditor, "ButtonDelCategoryWork")->click();
    }
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cells(0, 1), "");
    return ClickOK(AEditor);
  }));
  // The blank row that stays in the grid must not be saved as an empty key, hence a count of zero.
  EXPECT_EQ(category->WorkKeys().Count(), 0);
}

// A category below itself would form a loop, so the list leaves out its whole branch. The records
// cover each ground for exclusion: child, grandchild, another kind and another service. Only カラー
// passes them all.
TEST_F(MasterItemEditorTest, CategoryParentsLeaveOutTheCategoryAndItsDescendants) {
  const QString service = AddNamed("SERVICE", "カット");
  const QString other = AddNamed("SERVICE", "ヘッドスパ");
  auto self = Make<TMenuCategory>("CATEGORY");
  self->SetName("カット");
  self->SetServiceKey(service);
  // Saved first, because the child needs its key as parent and the editor needs it to recognise
  // the branch.
  Save(*self);
  const QString child = AddCategory("子", service, mkTech, self->Key());
  AddCategory("孫", service, mkTech, child);
  AddCategory("カラー", service, mkTech);
  AddCategory("店販", service, mkItem);
  AddCategory("スパ", other, mkTech);

  ASSERT_TRUE(Run(*self, [&](TMasterItemEditor& AEditor) {
    auto* parents = Find<QComboBox>(AEditor, "ComboParentCategory");
    EXPECT_EQ(ComboTexts(parents), QStringList({"(未選択)", "カラー"}));
    // Another service offers its own categories and clears the parent.
    auto* services = Find<QComboBox>(AEditor, "ComboService");
    Activate(services, services->findText("ヘッドスパ"));
    EXPECT_EQ(ComboTexts(parents), QStringList({"(未選択)", "スパ"}));
    // Index 0 is the entry for no selection; saved, it becomes an empty parent key.
    EXPECT_EQ(parents->currentIndex(), 0);
    return ClickOK(AEditor);
  }));
  EXPECT_EQ(self->ServiceKey(), other);
  EXPECT_EQ(self->ParentKey(), "");

  // A new category (no key yet) is offered every category of its service and kind.
  auto fresh = Make<TMenuCategory>("CATEGORY");
  fresh->SetName("新規");
  fresh->SetServiceKey(service);
  Run(*fresh, [&](TMasterItemEditor& AEditor) {
    // With no key there is no branch to leave out. カット is followed by its child and grandchild, so
    // the list keeps the order of the tree, and 店販 is still missing because it is of kind mkItem.
    EXPECT_EQ(ComboTexts(Find<QComboBox>(AEditor, "ComboParentCategory")),
              QStringList({"(未選択)", "カット", "子", "孫", "カラー"}));
    return int(mrCancel);
  });
}

// The discount covers mkTech alone but has a category of kind mkItem stored. That entry stays
// ticked yet disabled, and a disabled tick neither satisfies the check nor gets saved.
TEST_F(MasterItemEditorTest, DiscountCategoriesCountOnlyEnabledTicks) {
  const QString service = AddNamed("SERVICE", "カット");
  const QString tech = AddCategory("カット", service, mkTech);
  const QString item = AddCategory("シャンプー剤", service, mkItem);

  auto discount = Make<TDiscountItem>("DISCOUNT");
  discount->SetName("店販割");
  discount->SetKinds({mkTech});
  discount->SetValue("10");
  discount->Categories().Add(item);
  EXPECT_FALSE(Run(*discount, [&](TMasterItemEditor& AEditor) {
    auto* list = Find<QListWidget>(AEditor, "CLBoxDiscountCategory");
    // The box is on because the discount has stored categories; with it on, at least one category
    // must be chosen.
    EXPECT_TRUE(Find<QCheckBox>(AEditor, "CBoxDiscountCategory")->isChecked());
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_FALSE(list->item(1)->flags() & Qt::ItemIsEnabled);
    // The single tick sits on the disabled entry, so for the check nothing is selected.
    const int refused = ExpectRefused(AEditor, "カテゴリを選択してください");
    // クリア leaves the disabled entries as they are.
    Find<QPushButton>(AEditor, "ButtonDiscountCategoryClear")->click();
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    return refused;
  }));
  // The refused run has not touched the item: the mkItem category is still stored and is loaded
  // again by the next run.
  EXPECT_EQ(discount->Categories().CommaText(), item);

  ASSERT_TRUE(Run(*discount, [&](TMasterItemEditor& AEditor) {
    Find<QPushButton>(AEditor, "ButtonDiscountCategorySelectAll")->click();
    return ClickOK(AEditor);
  }));
  // Selecting all ticked the enabled entry, and saving dropped the disabled one, so the stored
  // category is replaced and not added to.
  EXPECT_EQ(discount->Categories().CommaText(), tech);
}

// Read-only blocks input while tabs can still be switched and long lists scrolled. This needs
// control by control handling, because disabling a page in Qt disables everything on it.
TEST_F(MasterItemEditorTest, ReadOnlySwitchesPagesAndScrollsTheDisabledList) {
  const QString service = AddNamed("SERVICE", "カット");
  AddCategory("カット", service, mkTech);
  auto discount = Make<TDiscountItem>("DISCOUNT");
  discount->SetName("割引");
  discount->SetKinds({mkTech});
  Run(
      *discount,
      [&](TMasterItemEditor& AEditor) {
        EXPECT_FALSE(AEditor.ButtonOK()->isEnabled());
        EXPECT_TRUE(AEditor.PageMain()->tabBar()->isEnabled());
        EXPECT_TRUE(AEditor.PageMain()->currentWidget()->isEnabled());
        auto* list = Find<QListWidget>(AEditor, "CLBoxDiscountCategory");
        // A disabled list would not scroll, so the list stays enabled and its entries lose
        // ItemIsEnabled instead.
        EXPECT_TRUE(list->isEnabled());
        EXPECT_FALSE(list->item(0)->flags() & Qt::ItemIsEnabled);
        EXPECT_FALSE(Find<QCheckBox>(AEditor, "CBoxDiscountTech")->isEnabled());
        EXPECT_FALSE(Find<QLineEdit>(AEditor, "EBoxName")->isEnabled());
        return int(mrCancel);
      },
      true);
}

TEST_F(MasterItemEditorTest, ShiftDetailsStoreTheirRangeOnlyForWorkDays) {
  auto detail = Make<TShiftDetail>("SHIFT");
  detail->SetName("早番");
  ASSERT_TRUE(Run(*detail, [](TMasterItemEditor& AEditor) {
    auto* box = Find<QCheckBox>(AEditor, "CBoxShiftDetailTimeRange");
    // isHidden reports the widget's own state. isVisible would also be false when a parent or the
    // tab is not showing.
    EXPECT_FALSE(box->isHidden());
    box->click();
    EXPECT_FALSE(Find<QWidget>(AEditor, "PanelShiftDetailTime")->isHidden());
    Find<QTimeEdit>(AEditor, "DBoxShiftDetailStartTime")->setTime(QTime(9, 0));
    Find<QTimeEdit>(AEditor, "DBoxShiftDetailEndTime")->setTime(QTime(17, 30));
    // The second entry stands for half a day, read back below as a rate of 0.5.
    Find<QComboBox>(AEditor, "ComboShiftDetailDays")->setCurrentIndex(1);
    return ClickOK(AEditor);
  }));
  EXPECT_EQ(FormatDateTime("hh:nn", detail->TimeRange().StartTime()), "09:00");
  EXPECT_EQ(FormatDateTime("hh:nn", detail->TimeRange().EndTime()), "17:30");
  // Times are fractions of a day, 17:30 being 17.5 / 24 = 0.729. A value of 1 or more would mean
  // that a date had been stored along with the time.
  EXPECT_LT(detail->TimeRange().EndTime(), 1.0);
  EXPECT_DOUBLE_EQ(detail->DayRate(), 0.5);

  ASSERT_TRUE(Run(*detail, [](TMasterItemEditor& AEditor) {
    auto radios = Find<QWidget>(AEditor, "RadioTimecardShift")->findChildren<QRadioButton*>();
    // The second button selects tcsHoliday. The range saved by the first run is loaded here, so
    // the zeros checked below prove that OK clears it and does not merely hide it.
    radios[1]->click();
    EXPECT_TRUE(Find<QCheckBox>(AEditor, "CBoxShiftDetailTimeRange")->isHidden());
    return ClickOK(AEditor);
  }));
  EXPECT_EQ(detail->Shift(), tcsHoliday);
  EXPECT_EQ(detail->TimeRange().StartTime(), 0);
  EXPECT_EQ(detail->TimeRange().EndTime(), 0);
}

// Clicking the swatch opens a colour dialog within the editor's run, so its handler is queued from
// inside the first one.
TEST_F(MasterItemEditorTest, ColourDialogOffersTheCustomColoursAndSetsTheSwatch) {
  auto rank = Make<TStaffRank>("STAFFRANK");
  rank->SetName("店長");
  ASSERT_TRUE(Run(*rank, [&](TMasterItemEditor& AEditor) {
    FModals.Expect([](QDialog& ADialog) {
      // A cast to a reference throws if another kind of dialog has opened, so the checks below
      // cannot run against the wrong one.
      auto& colors = dynamic_cast<QColorDialog&>(ADialog);
      // Custom colours belong to QColorDialog as a whole and not to one dialog, hence the static
      // call. The editor must have set them before opening it.
      EXPECT_EQ(QColorDialog::customColor(0), QColor(0xFF, 0xD0, 0xD0));
      EXPECT_EQ(QColorDialog::customColor(11), QColor(0xAF, 0xE3, 0xEB));
      colors.setCurrentColor(QColor(0x11, 0x22, 0x33));
      return int(mrOk);
    });
    QWidget* swatch = Find<QWidget>(AEditor, "ShapeStaffRankColor");
    // The press alone opens the dialog, and the call comes back after the colour has been
    // accepted; OK may follow at once.
    QTest::mousePress(swatch, Qt::LeftButton);
    return ClickOK(AEditor);
  }));
  // The stored number keeps red in its lowest byte: red 0x11, green 0x22 and blue 0x33 become
  // 0x332211, the reverse of the usual RGB notation.
  EXPECT_EQ(rank->Color(), 0x332211);
}

// --- a kind added from outside ------------------------------------------------------------

// A kind the editor does not know: a locker with its number.
class TLocker : public TMasterItem {
  PELOK_ENTITY(TLocker)

 public:
  TLocker() { FMasterType = "LOCKER"; }
  // A source of another class leaves the number as it is and passes only the base part on.
  void Assign(const TObject* Source) override {
    if (const auto* src = dynamic_cast<const TLocker*>(Source)) FNumber = src->FNumber;
    TMasterItem::Assign(Source);
  }
  // The number has to take part: without it, a locker whose number alone had changed would count
  // as equal to its old state.
  bool Equals(const TObject* Obj) const override {
    const auto* other = dynamic_cast<const TLocker*>(Obj);
    return other && other->FNumber == FNumber && TMasterItem::Equals(Obj);
  }
  int Number() const { return FNumber; }
  void SetNumber(int AValue) { FNumber = AValue; }

 private:
  int FNumber = 0;
};

// Shows the contract of a page. CreateControls builds the sheet, Load fills it from the draft and
// returns the sheet to open, Check refuses bad input, and Save writes the input into the draft.
class TLockerPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetLocker");
    FEBoxNumber = NewEdit(FSheet, "EBoxLockerNumber");
  }
  QWidget* Load(TMasterItem& ADraft) override {
    // The cast is unchecked and relies on the registration, which pairs this page with TLocker
    // through IsMasterClass.
    FEBoxNumber->setText(QString::number(static_cast<TLocker&>(ADraft).Number()));
    return FSheet;
  }
  // The number is discarded here; the call matters for its refusal. The caption given becomes the
  // start of the message, as the test below expects.
  void Check(TMasterItem&) override { StrictInt(FEBoxNumber, "番号"); }
  void Save(TMasterItem& ADraft) override {
    static_cast<TLocker&>(ADraft).SetNumber(StrictInt(FEBoxNumber, "番号"));
  }

 private:
  QWidget* FSheet = nullptr;
  QLineEdit* FEBoxNumber = nullptr;
};

TEST_F(MasterItemEditorTest, RegisteredKindShowsItsPageAndSaves) {
  // The first part decides which items belong to the kind, the second makes their page.
  RegisterMasterKind({IsMasterClass<TLocker>, MakeMasterItemPage<TLockerPage>});
  // The registration outlives the test unless it is undone. A destructor does this even when a
  // failed ASSERT leaves the function early. The page maker identifies the entry to remove.
  struct TUnregister {
    ~TUnregister() { UnregisterMasterKind(MakeMasterItemPage<TLockerPage>); }
  } unregister;

  TLocker locker;
  locker.SetName("入口");
  locker.SetNumber(12);
  EXPECT_FALSE(Run(locker, [&](TMasterItemEditor& AEditor) {
    EXPECT_EQ(VisibleTabs(AEditor.PageMain()), QStringList({"SheetLocker"}));
    auto* number = Find<QLineEdit>(AEditor, "EBoxLockerNumber");
    EXPECT_EQ(number->text(), "12");
    // A number written in kanji is text to the check, so it is refused.
    number->setText("十二");
    return ExpectRefused(AEditor, "番号には数値を入力してください");
  }));
  // The refused text did not reach the locker, and the next run starts from 12 again.
  EXPECT_EQ(locker.Number(), 12);

  ASSERT_TRUE(Run(locker, [](TMasterItemEditor& AEditor) {
    Find<QLineEdit>(AEditor, "EBoxLockerNumber")->setText("31");
    return ClickOK(AEditor);
  }));
  EXPECT_EQ(locker.Number(), 31);
  EXPECT_EQ(locker.Name(), "入口");
  EXPECT_TRUE(GetMasterItemEditor().Modified());

  // The other kinds keep their own pages beside it.
  for (const char* word : {"JOB", "HOBBY"}) {
    SCOPED_TRACE(word);
    std::unique_ptr<TMasterItem> item = CreateMasterItem(QString::fromLatin1(word));
    item->SetName("項目");
    Run(*item, [](TMasterItemEditor& AEditor) {
      // The locker page is still registered while these kinds are shown, so its tab must be hidden
      // for them.
      EXPECT_FALSE(VisibleTabs(AEditor.PageMain()).contains("SheetLocker"));
      EXPECT_NE(AEditor.PageMain()->currentWidget()->objectName(), "SheetLocker");
      return int(mrCancel);
    });
  }
}

// --- mail pages -----------------------------------------------------------------------------

TEST_F(MasterItemEditorTest, MailAccountPortsAndPasswords) {
  // Passwords must be masked whether the setting is on or off, so the whole account run is
  // repeated for both.
  for (bool hide : {false, true}) {
    SCOPED_TRACE(hide);
    FApplicationSetting->WriteBool("MailAccount", "HidePassword", hide);
    auto account = Make<TMailAccount>("MAILACCOUNT");
    account->SetName("店舗");
    account->SetMailAddress("shop@example.jp");
    account->SetReceivePassword("secret");
    // Manual authentication is what makes the SMTP authentication panel appear.
    account->SetSMTPAuthType(satManual);
    ASSERT_TRUE(Run(*account, [](TMasterItemEditor& AEditor) {
      for (const char* name : {"EBoxReceivePassword", "EBoxSMTPPassword"})
        EXPECT_EQ(Find<QLineEdit>(AEditor, name)->echoMode(), QLineEdit::Password) << name;
      auto* port = Find<QComboBox>(AEditor, "EBoxReceivePort");
      auto* popBefore = Find<QCheckBox>(AEditor, "CBoxPopBeforeSMTP");
      EXPECT_EQ(port->currentText(), "110");
      EXPECT_FALSE(popBefore->isHidden());
      EXPECT_FALSE(Find<QWidget>(AEditor, "PanelSMTPAuth")->isHidden());
      // The second entry is IMAP. The port box held 110, the POP default, so it follows to 143,
      // and the option to use POP before SMTP disappears.
      Activate(Find<QComboBox>(AEditor, "ComboReceiveKind"), 1);
      EXPECT_EQ(port->currentText(), "143");
      EXPECT_TRUE(popBefore->isHidden());
      // Unusable ports are replaced and not refused: the empty one by the default of the chosen
      // kind, 143, and the text in the SMTP box by 587.
      port->setEditText("");
      Find<QComboBox>(AEditor, "EBoxSMTPPort")->setEditText("abc");
      return ClickOK(AEditor);
    }));
    EXPECT_EQ(account->ReceiveKind(), rskIMAP);
    EXPECT_EQ(account->ReceivePort(), 143);
    EXPECT_EQ(account->SMTPPort(), 587);
    EXPECT_EQ(account->ReceivePassword(), "secret");
    // The test set no parent key; the editor has filled in the shop.
    EXPECT_EQ(account->ParentKey(), FAccount.ShopKey());
  }

  // A stored port that is not the kind's default survives the refresh.
  auto account = Make<TMailAccount>("MAILACCOUNT");
  account->SetName("IMAP");
  account->SetMailAddress("imap@example.jp");
  account->SetReceiveKind(rskIMAP);
  // 993 is the usual port for IMAP over TLS. It differs from the default 143, so loading the page
  // must not overwrite it.
  account->SetReceivePort(993);
  Run(*account, [](TMasterItemEditor& AEditor) {
    EXPECT_EQ(Find<QComboBox>(AEditor, "EBoxReceivePort")->currentText(), "993");
    EXPECT_TRUE(Find<QCheckBox>(AEditor, "CBoxPopBeforeSMTP")->isHidden());
    return int(mrCancel);
  });
}

TEST_F(MasterItemEditorTest, MailFilterKeepsWhatItsListsDoNotOffer) {
  const QString first = AddAccount("first");
  const QString second = AddAccount("second");
  const QString folder = AddFolder("予約", first, QString());
  AddFolder("別口", second, QString());

  auto filter = Make<TMailFilter>("MAILFILTER");
  filter->SetName("通知");
  filter->SetMailAccountKey(first);
  // The combo does not offer this kind and therefore shows index -1. OK must keep the stored kind
  // and not take the missing selection as a new value.
  filter->SetDestinationKind(mfdkCommand);
  filter->SetCommand("notify.sh");
  filter->SetValue("予約");
  filter->Tags().Add("予約");
  // The space must not split this tag, so the count after saving stays at two.
  filter->Tags().Add("VIP 客");
  ASSERT_TRUE(Run(*filter, [](TMasterItemEditor& AEditor) {
    EXPECT_EQ(Find<QComboBox>(AEditor, "ComboMailFilterDestinationKind")->currentIndex(), -1);
    EXPECT_FALSE(Find<QWidget>(AEditor, "PanelMailFilterCommand")->isHidden());
    EXPECT_TRUE(Find<QComboBox>(AEditor, "ComboMailFilterDestination")->isHidden());
    return ClickOK(AEditor);
  }));
  EXPECT_EQ(filter->DestinationKind(), mfdkCommand);
  EXPECT_EQ(filter->Command(), "notify.sh");
  EXPECT_EQ(filter->Target(), mpSubject);
  EXPECT_EQ(filter->ShopKey(), FAccount.ShopKey());
  EXPECT_EQ(filter->Tags().Count(), 2);
  EXPECT_TRUE(filter->Tags().HasTag("VIP 客"));

  // A folder of the first account is lost when the filter moves to the second account.
  filter->SetDestinationKind(mfdkMoveFolder);
  filter->SetDestinationKey(folder);
  ASSERT_TRUE(Run(*filter, [&](TMasterItemEditor& AEditor) {
    auto* destinations = Find<QComboBox>(AEditor, "ComboMailFilterDestination");
    EXPECT_EQ(ComboTexts(destinations), QStringList({"(未選択)", "受信トレイ", "ゴミ箱", "予約"}));
    EXPECT_EQ(destinations->currentText(), "予約");
    auto* accounts = Find<QComboBox>(AEditor, "ComboMailFilterAccount");
    // The folder list is rebuilt for the new account. 受信トレイ and ゴミ箱 are offered for both accounts,
    // while 予約 belongs to the first and gives way to 別口.
    Activate(accounts, accounts->findText("second"));
    EXPECT_EQ(ComboTexts(destinations), QStringList({"(未選択)", "受信トレイ", "ゴミ箱", "別口"}));
    EXPECT_EQ(destinations->currentText(), "(未選択)");
    // Unticking 有効 disables the inputs.
    Find<QCheckBox>(AEditor, "CBoxMailFilterEnabled")->click();
    EXPECT_FALSE(accounts->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(AEditor, "EBoxMailFilterValue")->isEnabled());
    return ClickOK(AEditor);
  }));
  // Disabled inputs are still saved: the new account and the emptied destination are stored
  // although the filter was switched off before OK.
  EXPECT_EQ(filter->MailAccountKey(), second);
  EXPECT_EQ(filter->DestinationKey(), "");
  EXPECT_FALSE(filter->Enabled());
}

// Works like the parent list of categories: the folder and everything below it are left out, at
// any depth, as are the folders of other accounts.
TEST_F(MasterItemEditorTest, MailFolderParentsLeaveOutTheFolderAndItsSubFolders) {
  const QString account = AddAccount("info");
  auto self = Make<TMailFolder>("MAILFOLDER");
  self->SetName("予約");
  self->SetMailAccountKey(account);
  // Gives the folder a key, which the sub folders need as their parent.
  Save(*self);
  const QString sub = AddFolder("ホットペッパー", account, self->Key());
  AddFolder("さらに下", account, sub);
  AddFolder("問い合わせ", account, QString());
  AddFolder("他アカウント", AddAccount("other"), QString());

  ASSERT_TRUE(Run(*self, [&](TMasterItemEditor& AEditor) {
    auto* parents = Find<QComboBox>(AEditor, "ComboMailFolderParent");
    EXPECT_EQ(ComboTexts(parents), QStringList({"(未選択)", "受信トレイ", "ゴミ箱", "問い合わせ"}));
    // Index 2 is ゴミ箱, a fixed entry with a key of its own, which ends up as the parent.
    Activate(parents, 2);
    // Strings(2) below needs at least three image names.
    EXPECT_GT(AEditor.FolderImages()->ImageNames().Count(), 2);
    // The editor takes its image name from this list, so a selection here shows in ImageName at
    // once and in the folder after OK.
    AEditor.FolderImages()->SetSelectedName(AEditor.FolderImages()->ImageNames().Strings(2));
    EXPECT_FALSE(AEditor.ImageName().isEmpty());
    EXPECT_EQ(AEditor.ImageName(), AEditor.FolderImages()->SelectedName());
    return ClickOK(AEditor);
  }));
  EXPECT_EQ(self->ParentKey(), "MAILFOLDER_TRASH");
  EXPECT_EQ(self->ImageName(), GetMasterItemEditor().FolderImages()->SelectedName());
}

// Saves pictures of well-filled pages, with a few checks that the intended page is showing. Both
// runs end with cancel, so nothing is written back.
TEST_F(MasterItemEditorTest, Screenshots) {
  const QString service = AddNamed("SERVICE", "カット");
  // The shift gives each aggregate a bit of its own, from 2 for the first to 4096 for the twelfth.
  for (int i = 1; i <= 12; ++i) AddAggregate(QString("集計%1").arg(i), mkTech, 1 << i);
  QStringList works;
  for (int i = 1; i <= 6; ++i) works << AddNamed("WORK", QString("工程%1").arg(i));
  auto category = Make<TMenuCategory>("CATEGORY");
  category->SetName("カット");
  category->SetServiceKey(service);
  // Ticks the first and third aggregates, whose parameters are 1 << 1 = 2 and 1 << 3 = 8.
  category->SetAggregates(2 | 8);
  category->WorkKeys().SetCommaText(works.join(","));
  Run(*category, [](TMasterItemEditor& AEditor) {
    EXPECT_EQ(Find<QLineEdit>(AEditor, "EBoxName")->text(), "カット");
    test::SaveScreenshot(AEditor, "master-item-category.png");
    // The grid counts as visible only while its tab is open, so the switch must come before the
    // check and the second picture.
    AEditor.PageMain()->setCurrentWidget(Find<QWidget>(AEditor, "SheetCategoryWork"));
    EXPECT_TRUE(AEditor.WorkGrid()->isVisible());
    EXPECT_EQ(AEditor.WorkGrid()->Cols(1).mid(1),
              QStringList({"工程1", "工程2", "工程3", "工程4", "工程5", "工程6"}));
    test::SaveScreenshot(AEditor, "master-item-category-works.png");
    return int(mrCancel);
  });
  auto account = Make<TMailAccount>("MAILACCOUNT");
  account->SetName("店舗メール");
  account->SetMailAddress("shop@example.jp");
  account->SetReceiveServer("pop.example.jp");
  account->SetReceiveUser("shop");
  account->SetReceivePassword("secret");
  account->SetAfterReceiveType(artDeletePastDays);
  Run(*account, [](TMasterItemEditor& AEditor) {
    // The receive page is not the first tab, so it has to be opened before the port can be
    // visible.
    AEditor.PageMain()->setCurrentWidget(Find<QWidget>(AEditor, "SheetMailAccountReceive"));
    auto* port = Find<QComboBox>(AEditor, "EBoxReceivePort");
    EXPECT_TRUE(port->isVisible());
    EXPECT_EQ(port->currentText(), "110");
    test::SaveScreenshot(AEditor, "master-item-mailaccount.png");
    return int(mrCancel);
  });
}

}  // namespace
}  // namespace pelok
