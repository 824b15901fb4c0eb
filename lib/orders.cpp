/*
 * Keeps a purchase order, its lines and their amounts in step. The list reports an added line to
 * its order, which gives the line its own status; later status changes are passed down the same
 * way. Amounts flow upwards: TOrder::Calc has the lines tax and multiply their unit costs, then
 * sums the totals into the payment. The setters here do not recalculate, so Calc has to follow a
 * change of date, dealer or lines. CreateStock turns the lines into a stock adjustment and leaves
 * the order as it was.
 */
#include "lib/orders.h"

#include <vector>

#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/masteritems.h"
#include "lib/tax.h"

namespace pelok {

namespace {

// Indexed by the state's value, so the captions must stay in the order of TOrderState: 0 gives
// 作成中, 4 gives キャンセル.
constexpr const char16_t* OrderStateCaptions[OrderStateCount] = {u"作成中", u"発注済", u"入庫済",
                                                                 u"一部入庫済", u"キャンセル"};

}  // namespace

QString GetOrderStateCaption(TOrderState AValue) {
  if (AValue < 0 || AValue >= OrderStateCount) return QString();
  return QString::fromUtf16(OrderStateCaptions[AValue]);
}

// --- TOrderItem --------------------------------------------------------------------

// A line has no rate of its own until a menu with one is copied in: it is taxed at its
// order's rate.
TOrderItem::TOrderItem() {
  SetTaxRate(0);
}

TOrderItem::TOrderItem(TOrder* AOrder) : FOrder(AOrder) {
  SetTaxRate(0);
}

TOrderItem::~TOrderItem() = default;

// FOrder is not copied: the line stays with its own order, or with none. When the source is a
// plain menu, the status, count and total keep their old values until the next Calc.
void TOrderItem::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TOrderItem*>(Source)) {
    FStatus = src->FStatus;
    FCount = src->FCount;
    FTotalCost = src->FTotalCost;
    FKeepsRate = src->FKeepsRate;
  } else {
    // A menu copied in prices the line anew.
    FKeepsRate = false;
  }
  TSaleMenu::Assign(Source);
}

bool TOrderItem::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TOrderItem*>(Obj);
  if (!other) return false;
  return FStatus == other->FStatus && FCount == other->FCount && FTotalCost == other->FTotalCost &&
         TSaleMenu::Equals(Obj);
}

// Rounds by CurrentFractionType; TOrder::Calc passes the order's own fraction type instead.
void TOrderItem::Calc() {
  Calc(CurrentFractionType);
}

// Tax-included lines and lines without an order keep their unit cost and are only multiplied. For
// the others the value in the line's own tax type is the fixed side, from which the cost is
// rebuilt at the chosen rate.
void TOrderItem::Calc(TFractionType AFractionType) {
  if (TaxType() != ttInclude && FOrder) {
    // An item with a rate of its own (a reduced rate) keeps it, as on a slip; any other
    // is taxed at the order's rate.
    const double rate = FKeepsRate ? TaxRate() : TTax::LineRate(TaxRate(), FOrder->TaxRate());
    TPrice cost = Cost();
    cost.SetValue(cost.GetValue(TaxType()), TaxType(), rate, AFractionType);
    SetCost(cost);
  }
  // Must follow SetCost, as the total is built from the unit cost just recomputed.
  FTotalCost = Multiply(Cost(), double(FCount), AFractionType);
}

// Finds the rate behind stored amounts by trial: each candidate is run through Calc, and the first
// that reproduces both unit cost and total is kept as the line's own. The likeliest rates come
// first, which matters when rounding makes two rates give the same amounts. Without a match the
// line ends as it began, except that FKeepsRate is false.
void TOrderItem::TakeStoredRate(TFractionType AFractionType) {
  if (TaxType() == ttInclude || !FOrder) return;
  const TPrice cost = Cost();
  const TPrice total = FTotalCost;
  const double current = TaxRate();
  std::vector<double> rates{TTax::LineRate(current, FOrder->TaxRate()), current, FOrder->TaxRate()};
  for (const TTaxRate& rate : TTax::Rates()) rates.push_back(rate.Value);
  // The statutory rates stand for an empty table.
  if (TTax::Rates().empty()) rates.insert(rates.end(), {0.08, 0.1});
  // Set before the trials, since otherwise Calc would pass the candidate through LineRate instead
  // of using it as it is.
  FKeepsRate = true;
  for (const double rate : rates) {
    if (!(rate > 0)) continue;
    SetTaxRate(rate);
    Calc(AFractionType);
    const bool same = Cost() == cost && FTotalCost == total;
    // Calc has overwritten both amounts, so they are put back before the next trial and also
    // before returning on a match.
    SetCost(cost);
    FTotalCost = total;
    if (same) return;
  }
  FKeepsRate = false;
  SetTaxRate(current);
}

// --- TOrderItemList ----------------------------------------------------------------

int TOrderItemList::Add(TOrderItem* AItem) {
  // Calls this class's Insert. The inherited Add would reach the base Insert, which is not
  // virtual, and the line would miss the order's status.
  Insert(Count(), AItem);
  return Count() - 1;
}

int TOrderItemList::Add(std::unique_ptr<TOrderItem> AItem) {
  Insert(Count(), std::move(AItem));
  return Count() - 1;
}

void TOrderItemList::Insert(int Index, TOrderItem* AItem) {
  TObjectList<TOrderItem>::Insert(Index, AItem);
  Added(AItem);
}

void TOrderItemList::Insert(int Index, std::unique_ptr<TOrderItem> AItem) {
  // Taken before the move, which leaves AItem empty.
  TOrderItem* item = AItem.get();
  TObjectList<TOrderItem>::Insert(Index, std::move(AItem));
  Added(item);
}

void TOrderItemList::SetItems(int Index, TOrderItem* AItem) {
  TObjectList<TOrderItem>::SetItems(Index, AItem);
  Added(AItem);
}

void TOrderItemList::Added(TOrderItem* AItem) {
  // Only the status is handed over here; the line's pointer to its order has to be set separately
  // with SetOrder.
  if (FOrder && AItem) FOrder->ItemAdded(AItem);
}

// --- TOrder ------------------------------------------------------------------------

TOrder::TOrder()
    : FDate(pelok::Date()), FDealer(std::make_unique<TDealer>()), FTaxRate(TTax::GetRate(FDate)) {}

TOrder::~TOrder() = default;

void TOrder::SetDateAndRate(TDate AValue) {
  FDate = AValue;
  FTaxRate = TTax::GetRate(AValue);
}

void TOrder::ItemAdded(TOrderItem* AItem) {
  AItem->SetStatus(FStatus);
}

void TOrder::SetStatus(TOrderState AValue) {
  // With an unchanged status the lines are not touched, so a line that was given a different
  // status keeps it.
  if (AValue == FStatus) return;
  FStatus = AValue;
  for (TOrderItem* item : FItems) {
    if (item) item->SetStatus(AValue);
  }
}

void TOrder::SetShopKey(const QString& AValue) {
  QString masterType;
  int companyID = 0;
  int shopID = 0;
  int id = 0;
  ParseKey(AValue, masterType, companyID, shopID, id);
  FShopKey = AValue;
  FShopID = shopID;
}

// Copies the dealer and then its terms into the order's own fields, which can differ from the
// dealer's afterwards. FContactCaption becomes the bare contact caption, so UpdateContactCaption
// has to run after this, not before.
void TOrder::SetDealer(const TDealer& ADealer) {
  FDealer->Assign(&ADealer);
  FContactCaption = FDealer->ContactCaption();
  FPaymentMemo = FDealer->PaymentMemo();
  FRoundType = FDealer->RoundType();
  FFractionType = FDealer->FractionType();
  FTaxCalcMethod = FDealer->TaxCalcMethod();
}

void TOrder::UpdateContactCaption() {
  FContactCaption = FDealer->FullName();
  // A dealer X with contact Y gives "X Y 様"; without a contact name it gives "X 御中".
  if (!FDealer->ContactName().isEmpty()) {
    FContactCaption += QLatin1Char(' ') + FDealer->ContactCaption() + QStringLiteral(" 様");
  } else {
    FContactCaption += QStringLiteral(" 御中");
  }
}

void TOrder::Calc() {
  FPayment = 0;
  FTotalCost.Clear();
  // Cleared first because the loop only adds bits; those of a removed line would otherwise remain.
  FAggregates = 0;
  for (TOrderItem* item : FItems) {
    if (!item) continue;
    item->Calc(FFractionType);
    FTotalCost += item->TotalCost();
    FAggregates |= item->Aggregates();
  }
  FPayment = FTotalCost.WithTax;
}

QString TOrder::GetItemInfo() const {
  QString result;
  for (const TOrderItem* item : FItems) {
    if (!item || item->Count() <= 0) continue;
    // Lines A with count 2, B with 0 and C with 3 give "Ax2 Cx3 ", including the trailing space.
    result += item->Name() + QLatin1Char('x') + QString::number(item->Count()) + QLatin1Char(' ');
  }
  return result;
}

std::unique_ptr<TStockAdjustment> TOrder::CreateStock() const {
  auto stock = std::make_unique<TStockAdjustment>(TStockKind(1));
  stock->ApplyShopParam(FShopID, FShopKey);
  stock->SetReason(srPurchase);
  stock->SetRelativeKind(srOrder);
  stock->SetRelativeKey(Key());
  QString caption = FDealer->FullName() + QStringLiteral(" から入庫");
  if (!Name().isEmpty()) caption += QLatin1Char('(') + Name() + QLatin1Char(')');
  stock->SetCaption(caption);
  stock->Items().Clear();
  for (int i = 0; i < FItems.Count(); ++i) {
    const TOrderItem* line = FItems[i];
    if (!line) continue;
    auto item = std::make_unique<TStockItem>();
    // A stock line is a menu too: it takes the order line's menu data.
    item->Assign(line);
    // Count and key are set after Assign, so the copy cannot overwrite them.
    item->SetCount(line->Count());
    // The suffix is the position in the order, counting empty entries: if the second of three is
    // null, the keys end in _0 and _2.
    item->SetRelativeKey(Key() + QLatin1Char('_') + QString::number(i));
    stock->Items().Add(std::move(item));
  }
  return stock;
}

void TOrder::Assign(const TObject* Source) {
  // Without this check, assigning an order to itself would clear the very lines it is about to
  // copy.
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TOrder*>(Source)) {
    FShopID = src->FShopID;
    FShopKey = src->FShopKey;
    FStatus = src->FStatus;
    FMethod = src->FMethod;
    FDate = src->FDate;
    FApplied = src->FApplied;
    FArrived = src->FArrived;
    FScheduled = src->FScheduled;
    FStaffKey = src->FStaffKey;
    FContactCaption = src->FContactCaption;
    FTaxRate = src->FTaxRate;
    FPayment = src->FPayment;
    FPaid = src->FPaid;
    FBalance = src->FBalance;
    FPaymentMemo = src->FPaymentMemo;
    FPaymentStatus = src->FPaymentStatus;
    FRoundType = src->FRoundType;
    FFractionType = src->FFractionType;
    FTaxCalcMethod = src->FTaxCalcMethod;
    FLockStatus = src->FLockStatus;
    FLimit = src->FLimit;
    FPlace = src->FPlace;
    FAggregates = src->FAggregates;
    FDealer->Assign(src->FDealer.get());
    // Each line is new, copied and then added, so that it takes the state copied above.
    FItems.Clear();
    for (const TOrderItem* line : src->FItems) {
      if (!line) {
        // Null entries are kept so that positions match the source. The cast selects the raw
        // pointer overload, as a bare nullptr would be ambiguous.
        FItems.Add(static_cast<TOrderItem*>(nullptr));
        continue;
      }
      auto item = std::make_unique<TOrderItem>();
      item->Assign(line);
      FItems.Add(std::move(item));
    }
    for (TOrderItem* item : FItems) {
      // The new lines were made without an order, and Assign does not copy one; without this, Calc
      // would not apply the order's rate to them.
      if (item) item->SetOrder(this);
    }
    // The total is copied, not recalculated, so stored amounts survive the copy unchanged.
    FTotalCost = src->FTotalCost;
  }
  TBaseObject::Assign(Source);
}

// Calculated amounts count too, so running Calc on one of two equal orders can make them differ.
// FAggregates takes no part.
bool TOrder::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TOrder*>(Obj);
  if (!other) return false;
  return FShopID == other->FShopID && FShopKey == other->FShopKey &&
         FStaffKey == other->FStaffKey && FStatus == other->FStatus && FMethod == other->FMethod &&
         SameDate(FDate, other->FDate) && SameDateTime(FApplied, other->FApplied) &&
         SameDateTime(FArrived, other->FArrived) && SameDateTime(FScheduled, other->FScheduled) &&
         FContactCaption == other->FContactCaption && FPaymentMemo == other->FPaymentMemo &&
         FLimit == other->FLimit && FPlace == other->FPlace && FTaxRate == other->FTaxRate &&
         FPayment == other->FPayment && FPaid == other->FPaid && FBalance == other->FBalance &&
         FPaymentStatus == other->FPaymentStatus && FRoundType == other->FRoundType &&
         FFractionType == other->FFractionType && FTaxCalcMethod == other->FTaxCalcMethod &&
         FLockStatus == other->FLockStatus && FTotalCost == other->FTotalCost &&
         FDealer->Equals(other->FDealer.get()) &&
         TBaseList<TOrderItem>::Equals(FItems, other->FItems) && TBaseObject::Equals(Obj);
}

}  // namespace pelok
