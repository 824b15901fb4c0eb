#include "lib/object.h"

#include <typeinfo>

#include "lib/errors.h"

namespace pelok {

namespace {

QString DemangledName(const char* name) {
  // typeid names of our classes end in the class name; strip the namespace length prefix.
  QString s = QString::fromLatin1(name);
  const int pos = s.lastIndexOf(QLatin1String("pelok"));
  if (pos >= 0) s = s.mid(pos + 5);
  while (!s.isEmpty() && (s.at(0).isDigit() || s.at(0) == QLatin1Char('N'))) s.remove(0, 1);
  if (s.endsWith(QLatin1Char('E'))) s.chop(1);
  return s;
}

}  // namespace

void TObject::Assign(const TObject* Source) { AssignError(Source); }

QString TObject::ClassName() const { return DemangledName(typeid(*this).name()); }

void TObject::AssignError(const TObject* Source) const {
  const QString from = Source ? Source->ClassName() : QStringLiteral("nil");
  throw EAssignError(QStringLiteral("%1 を %2 に代入できません").arg(from, ClassName()));
}

}  // namespace pelok
