/*
 * Tests deposits and the settling of open customer payments, where a cash entry and a payment row
 * have to be written together or not at all. The fixture subscribes to the cash message and, on
 * each one, counts the cash rows over a second connection, which shows whether the data was
 * committed before the message went out. Statement hooks on the first connection throw at a chosen
 * write or start a competing settlement in the middle of a transaction.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <thread>

#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/messages.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// Payment keys are built from this key and a running number, such as PAY_CUSTOMER_12_3_45_1.
const QString DepositCustomer = "CUSTOMER_12_3_45";

class DepositStorageTest : public test::TStorageTest {
 protected:
  void SetUp() override {
    TStorageTest::SetUp();
    if (HasFatalFailure()) return;
    FSubscription = TMessageManager::DefaultManager().SubscribeToMessage<TCashMessageData>(
        nullptr, [this](const void*, const TCashMessageData& AData) {
          ++FMessages;
          // The subscribers read what is committed: the rows must be visible to others.
          FCashRowsSeen = NewDatabase()->GetIntValue("SELECT COUNT(*) FROM cash");
          FLastPrice = AData.Price;
        });
  }
  void TearDown() override {
    // The handler captures this and the manager is shared, so it must be removed before the
    // fixture is destroyed.
    TMessageManager::DefaultManager().Unsubscribe(FSubscription);
    TStorageTest::TearDown();
  }
  static std::unique_ptr<TCashItem> Reserve(qint32 AAmount) {
    auto item = std::make_unique<TCashItem>(ckReserve);
    item->ApplyShopParam(3, "12_3");
    item->SetPriceValue(AAmount);
    item->SetMemo("予約金として(青木 花子)");
    return item;
  }
  // No price is set here: settling takes it from the payment.
  static std::unique_ptr<TCashItem> Sales() {
    auto item = std::make_unique<TCashItem>(ckSales);
    item->ApplyShopParam(3, "12_3");
    item->SetMemo("未払い金として(青木 花子)");
    return item;
  }
  // Stores an open payment, by default one the customer still owes. Payments are numbered in the
  // order they are saved, and the tests rely on that when they address one by paymentID or key.
  void SaveOwed(qint32 APrice, TDateTime ADate, const QString& AReference,
                TPaymentType AType = ptAfter) {
    TPayment owed(AType);
    owed.SetShopKey("12_3");
    owed.SetPrice(APrice);
    owed.SetDate(ADate);
    owed.SetReferenceType("SLIP");
    owed.SetReferenceKey(AReference);
    FDb->SaveCustomerPayment(DepositCustomer, owed);
  }

  // Still 0 when SetUp returns early; GoogleTest runs TearDown in that case too.
  int FSubscription = 0;
  int FMessages = 0;
  // -1 means no message came, as distinct from a message that arrived while no row was visible.
  qint64 FCashRowsSeen = -1;
  qint32 FLastPrice = 0;
};

// The link goes both ways: the cash row's relativeKey holds the payment key, and the payment's
// referenceKey holds the cash key with CASH as its type. The message comes once for the pair and
// finds the row committed.
TEST_F(DepositStorageTest, ADepositIsAReserveEntryAndAnAdvancePaymentNamingEachOther) {
  std::unique_ptr<TCashItem> item = Reserve(5000);
  TPayment payment;
  EXPECT_EQ(FDb->SaveDeposit(DepositCustomer, *item, payment), 1);
  EXPECT_EQ(payment.Key(), "PAY_CUSTOMER_12_3_45_1");
  EXPECT_EQ(item->RelativeKey(), payment.Key());
  EXPECT_EQ(Str("SELECT CONCAT_WS('|',cashKind,direction,price,relativeKey,memo) FROM cash"),
            "5|1|5000|PAY_CUSTOMER_12_3_45_1|予約金として(青木 花子)");
  EXPECT_EQ(Str("SELECT CONCAT_WS('|',paymentType,price,referenceType,referenceKey,completed) "
                "FROM customer_payment"),
            "4|5000|CASH|" + item->Key() + "|0");
  EXPECT_EQ(FMessages, 1);
  EXPECT_EQ(FCashRowsSeen, 1);
  EXPECT_EQ(FLastPrice, 5000);
}

TEST_F(DepositStorageTest, AFailingWriteOfADepositLeavesNothingAndNoNumbers) {
  // Each of the three writes fails once in turn.
  for (const char* failing : {"REPLACE INTO customer_payment", "REPLACE INTO cash"}) {
    for (int occurrence : {1, 2}) {
      // The payment is written once and the cash entry twice, so a second payment write would
      // never come and EXPECT_THROW would fail.
      if (QString(failing).contains("customer_payment") && occurrence == 2) continue;
      SCOPED_TRACE(std::string(failing) + " #" + std::to_string(occurrence));
      std::unique_ptr<TCashItem> item = Reserve(3000);
      TPayment payment;
      int seen = 0;
      // seen grows only for statements that contain the text, because && stops before it
      // otherwise. On the second cash write the first has already been sent, so the empty tables
      // below show that it was rolled back.
      FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
        if (AEvent.Point == spBeforeStatement && AEvent.Statement.contains(failing) &&
            ++seen == occurrence)
          throw EApplicationError("power cut");
      });
      EXPECT_THROW(FDb->SaveDeposit(DepositCustomer, *item, payment), EApplicationError);
      // The hook refers to locals of this pass and must be gone before they are.
      FDb->Connection()->SetStatementHook(nullptr);
      EXPECT_EQ(Int("SELECT COUNT(*) FROM cash"), 0);
      EXPECT_EQ(Int("SELECT COUNT(*) FROM customer_payment"), 0);
      // The objects are reset along with the tables, so no caller is left holding a number or key
      // of a row that does not exist.
      EXPECT_EQ(item->ID(), 0);
      EXPECT_EQ(item->RelativeKey(), "");
      EXPECT_EQ(payment.ID(), 0);
      EXPECT_EQ(payment.Key(), "");
    }
  }
  EXPECT_EQ(FMessages, 0);
  // A retry draws its numbers again.
  std::unique_ptr<TCashItem> item = Reserve(3000);
  TPayment payment;
  EXPECT_EQ(FDb->SaveDeposit(DepositCustomer, *item, payment), 1);
  EXPECT_EQ(item->ID(), 1);
}

// Saved in order, the payments are 1 (1200), 2 (the deposit), 3 (800), 4 (900) and 5 (700). Number
// 1 is deleted and 4 completed, which leaves the deposit of 1 April, 800 of 1 May and 700 of 2
// May. Advances and debts share the one list.
TEST_F(DepositStorageTest, OpenPaymentsOfEveryTypeComeByDate) {
  SaveOwed(1200, EncodeDate(2024, 5, 3), "SLIP_12_3_1");
  std::unique_ptr<TCashItem> item = Reserve(5000);
  item->SetDate(EncodeDate(2024, 4, 1));
  TPayment deposit;
  deposit.SetDate(EncodeDate(2024, 4, 1));
  FDb->SaveDeposit(DepositCustomer, *item, deposit);
  SaveOwed(800, EncodeDate(2024, 5, 1), "SLIP_12_3_2");
  SaveOwed(900, EncodeDate(2024, 5, 2), "SLIP_12_3_3");
  FDatabase->ExecSQL("UPDATE customer_payment SET completed=1 WHERE paymentID=4");
  FDatabase->ExecSQL("UPDATE customer_payment SET deleted=1 WHERE paymentID=1");
  SaveOwed(700, EncodeDate(2024, 5, 2), "SLIP_12_3_4");
  TObjectList<TPayment> open;
  EXPECT_EQ(FDb->LoadOpenPayments(DepositCustomer, open), 3);
  ASSERT_EQ(open.Count(), 3);
  EXPECT_EQ(open[0]->PaymentType(), ptBefore);
  EXPECT_EQ(open[1]->Price(), 800);
  EXPECT_EQ(open[2]->Price(), 700);
  EXPECT_EQ(FDb->LoadOpenPayments("CUSTOMER_12_3_99", open), 0);
}

TEST_F(DepositStorageTest, SettlingBooksTheSalesEntryOnlyForAnOpenPayment) {
  // paidDate and the date of the cash entry both come from this clock, not from the payment's own
  // date of 3 May.
  test::TPinnedClock clock(EncodeDateTime(2024, 6, 1, 15, 0, 0, 0));
  SaveOwed(1200, EncodeDate(2024, 5, 3), "SLIP_12_3_1");
  std::unique_ptr<TCashItem> sales = Sales();
  EXPECT_TRUE(FDb->SettleCustomerPayment("PAY_CUSTOMER_12_3_45_1", *sales));
  EXPECT_EQ(Str("SELECT CONCAT_WS('|',status,completed,paidDate) FROM customer_payment"),
            "2|1|2024-06-01");
  EXPECT_EQ(Str("SELECT CONCAT_WS('|',cashKind,price,relativeKey,date) FROM cash"),
            "1|1200|SLIP_12_3_1|2024-06-01");
  EXPECT_EQ(FMessages, 1);

  // Settled already, deleted, an open advance (no debt), or unknown: nothing more is
  // written.
  SaveOwed(500, EncodeDate(2024, 5, 4), "SLIP_12_3_2");
  FDb->DeleteCustomerPayment("PAY_CUSTOMER_12_3_45_2");
  SaveOwed(300, EncodeDate(2024, 5, 4), "", ptBefore);
  for (const char* key : {"PAY_CUSTOMER_12_3_45_1", "PAY_CUSTOMER_12_3_45_2",
                          "PAY_CUSTOMER_12_3_45_3", "PAY_CUSTOMER_12_3_45_9"}) {
    std::unique_ptr<TCashItem> again = Sales();
    EXPECT_FALSE(FDb->SettleCustomerPayment(key, *again)) << key;
    // A refused settlement leaves the entry without a number, as it was before the call.
    EXPECT_EQ(again->ID(), 0);
  }
  EXPECT_EQ(Int("SELECT COUNT(*) FROM cash"), 1);
  EXPECT_EQ(Int("SELECT completed FROM customer_payment WHERE paymentID=3"), 0);
  EXPECT_EQ(FMessages, 1);
}

TEST_F(DepositStorageTest, ABalanceSettledFromTwoWorkstationsAtOnceIsBookedOnce) {
  SaveOwed(1200, EncodeDate(2024, 5, 3), "SLIP_12_3_1");
  auto other = NewDatabase();
  // Atomic because the hook reads it while the other thread may be writing it. otherSettled needs
  // no such care, as it is read only after the join, and it starts as true so that only a real
  // refusal turns it false.
  std::atomic<bool> otherDone{false};
  bool otherWaited = false;
  bool otherSettled = true;
  std::thread second;
  // Fires after the payment is updated but before the transaction ends, when the row is still
  // locked. It relies on one such UPDATE per settlement: assigning to a thread that is still
  // joinable would end the program.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point != spAfterStatement || !AEvent.Statement.startsWith("UPDATE customer_payment"))
      return;
    second = std::thread([&] {
      std::unique_ptr<TCashItem> theirs = Sales();
      otherSettled = other->SettleCustomerPayment("PAY_CUSTOMER_12_3_45_1", *theirs);
      otherDone = true;
    });
    // Time for the other settlement to finish if nothing held it back. Still unfinished
    // afterwards, it is waiting for the row; once the first commits, it finds the payment
    // completed and returns false.
    QThread::msleep(300);
    otherWaited = !otherDone;
  });
  std::unique_ptr<TCashItem> mine = Sales();
  EXPECT_TRUE(FDb->SettleCustomerPayment("PAY_CUSTOMER_12_3_45_1", *mine));
  FDb->Connection()->SetStatementHook(nullptr);
  second.join();
  EXPECT_TRUE(otherWaited);
  EXPECT_FALSE(otherSettled);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM cash WHERE cashKind=1"), 1);
}

// The payment's completion is undone when its cash entry can't be written. The entry loses its
// number and the price taken from the payment, so the same object can be used for the retry at the
// end.
TEST_F(DepositStorageTest, AFailedSalesEntryLeavesThePaymentOpen) {
  SaveOwed(1200, EncodeDate(2024, 5, 3), "SLIP_12_3_1");
  FDb->Connection()->SetStatementHook([](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement && AEvent.Statement.contains("REPLACE INTO cash"))
      throw EApplicationError("power cut");
  });
  std::unique_ptr<TCashItem> sales = Sales();
  EXPECT_THROW(FDb->SettleCustomerPayment("PAY_CUSTOMER_12_3_45_1", *sales), EApplicationError);
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(Int("SELECT completed FROM customer_payment"), 0);
  EXPECT_EQ(sales->ID(), 0);
  EXPECT_EQ(sales->PriceValue(), 0);
  EXPECT_TRUE(FDb->SettleCustomerPayment("PAY_CUSTOMER_12_3_45_1", *sales));
}

}  // namespace
}  // namespace pelok
