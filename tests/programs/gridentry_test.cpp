// Every dialog whose work is typing figures into a grid, opened again and again as the one
// instance the program keeps: each opening starts with no editor open, the first input cell
// current and the grid holding the keys; typed digits fill that cell, Return commits it and
// moves on without closing the dialog, Escape takes the typing back and then cancels, and
// OK stores what was typed. The keys go to the dialog's window, as a user's keyboard sends
// them, so they reach whatever holds the focus there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>

#include "lib/coincounts.h"
#include "lib/scores.h"
#include "lib/stringlist.h"
#include "tests/programs/programshell.h"
#include "ui/common/namevalueeditor.h"
#include "ui/common/targeteditdialog.h"
#include "ui/controls/exgrid.h"
#include "ui/front/coincounteditor.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok {
namespace {

// One grid-entry dialog: how a caller hands it all-zero figures and runs it, and the figure
// that caller then holds for the first input cell.
struct TGridEntryCase {
  const char* Name;
  // The dialog's one instance, through the dialog registry where it is registered.
  std::function<TBaseDialog&(TDialogRegistry&)> Dialog;
  // Runs it as its callers do on fresh figures; the first input cell's figure the caller
  // holds afterwards (the typed one after OK, its own zero after Cancel).
  std::function<QString(TBaseDialog&)> Run;
  // The first input cell: its column and the text beside it naming the figure.
  int Col;
  int NameCol;
  const char* FirstName;
};

const TGridEntryCase GridEntryCases[] = {
    {"TCoinCountEditor", [](TDialogRegistry&) -> TBaseDialog& { return GetCoinCountEditor(); },
     [](TBaseDialog& ADialog) {
       auto& editor = dynamic_cast<TCoinCountEditor&>(ADialog);
       TCoinCounts counts = ClearCoinCounts();
       editor.SetCoinCounts(counts);
       if (editor.Execute()) counts = editor.CoinCounts();
       return QString::number(counts[mk10000]);
     },
     2, 1, "10000円札"},
    {"TTargetEditor",
     [](TDialogRegistry& ARegistry) -> TBaseDialog& {
       return ARegistry.Dialog(QString::fromLatin1(TargetEditorDialog));
     },
     [](TBaseDialog& ADialog) {
       TTarget target(QStringLiteral("12_3"), QString(), 2026, 12);
       target.SetName(QStringLiteral("本店 2026年12月 の目標"));
       dynamic_cast<TTargetEditorDialog&>(ADialog).SetTarget(&target);
       ADialog.Execute();
       return QString::number(target.GetItemValue(QStringLiteral("customerCount")));
     },
     2, 1, "総客数"},
    {"TNameValueEditor",
     [](TDialogRegistry&) -> TBaseDialog& { return DialogHolder().Get<TNameValueEditor>(); },
     [](TBaseDialog& ADialog) {
       auto& editor = dynamic_cast<TNameValueEditor&>(ADialog);
       TStringList lines;
       lines.SetText(QStringLiteral("カット=0\nカラー=0"));
       editor.SetItems(lines);
       if (editor.Execute()) lines.Assign(&editor.Items());
       return lines.ValueFromIndex(0);
     },
     2, 1, "カット"},
};

class GridEntryTest : public test::TProgramShellTest,
                      public ::testing::WithParamInterface<TGridEntryCase> {
 protected:
  void TearDown() override {
    DialogHolder().Clear();
    test::TProgramShellTest::TearDown();
  }

  // The dialog's grid, which Open has seen is there before anything asks for it.
  static TExGrid& GridOf(QDialog& ADialog) { return *ADialog.findChild<TExGrid*>(); }
  // A key as the keyboard sends it: to the window, which hands it to its focus widget.
  static void Key(QDialog& ADialog, Qt::Key AKey) {
    QTest::keyClick(ADialog.windowHandle(), AKey);
    QApplication::processEvents();
  }
  static void Type(QDialog& ADialog, const char* ADigits) {
    for (const char* c = ADigits; *c; ++c) QTest::keyClick(ADialog.windowHandle(), *c);
    QApplication::processEvents();
  }
  // How every opening starts; the screenshot shows it as the user sees it.
  void ExpectFreshStart(QDialog& ADialog, int AOpening) {
    const TGridEntryCase& entry = GetParam();
    TExGrid& grid = GridOf(ADialog);
    SCOPED_TRACE(AOpening);
    test::SaveScreenshot(
        ADialog,
        QStringLiteral("grid-entry-%1-%2.png").arg(QString::fromLatin1(entry.Name)).arg(AOpening));
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_FALSE(grid.InplaceEditor()->isVisible());
    EXPECT_EQ(ADialog.focusWidget(), &grid);
    EXPECT_EQ(grid.Col(), entry.Col);
    EXPECT_EQ(grid.Row(), grid.FixedRows());
    EXPECT_EQ(grid.Cells(entry.NameCol, grid.Row()), QString::fromUtf8(entry.FirstName));
    EXPECT_EQ(grid.Cells(entry.Col, grid.Row()), "0");
  }
  // Runs the case's dialog once, AAction working on it while it is open; the caller then
  // holds AStored for the first input cell.
  void Open(int AOpening, const char* AStored, const std::function<void(QDialog&)>& AAction) {
    TBaseDialog& dialog = GetParam().Dialog(FDialogs);
    FModals.Expect([&](QDialog& AOpen) {
      // A dialog without its grid fails this case and closes; the others still run.
      if (!AOpen.findChild<TExGrid*>()) {
        ADD_FAILURE() << "opening " << AOpening << ": the dialog shows no grid";
        return int(mrCancel);
      }
      ExpectFreshStart(AOpen, AOpening);
      AAction(AOpen);
      return int(mrNone);
    });
    EXPECT_EQ(GetParam().Run(dialog), AStored) << "opening " << AOpening;
  }
};

TEST_P(GridEntryTest, EachOpeningTakesTypedFiguresAndStoresOnlyThose) {
  // The first opening: 3 typed, and OK clicked while the cell's editor is still open.
  Open(1, "3", [&](QDialog& ADialog) {
    Type(ADialog, "3");
    EXPECT_TRUE(GridOf(ADialog).EditorMode());
    EXPECT_EQ(GridOf(ADialog).InplaceEditor()->text(), "3");
    dynamic_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
  });
  // A later opening on other figures: nothing of the 3 is left; 2 and Return commit the
  // cell and move down with the dialog still open, and OK stores the 2.
  Open(2, "2", [&](QDialog& ADialog) {
    TExGrid& grid = GridOf(ADialog);
    const int first = grid.Row();
    Type(ADialog, "2");
    Key(ADialog, Qt::Key_Return);
    EXPECT_TRUE(ADialog.isVisible());
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_GT(grid.Row(), first);
    EXPECT_EQ(grid.Cells(GetParam().Col, first), "2");
    dynamic_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
  });
  // Return alone moves on and never presses OK; Escape then cancels.
  Open(3, "0", [&](QDialog& ADialog) {
    TExGrid& grid = GridOf(ADialog);
    const int first = grid.Row();
    Key(ADialog, Qt::Key_Return);
    EXPECT_TRUE(ADialog.isVisible());
    EXPECT_GT(grid.Row(), first);
    Key(ADialog, Qt::Key_Escape);
    EXPECT_FALSE(ADialog.isVisible());
  });
  // Escape in a cell being typed takes the typing back; the next Escape cancels.
  Open(4, "0", [&](QDialog& ADialog) {
    TExGrid& grid = GridOf(ADialog);
    Type(ADialog, "5");
    Key(ADialog, Qt::Key_Escape);
    EXPECT_TRUE(ADialog.isVisible());
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(GetParam().Col, grid.Row()), "0");
    Key(ADialog, Qt::Key_Escape);
    EXPECT_FALSE(ADialog.isVisible());
  });
  // And once more as at the start: figures typed over two cells, the first one stored.
  Open(5, "12", [&](QDialog& ADialog) {
    Type(ADialog, "12");
    Key(ADialog, Qt::Key_Return);
    Type(ADialog, "4");
    Key(ADialog, Qt::Key_Return);
    EXPECT_TRUE(ADialog.isVisible());
    dynamic_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
  });
  EXPECT_EQ(FModals.Runs(), 5);
}

INSTANTIATE_TEST_SUITE_P(EveryGridEntryDialog, GridEntryTest, ::testing::ValuesIn(GridEntryCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

}  // namespace
}  // namespace pelok
