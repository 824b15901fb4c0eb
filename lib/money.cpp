/*
 * Calculates prices in whole yen: the tax split, the rounding of totals and the scaling by
 * factors, along with captions and set masks. A floating rate or factor becomes an integer in
 * ToMillionths, the product or quotient is formed in TWide as ten-thousandths of a yen, and a
 * fraction rule then makes it whole yen. The SetValue overloads and operators that take no rule
 * read the shared CurrentFractionType, so their results depend on its value at the time of the
 * call.
 */
#include "lib/money.h"

#include <QStringList>
#include <cmath>
#include <limits>

#include "lib/captiontables.h"
#include "lib/clock.h"
#include "lib/defaults.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/rounding.h"
#include "lib/stringlist.h"
#include "lib/tax.h"
#include "lib/textutils.h"

namespace pelok {

TTaxType DefaultTaxType = ttExclude;
TFractionType CurrentFractionType = ftTrunc;

namespace {

// Repeats the initial values of the two globals above; a change to one place has to be made in the
// other.
void ResetMoneyDefaults() {
  DefaultTaxType = ttExclude;
  CurrentFractionType = ftTrunc;
}

// The initialiser is run for its effect, registering the reset routine while the program's statics
// are set up. The variable itself is not read.
[[maybe_unused]] const bool moneyDefaultsRegistered = RegisterProgramDefault(&ResetMoneyDefaults);

using TWide = TWideInt;

constexpr qint64 FractionUnit = 10000;      // ten-thousandths of a yen per yen
constexpr qint64 MillionthsUnit = 1000000;  // millionths per whole factor

// ApplyFraction on a wide amount, so that products outside the 64-bit range (outside the
// model anyway) do not wrap before the fraction rule. The result is whole yen, not yet
// checked against the range of an amount.
TWide FractionToWideYen(TFractionType AFractionType, TWide AValue) {
  switch (AFractionType) {
    case ftTrunc:
      // Division cuts toward zero: the magnitude is cut.
      return AValue / FractionUnit;
    case ftCeil: {
      const TWide q = AValue / FractionUnit;
      if (AValue % FractionUnit == 0) return q;
      // The quotient was cut toward zero, so a remainder moves it one yen further away: 84000 (8.4
      // yen) gives 9, while 80000 stays 8.
      return AValue < 0 ? q - 1 : q + 1;
    }
    default:
      // Ties go to the even yen: 25000 gives 2 and 35000 gives 4.
      return DivRoundHalfEven(AValue, FractionUnit);
  }
}

qint32 FractionToYen(TFractionType AFractionType, TWide AValue) {
  return static_cast<qint32>(FractionToWideYen(AFractionType, AValue));
}

// The amount with tax of a price without tax, refused when it (or the tax) does not fit
// the 32 bits every amount is kept in.
qint32 CheckedAmount(TWide AValue, qint32 AInput) {
  // Tested while still wide. 2000000000 yen at a rate of 0.1 comes to 2200000000, which a cast to
  // 32 bits would turn into -2094967296. AInput serves only the message.
  if (AValue < std::numeric_limits<qint32>::min() || AValue > std::numeric_limits<qint32>::max())
    throw EConvertError(
        QStringLiteral("金額 %1 円は税を含めると扱える範囲(%2 円から %3 円まで)を超えます。")
            .arg(AInput)
            .arg(std::numeric_limits<qint32>::min())
            .arg(std::numeric_limits<qint32>::max()));
  return static_cast<qint32>(AValue);
}

// An amount times a factor (millionths), in ten-thousandths of a yen: a * f / 10^6 * 10^4.
TWide TimesMillionths(qint32 AAmount, qint64 AFactor) {
  // The divisor is 100. For 105 yen and a rate of 0.08, 105 * 80000 / 100 gives 84000, that is 8.4
  // yen.
  return DivRoundHalfEven(TWide(AAmount) * AFactor, MillionthsUnit / FractionUnit);
}

// An amount divided by a divisor (millionths), in ten-thousandths of a yen:
// a / (d / 10^6) * 10^4.
TWide DividedByMillionths(qint32 AAmount, qint64 ADivisor) {
  // Reached also by a tiny divisor: 0.0000004 is already 0 in millionths.
  if (ADivisor == 0) throw EDivByZero(QStringLiteral("0 で割ることはできません。"));
  // Multiplying first keeps four decimals: 1100 yen by 1.1 is 1100 * 10^10 / 1100000 = 10000000,
  // that is 1000 yen. The largest amounts times 10^10 pass the 64-bit range, hence TWide.
  return DivRoundHalfEven(TWide(AAmount) * MillionthsUnit * FractionUnit, ADivisor);
}

constexpr const char16_t* TaxTypeCaptions[] = {u"税なし", u"税別", u"税込"};
constexpr const char16_t* RoundTypeCaptions[] = {
    u"そのまま",          u"1円の位を四捨五入", u"10円の位を四捨五入", u"10円未満切り捨て",
    u"100円未満切り捨て", u"1円の位を切り上げ", u"10円の位を切り上げ"};
constexpr const char16_t* FractionTypeCaptions[] = {u"切捨て", u"四捨五入", u"切上げ"};
constexpr const char16_t* TaxCalcMethodCaptions[] = {u"明細ごとに計算", u"合計から計算"};
constexpr const char16_t* PaymentTypeCaptions[] = {u"現金",   u"クレジット", u"商品券",
                                                   u"その他", u"前払い",     u"後払い"};
// Runs parallel to the table above: both are indexed by the same TPaymentType.
constexpr const char16_t* PaymentTypeShortCaptions[] = {u"現", u"カ", u"券", u"他", u"前", u"後"};
constexpr const char16_t* MoneyKindCaptions[] = {u"1円玉",    u"5円玉",    u"10円玉",   u"50円玉",
                                                 u"100円玉",  u"500円玉",  u"1000円札", u"2000円札",
                                                 u"5000円札", u"10000円札"};
// Same order as MoneyKindCaptions and MoneyKindValues, so one ordinal finds the name, the plain
// text and the denomination.
constexpr const char16_t* MoneyKindPlainCaptions[] = {u"1円",    u"5円",    u"10円",   u"50円",
                                                      u"100円",  u"500円",  u"1000円", u"2000円",
                                                      u"5000円", u"10000円"};

}  // namespace

// ---------------------------------------------------------------------------------------
// Sets and captions

int TaxTypesToInt(TTaxTypes AValue) {
  return static_cast<int>(AValue.Bits());
}
TTaxTypes IntToTaxTypes(int AValue) {
  // A negative integer is read as its bit pattern and then masked, so -1 gives the full set.
  return TTaxTypes::FromBits(static_cast<quint32>(AValue));
}
int PaymentTypesToInt(TPaymentTypes AValue) {
  return static_cast<int>(AValue.Bits());
}
TPaymentTypes IntToPaymentTypes(int AValue) {
  return TPaymentTypes::FromBits(static_cast<quint32>(AValue));
}

QString TaxTypeToStr(TTaxType AValue) {
  return CaptionAt(TaxTypeCaptions, AValue);
}
QString RoundTypeToStr(TRoundType AValue) {
  return CaptionAt(RoundTypeCaptions, AValue);
}
QString FractionTypeToStr(TFractionType AValue) {
  return CaptionAt(FractionTypeCaptions, AValue);
}
QString TaxCalcMethodToStr(TTaxCalcMethod AValue) {
  return CaptionAt(TaxCalcMethodCaptions, AValue);
}
QString PaymentTypeToStr(TPaymentType AValue, bool AShort) {
  return AShort ? CaptionAt(PaymentTypeShortCaptions, AValue)
                : CaptionAt(PaymentTypeCaptions, AValue);
}
QString MoneyKindToStr(TMoneyKind AValue, bool APlain) {
  return APlain ? CaptionAt(MoneyKindPlainCaptions, AValue) : CaptionAt(MoneyKindCaptions, AValue);
}

QString PaymentTypesToStr(TPaymentTypes AValue) {
  QStringList parts;
  for (int i = 0; i < PaymentTypeCount; ++i) {
    const auto type = static_cast<TPaymentType>(i);
    if (AValue.Contains(type)) parts << PaymentTypeToStr(type, true);
  }
  // The set stored as 9 (bits 0 and 3) gives 現/他.
  return parts.join(QLatin1Char('/'));
}

// ---------------------------------------------------------------------------------------
// Rounding

qint32 RoundValue(qint32 AValue, TRoundType ARoundType) {
  const qint64 sign = AValue < 0 ? -1 : 1;
  // The rules below see only the magnitude, and the sign returns at the end. Widening comes before
  // the negation because the smallest qint32 has no positive counterpart in 32 bits.
  const qint64 m = AValue < 0 ? -qint64(AValue) : qint64(AValue);
  qint64 r;
  switch (ARoundType) {
    case rtRound1:
      // A tie goes to the even ten: 25 gives 20 but 35 gives 40.
      r = static_cast<qint64>(DivRoundHalfEven(m, 10)) * 10;
      break;
    case rtRound10:
      r = static_cast<qint64>(DivRoundHalfEven(m, 100)) * 100;
      break;
    case rtCut1:
      r = m / 10 * 10;
      break;
    case rtCut10:
      r = m / 100 * 100;
      break;
    case rtUp1:
      // Adding 9 lifts all but exact tens: 120 stays 120 and 121 gives 130.
      r = (m + 9) / 10 * 10;
      break;
    case rtUp10:
      // The same with hundreds: 100 stays 100 and 101 gives 200.
      r = (m + 99) / 100 * 100;
      break;
    default:
      r = m;
      break;
  }
  return static_cast<qint32>(sign * r);
}

qint32 RoundPrice(TRoundType ARoundType, TPrice& APrice) {
  const qint32 old = APrice.WithTax;
  APrice.WithTax = RoundValue(old, ARoundType);
  // Positive when the total went down, negative when it went up: 1234 returns 4 under rtCut1 and
  // -6 under rtUp1. WithoutTax and Tax keep their values, so the three amounts may no longer add
  // up.
  return old - APrice.WithTax;
}

qint32 ApplyFraction(TFractionType AFractionType, qint64 AValue) {
  return FractionToYen(AFractionType, AValue);
}

qint64 ToMillionths(double AValue) {
  const double scaled = AValue * double(MillionthsUnit);
  // Also false for NaN.
  if (!(std::fabs(scaled) < 9.0e18))
    throw EConvertError(QStringLiteral("%1 は金額の計算に使えない数値です。").arg(AValue));
  // Rounding removes the binary noise of a decimal such as 1.1, which becomes exactly 1100000.
  return std::llround(scaled);
}

// ---------------------------------------------------------------------------------------
// TPrice

void TPrice::SetValues(qint32 AWithoutTax, qint32 ATax, qint32 AWithTax) {
  WithoutTax = AWithoutTax;
  Tax = ATax;
  WithTax = AWithTax;
}

qint32 TPrice::GetValue(TTaxType ATaxType) const {
  return ATaxType == ttInclude ? WithTax : WithoutTax;
}

void TPrice::SetValue(qint32 AValue, TTaxType ATaxType, double ARate, TFractionType AFractionType) {
  // NaN needs its own test because NaN < 0 is false.
  if (std::isnan(ARate) || ARate < 0) ARate = TTax::GetRate(Date());
  switch (ATaxType) {
    case ttNone:
      SetValues(AValue, 0, AValue);
      break;
    case ttExclude: {
      // Checked before anything changes: a refused amount leaves the price as it was.
      const TWide tax =
          FractionToWideYen(AFractionType, TimesMillionths(AValue, ToMillionths(ARate)));
      // 105 yen at a rate of 0.08 has 8.4 yen of tax; ftTrunc makes that 8 and the total 113.
      const qint32 withTax = CheckedAmount(TWide(AValue) + tax, AValue);
      // Arguments are evaluated before the call, so a refusal here also comes before any change.
      SetValues(AValue, CheckedAmount(tax, AValue), withTax);
      break;
    }
    case ttInclude:
      // |AValue| / (1 + rate) with a rate of 0 or more: the amount without tax and the tax
      // are never larger than AValue.
      WithTax = AValue;
      WithoutTax = FractionToYen(AFractionType,
                                 DividedByMillionths(AValue, MillionthsUnit + ToMillionths(ARate)));
      // Taken as the difference, so the parts add up under any fraction rule: 1000 yen with tax at
      // 0.1 is 909.09 without, cut to 909, which leaves 91.
      Tax = WithTax - WithoutTax;
      break;
  }
}

void TPrice::SetValue(qint32 AValue, TTaxType ATaxType, double ARate) {
  SetValue(AValue, ATaxType, ARate, CurrentFractionType);
}

void TPrice::SetValue(const QString& AValue, TTaxType ATaxType, double ARate) {
  SetValue(MoneyStrToInt(AValue), ATaxType, ARate);
}

QString TPrice::ToString() const {
  return QStringLiteral("%1;%2;%3").arg(WithoutTax).arg(Tax).arg(WithTax);
}

void TPrice::FromString(const QString& S) {
  // Cleared first so that the early return below leaves the zero price and not the old one.
  Clear();
  TStringList parts;
  parts.SetDelimiter(QLatin1Char(';'));
  parts.SetQuoteChar(QLatin1Char('"'));
  parts.SetStrictDelimiter(false);
  parts.SetDelimitedText(S);
  if (parts.Count() != 3) return;
  // The parts are taken as they stand; nothing checks that the first two add up to the third.
  SetValues(StrToIntDef(parts.Strings(0), 0), StrToIntDef(parts.Strings(1), 0),
            StrToIntDef(parts.Strings(2), 0));
}

TPrice& TPrice::operator+=(const TPrice& A) {
  // Tax is summed, not worked out again: twice 109;8;117 gives 218;16;234, though 218 yen at 0.08
  // would bear 17 when cut.
  WithoutTax += A.WithoutTax;
  Tax += A.Tax;
  WithTax += A.WithTax;
  return *this;
}

TPrice& TPrice::operator-=(const TPrice& A) {
  WithoutTax -= A.WithoutTax;
  Tax -= A.Tax;
  WithTax -= A.WithTax;
  return *this;
}

TPrice operator+(const TPrice& A, const TPrice& B) {
  TPrice r = A;
  return r += B;
}

TPrice operator-(const TPrice& A, const TPrice& B) {
  TPrice r = A;
  return r -= B;
}

TPrice Multiply(const TPrice& A, double AFactor, TFractionType AFractionType) {
  const qint64 f = ToMillionths(AFactor);
  const auto times = [f, AFractionType](qint32 a) {
    return FractionToYen(AFractionType, TimesMillionths(a, f));
  };
  // Each amount meets the fraction rule by itself, so the parts can drift from the total:
  // 109;9;118 times 0.5 under ftTrunc gives 54;4;59. A caller that needs them to agree can use
  // FixTax.
  return TPrice(times(A.WithoutTax), times(A.Tax), times(A.WithTax));
}

TPrice Divide(const TPrice& A, double ADivisor, TFractionType AFractionType) {
  const qint64 d = ToMillionths(ADivisor);
  const auto divided = [d, AFractionType](qint32 a) {
    return FractionToYen(AFractionType, DividedByMillionths(a, d));
  };
  return TPrice(divided(A.WithoutTax), divided(A.Tax), divided(A.WithTax));
}

TPrice operator*(const TPrice& A, double AFactor) {
  return Multiply(A, AFactor, CurrentFractionType);
}

TPrice operator/(const TPrice& A, double ADivisor) {
  return Divide(A, ADivisor, CurrentFractionType);
}

TPrice Div(const TPrice& A, qint32 N) {
  if (N == 0) throw EDivByZero(QStringLiteral("0 で割ることはできません。"));
  // 64-bit so that INT_MIN div -1 does not trap; the result is outside the model then.
  const auto div = [N](qint32 a) { return static_cast<qint32>(qint64(a) / N); };
  // Plain integer division without millionths or a fraction rule, so CurrentFractionType has no
  // say: -7 by 2 gives -3.
  return TPrice(div(A.WithoutTax), div(A.Tax), div(A.WithTax));
}

bool operator>(const TPrice& A, const TPrice& B) {
  // Strict in Tax as well, so of two prices with the same tax neither is greater: 200;0;200 >
  // 100;0;100 is false.
  return A.WithoutTax > B.WithoutTax && A.Tax > B.Tax && A.WithTax > B.WithTax;
}

bool operator>=(const TPrice& A, const TPrice& B) {
  // Not the opposite of <: between 100;10;110 and 120;8;128 neither >= nor <= holds, so these
  // operators give no total order to sort by.
  return A.WithoutTax >= B.WithoutTax && A.Tax >= B.Tax && A.WithTax >= B.WithTax;
}

bool operator<(const TPrice& A, const TPrice& B) {
  return A.WithoutTax < B.WithoutTax && A.Tax < B.Tax && A.WithTax < B.WithTax;
}

bool operator<=(const TPrice& A, const TPrice& B) {
  return A.WithoutTax <= B.WithoutTax && A.Tax <= B.Tax && A.WithTax <= B.WithTax;
}

}  // namespace pelok
