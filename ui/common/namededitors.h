#pragma once
// The editors that one feature folder makes and others run, as those others see them: the
// slip editor of the front desk ("TSlipEditor"), the customer editor of the customer screens
// ("TCustomerEditor") and the cash item editor of the front desk ("TCashItemEditor"). Each is
// made by class name through the dialog registry and handed the caller's object, which it
// changes in place on OK (Execute true); Modified then says whether anything changed.
// Storing is the caller's job. A screen keeps the action that needs an editor disabled
// while none is registered under the name.

#include <QString>

#include "ui/common/cashitemeditdialog.h"
#include "ui/common/customereditdialog.h"
#include "ui/toolkit/dialogregistry.h"

namespace pelok {

class TCashItem;
class TPelokDatabase;
class TCustomer;
class TSlip;

inline QString SlipEditorClassName() {
  return QStringLiteral("TSlipEditor");
}
inline QString CustomerEditorClassName() {
  return QString::fromLatin1(CustomerEditorDialog);
}
inline QString CashItemEditorClassName() {
  return QString::fromLatin1(CashItemEditorDialog);
}

class TSlipEditorDialog {
 public:
  virtual ~TSlipEditorDialog() = default;
  // ASlip stays the caller's and must outlive the run.
  virtual void SetSlip(TSlip* ASlip) = 0;
  // Whether the run changed the slip's customer, which the caller then stores too.
  virtual bool CustomerModified() const = 0;
};

// The registered editor of the name as a dialog that also offers T; nullptr while none is
// registered (or the registered one does not offer T).
template <class T>
TBaseDialog* NamedEditor(const QString& AClassName) {
  if (!DialogRegistry().IsRegistered(AClassName)) return nullptr;
  TBaseDialog& dialog = DialogRegistry().Dialog(AClassName);
  return dynamic_cast<T*>(&dialog) ? &dialog : nullptr;
}

// The result of running a named editor.
struct TEditorRun {
  bool Ok = false;
  bool Modified = false;
  bool CustomerModified = false;
};

// Runs the registered slip editor on ASlip; not OK when none is registered.
TEditorRun RunSlipEditor(TSlip& ASlip);
// Stores a slip the slip editor returned with OK, with its summary rebuilt, and in the same
// transaction its customer when the run changed the customer.
void SaveSlipOfRun(TPelokDatabase& ADatabase, TSlip& ASlip, const TEditorRun& ARun);
// Runs the registered customer editor on ACustomer.
TEditorRun RunCustomerEditor(TCustomer& ACustomer);
// Runs the registered cash item editor on AItem.
TEditorRun RunCashItemEditor(TCashItem& AItem);

}  // namespace pelok
