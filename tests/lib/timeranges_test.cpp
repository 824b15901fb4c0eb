/*
 * Exercises ranges of clock times, lists of such ranges, and ranges of full date-times. The tests
 * build small ranges, run one operation and compare text, minutes or bounds, mostly from tables of
 * cases. A range includes its start and excludes its end, and most of the overlap results follow
 * from that. Several operations change the object they are called on, so many checks look at the
 * object as well as at the result. For lists, the question of who owns the ranges decides how
 * Assign works and whether new ranges may be added.
 */
#include "lib/timeranges.h"

#include <gtest/gtest.h>

#include "lib/errors.h"

namespace pelok {
namespace {

// Reads the bytes as UTF-8, so that the Japanese texts and the wide tilde below arrive intact.
QString S(const char* AText) {
  return QString::fromUtf8(AText);
}

// Times are written as HHMM numbers: 930 is 09:30 and 5 is 00:05.
TTimeRange Range(int AStart, int AEnd) {
  return TTimeRange(THMTime(AStart), THMTime(AEnd));
}

TDateTime MarchAt(int ADay, int AHour, int AMinute, int ASecond = 0, int AMSec = 0) {
  return EncodeDateTime(2024, 3, ADay, AHour, AMinute, ASecond, AMSec);
}

// ---- TTimeRange ----

TEST(TimeRange, ReadsAndWritesText) {
  // Sixty minutes carry into the hour, so 0960 becomes 10:00, and 2400 wraps to 0. A part that
  // cannot be read becomes 0 without an error. With a second dash the end is 0 as well, not 10:00.
  struct Case {
    const char* text;
    int start, end;
  } cases[] = {{"0930-1800", 930, 1800}, {"0960-2400", 1000, 0}, {"", 0, 0},
               {"ab-1200", 0, 1200},     {"930-", 930, 0},       {"0900-1000-1100", 900, 0}};
  for (const auto& c : cases) {
    // Starts from bounds that no case expects, so a 0 afterwards must have been written by the
    // call.
    TTimeRange r = Range(1111, 1212);
    r.SetAsString(S(c.text));
    EXPECT_EQ(int(r.StartTime()), c.start) << c.text;
    EXPECT_EQ(int(r.EndTime()), c.end) << c.text;
  }
  EXPECT_EQ(Range(930, 1800).AsString(), S("0930-1800"));
  EXPECT_EQ(Range(0, 5).AsString(), S("0000-0005"));
}

TEST(TimeRange, TextWithoutDashRaisesAndLeavesMidnight) {
  TTimeRange r = Range(900, 1000);
  try {
    r.SetAsString(S("0930"));
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), S("不正な文字列です[0930]"));
  }
  // The old 0900-1000 is lost: the range is already reset when the error is raised, so a caller
  // who needs the old value must keep it.
  EXPECT_EQ(r.AsString(), S("0000-0000"));
}

TEST(TimeRange, MinutesCountAcrossMidnightButNotToMidnight) {
  // An end before the start lies on the next day: 22:00 to 01:00 is 120 + 60 = 180. An end of 0
  // stands for a range still open and gives 0 minutes, while an end of 00:01 gives 61 from 23:00.
  struct Case {
    int start, end, minutes;
  } cases[] = {{2200, 0, 0}, {2200, 100, 180}, {930, 1800, 510}, {900, 900, 0}, {2300, 1, 61}};
  for (const auto& c : cases) {
    EXPECT_EQ(Range(c.start, c.end).Minutes(), c.minutes) << c.start << "-" << c.end;
  }
  EXPECT_EQ(TTimeRange::MinutesBetween(THMTime(2300), THMTime(100)), 120);
  TTimeRange r = Range(2300, 0);
  // 23:00 plus 90 minutes passes midnight, so the end wraps to 00:30.
  r.SetMinutes(90);
  EXPECT_EQ(int(r.EndTime()), 30);
}

TEST(TimeRange, ContainmentAndOverlap) {
  const TTimeRange day = Range(930, 1800);
  EXPECT_TRUE(day.IsContained(THMTime(930)));
  EXPECT_FALSE(day.IsContained(THMTime(1800)));
  EXPECT_FALSE(Range(2200, 100).IsContained(THMTime(2300)));  // across midnight: nothing

  const TTimeRange ten = Range(1000, 1200);
  EXPECT_FALSE(ten.IsOverlap(THMTime(900), THMTime(1300)));  // surrounding span not seen
  EXPECT_TRUE(ten.IsOverlap(THMTime(1100), THMTime(1300)));
  struct Case {
    int start, end;
    // Ranges that merely touch, such as 0900-1000 and 1000-1200, do not overlap. The empty range
    // 1000-1000 does, as its start lies inside. Unlike the form with two times above, this one
    // sees a surrounding range, and swapping the sides must not change the answer.
    bool overlap;
  } cases[] = {{900, 1300, true},  {900, 1000, false}, {1200, 1300, false},
               {1000, 1000, true}, {1130, 1400, true}, {800, 1001, true}};
  for (const auto& c : cases) {
    const TTimeRange other = Range(c.start, c.end);
    EXPECT_EQ(ten.IsOverlap(&other), c.overlap) << c.start << "-" << c.end;
    EXPECT_EQ(other.IsOverlap(&ten), c.overlap) << "reversed " << c.start << "-" << c.end;
  }
}

TEST(TimeRange, OverlapAndConbineChangeInPlace) {
  TTimeRange a = Range(900, 1200);
  const TTimeRange b = Range(1000, 1300);
  // Keeps the later start and the earlier end, and returns the object itself so that calls can be
  // chained.
  EXPECT_EQ(a.Overlap(&b), &a);
  EXPECT_EQ(a.AsString(), S("1000-1200"));

  TTimeRange c = Range(900, 1000);
  const TTimeRange d = Range(1100, 1200);
  // Nothing is shared, so the range shrinks to its own start with no length.
  c.Overlap(&d);
  EXPECT_EQ(c.AsString(), S("0900-0900"));

  TTimeRange e = Range(900, 1000);
  // Takes the outermost bounds, so the gap from 10:00 to 11:00 becomes part of the range.
  EXPECT_EQ(e.Conbine(&d)->AsString(), S("0900-1200"));
}

TEST(TimeRange, AssignAndEquals) {
  TTimeRange a = Range(930, 1800);
  a.SetReference(S("Staff1"));
  TTimeRange b;
  b.Assign(&a);
  EXPECT_TRUE(b.Equals(&a));
  EXPECT_EQ(b.Reference(), S("Staff1"));
  b.SetReference(S("staff1"));  // references compare case-sensitively
  EXPECT_FALSE(b.Equals(&a));
  b.SetReference(S("Staff1"));
  b.SetEndTime(THMTime(1759));
  EXPECT_FALSE(b.Equals(&a));

  TTimeRangeList list;
  // The two calls treat a wrong class differently: Assign throws, Equals answers false.
  EXPECT_THROW(b.Assign(&list), EAssignError);
  EXPECT_FALSE(b.Equals(&list));
  EXPECT_TRUE(list.Equals(&list));
}

// ---- TTimeRangeList ----

TEST(TimeRangeList, ReadsCommaTextWithReferences) {
  TTimeRangeList list;
  EXPECT_EQ(list.AddFromStrings(S("0930-1200,1300-1800"), S("R1")), 2);
  // The result is the number of ranges added by this call, not the length of the list, which is
  // now 3.
  EXPECT_EQ(list.AddFromStrings(S("1900-2000"), S("R2")), 1);
  EXPECT_EQ(list.AsString(), S("0930-1200,1300-1800,1900-2000"));
  EXPECT_EQ(list.References(), S("R1,R1,R2"));

  list.SetReferences(S("A,\"B C\""));  // as far as the texts reach
  EXPECT_EQ(list.References(), S("A,\"B C\",R2"));
  list.SetReferences(S("X,Y,Z,W"));  // surplus texts are ignored
  EXPECT_EQ(list.References(), S("X,Y,Z"));

  // Replaces all ranges, and the new one has a blank reference, which the comma text shows as a
  // pair of quotes.
  list.SetAsString(S("0800-0900"));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.References(), S("\"\""));
}

TEST(TimeRangeList, BadItemKeepsTheItemsBeforeIt) {
  TTimeRangeList list;
  // There is no rollback: the first range stays, and reading stops at the bad item, so 1400-1500
  // is not added.
  EXPECT_THROW(list.AddFromStrings(S("0930-1200,1300,1400-1500"), S("R")), EConvertError);
  EXPECT_EQ(list.AsString(), S("0930-1200"));
}

TEST(TimeRangeList, AssignCopiesOwnedItemsAndSharesOthers) {
  TTimeRangeList owning;
  owning.AddFromStrings(S("0900-1000,1100-1200"), S("R"));
  // Assign takes over the ownership of the source. This list starts as not owning, but becomes
  // owning and gets its own copies.
  TTimeRangeList copy(false);
  copy.Assign(&owning);
  EXPECT_TRUE(copy.OwnsObjects());
  EXPECT_TRUE(copy.Equals(&owning));
  EXPECT_NE(copy[0], owning[0]);

  // Holds pointers into the owning list, which is declared first and so destroyed last, keeping
  // them valid for both sharing lists.
  TTimeRangeList sharing(false);
  sharing.Add(owning[1]);
  sharing.Add(owning[0]);
  TTimeRangeList shared;
  shared.AddFromStrings(S("0100-0200"), S(""));  // freed by the Assign below
  shared.Assign(&sharing);
  EXPECT_FALSE(shared.OwnsObjects());
  EXPECT_EQ(shared[0], owning[1]);
  EXPECT_FALSE(shared.Equals(&owning));  // order matters
  EXPECT_TRUE(shared.Equals(&sharing));

  // A null source changes nothing; it does not clear the list.
  shared.Assign(nullptr);
  EXPECT_EQ(shared.Count(), 2);
  TTimeRange other;
  EXPECT_THROW(shared.Assign(&other), EAssignError);
  // A list that does not own its ranges cannot create new ones.
  EXPECT_THROW(shared.AddFromStrings(S("0100-0200"), S("")), EListError);
}

TEST(TimeRangeList, HasOverlapComparesDifferentItems) {
  // The ranges need not be sorted, and an empty range at the start of another counts as an
  // overlap, while ranges that touch do not.
  struct Case {
    const char* ranges;
    bool overlap;
  } cases[] = {{"0900-1000,1000-1200", false},
               {"0900-1100,1000-1200", true},
               {"1300-1400,0900-1000,0930-0945", true},
               {"0900-1000", false},
               {"", false},
               {"0900-1000,0900-0900", true}};
  for (const auto& c : cases) {
    TTimeRangeList list;
    list.SetAsString(S(c.ranges));
    EXPECT_EQ(list.HasOverlap(), c.overlap) << c.ranges;
  }
  TTimeRange once = Range(900, 1000);
  TTimeRangeList twice(false);
  // The same object twice is not compared with itself, so it gives no overlap.
  twice.Add(&once);
  twice.Add(&once);
  EXPECT_FALSE(twice.HasOverlap());
}

// ---- TDateTimeRange ----

TEST(DateTimeRange, SettersDropSecondsAndMinutesCount) {
  // Seconds are cut off, not rounded: 11:30:59.999 becomes 11:30, which gives 90 minutes.
  const TDateTimeRange r(MarchAt(5, 10, 0, 45, 500), MarchAt(5, 11, 30, 59, 999));
  EXPECT_TRUE(SameDateTime(r.StartTime(), MarchAt(5, 10, 0)));
  EXPECT_TRUE(SameDateTime(r.EndTime(), MarchAt(5, 11, 30)));
  EXPECT_EQ(r.Minutes(), 90);
  EXPECT_EQ(r.Value(), 0);
  // An end before the start gives 0 here. The dates are known, so nothing wraps round midnight as
  // it does for plain clock times.
  EXPECT_EQ(TDateTimeRange(MarchAt(5, 11, 0), MarchAt(5, 10, 0)).Minutes(), 0);
  EXPECT_EQ(TDateTimeRange(MarchAt(5, 22, 0), MarchAt(6, 2, 0)).Minutes(), 240);
  // Before the zero date-time the time of day still counts forwards.
  TDateTimeRange early;
  // A TDateTime before day zero has a negative whole part, but its fraction still counts from
  // midnight onwards: this one is about -1.26. Cutting the seconds with plain rounding down would
  // move the time the wrong way.
  early.SetStartTime(EncodeDateTime(1899, 12, 29, 6, 15, 30, 0));
  EXPECT_TRUE(SameDateTime(early.StartTime(), EncodeDateTime(1899, 12, 29, 6, 15, 0, 0)));
}

TEST(DateTimeRange, OverlapIsToTheMillisecond) {
  const TDateTimeRange r(MarchAt(5, 10, 0), MarchAt(5, 12, 0));
  EXPECT_TRUE(r.IsContained(MarchAt(5, 10, 0)));
  EXPECT_FALSE(r.IsContained(MarchAt(5, 12, 0)));
  EXPECT_TRUE(r.IsContained(MarchAt(5, 11, 59, 59, 999)));
  // Less than a millisecond before the end is the end itself.
  EXPECT_FALSE(r.IsContained(MarchAt(5, 12, 0) - 0.4 / MSecsPerDay));
  // The same span gives two answers: the form with two date-times misses a span that surrounds the
  // range, the form with a range sees it.
  EXPECT_FALSE(r.IsOverlap(MarchAt(5, 9, 0), MarchAt(5, 13, 0)));
  EXPECT_TRUE(r.IsOverlap(TDateTimeRange(MarchAt(5, 9, 0), MarchAt(5, 13, 0))));
  EXPECT_FALSE(r.IsOverlap(TDateTimeRange(MarchAt(5, 12, 0), MarchAt(5, 13, 0))));
  EXPECT_FALSE(TDateTimeRange(MarchAt(5, 12, 0), MarchAt(5, 13, 0)).IsOverlap(r));
  EXPECT_TRUE(r.IsValid(false));
  const TDateTimeRange empty(MarchAt(5, 10, 0), MarchAt(5, 10, 0));
  // The argument decides whether an empty range is valid. A range that ends before it starts is
  // invalid even with true.
  EXPECT_FALSE(empty.IsValid(false));
  EXPECT_TRUE(empty.IsValid(true));
  EXPECT_FALSE(TDateTimeRange(MarchAt(5, 10, 1), MarchAt(5, 10, 0)).IsValid(true));
}

TEST(DateTimeRange, OverlapKinds) {
  const TDateTimeRange r(MarchAt(5, 10, 0), MarchAt(5, 12, 0));
  // Include left means that the other range lies within this one, include right that it covers
  // this one. Shared bounds are not treated evenly: 10:00 to 13:00 shares the start and is an
  // overlap on the right, while 9:00 to 12:00 shares the end and counts as covering.
  struct Case {
    int startH, startM, endH, endM;
    TRangeOverlapKind kind;
  } cases[] = {
      {10, 0, 12, 0, rokSame},         {10, 30, 11, 30, rokIncludeLeft},
      {10, 0, 11, 0, rokIncludeLeft},  {11, 0, 13, 0, rokOverlapRight},
      {10, 0, 13, 0, rokOverlapRight}, {11, 0, 12, 0, rokOverlapRight},
      {9, 0, 11, 0, rokOverlapLeft},   {9, 0, 13, 0, rokIncludeRight},
      {9, 0, 12, 0, rokIncludeRight},  // ends with this range: covers it as well
      {12, 0, 13, 0, rokNotOverlap},   {8, 0, 9, 0, rokNotOverlap},
  };
  for (const auto& c : cases) {
    // Starts with a kind that means overlap, so the rows without one show that the kind is written
    // then too.
    TRangeOverlapKind kind = rokSame;
    const bool overlap = r.IsOverlap(
        TDateTimeRange(MarchAt(5, c.startH, c.startM), MarchAt(5, c.endH, c.endM)), kind);
    EXPECT_EQ(kind, c.kind) << c.startH << ":" << c.startM << "-" << c.endH << ":" << c.endM;
    EXPECT_EQ(overlap, c.kind != rokNotOverlap);
  }
}

TEST(DateTimeRange, OverlapConbineAndTrim) {
  TDateTimeRange a(MarchAt(5, 9, 0), MarchAt(5, 12, 0));
  a.SetValue(3);
  a.SetData(S("x"));
  // When something is shared the result is a new range without value and data, and the object
  // stays as it was.
  const TDateTimeRange shared = a.Overlap(TDateTimeRange(MarchAt(5, 10, 0), MarchAt(5, 13, 0)));
  EXPECT_TRUE(shared.Equals(TDateTimeRange(MarchAt(5, 10, 0), MarchAt(5, 12, 0))));
  EXPECT_EQ(shared.Value(), 0);
  EXPECT_TRUE(shared.Data().isEmpty());
  EXPECT_TRUE(a.Equals(TDateTimeRange(MarchAt(5, 9, 0), MarchAt(5, 12, 0))));  // unchanged

  // With nothing shared it is the object itself that collapses to its start. The result is equal
  // to it and keeps the value 3, unlike the fresh range above.
  const TDateTimeRange none = a.Overlap(TDateTimeRange(MarchAt(5, 13, 0), MarchAt(5, 14, 0)));
  EXPECT_TRUE(a.Equals(TDateTimeRange(MarchAt(5, 9, 0), MarchAt(5, 9, 0))));  // collapsed
  EXPECT_TRUE(none.Equals(a));
  EXPECT_EQ(none.Value(), 3);

  TDateTimeRange b(MarchAt(5, 10, 0), MarchAt(5, 11, 0));
  const TDateTimeRange wide = b.Conbine(TDateTimeRange(MarchAt(5, 9, 0), MarchAt(5, 10, 30)));
  EXPECT_TRUE(b.Equals(TDateTimeRange(MarchAt(5, 9, 0), MarchAt(5, 11, 0))));
  EXPECT_TRUE(wide.Equals(b));

  b.TrimLeft(MarchAt(5, 9, 30, 15));  // seconds kept
  EXPECT_TRUE(SameDateTime(b.StartTime(), MarchAt(5, 9, 30, 15)));
  b.TrimRight(MarchAt(5, 11, 0));  // the end itself is not in the range
  EXPECT_TRUE(SameDateTime(b.EndTime(), MarchAt(5, 11, 0)));
  b.TrimRight(MarchAt(5, 10, 45));
  EXPECT_TRUE(SameDateTime(b.EndTime(), MarchAt(5, 10, 45)));
}

TEST(DateTimeRange, ReplaceDateKeepsDaysBetween) {
  TDateTimeRange r(MarchAt(5, 22, 0), MarchAt(6, 2, 0));
  // The time of 15:00 in the argument is ignored. The range spans midnight, so its end has to land
  // on 11 April, one day after the new start.
  r.ReplaceDate(EncodeDateTime(2024, 4, 10, 15, 0, 0, 0));
  EXPECT_TRUE(SameDateTime(r.StartTime(), EncodeDateTime(2024, 4, 10, 22, 0, 0, 0)));
  EXPECT_TRUE(SameDateTime(r.EndTime(), EncodeDateTime(2024, 4, 11, 2, 0, 0, 0)));
}

TEST(DateTimeRange, FreeRoutinesLeaveTheCallersRanges) {
  const TDateTimeRange a(MarchAt(5, 9, 0), MarchAt(5, 10, 0));
  const TDateTimeRange b(MarchAt(5, 11, 0), MarchAt(5, 12, 0));
  EXPECT_FALSE(IsOverlapRanges(a, b));
  // The member function would have collapsed its object for these separate ranges. The free one
  // returns the collapsed range, and the check below finds the first argument unchanged.
  EXPECT_TRUE(OverlapRanges(a, b).Equals(TDateTimeRange(MarchAt(5, 9, 0), MarchAt(5, 9, 0))));
  EXPECT_TRUE(a.Equals(TDateTimeRange(MarchAt(5, 9, 0), MarchAt(5, 10, 0))));
}

TEST(DateTimeRange, Texts) {
  const TDateTimeRange r(MarchAt(5, 22, 0), MarchAt(6, 2, 0));
  EXPECT_EQ(r.ToString(S("hh:nn"), S("～")), S("22:00～02:00"));
  // A start of 0 counts as not set and gives empty text, even though the end is filled.
  EXPECT_EQ(TDateTimeRange(0, MarchAt(5, 1, 0)).ToString(S("hh:nn"), S("-")), QString());

  // Ranges without a day are written as times alone. Where there is a day it appears even if the
  // flag is false, and bounds at midnight leave the time out.
  const TDateTimeRange times(EncodeTime(9, 0, 0, 0), EncodeTime(10, 30, 0, 0));
  const TDateTimeRange midnight(MarchAt(5, 0, 0), MarchAt(6, 0, 0));
  struct Case {
    TDateTimeRange range;
    bool withDate;
    const char* text;
  } cases[] = {
      {r, true, "2024/03/05 22:00:00-2024/03/06 2:00:00"},
      {r, false, "2024/03/05 22:00:00-2024/03/06 2:00:00"},
      {times, false, "09:00:00-10:30:00"},
      {midnight, true, "2024/03/05-2024/03/06"},
      {TDateTimeRange(), true, ""},
  };
  for (const auto& c : cases) {
    const QString text = DateTimeRangeToStr(c.range, c.withDate);
    EXPECT_EQ(text, S(c.text));
    // The empty range has no text to read back, so the round trip applies to the other rows.
    if (text.isEmpty()) continue;
    TDateTimeRange back;
    ASSERT_TRUE(TryStrToDateTimeRange(text, back)) << c.text;
    EXPECT_TRUE(back.Equals(c.range)) << c.text;
  }
}

TEST(DateTimeRange, ReadingText) {
  TDateTimeRange r(MarchAt(5, 9, 0), MarchAt(5, 10, 0));
  r.SetValue(4);
  // Without a separator between two parts reading fails, and the range passed in must keep its old
  // bounds.
  EXPECT_FALSE(TryStrToDateTimeRange(S("2024/03/05 9:00:00"), r));
  EXPECT_TRUE(r.Equals(TDateTimeRange(MarchAt(5, 9, 0), MarchAt(5, 10, 0))));

  // The start is read and loses its 30 seconds. The second part is unreadable and makes the end 0
  // without failing the call, and the third part is ignored. The value of 4 set earlier stays, as
  // reading replaces just the bounds.
  ASSERT_TRUE(TryStrToDateTimeRange(S("2024/03/05 9:00:30-nonsense-2024/03/07"), r));
  EXPECT_TRUE(SameDateTime(r.StartTime(), MarchAt(5, 9, 0)));
  EXPECT_TRUE(SameDateTime(r.EndTime(), 0));
  EXPECT_EQ(r.Value(), 4);
}

}  // namespace
}  // namespace pelok
