#pragma once
// The price totals that a slip, and each visit kind of it, add up from their lines: unit
// prices, sales, discounts, costs and profits of the technical lines, of the retail lines
// and of all lines. TSlip and TSlipService hold them as one block (TSlipTotalsHolder) with
// the same properties; each stores its own selection in its own JSON key order (the texts
// are a stored format), listed here as tables of keys.

#include <QtGlobal>
#include <span>

#include "lib/menutypes.h"
#include "lib/money.h"

namespace pelok {

struct TSlipTotals {
  TPrice TechPrice;
  TPrice ItemPrice;
  TPrice TotalPrice;
  TPrice TechSales;
  TPrice ItemSales;
  TPrice SubTotalSales;
  TPrice TotalSales;
  TPrice TechOff;
  TPrice ItemOff;
  TPrice TotalOff;
  TPrice TechCost;
  TPrice ItemCost;
  TPrice TotalCost;
  TPrice TechProfit;
  TPrice ItemProfit;
  TPrice TotalProfit;

  void Clear() { *this = TSlipTotals(); }
  // Adds one line's unit price, sales and discount: to the technical or retail figures
  // for a line of that kind (other kinds only to the whole), and to TotalPrice,
  // SubTotalSales and TotalOff.
  void AddLine(TMenuKind AKind, const TPrice& APrice, const TPrice& ASales, const TPrice& AOff);

  bool operator==(const TSlipTotals& A) const = default;
};

// One stored total: its JSON key and its field.
struct TSlipTotalsField {
  const char* Key;
  TPrice TSlipTotals::*Field;
};
using TSlipTotalsFields = std::span<const TSlipTotalsField>;

// What a slip stores, in its key order. The profits are left out: Calc derives them again
// and a slip read from its history has none, so they take no part in its copy and
// comparison either.
extern const TSlipTotalsField SlipStoredTotals[13];
// What a visit kind stores, in its key order: all sixteen.
extern const TSlipTotalsField ServiceStoredTotals[16];

// Copies or compares only the listed totals.
void AssignTotals(TSlipTotals& ADest, const TSlipTotals& ASource, TSlipTotalsFields AFields);
bool SameTotals(const TSlipTotals& A, const TSlipTotals& B, TSlipTotalsFields AFields);

// The totals as the properties of their owner (TSlip, TSlipService).
class TSlipTotalsHolder {
 public:
  const TSlipTotals& Totals() const { return FTotals; }

  const TPrice& TechPrice() const { return FTotals.TechPrice; }
  void SetTechPrice(const TPrice& AValue) { FTotals.TechPrice = AValue; }
  const TPrice& ItemPrice() const { return FTotals.ItemPrice; }
  void SetItemPrice(const TPrice& AValue) { FTotals.ItemPrice = AValue; }
  const TPrice& TotalPrice() const { return FTotals.TotalPrice; }
  void SetTotalPrice(const TPrice& AValue) { FTotals.TotalPrice = AValue; }
  const TPrice& TechSales() const { return FTotals.TechSales; }
  void SetTechSales(const TPrice& AValue) { FTotals.TechSales = AValue; }
  const TPrice& ItemSales() const { return FTotals.ItemSales; }
  void SetItemSales(const TPrice& AValue) { FTotals.ItemSales = AValue; }
  const TPrice& SubTotalSales() const { return FTotals.SubTotalSales; }
  void SetSubTotalSales(const TPrice& AValue) { FTotals.SubTotalSales = AValue; }
  const TPrice& TotalSales() const { return FTotals.TotalSales; }
  void SetTotalSales(const TPrice& AValue) { FTotals.TotalSales = AValue; }
  const TPrice& TechOff() const { return FTotals.TechOff; }
  void SetTechOff(const TPrice& AValue) { FTotals.TechOff = AValue; }
  const TPrice& ItemOff() const { return FTotals.ItemOff; }
  void SetItemOff(const TPrice& AValue) { FTotals.ItemOff = AValue; }
  const TPrice& TotalOff() const { return FTotals.TotalOff; }
  void SetTotalOff(const TPrice& AValue) { FTotals.TotalOff = AValue; }
  const TPrice& TechCost() const { return FTotals.TechCost; }
  void SetTechCost(const TPrice& AValue) { FTotals.TechCost = AValue; }
  const TPrice& ItemCost() const { return FTotals.ItemCost; }
  void SetItemCost(const TPrice& AValue) { FTotals.ItemCost = AValue; }
  const TPrice& TotalCost() const { return FTotals.TotalCost; }
  void SetTotalCost(const TPrice& AValue) { FTotals.TotalCost = AValue; }
  const TPrice& TechProfit() const { return FTotals.TechProfit; }
  void SetTechProfit(const TPrice& AValue) { FTotals.TechProfit = AValue; }
  const TPrice& ItemProfit() const { return FTotals.ItemProfit; }
  void SetItemProfit(const TPrice& AValue) { FTotals.ItemProfit = AValue; }
  const TPrice& TotalProfit() const { return FTotals.TotalProfit; }
  void SetTotalProfit(const TPrice& AValue) { FTotals.TotalProfit = AValue; }

 protected:
  TSlipTotals FTotals;
};

}  // namespace pelok
