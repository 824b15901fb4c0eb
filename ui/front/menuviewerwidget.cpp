/*
 * Fills a floating window with one sale menu's stock movements and monthly sales, drawing both as
 * grids through static column tables. Execute and the setters store keys, then the Load methods
 * read the database by FMenuKey and FShopKey. LoadMenu has to run before the other two, because
 * LoadHistory and LoadSummary look at the FMenu it loads. The first column of both grids carries a
 * number as text, which the cell handlers swap for an icon while painting. FRowEnabled links
 * LoadHistory to that painting, so it must stay in step with the grid's rows.
 */
#include "ui/front/menuviewerwidget.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "databases/menuhistory.h"
#include "databases/pelokdatabase.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/menus.h"
#include "lib/shops.h"
#include "lib/stringlist.h"
#include "ui/controls/columntable.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

constexpr int kMenuViewerImage = 18;

// Only the sign of the kind counts here: negative is stock going out, positive stock coming in,
// and 0 a stocktake.
QString MenuViewerKindIcon(int AKind) {
  if (AKind < 0) return QStringLiteral("minus");
  if (AKind > 0) return QStringLiteral("plus");
  return QStringLiteral("android-checkbox-outline");
}

// The movement's description and the count with its sign.
QString MenuViewerDescription(int AKind, const QString& ACaption) {
  return AKind == 0 ? QStringLiteral("棚卸し") : ACaption;
}
// The sign comes from the kind, not from the count: kind -1 with count 3 gives "-3", kind 1 gives
// "+3", and a stocktake shows a plain "3".
QString MenuViewerCount(int AKind, int ACount) {
  const QString sign = AKind < 0 ? QStringLiteral("-") : AKind > 0 ? QStringLiteral("+") : "";
  return sign + FormatFloat(QStringLiteral("0"), ACount);
}

// One movement of the item's stock; the kind's number is drawn as its icon.
struct THistoryLine {
  int Kind = 0;
  QString Date;
  QString Caption;
  int Count = 0;
  QString Shop;
};

// The movements' columns; the shop column only while all shops are shown.
TColumnTable<THistoryLine> BuildHistoryColumns(bool AWithShop) {
  using TLine = THistoryLine;
  TColumnTable<TLine> columns;
  // The kind goes into the cell as a number, for example "-1"; HistoryCellParam parses it back to
  // choose the icon, so this text must stay a plain integer.
  columns.AddText(QString(), 28, [](const TLine& A) { return QString::number(A.Kind); });
  columns.AddText(
      QStringLiteral("日付"), 128, [](const TLine& A) { return A.Date; }, taRightJustify);
  columns.AddText(QStringLiteral("摘要"), 128,
                  [](const TLine& A) { return MenuViewerDescription(A.Kind, A.Caption); });
  columns.AddText(
      QStringLiteral("個数"), 44, [](const TLine& A) { return MenuViewerCount(A.Kind, A.Count); },
      taRightJustify);
  // The shop column must stay last. FitHistoryColumns addresses the columns by index, and
  // HistoryCellParam uses the five-column table even while the grid shows four.
  if (AWithShop)
    columns.AddText(
        QStringLiteral("店舗"), 120, [](const TLine& A) { return A.Shop; }, taRightJustify);
  return columns;
}

// Both tables are built once, on first use, and live until the program ends, so the returned
// reference can be kept. They hold no data of a particular viewer.
const TColumnTable<THistoryLine>& HistoryColumns(bool AWithShop) {
  static const TColumnTable<THistoryLine> withShop = BuildHistoryColumns(true);
  static const TColumnTable<THistoryLine> withoutShop = BuildHistoryColumns(false);
  return AWithShop ? withShop : withoutShop;
}

// One month of the sales; the month's row carries a calendar icon.
struct TMonthLine {
  // Year and month in one number, year * 100 + month: March 2024 is 202403.
  int YM = 0;
  QString Month;
  qint64 Count = 0;
  qint64 Sales = 0;
};

const TColumnTable<TMonthLine>& SummaryColumns() {
  static const TColumnTable<TMonthLine> table = [] {
    using TLine = TMonthLine;
    TColumnTable<TLine> columns;
    // Only a non-empty placeholder for the icon: SummaryCellParam replaces the text and does not
    // use its value.
    columns.AddText(QString(), 28, [](const TLine& A) { return QString::number(A.YM); });
    columns.AddText(
        QStringLiteral("月"), 100, [](const TLine& A) { return A.Month; }, taRightJustify);
    columns.AddText(
        QStringLiteral("個数"), 44,
        [](const TLine& A) { return FormatFloat(QStringLiteral(",0"), A.Count); }, taRightJustify);
    columns.AddText(
        QStringLiteral("売上"), 100,
        [](const TLine& A) { return FormatFloat(QStringLiteral(",0"), A.Sales); }, taRightJustify);
    return columns;
  }();
  return table;
}

}  // namespace

// The controls are created without a parent; adding them to the layouts and the tab widget below
// gives them one, and that parent then owns and deletes them.
TMenuViewer::TMenuViewer(QWidget* AParent)
    : TMenuViewerWidget(AParent),
      FLabelMenuName(new QLabel),
      FLabelStockCount(new QLabel),
      FComboShop(new QComboBox),
      FPageMain(new QTabWidget),
      FSheetHistory(new QWidget),
      FSheetSummary(new QWidget),
      FGrid(new TExGrid),
      FSummaryGrid(new TExGrid),
      FButtonClose(new QPushButton(QStringLiteral("閉じる"))) {
  setObjectName(QStringLiteral("MenuViewer"));
  // A window of its own, also while the widget manager owns it.
  setWindowFlags(Qt::Tool);

  auto* main = new QVBoxLayout(ClientArea());
  main->setContentsMargins(4, 4, 4, 4);
  FLabelMenuName->setObjectName(QStringLiteral("LabelMenuName"));
  // Without this the label would guess the format, and a menu name that looks like markup would be
  // rendered instead of shown as written.
  FLabelMenuName->setTextFormat(Qt::PlainText);
  QFont font = FLabelMenuName->font();
  font.setPointSize(12);
  FLabelMenuName->setFont(font);
  main->addWidget(FLabelMenuName);
  auto* row = new QHBoxLayout;
  FLabelStockCount->setObjectName(QStringLiteral("LabelStockCount"));
  row->addWidget(FLabelStockCount, 1);
  FComboShop->setObjectName(QStringLiteral("ComboShop"));
  FComboShop->setMinimumWidth(140);
  row->addWidget(FComboShop);
  main->addLayout(row);

  FPageMain->setObjectName(QStringLiteral("PageMain"));
  FSheetHistory->setObjectName(QStringLiteral("SheetHistory"));
  FSheetSummary->setObjectName(QStringLiteral("SheetSummary"));
  FGrid->setObjectName(QStringLiteral("ItemStockHistoryWidget_Grid"));
  FSummaryGrid->setObjectName(QStringLiteral("ItemStockHistorySummary_Grid"));
  for (auto [sheet, grid] : {std::pair{FSheetHistory, FGrid}, {FSheetSummary, FSummaryGrid}}) {
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
    grid->SetRowCount(2);
    grid->SetFixedCols(0);
    grid->SetFixedRows(1);
    grid->SetRowSelect(true);
    grid->SetReadOnly(true);
  }
  // Starts with the five-column layout; LoadHistory sets the header again for the shop choice in
  // force.
  HistoryColumns(true).SetupGrid(*FGrid);
  // The description takes the room the other columns leave, whatever the scroll bar takes.
  FGrid->viewport()->installEventFilter(this);
  SummaryColumns().SetupGrid(*FSummaryGrid);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    HistoryCellParam(ACol, ARow, AParam);
  };
  FSummaryGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    SummaryCellParam(ACol, ARow, AParam);
  };
  FPageMain->addTab(FSheetHistory, QStringLiteral("入出庫履歴"));
  FPageMain->addTab(FSheetSummary, QStringLiteral("販売集計"));
  main->addWidget(FPageMain, 1);

  // A window of its own needs its own way to close: the button and Escape.
  FButtonClose->setObjectName(QStringLiteral("ButtonClose"));
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(FButtonClose);
  main->addLayout(bottom);
  connect(FButtonClose, &QPushButton::clicked, this, &QWidget::close);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Escape closes the window whichever of its controls has the focus.
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  // Runs only for a choice made by the user: the code that sets the combo itself blocks its
  // signals, as this handler would otherwise start a reload in the middle of an update.
  connect(FComboShop, &QComboBox::currentIndexChanged, this,
          Guarded([this] { SetShopKey(GetComboKey(FComboShop)); }));
  resize(400, 420);
}

// The grids are child widgets, so they are deleted by the base class destructor, after this
// class's own members such as FRowEnabled are gone. A late paint or resize must not reach the
// handlers then.
TMenuViewer::~TMenuViewer() {
  // The grids' handlers read this widget: they go before the members they read.
  FGrid->OnGetCellParam = nullptr;
  FSummaryGrid->OnGetCellParam = nullptr;
  FGrid->viewport()->removeEventFilter(this);
}

void TMenuViewer::FormCreate() {
  TMenuViewerWidget::FormCreate();
  SetShowTitle(false);
  SetTitle(QStringLiteral("メニュー詳細"));
  setFixedWidth(400);
}

void TMenuViewer::InitControls() {
  TMenuViewerWidget::InitControls();
  // Without a resource module the grids get no image list, and the cell handlers leave the icon
  // cells blank.
  if (TResourceModule* resources = ResourceModule()) {
    FGrid->SetImages(resources->ImageLists(kMenuViewerImage));
    FSummaryGrid->SetImages(resources->ImageLists(kMenuViewerImage));
  }
}

// Keeps the pointer, not a copy: the list and its shops must outlive their use here, since
// LoadHistory looks up shop names in it later. With nullptr the choice has only the entry for all
// shops.
void TMenuViewer::SetShops(const TObjectList<TShop>* AValue) {
  FShops = AValue;
  // Clearing and refilling moves the current index. Unblocked, the handler would take that passing
  // selection as the new shop and overwrite FShopKey before it is selected again below.
  const QSignalBlocker blocker(FComboShop);
  FComboShop->clear();
  TStringList lines;
  lines.AddObject(QStringLiteral("全店舗"), nullptr);
  if (FShops)
    for (TShop* shop : *FShops) lines.AddObject(shop->DisplayName(), shop);
  AssignPickList(FComboShop, lines);
  SetComboKey(FComboShop, FShopKey);
}

// Reloads everything even when both keys are unchanged, so calling it again refreshes the figures.
// The window is shown only after the loads, and the result is true also for a menu that was not
// found.
bool TMenuViewer::Execute(const QString& AMenuKey, const QString& AShopKey) {
  FShopKey = AShopKey;
  {
    // The combo has to follow silently: FMenuKey is still the previous menu's at this point, and a
    // reload from the handler would query that one.
    const QSignalBlocker blocker(FComboShop);
    SetComboKey(FComboShop, FShopKey);
  }
  FMenuKey = AMenuKey;
  LoadMenu();
  LoadHistory();
  LoadSummary();
  show();
  raise();
  return true;
}

// Keeps the shop of the previous call or choice; until one is set the key is empty, which means
// all shops.
bool TMenuViewer::Execute(const QString& AMenuKey) {
  return Execute(AMenuKey, FShopKey);
}

void TMenuViewer::SetShopKey(const QString& AValue) {
  if (AValue == FShopKey) return;
  FShopKey = AValue;
  {
    const QSignalBlocker blocker(FComboShop);
    SetComboKey(FComboShop, FShopKey);
  }
  LoadHistory();
  // The sales follow the chosen shop too, or they would show another shop's figures
  // under its name.
  LoadSummary();
}

void TMenuViewer::SetMenuKey(const QString& AValue) {
  if (AValue == FMenuKey) return;
  FMenuKey = AValue;
  LoadMenu();
  LoadHistory();
}

// The flag is passed to the movement query only, so the sales need no reload.
void TMenuViewer::SetOnlyEnabledHistory(bool AValue) {
  if (AValue == FOnlyEnabledHistory) return;
  FOnlyEnabledHistory = AValue;
  LoadHistory();
}

void TMenuViewer::LoadMenu() {
  // The result replaces the previous menu also when nothing is found; FMenu is then null and the
  // two loads after it produce empty lists.
  FMenu = Database().LoadSaleMenu(FMenuKey);
  if (!FMenu) {
    FLabelMenuName->clear();
    FPageMain->hide();
    return;
  }
  FLabelMenuName->setText(FMenu->Name());
  const bool item = FMenu->Kind() == mkItem;
  const int history = FPageMain->indexOf(FSheetHistory);
  const int summary = FPageMain->indexOf(FSheetSummary);
  // Movements exist only for retail items; for other kinds the tab is hidden and the sales page,
  // renamed, is the one selected.
  FPageMain->setTabVisible(history, item);
  FPageMain->setTabText(summary, item ? QStringLiteral("販売集計") : QStringLiteral("売上集計"));
  FPageMain->setCurrentIndex(item ? history : summary);
  FLabelStockCount->setVisible(item);
  FPageMain->show();
}

void TMenuViewer::LoadHistory() {
  // Cleared before the query, so that if it throws, no flags of the previous menu remain for
  // HistoryCellParam to apply.
  FRowEnabled.clear();
  const bool allShops = FShopKey.isEmpty();
  const TColumnTable<THistoryLine>& columns = HistoryColumns(allShops);
  // The shop column comes and goes; the description takes the room it leaves.
  columns.SetupHeader(*FGrid);
  // Sum over the enabled rows. A stocktake of 10, then kind -1 with count 3 and kind 1 with count
  // 5, gives 10 - 3 + 5 = 12. Disabled rows may be listed, but do not count.
  int stock = 0;
  std::vector<THistoryLine> lines;
  if (FMenu && FMenu->Kind() == mkItem) {
    const TQueryResult rows =
        SelectMenuStockHistory(Database(), FMenuKey, FShopKey, FOnlyEnabledHistory);
    const int colKind = rows.FieldIndex(QStringLiteral("kind"));
    const int colEnabled = rows.FieldIndex(QStringLiteral("enabled"));
    const int colCount = rows.FieldIndex(QStringLiteral("count"));
    const int colCaption = rows.FieldIndex(QStringLiteral("caption"));
    const int colShop = rows.FieldIndex(QStringLiteral("shopKey"));
    const int colDate = rows.FieldIndex(QStringLiteral("date"));
    const int thisYear = YearOf(Date());
    // Remembers just the latest year written in full. If this year is 2024, rows from 2024, 2023,
    // 2023 and 2022 come out short, full, short, full. It relies on the rows of a year standing
    // together; a year that came back later would be written in full again.
    int lastFullYear = -1;
    const int rowCount = rows.RecordCount();
    lines.reserve(std::size_t(rowCount));
    FRowEnabled.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
      THistoryLine line;
      line.Kind = rows.Int(i, colKind);
      line.Count = rows.Int(i, colCount);
      line.Caption = rows.Text(i, colCaption);
      const int enabled = rows.Int(i, colEnabled);
      const TDateTime date = rows.DateTime(i, colDate);
      // This year's dates are short; a previous year's first row is full and the rows below
      // it within that year short again.
      const int year = YearOf(date);
      if (year == thisYear || year == lastFullYear) {
        line.Date = FormatDateTime(QStringLiteral("MM月dd日"), date);
      } else {
        line.Date = FormatDateTime(QStringLiteral("yyyy年MM月dd日"), date);
        lastFullYear = year;
      }
      // Without a shop list the names stay empty, though the column is still there.
      if (allShops && FShops)
        line.Shop = TBaseList<TShop>::FindName(*FShops, rows.Text(i, colShop), true);
      lines.push_back(line);
      FRowEnabled.append(enabled);
      // A stocktake sets the level: its count adds unsigned.
      if (enabled >= 1) stock += line.Kind == 0 ? line.Count : line.Kind * line.Count;
    }
  }
  // Fill comes before the fitting, because the shop column is measured from the cell texts.
  columns.Fill(*FGrid, lines);
  FitHistoryColumns();
  FLabelStockCount->setText(QStringLiteral("現在庫は") + FormatFloat(QStringLiteral(",0"), stock) +
                            QStringLiteral("個です"));
}

// Fixes every column but the description by font metrics and gives that one the rest. With a 380
// pixel viewport, four columns, 1 pixel lines, and widths of 28, 120 and 52 for icon, date and
// count, it gets 380 - 5 - 200 = 175.
void TMenuViewer::FitHistoryColumns() {
  const QFontMetrics metrics(FGrid->font());
  const int padding = 10;
  const int date = metrics.horizontalAdvance(QStringLiteral("0000年00月00日")) + padding;
  const int count = std::max(HistoryColumns(false).Column(3).Width,
                             metrics.horizontalAdvance(QStringLiteral("-9,999")) + padding);
  int shop = 0;
  // More than four columns means the shop column is present. It is as wide as its longest name,
  // but at most its table width of 120, so that a long name cannot squeeze out the description.
  if (FGrid->ColCount() > 4) {
    shop = metrics.horizontalAdvance(QStringLiteral("店舗")) + padding;
    for (int row = 1; row < FGrid->RowCount(); ++row)
      shop = std::max(shop, metrics.horizontalAdvance(FGrid->Cells(4, row)) + padding);
    shop = std::min(shop, HistoryColumns(true).Column(4).Width);
    FGrid->SetColWidths(4, shop);
  }
  const int icon = HistoryColumns(false).Column(0).Width;
  FGrid->SetColWidths(0, icon);
  FGrid->SetColWidths(1, date);
  FGrid->SetColWidths(3, count);
  // The grid's lines take their width too.
  const int lines = (FGrid->ColCount() + 1) * FGrid->GridLineWidth();
  // Never narrower than its own heading: in a very narrow grid the subtraction can go below zero,
  // and the columns then exceed the view instead.
  FGrid->SetColWidths(2, std::max(metrics.horizontalAdvance(QStringLiteral("摘要")) + padding,
                                  FGrid->viewport()->width() - lines - icon - date - count - shop));
}

// Only reacts to the resize and passes the event on, so the grid still handles it itself.
bool TMenuViewer::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == FGrid->viewport() && AEvent->type() == QEvent::Resize) FitHistoryColumns();
  return TMenuViewerWidget::eventFilter(AWatched, AEvent);
}

void TMenuViewer::LoadSummary() {
  std::vector<TMonthLine> lines;
  if (FMenu) {
    const TDate from = IncMonth(Date(), -12);
    // On 20 May 2024 this is 202305, in the same form as the rows' ym.
    const int fromYm = YearOf(from) * 100 + MonthOf(from);
    const TQueryResult rows = SelectMenuMonthlySales(Database(), FMenuKey, FShopKey, fromYm);
    const int colYm = rows.FieldIndex(QStringLiteral("ym"));
    const int colCount = rows.FieldIndex(QStringLiteral("cnt"));
    // The tax type is applied by choosing the column here, so a change of it shows only after the
    // next load.
    const int colSales = rows.FieldIndex(FTaxType == ttInclude ? QStringLiteral("salesWithTax")
                                                               : QStringLiteral("salesWithoutTax"));
    // The year is written only where it differs from the row above, the first row being compared
    // with the current year. In 2024, the rows 202401, 202312 and 202311 read "1月", "2023年12月" and
    // "11月".
    int yearAbove = YearOf(Date());
    for (int i = 0; i < rows.RecordCount(); ++i) {
      TMonthLine line;
      line.YM = rows.Int(i, colYm);
      const int year = line.YM / 100;
      const int month = line.YM % 100;
      line.Month = year == yearAbove ? QStringLiteral("%1月").arg(month)
                                     : QStringLiteral("%1年%2月").arg(year).arg(month);
      yearAbove = year;
      line.Count = rows.Int64(i, colCount);
      line.Sales = rows.Int64(i, colSales);
      lines.push_back(line);
    }
  }
  SummaryColumns().Fill(*FSummaryGrid, lines);
}

void TMenuViewer::HistoryCellParam(int ACol, int ARow, TCellParam& AParam) const {
  // Leaves the header alone, and the blank row of an empty list, which has no entry in
  // FRowEnabled.
  if (ARow < 1 || ARow > FRowEnabled.size()) return;
  HistoryColumns(true).GetCellParam(ACol, ARow, AParam);
  // Movements that are not enabled are greyed, matching the rows left out of the stock sum.
  if (FRowEnabled[ARow - 1] < 1)
    AParam.TextColor = palette().color(QPalette::Disabled, QPalette::WindowText);
  if (ACol == 0) {
    bool ok = false;
    const int kind = AParam.Text.toInt(&ok);
    // In image style the text is the index into the grid's image list, so the kind's number is
    // replaced here; an unreadable kind leaves the cell blank.
    AParam.DrawStyle = cdsImage;
    AParam.Text = ok && ResourceModule() ? QString::number(ResourceModule()->ImageIndex(
                                               MenuViewerKindIcon(kind), kMenuViewerImage))
                                         : QString();
  }
}

void TMenuViewer::SummaryCellParam(int ACol, int ARow, TCellParam& AParam) const {
  // Cells without text, as in the blank row of a menu without sales, get no calendar icon.
  if (ARow < 1 || AParam.Text.isEmpty()) return;
  SummaryColumns().GetCellParam(ACol, ARow, AParam);
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    AParam.Text = ResourceModule() ? QString::number(ResourceModule()->ImageIndex(
                                         QStringLiteral("calendar52"), kMenuViewerImage))
                                   : QString();
  }
}

}  // namespace pelok
