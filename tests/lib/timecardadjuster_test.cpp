/*
 * Checks how TTimecardAdjuster fills a month of time cards so that lateness, absences, overtime
 * and training meet given targets. The fixture builds thirty cards and hands the adjuster a
 * pointer to them; a test enters times or attendance, picks the parts to run, calls Execute and
 * reads times, tags and log lines back. Execute judges the entered values, carries out the chosen
 * parts and settles attendance and status at the end. Draws come from a seeded source and can be
 * repeated, but a run changes the cards and uses up some targets, so repeated runs have to set
 * these again.
 */
#include "lib/timecardadjuster.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <memory>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/shopdays.h"
#include "lib/workshops.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

const QString Shop = QStringLiteral("1_1");

// One staff member's cards of April 2024 (1 April is a Monday), planned 10:00 to 19:00.
class AdjusterFixture : public ::testing::Test {
 protected:
  // The clock stands at 1 May 2024, after the last card, so all thirty days lie in the past on
  // whatever day the tests run.
  test::TPinnedClock clock{EncodeDateTime(2024, 5, 1, 9, 0, 0, 0)};
  // Declared before the adjuster, which is handed a pointer to it, so the list is destroyed after
  // the adjuster.
  TLegacyTimeCardList cards;
  TTimecardAdjuster adjuster;

  AdjusterFixture() {
    // Cards are added in date order, which Card() relies on: day 1 sits at index 0.
    for (int day = 1; day <= 30; ++day) {
      auto card = std::make_unique<TLegacyTimeCard>();
      card->SetDate(EncodeDate(2024, 4, day));
      card->SetStaffKey(QStringLiteral("S1"));
      card->SetShopKey(Shop);
      card->SetShopID(1);
      // THMTime takes hours and minutes as one number: 1000 is 10:00, not a count of minutes.
      card->SetLimit(THMTime(1000));
      card->SetUntilTime(THMTime(1900));
      cards.Add(std::move(card));
    }
    adjuster.SetTimeCards(&cards);
    adjuster.SetRandomSource(test::SeededRandomSource(7));
    adjuster.SetDefaultNormalDetailKey(QStringLiteral("SHIFT_1_1"));
    adjuster.SetDefaultHolidayDetailKey(QStringLiteral("SHIFT_1_2"));
  }

  TLegacyTimeCard* Card(int ADay) { return cards[ADay - 1]; }
  void Enter(int ADay, int AIn, int AOut) {
    Card(ADay)->TimeRanges().AddFromStrings(QStringLiteral("%1-%2")
                                                .arg(AIn, 4, 10, QLatin1Char('0'))
                                                .arg(AOut, 4, 10, QLatin1Char('0')),
                                            Shop);
  }
  void SetParts(TTimecardAdjustParts AParts) { adjuster.SetAdjustParts(AParts); }
  int CountTagged(const QString& ATag) {
    int n = 0;
    for (const TLegacyTimeCard* card : cards) n += card->Tags().HasTag(ATag) ? 1 : 0;
    return n;
  }
  QStringList LogLines() const { return adjuster.Logs().ToQStringList(); }
  // The overtime of the period: minutes after the planned end on every card.
  int OverTotal() {
    int total = 0;
    for (const TLegacyTimeCard* card : cards) {
      // A clock-out before the planned end adds nothing instead of lowering the sum: 20:00 against
      // 19:00 counts 60, 18:30 counts 0.
      if (card->OutTime() > card->UntilTime()) {
        total += card->OutTime().AsMinutes() - card->UntilTime().AsMinutes();
      }
    }
    return total;
  }
};

// --- enumerations, defaults, summary ------------------------------------------------

TEST(TimecardAdjusterTypes, SetsAndCaptions) {
  TTimecardAdjuster fresh;
  // 47 is 1 + 2 + 4 + 8 + 32: of the low six bits, 16 for tapOver is missing, so overtime is off
  // until asked for.
  EXPECT_EQ(TimecardAdjustPartsToInt(fresh.AdjustParts()), 47);
  // 63 fills the low six bits, which leaves out tipOver (64) and tipOver2 (128).
  EXPECT_EQ(TimecardPartsToInt(fresh.HoldParts()), 63);
  TTimecardAdjustParts parts;
  // The bit 64 matches no part and is dropped, so the count returned is 2, not 3.
  EXPECT_EQ(IntToTimecardAdjustParts(64 + 16 + 1, parts), 2);
  EXPECT_EQ(parts, (TTimecardAdjustParts{tapHoliday, tapOver}));
  TTimecardParts holds;
  EXPECT_EQ(IntToTimecardParts(256 + 192, holds), 2);
  EXPECT_EQ(holds, (TTimecardParts{tipOver, tipOver2}));
  EXPECT_EQ(GetAdjustHolidayTypeCaption(ahtDefault), QStringLiteral("日数を指定"));
  EXPECT_EQ(GetAdjustHolidayTypeCaption(ahtFix2ByWeek), QStringLiteral("週休2日固定"));
  EXPECT_EQ(GetAdjustHolidayTypeCaption(TAdjustHolidayType(2)), QString());
}

TEST(TimecardAdjusterTypes, ExecuteWithoutCards) {
  TTimecardAdjuster fresh;
  fresh.SetAdjustParts(TTimecardAdjustParts{tapOver});
  fresh.SetOverMinutes(120);
  EXPECT_EQ(fresh.Execute(), 0);
  EXPECT_EQ(fresh.Logs().ToQStringList(),
            QStringList(
                {"-----調整-----", "\r\n[残業]\r\n残業時間の合計を120分にする", "--------------"}));
}

// The summary has sections for the parts switched on, so overtime is absent from the first text.
// The lateness line depends on its count: two late arrivals are shown, while early leaves at 0 are
// left out.
TEST(TimecardAdjusterTypes, Information) {
  TTimecardAdjuster a;
  auto paid = std::make_unique<TMasterItem>(QStringLiteral("SHIFT"));
  paid->SetName(QStringLiteral("有給"));
  paid->SetValue(QStringLiteral("2"));
  a.Holidays().Add(std::move(paid));
  a.SetAutoAbsenceToHoliday(true);
  a.SetLateCount(2);
  a.SetLateMinutes(25);
  a.SetAbsenceCount(1);
  EXPECT_EQ(a.GetInformation(),
            QStringLiteral("\r\n[休日]\r\n日数を指定\r\n有給 : 2\r\n入力済の休日を残す\r\n"
                           "未入力の日は定休日にする"
                           "\r\n[時刻]\r\n開店前:30分\r\n閉店後:30分\r\n休憩:60分\r\n"
                           "範囲内の出勤を残す\r\n範囲内の退出を残す\r\n入力済みの遅刻は残す\r\n"
                           "入力済みの早退は残す"
                           "\r\n[勤怠]\r\n遅刻: 2回 25分"
                           "\r\n欠勤: 1日\r\n入力済みの欠勤を残す"
                           "\r\n[講習]\r\n講習を最優先する"));

  a.SetAdjustParts(TTimecardAdjustParts{tapHoliday, tapAttendance, tapOver});
  // Fixed weekly holidays need no numbers of days, so the item list and the line on kept holidays
  // vanish. A late count of 0 also hides the 25 minutes still set.
  a.SetAdjustHolidayType(ahtFix2ByWeek);
  a.SetLateCount(0);
  a.SetEarlyCount(1);
  a.SetEarlyMinutes(15);
  EXPECT_EQ(a.GetInformation(),
            QStringLiteral("\r\n[休日]\r\n週休2日固定\r\n[勤怠]\r\n早退: 1回 15分"
                           "\r\n[残業]\r\n残業時間の合計を0分にする"));
}

// --- settings text ------------------------------------------------------------------

TEST(TimecardAdjusterSettings, TextRoundTrips) {
  TObjectList<TShiftDetail> details;
  for (int id : {2, 3, 4}) {
    auto detail = std::make_unique<TShiftDetail>();
    detail->SetKey(QStringLiteral("SHIFT_1_%1").arg(id));
    detail->SetName(QStringLiteral("休日%1").arg(id));
    detail->SetShift(tcsHoliday);
    details.Add(std::move(detail));
  }
  TTimecardAdjuster a;
  a.SetShiftDetails(&details);
  a.SetYM(202404);
  a.SetEnabled(false);
  a.SetAdjustParts(TTimecardAdjustParts{tapTime, tapOver});
  a.SetHoldParts(TTimecardParts{tipIn, tipOver2});
  a.SetBeforeOpen(15);
  a.SetAfterClose(20);
  a.SetBreakMinutes(45);
  a.SetLegalMinutes(420);
  a.SetLateCount(3);
  a.SetLateMinutes(30);
  a.SetEarlyCount(1);
  a.SetEarlyMinutes(10);
  a.SetAbsenceCount(2);
  a.SetOverMinutes(600);
  a.SetWorkShopFirst(false);
  a.SetAdjustOverLimit(90);
  a.SetEarlyInWorkTime(false);
  a.SetLimitWorkDays(6);
  a.SetLatestHoliday(EncodeDate(2024, 3, 28));
  a.SetAttendanceCheckMode(acmManual);
  a.SetOverCalcMethod(ocmOverLegal);
  a.SetWeekStart(1);
  a.SetAdjustHolidayType(ahtFix2ByWeek);
  a.SetAutoAbsenceToHoliday(true);
  for (const char* key : {"SHIFT_1_2", "SHIFT_1_4"}) {
    auto holiday = std::make_unique<TMasterItem>(QStringLiteral("SHIFT"));
    holiday->SetKey(QString::fromLatin1(key));
    // key[8] is the last character of the key, so SHIFT_1_2 gets 4 and SHIFT_1_4 gets 0. A count
    // of 0 is saved and read back too.
    holiday->SetValue(QStringLiteral("%1").arg(key[8] == '2' ? 4 : 0));
    a.Holidays().Add(std::move(holiday));
  }

  TStringList text;
  text.Add(QStringLiteral("stale=1"));
  EXPECT_EQ(a.SaveToStrings(&text), 0);
  // Sets are stored as sums of bits: 18 is 2 + 16 for tapTime and tapOver, 129 is 1 + 128 for
  // tipIn and tipOver2. The stale line is gone because saving replaces the whole list.
  EXPECT_EQ(text.ToQStringList(), QStringList({"YM=202404",
                                               "Enabled=0",
                                               "AdjustParts=18",
                                               "HoldParts=129",
                                               "BeforeOpen=15",
                                               "AfterClose=20",
                                               "BreakMinutes=45",
                                               "LegalMinutes=420",
                                               "LateCount=3",
                                               "LateMinutes=30",
                                               "EarlyCount=1",
                                               "EarlyMinutes=10",
                                               "AbsenceCount=2",
                                               "OverMinutes=600",
                                               "WorkShopFirst=0",
                                               "AdjustOverLimit=90",
                                               "EarlyInWorkTime=0",
                                               "LimitWorkDays=6",
                                               "LatestHoliday=2024/03/28",
                                               "AttendanceCheckMode=1",
                                               "OverCalcMethod=1",
                                               "WeekStart=1",
                                               "AdjustHolidayType=1",
                                               "AutoAbsenceToHoliday=1",
                                               "SHIFT_1_2=4",
                                               "SHIFT_1_4=0"}));

  TTimecardAdjuster b;
  // The details must be set before loading, as holiday lines are matched to them by key.
  b.SetShiftDetails(&details);
  EXPECT_EQ(b.LoadFromStrings(&text), 0);
  TStringList again;
  b.SaveToStrings(&again);
  EXPECT_EQ(again.ToQStringList(), text.ToQStringList());
  EXPECT_EQ(b.LatestHoliday(), EncodeDate(2024, 3, 28));
  // The holidays are copies of the shift details with the count as Value.
  ASSERT_EQ(b.Holidays().Count(), 2);
  // The saved item was a plain TMasterItem. The loaded one is a TShiftDetail and takes its name
  // from the detail, since the text holds just key and count.
  auto* first = dynamic_cast<TShiftDetail*>(b.Holidays()[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name(), QStringLiteral("休日2"));
  EXPECT_EQ(first->Value(), QStringLiteral("4"));
  EXPECT_EQ(b.Holidays()[1]->Value(), QStringLiteral("0"));
}

// Loading does not merge with the present settings: a key missing from the text goes back to its
// default, as YM does here from 202401 to 0.
TEST(TimecardAdjusterSettings, ReadingTakesDefaults) {
  TTimecardAdjuster a;
  a.SetYM(202401);
  a.SetLateCount(4);
  a.SetLatestHoliday(EncodeDate(2024, 1, 5));
  auto holiday = std::make_unique<TMasterItem>(QStringLiteral("SHIFT"));
  a.Holidays().Add(std::move(holiday));
  TStringList text;
  // Unusable values do not fail the load. The letter x reads as 0 minutes, 30 February as no date,
  // and the unknown method 5 as ocmFromClose.
  text.SetText(
      QStringLiteral("Enabled=2\r\nWorkShopFirst=0\r\nLateMinutes=x\r\n"
                     "LatestHoliday=2024/02/30\r\nOverCalcMethod=5\r\nSHIFT_1_2=3\r\n"));
  EXPECT_EQ(a.LoadFromStrings(&text), 0);
  EXPECT_EQ(a.YM(), 0);
  EXPECT_TRUE(a.Enabled());
  EXPECT_FALSE(a.WorkShopFirst());
  EXPECT_EQ(a.LateCount(), 0);
  EXPECT_EQ(a.LateMinutes(), 0);
  EXPECT_EQ(a.LatestHoliday(), 0.0);
  EXPECT_EQ(a.OverCalcMethod(), ocmFromClose);
  EXPECT_EQ(TimecardAdjustPartsToInt(a.AdjustParts()), 47);
  EXPECT_EQ(a.BeforeOpen(), 30);
  EXPECT_EQ(a.AdjustOverLimit(), 180);
  EXPECT_EQ(a.WeekStart(), 2);
  // Without shift details no holiday line is read back.
  EXPECT_EQ(a.Holidays().Count(), 0);

  EXPECT_EQ(a.LoadFromStrings(nullptr), 0);
  try {
    a.SaveToStrings(nullptr);
    FAIL() << "no list";
  } catch (const EApplicationError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("書き込み先が指定されていません"));
  }
}

// Each bad line follows a valid YM line, so YM staying 0 shows that the limits are checked before
// the settings are assigned.
TEST(TimecardAdjusterSettings, DivisorsBelowOneAreRefused) {
  for (const char* line : {"BeforeOpen=0", "AfterClose=-5", "AdjustOverLimit=0"}) {
    SCOPED_TRACE(line);
    TTimecardAdjuster a;
    TStringList text;
    text.Add(QStringLiteral("YM=202405"));
    text.Add(QString::fromLatin1(line));
    try {
      a.LoadFromStrings(&text);
      FAIL() << "accepted";
    } catch (const EValidationError& e) {
      const QString name = QString::fromLatin1(line).section(QLatin1Char('='), 0, 0);
      EXPECT_TRUE(e.Message().contains(name)) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("1分以上"))) << e.Message().toStdString();
    }
    EXPECT_EQ(a.YM(), 0);  // nothing was taken
  }
  TTimecardAdjuster a;
  // The setters enforce the same lower limit of 1 minute and leave the old value in place when
  // they throw.
  EXPECT_THROW(a.SetBeforeOpen(0), EValidationError);
  EXPECT_THROW(a.SetAfterClose(0), EValidationError);
  EXPECT_THROW(a.SetAdjustOverLimit(-1), EValidationError);
  EXPECT_EQ(a.BeforeOpen(), 30);
  a.SetAdjustOverLimit(1);
  EXPECT_EQ(a.AdjustOverLimit(), 1);
}

// --- CheckOriginals and the final pass ------------------------------------------------

TEST_F(AdjusterFixture, CheckOriginalsJudgesEnteredTimes) {
  // With 30 minutes allowed on either side of 10:00 to 19:00, the windows reach back to 09:30 and
  // on to 19:30. Card 1 lies inside; card 2 is one minute out at both ends.
  Enter(1, 945, 1910);
  Card(1)->SetAttendance(akNormal);
  Card(1)->SetStatus(tcLeave);
  Card(1)->SetMemo(QStringLiteral("memo"));
  Card(1)->Tags().Add(QStringLiteral("OLD"));
  Enter(2, 929, 1931);
  Enter(3, 1000, 1900);
  // Without a planned start there is no window to judge the clock-in by, so 10:00 gets no
  // VALID_IN. The clock-out is judged apart from it.
  Card(3)->SetLimit(THMTime());
  adjuster.CheckOriginals();
  // The log line still shows attendance and status as entered, next to the new tags. After the
  // check, attendance and memo are reset and the tag OLD is gone.
  EXPECT_EQ(adjuster.Logs().Strings(1),
            QStringLiteral("2024-04-01 : 出勤/正常/帰宅  IN:O(09:45)  OUT:O(19:10) "
                           "/TAG=VALID_IN;VALID_OUT;[END]"));
  EXPECT_EQ(Card(1)->Memo(), QString());
  EXPECT_EQ(Card(1)->Attendance(), akUnknown);
  EXPECT_EQ(adjuster.Logs().Strings(2),
            QStringLiteral("2024-04-02 : 出勤//  IN:X(09:29)  OUT:X(19:31) /TAG=;[END]"));
  EXPECT_FALSE(Card(3)->Tags().HasTag(QStringLiteral("VALID_IN")));
  EXPECT_TRUE(Card(3)->Tags().HasTag(QStringLiteral("VALID_OUT")));

  // A wider window before opening.
  adjuster.SetBeforeOpen(120);
  // 120 minutes before 10:00 is 08:00. That minute itself is valid, 07:59 is not.
  Card(2)->TimeRanges().First()->SetStartTime(THMTime(800));
  Card(4)->TimeRanges().AddFromStrings(QStringLiteral("0759-1900"), Shop);
  adjuster.CheckOriginals();
  EXPECT_TRUE(Card(2)->Tags().HasTag(QStringLiteral("VALID_IN")));
  EXPECT_FALSE(Card(4)->Tags().HasTag(QStringLiteral("VALID_IN")));
}

// A held absence is marked FIXED and keeps its attendance. One tagged AUTO becomes a shop holiday
// instead, which means AUTO has to be read before the old tags are cleared. A held holiday loses
// its attendance; an official day does not.
TEST_F(AdjusterFixture, CheckOriginalsSortsEnteredDays) {
  Card(1)->SetAttendance(akAbsence);
  Card(2)->SetAttendance(akAbsence);
  Card(2)->Tags().Add(QStringLiteral("AUTO"));
  Card(3)->SetShift(tcsHoliday);
  Card(3)->SetAttendance(akNormal);
  Card(4)->SetShift(tcsOfficial);
  Card(4)->SetAttendance(akNormal);
  adjuster.SetAutoAbsenceToHoliday(true);
  adjuster.SetShopHolidayDetailKey(QStringLiteral("SHIFT_1_9"));
  adjuster.CheckOriginals();
  EXPECT_EQ(Card(1)->Tags().AsString(), QStringLiteral("ABSENCE;FIXED;[END]"));
  EXPECT_EQ(Card(1)->Attendance(), akAbsence);
  EXPECT_EQ(Card(2)->Shift(), tcsHoliday);
  EXPECT_EQ(Card(2)->ShiftDetailKey(), QStringLiteral("SHIFT_1_9"));
  EXPECT_EQ(Card(2)->Tags().AsString(), QStringLiteral("AUTO_ABSENCE;HOLD_HOLIDAY;[END]"));
  EXPECT_EQ(Card(3)->Tags().AsString(), QStringLiteral("HOLD_HOLIDAY;[END]"));
  EXPECT_EQ(Card(3)->Attendance(), akUnknown);
  EXPECT_EQ(Card(4)->Attendance(), akNormal);

  // Entered values not kept.
  adjuster.SetHoldParts(TTimecardParts{tipIn, tipOut});
  // With absences and holidays no longer held, an absence is tagged but goes back to akUnknown,
  // and a holiday gets no tag. An empty tag set reads as ;[END].
  Card(5)->SetAttendance(akAbsence);
  Card(3)->SetShift(tcsHoliday);
  adjuster.CheckOriginals();
  EXPECT_EQ(Card(5)->Tags().AsString(), QStringLiteral("ABSENCE;[END]"));
  EXPECT_EQ(Card(5)->Attendance(), akUnknown);
  EXPECT_EQ(Card(3)->Tags().AsString(), QStringLiteral(";[END]"));
}

TEST_F(AdjusterFixture, WithAllPartsOffOnlyTheChecksRun) {
  // Entered times are still judged with no parts on: 10:15 is after the 10:00 start, so akNormal
  // becomes akLate.
  SetParts(TTimecardAdjustParts());
  Enter(1, 1015, 1900);
  Card(1)->SetAttendance(akNormal);
  Card(2)->SetAttendance(akAbsence);
  Card(3)->SetShift(tcsHoliday);
  Card(4)->SetMemo(QStringLiteral("memo"));
  Card(4)->Tags().Add(QStringLiteral("AUTO"));
  EXPECT_EQ(adjuster.Execute(), 0);
  EXPECT_EQ(Card(1)->Attendance(), akLate);
  EXPECT_EQ(Card(2)->Attendance(), akAbsence);
  EXPECT_EQ(Card(4)->Attendance(), akUnknown);
  EXPECT_EQ(Card(4)->Memo(), QString());
  EXPECT_FALSE(Card(4)->Tags().HasTag(QStringLiteral("AUTO")));
  EXPECT_EQ(Card(3)->Status(), tcUnknown);
  for (int day : {1, 2, 4, 30}) EXPECT_EQ(Card(day)->Status(), tcLeave);
}

// --- times, lateness, absences, overtime ----------------------------------------------

TEST_F(AdjusterFixture, AdjustTimesKeepsValidTimesAndDrawsTheRest) {
  SetParts(TTimecardAdjustParts{tapTime, tapAttendance});
  Enter(1, 945, 1910);
  Card(2)->SetShift(tcsHoliday);
  adjuster.Execute();
  EXPECT_TRUE(LogLines().contains(
      QStringLiteral("04-01:[0]:ORG(09:45-19:10) IN:STORED BREAK(60) OUT:STORED")));
  EXPECT_TRUE(LogLines().contains(QStringLiteral("04-02:[0] : Skipped By Shift=休み Attendance=")));
  EXPECT_EQ(Card(1)->Tags().AsString(), QStringLiteral("IN_OK;OUT_OK;VALID_IN;VALID_OUT;[END]"));
  // The kept day of 09:45 to 19:10 is split by the 60-minute break from 12:00 to 13:00, hence two
  // ranges.
  EXPECT_EQ(Card(1)->Information(), QStringLiteral("0945-1200\r\n1300-1910\r\n"));
  for (int day = 3; day <= 30; ++day) {
    SCOPED_TRACE(day);
    const TLegacyTimeCard* card = Card(day);
    EXPECT_TRUE(card->Tags().HasTag(QStringLiteral("RANDOM_IN")));
    // Drawn clock-ins fall after 09:30 and up to 10:00, clock-outs from 19:00 to before 19:30.
    // None of them is late or early, which is why attendance comes out as akNormal.
    EXPECT_GT(card->InTime(), THMTime(930));
    EXPECT_LE(card->InTime(), THMTime(1000));
    EXPECT_GE(card->OutTime(), THMTime(1900));
    EXPECT_LT(card->OutTime(), THMTime(1930));
    EXPECT_EQ(card->TimeRanges().Count(), 2);
    EXPECT_EQ(card->Attendance(), akNormal);
    EXPECT_EQ(card->Status(), tcLeave);
  }
}

TEST_F(AdjusterFixture, AdjustTimesKeepsLateAndEarlyWhenAttendanceIsNotAdjusted) {
  // With tapAttendance off, entered late days and early days are left alone. A day that is both is
  // not skipped and gets a drawn clock-out.
  SetParts(TTimecardAdjustParts{tapTime});
  Card(1)->SetAttendance(akLate);
  Card(2)->SetAttendance(akEarly);
  Card(3)->SetAttendance(akLateAndEarly);
  adjuster.AdjustTimes();
  EXPECT_EQ(adjuster.Logs().Strings(1), QStringLiteral("StoreLateEarly=True"));
  EXPECT_EQ(adjuster.Logs().Strings(2), QStringLiteral("04-01:[2] : Skipped By Attendance=遅刻"));
  EXPECT_EQ(Card(2)->TimeRanges().Count(), 0);
  EXPECT_TRUE(Card(3)->Tags().HasTag(QStringLiteral("RANDOM_OUT")));
}

TEST_F(AdjusterFixture, LateArrivalsAddUpToTheMinutes) {
  for (quint64 seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(seed);
    // Times drawn in the last round could be taken for entered ones and kept, so they are cleared.
    for (TLegacyTimeCard* card : cards) card->TimeRanges().Clear();
    adjuster.SetRandomSource(test::SeededRandomSource(seed));
    SetParts(TTimecardAdjustParts{tapTime, tapAttendance});
    // A run counts these targets down to 0 as it places them, so they are set again in each round.
    adjuster.SetLateCount(3);
    adjuster.SetLateMinutes(30);
    adjuster.SetEarlyCount(2);
    adjuster.SetEarlyMinutes(25);
    adjuster.Execute();
    int late = 0, early = 0, lateCards = 0, earlyCards = 0;
    for (const TLegacyTimeCard* card : cards) {
      if (card->Tags().HasTag(QStringLiteral("RANDOM_LATE"))) {
        ++lateCards;
        late += card->InTime().AsMinutes() - card->Limit().AsMinutes();
        EXPECT_TRUE(card->Attendance() == akLate || card->Attendance() == akLateAndEarly);
      }
      if (card->Tags().HasTag(QStringLiteral("RANDOM_EARLY"))) {
        ++earlyCards;
        early += card->UntilTime().AsMinutes() - card->OutTime().AsMinutes();
        EXPECT_TRUE(card->Attendance() == akEarly || card->Attendance() == akLateAndEarly);
      }
    }
    EXPECT_EQ(lateCards, 3);
    EXPECT_EQ(late, 30);
    EXPECT_EQ(earlyCards, 2);
    EXPECT_EQ(early, 25);
    EXPECT_EQ(adjuster.LateCount(), 0);
    EXPECT_EQ(adjuster.LateMinutes(), 0);
    EXPECT_EQ(adjuster.EarlyMinutes(), 0);
    // The first late arrival takes 0.6 to 1.4 times the average of 10 minutes.
    const int firstLine = LogLines().indexOf(QRegularExpression(".*Set Random Late 2\\[回\\].*"));
    ASSERT_GE(firstLine, 0);
    // The minutes still to be placed stand after the slash, so 21 left of 30 means the first late
    // day took 9.
    const int left =
        LogLines()[firstLine].section(QLatin1Char('/'), 1).section(QLatin1Char('['), 0, 0).toInt();
    EXPECT_GE(30 - left, 6);
    EXPECT_LE(30 - left, 14);
  }
}

TEST_F(AdjusterFixture, LatenessNeedsCountAndMinutes) {
  SetParts(TTimecardAdjustParts{tapTime, tapAttendance});
  // A count without minutes places nothing and is not used up, so it stays 1.
  adjuster.SetLateCount(1);
  adjuster.SetLateMinutes(0);
  adjuster.Execute();
  EXPECT_EQ(CountTagged(QStringLiteral("RANDOM_LATE")), 0);
  EXPECT_EQ(adjuster.LateCount(), 1);
}

TEST_F(AdjusterFixture, AbsencesMeetTheCount) {
  SetParts(TTimecardAdjustParts{tapTime, tapAbsence});
  Card(5)->SetAttendance(akAbsence);
  // The entered absence on day 5 is held and counts towards the target: 2 - 1 leaves one to draw.
  adjuster.SetAbsenceCount(2);
  adjuster.Execute();
  EXPECT_EQ(CountTagged(QStringLiteral("RANDOM_ABSENCE")), 1);
  int absent = 0;
  for (const TLegacyTimeCard* card : cards) absent += card->Attendance() == akAbsence ? 1 : 0;
  EXPECT_EQ(absent, 2);
  EXPECT_EQ(Card(5)->Attendance(), akAbsence);
  EXPECT_TRUE(LogLines().contains(QStringLiteral("保存された欠勤日数=1")));
  EXPECT_TRUE(LogLines().contains(QStringLiteral("必要な欠勤日数=1")));
  for (const TLegacyTimeCard* card : cards) {
    if (card->Tags().HasTag(QStringLiteral("RANDOM_ABSENCE"))) {
      // tapTime gives working days their times in the same run, so a drawn absence has to end up
      // without any.
      EXPECT_EQ(card->TimeRanges().Count(), 0);
    }
  }

  // Without keeping entered absences both are drawn anew.
  adjuster.SetHoldParts(TTimecardParts{tipIn, tipOut});
  // Absences drawn in the first run would look entered, so attendance is reset. The target is not
  // set again: unlike LateCount, the absence count is not used up by a run.
  for (TLegacyTimeCard* card : cards) card->SetAttendance(akUnknown);
  Card(5)->SetAttendance(akAbsence);
  adjuster.Execute();
  EXPECT_EQ(CountTagged(QStringLiteral("RANDOM_ABSENCE")), 2);
  absent = 0;
  for (const TLegacyTimeCard* card : cards) absent += card->Attendance() == akAbsence ? 1 : 0;
  EXPECT_EQ(absent, 2);
}

TEST_F(AdjusterFixture, OvertimeReachesTheTotal) {
  for (quint64 seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    adjuster.SetRandomSource(test::SeededRandomSource(seed));
    SetParts(TTimecardAdjustParts{tapTime, tapOver});
    // A clock-out drawn by tapTime is at most 29 minutes over, 870 for thirty days, so 900 is
    // reached by lengthening some days further, and those carry RANDOM_OVER.
    adjuster.SetOverMinutes(900);
    adjuster.Execute();
    EXPECT_EQ(OverTotal(), 900);
    EXPECT_GT(CountTagged(QStringLiteral("RANDOM_OVER")), 0);
    EXPECT_TRUE(LogLines().contains(QRegularExpression("^残業時間差分:\\d+分$")));
  }
}

TEST_F(AdjusterFixture, OvertimeOverLegalLeavesEarlyLeavesAlone) {
  // Every drawn day is over the legal minutes, early leaves included.
  adjuster.SetOverCalcMethod(ocmOverLegal);
  // A planned day of nine hours less an hour's break is 480 minutes, so with a limit of 60 a day
  // cut short by about 20 minutes is still over legal. Such days have to be ruled out as early
  // leaves instead.
  adjuster.SetLegalMinutes(60);
  for (quint64 seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    adjuster.SetRandomSource(test::SeededRandomSource(seed));
    SetParts(TTimecardAdjustParts{tapTime, tapAttendance, tapOver});
    adjuster.SetEarlyCount(10);
    adjuster.SetEarlyMinutes(200);
    adjuster.SetOverMinutes(500);
    adjuster.Execute();
    EXPECT_EQ(OverTotal(), 500);
    for (const TLegacyTimeCard* card : cards) {
      if (card->Tags().HasTag(QStringLiteral("RANDOM_EARLY"))) {
        // Overtime on such a day would push the clock-out past the planned end and undo the early
        // leave.
        EXPECT_FALSE(card->Tags().HasTag(QStringLiteral("RANDOM_OVER")));
        EXPECT_LT(card->OutTime(), card->UntilTime());
      }
    }
  }
}

TEST_F(AdjusterFixture, OvertimeWithoutChangeNeedsNoCandidate) {
  // Entered times only: no drawn clock-out, so no candidate day.
  SetParts(TTimecardAdjustParts{tapOver});
  // Day 1 is 60 minutes over and day 2 is 30, which meets the target of 90, so the difference is 0
  // and no day has to change.
  Enter(1, 1000, 2000);
  Enter(2, 1000, 1930);
  adjuster.SetOverMinutes(90);
  EXPECT_EQ(adjuster.Execute(), 0);
  EXPECT_EQ(OverTotal(), 90);
  EXPECT_TRUE(LogLines().contains(QStringLiteral("04-01Over=60 / Total=60")));
  EXPECT_TRUE(LogLines().contains(QStringLiteral("現在の残業時間:90分")));
  EXPECT_TRUE(LogLines().contains(QStringLiteral("残業時間差分:0分")));
  EXPECT_EQ(CountTagged(QStringLiteral("RANDOM_OVER")), 0);

  // Now 10 minutes are missing and entered clock-outs are not moved, so Execute throws rather than
  // fall short.
  adjuster.SetOverMinutes(100);
  try {
    adjuster.Execute();
    FAIL() << "no candidate";
  } catch (const EApplicationError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("変更する日付の候補がありません"));
  }
}

TEST_F(AdjusterFixture, SameSeedSameRun) {
  // A run reads what the last one left on the cards, so ranges, shift, attendance and status are
  // reset first. Tags and memo need no reset, as the check within Execute clears them.
  auto run = [this](quint64 ASeed) {
    for (TLegacyTimeCard* card : cards) {
      card->TimeRanges().Clear();
      card->SetShift(tcsNormal);
      card->SetShiftDetailKey(QString());
      card->SetAttendance(akUnknown);
      card->SetStatus(tcUnknown);
    }
    adjuster.SetRandomSource(test::SeededRandomSource(ASeed));
    adjuster.SetLateCount(2);
    adjuster.SetLateMinutes(20);
    adjuster.SetAbsenceCount(1);
    adjuster.Execute();
    QStringList state = LogLines();
    for (const TLegacyTimeCard* card : cards)
      state << card->Information() + card->Tags().AsString();
    return state.join(QLatin1Char('\n')).toStdString();
  };
  const std::string first = run(42);
  EXPECT_EQ(run(42), first);
  EXPECT_NE(run(43), first);
}

// --- workshops ------------------------------------------------------------------------

class WorkShopFixture : public AdjusterFixture {
 protected:
  TObjectList<TWorkShop> workShops;

  TWorkShopSchedule* AddDay(TWorkShop* AShop, int ADay, TTrainingKind AKind) {
    auto day = std::make_unique<TWorkShopSchedule>();
    day->SetDate(EncodeDate(2024, 4, ADay));
    auto lesson = std::make_unique<TCurriculum>();
    lesson->SetRange(TDateTimeRange(EncodeDateTime(2024, 4, ADay, 9, 0, 0, 0),
                                    EncodeDateTime(2024, 4, ADay, 17, 0, 0, 0)));
    day->AddCurriculum(std::move(lesson));
    TWorkShopSchedule* result = AShop->AddSchedule(std::move(day));
    // AddSchedule has taken over the object, so day is empty by now and the returned pointer is
    // used. Update comes last, when lesson and kind are in place.
    result->SetKind(AKind);
    result->Update();
    return result;
  }
  TWorkShop* AddShop(const QString& AName) {
    auto shop = std::make_unique<TWorkShop>();
    // The number is taken before the shop is added, so the first key is WS_1, which later appears
    // as ShiftDetailKey on the card.
    shop->SetKey(QStringLiteral("WS_%1").arg(workShops.Count() + 1));
    shop->SetName(AName);
    TWorkShop* result = shop.get();
    workShops.Add(std::move(shop));
    return result;
  }
  static void Join(TWorkShop* AShop, bool AStudent) {
    auto staff = std::make_unique<TWorkShopStaff>();
    staff->SetSourceKey(QStringLiteral("S1"));
    if (AStudent) {
      AShop->AddStudent(std::move(staff));
    } else {
      AShop->AddTutor(std::move(staff));
    }
  }

  WorkShopFixture() {
    adjuster.SetWorkShops(&workShops);
    SetParts(TTimecardAdjustParts{tapWorkShop});
  }
};

TEST_F(WorkShopFixture, OffTheJobDayWins) {
  TWorkShop* course = AddShop(QStringLiteral("カット研修"));
  Join(course, true);
  Join(course, false);  // also a tutor: still a student
  AddDay(course, 10, tkOffJT)->TutorKeys().Add(QStringLiteral("S1"));
  // Training comes first by default, so even an entered absence gives way to it.
  Card(10)->SetAttendance(akAbsence);
  adjuster.Execute();
  const TLegacyTimeCard* card = Card(10);
  EXPECT_EQ(card->Shift(), tcsWorkShop);
  EXPECT_EQ(card->ShiftDetailKey(), QStringLiteral("WS_1"));
  EXPECT_EQ(card->Information(), QStringLiteral("0900-1700\r\n"));
  // The planned day moves to the lesson's 09:00 to 17:00. Against the old end of 19:00 the
  // clock-out would count as early and attendance could not be akNormal.
  EXPECT_EQ(card->Limit(), THMTime(900));
  EXPECT_EQ(card->UntilTime(), THMTime(1700));
  EXPECT_EQ(card->Attendance(), akNormal);
  EXPECT_EQ(card->Tags().AsString(),
            QStringLiteral("ADJUSTED;FIXED;OFF-JT;STUDENT;WORKSHOP;[END]"));
  EXPECT_TRUE(LogLines().contains(QStringLiteral("04-10 : Apply Student Off-JT カット研修")));
}

TEST_F(WorkShopFixture, OnTheJobTutorAndOverlaps) {
  TWorkShop* first = AddShop(QStringLiteral("A"));
  Join(first, false);
  AddDay(first, 3, tkOJT);
  AddDay(first, 4, tkOJT);
  TWorkShop* second = AddShop(QStringLiteral("B"));
  Join(second, true);
  AddDay(second, 4, tkOJT);
  // On-the-job training turns even an entered official day into a normal shift with the default
  // detail key. It adds no FIXED tag, as off-the-job training does.
  Card(3)->SetShift(tcsOfficial);
  adjuster.Execute();
  EXPECT_EQ(Card(3)->Shift(), tcsNormal);
  EXPECT_EQ(Card(3)->ShiftDetailKey(), QStringLiteral("SHIFT_1_1"));
  EXPECT_EQ(Card(3)->Tags().AsString(), QStringLiteral("ADJUSTED;OJT;TUTOR;WORKSHOP;[END]"));
  EXPECT_TRUE(LogLines().contains(QStringLiteral("04-03 : Apply Tutor OJT A")));
  // Day 4 is tutoring in A and study in B; the student role wins and the clash goes into the memo.
  // The log text has a full-width space before the name here, unlike the tutor line.
  EXPECT_TRUE(LogLines().contains(QStringLiteral("04-04 : Apply Student OJT　B")));
  EXPECT_EQ(Card(4)->Memo(), QStringLiteral("2件の講習が重複しています"));
  EXPECT_EQ(Card(5)->Memo(), QString());
}

TEST_F(WorkShopFixture, HeldDaysSkipTrainingUnlessTrainingComesFirst) {
  TWorkShop* course = AddShop(QStringLiteral("A"));
  Join(course, true);
  AddDay(course, 6, tkOffJT);
  Card(6)->SetShift(tcsHoliday);
  // The check tags the entered holiday as held. With training no longer first, that day is passed
  // over and marked SKIPWORKSHOP.
  adjuster.SetWorkShopFirst(false);
  adjuster.Execute();
  EXPECT_EQ(Card(6)->Shift(), tcsHoliday);
  EXPECT_EQ(Card(6)->Tags().AsString(), QStringLiteral("HOLD_HOLIDAY;SKIPWORKSHOP;[END]"));
}

}  // namespace
}  // namespace pelok
