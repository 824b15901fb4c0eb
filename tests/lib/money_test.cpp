/*
 * Checks the arithmetic, rounding, text forms and captions of money amounts, largely by running
 * tables of inputs against results worked out by hand. The price tests use TPrice, three separate
 * amounts in the order without tax, tax, with tax; the coin tests use counts indexed by
 * TMoneyKind. Where no fraction rule or rate is passed in, the outcome comes from program-wide
 * state: CurrentFractionType, the TTax rates and the clock. Some tests change the rule or the
 * rates and leave them changed, so a test here depends on starting from the defaults.
 */
#include "lib/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "lib/coincounts.h"
#include "lib/datetime.h"
#include "lib/defaults.h"
#include "lib/errors.h"
#include "lib/tax.h"
#include "tests/support/testenv.h"

namespace pelok {

// Readable failures: "(1234, 123, 1357)".
static void PrintTo(const TPrice& APrice, std::ostream* AOut) {
  *AOut << "(" << APrice.WithoutTax << ", " << APrice.Tax << ", " << APrice.WithTax << ")";
}

namespace {

// Stored ordinals: columns, settings and JSON hold these numbers.
static_assert(ttInclude == 2 && rtUp10 == 6 && ftCeil == 2 && tcmTotal == 1);
// The mask and coin tests below build on these numbers: ptAfter at 5 gives the highest payment
// bit, 32, and mk10000 at 9 makes the ten thousand yen note the tenth and last count.
static_assert(otFromWithTax == 1 && ptAfter == 5 && psPaid == 2 && mk10000 == 9);

// SetValue rounds one amount and gets the other by adding or subtracting, so the three always
// agree. Without tax, 1234 at 0.1 gives a tax of 123.4, cut to 123 or raised to 124, and the sum
// follows. With tax, 1000 / 1.1 is 909.09, cut to 909 or raised to 910, and the tax is what
// remains, 91 or 90.
TEST(MoneySetValue, SplitsAmountByTaxTypeAndFraction) {
  struct Case {
    // Read as the amount with tax for ttInclude and as the amount without tax otherwise; for
    // ttNone it also becomes the amount with tax.
    qint32 value;
    TTaxType type;
    double rate;
    TFractionType fraction;
    TPrice expected;
  } cases[] = {
      // The fraction rule falls on the tax when the amount is without tax.
      {1234, ttExclude, 0.1, ftTrunc, {1234, 123, 1357}},
      {1234, ttExclude, 0.1, ftCeil, {1234, 124, 1358}},
      {1234, ttExclude, 0.1, ftRound, {1234, 123, 1357}},
      // Ties go to the even neighbour: 12.5 -> 12, 13.5 -> 14.
      {125, ttExclude, 0.1, ftRound, {125, 12, 137}},
      {135, ttExclude, 0.1, ftRound, {135, 14, 149}},
      // Exact products stay exact under every rule despite 0.1 and 0.08 in binary.
      {1000, ttExclude, 0.08, ftTrunc, {1000, 80, 1080}},
      {1000, ttExclude, 0.08, ftRound, {1000, 80, 1080}},
      {1000, ttExclude, 0.08, ftCeil, {1000, 80, 1080}},
      {1000, ttExclude, 0.1, ftCeil, {1000, 100, 1100}},
      {1100, ttInclude, 0.1, ftCeil, {1000, 100, 1100}},
      {1080, ttInclude, 0.08, ftCeil, {1000, 80, 1080}},
      // Including tax, the rule falls on the amount without tax.
      {1000, ttInclude, 0.1, ftTrunc, {909, 91, 1000}},
      {1000, ttInclude, 0.1, ftRound, {909, 91, 1000}},
      {1000, ttInclude, 0.1, ftCeil, {910, 90, 1000}},
      {1000, ttInclude, 0.08, ftRound, {926, 74, 1000}},
      // Negative amounts: the rule works on the magnitude.
      {-1234, ttExclude, 0.1, ftTrunc, {-1234, -123, -1357}},
      {-1234, ttExclude, 0.1, ftCeil, {-1234, -124, -1358}},
      {-1000, ttInclude, 0.1, ftTrunc, {-909, -91, -1000}},
      {-1000, ttInclude, 0.1, ftCeil, {-910, -90, -1000}},
      {500, ttNone, 0.1, ftCeil, {500, 0, 500}},
      {0, ttInclude, 0.1, ftCeil, {0, 0, 0}},
      {1000, ttExclude, 0, ftCeil, {1000, 0, 1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " type " << c.type << " rate " << c.rate
                                    << " fraction " << c.fraction);
    // A rule passed in wins over the program's input rule.
    CurrentFractionType = c.fraction == ftCeil ? ftTrunc : ftCeil;
    // None of the expected prices contains a 7, so an amount that SetValue failed to write would
    // show.
    TPrice p(7, 7, 7);
    p.SetValue(c.value, c.type, c.rate, c.fraction);
    EXPECT_EQ(p, c.expected);
    // Without a rule the input rule counts.
    CurrentFractionType = c.fraction;
    // The first call left the expected price in p; without this reset a second call that did
    // nothing would pass.
    p = TPrice(7, 7, 7);
    p.SetValue(c.value, c.type, c.rate);
    EXPECT_EQ(p, c.expected);
  }
}

// With no rates registered, the day alone decides: 8 % on 2019-09-30 and 10 % from 2019-10-01. The
// time of 15:00 checks that a clock late in the last day still counts as that day.
TEST(MoneySetValue, NegativeOrNanRateMeansTodaysRate) {
  test::TPinnedClock clock(EncodeDateTime(2019, 9, 30, 15, 0, 0, 0));
  TPrice p;
  p.SetValue(1000, ttExclude, -1);
  EXPECT_EQ(p, TPrice(1000, 80, 1080));
  clock.Set(EncodeDate(2019, 10, 1));
  p.SetValue(1000, ttExclude, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(p, TPrice(1000, 100, 1100));
  // A registered rate takes the place of the built-in one for its days. It has to come after the
  // 10 % check, which is made for the same day.
  TTax::AddRate(EncodeDate(2019, 10, 1), EncodeDate(9999, 12, 31), 0.05);
  // 1000 / 1.05 is 952.38, cut to 952 under the default rule, which leaves 48 as tax.
  p.SetValue(1000, ttInclude, -0.5);
  EXPECT_EQ(p, TPrice(952, 48, 1000));
}

// The value 3 lies just past ttInclude, the last tax type. Such a type raises no error and writes
// none of the three amounts.
TEST(MoneySetValue, UnknownTaxTypeLeavesPrice) {
  TPrice p(1, 2, 3);
  p.SetValue(1000, static_cast<TTaxType>(3), 0.1);
  EXPECT_EQ(p, TPrice(1, 2, 3));
}

TEST(MoneySetValue, TextIsReadAsMoney) {
  TPrice p;
  // The literal holds one backslash, the character that Japanese fonts often show as a yen sign.
  // It and the thousands comma are skipped, leaving 1234.
  p.SetValue(QStringLiteral("\\1,234"), ttExclude, 0.1);
  EXPECT_EQ(p, TPrice(1234, 123, 1357));
  // Empty text counts as zero yen and is no error; it also replaces the 1234 that p still holds.
  p.SetValue(QString(), ttInclude, 0.1);
  EXPECT_EQ(p, TPrice(0, 0, 0));
}

// The bounds are exact to one yen. 1952257862 at 0.1 has a tax of 195225786, and the sum
// 2147483648 is one more than a qint32 holds; 1952257861 with the same tax gives exactly
// 2147483647.
TEST(MoneySetValue, AmountsBeyondTheRangeAreRefused) {
  struct Case {
    const char* text;
    TTaxType type;
    double rate;
  } cases[] = {
      // Typed amounts whose tax carries the amount with tax past 2147483647 yen.
      {"2,147,483,000", ttExclude, 0.1},
      {"1952257862", ttExclude, 0.1},
      {"-2,147,483,000", ttExclude, 0.1},
      // A tax that does not fit on its own.
      {"1000", ttExclude, 1e7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TPrice p(7, 7, 7);
    try {
      p.SetValue(QString::fromUtf8(c.text), c.type, c.rate);
      // ADD_FAILURE records the miss without leaving the test, so the remaining amounts are still
      // tried.
      ADD_FAILURE() << "no error, price " << p.ToString().toStdString();
    } catch (const EConvertError& e) {
      // The text is checked because the type alone would also accept a conversion error raised for
      // some other reason.
      EXPECT_TRUE(e.Message().contains(QStringLiteral("扱える範囲"))) << e.what();
    }
    // A refused amount leaves the price as it was.
    EXPECT_EQ(p, TPrice(7, 7, 7));
  }

  // The largest amounts that fit are kept whole.
  TPrice p;
  p.SetValue(QStringLiteral("1952257861"), ttExclude, 0.1);
  EXPECT_EQ(p, TPrice(1952257861, 195225786, 2147483647));
  // With tax included the typed amount is already the largest of the three, so the maximum itself
  // fits: 2147483647 / 1.1 is 1952257860.9, cut to 1952257860, and the rest is tax.
  p.SetValue(QStringLiteral("2147483647"), ttInclude, 0.1);
  EXPECT_EQ(p, TPrice(1952257860, 195225787, 2147483647));
  p.SetValue(QStringLiteral("-2147483647"), ttNone, 0.1);
  EXPECT_EQ(p, TPrice(-2147483647, 0, -2147483647));
}

// ApplyFraction turns a fixed-point amount into whole yen, where 10000 stands for one yen. The
// sign is kept and the rule works on the size: -1 under ftCeil becomes -1 yen, while -9999 under
// ftTrunc becomes 0. A tie such as 25000 goes to the even 2, and 25001 is already past the tie and
// gives 3.
TEST(MoneyRounding, ApplyFractionOnMagnitude) {
  struct Case {
    TFractionType fraction;
    // Needs 64 bits, since the largest yen amount times 10000 is about 21 trillion.
    qint64 value;  // ten-thousandths of a yen
    qint32 expected;
  } cases[] = {
      {ftTrunc, 1234000, 123},
      {ftTrunc, 1239999, 123},
      {ftTrunc, -1234000, -123},
      {ftCeil, 1230000, 123},
      {ftCeil, 1230001, 124},
      {ftCeil, -1234000, -124},
      {ftRound, 15000, 2},
      {ftRound, 25000, 2},
      {ftRound, 25001, 3},
      {ftRound, -25000, -2},
      {ftRound, -35000, -4},
      {ftRound, 14999, 1},
      {ftTrunc, 0, 0},
      {ftCeil, -1, -1},
      {ftTrunc, -9999, 0},
      {static_cast<TFractionType>(9), 25000, 2},  // unknown rules round
      {ftCeil, qint64(2147483647) * 10000, 2147483647},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ApplyFraction(c.fraction, c.value), c.expected)
        << "fraction " << c.fraction << " value " << c.value;
}

// RoundValue clears digits of a whole amount, again by size and with ties to even: in tens 25
// gives 20 and 35 gives 40. An amount that is already even stays put, as 1200 does under rtUp10.
// An unknown type returns the value unchanged, unlike ApplyFraction, which rounds.
TEST(MoneyRounding, RoundValueBySlipRule) {
  struct Case {
    qint32 value;
    // The number in the name is the digit that is cleared, not the step: rtCut1 leaves multiples
    // of 10 and rtCut10 multiples of 100.
    TRoundType type;
    qint32 expected;
  } cases[] = {
      {25, rtRound1, 20},
      {35, rtRound1, 40},
      {26, rtRound1, 30},
      {-25, rtRound1, -20},
      {150, rtRound10, 200},
      {250, rtRound10, 200},
      {251, rtRound10, 300},
      {1234, rtCut10, 1200},
      {1299, rtCut10, 1200},
      {-1234, rtCut1, -1230},
      {1200, rtUp10, 1200},
      {1201, rtUp10, 1300},
      {-1201, rtUp10, -1300},
      {1201, rtUp1, 1210},
      {1210, rtUp1, 1210},
      {1239, rtCut1, 1230},
      {1234, rtNotRound, 1234},
      {-7, rtNotRound, -7},
      {1234, static_cast<TRoundType>(12), 1234},
      {0, rtUp10, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RoundValue(c.value, c.type), c.expected) << c.value << " type " << c.type;
}

TEST(MoneyRounding, RoundPriceChangesWithTaxOnlyAndReturnsAdjustment) {
  TPrice p(1000, 80, 1088);
  // The returned adjustment is the old amount with tax minus the new one: 1088 - 1080 = 8. It is
  // negative when rounding raises the amount, as in 1081 - 1100 = -19 below.
  EXPECT_EQ(RoundPrice(rtCut1, p), 8);
  EXPECT_EQ(p, TPrice(1000, 80, 1080));
  p.SetValues(1000, 80, 1081);
  EXPECT_EQ(RoundPrice(rtUp10, p), -19);
  EXPECT_EQ(p, TPrice(1000, 80, 1100));
  EXPECT_EQ(RoundPrice(rtNotRound, p), 0);
}

TEST(MoneyPrice, AdditionAndSubtractionPerAmount) {
  const TPrice a(1000, 100, 1100);
  const TPrice b(300, 24, 330);
  EXPECT_EQ(a + b, TPrice(1300, 124, 1430));
  EXPECT_EQ(a - b, TPrice(700, 76, 770));
  TPrice c = a;
  c += b;
  c -= a;
  EXPECT_EQ(c, b);
  // The amounts are independent: nothing ties WithTax back to the others.
  EXPECT_EQ(TPrice(1, 0, 0) + TPrice(0, 0, 5), TPrice(1, 0, 5));
}

// Each of the three amounts is scaled and rounded by itself, so the results need not add up: (25,
// 3, 5) halved with ftRound is 12.5, 1.5 and 2.5, giving 12, 2 and 2. The product is first brought
// to ten-thousandths of a yen with ties to even, and the fraction rule is applied to that.
TEST(MoneyPrice, MultiplyAndDivideByFactorUnderTheFractionRule) {
  struct Case {
    TPrice price;
    bool divide;
    double factor;
    TFractionType fraction;
    TPrice expected;
  } cases[] = {
      // 1000 x 1.1 is 1100.0000000000002 in binary; exact decimal math keeps it 1100.
      {{1000, 100, 1100}, false, 1.1, ftCeil, {1100, 110, 1210}},
      {{1100, 110, 1210}, true, 1.1, ftCeil, {1000, 100, 1100}},
      {{25, 3, 5}, false, 0.5, ftRound, {12, 2, 2}},
      {{25, 3, 5}, false, 0.5, ftCeil, {13, 2, 3}},
      {{-25, -3, -5}, false, 0.5, ftTrunc, {-12, -1, -2}},
      {{-25, -3, -5}, false, 0.5, ftCeil, {-13, -2, -3}},
      {{1000, 80, 1080}, false, 0.9, ftTrunc, {900, 72, 972}},
      {{1000, 80, 1080}, true, 3, ftTrunc, {333, 26, 360}},
      {{1000, 80, 1080}, true, 3, ftCeil, {334, 27, 360}},
      {{1000, 80, 1080}, true, -3, ftCeil, {-334, -27, -360}},
      {{100, 10, 110}, false, -1, ftTrunc, {-100, -10, -110}},
      {{1, 1, 1}, false, 0.00005, ftRound, {0, 0, 0}},  // 0.5 ten-thousandths to even
      {{3, 3, 3}, false, 0.00005, ftCeil, {1, 1, 1}},   // 1.5 ten-thousandths, raised
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.divide ? "/ " : "* ") << c.factor << " fraction " << c.fraction);
    // The opposite rule is set so that Divide and Multiply would fail if they used it instead of
    // their argument.
    CurrentFractionType = c.fraction == ftCeil ? ftTrunc : ftCeil;
    EXPECT_EQ(
        c.divide ? Divide(c.price, c.factor, c.fraction) : Multiply(c.price, c.factor, c.fraction),
        c.expected);
    // The operators have no parameter for the rule and can take it only from here.
    CurrentFractionType = c.fraction;
    EXPECT_EQ(c.divide ? c.price / c.factor : c.price * c.factor, c.expected);
  }
}

// A divisor raises EDivByZero when it is zero or becomes zero in the fixed-point form. A factor
// that is no finite number raises EConvertError instead.
TEST(MoneyPrice, DivisionErrors) {
  EXPECT_THROW(TPrice(1, 2, 3) / 0.0, EDivByZero);
  EXPECT_THROW(TPrice(1, 2, 3) / 1e-9, EDivByZero);  // 0 in millionths
  EXPECT_THROW(Div(TPrice(1, 2, 3), 0), EDivByZero);
  EXPECT_THROW(TPrice(1, 2, 3) * std::nan(""), EConvertError);
  EXPECT_THROW(TPrice(1, 2, 3) * HUGE_VAL, EConvertError);
}

TEST(MoneyPrice, IntegerDivisionCutsTowardZero) {
  EXPECT_EQ(Div(TPrice(-7, 7, 8), 2), TPrice(-3, 3, 4));
  EXPECT_EQ(Div(TPrice(1000, 99, 1099), -10), TPrice(-100, -9, -109));
  // Not touched by the fraction rule.
  CurrentFractionType = ftCeil;
  // The / operator would raise 3.5 to 4 under this rule; Div still cuts it to 3.
  EXPECT_EQ(Div(TPrice(7, 7, 7), 2), TPrice(3, 3, 3));
}

// An ordering holds only if it holds for all three amounts, while != needs just one difference.
// Two prices can therefore be unordered, and !(x > y) must not be used in place of x <= y.
TEST(MoneyPrice, ComparisonsAreAllOfThree) {
  const TPrice a(100, 10, 110);
  EXPECT_TRUE(a == TPrice(100, 10, 110));
  EXPECT_TRUE(a != TPrice(100, 10, 111));
  EXPECT_FALSE(a != TPrice(100, 10, 110));
  EXPECT_TRUE(TPrice(101, 11, 111) > a);
  EXPECT_TRUE(a < TPrice(101, 11, 111));
  EXPECT_TRUE(a >= a);
  EXPECT_TRUE(a <= a);
  EXPECT_FALSE(a > a);
  EXPECT_TRUE(TPrice(100, 11, 111) >= a);
  // The equal amounts without tax are enough to make this false.
  EXPECT_FALSE(TPrice(100, 11, 111) > a);
  // One amount up, one down: neither greater nor less-or-equal.
  const TPrice mixed(101, 9, 110);
  EXPECT_FALSE(mixed > a);
  EXPECT_FALSE(mixed >= a);
  EXPECT_FALSE(mixed < a);
  EXPECT_FALSE(mixed <= a);
}

TEST(MoneyPrice, SmallOperations) {
  TPrice p(1000, 0, 1100);
  EXPECT_EQ(p.GetValue(ttInclude), 1100);
  EXPECT_EQ(p.GetValue(ttExclude), 1000);
  EXPECT_EQ(p.GetValue(ttNone), 1000);
  // FixTax derives the tax from the other two amounts, 1100 - 1000 = 100, and leaves those as they
  // are.
  p.FixTax();
  EXPECT_EQ(p, TPrice(1000, 100, 1100));
  p.Clear();
  EXPECT_EQ(p, TPrice());
  EXPECT_EQ(TPrice::Create(1, 2, 4), TPrice(1, 2, 4));
}

// Reading needs exactly three parts; with fewer or more the whole price becomes zero. With three
// parts, one that is no number or does not fit 32 bits becomes zero by itself and the others are
// kept.
TEST(MoneyPrice, TextForm) {
  EXPECT_EQ(TPrice(1000, 100, 1100).ToString(), QStringLiteral("1000;100;1100"));
  EXPECT_EQ(TPrice(-1234567, -12, 0).ToString(), QStringLiteral("-1234567;-12;0"));

  struct Case {
    const char* text;
    TPrice expected;
  } cases[] = {
      {"1000;100;1100", {1000, 100, 1100}},
      {"-909;-91;-1000", {-909, -91, -1000}},
      {"100;10", {0, 0, 0}},
      {"", {0, 0, 0}},
      {"1;2;3;4", {0, 0, 0}},
      {"100;x;110", {100, 0, 110}},
      {"100;;110", {100, 0, 110}},
      {"100 10 110", {100, 10, 110}},  // blanks also separate
      {"\"1 000\";2;3", {0, 2, 3}},    // a quoted part is taken whole
      {"100;10;99999999999", {100, 10, 0}},
  };
  for (const auto& c : cases) {
    // Starting from fives shows that failed text overwrites the old price and does not leave it
    // standing.
    TPrice p(5, 5, 5);
    p.FromString(QString::fromUtf8(c.text));
    EXPECT_EQ(p, c.expected) << c.text;
  }
}

// Each member adds the bit 1 << ordinal: ptCash is 1, ptGift 4 and ptAfter 32, together 37. The
// six payment types fill bits 0 to 5, so -1 comes back as 63.
TEST(MoneySets, BitMasksByOrdinal) {
  const TPaymentTypes set{ptCash, ptGift, ptAfter};
  EXPECT_EQ(PaymentTypesToInt(set), 1 + 4 + 32);
  EXPECT_EQ(IntToPaymentTypes(37), set);
  EXPECT_TRUE(IntToPaymentTypes(37).Contains(ptGift));
  EXPECT_FALSE(IntToPaymentTypes(37).Contains(ptCredit));
  // Bits beyond the enumeration are dropped.
  EXPECT_EQ(PaymentTypesToInt(IntToPaymentTypes(-1)), 63);
  EXPECT_EQ(TaxTypesToInt(TTaxTypes{ttNone, ttInclude}), 5);
  EXPECT_EQ(IntToTaxTypes(0xFF), (TTaxTypes{ttNone, ttExclude, ttInclude}));
  EXPECT_TRUE(IntToTaxTypes(0).Empty());
  // On these sets - takes members away and * keeps the common ones; ptElse is not in the set and
  // so drops out below.
  EXPECT_EQ(set - TPaymentTypes{ptGift}, (TPaymentTypes{ptCash, ptAfter}));
  EXPECT_EQ((set * TPaymentTypes{ptGift, ptElse}), TPaymentTypes{ptGift});
}

// The flag chooses the short caption, and a set joins short captions with slashes in ordinal
// order, whatever order its members were listed in. An ordinal outside the enumeration, above or
// below, gives an empty string.
TEST(MoneyCaptions, CaptionsByOrdinal) {
  EXPECT_EQ(PaymentTypesToStr({}), QString());
  EXPECT_EQ(PaymentTypesToStr({ptCash, ptCredit}), QStringLiteral("現/カ"));
  EXPECT_EQ(PaymentTypesToStr({ptAfter, ptGift, ptCash}), QStringLiteral("現/券/後"));
  EXPECT_EQ(PaymentTypeToStr(ptCredit, false), QStringLiteral("クレジット"));
  EXPECT_EQ(PaymentTypeToStr(ptBefore, true), QStringLiteral("前"));
  EXPECT_EQ(MoneyKindToStr(mk500, false), QStringLiteral("500円玉"));
  EXPECT_EQ(MoneyKindToStr(mk500, true), QStringLiteral("500円"));
  EXPECT_EQ(MoneyKindToStr(mk1000, false), QStringLiteral("1000円札"));
  EXPECT_EQ(TaxTypeToStr(ttInclude), QStringLiteral("税込"));
  EXPECT_EQ(RoundTypeToStr(rtUp10), QStringLiteral("10円の位を切り上げ"));
  EXPECT_EQ(FractionTypeToStr(ftRound), QStringLiteral("四捨五入"));
  EXPECT_EQ(TaxCalcMethodToStr(tcmSeparate), QStringLiteral("明細ごとに計算"));
  EXPECT_EQ(TaxTypeToStr(static_cast<TTaxType>(3)), QString());
  EXPECT_EQ(MoneyKindToStr(static_cast<TMoneyKind>(-1), true), QString());
}

TEST(MoneyDefaults, ResetRestoresProgramWideValues) {
  // Every test starts from the start-of-program values.
  EXPECT_EQ(CurrentFractionType, ftTrunc);
  EXPECT_EQ(DefaultTaxType, ttExclude);
  EXPECT_TRUE(TTax::Rates().empty());

  CurrentFractionType = ftCeil;
  DefaultTaxType = ttInclude;
  TTax::AddRate(EncodeDate(2019, 10, 1), EncodeDate(9999, 12, 31), 0.1);
  // One call has to restore both variables and empty the rate list; the values set above all
  // differ from the defaults, so a missed one shows.
  ResetProgramDefaults();
  EXPECT_EQ(CurrentFractionType, ftTrunc);
  EXPECT_EQ(DefaultTaxType, ttExclude);
  EXPECT_TRUE(TTax::Rates().empty());
}

TEST(MoneyCoinCounts, TextForm) {
  TCoinCounts c = ClearCoinCounts();
  // mk10 is the third kind after one and five yen, so its count is the third number in the text.
  c[mk10] = 3;
  c[mk10000] = 1;
  EXPECT_EQ(CoinCountsToStr(c), QStringLiteral("0,0,3,0,0,0,0,0,0,1"));
  EXPECT_EQ(StrToCoinCounts(CoinCountsToStr(c)), c);

  // Reading never fails: missing or unreadable counts become 0, numbers after the tenth are
  // ignored, and a leading blank or a minus sign is accepted. A fraction such as 1.5 is unreadable
  // and not cut to 1.
  struct Case {
    const char* text;
    TCoinCounts expected;
  } cases[] = {
      {"1,2", {1, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"x,,3,4,5,6,7,8,9,10,11", {0, 0, 3, 4, 5, 6, 7, 8, 9, 10}},
      {" 4,-2,1.5", {4, -2, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& k : cases)
    EXPECT_EQ(StrToCoinCounts(QString::fromUtf8(k.text)), k.expected) << k.text;
}

TEST(MoneyCoinCounts, TotalsAndComparison) {
  const TCoinCounts all{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // One of each kind: 1 + 5 + 10 + 50 + 100 + 500 + 1000 + 2000 + 5000 + 10000 = 18666.
  EXPECT_EQ(CoinCountsTotal(all), 18666);
  TCoinCounts oneTen = ClearCoinCounts();
  oneTen[mk10] = 1;
  TCoinCounts tenOnes = ClearCoinCounts();
  tenOnes[mk1] = 10;
  // Different counts of the same total compare equal.
  EXPECT_EQ(CompareCoinCounts(oneTen, tenOnes), 0);
  // The result is the left total minus the right one in yen, not just a sign.
  EXPECT_EQ(CompareCoinCounts(oneTen, ClearCoinCounts()), 10);
  EXPECT_EQ(CompareCoinCounts(ClearCoinCounts(), all), -18666);
  EXPECT_EQ(CoinCountsToArray(all), QList<qint32>(10, 1));
}

// 300000 notes of 10000 yen make 3000000000, more than a qint32 holds, so both the total and the
// difference must be computed in 64 bits.
TEST(MoneyCoinCounts, TotalsBeyond32Bits) {
  TCoinCounts notes = ClearCoinCounts();
  notes[mk10000] = 300000;
  EXPECT_EQ(CoinCountsTotal(notes), Q_INT64_C(3000000000));
  EXPECT_EQ(CompareCoinCounts(notes, ClearCoinCounts()), Q_INT64_C(3000000000));
  // The extremes of ten 32-bit counts.
  const qint64 max = std::numeric_limits<qint32>::max();
  const qint64 min = std::numeric_limits<qint32>::min();
  TCoinCounts most, least;
  most.fill(qint32(max));
  least.fill(qint32(min));
  EXPECT_EQ(CoinCountsTotal(most), max * 18666);
  EXPECT_EQ(CoinCountsTotal(least), min * 18666);
  EXPECT_EQ(CompareCoinCounts(least, most), (min - max) * 18666);
}

}  // namespace
}  // namespace pelok
