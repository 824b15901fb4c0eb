#pragma once
// The outputs of a purchase order: the printed order sheet "注 文 書" with 20 item rows a
// page, and the text of the order mail. Both read the order as it is (its lines, totals,
// contact caption) and the issuing shop and staff member.

#include <QString>
#include <memory>

#include "lib/money.h"
#include "lib/orders.h"

class QPainter;
class QSize;

namespace pelok {

class TShop;

// The sums of an order's lines with a count by the lines' tax types.
struct TOrderSums {
  TPrice ByTax[3];
  TPrice Total;
  bool HasExclude() const {
    return ByTax[ttExclude].WithTax != 0 || ByTax[ttExclude].WithoutTax != 0;
  }
  bool HasInclude() const {
    return ByTax[ttInclude].WithTax != 0 || ByTax[ttInclude].WithoutTax != 0;
  }
  // With both kinds: the included lines with tax and the excluded ones without.
  qint64 MixedSubtotal() const {
    return qint64(ByTax[ttInclude].WithTax) + ByTax[ttExclude].WithoutTax;
  }
};

template <class TList>
TOrderSums SumOrderItems(const TList& AItems) {
  TOrderSums sums;
  for (const TOrderItem* item : AItems) {
    if (!item || item->Count() <= 0) continue;
    const TTaxType type =
        item->TaxType() >= ttNone && item->TaxType() <= ttInclude ? item->TaxType() : ttNone;
    TPrice& sum = sums.ByTax[type];
    sum.WithoutTax += item->TotalCost().WithoutTax;
    sum.Tax += item->TotalCost().Tax;
    sum.WithTax += item->TotalCost().WithTax;
    sums.Total.WithoutTax += item->TotalCost().WithoutTax;
    sums.Total.Tax += item->TotalCost().Tax;
    sums.Total.WithTax += item->TotalCost().WithTax;
  }
  return sums;
}

// "外" for tax-exclusive, "内" for tax-inclusive, empty otherwise.
QString OrderTaxMark(TTaxType AType);

// What the sheet and the mail name besides the order.
struct TOrderIssuer {
  std::unique_ptr<TShop> Shop;  // nullptr when the order's shop is gone
  QString StaffName;
  QString Greeting;  // the mail's greeting
};

constexpr int OrderSheetRows = 20;
// Pages of the sheet: one per 20 lines, none without lines.
int OrderSheetPageCount(const TOrder& AOrder);
// Draws page APage (from 0) of APageCount on a page of ASize pixels.
void DrawOrderSheetPage(QPainter& APainter, const QSize& ASize, const TOrder& AOrder,
                        const TOrderIssuer& AIssuer, int APage, int APageCount);
// The order mail's text, lines joined by CR LF.
QString OrderMailBody(const TOrder& AOrder, const TOrderIssuer& AIssuer);

}  // namespace pelok
