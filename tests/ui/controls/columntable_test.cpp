/*
 * Checks a column table, where each column's caption, width, format and getter are given once and
 * then serve filling a grid, aligning cells, sorting and writing CSV. Most tests use ItemTable,
 * three columns over TItem, while one uses plain row indexes as rows. SetupGrid comes first and
 * writes the captions into row 0; Fill then writes the data from row 1 on, so item i is found in
 * row i + 1.
 */
#include "ui/controls/columntable.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>

#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/object.h"

namespace pelok {
namespace {

// Derives from TObject so that a grid cell can hold the item's address as its object.
struct TItem : public TObject {
  TItem(QString AName, double APrice, TDateTime ADate) : Name(AName), Price(APrice), Date(ADate) {}
  QString Name;
  double Price;
  TDateTime Date;
};

// Name, price as ",0" and date as "yyyy/mm/dd" with the item itself behind column 0.
TColumnTable<TItem> ItemTable() {
  TColumnTable<TItem> table;
  table.AddText("名称", 120, [](const TItem& A) { return A.Name; });
  table.AddNumber("金額", 80, ",0", [](const TItem& A) { return A.Price; });
  table.AddDateTime(
      "日付", 90, "yyyy/mm/dd", [](const TItem& A) { return A.Date; }, taCenter);
  // The getter receives a const row while the grid takes a plain object pointer, hence the cast.
  // The grid gets the item's own address and no copy, so the items must outlive its use.
  table.SetObjects(0, [](const TItem& A) { return const_cast<TItem*>(&A); });
  return table;
}

QStringList Column(const TExGrid& AGrid, int ACol) {
  // Drops row 0, which holds the caption.
  return AGrid.Cols(ACol).mid(1);
}

TEST(ColumnTableTest, SetsUpTheGridAndWritesFormattedRowsWithTheirObjects) {
  TExGrid grid;
  const TColumnTable<TItem> table = ItemTable();
  table.SetupGrid(grid);
  EXPECT_EQ(grid.ColCount(), 3);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.Rows(0), QStringList({"名称", "金額", "日付"}));
  EXPECT_EQ(grid.ColWidths(0), 120);
  EXPECT_EQ(grid.ColWidths(1), 80);
  EXPECT_EQ(grid.ColWidths(2), 90);

  // A deque does not move its elements when more are added at the end, so pointers to the items
  // stay valid in the grid and in the row lists.
  std::deque<TItem> items;
  items.emplace_back("カット", 4500, EncodeDate(2026, 3, 1));
  items.emplace_back("カラー", 12345.6, EncodeDate(2025, 12, 31));
  items.emplace_back("パーマ", -800, EncodeDate(2026, 1, 2));
  table.Fill(grid, items);
  EXPECT_EQ(grid.RowCount(), 4);
  // The format ",0" groups thousands and rounds to a whole number: 12345.6 becomes 12,346.
  EXPECT_EQ(grid.Rows(2), QStringList({"カラー", "12,346", "2025/12/31"}));
  EXPECT_EQ(Column(grid, 1), QStringList({"4,500", "12,346", "-800"}));
  EXPECT_EQ(grid.Objects(0, 3), &items[2]);
  // Objects were set for column 0 only, so the same row has none in column 1.
  EXPECT_EQ(grid.Objects(1, 3), nullptr);
  // The captions stay when the rows are written again.
  EXPECT_EQ(grid.Cells(0, 0), "名称");

  // Fewer rows (from pointers) leave no stale cells or objects behind; none leaves one
  // empty data row.
  std::vector<const TItem*> one{&items[1]};
  table.Fill(grid, one);
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Rows(1), QStringList({"カラー", "12,346", "2025/12/31"}));
  table.Fill(grid, std::vector<const TItem*>());
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Rows(1), QStringList({"", "", ""}));
  EXPECT_EQ(grid.Objects(0, 1), nullptr);
  EXPECT_EQ(grid.Rows(0), QStringList({"名称", "金額", "日付"}));
}

TEST(ColumnTableTest, GivesEachColumnsAlignmentToDataRowsOnly) {
  const TColumnTable<TItem> table = ItemTable();
  struct TCase {
    int Col, Row;
    TAlignment Expected;
  };
  // Row 0 is the caption row and keeps the default left alignment even in the right-aligned column
  // 1. Columns 3 and -1 lie outside the table and also leave the default. Row 5 needs no grid with
  // that many rows, as none is involved.
  const TCase cases[] = {{0, 1, taLeftJustify}, {1, 1, taRightJustify}, {2, 5, taCenter},
                         {1, 0, taLeftJustify}, {3, 1, taLeftJustify},  {-1, 1, taLeftJustify}};
  for (const TCase& item : cases) {
    SCOPED_TRACE(testing::Message() << item.Col << "," << item.Row);
    TCellParam param;
    table.GetCellParam(item.Col, item.Row, param);
    EXPECT_EQ(param.Alignment, item.Expected);
  }
}

TEST(ColumnTableTest, SortsByValueWhereGivenElseByTextAndKeepsTiesInOrder) {
  const TColumnTable<TItem> table = ItemTable();
  // "900" sorts after "12,000" as text, before it as a number; the two 500s are a tie.
  std::deque<TItem> items;
  items.emplace_back("b", 900, EncodeDate(2026, 1, 5));
  items.emplace_back("a", 12000, EncodeDate(2025, 1, 5));
  items.emplace_back("c1", 500, EncodeDate(2026, 1, 6));
  items.emplace_back("c2", 500, EncodeDate(2024, 1, 1));
  auto names = [](const std::vector<const TItem*>& ARows) {
    QStringList result;
    for (const TItem* item : ARows) result << item->Name;
    return result;
  };
  struct TCase {
    int Col;
    bool Desc;
    QStringList Expected;
  };
  // Descending order is not the ascending list reversed: in column 1 the tied c1 and c2 keep their
  // order both ways. Column 0 has no sort value besides its text, and column 2 sorts by date, from
  // c2 in 2024 to c1 on 6 January 2026.
  const TCase cases[] = {{0, false, {"a", "b", "c1", "c2"}},
                         {0, true, {"c2", "c1", "b", "a"}},
                         {1, false, {"c1", "c2", "b", "a"}},
                         {1, true, {"a", "b", "c1", "c2"}},
                         {2, false, {"c2", "a", "b", "c1"}}};
  for (const TCase& item : cases) {
    SCOPED_TRACE(testing::Message() << item.Col << (item.Desc ? " desc" : ""));
    // The list is built anew for each case, so ties start from the same order and no earlier sort
    // affects them.
    std::vector<const TItem*> rows{&items[0], &items[1], &items[2], &items[3]};
    table.Sort(rows, item.Col, item.Desc);
    EXPECT_EQ(names(rows), item.Expected);
  }
  // The order over the rows themselves, for a screen that moves its own list.
  EXPECT_EQ(table.SortedOrder(items, 1, false), (std::vector<int>{2, 3, 0, 1}));
  // The result holds positions in items: 12000 at 1, 900 at 0, then the two 500s at 2 and 3 in
  // their old order.
  EXPECT_EQ(table.SortedOrder(items, 1, true), (std::vector<int>{1, 0, 2, 3}));
}

TEST(ColumnTableTest, ATableOverRowIndexesReadsItsRowsByIndex) {
  const QStringList codes{"C001", "C002", "C003"};
  TColumnTable<int> table;
  // A column without a getter keeps its place and width, but its cells stay empty.
  table.AddText("", 28, nullptr);
  table.AddText(
      "番号", 60, [](const int& A) { return QString::number(A + 1); }, taRightJustify);
  // The getter refers to codes, so the list must live as long as the table is used.
  table.AddText("コード", 80, [&codes](const int& A) { return codes[A]; });
  TExGrid grid;
  table.SetupGrid(grid);
  // Only a row count is passed; each row is its index from 0, which the second column shows plus
  // one.
  table.FillIndexes(grid, int(codes.size()));
  EXPECT_EQ(grid.Rows(0), QStringList({"", "番号", "コード"}));
  EXPECT_EQ(Column(grid, 1), QStringList({"1", "2", "3"}));
  EXPECT_EQ(Column(grid, 2), codes);
  EXPECT_EQ(Column(grid, 0), QStringList({"", "", ""}));
}

// A CSV file no list shows: the captions and exactly one line per row, none for no rows.
TEST(ColumnTableTest, WritesItsRowsAsACp932CsvFileOverAGridOfItsOwn) {
  QTemporaryDir folder;
  std::deque<TItem> items;
  items.emplace_back("シャンプー", 1200, EncodeDate(2024, 3, 5));
  items.emplace_back("=A1,B", 0, EncodeDate(2024, 3, 6));
  const QString name = folder.filePath("items.csv");
  ItemTable().SaveCsv(items, name);
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The comma in 1,200 and in =A1,B puts those fields in quotes. The field that begins with an
  // equals sign also gets an apostrophe in front, which keeps it from starting like a formula.
  EXPECT_EQ(file.readAll(), EncodeCp932("名称,金額,日付\r\nシャンプー,\"1,200\",2024/03/05\r\n"
                                        "\"'=A1,B\",0,2024/03/06\r\n"));
  file.close();

  // Saving again under the same name replaces the old content, so only the caption line is left.
  // The file was closed before this and is opened again for reading.
  ItemTable().SaveCsv(std::deque<TItem>{}, name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), EncodeCp932("名称,金額,日付\r\n"));
  file.close();

  // The folder "none" is not created, so the file cannot be opened for writing and the error must
  // name the full path.
  const QString missing = folder.filePath("none/items.csv");
  try {
    ItemTable().SaveCsv(items, missing);
    // Reached only if SaveCsv returns normally; without it a missing exception would let the test
    // pass.
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& AError) {
    EXPECT_EQ(AError.Message(), "ファイルの保存に失敗しました\r\n" + missing);
  }
}

}  // namespace
}  // namespace pelok
