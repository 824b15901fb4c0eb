/*
 * Gives objects their run-time class names and the root's refusal to copy: Assign goes straight to
 * AssignError, which names both classes in the exception.
 */
#include "lib/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "lib/errors.h"

namespace pelok {

QString ClassNameOf(const std::type_info& AType) {
  // The demangled name without its namespace ("pelok::TTimeRange" gives TTimeRange).
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so std::free has to be the deleter.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(AType.name(), nullptr, nullptr, &status), std::free);
  QString s = QString::fromLatin1(status == 0 && name ? name.get() : AType.name());
  const int pos = s.lastIndexOf(QLatin1String("::"));
  return pos >= 0 ? s.mid(pos + 2) : s;
}

void TObject::Assign(const TObject* Source) {
  AssignError(Source);
}

QString TObject::ClassName() const {
  return ClassNameOf(typeid(*this));
}

void TObject::AssignError(const TObject* Source) const {
  // A null Source has no class to ask, so the message says nil.
  const QString from = Source ? Source->ClassName() : QStringLiteral("nil");
  throw EAssignError(QStringLiteral("%1 を %2 に代入できません").arg(from, ClassName()));
}

}  // namespace pelok
