#pragma once
// Identifiers: the codes by which a person is recognised at the front desk or at the
// clock-in terminal (a printed card number, a FeliCa card ID, a barcode, a registration
// code of the web reservation service), each with the key of the staff member or
// customer it stands for and what it may be used for.

#include <QString>

#include "lib/baseobject.h"
#include "lib/datetime.h"
#include "lib/money.h"
#include "lib/objectlist.h"

namespace pelok {

// Stored as ordinals: keep the order.
enum TIdentifierKind : int { ikSystem, ikCard, ikFelica, ikBarcode, ikRegisterCode };
enum TIdentifierUsage : int { iuEmployee, iuAttendance, iuLock, iuCustomer, iuVesk };

constexpr int IdentifierKindCount = 5;
constexpr int IdentifierUsageCount = 5;

// Stored as a bit mask: iuEmployee 1, iuAttendance 2, iuLock 4, iuCustomer 8, iuVesk 16.
using TIdentifierUsages = TEnumSet<TIdentifierUsage, IdentifierUsageCount>;

int IdentifierUsagesToInt(TIdentifierUsages AValue);
// Bits 0 to 4; higher bits are ignored.
TIdentifierUsages IntToIdentifierUsages(int AValue);

// "システム", "カード", ...; empty for a value outside the enumeration.
QString GetIdentifierKindCaption(TIdentifierKind AValue);

class TIdentifierData : public TBaseObject {
  PELOK_ENTITY(TIdentifierData)

 public:
  // No code, no usages, kind ikSystem, enabled, no expiry.
  TIdentifierData();

  // The key of an identifier is its code.
  QString GetKey() const override { return FIdentifier; }

  void Assign(const TObject* Source) override;
  // Own fields exactly (codes and reference keys case-sensitively), then the base
  // comparison; another class is never equal.
  bool Equals(const TObject* Obj) const override;

  // The first item in list order that is not deleted, is enabled and has exactly the
  // code AIdentifier (case-sensitive); usages, kind and expiry are not looked at. The
  // result stays owned by the list; null when there is none.
  static TIdentifierData* FindIdentifier(const TObjectList<TIdentifierData>& AList,
                                         const QString& AIdentifier);
  // The reference key of what FindIdentifier finds; empty when it finds nothing.
  static QString FindReferenceKey(const TObjectList<TIdentifierData>& AList,
                                  const QString& AIdentifier);

  const QString& Identifier() const { return FIdentifier; }
  // Also sets Key to the code and ID to the code read as a decimal integer (0 when the
  // code is not one): "000123" gives the ID 123.
  void SetIdentifier(const QString& AValue);
  TIdentifierUsages Usages() const { return FUsages; }
  void SetUsages(TIdentifierUsages AValue) { FUsages = AValue; }
  TIdentifierKind Kind() const { return FKind; }
  void SetKind(TIdentifierKind AValue) { FKind = AValue; }
  // The key of the staff member or customer the code stands for.
  const QString& ReferenceKey() const { return FReferenceKey; }
  void SetReferenceKey(const QString& AValue) { FReferenceKey = AValue; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  // End of validity; 0 for none.
  TDateTime Expire() const { return FExpire; }
  void SetExpire(TDateTime AValue) { FExpire = AValue; }

 protected:
  void SaveToJson() const override;
  // A missing or unreadable "Expire" means no expiry; the other keys keep the current
  // value when missing. "Identifier" sets the code alone: key and ID come from the base
  // keys.
  void LoadFromJson() override;

 private:
  QString FIdentifier;
  TIdentifierUsages FUsages;
  TIdentifierKind FKind = ikSystem;
  QString FReferenceKey;
  bool FEnabled = true;
  TDateTime FExpire = 0;
};

// A new six-digit registration code for the web reservation service ("100000" to
// "999999"), drawn from the program's random source (the system's cryptographic generator
// outside tests: codes must not be guessable from the time they were made) until it is
// acceptable.
QString NewRegisterCode();
// A code of fewer than three different digits (111111, 121212) is too easy to guess.
bool IsRegisterCodeAcceptable(const QString& ACode);

}  // namespace pelok
