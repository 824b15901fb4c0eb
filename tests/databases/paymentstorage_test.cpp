/*
 * Checks how a customer's payments are numbered, summed, settled and deleted, and how the
 * customer's shop entries and memo are stored. Payment() builds an unsaved payment and Save()
 * stores one for the shared customer; the tests then refer to payments by the number that the
 * order of saving gives them. Statement hooks stop a connection at a chosen point, either to fail
 * there or to let a second connection try to interfere.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <thread>

#include "lib/cashitems.h"
#include "lib/customers.h"
#include "lib/errors.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// Payment keys are built from this key and the payment's number, as in PAY_CUSTOMER_12_3_45_1.
// Changing it means changing the keys written out in the tests.
const QString PayingCustomer = "CUSTOMER_12_3_45";

class PaymentStorageTest : public test::TStorageTest {
 protected:
  std::unique_ptr<TPayment> Payment(TPaymentType AType, qint32 APrice, TDateTime ADate) {
    auto payment = std::make_unique<TPayment>(AType);
    payment->SetShopKey("12_3");
    payment->SetPrice(APrice);
    payment->SetDate(ADate);
    return payment;
  }
  // For tests that need the stored row but not the object. Reordering these calls changes the
  // numbers that later lines rely on.
  int Save(TPaymentType AType, qint32 APrice, TDateTime ADate) {
    return FDb->SaveCustomerPayment(PayingCustomer, *Payment(AType, APrice, ADate));
  }
};

TEST_F(PaymentStorageTest, PaymentsAreNumberedPerCustomerAndAFailedNewOneGivesItsNumberBack) {
  std::unique_ptr<TPayment> first = Payment(ptBefore, 3000, EncodeDate(2024, 5, 1));
  EXPECT_EQ(FDb->SaveCustomerPayment(PayingCustomer, *first), 1);
  EXPECT_EQ(first->Key(), "PAY_CUSTOMER_12_3_45_1");
  // A deleted payment still holds its number, so the next new one is 5 and not 2.
  FDatabase->ExecSQL(
      "INSERT INTO customer_payment(customerKey,paymentID,paymentKey,companyID,"
      "deleted) VALUES ('CUSTOMER_12_3_45',4,'PAY_CUSTOMER_12_3_45_4',12,1)");

  std::unique_ptr<TPayment> failed = Payment(ptBefore, 1000, EncodeDate(2024, 5, 2));
  // Fails the save after the number is drawn but before the save is complete.
  FDb->Connection()->SetStatementHook([](const TSeamEvent& AEvent) {
    if (AEvent.Point == spAfterDraw) throw EApplicationError("power cut");
  });
  EXPECT_THROW(FDb->SaveCustomerPayment(PayingCustomer, *failed), EApplicationError);
  FDb->Connection()->SetStatementHook(nullptr);
  // The object is unsaved again. Had it kept number 5, its next save would meet the payment that
  // the other connection stores under 5 below.
  EXPECT_EQ(failed->ID(), 0);
  EXPECT_EQ(failed->Key(), "");
  auto other = NewDatabase();
  std::unique_ptr<TPayment> theirs = Payment(ptAfter, 2000, EncodeDate(2024, 5, 2));
  // The failed save left no gap: 5 is handed out here, and the retry draws 6.
  EXPECT_EQ(other->SaveCustomerPayment(PayingCustomer, *theirs), 5);
  EXPECT_EQ(FDb->SaveCustomerPayment(PayingCustomer, *failed), 6);
  EXPECT_EQ(FDb->LoadCustomerPayment("PAY_CUSTOMER_12_3_45_5")->Price(), 2000);
  std::unique_ptr<TPayment> loaded = FDb->LoadCustomerPayment("PAY_CUSTOMER_12_3_45_6");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->PaymentType(), ptBefore);
  EXPECT_EQ(loaded->Date(), EncodeDate(2024, 5, 2));
  EXPECT_FALSE(FDb->LoadCustomerPayment("PAY_NONE_1"));
}

TEST_F(PaymentStorageTest, OpenTotalsCountOnlyLiveOpenPaymentsOfTheirType) {
  Save(ptBefore, 3000, EncodeDate(2024, 5, 1));
  Save(ptBefore, 500, EncodeDate(2024, 5, 20));  // after the date asked for
  Save(ptBefore, 700, EncodeDate(2024, 5, 2));
  Save(ptAfter, 1200, EncodeDate(2024, 5, 3));
  Save(ptBefore, 900, EncodeDate(2024, 4, 1));
  FDatabase->ExecSQL("UPDATE customer_payment SET completed=1 WHERE paymentID=3");
  FDb->DeleteCustomerPayment("PAY_CUSTOMER_12_3_45_5");
  // Of the five payments only the first counts: 2 is dated after May 10, 3 is completed, 4 is of
  // the other type and 5 is deleted.
  EXPECT_EQ(FDb->GetStockPayment(PayingCustomer, EncodeDate(2024, 5, 10)), 3000);
  EXPECT_EQ(FDb->GetUnPaid(PayingCustomer), 1200);
  TObjectList<TPayment> open;
  // With the limit at May 31 payment 2 comes in as well, while 3 and 5 stay out.
  FDb->LoadCustomerPayments(PayingCustomer, ptBefore, EncodeDate(2024, 5, 31), open);
  ASSERT_EQ(open.Count(), 2);
  EXPECT_EQ(open[0]->ID(), 1);
  EXPECT_EQ(open[1]->ID(), 2);
}

TEST_F(PaymentStorageTest, DeletingAPaymentDeletesItsCashEntriesToo) {
  Save(ptBefore, 3000, EncodeDate(2024, 5, 1));
  FDatabase->ExecSQL(
      "INSERT INTO cash(companyID,shopID,cashID,relativeKey,deleted) VALUES "
      "(12,3,1,'PAY_CUSTOMER_12_3_45_1',0),(12,3,2,'OTHER',0)");
  // The cash entry is found by its relativeKey, which holds the payment's key. Rows are marked as
  // deleted, not removed, and the unrelated entry keeps its 0.
  FDb->DeleteCustomerPayment("PAY_CUSTOMER_12_3_45_1");
  EXPECT_EQ(Int("SELECT deleted FROM customer_payment"), 1);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(deleted ORDER BY cashID) FROM cash"), "1,0");
}

TEST_F(PaymentStorageTest, ApplyingCompletionSettlesWhatItSummed) {
  // The settled payments get the clock's day as paidDate, so the day has to be fixed for the
  // comparison at the end.
  test::TPinnedClock clock(EncodeDateTime(2024, 6, 1, 15, 0, 0, 0));
  EXPECT_EQ(
      FDb->ApplyPaymentCompleted(PayingCustomer, EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31)),
      0);
  Save(ptAfter, 3000, EncodeDate(2024, 5, 3));
  Save(ptBefore, 2000, EncodeDate(2024, 5, 9));
  // Lies one day past the range, so it must stay open and out of the sum of 3000 + 2000 = 5000.
  Save(ptAfter, 4000, EncodeDate(2024, 6, 1));

  // Another workstation settling one of the payments meanwhile has to wait for this one.
  auto other = NewDatabase();
  std::atomic<bool> otherDone{false};
  bool otherWaited = false;
  std::thread second;
  // Runs between reading the payments and marking them as settled. A price changed in that gap
  // would make the returned sum differ from what was settled.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point != spAfterStatement || !AEvent.Statement.startsWith("SELECT paymentKey"))
      return;
    second = std::thread([&] {
      other->ExecSQL("UPDATE customer_payment SET price=1 WHERE paymentID=2");
      otherDone = true;
    });
    // Time enough for the other update to finish if no lock holds it back.
    QThread::msleep(300);
    otherWaited = !otherDone;
  });
  EXPECT_EQ(
      FDb->ApplyPaymentCompleted(PayingCustomer, EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31)),
      5000);
  FDb->Connection()->SetStatementHook(nullptr);
  // The other connection can go on only once the settlement has ended, so joining inside the hook
  // would wait forever.
  second.join();
  EXPECT_TRUE(otherWaited);
  // Completed, status and paidDate run together: 1, 2 and 2024-06-01 for the two settled payments,
  // 0, 0 and 1899-12-30, the zero TDateTime, for the open one.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(completed,status,paidDate) ORDER BY paymentID) FROM "
                "customer_payment"),
            "122024-06-01,122024-06-01,001899-12-30");
}

TEST_F(PaymentStorageTest, ASlipsBalanceRecordIsTheLiveOneElseTheNewest) {
  // Payment 2 is the live one between two deleted ones, so neither the first nor the last row is
  // the right answer.
  for (int deleted : {1, 0, 1}) {
    std::unique_ptr<TPayment> payment = Payment(ptAfter, 1000, EncodeDate(2024, 5, 1));
    payment->SetReferenceType("SLIP");
    payment->SetReferenceKey("12_3_77");
    payment->SetDeleted(deleted == 1);
    FDb->SaveCustomerPayment(PayingCustomer, *payment);
  }
  EXPECT_EQ(FDb->LoadSlipPayment("12_3_77")->ID(), 2);
  // Spreads the update times by payment number. Saved within the same second, the three could tie
  // and leave the newest undecided.
  FDatabase->ExecSQL(
      "UPDATE customer_payment SET deleted=1, updateTime=NOW()+INTERVAL paymentID "
      "SECOND");
  EXPECT_EQ(FDb->LoadSlipPayment("12_3_77")->ID(), 3);
  EXPECT_FALSE(FDb->LoadSlipPayment("12_3_78"));
}

TEST_F(PaymentStorageTest, ShopEntriesAndMemo) {
  TCustomer customer;
  customer.SetKey(PayingCustomer);
  customer.SetFamilyName("山田");
  customer.SetFirstName("花子");
  customer.SetCustomerType(ctFixed);
  for (const char* shop : {"12_3", "12_5"}) {
    auto entry = std::make_unique<TCustomerShopParam>();
    entry->SetKey(shop);
    entry->SetCode("1001");
    entry->SetCustomerType(ctNew);
    customer.Shops().Add(entry.release());
  }
  const QString sql = FDb->GetSaveCustomerShopParamSQL(customer, "12_3");
  // One such statement for each of the two shop entries, although one shop key is passed.
  EXPECT_EQ(sql.count("UPDATE customer_shop SET deleted=1"), 2);
  EXPECT_EQ(FDb->SaveCustomerShopParam(customer, "12_3"), 1);
  // The entries were given no display name, so the stored one comes from the customer's family and
  // first name.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(shopKey,displayName,customerType) ORDER BY shopKey) "
                "FROM customer_shop"),
            "12_3山田 花子3,12_5山田 花子3");
  TCustomer loaded;
  loaded.SetKey(PayingCustomer);
  EXPECT_EQ(FDb->LoadCustomerShopParams(loaded), 2);
  EXPECT_EQ(loaded.Shops()[1]->Key(), "12_5");
  TCustomer none;
  EXPECT_EQ(FDb->GetSaveCustomerShopParamSQL(none, "12_3"), "");

  TStringList memo;
  memo.Add("{\\rtf1 山田様 ①}");
  memo.Add("絵文字😀");
  // CP932 has no emoji, so it is stored as a single question mark. The first line takes 7 + 6 + 1
  // + 2 + 1 = 17 bytes and the second 6 + 1 = 7, each followed by a two-byte line break.
  FDb->SaveCustomerMemo(customer, memo, QString(), QString());
  // The text as CP932 holds it, and its size in CP932 bytes.
  EXPECT_EQ(Int("SELECT size FROM customer_memo"), 17 + 2 + 7 + 2);
  TStringList back;
  EXPECT_EQ(FDb->LoadCustomerMemo(customer, back), 2);
  EXPECT_EQ(back.Strings(0), "{\\rtf1 山田様 ①}");
  EXPECT_EQ(back.Strings(1), "絵文字?");
  TCustomer other;
  other.SetKey("CUSTOMER_12_3_46");
  // The list still holds the two lines loaded before, so a customer without a memo must empty it
  // and not just return 0.
  EXPECT_EQ(FDb->LoadCustomerMemo(other, back), 0);
  EXPECT_EQ(back.Count(), 0);
}

}  // namespace
}  // namespace pelok
