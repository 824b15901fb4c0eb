/*
 * Checks the progress window that stands in front of a running task. A run is set up with a
 * maximum and a position, shown by Execute, and moved on by Step or Progress until the maximum
 * completes it. Until then the window blocks clicks on other windows and resists Esc and its close
 * button; afterwards it can be closed or closes itself. Cancelling raises a flag for the task to
 * see and leaves the window open.
 */
#include "ui/controls/progressdialog.h"

#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "tests/support/screenfixture.h"

namespace pelok {
namespace {

// A click as the window system delivers it (modality applies), not the widget overload.
void WindowClick(QWidget* AWidget) {
  QWidget* window = AWidget->window();
  // The click goes to the QWindow, so Qt applies its modality check before any widget sees it.
  // Sent straight to the widget, it would reach a blocked button as well.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    AWidget->mapTo(window, AWidget->rect().center()));
  QApplication::processEvents();
}

// The close the window system sends when the user clicks the window's close button.
void WindowSystemClose(QWidget& AWidget) {
  QCloseEvent event;
  // A close() from the program is not spontaneous, so the mark is what tells the user's click from
  // the program's own call.
  QSpontaneKeyEvent::setSpontaneous(&event);
  // event() is protected in QWidget but public in QObject. The call is virtual, so the dialog's
  // own handler still runs.
  static_cast<QObject&>(AWidget).event(&event);
  QApplication::processEvents();
}

TEST(ProgressDlgTest, StepStopsAtTheMaximumAndCompletesWhenReached) {
  TProgressDlg dialog;
  QList<int> reports;
  dialog.SetOnProgress([&](TProgressDlg*, int AMax, int APos, bool&) {
    EXPECT_EQ(AMax, 3);
    reports << APos;
  });
  dialog.SetStatusMessage("データ処理中です...");
  dialog.Init(3, 0);
  EXPECT_TRUE(dialog.Execute());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.LabelStatus()->text(), "データ処理中です...");
  // Without abort enabled the cancel button serves as the "OK" and stays disabled until the run
  // completes.
  EXPECT_EQ(dialog.ButtonCancel()->text(), "OK");
  EXPECT_FALSE(dialog.ButtonCancel()->isEnabled());
  EXPECT_TRUE(dialog.ButtonOK()->isHidden());

  EXPECT_EQ(dialog.Step(1), 1);
  EXPECT_EQ(dialog.Step(1), 2);
  EXPECT_FALSE(dialog.Completed());
  EXPECT_EQ(dialog.Step(1), 3);
  EXPECT_TRUE(dialog.Completed());
  // A step past the end leaves the position at 3 but is still reported, which is why 3 appears
  // twice in the reports.
  EXPECT_EQ(dialog.Step(1), 3);
  EXPECT_EQ(dialog.ProgressBar()->value(), 3);
  EXPECT_EQ(reports, QList<int>({1, 2, 3, 3}));

  // Without AutoClose the completed window stays with an "OK" that closes it.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.ButtonCancel()->isEnabled());
  dialog.ButtonCancel()->click();
  EXPECT_FALSE(dialog.isVisible());
}

TEST(ProgressDlgTest, PositionAloneDoesNotCompleteAndAutoCloseCloses) {
  TProgressDlg dialog;
  dialog.Execute();
  dialog.SetMax(10);
  // Setting the position moves the bar without ending the run, even at the maximum. Progress with
  // the same numbers does end it.
  dialog.SetPosition(10);
  EXPECT_FALSE(dialog.Completed());
  dialog.SetAutoClose(true);
  dialog.Progress(10, 10);
  EXPECT_TRUE(dialog.Completed());
  EXPECT_FALSE(dialog.isVisible());

  // A new run starts afresh; the marquee is the busy bar.
  dialog.Execute();
  EXPECT_FALSE(dialog.Completed());
  dialog.SetMarquee(true);
  // A maximum of 0 is how Qt shows a busy bar. The real maximum of 10 has to be remembered and put
  // back afterwards.
  EXPECT_EQ(dialog.ProgressBar()->maximum(), 0);
  dialog.SetMarquee(false);
  EXPECT_EQ(dialog.ProgressBar()->maximum(), 10);
  dialog.close();
}

TEST(ProgressDlgTest, WhileItShowsOtherWindowsTakeNoClicksButItsCancelWorks) {
  QWidget other;
  other.resize(200, 100);
  auto* button = new QPushButton("もう一度実行", &other);
  button->setGeometry(10, 10, 150, 40);
  int runs = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++runs; });
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  // Shows that the click arrives while no dialog is open; otherwise the unchanged count later on
  // would prove nothing.
  WindowClick(button);
  ASSERT_EQ(runs, 1);

  TProgressDlg dialog;
  dialog.SetEnabledAbort(true);
  dialog.Init(100, 0);
  dialog.Execute();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.ButtonCancel()->text(), "キャンセル");
  dialog.Step(1);
  WindowClick(button);
  EXPECT_EQ(runs, 1);

  WindowClick(dialog.ButtonCancel());
  // The cancel only sets the flag: the window stays and the run does not count as completed.
  EXPECT_TRUE(dialog.Aborted());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.Completed());

  // Once the window has gone, the other window works again.
  dialog.close();
  WindowClick(button);
  EXPECT_EQ(runs, 2);
}

// Esc and the window's close button must not end the modality under the running task.
TEST(ProgressDlgTest, EscAndTheCloseButtonKeepTheWindowWhileTheTaskRuns) {
  for (const bool enabledAbort : {false, true}) {
    SCOPED_TRACE(enabledAbort);
    TProgressDlg dialog;
    dialog.SetEnabledAbort(enabledAbort);
    dialog.Init(2, 0);
    dialog.Execute();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    WindowSystemClose(dialog);
    EXPECT_TRUE(dialog.isVisible());
    // With abort enabled, Esc and the close button count as a cancel; without it they have no
    // effect. The window stays in both cases.
    EXPECT_EQ(dialog.Aborted(), enabledAbort);

    // Once completed both close it.
    dialog.Step(2);
    ASSERT_TRUE(dialog.Completed());
    WindowSystemClose(dialog);
    EXPECT_FALSE(dialog.isVisible());
  }
}

TEST(ProgressDlgTest, LooksRight) {
  TProgressDlg dialog;
  dialog.SetStatusMessage("データを再構築しています...");
  dialog.SetEnabledAbort(true);
  dialog.Init(200, 0);
  dialog.Execute();
  dialog.Step(70);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.LabelStatus()->text(), "データを再構築しています...");
  EXPECT_EQ(dialog.ProgressBar()->maximum(), 200);
  EXPECT_EQ(dialog.ProgressBar()->value(), 70);
  EXPECT_TRUE(dialog.ButtonCancel()->isEnabled());
  test::SaveScreenshot(dialog, "progress.png");
  dialog.close();
}

}  // namespace
}  // namespace pelok
