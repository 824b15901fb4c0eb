/*
 * Lists goods in, shop sales and goods out per item for the chosen term, with optional category
 * rows, subtotals and a grand total. RefreshData queries the item totals and lays them out row by
 * row, and WriteSums adds up the cells already written. The key column carries the row's type for
 * the other methods: a menu key for an item, "SUM" for a subtotal or total, empty for a category
 * row. The option boxes act through the local settings: SaveOptions writes them and RefreshData
 * reads them back, so a changed box counts only once it is saved.
 */
#include "ui/masters/stocktotalform.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "databases/queryresult.h"
#include "databases/stockhistorystorage.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "ui/common/menuviewer.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/gridsetup.h"
#include "ui/masters/stockgroups.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: category rows with sum rows between them, which are no stored records.
namespace pelok {

namespace {

// The order is shared with the header and width tables and with the value list in RefreshData.
// Figures run from stcInCount to the end, which WriteSums relies on, and the two total-out columns
// must stay last because RefreshData hides them by shortening the grid.
enum TStockTotalColumn : int {
  stcKey,
  stcName,
  stcInCount,
  stcInCost,
  stcSalesCount,
  stcSales,
  stcSalesCost,
  stcOutCount,
  stcOutCost,
  stcTotalOutCount,
  stcTotalOutCost,
  stcColumns
};

// One entry per column in enum order. A missing entry would still compile and leave a null
// pointer. The key column has no heading on screen because it shows an icon.
const char* const StockTotalHeaders[stcColumns] = {"",         "商品名",   "入庫数",     "入庫金額",
                                                   "店販数",   "店販売上", "店販仕入額", "出庫数",
                                                   "出庫金額", "総出庫数", "総出庫金額"};
const int StockTotalWidths[stcColumns] = {28, 200, 48, 80, 48, 80, 80, 48, 80, 64, 80};

// Stands in the key column of subtotal and total rows, so that they are neither summed again nor
// taken for items.
const QString StockTotalSum = QStringLiteral("SUM");

// The detour through double keeps whole numbers exact up to 2^53.
QString StockTotalFigure(qint64 AValue, const QString& AFormat = QStringLiteral(",0")) {
  return FormatFloat(AFormat, double(AValue));
}

}  // namespace

TStockTotalForm::TStockTotalForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("StockTotalForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = NewReportGrid(
      ClientArea(), {.Name = QStringLiteral("StockTotalForm_Grid"),
                     .RowSelect = true,
                     .ColSizing = true,
                     .StoreColWidths = true,
                     .CellParam = std::bind_front(&TStockTotalForm::GridGetCellParam, this),
                     // The export names each item by its menu ID; subtotal and total rows get none.
                     .SaveToCSV = [this](int ACol, int ARow, QString& AText) {
                       // The other columns are exported with the text they already have.
                       if (ACol != stcKey) return;
                       if (ARow == 0) {
                         AText = QStringLiteral("ID");
                         return;
                       }
                       const int id =
                           GetIDFromKey(FGrid->Cells(stcKey, ARow), QStringLiteral("MENU"));
                       // The "#" format writes nothing for 0, so a row whose ID comes out as 0
                       // gets an empty field.
                       AText = FormatFloat(QStringLiteral("#"), double(id));
                     }});
  layout->addWidget(FGrid);
  SetupGridColumns(*FGrid, 1, StockTotalHeaders, StockTotalWidths);
  // While the item-history viewer shows, it follows the clicked item.
  FGrid->OnCellClick = [this](TExGrid*, int, int ARow) { FollowMenuViewer(ItemKey(ARow)); };

  const auto addOption = [this](const char* AName, const char* ACaption) {
    auto* box = new QCheckBox(QString::fromUtf8(ACaption), GroupOption());
    box->setObjectName(QString::fromLatin1(AName));
    box->adjustSize();
    return box;
  };
  FCBoxShowCategory = addOption("CBoxShowCategory", "カテゴリを表示する");
  FCBoxShowCategoryTotal = addOption("CBoxShowCategoryTotal", "カテゴリ小計を表示する");
  FCBoxShowTotal = addOption("CBoxShowTotal", "合計を表示する");
  FCBoxShowTotalOut = addOption("CBoxShowTotalOut", "総出庫を表示する");
  // Subtotals need category rows. Only the enabled state changes; the tick is kept for when
  // categories are switched on again.
  QObject::connect(FCBoxShowCategory, &QCheckBox::toggled, this, Guarded([this](bool AChecked) {
                     FCBoxShowCategoryTotal->setEnabled(AChecked);
                   }));
}

TStockTotalForm::~TStockTotalForm() = default;

void TStockTotalForm::AddActions() {
  AddActionTable({{&FActionMenuDetail, QStringLiteral("ActionMenuDetail"),
                   QStringLiteral("履歴情報"), [this] { ActionMenuDetailExecute(); }}});
  TCustomTotalizationForm::AddActions();
}

void TStockTotalForm::InitControls() {
  // Set ahead of the inherited set-up, which thus already runs in month mode.
  Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("入出庫集計表"));
  SetImageName(QStringLiteral("table21"));
  SetStaffSelectType(tstNone);
  // The action is created in AddActions, which must therefore have run by now.
  FActionMenuDetail->setIcon(NamedIcon(QStringLiteral("android-list"), 24));
  // The option panel places its boxes by their widths: those of the screen's own font, set
  // after they were made, so that no caption is cut.
  for (QCheckBox* box :
       {FCBoxShowCategory, FCBoxShowCategoryTotal, FCBoxShowTotal, FCBoxShowTotalOut})
    box->adjustSize();
  // The viewer belongs to the front desk's folder: without it the history rests.
  FActionMenuDetail->setEnabled(MenuViewerAvailable());
  // GridGetCellParam's icon index refers to this 18-pixel list. Without a resource module the grid
  // simply gets no images.
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
}

void TStockTotalForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  FSettings = ReadStockTotalSettings(LocalSetting());
  FCBoxShowCategory->setChecked(FSettings.ShowCategory);
  FCBoxShowCategoryTotal->setChecked(FSettings.ShowCategoryTotal);
  FCBoxShowTotal->setChecked(FSettings.ShowTotal);
  FCBoxShowTotalOut->setChecked(FSettings.ShowTotalOut);
  // Set explicitly because toggled fires only on a change: a box that is already unchecked and
  // loads as unchecked sends no signal, and the subtotal box would stay enabled.
  FCBoxShowCategoryTotal->setEnabled(FSettings.ShowCategory);
}

void TStockTotalForm::SaveOptions() {
  FSettings.ShowCategory = FCBoxShowCategory->isChecked();
  FSettings.ShowCategoryTotal = FCBoxShowCategoryTotal->isChecked();
  FSettings.ShowTotal = FCBoxShowTotal->isChecked();
  FSettings.ShowTotalOut = FCBoxShowTotalOut->isChecked();
  // RefreshData reads its options from these settings, not from the boxes. The subtotal tick is
  // stored even while its box is disabled; RefreshData ignores it unless categories are shown.
  WriteStockTotalSettings(LocalSetting(), FSettings);
  TCustomTotalizationForm::SaveOptions();
}

// Sums the item rows from AFirst to ALast into ARow by reading the figures back from the grid. An
// empty range, with ALast below AFirst, gives 0 in every figure column.
void TStockTotalForm::WriteSums(int ARow, int AFirst, int ALast, const QString& ACaption,
                                const QString& AFormat) {
  FGrid->SetCells(stcKey, ARow, StockTotalSum);
  FGrid->SetCells(stcName, ARow, ACaption);
  for (int col = stcInCount; col < stcColumns; ++col) {
    qint64 sum = 0;
    for (int row = AFirst; row <= ALast; ++row) {
      const QString key = FGrid->Cells(stcKey, row);
      // Skips category rows and earlier sums. For items of 3 and 5 followed by their subtotal of
      // 8, the grand total is therefore 8 and not 16.
      if (key.isEmpty() || key == StockTotalSum) continue;
      sum += FGrid->CellToInt(col, row, 0);
    }
    FGrid->SetCells(col, ARow, StockTotalFigure(sum, AFormat));
  }
}

void TStockTotalForm::RefreshData() {
  const THourGlass hourGlass;
  TCustomTotalizationForm::RefreshData();
  FSettings = ReadStockTotalSettings(LocalSetting());
  // Restores the full width, since an earlier run may have cut off the total-out columns.
  FGrid->SetColCount(stcColumns);
  FGrid->Clear(true);
  const TQueryResult rows = SelectStockTotals(Database(), Term(), ShopKey());
  const int count = rows.RecordCount();
  const bool categories = FSettings.ShowCategory;
  const bool subtotals = categories && FSettings.ShowCategoryTotal;
  // At most a category row and a subtotal per item row, and the total.
  FGrid->SetRowCount(std::max(2, count * 3 + 2));
  const auto field = [&rows](const char* AName) {
    return rows.FieldIndex(QString::fromLatin1(AName));
  };
  // Completes the names of the amount fields, for example "inCost" to "inCostWithTax". The count
  // fields carry no suffix.
  const QString suffix =
      TaxType() == ttInclude ? QStringLiteral("WithTax") : QStringLiteral("WithoutTax");
  const int keyCol = field("menuKey");
  const int categoryCol = field("categoryKey");
  int row = 1;
  // First item row of the open category; 0 means none is open, as row 0 is the header.
  int groupStart = 0;
  QString category;
  for (int i = 0; i < count; ++i) {
    const QString categoryKey = rows.Text(i, categoryCol);
    // The first item opens a category even if its key is empty and so equals the initial value.
    // Items of one category must arrive together, or its heading would appear again.
    if (categories && (i == 0 || categoryKey != category)) {
      // Closes the previous category before the next heading. With two items in A and one in B,
      // row 1 is A, 2 and 3 its items, 4 its subtotal, 5 is B, 6 its item and 7 its subtotal.
      if (subtotals && groupStart > 0) {
        WriteSums(row, groupStart, row - 1, QStringLiteral("小計"), QStringLiteral(",0"));
        ++row;
      }
      FGrid->SetCells(stcName, row, rows.Text(i, field("categoryName")));
      ++row;
      groupStart = row;
    }
    category = categoryKey;
    const auto amount = [&](const QString& AStem) {
      return rows.Int64(i, rows.FieldIndex(AStem + suffix));
    };
    const qint64 salesCount = rows.Int64(i, field("salesCount"));
    const qint64 outCount = rows.Int64(i, field("outCount"));
    // The values follow the column enum. Total out adds shop sales to other goods out, so 3 sold
    // and 2 taken out show 5; its amount uses the cost of the goods sold, not the sales price.
    FGrid->SetRows(
        row, {rows.Text(i, keyCol), rows.Text(i, field("menuName")),
              StockTotalFigure(rows.Int64(i, field("inCount"))),
              StockTotalFigure(amount(QStringLiteral("inCost"))), StockTotalFigure(salesCount),
              StockTotalFigure(amount(QStringLiteral("sales"))),
              StockTotalFigure(amount(QStringLiteral("salesCost"))), StockTotalFigure(outCount),
              StockTotalFigure(amount(QStringLiteral("outCost"))),
              StockTotalFigure(salesCount + outCount),
              StockTotalFigure(amount(QStringLiteral("salesCost")) +
                               amount(QStringLiteral("outCost")))});
    ++row;
  }
  // The last category has no successor to trigger its subtotal in the loop.
  if (subtotals && groupStart > 0) {
    WriteSums(row, groupStart, row - 1, QStringLiteral("小計"), QStringLiteral(",0"));
    ++row;
  }
  // Trims the rows reserved above but keeps one below the header when there are no items.
  FGrid->SetRowCount(std::max(2, row));
  if (FSettings.ShowTotal) {
    // The total goes into the next free row. Without items that is row 1, and summing rows 1 to 0
    // leaves its figures empty.
    FGrid->SetRowCount(row + 1);
    // A total of 0 shows empty.
    WriteSums(row, 1, row - 1, QStringLiteral("合計"), QStringLiteral(",#"));
  }
  // Done last because the rows and sums above write all columns; nine remain, up to the goods-out
  // amount.
  if (!FSettings.ShowTotalOut) FGrid->SetColCount(stcTotalOutCount);
}

// Gives an empty key for the header, a row outside the grid, a category row and a sum row, so
// callers need only test for empty.
QString TStockTotalForm::ItemKey(int ARow) const {
  if (ARow <= 0 || ARow >= FGrid->RowCount()) return QString();
  const QString key = FGrid->Cells(stcKey, ARow);
  return key == StockTotalSum ? QString() : key;
}

void TStockTotalForm::ActionMenuDetailExecute() {
  const QString key = ItemKey(FGrid->Row());
  if (!key.isEmpty()) ShowMenuViewerAtCell(FGrid, key, ShopKey(), TaxType(), &Shops());
}

void TStockTotalForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) return;
  const QString key = FGrid->Cells(stcKey, ARow);
  // An empty key with a name is a category row; with neither, it is the blank row of an empty list
  // and keeps its default look.
  if (key.isEmpty()) {
    // A category row reads as one band.
    if (!FGrid->Cells(stcName, ARow).isEmpty()) {
      // Selected, it keeps the selection's colours so that its text stays readable.
      if (!AParam.IsSelected && !AParam.IsSelectedRow)
        AParam.BackColor = palette().color(QPalette::Button);
      AParam.ExpandRect(1, 0, 0, 0);
    }
    return;
  }
  const bool sum = key == StockTotalSum;
  if (ACol == stcKey) {
    // The key is needed only internally, so its cell shows an icon in place of the text; -1 leaves
    // sum rows without one.
    AParam.DrawStyle = cdsImage;
    AParam.ImageIndex = sum ? -1 : StockImage18(QStringLiteral("soup-can-outline"));
    AParam.Text.clear();
  } else if (ACol >= stcInCount || (ACol == stcName && sum)) {
    // Figures align right, and so do the captions of sum rows, which sets them apart from item
    // names.
    AParam.Alignment = taRightJustify;
  }
}

}  // namespace pelok
