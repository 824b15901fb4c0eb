/*
 * Drives a string grid with mouse, key, input-method and paint events and reads the outcome from
 * its cells, callbacks, clipboard, files and images. The shared fixture shows a grid of 5 columns
 * and 6 rows before each test, because clicks need cells that are laid out; tests that need fresh
 * defaults or another shape build their own. Cells are addressed column first, then row.
 * OnGetCellParam is the common thread: it adjusts a TCellParam per cell, and editing, Enter,
 * selection, painting, printing and CSV export are each checked to follow that record.
 */
#include "ui/controls/exgrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "databases/settings/localsettings.h"
#include "lib/errors.h"
#include "lib/stringlist.h"
#include "tests/support/screenfixture.h"
#include "ui/toolkit/imagelist.h"
#include "ui/toolkit/objecttags.h"

namespace pelok {
namespace {

// A business object to hang on cells.
class TTag : public TObject {};

// Types AText into AWidget one key at a time, as a keyboard would (Japanese characters
// included, which QTest::keyClicks cannot send).
void TypeText(QWidget* AWidget, const QString& AText) {
  // Each UTF-16 unit goes out as one press and release. The key code says nothing, so the receiver
  // has just the event's text to go by.
  for (QChar c : AText)
    QTest::sendKeyEvent(QTest::Click, AWidget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The point is in viewport coordinates. The cell must be shown and scrolled into view, since
// CellRect gives an empty rectangle for a row that is scrolled out.
QPoint CellCenter(const TExGrid& AGrid, int ACol, int ARow) {
  return AGrid.CellRect(ACol, ARow).center();
}

void ClickCell(TExGrid& AGrid, int ACol, int ARow) {
  // Goes to the viewport and not to the grid, because a scroll area gets its mouse input there and
  // CellRect counts from the same origin.
  QTest::mouseClick(AGrid.viewport(), Qt::LeftButton, {}, CellCenter(AGrid, ACol, ARow));
}

QByteArray ReadFile(const QString& AName) {
  QFile file(AName);
  // The marker keeps a file that cannot be opened apart from one that is empty, so a comparison
  // fails with a readable reason.
  if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return file.readAll();
}

// With the default single fixed row and column, the data cells are columns 1 to 4 and rows 1 to 5.
// Tests rely on these numbers when they wrap, append or drop past the end.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FGrid.resize(600, 400);
    FGrid.SetColCount(5);
    FGrid.SetRowCount(6);
    FGrid.show();
    // Lets the pending show and resize events run, so that cell rectangles are final before a test
    // clicks on them.
    QApplication::processEvents();
  }

  TExGrid FGrid;
};

// Column widths are the standard font's pixels: at a larger font of the workstation's look a
// column is drawn wider in step and reads back as it was given; a hidden one stays hidden.
TEST(GridFontTest, ColumnsGrowWithALargerFont) {
  struct TCase {
    int FontSize;
    int Drawn;
    int DefaultDrawn;  // the default width, 64
  };
  // Size 10 draws widths as given. Size 14 draws 100 * 1.4 = 140 and 64 * 1.4 = 89.6, rounded to
  // 90. Size 8 does not shrink the columns: 100 and 64 stay.
  for (const TCase& c : {TCase{10, 100, 64}, TCase{14, 140, 90}, TCase{8, 100, 64}}) {
    SCOPED_TRACE(c.FontSize);
    // In force before the grid is built, so the widths below are given and read under the look
    // being tested.
    const test::TFontSizeScope look(c.FontSize);
    TExGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(2);
    grid.SetColWidths(0, 100);
    grid.SetColWidths(1, -1);
    // Feeds a width that was read back into another column. If ColWidths gave the drawn width,
    // this column would grow twice: at size 14 it would become 196 and not 140.
    grid.SetColWidths(2, grid.ColWidths(0));
    grid.resize(600, 200);
    grid.show();
    EXPECT_EQ(grid.CellRect(0, 0).width(), c.Drawn);
    EXPECT_EQ(grid.ColWidths(0), 100);
    EXPECT_EQ(grid.ColWidths(1), -1);
    EXPECT_EQ(grid.CellRect(2, 0).width(), c.Drawn);
    EXPECT_EQ(grid.CellRect(3, 0).width(), c.DefaultDrawn);
    EXPECT_EQ(grid.ColWidths(3), 64);
  }
}

TEST_F(GridTest, StartsAsTheStringGridTheScreensExpect) {
  // A separate grid, because the fixture has already changed the column and row counts of its own.
  TExGrid grid;
  EXPECT_EQ(grid.ColCount(), 6);
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.FixedCols(), 1);
  EXPECT_EQ(grid.FixedRows(), 1);
  EXPECT_EQ(grid.Options(), 0x400F);
  EXPECT_TRUE(grid.ReadOnly());
  EXPECT_TRUE(grid.ShowSelected());
  EXPECT_EQ(grid.PopupMenu()->actions().size(), 1);
  EXPECT_EQ(grid.PopupMenu()->actions()[0]->text(), "コピー");
  EXPECT_EQ(ObjectTag(grid.PopupMenu()->actions()[0]), 10);
  // The setters and the option word are one state: giving up read-only switches goEditing on, and
  // the two calls after it add their bits without touching the others.
  grid.SetReadOnly(false);
  EXPECT_EQ(grid.Options(), 0x400F | goEditing);
  grid.SetRowSelect(true);
  grid.SetColSizing(true);
  EXPECT_EQ(grid.Options(), 0x400F | goEditing | goRowSelect | goColSizing);
}

TEST_F(GridTest, ThePopupMenuCopiesTheCurrentCellAndScreensAddTheirItems) {
  FGrid.SetCells(2, 3, "コピーする文字");
  FGrid.FocusCell(2, 3);
  FGrid.OnBeforeBuildPopupMenus = [](TExGrid*, QMenu* APopup) { APopup->addAction("前"); };
  FGrid.OnAfterBuildPopupMenus = [](TExGrid*, QMenu* APopup) { APopup->addAction("後"); };
  // Both hooks run during the build, so they must be set before it. A new grid already has its
  // copy item; the count of three below shows that building again replaces the old items and does
  // not add to them.
  FGrid.BuildPopupMenus();
  const QList<QAction*> actions = FGrid.PopupMenu()->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0]->text(), "前");
  EXPECT_EQ(actions[2]->text(), "後");
  // The grid's own copy item sits between the two added ones. It takes the text of the current
  // cell, which is why (2, 3) was focused first.
  actions[1]->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "コピーする文字");
}

TEST_F(GridTest, CheckCellsShowAndToggleTheirState) {
  // Empty and "0" mean unchecked; other text, even a word, means checked.
  struct TCase {
    const char* Text;
    bool Checked;
  };
  const TCase cases[] = {{"", false}, {"0", false}, {"1", true}, {"2", true}, {"済み", true}};
  FGrid.SetReadOnly(false);
  FGrid.OnGetCellParam = [](TExGrid*, int ACol, int, TCellParam& AParam) {
    if (ACol == 2) AParam.DrawStyle = cdsCheck;
  };
  std::vector<std::tuple<int, int, bool>> checks;
  FGrid.OnCheck = [&](TExGrid*, int ACol, int ARow, bool AChecked) {
    checks.emplace_back(ACol, ARow, AChecked);
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.Text);
    // Emptied before SetCells, so the single entry expected below also shows that setting a cell
    // from code raises no OnCheck.
    checks.clear();
    FGrid.SetCells(2, 1, item.Text);
    EXPECT_EQ(IsCheckedText(item.Text), item.Checked);
    ClickCell(FGrid, 2, 1);
    // A toggle writes "0" or "1" and nothing else. A cell holding "2" becomes "0", and the next
    // click would make it "1": the former text is lost.
    EXPECT_EQ(FGrid.Cells(2, 1), item.Checked ? "0" : "1");
    ASSERT_EQ(checks.size(), 1u);
    // The callback reports the state after the click, so a cell that was checked reports false.
    EXPECT_EQ(checks[0], std::make_tuple(2, 1, !item.Checked));
    // The grid is editable here, yet a click on a check cell toggles it and opens no editor.
    EXPECT_FALSE(FGrid.EditorMode());
  }
  // With the whole row selected the clicked cell toggles all the same.
  FGrid.SetRowSelect(true);
  FGrid.SetCells(2, 4, "0");
  ClickCell(FGrid, 2, 4);
  EXPECT_EQ(FGrid.Cells(2, 4), "1");
  // A read-only grid never toggles.
  FGrid.SetReadOnly(true);
  checks.clear();
  FGrid.SetCells(2, 2, "1");
  ClickCell(FGrid, 2, 2);
  EXPECT_EQ(FGrid.Cells(2, 2), "1");
  EXPECT_TRUE(checks.empty());
}

TEST_F(GridTest, TheEditorFiltersKeysByTheCellsAllowKeyType) {
  // The same four characters are typed for each type, and Kept lists those that get through. For
  // example, aktInteger keeps "-" but drops the point, the letter and the kana, while aktAlphaNum
  // drops only the kana.
  struct TCase {
    TExAllowKeyType Type;
    const char* Kept;
  };
  const TCase cases[] = {
      {aktAll, "-.aあ"}, {aktInteger, "-"},    {aktNumber, "-."},
      {aktAlpha, "a"},   {aktAlphaNum, "-.a"},
  };
  FGrid.SetReadOnly(false);
  // The callback reads this variable by reference, so changing it changes what the next record
  // says without installing a new callback. It is set before the click that opens the editor.
  TExAllowKeyType type = aktAll;
  FGrid.OnGetCellParam = [&](TExGrid*, int, int, TCellParam& AParam) {
    AParam.AllowKeyType = type;
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(int(item.Type));
    type = item.Type;
    FGrid.SetCells(1, 1, "");
    ClickCell(FGrid, 1, 1);
    ASSERT_TRUE(FGrid.EditorMode());
    TypeText(FGrid.InplaceEditor(), QStringLiteral("-.aあ"));
    EXPECT_EQ(FGrid.InplaceEditor()->text(), QString::fromUtf8(item.Kept));
    // The cell follows the editor while typing goes on, before Enter. Escape therefore has to put
    // the old text back, as the empty cell below shows.
    EXPECT_EQ(FGrid.Cells(1, 1), QString::fromUtf8(item.Kept));
    // Numbers switch the input method off; other cells leave it to the user.
    EXPECT_EQ(FGrid.InplaceEditor()->testAttribute(Qt::WA_InputMethodEnabled),
              item.Type != aktInteger && item.Type != aktNumber);
    QTest::keyClick(FGrid.InplaceEditor(), Qt::Key_Escape);
    EXPECT_FALSE(FGrid.EditorMode());
    EXPECT_EQ(FGrid.Cells(1, 1), "");
  }
  // Text composed by an input method passes the same filter.
  type = aktInteger;
  ClickCell(FGrid, 1, 1);
  QInputMethodEvent composed;
  // The filter looks at single characters: the kana and the full-width digit go, and "1-" stays
  // although it is no number. Code that reads the cell still has to cope with such text.
  composed.setCommitString(QStringLiteral("あ1-２"));
  QApplication::sendEvent(FGrid.InplaceEditor(), &composed);
  EXPECT_EQ(FGrid.InplaceEditor()->text(), "1-");
  // So does pasted text, by key and from the editor's menu.
  QApplication::clipboard()->setText("a2b3");
  QTest::keyClick(FGrid.InplaceEditor(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(FGrid.InplaceEditor()->text(), "1-23");
  EXPECT_EQ(FGrid.Cells(1, 1), "1-23");
  // The menu belongs to the caller, so the pointer deletes it at the end of the test. Its paste
  // action is looked up by object name, which does not change with the language.
  const std::unique_ptr<QMenu> menu(FGrid.InplaceEditor()->CreateContextMenu());
  QAction* paste = menu->findChild<QAction*>("edit-paste");
  ASSERT_NE(paste, nullptr);
  paste->trigger();
  EXPECT_EQ(FGrid.InplaceEditor()->text(), "1-2323");
}

TEST_F(GridTest, TypingStartsTheEditorAndEnterMovesByTheCellsDirection) {
  FGrid.SetReadOnly(false);
  FGrid.SetEnterDirection(doeDown);
  FGrid.SetEnterWrapDirection(doeRight);
  FGrid.setFocus();
  FGrid.FocusCell(1, 4);
  // Both keys are sent to the grid itself. The cell ends as "12", so the second key adds to the
  // text of the editor the first one opened and does not start over.
  QTest::keyClicks(&FGrid, "12");
  EXPECT_EQ(FGrid.Cells(1, 4), "12");
  // Sent to the editor this time: Enter has to close it and move on in one step, here from row 4
  // to row 5.
  QTest::keyClick(FGrid.InplaceEditor(), Qt::Key_Return);
  EXPECT_FALSE(FGrid.EditorMode());
  EXPECT_EQ(std::make_pair(FGrid.Col(), FGrid.Row()), std::make_pair(1, 5));
  // At the last row the column steps right and the row wraps to the first data row.
  QTest::keyClick(&FGrid, Qt::Key_Return);
  EXPECT_EQ(std::make_pair(FGrid.Col(), FGrid.Row()), std::make_pair(2, 1));
  // Without a direction Enter opens the editor.
  FGrid.SetEnterDirection(doeNone);
  QTest::keyClick(&FGrid, Qt::Key_Return);
  EXPECT_TRUE(FGrid.EditorMode());
}

TEST_F(GridTest, EnterStepsAndWrapsByTheCellsDirections) {
  // The wrap direction counts only when the main one has run out of cells. Up from (2, 1) has no
  // row left, so left gives column 1 and the row restarts at 5. Right from (4, 2) with wrap down
  // goes to (1, 3). With no wrap, or with the wrap at its end too, as at (4, 5) and (1, 1), the
  // current cell stays.
  struct TCase {
    TExDirectionOfEnterPressed Direction, Wrap;
    int Col, Row, ToCol, ToRow;
  };
  // Data cells are columns 1..4 and rows 1..5.
  const TCase cases[] = {
      {doeDown, doeNone, 2, 2, 2, 3},  {doeDown, doeNone, 2, 5, 2, 5},
      {doeDown, doeRight, 4, 5, 4, 5}, {doeUp, doeLeft, 2, 1, 1, 5},
      {doeUp, doeLeft, 1, 1, 1, 1},    {doeRight, doeDown, 4, 2, 1, 3},
      {doeLeft, doeUp, 1, 3, 4, 2},    {doeRight, doeNone, 4, 2, 4, 2},
  };
  // Read by reference in the callback, so each case sets its own pair before Enter is pressed.
  TExDirectionOfEnterPressed direction = doeNone;
  TExDirectionOfEnterPressed wrap = doeNone;
  // The cell record decides, not the grid's own setting.
  FGrid.OnGetCellParam = [&](TExGrid*, int, int, TCellParam& AParam) {
    AParam.EnterDirection = direction;
    AParam.EnterWrapDirection = wrap;
  };
  for (const TCase& item : cases) {
    direction = item.Direction;
    wrap = item.Wrap;
    FGrid.FocusCell(item.Col, item.Row);
    QTest::keyClick(&FGrid, Qt::Key_Return);
    EXPECT_EQ(std::make_pair(FGrid.Col(), FGrid.Row()), std::make_pair(item.ToCol, item.ToRow))
        << int(item.Direction) << "/" << int(item.Wrap) << " from " << item.Col << "," << item.Row;
  }
}

TEST_F(GridTest, NameValueCellsShowValuesAndStoreNames) {
  TStringList table;
  // The cell keeps the name left of "=" and the user sees the value right of it: "F" is stored and
  // 女性 is shown.
  table.SetText("M=男性\r\nF=女性");
  FGrid.SetReadOnly(false);
  FGrid.OnGetCellParam = [&](TExGrid*, int, int, TCellParam& AParam) {
    AParam.DrawStyle = cdsNameValue;
    AParam.EditStyle = cesDropDownList;
    // A pointer to the table, not a copy of it. The same list serves the translation and the
    // drop-down.
    AParam.PickList = &table;
  };
  FGrid.SetCells(1, 1, "F");
  ClickCell(FGrid, 1, 1);
  ASSERT_TRUE(FGrid.EditorMode());
  EXPECT_EQ(FGrid.InplaceEditor()->text(), "女性");
  EXPECT_EQ(FGrid.InplaceEditor()->PickItems(), QStringList({"男性", "女性"}));
  // Typing is off for a drop-down list, so free text cannot get into a cell that must hold one of
  // the names.
  EXPECT_TRUE(FGrid.InplaceEditor()->isReadOnly());
  FGrid.InplaceEditor()->DropDown();
  ASSERT_TRUE(FGrid.InplaceEditor()->DroppedDown());
  // List row 0 is 男性. CloseUp(true) accepts the choice, and the way back through the table stores
  // "M" and not the text shown.
  FGrid.InplaceEditor()->DropDownList()->setCurrentRow(0);
  FGrid.InplaceEditor()->CloseUp(true);
  EXPECT_EQ(FGrid.Cells(1, 1), "M");
}

TEST_F(GridTest, TheEllipsisButtonReportsTheCurrentCell) {
  FGrid.SetReadOnly(false);
  FGrid.OnGetCellParam = [](TExGrid*, int, int, TCellParam& AParam) {
    AParam.EditStyle = cesEllipsis;
  };
  std::vector<std::pair<int, int>> clicks;
  FGrid.OnEditButtonClick = [&](TExGrid*, int ACol, int ARow) { clicks.emplace_back(ACol, ARow); };
  // The click makes (3, 2) current and opens the editor that carries the button. The button knows
  // no cell of its own and reports the current one.
  ClickCell(FGrid, 3, 2);
  ASSERT_TRUE(FGrid.EditorMode());
  ASSERT_TRUE(FGrid.InplaceEditor()->Button()->isVisible());
  QTest::mouseClick(FGrid.InplaceEditor()->Button(), Qt::LeftButton);
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{3, 2}}));
}

TEST_F(GridTest, InsertRows) {
  TTag tag;
  FGrid.SetCells(1, 2, "b");
  FGrid.SetObjects(1, 2, &tag);
  FGrid.SetCells(1, 5, "last");

  // Appending returns the former last row.
  EXPECT_EQ(FGrid.InsertRows(FGrid.RowCount(), 2), 5);
  EXPECT_EQ(FGrid.RowCount(), 8);
  EXPECT_EQ(FGrid.Cells(1, 5), "last");
  EXPECT_EQ(FGrid.Cells(1, 6), "");

  // Inside: the rows from ARow move down with their objects.
  EXPECT_EQ(FGrid.InsertRows(2, 1), 2);
  EXPECT_EQ(FGrid.RowCount(), 9);
  EXPECT_EQ(FGrid.Cells(1, 2), "");
  EXPECT_EQ(FGrid.Objects(1, 2), nullptr);
  EXPECT_EQ(FGrid.Cells(1, 3), "b");
  EXPECT_EQ(FGrid.Objects(1, 3), &tag);

  // A row in the fixed area and a count below 1 are refused with a message for the user. The check
  // comes before the grid is touched, as the unchanged count of nine rows shows.
  struct TCase {
    int Row, Count;
    const char* Message;
  };
  const TCase refused[] = {{0, 1, "固定行より上には追加できません"},
                           {3, 0, "挿入する行数の指定が不正です"},
                           {3, -1, "挿入する行数の指定が不正です"}};
  for (const TCase& item : refused) {
    try {
      FGrid.InsertRows(item.Row, item.Count);
      ADD_FAILURE() << "no exception for " << item.Row << ", " << item.Count;
    } catch (const EApplicationError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(item.Message));
    }
    EXPECT_EQ(FGrid.RowCount(), 9);
  }
}

TEST_F(GridTest, RemoveMoveAndClearRows) {
  TTag tag;
  // Column 0 holds each row's first position, so reading the column back shows the new order at a
  // glance.
  for (int r = 0; r < 6; ++r) FGrid.SetCells(0, r, QString::number(r));
  FGrid.SetObjects(0, 4, &tag);
  FGrid.RemoveRow(2);
  EXPECT_EQ(FGrid.RowCount(), 5);
  EXPECT_EQ(FGrid.Cols(0), QStringList({"0", "1", "3", "4", "5"}));
  // The object hung on row 4 and now sits on row 3 beside its text "4": objects travel with their
  // rows.
  EXPECT_EQ(FGrid.Objects(0, 3), &tag);
  FGrid.RemoveRow(4);
  EXPECT_EQ(FGrid.Cols(0), QStringList({"0", "1", "3", "4"}));
  // The row is taken out at 3 and put in at 1, and those between move down by one: 0, 1, 3, 4
  // becomes 0, 4, 1, 3.
  FGrid.MoveRow(3, 1);
  EXPECT_EQ(FGrid.Cols(0), QStringList({"0", "4", "1", "3"}));
  EXPECT_EQ(FGrid.Objects(0, 1), &tag);

  // Clear(true) keeps row 0 only, even with two fixed rows.
  FGrid.SetFixedRows(2);
  FGrid.Clear(true);
  EXPECT_EQ(FGrid.Cols(0), QStringList({"0", "", "", ""}));
  EXPECT_EQ(FGrid.Objects(0, 1), nullptr);
  // Clearing empties texts and objects but leaves the number of rows alone.
  EXPECT_EQ(FGrid.RowCount(), 4);
  FGrid.Clear(false);
  EXPECT_EQ(FGrid.Cells(0, 0), "");
}

TEST_F(GridTest, CopyRowsCopiesOnlyRowsThatExist) {
  TExGrid dest;
  dest.SetColCount(5);
  dest.SetRowCount(4);
  dest.SetCells(0, 0, "header");
  // A leftover from an earlier page. The copy has to empty it, or the last page would still show
  // rows of the one before.
  dest.SetCells(0, 3, "old");
  for (int r = 0; r < 6; ++r) FGrid.SetCells(0, r, QString::number(r));
  // The last page asks for rows past the end: only rows 4 and 5 exist.
  EXPECT_EQ(FGrid.CopyRows(&dest, 4, 6, false), 2);
  EXPECT_EQ(dest.Cols(0), QStringList({"header", "4", "5", ""}));
  // With the header the destination is emptied whole and filled from row 0, as far as it
  // has rows.
  EXPECT_EQ(FGrid.CopyRows(&dest, 0, 5, true), 4);
  EXPECT_EQ(dest.Cols(0), QStringList({"0", "1", "2", "3"}));
  // A missing destination is no error and counts as nothing copied.
  EXPECT_EQ(FGrid.CopyRows(nullptr, 0, 5, true), 0);
}

TEST_F(GridTest, AssignGridSettingCopiesLayoutAndHeader) {
  TTag tag;
  FGrid.SetColWidths(2, 120);
  FGrid.SetRowHeights(3, 40);
  FGrid.SetCells(1, 0, "名前");
  FGrid.SetObjects(1, 0, &tag);
  FGrid.SetCells(1, 1, "data");
  FGrid.OnGetCellParam = [](TExGrid*, int, int, TCellParam&) {};
  // A printed copy draws as the grid does: its images, its lines, its fixed colours.
  TImageList images(16);
  FGrid.SetImages(&images);
  FGrid.SetGridLineWidth(0);
  FGrid.SetFixedRowColor(QColor(10, 20, 30));
  FGrid.SetFixedColColor(QColor(40, 50, 60));
  // A null destination is accepted and does nothing.
  FGrid.AssignGridSetting(nullptr, true);
  TExGrid dest;
  FGrid.AssignGridSetting(&dest, true);
  EXPECT_EQ(dest.ColCount(), 5);
  EXPECT_EQ(dest.RowCount(), 6);
  EXPECT_EQ(dest.ColWidths(2), 120);
  EXPECT_EQ(dest.RowHeights(3), 40);
  EXPECT_EQ(dest.Cells(1, 0), "名前");
  EXPECT_EQ(dest.Objects(1, 0), &tag);
  // Only the header row's texts and objects come along. The data rows exist in the copy, with
  // their heights, but are empty.
  EXPECT_EQ(dest.Cells(1, 1), "");
  EXPECT_TRUE(bool(dest.OnGetCellParam));
  // The copy points to the same image list; no images are duplicated.
  EXPECT_EQ(dest.Images(), &images);
  EXPECT_EQ(dest.GridLineWidth(), 0);
  EXPECT_EQ(dest.FixedRowColor(), QColor(10, 20, 30));
  EXPECT_EQ(dest.FixedColColor(), QColor(40, 50, 60));
  EXPECT_EQ(FGrid.Cells(1, 0), "名前");
  EXPECT_EQ(FGrid.Cells(1, 1), "data");
}

TEST_F(GridTest, CellsAsNumbers) {
  // The last argument of both calls is what comes back when the text is no number, here -1.
  // Thousands separators and a leading yen sign, written either way, are skipped. "12.5%" reads as
  // 12.5 but gives the fallback as an integer, because it is no whole number. A cell that really
  // holds the fallback value looks the same as a failed one.
  struct TCase {
    const char* Text;
    int Int;
    double Float;
  };
  const TCase cases[] = {{"1,234", 1234, 1234}, {"\\1,000", 1000, 1000}, {"¥2,000", 2000, 2000},
                         {"12.5%", -1, 12.5},   {"-3", -3, -3},          {"abc", -1, -1},
                         {"", -1, -1}};
  for (const TCase& item : cases) {
    FGrid.SetCells(1, 1, QString::fromUtf8(item.Text));
    EXPECT_EQ(FGrid.CellToInt(1, 1, -1), item.Int) << item.Text;
    EXPECT_DOUBLE_EQ(FGrid.CellToFloat(1, 1, -1), item.Float) << item.Text;
  }
}

TEST_F(GridTest, ColumnWidthStores) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("pelok.ini");
  FGrid.SetColWidths(0, 30);
  FGrid.SetColWidths(3, -1);
  // All five columns are written, the fixed one and the hidden one included, and the result is
  // their count.
  EXPECT_EQ(SaveGridColWidths(&FGrid, file, "SlipList", "ColWidths"), 5);
  EXPECT_EQ(TLocalSetting(file).ReadString("SlipList", "ColWidths", ""), "30,64,64,-1,64");

  TLocalSetting settings(file);
  settings.WriteString("SlipList", "Short", "10,80,x");
  TExGrid grid;
  grid.SetColCount(5);
  // Only the listed columns that are not fixed change; an entry that is no number hides.
  EXPECT_EQ(LoadGridColWidths(&grid, settings, "SlipList", "Short"), 2);
  EXPECT_EQ(grid.ColWidths(0), 64);
  EXPECT_EQ(grid.ColWidths(1), 80);
  EXPECT_EQ(grid.ColWidths(2), -1);
  EXPECT_EQ(grid.ColWidths(3), 64);
  // A missing or empty key changes nothing.
  settings.WriteString("SlipList", "Empty", "");
  EXPECT_EQ(LoadGridColWidths(&grid, settings, "SlipList", "Missing"), 0);
  EXPECT_EQ(LoadGridColWidths(&grid, file, "SlipList", "Empty"), 0);
  EXPECT_EQ(grid.ColWidths(1), 80);
  // Five widths are stored but four are applied: column 0 is fixed and keeps 64, although 30 was
  // saved for it.
  EXPECT_EQ(LoadGridColWidths(&grid, file, "SlipList", "ColWidths"), 4);
  EXPECT_EQ(grid.ColWidths(3), -1);
  EXPECT_EQ(grid.ColWidths(0), 64);
}

TEST_F(GridTest, TheDisplayStoreStaysOff) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  FGrid.setObjectName("GridList");
  FGrid.SetStoreColWidths(true);
  FGrid.SetColSizing(true);
  FGrid.SetStoreFileName(dir.filePath("display.ini"));
  // The grid has a name, a file and the option to store its widths, and still writes nothing while
  // the common switch is off.
  FGrid.SaveDisplaySettings();
  EXPECT_FALSE(QFile::exists(dir.filePath("display.ini")));
  // The switch is shared by all grids of the process, not kept per grid. It is turned off again
  // below, so that later tests start with it off.
  SetGridDisplayStore(true);
  FGrid.SetColWidths(2, 99);
  FGrid.SaveDisplaySettings();
  TExGrid other;
  // The second grid uses the same object name and file as the first, and takes over its width of
  // 99 for column 2.
  other.setObjectName("GridList");
  other.SetColCount(5);
  other.SetStoreFileName(dir.filePath("display.ini"));
  other.LoadDisplaySettings();
  SetGridDisplayStore(false);
  EXPECT_EQ(other.ColWidths(2), 99);
}

TEST_F(GridTest, ClicksOutsideTheCells) {
  int clientClicks = 0;
  std::vector<std::pair<int, int>> cellClicks;
  std::vector<std::pair<int, int>> fixedClicks;
  FGrid.OnClientClick = [&](TExGrid*) { ++clientClicks; };
  FGrid.OnCellClick = [&](TExGrid*, int ACol, int ARow) { cellClicks.emplace_back(ACol, ARow); };
  FGrid.OnFixedClick = [&](TExGrid*, int ACol, int ARow) { fixedClicks.emplace_back(ACol, ARow); };
  // The rows end near y 150 in a grid 400 high, so 20 pixels below the last row there is empty
  // space: a click there belongs to no cell.
  const QRect last = FGrid.CellRect(2, 5);
  QTest::mouseClick(FGrid.viewport(), Qt::LeftButton, {},
                    QPoint(last.center().x(), last.bottom() + 20));
  EXPECT_EQ(clientClicks, 1);
  EXPECT_TRUE(cellClicks.empty());
  EXPECT_TRUE(fixedClicks.empty());

  // A header click with ShowSelectedCol moves the current column.
  FGrid.SetShowSelectedCol(true);
  // Column 3 of row 0 is a fixed cell, so OnFixedClick is raised and OnCellClick is not; the list
  // of cell clicks below holds just the later data click.
  ClickCell(FGrid, 3, 0);
  EXPECT_EQ(fixedClicks, (std::vector<std::pair<int, int>>{{3, 0}}));
  EXPECT_EQ(FGrid.Col(), 3);
  ClickCell(FGrid, 2, 4);
  EXPECT_EQ(cellClicks, (std::vector<std::pair<int, int>>{{2, 4}}));
  EXPECT_EQ(std::make_pair(FGrid.Col(), FGrid.Row()), std::make_pair(2, 4));
  EXPECT_EQ(clientClicks, 1);
}

TEST_F(GridTest, CellsThatMayNotBeSelectedKeepTheCurrentCell) {
  FGrid.OnGetCellParam = [](TExGrid*, int, int ARow, TCellParam& AParam) {
    // Row 3 refuses to be selected, so the click on it leaves row 2 current. Row 4 throws while
    // its record is being built, which must not count as a refusal.
    AParam.CanSelect = ARow != 3;
    if (ARow == 4) throw EApplicationError("broken record");
  };
  FGrid.FocusCell(1, 2);
  ClickCell(FGrid, 1, 3);
  EXPECT_EQ(FGrid.Row(), 2);
  // A record that fails to build does not keep the user out.
  FGrid.FocusCell(1, 4);
  EXPECT_EQ(FGrid.Row(), 4);
}

TEST_F(GridTest, CellRecord) {
  FGrid.SetFixedRowStyle(bsGradient);
  FGrid.SetFixedRowColor(Qt::yellow);
  FGrid.SetFixedRowGradientColor(Qt::red);
  FGrid.SetFixedColColor(Qt::green);
  FGrid.SetSelectedColor(Qt::blue);
  FGrid.SetSelectedTextColor(Qt::white);
  FGrid.SetEnterDirection(doeRight);
  FGrid.FocusCell(2, 3);
  TTag tag;
  FGrid.SetObjects(2, 3, &tag);
  FGrid.SetCells(2, 3, "a\r\nb");

  // Builds a cell's record in the order it needs: Init first for the grid's defaults, then
  // GetCellParam for this cell. The result is a snapshot, so it has to be asked for again after a
  // setting changes.
  const auto record = [&](int ACol, int ARow) {
    TCellParam param;
    param.Init(&FGrid);
    FGrid.GetCellParam(ACol, ARow, param);
    return param;
  };
  const TCellParam corner = record(0, 0);
  EXPECT_EQ(corner.BackColor, QColor(Qt::yellow));  // the row wins at the corner
  EXPECT_EQ(corner.BackStyle, bsGradient);
  EXPECT_EQ(corner.GradientColor, QColor(Qt::red));
  EXPECT_EQ(corner.Alignment, taCenter);
  const TCellParam fixedCol = record(0, 2);
  EXPECT_EQ(fixedCol.BackColor, QColor(Qt::green));
  // The gradient was given to the fixed row only, so the fixed column has no second colour. It is
  // also aligned left, where the header row is centred.
  EXPECT_FALSE(fixedCol.GradientColor.isValid());
  EXPECT_EQ(fixedCol.Alignment, taLeftJustify);
  // The current cell shows what the record gathers: the selection's colours, the object hung on
  // the cell, the line break in "a\r\nb" that makes it multi-line, and the grid's Enter direction.
  const TCellParam current = record(2, 3);
  EXPECT_TRUE(current.IsSelected);
  EXPECT_EQ(current.BackColor, QColor(Qt::blue));
  EXPECT_EQ(current.TextColor, QColor(Qt::white));
  EXPECT_EQ(current.Data, &tag);
  EXPECT_TRUE(current.MultiLine);
  EXPECT_EQ(current.EnterDirection, doeRight);
  EXPECT_FALSE(current.AllowEdit);  // read-only grid
  EXPECT_EQ(current.Rect, FGrid.CellRect(2, 3));
  // Printing and a hidden selection without focus draw no highlight.
  FGrid.SetIsPrinting(true);
  EXPECT_NE(record(2, 3).BackColor, QColor(Qt::blue));
  // Switched back before the next check, so that the missing highlight there can come only from
  // the hidden selection.
  FGrid.SetIsPrinting(false);
  FGrid.SetHideSelection(true);
  // HideSelection matters only while the grid has no focus, so the focus has to go first.
  FGrid.clearFocus();
  EXPECT_NE(record(2, 3).BackColor, QColor(Qt::blue));
  // Hidden cells are disabled and never editable.
  FGrid.SetReadOnly(false);
  // A width of 0 hides a column just as -1 does. The neighbour in column 3 shows that the grid
  // itself is editable by now, so the refusal comes from the hidden column.
  FGrid.SetColWidths(4, 0);
  EXPECT_FALSE(record(4, 3).Enabled);
  EXPECT_FALSE(record(4, 3).AllowEdit);
  EXPECT_TRUE(record(3, 3).AllowEdit);
}

TEST_F(GridTest, DrawShowsNoHighlightAndKeepsTheSettings) {
  // A colour that nothing else in the picture uses, so a highlight left on would show at the pixel
  // read below.
  FGrid.SetSelectedColor(QColor(0, 0, 255));
  FGrid.SetShowSelectedRow(true);
  FGrid.SetShowSelectedCol(true);
  FGrid.FocusCell(2, 2);
  QImage image(800, 400, QImage::Format_RGB32);
  image.fill(Qt::gray);
  {
    // The inner block ends the painter before pixels are read from the image.
    QPainter painter(&image);
    // Draw returns the area it covered, outer lines included: 326 wide and 151 high from (10, 10).
    const QRect covered = FGrid.Draw(painter, 10, 10);
    // Five columns of 64 and six rows of 24, with a line before, between and after.
    EXPECT_EQ(covered, QRect(10, 10, 5 * 65 + 1, 6 * 25 + 1));
  }
  // The current cell (2, 2) lies at x 10 + 1 + 2 * 65, y 10 + 1 + 2 * 25.
  const QColor inside = image.pixelColor(10 + 1 + 2 * 65 + 30, 10 + 1 + 2 * 25 + 3);
  EXPECT_NE(inside, QColor(0, 0, 255));
  EXPECT_EQ(inside, FGrid.palette().color(QPalette::Base));
  EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::black));
  // Drawing has to do without the highlights, yet leaves the three settings as they were;
  // otherwise the grid on the screen would lose its marks after a printout.
  EXPECT_TRUE(FGrid.ShowSelected());
  EXPECT_TRUE(FGrid.ShowSelectedRow());
  EXPECT_TRUE(FGrid.ShowSelectedCol());

  // A failing record leaves the settings as they were, too.
  FGrid.OnGetCellParam = [](TExGrid*, int, int, TCellParam&) {
    throw EApplicationError("no record");
  };
  QPainter painter(&image);
  // The exception leaves Draw half way through, so putting the settings back must not depend on
  // reaching its end.
  EXPECT_THROW(FGrid.Draw(painter, 0, 0), EApplicationError);
  EXPECT_TRUE(FGrid.ShowSelected());
  EXPECT_TRUE(FGrid.ShowSelectedRow());
  EXPECT_TRUE(FGrid.ShowSelectedCol());
}

TEST_F(GridTest, ColumnChooser) {
  for (int c = 0; c < 5; ++c) FGrid.SetCells(c, 0, QStringLiteral("列%1").arg(c));
  std::vector<int> changes;
  FGrid.OnColVisibleChange = [&](TExGrid*, int ACol) { changes.push_back(ACol); };
  // Captions come from the header row first, and the hook may replace them: column 4 is shown as
  // 備考 in place of 列4.
  FGrid.OnGetColInfo = [](TExGrid*, int ACol, QString& ACaption, bool&) {
    if (ACol == 4) ACaption = "備考";
  };
  // Hidden before the chooser is opened, so that its item starts out unticked.
  FGrid.SetColWidths(3, -1);
  FGrid.ShowColumnSelector();
  TExGridColumnSelector* chooser = FGrid.ColumnSelector();
  ASSERT_NE(chooser, nullptr);
  EXPECT_TRUE(chooser->isVisible());
  // The chooser floats above the grid's window and does not take the activation away when it
  // appears, so the user can go on working in the grid.
  EXPECT_TRUE(chooser->windowFlags() & Qt::Tool);
  EXPECT_TRUE(chooser->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(chooser->testAttribute(Qt::WA_ShowWithoutActivating));
  ASSERT_EQ(chooser->count(), 5);
  EXPECT_EQ(chooser->item(1)->text(), "列1");
  EXPECT_EQ(chooser->item(4)->text(), "備考");
  EXPECT_FALSE(chooser->item(0)->flags() & Qt::ItemIsEnabled);  // fixed column
  EXPECT_EQ(chooser->item(2)->checkState(), Qt::Checked);
  EXPECT_EQ(chooser->item(3)->checkState(), Qt::Unchecked);

  // Unticking column 2 with the keyboard hides it.
  chooser->setCurrentRow(2);
  // The key goes through the list's own handling of check boxes, so this covers the path from an
  // item's change to the grid's column.
  QTest::keyClick(chooser->viewport(), Qt::Key_Space);
  EXPECT_EQ(FGrid.ColWidths(2), -1);
  EXPECT_EQ(changes, std::vector<int>{2});
  chooser->item(3)->setCheckState(Qt::Checked);
  // A column shown again gets the default width. The callback is raised both for hiding and for
  // showing.
  EXPECT_EQ(FGrid.ColWidths(3), FGrid.DefaultColWidth());
  EXPECT_EQ(changes, (std::vector<int>{2, 3}));
  chooser->hide();
}

TEST_F(GridTest, DraggingAHeaderBorderResizesTheColumnOnlyWithColSizing) {
  std::vector<int> resized;
  FGrid.OnColumnResized = [&](TExGrid*, int ACol) { resized.push_back(ACol); };
  const QRect header = FGrid.CellRect(2, 0);
  // The pixel just right of column 2 is the line between two headers, which is where a drag takes
  // hold of the border.
  const QPoint border(header.right() + 1, header.center().y());
  const auto drag = [&] {
    QTest::mousePress(FGrid.viewport(), Qt::LeftButton, {}, border);
    // Built by hand so that the event carries the left button as held down, which is what makes
    // the move a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(border + QPoint(30, 0)),
                     FGrid.viewport()->mapToGlobal(QPointF(border + QPoint(30, 0))), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FGrid.viewport(), &move);
    QTest::mouseRelease(FGrid.viewport(), Qt::LeftButton, {}, border + QPoint(30, 0));
  };
  // Nothing changes in the first round, so the border measured above is still in place for the
  // second.
  drag();
  EXPECT_EQ(FGrid.ColWidths(2), 64);
  EXPECT_TRUE(resized.empty());
  FGrid.SetColSizing(true);
  drag();
  // 64 plus the 30 pixels dragged. The callback comes once for the whole drag.
  EXPECT_EQ(FGrid.ColWidths(2), 94);
  EXPECT_EQ(resized, std::vector<int>{2});
}

TEST_F(GridTest, RowsAreDraggedByTheirFixedCellWithRowMoving) {
  FGrid.SetFixedCols(1);
  for (int row = 1; row < 6; ++row) FGrid.SetCells(1, row, QString::number(row));
  std::vector<std::pair<int, int>> moved;
  FGrid.OnRowMoved = [&](TExGrid*, int AFrom, int ATo) { moved.emplace_back(AFrom, ATo); };
  // Press and release alone decide the move, with no mouse move between them: the cell under the
  // press gives the row and the one under the release its target.
  const auto drag = [&](int ACol, int AFrom, int ATo) {
    QTest::mousePress(FGrid.viewport(), Qt::LeftButton, {}, CellCenter(FGrid, ACol, AFrom));
    QTest::mouseRelease(FGrid.viewport(), Qt::LeftButton, {}, CellCenter(FGrid, ACol, ATo));
  };
  // Leaves out the header, so list position 0 is grid row 1.
  const auto column = [&] { return FGrid.Cols(1).mid(1); };

  drag(0, 4, 1);  // without the option nothing moves
  EXPECT_EQ(column(), QStringList({"1", "2", "3", "4", "5"}));
  FGrid.SetOptions(FGrid.Options() | goRowMoving);
  drag(0, 4, 1);
  EXPECT_EQ(column(), QStringList({"4", "1", "2", "3", "5"}));
  // The row that was dragged is the current one at its new place.
  EXPECT_EQ(FGrid.Row(), 1);
  drag(2, 1, 5);  // a data cell of a grid with fixed columns does not drag
  drag(0, 2, 2);  // a click is no move
  drag(0, 2, 0);  // nor a drop on the header
  EXPECT_EQ(column(), QStringList({"4", "1", "2", "3", "5"}));
  // The three refused drags neither change the order nor raise OnRowMoved.
  EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{4, 1}}));

  // Without fixed columns a grid that selects whole rows drags by any cell.
  FGrid.SetFixedCols(0);
  FGrid.SetRowSelect(true);
  // Starts in column 2. Row 1, which holds "4", goes to row 5 and the others move up by one.
  drag(2, 1, 5);
  EXPECT_EQ(column(), QStringList({"1", "2", "3", "5", "4"}));
  EXPECT_EQ(moved.back(), std::make_pair(1, 5));
}

TEST_F(GridTest, AutoColumnWidth) {
  FGrid.SetCells(1, 0, "W");
  FGrid.SetCells(1, 1, "a much longer text than the others");
  FGrid.SetCells(2, 1, "short\r\na much longer second line");
  const QFontMetrics metrics(FGrid.font());
  FGrid.AutoColumnWidth(false, 1, 10, 0, false);
  // The width is that of the longest text plus one W as margin. The maximum of 0 means no limit,
  // while the 50 below cuts the column down to it.
  EXPECT_EQ(FGrid.ColWidths(1), metrics.horizontalAdvance("a much longer text than the othersW"));
  FGrid.AutoColumnWidth(false, 2, 10, 50, false);
  EXPECT_EQ(FGrid.ColWidths(2), 50);
  // A hidden column stays hidden unless forced.
  FGrid.SetColWidths(3, -1);
  // The columns in the set are left out of the run. Column 2 is not in it and grows from 50 to its
  // full need, measured by its longer second line and not by the whole text.
  FGrid.AutoAllColumnWidth(true, 20, 0, TColumnSet().set(1));
  EXPECT_EQ(FGrid.ColWidths(3), -1);
  EXPECT_EQ(FGrid.ColWidths(1), metrics.horizontalAdvance("a much longer text than the othersW"));
  EXPECT_EQ(FGrid.ColWidths(2), metrics.horizontalAdvance("a much longer second lineW"));
  FGrid.AutoColumnWidth(false, 3, 20, 0, true);
  // Column 3 has no text, so forcing it gives the minimum of 20.
  EXPECT_EQ(FGrid.ColWidths(3), 20);
}

TEST_F(GridTest, FixedRowsAndColumnsStayWhileScrolling) {
  FGrid.SetRowCount(200);
  FGrid.SetColCount(30);
  for (int r = 0; r < 200; ++r) FGrid.SetCells(1, r, QString::number(r));
  FGrid.SetTopRow(150);
  FGrid.SetLeftCol(20);
  QApplication::processEvents();
  EXPECT_EQ(FGrid.TopRow(), 150);
  // The scroll bar counts rows, not pixels: its value is the top row itself.
  EXPECT_EQ(FGrid.verticalScrollBar()->value(), 150);
  EXPECT_EQ(FGrid.CellRect(0, 0).topLeft(), QPoint(0, 0));
  // The first scrolled cell lies right behind the fixed ones: 64 + 1 for the column and its line,
  // 24 + 1 for the row. The point (70, 30) below is 5 pixels inside it on both axes.
  EXPECT_EQ(FGrid.CellRect(20, 150).topLeft(), QPoint(65, 25));
  EXPECT_TRUE(FGrid.CellRect(1, 149).isEmpty());
  int col = 0;
  int row = 0;
  FGrid.MouseToCell(70, 30, col, row);
  EXPECT_EQ(std::make_pair(col, row), std::make_pair(20, 150));
  // The last row can be reached and no further.
  FGrid.SetTopRow(10000);
  EXPECT_EQ(FGrid.TopRow() + FGrid.VisibleRowCount() - 1, 199);
  FGrid.setFocus();
  QTest::keyClick(&FGrid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(FGrid.Row(), 199);
  QTest::keyClick(&FGrid, Qt::Key_Home, Qt::ControlModifier);
  // The first data row, not the header: the current cell does not enter the fixed row.
  EXPECT_EQ(FGrid.Row(), 1);
  EXPECT_EQ(FGrid.TopRow(), 1);
}

TEST_F(GridTest, SortIsAStableOrdinalSortOfTheSortColumn) {
  // Ordinal order puts the capital "B" before the small letters, which a dictionary order would
  // not. The two "a" entries test that equal keys keep their order, and the tags in column 2 tell
  // them apart.
  const QStringList keys = {"b", "a", "B", "a", "c"};
  const QStringList tags = {"1", "2", "3", "4", "5"};
  FGrid.SetRowCount(6);
  for (int r = 1; r < 6; ++r) {
    FGrid.SetCells(1, r, keys[r - 1]);
    FGrid.SetCells(2, r, tags[r - 1]);
  }
  FGrid.SetCells(1, 0, "header");
  FGrid.SetSortCol(1);  // not sortable: nothing moves
  EXPECT_EQ(FGrid.Cols(2).mid(1), tags);
  FGrid.SetSortable(true);
  // Column 2 is already in order, so sorting by it moves nothing, but it makes the call after it a
  // real change of column.
  FGrid.SetSortCol(2);
  FGrid.SetSortCol(1);
  EXPECT_EQ(FGrid.Cols(1), QStringList({"header", "B", "a", "a", "b", "c"}));
  EXPECT_EQ(FGrid.Cols(2).mid(1), QStringList({"3", "2", "4", "1", "5"}));
  FGrid.SetSortDesc(true);
  FGrid.Sort();
  // Descending is not the ascending list read backwards: the two "a" rows still come as 2, then 4.
  EXPECT_EQ(FGrid.Cols(2).mid(1), QStringList({"5", "1", "2", "4", "3"}));
}

TEST(GridPaintingTest, ImageCellsDrawEachValidIndexInItsPlace) {
  TImageList images(16);
  const auto square = [](QColor AColor) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(AColor);
    return image;
  };
  // The list counts from 0, so red is image 0 and blue is image 1.
  images.AddMasked(square(Qt::red));
  images.AddMasked(square(Qt::blue));
  TExGrid grid;
  grid.SetImages(&images);
  TCellParam param;
  // The record is filled by hand and drawn directly, so neither a shown grid nor a cell's text is
  // needed.
  param.Init(&grid);
  param.DrawStyle = cdsImage;
  param.Text = "1,,x,0";
  param.BackColor = Qt::white;
  param.Rect = QRect(0, 0, 120, 24);
  // Left unfilled, so the white pixels found below must come from the cell's own background.
  QImage canvas(120, 24, QImage::Format_RGB32);
  QPainter painter(&canvas);
  ASSERT_TRUE(grid.DrawCellByParam(painter, param));
  // Ends the painter before the pixels are read and before a second painter opens on the same
  // image.
  painter.end();
  // Entries start at the text rectangle's left (margin 4) + the image margin (2), 16 apart;
  // the empty and the invalid entry keep their places empty.
  const int left = 4 + 2;
  // Samples the middle of each 16 pixel place, at x 14, 30, 46 and 62. Of "1,,x,0" the first shows
  // blue and the last red. If bad entries were skipped without a gap, red would move up to x 30.
  EXPECT_EQ(canvas.pixelColor(left + 8, 12), QColor(Qt::blue));
  EXPECT_EQ(canvas.pixelColor(left + 16 + 8, 12), QColor(Qt::white));
  EXPECT_EQ(canvas.pixelColor(left + 32 + 8, 12), QColor(Qt::white));
  EXPECT_EQ(canvas.pixelColor(left + 48 + 8, 12), QColor(Qt::red));
  // A disabled cell draws nothing.
  param.Enabled = false;
  QPainter again(&canvas);
  EXPECT_FALSE(grid.DrawCellByParam(again, param));
}

TEST(GridPaintingTest, ShadowColourLowersTheLightnessBy50Of240) {
  // White is 240 on that scale; 240 - 50 = 190, and 190 * 255 / 240 = 201.9 is cut to 201. Black
  // cannot go below 0 and stays black.
  EXPECT_EQ(ShadowColor(Qt::white), QColor(201, 201, 201));
  EXPECT_EQ(ShadowColor(Qt::black), QColor(Qt::black));
  const QColor shade = ShadowColor(QColor(200, 220, 240));
  // The same 50 of 240 is about 53 on Qt's scale of 255. The 2 allows for rounding on the way
  // through HSL and back; the hue has to stay.
  EXPECT_NEAR(shade.toHsl().lightness(), QColor(200, 220, 240).toHsl().lightness() - 53, 2);
  EXPECT_EQ(shade.toHsl().hslHue(), QColor(200, 220, 240).toHsl().hslHue());
}

// --- CSV ---

class GridCsvTest : public GridTest {
 protected:
  void SetUp() override {
    // The base class first shows the grid with its 5 columns and 6 rows; the calls after it cut it
    // down to 4 and 5.
    GridTest::SetUp();
    ASSERT_TRUE(FDir.isValid());
    FGrid.SetColCount(4);
    FGrid.SetRowCount(5);
    FGrid.SetRows(0, {"No", "名前", "隠し", "備考"});
    // Each row brings its own case: row 1 a comma and quotes, row 2 a space and an empty field,
    // row 4 characters whose bytes depend on the encoding.
    FGrid.SetRows(1, {"1", "a,b", "x", "say \"hi\""});
    FGrid.SetRows(2, {"2", "山田 太郎", "x", ""});
    FGrid.SetRows(3, {"3", "hidden", "x", "hidden"});
    FGrid.SetRows(4, {"4", "顧客データ～①", "x", "元"});
    // Column 2 and row 3 are hidden, so none of the "x" or "hidden" texts may reach a file.
    FGrid.SetColWidths(2, -1);
    FGrid.SetRowHeights(3, 0);
    // The export takes the text of the cell record, not the stored one: 元 goes out as 変更. The
    // handler below has its say on the text as well and turns "4" into "#4".
    FGrid.OnGetCellParam = [](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
      if (ACol == 3 && ARow == 4) AParam.Text = "変更";
    };
    FGrid.OnSaveToCSV = [](TExGrid*, int ACol, int ARow, QString& S) {
      if (ACol == 0 && ARow == 4) S = "#4";
    };
  }

  QTemporaryDir FDir;
};

TEST_F(GridCsvTest, GoldenBytes) {
  const QString name = FDir.filePath("grid.csv");
  ASSERT_TRUE(FGrid.SaveToCSVFile(name, true));
  // Japanese text is given as bytes because the file is not written in UTF-8. Fields with a comma,
  // a quote or a space stand in quotes, with inner quotes doubled, while the empty field at the
  // end of row 2 stays bare.
  const QByteArray expected =
      "No," + QByteArray::fromHex("96bc914f") + "," + QByteArray::fromHex("94f58d6c") + "\r\n" +
      "1,\"a,b\",\"say \"\"hi\"\"\"\r\n" + "2,\"" + QByteArray::fromHex("8e5293632091be9859") +
      "\",\r\n" + "#4," + QByteArray::fromHex("8cda8b718366815b835e81608740") + "," +
      QByteArray::fromHex("95cf8d58") + "\r\n";
  // Compared as hex, so that a failure shows the differing bytes in readable form.
  EXPECT_EQ(ReadFile(name).toHex(' '), expected.toHex(' '));

  // Without the fixed row; and the wave dash (U+301C) gives the Windows bytes too.
  FGrid.SetCells(1, 4, QStringLiteral("顧客データ\u301C①"));
  ASSERT_TRUE(FGrid.SaveToCSVFile(name, false));
  EXPECT_TRUE(ReadFile(name).startsWith("1,\"a,b\""));
  EXPECT_TRUE(ReadFile(name).contains(QByteArray::fromHex("8cda8b718366815b835e81608740")));
}

TEST_F(GridCsvTest, ASingleEmptyItemIsTwoQuotes) {
  TExGrid grid;
  grid.SetColCount(2);
  grid.SetRowCount(3);
  grid.SetFixedCols(0);
  grid.SetFixedRows(0);
  // Leaves one visible column. A lone empty item would otherwise be written as an empty line, so
  // it becomes two quotes; the single space is quoted as well.
  grid.SetColWidths(1, 0);
  grid.SetRows(0, {"", "hidden"});
  grid.SetRows(1, {"x", "hidden"});
  grid.SetRows(2, {" ", ""});
  const QString name = FDir.filePath("single.csv");
  ASSERT_TRUE(grid.SaveToCSVFile(name, true));
  EXPECT_EQ(ReadFile(name), QByteArray("\"\"\r\nx\r\n\" \"\r\n"));
  TStringList lines;
  // This grid has no fixed rows, so leaving them out still gives three lines.
  EXPECT_TRUE(grid.SaveToCSV(&lines, false));
  EXPECT_EQ(lines.Count(), 3);
  EXPECT_FALSE(grid.SaveToCSV(nullptr, true));
}

TEST_F(GridCsvTest, ATextThatReadsAsAFormulaIsExportedAsTextAndNumbersKeepTheirSign) {
  TExGrid grid;
  grid.SetColCount(3);
  grid.SetRowCount(3);
  grid.SetFixedCols(0);
  grid.SetFixedRows(1);
  grid.SetRows(0, {"名前", "金額", "差"});
  // "=1+1" would be taken for a formula, while "-5" and "-1,234.5" start with a sign but are
  // numbers and must stay numbers.
  grid.SetRows(1, {"=1+1", "-5", "-1,234.5"});
  grid.SetRows(2, {"=HYPERLINK(\"http://x.example/\"&A1)", "-12.5%", "-1:30"});
  // What a screen's own export handler leaves is exported the same way.
  grid.OnSaveToCSV = [](TExGrid*, int ACol, int ARow, QString& AText) {
    if (ACol == 0 && ARow == 0) AText = "@名前";
  };
  TStringList lines;
  ASSERT_TRUE(grid.SaveToCSV(&lines, true));
  // The apostrophe is added first and the quoting follows, so it stands inside the quotes of the
  // last line. It also goes before the "@" that the handler put in. "-1,234.5" is quoted only for
  // its comma, and the percentage and the time keep their sign without an apostrophe.
  EXPECT_EQ(lines.Text().toStdString(),
            "'@名前,金額,差\r\n'=1+1,-5,\"-1,234.5\"\r\n"
            "\"'=HYPERLINK(\"\"http://x.example/\"\"&A1)\",-12.5%,-1:30\r\n");
  const QString name = FDir.filePath("formula.csv");
  ASSERT_TRUE(grid.SaveToCSVFile(name, false));
  EXPECT_TRUE(ReadFile(name).startsWith("'=1+1,-5,"));
}

TEST_F(GridCsvTest, AFileThatCannotBeWrittenGivesFalse) {
  // The folder does not exist. The export does not create it and reports the failure by its
  // result, without an exception.
  EXPECT_FALSE(FGrid.SaveToCSVFile(FDir.filePath("missing/grid.csv"), true));
  EXPECT_FALSE(QFile::exists(FDir.filePath("missing/grid.csv")));
}

// --- print pages ---

class GridPrintTest : public ::testing::Test {
 protected:
  // A grid of one fixed row and ARows data rows, all 20 high, lines 1 wide.
  void Fill(int ARows) {
    FGrid.SetColCount(3);
    FGrid.SetRowCount(ARows + 1);
    FGrid.SetDefaultRowHeight(20);
    FGrid.SetRows(0, {"No", "名前", "金額"});
    // The number in column 0 identifies a row again after the paging.
    for (int r = 1; r <= ARows; ++r) FGrid.SetRows(r, {QString::number(r), "n", "1"});
  }
  // The first column of every data row of every page.
  std::vector<QStringList> PageRows() const {
    std::vector<QStringList> pages;
    for (int i = 0; i < FGrid.PrintPageCount(); ++i) {
      const TExGrid* page = FGrid.GetPrintPages(i);
      // Skips the header that each page repeats, so the list holds data rows only.
      pages.push_back(page->Cols(0).mid(page->FixedRows()));
    }
    return pages;
  }

  TExGrid FGrid;
};

TEST_F(GridPrintTest, RowsPerPageCountTheLinesAsDrawDoes) {
  Fill(10);
  // The rows' heights alone (11 x 20 = 220) fit, but with their lines the grid is 232 high.
  ASSERT_EQ(FGrid.TotalGridHeight(), 232);
  // Each row takes 20 + 1 and one line closes the grid: ten rows need 211 and fit into 220, eleven
  // need 232 and do not.
  EXPECT_EQ(FGrid.BuildPrintPages(QRect(0, 0, 500, 220), 0), 2);
  // The header is counted, so a page of ten rows holds nine data rows and the tenth goes to the
  // second page.
  EXPECT_EQ(FGrid.PrintRowsPerPage(), 10);
  const std::vector<QStringList> pages = PageRows();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0], QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  EXPECT_EQ(pages[1], QStringList({"10"}));
  // Every page repeats the header and fits the page when drawn.
  for (int i = 0; i < FGrid.PrintPageCount(); ++i) {
    TExGrid* page = FGrid.GetPrintPages(i);
    EXPECT_EQ(page->Cells(1, 0), "名前");
    EXPECT_EQ(page->parent(), nullptr);
    EXPECT_FALSE(page->isVisible());
    QImage image(500, 220, QImage::Format_RGB32);
    QPainter painter(&image);
    // QRect's bottom is the last row of pixels inside, so 219 is the limit for a page 220 high.
    // The first page ends at 210.
    EXPECT_LE(page->Draw(painter, 0, 0).bottom(), 219);
  }
  // Exactly tall enough: one page.
  EXPECT_EQ(FGrid.BuildPrintPages(QRect(0, 0, 500, 232), 0), 1);
  EXPECT_EQ(FGrid.PrintRowsPerPage(), 11);
}

TEST_F(GridPrintTest, EveryPageHoldsADataRowWhenNoneFits) {
  Fill(3);
  FGrid.SetRowHeights(2, 0);  // hidden rows are not printed
  // Not even the header fits below AY.
  EXPECT_EQ(FGrid.BuildPrintPages(QRect(0, 0, 500, 100), 90), 2);
  EXPECT_EQ(PageRows(), (std::vector<QStringList>{{"1"}, {"3"}}));
  EXPECT_EQ(FGrid.GetPrintPages(0)->RowCount(), 2);
  // An index past the last page gives null, so a caller can count up until there is none. A
  // negative index is an error and throws.
  EXPECT_EQ(FGrid.GetPrintPages(2), nullptr);
  EXPECT_THROW(FGrid.GetPrintPages(-1), EListError);
  // Building again frees the old pages; a grid without shown data rows gives none.
  for (int r = 1; r < FGrid.RowCount(); ++r) FGrid.SetRowHeights(r, 0);
  EXPECT_EQ(FGrid.BuildPrintPages(QRect(0, 0, 500, 1000), 0), 0);
  EXPECT_EQ(FGrid.GetPrintPages(0), nullptr);
}

TEST_F(GridPrintTest, PagesShareTheCellRecordAndCarryTheObjects) {
  Fill(5);
  TTag tag;
  FGrid.SetObjects(2, 5, &tag);
  // The callback asks ASender, which is the page while a page is drawn or exported, and gets the
  // page's row numbers. It can find the object only because the page carries it.
  FGrid.OnGetCellParam = [](TExGrid* ASender, int ACol, int ARow, TCellParam& AParam) {
    if (ASender->Objects(ACol, ARow)) AParam.Text = "tagged";
  };
  // A height of 85 is exactly 4 * 21 + 1, the header and three data rows. Five data rows make
  // pages of three and two.
  ASSERT_EQ(FGrid.BuildPrintPages(QRect(0, 0, 500, 85), 0), 2);
  TExGrid* page = FGrid.GetPrintPages(1);
  ASSERT_EQ(page->RowCount(), 3);
  // Row 5 of the source is the second data row of the second page, so its object is found at row
  // 2.
  EXPECT_EQ(page->Objects(2, 2), &tag);
  EXPECT_TRUE(page->IsPrinting());
  TStringList lines;
  page->SaveToCSV(&lines, false);
  // The page's export uses the shared callback too: the stored "1" goes out as "tagged".
  EXPECT_EQ(lines.Text(), "4,n,1\r\n5,n,tagged\r\n");
}

// --- the look, for a person to judge ---

class GridScreenshotTest : public ::testing::Test {};

// Just the state of the windows is checked here; the pictures are saved and not compared.
TEST_F(GridScreenshotTest, AListWithFixedCellsChecksAndImages) {
  TExGrid grid;
  grid.resize(520, 260);
  grid.SetColCount(5);
  grid.SetRowCount(30);
  grid.SetFixedRowStyle(bsGradient);
  grid.SetShowSelectedRow(true);
  grid.SetRows(0, {"No", "顧客名", "フリガナ", "来店日", "DM"});
  for (int r = 1; r < 30; ++r)
    grid.SetRows(
        r, {QString::number(r), "山田 花子", "ヤマダ ハナコ", "2024/04/01", r % 3 ? "1" : "0"});
  grid.OnGetCellParam = [](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    if (ARow == 0) return;
    if (ACol == 0) AParam.Alignment = taRightJustify;
    if (ACol == 4) AParam.DrawStyle = cdsCheck;
    if (ACol == 3 && ARow % 4 == 0) AParam.TextColor = Qt::red;
  };
  // Measured before the two-line text is set below, with widths held between 40 and 200.
  grid.AutoAllColumnWidth(true, 40, 200);
  grid.SetRowHeights(2, 40);
  grid.SetCells(2, 2, "ヤマダ\r\nハナコ");
  grid.show();
  grid.FocusCell(2, 3);
  test::SaveScreenshot(grid, "grid-list.png");
  EXPECT_TRUE(grid.isVisible());

  // Editing a cell with an ellipsis button, and the column chooser beside the grid.
  grid.SetReadOnly(false);
  grid.SetShowSelectedRow(false);
  grid.OnGetCellParam = [](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    if (ACol == 1) AParam.EditStyle = cesEllipsis;
    if (ACol == 4 && ARow > 0) AParam.DrawStyle = cdsCheck;
  };
  grid.FocusCell(1, 4);
  // Opens the editor from code on the focused cell, so the picture shows the ellipsis button
  // without a click.
  grid.SetEditorMode(true);
  test::SaveScreenshot(grid, "grid-editing.png");
  EXPECT_TRUE(grid.EditorMode());
  grid.SetEditorMode(false);
  // Hidden first, so that the chooser's picture has an unticked item beside the ticked ones.
  grid.SetColWidths(2, -1);
  grid.ShowColumnSelector();
  test::SaveScreenshot(*grid.ColumnSelector(), "grid-chooser.png");
  grid.ColumnSelector()->hide();
}

}  // namespace
}  // namespace pelok
