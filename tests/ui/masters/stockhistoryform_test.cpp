#include "ui/masters/stockhistoryform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "databases/stockhistorystorage.h"
#include "tests/ui/masters/stockfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/stockeditor.h"
#include "ui/masters/stockmovementfields.h"

namespace pelok {
namespace {

class StockHistoryFormTest : public test::TStockScreenTest {
 protected:
  void TearDown() override {
    FForm.reset();
    test::TStockScreenTest::TearDown();
  }
  template <class T = TStockHistoryForm>
  T& Open(const QString& AShopKey = "12_3") {
    auto form = std::make_unique<T>();
    T& result = *form;
    FForm = std::move(form);
    Prepare(result);
    result.resize(1100, 500);
    result.show();
    result.RefreshDisplay();
    result.SetShopKey(AShopKey);
    // Early in a month the base starts on the month before.
    TTermData april;
    april.SetYM(202504);
    result.SetTerm(april);
    return result;
  }
  // The visible cells of every data row from column 1, "|" between cells.
  QStringList Lines(int ALast) {
    QStringList lines;
    const TExGrid& grid = *FForm->StockGrid();
    for (int row = 1; row < grid.RowCount(); ++row)
      lines << grid.Rows(row).mid(1, ALast).join(QLatin1Char('|'));
    return lines;
  }
  void SelectKey(const QString& AKey) {
    const TExGrid& grid = *FForm->StockGrid();
    for (int row = 1; row < grid.RowCount(); ++row)
      if (grid.Cells(FForm->StockKeyCol(), row) == AKey) FForm->StockGrid()->FocusCell(1, row);
  }
  void ShowEnabledOnly(bool AValue) {
    FLocalSetting->WriteBool("StockHistory", "ShowEnabledOnly", AValue);
    FForm->RefreshDisplay();
  }
  QString Enabled() {
    return Str(
        "SELECT GROUP_CONCAT(CONCAT(stockID,menuName,':',enabled) ORDER BY stockID,menuKey) "
        "FROM stock WHERE deleted=0 AND shopKey='12_3'");
  }
  // ACount of シャンプーA moved from 本店 to 駅前店 on the pinned day, stored with its
  // receiving side as the history stores it.
  std::unique_ptr<TStockAdjustment> SavedMove(int ACount) {
    auto move = std::make_unique<TStockAdjustment>(-1);
    move->ApplyShopKey("12_3");
    move->SetName("本店");
    move->SetDate(EncodeDate(2025, 4, 10));
    ApplyStockReason(*move, srMove, "12_4", "駅前店", QString(), QString());
    auto item = std::make_unique<TStockItem>();
    item->Assign(FDb->LoadSaleMenu(FGoods[0]).get());
    item->SetCount(ACount);
    move->Items().Add(std::move(item));
    SaveStockMovement(*FDb, *move);
    return move;
  }
  std::unique_ptr<TStockHistoryForm> FForm;
};

// One row per movement; a stocktake of two items makes their older rows inactive, and
// cancelling it, after a later movement of one of them, makes them active again.
TEST_F(StockHistoryFormTest, MovementsAndTheCancelOfAStocktake) {
  Move(+1, {{0, 10}, {3, 2}, {5, 1}}, "12_3", EncodeDate(2025, 4, 1));
  auto stocktake = Move(0, {{0, 7}, {3, 2}}, "12_3", EncodeDate(2025, 4, 5));
  Move(+1, {{0, 1}}, "12_3", EncodeDate(2025, 4, 8));
  Move(+1, {{0, 1}}, "12_4", EncodeDate(2025, 4, 8));
  TStockHistoryForm& form = Open();
  EXPECT_EQ(form.Title(), "在庫調整履歴");
  EXPECT_EQ(Lines(5),
            QStringList({"4月1日|入庫||3|ワックスなど", "4月5日|棚卸し||2|トリートメントAなど",
                         "4月8日|入庫||1|シャンプーA"}));
  EXPECT_EQ(form.StockGrid()->Cells(form.StockStateCol(), 1), "1");
  test::SaveScreenshot(form, "stock-history.png");
  ShowEnabledOnly(true);
  EXPECT_EQ(Lines(2), QStringList({"4月1日|入庫", "4月5日|棚卸し", "4月8日|入庫"}))
      << "the first movement still holds a row in force";
  EXPECT_EQ(Enabled(),
            "1シャンプーA:0,1トリートメントA:0,1ワックス:1,2シャンプーA:1,"
            "2トリートメントA:1,3シャンプーA:1");

  SelectKey(stocktake->Key());
  FBoxes.Expect(mrYes);
  form.ActionDelete()->trigger();
  EXPECT_EQ(
      FBoxes.Boxes().back().Text,
      "この棚卸履歴を取り消します。\r\n\r\n代わりに直前の棚卸履歴を有効化します。\r\n\r\nよろし"
      "いですか？");
  EXPECT_EQ(Lines(2), QStringList({"4月1日|入庫", "4月8日|入庫"}));
  EXPECT_EQ(Enabled(), "1シャンプーA:1,1トリートメントA:1,1ワックス:1,3シャンプーA:1");
}

// Cancelling an inactive movement warns that the stock does not change; a movement made by
// a slip is changed in the slip editor, not here.
TEST_F(StockHistoryFormTest, TheQuestionsBeforeACancel) {
  auto old = Move(+1, {{0, 10}}, "12_3", EncodeDate(2025, 4, 1));
  Move(0, {{0, 7}}, "12_3", EncodeDate(2025, 4, 5));
  TStockAdjustment sale(-1);
  sale.ApplyShopKey("12_3");
  sale.SetDate(EncodeDate(2025, 4, 6));
  sale.SetReason(srSales);
  sale.SetRelativeKind(srSlip);
  sale.SetRelativeKey("SLIP_12_3_1");
  sale.SetCaption("伝票(山田様)");
  auto item = std::make_unique<TStockItem>();
  item->Assign(FDb->LoadSaleMenu(FGoods[0]).get());
  item->SetCount(1);
  sale.Items().Add(std::move(item));
  FDb->SaveStockAdjustment(sale);
  TStockHistoryForm& form = Open();

  SelectKey(old->Key());
  FBoxes.Expect(mrCancel);
  form.ActionDelete()->trigger();
  EXPECT_EQ(FBoxes.Boxes().back().Text,
            "この在庫調整履歴を取り消します。\r\n\r\n※この履歴を取り消しても現在庫は変わりません"
            "\r\n\r\nよろしいですか？");
  SelectKey(sale.Key());
  FBoxes.Expect(mrCancel);
  form.ActionEdit()->trigger();
  EXPECT_EQ(FBoxes.Boxes().back().Text,
            "この履歴は「伝票(山田様)」です。\r\n変更するには伝票編集を行ってください。\r\n\r\n"
            "この伝票を編集しますか？");
  FBoxes.Expect(mrCancel);
  form.ActionDelete()->trigger();
  EXPECT_EQ(FBoxes.Boxes().back().Text,
            "この履歴は「伝票(山田様)」です。\r\n取り消しをするには伝票編集を行ってください。"
            "\r\n\r\nこの伝票を編集しますか？");
  EXPECT_EQ(FModals.Runs(), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM stock WHERE deleted=1"), 0);
}

// A new movement goes through the stock editor on the shop's sheet.
TEST_F(StockHistoryFormTest, ANewMovementThroughTheStockEditor) {
  TStockHistoryForm& form = Open();
  FModals.Expect([&](QDialog& ADialog) {
    auto& editor = dynamic_cast<TStockEditor&>(ADialog);
    EXPECT_EQ(editor.MenuSheetKey(), FSheetKey);
    EXPECT_EQ(editor.Stock()->Reason(), srUse);
    TypeIntoCell(*editor.MenuGrid(), 5, 1, "3");
    editor.ButtonOK()->click();
    return int(mrNone);
  });
  form.ActionOut()->trigger();
  EXPECT_EQ(Rows(), "12_3:-1:シャンプーA:3");
  EXPECT_EQ(Lines(2), QStringList({"4月10日|出庫"}));
}

// A move changed or cancelled in the history takes its receiving side with it: the other
// shop's one movement follows, and no second one is made.
TEST_F(StockHistoryFormTest, AMoveEditedOrCancelledTakesItsReceivingSideAlong) {
  auto move = SavedMove(2);
  EXPECT_EQ(Rows(), "12_3:-1:シャンプーA:2 12_4:1:シャンプーA:2");
  TStockHistoryForm& form = Open();
  SelectKey(move->Key());
  FModals.Expect([&](QDialog& ADialog) {
    auto& editor = dynamic_cast<TStockEditor&>(ADialog);
    TypeIntoCell(*editor.MenuGrid(), 5, 1, "3");
    editor.ButtonOK()->click();
    return int(mrNone);
  });
  form.ActionEdit()->trigger();
  EXPECT_EQ(Rows(), "12_3:-1:シャンプーA:3 12_4:1:シャンプーA:3");
  EXPECT_EQ(Level(0, "12_4"), 3);

  SelectKey(move->Key());
  FBoxes.Expect(mrYes);
  form.ActionDelete()->trigger();
  EXPECT_EQ(Rows(), "");
  EXPECT_EQ(Level(0, "12_4"), 0);
}

// At the receiving shop the row of a move is the sending shop's to change: 編集 and 取り消し
// name that shop and change nothing, so the chain keeps what it holds.
TEST_F(StockHistoryFormTest, AMoveIsChangedAtTheSendingShopOnly) {
  Move(+1, {{0, 10}});
  SavedMove(2);
  TStockHistoryForm& form = Open("12_4");
  TExGrid& grid = *form.StockGrid();
  ASSERT_EQ(Lines(3), QStringList({"4月10日|入庫|本店から移動"}));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(3, 1).center());
  for (QAction* action : {form.ActionEdit(), form.ActionDelete()}) {
    SCOPED_TRACE(action->text().toStdString());
    FBoxes.Expect(mrOk);
    QTest::mouseClick(form.FindToolButton(action), Qt::LeftButton);
    ASSERT_FALSE(FBoxes.Boxes().empty());
    EXPECT_EQ(FBoxes.Boxes().back().Text,
              "この履歴は本店からの移動です。\r\n変更や取り消しは本店の在庫調整履歴で行って"
              "ください。");
  }
  EXPECT_EQ(FModals.Runs(), 0) << "no stock editor at the receiving shop";
  EXPECT_EQ(Rows(), "12_3:1:シャンプーA:10 12_3:-1:シャンプーA:2 12_4:1:シャンプーA:2");
  EXPECT_EQ(Level(0, "12_3") + Level(0, "12_4"), 10);
}

// The detail list: one row per item row, the date once per day, the caption only where the
// reason needs it; printing leaves the columns as they were; a shop key holding a quote
// lists its rows.
TEST_F(StockHistoryFormTest, TheDetailList) {
  const QString quoted = QStringLiteral("12_5'x");
  Move(+1, {{0, 10}, {3, 2}}, quoted, EncodeDate(2025, 4, 1));
  auto out = Move(-1, {{5, 1}}, quoted, EncodeDate(2025, 4, 1));
  out->SetMemo("破損");
  FDb->SaveStockAdjustment(*out);
  Move(0, {{0, 7}}, quoted, EncodeDate(2025, 4, 2));
  TStockHistoryForm& form = Open<TStockHistoryDetailForm>(quoted);
  EXPECT_EQ(form.Title(), "在庫調整履歴(詳細)");
  EXPECT_EQ(form.StockGrid()->objectName(), "StockHistoryDetailForm_Stock");
  EXPECT_LT(form.StockGrid()->ColWidths(2), 0);
  EXPECT_EQ(Lines(7), QStringList({"4月1日|" + FCategories[0] + "|シャンプーA|入庫|10|仕入れ|",
                                   "|" + FCategories[1] + "|トリートメントA|入庫|2|仕入れ|",
                                   "|" + FCategories[2] + "|ワックス|出庫|1|店内使用|破損",
                                   "4月2日|" + FCategories[0] + "|シャンプーA|棚卸し|7|不明|"}));
  FModals.Expect([](QDialog&) { return int(mrOk); });
  ASSERT_GT(PrintToPdf(form, FFolder.filePath("history.pdf")), 0);
  EXPECT_EQ(form.StockGrid()->ColWidths(form.StockKeyCol()), -1);
  EXPECT_EQ(form.StockGrid()->ColWidths(form.StockStateCol()), -1);
  EXPECT_EQ(form.StockGrid()->ColWidths(3), 200);
}

}  // namespace
}  // namespace pelok
