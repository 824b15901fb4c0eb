/*
 * Copies and compares accounts, looks up their roles and builds the shop key from the company and
 * shop numbers.
 */
#include "databases/accounts.h"

#include "lib/textcompare.h"

namespace pelok {

void TAccount::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TAccount*>(Source)) {
    SetID(src->ID());
    FCompanyID = src->FCompanyID;
    FShopID = src->FShopID;
    FRoles.Assign(&src->FRoles);
    FDBParams.Assign(&src->FDBParams);
  }
  // Runs for a Source of another type too, so the base class decides what happens then.
  TBaseObject::Assign(Source);
}

bool TAccount::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TAccount*>(Obj);
  if (!other) return false;
  // Both lists compare as whole texts, so the same roles in another order make two accounts
  // unequal.
  return ID() == other->ID() && FCompanyID == other->FCompanyID && FShopID == other->FShopID &&
         SameKey(FRoles.Text(), other->FRoles.Text()) &&
         SameKey(FDBParams.Text(), other->FDBParams.Text()) && TBaseObject::Equals(Obj);
}

bool TAccount::HasRole(const QString& ARole) const {
  for (int i = 0; i < FRoles.Count(); ++i)
    if (SameKey(FRoles.Strings(i), ARole)) return true;
  return false;
}

QString TAccount::ShopKey() const {
  return QStringLiteral("%1_%2").arg(FCompanyID).arg(FShopID);
}

}  // namespace pelok
