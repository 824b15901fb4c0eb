/*
 * Turns menu enumerations into captions and menu sets into integers, comma texts and pick lists.
 * Each caption function looks its value up by ordinal in a table at the top, and the set routines
 * that build text or lists walk the ordinals upward and reuse those functions. Nothing is kept
 * between calls, so the table order and the count constants are what must stay in step with the
 * enumerations.
 */
#include "lib/menutypes.h"

#include <QStringList>

#include "lib/captiontables.h"
#include "lib/formats.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

constexpr const char16_t* MenuKindCaptions[] = {u"技術", u"店販", u"コース", u"その他"};
constexpr const char16_t* MenuTypeCaptions[] = {
    u"通常",           u"フリー", u"クレーム", u"値引き", u"コースのみ", u"プリペイドメニュー",
    u"プリペイド1回分"};
constexpr const char16_t* MenuUsageCaptions[] = {u"販売", u"店内", u"予約"};
constexpr const char16_t* MenuPropCaptions[] = {
    u"種別",   u"タイプ", u"使用方法", u"表示", u"名称", u"金額",
    u"コスト", u"仕入先", u"在庫管理", u"時間", u"作業", u"集計カテゴリ"};
constexpr const char16_t* MenuCostTypeCaptions[] = {u"仕入れ額", u"材料使用量", u"金額設定"};
constexpr const char16_t* StockManageKindCaptions[] = {u"個数", u"使用量"};
// The first entry belongs to qkNone. Without it every unit would move down by one, and qkGram (4)
// would read kg.
constexpr const char16_t* QuantityKindCaptions[] = {u"", u"ml", u"L", u"mg", u"g", u"kg"};

}  // namespace

QString GetMenuKindCaption(TMenuKind AValue) {
  return CaptionAt(MenuKindCaptions, AValue);
}
QString GetMenuTypeCaption(TMenuType AValue) {
  return CaptionAt(MenuTypeCaptions, AValue);
}
QString GetMenuUsageCaption(TMenuUsage AValue) {
  return CaptionAt(MenuUsageCaptions, AValue);
}
QString GetMenuPropCaption(TMenuProp AValue) {
  return CaptionAt(MenuPropCaptions, AValue);
}
QString GetMenuCostTypeCaption(TMenuCostType AValue) {
  return CaptionAt(MenuCostTypeCaptions, AValue);
}
QString GetStockManageKindCaption(TStockManageKind AValue) {
  return CaptionAt(StockManageKindCaptions, AValue);
}
QString GetQuantityKindCaption(TQuantityKind AValue) {
  return CaptionAt(QuantityKindCaptions, AValue);
}

QString GetMenuPropsCaption(TMenuProps AProps, const QString& ASeparator) {
  QStringList parts;
  for (int i = 0; i < MenuPropCount; ++i) {
    // A set holding bits 4 and 5 with "/" as separator gives 名称/金額.
    if (AProps.Contains(TMenuProp(i))) parts << GetMenuPropCaption(TMenuProp(i));
  }
  return parts.join(ASeparator);
}

QString MenuKindsToString(TMenuKinds AKinds, bool AsCaption) {
  QStringList parts;
  for (int i = 0; i < MenuKindCount; ++i) {
    if (!AKinds.Contains(TMenuKind(i))) continue;
    // Only the ordinal form can be read back, since StringToMenuKinds skips items that are not
    // integers.
    parts << (AsCaption ? GetMenuKindCaption(TMenuKind(i)) : QString::number(i));
  }
  return parts.join(QLatin1Char(','));
}

TMenuKinds StringToMenuKinds(const QString& AText) {
  TStringList items;
  items.SetCommaText(AText);
  TMenuKinds result;
  for (int i = 0; i < items.Count(); ++i) {
    int ordinal = 0;
    // The range test keeps foreign numbers out: "0,3,3,9" gives mkTech and mkElse, the second 3
    // setting the same bit again and 9 being dropped.
    if (TryStrToInt(items.Strings(i), ordinal) && ordinal >= 0 && ordinal < MenuKindCount) {
      result.Include(TMenuKind(ordinal));
    }
  }
  return result;
}

int MenuKindsToInt(TMenuKinds AValue) {
  // The mask of mkTech and mkElse is 1 + 8 = 9.
  return int(AValue.Bits());
}
int IntToMenuKinds(int AValue, TMenuKinds& ASet) {
  return SetFromInt(AValue, ASet);
}
int MenuUsagesToInt(TMenuUsages AValue) {
  return int(AValue.Bits());
}
int IntToMenuUsages(int AValue, TMenuUsages& ASet) {
  return SetFromInt(AValue, ASet);
}
int MenuPropsToInt(TMenuProps AValue) {
  return int(AValue.Bits());
}
int IntToMenuProps(int AValue, TMenuProps& ASet) {
  return SetFromInt(AValue, ASet);
}
int MenuOptionsToInt(TMenuOptions AValue) {
  return int(AValue.Bits());
}
int IntToMenuOptions(int AValue, TMenuOptions& ASet) {
  return SetFromInt(AValue, ASet);
}

int AttachMenuCostTypes(TStringList* AList, const QString& APrefix, TMenuCostTypes ATypes) {
  if (!AList) return -1;
  // An empty set still clears the list and returns 0, which a caller can tell from the -1 above.
  AList->Clear();
  for (int i = 0; i < MenuCostTypeCount; ++i) {
    if (ATypes.Contains(TMenuCostType(i))) {
      // The ordinal goes with the line because line index and ordinal part ways once a type is
      // left out: with mctBuy and mctAmount the second line has index 1 but integer 2.
      AList->AddInteger(APrefix + GetMenuCostTypeCaption(TMenuCostType(i)), i);
    }
  }
  return AList->Count();
}

int AttachQuantityKinds(TStringList* AList, TQuantityKinds AKinds) {
  if (!AList) return -1;
  AList->Clear();
  for (int i = 0; i < QuantityKindCount; ++i) {
    if (AKinds.Contains(TQuantityKind(i))) {
      // A selection must be read back through this integer too, not through the line index.
      AList->AddInteger(GetQuantityKindCaption(TQuantityKind(i)), i);
    }
  }
  return AList->Count();
}

}  // namespace pelok
