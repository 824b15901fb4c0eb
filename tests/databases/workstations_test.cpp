// Two workstations saving the same data at once, each on a connection of its own: a
// terminal's clock-out beside a manager's bulk adjustment, stock moves between two shops in
// opposite directions with purchase-order bookings beside them, and two tills closing one
// day. Nothing a save changed is lost, a locked card stays locked, every move has its
// receiving side, no save waits more than a few seconds and no save is refused (so the
// user never sees the server's own words). Each scene runs PELOK_WORKSTATIONS_SECONDS
// (2 unless set).

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "databases/orderlisting.h"
#include "databases/stockhistorystorage.h"
#include "databases/timecardadjuststorage.h"
#include "lib/companies.h"
#include "lib/errors.h"
#include "lib/messages.h"
#include "lib/orders.h"
#include "lib/shopdays.h"
#include "lib/stocks.h"
#include "lib/timecards.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

int SceneSeconds() {
  const int seconds = std::atoi(qgetenv("PELOK_WORKSTATIONS_SECONDS").constData());
  return seconds > 0 ? seconds : 2;
}

// What the workstations met: the longest save and every refusal's message.
class TSaves {
 public:
  void Run(const std::function<void()>& ASave) {
    QElapsedTimer timer;
    timer.start();
    try {
      ASave();
    } catch (const Exception& E) {
      std::lock_guard<std::mutex> guard(FMutex);
      FRefusals << E.Message();
    }
    const qint64 elapsed = timer.elapsed();
    std::lock_guard<std::mutex> guard(FMutex);
    FLongest = std::max(FLongest, elapsed);
    ++FCount;
  }
  // The server's own words ("Deadlock found ...", "Lock wait timeout ...") among them.
  int RawServerTexts() const {
    int raw = 0;
    for (const QString& message : FRefusals)
      if (message.contains(QLatin1String("Deadlock")) ||
          message.contains(QLatin1String("Lock wait")))
        ++raw;
    return raw;
  }
  void Expect(const char* AScene) const {
    EXPECT_EQ(FRefusals, QStringList()) << AScene;
    EXPECT_EQ(RawServerTexts(), 0) << AScene;
    EXPECT_LT(FLongest, 5000) << AScene;
    EXPECT_GT(FCount, 0) << AScene;
    std::cout << AScene << ": " << FCount << " saves, the longest " << FLongest << " ms\n";
  }

 private:
  std::mutex FMutex;
  QStringList FRefusals;
  qint64 FLongest = 0;
  int FCount = 0;
};

// Runs the workers until the scene's time is up; this thread serves the cash messages
// their saves send meanwhile.
void RunWorkers(const std::vector<std::function<void(const std::atomic<bool>&)>>& AWorkers) {
  std::atomic<bool> stop{false};
  std::atomic<int> running{static_cast<int>(AWorkers.size())};
  std::vector<std::thread> threads;
  for (const auto& worker : AWorkers)
    threads.emplace_back([&, worker] {
      worker(stop);
      --running;
    });
  QElapsedTimer timer;
  timer.start();
  while (running > 0) {
    if (timer.elapsed() > SceneSeconds() * 1000) stop = true;
    TMessageManager::DefaultManager().ProcessPending();
    QThread::msleep(1);
  }
  for (std::thread& thread : threads) thread.join();
}

class WorkstationsTest : public test::TStorageTest {};

// A card clocked in; at the same moment the terminal clocks it out (load, leave, save, as
// the clock-in screen does) and the manager sets the shift to official and locks it.
TEST_F(WorkstationsTest, AClockOutBesideABulkAdjustmentLosesNothing) {
  auto terminal = NewDatabase();
  auto manager = NewDatabase();
  TSaves saves;
  std::atomic<int> rounds{0};
  std::atomic<int> lost{0};
  std::atomic<int> unlocked{0};
  RunWorkers({[&](const std::atomic<bool>& AStop) {
    for (int day = 0; !AStop; ++day) {
      const TDate date = EncodeDate(2024, 1, 1) + day;
      const QString staff = QStringLiteral("STAFF_12_%1").arg(day % 7 + 1);
      TLegacyTimeCard card;
      card.SetStaffKey(staff);
      card.SetShopID(3);
      card.SetShopKey("12_3");
      card.SetDate(date);
      card.Attend(THMTime(9, 0));
      terminal->SaveTimeCard(card, true);
      std::atomic<bool> go{false};
      std::thread adjustment([&] {
        while (!go) std::this_thread::yield();
        saves.Run([&] {
          SetTimeCardShifts(*manager, staff, {date}, tcsOfficial, "SHIFT_12_2");
          SetTimeCardLockStatus(*manager, staff, {date}, lsLocked);
        });
      });
      go = true;
      saves.Run([&] {
        std::unique_ptr<TLegacyTimeCard> read = terminal->LoadTimeCard(staff, 3, date);
        read->Leave(THMTime(18, 0));
        terminal->SaveTimeCard(*read, true);
      });
      adjustment.join();
      std::unique_ptr<TLegacyTimeCard> stored = terminal->LoadTimeCard(staff, 3, date);
      if (stored->Shift() != tcsOfficial || stored->ShiftDetailKey() != "SHIFT_12_2" ||
          stored->Status() != tcLeave || stored->OutTime() != THMTime(18, 0))
        ++lost;
      if (stored->LockStatus() != lsLocked) ++unlocked;
      ++rounds;
    }
  }});
  saves.Expect("clock-out beside an adjustment");
  EXPECT_GT(rounds, 0);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(unlocked, 0);
}

std::unique_ptr<TStockAdjustment> Move(const QString& AFrom, const QString& ATo, int ACount) {
  auto stock = std::make_unique<TStockAdjustment>(-1);
  stock->ApplyShopKey(AFrom);
  stock->SetDate(EncodeDate(2025, 6, 10));
  stock->SetReason(srMove);
  stock->SetRelativeKind(srShop);
  stock->SetRelativeKey(ATo);
  auto line = std::make_unique<TStockItem>();
  line->SetKey("MENU_12_1");
  line->SetCount(ACount);
  stock->Items().Add(std::move(line));
  return stock;
}

// Two workstations moving goods between shops 3 and 4 in opposite directions while a third
// books purchase orders of both shops into stock.
TEST_F(WorkstationsTest, OppositeMovesAndOrderBookingsBesideThem) {
  std::unique_ptr<TDealer> dealer = CreateDealer(dkSupplier);
  dealer->SetName("ミドリ商事");
  FDb->SaveDealer(dealer.get());
  QStringList orders;
  for (int i = 0; i < 40; ++i) {
    TOrder order;
    order.SetShopKey(i % 2 ? "12_3" : "12_4");
    order.SetDate(EncodeDate(2025, 6, 3));
    order.SetDealer(*dealer);
    auto line = std::make_unique<TOrderItem>(&order);
    line->SetKey("MENU_12_1");
    line->SetName("品1");
    line->SetCount(2);
    order.Items().Add(std::move(line));
    order.SetStatus(osOrdered);
    order.Calc();
    FDb->SaveOrder(order);
    orders << order.Key();
  }
  TSaves saves;
  std::atomic<int> moves{0};
  std::atomic<int> booked{0};
  auto mover = [&](const QString& AFrom, const QString& ATo) {
    return [&, AFrom, ATo](const std::atomic<bool>& AStop) {
      auto db = NewDatabase();
      while (!AStop) {
        auto move = Move(AFrom, ATo, 1);
        saves.Run([&] {
          SaveStockMovement(*db, *move);
          ++moves;
        });
      }
    };
  };
  RunWorkers({mover("12_3", "12_4"), mover("12_4", "12_3"), [&](const std::atomic<bool>& AStop) {
                auto db = NewDatabase();
                for (const QString& key : orders) {
                  if (AStop) break;
                  saves.Run([&] {
                    if (BookOrderStock(*db, key, EncodeDate(2025, 6, 16))) ++booked;
                  });
                }
              }});
  saves.Expect("opposite moves and bookings");
  EXPECT_GT(booked, 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM order_main WHERE status=2"), booked.load());
  // Every move with its receiving side, once.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM stock WHERE reason=3 AND kind=-1"), moves.load());
  EXPECT_EQ(Int("SELECT COUNT(*) FROM stock s WHERE s.reason=3 AND s.kind=-1 AND (SELECT COUNT(*) "
                "FROM stock d WHERE d.kind=1 AND d.sourceKey=s.stockKey AND "
                "d.shopKey=s.relativeKey)<>1"),
            0);
}

// Two tills of one shop closing the same day over and over.
TEST_F(WorkstationsTest, TwoTillsClosingOneDay) {
  TSaves saves;
  auto till = [&](const QString& AStaff) {
    return [&, AStaff](const std::atomic<bool>& AStop) {
      auto db = NewDatabase();
      for (int n = 1; !AStop; ++n) {
        TShopDailyData day;
        day.SetShopID(3);
        day.SetShopKey("12_3");
        day.SetDate(EncodeDate(2024, 5, 10));
        day.StaffCounts().insert(AStaff, n % 3);
        day.StaffCounts().insert("STAFF_12_9", 1);
        saves.Run([&] { db->SaveShopDailyData(day); });
      }
    };
  };
  RunWorkers({till("STAFF_12_1"), till("STAFF_12_2")});
  saves.Expect("two closings");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM shop_daily WHERE deleted=0 AND dataType='STAFFCOUNT'"), 2);
}

}  // namespace
}  // namespace pelok
