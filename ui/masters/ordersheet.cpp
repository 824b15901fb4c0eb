/*
 * Turns one purchase order into printed pages and into plain mail text, reading the order and the
 * issuer without changing them. DrawOrderSheetPage paints a page from the top down with a running
 * y, each block starting where the one above ended, so the order of the blocks is the layout.
 * Every page repeats the title, date, addressee and issuer; the order's details, payment and memo
 * belong to the first page, the sums to the last. OrderMailBody lists the same content without
 * paging. Both let SumOrderItems decide how the sums are laid out, but take the grand total from
 * the order itself.
 */
#include "ui/masters/ordersheet.h"

#include <QLocale>
#include <QPainter>
#include <QStringList>
#include <cmath>

#include "lib/contacts.h"
#include "lib/datetime.h"
#include "lib/formats.h"
#include "lib/shops.h"
#include "ui/toolkit/fonts.h"

namespace pelok {

namespace {

// The amount passes through a double, which is exact for whole numbers up to 2^53. 1234567 comes
// out as 1,234,567. Item counts on the sheet go through here too.
QString Money(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

// The text of a date in Japanese, as the sheet and the mail write it.
QString JapaneseDate(TDate ADate, const QString& AFormat) {
  // The locale is fixed, so the ddd in the mail's date gives a Japanese weekday whatever the
  // regional setting of the workstation.
  return QLocale(QLocale::Japanese, QLocale::Japan).toString(ToQDate(ADate), AFormat);
}

}  // namespace

// An empty mark leaves the sheet's fifth column blank, while the mail still prints its brackets
// around it, as ().
QString OrderTaxMark(TTaxType AType) {
  if (AType == ttExclude) return QStringLiteral("外");
  if (AType == ttInclude) return QStringLiteral("内");
  return QString();
}

// Adding 19 before the integer division rounds up: 20 lines give 39 / 20 = 1 page, 21 give 40 / 20
// = 2, and 0 give 19 / 20 = 0.
int OrderSheetPageCount(const TOrder& AOrder) {
  return (AOrder.Items().Count() + OrderSheetRows - 1) / OrderSheetRows;
}

// The font set on entry is the base of all measures, so every page of an order needs the same font
// and size to line up. APageCount decides which page is the last and gets the sums; a single page
// is first and last at once.
void DrawOrderSheetPage(QPainter& APainter, const QSize& ASize, const TOrder& AOrder,
                        const TOrderIssuer& AIssuer, int APage, int APageCount) {
  const QFont base = APainter.font();
  const QFontMetrics metrics(base);
  const int line = metrics.height();
  const int width = ASize.width();
  // Three sevenths of the width, rounded up (700 gives 300), shared by the addressee, the details,
  // the issuer column and the item name column.
  const int w3 = int(std::ceil(width * 3.0 / 7.0));
  const int blank = metrics.horizontalAdvance(QStringLiteral("空白"));
  const bool first = APage == 0;
  const bool last = APage == APageCount - 1;
  int y = 0;

  // Title, date, addressee.
  APainter.setFont(LargerFont(base, 4));
  int h = QFontMetrics(APainter.font()).height();
  APainter.drawText(QRect(0, y, width, h), Qt::AlignHCenter | Qt::AlignVCenter,
                    QStringLiteral("注 文 書"));
  y += h;
  APainter.setFont(base);
  APainter.drawText(
      QRect(0, y, width, line), Qt::AlignRight | Qt::AlignVCenter,
      JapaneseDate(AOrder.Date(), QStringLiteral("yyyy年M月d日")) + QStringLiteral("　"));
  y += line;
  APainter.setFont(LargerFont(base, 3));
  h = QFontMetrics(APainter.font()).height();
  APainter.drawText(QRect(0, y, w3, h), Qt::AlignLeft | Qt::AlignBottom, AOrder.ContactCaption());
  APainter.drawLine(0, y + h, w3, y + h);
  y += h;
  APainter.setFont(base);
  y += line;

  // The order's own lines at the left, the issuer at the right.
  const int infoTop = y;
  const QString labels[4] = {QStringLiteral("件名"), QStringLiteral("納品期限"),
                             QStringLiteral("納品場所"), QStringLiteral("支払方法")};
  const QString values[4] = {AOrder.Name(), AOrder.Limit(), AOrder.Place(), AOrder.PaymentMemo()};
  for (int i = 0; i < 4; ++i) {
    // Later pages draw nothing here, but y still moves on below, so the item table starts at the
    // same height on each page.
    if (first) {
      const QRect label(blank, y, w3 / 3, line);
      APainter.drawText(label, Qt::AlignRight | Qt::AlignBottom, labels[i]);
      // QRect::right() is left + width - 1. The value starts one blank after that and its width is
      // chosen so that it ends at w3, where the underline ends too.
      APainter.drawText(QRect(label.right() + blank, y, w3 - label.right() - blank, line),
                        Qt::AlignLeft | Qt::AlignBottom, values[i]);
      APainter.drawLine(blank, y + line, w3, y + line);
    }
    y += line + 4;
  }
  // The issuer column keeps its own running height, starting level with the first detail line; the
  // two columns meet again at the std::max below.
  int right = infoTop;
  const QRect issuerBox(width - w3, 0, w3, 0);
  if (const TShop* shop = AIssuer.Shop.get()) {
    APainter.setFont(LargerFont(base, 2));
    h = QFontMetrics(APainter.font()).height();
    APainter.drawText(QRect(issuerBox.left(), right, w3, h), Qt::AlignLeft, shop->Name());
    right += h;
    APainter.setFont(base);
    QStringList lines;
    if (!shop->Address().PostNo().isEmpty())
      lines << QStringLiteral("〒 ") + shop->Address().PostNo();
    lines << shop->Address().Address();
    const QString tel = shop->GetPrimaryContactValue(ckTel, false);
    if (!tel.isEmpty()) lines << QStringLiteral("TEL: ") + tel;
    for (const QString& text : lines) {
      // The text is measured in a box 1000 high so that a long address can wrap, then drawn in the
      // rectangle it really needs.
      const QRect box = APainter.boundingRect(QRect(issuerBox.left(), right, w3, 1000),
                                              Qt::AlignLeft | Qt::TextWordWrap, text);
      APainter.drawText(box, Qt::AlignLeft | Qt::TextWordWrap, text);
      // An empty address measures less than a line; the maximum keeps a full line for it.
      right += std::max(line, box.height());
    }
  }
  // Outside the shop's block on purpose of the layout: the staff name is printed even when the
  // order has no shop to show.
  if (!AIssuer.StaffName.isEmpty()) {
    APainter.drawText(QRect(issuerBox.left(), right, w3, line), Qt::AlignLeft,
                      QStringLiteral("担当 ") + AIssuer.StaffName);
    right += line;
  }
  y = std::max(y, right) + line / 2;
  APainter.drawText(QRect(0, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
                    first ? QStringLiteral("下記の通り発注いたします。よろしくお願いいたします。")
                          : QStringLiteral("　　　　前ページに記載"));
  y += line;
  APainter.drawLine(0, y, width, y);
  APainter.setFont(LargerFont(base, 2));
  const int totalHeight = int(std::lround(line * 1.5));
  APainter.drawText(QRect(0, y, w3, totalHeight), Qt::AlignRight | Qt::AlignVCenter,
                    QStringLiteral("合　計"));
  // Only the amount is tied to the first page. The label and the band are drawn on each page,
  // which keeps the heights equal.
  if (first)
    APainter.drawText(QRect(w3, y, width - w3, totalHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("　¥") + Money(AOrder.Payment()) + QStringLiteral(".－"));
  y += totalHeight;
  APainter.drawLine(0, y, width, y);
  APainter.setFont(base);
  y += line / 2;

  // The item table.
  const int rowHeight = int(std::lround(line * 1.4));
  const int c1 = w3;
  // Columns are as wide as these sample texts in the base font, so they grow with it; the memo
  // column takes what remains up to the full width.
  const int c2 = c1 + metrics.horizontalAdvance(QStringLiteral("99,999,999"));
  const int c3 = c2 + metrics.horizontalAdvance(QStringLiteral("9,999"));
  const int c4 = c3 + metrics.horizontalAdvance(QStringLiteral("99,999,999"));
  const int c5 = c4 + metrics.horizontalAdvance(QStringLiteral("9,999"));
  const int edges[7] = {0, c1, c2, c3, c4, c5, width};
  // ARow is the top of the row in pixels, not a row number; callers pass the running y.
  const auto cell = [&](int ACol, int ARow) {
    return QRect(edges[ACol], ARow, edges[ACol + 1] - edges[ACol], rowHeight);
  };
  const int tableTop = y;
  APainter.fillRect(QRect(0, y, width, rowHeight), QColor(192, 192, 192));
  const QString headings[6] = {QStringLiteral("商品名"),
                               QStringLiteral("単価"),
                               QStringLiteral("数量"),
                               QStringLiteral("金額"),
                               QString(),
                               QStringLiteral("備考")};
  for (int col = 0; col < 6; ++col) APainter.drawText(cell(col, y), Qt::AlignCenter, headings[col]);
  y += rowHeight;
  APainter.drawLine(0, y, width, y);
  // All 20 rows are ruled even where no line is left, so the table has one height. With 23 lines,
  // page 1 covers indexes 20 to 39 and fills only the first three rows.
  for (int i = 0; i < OrderSheetRows; ++i) {
    const int index = APage * OrderSheetRows + i;
    if (index < AOrder.Items().Count()) {
      const TOrderItem* item = AOrder.Items()[index];
      const TTaxType type = item->TaxType();
      APainter.drawText(cell(0, y), Qt::AlignLeft | Qt::AlignVCenter,
                        QStringLiteral("　") + item->DisplayName());
      APainter.drawText(cell(1, y), Qt::AlignRight | Qt::AlignVCenter,
                        Money(item->Cost().GetValue(type)) + QLatin1Char(' '));
      APainter.drawText(cell(2, y), Qt::AlignRight | Qt::AlignVCenter,
                        Money(item->Count()) + QLatin1Char(' '));
      APainter.drawText(cell(3, y), Qt::AlignRight | Qt::AlignVCenter,
                        Money(item->TotalCost().GetValue(type)) + QLatin1Char(' '));
      APainter.drawText(cell(4, y), Qt::AlignCenter, OrderTaxMark(type));
      APainter.drawText(cell(5, y), Qt::AlignLeft | Qt::AlignVCenter,
                        QLatin1Char(' ') + item->Memo());
    }
    y += rowHeight;
    APainter.drawLine(0, y, width, y);
  }
  const int tableBottom = y;
  for (int x : {c1, c2, c5}) APainter.drawLine(x, tableTop, x, tableBottom);

  // The sums take one of three forms: no tax-exclusive lines, only tax-exclusive among the taxed
  // ones, or both kinds.
  if (last) {
    const TOrderSums sums = SumOrderItems(AOrder.Items());
    const TPrice& total = AOrder.TotalCost();
    QList<QPair<QString, QString>> rows;
    // An order with untaxed lines only also lands here, since nothing was added under ttExclude.
    if (!sums.HasExclude()) {
      rows = {{QStringLiteral("合計 "), Money(total.WithTax) + QLatin1Char(' ')},
              {QStringLiteral("(内消費税) "),
               QStringLiteral("(") + Money(total.Tax) + QStringLiteral(") ")}};
    } else if (!sums.HasInclude()) {
      rows = {{QStringLiteral("小計 "), Money(total.WithoutTax) + QLatin1Char(' ')},
              {QStringLiteral("消費税 "), Money(total.Tax) + QLatin1Char(' ')},
              {QStringLiteral("合計 "), Money(total.WithTax) + QLatin1Char(' ')}};
    } else {
      // Included lines count with their tax and excluded ones without: 1,100 included and 2,000
      // excluded with 200 tax give a subtotal of 3,100, then 200, which add up to 3,300.
      rows = {{QStringLiteral("小計 "), Money(sums.MixedSubtotal()) + QLatin1Char(' ')},
              {QStringLiteral("外税 "), Money(sums.ByTax[ttExclude].Tax) + QLatin1Char(' ')},
              {QStringLiteral("合計 "), Money(total.WithTax) + QLatin1Char(' ')}};
    }
    for (const auto& [label, amount] : rows) {
      APainter.drawText(QRect(0, y, c3, rowHeight), Qt::AlignRight | Qt::AlignVCenter, label);
      APainter.drawText(cell(3, y), Qt::AlignRight | Qt::AlignVCenter, amount);
      y += rowHeight;
      APainter.drawLine(0, y, width, y);
    }
    // The right edge is drawn at width - 1, the last pixel column of the page. The lines run to y,
    // so they enclose the sum rows as well.
    for (int x : {0, c3, c4, width - 1}) APainter.drawLine(x, tableTop, x, y);
  } else {
    for (int x : {0, width - 1}) APainter.drawLine(x, tableTop, x, tableBottom);
    APainter.drawText(cell(5, y), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("以下次ページ"));
    y += rowHeight;
  }

  if (first) {
    const int bottom = ASize.height() - line;
    // The memo box takes the rest of the page but leaves the bottom line to the page number. On a
    // crowded page it keeps a height of at least two lines.
    const QRect box(0, y + line / 2, width - 1, std::max(line * 2, bottom - y - line / 2));
    APainter.drawRect(box);
    const int inset = metrics.horizontalAdvance(QLatin1Char('W'));
    const QRect inner = box.adjusted(inset, line / 2, -inset, -line / 2);
    APainter.drawText(inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                      QStringLiteral("備考\n") + AOrder.Memo());
  }
  if (APageCount > 1)
    APainter.drawText(QRect(0, ASize.height() - line, width, line),
                      Qt::AlignRight | Qt::AlignVCenter,
                      QString::number(APage + 1) + QStringLiteral("ページ  "));
}

// Follows the sheet's order of content, with rules of 26 hyphens between the parts; an empty
// string in the list becomes a blank line.
QString OrderMailBody(const TOrder& AOrder, const TOrderIssuer& AIssuer) {
  const QString rule(26, QLatin1Char('-'));
  QStringList lines;
  lines << AOrder.ContactCaption() << QString() << AIssuer.Greeting
        << JapaneseDate(AOrder.Date(), QStringLiteral("yyyy年M月d日(ddd)")) << QString() << rule;
  for (const TOrderItem* item : AOrder.Items()) {
    const TTaxType type = item->TaxType();
    lines << item->DisplayName();
    // Three pieces at 1,000 before tax read 単価 1,000 x 3 個 3,000(外). Both prices are taken for the
    // line's own tax type, which the mark names.
    lines << QStringLiteral("単価 ") + Money(item->Cost().GetValue(type)) + QStringLiteral(" x ") +
                 QString::number(item->Count()) + QStringLiteral(" 個") + QLatin1Char(' ') +
                 Money(item->TotalCost().GetValue(type)) + QLatin1Char('(') + OrderTaxMark(type) +
                 QLatin1Char(')');
    if (!item->Memo().isEmpty()) lines << item->Memo();
    lines << QString();
  }
  lines << rule;
  const TOrderSums sums = SumOrderItems(AOrder.Items());
  const TPrice& total = AOrder.TotalCost();
  // The same three cases as on the sheet; a change to one has to be made in the other, or mail and
  // print differ.
  if (!sums.HasExclude()) {
    lines << QStringLiteral("合計 ") + Money(total.WithTax) + QLatin1Char(' ')
          << QStringLiteral("(内消費税 ") + Money(total.Tax) + QLatin1Char(')');
  } else if (!sums.HasInclude()) {
    lines << QStringLiteral("小計 ") + Money(total.WithoutTax) + QLatin1Char(' ')
          << QStringLiteral("消費税 ") + Money(total.Tax) + QLatin1Char(' ')
          << QStringLiteral("合計 ") + Money(total.WithTax) + QLatin1Char(' ');
  } else {
    lines << QStringLiteral("小計 ") + Money(sums.MixedSubtotal()) + QLatin1Char(' ')
          << QStringLiteral("外税 ") + Money(sums.ByTax[ttExclude].Tax) + QLatin1Char(' ')
          << QStringLiteral("合計 ") + Money(total.WithTax) + QLatin1Char(' ');
  }
  lines << rule;
  const QPair<QString, QString> details[4] = {{QStringLiteral("件名: "), AOrder.Name()},
                                              {QStringLiteral("納品期限: "), AOrder.Limit()},
                                              {QStringLiteral("納品場所: "), AOrder.Place()},
                                              {QStringLiteral("支払方法: "), AOrder.PaymentMemo()}};
  // Details left empty are dropped with their label, whereas the memo heading below is written
  // even without a memo.
  for (const auto& [label, value] : details)
    if (!value.isEmpty()) lines << label + value;
  lines << rule << QStringLiteral("備考") << AOrder.Memo() << rule << QString();
  // Without a shop the mail has no signature at all, not even the staff name, unlike the sheet.
  if (const TShop* shop = AIssuer.Shop.get()) {
    lines << shop->Name();
    if (!shop->Address().PostNo().isEmpty())
      lines << QStringLiteral("〒 ") + shop->Address().PostNo();
    lines << shop->Address().Address() << shop->GetPrimaryContactValue(ckTel, false)
          << shop->GetPrimaryContactValue(ckEmail, false);
    if (!AIssuer.StaffName.isEmpty()) lines << QStringLiteral("担当: ") + AIssuer.StaffName;
  }
  // join puts the separator between lines only, so the text does not end with a line break.
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace pelok
