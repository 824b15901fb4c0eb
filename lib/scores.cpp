/*
 * Turns rows of one fixed table into named figures and groups those into monthly targets. A row is
 * copied into an element, so later changes to an element leave the table as it was. A target built
 * with keys stores them first and then picks its rows through DefaultItemRows, where the staff key
 * decides whether the staff rows join; its getters search that list by key. Rows are addressed by
 * number, so inserting or moving one means renumbering DefaultItemRows and RatePairRows.
 */
#include "lib/scores.h"

#include <memory>

#include "lib/formats.h"
#include "lib/yearmonths.h"

namespace pelok {

namespace {

constexpr QStringView ItemStaff = u"ITEMSTAFF";
constexpr QStringView Ap = u"AP";
constexpr QStringView Work = u"WORK";
constexpr QStringView People = u"人";
constexpr QStringView Yen = u"円";
constexpr QStringView Percent = u"％";

// The rows of the default items, in item order; the staff rows only for staff targets.
struct TRowRange {
  // Both ends are included: {0, 6} stands for seven rows.
  int First, Last;
  bool StaffOnly;
};
// The order here becomes the order of a target's items, so the approach rows 26 to 31 come after
// the rates. The shop ranges add up to 7 + 14 + 5 + 3 + 6 = 35 rows, the two staff ranges to 4 + 3
// = 7 more. Rows 7 and 40 are in no range, so FindItem returns null for their keys in a default
// target.
constexpr TRowRange DefaultItemRows[] = {
    {0, 6, false},   {8, 21, false},  {22, 25, true}, {35, 39, false},
    {41, 43, false}, {26, 31, false}, {32, 34, true},
};

// Count rows and their rate rows.
constexpr int RatePairRows[][2] = {{7, 40}, {8, 41}, {9, 42}, {10, 43}, {11, 35}};

}  // namespace

// clang-format off
const TScoreItemDef ScoreItemDefs[ScoreItemDefCount] = {
    {sdtInteger, u"customerCount", u"総客数", {}, {}, People, u"来店した総客数"},
    {sdtInteger, u"techCount", u"技術客数", {}, {}, People, u"技術をした客数"},
    {sdtInteger, u"itemCount", u"店販客数", {}, {}, People, u"商品を購入した客数"},
    {sdtInteger, u"namedCount", u"指名客数", {}, {}, People, u"指名をした技術客数"},
    {sdtInteger, u"newCount", u"新規客数", {}, {}, People, u"新規で来店した客数"},
    {sdtInteger, u"returnCount", u"再来客数", {}, {}, People, u"2回めに来店した客数"},
    {sdtInteger, u"fixedCount", u"固定客数", {}, {}, People, u"3回以上来店した客数"},
    {sdtInteger, u"cutCount", u"カット客数", {}, {}, People, u"カットをした客数"},
    {sdtInteger, u"colorCount", u"カラー客数", {}, {}, People, u"カラーをした客数"},
    {sdtInteger, u"permCount", u"パーマ客数", {}, {}, People, u"パーマをした客数"},
    {sdtInteger, u"treatmentCount", u"トリートメント客数", {}, {}, People, u"トリートメントをした客数"},
    {sdtInteger, u"nextReserveCount", u"次回予約客数", {}, {}, People, u"次回予約済みの客数"},
    {sdtInteger, u"techSales", u"技術売上", {}, {}, Yen, u"技術売上"},
    {sdtInteger, u"itemSales", u"店販売上", {}, {}, Yen, u"店販売上"},
    {sdtInteger, u"totalSales", u"総売上", {}, {}, Yen, u"総売上"},
    {sdtInteger, u"techAvg", u"技術客単価", {}, {}, Yen, u"技術客の技術売上単価"},
    {sdtInteger, u"itemAvg", u"店販客単価", {}, {}, Yen, u"店販客の店販売上単価"},
    {sdtInteger, u"totalAvg", u"総客単価", {}, {}, Yen, u"客単価"},
    {sdtInteger, u"namedSales", u"指名売上", {}, {}, Yen, u"指名客の売上"},
    {sdtInteger, u"newSales", u"新規客売上", {}, {}, Yen, u"新規客の売上"},
    {sdtInteger, u"returnSales", u"再来客売上", {}, {}, Yen, u"再来客の売上"},
    {sdtInteger, u"fixedSales", u"固定客売上", {}, {}, Yen, u"固定客の売上"},
    {sdtInteger, u"techMenuSales", u"担当技術売上", ItemStaff, {}, Yen, u"担当した技術メニューの売上"},
    {sdtInteger, u"itemMenuSales", u"担当店販売上", ItemStaff, {}, Yen, u"担当した店販メニューの売上"},
    {sdtInteger, u"totalMenuSales", u"担当総売上", ItemStaff, {}, Yen, u"担当したメニューの売上"},
    {sdtInteger, u"namedMenuSales", u"担当指名売上", ItemStaff, {}, Yen, u"指名で担当したメニューの売上"},
    {sdtInteger, u"techApCount", u"技術AP数", Ap, {}, u"回", u"技術アプローチ回数"},
    {sdtInteger, u"itemApCount", u"店販AP数", Ap, {}, u"回", u"店販アプローチ回数"},
    {sdtInteger, u"totalApCount", u"総AP数", Ap, {}, u"回", u"すべてのアプローチ回数"},
    {sdtInteger, u"techApSales", u"技術AP売上", Ap, {}, Yen, u"技術アプローチ売上"},
    {sdtInteger, u"itemApSales", u"店販AP売上", Ap, {}, Yen, u"店販アプローチ売上"},
    {sdtInteger, u"totalApSales", u"総AP売上", Ap, {}, Yen, u"すべてのアプローチ売上"},
    {sdtInteger, u"workMinutes", u"作業時間", Work, {}, u"分", u"作業時間[分]"},
    {sdtFloat, u"workPoint", u"作業ポイント", Work, {}, u"P", u"作業ポイント"},
    {sdtInteger, u"workPrice", u"作業売上", Work, {}, Yen, u"作業売上"},
    {sdtFloat, u"nextReserveRate", u"次回予約率", {}, {}, Percent, u"次回予約を取れた比率"},
    {sdtFloat, u"newReturnRate", u"新規再来率", {}, {}, Percent, u"新規客の再来率"},
    {sdtFloat, u"returnReturnRate", u"再来固定率", {}, {}, Percent, u"再来客の再来率"},
    {sdtFloat, u"fixedReturnRate", u"固定再来率", {}, {}, Percent, u"固定客の再来率"},
    {sdtFloat, u"allReturnRate", u"総再来率", {}, {}, Percent, u"総客の再来率"},
    {sdtFloat, u"curRate", u"カット比率", {}, {}, Percent, u"カット客の比率"},
    {sdtFloat, u"colorRate", u"カラー比率", {}, {}, Percent, u"カラー客の比率"},
    {sdtFloat, u"permRate", u"パーマ比率", {}, {}, Percent, u"パーマ客の比率"},
    {sdtFloat, u"treatmentRate", u"トリートメント比率", {}, {}, Percent, u"トリートメント客の比率"},
};
// clang-format on

const TStringList& ScoreRatePairs() {
  // Built on the first call and kept until the program ends; the language runs this initialization
  // once even when several threads arrive together. The pair {11, 35} becomes the line
  // nextReserveCount=nextReserveRate.
  static const std::unique_ptr<TStringList> pairs = [] {
    auto list = std::make_unique<TStringList>();
    for (const auto& row : RatePairRows) {
      list->Add(ScoreItemDefs[row[0]].Key.toString() + QLatin1Char('=') +
                ScoreItemDefs[row[1]].Key.toString());
    }
    return list;
  }();
  return *pairs;
}

// The count key is the name side of its line, so a lookup by name finds the rate.
QString GetScoreRateKey(const QString& ACountKey) {
  return ScoreRatePairs().Values(ACountKey);
}

// The rate key is the value side, so the lines are walked in table order: permRate is met in the
// third line and gives permCount.
QString GetScoreCountKey(const QString& ARateKey) {
  const TStringList& pairs = ScoreRatePairs();
  for (int i = 0; i < pairs.Count(); ++i) {
    if (pairs.ValueFromIndex(i) == ARateKey) return pairs.Names(i);
  }
  return QString();
}

// --- TScoreElement -------------------------------------------------------------------

TScoreElement::TScoreElement() = default;

// The views become strings of the element's own, which the setters may then change. An empty
// Format is copied as empty and resolved later, in AsString.
TScoreElement::TScoreElement(const TScoreItemDef& ADef, double AValue)
    : FKey(ADef.Key.toString()),
      FName(ADef.Name.toString()),
      FFormat(ADef.Format.toString()),
      FDataType(ADef.DataType),
      FValue(AValue),
      FCategory(ADef.Category.toString()),
      FDescription(ADef.Description.toString()),
      FSuffix(ADef.Suffix.toString()) {}

// A null source fails the cast too and goes the same way to TObject::Assign.
void TScoreElement::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TScoreElement*>(Source);
  if (!src) {
    TObject::Assign(Source);
    return;
  }
  FKey = src->FKey;
  FName = src->FName;
  FFormat = src->FFormat;
  FDataType = src->FDataType;
  FValue = src->FValue;
  FCategory = src->FCategory;
  FDescription = src->FDescription;
  FSuffix = src->FSuffix;
}

// Value is compared without tolerance: 12.31 and 12.32 both print as 12.3 with the format 0.0 but
// are not equal.
bool TScoreElement::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TScoreElement*>(Obj);
  if (!other) return TObject::Equals(Obj);
  return FDataType == other->FDataType && FKey == other->FKey && FName == other->FName &&
         FFormat == other->FFormat && FValue == other->FValue && FCategory == other->FCategory &&
         FSuffix == other->FSuffix && FDescription == other->FDescription;
}

// The Suffix is not part of the text. With the default formats 12.34 prints as 12.3 for sdtFloat
// and as 12 for sdtInteger, while the stored Value keeps its fraction.
QString TScoreElement::AsString() const {
  QString format = FFormat;
  if (format.isEmpty()) {
    format = FDataType == sdtFloat ? QStringLiteral("0.0") : QStringLiteral("0");
  }
  return FormatFloat(format, FValue);
}

// The data type picks the parser, so set it before the text. Text that does not parse replaces the
// old figure with 0, as 12.5 does for an sdtInteger element.
void TScoreElement::SetAsString(const QString& AValue) {
  if (FDataType == sdtFloat) {
    FValue = StrToFloatDef(AValue, 0);
  } else {
    FValue = StrToIntDef(AValue, 0);
  }
}

// --- TTarget -------------------------------------------------------------------------

TTarget::TTarget() = default;

TTarget::TTarget(const QString& AShopKey, const QString& AStaffKey, int AYear, int AMonth)
    : FYear(AYear), FMonth(AMonth), FStaffKey(AStaffKey), FShopKey(AShopKey) {
  // Reads FStaffKey to choose the set, so the keys must be stored by now. Year and month are taken
  // unchecked: with month 13, YM returns 0.
  BuildDefaultItems();
}

TTarget::TTarget(const QString& AShopKey, const QString& AStaffKey, int AYM)
    : FStaffKey(AStaffKey), FShopKey(AShopKey) {
  int year = 0, month = 0;
  // 202405 gives 2024 and 5; 202413 leaves both fields at 0.
  if (DecodeYM(AYM, year, month)) {
    FYear = year;
    FMonth = month;
  }
  BuildDefaultItems();
}

// Destroys the old elements with their figures, so pointers from FindItem are invalid afterwards.
// SetStaffKey does not call it: a shop target that is given a staff key keeps its shop items until
// this runs.
int TTarget::BuildDefaultItems() {
  FItems.Clear();
  const bool staff = !FStaffKey.isEmpty();
  for (const TRowRange& range : DefaultItemRows) {
    if (range.StaffOnly && !staff) continue;
    for (int row = range.First; row <= range.Last; ++row) {
      FItems.Add(std::make_unique<TScoreElement>(ScoreItemDefs[row], 0));
    }
  }
  return FItems.Count();
}

// The target keeps ownership, but the caller may change the element through the pointer although
// the method is const. Null entries are stepped over.
TScoreElement* TTarget::FindItem(const QString& AKey) const {
  for (TScoreElement* item : FItems) {
    if (item && item->Key() == AKey) return item;
  }
  return nullptr;
}

// A missing item and an item whose figure is 0 look the same here; FindItem tells them apart.
double TTarget::GetItemValue(const QString& AKey) const {
  const TScoreElement* item = FindItem(AKey);
  return item ? item->Value() : 0;
}

int TTarget::YM() const {
  return EncodeYM(FYear, FMonth, 0);
}

// Year and month change together or not at all, so SetYM(0) does not clear them.
void TTarget::SetYM(int AValue) {
  int year = 0, month = 0;
  if (!DecodeYM(AValue, year, month)) return;
  FYear = year;
  FMonth = month;
}

void TTarget::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TTarget*>(Source);
  // Without the test for self-assignment, Clear would destroy the very items about to be copied.
  // Each item is copied into a new element, so the two targets share none; null entries are left
  // out of the copy.
  if (src && src != this) {
    FShopKey = src->FShopKey;
    FStaffKey = src->FStaffKey;
    FYear = src->FYear;
    FMonth = src->FMonth;
    FTaxType = src->FTaxType;
    FItems.Clear();
    for (const TScoreElement* item : src->FItems) {
      if (!item) continue;
      auto copy = std::make_unique<TScoreElement>();
      copy->Assign(item);
      FItems.Add(std::move(copy));
    }
  }
  TBaseObject::Assign(Source);
}

bool TTarget::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TTarget*>(Obj);
  if (!other) return false;
  if (FShopKey != other->FShopKey || FStaffKey != other->FStaffKey || FYear != other->FYear ||
      FMonth != other->FMonth || FTaxType != other->FTaxType ||
      FItems.Count() != other->FItems.Count()) {
    return false;
  }
  // Items are matched by position, so the same figures in another order are unequal. Two null
  // entries match each other; a null and an element do not.
  for (int i = 0; i < FItems.Count(); ++i) {
    const TScoreElement* a = FItems[i];
    const TScoreElement* b = other->FItems[i];
    if (!a || !b ? a != b : !a->Equals(b)) return false;
  }
  return TBaseObject::Equals(Obj);
}

}  // namespace pelok
