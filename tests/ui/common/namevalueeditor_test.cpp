/*
 * Types into the value column of a name and value grid inside a scripted modal dialog, presses OK
 * and compares the lines handed back. Expectations are queued before Execute, which blocks until
 * the dialog closes. The second test covers an empty list, where the grid is disabled.
 */
#include "ui/common/namevalueeditor.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "tests/support/uidoubles.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

// Sends each character as a key press of its own, so the editor can accept or refuse them one by
// one.
void NameValueTypeText(QWidget* AWidget, const QString& AText) {
  for (QChar c : AText)
    QTest::sendKeyEvent(QTest::Click, AWidget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Types AText into the value cell of ARow, replacing what it held.
QString TypeValue(TExGrid* AGrid, int ARow, const QString& AText) {
  AGrid->SetCells(2, ARow, QString());
  QTest::mouseClick(AGrid->viewport(), Qt::LeftButton, {}, AGrid->CellRect(2, ARow).center());
  // Returns a text no test expects, so a missing editor fails the comparison instead of being used
  // below.
  if (!AGrid->EditorMode()) return QStringLiteral("<no editor>");
  NameValueTypeText(AGrid->InplaceEditor(), AText);
  // Read before Return, which ends the editing.
  const QString text = AGrid->InplaceEditor()->text();
  QTest::keyClick(AGrid->InplaceEditor(), Qt::Key_Return);
  return text;
}

TEST(NameValueEditorTest, ValuesTakeWholeNumbersAndOkWritesTheLinesInRowOrder) {
  test::TScriptedModalRunner modals;
  TNameValueEditor editor;
  editor.Initialize();
  TStringList items;
  items.Add("b=1");
  items.Add("a=2");
  items.Add("c=3");
  editor.SetItems(items);
  modals.Expect([&editor](QDialog&) {
    TExGrid* grid = editor.Grid();
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_EQ(grid->RowCount(), 4);
    // The letter and the point are refused, so these cells stay empty and give "b=" and "a=".
    EXPECT_EQ(TypeValue(grid, 1, "a"), "");
    EXPECT_EQ(TypeValue(grid, 2, "."), "");
    EXPECT_EQ(TypeValue(grid, 3, "12"), "12");
    // The names cannot be edited.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 1).center());
    EXPECT_FALSE(grid->EditorMode() && !grid->InplaceEditor()->isReadOnly());
    editor.ButtonOK()->click();
    return int(mrNone);
  });
  ASSERT_TRUE(editor.Execute());
  EXPECT_EQ(editor.Items().Text(), "b=\r\na=\r\nc=12\r\n");
}

TEST(NameValueEditorTest, NoLinesShowADisabledGridAndOkGivesNone) {
  test::TScriptedModalRunner modals;
  TNameValueEditor editor;
  editor.Initialize();
  editor.SetNameCaption("項目");
  editor.SetValueCaption("項目");
  EXPECT_EQ(editor.Grid()->Cells(1, 0), "項目");
  EXPECT_EQ(editor.Grid()->Cells(2, 0), "項目");
  editor.SetItems(TStringList());
  EXPECT_FALSE(editor.Grid()->isEnabled());
  // The header and one blank row.
  EXPECT_EQ(editor.Grid()->RowCount(), 2);
  modals.Expect([&editor](QDialog&) {
    editor.ButtonOK()->click();
    return int(mrNone);
  });
  ASSERT_TRUE(editor.Execute());
  EXPECT_EQ(editor.Items().Count(), 0);
}

}  // namespace
}  // namespace pelok
