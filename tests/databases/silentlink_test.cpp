// A link that goes silent gives up on its own, and what a vanished workstation holds on the
// server is bounded: the watch's verdicts on a blocked wait (over a socket pair, without a
// server), and the idle bounds a session carries.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QList>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "databases/connection.h"
#include "databases/linkwatch.h"
#include "lib/errors.h"
#include "tests/support/databasefixture.h"

namespace pelok {
namespace {

struct TWatchCase {
  const char* Name;
  // What the second link sees at each check, the last repeated.
  QList<TSessionSeen> Seen;
  bool Ended;
};

// What the second link was asked, shared with questions still under way when a case ends.
struct TAsked {
  std::mutex Mutex;
  QList<int> AnswerSeconds;
};

TEST(LinkWatchTest, AWaitEndsOnlyWhenTheServerShowsItLost) {
  const QList<TWatchCase> cases = {
      {"no link to be made", {ssSilent}, true},
      {"the session is gone", {ssGone}, true},
      {"idle at two looks", {ssIdle}, true},
      {"idle once, then at work", {ssIdle, ssBusy}, false},
      {"at work", {ssBusy}, false},
      {"the second link refused", {ssRefused}, false},
      {"linked, answers slow", {ssSlow}, false},
      {"answers slow, then at work", {ssSlow, ssSlow, ssBusy}, false},
      {"answers slow, then no link to be made", {ssSlow, ssSilent}, true},
  };
  TLinkWatchTimes times;
  times.FirstCheckMs = 50;
  times.BusyRecheckMs = 50;
  times.IdleRecheckMs = 50;
  times.AnswerSeconds = 3;
  times.LongestAnswerSeconds = 10;
  for (const TWatchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto asked = std::make_shared<TAsked>();
    TLinkWatch watch(
        [asked, seen = c.Seen](qulonglong AThreadID, int AAnswerSeconds) {
          EXPECT_EQ(AThreadID, 42u);
          std::lock_guard<std::mutex> guard(asked->Mutex);
          asked->AnswerSeconds << AAnswerSeconds;
          // Slow answers are slow: not many fit into a case.
          if (seen.value(asked->AnswerSeconds.size() - 1, seen.last()) == ssSlow)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          return seen.value(asked->AnswerSeconds.size() - 1, seen.last());
        },
        times);
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    watch.Begin(ends[0], 42);
    // The server's side answers after a while, unless the watch ended the wait before.
    std::thread server([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      [[maybe_unused]] const ssize_t sent = ::send(ends[1], "x", 1, MSG_NOSIGNAL);
    });
    char byte = 0;
    const ssize_t read = ::recv(ends[0], &byte, 1, 0);
    watch.End();
    server.join();
    EXPECT_EQ(watch.Ended(), c.Ended);
    // An ended wait reads as a link the peer closed; another reads the answer.
    EXPECT_EQ(read, c.Ended ? 0 : 1);
    std::lock_guard<std::mutex> guard(asked->Mutex);
    EXPECT_GE(asked->AnswerSeconds.size(), c.Ended ? 1 : 2);
    // Each slow answer gives the next question twice as long, up to the longest.
    QList<int> bounds{3};
    for (int look = 1; look < asked->AnswerSeconds.size(); ++look) {
      const bool slow = c.Seen.value(look - 1, c.Seen.last()) == ssSlow;
      bounds << (slow ? std::min(bounds.last() * 2, 10) : bounds.last());
    }
    EXPECT_EQ(asked->AnswerSeconds, bounds);
    ::close(ends[0]);
    ::close(ends[1]);
  }
}

// Both ends of a local stream, closed with the test.
struct TSocketPair {
  int Ends[2] = {-1, -1};
  TSocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, Ends), 0); }
  ~TSocketPair() {
    for (const int end : Ends)
      if (end >= 0) ::close(end);
  }
};

// A watch whose second link always sees ASeen; ALooks counts the questions.
std::unique_ptr<TLinkWatch> CountingWatch(int AFirstCheckMs, TSessionSeen ASeen,
                                          const std::shared_ptr<std::atomic<int>>& ALooks) {
  TLinkWatchTimes times;
  times.FirstCheckMs = AFirstCheckMs;
  return std::make_unique<TLinkWatch>(
      [ALooks, ASeen](qulonglong, int) {
        ++*ALooks;
        return ASeen;
      },
      times);
}

// Nothing is looked at between waits: a link idle for long is no lost one.
TEST(LinkWatchTest, ALinkBetweenStatementsIsNeverLookedAt) {
  auto looks = std::make_shared<std::atomic<int>>(0);
  const auto watch = CountingWatch(10, ssSilent, looks);
  TSocketPair link;
  watch->Begin(link.Ends[0], 7);
  watch->End();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(*looks, 0);
  EXPECT_FALSE(watch->Ended());
}

// The watch thread sleeps while no call waits, and a link busy with call after call wakes it
// seldom: its sleeps are counted, never timed.
TEST(LinkWatchTest, TheWatchSleepsUntilACallWaits) {
  auto looks = std::make_shared<std::atomic<int>>(0);
  const auto watch = CountingWatch(60000, ssBusy, looks);
  TSocketPair link;
  // A first wait makes sure the thread runs and sleeps.
  watch->Begin(link.Ends[0], 7);
  watch->End();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const quint64 idle = TLinkWatch::WakeUps();
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_EQ(TLinkWatch::WakeUps(), idle) << "woken while no call waited";
  // Twenty thousand short calls, each first checked a minute after it began.
  for (int call = 0; call < 20000; ++call) {
    watch->Begin(link.Ends[0], 7);
    watch->End();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LE(TLinkWatch::WakeUps() - idle, 3u);
  EXPECT_EQ(*looks, 0);
}

// What a vanished workstation can hold is bounded by the server: a session idle inside a
// transaction ends after two minutes, one idle holding a scope's named locks too (also once
// its COMMIT went through, until their release), one holding named locks outside a scope
// after ten, one holding none keeps the server's own bound. A new session after a lost link
// gets the same.
class SessionBoundsTest : public test::TDatabaseTest {};

TEST_F(SessionBoundsTest, ASessionCarriesTheIdleBoundsOfWhatItHolds) {
  const auto bounds = [&] {
    return FDatabase
        ->GetStringValue(
            "SELECT CONCAT(@@SESSION.idle_transaction_timeout,'/',"
            "@@SESSION.wait_timeout = @@GLOBAL.wait_timeout,'/',@@SESSION.wait_timeout)")
        .section('/', 0, 1);
  };
  const auto waitTimeout = [&] {
    return FDatabase->GetStringValue("SELECT @@SESSION.wait_timeout");
  };
  const QString scopeBound = FDatabase->GetStringValue("SELECT LEAST(@@GLOBAL.wait_timeout, 120)");
  EXPECT_EQ(bounds(), "120/1");
  ASSERT_TRUE(FDatabase->GetLock("pelok_bound_test", 1));
  EXPECT_EQ(waitTimeout(), "600");
  // A scope taking a lock meanwhile leaves the longer bound alone.
  FDatabase->RunInTransaction([&] {
    ASSERT_TRUE(FDatabase->GetLock("pelok_bound_scope", 1));
    EXPECT_EQ(waitTimeout(), "600");
  });
  EXPECT_EQ(waitTimeout(), "600");
  FDatabase->ReleaseLock("pelok_bound_test");
  EXPECT_EQ(bounds(), "120/1");
  // A scope's locks are bounded as its transaction, and the bound goes with them.
  FDatabase->RunInTransaction([&] {
    EXPECT_EQ(bounds(), "120/1");
    ASSERT_TRUE(FDatabase->GetLock("pelok_bound_scope", 1));
    ASSERT_TRUE(FDatabase->GetLock("pelok_bound_scope2", 1));
    EXPECT_EQ(waitTimeout(), scopeBound);
  });
  EXPECT_EQ(bounds(), "120/1");
  EXPECT_TRUE(FDatabase->GetValue("SELECT IS_USED_LOCK('pelok_bound_scope')").isNull());
  EXPECT_TRUE(FDatabase->GetValue("SELECT IS_USED_LOCK('pelok_bound_scope2')").isNull());
  // The same after a scope that fails.
  EXPECT_THROW(FDatabase->RunInTransaction([&] {
    ASSERT_TRUE(FDatabase->GetLock("pelok_bound_scope", 1));
    FDatabase->ExecSQL("SELECT * FROM no_such_table");
  }),
               Exception);
  EXPECT_EQ(bounds(), "120/1");
  EXPECT_TRUE(FDatabase->GetValue("SELECT IS_USED_LOCK('pelok_bound_scope')").isNull());
  const auto killer = Connect();
  killer->ExecSQL("KILL " + QString::number(FDatabase->Connection()->ThreadID()));
  EXPECT_EQ(bounds(), "120/1");
}

}  // namespace
}  // namespace pelok
