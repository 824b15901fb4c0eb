#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "databases/connection.h"
#include "lib/cashitems.h"
#include "lib/errors.h"
#include "lib/messages.h"
#include "tests/support/statementplans.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class CashStorageTest : public test::TStorageTest {
 protected:
  // A live row of shop 12_3; its amount as typed is APrice, with tax AWithTax (the same
  // when not given).
  void AddCash(int AID, const QString& ADate, TCashKind AKind, int ADirection, int APrice,
               int ADeleted = 0, int AWithTax = -1) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO cash(companyID,shopID,cashID,shopKey,cashKey,"
                                      "direction,cashKind,date,price,priceWithTax,deleted) VALUES "
                                      "(12,3,%1,'12_3','CASH_12_3_%1',%2,%3,'%4',%5,%6,%7)")
                           .arg(AID)
                           .arg(ADirection)
                           .arg(static_cast<int>(AKind))
                           .arg(ADate)
                           .arg(APrice)
                           .arg(AWithTax < 0 ? APrice : AWithTax)
                           .arg(ADeleted));
  }
  std::unique_ptr<TCashItem> NewItem(int APrice) {
    auto item = std::make_unique<TCashItem>(ckElseIn);
    item->ApplyShopParam(3, "12_3");
    item->SetDate(EncodeDate(2024, 5, 10));
    item->SetTime(THMTime(9, 5));
    item->SetPriceValue(APrice);
    return item;
  }
};

TEST_F(CashStorageTest, InitialCashOfADay) {
  const TDateTime day = EncodeDate(2024, 5, 10);
  struct TCase {
    const char* Name;
    bool ManagedByDay;
    qint32 Price;
    TCashKind Kind;
  };
  // Nothing stored yet.
  for (const TCase& c : {TCase{"managed by day, no change", true, 0, ckInitial},
                         TCase{"no change on any day", false, 0, ckCarried}}) {
    std::unique_ptr<TCashItem> item = FDb->GetInitialCash("12_3", day, c.ManagedByDay);
    EXPECT_EQ(item->PriceValue(), c.Price) << c.Name;
    EXPECT_EQ(item->Kind(), c.Kind) << c.Name;
  }
  // The last morning change three days before, sales and an expense between, rows of the
  // day itself, deleted rows and another shop's rows.
  AddCash(1, "2024-05-07", ckInitial, 1, 5000);
  AddCash(2, "2024-05-08", ckSales, 1, 3000);
  AddCash(3, "2024-05-09", ckCost, -1, 1000);
  AddCash(4, "2024-05-09", ckSales, 1, 9999, 1);
  AddCash(5, "2024-05-10", ckSales, 1, 700);
  AddCash(6, "2024-05-06", ckSales, 1, 400);
  FDatabase->ExecSQL(
      "INSERT INTO cash(companyID,shopID,cashID,shopKey,direction,cashKind,date,"
      "price,deleted) VALUES (12,4,1,'12_4',1,2,'2024-05-08',800,0)");
  std::unique_ptr<TCashItem> carried = FDb->GetInitialCash("12_3", day, false);
  EXPECT_EQ(carried->PriceValue(), 7000);
  EXPECT_EQ(carried->Kind(), ckCarried);
  // A morning change of 0 on the day is replaced by the carried balance.
  AddCash(7, "2024-05-10", ckInitial, 1, 0);
  EXPECT_EQ(FDb->GetInitialCash("12_3", day, false)->PriceValue(), 7000);
  EXPECT_EQ(FDb->GetInitialCash("12_3", day, true)->Kind(), ckInitial);
  AddCash(8, "2024-05-10", ckInitial, 1, 10000);
  std::unique_ptr<TCashItem> initial = FDb->GetInitialCash("12_3", day, false);
  EXPECT_EQ(initial->PriceValue(), 10000);
  EXPECT_EQ(initial->Kind(), ckInitial);
}

// An expense typed without tax takes its amount with tax from the drawer, and a morning
// change typed without tax puts its amount with tax in: both sums count with tax.
// The carried opening cash finds the last morning change from the key: the shop's earlier
// entries are not read one by one for it (a daily list asks this for every day).
TEST_F(CashStorageTest, CarriedCashFindsTheLastMorningChangeFromTheKey) {
  QStringList rows;
  for (int day = 0; day < 120; ++day)
    for (int n = 0; n < 10; ++n)
      rows << QStringLiteral("(12,3,%1,'12_3',1,%2,'2024-01-01'+INTERVAL %3 DAY,100,100,0)")
                  .arg(day * 10 + n + 1)
                  .arg(n == 0 && day % 30 == 0 ? 0 : 1)
                  .arg(day);
  FDatabase->ExecSQL(
      "INSERT INTO cash(companyID,shopID,cashID,shopKey,direction,cashKind,date,"
      "price,priceWithTax,deleted) VALUES " +
      rows.join(','));
  FDatabase->ExecSQL("ANALYZE TABLE cash");
  qint32 carried = 0;
  const QStringList plans = test::TablePlans(*FDb, "cash", [&] {
    carried = FDb->GetInitialCash("12_3", EncodeDate(2024, 4, 20), false)->PriceValue();
  });
  // From the change of 2024-03-31 up to the day before: 20 days of ten entries.
  EXPECT_EQ(carried, 20 * 10 * 100);
  EXPECT_FALSE(plans.contains("ref idx_shopKey_date")) << plans.join(", ").toStdString();
  EXPECT_EQ(plans.size(), 2) << plans.join(", ").toStdString();
}

TEST_F(CashStorageTest, InitialCashCountsEveryAmountWithTax) {
  const TDateTime day = EncodeDate(2024, 5, 10);
  AddCash(1, "2024-05-08", ckInitial, 1, 50000);
  AddCash(2, "2024-05-09", ckCost, -1, 1000, 0, 1100);
  EXPECT_EQ(FDb->GetInitialCash("12_3", day, false)->PriceValue(), 48900);
  AddCash(3, "2024-05-10", ckInitial, 1, 20000, 0, 22000);
  EXPECT_EQ(FDb->GetInitialCash("12_3", day, true)->PriceValue(), 22000);
}

TEST_F(CashStorageTest, NewItemIsNumberedPerShopAndLoadsBack) {
  AddCash(40, "2024-05-01", ckSales, 1, 100, 1);
  std::unique_ptr<TCashItem> item = NewItem(1100);
  item->SetMemo("釣銭 'A'");
  EXPECT_EQ(FDb->SaveCashItem(*item), 41);
  EXPECT_EQ(item->Key(), "CASH_12_3_41");
  EXPECT_EQ(Str("SELECT CONCAT(y,'/',m,'/',ym,'/',time) FROM cash WHERE cashID=41"),
            "2024/5/202405/905");
  std::unique_ptr<TCashItem> loaded = FDb->LoadCashItem("CASH_12_3_41");
  EXPECT_EQ(loaded->ID(), 41);
  EXPECT_EQ(loaded->Time(), THMTime(9, 5));
  EXPECT_EQ(loaded->Memo(), "釣銭 'A'");
  EXPECT_TRUE(loaded->Price() == item->Price());
  EXPECT_EQ(FDb->LoadCashItem("CASH_12_3_99")->ID(), 0);
}

TEST_F(CashStorageTest, AnOldEntryKeepsItsTaxWhenSavedAgainAfterTheRateMoved) {
  test::TPinnedClock clock(EncodeDateTime(2024, 5, 10, 12, 0, 0, 0));  // 10 % today
  // Booked at 8 % with its amounts, and an older row that holds only the shown amount.
  FDatabase->ExecSQL(
      "INSERT INTO cash(companyID,shopID,cashID,shopKey,cashKey,direction,cashKind,date,time,"
      "price,priceWithoutTax,priceTax,priceWithTax,taxType,taxRate,deleted) VALUES "
      "(12,3,1,'12_3','CASH_12_3_1',1,2,'2019-09-30',900,1080,1000,80,1080,2,0.08,0),"
      "(12,3,2,'12_3','CASH_12_3_2',1,2,'2019-09-30',900,1080,0,0,0,2,0.08,0)");
  for (const char* key : {"CASH_12_3_1", "CASH_12_3_2"}) {
    std::unique_ptr<TCashItem> item = FDb->LoadCashItem(key);
    EXPECT_EQ(item->Price().WithoutTax, 1000) << key;
    EXPECT_EQ(item->Price().Tax, 80) << key;
    EXPECT_EQ(item->Price().WithTax, 1080) << key;
    FDb->SaveCashItem(*item);
  }
  EXPECT_EQ(Int("SELECT COUNT(*) FROM cash WHERE price=1080 AND priceWithoutTax=1000 AND "
                "priceTax=80 AND priceWithTax=1080 AND taxRate=0.08"),
            2);
}

TEST_F(CashStorageTest, AFailedNewItemGivesItsNumberBackSoTheRetryLeavesOthersAlone) {
  auto other = NewDatabase();
  std::unique_ptr<TCashItem> mine = NewItem(500);
  FDb->Connection()->SetStatementHook([](const TSeamEvent& AEvent) {
    if (AEvent.Point == spAfterDraw) throw EApplicationError("workstation switched off");
  });
  EXPECT_THROW(FDb->SaveCashItem(*mine), EApplicationError);
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(mine->ID(), 0);
  EXPECT_EQ(mine->Key(), "");
  std::unique_ptr<TCashItem> theirs = NewItem(700);
  EXPECT_EQ(other->SaveCashItem(*theirs), 1);
  EXPECT_EQ(FDb->SaveCashItem(*mine), 2);
  EXPECT_EQ(Int("SELECT price FROM cash WHERE cashID=1"), 700);
  EXPECT_EQ(Int("SELECT price FROM cash WHERE cashID=2"), 500);
}

TEST_F(CashStorageTest, AFailedSaveCarriesTheServersErrorInItsMessage) {
  FDatabase->ExecSQL("ALTER TABLE cash DROP COLUMN dealerKey");
  std::unique_ptr<TCashItem> item = NewItem(500);
  try {
    FDb->SaveCashItem(*item);
    FAIL() << "saved without the column";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Kind(), dekMissingObject);
    EXPECT_TRUE(E.Message().startsWith("現金項目の保存に失敗しました")) << E.what();
    EXPECT_TRUE(E.Message().contains("dealerKey")) << E.what();
  }
  EXPECT_EQ(item->ID(), 0);
}

// Records each cash message with the thread it ran on.
class TCashListener : public QObject {
 public:
  TCashListener() {
    TMessageManager::DefaultManager().SubscribeToMessage<TCashMessageData>(
        this, [this](const void*, const TCashMessageData& AData) {
          Prices.push_back(AData.Price);
          OnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
          if (Fail) throw std::runtime_error("screen failed to refresh");
        });
  }
  std::vector<qint32> Prices;
  bool OnMainThread = false;
  bool Fail = false;
};

TEST_F(CashStorageTest, SubscribersHearOfSavesAndDeletionsBeforeTheCallReturns) {
  TCashListener listener;
  std::unique_ptr<TCashItem> item = NewItem(1200);
  FDb->SaveCashItem(*item);
  EXPECT_EQ(listener.Prices, std::vector<qint32>{1200});
  EXPECT_TRUE(listener.OnMainThread);
  FDb->DeleteCashItem(item->Key());
  EXPECT_EQ(listener.Prices, (std::vector<qint32>{1200, 0}));
  EXPECT_EQ(Int("SELECT deleted FROM cash WHERE cashKey='CASH_12_3_1'"), 1);

  // A subscriber failing after the write does not make the save fail.
  listener.Fail = true;
  std::unique_ptr<TCashItem> second = NewItem(300);
  EXPECT_EQ(FDb->SaveCashItem(*second), 2);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM cash WHERE deleted=0"), 1);
}

TEST_F(CashStorageTest, ASaveOnAWorkerIsDeliveredOnTheMainThreadBeforeItReturns) {
  TCashListener listener;
  std::atomic<bool> done{false};
  size_t heardBeforeReturn = 0;
  std::thread worker([&] {
    auto own = NewDatabase();  // the mail check's own connection
    std::unique_ptr<TCashItem> item = NewItem(800);
    own->SaveCashItem(*item);
    heardBeforeReturn = listener.Prices.size();
    done = true;
  });
  // The main thread serves hand-overs while it waits, as its event loop would.
  while (!done) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  worker.join();
  EXPECT_EQ(heardBeforeReturn, 1u);
  EXPECT_TRUE(listener.OnMainThread);
}

}  // namespace
}  // namespace pelok
