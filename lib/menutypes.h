#pragma once
// The enumerations of menus with their Japanese captions, and the conversions of the
// menu sets to the integers and texts they are stored as. Enumerations are stored as
// their ordinals and sets as bit masks (bit n for ordinal n): keep the declared order.
// Each enumeration has a fixed underlying type so that any stored ordinal can be held.

#include <QString>

#include "lib/money.h"

namespace pelok {

class TStringList;

enum TMenuKind : int { mkTech, mkItem, mkCourse, mkElse };
enum TMenuType : int { mtNormal, mtFree, mtClaim, mtOff, mtCourseItem, mtPrepaid, mtPrepaidItem };
enum TMenuUsage : int { muSale, muInner, muReserve };
enum TMenuProp : int {
  mpKind,
  mpType,
  mpUsage,
  mpVisibility,
  mpName,
  mpPrice,
  mpCost,
  mpSupplier,
  mpStock,
  mpMinutes,
  mpWork,
  mpAggregate
};
enum TMenuCostType : int { mctBuy, mctMaterial, mctAmount };
enum TStockManageKind : int { smkCount, smkQuantity };
enum TQuantityKind : int { qkNone, qkMilliliter, qkliter, qkMilligram, qkGram, qkKilogram };
enum TMenuOption : int { moShowQuantity };
enum TMenuSheetKind : int { mskSale, mskStock };

constexpr int MenuKindCount = 4;
constexpr int MenuTypeCount = 7;
constexpr int MenuUsageCount = 3;
constexpr int MenuPropCount = 12;
constexpr int MenuCostTypeCount = 3;
constexpr int StockManageKindCount = 2;
constexpr int QuantityKindCount = 6;
constexpr int MenuOptionCount = 1;
constexpr int MenuSheetKindCount = 2;

using TMenuKinds = TEnumSet<TMenuKind, MenuKindCount>;
using TMenuUsages = TEnumSet<TMenuUsage, MenuUsageCount>;
using TMenuProps = TEnumSet<TMenuProp, MenuPropCount>;
using TMenuOptions = TEnumSet<TMenuOption, MenuOptionCount>;
using TMenuCostTypes = TEnumSet<TMenuCostType, MenuCostTypeCount>;
using TQuantityKinds = TEnumSet<TQuantityKind, QuantityKindCount>;

// The settings a menu sheet can keep per menu are the menu properties mpUsage to
// mpMinutes; their set keeps the TMenuProp bits, so it is stored with the TMenuProps
// routines.
using TMenuManage = TMenuProp;
using TMenuManages = TMenuProps;
constexpr TMenuManages MenuManageRange = TMenuManages::FromBits(0x3FCu);  // bits 2..9

// Captions; a value outside its enumeration gives an empty text.
QString GetMenuKindCaption(TMenuKind AValue);
QString GetMenuTypeCaption(TMenuType AValue);
QString GetMenuUsageCaption(TMenuUsage AValue);
QString GetMenuPropCaption(TMenuProp AValue);
QString GetMenuCostTypeCaption(TMenuCostType AValue);
QString GetStockManageKindCaption(TStockManageKind AValue);
QString GetQuantityKindCaption(TQuantityKind AValue);

// The captions of the members in ordinal order joined by ASeparator.
QString GetMenuPropsCaption(TMenuProps AProps, const QString& ASeparator);
// The members in ordinal order, as captions or as decimal ordinals, joined by ","
// ("0,3"); empty for the empty set.
QString MenuKindsToString(TMenuKinds AKinds, bool AsCaption);
// Reads a comma list of ordinals; items that are not the ordinal of a kind are skipped.
TMenuKinds StringToMenuKinds(const QString& AText);

// Bit masks. IntToX takes the members whose bit is set (other bits are ignored) and
// returns how many it took.
int MenuKindsToInt(TMenuKinds AValue);
int IntToMenuKinds(int AValue, TMenuKinds& ASet);
int MenuUsagesToInt(TMenuUsages AValue);
int IntToMenuUsages(int AValue, TMenuUsages& ASet);
int MenuPropsToInt(TMenuProps AValue);
int IntToMenuProps(int AValue, TMenuProps& ASet);
int MenuOptionsToInt(TMenuOptions AValue);
int IntToMenuOptions(int AValue, TMenuOptions& ASet);

// Fill a pick list (cleared first) with one line per member in ordinal order, the
// ordinal attached to the line as its integer; the cost-type lines begin with APrefix.
// Return the number of lines, -1 without a list.
int AttachMenuCostTypes(TStringList* AList, const QString& APrefix, TMenuCostTypes ATypes);
int AttachQuantityKinds(TStringList* AList, TQuantityKinds AKinds);

}  // namespace pelok
