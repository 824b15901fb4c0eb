/*
 * Implements sale menus, menu categories and menu sheets on top of a common master item. Settings
 * flow downwards: a category takes over those of its parent, then creates menus of its kind and
 * applies itself to them, and a menu's own inherit set decides which of the optional settings it
 * accepts. A sheet holds a list of menus, which it sorts, renumbers, counts per category and shows
 * or hides. Each class copies, compares, saves and loads its own fields next to a call of the base
 * method, so a new persistent field has to be added in each of those methods. The category counts
 * of a sheet are derived data, valid only for the menus as they were at the last ResetCounts.
 */
#include "lib/menus.h"

#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/tax.h"
#include "lib/textutils.h"

namespace pelok {

namespace {

// An amount or count with thousands separators ("1,234").
QString Grouped(qint64 AValue) {
  // The count passes through a double, which holds whole numbers exactly up to 2^53; beyond that
  // the last digits may be rounded.
  return FormatFloat(QStringLiteral("#,##0"), double(AValue));
}

// Each inherited setting's caption followed by one blank.
QString InheritsText(TMenuProps AProps) {
  QString result;
  // Captions come out in the order of the enum values, whatever order the set was built in. An
  // empty set gives an empty string.
  for (int i = 0; i < MenuPropCount; ++i) {
    if (AProps.Contains(TMenuProp(i)))
      result += GetMenuPropCaption(TMenuProp(i)) + QLatin1Char(' ');
  }
  return result;
}

using TMenuListOps = TBaseList<TSaleMenu>;

}  // namespace

// --- TSaleMenu ---------------------------------------------------------------------

TSaleMenu::TSaleMenu() : FTaxType(DefaultTaxType), FTaxRate(TTax::GetRate(Date())) {
  // The rate taken in the initializer is the one for the day the object is created. It is then a
  // plain stored value and does not follow later rate changes unless it is set or loaded again.
  FMasterType = QStringLiteral("MENU");
}

// Delegates to the default constructor first, which supplies the master type, tax type and current
// tax rate, and then overwrites the member defaults by kind. The two constructors give different
// menus: the default one leaves payment, printing, score and points off, while this one switches
// them on.
TSaleMenu::TSaleMenu(TMenuKind AKind) : TSaleMenu() {
  FKind = AKind;
  // The inherit set chosen here matters as soon as a category is applied. For example, an item
  // lacks mpWork, so it never receives the category's work keys by default, whereas the other
  // kinds do.
  switch (AKind) {
    case mkTech:
    case mkCourse:
      FCostType = mctMaterial;
      FManageStock = false;
      FManageKind = smkQuantity;
      FQuantityKind = qkMilliliter;
      FInherits = TMenuProps{mpKind, mpType, mpVisibility, mpPrice, mpWork, mpAggregate};
      FOptions = TMenuOptions();
      break;
    case mkItem:
      FCostType = mctBuy;
      FManageStock = true;
      FManageKind = smkCount;
      FQuantityKind = qkMilliliter;
      FInherits = TMenuProps{mpKind, mpType,     mpUsage, mpVisibility, mpPrice,
                             mpCost, mpSupplier, mpStock, mpAggregate};
      // Showing the quantity is on from the start, but the quantity set below is 0, so the display
      // name stays bare until a positive quantity is entered.
      FOptions = TMenuOptions{moShowQuantity};
      break;
    // Other kinds inherit both cost and work, and have no quantity unit, which also keeps a
    // quantity out of their display name.
    default:
      FCostType = mctBuy;
      FManageStock = false;
      FManageKind = smkCount;
      FQuantityKind = qkNone;
      FInherits =
          TMenuProps{mpKind, mpType, mpUsage, mpVisibility, mpPrice, mpCost, mpWork, mpAggregate};
      FOptions = TMenuOptions();
      break;
  }
  FMenuType = mtNormal;
  FMinutes = 0;
  FUsages = TMenuUsages{muSale};
  FSupplierKey.clear();
  FMakerKey.clear();
  FCategoryKey.clear();
  FServiceKey.clear();
  FWarningCount = 0;
  FAggregates = 0;
  FNeedPayment = true;
  FPrintable = true;
  FIncludeScore = true;
  FIncludePoint = true;
  FConsumption = 0;
  FQuantity = 0;
  FStockCount = 0;
  FWorkKeys.Clear();
  FSubMenus.Clear();
}

TSaleMenu::~TSaleMenu() = default;

// Replaces the whole set and recomputes the stored visibility. A visibility set by hand or taken
// from a category is therefore overwritten by the next change of usages.
void TSaleMenu::SetUsages(TMenuUsages AValue) {
  FUsages = AValue;
  UpdateVisible();
}

// Changes one usage and leaves the others as they are. It works on a copy and hands it to
// SetUsages, so the visibility follows: removing the last usage hides the menu.
void TSaleMenu::SetUsage(TMenuUsage AUsage, bool AValue) {
  TMenuUsages usages = FUsages;
  if (AValue) {
    usages.Include(AUsage);
  } else {
    usages.Exclude(AUsage);
  }
  SetUsages(usages);
}

// Any usage is enough, not just sale: a menu with only muReserve becomes visible here. A deleted
// menu stays hidden whatever its usages are. Call it again after the deleted state changes, since
// the result is stored rather than computed on reading.
bool TSaleMenu::UpdateVisible() {
  FVisible = !FUsages.Empty() && !Deleted();
  return FVisible;
}

// The menu's own inherit set is consulted, not that of the category. Key, visit kind and menu kind
// are taken unconditionally, because they define where the menu belongs. Only the kind value
// changes: the defaults that the constructor derives from a kind, such as cost type or stock
// handling, are not set anew.
void TSaleMenu::ApplyCategory(const TMenuCategory* ACategory) {
  if (!ACategory) return;
  FCategoryKey = ACategory->Key();
  FServiceKey = ACategory->ServiceKey();
  FKind = ACategory->MenuKind();
  // Takes the category's flag directly, without regard to the menu's usages; a later SetUsages or
  // UpdateVisible replaces it.
  if (FInherits.Contains(mpVisibility)) FVisible = ACategory->Visible();
  if (FInherits.Contains(mpAggregate)) FAggregates = ACategory->Aggregates();
  if (FInherits.Contains(mpWork)) FWorkKeys.Assign(&ACategory->WorkKeys());
}

// The text ends with a blank when at least one sub-menu is present, and null entries are skipped.
QString TSaleMenu::GetSubMenuNames() const {
  QString result;
  for (const TSaleMenu* menu : FSubMenus) {
    if (menu) result += menu->Name() + QLatin1Char(' ');
  }
  return result;
}

QString TSaleMenu::GetDisplayName() const {
  QString result = TMasterItem::GetDisplayName();
  // All four conditions must hold before the quantity is shown. With quantity 500 and a unit other
  // than qkNone an item gets " 500" plus the unit caption; with quantity 0 it keeps the plain
  // name. The number is written without thousands separators.
  if (FKind == mkItem && FOptions.Contains(moShowQuantity) && FQuantity > 0 &&
      FQuantityKind != qkNone) {
    result += QLatin1Char(' ') + QString::number(FQuantity) + GetQuantityKindCaption(FQuantityKind);
  }
  return result;
}

// Name, kind, price and tax type on separate lines. A course also appends the information text of
// each non-null sub-menu, so the length grows with its content.
QString TSaleMenu::GetInformation() const {
  QString result = Name() + QLatin1Char('(') + GetMenuKindCaption(FKind) + QStringLiteral(") ") +
                   CRLF + QStringLiteral("Price=") + FPrice.ToString() + CRLF +
                   QStringLiteral("Tax=") + TaxTypeToStr(FTaxType) + CRLF;
  if (FKind == mkCourse) {
    result += QStringLiteral("[SubMenus]") + CRLF;
    for (const TSaleMenu* menu : FSubMenus) {
      if (menu) result += menu->Information() + CRLF;
    }
  }
  return result;
}

// Appends "label=value" lines after those of the base. The order of the calls is the order in
// which the lines appear, and the cost and stock lines depend on the kind.
void TSaleMenu::BuildProperties() {
  TMasterItem::BuildProperties();
  TStringList& lines = Properties();
  auto add = [&lines](const char16_t* ALabel, const QString& AValue) {
    lines.Add(QString::fromUtf16(ALabel) + QLatin1Char('=') + AValue);
  };
  const auto doOrNot = [](bool AValue) {
    return AValue ? QStringLiteral("する") : QStringLiteral("しない");
  };
  const auto includeOrNot = [](bool AValue) {
    return AValue ? QStringLiteral("含める") : QStringLiteral("含めない");
  };

  add(u"種別", GetMenuKindCaption(FKind));
  add(u"形式", GetMenuTypeCaption(FMenuType));
  QString usages;
  for (int i = 0; i < MenuUsageCount; ++i) {
    if (FUsages.Contains(TMenuUsage(i)))
      usages += GetMenuUsageCaption(TMenuUsage(i)) + QLatin1Char(' ');
  }
  add(u"使用", usages);
  add(u"税種別", TaxTypeToStr(FTaxType));
  // The rate is held as a fraction and scaled to percent here, so 0.1 is passed on as 10.
  add(u"税率", FormatFloat(QStringLiteral("0%"), FTaxRate * 100));
  add(u"税別金額", Grouped(FPrice.WithoutTax));
  add(u"税額", Grouped(FPrice.Tax));
  add(u"税込金額", Grouped(FPrice.WithTax));
  add(u"コスト種別", GetMenuCostTypeCaption(FCostType));
  // The same cost field appears under two labels: as expenses for a treatment and as purchase
  // price for an item. Other kinds, courses included, show no cost amounts at all, only the cost
  // type above.
  if (FKind == mkTech) {
    add(u"税別経費", Grouped(FCost.WithoutTax));
    add(u"税込経費", Grouped(FCost.WithTax));
    add(u"作業時間", QString::number(FMinutes) + QStringLiteral("分"));
    add(u"作業項目", FWorkKeys.CommaText());
  } else if (FKind == mkItem) {
    add(u"税別仕入値", Grouped(FCost.WithoutTax));
    add(u"税込仕入値", Grouped(FCost.WithTax));
    add(u"仕入先", FSupplierKey);
    add(u"メーカー", FMakerKey);
    add(u"単位", GetQuantityKindCaption(FQuantityKind));
    add(u"容量", Grouped(FQuantity));
    add(u"在庫管理", doOrNot(FManageStock));
    add(u"在庫管理単位", GetStockManageKindCaption(FManageKind));
    add(u"1回の使用量", QString::number(FConsumption));
    add(u"警告数", QString::number(FWarningCount));
    add(u"在庫数", Grouped(FStockCount));
  }
  add(u"来店種別", FServiceKey);
  add(u"カテゴリ", FCategoryKey);
  add(u"メニューランク", FRankKey);
  add(u"親項目から継承", InheritsText(FInherits));
  add(u"支払い", FNeedPayment ? QStringLiteral("必要") : QStringLiteral("不要"));
  add(u"印字", doOrNot(FPrintable));
  add(u"成績", includeOrNot(FIncludeScore));
  add(u"ポイント", includeOrNot(FIncludePoint));
  add(u"集計分類", QString::number(FAggregates));
  add(u"有効期限", QString::number(FExpire) + QStringLiteral("日"));
  // The flag is inverted for display: the line asks whether this is a main menu, so a sub-menu
  // gets the cross.
  add(u"メインメニュー", FIsSubMenu ? QStringLiteral("×") : QStringLiteral("○"));
  // Sub-menus are listed only for a main menu, in line with saving, which leaves the list out for
  // a course member.
  if (!FIsSubMenu) {
    TStringList names;
    TMenuListOps::Attach(FSubMenus, names, QStringLiteral("(未選択)"));
    add(u"子メニュー", names.CommaText());
  }
  add(u"コメント", FComment);
}

// Copies the fields of this class only when the source is a sale menu, but passes every source
// other than itself on to the base. Visibility is not in the list because it belongs to the base
// class.
void TSaleMenu::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TSaleMenu*>(Source)) {
    FCost = src->FCost;
    FPrice = src->FPrice;
    FMenuType = src->FMenuType;
    FMinutes = src->FMinutes;
    FUsages = src->FUsages;
    FKind = src->FKind;
    FSupplierKey = src->FSupplierKey;
    FMakerKey = src->FMakerKey;
    FCategoryKey = src->FCategoryKey;
    FManageStock = src->FManageStock;
    FWarningCount = src->FWarningCount;
    FInherits = src->FInherits;
    FAggregates = src->FAggregates;
    FCostType = src->FCostType;
    FTaxType = src->FTaxType;
    FServiceKey = src->FServiceKey;
    FNeedPayment = src->FNeedPayment;
    FIncludeScore = src->FIncludeScore;
    FPrintable = src->FPrintable;
    FQuantityKind = src->FQuantityKind;
    FManageKind = src->FManageKind;
    FConsumption = src->FConsumption;
    FQuantity = src->FQuantity;
    FExpire = src->FExpire;
    FOptions = src->FOptions;
    FWorkKeys.Assign(&src->FWorkKeys);
    FRankKey = src->FRankKey;
    FMasterProps = src->FMasterProps;
    FIncludePoint = src->FIncludePoint;
    FStockCount = src->FStockCount;
    TMenuListOps::CloneList(src->FSubMenus, FSubMenus);
    FIsSubMenu = src->FIsSubMenu;
    FTaxRate = src->FTaxRate;
    FComment = src->FComment;
  }
  TMasterItem::Assign(Source);
}

// Null or an object of another type compares as unequal, since the cast then gives null. Sub-menus
// and work keys are part of the comparison, so a change inside a course makes the whole course
// differ. The tax rate is compared exactly, without a tolerance.
bool TSaleMenu::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TSaleMenu*>(Obj);
  if (!other) return false;
  return FCost == other->FCost && FPrice == other->FPrice && FMenuType == other->FMenuType &&
         FMinutes == other->FMinutes && FUsages == other->FUsages && FKind == other->FKind &&
         FSupplierKey == other->FSupplierKey && FMakerKey == other->FMakerKey &&
         FCategoryKey == other->FCategoryKey && FManageStock == other->FManageStock &&
         FWarningCount == other->FWarningCount && FInherits == other->FInherits &&
         FAggregates == other->FAggregates && FCostType == other->FCostType &&
         FTaxType == other->FTaxType && FServiceKey == other->FServiceKey &&
         FNeedPayment == other->FNeedPayment && FIncludeScore == other->FIncludeScore &&
         FPrintable == other->FPrintable && FQuantityKind == other->FQuantityKind &&
         FManageKind == other->FManageKind && FConsumption == other->FConsumption &&
         FQuantity == other->FQuantity && FExpire == other->FExpire &&
         FOptions == other->FOptions && FWorkKeys.Equals(&other->FWorkKeys) &&
         FRankKey == other->FRankKey && FMasterProps == other->FMasterProps &&
         FIncludePoint == other->FIncludePoint && FStockCount == other->FStockCount &&
         TMenuListOps::Equals(FSubMenus, other->FSubMenus) && FIsSubMenu == other->FIsSubMenu &&
         FTaxRate == other->FTaxRate && FComment == other->FComment && TMasterItem::Equals(Obj);
}

// Enum fields are written as their numeric values and sets as integers. Renumbering an enum, or
// changing how a set is packed, would therefore change the meaning of data already stored.
void TSaleMenu::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonPrice("Price", FPrice);
  WriteJsonPrice("Cost", FCost);
  WriteJsonInteger("MenuType", FMenuType);
  WriteJsonInteger("Minutes", FMinutes);
  WriteJsonInteger("Usages", MenuUsagesToInt(FUsages));
  WriteJsonInteger("Kind", FKind);
  WriteJsonString("SupplierKey", FSupplierKey);
  WriteJsonString("MakerKey", FMakerKey);
  WriteJsonString("RankKey", FRankKey);
  WriteJsonString("CategoryKey", FCategoryKey);
  WriteJsonString("ServiceKey", FServiceKey);
  WriteJsonBool("ManageStock", FManageStock);
  WriteJsonInteger("WarningCount", FWarningCount);
  WriteJsonInteger("Inherits", MenuPropsToInt(FInherits));
  WriteJsonInteger("CostType", FCostType);
  WriteJsonInteger("TaxType", FTaxType);
  WriteJsonDouble("TaxRate", FTaxRate);
  WriteJsonBool("NeedPayment", FNeedPayment);
  WriteJsonBool("Printable", FPrintable);
  WriteJsonBool("IncludeScore", FIncludeScore);
  WriteJsonBool("IncludePoint", FIncludePoint);
  WriteJsonInteger("Aggregates", FAggregates);
  WriteJsonInteger("QuantityKind", FQuantityKind);
  WriteJsonInteger("ManageKind", FManageKind);
  WriteJsonInteger("Consumption", FConsumption);
  WriteJsonInteger("Quantity", FQuantity);
  WriteJsonInteger("Expire", FExpire);
  WriteJsonInteger("Options", MenuOptionsToInt(FOptions));
  WriteJsonInteger("MasterProps", MenuPropsToInt(FMasterProps));
  WriteJsonInteger("StockCount", FStockCount);
  WriteJsonStrings("WorkKeys", FWorkKeys, false);
  WriteJsonBool("IsSubMenu", FIsSubMenu);
  // A course member carries no members of its own.
  if (!FIsSubMenu)
    WriteJsonArray("SubMenus", TMenuListOps::ToJsonArray(FSubMenus, JsonAllocator()));
  WriteJsonString("Comment", FComment);
}

// Most reads pass the present field value as the fallback, so a missing entry keeps what the
// object already holds, such as a constructor default. The key names must match those in
// SaveToJson.
void TSaleMenu::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FPrice = ReadJsonPrice("Price");
  FCost = ReadJsonPrice("Cost");
  FMenuType = ReadJsonEnum("MenuType", FMenuType, MenuTypeCount);
  FMinutes = ReadJsonInteger("Minutes", FMinutes);
  // The usages go straight into the field rather than through SetUsages, so this step does not
  // recompute the visibility.
  IntToMenuUsages(ReadJsonInteger("Usages", MenuUsagesToInt(FUsages)), FUsages);
  FKind = ReadJsonEnum("Kind", FKind, MenuKindCount);
  FSupplierKey = ReadJsonString("SupplierKey", FSupplierKey);
  FMakerKey = ReadJsonString("MakerKey", FMakerKey);
  FRankKey = ReadJsonString("RankKey", FRankKey);
  FCategoryKey = ReadJsonString("CategoryKey", FCategoryKey);
  FServiceKey = ReadJsonString("ServiceKey", FServiceKey);
  FManageStock = ReadJsonBool("ManageStock", FManageStock);
  FWarningCount = ReadJsonInteger("WarningCount", FWarningCount);
  IntToMenuProps(ReadJsonInteger("Inherits", MenuPropsToInt(FInherits)), FInherits);
  FCostType = ReadJsonEnum("CostType", FCostType, MenuCostTypeCount);
  FTaxType = ReadJsonEnum("TaxType", FTaxType, TaxTypeCount);
  // A menu stored without a rate sells at the rate in force today.
  FTaxRate = ReadJsonDouble("TaxRate", TTax::GetRate(Date()));
  FNeedPayment = ReadJsonBool("NeedPayment", FNeedPayment);
  FPrintable = ReadJsonBool("Printable", FPrintable);
  FIncludeScore = ReadJsonBool("IncludeScore", FIncludeScore);
  FIncludePoint = ReadJsonBool("IncludePoint", FIncludePoint);
  FAggregates = ReadJsonInteger("Aggregates", FAggregates);
  FQuantityKind = ReadJsonEnum("QuantityKind", FQuantityKind, QuantityKindCount);
  FManageKind = ReadJsonEnum("ManageKind", FManageKind, StockManageKindCount);
  FConsumption = ReadJsonInteger("Consumption", FConsumption);
  FQuantity = ReadJsonInteger("Quantity", FQuantity);
  FExpire = ReadJsonInteger("Expire", FExpire);
  IntToMenuOptions(ReadJsonInteger("Options", MenuOptionsToInt(FOptions)), FOptions);
  IntToMenuProps(ReadJsonInteger("MasterProps", MenuPropsToInt(FMasterProps)), FMasterProps);
  FStockCount = ReadJsonInteger("StockCount", FStockCount);
  ReadJsonStrings("WorkKeys", FWorkKeys, false);
  FIsSubMenu = ReadJsonBool("IsSubMenu", FIsSubMenu);
  // Depends on the IsSubMenu flag read just before; reading the list earlier would decide on the
  // old flag.
  if (!FIsSubMenu) TMenuListOps::ApplyJsonArray(GetJsonArray("SubMenus"), FSubMenus);
  FComment = ReadJsonString("Comment", FComment);
}

// --- TMenuCategory -----------------------------------------------------------------

TMenuCategory::TMenuCategory() {
  FMasterType = QStringLiteral("CATEGORY");
}

TMenuCategory::~TMenuCategory() = default;

// The order matters: the constructor first sets the inherit set for the kind, and ApplyCategory
// then reads it. A category of kind mkItem thus passes on its visibility and aggregates, but not
// its work keys.
std::unique_ptr<TSaleMenu> TMenuCategory::CreateMenu() const {
  auto menu = std::make_unique<TSaleMenu>(FMenuKind);
  menu->ApplyCategory(this);
  return menu;
}

// Unlike a menu, a category takes over these settings without asking its inherit set, and even
// replaces that set with the parent's. Name, visibility and menu count are not touched here. A
// null parent changes nothing, so it does not detach the category from an earlier parent.
void TMenuCategory::ApplyParent(const TMenuCategory* AParent) {
  if (!AParent) return;
  FParentKey = AParent->Key();
  FServiceKey = AParent->FServiceKey;
  FMenuKind = AParent->FMenuKind;
  FInherits = AParent->FInherits;
  FAggregates = AParent->FAggregates;
  // The guard keeps the list from being assigned to itself.
  if (AParent != this) FWorkKeys.Assign(&AParent->FWorkKeys);
  FServiceChanged = AParent->FServiceChanged;
}

// The service-changed flag and the menu count are copied along, although they take no part in
// Equals or in the stored JSON.
void TMenuCategory::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TMenuCategory*>(Source)) {
    FMenuKind = src->FMenuKind;
    FServiceKey = src->FServiceKey;
    FInherits = src->FInherits;
    FAggregates = src->FAggregates;
    FWorkKeys.Assign(&src->FWorkKeys);
    FServiceChanged = src->FServiceChanged;
    FMenuCount = src->FMenuCount;
  }
  TMasterItem::Assign(Source);
}

bool TMenuCategory::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TMenuCategory*>(Obj);
  if (!other) return false;
  // Set before the comparison below, which stops at the first difference and might not reach the
  // service key. The flag lands on this object, not on Obj, so the side whose flag will be read
  // must be the one that makes the call. When the cast fails, the flag keeps its earlier value.
  FServiceChanged = FServiceKey != other->FServiceKey;
  return FMenuKind == other->FMenuKind && FServiceKey == other->FServiceKey &&
         FAggregates == other->FAggregates && FInherits == other->FInherits &&
         FWorkKeys.Equals(&other->FWorkKeys) && TMasterItem::Equals(Obj);
}

QString TMenuCategory::GetInformation() const {
  return Name() + QLatin1Char('(') + GetMenuKindCaption(FMenuKind) + QLatin1Char(')');
}

// Adds the category's own "label=value" lines after those of the base; the work keys are joined
// into one line.
void TMenuCategory::BuildProperties() {
  TMasterItem::BuildProperties();
  TStringList& lines = Properties();
  lines.Add(QStringLiteral("メニュー種別=") + GetMenuKindCaption(FMenuKind));
  lines.Add(QStringLiteral("来店種別=") + FServiceKey);
  lines.Add(QStringLiteral("集計分類=") + QString::number(FAggregates));
  lines.Add(QStringLiteral("親項目から継承=") + InheritsText(FInherits));
  lines.Add(QStringLiteral("作業=") + FWorkKeys.CommaText());
}

// The service-changed flag and the menu count are not written, so they do not survive a save and
// reload into a new object.
void TMenuCategory::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonInteger("MenuKind", FMenuKind);
  WriteJsonString("ServiceKey", FServiceKey);
  WriteJsonInteger("Aggregates", FAggregates);
  WriteJsonInteger("Inherits", MenuPropsToInt(FInherits));
  WriteJsonStrings("WorkKeys", FWorkKeys, false);
}

// Values absent from the JSON fall back to the present ones. The service-changed flag is not reset
// by loading.
void TMenuCategory::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FMenuKind = ReadJsonEnum("MenuKind", FMenuKind, MenuKindCount);
  FServiceKey = ReadJsonString("ServiceKey", FServiceKey);
  FAggregates = ReadJsonInteger("Aggregates", FAggregates);
  IntToMenuProps(ReadJsonInteger("Inherits", MenuPropsToInt(FInherits)), FInherits);
  ReadJsonStrings("WorkKeys", FWorkKeys, false);
}

// --- TMenuSheet --------------------------------------------------------------------

TMenuSheet::TMenuSheet() {
  FMasterType = QStringLiteral("MENUSHEET");
}

TMenuSheet::~TMenuSheet() = default;

TSaleMenu* TMenuSheet::FindMenu(const QString& AKey) const {
  return TMenuListOps::Find(FMenus, AKey);
}

void TMenuSheet::DefaultSort() {
  TMenuListOps::DefaultSort(FMenus, false);
}

// Rebuilds the table from scratch. Call it after menus are added or removed, or after their
// category or sale usage changes, as none of those steps updates the counts.
void TMenuSheet::ResetCounts() {
  // Without this, old counts would be added to, and a category whose last for-sale menu is gone
  // would keep its number.
  FCountOfCategories.clear();
  // Menus in order mostly follow their category: a run of one category is counted first
  // and added once.
  const QString* runKey = nullptr;
  int run = 0;
  for (const TSaleMenu* menu : FMenus) {
    // Null entries and menus not for sale are passed over without ending the run, so two for-sale
    // menus of one category still count together across them.
    if (!menu || !menu->ForSale()) continue;
    const QString& key = menu->CategoryKey();
    if (runKey && *runKey == key) {
      ++run;
      continue;
    }
    // Adds rather than sets, because a category may come back later in the list. With the keys X,
    // X, Y, X the runs are 2, 1 and 1, giving X = 2 + 1 = 3 and Y = 1. A key seen for the first
    // time starts from 0.
    if (runKey) FCountOfCategories[*runKey] += run;
    // Points at the string inside the menu and saves a copy per run; this holds because the loop
    // changes neither the list nor the menus.
    runKey = &key;
    run = 1;
  }
  // The last run has no following key to close it, so it is added here. With no for-sale menu the
  // pointer is still null and the table stays empty.
  if (runKey) FCountOfCategories[*runKey] += run;
}

int TMenuSheet::CategoryCount(const QString& ACategoryKey) const {
  // Looks the key up without inserting it, so asking for an unknown category does not enlarge the
  // table.
  return FCountOfCategories.value(ACategoryKey, 0);
}

// Makes the present list order the one that a later DefaultSort restores. A null entry still uses
// up its position: for A, null, B the indexes become 0 and 2.
void TMenuSheet::ResetOrders() {
  for (int i = 0; i < FMenus.Count(); ++i) {
    if (TSaleMenu* menu = FMenus[i]) menu->SetSortIndex(i);
  }
}

// Stricter than the rule of the menu itself: a menu with only muReserve counts as visible in
// UpdateVisible but is hidden here. Since the flag is stored, whichever of the two ran last
// decides.
void TMenuSheet::UpdateVisibles() {
  for (TSaleMenu* menu : FMenus) {
    if (menu) menu->SetVisible(menu->ForSale());
  }
}

QString TMenuSheet::GetInformation() const {
  return QString();
}

// The category counts are not copied, so CategoryCount keeps answering for the former menus until
// ResetCounts is called.
void TMenuSheet::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TMenuSheet*>(Source)) {
    FShopID = src->FShopID;
    FShopKey = src->FShopKey;
    FIsAuto = src->FIsAuto;
    FManages = src->FManages;
    FKind = src->FKind;
    TMenuListOps::CloneList(src->FMenus, FMenus);
  }
  TMasterItem::Assign(Source);
}

// Compares the settings and the menus, but not the category counts, which are derived from the
// menus.
bool TMenuSheet::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TMenuSheet*>(Obj);
  if (!other) return false;
  return FKind == other->FKind && FShopID == other->FShopID && FShopKey == other->FShopKey &&
         FManages == other->FManages && FIsAuto == other->FIsAuto &&
         TMenuListOps::Equals(FMenus, other->FMenus) && TMasterItem::Equals(Obj);
}

void TMenuSheet::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonInteger("ShopID", FShopID);
  WriteJsonString("ShopKey", FShopKey);
  WriteJsonBool("IsAuto", FIsAuto);
  WriteJsonInteger("Manages", MenuPropsToInt(FManages));
  WriteJsonInteger("Kind", FKind);
  WriteJsonArray("Menus", TMenuListOps::ToJsonArray(FMenus, JsonAllocator()));
}

void TMenuSheet::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FShopID = ReadJsonInteger("ShopID", FShopID);
  FShopKey = ReadJsonString("ShopKey", FShopKey);
  FIsAuto = ReadJsonBool("IsAuto", FIsAuto);
  // Read into a local set first so that SetManages can drop settings outside the manageable range;
  // reading straight into the field would let such stored bits through.
  TMenuProps manages;
  IntToMenuProps(ReadJsonInteger("Manages", MenuPropsToInt(FManages)), manages);
  SetManages(manages);
  FKind = ReadJsonEnum("Kind", FKind, MenuSheetKindCount);
  TMenuListOps::ApplyJsonArray(GetJsonArray("Menus"), FMenus);
}

}  // namespace pelok
