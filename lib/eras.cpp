/*
 * Converts between Western dates and Japanese era years. Two tables serve this: the start days
 * drive the date arithmetic, while the letter=name list serves selection lists and text lookup.
 * They meet only in the era letter, so a new era needs an entry in both, and the start days must
 * stay newest first.
 */
#include "lib/eras.h"

#include <limits>

namespace pelok {

namespace {

struct TEraStart {
  QChar Letter;
  QDate FirstDay;
  int YearOffset;  // Western year of era year 1, minus one
};

// Newest first, so that the first era that has started is the era of a day.
const TEraStart kEraStarts[] = {
    {QLatin1Char('R'), QDate(2019, 5, 1), 2018},   {QLatin1Char('H'), QDate(1989, 1, 8), 1988},
    {QLatin1Char('S'), QDate(1926, 12, 25), 1925}, {QLatin1Char('T'), QDate(1912, 7, 30), 1911},
    {QLatin1Char('M'), QDate(1868, 9, 8), 1867},
};

void FillEras(TStringList& AList) {
  AList.Add(QStringLiteral("M=明治"));
  AList.Add(QStringLiteral("T=大正"));
  AList.Add(QStringLiteral("S=昭和"));
  AList.Add(QStringLiteral("H=平成"));
  AList.Add(QStringLiteral("R=令和"));
  AList.Add(QStringLiteral("A=西暦"));
}

}  // namespace

const TStringList& JpEraList() {
  static TStringList list;
  static const bool filled = (FillEras(list), true);
  Q_UNUSED(filled);
  return list;
}

bool DateToJpEra(QChar& AEra, int& AYear, TDateTime ADate) {
  const QDate day = ToQDate(ADate);
  for (const TEraStart& era : kEraStarts) {
    if (day >= era.FirstDay) {
      AEra = era.Letter;
      // The last day of 昭和, 1989-01-07, gives 1989 - 1925 = 64; the next day matches 平成 first and
      // gives 1989 - 1988 = 1.
      AYear = day.year() - era.YearOffset;
      return AYear > 0;
    }
  }
  AEra = QLatin1Char('P');
  AYear = 0;
  return false;
}

int JpEraToYear(QChar AEra, int AYear) {
  if (AEra == QLatin1Char('A')) return AYear;
  for (const TEraStart& era : kEraStarts) {
    if (era.Letter != AEra) continue;
    // Summed in 64 bits, since a huge AYear plus the offset would overflow an int.
    const qint64 year = qint64(AYear) + era.YearOffset;
    return year <= std::numeric_limits<int>::max() ? int(year) : 0;
  }
  return 0;
}

void AttachJpEras(TStringList& AList, bool ANamesOnly) {
  const TStringList& eras = JpEraList();
  AList.Clear();
  for (int i = 0; i < eras.Count(); ++i)
    AList.AddInteger(ANamesOnly ? eras.ValueFromIndex(i) : eras.Strings(i), i);
}

int FindJpEra(const QString& AText) {
  if (AText.isEmpty()) return -1;
  const TStringList& eras = JpEraList();
  for (int i = 0; i < eras.Count(); ++i)
    if (eras.Names(i).compare(AText, Qt::CaseInsensitive) == 0) return i;
  // Only the first character counts here, so "昭和60年" still finds 昭和.
  for (int i = 0; i < eras.Count(); ++i)
    if (eras.ValueFromIndex(i).startsWith(AText[0])) return i;
  return -1;
}

}  // namespace pelok
