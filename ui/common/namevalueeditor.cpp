/*
 * Shows name=value lines in a grid and turns the grid back into lines when the dialog is applied.
 * FItems holds the lines and the grid the text being typed: FillGrid copies from the first to the
 * second, ApplyDialog the other way. The setters may be called before the grid exists, since
 * CreateControls ends with a fill.
 */
#include "ui/common/namevalueeditor.h"

#include <QVBoxLayout>

#include "ui/controls/exgrid.h"
#include "ui/controls/gridentry.h"
#include "ui/toolkit/resources.h"

// Filled cell by cell: an editing grid of name and value pairs the user types into.
namespace pelok {

TNameValueEditor::TNameValueEditor(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("NameValueEditor"));
  SetEnabledCancel(true);
}

TNameValueEditor::~TNameValueEditor() {
  // The callback captures this, and the grid, a child widget, is destroyed only after this
  // destructor body has run.
  if (FGrid) FGrid->OnGetCellParam = nullptr;
}

void TNameValueEditor::CreateControls() {
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("NameValueEditor_Grid"));
  FGrid->setMinimumSize(360, 240);
  layout->addWidget(FGrid);
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
  FGrid->SetColCount(3);
  FGrid->SetFixedCols(2);
  FGrid->SetFixedRows(1);
  FGrid->SetReadOnly(false);
  // With the minimum width of 360, (360 - 56) / 2 gives 152 for each text column; 80 is the floor.
  const int half = qMax(80, (FGrid->minimumWidth() - 56) / 2);
  FGrid->SetColWidths(0, 28);
  FGrid->SetColWidths(1, half);
  FGrid->SetColWidths(2, half);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  FillGrid();
}

void TNameValueEditor::SetItems(const TStringList& AValue) {
  FItems.Assign(&AValue);
  FillGrid();
}

void TNameValueEditor::SetNameCaption(const QString& AValue) {
  FNameCaption = AValue;
  // A refill overwrites typed values with those in FItems, so a caption already shown skips it.
  if (FGrid && FGrid->Cells(1, 0) != AValue) FillGrid();
}

void TNameValueEditor::SetValueCaption(const QString& AValue) {
  FValueCaption = AValue;
  if (FGrid && FGrid->Cells(2, 0) != AValue) FillGrid();
}

void TNameValueEditor::FillGrid() {
  if (!FGrid) return;
  FGrid->Clear(false);
  FGrid->SetCells(1, 0, FNameCaption);
  FGrid->SetCells(2, 0, FValueCaption);
  const int count = FItems.Count();
  // The header plus at least one row: 3 lines give 4 rows, an empty list gives 2, the second one
  // blank.
  FGrid->SetRowCount(qMax(1, count) + 1);
  for (int i = 0; i < count; ++i) {
    FGrid->SetCells(1, i + 1, FItems.Names(i));
    FGrid->SetCells(2, i + 1, FItems.ValueFromIndex(i));
  }
  FHasLines = count > 0;
  FGrid->setEnabled(FHasLines);
}

void TNameValueEditor::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  // The base may have enabled every control again.
  FGrid->setEnabled(FHasLines);
  StartGridEntry(*this, *FGrid);
}

void TNameValueEditor::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow < 1 || FGrid->Cells(1, ARow).isEmpty()) return;
  switch (ACol) {
    case 0:
      AParam.DrawStyle = cdsImage;
      if (TResourceModule* resources = ResourceModule(); resources && !ImageName().isEmpty())
        AParam.ImageIndex = resources->ImageIndex(ImageName(), 18);
      break;
    case 1:
      AParam.AllowEdit = false;
      break;
    case 2:
      AParam.AllowEdit = true;
      AParam.AllowKeyType = aktInteger;
      break;
  }
}

void TNameValueEditor::ApplyDialog() {
  TBaseDialog::ApplyDialog();
  FItems.Clear();
  // Without this the blank row of an empty list would come back as a line holding just "=".
  if (!FHasLines) return;
  for (int row = 1; row < FGrid->RowCount(); ++row)
    FItems.Add(FGrid->Cells(1, row) + QLatin1Char('=') + FGrid->Cells(2, row));
}

}  // namespace pelok
