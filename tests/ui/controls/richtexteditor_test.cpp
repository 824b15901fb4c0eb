/*
 * Checks the rich text editor that edits a memo stored as RTF. A memo model is written to RTF,
 * loaded into the editor's document and read back as a model, so that loading, formatting, pasting
 * and export can all be compared with what storage can hold. Toolbar actions are looked up by name
 * and triggered as a click would. Export and print open modal dialogs, so the test registers a
 * handler first, and this fills in and closes the dialog while the editor's call is still waiting.
 */
#include "ui/controls/richtexteditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextFrame>

#include "lib/encoding.h"
#include "tests/support/listoutput.h"
#include "tests/support/screenfixture.h"
#include "ui/controls/richtextdocument.h"
#include "ui/toolkit/printdialog.h"

namespace pelok {
namespace {

// A memo with what the model holds: bold, colour, centre, bullets and a character beyond
// the basic plane.
TRtfDocument SampleMemo() {
  TRtfDocument memo;
  TRtfParagraph title;
  title.Alignment = raCenter;
  TRtfCharFormat bold;
  bold.Bold = true;
  bold.HasColor = true;
  bold.Color = 0xCC0000;
  title.Runs = {{QString::fromUtf8("ご来店ありがとう😀"), bold}};
  TRtfParagraph first;
  first.Bullet = true;
  first.Runs = {{QString::fromUtf8("カラーは次回"), {}}};
  // A copy of the first bullet, so it keeps the bullet flag and needs just its own text.
  TRtfParagraph second = first;
  second.Runs = {{QString::fromUtf8("髙橋様①"), {}}};
  TRtfParagraph right;
  right.Alignment = raRight;
  TRtfCharFormat big;
  // Sizes in the model are half points, so 28 is 14 points.
  big.FontSize = 28;
  big.Italic = true;
  right.Runs = {{"end", big}};
  // The empty paragraph checks that a blank line is neither lost nor merged on the way through.
  memo.Paragraphs = {title, first, second, TRtfParagraph(), right};
  return memo;
}

class RichTextEditorTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    test::TScreenTest::SetUp();
    Prepare(FEditor);
    // A fixed size of ten points keeps the tests independent of the platform's default font.
    QFont tenPoints = FEditor.font();
    tenPoints.setPointSize(10);
    FEditor.setFont(tenPoints);
    // The "/" and ":" are there on purpose: a proposed file name has to drop them, while a print
    // job keeps them.
    FEditor.SetTitle("顧客/メモ:1");
    FEditor.resize(600, 400);
    FEditor.show();
  }

  void Load(const QString& ARtf) {
    SetDocumentRtf(*FEditor.Editor()->document(), ARtf);
    // Cleared after the document is filled, so that Modified() later tells of the test's own edits
    // alone.
    FEditor.SetModified(false);
  }

  // Exports to AName in the test's folder; the name the dialog proposed.
  QString ExportTo(const QString& AName) {
    QString proposed;
    QString written;
    // Registered before Export(), which does not return until the dialog is closed. The handler
    // writes to locals of this method, and they outlive that call.
    FModals.Expect([&](QDialog& ADialog) {
      auto& dialog = static_cast<QFileDialog&>(ADialog);
      // Has to be read before the name box is overwritten below.
      proposed = dialog.selectedFiles().value(0);
      dialog.setDirectory(FFolder.path());
      // Typed into the name box, as a user does.
      dialog.findChild<QLineEdit*>("fileNameEdit")->setText(AName);
      written = dialog.selectedFiles().value(0);
      return int(mrOk);
    });
    FEditor.Export();
    EXPECT_EQ(written.toStdString(), FFolder.filePath(AName).toStdString());
    return QFileInfo(proposed).fileName();
  }

  QByteArray Read(const QString& AName) {
    // A file that cannot be opened fails the test but does not stop it; the caller then gets no
    // bytes.
    QFile file(FFolder.filePath(AName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(AName);
    return file.readAll();
  }

  TRichTextEditor FEditor;
};

TEST_F(RichTextEditorTest, TheMemoSurvivesTheEditor) {
  const TRtfDocument memo = SampleMemo();
  Load(WriteRtf(memo));
  EXPECT_EQ(ReadTextDocument(*FEditor.Editor()->document()), memo);
  // The second way round goes through RTF text as well, as a save and a reload would.
  EXPECT_EQ(ReadRtf(DocumentRtf(*FEditor.Editor()->document())), memo);
  EXPECT_FALSE(FEditor.Modified());
  test::SaveScreenshot(FEditor, "richtexteditor.png");
  // Typing marks it modified.
  FEditor.Editor()->setFocus();
  QTest::keyClicks(FEditor.Editor(), "x");
  EXPECT_TRUE(FEditor.Modified());
}

TEST_F(RichTextEditorTest, TheCaretInBoldTextChecksBold) {
  Load(WriteRtf(SampleMemo()));
  QTextCursor cursor = FEditor.Editor()->textCursor();
  // Block 1 is the second line and offset 2 the third column, so the label, which counts from one,
  // reads 2 and 3.
  cursor.setPosition(FEditor.Editor()->document()->findBlockByNumber(1).position() + 2);
  FEditor.Editor()->setTextCursor(cursor);
  EXPECT_FALSE(FEditor.Action("ActionBold")->isChecked());
  EXPECT_TRUE(FEditor.Action("ActionBullets")->isChecked());
  EXPECT_EQ(FEditor.LabelCursorPos()->text(), "2 行  3 桁");
  cursor.setPosition(3);
  FEditor.Editor()->setTextCursor(cursor);
  EXPECT_TRUE(FEditor.Action("ActionBold")->isChecked());
  EXPECT_TRUE(FEditor.Action("ActionCenter")->isChecked());
  EXPECT_EQ(FEditor.ColorBox()->currentText(), "黒");
  // Moving the caret updates the buttons and boxes, and this must not pass for an edit.
  EXPECT_FALSE(FEditor.Modified());
}

TEST_F(RichTextEditorTest, SizesAndStylesApplyToTheSelection) {
  // Text that is not RTF is loaded as plain text.
  Load("plain words");
  FEditor.Editor()->selectAll();
  FEditor.Action("ActionSizeMiddle")->trigger();
  EXPECT_EQ(FEditor.Editor()->currentCharFormat().fontPointSize(), 14);
  FEditor.Action("ActionSizeUp")->trigger();
  EXPECT_EQ(FEditor.Editor()->currentCharFormat().fontPointSize(), 15);
  FEditor.Action("ActionBold")->trigger();
  FEditor.Action("ActionRight")->trigger();
  FEditor.ColorBox()->setCurrentIndex(FEditor.ColorBox()->findText("赤"));
  // Changing the index in code does not emit activated(), which Qt keeps for the user's choice, so
  // the test emits it.
  emit FEditor.ColorBox()->activated(FEditor.ColorBox()->currentIndex());
  const TRtfDocument memo = ReadTextDocument(*FEditor.Editor()->document());
  ASSERT_EQ(memo.Paragraphs.size(), 1u);
  EXPECT_EQ(memo.Paragraphs[0].Alignment, raRight);
  EXPECT_TRUE(memo.Paragraphs[0].Runs[0].Format.Bold);
  // 14 points plus one step up is 15, stored as 30 half points.
  EXPECT_EQ(memo.Paragraphs[0].Runs[0].Format.FontSize, 30);
  EXPECT_EQ(memo.Paragraphs[0].Runs[0].Format.Color, 0xFF0000u);
  FEditor.Action("ActionDefaultSetting")->trigger();
  EXPECT_FALSE(ReadTextDocument(*FEditor.Editor()->document()).Paragraphs[0].Runs[0].Format.Bold);
}

TEST_F(RichTextEditorTest, PastingKeepsWhatTheMemoCanHold) {
  Load("");
  QMimeData data;
  data.setHtml(
      "<p style='margin-left:40px'><b>太字</b> と <img src='x.png'> 画像</p>"
      "<table><tr><td>表</td><td>セル</td></tr></table><ul><li>点</li></ul>");
  FEditor.Editor()->insertFromMimeData(&data);
  QTextDocument* document = FEditor.Editor()->document();
  // Qt keeps a table as a child frame of the root frame, so an empty list means that the table was
  // turned into plain paragraphs.
  EXPECT_TRUE(document->rootFrame()->childFrames().isEmpty());
  const TRtfDocument pasted = ReadTextDocument(*document);
  // What the editor holds is exactly what the stored memo will hold.
  EXPECT_EQ(ReadRtf(DocumentRtf(*document)), pasted);
  EXPECT_TRUE(pasted.Paragraphs[0].Runs[0].Format.Bold);
  // Two spaces remain where the image stood, one from each side of it.
  EXPECT_EQ(pasted.Paragraphs[0].PlainText(), QString::fromUtf8("太字 と  画像"));
  EXPECT_TRUE(pasted.Paragraphs.back().Bullet);
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
    EXPECT_EQ(block.blockFormat().leftMargin(), 0);
}

TEST_F(RichTextEditorTest, ExportWritesRichTextOrCp932Text) {
  Load(WriteRtf(SampleMemo()));
  // The title without the characters a file name cannot hold.
  EXPECT_EQ(ExportTo("memo.TXT"), "顧客メモ1.rtf");
  // The extension picks the format whatever its case: ".TXT" gives CP932 text, ".doc" gives RTF.
  // CP932 has no emoji, so a "?" takes its place, while "髙" and "①" survive. The blank paragraph
  // becomes an empty line.
  EXPECT_EQ(Read("memo.TXT"), EncodeCp932(QString::fromUtf8(
                                  "ご来店ありがとう?\r\nカラーは次回\r\n髙橋様①\r\n\r\nend\r\n")));
  ExportTo("memo.doc");
  const QByteArray rtf = Read("memo.doc");
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg932"));
  // Latin-1 turns each byte into one character, so the file reaches the reader unaltered. In RTF
  // the emoji comes back too.
  EXPECT_EQ(ReadRtf(QString::fromLatin1(rtf)), SampleMemo());
}

// Printing asks the program's print dialog (which offers the PDF printer) and prints on the
// printer it chose; a cancelled dialog prints nothing.
TEST_F(RichTextEditorTest, PrintsThroughTheProgramsPrintDialogAndPrinter) {
  Load("印刷される本文");
  test::TPdfPrinters printers(FFolder.filePath("memo.pdf"));
  // The cancelled round goes first: after a confirmed one the file would exist already and the
  // check for its absence could not hold.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    FModals.Expect([confirm](QDialog& ADialog) {
      auto* dialog = dynamic_cast<TPelokPrintDialog*>(&ADialog);
      // An ASSERT would not compile here, since it returns nothing from a lambda that returns int.
      // The explicit return after it ends the dialog.
      EXPECT_NE(dialog, nullptr);
      if (!dialog) return int(mrCancel);
      (confirm ? dialog->ButtonOK() : dialog->ButtonCancel())->click();
      return int(mrNone);
    });
    FEditor.Action("ActionPrint")->trigger();
    EXPECT_EQ(printers.Jobs, confirm ? 1 : 0);
    EXPECT_EQ(QFileInfo::exists(FFolder.filePath("memo.pdf")), confirm);
  }
  EXPECT_EQ(printers.Pages(), 1);
  EXPECT_TRUE(printers.PrintedText().contains("印刷される本文"));
  EXPECT_EQ(printers.PdfPrinter->docName(), "顧客/メモ:1");
}

}  // namespace
}  // namespace pelok
