/*
 * Keeps one period in two forms, a start and end date and a start and end year-month, and derives
 * one from the other. Setters that take a date work out its year-month; those that take a
 * year-month go through SetMonthTerm, FirstDayOfYearMonth or LastDayOfYM, which raise on a number
 * that names no month. Which form leads when the period is recomputed depends on the mode (see
 * Refresh). The display text, the SQL condition and the term key are built from these fields on
 * each call, and SetTermKey reads back what GetTermKey writes.
 */
#include "lib/periods.h"

#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/sqltext.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

const QString DefaultDateFormat = QStringLiteral("  yyyy年MM月dd日(ddd)");
const QString SqlDateFormat = QStringLiteral("yyyy-MM-dd");
// The form YMDToDate takes apart again when a term key is read; the two must change together.
const QString KeyDateFormat = QStringLiteral("yyyyMMdd");
const QString SpanSeparator = QStringLiteral(" ～ ");

int YearMonthOf(TDateTime ADate) {
  return YearOf(ADate) * 100 + MonthOf(ADate);
}

// The first day of a year-month; EInvalidDate when it names no real month.
TDateTime FirstDayOfYearMonth(int AYM) {
  return EncodeDate(AYM / 100, AYM % 100, 1);
}

// Counts from the 1st, so leap years need no case of their own: 202402 gives 1 February plus 29
// minus 1, that is 29 February.
TDateTime LastDayOfYM(int AYM) {
  const TDateTime first = FirstDayOfYearMonth(AYM);
  return first + DaysInMonth(first) - 1;
}

QString SixDigits(int AValue) {
  return FormatFloat(QStringLiteral("000000"), AValue);
}

QString QuotedSqlDate(TDateTime ADate) {
  return QuoteSqlText(FormatDateTime(SqlDateFormat, ADate));
}

}  // namespace

// Takes the digits apart by division: 20240305 gives year 2024, then 305 / 100 = 3 for the month
// and 305 - 300 = 5 for the day. Text that is no number arrives here as 0 from SetTermKey and
// yields the zero date, without an exception.
TDateTime YMDToDate(int AValue) {
  const int year = AValue / 10000;
  const int month = (AValue - year * 10000) / 100;
  const int day = AValue - year * 10000 - month * 100;
  TDateTime result;
  return TryEncodeDate(year, month, day, result) ? result : TDateTime(0);
}

TTermData::TTermData() : FDateFormat(DefaultDateFormat) {
  ResetPeriod();
}

void TTermData::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TTermData*>(Source);
  if (!src) {
    TObject::Assign(Source);
    return;
  }
  // The source keeps its own fields consistent; recomputing them here would turn a
  // freely set span (a "TERM" key read without its cut-off day) into a calendar month.
  FMode = src->FMode;
  FStartDate = src->FStartDate;
  FEndDate = src->FEndDate;
  FStartYM = src->FStartYM;
  FEndYM = src->FEndYM;
  FCutOff = src->FCutOff;
}

// Guards the members that make sense in one mode only. The message names the mode that was asked
// for, not the one in force. Setters call it first, so a refused call leaves the period as it was.
void TTermData::CheckMode(TTermMode AMode) const {
  if (FMode == AMode) return;
  switch (AMode) {
    case tmDay:
      throw EApplicationError(QStringLiteral("日付指定ではありません"));
    case tmMonth:
      throw EApplicationError(QStringLiteral("月指定ではありません"));
    case tmMonthRange:
      throw EApplicationError(QStringLiteral("期間指定(月)ではありません"));
  }
}

void TTermData::TermChanged() {
  if (FOnTermChanged) FOnTermChanged(this);
}

void TTermData::SetMonthTerm(int AYM) {
  const int year = AYM / 100;
  const int month = AYM % 100;
  // Raises EInvalidDate before anything changes when AYM names no month.
  TDateTime start = EncodeDate(year, month, 1);
  const int days = DaysInAMonth(year, month);
  TDateTime end = start + days - 1;
  // A cut-off of 0, or one at or past the month's length, leaves the calendar month: 30 does so in
  // February but not in March. With a cut-off of 20, 202403 ends on 20 March and starts on 21
  // February (21 March stepped back one month).
  if (FCutOff > 0 && FCutOff < days) {
    end = EncodeDate(year, month, FCutOff);
    // The day after the end, one month back: with a cut-off of 30, March starts on
    // 29 February (31 March stepped back), not on 1 March.
    start = IncMonth(end + 1, -1);
  }
  // Both year-months name the month the term ends in, even when its first day lies in the month
  // before. Refresh relies on this to rebuild the same term from FStartYM.
  FStartYM = AYM;
  FEndYM = AYM;
  FStartDate = start;
  FEndDate = end;
}

void TTermData::ResetPeriod() {
  const TDateTime today = pelok::Date();
  // Cleared before the switch because SetMonthTerm reads it; otherwise a reset in tmMonth would
  // give a pay month instead of the calendar month.
  FCutOff = 0;
  switch (FMode) {
    case tmDay:
      FStartDate = today;
      FEndDate = today;
      FStartYM = YearMonthOf(today);
      FEndYM = FStartYM;
      break;
    case tmMonth:
      SetMonthTerm(YearMonthOf(today));
      break;
    case tmMonthRange:
      FStartDate = EncodeDate(YearOf(today), 1, 1);
      FEndDate = EncodeDate(YearOf(today), 12, 31);
      FStartYM = YearOf(today) * 100 + 1;
      FEndYM = YearOf(today) * 100 + 12;
      break;
  }
}

void TTermData::SetMode(TTermMode AValue) {
  if (AValue == FMode) return;
  // The mode has to be in place before ResetPeriod, which picks the new period by it. The event
  // comes last, so a handler sees the new mode and its dates together.
  FMode = AValue;
  ResetPeriod();
  if (FOnModeChanged) FOnModeChanged(this);
}

void TTermData::SetStartDate(TDateTime AValue) {
  if (CompareDateTime(AValue, FStartDate) == 0) return;
  FStartDate = AValue;
  FStartYM = YearMonthOf(AValue);
  TermChanged();
}

void TTermData::SetEndDate(TDateTime AValue) {
  if (CompareDateTime(AValue, FEndDate) == 0) return;
  FEndDate = AValue;
  FEndYM = YearMonthOf(AValue);
  TermChanged();
}

TDateTime TTermData::Date() const {
  CheckMode(tmDay);
  return FStartDate;
}

void TTermData::SetDate(TDateTime AValue) {
  CheckMode(tmDay);
  FStartDate = AValue;
  FEndDate = AValue;
  FStartYM = YearMonthOf(AValue);
  FEndYM = FStartYM;
  TermChanged();
}

void TTermData::SetYM(int AValue) {
  CheckMode(tmMonth);
  SetMonthTerm(AValue);
  TermChanged();
}

int TTermData::StartYM() const {
  CheckMode(tmMonthRange);
  return FStartYM;
}

void TTermData::SetStartYM(int AValue) {
  CheckMode(tmMonthRange);
  // Worked out before any field is written: a number that names no month raises here and the old
  // period stays whole.
  const TDateTime first = FirstDayOfYearMonth(AValue);
  FStartYM = AValue;
  FStartDate = first;
  TermChanged();
}

int TTermData::EndYM() const {
  CheckMode(tmMonthRange);
  return FEndYM;
}

void TTermData::SetEndYM(int AValue) {
  CheckMode(tmMonthRange);
  const TDateTime last = LastDayOfYM(AValue);
  FEndYM = AValue;
  FEndDate = last;
  TermChanged();
}

void TTermData::SetCutOff(int AValue) {
  if (AValue == FCutOff) return;
  FCutOff = AValue;
  // Only tmMonth uses the cut-off day. There the term is rebuilt from FStartYM, which replaces a
  // span set freely through SetDateTerm.
  Refresh();
}

// Both ends are stored before the single event, so a handler doesn't see a new start paired with
// the old end.
void TTermData::SetDateTerm(TDateTime AStartDate, TDateTime AEndDate) {
  bool changed = false;
  if (CompareDateTime(AStartDate, FStartDate) != 0) {
    FStartDate = AStartDate;
    FStartYM = YearMonthOf(AStartDate);
    changed = true;
  }
  if (CompareDateTime(AEndDate, FEndDate) != 0) {
    FEndDate = AEndDate;
    FEndYM = YearMonthOf(AEndDate);
    changed = true;
  }
  if (changed) TermChanged();
}

void TTermData::InitYM(int AYM) {
  if (FMode == tmMonth) SetMonthTerm(AYM);
}

// In tmDay the date leads and the year-months follow from it. In the other two modes the
// year-months lead and the dates are overwritten.
void TTermData::Refresh() {
  switch (FMode) {
    case tmDay:
      FStartYM = YearMonthOf(FStartDate);
      FEndYM = FStartYM;
      break;
    case tmMonth:
      SetMonthTerm(FStartYM);
      break;
    case tmMonthRange: {
      const TDateTime first = FirstDayOfYearMonth(FStartYM);
      const TDateTime last = LastDayOfYM(FEndYM);
      FStartDate = first;
      FEndDate = last;
      break;
    }
  }
}

// Judges the dates alone, not the mode or the cut-off day. A pay month whose cut-off falls on or
// after the month's last day therefore counts as a calendar month.
bool TTermData::IsMonth() const {
  return DayOf(FStartDate) == 1 && YearOf(FStartDate) == YearOf(FEndDate) &&
         MonthOf(FStartDate) == MonthOf(FEndDate) && DayOf(FEndDate) == DaysInMonth(FEndDate);
}

bool TTermData::IsToday() const {
  const TDateTime today = pelok::Date();
  if (FMode == tmDay) return SameDate(FStartDate, today);
  return CompareDate(FStartDate, today) <= 0 && CompareDate(today, FEndDate) <= 0;
}

int TTermData::DayCount() const {
  // From 1 to 31 March there are 30 days between the ends, and the 1 added counts the first day
  // too; a single day gives 1.
  return int(DaysBetween(FEndDate, FStartDate)) + 1;
}

QString TTermData::AsString() const {
  const QString span = FormatDateTime(FDateFormat, FStartDate) + SpanSeparator +
                       FormatDateTime(FDateFormat, FEndDate);
  switch (FMode) {
    case tmDay:
      return FormatDateTime(FDateFormat, FStartDate);
    case tmMonth:
      return IsMonth() ? FormatDateTime(QStringLiteral("yyyy年MM月"), FStartDate) : span;
    case tmMonthRange: {
      TDateTime first, firstOfEnd;
      // The dates may have been moved by SetStartDate or SetEndDate since the months were chosen.
      // The short form is used only while they still are the first day of the start month and the
      // last day of the end month; TryEncodeDate keeps an impossible month from raising while text
      // is being built.
      const bool wholeMonths = TryEncodeDate(FStartYM / 100, FStartYM % 100, 1, first) &&
                               TryEncodeDate(FEndYM / 100, FEndYM % 100, 1, firstOfEnd) &&
                               SameDate(FStartDate, first) &&
                               SameDate(FEndDate, firstOfEnd + DaysInMonth(firstOfEnd) - 1);
      if (!wholeMonths) return span;
      const QString ym = QStringLiteral("%1年%2月");
      return ym.arg(YearOf(FStartDate)).arg(MonthOf(FStartDate)) + SpanSeparator +
             ym.arg(YearOf(FEndDate)).arg(MonthOf(FEndDate));
    }
  }
  return span;
}

QString TTermData::AsSQLParam(const QString& APreFix) const {
  QString prefix;
  if (!APreFix.isEmpty()) {
    CheckSqlIdentifier(APreFix, QStringLiteral("SQL の別名"));
    prefix = APreFix + QLatin1Char('.');
  }
  switch (FMode) {
    case tmDay:
      return prefix + QStringLiteral("date=") + QuotedSqlDate(FStartDate);
    case tmMonth:
      // A calendar month can be matched by its `ym` number. A pay month spans two of them and
      // needs the dates: 202403 with cut-off 20 becomes date BETWEEN '2024-02-21' AND
      // '2024-03-20'.
      if (IsMonth()) return prefix + QStringLiteral("ym=") + QString::number(FStartYM);
      return prefix + QStringLiteral("date BETWEEN ") + QuotedSqlDate(FStartDate) +
             QStringLiteral(" AND ") + QuotedSqlDate(FEndDate);
    case tmMonthRange:
      return prefix + QStringLiteral("ym BETWEEN ") + QString::number(FStartYM) +
             QStringLiteral(" AND ") + QString::number(FEndYM);
  }
  return QString();
}

QString TTermData::GetTermKey() const {
  switch (FMode) {
    case tmDay:
      return QStringLiteral("DAY_") + FormatDateTime(KeyDateFormat, FStartDate);
    case tmMonth:
      if (IsMonth()) return QStringLiteral("YM_") + SixDigits(FStartYM);
      return QStringLiteral("TERM_") + FormatDateTime(KeyDateFormat, FStartDate) +
             QLatin1Char('_') + FormatDateTime(KeyDateFormat, FEndDate);
    case tmMonthRange:
      return QStringLiteral("MR_") + SixDigits(FStartYM) + QLatin1Char('_') + SixDigits(FEndYM);
  }
  return QString();
}

void TTermData::SetTermKey(const QString& AKey) {
  TStringList parts;
  parts.SetDelimiter(QLatin1Char('_'));
  parts.SetQuoteChar(QLatin1Char('"'));
  parts.SetStrictDelimiter(false);
  parts.SetDelimitedText(AKey);
  const QString head = parts.Count() > 0 ? parts.Strings(0) : QString();
  auto number = [&parts](int AIndex) { return StrToIntDef(parts.Strings(AIndex), 0); };
  if (head == QLatin1String("DAY")) {
    // The branches assign FMode directly, since SetMode would reset the period and the cut-off day
    // and call OnModeChanged. It must precede SetDate, which insists on tmDay. SetDate also makes
    // this the one branch that calls OnTermChanged.
    FMode = tmDay;
    SetDate(YMDToDate(number(1)));
  } else if (head == QLatin1String("YM")) {
    FMode = tmMonth;
    SetMonthTerm(number(1));
  } else if (head == QLatin1String("TERM")) {
    FMode = tmMonth;
    const TDateTime start = YMDToDate(number(1));
    const TDateTime end = YMDToDate(number(2));
    FStartDate = start;
    FEndDate = end;
    FStartYM = YearMonthOf(start);
    FEndYM = YearMonthOf(end);
    // The span stands as read: it was written because it is no calendar month.
    return;
  } else if (head == QLatin1String("MR")) {
    FMode = tmMonthRange;
    const int startYM = number(1);
    const int endYM = number(2);
    FStartYM = startYM;
    FEndYM = endYM;
  }
  // For an "MR" key this turns the two year-months just read into dates.
  Refresh();
}

}  // namespace pelok
