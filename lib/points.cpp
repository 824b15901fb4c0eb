/*
 * Holds one change of a point balance and carries it through copy, comparison and JSON. The
 * setters store single numbers and leave the balance after the change alone, so Calc has to run
 * once the balance before, the gained and the used points are set. Copying and loading take the
 * stored balance as it is. A new field needs its line in Assign, Equals, SaveToJson and
 * LoadFromJson, or it is lost on the way.
 */
#include "lib/points.h"

#include "lib/clock.h"

namespace pelok {

TPointHistory::TPointHistory() {
  FEnabled = false;
  FConfirmed = false;
  FKind = pkSlip;
  // The qualified name reaches the namespace's function; a plain Date() here would call the member
  // of that name and read the field being set.
  FDate = ::pelok::Date();
  FExpire = 0;
  Clear();
}

void TPointHistory::Clear() {
  FBeforePoint = 0;
  FUsePoint = 0;
  FGetPoint = 0;
  FAfterPoint = 0;
  FBasisSales = 0;
  FUsedOff = 0;
}

// Example: 2147483000 before, 1000 gained and 2000 used pass the 32-bit limit in between, yet the
// result 2147482000 fits again.
void TPointHistory::Calc() {
  // Summed in 64 bits so that extreme balances cannot overflow in the arithmetic itself.
  FAfterPoint = qint32(qint64(FBeforePoint) + FGetPoint - FUsePoint);
}

void TPointHistory::Assign(const TObject* Source) {
  // Null or another class fails the cast and leaves the own fields as they were; the base still
  // gets Source.
  if (const auto* src = dynamic_cast<const TPointHistory*>(Source)) {
    FEnabled = src->FEnabled;
    FConfirmed = src->FConfirmed;
    FKind = src->FKind;
    FBeforePoint = src->FBeforePoint;
    FUsePoint = src->FUsePoint;
    FGetPoint = src->FGetPoint;
    FAfterPoint = src->FAfterPoint;
    FBasisSales = src->FBasisSales;
    FUsedOff = src->FUsedOff;
    FExpire = src->FExpire;
    FDate = src->FDate;
  }
  TBaseObject::Assign(Source);
}

bool TPointHistory::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TPointHistory*>(Obj);
  if (!other) return false;
  return FEnabled == other->FEnabled && FConfirmed == other->FConfirmed && FKind == other->FKind &&
         FBeforePoint == other->FBeforePoint && FUsePoint == other->FUsePoint &&
         FGetPoint == other->FGetPoint && FAfterPoint == other->FAfterPoint &&
         FBasisSales == other->FBasisSales && FUsedOff == other->FUsedOff &&
         SameDate(FDate, other->FDate) && SameDate(FExpire, other->FExpire) &&
         TBaseObject::Equals(Obj);
}

void TPointHistory::SaveToJson() const {
  TBaseObject::SaveToJson();
  WriteJsonBool("Enabled", FEnabled);
  WriteJsonBool("Confirmed", FConfirmed);
  // Stored as the ordinal, pkAdjustment 0 and pkSlip 1, so reordering the enumeration would change
  // the meaning of saved records.
  WriteJsonInteger("Kind", FKind);
  WriteJsonInteger("BeforePoint", FBeforePoint);
  WriteJsonInteger("UsePoint", FUsePoint);
  WriteJsonInteger("GetPoint", FGetPoint);
  WriteJsonInteger("AfterPoint", FAfterPoint);
  WriteJsonInteger("BasisSales", FBasisSales);
  WriteJsonInteger("UsedOff", FUsedOff);
  WriteJsonDateTime("Expire", FExpire);
  WriteJsonDateTime("Date", FDate);
}

void TPointHistory::LoadFromJson() {
  TBaseObject::LoadFromJson();
  FEnabled = ReadJsonBool("Enabled", FEnabled);
  FConfirmed = ReadJsonBool("Confirmed", FConfirmed);
  // An ordinal outside the enumeration keeps the field: it names no known kind.
  const int kind = ReadJsonInteger("Kind", FKind);
  if (kind == pkAdjustment || kind == pkSlip) FKind = TPointKind(kind);
  FBeforePoint = ReadJsonInteger("BeforePoint", FBeforePoint);
  FUsePoint = ReadJsonInteger("UsePoint", FUsePoint);
  FGetPoint = ReadJsonInteger("GetPoint", FGetPoint);
  FAfterPoint = ReadJsonInteger("AfterPoint", FAfterPoint);
  FBasisSales = ReadJsonInteger("BasisSales", FBasisSales);
  FUsedOff = ReadJsonInteger("UsedOff", FUsedOff);
  FExpire = ReadJsonDateTime("Expire", FExpire);
  FDate = ReadJsonDateTime("Date", FDate);
}

}  // namespace pelok
