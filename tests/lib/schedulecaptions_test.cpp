/*
 * Checks which caption and colour a schedule gets from its shift kind, its half-day flag and the
 * list of shift details. The fixture resets the program defaults and fills the detail list before
 * each test, because the kinds' captions are program-wide state that a test may overwrite. The
 * table test applies the full and then the short caption to one schedule and reads the result back
 * from its fields.
 */
#include "lib/schedulecaptions.h"

#include <gtest/gtest.h>

#include "lib/defaults.h"
#include "lib/shiftdetails.h"

namespace pelok {
namespace {

class ScheduleCaptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramDefaults();
    Add("D1", tcsNormal, "日勤", "日", 0x0000FF, true);
    Add("D2", tcsNormal, "半休", "半", 0x00FF00, false);
    Add("H1", tcsHoliday, "公休", "公", 0xFF0000, true);
  }
  void Add(const QString& AKey, TTimeCardShift AShift, const QString& AName,
           const QString& AShortName, TColor AColor, bool AVisible) {
    auto detail = std::make_unique<TShiftDetail>();
    detail->SetKey(AKey);
    detail->SetShift(AShift);
    detail->SetName(AName);
    detail->SetShortName(AShortName);
    detail->SetColor(AColor);
    detail->SetVisible(AVisible);
    // The unique_ptr gives up the detail here; from then on the fixture reaches it only through
    // FDetails.
    FDetails.Add(detail.release());
  }
  TMasterList FDetails{true};
};

TEST_F(ScheduleCaptionTest, CaptionAndColourOfWholeAndHalfDays) {
  struct TCase {
    TTimeCardShift Shift;
    QString DetailKey;
    bool Half;
    TTimeCardShift SubShift;
    QString SubDetailKey;
    QString Short, Full;
    TColor Color;
  };
  const std::vector<TCase> cases = {
      // Half day without details: the kinds' captions joined.
      {tcsNormal, "", true, tcsHoliday, "", "○/休", "出勤/休み", 0},
      // The second half's detail gives the colour.
      {tcsNormal, "D1", true, tcsHoliday, "H1", "日/公", "日勤/公休", 0xFF0000},
      {tcsHoliday, "H1", true, tcsNormal, "", "公/○", "公休/出勤", 0},
      // A kind without details: its caption, whatever detail key stays in the plan.
      {tcsOfficial, "D1", false, tcsNormal, "", "外", "社用", 0},
      // A kind with details but an unknown key: the kind's caption, no colour.
      {tcsNormal, "X9", false, tcsNormal, "", "○", "出勤", 0},
      {tcsNormal, "D1", false, tcsNormal, "", "日", "日勤", 0x0000FF},
      // A hidden detail gives no colour.
      {tcsNormal, "D2", false, tcsNormal, "", "半", "半休", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Full.toStdString());
    TLegacySchedule schedule;
    schedule.SetShift(c.Shift);
    schedule.SetShiftDetailKey(c.DetailKey);
    schedule.SetIsHalf(c.Half);
    schedule.SetSubShift(c.SubShift);
    schedule.SetSubShiftDetailKey(c.SubDetailKey);
    // A colour that no case expects, so a call that left the colour untouched would fail even
    // where 0 is expected.
    schedule.SetColor(0x123456);
    EXPECT_EQ(ApplyScheduleCaption(schedule, FDetails, false), c.Full);
    EXPECT_EQ(ApplyScheduleCaption(schedule, FDetails, true), c.Short);
    // The name holds the short caption because the short call came last and replaced the full one.
    EXPECT_EQ(schedule.Name(), c.Short);
    EXPECT_EQ(schedule.Color(), c.Color);
  }
}

TEST_F(ScheduleCaptionTest, ShortCaptionsFollowTheSettingAndResetWithTheProgramDefaults) {
  // Changes the program-wide table, not this schedule; the reset below brings back the default
  // caption.
  ShiftCaptions()[tcsHoliday] = "OFF";
  TLegacySchedule schedule;
  schedule.SetShift(tcsHoliday);
  FDetails.Clear();
  EXPECT_EQ(ApplyScheduleCaption(schedule, FDetails, true), "OFF");
  ResetProgramDefaults();
  EXPECT_EQ(ApplyScheduleCaption(schedule, FDetails, true), "休");
  schedule.SetShift(tcsWorkShop);
  EXPECT_EQ(ApplyScheduleCaption(schedule, FDetails, true), "講");
}

}  // namespace
}  // namespace pelok
