#pragma once
// How the program counts money: whole yen, prices as (without tax, tax, with tax), the
// rounding of fractions of a yen and of slip totals, and the enumerations of tax
// handling, rounding, payment kinds and coin and note kinds with their captions.
//
// Money is exact and the same on every machine: rates and factors are turned into
// integers of millionths once, every intermediate amount is an integer (ten-thousandths
// of a yen where a fraction matters) and every rounding to nearest goes half to even.

#include <QString>
#include <QtGlobal>
#include <initializer_list>

namespace pelok {

// Enumerations are stored (columns, settings, JSON) as their ordinals: keep the order.
// The fixed underlying type makes every stored ordinal a valid value, also one outside the
// list (the rounding and tax rules define what such a value does).
enum TTaxType : int { ttNone, ttExclude, ttInclude };
enum TRoundType : int { rtNotRound, rtRound1, rtRound10, rtCut1, rtCut10, rtUp1, rtUp10 };
enum TFractionType : int { ftTrunc, ftRound, ftCeil };
enum TTaxCalcMethod : int { tcmSeparate, tcmTotal };
enum TOffType : int { otFromWithoutTax, otFromWithTax };
enum TPaymentType : int { ptCash, ptCredit, ptGift, ptElse, ptBefore, ptAfter };
enum TPaymentStatus : int { psNone, psPart, psPaid };
enum TMoneyKind : int { mk1, mk5, mk10, mk50, mk100, mk500, mk1000, mk2000, mk5000, mk10000 };

constexpr int TaxTypeCount = 3;
constexpr int RoundTypeCount = 7;
constexpr int FractionTypeCount = 3;
constexpr int TaxCalcMethodCount = 2;
constexpr int PaymentTypeCount = 6;
constexpr int MoneyKindCount = 10;

// Denomination of each TMoneyKind in yen, in ordinal order.
constexpr qint32 MoneyKindValues[MoneyKindCount] = {1,   5,    10,   50,   100,
                                                    500, 1000, 2000, 5000, 10000};

// A set of an enumeration with ACount values; as a number it is a bit mask with bit n
// for the value of ordinal n (that number is what gets stored).
template <typename E, int ACount>
class TEnumSet {
  static_assert(ACount > 0 && ACount <= 32);

 public:
  static constexpr quint32 AllBits = ACount == 32 ? 0xFFFFFFFFu : ((1u << ACount) - 1u);

  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> AValues) {
    for (E v : AValues) Include(v);
  }
  // Bits beyond the enumeration's values are dropped.
  static constexpr TEnumSet FromBits(quint32 ABits) {
    TEnumSet s;
    s.FBits = ABits & AllBits;
    return s;
  }
  constexpr quint32 Bits() const { return FBits; }

  constexpr bool Contains(E AValue) const { return Valid(AValue) && (FBits & Bit(AValue)) != 0; }
  constexpr void Include(E AValue) {
    if (Valid(AValue)) FBits |= Bit(AValue);
  }
  constexpr void Exclude(E AValue) {
    if (Valid(AValue)) FBits &= ~Bit(AValue);
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr int Count() const { return __builtin_popcount(FBits); }

  // Union, difference and intersection.
  friend constexpr TEnumSet operator+(TEnumSet A, TEnumSet B) {
    return FromBits(A.FBits | B.FBits);
  }
  friend constexpr TEnumSet operator-(TEnumSet A, TEnumSet B) {
    return FromBits(A.FBits & ~B.FBits);
  }
  friend constexpr TEnumSet operator*(TEnumSet A, TEnumSet B) {
    return FromBits(A.FBits & B.FBits);
  }
  friend constexpr bool operator==(TEnumSet A, TEnumSet B) = default;

 private:
  static constexpr bool Valid(E AValue) {
    return static_cast<int>(AValue) >= 0 && static_cast<int>(AValue) < ACount;
  }
  static constexpr quint32 Bit(E AValue) { return 1u << static_cast<int>(AValue); }

  quint32 FBits = 0;
};

using TTaxTypes = TEnumSet<TTaxType, TaxTypeCount>;
using TPaymentTypes = TEnumSet<TPaymentType, PaymentTypeCount>;

int TaxTypesToInt(TTaxTypes AValue);
TTaxTypes IntToTaxTypes(int AValue);
int PaymentTypesToInt(TPaymentTypes AValue);
TPaymentTypes IntToPaymentTypes(int AValue);

// Captions; an out-of-range value gives empty text.
QString TaxTypeToStr(TTaxType AValue);
QString RoundTypeToStr(TRoundType AValue);
QString FractionTypeToStr(TFractionType AValue);
QString TaxCalcMethodToStr(TTaxCalcMethod AValue);
// The one-character caption ("現") when AShort, else the long one ("現金").
QString PaymentTypeToStr(TPaymentType AValue, bool AShort);
// The plain amount ("500円") when APlain, else the coin or note name ("500円玉").
QString MoneyKindToStr(TMoneyKind AValue, bool APlain);
// Short captions of the members in ordinal order joined by "/" ("現/カ").
QString PaymentTypesToStr(TPaymentTypes AValue);

// Program-wide values. DefaultTaxType is the tax type of a new menu (set from the
// settings at start-up). CurrentFractionType is the fraction rule of amounts typed on
// screens: the conversions below that take no rule of their own use it. Calculations
// (slips, lines, orders) never read or set it; they pass the rule of what they compute.
// Both go back to ttExclude / ftTrunc with ResetProgramDefaults.
extern TTaxType DefaultTaxType;
extern TFractionType CurrentFractionType;

struct TPrice;

// The rounding of a slip total, symmetric for negative amounts (-25 with rtRound1 gives
// -20); rtNotRound and unknown values leave the amount.
qint32 RoundValue(qint32 AValue, TRoundType ARoundType);
// Rounds APrice.WithTax only and returns the amount rounded away (old - new).
qint32 RoundPrice(TRoundType ARoundType, TPrice& APrice);
// Whole yen of an amount in ten-thousandths of a yen, the rule working on the
// magnitude: ftTrunc cuts, ftCeil raises, ftRound (and unknown values) rounds half to
// even. -123.4 yen gives -123 cut and -124 raised.
qint32 ApplyFraction(TFractionType AFractionType, qint64 AValue);

// A rate or factor as an integer of millionths (0.1 -> 100000), rounded half away from
// zero. EConvertError for NaN and for magnitudes that do not fit.
qint64 ToMillionths(double AValue);

// A price: three independent amounts in yen. Only SetValue and FixTax tie them together.
struct TPrice {
  qint32 WithoutTax = 0;
  qint32 Tax = 0;
  qint32 WithTax = 0;

  TPrice() = default;
  TPrice(qint32 AWithoutTax, qint32 ATax, qint32 AWithTax)
      : WithoutTax(AWithoutTax), Tax(ATax), WithTax(AWithTax) {}
  static TPrice Create(qint32 AWithoutTax, qint32 ATax, qint32 AWithTax) {
    return TPrice(AWithoutTax, ATax, AWithTax);
  }

  // Sets the three amounts as given, without checking that they add up.
  void SetValues(qint32 AWithoutTax, qint32 ATax, qint32 AWithTax);
  void Clear() { SetValues(0, 0, 0); }
  void FixTax() { Tax = WithTax - WithoutTax; }
  // The amount shown for a price of that tax type: WithTax for ttInclude, else WithoutTax.
  qint32 GetValue(TTaxType ATaxType) const;
  // Sets the whole price from one amount, making whole yen under AFractionType. A
  // negative or NaN ARate means the rate of today (callers pass -1). ttExclude: the
  // fraction rule falls on the tax; ttInclude: on the amount without tax; ttNone: no tax;
  // other values leave the price. EConvertError, with the price unchanged, when the tax or
  // the amount with tax would not fit an amount (32 bits).
  void SetValue(qint32 AValue, TTaxType ATaxType, double ARate, TFractionType AFractionType);
  // The same under CurrentFractionType (amounts typed on screens).
  void SetValue(qint32 AValue, TTaxType ATaxType, double ARate);
  // The same for typed text (full-width digits, "\" and "," allowed; 0 without a number).
  void SetValue(const QString& AValue, TTaxType ATaxType, double ARate);

  // "WithoutTax;Tax;WithTax" as plain decimal integers.
  QString ToString() const;
  // Reads the ToString form; anything but exactly three parts gives the zero price and a
  // part that is no integer gives 0. Never fails.
  void FromString(const QString& S);

  TPrice& operator+=(const TPrice& A);
  TPrice& operator-=(const TPrice& A);

  // Equal when all three amounts are.
  bool operator==(const TPrice& A) const = default;
};

TPrice operator+(const TPrice& A, const TPrice& B);
TPrice operator-(const TPrice& A, const TPrice& B);
// Each amount times / divided by a floating factor, made whole yen with AFractionType.
// The factor is taken as an integer of millionths first (ToMillionths), and the rest is
// exact integer arithmetic: the product or quotient is rounded half to even to
// ten-thousandths of a yen, then ApplyFraction. So 1.1 and 0.1 behave as the decimals they
// stand for on every machine; digits of a factor beyond the sixth decimal are lost.
// Division by a factor that is 0 in millionths raises EDivByZero.
TPrice Multiply(const TPrice& A, double AFactor, TFractionType AFractionType);
TPrice Divide(const TPrice& A, double ADivisor, TFractionType AFractionType);
// The same under CurrentFractionType (amounts typed on screens).
TPrice operator*(const TPrice& A, double AFactor);
TPrice operator/(const TPrice& A, double ADivisor);
// Each amount divided by N, cut toward zero (integer division); EDivByZero for 0.
TPrice Div(const TPrice& A, qint32 N);

// All-of-three comparisons: a price that is not greater need not be less or equal.
bool operator>(const TPrice& A, const TPrice& B);
bool operator>=(const TPrice& A, const TPrice& B);
bool operator<(const TPrice& A, const TPrice& B);
bool operator<=(const TPrice& A, const TPrice& B);

}  // namespace pelok
