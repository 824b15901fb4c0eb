#include "ui/controls/gridshape.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

// The grid clamps fixed rows and columns to its counts and resets every width to a new
// default: the shape applies counts first and the default before the widths, whatever a
// new grid starts with.
TEST(GridShapeTest, CountsComeBeforeFixedCellsAndTheDefaultWidthBeforeTheWidths) {
  std::unique_ptr<TExGrid> grid(NewShapedGrid(nullptr, {.Name = QStringLiteral("Shaped"),
                                                        .RowSelect = true,
                                                        .DefaultColWidth = 80,
                                                        .ColCount = 8,
                                                        .RowCount = 3,
                                                        .FixedRows = 2,
                                                        .FixedCols = 7,
                                                        .Widths = {28, 140},
                                                        .Captions = {QString(), "名称", "客数"}}));
  EXPECT_EQ(grid->objectName(), "Shaped");
  EXPECT_EQ(grid->ColCount(), 8);
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->FixedCols(), 7);
  EXPECT_EQ(grid->FixedRows(), 2);
  EXPECT_EQ(grid->ColWidths(0), 28);
  EXPECT_EQ(grid->ColWidths(1), 140);
  EXPECT_EQ(grid->ColWidths(2), 80);
  EXPECT_EQ(grid->Rows(0).mid(0, 4), QStringList({QString(), "名称", "客数", QString()}));
  EXPECT_TRUE(grid->RowSelect());
  EXPECT_FALSE(grid->ColSizing());
}

// A list the screen sorts and pops a menu over: the grid leaves the order to the screen,
// asks for the menu, follows the thumb, marks no current cell, and hands a selection over.
TEST(GridShapeTest, AScreenSortedListWithItsMenuAndItsSelection) {
  QList<int> selected;
  std::unique_ptr<TExGrid> grid(
      NewShapedGrid(nullptr, {.Name = QStringLiteral("Listed"),
                              .ShowSelected = false,
                              .ThumbTracking = true,
                              .ContextMenu = true,
                              .SortCol = 3,
                              .ColCount = 4,
                              .RowCount = 5,
                              .SelectCell = [&](int, int ARow) { selected << ARow; }}));
  EXPECT_FALSE(grid->Sortable());
  EXPECT_EQ(grid->SortCol(), 3);
  EXPECT_FALSE(grid->SortDesc());
  EXPECT_EQ(grid->contextMenuPolicy(), Qt::CustomContextMenu);
  EXPECT_TRUE(grid->Options() & goThumbTracking);
  EXPECT_FALSE(grid->ShowSelected());
  grid->SetRow(3);
  EXPECT_EQ(selected, QList<int>({3}));
}

}  // namespace
}  // namespace pelok
