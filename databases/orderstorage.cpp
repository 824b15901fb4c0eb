// Purchase orders of the business database: the order row and its lines, numbered per
// shop, rewritten as a whole in one transaction, soft-deleted and loaded with the totals
// recomputed from the lines.

#include "databases/accounts.h"
#include "databases/businessdatabase.h"
#include "databases/fieldvalues.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/clock.h"
#include "lib/companies.h"
#include "lib/orders.h"

namespace pelok {

// Order numbers are drawn from the orderID column of order_main for one shop, so two shops can
// both have an order 1; the shop in the key tells them apart.
TNumberDraw TBusinessDatabase::OrderNumberDraw(int AShopID) const {
  return ShopNumberDraw(QStringLiteral("order_main"), QStringLiteral("orderID"), AShopID);
}

// Hands AssignNumber the number and the key's prefix: company 3 and shop 12 give ORDER_3_12.
// BookOrderStock parses the shop back out of such a key to choose its lock, so the order of the
// parts matters.
void TBusinessDatabase::AssignOrderID(TOrder& AOrder, int AID) const {
  AssignNumber(AOrder, AID,
               QStringLiteral("ORDER_%1_%2").arg(Account()->CompanyID()).arg(AOrder.ShopID()));
}

// Composes one UPDATE for the order row and one for its lines, as both tables carry orderKey. The
// condition deleted=0 keeps rows that were deleted earlier from getting a new updateKey and
// updateTime. Each statement ends in a semicolon and line break, so SaveOrder can append the
// rewrite directly.
QString TBusinessDatabase::GetDeleteOrderSQL(const QString& AKey) {
  QString sql;
  for (const char* table : {"order_main", "order_item"})
    sql += QStringLiteral("UPDATE %1 SET deleted=1, updateKey=").arg(QLatin1String(table)) +
           sql_param(Account()->UpdateKey()) +
           QStringLiteral(", updateTime=NOW() WHERE orderKey=") + sql_param(AKey) +
           QStringLiteral(" AND deleted=0;\r\n");
  return sql;
}

// Composes the rewrite of the order row and its live lines as text; nothing is executed here. The
// order must already have its ID and key, because both go into the row and into each line.
// Company, date parts, dealer and update key are taken once and shared, so the lines agree with
// their order.
QString TBusinessDatabase::GetSaveOrderSQL(const TOrder& AOrder) {
  const TDate date = AOrder.Date();
  const int y = YearOf(date);
  const int m = MonthOf(date);
  const int companyID = Account()->CompanyID();
  const QString updateKey = Account()->UpdateKey();
  const TDealer& dealer = AOrder.Dealer();
  TRowValues order;
  order.Add(QStringLiteral("companyID"), companyID);
  order.Add(QStringLiteral("shopID"), AOrder.ShopID());
  order.Add(QStringLiteral("orderID"), AOrder.ID());
  order.Add(QStringLiteral("shopKey"), AOrder.ShopKey());
  order.Add(QStringLiteral("orderKey"), AOrder.Key());
  order.Add(QStringLiteral("parentKey"), QStringLiteral(""));
  order.Add(QStringLiteral("dealerKey"), dealer.Key());
  order.Add(QStringLiteral("dealerKind"), static_cast<int>(dealer.DealerKind()));
  order.Add(QStringLiteral("status"), static_cast<int>(AOrder.Status()));
  order.Add(QStringLiteral("method"), static_cast<int>(AOrder.Method()));
  order.AddDate(QStringLiteral("date"), date);
  order.Add(QStringLiteral("y"), y);
  order.Add(QStringLiteral("m"), m);
  // Year and month as one sortable number: March 2024 gives 2024 * 100 + 3 = 202403.
  order.Add(QStringLiteral("ym"), y * 100 + m);
  order.AddDateTime(QStringLiteral("arrived"), AOrder.Arrived());
  order.AddDateTime(QStringLiteral("applied"), AOrder.Applied());
  order.AddDateTime(QStringLiteral("scheduled"), AOrder.Scheduled());
  order.Add(QStringLiteral("staffKey"), AOrder.StaffKey());
  order.Add(QStringLiteral("dealerName"), dealer.Name());
  order.Add(QStringLiteral("contactName"), dealer.ContactName());
  order.Add(QStringLiteral("subject"), AOrder.Name());
  order.Add(QStringLiteral("limitMemo"), AOrder.Limit());
  order.Add(QStringLiteral("placeMemo"), AOrder.Place());
  order.Add(QStringLiteral("kind"), 0);
  // ReadOrderRow does not read this column back; LoadOrder runs Calc instead.
  order.AddPrice(QStringLiteral("totalCost"), AOrder.TotalCost());
  order.Add(QStringLiteral("payment"), AOrder.Payment());
  order.Add(QStringLiteral("paymentStatus"), static_cast<int>(AOrder.PaymentStatus()));
  order.Add(QStringLiteral("paymentMemo"), AOrder.PaymentMemo());
  order.Add(QStringLiteral("paid"), AOrder.Paid());
  order.Add(QStringLiteral("balance"), AOrder.Balance());
  order.Add(QStringLiteral("taxRate"), AOrder.TaxRate());
  order.Add(QStringLiteral("roundType"), static_cast<int>(AOrder.RoundType()));
  order.Add(QStringLiteral("fractionType"), static_cast<int>(AOrder.FractionType()));
  order.Add(QStringLiteral("taxCalcMethod"), static_cast<int>(AOrder.TaxCalcMethod()));
  order.Add(QStringLiteral("lockStatus"), static_cast<int>(AOrder.LockStatus()));
  order.Add(QStringLiteral("sourceKey"), QStringLiteral(""));
  order.Add(QStringLiteral("destinationKey"), QStringLiteral(""));
  order.Add(QStringLiteral("replyKey"), QStringLiteral(""));
  order.Add(QStringLiteral("aggregates"), AOrder.Aggregates());
  order.Add(QStringLiteral("itemInfo"), AOrder.GetItemInfo());
  order.Add(QStringLiteral("memo"), AOrder.Memo());
  order.Add(QStringLiteral("tags"), AOrder.Tags().AsString());
  // Comes from the order, not a fixed 0, so an order marked deleted is stored as deleted; its
  // lines below get the same flag.
  order.Add(QStringLiteral("deleted"), AOrder.Deleted() ? 1 : 0);
  order.Add(QStringLiteral("updateKey"), updateKey);
  order.AddDateTime(QStringLiteral("registerTime"), AOrder.RegisterTime());
  // REPLACE writes a row as a whole: a column left out of the statement falls back to its default
  // instead of keeping its old value. A new column therefore has to be added to the list above as
  // well.
  QString sql = order.ComposedReplace(QStringLiteral("order_main")) + QLatin1Char(';');
  // An order without lines writes only its own row; its old lines stay deleted.
  if (AOrder.Items().Count() == 0) return sql;
  QList<TRowValues> lines;
  for (int i = 0; i < AOrder.Items().Count(); ++i) {
    const TOrderItem* line = AOrder.Items()[i];
    TRowValues row;
    row.Add(QStringLiteral("companyID"), companyID);
    row.Add(QStringLiteral("shopID"), AOrder.ShopID());
    row.Add(QStringLiteral("orderID"), AOrder.ID());
    // The line's position in the list, from 0, is its number, and LoadOrderItems sorts by it to
    // restore the order of the lines. When an order stored with three lines is saved with two, 0
    // and 1 are written again and 2 stays soft-deleted.
    row.Add(QStringLiteral("itemID"), i);
    row.Add(QStringLiteral("shopKey"), AOrder.ShopKey());
    row.Add(QStringLiteral("orderKey"), AOrder.Key());
    // Built from the order's key and the position: the third line of ORDER_3_12_5 gets
    // ORDER_3_12_5_2.
    row.Add(QStringLiteral("itemKey"), AOrder.Key() + QLatin1Char('_') + QString::number(i));
    row.Add(QStringLiteral("menuKey"), line->Key());
    row.Add(QStringLiteral("kind"), static_cast<int>(line->Kind()));
    row.Add(QStringLiteral("menuType"), static_cast<int>(line->MenuType()));
    row.Add(QStringLiteral("categoryKey"), line->CategoryKey());
    row.Add(QStringLiteral("serviceKey"), line->ServiceKey());
    row.Add(QStringLiteral("menuName"), line->Name());
    row.Add(QStringLiteral("aggregates"), line->Aggregates());
    row.AddPrice(QStringLiteral("cost"), line->Cost());
    row.Add(QStringLiteral("count"), line->Count());
    row.AddPrice(QStringLiteral("totalCost"), line->TotalCost());
    row.Add(QStringLiteral("taxType"), static_cast<int>(line->TaxType()));
    row.Add(QStringLiteral("status"), static_cast<int>(line->Status()));
    row.Add(QStringLiteral("dealerKey"), dealer.Key());
    row.AddDate(QStringLiteral("date"), date);
    row.Add(QStringLiteral("y"), y);
    row.Add(QStringLiteral("m"), m);
    row.Add(QStringLiteral("ym"), y * 100 + m);
    row.Add(QStringLiteral("memo"), line->Memo());
    row.Add(QStringLiteral("deleted"), AOrder.Deleted() ? 1 : 0);
    row.Add(QStringLiteral("updateKey"), updateKey);
    row.AddDateTime(QStringLiteral("registerTime"), AOrder.RegisterTime());
    lines << row;
  }
  // The order row's statement comes first, then a single REPLACE that carries all the lines.
  return sql + QStringLiteral("\r\n") +
         TRowValues::ComposedReplace(QStringLiteral("order_item"), lines);
}

int TBusinessDatabase::SaveOrder(TOrder& AOrder) {
  // The soft delete of the stored rows and the rewrite commit together: a line the
  // server refuses leaves the stored order whole.
  const bool isNew = AOrder.ID() < 1;
  // The statements are composed in a callback because a new order has no ID or key until
  // AssignOrderID has run. isNew is taken beforehand for the same reason: once the number is
  // assigned, ID() no longer tells a new order from a stored one.
  SaveNumbered(
      OrderNumberDraw(AOrder.ShopID()), isNew, [&](int AID) { AssignOrderID(AOrder, AID); },
      [&] {
        // A new order has no stored rows to delete. For a stored one the delete must come before
        // the rewrite; the other way round it would mark the fresh rows as deleted.
        return (isNew ? QString() : GetDeleteOrderSQL(AOrder.Key())) + GetSaveOrderSQL(AOrder);
      });
  return AOrder.ID();
}

// Soft-deletes the order and its lines. LoadOrder still finds such an order row, since its query
// does not look at deleted, but LoadOrderItems skips deleted lines, so the order comes back
// without them.
int TBusinessDatabase::DeleteOrder(const QString& AKey) {
  long long rows = 0;
  RunInTransaction(
      [&](TTransactionScope& AScope) { rows = AScope.ExecCommitting(GetDeleteOrderSQL(AKey)); });
  return static_cast<int>(rows);
}

// Fills the order's own fields from an order_main row; the lines are added later by
// LoadOrderItems, which needs the key and the fraction type set here.
void TBusinessDatabase::ReadOrderRow(const TRowReader& ARow, TOrder& AOrder) {
  AOrder.SetShopKey(ARow.Str(QStringLiteral("shopKey")));
  AOrder.SetID(ARow.Int(QStringLiteral("orderID")));
  AOrder.SetKey(ARow.Str(QStringLiteral("orderKey")));
  const QString dealerKey = ARow.Str(QStringLiteral("dealerKey"));
  // A dealer that still exists is taken from its own record, and the order's stored dealerName and
  // dealerKind are not looked at.
  if (std::unique_ptr<TDealer> dealer = LoadDealer(dealerKey)) {
    AOrder.Dealer().Assign(dealer.get());
  } else {
    // The dealer is gone: keep what the order stored, so a resave keeps its dealer.
    AOrder.Dealer().SetKey(dealerKey);
    AOrder.Dealer().SetName(ARow.Str(QStringLiteral("dealerName")));
    AOrder.Dealer().SetDealerKind(static_cast<TDealerKind>(ARow.Int(QStringLiteral("dealerKind"))));
  }
  // The enum columns hold the plain numbers that GetSaveOrderSQL cast them to. Renumbering the
  // enumerators would change the meaning of orders already stored.
  AOrder.SetStatus(static_cast<TOrderState>(ARow.Int(QStringLiteral("status"))));
  AOrder.SetMethod(static_cast<TOrderMethod>(ARow.Int(QStringLiteral("method"))));
  AOrder.SetDate(ARow.Time(QStringLiteral("date")));
  AOrder.SetArrived(ARow.Time(QStringLiteral("arrived")));
  AOrder.SetApplied(ARow.Time(QStringLiteral("applied")));
  AOrder.SetScheduled(ARow.Time(QStringLiteral("scheduled")));
  AOrder.SetStaffKey(ARow.Str(QStringLiteral("staffKey")));
  // Set after the dealer is filled, so the contact stored with the order stands whichever branch
  // above ran.
  AOrder.Dealer().SetContactName(ARow.Str(QStringLiteral("contactName")));
  AOrder.SetName(ARow.Str(QStringLiteral("subject")));
  AOrder.SetLimit(ARow.Str(QStringLiteral("limitMemo")));
  AOrder.SetPlace(ARow.Str(QStringLiteral("placeMemo")));
  AOrder.SetPaymentStatus(static_cast<TPaymentStatus>(ARow.Int(QStringLiteral("paymentStatus"))));
  AOrder.SetPaymentMemo(ARow.Str(QStringLiteral("paymentMemo")));
  AOrder.SetPaid(ARow.Int(QStringLiteral("paid")));
  AOrder.SetBalance(ARow.Int(QStringLiteral("balance")));
  AOrder.SetTaxRate(ARow.Float(QStringLiteral("taxRate")));
  AOrder.SetRoundType(static_cast<TRoundType>(ARow.Int(QStringLiteral("roundType"))));
  // LoadOrderItems passes this to TakeStoredRate for each line, so it has to be read before the
  // lines.
  AOrder.SetFractionType(static_cast<TFractionType>(ARow.Int(QStringLiteral("fractionType"))));
  AOrder.SetTaxCalcMethod(static_cast<TTaxCalcMethod>(ARow.Int(QStringLiteral("taxCalcMethod"))));
  AOrder.SetLockStatus(static_cast<TLockStatus>(ARow.Int(QStringLiteral("lockStatus"))));
  AOrder.SetMemo(ARow.Str(QStringLiteral("memo")));
  AOrder.Tags().SetAsString(ARow.Str(QStringLiteral("tags")));
  ARow.ReadStamps(AOrder);
}

// Fills a line from its order_item row. ReadRowMenu has to come first, because the setters after
// it put the line's stored values over those of the menu.
void TBusinessDatabase::ReadOrderItemRow(const TRowReader& ARow, TOrderItem& AItem) {
  ReadRowMenu(ARow, AItem);
  // The line as it was ordered: the item's tax type may have changed since.
  AItem.SetTaxType(static_cast<TTaxType>(ARow.Int(QStringLiteral("taxType"))));
  // Saved under the single name "cost" through AddPrice, and read from three columns. None is
  // derived from the others: a line stored with 1000, 100 and 1100 gets exactly these.
  AItem.SetCost(TPrice(static_cast<qint32>(ARow.Int(QStringLiteral("costWithoutTax"))),
                       static_cast<qint32>(ARow.Int(QStringLiteral("costTax"))),
                       static_cast<qint32>(ARow.Int(QStringLiteral("costWithTax")))));
  AItem.SetCount(ARow.Int(QStringLiteral("count")));
  // Read from its own columns, not multiplied out of cost and count.
  AItem.SetTotalCost(TPrice(static_cast<qint32>(ARow.Int(QStringLiteral("totalCostWithoutTax"))),
                            static_cast<qint32>(ARow.Int(QStringLiteral("totalCostTax"))),
                            static_cast<qint32>(ARow.Int(QStringLiteral("totalCostWithTax")))));
  AItem.SetStatus(static_cast<TOrderState>(ARow.Int(QStringLiteral("status"))));
  // The line's own memo, not the one its menu carries (a line stored without one has none).
  AItem.SetMemo(ARow.Str(QStringLiteral("memo")));
  AItem.SetDeleted(ARow.Bool(QStringLiteral("deleted")));
  AItem.SetRegisterTime(ARow.Time(QStringLiteral("registerTime")));
  AItem.SetUpdateKey(ARow.Str(QStringLiteral("updateKey")));
  AItem.SetUpdateTime(ARow.Time(QStringLiteral("updateTime")));
}

// Appends the live lines to what AOrder already holds and does not clear it first, so a second
// call on the same order would add each line twice. Returns the number of lines read.
int TBusinessDatabase::LoadOrderItems(TOrder& AOrder) {
  const TQueryResult rows = Select(
      QStringLiteral("SELECT * FROM order_item WHERE orderKey=:KEY AND deleted=0 ORDER BY itemID"),
      {{QStringLiteral("KEY"), AOrder.Key()}});
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    auto item = std::make_unique<TOrderItem>(&AOrder);
    ReadOrderItemRow(row, *item);
    // Its item's rate may have changed since; the order keeps the amounts it was saved with.
    item->TakeStoredRate(AOrder.FractionType());
    AOrder.Items().Add(std::move(item));
  }
  return rows.RecordCount();
}

// Returns nullptr for an unknown key. The steps depend on each other: the row gives the key and
// fraction type that the lines need, and Calc needs the lines. The order is created on the heap,
// so the address its lines were constructed with stays valid when the caller takes it over.
std::unique_ptr<TOrder> TBusinessDatabase::LoadOrder(const QString& AKey) {
  const TQueryResult rows = Select(QStringLiteral("SELECT * FROM order_main WHERE orderKey=:KEY"),
                                   {{QStringLiteral("KEY"), AKey}});
  if (rows.RecordCount() == 0) return nullptr;
  auto order = std::make_unique<TOrder>();
  TRowReader row(rows);
  ReadOrderRow(row, *order);
  LoadOrderItems(*order);
  order->Calc();
  return order;
}

}  // namespace pelok
