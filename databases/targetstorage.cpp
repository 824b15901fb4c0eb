// Sales targets of the common database: one row per shop, staff member and month, one
// column per measure of the target.

#include <cmath>

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/storagerows.h"
#include "lib/scores.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// Fills ATarget from one row of a target_legacy result; shared by LoadTarget and LoadTargets, so
// both read a row alike.
void ReadTarget(const TQueryResult& ARows, int ARow, TTarget& ATarget) {
  const TRowReader reader(ARows, ARow);
  ATarget.SetShopKey(reader.Str(QStringLiteral("shopKey")));
  ATarget.SetStaffKey(reader.Str(QStringLiteral("staffKey")));
  ATarget.SetYear(reader.Int(QStringLiteral("y")));
  ATarget.SetMonth(reader.Int(QStringLiteral("m")));
  ATarget.SetTaxType(static_cast<TTaxType>(reader.Int(QStringLiteral("taxType"))));
  ATarget.SetName(reader.Str(QStringLiteral("caption")));
  ATarget.SetMemo(reader.Str(QStringLiteral("memo")));
  reader.ReadStamps(ATarget);
  // The items must exist before the loop, which looks up columns by item key. An item whose column
  // is absent from the result keeps the value it was built with.
  ATarget.BuildDefaultItems();
  for (TScoreElement* item : ATarget.Items())
    if (reader.Has(item->Key())) item->SetValue(reader.Float(item->Key()));
}

// Round half to even, as the figures of a target are whole counts and yen.
double RoundedCount(double AValue) {
  // Uses the current floating-point rounding mode, by default to the nearest even: 2.5 gives 2 and
  // 3.5 gives 4.
  return std::nearbyint(AValue);
}

}  // namespace

// REPLACE removes a row with the same unique key and inserts a new one, so a column not listed
// here falls back to its default. The company and updateKey come from the signed-in account, not
// from the target, and updateTime is the server's clock.
int TCommonDatabase::SaveTarget(const TTarget& ATarget) {
  QString columns = QStringLiteral(
      "REPLACE INTO target_legacy(shopKey,staffKey,ym, y,m,companyID,taxType,"
      "caption,memo,deleted,updateKey,registerTime,");
  // Values must stand in exactly the order of the columns above; a field added to one text needs
  // its partner at the same place in the other.
  QString values = QStringLiteral("VALUES(") + sql_param(ATarget.ShopKey(), true) +
                   sql_param(ATarget.StaffKey(), true) + sql_param(ATarget.YM(), true) +
                   sql_param(ATarget.Year(), true) + sql_param(ATarget.Month(), true) +
                   sql_param(FAccount->CompanyID(), true) +
                   sql_param(static_cast<int>(ATarget.TaxType()), true) +
                   sql_param(ATarget.Name(), true) + sql_param(ATarget.Memo(), true) +
                   sql_param(ATarget.Deleted() ? 1 : 0, true) +
                   sql_param(FAccount->UpdateKey(), true) +
                   sql_param(ATarget.RegisterTime(), "yyyy-mm-dd hh:nn:ss", true);
  for (const TScoreElement* item : ATarget.Items()) {
    // Item keys become column names.
    CheckSqlIdentifier(item->Key(), QStringLiteral("列名"));
    columns += item->Key() + QStringLiteral(",");
    // Items of type sdtInteger are rounded before they are written; others keep their fraction.
    values += sql_param(
        item->DataType() == sdtInteger ? RoundedCount(item->Value()) : item->Value(), true);
  }
  // updateTime and NOW() close the two lists, so the comma left after the last item is always
  // followed by an entry.
  ExecSQL(columns + QStringLiteral("updateTime)\r\n") + values + QStringLiteral("NOW())"));
  return 0;
}

// Has no condition on deleted, unlike LoadTargets, so a row marked deleted is found too. The
// caller owns the result, which is null when no row matches.
std::unique_ptr<TTarget> TCommonDatabase::LoadTarget(const QString& AShopKey,
                                                     const QString& AStaffKey, int AYM) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM target_legacy WHERE shopKey=:SHOPKEY AND "
                            "staffKey=:STAFFKEY AND ym=:YM"),
             {{QStringLiteral("SHOPKEY"), AShopKey},
              {QStringLiteral("STAFFKEY"), AStaffKey},
              {QStringLiteral("YM"), AYM}});
  if (rows.RecordCount() == 0) return nullptr;
  auto target = std::make_unique<TTarget>();
  ReadTarget(rows, 0, *target);
  return target;
}

int TCommonDatabase::LoadTargets(const QString& AShopKey, int AYM, TObjectList<TTarget>& AList) {
  AList.Clear();
  // The shop target has the empty staff key, so it sorts first.
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM target_legacy WHERE shopKey=:SHOPKEY AND ym=:YM AND "
                            "deleted=0 ORDER BY staffKey"),
             {{QStringLiteral("SHOPKEY"), AShopKey}, {QStringLiteral("YM"), AYM}});
  for (int row = 0; row < rows.RecordCount(); ++row) {
    auto target = std::make_unique<TTarget>();
    ReadTarget(rows, row, *target);
    // Until release the unique_ptr frees the target if reading it throws; afterwards the list
    // holds the pointer.
    AList.Add(target.release());
  }
  return AList.Count();
}

}  // namespace pelok
