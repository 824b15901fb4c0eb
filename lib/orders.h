#pragma once
// Purchase orders: what a shop orders from a dealer, line by line, with the order's own
// tax rate and fraction rule for its totals, and the incoming stock movement that an
// arrived order turns into. An order holds its own copy of the dealer it is addressed to.

#include <QString>
#include <memory>

#include "lib/baseobject.h"
#include "lib/companies.h"
#include "lib/datetime.h"
#include "lib/menus.h"
#include "lib/money.h"
#include "lib/objectlist.h"
#include "lib/stocks.h"

namespace pelok {

// Stored as ordinals: keep the declared order.
enum TOrderState : int { osEditing, osOrdered, osStocked, osSomeStocked, osCanceled };
enum TOrderMethod : int { omPrint, omMail, omElse };

constexpr int OrderStateCount = 5;
constexpr int OrderMethodCount = 3;

// "作成中", "発注済", "入庫済", "一部入庫済", "キャンセル"; empty text for a value outside
// the enumeration.
QString GetOrderStateCaption(TOrderState AValue);

class TOrder;

// One line of an order: a menu item (its cost, tax type and aggregate bits) with the
// quantity ordered and the line's state.
class TOrderItem : public TSaleMenu {
  PELOK_ENTITY(TOrderItem)

 public:
  TOrderItem();
  // A line that belongs to AOrder (not owned; the order's tax rate prices it).
  explicit TOrderItem(TOrder* AOrder);
  ~TOrderItem() override;

  // Copies the state, count and total; the order the line belongs to is not copied.
  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // Prices the unit cost at the rate the line keeps (see TakeStoredRate), else at the item's
  // own rate, else at the order's (TTax::LineRate; lines taxed inclusively, and lines of no
  // order, keep their cost) and sets TotalCost to the cost times Count, whole yen under
  // AFractionType.
  void Calc(TFractionType AFractionType);
  // The same under the program's CurrentFractionType, read here once (as a line computed
  // on its own always has; its order computes it under the order's rule).
  void Calc();
  // A line read back with the cost and total it was stored with: takes as its rate the
  // first that prices it to those figures again (the rate it would take today, its item's,
  // its order's, then each rate of the tax table) and keeps it (KeepsRate), so that a stored
  // order keeps its amounts after its item's rate or today's rule has changed. A line no
  // rate prices so is left to today's rule.
  void TakeStoredRate(TFractionType AFractionType);
  // The line is priced at its TaxRate as it is, the rate its stored figures were priced at,
  // until it is re-priced (ReleaseRate) or a menu is copied into it.
  bool KeepsRate() const { return FKeepsRate; }
  // The line follows today's rule again (its cost was typed anew).
  void ReleaseRate() { FKeepsRate = false; }

  TOrderState Status() const { return FStatus; }
  void SetStatus(TOrderState AValue) { FStatus = AValue; }
  int Count() const { return FCount; }
  void SetCount(int AValue) { FCount = AValue; }
  const TPrice& TotalCost() const { return FTotalCost; }
  void SetTotalCost(const TPrice& AValue) { FTotalCost = AValue; }
  TOrder* Order() const { return FOrder; }
  void SetOrder(TOrder* AValue) { FOrder = AValue; }

 private:
  TOrderState FStatus = osOrdered;
  qint32 FCount = 0;
  TPrice FTotalCost;
  TOrder* FOrder = nullptr;
  bool FKeepsRate = false;
};

// The lines of an order (owned). Every line added through this list takes the order's
// state at that moment. (A reference to the base list class adds without that step.)
class TOrderItemList : public TObjectList<TOrderItem> {
 public:
  explicit TOrderItemList(TOrder* AOrder) : TObjectList<TOrderItem>(true), FOrder(AOrder) {}

  int Add(TOrderItem* AItem);
  int Add(std::unique_ptr<TOrderItem> AItem);
  void Insert(int Index, TOrderItem* AItem);
  void Insert(int Index, std::unique_ptr<TOrderItem> AItem);
  void SetItems(int Index, TOrderItem* AItem);

 private:
  void Added(TOrderItem* AItem);

  TOrder* FOrder;
};

// A purchase order of a shop to a dealer. Its name is the subject.
class TOrder : public TBaseObject {
  PELOK_ENTITY(TOrder)

 public:
  // Editing, dated today at the standard rate of today (TTax), no lines, a blank dealer.
  TOrder();
  ~TOrder() override;

  void Assign(const TObject* Source) override;
  // Aggregates takes no part.
  bool Equals(const TObject* Obj) const override;

  // Recomputes every line, TotalCost (the sum of the lines), Payment (its amount with
  // tax) and Aggregates, all under the order's own fraction rule (taken from its dealer),
  // passed to every line; the program-wide CurrentFractionType is neither read nor set.
  void Calc();
  // The dealer's full name, then " " + its contact line + " 様" when it has a contact
  // name, else " 御中".
  void UpdateContactCaption();
  // "NAMExCOUNT " for each line ordered more than 0 times, in list order.
  QString GetItemInfo() const;
  // The incoming stock movement of the goods of this order (the caller owns it). The
  // order itself is not changed.
  std::unique_ptr<TStockAdjustment> CreateStock() const;

  TDate Date() const { return FDate; }
  // The date alone: a stored order keeps the rate it was saved with.
  void SetDate(TDate AValue) { FDate = AValue; }
  // The date of an order still being made, with the standard rate of that day.
  void SetDateAndRate(TDate AValue);
  int ShopID() const { return FShopID; }
  void SetShopID(int AValue) { FShopID = AValue; }
  TOrderState Status() const { return FStatus; }
  // A new state goes to every line as well; the same state changes nothing.
  void SetStatus(TOrderState AValue);
  TOrderItemList& Items() { return FItems; }
  const TOrderItemList& Items() const { return FItems; }
  const QString& ContactCaption() const { return FContactCaption; }
  void SetContactCaption(const QString& AValue) { FContactCaption = AValue; }
  const TDealer& Dealer() const { return *FDealer; }
  TDealer& Dealer() { return *FDealer; }
  // Copies ADealer into the order's own dealer, then takes its contact line, payment
  // terms, rounding, fraction rule and tax calculation.
  void SetDealer(const TDealer& ADealer);
  const QString& StaffKey() const { return FStaffKey; }
  void SetStaffKey(const QString& AValue) { FStaffKey = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  // Also sets ShopID to the shop ID the key parser reads from the key.
  void SetShopKey(const QString& AValue);
  TDateTime Arrived() const { return FArrived; }
  void SetArrived(TDateTime AValue) { FArrived = AValue; }
  TDateTime Scheduled() const { return FScheduled; }
  void SetScheduled(TDateTime AValue) { FScheduled = AValue; }
  TDateTime Applied() const { return FApplied; }
  void SetApplied(TDateTime AValue) { FApplied = AValue; }
  double TaxRate() const { return FTaxRate; }
  void SetTaxRate(double AValue) { FTaxRate = AValue; }
  int Payment() const { return FPayment; }
  void SetPayment(int AValue) { FPayment = AValue; }
  TFractionType FractionType() const { return FFractionType; }
  void SetFractionType(TFractionType AValue) { FFractionType = AValue; }
  int Paid() const { return FPaid; }
  void SetPaid(int AValue) { FPaid = AValue; }
  const QString& PaymentMemo() const { return FPaymentMemo; }
  void SetPaymentMemo(const QString& AValue) { FPaymentMemo = AValue; }
  int Balance() const { return FBalance; }
  void SetBalance(int AValue) { FBalance = AValue; }
  // Taken from the dealer and stored; Calc does not use it.
  TTaxCalcMethod TaxCalcMethod() const { return FTaxCalcMethod; }
  void SetTaxCalcMethod(TTaxCalcMethod AValue) { FTaxCalcMethod = AValue; }
  TPaymentStatus PaymentStatus() const { return FPaymentStatus; }
  void SetPaymentStatus(TPaymentStatus AValue) { FPaymentStatus = AValue; }
  // Taken from the dealer and stored; Calc does not use it.
  TRoundType RoundType() const { return FRoundType; }
  void SetRoundType(TRoundType AValue) { FRoundType = AValue; }
  const TPrice& TotalCost() const { return FTotalCost; }
  void SetTotalCost(const TPrice& AValue) { FTotalCost = AValue; }
  // The delivery deadline and place, free text.
  const QString& Limit() const { return FLimit; }
  void SetLimit(const QString& AValue) { FLimit = AValue; }
  const QString& Place() const { return FPlace; }
  void SetPlace(const QString& AValue) { FPlace = AValue; }
  TOrderMethod Method() const { return FMethod; }
  void SetMethod(TOrderMethod AValue) { FMethod = AValue; }
  TLockStatus LockStatus() const { return FLockStatus; }
  void SetLockStatus(TLockStatus AValue) { FLockStatus = AValue; }
  // The lines' aggregate bits OR-ed together by Calc.
  int Aggregates() const { return FAggregates; }

 private:
  friend class TOrderItemList;
  // A line was added to Items: it takes the order's state.
  void ItemAdded(TOrderItem* AItem);

  TDate FDate;
  qint32 FShopID = 0;
  TOrderState FStatus = osEditing;
  TOrderItemList FItems{this};
  QString FContactCaption;
  std::unique_ptr<TDealer> FDealer;
  QString FStaffKey;
  QString FShopKey;
  TDateTime FArrived = 0;
  TDateTime FScheduled = 0;
  TDateTime FApplied = 0;
  double FTaxRate = 0;
  qint32 FPayment = 0;
  TFractionType FFractionType = ftTrunc;
  qint32 FPaid = 0;
  QString FPaymentMemo;
  qint32 FBalance = 0;
  TTaxCalcMethod FTaxCalcMethod = tcmTotal;
  TPaymentStatus FPaymentStatus = psNone;
  TRoundType FRoundType = rtNotRound;
  TPrice FTotalCost;
  QString FLimit;
  QString FPlace;
  TOrderMethod FMethod = omPrint;
  TLockStatus FLockStatus = lsUnlocked;
  qint32 FAggregates = 0;
};

}  // namespace pelok
