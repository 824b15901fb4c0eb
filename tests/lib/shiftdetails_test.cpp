/*
 * Checks shifts, attendance reasons and shift groups for their defaults, copying, comparison and
 * JSON form. Items are filled and copied with CreateFrom, then the copy is changed one step at a
 * time to show that Equals notices. Partial JSON shows which values a missing key resets and which
 * it keeps.
 */
#include "lib/shiftdetails.h"

#include <gtest/gtest.h>

#include "lib/datetime.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class ShiftDetailFixture : public ::testing::Test {
 protected:
  test::TPinnedClock clock{EncodeDateTime(2024, 5, 6, 7, 8, 9, 0)};
};

// The JSON text after the keys of the master item.
QString OwnJson(const TMasterItem& AItem) {
  const QString json = AItem.ToJsonString();
  const QString marker = QStringLiteral("\"Barcode\":\"\"");
  // Cuts after an empty Barcode member, so the rest starts with a comma when the item adds members
  // and is a lone brace when it adds none. Without the marker the whole text is returned.
  const int at = json.indexOf(marker);
  return at < 0 ? json : json.mid(at + marker.size());
}

TEST_F(ShiftDetailFixture, Defaults) {
  TShiftDetail shift;
  EXPECT_EQ(shift.MasterType(), QStringLiteral("SHIFT"));
  EXPECT_EQ(shift.Color(), 0);
  EXPECT_EQ(shift.Shift(), tcsNormal);
  EXPECT_EQ(shift.DayRate(), 1.0);
  EXPECT_EQ(shift.TimeRange().StartTime(), 0.0);
  TAttendanceDetail reason;
  EXPECT_EQ(reason.MasterType(), QStringLiteral("ATTENDANCE"));
  EXPECT_EQ(reason.Attendances(), TAttendanceKinds{akLate});
  EXPECT_EQ(reason.Color(), clWhite);
  TShiftDetailGroup group;
  EXPECT_EQ(group.MasterType(), QStringLiteral("SHIFTGROUP"));
  EXPECT_EQ(group.ShiftKeys().Count(), 0);
}

TEST_F(ShiftDetailFixture, ShiftDetailCopyCompareAndJson) {
  TShiftDetail shift;
  shift.SetName(QStringLiteral("早番"));
  shift.SetShift(tcsHoliday);
  shift.SetDayRate(0.5);
  shift.SetTimeRange(TDateTimeRange(EncodeTime(9, 0, 0, 0), EncodeTime(15, 0, 0, 0)));
  auto copy = TShiftDetail::CreateFrom(&shift);
  EXPECT_TRUE(copy->Equals(&shift));
  copy->SetDayRate(0.51);
  EXPECT_FALSE(copy->Equals(&shift));
  // Made equal again first, so that the end time is the sole difference in the next check.
  copy->Assign(&shift);
  copy->SetTimeRange(TDateTimeRange(EncodeTime(9, 0, 0, 0), EncodeTime(15, 30, 0, 0)));
  EXPECT_FALSE(copy->Equals(&shift));
  TMasterItem plain(QStringLiteral("SHIFT"));
  EXPECT_FALSE(shift.Equals(&plain));

  // Times are fractions of a day: 9:00 is 9/24 = 0.375 and 15:00 is 15/24 = 0.625.
  EXPECT_EQ(OwnJson(shift),
            QStringLiteral(R"(,"Shift":1,"TimeRange":{"StartTime":0.375,"EndTime":0.625},)"
                           R"("DayRate":0.5})"));
  TShiftDetail read;
  ASSERT_TRUE(read.SetJsonString(shift.ToJsonString()));
  EXPECT_TRUE(read.Equals(&shift));

  // A missing rate reads as 0; a missing or malformed range and a missing kind stay.
  TShiftDetail partial;
  partial.SetShift(tcsOfficial);
  partial.SetTimeRange(shift.TimeRange());
  ASSERT_TRUE(partial.SetJsonString(QStringLiteral(R"({"TimeRange":"0900-1500"})")));
  EXPECT_EQ(partial.DayRate(), 0.0);
  EXPECT_EQ(partial.Shift(), tcsOfficial);
  EXPECT_TRUE(partial.TimeRange().Equals(shift.TimeRange()));
  // A start without an end is not applied by halves: the whole earlier range stays.
  ASSERT_TRUE(partial.SetJsonString(QStringLiteral(R"({"TimeRange":{"StartTime":0.5}})")));
  EXPECT_TRUE(partial.TimeRange().Equals(shift.TimeRange()));
}

TEST_F(ShiftDetailFixture, AttendanceDetailCopyCompareAndJson) {
  TAttendanceDetail reason;
  reason.SetAttendances(TAttendanceKinds{akLate, akAbsence});
  // Stored as a bit mask: 20 is 4 + 16 for these two kinds, and the 10 read below is 2 + 8 for
  // akNormal and akEarly.
  EXPECT_EQ(OwnJson(reason), QStringLiteral(R"(,"Attendances":20})"));
  auto copy = TAttendanceDetail::CreateFrom(&reason);
  EXPECT_TRUE(copy->Equals(&reason));
  copy->SetAttendances(TAttendanceKinds{akLate});
  EXPECT_FALSE(copy->Equals(&reason));
  ASSERT_TRUE(copy->SetJsonString(QStringLiteral(R"({"Attendances":10})")));
  EXPECT_EQ(copy->Attendances(), (TAttendanceKinds{akNormal, akEarly}));
  ASSERT_TRUE(copy->SetJsonString(QStringLiteral(R"({"Name":"x"})")));
  EXPECT_EQ(copy->Attendances(), (TAttendanceKinds{akNormal, akEarly}));
}

TEST_F(ShiftDetailFixture, ShiftDetailGroup) {
  TShiftDetailGroup group;
  group.ShiftKeys().Add(QStringLiteral("SHIFT_1_2"));
  group.ShiftKeys().Add(QStringLiteral("SHIFT_1_1"));
  // Exists ignores case, whereas Equals below is sensitive to the case of the keys and to their
  // order.
  EXPECT_TRUE(group.Exists(QStringLiteral("shift_1_1")));
  EXPECT_FALSE(group.Exists(QStringLiteral("SHIFT_1_3")));
  // The shift keys are not part of the JSON, though CreateFrom and Assign do carry them over.
  EXPECT_EQ(OwnJson(group), QStringLiteral("}"));

  auto copy = TShiftDetailGroup::CreateFrom(&group);
  EXPECT_EQ(copy->ShiftKeys().ToQStringList(), QStringList({"SHIFT_1_2", "SHIFT_1_1"}));
  EXPECT_TRUE(copy->Equals(&group));
  copy->ShiftKeys().SetStrings(0, QStringLiteral("shift_1_2"));
  EXPECT_FALSE(copy->Equals(&group));
  copy->Assign(&group);
  copy->ShiftKeys().Exchange(0, 1);
  EXPECT_FALSE(copy->Equals(&group));
}

}  // namespace
}  // namespace pelok
