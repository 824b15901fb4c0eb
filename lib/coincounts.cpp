/*
 * Converts the counts of a register between array, text and list form and values them against
 * MoneyKindValues. Reading starts from the all-zero array, so a short text still gives a full set.
 */
#include "lib/coincounts.h"

#include <QStringList>

#include "lib/formats.h"

namespace pelok {

QString CoinCountsToStr(const TCoinCounts& ACounts) {
  QStringList parts;
  for (qint32 count : ACounts) parts << QString::number(count);
  return parts.join(QLatin1Char(','));
}

TCoinCounts StrToCoinCounts(const QString& S) {
  TCoinCounts counts = ClearCoinCounts();
  const QStringList parts = S.split(QLatin1Char(','));
  for (int i = 0; i < MoneyKindCount && i < parts.size(); ++i) counts[i] = StrToIntDef(parts[i], 0);
  return counts;
}

qint64 CoinCountsTotal(const TCoinCounts& ACounts) {
  qint64 total = 0;
  // The count is widened before the multiplication: 300000 notes of 10000 make 3000000000, which a
  // signed 32-bit product could not hold.
  for (int i = 0; i < MoneyKindCount; ++i) total += qint64(ACounts[i]) * MoneyKindValues[i];
  return total;
}

qint64 CompareCoinCounts(const TCoinCounts& A, const TCoinCounts& B) {
  if (A == B) return 0;
  return CoinCountsTotal(A) - CoinCountsTotal(B);
}

TCoinCounts ClearCoinCounts() {
  TCoinCounts counts;
  counts.fill(0);
  return counts;
}

QList<qint32> CoinCountsToArray(const TCoinCounts& ACounts) {
  return QList<qint32>(ACounts.begin(), ACounts.end());
}

}  // namespace pelok
