/*
 * Gives four kinds of menu master row their own fields on top of what TMasterItem keeps. The
 * constructor stamps the row's master type word; copying, comparing, saving and loading then
 * handle the added fields and hand the common part to the same method of TMasterItem. Saving and
 * loading meet only through the JSON key names, so a key changed on one side must change on the
 * other. Display text comes from the current fields on request, and nothing is cached.
 */
#include "lib/menumasters.h"

#include "lib/formats.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

// The last place in the pattern is a mandatory digit, so 0 gives "0" rather than empty text;
// 1234567 gives "1,234,567".
QString ThousandsGrouped(qint64 AValue) {
  return FormatFloat(QStringLiteral("#,##0"), double(AValue));
}

}  // namespace

// --- TAggregateCategory ------------------------------------------------------------

TAggregateCategory::TAggregateCategory() {
  FMasterType = QStringLiteral("AGGREGATE");
}

TAggregateCategory::~TAggregateCategory() = default;

// Value is stored as text and parsed again on every call: "4" gives 4, "abc" gives 0.
int TAggregateCategory::Parameter() const {
  return StrToIntDef(Value(), 0);
}

void TAggregateCategory::Assign(const TObject* Source) {
  if (Source == this) return;
  // A null source or a row of another kind fails the cast and leaves FMenuKind as it was; the base
  // call below still runs and deals with the common fields.
  if (const auto* src = dynamic_cast<const TAggregateCategory*>(Source)) {
    FMenuKind = src->FMenuKind;
  }
  TMasterItem::Assign(Source);
}

bool TAggregateCategory::Equals(const TObject* Obj) const {
  // The cast also yields null for a null Obj, so comparing with nothing is false, not an error.
  const auto* other = dynamic_cast<const TAggregateCategory*>(Obj);
  if (!other) return false;
  return FMenuKind == other->FMenuKind && TMasterItem::Equals(Obj);
}

void TAggregateCategory::BuildProperties() {
  TMasterItem::BuildProperties();
  Properties().Add(QStringLiteral("メニュー種別=") + GetMenuKindCaption(FMenuKind));
}

void TAggregateCategory::SaveToJson() const {
  TMasterItem::SaveToJson();
  // Written as the enumeration's ordinal, so renumbering TMenuKind would change the meaning of
  // rows already saved.
  WriteJsonInteger("MenuKind", FMenuKind);
}

void TAggregateCategory::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FMenuKind = ReadJsonEnum("MenuKind", FMenuKind, MenuKindCount);
}

// --- TMenuRank ---------------------------------------------------------------------

TMenuRank::TMenuRank() {
  FMasterType = QStringLiteral("MENURANK");
}

TMenuRank::~TMenuRank() = default;

void TMenuRank::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TMenuRank*>(Source)) {
    FTaxType = src->FTaxType;
    FMinPrice = src->FMinPrice;
    FMaxPrice = src->FMaxPrice;
  }
  TMasterItem::Assign(Source);
}

// Both bounds and the tax type count: bands of 1000 to 5000 that differ only in tax type are
// unequal.
bool TMenuRank::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TMenuRank*>(Obj);
  if (!other) return false;
  return FTaxType == other->FTaxType && FMinPrice == other->FMinPrice &&
         FMaxPrice == other->FMaxPrice && TMasterItem::Equals(Obj);
}

QString TMenuRank::GetInformation() const {
  return Name() + ThousandsGrouped(FMinPrice) + QStringLiteral(" 円 ～ ") +
         ThousandsGrouped(FMaxPrice) + QStringLiteral(" 円");
}

void TMenuRank::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonInteger("TaxType", FTaxType);
  WriteJsonInteger("MinPrice", FMinPrice);
  WriteJsonInteger("MaxPrice", FMaxPrice);
}

void TMenuRank::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FTaxType = ReadJsonEnum("TaxType", FTaxType, TaxTypeCount);
  // The bounds are taken as they come, without being put in order; a band whose minimum exceeds
  // its maximum contains no price.
  FMinPrice = ReadJsonInteger("MinPrice", FMinPrice);
  FMaxPrice = ReadJsonInteger("MaxPrice", FMaxPrice);
}

// --- TService ----------------------------------------------------------------------

TService::TService() {
  FMasterType = QStringLiteral("SERVICE");
}

TService::~TService() = default;

void TService::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TService*>(Source)) FMenuKinds = src->FMenuKinds;
  TMasterItem::Assign(Source);
}

bool TService::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TService*>(Obj);
  if (!other) return false;
  return FMenuKinds == other->FMenuKinds && TMasterItem::Equals(Obj);
}

QString TService::GetInformation() const {
  return Name() + QLatin1Char('(') + MenuKindsToString(FMenuKinds, true) + QLatin1Char(')');
}

void TService::BuildProperties() {
  TMasterItem::BuildProperties();
  // Captions are gathered in ordinal order, with a space after every one, so the line ends in a
  // space; an empty set leaves just the label.
  QString kinds;
  for (int i = 0; i < MenuKindCount; ++i) {
    if (FMenuKinds.Contains(TMenuKind(i)))
      kinds += GetMenuKindCaption(TMenuKind(i)) + QLatin1Char(' ');
  }
  Properties().Add(QStringLiteral("メニュー種別=") + kinds);
}

void TService::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonInteger("MenuKinds", MenuKindsToInt(FMenuKinds));
}

void TService::LoadFromJson() {
  TMasterItem::LoadFromJson();
  // The current set is turned into a mask before IntToMenuKinds receives that same set by
  // reference, so the default passed to the reader still reflects the old members.
  IntToMenuKinds(ReadJsonInteger("MenuKinds", MenuKindsToInt(FMenuKinds)), FMenuKinds);
}

// --- TWork -------------------------------------------------------------------------

TWork::TWork() {
  FMasterType = QStringLiteral("WORK");
}

TWork::~TWork() = default;

void TWork::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TWork*>(Source)) {
    FPrice = src->FPrice;
    FPoint = src->FPoint;
    FMinutes = src->FMinutes;
  }
  TMasterItem::Assign(Source);
}

bool TWork::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TWork*>(Obj);
  if (!other) return false;
  // Points are compared as exact doubles: one computed as 0.1 + 0.2 differs from one entered as
  // 0.3.
  return FPrice == other->FPrice && FPoint == other->FPoint && FMinutes == other->FMinutes &&
         TMasterItem::Equals(Obj);
}

QString TWork::GetInformation() const {
  // The arguments are filled into the literal before the name is joined on, so a "%1" inside a
  // name stays as typed.
  return Name() + QStringLiteral(" %1 分 / %2 ポイント / %3 ")
                      .arg(QString::number(FMinutes),
                           FormatFloat(QStringLiteral("#,##0.00"), FPoint), FPrice.ToString());
}

void TWork::BuildProperties() {
  TMasterItem::BuildProperties();
  // This pattern drops decimals and grouping: 12.3 points appear here as "12", while
  // GetInformation shows "12.30". Of the price, only the amount without tax is listed.
  const QString zero = QStringLiteral("0");
  Properties().Add(QStringLiteral("作業ポイント=") + FormatFloat(zero, FPoint));
  Properties().Add(QStringLiteral("作業金額=") + FormatFloat(zero, FPrice.WithoutTax));
  Properties().Add(QStringLiteral("作業時間=") + FormatFloat(zero, FMinutes));
}

void TWork::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonPrice("Price", FPrice);
  WriteJsonDouble("Point", FPoint);
  WriteJsonInteger("Minutes", FMinutes);
}

void TWork::LoadFromJson() {
  TMasterItem::LoadFromJson();
  // Unlike points and minutes, the price is read without passing in the current one, so whatever
  // the reader returns replaces it.
  FPrice = ReadJsonPrice("Price");
  FPoint = ReadJsonDouble("Point", FPoint);
  FMinutes = ReadJsonInteger("Minutes", FMinutes);
}

}  // namespace pelok
