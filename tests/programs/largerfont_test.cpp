// The main window at 1366x768 on the program's own registrations, at the standard font and
// at the largest a workstation is set to: what stands out at the standard font (screen
// titles, the cash figure) stands out as much at the larger one, and no caption is cut.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <memory>

#include "databases/firstcompany.h"
#include "tests/programs/programshell.h"
#include "ui/shell/naviform.h"

namespace pelok {
namespace {

class LargerFontTest : public test::TProgramShellTest {
 protected:
  void SetUp() override {
    TProgramShellTest::SetUp();
    if (HasFatalFailure()) return;
    PrepareSalon();
  }
  static int PixelSize(const QWidget& AWidget) { return QFontInfo(AWidget.font()).pixelSize(); }
};

// A screen's title in the tool bar is larger than the text of the screens, at every font,
// and shows whole; so does every caption of the navigation ("オンラインサポート").
TEST_F(LargerFontTest, TitlesAndTheNavigationGrowWithTheFont) {
  for (const int fontSize : test::kCheckedFontSizes) {
    SCOPED_TRACE(fontSize);
    const test::TFontSizeScope look(fontSize);
    auto main = NewMainForm(1366, 768);
    auto* title = main->findChild<QLabel*>(QStringLiteral("LabelActiveForm"));
    ASSERT_NE(title, nullptr);
    const int text = PixelSize(*main);
    for (const char* name :
         {"TDashBoardForm", "TFrontForm", "TStockMenuForm", "TTimeCardMenuForm"}) {
      SCOPED_TRACE(name);
      TBaseChildForm* form = main->ShowChildForm(QString::fromLatin1(name));
      ASSERT_NE(form, nullptr);
      QApplication::processEvents();
      EXPECT_EQ(title->text(), form->windowTitle());
      EXPECT_GT(PixelSize(*title), text);
      EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
      test::SaveScreenshot(*main, QStringLiteral("font%1-%2.png").arg(fontSize).arg(name));
    }
    if (fontSize == test::kStandardFontSize) {
      EXPECT_EQ(PixelSize(*title), 16);  // 12 points, as designed
    }
    for (QToolButton* button : main->NaviForm()->findChildren<QToolButton*>()) {
      if (!button->isVisible() || button->text().isEmpty()) continue;
      SCOPED_TRACE(button->text().toStdString());
      EXPECT_GE(button->width(), button->sizeHint().width());
    }
  }
}

// 入出庫集計表's options: the caption of the group stands above its controls, whole.
TEST_F(LargerFontTest, TheOptionsCaptionStandsAboveItsControls) {
  for (const int fontSize : test::kCheckedFontSizes) {
    SCOPED_TRACE(fontSize);
    const test::TFontSizeScope look(fontSize);
    auto main = NewMainForm(1366, 768);
    TBaseChildForm* form = main->ShowChildForm(QStringLiteral("TStockTotalForm"));
    ASSERT_NE(form, nullptr);
    if (!form->OptionPanelOpen()) form->ToggleOption();
    QApplication::processEvents();
    QGroupBox* group = form->GroupOption();
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QStyle* style = group->style();
    const QRect caption =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    const QRect inside =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, group);
    EXPECT_GE(caption.top(), 0);
    EXPECT_GE(caption.height(), group->fontMetrics().height());
    int controls = 0;
    for (QWidget* control : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (control->isHidden()) continue;
      ++controls;
      SCOPED_TRACE(control->objectName().toStdString());
      EXPECT_GT(control->y(), caption.bottom());
      EXPECT_TRUE(inside.contains(control->geometry()))
          << control->y() << "+" << control->height() << " in " << inside.top() << "+"
          << inside.height();
    }
    EXPECT_GE(controls, 4);
    test::SaveScreenshot(*main, QStringLiteral("font%1-stocktotal.png").arg(fontSize));
  }
}

// The cash widget of the widget pane shows its figure bold, larger than the text around it
// and larger than at the standard font, and whole.
TEST_F(LargerFontTest, TheCashFigureStaysLargerThanTheText) {
  int standard = 0;
  for (const int fontSize : test::kCheckedFontSizes) {
    SCOPED_TRACE(fontSize);
    const test::TFontSizeScope look(fontSize);
    auto main = NewMainForm(1366, 768);
    auto* figure = main->findChild<QLabel*>(QStringLiteral("PanelCash"));
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->font().bold());
    EXPECT_GT(PixelSize(*figure), PixelSize(*main));
    if (fontSize == test::kStandardFontSize) {
      standard = PixelSize(*figure);
    } else {
      EXPECT_GT(PixelSize(*figure), standard);
    }
    EXPECT_GE(figure->contentsRect().height(), figure->fontMetrics().height());
    test::SaveScreenshot(*main, QStringLiteral("font%1-cash.png").arg(fontSize));
  }
}

}  // namespace
}  // namespace pelok
