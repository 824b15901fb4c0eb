/*
 * Drives the payment dialog for an amount of 8,500 and checks how the method buttons, the amount
 * edits, the received money and the change depend on each other. The fixture makes one dialog per
 * test; Open loads it with amounts and methods, and Run executes it while a lambda types and
 * clicks. Text is typed as key events, so the dialog reacts step by step as it does for a user. A
 * test may call Open and Run several times on the same dialog, so Open sets each amount again.
 */
#include "ui/front/paydlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "tests/support/screenfixture.h"

namespace pelok {
namespace {

class PayDlgTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    test::TScreenTest::SetUp();
    if (HasFatalFailure()) return;
    // This and the next setting let the prepaid and deferred methods be offered; they are written
    // before the dialog is made.
    FApplicationSetting->WriteString("Slip", "AllowBefore", "1");
    FApplicationSetting->WriteString("Slip", "AllowAfter", "1");
    FLocalSetting->WriteString("Receipt", "Enabled", "1");
    FDialog = std::make_unique<TPayDlg>();
    Prepare(*FDialog);
  }

  // The editor's calling order, PaymentTypes last.
  void Open(TPaymentTypes ATypes, int AStock = 0) {
    TPayDlg& d = *FDialog;
    d.SetPayment(8500);
    // Cash starts with the whole amount whenever it is among the methods, even beside credit,
    // which starts at 0.
    d.SetCashPayment(ATypes.Contains(ptCash) ? 8500 : 0);
    d.SetCreditPayment(0);
    d.SetGiftPayment(0);
    d.SetBeforePayment(0);
    // The prepaid balance; with 0 the prepaid method stays disabled.
    d.SetStockPayment(AStock);
    d.SetReceived(0);
    d.SetPaymentTypes(ATypes);
    d.SetPrintReceipt(true);
  }
  // Runs the dialog with AWhileOpen; the result of Execute.
  bool Run(std::function<void()> AWhileOpen) {
    // The handler is registered before Execute blocks. A lambda that leaves the dialog open, as
    // after a refused OK, makes Run return false.
    FModals.Expect([AWhileOpen](QDialog&) {
      AWhileOpen();
      return int(mrNone);
    });
    return FDialog->Execute();
  }
  static void Type(QLineEdit* AEdit, const QString& AText) {
    // The selection makes the first key replace the old amount instead of adding digits to it.
    AEdit->selectAll();
    QTest::keyClicks(AEdit, AText);
  }
  static void ClickOK(TPayDlg& ADialog) {
    ADialog.ButtonOK()->click();
    // Lets events queued by the click run before the test goes on.
    QApplication::processEvents();
  }

  std::unique_ptr<TPayDlg> FDialog;
};

TEST_F(PayDlgTest, CashAloneShowsTheChangeAndEnterClosesWithEnoughReceived) {
  Open(TPaymentTypes{ptCash});
  TPayDlg& d = *FDialog;
  EXPECT_TRUE(Run([&] {
    EXPECT_EQ(d.LabelPayment()->text(), "8,500");
    Type(d.EBoxReceived(), "10000");
    // 10,000 received for 8,500 leaves 1,500. With 8,000 there is no change to show and OK is
    // disabled.
    EXPECT_EQ(d.LabelBack()->text(), "1,500");
    EXPECT_TRUE(d.ButtonOK()->isEnabled());
    test::SaveScreenshot(d, "pay-dialog-cash.png");
    Type(d.EBoxReceived(), "8000");
    EXPECT_EQ(d.LabelBack()->text(), "-");
    EXPECT_FALSE(d.ButtonOK()->isEnabled());
    Type(d.EBoxReceived(), "9000");
    // Return in the received edit acts as OK here, as 9,000 covers the 8,500 and leaves 500.
    QTest::keyClick(d.EBoxReceived(), Qt::Key_Return);
  }));
  EXPECT_EQ(d.CashPayment(), 8500);
  EXPECT_EQ(d.Received(), 9000);
  EXPECT_EQ(d.Back(), 500);
  EXPECT_TRUE(d.PrintReceipt());
}

TEST_F(PayDlgTest, EnterRightAfterOpeningChecksTheReceivedAmount) {
  Open(TPaymentTypes{ptCash});
  TPayDlg& d = *FDialog;
  FBoxes.Expect(mrOk);
  EXPECT_FALSE(Run([&] {
    // Every control is enabled at the opening, the cash edit too.
    EXPECT_TRUE(d.EBoxCash()->isEnabled());
    // OK is enabled although nothing has been received yet, so the shortage has to be caught when
    // Return is pressed.
    EXPECT_TRUE(d.ButtonOK()->isEnabled());
    QTest::keyClick(d.EBoxReceived(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(d.isVisible());
  }));
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "お預かり金額が不足しています");
}

TEST_F(PayDlgTest, MethodsMoveTheAmountBetweenEdits) {
  TPayDlg& d = *FDialog;
  // Cash alone to credit: the whole amount moves into the credit edit.
  Open(TPaymentTypes{ptCash});
  // The result of Run is ignored, since the dialog is left open and only the edits matter.
  Run([&] {
    d.PayButton(ptCredit)->click();
    EXPECT_EQ(d.EBoxCredit()->text(), "8,500");
    EXPECT_EQ(d.EBoxCash()->text(), "");
    EXPECT_TRUE(d.EBoxCash()->isEnabled());
    // 3000 typed as credit: the cash part follows at once; the change counts cash only.
    Type(d.EBoxCredit(), "3000");
    // 8,500 less the 3,000 on credit.
    EXPECT_EQ(d.EBoxCash()->text(), "5,500");
    // Amounts show with separators as the total does; a typed one once it is left.
    Q_EMIT d.EBoxCredit()->editingFinished();
    EXPECT_EQ(d.EBoxCredit()->text(), "3,000");
    EXPECT_EQ(d.EBoxCash()->text(), "5,500");
    Type(d.EBoxReceived(), "6000");
    // 6,000 received less the cash part of 5,500; measured against the full 8,500 it would fall
    // short.
    EXPECT_EQ(d.LabelBack()->text(), "500");
    // Credit released: cash alone again, at the amount due and read-only.
    d.PayButton(ptCredit)->click();
    EXPECT_TRUE(d.InputPanel(ptCredit)->isHidden());
    EXPECT_EQ(d.EBoxCash()->text(), "8,500");
    EXPECT_FALSE(d.EBoxCash()->isEnabled());
  });
  // Opened with cash and credit, credit released: cash alone at the amount due.
  Open(TPaymentTypes{ptCash, ptCredit});
  Run([&] {
    Type(d.EBoxCredit(), "2000");
    // Typing 2,000 as credit leaves 6,500 in cash, so the return to 8,500 below is a real change.
    EXPECT_EQ(d.EBoxCash()->text(), "6,500");
    d.PayButton(ptCredit)->click();
    EXPECT_EQ(d.EBoxCash()->text(), "8,500");
    EXPECT_FALSE(d.EBoxCash()->isEnabled());
    EXPECT_EQ(d.CreditPayment(), 0);
  });
  // Cash alone to gift after a re-layout to cash alone.
  Open(TPaymentTypes{ptCash});
  Run([&] {
    // Credit is switched on and off to get back to cash alone; gift must then take the whole
    // amount, as credit does right after opening.
    d.PayButton(ptCredit)->click();
    d.PayButton(ptCredit)->click();
    d.PayButton(ptGift)->click();
    EXPECT_EQ(d.PaymentTypes(), (TPaymentTypes{ptCash, ptGift}));
    EXPECT_EQ(d.EBoxGift()->text(), "8,500");
    EXPECT_EQ(d.EBoxCash()->text(), "");
  });
}

TEST_F(PayDlgTest, AmountsThatDoNotAddUpAreRefused) {
  Open(TPaymentTypes{ptCash, ptCredit});
  TPayDlg& d = *FDialog;
  FBoxes.Expect(mrOk);
  EXPECT_FALSE(Run([&] {
    Type(d.EBoxCredit(), "3000");
    // Typed after the credit amount, because entering that sets the cash to 5,500. 3,000 and 5,000
    // make 8,000, which is 500 short.
    Type(d.EBoxCash(), "5000");
    // Covers the cash part exactly, so the refusal comes from the sum and not from too little
    // money received.
    Type(d.EBoxReceived(), "5000");
    ClickOK(d);
  }));
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            "入力金額と必要な支払金額が一致していません\r\n入力金額を確認してください");

  // No method at all.
  Open(TPaymentTypes{});
  FBoxes.Expect(mrOk);
  EXPECT_FALSE(Run([&] { ClickOK(d); }));
  // The last box is read because the one from the first half of the test is still in the list.
  EXPECT_EQ(FBoxes.Boxes().back().Text, "支払い方法が選択されていません");
}

TEST_F(PayDlgTest, DeferredPaymentStandsAloneAndShowsTheRemainder) {
  // The balance of 1,000 enables the prepaid button, so that its disabling below comes from the
  // deferred method.
  Open(TPaymentTypes{ptCash}, 1000);
  TPayDlg& d = *FDialog;
  EXPECT_TRUE(Run([&] {
    EXPECT_TRUE(d.PayButton(ptBefore)->isEnabled());
    d.PayButton(ptAfter)->click();
    EXPECT_EQ(d.PaymentTypes(), TPaymentTypes{ptAfter});
    EXPECT_FALSE(d.PayButton(ptCash)->isEnabled());
    EXPECT_FALSE(d.PayButton(ptBefore)->isEnabled());
    EXPECT_FALSE(d.EBoxReceived()->isEnabled());
    // No money changes hands with a deferred payment, so OK works with nothing received.
    EXPECT_TRUE(d.ButtonOK()->isEnabled());
    ClickOK(d);
  }));
}

TEST_F(PayDlgTest, NoPrepaidBalanceDisablesPrepaymentFromTheOpening) {
  Open(TPaymentTypes{ptCash}, 0);
  TPayDlg& d = *FDialog;
  Run([&] {
    EXPECT_FALSE(d.PayButton(ptBefore)->isEnabled());
    EXPECT_TRUE(d.PayButton(ptCredit)->isEnabled());
    d.PayButton(ptCredit)->click();
    // Checked again after a click because choosing a method sets the buttons anew and must not
    // enable this one.
    EXPECT_FALSE(d.PayButton(ptBefore)->isEnabled());
  });
}

TEST_F(PayDlgTest, TheReceiptBoxAnswersOnlyWhileOffered) {
  // The dialog already exists, so the test relies on this setting being read at the opening and
  // not when the dialog is made.
  FLocalSetting->WriteString("Receipt", "Enabled", "0");
  Open(TPaymentTypes{ptCash});
  Run([&] { EXPECT_TRUE(FDialog->CBoxPrintReceipt()->isHidden()); });
  // Open asked for a receipt, yet the answer is false because the box is hidden.
  EXPECT_FALSE(FDialog->PrintReceipt());
}

}  // namespace
}  // namespace pelok
