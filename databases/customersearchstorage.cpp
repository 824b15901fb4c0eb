// Finding customers in the customer database: the walk-in list, the quick search of the
// customer selector, saved searches run again, and the small questions the screens ask
// about one customer (name with code, points, type, staff, last visit).

#include "databases/accounts.h"
#include "databases/customerdatabase.h"
#include "databases/customerkindtotals.h"
#include "databases/fieldvalues.h"
#include "databases/returnratestorage.h"
#include "databases/sqlmarkers.h"
#include "databases/storagerows.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/formats.h"
#include "lib/searchoptions.h"
#include "lib/sqltext.h"
#include "lib/stringlist.h"
#include "lib/textutils.h"

namespace pelok {

namespace {

// The customer selector's columns: the only sorts the quick search takes.
const char* const SimpleSearchSorts[] = {"displayShopKey", "code",     "name",     "kana",
                                         "sexuality",      "birthday", "lastDate", "lastStaffKey"};

// The sort as the statement names it, with " DESC" when asked; empty for anything else.
QString SimpleSearchSort(const QString& ASort) {
  // The result is put together from the names in the list, not from the caller's text, so nothing
  // typed reaches ORDER BY. For example " NAME  desc" becomes "name DESC", "name asc" becomes
  // "name", and "name foo" or three words give an empty string.
  const QStringList words = ASort.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty() || words.size() > 2) return QString();
  QString column;
  for (const char* name : SimpleSearchSorts)
    if (words[0].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
      column = QLatin1String(name);
  if (column.isEmpty()) return QString();
  if (words.size() == 1) return column;
  if (words[1].compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
    return column + QStringLiteral(" DESC");
  if (words[1].compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0) return column;
  return QString();
}

// "<family> LIKE 'first%' AND <first> LIKE 'rest%'", or the full name beginning with the
// word; the typed text matches literally.
QString NameCondition(const QString& AWord, const QString& AFamilyColumn,
                      const QString& AFirstColumn) {
  // With the columns F and G, "ab c" becomes F LIKE 'ab%' AND G LIKE 'c%', while "abc" becomes
  // CONCAT(F,G) LIKE 'abc%', which also finds a family name "ab" followed by a first name "c".
  QString first;
  QString rest;
  SplitFirst(AWord, QStringLiteral(" \u3000"), first, rest);
  if (!rest.isEmpty())
    return AFamilyColumn + QStringLiteral(" LIKE '") + EscapeSqlLikeText(first) +
           QStringLiteral("%' AND ") + AFirstColumn + QStringLiteral(" LIKE '") +
           EscapeSqlLikeText(rest) + QStringLiteral("%'");
  // The columns are filled in before the word is appended, so a percent sign with a digit in the
  // typed text can't be taken for a place marker by arg().
  return QStringLiteral("CONCAT(%1,%2) LIKE '").arg(AFamilyColumn, AFirstColumn) +
         EscapeSqlLikeText(first) + QStringLiteral("%'");
}

}  // namespace

// Fills AList with the customer key as the name and "family first" as the value of each entry. The
// type must be exactly 0 here, whereas IsFreeCustomer also accepts negative stored values through
// GetCustomerType.
int TCustomerDatabase::GetFreeCustomerList(const QString& AShopKey, TStringList& AList) {
  AList.Clear();
  QString sql = QStringLiteral(
      "SELECT customer.customerKey,customer.familyName,customer.firstName,"
      "customer.kanaFamilyName,customer.kanaFirstName,customer_shop.shopKey AS displayShopKey,"
      "customer_shop.code\r\nFROM customer LEFT OUTER JOIN customer_shop ON "
      "(customer.customerKey=customer_shop.customerKey)\r\nWHERE customer.customerType=0 AND "
      "customer.deleted=0");
  TSqlParams params;
  sql += KeyCondition(QStringLiteral("customer_shop.shopKey"), QStringLiteral("SHOPKEY"), AShopKey,
                      params);
  const TQueryResult rows = Select(sql, params);
  for (int i = 0; i < rows.RecordCount(); ++i)
    AList.SetValues(rows.Text(i, 0), rows.Text(i, 1) + QLatin1Char(' ') + rows.Text(i, 2));
  return 0;
}

bool TCustomerDatabase::IsFreeCustomer(const QString& AKey) {
  return GetCustomerType(AKey) == ctFree;
}

// The word decides what is searched, in this order: code, nothing, phone number, kana name,
// written name. A customer with several customer_shop rows can come back once per shop, which is
// why the result carries displayShopKey and sorts the own shop first.
TQueryResult TCustomerDatabase::SimpleSearch(const QString& AWord, const QString& AShopKey,
                                             const QString& ASort) {
  // Converted once, before the tests, so that the code, phone and name branches all judge and
  // search the same form of the word.
  const QString word = ToHalfWidthAlnum(AWord);
  bool isNumber = false;
  const int code = word.toInt(&isNumber);
  // Bound for every search, because the own-shop term stays in the ORDER BY whatever sort is asked
  // for.
  TSqlParams params{{QStringLiteral("OWNSHOP"), Account()->ShopKey()}};
  const QString ownShopFirst = QStringLiteral("IF(displayShopKey=:OWNSHOP,0,1)");
  QString condition;
  QString order = ownShopFirst;
  // "0123" converts to 123 and searches that code. "09012345678" is too large for an int, so the
  // conversion fails and the word goes on to the phone test; "0" converts but isn't at least 1, so
  // it goes on as well.
  if (isNumber && code >= 1) {
    // Compared as a number, as the screens hold codes.
    condition = QStringLiteral("customer_shop.code=:CODE");
    params << qMakePair(QStringLiteral("CODE"), QVariant(code));
  } else if (word.trimmed().isEmpty()) {
    // Nothing to look for: the screens ask for a word before they search.
    return TQueryResult();
  } else if (IsPhoneNumber(word, false)) {
    // The subquery matches the digits anywhere in the number, so its last part is enough. The kind
    // is filled in before the digits are joined on: they follow a percent sign, and arg() could
    // otherwise read the two together as a place marker.
    condition = QStringLiteral(
                    "customer.customerKey IN ( SELECT sourceKey FROM contact WHERE contact.kind = "
                    "%1 AND contact.contactCode LIKE '%")
                    .arg(static_cast<int>(ckTel)) +
                EscapeSqlLikeText(PhoneDigits(word, false)) +
                QStringLiteral("%' AND contact.deleted=0)");
  } else if (IsHiragana(word)) {
    // Hiragana is compared with the kana columns, and the same columns order the rows within the
    // own-shop and other-shop groups.
    condition = NameCondition(word, QStringLiteral("customer.kanaFamilyName"),
                              QStringLiteral("customer.kanaFirstName"));
    order += QStringLiteral(",customer.kanaFamilyName,customer.kanaFirstName");
  } else {
    condition = NameCondition(word, QStringLiteral("customer.familyName"),
                              QStringLiteral("customer.firstName"));
    order += QStringLiteral(",customer.familyName,customer.firstName");
  }
  // The outer joins keep customers without a shop or summary row. A search by code still drops
  // those without a shop row, since their code is NULL and equals nothing.
  QString sql = QStringLiteral(
                    "SELECT customer.customerKey,customer.shopKey,CONCAT(customer.familyName, ' "
                    "',customer.firstName) AS name,CONCAT(customer.kanaFamilyName,' "
                    "',customer.kanaFirstName) AS kana,customer.sexuality,customer.birthday,"
                    "customer.mainStaffKey AS customerMainStaffKey,customer_summary.lastDate,"
                    "customer_summary.lastStaffKey,customer_shop.shopKey AS displayShopKey,"
                    "customer_shop.code,customer_shop.mainStaffKey AS shopMainStaffKey\r\n"
                    "FROM customer LEFT OUTER JOIN customer_shop ON "
                    "(customer.customerKey=customer_shop.customerKey) LEFT OUTER JOIN "
                    "customer_summary ON (customer.customerKey=customer_summary.customerKey)\r\n"
                    "WHERE ") +
                condition + QStringLiteral(" AND customer.deleted=0");
  sql += KeyCondition(QStringLiteral("customer_shop.shopKey"), QStringLiteral("SHOPKEY"), AShopKey,
                      params);
  const QString sort = SimpleSearchSort(ASort);
  // The requested sort goes in front and the standard order breaks its ties: "code DESC" on a kana
  // search sorts by code, then own shop first, then kana family and first name.
  if (!sort.isEmpty()) order = sort + QLatin1Char(',') + order;
  sql += QStringLiteral("\r\nORDER BY ") + order;
  return Select(sql, params);
}

namespace {

// The statements of a search, composed here from what the result holds: its conditions,
// its direct parameters or the keys it found. Statements that came with it (from a stored
// row, say) never run. A fixed result and a direct search without parameters (a combined
// result) read the keys found.
void ComposeSearch(TCustomerSearchResult& AResult, bool AFixed) {
  TSearchOption& option = AResult.Option();
  // SearchCustomers executes whatever these two lists hold, so they are emptied before anything is
  // built; only statements added from here on can run.
  option.Before().Clear();
  option.After().Clear();
  if (!option.Direct()) {
    // Also for a fixed result: its columns may read the visit counts this prepares.
    option.BuildSQL();
    // For a normal search the text from BuildSQL is final. For a fixed result only that text is
    // replaced below, and the Before and After statements are left as they are.
    if (!AFixed) return;
  } else if (!AFixed) {
    // Each builder returns an empty text for parameters it doesn't handle, so the second is asked
    // only when the first gives nothing. If both stay empty, control falls through to the found
    // keys.
    QString sql = ReturnCustomerSql(option.DirectParams());
    if (sql.isEmpty()) sql = CustomerKindCustomerSql(option.DirectParams());
    if (!sql.isEmpty()) {
      option.SQL().SetText(sql);
      return;
    }
  }
  option.SQL().Clear();
  option.BuildSQLHeader();
  const TStringList& keys = AResult.FoundKeys();
  // An empty list would leave "IN ()", which MySQL rejects as a syntax error. "IN (NULL)" is valid
  // and matches no row, so a result without keys finds nobody.
  option.SQL().Add(QStringLiteral("WHERE customer.customerKey IN (") +
                   (keys.Count() > 0 ? TDatabase::GetListForSQL(keys) : QStringLiteral("NULL")) +
                   QLatin1Char(')'));
}

}  // namespace

// Composes the statements, runs the Before list, reads the customers, runs the After list, then
// records count, memo and duration in AResult. The Before list has to come ahead of the SELECT
// because the selected columns may read what it prepares.
int TCustomerDatabase::SearchCustomers(TCustomerSearchResult& AResult) {
  const TDateTime start = Now();
  TSearchOption& option = AResult.Option();
  // A fixed result keeps the customers it found when it was saved.
  const bool fixed = !AResult.Key().isEmpty() && AResult.Fixed();
  // A fixed result keeps its earlier search time, matching the customers it keeps; the duration
  // below is still measured from start.
  if (!fixed) AResult.SetSearchTime(start);
  ComposeSearch(AResult, fixed);
  for (int i = 0; i < option.Before().Count(); ++i)
    if (!option.Before().Strings(i).trimmed().isEmpty()) ExecSQL(option.Before().Strings(i));

  TObjectList<TCustomer>& founds = AResult.Founds();
  // Emptied only after ComposeSearch, which reads the found keys of this same result.
  founds.Clear();
  const TQueryResult rows = Select(option.SQL().Text());
  // The cast gives null for any other kind of option, and then no summary columns are read.
  const auto* customerOption = dynamic_cast<const TCustomerSearchOption*>(&option);
  const bool summary = customerOption && customerOption->Summary().Enabled();
  const bool allTime = summary && customerOption->Summary().TermType == sttAll;
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    // Owned here until it is moved into founds, which takes it over at the end of each pass.
    auto customer = std::make_unique<TCustomer>();
    customer->SetKey(row.Str(QStringLiteral("customerKey")));
    customer->SetValue(row.Str(QStringLiteral("code")));
    customer->SetFamilyName(row.Str(QStringLiteral("familyName")));
    customer->SetFirstName(row.Str(QStringLiteral("firstName")));
    customer->SetKanaFamilyName(row.Str(QStringLiteral("kanaFamilyName")));
    customer->SetKanaFirstName(row.Str(QStringLiteral("kanaFirstName")));
    customer->SetSexuality(static_cast<qint8>(row.Int(QStringLiteral("sexuality"))));
    customer->Birthday().SetDate(row.Time(QStringLiteral("birthday")));
    customer->SetCustomerType(static_cast<TCustomerType>(row.Int(QStringLiteral("customerType"))));
    customer->SetLastDate(row.Time(QStringLiteral("lastDate")));
    customer->SetLastStaffKey(row.Str(QStringLiteral("lastStaffKey")));
    // The count and sales columns are read only with the summary enabled, and their names depend
    // on the term: allCount and allSales for sttAll, cnt and sales for the others.
    if (summary) {
      customer->SetVisitCount(
          row.Int(allTime ? QStringLiteral("allCount") : QStringLiteral("cnt")));
      customer->SetSales(row.Int(allTime ? QStringLiteral("allSales") : QStringLiteral("sales")));
    }
    founds.Add(std::move(customer));
  }
  // Run after the rows have been copied into founds, so these statements can clear away what the
  // SELECT still needed.
  for (int i = 0; i < option.After().Count(); ++i)
    if (!option.After().Strings(i).trimmed().isEmpty()) ExecSQL(option.After().Strings(i));

  const int count = founds.Count();
  // The ",0" format groups thousands: 1234 customers give "1,234人の顧客が見つかりました".
  AResult.SetFoundMemo(FormatFloat(QStringLiteral(",0"), count) +
                       QStringLiteral("人の顧客が見つかりました"));
  AResult.SetTotalCount(count);
  AResult.SetSearchSeconds(static_cast<qint32>(SecondsBetween(Now(), start)));
  return count;
}

// With AWithCode the name is preceded by the customer's code at ACodeShopKey, or at the account's
// own shop when that is empty, as in "[12] " and the name.
QString TCustomerDatabase::GetCustomerName(const QString& AKey, bool AWithCode,
                                           const QString& ACodeShopKey) {
  if (AKey.isEmpty()) return QString();
  if (!AWithCode) {
    const TQueryResult rows =
        Select(QStringLiteral(
                   "SELECT CONCAT(familyName,' ',firstName) FROM customer WHERE customerKey=:KEY"),
               {{QStringLiteral("KEY"), AKey}});
    return rows.Text(0, 0);
  }
  const QString shop = ACodeShopKey.isEmpty() ? Account()->ShopKey() : ACodeShopKey;
  // The shop is tested in the join, not in WHERE. A customer without a row for that shop therefore
  // still returns a name, with an empty code, and gets no brackets.
  const TQueryResult rows = Select(
      QStringLiteral("SELECT CONCAT(customer.familyName,' ',customer.firstName) AS name, "
                     "customer_shop.Code AS code\r\nFROM customer LEFT OUTER JOIN customer_shop ON "
                     "(customer.customerKey=customer_shop.customerKey AND "
                     "customer_shop.shopKey=:SHOPKEY)\r\nWHERE customer.customerKey=:KEY"),
      {{QStringLiteral("SHOPKEY"), shop}, {QStringLiteral("KEY"), AKey}});
  if (rows.IsEmpty()) return QString();
  const QString name = rows.Text(0, 0);
  const QString code = rows.Text(0, 1);
  return code.isEmpty() ? name : QStringLiteral("[") + code + QStringLiteral("] ") + name;
}

// Returns the balance stored in the newest matching row, not a sum over rows.
int TCustomerDatabase::GetCustomerPoint(const QString& AKey, TDateTime At) {
  QString sql = QStringLiteral(
      "SELECT afterPoint FROM customer_point\r\nWHERE customerKey=:KEY AND deleted=0 AND "
      "confirmed=1");
  TSqlParams params{{QStringLiteral("KEY"), AKey}};
  // A date of 10 or less stands for "no date" and asks for the current balance, taken from enabled
  // rows. With a real date the enabled flag isn't tested, and only rows strictly before At count.
  if (At <= 10) {
    sql += QStringLiteral(" AND enabled=1");
  } else {
    sql += QStringLiteral(" AND date <:AT");
    params << qMakePair(QStringLiteral("AT"), QVariant(SqlDate(At)));
  }
  // The newest row first, the later number deciding between rows of one day.
  sql += QStringLiteral("\r\nORDER BY date DESC,pointID DESC");
  return static_cast<int>(Select(sql, params).Int64(0, 0));
}

TCustomerType TCustomerDatabase::GetCustomerType(const QString& AKey) {
  // The stored number is forced into the enum's range before the cast: anything from ctLost up
  // becomes ctLost, 0 and below become ctFree, and values in between are cast as they are.
  const qint64 type =
      Select(QStringLiteral("SELECT customerType FROM customer WHERE customerKey=:KEY"),
             {{QStringLiteral("KEY"), AKey}})
          .Int64(0, 0);
  if (type >= ctLost) return ctLost;
  return type <= 0 ? ctFree : static_cast<TCustomerType>(type);
}

// Takes the staff of the latest valid, paid, undeleted technical slip, without a date limit;
// GetLastStaffKey is the variant that accepts one.
QString TCustomerDatabase::GetCustomerLastStaff(const QString& AKey) {
  return Select(QStringLiteral("SELECT slip.StaffKey FROM slip WHERE slip.isValid=1 AND "
                               "slip.isTech=1 AND slip.isPaid=1 AND slip.deleted=0 AND "
                               "slip.customerKey=:KEY ORDER BY date DESC limit 1"),
                {{QStringLiteral("KEY"), AKey}})
      .Text(0, 0);
}

// This is the main staff on the customer row itself, not the one a shop may hold in customer_shop,
// which SimpleSearch returns separately.
QString TCustomerDatabase::GetCustomerMainStaff(const QString& AKey) {
  return Select(QStringLiteral("SELECT mainStaffKey FROM customer WHERE customerKey=:KEY"),
                {{QStringLiteral("KEY"), AKey}})
      .Text(0, 0);
}

// Leaves date, shopKey, staffKey, namedStaffKey and mainStaffKey of the latest matching slip in
// AParams as named values. The list is cleared first, so it stays empty when no slip matches.
bool TCustomerDatabase::GetLastParams(const QString& AKey, TStringList& AParams, TDateTime ALimit) {
  AParams.Clear();
  QString sql = QStringLiteral(
      "SELECT slip.date,slip.shopKey,slip.staffKey,slip.namedStaffKey,customer.mainStaffKey\r\n"
      "FROM slip LEFT OUTER JOIN customer ON ( slip.customerKey=customer.customerKey)\r\n"
      "WHERE slip.customerKey=:KEY AND slip.isValid=1 AND slip.isPaid=1 AND slip.isTech=1 AND "
      "slip.deleted=0");
  TSqlParams params{{QStringLiteral("KEY"), AKey}};
  // The same threshold as in GetCustomerPoint: up to 10 means no limit, and a real date excludes
  // slips on or after it.
  if (ALimit > 10) {
    sql += QStringLiteral(" AND slip.date<:LIMIT");
    params << qMakePair(QStringLiteral("LIMIT"), QVariant(SqlDate(ALimit)));
  }
  sql += QStringLiteral("\r\nORDER BY slip.date DESC\r\nLIMIT 1");
  const TQueryResult rows = Select(sql, params);
  if (rows.IsEmpty()) return false;
  // Columns are read by position, so these names must stay in the order of the SELECT list above.
  int column = 0;
  for (const char* name : {"date", "shopKey", "staffKey", "namedStaffKey", "mainStaffKey"})
    AParams.SetValues(QLatin1String(name), rows.Text(0, column++));
  return false;
}

// Reads staffKey out of the list GetLastParams fills; ALimit is passed on unchanged, so the
// threshold of 10 applies here too.
QString TCustomerDatabase::GetLastStaffKey(const QString& AKey, TDateTime ALimit) {
  TStringList params;
  GetLastParams(AKey, params, ALimit);
  return params.Values(QStringLiteral("staffKey"));
}

}  // namespace pelok
