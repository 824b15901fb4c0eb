/*
 * Checks that a finished customer search can be stored and loaded again with its conditions, tags
 * and found keys, and how its number is handed out. NewResult builds an unsaved search, and saving
 * gives it an ID and a key made from that number. The tests look at the object, the stored row
 * and, through a hook on the connection, the statement sent.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "lib/customers.h"
#include "lib/errors.h"
#include "lib/searchoptions.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class SavedSearchStorageTest : public test::TStorageTest {
 protected:
  std::unique_ptr<TCustomerSearchResult> NewResult() {
    auto result = std::make_unique<TCustomerSearchResult>();
    result->SetShopID(3);
    // The quotes here and the backslash that ends the memo test the escaping: unescaped, that
    // backslash would swallow the closing quote of its SQL string.
    result->SetName("休眠顧客 'O''Neil'");
    result->SetFixed(true);
    result->SetImportance(2);
    result->SetMemo("メモ\\");
    result->Tags().SetAsString("DM;夏");
    result->SetSearchTime(EncodeDateTime(2024, 6, 1, 10, 20, 30, 0));
    result->SetSearchSeconds(3);
    auto& option = dynamic_cast<TCustomerSearchOption&>(result->Option());
    option.SetName("山田");
    option.Visit().SetSearchType(vstNone);
    option.Refresh();
    // The keys are in descending order on purpose: if saving or loading sorted them, the
    // comparison of the found keys would fail.
    for (const char* key : {"CUSTOMER_12_3_2", "CUSTOMER_12_3_1"}) {
      auto customer = std::make_unique<TCustomer>();
      customer->SetKey(key);
      result->Founds().Add(std::move(customer));
    }
    return result;
  }
};

TEST_F(SavedSearchStorageTest, ASavedSearchLoadsBackWithItsConditionsAndFoundKeys) {
  QStringList statements;
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    // The opening parenthesis limits the capture to statements with a column list, so a plain read
    // of the table is not collected.
    if (AEvent.Point == spBeforeStatement && AEvent.Statement.contains("search_results("))
      statements << AEvent.Statement;
  });
  std::unique_ptr<TCustomerSearchResult> result = NewResult();
  EXPECT_EQ(FDb->SaveSearchResult(*result), 1);
  // The hook refers to a local list and must be gone before that list is.
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(result->Key(), "SEARCH_12_3_1");
  EXPECT_EQ(result->ShopKey(), "12_3");
  ASSERT_EQ(statements.size(), 1);
  EXPECT_TRUE(statements[0].contains("searchSQL,\tsearchOption, flags"))
      << statements[0].toStdString();
  // Each found key is stored with a line break after it, the last one too, hence the slash at the
  // end. The 2 is the number of found keys, and the empty field is referenceKey.
  EXPECT_EQ(Str("SELECT CONCAT_WS('|',companyID,searchType,found,fixed,flags,referenceKey,"
                "REPLACE(foundKeys,'\\r\\n','/')) FROM search_results"),
            "12|CUSTOMER|2|1|0||CUSTOMER_12_3_2/CUSTOMER_12_3_1/");
  EXPECT_TRUE(Str("SELECT searchSQL FROM search_results").startsWith("SELECT customer.*"));

  std::unique_ptr<TCustomerSearchResult> loaded = FDb->LoadSearchResult(result->Key());
  EXPECT_EQ(loaded->ID(), 1);
  EXPECT_EQ(loaded->ShopID(), 3);
  EXPECT_EQ(loaded->ShopKey(), "12_3");
  EXPECT_EQ(loaded->Name(), result->Name());
  EXPECT_TRUE(loaded->Fixed());
  EXPECT_EQ(loaded->Importance(), 2);
  EXPECT_EQ(loaded->Memo(), result->Memo());
  EXPECT_EQ(loaded->Tags().AsString(), result->Tags().AsString());
  EXPECT_EQ(loaded->SearchTime(), result->SearchTime());
  EXPECT_EQ(loaded->SearchSeconds(), 3);
  EXPECT_EQ(loaded->FoundKeys().ToQStringList(),
            (QStringList{"CUSTOMER_12_3_2", "CUSTOMER_12_3_1"}));
  const auto& option = dynamic_cast<const TCustomerSearchOption&>(loaded->Option());
  EXPECT_EQ(option.Name(), "山田");
  EXPECT_EQ(option.Visit().SearchType(), vstNone);
  EXPECT_EQ(loaded->UpdateKey(), "12_3");

  // An unknown key gives an empty object and not null, so callers have to look at the ID.
  std::unique_ptr<TCustomerSearchResult> missing = FDb->LoadSearchResult("SEARCH_12_3_9");
  EXPECT_EQ(missing->ID(), 0);
  EXPECT_EQ(missing->Key(), "");
}

TEST_F(SavedSearchStorageTest, NumbersCountDeletedSearchesAndAFailedSaveGivesItsNumberBack) {
  std::unique_ptr<TCustomerSearchResult> first = NewResult();
  FDb->SaveSearchResult(*first);
  FDatabase->ExecSQL("UPDATE search_results SET updateKey='OLD'");
  EXPECT_EQ(FDb->DeleteSearchResult(first->Key()), 1);
  EXPECT_EQ(FDb->DeleteSearchResult(first->Key()), 0);
  // Reads as deleted 1 followed by updateKey 12_3.
  EXPECT_EQ(Str("SELECT CONCAT(deleted,updateKey) FROM search_results"), "112_3");

  FDatabase->ExecSQL(
      "CREATE TRIGGER stop_it BEFORE INSERT ON search_results FOR EACH ROW SIGNAL "
      "SQLSTATE '45000' SET MESSAGE_TEXT='stop here'");
  std::unique_ptr<TCustomerSearchResult> failing = NewResult();
  EXPECT_THROW(FDb->SaveSearchResult(*failing), EDatabaseError);
  // The failed save leaves the object as it was before, so it can be saved again as a new one.
  EXPECT_EQ(failing->ID(), 0);
  EXPECT_EQ(failing->Key(), "");
  FDatabase->ExecSQL("DROP TRIGGER stop_it");
  // Number 1 stays taken by the deleted search, and the failed attempt has not used up 2.
  EXPECT_EQ(FDb->SaveSearchResult(*failing), 2);
  EXPECT_EQ(failing->Key(), "SEARCH_12_3_2");
  // A resave keeps its number.
  EXPECT_EQ(FDb->SaveSearchResult(*failing), 2);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM search_results"), 2);
}

}  // namespace
}  // namespace pelok
