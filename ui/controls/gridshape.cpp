/*
 * Builds a grid from a declared shape in one pass: behaviour flags first, then counts, widths and
 * captions, and the callbacks at the end. Setting up the cells therefore runs before any of the
 * screen's callbacks is attached. Values left at their "grid's own" default are skipped, so the
 * grid keeps what its constructor set.
 */
#include "ui/controls/gridshape.h"

#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"

namespace pelok {

TExGrid* NewShapedGrid(QWidget* AParent, const TGridShape& AShape) {
  auto* grid = new TExGrid(AParent);
  grid->setObjectName(AShape.Name);
  grid->SetReadOnly(true);
  grid->SetRowSelect(AShape.RowSelect);
  grid->SetColSizing(AShape.ColSizing);
  grid->SetStoreColWidths(AShape.StoreColWidths);
  if (!AShape.ShowSelected) grid->SetShowSelected(false);
  if (AShape.ThumbTracking) grid->SetOptions(grid->Options() | goThumbTracking);
  if (AShape.SortCol >= 0) {
    grid->SetSortable(false);
    grid->SetSortCol(AShape.SortCol);
    grid->SetSortDesc(false);
  }
  if (AShape.ContextMenu) grid->setContextMenuPolicy(Qt::CustomContextMenu);
  if (AShape.Images)
    if (TResourceModule* resources = ResourceModule()) grid->SetImages(resources->ImageLists(18));
  if (AShape.DefaultColWidth > 0) grid->SetDefaultColWidth(AShape.DefaultColWidth);
  if (AShape.ColCount > 0) grid->SetColCount(AShape.ColCount);
  if (AShape.RowCount > 0) grid->SetRowCount(AShape.RowCount);
  // 0 is a real request here, for no fixed rows or columns, so the test differs from that of the
  // counts above.
  if (AShape.FixedRows >= 0) grid->SetFixedRows(AShape.FixedRows);
  if (AShape.FixedCols >= 0) grid->SetFixedCols(AShape.FixedCols);
  // Columns beyond the end of Widths keep the default width.
  for (int col = 0; col < int(AShape.Widths.size()); ++col)
    grid->SetColWidths(col, AShape.Widths[std::size_t(col)]);
  if (!AShape.Captions.isEmpty()) grid->SetRows(0, AShape.Captions);
  // Each callback is copied into its lambda, so the shape may be a temporary. Unset ones leave the
  // grid's handler alone.
  if (AShape.CellParam)
    grid->OnGetCellParam = [on = AShape.CellParam](TExGrid*, int ACol, int ARow,
                                                   TCellParam& AParam) { on(ACol, ARow, AParam); };
  if (AShape.SaveToCSV)
    grid->OnSaveToCSV = [on = AShape.SaveToCSV](TExGrid*, int ACol, int ARow, QString& AText) {
      on(ACol, ARow, AText);
    };
  // The grid's bool& is not passed on, so a screen is told of the selection but cannot change that
  // flag.
  if (AShape.SelectCell)
    grid->OnSelectCell = [on = AShape.SelectCell](TExGrid*, int ACol, int ARow, bool&) {
      on(ACol, ARow);
    };
  if (AShape.CellClick)
    grid->OnCellClick = [on = AShape.CellClick](TExGrid*, int ACol, int ARow) { on(ACol, ARow); };
  if (AShape.FixedClick)
    grid->OnFixedClick = [on = AShape.FixedClick](TExGrid*, int ACol, int ARow) { on(ACol, ARow); };
  return grid;
}

}  // namespace pelok
