/*
 * Creates screens through their registered factories and holds the one shared registry.
 */
#include "ui/shell/screenregistry.h"

#include "lib/errors.h"

namespace pelok {

std::unique_ptr<TBaseChildForm> TScreenRegistry::Create(const QString& AClassName) const {
  std::unique_ptr<TBaseChildForm> form = Factory(AClassName)();
  // A registered factory may still return null; callers of Create never see that.
  if (!form)
    throw EApplicationError(QStringLiteral("画面「%1」を作成できませんでした").arg(AClassName));
  return form;
}

TScreenRegistry& ScreenRegistry() {
  static TScreenRegistry registry;
  return registry;
}

}  // namespace pelok
