#pragma once
// How a feature screen opens another by class name: through the main window it is shown in,
// so that it never includes the other's header.

#include <QString>

#include "ui/toolkit/basechildform.h"

namespace pelok {

// Whether the main window AForm is shown in can open AClassName (false outside one).
bool CanShowChildForm(const QWidget* AForm, const QString& AClassName);
// Opens AClassName in AForm's main window (ABefore runs before its refresh); nullptr when
// there is no main window or nobody registered the class.
TBaseChildForm* ShowChildFormOf(const QWidget* AForm, const QString& AClassName,
                                const TBaseChildForm::TFormEvent& ABefore = {});

}  // namespace pelok
