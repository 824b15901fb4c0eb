/*
 * Builds a matrix of staff by kind of work from the rows of one query. InitControls fills the type
 * list and loads the stored choice, SaveOptions stores it, and RefreshData reads it back from the
 * settings and picks the value field by it. The grid starts with its header row and three columns
 * (staff key, name, total) and grows through FindWorkCol and FindStaffRow as new works and staff
 * turn up. The cell and CSV callbacks depend on the same column positions, so a change of layout
 * must reach them too.
 */
#include "ui/totals/worktotalform.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/totalscreensettings.h"
#include "databases/worktotalstorage.h"
#include "lib/formats.h"
#include "lib/masteritems.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/totals/staffkeycolumn.h"

// Filled cell by cell: a matrix of staff members by work steps.
namespace pelok {

namespace {

// Points keep one decimal; amounts and minutes are whole numbers.
QString WorkFigureText(int AType, double AValue) {
  return FormatFloat(AType == 0 ? QStringLiteral(",0.#") : QStringLiteral(",0"), AValue);
}

}  // namespace

TWorkTotalForm::TWorkTotalForm(QWidget* AParent) : TCustomTotalizationForm(AParent) {
  setObjectName(QStringLiteral("WorkTotalForm"));
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  TGridShape shape = StaffMatrixShape(QStringLiteral("WorkTotalForm_Grid"));
  shape.CellParam = std::bind_front(&TWorkTotalForm::GridGetCellParam, this);
  shape.SaveToCSV = std::bind_front(&TWorkTotalForm::GridSaveToCSV, this);
  FGrid = NewReportGrid(ClientArea(), shape);
  layout->addWidget(FGrid);

  FComboWorkTotalType = new QComboBox(GroupOption());
  FComboWorkTotalType->setObjectName(QStringLiteral("ComboWorkTotalType"));
}

TWorkTotalForm::~TWorkTotalForm() = default;

QString TWorkTotalForm::TotalTypeCaption(int AType) {
  switch (AType) {
    case 1:
      return QStringLiteral("金額");
    case 2:
      return QStringLiteral("時間");
    default:
      return QStringLiteral("ポイント");
  }
}

void TWorkTotalForm::InitControls() {
  Term().SetMode(tmMonth);
  TCustomTotalizationForm::InitControls();
  SetTitle(QStringLiteral("作業集計表"));
  SetImageName(QStringLiteral("android-hand"));
  SetShopSelectType(tstNone);
  SetStaffSelectType(tstNone);
  FComboWorkTotalType->clear();
  // The item index is itself the stored type (0 points, 1 amounts, 2 minutes), so the order must
  // match TotalTypeCaption and the field choice in RefreshData.
  for (int type = 0; type < 3; ++type)
    FComboWorkTotalType->addItem(TotalTypeCaption(type) + QStringLiteral("で集計"));
  FComboWorkTotalType->adjustSize();
  // The items must be in place first: LoadOptions clamps to count() - 1, and an empty list would
  // give std::clamp an upper bound of -1 below its lower bound of 0.
  LoadOptions();
}

void TWorkTotalForm::LoadOptions() {
  TCustomTotalizationForm::LoadOptions();
  FComboWorkTotalType->setCurrentIndex(std::clamp(ReadWorkTotalSettings(LocalSetting()).TotalType,
                                                  0, FComboWorkTotalType->count() - 1));
}

void TWorkTotalForm::SaveOptions() {
  WriteWorkTotalSettings(LocalSetting(), {FComboWorkTotalType->currentIndex()});
  TCustomTotalizationForm::SaveOptions();
}

int TWorkTotalForm::FindWorkCol(const QString& AWorkKey, const QString& AName) {
  if (AWorkKey.isEmpty()) return -1;
  // The search starts after the three leading columns, so a work whose name equals a heading such
  // as "合計" still gets its own column.
  for (int col = 3; col < FGrid->ColCount(); ++col)
    if (FGrid->Cells(col, 0) == AName) return col;
  const int col = FGrid->ColCount();
  FGrid->SetColCount(col + 1);
  FGrid->SetCells(col, 0, AName);
  return col;
}

int TWorkTotalForm::FindStaffRow(const QString& AStaffKey, const QString& AName) {
  if (AStaffKey.isEmpty()) return -1;
  // Staff are matched by key and not by name, so two people of the same name keep separate rows.
  for (int row = 1; row < FGrid->RowCount(); ++row)
    if (FGrid->Cells(0, row) == AStaffKey) return row;
  const int row = FGrid->RowCount();
  FGrid->SetRowCount(row + 1);
  FGrid->SetCells(0, row, AStaffKey);
  FGrid->SetCells(1, row, AName);
  return row;
}

void TWorkTotalForm::RefreshData() {
  const THourGlass hourGlass;
  TCustomTotalizationForm::RefreshData();
  // The type comes from the settings and not from the list, so a new choice counts once
  // SaveOptions has written it.
  const int type = std::clamp(ReadWorkTotalSettings(LocalSetting()).TotalType, 0, 2);
  const TQueryResult rows = SelectWorkTotals(Database(), Term().StartDate(), Term().EndDate(),
                                             TaxType() == ttInclude ? ttInclude : ttExclude);
  FGrid->SetFixedRows(0);
  FGrid->SetFixedCols(0);
  FGrid->SetRowCount(1);
  FGrid->SetColCount(3);
  FGrid->Clear(false);
  FGrid->SetCells(1, 0, QStringLiteral("名前"));
  FGrid->SetCells(2, 0, QStringLiteral("合計"));
  const QString valueField = type == 1   ? QStringLiteral("price")
                             : type == 2 ? QStringLiteral("minutes")
                                         : QStringLiteral("point");
  const int staffCol = rows.FieldIndex(QStringLiteral("staffKey"));
  const int workCol = rows.FieldIndex(QStringLiteral("workKey"));
  const int staffNameCol = rows.FieldIndex(QStringLiteral("staffName"));
  const int workNameCol = rows.FieldIndex(QStringLiteral("workName"));
  const int valueCol = rows.FieldIndex(valueField);
  // Two works of one name share a column: their values add up in the cell as in the
  // row's total.
  QHash<QPair<int, int>, double> cells;
  // Sums are kept as numbers beside the grid because its cells hold rounded text. Points of 0.25
  // and 0.25 in one cell add up to 0.5 here, whatever the text of the first one showed.
  QHash<int, double> totals;
  for (int i = 0; i < rows.RecordCount(); ++i) {
    const int col = FindWorkCol(rows.Text(i, workCol), rows.Text(i, workNameCol));
    const int row = FindStaffRow(rows.Text(i, staffCol), rows.Text(i, staffNameCol));
    // A row without a work key or staff key counts neither in a cell nor in a total.
    if (col < 0 || row < 0) continue;
    const double value = type == 0 ? rows.Double(i, valueCol) : double(rows.Int64(i, valueCol));
    const double cell = (cells[{col, row}] += value);
    FGrid->SetCells(col, row, WorkFigureText(type, cell));
    FGrid->SetCells(2, row, WorkFigureText(type, totals[row] += value));
  }
  // The header row is fixed only when a staff row follows it, and the key and name columns only
  // when a work column exists; an empty result leaves both at 0.
  if (FGrid->RowCount() > 1) FGrid->SetFixedRows(1);
  if (FGrid->ColCount() > 3) FGrid->SetFixedCols(2);
  FGrid->SetColWidths(0, 28);
  FGrid->SetColWidths(1, 140);
  TColumnSet omit;
  // Columns 0 and 1 keep the widths set above, and the total column is left out of the fitting as
  // well; only work columns are sized.
  omit.set(0);
  omit.set(1);
  omit.set(2);
  FGrid->AutoAllColumnWidth(true, 52, 160, omit);
  UpdateInformation();
}

void TWorkTotalForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  // Headings keep their default look; below them the total and the work figures are right-aligned.
  if (ARow == 0) return;
  if (ACol == 0) {
    StaffKeyCellParam(AParam);
  } else if (ACol >= 2) {
    AParam.Alignment = taRightJustify;
  }
}

void TWorkTotalForm::GridSaveToCSV(int ACol, int ARow, QString& AText) {
  if (ACol == 0) StaffKeyCsvText(*FGrid, ARow, StaffIDFormat(), AText);
}

}  // namespace pelok
