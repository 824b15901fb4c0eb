#pragma once
// The coins and notes in a register: one count per TMoneyKind. The day's counts are
// stored as "c1,c5,...,c10000" and shown as the total they make.

#include <QList>
#include <QString>
#include <array>

#include "lib/money.h"

namespace pelok {

using TCoinCounts = std::array<qint32, MoneyKindCount>;  // indexed by TMoneyKind

// The ten counts joined by "," in TMoneyKind order ("0,0,3,0,0,0,0,0,0,1").
QString CoinCountsToStr(const TCoinCounts& ACounts);
// Count n is the integer value of the n-th ","-separated part; a missing part or one that
// is no integer gives 0, parts after the tenth are ignored. Never fails.
TCoinCounts StrToCoinCounts(const QString& S);
// The sum of count x denomination, in 64 bits: ten counts of up to 2^31 - 1 exceed
// 32 bits long before they exceed 64.
qint64 CoinCountsTotal(const TCoinCounts& ACounts);
// 0 when all ten counts are equal, else Total(A) - Total(B); so different counts of the
// same total also give 0.
qint64 CompareCoinCounts(const TCoinCounts& A, const TCoinCounts& B);
TCoinCounts ClearCoinCounts();
// The ten counts in TMoneyKind order (the JSON array of a shop day).
QList<qint32> CoinCountsToArray(const TCoinCounts& ACounts);

}  // namespace pelok
