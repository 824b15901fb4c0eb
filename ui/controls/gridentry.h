#pragma once
// The dialogs whose work is typing figures into a grid (the drawer's coin counts, a month's
// targets, name=value figures) open alike every time, the second and later openings of
// their one kept instance included: no editor is left open from an earlier opening, the
// first cell that takes typing is current, and the grid holds the keys. Typed digits then
// fill that cell, and Return commits it and moves down instead of reaching the dialog's
// default button, which would close it with figures nobody typed.
//   void TCoinCountEditor::RefreshDialog() { ...fill the grid...; StartGridEntry(*this, *FGrid); }

namespace pelok {

class TBaseDialog;
class TExGrid;

// Readies AGrid of ADialog for a new opening; the dialog calls it last in its RefreshDialog,
// after the grid is filled and the base has set the controls' enabled state.
void StartGridEntry(TBaseDialog& ADialog, TExGrid& AGrid);

// The first cell, row after row from the top left of the data cells, that the user may make
// current and type into; false when there is none.
bool FirstInputCell(TExGrid& AGrid, int& ACol, int& ARow);

}  // namespace pelok
