#include "app/jsondata.h"

#include <functional>
#include <memory>

#include "databases/accounts.h"
#include "databases/masterdatabase.h"
#include "databases/totalssql.h"
#include "lib/formats.h"
#include "lib/json.h"
#include "lib/shops.h"

namespace pelok {

namespace {

// One JSON member name and the column of the result it is taken from.
struct TJsonColumn {
  const char* Name;
  const char* Column;
};

const TJsonColumn SalesColumns[] = {{"CustomerCount", "cnt"},   {"TechCount", "techCnt"},
                                    {"ItemCount", "itemCnt"},   {"TechSales", "techSales"},
                                    {"ItemSales", "itemSales"}, {"TotalSales", "totalSales"}};

void AddMember(TJsonValue& AObject, const QString& AName, const QString& AValue,
               TJsonAllocator& AAllocator) {
  AObject.AddMember(JsonString(AName, AAllocator), JsonString(AValue, AAllocator), AAllocator);
}

// The text of a cell; "" for NULL and for a row that does not exist.
QString Cell(const TQueryResult& AResult, int ARow, const QString& AColumn) {
  const int column = AResult.FieldIndex(AColumn);
  if (ARow >= AResult.RecordCount() || column < 0 || AResult.IsNull(ARow, column)) return QString();
  return AResult.Text(ARow, column);
}

// Every column of the row under its own name.
TJsonValue RowObject(const TQueryResult& AResult, int ARow, TJsonAllocator& AAllocator) {
  TJsonValue object(rapidjson::kObjectType);
  for (const QString& field : AResult.Fields())
    AddMember(object, field, Cell(AResult, ARow, field), AAllocator);
  return object;
}

TJsonValue RowsArray(const TQueryResult& AResult, TJsonAllocator& AAllocator,
                     const std::function<TJsonValue(int)>& AObject) {
  TJsonValue array(rapidjson::kArrayType);
  for (int row = 0; row < AResult.RecordCount(); ++row) array.PushBack(AObject(row), AAllocator);
  return array;
}

}  // namespace

TPelokJsonData::TPelokJsonData(TMasterDatabase* ADatabase) : FDatabase(ADatabase) {}

QString TPelokJsonData::Shop(const TShop& AShop) const {
  TJsonDocument document;
  document.SetObject();
  auto& allocator = document.GetAllocator();
  AddMember(document, QStringLiteral("name"), AShop.Name(), allocator);
  AddMember(document, QStringLiteral("displayName"), AShop.DisplayName(), allocator);
  AddMember(document, QStringLiteral("key"), AShop.Key(), allocator);
  AddMember(document, QStringLiteral("id"), QString::number(AShop.ID()), allocator);
  AddMember(document, QStringLiteral("kind"), QString::number(int(AShop.Kind())), allocator);
  return JsonToText(document);
}

QString TPelokJsonData::Shop(const QString& AShopKey) const {
  const std::unique_ptr<TShop> shop = FDatabase->LoadShop(AShopKey);
  if (shop) return Shop(*shop);
  TJsonDocument document;
  document.SetObject();
  for (const char* name : {"name", "displayName", "key", "id", "kind"})
    AddMember(document, QLatin1String(name), QString(), document.GetAllocator());
  return JsonToText(document);
}

QString TPelokJsonData::Customers(const QString& AShopKey, int AStartYM, int AEndYM) const {
  QString sql = ReplaceTaxSuffix(
      QStringLiteral("SELECT slip.customerKey,AVG(slip.lastDays) AS lastDays,"
                     "AVG(slip.techSales##TAX##) AS techSales FROM slip WHERE slip.ym BETWEEN "
                     ":START AND :END AND slip.deleted=0 AND slip.isPaid=1 AND slip.isValid=1 AND "
                     "slip.isTech=1"),
      FTaxType);
  TSqlParams params{{QStringLiteral("START"), AStartYM}, {QStringLiteral("END"), AEndYM}};
  sql += KeyCondition(QStringLiteral("slip.shopKey"), QStringLiteral("SHOP"), AShopKey, params) +
         QStringLiteral(" GROUP BY slip.customerKey ORDER BY slip.customerKey");
  const TQueryResult rows = FDatabase->Select(sql, params);
  TJsonDocument document;
  auto& allocator = document.GetAllocator();
  return JsonToText(
      RowsArray(rows, allocator, [&](int ARow) { return RowObject(rows, ARow, allocator); }));
}

QString TPelokJsonData::Sales(const QString& AShopKey, TDateTime AStartDate,
                              TDateTime AEndDate) const {
  QString sql = ReplaceTaxSuffix(
      QStringLiteral(
          "SELECT slip.shopKey,MAX(shop.name) AS shopName,MAX(shop.sortIndex) AS sortIndex,"
          "SUM(slip.isValid) AS cnt,SUM(slip.isTech) AS techCnt,SUM(slip.isItem) AS itemCnt,"
          "SUM(slip.sexuality) AS femaleCnt,SUM(slip.techSales##TAX##) AS techSales,"
          "SUM(slip.itemSales##TAX##) AS itemSales,SUM(slip.totalSales##TAX##) AS totalSales "
          "FROM slip,shop WHERE slip.shopKey=shop.shopKey AND slip.deleted=0 AND slip.isPaid=1 "
          "AND slip.companyID=:COMPANY AND slip.date BETWEEN :START AND :END"),
      FTaxType);
  TSqlParams params{
      {QStringLiteral("COMPANY"), FDatabase->Account()->CompanyID()},
      {QStringLiteral("START"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AStartDate)},
      {QStringLiteral("END"), FormatDateTime(QStringLiteral("yyyy-mm-dd"), AEndDate)}};
  // With a shop key the one shop's row (its figures empty when it had no paid slip).
  sql += KeyCondition(QStringLiteral("slip.shopKey"), QStringLiteral("SHOP"), AShopKey, params) +
         QStringLiteral(" GROUP BY slip.shopKey ORDER BY sortIndex");
  const TQueryResult rows = FDatabase->Select(sql, params);
  TJsonDocument document;
  auto& allocator = document.GetAllocator();
  auto object = [&](int ARow) {
    TJsonValue value(rapidjson::kObjectType);
    AddMember(value, QStringLiteral("ShopKey"), Cell(rows, ARow, QStringLiteral("shopKey")),
              allocator);
    AddMember(value, QStringLiteral("ShopName"), Cell(rows, ARow, QStringLiteral("shopName")),
              allocator);
    for (const TJsonColumn& column : SalesColumns)
      AddMember(value, QLatin1String(column.Name), Cell(rows, ARow, QLatin1String(column.Column)),
                allocator);
    return value;
  };
  if (!AShopKey.isEmpty()) return JsonToText(object(0));
  return JsonToText(RowsArray(rows, allocator, object));
}

QString TPelokJsonData::SalesByMonth(const QString& AShopKey, int AStartYM, int AEndYM) const {
  QString sql = ReplaceTaxSuffix(
      QStringLiteral("SELECT slip.ym,SUM(slip.isValid) AS cnt,SUM(slip.isTech) AS techCnt,"
                     "SUM(slip.isItem) AS itemCnt,SUM(slip.techSales##TAX##) AS techSales,"
                     "SUM(slip.itemSales##TAX##) AS itemSales,SUM(slip.totalSales##TAX##) AS "
                     "totalSales FROM slip WHERE slip.deleted=0 AND slip.isPaid=1 AND "
                     "slip.companyID=:COMPANY"),
      FTaxType);
  TSqlParams params{{QStringLiteral("COMPANY"), FDatabase->Account()->CompanyID()},
                    {QStringLiteral("START"), AStartYM},
                    {QStringLiteral("END"), AEndYM}};
  sql += KeyCondition(QStringLiteral("slip.shopKey"), QStringLiteral("SHOP"), AShopKey, params) +
         QStringLiteral(" AND slip.ym BETWEEN :START AND :END GROUP BY slip.ym ORDER BY ym");
  const TQueryResult rows = FDatabase->Select(sql, params);
  TJsonDocument document;
  auto& allocator = document.GetAllocator();
  return JsonToText(RowsArray(rows, allocator, [&](int ARow) {
    TJsonValue value(rapidjson::kObjectType);
    const int ym = Cell(rows, ARow, QStringLiteral("ym")).toInt();
    AddMember(value, QStringLiteral("ym"), Cell(rows, ARow, QStringLiteral("ym")), allocator);
    AddMember(value, QStringLiteral("y"), QString::number(ym / 100), allocator);
    AddMember(value, QStringLiteral("m"), QString::number(ym % 100), allocator);
    AddMember(value, QStringLiteral("caption"),
              QStringLiteral("%1年%2月").arg(ym / 100).arg(ym % 100), allocator);
    for (const TJsonColumn& column : SalesColumns)
      AddMember(value, QLatin1String(column.Name), Cell(rows, ARow, QLatin1String(column.Column)),
                allocator);
    return value;
  }));
}

QString TPelokJsonData::Target(const QString& AShopKey, int AYM) const {
  QString sql =
      QStringLiteral("SELECT * FROM target_legacy WHERE staffKey='' AND deleted=0 AND ym=:YM");
  TSqlParams params{{QStringLiteral("YM"), AYM}};
  sql += KeyCondition(QStringLiteral("shopKey"), QStringLiteral("SHOP"), AShopKey, params);
  const TQueryResult rows = FDatabase->Select(sql, params);
  TJsonDocument document;
  auto& allocator = document.GetAllocator();
  if (!AShopKey.isEmpty()) return JsonToText(RowObject(rows, 0, allocator));
  return JsonToText(
      RowsArray(rows, allocator, [&](int ARow) { return RowObject(rows, ARow, allocator); }));
}

}  // namespace pelok
