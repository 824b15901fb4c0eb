// Saved customer searches in the customer database: their numbers and keys, the row with
// the conditions and the keys found, loading and soft deletion.

#include "databases/accounts.h"
#include "databases/customerdatabase.h"
#include "databases/fieldvalues.h"
#include "databases/storagerows.h"
#include "lib/searchoptions.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

// The columns in the order of the statement.
const char* const SearchResultColumns[] = {
    "companyID",    "shopID",     "searchID",      "shopKey",     "searchKey",  "searchType",
    "name",         "searchTime", "searchSeconds", "found",       "fixed",      "foundKeys",
    "referenceKey", "searchSQL",  "searchOption",  "flags",       "importance", "memo",
    "tags",         "deleted",    "updateKey",     "registerTime"};

// "REPLACE INTO search_results(<columns>, updateTime)" CR LF " VALUES(:<columns>,NOW() )";
// the column list has a tab instead of the blank before searchOption, as it always had.
QString SearchResultReplace() {
  // Columns and markers come from the same array, so they stay paired; updateTime joins the
  // columns only, because its value is the literal NOW() at the end. REPLACE removes an existing
  // row with the same unique key and inserts a new one, so a column missing from the array would
  // fall back to its default on each save.
  QStringList columns;
  QStringList markers;
  for (const char* column : SearchResultColumns) {
    columns << QLatin1String(column);
    markers << QLatin1Char(':') + QLatin1String(column);
  }
  columns << QStringLiteral("updateTime");
  return QStringLiteral("REPLACE INTO search_results(") +
         columns.join(QStringLiteral(", "))
             .replace(QStringLiteral(", searchOption"), QStringLiteral(",\tsearchOption")) +
         QStringLiteral(")\r\n VALUES(") + markers.join(QLatin1Char(',')) +
         QStringLiteral(",NOW() )");
}

}  // namespace

TNumberDraw TCustomerDatabase::SearchNumberDraw(int AShopID) const {
  return ShopNumberDraw(QStringLiteral("search_results"), QStringLiteral("searchID"), AShopID);
}

// The shop key is taken over only for a real number; with AID 0 the result keeps the one it has.
void TCustomerDatabase::AssignSearchID(TCustomerSearchResult& AResult, int AID) const {
  const QString shopKey =
      AssignShopNumber(AResult, QStringLiteral("SEARCH"), AResult.ShopID(), AID);
  if (AID != 0) AResult.SetShopKey(shopKey);
}

// Numbers the result without writing a row. A SaveSearchResult that follows finds an ID of at
// least 1 and does not treat the result as new.
int TCustomerDatabase::GetNewSearchID(TCustomerSearchResult& AResult) {
  AssignSearchID(AResult, DrawNumber(SearchNumberDraw(AResult.ShopID())));
  return AResult.ID();
}

int TCustomerDatabase::SaveSearchResult(TCustomerSearchResult& AResult) {
  // The key list has to be brought up to date before the row is built, since foundKeys is written
  // from it while the found count comes from Founds.
  AResult.UpdateFoundKeys();
  TStringList option;
  AResult.Option().SaveToStrings(option);
  // An ID below 1 marks a new search that still needs a number. The first lambda puts a number
  // into the result and the second writes the row; the second reads ID, ShopKey and Key only when
  // it runs, so it picks up what the first assigned.
  SaveNumbered(
      SearchNumberDraw(AResult.ShopID()), AResult.ID() < 1,
      [&](int AID) { AssignSearchID(AResult, AID); },
      [&] {
        // The values must stand in the exact order of SearchResultColumns, because the loop below
        // pairs them by position.
        const QVariant values[] = {Account()->CompanyID(),
                                   AResult.ShopID(),
                                   AResult.ID(),
                                   AResult.ShopKey(),
                                   AResult.Key(),
                                   QStringLiteral("CUSTOMER"),
                                   AResult.Name(),
                                   SqlDateTime(AResult.SearchTime()),
                                   AResult.SearchSeconds(),
                                   AResult.Founds().Count(),
                                   AResult.Fixed(),
                                   AResult.FoundKeys().Text(),
                                   QString(),
                                   AResult.Option().SQL().Text(),
                                   option.Text(),
                                   0,
                                   AResult.Importance(),
                                   AResult.Memo(),
                                   AResult.Tags().AsString(),
                                   AResult.Deleted(),
                                   Account()->UpdateKey(),
                                   SqlDateTime(AResult.RegisterTime())};
        // This compares only the number of entries: a forgotten value stops the build, but two
        // swapped ones compile and land in each other's columns.
        static_assert(sizeof(values) / sizeof(values[0]) ==
                      sizeof(SearchResultColumns) / sizeof(SearchResultColumns[0]));
        TSqlParams params;
        int i = 0;
        for (const char* column : SearchResultColumns)
          params << qMakePair(QString::fromLatin1(column), values[i++]);
        // Bound: the conditions and the keys found may be long, and travel alone anyway.
        ExecSQL(SearchResultReplace(), params);
        return QString();
      });
  return AResult.ID();
}

// The pointer returned is never null: an unknown key gives a newly made result with nothing
// loaded, so callers have to check its contents. Deleted searches are loaded too, as the query
// does not test deleted.
std::unique_ptr<TCustomerSearchResult> TCustomerDatabase::LoadSearchResult(const QString& AKey) {
  auto result = std::make_unique<TCustomerSearchResult>();
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM search_results WHERE searchKey=:KEY"),
             {{QStringLiteral("KEY"), AKey}});
  if (rows.IsEmpty()) return result;
  const TRowReader row(rows);
  result->SetID(row.Int(QStringLiteral("searchID")));
  result->SetShopID(row.Int(QStringLiteral("shopID")));
  result->SetShopKey(row.Str(QStringLiteral("shopKey")));
  result->SetKey(row.Str(QStringLiteral("searchKey")));
  result->SetName(row.Str(QStringLiteral("name")));
  result->SetSearchTime(row.Time(QStringLiteral("searchTime")));
  result->SetSearchSeconds(row.Int(QStringLiteral("searchSeconds")));
  result->SetFixed(row.Bool(QStringLiteral("fixed")));
  // Only the keys are restored; the found column is not read, and Founds, whose count
  // SaveSearchResult stores there, is not filled here.
  result->FoundKeys().SetText(row.Str(QStringLiteral("foundKeys")));
  // The option composes its statement again from its conditions; the stored SQL is not read.
  TStringList option;
  option.SetText(row.Str(QStringLiteral("searchOption")));
  result->Option().LoadFromStrings(option);
  result->SetImportance(row.Int(QStringLiteral("importance")));
  result->SetMemo(row.Str(QStringLiteral("memo")));
  result->Tags().SetAsString(row.Str(QStringLiteral("tags")));
  row.ReadStamps(*result);
  return result;
}

// The row stays in the table and can still be read by key. Because of deleted=0 a second deletion
// matches nothing, so the updateKey and updateTime of the first one are kept.
int TCustomerDatabase::DeleteSearchResult(const QString& AKey) {
  return static_cast<int>(ExecSQL(
      QStringLiteral("UPDATE search_results SET deleted=1,updateKey=:UPDATEKEY, "
                     "updateTime=NOW() \r\nWHERE searchKey=:KEY AND deleted=0"),
      {{QStringLiteral("UPDATEKEY"), Account()->UpdateKey()}, {QStringLiteral("KEY"), AKey}}));
}

}  // namespace pelok
