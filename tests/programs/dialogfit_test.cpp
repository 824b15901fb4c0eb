// Every dialog the program registers, at the standard font and at the largest a workstation
// is set to, on a screen of 1366x768 (this suite runs on one, tests/CMakeLists.txt): its
// frame lies inside the screen's available area and so do the buttons of its bottom panel.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "lib/slips.h"
#include "tests/programs/programshell.h"
#include "ui/common/namededitors.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok {
namespace {

class DialogFitTest : public test::TProgramShellTest {
 protected:
  void SetUp() override {
    TProgramShellTest::SetUp();
    if (HasFatalFailure()) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    FArea = screen->availableGeometry();
    ASSERT_EQ(FArea.size(), QSize(1366, 768)) << "the suite runs on a 1366x768 screen";
  }
  // Shows ADialog as its run does and checks that it and its bottom buttons lie inside the
  // screen; the screenshot is named after AName.
  void ExpectFits(TBaseDialog& ADialog, const QString& AName) {
    ADialog.show();
    QApplication::processEvents();
    const QRect frame = ADialog.frameGeometry();
    EXPECT_TRUE(FArea.contains(frame))
        << frame.left() << "," << frame.top() << " " << frame.width() << "x" << frame.height();
    const QRect inside(ADialog.mapToGlobal(QPoint(0, 0)), ADialog.size());
    int buttons = 0;
    for (QAbstractButton* button : ADialog.PanelBottom()->findChildren<QAbstractButton*>()) {
      if (!button->isVisible()) continue;
      ++buttons;
      const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
      EXPECT_TRUE(inside.contains(place) && FArea.contains(place))
          << button->text().toStdString() << " at " << place.top() << "+" << place.height();
    }
    EXPECT_GT(buttons, 0);
    test::SaveScreenshot(ADialog, AName + QStringLiteral(".png"));
    ADialog.hide();
  }

  QRect FArea;
};

TEST_F(DialogFitTest, EveryRegisteredDialogFitsTheScreenWithItsButtonsInReach) {
  const QStringList names = FDialogs.ClassNames();
  EXPECT_GE(names.size(), 16);
  for (int fontSize : test::kCheckedFontSizes) {
    const test::TFontSizeScope look(fontSize);
    // Made anew at this font, as at a start with it.
    DialogHolder().Clear();
    for (const QString& name : names) {
      SCOPED_TRACE(QStringLiteral("%1 at %2").arg(name).arg(fontSize).toStdString());
      TBaseDialog& dialog = FDialogs.Dialog(name);
      dialog.Initialize();
      ExpectFits(dialog, QStringLiteral("fit-%1-%2").arg(name).arg(fontSize));
    }
  }
}

// The slip editor, the tallest, with a slip loaded: at the largest font its body scrolls
// up and down rather than pushing 来店 and キャンセル below the screen, and at the standard
// font nothing scrolls.
TEST_F(DialogFitTest, TheSlipEditorWithASlipFitsAtEveryFontSize) {
  for (int fontSize : test::kCheckedFontSizes) {
    SCOPED_TRACE(fontSize);
    const test::TFontSizeScope look(fontSize);
    DialogHolder().Clear();
    TSlip slip;
    slip.SetShopID(3);
    slip.SetShopKey(QStringLiteral("12_3"));
    slip.SetDate(EncodeDate(2024, 4, 1));
    slip.SetStatus(ssNotVisit);
    slip.SetCustomerType(ctFree);
    slip.SetVisitTime(THMTime(10, 0));
    bool ran = false;
    FModals.Expect([&](QDialog& ADialog) {
      ran = true;
      auto& editor = static_cast<TBaseDialog&>(ADialog);
      EXPECT_EQ(editor.ButtonOK()->text(), "来店");
      ExpectFits(editor, QStringLiteral("fit-slip-editor-%1").arg(fontSize));
      auto* body = editor.findChild<QScrollArea*>(QStringLiteral("ScrolledBody"));
      if (fontSize == test::kStandardFontSize) {
        EXPECT_EQ(body, nullptr);
      } else if (body) {
        // Only the height is short: the width leaves room for the bar.
        EXPECT_FALSE(body->horizontalScrollBar()->isVisible());
      }
      return int(mrCancel);
    });
    auto& editor = FDialogs.Dialog(SlipEditorClassName());
    dynamic_cast<TSlipEditorDialog&>(editor).SetSlip(&slip);
    editor.Execute();
    EXPECT_TRUE(ran);
  }
}

}  // namespace
}  // namespace pelok
