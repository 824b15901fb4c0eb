/*
 * Reshapes shops and the rows of database queries into JSON text. A query method hands its rows to
 * RowsArray, which walks them with one reader and calls back for the object of each row; that
 * callback either copies the columns under their own names (RowObject) or picks and renames them
 * through SalesColumns. The values are built with the allocator of a document local to the method,
 * so JsonToText has to run before that document goes out of scope. The methods are const and share
 * only the database pointer and the tax type.
 */
#include "app/jsondata.h"

#include <functional>
#include <memory>

#include "databases/masterdatabase.h"
#include "databases/storagerows.h"
#include "lib/json.h"
#include "lib/shops.h"

namespace pelok {

namespace {

// One JSON member name and the column of the result it is taken from.
struct TJsonColumn {
  const char* Name;
  const char* Column;
};

// Sales and SalesByMonth both write these figures, in this order. A column renamed in either query
// has to be renamed here as well.
const TJsonColumn SalesColumns[] = {{"CustomerCount", "cnt"},   {"TechCount", "techCnt"},
                                    {"ItemCount", "itemCnt"},   {"TechSales", "techSales"},
                                    {"ItemSales", "itemSales"}, {"TotalSales", "totalSales"}};

// Name and value both become JSON strings, so an id of 12 is written as "12" in quotes. RapidJSON
// does not look for an existing member: adding a name twice gives the object two members of that
// name.
void AddMember(TJsonValue& AObject, const QString& AName, const QString& AValue,
               TJsonAllocator& AAllocator) {
  AObject.AddMember(JsonString(AName, AAllocator), JsonString(AValue, AAllocator), AAllocator);
}

// Every column of the reader's row under its own name, as text ("" for NULL and for a row
// that does not exist).
TJsonValue RowObject(const TRowReader& AReader, TJsonAllocator& AAllocator) {
  TJsonValue object(rapidjson::kObjectType);
  for (const QString& field : AReader.Result().Fields())
    AddMember(object, field, AReader.Str(field), AAllocator);
  return object;
}

// Calls AObject once per row, in result order; an empty result gives []. The one reader is moved
// from row to row, so AObject must read what it needs before it returns.
TJsonValue RowsArray(const TQueryResult& AResult, TJsonAllocator& AAllocator,
                     const std::function<TJsonValue(const TRowReader&)>& AObject) {
  TJsonValue array(rapidjson::kArrayType);
  TRowReader reader(AResult);
  for (int row = 0; row < AResult.RecordCount(); ++row) {
    reader.SetRow(row);
    // RapidJSON moves the temporary into the array, so the row's object is not copied.
    array.PushBack(AObject(reader), AAllocator);
  }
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
  // The enumerator's number is written, so reordering the kinds changes what the views receive.
  AddMember(document, QStringLiteral("kind"), QString::number(int(AShop.Kind())), allocator);
  return JsonToText(document);
}

QString TPelokJsonData::Shop(const QString& AShopKey) const {
  const std::unique_ptr<TShop> shop = FDatabase->LoadShop(AShopKey);
  if (shop) return Shop(*shop);
  TJsonDocument document;
  document.SetObject();
  // The same names as in the overload above, so a view can read them without asking whether the
  // shop exists. A name added there has to be added here too.
  for (const char* name : {"name", "displayName", "key", "id", "kind"})
    AddMember(document, QLatin1String(name), QString(), document.GetAllocator());
  return JsonToText(document);
}

QString TPelokJsonData::Customers(const QString& AShopKey, int AStartYM, int AEndYM) const {
  const TQueryResult rows = FDatabase->ViewCustomerAverages(AShopKey, AStartYM, AEndYM, FTaxType);
  TJsonDocument document;
  auto& allocator = document.GetAllocator();
  // RowObject takes the member names from the query's columns, so renaming a column of that query
  // renames the JSON member.
  return JsonToText(RowsArray(rows, allocator,
                              [&](const TRowReader& ARow) { return RowObject(ARow, allocator); }));
}

QString TPelokJsonData::Sales(const QString& AShopKey, TDateTime AStartDate,
                              TDateTime AEndDate) const {
  const TQueryResult rows = FDatabase->ViewShopSales(AShopKey, AStartDate, AEndDate, FTaxType);
  TJsonDocument document;
  auto& allocator = document.GetAllocator();
  // One builder for both shapes: called directly for a single shop, or by RowsArray for the list.
  auto object = [&](const TRowReader& ARow) {
    TJsonValue value(rapidjson::kObjectType);
    AddMember(value, QStringLiteral("ShopKey"), ARow.Str(QStringLiteral("shopKey")), allocator);
    AddMember(value, QStringLiteral("ShopName"), ARow.Str(QStringLiteral("shopName")), allocator);
    for (const TJsonColumn& column : SalesColumns)
      AddMember(value, QLatin1String(column.Name), ARow.Str(QLatin1String(column.Column)),
                allocator);
    return value;
  };
  // With a shop key the one shop's row (its figures empty when it had no paid slip).
  if (!AShopKey.isEmpty()) return JsonToText(object(TRowReader(rows)));
  return JsonToText(RowsArray(rows, allocator, object));
}

QString TPelokJsonData::SalesByMonth(const QString& AShopKey, int AStartYM, int AEndYM) const {
  const TQueryResult rows = FDatabase->ViewMonthlySales(AShopKey, AStartYM, AEndYM, FTaxType);
  TJsonDocument document;
  auto& allocator = document.GetAllocator();
  return JsonToText(RowsArray(rows, allocator, [&](const TRowReader& ARow) {
    TJsonValue value(rapidjson::kObjectType);
    // The month comes as yyyymm: 202403 / 100 gives 2024 and 202403 % 100 gives 3, so "m" is "3"
    // without a leading zero and the caption is "2024年3月".
    const int ym = ARow.Int(QStringLiteral("ym"));
    AddMember(value, QStringLiteral("ym"), ARow.Str(QStringLiteral("ym")), allocator);
    AddMember(value, QStringLiteral("y"), QString::number(ym / 100), allocator);
    AddMember(value, QStringLiteral("m"), QString::number(ym % 100), allocator);
    AddMember(value, QStringLiteral("caption"),
              QStringLiteral("%1年%2月").arg(ym / 100).arg(ym % 100), allocator);
    for (const TJsonColumn& column : SalesColumns)
      AddMember(value, QLatin1String(column.Name), ARow.Str(QLatin1String(column.Column)),
                allocator);
    return value;
  }));
}

QString TPelokJsonData::Target(const QString& AShopKey, int AYM) const {
  const TQueryResult rows = FDatabase->ViewShopTargets(AShopKey, AYM);
  TJsonDocument document;
  auto& allocator = document.GetAllocator();
  // The reader is used without SetRow. The member names come from the result's fields, not from a
  // row, so they are written even when the month has no target.
  if (!AShopKey.isEmpty()) return JsonToText(RowObject(TRowReader(rows), allocator));
  return JsonToText(RowsArray(rows, allocator,
                              [&](const TRowReader& ARow) { return RowObject(ARow, allocator); }));
}

}  // namespace pelok
