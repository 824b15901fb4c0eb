#pragma once
// Stock movements of a shop: goods in, goods out and stocktakings, each with the lines
// of the products it moves or counts. A shop's stock of a product is the sum over its
// enabled movements: a stocktaking's count sets the level, any other movement adds its
// kind times its count.

#include <QString>
#include <QtGlobal>
#include <memory>

#include "lib/baseobject.h"
#include "lib/datetime.h"
#include "lib/menus.h"
#include "lib/money.h"
#include "lib/objectlist.h"
#include "lib/stringlist.h"

namespace pelok {

// The kind of a movement: -1 goods out, 0 stocktaking, +1 goods in.
using TStockKind = qint8;

// Stored as ordinals: keep the declared order.
enum TStockReason : int { srUnknown, srSales, srUse, srMove, srPurchase, srReturn, srByStaff };
enum TStockRelation : int { srNone, srAdjustment, srSlip, srShop, srStaff, srOrder };
constexpr int StockReasonCount = 7;
constexpr int StockRelationCount = 6;

using TStockReasons = TEnumSet<TStockReason, StockReasonCount>;

// -1 "出庫", 0 "棚卸し", +1 "入庫"; empty text for any other value.
QString StockDirectionToStr(TStockKind AValue);
// "不明", "販売", ...; empty text for a value outside the enumeration.
QString StockReasonToStr(TStockReason AValue);
// Fills a pick list (cleared first) with APrefix and the caption of each reason of the
// set in ordinal order, the ordinal attached as the line's integer; the number of
// lines, -1 without a list (nothing changes then).
int AttachStockReasons(TStringList* AList, const QString& APrefix, TStockReasons AReasons);

// One line of a movement: a product (its key is the menu's key) and a count.
class TStockItem : public TSaleMenu {
  PELOK_ENTITY(TStockItem)

 public:
  TStockItem();
  ~TStockItem() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  int Count() const { return FCount; }
  void SetCount(int AValue) { FCount = AValue; }
  // The record the line comes from (an order line, for example).
  const QString& RelativeKey() const { return FRelativeKey; }
  void SetRelativeKey(const QString& AValue) { FRelativeKey = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  qint32 FCount = 0;
  QString FRelativeKey;
};

using TStockItemList = TObjectList<TStockItem>;

// One stock movement of a shop with its lines (owned). The shop, the staff member and
// the related record are kept as keys, so a movement needs no shop or staff object.
class TStockAdjustment : public TBaseObject {
  PELOK_ENTITY(TStockAdjustment)

 public:
  // Goods out (-1) of unknown reason, today, enabled.
  TStockAdjustment();
  // A movement of the kind: goods out are for use in the shop, goods in are purchases,
  // a stocktaking (0) has no reason.
  explicit TStockAdjustment(TStockKind AKind);
  ~TStockAdjustment() override;

  // The receiving side of a move to another shop (or the sending side of a move from
  // one): the movement seen from the other shop, made from ASource. Any other movement
  // gives a plain copy. The result is new: no ID and no key.
  static std::unique_ptr<TStockAdjustment> CreateDestination(const TStockAdjustment& ASource);

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  void ApplyShopParam(int AShopID, const QString& AShopKey);
  // The shop key, and the shop ID read from it.
  void ApplyShopKey(const QString& AKey);
  // The line of the menu key (ASCII letters compared ignoring case); none when absent.
  TStockItem* FindItem(const QString& AMenuKey) const;

  TStockReason Reason() const { return FReason; }
  void SetReason(TStockReason AValue) { FReason = AValue; }
  TStockKind Kind() const { return FKind; }
  void SetKind(TStockKind AValue) { FKind = AValue; }
  TDate Date() const { return FDate; }
  void SetDate(TDate AValue) { FDate = AValue; }
  int ShopID() const { return FShopID; }
  void SetShopID(int AValue) { FShopID = AValue; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  const QString& StaffKey() const { return FStaffKey; }
  void SetStaffKey(const QString& AValue) { FStaffKey = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  const QString& RelativeKey() const { return FRelativeKey; }
  void SetRelativeKey(const QString& AValue) { FRelativeKey = AValue; }
  TStockRelation RelativeKind() const { return FRelativeKind; }
  void SetRelativeKind(TStockRelation AValue) { FRelativeKind = AValue; }
  TStockItemList& Items() { return FItems; }
  const TStockItemList& Items() const { return FItems; }
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& AValue) { FCaption = AValue; }
  const QString& SourceKey() const { return FSourceKey; }
  void SetSourceKey(const QString& AValue) { FSourceKey = AValue; }
  const QString& AffectedKey() const { return FAffectedKey; }
  void SetAffectedKey(const QString& AValue) { FAffectedKey = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TStockReason FReason = srUnknown;
  TStockKind FKind = -1;
  TDate FDate;
  qint32 FShopID = 0;
  bool FEnabled = true;
  QString FStaffKey;
  QString FShopKey;
  QString FRelativeKey;
  TStockRelation FRelativeKind = srNone;
  TStockItemList FItems{true};
  QString FCaption;
  QString FSourceKey;
  QString FAffectedKey;
};

}  // namespace pelok
