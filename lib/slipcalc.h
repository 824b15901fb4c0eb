#pragma once
// The slip calculation (TSlipCalculation: totals, tax, discounts, rounding, payment
// booking, slip types and points, and the operations that spread discounts or a wanted
// payment over the lines), and the program-wide rules it reads: how customers collect
// points (PointSystem) and which aggregate categories make a line a cut, a colour, a
// perm ... (TechTypeAggregates); with the captions of their settings. The application
// fills both rules from the shared settings at start-up; ResetProgramDefaults puts back
// the defaults.

#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <utility>

#include "lib/money.h"
#include "lib/sliplines.h"

namespace pelok {

class TDiscountItem;
class TSlip;
class TStringList;

// Stored as ordinals: keep the declared order.
enum TPointTarget : int { ptFixed, ptTechSales, ptItemSales, ptTotalSales };
enum TPointCalcType : int { pcRate, pcPerSales, pcCustom };
constexpr int PointTargetCount = 4;
constexpr int PointCalcTypeCount = 3;

// "固定", "技術売上", "店販売上", "総売上"; "金額の○％", "○円ごとに□ポイント", "特殊な計算";
// the receipt's discount printing 0 "印字しない", 1 "合計のみ表示", 2 "個別に表示". Empty
// text for other values.
QString GetPointTargetCaption(TPointTarget AValue);
QString GetPointCalcTypeCaption(TPointCalcType AValue);
QString GetReceiptOffTypeCaption(int AValue);

class TPointSystem;
// Replaces the point calculation of a slip; it fills the slip's point record itself.
using TPointCalcEvent = std::function<void(TPointSystem* ASender, TSlip* ASlip)>;

// The point rules.
class TPointSystem {
 public:
  // The points for a sales amount under the rules; 0 while not enabled.
  int Calc(int ASales) const;
  // The points of a slip, written with their basis into the slip's point record (which
  // is then computed); 0 and the slip untouched while not enabled.
  int Calc(TSlip& ASlip);

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  TPointTarget Target() const { return FTarget; }
  void SetTarget(TPointTarget AValue) { FTarget = AValue; }
  TPointCalcType CalcType() const { return FCalcType; }
  void SetCalcType(TPointCalcType AValue) { FCalcType = AValue; }
  TRoundType RoundType() const { return FRoundType; }
  void SetRoundType(TRoundType AValue) { FRoundType = AValue; }
  TFractionType FractionType() const { return FFractionType; }
  void SetFractionType(TFractionType AValue) { FFractionType = AValue; }
  // ttInclude: the sales with tax; otherwise without.
  TTaxType TaxType() const { return FTaxType; }
  void SetTaxType(TTaxType AValue) { FTaxType = AValue; }
  // Points per yen (pcRate).
  double Rate() const { return FRate; }
  void SetRate(double AValue) { FRate = AValue; }
  // Yen per step (pcPerSales).
  int PerSales() const { return FPerSales; }
  void SetPerSales(int AValue) { FPerSales = AValue; }
  // Points per step, and the points of ptFixed.
  int PointUnit() const { return FPointUnit; }
  void SetPointUnit(int AValue) { FPointUnit = AValue; }
  // Yen of discount per point used (the editor's PointOff).
  double ReductionRate() const { return FReductionRate; }
  void SetReductionRate(double AValue) { FReductionRate = AValue; }
  const TPointCalcEvent& OnCustomCalc() const { return FOnCustomCalc; }
  void SetOnCustomCalc(TPointCalcEvent AValue) { FOnCustomCalc = std::move(AValue); }

 private:
  bool FEnabled = false;
  TPointTarget FTarget = ptTechSales;
  TPointCalcType FCalcType = pcRate;
  TRoundType FRoundType = rtNotRound;
  TFractionType FFractionType = ftTrunc;
  TTaxType FTaxType = ttExclude;
  double FRate = 0.1;
  int FPerSales = 100;
  int FPointUnit = 1;
  double FReductionRate = 1.0;
  TPointCalcEvent FOnCustomCalc;
};

// The aggregate-category mask of each technique type: a line whose Aggregates share a
// bit with a type's mask has that technique type. All masks are 0 at program start.
class TTechTypeAggregates {
 public:
  // 0 for a value that is no technique type.
  qint32 Value(TTechType AType) const;
  // A value that is no technique type is ignored.
  void SetValue(TTechType AType, qint32 AMask);
  void Clear() { FMasks.fill(0); }

 private:
  std::array<qint32, TechTypeCount> FMasks{};
};

extern TPointSystem PointSystem;
extern TTechTypeAggregates TechTypeAggregates;

// What ApplyTotalPayment did: how many passes it made and whether the slip's payment
// came out at the wanted amount.
struct TTotalPaymentResult {
  int Passes = 0;
  bool Succeeded = false;
};

// One calculation of a slip under one fraction rule; TSlip's members of the same names
// run these.
//
// The rule is the slip's own fraction type (set from DefaultFractionType when the slip is
// made and stored with it), read once when the calculation object is made and passed to
// every conversion of an amount; its lines compute under it too. The program-wide
// CurrentFractionType (the rule of amounts typed on screens) is neither read nor set, so
// slips of different rules compute at the same time on different threads.
class TSlipCalculation {
 public:
  explicit TSlipCalculation(TSlip& ASlip);

  // Computes every line and the slip's totals, tax, discounts, rounding, payment
  // booking, work figures, slip types and points.
  void Calc();
  void CheckSlipTypes();
  void CheckPaymentTypes();
  void UpdatePoint();
  // Sets the discount on the lines it applies to and computes the slip; returns the sum
  // of the discounts set.
  TPrice ApplyDiscount(const TDiscountItem& ADiscount);
  // The lines of AKind (any kind for mkElse) whose visit kind is in AServices (every
  // line when AServices is null or empty) share the discount.
  int ApplyTotalOff(int AOff, TMenuKind AKind, const TStringList* AServices);
  int ApplyTotalPercentOff(int APer, TMenuKind AKind, const TStringList* AServices);
  void ApplyAllItemPercentOff(int APer, TMenuKind AKind, const TStringList* AServices);
  // Discounts the lines so that the slip's payment becomes APayment, trying the
  // slip's fraction type and then the two others (the slip keeps the one that gets
  // there); when no pass gets there the slip's own fraction type is restored and the
  // slip computed under it again.
  TTotalPaymentResult ApplyTotalPayment(int APayment);

 private:
  // One pass of ApplyTotalPayment under this calculation's rule.
  void TotalPaymentPass(int APayment);
  // APer percent of each amount, whole yen under the rule.
  TPrice PercentOf(const TPrice& APrice, int APer) const;
  // Whether a line takes part in the total discounts.
  static bool MatchesOff(const TSlipItem& AItem, TMenuKind AKind, const TStringList* AServices);
  // The sum of the matching lines' total prices, each for its own tax type.
  qint64 MatchingTotal(TMenuKind AKind, const TStringList* AServices) const;

  TSlip& FSlip;
  const TFractionType FFractionType;
};

}  // namespace pelok
