#include <gtest/gtest.h>

#include "lib/linememos.h"
#include "lib/slipsummary.h"
#include "lib/sliptimeline.h"
#include "lib/stocks.h"
#include "tests/support/sliploadfixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class SlipLoadTest : public test::TSlipLoadTest {
 protected:
  // The slip as it loads, with both JSON texts shown when it differs from AExpected.
  void ExpectLoadsAs(const TSlip& AExpected) {
    std::unique_ptr<TSlip> loaded = FDb->LoadSlip(AExpected.Key());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->Equals(&AExpected))
        << "loaded:\n"
        << loaded->ToJsonString(true).toStdString() << "\nsaved:\n"
        << AExpected.ToJsonString(true).toStdString();
    // A stock row keeps one amount, read back as price and cost alike.
    const TStockAdjustment& stock = loaded->Stock();
    const TStockAdjustment& saved = AExpected.Stock();
    EXPECT_EQ(stock.Key(), saved.Key());
    EXPECT_EQ(stock.Kind(), saved.Kind());
    EXPECT_EQ(stock.RelativeKey(), saved.RelativeKey());
    ASSERT_EQ(stock.Items().Count(), saved.Items().Count());
    for (int i = 0; i < stock.Items().Count(); ++i) {
      EXPECT_EQ(stock.Items()[i]->Key(), saved.Items()[i]->Key());
      EXPECT_EQ(stock.Items()[i]->Count(), saved.Items()[i]->Count());
      EXPECT_EQ(stock.Items()[i]->Price(), saved.Items()[i]->Price());
    }
  }
  void Exec(const QString& ASQL) { FDatabase->ExecSQL(ASQL); }
};

TEST_F(SlipLoadTest, SavedSlipLoadsBackEqual) {
  auto slip = Visit();
  FDb->SaveSlip(*slip, true);
  ASSERT_EQ(slip->Key(), "12_3_1");
  ASSERT_EQ(slip->Stock().Items().Count(), 1);
  ASSERT_GT(slip->Point().ID(), 0);
  ExpectLoadsAs(*slip);
  std::unique_ptr<TSlip> loaded = FDb->LoadSlip(slip->Key());
  // What Equals leaves to the stamps and the lines' own lists, spelled out.
  EXPECT_EQ(loaded->Items()[0]->StaffKeys().CommaText(), "STAFF_12_1=1,STAFF_12_2=0");
  EXPECT_EQ(loaded->Items()[0]->Works()[1]->Minutes(), 25);
  EXPECT_EQ(loaded->Items()[0]->Approaches()[0]->StaffKey(), "STAFF_12_2");
  EXPECT_EQ(loaded->Approaches()[0]->APKind(), akContinue);
  EXPECT_EQ(loaded->Works()[0]->Point(), 1.5);
  EXPECT_EQ(loaded->AfterKey(), "AFTER_12_1");
  EXPECT_EQ(loaded->AfterPayment(), slip->TotalSales().WithTax);
  EXPECT_EQ(loaded->Balance(), slip->TotalSales().WithTax);
  EXPECT_EQ(loaded->PaymentTypes(), TPaymentTypes{ptAfter});
  EXPECT_TRUE(SameDate(loaded->PaidDate(), slip->Date()));
  EXPECT_EQ(loaded->Memo(), "前髪短め\r\n次回はカラー");
  EXPECT_EQ(loaded->Tags().AsString(), slip->Tags().AsString());
  EXPECT_EQ(loaded->Customer().GetCodeOfShop("12_3"), "101");
  // A resave of what was loaded changes nothing that a third load would see.
  FDb->SaveSlip(*loaded, true);
  ExpectLoadsAs(*loaded);
}

// A slip of 2019-09-20 whose lines were stored at 10 % (the rule of a day when 10 % was an
// item's own rate priced them so): reopened today, computed as the editor does and saved,
// every stored figure of its lines and its totals stays as it was.
TEST_F(SlipLoadTest, AStoredSlipKeepsItsFiguresThroughAResave) {
  const auto figures = [this] {
    return Str("SELECT GROUP_CONCAT(CONCAT_WS('|',taxRate,priceWithoutTax,priceTax,priceWithTax,"
               "totalPriceWithTax,salesWithoutTax,salesTax,salesWithTax,costWithTax,"
               "profitWithTax) ORDER BY itemID) FROM slip_item WHERE deleted=0") +
           " " +
           Str("SELECT CONCAT_WS('|',taxRate,totalSalesWithoutTax,totalSalesTax,"
               "totalSalesWithTax,payment) FROM slip");
  };
  std::unique_ptr<TSlip> slip;
  {
    test::TPinnedClock before(EncodeDateTime(2019, 9, 20, 10, 0, 0, 0));
    slip = Visit(EncodeDate(2019, 9, 20));
    for (TSlipItem* item : slip->Items()) item->SetTaxRate(0.1);
    slip->Calc();
    FDb->SaveSlip(*slip, true);
  }
  const QString stored = figures();
  ASSERT_TRUE(stored.startsWith("0.1|4000|400|4400|")) << stored.toStdString();

  test::TPinnedClock today(EncodeDateTime(2026, 12, 17, 10, 0, 0, 0));
  std::unique_ptr<TSlip> loaded = FDb->LoadSlip(slip->Key());
  ASSERT_TRUE(loaded);
  loaded->Calc();
  EXPECT_EQ(loaded->Items()[0]->Sales(), slip->Items()[0]->Sales());
  EXPECT_EQ(loaded->TotalSales(), slip->TotalSales());
  FDb->SaveSlip(*loaded, true);
  EXPECT_EQ(figures(), stored);
}

TEST_F(SlipLoadTest, ClaimSlipLoadsItsClaimsAndTheirWorks) {
  auto slip = Visit();
  slip->SetIsClaim(true);
  // A claim slip records the works of its claims, not those of its lines.
  for (TSlipItem* item : slip->Items()) item->RebuildWorks(WorkMasters());
  for (int i = 0; i < 2; ++i) {
    auto* claim = new TSlipClaim();
    claim->Assign(FDb->LoadMaster(FClaim).get());
    claim->SetMenuKey(FCut);
    claim->SetStaffKey("STAFF_12_2");
    claim->SetMemo(QStringLiteral("%1回目").arg(i + 1));
    claim->SetPrice(TPrice(1000, 100, 1100));
    claim->RebuildWorks(WorkMasters());
    claim->Works()[0]->SetStaffKey(QStringLiteral("STAFF_12_%1").arg(i + 4));
    slip->Claims().Add(claim);
  }
  slip->Calc();
  FDb->SaveSlip(*slip, true);
  ExpectLoadsAs(*slip);
  std::unique_ptr<TSlip> loaded = FDb->LoadSlip(slip->Key());
  ASSERT_EQ(loaded->Claims().Count(), 2);
  EXPECT_EQ(loaded->Claims()[1]->Works()[0]->StaffKey(), "STAFF_12_5");
  EXPECT_EQ(loaded->Claims()[1]->Memo(), "2回目");
}

TEST_F(SlipLoadTest, OneStatementPerKindWhateverTheNumberOfLines) {
  auto small = Visit();
  FDb->SaveSlip(*small, true);
  auto large = Visit();
  for (int i = 0; i < 8; ++i) AddLine(*large, i % 2 ? FShampoo : FTreatment, {"STAFF_12_1=0"});
  large->Calc();
  FDb->SaveSlip(*large, true);
  const int smallCount = StatementsOf([&] { FDb->LoadSlip(small->Key()); });
  const int largeCount = StatementsOf([&] { FDb->LoadSlip(large->Key()); });
  // slip, work masters, the customer's row, contacts and shop entries, services and
  // their masters, items and their menus, approaches, works, stock and points.
  EXPECT_EQ(smallCount, 13);
  EXPECT_EQ(largeCount, smallCount);
}

TEST_F(SlipLoadTest, MissingKeyGivesNullAndDeletedSlipsLoad) {
  EXPECT_FALSE(FDb->LoadSlip("12_3_99"));
  auto slip = Visit();
  FDb->SaveSlip(*slip, true);
  FDb->DeleteSlip(slip->Key(), true);
  std::unique_ptr<TSlip> loaded = FDb->LoadSlip(slip->Key());
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->Deleted());
}

TEST_F(SlipLoadTest, CustomerOfTheSlipRow) {
  auto slip = Visit();
  FDb->SaveSlip(*slip, true);
  // A walk-in customer carries the name typed on the slip.
  Exec("UPDATE customer SET customerType=0");
  Exec("UPDATE slip SET customerName='通りすがり 様'");
  std::unique_ptr<TSlip> walkIn = FDb->LoadSlip(slip->Key());
  EXPECT_EQ(walkIn->Customer().Name(), "通りすがり 様");
  EXPECT_EQ(walkIn->Customer().Key(), FCustomer);
  // A removed customer row: the slip's name and sexuality, a new customer.
  Exec("DELETE FROM customer");
  Exec("UPDATE slip SET sexuality=0");
  std::unique_ptr<TSlip> orphan = FDb->LoadSlip(slip->Key());
  EXPECT_EQ(orphan->Customer().Name(), "通りすがり 様");
  EXPECT_EQ(orphan->Customer().CustomerType(), ctNew);
  EXPECT_EQ(orphan->Customer().Sexuality(), 0);
  EXPECT_EQ(orphan->Sexuality(), 0);
}

TEST_F(SlipLoadTest, WorkKeysWarningsAndZeroDates) {
  auto slip = Visit();
  FDb->SaveSlip(*slip, true);
  FDatabase->ExecSQL(
      "UPDATE slip SET workKeys=:KEYS, summary=:SUMMARY",
      {{"KEYS", "WORK_12_99," + FWorks.last()},
       {"SUMMARY", "WarningCount=2\r\nWarnings[0]=" +
                       EscapeSummaryText(slip->Warnings()[0]->AsString()) + "\r\n"}});
  // Older versions stored an unknown link date as 0000-00-00.
  Exec("SET SESSION sql_mode=''");
  Exec("UPDATE slip SET lastDate='0000-00-00', nextDate='0000-00-00', lastKey='12_3_7'");
  Exec("UPDATE slip_service SET lastDate='0000-00-00'");
  std::unique_ptr<TSlip> loaded = FDb->LoadSlip(slip->Key());
  ASSERT_EQ(loaded->Works().Count(), 1);
  EXPECT_EQ(loaded->Works()[0]->Key(), FWorks.last());
  EXPECT_EQ(loaded->Works()[0]->StaffKey(), "STAFF_12_3");
  ASSERT_EQ(loaded->Warnings().Count(), 2);
  EXPECT_EQ(loaded->Warnings()[0]->Message(), "カード未返却");
  EXPECT_TRUE(loaded->Warnings()[1]->Equals(std::make_unique<TLineMemo>().get()));
  EXPECT_EQ(loaded->LastKey(), "12_3_7");
  EXPECT_EQ(loaded->LastDate(), 0);
  EXPECT_EQ(loaded->NextDate(), 0);
  EXPECT_EQ(loaded->Services()[0]->LastDate(), 0);
  // A damaged count does not make lines beyond the summary's own.
  Exec("UPDATE slip SET summary='WarningCount=2000000000\r\n'");
  EXPECT_EQ(FDb->LoadSlip(slip->Key())->Warnings().Count(), 1);
  // The count's line is found after others, on any line break, in any ASCII case.
  Exec("UPDATE slip SET summary='TechCount=3\\nwarningCOUNT=1\\rWarnings[0]=\\r\\n'");
  EXPECT_EQ(FDb->LoadSlip(slip->Key())->Warnings().Count(), 1);
}

TEST_F(SlipLoadTest, DetailRowsFindTheirPlaces) {
  auto slip = Visit();
  // A step nobody did before one that was done: the loaded slip keeps the one done, once.
  auto* idle = new TSlipWork();
  idle->Assign(FDb->LoadMaster(FWorks.first()).get());
  slip->Works().Insert(0, idle);
  FDb->SaveSlip(*slip, true);
  const QString key = slip->Key();
  auto addWork = [&](int AItemID, int AIndex, const QString& AWorkKey, const QString& AStaff) {
    static int number = 100;
    ++number;
    Exec(QStringLiteral("INSERT INTO slip_work(slipKey,slipWorkKey,itemID,workIndex,workKey,"
                        "workName,staffKey,minutes,deleted,workID) VALUES ('%1','w%2',%3,%4,'%5',"
                        "'%5','%6',7,0,%2)")
             .arg(key)
             .arg(number)
             .arg(AItemID)
             .arg(AIndex)
             .arg(AWorkKey, AStaff));
  };
  addWork(-1, 5, "WORK_12_50", "STAFF_12_7");        // no work 5: a new one
  addWork(-1, 5, "WORK_12_50", "STAFF_12_8");        // and again
  addWork(1, 0, FWorks.first(), "STAFF_12_9");       // the retail line has no works
  addWork(100001, 0, FWorks.first(), "STAFF_12_9");  // no claims on this slip
  Exec("INSERT INTO slip_ap(slipKey,approachKey,itemID,menuKey,staffKey,count,deleted) VALUES ('" +
       key + "','a1',2,'" + FCut + "','STAFF_12_9',1,0)");  // itemID = the number of lines
  // A slip-level approach whose menu is gone keeps the row's menu.
  Exec(
      "INSERT INTO slip_ap(slipKey,approachKey,itemID,menuKey,menuName,staffKey,count,deleted) "
      "VALUES ('" +
      key + "','a2',-1,'MENU_12_77','廃止メニュー','STAFF_12_9',1,0)");
  std::unique_ptr<TSlip> loaded = FDb->LoadSlip(key);
  QStringList works;
  for (const TSlipWork* work : loaded->Works()) works << work->Key() + "/" + work->StaffKey();
  EXPECT_EQ(works.join(","),
            FWorks.last() + "/STAFF_12_3,WORK_12_50/STAFF_12_7,WORK_12_50/STAFF_12_8");
  EXPECT_EQ(loaded->Items()[1]->Works().Count(), 0);
  EXPECT_EQ(loaded->Items()[0]->Approaches().Count(), 1);
  EXPECT_EQ(loaded->Items()[1]->Approaches().Count(), 0);
  ASSERT_EQ(loaded->Approaches().Count(), 2);
  EXPECT_EQ(loaded->Approaches()[0]->Key(), "MENU_12_77");
  EXPECT_EQ(loaded->Approaches()[0]->Name(), "廃止メニュー");
}

TEST_F(SlipLoadTest, StockOfTheSlip) {
  auto reserve = Visit();
  reserve->SetStatus(ssReserve);
  FDb->SaveSlip(*reserve, true);
  TSlip bare;
  bare.SetKey(reserve->Key());
  // Without stock rows the slip's movement stays the one its constructor made.
  EXPECT_EQ(FDb->LoadStockAdjustment(bare), 0);
  EXPECT_TRUE(bare.Stock().Items().IsEmpty());
  reserve->SetStatus(ssPaid);
  FDb->SaveSlip(*reserve, true);
  EXPECT_EQ(FDb->LoadStockAdjustment(bare), 1);
  ASSERT_EQ(bare.Stock().Items().Count(), 1);
  EXPECT_EQ(bare.Stock().Items()[0]->Key(), FShampoo);
  EXPECT_EQ(bare.Stock().Items()[0]->Count(), 2);
  EXPECT_EQ(bare.Stock().RelativeKey(), reserve->Key());
}

TEST_F(SlipLoadTest, LoadSlipsOfADay) {
  auto first = Visit();
  FDb->SaveSlip(*first, true);
  auto second = Visit();
  FDb->SaveSlip(*second, true);
  auto otherDay = Visit(EncodeDate(2024, 5, 11));
  FDb->SaveSlip(*otherDay, true);
  FDb->DeleteSlip(second->Key(), true);
  TObjectList<TSlip> list;
  list.Add(std::make_unique<TSlip>());
  EXPECT_EQ(FDb->LoadSlips("12_3", EncodeDate(2024, 5, 10), list), 1);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0]->Key(), first->Key());
}

TEST_F(SlipLoadTest, SlipListFromTheSummaries) {
  auto visit = Visit();
  FDb->SaveSlip(*visit, true);
  auto claim = Visit();
  claim->SetIsClaim(true);
  auto* entry = new TSlipClaim();
  entry->Assign(FDb->LoadMaster(FClaim).get());
  claim->Claims().Add(entry);
  claim->Calc();
  FDb->SaveSlip(*claim, true);
  auto deleted = Visit();
  FDb->SaveSlip(*deleted, true);
  FDb->DeleteSlip(deleted->Key(), true);
  // A service key of the day that only another slip names.
  Exec(
      "INSERT INTO slip_service(slipKey,slipServiceKey,serviceKey,shopKey,date,deleted) VALUES "
      "('12_3_99','x','SERVICE_12_9','12_3','2024-05-10',1)");
  struct TCase {
    int Deleted;
    QStringList Keys;
  };
  for (const TCase& c : {TCase{-1, {"12_3_1", "12_3_2", "12_3_3"}}, TCase{0, {"12_3_1", "12_3_2"}},
                         TCase{1, {"12_3_3"}}}) {
    SCOPED_TRACE(c.Deleted);
    TObjectList<TSlipListData> list;
    EXPECT_EQ(FDb->LoadSlipList("12_3", EncodeDate(2024, 5, 10), list, c.Deleted), 0);
    QStringList keys;
    for (const TSlipListData* data : list) keys << data->SlipKey;
    keys.sort();
    EXPECT_EQ(keys, c.Keys);
  }
  TObjectList<TSlipListData> list;
  FDb->LoadSlipList("12_3", EncodeDate(2024, 5, 10), list, 0);
  ASSERT_EQ(list.Count(), 2);
  const TSlipListData* row = list[0]->SlipKey == visit->Key() ? list[0] : list[1];
  const TSlipListData* claimRow = row == list[0] ? list[1] : list[0];
  EXPECT_EQ(row->MenuMemo, "カット シャンプー ");
  EXPECT_FALSE(row->IsClaim);
  EXPECT_EQ(claimRow->MenuMemo, "やり直し ");
  EXPECT_TRUE(claimRow->IsClaim);
  ASSERT_EQ(row->Services.Count(), 1);
  EXPECT_EQ(row->Services[0]->ServiceKey, FService);
  EXPECT_EQ(row->Services[0]->StaffKey, "STAFF_12_1");
  EXPECT_TRUE(row->Services[0]->IsNamed);
  EXPECT_EQ(row->Services[0]->CustomerType, visit->Services()[0]->CustomerType());
  EXPECT_EQ(row->CustomerShopKey, "12_3");
  EXPECT_EQ(row->CustomerCode, "101");
  EXPECT_EQ(row->CustomerName, "山田 花子");
  EXPECT_EQ(row->TotalSales, visit->TotalSales());
  EXPECT_EQ(row->PaymentTypes, visit->PaymentTypes());
  EXPECT_EQ(row->CustomerParams, visit->GetCustomerParams());
  EXPECT_EQ(int(row->VisitTime), 1000);
}

}  // namespace
}  // namespace pelok
