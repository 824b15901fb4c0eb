#pragma once
// The dialogs that one feature folder makes and others open, by class name: the front desk
// opens the customer editor of the customer screens as "TCustomerEditDlg" without
// including it. The instance is the dialog holder's (one per class, made at first use,
// handed the context, kept for the run), so a dialog opened by name and one opened by its
// unit's Get... function are the same. The feature folders' registration functions fill the
// registry at program start.

#include <QString>
#include <functional>

#include "ui/toolkit/basedialog.h"
#include "ui/toolkit/classregistry.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok {

class TDialogRegistry : public TClassRegistry<std::function<TBaseDialog&(TDialogHolder&)>> {
 public:
  using TFactory = std::function<TBaseDialog&(TDialogHolder&)>;

  TDialogRegistry() : TClassRegistry(QStringLiteral("ダイアログ")) {}

  using TClassRegistry::Register;
  template <class T>
  void Register(const QString& AClassName) {
    Register(
        AClassName, [](TDialogHolder& AHolder) -> TBaseDialog& { return AHolder.Get<T>(); },
        std::type_index(typeid(T)));
  }

  // The held instance of the class; EApplicationError for a name nobody registered.
  TBaseDialog& Dialog(const QString& AClassName, TDialogHolder& AHolder = DialogHolder()) const {
    return Factory(AClassName)(AHolder);
  }
};

// The program's registry.
TDialogRegistry& DialogRegistry();

}  // namespace pelok
