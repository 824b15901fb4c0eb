#pragma once
// The shape of a list or report grid declared once and applied in one call: the grid's
// name, its behaviour, its column and row counts, fixed rows and columns, widths, the
// captions of row 0 and the screen's cell callbacks. A screen that fills its grid cell by
// cell declares only this; one whose rows are business objects declares its columns in a
// TColumnTable instead.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <vector>

class QWidget;

namespace pelok {

class TExGrid;
struct TCellParam;

struct TGridShape {
  QString Name{};  // the grid's object name
  bool RowSelect = false;
  bool ColSizing = false;
  bool StoreColWidths = false;
  bool ShowSelected = true;    // false: the current cell is not marked
  bool ThumbTracking = false;  // the rows follow the scroll bar's thumb as it is dragged
  bool ContextMenu = false;    // the grid signals customContextMenuRequested
  int SortCol = -1;            // >= 0: the screen sorts the rows by it, ascending (not the grid)
  bool Images = false;         // the store's 18-pixel image list, when there is a store
  int DefaultColWidth = 0;     // 0: the grid's own
  int ColCount = 0;            // 0: the grid's own
  int RowCount = 0;            // 0: the grid's own
  int FixedRows = -1;          // -1: the grid's own
  int FixedCols = -1;          // -1: the grid's own
  std::vector<int> Widths{};   // of columns 0, 1, ... in order
  QStringList Captions{};      // row 0, when given
  std::function<void(int ACol, int ARow, TCellParam& AParam)> CellParam{};
  std::function<void(int ACol, int ARow, QString& AText)> SaveToCSV{};
  std::function<void(int ACol, int ARow)> SelectCell{};
  std::function<void(int ACol, int ARow)> CellClick{};
  std::function<void(int ACol, int ARow)> FixedClick{};
};

// A new read-only grid under AParent in the shape. The counts come before the fixed rows
// and columns (which the grid clamps to them) and the default width before the widths
// (which it resets).
TExGrid* NewShapedGrid(QWidget* AParent, const TGridShape& AShape);

// The captions of a table of UTF-8 texts.
template <std::size_t N>
QStringList GridCaptions(const char* const (&ATexts)[N]) {
  QStringList captions;
  for (const char* text : ATexts) captions << QString::fromUtf8(text);
  return captions;
}

}  // namespace pelok
