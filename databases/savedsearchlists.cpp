// The saved customer searches as the lists of saved results read them: a shop's results
// newest first, their keys, and the heading written alone.

#include "databases/accounts.h"
#include "databases/customerdatabase.h"
#include "databases/fieldvalues.h"
#include "databases/sqlmarkers.h"
#include "databases/storagerows.h"
#include "lib/searchoptions.h"

namespace pelok {

// Fills the list with headings only: neither the conditions nor the found keys are selected. Do
// not pass such an entry to SaveSearchResult, which rewrites the whole row and would lose both;
// use UpdateSearchResultHeading for changes, or LoadSearchResult for the full search.
int TCustomerDatabase::LoadSavedSearches(const QString& AShopKey,
                                         TObjectList<TCustomerSearchResult>& AList) {
  AList.Clear();
  // The shop key is compared directly, so an empty key matches only rows whose shopKey is empty,
  // not every shop.
  const TQueryResult rows = Select(
      QStringLiteral("SELECT searchID,shopID,shopKey,searchKey,name,searchTime,found,fixed,memo,"
                     "deleted,updateKey,registerTime FROM search_results "
                     "WHERE shopKey=:SHOP AND deleted=0 ORDER BY searchTime DESC"),
      {{QStringLiteral("SHOP"), AShopKey}});
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    auto result = std::make_unique<TCustomerSearchResult>();
    result->SetID(row.Int(QStringLiteral("searchID")));
    result->SetShopID(row.Int(QStringLiteral("shopID")));
    result->SetShopKey(row.Str(QStringLiteral("shopKey")));
    result->SetKey(row.Str(QStringLiteral("searchKey")));
    result->SetName(row.Str(QStringLiteral("name")));
    result->SetSearchTime(row.Time(QStringLiteral("searchTime")));
    // The stored count is used because the found keys themselves are not loaded here.
    result->SetTotalCount(row.Int(QStringLiteral("found")));
    result->SetFixed(row.Bool(QStringLiteral("fixed")));
    result->SetMemo(row.Str(QStringLiteral("memo")));
    row.ReadStamps(*result);
    // Until this point the unique_ptr frees the entry if reading a column throws; release hands it
    // over to the list.
    AList.Add(result.release());
  }
  return AList.Count();
}

QStringList TCustomerDatabase::LoadSavedSearchKeys(const QString& AShopKey) {
  TSqlParams params;
  QString sql = QStringLiteral("SELECT searchKey FROM search_results WHERE deleted=0");
  sql += KeyCondition(QStringLiteral("shopKey"), QStringLiteral("SHOP"), AShopKey, params);
  sql += QStringLiteral(" ORDER BY searchTime DESC");
  const TQueryResult rows = Select(sql, params);
  QStringList keys;
  for (int i = 0; i < rows.RecordCount(); ++i) keys << rows.Text(i, 0);
  return keys;
}

// Writes name, memo and fixed in place and leaves searchTime alone, so the entry keeps its
// position in the newest-first lists. The row is found by key alone, whether or not it is marked
// deleted.
int TCustomerDatabase::UpdateSearchResultHeading(const QString& AKey, const QString& AName,
                                                 const QString& AMemo, bool AFixed) {
  return static_cast<int>(
      ExecSQL(QStringLiteral("UPDATE search_results SET name=:NAME,memo=:MEMO,fixed=:FIXED,"
                             "updateKey=:UPDATEKEY,updateTime=NOW() WHERE searchKey=:KEY"),
              {{QStringLiteral("NAME"), AName},
               {QStringLiteral("MEMO"), AMemo},
               {QStringLiteral("FIXED"), AFixed ? 1 : 0},
               {QStringLiteral("UPDATEKEY"), Account()->UpdateKey()},
               {QStringLiteral("KEY"), AKey}}));
}

}  // namespace pelok
