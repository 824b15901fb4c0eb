#pragma once
// The screens the main window can open, by their class name ("TFrontForm"): each name
// has a factory that makes a new instance. The program's start fills the registry by
// explicit calls (never static initialisers, which the linker may drop with their unit),
// so a feature screen opens another one by name without including it.

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>

#include "ui/toolkit/basechildform.h"

namespace pelok {

class TScreenRegistry {
 public:
  using TFactory = std::function<std::unique_ptr<TBaseChildForm>()>;

  // Registers (or replaces) the factory of AClassName; AType is the class it makes, so
  // that screens can be opened by type too.
  void Register(const QString& AClassName, TFactory AFactory,
                std::type_index AType = std::type_index(typeid(void)));
  template <class T>
  void Register(const QString& AClassName) {
    Register(
        AClassName, [] { return std::unique_ptr<TBaseChildForm>(std::make_unique<T>()); },
        std::type_index(typeid(T)));
  }
  void Unregister(const QString& AClassName);
  void Clear();

  bool IsRegistered(const QString& AClassName) const;
  // A new screen of the class; EApplicationError for a name nobody registered.
  std::unique_ptr<TBaseChildForm> Create(const QString& AClassName) const;
  // The name T was registered under; EApplicationError when it was not.
  template <class T>
  QString ClassNameOf() const {
    return ClassNameOf(std::type_index(typeid(T)));
  }
  QString ClassNameOf(std::type_index AType) const;

 private:
  struct TEntry {
    QString Name;  // as registered
    TFactory Factory;
    std::type_index Type;
  };
  // Class names compare ignoring ASCII case, as the program's names do.
  std::map<QString, TEntry> FEntries;
};

// The program's registry.
TScreenRegistry& ScreenRegistry();

}  // namespace pelok
