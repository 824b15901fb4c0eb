/*
 * Checks the links between a customer's visits in slip and slip_service, the customer summary and
 * the visit types against rows written straight into the database. Each test inserts slips through
 * Insert, runs an update on FDb and compares columns that SQL joins into one string. Item-only
 * visits, same-day visits and a second customer show which rows an update must skip or leave
 * untouched. A repeated chain or visit type update must return 0, so its result counts changed
 * rows, not visited ones.
 */
#include <gtest/gtest.h>

#include "lib/datetime.h"
#include "lib/slips.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

const QString Customer = "CUSTOMER_12_3_1";

class SlipChainStorageTest : public test::TStorageTest {
 protected:
  // A slip row and one service row per visit kind of AServices ("H", "N").
  void Insert(int AID, const char* ADate, bool ATech, const QString& AServices,
              const QString& ACustomer = Customer, int APaid = 1) {
    const QString key = QStringLiteral("12_3_%1").arg(AID);
    const QString date = QString::fromLatin1(ADate);
    // Sales are 1000 * AID and go wholly to the technical or the item column: slip 3 as a
    // technical visit holds 3000, 3000 and 0. The summary test derives its totals and averages
    // from this. lastDays starts at 0, while the link columns are left out.
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO slip(companyID,shopID,slipID,shopKey,slipKey,"
                                      "customerKey,date,y,isPaid,isValid,isTech,isItem,staffKey,"
                                      "namedStaffKey,customerType,lastDays,totalSalesWithTax,"
                                      "techSalesWithTax,itemSalesWithTax,deleted) VALUES "
                                      "(12,3,%1,'12_3','%2','%3','%4',%5,%6,1,%7,%8,'S%1','',0,0,"
                                      "%9,%10,%11,0)")
                           .arg(AID)
                           .arg(key, ACustomer, date, date.left(4))
                           .arg(APaid)
                           .arg(ATech ? 1 : 0)
                           .arg(ATech ? 0 : 1)
                           .arg(1000 * AID)
                           .arg(ATech ? 1000 * AID : 0)
                           .arg(ATech ? 0 : 1000 * AID));
    // The position in AServices becomes the serviceID and the end of the row key, the letter
    // becomes the serviceKey: "HN" on slip 4 gives 12_3_4_0 for H and 12_3_4_1 for N.
    for (int i = 0; i < AServices.size(); ++i)
      FDatabase->ExecSQL(
          QStringLiteral("INSERT INTO slip_service(companyID,shopID,slipID,serviceID,shopKey,"
                         "slipKey,slipServiceKey,serviceKey,customerKey,date,y,isPaid,isValid,"
                         "isTech,staffKey,namedStaffKey,customerType,deleted) VALUES "
                         "(12,3,%1,%2,'12_3','%3','%3_%2','%4','%5','%6',%7,%8,1,%9,'S%1','',0,0)")
              .arg(AID)
              .arg(i)
              .arg(key, AServices.mid(i, 1), ACustomer, date, date.left(4))
              .arg(APaid)
              .arg(ATech ? 1 : 0));
  }
  // CONCAT_WS drops a NULL together with its separator but keeps an empty string. A chained row
  // without a previous visit therefore reads 12_3_1//0/..., while an untouched one reads 12_3_5/0,
  // where the 0 is the lastDays from Insert.
  std::string Links() {
    return Str("SELECT GROUP_CONCAT(CONCAT_WS('/',slipKey,lastKey,lastDays,nextKey,nextDays) ORDER "
               "BY "
               "slipID SEPARATOR ' ') FROM slip WHERE customerKey='" +
               Customer + "'")
        .toStdString();
  }
  // Here lastKey and nextKey name service rows, not slips; nextSlipKey names the slip that the
  // next row belongs to.
  std::string ServiceLinks() {
    return Str("SELECT GROUP_CONCAT(CONCAT_WS('/',slipServiceKey,lastKey,nextSlipKey,nextKey) "
               "ORDER BY "
               "slipServiceKey SEPARATOR ' ') FROM slip_service WHERE customerKey='" +
               Customer + "'")
        .toStdString();
  }
  // The customer's visits: two on one day, an item-only visit last.
  void Visits() {
    // The gaps are 31 days up to 02-10 and 29 from there to 03-10, as 2024 is a leap year.
    Insert(1, "2024-01-10", true, "H");
    Insert(2, "2024-02-10", true, "H");
    Insert(3, "2024-02-10", true, "N");
    Insert(4, "2024-03-10", true, "HN");
    Insert(5, "2024-04-10", false, "H");
  }
};

TEST_F(SlipChainStorageTest, EveryChainRowLinksToItsNearestVisits) {
  Visits();
  // This visit falls between the other customer's 02-10 and 03-10, so a chain that ignored
  // customerKey would run through it.
  Insert(6, "2024-02-20", true, "H", "CUSTOMER_12_3_2");
  EXPECT_GT(FDb->UpdateSlipChain(Customer, 0), 0);
  // Same-day rows never link to each other; a later row takes the last of them, an
  // earlier one the first; the item-only visit takes no part.
  EXPECT_EQ(Links(),
            "12_3_1//0/12_3_2/31 12_3_2/12_3_1/31/12_3_4/29 12_3_3/12_3_1/31/12_3_4/29 "
            "12_3_4/12_3_3/29//0 12_3_5/0");
  // Services chain by serviceKey: H runs through slips 1, 2 and 4, N through 3 and 4. The two rows
  // of slip 4 thus have different previous rows.
  EXPECT_EQ(ServiceLinks(),
            "12_3_1_0//12_3_2/12_3_2_0 12_3_2_0/12_3_1_0/12_3_4/12_3_4_0 "
            "12_3_3_0//12_3_4/12_3_4_1 12_3_4_0/12_3_2_0// 12_3_4_1/12_3_3_0// 12_3_5_0");
  // A missing next visit is stored as 1899-12-30, day zero of Delphi-style dates; a NULL would
  // vanish from the joined text.
  EXPECT_EQ(Str("SELECT CONCAT_WS('/',nextDate,lastDate) FROM slip WHERE slipKey='12_3_4'"),
            "1899-12-30/2024-02-10");
  // Nothing changes a second time, so nothing is written or stamped.
  EXPECT_EQ(FDb->UpdateSlipChain(Customer, 0), 0);

  // The last technical visit deleted: the visits before it lose their next link although
  // a later item-only visit exists.
  FDatabase->ExecSQL("UPDATE slip SET deleted=1 WHERE slipKey='12_3_4'");
  FDatabase->ExecSQL("UPDATE slip_service SET deleted=1 WHERE slipKey='12_3_4'");
  FDb->UpdateSlipChain(Customer, 0);
  // Links does not filter on deleted, so slip 4 still appears, with the links it had before its
  // deletion.
  EXPECT_EQ(Links(),
            "12_3_1//0/12_3_2/31 12_3_2/12_3_1/31//0 12_3_3/12_3_1/31//0 "
            "12_3_4/12_3_3/29//0 12_3_5/0");
  EXPECT_EQ(Str("SELECT lastKey FROM slip WHERE slipKey='12_3_6'"), "");
}

TEST_F(SlipChainStorageTest, ALimitLeavesEarlierRowsAlone) {
  Visits();
  // The marker reveals a rewrite: recomputed, row 1 would have an empty lastKey and 12_3_2 as
  // nextKey.
  FDatabase->ExecSQL("UPDATE slip SET lastKey='stale',nextKey='stale' WHERE slipKey='12_3_1'");
  // The limit bounds the rows written, not those looked at: slip 1 of 01-10 stays stale but is
  // still the previous visit of slips 2 and 3.
  FDb->UpdateSlipChain(Customer, EncodeDate(2024, 2, 1));
  EXPECT_EQ(Links(),
            "12_3_1/stale/0/stale 12_3_2/12_3_1/31/12_3_4/29 12_3_3/12_3_1/31/12_3_4/29 "
            "12_3_4/12_3_3/29//0 12_3_5/0");
}

TEST_F(SlipChainStorageTest, TheCompanyRebuildAgreesWithThePerCustomerUpdate) {
  test::TPinnedClock clock(EncodeDate(2024, 6, 1));
  Visits();
  Insert(6, "2024-02-20", true, "H", "CUSTOMER_12_3_2");
  Insert(7, "2024-02-25", true, "H", "CUSTOMER_12_3_2");
  // Not reset between runs, so it holds the position from the latest progress call; the checks for
  // 0 below depend on that.
  int last = 0;
  auto progress = [&](TObject*, int, bool&, const QString&, int APosition) { last = APosition; };
  FDb->BuildSlipChain(progress);
  FDb->BuildSlipServiceChain(progress);
  // The rebuild links the middle visits as the per-customer update does.
  EXPECT_EQ(Str("SELECT CONCAT_WS('/',lastKey,nextKey) FROM slip WHERE slipKey='12_3_3'"),
            "12_3_1/12_3_4");
  EXPECT_EQ(Str("SELECT nextKey FROM slip WHERE slipKey='12_3_6'"), "12_3_7");
  // Both customers are brought up to date first, so the rebuilds that follow have nothing left to
  // change and must report position 0.
  FDb->UpdateSlipChain(Customer, 0);
  FDb->UpdateSlipChain("CUSTOMER_12_3_2", 0);
  const std::string links = Links() + ServiceLinks();
  FDb->BuildSlipChain(progress);
  EXPECT_EQ(last, 0);
  FDb->BuildSlipServiceChain(progress);
  EXPECT_EQ(last, 0);
  FDb->BuildSlipNextChain(progress);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(Links() + ServiceLinks(), links);
  // The message reports the update of next-visit data as finished with 0 rows; exactly two such
  // entries may exist after all the runs.
  EXPECT_EQ(
      Int("SELECT COUNT(*) FROM log WHERE message='伝票データの次回来店情報の更新完了 (0 件)'"), 2);
}

TEST_F(SlipChainStorageTest, SummaryFollowsTheYearOfTheRebuild) {
  test::TPinnedClock clock(EncodeDate(2025, 1, 1));
  Insert(1, "2023-12-01", true, "H");
  Insert(2, "2024-03-01", true, "H");
  Insert(3, "2024-05-01", true, "H");
  Insert(4, "2025-01-01", false, "H");
  // Must come before the summary, because Insert leaves lastDays at 0 and the visit cycle needs
  // the real gaps.
  FDb->UpdateSlipChain(Customer, 0);
  FDb->UpdateCustomerSummary(Customer);
  // The last visit is the latest technical one, slip 3, though slip 4 is later and counts in the
  // totals. The cycle 51 is (0 + 91 + 61) / 3 rounded, the first visit adding 0. The averages are
  // 6000 / 3, 4000 / 1 and 10000 / 4.
  EXPECT_EQ(Str("SELECT CONCAT_WS('/',lastSlipKey,lastDate,firstDate,thisYear,lastYear,"
                "thisYearCount,lastYearCount,allCount,thisYearTotalSalesWithTax,"
                "lastYearTotalSalesWithTax,allTotalSalesWithTax,latestCycle,"
                "latestAvgTechSalesWithTax,latestAvgItemSalesWithTax,latestAvgTotalSalesWithTax,"
                "deleted) FROM customer_summary"),
            "12_3_3/2024-05-01/2023-12-01/2025/2024/1/2/4/4000/5000/10000/"
            "51/2000/4000/2500/0");

  // The latest two visits hold no technical one: no cycle, no technical average.
  LatestCount = 1;
  // With a count of 1 only slip 4 is considered, whose item sales are 4000. IFNULL makes the two
  // NULL columns visible as '-'.
  FDb->UpdateCustomerSummary(Customer);
  EXPECT_EQ(Str("SELECT CONCAT_WS('/',IFNULL(latestCycle,'-'),IFNULL(latestAvgTechSalesWithTax,"
                "'-'),latestAvgItemSalesWithTax) FROM customer_summary"),
            "-/-/4000");
  // Without a technical visit left the summary names none.
  FDatabase->ExecSQL("UPDATE slip SET deleted=1 WHERE isTech=1");
  // Only the item-only slip 4 is left: lastSlipKey becomes an empty string, lastDate NULL, and the
  // visit still counts.
  FDb->UpdateCustomerSummary(Customer);
  EXPECT_EQ(Str("SELECT CONCAT_WS('/',lastSlipKey,IFNULL(lastDate,'-'),allCount) FROM "
                "customer_summary"),
            "/-/1");
}

TEST_F(SlipChainStorageTest, VisitTypesNumberTheCustomersVisitsOnly) {
  Insert(1, "2024-01-10", true, "H");
  Insert(2, "2024-02-10", true, "H");
  // Unpaid and on the same day as slip 2, yet it takes a number of its own: slip 2 gets type 2,
  // slip 3 type 3.
  Insert(3, "2024-02-10", true, "N", Customer, 0);
  Insert(4, "2024-03-10", true, "H");
  Insert(5, "2024-03-20", false, "H");
  Insert(6, "2024-04-10", true, "H", "CUSTOMER_12_3_2");
  // A mark on the other customer's row that must survive; its remaining flags are NULL, hence the
  // short "0/1" at the end.
  FDatabase->ExecSQL("UPDATE slip SET isNew=1 WHERE slipKey='12_3_6'");
  FDb->UpdateCustomerType(Customer);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT_WS('/',customerType,isNew,isReturn,isFixed,isFree) "
                "ORDER BY slipID SEPARATOR ' ') FROM slip"),
            "1/1/0/0/0 2/0/1/0/0 3/0/0/1/0 3/0/0/1/0 0/0/0/0/1 0/1");
  // Service rows take the type of their slip, including 0 for the item-only visit.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(customerType ORDER BY slipServiceKey) FROM slip_service WHERE "
                "customerKey='" +
                Customer + "'"),
            "1,2,3,3,0");
  EXPECT_EQ(FDb->UpdateCustomerType(Customer), 0);
}

}  // namespace
}  // namespace pelok
