#pragma once
// The cash book of a shop and the customer payment records: one cash-book entry per
// movement of money through the register, the expense and income categories entries
// are booked under, and the payment records (advance, deferred or from a cash entry)
// that keep what a customer still owes or has paid in advance.

#include <QString>
#include <QtGlobal>

#include "lib/baseobject.h"
#include "lib/datetime.h"
#include "lib/hmtime.h"
#include "lib/masteritems.h"
#include "lib/money.h"
#include "lib/object.h"

namespace pelok {

// Stored as ordinals: keep the declared order.
enum TCashKind : int { ckInitial, ckSales, ckElseIn, ckCost, ckPurchase, ckReserve, ckCarried };
constexpr int CashKindCount = 7;

// A cash direction: +1 money in, -1 money out.
using TCashDirection = qint8;

// "朝釣銭", "売上", ...; empty text for a value outside the enumeration.
QString CashKindToStr(TCashKind AValue);
// -1 "出金", 0 "?", +1 "入金"; empty text for any other value.
QString CashDirectionToStr(TCashDirection AValue);

// What goes out with the message that a cash entry was saved or deleted.
struct TCashMessageData {
  qint32 Price = 0;
  TDateTime Time = 0;
};

// An expense or income category of the cash book, word "CASHCATEGORY".
class TCashCategory : public TMasterItem {
  PELOK_ENTITY(TCashCategory)

 public:
  TCashCategory();
  ~TCashCategory() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  TCashDirection Direction() const { return FDirection; }
  void SetDirection(TCashDirection AValue) { FDirection = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TCashDirection FDirection = -1;
};

// One entry of a shop's cash book. The shop, the staff member, the category, the dealer
// and the record the entry belongs to are kept as keys: the entry is stored and sent
// between workstations on its own.
class TCashItem : public TBaseObject {
  PELOK_ENTITY(TCashItem)

 public:
  // Today, now, an expense (ckCost, -1) with a zero price, tax included at today's rate.
  TCashItem();
  TCashItem(TCashDirection ADirection, const TPrice& APrice);
  // The price from one amount with tax included, at today's rate.
  TCashItem(TCashDirection ADirection, qint32 AValue);
  // An entry of the kind, with the kind's direction.
  explicit TCashItem(TCashKind AKind);
  ~TCashItem() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // The shop's ID and key (the shop object itself stays with the caller).
  void ApplyShopParam(int AShopID, const QString& AShopKey);

  TDate Date() const { return FDate; }
  void SetDate(TDate AValue) { FDate = AValue; }
  TCashDirection Direction() const { return FDirection; }
  void SetDirection(TCashDirection AValue) { FDirection = AValue; }
  const TPrice& Price() const { return FPrice; }
  void SetPrice(const TPrice& AValue) { FPrice = AValue; }
  TCashKind Kind() const { return FKind; }
  void SetKind(TCashKind AValue) { FKind = AValue; }
  THMTime Time() const { return FTime; }
  void SetTime(const THMTime& AValue) { FTime = AValue; }
  const QString& StaffKey() const { return FStaffKey; }
  void SetStaffKey(const QString& AValue) { FStaffKey = AValue; }
  const QString& CategoryKey() const { return FCategoryKey; }
  void SetCategoryKey(const QString& AValue) { FCategoryKey = AValue; }
  const QString& RelativeKey() const { return FRelativeKey; }
  void SetRelativeKey(const QString& AValue) { FRelativeKey = AValue; }
  int ShopID() const { return FShopID; }
  void SetShopID(int AValue) { FShopID = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  TTaxType TaxType() const { return FTaxType; }
  void SetTaxType(TTaxType AValue) { FTaxType = AValue; }
  const QString& DealerKey() const { return FDealerKey; }
  void SetDealerKey(const QString& AValue) { FDealerKey = AValue; }
  double TaxRate() const { return FTaxRate; }
  void SetTaxRate(double AValue) { FTaxRate = AValue; }

  // The amount the entry shows: with tax for ttInclude, without tax otherwise.
  qint32 PriceValue() const { return FPrice.GetValue(FTaxType); }
  // Sets the whole price from one amount of the entry's tax type. The rate is always
  // today's, not the entry's TaxRate.
  void SetPriceValue(qint32 AValue) { FPrice.SetValue(AValue, FTaxType, -1); }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TDate FDate;
  TCashDirection FDirection = -1;
  TPrice FPrice;
  TCashKind FKind = ckCost;
  THMTime FTime;
  QString FStaffKey;
  QString FCategoryKey;
  QString FRelativeKey;
  qint32 FShopID = 0;
  QString FShopKey;
  TTaxType FTaxType = ttInclude;
  QString FDealerKey;
  double FTaxRate;
};

// One customer payment record. It has no JSON form and is not a business object: it
// copies only from another payment.
class TPayment : public TObject {
 public:
  TPayment();
  explicit TPayment(TPaymentType APaymentType);
  // A payment of the type for the cash entry (see ApplyCash).
  TPayment(TPaymentType APaymentType, const TCashItem& ACash);
  ~TPayment() override;

  QString ClassName() const override { return QStringLiteral("TPayment"); }
  // Copies every field but the ID; EAssignError for any other class.
  void Assign(const TObject* Source) override;
  // ID, RegisterTime, UpdateTime and UpdateKey take no part.
  bool Equals(const TObject* Obj) const override;

  // The entry's shop key, its shown amount and a reference "CASH" to its key.
  void ApplyCash(const TCashItem& ACash);

  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime AValue) { FDate = AValue; }
  qint32 Price() const { return FPrice; }
  void SetPrice(qint32 AValue) { FPrice = AValue; }
  TDateTime PaidDate() const { return FPaidDate; }
  void SetPaidDate(TDateTime AValue) { FPaidDate = AValue; }
  const QString& Memo() const { return FMemo; }
  void SetMemo(const QString& AValue) { FMemo = AValue; }
  TPaymentType PaymentType() const { return FPaymentType; }
  void SetPaymentType(TPaymentType AValue) { FPaymentType = AValue; }
  const QString& ReferenceKey() const { return FReferenceKey; }
  void SetReferenceKey(const QString& AValue) { FReferenceKey = AValue; }
  const QString& ReferenceType() const { return FReferenceType; }
  void SetReferenceType(const QString& AValue) { FReferenceType = AValue; }
  TPaymentStatus Status() const { return FStatus; }
  void SetStatus(TPaymentStatus AValue) { FStatus = AValue; }
  const QString& CategoryKey() const { return FCategoryKey; }
  void SetCategoryKey(const QString& AValue) { FCategoryKey = AValue; }
  bool Completed() const { return FCompleted; }
  void SetCompleted(bool AValue) { FCompleted = AValue; }
  qint32 Balance() const { return FBalance; }
  void SetBalance(qint32 AValue) { FBalance = AValue; }
  qint32 ID() const { return FID; }
  void SetID(qint32 AValue) { FID = AValue; }
  TDateTime RegisterTime() const { return FRegisterTime; }
  void SetRegisterTime(TDateTime AValue) { FRegisterTime = AValue; }
  bool Deleted() const { return FDeleted; }
  void SetDeleted(bool AValue) { FDeleted = AValue; }
  TDateTime UpdateTime() const { return FUpdateTime; }
  void SetUpdateTime(TDateTime AValue) { FUpdateTime = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  const QString& UpdateKey() const { return FUpdateKey; }
  void SetUpdateKey(const QString& AValue) { FUpdateKey = AValue; }
  const QString& Key() const { return FKey; }
  void SetKey(const QString& AValue) { FKey = AValue; }

 private:
  TDateTime FDate;
  qint32 FPrice = 0;
  TDateTime FPaidDate = 0;
  QString FMemo;
  TPaymentType FPaymentType = ptCash;
  QString FReferenceKey;
  QString FReferenceType;
  TPaymentStatus FStatus = psNone;
  QString FCategoryKey;
  bool FCompleted = false;
  qint32 FBalance = 0;
  qint32 FID = 0;
  TDateTime FRegisterTime;
  bool FDeleted = false;
  TDateTime FUpdateTime;
  QString FShopKey;
  QString FUpdateKey;
  QString FKey;
};

}  // namespace pelok
