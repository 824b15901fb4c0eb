#pragma once
// Year-months: the integer key of monthly totals, targets and attendance periods,
// year * 100 + month (March 2024 is 202403). A year-month is valid when its year is
// 1900 or later and its month 1 to 12.

#include <QString>

#include "lib/datetime.h"

namespace pelok {

// The date's year * 100 + month, or ADefault when that is not above 0.
int DateToYM(TDateTime ADate, int ADefault);
// AYear * 100 + AMonth when the first of that month is a valid date, else ADefault.
int EncodeYM(int AYear, int AMonth, int ADefault);
// Splits a year-month (both outputs are set also when the result is false); true when
// the year-month is valid.
bool DecodeYM(int AYM, int& AYear, int& AMonth);
// The year-month AMonths months later (earlier when negative). EInvalidDate when AYM
// names no real month.
int IncYM(int AYM, int AMonths);
// The days of a year-month (both at 00:00). Without a cut-off day (0 or less) the first
// and the last day of the month; with cut-off day c the period ends on day c of the
// month and starts the day after day c of the previous month (that day clamped to the
// previous month's length: March 2024 with c = 30 starts on 1 March). EInvalidDate when
// AYM names no real month or the month has no day c; the outputs are then untouched.
void YMToDateRange(int AYM, TDateTime& AStart, TDateTime& AEnd, int ACutOffDay = 0);
// The first day of the month written with a date-time pattern; empty for a year-month
// that is not valid.
QString FormatYM(const QString& AFormat, int AYM);

}  // namespace pelok
