/*
 * Gives the totals screens their common helpers: finding the main window from any widget, opening
 * other screens through it, placing a chart under a printed grid and building the filter menus.
 * The functions keep no state of their own; what they create belongs to the menu or form passed
 * in.
 */
#include "ui/totals/totalscreens.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>
#include <algorithm>

#include "ui/common/customtotalizationform.h"
#include "ui/controls/exgrid.h"
#include "ui/shell/mainform.h"
#include "ui/shell/screenopening.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"

namespace pelok {

TMainForm* MainFormOf(const QWidget* AForm) {
  // window() climbs to the top-level widget, so a form shown on its own fails the cast and gives
  // nullptr.
  return AForm ? dynamic_cast<TMainForm*>(AForm->window()) : nullptr;
}

bool CanOpenScreen(const QWidget* AForm, const QString& AClassName) {
  return CanShowChildForm(AForm, AClassName);
}

QRect AreaBelowPrintedGrid(const TExGrid& APageGrid, const QRect& APrintRect) {
  // With a grid 400 high and rows of 20 the area starts at 460. A grid that fills the page leaves
  // a height of zero or less, so check it before drawing.
  const int top = APageGrid.TotalGridHeight() + APageGrid.DefaultRowHeight() * 3;
  return QRect(0, top, APrintRect.width(), APrintRect.height() - top);
}

TBaseChildForm* OpenScreen(const QWidget* AForm, const QString& AClassName,
                           const TBaseChildForm::TFormEvent& ABefore) {
  return ShowChildFormOf(AForm, AClassName, ABefore);
}

void BuildServiceMenu(QMenu& AMenu, const TMasterList& AServices, const QString& ACurrent,
                      const std::function<void(const QString&)>& AOnPick) {
  AMenu.clear();
  // An action group is exclusive by default, so ticking one item clears the others.
  auto* group = new QActionGroup(&AMenu);
  const auto add = [&](const QString& ACaption, const QString& AKey) {
    QAction* item = AMenu.addAction(ACaption);
    item->setCheckable(true);
    item->setChecked(AKey == ACurrent);
    SetObjectHint(item, AKey);
    group->addAction(item);
    // The callback and the key are captured by value because the connection outlives this call.
    QObject::connect(item, &QAction::triggered, &AMenu,
                     Guarded([AOnPick, AKey] { AOnPick(AKey); }));
  };
  add(QStringLiteral("すべて"), QString());
  AMenu.addSeparator();
  for (int i = 0; i < AServices.Count(); ++i)
    add(AServices.Items(i)->Name(), AServices.Items(i)->Key());
  AMenu.menuAction()->setVisible(AServices.Count() >= 2);
}

QToolButton* AddCustomerKindButton(TCustomTotalizationForm& AForm, QMenu* AMenu) {
  auto* button = new QToolButton(&AForm);
  button->setObjectName(QStringLiteral("ButtonCustomerKind"));
  button->setMenu(AMenu);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setText(QStringLiteral("すべての客"));
  // A shop button 80 wide gives 100 and one 140 wide gives 140; without a shop button the width is
  // 120.
  button->setFixedWidth(AForm.ButtonShop() ? std::max(AForm.ButtonShop()->width(), 100) : 120);
  AForm.AddBarControl(button);
  return button;
}

}  // namespace pelok
