// Stock movements of the business database: numbering, saving with a stocktake's switching
// of older rows, cancelling, deleting and reading the rows back, and a shop's current stock
// of its menus.

#include <QHash>
#include <QMap>

#include "databases/accounts.h"
#include "databases/businessdatabase.h"
#include "databases/fieldvalues.h"
#include "databases/stockcounts.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/clock.h"
#include "lib/stocks.h"

namespace pelok {

namespace {

// The written columns in the order of the row values. affectedKey is not among them: a
// stocktake sets it on the rows it switches off, and a resave keeps it.
const QStringList StockColumns = {QStringLiteral("companyID"),
                                  QStringLiteral("shopID"),
                                  QStringLiteral("stockID"),
                                  QStringLiteral("menuKey"),
                                  QStringLiteral("shopKey"),
                                  QStringLiteral("stockKey"),
                                  QStringLiteral("stockItemKey"),
                                  QStringLiteral("kind"),
                                  QStringLiteral("enabled"),
                                  QStringLiteral("reason"),
                                  QStringLiteral("count"),
                                  QStringLiteral("priceWithoutTax"),
                                  QStringLiteral("priceTax"),
                                  QStringLiteral("priceWithTax"),
                                  QStringLiteral("relativeKind"),
                                  QStringLiteral("relativeKey"),
                                  QStringLiteral("sourceKey"),
                                  QStringLiteral("extraKey"),
                                  QStringLiteral("staffKey"),
                                  QStringLiteral("caption"),
                                  QStringLiteral("memo"),
                                  QStringLiteral("categoryKey"),
                                  QStringLiteral("serviceKey"),
                                  QStringLiteral("menuName"),
                                  QStringLiteral("date"),
                                  QStringLiteral("y"),
                                  QStringLiteral("m"),
                                  QStringLiteral("ym"),
                                  QStringLiteral("deleted"),
                                  QStringLiteral("updateKey"),
                                  QStringLiteral("registerTime"),
                                  QStringLiteral("updateTime")};

// Columns a rewrite of a stored row leaves as they are: the row's key, and whether a
// stocktake has switched it off (and which one). A line's row can be off while its
// movement's other rows are in force, so the movement's Enabled must not overwrite it.
bool KeptOnRewrite(const QString& AColumn) {
  static const QStringList kept = {QStringLiteral("companyID"), QStringLiteral("shopID"),
                                   QStringLiteral("stockID"), QStringLiteral("menuKey"),
                                   QStringLiteral("enabled")};
  return kept.contains(AColumn);
}

// The column list comes from StockColumns, so the row values in ComposeStockSQL must keep that
// same order; a column added to one has to be added to the other at the same place.
QString StockRowStatementHead() {
  static const QString head = QStringLiteral("INSERT INTO stock(") +
                              StockColumns.join(QLatin1Char(',')) + QStringLiteral(")\r\nVALUES ");
  return head;
}

// Makes the insert an upsert: a row whose key exists already takes the new values, for example
// count=VALUES(count), except in the columns KeptOnRewrite names. Since deleted is rewritten, a
// row marked deleted just before comes back in force when its line is still there.
QString StockRowStatementTail() {
  static const QString tail = [] {
    QStringList sets;
    for (const QString& column : StockColumns)
      if (!KeptOnRewrite(column)) sets << QStringLiteral("%1=VALUES(%1)").arg(column);
    return QStringLiteral("\r\nON DUPLICATE KEY UPDATE ") + sets.join(QLatin1Char(','));
  }();
  return tail;
}

// Escapes each value and joins them for an IN list. An empty list gives an empty string, and IN ()
// is not valid SQL, so callers check that there is a value first.
QString QuotedValueList(const QStringList& AValues) {
  QStringList quoted;
  for (const QString& value : AValues) quoted << TDatabase::sql_param(value);
  return quoted.join(QLatin1Char(','));
}

}  // namespace

TNumberDraw TBusinessDatabase::StockNumberDraw(int AShopID) const {
  return ShopNumberDraw(QStringLiteral("stock"), QStringLiteral("stockID"), AShopID);
}

// Draws the next number of the movement's shop and gives it to AStock at once, so ID and key are
// set together.
int TBusinessDatabase::GetNewStockID(TStockAdjustment& AStock) {
  const int id = DrawNumber(StockNumberDraw(AStock.ShopID()));
  AssignStockID(AStock, id);
  return id;
}

// The number is turned into the movement's key with the prefix STOCK_ and the shop key, so ShopKey
// must be set before. SaveStockMovement passes 0 to make a movement count as new again.
void TBusinessDatabase::AssignStockID(TStockAdjustment& AStock, int AID) const {
  AssignNumber(AStock, AID, QStringLiteral("STOCK_") + AStock.ShopKey());
}

// Composes the statements that undo a stocktake's switching for the menus it no longer counts,
// those outside AKeptMenus. A row it switched off may still be covered by a later stocktake of the
// same menu, so it is not simply switched on. Say stocktake 5 is cancelled and 9 and 12 also count
// the menu: the rows stay off and pass to 9, the nearest one. If 9 is cancelled in turn, they pass
// to 12, and after that they come back in force. Empty when there is nothing to hand back.
QString TBusinessDatabase::ComposeStocktakeRelease(const QString& AKey, int AShopID, int AStockID,
                                                   const QStringList& AKeptMenus) {
  // A locking read: inside the save's transaction a plain read would see an older snapshot
  // and miss a stocktake another workstation has committed since.
  QString select = QStringLiteral(
      "SELECT r.menuKey,(SELECT s.stockKey FROM stock s WHERE s.companyID=:COMPANYID AND "
      "s.shopID=:SHOPID AND s.menuKey=r.menuKey AND s.kind=0 AND s.deleted=0 AND "
      "s.stockID>:STOCKID ORDER BY s.stockID LIMIT 1) AS successor\r\n"
      "FROM stock r WHERE r.affectedKey=:KEY AND r.deleted=0");
  // With no kept menus the condition is left out, and everything the stocktake switched off is
  // handed back.
  if (!AKeptMenus.isEmpty())
    select +=
        QStringLiteral(" AND r.menuKey NOT IN (") + QuotedValueList(AKeptMenus) + QLatin1Char(')');
  select += QStringLiteral(" GROUP BY r.menuKey LOCK IN SHARE MODE");
  const TQueryResult menus = Select(select, {{QStringLiteral("COMPANYID"), Account()->CompanyID()},
                                             {QStringLiteral("SHOPID"), AShopID},
                                             {QStringLiteral("STOCKID"), AStockID},
                                             {QStringLiteral("KEY"), AKey}});
  // Menus are grouped by successor so that one UPDATE serves all the menus passing to the same
  // stocktake.
  QMap<QString, QStringList> passed;  // successor -> menus
  QStringList released;
  for (int i = 0; i < menus.RecordCount(); ++i) {
    const QString menu = menus.Text(i, 0);
    const QString successor = menus.Text(i, 1);
    // No later stocktake counts this menu, so its rows count again.
    if (successor.isEmpty())
      released << menu;
    else
      passed[successor] << menu;
  }
  // The shared end of both kinds of UPDATE. It stops inside an open IN ( that each user fills and
  // closes. Matching on affectedKey leaves alone the rows that another stocktake switched off.
  const QString stamp = QStringLiteral("updateKey=") + sql_param(Account()->UpdateKey()) +
                        QStringLiteral(",updateTime=NOW() WHERE affectedKey=") + sql_param(AKey) +
                        QStringLiteral(" AND deleted=0 AND menuKey IN (");
  QString sql;
  for (auto it = passed.cbegin(); it != passed.cend(); ++it)
    sql += QStringLiteral("UPDATE stock SET affectedKey=") + sql_param(it.key()) +
           QLatin1Char(',') + stamp + QuotedValueList(it.value()) + QStringLiteral(");\r\n");
  // Clearing affectedKey together with enabled=1 keeps the two columns in agreement: a row in
  // force names no stocktake that switched it off.
  if (!released.isEmpty())
    sql += QStringLiteral("UPDATE stock SET enabled=1,affectedKey=NULL,") + stamp +
           QuotedValueList(released) + QStringLiteral(");\r\n");
  return sql;
}

// Composes the whole save as one text of several statements whose order matters: hand back, mark
// the stored rows deleted, switch older rows off, then write the lines. If a movement stored with
// menus A and B is saved with A alone, both rows are marked deleted, and the final upsert revives
// only A. AStored tells whether rows may exist already; for a new movement the first two steps are
// left out. AStock needs its number and key by now, as they go into every row.
QString TBusinessDatabase::ComposeStockSQL(const TStockAdjustment& AStock, bool AStored) {
  const int companyID = Account()->CompanyID();
  const QString updateKey = Account()->UpdateKey();
  const TDate date = AStock.Date();
  const int y = YearOf(date);
  const int m = MonthOf(date);
  const bool stocktake = AStock.Kind() == 0;
  // An issue by sale is booked at the sale price, everything else at cost.
  const bool atPrice = AStock.Kind() == -1 && AStock.Reason() == srSales;
  QStringList rows;
  QStringList countedMenus;
  for (int i = 0; i < AStock.Items().Count(); ++i) {
    const TStockItem* line = AStock.Items()[i];
    const TPrice& price = atPrice ? line->Price() : line->Cost();
    // The values follow StockColumns one by one. stockItemKey is the movement key and the menu key
    // joined by an underscore, and ym is the year times 100 plus the month, so March 2024 gives
    // 202403.
    QString row = QStringLiteral("(");
    row +=
        sql_param(companyID, true) + sql_param(AStock.ShopID(), true) +
        sql_param(AStock.ID(), true) + sql_param(line->Key(), true) +
        sql_param(AStock.ShopKey(), true) + sql_param(AStock.Key(), true) +
        sql_param(AStock.Key() + QLatin1Char('_') + line->Key(), true) +
        sql_param(static_cast<int>(AStock.Kind()), true) +
        sql_param(AStock.Enabled() ? 1 : 0, true) +
        sql_param(static_cast<int>(AStock.Reason()), true) + sql_param(line->Count(), true) +
        sql_param(price.WithoutTax, true) + sql_param(price.Tax, true) +
        sql_param(price.WithTax, true) + sql_param(static_cast<int>(AStock.RelativeKind()), true) +
        sql_param(AStock.RelativeKey(), true) + sql_param(AStock.SourceKey(), true) +
        sql_param(line->RelativeKey(), true) + sql_param(AStock.StaffKey(), true) +
        sql_param(AStock.Caption(), true) + sql_param(AStock.Memo(), true) +
        sql_param(line->CategoryKey(), true) + sql_param(line->ServiceKey(), true) +
        sql_param(line->DisplayName(), true) + sql_param(date, "yyyy-mm-dd", true) +
        sql_param(y, true) + sql_param(m, true) + sql_param(y * 100 + m, true) +
        sql_param(AStock.Deleted() ? 1 : 0, true) + sql_param(updateKey, true) +
        sql_param(AStock.RegisterTime(), "yyyy-mm-dd hh:nn:ss", true) + QStringLiteral("NOW() )");
    rows << row;
    // Stays empty for a cancelled stocktake, which makes the release below cover all its menus and
    // leaves out the step that switches older rows off.
    if (stocktake && !AStock.Deleted()) countedMenus << line->Key();
  }

  QString sql;
  // A stocktake that was saved before hands back what it no longer counts: everything
  // when it is cancelled, the menus of removed lines otherwise.
  if (AStored && stocktake)
    sql += ComposeStocktakeRelease(AStock.Key(), AStock.ShopID(), AStock.ID(), countedMenus);
  // The stored rows are marked deleted first, so the row of a removed line stays deleted.
  if (AStored)
    sql += QStringLiteral("UPDATE stock SET deleted=1,updateKey=") + sql_param(updateKey) +
           QStringLiteral(",updateTime=NOW() WHERE stockKey=") + sql_param(AStock.Key()) +
           QStringLiteral(" AND deleted=0;\r\n");
  // Every older row of the shop still in force for a counted menu is switched off and
  // marked with this stocktake's key.
  if (!countedMenus.isEmpty())
    sql += QStringLiteral("UPDATE stock SET enabled=0,affectedKey=") + sql_param(AStock.Key()) +
           QStringLiteral(",updateKey=") + sql_param(updateKey) +
           QStringLiteral(",updateTime=NOW() WHERE companyID=") + sql_param(companyID) +
           QStringLiteral(" AND shopID=") + sql_param(AStock.ShopID()) +
           QStringLiteral(" AND stockID<") + sql_param(AStock.ID()) +
           QStringLiteral(" AND enabled=1 AND deleted=0 AND menuKey IN (") +
           QuotedValueList(countedMenus) + QStringLiteral(");\r\n");
  // Comes last because it sets deleted from AStock again; run before the marking, its rows would
  // be marked deleted too.
  sql += StockRowStatementHead() + rows.join(QLatin1Char(',')) + StockRowStatementTail();
  return sql;
}

// Takes the number locks of several shops in one fixed order, whatever order the caller lists them
// in. The names sort as text, not by number, which is enough because every call here sorts the
// same way. Duplicates are dropped: a move saved again usually lists the receiving shop twice,
// once for the new side and once for the stored one.
void TBusinessDatabase::TakeStockLocks(const QList<int>& AShopIDs) {
  QStringList locks;
  for (const int shopID : AShopIDs) locks << NumberLockName(StockNumberDraw(shopID));
  locks.sort();
  locks.removeDuplicates();
  TakeLocks(locks);
}

// Saves a movement as new when its ID is below 1, otherwise over its stored rows, and returns its
// ID. Without lines there would be no row for the INSERT, so nothing is written and 0 is returned,
// for a stored movement as well.
int TBusinessDatabase::SaveStockAdjustment(TStockAdjustment& AStock) {
  if (AStock.Items().Count() == 0) return 0;
  // Fixed before SaveNumbered runs: once the number is assigned, ID() would no longer tell a new
  // movement from a stored one.
  const bool isNew = AStock.ID() < 1;
  // The statement is passed as a callback, not as finished text, so that it can be composed with
  // the number and key set by the first callback.
  SaveNumbered(
      StockNumberDraw(AStock.ShopID()), isNew, [&](int AID) { AssignStockID(AStock, AID); },
      [&] { return ComposeStockSQL(AStock, !isNew); });
  return AStock.ID();
}

// Marks a movement's live rows deleted and returns how many there were, 0 when the key has none. A
// stocktake also hands back the rows it had switched off. The rows themselves stay in the table,
// and LoadStockAdjustment can still read the movement from them.
int TBusinessDatabase::DeleteStockAdjustment(const QString& AKey) {
  int marked = 0;
  RunInTransaction([&](TTransactionScope& AScope) {
    const TSqlParams key{{QStringLiteral("KEY"), AKey}};
    // One row is enough: kind, shopID and stockID come from the movement, so its rows share them.
    const TQueryResult head = Select(
        QStringLiteral("SELECT kind,shopID,stockID FROM stock WHERE stockKey=:KEY AND deleted=0 "
                       "LIMIT 1 LOCK IN SHARE MODE"),
        key);
    if (head.RecordCount() == 0) return;
    QString sql;
    // The empty list keeps no menu, so the release covers every menu the stocktake had switched
    // rows off for.
    if (head.Int64(0, 0) == 0)
      sql = ComposeStocktakeRelease(AKey, head.Int(0, 1), head.Int(0, 2), {});
    marked = static_cast<int>(
        ExecSQL(QStringLiteral("UPDATE stock SET deleted=1,updateKey=:UPDATEKEY,updateTime=NOW() "
                               "WHERE stockKey=:KEY AND deleted=0"),
                {{QStringLiteral("UPDATEKEY"), Account()->UpdateKey()}, key[0]}));
    if (!sql.isEmpty()) AScope.ExecCommitting(sql);
  });
  return marked;
}

// Reads what all rows of a movement repeat. The exception is enabled, which can differ between
// rows, so the movement gets the value of the row passed in.
void TBusinessDatabase::ReadStockRow(const TRowReader& ARow, TStockAdjustment& AStock) {
  AStock.SetShopID(ARow.Int(QStringLiteral("shopID")));
  AStock.SetID(ARow.Int(QStringLiteral("stockID")));
  AStock.SetShopKey(ARow.Str(QStringLiteral("shopKey")));
  AStock.SetKey(ARow.Str(QStringLiteral("stockKey")));
  AStock.SetKind(static_cast<TStockKind>(ARow.Int(QStringLiteral("kind"))));
  AStock.SetEnabled(ARow.Bool(QStringLiteral("enabled")));
  AStock.SetReason(static_cast<TStockReason>(ARow.Int(QStringLiteral("reason"))));
  AStock.SetRelativeKind(static_cast<TStockRelation>(ARow.Int(QStringLiteral("relativeKind"))));
  AStock.SetRelativeKey(ARow.Str(QStringLiteral("relativeKey")));
  AStock.SetSourceKey(ARow.Str(QStringLiteral("sourceKey")));
  AStock.SetStaffKey(ARow.Str(QStringLiteral("staffKey")));
  AStock.SetCaption(ARow.Str(QStringLiteral("caption")));
  AStock.SetMemo(ARow.Str(QStringLiteral("memo")));
  AStock.SetDate(ARow.Time(QStringLiteral("date")));
  ARow.ReadStamps(AStock);
}

void TBusinessDatabase::ReadRowMenu(const TRowReader& ARow, TSaleMenu& AMenu) {
  const std::unique_ptr<TSaleMenu> menu = LoadSaleMenu(ARow.Str(QStringLiteral("menuKey")));
  ApplyRowMenu(ARow, menu.get(), AMenu);
}

// Fills ATarget from the menu as it is now, or from the row when AMenu is null. The current menu
// wins, so a line read back shows a name or category changed since, and a resave writes that one
// to the row.
void TBusinessDatabase::ApplyRowMenu(const TRowReader& ARow, const TSaleMenu* AMenu,
                                     TSaleMenu& ATarget) {
  if (AMenu) {
    ATarget.Assign(AMenu);
    return;
  }
  // The menu is gone: the line keeps what its row stored, so saving it again writes the
  // row as it was instead of a line without a key.
  ATarget.SetKey(ARow.Str(QStringLiteral("menuKey")));
  ATarget.SetName(ARow.Str(QStringLiteral("menuName")));
  ATarget.SetCategoryKey(ARow.Str(QStringLiteral("categoryKey")));
  ATarget.SetServiceKey(ARow.Str(QStringLiteral("serviceKey")));
}

// Looks the menu up for this one row. The overload below takes a menu the caller already has, or
// null when it is gone, and so needs no lookup.
void TBusinessDatabase::ReadStockItemRow(const TRowReader& ARow, TStockItem& AItem) {
  const std::unique_ptr<TSaleMenu> menu = LoadSaleMenu(ARow.Str(QStringLiteral("menuKey")));
  ReadStockItemRow(ARow, AItem, menu.get());
}

void TBusinessDatabase::ReadStockItemRow(const TRowReader& ARow, TStockItem& AItem,
                                         const TSaleMenu* AMenu) {
  // The menu goes in first, so that the count and prices set below come from the row and not from
  // the menu.
  ApplyRowMenu(ARow, AMenu, AItem);
  AItem.SetCount(ARow.Int(QStringLiteral("count")));
  const TPrice stored(static_cast<qint32>(ARow.Int(QStringLiteral("priceWithoutTax"))),
                      static_cast<qint32>(ARow.Int(QStringLiteral("priceTax"))),
                      static_cast<qint32>(ARow.Int(QStringLiteral("priceWithTax"))));
  // A row holds one price, the sale price for a sale and the cost for anything else. Setting both
  // to it means ComposeStockSQL writes the same amounts back whichever of the two it picks.
  AItem.SetPrice(stored);
  AItem.SetCost(stored);
  // The record the line came from (an order line, for example) survives a resave.
  AItem.SetRelativeKey(ARow.Str(QStringLiteral("extraKey")));
}

// Builds a movement with its lines from its rows, or returns null when the key has none. With rows
// marked deleted, live, live, the header comes from the second and the lines from the last two.
// With all rows deleted, the header comes from the first and every row becomes a line, so a
// cancelled movement can still be shown.
std::unique_ptr<TStockAdjustment> TBusinessDatabase::LoadStockAdjustment(const QString& AKey) {
  const TQueryResult rows = Select(QStringLiteral("SELECT * FROM stock WHERE stockKey=:KEY"),
                                   {{QStringLiteral("KEY"), AKey}});
  if (rows.RecordCount() == 0) return nullptr;
  TRowReader row(rows);
  // A live movement's deleted rows are lines removed earlier; only a cancelled movement
  // (no live row) is read from its deleted rows.
  int first = -1;
  for (int i = 0; i < rows.RecordCount() && first < 0; ++i) {
    row.SetRow(i);
    if (!row.Bool(QStringLiteral("deleted"))) first = i;
  }
  const bool cancelled = first < 0;
  row.SetRow(cancelled ? 0 : first);
  auto stock = std::make_unique<TStockAdjustment>();
  ReadStockRow(row, *stock);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    if (!cancelled && row.Bool(QStringLiteral("deleted"))) continue;
    auto item = std::make_unique<TStockItem>();
    ReadStockItemRow(row, *item);
    stock->Items().Add(std::move(item));
  }
  return stock;
}

// Sets the current stock of the shop's menus and returns how many are above 0. No day limits the
// count, so rows dated ahead are in it too. An empty shop key leaves the menus untouched and
// returns 0, whereas for SelectStockCounts it means all shops together.
int TBusinessDatabase::LoadMenuStocks(const QString& AShopKey, TSaleMenuList& AMenus) {
  if (AShopKey.isEmpty()) return 0;
  const TQueryResult rows =
      Select(StockCountsSQL(true, false), {{QStringLiteral("SHOPKEY"), AShopKey}});
  // Keys are matched exactly, letter case included.
  QHash<QString, int> counts;
  counts.reserve(rows.RecordCount());
  for (int i = 0; i < rows.RecordCount(); ++i) counts.insert(rows.Text(i, 0), rows.Int(i, 1));
  int stocked = 0;
  for (int i = 0; i < AMenus.Count(); ++i) {
    TSaleMenu* menu = AMenus[i];
    // A menu without rows gets 0, which replaces a count left from an earlier load. A negative sum
    // is kept as it is but not counted as stocked.
    menu->SetStockCount(counts.value(menu->Key(), 0));
    if (menu->StockCount() > 0) ++stocked;
  }
  return stocked;
}

}  // namespace pelok
