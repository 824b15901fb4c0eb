#include "databases/stockhistorystorage.h"

#include "databases/businessdatabase.h"
#include "databases/fieldvalues.h"
#include "databases/sqlmarkers.h"
#include "databases/totalssql.h"
#include "lib/errors.h"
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

// The receiving side in force of a stored move (nothing when there is none).
struct TStoredReceivingStock {
  QString Key;
  int ID = 0;
  int ShopID = 0;
  QString ShopKey;
};

TStoredReceivingStock FindReceivingStock(TDatabase& ADatabase, const TStockAdjustment& AStock) {
  // Read before the number locks (a row lock taken here would come before them); the
  // sending side's own save is what makes or changes this row, and it waits for the locks.
  const TQueryResult rows = ADatabase.Select(
      QStringLiteral("SELECT stockKey,stockID,shopID,shopKey FROM stock WHERE "
                     "relativeKey=:SHOPKEY AND sourceKey=:KEY AND deleted=0 "
                     "ORDER BY stockID DESC LIMIT 1"),
      {{QStringLiteral("SHOPKEY"), AStock.ShopKey()}, {QStringLiteral("KEY"), AStock.Key()}});
  TStoredReceivingStock result;
  if (rows.RecordCount() == 0) return result;
  result.Key = rows.Text(0, 0);
  result.ID = rows.Int(0, 1);
  result.ShopID = rows.Int(0, 2);
  result.ShopKey = rows.Text(0, 3);
  return result;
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
  // Each movement counts once, by its sign: what came in (a purchase, the receiving side of
  // a move), what was sold, and every other issue, so that in minus both outs is the change
  // of stock whatever the reason.
  return ADatabase.Select(
      QStringLiteral(
          "SELECT stock.menuKey,MAX(stock.menuName) AS menuName,"
          "MAX(stock.categoryKey) AS categoryKey,MAX(master.name) AS categoryName,"
          "SUM(IF(stock.kind>0,stock.count,0)) AS inCount,"
          "SUM(IF(stock.kind>0,stock.priceWithoutTax*stock.count,0)) AS inCostWithoutTax,"
          "SUM(IF(stock.kind>0,stock.priceWithTax*stock.count,0)) AS inCostWithTax,"
          "SUM(IF(stock.kind<0 AND stock.reason=1,stock.count,0)) AS salesCount,"
          "SUM(IF(stock.kind<0 AND stock.reason=1,stock.priceWithoutTax,0)) AS salesWithoutTax,"
          "SUM(IF(stock.kind<0 AND stock.reason=1,stock.priceWithTax,0)) AS salesWithTax,"
          "SUM(IF(stock.kind<0 AND stock.reason=1,stock.count*menu.costWithoutTax,0)) AS "
          "salesCostWithoutTax,"
          "SUM(IF(stock.kind<0 AND stock.reason=1,stock.count*menu.costWithTax,0)) AS "
          "salesCostWithTax,"
          "SUM(IF(stock.kind<0 AND stock.reason<>1,stock.count,0)) AS outCount,"
          "SUM(IF(stock.kind<0 AND stock.reason<>1,stock.count*stock.priceWithoutTax,0)) AS "
          "outCostWithoutTax,"
          "SUM(IF(stock.kind<0 AND stock.reason<>1,stock.count*stock.priceWithTax,0)) AS "
          "outCostWithTax\r\n"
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

QString StockMoveSender(TDatabase& ADatabase, const TStockAdjustment& AStock) {
  if (AStock.SourceKey().isEmpty()) return QString();
  const TQueryResult rows = ADatabase.Select(
      QStringLiteral("SELECT COALESCE(MAX(shop.name),MAX(stock.shopKey)) FROM stock "
                     "LEFT JOIN shop ON shop.shopKey=stock.shopKey "
                     "WHERE stock.stockKey=:SOURCEKEY AND stock.deleted=0"),
      {{QStringLiteral("SOURCEKEY"), AStock.SourceKey()}});
  return rows.RecordCount() > 0 ? rows.Text(0, 0) : QString();
}

QString StockMoveSenderText(const QString& AShopName) {
  return QStringLiteral("この履歴は") + AShopName +
         QStringLiteral("からの移動です。\r\n変更や取り消しは") + AShopName +
         QStringLiteral("の在庫調整履歴で行ってください。");
}

void SaveStockMovement(TBusinessDatabase& ADatabase, TStockAdjustment& AStock) {
  // A movement that was new gets its number back when the pair fails, so that a retry
  // stores it afresh; a rerun after a deadlock starts from the same state.
  const bool isNew = AStock.ID() < 1;
  // The receiving side names the movement that made it; it never makes a side of its own.
  const bool receiving = !AStock.SourceKey().isEmpty();
  // Changed alone, it would make goods from nothing or lose them.
  if (receiving) {
    const QString sender = StockMoveSender(ADatabase, AStock);
    if (!sender.isEmpty()) throw EApplicationError(StockMoveSenderText(sender));
  }
  const bool move = !receiving && AStock.Reason() == srMove && AStock.RelativeKind() == srShop &&
                    !AStock.RelativeKey().isEmpty();
  if (move && !AStock.Deleted() && AStock.RelativeKey() == AStock.ShopKey())
    throw EApplicationError(QStringLiteral("同じ店舗へは移動できません"));
  try {
    ADatabase.RunSave(isNew, [&] {
      if (isNew) ADatabase.AssignStockID(AStock, 0);
      // A stored move already has its receiving side: a save again updates that one.
      const TStoredReceivingStock stored =
          isNew || receiving ? TStoredReceivingStock() : FindReceivingStock(ADatabase, AStock);
      std::unique_ptr<TStockAdjustment> destination;
      QList<int> shops{AStock.ShopID()};
      if (move) {
        destination = TStockAdjustment::CreateDestination(AStock);
        shops << destination->ShopID();
      }
      if (!stored.Key.isEmpty()) shops << stored.ShopID;
      // Every shop's number lock first, in the order of their names: two moves between the
      // same shops in opposite directions would otherwise each hold one and wait for the
      // other's until the lock wait runs out.
      if (shops.size() > 1) ADatabase.TakeStockLocks(shops);
      ADatabase.SaveStockAdjustment(AStock);
      if (destination) {
        // The receiving movement names the sending one, whose key the save just gave it.
        destination = TStockAdjustment::CreateDestination(AStock);
        if (!stored.Key.isEmpty() && stored.ShopKey == destination->ShopKey()) {
          destination->SetID(stored.ID);
          destination->SetKey(stored.Key);
        }
      }
      // The side made for another shop, or for a movement that is no move any more, goes.
      if (!stored.Key.isEmpty() && (!destination || destination->Key() != stored.Key))
        ADatabase.DeleteStockAdjustment(stored.Key);
      // A cancelled move without a side in force makes none.
      if (destination && (!AStock.Deleted() || destination->ID() > 0))
        ADatabase.SaveStockAdjustment(*destination);
    });
  } catch (...) {
    if (isNew) ADatabase.AssignStockID(AStock, 0);
    throw;
  }
}

}  // namespace pelok
