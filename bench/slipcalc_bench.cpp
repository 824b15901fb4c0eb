// The slip calculation on a busy slip: three visit kinds and twenty lines, each line
// served by three staff members with three assigned work steps. Besides the time, the
// benchmark reports the heap allocations of one Calc (the "allocs/calc" counter), which
// must stay 0 once the slip has been computed: the editor recomputes after every change.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "lib/clock.h"
#include "lib/slipcalc.h"
#include "lib/slips.h"

namespace {

// Counts calls of the operator new overloads below. Frees leave it alone, so the difference of two
// loads is the number of allocations between them, not of blocks still held.
std::atomic<long long> AllocationCount{0};

// malloc may answer a request for 0 bytes with null, which would read as out of memory here, so at
// least 1 byte is asked for.
void* CountedAlloc(std::size_t ASize) {
  AllocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(ASize ? ASize : 1)) return p;
  throw std::bad_alloc();
}

void* CountedAlignedAlloc(std::size_t ASize, std::align_val_t AAlign) {
  AllocationCount.fetch_add(1, std::memory_order_relaxed);
  const auto align = static_cast<std::size_t>(AAlign);
  // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up: 40
  // bytes at alignment 32 become (40+31)/32*32 = 64. Size 0 stays 0 here and becomes one whole
  // alignment unit in the next line.
  const std::size_t size = (ASize + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, size ? size : align)) return p;
  throw std::bad_alloc();
}

}  // namespace

// These operators replace the global ones for the whole program. The new and delete forms belong
// together: every delete below hands its pointer to free, which fits memory from malloc and from
// aligned_alloc alike.
void* operator new(std::size_t ASize) {
  return CountedAlloc(ASize);
}
void* operator new[](std::size_t ASize) {
  return CountedAlloc(ASize);
}
void* operator new(std::size_t ASize, std::align_val_t AAlign) {
  return CountedAlignedAlloc(ASize, AAlign);
}
void* operator new[](std::size_t ASize, std::align_val_t AAlign) {
  return CountedAlignedAlloc(ASize, AAlign);
}
void operator delete(void* APtr) noexcept {
  std::free(APtr);
}
void operator delete[](void* APtr) noexcept {
  std::free(APtr);
}
void operator delete(void* APtr, std::size_t) noexcept {
  std::free(APtr);
}
void operator delete[](void* APtr, std::size_t) noexcept {
  std::free(APtr);
}
void operator delete(void* APtr, std::align_val_t) noexcept {
  std::free(APtr);
}
void operator delete[](void* APtr, std::align_val_t) noexcept {
  std::free(APtr);
}
void operator delete(void* APtr, std::size_t, std::align_val_t) noexcept {
  std::free(APtr);
}
void operator delete[](void* APtr, std::size_t, std::align_val_t) noexcept {
  std::free(APtr);
}

namespace {

using namespace pelok;

constexpr int ServiceCount = 3;
constexpr int LineCount = 20;
constexpr int StaffPerLine = 3;

std::unique_ptr<TSlip> BuildBusySlip() {
  auto slip = std::make_unique<TSlip>();
  slip->SetKey(QStringLiteral("12_3_123"));
  slip->SetPointOff(100);
  slip->SetSpecialOff(50);
  slip->SetSpecialOffType(otFromWithoutTax);
  slip->SetRoundType(rtCut1);
  slip->SetPaymentTypes({ptCredit});
  for (int s = 0; s < ServiceCount; ++s) {
    auto service = std::make_unique<TSlipService>();
    service->SetKey(QStringLiteral("SERVICE_12_%1").arg(s + 1));
    service->SetCustomerType(ctReturn);
    service->SetIsNamed(s == 0);
    slip->Services().Add(std::move(service));
  }
  for (int i = 0; i < LineCount; ++i) {
    auto item = std::make_unique<TSlipItem>(slip.get());
    item->SetKey(QStringLiteral("MENU_12_%1").arg(i + 1));
    item->SetKind(i % 4 == 3 ? mkItem : mkTech);
    item->SetServiceKey(QStringLiteral("SERVICE_12_%1").arg(i % ServiceCount + 1));
    const TTaxType taxType = i % 3 == 2 ? ttInclude : ttExclude;
    item->SetTaxType(taxType);
    item->SetTaxRate(0.1);
    TPrice price;
    price.SetValue(1000 + 105 * i, taxType, 0.1);
    item->SetPrice(price);
    item->SetCost(TPrice(100 + i, 10, 110 + i));
    item->SetCount(1 + i % 2);
    item->SetOff(TPrice(i * 10, 0, i * 10));
    // The bits go round 1, 2, 4, 8, 16, 32. BM_SlipCalc assigns 2 to 16 to technique types, so
    // bits 1 and 32 match none of those four.
    item->SetAggregates(1 << (i % 6));
    for (int k = 0; k < StaffPerLine; ++k) {
      const QString staff = QStringLiteral("STAFF_12_%1").arg(k + 1);
      item->StaffKeys().Add(staff + (k == 0 ? QStringLiteral("=1") : QStringLiteral("=0")));
      auto work = std::make_unique<TSlipWork>();
      work->SetKey(QStringLiteral("WORK_12_%1").arg(k + 1));
      work->SetMinutes(10);
      work->SetPoint(0.5);
      work->SetPrice(TPrice(100, 10, 110));
      work->SetStaffKey(staff);
      item->Works().Add(std::move(work));
    }
    slip->Items().Add(std::move(item));
  }
  return slip;
}

void BM_SlipCalc(benchmark::State& state) {
  // A fixed clock gives each run the same moment; ResetClock at the end takes it away again.
  SetClock([] { return EncodeDateTime(2024, 3, 15, 10, 30, 0, 0); });
  PointSystem.SetEnabled(true);
  TechTypeAggregates.SetValue(stCut, 2);
  TechTypeAggregates.SetValue(stColor, 4);
  TechTypeAggregates.SetValue(stPerm, 8);
  TechTypeAggregates.SetValue(stTreatment, 16);
  auto slip = BuildBusySlip();
  // The first calculation sizes the slip's tax table once (and shows that the counter
  // counts).
  const long long first = AllocationCount.load();
  slip->Calc();
  state.counters["allocs/first calc"] = double(AllocationCount.load() - first);

  // Taken after the first Calc, so that its allocations stay out of the figure per calculation.
  const long long before = AllocationCount.load();
  long long calcs = 0;
  for (auto _ : state) {
    slip->Calc();
    benchmark::DoNotOptimize(slip->Payment());
    ++calcs;
  }
  const long long allocations = AllocationCount.load() - before;
  // The division is guarded for a loop that made no pass. One stray allocation in 1,000 passes
  // would show as 0.001, not vanish.
  state.counters["allocs/calc"] = calcs ? double(allocations) / double(calcs) : 0.0;
  state.counters["payment"] = slip->Payment();
  ResetClock();
}
BENCHMARK(BM_SlipCalc);

}  // namespace
