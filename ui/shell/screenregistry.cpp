#include "ui/shell/screenregistry.h"

#include "lib/errors.h"
#include "lib/textcompare.h"

namespace pelok {

void TScreenRegistry::Register(const QString& AClassName, TFactory AFactory,
                               std::type_index AType) {
  FEntries.insert_or_assign(AsciiLower(AClassName), TEntry{AClassName, std::move(AFactory), AType});
}

void TScreenRegistry::Unregister(const QString& AClassName) {
  FEntries.erase(AsciiLower(AClassName));
}

void TScreenRegistry::Clear() {
  FEntries.clear();
}

bool TScreenRegistry::IsRegistered(const QString& AClassName) const {
  return FEntries.count(AsciiLower(AClassName)) > 0;
}

std::unique_ptr<TBaseChildForm> TScreenRegistry::Create(const QString& AClassName) const {
  const auto found = FEntries.find(AsciiLower(AClassName));
  if (found == FEntries.end())
    throw EApplicationError(QStringLiteral("画面「%1」は登録されていません").arg(AClassName));
  std::unique_ptr<TBaseChildForm> form = found->second.Factory();
  if (!form)
    throw EApplicationError(QStringLiteral("画面「%1」を作成できませんでした").arg(AClassName));
  return form;
}

QString TScreenRegistry::ClassNameOf(std::type_index AType) const {
  for (const auto& [key, entry] : FEntries)
    if (entry.Type == AType) return entry.Name;
  throw EApplicationError(
      QStringLiteral("画面「%1」は登録されていません").arg(QString::fromLatin1(AType.name())));
}

TScreenRegistry& ScreenRegistry() {
  static TScreenRegistry registry;
  return registry;
}

}  // namespace pelok
