#pragma once
// The set-up the grids of the masters' editors and stock screens share: columns and header
// row from a table of captions and widths, and the editing grids' cell and edit events.

#include <functional>

#include "ui/controls/exgrid.h"
#include "ui/toolkit/exceptionrouter.h"

// Filled cell by cell: the editors' grids the user types into.
namespace pelok {

// N columns with their header texts and widths, AFixedCols fixed columns, the header row
// and one data row.
template <int N>
void SetupGridColumns(TExGrid& AGrid, int AFixedCols, const char* const (&AHeaders)[N],
                      const int (&AWidths)[N]) {
  AGrid.SetColCount(N);
  AGrid.SetFixedCols(AFixedCols);
  AGrid.SetFixedRows(1);
  AGrid.SetRowCount(2);
  for (int col = 0; col < N; ++col) {
    AGrid.SetColWidths(col, AWidths[col]);
    AGrid.SetCells(col, 0, QString::fromUtf8(AHeaders[col]));
  }
}

// An editable grid whose Enter moves down: AGetCellParam describes its cells, ASetEditText
// takes every change of a cell's text (under the exception router).
inline void SetupEditGrid(TExGrid& AGrid,
                          std::function<void(TExGrid*, int, int, TCellParam&)> AGetCellParam,
                          std::function<void(TExGrid*, int, int, const QString&)> ASetEditText) {
  AGrid.SetReadOnly(false);
  AGrid.SetEnterDirection(doeDown);
  AGrid.OnGetCellParam = std::move(AGetCellParam);
  AGrid.OnSetEditText = [edit = std::move(ASetEditText)](TExGrid* ASender, int ACol, int ARow,
                                                         const QString& AValue) {
    RunGuarded([&] { edit(ASender, ACol, ARow, AValue); });
  };
}

}  // namespace pelok
