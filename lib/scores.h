#pragma once
// The score vocabulary: a fixed table of the figures the system counts (customer counts,
// sales, averages, staff sales, approach counts and sales, work figures and rates), one
// named figure built from a row of it, and the monthly targets of a shop or a staff
// member. The score keys name the columns of stored targets and of the actual figures
// compared with them, so the keys, the row order and the two default item sets are a
// stored format.

#include <QString>
#include <QStringView>

#include "lib/baseobject.h"
#include "lib/money.h"
#include "lib/object.h"
#include "lib/objectlist.h"
#include "lib/stringlist.h"

namespace pelok {

enum TScoreDataType : int { sdtInteger, sdtFloat };

// One row of the definition table.
struct TScoreItemDef {
  TScoreDataType DataType;
  QStringView Key;
  QStringView Name;
  QStringView Category;  // empty, "ITEMSTAFF", "AP" or "WORK"
  QStringView Format;    // empty: by data type
  QStringView Suffix;
  QStringView Description;
};

constexpr int ScoreItemDefCount = 44;
// The definition table; the totals screens take rows by position, so the order is fixed.
extern const TScoreItemDef ScoreItemDefs[ScoreItemDefCount];

// The count/rate pairs as "countKey=rateKey" lines: cutCount, colorCount, permCount,
// treatmentCount and nextReserveCount with their rates.
const TStringList& ScoreRatePairs();
// The rate key paired with ACountKey (compared without regard to case); empty when none.
QString GetScoreRateKey(const QString& ACountKey);
// The count key of the first pair whose rate key is exactly ARateKey; empty when none.
QString GetScoreCountKey(const QString& ARateKey);

// One named figure.
class TScoreElement : public TObject {
 public:
  // Empty texts, Value 0, sdtInteger.
  TScoreElement();
  // The texts and data type of the row, the figure AValue.
  TScoreElement(const TScoreItemDef& ADef, double AValue);

  QString ClassName() const override { return QStringLiteral("TScoreElement"); }

  // From another element every field; any other source raises EAssignError.
  void Assign(const TObject* Source) override;
  // Every field equal (texts case-sensitively, Value exactly); any other object only
  // when it is this one.
  bool Equals(const TObject* Obj) const override;

  // Value with Format, or with "0" (sdtInteger) or "0.0" (sdtFloat) when Format is empty.
  QString AsString() const;
  // Reads an integer (sdtInteger) or a decimal number (sdtFloat); 0 when the text is
  // not one.
  void SetAsString(const QString& AValue);

  const QString& Key() const { return FKey; }
  void SetKey(const QString& AValue) { FKey = AValue; }
  const QString& Name() const { return FName; }
  void SetName(const QString& AValue) { FName = AValue; }
  const QString& Format() const { return FFormat; }
  void SetFormat(const QString& AValue) { FFormat = AValue; }
  TScoreDataType DataType() const { return FDataType; }
  void SetDataType(TScoreDataType AValue) { FDataType = AValue; }
  double Value() const { return FValue; }
  void SetValue(double AValue) { FValue = AValue; }
  const QString& Category() const { return FCategory; }
  void SetCategory(const QString& AValue) { FCategory = AValue; }
  const QString& Description() const { return FDescription; }
  void SetDescription(const QString& AValue) { FDescription = AValue; }
  // The unit shown after the figure ("人", "円", "％", ...).
  const QString& Suffix() const { return FSuffix; }
  void SetSuffix(const QString& AValue) { FSuffix = AValue; }

 private:
  QString FKey;
  QString FName;
  QString FFormat;
  TScoreDataType FDataType = sdtInteger;
  double FValue = 0;
  QString FCategory;
  QString FDescription;
  QString FSuffix;
};

// The monthly targets of a shop (no staff key) or of one staff member. The caption is
// the base Name, the note the base Memo.
class TTarget : public TBaseObject {
  PELOK_ENTITY(TTarget)

 public:
  // Year and month 0, ttExclude, no keys, no items.
  TTarget();
  // The keys, year and month as given, and the default items.
  TTarget(const QString& AShopKey, const QString& AStaffKey, int AYear, int AMonth);
  // As above when AYM names a valid month; otherwise year and month stay 0, still with
  // the keys and the default items.
  TTarget(const QString& AShopKey, const QString& AStaffKey, int AYM);

  // Replaces the items with the default set, all 0: 35 for a shop target, 42 for a
  // staff target (which adds the staff sales and the work figures). Returns the count.
  int BuildDefaultItems();
  // The first item with exactly the key AKey; null when none.
  TScoreElement* FindItem(const QString& AKey) const;
  // That item's Value, 0 when there is none.
  double GetItemValue(const QString& AKey) const;

  void Assign(const TObject* Source) override;
  // Another class is never equal; otherwise the keys (case-sensitively), year, month,
  // tax type, the items pairwise and the base comparison.
  bool Equals(const TObject* Obj) const override;

  int Year() const { return FYear; }
  void SetYear(int AValue) { FYear = AValue; }
  int Month() const { return FMonth; }
  void SetMonth(int AValue) { FMonth = AValue; }
  // Whether the sales figures are without or with tax.
  TTaxType TaxType() const { return FTaxType; }
  void SetTaxType(TTaxType AValue) { FTaxType = AValue; }
  const QString& StaffKey() const { return FStaffKey; }
  void SetStaffKey(const QString& AValue) { FStaffKey = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  const TObjectList<TScoreElement>& Items() const { return FItems; }
  // Year * 100 + Month when they make a valid date, else 0.
  int YM() const;
  // Takes a valid year-month (year from 1900, month 1 to 12); ignores anything else.
  void SetYM(int AValue);

 private:
  int FYear = 0;
  int FMonth = 0;
  TTaxType FTaxType = ttExclude;
  QString FStaffKey;
  QString FShopKey;
  TObjectList<TScoreElement> FItems{true};
};

}  // namespace pelok
