#include "ui/controls/expanels.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "tests/support/screenfixture.h"
#include "tests/support/testicons.h"
#include "ui/common/custommenuform.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {
namespace {

QList<QPoint> Positions(const TMenuButtonCategory& ACategory) {
  QList<QPoint> result;
  for (const TMenuButton* button : ACategory.Buttons()) result << button->pos();
  return result;
}

TEST(MenuButtonPanelTest, ButtonsFlowByTheirOwnArithmeticAndWrapAtTheWidth) {
  TMenuButtonPanel panel;
  panel.resize(500, 100);
  panel.show();
  ASSERT_EQ(panel.Margins().left(), 3);
  TMenuButtonCategory* first = panel.AddCategory("マスタ", -1);
  for (const char* caption : {"店舗", "スタッフ", "メニュー"})
    first->AddButton(caption, -1, caption);
  TMenuButtonCategory* empty = panel.AddCategory("空", -1);
  TMenuButtonCategory* last = panel.AddCategory("在庫", -1);
  last->AddButton("仕入", -1, "SUPPLIER");
  panel.Arrange();

  // Two 160-pixel buttons a row: the third would end at 3 + 6 + 160 + 6 + 6 + 160 + 6 +
  // 6 + 160 = 513 and wraps to the next row.
  const int label = first->sizeHint().height();
  const int y0 = 3 + 6 + label + 6 + 6;
  EXPECT_EQ(first->pos(), QPoint(3, 3 + 6));
  EXPECT_EQ(Positions(*first), QList<QPoint>({{9, y0}, {181, y0}, {9, y0 + 36 + 12}}));
  EXPECT_EQ(first->Buttons()[0]->size(), QSize(160, 36));

  // A category without buttons still takes one row of buttons.
  const int y1 = y0 + 36 + 12 + 36 + 6;
  EXPECT_EQ(empty->y(), y1 + 6);
  const int y2 = y1 + 6 + empty->sizeHint().height() + 12 + 36 + 6;
  EXPECT_EQ(last->y(), y2 + 6);
  const int lastRow = y2 + 6 + last->sizeHint().height() + 12;
  EXPECT_EQ(Positions(*last), QList<QPoint>({{9, lastRow}}));
  // AutoHeight: the content plus one more row of buttons.
  EXPECT_EQ(panel.height(), lastRow + 36 + 6 + 36 + 6);

  // Wider: all three in one row.
  panel.resize(600, panel.height());
  EXPECT_EQ(Positions(*first), QList<QPoint>({{9, y0}, {181, y0}, {353, y0}}));

  // The command and the click reach the panel's one event.
  QString clicked;
  panel.SetOnButtonClick([&](QObject* ASender) { clicked = TMenuButton::CommandHintOf(ASender); });
  first->Buttons()[1]->click();
  EXPECT_EQ(clicked, "スタッフ");
  EXPECT_EQ(first->Buttons()[1]->toolTip(), "");
}

// Buttons laid out for the standard font grow in step with a larger one of the
// workstation's look, so that their captions keep their room; so does the height the look
// gives every push button.
TEST(MenuButtonPanelTest, ButtonsGrowWithALargerFont) {
  struct TCase {
    int FontSize;
    QSize Expected;
  };
  for (const TCase& c : {TCase{10, QSize(160, 36)}, TCase{14, QSize(224, 50)}}) {
    SCOPED_TRACE(c.FontSize);
    const test::TFontSizeScope look(c.FontSize);
    TMenuButtonPanel panel;
    panel.resize(1000, 100);
    panel.SetButtonFontSize(TUIUtils::DefaultFontSize() + 2);
    TMenuButton* button = panel.AddCategory("在庫", -1)->AddButton("スタッフ別集計表", -1, "X");
    panel.Arrange();
    EXPECT_EQ(button->size(), c.Expected);
    EXPECT_LT(QFontMetrics(button->font()).horizontalAdvance(button->text()), button->width() - 8);
    // The look a screen applies over its controls keeps the grown height.
    TUIUtils::ApplyDefaultUISetting(&panel);
    EXPECT_EQ(button->height(), c.Expected.height());
  }
}

TEST(MenuButtonPanelTest, SettersApplyOnlyOnChangeAndNewButtonsGetTheSettings) {
  TMenuButtonPanel panel;
  panel.resize(500, 100);
  panel.SetButtonFontSize(14);
  TMenuButtonCategory* category = panel.AddCategory("集計", -1);
  TMenuButton* button = category->AddButton("日計", -1, "DAY");
  // Added after the last setter, it still has the panel's look.
  EXPECT_EQ(button->font().pointSize(), 14);
  EXPECT_EQ(button->ImageMargins(), QMargins(4, 0, 0, 0));
  EXPECT_EQ(button->size(), QSize(160, 36));

  // The same width changes nothing, even a button moved by hand.
  button->move(50, 50);
  panel.SetButtonWidth(160);
  EXPECT_EQ(button->pos(), QPoint(50, 50));
  panel.SetButtonWidth(120);
  EXPECT_EQ(button->size(), QSize(120, 36));
  EXPECT_EQ(button->x(), 9);
  panel.SetImageAlignment(iaTop);
  EXPECT_EQ(button->ImageAlignment(), iaTop);
}

TEST(MenuButtonPanelTest, AButtonOfItsOwnSizeKeepsItAndItsRowIsAsTallAsIt) {
  TMenuButtonPanel panel;
  panel.resize(500, 100);
  TMenuButtonCategory* first = panel.AddCategory("印刷", -1);
  for (const char* caption : {"直接印刷", "印刷ダイアログ", "メニュー表"})
    first->AddButton(caption, -1, caption);
  first->Buttons()[1]->SetOwnSize(QSize(200, 120));
  TMenuButtonCategory* next = panel.AddCategory("伝票", -1);
  next->AddButton("伝票テスト", -1, "SLIP");
  panel.Arrange();

  // 9 + 160 + 12 + 200 = 381 fits; the third would end at 381 + 12 + 160 = 553 and wraps
  // below the tall button's row.
  const int y0 = 3 + 6 + first->sizeHint().height() + 6 + 6;
  EXPECT_EQ(first->Buttons()[1]->size(), QSize(200, 120));
  EXPECT_EQ(first->Buttons()[0]->size(), QSize(160, 36));
  EXPECT_EQ(Positions(*first), QList<QPoint>({{9, y0}, {181, y0}, {9, y0 + 120 + 12}}));
  EXPECT_EQ(next->y(), y0 + 120 + 12 + 36 + 6 + 6);
  // The panel's settings leave the own size alone.
  panel.SetButtonHeight(44);
  EXPECT_EQ(first->Buttons()[1]->size(), QSize(200, 120));
  EXPECT_EQ(first->Buttons()[2]->size(), QSize(160, 44));
}

TEST(MenuButtonPanelTest, ACategoryImageCentresItsCaption) {
  test::TTestIcons icons;
  TMenuButtonPanel panel;
  panel.SetImages(icons.Module().ImageLists(48));
  panel.resize(500, 100);
  TMenuButtonCategory* category =
      panel.AddCategory("売上", icons.Module().ImageIndex("calculator", 48));
  EXPECT_EQ(category->Image()->geometry(), QRect(3, 9, 48, 48));
  EXPECT_EQ(category->x(), 3 + 48 + 8);
  EXPECT_EQ(category->y(), 9 + (48 - category->sizeHint().height()) / 2);
}

TEST(ArrangedPanelTest, ControlsFlowInTabOrderAndTheFirstNeverWraps) {
  TArrangedPanel panel;
  panel.resize(300, 200);
  panel.show();
  auto add = [&](int AWidth, int AHeight) {
    auto* w = new QWidget(panel.Content());
    w->setFocusPolicy(Qt::StrongFocus);
    w->resize(AWidth, AHeight);
    return w;
  };
  QWidget* wide = add(400, 30);
  QWidget* a = add(100, 40);
  QWidget* b = add(100, 20);
  QWidget* c = add(100, 20);
  panel.ArrangeControls();
  EXPECT_EQ(wide->pos(), QPoint(3, 3));
  EXPECT_EQ(a->pos(), QPoint(3, 3 + 30 + 8));
  EXPECT_EQ(b->pos(), QPoint(3 + 100 + 8, 41));
  // 219 + 100 + 8 passes 300: a new row under the taller of the two.
  EXPECT_EQ(c->pos(), QPoint(3, 41 + 40 + 8));

  // The tab order, not the creation order, decides.
  QWidget::setTabOrder(c, b);
  panel.SetGap(4);
  EXPECT_EQ(c->pos(), QPoint(3 + 100 + 4, 3 + 30 + 4));
}

class MenuFormTest : public test::TScreenTest {};

class TTestMenuForm : public TCustomMenuForm {
 public:
  QStringList Commands;
  void MenuButtonClickProc(QObject* ASender) override {
    TCustomMenuForm::MenuButtonClickProc(ASender);
    Commands << TMenuButton::CommandHintOf(ASender);
  }

 protected:
  void InitControls() override {
    TCustomMenuForm::InitControls();
    if (!MenuPanel()->Categories().isEmpty()) return;
    TMenuButtonCategory* category = MenuPanel()->AddCategory("マスタ", -1);
    for (int i = 0; i < 12; ++i)
      category->AddButton(QString("項目%1").arg(i), -1, QString("CMD%1").arg(i));
  }
};

TEST_F(MenuFormTest, NoOptionButtonAndClicksReachTheDescendantWithTheirCommand) {
  TTestMenuForm form;
  form.SetAbilities(form.Abilities() | faOption);
  Prepare(form);
  form.resize(400, 300);
  form.show();
  QApplication::processEvents();
  EXPECT_TRUE(form.ButtonOption()->isHidden());
  EXPECT_FALSE(form.Abilities() & faOption);

  TMenuButtonPanel* panel = form.MenuPanel();
  EXPECT_EQ(panel->ButtonWidth(), 160);
  EXPECT_EQ(panel->ButtonHeight(), 44);
  // The panel is as wide as the box and as high as its content, so the box scrolls.
  EXPECT_EQ(panel->width(), form.SCBoxMain()->viewport()->width());
  EXPECT_GT(panel->height(), form.SCBoxMain()->viewport()->height());
  EXPECT_GT(form.SCBoxMain()->verticalScrollBar()->maximum(), 0);

  TMenuButton* button = panel->Categories()[0]->Buttons()[3];
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(form.Commands, QStringList({"CMD3"}));

  // A wider screen: the panel follows and holds more buttons a row.
  const int rows = panel->height();
  form.resize(800, 300);
  QApplication::processEvents();
  EXPECT_EQ(panel->width(), form.SCBoxMain()->viewport()->width());
  EXPECT_LT(panel->height(), rows);
  test::SaveScreenshot(form, "menu-panel.png");
}

}  // namespace
}  // namespace pelok
