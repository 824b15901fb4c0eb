#include "ui/totals/totalscreens.h"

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

TBaseChildForm* OpenScreen(const QWidget* AForm, const QString& AClassName,
                           const TBaseChildForm::TFormEvent& ABefore) {
  return ShowChildFormOf(AForm, AClassName, ABefore);
}

}  // namespace pelok
