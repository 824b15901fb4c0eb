// The saved search results screen and the combination dialog, with a double of the search
// screen as the host of the open results.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "lib/customers.h"
#include "lib/errors.h"
#include "lib/searchoptions.h"
#include "tests/support/listoutput.h"
#include "tests/support/shellfixture.h"
#include "tests/support/testenv.h"
#include "ui/controls/exgrid.h"
#include "ui/customers/customerregistration.h"
#include "ui/customers/customersearchresultlistform.h"
#include "ui/customers/searchresultcombinedlg.h"
#include "ui/customers/searchresulthost.h"

namespace pelok {
namespace {

// The search screen as the saved results see it: it owns the open results and records
// what it was asked to open or show.
class TSearchHostDouble : public TBaseChildForm, public TCustomerSearchResultHost {
 public:
  TObjectList<TCustomerSearchResult>& SearchResults() override { return FResults; }
  // The key is noted while AResult still owns the object; release then hands it to FResults, which
  // deletes it.
  void OpenResult(std::unique_ptr<TCustomerSearchResult> AResult) override {
    Opened << AResult->Key();
    FResults.Add(AResult.release());
  }
  void ShowResult(TCustomerSearchResult* AResult) override { Shown << AResult->Name(); }

  // The list owns its results, so Delete frees the object as well as its entry.
  TObjectList<TCustomerSearchResult> FResults{true};
  QStringList Opened;
  QStringList Shown;
};

class SearchResultsTest : public test::TShellTest {
 protected:
  void SetUp() override {
    test::TShellTest::SetUp();
    RegisterCustomerScreens(FScreens, GetWidgetManager(), FDialogs);
    // Registered after the real screens under the search screen's name, so that opening that name
    // gives the double.
    FScreens.Register<TSearchHostDouble>("TCustomerSearchResultForm");
    for (const char* name : {"一", "二", "三", "四"}) {
      auto customer = std::make_unique<TCustomer>();
      customer->SetShopID(3);
      customer->SetFamilyName(QString::fromUtf8(name));
      customer->SetFirstName("様");
      FDb->SaveCustomer(*customer);
      // The key is read after the save. FKeys[0] to FKeys[3] therefore stand for 一, 二, 三 and 四 in
      // that order.
      FKeys << customer->Key();
    }
  }
  // Makes an unsaved result that carries bare keys and no customer objects, with the total set to
  // match them.
  std::unique_ptr<TCustomerSearchResult> Result(const QString& AName, const QStringList& AKeys) {
    auto result = std::make_unique<TCustomerSearchResult>();
    result->SetShopID(3);
    result->SetName(AName);
    for (const QString& key : AKeys) result->FoundKeys().Add(key);
    result->SetTotalCount(AKeys.size());
    return result;
  }
  // The search screen, then the saved results opened from it.
  TCustomerSearchResultListForm* OpenList() {
    MainForm().resize(1000, 600);
    MainForm().show();
    // The host has to be open first, because the callback below passes FHost to the list. The cast
    // gives null if another kind of form opens, which callers can check.
    FHost = OpenScreen<TSearchHostDouble>("TCustomerSearchResultForm");
    auto* list = dynamic_cast<TCustomerSearchResultListForm*>(
        MainForm().ShowChildForm(CustomerSearchResultListScreen, [this](TBaseChildForm* AForm) {
          static_cast<TCustomerSearchResultListForm*>(AForm)->SetSearchHost(FHost);
        }));
    return list;
  }
  static QStringList Names(const QTreeWidget* AView) {
    QStringList names;
    for (int i = 0; i < AView->topLevelItemCount(); ++i) names << AView->topLevelItem(i)->text(0);
    return names;
  }

  QStringList FKeys;
  // Not owned here. One test deletes the screen to play its closing, after which this pointer must
  // not be used.
  TSearchHostDouble* FHost = nullptr;
};

TEST_F(SearchResultsTest, TheFourCombinationsOfTwoResults) {
  TObjectList<TCustomerSearchResult> open{true};
  open.Add(Result("A", {FKeys[0], FKeys[1], FKeys[2]}).release());
  open.Add(Result("B", {FKeys[1], FKeys[3]}).release());
  TSearchResultCombineDialog& dialog = GetSearchResultCombineDialog();
  // The dialog gets only a pointer, so the list has to outlive Execute.
  dialog.SetSearchResults(&open);
  FModals.Expect([&](QDialog&) {
    EXPECT_FALSE(dialog.ComboC()->isEnabled());
    EXPECT_FALSE(dialog.ButtonOK()->isEnabled());
    dialog.ComboA()->setCurrentIndex(0);
    // The handler is called by hand after each change of index, so the test does not depend on
    // which combo signal it is wired to.
    dialog.ComboAChange(dialog.ComboA());
    dialog.ComboB()->setCurrentIndex(1);
    dialog.ComboAChange(dialog.ComboB());
    EXPECT_EQ(dialog.LabelInfoA()->text(), "3人");
    EXPECT_TRUE(dialog.ComboC()->isEnabled());
    struct TCase {
      int Line;
      QStringList Names;
      const char* Title;
    };
    // With A = 一, 二, 三 and B = 二, 四, the common customer is 二, the union has all four, A without B
    // leaves 一 and 三, and B without A leaves 四.
    const TCase cases[] = {{0, {"二 様"}, "「A」かつ「B」"},
                           {1, {"一 様", "二 様", "三 様", "四 様"}, "「A」または「B」"},
                           {2, {"一 様", "三 様"}, "「A」で「B」には含まれない"},
                           {3, {"四 様"}, "「B」で「A」には含まれない"}};
    for (const TCase& c : cases) {
      dialog.ComboC()->setCurrentIndex(c.Line);
      dialog.ComboCChange();
      EXPECT_EQ(Names(dialog.ListViewC()), c.Names) << c.Line;
      EXPECT_EQ(dialog.Combined().Name(), QString::fromUtf8(c.Title));
      EXPECT_EQ(dialog.LabelInfoC()->text(), QString::number(c.Names.size()) + "人");
      EXPECT_TRUE(dialog.ButtonOK()->isEnabled());
    }
    // The same result on both sides.
    dialog.ComboB()->setCurrentIndex(0);
    // Choosing the same result twice is accepted at this point; the error comes only when the
    // combination is worked out. ComboC still stands on the last case's line.
    dialog.ComboAChange(dialog.ComboB());
    try {
      dialog.ComboCChange();
      ADD_FAILURE() << "no error";
    } catch (const EValidationError& AError) {
      EXPECT_EQ(AError.Message(), "同じリストを選択しています");
    }
    test::SaveScreenshot(dialog, "search-combine.png");
    return int(mrCancel);
  });
  EXPECT_FALSE(dialog.Execute());
}

TEST_F(SearchResultsTest, NoCommonCustomerGivesAMessageAndNoOk) {
  TObjectList<TCustomerSearchResult> open{true};
  open.Add(Result("A", {FKeys[0]}).release());
  open.Add(Result("B", {FKeys[1]}).release());
  TSearchResultCombineDialog& dialog = GetSearchResultCombineDialog();
  dialog.SetSearchResults(&open);
  FBoxes.Expect(mrOk);
  FModals.Expect([&](QDialog&) {
    dialog.ComboA()->setCurrentIndex(0);
    dialog.ComboAChange(dialog.ComboA());
    dialog.ComboB()->setCurrentIndex(1);
    dialog.ComboAChange(dialog.ComboB());
    // The union of 一 and 二 comes first and turns OK on, so the check after the empty intersection
    // proves that OK is switched off again and was not simply never enabled.
    dialog.ComboC()->setCurrentIndex(1);
    dialog.ComboCChange();
    EXPECT_TRUE(dialog.ButtonOK()->isEnabled());
    dialog.ComboC()->setCurrentIndex(0);
    dialog.ComboCChange();
    EXPECT_EQ(dialog.ListViewC()->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.ButtonOK()->isEnabled());
    return int(mrCancel);
  });
  EXPECT_FALSE(dialog.Execute());
  // One box for two combinations: the union raised none and the empty intersection raised the
  // message.
  ASSERT_EQ(FBoxes.Boxes().size(), size_t(1));
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "合成した結果は得られませんでした");
}

TEST_F(SearchResultsTest, ARenameKeepsTheCountAndTheKeysOfASavedResult) {
  std::unique_ptr<TCustomerSearchResult> saved = Result("春の検索", {});
  for (int i = 0; i < 2; ++i) {
    auto customer = std::make_unique<TCustomer>();
    // The customers carry nothing but a key, and they go into Founds instead of FoundKeys. Result
    // set the total to 0, so the 2人 in the list has to come from these two objects.
    customer->SetKey(FKeys[i]);
    saved->Founds().Add(customer.release());
  }
  saved->SetFixed(true);
  FDb->SaveSearchResult(*saved);
  TCustomerSearchResultListForm* list = OpenList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Grid()->Cells(1, 1), "春の検索");
  EXPECT_EQ(list->Grid()->Cells(2, 1), "2人");
  // Row 0 holds the headings, so the first result stands in row 1; Cells takes the column first.
  list->Grid()->SetRow(1);
  FModals.Expect([](QDialog& ADialog) {
    auto* name = ADialog.findChild<QLineEdit*>("EditSearchName");
    name->setText("夏の検索");
    return int(mrOk);
  });
  list->ActionEdit()->trigger();
  EXPECT_EQ(list->Grid()->Cells(1, 1), "夏の検索");
  EXPECT_EQ(list->Grid()->Cells(2, 1), "2人");
  std::unique_ptr<TCustomerSearchResult> loaded = FDb->LoadSearchResult(saved->Key());
  // Read back from the database after the rename: a save that wrote only what the list row shows
  // would have lost these keys.
  EXPECT_EQ(loaded->FoundKeys().CommaText(), FKeys[0] + "," + FKeys[1]);
  EXPECT_TRUE(loaded->Fixed());
  // The fixed result still finds its customers.
  EXPECT_EQ(FDb->SearchCustomers(*loaded), 2);

  // 開く hands the saved result to the search screen, which runs it again.
  list->ActionOpenResult()->trigger();
  // A saved row goes through OpenResult, noted by key, whereas a result already open in the host
  // goes through ShowResult, noted by name.
  EXPECT_EQ(FHost->Opened, QStringList{saved->Key()});
}

TEST_F(SearchResultsTest, AnOpenRowWhoseResultIsGoneDoesNothingAndAClosedHostEmptiesTheOpenRows) {
  TCustomerSearchResultListForm* list = OpenList();
  ASSERT_NE(list, nullptr);
  FHost->FResults.Add(Result("検索結果 1", {FKeys[0]}).release());
  FHost->FResults.Add(Result("検索結果 2", {FKeys[1]}).release());
  // The results were added straight to the host's list, so the screen has to be told to read them
  // again.
  list->LoadResultList();
  EXPECT_EQ(list->Grid()->Cells(1, 2), "検索結果 2");
  test::SaveScreenshot(MainForm(), "saved-results.png");
  list->Grid()->SetRow(2);
  list->ActionOpenResult()->trigger();
  EXPECT_EQ(FHost->Shown, QStringList{"検索結果 2"});

  // The search screen closes the tab of the second result: its row opens nothing.
  MainForm().ShowChildForm(CustomerSearchResultListScreen);
  // Index 1 is the result shown in grid row 2, and deleting it frees the object. The row must
  // therefore be matched against the host's current results before its pointer is used.
  FHost->FResults.Delete(1);
  list->Grid()->SetRow(2);
  list->ActionOpenResult()->trigger();
  // Still the one call from before. The attempt also refreshed the list, so the second row is now
  // empty.
  EXPECT_EQ(FHost->Shown.size(), 1);
  EXPECT_EQ(list->Grid()->Cells(1, 1), "検索結果 1");
  EXPECT_EQ(list->Grid()->Cells(1, 2), "");

  // The search screen closes: its open results leave the list.
  delete FHost;
  EXPECT_EQ(list->Grid()->Cells(1, 1), "");
  EXPECT_FALSE(list->ActionOpenResult()->isEnabled());
}

TEST_F(SearchResultsTest, DeletingASavedResultAsksFirst) {
  std::unique_ptr<TCustomerSearchResult> saved = Result("消す", {});
  FDb->SaveSearchResult(*saved);
  TCustomerSearchResultListForm* list = OpenList();
  list->Grid()->SetRow(1);
  FBoxes.Expect(mrCancel);
  // The refusal must leave both the row and its selection in place, since the second trigger acts
  // on the same row without selecting it again.
  list->ActionDel()->trigger();
  EXPECT_EQ(list->Grid()->Cells(1, 1), "消す");
  FBoxes.Expect(mrYes);
  list->ActionDel()->trigger();
  EXPECT_EQ(list->Grid()->Cells(1, 1), "");
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "選択した検索結果を削除します。\r\nよろしいですか？");
}

// A saved result with a memo the CSV must quote and an open one of the search screen: the
// bytes of the list's CSV file stay those of the golden file, and the list prints.
TEST_F(SearchResultsTest, TheSavedResultsCsvKeepsItsBytesAndPrints) {
  std::unique_ptr<TCustomerSearchResult> saved = Result("春の検索", {});
  // The comma and the quotation marks are what force the CSV writer to quote this field and double
  // the marks inside it.
  saved->SetMemo("メモ, \"その1\"");
  FDb->SaveSearchResult(*saved);
  TCustomerSearchResultListForm* list = OpenList();
  ASSERT_NE(list, nullptr);
  FHost->FResults.Add(Result("@検索結果 1", {FKeys[0]}).release());
  list->LoadResultList();
  // The heading row, the saved result and the open one.
  ASSERT_EQ(list->Grid()->RowCount(), 3);
  test::ExpectGridCsvGolden(*list->Grid(), FFolder.filePath("results.csv"),
                            "search_result_list.csv");
  // The expected texts cover the heading, the saved name, a piece of its memo and the open result,
  // so both kinds of row have to reach the print.
  test::ExpectListPrints(*list, FModals, FFolder.filePath("results.pdf"),
                         {"見出し", "春の検索", "その1", "検索結果 1"});
}

}  // namespace
}  // namespace pelok
