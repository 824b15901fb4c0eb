#pragma once
// JSON data sets for the HTML views: a shop's identity, per-customer averages, sales
// totals by shop and by month, and shop targets, each read from the database and returned
// as compact JSON text. Every value is a JSON string (numbers as the text the database
// gives for them, NULL as ""); non-ASCII text is written as it is. Nothing is written to
// the database.

#include <QString>

#include "lib/datetime.h"
#include "lib/money.h"

namespace pelok {

class TMasterDatabase;
class TShop;

class TPelokJsonData {
 public:
  // Works on ADatabase, the program's shared database object (borrowed); ShopKey empty,
  // TaxType ttExclude.
  explicit TPelokJsonData(TMasterDatabase* ADatabase);

  // {"name","displayName","key","id","kind"} of the shop.
  QString Shop(const TShop& AShop) const;
  // The shop of the key; a key that names no shop gives the object with empty values.
  QString Shop(const QString& AShopKey) const;
  QString Shop() const { return Shop(FShopKey); }

  // Per customer of the months (yyyymm), of one shop when given: the average days since
  // the previous visit and the average technical sales of the valid technical visits.
  QString Customers(const QString& AShopKey, int AStartYM, int AEndYM) const;
  // The paid slips of the account's company between the dates: with a shop key one
  // object, else an array of one object per shop in sort order.
  QString Sales(const QString& AShopKey, TDateTime AStartDate, TDateTime AEndDate) const;
  // One object per month with paid slips, in month order.
  QString SalesByMonth(const QString& AShopKey, int AStartYM, int AEndYM) const;
  // The shop targets of the month: with a shop key the object of the first row (empty
  // values without one), else an array of every row.
  QString Target(const QString& AShopKey, int AYM) const;
  QString Target(const QString& AShopKey, int AYear, int AMonth) const {
    return Target(AShopKey, AYear * 100 + AMonth);
  }

  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  // Which sales amounts are read; ttNone is refused (EApplicationError) when a sales
  // query is composed, as the slips hold no amounts without a tax suffix.
  TTaxType TaxType() const { return FTaxType; }
  void SetTaxType(TTaxType AValue) { FTaxType = AValue; }

 private:
  TMasterDatabase* FDatabase;
  QString FShopKey;
  TTaxType FTaxType = ttExclude;
};

}  // namespace pelok
