#pragma once
// The one way a folder runs a dialog another folder makes: find the dialog registered under
// the class name, check that it offers the interface the caller talks to, hand it the
// caller's object and run it modally. The editors' own headers build their Run… helpers on
// this; screens use those helpers and never cast the registry's dialogs themselves.

#include <QString>
#include <functional>
#include <utility>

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

// The save of a named run (TBaseDialog::ExecuteSaving): called at OK, once the caller's
// object took what was typed, with the run as it stands. It raises to refuse, and the dialog
// stays open with what was typed.
using TEditorSave = std::function<void(const TEditorRun&)>;

// Runs the registered dialog of the name that offers T: AHandOver(T&, TBaseDialog&) hands
// it the caller's object (and sets anything else the run needs), then it runs modally, with
// ASave as its save when given. AState(T&, TEditorRun&) adds what else the run tells.
// Modified is the dialog's flag after an OK run. Not OK when none is registered or the
// registered one does not offer T; AHandOver then is not called.
template <class T, class THandOver, class TState>
TEditorRun RunNamedDialog(const QString& AClassName, THandOver&& AHandOver, TState&& AState,
                          const TEditorSave& ASave) {
  const TNamedDialog<T> named = FindNamedDialog<T>(AClassName);
  if (!named) return {};
  AHandOver(*named.Editor, *named.Dialog);
  const auto state = [&](bool AOk) {
    TEditorRun run;
    run.Ok = AOk;
    run.Modified = AOk && named.Dialog->Modified();
    if (AOk) AState(*named.Editor, run);
    return run;
  };
  if (!ASave) return state(named.Dialog->Execute());
  return state(named.Dialog->ExecuteSaving([&] { ASave(state(true)); }));
}

template <class T, class THandOver>
TEditorRun RunNamedDialog(const QString& AClassName, THandOver&& AHandOver,
                          const TEditorSave& ASave = {}) {
  return RunNamedDialog<T>(
      AClassName, std::forward<THandOver>(AHandOver), [](T&, TEditorRun&) {}, ASave);
}

}  // namespace pelok
