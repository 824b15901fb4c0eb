/*
 * Shows one customer's card and returns what the user wants done with that customer. The caller
 * hands over a key with SetCustomerKey, then runs ExecuteOperation, which lays out the choice
 * buttons. A click on one travels through ResultButtonClick into FSelectResult and closes the
 * dialog.
 */
#include "ui/front/customeroperationdlg.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/customercard.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/seams.h"

namespace pelok {

TCustomerOperationDlg::TCustomerOperationDlg(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("CustomerOperationDlg"));
  setWindowTitle(QStringLiteral("顧客の操作"));
}

TCustomerOperationDlg::~TCustomerOperationDlg() = default;

void TCustomerOperationDlg::CreateControls() {
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  FViewer = NewCustomerCard();
  // Without a card the dialog still runs with its buttons, so later uses of FViewer must test for
  // null.
  if (!FViewer) return;
  FViewer->setParent(ClientArea(), Qt::Widget);
  FViewer->SetEnabledToolButton(false);
  // Only the customer handed here, never the broadcast ones.
  FViewer->SetIgnoreMessage(true);
  FViewer->SetAcceptMessage(false);
  layout->addWidget(FViewer);
  // Qt hides a widget when its parent changes, so the card has to be shown explicitly.
  FViewer->show();
  resize(420, 460);
}

void TCustomerOperationDlg::SetCustomerKey(const QString& AValue) {
  // The controls must be built first, otherwise FViewer would still be null and the card would
  // miss the key.
  Initialize();
  FCustomerKey = AValue;
  if (FViewer) FViewer->SetCustomerKey(AValue);
}

std::vector<QPushButton*> TCustomerOperationDlg::AdditionalButtons() const {
  std::vector<QPushButton*> buttons;
  for (const auto& button : FAdditionalButtons) buttons.push_back(button.get());
  return buttons;
}

TCustomerSelectResult TCustomerOperationDlg::ExecuteOperation() {
  Initialize();
  FSelectResult = csrCanceled;
  // The previous run's buttons are owned here and are destroyed before new ones are laid out.
  FAdditionalButtons.clear();
  TCustomerSelectResults results;
  results.Include(csrCanceled);
  results.Include(csrVisit);
  results.Include(csrEdit);
  FAdditionalButtons = LayoutCustomerResultButtons(
      *this, results, [this](TCustomerSelectResult AResult) { ResultButtonClick(AResult); });
  return TBaseDialog::Execute() ? FSelectResult : csrCanceled;
}

void TCustomerOperationDlg::ResultButtonClick(TCustomerSelectResult AResult) {
  // A refused check leaves the dialog open and the result at csrCanceled.
  if (!CheckInput()) return;
  FSelectResult = AResult;
  done(mrOk);
}

TCustomerOperationDlg& GetCustomerOperationDlg() {
  return DialogHolder().Get<TCustomerOperationDlg>();
}

}  // namespace pelok
