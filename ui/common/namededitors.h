#pragma once
// The editors that one feature folder makes and others run, as those others see them: the
// slip editor of the front desk ("TSlipEditor"), the customer editor of the customer screens
// ("TCustomerEditor"), the short registration form of a new customer ("TCustomerRegistDlg"),
// the cash item editor of the front desk ("TCashItemEditor"), the dealer editor of the
// masters ("TDealerEditor"), the purchase order editor ("TOrderEditor") and the monthly
// target editor ("TTargetEditor"). Each is made by
// class name through the dialog registry and handed the caller's object, which it changes
// in place on OK (Execute true); Modified then says whether anything changed. Storing is the
// caller's job: given as the run's save (TEditorSave), it runs at OK, and a save that raises
// leaves the editor open with what was typed. A screen keeps the action that needs an editor
// disabled while its …Available is false.

#include <QString>
#include <memory>

#include "ui/common/cashitemeditdialog.h"
#include "ui/common/customereditdialog.h"
#include "ui/common/customerregistering.h"
#include "ui/common/dealereditdialog.h"
#include "ui/common/nameddialog.h"
#include "ui/common/ordereditdialog.h"
#include "ui/common/targeteditdialog.h"

namespace pelok {

class TCashItem;
class TPelokDatabase;
class TCustomer;
class TDealer;
class TOrder;
class TSlip;
class TTarget;

inline QString SlipEditorClassName() {
  return QStringLiteral("TSlipEditor");
}
inline QString CustomerEditorClassName() {
  return QString::fromLatin1(CustomerEditorDialog);
}
inline QString CashItemEditorClassName() {
  return QString::fromLatin1(CashItemEditorDialog);
}
inline QString CustomerRegistClassName() {
  return QString::fromLatin1(CustomerRegistDialog);
}
inline QString DealerEditorClassName() {
  return QString::fromLatin1(DealerEditorDialog);
}
inline QString OrderEditorClassName() {
  return QString::fromLatin1(OrderEditorDialog);
}
inline QString TargetEditorClassName() {
  return QString::fromLatin1(TargetEditorDialog);
}

inline bool SlipEditorAvailable() {
  return NamedDialogAvailable(SlipEditorClassName());
}
inline bool CustomerEditorAvailable() {
  return NamedDialogAvailable(CustomerEditorClassName());
}
inline bool CustomerRegistAvailable() {
  return NamedDialogAvailable(CustomerRegistClassName());
}
inline bool CashItemEditorAvailable() {
  return NamedDialogAvailable(CashItemEditorClassName());
}
inline bool DealerEditorAvailable() {
  return NamedDialogAvailable(DealerEditorClassName());
}
inline bool TargetEditorAvailable() {
  return NamedDialogAvailable(TargetEditorClassName());
}

struct TSlipStoredMessageData {
  const TSlip* Slip = nullptr;
};

class TSlipEditorDialog {
 public:
  virtual ~TSlipEditorDialog() = default;
  // ASlip stays the caller's and must outlive the run.
  virtual void SetSlip(TSlip* ASlip) = 0;
  // Whether the run changed the slip's customer, which the caller then stores too.
  virtual bool CustomerModified() const = 0;
};

// Runs the registered slip editor on ASlip; not OK when none is registered. The run's
// CustomerModified says whether it changed the slip's customer.
TEditorRun RunSlipEditor(TSlip& ASlip, const TEditorSave& ASave = {});
// Stores a slip a slip editor returned with OK, with its summary rebuilt, and in the same
// transaction its customer when ASaveCustomer (the run changed the customer): a drop
// between two saves would leave a paid slip whose customer's visits, points and last visit
// never followed.
// Once stored, the slip goes out in a TSlipStoredMessageData: a new slip has its number only
// now, and what was owed to it till then (its receipt) follows.
void SaveSlipOfRun(TPelokDatabase& ADatabase, TSlip& ASlip, bool ASaveCustomer);
void SaveSlipOfRun(TPelokDatabase& ADatabase, TSlip& ASlip, const TEditorRun& ARun);
// The save of a slip editor's run on ASlip (SaveSlipOfRun); with AOnlyModified a run that
// changed nothing stores nothing.
TEditorSave SlipSaveOfRun(TPelokDatabase& ADatabase, TSlip& ASlip, bool AOnlyModified);
// Runs the registered customer editor on ACustomer.
TEditorRun RunCustomerEditor(TCustomer& ACustomer, const TEditorSave& ASave = {});
// Runs the registered cash item editor on AItem.
TEditorRun RunCashItemEditor(TCashItem& AItem, const TEditorSave& ASave = {});
// Runs the registered registration form for a new customer of AShopKey; the customer it
// made (a copy the caller owns) on OK, nullptr when cancelled or none is registered.
std::unique_ptr<TCustomer> RunCustomerRegist(const QString& AShopKey);
// Runs the registered dealer editor on ADealer.
TEditorRun RunDealerEditor(TDealer& ADealer, const TEditorSave& ASave = {});
// Runs the registered purchase order editor on AOrder.
TEditorRun RunOrderEditor(TOrder& AOrder, const TEditorSave& ASave = {});
// Runs the registered target editor on ATarget.
TEditorRun RunTargetEditor(TTarget& ATarget, const TEditorSave& ASave = {});

}  // namespace pelok
