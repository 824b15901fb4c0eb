#pragma once
// The menu editor as screens outside the menu screens reach it: the menu folder's
// registration function registers its editor in the dialog registry under
// MenuEditorClassName, and other folders edit a sale menu through this interface
// without including that folder.

#include <QString>

#include "ui/common/nameddialog.h"

namespace pelok {

class TSaleMenu;

class TMenuEditing {
 public:
  virtual ~TMenuEditing() = default;
  // The menu to edit; the editor copies its draft back into it on OK.
  virtual void SetSaleMenu(TSaleMenu* AMenu) = 0;
};

inline QString MenuEditorClassName() {
  return QStringLiteral("TMenuEditor");
}

inline bool MenuEditorAvailable() {
  return NamedDialogAvailable(MenuEditorClassName());
}

// Edits AMenu in the registered editor, with ASave as its save; OK and Modified of the run,
// not OK when none is registered or the user cancelled.
inline TEditorRun EditSaleMenu(TSaleMenu& AMenu, const TEditorSave& ASave = {}) {
  return RunNamedDialog<TMenuEditing>(
      MenuEditorClassName(),
      [&](TMenuEditing& AEditor, TBaseDialog&) { AEditor.SetSaleMenu(&AMenu); }, ASave);
}

}  // namespace pelok
