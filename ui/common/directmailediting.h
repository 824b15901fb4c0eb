#pragma once
// The direct mail editor as other folders reach it: the customer folder's registration
// function registers it in the dialog registry under DirectMailEditorClassName, and a
// screen that makes a campaign (the customer ranking's "DM作成") runs it on a TDirectMail
// without including that folder.

#include <QString>

#include "ui/common/nameddialog.h"

namespace pelok {

class TDirectMail;

class TDirectMailEditing {
 public:
  virtual ~TDirectMailEditing() = default;
  // The campaign to edit; the editor keeps the pointer and writes its draft into it on OK.
  virtual void SetDirectMail(TDirectMail* AValue) = 0;
};

inline QString DirectMailEditorClassName() {
  return QStringLiteral("TDMEditor");
}

inline bool DirectMailEditorAvailable() {
  return NamedDialogAvailable(DirectMailEditorClassName());
}

// Runs the registered editor on ADirectMail; true on OK (AModified then tells whether the
// campaign changed), false when none is registered or it was not confirmed.
inline bool EditDirectMail(TDirectMail& ADirectMail, bool* AModified = nullptr) {
  const TEditorRun run = RunNamedDialog<TDirectMailEditing>(
      DirectMailEditorClassName(),
      [&](TDirectMailEditing& AEditor, TBaseDialog&) { AEditor.SetDirectMail(&ADirectMail); });
  if (AModified) *AModified = run.Modified;
  return run.Ok;
}

}  // namespace pelok
