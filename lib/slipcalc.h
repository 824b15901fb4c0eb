#pragma once
// The program-wide rules that the slip calculation reads: how customers collect points
// (PointSystem) and which aggregate categories make a line a cut, a colour, a perm ...
// (TechTypeAggregates); with the captions of their settings. The application fills both
// from the shared settings at start-up; ResetProgramDefaults puts back the defaults.
// The calculation itself is TSlip::Calc (lib/slips.h).

#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <utility>

#include "lib/money.h"
#include "lib/sliplines.h"

namespace pelok {

class TSlip;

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

}  // namespace pelok
