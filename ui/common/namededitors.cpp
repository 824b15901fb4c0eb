#include "ui/common/namededitors.h"

#include "databases/pelokdatabase.h"
#include "lib/messages.h"
#include "lib/slips.h"

namespace pelok {

namespace {

// Runs the editor of the name on AObject through its setter.
template <class T, class TObj>
TEditorRun RunWithSetter(const QString& AClassName, TObj& AObject, void (T::*ASetter)(TObj*)) {
  return RunNamedDialog<T>(AClassName,
                           [&](T& AEditor, TBaseDialog&) { (AEditor.*ASetter)(&AObject); });
}

}  // namespace

TEditorRun RunSlipEditor(TSlip& ASlip) {
  TSlipEditorDialog* editor = nullptr;
  TEditorRun run =
      RunNamedDialog<TSlipEditorDialog>(SlipEditorClassName(), [&](auto& AEditor, TBaseDialog&) {
        AEditor.SetSlip(&ASlip);
        editor = &AEditor;
      });
  run.CustomerModified = run.Ok && editor->CustomerModified();
  return run;
}

void SaveSlipOfRun(TPelokDatabase& ADatabase, TSlip& ASlip, bool ASaveCustomer) {
  ADatabase.SaveSlipAndCustomer(ASlip, ASaveCustomer);
  TMessageManager::DefaultManager().SendMessage(nullptr, TSlipStoredMessageData{&ASlip});
}

void SaveSlipOfRun(TPelokDatabase& ADatabase, TSlip& ASlip, const TEditorRun& ARun) {
  SaveSlipOfRun(ADatabase, ASlip, ARun.CustomerModified);
}

TEditorRun RunCustomerEditor(TCustomer& ACustomer) {
  return RunWithSetter(CustomerEditorClassName(), ACustomer, &TCustomerEditorDialog::SetCustomer);
}

TEditorRun RunCashItemEditor(TCashItem& AItem) {
  return RunWithSetter(CashItemEditorClassName(), AItem, &TCashItemEditorDialog::SetCashItem);
}

std::unique_ptr<TCustomer> RunCustomerRegist(const QString& AShopKey) {
  TCustomerRegistering* regist = nullptr;
  const TEditorRun run = RunNamedDialog<TCustomerRegistering>(CustomerRegistClassName(),
                                                              [&](auto& AEditor, TBaseDialog&) {
                                                                AEditor.SetShopKey(AShopKey);
                                                                regist = &AEditor;
                                                              });
  if (!run.Ok) return nullptr;
  auto customer = std::make_unique<TCustomer>();
  customer->Assign(&regist->Customer());
  return customer;
}

TEditorRun RunDealerEditor(TDealer& ADealer) {
  return RunWithSetter(DealerEditorClassName(), ADealer, &TDealerEditorDialog::SetDealer);
}

TEditorRun RunOrderEditor(TOrder& AOrder) {
  return RunWithSetter(OrderEditorClassName(), AOrder, &TOrderEditorDialog::SetOrder);
}

TEditorRun RunTargetEditor(TTarget& ATarget) {
  return RunWithSetter(TargetEditorClassName(), ATarget, &TTargetEditorDialog::SetTarget);
}

}  // namespace pelok
