#include "databases/stockhistorystorage.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <initializer_list>
#include <string>
#include <thread>

#include "databases/connection.h"
#include "lib/errors.h"
#include "lib/periods.h"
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

// Per item: the ins, the sales (reason 1) and the other outs of the reasons 2 and 3 with
// their amounts; stocktakes, returns and staff purchases count nowhere, and rows without a
// menu or a category row are left out.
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
  EXPECT_EQ(Keys(rows, "outCount"), "1,0,1");
  EXPECT_EQ(Keys(rows, "outCostWithoutTax"), "400,0,400");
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

}  // namespace
}  // namespace pelok
