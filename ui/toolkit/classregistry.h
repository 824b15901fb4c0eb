#pragma once
// A catalogue of factories by class name ("TFrontForm", "TCustomerEditDlg"), the common part
// of the shell's screen registry and the toolkit's dialog registry. Names compare ignoring
// ASCII case, as the program's class names do; each entry also knows the C++ type it makes,
// so callers can ask by type.
//
// Registries are filled by explicit calls from the program's start (never by static
// initialisers, which the linker may drop with their unit).

#include <QString>
#include <QStringList>
#include <map>
#include <typeindex>
#include <utility>

#include "lib/errors.h"
#include "lib/textcompare.h"

namespace pelok {

template <class TFactory>
class TClassRegistry {
 public:
  // AKind names what the registry holds in its messages ("画面", "ダイアログ").
  explicit TClassRegistry(QString AKind) : FKind(std::move(AKind)) {}

  // Registers (or replaces) the factory of AClassName; AType is the class it makes.
  void Register(const QString& AClassName, TFactory AFactory,
                std::type_index AType = std::type_index(typeid(void))) {
    FEntries.insert_or_assign(AsciiLower(AClassName),
                              TEntry{AClassName, std::move(AFactory), AType});
  }
  void Unregister(const QString& AClassName) { FEntries.erase(AsciiLower(AClassName)); }
  void Clear() { FEntries.clear(); }
  bool IsRegistered(const QString& AClassName) const {
    return FEntries.count(AsciiLower(AClassName)) > 0;
  }
  // The names as registered, in the order of their folded spelling.
  QStringList ClassNames() const {
    QStringList result;
    for (const auto& entry : FEntries) result << entry.second.Name;
    return result;
  }
  // The name T was registered under; EApplicationError when it was not.
  template <class T>
  QString ClassNameOf() const {
    return ClassNameOf(std::type_index(typeid(T)));
  }
  QString ClassNameOf(std::type_index AType) const {
    for (const auto& entry : FEntries)
      if (entry.second.Type == AType) return entry.second.Name;
    throw NotRegistered(QString::fromLatin1(AType.name()));
  }

 protected:
  // The factory of AClassName; EApplicationError for a name nobody registered.
  const TFactory& Factory(const QString& AClassName) const {
    const auto found = FEntries.find(AsciiLower(AClassName));
    if (found == FEntries.end()) throw NotRegistered(AClassName);
    return found->second.Factory;
  }
  const QString& Kind() const { return FKind; }

 private:
  struct TEntry {
    QString Name;  // as registered
    TFactory Factory;
    std::type_index Type;
  };
  EApplicationError NotRegistered(const QString& AName) const {
    return EApplicationError(QStringLiteral("%1「%2」は登録されていません").arg(FKind, AName));
  }

  QString FKind;
  std::map<QString, TEntry> FEntries;
};

}  // namespace pelok
