/*
 * Creates, copies, compares and stores as JSON the cash-book entries and their categories, and
 * makes payment records from entries. The constructors with arguments first run the default one,
 * which takes today's values, and then overwrite what they were given. Categories and entries pass
 * copying, comparing and JSON on to their base classes, while a payment copies all its fields
 * itself. The methods name their fields one by one, so a new field of an entry has to be added to
 * Assign, Equals, SaveToJson and LoadFromJson alike.
 */
#include "lib/cashitems.h"

#include <limits>

#include "lib/clock.h"
#include "lib/tax.h"

namespace pelok {

namespace {

// Indexed by the ordinal of TCashKind, so the captions must follow its order. One caption too few
// would still compile and leave a null entry at the end.
constexpr const char16_t* CashKindCaptions[CashKindCount] = {
    u"朝釣銭", u"売上", u"入金", u"出金", u"仕入れ", u"予約金", u"繰越金"};

// A stored direction outside the signed 8-bit range would wrap into another value;
// such a number keeps the current one.
TCashDirection DirectionOf(qint32 AValue, TCashDirection ACurrent) {
  // Unchecked, 255 would become -1 and turn into money going out.
  if (AValue < std::numeric_limits<TCashDirection>::min() ||
      AValue > std::numeric_limits<TCashDirection>::max()) {
    return ACurrent;
  }
  // Any value that fits is accepted, not just -1, 0 and 1; CashDirectionToStr has empty text for
  // the others.
  return TCashDirection(AValue);
}

}  // namespace

QString CashKindToStr(TCashKind AValue) {
  // The enumeration can hold any int, so the index is checked before the table is read.
  if (AValue < 0 || AValue >= CashKindCount) return QString();
  return QString::fromUtf16(CashKindCaptions[AValue]);
}

QString CashDirectionToStr(TCashDirection AValue) {
  switch (AValue) {
    case -1:
      return QStringLiteral("出金");
    case 0:
      return QStringLiteral("?");
    case 1:
      return QStringLiteral("入金");
    default:
      return QString();
  }
}

// --- TCashCategory -----------------------------------------------------------------

TCashCategory::TCashCategory() {
  SetMasterType(QStringLiteral("CASHCATEGORY"));
}

TCashCategory::~TCashCategory() = default;

void TCashCategory::Assign(const TObject* Source) {
  if (Source == this) return;
  // Another class of source leaves the direction as it is, and only the base part is handed on.
  if (const auto* src = dynamic_cast<const TCashCategory*>(Source)) FDirection = src->FDirection;
  TMasterItem::Assign(Source);
}

bool TCashCategory::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TCashCategory*>(Obj);
  if (!other) return false;
  return FDirection == other->FDirection && TMasterItem::Equals(Obj);
}

void TCashCategory::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonInteger("Direction", FDirection);
}

void TCashCategory::LoadFromJson() {
  TMasterItem::LoadFromJson();
  // The current direction serves twice: for a missing key and for a number that does not fit.
  FDirection = DirectionOf(ReadJsonInteger("Direction", FDirection), FDirection);
}

// --- TCashItem ---------------------------------------------------------------------

TCashItem::TCashItem()
    : FDate(pelok::Date()), FTime(pelok::Now()), FTaxRate(TTax::GetRate(pelok::Date())) {}

// The kind stays ckCost even when the direction is +1; a caller that wants another kind sets it
// afterwards.
TCashItem::TCashItem(TCashDirection ADirection, const TPrice& APrice) : TCashItem() {
  FDirection = ADirection;
  FPrice = APrice;
}

TCashItem::TCashItem(TCashDirection ADirection, qint32 AValue) : TCashItem() {
  FDirection = ADirection;
  // The amount counts as including tax, which agrees with the default FTaxType, so PriceValue
  // reads the same side of the price. The -1 asks for today's rate.
  FPrice.SetValue(AValue, ttInclude, -1);
}

TCashItem::TCashItem(TCashKind AKind) : TCashItem() {
  FKind = AKind;
  // Purchases, costs, carried amounts and unknown kinds all go out. The direction is derived only
  // here: a later SetKind does not change it.
  switch (AKind) {
    case ckInitial:
    case ckSales:
    case ckElseIn:
    case ckReserve:
      FDirection = 1;
      break;
    default:
      FDirection = -1;
      break;
  }
}

TCashItem::~TCashItem() = default;

void TCashItem::ApplyShopParam(int AShopID, const QString& AShopKey) {
  FShopID = AShopID;
  FShopKey = AShopKey;
}

void TCashItem::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TCashItem*>(Source)) {
    FShopID = src->FShopID;
    FShopKey = src->FShopKey;
    FDate = src->FDate;
    FTime = src->FTime;
    FDirection = src->FDirection;
    FPrice = src->FPrice;
    FKind = src->FKind;
    FStaffKey = src->FStaffKey;
    FCategoryKey = src->FCategoryKey;
    FRelativeKey = src->FRelativeKey;
    FDealerKey = src->FDealerKey;
    // PriceValue chooses the amount by the tax type, so the type has to travel with the price.
    FTaxType = src->FTaxType;
    FTaxRate = src->FTaxRate;
  }
  TBaseObject::Assign(Source);
}

bool TCashItem::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TCashItem*>(Obj);
  if (!other) return false;
  // The date is compared by day and the time through FTime. The tax rate must match exactly,
  // without a tolerance.
  return FShopID == other->FShopID && FShopKey == other->FShopKey &&
         SameDate(FDate, other->FDate) && FTime == other->FTime &&
         FDirection == other->FDirection && FPrice == other->FPrice && FKind == other->FKind &&
         FStaffKey == other->FStaffKey && FCategoryKey == other->FCategoryKey &&
         FRelativeKey == other->FRelativeKey && FDealerKey == other->FDealerKey &&
         FTaxRate == other->FTaxRate && FTaxType == other->FTaxType && TBaseObject::Equals(Obj);
}

void TCashItem::SaveToJson() const {
  TBaseObject::SaveToJson();
  WriteJsonInteger("ShopID", FShopID);
  WriteJsonString("ShopKey", FShopKey);
  WriteJsonDateTime("Date", FDate);
  // The time is stored as the integer form of THMTime, and LoadFromJson builds it again from the
  // same integer; the two must change together.
  WriteJsonInteger("Time", int(FTime));
  WriteJsonInteger("Direction", FDirection);
  WriteJsonPrice("Price", FPrice);
  WriteJsonInteger("Kind", FKind);
  WriteJsonString("StaffKey", FStaffKey);
  WriteJsonString("CategoryKey", FCategoryKey);
  WriteJsonString("RelativeKey", FRelativeKey);
  WriteJsonString("DealerKey", FDealerKey);
  WriteJsonInteger("TaxType", FTaxType);
  WriteJsonDouble("TaxRate", FTaxRate);
}

void TCashItem::LoadFromJson() {
  TBaseObject::LoadFromJson();
  // Each current value is passed as the fallback, so loading into a used entry keeps its old
  // values where keys are missing. A new entry falls back to its defaults.
  FShopID = ReadJsonInteger("ShopID", FShopID);
  FShopKey = ReadJsonString("ShopKey", FShopKey);
  FDate = ReadJsonDateTime("Date", FDate);
  FTime = THMTime(ReadJsonInteger("Time", int(FTime)));
  FDirection = DirectionOf(ReadJsonInteger("Direction", FDirection), FDirection);
  // A missing price reads as zero, unlike the other keys.
  FPrice = ReadJsonPrice("Price");
  // The count tells the reader how many ordinals exist, so CashKindCount must grow with the
  // enumeration.
  FKind = ReadJsonEnum("Kind", FKind, CashKindCount);
  FStaffKey = ReadJsonString("StaffKey", FStaffKey);
  FCategoryKey = ReadJsonString("CategoryKey", FCategoryKey);
  FRelativeKey = ReadJsonString("RelativeKey", FRelativeKey);
  FDealerKey = ReadJsonString("DealerKey", FDealerKey);
  FTaxType = ReadJsonEnum("TaxType", FTaxType, TaxTypeCount);
  FTaxRate = ReadJsonDouble("TaxRate", FTaxRate);
}

// --- TPayment ----------------------------------------------------------------------

TPayment::TPayment() : FDate(pelok::Date()), FRegisterTime(Now()), FUpdateTime(FRegisterTime) {}

// The default constructor starts FUpdateTime from FRegisterTime, so both begin at the same
// instant. This relies on FRegisterTime being declared first in the class.
TPayment::TPayment(TPaymentType APaymentType) : TPayment() {
  FPaymentType = APaymentType;
}

// The payment keeps today's date even when the entry has another one, because ApplyCash does not
// copy the date.
TPayment::TPayment(TPaymentType APaymentType, const TCashItem& ACash) : TPayment(APaymentType) {
  ApplyCash(ACash);
}

TPayment::~TPayment() = default;

void TPayment::ApplyCash(const TCashItem& ACash) {
  FShopKey = ACash.ShopKey();
  // Takes the amount with or without tax, as the entry's tax type has it. The direction is not
  // carried over: an entry of 500 gives 500 whether money came in or went out.
  FPrice = ACash.PriceValue();
  FReferenceType = QStringLiteral("CASH");
  // The key is read at this moment, so the entry must already have its final key. Later changes to
  // the entry do not reach the payment.
  FReferenceKey = ACash.Key();
}

void TPayment::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TPayment*>(Source);
  if (!src) {
    // The base raises EAssignError here, before any field has changed.
    TObject::Assign(Source);
    return;
  }
  if (src == this) return;
  FPaymentType = src->FPaymentType;
  FDate = src->FDate;
  FShopKey = src->FShopKey;
  // The key is copied although the ID is not: the target keeps its own FID.
  FKey = src->FKey;
  FStatus = src->FStatus;
  FPrice = src->FPrice;
  FBalance = src->FBalance;
  FPaidDate = src->FPaidDate;
  FReferenceType = src->FReferenceType;
  FReferenceKey = src->FReferenceKey;
  FCategoryKey = src->FCategoryKey;
  FCompleted = src->FCompleted;
  FMemo = src->FMemo;
  FDeleted = src->FDeleted;
  FRegisterTime = src->FRegisterTime;
  FUpdateTime = src->FUpdateTime;
  FUpdateKey = src->FUpdateKey;
}

// Both dates carry a time but are compared by day, so 9:00 and 17:00 on one day are equal. Assign
// copies the register and update fields, yet a difference in them does not make two payments
// unequal.
bool TPayment::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TPayment*>(Obj);
  if (!other) return false;
  return FPaymentType == other->FPaymentType && FStatus == other->FStatus &&
         FPrice == other->FPrice && FBalance == other->FBalance &&
         FCompleted == other->FCompleted && FDeleted == other->FDeleted &&
         SameDate(FDate, other->FDate) && SameDate(FPaidDate, other->FPaidDate) &&
         FShopKey == other->FShopKey && FKey == other->FKey &&
         FReferenceType == other->FReferenceType && FReferenceKey == other->FReferenceKey &&
         FCategoryKey == other->FCategoryKey && FMemo == other->FMemo;
}

}  // namespace pelok
