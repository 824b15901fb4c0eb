/*
 * Exercises the search result screen, where each search adds a tab with its own customer list.
 * Customers are saved through the database layer, the search dialog is answered by a queued
 * function, and DoSearch then runs the dialog and fills the grid. From there the tests follow the
 * result through sorting, closing, row clicks, the saved list, CSV export and printing. The answer
 * has to be queued before every DoSearch, since the dialog runs modally inside it.
 */
#include "ui/customers/customersearchresultform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "databases/pelokdatabase.h"
#include "databases/returnratestorage.h"
#include "lib/customers.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/messages.h"
#include "lib/searchoptions.h"
#include "tests/support/listoutput.h"
#include "tests/ui/customers/customerscreentest.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/customersearchdlg.h"
#include "ui/customers/customersearchresultlistform.h"

namespace pelok {
namespace {

class CustomerSearchResultFormTest : public test::TCustomerScreenTest {
 protected:
  TCustomerSearchResultForm& Open() {
    auto* form = OpenScreen<TCustomerSearchResultForm>("TCustomerSearchResultForm");
    EXPECT_TRUE(form);
    return *form;
  }
  QString AddCustomer(const QString& AFamily, const QString& ACode) {
    TCustomer customer;
    customer.SetShopID(3);
    customer.SetFamilyName(AFamily);
    customer.SetFirstName("花子");
    customer.SetCustomerType(ctNew);
    auto entry = std::make_unique<TCustomerShopParam>();
    entry->SetKey("12_3");
    entry->SetCode(ACode);
    customer.Shops().Add(entry.release());
    FDb->SaveCustomer(customer);
    // Read after SaveCustomer, so that the caller gets the key of the stored record for its own
    // SQL or for comparing messages.
    return customer.Key();
  }
  // The search dialog answered: without a visit condition, or with at least ACountMin
  // visits (a summary search) under the normal visit condition.
  void ExpectSearchDialog(int ACountMin = 0) {
    // ACountMin is captured by value because the function runs later, inside DoSearch, when this
    // method has already returned.
    FModals.Expect([ACountMin](QDialog& ADialog) {
      auto& dialog = static_cast<TCustomerSearchDlg&>(ADialog);
      if (ACountMin > 0)
        dialog.EBoxCountMin()->setText(QString::number(ACountMin));
      else
        dialog.RadioVisitDisabled()->click();
      dialog.ButtonOK()->click();
      return int(mrNone);
    });
  }
  static QStringList Tabs(const TCustomerSearchResultForm& AForm) {
    QStringList tabs;
    for (int i = 0; i < AForm.TabsMain()->count(); ++i) tabs << AForm.TabsMain()->tabText(i);
    return tabs;
  }
  // Column 2 holds the name, and row 0 the headings. An empty result still has one blank row,
  // which would appear here as an empty string.
  static QStringList Names(const TCustomerSearchResultForm& AForm) {
    QStringList names;
    for (int row = 1; row < AForm.Grid()->RowCount(); ++row) names << AForm.Grid()->Cells(2, row);
    return names;
  }
};

TEST_F(CustomerSearchResultFormTest, SearchesAreNamedByTheOpenCountAndListTheirCustomers) {
  // Codes 2 and 10 tell number order from text order: as text "10" would come before "2", yet the
  // list is expected to begin with 2.
  AddCustomer("山田", "2");
  AddCustomer("佐藤", "10");
  TCustomerSearchResultForm& form = Open();
  EXPECT_FALSE(form.ActionDM()->isEnabled());
  EXPECT_FALSE(form.Grid()->isVisible());
  ExpectSearchDialog();
  ASSERT_TRUE(form.DoSearch());
  ExpectSearchDialog();
  ASSERT_TRUE(form.DoSearch());
  EXPECT_EQ(Tabs(form), (QStringList{"検索結果 1", "検索結果 2"}));
  test::SaveScreenshot(MainForm(), "customer-search-results.png");
  EXPECT_EQ(form.LabelResult()->text(), "  2人の顧客が見つかりました");
  // A search without summary limits has nine columns; one with a minimum visit count has eleven.
  EXPECT_EQ(form.Grid()->ColCount(), 9);
  EXPECT_TRUE(form.ActionResearch()->isEnabled());
  // By code, ascending as the list starts; the first click on ID turns it round.
  EXPECT_EQ(Names(form), (QStringList{"山田 花子", "佐藤 花子"}));
  // The arguments are column and row. Row 0 is the heading and column 1 the ID, by which the list
  // is already sorted, so the click reverses the order.
  form.GridFixedClick(1, 0);
  EXPECT_TRUE(form.SortDesc());
  EXPECT_EQ(Names(form), (QStringList{"佐藤 花子", "山田 花子"}));
  // After the first closes, the next is named after the one still open.
  form.TabsMain()->setCurrentIndex(0);
  form.CloseResultClick();
  ExpectSearchDialog();
  ASSERT_TRUE(form.DoSearch());
  // The name comes from the number of open results plus one: with one tab left the next is again
  // 2, so two tabs may bear the same name.
  EXPECT_EQ(Tabs(form), (QStringList{"検索結果 2", "検索結果 2"}));
  // A cancelled search adds nothing.
  FModals.Expect([](QDialog&) { return int(mrCancel); });
  EXPECT_FALSE(form.DoSearch());
  // The cancelled search leaves the two results as they were.
  EXPECT_EQ(form.ResultCount(), 2);
  // Closing the only tab left hides the list.
  form.CloseResultClick();
  form.CloseResultClick();
  EXPECT_FALSE(form.PanelResult()->isVisible());
  EXPECT_FALSE(form.ActionDM()->isEnabled());
}

TEST_F(CustomerSearchResultFormTest, HeaderClicksSortByTheColumnAndKeepEqualValuesInOrder) {
  // Names and codes are paired so that the two orders differ: by code the list runs う お え あ い, by
  // name あ い う え お.
  const QStringList families{"う", "あ", "お", "い", "え"};
  const QStringList codes{"1", "4", "2", "5", "3"};
  for (int i = 0; i < families.size(); ++i) AddCustomer(families[i], codes[i]);
  TCustomerSearchResultForm& form = Open();
  ExpectSearchDialog();
  ASSERT_TRUE(form.DoSearch());
  // Clicks a heading, then compares the direction and the whole order. AOrder lists family names
  // only, as the first name is the same for everyone. The calls build on each other, so their
  // sequence matters.
  const auto expect = [&form](int AClickedCol, bool ADesc, const char* AOrder) {
    form.GridFixedClick(AClickedCol, 0);
    EXPECT_EQ(form.SortDesc(), ADesc) << AOrder;
    QStringList names;
    for (const QString& family : QString::fromUtf8(AOrder).split(' '))
      names << family + QStringLiteral(" 花子");
    EXPECT_EQ(Names(form), names) << AOrder;
  };
  EXPECT_EQ(Names(form).join(' '), "う 花子 お 花子 え 花子 あ 花子 い 花子");
  expect(1, true, "い あ え お う");
  // Another column keeps the direction.
  expect(2, true, "お え う い あ");
  // A second click on the same column turns the direction round.
  expect(2, false, "あ い う え お");
  // Every customer has the same type: the list stays as it was, either way round.
  expect(6, false, "あ い う え お");
  // The reversed sort must also leave equal values in place; simply turning the list over would
  // give お え う い あ.
  expect(6, true, "あ い う え お");
}

TEST_F(CustomerSearchResultFormTest,
       ASummarySearchThatFindsNobodyShowsElevenColumnsAndOneEmptyRow) {
  AddCustomer("山田", "1");
  TCustomerSearchResultForm& form = Open();
  // The customer has no slips, so a minimum of one visit finds nobody.
  ExpectSearchDialog(1);
  ASSERT_TRUE(form.DoSearch());
  EXPECT_EQ(form.Grid()->ColCount(), 11);
  // The heading and one blank row: the grid keeps a data row even when there is nothing to list,
  // so the row count alone does not tell that a result is empty.
  EXPECT_EQ(form.Grid()->RowCount(), 2);
  EXPECT_EQ(form.Grid()->Cells(2, 1), "");
  EXPECT_EQ(form.LabelResult()->text(), "  0人の顧客が見つかりました");
}

TEST_F(CustomerSearchResultFormTest, ADirectSearchCannotBeSearchedAgainAndExportsAsCp932) {
  const QString key = AddCustomer("顧客データ～①", "7");
  AddCustomer("来店なし", "8");
  // Only the first customer gets a visit, in January 2024, the month asked for below. The second
  // must therefore stay out of the result.
  FDatabase->ExecSQL(
      "INSERT INTO slip(slipKey,shopKey,customerKey,date,ym,isValid,isPaid,isTech,isFree,"
      "deleted) VALUES ('12_3_1','12_3','" +
      key + "','2024-01-05',202401,1,1,1,0,0)");
  TCustomerSearchResultForm& form = Open();
  TStringList params;
  ReturnCustomerParams({}, 202401, 4, 0, rclVisitors, params);
  // This search takes ready parameters and a title and opens no dialog, so no answer is queued.
  form.DirectSearch(params, "再来の顧客");
  EXPECT_EQ(Tabs(form), (QStringList{"再来の顧客"}));
  EXPECT_FALSE(form.ActionResearch()->isEnabled());
  EXPECT_TRUE(form.ActionDM()->isEnabled());
  EXPECT_EQ(form.Grid()->ColCount(), 9);
  const QString file = FFolder.filePath("result.csv");
  form.ExportToFile(file);
  QFile csv(file);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = csv.readAll().split('\n');
  // One heading, one customer and the empty piece after the final line break. Splitting at \n
  // leaves the \r at the end of each line, which is why the expected texts include it.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], EncodeCp932(",ID,名前,かな,性別,年齢,種別,最終来店日,最終担当者\r"));
  // The name is written out as bytes and not passed through EncodeCp932, so an error in that
  // function cannot cancel itself out. The characters ～ and ① are ones on which CP932 and plain
  // Shift_JIS tables differ.
  EXPECT_EQ(lines[1], ",7,\"" + QByteArray::fromHex("8cda8b718366815b835e81608740") + " " +
                          EncodeCp932("花子\",\" \",男性,,新規,,\r"));
  // A file that cannot be written says so, naming it.
  const QString missing = FFolder.filePath("missing/result.csv");
  // The folder does not exist, so the file cannot be created. Reaching the line after the export
  // means that no exception came, which is itself a failure.
  try {
    form.ExportToFile(missing);
    ADD_FAILURE() << "written";
  } catch (const EInOutError& AError) {
    EXPECT_EQ(AError.Message(), "ファイルの保存に失敗しました\r\n" + missing);
  }
}

TEST_F(CustomerSearchResultFormTest, ARowClickTellsTheOtherScreensWhichCustomer) {
  const QString key = AddCustomer("山田", "1");
  TCustomerSearchResultForm& form = Open();
  ExpectSearchDialog();
  ASSERT_TRUE(form.DoSearch());
  QList<TCustomerMessageData> messages;
  QObject receiver;
  TMessageManager::DefaultManager().SubscribeToMessage<TCustomerMessageData>(
      &receiver, [&](const void*, const TCustomerMessageData& AData) { messages << AData; });
  // Column 2, row 1: the name cell of the first customer.
  form.GridCellClick(2, 1);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].CustomerKey, key);
  EXPECT_EQ(messages[0].ShopKey, "12_3");
  EXPECT_EQ(messages[0].Param, 0);
}

TEST_F(CustomerSearchResultFormTest, OpeningAnUnsavedResultFromTheSavedListSelectsItsTab) {
  AddCustomer("山田", "1");
  TCustomerSearchResultForm& form = Open();
  ExpectSearchDialog();
  ASSERT_TRUE(form.DoSearch());
  ExpectSearchDialog();
  ASSERT_TRUE(form.DoSearch());
  // The first tab is made current, so that ending on the second one proves the saved list did the
  // switching.
  form.TabsMain()->setCurrentIndex(0);
  form.ActionSearchResultList()->trigger();
  auto* list = dynamic_cast<TCustomerSearchResultListForm*>(MainForm().ActiveChildForm());
  ASSERT_NE(list, nullptr);
  // Makes sure that row 2 is the second result before it is opened, since both searches found the
  // same customer.
  ASSERT_EQ(list->Grid()->Cells(1, 2), "検索結果 2");
  list->Grid()->SetRow(2);
  list->ActionOpenResultExecute();
  EXPECT_EQ(MainForm().ActiveChildForm(), &form);
  EXPECT_EQ(form.TabsMain()->currentIndex(), 1);
  // Still two results: the open one was brought forward and not loaded a second time.
  EXPECT_EQ(form.ResultCount(), 2);
}

TEST_F(CustomerSearchResultFormTest, APrintedListHoldsEachCustomerOnceOverItsPages) {
  for (int i = 1; i <= 60; ++i)
    AddCustomer(QString("P%1").arg(i, 2, 10, QChar('0')), QString::number(i));
  TCustomerSearchResultForm& form = Open();
  ExpectSearchDialog();
  ASSERT_TRUE(form.DoSearch());
  test::TFakePrinters printers;
  const QString file = FFolder.filePath("list.pdf");
  // A PDF printer takes the place of a real one, so the printed pages can be read back from the
  // file.
  printers.PdfPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printers.PdfPrinter->setOutputFormat(QPrinter::PdfFormat);
  printers.PdfPrinter->setOutputFileName(file);
  FModals.Expect([](QDialog& ADialog) {
    static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  form.PrintContents();
  // Only with more than one page does the check below cover the page breaks, where a row could be
  // lost or printed twice.
  ASSERT_GT(test::PdfPageCount(file), 1);
  QProcess pdftotext;
  // Needs the pdftotext program on the machine; the "-" sends the text to standard output, from
  // where it is read.
  pdftotext.start("pdftotext", {file, "-"});
  ASSERT_TRUE(pdftotext.waitForFinished(30000));
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  for (int i = 1; i <= 60; ++i) {
    const QString name = QString("P%1 花子").arg(i, 2, 10, QChar('0'));
    // A count of 0 means a customer was dropped, 2 that one was repeated.
    EXPECT_EQ(text.count(name), 1) << name.toStdString();
  }
  EXPECT_TRUE(text.contains("1ページ"));
}

// A search sorted by the code downwards, with names the CSV must quote or guard: the bytes
// of the exported list stay those of the golden file.
TEST_F(CustomerSearchResultFormTest, TheExportedListKeepsItsBytes) {
  // The codes are 12, 3 and 7, so the exported order downwards is 12, 7, 3. Between them the names
  // bring a leading equals sign, a comma with quotes, and ①.
  AddCustomer("=山田", "12");
  AddCustomer("鈴木, \"次郎\"", "3");
  AddCustomer("佐藤①", "7");
  TCustomerSearchResultForm& form = Open();
  ExpectSearchDialog();
  ASSERT_TRUE(form.DoSearch());
  // The list starts ascending by code, so a single click on the ID heading is enough.
  form.GridFixedClick(1, 0);
  ASSERT_TRUE(form.SortDesc());
  const QString file = FFolder.filePath("result.csv");
  form.ExportToFile(file);
  test::ExpectGoldenFile(file, QStringLiteral(PELOK_TEST_DATA_DIR) + "/search_result.csv");
}

}  // namespace
}  // namespace pelok
