#pragma once
// The one way a folder runs a dialog another folder makes: find the dialog registered under
// the class name, check that it offers the interface the caller talks to, hand it the
// caller's object and run it modally. The editors' own headers build their Run… helpers on
// this; screens use those helpers and never cast the registry's dialogs themselves.

#include <QString>

#include "ui/toolkit/dialogregistry.h"

namespace pelok {

// Whether a dialog is registered under the name. Makes no dialog, so screens may ask it
// whenever they update their actions; an action that needs the dialog stays disabled
// while this is false.
inline bool NamedDialogAvailable(const QString& AClassName) {
  return DialogRegistry().IsRegistered(AClassName);
}

// The registered dialog of a name, both as a dialog and as the interface T it offers.
template <class T>
struct TNamedDialog {
  TBaseDialog* Dialog = nullptr;
  T* Editor = nullptr;
  explicit operator bool() const { return Editor != nullptr; }
};

// The registered dialog of the name when it offers T; empty while none is registered or
// the registered one does not offer T.
template <class T>
TNamedDialog<T> FindNamedDialog(const QString& AClassName) {
  TNamedDialog<T> result;
  if (!NamedDialogAvailable(AClassName)) return result;
  TBaseDialog& dialog = DialogRegistry().Dialog(AClassName);
  if (auto* editor = dynamic_cast<T*>(&dialog)) {
    result.Dialog = &dialog;
    result.Editor = editor;
  }
  return result;
}

// The result of running a named dialog.
struct TEditorRun {
  bool Ok = false;
  bool Modified = false;
  bool CustomerModified = false;
};

// Runs the registered dialog of the name that offers T: AHandOver(T&, TBaseDialog&) hands
// it the caller's object (and sets anything else the run needs), then it runs modally.
// Modified is the dialog's flag after an OK run. Not OK when none is registered or the
// registered one does not offer T; AHandOver then is not called.
template <class T, class THandOver>
TEditorRun RunNamedDialog(const QString& AClassName, THandOver&& AHandOver) {
  TEditorRun run;
  const TNamedDialog<T> named = FindNamedDialog<T>(AClassName);
  if (!named) return run;
  AHandOver(*named.Editor, *named.Dialog);
  run.Ok = named.Dialog->Execute();
  run.Modified = run.Ok && named.Dialog->Modified();
  return run;
}

}  // namespace pelok
