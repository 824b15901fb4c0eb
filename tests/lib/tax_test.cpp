/*
 * Checks how a day is mapped to a tax rate and how the known rates are offered in a pick list. The
 * rates sit in one table reached through static calls, so entries added by a test are seen by
 * every later call, and the expectations count on an empty table when a test starts. Lookups
 * without a date, and the standard row of the pick list, also depend on the current day, which is
 * why those tests pin the clock.
 */
#include "lib/tax.h"

#include <gtest/gtest.h>

#include "lib/datetime.h"
#include "lib/stringlist.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

TEST(TaxRate, EmptyTableGivesStatutoryRateByDay) {
  EXPECT_EQ(TTax::GetRate(EncodeDate(2019, 9, 30)), 0.08);
  EXPECT_EQ(TTax::GetRate(EncodeDateTime(2019, 9, 30, 23, 59, 59, 999)), 0.08);
  EXPECT_EQ(TTax::GetRate(EncodeDate(2019, 10, 1)), 0.1);
  EXPECT_EQ(TTax::GetRate(EncodeDate(2030, 1, 1)), 0.1);
  // No date (0 or less) means today.
  test::TPinnedClock clock(EncodeDateTime(2019, 10, 5, 9, 0, 0, 0));
  EXPECT_EQ(TTax::GetRate(0), 0.1);
  // Moving the pinned day back before 1 October 2019 changes the answer to 8 %, so "today" is read
  // on each call.
  clock.Set(EncodeDateTime(2019, 9, 1, 9, 0, 0, 0));
  EXPECT_EQ(TTax::GetRate(-3), 0.08);
}

TEST(TaxRate, TableLookupByCalendarDay) {
  EXPECT_EQ(TTax::AddRate(EncodeDate(2014, 4, 1), EncodeDate(2019, 9, 30), 0.08).Value, 0.08);
  TTax::AddRate(EncodeDate(2019, 10, 1), EncodeDate(9999, 12, 31), 0.1);
  // A later entry overlapping the others wins on its days.
  TTax::AddRate(EncodeDate(2020, 1, 1), EncodeDate(2020, 1, 31), 0.05);
  // Overlapping entries stay separate rows; the 10 % entry is not split around January 2020.
  ASSERT_EQ(TTax::Rates().size(), 3u);
  EXPECT_EQ(TTax::Rates()[1].Value, 0.1);

  struct Case {
    TDateTime date;
    double expected;
  } cases[] = {
      {EncodeDate(2014, 4, 1), 0.08},
      // The end day holds the whole day, not only its midnight.
      {EncodeDateTime(2019, 9, 30, 18, 0, 0, 0), 0.08},
      {EncodeDate(2019, 10, 1), 0.1},
      {EncodeDateTime(2020, 1, 31, 23, 0, 0, 0), 0.05},
      {EncodeDate(2020, 2, 1), 0.1},
      // No entry holds the day: the last entry's rate.
      {EncodeDate(2010, 1, 1), 0.05},
  };
  for (const auto& c : cases) EXPECT_EQ(TTax::GetRate(c.date), c.expected) << c.date;

  TTax::ClearRates();
  EXPECT_TRUE(TTax::Rates().empty());
}

TEST(TaxRate, SingleEntryAppliesBeforeItsStart) {
  // With an empty table 2015 would give 8 %; a single entry already replaces that answer, even for
  // days before it starts.
  TTax::AddRate(EncodeDate(2019, 10, 1), EncodeDate(9999, 12, 31), 0.1);
  EXPECT_EQ(TTax::GetRate(EncodeDate(2015, 1, 1)), 0.1);
}

// The pinned day lies in the 8 % period while 10 % is the later of the two nonzero entries, so the
// standard row and the row after it must differ.
class TaxPicker : public ::testing::Test {
 protected:
  void SetUp() override {
    TTax::AddRate(EncodeDate(2014, 4, 1), EncodeDate(2019, 9, 30), 0.08);
    TTax::AddRate(EncodeDate(2019, 10, 1), EncodeDate(9999, 12, 31), 0.1);
    TTax::AddRate(EncodeDate(1989, 4, 1), EncodeDate(1997, 3, 31), 0);  // never offered
    // A leftover line, which AttachRates must drop for the count of 3 to hold.
    list.Add(QStringLiteral("old entry"));
  }
  test::TPinnedClock clock{EncodeDate(2019, 9, 15)};
  TStringList list;
};

TEST_F(TaxPicker, AttachRatesPutsStandardFirstAndLastEntryNext) {
  EXPECT_EQ(TTax::AttachRates(&list), 3);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Strings(0), QStringLiteral("標準の税率(8 %)"));
  EXPECT_EQ(list.Integers(0), 0);
  EXPECT_EQ(list.Strings(1), QStringLiteral("税率 10 %"));
  EXPECT_EQ(list.Integers(1), 10);
  EXPECT_EQ(list.Strings(2), QStringLiteral("税率 8 %"));
  EXPECT_EQ(list.Integers(2), 8);
}

TEST_F(TaxPicker, SelectedAndFoundRates) {
  TTax::AttachRates(&list);
  // Row 0 gives 0, not the 8 % in its caption, and so does -1, no selection.
  EXPECT_EQ(TTax::SelectedRate(&list, 0), 0);
  EXPECT_EQ(TTax::SelectedRate(&list, -1), 0);
  EXPECT_EQ(TTax::SelectedRate(&list, 1), 0.1);
  EXPECT_EQ(TTax::SelectedRate(&list, 2), 0.08);

  struct Case {
    double rate;
    int expected;
  } cases[] = {{0.1, 1}, {0.08, 2}, {0.0800001, 2}, {0.05, 0}, {0, 0}, {-1, 0}};
  // A tiny deviation such as 0.0800001 still finds the 8 % row; rates without a row fall back to
  // row 0.
  for (const auto& c : cases) EXPECT_EQ(TTax::FindRate(&list, c.rate), c.expected) << c.rate;
}

TEST(TaxRate, PercentRoundsHalfToEven) {
  // Rounding half up would turn 2.5 into 3; 3.5 becomes 4 either way.
  EXPECT_EQ(TTax::RateToPercent(0.1), 10);
  EXPECT_EQ(TTax::RateToPercent(0.025), 2);
  EXPECT_EQ(TTax::RateToPercent(0.035), 4);
  EXPECT_EQ(TTax::RateToPercent(0.145), 14);
}

TEST(TaxRate, Information) {
  EXPECT_EQ(TTax::GetInformation(), QString());
  TTax::AddRate(EncodeDate(2019, 10, 1), EncodeDate(9999, 12, 31), 0.1);
  TTax::AddRate(EncodeDate(2014, 4, 1), EncodeDate(2019, 9, 30), 0.08);
  TTax::AddRate(EncodeDate(2000, 1, 2), EncodeDate(2000, 1, 3), 0.025);
  // Lines follow the order of adding, not the dates, and 2.5 keeps its decimal, unlike in
  // RateToPercent.
  EXPECT_EQ(TTax::GetInformation(), QStringLiteral("10% : 2019年10月01日 ～ 9999年12月31日\r\n"
                                                   "8% : 2014年04月01日 ～ 2019年09月30日\r\n"
                                                   "2.5% : 2000年01月02日 ～ 2000年01月03日\r\n"));
}

}  // namespace
}  // namespace pelok
