#include "ui/front/coincounteditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "databases/settings/localsettings.h"
#include "tests/support/screenfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok {
namespace {

class CoinCountEditorTest : public test::TScreenTest {
 protected:
  void TearDown() override {
    DialogHolder().Clear();
    test::TScreenTest::TearDown();
  }
  // Runs the editor on ACounts; AWhileOpen works on it, then AButton closes it.
  bool Run(const TCoinCounts& ACounts, const std::function<void(TCoinCountEditor&)>& AWhileOpen,
           bool AOK = true) {
    TCoinCountEditor& editor = GetCoinCountEditor();
    editor.SetCoinCounts(ACounts);
    editor.SetReadOnly(false);
    FModals.Expect([&editor, AWhileOpen, AOK](QDialog&) {
      AWhileOpen(editor);
      (AOK ? editor.ButtonOK() : editor.ButtonCancel())->click();
      QApplication::processEvents();
      return int(mrNone);
    });
    return editor.Execute();
  }
  // The data row that shows AKind.
  static int RowOf(const TCoinCountEditor& AEditor, TMoneyKind AKind) {
    for (int row = 1; row < AEditor.Grid()->RowCount(); ++row)
      if (AEditor.Grid()->Cells(1, row) == MoneyKindToStr(AKind, false)) return row;
    return -1;
  }
  // Types AText into the count cell of ARow through the grid's own editor, then Enter.
  static void TypeCount(TCoinCountEditor& AEditor, int ARow, const QString& AText) {
    TExGrid& grid = *AEditor.Grid();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(2, ARow).center());
    ASSERT_TRUE(grid.EditorMode());
    grid.InplaceEditor()->selectAll();
    for (QChar c : AText)
      QTest::sendKeyEvent(QTest::Click, grid.InplaceEditor(), Qt::Key_unknown, QString(c),
                          Qt::NoModifier);
    QTest::keyClick(grid.InplaceEditor(), Qt::Key_Return);
  }
};

TEST_F(CoinCountEditorTest, TypedCountsMakeSubtotalsAndTheYenTotal) {
  TCoinCounts result{};
  ASSERT_TRUE(Run(ClearCoinCounts(), [&](TCoinCountEditor& AEditor) {
    AEditor.Grid()->resize(400, 400);
    TypeCount(AEditor, RowOf(AEditor, mk10000), "3");
    TypeCount(AEditor, RowOf(AEditor, mk1000), "2");
    TypeCount(AEditor, RowOf(AEditor, mk100), "5");
    // Leading zeros typed are not kept: the count shows as counts do.
    TypeCount(AEditor, RowOf(AEditor, mk10), "007");
    EXPECT_EQ(AEditor.Grid()->Cells(2, RowOf(AEditor, mk10)), "7");
    EXPECT_EQ(AEditor.Grid()->Cells(3, RowOf(AEditor, mk10000)), "30,000");
    EXPECT_EQ(AEditor.Grid()->Cells(3, RowOf(AEditor, mk1000)), "2,000");
    EXPECT_EQ(AEditor.Grid()->Cells(3, RowOf(AEditor, mk100)), "500");
    EXPECT_EQ(AEditor.PanelTotal()->text(), QString::fromUtf8("\u00A532,570"));
  }));
  result = GetCoinCountEditor().CoinCounts();
  EXPECT_EQ(result[mk10000], 3);
  EXPECT_EQ(result[mk1000], 2);
  EXPECT_EQ(result[mk100], 5);
  EXPECT_EQ(result[mk10], 7);
  EXPECT_EQ(CoinCountsTotal(result), 32570);
}

TEST_F(CoinCountEditorTest, ACountIsNeverNegativeAndTextThatIsNoNumberCountsZero) {
  TCoinCounts counts = ClearCoinCounts();
  counts[mk500] = 4;
  ASSERT_TRUE(Run(counts, [&](TCoinCountEditor& AEditor) {
    AEditor.Grid()->resize(400, 400);
    const int row = RowOf(AEditor, mk500);
    // A minus sign typed is dropped: the digits stay a positive count.
    TypeCount(AEditor, row, "-7");
    EXPECT_EQ(AEditor.CoinCounts()[mk500], 7);
    // Text that reaches the cell otherwise (pasted) and is no number counts 0.
    for (const char* text : {"abc", "-3", "1.5"}) {
      SCOPED_TRACE(text);
      AEditor.CoinGridSetEditText(2, row, QString::fromUtf8(text));
      EXPECT_EQ(AEditor.CoinCounts()[mk500], 0);
      EXPECT_EQ(AEditor.Grid()->Cells(3, row), "0");
    }
  }));
}

TEST_F(CoinCountEditorTest, TheSortButtonReordersWithoutLosingCountsAndCancelKeepsTheCaller) {
  FLocalSetting->WriteBool("CoinCountEditor", "ExpensiveFirst", false);
  TCoinCounts counts = ClearCoinCounts();
  counts[mk1] = 9;
  counts[mk10000] = 1;
  EXPECT_FALSE(Run(
      counts,
      [&](TCoinCountEditor& AEditor) {
        TExGrid& grid = *AEditor.Grid();
        EXPECT_EQ(grid.RowCount(), 11);
        EXPECT_EQ(grid.Cells(1, 1), "1円玉");
        EXPECT_EQ(grid.Cells(2, 1), "9");
        AEditor.ButtonSort()->click();
        EXPECT_EQ(grid.Cells(1, 1), "10000円札");
        EXPECT_EQ(grid.Cells(2, 1), "1");
        EXPECT_EQ(grid.Cells(0, 1), "1");
        EXPECT_EQ(grid.Cells(2, 10), "9");
        EXPECT_EQ(grid.Cells(0, 10), "0");
        AEditor.CoinGridSetEditText(2, 1, "5");
      },
      false));
  // The caller's counts are its own: it copies back only after OK.
  EXPECT_EQ(counts[mk10000], 1);
}

// The first column shows one icon per row, the note's or the coin's, and nothing beside it.
TEST_F(CoinCountEditorTest, TheKindColumnDrawsOneIcon) {
  EXPECT_TRUE(Run(ClearCoinCounts(), [&](TCoinCountEditor& AEditor) {
    TExGrid& grid = *AEditor.Grid();
    for (int row : {1, 10}) {
      SCOPED_TRACE(row);
      TCellParam param;
      param.Init(&grid);
      grid.GetCellParam(0, row, param);
      // Drawn into a cell far wider than the column, so that a second icon would show whole.
      param.Rect = QRect(0, 0, 120, grid.DefaultRowHeight());
      QImage image(param.Rect.size(), QImage::Format_RGB32);
      image.fill(Qt::white);
      {
        QPainter painter(&image);
        ASSERT_TRUE(grid.DrawCellByParam(painter, param));
      }
      const QRgb back = image.pixel(image.width() - 1, image.height() / 2);
      int drawnLeft = image.width();
      int drawnRight = -1;
      for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
          if (image.pixel(x, y) != back) {
            drawnLeft = std::min(drawnLeft, x);
            drawnRight = std::max(drawnRight, x);
          }
      ASSERT_GE(drawnRight, 0) << "no icon drawn";
      EXPECT_LT(drawnRight - drawnLeft, 18 + 2) << drawnLeft << ".." << drawnRight;
    }
  }));
}

}  // namespace
}  // namespace pelok
