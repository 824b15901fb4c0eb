#include "databases/stockhistorystorage.h"

#include "databases/businessdatabase.h"
#include "databases/fieldvalues.h"
#include "databases/sqlmarkers.h"
#include "databases/totalssql.h"
#include "lib/periods.h"
#include "lib/stocks.h"

namespace pelok {

namespace {

// The movements of a shop between two dates, with the bound values in AParams.
QString StockHistoryWhere(const QString& AShopKey, TDate AStart, TDate AEnd, bool AEnabledOnly,
                          TSqlParams& AParams) {
  AParams = {{QStringLiteral("SHOPKEY"), AShopKey},
             {QStringLiteral("STARTDATE"), SqlDate(AStart)},
             {QStringLiteral("ENDDATE"), SqlDate(AEnd)}};
  QString where = QStringLiteral(
      "WHERE stock.shopKey=:SHOPKEY AND stock.deleted=0 AND stock.date BETWEEN :STARTDATE AND "
      ":ENDDATE");
  if (AEnabledOnly) where += QStringLiteral(" AND stock.enabled=1");
  return where;
}

}  // namespace

TQueryResult SelectStockMovements(TDatabase& ADatabase, const QString& AShopKey, TDate AStart,
                                  TDate AEnd, bool AEnabledOnly) {
  TSqlParams params;
  const QString where = StockHistoryWhere(AShopKey, AStart, AEnd, AEnabledOnly, params);
  return ADatabase.Select(
      QStringLiteral("SELECT stockKey,MAX(stock.date) AS date,MAX(stock.kind) AS kind,"
                     "MAX(stock.reason) AS reason,MAX(stock.enabled) AS enabled,"
                     "MAX(stock.caption) AS caption,COUNT(stock.menuKey) AS menuCount,"
                     "MAX(stock.menuName) AS menuName,MAX(stock.relativeKind) AS relativeKind,"
                     "MAX(stock.relativeKey) AS relativeKey,MAX(stock.memo) AS memo\r\n"
                     "FROM stock\r\n") +
          where +
          QStringLiteral("\r\nGROUP BY stock.stockKey ORDER BY MIN(stock.registerTime),"
                         "MIN(stock.stockID)"),
      params);
}

TQueryResult SelectStockMovementRows(TDatabase& ADatabase, const QString& AShopKey, TDate AStart,
                                     TDate AEnd, bool AEnabledOnly) {
  TSqlParams params;
  const QString where = StockHistoryWhere(AShopKey, AStart, AEnd, AEnabledOnly, params);
  return ADatabase.Select(QStringLiteral("SELECT stock.*\r\nFROM stock\r\n") + where +
                              QStringLiteral("\r\nORDER BY stock.date,stock.stockID,stock.menuKey"),
                          params);
}

TQueryResult SelectStockTotals(TDatabase& ADatabase, const TTermData& ATerm,
                               const QString& AShopKey) {
  TSqlParams params;
  QString shop;
  if (!AShopKey.isEmpty()) {
    shop = QStringLiteral(" AND stock.shopKey=:SHOPKEY");
    params.append({QStringLiteral("SHOPKEY"), AShopKey});
  }
  return ADatabase.Select(
      QStringLiteral(
          "SELECT stock.menuKey,MAX(stock.menuName) AS menuName,"
          "MAX(stock.categoryKey) AS categoryKey,MAX(master.name) AS categoryName,"
          "SUM(IF(stock.kind>0,stock.count,0)) AS inCount,"
          "SUM(IF(stock.kind>0,stock.priceWithoutTax*stock.count,0)) AS inCostWithoutTax,"
          "SUM(IF(stock.kind>0,stock.priceWithTax*stock.count,0)) AS inCostWithTax,"
          "SUM(IF(stock.reason=1,stock.count,0)) AS salesCount,"
          "SUM(IF(stock.reason=1,stock.priceWithoutTax,0)) AS salesWithoutTax,"
          "SUM(IF(stock.reason=1,stock.priceWithTax,0)) AS salesWithTax,"
          "SUM(IF(stock.reason=1,stock.count*menu.costWithoutTax,0)) AS salesCostWithoutTax,"
          "SUM(IF(stock.reason=1,stock.count*menu.costWithTax,0)) AS salesCostWithTax,"
          "SUM(IF(stock.reason IN (2,3),stock.count,0)) AS outCount,"
          "SUM(IF(stock.reason IN (2,3),stock.count*stock.priceWithoutTax,0)) AS "
          "outCostWithoutTax,"
          "SUM(IF(stock.reason IN (2,3),stock.count*stock.priceWithTax,0)) AS outCostWithTax\r\n"
          "FROM stock") +
          // A month's movements of every shop are a small part of the table: read them by
          // month, not whole.
          (TermReadsMonths(ATerm) ? QStringLiteral(" FORCE INDEX (idx_ym_shopKey)") : QString()) +
          QStringLiteral(",menu,master\r\nWHERE ") + ATerm.AsSQLParam(QStringLiteral("stock")) +
          QStringLiteral(" AND stock.deleted=0 AND stock.kind<>0 AND stock.menuKey=menu.menuKey "
                         "AND stock.categoryKey=master.masterKey") +
          shop + QStringLiteral("\r\nGROUP BY stock.menuKey\r\nORDER BY categoryKey,menuName"),
      params);
}

void SaveStockMovement(TBusinessDatabase& ADatabase, TStockAdjustment& AStock) {
  // A movement that was new gets its number back when the pair fails, so that a retry
  // stores it afresh; a rerun after a deadlock starts from the same state.
  const bool isNew = AStock.ID() < 1;
  const bool move = AStock.Reason() == srMove && AStock.RelativeKind() == srShop &&
                    !AStock.RelativeKey().isEmpty();
  try {
    ADatabase.RunInTransaction([&] {
      if (isNew) ADatabase.AssignStockID(AStock, 0);
      std::unique_ptr<TStockAdjustment> destination;
      if (move) {
        destination = TStockAdjustment::CreateDestination(AStock);
        // Both shops' number locks first, in the order of their names: two moves between
        // the same shops in opposite directions would otherwise each hold one and wait for
        // the other's until the lock wait runs out.
        ADatabase.TakeStockLocks({AStock.ShopID(), destination->ShopID()});
      }
      ADatabase.SaveStockAdjustment(AStock);
      if (destination) {
        // The receiving movement names the sending one, whose key the save just gave it.
        destination = TStockAdjustment::CreateDestination(AStock);
        ADatabase.SaveStockAdjustment(*destination);
      }
    });
  } catch (...) {
    if (isNew) ADatabase.AssignStockID(AStock, 0);
    throw;
  }
}

}  // namespace pelok
