#pragma once
// The date-time value of the model: a day count from 1899-12-30 in local wall-clock
// time, no time zone. The integer part is the day and the fraction the time of day,
// also for negative values (-1.25 is 1899-12-29 06:00). Conversions go through QDate
// and milliseconds of the day, so encode/decode round-trips to the millisecond.

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtGlobal>

namespace pelok {

using TDateTime = double;
using TDate = TDateTime;
using TTime = TDateTime;

constexpr qint64 MSecsPerDay = 86400000;
constexpr int MinsPerDay = 1440;
// The day counts of 0001-01-01 and of the end of 9999-12-31: values beyond are held to them.
constexpr double MinDateTimeValue = -(693593.0 + 86399999.0 / 86400000.0);
constexpr double MaxDateTimeValue = 2958465.0 + 86399999.0 / 86400000.0;
// 1899-12-30 as a Julian day number.
constexpr qint64 DateDeltaJulian = 2415019;

// Construction; the Try forms report an invalid argument by their result, the others
// raise EInvalidDate.
bool IsValidDate(int AYear, int AMonth, int ADay);
bool IsValidTime(int AHour, int AMin, int ASec, int AMSec);
bool TryEncodeDate(int AYear, int AMonth, int ADay, TDateTime& AResult);
bool TryEncodeTime(int AHour, int AMin, int ASec, int AMSec, TDateTime& AResult);
TDateTime EncodeDate(int AYear, int AMonth, int ADay);
TDateTime EncodeTime(int AHour, int AMin, int ASec, int AMSec);
TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMin, int ASec, int AMSec);
// A date (its day part) with a time of day (its fraction), honouring the sign rule.
TDateTime ComposeDateTime(TDate ADate, TTime ATime);

// Decomposition.
qint64 DayNumberOf(TDateTime AValue);  // the integer part
int MSecsOfDay(TDateTime AValue);      // 0 .. 86399999, rounded to the millisecond
void DecodeDate(TDateTime AValue, int& AYear, int& AMonth, int& ADay);
void DecodeTime(TDateTime AValue, int& AHour, int& AMin, int& ASec, int& AMSec);
void DecodeDateTime(TDateTime AValue, int& AYear, int& AMonth, int& ADay, int& AHour, int& AMin,
                    int& ASec, int& AMSec);
int YearOf(TDateTime AValue);
int MonthOf(TDateTime AValue);
int DayOf(TDateTime AValue);
int HourOf(TDateTime AValue);
int MinuteOf(TDateTime AValue);
int SecondOf(TDateTime AValue);
int MilliSecondOf(TDateTime AValue);
TDate DateOf(TDateTime AValue);  // the day at 00:00
TTime TimeOf(TDateTime AValue);  // the time of day without a day (0 <= t < 1)
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime AValue);
// 1 = Monday .. 7 = Sunday.
int DayOfTheWeek(TDateTime AValue);
bool IsLeapYear(int AYear);
int DaysInAMonth(int AYear, int AMonth);
int DaysInMonth(TDateTime AValue);

// Qt conversions. A QDateTime is read as wall-clock time; its zone is ignored.
QDate ToQDate(TDateTime AValue);
QTime ToQTime(TDateTime AValue);
QDateTime ToQDateTime(TDateTime AValue);
TDateTime FromQDate(const QDate& ADate);
TDateTime FromQTime(const QTime& ATime);
TDateTime FromQDateTime(const QDateTime& ADateTime);

// Arithmetic on the time line (also across the 1899-12-30 boundary).
qint64 ToTimelineMSecs(TDateTime AValue);
TDateTime FromTimelineMSecs(qint64 AMSecs);
TDateTime IncDay(TDateTime AValue, qint64 ANumberOfDays = 1);
TDateTime IncHour(TDateTime AValue, qint64 ANumberOfHours = 1);
TDateTime IncMinute(TDateTime AValue, qint64 ANumberOfMinutes = 1);
TDateTime IncSecond(TDateTime AValue, qint64 ANumberOfSeconds = 1);
TDateTime IncMilliSecond(TDateTime AValue, qint64 ANumberOfMilliSeconds = 1);
// Whole months later; the day is clamped to the target month's length. EInvalidDate when
// the result lies outside the years 1 to 9999, however large the count.
TDateTime IncMonth(TDateTime AValue, int ANumberOfMonths = 1);
TDateTime IncYear(TDateTime AValue, int ANumberOfYears = 1);
// Whole units between two moments, absolute, fractions cut.
qint64 DaysBetween(TDateTime ANow, TDateTime AThen);
qint64 HoursBetween(TDateTime ANow, TDateTime AThen);
qint64 MinutesBetween(TDateTime ANow, TDateTime AThen);
qint64 SecondsBetween(TDateTime ANow, TDateTime AThen);
qint64 MilliSecondsBetween(TDateTime ANow, TDateTime AThen);

// Comparisons.
bool SameDate(TDateTime A, TDateTime B);        // calendar day
bool SameTime(TDateTime A, TDateTime B);        // time of day, to the millisecond
bool SameDateTime(TDateTime A, TDateTime B);    // to the millisecond
int CompareDateTime(TDateTime A, TDateTime B);  // -1, 0, 1 to the millisecond
int CompareDate(TDateTime A, TDateTime B);      // by calendar day

TDateTime StartOfTheDay(TDateTime AValue);
TDateTime EndOfTheDay(TDateTime AValue);  // 23:59:59.999
TDateTime StartOfTheMonth(TDateTime AValue);
TDateTime EndOfTheMonth(TDateTime AValue);  // last day 23:59:59.999
TDateTime StartOfAMonth(int AYear, int AMonth);
TDateTime EndOfAMonth(int AYear, int AMonth);
// Keeps the time of day of AValue and takes the calendar day of ADate (and vice versa).
TDateTime ReplaceDate(TDateTime AValue, TDate ADate);
TDateTime ReplaceTime(TDateTime AValue, TTime ATime);

}  // namespace pelok
