#pragma once
// What a salon sells: sale menus (treatments, retail items, courses made of several
// menus, other charges), the menu categories that hand a chosen set of their settings
// down to the menus in them, and the menu sheets on which a shop shows a selection of
// menus with its own prices and usages.

#include <QHash>
#include <QString>
#include <memory>

#include "lib/masteritems.h"
#include "lib/menutypes.h"
#include "lib/money.h"
#include "lib/objectlist.h"
#include "lib/stringlist.h"

namespace pelok {

class TMenuCategory;

// The settings a new menu gets from its category unless it keeps its own.
constexpr TMenuProps DefaultMenuInherits{mpKind,  mpType, mpUsage, mpVisibility,
                                         mpPrice, mpCost, mpWork,  mpAggregate};

// One sale menu, master-type word "MENU". A menu is visible while it has a usage and
// is not deleted; writing the usages updates the stored visibility.
class TSaleMenu : public TMasterItem {
  PELOK_ENTITY(TSaleMenu)

 public:
  using TSaleMenuList = TObjectList<TSaleMenu>;

  TSaleMenu();
  // A new menu with the defaults of the kind (costs, stock handling, the settings it
  // inherits from its category); payment, printing, scores and points switched on.
  explicit TSaleMenu(TMenuKind AKind);
  ~TSaleMenu() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  // The display name of the base; an item that shows its content adds a blank, the
  // quantity and the unit ("シャンプー 500ml").
  QString GetDisplayName() const override;
  QString GetInformation() const override;
  void BuildProperties() override;

  // Visible := a usage is set and the menu is not deleted; returns the new value.
  bool UpdateVisible();
  // Takes the category's key, visit kind and kind, and those of its visibility,
  // aggregates and work keys that the menu inherits. Nothing without a category.
  void ApplyCategory(const TMenuCategory* ACategory);
  // The name of every sub-menu, each followed by one blank.
  QString GetSubMenuNames() const;

  const TPrice& Cost() const { return FCost; }
  void SetCost(const TPrice& AValue) { FCost = AValue; }
  const TPrice& Price() const { return FPrice; }
  void SetPrice(const TPrice& AValue) { FPrice = AValue; }
  TMenuType MenuType() const { return FMenuType; }
  void SetMenuType(TMenuType AValue) { FMenuType = AValue; }
  int Minutes() const { return FMinutes; }
  void SetMinutes(int AValue) { FMinutes = AValue; }
  TMenuUsages Usages() const { return FUsages; }
  void SetUsages(TMenuUsages AValue);
  bool ForSale() const { return FUsages.Contains(muSale); }
  void SetForSale(bool AValue) { SetUsage(muSale, AValue); }
  bool ForInner() const { return FUsages.Contains(muInner); }
  void SetForInner(bool AValue) { SetUsage(muInner, AValue); }
  bool ForReserve() const { return FUsages.Contains(muReserve); }
  void SetForReserve(bool AValue) { SetUsage(muReserve, AValue); }
  TMenuKind Kind() const { return FKind; }
  void SetKind(TMenuKind AValue) { FKind = AValue; }
  const QString& SupplierKey() const { return FSupplierKey; }
  void SetSupplierKey(const QString& AValue) { FSupplierKey = AValue; }
  const QString& MakerKey() const { return FMakerKey; }
  void SetMakerKey(const QString& AValue) { FMakerKey = AValue; }
  const QString& CategoryKey() const { return FCategoryKey; }
  void SetCategoryKey(const QString& AValue) { FCategoryKey = AValue; }
  bool ManageStock() const { return FManageStock; }
  void SetManageStock(bool AValue) { FManageStock = AValue; }
  int WarningCount() const { return FWarningCount; }
  void SetWarningCount(int AValue) { FWarningCount = AValue; }
  TMenuProps Inherits() const { return FInherits; }
  void SetInherits(TMenuProps AValue) { FInherits = AValue; }
  int Aggregates() const { return FAggregates; }
  void SetAggregates(int AValue) { FAggregates = AValue; }
  TMenuCostType CostType() const { return FCostType; }
  void SetCostType(TMenuCostType AValue) { FCostType = AValue; }
  TTaxType TaxType() const { return FTaxType; }
  void SetTaxType(TTaxType AValue) { FTaxType = AValue; }
  const QString& ServiceKey() const { return FServiceKey; }
  void SetServiceKey(const QString& AValue) { FServiceKey = AValue; }
  bool NeedPayment() const { return FNeedPayment; }
  void SetNeedPayment(bool AValue) { FNeedPayment = AValue; }
  bool IncludeScore() const { return FIncludeScore; }
  void SetIncludeScore(bool AValue) { FIncludeScore = AValue; }
  bool Printable() const { return FPrintable; }
  void SetPrintable(bool AValue) { FPrintable = AValue; }
  TQuantityKind QuantityKind() const { return FQuantityKind; }
  void SetQuantityKind(TQuantityKind AValue) { FQuantityKind = AValue; }
  TStockManageKind ManageKind() const { return FManageKind; }
  void SetManageKind(TStockManageKind AValue) { FManageKind = AValue; }
  int Consumption() const { return FConsumption; }
  void SetConsumption(int AValue) { FConsumption = AValue; }
  int Quantity() const { return FQuantity; }
  void SetQuantity(int AValue) { FQuantity = AValue; }
  int Expire() const { return FExpire; }
  void SetExpire(int AValue) { FExpire = AValue; }
  TMenuOptions Options() const { return FOptions; }
  void SetOptions(TMenuOptions AValue) { FOptions = AValue; }
  TStringList& WorkKeys() { return FWorkKeys; }
  const TStringList& WorkKeys() const { return FWorkKeys; }
  const QString& RankKey() const { return FRankKey; }
  void SetRankKey(const QString& AValue) { FRankKey = AValue; }
  TMenuProps MasterProps() const { return FMasterProps; }
  void SetMasterProps(TMenuProps AValue) { FMasterProps = AValue; }
  bool IncludePoint() const { return FIncludePoint; }
  void SetIncludePoint(bool AValue) { FIncludePoint = AValue; }
  int StockCount() const { return FStockCount; }
  void SetStockCount(int AValue) { FStockCount = AValue; }
  TSaleMenuList& SubMenus() { return FSubMenus; }
  const TSaleMenuList& SubMenus() const { return FSubMenus; }
  bool IsSubMenu() const { return FIsSubMenu; }
  void SetIsSubMenu(bool AValue) { FIsSubMenu = AValue; }
  double TaxRate() const { return FTaxRate; }
  void SetTaxRate(double AValue) { FTaxRate = AValue; }
  const QString& Comment() const { return FComment; }
  void SetComment(const QString& AValue) { FComment = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  void SetUsage(TMenuUsage AUsage, bool AValue);

  TPrice FCost;
  TPrice FPrice;
  TMenuType FMenuType = mtNormal;
  int FMinutes = 0;
  TMenuUsages FUsages{muSale};
  TMenuKind FKind = mkTech;
  QString FSupplierKey;
  QString FMakerKey;
  QString FCategoryKey;
  bool FManageStock = true;
  int FWarningCount = 0;
  TMenuProps FInherits = DefaultMenuInherits;
  int FAggregates = 0;
  TMenuCostType FCostType = mctBuy;
  TTaxType FTaxType;
  QString FServiceKey;
  bool FNeedPayment = false;
  bool FIncludeScore = false;
  bool FPrintable = false;
  TQuantityKind FQuantityKind = qkMilliliter;
  TStockManageKind FManageKind = smkCount;
  int FConsumption = 0;
  int FQuantity = 0;
  int FExpire = 0;
  TMenuOptions FOptions;
  TStringList FWorkKeys;
  QString FRankKey;
  TMenuProps FMasterProps{mpPrice, mpCost};
  bool FIncludePoint = false;
  int FStockCount = 0;
  TSaleMenuList FSubMenus;
  bool FIsSubMenu = false;
  double FTaxRate = 0;
  QString FComment;
};

using TSaleMenuList = TObjectList<TSaleMenu>;

// A menu category, word "CATEGORY"; ParentKey holds the key of a parent category.
class TMenuCategory : public TMasterItem {
  PELOK_ENTITY(TMenuCategory)

 public:
  TMenuCategory();
  ~TMenuCategory() override;

  void Assign(const TObject* Source) override;
  // Also records in ServiceChanged whether the visit kind differs from Obj's, so that an
  // editor comparing its copy with the stored category learns of the change.
  bool Equals(const TObject* Obj) const override;
  QString GetInformation() const override;
  void BuildProperties() override;

  // A new menu of the category's kind with the category applied; the caller owns it.
  std::unique_ptr<TSaleMenu> CreateMenu() const;
  // Makes the category a child of AParent and takes over its settings.
  void ApplyParent(const TMenuCategory* AParent);

  TMenuKind MenuKind() const { return FMenuKind; }
  void SetMenuKind(TMenuKind AValue) { FMenuKind = AValue; }
  const QString& ServiceKey() const { return FServiceKey; }
  void SetServiceKey(const QString& AValue) { FServiceKey = AValue; }
  int Aggregates() const { return FAggregates; }
  void SetAggregates(int AValue) { FAggregates = AValue; }
  TMenuProps Inherits() const { return FInherits; }
  void SetInherits(TMenuProps AValue) { FInherits = AValue; }
  TStringList& WorkKeys() { return FWorkKeys; }
  const TStringList& WorkKeys() const { return FWorkKeys; }
  bool ServiceChanged() const { return FServiceChanged; }
  void SetServiceChanged(bool AValue) { FServiceChanged = AValue; }
  int MenuCount() const { return FMenuCount; }
  void SetMenuCount(int AValue) { FMenuCount = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TMenuKind FMenuKind = mkTech;
  QString FServiceKey;
  int FAggregates = 0;
  TMenuProps FInherits = DefaultMenuInherits;
  TStringList FWorkKeys;
  mutable bool FServiceChanged = false;
  int FMenuCount = 0;
};

// A shop's menu sheet, word "MENUSHEET": the menus it offers with the settings it keeps
// per menu (Manages).
class TMenuSheet : public TMasterItem {
  PELOK_ENTITY(TMenuSheet)

 public:
  TMenuSheet();
  ~TMenuSheet() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  QString GetInformation() const override;

  // The menu whose key equals AKey ignoring the case of ASCII letters, or null.
  TSaleMenu* FindMenu(const QString& AKey) const;
  // By SortIndex, then ID.
  void DefaultSort();
  // Counts the for-sale menus per category key (menus without a category under the
  // empty key).
  void ResetCounts();
  // The count of the category from the last ResetCounts; 0 when it has none.
  int CategoryCount(const QString& ACategoryKey) const;
  // Each menu's SortIndex := its position.
  void ResetOrders();
  // Each menu's stored visibility := whether it is for sale.
  void UpdateVisibles();

  bool IsAuto() const { return FIsAuto; }
  void SetIsAuto(bool AValue) { FIsAuto = AValue; }
  TMenuManages Manages() const { return FManages; }
  // Only the manageable settings (mpUsage to mpMinutes) are kept.
  void SetManages(TMenuManages AValue) { FManages = AValue * MenuManageRange; }
  TSaleMenuList& Menus() { return FMenus; }
  const TSaleMenuList& Menus() const { return FMenus; }
  int ShopID() const { return FShopID; }
  void SetShopID(int AValue) { FShopID = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  TMenuSheetKind Kind() const { return FKind; }
  void SetKind(TMenuSheetKind AValue) { FKind = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  bool FIsAuto = true;
  TMenuManages FManages{mpUsage, mpVisibility, mpPrice};
  TSaleMenuList FMenus;
  QHash<QString, int> FCountOfCategories;
  int FShopID = 0;
  QString FShopKey;
  TMenuSheetKind FKind = mskSale;
};

}  // namespace pelok
