/*
 * Works on year-month keys by turning a key into the first day of its month, doing the calendar
 * arithmetic on that date and folding the result back into a key. FirstDayOfYM stops IncYM and
 * YMToDateRange with an exception for an impossible month, while FormatYM answers with empty text.
 */
#include "lib/yearmonths.h"

#include "lib/errors.h"
#include "lib/formats.h"

namespace pelok {

namespace {

// The first day of a year-month that names a real month (any year 1 to 9999).
TDateTime FirstDayOfYM(int AYM) {
  TDateTime first;
  if (!TryEncodeDate(AYM / 100, AYM % 100, 1, first))
    throw EInvalidDate(QStringLiteral("年月 %1 は正しくありません").arg(AYM));
  return first;
}

int ToYM(TDateTime ADate) {
  return YearOf(ADate) * 100 + MonthOf(ADate);
}

}  // namespace

int DateToYM(TDateTime ADate, int ADefault) {
  const int ym = ToYM(ADate);
  return ym > 0 ? ym : ADefault;
}

int EncodeYM(int AYear, int AMonth, int ADefault) {
  return IsValidDate(AYear, AMonth, 1) ? AYear * 100 + AMonth : ADefault;
}

bool DecodeYM(int AYM, int& AYear, int& AMonth) {
  // 202403 / 100 = 2024 and 202403 % 100 = 3.
  AYear = AYM / 100;
  AMonth = AYM % 100;
  return AYear >= 1900 && AMonth >= 1 && AMonth <= 12;
}

int IncYM(int AYM, int AMonths) {
  return ToYM(IncMonth(FirstDayOfYM(AYM), AMonths));
}

void YMToDateRange(int AYM, TDateTime& AStart, TDateTime& AEnd, int ACutOffDay) {
  const TDateTime first = FirstDayOfYM(AYM);
  if (ACutOffDay <= 0) {
    AStart = first;
    // For 202402: 1 February + 29 - 1 = 29 February.
    AEnd = first + DaysInMonth(first) - 1;
    return;
  }
  TDateTime end;
  if (!TryEncodeDate(YearOf(first), MonthOf(first), ACutOffDay, end))
    throw EInvalidDate(QStringLiteral("%1年%2月には締め日 %3 日がありません")
                           .arg(YearOf(first))
                           .arg(MonthOf(first))
                           .arg(ACutOffDay));
  // 202403 with cut-off day 20: one month before 20 March is 20 February, plus one day gives 21
  // February.
  AStart = IncMonth(end, -1) + 1;
  AEnd = end;
}

QString FormatYM(const QString& AFormat, int AYM) {
  int y, m;
  TDateTime first;
  // DecodeYM refuses years before 1900; TryEncodeDate then refuses years beyond the calendar.
  if (!DecodeYM(AYM, y, m) || !TryEncodeDate(y, m, 1, first)) return QString();
  return FormatDateTime(AFormat, first);
}

}  // namespace pelok
