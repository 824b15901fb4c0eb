/*
 * Converts between calendar parts, Qt's date classes and TDateTime, a double whose whole part
 * counts days and whose fraction, taken without its sign, is the time of day. Values are read
 * through Split, which yields a day and whole milliseconds, and combined again by FromDayAndMSecs.
 * Below day zero such doubles do not run in time order, so steps and comparisons go through a
 * linear count of milliseconds. Invalid parts raise EInvalidDate, except in the Try functions,
 * which return false.
 */
#include "lib/datetime.h"

#include <algorithm>
#include <cmath>

#include "lib/errors.h"

namespace pelok {

namespace {

// The time moves away from zero on both sides: day -1 at 06:00 is -1.25, not -0.75, which would
// read as day 0 at 18:00.
TDateTime FromDayAndMSecs(qint64 ADay, qint64 AMSecs) {
  const double t = double(AMSecs) / double(MSecsPerDay);
  return ADay < 0 ? double(ADay) - t : double(ADay) + t;
}

[[noreturn]] void RaiseDateError() {
  throw EInvalidDate(QStringLiteral("日付のエンコードに無効な引数があります"));
}

[[noreturn]] void RaiseTimeError() {
  throw EInvalidDate(QStringLiteral("時刻のエンコードに無効な引数があります"));
}

// Splits a value into its day and its milliseconds of the day, carrying a time that
// rounds up to 24:00 into the next day.
void Split(TDateTime AValue, qint64& ADay, qint64& AMSecs) {
  // A value that is no number or lies far outside the calendar (damaged input) is held
  // to the calendar's range, so that the conversions below stay defined.
  if (!std::isfinite(AValue)) AValue = 0;
  AValue = std::clamp(AValue, MinDateTimeValue, MaxDateTimeValue);
  const double day = std::trunc(AValue);
  ADay = qint64(day);
  // The sign of the fraction is dropped, so -1.25 gives day -1 and 21600000 ms. Rounding to whole
  // milliseconds removes the small errors of the double.
  AMSecs = std::llround(std::fabs(AValue - day) * double(MSecsPerDay));
  // Keeps the milliseconds below a full day, which QTime and the hour functions rely on.
  if (AMSecs >= MSecsPerDay) {
    AMSecs -= MSecsPerDay;
    ADay += (AValue < 0) ? -1 : 1;
  }
}

}  // namespace

bool IsValidDate(int AYear, int AMonth, int ADay) {
  return AYear >= 1 && AYear <= 9999 && AMonth >= 1 && AMonth <= 12 && ADay >= 1 &&
         ADay <= DaysInAMonth(AYear, AMonth);
}

bool IsValidTime(int AHour, int AMin, int ASec, int AMSec) {
  // Hour 24 passes just with zeros behind it; TryEncodeTime makes it 1.0, a whole day.
  return (AHour >= 0 && AHour < 24 && AMin >= 0 && AMin < 60 && ASec >= 0 && ASec < 60 &&
          AMSec >= 0 && AMSec < 1000) ||
         (AHour == 24 && AMin == 0 && ASec == 0 && AMSec == 0);
}

bool TryEncodeDate(int AYear, int AMonth, int ADay, TDateTime& AResult) {
  if (!IsValidDate(AYear, AMonth, ADay)) return false;
  // Both counts advance by one per day, so a fixed offset turns a Julian day into a day number.
  // AResult is left untouched when the parts are invalid.
  AResult = double(QDate(AYear, AMonth, ADay).toJulianDay() - DateDeltaJulian);
  return true;
}

bool TryEncodeTime(int AHour, int AMin, int ASec, int AMSec, TDateTime& AResult) {
  if (!IsValidTime(AHour, AMin, ASec, AMSec)) return false;
  AResult =
      double(qint64(AHour) * 3600000 + AMin * 60000 + ASec * 1000 + AMSec) / double(MSecsPerDay);
  return true;
}

TDateTime EncodeDate(int AYear, int AMonth, int ADay) {
  TDateTime r;
  if (!TryEncodeDate(AYear, AMonth, ADay, r)) RaiseDateError();
  return r;
}

TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMSec) {
  TDateTime r;
  if (!TryEncodeTime(AHour, AMin, ASec, AMSec, r)) RaiseTimeError();
  return r;
}

TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec,
                         int AMSec) {
  return ComposeDateTime(EncodeDate(AYear, AMonth, ADay), EncodeTime(AHour, AMin, ASec, AMSec));
}

// Takes the day of one value and the time of the other and ignores the rest of both. Plain
// addition would go wrong before day zero, where the time has to be subtracted.
TDateTime ComposeDateTime(TDate ADate, TTime ATime) {
  return FromDayAndMSecs(DayNumberOf(ADate), MSecsOfDay(ATime));
}

qint64 DayNumberOf(TDateTime AValue) {
  qint64 day, ms;
  Split(AValue, day, ms);
  return day;
}

int MSecsOfDay(TDateTime AValue) {
  qint64 day, ms;
  Split(AValue, day, ms);
  return int(ms);
}

QDate ToQDate(TDateTime AValue) {
  return QDate::fromJulianDay(DayNumberOf(AValue) + DateDeltaJulian);
}

QTime ToQTime(TDateTime AValue) {
  return QTime::fromMSecsSinceStartOfDay(MSecsOfDay(AValue));
}

QDateTime ToQDateTime(TDateTime AValue) {
  return QDateTime(ToQDate(AValue), ToQTime(AValue));
}

TDateTime FromQDate(const QDate& ADate) {
  // An invalid QDate becomes 0, which cannot be told from day zero itself.
  return ADate.isValid() ? double(ADate.toJulianDay() - DateDeltaJulian) : 0.0;
}

TDateTime FromQTime(const QTime& ATime) {
  return ATime.isValid() ? double(ATime.msecsSinceStartOfDay()) / double(MSecsPerDay) : 0.0;
}

TDateTime FromQDateTime(const QDateTime& ADateTime) {
  if (!ADateTime.isValid()) return 0.0;
  return FromDayAndMSecs(ADateTime.date().toJulianDay() - DateDeltaJulian,
                         ADateTime.time().msecsSinceStartOfDay());
}

void DecodeDate(TDateTime AValue, int& AYear, int& AMonth, int& ADay) {
  ToQDate(AValue).getDate(&AYear, &AMonth, &ADay);
}

void DecodeTime(TDateTime AValue, int& AHour, int& AMin, int& ASec, int& AMSec) {
  // Peels off the largest unit first: 45296789 ms gives 12 hours, 34 minutes, 56 seconds and 789
  // ms.
  int ms = MSecsOfDay(AValue);
  AHour = ms / 3600000;
  ms %= 3600000;
  AMin = ms / 60000;
  ms %= 60000;
  ASec = ms / 1000;
  AMSec = ms % 1000;
}

void DecodeDateTime(TDateTime AValue, int& AYear, int& AMonth, int& ADay, int& AHour, int& AMin,
                    int& ASec, int& AMSec) {
  DecodeDate(AValue, AYear, AMonth, ADay);
  DecodeTime(AValue, AHour, AMin, ASec, AMSec);
}

int YearOf(TDateTime AValue) {
  return ToQDate(AValue).year();
}
int MonthOf(TDateTime AValue) {
  return ToQDate(AValue).month();
}
int DayOf(TDateTime AValue) {
  return ToQDate(AValue).day();
}
int HourOf(TDateTime AValue) {
  return MSecsOfDay(AValue) / 3600000;
}
int MinuteOf(TDateTime AValue) {
  return MSecsOfDay(AValue) / 60000 % 60;
}
int SecondOf(TDateTime AValue) {
  return MSecsOfDay(AValue) / 1000 % 60;
}
int MilliSecondOf(TDateTime AValue) {
  return MSecsOfDay(AValue) % 1000;
}

TDate DateOf(TDateTime AValue) {
  return double(DayNumberOf(AValue));
}

TTime TimeOf(TDateTime AValue) {
  return double(MSecsOfDay(AValue)) / double(MSecsPerDay);
}

int DayOfWeek(TDateTime AValue) {
  // Qt counts Monday as 1 to Sunday as 7; this turns it into Sunday 1, Monday 2, up to Saturday 7.
  // DayOfTheWeek keeps Qt's numbering.
  return ToQDate(AValue).dayOfWeek() % 7 + 1;
}

int DayOfTheWeek(TDateTime AValue) {
  return ToQDate(AValue).dayOfWeek();
}

bool IsLeapYear(int AYear) {
  return QDate::isLeapYear(AYear);
}

int DaysInAMonth(int AYear, int AMonth) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A length of 0 lets no day pass, so EndOfAMonth raises an error for month 13.
  if (AMonth < 1 || AMonth > 12) return 0;
  return days[AMonth - 1] + ((AMonth == 2 && IsLeapYear(AYear)) ? 1 : 0);
}

int DaysInMonth(TDateTime AValue) {
  const QDate d = ToQDate(AValue);
  return DaysInAMonth(d.year(), d.month());
}

// Here time runs evenly across day zero: -1.25 becomes -86400000 + 21600000 = -64800000.
qint64 ToTimelineMSecs(TDateTime AValue) {
  qint64 day, ms;
  Split(AValue, day, ms);
  return day * MSecsPerDay + ms;
}

TDateTime FromTimelineMSecs(qint64 AMSecs) {
  qint64 day = AMSecs / MSecsPerDay;
  qint64 ms = AMSecs % MSecsPerDay;
  // Division truncates toward zero, so a negative remainder borrows a day: -64800000 gives day 0
  // and -64800000 ms, then day -1 and 21600000 ms, which is -1.25 again.
  if (ms < 0) {
    ms += MSecsPerDay;
    --day;
  }
  return FromDayAndMSecs(day, ms);
}

TDateTime IncMilliSecond(TDateTime AValue, qint64 ANumberOfMilliSeconds) {
  // Adding to the double itself would move the time backwards before day zero.
  return FromTimelineMSecs(ToTimelineMSecs(AValue) + ANumberOfMilliSeconds);
}
TDateTime IncSecond(TDateTime AValue, qint64 N) {
  return IncMilliSecond(AValue, N * 1000);
}
TDateTime IncMinute(TDateTime AValue, qint64 N) {
  return IncMilliSecond(AValue, N * 60000);
}
TDateTime IncHour(TDateTime AValue, qint64 N) {
  return IncMilliSecond(AValue, N * 3600000);
}
TDateTime IncDay(TDateTime AValue, qint64 N) {
  return IncMilliSecond(AValue, N * MSecsPerDay);
}

namespace {

// Months counted from January of the year 0, in 64 bits: a month count near the int range
// must land outside the calendar (EInvalidDate), never wrap back into it.
TDateTime AddMonths(TDateTime AValue, qint64 ANumberOfMonths) {
  int y, m, d;
  DecodeDate(AValue, y, m, d);
  const qint64 total = qint64(y) * 12 + (m - 1) + ANumberOfMonths;
  // 12 is January of the year 1 and 119999 December 9999. The test comes before the casts to int,
  // so those cannot overflow.
  if (total < 12 || total >= qint64(10000) * 12) RaiseDateError();
  const int ny = int(total / 12);
  const int nm = int(total % 12) + 1;
  // The day is held to the length of the new month: 31 January 2024 plus one month gives total
  // 24289, so year 2024, month 2 and day 29. The time of day is kept.
  const int nd = qMin(d, DaysInAMonth(ny, nm));
  return ComposeDateTime(EncodeDate(ny, nm, nd), AValue);
}

}  // namespace

TDateTime IncMonth(TDateTime AValue, int ANumberOfMonths) {
  return AddMonths(AValue, ANumberOfMonths);
}

TDateTime IncYear(TDateTime AValue, int ANumberOfYears) {
  // Widened before the multiplication, since the years times 12 could overflow an int. 29 February
  // plus one year gives 28 February.
  return AddMonths(AValue, qint64(ANumberOfYears) * 12);
}

qint64 MilliSecondsBetween(TDateTime ANow, TDateTime AThen) {
  // The order of the arguments does not matter. The larger units divide this result and drop the
  // remainder.
  return qAbs(ToTimelineMSecs(ANow) - ToTimelineMSecs(AThen));
}
qint64 SecondsBetween(TDateTime A, TDateTime B) {
  return MilliSecondsBetween(A, B) / 1000;
}
qint64 MinutesBetween(TDateTime A, TDateTime B) {
  return MilliSecondsBetween(A, B) / 60000;
}
qint64 HoursBetween(TDateTime A, TDateTime B) {
  return MilliSecondsBetween(A, B) / 3600000;
}
qint64 DaysBetween(TDateTime A, TDateTime B) {
  // Counts full 24-hour spans, not changes of date: 23:00 to 01:00 the next day is 0.
  return MilliSecondsBetween(A, B) / MSecsPerDay;
}

bool SameDate(TDateTime A, TDateTime B) {
  return DayNumberOf(A) == DayNumberOf(B);
}
bool SameTime(TDateTime A, TDateTime B) {
  return MSecsOfDay(A) == MSecsOfDay(B);
}
bool SameDateTime(TDateTime A, TDateTime B) {
  return ToTimelineMSecs(A) == ToTimelineMSecs(B);
}

int CompareDateTime(TDateTime A, TDateTime B) {
  // The doubles cannot be compared directly: -1.75 is less than -1.25 but is 18:00 of the same
  // day, against 06:00.
  const qint64 a = ToTimelineMSecs(A), b = ToTimelineMSecs(B);
  return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareDate(TDateTime A, TDateTime B) {
  const qint64 a = DayNumberOf(A), b = DayNumberOf(B);
  return a < b ? -1 : (a > b ? 1 : 0);
}

TDateTime StartOfTheDay(TDateTime AValue) {
  return DateOf(AValue);
}
TDateTime EndOfTheDay(TDateTime AValue) {
  // The last millisecond of the day, 23:59:59.999, so a range ending here does not touch the next
  // day.
  return FromDayAndMSecs(DayNumberOf(AValue), MSecsPerDay - 1);
}

TDateTime StartOfAMonth(int AYear, int AMonth) {
  return EncodeDate(AYear, AMonth, 1);
}
TDateTime EndOfAMonth(int AYear, int AMonth) {
  return EndOfTheDay(EncodeDate(AYear, AMonth, DaysInAMonth(AYear, AMonth)));
}
TDateTime StartOfTheMonth(TDateTime AValue) {
  return StartOfAMonth(YearOf(AValue), MonthOf(AValue));
}
TDateTime EndOfTheMonth(TDateTime AValue) {
  return EndOfAMonth(YearOf(AValue), MonthOf(AValue));
}

TDateTime ReplaceDate(TDateTime AValue, TDate ADate) {
  // Keeps the time of AValue; ReplaceTime below keeps the day instead. Both rebuild the value from
  // whole milliseconds.
  return FromDayAndMSecs(DayNumberOf(ADate), MSecsOfDay(AValue));
}

TDateTime ReplaceTime(TDateTime AValue, TTime ATime) {
  return FromDayAndMSecs(DayNumberOf(AValue), MSecsOfDay(ATime));
}

}  // namespace pelok
