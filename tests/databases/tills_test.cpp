// Several workstations of one shop saving at once: a save waits for another only as long
// as the other needs, and none is refused.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "databases/connection.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/errors.h"
#include "lib/messages.h"
#include "lib/points.h"
#include "lib/slips.h"
#include "lib/stocks.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

const QString Customer = "CUSTOMER_12_3_1";

// A paid visit of shop 3 with everything a save can bring along: a cash payment, a line
// taken from stock, a balance the customer still owes and a point row.
std::unique_ptr<TSlip> PaidSlip(TDate ADate, const QString& ACustomer = Customer) {
  auto slip = std::make_unique<TSlip>();
  slip->SetShopID(3);
  slip->SetDate(ADate);
  slip->SetStatus(ssPaid);
  slip->Customer().SetKey(ACustomer);
  slip->Customer().SetCustomerType(ctFixed);
  slip->SetCustomerType(ctFixed);
  slip->SetStaffKey("STAFF_12_1");
  slip->SetSlipTypes(TSlipTypes{stValid, stItem});
  auto* item = new TSlipItem(slip.get());
  item->SetKey("MENU_12_1");
  item->SetName("シャンプー");
  item->SetKind(mkItem);
  item->SetManageStock(true);
  item->SetCount(1);
  item->SetSales(TPrice(2000, 200, 2200));
  slip->Items().Add(item);
  slip->SetTotalSales(TPrice(2000, 200, 2200));
  slip->SetCashPayment(1700);
  slip->SetBalance(500);
  slip->Point().SetEnabled(true);
  slip->Point().SetGetPoint(22);
  return slip;
}

// Paid by card, with a line not kept in stock and nothing owed.
void Bare(TSlip& ASlip) {
  ASlip.Items()[0]->SetManageStock(false);
  ASlip.SetCashPayment(0);
  ASlip.SetCreditPayment(2200);
  ASlip.SetBalance(0);
}

std::unique_ptr<TCashItem> CashEntry(TCashKind AKind, int APrice, const QString& ARelative = {}) {
  auto item = std::make_unique<TCashItem>(AKind);
  item->ApplyShopParam(3, "12_3");
  item->SetDate(EncodeDate(2024, 5, 10));
  item->SetTime(THMTime(9, 0));
  item->SetPriceValue(APrice);
  item->SetRelativeKey(ARelative);
  return item;
}

std::unique_ptr<TStockAdjustment> Receipt(const QString& AMenu, int ACount) {
  auto stock = std::make_unique<TStockAdjustment>(+1);
  stock->ApplyShopParam(3, "12_3");
  stock->SetDate(EncodeDate(2024, 5, 10));
  auto line = std::make_unique<TStockItem>();
  line->SetKey(AMenu);
  line->SetName("シャンプー");
  line->SetCost(TPrice(400, 40, 440));
  line->SetCount(ACount);
  stock->Items().Add(std::move(line));
  return stock;
}

std::unique_ptr<TCustomer> NewCustomer(int ANumber) {
  auto customer = std::make_unique<TCustomer>();
  customer->SetShopID(3);
  customer->SetFamilyName(QStringLiteral("山田%1").arg(ANumber));
  customer->SetFirstName("花子");
  auto entry = std::make_unique<TCustomerShopParam>();
  entry->SetKey("12_3");
  entry->SetCode(QStringLiteral("C%1").arg(ANumber));
  customer->Shops().Add(entry.release());
  return customer;
}

// Serves the cash messages the workers hand to this thread until ADone holds.
void ServeUntil(const std::function<bool()>& ADone) {
  while (!ADone()) {
    TMessageManager::DefaultManager().ProcessPending();
    QThread::msleep(1);
  }
}

// What the other workstation does while the first is half way through its save.
struct TOtherTill {
  const char* Name;
  // Whether the shop's earlier slip was paid in cash with a line from stock and a balance
  // (else by card with none): the other till's rows must fall next to the new slip's.
  bool EarlierInCash;
  // The statement of the first workstation's save after which the other one starts.
  const char* After;
  std::function<void(TSlipDatabase&, TSlip& ALastSlip)> Work;
};

void PrintTo(const TOtherTill& ATill, std::ostream* AOut) {
  *AOut << ATill.Name;
}

// The outcome of one workstation's save.
struct TOutcome {
  std::string Error;
  qint64 Ms = 0;
};

class TillsTest : public test::TStorageTest {
 protected:
  // A row lock wait ends after LockWaitSeconds instead of fifty, so that a save caught in a
  // wait no deadlock detection sees fails the test soon instead of stalling it. A save that
  // waited only for the other's commit ends well within it, also on a busy machine.
  static constexpr int LockWaitSeconds = 5;
  static constexpr qint64 LockWaitMs = LockWaitSeconds * 1000;
  std::unique_ptr<TSlipDatabase> Till() {
    auto till = NewDatabase();
    till->ExecSQL(QStringLiteral("SET SESSION innodb_lock_wait_timeout=%1").arg(LockWaitSeconds));
    return till;
  }

  // True once the link's thread has been in one statement for a while (it waits for a
  // lock) or ADone holds. A bound statement runs as a prepared one ('Execute').
  bool WaitUntilBlockedOrDone(qulonglong AThread, const std::atomic<bool>& ADone) {
    for (int i = 0; i < 2000 && !ADone; ++i) {
      if (FDatabase
              ->Select("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=:ID AND "
                       "COMMAND IN ('Query','Execute') AND TIME_MS>100",
                       {{"ID", static_cast<qlonglong>(AThread)}})
              .Value(0, 0)
              .toInt() > 0)
        return true;
      TMessageManager::DefaultManager().ProcessPending();
      QThread::msleep(2);
    }
    return ADone;
  }

  // AMine runs AMyWork; at the first seam event AStart picks, ATheirs starts ATheirWork
  // on a thread of its own, and AMine goes on once the other waits for a lock or is done.
  std::pair<TOutcome, TOutcome> Interleave(TSlipDatabase& AMine,
                                           const std::function<void()>& AMyWork,
                                           const std::function<bool(const TSeamEvent&)>& AStart,
                                           TSlipDatabase& ATheirs,
                                           const std::function<void()>& ATheirWork) {
    std::thread second;
    std::atomic<bool> done{false};
    TOutcome mine;
    TOutcome theirs;
    auto run = [](const std::function<void()>& AWork, TOutcome& AOutcome) {
      QElapsedTimer clock;
      clock.start();
      try {
        AWork();
      } catch (const Exception& E) {
        AOutcome.Error = E.what();
      }
      AOutcome.Ms = clock.elapsed();
    };
    AMine.Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
      if (second.joinable() || !AStart(AEvent)) return;
      second = std::thread([&] {
        run(ATheirWork, theirs);
        done = true;
      });
      EXPECT_TRUE(WaitUntilBlockedOrDone(ATheirs.Connection()->ThreadID(), done));
    });
    run(AMyWork, mine);
    AMine.Connection()->SetStatementHook(nullptr);
    if (!second.joinable()) {
      ADD_FAILURE() << "the other workstation never started";
      return {mine, theirs};
    }
    ServeUntil([&] { return done.load(); });
    second.join();
    return {mine, theirs};
  }
};

class TwoTillsTest : public TillsTest, public ::testing::WithParamInterface<TOtherTill> {};

TEST_P(TwoTillsTest, ANewPaidSlipAndTheOtherTillWaitOnlyForEachOthersCommit) {
  const TOtherTill& other = GetParam();
  auto mine = Till();
  auto theirs = Till();
  // The shop's earlier slip, then a slip paid by card, then the new one.
  auto last = PaidSlip(EncodeDate(2024, 5, 9));
  if (!other.EarlierInCash) Bare(*last);
  mine->SaveSlip(*last, true);
  auto card = PaidSlip(EncodeDate(2024, 5, 9));
  Bare(*card);
  mine->SaveSlip(*card, true);
  auto fresh = PaidSlip(EncodeDate(2024, 5, 10));

  const auto [my, their] = Interleave(
      *mine, [&] { mine->SaveSlip(*fresh, true); },
      [&](const TSeamEvent& AEvent) {
        return AEvent.Point == spAfterStatement &&
               AEvent.Statement.startsWith(QString::fromUtf8(other.After));
      },
      *theirs, [&] { other.Work(*theirs, *last); });
  EXPECT_EQ(my.Error, "");
  EXPECT_EQ(their.Error, "");
  EXPECT_LT(my.Ms, LockWaitMs);
  EXPECT_LT(their.Ms, LockWaitMs);
  EXPECT_EQ(fresh->Key(), "12_3_3");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM cash WHERE relativeKey='12_3_3' AND deleted=0"), 1);
}

const TOtherTill OtherTills[] = {
    {"ResaveOfTheLastCashSlip", true, "UPDATE cash",
     [](TSlipDatabase& ATill, TSlip& ALast) {
       ALast.SetCashPayment(1600);
       ATill.SaveSlip(ALast, true);
     }},
    // Money a customer leaves at the till, booked against the customer's payment record.
    {"Deposit", true, "UPDATE cash",
     [](TSlipDatabase& ATill, TSlip&) {
       ATill.SaveCashItem(*CashEntry(ckElseIn, 3000, "PAY_CUSTOMER_12_3_1_1"));
     }},
    {"MorningChange", false, "UPDATE cash",
     [](TSlipDatabase& ATill, TSlip&) { ATill.SaveCashItem(*CashEntry(ckInitial, 30000)); }},
    {"StockMovement", false, "UPDATE stock",
     [](TSlipDatabase& ATill, TSlip&) { ATill.SaveStockAdjustment(*Receipt("MENU_12_1", 12)); }},
    {"CustomerPayment", false, "UPDATE customer_payment",
     [](TSlipDatabase& ATill, TSlip&) {
       TPayment deposit(ptBefore);
       deposit.SetShopKey("12_3");
       deposit.SetPrice(5000);
       deposit.SetDate(EncodeDate(2024, 5, 10));
       ATill.SaveCustomerPayment(Customer, deposit);
     }},
    {"PointRowOfAnotherShop", false, "UPDATE customer_point",
     [](TSlipDatabase& ATill, TSlip&) {
       auto slip = PaidSlip(EncodeDate(2024, 5, 10));
       slip->SetShopID(4);
       slip->SetShopKey("12_4");
       slip->SetKey("12_4_1");
       ATill.SaveCustomerPoint(*slip);
     }},
};

INSTANTIATE_TEST_SUITE_P(OtherTill, TwoTillsTest, ::testing::ValuesIn(OtherTills),
                         [](const ::testing::TestParamInfo<TOtherTill>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

// A new customer with codes at two shops, while the other workstation changes a customer
// with a code at the second shop.
TEST_F(TillsTest, ANewCustomerAndAChangedOneWaitOnlyForEachOthersCommit) {
  auto mine = Till();
  auto theirs = Till();
  auto last = NewCustomer(1);
  last->Shops()[0]->SetKey("12_4");
  mine->SaveCustomer(*last);
  auto fresh = NewCustomer(2);
  auto second = std::make_unique<TCustomerShopParam>();
  second->SetKey("12_4");
  second->SetCode("D2");
  fresh->Shops().Add(second.release());
  const auto [my, their] = Interleave(
      *mine, [&] { mine->SaveCustomer(*fresh); },
      [](const TSeamEvent& AEvent) {
        return AEvent.Point == spAfterStatement &&
               AEvent.Statement.startsWith("SELECT customerKey FROM customer_shop");
      },
      *theirs,
      [&] {
        last->SetFirstName("花");
        theirs->SaveCustomer(*last);
      });
  EXPECT_EQ(my.Error, "");
  EXPECT_EQ(their.Error, "");
  EXPECT_LT(my.Ms, LockWaitMs);
  EXPECT_LT(their.Ms, LockWaitMs);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(code ORDER BY code) FROM customer_shop WHERE deleted=0"),
            "C1,C2,D2");
}

// Money at two tills for one customer: one settles the balance she owes while the other
// takes her deposit. The settlement locks her payment row and books cash; the deposit
// books cash and draws her next payment number, which reads her payment rows.
struct TMoneyTill {
  const char* Name;
  bool MineSettles;
  // The statement of the first till's save after which the other one starts.
  const char* After;
};

void PrintTo(const TMoneyTill& ATill, std::ostream* AOut) {
  *AOut << ATill.Name;
}

class MoneyTillsTest : public TillsTest, public ::testing::WithParamInterface<TMoneyTill> {};

TEST_P(MoneyTillsTest, ASettlementAndADepositWaitOnlyForEachOthersCommit) {
  const TMoneyTill& order = GetParam();
  auto mine = Till();
  auto theirs = Till();
  TPayment owed(ptAfter);
  owed.SetShopKey("12_3");
  owed.SetPrice(1200);
  owed.SetDate(EncodeDate(2024, 5, 9));
  owed.SetReferenceType("SLIP");
  owed.SetReferenceKey("12_3_1");
  mine->SaveCustomerPayment(Customer, owed);
  auto settle = [](TSlipDatabase& ATill) {
    ATill.SettleCustomerPayment("PAY_CUSTOMER_12_3_1_1", *CashEntry(ckSales, 0));
  };
  auto deposit = [](TSlipDatabase& ATill) {
    TPayment advance(ptBefore);
    ATill.SaveDeposit(Customer, *CashEntry(ckReserve, 3000, "PAYMENT"), advance);
  };
  TSlipDatabase& first = *mine;
  TSlipDatabase& second = *theirs;
  const auto [my, their] = Interleave(
      first, [&] { order.MineSettles ? settle(first) : deposit(first); },
      [&](const TSeamEvent& AEvent) {
        return AEvent.Point == spAfterStatement &&
               AEvent.Statement.startsWith(QString::fromUtf8(order.After));
      },
      second, [&] { order.MineSettles ? deposit(second) : settle(second); });
  EXPECT_EQ(my.Error, "");
  EXPECT_EQ(their.Error, "");
  EXPECT_LT(my.Ms, LockWaitMs);
  EXPECT_LT(their.Ms, LockWaitMs);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT_WS('/',paymentID,paymentType,completed) ORDER BY "
                "paymentID) FROM customer_payment"),
            "1/5/1,2/4/0");
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT_WS('/',cashKind,price) ORDER BY cashKind) FROM cash "
                "WHERE deleted=0"),
            "1/1200,5/3000");
}

const TMoneyTill MoneyTills[] = {
    {"SettlementFirst", true, "SELECT price,referenceKey FROM customer_payment"},
    {"DepositFirst", false, "REPLACE INTO cash"},
};

INSTANTIATE_TEST_SUITE_P(Order, MoneyTillsTest, ::testing::ValuesIn(MoneyTills),
                         [](const ::testing::TestParamInfo<TMoneyTill>& AInfo) {
                           return std::string(AInfo.param.Name);
                         });

// A slip paid with its customer changed in the slip editor, while another workstation
// saves a customer of the same shop: the slip's rows and the shop's code lock are wanted
// by both.
TEST_F(TillsTest, ASlipWithItsCustomerAndAChangedCustomerWaitOnlyForEachOthersCommit) {
  auto mine = Till();
  auto theirs = Till();
  auto customer = NewCustomer(1);
  mine->SaveCustomer(*customer);
  auto slip = PaidSlip(EncodeDate(2024, 5, 10), customer->Key());
  slip->SetCustomer(*customer);
  slip->Customer().SetFirstName("花");
  auto other = mine->LoadCustomer(customer->Key());
  other->SetGenerationKey("GENERATION_12_3");
  const auto [my, their] = Interleave(
      *mine, [&] { mine->SaveSlipAndCustomer(*slip, true); },
      [](const TSeamEvent& AEvent) {
        return AEvent.Point == spAfterStatement &&
               AEvent.Statement.startsWith("REPLACE INTO slip(");
      },
      *theirs, [&] { theirs->SaveCustomer(*other); });
  EXPECT_EQ(my.Error, "");
  EXPECT_EQ(their.Error, "");
  EXPECT_LT(my.Ms, LockWaitMs);
  EXPECT_LT(their.Ms, LockWaitMs);
  EXPECT_EQ(Str("SELECT generationKey FROM slip"), "GENERATION_12_3");
}

// Two workstations save one customer from copies loaded before either saved: whichever
// commits last, her slips agree with her.
TEST_F(TillsTest, TwoSavesOfOneCustomerLeaveHerSlipsAgreeingWithTheLastSave) {
  auto mine = Till();
  auto theirs = Till();
  auto customer = NewCustomer(1);
  customer->Shops().Clear();  // no code, so no lock of the shop's codes orders the saves
  customer->SetSexuality(1);
  customer->Birthday().SetDate(EncodeDate(1990, 4, 1));
  mine->SaveCustomer(*customer);
  auto slip = PaidSlip(EncodeDate(2024, 5, 10), customer->Key());
  Bare(*slip);
  slip->SetCustomer(*customer);
  slip->SetSexuality(1);
  mine->SaveSlip(*slip, true);
  auto renamed = mine->LoadCustomer(customer->Key());
  renamed->SetFirstName("花");
  auto corrected = mine->LoadCustomer(customer->Key());
  corrected->SetSexuality(0);
  corrected->Birthday().SetDate(EncodeDate(1980, 4, 1));
  const auto [my, their] = Interleave(
      *mine, [&] { mine->SaveCustomer(*renamed); },
      [](const TSeamEvent& AEvent) {
        return AEvent.Point == spAfterStatement &&
               AEvent.Statement.startsWith("SELECT sexuality,birthday");
      },
      *theirs, [&] { theirs->SaveCustomer(*corrected); });
  EXPECT_EQ(my.Error, "");
  EXPECT_EQ(their.Error, "");
  EXPECT_EQ(Str("SELECT CONCAT_WS('/',c.firstName,c.sexuality,s.sexuality,s.age,"
                "TIMESTAMPDIFF(YEAR,c.birthday,s.date)) FROM customer c JOIN slip s ON "
                "s.customerKey=c.customerKey"),
            "花子/0/0/44/44");
}

// How long the eight tills run: PELOK_TILLS_SECONDS, 15 seconds unless set.
int TillsSeconds() {
  const int seconds = std::atoi(qgetenv("PELOK_TILLS_SECONDS").constData());
  return seconds > 0 ? seconds : 15;
}

class EightTillsTest : public test::TStorageTest {};

// Eight workstations of one shop pay slips, pay them again, register and change
// customers, book cash and stock, take deposits and settle balances at random for a while. A save
// caught between a number lock and a row lock waits until one of the lock timeouts (thirty seconds
// and more) and is then refused; a save that is merely slow on a busy machine takes well under the
// limit below (a quiet run's longest is a few hundred milliseconds, one beside a full build on two
// cores a few seconds).
TEST_F(EightTillsTest, NoSaveWaitsForALockTimeoutOrIsRefused) {
  const int tills = 8;
  const qint64 until = QDateTime::currentMSecsSinceEpoch() + TillsSeconds() * 1000;
  std::mutex guard;
  QStringList errors;
  qint64 longestMs = 0;
  QString longestWhat;
  std::atomic<int> saves{0};
  std::atomic<int> running{tills};
  std::vector<std::thread> threads;
  for (int t = 0; t < tills; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(t + 1));
      std::unique_ptr<TSlipDatabase> db;
      std::vector<std::unique_ptr<TSlip>> slips;
      std::vector<std::unique_ptr<TCustomer>> customers;
      int made = 0;
      try {
        db = NewDatabase();
      } catch (const Exception& E) {
        std::lock_guard<std::mutex> lock(guard);
        errors << QString::fromUtf8(E.what());
      }
      while (db && QDateTime::currentMSecsSinceEpoch() < until) {
        const int kind = static_cast<int>(random() % 9);
        // A few customers only, so that their payments and points meet.
        const QString customer = QStringLiteral("CUSTOMER_12_3_%1").arg(random() % 4 + 1);
        const char* what = "";
        QElapsedTimer clock;
        clock.start();
        try {
          switch (kind) {
            case 0:
            case 1: {
              what = "new slip";
              auto slip = PaidSlip(EncodeDate(2024, 5, 10), customer);
              slip->SetCashPayment(1000 + static_cast<int>(random() % 1000));
              db->SaveSlip(*slip, true);
              slips.push_back(std::move(slip));
              break;
            }
            case 2:
              what = "slip paid again";
              if (!slips.empty()) {
                TSlip& slip = *slips[random() % slips.size()];
                slip.SetCashPayment(slip.CashPayment() + 1);
                db->SaveSlip(slip, true);
              }
              break;
            case 3:
              what = "new customer";
              customers.push_back(NewCustomer(t * 100000 + ++made));
              db->SaveCustomer(*customers.back());
              break;
            case 4:
              what = "customer changed";
              if (!customers.empty()) {
                TCustomer& changed = *customers[random() % customers.size()];
                changed.SetFirstName(changed.FirstName() + QStringLiteral("子"));
                db->SaveCustomer(changed);
              }
              break;
            case 5:
              what = "cash entry";
              db->SaveCashItem(*CashEntry(random() % 2 ? ckElseIn : ckInitial, 1000));
              break;
            case 7: {
              what = "deposit";
              TPayment advance(ptBefore);
              db->SaveDeposit(customer, *CashEntry(ckReserve, 1000, "PAYMENT"), advance);
              break;
            }
            case 8: {
              what = "balance settled";
              TObjectList<TPayment> open;
              db->LoadCustomerPayments(customer, ptAfter, EncodeDate(2024, 5, 10), open);
              if (open.Count() > 0)
                db->SettleCustomerPayment(open[random() % open.Count()]->Key(),
                                          *CashEntry(ckSales, 0));
              break;
            }
            default:
              what = "stock movement";
              db->SaveStockAdjustment(*Receipt("MENU_12_1", 1));
              break;
          }
          ++saves;
        } catch (const Exception& E) {
          std::lock_guard<std::mutex> lock(guard);
          errors << QStringLiteral("%1: %2").arg(QString::fromUtf8(what), E.what());
        }
        const qint64 ms = clock.elapsed();
        std::lock_guard<std::mutex> lock(guard);
        if (ms > longestMs) {
          longestMs = ms;
          longestWhat = QString::fromUtf8(what);
        }
      }
      --running;
    });
  }
  ServeUntil([&] { return running.load() == 0; });
  for (std::thread& thread : threads) thread.join();
  std::cout << "[ tills   ] " << saves.load() << " saves in " << TillsSeconds() << " s, longest "
            << longestMs << " ms (" << longestWhat.toStdString() << ")\n";
  EXPECT_EQ(errors.join('\n').toStdString(), "");
  EXPECT_LT(longestMs, 15000) << longestWhat.toStdString();
  EXPECT_GT(saves.load(), tills);
}

}  // namespace
}  // namespace pelok
