#pragma once
// Text forms of dates, times and numbers. The rules are the program's own fixed
// Japanese settings (short date "yyyy/MM/dd", long time "H:mm:ss", '.' decimal point,
// ',' grouping, Japanese day and month names); nothing here reads the workstation's
// regional settings, the process locale or QLocale::setDefault.

#include <QChar>
#include <QString>
#include <QtGlobal>

#include "lib/datetime.h"

namespace pelok {

// The fixed format settings, for code that builds its own texts from them.
struct TFormatSettings {
  QString ShortDateFormat;      // "yyyy/MM/dd"
  QString LongDateFormat;       // "yyyy'年'M'月'd'日'"
  QString ShortTimeFormat;      // "H:mm"
  QString LongTimeFormat;       // "H:mm:ss"
  QChar DateSeparator;          // '/'
  QChar TimeSeparator;          // ':'
  QChar DecimalSeparator;       // '.'
  QChar ThousandSeparator;      // ','
  QString TimeAMString;         // "午前"
  QString TimePMString;         // "午後"
  QString ShortDayNames[7];     // index 0 = Sunday: "日" .. "土"
  QString LongDayNames[7];      // "日曜日" .. "土曜日"
  QString ShortMonthNames[12];  // "1月" .. "12月"
  QString LongMonthNames[12];   // "1月" .. "12月"
};
const TFormatSettings& FormatSettings();

// Date-time patterns (letters in either case):
//   yyyy yy        year, four or two digits
//   m mm           month, or minutes when the nearest preceding specifier is an hour
//   mmm mmmm       short / long month name
//   d dd           day; ddd dddd short / long weekday; ddddd short date; dddddd long date
//   h hh           hour (12-hour when the pattern has an am/pm specifier)
//   n nn  s ss     minutes, seconds;  z zzz milliseconds
//   am/pm a/p ampm the half of the day
//   c              short date + long time (the time left out at midnight)
//   /  :           date and time separators
//   '...' "..."    copied as they are; every other character is copied too
QString FormatDateTime(const QString& AFormat, TDateTime AValue);

// Number patterns: sections "positive;negative;zero". In a section: '0' a digit always
// written, '#' a digit written only when significant, '.' the decimal point, ',' before
// the decimal point turns on thousands grouping, "E+" / "E-" scientific notation,
// quoted text and every other character copied. Rounds half away from zero on the
// decimal value.
QString FormatFloat(const QString& AFormat, double AValue);

QString DateToStr(TDateTime AValue);      // "yyyy/MM/dd"
QString TimeToStr(TDateTime AValue);      // "H:mm:ss"
QString DateTimeToStr(TDateTime AValue);  // date + ' ' + time; the time left out at midnight

// Reading: y/m/d with '/' (month and day one or two digits, year four or two digits),
// H:mm[:ss[.zzz]], and a date followed by a blank and a time.
bool TryStrToDate(const QString& S, TDateTime& AValue);
bool TryStrToTime(const QString& S, TDateTime& AValue);
bool TryStrToDateTime(const QString& S, TDateTime& AValue);
TDateTime StrToDateDef(const QString& S, TDateTime ADefault);
TDateTime StrToDateTimeDef(const QString& S, TDateTime ADefault);
TDateTime StrToTimeDef(const QString& S, TDateTime ADefault);
// EConvertError when the text is not a date (time).
TDateTime StrToDate(const QString& S);
TDateTime StrToTime(const QString& S);
TDateTime StrToDateTime(const QString& S);

// Integers: leading blanks skipped, an optional sign, decimal digits or hexadecimal
// after "$" or "0x", nothing after the number, within range.
bool TryStrToInt(const QString& S, int& AValue);
bool TryStrToInt64(const QString& S, qint64& AValue);
int StrToInt(const QString& S);       // EConvertError
qint64 StrToInt64(const QString& S);  // EConvertError
int StrToIntDef(const QString& S, int ADefault);
qint64 StrToInt64Def(const QString& S, qint64 ADefault);

// Floating point with '.' as the decimal point (surrounding blanks allowed).
bool TryStrToFloat(const QString& S, double& AValue);
double StrToFloat(const QString& S);  // EConvertError
double StrToFloatDef(const QString& S, double ADefault);
// The shortest text that reads back as the value, at most 15 significant digits,
// without a trailing ".0"; an exponent only for very large or small magnitudes.
QString FloatToStr(double AValue);
QString IntToStr(qint64 AValue);

// The line break of the texts the program writes for people and for mail.
inline const QString CRLF = QStringLiteral("\r\n");

}  // namespace pelok
