// The synchronisation tool's clock decisions, without a server: times are passed in.

#include "sync/syncclock.h"

#include <gtest/gtest.h>

namespace pelok {
namespace {

// A day in 2026 plus ASeconds.
TDateTime At(double ASeconds) {
  return 46000.0 + ASeconds / 86400.0;
}

TEST(SyncClockTest, AStepBackIsTheClockBehindTheTimeThatPassedByMoreThanTheMargin) {
  struct TCase {
    double Moved;     // seconds the PC's clock moved between the passes
    qint64 PassedMS;  // what the monotonic clock counted meanwhile
    bool StepBack;
    const char* What;
  };
  for (const TCase& c : {
           TCase{60, 60000, false, "in step"},
           TCase{57, 60000, false, "3 s slow: within the margin"},
           TCase{54, 60000, true, "6 s slow"},
           TCase{-120, 60000, true, "set back by two minutes"},
           TCase{0, 600000, true, "stood still for ten minutes"},
           TCase{3600, 60000, false, "set forward by an hour"},
       }) {
    TSyncClock clock;
    clock.StartPass(At(0), 1000);
    EXPECT_FALSE(clock.StepBack()) << "the first pass has none before it";
    clock.StartPass(At(c.Moved), 1000 + c.PassedMS);
    EXPECT_EQ(clock.StepBack(), c.StepBack) << c.What;
    // Measured against the pass before, not the first: the step is seen once.
    clock.StartPass(At(c.Moved + 60), 1000 + c.PassedMS + 60000);
    EXPECT_FALSE(clock.StepBack()) << c.What;
  }
}

TEST(SyncClockTest, ACentralNewestAheadComparesOnceUntilItFallsInLineAgain) {
  TSyncClock clock;
  clock.StartPass(At(0), 0);
  EXPECT_FALSE(clock.CompareUploadNow(0)) << "no row at the central";
  EXPECT_FALSE(clock.CompareUploadNow(At(5))) << "within the margin";
  EXPECT_TRUE(clock.CompareUploadNow(At(120))) << "first seen ahead";
  clock.StartPass(At(60), 60000);
  EXPECT_FALSE(clock.CompareUploadNow(At(120))) << "still ahead: compared already";
  clock.StartPass(At(180), 180000);
  EXPECT_FALSE(clock.CompareUploadNow(At(120)));
  EXPECT_TRUE(clock.CompareUploadNow(At(400))) << "ahead again after it fell in line";
  // A step back compares at every upload of its pass, ahead or not.
  clock.StartPass(At(0), 240000);
  EXPECT_TRUE(clock.CompareUploadNow(0));
  EXPECT_TRUE(clock.CompareUploadNow(0));
}

TEST(SyncClockTest, TheFloorIsTheLowerClockAndRisesOnlyWithAnUploadThatEndedWell) {
  TSyncClock clock;
  clock.StartPass(At(100), 0);
  EXPECT_EQ(clock.PassFloor(), At(100)) << "without the server's time, this PC's";
  clock.SetServerNow(At(90));
  EXPECT_EQ(clock.PassFloor(), At(90));
  clock.SetServerNow(At(110));
  EXPECT_EQ(clock.PassFloor(), At(100)) << "a server ahead leaves this PC's";
  // Never uploaded well: the site's newest at the central is where the read starts.
  EXPECT_EQ(clock.UploadFrom("slip", At(80)), At(80));
  EXPECT_TRUE(clock.UploadFloors().isEmpty());
  clock.UploadEnded("slip");
  EXPECT_EQ(clock.UploadFloors().value("slip"), At(100));

  // The next pass: "customer" broke off, "slip" ended well.
  clock.StartPass(At(160), 60000);
  clock.UploadEnded("slip");
  EXPECT_EQ(clock.UploadFloors().value("slip"), At(160));
  EXPECT_FALSE(clock.UploadFloors().contains("customer"));
  // The lower of the floor and the central's newest.
  EXPECT_EQ(clock.UploadFrom("slip", At(200)), At(160));
  EXPECT_EQ(clock.UploadFrom("slip", At(150)), At(150));
}

// The clock ran two minutes ahead and is set back: the rows written after the step carry
// stamps below the central's newest, yet every pass from the step on reads or compares them.
TEST(SyncClockTest, RowsWrittenAfterASetBackAreComparedThenReadFromThePassBefore) {
  TSyncClock clock;
  clock.StartPass(At(120), 0);  // two minutes ahead
  EXPECT_FALSE(clock.CompareUploadNow(At(110)));
  clock.UploadEnded("slip");
  // Set back to the true time; a row is written at At(20), the central's newest is At(110).
  clock.StartPass(At(30), 30000);
  EXPECT_TRUE(clock.StepBack());
  EXPECT_TRUE(clock.CompareUploadNow(At(110))) << "the step: compared at once";
  clock.UploadEnded("slip");
  // Written at At(40), after the step's pass began: read by its stamp, below the central's.
  clock.StartPass(At(60), 60000);
  EXPECT_FALSE(clock.StepBack());
  EXPECT_FALSE(clock.CompareUploadNow(At(110))) << "ahead, but seen already";
  EXPECT_LE(clock.UploadFrom("slip", At(110)), At(40));
}

}  // namespace
}  // namespace pelok
