#include "lib/hmtime.h"

#include <limits>

#include "lib/formats.h"

namespace pelok {

namespace {

// All arithmetic works on minutes since midnight in 64 bits and wraps the result into
// one day, so that wide fields (a parsed 25:75, a large amount of minutes) never
// overflow the 16-bit fields on the way.
int WrapIntoDay(qint64 AMinutes) {
  return int(((AMinutes % MinsPerDay) + MinsPerDay) % MinsPerDay);
}

THMTime FromMinutesOfDay(int AMinutes) {
  THMTime result;
  result.Hour = quint16(AMinutes / 60);
  result.Minutes = quint16(AMinutes % 60);
  return result;
}

int NormalizedMinutes(const THMTime& ATime) {
  return WrapIntoDay(ATime.AsMinutes());
}

// The first ':' dropped ("9:30" and "930" are the same time), the rest a non-negative
// integer written with at least four digits.
bool ReadTimeDigits(const QString& AText, QString& ADigits) {
  QString s = AText;
  const int colon = s.indexOf(QLatin1Char(':'));
  if (colon >= 0) s.remove(colon, 1);
  int value = 0;
  if (!TryStrToInt(s, value) || value < 0) return false;
  ADigits = QString::number(value).rightJustified(4, QLatin1Char('0'));
  return true;
}

}  // namespace

THMTime::THMTime(quint16 h, quint16 m) : Hour(h), Minutes(m) {
  Normalize();
}

THMTime::THMTime(int hhmm) {
  if (hhmm < 0) return;
  *this = FromMinutesOfDay(WrapIntoDay(qint64(hhmm / 100) * 60 + hhmm % 100));
}

THMTime::THMTime(TDateTime AValue) {
  const int minutes = MSecsOfDay(AValue) / 60000;
  *this = FromMinutesOfDay(minutes);
}

THMTime::operator int() const {
  const THMTime n = FromMinutesOfDay(NormalizedMinutes(*this));
  return n.Hour * 100 + n.Minutes;
}

void THMTime::Normalize() {
  *this = FromMinutesOfDay(NormalizedMinutes(*this));
}

void THMTime::AddMinutes(int AMinutes) {
  // Adding a negative amount is the subtraction of its hours and minutes, which is the
  // same as going back that many minutes modulo one day.
  *this = FromMinutesOfDay(WrapIntoDay(qint64(NormalizedMinutes(*this)) + AMinutes));
}

QString THMTime::ToString(const QString& AFormat) const {
  return FormatDateTime(AFormat, AsTime());
}

void THMTime::SetAsMinutes(int AValue) {
  *this = FromMinutesOfDay(WrapIntoDay(AValue));
}

TTime THMTime::AsTime() const {
  const int minutes = NormalizedMinutes(*this);
  return EncodeTime(minutes / 60, minutes % 60, 0, 0);
}

THMTime operator+(const THMTime& A, const THMTime& B) {
  return FromMinutesOfDay(WrapIntoDay(qint64(A.AsMinutes()) + B.AsMinutes()));
}

THMTime operator-(const THMTime& A, const THMTime& B) {
  // Borrowing an hour when B's minutes exceed A's and taking the hours modulo 24 is the
  // difference of the minutes since midnight modulo one day.
  return FromMinutesOfDay(WrapIntoDay(qint64(NormalizedMinutes(A)) - NormalizedMinutes(B)));
}

int WorkingDayMinutes(const THMTime& ATime) {
  const int minutes = NormalizedMinutes(ATime);
  return minutes < WorkingDayStart ? minutes + 24 * 60 : minutes;
}

bool TryStrToHMTime(const QString& AText, THMTime& ATime) {
  QString digits;
  if (!ReadTimeDigits(AText, digits)) return false;
  ATime.Hour = quint16(digits.mid(0, 2).toInt());
  ATime.Minutes = quint16(digits.mid(2, 2).toInt());
  return true;
}

bool ReadClockTime(const QString& AText, THMTime& ATime) {
  QString text = AText.trimmed();
  const int colon = text.indexOf(QLatin1Char(':'));
  if (colon >= 0) text.remove(colon, 1);
  if (text.isEmpty() || text.size() > 4) return false;
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  text = text.rightJustified(4, QLatin1Char('0'));
  const int hour = text.left(2).toInt();
  const int minutes = text.right(2).toInt();
  if (hour > 23 || minutes > 59) return false;
  ATime = THMTime(quint16(hour), quint16(minutes));
  return true;
}

THMTime StrToHMTimeDef(const QString& AText, const THMTime& ADefault) {
  QString digits;
  if (!ReadTimeDigits(AText, digits)) return ADefault;
  THMTime result;
  result.Hour = quint16(digits.chopped(2).toInt());
  result.Minutes = quint16(digits.right(2).toInt());
  return result;
}

QString MinutesToTimeText(int AMinutes) {
  const qint64 minutes = qAbs(qint64(AMinutes));
  return QStringLiteral("%1:%2")
      .arg(minutes / 60, 2, 10, QLatin1Char('0'))
      .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString MinutesToJpDurationText(int AMinutes) {
  const qint64 minutes = qAbs(qint64(AMinutes));
  QString result;
  if (minutes / 60 != 0) result += QString::number(minutes / 60) + QStringLiteral("時間");
  if (minutes % 60 != 0) result += QString::number(minutes % 60) + QStringLiteral("分");
  return result.isEmpty() ? QStringLiteral("0分") : result;
}

int TimeTextToMinutesDef(const QString& AText, int ADefault) {
  QString hours, minutes;
  const int colon = AText.indexOf(QLatin1Char(':'));
  if (colon >= 0) {
    hours = AText.left(colon);
    minutes = AText.mid(colon + 1);
  } else if (AText.size() <= 2) {
    hours = QStringLiteral("0");
    minutes = AText;
  } else {
    hours = AText.chopped(2);
    minutes = AText.right(2);
  }
  int h = 0, m = 0;
  if (!TryStrToInt(hours, h) || h < 0 || !TryStrToInt(minutes, m) || m < 0) return ADefault;
  const qint64 result = qint64(h) * 60 + m;
  return result > std::numeric_limits<int>::max() ? ADefault : int(result);
}

}  // namespace pelok
