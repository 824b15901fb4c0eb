#include "ui/totals/totalscreens.h"

#include "ui/controls/exgrid.h"
#include "ui/shell/mainform.h"
#include "ui/shell/screenopening.h"
#include "ui/toolkit/resources.h"

namespace pelok {

QIcon TotalsIcon(const QString& AName, int ASize) {
  QIcon icon;
  if (ResourceModule()) ResourceModule()->AttachIcon(AName, ASize, icon);
  return icon;
}

TMainForm* MainFormOf(const QWidget* AForm) {
  return AForm ? dynamic_cast<TMainForm*>(AForm->window()) : nullptr;
}

bool CanOpenScreen(const QWidget* AForm, const QString& AClassName) {
  return CanShowChildForm(AForm, AClassName);
}

QRect AreaBelowPrintedGrid(const TExGrid& APageGrid, const QRect& APrintRect) {
  const int top = APageGrid.TotalGridHeight() + APageGrid.DefaultRowHeight() * 3;
  return QRect(0, top, APrintRect.width(), APrintRect.height() - top);
}

TBaseChildForm* OpenScreen(const QWidget* AForm, const QString& AClassName,
                           const TBaseChildForm::TFormEvent& ABefore) {
  return ShowChildFormOf(AForm, AClassName, ABefore);
}

}  // namespace pelok
