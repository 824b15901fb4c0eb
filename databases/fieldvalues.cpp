#include "databases/fieldvalues.h"

#include "lib/formats.h"

namespace pelok {

namespace {

// The number of ACount digits at APos; -1 when any of them is no digit.
template <class TChar>
int Digits(const TChar* AText, qsizetype APos, int ACount) {
  int value = 0;
  for (int i = 0; i < ACount; ++i) {
    const unsigned digit = static_cast<unsigned>(AText[APos + i]) - unsigned('0');
    if (digit > 9) return -1;
    value = value * 10 + static_cast<int>(digit);
  }
  return value;
}

// Read by hand: result loops read thousands of these, and the general date parser costs
// microseconds a value. The text's characters (UTF-16 units or bytes) as they are; any
// that is not ASCII fails a digit or separator test.
template <class TChar>
bool ParseServerDateTime(const TChar* AText, qsizetype ASize, TDateTime& AValue) {
  if (ASize < 10 || AText[4] != TChar('-') || AText[7] != TChar('-')) return false;
  const int year = Digits(AText, 0, 4), month = Digits(AText, 5, 2), day = Digits(AText, 8, 2);
  if (year < 0 || month < 0 || day < 0 || year < 1 || !IsValidDate(year, month, day)) return false;
  AValue = EncodeDate(year, month, day);
  if (ASize == 10) return true;
  if (ASize < 19 || AText[10] != TChar(' ') || AText[13] != TChar(':') || AText[16] != TChar(':'))
    return false;
  const int hour = Digits(AText, 11, 2), minute = Digits(AText, 14, 2),
            second = Digits(AText, 17, 2);
  if (hour < 0 || minute < 0 || second < 0 || !IsValidTime(hour, minute, second, 0)) return false;
  int msec = 0;
  if (ASize > 19) {
    const qsizetype digits = ASize - 20;
    if (AText[19] != TChar('.') || digits == 0 || digits > 6 ||
        Digits(AText, 20, static_cast<int>(digits)) < 0)
      return false;
    // The first three digits of the fraction, filled up with zeros.
    for (qsizetype i = 0; i < 3; ++i)
      msec = msec * 10 + (i < digits ? static_cast<int>(AText[20 + i]) - '0' : 0);
  }
  AValue = AValue + EncodeTime(hour, minute, second, msec);
  return true;
}

}  // namespace

bool ServerTextToDateTime(const QString& AText, TDateTime& AValue) {
  const QString text = AText.trimmed();
  return ParseServerDateTime(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), AValue);
}

bool ServerBytesToDateTime(const char* AData, qsizetype ALength, TDateTime& AValue) {
  return ParseServerDateTime(reinterpret_cast<const unsigned char*>(AData), ALength, AValue);
}

QString SqlDate(TDateTime AValue) {
  return FormatDateTime(QStringLiteral("yyyy-mm-dd"), AValue);
}

QString SqlDateTime(TDateTime AValue) {
  return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), AValue);
}

}  // namespace pelok
