/*
 * Checks the toolkit's Qt-backed services on real widgets: font substitution, message boxes, modal
 * runs, the wait cursor and the launching of other programs. MessageDlg and RunModal block in an
 * event loop of their own, so the answer is queued with a zero timer before the call and runs
 * inside that loop. The override cursor and the installed launcher are program-wide, so their
 * tests also check that the initial state comes back.
 */
#include "ui/toolkit/seams.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "tests/support/uidoubles.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {
namespace {

TEST(Fonts, TheWindowsNamesOfTheScreensResolveToIpaPGothic) {
  InstallFontSubstitutions();
  for (const char* name : {"MS UI Gothic", "メイリオ", "Meiryo", "Tahoma", "Segoe UI"}) {
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(name))).family(), "IPAPGothic") << name;
  }
  EXPECT_EQ(QFontInfo(QFont(TUIUtils::DefaultFontName())).family(), "IPAPGothic");
  QFont font;
  // 9 points at 96 dpi are 9 * 96 / 72 = 12 pixels; the 3 points added below make 4 more, hence
  // 16.
  SetPointSizeAt96Dpi(font, 9);
  EXPECT_EQ(font.pixelSize(), 12);
  // A caption made larger grows from the size it has, in pixels or in points.
  EXPECT_EQ(LargerFont(font, 3).pixelSize(), 16);
  QFont pointed;
  pointed.setPointSizeF(9);
  EXPECT_DOUBLE_EQ(LargerFont(pointed, 3).pointSizeF(), 12);
}

// Plays a real Qt box: the running box is found from a timer, inspected and answered.
TEST(QtMessageBoxes, AQuestionSpeaksJapaneseAndShowsStoredTextAsPlainText) {
  ASSERT_TRUE(InstallQtTranslations());
  TQtMessageBoxes boxes;
  QString yesText;
  Qt::TextFormat format = Qt::AutoText;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    yesText = box->button(QMessageBox::Yes)->text();
    format = box->textFormat();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(boxes.MessageDlg("<b>削除</b>してもよろしいですか？", mtConfirmation, mbYes | mbNo),
            mrNo);
  EXPECT_TRUE(yesText.startsWith("はい")) << yesText.toStdString();
  EXPECT_EQ(format, Qt::PlainText);
}

TEST(QtModalRunner, ACloseBoxOrRejectReadsAsCancel) {
  TQtModalRunner runner;
  QDialog dialog;
  QTimer::singleShot(0, &dialog, &QDialog::reject);
  EXPECT_EQ(runner.RunModal(dialog), mrCancel);
  // The same dialog runs a second time, and a code given to done() comes back as it is.
  QTimer::singleShot(0, &dialog, [&] { dialog.done(mrYes); });
  EXPECT_EQ(runner.RunModal(dialog), mrYes);
}

TEST(HourGlass, NestsAndComesBackAlsoAfterAnException) {
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  try {
    THourGlass outer;
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
      // The end of the inner scope must leave the wait cursor to the outer one; the throw then
      // unwinds the outer scope, which brings the depth to 0.
      THourGlass inner;
      EXPECT_EQ(THourGlass::Depth(), 2);
    }
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    throw EApplicationError("x");
  } catch (const EApplicationError&) {
  }
  EXPECT_EQ(THourGlass::Depth(), 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ProcessLauncherSeam, RefusesUntilOneIsInstalledAndTheDoubleRecords) {
  EXPECT_FALSE(ProcessLauncher().OpenDocument("https://example.com/"));
  {
    // The double takes the launcher's place only while it lives; after this block launching is
    // refused again.
    test::TRecordingLauncher launcher;
    EXPECT_TRUE(ProcessLauncher().OpenDocument("/tmp/a.pdf"));
    EXPECT_TRUE(ProcessLauncher().StartProgram("reachdesk", {"RUN", "CHROME"}));
    EXPECT_EQ(launcher.Calls, QStringList({"open /tmp/a.pdf", "start reachdesk RUN CHROME"}));
  }
  EXPECT_FALSE(ProcessLauncher().StartProgram("x", {}));
}

}  // namespace
}  // namespace pelok
