#include "lib/holidayplacement.h"

#include <gtest/gtest.h>

#include <memory>

#include "lib/datetime.h"
#include "lib/shopdays.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

const QString NormalKey = QStringLiteral("SHIFT_1_1");
const QString HolidayKey = QStringLiteral("SHIFT_1_2");
const QString ClosedKey = QStringLiteral("SHIFT_1_3");

class HolidayFixture : public ::testing::Test {
 protected:
  test::TPinnedClock clock{EncodeDateTime(2024, 5, 1, 9, 0, 0, 0)};
  TLegacyTimeCardList cards;
  TObjectList<TShopDailyData> days;
  TTimecardAdjuster adjuster;

  HolidayFixture() {
    adjuster.SetTimeCards(&cards);
    adjuster.SetDefaultNormalDetailKey(NormalKey);
    adjuster.SetDefaultHolidayDetailKey(HolidayKey);
    adjuster.SetShopHolidayDetailKey(ClosedKey);
    adjuster.SetAdjustParts(TTimecardAdjustParts{tapHoliday});
    adjuster.SetRandomSource(test::SeededRandomSource(11));
  }

  // One card per day from AFirst to ALast, each with the shop's data of the day.
  void MakePeriod(TDateTime AFirst, TDateTime ALast) {
    cards.Clear();
    days.Clear();
    for (TDateTime d = AFirst; d <= ALast; d = IncDay(d)) {
      auto card = std::make_unique<TLegacyTimeCard>();
      card->SetDate(d);
      card->SetStaffKey(QStringLiteral("S1"));
      auto day = std::make_unique<TShopDailyData>();
      day->SetDate(d);
      card->SetShopDailyData(day.get());
      days.Add(std::move(day));
      cards.Add(std::move(card));
    }
  }
  TLegacyTimeCard* CardOf(int AYear, int AMonth, int ADay) {
    return adjuster.FindTimeCard(EncodeDate(AYear, AMonth, ADay));
  }
  void AddHoliday(const QString& AKey, const QString& AName, int ACount) {
    auto item = std::make_unique<TMasterItem>(QStringLiteral("SHIFT"));
    item->SetKey(AKey);
    item->SetName(AName);
    item->SetValue(QString::number(ACount));
    adjuster.Holidays().Add(std::move(item));
  }
  QList<int> HolidayDays() {
    QList<int> result;
    for (const TLegacyTimeCard* card : cards) {
      if (card->Shift() == tcsHoliday) result << DayOf(card->Date());
    }
    return result;
  }
  // The longest run of working days in a row.
  int LongestRun() {
    int run = 0, longest = 0;
    for (const TLegacyTimeCard* card : cards) {
      run = card->Shift() == tcsHoliday ? 0 : run + 1;
      longest = std::max(longest, run);
    }
    return longest;
  }
  QStringList LogLines() const { return adjuster.Logs().ToQStringList(); }
};

// --- by count ---------------------------------------------------------------------

TEST_F(HolidayFixture, HolidayIsForcedAfterTheLimit) {
  MakePeriod(EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30));
  adjuster.Execute();
  // No holiday kinds: nothing is drawn, but a run longer than five days never happens
  // after the first holiday; the run starts at 0 on the first card.
  EXPECT_EQ(HolidayDays(), QList<int>({7, 13, 19, 25}));
  const TLegacyTimeCard* card = CardOf(2024, 4, 7);
  EXPECT_EQ(card->ShiftDetailKey(), HolidayKey);
  EXPECT_EQ(card->Tags().AsString(), QStringLiteral("ADJUSTED;RANDOM_HOLIDAY;WORKDAYS_6;[END]"));
  EXPECT_EQ(card->Status(), tcUnknown);
  EXPECT_TRUE(
      LogLines().contains(QStringLiteral("04-07 Set Random Holiday over working days:SHIFT_1_2")));
  EXPECT_TRUE(LogLines().contains(QStringLiteral("LastHoliday=2024-04-01")));
  EXPECT_TRUE(LogLines().contains(QStringLiteral("Random Holiday END: remains=")));
  EXPECT_TRUE(LogLines().contains(QStringLiteral("Random Holiday Loop Count = 1")));

  // The last holiday before the period counts in.
  adjuster.SetLatestHoliday(EncodeDate(2024, 3, 30));
  adjuster.SetLimitWorkDays(3);
  MakePeriod(EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 14));
  adjuster.Execute();
  EXPECT_EQ(HolidayDays(), QList<int>({3, 7, 11}));
}

TEST_F(HolidayFixture, CountsLimitTheDrawnHolidays) {
  AddHoliday(QStringLiteral("SHIFT_1_5"), QStringLiteral("公休"), 6);
  AddHoliday(QStringLiteral("shift_1_6"), QStringLiteral("有給"), 2);
  for (quint64 seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    adjuster.SetRandomSource(test::SeededRandomSource(seed));
    MakePeriod(EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30));
    // An entered holiday of the second kind stays and uses one of its two.
    CardOf(2024, 4, 20)->SetShift(tcsHoliday);
    CardOf(2024, 4, 20)->SetShiftDetailKey(QStringLiteral("SHIFT_1_6"));
    adjuster.Execute();
    int ofFirst = 0, ofSecond = 0;
    for (const TLegacyTimeCard* card : cards) {
      if (card->Shift() != tcsHoliday) continue;
      ofFirst += card->ShiftDetailKey() == QStringLiteral("SHIFT_1_5") ? 1 : 0;
      ofSecond += card->ShiftDetailKey() == QStringLiteral("shift_1_6") ? 1 : 0;
    }
    EXPECT_LE(ofFirst, 6);
    EXPECT_LE(ofSecond, 1);
    EXPECT_EQ(CardOf(2024, 4, 20)->Shift(), tcsHoliday);
    EXPECT_LE(LongestRun(), 6);
    // The counts are as they were; the starting count stays in Color.
    EXPECT_EQ(adjuster.Holidays()[0]->Value(), QStringLiteral("6"));
    EXPECT_EQ(adjuster.Holidays()[1]->Value(), QStringLiteral("2"));
    EXPECT_EQ(adjuster.Holidays()[1]->Color(), 2);
    EXPECT_TRUE(LogLines().contains(QStringLiteral("有給=1")));  // after the held one
  }
}

TEST_F(HolidayFixture, ClosedShopDaysUseTheClosingDayCount) {
  MakePeriod(EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30));
  for (int day : {3, 10, 17}) CardOf(2024, 4, day)->ShopDailyData()->SetActive(false);
  CardOf(2024, 4, 5)->SetShift(tcsHoliday);  // entered, replaced
  AddHoliday(ClosedKey, QStringLiteral("定休日"), 4);
  adjuster.SetHoldParts(TTimecardParts{tipIn, tipOut});
  adjuster.Execute();
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains(QStringLiteral("定休日の設定数:4")));
  EXPECT_TRUE(log.contains(QStringLiteral("04-03:定休日")));
  EXPECT_TRUE(log.contains(QStringLiteral("04-05:〇")));
  // One closing-day key is left for the bag.
  EXPECT_EQ(log.count(ClosedKey), 1);
  for (int day : {3, 10, 17}) {
    EXPECT_EQ(CardOf(2024, 4, day)->Shift(), tcsHoliday);
    EXPECT_EQ(CardOf(2024, 4, day)->ShiftDetailKey(), ClosedKey);
  }
  EXPECT_EQ(CardOf(2024, 4, 1)->ShiftDetailKey(), NormalKey);
  EXPECT_EQ(adjuster.Holidays()[0]->Value(), QStringLiteral("4"));

  // With no count for closing days the shop's closed days stay working days.
  adjuster.Holidays().Clear();
  MakePeriod(EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 5));
  CardOf(2024, 4, 3)->ShopDailyData()->SetActive(false);
  adjuster.Execute();
  EXPECT_EQ(CardOf(2024, 4, 3)->Shift(), tcsNormal);
}

TEST_F(HolidayFixture, FixedAndTrainingDaysAreLeftAlone) {
  MakePeriod(EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 10));
  CardOf(2024, 4, 2)->SetAttendance(akAbsence);  // held absence: FIXED
  THolidayPlacement placement(adjuster);
  adjuster.CheckOriginals();
  CardOf(2024, 4, 4)->Tags().Add(QStringLiteral("WORKSHOP"));
  placement.AdjustHolidaysByCount();
  EXPECT_EQ(CardOf(2024, 4, 2)->Attendance(), akAbsence);
  EXPECT_EQ(CardOf(2024, 4, 4)->Shift(), tcsNormal);
  // Skipped days still count as days of the run.
  EXPECT_EQ(HolidayDays(), QList<int>({7}));
}

// --- two per week -------------------------------------------------------------------

TEST_F(HolidayFixture, TwoPerWeekInSixPartialWeeks) {
  // October 2023 begins on a Sunday: with weeks from Monday it has six partial weeks.
  adjuster.SetAdjustHolidayType(ahtFix2ByWeek);
  for (quint64 seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    adjuster.SetRandomSource(test::SeededRandomSource(seed));
    MakePeriod(EncodeDate(2023, 10, 1), EncodeDate(2023, 10, 31));
    CardOf(2023, 10, 10)->ShopDailyData()->SetActive(false);
    CardOf(2023, 10, 1)->SetShift(tcsHoliday);  // entered: the first week is dropped
    adjuster.Execute();
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains(QStringLiteral("Weeks.Count=6")));
    EXPECT_TRUE(log.contains(QStringLiteral("Week[0]=1[〇]")));
    EXPECT_TRUE(log.contains(QStringLiteral("Week[2]=9[〇]10[定]11[〇]12[〇]13[〇]14[〇]15[〇]")));
    EXPECT_TRUE(log.contains(QStringLiteral("10-10:定休日")));
    EXPECT_TRUE(log.contains(QStringLiteral("10-02:ShopDailyData is Attached")));

    // Holidays per week: the dropped Sunday none, two in each full week (the closing
    // day among them), one in the short last week.
    QList<int> perWeek(6, 0);
    for (const TLegacyTimeCard* card : cards) {
      if (card->Shift() != tcsHoliday) continue;
      const int day = DayOf(card->Date());
      perWeek[day == 1 ? 0 : (day - 2) / 7 + 1] += 1;
      EXPECT_EQ(card->ShiftDetailKey(), day == 10 ? ClosedKey : HolidayKey);
    }
    EXPECT_EQ(perWeek, QList<int>({0, 2, 2, 2, 2, 1}));
  }
}

TEST_F(HolidayFixture, TwoPerWeekQuotasOfShortEndWeeks) {
  // 1 May 2024 is a Wednesday: the first week runs Wednesday to Sunday and has fewer
  // days than the last one (27 May to 2 June).
  adjuster.SetAdjustHolidayType(ahtFix2ByWeek);
  MakePeriod(EncodeDate(2024, 5, 1), EncodeDate(2024, 6, 2));
  CardOf(2024, 5, 15)->Tags().Add(QStringLiteral("FIXED"));
  THolidayPlacement placement(adjuster);
  placement.AdjustHolidaysFix2ByWeek();
  QList<int> perWeek(5, 0);
  for (const TLegacyTimeCard* card : cards) {
    if (card->Shift() != tcsHoliday) continue;
    const TDateTime d = card->Date();
    perWeek[int(DaysBetween(d, EncodeDate(2024, 4, 29)) / 7)] += 1;
  }
  EXPECT_EQ(perWeek, QList<int>({1, 2, 2, 2, 2}));
  EXPECT_EQ(CardOf(2024, 5, 15)->Shift(), tcsNormal);
  EXPECT_TRUE(LogLines().contains(QStringLiteral("Weeks.Count=5")));
  EXPECT_TRUE(LogLines().contains(QStringLiteral("Week[2]=13[〇]14[〇]16[〇]17[〇]18[〇]19[〇]")));

  // A single week is both first and last: one holiday.
  MakePeriod(EncodeDate(2024, 5, 6), EncodeDate(2024, 5, 12));
  placement.AdjustHolidaysFix2ByWeek();
  EXPECT_EQ(HolidayDays().size(), 1);
}

}  // namespace
}  // namespace pelok
