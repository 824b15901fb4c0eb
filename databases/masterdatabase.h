#pragma once
// The database class of the master data: master items, menus and menu sheets, shops,
// staff, dealers, tax rates, calendars, system masters and postal codes.
// Bodies by topic: masterstorage.cpp, menustorage.cpp, menusheetstorage.cpp,
// shopstorage.cpp, staffstorage.cpp, dealerstorage.cpp, categorystorage.cpp,
// defaultmasterstorage.cpp, postnostorage.cpp.

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>
#include <memory>

#include "databases/commondatabase.h"
#include "lib/companies.h"
#include "lib/contacts.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/objectlist.h"
#include "lib/shops.h"

namespace pelok {

class TMailFolder;

class TMasterItem;
class TRowReader;
class TShop;
class TStaff;
class TTemplateText;

using TMasterItemCheckFunc = std::function<bool(TMasterItem*)>;
using TShopList = TObjectList<TShop>;
using TStaffList = TObjectList<TStaff>;
using TDealerList = TObjectList<TDealer>;
using TTemplateList = TObjectList<TTemplateText>;
using TMenuSheetList = TObjectList<TMenuSheet>;

class TMasterDatabase : public TCommonDatabase {
 public:
  using TCommonDatabase::TCommonDatabase;

  // --- shops (shopstorage.cpp) ---
  // The shop of the key with its contacts (deleted ones too); nullptr when none.
  std::unique_ptr<TShop> LoadShop(const QString& AKey);
  // Reads the company's shops again when a shop row is newer than the list's newest;
  // the objects in the list are updated in place. The rows read, 0 when nothing was.
  int LoadShops(TShopList& AShopList, bool AWithContact);
  // Writes the row and the shop's contacts in one transaction; the shop's ID.
  int SaveShop(TShop* AShop);
  // Writes each shop's SortIndex in one transaction; the number of items (an empty
  // list sends nothing).
  template <class TList>
  int SaveShopOrders(const TList& AList) {
    return SaveOrders(QStringLiteral("shop"), QStringLiteral("shopKey"), OrderPairs(AList));
  }
  // skOffice for a key without a row: a workstation whose shop has no row is the head
  // office's.
  TShopKind GetShopKind(const QString& AKey);
  QString GetShopName(const QString& AKey, bool AShortNameFirst);

  // --- master items (masterstorage.cpp) ---
  // The key of the item's type, the company and its ID; also the item's Key.
  QString BuildMasterKey(TBaseObject* AItem, const QString& AMasterType);
  QString BuildMasterKey(TMasterItem* AItem);
  int GetNewMasterID(const QString& AMasterType);
  std::unique_ptr<TMasterItem> LoadMaster(const QString& AKey);
  // Always reads again; keeps the items AllowAdd accepts (without it, those not deleted).
  int LoadMasters(const QString& AMasterType, TMasterList& AList,
                  const TMasterItemCheckFunc& AllowAdd);
  // A cache: read again when the list is empty, holds another type, was filled with
  // another ADeleted (negative: every row), or a row of the type is newer than its
  // newest item; the objects of rows already in the list are updated in place. The rows
  // read, 0 when nothing was.
  int LoadMasters(const QString& AMasterType, TMasterList& AList, int ADeleted);
  int LoadMasters(const QString& AShopKey, const QString& AMasterType, TMasterList& AList,
                  int ADeleted);
  // The same from the system database's master table.
  int LoadSysMasters(const QString& AMasterType, TMasterList& AList, int ADeleted);
  // Writes the row (a new item gets its number, key and register time); a category whose
  // service changed moves its menus in the same transaction. The item's ID.
  int SaveMaster(TMasterItem* AItem);
  template <class TList>
  int SaveMasterOrders(const TList& AList) {
    return SaveOrders(QStringLiteral("master"), QStringLiteral("masterKey"), OrderPairs(AList));
  }
  int DeleteMaster(const QString& AKey);
  // Marks the mail folders deleted and files their live mails into the trash of each
  // folder's account, in one transaction, so no mail is left in a folder that is gone.
  int DeleteMailFolders(const QList<TMailFolder*>& AFolders);
  int RestoreMaster(const QString& AKey);
  // The display name of any keyed row: menus, staff, shops and dealers by their tables,
  // other keys by the master table; ADef when there is no row.
  QString GetMasterName(const QString& AKey, const QString& ADef);
  QString GetMenuName(const QString& AKey, const QString& ADef);
  // The colours the live master rows use, each once (rows without one left out).
  QList<int> GetMasterColors();
  int GetMailAccountCount(const QString& AShopKey, bool ANeedReceive);
  // The accounts with a receive server and a receive interval above 0.
  int GetMailReceiverCount(const QString& AShopKey);
  // Whether the shop's mail account reads outside reservation notices.
  bool EnabledHotpepper(const QString& AShopKey);
  int LoadTemplateCategories(const QString& AShopKey, TTemplateKind AKind, TStringList& AList);
  int LoadTemplates(const QString& AShopKey, TTemplateKind AKind, const QString& ACategory,
                    TTemplateList& AList);

  // --- staff (staffstorage.cpp) ---
  TNumberDraw StaffNumberDraw() const;
  int GetNewStaffID();
  std::unique_ptr<TStaff> LoadStaff(const QString& AKey);
  // A cache like LoadShops; also read again when the shop filter differs from the
  // list's last fill, and then staff the new filter does not return leave the list.
  int LoadStaffs(const QString& AShopKey, TStaffList& AStaffList, bool AWithContact);
  // A new member gets its number, key and register time; row and contacts in one
  // transaction. The ID.
  int SaveStaff(TStaff* AStaff);
  template <class TList>
  int SaveStaffOrders(const TList& AList) {
    return SaveOrders(QStringLiteral("staff"), QStringLiteral("staffKey"), OrderPairs(AList));
  }
  int DeleteStaff(const QString& AKey);
  int RestoreStaff(const QString& AKey);
  QString GetStaffName(const QString& AKey, bool AShortNameFirst);
  // The staff member whose family and first name written together contain AName (blanks
  // removed); live members first, then by order and ID. Empty when none or no name.
  QString FindStaffKey(const QString& AName);
  bool StaffIsDisplay(const QString& AStaffKey, const QString& AShopKey);
  std::unique_ptr<TShop> LoadStaffShop(const QString& AStaffKey);

  // --- dealers (dealerstorage.cpp) ---
  // One sequence for suppliers, makers and every other dealer of the company.
  TNumberDraw DealerNumberDraw() const;
  int GetNewDealerID();
  int SaveDealer(TDealer* ADealer);
  std::unique_ptr<TDealer> LoadDealer(const QString& AKey);
  // Refreshes AList without clearing it: the dealers keep their instances.
  int LoadDealers(TDealerKinds ADealerKinds, TDealerList& AList, int ADeleted);
  QString GetDealerName(const QString& AKey, bool AShortNameFirst);
  int DeleteDealer(const QString& AKey);
  int RestoreDealer(const QString& AKey);

  // --- sale menus and course menus (menustorage.cpp) ---
  int GetNewSaleMenuID();
  // Writes the row (a new menu draws its number and gets its key and register time); a
  // course stores each sub-menu's key with its price as the course's tax type shows it.
  // The menu's ID.
  int SaveSaleMenu(TSaleMenu* AMenu);
  // The menu of the current row of ARow: Usages decide Visible; the joined category's
  // aggregates and work keys (columns categoryAggregates, categoryWorkKeys) replace the
  // menu's own where Inherits says so; a course gets its sub-menus.
  void ReadSaleMenu(const TRowReader& ARow, TSaleMenu& AMenu);
  // The menu with its category's inherited settings (nullptr when the menu or its
  // category row is missing), overridden by the sheet's row when AMenuSheetKey is given.
  std::unique_ptr<TSaleMenu> LoadSaleMenu(const QString& AKey,
                                          const QString& AMenuSheetKey = QString());
  // Every live plain technique and item menu of the company (kinds up to mkItem, type
  // mtNormal) in display order; ACategoryKey takes no part. The count.
  int LoadSaleMenus(TSaleMenuList& AMenuList, const QString& ACategoryKey = QString());
  // Appends one sub-menu per stored entry, in entry order, priced with the entry's
  // amount; entries whose menu is missing are skipped. The number appended.
  int LoadSubMenus(TSaleMenu* AMenu);
  std::unique_ptr<TSaleMenu> LoadCourseMenu(const QString& AKey);
  // The company's live course menus (of one shop when AShopKey is given); the count.
  int LoadCourseMenus(const QString& AShopKey, TSaleMenuList& AMenuList);
  template <class TList>
  int SaveCourseMenuOrders(const TList& AList) {
    return SaveOrders(QStringLiteral("menu"), QStringLiteral("menuKey"), OrderPairs(AList));
  }
  int DeleteSaleMenu(const QString& AKey);
  int RestoreSaleMenu(const QString& AKey);
  // The rows of `menu` (every column) of the category, of the company or of no company,
  // deleted ones only when AShowDeleted, for the menu list: ordered by the field of the
  // list's column ASortColumn (1 name, 2 quantity, 3 priceWithTax, 4 taxType, 5 expire,
  // 6 forSale, 7 forInner, 8 supplierKey, 9 makerKey, 10 memo; any other number menuID),
  // descending when ADescending, and by menuID after a column.
  TQueryResult LoadMenuListRows(const QString& ACategoryKey, bool AShowDeleted, int ASortColumn,
                                bool ADescending);
  // Live menus of (AIsNot: not of) the tax type; with a sheet key, its used live rows.
  int GetMenuCountOfTaxType(TTaxType ATaxType, bool AIsNot, const QString& AMenuSheetKey);
  int GetMenuCountOfTaxRate(double ARate);
  // Moves the menus of the tax types from one rate to the other, with their sheet rows
  // when AIncludeMenuSheet, in one transaction; the menu rows changed.
  int ChangeMenuTaxRate(double ASourceRate, double ADestRate, TTaxTypes ATaxTypes,
                        bool AIncludeMenuSheet);
  // Sets the tax type of every live plain menu and re-saves every live course, in one
  // transaction; the plain rows changed plus the courses saved.
  int ChangeMenuTaxType(TTaxType ADestinationTaxType);
  QString GetDefaultServiceKey();

  // --- menu sheets (menusheetstorage.cpp) ---
  // Gives a new sheet of ASheet's ShopID its number (the largest below 1000 of the
  // company and shop, plus one), register time, shop key and key; the ID.
  int GetNewMenuSheetParam(TMenuSheet* ASheet);
  // One row per menu of the sheet, and the sheet's name and flags on all its rows, in one
  // transaction (a new sheet draws its number there); the menus written. A sheet without
  // menus only renames its stored rows.
  int SaveMenuSheet(TMenuSheet* ASheet);
  // The header aggregated from the sheet's rows (deleted only when every row is), with
  // every plain menu of the company and the sheet applied when AIncludeMenu; nullptr when
  // the key has no rows.
  std::unique_ptr<TMenuSheet> LoadMenuSheet(const QString& AKey, bool AIncludeMenu);
  // The header of the sheet's first live row that is for sale or inner use; nullptr when
  // none.
  std::unique_ptr<TMenuSheet> LoadMenuSheetForSelector(const QString& AKey);
  // Keys (AWithName: "key=name") of the live sheets of the shop and the company level (of
  // the company without a shop key), the shop's first; the count.
  int LoadMenuSheetKeys(const QString& AShopKey, TStringList& AList, bool AWithName);
  // The menus of the sheet's live rows in sheet order.
  int LoadMenuSheetMenus(TMenuSheet* ASheet);
  // The live headers below 1000 of the shop and the company level (all of the company
  // without a shop key), the shop's first; AllowAdd takes no part.
  int LoadMenuSheets(const QString& AShopKey, TMenuSheetList& AList,
                     const TMasterItemCheckFunc& AllowAdd = nullptr);
  // Lays the sheet's rows over the menus: a menu without a row is hidden unless the sheet
  // is auto. The sheet's own menus are put in order and counted again.
  int ApplyMenuSheets(TMenuSheet* AMenuSheet, TSaleMenuList& AMenuList);
  int ApplyMenuSheets(const QString& ASheetKey, TSaleMenuList& AMenuList);
  QString GetFirstMenuSheetKey(const QString& AShopKey);
  // Every plain menu of the company as the sheet "MENUSHEET_MASTER", never stored.
  std::unique_ptr<TMenuSheet> LoadMasterMenuSheet(const QString& AName = QString());
  int DeleteMenuSheet(const QString& AKey);

  // --- categories, calendars and tax rates (categorystorage.cpp) ---
  int LoadCategories(TMenuKind AKind, TMasterList& AList);
  // Each category's count of live menus; their sum.
  int GetCategoryMenuCounts(TMasterList& ACategoryList);
  int GetCategoryAggregates(const QString& ACategoryKey);
  QString GetDefaultCategoryKey(TMenuKind AKind);
  // The first live aggregate category (by order, then number) whose name contains S
  // literally; empty and 0 when none or S is empty.
  QString FindAggregateKey(const QString& S);
  int FindAggregateValue(const QString& S);
  // The live entries between the days (both included); never nullptr.
  std::unique_ptr<TCalendar> LoadCalendar(const QString& AKey, TDateTime AStartDate,
                                          TDateTime AEndDate, bool ASys);
  std::unique_ptr<TCalendar> LoadHolidayCalendar(TDateTime AStartDate, TDateTime AEndDate);
  bool DateIsHoliday(TDateTime ADate);
  // Replaces the program-wide rate table by the usable TAXRATE rows of the system
  // database (only after they were read); the rows read.
  int LoadTaxRates();

  // --- default masters (defaultmasterstorage.cpp) ---
  // Each seeder writes its rows in one transaction; AClear first removes the company's
  // rows of the type, so they are numbered from 1.
  int InsertDefaultReason(bool AClear);
  int InsertDefaultJob(bool AClear);
  int InsertDefaultAccess(bool AClear);
  int InsertDefaultCycle(bool AClear);
  int InsertDefaultGeneration(bool AClear);
  // Service 1 of the company, rewritten also without AClear.
  int InsertDefaultService(bool AClear);
  int InsertDefaultAggregate(bool AClear);
  int InsertDefaultCategory(bool AClear, const QString& AServiceKey);
  // One menu per live category of the company (of the service when given) and the
  // shop's sheet "標準のメニュー" holding them; the menus made.
  int InsertDefaultMenu(bool AClear, const QString& AServiceKey);
  // The service of the key, or with ADef the company's first; nullptr when none.
  std::unique_ptr<TService> GetService(const QString& AServiceKey, bool ADef);

  // --- postal codes (postnostorage.cpp) ---
  // The codes beginning with APostNo (taken literally), by code; their count.
  int FindAddressFromPostNo(const QString& APostNo, QList<TPostNoParam>& AResults);
  // City and town of the code; false with an empty address when there is none.
  bool FindAddressFromPostNo(const QString& APostNo, QString& AAddress);
  // The codes whose prefecture, city and town written together contain AAddress
  // literally, by code; their count.
  int FindAddressFromAddress(const QString& AAddress, QList<TPostNoParam>& AResults);

  // --- figures of the HTML views (viewfigurestorage.cpp) ---
  // The rows as the views show them, one column per member; sales amounts of ATaxType
  // (ttNone is refused with EApplicationError). An empty AShopKey means every shop.
  // Per customer of the months (yyyymm): customerKey, the AVG of lastDays and techSales of
  // the valid technical visits, by customer key.
  TQueryResult ViewCustomerAverages(const QString& AShopKey, int AStartYM, int AEndYM,
                                    TTaxType ATaxType);
  // The account's company's paid slips between the dates per shop, in the shops' order:
  // shopKey, shopName, sortIndex, cnt, techCnt, itemCnt, femaleCnt, techSales, itemSales,
  // totalSales.
  TQueryResult ViewShopSales(const QString& AShopKey, TDateTime AStartDate, TDateTime AEndDate,
                             TTaxType ATaxType);
  // The same per month with paid slips (ym, without shop and female columns), by month.
  TQueryResult ViewMonthlySales(const QString& AShopKey, int AStartYM, int AEndYM,
                                TTaxType ATaxType);
  // The shop targets (staff key empty) of the month, every column of the table.
  TQueryResult ViewShopTargets(const QString& AShopKey, int AYM);

  // --- rows of several keys at once (masterstorage.cpp, menustorage.cpp) ---
  // One statement each, for readers that name many rows: the master rows of the keys
  // (deleted ones too) as LoadMaster reads each, and the menus of the keys as LoadSaleMenu
  // reads each without a sheet (a course also reads its sub-menus). Keys without a row
  // are left out; AList is not emptied. The number appended.
  int LoadMastersOfKeys(const QStringList& AKeys, TMasterList& AList);
  int LoadSaleMenusOfKeys(const QStringList& AKeys, TSaleMenuList& AList);

 private:
  template <class TList>
  static QList<QPair<QString, int>> OrderPairs(const TList& AList) {
    QList<QPair<QString, int>> pairs;
    for (const auto* item : AList)
      if (item) pairs << qMakePair(item->Key(), item->SortIndex());
    return pairs;
  }
  int SaveOrders(const QString& ATable, const QString& AKeyColumn,
                 const QList<QPair<QString, int>>& AOrders);
  // Sets deleted of the row of the key, stamping it only when the flag changes.
  int SetDeleted(const QString& ATable, const QString& AKeyColumn, const QString& AKey,
                 bool ADeleted);
  // The name or (AShortNameFirst) the short name of the row of the key; empty when none.
  QString RowName(const QString& ASql, const QString& AKey, bool AShortNameFirst);

 protected:
  // Numbers running per company over a whole table (staff, dealers, backups, workshops).
  TNumberDraw CompanyNumberDraw(const QString& ATable, const QString& AColumn) const;

 private:
  // Gives a master-like row its number, key and register time; 0 takes them back.
  void AssignMasterNumber(TMasterItem* AItem, int AID);
  // Whether a cached list must be read again because it was filled with another filter;
  // remembers AFilter as the list's filter.
  bool FilterChanged(const void* AList, const QString& AFilter);
  int LoadMasterCache(const QString& ATable, const QString& AMasterType, TMasterList& AList,
                      int ADeleted);

  // Sale menus: the keys of the courses whose sub-menus are being read, so that a course
  // that holds itself (directly or deeper) does not recurse without end.
  QStringList FCoursePath;

  // The filter each cached list was last filled with.
  QHash<const void*, QString> FListFilters;
};

}  // namespace pelok
