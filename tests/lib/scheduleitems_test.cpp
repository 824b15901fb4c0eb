/*
 * Checks a schedule item: one day with a list of time ranges, each carrying a number. The ranges
 * may overlap, leave gaps and come in any order; Normalize turns them into sorted stretches
 * without overlap, and the lookups work on the raw list too. Small helpers build ranges from clock
 * times and print them back as compact text, so that expected results can be written as strings. A
 * second Normalize test compares the result with a slow model built on ValueAt, so those two have
 * to follow the same rules.
 */
#include "lib/scheduleitems.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "lib/datetime.h"
#include "lib/formats.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

const TDate Day = EncodeDate(2024, 3, 10);

TDateTime At(int AHour, int AMinute, TDate ADate = Day) {
  return ComposeDateTime(ADate, EncodeTime(AHour, AMinute, 0, 0));
}

// hhmm-hhmm value
struct TSpan {
  // Clock times are plain decimal numbers: 1030 is 10:30. Morning hours go without a leading zero,
  // since C++ would read 0900 as an invalid octal number.
  int Start, End, Value;
};

// Splits the clock number by division: 1830 / 100 gives hour 18 and 1830 % 100 gives minute 30.
TDateTimeRange RangeOf(const TSpan& ASpan, TDate ADate = Day) {
  TDateTimeRange range(At(ASpan.Start / 100, ASpan.Start % 100, ADate),
                       At(ASpan.End / 100, ASpan.End % 100, ADate));
  range.SetValue(ASpan.Value);
  return range;
}

// "0900-1200:2,1200-1300:0" with full dates checked separately.
QString Describe(const TScheduleItem& AItem) {
  // An item without ranges gives an empty string, which is what the table expects where nothing is
  // left after Normalize.
  QStringList parts;
  for (const TDateTimeRange& range : AItem.Ranges()) {
    parts << FormatDateTime(QStringLiteral("hhnn"), range.StartTime()) + QLatin1Char('-') +
                 FormatDateTime(QStringLiteral("hhnn"), range.EndTime()) + QLatin1Char(':') +
                 QString::number(range.Value());
  }
  return parts.join(QLatin1Char(','));
}

// The order of the input spans matters: where two overlap, the one later in the list supplies the
// value.
struct TNormalizeCase {
  const char* Name;
  std::vector<TSpan> Input;
  const char* Expected;
};

TEST(ScheduleItem, NormalizeTable) {
  const std::vector<TNormalizeCase> cases = {
      {"inner range overrides",
       {{900, 1200, 2}, {1000, 1100, 5}},
       "0900-1000:2,1000-1100:5,1100-1200:2"},
      {"later range wins", {{1000, 1100, 5}, {900, 1200, 2}}, "0900-1200:2"},
      {"gap becomes zero",
       {{900, 1000, 3}, {1100, 1200, 3}},
       "0900-1000:3,1000-1100:0,1100-1200:3"},
      {"touching equal values merge", {{900, 1000, 4}, {1000, 1100, 4}}, "0900-1100:4"},
      {"overlapping equal values merge", {{900, 1030, 4}, {1000, 1100, 4}}, "0900-1100:4"},
      {"no ranges", {}, ""},
      {"only zero", {{900, 1800, 0}}, ""},
      {"zero at the start is kept", {{900, 1000, 0}, {1000, 1100, 5}}, "0900-1000:0,1000-1100:5"},
      {"zero at the end is dropped", {{900, 1000, 5}, {1000, 1100, 0}}, "0900-1000:5"},
      {"zero range cuts a hole",
       {{900, 1200, 2}, {1000, 1100, 0}},
       "0900-1000:2,1000-1100:0,1100-1200:2"},
      {"negative values count", {{900, 1000, -1}}, "0900-1000:-1"},
      {"empty range is ignored", {{900, 900, 7}, {1000, 1100, 1}}, "0900-1000:0,1000-1100:1"},
      {"one minute", {{900, 901, 1}, {901, 902, 2}}, "0900-0901:1,0901-0902:2"},
      {"unsorted input", {{1300, 1400, 1}, {900, 1000, 1}}, "0900-1000:1,1000-1300:0,1300-1400:1"},
  };
  for (const auto& c : cases) {
    TScheduleItem item(Day);
    for (const TSpan& span : c.Input) item.Ranges().push_back(RangeOf(span));
    // Puts data on the first range so that the check below has something to miss: normalized
    // ranges come out with empty data.
    if (!item.Ranges().empty()) item.Ranges().front().SetData(QStringLiteral("memo"));
    item.Normalize();
    EXPECT_EQ(Describe(item), QString::fromLatin1(c.Expected)) << c.Name;
    for (const TDateTimeRange& range : item.Ranges()) {
      EXPECT_TRUE(SameDate(range.StartTime(), Day)) << c.Name;
      EXPECT_TRUE(range.Data().isEmpty()) << c.Name;
    }
  }
}

// The stretches are the ones a walk through the span minute by minute finds (the
// defining rule), for many small days of overlapping ranges.
TEST(ScheduleItem, NormalizeMatchesTheMinuteWalk) {
  // A fixed seed makes each run produce the same 300 days, so a round number in a failure message
  // can be reproduced.
  quint32 seed = 12345;
  auto next = [&seed](int AMax) {
    // The unsigned arithmetic wraps at 32 bits, which C++ defines. The result comes from the upper
    // half of the state, so next(5) gives 0 to 4.
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % quint32(AMax));
  };
  for (int round = 0; round < 300; ++round) {
    TScheduleItem item(Day);
    const int count = 1 + next(5);
    for (int i = 0; i < count; ++i) {
      // Starts fall on half hours from 8:00 to 12:30 and lengths run from 0 to 150 minutes, so the
      // latest end is 15:00 and empty ranges occur as well.
      const int start = 8 * 60 + next(10) * 30;
      const int length = next(6) * 30;
      TDateTimeRange range(IncMinute(Day, start), IncMinute(Day, start + length));
      // With just the values 0, 1 and 2, equal neighbours and explicit zeros come up often, which
      // exercises merging and the dropping of zeros at the end.
      range.SetValue(next(3));
      item.Ranges().push_back(range);
    }
    // The rule itself: walk every minute of the span.
    QStringList expected;
    TDateTime lo = 0, hi = 0;
    // The result needs no check, as count is at least 1 and the item therefore has ranges.
    item.GetMinMax(lo, hi);
    TDateTime open = lo;
    // Starting from 0 means a zero stretch at the beginning is recorded once a value follows it,
    // as in the table case that keeps a zero at the start.
    int current = 0;
    // The walk includes hi itself. Range ends are exclusive, so the value there is 0 and the last
    // non-zero stretch gets closed; a stretch that is already 0 sees no change and is left out.
    for (qint64 m = 0; m <= MinutesBetween(hi, lo); ++m) {
      const TDateTime t = IncMinute(lo, m);
      const int v = item.ValueAt(t);
      if (v == current) continue;
      // Drops stretches of no length. If the first range starts at 9:00 with value 2, the change
      // from 0 to 2 happens at lo itself, and no 0900-0900 entry may appear.
      if (MinutesBetween(t, open) >= 1) {
        expected << FormatDateTime(QStringLiteral("hhnn"), open) + QLatin1Char('-') +
                        FormatDateTime(QStringLiteral("hhnn"), t) + QLatin1Char(':') +
                        QString::number(current);
      }
      open = t;
      current = v;
    }
    // Has to come after the walk, which reads the raw ranges that Normalize replaces.
    item.Normalize();
    ASSERT_EQ(Describe(item), expected.join(QLatin1Char(','))) << "round " << round;
  }
}

TEST(ScheduleItem, NormalizeMovesRangesOntoTheDay) {
  TScheduleItem item(Day);
  const TDate other = EncodeDate(2024, 2, 1);
  item.Ranges().push_back(RangeOf({900, 1000, 3}, other));
  // The end already bears the next date. Moving it by its clock time alone would put it at 0:00 of
  // the item's own day, before the start.
  TDateTimeRange night(At(22, 0, other), IncDay(other, 1));  // ends at midnight
  night.SetValue(1);
  item.Ranges().push_back(night);
  item.Normalize();
  // Two ranges go in and three come out, because the gap from 10:00 to 22:00 becomes a range of
  // value 0.
  ASSERT_EQ(item.Ranges().size(), 3u);
  EXPECT_TRUE(SameDateTime(item.Ranges()[0].StartTime(), At(9, 0)));
  EXPECT_TRUE(SameDateTime(item.Ranges()[1].EndTime(), At(22, 0)));
  EXPECT_EQ(item.Ranges()[1].Value(), 0);
  EXPECT_TRUE(SameDateTime(item.Ranges()[2].StartTime(), At(22, 0)));
  EXPECT_TRUE(SameDateTime(item.Ranges()[2].EndTime(), EncodeDate(2024, 3, 11)));
  EXPECT_EQ(item.Ranges()[2].Minutes(), 120);
}

TEST(ScheduleItem, ValueAtAndMinMax) {
  TScheduleItem item(Day);
  // The odd starting values show that a failed GetMinMax leaves its output alone: lo is still 1
  // afterwards.
  TDateTime lo = 1, hi = 2;
  EXPECT_FALSE(item.GetMinMax(lo, hi));
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(item.MinTime(), 0);
  EXPECT_EQ(item.MaxTime(), 0);
  EXPECT_EQ(item.ValueAt(At(9, 0)), 0);

  // The ranges are deliberately unsorted: the minimum comes from the second and the maximum from
  // the third, so looking at the first and last entries would not do.
  item.Ranges().push_back(RangeOf({1000, 1100, 5}));
  item.Ranges().push_back(RangeOf({900, 1000, 2}));
  item.Ranges().push_back(RangeOf({1030, 1200, 7}));
  EXPECT_EQ(item.ValueAt(At(9, 0)), 2);
  EXPECT_EQ(item.ValueAt(At(10, 0)), 5);   // the end of 9-10 belongs to the next range
  EXPECT_EQ(item.ValueAt(At(10, 30)), 7);  // the later range wins
  EXPECT_EQ(item.ValueAt(At(12, 0)), 0);
  EXPECT_EQ(item.ValueAt(At(8, 59)), 0);
  ASSERT_TRUE(item.GetMinMax(lo, hi));
  EXPECT_TRUE(SameDateTime(lo, At(9, 0)));
  EXPECT_TRUE(SameDateTime(hi, At(12, 0)));
  EXPECT_TRUE(SameDateTime(item.MinTime(), At(9, 0)));
  EXPECT_TRUE(SameDateTime(item.MaxTime(), At(12, 0)));
}

TEST(ScheduleItem, GetMinValue) {
  TScheduleItem item(Day);
  item.Ranges().push_back(RangeOf({900, 1000, 4}));
  item.Ranges().push_back(RangeOf({1000, 1200, 2}));
  item.Ranges().push_back(RangeOf({1300, 1400, std::numeric_limits<qint32>::max()}));
  EXPECT_EQ(item.GetMinValue(At(9, 30), At(10, 30)), 2);
  EXPECT_EQ(item.GetMinValue(At(9, 0), At(9, 30)), 4);
  // The parts of 8:00 to 15:00 that no range covers do not count as 0, and neither does the value
  // of the range passed in; the answer is the smallest value among the ranges touched.
  EXPECT_EQ(item.GetMinValue(RangeOf({800, 1500, 0})), 2);
  // Touching no range, or only one whose value is the search's start.
  EXPECT_EQ(item.GetMinValue(At(12, 0), At(13, 0)), 0);
  EXPECT_EQ(item.GetMinValue(At(13, 0), At(13, 30)), 0);
  // The setters cut to the minute: 11:59:59 is 11:59, inside 10-12.
  EXPECT_EQ(item.GetMinValue(ComposeDateTime(Day, EncodeTime(11, 59, 59, 0)), At(12, 30)), 2);
}

// Counts the calls of the date hook, which shows whether a change of day went through the setter.
class TCountingItem : public TScheduleItem {
 public:
  using TScheduleItem::TScheduleItem;
  // Stays 0 after construction: while the base constructor runs, a virtual call does not reach
  // this class's override.
  int Changes = 0;

 protected:
  void DateChanged() override { ++Changes; }
};

TEST(ScheduleItem, DateSetterAndConstructors) {
  // The clock must be pinned before the item is made, since the default constructor takes the
  // current day from it.
  test::TPinnedClock clock(EncodeDateTime(2024, 5, 1, 8, 0, 0, 0));
  TScheduleItem today;
  EXPECT_TRUE(SameDateTime(today.Date(), EncodeDate(2024, 5, 1)));

  TCountingItem item(Day, QStringLiteral("SHOP_1_1"), QStringLiteral("STAFF_1_2"));
  EXPECT_EQ(item.Changes, 0);
  EXPECT_EQ(item.ShopKey(), QStringLiteral("SHOP_1_1"));
  EXPECT_EQ(item.SourceKey(), QStringLiteral("STAFF_1_2"));
  item.Ranges().push_back(RangeOf({900, 1000, 1}));
  item.SetDate(EncodeDate(2024, 3, 11));
  // Setting the same day again does not call the hook, so the count stays at 1.
  item.SetDate(EncodeDate(2024, 3, 11));
  EXPECT_EQ(item.Changes, 1);
  // The ranges stay where they are until Normalize.
  EXPECT_TRUE(SameDate(item.Ranges()[0].StartTime(), Day));

  TCountingItem target(EncodeDate(2024, 1, 1));
  target.Assign(&item);
  EXPECT_EQ(target.Changes, 1);  // the copied day arrives through the setter
  target.Assign(&item);
  EXPECT_EQ(target.Changes, 1);
}

TEST(ScheduleItem, AssignAndEquals) {
  TScheduleItem source(Day, QStringLiteral("SHOP_1_1"), QStringLiteral("MENU_1_5"));
  source.SetDataType(QStringLiteral("WEB"));
  source.SetShiftDetailKey(QStringLiteral("SHIFT_1_3"));
  source.SetName(QStringLiteral("web"));
  source.Ranges().push_back(RangeOf({900, 1000, 1}));
  source.Ranges().push_back(RangeOf({1000, 1100, 2}));

  TScheduleItem copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.DataType(), QStringLiteral("WEB"));
  EXPECT_EQ(copy.ShiftDetailKey(), QStringLiteral("SHIFT_1_3"));
  EXPECT_EQ(copy.Name(), QStringLiteral("web"));
  EXPECT_EQ(Describe(copy), QStringLiteral("0900-1000:1,1000-1100:2"));
  EXPECT_TRUE(copy.Equals(&source));

  // Values and data of the ranges take no part.
  copy.Ranges()[1].SetValue(9);
  copy.Ranges()[1].SetData(QStringLiteral("x"));
  EXPECT_TRUE(copy.Equals(&source));
  // The day compares by calendar day.
  copy.SetDate(At(18, 0));
  EXPECT_TRUE(copy.Equals(&source));

  // Keys compare with case. Each difference from here on is undone or removed before the next one,
  // so that every check fails for a single reason.
  copy.SetShopKey(QStringLiteral("shop_1_1"));
  EXPECT_FALSE(copy.Equals(&source));
  copy.SetShopKey(source.ShopKey());
  copy.Ranges()[1].SetEndTime(At(11, 1));
  EXPECT_FALSE(copy.Equals(&source));
  // Removes the range whose end was just changed, so what is left differs from the source by the
  // number of ranges.
  copy.Ranges().pop_back();
  EXPECT_FALSE(copy.Equals(&source));
  copy.Assign(&source);
  copy.SetDate(EncodeDate(2024, 3, 11));
  EXPECT_FALSE(copy.Equals(&source));

  // An object of another class compares as unequal instead of raising an error.
  TTimeRangeList unrelated;
  EXPECT_FALSE(source.Equals(&unrelated));
}

TEST(ScheduleItem, TextForms) {
  TScheduleItem item(Day, QStringLiteral("SHOP_1_1"), QStringLiteral("STAFF_1_2"));
  EXPECT_EQ(item.TimesToString(QStringLiteral("hh:nn"), QStringLiteral("-"), QStringLiteral(", ")),
            QString());
  item.Ranges().push_back(RangeOf({900, 1200, 2}));
  item.Ranges().push_back(RangeOf({1300, 1830, 1}));
  item.Ranges()[1].SetData(QStringLiteral("d"));
  EXPECT_EQ(item.TimesToString(QStringLiteral("hh:nn"), QStringLiteral("-"), QStringLiteral(", ")),
            QStringLiteral("09:00-12:00, 13:00-18:30"));

  TTimeRangeList ranges;
  // The list starts with a range of its own to show that ApplyTimeRanges replaces the contents:
  // 0100-0200 is gone afterwards.
  ranges.AddFromStrings(QStringLiteral("0100-0200"), QString());
  item.ApplyTimeRanges(ranges);
  EXPECT_EQ(ranges.AsString(), QStringLiteral("0900-1200,1300-1830"));

  item.SetName(QStringLiteral("予約枠"));
  item.SetDataType(QStringLiteral("WEB"));
  item.SetShiftDetailKey(QStringLiteral("SHIFT_1_3"));
  item.SetMemo(QStringLiteral("memo"));
  EXPECT_EQ(item.GetInformation(),
            QStringLiteral("予約枠\r\nShopKey = SHOP_1_1\r\nSourceKey = STAFF_1_2\r\n"
                           "DataType = WEB\r\nDate = 2024/03/10\r\nShiftDetailKey = SHIFT_1_3"
                           "[0]2024-03-10 09:00 - 2024-03-10 12:00 : Value=2 Data=\r\n"
                           "[1]2024-03-10 13:00 - 2024-03-10 18:30 : Value=1 Data=d\r\n"
                           "[Memo]\r\nmemo"));
}

}  // namespace
}  // namespace pelok
