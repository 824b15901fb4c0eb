// The cash book of the common database: opening cash of a day, saving, deleting and
// loading one entry, and the message that the cash changed.

#include <QLoggingCategory>

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/databaseerrors.h"
#include "databases/storagerows.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/messages.h"

namespace pelok {

namespace {

Q_LOGGING_CATEGORY(lcCash, "pelok.cash")

const QString CashSaveFailed = QStringLiteral("現金項目の保存に失敗しました");

// Fills AItem from the first row of AQuery, which must have one. The tax type and rate are set
// before the price, because the fallback for old rows reads them back from the item.
void ReadCashItemFields(const TQueryResult& AQuery, TCashItem& AItem) {
  const TRowReader reader(AQuery);
  AItem.SetShopID(reader.Int(QStringLiteral("shopID")));
  AItem.SetShopKey(reader.Str(QStringLiteral("shopKey")));
  AItem.SetID(reader.Int(QStringLiteral("cashID")));
  AItem.SetKey(reader.Str(QStringLiteral("cashKey")));
  AItem.SetDirection(static_cast<TCashDirection>(reader.Int(QStringLiteral("direction"))));
  AItem.SetKind(static_cast<TCashKind>(reader.Int(QStringLiteral("cashKind"))));
  AItem.SetDate(reader.Time(QStringLiteral("date")));
  AItem.SetTime(THMTime(reader.Int(QStringLiteral("time"))));
  AItem.SetTaxType(static_cast<TTaxType>(reader.Int(QStringLiteral("taxType"))));
  AItem.SetTaxRate(reader.Float(QStringLiteral("taxRate")));
  // The stored amounts, so that saving an old entry again keeps the tax it was booked
  // with. Rows older than the three amount columns hold only the shown amount.
  const TPrice stored(reader.Int(QStringLiteral("priceWithoutTax")),
                      reader.Int(QStringLiteral("priceTax")),
                      reader.Int(QStringLiteral("priceWithTax")));
  // Only a row with all three amounts at zero counts as an old one; a single amount that is not
  // zero is enough to take the stored figures unchanged.
  if (stored.WithoutTax == 0 && stored.Tax == 0 && stored.WithTax == 0) {
    TPrice price;
    // A NULL rate is passed on as -1 to keep it apart from a booked rate of 0, which the item's
    // own field could not show.
    const double rate =
        AQuery.IsNull(0, AQuery.FieldIndex(QStringLiteral("taxRate"))) ? -1 : AItem.TaxRate();
    price.SetValue(reader.Int(QStringLiteral("price")), AItem.TaxType(), rate);
    AItem.SetPrice(price);
  } else {
    AItem.SetPrice(stored);
  }
  AItem.SetStaffKey(reader.Str(QStringLiteral("staffKey")));
  AItem.SetCategoryKey(reader.Str(QStringLiteral("categoryKey")));
  AItem.SetDealerKey(reader.Str(QStringLiteral("dealerKey")));
  AItem.SetRelativeKey(reader.Str(QStringLiteral("relativeKey")));
  AItem.SetMemo(reader.Str(QStringLiteral("memo")));
  reader.ReadStamps(AItem);
}

}  // namespace

// Amounts with tax: an entry typed without tax moves its amount with tax through the drawer.
std::unique_ptr<TCashItem> TCommonDatabase::GetInitialCash(const QString& AShopKey, TDateTime ADate,
                                                           bool AManagedByDay) {
  auto item = std::make_unique<TCashItem>();
  item->SetKind(ckElseIn);
  const TSqlParams params{{QStringLiteral("SHOPKEY"), AShopKey},
                          {QStringLiteral("DATE"), SqlDate(ADate)}};
  // Only morning changes (cashKind 0) of the day itself are summed here; its other entries do not
  // belong to the opening cash.
  const TQueryResult initial =
      Select(QStringLiteral("SELECT SUM(cash.direction*cash.priceWithTax) AS total FROM cash WHERE "
                            "cash.shopKey=:SHOPKEY AND cash.deleted=0 AND cash.date=:DATE AND "
                            "cash.cashKind=0"),
             params);
  item->SetPriceValue(TRowReader(initial).Int(QStringLiteral("total")));
  // A shop managed by day takes the morning change even when it is zero or negative. Otherwise
  // only a positive one ends the search, and anything else falls through to the carried balance.
  if (AManagedByDay || item->PriceValue() > 0) {
    item->SetKind(ckInitial);
    return item;
  }
  // No positive morning change: the balance runs on from the last day that had one. The
  // day is read first: as a subquery of a prepared statement the server would not take it
  // as a constant.
  const QVariant from =
      Select(QStringLiteral("SELECT MAX(date) FROM cash WHERE cashKind=0 AND deleted=0 AND "
                            "shopKey=:SHOPKEY AND date<:DATE"),
             params)
          .Value(0, 0);
  // Drops a negative morning change found above; without an earlier day to start from, the carried
  // balance is 0.
  item->SetPriceValue(0);
  if (!from.isNull()) {
    // Runs from the start day up to, but not including, ADate. A morning change of 30000 on the
    // 3rd, sales of 12000 that day and 5000 paid out on the 4th carry 37000 into the 5th.
    const TQueryResult carried = Select(
        QStringLiteral("SELECT SUM(cash.direction*cash.priceWithTax) AS total FROM cash\r\n"
                       "WHERE cash.deleted=0 AND cash.shopKey=:SHOPKEY AND cash.date>=:FROM AND "
                       "cash.date<:DATE"),
        {params[0], params[1], {QStringLiteral("FROM"), from.toString()}});
    item->SetPriceValue(TRowReader(carried).Int(QStringLiteral("total")));
  }
  item->SetKind(ckCarried);
  return item;
}

// Composes the whole row from the item and runs nothing. ID and key are written as they stand, so
// a new entry must have been given its number before.
QString TCommonDatabase::ComposeCashItemSQL(const TCashItem& AItem) const {
  const TDateTime date = AItem.Date();
  TRowValues row;
  row.Add(QStringLiteral("companyID"), FAccount->CompanyID());
  row.Add(QStringLiteral("shopID"), AItem.ShopID());
  row.Add(QStringLiteral("cashID"), AItem.ID());
  row.Add(QStringLiteral("shopKey"), AItem.ShopKey());
  row.Add(QStringLiteral("cashKey"), AItem.Key());
  row.Add(QStringLiteral("direction"), static_cast<int>(AItem.Direction()));
  row.Add(QStringLiteral("cashKind"), static_cast<int>(AItem.Kind()));
  row.AddDate(QStringLiteral("date"), date);
  row.Add(QStringLiteral("time"), static_cast<int>(AItem.Time()));
  // The shown amount goes into the price column, which ReadCashItemFields falls back on when the
  // three separate amounts are all zero.
  row.Add(QStringLiteral("price"), AItem.PriceValue());
  row.AddPrice(QStringLiteral("price"), AItem.Price());
  row.Add(QStringLiteral("taxType"), static_cast<int>(AItem.TaxType()));
  row.Add(QStringLiteral("taxRate"), AItem.TaxRate());
  row.Add(QStringLiteral("staffKey"), AItem.StaffKey());
  row.Add(QStringLiteral("categoryKey"), AItem.CategoryKey());
  row.Add(QStringLiteral("dealerKey"), AItem.DealerKey());
  row.Add(QStringLiteral("relativeKey"), AItem.RelativeKey());
  row.Add(QStringLiteral("memo"), AItem.Memo());
  // Year and month are derived from the entry's date on each save, so they follow when the date is
  // changed: March 2024 gives y 2024, m 3 and ym 202403.
  row.Add(QStringLiteral("y"), YearOf(date));
  row.Add(QStringLiteral("m"), MonthOf(date));
  row.Add(QStringLiteral("ym"), YearOf(date) * 100 + MonthOf(date));
  row.Add(QStringLiteral("deleted"), AItem.Deleted());
  row.Add(QStringLiteral("updateKey"), FAccount->UpdateKey());
  row.AddDateTime(QStringLiteral("registerTime"), AItem.RegisterTime());
  return row.ComposedReplace(QStringLiteral("cash"));
}

// For callers that run the statement themselves. An item without a number draws one here and keeps
// it, so AItem changes even if the statement is never run; no cash message is sent.
QString TCommonDatabase::GetSaveCashItemSQL(TCashItem& AItem) {
  if (AItem.ID() < 1) GetNewCashID(&AItem);
  return ComposeCashItemSQL(AItem);
}

// Tells the listeners through the default message manager that cash has moved. A listener's
// standard exception ends here, logged twice: in the logging category and in the database's own
// log.
void TCommonDatabase::BroadcastCash(qint32 APrice, TDateTime ATime) {
  try {
    TMessageManager::DefaultManager().SendMessage(this, TCashMessageData{APrice, ATime});
  } catch (const std::exception& E) {
    // The entry is saved: a screen that failed to refresh must not turn it into a failed
    // save, which the user would repeat.
    qCWarning(lcCash).noquote() << E.what();
    DoLog(QStringLiteral("現金の変更を通知できませんでした: ") + QString::fromUtf8(E.what()), -1);
  }
}

// The message follows the store, so a failed save throws before any screen is told of an entry
// that does not exist.
int TCommonDatabase::SaveCashItem(TCashItem& AItem) {
  StoreCashItem(AItem);
  BroadcastCash(AItem.PriceValue(), AItem.Time().AsTime());
  return AItem.ID();
}

int TCommonDatabase::StoreCashItem(TCashItem& AItem) {
  try {
    // A number is drawn only for an ID below 1; an entry that has one keeps it. The row is
    // composed in a callback because its ID and key are known only once AssignCashID has run.
    SaveNumbered(
        CashNumberDraw(AItem.ShopID()), AItem.ID() < 1, [&](int AID) { AssignCashID(&AItem, AID); },
        [&] { return ComposeCashItemSQL(AItem); });
  } catch (const EDatabaseError& E) {
    // Database errors are rethrown under the message for the user; other exceptions pass through
    // unchanged.
    throw SaveError(CashSaveFailed, E);
  }
  return AItem.ID();
}

int TCommonDatabase::DeleteCashItem(const QString& AKey) {
  // The row stays and is only marked. The condition deleted=0 makes a second deletion match
  // nothing, so it returns 0 and keeps the first one's update stamp.
  const int rows = static_cast<int>(ExecSQL(
      QStringLiteral("UPDATE cash SET deleted=1, updateKey=:UPDATEKEY, updateTime=NOW() "
                     "WHERE cashKey=:KEY AND deleted=0"),
      {{QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()}, {QStringLiteral("KEY"), AKey}}));
  // Sent with amount 0 even when no row matched; an ExecSQL that throws skips it.
  BroadcastCash(0, Now());
  return rows;
}

// Does not filter on deleted, so a deleted entry can still be loaded. An unknown key gives a
// fresh, unfilled item and never a null pointer, so callers have to look at the item itself.
std::unique_ptr<TCashItem> TCommonDatabase::LoadCashItem(const QString& AKey) {
  auto item = std::make_unique<TCashItem>();
  const TQueryResult rows = Select(QStringLiteral("SELECT * FROM cash WHERE cashKey=:KEY"),
                                   {{QStringLiteral("KEY"), AKey}});
  if (rows.RecordCount() > 0) ReadCashItemFields(rows, *item);
  return item;
}

}  // namespace pelok
