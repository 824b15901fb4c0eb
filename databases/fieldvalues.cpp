#include "databases/fieldvalues.h"

#include "lib/formats.h"

namespace pelok {

namespace {

// The number of ACount digits at APos; -1 when any of them is no digit.
int Digits(const QString& AText, qsizetype APos, int ACount) {
  int value = 0;
  for (int i = 0; i < ACount; ++i) {
    const char16_t c = AText[APos + i].unicode();
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

}  // namespace

// Read by hand: result loops read thousands of these, and the general date parser costs
// microseconds a value.
bool ServerTextToDateTime(const QString& AText, TDateTime& AValue) {
  const QString text = AText.trimmed();
  if (text.size() < 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-')) return false;
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  if (year < 0 || month < 0 || day < 0 || year < 1 || !IsValidDate(year, month, day)) return false;
  AValue = EncodeDate(year, month, day);
  if (text.size() == 10) return true;
  if (text.size() < 19 || text[10] != QLatin1Char(' ') || text[13] != QLatin1Char(':') ||
      text[16] != QLatin1Char(':'))
    return false;
  const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  if (hour < 0 || minute < 0 || second < 0 || !IsValidTime(hour, minute, second, 0)) return false;
  int msec = 0;
  if (text.size() > 19) {
    const QString fraction = text.mid(20);
    if (text[19] != QLatin1Char('.') || fraction.isEmpty() || fraction.size() > 6 ||
        Digits(fraction, 0, static_cast<int>(fraction.size())) < 0)
      return false;
    msec = (fraction + QStringLiteral("000")).left(3).toInt();
  }
  AValue = AValue + EncodeTime(hour, minute, second, msec);
  return true;
}

QString FieldStr(const TQueryResult& AResult, int ARow, const QString& AName) {
  return FieldStr(AResult, ARow, AResult.FieldIndex(AName));
}

QString FieldStr(const TQueryResult& AResult, int ARow, int AColumn) {
  return AResult.Value(ARow, AColumn).toString();
}

qint64 FieldInt(const TQueryResult& AResult, int ARow, const QString& AName) {
  return FieldInt(AResult, ARow, AResult.FieldIndex(AName));
}

qint64 FieldInt(const TQueryResult& AResult, int ARow, int AColumn) {
  const QVariant value = AResult.Value(ARow, AColumn);
  if (value.isNull()) return 0;
  bool ok = false;
  const qint64 number = value.toLongLong(&ok);
  if (ok) return number;
  // DECIMAL sums and DOUBLE columns read as their rounded value.
  const double real = value.toDouble(&ok);
  return ok ? qRound64(real) : 0;
}

double FieldFloat(const TQueryResult& AResult, int ARow, const QString& AName) {
  const QVariant value = AResult.Value(ARow, AName);
  bool ok = false;
  const double number = value.toDouble(&ok);
  return ok ? number : 0;
}

bool FieldBool(const TQueryResult& AResult, int ARow, const QString& AName) {
  return FieldInt(AResult, ARow, AName) != 0;
}

TDateTime FieldDateTime(const TQueryResult& AResult, int ARow, const QString& AName) {
  return FieldDateTime(AResult, ARow, AResult.FieldIndex(AName));
}

TDateTime FieldDateTime(const TQueryResult& AResult, int ARow, int AColumn) {
  TDateTime value = 0;
  return ServerTextToDateTime(FieldStr(AResult, ARow, AColumn), value) ? value : 0;
}

QString SqlDate(TDateTime AValue) {
  return FormatDateTime(QStringLiteral("yyyy-mm-dd"), AValue);
}

QString SqlDateTime(TDateTime AValue) {
  return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), AValue);
}

}  // namespace pelok
