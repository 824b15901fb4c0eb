/*
 * Supplies SQL fragments, index names and small arithmetic for totals statements. Nothing here
 * keeps state or runs the composed SQL; callers insert the returned text. The index choice follows
 * the term: month terms get a ym key, others fall back to the date keys.
 */
#include "databases/totalssql.h"

#include "databases/commondatabase.h"
#include "databases/settings/applicationsettings.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/periods.h"

namespace pelok {

QString TotalsTaxSuffix(TTaxType ATaxType) {
  switch (ATaxType) {
    case ttExclude:
      return QStringLiteral("WithoutTax");
    case ttInclude:
      return QStringLiteral("WithTax");
    default:
      throw EApplicationError(QStringLiteral("税区分が正しくありません: %1").arg(int(ATaxType)));
  }
}

QString ReplaceTaxSuffix(const QString& ASQL, TTaxType ATaxType) {
  QString sql = ASQL;
  // The suffix is worked out even when ASQL holds no marker, so a wrong tax type raises there too.
  return sql.replace(QStringLiteral("##TAX##"), TotalsTaxSuffix(ATaxType));
}

TScoreSettings ReadReturnSettings(TCommonDatabase& ADatabase) {
  const TApplicationSetting settings(&ADatabase);
  return ReadScoreSettings(settings);
}

int ShiftYM(int AYM, int AMonths) {
  // Counting months from zero lets the year borrow: 202401 back 2 gives 24286, hence 202311.
  const int months = (AYM / 100) * 12 + (AYM % 100 - 1) - AMonths;
  return (months / 12) * 100 + months % 12 + 1;
}

int DateYM(TDateTime ADate) {
  return YearOf(ADate) * 100 + MonthOf(ADate);
}

QString ReturnRateColumns(int ACycle, const QStringList& ANames) {
  const QString returned = QStringLiteral("(nextDays>0 AND nextDays<=%1)").arg(ACycle);
  const char* flags[] = {"isNew", "isReturn", "isFixed", "isValid"};
  QStringList columns;
  // Names pair with flags by position; fewer than four names give fewer columns.
  for (int i = 0; i < 4 && i < ANames.size(); ++i)
    columns << QStringLiteral("SUM(%1=1 AND %2)*100/NULLIF(SUM(%1),0) AS %3")
                   .arg(QLatin1String(flags[i]), returned, ANames[i]);
  return columns.join(QLatin1Char(','));
}

QString SlipTotalsIndex(const QString& AShopKey) {
  return AShopKey.isEmpty() ? QStringLiteral("idx_date")
                            : QStringLiteral("idx_shopKey_date_totals");
}

bool TermReadsMonths(const TTermData& ATerm) {
  return ATerm.Mode() == tmMonthRange || (ATerm.Mode() == tmMonth && ATerm.IsMonth());
}

QString SlipTermIndex(const TTermData& ATerm, const QString& AShopKey) {
  if (!TermReadsMonths(ATerm)) return SlipTotalsIndex(AShopKey);
  return AShopKey.isEmpty() ? QStringLiteral("idx_ym") : QStringLiteral("idx_shopKey_ym");
}

qint64 DivideHalfEven(qint64 ANumerator, qint64 ADenominator) {
  if (ADenominator == 0) return 0;
  if (ADenominator < 0) {
    ANumerator = -ANumerator;
    ADenominator = -ADenominator;
  }
  qint64 quotient = ANumerator / ADenominator;
  qint64 remainder = ANumerator % ADenominator;
  // Division truncates toward zero, so a negative remainder is moved up to floor form: -7/2 turns
  // from -3 rest -1 into -4 rest 1.
  if (remainder < 0) {
    remainder += ADenominator;
    --quotient;
  }
  const qint64 twice = remainder * 2;
  // An exact half rounds up only from an odd quotient: 5/2 stays 2, 7/2 becomes 4.
  if (twice > ADenominator || (twice == ADenominator && (quotient & 1) != 0)) ++quotient;
  return quotient;
}

}  // namespace pelok
