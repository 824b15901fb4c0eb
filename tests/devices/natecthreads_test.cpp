// The reader-writer's worker threads: the eject check returning to the wait, and the end
// of a reader while a worker runs (no crash, no further library call, no hand-over to the
// destroyed reader).

#include <gtest/gtest.h>

#include <QThread>
#include <memory>

#include "devices/natec.h"
#include "lib/errors.h"
#include "tests/devices/natectestlib.h"

namespace pelok {
namespace {

using test::WaitUntil;

class NatecThreadsTest : public ::testing::Test {
 protected:
  NatecThreadsTest() : FLibrary(test::FakeCrwPath()) {}
  void SetUp() override {
    FReader = std::make_unique<TNatecCardReader>(FLibrary.Binding());
    FReader->Open(QStringLiteral("USB1"));
  }

  // No library call arrives any more, also after the main thread has run its events.
  void ExpectSilence() {
    const int count = FFake.CallCount();
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(FFake.CallCount(), count) << FFake.Calls(true).mid(count).join(' ').toStdString();
  }
  void InsertCard() {
    FReader->BeginWait();
    FFake.SetCard(1);
    ASSERT_TRUE(WaitUntil([&] { return FReader->State() == crsCardInserted; }));
  }

  test::TFakeCrw FFake;
  TNatecLibrary FLibrary;
  std::unique_ptr<TNatecCardReader> FReader;
};

TEST_F(NatecThreadsTest, EjectCheckReturnsToWaitingOnceTheCardIsTaken) {
  InsertCard();
  FReader->StartEjectCheck();
  ASSERT_TRUE(WaitUntil([&] { return FReader->State() == crsCardOnSlot; }));
  EXPECT_EQ(FFake.Card(), 2);
  const int waits = FFake.Calls().filter("CRWWaitForCard").size();
  FFake.SetCard(0);
  ASSERT_TRUE(WaitUntil([&] { return FReader->State() == crsWaitForCard; }));
  EXPECT_EQ(FFake.Calls().filter("CRWWaitForCard").size(), waits + 1);
  // And the next card arrives as the first did.
  FFake.SetCard(1);
  ASSERT_TRUE(WaitUntil([&] { return FReader->State() == crsCardInserted; }));
}

TEST_F(NatecThreadsTest, DestroyingTheReaderMidWaitCancelsAndStopsItsThread) {
  FReader->BeginWait();
  WaitUntil([] { return false; }, 20);
  FReader.reset();
  const QStringList calls = FFake.Calls();
  EXPECT_EQ(calls.mid(calls.size() - 3),
            (QStringList{"CRWCardCancel 7", "CRWCloseFunction 7 103", "CRWCloseDevice 7"}));
  ExpectSilence();
}

TEST_F(NatecThreadsTest, DestroyingTheReaderMidEjectStopsItsThread) {
  InsertCard();
  FReader->StartEjectCheck();
  ASSERT_TRUE(WaitUntil([&] { return FReader->State() == crsCardOnSlot; }));
  FReader.reset();
  EXPECT_EQ(FFake.Calls().last(), "CRWCloseDevice 7");
  ExpectSilence();
}

TEST_F(NatecThreadsTest, AHandOverWaitingForADestroyedReaderIsDropped) {
  bool called = false;
  FReader->OnStateChange = [&](TCardReader*, TCardReaderState) { called = true; };
  FReader->BeginWait();
  called = false;
  // The card arrives while the main thread runs no events: the waiting thread hands the
  // arrival over and waits.
  FFake.SetCard(1);
  QThread::msleep(50);
  FReader.reset();
  called = false;
  WaitUntil([] { return false; }, 50);
  EXPECT_FALSE(called);
  ExpectSilence();
}

TEST_F(NatecThreadsTest, AHandlerMayDestroyTheReaderItIsCalledFor) {
  FReader->OnStateChange = [&](TCardReader*, TCardReaderState AState) {
    if (AState == crsCardInserted) FReader.reset();
  };
  FReader->BeginWait();
  FFake.SetCard(1);
  ASSERT_TRUE(WaitUntil([&] { return FReader == nullptr; }));
  ExpectSilence();
}

TEST_F(NatecThreadsTest, ADestructorLogsAFailingCloseInsteadOfRaising) {
  InsertCard();
  // The card was pulled out: the eject of the close fails.
  FFake.Script("CRWCardOut", 0, 30, 0, 1);
  FFake.SetCard(0);
  EXPECT_NO_THROW(FReader.reset());
  EXPECT_EQ(FFake.Calls().last(), "CRWCloseDevice 7");
}

TEST_F(NatecThreadsTest, CloseRaisesAFailedEjectButClosesTheDevice) {
  InsertCard();
  FFake.Script("CRWCardOut", 0, 30, 0, 1);
  EXPECT_THROW(FReader->Close(), Exception);
  EXPECT_EQ(FReader->State(), crsNotActive);
  EXPECT_EQ(FFake.Calls().last(), "CRWCloseDevice 7");
}

}  // namespace
}  // namespace pelok
