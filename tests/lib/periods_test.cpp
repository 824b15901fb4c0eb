/*
 * Checks how a term, a mode with a start and an end date, is built from today, from a year-month
 * and cut-off day, from free dates or from a text key, and how it is written back as key, display
 * text and SQL condition. The fixture pins the clock, so periods derived from today have fixed
 * expected dates. A counter attached to a term shows which calls notify and which stay quiet.
 * Order matters in many tests, because SetMode drops the cut-off day and starts a new period from
 * today.
 */
#include "lib/periods.h"

#include <gtest/gtest.h>

#include <vector>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// Counts the two notifications of a term.
struct TEventCounter {
  // Nothing resets these totals, so an expectation late in a test includes the calls made before
  // it.
  int ModeChanged = 0;
  int TermChanged = 0;
  TObject* LastSender = nullptr;

  // Both handlers capture this, so the counter must stay at its address and outlive every later
  // call that can notify.
  void Attach(TTermData& ATerm) {
    ATerm.SetOnModeChanged([this](TObject* Sender) {
      ++ModeChanged;
      LastSender = Sender;
    });
    ATerm.SetOnTermChanged([this](TObject* Sender) {
      ++TermChanged;
      LastSender = Sender;
    });
  }
};

// Both dates belong to the period, so a single day has the same start and end. On failure the key
// is printed to show which term differed.
void ExpectPeriod(const TTermData& ATerm, TTermMode AMode, TDateTime AStart, TDateTime AEnd) {
  EXPECT_EQ(ATerm.Mode(), AMode);
  EXPECT_TRUE(SameDateTime(ATerm.StartDate(), AStart)) << ATerm.GetTermKey().toStdString();
  EXPECT_TRUE(SameDateTime(ATerm.EndDate(), AEnd)) << ATerm.GetTermKey().toStdString();
}

// Each test gets a fresh fixture and with it the same starting time; a test may move the clock
// with Set.
class TermDataTest : public ::testing::Test {
 protected:
  // Friday 15 March 2024, mid-morning.
  test::TPinnedClock Clock{EncodeDateTime(2024, 3, 15, 10, 30, 0, 0)};
};

TEST_F(TermDataTest, NewTermIsTheCurrentCalendarMonth) {
  TTermData term;
  ExpectPeriod(term, tmMonth, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));
  EXPECT_TRUE(term.IsMonth());
  // A year-month is year * 100 + month, so March 2024 is 202403.
  EXPECT_EQ(term.YM(), 202403);
  EXPECT_EQ(term.CutOff(), 0);
  // The two leading blanks belong to the default format and reappear before each date in AsString,
  // as in the day text of the next test.
  EXPECT_EQ(term.DateFormat(), QStringLiteral("  yyyy年MM月dd日(ddd)"));
  EXPECT_EQ(term.AsSQLParam(QString()), QStringLiteral("ym=202403"));
  EXPECT_EQ(term.AsSQLParam(QStringLiteral("s")), QStringLiteral("s.ym=202403"));
  EXPECT_EQ(term.GetTermKey(), QStringLiteral("YM_202403"));
  EXPECT_EQ(term.AsString(), QStringLiteral("2024年03月"));
  EXPECT_EQ(term.DayCount(), 31);
}

TEST_F(TermDataTest, ModeChangeResetsThePeriodFromToday) {
  TTermData term;
  TEventCounter events;
  events.Attach(term);
  term.SetCutOff(20);

  // The new period comes from today, not from the dates held so far, and the cut-off day goes back
  // to 0. Only the mode handler runs, although the dates change too, so a listener that shows the
  // period has to handle both events.
  term.SetMode(tmDay);
  EXPECT_EQ(events.ModeChanged, 1);
  EXPECT_EQ(events.TermChanged, 0);
  EXPECT_EQ(events.LastSender, &term);
  EXPECT_EQ(term.CutOff(), 0);
  ExpectPeriod(term, tmDay, EncodeDate(2024, 3, 15), EncodeDate(2024, 3, 15));
  EXPECT_TRUE(SameDate(term.Date(), EncodeDate(2024, 3, 15)));
  EXPECT_EQ(term.AsSQLParam(QString()), QStringLiteral("date='2024-03-15'"));
  EXPECT_EQ(term.GetTermKey(), QStringLiteral("DAY_20240315"));
  EXPECT_EQ(term.AsString(), QStringLiteral("  2024年03月15日(金)"));
  EXPECT_EQ(term.DayCount(), 1);

  term.SetMode(tmMonthRange);
  ExpectPeriod(term, tmMonthRange, EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31));
  EXPECT_EQ(term.StartYM(), 202401);
  EXPECT_EQ(term.EndYM(), 202412);
  // Months in a range have no leading zero, unlike the 2024年03月 of a single month.
  EXPECT_EQ(term.AsString(), QStringLiteral("2024年1月 ～ 2024年12月"));
  EXPECT_EQ(term.GetTermKey(), QStringLiteral("MR_202401_202412"));

  // The same mode again changes nothing and tells nobody.
  term.SetMode(tmMonthRange);
  EXPECT_EQ(events.ModeChanged, 2);
  EXPECT_EQ(events.TermChanged, 0);
}

TEST_F(TermDataTest, ModeChecksRaiseAndChangeNothing) {
  TTermData term;
  term.SetMode(tmMonthRange);
  TEventCounter events;
  events.Attach(term);
  // Compares the text because all the guards are caught as EApplicationError and only the message
  // tells them apart. An action that returns normally reaches ADD_FAILURE; another exception type
  // leaves the helper and fails the test.
  auto expectMessage = [](auto AAction, const QString& AMessage) {
    try {
      AAction();
      ADD_FAILURE() << "no error for " << AMessage.toStdString();
    } catch (const EApplicationError& e) {
      EXPECT_EQ(e.Message(), AMessage);
    }
  };
  const QString notDay = QStringLiteral("日付指定ではありません");
  const QString notMonth = QStringLiteral("月指定ではありません");
  const QString notRange = QStringLiteral("期間指定(月)ではありません");
  expectMessage([&] { (void)term.Date(); }, notDay);
  expectMessage([&] { term.SetDate(EncodeDate(2024, 5, 1)); }, notDay);
  expectMessage([&] { term.SetYM(202405); }, notMonth);
  EXPECT_EQ(term.YM(), 202401);  // reading YM works in every mode
  ExpectPeriod(term, tmMonthRange, EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31));
  EXPECT_EQ(events.TermChanged, 0);

  term.SetMode(tmMonth);
  expectMessage([&] { (void)term.StartYM(); }, notRange);
  expectMessage([&] { (void)term.EndYM(); }, notRange);
  expectMessage([&] { term.SetStartYM(202405); }, notRange);
  expectMessage([&] { term.SetEndYM(202405); }, notRange);
  ExpectPeriod(term, tmMonth, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));
}

TEST_F(TermDataTest, PayMonthWithCutOff20) {
  TTermData term;
  TEventCounter events;
  events.Attach(term);
  term.InitYM(202403);
  // SetCutOff rebuilds the period for the month already held. The period ends on 20 March; the day
  // after, 21 March, stepped back one month gives the start, 21 February.
  term.SetCutOff(20);
  EXPECT_EQ(events.TermChanged, 0);
  ExpectPeriod(term, tmMonth, EncodeDate(2024, 2, 21), EncodeDate(2024, 3, 20));
  // The mode is still tmMonth, but the dates do not span a calendar month. Key, text and SQL
  // therefore switch from the year-month to the exact days.
  EXPECT_FALSE(term.IsMonth());
  EXPECT_EQ(term.YM(), 202403);
  // 21 to 29 February are 9 days in this leap year, plus 20 in March.
  EXPECT_EQ(term.DayCount(), 29);
  EXPECT_EQ(term.AsString(), QStringLiteral("  2024年02月21日(水) ～   2024年03月20日(水)"));
  EXPECT_EQ(term.GetTermKey(), QStringLiteral("TERM_20240221_20240320"));
  EXPECT_EQ(term.AsSQLParam(QStringLiteral("s")),
            QStringLiteral("s.date BETWEEN '2024-02-21' AND '2024-03-20'"));

  // The key reads back on a term without a cut-off day, as the exact days.
  TTermData read;
  // Starting in day mode shows that the key also sets the mode. This comes before Attach, so it is
  // not counted.
  read.SetMode(tmDay);
  TEventCounter readEvents;
  readEvents.Attach(read);
  read.SetTermKey(QStringLiteral("TERM_20240221_20240320"));
  ExpectPeriod(read, tmMonth, EncodeDate(2024, 2, 21), EncodeDate(2024, 3, 20));
  // Without a cut-off day the month is that of the start date, so the same days read as February
  // here and as March above.
  EXPECT_EQ(read.YM(), 202402);
  EXPECT_EQ(read.GetTermKey(), QStringLiteral("TERM_20240221_20240320"));
  // Neither counter goes down, so a sum of 0 means that neither handler ran.
  EXPECT_EQ(readEvents.ModeChanged + readEvents.TermChanged, 0);
}

// Rows are filled by position, and CutOff and YM are both int, so swapping them would still
// compile.
struct TCutOffCase {
  int CutOff;
  int YM;
  TDateTime Start, End;
};

// A cut-off inside the month ends the period on that day of YM; zero, a negative value or a day
// not before the month's last gives the calendar month. The same cut-off can do either: 28 splits
// February 2024, which has 29 days, but not February 2023.
TEST_F(TermDataTest, MonthTermsAcrossCutOffDays) {
  const std::vector<TCutOffCase> cases = {
      {0, 202402, EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 29)},
      {20, 202401, EncodeDate(2023, 12, 21), EncodeDate(2024, 1, 20)},
      // The day after the end stepped back one month, clamped: 31 March gives 29 February.
      {30, 202403, EncodeDate(2024, 2, 29), EncodeDate(2024, 3, 30)},
      // A cut-off on or after the last day is a whole month.
      {30, 202402, EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 29)},
      {30, 202404, EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30)},
      {31, 202403, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31)},
      {28, 202402, EncodeDate(2024, 1, 29), EncodeDate(2024, 2, 28)},
      // 29 March stepped back is 28 February, which February 2023 (a whole month under
      // this cut-off) also holds.
      {28, 202303, EncodeDate(2023, 2, 28), EncodeDate(2023, 3, 28)},
      {-5, 202403, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31)},
  };
  for (const auto& c : cases) {
    TTermData term;
    term.SetCutOff(c.CutOff);
    term.InitYM(c.YM);
    SCOPED_TRACE(testing::Message() << c.CutOff << " " << c.YM);
    ExpectPeriod(term, tmMonth, c.Start, c.End);
    // YM must return the month asked for even when the start lies in an earlier one: cut-off 20
    // with 202401 starts on 21 December 2023.
    EXPECT_EQ(term.YM(), c.YM);
  }
}

TEST_F(TermDataTest, EveryKeyReadsBackToTheSamePeriod) {
  TTermData day, month, payMonth, range, span;
  day.SetMode(tmDay);
  day.SetDate(EncodeDate(2024, 3, 5));
  month.InitYM(202312);
  payMonth.SetCutOff(25);
  payMonth.InitYM(202401);
  range.SetMode(tmMonthRange);
  range.SetStartYM(202304);
  range.SetEndYM(202403);
  // Free dates leave the mode at tmMonth, so this span reads back as a month term with its own
  // days.
  span.SetDateTerm(EncodeDate(2024, 3, 3), EncodeDate(2024, 3, 9));
  for (TTermData* term : {&day, &month, &payMonth, &range, &span}) {
    TTermData read;
    // The key holds no cut-off day, so it is carried over separately. It goes first, since
    // SetCutOff rebuilds a month term and could replace the dates read from the key.
    read.SetCutOff(term->CutOff());
    read.SetTermKey(term->GetTermKey());
    SCOPED_TRACE(term->GetTermKey().toStdString());
    ExpectPeriod(read, term->Mode(), term->StartDate(), term->EndDate());
  }
  EXPECT_EQ(month.GetTermKey(), QStringLiteral("YM_202312"));
  EXPECT_EQ(payMonth.GetTermKey(), QStringLiteral("TERM_20231226_20240125"));
  EXPECT_EQ(span.GetTermKey(), QStringLiteral("TERM_20240303_20240309"));
  // A calendar month set by dates is written as a month.
  span.SetDateTerm(EncodeDate(2024, 4, 1), EncodeDate(2024, 4, 30));
  EXPECT_EQ(span.GetTermKey(), QStringLiteral("YM_202404"));
}

TEST_F(TermDataTest, MonthRangeKey) {
  TTermData term;
  TEventCounter events;
  events.Attach(term);
  // The key switches the term from month to range mode without a notification. The range runs from
  // the first day of the first month to the last day of the last.
  term.SetTermKey(QStringLiteral("MR_202401_202412"));
  ExpectPeriod(term, tmMonthRange, EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31));
  EXPECT_EQ(term.StartYM(), 202401);
  EXPECT_EQ(term.EndYM(), 202412);
  EXPECT_EQ(term.AsString(), QStringLiteral("2024年1月 ～ 2024年12月"));
  EXPECT_EQ(term.AsSQLParam(QStringLiteral("t")), QStringLiteral("t.ym BETWEEN 202401 AND 202412"));
  EXPECT_EQ(term.AsSQLParam(QString()), QStringLiteral("ym BETWEEN 202401 AND 202412"));
  EXPECT_EQ(events.ModeChanged + events.TermChanged, 0);

  // Dates set freely inside a month range are shown as dates.
  term.SetStartDate(EncodeDate(2024, 1, 15));
  EXPECT_EQ(term.AsString(), QStringLiteral("  2024年01月15日(月) ～   2024年12月31日(火)"));
}

TEST_F(TermDataTest, DayKeyCallsOnTermChangedOnce) {
  TTermData term;
  TEventCounter events;
  events.Attach(term);
  // A day key differs from the MR_ and TERM_ keys, which notify nobody. The mode handler stays
  // silent even though the mode goes from month to day.
  term.SetTermKey(QStringLiteral("DAY_20240305"));
  ExpectPeriod(term, tmDay, EncodeDate(2024, 3, 5), EncodeDate(2024, 3, 5));
  EXPECT_EQ(term.YM(), 202403);
  EXPECT_EQ(events.TermChanged, 1);
  EXPECT_EQ(events.ModeChanged, 0);
}

TEST_F(TermDataTest, UnknownOrEmptyKeyOnlyRefreshes) {
  // Heads are case-sensitive, so ym_ and Day_ count as unknown. None of these keys raises an
  // exception.
  for (const QString& key : {QStringLiteral("XYZ_20240101"), QStringLiteral("ym_202401"), QString(),
                             QStringLiteral("Day_20240101")}) {
    TTermData term;
    // A free span in month mode: the refresh turns it back into the month term.
    term.SetDateTerm(EncodeDate(2024, 5, 3), EncodeDate(2024, 5, 9));
    TEventCounter events;
    events.Attach(term);
    term.SetTermKey(key);
    SCOPED_TRACE(key.toStdString());
    ExpectPeriod(term, tmMonth, EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31));
    EXPECT_EQ(events.ModeChanged + events.TermChanged, 0);
  }
}

TEST_F(TermDataTest, KeyParts) {
  TTermData term;
  // Blanks also separate parts and a quoted part is taken whole.
  term.SetTermKey(QStringLiteral("MR 202402 \"202403\""));
  ExpectPeriod(term, tmMonthRange, EncodeDate(2024, 2, 1), EncodeDate(2024, 3, 31));
  // A part that is no integer counts as 0; day 0 is the zero date-time.
  term.SetTermKey(QStringLiteral("DAY_x"));
  ExpectPeriod(term, tmDay, 0, 0);
  // 31 February is no date, so the day becomes 0 without an exception, whereas a bad year-month
  // raises EInvalidDate.
  term.SetTermKey(QStringLiteral("DAY_20240231"));
  ExpectPeriod(term, tmDay, 0, 0);
}

TEST_F(TermDataTest, BrokenKeys) {
  TTermData term;
  // A head without its parts: the mode is set, the period stays.
  EXPECT_THROW(term.SetTermKey(QStringLiteral("DAY")), EListError);
  // The mode is switched before the missing part is noticed, which leaves day mode over a whole
  // month. A caller that catches the exception still holds a changed term.
  ExpectPeriod(term, tmDay, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));

  TTermData term2;
  // The first part is present, yet the start stays at 1 March: no date is written until both parts
  // have been read.
  EXPECT_THROW(term2.SetTermKey(QStringLiteral("MR_202401")), EListError);
  EXPECT_EQ(term2.Mode(), tmMonthRange);
  ExpectPeriod(term2, tmMonthRange, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));

  // Year-months that name no month.
  TTermData term3;
  EXPECT_THROW(term3.SetTermKey(QStringLiteral("YM_202413")), EInvalidDate);
  ExpectPeriod(term3, tmMonth, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));
  EXPECT_THROW(term3.SetTermKey(QStringLiteral("MR_0_0")), EInvalidDate);
  TTermData term4;
  // Month 0 is refused before anything is stored, so the term keeps March.
  EXPECT_THROW(term4.SetYM(202400), EInvalidDate);
  ExpectPeriod(term4, tmMonth, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));
  EXPECT_EQ(term4.YM(), 202403);
}

// The number is split by its decimal digits: 20240305 is year 2024, month 3, day 5. Input that
// names no date, zero and negatives included, gives 0 and raises nothing.
TEST_F(TermDataTest, YMDToDate) {
  EXPECT_TRUE(SameDateTime(YMDToDate(20240305), EncodeDate(2024, 3, 5)));
  EXPECT_TRUE(SameDateTime(YMDToDate(19991231), EncodeDate(1999, 12, 31)));
  EXPECT_EQ(YMDToDate(20240231), 0);
  EXPECT_EQ(YMDToDate(0), 0);
  EXPECT_EQ(YMDToDate(-20240305), 0);
}

TEST_F(TermDataTest, SettersAndEvents) {
  TTermData term;
  TEventCounter events;
  events.Attach(term);

  term.SetYM(202406);
  EXPECT_EQ(events.TermChanged, 1);
  ExpectPeriod(term, tmMonth, EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30));

  // These three calls write the dates already held, so the count stays at 1.
  term.SetStartDate(EncodeDate(2024, 6, 1));  // unchanged
  term.SetEndDate(EncodeDate(2024, 6, 30));
  term.SetDateTerm(EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30));
  EXPECT_EQ(events.TermChanged, 1);

  term.SetEndDate(EncodeDate(2024, 7, 10));
  EXPECT_EQ(events.TermChanged, 2);
  // Both dates move in one call with one notification; two separate setters would give two.
  term.SetDateTerm(EncodeDate(2024, 5, 25), EncodeDate(2024, 6, 24));
  EXPECT_EQ(events.TermChanged, 3);
  EXPECT_EQ(term.YM(), 202405);
  EXPECT_EQ(term.GetTermKey(), QStringLiteral("TERM_20240525_20240624"));

  // InitYM sets the month quietly, and only in month mode.
  term.InitYM(202407);
  EXPECT_EQ(events.TermChanged, 3);
  ExpectPeriod(term, tmMonth, EncodeDate(2024, 7, 1), EncodeDate(2024, 7, 31));
  term.SetMode(tmDay);
  // Outside month mode this is ignored without an exception, unlike SetYM, which raises on a month
  // range.
  term.InitYM(202409);
  ExpectPeriod(term, tmDay, EncodeDate(2024, 3, 15), EncodeDate(2024, 3, 15));
  // A day written again still notifies.
  term.SetDate(EncodeDate(2024, 3, 15));
  EXPECT_EQ(events.TermChanged, 4);

  term.SetMode(tmMonthRange);
  term.SetStartYM(202304);
  // The end becomes the last day of the month, here 29 February. Each of the two setters notifies,
  // taking the count from 4 to 6.
  term.SetEndYM(202402);
  EXPECT_EQ(events.TermChanged, 6);
  ExpectPeriod(term, tmMonthRange, EncodeDate(2023, 4, 1), EncodeDate(2024, 2, 29));
  // The check comes before the change, so neither the end nor the count moves.
  EXPECT_THROW(term.SetEndYM(202313), EInvalidDate);
  EXPECT_EQ(term.EndYM(), 202402);
  EXPECT_EQ(events.TermChanged, 6);
  // A cut-off day leaves month ranges as they are.
  term.SetCutOff(20);
  ExpectPeriod(term, tmMonthRange, EncodeDate(2023, 4, 1), EncodeDate(2024, 2, 29));
}

TEST_F(TermDataTest, IsTodayAndDayCount) {
  TTermData term;
  term.SetCutOff(20);  // 2024-02-21 .. 2024-03-20
  // The end date is stored as midnight of 20 March, so IsToday has to compare whole days;
  // otherwise 23:59 on the last day would fall outside.
  Clock.Set(EncodeDateTime(2024, 3, 20, 23, 59, 0, 0));
  EXPECT_TRUE(term.IsToday());
  Clock.Set(EncodeDateTime(2024, 3, 21, 0, 0, 0, 0));
  EXPECT_FALSE(term.IsToday());
  Clock.Set(EncodeDateTime(2024, 2, 21, 0, 1, 0, 0));
  EXPECT_TRUE(term.IsToday());
  Clock.Set(EncodeDateTime(2024, 2, 20, 12, 0, 0, 0));
  EXPECT_FALSE(term.IsToday());

  // Today is read from the clock as last moved, so this must follow the Set to 20 February.
  term.SetMode(tmDay);  // 2024-02-20
  Clock.Set(EncodeDateTime(2024, 2, 20, 18, 0, 0, 0));
  EXPECT_TRUE(term.IsToday());
  Clock.Set(EncodeDateTime(2024, 2, 21, 0, 0, 0, 0));
  EXPECT_FALSE(term.IsToday());
  EXPECT_EQ(term.DayCount(), 1);
}

TEST_F(TermDataTest, AssignCopiesThePeriodAsItStands) {
  TTermData source;
  source.SetCutOff(20);
  // A format other than the default, so that the check below can tell that Assign leaves the
  // target's own format alone.
  source.SetDateFormat(QStringLiteral("yyyy/mm/dd"));
  TTermData target;
  TEventCounter events;
  events.Attach(target);
  target.Assign(&source);
  ExpectPeriod(target, tmMonth, EncodeDate(2024, 2, 21), EncodeDate(2024, 3, 20));
  EXPECT_EQ(target.CutOff(), 20);
  EXPECT_EQ(target.YM(), 202403);
  EXPECT_EQ(target.DateFormat(), QStringLiteral("  yyyy年MM月dd日(ddd)"));
  EXPECT_EQ(events.ModeChanged + events.TermChanged, 0);
  // Handlers are not copied in either direction: the target keeps its own and the source gets
  // none.
  EXPECT_TRUE(target.OnTermChanged());
  EXPECT_FALSE(source.OnTermChanged());

  // A pay month read back from its key (no cut-off day) keeps its days in the copy.
  TTermData read;
  read.SetTermKey(QStringLiteral("TERM_20240221_20240320"));
  TTermData copy;
  // The dates must be copied, not worked out again from YM: this term has no cut-off day and reads
  // as 202402, which would give 1 to 29 February.
  copy.Assign(&read);
  ExpectPeriod(copy, tmMonth, EncodeDate(2024, 2, 21), EncodeDate(2024, 3, 20));
  EXPECT_EQ(copy.GetTermKey(), read.GetTermKey());

  TTermData range;
  range.SetTermKey(QStringLiteral("MR_202304_202403"));
  // The copy was in month mode, so Assign has to bring over the mode as well.
  copy.Assign(&range);
  EXPECT_EQ(copy.EndYM(), 202403);
  EXPECT_EQ(copy.GetTermKey(), QStringLiteral("MR_202304_202403"));

  // A TObject that is no term and a null source are refused with the same exception.
  TObject unrelated;
  EXPECT_THROW(copy.Assign(&unrelated), EAssignError);
  EXPECT_THROW(copy.Assign(nullptr), EAssignError);
}

// The alias becomes part of the SQL text, so whatever is not a plain name raises instead of
// altering the condition. Letters, digits and underscores pass, as in tc_2; a single trailing
// blank is enough to be refused. An empty alias is allowed and means no prefix.
TEST_F(TermDataTest, SqlAliasMustBeAPlainName) {
  TTermData term;
  EXPECT_EQ(term.AsSQLParam(QStringLiteral("tc_2")), QStringLiteral("tc_2.ym=202403"));
  for (const QString& alias : {QStringLiteral("t.x"), QStringLiteral("t; DROP TABLE staff; --"),
                               QStringLiteral("t "), QStringLiteral("`t`"), QStringLiteral("t'")}) {
    EXPECT_THROW(term.AsSQLParam(alias), EApplicationError) << alias.toStdString();
  }
}

}  // namespace
}  // namespace pelok
