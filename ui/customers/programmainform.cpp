/*
 * Searches the application's top-level widgets on each call and returns the first TMainForm found.
 */
#include "ui/customers/programmainform.h"

#include <QApplication>

#include "ui/shell/mainform.h"

namespace pelok {

TMainForm* ProgramMainForm() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* form = dynamic_cast<TMainForm*>(widget)) return form;
  return nullptr;
}

}  // namespace pelok
