#pragma once
// Integer division rounded to the nearest integer, an exact half going to the even
// neighbour: the one rounding to nearest of the model (money, tax percentages, points,
// time-card minutes), exact and the same on every machine.

namespace pelok {

// Wide enough for an amount in yen times a factor in millionths times 10^10.
using TWideInt = __int128;

// ANumerator / ADenominator to the nearest integer, an exact half to the even one; the
// signs of both count (-2.5 gives -2, 3.5 gives 4). ADenominator is not 0.
constexpr TWideInt DivRoundHalfEven(TWideInt ANumerator, TWideInt ADenominator) {
  const bool negative = (ANumerator < 0) != (ADenominator < 0);
  const TWideInt n = ANumerator < 0 ? -ANumerator : ANumerator;
  const TWideInt d = ADenominator < 0 ? -ADenominator : ADenominator;
  TWideInt q = n / d;
  const TWideInt r2 = (n % d) * 2;
  if (r2 > d || (r2 == d && (q & 1) != 0)) ++q;
  return negative ? -q : q;
}

}  // namespace pelok
