#pragma once
// The database class of the shop's business records: backups, purchase orders, stock,
// workshops and staff schedules.

#include <QString>
#include <QStringList>

#include "databases/customerdatabase.h"
#include "lib/menus.h"

namespace pelok {

class TStockAdjustment;

class TBusinessDatabase : public TCustomerDatabase {
 public:
  using TCustomerDatabase::TCustomerDatabase;

  // Stock movements (stockstorage.cpp).
  // Movement numbers run per shop of the account's company.
  TNumberDraw StockNumberDraw(int AShopID) const;
  // The next number of the movement's shop; the movement gets it with its key and time.
  int GetNewStockID(TStockAdjustment& AStock);
  // Gives the movement its number, key and registration time; 0 takes the number back.
  void AssignStockID(TStockAdjustment& AStock, int AID) const;
  // Writes the movement's rows in its own transaction scope (joining an outer one, such as
  // a slip's save): a new movement draws its number, the stored rows of a line that was
  // removed stay deleted, a stocktake switches off the older rows of its menus and a
  // cancelled one (saved deleted) puts them back. The movement's ID; 0, writing nothing,
  // when it has no lines.
  int SaveStockAdjustment(TStockAdjustment& AStock);
  // Marks the movement's rows deleted; a stocktake gives its menus back as a cancel does.
  // The rows marked.
  int DeleteStockAdjustment(const QString& AKey);
  // Sets each menu's StockCount from the shop's rows in force (0 for a menu without any);
  // the number of menus with stock above 0. An empty shop key changes nothing and gives 0.
  int LoadMenuStocks(const QString& AShopKey, TSaleMenuList& AMenus);

 private:
  // Stock movements.
  QString ComposeStockSQL(const TStockAdjustment& AStock, bool AStored);
  // The statements that hand back what the stocktake AKey switched off for menus other
  // than AKeptMenus: a row a later live stocktake of its menu also supersedes passes to
  // the earliest such one and stays off, every other row is in force again.
  QString ComposeStocktakeRelease(const QString& AKey, int AShopID, int AStockID,
                                  const QStringList& AKeptMenus);
};

}  // namespace pelok
