#include "ui/toolkit/hotkeys.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "ui/toolkit/basechildform.h"
#include "ui/toolkit/widgets.h"

namespace pelok {
namespace {

QStringList Texts(const QMenu& AMenu) {
  QStringList texts;
  for (QAction* action : AMenu.actions())
    if (!action->isSeparator()) texts << action->text();
  return texts;
}

TEST(HotKeysTest, EveryItemGetsAKeyNoOtherItemUses) {
  QMenu menu;
  menu.addAction("&Save");
  QAction* search = menu.addAction("Search");
  menu.addAction("印刷");
  menu.addSeparator();
  menu.addAction("Setup");
  menu.addAction("顧客(A)");
  menu.addAction("R&&D");
  QAction* hidden = menu.addAction("Hidden");
  hidden->setVisible(false);
  InsertHotKeys(&menu);
  // The code's own key stays; a caption's own letters come first, "顧客(A)" takes its A;
  // a caption without a free one gets the first free key behind it; "&&" is no key.
  EXPECT_EQ(Texts(menu),
            QStringList({"&Save", "S&earch", "印刷(&1)", "Se&tup", "顧客(&A)", "&R&&D", "Hidden"}));

  // Opening again starts from the code's captions; a caption the code changed is new.
  search->setText("Sort");
  InsertHotKeys(&menu);
  EXPECT_EQ(Texts(menu),
            QStringList({"&Save", "S&ort", "印刷(&1)", "S&etup", "顧客(&A)", "&R&&D", "Hidden"}));
}

TEST(HotKeysTest, AnActionThatAlsoServesAButtonKeepsItsCaption) {
  QWidget owner;
  QMenu menu(&owner);
  QAction* shared = menu.addAction("Print");
  QToolButton button(&owner);
  button.setDefaultAction(shared);
  menu.addAction("Preview");
  InsertHotKeys(&menu);
  EXPECT_EQ(Texts(menu), QStringList({"Print", "&Preview"}));
}

// The screens' and tool windows' pop-up menus get their keys when they open.
TEST(HotKeysTest, PopupMenusOfScreensAndToolWindowsGetKeysWhenOpened) {
  TBaseChildForm form;
  auto* formMenu = new QMenu(&form);
  formMenu->addAction("Open");
  form.Initialize();

  TCustomWidget widget;
  auto* widgetMenu = new QMenu(&widget);
  widgetMenu->addAction("店舗");
  widget.Initialize();

  QStringList shown;
  for (QMenu* menu : {formMenu, widgetMenu}) {
    menu->popup(QPoint(0, 0));
    shown << Texts(*menu);
    menu->hide();
  }
  EXPECT_EQ(shown, QStringList({"&Open", "店舗(&1)"}));
}

// The item chosen by its key reads the caption the code wrote: a shop button copies it.
TEST(HotKeysTest, AChosenItemFiresWithTheCodesCaption) {
  TCustomWidget widget;
  auto* menu = new QMenu(&widget);
  menu->addAction("本店");
  menu->addAction("渋谷店");
  widget.Initialize();
  QString chosen;
  QObject::connect(menu, &QMenu::triggered, [&](QAction* AItem) { chosen = AItem->text(); });
  menu->popup(QPoint(0, 0));
  ASSERT_EQ(Texts(*menu), QStringList({"本店(&1)", "渋谷店(&2)"}));
  QTest::keyClick(menu, Qt::Key_2);
  EXPECT_EQ(chosen, "渋谷店");
  EXPECT_EQ(Texts(*menu), QStringList({"本店", "渋谷店"}));
}

}  // namespace
}  // namespace pelok
