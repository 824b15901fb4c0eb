// Paying a slip in the slip editor: the payment dialog, the paid state and times, the
// cash drawer and the printed receipt.

#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimeEdit>

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/cashdrawersettings.h"
#include "databases/settings/localsettings.h"
#include "databases/settings/receiptsettings.h"
#include "databases/settings/slipeditorsettings.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/contacts.h"
#include "lib/fileutils.h"
#include "lib/formats.h"
#include "lib/logs.h"
#include "lib/messages.h"
#include "lib/placeholders.h"
#include "lib/slipcalc.h"
#include "ui/controls/stateeditors.h"
#include "ui/front/paydlg.h"
#include "ui/front/slipeditor.h"
#include "ui/front/tilldrawer.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/printers.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// The remainder brings hours counted past midnight into QTime's range: 25:10 is shown as 1:10. The
// value in the draft is not touched.
void ShowTime(QTimeEdit* AEdit, const THMTime& ATime) {
  AEdit->setTime(QTime(ATime.Hour % 24, ATime.Minutes % 60));
}

// Formats with thousands separators and no decimals, so 12345 becomes "12,345".
QString Amount(qint64 AValue) {
  return FormatFloat(QStringLiteral(",0"), double(AValue));
}

// The receipt's lines on a painter: each line is a rectangle from the current top, as
// high as the text plus the line gap, between the title's margins.
class TReceiptCanvas {
 public:
  // Measures the drawing area once and fixes the margin and the line gap for the whole receipt.
  // The margin is measured at the title's size and the gap at the base size, so later calls of
  // SetSize don't shift either. The painter is left at the base size.
  TReceiptCanvas(QPainter& ACanvas, int ABase) : FCanvas(ACanvas), FBase(ABase) {
    const QRect clip =
        ACanvas.hasClipping() ? ACanvas.clipBoundingRect().toRect() : ACanvas.window();
    FWidth = clip.width();
    FLeft = clip.left();
    FTop = clip.top();
    SetSize(5);
    FMargin = Metrics().horizontalAdvance(QStringLiteral("##"));
    SetSize(0);
    FGap = Metrics().height() / 3;
  }

  // The font at B + ADelta.
  void SetSize(int ADelta) {
    // The size is counted from the fixed base and not from the current font: with a base of 10,
    // SetSize(4) followed by SetSize(1) gives 11 points, not 15.
    QFont font = FCanvas.font();
    font.setFamily(JapaneseFontFamily());
    font.setPointSize(FBase + ADelta);
    FCanvas.setFont(font);
  }
  int Width() const { return FWidth; }
  int TextWidth(const QString& AText) const { return Metrics().horizontalAdvance(AText); }
  // The usable width between the margins.
  int LineWidth() const { return FWidth - 2 * FMargin; }

  // Draws one unwrapped line at the current top. With AAdvance false the top stays where it is, so
  // the next call draws on the same row.
  void Line(const QString& AText, Qt::Alignment AAlign = Qt::AlignLeft, bool AAdvance = true) {
    const int height = Metrics().height() + FGap;
    const QRect rect(FLeft + FMargin, FTop, FWidth - 2 * FMargin, height);
    FCanvas.drawText(rect, int(AAlign | Qt::AlignVCenter | Qt::TextSingleLine), AText);
    if (AAdvance) FTop += height;
  }
  // The label goes to the left without advancing, then the value to the right of the same row,
  // which moves on to the next.
  void Pair(const QString& ALabel, const QString& AValue) {
    Line(ALabel, Qt::AlignLeft, false);
    Line(AValue, Qt::AlignRight);
  }
  void Pair(const QString& ALabel, qint64 AValue) { Pair(ALabel, Amount(AValue)); }
  // The line runs across the full width, margins included, and takes up only the gap instead of a
  // text line's height.
  void Rule() {
    FCanvas.drawLine(FLeft, FTop, FLeft + FWidth, FTop);
    FTop += FGap;
  }
  // An empty line is as high as the current font makes it, so the size set before it decides the
  // space.
  void Blank() { Line(QString()); }

 private:
  // Measured for the painter's own device, because a point size takes more pixels on a printer
  // than on the screen.
  QFontMetrics Metrics() const { return QFontMetrics(FCanvas.font(), FCanvas.device()); }

  // Held by reference: the painter must outlive this object, and its font is changed as the
  // receipt is drawn.
  QPainter& FCanvas;
  int FBase;
  int FWidth = 0;
  int FLeft = 0;
  // The top of the next line, and the only position that moves while drawing.
  int FTop = 0;
  int FMargin = 0;
  int FGap = 0;
};

// The receipt's print job, and the stem of its PDF file.
QString ReceiptJobName(int AID) {
  return QStringLiteral("領収証 %1").arg(AID);
}

}  // namespace

// --- paying ------------------------------------------------------------------------

void TSlipEditor::StampPaidTime() {
  // The paid time goes into the draft first and the control is filled from it. LeaveOnPayment and
  // AdjustFinishTime compare against the draft's value, so a first payment stamps before calling
  // them.
  FDraft->SetPaidTime(THMTime(Now()));
  ShowTime(FDBoxPaidTime, FDraft->PaidTime());
}

// A finish time that is missing or later than the payment becomes the paid time. Paid at 18:10, a
// finish of 18:30 is set to 18:10, while 17:50 stays as it is.
void TSlipEditor::AdjustFinishTime() {
  const int finish = TimeInDay(FDraft->FinishTime());
  if (finish <= 0 || finish > TimeInDay(FDraft->PaidTime())) {
    FDraft->SetFinishTime(FDraft->PaidTime());
    ShowTime(FDBoxFinishTime, FDraft->FinishTime());
  }
}

// Sets the leave time from the visit and leave shown in the controls and the draft's paid time.
// AKeepLater decides whether a leave shown later than the payment survives.
void TSlipEditor::LeaveOnPayment(bool AKeepLater) {
  // Read on the working day, a leave after midnight is later than an evening's payment.
  const THMTime visit = TimeOf(FDBoxVisitTime);
  const THMTime shown = TimeOf(FDBoxLeaveTime);
  const int paid = TimeInDay(FDraft->PaidTime());
  // The paid time is the normal leave. A payment before the visit can't be one: with a visit at
  // 14:00 and payment at 13:00, a shown leave of 15:00 is kept, but one of 13:30 gives way to
  // 14:00.
  THMTime leave = FDraft->PaidTime();
  if (paid < TimeInDay(visit))
    leave = TimeInDay(shown) > TimeInDay(visit) ? shown : visit;
  else if (AKeepLater && TimeInDay(shown) > paid)
    leave = shown;
  FDraft->SetLeaveTime(leave);
  ShowTime(FDBoxLeaveTime, FDraft->LeaveTime());
}

// Closes a payment in a fixed order: check the input, apply the dialog to the draft, run the
// caller's extra steps, close the editor. The extra steps are where the receipt and the drawer
// come in, so they don't happen for a slip that fails its check.
void TSlipEditor::ConfirmPayment(const std::function<void()>& AAfterApply) {
  // A failed check raises (its message shown by the caller's guard) or returns false: the
  // payment then stays in the draft and nothing has left the till yet.
  if (!CheckInput()) return;
  ApplyDialog();
  if (AAfterApply) AAfterApply();
  done(mrOk);
}

// Takes one of three ways: a claim, a payment through the dialog, or a direct payment. False means
// only that the dialog was cancelled; true doesn't prove the slip was closed, because
// ConfirmPayment may return early and leave the editor open.
bool TSlipEditor::ExecutePayment() {
  const TCustomIniFile& local = LocalSetting();
  if (FDraft->GetIsClaim()) {
    // The time is stamped only on the way to being paid, so running this again on a paid slip
    // keeps its first paid time. The status must therefore be set after this test.
    if (FDraft->Status() < ssPaid) StampPaidTime();
    FDraft->SetStatus(ssPaid);
    if (FDraft->FinishTime().AsMinutes() <= 0) {
      FDraft->SetFinishTime(FDraft->PaidTime());
      ShowTime(FDBoxFinishTime, FDraft->FinishTime());
    }
    LeaveOnPayment(true);
    FStatusEditor->SetStatus(FDraft->Status());
    ConfirmPayment([this] { OpenDrawer(); });
    return true;
  }

  FDraft->CheckPaymentTypes();
  // Read before the status is changed below. It decides on the dialog, the time stamps and whether
  // the editor closes at the end.
  const bool wasPaid = FDraft->Status() == ssPaid || FDraft->Status() == ssLeaved;
  bool printReceipt = false;
  bool openDrawer = false;
  // A slip already paid goes through the dialog whatever the setting says, since changing its
  // payment needs the amounts to be shown.
  if (wasPaid || ReadSlipEditorSettings(local).UsePayDialog) {
    TPayDlg& dialog = GetPayDlg();
    dialog.SetPayment(FDraft->Payment());
    dialog.SetCashPayment(FDraft->CashPayment());
    dialog.SetCreditPayment(FDraft->CreditPayment());
    dialog.SetGiftPayment(FDraft->GiftPayment());
    dialog.SetBeforePayment(FDraft->BeforePayment());
    dialog.SetStockPayment(FStockPayment);
    dialog.SetReceived(FDraft->Received());
    dialog.SetCreditKey(FDraft->CreditKey());
    dialog.SetGiftKey(FDraft->GiftKey());
    QList<TPayment*> before;
    for (TPayment* payment : FBeforePaymentList) before << payment;
    dialog.ApplyBeforePayments(&before);
    dialog.SetBeforeKey(FDraft->BeforeKey());
    dialog.SetPaymentTypes(FDraft->PaymentTypes());
    // The print default applies to a first payment only; when a paid slip is changed, the box
    // starts unchecked.
    dialog.SetPrintReceipt(!wasPaid && ReadReceiptSettings(local).DefaultPrint);
    // The dialog's values reach the draft only after this point, so cancelling keeps the amounts,
    // status and times.
    if (!dialog.Execute()) return false;
    FDraft->SetCashPayment(dialog.CashPayment());
    FDraft->SetCreditPayment(dialog.CreditPayment());
    FDraft->SetGiftPayment(dialog.GiftPayment());
    FDraft->SetBeforePayment(dialog.BeforePayment());
    FDraft->SetReceived(dialog.Received());
    FDraft->SetPaymentTypes(dialog.PaymentTypes());
    FDraft->CheckPaymentTypes();
    // The user has just confirmed these types: saving must not ask for them again (and
    // open the drawer a second time).
    FSourcePaymentTypes = FDraft->PaymentTypes();
    FDraft->SetCreditKey(dialog.CreditKey());
    FDraft->SetGiftKey(dialog.GiftKey());
    FDraft->SetBeforeKey(dialog.BeforeKey());
    // Changing the payment of a paid slip keeps its paid and leave times. On a first payment the
    // leave becomes the paid time even if a later one is shown, unless the payment comes before
    // the visit.
    if (!wasPaid) {
      StampPaidTime();
      LeaveOnPayment(false);
    }
    // Comes after the stamp because it compares the finish with the paid time.
    AdjustFinishTime();
    FDraft->SetStatus(ssPaid);
    FStatusEditor->SetStatus(ssPaid);
    // With ptAfter among the payment types the paid date is left alone; otherwise it is the slip's
    // own day, not today.
    if (!FDraft->PaymentTypes().Contains(ptAfter)) FDraft->SetPaidDate(FDraft->Date());
    printReceipt = dialog.PrintReceipt();
    openDrawer = true;
  } else {
    // Direct payment without the dialog: the draft's amounts stand as they are, and a later leave
    // shown in the control is kept. Both flags stay false, so neither receipt nor drawer follows.
    if (FDraft->Status() < ssPaid) StampPaidTime();
    FDraft->SetStatus(ssPaid);
    FStatusEditor->SetStatus(ssPaid);
    if (!FDraft->PaymentTypes().Contains(ptAfter)) FDraft->SetPaidDate(FDraft->Date());
    AdjustFinishTime();
    LeaveOnPayment(true);
  }

  // The steps are wrapped up because they run at two different moments: at once for a slip already
  // paid, or after the draft has been applied for a first payment. The flags are captured by value
  // and are final by now.
  const auto tillSteps = [this, printReceipt, openDrawer] {
    // A new slip has no number before the caller stores it: its receipt waits for that.
    if (printReceipt && FDraft->ID() == 0)
      FReceiptOwed = true;
    else if (printReceipt)
      PrintReceipt();
    if (openDrawer) OpenDrawer();
  };
  if (wasPaid) {
    // The changed payment is saved with 保存; the editor stays open.
    tillSteps();
    return true;
  }
  ConfirmPayment(tillSteps);
  return true;
}

// Does nothing unless the register settings allow opening, so callers needn't ask first.
void TSlipEditor::OpenDrawer() {
  const TCustomIniFile& local = LocalSetting();
  if (!ReadCashRegisterSettings(local).EnabledOpen) return;
  OpenTillDrawer(local, Context().LocalLog());
}

// --- the receipt --------------------------------------------------------------------

void TSlipEditor::PrintReceipt() {
  // Picks the printer, then runs one job for the receipt and, if set, a second for the copy. The
  // remembered printer is used without asking; otherwise the print dialog opens and its choice is
  // remembered.
  TCustomIniFile& local = LocalSetting();
  const QString section = QStringLiteral("Receipt");
  TPrinters& printers = Printers();
  const QStringList names = printers.PrinterNames();
  TReceiptSettings receipt = ReadReceiptSettings(local);
  const QString wanted = receipt.PrinterName;
  // Stays -1 both when no printer was remembered and when the remembered one is no longer in the
  // list, and both lead to the dialog.
  const int index = wanted.isEmpty() ? -1 : int(names.indexOf(wanted));
  if (index >= 0) {
    printers.SetPrinterIndex(index);
    printers.Refresh();
  } else {
    QPrinter& printer = printers.Printer();
    // The print system's file entry names the file the receipt is kept as, and the file
    // the user names there is the one written.
    auto* qtPrinters = dynamic_cast<TQtPrinters*>(&printers);
    if (qtPrinters)
      printer.setOutputFileName(DatedFileName(
          TQtPrinters::PdfFolder(), ReceiptJobName(FDraft->ID()), QStringLiteral(".pdf")));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("ReceiptPrintDialog"));
    // Cancelling prints nothing and leaves the remembered printer as it was.
    if (RunModal(dialog) != mrOk) return;
    // The print system's file output is the printer layer's PDF entry.
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    if (pdf && qtPrinters && !printer.outputFileName().isEmpty())
      qtPrinters->SetPdfFileName(printer.outputFileName());
    const QString name = pdf ? TQtPrinters::PdfPrinterName() : printer.printerName();
    const int chosen = int(names.indexOf(name));
    // A name that isn't in the list leaves the printer layer's index unchanged, although it is
    // still remembered below.
    if (chosen >= 0) {
      printers.SetPrinterIndex(chosen);
      printers.Refresh();
    }
    // Remembered so that the next receipt skips the dialog. The message that follows tells
    // listeners which setting changed, with the file name added only if the settings come from a
    // TLocalSetting.
    receipt.PrinterName = name;
    WriteReceiptPrinterName(local, receipt);
    TSettingChangeMessageData data;
    if (const auto* file = dynamic_cast<const TLocalSetting*>(&local))
      data.Setting = file->FileName();
    data.Section = section;
    data.Name = QStringLiteral("PrinterName");
    data.Value = name;
    TMessageManager::DefaultManager().SendMessage(static_cast<const void*>(this), data);
  }
  const QString title = receipt.Title;
  // Prints one document and returns false if it couldn't be started. A failed receipt ends the
  // method, so no copy is printed without its original.
  const auto job = [&](const QString& AName, const QString& ATitle) {
    // Each job is set up afresh: a PDF entry writes every job to a file of its own, so a
    // copy never overwrites the receipt.
    printers.Apply();
    QPrinter& printer = printers.Printer();
    printer.setDocName(AName);
    QPainter painter;
    if (!painter.begin(&printer)) {
      // The payment stands; whoever hands the receipt over must know there is none.
      if (TLog* log = Context().LocalLog())
        log->AddError(QStringLiteral("領収証の印刷を開始できませんでした:") + AName, 0);
      ShowMessage(QStringLiteral("領収証を印刷できませんでした"));
      return false;
    }
    // An exception while drawing still ends the painter before it travels on, so the printer isn't
    // left with an active painter.
    try {
      DrawReceipt(painter, ATitle);
    } catch (...) {
      painter.end();
      throw;
    }
    painter.end();
    // Reported after the painter has ended, when the document is complete, and not at all for a
    // job that failed.
    printers.JobDone();
    return true;
  };
  if (!job(ReceiptJobName(FDraft->ID()), title)) return;
  if (receipt.PrintCopy)
    job(QStringLiteral("領収証(控え) %1").arg(FDraft->ID()), title + receipt.CopySuffix);
}

// Draws the receipt from top to bottom out of the draft and the receipt settings. The canvas keeps
// the position, so the order of the calls is the order on paper, and each section sets its own
// font size before it writes.
void TSlipEditor::DrawReceipt(QPainter& ACanvas, const QString& ATitle) {
  const TReceiptSettings receipt = ReadReceiptSettings(LocalSetting());
  // Qt returns -1 for a font sized in pixels, so 10 points stand in as the base for all sizes on
  // the receipt.
  const int base = ACanvas.font().pointSize() > 0 ? ACanvas.font().pointSize() : 10;
  TReceiptCanvas c(ACanvas, base);
  const TSlip& slip = *FDraft;

  // 1. Title.
  c.SetSize(5);
  c.Line(ATitle, Qt::AlignHCenter);
  c.Rule();

  // 2. Shop.
  const std::unique_ptr<TShop> shop = Database().LoadShop(slip.ShopKey());
  // If the shop can't be loaded, its whole section is left out and the receipt goes on with the
  // rule below.
  if (shop) {
    c.SetSize(4);
    c.Line(shop->Name());
    const bool contact = receipt.PrintContact;
    const TAddress& address = shop->Address();
    if (contact && !address.Address().isEmpty()) {
      c.SetSize(1);
      // The address goes on one line only if the setting allows it and it fits between the
      // margins. The width is measured after the size is set, since it depends on the font.
      if (!receipt.PrintAddressMultiLine && c.TextWidth(address.Address()) <= c.LineWidth()) {
        c.Line(address.Address());
      } else {
        c.Line(address.Address1());
        c.Line(address.Address2());
      }
    }
    const QString tel = shop->GetPrimaryContactValue(ckTel, false);
    if (contact && !tel.isEmpty()) {
      c.SetSize(1);
      c.Line(tel);
    }
    if (!shop->InvoiceNo().isEmpty() && receipt.PrintInvoiceNo) {
      c.SetSize(0);
      c.Line(QStringLiteral("インボイス登録番号: ") + shop->InvoiceNo());
    }
  }
  c.Rule();

  // 3. Addressee.
  c.SetSize(4);
  if (slip.Customer().CustomerType() == ctFree)
    c.Line(receipt.FreeName);
  else
    c.Line(slip.Customer().Name() + QStringLiteral(" 様"));

  // 4. Date and staff.
  c.SetSize(1);
  c.Line(FormatDateTime(QStringLiteral("yyyy年m月d日(ddd)"), slip.Date()));
  // A staff key that isn't in the list drops the line instead of printing an empty name.
  if (const TStaff* staff = TBaseList<TStaff>::Find(FStaffs, slip.StaffKey()))
    c.Line(QStringLiteral("担当者：") + staff->Name());

  // 5. Points.
  if (PointSystem.Enabled() && slip.CustomerType() != ctFree && receipt.PrintPoint) {
    c.SetSize(3);
    c.Line(QStringLiteral("取得ポイント：") + QString::number(slip.Point().GetPoint()));
    c.Line(QStringLiteral("合計ポイント：") + QString::number(slip.Point().AfterPoint()));
  }

  // 6. Items.
  c.Rule();
  c.SetSize(0);
  // With 0 an item shows its sales amount; with another value it shows its price, and the totals
  // list price and discount as well. Only 2 adds a discount line under each reduced item.
  const int offType = receipt.OffType;
  for (const TSlipItem* item : slip.Items()) {
    QString name = item->Name();
    // The count is added only from two upwards, as in "カット X 2".
    if (item->Count() > 1) name += QStringLiteral(" X ") + QString::number(item->Count());
    QString mark;
    // An item is marked only where it differs from the slip: by tax type, by rate, or by both. An
    // item of type 別 at 8% on a 10% slip of another main type ends in " [別8%]".
    if (item->TaxType() != slip.MainTaxType())
      mark = item->TaxType() == ttExclude   ? QStringLiteral("別")
             : item->TaxType() == ttInclude ? QStringLiteral("込")
                                            : QString();
    // Rates are compared as millionths, because two doubles for the same rate may differ in their
    // last digits.
    if (ToMillionths(item->TaxRate()) != ToMillionths(slip.TaxRate()))
      mark += FormatFloat(QStringLiteral("0%"), item->TaxRate() * 100);
    if (!mark.isEmpty()) name += QStringLiteral(" [") + mark + QStringLiteral("]");
    const qint32 value = offType != 0 ? item->Price().GetValue(item->TaxType())
                                      : item->Sales().GetValue(item->TaxType());
    c.Pair(name, value);
    const qint32 off = item->Off().GetValue(item->TaxType());
    // The amount is padded to ten characters, so "500" gets seven spaces in front before the line
    // is set to the right.
    if (offType == 2 && off > 0)
      c.Line(QStringLiteral("値引き ") + Amount(off).rightJustified(10), Qt::AlignRight);
  }

  // 7. Totals.
  const bool listed = offType != 0 && slip.TotalOff().WithTax > 0;
  // One row for each rate in the slip's tax details. The rate is held as a fraction, so 0.08 is
  // multiplied by 100 to be printed as 8%.
  const auto taxLines = [&] {
    const TSlipTaxDetails& details = slip.TaxDetails();
    for (int i = 0; i < details.Count(); ++i)
      c.Pair(QStringLiteral("消費税(%1)")
                 .arg(FormatFloat(QStringLiteral("0%"), details.Rates(i) * 100)),
             details.Taxes(i));
  };
  // Three layouts: mixed tax types show a subtotal for each, tax-exclusive slips lead from the net
  // amount to the total, and tax-inclusive slips give the total first and the tax it contains in
  // brackets.
  if (slip.IsMultiTaxType()) {
    if (listed) {
      c.Pair(QStringLiteral("定価計(込)"), slip.TotalPrice().WithTax);
      c.Pair(QStringLiteral("値引計(込)"), slip.TotalOff().WithTax);
    }
    c.Pair(QStringLiteral("内税小計"), slip.MenuTotalOfTaxType(ttInclude));
    c.Pair(QStringLiteral("(内消費税)"),
           FormatFloat(QStringLiteral("(,0)"), slip.MenuTaxOfTaxType(ttInclude)));
    c.Pair(QStringLiteral("外税対象額"), slip.MenuTotalOfTaxType(ttExclude));
    c.Pair(QStringLiteral("外税額"), slip.MenuTaxOfTaxType(ttExclude));
    taxLines();
    c.Pair(QStringLiteral("合計"), slip.SubTotalSales().WithTax);
  } else if (slip.MainTaxType() == ttExclude) {
    if (listed) {
      c.Pair(QStringLiteral("定価計"), slip.TotalPrice().WithoutTax);
      c.Pair(QStringLiteral("値引計"), slip.TotalOff().WithoutTax);
    }
    c.Pair(QStringLiteral("小計"), slip.SubTotalSales().WithoutTax);
    taxLines();
    c.Pair(QStringLiteral("合計"), slip.SubTotalSales().WithTax);
  } else {
    if (listed) {
      c.Pair(QStringLiteral("定価計"), slip.TotalPrice().WithTax);
      c.Pair(QStringLiteral("値引計"), slip.TotalOff().WithTax);
    }
    c.Pair(QStringLiteral("合計"), slip.SubTotalSales().WithTax);
    c.Pair(QStringLiteral("(内消費税)"),
           FormatFloat(QStringLiteral("(,0)"), slip.SubTotalSales().Tax));
    taxLines();
  }
  if (slip.PointOff() > 0) c.Pair(QStringLiteral("ポイント値引"), slip.PointOff());
  if (slip.SpecialOff() > 0) c.Pair(QStringLiteral("その他値引"), slip.SpecialOff());

  // 8. Payment.
  c.Rule();
  c.SetSize(3);
  c.Pair(QStringLiteral("お支払い金額"), slip.Payment());
  // The cash amount gets its own row only when cash covers part of the payment; otherwise it would
  // repeat the total above. Received money and change follow in either case.
  if (slip.PaymentTypes().Contains(ptCash)) {
    if (slip.CashPayment() != slip.Payment())
      c.Pair(QStringLiteral("現金支払額"), slip.CashPayment());
    c.Pair(QStringLiteral("お預かり"), slip.Received());
    c.Pair(QStringLiteral("お釣り"), slip.GetBackMoney());
  }
  if (slip.PaymentTypes().Contains(ptCredit)) {
    if (slip.CreditPayment() != slip.Payment())
      c.Pair(QStringLiteral("クレジット支払額"), slip.CreditPayment());
    // If no name is found for the credit key, the general word for credit is printed instead.
    QString card = Database().GetMasterName(slip.CreditKey(), QString());
    if (card.isEmpty()) card = QStringLiteral("クレジット");
    c.Pair(card + QStringLiteral("支払"), slip.CreditPayment());
  }

  // 9. Space.
  c.SetSize(0);
  c.Blank();
  c.Blank();

  // 10. Next reservation.
  if (receipt.PrintNextReserve && !slip.NextReserveKey().isEmpty()) {
    TStringList info;
    // The day and time come from the reservation's own slip. If that can't be found, the heading
    // is dropped too, so no empty block is printed.
    if (Database().GetSourceSlipInfo(slip.NextReserveKey(), &info)) {
      c.Rule();
      c.SetSize(1);
      c.Line(QStringLiteral("次回予約日時"));
      c.SetSize(4);
      c.Line(info.Values(QStringLiteral("DateInfo")) + QStringLiteral(" ") +
             info.Values(QStringLiteral("VisitTime")) + QStringLiteral("～"));
      c.SetSize(0);
      c.Blank();
    }
  }

  // 11. Message.
  const QString message = receipt.Message;
  if (!message.isEmpty()) {
    TStringList words;
    // The list starts with the general words of the card category; BuildReplaceWords then adds
    // those of this slip. After that the words are replaced one by one in list order.
    TReplaceCategories categories;
    categories.Include(rcCard);
    ReplaceManager().GetWords(categories, words, QStringLiteral("="));
    BuildReplaceWords(words);
    QString text = message;
    for (int i = 0; i < words.Count(); ++i) {
      const QString name = words.Names(i);
      // Entries without a name are skipped, because QString::replace with an empty search text
      // would insert the value between all characters.
      if (!name.isEmpty()) text.replace(name, words.ValueFromIndex(i));
    }
    // Done after the words, so a <BR> that comes in with a replaced value breaks the line too. The
    // text is then split, as the canvas draws single lines only.
    text.replace(QStringLiteral("<BR>"), QStringLiteral("\n"));
    for (const QString& line : text.split(QLatin1Char('\n'))) c.Line(line);
    c.Blank();
  }

  // 12. Number.
  c.Line(QStringLiteral("No.") + QStringLiteral("%1").arg(slip.ID(), 10, 10, QLatin1Char('0')));
  c.Blank();
}

// Sets the placeholder words of this slip in the caller's list, each as a name with its value.
// Words already in the list under other names stay.
void TSlipEditor::BuildReplaceWords(TStringList& AWords) {
  const TSlip& slip = *FDraft;
  const TCustomer& customer = slip.Customer();
  AWords.SetValues(QStringLiteral("#顧客名#"), customer.Name());
  AWords.SetValues(QStringLiteral("#顧客姓#"), customer.FamilyName());
  AWords.SetValues(QStringLiteral("#顧客ID#"), customer.GetCodeOfShop(slip.ShopKey()));
  AWords.SetValues(QStringLiteral("#日付#"),
                   FormatDateTime(QStringLiteral("yyyy/mm/dd"), slip.Date()));
  // One word for each of the next 120 days: on a slip of June 28, "#日付+3#" becomes 07/01. The
  // closing # keeps "#日付+1#" from matching inside "#日付+12#".
  for (int days = 1; days <= 120; ++days)
    AWords.SetValues(QStringLiteral("#日付+%1#").arg(days),
                     FormatDateTime(QStringLiteral("mm/dd"), slip.Date() + days));
  // Both parts are padded to two digits, so 9:05 is written as 09:05.
  const QString paid = QStringLiteral("%1:%2")
                           .arg(slip.PaidTime().Hour, 2, 10, QLatin1Char('0'))
                           .arg(slip.PaidTime().Minutes, 2, 10, QLatin1Char('0'));
  AWords.SetValues(QStringLiteral("#時刻#"), paid);
  AWords.SetValues(
      QStringLiteral("#日付時刻#"),
      FormatDateTime(QStringLiteral("yyyy/mm/dd"), slip.Date()) + QStringLiteral(" ") + paid);
  // If the shop isn't found its words aren't set here, and the same goes for the staff below; a
  // placeholder that has no word stays in the message as typed.
  if (const TShop* shop = TBaseList<TShop>::Find(FShops, slip.ShopKey())) {
    AWords.SetValues(QStringLiteral("#店舗名#"), shop->Name());
    AWords.SetValues(QStringLiteral("#店舗表示名#"), shop->GetDisplayName());
  }
  // This searches FAllStaffs, while the staff line of the receipt searches FStaffs, so a name can
  // appear in the message without appearing in that line.
  if (const TStaff* staff = TBaseList<TStaff>::Find(FAllStaffs, slip.StaffKey())) {
    AWords.SetValues(QStringLiteral("#担当者#"), staff->Name());
    AWords.SetValues(QStringLiteral("#担当責任者#"), staff->Name());
    AWords.SetValues(QStringLiteral("#担当者姓#"), staff->FamilyName());
    AWords.SetValues(QStringLiteral("#担当者表示名#"), staff->GetDisplayName());
  }
  const TPointHistory& point = slip.Point();
  // Two words carry the balance after this slip, this one and "#合計ポイント#" below; a message may use
  // either.
  AWords.SetValues(QStringLiteral("#ポイント#"), QString::number(point.AfterPoint()));
  AWords.SetValues(QStringLiteral("#前回ポイント#"), QString::number(point.BeforePoint()));
  AWords.SetValues(QStringLiteral("#使用ポイント#"), QString::number(point.UsePoint()));
  AWords.SetValues(QStringLiteral("#取得ポイント#"), QString::number(point.GetPoint()));
  AWords.SetValues(QStringLiteral("#合計ポイント#"), QString::number(point.AfterPoint()));
}

}  // namespace pelok
