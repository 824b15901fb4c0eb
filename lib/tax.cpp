/*
 * Holds the tax rates in one program-wide table and answers lookups by day and rate pickers from
 * it. LineRate and AttachRates take today's standard rate from GetRate. Rates are matched as whole
 * percentages through RateToPercent, so tiny differences between doubles do not matter.
 */
#include "lib/tax.h"

#include "lib/clock.h"
#include "lib/defaults.h"
#include "lib/formats.h"
#include "lib/money.h"
#include "lib/rounding.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

std::vector<TTaxRate>& Table() {
  static std::vector<TTaxRate> table;
  return table;
}

// The constant exists only for its initializer, which registers ClearRates during static
// initialization; the table inside Table() is built on first use and so needs no order between the
// two.
[[maybe_unused]] const bool taxRatesRegistered = RegisterProgramDefault(&TTax::ClearRates);

}  // namespace

const std::vector<TTaxRate>& TTax::Rates() {
  return Table();
}

TTaxRate TTax::AddRate(TDate AStartDate, TDate AEndDate, double AValue) {
  TTaxRate rate;
  rate.Value = AValue;
  rate.StartDate = AStartDate;
  rate.EndDate = AEndDate;
  Table().push_back(rate);
  return rate;
}

void TTax::ClearRates() {
  Table().clear();
}

double TTax::GetRate(TDateTime ADate) {
  if (!(ADate > 0)) ADate = Date();
  const std::vector<TTaxRate>& table = Table();
  for (auto it = table.rbegin(); it != table.rend(); ++it) {
    if (CompareDate(it->StartDate, ADate) <= 0 && CompareDate(ADate, it->EndDate) <= 0)
      return it->Value;
  }
  if (!table.empty()) return table.back().Value;
  // The consumption tax went from 8 % to 10 % on 2019-10-01.
  return ADate >= EncodeDate(2019, 10, 1) ? 0.1 : 0.08;
}

double TTax::LineRate(double AItemRate, double ADocumentRate) {
  // The negated test also catches NaN. With 10 % in force today, an item at 0.1 takes the
  // document's rate, while one at 0.08 keeps its own.
  if (!(AItemRate > 0) || RateToPercent(AItemRate) == RateToPercent(GetRate(Date())))
    return ADocumentRate;
  return AItemRate;
}

qint64 TTax::RateToPercent(double ARate) {
  // Through millionths so that 0.145 is 14.5 % (and goes to 14) on every machine.
  return qint64(DivRoundHalfEven(ToMillionths(ARate), 10000));
}

int TTax::AttachRates(TStringList* AList) {
  AList->Clear();
  for (const TTaxRate& rate : Table()) {
    const qint64 n = RateToPercent(rate.Value);
    // Inserting at 0 reverses the table, and the standard entry, inserted last, ends up first.
    // AList must be unsorted, since Insert raises an error on a sorted list.
    if (n > 0) AList->InsertInteger(0, QStringLiteral("税率 %1 %").arg(n), n);
  }
  const qint64 standard = RateToPercent(GetRate(Date()));
  AList->InsertInteger(0, QStringLiteral("標準の税率(%1 %)").arg(standard), 0);
  return AList->Count();
}

double TTax::SelectedRate(const TStringList* AList, int AIndex) {
  if (AIndex <= 0) return 0;
  return double(AList->Integers(AIndex)) / 100;
}

int TTax::FindRate(const TStringList* AList, double ARate) {
  // A rate that rounds to 0 % matches the standard entry, whose attached integer is 0.
  const qint64 n = RateToPercent(ARate);
  for (int i = 0; i < AList->Count(); ++i) {
    if (AList->Integers(i) == n) return i;
  }
  return 0;
}

QString TTax::GetInformation() {
  const QString dateFormat = QStringLiteral("yyyy年MM月dd日");
  QString result;
  for (const TTaxRate& rate : Table()) {
    result += FormatFloat(QStringLiteral(".#%"), rate.Value * 100) + QStringLiteral(" : ") +
              FormatDateTime(dateFormat, rate.StartDate) + QStringLiteral(" ～ ") +
              FormatDateTime(dateFormat, rate.EndDate) + QStringLiteral("\r\n");
  }
  return result;
}

}  // namespace pelok
