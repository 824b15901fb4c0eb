#include "ui/common/namededitors.h"

#include <type_traits>

#include "databases/pelokdatabase.h"
#include "lib/slips.h"

namespace pelok {

namespace {

template <class T, class TObj>
TEditorRun RunNamed(const QString& AClassName, TObj& AObject, void (T::*ASetter)(TObj*)) {
  TEditorRun run;
  TBaseDialog* dialog = NamedEditor<T>(AClassName);
  if (!dialog) return run;
  auto* editor = dynamic_cast<T*>(dialog);
  (editor->*ASetter)(&AObject);
  run.Ok = dialog->Execute();
  run.Modified = run.Ok && dialog->Modified();
  if constexpr (std::is_same_v<T, TSlipEditorDialog>)
    run.CustomerModified = run.Ok && editor->CustomerModified();
  return run;
}

}  // namespace

TEditorRun RunSlipEditor(TSlip& ASlip) {
  return RunNamed(SlipEditorClassName(), ASlip, &TSlipEditorDialog::SetSlip);
}

void SaveSlipOfRun(TPelokDatabase& ADatabase, TSlip& ASlip, const TEditorRun& ARun) {
  ADatabase.SaveSlipAndCustomer(ASlip, ARun.CustomerModified);
}

TEditorRun RunCustomerEditor(TCustomer& ACustomer) {
  return RunNamed(CustomerEditorClassName(), ACustomer, &TCustomerEditorDialog::SetCustomer);
}

TEditorRun RunCashItemEditor(TCashItem& AItem) {
  return RunNamed(CashItemEditorClassName(), AItem, &TCashItemEditorDialog::SetCashItem);
}

}  // namespace pelok
