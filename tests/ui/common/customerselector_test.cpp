/*
 * Checks a customer search dialog against a small stored set: two shops and two customers with the
 * same family name, one of them holding a code at both shops. Find answers a single match without
 * opening the dialog, while Execute opens it with a search word and, optionally, the results it
 * may return, which decide the buttons on offer. The helpers read the grid as text and click its
 * cells by their position on screen. The chosen shop stays in the dialog between runs and is
 * written to the local settings, so several tests also check LastShopKey.
 */
#include "ui/common/customerselector.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "databases/inifiles.h"
#include "lib/customers.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "tests/support/customercarddouble.h"
#include "tests/support/screenfixture.h"
#include "ui/common/customercard.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

using TTestCard = test::TCustomerCardDouble;

class CustomerSelectorTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    test::TScreenTest::SetUp();
    // A failed ASSERT in the base set-up only returns from that function, so it has to be checked
    // here before the database is used.
    if (HasFatalFailure()) return;
    AddShop(3, "本店", "本");
    // Has no short name, so the list falls back to the full one: its rows read "@駅前店", while those
    // of the first shop read "@本".
    AddShop(4, "駅前店", "");
    TStaff staff;
    staff.SetFamilyName("佐藤");
    staff.SetFirstName("一");
    staff.SetShopKey("12_3");
    FDb->SaveStaff(&staff);
    FStaffKey = staff.Key();
    FHanako = AddCustomer("山田", "花子", "やまだ", "はなこ", 1, EncodeDate(1990, 5, 1),
                          {{"12_3", "123"}});
    // Codes at two shops give this customer two rows once the search covers every shop.
    FTaro = AddCustomer("山田", "太郎", "やまだ", "たろう", 0, EncodeDate(1980, 1, 1),
                        {{"12_3", "7"}, {"12_4", "5"}});
    // Only this customer gets a summary row. The other one has no last visit, which the list shows
    // as "-".
    FDatabase->ExecSQL(
        "INSERT INTO customer_summary(customerKey,companyID,lastDate,lastStaffKey)"
        " VALUES ('" +
        FHanako + "',12,'2024-03-10','" + FStaffKey + "')");
  }
  void AddShop(int AID, const QString& AName, const QString& AShort) {
    TShop shop;
    shop.SetID(AID);
    shop.SetKey(QStringLiteral("12_%1").arg(AID));
    shop.SetName(AName);
    shop.SetShortName(AShort);
    shop.SetSortIndex(AID);
    FDb->SaveShop(&shop);
  }
  QString AddCustomer(const QString& AFamily, const QString& AFirst, const QString& AKanaFamily,
                      const QString& AKanaFirst, qint8 ASex, TDateTime ABirthday,
                      const QList<QPair<QString, QString>>& ACodes) {
    TCustomer customer;
    customer.SetShopID(3);
    customer.SetFamilyName(AFamily);
    customer.SetFirstName(AFirst);
    customer.SetKanaFamilyName(AKanaFamily);
    customer.SetKanaFirstName(AKanaFirst);
    customer.SetSexuality(ASex);
    customer.Birthday().SetDate(ABirthday);
    for (const auto& [shop, code] : ACodes) {
      // The entry is owned here until release() hands it to the customer's shop list.
      auto entry = std::make_unique<TCustomerShopParam>();
      entry->SetKey(shop);
      entry->SetCode(code);
      customer.Shops().Add(entry.release());
    }
    FDb->SaveCustomer(customer);
    return customer.Key();
  }
  // The grid's data rows as "key@shop:code" (the shop column's text).
  static QStringList Rows(const TCustomerSelector& ADialog) {
    QStringList rows;
    TExGrid* grid = ADialog.Grid();
    for (int row = 1; row < grid->RowCount(); ++row)
      if (!grid->Cells(0, row).isEmpty())
        rows << grid->Cells(0, row) + "@" + grid->Cells(1, row) + ":" + grid->Cells(2, row);
    return rows;
  }
  static void ClickHeading(TExGrid* AGrid, int ACol) {
    // Scrolls back to the first movable column, so that an earlier scroll does not decide whether
    // the heading can be clicked. The ASSERT below leaves only this helper, not the calling test.
    AGrid->SetLeftCol(AGrid->FixedCols());
    const QRect cell = AGrid->CellRect(ACol, 0);
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseClick(AGrid->viewport(), Qt::LeftButton, {}, cell.center());
  }
  static void ClickRow(TExGrid* AGrid, int ARow) {
    const QRect cell = AGrid->CellRect(2, ARow);
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseClick(AGrid->viewport(), Qt::LeftButton, {}, cell.center());
  }
  // The default tells a setting that was never written, "(none)", from a stored empty key, which
  // stands for all shops.
  QString LastShopKey() {
    return FLocalSetting->ReadString("CustomerSearch", "LastShopKey", "(none)");
  }

  QString FStaffKey, FHanako, FTaro;
};

TEST_F(CustomerSelectorTest, FindWithOneMatchAnswersAtOnceAndWritesNothing) {
  TCustomerSelector& dialog = GetCustomerSelector();
  // "123" is the shop code of one customer. The count of modal runs proves that the dialog did not
  // open.
  EXPECT_TRUE(dialog.Find("123"));
  EXPECT_EQ(FModals.Runs(), 0);
  EXPECT_EQ(dialog.SelectedKey(), FHanako);

  // Two matches: the dialog asks, with OK and Cancel only.
  FModals.Expect([&](QDialog&) {
    EXPECT_EQ(Rows(dialog).size(), 2);
    EXPECT_TRUE(dialog.AdditionalButtons().empty());
    EXPECT_TRUE(dialog.ButtonOK()->isVisible());
    ClickRow(dialog.Grid(), 2);
    dialog.ButtonOK()->click();
    return int(mrNone);
  });
  EXPECT_TRUE(dialog.Find("やまだ"));
  // Find leaves the stored shop alone, even when the user had to choose in the dialog and
  // confirmed with OK.
  EXPECT_EQ(LastShopKey(), "(none)");
}

TEST_F(CustomerSelectorTest, AnEmptyWordAfterASearchOffersNoRowAndOKAsksForACustomer) {
  TCustomerSelector& dialog = GetCustomerSelector();
  // The first run only fills the grid with two rows, so the second can prove that an empty word
  // clears them.
  FModals.Expect([&](QDialog&) {
    EXPECT_EQ(Rows(dialog).size(), 2);
    return int(mrCancel);
  });
  EXPECT_FALSE(dialog.Execute("やまだ"));

  FBoxes.Expect(mrOk);
  FModals.Expect([&](QDialog& ADialog) {
    EXPECT_EQ(Rows(dialog), QStringList());
    // One heading row and one blank row: the grid does not shrink to its heading when nothing is
    // found.
    EXPECT_EQ(dialog.Grid()->RowCount(), 2);
    EXPECT_EQ(dialog.SelectedKey(), "");
    EXPECT_EQ(dialog.Found(), 0);
    dialog.ButtonOK()->click();
    QApplication::processEvents();
    EXPECT_TRUE(ADialog.isVisible());
    // The search button asks for a word; Enter searches and keeps the dialog open.
    FBoxes.Expect(mrOk);
    dialog.ButtonSearch()->trigger();
    dialog.EBoxSearch()->setText("123");
    // Enter in the search box must not act as OK, which would close the dialog with the customer
    // just found.
    QTest::keyClick(dialog.EBoxSearch(), Qt::Key_Return);
    EXPECT_TRUE(ADialog.isVisible());
    EXPECT_EQ(dialog.SelectedKey(), FHanako);
    dialog.ButtonCancel()->click();
    return int(mrNone);
  });
  EXPECT_FALSE(dialog.Execute(""));
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "顧客が選択されていません");
  EXPECT_EQ(FBoxes.Boxes()[1].Text, "文字を入力してください");
  // A shop is not stored when the dialog is cancelled, although a search was made in it.
  EXPECT_EQ(LastShopKey(), "(none)");
}

TEST_F(CustomerSelectorTest, TheListShowsShopCodeAgeAndLastVisitOfTheChosenShops) {
  TCustomerSelector& dialog = GetCustomerSelector();
  FModals.Expect([&](QDialog& ADialog) {
    // The workstation's shop first: its rows only.
    EXPECT_EQ(dialog.ComboShop()->currentText(), "本");
    EXPECT_EQ(Rows(dialog), QStringList({FTaro + "@本:7", FHanako + "@本:123"}));
    EXPECT_EQ(dialog.LabelSearchResult()->text(), "2 人の顧客が見つかりました");
    TExGrid* grid = dialog.Grid();
    // Skips key, shop and code. The ages hold for a current date from 1 January to 30 April 2024:
    // born on 1 January 1980 gives 44, born on 1 May 1990 still gives 33.
    EXPECT_EQ(grid->Rows(1).mid(3),
              QStringList({"山田 太郎", "やまだ たろう", "男性", "44", "-", "-"}));
    EXPECT_EQ(grid->Rows(2).mid(3), QStringList({"山田 花子", "やまだ はなこ", "女性", "33",
                                                 "2024年3月10日(日)", "佐藤 一"}));
    TCellParam param;
    param.Init(grid);
    grid->GetCellParam(0, 1, param);
    // The key in column 0 is there for the code, and the user sees an image in its place.
    EXPECT_EQ(param.DrawStyle, cdsImage);
    // Only the first entry names std::pair, as the loop takes its element type from it and
    // converts the bare braces that follow.
    for (const auto& [col, alignment] : {std::pair{2, taRightJustify},
                                         {5, taCenter},
                                         {6, taRightJustify},
                                         {7, taRightJustify},
                                         {3, taLeftJustify}}) {
      // Resets the parameter before each cell, so that the alignment of the previous column cannot
      // pass for this one's.
      param.Init(grid);
      grid->GetCellParam(col, 2, param);
      EXPECT_EQ(param.Alignment, alignment) << col;
    }
    // Every shop: the other shop's row of the same customer joins.
    dialog.ComboShop()->setCurrentIndex(0);
    EXPECT_EQ(dialog.ComboShop()->currentText(), "全店舗");
    EXPECT_EQ(dialog.ShopKey(), "");
    dialog.ButtonSearch()->trigger();
    // Two rows for the customer with two codes and one for the other.
    EXPECT_EQ(Rows(dialog).size(), 3);
    EXPECT_TRUE(Rows(dialog).contains(FTaro + "@駅前店:5"));
    test::SaveScreenshot(ADialog, "customer-selector.png");
    ClickRow(grid, 1);
    dialog.ButtonOK()->click();
    return int(mrNone);
  });
  EXPECT_EQ(dialog.Execute("やまだ", {csrCanceled, csrSelected}), csrSelected);
  EXPECT_EQ(dialog.SelectResult(), csrSelected);
  // Confirming stores the choice of all shops as an empty key, which differs from the "(none)" of
  // an unwritten setting.
  EXPECT_EQ(LastShopKey(), "");
  // The dialog keeps the shop limit for the next run.
  FModals.Expect([&](QDialog&) {
    EXPECT_EQ(dialog.ComboShop()->currentText(), "全店舗");
    return int(mrCancel);
  });
  EXPECT_EQ(dialog.Execute("やまだ", {csrCanceled, csrSelected}), csrCanceled);
}

TEST_F(CustomerSelectorTest, TheAgeHeadingSortsByBirthdayAscendingThenDescending) {
  // Born between the other two but saved last, so the order in which the customers were stored
  // cannot pass for a sorted one.
  AddCustomer("山田", "次郎", "やまだ", "じろう", 0, EncodeDate(1985, 1, 1), {{"12_3", "8"}});
  TCustomerSelector& dialog = GetCustomerSelector();
  const int up = ResourceModule()->ImageIndex("arrow-up-b", 18);
  const int down = ResourceModule()->ImageIndex("arrow-down-b", 18);
  FModals.Expect([&](QDialog&) {
    TExGrid* grid = dialog.Grid();
    auto ages = [&] { return grid->Cols(6).mid(1); };
    auto headingImage = [&](int ACol) {
      TCellParam param;
      param.Init(grid);
      grid->GetCellParam(ACol, 0, param);
      return param.ImageIndex;
    };
    ClickHeading(grid, 6);
    EXPECT_EQ(dialog.SortCol(), 6);
    EXPECT_FALSE(dialog.SortDesc());
    // Ascending birthdays mean falling ages: 1980, 1985 and 1990 give 44, 39 and 33.
    EXPECT_EQ(ages(), QStringList({"44", "39", "33"}));
    EXPECT_EQ(headingImage(6), up);
    // The arrow marks the sorted column only, and -1 means no image.
    EXPECT_EQ(headingImage(3), -1);
    ClickHeading(grid, 6);
    EXPECT_TRUE(dialog.SortDesc());
    EXPECT_EQ(ages(), QStringList({"33", "39", "44"}));
    EXPECT_EQ(headingImage(6), down);
    // Another heading keeps the direction.
    ClickHeading(grid, 4);
    EXPECT_EQ(dialog.SortCol(), 4);
    EXPECT_TRUE(dialog.SortDesc());
    // Column 4 sorts by the kana reading while the names are read from column 3. Descending, はなこ
    // comes before たろう and that before じろう.
    EXPECT_EQ(grid->Cols(3).mid(1), QStringList({"山田 花子", "山田 太郎", "山田 次郎"}));
    return int(mrCancel);
  });
  dialog.Execute("やまだ");
}

TEST_F(CustomerSelectorTest, ExtraButtonsStandLeftOfOKAndAnswerWithTheirResult) {
  TCustomerSelector& dialog = GetCustomerSelector();
  FModals.Expect([&](QDialog&) {
    const std::vector<QPushButton*> buttons = dialog.AdditionalButtons();
    QStringList captions;
    // Starts below any position inside the dialog, so the first button passes and each later one
    // must stand further right. After the loop it holds the position of the last extra button.
    int left = -1;
    for (QPushButton* button : buttons) {
      captions << button->text();
      EXPECT_GT(button->x(), left);
      EXPECT_EQ(button->width(), dialog.ButtonOK()->width());
      left = button->x();
    }
    EXPECT_EQ(captions, QStringList({"来店", "予約", "編集", "情報"}));
    EXPECT_LT(left, dialog.ButtonOK()->x());
    EXPECT_LT(dialog.ButtonOK()->x(), dialog.ButtonCancel()->x());
    // The second button belongs to csrReserve, so the answer shows that each caption is tied to
    // its own result and not just to its place.
    buttons[1]->click();
    return int(mrNone);
  });
  EXPECT_EQ(dialog.Execute(
                "123", {csrCanceled, csrSelected, csrVisit, csrReserve, csrEdit, csrInformation}),
            csrReserve);
  EXPECT_EQ(dialog.SelectResult(), csrReserve);
  // An extra button confirms the choice as OK does, so the shop limit is stored here too.
  EXPECT_EQ(LastShopKey(), "12_3");

  // Without OK the extra button stands left of Cancel; without a customer it refuses.
  FBoxes.Expect(mrOk);
  FModals.Expect([&](QDialog& ADialog) {
    // OK appears only when csrSelected is among the allowed results. Cancel stays although
    // csrCanceled is not listed, and still answers with it.
    EXPECT_FALSE(dialog.ButtonOK()->isVisible());
    EXPECT_EQ(dialog.AdditionalButtons().size(), 1u);
    // The EXPECT above does not stop the lambda, and an ASSERT cannot be used in one that returns
    // a value. Leaving here keeps the index below within the vector.
    if (dialog.AdditionalButtons().size() != 1u) return int(mrCancel);
    QPushButton* visit = dialog.AdditionalButtons()[0];
    EXPECT_EQ(visit->text(), "来店");
    EXPECT_LT(visit->x(), dialog.ButtonCancel()->x());
    visit->click();
    QApplication::processEvents();
    EXPECT_TRUE(ADialog.isVisible());
    return int(mrCancel);
  });
  EXPECT_EQ(dialog.Execute("", {csrVisit}), csrCanceled);
  EXPECT_EQ(dialog.SelectResult(), csrCanceled);
  EXPECT_EQ(FBoxes.Boxes().size(), 1u);
}

TEST_F(CustomerSelectorTest, TheCustomerCardFollowsTheListBesideTheDialog) {
  // Without a card in the catalogue the information button stays off.
  {
    TCustomerSelector& dialog = GetCustomerSelector();
    EXPECT_EQ(dialog.Viewer(), nullptr);
    EXPECT_FALSE(dialog.ButtonInfo()->isEnabled());
  }
  // Destroys the first dialog, so the next call builds a new one that can find the card registered
  // in between.
  DialogHolder().Clear();
  GetWidgetManager().AddCatalog<TTestCard>("顧客情報");
  TCustomerSelector& dialog = GetCustomerSelector();
  auto* card = dynamic_cast<TTestCard*>(dialog.Viewer());
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->IgnoreMessage());
  EXPECT_FALSE(card->EnabledToolButton());
  FModals.Expect([&](QDialog& ADialog) {
    EXPECT_TRUE(dialog.ButtonInfo()->isEnabled());
    ClickRow(dialog.Grid(), 2);
    // The hidden card follows the click.
    EXPECT_FALSE(card->isVisible());
    // With the workstation's shop chosen, row 2 holds this customer, and the shop key passed to
    // the card comes from that same row.
    EXPECT_EQ(card->CustomerKey(), FHanako);
    EXPECT_EQ(card->ShopKey(), "12_3");
    // The button works as a switch: the first click shows the card, the second hides it and the
    // third shows it again.
    dialog.ButtonInfo()->click();
    EXPECT_TRUE(card->isVisible());
    EXPECT_TRUE(card->isWindow());
    // Right of the dialog, as high as it, kept on the screen.
    const int screenWidth = ADialog.screen()->geometry().width();
    // QRect::right() is the last pixel inside the frame, so adding 2 leaves a gap of one pixel. On
    // a screen 1920 wide, a dialog ending at 1500 puts a card of 600 at 1502, which would reach
    // 2102, so it moves back to 1318.
    int left = ADialog.frameGeometry().right() + 2;
    if (left + card->width() > screenWidth) left = screenWidth - card->width() - 2;
    EXPECT_EQ(card->geometry().left(), left);
    EXPECT_EQ(card->geometry().top(), ADialog.frameGeometry().top());
    EXPECT_EQ(card->geometry().height(), ADialog.frameGeometry().height());
    dialog.ButtonInfo()->click();
    EXPECT_FALSE(card->isVisible());
    dialog.ButtonInfo()->click();
    EXPECT_TRUE(card->isVisible());
    // The card is left open on purpose, so that the check after Execute can show it closing
    // together with the dialog.
    return int(mrCancel);
  });
  dialog.Execute("やまだ");
  // Closing the dialog closes the card.
  EXPECT_FALSE(card->isVisible());
}

}  // namespace
}  // namespace pelok
