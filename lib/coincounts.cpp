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

qint32 CoinCountsTotal(const TCoinCounts& ACounts) {
  qint64 total = 0;
  for (int i = 0; i < MoneyKindCount; ++i) total += qint64(ACounts[i]) * MoneyKindValues[i];
  return static_cast<qint32>(total);
}

qint32 CompareCoinCounts(const TCoinCounts& A, const TCoinCounts& B) {
  if (A == B) return 0;
  // In 64 bits: the difference of two totals need not fit 32 bits.
  return static_cast<qint32>(qint64(CoinCountsTotal(A)) - CoinCountsTotal(B));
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
