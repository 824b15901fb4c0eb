#include "ui/toolkit/customerediting.h"

#include "ui/toolkit/basedialog.h"
#include "ui/toolkit/customereditdialog.h"
#include "ui/toolkit/dialogregistry.h"

namespace pelok {

namespace {

// Runs whatever dialog is registered under the editor's name through its editor interface.
class TRegisteredCustomerEditor : public TCustomerEditing {
 public:
  bool EditCustomer(TCustomer& ACustomer, bool& AChanged) override {
    AChanged = false;
    TBaseDialog& dialog = DialogRegistry().Dialog(CustomerEditDlgName());
    auto* editor = dynamic_cast<TCustomerEditorDialog*>(&dialog);
    if (!editor) return false;
    editor->SetCustomer(&ACustomer);
    if (!dialog.Execute()) return false;
    AChanged = dialog.Modified();
    return true;
  }
};

}  // namespace

QString CustomerEditDlgName() {
  return QString::fromLatin1(CustomerEditorDialog);
}

TCustomerEditing* CustomerEditor() {
  if (!DialogRegistry().IsRegistered(CustomerEditDlgName())) return nullptr;
  static TRegisteredCustomerEditor editor;
  return &editor;
}

}  // namespace pelok
