// A link that goes silent gives up on its own, and what a vanished workstation holds on the
// server is bounded: the watch's verdicts on a blocked wait (over a socket pair, without a
// server), and the idle bounds a session carries.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QList>
#include <atomic>
#include <chrono>
#include <thread>

#include "databases/connection.h"
#include "databases/linkwatch.h"
#include "tests/support/databasefixture.h"

namespace pelok {
namespace {

struct TWatchCase {
  const char* Name;
  // What the second link sees at each check, the last repeated.
  QList<TSessionSeen> Seen;
  bool Ended;
};

TEST(LinkWatchTest, AWaitEndsOnlyWhenTheServerShowsItLost) {
  const QList<TWatchCase> cases = {
      {"no answer on a second link", {ssSilent}, true},
      {"the session is gone", {ssGone}, true},
      {"idle at two looks", {ssIdle}, true},
      {"idle once, then at work", {ssIdle, ssBusy}, false},
      {"at work", {ssBusy}, false},
      {"the second link refused", {ssRefused}, false},
  };
  TLinkWatchTimes times;
  times.FirstCheckMs = 50;
  times.BusyRecheckMs = 50;
  times.IdleRecheckMs = 50;
  for (const TWatchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::atomic<int> looks{0};
    TLinkWatch watch(
        [&](qulonglong AThreadID) {
          EXPECT_EQ(AThreadID, 42u);
          const int look = looks++;
          return c.Seen[std::min<qsizetype>(look, c.Seen.size() - 1)];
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
    EXPECT_GE(looks, c.Ended ? 1 : 2);
    ::close(ends[0]);
    ::close(ends[1]);
  }
}

// Nothing is looked at between waits: a link idle for long is no lost one.
TEST(LinkWatchTest, ALinkBetweenStatementsIsNeverLookedAt) {
  TLinkWatchTimes times;
  times.FirstCheckMs = 10;
  std::atomic<int> looks{0};
  TLinkWatch watch(
      [&](qulonglong) {
        ++looks;
        return ssSilent;
      },
      times);
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  watch.Begin(ends[0], 7);
  watch.End();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(looks, 0);
  EXPECT_FALSE(watch.Ended());
  ::close(ends[0]);
  ::close(ends[1]);
}

// What a vanished workstation can hold is bounded by the server: a session idle inside a
// transaction ends after two minutes, one idle holding named locks outside a transaction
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
  EXPECT_EQ(bounds(), "120/1");
  ASSERT_TRUE(FDatabase->GetLock("pelok_bound_test", 1));
  EXPECT_EQ(FDatabase->GetStringValue("SELECT @@SESSION.wait_timeout"), "600");
  FDatabase->ReleaseLock("pelok_bound_test");
  EXPECT_EQ(bounds(), "120/1");
  // A transaction scope's locks are bounded by the transaction's own.
  FDatabase->RunInTransaction([&] {
    ASSERT_TRUE(FDatabase->GetLock("pelok_bound_test", 1));
    EXPECT_EQ(bounds(), "120/1");
  });
  const auto killer = Connect();
  killer->ExecSQL("KILL " + QString::number(FDatabase->Connection()->ThreadID()));
  EXPECT_EQ(bounds(), "120/1");
}

}  // namespace
}  // namespace pelok
