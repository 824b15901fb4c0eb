// The customer card's history, summary and direct-mail tabs, and the history's menu.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/queryresult.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/money.h"
#include "lib/slips.h"
#include "lib/slipsummary.h"
#include "lib/stringlist.h"
#include "ui/common/namededitors.h"
#include "ui/common/slipviewer.h"
#include "ui/controls/dataviewers.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/customerviewer.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: visit rows interleave with their menu rows.
namespace pelok {

namespace {

// Groups thousands and drops decimals, so 1234567 reads "1,234,567"; the summary also uses it for
// visit counts. The value passes through a double, which is exact for whole numbers up to 2^53.
QString Money(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

// Builds the name of one entry of a numbered list in the slip summary: "Items", 0 and "Name" give
// "Items[0].Name". Indexes count from 0.
QString Indexed(const char* AList, int AIndex, const char* AName) {
  return QStringLiteral("%1[%2].%3")
      .arg(QLatin1String(AList))
      .arg(AIndex)
      .arg(QLatin1String(AName));
}

// "M月d日(ddd)" in the current year, else with the year.
QString HistoryDate(TDate ADate) {
  return YearOf(ADate) == YearOf(Date())
             ? FormatDateTime(QStringLiteral("M月d日(ddd)"), ADate)
             : FormatDateTime(QStringLiteral("yyyy年M月d日(ddd)"), ADate);
}

// The near-white background of reservation rows.
const QColor ReserveBack(0xFA, 0xFA, 0xFA);

}  // namespace

int TCustomerViewerWidget::HistoryMarkers(int ARow) const {
  // The grid can briefly hold a row that FHistoryRows has already lost, for instance after
  // LoadHistory takes off the load-more row. Such a row gets 0 here instead of a read past the
  // end.
  return ARow >= 0 && ARow < int(FHistoryRows.size()) ? FHistoryRows[ARow].Markers : 0;
}

// Keeps the grid and FHistoryRows in step: both use the same row index, and the new row goes at
// the vector's end. Where the grid still has a leftover row at that index, its two cells are
// overwritten.
int TCustomerViewerWidget::AddHistoryRow(const QString& AIcon, const QString& AText, int AMarkers,
                                         const QString& ASlipKey, TDate ADate) {
  const int row = int(FHistoryRows.size());
  // The next offset starts at 0; LoadHistory fills it in for the load-more row alone.
  FHistoryRows.push_back({AMarkers, ASlipKey, ADate, 0});
  FHistoryGrid->SetRowCount(row + 1);
  FHistoryGrid->SetCells(0, row, AIcon);
  FHistoryGrid->SetCells(1, row, AText);
  return row;
}

// Turns each slip of the page into a header row followed by its detail rows. AOffset and the page
// size count slips in the database, not grid rows. A later page continues from the state the
// earlier one left, namely FHistoryRows and FPreviousVisitRow.
void TCustomerViewerWidget::LoadHistory(int AOffset) {
  const TCustomerViewerSettings settings = Settings();
  const int taxType = TaxTypeSetting();
  // At least 1: with a page size of 0 an empty result would count as a full page, and the
  // load-more row would come back with the same offset without end.
  const int count = std::max(1, settings.HistoryLoadCount);
  const bool showCycle = settings.ShowCycle;
  const bool showReserve = settings.ShowReserve;
  const bool showSales = settings.ShowSales;
  const bool showPaymentType = settings.ShowPaymentType;
  const int menuPriceType = settings.MenuPriceType;
  TPelokDatabase& db = Database();
  const TQueryResult rows = db.LoadCustomerHistoryPage(FCustomer->Key(), taxType, AOffset, count);

  // The last visit's lines, set once at the end: a label given a text twice is measured
  // twice.
  QString lastDate;
  QString lastStaff;
  if (AOffset == 0) {
    FHistoryGrid->Clear(false);
    FHistoryRows.clear();
    // This is an index into the rows just cleared, so it must go with them. On a later page it is
    // kept on purpose: the last visit of the previous page gets its interval from the first visit
    // of the new one.
    FPreviousVisitRow = -1;
  } else if (!FHistoryRows.empty() && (FHistoryRows.back().Markers & hmLoadMore)) {
    // The load-more row makes room for the page.
    FHistoryRows.pop_back();
  }
  const TDate today = Date();
  const auto field = [&rows](const char* AName) {
    return rows.FieldIndex(QString::fromUtf8(AName));
  };
  // The column positions are looked up once, before the loop, instead of for every slip.
  const int fKey = field("slipKey"), fShop = field("shopKey"), fDate = field("date"),
            fVisit = field("visitTime"), fStatus = field("status"), fStaff = field("staffKey"),
            fNamed = field("namedStaffKey"), fMemo = field("memo"), fSummary = field("summary"),
            fPayments = field("paymentTypes"), fTech = field("techSales"),
            fItem = field("itemSales"), fTotal = field("totalSales");
  // The lambda is called on the spot with the icon's name. The index is stored as the cell's text,
  // and HistoryCellParam has column 0 drawn as an image.
  const QString icon = [this](const char* AName) {
    return QString::number(ImageIndex(AName));
  }("calendar51");
  const QString reserveIcon = QString::number(ImageIndex("android-time"));
  for (int r = 0; r < rows.RecordCount(); ++r) {
    const bool reserve = rows.Int(r, fStatus) == ssReserve;
    // A hidden reservation still counts as a record of its page. The full-page test and the next
    // offset below rest on the record count, so skipping rows here neither repeats nor loses
    // slips.
    if (reserve && !showReserve) continue;
    const QString slipKey = rows.Text(r, fKey);
    // Cuts off the time of day, so the differences below are whole days.
    const TDate date = int(rows.DateTime(r, fDate));
    TStringList summary;
    summary.SetText(rows.Text(r, fSummary));
    const bool claim = ReadSummaryInteger(summary, QStringLiteral("isClaim")) >= 1;
    // These flags go onto each row of the slip, not just its header, so that a cell can be
    // coloured from its own row without a search for the header.
    const int flags = (reserve ? hmReserve : 0) | (claim ? hmClaim : 0);
    const auto add = [&](const QString& AIcon, const QString& AText, int AMarkers) {
      return AddHistoryRow(AIcon, AText, AMarkers | flags, slipKey, date);
    };

    QString header = HistoryDate(date);
    if (reserve)
      header += QLatin1Char(' ') + THMTime(rows.Int(r, fVisit)).ToString(QStringLiteral("hh:nn")) +
                QStringLiteral(" ～ 予約中");
    // The row index is kept because the interval to the next older visit is added to this header
    // later, when that visit is read.
    const int headerRow = add(reserve ? reserveIcon : icon, header, hmHeader);
    if (!reserve) {
      // Takes the first slip of the first page that is no reservation. The text set here is never
      // empty, so the empty test also serves as the "not yet found" mark. Without such a slip both
      // labels end up blank.
      if (AOffset == 0 && lastDate.isEmpty()) {
        lastDate = QStringLiteral("前回来店: ") + HistoryDate(date);
        if (showCycle)
          lastDate += QStringLiteral(" [") + QString::number(int(today) - int(date)) +
                      QStringLiteral("日前]");
        lastStaff = QStringLiteral("前回担当: ") + StaffName(rows.Text(r, fStaff));
        if (!rows.Text(r, fNamed).isEmpty()) lastStaff += QStringLiteral(" (指名)");
        // The shop is named only where it differs from the card's own shop; the detail rows below
        // follow the same rule.
        if (rows.Text(r, fShop) != FShopKey)
          lastStaff += QStringLiteral(" [") + ShopName(rows.Text(r, fShop)) + QLatin1Char(']');
      }
      if (showCycle) {
        // The interval belongs to the later visit, which stands higher in the list. With visits on
        // 20 May and 1 May, reading the second adds " [19日]" to the header of the first.
        // Reservations take no part, as this whole branch is for visits.
        if (FPreviousVisitRow >= 0) {
          // The reference stays valid because no history row is added before the block ends; an
          // added row could move the vector's contents.
          const THistoryRow& later = FHistoryRows[FPreviousVisitRow];
          FHistoryGrid->SetCells(1, FPreviousVisitRow,
                                 FHistoryGrid->Cells(1, FPreviousVisitRow) + QStringLiteral(" [") +
                                     QString::number(int(later.Date) - int(date)) +
                                     QStringLiteral("日]"));
        }
        // Moving on to this header also ensures that the one above is not extended a second time,
        // since the interval is appended to the text already in the cell.
        FPreviousVisitRow = headerRow;
      }
    }
    if (rows.Text(r, fShop) != FShopKey) add(QString(), ShopName(rows.Text(r, fShop)), hmShop);
    for (const TMasterItem* service : FServices) {
      const QString staffKey =
          ReadSummaryValue(summary, service->Key() + QStringLiteral(".StaffKey"));
      // A service without a staff member in this slip gets no row.
      if (staffKey.isEmpty()) continue;
      QString line = QLatin1Char('[') + service->Name() + QLatin1Char(']') + StaffName(staffKey);
      if (ReadSummaryInteger(summary, service->Key() + QStringLiteral(".IsNamed")) > 0)
        line += QStringLiteral("(指)");
      add(QString(), line, hmStaff);
    }
    if (!claim) {
      // The count comes from stored text, so it is held between 0 and the number of lines in the
      // summary. A count of 9999 in a summary of 40 lines gives at most 40 rounds.
      const int menus =
          std::clamp(ReadSummaryInteger(summary, QStringLiteral("MenuCount")), 0, summary.Count());
      for (int i = 0; i < menus; ++i) {
        QString line = ReadSummaryValue(summary, Indexed("Items", i, "Name"));
        // Price type 1 shows the menu's total price and 2 its sales; with any other value the name
        // stands alone.
        if (menuPriceType == 1 || menuPriceType == 2) {
          TPrice price;
          price.FromString(ReadSummaryValue(
              summary, Indexed("Items", i, menuPriceType == 1 ? "TotalPrice" : "Sales")));
          // A missing or unreadable tax type counts as ttExclude, and so does any number other
          // than ttInclude.
          const TTaxType tax =
              StrToIntDef(ReadSummaryValue(summary, Indexed("Items", i, "TaxType")), ttExclude) ==
                      ttInclude
                  ? ttInclude
                  : ttExclude;
          line += QStringLiteral("(\\") + Money(price.GetValue(tax)) + QLatin1Char(')');
        }
        // A missing or unreadable kind reads as 0 and so makes the row a technical menu.
        const bool item =
            StrToIntDef(ReadSummaryValue(summary, Indexed("Items", i, "Kind")), 0) != 0;
        add(QString(), line, item ? hmItem : hmTech);
      }
    } else {
      // A claim slip lists its claims in place of the menus. The count is limited in the same way
      // as the menu count.
      const int claims =
          std::clamp(ReadSummaryInteger(summary, QStringLiteral("ClaimCount")), 0, summary.Count());
      for (int i = 0; i < claims; ++i) {
        QString category =
            MasterName(ReadSummaryValue(summary, Indexed("Claims", i, "CategoryKey")));
        if (!category.isEmpty()) category += QLatin1Char(':');
        // No marker of its own is passed: the slip's hmClaim flag is enough for HistoryCellParam
        // to choose the alert icon.
        add(QString(), category + ReadSummaryValue(summary, Indexed("Claims", i, "Name")), 0);
      }
    }
    if (showSales) {
      // Technical and item sales of zero or less are left out, while the total is written even
      // when it is 0.
      if (rows.Int64(r, fTech) > 0)
        add(QString(), QStringLiteral("技術: \\") + Money(rows.Int64(r, fTech)), 0);
      if (rows.Int64(r, fItem) > 0)
        add(QString(), QStringLiteral("店販: \\") + Money(rows.Int64(r, fItem)), 0);
      add(QString(), QStringLiteral("合計: \\") + Money(rows.Int64(r, fTotal)), 0);
    }
    if (showPaymentType) {
      const int types = rows.Int(r, fPayments);
      // The payment types are a bit set in which bit n stands for the type with number n. A value
      // of 5, for example, has bits 0 and 2 set and names those two types.
      QString line = QStringLiteral("支払方法:");
      for (int type = ptCash; type <= ptAfter; ++type)
        if (types & (1 << type))
          line += PaymentTypeToStr(TPaymentType(type), false) + QLatin1Char(' ');
      add(QString(), line, 0);
    }
    // A memo of nothing but blanks gives no row. The full text goes into the cell, from which
    // HistoryGridClick fills the pop-up.
    const QString memo = rows.Text(r, fMemo).trimmed();
    if (!memo.isEmpty()) add(QString(), memo, hmMemo);
  }
  // A full page means there may be more. With 40 slips and a page size of 20, the second page is
  // full too and offers another load; the third finds nothing and adds no load-more row.
  if (rows.RecordCount() == count) {
    const int row = AddHistoryRow(QString::number(ImageIndex("plus")),
                                  QStringLiteral("さらに読み込む"), hmLoadMore, QString(), 0);
    FHistoryRows[row].NextOffset = AOffset + count;
  }
  // Reached when there is neither a slip to show nor a further page to offer. The row has no
  // markers, so a click on it does nothing.
  if (FHistoryRows.empty()) {
    AddHistoryRow(QString(), QStringLiteral("履歴がありません"), 0, QString(), 0);
  }
  // Trims the grid to the rows kept. This matters when the last page is empty: the load-more row
  // has left the vector, but no new row has taken its place in the grid.
  FHistoryGrid->SetRowCount(int(FHistoryRows.size()));
  FitTextColumns();
  // A later page holds older visits and must not touch the lines about the last one.
  if (AOffset == 0) {
    FLabelLastDate->setText(lastDate);
    FLabelLastStaff->setText(lastStaff);
  }
}

// Derives the look of a cell from its row's markers. Column 0 is finished first, so everything
// after that block concerns the text column.
void TCustomerViewerWidget::HistoryCellParam(int ACol, int ARow, TCellParam& AParam) const {
  const int markers = HistoryMarkers(ARow);
  const bool reserve = markers & hmReserve;
  AParam.Ellipsis = true;
  AParam.WordWrap = false;
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    if (reserve) AParam.BackColor = ReserveBack;
    // An icon cell without text joins the rows of one slip.
    if (AParam.Text.isEmpty() && ARow > 0 && !(markers & (hmHeader | hmLoadMore)))
      AParam.ExpandRect(0, FHistoryGrid->GridLineWidth(), 0, 0);
    return;
  }
  if (markers & hmLoadMore) {
    AParam.Alignment = taCenter;
    return;
  }
  if (markers & hmHeader) {
    AParam.BackColor = reserve ? ReserveBack : FHistoryGrid->FixedRowColor();
    if (reserve) AParam.TextColor = FReserveTextColor;
    // Assigned after the reservation colour, so a header that is both takes the claim colour.
    if (markers & hmClaim) AParam.TextColor = FClaimTextColor;
    return;
  }
  const char* icon = nullptr;
  // The first match wins. The claim test stands last because hmClaim is set on all rows of a claim
  // slip; placed earlier it would replace their staff, shop and memo icons. Rows with none of
  // these markers, such as the sales of an ordinary visit, get no icon.
  if (markers & hmStaff)
    icon = "ios-person";
  else if (markers & hmTech)
    icon = "scissors";
  else if (markers & hmItem)
    icon = "soup-can-outline";
  else if (markers & hmShop)
    icon = "home";
  else if (markers & hmMemo)
    icon = "document";
  else if (markers & hmClaim)
    icon = "alert-circled";
  if (icon) AParam.ImageIndex = ImageIndex(icon);
  if (markers & hmClaim) AParam.TextColor = FClaimTextColor;
  if (reserve) AParam.TextColor = FReserveTextColor;
}

void TCustomerViewerWidget::HistoryGridClick(int ACol, int ARow) {
  if (ARow < 0 || ARow >= int(FHistoryRows.size())) return;
  // A copy, not a reference: LoadHistory removes the load-more row from the vector while it runs.
  const THistoryRow row = FHistoryRows[ARow];
  if (row.Markers & hmLoadMore) {
    LoadHistory(row.NextOffset);
    return;
  }
  if (ACol == 1 && (row.Markers & hmMemo)) {
    const QRect cell = FHistoryGrid->CellRect(ACol, ARow);
    const QPoint at = FHistoryGrid->viewport()->mapToGlobal(cell.bottomLeft());
    FMemoViewer->SetText(FHistoryGrid->Cells(ACol, ARow));
    // Placed to the left of the cell: the pop-up's right edge meets the cell's left edge, and its
    // top starts at the cell's bottom.
    FMemoViewer->Show(at.x() - FMemoViewer->width(), at.y(), QStringLiteral("備考"));
    return;
  }
  // The menu opens from the icon of a header row only; a click on the header's text does nothing.
  if (ACol == 0 && (row.Markers & hmHeader)) {
    // Stored for the handlers of the three menu actions, which run after this method has returned.
    FHistorySlipKey = row.SlipKey;
    const bool reserve = row.Markers & hmReserve;
    for (QAction* action : {FActionHistoryDetail, FActionHistoryEdit, FActionHistoryCancel})
      action->setToolTip(row.SlipKey);
    FActionHistoryEdit->setText(reserve ? QStringLiteral("予約を編集")
                                        : QStringLiteral("伝票を編集"));
    FActionHistoryCancel->setVisible(reserve);
    UpdateActions(VeskEnabled());
    const QRect cell = FHistoryGrid->CellRect(ACol, ARow);
    // popup() does not wait for a choice, so texts, visibility and enabled states must all be set
    // before this call.
    FPopupHistory->popup(FHistoryGrid->viewport()->mapToGlobal(cell.bottomLeft()));
  }
}

// Does nothing until a click on a header icon has set the key. The viewer gets its key before it
// is shown.
void TCustomerViewerWidget::HistoryDetailClick() {
  if (FHistorySlipKey.isEmpty()) return;
  TSlipViewerWidget& viewer = GetSlipViewerWidget();
  viewer.SetSlipKey(FHistorySlipKey);
  viewer.show();
}

void TCustomerViewerWidget::HistoryEditClick() {
  // The key is taken before the editor runs: the history may be reloaded meanwhile.
  const QString key = FHistorySlipKey;
  if (key.isEmpty()) return;
  // The slip is read afresh and belongs to this method. If it can no longer be loaded, the click
  // ends without a message.
  std::unique_ptr<TSlip> slip = Database().LoadSlip(key);
  if (!slip) return;
  if (!RunSlipEditor(*slip, SlipSaveOfRun(Database(), *slip, true)).Modified) return;
  // Starts again at the first page, so further pages loaded before the edit have to be loaded
  // again.
  LoadHistory(0);
}

void TCustomerViewerWidget::HistoryCancelClick() {
  // Copied before the question is asked, so the slip deleted is the one chosen even if the member
  // changes while the box is open.
  const QString key = FHistorySlipKey;
  if (key.isEmpty()) return;
  // Any answer other than Yes, closing the box included, leaves the reservation alone.
  if (MessageDlg(
          FCustomer->GetName() + QStringLiteral("様の予約を取り消します。\r\nよろしいですか？"),
          mtInformation, mbYes | mbCancel) != mrYes)
    return;
  Database().DeleteSlip(key, true);
  LoadHistory(0);
}

// Fills the grid from one stored summary record: row 0 has the headings, 1 the last visit, 2 this
// year, 3 last year, then an optional row for earlier visits and the total. Without usable data a
// message and the update button take the grid's place.
void TCustomerViewerWidget::LoadSummary() {
  FDataGrid->Clear(false);
  FDataGrid->SetRowCount(2);
  const char* headers[] = {"", "回", "技術", "店販", "単価"};
  for (int col = 0; col < 5; ++col) FDataGrid->SetCells(col, 0, QString::fromUtf8(headers[col]));
  // The fifth column ("単価") holds values but stays hidden: the card is too narrow.
  FDataGrid->SetColWidths(4, -1);
  FLabelSummary->clear();
  // Sales columns exist once per tax type: "lastTechSales" becomes "lastTechSalesWithTax" or
  // "lastTechSalesWithoutTax". Counts and dates have no suffix and are read through value()
  // directly.
  const QString suffix =
      TaxTypeSetting() == 2 ? QStringLiteral("WithTax") : QStringLiteral("WithoutTax");
  const TQueryResult rows = Database().LoadCustomerSummaryRow(FCustomer->Key());
  const auto value = [&](const QString& AName) -> qint64 {
    return rows.Int64(0, rows.FieldIndex(AName));
  };
  const auto sales = [&](const QString& AStem) { return value(AStem + suffix); };
  // The empty test must come first, because value() reads record 0.
  if (rows.IsEmpty() || value(QStringLiteral("allCount")) < 1) {
    FLabelSummary->setAlignment(Qt::AlignCenter);
    FLabelSummary->setText(QStringLiteral("集計データがありません"));
    FDataGrid->hide();
    FButtonUpdateSummary->show();
    return;
  }
  int row = 1;
  // Grows the grid when the row does not exist yet, so rows can be added without knowing their
  // final number.
  const auto put = [&](int ARow, const QString& ACaption, const QString& ACount, qint64 ATech,
                       qint64 AItem, qint64 ATotal) {
    if (FDataGrid->RowCount() <= ARow) FDataGrid->SetRowCount(ARow + 1);
    FDataGrid->SetRows(ARow, {ACaption, ACount, Money(ATech), Money(AItem), Money(ATotal)});
  };
  put(row, QStringLiteral("前回"), QString(), sales("lastTechSales"), sales("lastItemSales"),
      sales("lastTotalSales"));
  // The stored "this year" figures belong to the year saved with them, which may lie behind the
  // current one. The branches below move them to the row where they belong today.
  const int thisYear = int(value(QStringLiteral("thisYear")));
  const int year = YearOf(Date());
  // These sums collect what the two year rows show, so that the row for earlier visits can be
  // worked out as the rest.
  qint64 yearCount = 0, yearTech = 0, yearItem = 0, yearTotal = 0;
  if (thisYear == year || thisYear == year - 1) {
    yearCount = value(QStringLiteral("thisYearCount"));
    yearTech = sales("thisYearTechSales");
    yearItem = sales("thisYearItemSales");
    yearTotal = sales("thisYearTotalSales");
  }
  // The summary is of the current year, so both stored years go straight into their rows and both
  // are added to the sums.
  if (thisYear == year) {
    put(2, QStringLiteral("今年"), Money(yearCount), yearTech, yearItem, yearTotal);
    put(3, QStringLiteral("昨年"), Money(value(QStringLiteral("lastYearCount"))),
        sales("lastYearTechSales"), sales("lastYearItemSales"), sales("lastYearTotalSales"));
    yearCount += value(QStringLiteral("lastYearCount"));
    yearTech += sales("lastYearTechSales");
    yearItem += sales("lastYearItemSales");
    yearTotal += sales("lastYearTotalSales");
  } else if (thisYear == year - 1) {
    put(2, QStringLiteral("今年"), QString(), 0, 0, 0);
    FDataGrid->SetRows(2, {QStringLiteral("今年")});
    // The summary dates from last year: what it calls this year is now last year. Saved in 2023
    // and read in 2024, its 2023 figures go into row 3 and row 2 keeps its caption.
    put(3, QStringLiteral("昨年"), Money(yearCount), yearTech, yearItem, yearTotal);
  } else {
    put(2, QStringLiteral("今年"), QString(), 0, 0, 0);
    put(3, QStringLiteral("昨年"), QString(), 0, 0, 0);
    FDataGrid->SetRows(2, {QStringLiteral("今年")});
    FDataGrid->SetRows(3, {QStringLiteral("昨年")});
  }
  row = 4;
  const qint64 allCount = value(QStringLiteral("allCount"));
  if (value(QStringLiteral("thisYearTotalSalesWithoutTax")) +
          value(QStringLiteral("lastYearTotalSalesWithoutTax")) !=
      value(QStringLiteral("allTotalSalesWithoutTax"))) {
    // All visits less those in the year rows: with 30 visits in total, 4 this year and 6 last
    // year, 20 remain.
    put(row, QStringLiteral("以前"), Money(allCount - yearCount), sales("allTechSales") - yearTech,
        sales("allItemSales") - yearItem, sales("allTotalSales") - yearTotal);
    // Moves the total to row 5; without the row for earlier visits it stays in row 4.
    ++row;
  }
  put(row, QStringLiteral("合計"), Money(allCount), sales("allTechSales"), sales("allItemSales"),
      sales("allTotalSales"));
  FDataGrid->SetRowCount(row + 1);
  FDataGrid->SetColWidths(0, 40);

  FLabelSummary->setAlignment(Qt::AlignLeft);
  const TDateTime first = rows.DateTime(0, rows.FieldIndex(QStringLiteral("firstDate")));
  QStringList lines;
  lines << QStringLiteral("初回来店日：") +
               (first > 0 ? FormatDateTime(QStringLiteral("yyyy年M月d日(ddd)"), first) : QString());
  lines << QStringLiteral("最近%1回の平均").arg(LatestCount);
  lines << QStringLiteral("　サイクル:") + QString::number(value(QStringLiteral("latestCycle"))) +
               QStringLiteral("日");
  lines << QStringLiteral("　技術売上:") + Money(sales("latestAvgTechSales"));
  lines << QStringLiteral("　店販売上:") + Money(sales("latestAvgItemSales"));
  lines << QStringLiteral("　総売上　:") + Money(sales("latestAvgTotalSales"));
  FLabelSummary->setText(lines.join(QLatin1Char('\n')));
  // The height follows the number of rows, five or six, so it has to be set after the last one is
  // in place. The frame counts twice, for top and bottom.
  FDataGrid->setFixedHeight(FDataGrid->TotalGridHeight() + 2 * FDataGrid->frameWidth() + 2);
  FDataGrid->show();
  FButtonUpdateSummary->hide();
}

// Each campaign takes two grid rows: status icon and date above, name below. The "no DM" text is
// written first and stays if nothing passes the filter; otherwise the first campaign overwrites
// it.
void TCustomerViewerWidget::LoadDMList() {
  FDMGrid->Clear(false);
  FDMGrid->SetRowCount(1);
  FDMGrid->SetCells(1, 0, QStringLiteral("DMはありませんでした"));
  FDMRowKinds.assign(1, 0);
  const TCustomerViewerSettings settings = Settings();
  const int years = settings.DMYears;
  const bool runningOnly = settings.RunningDMOnly;
  const QDate today = ToQDate(Date());
  // The period is reckoned in months, 2 years being 24. A day the target month lacks becomes its
  // last day, so 29 February 2024 less one year gives 28 February 2023.
  const TQueryResult rows =
      Database().LoadCustomerDirectMails(FCustomer->Key(), FromQDate(today.addMonths(-12 * years)));
  // The status icons, looked up once rather than per campaign.
  QString statusIcons[4];
  const char* iconNames[] = {"calendar51", "compass", "envelope4", "checkmark"};
  for (int status = 0; status < 4; ++status)
    statusIcons[status] = QString::number(ImageIndex(iconNames[status]));
  // The rows are counted first: the grid is sized once, not twice a campaign.
  int shown = 0;
  // This condition must match the filter in the loop below. If the loop let more campaigns through
  // than were counted here, it would write past the end of FDMRowKinds.
  for (int r = 0; r < rows.RecordCount(); ++r)
    if (!runningOnly || rows.Int(r, 4) >= 2) ++shown;
  if (shown > 0) {
    FDMGrid->SetRowCount(2 * shown);
    FDMRowKinds.assign(2 * shown, 0);
  }
  int row = 0;
  int rememberedYear = today.year();
  for (int r = 0; r < rows.RecordCount(); ++r) {
    // The columns are read by position, so this loop depends on the column order of
    // LoadCustomerDirectMails: 1 shop, 2 date, 3 name, 4 status.
    const int status = rows.Int(r, 4);
    if (runningOnly && status < 2) continue;
    const TDate date = int(rows.DateTime(r, 2));
    QString text;
    // The year is printed only where it differs from the campaign above, starting from the current
    // year. In 2024, dates in March 2024, December 2023 and November 2023 show the year on the
    // second one only.
    if (YearOf(date) == rememberedYear) {
      text = FormatDateTime(QStringLiteral("M月d日"), date);
    } else {
      text = FormatDateTime(QStringLiteral("yyyy年M月d日"), date);
      rememberedYear = YearOf(date);
    }
    if (rows.Text(r, 1) != FShopKey)
      text += QStringLiteral(" [") + ShopName(rows.Text(r, 1)) + QLatin1Char(']');
    // A status outside 0 to 3 has no icon and leaves the cell empty.
    FDMGrid->SetCells(0, row, status >= 0 && status < 4 ? statusIcons[status] : QString());
    FDMGrid->SetCells(1, row, text);
    FDMRowKinds[row] = 1;
    FDMGrid->SetCells(0, row + 1, QString());
    FDMGrid->SetCells(1, row + 1, rows.Text(r, 3));
    FDMRowKinds[row + 1] = 0;
    row += 2;
  }
  // With no campaign shown, row is still 0, and the minimum of 1 keeps the placeholder row.
  FDMGrid->SetRowCount(std::max(1, row));
  FitTextColumns();
}

void TCustomerViewerWidget::DMCellParam(int ACol, int ARow, TCellParam& AParam) const {
  AParam.Ellipsis = true;
  AParam.WordWrap = false;
  // Rows outside FDMRowKinds are treated as name rows, so painting does not depend on the grid and
  // the vector having the same size at that moment.
  const bool header = ARow >= 0 && ARow < int(FDMRowKinds.size()) && FDMRowKinds[ARow] == 1;
  // The icon column is shaded in both rows of a campaign, the text column in the date row alone,
  // which makes each pair read as one block.
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    AParam.BackColor = FDMGrid->FixedRowColor();
  } else if (header) {
    AParam.BackColor = FDMGrid->FixedRowColor();
  }
}

}  // namespace pelok
