/*
 * Turns dates, times, integers and floating-point numbers into text and back, using patterns for
 * the output and fixed layouts for the input. Date patterns are walked once, letter run by letter
 * run, and composite specifiers call the walker again with a pattern from the shared settings.
 * Number patterns are split into sections, a section is parsed into tokens and counts, the value
 * is rounded to fit those counts, and the digits are then placed among the tokens. On the reading
 * side the Try functions hold the parsing and report failure by false; the others wrap them with a
 * default or an EConvertError. The settings are the one piece of shared state, built on first use
 * and constant afterwards.
 */
#include "lib/formats.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lib/clock.h"
#include "lib/errors.h"

namespace pelok {

namespace {

// --- shared helpers -----------------------------------------------------------------

bool IsAsciiDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Only a to z change; a full-width or accented letter stays as it is and so is never taken for a
// pattern specifier.
QChar UpperAsciiLetter(QChar c) {
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 32) : c;
}

bool IsBlank(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Removes spaces and tabs at both ends and nothing else: a line break or an ideographic space
// stays and makes the readers refuse the text. Text of blanks alone becomes empty.
QString TrimBlanks(const QString& S) {
  qsizetype b = 0, e = S.size();
  while (b < e && IsBlank(S[b])) ++b;
  while (e > b && IsBlank(S[e - 1])) --e;
  return S.mid(b, e - b);
}

// Case-insensitive (ASCII) comparison of S at APos with a lower-case ASCII word.
bool MatchesAt(const QString& S, qsizetype APos, const char* AWord) {
  for (qsizetype k = 0; AWord[k]; ++k) {
    // The end of S counts as a mismatch, so a caller may probe any position in a pattern without
    // first checking how much text is left.
    if (APos + k >= S.size()) return false;
    QChar c = S[APos + k];
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    if (c != QLatin1Char(AWord[k])) return false;
  }
  return true;
}

// AWidth is a minimum: 7 in width 2 gives "07", while 123 in width 2 stays "123".
QString Pad(qint64 AValue, int AWidth) {
  return QStringLiteral("%1").arg(AValue, AWidth, 10, QLatin1Char('0'));
}

TFormatSettings MakeSettings() {
  TFormatSettings s;
  s.ShortDateFormat = QStringLiteral("yyyy/MM/dd");
  s.LongDateFormat = QStringLiteral("yyyy'年'M'月'd'日'");
  s.ShortTimeFormat = QStringLiteral("H:mm");
  s.LongTimeFormat = QStringLiteral("H:mm:ss");
  s.DateSeparator = QLatin1Char('/');
  s.TimeSeparator = QLatin1Char(':');
  s.DecimalSeparator = QLatin1Char('.');
  s.ThousandSeparator = QLatin1Char(',');
  s.TimeAMString = QStringLiteral("午前");
  s.TimePMString = QStringLiteral("午後");
  const QString days = QStringLiteral("日月火水木金土");
  // Index 0 is Sunday; AppendDateTime reads these arrays with DayOfWeek - 1, so the order of the
  // characters above must match that numbering.
  for (int i = 0; i < 7; ++i) {
    s.ShortDayNames[i] = days.mid(i, 1);
    s.LongDayNames[i] = days.mid(i, 1) + QStringLiteral("曜日");
  }
  // Short and long month names are the same here, the month number followed by the character for
  // month, so "mmm" and "mmmm" write the same text.
  for (int i = 0; i < 12; ++i) {
    s.ShortMonthNames[i] = QString::number(i + 1) + QStringLiteral("月");
    s.LongMonthNames[i] = s.ShortMonthNames[i];
  }
  return s;
}

// --- decimal digits of a double -------------------------------------------------------

// The value |AValue| (finite, not zero) as 15 significant decimal digits and the power
// of ten of the first digit: 1234.5 gives "123450000000000" and 3.
void Digits15(double AValue, QString& ADigits, int& AExp10) {
  // The longest text is one digit, the point, 14 digits, "e", a sign and three exponent digits, 21
  // characters, so the conversion cannot run out of room. Fifteen digits is what a double holds
  // reliably in decimal; the binary noise behind them disappears, so 0.1 + 0.2 comes out as 3
  // followed by zeros.
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof(buf), std::fabs(AValue), std::chars_format::scientific, 14);
  const std::string text(buf, res.ptr);  // d.ddddddddddddde±xx
  ADigits.clear();
  for (char c : text.substr(0, text.find('e')))
    if (c != '.') ADigits += QLatin1Char(c);
  // The exponent always carries a sign, as in "e+03", which stoi accepts.
  AExp10 = std::stoi(text.substr(text.find('e') + 1));
}

// Adds one to the last digit of ADigits, carrying leftwards; returns false when the carry
// runs off the front (all nines).
bool IncrementDigits(QString& ADigits) {
  // When every digit is nine they have all become zeros by the time false is returned ("999" to
  // "000"), and the caller has to supply the leading 1 itself.
  for (qsizetype i = ADigits.size() - 1; i >= 0; --i) {
    if (ADigits[i] == QLatin1Char('9')) {
      ADigits[i] = QLatin1Char('0');
    } else {
      ADigits[i] = QChar(ADigits[i].unicode() + 1);
      return true;
    }
  }
  return false;
}

// |AValue| rounded half away from zero to AFracDigits decimals: the integer digits without
// leading zeros (empty for zero) and exactly AFracDigits fraction digits.
void RoundFixed(double AValue, int AFracDigits, QString& AInt, QString& AFrac) {
  // Rounding works on the 15 decimal digits, not on the binary value. 1.005 is stored slightly
  // below its decimal form, but its digits are 100500000000000, so two decimals give 1.01. Traced
  // for 1234.5 with no decimals: the digits with their extra zero are "0123450...", point is 5,
  // the digit at index 5 is '5', and "01234" becomes "01235", giving "1235".
  AInt.clear();
  AFrac = QString(AFracDigits, QLatin1Char('0'));
  if (AValue == 0) return;
  QString d;
  int e;
  Digits15(AValue, d, e);
  // Lay the digits out around the decimal point: s[0..point) is the integer part, with a
  // leading zero to take a carry.
  QString s;
  int point = e + 1;
  if (point <= 0) {
    // Values below 1 get their leading zeros written out: 0.05 has exponent -2, so point is -1 and
    // two zeros go in front, "005...", with one integer digit.
    s = QString(1 - point, QLatin1Char('0')) + d;
    point = 1;
  } else {
    s = d;
    // From 1e15 upwards the 15 digits do not reach the decimal point, and the missing places are
    // filled with zeros.
    if (s.size() < point) s += QString(point - s.size(), QLatin1Char('0'));
  }
  // The spare zero takes a carry out of the first digit: 9.99 to one decimal is cut to "099",
  // incremented to "100" and split into "10" and "0". This is why the result of IncrementDigits
  // can be ignored below; the digits are never all nines.
  s.prepend(QLatin1Char('0'));
  ++point;
  const qsizetype keep = point + AFracDigits;
  if (s.size() < keep) {
    s += QString(keep - s.size(), QLatin1Char('0'));
  } else if (s.size() > keep) {
    const bool up = s[keep] >= QLatin1Char('5');
    s.truncate(keep);
    if (up) IncrementDigits(s);
  }
  AInt = s.left(point);
  qsizetype lead = 0;
  while (lead < AInt.size() && AInt[lead] == QLatin1Char('0')) ++lead;
  // A value below 1 ends with an empty integer part; SectionDigits puts back as many zeros as the
  // pattern demands.
  AInt = AInt.mid(lead);
  AFrac = s.mid(point);
}

// |AValue| rounded half away from zero to ASig significant digits (ASig >= 1); AExp10 is
// the power of ten of the first digit. Zero gives zeros and exponent 0.
void RoundSignificant(double AValue, int ASig, QString& ADigits, int& AExp10) {
  // Zero has no first significant digit and must not reach Digits15, so it is answered here.
  if (AValue == 0) {
    ADigits = QString(ASig, QLatin1Char('0'));
    AExp10 = 0;
    return;
  }
  QString d;
  Digits15(AValue, d, AExp10);
  if (d.size() < ASig) {
    // More than 15 digits can be asked for; those beyond the precision of the value are written as
    // zeros.
    d += QString(ASig - d.size(), QLatin1Char('0'));
  } else if (d.size() > ASig) {
    const bool up = d[ASig] >= QLatin1Char('5');
    d.truncate(ASig);
    if (up && !IncrementDigits(d)) {
      // All nines rolled over to zeros, so the number gained a place: 9.96 to two digits is cut to
      // "99", becomes "00", and is rewritten as "10" with the exponent raised from 0 to 1.
      d = QLatin1Char('1') + d.left(ASig - 1);
      ++AExp10;
    }
  }
  ADigits = d;
}

// --- date-time patterns ---------------------------------------------------------------

bool IsAmPmAt(const QString& F, qsizetype i) {
  return MatchesAt(F, i, "am/pm") || MatchesAt(F, i, "a/p") || MatchesAt(F, i, "ampm");
}

// Whether the pattern (outside quoted text) holds an am/pm specifier: hours are then
// written on the 12-hour clock.
bool HasAmPm(const QString& F) {
  for (qsizetype i = 0; i < F.size(); ++i) {
    const QChar c = F[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      const qsizetype close = F.indexOf(c, i + 1);
      // An unclosed quote makes the rest of the pattern literal text, so no specifier can follow;
      // AppendDateTime treats it the same way.
      if (close < 0) return false;
      i = close;
    } else if (IsAmPmAt(F, i)) {
      return true;
    }
  }
  return false;
}

// Appends AValue written by the pattern F to AOut. A run of one letter, upper and lower case mixed
// freely, is one specifier, and its length selects the form. Because the text is appended, the
// composite specifiers can call the function again for a part of the output.
void AppendDateTime(QString& AOut, const QString& F, TDateTime AValue) {
  const TFormatSettings& fs = FormatSettings();
  int y, mo, d, h, n, s, ms;
  DecodeDateTime(AValue, y, mo, d, h, n, s, ms);
  // Decided before the walk because the am/pm mark usually follows the hour it affects, as in
  // "h:nn am/pm". Nested calls decide for their own pattern, so an am/pm in the outer one does not
  // change the hours inside "c".
  const bool twelveHour = HasAmPm(F);
  QChar lastToken;
  qsizetype i = 0;
  while (i < F.size()) {
    const QChar c = F[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      qsizetype close = F.indexOf(c, i + 1);
      if (close < 0) close = F.size();
      AOut += F.mid(i + 1, close - i - 1);
      i = close + 1;
      // lastToken is left alone by quoted text and by the separators below, so an "m" after an
      // hour still means minutes when a literal stands between them.
      continue;
    }
    QChar token = UpperAsciiLetter(c);
    if (token < QLatin1Char('A') || token > QLatin1Char('Z')) {
      if (c == QLatin1Char('/'))
        AOut += fs.DateSeparator;
      else if (c == QLatin1Char(':'))
        AOut += fs.TimeSeparator;
      else
        AOut += c;
      ++i;
      continue;
    }
    // A month specifier right after an hour (separators between do not count) means
    // minutes: "hh:mm".
    if (token == QLatin1Char('M') && lastToken == QLatin1Char('H')) token = QLatin1Char('N');
    // The token is stored after the change to minutes, so in "hh:mm mm" the second run follows N,
    // not H, and is a month again.
    lastToken = token;
    qsizetype count = 1;
    while (i + count < F.size() && UpperAsciiLetter(F[i + count]) == UpperAsciiLetter(c)) ++count;
    switch (token.unicode()) {
      case 'Y':
        // One or two letters give the last two digits of the year, 2024 as "24"; three or more
        // give at least four digits.
        AOut += count <= 2 ? Pad(y % 100, 2) : Pad(y, 4);
        break;
      case 'M':
        if (count == 1)
          AOut += QString::number(mo);
        else if (count == 2)
          AOut += Pad(mo, 2);
        else if (mo >= 1 && mo <= 12)  // a value outside the calendar decodes to month 0
          AOut += (count == 3 ? fs.ShortMonthNames : fs.LongMonthNames)[mo - 1];
        break;
      case 'N':
        AOut += count == 1 ? QString::number(n) : Pad(n, 2);
        break;
      case 'D':
        // Five letters write the short date and six or more the long one through a nested call.
        // The nesting ends there because neither of those settings patterns holds "c" or a run of
        // five "d".
        if (count == 1)
          AOut += QString::number(d);
        else if (count == 2)
          AOut += Pad(d, 2);
        else if (count == 3)
          AOut += fs.ShortDayNames[DayOfWeek(AValue) - 1];
        else if (count == 4)
          AOut += fs.LongDayNames[DayOfWeek(AValue) - 1];
        else if (count == 5)
          AppendDateTime(AOut, fs.ShortDateFormat, AValue);
        else
          AppendDateTime(AOut, fs.LongDateFormat, AValue);
        break;
      case 'H': {
        int hour = h;
        if (twelveHour) {
          // On the 12-hour clock 0 and 12 are both written as 12, and 13 becomes 1.
          hour = h % 12;
          if (hour == 0) hour = 12;
        }
        AOut += count == 1 ? QString::number(hour) : Pad(hour, 2);
        break;
      }
      case 'S':
        AOut += count == 1 ? QString::number(s) : Pad(s, 2);
        break;
      case 'Z':
        AOut += count <= 2 ? QString::number(ms) : Pad(ms, 3);
        break;
      case 'C':
        AppendDateTime(AOut, fs.ShortDateFormat, AValue);
        // The time is left out at exactly midnight, so a pure date reads "2024/05/01" with nothing
        // after it.
        if (MSecsOfDay(AValue) != 0) {
          AOut += QLatin1Char(' ');
          AppendDateTime(AOut, fs.LongTimeFormat, AValue);
        }
        break;
      case 'A':
        // The half of the day; the specifier's own letters give the case of am/pm and a/p.
        if (MatchesAt(F, i, "am/pm")) {
          AOut += h >= 12 ? F.mid(i + 3, 2) : F.mid(i, 2);
          i += 5;
        } else if (MatchesAt(F, i, "a/p")) {
          AOut += h >= 12 ? F[i + 2] : F[i];
          i += 3;
        } else if (MatchesAt(F, i, "ampm")) {
          AOut += h >= 12 ? fs.TimePMString : fs.TimeAMString;
          i += 4;
        } else {
          // An "a" that starts none of the three specifiers is ordinary text, copied one letter at
          // a time so that a specifier starting at the next letter is still found.
          AOut += c;
          i += 1;
        }
        // Each branch has already moved i past what it used; falling through to the run length
        // would move it a second time.
        continue;
      default:
        // Letters without a meaning are copied in the case they were written in.
        AOut += F.mid(i, count);
        break;
    }
    i += count;
  }
}

// --- number patterns ------------------------------------------------------------------

struct TNumToken {
  // Kind decides which of the other members carry data: Char for digits and the exponent, Text for
  // copied text, ExpSign and ExpDigits for the exponent alone.
  enum TKind { nkDigit, nkPoint, nkText, nkExponent } Kind;
  QChar Char;         // '0' or '#' for digits; 'E' or 'e' for the exponent
  QString Text;       // copied text
  QChar ExpSign;      // '+' or '-'
  int ExpDigits = 0;  // minimum exponent digits
};

// One section of a number pattern after parsing. The counts have to be complete before any output,
// because the value is rounded to FracCount and its integer digits are matched to the placeholders
// from the right.
struct TNumSection {
  std::vector<TNumToken> Tokens;
  bool Grouping = false;
  bool Scientific = false;
  int IntCount = 0;   // digit placeholders before the decimal point
  int MinInt = 0;     // from the first '0' before the point
  int FracCount = 0;  // digit placeholders after the point
  int MinFrac = 0;    // up to the last '0' after the point
  bool HasPoint = false;
};

// Splits at semicolons outside quotes. The quotes stay in the pieces, since ParseSection needs
// them to tell literal text from placeholders. Even an empty pattern yields one section, so the
// first can always be taken.
QStringList SplitSections(const QString& F) {
  QStringList sections;
  QString cur;
  for (qsizetype i = 0; i < F.size(); ++i) {
    const QChar c = F[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      qsizetype close = F.indexOf(c, i + 1);
      // Stopping at the last character makes the unclosed quotation run to the end of the pattern
      // and ends the loop.
      if (close < 0) close = F.size() - 1;
      cur += F.mid(i, close - i + 1);
      i = close;
    } else if (c == QLatin1Char(';')) {
      sections << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  sections << cur;
  return sections;
}

TNumSection ParseSection(const QString& F) {
  TNumSection sec;
  bool afterExponent = false;
  int firstZero = -1, lastZero = -1;
  auto addText = [&sec](const QString& t) {
    // Neighbouring pieces of text are joined into one token.
    if (!sec.Tokens.empty() && sec.Tokens.back().Kind == TNumToken::nkText)
      sec.Tokens.back().Text += t;
    else
      sec.Tokens.push_back({TNumToken::nkText, QChar(), t, QChar(), 0});
  };
  for (qsizetype i = 0; i < F.size(); ++i) {
    const QChar c = F[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      qsizetype close = F.indexOf(c, i + 1);
      if (close < 0) close = F.size();
      addText(F.mid(i + 1, close - i - 1));
      i = close;
    } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !afterExponent) {
      sec.Tokens.push_back({TNumToken::nkDigit, c, QString(), QChar(), 0});
      if (sec.HasPoint) {
        if (c == QLatin1Char('0')) lastZero = sec.FracCount;
        ++sec.FracCount;
      } else {
        if (c == QLatin1Char('0') && firstZero < 0) firstZero = sec.IntCount;
        ++sec.IntCount;
      }
    } else if (c == QLatin1Char('.') && !sec.HasPoint && !afterExponent) {
      sec.HasPoint = true;
      sec.Tokens.push_back({TNumToken::nkPoint, c, QString(), QChar(), 0});
    } else if (c == QLatin1Char(',') && !sec.HasPoint && !afterExponent) {
      // A comma before the decimal point switches grouping on for the whole integer part wherever
      // it stands, and is not itself a token. After the point it is copied as text.
      sec.Grouping = true;
    } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && !afterExponent &&
               i + 1 < F.size() && (F[i + 1] == QLatin1Char('+') || F[i + 1] == QLatin1Char('-'))) {
      // An "E" counts as an exponent only with a sign right after it; otherwise it falls through
      // to plain text. Digits that follow the exponent's own placeholders are text too.
      TNumToken t{TNumToken::nkExponent, c, QString(), F[i + 1], 0};
      i += 2;
      while (i < F.size() && (F[i] == QLatin1Char('0') || F[i] == QLatin1Char('#'))) {
        if (F[i] == QLatin1Char('0')) ++t.ExpDigits;
        ++i;
      }
      // The loop above stopped on the first character after the exponent; stepping back lets the
      // for loop's increment land on it.
      --i;
      sec.Tokens.push_back(t);
      sec.Scientific = true;
      afterExponent = true;
    } else {
      addText(QString(c));
    }
  }
  // For "#,##0.00" there are four integer placeholders with the first '0' at index 3, so MinInt is
  // 1; the last '0' after the point is at index 1, so MinFrac is 2. In "0.0#" only one fraction
  // digit is compulsory although two are possible.
  sec.MinInt = firstZero < 0 ? 0 : sec.IntCount - firstZero;
  sec.MinFrac = lastZero + 1;
  return sec;
}

bool AllZero(const QString& ADigits) {
  for (QChar c : ADigits)
    if (c != QLatin1Char('0')) return false;
  // An empty string counts as zero, which a section without fraction placeholders relies on.
  return true;
}

// The digits of |AValue| for a section: integer digits (padded to the section's minimum),
// fraction digits (trimmed to its minimum) and, for scientific sections, the exponent.
// Returns whether the rounded value is zero.
bool SectionDigits(const TNumSection& ASec, double AValue, QString& AInt, QString& AFrac,
                   int& AExp) {
  AExp = 0;
  bool zero;
  if (ASec.Scientific) {
    // At least one significant digit is needed even when the section has no placeholders, because
    // RoundSignificant requires it.
    const int sig = std::max(1, ASec.IntCount + ASec.FracCount);
    QString d;
    int e10;
    RoundSignificant(AValue, sig, d, e10);
    zero = AllZero(d);
    // The mantissa takes as many integer digits as the pattern has placeholders there.
    const int intDigits = std::min<int>(ASec.IntCount, d.size());
    AInt = d.left(intDigits);
    AFrac = d.mid(intDigits);
    // The exponent shrinks by the integer places the mantissa takes up. 12345.6 in "##0.0E+0" is
    // rounded to the digits 1235 with exponent 4; three go before the point and the exponent
    // becomes 2, giving "123.5E+2".
    AExp = zero ? 0 : e10 - (ASec.IntCount - 1);
    // Zero keeps no integer digits of its own, so MinInt alone decides how many are shown, as in
    // fixed notation.
    if (zero) AInt = QString();
    qsizetype lead = 0;
    while (lead < AInt.size() && AInt[lead] == QLatin1Char('0')) ++lead;
    AInt = AInt.mid(lead);
  } else {
    RoundFixed(AValue, ASec.FracCount, AInt, AFrac);
    zero = AInt.isEmpty() && AllZero(AFrac);
  }
  while (AFrac.size() > ASec.MinFrac && AFrac.endsWith(QLatin1Char('0'))) AFrac.chop(1);
  // The fraction has just lost its optional zeros, 2.50 in "0.##" leaving "5"; here the integer
  // part is filled up instead, 7 in "000" becoming "007".
  if (AInt.size() < ASec.MinInt) AInt.prepend(QString(ASec.MinInt - AInt.size(), QLatin1Char('0')));
  return zero;
}

// Writes the tokens in order and fills integer placeholders so that the last one gets the units
// digit. Text between placeholders therefore stays in place: 1234567 in "000-0000" gives
// "123-4567".
QString EmitSection(const TNumSection& ASec, const QString& AInt, const QString& AFrac, int AExp) {
  QString out;
  const int len = AInt.size();
  auto emitDigit = [&](int ARightPos) {
    out += AInt[len - 1 - ARightPos];
    // A comma follows a digit that has three, six, ... digits to its right. In "#,##0", 1234567
    // has three digits more than the four placeholders; they come out as "1,23", and the rest
    // completes "1,234,567".
    if (ASec.Grouping && ARightPos > 0 && ARightPos % 3 == 0) out += QLatin1Char(',');
  };
  // Integer digits beyond the placeholders go where the first placeholder is, or before
  // the decimal point (or in front) when the pattern has no integer placeholder.
  auto emitExtra = [&](int AFromRightPos) {
    for (int p = len - 1; p >= AFromRightPos; --p) emitDigit(p);
  };
  bool extraDone = false;
  if (ASec.IntCount == 0 && !ASec.HasPoint) {
    emitExtra(0);
    extraDone = true;
  }
  int intIndex = 0, fracIndex = 0;
  bool inFraction = false;
  for (const TNumToken& t : ASec.Tokens) {
    switch (t.Kind) {
      case TNumToken::nkDigit:
        if (!inFraction) {
          const int rightPos = ASec.IntCount - 1 - intIndex;
          if (!extraDone) {
            emitExtra(ASec.IntCount);
            extraDone = true;
          }
          // A placeholder further left than the number reaches writes nothing; compulsory zeros
          // are already part of AInt.
          if (rightPos < len) emitDigit(rightPos);
          ++intIndex;
        } else {
          if (fracIndex < AFrac.size()) out += AFrac[fracIndex];
          ++fracIndex;
        }
        break;
      case TNumToken::nkPoint:
        // Reached with the digits still unwritten only when no placeholder precedes the point:
        // ".00" with 12.5 writes "12" here and gives "12.50".
        if (!extraDone) {
          emitExtra(0);
          extraDone = true;
        }
        // With no fraction digits left the point goes as well, so 2 in "0.##" is "2" and not "2.".
        if (!AFrac.isEmpty()) out += QLatin1Char('.');
        inFraction = true;
        break;
      case TNumToken::nkText:
        out += t.Text;
        break;
      case TNumToken::nkExponent:
        out += t.Char;
        // A negative exponent shows its minus under both forms; "E+" and "E-" differ only in
        // whether a plus is written for the others.
        if (AExp < 0)
          out += QLatin1Char('-');
        else if (t.ExpSign == QLatin1Char('+'))
          out += QLatin1Char('+');
        out += Pad(std::abs(AExp), std::max(1, t.ExpDigits));
        break;
    }
  }
  return out;
}

// --- reading --------------------------------------------------------------------------

// A run of ASCII digits of length AMin..AMax as a number.
bool ReadNumber(const QString& S, int AMin, int AMax, int& AValue) {
  // The length limit also protects the sum below from overflow: callers allow four digits at most.
  // AValue is set only on success.
  if (S.size() < AMin || S.size() > AMax) return false;
  int v = 0;
  for (QChar c : S) {
    if (!IsAsciiDigit(c)) return false;
    v = v * 10 + (c.unicode() - '0');
  }
  AValue = v;
  return true;
}

// Integer text to a value of ABits bits: decimal within the signed range, hexadecimal
// ("$" or "0x") up to the unsigned range, read as two's complement.
bool ParseInteger(const QString& S, int ABits, qint64& AValue) {
  // Blanks are skipped in front only; one after the number meets the digit loop and makes the text
  // invalid.
  qsizetype i = 0;
  while (i < S.size() && IsBlank(S[i])) ++i;
  bool negative = false;
  if (i < S.size() && (S[i] == QLatin1Char('+') || S[i] == QLatin1Char('-'))) {
    negative = S[i] == QLatin1Char('-');
    ++i;
  }
  bool hex = false;
  if (i < S.size() && S[i] == QLatin1Char('$')) {
    hex = true;
    ++i;
  } else if (i + 1 < S.size() && S[i] == QLatin1Char('0') &&
             (S[i + 1] == QLatin1Char('x') || S[i + 1] == QLatin1Char('X'))) {
    hex = true;
    i += 2;
  }
  // A sign or a hexadecimal prefix with nothing behind it is not a number.
  if (i >= S.size()) return false;
  // 64 bits need their own case because shifting a 64-bit value by 64 is undefined. In decimal a
  // negative number may reach one further than a positive one: 2147483648 against 2147483647 for
  // 32 bits.
  const quint64 limit =
      hex ? (ABits == 64 ? std::numeric_limits<quint64>::max() : (quint64(1) << ABits) - 1)
          : (quint64(1) << (ABits - 1)) - (negative ? 0 : 1);
  const quint64 base = hex ? 16 : 10;
  quint64 v = 0;
  for (; i < S.size(); ++i) {
    const QChar c = S[i];
    quint64 digit;
    if (IsAsciiDigit(c))
      digit = c.unicode() - '0';
    else if (hex && UpperAsciiLetter(c) >= QLatin1Char('A') &&
             UpperAsciiLetter(c) <= QLatin1Char('F'))
      digit = UpperAsciiLetter(c).unicode() - 'A' + 10;
    else
      return false;
    // Tested before multiplying so that v itself never overflows. For "2147483648" in 32 bits, v
    // is 214748364 and the next digit 8; (2147483647 - 8) / 10 is 214748363, so it is refused.
    // With a minus sign the limit is one higher and the same digits pass.
    if (v > (limit - digit) / base) return false;
    v = v * base + digit;
  }
  // Bit 31 is the sign of a 32-bit hexadecimal value and is spread over the upper half:
  // "$FFFFFFFF" becomes -1.
  if (hex && ABits == 32) v = quint64(qint64(qint32(quint32(v))));
  qint64 r = qint64(v);  // wraps for the most negative value and large hex values
  // The negation is done unsigned because negating the most negative signed value would overflow.
  if (negative) r = qint64(quint64(0) - quint64(r));
  AValue = r;
  return true;
}

[[noreturn]] void RaiseConvert(const QString& AWhat, const QString& S) {
  // Both texts go in with one arg call, so a "%2" inside the rejected input is not taken for a
  // placeholder.
  throw EConvertError(QStringLiteral("'%1' は%2ではありません").arg(S, AWhat));
}

}  // namespace

const TFormatSettings& FormatSettings() {
  // Initialised once, on the first call, even when several threads arrive together; the reference
  // stays valid for callers until the program shuts down.
  static const TFormatSettings settings = MakeSettings();
  return settings;
}

QString FormatDateTime(const QString& AFormat, TDateTime AValue) {
  QString out;
  // An empty pattern means the general form "c", short date plus the time when it is not midnight.
  AppendDateTime(out, AFormat.isEmpty() ? QStringLiteral("c") : AFormat, AValue);
  return out;
}

// Sections are chosen as positive;negative;zero. The value is always formatted by its magnitude,
// and the sign is added at the end only when the first section was used.
QString FormatFloat(const QString& AFormat, double AValue) {
  if (std::isnan(AValue)) return QStringLiteral("NAN");
  if (std::isinf(AValue)) return AValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  const QStringList sections = SplitSections(AFormat);
  if (AFormat.isEmpty()) return FloatToStr(AValue);
  const bool negative = AValue < 0;
  const double magnitude = std::fabs(AValue);
  int index = 0;
  // A section for negative values has to show the sign itself: -5 in "0;(0)" gives "(5)". If that
  // section is empty, the first one serves with a minus in front.
  if (negative && sections.size() >= 2 && !sections[1].isEmpty()) index = 1;
  TNumSection sec = ParseSection(sections[index]);
  // Fixed notation of huge values would invent digits: fall back to the general form.
  if (!sec.Scientific && magnitude >= 1e18) return FloatToStr(AValue);
  QString intDigits, fracDigits;
  int exp10;
  bool zero = SectionDigits(sec, magnitude, intDigits, fracDigits, exp10);
  // Zero is judged after rounding by the section chosen first, so 0.04 in "0.0;;'none'" counts as
  // zero and gives "none". The digits are then worked out again, since the third section has
  // counts of its own.
  if (zero && sections.size() >= 3 && !sections[2].isEmpty()) {
    index = 2;
    sec = ParseSection(sections[2]);
    SectionDigits(sec, 0.0, intDigits, fracDigits, exp10);
  }
  QString out = EmitSection(sec, intDigits, fracDigits, exp10);
  // A value that rounds to zero is written without a sign.
  if (negative && index == 0 && !zero) out.prepend(QLatin1Char('-'));
  return out;
}

QString DateToStr(TDateTime AValue) {
  return FormatDateTime(FormatSettings().ShortDateFormat, AValue);
}

QString TimeToStr(TDateTime AValue) {
  return FormatDateTime(FormatSettings().LongTimeFormat, AValue);
}

QString DateTimeToStr(TDateTime AValue) {
  return FormatDateTime(QStringLiteral("c"), AValue);
}

bool TryStrToDate(const QString& S, TDateTime& AValue) {
  const QStringList parts = TrimBlanks(S).split(QLatin1Char('/'));
  // Year, month and day are all required, in this order; whether the day exists in that month is
  // left to TryEncodeDate.
  if (parts.size() != 3) return false;
  int y, m, d;
  if (!ReadNumber(parts[0], 1, 4, y) || !ReadNumber(parts[1], 1, 2, m) ||
      !ReadNumber(parts[2], 1, 2, d))
    return false;
  // The written length decides, not the value, so "0030" is the year 30. If this year is 2024 the
  // window starts at 1974 and 1900 is added first: 80 becomes 1980 and stays, 30 becomes 1930,
  // lies before the window and moves to 2030.
  if (parts[0].size() <= 2) {
    // A two-digit year falls into the window of the 50 years before and the 49 after
    // this year.
    const int windowStart = YearOf(Date()) - 50;
    y += windowStart / 100 * 100;
    if (y < windowStart) y += 100;
  }
  return TryEncodeDate(y, m, d, AValue);
}

bool TryStrToTime(const QString& S, TDateTime& AValue) {
  const QStringList parts = TrimBlanks(S).split(QLatin1Char(':'));
  // Hours and minutes are required; seconds, and milliseconds after a point, are optional and
  // count as 0.
  if (parts.size() < 2 || parts.size() > 3) return false;
  int h, n, s = 0, ms = 0;
  if (!ReadNumber(parts[0], 1, 2, h) || !ReadNumber(parts[1], 1, 2, n)) return false;
  if (parts.size() == 3) {
    const QStringList sec = parts[2].split(QLatin1Char('.'));
    if (sec.size() > 2 || !ReadNumber(sec[0], 1, 2, s)) return false;
    if (sec.size() == 2 && !ReadNumber(sec[1], 1, 3, ms)) return false;
  }
  // "24:00" is refused rather than read as the end of the day.
  if (h >= 24) return false;
  return TryEncodeTime(h, n, s, ms, AValue);
}

bool TryStrToDateTime(const QString& S, TDateTime& AValue) {
  const QString t = TrimBlanks(S);
  // The first blank separates date from time. Further blanks between them do no harm, as
  // TryStrToTime trims its part; a date alone gets time 0.
  qsizetype blank = 0;
  while (blank < t.size() && !IsBlank(t[blank])) ++blank;
  TDateTime date, time = 0;
  if (!TryStrToDate(t.left(blank), date)) return false;
  if (blank < t.size() && !TryStrToTime(t.mid(blank), time)) return false;
  // Assigned only after both parts have been read, so AValue is unchanged on failure.
  AValue = ComposeDateTime(date, time);
  return true;
}

TDateTime StrToDateDef(const QString& S, TDateTime ADefault) {
  TDateTime v;
  return TryStrToDate(S, v) ? v : ADefault;
}

TDateTime StrToDateTimeDef(const QString& S, TDateTime ADefault) {
  TDateTime v;
  return TryStrToDateTime(S, v) ? v : ADefault;
}

TDateTime StrToTimeDef(const QString& S, TDateTime ADefault) {
  TDateTime v;
  return TryStrToTime(S, v) ? v : ADefault;
}

TDateTime StrToDate(const QString& S) {
  TDateTime v;
  if (!TryStrToDate(S, v)) RaiseConvert(QStringLiteral("正しい日付"), S);
  return v;
}

TDateTime StrToTime(const QString& S) {
  TDateTime v;
  if (!TryStrToTime(S, v)) RaiseConvert(QStringLiteral("正しい時刻"), S);
  return v;
}

TDateTime StrToDateTime(const QString& S) {
  TDateTime v;
  if (!TryStrToDateTime(S, v)) RaiseConvert(QStringLiteral("正しい日付と時刻"), S);
  return v;
}

bool TryStrToInt(const QString& S, int& AValue) {
  qint64 v;
  if (!ParseInteger(S, 32, v)) return false;
  // Reached only after success, so a failed conversion leaves AValue as it was.
  AValue = int(v);
  return true;
}

bool TryStrToInt64(const QString& S, qint64& AValue) {
  return ParseInteger(S, 64, AValue);
}

int StrToInt(const QString& S) {
  int v;
  if (!TryStrToInt(S, v)) RaiseConvert(QStringLiteral("正しい整数値"), S);
  return v;
}

qint64 StrToInt64(const QString& S) {
  qint64 v;
  if (!TryStrToInt64(S, v)) RaiseConvert(QStringLiteral("正しい整数値"), S);
  return v;
}

int StrToIntDef(const QString& S, int ADefault) {
  int v;
  return TryStrToInt(S, v) ? v : ADefault;
}

qint64 StrToInt64Def(const QString& S, qint64 ADefault) {
  qint64 v;
  return TryStrToInt64(S, v) ? v : ADefault;
}

// Checks the syntax by hand and builds a plain ASCII copy for from_chars, which ignores the locale
// and accepts neither a leading plus nor surrounding blanks.
bool TryStrToFloat(const QString& S, double& AValue) {
  const QString t = TrimBlanks(S);
  // sign, digits with an optional point (at least one digit), optional exponent
  qsizetype i = 0;
  std::string text;
  if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
    if (t[i] == QLatin1Char('-')) text += '-';
    ++i;
  }
  int mantissaDigits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (IsAsciiDigit(c)) {
      ++mantissaDigits;
    } else if (c == QLatin1Char('.') && !point) {
      point = true;
    } else {
      break;
    }
    text += char(c.unicode());
  }
  // Refuses "", "-" and "." as well as the "NAN" and "INF" that FloatToStr writes, so those two do
  // not read back.
  if (mantissaDigits == 0) return false;
  if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
    text += 'e';
    ++i;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
      text += char(t[i].unicode());
      ++i;
    }
    int expDigits = 0;
    for (; i < t.size() && IsAsciiDigit(t[i]); ++i, ++expDigits) text += char(t[i].unicode());
    // "1e" has to fail here, since an exponent needs at least one digit.
    if (expDigits == 0) return false;
  }
  if (i != t.size()) return false;
  double v;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // A number too large for a double, such as "1e999", is a failure and not infinity.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || std::isinf(v)) return false;
  AValue = v;
  return true;
}

double StrToFloat(const QString& S) {
  double v;
  if (!TryStrToFloat(S, v)) RaiseConvert(QStringLiteral("正しい浮動小数点値"), S);
  return v;
}

double StrToFloatDef(const QString& S, double ADefault) {
  double v;
  return TryStrToFloat(S, v) ? v : ADefault;
}

QString FloatToStr(double AValue) {
  if (std::isnan(AValue)) return QStringLiteral("NAN");
  if (std::isinf(AValue)) return AValue < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  // Digits15 does not take zero; negative zero also ends here and loses its sign.
  if (AValue == 0) return QStringLiteral("0");
  QString d;
  int e;
  Digits15(AValue, d, e);
  while (d.size() > 1 && d.endsWith(QLatin1Char('0'))) d.chop(1);
  QString out = AValue < 0 ? QStringLiteral("-") : QString();
  // From 1e15 upwards and below 0.0001 the exponent form is used, without a plus or padding: 1e15
  // is "1E15" and 0.00001 is "1E-5".
  if (e >= 15 || e < -4) {
    out += d.left(1);
    if (d.size() > 1) out += QLatin1Char('.') + d.mid(1);
    out += QLatin1Char('E') + QString::number(e);
  } else if (e < 0) {
    // 0.0001 has exponent -4, so three zeros stand between the point and its digit.
    out += QStringLiteral("0.") + QString(-e - 1, QLatin1Char('0')) + d;
  } else if (d.size() <= e + 1) {
    // All digits lie before the point; 1500 has lost its zeros to "15" and gets two back from its
    // exponent 3.
    out += d + QString(e + 1 - d.size(), QLatin1Char('0'));
  } else {
    out += d.left(e + 1) + QLatin1Char('.') + d.mid(e + 1);
  }
  return out;
}

QString IntToStr(qint64 AValue) {
  return QString::number(AValue);
}

}  // namespace pelok
