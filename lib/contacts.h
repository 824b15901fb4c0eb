#pragma once
// The ways to reach a person, a shop or a dealer: contact entries (telephone, e-mail,
// web site, social network), the postal address, the result of a postal-code lookup,
// the log of telephone calls, and the place (the master row that owns an address and
// a list of contacts; persons, companies, shops and dealers are places).
//
// The database layer stores every contact with a search code (Code): the digits of a
// telephone number, so that an incoming number finds its owner whatever hyphens were
// typed, or the MD5 digest of any other value.

#include <QString>
#include <memory>

#include "lib/baseobject.h"
#include "lib/masteritems.h"
#include "lib/money.h"
#include "lib/objectlist.h"

namespace pelok {

class TStringList;

// Stored as ordinals (and sets as bit masks): keep the declared order.
enum TContactKind : int { ckAddress, ckTel, ckEmail, ckWebsite, ckSNS };
enum TContactPermission : int { cpAllow, cpDeny, cpSuspend };
enum TContactStatus : int { csNormal, csConfirm, csDisabled, csDeny };
enum TContactDeviceType : int { cdtFixed, cdtMobile, cdtElse };
enum TAddressPart : int { apPostNo1, apPostNo2, apPostNO, apState, apCity, apTown, apTown2 };
enum TCallDirection : int { cdIn, cdOut };
enum TCallStatus : int { csUnknown, csNoResponse, csResponsed };

constexpr int ContactKindCount = 5;
constexpr int ContactPermissionCount = 3;
constexpr int ContactStatusCount = 4;
constexpr int ContactDeviceTypeCount = 3;
constexpr int AddressPartCount = 7;
constexpr int CallDirectionCount = 2;
constexpr int CallStatusCount = 3;

using TContactKinds = TEnumSet<TContactKind, ContactKindCount>;
using TContactPermissions = TEnumSet<TContactPermission, ContactPermissionCount>;
using TContactStatuses = TEnumSet<TContactStatus, ContactStatusCount>;
using TContactDeviceTypes = TEnumSet<TContactDeviceType, ContactDeviceTypeCount>;
using TAddressParts = TEnumSet<TAddressPart, AddressPartCount>;

// Captions ("電話", "許可", "要確認"); a value outside its enumeration gives empty text.
QString ContactKindToStr(TContactKind AValue);
QString ContactPermissionToStr(TContactPermission AValue);
QString ContactStatusToStr(TContactStatus AValue);
// The device-type caption depends on the kind: cdtElse of a telephone is "FAX", of any
// other kind "他"; cdtFixed of an e-mail address is "PC".
QString ContactDeviceTypeToStr(TContactKind AKind, TContactDeviceType ADeviceType);

// Fill a pick list (cleared first) with one line per member in ordinal order: APrefix
// and the caption, the ordinal attached as the line's integer. Return the number of
// lines, -1 without a list.
int AttachContactPermissions(TStringList* AList, const QString& APrefix,
                             TContactPermissions APermissions);
int AttachContactStatuses(TStringList* AList, const QString& APrefix, TContactStatuses AStatuses);
int AttachContactDeviceTypes(TStringList* AList, TContactKind AKind,
                             TContactDeviceTypes ADeviceTypes);

// --- program-wide values -------------------------------------------------------------

// The mail domains of the mobile-phone carriers (ResetDeviceType looks for them in a mail
// address, case-sensitively, the first match counting). Filled with the built-in list
// when the program starts and again by ResetProgramDefaults.
TStringList& MobileMailDomains();
// The minimum length of a valid first address line; 0 until the application sets it
// from the local settings.
extern int MinAddressLength;

// --- contacts ------------------------------------------------------------------------

// One contact entry: Name is the entry's label, Value the number, address or account.
class TContact : public TBaseObject {
  PELOK_ENTITY(TContact)

 public:
  TContact();
  TContact(const QString& AName, const QString& AValue);
  // Named after the kind's caption.
  TContact(TContactKind AKind, const QString& AValue);
  ~TContact() override;

  // Copies the kind, status, permission and device type; Code is derived from the value
  // and rebuilt by whoever stores the contact, so it is neither copied nor compared.
  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  // "Name:Value"
  QString GetInformation() const override;

  // The recipient text of a mail: the bare value, or "Name<Value>" when labelled
  // (JoinMailAddress).
  QString GetMailAddress() const;
  // DeviceType from the value: cdtMobile for a 090/080 telephone number or a mail
  // address of a mobile carrier, else cdtFixed (never cdtElse).
  virtual void ResetDeviceType();
  // Code from the value: the digits of a telephone number (empty when the value is no
  // telephone number), for every other kind the lower-case MD5 hex of its UTF-8 bytes.
  virtual void BuildCode();
  virtual bool Validate() const;

  TContactDeviceType DeviceType() const { return FDeviceType; }
  void SetDeviceType(TContactDeviceType AValue) { FDeviceType = AValue; }
  TContactStatus Status() const { return FStatus; }
  void SetStatus(TContactStatus AValue) { FStatus = AValue; }
  TContactPermission Permission() const { return FPermission; }
  void SetPermission(TContactPermission AValue) { FPermission = AValue; }
  TContactKind Kind() const { return FKind; }
  void SetKind(TContactKind AValue) { FKind = AValue; }
  const QString& Code() const { return FCode; }
  void SetCode(const QString& AValue) { FCode = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

  // An enumeration stored as its ordinal: a missing key, or an ordinal outside the
  // enumeration's ACount values, keeps ACurrent.
  template <class E>
  E ReadJsonEnum(const char* AKey, E ACurrent, int ACount) const {
    const qint32 value = ReadJsonInteger(AKey, qint32(ACurrent));
    return value >= 0 && value < ACount ? static_cast<E>(value) : ACurrent;
  }

 private:
  TContactDeviceType FDeviceType = cdtFixed;
  TContactStatus FStatus = csNormal;
  TContactPermission FPermission = cpAllow;
  TContactKind FKind = ckTel;
  QString FCode;
};

using TContactList = TObjectList<TContact>;

// Empties AList and adds the Value of every contact of AKind whose device type is in
// ADeviceTypes, in list order; returns the number of lines.
int GetContactValues(const TContactList& AContacts, TContactKind AKind, TStringList& AList,
                     TContactDeviceTypes ADeviceTypes);
// GetContactValues for ckEmail.
int GetMailAddresses(const TContactList& AContacts, TStringList& AList,
                     TContactDeviceTypes ADeviceTypes);

// A postal address. Its Value reads "〒" PostNo, a blank and Address, composed from the
// fields; writing Value changes no address field.
class TAddress : public TContact {
  PELOK_ENTITY(TAddress)

 public:
  TAddress();
  ~TAddress() override;

  void Assign(const TObject* Source) override;
  // Compares the composed postal code and address texts (so "a b" in the first line
  // equals "a" and "b" in the two lines), the state key and the contact.
  bool Equals(const TObject* Obj) const override;
  QString GetValue() const override;
  // The first line, trimmed, has at least MinAddressLength characters.
  bool Validate() const override;
  // An address has no search code.
  void BuildCode() override;

  // "PostNo1-PostNo2", empty when both parts are.
  QString PostNo() const;
  // Full-width digits and letters become ASCII; the text is split at "-" (the first
  // part, then the others run together); a text without "-" of four characters or more
  // splits after the third.
  void SetPostNo(const QString& AValue);
  // The two lines joined by a blank when both are set.
  QString Address() const;
  // The first full-width space counts as a blank; the first word is the first line, the
  // further words run together are the second.
  void SetAddress(const QString& AValue);

  const QString& Address1() const { return FAddress1; }
  void SetAddress1(const QString& AValue) { FAddress1 = AValue; }
  const QString& Address2() const { return FAddress2; }
  void SetAddress2(const QString& AValue) { FAddress2 = AValue; }
  const QString& PostNo1() const { return FPostNo1; }
  void SetPostNo1(const QString& AValue) { FPostNo1 = AValue; }
  const QString& PostNo2() const { return FPostNo2; }
  void SetPostNo2(const QString& AValue) { FPostNo2 = AValue; }
  // The key of the prefecture master row.
  const QString& StateKey() const { return FStateKey; }
  void SetStateKey(const QString& AValue) { FStateKey = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  QString FAddress2;
  QString FPostNo2;
  QString FAddress1;
  QString FPostNo1;
  QString FStateKey;
};

// The result of a postal-code lookup.
struct TPostNoParam {
  QString PostNo1;
  QString PostNo2;
  QString State;  // the prefecture
  QString City;
  QString Town;
  QString Town2;

  // "PostNo1-PostNo2", the hyphen always there.
  QString PostNo() const;
  // The split of TAddress::SetPostNo.
  void SetPostNo(const QString& S);
  // The parts of the set: the postal code (apPostNO with its hyphen, else apPostNo1 and
  // apPostNo2 run together), a blank when that gave text, then State, City, Town and
  // Town2 run together.
  QString GetAddress(TAddressParts AParts) const;
};

// One telephone call seen by the caller-ID adapter.
class TCallLog : public TBaseObject {
  PELOK_ENTITY(TCallLog)

 public:
  TCallLog();
  ~TCallLog() override;

  // TelNo travels with the stored row only: it is not copied, compared or in the JSON.
  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  TCallStatus Response() const { return FResponse; }
  void SetResponse(TCallStatus AValue) { FResponse = AValue; }
  int ShopID() const { return FShopID; }
  void SetShopID(int AValue) { FShopID = AValue; }
  // The key of the customer or dealer the number belongs to.
  const QString& SourceKey() const { return FSourceKey; }
  void SetSourceKey(const QString& AValue) { FSourceKey = AValue; }
  TDateTime Time() const { return FTime; }
  void SetTime(TDateTime AValue) { FTime = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  // The master-type word of the owner ("CUSTOMER", "SUPPLIER", "MAKER", ...).
  const QString& SourceType() const { return FSourceType; }
  void SetSourceType(const QString& AValue) { FSourceType = AValue; }
  TCallDirection Direction() const { return FDirection; }
  void SetDirection(TCallDirection AValue) { FDirection = AValue; }
  const QString& TelNo() const { return FTelNo; }
  void SetTelNo(const QString& AValue) { FTelNo = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TCallStatus FResponse = csUnknown;
  qint32 FShopID = 0;
  QString FSourceKey;
  TDateTime FTime;
  QString FShopKey;
  QString FSourceType;
  TCallDirection FDirection = cdIn;
  QString FTelNo;
};

// --- places --------------------------------------------------------------------------

// The master row of everything that has an address and contacts (persons, companies,
// shops, dealers), word "PLACE". It owns its address and its contacts.
class TPlace : public TMasterItem {
  PELOK_ENTITY(TPlace)

 public:
  TPlace();
  ~TPlace() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // A new contact of the kind and value, its device type and code set, appended and
  // owned by the place.
  TContact* AddContact(TContactKind AKind, const QString& AValue);
  // The first contact of the kind (when AllowOnly, the first one with cpAllow); null
  // when there is none.
  TContact* GetPrimaryContact(TContactKind AKind, bool AllowOnly) const;
  QString GetPrimaryContactValue(TContactKind AKind, bool AllowOnly) const;
  // The value of the first contact of any kind (when AllowOnly, with cpAllow).
  QString GetPrimaryContactValue(bool AllowOnly) const;
  // Labels every contact with the place's display name (before saving, after a rename).
  void UpdateContactName();

  TAddress& Address() { return *FAddress; }
  const TAddress& Address() const { return *FAddress; }
  TContactList& Contacts() { return FContacts; }
  const TContactList& Contacts() const { return FContacts; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TContactList FContacts{true};
  std::unique_ptr<TAddress> FAddress;
};

}  // namespace pelok
