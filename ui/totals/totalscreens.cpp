#include "ui/totals/totalscreens.h"

#include "ui/shell/mainform.h"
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
  const TMainForm* mainForm = MainFormOf(AForm);
  return mainForm && mainForm->Registry().IsRegistered(AClassName);
}

TBaseChildForm* OpenScreen(const QWidget* AForm, const QString& AClassName,
                           const TBaseChildForm::TFormEvent& ABefore) {
  if (!CanOpenScreen(AForm, AClassName)) return nullptr;
  return MainFormOf(AForm)->ShowChildForm(AClassName, ABefore);
}

}  // namespace pelok
