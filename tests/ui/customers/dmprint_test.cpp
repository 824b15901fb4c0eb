// The direct mail editor's printed outputs: address labels and the customer list, printed
// into PDF files and read back with pdftotext -bbox.

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <cmath>

#include "databases/pelokdatabase.h"
#include "lib/contacts.h"
#include "lib/customers.h"
#include "lib/errors.h"
#include "tests/support/listoutput.h"
#include "tests/support/screenfixture.h"
#include "ui/customers/dmeditor.h"
#include "ui/customers/dmlabels.h"

namespace pelok {
namespace {

using TWord = test::TPdfWord;
using test::PdfWords;

// Dots of the 1200 dpi sheet as points.
double Points(int ADots) {
  // A point is 1/72 inch, so 1200 dots make 72 points; 5 mm is about 236 dots or 14.2 points.
  return ADots * 72.0 / 1200.0;
}

// Prints through a real QPrinter into FFile. A test stores customers, runs the editor over a
// campaign of them, and reads the words back with page and position.
class DMPrintTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    test::TScreenTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before its members are used.
    if (HasFatalFailure()) return;
    FFile = FFolder.filePath("print.pdf");
    // For PDF output HighResolution means 1200 dpi, the resolution that Points() and
    // ExpectLabelAt() calculate with.
    FPrinters.PdfPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& printer = *FPrinters.PdfPrinter;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(FFile);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Full page with zero margins puts the origin at the corner of the paper. Qt's A4 of 595 by
    // 842 points is then 9917 by 14033 dots, the sheet size used in ExpectLabelAt().
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  }

  QString AddCustomer(const QString& AFamily, const QString& AAddress1,
                      const QString& AAddress2 = {}, const QString& APostNo = {}) {
    TCustomer customer;
    customer.SetShopID(3);
    customer.SetFamilyName(AFamily);
    customer.SetFirstName("x");
    customer.Address().SetAddress1(AAddress1);
    customer.Address().SetAddress2(AAddress2);
    customer.Address().SetPostNo(APostNo);
    FDb->SaveCustomer(customer);
    return customer.Key();
  }
  // Customers "L01" ... with the addresses "A01" ...
  QStringList AddCustomers(int ACount) {
    QStringList keys;
    for (int i = 1; i <= ACount; ++i) {
      const QString number = QString::number(i).rightJustified(2, '0');
      keys << AddCustomer("L" + number, "A" + number);
    }
    return keys;
  }
  // Runs AAction inside the editor on a postcard campaign of AKeys, its customers loaded.
  void RunEditor(TDirectMail& AMail, const QStringList& AKeys,
                 const std::function<void(TDMEditor&)>& AAction) {
    // The campaign is handed over by pointer and the handler captures by reference, which works
    // because both outlive Execute(). An exception leaving AAction would skip the click on OK, so
    // an action that expects one catches it itself.
    AMail.SetShopID(3);
    AMail.SetShopKey("12_3");
    AMail.SetName("春のご案内");
    AMail.SetContactKind(ckAddress);
    TStringList keys;
    for (const QString& key : AKeys) keys.Add(key);
    AMail.ApplyCustomerKeys(keys);
    TDMEditor& editor = GetDMEditor();
    editor.SetDirectMail(&AMail);
    FModals.Expect([&](QDialog&) {
      editor.Pages()->setCurrentWidget(editor.PageCustomers());
      AAction(editor);
      editor.ButtonOK()->click();
      return int(mrNone);
    });
    editor.Execute();
  }
  // Has to run before the print. Keys that are not written keep their defaults, a sheet of three
  // columns by eight rows.
  void SetLayout(const QString& AKey, int AValue) {
    FLocalSetting->WriteInteger("LabelPrint", AKey, AValue);
  }
  // The address word of label AIndex starts 5 mm inside its place on the sheet.
  void ExpectLabelAt(const std::vector<TWord>& AWords, const QString& AText, int APage, int ACol,
                     int ARow) {
    SCOPED_TRACE(AText.toStdString());
    const TWord* word = test::FindPdfWord(AWords, AText);
    // Leaves this helper before a null word is read; the calling test goes on.
    ASSERT_TRUE(word);
    EXPECT_EQ(word->Page, APage);
    const int padding = MmToDots(5, 1200);
    // The integer division comes first, so a column is 3305 dots wide and a row 1754 high. The
    // label in column 1, row 1 is expected near 3541 and 1990 dots, about 212.5 and 119.4 points.
    // Page, column and row count from 0.
    EXPECT_NEAR(word->X, Points(9917 / 3 * ACol + padding), 1.5);
    EXPECT_NEAR(word->Y, Points(14033 / 8 * ARow + padding), 3.0);
  }

  test::TFakePrinters FPrinters;
  QString FFile;
};

// One customer more than the 24 places of a sheet forces a second page. Labels fill row by row: i
// = 4 is "A05" in column 4 % 3 = 1 and row 4 / 3 = 1.
TEST_F(DMPrintTest, TheDefaultSheetHoldsThreeByEightLabelsAndTheNextSheetStartsTopLeft) {
  const QStringList keys = AddCustomers(25);
  TDirectMail mail;
  RunEditor(mail, keys, [](TDMEditor& AEditor) { EXPECT_EQ(AEditor.PrintLabels(), 25); });
  const std::vector<TWord> words = PdfWords(FFile);
  for (int i = 0; i < 24; ++i)
    ExpectLabelAt(words, "A" + QString::number(i + 1).rightJustified(2, '0'), 0, i % 3, i / 3);
  ExpectLabelAt(words, "A25", 1, 0, 0);
  // The first sheet as a picture for a person to look at.
  const QString shots = qEnvironmentVariable("PELOK_SCREENSHOTS");
  // Runs only when the variable names a folder. With -singlefile pdftoppm writes just the first
  // page and adds no page number to the name.
  if (!shots.isEmpty())
    QProcess::execute("pdftoppm", {"-png", "-r", "60", "-singlefile", FFile, shots + "/dm-labels"});
  EXPECT_EQ(test::PdfPageCount(FFile), 2);
  // Printing a label counts as sending: the customer moves from selected to sent.
  EXPECT_EQ(mail.GetCustomerState(keys[0]), dmsSent);
  EXPECT_EQ(mail.Status(), basRunning);
}

TEST_F(DMPrintTest, TheFirstSheetStartsAtTheChosenPlace) {
  // The settings count from 1 and ExpectLabelAt() from 0, so column 2, row 3 is checked as 1 and
  // 2. Two full rows and one place are skipped, 2 * 3 + 1 = 7 of 24.
  SetLayout("StartCol", 2);
  SetLayout("StartRow", 3);
  const QStringList keys = AddCustomers(18);
  TDirectMail mail;
  RunEditor(mail, keys, [](TDMEditor& AEditor) { AEditor.PrintLabels(); });
  const std::vector<TWord> words = PdfWords(FFile);
  ExpectLabelAt(words, "A01", 0, 1, 2);
  ExpectLabelAt(words, "A02", 0, 2, 2);
  ExpectLabelAt(words, "A03", 0, 0, 3);
  // 17 places are left on the first sheet.
  ExpectLabelAt(words, "A18", 1, 0, 0);
}

TEST_F(DMPrintTest, TheAddressBreaksAtItsBlanksAndTheNameFollowsAfterAnEmptyLine) {
  // The first address line holds an ASCII blank and an ideographic one (U+3000), and both break
  // it. The second address line keeps its blank and stays "1-1 ABC".
  const QString key = AddCustomer("山田", "東京都 千代田区\u3000千代田", "1-1 ABC", "1000001");
  TDirectMail mail;
  RunEditor(mail, {key}, [](TDMEditor& AEditor) { AEditor.PrintLabels(); });
  const std::vector<TWord> words = PdfWords(FFile);
  QStringList lines;
  QList<double> tops;
  for (const TWord& word : words) {
    // Words whose tops differ by less than 2 points belong to one line. This compares with the
    // latest line only, so it relies on the words coming line by line.
    if (!tops.isEmpty() && std::abs(word.Y - tops.last()) < 2) {
      lines.last() += ' ' + word.Text;
      continue;
    }
    tops << word.Y;
    lines << word.Text;
  }
  EXPECT_EQ(lines,
            (QStringList{"〒100-0001", "東京都", "千代田区", "千代田", "1-1 ABC", "山田 x 様"}));
  // Must hold before tops[5] is read.
  ASSERT_EQ(tops.size(), 6);
  // One empty line of the address size stands between the address and the name.
  EXPECT_GT(tops[5] - tops[4], 1.7 * (tops[4] - tops[3]));
}

TEST_F(DMPrintTest, ASheetThatCannotHoldALabelIsRefusedBeforeTheJob) {
  const QStringList keys = AddCustomers(1);
  const struct {
    const char* Key;
    // The first two leave no labels on the sheet at all; the last two start just past the default
    // three columns and eight rows.
    int Value;
  } cases[] = {{"Cols", 0}, {"Rows", -1}, {"StartCol", 4}, {"StartRow", 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    // Clears the previous case's value, so that each round has a single bad setting among
    // defaults.
    FLocalSetting->EraseSection("LabelPrint");
    SetLayout(c.Key, c.Value);
    TDirectMail mail;
    RunEditor(mail, keys, [&](TDMEditor& AEditor) {
      try {
        AEditor.PrintLabels();
        ADD_FAILURE() << "printed";
      } catch (const EApplicationError& AError) {
        // The message has to name the setting at fault, in corner brackets.
        EXPECT_TRUE(AError.Message().contains(QString("「") + c.Key + "」"));
      }
    });
    // Neither a file nor a customer marked as sent may remain from the refused print.
    EXPECT_FALSE(QFile::exists(FFile));
    EXPECT_EQ(mail.GetCustomerState(keys[0]), dmsSelected);
  }
}

TEST_F(DMPrintTest, TheListPrintsEveryChosenCustomerOnceOverItsPages) {
  const QStringList keys = AddCustomers(70);
  TDirectMail mail;
  int pages = 0;
  RunEditor(mail, keys, [&](TDMEditor& AEditor) { pages = AEditor.PrintCustomerList(); });
  // On a single page the checks below would say nothing about page breaks.
  ASSERT_GT(pages, 1);
  EXPECT_EQ(test::PdfPageCount(FFile), pages);
  const std::vector<TWord> words = PdfWords(FFile);
  for (int i = 1; i <= 70; ++i) {
    const QString name = "L" + QString::number(i).rightJustified(2, '0');
    // Exactly one match is asked for: none would mean a customer lost at a page break, two a
    // repeated one. The addresses begin with "A" and do not count.
    EXPECT_EQ(std::count_if(words.begin(), words.end(),
                            [&](const TWord& AWord) { return AWord.Text == name; }),
              1)
        << name.toStdString();
  }
  EXPECT_TRUE(test::FindPdfWord(words, QString::number(pages) + "ページ"));
}

}  // namespace
}  // namespace pelok
