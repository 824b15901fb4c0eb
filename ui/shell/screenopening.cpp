/*
 * Looks up the main window afresh at each call from the top-level window of the given widget,
 * however deeply that widget is nested.
 */
#include "ui/shell/screenopening.h"

#include "ui/shell/mainform.h"

namespace pelok {

namespace {

TMainForm* ScreenOpeningMainForm(const QWidget* AForm) {
  return AForm ? dynamic_cast<TMainForm*>(AForm->window()) : nullptr;
}

}  // namespace

bool CanShowChildForm(const QWidget* AForm, const QString& AClassName) {
  const TMainForm* mainForm = ScreenOpeningMainForm(AForm);
  return mainForm && mainForm->Registry().IsRegistered(AClassName);
}

TBaseChildForm* ShowChildFormOf(const QWidget* AForm, const QString& AClassName,
                                const TBaseChildForm::TFormEvent& ABefore) {
  // Also guards the next line: the check passes only when a main window was found.
  if (!CanShowChildForm(AForm, AClassName)) return nullptr;
  return ScreenOpeningMainForm(AForm)->ShowChildForm(AClassName, ABefore);
}

}  // namespace pelok
