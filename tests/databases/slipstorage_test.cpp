/*
 * Drives the storage of slips against a live database and compares what is left in the tables,
 * literally, with expected keys, amounts and flags. The fixture builds unsaved slips in memory;
 * each test hands them to FDb, which saves, deletes, restores or links them, and then reads the
 * rows back with SQL. Failures are provoked from outside: a statement hook on FDb's connection
 * marks the moment, and a second connection, FOther, kills the link there. Fingerprint condenses
 * the tables into text, so that "nothing stayed" is one comparison. Since keys are numbered in the
 * order of saving, the order of saves within a test decides the literals it expects.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "databases/connection.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/errors.h"
#include "lib/messages.h"
#include "lib/slips.h"
#include "lib/slipsummary.h"
#include "lib/stringlist.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// The customer of each Visit that names no other. Expected keys such as PAY_CUSTOMER_12_3_1_1 and
// CUSTOMER_12_3_1_1 contain this text, so changing it means changing those literals too.
const QString SlipCustomer = "CUSTOMER_12_3_1";

// Builders for slips, a text image of the tables, and tools that cut FDb's link at a chosen
// statement. The builders return slips that have no key or ID yet; SaveSlip gives them both.
class SlipStorageTest : public test::TStorageTest {
 protected:
  void SetUp() override {
    test::TStorageTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be asked for here before another connection is opened.
    if (HasFatalFailure()) return;
    FOther = Connect();
  }

  // The tax is the eleventh part of the gross price in whole numbers, and the net is the rest, so
  // the two add up to the gross: 1100 gives 1000 + 100, and 1001 gives 910 + 91. The slip's own
  // totals are not touched.
  static TSlipItem* AddItem(TSlip& ASlip, const QString& AMenu, const QString& AService,
                            const QStringList& AStaff, qint32 ASalesWithTax) {
    auto* item = new TSlipItem(&ASlip);
    item->SetKey(AMenu);
    item->SetName(QStringLiteral("メニュー") + AMenu);
    item->SetServiceKey(AService);
    item->SetCount(1);
    item->SetSales(TPrice(ASalesWithTax - ASalesWithTax / 11, ASalesWithTax / 11, ASalesWithTax));
    // An entry is a staff key with an optional "=1" or "=0". The golden test shows the effect:
    // "STAFF_12_1=1" is stored with isNamed 1 and its key, "STAFF_12_2=0" with isNamed 0 and an
    // empty namedStaffKey.
    for (const QString& staff : AStaff) item->StaffKeys().Add(staff);
    ASlip.Items().Add(item);
    return item;
  }

  // A paid technical visit of the customer with one service and one line.
  std::unique_ptr<TSlip> Visit(TDate ADate, const QString& ACustomer = SlipCustomer,
                               TSlipState AStatus = ssPaid) {
    // The totals and the cash payment are set by hand to match the single line of 1100. A test
    // that adds or removes lines afterwards keeps these figures unless it sets them itself.
    auto slip = std::make_unique<TSlip>();
    slip->SetShopID(3);
    slip->SetDate(ADate);
    slip->SetStatus(AStatus);
    slip->Customer().SetKey(ACustomer);
    slip->Customer().SetCustomerType(ctFixed);
    slip->SetCustomerType(ctFixed);
    slip->SetStaffKey("STAFF_12_1");
    slip->SetSlipTypes(TSlipTypes{stValid, stTech});
    slip->SetTechCount(1);
    slip->SetTotalSales(TPrice(1000, 100, 1100));
    slip->SetTechSales(TPrice(1000, 100, 1100));
    auto* service = new TSlipService();
    service->SetKey("SERVICE_12_1");
    service->SetStaffKey("STAFF_12_1");
    service->SetTechCount(1);
    service->SetSlipTypes(TSlipTypes{stValid, stTech});
    slip->Services().Add(service);
    AddItem(*slip, "MENU_12_1", "SERVICE_12_1", {"STAFF_12_1=1"}, 1100);
    slip->SetCashPayment(1100);
    return slip;
  }

  // Three services; lines with one, two, three and eight staff; approaches on a line and
  // on the slip; a step nobody did among the slip's works.
  std::unique_ptr<TSlip> Golden() {
    auto slip = Visit(EncodeDate(2024, 5, 10));
    for (const char* key : {"SERVICE_12_2", "SERVICE_12_3"}) {
      auto* service = new TSlipService();
      service->SetKey(key);
      service->SetStaffKey("STAFF_12_2");
      slip->Services().Add(service);
    }
    AddItem(*slip, "MENU_12_2", "SERVICE_12_2", {"STAFF_12_1=1", "STAFF_12_2=0"}, 1001);
    AddItem(*slip, "MENU_12_3", "SERVICE_12_3", {"STAFF_12_1=0", "STAFF_12_2=1", "STAFF_12_3"},
            300);
    QStringList eight;
    for (int i = 1; i <= 8; ++i) eight << QStringLiteral("STAFF_12_%1=0").arg(i);
    TSlipItem* busy = AddItem(*slip, "MENU_12_4", "SERVICE_12_9", eight, 800);
    // Kind and stock flag together make this the one line that books a stock movement; tests that
    // delete the last line rely on it being this one.
    busy->SetKind(mkItem);
    busy->SetManageStock(true);
    busy->AddApproach()->SetStaffKey("STAFF_12_4");
    // This approach hangs on the slip and not on a line, so its row is expected with itemID -1 and
    // an empty itemKey.
    auto* approach = new TApproach();
    approach->SetKey("MENU_12_5");
    slip->Approaches().Add(approach);
    for (const char* staff : {"", "STAFF_12_5"}) {
      auto* work = new TSlipWork();
      // The count is taken before the work is added, so the keys are WORK_12_1 for the one without
      // staff and WORK_12_2 for STAFF_12_5.
      work->SetKey(QStringLiteral("WORK_12_%1").arg(slip->Works().Count() + 1));
      work->SetStaffKey(staff);
      slip->Works().Add(work);
    }
    return slip;
  }

  // The same as Str, under a name that tells the reader that several rows are folded into one text
  // by GROUP_CONCAT.
  QString Rows(const QString& ASQL) { return Str(ASQL); }

  // What a save leaves, without the stamps and the numbers new rows draw.
  std::string Fingerprint() {
    // Each query gives one line of the text, in the order of the list. The slip_log query must
    // stay at index 10, because DeleteAndRestoreLeaveRetiredRowsDeleted removes that line by its
    // number. For cash and stock the total row count goes in as well, so an added row shows even
    // when it is deleted.
    QString text;
    for (const char* sql :
         {"SELECT GROUP_CONCAT(CONCAT_WS('|',slipKey,deleted,status,lastKey,nextKey,"
          "totalSalesWithTax,nextReserveKey) ORDER BY slipKey) FROM slip",
          "SELECT GROUP_CONCAT(CONCAT_WS('|',itemKey,deleted) ORDER BY itemKey) FROM slip_item",
          "SELECT GROUP_CONCAT(CONCAT_WS('|',slipServiceKey,deleted,lastKey,nextKey) ORDER BY "
          "slipServiceKey) FROM slip_service",
          "SELECT GROUP_CONCAT(CONCAT_WS('|',staffIndexKey,deleted) ORDER BY staffIndexKey) FROM "
          "slip_itemstaff",
          "SELECT GROUP_CONCAT(CONCAT_WS('|',approachKey,deleted) ORDER BY approachKey) FROM "
          "slip_ap",
          "SELECT GROUP_CONCAT(CONCAT_WS('|',slipWorkKey,deleted) ORDER BY slipWorkKey) FROM "
          "slip_work",
          "SELECT CONCAT(COUNT(*),':',GROUP_CONCAT(IF(deleted=0,price,NULL))) FROM cash",
          "SELECT CONCAT(COUNT(*),':',GROUP_CONCAT(IF(deleted=0,CONCAT(menuKey,'x',count),NULL)))"
          " FROM stock",
          "SELECT GROUP_CONCAT(CONCAT_WS('|',paymentKey,deleted,price,completed) ORDER BY "
          "paymentKey) FROM customer_payment",
          "SELECT GROUP_CONCAT(CONCAT_WS('|',pointKey,deleted,enabled) ORDER BY pointKey) FROM "
          "customer_point",
          "SELECT GROUP_CONCAT(CONCAT_WS('|',slipKey,action) ORDER BY id) FROM slip_log",
          "SELECT GROUP_CONCAT(CONCAT_WS('|',customerKey,lastSlipKey,allCount,"
          "allTotalSalesWithTax) ORDER BY customerKey) FROM customer_summary",
          "SELECT GROUP_CONCAT(CONCAT_WS('|',slipKey,tableName,rowKey) ORDER BY slipKey,"
          "tableName,rowKey) FROM slip_deleted_row"})
      text += Str(sql) + QLatin1Char('\n');
    return text.toStdString();
  }

  // The server ends FDb's session and rolls back its open transaction; FDb notices at its next
  // statement or commit. The thread ID is asked for at each call because a reconnected link has a
  // new one. Sending this through FOther adds no statement to FDb's own count.
  void Kill() {
    FOther->ExecSQL(QStringLiteral("KILL CONNECTION %1").arg(FDb->Connection()->ThreadID()));
  }

  // Runs AWork again and again, cut off by a lost link before its first statement, then its
  // second, and so on, with AAfterCut after each cut run; the number of cuts, once AWork
  // ran through.
  int CutOffEverywhere(const std::function<void()>& AWork, const std::function<void()>& AAfterCut) {
    // With work of three statements, k = 1, 2 and 3 each cut one run and k = 4 is never reached,
    // so the fourth run completes and 3 is returned. The effects of that last run stay in the
    // database, and AAfterCut is not called for it.
    for (int k = 1;; ++k) {
      SCOPED_TRACE(k);
      bool cut = false;
      // The hook refers to cut and k of this round, so it must be taken off before the round ends.
      // It also relies on Index counting from the start again in each run.
      FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
        if (AEvent.Point == spBeforeStatement && AEvent.Index == k) {
          cut = true;
          Kill();
        }
      });
      try {
        AWork();
      } catch (const EDatabaseError& E) {
        // Only a database error is caught here, and it must be of the lost link kind. Another
        // exception type leaves the helper and fails the test.
        EXPECT_EQ(E.Kind(), dekLostLink);
      }
      // Taken off before AAfterCut, so that the checks cannot set off another kill.
      FDb->Connection()->SetStatementHook(nullptr);
      if (!cut) return k - 1;
      AAfterCut();
    }
  }

  // The number of statements AWork sends in its transaction.
  int StatementsOf(const std::function<void()>& AWork) {
    // The highest index seen is the count, and it stays 0 when nothing is sent. AWork has to catch
    // its own exceptions, or the hook would remain on the connection with a dangling reference to
    // count.
    int count = 0;
    FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
      if (AEvent.Point == spBeforeStatement) count = std::max(count, AEvent.Index);
    });
    AWork();
    FDb->Connection()->SetStatementHook(nullptr);
    return count;
  }

  // A session apart from FDb: it can kill FDb's link, and it sees FDb's rows only once they are
  // committed.
  std::unique_ptr<TDatabase> FOther;
};

// Checks how keys and shares are derived. The slip's key is the shop key plus a running number,
// 12_3 and 1, and the detail rows append their own index, as in 12_3_1_0; staff rows append the
// line's index and the staff's, as in 12_3_1_1_0.
TEST_F(SlipStorageTest, GoldenSlipWritesEveryDetailTable) {
  auto slip = Golden();
  FDb->SaveSlip(*slip, true);
  EXPECT_EQ(slip->Key(), "12_3_1");
  EXPECT_EQ(slip->ShopKey(), "12_3");
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(slipServiceKey ORDER BY serviceID) FROM slip_service"),
            "12_3_1_0,12_3_1_1,12_3_1_2");
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(itemKey,':',staffKey) ORDER BY itemID) FROM "
                 "slip_item"),
            "12_3_1_0:STAFF_12_1,12_3_1_1:STAFF_12_2,12_3_1_2:STAFF_12_2,12_3_1_3:STAFF_12_1");
  // 1001 shared by two: 500.5 goes to the even 500 each.
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT_WS('/',staffIndexKey,namedStaffKey,isNamed,rate,count,"
                 "salesWithTax) ORDER BY staffIndex) FROM slip_itemstaff WHERE itemID=1"),
            "12_3_1_1_0/STAFF_12_1/1/0.5/0.500/500,12_3_1_1_1//0/0.5/0.500/500");
  // Three staff share a count of 1 as 0.5 + 0.25 + 0.25: the row with index 0 takes half and the
  // other two split the rest, so the sum over the line is still 1.
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(count ORDER BY staffIndex) FROM slip_itemstaff WHERE "
                 "itemID=2"),
            "0.500,0.250,0.250");
  // With eight staff, seven get 0.1 and the first gets what is left, 0.3, so the rates again add
  // up to 1.
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(rate ORDER BY staffIndex) FROM slip_itemstaff WHERE "
                 "itemID=3"),
            "0.3,0.1,0.1,0.1,0.1,0.1,0.1,0.1");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip_itemstaff"), 1 + 2 + 3 + 8);
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT_WS('/',approachKey,itemID,itemKey,menuKey) ORDER BY "
                 "approachID) FROM slip_ap"),
            "12_3_1_0/3/12_3_1_3/MENU_12_4,12_3_1_1/-1//MENU_12_5");
  // The step nobody did keeps its number.
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT_WS('/',slipWorkKey,itemID,workIndex,itemKey) ORDER "
                 "BY workID) FROM slip_work"),
            "12_3_1_1/-1/1/");
  // 2024-05-10 is a Friday, day 6 when Sunday is 1. 1899-12-30 is day zero of TDate and stands
  // here for a slip without an earlier visit. workKeys names just the step that has a staff
  // member.
  EXPECT_EQ(Rows("SELECT CONCAT_WS('/',slipKey,shopKey,status,date,dayOfWeek,isPaid,isValid,isTech,"
                 "serviceCount,lastDate,workKeys,customerKey) FROM slip"),
            "12_3_1/12_3/4/2024-05-10/6/1/1/1/3/1899-12-30/WORK_12_2/CUSTOMER_12_3_1");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip_claim"), 0);
}

// The line gets a work of its own beside the two of the claim. With IsClaim set, the line's
// WORK_12_9 must not reach slip_work.
TEST_F(SlipStorageTest, ClaimSlipWritesItsClaimsWorksOnly) {
  auto slip = Visit(EncodeDate(2024, 5, 10));
  slip->SetIsClaim(true);
  auto* itemWork = new TSlipWork();
  itemWork->SetKey("WORK_12_9");
  itemWork->SetStaffKey("STAFF_12_9");
  slip->Items()[0]->Works().Add(itemWork);
  auto* claim = new TSlipClaim();
  claim->SetKey("CLAIM_12_1");
  claim->SetMenuKey("MENU_12_1");
  for (int i = 0; i < 2; ++i) {
    auto* work = new TSlipWork();
    work->SetKey(QStringLiteral("WORK_12_%1").arg(i + 1));
    work->SetStaffKey("STAFF_12_1");
    claim->Works().Add(work);
  }
  slip->Claims().Add(claim);
  FDb->SaveSlip(*slip, true);
  // Works of the claim at index 0 carry itemID 100000, far above the indexes of the lines, and the
  // menu key comes from the claim. Both works share that itemID and are told apart by their
  // running number.
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT_WS('/',slipWorkKey,itemID,itemKey,menuType,menuKey) "
                 "ORDER BY workID) FROM slip_work"),
            "12_3_1_0/100000/12_3_1_100000/2/MENU_12_1,12_3_1_1/100000/12_3_1_100000/2/MENU_12_1");
  EXPECT_EQ(Rows("SELECT CONCAT_WS('/',slipClaimKey,claimKey,menuKey,isClaim) FROM slip_claim "
                 "JOIN slip USING (slipKey)"),
            "12_3_1_0/CLAIM_12_1/MENU_12_1/1");
}

// A visit past midnight is stored with its stay and work counted over midnight, so the
// day's sums of minutes take it as it lasted.
TEST_F(SlipStorageTest, MinutesPastMidnightSumWithTheDay) {
  // The second visit leaves at 0:30, a smaller clock time than its start. Counted over midnight it
  // stays 23:30 to 0:30, 60 minutes, and is worked on from 23:40 to 0:10, 30 minutes; a plain
  // difference would be negative.
  const struct {
    THMTime Visit, Start, Finish, Leave;
  } visits[] = {
      {THMTime(10, 0), THMTime(10, 10), THMTime(10, 50), THMTime(11, 0)},
      {THMTime(23, 30), THMTime(23, 40), THMTime(0, 10), THMTime(0, 30)},
  };
  for (const auto& v : visits) {
    auto slip = Visit(EncodeDate(2024, 5, 10));
    slip->SetVisitTime(v.Visit);
    slip->SetStartTime(v.Start);
    slip->SetFinishTime(v.Finish);
    slip->SetLeaveTime(v.Leave);
    slip->Services()[0]->SetStartTime(v.Start);
    slip->Services()[0]->SetFinishTime(v.Finish);
    FDb->SaveSlip(*slip, true);
  }
  // Clock times are stored as hour * 100 + minute, so 23:30 reads 2330 and 0:30 reads 30. They
  // cannot be subtracted to get minutes, which is why the minutes have columns of their own.
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT_WS('/',visitTime,leaveTime,stayMinutes,workMinutes) "
                 "ORDER BY slipID) FROM slip"),
            "1000/1100/60/40,2330/30/60/30");
  EXPECT_EQ(Rows("SELECT CONCAT_WS('/',SUM(stayMinutes),SUM(workMinutes)) FROM slip WHERE "
                 "date='2024-05-10'"),
            "120/70");
  EXPECT_EQ(Int("SELECT SUM(workMinutes) FROM slip_service"), 70);
}

// Eight staff, as in Golden, is the most a line can hold. The ninth must be refused before the
// first statement, and the slip in memory must remain unsaved, with ID 0 and no key.
TEST_F(SlipStorageTest, NineStaffOnALineSendNothing) {
  auto slip = Visit(EncodeDate(2024, 5, 10));
  QStringList nine;
  for (int i = 1; i <= 9; ++i) nine << QStringLiteral("STAFF_12_%1=0").arg(i);
  AddItem(*slip, "MENU_12_2", "SERVICE_12_1", nine, 900);
  // The exception is caught inside the lambda so that StatementsOf gets to remove its hook.
  const int sent = StatementsOf([&] {
    try {
      FDb->SaveSlip(*slip, true);
      ADD_FAILURE() << "saved";
    } catch (const EApplicationError& E) {
      EXPECT_EQ(E.Message(), "サポートしていません");
    }
  });
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip"), 0);
  EXPECT_EQ(slip->ID(), 0);
  EXPECT_EQ(slip->Key(), "");
  EXPECT_EQ(sent, 0);
}

// One slip goes through four saves: paid with a balance, paid off with a line less, with a stock
// line again, and no longer paid. Lines and cash that drop out are marked deleted rather than
// removed, so the tests look at the deleted flag and not at the mere presence of a row.
TEST_F(SlipStorageTest, SavesKeepOneLiveRowOfEachRecord) {
  auto slip = Golden();
  slip->SetBalance(500);
  FDb->SaveSlip(*slip, true);
  // A line lost since: its rows stay deleted; paid again: one live cash row.
  slip->Items().Delete(slip->Items().Count() - 1);
  // Needed after a change of lines for the stock to follow them. In
  // DeleteAndRestoreLeaveRetiredRowsDeleted the retail line is removed without this call, and a
  // movement is still live afterwards.
  slip->ResetStockParams();
  slip->SetBalance(0);
  slip->SetCashPayment(1600);
  FDb->SaveSlip(*slip, true);
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(itemKey,':',deleted) ORDER BY itemID) FROM slip_item"),
            "12_3_1_0:0,12_3_1_1:0,12_3_1_2:0,12_3_1_3:1");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip_itemstaff WHERE itemID=3 AND deleted=0"), 0);
  // A save does not update the slip's cash row: it retires CASH_12_3_1 and inserts CASH_12_3_2
  // with the new amount.
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT(cashKey,':',deleted,':',price) ORDER BY cashID) FROM "
                 "cash"),
            "CASH_12_3_1:1:1100,CASH_12_3_2:0:1600");
  // The balance of 500 became a pay-later payment; paid off, the same one completes.
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(CONCAT_WS('/',paymentKey,deleted,price,status,completed)) "
                 "FROM customer_payment"),
            "PAY_CUSTOMER_12_3_1_1/0/0/2/1");
  // The actions seen in these tests are 0 for the first save, 1 for a later save, 2 for a deletion
  // and 3 for a restore.
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(action ORDER BY id) FROM slip_log"), "0,1");
  // The retail line that left the slip leaves the stock movement too.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM stock WHERE deleted=0 AND relativeKind=2"), 0);
  slip->Items()[0]->SetKind(mkItem);
  slip->Items()[0]->SetManageStock(true);
  slip->ResetStockParams();
  FDb->SaveSlip(*slip, true);
  EXPECT_EQ(
      Rows("SELECT GROUP_CONCAT(CONCAT_WS('/',stockKey,menuKey,count,relativeKey)) FROM stock "
           "WHERE deleted=0"),
      "STOCK_12_3_1/MENU_12_1/1/12_3_1");

  // Not paid any more: cash, stock and payment are deleted.
  slip->SetStatus(ssVisited);
  FDb->SaveSlip(*slip, true);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM cash WHERE deleted=0"), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer_payment WHERE deleted=0"), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM stock WHERE deleted=0"), 0);
  // Points are treated differently from cash, stock and payment: the row stays live and is merely
  // unconfirmed.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer_point WHERE deleted=0 AND confirmed=0"), 1);
}

// Settling the balance books a sales entry naming the slip; that money came later and is
// not the slip's own, so neither saving the slip again (paid or not) nor deleting it
// takes it out of the drawer.
TEST_F(SlipStorageTest, TheCashOfASettledBalanceOutlivesTheSlipsSaves) {
  auto slip = Visit(EncodeDate(2024, 5, 10));
  // 600 in cash and 500 still owed make up the total of 1100. This save books CASH_12_3_1, and the
  // settlement below takes the next number, CASH_12_3_2.
  slip->SetCashPayment(600);
  slip->SetBalance(500);
  FDb->SaveSlip(*slip, true);
  TCashItem sales(ckSales);
  sales.ApplyShopParam(3, "12_3");
  sales.SetMemo("未払い金として(青木 花子)");
  // Settling also fills in the sales entry's RelativeKey with the slip's key. A cleanup that went
  // by that key alone would therefore hit this entry too.
  ASSERT_TRUE(FDb->SettleCustomerPayment("PAY_CUSTOMER_12_3_1_1", sales));
  ASSERT_EQ(sales.RelativeKey(), "12_3_1");
  // The left part lists live cash whose memo begins as the slip's own does, the right part the
  // settlement's. CONCAT_WS skips a NULL, so with no live cash of the slip the text is just
  // "CASH_12_3_2", without a bar.
  const QString live =
      "SELECT CONCAT_WS('|',(SELECT GROUP_CONCAT(cashKey) FROM cash WHERE deleted=0 AND "
      "memo LIKE '伝票%'),(SELECT GROUP_CONCAT(cashKey) FROM cash WHERE deleted=0 AND memo "
      "LIKE '未払い%'))";
  struct TStep {
    const char* Name;
    std::function<void()> Run;
    const char* Live;
  };
  // The steps build on each other and must run in this order. Each paid save draws a new number, 3
  // and then 4, while the restore brings back CASH_12_3_4, the row that the deletion took, and not
  // 1 or 3, which earlier saves had retired.
  const TStep steps[] = {
      {"paid again", [&] { FDb->SaveSlip(*slip, true); }, "CASH_12_3_3|CASH_12_3_2"},
      {"no longer paid",
       [&] {
         slip->SetStatus(ssVisited);
         FDb->SaveSlip(*slip, true);
       },
       "CASH_12_3_2"},
      {"paid once more",
       [&] {
         slip->SetStatus(ssPaid);
         FDb->SaveSlip(*slip, true);
       },
       "CASH_12_3_4|CASH_12_3_2"},
      {"deleted", [&] { FDb->DeleteSlip("12_3_1", true); }, "CASH_12_3_2"},
      {"restored", [&] { FDb->RestoreSlip("12_3_1", true); }, "CASH_12_3_4|CASH_12_3_2"},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Run();
    EXPECT_EQ(Rows(live), step.Live);
  }
}

TEST_F(SlipStorageTest, AReservationLinksItsSourceOnce) {
  auto source = Visit(EncodeDate(2024, 5, 10));
  // The line name holds a line break and the text ",NEXT", the same text that the link adds to
  // Customer.Params in the summary. Adding or removing the mark must work on that one value and
  // leave the name alone.
  source->Items()[0]->SetName("二行の\r\nメニュー,NEXT");
  FDb->SaveSlip(*source, true);
  auto reservation = Visit(EncodeDate(2024, 6, 10), SlipCustomer, ssReserve);
  reservation->SetSourceKey(source->Key());
  FDb->SaveSlip(*reservation, true);
  // Saved twice on purpose: the source's params must read "FIXED,NEXT" afterwards, with a single
  // NEXT.
  FDb->SaveSlip(*reservation, true);
  EXPECT_EQ(
      Rows("SELECT CONCAT_WS('/',nextReserveKey,isNextReserved) FROM slip WHERE slipKey='12_3_1'"),
      "12_3_2/1");
  TStringList summary;
  summary.SetText(Str("SELECT summary FROM slip WHERE slipKey='12_3_1'"));
  EXPECT_EQ(ReadSummaryValue(summary, "Customer.Params"), "FIXED,NEXT");
  EXPECT_EQ(ReadSummaryValue(summary, "Items[0].Name"), "二行の\r\nメニュー,NEXT");
  // Unlinked, the memo keeps its text.
  EXPECT_TRUE(FDb->UpdateSlipNextReserve("12_3_1", "", ""));
  summary.SetText(Str("SELECT summary FROM slip WHERE slipKey='12_3_1'"));
  EXPECT_EQ(ReadSummaryValue(summary, "Customer.Params"), "FIXED");
  EXPECT_EQ(ReadSummaryValue(summary, "Items[0].Name"), "二行の\r\nメニュー,NEXT");
  EXPECT_EQ(Int("SELECT isNextReserved FROM slip WHERE slipKey='12_3_1'"), 0);
}

TEST_F(SlipStorageTest, AWalkInRebuildsOnlyTheCustomerWhoLostTheSlip) {
  auto before = Visit(EncodeDate(2024, 4, 1));
  FDb->SaveSlip(*before, true);
  auto slip = Visit(EncodeDate(2024, 5, 10));
  FDb->SaveSlip(*slip, true);
  EXPECT_EQ(Str("SELECT lastSlipKey FROM customer_summary WHERE customerKey='CUSTOMER_12_3_1'"),
            "12_3_2");
  // The slip goes to a walk-in customer: the one who had it is recomputed, the walk-in not.
  slip->BackupCustomerKey();
  // The backup of the customer key has to come before this line, while the slip still holds the
  // old customer; afterwards the old key would be gone and the save could not tell whose
  // statistics to rebuild.
  slip->Customer().SetKey("CUSTOMER_12_3_0");
  slip->Customer().SetCustomerType(ctFree);
  FDb->SaveSlip(*slip, true);
  EXPECT_EQ(Str("SELECT lastSlipKey FROM customer_summary WHERE customerKey='CUSTOMER_12_3_1'"),
            "12_3_1");
  // The first visit pointed to 12_3_2 as the next one. As that slip now belongs to someone else,
  // the link is emptied.
  EXPECT_EQ(Str("SELECT nextKey FROM slip WHERE slipKey='12_3_1'"), "");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer_summary WHERE customerKey='CUSTOMER_12_3_0'"), 0);
}

TEST_F(SlipStorageTest, ANewSlipSkipsTheNumberAMovedSlipKeeps) {
  // Ten slips bring the numbers to two digits, where text order and number order part: "12_3_9"
  // sorts after "12_3_11". Taking the greatest key as text would give a number that is already in
  // use.
  for (int i = 0; i < 10; ++i) FDb->SaveSlip(*Visit(EncodeDate(2024, 5, 1 + i)), false);
  auto moved = Visit(EncodeDate(2024, 5, 20));
  FDb->SaveSlip(*moved, false);
  ASSERT_EQ(moved->Key(), "12_3_11");
  // Only the shop changes; the key keeps its old form. Looking just at the rows of shop 3 would
  // find 10 as the highest number and hand out 11 a second time.
  FDatabase->ExecSQL("UPDATE slip SET shopID=4 WHERE slipKey='12_3_11'");
  const QString before =
      Str("SELECT CONCAT_WS('/',shopID,date,updateTime) FROM slip WHERE slipKey='12_3_11'");
  auto fresh = Visit(EncodeDate(2024, 5, 21));
  FDb->SaveSlip(*fresh, false);
  EXPECT_EQ(fresh->Key(), "12_3_12");
  EXPECT_EQ(Str("SELECT CONCAT_WS('/',shopID,date,updateTime) FROM slip WHERE slipKey='12_3_11'"),
            before);
  // The moved slip's cash must survive as well, since a reused key would make the new slip's save
  // treat that row as its own.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM cash WHERE deleted=0 AND relativeKey='12_3_11'"), 1);

  // Two workstations saving at once get consecutive numbers: the second waits for the
  // first's commit.
  auto other = NewDatabase();
  const qulonglong otherThread = other->Connection()->ThreadID();
  auto mine = Visit(EncodeDate(2024, 5, 22));
  auto theirs = Visit(EncodeDate(2024, 5, 22));
  std::thread second;
  std::atomic<bool> done{false};
  // Once the first save has drawn its number, the second is started in a thread, and the first
  // goes on only when the server shows that thread at GET_LOCK. This forces the overlap instead of
  // hoping for it.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    // The check for joinable keeps a further draw from assigning over a running thread, which
    // would end the program.
    if (AEvent.Point != spAfterDraw || second.joinable()) return;
    second = std::thread([&] {
      other->SaveSlip(*theirs, false);
      done = true;
    });
    test::WaitUntilRunning(*FDatabase, otherThread, "GET_LOCK");
  });
  FDb->SaveSlip(*mine, false);
  FDb->Connection()->SetStatementHook(nullptr);
  // The worker's cash message is handed to this thread.
  while (!done) TMessageManager::DefaultManager().ProcessPending();
  // The join comes before the keys are read, so that the worker has finished with theirs.
  second.join();
  EXPECT_EQ(mine->Key(), "12_3_13");
  EXPECT_EQ(theirs->Key(), "12_3_14");
}

// The save is cut off before each of its statements and before its commit, by a lost
// link: nothing of it stays, the slip keeps what it had, and saving it again gives what
// an uncut save gives.
TEST_F(SlipStorageTest, ASaveCutOffAnywhereLeavesTheOldSlipWhole) {
  // An earlier visit of the same customer gives the cut save old rows to change as well: the next
  // links, the points and the statistics.
  auto previous = Visit(EncodeDate(2024, 4, 1));
  FDb->SaveSlip(*previous, true);
  auto slip = Golden();
  slip->SetBalance(500);
  slip->SetSourceKey(previous->Key());
  const std::string old = Fingerprint();
  // The first cut comes at the last moment, when all statements have been sent and just the commit
  // is missing.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeCommit) Kill();
  });
  EXPECT_THROW(FDb->SaveSlip(*slip, true), EDatabaseError);
  EXPECT_EQ(Fingerprint(), old);
  const int statements = CutOffEverywhere([&] { FDb->SaveSlip(*slip, true); },
                                          [&] {
                                            // Besides the tables, the objects in memory are
                                            // checked. A slip that kept a key or ID from a rolled
                                            // back save would be taken for a stored one at the
                                            // next try.
                                            EXPECT_EQ(Fingerprint(), old);
                                            EXPECT_EQ(slip->ID(), 0);
                                            EXPECT_EQ(slip->Key(), "");
                                            EXPECT_EQ(slip->Point().ID(), 0);
                                          });
  // Guards the test itself: if the hook did not fire, the loop would end at once with 0 and the
  // checks after a cut would have been skipped.
  EXPECT_GT(statements, 15);
  // The cut runs use up no numbers; the completed save gets the one right after 12_3_1.
  EXPECT_EQ(slip->Key(), "12_3_2");
  EXPECT_EQ(Str("SELECT CONCAT_WS('/',nextReserveKey,nextKey) FROM slip WHERE slipKey='12_3_1'"),
            "12_3_2/12_3_2");
  EXPECT_EQ(Str("SELECT lastKey FROM slip WHERE slipKey='12_3_2'"), "12_3_1");
  // Both visits keep a point row, but only the newer one is enabled.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(pointKey,':',enabled) ORDER BY pointID) FROM "
                "customer_point"),
            "CUSTOMER_12_3_1_1:0,CUSTOMER_12_3_1_2:1");
  EXPECT_EQ(Str("SELECT CONCAT_WS('/',lastSlipKey,allCount) FROM customer_summary"), "12_3_2/2");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer_payment WHERE deleted=0 AND price=500"), 1);
  // One row for each of the two slips that were stored; the cut runs leave none.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip_log"), 2);
}

// A failing trigger on each table the save writes: the save fails whole, except for the
// slip log, whose failure spares it.
TEST_F(SlipStorageTest, AFailingTableLeavesTheOldSlipWhole) {
  auto slip = Golden();
  slip->SetBalance(500);
  FDb->SaveSlip(*slip, true);
  // The lost line and the cleared balance make the second save differ from the first, so a part
  // that was written before the failure would show in the fingerprint.
  slip->Items().Delete(1);
  slip->SetBalance(0);
  const std::string old = Fingerprint();
  for (const char* table :
       {"slip", "slip_service", "slip_item", "slip_itemstaff", "slip_ap", "slip_work", "cash",
        "customer_payment", "customer_point", "customer_summary"}) {
    SCOPED_TRACE(table);
    // All three kinds of write are blocked, so the test does not depend on whether the save
    // inserts, updates or deletes in the table.
    for (const char* when : {"INSERT", "UPDATE", "DELETE"})
      FDatabase->ExecSQL(QStringLiteral("CREATE TRIGGER stop_%1 BEFORE %1 ON %2 FOR EACH ROW "
                                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='stop'")
                             .arg(when, table));
    EXPECT_THROW(FDb->SaveSlip(*slip, true), EDatabaseError);
    for (const char* when : {"INSERT", "UPDATE", "DELETE"})
      FDatabase->ExecSQL(QStringLiteral("DROP TRIGGER stop_%1").arg(when));
    EXPECT_EQ(Fingerprint(), old);
    EXPECT_EQ(slip->Key(), "12_3_1");
  }
  FDatabase->ExecSQL(
      "CREATE TRIGGER stop_log BEFORE INSERT ON slip_log FOR EACH ROW SIGNAL SQLSTATE '45000' "
      "SET MESSAGE_TEXT='log full'");
  FDb->SaveSlip(*slip, true);
  // The one row is from the first save. The second save went through without its own row, and the
  // reason is found in the general log table instead.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip_log"), 1);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM log WHERE message LIKE '%log full%'"), 1);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip_item WHERE deleted=0"), 3);
}

TEST_F(SlipStorageTest, DeleteAndRestoreLeaveRetiredRowsDeleted) {
  auto slip = Golden();
  slip->SetBalance(500);
  FDb->SaveSlip(*slip, true);
  // This second save retires the line at index 3 and the first cash row. They are the rows that a
  // later restore must leave deleted.
  slip->Items().Delete(slip->Items().Count() - 1);
  slip->SetBalance(0);
  FDb->SaveSlip(*slip, true);
  const std::string live = Fingerprint();
  // Three lines and one cash row, 4 in all. Had the restore simply undeleted the slip's rows, the
  // same sum would come to 6.
  const qint64 liveRows =
      Int("SELECT (SELECT COUNT(*) FROM slip_item WHERE deleted=0)+(SELECT "
          "COUNT(*) FROM cash WHERE deleted=0)");
  EXPECT_GT(FDb->DeleteSlip("12_3_1", true), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip_item WHERE deleted=0"), 0);
  // It was the customer's one slip, so the statistics name no last visit any more.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer_summary WHERE lastSlipKey<>''"), 0);
  EXPECT_EQ(Rows("SELECT message FROM log ORDER BY id DESC LIMIT 1"),
            "伝票「12_3_1」を削除しました(顧客統計情報等を更新しました)");
  EXPECT_GT(FDb->RestoreSlip("12_3_1", true), 0);
  EXPECT_EQ(Int("SELECT (SELECT COUNT(*) FROM slip_item WHERE deleted=0)+(SELECT COUNT(*) FROM "
                "cash WHERE deleted=0)"),
            liveRows);
  EXPECT_EQ(Rows("SELECT GROUP_CONCAT(action ORDER BY id) FROM slip_log"), "0,1,2,3");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM stock WHERE deleted=0"), 1);
  // The log rows differ; everything else is as before the delete.
  const auto withoutLog = [](const std::string& AText) {
    QStringList lines = QString::fromStdString(AText).split('\n');
    // Index 10 is the place of the slip_log query in Fingerprint. Deleting and restoring add two
    // log rows, the one difference that is allowed.
    lines.removeAt(10);
    return lines.join('\n').toStdString();
  };
  EXPECT_EQ(withoutLog(Fingerprint()), withoutLog(live));
  // A slip deleted before deletions were recorded comes back whole, as it always did.
  FDatabase->ExecSQL("UPDATE slip SET deleted=1 WHERE slipKey='12_3_1'");
  // The flags are set directly, so there is no record of which rows went with the slip. Without it
  // the restore brings back all four lines, including the one retired earlier.
  FDatabase->ExecSQL("UPDATE slip_item SET deleted=1 WHERE slipKey='12_3_1'");
  FDb->RestoreSlip("12_3_1", true);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip_item WHERE deleted=0"), 4);
}

TEST_F(SlipStorageTest, DeleteAndRestoreCutOffAnywhereLeaveTheSlipWhole) {
  auto slip = Golden();
  FDb->SaveSlip(*slip, true);
  // The order matters: the last, uncut run of the deletion leaves the slip deleted, which is the
  // state that the restore round starts from.
  for (bool deleting : {true, false}) {
    SCOPED_TRACE(deleting);
    auto run = [&] {
      if (deleting)
        FDb->DeleteSlip("12_3_1", true);
      else
        FDb->RestoreSlip("12_3_1", true);
    };
    const std::string before = Fingerprint();
    const int statements = CutOffEverywhere(run, [&] { EXPECT_EQ(Fingerprint(), before); });
    EXPECT_GT(statements, 5);
    // Shows that the completed run did change something; otherwise the equal fingerprints after
    // each cut would prove nothing.
    EXPECT_NE(Fingerprint(), before);
  }
}

// A screen that hears of the slip's cash reads it back at once: it must be committed then,
// and a save that failed tells nobody.
TEST_F(SlipStorageTest, TheCashMessageFollowsTheCommit) {
  QObject subscriber;
  std::vector<qint64> seen;
  // The handler counts through FOther, which sees committed rows only. A message sent too early
  // would record 1100 with a count of 0 instead of 1.
  TMessageManager::DefaultManager().SubscribeToMessage<TCashMessageData>(
      &subscriber, [&](const void*, const TCashMessageData& AData) {
        seen.push_back(AData.Price);
        seen.push_back(FOther->GetIntValue("SELECT COUNT(*) FROM cash WHERE deleted=0"));
      });
  auto slip = Visit(EncodeDate(2024, 5, 10));
  FDb->SaveSlip(*slip, true);
  EXPECT_EQ(seen, (std::vector<qint64>{1100, 1}));
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeCommit) Kill();
  });
  EXPECT_THROW(FDb->SaveSlip(*slip, true), EDatabaseError);
  FDb->Connection()->SetStatementHook(nullptr);
  // Still the two entries of the first save, so the handler was not called for the one that failed
  // at its commit.
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SlipStorageTest, NextVisitLinksAndReservationsOfASourceSlip) {
  auto first = Visit(EncodeDate(2024, 4, 1));
  // Saved with false, these visits are not linked to each other by the save; the links checked
  // below come from UpdateNextSlip.
  FDb->SaveSlip(*first, false);
  auto second = Visit(EncodeDate(2024, 4, 11));
  // Without a LastKey there is no earlier slip to update, hence 0.
  EXPECT_EQ(FDb->UpdateNextSlip(*second), 0);
  FDb->SaveSlip(*second, false);
  second->SetLastKey(first->Key());
  second->SetLastDate(first->Date());
  second->Services()[0]->SetLastKey(first->Key() + "_0");
  // Two rows change: the earlier slip, found by LastKey, and its service, found by the service's
  // own LastKey, 12_3_1_0.
  EXPECT_EQ(FDb->UpdateNextSlip(*second), 2);
  // From April 1 to April 11 makes the 10 days.
  EXPECT_EQ(Str("SELECT CONCAT_WS('/',nextKey,nextDate,nextDays) FROM slip WHERE slipKey='12_3_1'"),
            "12_3_2/2024-04-11/10");
  EXPECT_EQ(Str("SELECT CONCAT_WS('/',nextSlipKey,nextKey) FROM slip_service WHERE "
                "slipServiceKey='12_3_1_0'"),
            "12_3_2/12_3_2_0");

  // Only a reservation still waiting is taken back.
  auto reservation = Visit(EncodeDate(2024, 5, 1), SlipCustomer, ssReserve);
  reservation->SetSourceKey(second->Key());
  FDb->SaveSlip(*reservation, true);
  // The first visit is not the source of a reservation, so there is nothing to delete.
  EXPECT_FALSE(FDb->DeleteReserveBySourceSlip(first->Key()));
  // The status is changed in the table alone. With 2 the reservation is no longer waiting and is
  // kept; set back to 0, it can be deleted.
  FDatabase->ExecSQL("UPDATE slip SET status=2 WHERE slipKey='12_3_3'");
  EXPECT_FALSE(FDb->DeleteReserveBySourceSlip(second->Key()));
  FDatabase->ExecSQL("UPDATE slip SET status=0 WHERE slipKey='12_3_3'");
  EXPECT_TRUE(FDb->DeleteReserveBySourceSlip(second->Key()));
  EXPECT_EQ(Int("SELECT deleted FROM slip WHERE slipKey='12_3_3'"), 1);
}

TEST_F(SlipStorageTest, NoLogRowsWhenTheShopSwitchesTheLogOff) {
  // The setting belongs to shop 3, the shop that Visit puts its slips in.
  FDb->WriteSetting(3, "Slip", "EnabledLog", "0");
  auto slip = Visit(EncodeDate(2024, 5, 10));
  FDb->SaveSlip(*slip, true);
  FDb->DeleteSlip(*slip, true);
  FDb->RestoreSlip(slip->Key(), true);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip_log"), 0);
  // The slip itself went through deletion and restore as usual; only the log rows are absent.
  EXPECT_EQ(Int("SELECT deleted FROM slip"), 0);
}

TEST_F(SlipStorageTest, HistoryRowsComeNewestFirstAndLinesInTheirOrder) {
  auto slip = Golden();
  FDb->SaveSlip(*slip, true);
  slip->SetMemo(QStringLiteral("二度目"));
  slip->Items().Delete(slip->Items().Count() - 1);
  FDb->SaveSlip(*slip, true);
  // The other slip's rows stay out of both reads.
  auto other = Visit(EncodeDate(2024, 5, 11));
  FDb->SaveSlip(*other, true);

  const QList<TSlipDatabase::TSlipItemRow> items = FDb->LoadSlipItemRows(slip->Key());
  // The line removed before the second save still has a row marked deleted, which must not be
  // counted here.
  ASSERT_EQ(items.size(), slip->Items().Count());
  EXPECT_EQ(items[0].MenuKey, "MENU_12_1");
  EXPECT_EQ(items[0].Count, 1);
  EXPECT_EQ(items[0].SalesWithoutTax, 1000);

  FDb->DeleteSlip(*slip, true);
  const QList<TSlipDatabase::TSlipLogRow> rows = FDb->LoadSlipLogRows(slip->Key());
  // The three rows share their second: the newest id comes first.
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].Action, 2);
  EXPECT_EQ(rows[1].Action, 1);
  EXPECT_EQ(rows[2].Action, 0);
  EXPECT_GT(rows[0].ID, rows[1].ID);
  EXPECT_GT(rows[0].UpdateTime, 0);
  EXPECT_EQ(rows[1].Status, int(ssPaid));
  // The lines were deleted along with the slip and are no longer returned, whereas the log rows
  // remain readable.
  EXPECT_TRUE(FDb->LoadSlipItemRows(slip->Key()).isEmpty());

  TSlip logged;
  EXPECT_EQ(rows[1].UpdateKey, FAccount.UpdateKey());
  // The log row of the second save holds the slip as JSON. Read into an empty slip, it gives back
  // the memo of that save. The ID is asked for together with the update key, as the ID alone does
  // not identify a row.
  logged.SetJsonString(FDb->LoadSlipLogData(rows[1].ID, rows[1].UpdateKey));
  EXPECT_EQ(logged.Memo(), QStringLiteral("二度目"));
  // An unknown id gives nothing; so does the same id of another site.
  EXPECT_TRUE(FDb->LoadSlipLogData(999999, rows[1].UpdateKey).isEmpty());
  EXPECT_TRUE(FDb->LoadSlipLogData(rows[1].ID, QStringLiteral("other_site")).isEmpty());
}

// A visit saved with the customer the editor changed, cut off by a lost link before each
// statement of either save: neither the slip nor the customer's change stays, and saving
// again stores both.
TEST_F(SlipStorageTest, ASlipWithItsCustomerCutOffAnywhereLeavesBothOld) {
  const auto customer = SaveRegisteredCustomer();
  auto slip = Visit(EncodeDate(2024, 5, 10), customer->Key());
  // The slip works on its own copy of the customer, so the new first name exists only there until
  // the save writes it to the customer table.
  slip->Customer().Assign(customer.get());
  slip->Customer().SetFirstName("春子");
  const std::string old = Fingerprint();
  const QString name = "SELECT firstName FROM customer WHERE customerKey='" + customer->Key() + "'";
  // Slip and customer must share one transaction. If each were committed by itself, a cut between
  // the two would leave the new name without the slip, or the slip without the name.
  const int statements = CutOffEverywhere([&] { FDb->SaveSlipAndCustomer(*slip, true); },
                                          [&] {
                                            EXPECT_EQ(Fingerprint(), old);
                                            EXPECT_EQ(Str(name), "花子");
                                            EXPECT_EQ(slip->Key(), "");
                                          });
  EXPECT_GT(statements, 15);
  EXPECT_EQ(Str(name), "春子");
  EXPECT_EQ(Str("SELECT customerName FROM slip WHERE slipKey='" + slip->Key() + "'"), "山田 春子");
  // One visit is counted, however many runs were cut off before the one that completed.
  EXPECT_EQ(Str("SELECT CONCAT_WS('/',lastSlipKey,allCount) FROM customer_summary"),
            slip->Key() + "/1");
}

}  // namespace
}  // namespace pelok
