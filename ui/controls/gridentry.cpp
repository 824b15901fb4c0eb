#include "ui/controls/gridentry.h"

#include "ui/controls/exgrid.h"
#include "ui/toolkit/basedialog.h"

namespace pelok {

bool FirstInputCell(TExGrid& AGrid, int& ACol, int& ARow) {
  for (int row = AGrid.FixedRows(); row < AGrid.RowCount(); ++row)
    for (int col = AGrid.FixedCols(); col < AGrid.ColCount(); ++col) {
      TCellParam param;
      param.Init(&AGrid);
      AGrid.GetCellParam(col, row, param);
      if (!param.Enabled || !param.AllowEdit || !param.CanSelect) continue;
      if (param.DrawStyle == cdsCheck || param.DrawStyle == cdsImage) continue;
      ACol = col;
      ARow = row;
      return true;
    }
  return false;
}

void StartGridEntry(TBaseDialog& ADialog, TExGrid& AGrid) {
  // An editor still open from the last opening holds that opening's text: it goes unwritten
  // (what was typed then reached its cell as it was typed).
  AGrid.SetEditorMode(false);
  AGrid.SetEnterDirection(doeDown);
  int col = 0;
  int row = 0;
  if (FirstInputCell(AGrid, col, row)) {
    AGrid.SetTopRow(AGrid.FixedRows());
    AGrid.FocusCell(col, row);
  }
  // The grid becomes the window's focus widget now (a dialog still hidden takes the focus
  // from no other window), so the first key typed reaches it even before the window
  // manager activates the dialog; each activation gives it the focus again.
  ADialog.SetActiveControl(&AGrid);
  AGrid.setFocus(Qt::OtherFocusReason);
}

}  // namespace pelok
