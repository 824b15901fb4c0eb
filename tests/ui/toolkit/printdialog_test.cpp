/*
 * Drives the print dialog with scripted showings against fake printers, then the real Qt printer
 * layer through its PDF output. In the dialog tests a script is queued first, Execute() runs it,
 * and the test then reads the dialog's kept values and the fake's counters. The paper, colour and
 * copy choices reach the printer layer as they are made, while margins and ratio are taken over on
 * OK. The PDF tests go through Apply(), painting and JobDone() in that order, with folders of
 * their own.
 */
#include "ui/toolkit/printdialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "lib/clock.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/messages.h"
#include "tests/support/testenv.h"
#include "tests/support/uidoubles.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/statusmessage.h"

namespace pelok {
namespace {

// The dialog keeps its margins and ratio from one showing to the next, so the shared holders are
// emptied after each test; otherwise a test would start with the values the one before it left.
class PrintDialogTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Events still queued are delivered while the dialogs exist, before the holder lets go of
    // them.
    QApplication::processEvents();
    DialogHolder().Clear();
    ExceptionRouter().Reset();
  }
  // One showing of the dialog; AAction works the controls, then OK or Cancel.
  bool Show(const std::function<void(TPelokPrintDialog&)>& AAction, bool AOk = true) {
    // The script must be queued before Execute(), which runs it while the dialog is shown. The
    // cast relies on the print dialog being the next one to open. With AOk false no button is
    // pressed, and the showing ends as cancelled.
    FRunner.Expect([&](QDialog& ADialog) {
      auto& dialog = static_cast<TPelokPrintDialog&>(ADialog);
      AAction(dialog);
      if (AOk) QTest::mouseClick(dialog.ButtonOK(), Qt::LeftButton);
      return int(mrNone);
    });
    return GetPelokPrintDialog().Execute();
  }
  // The preview drawn on a 140 x 200 canvas: the sheet is 129 x 180 at (5, 10).
  static QImage Preview(TPelokPrintDialog& ADialog) {
    // A new QImage holds undefined pixels, so comparing two previews relies on PaintPreview
    // covering the whole canvas.
    QImage image(140, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    ADialog.PaintPreview(painter, image.width(), image.height());
    return image;
  }
  // Counts the pixels darker than middle grey. QRect's bottom() and right() are the last row and
  // column inside the area, hence the inclusive loops: a height of 12 from 0 covers rows 0 to 11.
  static int DarkPixels(const QImage& AImage, const QRect& AArea) {
    int result = 0;
    for (int y = AArea.top(); y <= AArea.bottom(); ++y)
      for (int x = AArea.left(); x <= AArea.right(); ++x)
        if (qGray(AImage.pixel(x, y)) < 128) ++result;
    return result;
  }

  test::TFakePrinters FPrinters;
  test::TScriptedModalRunner FRunner;
};

// The percentage in the box becomes a factor, 80 giving 0.8, and the two margins without a control
// action here stay 0. The second showing changes the ratio to 150 and is cancelled, so both the
// factor and the count of Apply() calls must stand still.
TEST_F(PrintDialogTest, OkTakesMarginsAndRatioAndAppliesThePrinter) {
  EXPECT_EQ(GetPelokPrintDialog().PrintRatio(), 1.0);
  EXPECT_TRUE(GetPelokPrintDialog().PrintMargins().isNull());
  ASSERT_TRUE(Show([](TPelokPrintDialog& ADialog) {
    EXPECT_EQ(ADialog.windowTitle(), "印刷");
    EXPECT_EQ(ADialog.SBoxPrintRatio()->value(), 100);
    ADialog.SBoxMarginLeft()->setValue(10);
    ADialog.SBoxMarginTop()->setValue(15);
    ADialog.SBoxPrintRatio()->setValue(80);
  }));
  EXPECT_EQ(GetPelokPrintDialog().PrintMargins(), QMarginsF(10, 15, 0, 0));
  EXPECT_DOUBLE_EQ(GetPelokPrintDialog().PrintRatio(), 0.8);
  EXPECT_EQ(FPrinters.Applies, 1);

  // Cancel keeps what the last OK set and applies nothing.
  EXPECT_FALSE(
      Show([](TPelokPrintDialog& ADialog) { ADialog.SBoxPrintRatio()->setValue(150); }, false));
  EXPECT_DOUBLE_EQ(GetPelokPrintDialog().PrintRatio(), 0.8);
  EXPECT_EQ(FPrinters.Applies, 1);
}

// The second printer has no capabilities but holds settings that differ from the defaults. Its
// controls must therefore show neutral values, such as 1 copy instead of its 5, and must not pass
// those values back to the printer when the selection changes.
TEST_F(PrintDialogTest, ControlsFollowTheCapabilitiesOfTheChosenPrinter) {
  FPrinters.List[0].Copies = 3;
  FPrinters.List[0].PaperSize = 1;
  test::TFakePrinters::TPrinter plain{QStringLiteral("レシート")};
  plain.Capabilities = 0;
  plain.Copies = 5;
  plain.Orientation = poLandscape;
  FPrinters.List.push_back(plain);

  Show(
      [&](TPelokPrintDialog& ADialog) {
        EXPECT_EQ(ADialog.ComboPrinterNames()->count(), 2);
        EXPECT_EQ(ADialog.ComboPaperSize()->currentText(), "B5");
        EXPECT_TRUE(ADialog.SBoxCopies()->isEnabled());
        EXPECT_EQ(ADialog.SBoxCopies()->value(), 3);
        EXPECT_TRUE(ADialog.RadioPortrait()->isChecked());
        // Taken while the first printer is selected, as the reference for the sheet's outline
        // below.
        const QImage portrait = Preview(ADialog);

        ADialog.ComboPrinterNames()->setCurrentIndex(1);
        EXPECT_EQ(FPrinters.Index, 1);
        EXPECT_FALSE(ADialog.SBoxCopies()->isEnabled());
        EXPECT_EQ(ADialog.SBoxCopies()->value(), 1);
        EXPECT_FALSE(ADialog.RadioOrientation()->isEnabled());
        EXPECT_FALSE(ADialog.RadioPortrait()->isChecked());
        EXPECT_FALSE(ADialog.RadioLandscape()->isChecked());
        EXPECT_FALSE(ADialog.ComboPaperSize()->isEnabled());
        EXPECT_EQ(ADialog.ComboPaperSize()->currentIndex(), -1);
        EXPECT_FALSE(ADialog.ComboBin()->isEnabled());
        EXPECT_FALSE(ADialog.CBoxColor()->isEnabled());
        // A landscape setting the printer cannot change still draws a portrait sheet:
        // the same outline as the first printer's, only the paper name differs.
        const QImage fixed = Preview(ADialog);
        // The sheet starts at (5, 10), so the top 12 rows take in its upper edge and the left 6
        // columns its left edge. A sheet turned to landscape would move or shorten these lines and
        // change the counts.
        EXPECT_EQ(DarkPixels(fixed, QRect(0, 0, 140, 12)),
                  DarkPixels(portrait, QRect(0, 0, 140, 12)));
        EXPECT_EQ(DarkPixels(fixed, QRect(0, 0, 6, 200)),
                  DarkPixels(portrait, QRect(0, 0, 6, 200)));
        // Equal counts could also come from two empty areas; dark pixels in column 5, halfway
        // down, show that the sheet's left edge is really drawn there.
        EXPECT_GT(DarkPixels(fixed, QRect(5, 100, 1, 10)), 0);
      },
      false);
  // Nothing was written back to a printer that cannot take it.
  EXPECT_EQ(FPrinters.List[1].Copies, 5);
  EXPECT_EQ(FPrinters.List[1].Orientation, poLandscape);
}

// The showing ends without OK, yet the printer holds the new values: these controls write at once.
// OK is what brings the margins, the ratio and the Apply() call.
TEST_F(PrintDialogTest, ChoicesAreWrittenToThePrinterLayer) {
  Show(
      [](TPelokPrintDialog& ADialog) {
        ADialog.ComboPaperSize()->setCurrentIndex(1);
        QTest::mouseClick(ADialog.RadioLandscape(), Qt::LeftButton);
        ADialog.CBoxColor()->setChecked(true);
        ADialog.SBoxCopies()->setValue(4);
      },
      false);
  const auto& printer = FPrinters.List[0];
  EXPECT_EQ(printer.PaperSize, 1);
  EXPECT_EQ(printer.Orientation, poLandscape);
  EXPECT_TRUE(printer.Color);
  EXPECT_EQ(printer.Copies, 4);

  // The next showing starts from these settings.
  Show(
      [](TPelokPrintDialog& ADialog) {
        EXPECT_EQ(ADialog.ComboPaperSize()->currentIndex(), 1);
        EXPECT_TRUE(ADialog.RadioLandscape()->isChecked());
        EXPECT_TRUE(ADialog.CBoxColor()->isChecked());
        EXPECT_EQ(ADialog.SBoxCopies()->value(), 4);
      },
      false);
}

// A printer that cannot name its paper sizes must not keep the user from printing, so the failure
// stays with the one list and leaves the bins and copies usable.
TEST_F(PrintDialogTest, AFailingPaperListIsDisabledAndTheDialogStillOpens) {
  FPrinters.FailLists = true;
  Show(
      [](TPelokPrintDialog& ADialog) {
        EXPECT_FALSE(ADialog.ComboPaperSize()->isEnabled());
        EXPECT_EQ(ADialog.ComboPaperSize()->currentIndex(), -1);
        EXPECT_TRUE(ADialog.ComboBin()->isEnabled());
        EXPECT_TRUE(ADialog.SBoxCopies()->isEnabled());
      },
      false);
}

TEST_F(PrintDialogTest, TheDetailDialogRefreshesOnlyWhenConfirmed) {
  // Stands for what the user changes in the driver's own dialog: the copies go to 7 in the printer
  // layer, not in the print dialog's box.
  FPrinters.Details = [](test::TFakePrinters::TPrinter& APrinter) { APrinter.Copies = 7; };
  Show(
      [&](TPelokPrintDialog& ADialog) {
        FPrinters.DetailAnswer = false;
        QTest::mouseClick(ADialog.ButtonDetail(), Qt::LeftButton);
        // The answer was no, so the box still shows 1; the controls are read again from the
        // printer after a yes.
        EXPECT_EQ(ADialog.SBoxCopies()->value(), 1);
        FPrinters.DetailAnswer = true;
        QTest::mouseClick(ADialog.ButtonDetail(), Qt::LeftButton);
        EXPECT_EQ(ADialog.SBoxCopies()->value(), 7);
      },
      false);
  EXPECT_EQ(FPrinters.DetailRuns, 2);
  // The print dialog itself is never confirmed here, so these two calls come from opening the
  // details twice: the current choices are applied for the driver's dialog, whatever its answer.
  EXPECT_EQ(FPrinters.Applies, 2);
}

TEST_F(PrintDialogTest, PreviewDrawsMarginsAndAtMostThreeExtraSheets) {
  Show(
      [](TPelokPrintDialog& ADialog) {
        // The sheet's left edge is at x = 5, so columns 0 to 4 stay bright until a left margin
        // draws something there. The top margin is checked in the same way with rows 0 to 9 above
        // the sheet at y = 10.
        const QRect leftOfSheet(0, 0, 5, 200);
        ADialog.SBoxMarginLeft()->setValue(20);
        EXPECT_GT(DarkPixels(Preview(ADialog), leftOfSheet), 0);
        ADialog.SBoxMarginLeft()->setValue(0);
        EXPECT_EQ(DarkPixels(Preview(ADialog), leftOfSheet), 0);
        ADialog.SBoxMarginTop()->setValue(10);
        EXPECT_GT(DarkPixels(Preview(ADialog), QRect(0, 0, 140, 10)), 0);
        // Both margins are back at 0, so the images below can differ by the copies alone.
        ADialog.SBoxMarginTop()->setValue(0);

        const QImage single = Preview(ADialog);
        ADialog.SBoxCopies()->setValue(2);
        const QImage two = Preview(ADialog);
        ADialog.SBoxCopies()->setValue(4);
        const QImage four = Preview(ADialog);
        ADialog.SBoxCopies()->setValue(10);
        EXPECT_NE(single, two);
        EXPECT_NE(two, four);
        // Four copies already show the sheet and three more behind it; ten copies must give
        // exactly the same picture.
        EXPECT_EQ(Preview(ADialog), four);
      },
      false);
}

TEST_F(PrintDialogTest, ColourLinesOnlyWhenThePrinterPrintsColour) {
  // Grey, black and white have a saturation of 0, on a scale up to 255; the threshold of 40 leaves
  // room for slight tints.
  auto hasColour = [](const QImage& AImage) {
    for (int y = 0; y < AImage.height(); ++y)
      for (int x = 0; x < AImage.width(); ++x) {
        const QColor color(AImage.pixel(x, y));
        if (color.saturation() > 40) return true;
      }
    return false;
  };
  FPrinters.List[0].Color = true;
  Show(
      [&](TPelokPrintDialog& ADialog) {
        EXPECT_TRUE(hasColour(Preview(ADialog)));
        ADialog.CBoxColor()->setChecked(false);
        EXPECT_FALSE(hasColour(Preview(ADialog)));
      },
      false);
}

// The expected text fixes the order of the fields and the form without quotes around names and
// values. Equality compares the printer name with case, so "NAME" and "name" are different
// settings.
TEST(PrintParamTest, ToJsonAndEquality) {
  test::TFakePrinters printers;
  printers.List[0].Name = "NAME";
  // Nine entries make index 8 a position that exists in the list.
  printers.List[0].PaperSizes = QStringList(9, QStringLiteral("A4"));
  printers.List[0].PaperSize = 8;
  const TPrintParam param = TPrintParam::FromPrinter(printers);
  EXPECT_EQ(param.ToJson(),
            "{AllowPrint:-1,Copies:1,Color:0,Bin:0,PaperSize:8,PrinterName:NAME,Orientation:0,"
            "IsPreview:0}");

  TPrintParam copy = param;
  EXPECT_EQ(copy, param);
  copy.PrinterName = "name";
  EXPECT_NE(copy, param);

  // Without the capabilities the defaults stand.
  printers.List[0].Capabilities = 0;
  // The printer still holds 5 copies, paper 8 and landscape; without the capabilities none of them
  // may reach the parameters.
  printers.List[0].Copies = 5;
  printers.List[0].Orientation = poLandscape;
  const TPrintParam plain = TPrintParam::FromPrinter(printers, "NAME");
  EXPECT_EQ(plain.Copies, 1);
  EXPECT_EQ(plain.PaperSize, 0);
  EXPECT_EQ(plain.Orientation, poPortrait);
}

// How many real printers come first depends on the machine, so the PDF entry is picked as the last
// one, and A5 is looked up by name rather than by a fixed index.
TEST(QtPrintersTest, ThePdfFileIsAlwaysOfferedAndWrittenToTheTemporaryFolder) {
  TQtPrinters printers;
  const QStringList names = printers.PrinterNames();
  ASSERT_FALSE(names.isEmpty());
  EXPECT_EQ(names.last(), "PDFファイル");
  printers.SetPrinterIndex(int(names.size()) - 1);
  EXPECT_TRUE(printers.IsPdf());
  EXPECT_EQ(printers.Capabilities() & pcBin, 0);
  EXPECT_TRUE(printers.Capabilities() & pcPaperSize);
  const int a5 = int(printers.PaperSizeNames().indexOf("A5"));
  ASSERT_GE(a5, 0);
  printers.SetPaperSizeIndex(a5);
  printers.SetOrientation(poLandscape);
  printers.SetCopies(2);
  printers.Apply();
  QPrinter& printer = printers.Printer();
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  EXPECT_TRUE(printer.outputFileName().startsWith(QDir::tempPath()));
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  // A re-read keeps the chosen size.
  printers.Refresh();
  EXPECT_EQ(printers.PaperSizeIndex(), a5);
  // The PDF file has no driver dialog.
  EXPECT_FALSE(printers.ShowDetails(nullptr));
}

// A PDF job is written into the temporary folder and, once done, kept in the user's data
// folder under its name and time: the temporary folder is emptied, the kept file stays.
// The status bar is told where it is, and the viewer shows it.
TEST(QtPrintersTest, ThePrintedPdfIsKeptInTheUsersFolderUnderItsNameAndTime) {
  // The pinned clock makes the names predictable: 5 March 2024, 14:07:09 becomes 20240305_140709.
  // The recording launcher notes the call that would open the viewer.
  QTemporaryDir temporary, data;
  ASSERT_TRUE(temporary.isValid() && data.isValid());
  SetTemporaryFolder(temporary.filePath("temp"));
  SetUserDataFolder(data.path());
  test::TPinnedClock clock(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0));
  test::TRecordingLauncher launcher;
  QObject listener;
  QStringList status;
  TMessageManager::DefaultManager().SubscribeToMessage<TStatusTextMessage>(
      &listener, [&](const void*, const TStatusTextMessage& AMessage) { status << AMessage.Text; });
  TQtPrinters printers;
  printers.SetPrinterIndex(int(printers.PrinterNames().size()) - 1);
  // One whole job; the name is set after Apply(), and the temporary path is remembered because
  // JobDone() moves the file away from it.
  const auto job = [&](const QString& ADocName) {
    printers.Apply();
    QPrinter& printer = printers.Printer();
    printer.setDocName(ADocName);
    const QString written = printer.outputFileName();
    EXPECT_TRUE(written.startsWith(temporary.filePath("temp") + '/'));
    {
      // The block ends the painter, and with it the PDF, before JobDone() takes the file; a
      // painter still active would leave it unfinished.
      QPainter painter(&printer);
      painter.drawText(100, 100, QStringLiteral("伝票"));
    }
    printers.JobDone();
    EXPECT_FALSE(QFileInfo::exists(written));
    return printers.LastPdfFileName();
  };

  const QString folder = data.filePath(QStringLiteral("印刷/"));
  EXPECT_EQ(TQtPrinters::PdfFolder(), folder);
  // A receipt and its copy in the same second; a name with a path separator; no name.
  const QString receipt = job(QStringLiteral("領収証 12"));
  const QString copy = job(QStringLiteral("領収証 12"));
  const QString slashed = job(QStringLiteral("売上/日報"));
  const QString unnamed = job(QString());
  EXPECT_EQ(receipt, folder + QStringLiteral("領収証 12_20240305_140709.pdf"));
  EXPECT_EQ(copy, folder + QStringLiteral("領収証 12_20240305_140709_2.pdf"));
  EXPECT_EQ(slashed, folder + QStringLiteral("売上日報_20240305_140709.pdf"));
  EXPECT_EQ(unnamed, folder + QStringLiteral("印刷_20240305_140709.pdf"));
  EXPECT_EQ(launcher.Calls,
            (QStringList{"open " + receipt, "open " + copy, "open " + slashed, "open " + unnamed}));
  ASSERT_EQ(status.size(), 4);
  EXPECT_EQ(status[0], QStringLiteral("PDFファイルを保存しました：") + receipt);

  // The program's end and the next start's emptied temporary folder leave the kept files.
  RemoveTemporaryFiles();
  ASSERT_TRUE(QDir(temporary.filePath("temp")).removeRecursively());
  for (const QString& file : {receipt, copy, slashed, unnamed}) {
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << file.toStdString();
    EXPECT_TRUE(kept.read(5) == "%PDF-");
    // The mask keeps the user, group and other bits of Qt's hexadecimal permission flags and
    // leaves out the separate owner bits. What remains must be reading and writing for the user
    // alone, since printed slips hold business data.
    EXPECT_EQ(kept.permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
  }
}

// A folder that cannot be made stops with a message; the written file goes at the end.
TEST(QtPrintersTest, APdfThatCannotBeKeptIsReported) {
  QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  SetTemporaryFolder(temporary.filePath("temp"));
  // A plain file takes the place of the data folder, so making the print folder below it fails.
  QFile blocker(temporary.filePath("data"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  SetUserDataFolder(temporary.filePath("data"));  // a file: no folder can be made under it
  test::TRecordingLauncher launcher;
  TQtPrinters printers;
  printers.SetPrinterIndex(int(printers.PrinterNames().size()) - 1);
  printers.Apply();
  const QString written = printers.Printer().outputFileName();
  {
    QPainter painter(&printers.Printer());
    painter.drawText(100, 100, QStringLiteral("伝票"));
  }
  EXPECT_THROW(printers.JobDone(), EInOutError);
  EXPECT_TRUE(launcher.Calls.isEmpty());
  EXPECT_TRUE(printers.LastPdfFileName().isEmpty());
  // The failed job has already moved the printer on to another temporary name, so the next job
  // cannot overwrite the PDF that was not kept.
  EXPECT_NE(printers.Printer().outputFileName(), written);
  RemoveTemporaryFiles();
  EXPECT_FALSE(QFileInfo::exists(written));
}

}  // namespace
}  // namespace pelok
