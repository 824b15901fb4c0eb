/*
 * Exercises three small widgets: a number pad, a list selector and a slip viewer. The pad and the
 * selector need no database; they are created under a plain parent widget and report through a
 * procedure passed to Execute or through their own result fields. Modal pad runs are scripted with
 * FModals before Execute is called, while non-modal runs are clicked directly after it returns.
 * The slip viewer tests store masters and a slip first, then set a slip key and compare the labels
 * and grid built from it.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/staffs.h"
#include "tests/support/listoutput.h"
#include "tests/support/screenfixture.h"
#include "tests/support/testicons.h"
#include "ui/common/slipviewer.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/numpad.h"
#include "ui/controls/selectorwidget.h"

namespace pelok {
namespace {

// Clicks the keys in the given order. The keys "%" and "円" finish the run, so they come last in a
// list.
void Press(TNumWidget& APad, const QStringList& AKeys) {
  for (const QString& key : AKeys) APad.Key(key)->click();
}

class NumPadTest : public ::testing::Test {
 protected:
  test::TTestIcons FIcons;
  test::TScriptedModalRunner FModals;
  // Parent of the pads. Each pad is a local of its test and is destroyed before this fixture
  // member, so the parent is not left to delete an object on the stack.
  QWidget FCreator;
};

TEST_F(NumPadTest, ACloseProcedureServesOnlyItsOwnNonModalRun) {
  TNumWidget pad(&FCreator);
  QList<QPair<TNumWidgetResult, int>> calls;
  // This overload returns while the pad is still open; the result arrives later through the
  // procedure.
  pad.Execute(300, "値引", QPoint(10, 10),
              [&](TNumWidgetResult AResult, int AValue) { calls << qMakePair(AResult, AValue); });
  EXPECT_TRUE(pad.isVisible());
  EXPECT_EQ(pad.EBoxInput()->selectedText(), "300");
  // The preset value is selected: the first digit replaces it.
  Press(pad, {"1", "2", "%"});
  // The preset 300 is gone after "1", "2" makes it 12, and "%" reports that number as a percentage
  // and hides the pad.
  EXPECT_EQ(calls, (QList<QPair<TNumWidgetResult, int>>{{nwrPercent, 12}}));
  EXPECT_FALSE(pad.isVisible());

  // A later modal run (a whole-slip discount) answers in its own fields only.
  FModals.Expect([&](QDialog&) {
    Press(pad, {"5", "円"});
    return int(mrNone);
  });
  // The modal overload takes no procedure. It returns after the pad has closed, and the answer is
  // read from CloseResult and Value.
  EXPECT_TRUE(pad.Execute("伝票値引", QPoint(10, 10)));
  EXPECT_EQ(pad.CloseResult(), nwrYen);
  EXPECT_EQ(pad.Value(), 5);
  // Still the one call from the first run: its procedure was dropped when that run ended.
  EXPECT_EQ(calls.size(), 1);

  // A non-modal run closed by its window leaves no procedure behind either.
  pad.Execute(0, "値引", QPoint(10, 10),
              [&](TNumWidgetResult AResult, int AValue) { calls << qMakePair(AResult, AValue); });
  pad.close();
  FModals.Expect([&](QDialog&) {
    pad.Cancel();
    return int(mrNone);
  });
  // Cancel counts as an answer, so Execute returns true with nwrCanceled. Rejecting the dialog
  // gives false instead, as the next test shows.
  EXPECT_TRUE(pad.Execute("値引", QPoint(10, 10)));
  EXPECT_EQ(pad.CloseResult(), nwrCanceled);
  EXPECT_EQ(calls.size(), 1);
}

TEST_F(NumPadTest, TheEditTakesNineDigitsAndEnterMeansYen) {
  TNumWidget pad(&FCreator);
  FModals.Expect([&](QDialog&) {
    pad.EBoxInput()->clear();
    // The letter is dropped and so is everything after the ninth digit: "12a3456789012" leaves
    // 123456789.
    QTest::keyClicks(pad.EBoxInput(), "12a3456789012");
    EXPECT_EQ(pad.EBoxInput()->text(), "123456789");
    // The pad's own keys must respect the limit too, not only typing into the edit.
    Press(pad, {"9"});
    EXPECT_EQ(pad.EBoxInput()->text(), "123456789");
    QTest::keyClick(pad.EBoxInput(), Qt::Key_Return);
    return int(mrNone);
  });
  EXPECT_TRUE(pad.Execute("金額", QPoint(0, 0)));
  EXPECT_EQ(pad.CloseResult(), nwrYen);
  // Nine digits are at most 999999999, which fits a 32-bit int; ten digits might not.
  EXPECT_EQ(pad.Value(), 123456789);

  // Closed by its window: false.
  FModals.Expect([&](QDialog& ADialog) {
    ADialog.reject();
    return int(mrNone);
  });
  EXPECT_FALSE(pad.Execute("金額", QPoint(0, 0)));

  // The clear key and an empty edit: 0.
  FModals.Expect([&](QDialog&) {
    Press(pad, {"7"});
    pad.ButtonClear()->click();
    Press(pad, {"%"});
    return int(mrNone);
  });
  EXPECT_TRUE(pad.Execute("率", QPoint(0, 0)));
  EXPECT_EQ(pad.Value(), 0);
}

TEST_F(NumPadTest, ToolWindowAboveItsCreatorKeptInsideTheScreen) {
  TNumWidget pad(&FCreator);
  EXPECT_TRUE(pad.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(pad.windowType(), Qt::Tool);
  EXPECT_EQ(pad.parentWidget(), &FCreator);
  EXPECT_EQ(pad.width(), 182);
  // Square keys.
  EXPECT_EQ(pad.Key("5")->width(), pad.Key("5")->height());
  // The frame is known once the window is shown: a later run keeps the whole frame on
  // the screen.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The wanted point is the last pixel of the screen, so the pad has to be moved up and left to be
  // seen. The procedure may be nullptr when the answer is of no interest.
  pad.Execute(0, "値引", screen.bottomRight(), nullptr);
  pad.Execute(0, "値引", screen.bottomRight(), nullptr);
  EXPECT_EQ(pad.frameGeometry().bottomRight(), screen.bottomRight());
  // A position with enough room is used unchanged.
  pad.Execute(0, "値引", QPoint(20, 30), nullptr);
  EXPECT_EQ(pad.pos(), QPoint(20, 30));
  test::SaveScreenshot(pad, "numpad.png");
}

// Offers a list of two items, A and B, with the keys HOBBY_12_1 and HOBBY_12_2.
class SelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"A", "B"}) {
      auto item = std::make_unique<TMasterItem>("HOBBY");
      // Count is taken before the item is added, hence the +1: the first item gets number 1.
      item->SetKey(QString("HOBBY_12_%1").arg(FItems.Count() + 1));
      item->SetName(name);
      FItems.Add(std::move(item));
    }
  }
  // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
  // list widget. The selector must already be shown with its list filled.
  void Click(TSelectorWidget& ASelector, int ARow) {
    QListWidget* list = ASelector.LBoxItems();
    const QRect rect = list->visualItemRect(list->item(ARow));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }

  test::TTestIcons FIcons;
  QWidget FCreator;
  TMasterList FItems{true};
};

TEST_F(SelectorTest, NotAPopupItListsSkipAndBlankAndStaysOpen) {
  TSelectorWidget selector(&FCreator);
  selector.Initialize();
  QStringList picks;
  selector.Execute(&FItems, "趣味", QPoint(10, 10), [&](const QString& AKey) { picks << AKey; });
  QStringList lines;
  for (int i = 0; i < selector.LBoxItems()->count(); ++i)
    lines << selector.LBoxItems()->item(i)->text();
  EXPECT_EQ(lines, QStringList({"スキップ", "(未選択)", "A", "B"}));
  EXPECT_TRUE(selector.ButtonCancel()->isHidden());

  Click(selector, 0);
  Click(selector, 1);
  Click(selector, 3);
  // With the two extra lines in front, row 3 is B. Skipping reports the word SKIP and the blank
  // line an empty key, so a receiver has to tell both from a real item key.
  EXPECT_EQ(picks, QStringList({"SKIP", "", "HOBBY_12_2"}));
  EXPECT_TRUE(selector.Selected());
  EXPECT_TRUE(selector.isVisible());
  // Outside popup mode Cancel drops the selection but leaves the widget open.
  selector.Cancel();
  EXPECT_FALSE(selector.Selected());
  EXPECT_TRUE(selector.isVisible());
}

TEST_F(SelectorTest, APopupClosesOnThePickWithItsKey) {
  TSelectorWidget selector(&FCreator);
  selector.Initialize();
  EXPECT_EQ(selector.windowType(), Qt::Tool);
  // Popup mode and the blank line are settled before Execute. The list then holds just the two
  // items, without a skip line, so row numbers match the item order.
  selector.SetIsPopup(true);
  selector.SetAddBlank(false);
  int closes = 0;
  // This overload also takes the key to preselect, and its procedure has no argument: the receiver
  // reads SelectedKey afterwards.
  selector.Execute(&FItems, "HOBBY_12_2", "趣味", QPoint(10, 10), [&] { ++closes; });
  ASSERT_EQ(selector.LBoxItems()->count(), 2);
  // Short names: the least width.
  EXPECT_EQ(selector.width(), 100);
  EXPECT_EQ(selector.LBoxItems()->currentRow(), 1);
  EXPECT_FALSE(selector.ButtonCancel()->isHidden());
  Click(selector, 0);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(selector.SelectedKey(), "HOBBY_12_1");
  EXPECT_FALSE(selector.isVisible());

  selector.Execute("HOBBY_12_1", "趣味", QPoint(10, 10), [&] { ++closes; });
  selector.ButtonCancel()->click();
  // Cancelling calls the procedure as well, so a receiver must check Selected before using the
  // key. The preselected HOBBY_12_1 does not count as a pick.
  EXPECT_EQ(closes, 2);
  EXPECT_FALSE(selector.Selected());
  EXPECT_FALSE(selector.isVisible());
}

TEST_F(SelectorTest, StaffPickingLooksRight) {
  TSelectorWidget selector(&FCreator);
  selector.Initialize();
  TMasterList staffs(true);
  for (const char* name : {"佐藤 花子", "鈴木 一郎", "高橋 美咲"}) {
    auto staff = std::make_unique<TStaff>();
    staff->SetName(name);
    staffs.Add(std::move(staff));
  }
  selector.SetItemImageIndex(FIcons.Module().ImageIndex("person", 18));
  selector.SetSkipImageIndex(FIcons.Module().ImageIndex("close", 18));
  selector.Execute(&staffs, "担当者", QPoint(10, 10), nullptr);
  EXPECT_TRUE(selector.isVisible());
  QStringList lines;
  for (int i = 0; i < selector.LBoxItems()->count(); ++i)
    lines << selector.LBoxItems()->item(i)->text();
  // Compares the last three lines only, whatever extra lines stand in front of the staff.
  EXPECT_EQ(lines.mid(lines.size() - 3), QStringList({"佐藤 花子", "鈴木 一郎", "高橋 美咲"}));
  test::SaveScreenshot(selector, "staff-selector.png");
}

class SlipViewerTest : public test::TScreenTest {
 protected:
  // With an empty AShort the viewer shows family and first name, such as 鈴木 太郎; otherwise it shows
  // the short name.
  QString SaveStaff(const QString& AFamily, const QString& AShort) {
    TStaff staff;
    staff.SetFamilyName(AFamily);
    staff.SetFirstName("太郎");
    staff.SetShortName(AShort);
    FDb->SaveStaff(&staff);
    return staff.Key();
  }
  QString SaveService(const QString& AName) {
    TService service;
    service.SetMasterType("SERVICE");
    service.SetName(AName);
    FDb->SaveMaster(&service);
    return service.Key();
  }
  // Every slip gets the number 57 and the same customer and times; only key, summary, age and
  // generation vary. The values are bound as parameters, so a quote in the key needs no escaping.
  void AddSlip(const QString& AKey, const QString& ASummary, int AAge, const QString& AGeneration) {
    FDatabase->ExecSQL(
        "INSERT INTO slip (companyID,shopID,slipID,slipKey,date,customerCode,customerName,"
        "sexuality,age,generationKey,visitTime,leaveTime,summary,deleted) VALUES "
        "(12,3,57,:KEY,'2024-05-10','101','山田 花子',1,:AGE,:GEN,1005,1130,:SUMMARY,0)",
        {{"KEY", AKey}, {"AGE", AAge}, {"GEN", AGeneration}, {"SUMMARY", ASummary}});
  }
};

TEST_F(SlipViewerTest, ShowsTheSlipOfAKeyHoldingAQuoteWithTheOldStaffSpelling) {
  const QString sato = SaveStaff("佐藤", "さとう");
  const QString suzuki = SaveStaff("鈴木", "");
  const QString hair = SaveService("美容");
  const QString nail = SaveService("ネイル");
  SaveService("エステ");
  // The summary is a list of name=value lines. Names are matched without regard to letter case:
  // "staffkey" is still read, and the closing "ITEMS[1].StaffKeys" repeats an earlier name, whose
  // first value wins. The misspelt "StaffKyes" of item 0 must be understood too. エステ has no line
  // here and so must not appear in the service label.
  const QString summary = hair + ".StaffKey=" + sato + "\r\n" + hair + ".IsNamed=1\r\n" + nail +
                          ".staffkey=" + suzuki + "\r\n" + nail + ".IsNamed=0\r\n" +
                          "MenuCount=2\r\n" +
                          "Items[0].Kind=0\r\nItems[0].Name=カット\r\nItems[0].Count=1\r\n"
                          "Items[0].TaxType=2\r\nItems[0].TotalPrice=5000;500;5500\r\n"
                          "Items[0].Sales=4000;400;4400\r\nItems[0].StaffKyes=" +
                          sato + "=1\r\n" +
                          "Items[1].Kind=x\r\nItems[1].Name=シャンプー\r\nItems[1].Count=2\r\n"
                          "Items[1].TotalPrice=2000;200;2200\r\nItems[1].Sales=2000;200;2200\r\n"
                          "Items[1].StaffKeys=" +
                          suzuki + "=0," + sato +
                          "=0\r\n"
                          "ITEMS[1].StaffKeys=ignored\r\n";
  const QString key = "12_3_5'7";
  AddSlip(key, summary, 34, QString());

  TSlipViewerWidget& viewer = GetSlipViewerWidget();
  EXPECT_EQ(&GetSlipViewerWidget(), &viewer);
  viewer.SetSlipKey(key);
  EXPECT_EQ(viewer.Title(), "伝票番号:57");
  EXPECT_EQ(viewer.LabelDate()->text(), "2024年5月10日(金)   10:05 ～ 11:30");
  EXPECT_EQ(viewer.LabelCustomer()->text(), "[101] 山田 花子  34才女性");
  EXPECT_EQ(viewer.LabelService()->text(), "美容: さとう (指名)\r\nネイル: 鈴木 太郎");

  TExGrid* grid = viewer.ItemGrid();
  ASSERT_EQ(grid->RowCount(), 3);
  // Tax type 2 takes the third number of each price triple: 5500 as the price and 4400 as the
  // sales, with the difference of 1100 between them. The next row takes the first numbers, 2000
  // and 2000, so its difference is 0.
  EXPECT_EQ(grid->Rows(1), QStringList({"0", "カット", "1", "5,500", "1,100", "4,400", "さとう"}));
  // Tax type 1 (without tax) when none is stored; the first staff line and "他".
  EXPECT_EQ(grid->Rows(2),
            QStringList({"x", "シャンプー", "2", "2,000", "0", "2,000", "鈴木 太郎他"}));
  TCellParam param;
  grid->GetCellParam(0, 1, param);
  EXPECT_EQ(param.DrawStyle, cdsImage);
  // An image cell carries the image index as its text. The arguments are column, then row: kind
  // "0" in row 1 gives the scissors, while kind "x" in row 2 gives no image.
  EXPECT_EQ(param.Text, QString::number(ResourceModule()->ImageIndex("scissors", 18)));
  grid->GetCellParam(0, 2, param);
  EXPECT_EQ(param.Text, "");
  grid->GetCellParam(5, 1, param);
  EXPECT_EQ(param.Alignment, taRightJustify);
  // The shown cells keep their bytes.
  test::ExpectGridCsvGolden(*grid, FFolder.filePath("slip_viewer.csv"), "slip_viewer.csv");
  viewer.show();
  test::SaveScreenshot(viewer, "slip-viewer.png");
}

TEST_F(SlipViewerTest, ACorruptMenuCountIsBoundedByTheStoredItems) {
  AddSlip("12_3_2",
          "MenuCount=2147483647\r\nItems[0].Kind=0\r\nItems[0].Name=カット\r\n"
          "Items[0].Count=1\r\n",
          30, QString());
  TSlipViewerWidget& viewer = GetSlipViewerWidget();
  viewer.SetSlipKey("12_3_2");
  TExGrid* grid = viewer.ItemGrid();
  // The count claims 2147483647 items but only item 0 is stored. The test sets an upper limit and
  // leaves the exact number of rows open.
  EXPECT_LE(grid->RowCount(), 5);
  EXPECT_EQ(grid->Cells(1, 1), "カット");
}

TEST_F(SlipViewerTest, AMissingSlipAndASlipWithoutItems) {
  TGeneration generation;
  generation.SetMasterType("GENERATION");
  generation.SetName("未就学");
  FDb->SaveMaster(&generation);
  // Age 0 together with a generation shows the generation's name in place of the years.
  AddSlip("12_3_1", "", 0, generation.Key());
  TSlipViewerWidget& viewer = GetSlipViewerWidget();
  viewer.SetSlipKey("12_3_1");
  EXPECT_EQ(viewer.LabelCustomer()->text(), "[101] 山田 花子  未就学女性");
  // Without items the grid keeps its heading and one blank row.
  EXPECT_EQ(viewer.ItemGrid()->RowCount(), 2);
  EXPECT_EQ(viewer.ItemGrid()->Cells(1, 1), "");

  // No slip has this key. The viewer is shared and still shows the previous slip, so every label
  // must be cleared and the number falls back to 0.
  viewer.SetSlipKey("12_3_404");
  EXPECT_EQ(viewer.Title(), "伝票番号:0");
  EXPECT_EQ(viewer.LabelDate()->text(), "");
  EXPECT_EQ(viewer.LabelCustomer()->text(), "");
  EXPECT_EQ(viewer.LabelService()->text(), "");
}

}  // namespace
}  // namespace pelok
