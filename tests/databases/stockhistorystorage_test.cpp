#include "databases/stockhistorystorage.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <initializer_list>
#include <string>
#include <thread>

#include "databases/connection.h"
#include "databases/stockcounts.h"
#include "lib/errors.h"
#include "lib/periods.h"
#include "lib/shops.h"
#include "lib/stocks.h"
#include "tests/support/statementplans.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

struct THistoryLine {
  const char* Menu;
  int Count;
};

class StockHistoryStorageTest : public test::TStorageTest {
 protected:
  // A movement of the shop dated ADay with the lines; prices 1000 (1100), costs 400 (440).
  std::unique_ptr<TStockAdjustment> Saved(TStockKind AKind,
                                          std::initializer_list<THistoryLine> ALines,
                                          const QString& AShopKey = "12_3", int ADay = 10,
                                          TStockReason AReason = srUnknown) {
    auto stock = std::make_unique<TStockAdjustment>(AKind);
    stock->ApplyShopParam(3, AShopKey);
    stock->SetDate(EncodeDate(2025, 6, ADay));
    stock->SetReason(AReason);
    for (const THistoryLine& l : ALines) {
      auto line = std::make_unique<TStockItem>();
      line->SetKey(QString::fromUtf8(l.Menu));
      line->SetName(QStringLiteral("品目") + QString::fromUtf8(l.Menu));
      line->SetCategoryKey(QStringLiteral("CAT_") + QString::fromUtf8(l.Menu).left(1));
      line->SetPrice(TPrice(1000, 100, 1100));
      line->SetCost(TPrice(400, 40, 440));
      line->SetCount(l.Count);
      stock->Items().Add(std::move(line));
    }
    FDb->SaveStockAdjustment(*stock);
    return stock;
  }
  static QString Keys(const TQueryResult& ARows, const QString& AColumn) {
    QStringList keys;
    for (int row = 0; row < ARows.RecordCount(); ++row)
      keys << ARows.Value(row, AColumn).toString();
    return keys.join(QLatin1Char(','));
  }
  void SetUp() override {
    test::TStorageTest::SetUp();
    FJune.SetYM(202506);
  }
  TTermData FJune;
};

// One row per movement in the shop and the days; a stocktake's older rows drop out of the
// rows in force and return when it is cancelled; a key holding a quote is read as a key.
TEST_F(StockHistoryStorageTest, MovementsOfAShopBetweenTwoDates) {
  const QString quoted = QStringLiteral("12_3'x");
  Saved(+1, {{"A1", 2}, {"B1", 3}}, quoted, 1);
  auto stocktake = Saved(0, {{"A1", 5}, {"B1", 5}}, quoted, 5);
  Saved(+1, {{"A1", 1}}, quoted, 6);
  Saved(+1, {{"A1", 9}}, "12_3", 6);
  Saved(+1, {{"A1", 9}}, quoted, 20);
  const TDate start = EncodeDate(2025, 6, 1);
  const TDate end = EncodeDate(2025, 6, 10);

  const TQueryResult all = SelectStockMovements(*FDb, quoted, start, end, false);
  ASSERT_EQ(all.RecordCount(), 3);
  EXPECT_EQ(Keys(all, "kind"), "1,0,1");
  EXPECT_EQ(Keys(all, "menuCount"), "2,2,1");
  EXPECT_EQ(Keys(all, "enabled"), "0,1,1");
  EXPECT_EQ(all.Value(2, "stockKey").toString(), "STOCK_12_3'x_3");
  EXPECT_EQ(SelectStockMovements(*FDb, quoted, start, end, true).RecordCount(), 2);
  EXPECT_EQ(SelectStockMovementRows(*FDb, quoted, start, end, false).RecordCount(), 5);
  EXPECT_EQ(Keys(SelectStockMovementRows(*FDb, quoted, start, end, true), "menuKey"), "A1,B1,A1");
  EXPECT_EQ(SelectStockMovements(*FDb, "12_3' OR '1'='1", start, end, false).RecordCount(), 0);

  stocktake->SetDeleted(true);
  FDb->SaveStockAdjustment(*stocktake);
  EXPECT_EQ(Keys(SelectStockMovements(*FDb, quoted, start, end, false), "enabled"), "1,1");
}

// Per item: the ins, the sales (reason 1) and every other out with their amounts; a
// stocktake counts nowhere, and rows without a menu or a category row are left out.
TEST_F(StockHistoryStorageTest, TotalsPerItemOfTheMonth) {
  FDatabase->ExecSQL(
      "INSERT INTO menu(companyID,menuID,menuKey,name,costWithoutTax,costWithTax) VALUES "
      "(12,1,'A1','品目A1',400,440),(12,2,'A2','品目A2',300,330),(12,3,'B1','品目B1',100,110)");
  FDatabase->ExecSQL(
      "INSERT INTO master(companyID,masterType,masterID,masterKey,name,deleted) VALUES "
      "(12,'CATEGORY',1,'CAT_A','カテゴリA',0),(12,'CATEGORY',2,'CAT_B','カテゴリB',0)");
  const QString quoted = QStringLiteral("12_3'x");
  Saved(+1, {{"A1", 10}, {"A2", 4}, {"B1", 2}, {"C1", 5}}, quoted, 1, srPurchase);
  Saved(0, {{"A1", 8}}, quoted, 2);
  Saved(-1, {{"A1", 2}}, quoted, 3, srSales);
  Saved(-1, {{"A1", 1}, {"B1", 1}}, quoted, 4, srUse);
  Saved(-1, {{"A2", 1}}, quoted, 4, srReturn);
  Saved(-1, {{"A2", 1}}, quoted, 4, srByStaff);
  Saved(+1, {{"A1", 7}}, "12_4", 5, srPurchase);
  Saved(+1, {{"A1", 7}}, quoted, 1, srPurchase);

  const TQueryResult rows = SelectStockTotals(*FDb, FJune, quoted);
  ASSERT_EQ(rows.RecordCount(), 3);
  EXPECT_EQ(Keys(rows, "menuKey"), "A1,A2,B1");
  EXPECT_EQ(Keys(rows, "categoryName"), "カテゴリA,カテゴリA,カテゴリB");
  EXPECT_EQ(Keys(rows, "inCount"), "17,4,2");
  EXPECT_EQ(Keys(rows, "inCostWithoutTax"), "6800,1600,800");
  EXPECT_EQ(Keys(rows, "inCostWithTax"), "7480,1760,880");
  EXPECT_EQ(Keys(rows, "salesCount"), "2,0,0");
  // A sale is booked at its price; the menu's cost gives the cost of the goods sold.
  EXPECT_EQ(Keys(rows, "salesWithoutTax"), "1000,0,0");
  EXPECT_EQ(Keys(rows, "salesCostWithTax"), "880,0,0");
  EXPECT_EQ(Keys(rows, "outCount"), "1,2,1");
  EXPECT_EQ(Keys(rows, "outCostWithoutTax"), "400,800,400");
  // All shops.
  EXPECT_EQ(Keys(SelectStockTotals(*FDb, FJune, QString()), "inCount"), "24,4,2");
}

// A month's movements are read by the month key, of one shop and of every shop: a year of
// movements is never read whole.
TEST_F(StockHistoryStorageTest, TotalsOfAMonthReadByTheMonthKey) {
  for (const QString& shop : {QStringLiteral("12_3"), QString()})
    EXPECT_EQ(test::TablePlans(*FDb, "stock", [&] { SelectStockTotals(*FDb, FJune, shop); }),
              QStringList{"ref idx_ym_shopKey"})
        << shop.toStdString();
}

std::unique_ptr<TStockAdjustment> Move(const QString& AFrom, const QString& ATo) {
  auto stock = std::make_unique<TStockAdjustment>(-1);
  stock->ApplyShopKey(AFrom);
  stock->SetDate(EncodeDate(2025, 6, 10));
  stock->SetReason(srMove);
  stock->SetRelativeKind(srShop);
  stock->SetRelativeKey(ATo);
  auto line = std::make_unique<TStockItem>();
  line->SetKey("A1");
  line->SetCount(5);
  stock->Items().Add(std::move(line));
  return stock;
}

// Two moves between the same shops in opposite directions, the second begun while the
// first has drawn its first number: each waits only for the other's commit, and both are
// stored with their receiving sides.
TEST_F(StockHistoryStorageTest, OppositeMovesWaitOnlyForEachOthersCommit) {
  auto other = NewDatabase();
  auto first = Move("12_3", "12_4");
  auto second = Move("12_4", "12_3");
  std::thread secondSave;
  std::atomic<qint64> secondMs{-1};
  std::string failure;
  bool started = false;
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point != spAfterDraw || started) return;
    started = true;
    secondSave = std::thread([&] {
      QElapsedTimer timer;
      timer.start();
      try {
        SaveStockMovement(*other, *second);
      } catch (const Exception& E) {
        failure = E.Message().toStdString();
      }
      secondMs = timer.elapsed();
    });
    EXPECT_TRUE(test::WaitUntilRunning(*FDatabase, other->Connection()->ThreadID(), "GET_LOCK"));
  });
  QElapsedTimer timer;
  timer.start();
  try {
    SaveStockMovement(*FDb, *first);
  } catch (const Exception& E) {
    ADD_FAILURE() << E.Message().toStdString();
  }
  const qint64 firstMs = timer.elapsed();
  FDb->Connection()->SetStatementHook(nullptr);
  if (secondSave.joinable()) secondSave.join();
  EXPECT_EQ(failure, "");
  EXPECT_LT(firstMs, 5000);
  EXPECT_LT(secondMs, 5000);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM stock s WHERE s.kind=-1 AND EXISTS (SELECT 1 FROM stock d "
                "WHERE d.kind=1 AND d.sourceKey=s.stockKey AND d.shopKey=s.relativeKey)"),
            2);
}

// The columns add up to the stock: in - sales - other outs is the change of stock of a
// shop and of all shops, for an in and an out of every reason and both shops of a move.
// Received 10, moved 2 to the other shop and sold 1: 12 in, 1 sold, 2 out, stock 9.
TEST_F(StockHistoryStorageTest, TheTotalsAddUpToTheStockForEveryReason) {
  FDatabase->ExecSQL(
      "INSERT INTO menu(companyID,menuID,menuKey,name,costWithoutTax,costWithTax) VALUES "
      "(12,1,'A1','品目A1',400,440)");
  FDatabase->ExecSQL(
      "INSERT INTO master(companyID,masterType,masterID,masterKey,name,deleted) VALUES "
      "(12,'CATEGORY',1,'CAT_A','カテゴリA',0)");
  const auto save = [&](TStockKind AKind, TStockReason AReason, const QString& AShopKey, int ACount,
                        const QString& AToShop = QString()) {
    auto stock = std::make_unique<TStockAdjustment>(AKind);
    stock->ApplyShopKey(AShopKey);
    stock->SetDate(EncodeDate(2025, 6, 10));
    stock->SetReason(AReason);
    if (!AToShop.isEmpty()) {
      stock->SetRelativeKind(srShop);
      stock->SetRelativeKey(AToShop);
    }
    auto line = std::make_unique<TStockItem>();
    line->SetKey("A1");
    line->SetName("品目A1");
    line->SetCategoryKey("CAT_A");
    line->SetCost(TPrice(400, 40, 440));
    line->SetPrice(TPrice(1000, 100, 1100));
    line->SetCount(ACount);
    stock->Items().Add(std::move(line));
    SaveStockMovement(*FDb, *stock);
  };
  struct TFigures {
    int In, Sales, Out, Stock;
  };
  const auto figures = [&](const QString& AShopKey) {
    const TQueryResult rows = SelectStockTotals(*FDb, FJune, AShopKey);
    EXPECT_EQ(rows.RecordCount(), 1);
    return TFigures{rows.Value(0, "inCount").toInt(), rows.Value(0, "salesCount").toInt(),
                    rows.Value(0, "outCount").toInt(),
                    SelectStockCounts(*FDb, AShopKey, EncodeDate(2025, 6, 30)).value("A1")};
  };
  const auto expectAddsUp = [&](const char* AWhat) {
    for (const QString& shop : {QStringLiteral("12_3"), QStringLiteral("12_4"), QString()}) {
      const TFigures f = figures(shop);
      EXPECT_EQ(f.In - f.Sales - f.Out, f.Stock)
          << AWhat << " shop '" << shop.toStdString() << "': " << f.In << " in, " << f.Sales
          << " sold, " << f.Out << " out";
    }
  };

  save(+1, srPurchase, "12_3", 10);
  save(-1, srMove, "12_3", 2, "12_4");
  save(-1, srSales, "12_3", 1);
  const TFigures all = figures(QString());
  EXPECT_EQ(all.In, 12);
  EXPECT_EQ(all.Sales, 1);
  EXPECT_EQ(all.Out, 2);
  EXPECT_EQ(all.Stock, 9);
  const TFigures sending = figures("12_3");
  EXPECT_EQ(sending.In - sending.Sales - sending.Out, 7);
  expectAddsUp("the issue's moves");

  for (int reason = srUnknown; reason <= srByStaff; ++reason) {
    const QString what = QStringLiteral("reason %1").arg(reason);
    const QString to = reason == srMove ? QStringLiteral("12_3") : QString();
    save(+1, TStockReason(reason), "12_4", 3, to);
    expectAddsUp(qPrintable(what + " in"));
    save(-1, TStockReason(reason), "12_4", 1, to);
    expectAddsUp(qPrintable(what + " out"));
  }
}

// A move to another shop stores the receiving shop's side with it, and a failure between
// the two saves leaves neither.
TEST_F(StockHistoryStorageTest, AMoveIsStoredWithTheReceivingSideOrNotAtAll) {
  auto failing = Move("12_3", "12_4");
  int draws = 0;
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spAfterDraw && ++draws == 2) throw EApplicationError("power cut");
  });
  EXPECT_THROW(SaveStockMovement(*FDb, *failing), EApplicationError);
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM stock"), 0);
  EXPECT_EQ(failing->ID(), 0);

  // The same object saved again is stored whole, under the first number.
  SaveStockMovement(*FDb, *failing);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(stockKey,':',shopKey,':',kind,':',count) ORDER BY "
                "shopKey) FROM stock"),
            "STOCK_12_3_1:12_3:-1:5,STOCK_12_4_1:12_4:1:5");
}

// Saving a stored move again updates the one receiving movement it made: the count
// follows, another shop moves it there, a movement that is no move any more or a cancelled
// one takes it away. A move to the shop itself is refused, and so is a change of the
// receiving side alone.
TEST_F(StockHistoryStorageTest, AMoveSavedAgainUpdatesItsOneReceivingSide) {
  const auto sides = [&] {
    return Str(
        "SELECT GROUP_CONCAT(CONCAT(stockKey,':',kind,':',count) ORDER BY shopKey,stockID) "
        "FROM stock WHERE deleted=0");
  };
  TShop shop;
  shop.SetID(3);
  shop.SetKey("12_3");
  shop.SetName("本店");
  FDb->SaveShop(&shop);
  auto move = Move("12_3", "12_4");
  SaveStockMovement(*FDb, *move);
  SaveStockMovement(*FDb, *move);
  EXPECT_EQ(sides(), "STOCK_12_3_1:-1:5,STOCK_12_4_1:1:5");
  move->Items()[0]->SetCount(3);
  SaveStockMovement(*FDb, *move);
  EXPECT_EQ(sides(), "STOCK_12_3_1:-1:3,STOCK_12_4_1:1:3");
  EXPECT_EQ(SelectStockCounts(*FDb, "12_4", EncodeDate(2025, 6, 30)).value("A1"), 3);

  move->SetRelativeKey("12_5");
  SaveStockMovement(*FDb, *move);
  EXPECT_EQ(sides(), "STOCK_12_3_1:-1:3,STOCK_12_5_1:1:3");
  // Loaded back, as the stock history edits it.
  std::unique_ptr<TStockAdjustment> loaded = FDb->LoadStockAdjustment(move->Key());
  ASSERT_TRUE(loaded);
  SaveStockMovement(*FDb, *loaded);
  EXPECT_EQ(sides(), "STOCK_12_3_1:-1:3,STOCK_12_5_1:1:3");

  // The receiving side is the sending shop's to change: saved on its own, changed or
  // cancelled, it is refused with that shop's name, and both sides stay as they were.
  std::unique_ptr<TStockAdjustment> received = FDb->LoadStockAdjustment("STOCK_12_5_1");
  ASSERT_TRUE(received);
  EXPECT_EQ(StockMoveSender(*FDb, *received), "本店");
  EXPECT_EQ(StockMoveSender(*FDb, *loaded), "");
  for (const bool cancel : {false, true}) {
    received->Items()[0]->SetCount(4);
    received->SetDeleted(cancel);
    try {
      SaveStockMovement(*FDb, *received);
      ADD_FAILURE() << "a receiving side saved alone";
    } catch (const EApplicationError& e) {
      EXPECT_EQ(e.Message(), StockMoveSenderText("本店"));
    }
    EXPECT_EQ(sides(), "STOCK_12_3_1:-1:3,STOCK_12_5_1:1:3");
  }

  loaded->SetDeleted(true);
  SaveStockMovement(*FDb, *loaded);
  EXPECT_EQ(sides(), "");
  SaveStockMovement(*FDb, *loaded);
  EXPECT_EQ(Int("SELECT COUNT(DISTINCT stockKey) FROM stock"), 3);

  auto other = Move("12_3", "12_4");
  SaveStockMovement(*FDb, *other);
  other->SetReason(srUse);
  other->SetRelativeKind(srNone);
  other->SetRelativeKey(QString());
  SaveStockMovement(*FDb, *other);
  EXPECT_EQ(sides(), "STOCK_12_3_2:-1:5");

  auto itself = Move("12_3", "12_3");
  EXPECT_THROW(SaveStockMovement(*FDb, *itself), EApplicationError);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM stock WHERE deleted=0"), 1);
}

}  // namespace
}  // namespace pelok
