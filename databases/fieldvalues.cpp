#include "databases/fieldvalues.h"

#include <QDate>
#include <QTime>

#include "lib/formats.h"

namespace pelok {

bool ServerTextToDateTime(const QString& AText, TDateTime& AValue) {
  const QString text = AText.trimmed();
  const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) return false;
  AValue = EncodeDate(date.year(), date.month(), date.day());
  if (text.size() == 10) return true;
  if (text.size() < 19 || text[10] != QLatin1Char(' ')) return false;
  const QTime time = QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss"));
  if (!time.isValid()) return false;
  int msec = 0;
  if (text.size() > 19) {
    const QString fraction = text.mid(20);
    bool ok = false;
    fraction.toInt(&ok);
    if (text[19] != QLatin1Char('.') || !ok || fraction.size() > 6) return false;
    msec = (fraction + QStringLiteral("000")).left(3).toInt();
  }
  AValue = AValue + EncodeTime(time.hour(), time.minute(), time.second(), msec);
  return true;
}

QString FieldStr(const TQueryResult& AResult, int ARow, const QString& AName) {
  return AResult.Value(ARow, AName).toString();
}

qint64 FieldInt(const TQueryResult& AResult, int ARow, const QString& AName) {
  const QVariant value = AResult.Value(ARow, AName);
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
  TDateTime value = 0;
  return ServerTextToDateTime(FieldStr(AResult, ARow, AName), value) ? value : 0;
}

QString SqlDate(TDateTime AValue) {
  return FormatDateTime(QStringLiteral("yyyy-mm-dd"), AValue);
}

QString SqlDateTime(TDateTime AValue) {
  return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), AValue);
}

}  // namespace pelok
