#pragma once
// The organisation's business partners: the company (the group and its subsidiaries) and
// the dealers that purchase orders go to (suppliers, makers, vendors and other partners).
// Both are places with an address and contacts.

#include <QString>
#include <memory>

#include "lib/contacts.h"
#include "lib/money.h"

namespace pelok {

// Stored as ordinals (sets as bit masks): keep the declared order.
enum TCompanyKindPos : int { ckpNone, ckpBefore, ckpAfter };
enum TDealerKind : int { dkSupplier, dkMaker, dkVendor, dkGeneral };

constexpr int CompanyKindPosCount = 3;
constexpr int DealerKindCount = 4;

using TDealerKinds = TEnumSet<TDealerKind, DealerKindCount>;

// "仕入先", "メーカー", "ベンダー", "取引先"; empty text for a value outside the enumeration.
QString GetDealerKindCaption(TDealerKind AValue);
// The members in ordinal order, each as its caption (ACaption) or its ordinal in decimal,
// joined by ","; empty for the empty set. The ordinal form goes into SQL IN lists.
QString DealerKindsToString(TDealerKinds AKinds, bool ACaption);

// A company, word "COMPANY". Kind is the legal-form word of the name ("株式会社").
class TCompany : public TPlace {
  PELOK_ENTITY(TCompany)

 public:
  TCompany();
  ~TCompany() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // The name with the legal-form word before or after it (no blank), as KindPos says.
  QString FullName() const { return GetFullName(); }
  QString GetFullName() const;

  const QString& OwnerName() const { return FOwnerName; }
  void SetOwnerName(const QString& AValue) { FOwnerName = AValue; }
  const QString& OwnerStaffKey() const { return FOwnerStaffKey; }
  void SetOwnerStaffKey(const QString& AValue) { FOwnerStaffKey = AValue; }
  const QString& Kind() const { return FKind; }
  void SetKind(const QString& AValue) { FKind = AValue; }
  TCompanyKindPos KindPos() const { return FKindPos; }
  void SetKindPos(TCompanyKindPos AValue) { FKindPos = AValue; }
  // The invoice registration number.
  const QString& InvoiceNo() const { return FInvoiceNo; }
  void SetInvoiceNo(const QString& AValue) { FInvoiceNo = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  QString FOwnerName;
  QString FOwnerStaffKey;
  QString FKind;
  TCompanyKindPos FKindPos = ckpNone;
  QString FInvoiceNo;
};

// A business partner of purchase orders, word "DEALER". Its fraction rule, tax
// calculation and rounding are those of its invoices; an order takes them over.
class TDealer : public TCompany {
  PELOK_ENTITY(TDealer)

 public:
  TDealer();
  ~TDealer() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // The contact line of an order: the post, one blank and the contact name; the name
  // alone without a post.
  QString ContactCaption() const;

  const QString& ContactName() const { return FContactName; }
  void SetContactName(const QString& AValue) { FContactName = AValue; }
  TDealerKind DealerKind() const { return FDealerKind; }
  void SetDealerKind(TDealerKind AValue) { FDealerKind = AValue; }
  const QString& ContactPost() const { return FContactPost; }
  void SetContactPost(const QString& AValue) { FContactPost = AValue; }
  const QString& PaymentMemo() const { return FPaymentMemo; }
  void SetPaymentMemo(const QString& AValue) { FPaymentMemo = AValue; }
  TFractionType FractionType() const { return FFractionType; }
  void SetFractionType(TFractionType AValue) { FFractionType = AValue; }
  TTaxCalcMethod TaxCalcMethod() const { return FTaxCalcMethod; }
  void SetTaxCalcMethod(TTaxCalcMethod AValue) { FTaxCalcMethod = AValue; }
  TRoundType RoundType() const { return FRoundType; }
  void SetRoundType(TRoundType AValue) { FRoundType = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  QString FContactName;
  TDealerKind FDealerKind = dkGeneral;
  QString FContactPost;
  QString FPaymentMemo;
  TFractionType FFractionType = ftTrunc;
  TTaxCalcMethod FTaxCalcMethod = tcmTotal;
  TRoundType FRoundType = rtNotRound;
};

// A supplier: word "SUPPLIER", kind dkSupplier.
class TSupplier : public TDealer {
  PELOK_ENTITY(TSupplier)

 public:
  TSupplier();
};

// A maker: word "MAKER", kind dkMaker.
class TMaker : public TDealer {
  PELOK_ENTITY(TMaker)

 public:
  TMaker();
};

// A new dealer for a stored kind: a TSupplier, a TMaker, or a plain TDealer (of kind
// dkGeneral until the stored kind is read into it) for every other kind.
std::unique_ptr<TDealer> CreateDealer(TDealerKind AKind);

}  // namespace pelok
