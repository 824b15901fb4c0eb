// Money a customer hands over outside a slip: a deposit (a reserve cash entry and the
// advance payment it backs, each naming the other) and the settlement of a balance still
// owed (the payment completed and its sales cash entry booked). Each is one transaction,
// so the drawer never shows money that no customer record holds, and a balance settled
// on two workstations at once is booked once.

#include "databases/accounts.h"
#include "databases/customerdatabase.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/cashitems.h"
#include "lib/clock.h"

namespace pelok {

namespace {

// Puts the objects back as the caller handed them: a rerun after a deadlock, and a failed
// save, must not keep numbers and keys of an attempt that was rolled back.
class TObjectsRestore {
 public:
  TObjectsRestore(TCashItem& AItem, TPayment* APayment) : FItem(AItem), FPayment(APayment) {
    FItemBefore.Assign(&AItem);
    if (APayment) {
      FPaymentBefore.Assign(APayment);
      FPaymentID = APayment->ID();
    }
  }
  void Restore() {
    FItem.Assign(&FItemBefore);
    if (FPayment) {
      FPayment->Assign(&FPaymentBefore);
      FPayment->SetID(FPaymentID);
    }
  }

 private:
  TCashItem& FItem;
  TPayment* FPayment;
  TCashItem FItemBefore;
  TPayment FPaymentBefore;
  int FPaymentID = 0;
};

}  // namespace

int TCustomerDatabase::SaveDeposit(const QString& ACustomerKey, TCashItem& AItem,
                                   TPayment& APayment) {
  TObjectsRestore restore(AItem, &APayment);
  try {
    RunSave(AItem.ID() < 1 && APayment.ID() <= 0, [&] {
      restore.Restore();
      // Both numbers' locks before the first row is touched, in the order every save takes
      // them (cash, then payment): a settlement holding this customer's payment row waits
      // for the cash lock first, so neither can hold what the other waits for.
      QStringList locks;
      if (AItem.ID() < 1) locks << NumberLockName(CashNumberDraw(AItem.ShopID()));
      if (APayment.ID() <= 0) locks << NumberLockName(PaymentNumberDraw(ACustomerKey));
      TakeLocks(locks);
      StoreCashItem(AItem);
      APayment.SetPaymentType(ptBefore);
      APayment.ApplyCash(AItem);
      SaveCustomerPayment(ACustomerKey, APayment);
      AItem.SetRelativeKey(APayment.Key());
      StoreCashItem(AItem);
    });
  } catch (...) {
    restore.Restore();
    throw;
  }
  BroadcastCash(AItem.PriceValue(), AItem.Time().AsTime());
  return APayment.ID();
}

bool TCustomerDatabase::SettleCustomerPayment(const QString& APaymentKey, TCashItem& ASales) {
  TObjectsRestore restore(ASales, nullptr);
  bool settled = false;
  try {
    RunInTransaction([&] {
      restore.Restore();
      settled = false;
      // The cash lock comes before the payment row's lock: a deposit or a slip save holding
      // the cash lock may be about to draw a payment number of this customer, which reads
      // that row.
      if (ASales.ID() < 1) TakeLocks({NumberLockName(CashNumberDraw(ASales.ShopID()))});
      // The row stays locked to the commit: a second workstation settling the same
      // balance waits here and then finds it completed. Only a balance owed is settled.
      const TQueryResult open = Select(
          QStringLiteral("SELECT price,referenceKey FROM customer_payment WHERE paymentKey=:KEY "
                         "AND paymentType=:TYPE AND completed=0 AND deleted=0 FOR UPDATE"),
          {{QStringLiteral("KEY"), APaymentKey},
           {QStringLiteral("TYPE"), static_cast<int>(ptAfter)}});
      if (open.IsEmpty()) return;
      const TRowReader row(open);
      ExecSQL(
          QStringLiteral("UPDATE customer_payment SET status=:STATUS,completed=1,paidDate=:PAID,"
                         "updateKey=:UPDATEKEY,updateTime=NOW() WHERE paymentKey=:KEY"),
          {{QStringLiteral("STATUS"), static_cast<int>(psPaid)},
           {QStringLiteral("PAID"), SqlDate(Date())},
           {QStringLiteral("UPDATEKEY"), Account()->UpdateKey()},
           {QStringLiteral("KEY"), APaymentKey}});
      ASales.SetPriceValue(row.Int(QStringLiteral("price")));
      ASales.SetRelativeKey(row.Str(QStringLiteral("referenceKey")));
      StoreCashItem(ASales);
      settled = true;
    });
  } catch (...) {
    restore.Restore();
    throw;
  }
  if (settled) BroadcastCash(ASales.PriceValue(), ASales.Time().AsTime());
  return settled;
}

}  // namespace pelok
