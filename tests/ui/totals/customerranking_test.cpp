#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "lib/customers.h"
#include "lib/directmails.h"
#include "lib/messages.h"
#include "tests/ui/totals/totalsscreenfixture.h"
#include "ui/common/commondialog.h"
#include "ui/common/directmailediting.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/dialogregistry.h"
#include "ui/totals/customerrankingform.h"

namespace pelok {
namespace {

using test::TTotalsSlip;

// The direct mail editor as the ranking reaches it: keeps the campaign it was handed.
class TDMEditorStandIn : public TBaseDialog, public TDirectMailEditing {
 public:
  // The keys are copied while the campaign is at hand and sorted, so a test does not depend on the
  // order of the ranking. Clearing them first keeps a second hand-over from adding to the first.
  void SetDirectMail(TDirectMail* AValue) override {
    Keys.clear();
    for (int i = 0; i < AValue->Customers().Count(); ++i) Keys << AValue->Customers().Keys(i);
    Keys.sort();
    LastOfK4 = AValue->CustomerParams().Values("K4");
  }
  QStringList Keys;
  QString LastOfK4;
};

// June 2025: five registered customers of shop 12_3, K1 with 1,000 in total sales up to K5
// with 5,000; K2 visits three times.
class CustomerRankingTest : public test::TTotalsScreenTest {
 protected:
  void SetUp() override {
    TTotalsScreenTest::SetUp();
    if (HasFatalFailure()) return;
    AddShop("12_3", "本店", "本", 1);
    for (int i = 1; i <= 5; ++i) {
      Exec(QStringLiteral("INSERT INTO customer(customerKey,companyID,managedShopKey,familyName,"
                          "firstName,customerType,sexuality,deleted) VALUES "
                          "('K%1',12,'12_3','顧客%1','',1,1,0)")
               .arg(i));
      // The number completes both the key and the day: K4 gets 2025-06-14 as its last date. These
      // dates differ from those of the visits below, so the last date expected in the grid is the
      // one from customer_summary.
      Exec(QStringLiteral("INSERT INTO customer_summary(customerKey,lastDate,lastStaffKey) "
                          "VALUES ('K%1','2025-06-1%1','S1')")
               .arg(i));
    }
    Visit("12_3_1", "K1", 1000);
    // K2's three visits add up to 1,000 + 500 + 500 = 2,000, between K1 and K3.
    Visit("12_3_2", "K2", 1000);
    Visit("12_3_3", "K2", 500);
    Visit("12_3_4", "K2", 500);
    Visit("12_3_5", "K3", 3000);
    Visit("12_3_6", "K4", 4000);
    Visit("12_3_7", "K5", 5000);
  }
  void Visit(const QString& AKey, const QString& ACustomer, int ASales,
             const QString& ADate = "2025-06-05") {
    TTotalsSlip slip{AKey, "12_3", ADate, "S1", "VT", ASales, 0, 1};
    slip.CustomerKey = ACustomer;
    AddSlip(slip, false);
  }
  // A month range that starts and ends in the same month covers June alone.
  TCustomerRankingForm* Open() {
    auto* form = OpenTotals<TCustomerRankingForm>("TCustomerRankingForm");
    if (form) {
      TTermData term;
      term.SetMode(tmMonthRange);
      term.SetStartYM(202506);
      term.SetEndYM(202506);
      form->SetTerm(term);
      form->RefreshDisplay();
    }
    return form;
  }
  // Column 1 holds the customer key; row 0 is the header and is left out.
  static QStringList Names(const TExGrid& AGrid) {
    QStringList names;
    for (int row = 1; row < AGrid.RowCount(); ++row) names << AGrid.Cells(1, row);
    return names;
  }
  // The ranking selection answered with the top ATop.
  void SelectTop(int ATop) {
    // Has to be called before the action that opens the dialog. The rank is typed first and OK is
    // then clicked, so the dialog takes the value through its own handling; the click has already
    // answered it, hence mrNone as the result here.
    FModals.Expect([ATop](QDialog& ADialog) {
      auto& dialog = static_cast<TCommonDlg&>(ADialog);
      dialog.findChild<QLineEdit*>("EditRankTop")->setText(QString::number(ATop));
      dialog.ButtonOK()->click();
      return int(mrNone);
    });
  }
};

TEST_F(CustomerRankingTest, SortsByTotalSalesThenByAClickedHeaderEitherWay) {
  TCustomerRankingForm* form = Open();
  ASSERT_TRUE(form);
  TExGrid* grid = form->Grid();
  EXPECT_EQ(Names(*grid), QStringList({"K5", "K4", "K3", "K2", "K1"}));
  EXPECT_EQ(grid->Cells(0, 1), "1");
  EXPECT_EQ(grid->Cells(8, 1), "5,000");
  EXPECT_EQ(grid->Cells(17, 1), "2025年06月15日");
  EXPECT_EQ(grid->ColWidths(1), 0);  // the key column is hidden
  EXPECT_EQ(form->CustomerParams().Values("K5"), "LastDate=2025/06/15,LastStaffKey=S1");
  test::SaveScreenshot(MainForm(), "customer-ranking.png");

  // Kept to show that sorting by another column goes on with the same ranking table instead of
  // making a new one.
  const QString table = form->RankingTableName();
  // The same rows in another order keep the widths fitted to their texts.
  const auto widths = [grid] {
    QList<int> result;
    for (int col = 0; col < grid->ColCount(); ++col) result << grid->ColWidths(col);
    return result;
  };
  const QList<int> fitted = widths();
  // The first click on a new column sorts downwards, which puts K2 with its three visits on top;
  // the second click turns the order round and K2 comes last.
  form->GridClick(5, 0);  // "来店回数"
  EXPECT_EQ(grid->Cells(1, 1), "K2");
  EXPECT_TRUE(form->SortDesc());
  form->GridClick(5, 0);
  EXPECT_FALSE(form->SortDesc());
  EXPECT_EQ(grid->Cells(1, grid->RowCount() - 1), "K2");
  EXPECT_EQ(form->RankingTableName(), table);
  EXPECT_EQ(widths(), fitted);

  // A fixed header names the current customer instead of sorting.
  QString named;
  // The handler writes to named by reference. named is declared before the subscriber and so
  // outlives it.
  QObject subscriber;
  TMessageManager::DefaultManager().SubscribeToMessage<TCustomerMessageData>(
      &subscriber, [&named](const void*, const TCustomerMessageData& AMessage) {
        named = AMessage.CustomerKey;
      });
  // Row 2 is made current first, so there is a customer to name. The click on column 0 leaves the
  // sort column at 5.
  grid->FocusCell(3, 2);
  form->GridClick(0, 0);
  EXPECT_EQ(form->SortCol(), 5);
  EXPECT_FALSE(named.isEmpty());
}

// Figures are grouped by thousands with their sign; a cycle shows one decimal, the same
// text for every customer who shares it, and none for a single visit.
TEST_F(CustomerRankingTest, FiguresGroupByThousandsAndCyclesShowOneDecimal) {
  Visit("12_3_8", "K5", 1229567, "2025-06-20");    // 5,000 more: 1,234,567 in 15 days
  Visit("12_3_9", "K4", 996000, "2025-06-20");     // 1,000,000 in 15 days
  // A cycle is the days from the first to the last visit divided by the visits less one: K2 comes
  // from 5 to 12 June in four visits, 7 / 3 = 2.33, shown as 2.3. K3 has one visit and nothing to
  // divide by.
  Visit("12_3_10", "K2", 500, "2025-06-12");       // 2,500 in 4 visits over 7 days
  Visit("12_3_11", "K1", -2001000, "2025-06-06");  // -2,000,000 in 1 day
  TCustomerRankingForm* form = Open();
  ASSERT_TRUE(form);
  const TExGrid* grid = form->Grid();
  const struct {
    const char* Key;
    const char* Total;
    const char* Visits;
    const char* Cycle;
  } rows[] = {
      {"K5", "1,234,567", "2", "15.0"}, {"K4", "1,000,000", "2", "15.0"}, {"K3", "3,000", "1", ""},
      {"K2", "2,500", "4", "2.3"},      {"K1", "-2,000,000", "2", "1.0"},
  };
  // Stops the test on a wrong number of rows, as the loop reads rows 1 to 5 without asking again.
  ASSERT_EQ(grid->RowCount(), 6);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(grid->Cells(1, i + 1), rows[i].Key);
    EXPECT_EQ(grid->Cells(8, i + 1), rows[i].Total) << rows[i].Key;
    EXPECT_EQ(grid->Cells(5, i + 1), rows[i].Visits) << rows[i].Key;
    EXPECT_EQ(grid->Cells(16, i + 1), rows[i].Cycle) << rows[i].Key;
  }
}

// At 920 pixels and at the window's smallest width the term bar's controls all lie inside
// the screen, none over another: what does not fit beside the term goes to a next row.
TEST_F(CustomerRankingTest, TheTermBarKeepsEveryControlInsideANarrowWindow) {
  TCustomerRankingForm* form = Open();
  ASSERT_TRUE(form);
  auto* bar = form->findChild<QWidget*>("PanelTermSelector");
  ASSERT_TRUE(bar);
  const QSize size = MainForm().size();
  // A width of 1 is below what the window allows, so resize stops at its minimum width. The
  // window's own width is tried first.
  for (const int width : {size.width(), 920, 1}) {
    MainForm().resize(width, size.height());
    // The layouts move the controls while events are handled; without this the old positions would
    // be measured.
    QApplication::processEvents();
    QWidget* area = form->parentWidget();
    QList<QRect> shown;
    for (QWidget* control : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (control->isHidden()) continue;
      // Positions are taken relative to the form's parent, because a control's own geometry is
      // relative to the bar and would not show that the bar itself reaches outside.
      const QRect rect(control->mapTo(area, QPoint(0, 0)), control->size());
      EXPECT_TRUE(area->rect().contains(rect))
          << MainForm().width() << " " << control->objectName().toStdString();
      // Comparing with the controls already seen covers each pair once.
      for (const QRect& other : shown) EXPECT_FALSE(rect.intersects(other)) << MainForm().width();
      shown << rect;
    }
    EXPECT_TRUE(form->findChild<QPushButton*>("ButtonRefresh")->isVisible());
    if (width == 920) test::SaveScreenshot(MainForm(), "customer-ranking-920.png");
    if (width == 1) test::SaveScreenshot(MainForm(), "customer-ranking-smallest.png");
  }
  MainForm().resize(size);
}

TEST_F(CustomerRankingTest, TheTopCustomersGetADirectMailOnlyWhenTheEditorConfirms) {
  DialogRegistry().Register<TDMEditorStandIn>(DirectMailEditorClassName());
  TCustomerRankingForm* form = Open();
  ASSERT_TRUE(form);
  // Two dialogs follow one another: the ranking selection, then the editor. Cancelling the editor
  // must leave the dm table empty, although the customers were already chosen.
  SelectTop(3);
  FModals.Expect([](QDialog&) { return int(mrCancel); });
  form->ActionDMExecute();
  EXPECT_EQ(FDb->Select("SELECT * FROM dm").RecordCount(), 0);

  SelectTop(3);
  FModals.Expect([](QDialog&) { return int(mrOk); });
  form->ActionDMExecute();
  const TQueryResult mails = FDb->Select("SELECT name FROM dm");
  ASSERT_EQ(mails.RecordCount(), 1);
  EXPECT_EQ(mails.Text(0, 0), "ダイレクトメール");
  auto& editor =
      static_cast<TDMEditorStandIn&>(DialogRegistry().Dialog(DirectMailEditorClassName()));
  // The top three by sales are K5, K4 and K3, compared here in sorted order.
  EXPECT_EQ(editor.Keys, QStringList({"K3", "K4", "K5"}));
  EXPECT_EQ(editor.LastOfK4, "LastDate=2025/06/14,LastStaffKey=S1");

  // The top ten of five customers are those five.
  TRankingSelectionParam ten;
  ten.SelectionType = rstTop;
  ten.RangeStart = 1;
  // The range ends beyond the last customer; CollectKeys returns the number found, not the ten
  // asked for.
  ten.RangeEnd = 10;
  TStringList keys;
  EXPECT_EQ(form->CollectKeys(ten, keys), 5);
}

TEST_F(CustomerRankingTest, TheTopCustomersTakeTheChosenRankAfterTheQuestion) {
  // The rank is stored before the dialog opens, since pickGold looks for its name in the combo
  // box.
  Exec(
      "INSERT INTO master(companyID,masterType,masterID,masterKey,name,deleted) VALUES "
      "(12,'CUSTRANK',1,'CUSTRANK_12_1','ゴールド',0)");
  TCustomerRankingForm* form = Open();
  ASSERT_TRUE(form);
  const auto pickGold = [](QDialog& ADialog) {
    auto& dialog = static_cast<TCommonDlg&>(ADialog);
    dialog.findChild<QLineEdit*>("EditRankTop")->setText("2");
    auto* combo = dialog.findChild<QComboBox*>("ComboCustRank");
    combo->setCurrentIndex(combo->findText("ゴールド"));
    dialog.ButtonOK()->click();
    return int(mrNone);
  };
  FModals.Expect(pickGold);
  // Cancelling the question ends the action: one box was shown and no customer has the rank.
  FBoxes.Expect(mrCancel);
  form->ActionSetRankExecute();
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            "選択した2人の顧客のランクを「ゴールド」に設定します。\r\nよろしいですか？");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM customer WHERE rankKey='CUSTRANK_12_1'"), "0");

  FModals.Expect(pickGold);
  // This time two boxes appear, the question and then the message that the ranks are updated, and
  // both need an answer queued.
  FBoxes.Expect(mrYes);
  FBoxes.Expect(mrOk);
  form->ActionSetRankExecute();
  EXPECT_EQ(FBoxes.Boxes().back().Text, "2人の顧客ランクを更新しました");
  EXPECT_EQ(Rows("SELECT customerKey FROM customer WHERE rankKey='CUSTRANK_12_1' ORDER BY 1"),
            "K4 | K5");
  EXPECT_EQ(form->Grid()->Cells(4, 1), "ゴールド");  // reloaded
}

TEST_F(CustomerRankingTest, APrintTakesTheHeaderAndTheChosenTopRowsOnly) {
  TCustomerRankingForm* form = Open();
  ASSERT_TRUE(form);
  // Printing asks for the ranking selection too, so the answer is queued before PrintToPdf.
  SelectTop(2);
  QTemporaryDir dir;
  EXPECT_GT(PrintToPdf(*form, dir.filePath("ranking.pdf")), 1000);
  // The print has a grid of its own with the header and two rows, K5 and K4. It has no parent
  // widget, so it is no part of the form's display.
  TExGrid* print = form->PrintGridOf();
  ASSERT_EQ(print->RowCount(), 3);
  EXPECT_EQ(print->Cells(8, 0), "総売上");
  EXPECT_EQ(print->Cells(1, 2), "K4");
  EXPECT_EQ(print->parentWidget(), nullptr);
  // Cancelled: nothing printed.
  FModals.Expect([](QDialog&) { return int(mrCancel); });
  EXPECT_EQ(PrintToPdf(*form, dir.filePath("none.pdf")), 0);
}

}  // namespace
}  // namespace pelok
