#pragma once
// The course menu editor as screens outside the menu screens reach it: the menu folder's
// registration function registers its editor in the dialog registry under
// CourseMenuEditorClassName, and the master list edits course menus through this
// interface without including that folder.

#include <QString>

#include "ui/common/nameddialog.h"

namespace pelok {

class TSaleMenu;

class TCourseMenuEditing {
 public:
  virtual ~TCourseMenuEditing() = default;
  // The course to edit; the editor keeps the pointer until Execute returns.
  virtual void SetCourseMenu(TSaleMenu* AMenu) = 0;
};

inline QString CourseMenuEditorClassName() {
  return QStringLiteral("TCourseMenuEditor");
}

inline bool CourseMenuEditorAvailable() {
  return NamedDialogAvailable(CourseMenuEditorClassName());
}

// Edits AMenu in the registered editor (read-only when AReadOnly), with ASave as its save;
// true on OK, false when none is registered or the user cancelled.
inline bool EditCourseMenu(TSaleMenu& AMenu, bool AReadOnly, const TEditorSave& ASave = {}) {
  return RunNamedDialog<TCourseMenuEditing>(
             CourseMenuEditorClassName(),
             [&](TCourseMenuEditing& AEditor, TBaseDialog& ADialog) {
               AEditor.SetCourseMenu(&AMenu);
               ADialog.SetReadOnly(AReadOnly);
             },
             ASave)
      .Ok;
}

}  // namespace pelok
