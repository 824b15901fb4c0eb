#pragma once
// "顧客の操作": what to do with a customer the program has just identified (a member card
// read at the front desk). It shows the customer's card and offers 来店 and 編集 beside
// キャンセル; the caller acts on the choice.

#include <memory>
#include <vector>

#include "ui/common/customeroperating.h"
#include "ui/common/customerselector.h"
#include "ui/toolkit/basedialog.h"

class QPushButton;

namespace pelok {

class TCustomerCardWidget;

class TCustomerOperationDlg : public TBaseDialog, public TCustomerOperating {
 public:
  explicit TCustomerOperationDlg(QWidget* AParent = nullptr);
  ~TCustomerOperationDlg() override;

  const QString& CustomerKey() const { return FCustomerKey; }
  // Hands the key to the card, which loads and shows that customer.
  void SetCustomerKey(const QString& AValue) override;
  // Runs the dialog: csrVisit, csrEdit, or csrCanceled for Cancel and a closed window.
  // (The dialog base's Execute gives a flag; this is the run that gives the choice.)
  TCustomerSelectResult ExecuteOperation() override;

  // nullptr when no card is registered.
  TCustomerCardWidget* Viewer() const { return FViewer; }
  std::vector<QPushButton*> AdditionalButtons() const;

 protected:
  void CreateControls() override;

 private:
  void ResultButtonClick(TCustomerSelectResult AResult);

  TCustomerCardWidget* FViewer = nullptr;
  std::vector<std::unique_ptr<QPushButton>> FAdditionalButtons;
  TCustomerSelectResult FSelectResult = csrCanceled;
  QString FCustomerKey;
};

TCustomerOperationDlg& GetCustomerOperationDlg();

}  // namespace pelok
