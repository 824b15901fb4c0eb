#pragma once
// The salon's customer: a person with the customer's type, the keys of the master
// items that classify the customer, the per-shop parameters (number at each shop), who
// introduced the customer and a visit summary. The customer's JSON is nested in the
// stored slip JSON, so its key order is a stored format.

#include <QString>
#include <memory>

#include "lib/baseobject.h"
#include "lib/datetime.h"
#include "lib/money.h"
#include "lib/objectlist.h"
#include "lib/persons.h"

namespace pelok {

class TStringList;

enum TCustomerType : int { ctFree, ctNew, ctReturn, ctFixed, ctLost };
enum TIntroducedKind : int { ikNone, ikByStaff, ikByCustomer, ikByShop };

constexpr int CustomerTypeCount = 5;
constexpr int IntroducedKindCount = 4;

using TCustomerTypes = TEnumSet<TCustomerType, CustomerTypeCount>;
using TIntroducedKinds = TEnumSet<TIntroducedKind, IntroducedKindCount>;

// The sexuality of a new customer (a value of TPerson::Sexuality); set at start-up from
// the shared settings.
extern qint8 DefaultCustomerSexuality;

// Captions; a value outside its enumeration gives an empty text.
QString GetCustomerTypeCaption(TCustomerType AValue);
QString GetIntroducedKindCaption(TIntroducedKind AValue);

// Pick lists (cleared first): one line per member in ordinal order with the ordinal
// attached as the line's integer. Return the number of lines, -1 without a list.
int AttachCustomerTypes(TStringList* AList, TCustomerTypes ATypes);
int AttachIntroducedKinds(TStringList* AList, TIntroducedKinds AKinds);

// The bit mask of a set (bit i for ordinal i), as the search options store it;
// IntToCustomerTypes ignores higher bits and returns the number of members taken.
int CustomerTypesToInt(TCustomerTypes AValue);
int IntToCustomerTypes(int AValue, TCustomerTypes& ASet);

// The type of the customer's next visit: new becomes returning, returning fixed.
TCustomerType GetNextCustomerType(TCustomerType AValue);

// Who introduced a customer.
class TIntroduced : public TObject {
 public:
  TIntroduced() = default;
  QString ClassName() const override { return QStringLiteral("TIntroduced"); }

  void Clear();
  // From another TIntroduced; other classes raise EAssignError.
  void Assign(const TObject* Source) override;
  // Another TIntroduced: the kind, the relation and the three keys (case-sensitive).
  bool Equals(const TObject* Obj) const override;

  const QString& CustomerKey() const { return FCustomerKey; }
  void SetCustomerKey(const QString& AValue) { FCustomerKey = AValue; }
  TIntroducedKind Kind() const { return FKind; }
  void SetKind(TIntroducedKind AValue) { FKind = AValue; }
  const QString& StaffKey() const { return FStaffKey; }
  void SetStaffKey(const QString& AValue) { FStaffKey = AValue; }
  // What the introducer is to the customer.
  THumanRelation Relation() const { return FRelation; }
  void SetRelation(THumanRelation AValue) { FRelation = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }

 private:
  QString FCustomerKey;
  TIntroducedKind FKind = ikNone;
  QString FStaffKey;
  THumanRelation FRelation = hrNone;
  QString FShopKey;
};

// The customer's parameters at one shop; the Key is that shop's key.
class TCustomerShopParam : public TBaseObject {
  PELOK_ENTITY(TCustomerShopParam)

 public:
  TCustomerShopParam();
  TCustomerShopParam(const QString& AShopKey, const QString& ACode);
  ~TCustomerShopParam() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // The customer's number at the shop.
  const QString& Code() const { return FCode; }
  void SetCode(const QString& AValue) { FCode = AValue; }
  const QString& MainStaffKey() const { return FMainStaffKey; }
  void SetMainStaffKey(const QString& AValue) { FMainStaffKey = AValue; }
  const QString& Prefix() const { return FPrefix; }
  void SetPrefix(const QString& AValue) { FPrefix = AValue; }
  TCustomerType CustomerType() const { return FCustomerType; }
  void SetCustomerType(TCustomerType AValue) { FCustomerType = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  QString FCode;
  QString FMainStaffKey;
  QString FPrefix;
  TCustomerType FCustomerType = ctNew;
};

using TCustomerShopParamList = TObjectList<TCustomerShopParam>;

class TCustomer : public TPerson {
  PELOK_ENTITY(TCustomer)

 public:
  TCustomer();
  ~TCustomer() override;

  void Assign(const TObject* Source) override;
  // The visit summary (LastDate, Sales, LastStaffKey, VisitCount) takes no part.
  bool Equals(const TObject* Obj) const override;

  // The parameters of the shop (key compared folding ASCII letters); nullptr when none.
  TCustomerShopParam* GetShopParam(const QString& AShopKey) const;
  // The customer's number at the shop; empty without parameters for it.
  QString GetCodeOfShop(const QString& AShopKey) const;
  // The parameters of the managing shop, added with defaults when missing. Raises
  // EApplicationError when no managing shop is set.
  TCustomerShopParam* GetManagedShopParam();
  TCustomerShopParam* ManagedShopParam() { return GetManagedShopParam(); }

  // The visit summary as name=value lines (the list is cleared first) and back.
  void GetInformationParams(TStringList& AParams) const;
  // The same lines appended to AText as one comma text, as TStringList::CommaText writes
  // them: for a list of thousands of customers without a string list each.
  void AppendInformationParamsText(QString& AText) const;
  void SetInformationParams(const TStringList& AParams);

  TCustomerType CustomerType() const { return FCustomerType; }
  void SetCustomerType(TCustomerType AValue) { FCustomerType = AValue; }
  TIntroduced& Introduced() { return *FIntroduced; }
  const TIntroduced& Introduced() const { return *FIntroduced; }
  const QString& ManagedShopKey() const { return FManagedShopKey; }
  void SetManagedShopKey(const QString& AValue) { FManagedShopKey = AValue; }
  const QString& RankKey() const { return FRankKey; }
  void SetRankKey(const QString& AValue) { FRankKey = AValue; }
  const QString& JobKey() const { return FJobKey; }
  void SetJobKey(const QString& AValue) { FJobKey = AValue; }
  const QString& MainStaffKey() const { return FMainStaffKey; }
  void SetMainStaffKey(const QString& AValue) { FMainStaffKey = AValue; }
  const QString& ReasonKey() const { return FReasonKey; }
  void SetReasonKey(const QString& AValue) { FReasonKey = AValue; }
  const QString& GenerationKey() const { return FGenerationKey; }
  void SetGenerationKey(const QString& AValue) { FGenerationKey = AValue; }
  const QString& AccessKey() const { return FAccessKey; }
  void SetAccessKey(const QString& AValue) { FAccessKey = AValue; }
  const QString& AreaKey() const { return FAreaKey; }
  void SetAreaKey(const QString& AValue) { FAreaKey = AValue; }
  const QString& MemberTypeKey() const { return FMemberTypeKey; }
  void SetMemberTypeKey(const QString& AValue) { FMemberTypeKey = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  qint32 ShopID() const { return FShopID; }
  void SetShopID(qint32 AValue) { FShopID = AValue; }
  TCustomerShopParamList& Shops() { return *FShops; }
  const TCustomerShopParamList& Shops() const { return *FShops; }
  qint32 DefaultMemoID() const { return FDefaultMemoID; }
  void SetDefaultMemoID(qint32 AValue) { FDefaultMemoID = AValue; }
  TDateTime LastDate() const { return FLastDate; }
  void SetLastDate(TDateTime AValue) { FLastDate = AValue; }
  qint32 Sales() const { return FSales; }
  void SetSales(qint32 AValue) { FSales = AValue; }
  const QString& LastStaffKey() const { return FLastStaffKey; }
  void SetLastStaffKey(const QString& AValue) { FLastStaffKey = AValue; }
  qint32 VisitCount() const { return FVisitCount; }
  void SetVisitCount(qint32 AValue) { FVisitCount = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TCustomerType FCustomerType = ctNew;
  std::unique_ptr<TIntroduced> FIntroduced;
  QString FManagedShopKey;
  QString FRankKey;
  QString FJobKey;
  QString FMainStaffKey;
  QString FReasonKey;
  QString FGenerationKey;
  QString FAccessKey;
  QString FAreaKey;
  QString FMemberTypeKey;
  QString FShopKey;
  qint32 FShopID = 0;
  std::unique_ptr<TCustomerShopParamList> FShops;
  qint32 FDefaultMemoID = 0;
  TDateTime FLastDate = 0;
  qint32 FSales = 0;
  QString FLastStaffKey;
  qint32 FVisitCount = 0;
};

// Sent with the customer-change message between screens. Receivers act only on
// customer keys (they begin with "CUSTOMER"); Param 1 asks a customer viewer to reload
// even when it shows the same customer.
struct TCustomerMessageData {
  QString ShopKey;
  QString CustomerKey;
  qint32 Param = 0;
};

}  // namespace pelok
