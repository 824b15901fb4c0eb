#pragma once
// The dialogs that live for the whole run: each dialog class has one instance, made at
// its first use and kept, so its controls and options survive from one run to the next.
// The holder frees them after the event loop, before the application object. Each dialog
// is handed the holder's context before its Initialize.

#include <QDialog>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace pelok {

class TUIContext;

class TDialogHolder {
 public:
  // The instance of T, made (and initialised once through its Initialize, when it has
  // one) at the first call.
  template <class T>
  T& Get() {
    for (const auto& [type, dialog] : FDialogs)
      if (type == std::type_index(typeid(T))) return static_cast<T&>(*dialog);
    auto dialog = std::make_unique<T>();
    T& result = *dialog;
    FDialogs.emplace_back(std::type_index(typeid(T)), std::move(dialog));
    if constexpr (requires { result.SetContext(FContext); }) result.SetContext(FContext);
    if constexpr (requires { result.Initialize(); }) result.Initialize();
    return result;
  }
  template <class T>
  bool Has() const {
    for (const auto& entry : FDialogs)
      if (entry.first == std::type_index(typeid(T))) return true;
    return false;
  }
  // Frees every instance, the newest first.
  void Clear();
  int Count() const { return static_cast<int>(FDialogs.size()); }
  // The context handed to the dialogs made from now on (borrowed; nullptr: none). The
  // start-up sets it before the first dialog and takes it back after Clear.
  const TUIContext* Context() const { return FContext; }
  void SetContext(const TUIContext* AValue) { FContext = AValue; }

 private:
  const TUIContext* FContext = nullptr;
  std::vector<std::pair<std::type_index, std::unique_ptr<QDialog>>> FDialogs;
};

TDialogHolder& DialogHolder();

}  // namespace pelok
