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

TNumberDraw TBusinessDatabase::OrderNumberDraw(int AShopID) const {
  return ShopNumberDraw(QStringLiteral("order_main"), QStringLiteral("orderID"), AShopID);
}

void TBusinessDatabase::AssignOrderID(TOrder& AOrder, int AID) const {
  AssignNumber(AOrder, AID,
               QStringLiteral("ORDER_%1_%2").arg(Account()->CompanyID()).arg(AOrder.ShopID()));
}

QString TBusinessDatabase::GetDeleteOrderSQL(const QString& AKey) {
  QString sql;
  for (const char* table : {"order_main", "order_item"})
    sql += QStringLiteral("UPDATE %1 SET deleted=1, updateKey=").arg(QLatin1String(table)) +
           sql_param(Account()->UpdateKey()) +
           QStringLiteral(", updateTime=NOW() WHERE orderKey=") + sql_param(AKey) +
           QStringLiteral(" AND deleted=0;\r\n");
  return sql;
}

QString TBusinessDatabase::GetSaveOrderSQL(const TOrder& AOrder) {
  const TDate date = AOrder.Date();
  const int y = YearOf(date);
  const int m = MonthOf(date);
  const int companyID = Account()->CompanyID();
  const QString updateKey = Account()->UpdateKey();
  const TDealer& dealer = AOrder.Dealer();
  QString sql =
      QStringLiteral(
          "REPLACE INTO order_main (companyID,shopID,orderID, shopKey, orderKey, parentKey, "
          "dealerKey, dealerKind, status, method, date, y, m, ym, arrived, applied, scheduled, "
          "staffKey, dealerName,contactName, subject, limitMemo,placeMemo, kind, "
          "totalCostWithoutTax, totalCostTax, totalCostWithTax, payment, paymentStatus, "
          "paymentMemo, paid, balance, taxRate, roundType, fractionType, taxCalcMethod, "
          "lockStatus, sourceKey, destinationKey, replyKey, aggregates, itemInfo, memo, tags, "
          "deleted, updateKey, registerTime, updateTime)\r\n\r\nVALUES(") +
      sql_param(companyID, true) + sql_param(AOrder.ShopID(), true) + sql_param(AOrder.ID(), true) +
      sql_param(AOrder.ShopKey(), true) + sql_param(AOrder.Key(), true) + sql_param("", true) +
      sql_param(dealer.Key(), true) + sql_param(static_cast<int>(dealer.DealerKind()), true) +
      sql_param(static_cast<int>(AOrder.Status()), true) +
      sql_param(static_cast<int>(AOrder.Method()), true) + sql_param(date, "yyyy-mm-dd", true) +
      sql_param(y, true) + sql_param(m, true) + sql_param(y * 100 + m, true) +
      sql_param(AOrder.Arrived(), "yyyy-mm-dd hh:nn:ss", true) +
      sql_param(AOrder.Applied(), "yyyy-mm-dd hh:nn:ss", true) +
      sql_param(AOrder.Scheduled(), "yyyy-mm-dd hh:nn:ss", true) +
      sql_param(AOrder.StaffKey(), true) + sql_param(dealer.Name(), true) +
      sql_param(dealer.ContactName(), true) + sql_param(AOrder.Name(), true) +
      sql_param(AOrder.Limit(), true) + sql_param(AOrder.Place(), true) + sql_param(0, true) +
      sql_param(AOrder.TotalCost().WithoutTax, true) + sql_param(AOrder.TotalCost().Tax, true) +
      sql_param(AOrder.TotalCost().WithTax, true) + sql_param(AOrder.Payment(), true) +
      sql_param(static_cast<int>(AOrder.PaymentStatus()), true) +
      sql_param(AOrder.PaymentMemo(), true) + sql_param(AOrder.Paid(), true) +
      sql_param(AOrder.Balance(), true) + sql_param(AOrder.TaxRate(), true) +
      sql_param(static_cast<int>(AOrder.RoundType()), true) +
      sql_param(static_cast<int>(AOrder.FractionType()), true) +
      sql_param(static_cast<int>(AOrder.TaxCalcMethod()), true) +
      sql_param(static_cast<int>(AOrder.LockStatus()), true) + sql_param("", true) +
      sql_param("", true) + sql_param("", true) + sql_param(AOrder.Aggregates(), true) +
      sql_param(AOrder.GetItemInfo(), true) + sql_param(AOrder.Memo(), true) +
      sql_param(AOrder.Tags().AsString(), true) + sql_param(AOrder.Deleted() ? 1 : 0, true) +
      sql_param(updateKey, true) + sql_param(AOrder.RegisterTime(), "yyyy-mm-dd hh:nn:ss", true) +
      QStringLiteral("NOW() );");
  // An order without lines writes only its own row; its old lines stay deleted.
  if (AOrder.Items().Count() == 0) return sql;
  QStringList rows;
  for (int i = 0; i < AOrder.Items().Count(); ++i) {
    const TOrderItem* line = AOrder.Items()[i];
    rows << QStringLiteral("(") + sql_param(companyID, true) + sql_param(AOrder.ShopID(), true) +
                sql_param(AOrder.ID(), true) + sql_param(i, true) +
                sql_param(AOrder.ShopKey(), true) + sql_param(AOrder.Key(), true) +
                sql_param(AOrder.Key() + QLatin1Char('_') + QString::number(i), true) +
                sql_param(line->Key(), true) + sql_param(static_cast<int>(line->Kind()), true) +
                sql_param(static_cast<int>(line->MenuType()), true) +
                sql_param(line->CategoryKey(), true) + sql_param(line->ServiceKey(), true) +
                sql_param(line->Name(), true) + sql_param(line->Aggregates(), true) +
                sql_param(line->Cost().WithoutTax, true) + sql_param(line->Cost().Tax, true) +
                sql_param(line->Cost().WithTax, true) + sql_param(line->Count(), true) +
                sql_param(line->TotalCost().WithoutTax, true) +
                sql_param(line->TotalCost().Tax, true) +
                sql_param(line->TotalCost().WithTax, true) +
                sql_param(static_cast<int>(line->TaxType()), true) +
                sql_param(static_cast<int>(line->Status()), true) + sql_param(dealer.Key(), true) +
                sql_param(date, "yyyy-mm-dd", true) + sql_param(y, true) + sql_param(m, true) +
                sql_param(y * 100 + m, true) + sql_param(line->Memo(), true) +
                sql_param(AOrder.Deleted() ? 1 : 0, true) + sql_param(updateKey, true) +
                sql_param(AOrder.RegisterTime(), "yyyy-mm-dd hh:nn:ss", true) +
                QStringLiteral("NOW() )");
  }
  return sql +
         QStringLiteral(
             "\r\nREPLACE INTO order_item(companyID,shopID,orderID,itemID,shopKey,orderKey,"
             "itemKey,menuKey,kind,menuType,categoryKey,serviceKey,menuName,aggregates,"
             "costWithoutTax,costTax,costWithTax,count,totalCostWithoutTax,totalCostTax,"
             "totalCostWithTax,taxType,status,dealerKey,date,y,m,ym,memo,deleted,updateKey,"
             "registerTime,updateTime)\r\n VALUES ") +
         rows.join(QLatin1Char(','));
}

int TBusinessDatabase::SaveOrder(TOrder& AOrder) {
  // The soft delete of the stored rows and the rewrite commit together: a line the
  // server refuses leaves the stored order whole.
  const bool isNew = AOrder.ID() < 1;
  SaveNumbered(
      OrderNumberDraw(AOrder.ShopID()), isNew, [&](int AID) { AssignOrderID(AOrder, AID); },
      [&] {
        return (isNew ? QString() : GetDeleteOrderSQL(AOrder.Key())) + GetSaveOrderSQL(AOrder);
      });
  return AOrder.ID();
}

int TBusinessDatabase::DeleteOrder(const QString& AKey) {
  long long rows = 0;
  RunInTransaction(
      [&](TTransactionScope& AScope) { rows = AScope.ExecCommitting(GetDeleteOrderSQL(AKey)); });
  return static_cast<int>(rows);
}

void TBusinessDatabase::ReadOrderRow(const TRowReader& ARow, TOrder& AOrder) {
  AOrder.SetShopKey(ARow.Str(QStringLiteral("shopKey")));
  AOrder.SetID(ARow.Int(QStringLiteral("orderID")));
  AOrder.SetKey(ARow.Str(QStringLiteral("orderKey")));
  const QString dealerKey = ARow.Str(QStringLiteral("dealerKey"));
  if (std::unique_ptr<TDealer> dealer = LoadDealer(dealerKey)) {
    AOrder.Dealer().Assign(dealer.get());
  } else {
    // The dealer is gone: keep what the order stored, so a resave keeps its dealer.
    AOrder.Dealer().SetKey(dealerKey);
    AOrder.Dealer().SetName(ARow.Str(QStringLiteral("dealerName")));
    AOrder.Dealer().SetDealerKind(static_cast<TDealerKind>(ARow.Int(QStringLiteral("dealerKind"))));
  }
  AOrder.SetStatus(static_cast<TOrderState>(ARow.Int(QStringLiteral("status"))));
  AOrder.SetMethod(static_cast<TOrderMethod>(ARow.Int(QStringLiteral("method"))));
  AOrder.SetDate(ARow.Time(QStringLiteral("date")));
  AOrder.SetArrived(ARow.Time(QStringLiteral("arrived")));
  AOrder.SetApplied(ARow.Time(QStringLiteral("applied")));
  AOrder.SetScheduled(ARow.Time(QStringLiteral("scheduled")));
  AOrder.SetStaffKey(ARow.Str(QStringLiteral("staffKey")));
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
  AOrder.SetFractionType(static_cast<TFractionType>(ARow.Int(QStringLiteral("fractionType"))));
  AOrder.SetTaxCalcMethod(static_cast<TTaxCalcMethod>(ARow.Int(QStringLiteral("taxCalcMethod"))));
  AOrder.SetLockStatus(static_cast<TLockStatus>(ARow.Int(QStringLiteral("lockStatus"))));
  AOrder.SetMemo(ARow.Str(QStringLiteral("memo")));
  AOrder.Tags().SetAsString(ARow.Str(QStringLiteral("tags")));
  ARow.ReadStamps(AOrder);
}

void TBusinessDatabase::ReadOrderItemRow(const TRowReader& ARow, TOrderItem& AItem) {
  ReadRowMenu(ARow, AItem);
  AItem.SetCost(TPrice(static_cast<qint32>(ARow.Int(QStringLiteral("costWithoutTax"))),
                       static_cast<qint32>(ARow.Int(QStringLiteral("costTax"))),
                       static_cast<qint32>(ARow.Int(QStringLiteral("costWithTax")))));
  AItem.SetCount(ARow.Int(QStringLiteral("count")));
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

int TBusinessDatabase::LoadOrderItems(TOrder& AOrder) {
  const TQueryResult rows = Select(
      QStringLiteral("SELECT * FROM order_item WHERE orderKey=:KEY AND deleted=0 ORDER BY itemID"),
      {{QStringLiteral("KEY"), AOrder.Key()}});
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    auto item = std::make_unique<TOrderItem>(&AOrder);
    ReadOrderItemRow(row, *item);
    AOrder.Items().Add(std::move(item));
  }
  return rows.RecordCount();
}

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
