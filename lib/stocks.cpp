/*
 * Gives stock movements and their lines their texts, copying, comparison and JSON form, and makes
 * the other shop's counterpart of a move. Each class deals with its own fields and hands the rest
 * to its base, so a new field has to be added to Assign, Equals, SaveToJson and LoadFromJson
 * alike. The lines of a movement travel through the TBaseList helpers as one list. Kinds and
 * reasons are stored as plain numbers, so they are checked against their range on the way to a
 * text or a field.
 */
#include "lib/stocks.h"

#include <limits>

#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/masteritems.h"

namespace pelok {

namespace {

using TStockItemOps = TBaseList<TStockItem>;

// Indexed by the ordinal of TStockReason, so the texts follow the declared order: index 3 is
// srMove. A new reason needs its text here as well as a higher StockReasonCount, or its entry is
// null.
constexpr const char16_t* StockReasonCaptions[StockReasonCount] = {
    u"不明", u"販売", u"店内使用", u"店舗移動", u"仕入れ", u"返品", u"スタッフ購入"};

// A stored kind outside the signed 8-bit range would wrap into another value; such a
// number keeps the current one.
TStockKind KindOf(qint32 AValue, TStockKind ACurrent) {
  // 255, for example, would turn into -1 and read as goods out.
  if (AValue < std::numeric_limits<TStockKind>::min() ||
      AValue > std::numeric_limits<TStockKind>::max()) {
    return ACurrent;
  }
  return TStockKind(AValue);
}

}  // namespace

QString StockDirectionToStr(TStockKind AValue) {
  switch (AValue) {
    case -1:
      return QStringLiteral("出庫");
    case 0:
      return QStringLiteral("棚卸し");
    case 1:
      return QStringLiteral("入庫");
    default:
      return QString();
  }
}

QString StockReasonToStr(TStockReason AValue) {
  // The value may come from a cast integer, so it is checked before it indexes the table.
  if (AValue < 0 || AValue >= StockReasonCount) return QString();
  return QString::fromUtf16(StockReasonCaptions[AValue]);
}

int AttachStockReasons(TStringList* AList, const QString& APrefix, TStockReasons AReasons) {
  if (!AList) return -1;
  AList->Clear();
  for (int i = 0; i < StockReasonCount; ++i) {
    if (AReasons.Contains(TStockReason(i))) {
      AList->AddInteger(APrefix + StockReasonToStr(TStockReason(i)), i);
    }
  }
  return AList->Count();
}

// --- TStockItem --------------------------------------------------------------------

TStockItem::TStockItem() = default;

TStockItem::~TStockItem() = default;

// A source of another class leaves the count and the relative key as they are, but is still passed
// to TSaleMenu.
void TStockItem::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TStockItem*>(Source)) {
    FCount = src->FCount;
    FRelativeKey = src->FRelativeKey;
  }
  TSaleMenu::Assign(Source);
}

bool TStockItem::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TStockItem*>(Obj);
  if (!other) return false;
  return FCount == other->FCount && FRelativeKey == other->FRelativeKey && TSaleMenu::Equals(Obj);
}

void TStockItem::SaveToJson() const {
  TSaleMenu::SaveToJson();
  WriteJsonInteger("Count", FCount);
  WriteJsonString("RelativeKey", FRelativeKey);
}

void TStockItem::LoadFromJson() {
  TSaleMenu::LoadFromJson();
  FCount = ReadJsonInteger("Count", FCount);
  FRelativeKey = ReadJsonString("RelativeKey", FRelativeKey);
}

// --- TStockAdjustment --------------------------------------------------------------

TStockAdjustment::TStockAdjustment() : FDate(pelok::Date()) {}

// The default constructor runs first and sets the date. A kind other than -1 and 1 keeps the
// reason srUnknown.
TStockAdjustment::TStockAdjustment(TStockKind AKind) : TStockAdjustment() {
  FKind = AKind;
  if (AKind == -1) {
    FReason = srUse;
  } else if (AKind == 1) {
    FReason = srPurchase;
  }
}

TStockAdjustment::~TStockAdjustment() = default;

// Works on a copy and then swaps the two shops. Goods out (-1) from shop A to shop B become goods
// in (+1) at shop B with shop A as the relative, and the caption is the source's name followed by
// the text for an arrival.
std::unique_ptr<TStockAdjustment> TStockAdjustment::CreateDestination(
    const TStockAdjustment& ASource) {
  auto result = CreateFrom(&ASource);
  result->SetID(0);
  result->SetKey(QString());
  if (ASource.FReason != srMove || ASource.FRelativeKind != srShop) return result;

  // The same goods seen from the other shop: that shop becomes the movement's shop and
  // the sending shop its relative; the direction turns round.
  result->ApplyShopKey(ASource.FRelativeKey);
  result->FRelativeKey = ASource.FShopKey;
  // Read from ASource, because the copy's own key was emptied above.
  result->FSourceKey = ASource.Key();
  result->FKind = ASource.FKind == -1 ? 1 : -1;
  result->FCaption =
      ASource.Name() + (result->FKind == 1 ? QStringLiteral("から移動") : QStringLiteral("へ移動"));
  return result;
}

// Takes ID and key as given, so the caller answers for their belonging together; ApplyShopKey
// derives the ID instead.
void TStockAdjustment::ApplyShopParam(int AShopID, const QString& AShopKey) {
  FShopID = AShopID;
  FShopKey = AShopKey;
}

void TStockAdjustment::ApplyShopKey(const QString& AKey) {
  QString masterType;
  int companyID = 0;
  int shopID = 0;
  int id = 0;
  // Only the shop ID is used out of the parsed parts.
  ParseKey(AKey, masterType, companyID, shopID, id);
  FShopKey = AKey;
  FShopID = shopID;
}

TStockItem* TStockAdjustment::FindItem(const QString& AMenuKey) const {
  return TStockItemOps::Find(FItems, AMenuKey);
}

void TStockAdjustment::Assign(const TObject* Source) {
  // Without this, CloneList below would get one list as both source and target.
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TStockAdjustment*>(Source)) {
    FShopID = src->FShopID;
    FShopKey = src->FShopKey;
    FKind = src->FKind;
    FEnabled = src->FEnabled;
    FReason = src->FReason;
    FDate = src->FDate;
    FRelativeKind = src->FRelativeKind;
    FRelativeKey = src->FRelativeKey;
    FStaffKey = src->FStaffKey;
    FCaption = src->FCaption;
    FSourceKey = src->FSourceKey;
    FAffectedKey = src->FAffectedKey;
    // FItems owns its lines, so they are cloned; shared pointers would be freed by both movements.
    TStockItemOps::CloneList(src->FItems, FItems);
  }
  TBaseObject::Assign(Source);
}

// The conditions stop at the first difference, so the lines are compared only when the movement's
// own fields agree.
bool TStockAdjustment::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TStockAdjustment*>(Obj);
  if (!other) return false;
  return FShopID == other->FShopID && FShopKey == other->FShopKey && FEnabled == other->FEnabled &&
         FKind == other->FKind && FReason == other->FReason && SameDate(FDate, other->FDate) &&
         FRelativeKind == other->FRelativeKind && FRelativeKey == other->FRelativeKey &&
         FStaffKey == other->FStaffKey && FSourceKey == other->FSourceKey &&
         FAffectedKey == other->FAffectedKey && FCaption == other->FCaption &&
         TStockItemOps::Equals(FItems, other->FItems) && TBaseObject::Equals(Obj);
}

void TStockAdjustment::SaveToJson() const {
  TBaseObject::SaveToJson();
  WriteJsonInteger("ShopID", FShopID);
  WriteJsonString("ShopKey", FShopKey);
  WriteJsonString("StaffKey", FStaffKey);
  WriteJsonString("Caption", FCaption);
  WriteJsonBool("Enabled", FEnabled);
  WriteJsonInteger("Kind", FKind);
  WriteJsonInteger("Reason", FReason);
  WriteJsonDateTime("Date", FDate);
  WriteJsonInteger("RelativeKind", FRelativeKind);
  WriteJsonString("RelativeKey", FRelativeKey);
  WriteJsonString("SourceKey", FSourceKey);
  WriteJsonString("AffectedKey", FAffectedKey);
  WriteJsonArray("Items", TStockItemOps::ToJsonArray(FItems, JsonAllocator()));
}

void TStockAdjustment::LoadFromJson() {
  TBaseObject::LoadFromJson();
  FShopID = ReadJsonInteger("ShopID", FShopID);
  FShopKey = ReadJsonString("ShopKey", FShopKey);
  FStaffKey = ReadJsonString("StaffKey", FStaffKey);
  FCaption = ReadJsonString("Caption", FCaption);
  FEnabled = ReadJsonBool("Enabled", FEnabled);
  // The field holds 8 bits and the stored number may be larger: 300 leaves the kind unchanged.
  FKind = KindOf(ReadJsonInteger("Kind", FKind), FKind);
  // The count stands for the ordinals that exist, 0 to 6 for a reason, so it has to grow with the
  // enumeration.
  FReason = ReadJsonEnum("Reason", FReason, StockReasonCount);
  FDate = ReadJsonDateTime("Date", FDate);
  FRelativeKind = ReadJsonEnum("RelativeKind", FRelativeKind, StockRelationCount);
  FRelativeKey = ReadJsonString("RelativeKey", FRelativeKey);
  FSourceKey = ReadJsonString("SourceKey", FSourceKey);
  FAffectedKey = ReadJsonString("AffectedKey", FAffectedKey);
  // The lines are replaced as a whole, like every child list (none when the key is
  // missing).
  TStockItemOps::ApplyJsonArray(GetJsonArray("Items"), FItems);
}

}  // namespace pelok
