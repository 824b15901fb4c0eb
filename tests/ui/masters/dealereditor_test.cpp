/*
 * Checks the dealer editor: postal code look-up in both directions, the rules for names, the list
 * of contacts and read-only use. Run() gives a dealer to the shared editor and lets a callback
 * play the user while it is open. The editor works on a draft, so tests look at the dealer itself
 * after OK. The look-up needs postal codes imported from a file written to a temporary folder and
 * a stored state of the same name as the prefecture.
 */
#include "ui/masters/dealereditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include "lib/encoding.h"
#include "lib/masterfactory.h"
#include "tests/support/editorfixture.h"
#include "tests/support/screenfixture.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

class DealerEditorTest : public test::TEditorTest<TDealerEditor> {
 protected:
  void SetUp() override {
    test::TEditorTest<TDealerEditor>::SetUp();
    if (HasFatalFailure()) return;
    CreateSchemaTables("system_tables.sql");
  }
  // Japan Post's lines: code, prefecture, city, town.
  void ImportPostNos(const QList<QStringList>& ARows) {
    QString text;
    for (const QStringList& row : ARows)
      text += QStringLiteral(
                  "13101,\"100  \",\"%1\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"%2\",\"%3\",\"%4\","
                  "0,0,0,0,0,0\r\n")
                  .arg(row[0], row[1], row[2], row[3]);
    const QString name = FDir.filePath("KEN_ALL.CSV");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text goes out in code page 932, the encoding used for Japanese text on Windows, not in
    // UTF-8.
    file.write(EncodeCp932(text));
    // Closing writes out what is still buffered; the importer opens the file again by name.
    file.close();
    FDb->ImportPostNo(name);
  }
  // The name has to equal the imported prefecture for a look-up to select it. The key is returned
  // for comparing with the dealer's address.
  QString AddState(const QString& AName) {
    std::unique_ptr<TMasterItem> state = CreateMasterItem("STATE");
    state->SetName(AName);
    FDb->SaveMaster(state.get());
    return state->Key();
  }
  // The editor is one shared object, so the dealer is set anew before each run. The result is true
  // after an accepted OK and false after a cancel.
  bool Run(TDealer& ADealer, std::function<int(TDealerEditor&)> AAction, bool AReadOnly = false) {
    TDealerEditor& editor = GetDealerEditor();
    editor.SetDealer(&ADealer);
    return ExecuteEditor(editor, AReadOnly, std::move(AAction));
  }
  // Compares the latest box only. The check for an empty list stays in front because back() on an
  // empty container is undefined.
  void ExpectMessage(const QString& AText) {
    EXPECT_FALSE(FBoxes.Boxes().empty());
    if (!FBoxes.Boxes().empty()) {
      EXPECT_EQ(FBoxes.Boxes().back().Text, AText);
    }
  }
  QTemporaryDir FDir;
};

TEST(DealerEditorStrip, CompanyFormsRemovedOnceEach) {
  // The longer form has to be tried before 会社 alone, or 株式ミドリ商事 would be left over.
  EXPECT_EQ(TDealerEditor::StripCompanyForm("株式会社ミドリ商事"), "ミドリ商事");
  EXPECT_EQ(TDealerEditor::StripCompanyForm("(株)アオバ"), "アオバ");
  // One occurrence is taken off, not all of them, so a name made of the word twice keeps one.
  EXPECT_EQ(TDealerEditor::StripCompanyForm("会社会社"), "会社");
  EXPECT_EQ(TDealerEditor::StripCompanyForm("ABC"), "ABC");
}

TEST_F(DealerEditorTest, PostalLookUpFillsAddressAndArea) {
  const QString tokyo = AddState("東京都");
  ImportPostNos({{"1000001", "東京都", "千代田区", "千代田"},
                 {"1500001", "東京都", "渋谷区", "神宮前"},
                 {"1500002", "東京都", "渋谷区", "渋谷"}});
  auto dealer = CreateDealer(dkSupplier);
  dealer->SetName("ミドリ商事");
  EXPECT_TRUE(Run(*dealer, [&](TDealerEditor& AEditor) {
    auto* post1 = Find<QLineEdit>(AEditor, "EBoxPostNo1");
    auto* post2 = Find<QLineEdit>(AEditor, "EBoxPostNo2");
    auto* address1 = Find<QLineEdit>(AEditor, "EBoxAddress1");
    auto* state = Find<QComboBox>(AEditor, "ComboState");
    auto* toAddress = Find<QPushButton>(AEditor, "ButtonPostNoToAddress");
    EXPECT_FALSE(post1->testAttribute(Qt::WA_InputMethodEnabled));

    // One digit in each box makes two, below the three a look-up needs.
    post1->setText("1");
    post2->setText("2");
    FBoxes.Expect(mrOk);
    toAddress->click();
    ExpectMessage("3桁以上入力してください");

    post1->setText("100");
    // The hyphen is ignored: 100 and 0001 make 1000001, which has a single match and is filled in
    // without a popup.
    post2->setText("-0001");
    toAddress->click();
    EXPECT_EQ(address1->text(), "千代田区千代田");
    EXPECT_EQ(state->currentText(), "東京都");
    EXPECT_EQ(post2->text(), "-0001");  // the code boxes are kept

    post1->setText("150");
    // With only 150 given, both codes that begin with it match, so the user has to choose from a
    // popup.
    post2->clear();
    toAddress->click();
    EXPECT_EQ(AEditor.PopupPostNo()->actions().size(), 2);
    // Leaves before actions()[1] could reach past the end, and cancels so that the editor closes.
    if (AEditor.PopupPostNo()->actions().size() != 2) return int(mrCancel);
    // Qt may put a mnemonic mark into a menu text, so it is removed before comparing.
    EXPECT_EQ(AEditor.PopupPostNo()->actions()[1]->text().remove('&'), "150-0002 渋谷区渋谷");
    AEditor.PopupPostNo()->actions()[1]->trigger();
    // Triggering an action from code does not close the popup as a real click would.
    AEditor.PopupPostNo()->hide();
    EXPECT_EQ(post1->text(), "150");
    EXPECT_EQ(post2->text(), "0002");
    EXPECT_EQ(address1->text(), "渋谷区渋谷");

    post1->setText("999");
    FBoxes.Expect(mrOk);
    toAddress->click();
    ExpectMessage("見つかりませんでした");
    // A look-up without a match leaves the address of the previous one in place.
    EXPECT_EQ(address1->text(), "渋谷区渋谷");

    // The town alone is enough to find the code, and the city is then put in front of it.
    address1->setText("神宮前");
    Find<QPushButton>(AEditor, "ButtonAddressToPostNo")->click();
    EXPECT_EQ(post2->text(), "0001");
    EXPECT_EQ(address1->text(), "渋谷区神宮前");
    AEditor.PageMain()->setCurrentIndex(1);
    test::SaveScreenshot(AEditor, "dealer-editor-contacts.png");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(dealer->Address().PostNo(), "150-0001");
  EXPECT_EQ(dealer->Address().StateKey(), tokyo);
}

TEST_F(DealerEditorTest, NameRulesAndShortNameFollow) {
  auto dealer = CreateDealer(dkMaker);
  dealer->SetContactName("佐藤");
  dealer->Address().SetAddress1("大阪市");
  EXPECT_TRUE(Run(*dealer, [&](TDealerEditor& AEditor) {
    // A maker has no contacts page; the tab is hidden, yet the values set above must come through
    // OK unchanged.
    EXPECT_FALSE(AEditor.PageMain()->isTabVisible(1));
    FBoxes.Expect(mrOk);
    AEditor.ButtonOK()->click();
    QApplication::processEvents();
    EXPECT_TRUE(AEditor.isVisible());
    ExpectMessage("名前を入力してください");
    Find<QLineEdit>(AEditor, "EBoxName")->setText("株式会社アオバ");
    // The short name was empty, so it follows the typed name without the company form.
    EXPECT_EQ(Find<QLineEdit>(AEditor, "EBoxShortName")->text(), "アオバ");
    EXPECT_EQ(AEditor.windowTitle(), "メーカー : 株式会社アオバ");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(dealer->ShortName(), "アオバ");
  EXPECT_EQ(dealer->ContactName(), "佐藤");  // a maker keeps its contact person
  EXPECT_EQ(dealer->Address().Address1(), "大阪市");
}

TEST_F(DealerEditorTest, ContactsShownSortedDraftOrderKept) {
  auto dealer = CreateDealer(dkSupplier);
  dealer->SetName("ミドリ商事");
  dealer->SetShortName("緑");
  dealer->AddContact(ckEmail, "info@midori.example.jp");
  dealer->AddContact(ckTel, "03-1234-5678");
  EXPECT_TRUE(Run(*dealer, [&](TDealerEditor& AEditor) {
    // The grid puts the telephone first although the mail address was added first. The draft keeps
    // the order of adding, so sorting must not touch the dealer's list.
    EXPECT_EQ(AEditor.GridAccess()->Cells(2, 1), "03-1234-5678");
    EXPECT_EQ(AEditor.GridAccess()->Cells(2, 2), "info@midori.example.jp");
    EXPECT_EQ(AEditor.Draft()->Contacts()[0]->Value(), "info@midori.example.jp");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(dealer->Contacts()[0]->Name(), "緑");  // contacts take the display name
  // This copy already has the contact names filled in by the first OK. Confirming it again without
  // an edit must therefore not count as a change.
  auto stored = CreateDealer(dkSupplier);
  stored->Assign(dealer.get());
  EXPECT_TRUE(Run(*stored, [&](TDealerEditor& AEditor) {
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_FALSE(GetDealerEditor().Modified());
}

TEST_F(DealerEditorTest, ReadOnlyBrowsesTabsWithoutContactActions) {
  auto dealer = CreateDealer(dkSupplier);
  dealer->SetName("ミドリ商事");
  dealer->AddContact(ckTel, "03-1234-5678");
  EXPECT_FALSE(Run(
      *dealer,
      [&](TDealerEditor& AEditor) {
        // Read-only use still lets the user turn pages and look through the contacts; just the
        // inputs, the contact actions and OK are disabled. With OK disabled the callback can only
        // cancel, so Run() gives false.
        EXPECT_TRUE(AEditor.PageMain()->tabBar()->isEnabled());
        AEditor.PageMain()->setCurrentIndex(1);
        EXPECT_TRUE(AEditor.PageMain()->currentWidget()->isEnabled());
        EXPECT_TRUE(AEditor.GridAccess()->isEnabled());
        EXPECT_FALSE(Find<QAction>(AEditor, "ActionAddTel")->isEnabled());
        EXPECT_FALSE(Find<QLineEdit>(AEditor, "EBoxName")->isEnabled());
        EXPECT_FALSE(AEditor.ButtonOK()->isEnabled());
        return int(mrCancel);
      },
      true));
}

}  // namespace
}  // namespace pelok
