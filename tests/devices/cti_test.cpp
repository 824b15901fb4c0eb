// The caller-ID adapter over a socat pseudo-terminal pair: the test plays the adapter at the
// far end, writing its frames and reading the answers.

#include "devices/cti.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "lib/errors.h"
#include "tests/support/eventwait.h"
#include "tests/support/ptypair.h"

namespace pelok {
namespace {

// Separate constants keep each hex escape apart from the digits that follow it in a frame: written
// in one literal, "\x02123" would be read as a single escape.
const QByteArray kCtiSTX("\x02"), kCtiETX("\x03"), kCtiACK("\x06"), kCtiNAK("\x15");

// The test writes and reads at the far end of FPair while FAloha works on its port. The handlers
// turn each event into text in FEvents, so that one list comparison checks kind, value and order.
class AlohaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FPair.Start();
    // A failed assertion inside Start only leaves Start, so SetUp has to stop by itself.
    if (HasFatalFailure()) return;
    FAloha.OnReceiveTel = [this](const QString& ATelNo) { FEvents << "Tel " + ATelNo; };
    FAloha.OnResponse = [this](bool AState) {
      FEvents << QStringLiteral("Response %1").arg(AState);
    };
    FAloha.OnHook = [this](bool AState) { FEvents << QStringLiteral("Hook %1").arg(AState); };
    FAloha.OnStateChange = [this] { ++FStateChanges; };
  }
  // The assertion returns only from this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void Activate() {
    FAloha.SetPort(FPair.Port());
    FAloha.SetActive(true);
    ASSERT_TRUE(FAloha.Active());
  }
  // The answers that arrived at the far end once AExpected bytes came (or 2 s passed).
  QByteArray Replies(int AExpected) {
    QByteArray data;
    (void)QTest::qWaitFor(
        [&] {
          // Answers may arrive in pieces, so they are collected over the polls. qWaitFor processes
          // Qt events in between.
          data += FPair.ReadNow();
          return data.size() >= AExpected;
        },
        2000);
    // After a time-out this holds what came so far, and the caller's comparison shows the
    // difference.
    return data;
  }

  test::TPtyPair FPair;
  TAloha FAloha;
  QStringList FEvents;
  int FStateChanges = 0;
};

// "NUM", nine digits, "-" and the ten-digit number make 23 characters, so 7 spaces fill the 30
// between STX and ETX. The event is expected to carry only the number, without the padding.
QByteArray NumberFrame() {
  return kCtiSTX + QByteArray("NUM123456789-0312345678").leftJustified(30, ' ') + kCtiETX;
}

TEST_F(AlohaTest, FramesGiveTheirEventsAndAnswers) {
  ASSERT_NO_FATAL_FAILURE(Activate());
  struct TFrameCase {
    const char* Name;
    QByteArray Sent;
    QStringList Events;
    QByteArray Answers;
  };
  QByteArray high = kCtiSTX + "123456789ON" + kCtiETX;
  // Sets the top bit of every byte, STX and ETX included: 0x02 becomes 0x82 and "O" (0x4F) becomes
  // 0xCF.
  for (char& c : high) c = char(c | 0x80);
  // Nine digits and a two-letter code make 11 characters. An unknown code of that length is
  // acknowledged without an event, while 10 characters get NAK.
  const TFrameCase cases[] = {
      {"hook frame", kCtiSTX + "123456789ON" + kCtiETX, {"Response 1", "Hook 1"}, kCtiACK},
      {"off hook", kCtiSTX + "123456789OF" + kCtiETX, {"Response 1", "Hook 0"}, kCtiACK},
      {"unanswered", kCtiSTX + "123456789UR" + kCtiETX, {"Response 0"}, kCtiACK},
      {"unknown code", kCtiSTX + "123456789XX" + kCtiETX, {}, kCtiACK},
      {"short frame", kCtiSTX + "1234567890" + kCtiETX, {}, kCtiNAK},
      {"number", NumberFrame(), {"Tel 0312345678"}, kCtiACK},
      {"nine digits only",
       kCtiSTX + QByteArray("NUM123456789").leftJustified(30, ' ') + kCtiETX,
       {"Tel "},
       kCtiACK},
      {"number and hook state in one write",
       NumberFrame() + kCtiSTX + "123456789UR" + kCtiETX,
       {"Tel 0312345678", "Response 0"},
       kCtiACK + kCtiACK},
      {"eighth bit set", high, {"Response 1", "Hook 1"}, kCtiACK},
      {"noise before the frame",
       "xx" + kCtiETX + kCtiSTX + "123456789ON" + kCtiETX,
       {"Response 1", "Hook 1"},
       kCtiNAK + kCtiACK},
  };
  for (const TFrameCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FEvents.clear();
    FPair.Send(c.Sent);
    EXPECT_EQ(Replies(c.Answers.size()), c.Answers);
    // Waited for separately, as the answer may be read before the event has been recorded.
    PELOK_TRY_EXPECT_EQ(FEvents, c.Events, 2000);
  }
}

TEST_F(AlohaTest, AFrameInTwoWritesIsHandledOnceAfterItsETX) {
  ASSERT_NO_FATAL_FAILURE(Activate());
  const QByteArray frame = kCtiSTX + "123456789ON" + kCtiETX;
  // STX and "12345": without an ETX there must be neither an event nor an answer yet.
  FPair.Send(frame.left(6));
  QTest::qWait(50);
  EXPECT_TRUE(FEvents.isEmpty());
  EXPECT_TRUE(FPair.ReadNow().isEmpty());
  FPair.Send(frame.mid(6));
  EXPECT_EQ(Replies(1), kCtiACK);
  PELOK_TRY_EXPECT_EQ(FEvents, QStringList({"Response 1", "Hook 1"}), 2000);
  // Nothing is left over for a second run.
  FPair.Send(kCtiSTX + "123456789UR" + kCtiETX);
  EXPECT_EQ(Replies(1), kCtiACK);
  PELOK_TRY_EXPECT_EQ(FEvents, QStringList({"Response 1", "Hook 1", "Response 0"}), 2000);
}

TEST_F(AlohaTest, SyncTimeSendsTheClockThenENQ) {
  ASSERT_NO_FATAL_FAILURE(Activate());
  FAloha.SyncTime(EncodeDateTime(2024, 3, 5, 14, 7, 0, 0));
  // STX, "C", twelve digits from year to minute, ETX and ENQ make the 16 bytes waited for.
  EXPECT_EQ(Replies(16), kCtiSTX + "C202403051407" + kCtiETX + "\x05");
  // Closed, the adapter writes nothing.
  FAloha.SetActive(false);
  // One change for opening and one for closing.
  EXPECT_EQ(FStateChanges, 2);
  FAloha.SyncTime(0);
  FAloha.Send(QByteArray("A"));
  EXPECT_TRUE(FPair.ReadNow().isEmpty());
}

TEST_F(AlohaTest, APortThatNeverOpensIsTriedRetryCountPlusOneTimes) {
  QTemporaryDir dir;
  const QString missing = dir.filePath("missing");
  int before = 0;
  // Runs before the port is opened, so the port and retry count set here already apply to this
  // activation.
  FAloha.OnBeforeConnect = [&] {
    ++before;
    FAloha.SetPort(missing);
    FAloha.SetRetryCount(1);
  };
  try {
    FAloha.SetActive(true);
    FAIL() << "no exception";
  } catch (const EApplicationError& e) {
    EXPECT_EQ(e.Message(), "ポートをオープンできませんでした:" + missing);
  }
  EXPECT_EQ(before, 1);
  // One first attempt and one retry, although the handler ran only once.
  EXPECT_EQ(FAloha.OpenAttempts(), 2);
  EXPECT_FALSE(FAloha.Active());
  EXPECT_EQ(FStateChanges, 1);

  // A disabled adapter stays inactive and leaves the port alone.
  FAloha.SetEnabled(false);
  // Left in place, the handler could put the missing port back.
  FAloha.OnBeforeConnect = nullptr;
  FAloha.SetPort(FPair.Port());
  FAloha.SetActive(true);
  EXPECT_FALSE(FAloha.Active());
  FPair.Send(kCtiSTX + "123456789ON" + kCtiETX);
  EXPECT_TRUE(Replies(1).isEmpty());
}

TEST_F(AlohaTest, TheDefaultPortIsCom1InDevAndANewPortReopens) {
  EXPECT_TRUE(FAloha.Port().isEmpty());
  EXPECT_TRUE(FAloha.Enabled());
  EXPECT_EQ(FAloha.RetryCount(), 5);
  FAloha.SetRetryCount(0);
  // No FAIL() follows the activation, so a machine where the default port opens passes too. The
  // message is checked only if the open fails.
  try {
    FAloha.SetActive(true);
  } catch (const EApplicationError& e) {
    EXPECT_EQ(e.Message(), "ポートをオープンできませんでした:");
  }
  EXPECT_EQ(FAloha.OpenAttempts(), 1);

  test::TPtyPair other;
  ASSERT_NO_FATAL_FAILURE(other.Start());
  ASSERT_NO_FATAL_FAILURE(Activate());
  FAloha.SetPort(other.Port());
  EXPECT_TRUE(FAloha.Active());
  // A frame sent through the second pair shows that the adapter really listens there, not just
  // that it reports itself active.
  other.Send(kCtiSTX + "123456789UR" + kCtiETX);
  PELOK_TRY_EXPECT_EQ(FEvents, QStringList({"Response 0"}), 2000);
}

}  // namespace
}  // namespace pelok
