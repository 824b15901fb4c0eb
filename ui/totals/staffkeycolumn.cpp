/*
 * Shows a staff key as a person image in the grid and as a staff ID in the export, and supplies
 * the basic shape of the staff matrix grids.
 */
#include "ui/totals/staffkeycolumn.h"

#include "lib/formats.h"
#include "lib/masteritems.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/resources.h"

namespace pelok {

// A cell without a key is left as it is. Otherwise the text is cleared so that the key is not
// drawn with the image.
void StaffKeyCellParam(TCellParam& AParam) {
  if (AParam.Text.isEmpty()) return;
  AParam.DrawStyle = cdsImage;
  if (ResourceModule())
    AParam.ImageIndex = ResourceModule()->ImageIndex(QStringLiteral("ios-person"), 18);
  AParam.Text.clear();
}

void StaffKeyCsvText(const TExGrid& AGrid, int ARow, const QString& AIDFormat, QString& AText) {
  const QString key = AGrid.Cells(0, ARow);
  if (ARow == 0)
    AText = QStringLiteral("ID");
  else if (!key.isEmpty())
    AText = FormatFloat(AIDFormat, GetIDFromKey(key, QStringLiteral("STAFF")));
}

TGridShape StaffMatrixShape(const QString& AName) {
  return {.Name = AName,
          .ColSizing = true,
          .StoreColWidths = true,
          .Images = true,
          .DefaultColWidth = 80,
          .ColCount = 4,
          .RowCount = 2,
          .FixedRows = 1,
          .FixedCols = 2,
          .Widths = {28, 140}};
}

}  // namespace pelok
