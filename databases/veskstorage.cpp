#include "databases/veskstorage.h"

#include "databases/database.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// The display shops are a comma list that ends with ",[END]"; the shop key is matched there
// as a whole item and literally, never as a pattern.
// The condition that the staff row belongs to :SHOP or shows at it.
const char* const ShowsAtShop =
    "(staff.shopKey=:SHOP OR CONCAT(',',staff.displayShopKeys) LIKE :DISPLAY)";

TSqlParams ShopParams(const QString& AShopKey) {
  return {{QStringLiteral("SHOP"), AShopKey},
          {QStringLiteral("DISPLAY"),
           QStringLiteral("%,") + EscapeLikeWildcards(AShopKey) + QStringLiteral(",%")}};
}

}  // namespace

int GetVeskShopCapacity(TDatabase& ADatabase, const QString& AShopKey, int ACapacityType) {
  switch (ACapacityType) {
    case 0:
      return ADatabase
          .Select(QStringLiteral("SELECT defaultCapacity FROM shop WHERE shopKey=:SHOP"),
                  {{QStringLiteral("SHOP"), AShopKey}})
          .Int(0, 0);
    case 1:
      return ADatabase
          .Select(
              QStringLiteral("SELECT COUNT(staffKey) FROM staff WHERE shopKey=:SHOP AND deleted=0"),
              {{QStringLiteral("SHOP"), AShopKey}})
          .Int(0, 0);
    case 2:
      return ADatabase
          .Select(QStringLiteral("SELECT COUNT(staffKey) FROM staff WHERE ") +
                      QLatin1String(ShowsAtShop),
                  ShopParams(AShopKey))
          .Int(0, 0);
    default:
      return 0;
  }
}

TQueryResult LoadVeskStaffRows(TDatabase& ADatabase, const QString& AShopKey) {
  return ADatabase.Select(
      QStringLiteral(
          "SELECT staff.staffKey,CONCAT(staff.familyName,' ',staff.firstName) AS name,"
          "CONCAT(staff.kanaFamilyName,' ',staff.kanaFirstName) AS kana,master.name AS rank,"
          "staff.defaultCapacity,staff.defaultImageKey,staff.comment "
          "FROM staff LEFT OUTER JOIN master ON (staff.rankKey=master.masterKey) "
          "WHERE staff.deleted=0 AND ") +
          QLatin1String(ShowsAtShop) + QStringLiteral(" ORDER BY staff.sortIndex,master.sortIndex"),
      ShopParams(AShopKey));
}

}  // namespace pelok
