#pragma once
// What the totals screens share: the icon of a named image, and the main window's way to
// open another screen by class name.

#include <QIcon>
#include <QRect>
#include <QString>
#include <functional>

#include "lib/masteritems.h"
#include "ui/toolkit/basechildform.h"

class QMenu;
class QToolButton;

namespace pelok {

class TCustomTotalizationForm;
class TExGrid;
class TMainForm;

// The icon painted for AName at ASize pixels; empty without the resource module.
// The main window AForm is shown in; nullptr outside one.
TMainForm* MainFormOf(const QWidget* AForm);
// Whether the main window of AForm can open AClassName.
bool CanOpenScreen(const QWidget* AForm, const QString& AClassName);
// The rest of a printed page below the page grid and its title, one row apart: where a
// screen prints its chart on the last page.
QRect AreaBelowPrintedGrid(const TExGrid& APageGrid, const QRect& APrintRect);
// Opens AClassName in AForm's main window (ABefore runs before its refresh); nullptr when
// there is no main window or nobody registered the class.
TBaseChildForm* OpenScreen(const QWidget* AForm, const QString& AClassName,
                           const TBaseChildForm::TFormEvent& ABefore = {});

// Fills the visit-kind submenu of a filter menu: "すべて" (empty key), a separator and one
// radio item per service, the item of ACurrent ticked; a pick runs AOnPick with the item's
// key. The submenu shows only with two services or more.
void BuildServiceMenu(QMenu& AMenu, const TMasterList& AServices, const QString& ACurrent,
                      const std::function<void(const QString&)>& AOnPick);

// The customer-kind button of a customer analysis: AMenu drops down from it, it reads
// "すべての客" until a filter is chosen and the bar keeps it right before the refresh button.
QToolButton* AddCustomerKindButton(TCustomTotalizationForm& AForm, QMenu* AMenu);

}  // namespace pelok
