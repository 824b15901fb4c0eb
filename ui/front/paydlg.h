#pragma once
// The checkout dialog ("精算") of a sales slip: the amount due, the payment methods as
// toggle buttons, one amount edit per chosen method, the cash handed over and the change.
// It changes no slip and no row: the caller sets every property (PaymentTypes last, which
// lays the dialog out from the amounts already set), runs Execute and reads the results.
//
// Every text change of an amount edit recomputes the amounts; writing the text an edit
// already holds is no change (QLineEdit emits nothing), which ends the chain of updates.

#include <QHash>
#include <QList>

#include "lib/masteritems.h"
#include "lib/money.h"
#include "ui/toolkit/basedialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace pelok {

class TPayment;

class TPayDlg : public TBaseDialog {
  Q_OBJECT

 public:
  explicit TPayDlg(QWidget* AParent = nullptr);
  ~TPayDlg() override;

  int Payment() const { return FPayment; }
  void SetPayment(int AValue);
  int CashPayment() const { return FCashPayment; }
  void SetCashPayment(int AValue);
  int CreditPayment() const { return FCreditPayment; }
  void SetCreditPayment(int AValue);
  int GiftPayment() const { return FGiftPayment; }
  void SetGiftPayment(int AValue);
  int BeforePayment() const { return FBeforePayment; }
  void SetBeforePayment(int AValue);
  // The customer's prepaid balance; the prepayment method is offered only above 0.
  int StockPayment() const { return FStockPayment; }
  void SetStockPayment(int AValue) { FStockPayment = AValue; }
  int Received() const { return FReceived; }
  void SetReceived(int AValue);
  // Change: Received - CashPayment.
  int Back() const { return FReceived - FCashPayment; }
  TPaymentTypes PaymentTypes() const { return FPaymentTypes; }
  // Lays the dialog out for the methods.
  void SetPaymentTypes(TPaymentTypes AValue);
  const QString& CreditKey() const { return FCreditKey; }
  void SetCreditKey(const QString& AValue) { FCreditKey = AValue; }
  const QString& GiftKey() const { return FGiftKey; }
  void SetGiftKey(const QString& AValue) { FGiftKey = AValue; }
  const QString& BeforeKey() const { return FBeforeKey; }
  void SetBeforeKey(const QString& AValue) { FBeforeKey = AValue; }
  // True only while the box is offered (Receipt/Enabled) and ticked.
  bool PrintReceipt() const;
  void SetPrintReceipt(bool AValue);

  // Refills the prepayment list: "(前払い金)", then one line per payment (amount and
  // date) carrying the payment (not owned). Nothing for nullptr. 0.
  int ApplyBeforePayments(const QList<TPayment*>* APayments);

  QLabel* LabelPayment() const { return FLabelPayment; }
  QLabel* LabelPaymentTitle() const { return FLabelPaymentTitle; }
  QWidget* PanelPayTool() const { return FPanelPayTool; }
  // The method's button; nullptr for a method not offered.
  QToolButton* PayButton(TPaymentType AType) const { return FPayButtons.value(AType); }
  QWidget* InputPanel(TPaymentType AType) const { return FInputPanels.value(AType); }
  QLineEdit* EBoxCash() const { return FEBoxCash; }
  QLineEdit* EBoxCredit() const { return FEBoxCredit; }
  QLineEdit* EBoxGift() const { return FEBoxGift; }
  QLineEdit* EBoxBefore() const { return FEBoxBefore; }
  QLineEdit* EBoxReceived() const { return FEBoxReceived; }
  QComboBox* ComboCredit() const { return FComboCredit; }
  QComboBox* ComboGift() const { return FComboGift; }
  QComboBox* ComboBefore() const { return FComboBefore; }
  QLabel* LabelBack() const { return FLabelBack; }
  QLabel* LabelRemaining() const { return FLabelRemaining; }
  QCheckBox* CBoxPrintReceipt() const { return FCBoxPrintReceipt; }

 protected:
  void CreateControls() override;
  void InitControls() override;
  void RefreshDialog() override;
  bool CheckInput() override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  QWidget* AddInputPanel(TPaymentType AType, const QString& ACaption, QLineEdit*& AEdit,
                         QComboBox** ACombo);
  void AddPayButton(TPaymentType AType);
  void PayButtonClick(TPaymentType AType, bool ADown);
  void UpdatePaymentPanels();
  void UpdateAmounts(QLineEdit* ASender);
  // Enabling of the method buttons by the set and the prepaid balance.
  void UpdatePayButtons();
  void ComboBeforeChange();

  int FPayment = 0;
  int FCashPayment = 0;
  int FCreditPayment = 0;
  int FGiftPayment = 0;
  int FBeforePayment = 0;
  int FStockPayment = 0;
  int FReceived = 0;
  int FTotalPayment = 0;
  TPaymentTypes FPaymentTypes;
  QString FCreditKey;
  QString FGiftKey;
  QString FBeforeKey;
  TMasterList FCreditList{true};
  TMasterList FGiftList{true};

  QHash<TPaymentType, QWidget*> FInputPanels;
  QHash<TPaymentType, QToolButton*> FPayButtons;
  QWidget* FPanelPayment = nullptr;
  QLabel* FLabelPaymentTitle = nullptr;
  QLabel* FLabelPayment = nullptr;
  QWidget* FPanelPayTool = nullptr;
  QLineEdit* FEBoxCash = nullptr;
  QLineEdit* FEBoxCredit = nullptr;
  QLineEdit* FEBoxGift = nullptr;
  QLineEdit* FEBoxBefore = nullptr;
  QLineEdit* FEBoxReceived = nullptr;
  QComboBox* FComboCredit = nullptr;
  QComboBox* FComboGift = nullptr;
  QComboBox* FComboBefore = nullptr;
  QLabel* FLabelBack = nullptr;
  QLabel* FLabelRemainingCaption = nullptr;
  QLabel* FLabelRemaining = nullptr;
  QCheckBox* FCBoxPrintReceipt = nullptr;
};

// The program's checkout dialog.
TPayDlg& GetPayDlg();

}  // namespace pelok
