/*
 * Adds slip lines up into a block of totals, and copies or compares chosen totals of two blocks.
 * The choice is a table pairing JSON keys with member pointers, so one loop serves both tables,
 * and the caller decides by the table it passes which totals take part.
 */
#include "lib/sliptotals.h"

namespace pelok {

// With a row too few the code still compiles, but the last entry holds a null key and a null
// member pointer, which the loops below would follow.
const TSlipTotalsField SlipStoredTotals[13] = {
    {"TechPrice", &TSlipTotals::TechPrice},   {"ItemPrice", &TSlipTotals::ItemPrice},
    {"TotalPrice", &TSlipTotals::TotalPrice}, {"TechSales", &TSlipTotals::TechSales},
    {"ItemSales", &TSlipTotals::ItemSales},   {"SubTotalSales", &TSlipTotals::SubTotalSales},
    {"TotalSales", &TSlipTotals::TotalSales}, {"TechOff", &TSlipTotals::TechOff},
    {"ItemOff", &TSlipTotals::ItemOff},       {"TotalOff", &TSlipTotals::TotalOff},
    {"TechCost", &TSlipTotals::TechCost},     {"ItemCost", &TSlipTotals::ItemCost},
    {"TotalCost", &TSlipTotals::TotalCost},
};

const TSlipTotalsField ServiceStoredTotals[16] = {
    {"TechPrice", &TSlipTotals::TechPrice},
    {"ItemPrice", &TSlipTotals::ItemPrice},
    {"TotalPrice", &TSlipTotals::TotalPrice},
    {"TechOff", &TSlipTotals::TechOff},
    {"ItemOff", &TSlipTotals::ItemOff},
    {"TotalOff", &TSlipTotals::TotalOff},
    {"TechSales", &TSlipTotals::TechSales},
    {"ItemSales", &TSlipTotals::ItemSales},
    {"SubTotalSales", &TSlipTotals::SubTotalSales},
    {"TotalSales", &TSlipTotals::TotalSales},
    {"TechCost", &TSlipTotals::TechCost},
    {"ItemCost", &TSlipTotals::ItemCost},
    {"TotalCost", &TSlipTotals::TotalCost},
    {"TechProfit", &TSlipTotals::TechProfit},
    {"ItemProfit", &TSlipTotals::ItemProfit},
    {"TotalProfit", &TSlipTotals::TotalProfit},
};

void TSlipTotals::AddLine(TMenuKind AKind, const TPrice& APrice, const TPrice& ASales,
                          const TPrice& AOff) {
  // A technical line of 5000 and a line of another kind of 300 give TechPrice 5000 and TotalPrice
  // 5300.
  if (AKind == mkTech) {
    TechPrice += APrice;
    TechSales += ASales;
    TechOff += AOff;
  } else if (AKind == mkItem) {
    ItemPrice += APrice;
    ItemSales += ASales;
    ItemOff += AOff;
  }
  // TotalSales, the costs and the profits stay untouched here.
  TotalPrice += APrice;
  SubTotalSales += ASales;
  TotalOff += AOff;
}

void AssignTotals(TSlipTotals& ADest, const TSlipTotals& ASource, TSlipTotalsFields AFields) {
  // Totals missing from AFields keep their old values in ADest.
  for (const TSlipTotalsField& field : AFields) ADest.*field.Field = ASource.*field.Field;
}

bool SameTotals(const TSlipTotals& A, const TSlipTotals& B, TSlipTotalsFields AFields) {
  for (const TSlipTotalsField& field : AFields) {
    if (!(A.*field.Field == B.*field.Field)) return false;
  }
  return true;
}

}  // namespace pelok
