// The front desk's list queries: the slip list by shop, day, state groups and the deleted
// switch in one of the fixed orders, and a customer's live slips of a day.

#include <gtest/gtest.h>

#include "databases/slipdatabase.h"
#include "lib/sliptimeline.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

// Runs the list queries on rows whose figures follow from the slip ID and the tax, so the tests
// can expect exact keys and sums.
class SlipListQueryTest : public test::TStorageTest {
 protected:
  // A slip row of shop 12_3 on 2024-05-10 (or the given shop and day).
  void AddSlip(int AID, int AStatus, int ATax, int ADeleted = 0,
               const QString& ASummary = QString(), const QString& AShopKey = "12_3",
               const QString& ADate = "2024-05-10", const QString& ACustomer = "CUSTOMER_12_1") {
    // Sales without tax are ten times ATax and sales with tax are 1000 - ATax, so the two columns
    // sort in opposite directions. pointOff equals the slip ID and specialOff is 1. The shop ID is
    // the part of AShopKey after the underscore.
    FDatabase->ExecSQL(
        QStringLiteral(
            "INSERT INTO slip(companyID,shopID,shopKey,slipID,slipKey,date,status,deleted,"
            "customerKey,customerShopID,customerCode,customerName,totalSalesTax,"
            "techSalesWithoutTax,techSalesWithTax,pointOff,specialOff,summary) VALUES "
            "(12,%1,'%2',%3,'%2_%3','%4',%5,%6,'%7',3,'%3','客%3',%8,%9,%10,%3,1,'%11')")
            .arg(AShopKey.section('_', 1).toInt())
            .arg(AShopKey)
            .arg(AID)
            .arg(ADate)
            .arg(AStatus)
            .arg(ADeleted)
            .arg(ACustomer)
            .arg(ATax)
            .arg(ATax * 10)
            .arg(1000 - ATax)
            .arg(ASummary));
  }
  // Returns the slip IDs in the order the query delivered them, without sorting, so callers can
  // test the order too. "12_3_7" becomes "7"; the shop is lost, so IDs must differ between shops
  // within a test.
  QStringList Keys(const TSlipListQuery& AQuery) {
    TObjectList<TSlipListData> list;
    const int count = FDb->LoadSlipList(AQuery, list);
    EXPECT_EQ(count, list.Count());
    QStringList keys;
    for (const TSlipListData* row : list) keys << row->SlipKey.section('_', 2);
    return keys;
  }
  // Starts from all state bits and a fixed order by slip ID, so a test sets only what it is about.
  static TSlipListQuery Query(TSlipStates AStates = TSlipStates::FromBits(0xFF),
                              bool AWithDeleted = false) {
    TSlipListQuery query;
    query.ShopKey = "12_3";
    query.Date = EncodeDate(2024, 5, 10);
    query.States = AStates;
    query.WithDeleted = AWithDeleted;
    query.Order = sloSlipID;
    return query;
  }
};

TEST_F(SlipListQueryTest, StateGroupsAndTheDeletedSwitchChooseTheRows) {
  // Slip IDs are the status plus one: status 4, paid, is slip 5.
  for (int status = 0; status < 6; ++status) AddSlip(status + 1, status, 10);
  AddSlip(7, 2, 10, 1);  // deleted while in the shop
  AddSlip(8, 4, 10, 1);  // deleted after payment
  AddSlip(9, 2, 10, 0, {}, "12_4");
  AddSlip(10, 2, 10, 0, {}, "12_3", "2024-05-11");
  // The six low bits stand for the statuses 0 to 5 inserted above.
  const TSlipStates all = TSlipStates::FromBits(0x3F);
  struct TCase {
    const char* Name;
    TSlipStates States;
    bool WithDeleted;
    QStringList Keys;
  };
  // ssReserve alone brings statuses 0 and 1, and removing ssPaid drops both 4 and 5, so the
  // neighbouring status follows its group. A set with none of the group states filters nothing.
  // WithDeleted adds deleted slips whatever their status: slip 7 has status 2 and still appears
  // under ssPaid.
  const TCase cases[] = {
      {"every state", all, false, {"1", "2", "3", "4", "5", "6"}},
      {"paid released", all - TSlipStates{ssPaid}, false, {"1", "2", "3", "4"}},
      {"all four released",
       TSlipStates{ssNotVisit, ssLeaved},
       false,
       {"1", "2", "3", "4", "5", "6"}},
      {"reserved only", TSlipStates{ssReserve}, false, {"1", "2"}},
      {"paid with deleted", TSlipStates{ssPaid}, true, {"5", "6", "7", "8"}},
      {"every state with deleted", all, true, {"1", "2", "3", "4", "5", "6", "7", "8"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Keys(Query(c.States, c.WithDeleted)), c.Keys);
  }
}

// Taxes 30, 10 and 20 are inserted out of order, so neither insertion order nor slip ID can pass
// for the sorted result.
TEST_F(SlipListQueryTest, TheServerSortsByTheChosenColumnInBothDirections) {
  AddSlip(1, 4, 30);
  AddSlip(2, 4, 10);
  AddSlip(3, 4, 20);
  TSlipListQuery query = Query();
  query.Order = sloTotalSalesTax;
  EXPECT_EQ(Keys(query), QStringList({"2", "3", "1"}));
  query.Desc = true;
  EXPECT_EQ(Keys(query), QStringList({"1", "3", "2"}));
  // The technique sales of the tax display: without tax rises with the tax here, with tax
  // falls.
  query.Order = sloTechSales;
  // Ascending again: without tax the values are 300, 100 and 200, giving 2, 3, 1; with tax they
  // are 970, 990 and 980, giving 1, 3, 2. ttNone sorts like ttExclude.
  query.Desc = false;
  query.TaxType = ttExclude;
  EXPECT_EQ(Keys(query), QStringList({"2", "3", "1"}));
  query.TaxType = ttInclude;
  EXPECT_EQ(Keys(query), QStringList({"1", "3", "2"}));
  query.TaxType = ttNone;
  EXPECT_EQ(Keys(query), QStringList({"2", "3", "1"}));
}

TEST_F(SlipListQueryTest, EveryShownServiceGetsAnEntryAlsoWithoutStaff) {
  // The doubled backslashes reach the server as \r\n inside the SQL literal, where MySQL turns
  // them into line breaks. The summary names a staff member only for the first service and does
  // not mention the third.
  AddSlip(1, 2, 10, 0,
          "SERVICE_12_1.StaffKey=STAFF_12_5\\r\\nSERVICE_12_1.IsNamed=1\\r\\n"
          "SERVICE_12_1.CustomerType=2\\r\\nSERVICE_12_2.CustomerType=1");
  TSlipListQuery query = Query();
  // The entries come back in the order of these keys, one for each, even where the summary has no
  // line for it.
  query.ServiceKeys = {"SERVICE_12_1", "SERVICE_12_2", "SERVICE_12_3"};
  TObjectList<TSlipListData> list;
  ASSERT_EQ(FDb->LoadSlipList(query, list), 1);
  const TSlipListData& row = *list[0];
  ASSERT_EQ(row.Services.Count(), 3);
  EXPECT_EQ(row.Services[0]->StaffKey, "STAFF_12_5");
  EXPECT_TRUE(row.Services[0]->IsNamed);
  EXPECT_EQ(row.Services[0]->CustomerType, ctReturn);
  EXPECT_EQ(row.Services[1]->StaffKey, "");
  EXPECT_EQ(row.Services[1]->CustomerType, ctNew);
  EXPECT_EQ(row.Services[2]->ServiceKey, "SERVICE_12_3");
  // Built from company 12 and the customerShopID 3 of the row.
  EXPECT_EQ(row.CustomerShopKey, "12_3");
  // The sum of pointOff, 1 for slip 1, and specialOff, also 1.
  EXPECT_EQ(row.SlipOff, 2);
  EXPECT_EQ(row.TotalSales.Tax, 10);
}

TEST_F(SlipListQueryTest, ACustomersLiveSlipsOfTheDayInEveryShop) {
  AddSlip(1, 2, 10);
  // Inserted second and with the higher ID, but expected first below: the shop's key 12_2 sorts
  // before 12_3, so the order does not follow the slip ID.
  AddSlip(12, 4, 10, 0, {}, "12_2");
  AddSlip(3, 4, 10, 1);                                             // deleted
  AddSlip(4, 2, 10, 0, {}, "12_3", "2024-05-11");                   // another day
  AddSlip(5, 2, 10, 0, {}, "12_3", "2024-05-10", "CUSTOMER_12_2");  // another customer
  const QList<TCustomerDaySlip> slips =
      FDb->LoadCustomerDaySlips("CUSTOMER_12_1", EncodeDate(2024, 5, 10));
  // Two of the five rows remain: the query spans shops but drops the deleted slip, the other day
  // and the other customer.
  ASSERT_EQ(slips.size(), 2);
  EXPECT_EQ(slips[0].SlipKey, "12_2_12");
  EXPECT_EQ(slips[0].SlipID, 12);
  EXPECT_EQ(slips[0].Status, ssPaid);
  EXPECT_EQ(slips[0].ShopKey, "12_2");
  EXPECT_EQ(slips[1].SlipKey, "12_3_1");
  EXPECT_EQ(slips[1].Status, ssVisited);
  // A key with a quote is a value, not SQL.
  EXPECT_TRUE(FDb->LoadCustomerDaySlips("x' OR '1'='1", EncodeDate(2024, 5, 10)).isEmpty());
}

}  // namespace
}  // namespace pelok
