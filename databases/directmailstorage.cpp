// Direct-mail campaigns in the customer database: their numbers and keys, the campaign row
// with its customers and their counts, one row per addressed customer, and loading.

#include "databases/accounts.h"
#include "databases/customerdatabase.h"
#include "databases/fieldvalues.h"
#include "databases/sqlmarkers.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/directmails.h"

namespace pelok {

// Both GetNewDirectMailID and SaveDirectMail take their draw from here, so a campaign gets its
// number from the same per-shop series of dm.dmID whichever way it is numbered.
TNumberDraw TCustomerDatabase::DirectMailNumberDraw(int AShopID) const {
  return ShopNumberDraw(QStringLiteral("dm"), QStringLiteral("dmID"), AShopID);
}

// AssignShopNumber puts the number on the mail and returns the shop key that goes with it. For a
// number of 0 that shop key is not taken over, and the mail keeps the one it had.
void TCustomerDatabase::AssignDirectMailID(TDirectMail& ADirectMail, int AID) const {
  const QString shopKey =
      AssignShopNumber(ADirectMail, QStringLiteral("DM"), ADirectMail.ShopID(), AID);
  if (AID != 0) ADirectMail.SetShopKey(shopKey);
}

// Numbers the mail without writing a dm row. SaveDirectMail afterwards sees an ID above 0, asks
// for no new number and stores the mail under this one.
int TCustomerDatabase::GetNewDirectMailID(TDirectMail& ADirectMail) {
  AssignDirectMailID(ADirectMail, DrawNumber(DirectMailNumberDraw(ADirectMail.ShopID())));
  return ADirectMail.ID();
}

// SaveNumbered gets the draw, whether a number is needed (an ID below 1), the way to assign it and
// the step that writes the row. The dm_contact rows are not touched here; SaveDirectMailContact
// writes them.
int TCustomerDatabase::SaveDirectMail(TDirectMail& ADirectMail) {
  SaveNumbered(
      DirectMailNumberDraw(ADirectMail.ShopID()), ADirectMail.ID() < 1,
      [&](int AID) { AssignDirectMailID(ADirectMail, AID); },
      [&] {
        // The row is built inside the callback and reads the mail by reference, so it picks up the
        // ID and keys assigned just before. Values taken outside the callback would still be those
        // of the unnumbered mail.
        const TDirectMail& mail = ADirectMail;
        TRowValues row;
        row.Add(QStringLiteral("companyID"), Account()->CompanyID());
        row.Add(QStringLiteral("shopID"), mail.ShopID());
        row.Add(QStringLiteral("dmID"), mail.ID());
        row.Add(QStringLiteral("shopKey"), mail.ShopKey());
        row.Add(QStringLiteral("dmKey"), mail.Key());
        row.Add(QStringLiteral("parentKey"), QString());
        row.Add(QStringLiteral("status"), static_cast<int>(mail.Status()));
        row.Add(QStringLiteral("name"), mail.Name());
        row.Add(QStringLiteral("kind"), static_cast<int>(mail.Kind()));
        row.Add(QStringLiteral("date"), SqlDate(mail.Date()));
        row.Add(QStringLiteral("taxType"), static_cast<int>(mail.TaxType()));
        row.Add(QStringLiteral("costWithoutTax"), mail.Cost().WithoutTax);
        row.Add(QStringLiteral("costWithTax"), mail.Cost().WithTax);
        row.Add(QStringLiteral("purpose"), mail.Purpose());
        row.Add(QStringLiteral("score"), mail.Score());
        row.Add(QStringLiteral("contactKind"), static_cast<int>(mail.ContactKind()));
        row.Add(QStringLiteral("categoryKey"), mail.CategoryKey());
        row.Add(QStringLiteral("staffKey"), mail.StaffKey());
        row.Add(QStringLiteral("selectedDate"), SqlDate(mail.SelectedDate()));
        row.Add(QStringLiteral("expire"), SqlDate(mail.Expire()));
        row.Add(QStringLiteral("sendTime"), SqlDateTime(mail.SendTime()));
        row.Add(QStringLiteral("lockStatus"), static_cast<int>(mail.LockStatus()));
        row.Add(QStringLiteral("password"), mail.Password());
        // LoadDirectMail rebuilds the customer list from this text, so CustomersToString and
        // StringToCustomers have to stay a matching pair.
        row.Add(QStringLiteral("customers"), mail.CustomersToString());
        row.Add(QStringLiteral("subject"), mail.Subject());
        row.Add(QStringLiteral("contents"), mail.Contents());
        row.Add(QStringLiteral("memo"), mail.Memo());
        row.Add(QStringLiteral("totalCount"), mail.Customers().Count());
        // A customer already sent to, or failed, still counts as selected. With 5 selected, 2
        // sent, 1 failed and 2 in some other state, totalCount is 10, selectedCount 8, sendCount 2
        // and errorCount 1.
        row.Add(QStringLiteral("selectedCount"),
                mail.GetCustomerCount({dmsSelected, dmsSent, dmsError}));
        row.Add(QStringLiteral("sendCount"), mail.GetCustomerCount({dmsSent}));
        row.Add(QStringLiteral("errorCount"), mail.GetCustomerCount({dmsError}));
        row.Add(QStringLiteral("deleted"), mail.Deleted());
        row.Add(QStringLiteral("updateKey"), Account()->UpdateKey());
        row.Add(QStringLiteral("registerTime"), SqlDateTime(mail.RegisterTime()));
        // Bound, never composed: the lock word reaches neither the trace nor the statement
        // an error carries into the logs.
        ExecSQL(row.ReplaceStatement(QStringLiteral("dm")), row.Params());
        return QString();
      });
  // The result carries no number; the caller reads it from ADirectMail.ID() after the save.
  return -1;
}

// Builds one batch that marks the campaign's live contact rows deleted and then writes a row for
// each present customer. The order matters: run last, the UPDATE would also retire the rows just
// written. The mail needs its ID and keys beforehand, since the rows are tied to it by them.
// Returns the number of customers, not of rows changed.
int TCustomerDatabase::SaveDirectMailContact(const TDirectMail& ADirectMail) {
  const TDirectMailCustomers& customers = ADirectMail.Customers();
  // The old rows are retired even when no customer is left; only live rows are restamped.
  QString batch = ComposeSql(
      QStringLiteral("UPDATE dm_contact SET deleted=1, updateKey=:UPDATEKEY, updateTime=NOW() "
                     "WHERE dmKey=:KEY AND deleted=0"),
      {{QStringLiteral("UPDATEKEY"), Account()->UpdateKey()},
       {QStringLiteral("KEY"), ADirectMail.Key()}});
  // A VALUES list without rows is no valid SQL, so for an empty customer list the batch ends with
  // the UPDATE.
  if (customers.Count() > 0) {
    // The values that are the same for each customer are composed once, in three parts. A row is
    // head, customer key, campaign, state and tail, which gives 3 + 1 + 3 + 1 + 12 = 20 values for
    // the 20 columns named below. Moving a column means moving its value here too.
    const QString head = QStringLiteral("(") + sql_param(Account()->CompanyID(), true) +
                         sql_param(ADirectMail.ShopID(), true) + sql_param(ADirectMail.ID(), true);
    const QString campaign = sql_param(ADirectMail.ShopKey(), true) +
                             sql_param(ADirectMail.Key(), true) +
                             sql_param(static_cast<int>(ADirectMail.ContactKind()), true);
    // The two empty texts fill value and customerName, and the two zeros fill responseStatus and
    // responseDate.
    const QString tail =
        sql_param(ADirectMail.CategoryKey(), true) + sql_param(ADirectMail.Name(), true) +
        sql_param(QString(), true) + sql_param(QString(), true) +
        sql_param(SqlDate(ADirectMail.Date()), true) +
        sql_param(SqlDate(ADirectMail.Expire()), true) + sql_param(0, true) + sql_param(0, true) +
        sql_param(static_cast<int>(ADirectMail.Deleted()), true) +
        sql_param(Account()->UpdateKey(), true) +
        sql_param(SqlDateTime(ADirectMail.RegisterTime()), true) + QStringLiteral("NOW() )");
    QStringList rows;
    for (int i = 0; i < customers.Count(); ++i)
      rows << head + sql_param(customers.Keys(i), true) + campaign +
                  sql_param(static_cast<int>(customers.States(i)), true) + tail;
    // All customers go into a single REPLACE, three of them as three bracketed lists joined by
    // commas. The leading semicolon separates it from the UPDATE in the same batch.
    batch += QStringLiteral(
                 ";\r\nREPLACE INTO dm_contact(companyID,shopID,dmID,customerKey,shopKey,dmKey,"
                 "kind,status,categoryKey,name,value,customerName,date,expire,responseStatus,"
                 "responseDate,deleted,updateKey,registerTime,updateTime)\r\nVALUES ") +
             rows.join(QLatin1Char(','));
  }
  ExecTransaction(batch);
  return customers.Count();
}

// Returns null when no row has the key. The deleted flag is not tested, so a deleted campaign can
// still be loaded by its key, while GetDirectMailList leaves it out.
std::unique_ptr<TDirectMail> TCustomerDatabase::LoadDirectMail(const QString& AKey) {
  const TQueryResult rows = Select(QStringLiteral("SELECT dm.* FROM dm WHERE dmKey=:KEY"),
                                   {{QStringLiteral("KEY"), AKey}});
  if (rows.IsEmpty()) return nullptr;
  const TRowReader row(rows);
  auto mail = std::make_unique<TDirectMail>();
  mail->SetShopID(row.Int(QStringLiteral("shopID")));
  mail->SetShopKey(row.Str(QStringLiteral("shopKey")));
  mail->SetID(row.Int(QStringLiteral("dmID")));
  mail->SetKey(row.Str(QStringLiteral("dmKey")));
  // The enum columns hold the plain numbers SaveDirectMail cast them to, so renumbering an
  // enumerator would change the meaning of rows already stored.
  mail->SetStatus(static_cast<TBusinessActivityState>(row.Int(QStringLiteral("status"))));
  mail->SetName(row.Str(QStringLiteral("name")));
  mail->SetKind(static_cast<TBusinessActivityKind>(row.Int(QStringLiteral("kind"))));
  mail->SetDate(row.Time(QStringLiteral("date")));
  mail->SetTaxType(static_cast<TTaxType>(row.Int(QStringLiteral("taxType"))));
  const int withoutTax = row.Int(QStringLiteral("costWithoutTax"));
  const int withTax = row.Int(QStringLiteral("costWithTax"));
  // The tax has no column of its own and is the difference of the two stored amounts: 1000 without
  // and 1100 with tax give a tax of 100.
  mail->SetCost(TPrice(withoutTax, withTax - withoutTax, withTax));
  mail->SetPurpose(row.Str(QStringLiteral("purpose")));
  mail->SetScore(row.Int(QStringLiteral("score")));
  mail->SetContactKind(static_cast<TContactKind>(row.Int(QStringLiteral("contactKind"))));
  mail->SetCategoryKey(row.Str(QStringLiteral("categoryKey")));
  mail->SetStaffKey(row.Str(QStringLiteral("staffKey")));
  mail->SetSelectedDate(row.Time(QStringLiteral("selectedDate")));
  mail->SetExpire(row.Time(QStringLiteral("expire")));
  mail->SetSendTime(row.Time(QStringLiteral("sendTime")));
  mail->SetLockStatus(static_cast<TLockStatus>(row.Int(QStringLiteral("lockStatus"))));
  mail->SetPassword(row.Str(QStringLiteral("password")));
  // The customers and their states come from the campaign row's own text, not from dm_contact.
  mail->StringToCustomers(row.Str(QStringLiteral("customers")));
  mail->SetSubject(row.Str(QStringLiteral("subject")));
  mail->SetContents(row.Str(QStringLiteral("contents")));
  mail->SetMemo(row.Str(QStringLiteral("memo")));
  row.ReadStamps(*mail);
  return mail;
}

// Both end dates are included and compared as plain days. AFrom later than ATo matches nothing,
// and campaigns of the same day are ordered by number.
TQueryResult TCustomerDatabase::GetDirectMailList(const QString& AShopKey, TDate AFrom, TDate ATo) {
  return Select(QStringLiteral("SELECT dm.* FROM dm WHERE dm.shopKey=:SHOPKEY AND dm.deleted=0 AND "
                               "dm.date BETWEEN :FROMDATE AND :TODATE ORDER BY dm.date, dm.dmID"),
                {{QStringLiteral("SHOPKEY"), AShopKey},
                 {QStringLiteral("FROMDATE"), SqlDate(AFrom)},
                 {QStringLiteral("TODATE"), SqlDate(ATo)}});
}

}  // namespace pelok
