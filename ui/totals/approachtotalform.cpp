/*
 * Shows a matrix of staff rows and category columns, each cell holding a count above a sales
 * amount. RefreshData loads the categories, BuildColumns lays out the headings for the kind of
 * menu the tab selects, and FillGrid runs the query and places its figures; a tab change repeats
 * the last two steps with the categories already loaded. Column 0 holds the staff key, column 1
 * the name, column 2 the total, and categories start at column 3. FillGrid counts on the emptied
 * grid BuildColumns leaves, because rows and columns are handed out by looking for the first free
 * one.
 */
#include "ui/totals/approachtotalform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTabBar>
#include <QVBoxLayout>

#include "databases/approachtotalstorage.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/totalscreensettings.h"
#include "lib/formats.h"
#include "lib/menus.h"
#include "lib/staffs.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/totals/staffkeycolumn.h"

// Filled cell by cell: a matrix of staff members by categories.
namespace pelok {

namespace {

// The line feed between the two figures is what GridSaveToCSV later looks for, so both have to
// change together.
QString ApproachCellText(qint64 ACount, qint64 ASales) {
  return FormatFloat(QStringLiteral(",0"), double(ACount)) + QLatin1Char('\n') +
         FormatFloat(QStringLiteral(",0"), double(ASales));
}

}  // namespace

TApproachTotalForm::TApproachTotalForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("ApproachTotalForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  FTabsMain = new QTabBar(ClientArea());
  FTabsMain->setObjectName(QStringLiteral("TabsMain"));
  FTabsMain->addTab(QStringLiteral("　技　術　"));
  FTabsMain->addTab(QStringLiteral("　店　販　"));
  FTabsMain->setExpanding(false);
  layout->addWidget(FTabsMain);
  TGridShape shape = StaffMatrixShape(QStringLiteral("ApproachTotalForm_Grid"));
  shape.CellParam = std::bind_front(&TApproachTotalForm::GridGetCellParam, this);
  shape.SaveToCSV = std::bind_front(&TApproachTotalForm::GridSaveToCSV, this);
  FGrid = NewReportGrid(ClientArea(), shape);
  // Cells hold two lines of text, so a default height of 20 becomes 36.
  FGrid->SetDefaultRowHeight(qRound(FGrid->DefaultRowHeight() * 1.8));
  layout->addWidget(FGrid, 1);

  FCBoxShowAllCategory = new QCheckBox(QStringLiteral("全てのカテゴリを表示する"), GroupOption());
  FCBoxShowAllCategory->setObjectName(QStringLiteral("CBoxShowAllCategory"));
  FCBoxShowAllCategory->adjustSize();
  // Connected after the tabs are added: the first addTab already emits currentChanged, at a time
  // when FGrid is still null.
  QObject::connect(FTabsMain, &QTabBar::currentChanged, this,
                   Guarded([this] { TabsMainChange(); }));
}

TApproachTotalForm::~TApproachTotalForm() = default;

void TApproachTotalForm::InitControls() {
  Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("アプローチ集計表"));
  SetImageName(QStringLiteral("fa-font"));
  // The query takes only the term and the tax type, so neither a shop nor a staff selection would
  // have an effect.
  SetShopSelectType(tstNone);
  SetStaffSelectType(tstNone);
}

void TApproachTotalForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  FCBoxShowAllCategory->setChecked(ReadApproachTotalSettings(LocalSetting()).ShowAllCategory);
}

void TApproachTotalForm::SaveOptions() {
  // BuildColumns reads the check box itself, not this setting, so a change counts from the next
  // refresh or tab switch whether or not it has been stored.
  WriteApproachTotalSettings(LocalSetting(), {FCBoxShowAllCategory->isChecked()});
  TCustomTotalizationForm::SaveOptions();
}

void TApproachTotalForm::RefreshData() {
  const THourGlass hourGlass;
  TCustomTotalizationForm::RefreshData();
  Database().LoadMasters(QStringLiteral("CATEGORY"), FCategories, 0);
  // The heading cells keep pointers to items of FCategories, so the columns are laid out anew
  // after each load.
  BuildColumns();
  FillGrid();
}

void TApproachTotalForm::TabsMainChange() {
  // A tab change while the controls are being set up builds nothing.
  if (InInitControls()) return;
  BuildColumns();
  FillGrid();
}

void TApproachTotalForm::BuildColumns() {
  // Only index 1 selects the retail items; another index, also -1 for no current tab, gives the
  // technique menus.
  FMenuKind = FTabsMain->currentIndex() == 1 ? mkItem : mkTech;
  // The fixed columns and rows are released while the grid changes size; FillGrid sets them again
  // once the size is final.
  FGrid->SetFixedCols(0);
  FGrid->SetFixedRows(0);
  FGrid->SetRowCount(2);
  FGrid->SetColCount(3);
  FGrid->Clear(false);
  FGrid->SetCells(1, 0, QStringLiteral("名前"));
  FGrid->SetCells(2, 0, QStringLiteral("合計"));
  // With the box checked, the columns get the order of the category list before the figures
  // arrive, and FindCategoryCol then finds them by key. Otherwise a category gets its column when
  // the first query row names it, so the order follows the query.
  if (FCBoxShowAllCategory->isChecked()) {
    for (TMasterItem* item : FCategories) {
      const auto* category = dynamic_cast<TMenuCategory*>(item);
      if (!category || category->MenuKind() != FMenuKind) continue;
      const int col = FGrid->ColCount();
      FGrid->SetColCount(col + 1);
      FGrid->SetCells(col, 0, item->DisplayName());
      FGrid->SetObjects(col, 0, item);
    }
  }
  FGrid->SetRowCount(2);
}

int TApproachTotalForm::FindStaffRow(const QString& AStaffKey, const QString& AName) {
  for (int row = 1; row < FGrid->RowCount(); ++row) {
    const QString key = FGrid->Cells(0, row);
    if (key == AStaffKey) return row;
    // Rows are given out from the top without gaps, so the first empty key ends the used part.
    // With keys in rows 1 and 2, a third staff member gets row 3.
    if (key.isEmpty()) {
      FGrid->SetCells(0, row, AStaffKey);
      FGrid->SetCells(1, row, AName);
      return row;
    }
  }
  return -1;
}

int TApproachTotalForm::FindCategoryCol(TMasterItem* ACategory) {
  for (int col = 3; col < FGrid->ColCount(); ++col) {
    // A heading without an object marks a free column. Categories are compared by key, not by
    // pointer.
    auto* item = dynamic_cast<TMasterItem*>(FGrid->Objects(col, 0));
    if (item && item->Key() == ACategory->Key()) return col;
    if (!item) {
      FGrid->SetCells(col, 0, ACategory->DisplayName());
      FGrid->SetObjects(col, 0, ACategory);
      return col;
    }
  }
  return -1;
}

void TApproachTotalForm::FillGrid() {
  SetAddCaption(QLatin1Char(' ') + GetMenuKindCaption(FMenuKind));
  UpdateCaption();
  // A tax type other than ttInclude is queried as ttExclude.
  const TQueryResult rows = SelectApproachTotals(Database(), Term().StartDate(), Term().EndDate(),
                                                 TaxType() == ttInclude ? ttInclude : ttExclude);
  const int laidOut = FGrid->ColCount();
  FGrid->SetRowCount(int(Staffs().Count()) + 1);
  // Room for every loaded category after the three leading columns, so FindCategoryCol can find a
  // free one; columns already laid out are not cut here.
  FGrid->SetColCount(std::max(laidOut, int(FCategories.Count()) + 3));
  // Totals are indexed by grid row; entry 0 belongs to the heading and stays 0.
  QList<qint64> counts(FGrid->RowCount(), 0);
  QList<qint64> sales(FGrid->RowCount(), 0);
  int lastCol = 0;
  int lastRow = 0;
  const int staffCol = rows.FieldIndex(QStringLiteral("staffKey"));
  const int categoryCol = rows.FieldIndex(QStringLiteral("categoryKey"));
  const int kindCol = rows.FieldIndex(QStringLiteral("menuKind"));
  const int countCol = rows.FieldIndex(QStringLiteral("apCount"));
  const int salesCol = rows.FieldIndex(QStringLiteral("apSales"));
  for (int i = 0; i < rows.RecordCount(); ++i) {
    if (rows.Int(i, kindCol) != FMenuKind) continue;
    const TStaff* staff = GetStaff(rows.Text(i, staffCol));
    TMasterItem* category = nullptr;
    const QString categoryKey = rows.Text(i, categoryCol);
    for (TMasterItem* item : FCategories)
      if (item->Key() == categoryKey) category = item;
    // Figures whose staff member or category is not found are left out of the cells and of the
    // totals alike.
    if (!staff || !category) continue;
    const int row = FindStaffRow(staff->Key(), staff->DisplayName());
    const int col = FindCategoryCol(category);
    if (row < 0 || col < 0) continue;
    const qint64 count = rows.Int64(i, countCol);
    const qint64 amount = rows.Int64(i, salesCol);
    // The cell is overwritten while the totals add up, so the two agree as long as the query gives
    // one row for each staff member, category and menu kind.
    FGrid->SetCells(col, row, ApproachCellText(count, amount));
    counts[row] += count;
    sales[row] += amount;
    lastCol = std::max(lastCol, col);
    lastRow = std::max(lastRow, row);
  }
  FGrid->SetColCount(std::max(4, lastCol + 1));
  // Without figures lastRow is 0 and two rows remain, the heading and one empty row, so the fixed
  // row is never the only one.
  FGrid->SetRowCount(std::max(2, lastRow + 1));
  FGrid->SetFixedRows(1);
  FGrid->SetFixedCols(2);
  TColumnSet omit;
  omit.set(0);
  omit.set(1);
  omit.set(2);
  FGrid->AutoAllColumnWidth(true, 64, 200, omit);
  // Written last, when the sums are complete: cells of 3 with 9000 and 2 with 4000 give a total of
  // 5 with 13000. An empty row gets zeros.
  for (int row = 1; row < FGrid->RowCount(); ++row)
    FGrid->SetCells(2, row, ApproachCellText(counts.value(row), sales.value(row)));
  UpdateInformation();
}

void TApproachTotalForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) return;
  if (ACol == 0) {
    StaffKeyCellParam(AParam);
  } else if (ACol >= 2) {
    AParam.Alignment = taRightJustify;
    // Needed for the line feed that ApproachCellText puts between the count and the sales.
    AParam.MultiLine = true;
  }
}

void TApproachTotalForm::GridSaveToCSV(int ACol, int ARow, QString& AText) {
  // Handled before the heading test below, so the heading of the key column also goes through
  // StaffKeyCsvText.
  if (ACol == 0) {
    StaffKeyCsvText(*FGrid, ARow, StaffIDFormat(), AText);
    return;
  }
  if (ACol < 2 || ARow == 0 || AText.isEmpty()) return;
  // Puts a two-line cell on one line: 12 above 500 becomes 12(500). Empty cells returned above, so
  // they do not turn into a lone bracket.
  AText.replace(QLatin1Char('\n'), QLatin1Char('(')).append(QLatin1Char(')'));
}

}  // namespace pelok
