/*
 * Runs editor dialogs found by class name on objects the caller owns, and stores slips after an
 * edit. The functions that take a save pass it to RunNamedDialog, which runs it at OK while the
 * dialog can still stay open. For slips, SlipSaveOfRun builds that save: it ends in SaveSlipOfRun,
 * which writes to the database first and then sends the stored message.
 */
#include "ui/common/namededitors.h"

#include "databases/pelokdatabase.h"
#include "lib/messages.h"
#include "lib/slips.h"

namespace pelok {

namespace {

// Runs the editor of the name on AObject through its setter.
template <class T, class TObj>
TEditorRun RunWithSetter(const QString& AClassName, TObj& AObject, void (T::*ASetter)(TObj*),
                         const TEditorSave& ASave) {
  // Capturing by reference is enough here: RunNamedDialog calls the lambda before it returns and
  // does not keep it.
  return RunNamedDialog<T>(
      AClassName, [&](T& AEditor, TBaseDialog&) { (AEditor.*ASetter)(&AObject); }, ASave);
}

}  // namespace

TEditorRun RunSlipEditor(TSlip& ASlip, const TEditorSave& ASave) {
  return RunNamedDialog<TSlipEditorDialog>(
      SlipEditorClassName(), [&](auto& AEditor, TBaseDialog&) { AEditor.SetSlip(&ASlip); },
      [](TSlipEditorDialog& AEditor, TEditorRun& ARun) {
        // Filled in before ASave runs too, so the save knows whether to store the customer.
        ARun.CustomerModified = AEditor.CustomerModified();
      },
      ASave);
}

void SaveSlipOfRun(TPelokDatabase& ADatabase, TSlip& ASlip, bool ASaveCustomer) {
  ADatabase.SaveSlipAndCustomer(ASlip, ASaveCustomer);
  // Not reached when the store throws, so listeners hear only of slips that were stored.
  TMessageManager::DefaultManager().SendMessage(nullptr, TSlipStoredMessageData{&ASlip});
}

void SaveSlipOfRun(TPelokDatabase& ADatabase, TSlip& ASlip, const TEditorRun& ARun) {
  SaveSlipOfRun(ADatabase, ASlip, ARun.CustomerModified);
}

TEditorSave SlipSaveOfRun(TPelokDatabase& ADatabase, TSlip& ASlip, bool AOnlyModified) {
  // The returned function keeps both references: the database and the slip must outlive it.
  return [&ADatabase, &ASlip, AOnlyModified](const TEditorRun& ARun) {
    // With AOnlyModified true and Modified false, nothing is stored and no message goes out.
    if (ARun.Modified || !AOnlyModified) SaveSlipOfRun(ADatabase, ASlip, ARun);
  };
}

TEditorRun RunCustomerEditor(TCustomer& ACustomer, const TEditorSave& ASave) {
  return RunWithSetter(CustomerEditorClassName(), ACustomer, &TCustomerEditorDialog::SetCustomer,
                       ASave);
}

TEditorRun RunCashItemEditor(TCashItem& AItem, const TEditorSave& ASave) {
  return RunWithSetter(CashItemEditorClassName(), AItem, &TCashItemEditorDialog::SetCashItem,
                       ASave);
}

std::unique_ptr<TCustomer> RunCustomerRegist(const QString& AShopKey) {
  TCustomerRegistering* regist = nullptr;
  const TEditorRun run = RunNamedDialog<TCustomerRegistering>(CustomerRegistClassName(),
                                                              [&](auto& AEditor, TBaseDialog&) {
                                                                AEditor.SetShopKey(AShopKey);
                                                                regist = &AEditor;
                                                              });
  // Ok implies that the handover ran, so regist is set from here on.
  if (!run.Ok) return nullptr;
  auto customer = std::make_unique<TCustomer>();
  customer->Assign(&regist->Customer());
  return customer;
}

TEditorRun RunDealerEditor(TDealer& ADealer, const TEditorSave& ASave) {
  return RunWithSetter(DealerEditorClassName(), ADealer, &TDealerEditorDialog::SetDealer, ASave);
}

TEditorRun RunOrderEditor(TOrder& AOrder, const TEditorSave& ASave) {
  return RunWithSetter(OrderEditorClassName(), AOrder, &TOrderEditorDialog::SetOrder, ASave);
}

TEditorRun RunTargetEditor(TTarget& ATarget, const TEditorSave& ASave) {
  return RunWithSetter(TargetEditorClassName(), ATarget, &TTargetEditorDialog::SetTarget, ASave);
}

}  // namespace pelok
