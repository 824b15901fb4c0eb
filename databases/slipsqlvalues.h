#pragma once
// The value pieces of the slip statements' VALUES lists, each ended by ",": the slip row
// and its detail rows are composed with them.

#include <QString>

#include "databases/database.h"
#include "lib/money.h"

namespace pelok::slipsql {

inline QString Int(qint64 AValue) {
  return TDatabase::sql_param(AValue, true);
}

inline QString Str(const QString& AValue) {
  return TDatabase::sql_param(AValue, true);
}

inline QString Flag(bool AValue) {
  return AValue ? QStringLiteral("1,") : QStringLiteral("0,");
}

// An amount as its three columns (without tax, tax, with tax) or its two (without, with).
inline QString P3(const TPrice& A) {
  return Int(A.WithoutTax) + Int(A.Tax) + Int(A.WithTax);
}

inline QString P2(const TPrice& A) {
  return Int(A.WithoutTax) + Int(A.WithTax);
}

}  // namespace pelok::slipsql
