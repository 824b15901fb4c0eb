// Paying in the slip editor: the payment dialog, the paid state and times, the receipt
// (the printer layer's PDF entry, read back with pdftotext) and the cash drawer on a
// pseudo-terminal pair.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include "tests/support/ptypair.h"
#include "tests/support/uidoubles.h"
#include "tests/ui/front/slipeditorfixture.h"
#include "ui/controls/stateeditors.h"
#include "ui/front/paydlg.h"
#include "ui/toolkit/printers.h"

namespace pelok {
namespace {

// Makes both results of a payment observable: the drawer's bytes arrive at a pseudo-terminal, and
// the receipt becomes a PDF whose path FLauncher records. The clock stands at 14:05, away from the
// visit at 10:00, so a stamped time is told apart from one the slip already had.
class SlipPaymentTest : public test::TSlipEditorTest {
 protected:
  void SetUp() override {
    TSlipEditorTest::SetUp();
    if (HasFatalFailure()) return;
    FClock.Set(EncodeDateTime(2024, 4, 1, 14, 5, 0, 0));
    FPty.Start();
    // Starting the terminal pair can fail fatally too, and its port name is needed for the
    // settings below.
    if (HasFatalFailure()) return;
    // Drawer and receipt are both switched on here; a test that needs something else overwrites
    // the setting before it pays.
    FLocalSetting->WriteString("CashRegister", "EnabledOpen", "1");
    FLocalSetting->WriteString("CashDrawer", "Port", FPty.Port());
    FLocalSetting->WriteString("Receipt", "Enabled", "1");
    FLocalSetting->WriteString("Receipt", "PrinterName", TQtPrinters::PdfPrinterName());
  }

  // A visit at 10:00 with one cut of 8,500 with tax by Sato.
  std::unique_ptr<TSlip> Unpaid(TSlipState AStatus = ssVisited) {
    // The slip is not saved, so it has no number until a test stores it.
    auto slip = NewSlip(AStatus);
    AddService(*slip, FCut, FSato);
    // AddItem gives the item a price of 1,100 with the tax excluded; tax type and price are both
    // replaced below.
    TSlipItem* item = AddItem(*slip, "カット", FCut, FSato + "=0");
    item->SetTaxType(ttInclude);
    TPrice price;
    price.SetValue(8500, ttInclude, slip->TaxRate());
    item->SetPrice(price);
    // Has to follow the price change, because the 8,500 to pay is calculated from the items.
    slip->Calc();
    return slip;
  }
  // The payment dialog's run: the cash handed over, the receipt tick, OK.
  void ExpectPayDialog(int AReceived, bool APrint) {
    // The arguments are copied, since the handler runs after this function has returned.
    FModals.Expect([=](QDialog& ADialog) {
      // The cast to a reference throws if some other dialog opens, so a wrong dialog cannot pass
      // for the payment.
      auto& dialog = dynamic_cast<TPayDlg&>(ADialog);
      // Selected first, so that the typed digits replace the text in the box instead of being
      // added to it.
      dialog.EBoxReceived()->selectAll();
      QTest::keyClicks(dialog.EBoxReceived(), QString::number(AReceived));
      dialog.CBoxPrintReceipt()->setChecked(APrint);
      dialog.ButtonOK()->click();
      QApplication::processEvents();
      return int(mrNone);
    });
  }
  // The PDF files the printer layer wrote and handed to the desktop.
  QStringList Pdfs() const {
    // A recorded call is a word, a blank and its argument; mid(5) cuts off "open " and leaves the
    // path. The files come in the order they were handed over, so a copy follows its receipt.
    QStringList files;
    for (const QString& call : FLauncher.Calls)
      if (call.startsWith("open ") && call.endsWith(".pdf")) files << call.mid(5);
    return files;
  }
  // The text of a PDF, each line's runs of blanks as one blank.
  static QString PdfText(const QString& AFile) {
    QProcess process;
    // The "-" sends the text to standard output, and -layout keeps a label and its amount on one
    // line, as in "お釣り 1,500".
    process.start("pdftotext", {"-layout", AFile, "-"});
    // A fatal assertion needs a function returning void, so this one is non-fatal and the text is
    // simply empty or short after a failure.
    EXPECT_TRUE(process.waitForFinished(10000)) << "pdftotext is missing";
    QStringList lines;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n'))
      lines << line.simplified();
    // The line breaks are kept, so a test can also match text that runs over two lines.
    return lines.join('\n');
  }
  // Gives the edit's time in the slip's own type, so that both are compared in minutes.
  static THMTime Shown(const QTimeEdit* AEdit) {
    return THMTime(quint16(AEdit->time().hour()), quint16(AEdit->time().minute()));
  }

  test::TPtyPair FPty;
  // Calls holds an "open" entry for a finished PDF and a "start" entry for a program that opens
  // the drawer.
  test::TRecordingLauncher FLauncher;
};

TEST_F(SlipPaymentTest, CashPaymentStampsPrintsOpensTheDrawerAndConfirms) {
  auto slip = Unpaid();
  ASSERT_EQ(slip->Payment(), 8500);
  TSlipEditor& editor = GetSlipEditor();
  // Run returns true although the callback returns false: the payment has closed the editor by
  // then, so Cancel is not clicked.
  ASSERT_TRUE(Run(editor, *slip, [&] {
    ExpectPayDialog(10000, true);
    editor.ButtonPay()->click();
    QApplication::processEvents();
    EXPECT_FALSE(editor.isVisible());
    return false;
  }));
  EXPECT_EQ(slip->Status(), ssPaid);
  // Paid, leave and finish time all take the clock's 14:05, which is minute 845 of the day.
  EXPECT_EQ(slip->PaidTime().AsMinutes(), 14 * 60 + 5);
  EXPECT_EQ(slip->LeaveTime().AsMinutes(), 14 * 60 + 5);
  EXPECT_EQ(slip->FinishTime().AsMinutes(), 14 * 60 + 5);
  EXPECT_EQ(slip->PaidDate(), slip->Date());
  EXPECT_EQ(slip->Received(), 10000);
  // One opening of the drawer sends this single byte.
  EXPECT_EQ(FPty.Received(1), QByteArray("\x07"));
  // The new slip has no number until it is stored: its receipt waits for that.
  EXPECT_TRUE(Pdfs().isEmpty());
  EXPECT_TRUE(editor.Modified());
  // Stores the slip and, now that it has a number, prints the receipt still owed to it.
  SaveSlipOfRun(*FDb, *slip, false);
  ASSERT_GT(slip->ID(), 0);
  EXPECT_EQ(FDb->LoadSlip(slip->Key())->Status(), ssPaid);
  const QStringList pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 1);
  EXPECT_TRUE(pdfs[0].contains(QStringLiteral("領収証 %1_").arg(slip->ID())))
      << pdfs[0].toStdString();
  // The page as a person sees it, beside the screenshots.
  if (const QString shots = qEnvironmentVariable("PELOK_SCREENSHOTS"); !shots.isEmpty())
    QProcess::execute(
        "pdftoppm", {"-png", "-r", "150", "-singlefile", pdfs[0], shots + "/receipt-paid-at-once"});
  const QString text = PdfText(pdfs[0]);
  EXPECT_TRUE(text.contains("お預かり 10,000")) << text.toStdString();
  // 10,000 received less 8,500 to pay leaves 1,500 in change.
  EXPECT_TRUE(text.contains("お釣り 1,500")) << text.toStdString();
  // The staff the confirmation gave the slip is named on the receipt.
  EXPECT_TRUE(text.contains("担当者：佐藤")) << text.toStdString();
  // The number is filled up with zeros to ten digits, so 42 reads 0000000042.
  EXPECT_TRUE(text.contains(QStringLiteral("No.%1").arg(slip->ID(), 10, 10, QLatin1Char('0'))))
      << text.toStdString();
  // Stored once more, it is owed nothing.
  SaveSlipOfRun(*FDb, *slip, false);
  EXPECT_EQ(Pdfs().size(), 1);
}

// A slip stored before it is paid has its number: the receipt comes with the payment; a
// new slip paid and never stored gets none, also when another slip is stored later.
TEST_F(SlipPaymentTest, AStoredSlipsReceiptComesAtOnceAndAnUnstoredOneGetsNone) {
  auto stored = Unpaid();
  // Saved before the run, so that the number the receipt needs is there when the payment is
  // confirmed.
  FDb->SaveSlip(*stored, 1);
  ASSERT_GT(stored->ID(), 0);
  TSlipEditor& editor = GetSlipEditor();
  ASSERT_TRUE(Run(editor, *stored, [&] {
    ExpectPayDialog(10000, true);
    editor.ButtonPay()->click();
    QApplication::processEvents();
    return false;
  }));
  ASSERT_EQ(Pdfs().size(), 1);
  EXPECT_TRUE(PdfText(Pdfs()[0]).contains(
      QStringLiteral("No.%1").arg(stored->ID(), 10, 10, QLatin1Char('0'))));

  auto dropped = Unpaid();
  ASSERT_TRUE(Run(editor, *dropped, [&] {
    ExpectPayDialog(10000, true);
    editor.ButtonPay()->click();
    QApplication::processEvents();
    return false;
  }));
  // The slip is paid and its receipt still waits for a save that does not come.
  EXPECT_TRUE(editor.ReceiptOwed());
  auto other = Unpaid();
  // Once the editor holds another slip, storing that one must not print the receipt owed to the
  // dropped one; the count stays at the one file of the stored slip.
  editor.SetSlip(other.get());
  SaveSlipOfRun(*FDb, *other, false);
  EXPECT_EQ(Pdfs().size(), 1);
}

TEST_F(SlipPaymentTest, APaidSlipsChangedPaymentStaysOpenWithItsPaidTime) {
  auto slip = Unpaid(ssLeaved);
  // Finish 11:50, paid 12:00 and leave 12:30 all differ from the clock's 14:05, so a time stamped
  // anew would show.
  slip->SetPaidTime(THMTime(12, 0));
  slip->SetLeaveTime(THMTime(12, 30));
  slip->SetFinishTime(THMTime(11, 50));
  TSlipEditor& editor = GetSlipEditor();
  // For a slip that was paid before, the editor stays open after the dialog; the false then clicks
  // Cancel and Run returns false.
  EXPECT_FALSE(Run(editor, *slip, [&] {
    ExpectPayDialog(9000, false);
    editor.ButtonPay()->click();
    QApplication::processEvents();
    EXPECT_TRUE(editor.isVisible());
    // The confirmed payment takes the draft from ssLeaved to ssPaid, and the status control has to
    // show the same.
    EXPECT_EQ(editor.Draft().Status(), ssPaid);
    EXPECT_EQ(editor.StatusEditor()->Status(), ssPaid);
    EXPECT_EQ(editor.Draft().PaidTime().AsMinutes(), 12 * 60);
    EXPECT_EQ(editor.Draft().LeaveTime().AsMinutes(), 12 * 60 + 30);
    EXPECT_EQ(editor.Draft().Received(), 9000);
    return false;
  }));
  // Cancel drops the draft, so the slip itself keeps the status it came with.
  EXPECT_EQ(slip->Status(), ssLeaved);
  // Nothing ticked: no receipt; the drawer opens for the changed payment.
  EXPECT_TRUE(Pdfs().isEmpty());
  EXPECT_EQ(FPty.Received(1), QByteArray("\x07"));
}

TEST_F(SlipPaymentTest, APaidSlipChangedToCreditAsksAndOpensTheDrawerOnce) {
  auto slip = Unpaid(ssPaid);
  slip->SetPaidTime(THMTime(12, 0));
  slip->SetLeaveTime(THMTime(12, 0));
  slip->SetCashPayment(8500);
  slip->SetReceived(8500);
  // Derives the payment types from the amounts: with 8,500 in cash the set is just ptCash, the
  // starting point for the change to credit.
  slip->CheckPaymentTypes();
  ASSERT_EQ(slip->PaymentTypes(), TPaymentTypes{ptCash});
  TSlipEditor& editor = GetSlipEditor();
  ASSERT_TRUE(Run(editor, *slip, [&] {
    FModals.Expect([](QDialog& ADialog) {
      auto& dialog = dynamic_cast<TPayDlg&>(ADialog);
      dialog.PayButton(ptCredit)->click();
      dialog.ButtonOK()->click();
      QApplication::processEvents();
      return int(mrNone);
    });
    editor.ButtonPay()->click();
    QApplication::processEvents();
    EXPECT_TRUE(editor.isVisible());
    // 保存: the types just confirmed are not asked for again.
    return true;
  }));
  EXPECT_EQ(slip->PaymentTypes(), TPaymentTypes{ptCredit});
  // A question about the payment types at the save would have left a box here.
  EXPECT_TRUE(FBoxes.Boxes().empty());
  // One byte for the payment and the save together, so saving did not open the drawer a second
  // time.
  EXPECT_EQ(FPty.Received(2), QByteArray("\x07"));
}

TEST_F(SlipPaymentTest, AReceiptThatCannotStartIsReportedOnceAndLogged) {
  FLocalSetting->WriteString("Receipt", "PrinterName", "レシート");
  // With the copy switched on there are two prints to make, yet the failure is to be reported
  // once.
  FLocalSetting->WriteString("Receipt", "PrintCopy", "1");
  test::TFakePrinters printers;
  // The list contains the printer named in the setting, so no system dialog has to ask for one.
  printers.List = {test::TFakePrinters::TPrinter{"レシート"}};
  printers.PdfPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printers.PdfPrinter->setOutputFormat(QPrinter::PdfFormat);
  // A folder that does not exist: the job cannot start.
  printers.PdfPrinter->setOutputFileName(FFolder.filePath("missing/receipt.pdf"));
  auto slip = Unpaid();
  TSlipEditor& editor = GetSlipEditor();
  editor.SetSlip(slip.get());
  FBoxes.Expect(mrOk);
  editor.PrintReceipt();
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "領収証を印刷できませんでした");
  // No job was counted, neither for the receipt nor for its copy.
  EXPECT_EQ(printers.Jobs, 0);
  QStringList errors;
  // The entries counted as errors are those that begin with "4|".
  for (const QString& entry : FLocalLog.Entries)
    if (entry.startsWith("4|")) errors << entry;
  ASSERT_EQ(errors.size(), 1) << FLocalLog.Entries.join('\n').toStdString();
  EXPECT_TRUE(errors[0].contains("領収証")) << errors[0].toStdString();
}

TEST_F(SlipPaymentTest, WithoutThePaymentDialogTheSlipIsPaidAtOnceWithoutTill) {
  // No payment dialog is queued, because none opens. Receipt and drawer are switched on in SetUp,
  // yet this way of paying uses neither.
  FLocalSetting->WriteString("SlipEditor", "UsePayDialog", "0");
  auto slip = Unpaid();
  TSlipEditor& editor = GetSlipEditor();
  ASSERT_TRUE(Run(editor, *slip, [&] {
    editor.ButtonPay()->click();
    QApplication::processEvents();
    return false;
  }));
  EXPECT_EQ(slip->Status(), ssPaid);
  EXPECT_EQ(slip->PaidTime().AsMinutes(), 14 * 60 + 5);
  EXPECT_EQ(slip->PaidDate(), slip->Date());
  EXPECT_TRUE(Pdfs().isEmpty());
  EXPECT_TRUE(FPty.Received(1).isEmpty());
}

// A reservation from 11:00 to 13:30 paid at 04:59, with and without the payment dialog: the
// booked visit and leave times stay, and the stay is the booked one, never negative or
// wrapped over midnight.
TEST_F(SlipPaymentTest, AReservationPaidBeforeItsTimeKeepsItsBookedTimes) {
  for (const bool dialog : {true, false}) {
    SCOPED_TRACE(dialog ? "with the dialog" : "without the dialog");
    FLocalSetting->WriteString("SlipEditor", "UsePayDialog", dialog ? "1" : "0");
    // The payment at 04:59 lies six hours before the visit, so taking it as the leave time would
    // turn the stay around.
    FClock.Set(EncodeDateTime(2024, 4, 1, 4, 59, 0, 0));
    auto slip = Unpaid(ssReserve);
    slip->SetVisitTime(THMTime(11, 0));
    slip->SetLeaveTime(THMTime(13, 30));
    TSlipEditor& editor = GetSlipEditor();
    ASSERT_TRUE(Run(editor, *slip, [&] {
      // Queued just when the dialog will open; otherwise the handler would be left waiting for
      // some later modal run.
      if (dialog) ExpectPayDialog(10000, false);
      editor.ButtonPay()->click();
      QApplication::processEvents();
      return false;
    }));
    EXPECT_EQ(slip->Status(), ssPaid);
    EXPECT_EQ(slip->PaidTime().AsMinutes(), 4 * 60 + 59);
    EXPECT_EQ(slip->VisitTime().AsMinutes(), 11 * 60);
    EXPECT_EQ(slip->LeaveTime().AsMinutes(), 13 * 60 + 30);
    // 11:00 to 13:30 is 150 minutes. A leave at 04:59 would have given -361, or 1,079 when wrapped
    // over midnight.
    EXPECT_EQ(slip->StayMinutes(), 150);
  }
}

// A visit from 23:30 to 00:30 paid in the evening keeps its leave after midnight, a stay of
// 60; paid after its leave it leaves when paid. A finish at 23:55 is before an early-hours
// payment and stays; after an evening's payment it takes the paid time. With and without the
// payment dialog, and for a claim slip.
TEST_F(SlipPaymentTest, ALateVisitPaidLeavesAfterMidnight) {
  // Leave, Stay and Finish are the expected results. The stay runs over midnight: from 23:30 it is
  // 30 + 30 = 60 minutes to 00:30, 70 to 00:40 and 40 to 00:10.
  const struct {
    const char* Name;
    bool Dialog;
    bool Claim;
    int PaidHour, PaidMinute;
    THMTime Leave;
    int Stay;
    THMTime Finish;
  } cases[] = {
      {"no dialog, evening", false, false, 23, 50, THMTime(0, 30), 60, THMTime(23, 50)},
      {"claim, evening", false, true, 23, 50, THMTime(0, 30), 60, THMTime(23, 50)},
      {"no dialog, after the leave", false, false, 0, 40, THMTime(0, 40), 70, THMTime(23, 55)},
      {"dialog, after midnight", true, false, 0, 10, THMTime(0, 10), 40, THMTime(23, 55)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FLocalSetting->WriteString("SlipEditor", "UsePayDialog", c.Dialog ? "1" : "0");
    // The date is the same in all cases, also for the payments after midnight, so the order of the
    // times cannot be read from the clock's date.
    FClock.Set(EncodeDateTime(2024, 4, 1, c.PaidHour, c.PaidMinute, 0, 0));
    auto slip = Unpaid();
    slip->SetIsClaim(c.Claim);
    slip->SetVisitTime(THMTime(23, 30));
    slip->SetStartTime(THMTime(23, 35));
    // An evening payment at 23:50 comes before this finish and pulls it back to 23:50; 00:10 and
    // 00:40 come after it and leave it at 23:55.
    slip->SetFinishTime(THMTime(23, 55));
    slip->SetLeaveTime(THMTime(0, 30));
    // The claim slip runs in an editor of its own, which Run drives in the same way.
    TSlipEditor& editor = c.Claim ? GetClaimSlipEditor() : GetSlipEditor();
    ASSERT_TRUE(Run(editor, *slip, [&] {
      if (c.Dialog) ExpectPayDialog(10000, false);
      editor.ButtonPay()->click();
      QApplication::processEvents();
      return false;
    }));
    EXPECT_EQ(slip->Status(), ssPaid);
    EXPECT_EQ(slip->PaidTime(), THMTime(quint16(c.PaidHour), quint16(c.PaidMinute)));
    EXPECT_EQ(slip->VisitTime(), THMTime(23, 30));
    EXPECT_EQ(slip->LeaveTime(), c.Leave);
    EXPECT_EQ(slip->StayMinutes(), c.Stay);
    EXPECT_EQ(slip->FinishTime(), c.Finish);
  }
}

TEST_F(SlipPaymentTest, AFailedConfirmationPrintsNothingAndKeepsTheDrawerShut) {
  auto slip = Unpaid();
  // An empty customer together with ctNew makes the slip's confirmation fail after the payment
  // dialog has been accepted.
  slip->SetCustomer(TCustomer());
  slip->SetCustomerType(ctNew);
  TSlipEditor& editor = GetSlipEditor();
  FBoxes.Expect(mrOk);
  // The editor stays open after the refusal, so the callback's false clicks Cancel and Run returns
  // false.
  EXPECT_FALSE(Run(editor, *slip, [&] {
    ExpectPayDialog(10000, true);
    editor.ButtonPay()->click();
    QApplication::processEvents();
    EXPECT_TRUE(editor.isVisible());
    // The payment stays in the draft.
    EXPECT_EQ(editor.Draft().Status(), ssPaid);
    EXPECT_EQ(editor.Draft().PaidTime().AsMinutes(), 14 * 60 + 5);
    // The leave time is checked in the control as well, since the user goes on working with what
    // the open editor shows.
    EXPECT_EQ(Shown(editor.DBoxLeaveTime()).AsMinutes(), 14 * 60 + 5);
    return false;
  }));
  EXPECT_EQ(LastBox(), "顧客を指定してください");
  // Receipt and drawer wait for a confirmation that succeeds; the tick and the OK in the payment
  // dialog are not enough.
  EXPECT_TRUE(Pdfs().isEmpty());
  EXPECT_TRUE(FPty.Received(1).isEmpty());
}

TEST_F(SlipPaymentTest, AMissingDrawerPortIsLoggedWithoutABox) {
  // Replaces the terminal's port, so opening the drawer fails after the payment has been
  // confirmed.
  FLocalSetting->WriteString("CashDrawer", "Port", "COM3");
  auto slip = Unpaid();
  TSlipEditor& editor = GetSlipEditor();
  ASSERT_TRUE(Run(editor, *slip, [&] {
    ExpectPayDialog(10000, false);
    editor.ButtonPay()->click();
    QApplication::processEvents();
    return false;
  }));
  EXPECT_EQ(slip->Status(), ssPaid);
  // The payment goes through and the cashier is not interrupted; the failure is found in the log,
  // in one entry that names the port.
  EXPECT_TRUE(FBoxes.Boxes().empty());
  QStringList errors;
  for (const QString& entry : FLocalLog.Entries)
    if (entry.startsWith("4|")) errors << entry;
  ASSERT_EQ(errors.size(), 1) << FLocalLog.Entries.join('\n').toStdString();
  EXPECT_TRUE(errors[0].contains("COM3"));
}

TEST_F(SlipPaymentTest, ACalledProgramStandsInForTheDrawer) {
  FLocalSetting->WriteString("CashRegister", "CallAppName", "/opt/till/open-drawer");
  TSlipEditor& editor = GetSlipEditor();
  auto slip = Unpaid();
  editor.SetSlip(slip.get());
  // Called without a run of the editor: SetSlip is all the preparation it gets here.
  editor.OpenDrawer();
  // The program is started without arguments, so the recorded call ends in a blank.
  EXPECT_EQ(FLauncher.Calls, QStringList{"start /opt/till/open-drawer "});
  // The program replaces the port, which receives nothing although it is still set.
  EXPECT_TRUE(FPty.Received(1).isEmpty());
}

TEST_F(SlipPaymentTest, TheCopyIsAJobAndAFileOfItsOwn) {
  FLocalSetting->WriteString("Receipt", "PrintCopy", "1");
  auto slip = Unpaid();
  TSlipEditor& editor = GetSlipEditor();
  editor.SetSlip(slip.get());
  // Printed directly from the editor, without a payment; SetSlip has to come first so that there
  // is a slip to print.
  editor.PrintReceipt();
  const QStringList pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 2);
  EXPECT_NE(pdfs[0], pdfs[1]);
  // The receipt is handed over first and its copy second, and just the copy carries the mark.
  EXPECT_TRUE(PdfText(pdfs[1]).contains("(控え)"));
  EXPECT_FALSE(PdfText(pdfs[0]).contains("(控え)"));
}

TEST_F(SlipPaymentTest, WithoutItsPrinterTheSystemDialogAsksAndCancelPrintsNothing) {
  FLocalSetting->WriteString("Receipt", "PrinterName", "撤去されたプリンタ");
  auto slip = Unpaid();
  TSlipEditor& editor = GetSlipEditor();
  ASSERT_TRUE(Run(editor, *slip, [&] {
    ExpectPayDialog(10000, true);
    // Queued after the payment dialog's handler, in the order in which the one click opens the two
    // dialogs.
    FModals.Expect([](QDialog& ADialog) {
      EXPECT_EQ(ADialog.objectName(), "ReceiptPrintDialog");
      // No button is clicked in this handler, so its return value ends the dialog.
      return int(mrCancel);
    });
    editor.ButtonPay()->click();
    QApplication::processEvents();
    return false;
  }));
  // The payment goes on: paid, drawer opened, no receipt, the setting kept.
  EXPECT_EQ(slip->Status(), ssPaid);
  EXPECT_TRUE(Pdfs().isEmpty());
  EXPECT_EQ(FPty.Received(1), QByteArray("\x07"));
  EXPECT_EQ(FLocalSetting->ReadString("Receipt", "PrinterName", ""), "撤去されたプリンタ");
}

// The system dialog's file entry names the file the receipt is kept as, and a file the user
// names there is the one written.
TEST_F(SlipPaymentTest, TheSystemDialogShowsTheFileTheReceiptIsWrittenTo) {
  FLocalSetting->WriteString("Receipt", "PrinterName", "撤去されたプリンタ");
  auto slip = Unpaid();
  TSlipEditor& editor = GetSlipEditor();
  editor.SetSlip(slip.get());
  QString shown;
  FModals.Expect([&](QDialog& ADialog) {
    QPrinter* printer = static_cast<QPrintDialog&>(ADialog).printer();
    // Read before anything is changed, so this is the file name the dialog was opened with.
    shown = printer->outputFileName();
    // Accepting the dialog with the PDF format writes to that name, and the same path must be the
    // one handed to the desktop.
    printer->setOutputFormat(QPrinter::PdfFormat);
    return int(mrOk);
  });
  editor.PrintReceipt();
  EXPECT_TRUE(
      shown.startsWith(TQtPrinters::PdfFolder() + QStringLiteral("領収証 %1_").arg(slip->ID())))
      << shown.toStdString();
  EXPECT_EQ(Pdfs(), QStringList{shown});

  // The folder is removed together with its contents when the test ends.
  QTemporaryDir chosen;
  const QString mine = chosen.filePath("レシート.pdf");
  FModals.Expect([&](QDialog& ADialog) {
    QPrinter* printer = static_cast<QPrintDialog&>(ADialog).printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(mine);
    return int(mrOk);
  });
  // Set again, so that the second print also lacks its printer, whatever the first accepted dialog
  // left in the setting.
  FLocalSetting->WriteString("Receipt", "PrinterName", "撤去されたプリンタ");
  editor.PrintReceipt();
  ASSERT_EQ(Pdfs().size(), 2);
  EXPECT_EQ(Pdfs()[1], mine);
  EXPECT_TRUE(PdfText(mine).contains("領"));
}

// --- the receipt's text --------------------------------------------------------------

class ReceiptTextTest : public SlipPaymentTest {
 protected:
  // Paints straight to a PDF printer of its own, so neither the payment, the choice of a printer
  // nor the launcher takes part in what the text shows.
  QString Draw(TSlip& ASlip) {
    TSlipEditor& editor = GetSlipEditor();
    editor.SetSlip(&ASlip);
    // The counter gives each call a new file, so the first drawing is still there as receipt1.pdf
    // after later ones.
    const QString file = FDir.filePath(QStringLiteral("receipt%1.pdf").arg(++FFiles));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    QPainter painter(&printer);
    editor.DrawReceipt(painter, QStringLiteral("領　収　証"));
    // Qt completes the PDF when painting ends, so this has to come before the file is read.
    painter.end();
    return PdfText(file);
  }
  QTemporaryDir FDir;
  int FFiles = 0;
};

TEST_F(ReceiptTextTest, AddresseeDiscountMessageAndNumber) {
  auto slip = Unpaid();
  // Set by hand, which gives the receipt a number without storing the slip.
  slip->SetID(42);
  TSlipItem* item = slip->Items()[0];
  TPrice off;
  off.SetValue(500, ttInclude, slip->TaxRate());
  item->SetOff(off);
  // Recalculated after the discount was put on the item, so that the totals drawn include it.
  slip->Calc();
  slip->SetReceived(10000);
  FLocalSetting->WriteString("Receipt", "OffType", "2");
  FLocalSetting->WriteString("Receipt", "Message", "ありがとうございました<BR>#顧客名#");
  const QString free = Draw(*slip);
  // The page as a person sees it, beside the screenshots.
  const QString shots = qEnvironmentVariable("PELOK_SCREENSHOTS");
  if (!shots.isEmpty())
    QProcess::execute("pdftoppm", {"-png", "-r", "150", "-singlefile",
                                   FDir.filePath("receipt1.pdf"), shots + "/receipt"});
  // The walk-in is addressed as 上様, not by the name フリー, which does appear where the message asks
  // for it.
  EXPECT_TRUE(free.contains("上様")) << free.toStdString();
  EXPECT_TRUE(free.contains(QRegularExpression("値引き 500"))) << free.toStdString();
  EXPECT_TRUE(free.contains(QRegularExpression("No\\.0000000042"))) << free.toStdString();
  // The tag in the message becomes a line break, and the placeholder on the second line becomes
  // the customer's name.
  EXPECT_TRUE(free.contains("ありがとうございました\nフリー")) << free.toStdString();

  TCustomer customer;
  customer.SetID(7);
  // The family name is left unset on purpose: the first placeholder of the next message has no
  // value to show.
  customer.SetFirstName("花子");
  customer.SetCustomerType(ctReturn);
  slip->SetCustomer(customer);
  slip->SetCustomerType(ctReturn);
  FLocalSetting->WriteString("Receipt", "Message", "#顧客姓#様<BR>#顧客名#様");
  // The same slip is drawn again, and must follow the customer and the message set since the first
  // drawing.
  const QString named = Draw(*slip);
  // In the addressee line a blank stands before 様; in the message the text follows the setting,
  // without one.
  EXPECT_TRUE(named.contains("花子 様")) << named.toStdString();
  EXPECT_FALSE(named.contains("上様"));
  // A placeholder without value stays as written.
  EXPECT_TRUE(named.contains("#顧客姓#様\n花子様")) << named.toStdString();
}

}  // namespace
}  // namespace pelok
