// A customer's data per shop, memo and open money (deposits and amounts still owed) in
// the customer database.

#include "databases/accounts.h"
#include "databases/customerdatabase.h"
#include "databases/customerlistingstatements.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/encoding.h"

namespace pelok {

namespace {

// Fills a payment from a full customer_payment row. The customer's key is not among the fields, so
// whoever saves the payment again has to pass it to SaveCustomerPayment. The type and status
// columns hold enum values as plain numbers.
void ReadPaymentRow(const TRowReader& reader, TPayment& APayment) {
  APayment.SetID(reader.Int(QStringLiteral("paymentID")));
  APayment.SetShopKey(reader.Str(QStringLiteral("shopKey")));
  APayment.SetKey(reader.Str(QStringLiteral("paymentKey")));
  APayment.SetPaymentType(static_cast<TPaymentType>(reader.Int(QStringLiteral("paymentType"))));
  APayment.SetStatus(static_cast<TPaymentStatus>(reader.Int(QStringLiteral("status"))));
  APayment.SetCompleted(reader.Bool(QStringLiteral("completed")));
  APayment.SetPrice(reader.Int(QStringLiteral("price")));
  APayment.SetBalance(reader.Int(QStringLiteral("balance")));
  APayment.SetDate(reader.Time(QStringLiteral("date")));
  APayment.SetPaidDate(reader.Time(QStringLiteral("paidDate")));
  APayment.SetCategoryKey(reader.Str(QStringLiteral("categoryKey")));
  APayment.SetReferenceType(reader.Str(QStringLiteral("referenceType")));
  APayment.SetReferenceKey(reader.Str(QStringLiteral("referenceKey")));
  APayment.SetMemo(reader.Str(QStringLiteral("memo")));
  reader.ReadStamps(APayment);
}

// Appends the rows to APayments without clearing it; the load methods below clear it first.
void ReadPayments(const TQueryResult& ARows, TObjectList<TPayment>& APayments) {
  TRowReader reader(ARows);
  for (int row = 0; row < ARows.RecordCount(); ++row) {
    reader.SetRow(row);
    auto payment = std::make_unique<TPayment>();
    ReadPaymentRow(reader, *payment);
    // The list takes the object over; release leaves no second owner behind.
    APayments.Add(payment.release());
  }
}

// Looks at the first row only, so a query that can match several rows must sort the wanted one to
// the front. Returns nullptr without rows.
std::unique_ptr<TPayment> FirstPayment(const TQueryResult& ARows) {
  if (ARows.RecordCount() == 0) return nullptr;
  auto payment = std::make_unique<TPayment>();
  ReadPaymentRow(TRowReader(ARows), *payment);
  return payment;
}

// Family name, a space and first name; without a first name the space is left out too.
QString DisplayNameOf(const TCustomer& ACustomer) {
  if (ACustomer.FirstName().isEmpty()) return ACustomer.FamilyName();
  return ACustomer.FamilyName() + QLatin1Char(' ') + ACustomer.FirstName();
}

}  // namespace

// Composes, for each shop entry of the customer, a soft delete of the live row followed by a
// REPLACE with the present values, and at the end the statement that copies the customer's data to
// the shop rows. A customer without entries gives an empty string, which SaveCustomerShopParam
// takes as nothing to do.
QString TCustomerDatabase::GetSaveCustomerShopParamSQL(const TCustomer& ACustomer,
                                                       const QString& AShopKey) const {
  Q_UNUSED(AShopKey);  // every entry is written, whichever shop saves the customer
  QString sql;
  for (const TCustomerShopParam* entry : ACustomer.Shops()) {
    // The values must stay in the order of the column list; the true argument adds the comma after
    // a value. displayName and customerType come from the customer, so they are the same in each
    // shop's row, while the codes and the main staff belong to the entry. The deleted flag is the
    // entry's own, so an entry marked deleted is written as deleted.
    sql += QStringLiteral("UPDATE customer_shop SET deleted=1, updateKey=") +
           sql_param(Account()->UpdateKey()) +
           QStringLiteral(", updateTime=NOW() WHERE customerKey=") + sql_param(ACustomer.Key()) +
           QStringLiteral(" AND shopKey=") + sql_param(entry->Key()) +
           QStringLiteral(
               " AND deleted=0;\r\nREPLACE INTO customer_shop(customerKey,shopKey,"
               "companyID,prefix,code,displayName,customerType,mainStaffKey,deleted,"
               "updateKey,registerTime,updateTime)\r\nVALUES(") +
           sql_param(ACustomer.Key(), true) + sql_param(entry->Key(), true) +
           sql_param(Account()->CompanyID(), true) + sql_param(entry->Prefix(), true) +
           sql_param(entry->Code(), true) + sql_param(DisplayNameOf(ACustomer), true) +
           sql_param(static_cast<int>(ACustomer.CustomerType()), true) +
           sql_param(entry->MainStaffKey(), true) + sql_param(entry->Deleted() ? 1 : 0, true) +
           sql_param(Account()->UpdateKey(), true) +
           sql_param(entry->RegisterTime(), "yyyy-mm-dd hh:nn:ss", true) +
           QStringLiteral("NOW() );\r\n");
  }
  // A replaced entry starts without the customer's copies.
  if (!sql.isEmpty()) sql += CopyCustomerToShopsSQL(ACustomer.Key(), Account()->UpdateKey());
  return sql;
}

// Runs the statements of all entries as one transaction, so the soft delete of an entry is not
// kept without its rewrite. The result is 1 even when there was nothing to write.
int TCustomerDatabase::SaveCustomerShopParam(const TCustomer& ACustomer, const QString& AShopKey) {
  const QString sql = GetSaveCustomerShopParamSQL(ACustomer, AShopKey);
  if (!sql.isEmpty()) ExecTransaction(sql);
  return 1;
}

// Replaces the customer's list of shop entries with the live rows, sorted by shop key. The list is
// emptied before the query, so a reload does not double the entries, but a query that fails leaves
// it empty.
int TCustomerDatabase::LoadCustomerShopParams(TCustomer& ACustomer) {
  ACustomer.Shops().Clear();
  const TQueryResult rows = Select(
      QStringLiteral("SELECT * FROM customer_shop WHERE customerKey=:KEY AND deleted=0 ORDER BY "
                     "shopKey"),
      {{QStringLiteral("KEY"), ACustomer.Key()}});
  TRowReader reader(rows);
  for (int row = 0; row < rows.RecordCount(); ++row) {
    reader.SetRow(row);
    ACustomer.Shops().Add(ReadCustomerShopParamRow(reader).release());
  }
  return ACustomer.Shops().Count();
}

// Builds one entry from a customer_shop row. The entry's key is the shop's key, which is how
// GetSaveCustomerShopParamSQL finds the row again. displayName is not read, as it is composed from
// the customer's names at each save.
std::unique_ptr<TCustomerShopParam> TCustomerDatabase::ReadCustomerShopParamRow(
    const TRowReader& AReader) {
  auto entry = std::make_unique<TCustomerShopParam>();
  entry->SetKey(AReader.Str(QStringLiteral("shopKey")));
  entry->SetPrefix(AReader.Str(QStringLiteral("prefix")));
  entry->SetCode(AReader.Str(QStringLiteral("code")));
  entry->SetCustomerType(static_cast<TCustomerType>(AReader.Int(QStringLiteral("customerType"))));
  entry->SetMainStaffKey(AReader.Str(QStringLiteral("mainStaffKey")));
  AReader.ReadStamps(*entry);
  return entry;
}

// Stores the memo lines as one text under the customer's default memo ID. Each line ends in CR LF,
// the last one included. The return value is the memo ID, not a count.
int TCustomerDatabase::SaveCustomerMemo(const TCustomer& ACustomer, const TStringList& AMemo,
                                        const QString& ASourceType, const QString& ASourceKey) {
  QString text;
  for (int i = 0; i < AMemo.Count(); ++i) text += AMemo.Strings(i) + QStringLiteral("\r\n");
  // The text goes through CP932 and back, so the stored data holds what that encoding can carry
  // and size is its length in CP932 bytes. One line of two kanji takes 2 * 2 bytes plus 2 for CR
  // LF, so size is 6.
  const QByteArray bytes = EncodeCp932(text);
  ExecSQL(QStringLiteral("REPLACE INTO customer_memo(customerKey,memoID,kind,format,data,size,"
                         "sourceType,sourceKey,companyID,deleted,updateKey,registerTime,"
                         "updateTime)\r\nVALUES(:KEY,:MEMOID,'MEMO','RTF',:DATA,:SIZE,:SOURCETYPE,"
                         ":SOURCEKEY,:COMPANYID,:DELETED,:UPDATEKEY,:REGISTERED,NOW() )"),
          {{QStringLiteral("KEY"), ACustomer.Key()},
           {QStringLiteral("MEMOID"), ACustomer.DefaultMemoID()},
           {QStringLiteral("DATA"), DecodeCp932(bytes)},
           {QStringLiteral("SIZE"), static_cast<qlonglong>(bytes.size())},
           {QStringLiteral("SOURCETYPE"), ASourceType},
           {QStringLiteral("SOURCEKEY"), ASourceKey},
           {QStringLiteral("COMPANYID"), Account()->CompanyID()},
           {QStringLiteral("DELETED"), ACustomer.Deleted() ? 1 : 0},
           {QStringLiteral("UPDATEKEY"), Account()->UpdateKey()},
           {QStringLiteral("REGISTERED"), SqlDateTime(ACustomer.RegisterTime())}});
  return ACustomer.DefaultMemoID();
}

// Returns the number of lines, 0 with AMemo emptied when there is no live memo, or -1 when the
// text cannot be taken from the row. The query stands outside the try, so a database error reaches
// the caller as an exception.
int TCustomerDatabase::LoadCustomerMemo(const TCustomer& ACustomer, TStringList& AMemo) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT data FROM customer_memo WHERE customerKey=:KEY AND "
                            "memoID=:MEMOID AND deleted=0"),
             {{QStringLiteral("KEY"), ACustomer.Key()},
              {QStringLiteral("MEMOID"), ACustomer.DefaultMemoID()}});
  if (rows.RecordCount() == 0) {
    AMemo.Clear();
    return 0;
  }
  try {
    AMemo.SetText(TRowReader(rows).Str(QStringLiteral("data")));
  } catch (const Exception&) {
    return -1;
  }
  return AMemo.Count();
}

// Describes where payment numbers are counted: within one customer of the company. Two customers
// can both have a payment 1, and the customer key inside the payment key keeps them apart.
TNumberDraw TCustomerDatabase::PaymentNumberDraw(const QString& ACustomerKey) const {
  return {QStringLiteral("customer_payment"),
          QStringLiteral("paymentID"),
          QStringLiteral("companyID=:COMPANYID AND customerKey=:CUSTOMERKEY"),
          {{QStringLiteral("COMPANYID"), Account()->CompanyID()},
           {QStringLiteral("CUSTOMERKEY"), ACustomerKey}},
          ACustomerKey};
}

// Sets number and key together, so they cannot disagree: number 4 for customer key K gives
// PAY_K_4. Number 0 clears the key, and SaveCustomerPayment then treats the payment as new.
void TCustomerDatabase::AssignPaymentID(const QString& ACustomerKey, TPayment& APayment, int AID) {
  APayment.SetID(AID);
  APayment.SetKey(AID == 0 ? QString() : QStringLiteral("PAY_%1_%2").arg(ACustomerKey).arg(AID));
}

// Draws a number and puts it into the payment without storing a row. A SaveCustomerPayment that
// follows sees an ID above 0 and keeps this number.
int TCustomerDatabase::GetNewPaymentID(const QString& ACustomerKey, TPayment& APayment) {
  const int id = DrawNumber(PaymentNumberDraw(ACustomerKey));
  AssignPaymentID(ACustomerKey, APayment, id);
  return id;
}

// Inserts or rewrites one payment. An ID of 0 or less makes SaveNumbered draw a number, which
// AssignPaymentID writes into the caller's object together with the key.
int TCustomerDatabase::SaveCustomerPayment(const QString& AKey, TPayment& APayment) {
  SaveNumbered(
      PaymentNumberDraw(AKey), APayment.ID() <= 0,
      [&](int AID) { AssignPaymentID(AKey, APayment, AID); },
      [&] {
        // Composed in the callback because the ID and key are part of the values and a new payment
        // gets them only from AssignPaymentID. The values follow the column list one by one, with
        // NOW() for updateTime last. In the time format, nn stands for the minutes.
        return QStringLiteral(
                   "REPLACE INTO customer_payment( customerKey,paymentID,shopKey,paymentKey,"
                   "paymentType,status,completed,price,balance,date,paidDate,categoryKey "
                   ",referenceType ,referenceKey,memo,companyID,deleted,updateKey ,registerTime,"
                   "updateTime)\r\nVALUES(") +
               sql_param(AKey, true) + sql_param(APayment.ID(), true) +
               sql_param(APayment.ShopKey(), true) + sql_param(APayment.Key(), true) +
               sql_param(static_cast<int>(APayment.PaymentType()), true) +
               sql_param(static_cast<int>(APayment.Status()), true) +
               sql_param(APayment.Completed() ? 1 : 0, true) + sql_param(APayment.Price(), true) +
               sql_param(APayment.Balance(), true) +
               sql_param(APayment.Date(), "yyyy-mm-dd", true) +
               sql_param(APayment.PaidDate(), "yyyy-mm-dd", true) +
               sql_param(APayment.CategoryKey(), true) + sql_param(APayment.ReferenceType(), true) +
               sql_param(APayment.ReferenceKey(), true) + sql_param(APayment.Memo(), true) +
               sql_param(Account()->CompanyID(), true) +
               sql_param(APayment.Deleted() ? 1 : 0, true) +
               sql_param(Account()->UpdateKey(), true) +
               sql_param(APayment.RegisterTime(), "yyyy-mm-dd hh:nn:ss", true) +
               QStringLiteral("NOW() )");
      });
  return APayment.ID();
}

// Finds the payment by key alone, so a deleted or completed one is returned as well; nullptr when
// the key is unknown.
std::unique_ptr<TPayment> TCustomerDatabase::LoadCustomerPayment(const QString& APaymentKey) {
  return FirstPayment(Select(QStringLiteral("SELECT * FROM customer_payment WHERE paymentKey=:KEY"),
                             {{QStringLiteral("KEY"), APaymentKey}}));
}

// Loads the open payments of one type dated up to and including AMaxDate, oldest first, with
// paymentID deciding within a day. The return value is 0 whatever was read; the number of payments
// is in APayments.
int TCustomerDatabase::LoadCustomerPayments(const QString& ACustomerKey, TPaymentType AType,
                                            TDateTime AMaxDate, TObjectList<TPayment>& APayments) {
  APayments.Clear();
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM customer_payment WHERE customerKey=:KEY AND "
                            "paymentType=:TYPE AND date<=:DATE AND deleted=0 AND completed=0 "
                            "ORDER BY date,paymentID"),
             {{QStringLiteral("KEY"), ACustomerKey},
              {QStringLiteral("TYPE"), static_cast<int>(AType)},
              {QStringLiteral("DATE"), SqlDate(AMaxDate)}});
  ReadPayments(rows, APayments);
  return 0;
}

// Like LoadCustomerPayments, but over all payment types and dates, and with the count as the
// result.
int TCustomerDatabase::LoadOpenPayments(const QString& ACustomerKey,
                                        TObjectList<TPayment>& APayments) {
  APayments.Clear();
  ReadPayments(Select(QStringLiteral("SELECT * FROM customer_payment WHERE customerKey=:KEY AND "
                                     "completed=0 AND deleted=0 ORDER BY date,paymentID"),
                      {{QStringLiteral("KEY"), ACustomerKey}}),
               APayments);
  return APayments.Count();
}

// Sorting by deleted puts 0 before 1, so a live record wins even over a deleted one with a later
// updateTime. The remaining columns settle ties, newest first. A slip whose records are all
// deleted still gets one of them; nullptr means that it has none.
std::unique_ptr<TPayment> TCustomerDatabase::LoadSlipPayment(const QString& ASlipKey) {
  // A slip keeps one balance record; should older ones exist, the live one (else the
  // newest) is the one to rewrite.
  return FirstPayment(Select(
      QStringLiteral("SELECT * FROM customer_payment WHERE referenceKey=:KEY ORDER BY deleted, "
                     "updateTime DESC, registerTime DESC, paymentID DESC LIMIT 1"),
      {{QStringLiteral("KEY"), ASlipKey}}));
}

// Writes only status, completed and paidDate. Changes to the price, balance or memo of APayment
// are not stored here and need SaveCustomerPayment. The payment's ID is returned whether or not a
// row matched the key.
int TCustomerDatabase::UpdateCustomerPayment(const TPayment& APayment) {
  ExecSQL(QStringLiteral("UPDATE customer_payment\r\nSET status=:STATUS,completed=:COMPLETED,"
                         "paidDate=:PAID,updateKey=:UPDATEKEY,updateTime=NOW()\r\n"
                         "WHERE paymentKey=:KEY"),
          {{QStringLiteral("STATUS"), static_cast<int>(APayment.Status())},
           {QStringLiteral("COMPLETED"), APayment.Completed() ? 1 : 0},
           {QStringLiteral("PAID"), SqlDate(APayment.PaidDate())},
           {QStringLiteral("UPDATEKEY"), Account()->UpdateKey()},
           {QStringLiteral("KEY"), APayment.Key()}});
  return APayment.ID();
}

// Soft-deletes the payment and the cash entries that point to it through relativeKey in one
// transaction, so neither stays live without the other. Rows already deleted keep their stamps.
int TCustomerDatabase::DeleteCustomerPayment(const QString& APaymentKey) {
  const QString updateKey = sql_param(Account()->UpdateKey());
  const QString key = sql_param(APaymentKey);
  return static_cast<int>(
      ExecTransaction(QStringLiteral("UPDATE customer_payment SET deleted=1, updateKey=") +
                      updateKey + QStringLiteral(", updateTime=NOW() WHERE paymentKey=") + key +
                      QStringLiteral(" AND deleted=0;\r\nUPDATE cash SET deleted=1, updateKey=") +
                      updateKey + QStringLiteral(", updateTime=NOW() WHERE relativeKey=") + key +
                      QStringLiteral(" AND deleted=0")));
}

// Completes a customer's open payments between two dates, both included, and returns the sum of
// their prices. All payment types count. Unless the sum is above 0 nothing is changed, yet the sum
// is still returned, so a result of 0 or less means that no payment was completed.
int TCustomerDatabase::ApplyPaymentCompleted(const QString& ACustomerKey, TDateTime AStartDate,
                                             TDateTime AEndDate) {
  qint64 total = 0;
  RunInTransaction([&](TTransactionScope& AScope) {
    // The rows summed are locked until they are completed: a payment another workstation
    // settles or adds meanwhile is either in both the total and the update or in neither.
    const TQueryResult open = Select(
        QStringLiteral("SELECT paymentKey,price FROM customer_payment WHERE customerKey=:KEY AND "
                       "date BETWEEN :START AND :END AND completed=0 AND deleted=0 ORDER BY "
                       "paymentKey FOR UPDATE"),
        {{QStringLiteral("KEY"), ACustomerKey},
         {QStringLiteral("START"), SqlDate(AStartDate)},
         {QStringLiteral("END"), SqlDate(AEndDate)}});
    QStringList keys;
    // total lives outside the body, so it starts from 0 on each run; otherwise a repeated run
    // would add the same prices twice.
    total = 0;
    TRowReader reader(open);
    for (int row = 0; row < open.RecordCount(); ++row) {
      reader.SetRow(row);
      total += reader.Int64(QStringLiteral("price"));
      keys << sql_param(reader.Str(QStringLiteral("paymentKey")));
    }
    // Prices of 5000 and -2000 give 3000 and both rows are completed; 3000 and -3000 give 0 and
    // both stay open. This also covers the case without rows, where the IN list below would be
    // empty and the statement invalid.
    if (total <= 0) return;
    // Names exactly the keys that were summed instead of repeating the date condition, so the
    // update and the total cover the same rows. paidDate becomes the current day, not AEndDate.
    AScope.ExecCommitting(QStringLiteral("UPDATE customer_payment SET completed=1, paidDate=") +
                          sql_param(SqlDate(Date())) + QStringLiteral(", status=2,updateKey=") +
                          sql_param(Account()->UpdateKey()) +
                          QStringLiteral(", updateTime=NOW()\r\nWHERE paymentKey IN (") +
                          keys.join(QLatin1Char(',')) + QStringLiteral(")"));
  });
  return static_cast<int>(total);
}

// Sums the open payments of type 4 up to and including AMaxDate. The literal is compared with the
// number SaveCustomerPayment stores for the payment type, so it has to follow the enum's values.
// SUM without GROUP BY returns one row even when nothing matches, with NULL as the total.
int TCustomerDatabase::GetStockPayment(const QString& ACustomerKey, TDateTime AMaxDate) {
  return TRowReader(Select(QStringLiteral(
                               "SELECT SUM(price) AS total FROM customer_payment \r\nWHERE "
                               "customerKey=:KEY AND paymentType=4 AND date<=:DATE AND completed=0 "
                               "AND deleted=0"),
                           {{QStringLiteral("KEY"), ACustomerKey},
                            {QStringLiteral("DATE"), SqlDate(AMaxDate)}}))
      .Int(QStringLiteral("total"));
}

// The same sum for type 5, without a date limit.
int TCustomerDatabase::GetUnPaid(const QString& ACustomerKey) {
  return TRowReader(Select(QStringLiteral(
                               "SELECT SUM(price) AS total FROM customer_payment \r\nWHERE "
                               "customerKey=:KEY AND paymentType=5 AND completed=0 AND deleted=0"),
                           {{QStringLiteral("KEY"), ACustomerKey}}))
      .Int(QStringLiteral("total"));
}

}  // namespace pelok
