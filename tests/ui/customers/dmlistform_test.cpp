/*
 * Drives the direct mail list screen against a test database: campaigns and customers are stored
 * through FDb, the screen is opened, and its grid, dialogs, CSV export and printout are compared
 * with fixed expectations. What a test wants listed at once has to be stored before Open().
 * Dialogs and message boxes run inside the action that raises them, so each answer is queued in
 * FModals or FBoxes before that action starts, in the order in which they will appear.
 */
#include "ui/customers/dmlistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QRadioButton>

#include "databases/pelokdatabase.h"
#include "lib/customers.h"
#include "lib/directmails.h"
#include "lib/masteritems.h"
#include "tests/support/listoutput.h"
#include "tests/support/testenv.h"
#include "tests/ui/customers/customerscreentest.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/customersearchdlg.h"
#include "ui/customers/dmeditor.h"

namespace pelok {
namespace {

class DMListFormTest : public test::TCustomerScreenTest {
 protected:
  TDMListForm& Open() {
    auto* form = OpenScreen<TDMListForm>("TDMListForm");
    EXPECT_TRUE(form);
    return *form;
  }
  // Stores a running e-mail campaign with a single selected customer, which matches the 1 that
  // ends each expected row. The key is read after the save; one test needs it to reach the row by
  // plain SQL.
  QString AddCampaign(const QString& AName, int AShop, TDate ADate, const QString& ACategory = {}) {
    TDirectMail mail;
    mail.SetShopID(AShop);
    mail.SetName(AName);
    mail.SetDate(ADate);
    mail.SetContactKind(ckEmail);
    mail.SetStatus(basRunning);
    mail.SetCategoryKey(ACategory);
    mail.SetCustomerState("CUSTOMER_12_3_1", dmsSelected);
    FDb->SaveDirectMail(mail);
    return mail.Key();
  }
  static QStringList Rows(TExGrid& AGrid) {
    QStringList rows;
    // Starts below the heading row and drops the first column. An empty cell leaves nothing
    // between its bars, so a row of six empty cells reads "|||||".
    for (int row = 1; row < AGrid.RowCount(); ++row) rows << AGrid.Rows(row).mid(1).join('|');
    return rows;
  }
};

// Five campaigns are stored and two must remain, ordered by date and not by saving: the one of the
// 20th is saved first and listed second.
TEST_F(DMListFormTest, TheMonthListsTheShopsLiveCampaignsWithTheirCategory) {
  TMasterItem category;
  category.SetMasterType("DMCATEGORY");
  category.SetName("季節のご案内");
  category.SetShortName("季節");
  FDb->SaveMaster(&category);
  AddCampaign("春", 3, EncodeDate(2024, 4, 20), category.Key());
  // No category is stored under this key, so the row is expected with an empty category cell
  // instead of being left out.
  AddCampaign("新年度", 3, EncodeDate(2024, 4, 2), "DMCATEGORY_12_99");
  AddCampaign("他店", 4, EncodeDate(2024, 4, 3));
  const QString gone = AddCampaign("削除", 3, EncodeDate(2024, 4, 4));
  FDatabase->ExecSQL("UPDATE dm SET deleted=1 WHERE dmKey='" + gone + "'");
  AddCampaign("先月", 3, EncodeDate(2024, 3, 31));
  TDMListForm& form = Open();
  test::SaveScreenshot(MainForm(), "dm-list.png");
  EXPECT_EQ(form.Title(), "DM一覧");
  EXPECT_EQ(Rows(*form.Grid()),
            (QStringList{"02日(火)|新年度|実行中|メール||1", "20日(土)|春|実行中|メール|季節|1"}));
  // A month without a campaign shows one empty row, and editing it does nothing.
  form.MonthSelectorChange(form.MonthSelectors().at(0), 2024, 2);
  EXPECT_EQ(Rows(*form.Grid()), (QStringList{"|||||"}));
  form.Grid()->SetRow(1);
  // No dialog is queued here, and Runs() staying 0 shows that the editor was not opened.
  form.ActionEditExecute();
  EXPECT_EQ(FModals.Runs(), 0);
}

TEST_F(DMListFormTest, ANewCampaignFromASearchIsStoredWithEveryoneFound) {
  for (const char* name : {"山田", "佐藤", "鈴木"}) {
    TCustomer customer;
    customer.SetShopID(3);
    customer.SetFamilyName(QString::fromUtf8(name));
    customer.SetFirstName("花子");
    customer.SetCustomerType(ctNew);
    auto entry = std::make_unique<TCustomerShopParam>();
    entry->SetKey("12_3");
    // release() gives up the entry, so the list has to own it from here on.
    customer.Shops().Add(entry.release());
    FDb->SaveCustomer(customer);
  }
  TDMListForm& form = Open();
  // The search without a visit condition, the question answered Yes, the editor OK.
  FModals.Expect([](QDialog& ADialog) {
    auto& dialog = static_cast<TCustomerSearchDlg&>(ADialog);
    dialog.RadioVisitDisabled()->click();
    dialog.ButtonOK()->click();
    // The click on OK decides the outcome, so the handler returns mrNone and no result of its own.
    return int(mrNone);
  });
  FBoxes.Expect(mrYes);
  FModals.Expect([](QDialog& ADialog) {
    static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  form.ActionAdd()->trigger();
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text,
            "3人の顧客が見つかりました。\r\nこの顧客に対するDMを作成します。\r\nよろしいですか？");
  EXPECT_EQ(Str("SELECT CONCAT_WS('/',name,shopKey,selectedCount) FROM dm"),
            "ダイレクトメール/12_3/3");
  // The list shows it from its next refresh on.
  form.RefreshDisplay();
  // Column 2 holds the name: column 0 is the one Rows() drops and column 1 holds the date.
  EXPECT_EQ(form.Grid()->Cells(2, 1), "ダイレクトメール");
}

// Covers both early ends: the first run stops at the cancelled search, the second accepts the
// search while no customer is stored, and no editor is queued for either.
TEST_F(DMListFormTest, CancelOrNobodyFoundCreatesNothing) {
  TDMListForm& form = Open();
  FModals.Expect([](QDialog&) { return int(mrCancel); });
  form.ActionAddExecute();
  FModals.Expect([](QDialog& ADialog) {
    static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  FBoxes.Expect(mrOk);
  form.ActionAddExecute();
  EXPECT_EQ(FBoxes.Boxes().at(0).Text, "指定された条件の顧客は見つかりませんでした");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM dm"), 0);
}

// The screen's own export over a month with a quoted name and a missing category: the
// bytes stay those of the golden file, and the list prints.
TEST_F(DMListFormTest, TheExportKeepsItsBytesAndTheListPrints) {
  // Without a short name the printed list shows the full name; in the first test the short name
  // takes its place.
  TMasterItem category;
  category.SetMasterType("DMCATEGORY");
  category.SetName("季節のご案内");
  FDb->SaveMaster(&category);
  // The comma and the quotes are characters CSV itself uses, so this name puts the export's
  // quoting to the test.
  AddCampaign("春, \"特別\"", 3, EncodeDate(2024, 4, 20), category.Key());
  AddCampaign("=新年度", 3, EncodeDate(2024, 4, 2), "DMCATEGORY_12_99");
  TDMListForm& form = Open();
  form.MonthSelectorChange(form.MonthSelectors().at(0), 2024, 4);
  const QString file = FFolder.filePath("dm.csv");
  ASSERT_TRUE(form.ExportToFile(file));
  test::ExpectGoldenFile(file, test::TestDataDir() + "/dm_list.csv");

  test::ExpectListPrints(form, FModals, FFolder.filePath("dm.pdf"),
                         {"DM一覧", "カテゴリ", "季節のご案内", "=新年度", "20日(土)"});
}

}  // namespace
}  // namespace pelok
