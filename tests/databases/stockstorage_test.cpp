/*
 * Checks how stock movements are saved, cancelled, deleted, loaded and counted. A movement of kind
 * +1 adds, -1 takes away, and 0 is a stocktake that sets the level. Saving a stocktake switches
 * off the older rows of the same menu and shop and notes its own key in their affectedKey;
 * cancelling it hands them back or on to a later stocktake. The tests build movements with
 * Movement, store them with Saved and read the effect through Level or Column, so the order of the
 * saves decides the expected figures.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <initializer_list>
#include <thread>

#include "databases/connection.h"
#include "databases/sqlmarkers.h"
#include "databases/stockcounts.h"
#include "lib/errors.h"
#include "lib/menumasters.h"
#include "lib/stocks.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// One line of a test movement.
struct TLine {
  const char* Menu;
  // Given without a sign; the direction comes from the kind of the movement.
  int Count;
};

// The helpers return the movement object, because a cancel or a resave works on the object that
// was saved and carries its number and key.
class StockStorageTest : public test::TStorageTest {
 protected:
  // A movement of shop 3 (or AShopID) with the lines; prices 1000 (1100 with tax), costs
  // 400 (440).
  static std::unique_ptr<TStockAdjustment> Movement(TStockKind AKind,
                                                    std::initializer_list<TLine> ALines,
                                                    int AShopID = 3) {
    // The result is not stored yet, so its ID is still 0; a test can change date, reason or memo
    // before saving it.
    auto stock = std::make_unique<TStockAdjustment>(AKind);
    // The shop key follows from the number, so shop 3 is 12_3 and its first movement becomes
    // STOCK_12_3_1.
    stock->ApplyShopParam(AShopID, QStringLiteral("12_%1").arg(AShopID));
    stock->SetDate(EncodeDate(2024, 5, 10));
    for (const TLine& l : ALines) {
      auto line = std::make_unique<TStockItem>();
      line->SetKey(QString::fromUtf8(l.Menu));
      line->SetName(QStringLiteral("品目") + QString::fromUtf8(l.Menu));
      line->SetPrice(TPrice(1000, 100, 1100));
      line->SetCost(TPrice(400, 40, 440));
      line->SetCount(l.Count);
      stock->Items().Add(std::move(line));
    }
    return stock;
  }
  std::unique_ptr<TStockAdjustment> Saved(TStockKind AKind, std::initializer_list<TLine> ALines,
                                          int AShopID = 3) {
    auto stock = Movement(AKind, ALines, AShopID);
    FDb->SaveStockAdjustment(*stock);
    return stock;
  }
  // A cancel is an ordinary save with the deleted flag set, and the rows stay in the table.
  void Cancel(TStockAdjustment& AStock) {
    AStock.SetDeleted(true);
    FDb->SaveStockAdjustment(AStock);
  }
  // The current stock of the menu in the shop.
  int Level(const char* AMenu, const QString& AShopKey = "12_3") {
    // Goes through a menu list because LoadMenuStocks fills in the menus it is given. A menu
    // without rows in force reads as 0.
    TSaleMenuList menus(true);
    auto menu = std::make_unique<TSaleMenu>();
    menu->SetKey(QString::fromUtf8(AMenu));
    menus.Add(std::move(menu));
    FDb->LoadMenuStocks(AShopKey, menus);
    return menus[0]->StockCount();
  }
  // NULL comes back as "-", so a row that no stocktake has switched off shows "-" in affectedKey.
  QString Column(const QString& AColumn, const QString& AStockKey, const char* AMenu) {
    return Str(QStringLiteral("SELECT COALESCE(%1,'-') FROM stock WHERE stockKey='%2' AND "
                              "menuKey='%3'")
                   .arg(AColumn, AStockKey, QString::fromUtf8(AMenu)));
  }
};

TEST_F(StockStorageTest, NewMovementsAreNumberedPerShopAndWriteOneRowPerLine) {
  auto first = Saved(+1, {{"A", 1}, {"B", 2}, {"C", 3}});
  EXPECT_EQ(first->ID(), 1);
  EXPECT_EQ(first->Key(), "STOCK_12_3_1");
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(stockID,':',stockItemKey,':',count) ORDER BY "
                "menuKey) FROM stock WHERE stockKey='STOCK_12_3_1' AND deleted=0"),
            "1:STOCK_12_3_1_A:1,1:STOCK_12_3_1_B:2,1:STOCK_12_3_1_C:3");
  // The number runs on within the shop, while shop 4 starts again at 1.
  EXPECT_EQ(Saved(+1, {{"A", 1}})->Key(), "STOCK_12_3_2");
  EXPECT_EQ(Saved(+1, {{"A", 1}}, 4)->Key(), "STOCK_12_4_1");

  auto empty = Movement(+1, {});
  // A movement without lines writes nothing and gets no number.
  EXPECT_EQ(FDb->SaveStockAdjustment(*empty), 0);
  EXPECT_EQ(empty->ID(), 0);
  // Three lines, then one for each of the two later movements; the empty one adds none.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM stock"), 5);
}

TEST_F(StockStorageTest, AnIssueBySaleStoresPricesAndAnyOtherMovementCosts) {
  struct TCase {
    TStockKind Kind;
    TStockReason Reason;
    const char* Stored;
  } cases[] = {{-1, srSales, "1000,100,1100"},
               {-1, srUse, "400,40,440"},
               {+1, srSales, "400,40,440"},
               {+1, srPurchase, "400,40,440"},
               {0, srSales, "400,40,440"}};
  // Both conditions count: a sale reason with kind +1 or 0 stores the cost, and so does an issue
  // for another reason.
  for (const TCase& c : cases) {
    auto stock = Movement(c.Kind, {{"A", 1}});
    stock->SetReason(c.Reason);
    FDb->SaveStockAdjustment(*stock);
    EXPECT_EQ(Str("SELECT CONCAT_WS(',',priceWithoutTax,priceTax,priceWithTax) FROM stock WHERE "
                  "stockKey='" +
                  stock->Key() + "'"),
              c.Stored)
        << int(c.Kind) << "/" << int(c.Reason);
  }
}

TEST_F(StockStorageTest, AStocktakeSetsTheLevelAndItsCancelBringsTheOlderRowsBack) {
  Saved(+1, {{"A", 5}, {"B", 4}});
  Saved(-1, {{"A", 2}});
  Saved(+1, {{"A", 7}}, 4);
  // The third movement of shop 3, hence STOCK_12_3_3 below. It replaces the 5-2=3 of menu A with
  // 10, and the later 3 brings that to 13.
  auto stocktake = Saved(0, {{"A", 10}});
  EXPECT_EQ(Level("A"), 10);
  Saved(+1, {{"A", 3}});
  EXPECT_EQ(Level("A"), 13);
  // Menu B and the other shop are not counted.
  EXPECT_EQ(Level("B"), 4);
  EXPECT_EQ(Level("A", "12_4"), 7);
  EXPECT_EQ(Column("affectedKey", "STOCK_12_3_1", "A"), "STOCK_12_3_3");
  EXPECT_EQ(Column("affectedKey", "STOCK_12_3_1", "B"), "-");

  Cancel(*stocktake);
  // All three movements of A count again, the one made after the stocktake included: 5-2+3=6.
  EXPECT_EQ(Level("A"), 6);
  EXPECT_EQ(Level("B"), 4);
  EXPECT_EQ(Level("A", "12_4"), 7);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM stock WHERE affectedKey IS NOT NULL"), 0);
  EXPECT_EQ(Int("SELECT deleted FROM stock WHERE stockKey='STOCK_12_3_3'"), 1);
}

TEST_F(StockStorageTest, ACancelledStocktakeDecidesPerRow) {
  Saved(+1, {{"A", 5}, {"B", 4}});
  // t1 counts both menus and t2 only A, so cancelling t1 must treat its two lines differently.
  auto t1 = Saved(0, {{"A", 10}, {"B", 20}});
  Saved(-1, {{"A", 1}});
  auto t2 = Saved(0, {{"A", 30}});
  EXPECT_EQ(Level("A"), 30);
  EXPECT_EQ(Level("B"), 20);

  // A new update key makes the rows touched by the cancel recognisable; the receipt's two rows
  // must both carry it afterwards.
  FAccount.SetUpdateKey("12_3_cancel");
  Cancel(*t1);
  // A stays on the later stocktake, which now also holds the row t1 had switched off.
  EXPECT_EQ(Level("A"), 30);
  EXPECT_EQ(Column("affectedKey", "STOCK_12_3_1", "A"), t2->Key());
  EXPECT_EQ(Column("enabled", "STOCK_12_3_1", "A"), "0");
  // B is back as it was before t1; the rows handed on or back are stamped.
  EXPECT_EQ(Level("B"), 4);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(DISTINCT updateKey) FROM stock WHERE stockID=1"),
            "12_3_cancel");

  Cancel(*t2);
  // With both stocktakes gone the receipt and the issue count again, and the 10 of the cancelled
  // t1 does not return.
  EXPECT_EQ(Level("A"), 5 - 1);
}

TEST_F(StockStorageTest, DeletingAStocktakeGivesItsMenusBackAsACancelDoes) {
  Saved(+1, {{"A", 5}});
  auto stocktake = Saved(0, {{"A", 10}});
  // Returns 1 for a stored movement and 0 when it is deleted already or the key is unknown.
  EXPECT_EQ(FDb->DeleteStockAdjustment(stocktake->Key()), 1);
  EXPECT_EQ(Level("A"), 5);
  EXPECT_EQ(FDb->DeleteStockAdjustment(stocktake->Key()), 0);
  EXPECT_EQ(FDb->DeleteStockAdjustment("STOCK_12_3_99"), 0);
}

TEST_F(StockStorageTest, AResaveDropsARemovedLineAndKeepsWhatAStocktakeSwitchedOff) {
  // The three saves set up one row switched off by the stocktake (A), one line to be removed (C)
  // and a second menu for the stocktake to give back (B).
  auto receipt = Saved(+1, {{"A", 5}, {"C", 2}});
  Saved(+1, {{"B", 4}});
  auto stocktake = Saved(0, {{"A", 10}, {"B", 1}});
  // The receipt's A row is off; its C line is removed, its memo changed.
  receipt->Items().Delete(1);
  receipt->SetMemo("訂正");
  FDb->SaveStockAdjustment(*receipt);
  // The row of a removed line is marked deleted and not erased.
  EXPECT_EQ(Column("deleted", receipt->Key(), "C"), "1");
  EXPECT_EQ(Level("C"), 0);
  EXPECT_EQ(Column("memo", receipt->Key(), "A"), "訂正");
  // Writing the receipt again must not switch its A row back on, or its 5 would be added to the 10
  // counted by the stocktake.
  EXPECT_EQ(Column("enabled", receipt->Key(), "A"), "0");
  EXPECT_EQ(Column("affectedKey", receipt->Key(), "A"), stocktake->Key());
  EXPECT_EQ(Level("A"), 10);

  // The stocktake saved again without B gives B back; cancelling it then restores A.
  stocktake->Items().Delete(1);
  // Dropping a line from a stocktake acts like a cancel for that menu alone: B returns to the 4
  // received, and A stays at the counted 10.
  FDb->SaveStockAdjustment(*stocktake);
  EXPECT_EQ(Level("B"), 4);
  EXPECT_EQ(Level("A"), 10);
  Cancel(*stocktake);
  EXPECT_EQ(Level("A"), 5);
}

TEST_F(StockStorageTest, AFailedSaveLeavesTheStockAsItWasAndGivesItsNumberBack) {
  Saved(+1, {{"A", 5}, {"B", 4}});
  auto stocktake = Saved(0, {{"A", 10}});
  // The trigger refuses rows by their memo, so a save can fail after it has already changed other
  // rows, which only a rollback can undo.
  FDatabase->ExecStatement(
      "CREATE TRIGGER stock_fails BEFORE INSERT ON stock FOR EACH ROW "
      "IF NEW.memo='失敗' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='stock refused'; END IF");
  // The snapshot includes updateTime, so a row that was written and set back by hand would differ
  // too.
  const QString before = Str(
      "SELECT GROUP_CONCAT(CONCAT(stockID,enabled,deleted,COALESCE(affectedKey,'-'),updateTime) "
      "ORDER BY stockID,menuKey) FROM stock");

  // A new stocktake of B would switch off the receipt's B row first.
  auto fresh = Movement(0, {{"B", 1}});
  fresh->SetMemo("失敗");
  EXPECT_THROW(FDb->SaveStockAdjustment(*fresh), EDatabaseError);
  // The object must look unsaved again; a number kept from the failed save would pass for a stored
  // movement.
  EXPECT_EQ(fresh->ID(), 0);
  EXPECT_EQ(fresh->Key(), "");

  // Cancelling the stocktake would switch the receipt's A row on first.
  stocktake->SetMemo("失敗");
  stocktake->SetDeleted(true);
  try {
    FDb->SaveStockAdjustment(*stocktake);
    FAIL() << "saved past the trigger";
  } catch (const EDatabaseError& E) {
    // Checks that the error came from the trigger and not from some earlier failure.
    EXPECT_TRUE(E.Message().contains("stock refused")) << E.what();
  }
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(stockID,enabled,deleted,COALESCE(affectedKey,'-'),"
                "updateTime) ORDER BY stockID,menuKey) FROM stock"),
            before);
  EXPECT_EQ(Level("A"), 10);
  EXPECT_EQ(Level("B"), 4);
  // No transaction may stay open after the failures, or later saves on this connection would join
  // it.
  EXPECT_EQ(FDb->Connection()->ScopeDepth(), 0);
}

TEST_F(StockStorageTest, InsideAnOuterTransactionTheMovementJoinsIt) {
  Saved(+1, {{"A", 5}});
  // The stocktake is saved without error inside the outer transaction. The exception thrown after
  // it must still undo the new row and the switching off of the receipt's row, which leaves 5.
  EXPECT_THROW(FDb->RunInTransaction([&] {
    Saved(0, {{"A", 10}});
    throw EApplicationError("slip refused");
  }),
               EApplicationError);
  EXPECT_EQ(Level("A"), 5);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM stock"), 1);
}

TEST_F(StockStorageTest, TwoWorkstationsSavingNewMovementsOfOneShopGetConsecutiveNumbers) {
  // Five movements exist already, so the two competing saves must get 6 and 7.
  for (int i = 0; i < 5; ++i) Saved(+1, {{"A", 1}});
  auto other = NewDatabase();
  auto mine = Movement(+1, {{"A", 1}});
  auto theirs = Movement(+1, {{"B", 1}});
  std::atomic<bool> go{false};
  // An exception leaving the thread function would end the program, so its text is kept here and
  // compared after the join.
  std::string failure;
  std::thread second([&] {
    while (!go) QThread::msleep(2);
    try {
      other->SaveStockAdjustment(*theirs);
    } catch (const Exception& E) {
      failure = E.Message().toStdString();
    }
  });
  // Holds the first save right after it has drawn its number until the other connection is seen in
  // GET_LOCK. That makes the two saves overlap on every run and fixes who comes first.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point != spAfterDraw) return;
    go = true;
    EXPECT_TRUE(test::WaitUntilRunning(*FDatabase, other->Connection()->ThreadID(), "GET_LOCK"));
  });
  FDb->SaveStockAdjustment(*mine);
  // The hook refers to locals of this test, so it is removed before they go out of scope.
  FDb->Connection()->SetStatementHook(nullptr);
  // Joined before failure and theirs are read, since the thread writes both.
  second.join();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(mine->ID(), 6);
  EXPECT_EQ(theirs->ID(), 7);
  EXPECT_EQ(Column("stockKey", "STOCK_12_3_7", "B"), "STOCK_12_3_7");
}

TEST_F(StockStorageTest, MenuStocksOfAShop) {
  Saved(+1, {{"A", 5}, {"b", 2}, {"C", 1}});
  Saved(-1, {{"C", 1}});
  TSaleMenuList menus(true);
  for (const char* key : {"A", "B", "C", "D"}) {
    auto menu = std::make_unique<TSaleMenu>();
    menu->SetKey(QString::fromUtf8(key));
    // 99 is a value the rows cannot give, so it shows whether a call wrote to the menu or left it
    // alone.
    menu->SetStockCount(99);
    menus.Add(std::move(menu));
  }
  // Without a shop key nothing is looked up and the old counts stay.
  EXPECT_EQ(FDb->LoadMenuStocks("", menus), 0);
  EXPECT_EQ(menus[0]->StockCount(), 99);
  // Keys match exactly: "b" is not B.
  EXPECT_EQ(FDb->LoadMenuStocks("12_3", menus), 1);
  EXPECT_EQ(menus[0]->StockCount(), 5);
  EXPECT_EQ(menus[1]->StockCount(), 0);
  EXPECT_EQ(menus[2]->StockCount(), 0);
  EXPECT_EQ(menus[3]->StockCount(), 0);
}

// The count of a day follows the last stocktake saved, whatever its date, plus the movements
// saved after it that are dated up to the day; without a shop every shop's rows add up.
TEST_F(StockStorageTest, StockCountsOfADayOfOneShopOrOfAll) {
  const auto count = [this](const char* AMenu, const QString& AShopKey, TDate ADay) {
    // A menu without a count is missing from the map and is read as 0 here.
    return SelectStockCounts(*FDb, AShopKey, ADay).value(QString::fromUtf8(AMenu), 0);
  };
  const TDate day = EncodeDate(2024, 5, 10);
  Saved(+1, {{"A", 10}, {"B", 2}});
  Saved(-1, {{"A", 3}});
  Saved(+1, {{"A", 6}}, 4);
  auto later = Movement(+1, {{"B", 5}});
  later->SetDate(EncodeDate(2024, 5, 15));
  FDb->SaveStockAdjustment(*later);
  EXPECT_EQ(count("A", "12_3", day), 7);
  EXPECT_EQ(count("A", "12_4", day), 6);
  // Shop 3 has 10-3=7 and shop 4 has 6.
  EXPECT_EQ(count("A", "", day), 13);
  EXPECT_EQ(count("B", "12_3", day), 2);
  // The receipt of the 15th joins in once the day reaches it: 2+5=7.
  EXPECT_EQ(count("B", "12_3", EncodeDate(2024, 5, 15)), 7);

  // A stocktake dated before the movements but saved after them still replaces them.
  auto stocktake = Movement(0, {{"A", 5}});
  stocktake->SetDate(EncodeDate(2024, 5, 1));
  FDb->SaveStockAdjustment(*stocktake);
  EXPECT_EQ(count("A", "12_3", day), 5);
  Saved(-1, {{"A", 1}});
  EXPECT_EQ(count("A", "12_3", day), 4);
  // The stocktake covers shop 3 only, so its 5-1=4 is added to the untouched 6 of shop 4.
  EXPECT_EQ(count("A", "", day), 10);

  // A key with quotes is a value, never statement text.
  EXPECT_TRUE(SelectStockCounts(*FDb, "12_3' OR '1'='1", day).isEmpty());

  TSaleMenuList menus(true);
  for (const char* key : {"A", "B", "Z"}) {
    auto menu = std::make_unique<TSaleMenu>();
    menu->SetKey(QString::fromUtf8(key));
    menu->SetStockCount(99);
    menus.Add(std::move(menu));
  }
  // A and B are found, which gives 2; Z is unknown and its 99 is overwritten with 0.
  EXPECT_EQ(LoadStockCounts(*FDb, "12_3", day, menus), 2);
  EXPECT_EQ(menus[0]->StockCount(), 4);
  EXPECT_EQ(menus[1]->StockCount(), 2);
  EXPECT_EQ(menus[2]->StockCount(), 0);
}

// A shop's count, of a day or of every row, reads the count's key alone (no movement row),
// walked in the menus' order (no sort, no temporary table).
TEST_F(StockStorageTest, AShopsCountReadsItsKeyAlone) {
  Saved(+1, {{"A", 10}, {"B", 2}});
  Saved(-1, {{"A", 3}}, 4);
  // Both forms of the statement have to pass, the one limited to a day and the one over every row.
  for (const bool upToDay : {true, false}) {
    const QString sql =
        ComposeSql(StockCountsSQL(true, upToDay), {{"SHOPKEY", "12_3"}, {"DAY", "2024-05-10"}});
    const TQueryResult plan = FDb->Connection()->Query("EXPLAIN " + sql);
    // One plan row means a single table access, without a join or a subquery of its own.
    ASSERT_EQ(plan.RecordCount(), 1) << sql.toStdString();
    const QString extra = plan.Value(0, "Extra").toString();
    EXPECT_EQ(plan.Value(0, "key").toString(), "idx_stock_counts") << sql.toStdString();
    // Type "index" is a scan of the entire index. It would also report "Using index", so the next
    // check alone would not notice it.
    EXPECT_NE(plan.Value(0, "type").toString(), "index") << sql.toStdString();
    EXPECT_TRUE(extra.contains("Using index")) << extra.toStdString();
    EXPECT_FALSE(extra.contains("filesort") || extra.contains("temporary")) << extra.toStdString();
  }
}

TEST_F(StockStorageTest, ALoadedMovementSavesItsRowsUnchanged) {
  TMenuCategory category;
  category.SetName("物販");
  // Saved before the menu, which takes over the category's key; the menu in turn is saved before
  // the line is assigned from it.
  FDb->SaveMaster(&category);
  TSaleMenu menu(mkItem);
  menu.SetName("シャンプー");
  menu.SetCategoryKey(category.Key());
  menu.SetPrice(TPrice(2000, 200, 2200));
  menu.SetCost(TPrice(800, 80, 880));
  FDb->SaveSaleMenu(&menu);

  // GONE_12_1 has no row in the menu table, so its name and prices can only come from the
  // movement's own row.
  auto stock = Movement(+1, {{"GONE_12_1", 4}});
  auto line = std::make_unique<TStockItem>();
  line->Assign(&menu);
  line->SetCount(3);
  // The line has its own relative key, apart from the one set on the movement below; both have to
  // survive loading.
  line->SetRelativeKey("ORDER_12_3_1_0");
  stock->Items().Add(std::move(line));
  stock->SetReason(srPurchase);
  stock->SetRelativeKind(srOrder);
  stock->SetRelativeKey("ORDER_12_3_1");
  stock->SetStaffKey("STAFF_12_1");
  stock->SetCaption("入荷");
  stock->SetMemo("メモ");
  FDb->SaveStockAdjustment(*stock);
  // registerTime is compared as well, so saving again must keep the time of the first save.
  // CONCAT_WS skips NULL, so a column turning from NULL into an empty text would show as an extra
  // bar.
  const QString rows =
      "SELECT GROUP_CONCAT(CONCAT_WS('|',menuKey,stockItemKey,kind,enabled,reason,count,"
      "priceWithoutTax,priceTax,priceWithTax,relativeKind,relativeKey,extraKey,staffKey,caption,"
      "memo,categoryKey,menuName,date,deleted,registerTime) ORDER BY menuKey) FROM stock";
  const QString before = Str(rows);

  std::unique_ptr<TStockAdjustment> loaded = FDb->LoadStockAdjustment(stock->Key());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->ID(), 1);
  EXPECT_EQ(loaded->Reason(), srPurchase);
  EXPECT_EQ(loaded->RelativeKey(), "ORDER_12_3_1");
  ASSERT_EQ(loaded->Items().Count(), 2);
  const TStockItem* gone = loaded->FindItem("GONE_12_1");
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->Name(), "品目GONE_12_1");
  EXPECT_EQ(gone->Count(), 4);
  const TStockItem* kept = loaded->FindItem(menu.Key());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Name(), "シャンプー");
  EXPECT_EQ(kept->RelativeKey(), "ORDER_12_3_1_0");
  EXPECT_EQ(kept->Cost(), TPrice(800, 80, 880));

  // Saved without any change, so a field lost in loading would show up as a changed row.
  FDb->SaveStockAdjustment(*loaded);
  EXPECT_EQ(Str(rows), before);

  // A removed line stays removed when the movement is loaded again; a cancelled movement
  // is read from its deleted rows.
  loaded->Items().Delete(loaded->Items().IndexOf(loaded->FindItem("GONE_12_1")));
  FDb->SaveStockAdjustment(*loaded);
  EXPECT_EQ(FDb->LoadStockAdjustment(stock->Key())->Items().Count(), 1);
  Cancel(*loaded);
  std::unique_ptr<TStockAdjustment> cancelled = FDb->LoadStockAdjustment(stock->Key());
  EXPECT_TRUE(cancelled->Deleted());
  // Two lines, because the one removed before the cancel is a deleted row as well and is read
  // along with the other.
  EXPECT_EQ(cancelled->Items().Count(), 2);
  EXPECT_EQ(FDb->LoadStockAdjustment("STOCK_12_3_9"), nullptr);
}

}  // namespace
}  // namespace pelok
