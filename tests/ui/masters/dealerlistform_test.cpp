/*
 * Drives the supplier and maker list screen against a test database, covering browsing, deleting
 * and restoring, the editing ban, adding, CSV export and printing. Tests usually store dealers
 * first and then open the form, because the list is read while it opens. Boxes and modal dialogs
 * are answered through FBoxes and FModals, whose expected answer has to be queued before the
 * action that raises them. Results are checked in the grid, in the database or in the exported
 * file.
 */
#include "ui/masters/dealerlistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "databases/connection.h"
#include "tests/support/listoutput.h"
#include "tests/support/screenfixture.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/dealereditor.h"

namespace pelok {
namespace {

class DealerListFormTest : public test::TScreenTest {
 protected:
  void TearDown() override {
    // The form is destroyed before the base fixture is torn down, so it does not outlive what
    // Prepare set up for it.
    FForm.reset();
    test::TScreenTest::TearDown();
  }
  TDealerListForm& Open(TDealerKind AKind) {
    FForm = std::make_unique<TDealerListForm>();
    Prepare(*FForm);
    // The kind is set before the form is shown and refreshed, so the first list already holds the
    // wanted dealers and the title and hints fit the kind.
    FForm->SetDealerKind(AKind);
    FForm->resize(900, 500);
    FForm->show();
    FForm->RefreshDisplay();
    return *FForm;
  }
  QString AddDealer(TDealerKind AKind, const QString& AName) {
    std::unique_ptr<TDealer> dealer = CreateDealer(AKind);
    dealer->SetDealerKind(AKind);
    dealer->SetName(AName);
    // Name and short name are equal, so the grid shows the same text whichever of the two a column
    // uses.
    dealer->SetShortName(AName);
    dealer->SetVisible(true);
    dealer->AddContact(ckEmail, "info@example.jp");
    dealer->AddContact(ckTel, "03-1111-2222");
    FDb->SaveDealer(dealer.get());
    return dealer->Key();
  }
  std::unique_ptr<TDealerListForm> FForm;
};

TEST_F(DealerListFormTest, ListsTheKindAndHidesDeletedUntilAsked) {
  AddDealer(dkSupplier, "ミドリ商事");
  const QString gone = AddDealer(dkSupplier, "アオバ");
  AddDealer(dkMaker, "メーカーA");
  FDb->DeleteDealer(gone);
  TDealerListForm& form = Open(dkSupplier);
  EXPECT_EQ(form.Title(), "仕入先");
  EXPECT_EQ(form.ActionAdd()->toolTip(), "新しい仕入先を追加します");
  // Row 0 holds the headings, so 2 means one dealer: the deleted supplier and the maker are both
  // left out.
  EXPECT_EQ(form.GridDealer()->RowCount(), 2);
  EXPECT_EQ(form.GridDealer()->Cells(1, 1), "ミドリ商事");
  EXPECT_EQ(form.GridDealer()->Cells(3, 1), "○");
  EXPECT_EQ(form.GridDealer()->Cells(5, 1), "info@example.jp");
  test::SaveScreenshot(form, "dealer-list.png");

  // Closing the option panel saves the options and reloads the list.
  form.ToggleOption();
  form.CBoxShowDeleted()->setChecked(true);
  EXPECT_TRUE(form.ToggleOption());
  ASSERT_EQ(form.GridDealer()->RowCount(), 3);
  EXPECT_EQ(form.GridDealer()->Cells(3, 2), "×");
  // Moving to the deleted dealer turns the delete action into a restore action, and the same
  // ActionDelExecute then brings the dealer back.
  form.GridDealer()->SetRow(2);
  EXPECT_EQ(form.ActionDel()->text(), "復元");
  FBoxes.Expect(mrYes);
  form.ActionDelExecute();
  EXPECT_EQ(FBoxes.Boxes().back().Text, "アオバ を復元します。\r\nよろしいですか？");
  EXPECT_FALSE(FDb->LoadDealer(gone)->Deleted());
}

TEST_F(DealerListFormTest, WithoutMasterEditOnlyBrowses) {
  // The ban is written before Open, so the form meets it when it first sets up its actions.
  FApplicationSetting->WriteBool("AccessControl", "AllowMasterEdit", false);
  AddDealer(dkSupplier, "ミドリ商事");
  TDealerListForm& form = Open(dkSupplier);
  form.GridDealer()->SetRow(1);
  EXPECT_FALSE(form.ActionAdd()->isEnabled());
  EXPECT_FALSE(form.ActionDel()->isEnabled());
  EXPECT_TRUE(form.ActionEdit()->isEnabled());
  EXPECT_EQ(form.LabelMessage()->text(), "マスターデータの編集は禁止されています");
  FModals.Expect([](QDialog& ADialog) {
    auto& editor = dynamic_cast<TDealerEditor&>(ADialog);
    EXPECT_TRUE(editor.ReadOnly());
    EXPECT_FALSE(editor.ButtonOK()->isEnabled());
    return int(mrCancel);
  });
  form.ActionEditExecute();
}

TEST_F(DealerListFormTest, UnchangedEditSendsNoStatement) {
  AddDealer(dkSupplier, "ミドリ商事");
  TDealerListForm& form = Open(dkSupplier);
  form.GridDealer()->SetRow(1);
  QStringList writes;
  // The hook is installed after the dealer is saved and the list is loaded, so just the statements
  // of the edit itself are collected. SELECTs are skipped because reading the dealer again is
  // allowed.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement &&
        !AEvent.Statement.trimmed().startsWith("SELECT", Qt::CaseInsensitive))
      writes << AEvent.Statement;
  });
  FModals.Expect([](QDialog& ADialog) {
    dynamic_cast<TDealerEditor&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  form.ActionEditExecute();
  // The hook's lambda holds a reference to the local list writes, so it must be gone before the
  // test body ends.
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(writes, QStringList());
  EXPECT_FALSE(GetDealerEditor().Modified());
}

TEST_F(DealerListFormTest, AddSavesANewDealerOfTheKind) {
  TDealerListForm& form = Open(dkMaker);
  FModals.Expect([](QDialog& ADialog) {
    auto& editor = dynamic_cast<TDealerEditor&>(ADialog);
    editor.findChild<QLineEdit*>("EBoxName")->setText("株式会社アオバ");
    editor.ButtonOK()->click();
    return int(mrNone);
  });
  form.ActionAddExecute();
  ASSERT_EQ(form.GridDealer()->RowCount(), 2);
  // Just the full name was typed. Column 2 shows it without the leading 株式会社, so 株式会社アオバ gives
  // アオバ.
  EXPECT_EQ(form.GridDealer()->Cells(2, 1), "アオバ");
}

// Quotes, commas, a formula-like name, a deleted row and an empty contact: the bytes of the
// list's CSV file stay those of the golden file.
TEST_F(DealerListFormTest, TheListsCsvKeepsItsBytes) {
  AddDealer(dkSupplier, "ミドリ商事");
  const QString odd = AddDealer(dkSupplier, "=SUM(A1)");
  std::unique_ptr<TDealer> dealer = FDb->LoadDealer(odd);
  dealer->SetContactName("山田, \"太郎\"");
  dealer->SetMemo("一行目\n二行目");
  // The dealer was loaded by its key, so this save updates it and adds no second row: three
  // dealers and the headings make the 4 rows expected below.
  FDb->SaveDealer(dealer.get());
  FDb->DeleteDealer(AddDealer(dkSupplier, "アオバ①"));
  TDealerListForm& form = Open(dkSupplier);
  form.ToggleOption();
  form.CBoxShowDeleted()->setChecked(true);
  form.ToggleOption();
  ASSERT_EQ(form.GridDealer()->RowCount(), 4);
  const QString file = FFolder.filePath("dealers.csv");
  ASSERT_TRUE(form.GridDealer()->SaveToCSVFile(file, true));
  test::ExpectGoldenFile(file, QStringLiteral(PELOK_TEST_DATA_DIR) + "/dealer_list.csv");
}

TEST_F(DealerListFormTest, PrintsTheListThroughThePrinterLayer) {
  AddDealer(dkSupplier, "ミドリ商事");
  AddDealer(dkSupplier, "アオバ");
  TDealerListForm& form = Open(dkSupplier);
  // The PDF printer has to exist before PrintContents runs, since it counts the jobs and keeps the
  // printed text.
  test::TPdfPrinters printers(FFolder.filePath("dealers.pdf"));
  FModals.Expect([](QDialog& ADialog) {
    static_cast<TBaseDialog&>(ADialog).ButtonOK()->click();
    return int(mrNone);
  });
  form.PrintContents();
  EXPECT_EQ(printers.Jobs, 1);
  EXPECT_EQ(printers.Pages(), 1);
  const QString text = printers.PrintedText();
  for (const char* word : {"仕入先", "会社名", "ミドリ商事", "アオバ", "info@example.jp"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
}

}  // namespace
}  // namespace pelok
