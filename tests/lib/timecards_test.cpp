/*
 * Exercises the clocking card, its enumerations and captions, and the daily plan that is written
 * onto a card. A card is either clocked with Attend, Break, Return and Leave or filled field by
 * field, then read back as range text, minutes, status and attendance. The ranges are the common
 * ground: in and out times, minutes and differences are all expected to follow from them.
 * FixedBreakMinutes is shared by the whole program and feeds the work minutes, so its value must
 * be known before those are compared. Tests that need today's date pin the clock first.
 */
#include "lib/timecards.h"

#include <gtest/gtest.h>

#include <functional>

#include "lib/datetime.h"
#include "lib/defaults.h"
#include "lib/errors.h"
#include "lib/stringlist.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// Hands over the whole list, so that one comparison checks texts, order and count together.
QStringList Lines(const TStringList& AList) {
  return AList.ToQStringList();
}

// A card of 15 April 2020 for staff S1 at shop 1_2 with the given ranges.
std::unique_ptr<TLegacyTimeCard> MakeCard(const QString& ARanges = QString()) {
  auto card = std::make_unique<TLegacyTimeCard>();
  card->SetDate(EncodeDate(2020, 4, 15));
  card->SetStaffKey(QStringLiteral("S1"));
  card->SetShopID(2);
  card->SetShopKey(QStringLiteral("1_2"));
  // Empty text leaves the card without a range. Otherwise the ranges go straight into the list
  // without Attend or Leave, and each one carries 1_2 as its reference.
  if (!ARanges.isEmpty()) card->TimeRanges().AddFromStrings(ARanges, QStringLiteral("1_2"));
  return card;
}

// --- enumerations and sets ---------------------------------------------------------

TEST(TimeCardTypes, CaptionsAndSets) {
  EXPECT_EQ(GetTimeCardShiftCaption(tcsWorkShop), QStringLiteral("講習"));
  EXPECT_EQ(GetAttendanceKindCaption(akLateAndEarly), QStringLiteral("遅/早"));
  EXPECT_EQ(GetAttendanceKindCaption(akUnknown), QString());
  EXPECT_EQ(GetTimeCardStatusCaption(tcOut), QStringLiteral("外出中"));
  // The cast value 4 has no caption, and the lookup must answer with empty text for it.
  EXPECT_EQ(GetTimeCardStatusCaption(TTimeCardStatus(4)), QString());

  // The empty caption of akUnknown adds neither text nor separator.
  EXPECT_EQ(GetAttendanceKindsCaption(TAttendanceKinds{akUnknown, akLate}, QStringLiteral("/")),
            QStringLiteral("遅刻"));
  // The set is written with akLateAndEarly first, yet the caption starts with akNormal: the order
  // comes from the enumeration, not from the caller.
  EXPECT_EQ(
      GetAttendanceKindsCaption(TAttendanceKinds{akLateAndEarly, akNormal}, QStringLiteral(",")),
      QStringLiteral("正常,遅/早"));

  TAttendanceKinds kinds;
  // Each kind is one bit and the result is the number of kinds found. 20 is 16 + 4, so bits 4 and
  // 2 are set, which are akAbsence and akLate.
  EXPECT_EQ(IntToAttendanceKinds(20, kinds), 2);
  EXPECT_EQ(kinds, (TAttendanceKinds{akLate, akAbsence}));
  EXPECT_EQ(AttendanceKindsToInt(TAttendanceKinds{akLate}), 4);
  // 97 has bits 6, 5 and 0. Bit 6 is dropped and not counted, and the two kinds left from the call
  // above are replaced rather than added to.
  EXPECT_EQ(IntToAttendanceKinds(64 + 32 + 1, kinds), 2);  // bit 6 is no kind
  EXPECT_EQ(kinds, (TAttendanceKinds{akUnknown, akLateAndEarly}));
}

TEST(TimeCardTypes, PickLists) {
  TStringList list;
  list.Add(QStringLiteral("old"));
  // Attaching empties the list first, so "old" disappears. The entries follow the enumeration
  // order, and each keeps its enumeration value as the integer beside the text, which is how a
  // picked entry is turned back into a value.
  EXPECT_EQ(AttachTimeCardShifts(&list, TTimeCardShifts{tcsWorkShop, tcsNormal}), 2);
  EXPECT_EQ(Lines(list), QStringList({"出勤", "講習"}));
  EXPECT_EQ(list.Integers(1), tcsWorkShop);
  EXPECT_EQ(AttachAttendanceKinds(&list, TAttendanceKinds{akAbsence, akLate}), 2);
  EXPECT_EQ(Lines(list), QStringList({"遅刻", "欠勤"}));
  EXPECT_EQ(list.Integers(1), akAbsence);
  // A missing list gives -1, which a caller can tell apart from a count of entries.
  EXPECT_EQ(AttachTimeCardShifts(nullptr, TTimeCardShifts{tcsNormal}), -1);
  EXPECT_EQ(AttachAttendanceKinds(nullptr, TAttendanceKinds{akLate}), -1);
}

TEST(TimeCardTypes, FixedBreakMinutesIsProgramWide) {
  // Needs the default to be in force when the test starts. The reset below puts it back to 0 for
  // whatever runs next.
  EXPECT_EQ(FixedBreakMinutes, 0);
  FixedBreakMinutes = 45;
  ResetProgramDefaults();
  EXPECT_EQ(FixedBreakMinutes, 0);
}

// --- the card ----------------------------------------------------------------------

TEST(LegacyTimeCard, NewCardAndKey) {
  // A new card takes its date from the clock, so the clock is pinned to make the key predictable.
  test::TPinnedClock clock(EncodeDateTime(2024, 5, 6, 7, 8, 9, 0));
  TLegacyTimeCard card;
  EXPECT_EQ(card.TimeRanges().Count(), 0);
  EXPECT_EQ(int(card.InTime()), 0);
  EXPECT_EQ(int(card.OutTime()), 0);
  EXPECT_EQ(card.StayMinutes(), 0);
  EXPECT_EQ(card.BeforeMinutes(), 0);
  EXPECT_EQ(card.WorkMinutes(), 0);
  EXPECT_TRUE(card.IsPrimary());
  // The key is TC, staff key, shop ID and date joined by underscores. The blank staff key leaves
  // two underscores in a row, and the unset shop ID appears as 0.
  EXPECT_EQ(card.Key(), QStringLiteral("TC__0_20240506"));

  auto named = MakeCard();
  EXPECT_EQ(named->Key(), QStringLiteral("TC_S1_2_20200415"));
  // Key is worked out from staff, shop ID and date, so a text given to SetKey does not show up in
  // it.
  named->SetKey(QStringLiteral("OTHER"));
  EXPECT_EQ(named->Key(), QStringLiteral("TC_S1_2_20200415"));
}

TEST(LegacyTimeCard, WritingTimesWithoutRanges) {
  TLegacyTimeCard card;
  // Writing a time on a card without ranges creates the first range. The untouched start stays at
  // 0000, and the stay is then 0 rather than the 1080 minutes from midnight to 18:00.
  card.SetOutTime(THMTime(1800));
  ASSERT_EQ(card.TimeRanges().Count(), 1);
  EXPECT_EQ(card.TimeRanges()[0]->AsString(), QStringLiteral("0000-1800"));
  EXPECT_EQ(int(card.InTime()), 0);
  EXPECT_EQ(card.StayMinutes(), 0);

  TLegacyTimeCard other;
  other.SetInTime(THMTime(930));
  EXPECT_EQ(other.TimeRanges()[0]->AsString(), QStringLiteral("0930-0000"));
  // The second write lands in the range that SetInTime created, so the card still has a single
  // line of information.
  other.SetOutTime(THMTime(1830));
  EXPECT_EQ(other.Information(), QStringLiteral("0930-1830\r\n"));
}

TEST(LegacyTimeCard, ClockingThroughTheDay) {
  auto card = MakeCard();
  // These values are leftovers that Attend has to deal with: it sets the shift back to normal,
  // clears the detail key, and takes the shop key of this moment as both the clock-in shop and the
  // reference of the new range.
  card->SetShift(tcsHoliday);
  card->SetShiftDetailKey(QStringLiteral("SHIFT_1_9"));
  card->SetShopKey(QStringLiteral("1_3"));
  TTimeRange* first = card->Attend(THMTime(900));
  EXPECT_EQ(card->Shift(), tcsNormal);
  EXPECT_EQ(card->ShiftDetailKey(), QString());
  EXPECT_EQ(card->InShopKey(), QStringLiteral("1_3"));
  EXPECT_EQ(first->Reference(), QStringLiteral("1_3"));
  EXPECT_EQ(card->Status(), tcInShop);

  // Break closes the open range at 12:00. Returning in that same minute opens it again, so the end
  // goes back to 0000 and no empty gap is recorded.
  EXPECT_EQ(card->Break(THMTime(1200)), 0);
  EXPECT_EQ(card->Status(), tcOut);
  // Back at the minute the break began: the same range goes on.
  EXPECT_EQ(card->Return(THMTime(1200)), first);
  EXPECT_EQ(card->TimeRanges().Count(), 1);
  EXPECT_EQ(card->Information(), QStringLiteral("0900-0000\r\n"));

  card->Break(THMTime(1200));
  // An hour has passed this time, so the first range keeps its end of 12:00 and a second one
  // starts at 13:00.
  TTimeRange* second = card->Return(THMTime(1300));
  EXPECT_NE(second, first);
  EXPECT_EQ(second->Reference(), QStringLiteral("1_3"));
  EXPECT_EQ(card->Leave(THMTime(1800)), 0);
  EXPECT_EQ(card->Status(), tcLeave);
  EXPECT_EQ(card->OutShopKey(), QStringLiteral("1_3"));
  EXPECT_EQ(card->Information(), QStringLiteral("0900-1200\r\n1300-1800\r\n"));
  // A range includes its start but not its end. 13:00 therefore belongs to the second range, while
  // 12:00 closes the first and belongs to neither.
  EXPECT_EQ(card->FindRange(THMTime(1300)), second);
  EXPECT_EQ(card->FindRange(THMTime(1200)), nullptr);

  // A second clock-in starts the day over.
  card->Attend(THMTime(1000));
  EXPECT_EQ(card->Information(), QStringLiteral("1000-0000\r\n"));
}

TEST(LegacyTimeCard, ClockingInTheWrongStateFailsAndChangesNothing) {
  auto card = MakeCard();
  card->Attend(THMTime(900));
  // The exception is caught by hand because the message matters too; FAIL covers the case where
  // nothing is thrown.
  try {
    card->Return(THMTime(1000));
    FAIL() << "Return while in the shop";
  } catch (const EApplicationError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("外出中ではありません"));
  }
  // The refused Return must leave both the status and the open range as they were, so the state
  // has to be checked before anything is written.
  EXPECT_EQ(card->Status(), tcInShop);
  EXPECT_EQ(card->Information(), QStringLiteral("0900-0000\r\n"));

  auto fresh = MakeCard();
  EXPECT_THROW(fresh->Return(THMTime(1000)), EApplicationError);
  try {
    fresh->Leave(THMTime(1800));
    FAIL() << "Leave without clock-in";
  } catch (const EApplicationError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("出勤処理が正常ではありません"));
  }
  // Leave needs more than the right status: it also needs a range to close. When that is missing,
  // neither the status nor the clock-out shop may have been touched by the time it throws.
  fresh->SetStatus(tcInShop);  // in the shop but no range
  EXPECT_THROW(fresh->Leave(THMTime(1800)), EApplicationError);
  EXPECT_EQ(fresh->Status(), tcInShop);
  EXPECT_EQ(fresh->OutShopKey(), QString());
}

TEST(LegacyTimeCard, Minutes) {
  // The ranges hold 180 + 300 = 480 minutes, less the fixed 60 gives 420 worked. The stay runs
  // from first start to last end, 540 minutes, and the break is the difference of the two: the 60
  // minute gap plus the fixed 60.
  FixedBreakMinutes = 60;
  auto card = MakeCard(QStringLiteral("0900-1200,1300-1800"));
  EXPECT_EQ(card->WorkMinutes(), 420);
  EXPECT_EQ(card->StayMinutes(), 540);
  EXPECT_EQ(card->BreakMinutes(), 120);

  FixedBreakMinutes = 0;
  // The end lies on the next day: two hours up to midnight and two after it make 240.
  auto night = MakeCard(QStringLiteral("2200-0200"));
  EXPECT_EQ(night->WorkMinutes(), 240);
  EXPECT_EQ(night->StayMinutes(), 240);
  auto open = MakeCard(QStringLiteral("0900-1200,1300-0000"));
  EXPECT_EQ(open->WorkMinutes(), 180);  // the open range counts nothing yet
  // A fixed break longer than the 180 minutes worked gives 0, not a negative number.
  FixedBreakMinutes = 500;
  EXPECT_EQ(open->WorkMinutes(), 0);

  // BeforeMinutes is the time from clock-in to the planned start: 09:30 to 10:00 is 30. A planned
  // start of 09:00 is already past and gives 0 instead of wrapping round midnight, and a blank one
  // gives 0 as well.
  auto early = MakeCard(QStringLiteral("0930-1800"));
  early->SetLimit(THMTime(1000));
  EXPECT_EQ(early->BeforeMinutes(), 30);
  early->SetLimit(THMTime(900));
  EXPECT_EQ(early->BeforeMinutes(), 0);
  early->SetLimit(THMTime());
  EXPECT_EQ(early->BeforeMinutes(), 0);
}

// One row of the attendance table. The times are written as HHMM numbers, where a limit or until
// of 0 means that no such time is planned; before is the attendance the card has when the check
// starts.
struct AttendanceCase {
  const char* name;
  int limit, until;
  const char* ranges;
  TTimeCardStatus status;
  TAttendanceCheckMode mode;
  bool half;
  TAttendanceKind before;
  TAttendanceKind expected;
};

TEST(LegacyTimeCard, CheckAttendance) {
  // One minute past the limit is late, and leaving exactly at the planned end is not early. An
  // early end is judged once the status is tcLeave, since 18:30 may still change while the person
  // is in the shop. A missing planned time switches off its half of the check, and manual mode
  // yields akNormal whatever the times say. A half day comes before the other rules: it turns even
  // an absence without ranges into akNormal. Otherwise an absence stays, and a card without ranges
  // keeps what it had.
  const AttendanceCase cases[] = {
      {"on time", 1000, 1900, "1000-1900", tcLeave, acmAuto, false, akUnknown, akNormal},
      {"late", 1000, 1900, "1001-1900", tcLeave, acmAuto, false, akUnknown, akLate},
      {"early", 1000, 1900, "0955-1830", tcLeave, acmAuto, false, akUnknown, akEarly},
      {"late and early", 1000, 1900, "1030-1830", tcLeave, acmAuto, false, akUnknown,
       akLateAndEarly},
      {"early only after clock-out", 1000, 1900, "0955-1830", tcInShop, acmAuto, false, akUnknown,
       akNormal},
      {"no planned start", 0, 1900, "1100-1900", tcLeave, acmAuto, false, akUnknown, akNormal},
      {"no planned end", 1000, 0, "1000-1500", tcLeave, acmAuto, false, akUnknown, akNormal},
      {"manual", 1000, 1900, "1030-1830", tcLeave, acmManual, false, akUnknown, akNormal},
      {"half day", 1000, 1900, "", tcLeave, acmAuto, true, akAbsence, akNormal},
      {"absence stays", 1000, 1900, "1030-1830", tcLeave, acmAuto, false, akAbsence, akAbsence},
      {"no range", 1000, 1900, "", tcLeave, acmAuto, false, akLate, akLate},
  };
  for (const AttendanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto card = MakeCard(QString::fromLatin1(c.ranges));
    card->SetLimit(THMTime(c.limit));
    card->SetUntilTime(THMTime(c.until));
    card->SetStatus(c.status);
    card->SetCheckMode(c.mode);
    card->SetIsHalf(c.half);
    card->SetAttendance(c.before);
    // Called once all inputs are set, because the result depends on them together.
    card->CheckAttendance();
    EXPECT_EQ(card->Attendance(), c.expected);
  }
}

TEST(LegacyTimeCard, ClockingRecomputesAttendance) {
  auto card = MakeCard();
  card->SetLimit(THMTime(1000));
  card->SetUntilTime(THMTime(1900));
  card->Attend(THMTime(1015));
  // Attend judges the start at once: 10:15 against 10:00 is late. Leave then judges the end, 18:00
  // against 19:00, and the two findings merge into akLateAndEarly.
  EXPECT_EQ(card->Attendance(), akLate);
  card->Leave(THMTime(1800));
  EXPECT_EQ(card->Attendance(), akLateAndEarly);
  EXPECT_FALSE(card->AtWork());

  auto absent = MakeCard();
  absent->SetAttendance(akAbsence);
  absent->Attend(THMTime(900));
  absent->Leave(THMTime(1800));
  // An absence entered beforehand survives both clockings.
  EXPECT_EQ(absent->Attendance(), akAbsence);

  auto normal = MakeCard();
  normal->Attend(THMTime(900));
  EXPECT_TRUE(normal->AtWork());
  // No clocking happens here; changing the shift to a holiday is enough to end AtWork, so it
  // depends on the shift as well as on being clocked in.
  normal->SetShift(tcsHoliday);
  EXPECT_FALSE(normal->AtWork());
}

TEST(LegacyTimeCard, AssignAndEquals) {
  auto source = MakeCard(QStringLiteral("0900-1200,1300-1800"));
  source->SetShift(tcsOfficial);
  source->SetAttendance(akLate);
  source->SetStatus(tcLeave);
  source->SetLockStatus(lsLocked);
  source->SetShiftDetailKey(QStringLiteral("SHIFT_1_1"));
  source->SetAttendanceDetailKey(QStringLiteral("ATTENDANCE_1_1"));
  source->SetInputStaffKey(QStringLiteral("S9"));
  source->SetLimit(THMTime(900));
  source->SetUntilTime(THMTime(1800));
  source->SetInShopKey(QStringLiteral("1_2"));
  source->SetOutShopKey(QStringLiteral("1_3"));
  source->SetCheckMode(acmManual);
  source->SetIsHalf(true);
  source->SetMemo(QStringLiteral("memo"));
  source->SetIsPrimary(false);
  source->SetAdjustedCount(3);
  source->SetOnlyThis(true);

  auto copy = TLegacyTimeCard::CreateFrom(source.get());
  EXPECT_TRUE(copy->Equals(source.get()));
  EXPECT_EQ(copy->Key(), source->Key());
  // These three are not copied: the source holds false, 3 and true, while the copy has the values
  // of a new card. Equals ignored them above, or the copy could not have matched.
  EXPECT_TRUE(copy->IsPrimary());
  EXPECT_EQ(copy->AdjustedCount(), 0);
  EXPECT_FALSE(copy->OnlyThis());
  // The ranges are copies.
  source->TimeRanges()[0]->SetStartTime(THMTime(800));
  EXPECT_EQ(copy->InTime(), THMTime(900));
  EXPECT_FALSE(copy->Equals(source.get()));
  // Puts the source back, so that each check below differs from it in just the field under test.
  source->TimeRanges()[0]->SetStartTime(THMTime(900));

  // Carried flags take no part; text keys compare exactly.
  copy->IncAdjusted();
  EXPECT_TRUE(copy->Equals(source.get()));
  copy->SetOutShopKey(QStringLiteral("1_3 "));
  EXPECT_FALSE(copy->Equals(source.get()));
  copy->SetOutShopKey(QStringLiteral("1_3"));
  // Dates compare by whole day, so half a day more still counts as the same date.
  copy->SetDate(source->Date() + 0.5);
  EXPECT_TRUE(copy->Equals(source.get()));
  copy->SetLimit(THMTime(901));
  EXPECT_FALSE(copy->Equals(source.get()));

  TBaseObject plain;
  // An object of another class is simply unequal; Equals must not throw for it.
  EXPECT_FALSE(source->Equals(&plain));
}

// --- CheckDifference ----------------------------------------------------------------

TEST(LegacyTimeCard, CheckDifferenceNamesEveryChangeInOrder) {
  auto before = MakeCard(QStringLiteral("0900-1800"));
  auto after = MakeCard(QStringLiteral("1000-1200,1300-1900"));
  after->SetDate(before->Date() + 1);
  // The shop key stays the same here, and the ID alone is enough to report the shop. The table of
  // single fields below shows the same for the key alone.
  after->SetShopID(3);
  after->SetStaffKey(QStringLiteral("S2"));
  after->SetShift(tcsHoliday);
  after->SetAttendance(akNormal);
  after->SetStatus(tcLeave);
  after->SetLockStatus(lsLocked);
  after->SetShiftDetailKey(QStringLiteral("SHIFT_1_1"));
  after->SetAttendanceDetailKey(QStringLiteral("ATTENDANCE_1_1"));
  after->SetInputStaffKey(QStringLiteral("S9"));
  after->SetLimit(THMTime(1000));
  after->SetUntilTime(THMTime(1900));
  after->SetInShopKey(QStringLiteral("1_2"));
  after->SetOutShopKey(QStringLiteral("1_2"));
  after->SetIsHalf(true);
  after->SetMemo(QStringLiteral("遅延"));
  after->SetDeleted(true);

  TStringList names;
  // The stale entry must be gone afterwards: the call replaces the contents of the list instead of
  // appending.
  names.Add(QStringLiteral("stale"));
  // The names come in a fixed order with the deletion last. The entry for times can appear several
  // times, here three, so the list must not be treated as a set of distinct names.
  EXPECT_TRUE(before->CheckDifference(after.get(), &names));
  EXPECT_EQ(Lines(names),
            QStringList({"日付",     "店舗",     "スタッフ", "勤務種別",     "出勤状況",
                         "状態",     "保護状態", "勤務詳細", "出勤状況詳細", "入力者",
                         "始業時刻", "終業時刻", "出勤店舗", "退勤店舗",     "半日/全日",
                         "時刻",     "時刻",     "時刻",     "備考",         "削除"}));

  // Back from deleted is a restore.
  EXPECT_TRUE(after->CheckDifference(before.get(), &names));
  EXPECT_EQ(names.Strings(names.Count() - 1), QStringLiteral("復元"));
  // The list is optional: with null the caller gets just the yes or no.
  EXPECT_TRUE(after->CheckDifference(before.get(), nullptr));
}

TEST(LegacyTimeCard, CheckDifferenceOfSingleFields) {
  // Each change is applied to a fresh copy, and an empty expected list means that the two cards
  // must count as the same.
  struct Case {
    const char* name;
    std::function<void(TLegacyTimeCard&)> change;
    QStringList expected;
  };
  const QString three = QStringLiteral("0900-1200,1300-1500,1600-1800");
  // Letter case is ignored in the memo but not in the shop and staff keys, so "NOTE" for "note" is
  // no change while "s1" for "S1" is. A quarter day added to the date stays on the same day. The
  // middle range is compared too, although in time, out time and both break bounds are unchanged
  // by it.
  const Case cases[] = {
      {"nothing", [](TLegacyTimeCard&) {}, {}},
      {"memo only", [](TLegacyTimeCard& c) { c.SetMemo(QStringLiteral("早退")); }, {"備考"}},
      {"memo case", [](TLegacyTimeCard& c) { c.SetMemo(QStringLiteral("NOTE")); }, {}},
      {"shop key case", [](TLegacyTimeCard& c) { c.SetShopKey(QStringLiteral("1_2a")); }, {"店舗"}},
      {"staff key case",
       [](TLegacyTimeCard& c) { c.SetStaffKey(QStringLiteral("s1")); },
       {"スタッフ"}},
      {"same day, other time", [](TLegacyTimeCard& c) { c.SetDate(c.Date() + 0.25); }, {}},
      {"middle range",
       [](TLegacyTimeCard& c) { c.TimeRanges()[1]->SetEndTime(THMTime(1530)); },
       {"時刻"}},
      {"in time", [](TLegacyTimeCard& c) { c.SetInTime(THMTime(930)); }, {"時刻"}},
      {"one range less", [](TLegacyTimeCard& c) { c.TimeRanges().Delete(1); }, {"時刻"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto before = MakeCard(three);
    before->SetMemo(QStringLiteral("note"));
    auto after = TLegacyTimeCard::CreateFrom(before.get());
    c.change(*after);
    TStringList names;
    // The result and the list must agree: true exactly when at least one name was written.
    EXPECT_EQ(before->CheckDifference(after.get(), &names), !c.expected.isEmpty());
    EXPECT_EQ(Lines(names), c.expected);
  }
}

TEST(LegacyTimeCard, CheckDifferenceSeesAMovedBreak) {
  // The break bounds are the end of the first range and the start of the last one.
  auto before = MakeCard(QStringLiteral("0900-1200,1300-1800"));
  // Both bounds move, 12:00 to 12:30 and 13:00 to 13:30, and each gives an entry of its own. In
  // the next pair only the start of the last range moves, which gives one.
  auto later = MakeCard(QStringLiteral("0900-1230,1330-1800"));
  TStringList names;
  EXPECT_TRUE(before->CheckDifference(later.get(), &names));
  EXPECT_EQ(Lines(names), QStringList({"時刻", "時刻"}));

  auto longer = MakeCard(QStringLiteral("0900-1200,1400-1800"));
  EXPECT_TRUE(before->CheckDifference(longer.get(), &names));
  EXPECT_EQ(Lines(names), QStringList({"時刻"}));
}

// --- the plan ----------------------------------------------------------------------

TEST(LegacySchedule, ApplyWholeDay) {
  TLegacySchedule plan;
  plan.SetShift(tcsOfficial);
  plan.SetShiftDetailKey(QStringLiteral("SHIFT_1_1"));
  plan.SetSubShiftDetailKey(QStringLiteral("SHIFT_1_2"));
  plan.SetLimitTime(THMTime(1000));
  plan.SetUntilTime(THMTime(1900));
  auto card = MakeCard(QStringLiteral("0900-1800"));
  // Set so that Apply has something to clear: a whole-day plan must take the half-day mark off the
  // card again.
  card->SetIsHalf(true);
  card->SetAttendance(akLate);
  plan.Apply(card.get());
  EXPECT_EQ(card->Shift(), tcsOfficial);
  EXPECT_EQ(card->ShiftDetailKey(), QStringLiteral("SHIFT_1_1"));
  EXPECT_EQ(card->Limit(), THMTime(1000));
  EXPECT_EQ(card->UntilTime(), THMTime(1900));
  EXPECT_FALSE(card->IsHalf());
  // Apply leaves attendance and ranges alone. A clock-in at 09:00 is not late against the new
  // limit of 10:00, so akLate surviving shows that nothing was judged again.
  EXPECT_EQ(card->Attendance(), akLate);
  EXPECT_EQ(card->Information(), QStringLiteral("0900-1800\r\n"));
}

TEST(LegacySchedule, ApplyHalfDay) {
  struct Case {
    TTimeCardShift shift, sub, expected;
    int limit, until;
  };
  // A half that is not worked loses its planned time: the first half owns the start, the second
  // the end. With a holiday in the morning the limit becomes 0 and 19:00 stays. The working half
  // gives the card its kind; in the last row neither half is worked, both times are 0 and the
  // second half's kind is used.
  const Case cases[] = {
      {tcsHoliday, tcsNormal, tcsNormal, 0, 1900},
      {tcsNormal, tcsHoliday, tcsNormal, 1000, 0},
      {tcsNormal, tcsNormal, tcsNormal, 1000, 1900},
      {tcsOfficial, tcsHoliday, tcsHoliday, 0, 0},
  };
  for (const Case& c : cases) {
    // The trace number holds both kinds, the first half in the tens and the second in the units.
    SCOPED_TRACE(int(c.shift) * 10 + int(c.sub));
    TLegacySchedule plan;
    plan.SetIsHalf(true);
    plan.SetShift(c.shift);
    plan.SetSubShift(c.sub);
    plan.SetShiftDetailKey(QStringLiteral("SHIFT_1_1"));
    plan.SetSubShiftDetailKey(QStringLiteral("SHIFT_1_2"));
    plan.SetLimitTime(THMTime(1000));
    plan.SetUntilTime(THMTime(1900));
    auto card = MakeCard();
    plan.Apply(card.get());
    EXPECT_EQ(card->Shift(), c.expected);
    EXPECT_EQ(card->Limit(), THMTime(c.limit));
    EXPECT_EQ(card->UntilTime(), THMTime(c.until));
    // The first half's detail names the card, whichever half decides the kind.
    EXPECT_EQ(card->ShiftDetailKey(), QStringLiteral("SHIFT_1_1"));
    EXPECT_TRUE(card->IsHalf());
  }
}

TEST(LegacySchedule, AssignAndEquals) {
  test::TPinnedClock clock(EncodeDateTime(2024, 5, 6, 7, 8, 9, 0));
  TLegacySchedule plan;
  // A new plan takes the pinned day without its time of 07:08:09.
  EXPECT_EQ(plan.Date(), EncodeDate(2024, 5, 6));
  plan.SetSourceKey(QStringLiteral("S1"));
  plan.SetIsHalf(true);
  plan.SetShift(tcsHoliday);
  plan.SetSubShift(tcsOfficial);
  plan.SetShiftDetailKey(QStringLiteral("SHIFT_1_1"));
  plan.SetSubShiftDetailKey(QStringLiteral("SHIFT_1_2"));
  plan.SetLimitTime(THMTime(1000));
  plan.SetUntilTime(THMTime(1900));
  plan.Disables().AddFromStrings(QStringLiteral("1200-1300"), QString());

  auto copy = TLegacySchedule::CreateFrom(&plan);
  EXPECT_TRUE(copy->Equals(&plan));
  // Changing the plan's range makes the two differ, which shows that the copy holds ranges of its
  // own.
  plan.Disables()[0]->SetEndTime(THMTime(1330));
  EXPECT_FALSE(copy->Equals(&plan));
  // Assign makes both equal again, so the next check rests on a single change. Detail keys compare
  // with letter case, and dates by whole day.
  copy->Assign(&plan);
  copy->SetSubShiftDetailKey(QStringLiteral("shift_1_2"));
  EXPECT_FALSE(copy->Equals(&plan));
  copy->Assign(&plan);
  copy->SetDate(plan.Date() + 0.9);
  EXPECT_TRUE(copy->Equals(&plan));
  copy->SetSubShift(tcsNormal);
  EXPECT_FALSE(copy->Equals(&plan));
  EXPECT_FALSE(plan.Equals(MakeCard().get()));
}

}  // namespace
}  // namespace pelok
