#pragma once
// The screens the main window can open, by their class name ("TFrontForm"): each name
// has a factory that makes a new instance. The program's start fills the registry through
// the feature folders' registration functions, so a feature screen opens another one by
// name without including it.

#include <QString>
#include <functional>
#include <memory>

#include "ui/toolkit/basechildform.h"
#include "ui/toolkit/classregistry.h"

namespace pelok {

class TDialogRegistry;
class TWidgetManager;

class TScreenRegistry : public TClassRegistry<std::function<std::unique_ptr<TBaseChildForm>()>> {
 public:
  using TFactory = std::function<std::unique_ptr<TBaseChildForm>()>;

  TScreenRegistry() : TClassRegistry(QStringLiteral("画面")) {}

  using TClassRegistry::Register;
  template <class T>
  void Register(const QString& AClassName) {
    Register(
        AClassName, [] { return std::unique_ptr<TBaseChildForm>(std::make_unique<T>()); },
        std::type_index(typeid(T)));
  }

  // A new screen of the class; EApplicationError for a name nobody registered.
  std::unique_ptr<TBaseChildForm> Create(const QString& AClassName) const;
};

// The program's registry.
TScreenRegistry& ScreenRegistry();

// A feature folder's registration function (RegisterFrontScreens and the like): puts the
// folder's screens, widgets and dialogs into the registries it is handed. The program hands
// its folders' functions to RunPelok, so the shell never includes a feature folder.
using TFeatureRegistration = void (*)(TScreenRegistry& AScreens, TWidgetManager& AWidgets,
                                      TDialogRegistry& ADialogs);

}  // namespace pelok
