/*
 * Builds companies and dealers as layers over TPlace: TCompany and TDealer each copy, compare,
 * save and load their own fields and hand the rest to their base. CreateDealer picks the class for
 * a dealer kind, and loading can then fill in the fields. The constructors run from base to
 * derived and each sets the type word, so the most derived class decides it. The helpers at the
 * top turn dealer kinds into captions or ordinals.
 */
#include "lib/companies.h"

#include <QStringList>

namespace pelok {

namespace {

// Indexed by the ordinal of TDealerKind, so the captions must stay in the order of the
// enumeration.
constexpr const char16_t* DealerKindCaptions[DealerKindCount] = {u"仕入先", u"メーカー",
                                                                 u"ベンダー", u"取引先"};

}  // namespace

QString GetDealerKindCaption(TDealerKind AValue) {
  // An enum variable can hold a number outside its named values, for example after a cast, so both
  // ends are checked before the array is read.
  if (AValue < 0 || AValue >= DealerKindCount) return QString();
  return QString::fromUtf16(DealerKindCaptions[AValue]);
}

QString DealerKindsToString(TDealerKinds AKinds, bool ACaption) {
  QStringList parts;
  for (int i = 0; i < DealerKindCount; ++i) {
    // Walking the ordinals fixes the order of the output: a set of dkGeneral and dkSupplier gives
    // "0,3", or "仕入先,取引先" as captions.
    if (!AKinds.Contains(TDealerKind(i))) continue;
    parts << (ACaption ? GetDealerKindCaption(TDealerKind(i)) : QString::number(i));
  }
  return parts.join(QLatin1Char(','));
}

std::unique_ptr<TDealer> CreateDealer(TDealerKind AKind) {
  switch (AKind) {
    case dkSupplier:
      return std::make_unique<TSupplier>();
    case dkMaker:
      return std::make_unique<TMaker>();
    // dkVendor and dkGeneral have no class of their own.
    default:
      return std::make_unique<TDealer>();
  }
}

// --- TCompany ----------------------------------------------------------------------

TCompany::TCompany() {
  FMasterType = QStringLiteral("COMPANY");
}

TCompany::~TCompany() = default;

QString TCompany::GetFullName() const {
  switch (FKindPos) {
    case ckpBefore:
      return FKind + Name();
    case ckpAfter:
      return Name() + FKind;
    // ckpNone leaves the legal-form word out even when FKind is filled.
    default:
      return Name();
  }
}

void TCompany::Assign(const TObject* Source) {
  if (Source == this) return;
  // A source that is only a TPlace fails this cast: the company fields keep their values, and the
  // call to the base below still runs.
  if (const auto* src = dynamic_cast<const TCompany*>(Source)) {
    FOwnerName = src->FOwnerName;
    FOwnerStaffKey = src->FOwnerStaffKey;
    FKind = src->FKind;
    FKindPos = src->FKindPos;
    FInvoiceNo = src->FInvoiceNo;
  }
  TPlace::Assign(Source);
}

bool TCompany::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TCompany*>(Obj);
  if (!other) return false;
  return FOwnerName == other->FOwnerName && FOwnerStaffKey == other->FOwnerStaffKey &&
         FKind == other->FKind && FKindPos == other->FKindPos && FInvoiceNo == other->FInvoiceNo &&
         TPlace::Equals(Obj);
}

void TCompany::SaveToJson() const {
  TPlace::SaveToJson();
  WriteJsonString("OwnerName", FOwnerName);
  WriteJsonString("OwnerStaffKey", FOwnerStaffKey);
  WriteJsonString("Kind", FKind);
  WriteJsonInteger("KindPos", FKindPos);
  WriteJsonString("InvoiceNo", FInvoiceNo);
}

void TCompany::LoadFromJson() {
  TPlace::LoadFromJson();
  FOwnerName = ReadJsonString("OwnerName", FOwnerName);
  FOwnerStaffKey = ReadJsonString("OwnerStaffKey", FOwnerStaffKey);
  FKind = ReadJsonString("Kind", FKind);
  // The ordinal is read with CompanyKindPosCount beside it, so that constant must grow with the
  // enumeration.
  FKindPos = ReadJsonEnum("KindPos", FKindPos, CompanyKindPosCount);
  FInvoiceNo = ReadJsonString("InvoiceNo", FInvoiceNo);
}

// --- TDealer -----------------------------------------------------------------------

TDealer::TDealer() {
  FMasterType = QStringLiteral("DEALER");
}

TDealer::~TDealer() = default;

QString TDealer::ContactCaption() const {
  if (FContactPost.isEmpty()) return FContactName;
  return FContactPost + QLatin1Char(' ') + FContactName;
}

void TDealer::Assign(const TObject* Source) {
  if (Source == this) return;
  // A plain TCompany as source leaves the dealer fields alone, including the kind that the
  // TSupplier or TMaker constructor set.
  if (const auto* src = dynamic_cast<const TDealer*>(Source)) {
    FDealerKind = src->FDealerKind;
    FContactName = src->FContactName;
    FContactPost = src->FContactPost;
    FPaymentMemo = src->FPaymentMemo;
    FRoundType = src->FRoundType;
    FFractionType = src->FFractionType;
    FTaxCalcMethod = src->FTaxCalcMethod;
  }
  TCompany::Assign(Source);
}

bool TDealer::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TDealer*>(Obj);
  if (!other) return false;
  return FContactName == other->FContactName && FContactPost == other->FContactPost &&
         FPaymentMemo == other->FPaymentMemo && FDealerKind == other->FDealerKind &&
         FRoundType == other->FRoundType && FFractionType == other->FFractionType &&
         FTaxCalcMethod == other->FTaxCalcMethod && TCompany::Equals(Obj);
}

void TDealer::SaveToJson() const {
  TCompany::SaveToJson();
  WriteJsonString("ContactName", FContactName);
  WriteJsonInteger("DealerKind", FDealerKind);
  WriteJsonString("ContactPost", FContactPost);
  WriteJsonString("PaymentMemo", FPaymentMemo);
  WriteJsonInteger("FractionType", FFractionType);
  WriteJsonInteger("TaxCalcMethod", FTaxCalcMethod);
  WriteJsonInteger("RoundType", FRoundType);
}

void TDealer::LoadFromJson() {
  TCompany::LoadFromJson();
  FContactName = ReadJsonString("ContactName", FContactName);
  FDealerKind = ReadJsonEnum("DealerKind", FDealerKind, DealerKindCount);
  FContactPost = ReadJsonString("ContactPost", FContactPost);
  FPaymentMemo = ReadJsonString("PaymentMemo", FPaymentMemo);
  FFractionType = ReadJsonEnum("FractionType", FFractionType, FractionTypeCount);
  FTaxCalcMethod = ReadJsonEnum("TaxCalcMethod", FTaxCalcMethod, TaxCalcMethodCount);
  FRoundType = ReadJsonEnum("RoundType", FRoundType, RoundTypeCount);
}

// --- TSupplier, TMaker -------------------------------------------------------------

TSupplier::TSupplier() {
  FMasterType = QStringLiteral("SUPPLIER");
  // Replaces the dkGeneral default of TDealer. It is a starting value only: Assign and
  // LoadFromJson can change the kind later, while the class of the object stays.
  SetDealerKind(dkSupplier);
}

TMaker::TMaker() {
  FMasterType = QStringLiteral("MAKER");
  SetDealerKind(dkMaker);
}

}  // namespace pelok
