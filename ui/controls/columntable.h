#pragma once
// The columns of a list screen, declared once: caption, width, alignment and the text of a
// row (formatted by the column), with a sort value where the column sorts by something else
// than its text, and an object for the header cell where the screen paints by it. The table
// sets up a TExGrid (column count, captions in row 0, widths, or only the header where the
// screen keeps the widths the user set), writes its data rows from row 1 and gives the cell
// alignment to OnGetCellParam; the CSV export and the printed pages then take the grid as it
// is, so all three show the same. An export that shows no list writes its file through the
// same table over a grid of its own (SaveCsv).
//
// TRow is what one line of the list shows: a business object (rows given as pointers or
// references), or an int when the screen reads its rows by index from a result set.

#include <QString>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "lib/datetime.h"
#include "lib/formats.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/gridoutput.h"

namespace pelok {

class TObject;

template <class TRow>
class TColumnTable {
 public:
  using TTextFunc = std::function<QString(const TRow&)>;
  using TSortFunc = std::function<QVariant(const TRow&)>;
  using TObjectFunc = std::function<TObject*(const TRow&)>;

  struct TColumn {
    QString Caption{};
    int Width = 64;
    TAlignment Alignment = taLeftJustify;
    TTextFunc Text{};       // empty: the column stays blank (an icon column drawn by the screen)
    TSortFunc SortValue{};  // empty: the column sorts by its text
    TObject* HeaderObject = nullptr;  // the header cell's object, borrowed
  };

  // Adds a column; the index it got.
  int Add(TColumn AColumn) {
    FColumns.push_back(std::move(AColumn));
    return int(FColumns.size()) - 1;
  }
  int AddText(const QString& ACaption, int AWidth, TTextFunc AText,
              TAlignment AAlignment = taLeftJustify) {
    return Add({ACaption, AWidth, AAlignment, std::move(AText), {}});
  }
  // A number shown through the pattern (",0", "0.0%", ...), right-aligned, sorted by value.
  int AddNumber(const QString& ACaption, int AWidth, const QString& APattern,
                std::function<double(const TRow&)> AValue) {
    return Add(
        {ACaption, AWidth, taRightJustify,
         [APattern, AValue](const TRow& ARow) { return FormatFloat(APattern, AValue(ARow)); },
         [AValue](const TRow& ARow) { return QVariant(AValue(ARow)); }});
  }
  // A date-time shown through the pattern, sorted by value.
  int AddDateTime(const QString& ACaption, int AWidth, const QString& APattern,
                  std::function<TDateTime(const TRow&)> AValue,
                  TAlignment AAlignment = taLeftJustify) {
    return Add(
        {ACaption, AWidth, AAlignment,
         [APattern, AValue](const TRow& ARow) { return FormatDateTime(APattern, AValue(ARow)); },
         [AValue](const TRow& ARow) { return QVariant(double(AValue(ARow))); }});
  }
  // The object the grid borrows in column ACol of each row (the screens find the selected
  // row's object there).
  void SetObjects(int ACol, TObjectFunc AObject) {
    FObjectCol = ACol;
    FObject = std::move(AObject);
  }

  int Count() const { return int(FColumns.size()); }
  const TColumn& Column(int ACol) const { return FColumns.at(std::size_t(ACol)); }
  TColumn& Column(int ACol) { return FColumns.at(std::size_t(ACol)); }

  // The column count and one fixed row with the captions and the header objects; the
  // widths stay as the grid has them.
  void SetupHeader(TExGrid& AGrid) const {
    AGrid.SetColCount(Count());
    AGrid.SetFixedRows(1);
    AGrid.SetRowCount(std::max(2, AGrid.RowCount()));
    for (int col = 0; col < Count(); ++col) {
      const TColumn& column = FColumns[std::size_t(col)];
      AGrid.SetCells(col, 0, column.Caption);
      if (column.HeaderObject) AGrid.SetObjects(col, 0, column.HeaderObject);
    }
  }
  // The header and the widths.
  void SetupGrid(TExGrid& AGrid) const {
    SetupHeader(AGrid);
    for (int col = 0; col < Count(); ++col)
      AGrid.SetColWidths(col, FColumns[std::size_t(col)].Width);
  }

  // The rows from row 1, one per element of ARows (rows or pointers to them); the grid
  // keeps one empty data row when there are none.
  template <class TList>
  void Fill(TExGrid& AGrid, const TList& ARows) const {
    int count = 0;
    for (auto it = std::begin(ARows); it != std::end(ARows); ++it) ++count;
    PrepareRows(AGrid, count);
    int row = 1;
    for (const auto& item : ARows) WriteRow(AGrid, row++, Deref(item));
  }
  // The rows 0..ACount-1 of a table over row indexes.
  void FillIndexes(TExGrid& AGrid, int ACount) const requires std::is_same_v<TRow, int> {
    PrepareRows(AGrid, ACount);
    for (int i = 0; i < ACount; ++i) WriteRow(AGrid, i + 1, i);
  }
  // As FillIndexes for a list refreshed in place (after a sort or an edit): the grid keeps
  // its selected row and scroll position, the screen moves a selection past the end.
  void RefillIndexes(TExGrid& AGrid, int ACount) const requires std::is_same_v<TRow, int> {
    AGrid.SetRowCount(std::max(2, ACount + 1));
    if (ACount == 0)
      for (int col = 0; col < Count(); ++col) AGrid.SetCells(col, 1, QString());
    for (int i = 0; i < ACount; ++i) WriteRow(AGrid, i + 1, i);
  }
  // One row's texts (and object) into grid row AGridRow.
  void WriteRow(TExGrid& AGrid, int AGridRow, const TRow& ARow) const {
    for (int col = 0; col < Count(); ++col) {
      const TColumn& column = FColumns[std::size_t(col)];
      AGrid.SetCells(col, AGridRow, column.Text ? column.Text(ARow) : QString());
    }
    if (FObject) AGrid.SetObjects(FObjectCol, AGridRow, FObject(ARow));
  }

  // ARows (rows or pointers to them) as a CSV file: the captions, then one line per row and
  // none more, written through an unparented grid the way the lists write theirs;
  // SaveGridCsv's EInOutError naming the file when it cannot be written.
  template <class TList>
  void SaveCsv(const TList& ARows, const QString& AFileName) const {
    TExGrid grid;
    SetupGrid(grid);
    int count = 0;
    for (auto it = std::begin(ARows); it != std::end(ARows); ++it) ++count;
    grid.SetRowCount(count + 1);
    int row = 1;
    for (const auto& item : ARows) WriteRow(grid, row++, Deref(item));
    SaveGridCsv(grid, AFileName);
  }

  // The column's alignment on data rows; call it first in OnGetCellParam.
  void GetCellParam(int ACol, int ARow, TCellParam& AParam) const {
    if (ARow >= 1 && ACol >= 0 && ACol < Count())
      AParam.Alignment = FColumns[std::size_t(ACol)].Alignment;
  }

  // The order of ARows (rows or pointers to them) sorted stably by the column: its sort
  // value, else its text (ordinal); descending with ADesc. Element i is the former index
  // of the row that belongs at i. Each row's value is read once.
  template <class TList>
  std::vector<int> SortedOrder(const TList& ARows, int ACol, bool ADesc) const {
    const TColumn& column = Column(ACol);
    std::vector<QVariant> values;
    for (const auto& item : ARows) values.push_back(SortValueOf(column, Deref(item)));
    std::vector<int> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
      const int compared = Compare(values[std::size_t(A)], values[std::size_t(B)]);
      return ADesc ? compared > 0 : compared < 0;
    });
    return order;
  }
  // Sorts a vector of rows or of pointers to them in place (see SortedOrder).
  template <class TItem>
  void Sort(std::vector<TItem>& ARows, int ACol, bool ADesc) const {
    const std::vector<int> order = SortedOrder(ARows, ACol, ADesc);
    std::vector<TItem> sorted;
    sorted.reserve(ARows.size());
    for (int index : order) sorted.push_back(std::move(ARows[std::size_t(index)]));
    ARows = std::move(sorted);
  }

 private:
  static const TRow& Deref(const TRow& ARow) { return ARow; }
  static const TRow& Deref(const TRow* ARow) { return *ARow; }
  static const TRow& Deref(TRow* ARow) { return *ARow; }

  static QVariant SortValueOf(const TColumn& AColumn, const TRow& ARow) {
    if (AColumn.SortValue) return AColumn.SortValue(ARow);
    return AColumn.Text ? QVariant(AColumn.Text(ARow)) : QVariant(QString());
  }
  static int Compare(const QVariant& A, const QVariant& B) {
    // Texts compare ordinally, as the grid's own sort does.
    if (A.typeId() == QMetaType::QString && B.typeId() == QMetaType::QString)
      return A.toString().compare(B.toString());
    const QPartialOrdering order = QVariant::compare(A, B);
    if (order == QPartialOrdering::Less) return -1;
    if (order == QPartialOrdering::Greater) return 1;
    return 0;
  }

  static void PrepareRows(TExGrid& AGrid, int ACount) {
    AGrid.SetRowCount(std::max(2, ACount + 1));
    AGrid.Clear(true);
  }

  std::vector<TColumn> FColumns;
  int FObjectCol = 0;
  TObjectFunc FObject;
};

}  // namespace pelok
