/*
 * Checks that the totals of a slip add up per kind of line and overall, and that the copy and
 * comparison helpers touch just the totals named in a field table. The second test walks pointers
 * to members through both tables, so one loop body serves the two lists. It relies on a
 * hand-written array of totals, which has to grow together with the struct.
 */
#include "lib/sliptotals.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pelok {
namespace {

// Looks for one total in a table by comparing member pointers; the entry's Key plays no part.
bool Listed(TSlipTotalsFields AFields, TPrice TSlipTotals::*AField) {
  for (const TSlipTotalsField& field : AFields) {
    if (field.Field == AField) return true;
  }
  return false;
}

TEST(SlipTotals, AddLineCountsTheKindAndTheWhole) {
  TSlipTotals totals;
  totals.AddLine(mkTech, TPrice(1000, 100, 1100), TPrice(900, 90, 990), TPrice(100, 10, 110));
  totals.AddLine(mkItem, TPrice(500, 50, 550), TPrice(500, 50, 550), TPrice());
  // No course total is checked, so this line shows only in the sums: 1000 + 500 + 300 = 1800, and
  // 100 + 0 + 1 = 101 off.
  totals.AddLine(mkCourse, TPrice(300, 0, 300), TPrice(300, 0, 300), TPrice(1, 0, 1));
  EXPECT_EQ(totals.TechPrice, TPrice(1000, 100, 1100));
  EXPECT_EQ(totals.TechSales, TPrice(900, 90, 990));
  EXPECT_EQ(totals.TechOff, TPrice(100, 10, 110));
  EXPECT_EQ(totals.ItemPrice, TPrice(500, 50, 550));
  EXPECT_EQ(totals.ItemSales, TPrice(500, 50, 550));
  EXPECT_EQ(totals.TotalPrice, TPrice(1800, 150, 1950));
  EXPECT_EQ(totals.SubTotalSales, TPrice(1700, 140, 1840));
  EXPECT_EQ(totals.TotalOff, TPrice(101, 10, 111));
  // Sales after discounts, costs and profits are the owner's to work out.
  EXPECT_EQ(totals.TotalSales, TPrice());
  EXPECT_EQ(totals.TotalCost, TPrice());
  totals.Clear();
  EXPECT_EQ(totals, TSlipTotals());
}

TEST(SlipTotals, OnlyTheListedTotalsAreCopiedAndCompared) {
  // Every total of the struct, each once.
  TPrice TSlipTotals::*const all[] = {
      &TSlipTotals::TechPrice,  &TSlipTotals::ItemPrice,  &TSlipTotals::TotalPrice,
      &TSlipTotals::TechSales,  &TSlipTotals::ItemSales,  &TSlipTotals::SubTotalSales,
      &TSlipTotals::TotalSales, &TSlipTotals::TechOff,    &TSlipTotals::ItemOff,
      &TSlipTotals::TotalOff,   &TSlipTotals::TechCost,   &TSlipTotals::ItemCost,
      &TSlipTotals::TotalCost,  &TSlipTotals::TechProfit, &TSlipTotals::ItemProfit,
      &TSlipTotals::TotalProfit};
  const TSlipTotalsFields tables[] = {SlipStoredTotals, ServiceStoredTotals};
  for (const TSlipTotalsFields table : tables) {
    // A key used twice would collapse in the set and leave it smaller than the table.
    std::set<std::string> keys;
    for (const TSlipTotalsField& field : table) keys.insert(field.Key);
    EXPECT_EQ(keys.size(), table.size());
  }
  for (TPrice TSlipTotals::*field : all) {
    const bool profit = field == &TSlipTotals::TechProfit || field == &TSlipTotals::ItemProfit ||
                        field == &TSlipTotals::TotalProfit;
    // A slip leaves its profits out; a visit kind stores every total.
    EXPECT_EQ(Listed(SlipStoredTotals, field), !profit);
    EXPECT_TRUE(Listed(ServiceStoredTotals, field));
    for (const TSlipTotalsFields table : tables) {
      // With a single total set, the two objects differ under a table only if that table lists the
      // total.
      TSlipTotals source;
      source.*field = TPrice(1, 2, 3);
      TSlipTotals copy;
      EXPECT_EQ(SameTotals(source, copy, table), !Listed(table, field));
      AssignTotals(copy, source, table);
      EXPECT_EQ(copy.*field == source.*field, Listed(table, field));
      EXPECT_TRUE(SameTotals(source, copy, table));
    }
  }
}

}  // namespace
}  // namespace pelok
