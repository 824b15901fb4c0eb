#include "ui/front/menuviewerwidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/menuhistory.h"
#include "databases/pelokdatabase.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/menus.h"
#include "lib/shops.h"
#include "lib/stringlist.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: the shop column comes and goes with the shops chosen.
namespace pelok {

namespace {

constexpr int kMenuViewerImage = 18;

struct TMenuViewerColumn {
  const char* Caption;
  int Width;
};
// The movement grid; the shop column goes while one shop is chosen.
constexpr TMenuViewerColumn kMenuViewerHistoryColumns[] = {
    {"", 28}, {"日付", 128}, {"摘要", 128}, {"個数", 44}, {"店舗", 120}};
constexpr TMenuViewerColumn kMenuViewerSummaryColumns[] = {
    {"", 28}, {"月", 100}, {"個数", 44}, {"売上", 100}};

void MenuViewerHeader(TExGrid* AGrid, const TMenuViewerColumn* AColumns, int ACount) {
  AGrid->SetColCount(ACount);
  for (int i = 0; i < ACount; ++i) {
    AGrid->SetCells(i, 0, QString::fromUtf8(AColumns[i].Caption));
    AGrid->SetColWidths(i, AColumns[i].Width);
  }
}

QString MenuViewerKindIcon(int AKind) {
  if (AKind < 0) return QStringLiteral("minus");
  if (AKind > 0) return QStringLiteral("plus");
  return QStringLiteral("android-checkbox-outline");
}

// The movement's description and the count with its sign.
QString MenuViewerDescription(int AKind, const QString& ACaption) {
  return AKind == 0 ? QStringLiteral("棚卸し") : ACaption;
}
QString MenuViewerCount(int AKind, int ACount) {
  const QString sign = AKind < 0 ? QStringLiteral("-") : AKind > 0 ? QStringLiteral("+") : "";
  return sign + FormatFloat(QStringLiteral("0"), ACount);
}

}  // namespace

TMenuViewer::TMenuViewer(QWidget* AParent)
    : TMenuViewerWidget(AParent),
      FLabelMenuName(new QLabel),
      FLabelStockCount(new QLabel),
      FComboShop(new QComboBox),
      FPageMain(new QTabWidget),
      FSheetHistory(new QWidget),
      FSheetSummary(new QWidget),
      FGrid(new TExGrid),
      FSummaryGrid(new TExGrid) {
  setObjectName(QStringLiteral("MenuViewer"));
  // A window of its own, also while the widget manager owns it.
  setWindowFlags(Qt::Tool);

  auto* main = new QVBoxLayout(ClientArea());
  main->setContentsMargins(4, 4, 4, 4);
  FLabelMenuName->setObjectName(QStringLiteral("LabelMenuName"));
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
  MenuViewerHeader(FGrid, kMenuViewerHistoryColumns, int(std::size(kMenuViewerHistoryColumns)));
  MenuViewerHeader(FSummaryGrid, kMenuViewerSummaryColumns,
                   int(std::size(kMenuViewerSummaryColumns)));
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    HistoryCellParam(ACol, ARow, AParam);
  };
  FSummaryGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    SummaryCellParam(ACol, ARow, AParam);
  };
  FPageMain->addTab(FSheetHistory, QStringLiteral("入出庫履歴"));
  FPageMain->addTab(FSheetSummary, QStringLiteral("販売集計"));
  main->addWidget(FPageMain, 1);

  connect(FComboShop, &QComboBox::currentIndexChanged, this,
          Guarded([this] { SetShopKey(GetComboKey(FComboShop)); }));
  resize(400, 420);
}

TMenuViewer::~TMenuViewer() {
  // The grids' handlers read this widget: they go before the members they read.
  FGrid->OnGetCellParam = nullptr;
  FSummaryGrid->OnGetCellParam = nullptr;
}

void TMenuViewer::FormCreate() {
  TMenuViewerWidget::FormCreate();
  SetShowTitle(false);
  SetTitle(QStringLiteral("メニュー詳細"));
  setFixedWidth(400);
}

void TMenuViewer::InitControls() {
  TMenuViewerWidget::InitControls();
  if (TResourceModule* resources = ResourceModule()) {
    FGrid->SetImages(resources->ImageLists(kMenuViewerImage));
    FSummaryGrid->SetImages(resources->ImageLists(kMenuViewerImage));
  }
}

void TMenuViewer::SetShops(const TObjectList<TShop>* AValue) {
  FShops = AValue;
  const QSignalBlocker blocker(FComboShop);
  FComboShop->clear();
  TStringList lines;
  lines.AddObject(QStringLiteral("全店舗"), nullptr);
  if (FShops)
    for (TShop* shop : *FShops) lines.AddObject(shop->DisplayName(), shop);
  AssignPickList(FComboShop, lines);
  SetComboKey(FComboShop, FShopKey);
}

bool TMenuViewer::Execute(const QString& AMenuKey, const QString& AShopKey) {
  FShopKey = AShopKey;
  {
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

void TMenuViewer::SetOnlyEnabledHistory(bool AValue) {
  if (AValue == FOnlyEnabledHistory) return;
  FOnlyEnabledHistory = AValue;
  LoadHistory();
}

void TMenuViewer::LoadMenu() {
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
  FPageMain->setTabVisible(history, item);
  FPageMain->setTabText(summary, item ? QStringLiteral("販売集計") : QStringLiteral("売上集計"));
  FPageMain->setCurrentIndex(item ? history : summary);
  FLabelStockCount->setVisible(item);
  FPageMain->show();
}

void TMenuViewer::LoadHistory() {
  FGrid->Clear(true);
  FRowEnabled.clear();
  const bool allShops = FShopKey.isEmpty();
  FGrid->SetColCount(allShops ? 5 : 4);
  if (allShops) {
    FGrid->SetCells(4, 0, QString::fromUtf8(kMenuViewerHistoryColumns[4].Caption));
    FGrid->SetColWidths(4, kMenuViewerHistoryColumns[4].Width);
  }
  int stock = 0;
  int rowCount = 0;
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
    int lastFullYear = -1;
    rowCount = rows.RecordCount();
    FGrid->SetRowCount(std::max(2, rowCount + 1));
    FRowEnabled.reserve(rowCount);
    for (int i = 0; i < rowCount; ++i) {
      const int kind = rows.Int(i, colKind);
      const int enabled = rows.Int(i, colEnabled);
      const int count = rows.Int(i, colCount);
      const TDateTime date = rows.DateTime(i, colDate);
      const int year = YearOf(date);
      QString dateText;
      if (year == thisYear || year == lastFullYear) {
        dateText = FormatDateTime(QStringLiteral("MM月dd日"), date);
      } else {
        dateText = FormatDateTime(QStringLiteral("yyyy年MM月dd日"), date);
        lastFullYear = year;
      }
      QStringList cells{QString::number(kind), dateText,
                        MenuViewerDescription(kind, rows.Text(i, colCaption)),
                        MenuViewerCount(kind, count)};
      if (allShops)
        cells << (FShops ? TBaseList<TShop>::FindName(*FShops, rows.Text(i, colShop), true)
                         : QString());
      FGrid->SetRows(i + 1, cells);
      FRowEnabled.append(enabled);
      // A stocktake sets the level: its count adds unsigned.
      if (enabled >= 1) stock += kind == 0 ? count : kind * count;
    }
  }
  if (rowCount == 0) FGrid->SetRowCount(2);
  FLabelStockCount->setText(QStringLiteral("現在庫は") + FormatFloat(QStringLiteral(",0"), stock) +
                            QStringLiteral("個です"));
}

void TMenuViewer::LoadSummary() {
  FSummaryGrid->Clear(true);
  if (!FMenu) {
    FSummaryGrid->SetRowCount(2);
    return;
  }
  const TDate from = IncMonth(Date(), -12);
  const int fromYm = YearOf(from) * 100 + MonthOf(from);
  const TQueryResult rows = SelectMenuMonthlySales(Database(), FMenuKey, FShopKey, fromYm);
  const int colYm = rows.FieldIndex(QStringLiteral("ym"));
  const int colCount = rows.FieldIndex(QStringLiteral("cnt"));
  const int colSales = rows.FieldIndex(FTaxType == ttInclude ? QStringLiteral("salesWithTax")
                                                             : QStringLiteral("salesWithoutTax"));
  FSummaryGrid->SetRowCount(std::max(2, rows.RecordCount() + 1));
  int yearAbove = YearOf(Date());
  for (int i = 0; i < rows.RecordCount(); ++i) {
    const int ym = rows.Int(i, colYm);
    const int year = ym / 100;
    const int month = ym % 100;
    const QString monthText = year == yearAbove ? QStringLiteral("%1月").arg(month)
                                                : QStringLiteral("%1年%2月").arg(year).arg(month);
    yearAbove = year;
    FSummaryGrid->SetRows(i + 1, {QString::number(ym), monthText,
                                  FormatFloat(QStringLiteral(",0"), rows.Int64(i, colCount)),
                                  FormatFloat(QStringLiteral(",0"), rows.Int64(i, colSales))});
  }
}

void TMenuViewer::HistoryCellParam(int ACol, int ARow, TCellParam& AParam) const {
  if (ARow < 1 || ARow > FRowEnabled.size()) return;
  if (FRowEnabled[ARow - 1] < 1)
    AParam.TextColor = palette().color(QPalette::Disabled, QPalette::WindowText);
  if (ACol == 0) {
    bool ok = false;
    const int kind = AParam.Text.toInt(&ok);
    AParam.DrawStyle = cdsImage;
    AParam.Text = ok && ResourceModule() ? QString::number(ResourceModule()->ImageIndex(
                                               MenuViewerKindIcon(kind), kMenuViewerImage))
                                         : QString();
  } else if (ACol != 2) {
    AParam.Alignment = taRightJustify;
  }
}

void TMenuViewer::SummaryCellParam(int ACol, int ARow, TCellParam& AParam) const {
  if (ARow < 1 || AParam.Text.isEmpty()) return;
  if (ACol == 0) {
    AParam.DrawStyle = cdsImage;
    AParam.Text = ResourceModule() ? QString::number(ResourceModule()->ImageIndex(
                                         QStringLiteral("calendar52"), kMenuViewerImage))
                                   : QString();
  } else {
    AParam.Alignment = taRightJustify;
  }
}

}  // namespace pelok
