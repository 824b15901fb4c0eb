#pragma once
// Column 0 of the staff totals grids holds the staff member's key, drawn as the image
// "ios-person" and exported as the staff ID.

#include <QString>

#include "ui/controls/gridshape.h"

namespace pelok {

class TExGrid;
struct TCellParam;

// The key cell drawn as the person image (nothing for an empty row).
void StaffKeyCellParam(TCellParam& AParam);
// The export of column 0: "ID" in the header, else the staff ID of the row's key in
// AIDFormat (the drawn cell holds no text, so the key is read from AGrid).
void StaffKeyCsvText(const TExGrid& AGrid, int ARow, const QString& AIDFormat, QString& AText);
// The grid of a matrix of staff members by figures: the key and the name columns fixed
// (28 and 140 wide), one header row, the figures 80 wide, the widths the user sets kept.
// The screen adds its callbacks.
TGridShape StaffMatrixShape(const QString& AName);

}  // namespace pelok
