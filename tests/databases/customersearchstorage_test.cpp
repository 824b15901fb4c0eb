/*
 * Runs the quick search, the questions about one customer and the saved searches against a test
 * database. Customers go in through the storage class, while slips, points and summary rows are
 * inserted with plain SQL so that their dates and amounts are known exactly. A customer is stored
 * as soon as the fixture creates it, so whatever a test changes afterwards needs another save
 * before a search can see it. The expected lists check the order of rows as well as their content,
 * except where the keys are sorted first.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "databases/returnratestorage.h"
#include "lib/contacts.h"
#include "lib/customers.h"
#include "lib/datetime.h"
#include "lib/searchoptions.h"
#include "lib/stringlist.h"
#include "tests/support/customerfixture.h"

namespace pelok {
namespace {

class CustomerSearchStorageTest : public test::TCustomerStorageTest {
 protected:
  // Stores the customer and keeps it in FCustomers. The returned reference stays valid while more
  // customers are added, because the vector holds pointers and only those move when it grows.
  TCustomer& Add(const QString& AFamily, const QString& AFirst, const QString& AKanaFamily,
                 const QString& AKanaFirst, const QString& ACode = {}) {
    auto customer = NewCustomer(AFamily, ACode);
    customer->SetFirstName(AFirst);
    customer->SetKanaFamilyName(AKanaFamily);
    customer->SetKanaFirstName(AKanaFirst);
    FDb->SaveCustomer(*customer);
    FCustomers.push_back(std::move(customer));
    return *FCustomers.back();
  }
  // The keys of the rows, with the shop of each row after a "@".
  QStringList Keys(const QString& AWord, const QString& AShopKey = {}, const QString& ASort = {}) {
    // Rows are kept in the order of the result, so a comparison also checks the sorting. A
    // customer with codes at two shops can appear twice, and one without a code has nothing after
    // the "@".
    const TQueryResult rows = FDb->SimpleSearch(AWord, AShopKey, ASort);
    QStringList keys;
    for (int i = 0; i < rows.RecordCount(); ++i)
      keys << rows.Value(i, "customerKey").toString() + "@" +
                  rows.Value(i, "displayShopKey").toString();
    return keys;
  }
  void AddPaidSlip(const QString& AKey, const QString& ACustomerKey, const QString& ADate,
                   int ASales, const QString& AStaffKey, int AIsTech = 1) {
    // The first arg call fills %1 to %4 in one pass, and the next two fill %5 and %6. The staff
    // key is used twice: STAFF_12_2 also gives the named staff NAMED_STAFF_12_2, which lets a
    // check tell the two columns apart.
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO slip(slipKey,shopKey,customerKey,date,status,customerType,"
                       "staffKey,namedStaffKey,isValid,isPaid,isTech,isItem,"
                       "totalSalesWithoutTax,deleted) VALUES ('%1','12_4','%2','%3',4,1,'%4',"
                       "'NAMED_%4',1,1,%5,0,%6,0)")
            .arg(AKey, ACustomerKey, ADate, AStaffKey)
            .arg(AIsTech)
            .arg(ASales));
  }

  std::vector<std::unique_ptr<TCustomer>> FCustomers;
};

// Hanako has the code 123 at her own shop 12_3. Taro has 7 there and 5 at shop 12_4, so a search
// by name finds two rows for him, while a code finds just the row of the shop where it is held.
// The deleted customer shares the family name and kana of both and must not turn up in their
// results.
TEST_F(CustomerSearchStorageTest, SimpleSearchFindsByCodeTelephoneKanaOrName) {
  TCustomer& hanako = Add("山田", "花子", "やまだ", "はなこ", "123");
  hanako.AddContact(ckTel, "03-1234-5678");
  // The telephone was added after the first save, so it reaches the database only with this one.
  FDb->SaveCustomer(hanako);
  TCustomer& taro = Add("山田", "太郎", "やまだ", "たろう", "7");
  AddCode(taro, "5", "12_4");
  FDb->SaveCustomer(taro);
  TCustomer& percent = Add("50%オフ", "様", "", "");
  Add("50円オフ", "様", "", "");
  TCustomer& underscore = Add("A_B", "様", "", "");
  Add("AxB", "様", "", "");
  TCustomer& quote = Add("O'Neil", "様", "", "");
  TCustomer& gone = Add("山田", "消子", "やまだ", "きえこ");
  FDb->DeleteCustomer(gone.Key());
  const QString h = hanako.Key() + "@12_3";
  const QString t = taro.Key() + "@12_3";
  const QString t4 = taro.Key() + "@12_4";

  struct Case {
    QString Word;
    QStringList Keys;
  };
  // The kind of blank decides what a word of two parts is compared with, so the same kana finds
  // Hanako with a full-width blank and nothing with a half-width one.
  for (const Case& c : {
           Case{"０３-1234", {h}},                // full-width digits: telephone 031234
           Case{"123", {h}},                      // a code
           Case{"７", {t}},                       // a full-width code
           Case{"やまだ　はなこ", {h}},           // full-width blank: kana
           Case{"やまだ はなこ", {}},             // half-width blank: names, none
           Case{"やまだ", {t, h, t4}},            // kana, the own shop's rows first
           Case{"山田 太", {t, t4}},              // family and first name
           Case{"山田花", {h}},                   // the full name's beginning
           Case{"50%", {percent.Key() + "@"}},    // "%" matches itself
           Case{"A_", {underscore.Key() + "@"}},  // "_" matches itself
           Case{"O'N", {quote.Key() + "@"}},
           Case{"5", {t4}},
       }) {
    SCOPED_TRACE(c.Word.toStdString());
    EXPECT_EQ(Keys(c.Word), c.Keys);
  }
  EXPECT_EQ(Keys("やまだ", "12_4"), QStringList{t4});
  // Codes are compared as text here: descending, "7" comes before "5" and "5" before "123".
  // Compared as numbers, Hanako's 123 would lead.
  EXPECT_EQ(Keys("やまだ", {}, "code DESC"), (QStringList{t, t4, h}));
  // A sort text that is not accepted leaves the order as it is without one: the own shop's rows
  // first, then the row of 12_4.
  EXPECT_EQ(Keys("やまだ", {}, "birthday; DROP TABLE customer"), (QStringList{t, h, t4}));
  // A plain column name can be refused too. Sorted by key, Hanako would come first, since she was
  // saved before Taro.
  EXPECT_EQ(Keys("やまだ", {}, "customerKey"), (QStringList{t, h, t4}));

  // A blank word asks the server nothing.
  int statements = 0;
  // The hook counts statements just before they run. It holds a reference to the local counter, so
  // it has to be taken off again before the test ends.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) ++statements;
  });
  // The words are a null string, a half-width blank, and a full-width blank followed by a
  // half-width one.
  for (const QString& word : {QString(), QString(" "), QString("\u3000 ")})
    EXPECT_EQ(FDb->SimpleSearch(word, "", "").RecordCount(), 0);
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(statements, 0);

  const TQueryResult rows = FDb->SimpleSearch("123", "", "");
  ASSERT_EQ(rows.RecordCount(), 1);
  EXPECT_EQ(rows.Value(0, "name").toString(), "山田 花子");
  EXPECT_EQ(rows.Value(0, "kana").toString(), "やまだ はなこ");
  EXPECT_EQ(rows.Value(0, "code").toString(), "123");
}

TEST_F(CustomerSearchStorageTest, TheQuestionsAboutOneCustomer) {
  TCustomer& customer = Add("山田", "花子", "やまだ", "はなこ", "15");
  customer.SetMainStaffKey("STAFF_12_1");
  FDb->SaveCustomer(customer);
  TCustomer& walkIn = Add("来店", "客", "", "", "16");
  // A second code at another shop must not list the walk-in customer twice in the free customer
  // list below.
  AddCode(walkIn, "3", "12_4");
  walkIn.SetCustomerType(ctFree);
  FDb->SaveCustomer(walkIn);
  TCustomer& lost = Add("失客", "様", "", "");
  // The number goes straight into the row, so the later check ties the stored 7 to ctLost.
  FDatabase->ExecSQL("UPDATE customer SET customerType=7 WHERE customerKey='" + lost.Key() + "'");

  // The code in brackets is the one of the asked shop, or of the own shop when none is given. She
  // has no code at 12_4, so the brackets disappear there, and an unknown or empty key gives an
  // empty name.
  EXPECT_EQ(FDb->GetCustomerName(customer.Key(), true), "[15] 山田 花子");
  EXPECT_EQ(FDb->GetCustomerName(customer.Key(), true, "12_4"), "山田 花子");
  EXPECT_EQ(FDb->GetCustomerName(customer.Key(), false), "山田 花子");
  EXPECT_EQ(FDb->GetCustomerName("CUSTOMER_12_3_99", true), "");
  EXPECT_EQ(FDb->GetCustomerName("", false), "");
  EXPECT_EQ(FDb->GetCustomerMainStaff(customer.Key()), "STAFF_12_1");

  EXPECT_EQ(FDb->GetCustomerType(customer.Key()), ctNew);
  EXPECT_EQ(FDb->GetCustomerType(lost.Key()), ctLost);
  EXPECT_TRUE(FDb->IsFreeCustomer(walkIn.Key()));
  EXPECT_FALSE(FDb->IsFreeCustomer(customer.Key()));
  // A key that no customer has counts as a free customer.
  EXPECT_TRUE(FDb->IsFreeCustomer("CUSTOMER_12_3_99"));
  TStringList free;
  // The leftover line shows that the list is emptied before it is filled. The call returns 0
  // although one customer is listed, so the number of customers has to be taken from the list.
  free.Add("stale=line");
  EXPECT_EQ(FDb->GetFreeCustomerList("", free), 0);
  EXPECT_EQ(free.Text(), walkIn.Key() + "=来店 客\r\n");
  EXPECT_EQ(FDb->GetFreeCustomerList("12_5", free), 0);
  EXPECT_EQ(free.Count(), 0);

  // Five balances, of which the fourth is unconfirmed and the fifth deleted; their 999 must not
  // appear. The enabled column does not keep a row out, since the first row has 0 there and still
  // supplies the 100 below. Of the two rows of June 1, the one with pointID 3 counts.
  FDatabase->ExecSQL(
      "INSERT INTO customer_point(customerKey,pointID,enabled,confirmed,afterPoint,date,deleted) "
      "VALUES ('" +
      customer.Key() + "',1,0,1,100,'2024-05-01',0),('" + customer.Key() +
      "',2,0,1,150,'2024-06-01',0),('" + customer.Key() + "',3,1,1,180,'2024-06-01',0),('" +
      customer.Key() + "',4,0,0,999,'2024-05-15',0),('" + customer.Key() +
      "',5,0,1,999,'2024-05-20',1)");
  EXPECT_EQ(FDb->GetCustomerPoint(customer.Key(), 0), 180);
  // The date is an exclusive limit: asked for June 1, the rows of that day are left out and the
  // 100 of May 1 remains. Asked for June 2 the answer is 180, and for May 1 it is 0. A date of 0
  // sets no limit.
  EXPECT_EQ(FDb->GetCustomerPoint(customer.Key(), EncodeDate(2024, 6, 1)), 100);
  EXPECT_EQ(FDb->GetCustomerPoint(customer.Key(), EncodeDate(2024, 6, 2)), 180);
  EXPECT_EQ(FDb->GetCustomerPoint(customer.Key(), EncodeDate(2024, 5, 1)), 0);

  AddPaidSlip("12_4_1", customer.Key(), "2024-05-01", 3000, "STAFF_12_2");
  AddPaidSlip("12_4_2", customer.Key(), "2024-06-01", 2000, "STAFF_12_3");
  // The latest slip has isTech 0, so the staff of June 1 is still the last one.
  AddPaidSlip("12_4_3", customer.Key(), "2024-07-01", 2000, "STAFF_12_4", 0);
  EXPECT_EQ(FDb->GetCustomerLastStaff(customer.Key()), "STAFF_12_3");
  EXPECT_EQ(FDb->GetLastStaffKey(customer.Key(), 0), "STAFF_12_3");
  // This date is an exclusive limit as well: June 1 leaves the slip of May 1, and May 1 leaves
  // none.
  EXPECT_EQ(FDb->GetLastStaffKey(customer.Key(), EncodeDate(2024, 6, 1)), "STAFF_12_2");
  EXPECT_EQ(FDb->GetLastStaffKey(customer.Key(), EncodeDate(2024, 5, 1)), "");
  TStringList params;
  params.Add("stale=line");
  EXPECT_FALSE(FDb->GetLastParams(customer.Key(), params, EncodeDate(2024, 6, 1)));
  // The earlier line is gone, and the values come from the slip of May 1 except for mainStaffKey,
  // which is the customer's own main staff.
  EXPECT_EQ(params.Text(),
            "date=2024-05-01\r\nshopKey=12_4\r\nstaffKey=STAFF_12_2\r\nnamedStaffKey=NAMED_STAFF_"
            "12_2\r\nmainStaffKey=STAFF_12_1\r\n");
  // Without an earlier slip the list ends up empty instead of keeping the lines of the previous
  // call.
  FDb->GetLastParams(customer.Key(), params, EncodeDate(2024, 5, 1));
  EXPECT_EQ(params.Count(), 0);
}

TEST_F(CustomerSearchStorageTest, SavedSearchesRunAgainOrReadTheirFixedCustomers) {
  TCustomer& hanako = Add("山田", "花子", "やまだ", "はなこ", "1");
  hanako.Birthday().SetDate(EncodeDate(2000, 6, 15));
  FDb->SaveCustomer(hanako);
  TCustomer& taro = Add("山田", "太郎", "やまだ", "たろう", "2");
  Add("佐藤", "次郎", "さとう", "じろう", "3");
  AddPaidSlip("12_4_1", hanako.Key(), "2024-05-01", 3000, "STAFF_12_2");
  AddPaidSlip("12_4_2", hanako.Key(), "2024-06-01", 2000, "STAFF_12_3");
  AddPaidSlip("12_4_3", taro.Key(), "2024-06-01", 1000, "STAFF_12_3");
  // The totals differ from what the slips add up to, so a result shows which of the two sources it
  // was read from.
  FDatabase->ExecSQL(
      "INSERT INTO customer_summary(customerKey,lastDate,lastStaffKey,allCount,"
      "allTotalSalesWithoutTax,deleted) VALUES ('" +
      hanako.Key() + "','2024-06-01','STAFF_12_3',40,123456,0)");

  TCustomerSearchResult result;
  result.SetShopID(3);
  // The conditions select Hanako alone: Taro shares the family name but has one visit where two
  // are asked for, and the third customer has another name. Refresh follows the changes before
  // each search in this test.
  auto& option = dynamic_cast<TCustomerSearchOption&>(result.Option());
  option.SetName("山田");
  option.Visit().SetStartDate(EncodeDate(2024, 1, 1));
  option.Visit().SetEndDate(EncodeDate(2024, 12, 31));
  option.Summary().CountMin = 2;
  option.Summary().SalesType = vssTotalSales;
  option.Refresh();
  EXPECT_EQ(FDb->SearchCustomers(result), 1);
  ASSERT_EQ(result.Founds().Count(), 1);
  const TCustomer& found = *result.Founds()[0];
  EXPECT_EQ(found.Key(), hanako.Key());
  EXPECT_EQ(found.Value(), "1");
  EXPECT_EQ(found.Name(), "山田 花子");
  EXPECT_EQ(found.Kana(), "やまだ はなこ");
  EXPECT_EQ(found.Birthday().Date(), EncodeDate(2000, 6, 15));
  EXPECT_EQ(found.CustomerType(), ctNew);
  EXPECT_EQ(found.LastDate(), EncodeDate(2024, 6, 1));
  EXPECT_EQ(found.LastStaffKey(), "STAFF_12_3");
  // Both figures come from the slips in the period: two visits, and 3000 + 2000 = 5000.
  EXPECT_EQ(found.VisitCount(), 2);
  EXPECT_EQ(found.Sales(), 5000);
  EXPECT_EQ(result.FoundMemo(), "1人の顧客が見つかりました");
  EXPECT_EQ(result.TotalCount(), 1);
  EXPECT_GT(result.SearchTime(), 0);

  // With this term the figures come from customer_summary, so the same customer now shows 40
  // visits and 123456 instead of 2 and 5000.
  option.Summary().TermType = sttAll;
  option.Refresh();
  FDb->SearchCustomers(result);
  ASSERT_EQ(result.Founds().Count(), 1);
  EXPECT_EQ(result.Founds()[0]->VisitCount(), 40);
  EXPECT_EQ(result.Founds()[0]->Sales(), 123456);

  // Saved and fixed: the search reads the customers it found then, not who matches now.
  option.Summary() = TSummarySearchParam();
  option.Visit().SetSearchType(vstNone);
  option.Refresh();
  EXPECT_EQ(FDb->SearchCustomers(result), 2);
  result.SetFixed(true);
  FDb->SaveSearchResult(result);
  const TDateTime searched = result.SearchTime();
  // A third match arrives after the save. The fixed search still gives 2 and keeps its search
  // time; once it is no longer fixed, it runs again and gives 3.
  Add("山田", "三郎", "やまだ", "さぶろう", "4");
  option.Refresh();
  EXPECT_EQ(FDb->SearchCustomers(result), 2);
  EXPECT_EQ(result.SearchTime(), searched);
  result.SetFixed(false);
  option.Refresh();
  EXPECT_EQ(FDb->SearchCustomers(result), 3);
  EXPECT_EQ(result.FoundMemo(), "3人の顧客が見つかりました");
}

// Whoever can write a saved search's row could plant statements in it: opened, the search
// runs what it composes from its conditions, its direct parameters or the keys it found.
TEST_F(CustomerSearchStorageTest, ASavedSearchRunsNoStatementOfItsRow) {
  TCustomer& hanako = Add("山田", "花子", "やまだ", "はなこ");
  TCustomer& taro = Add("山田", "太郎", "やまだ", "たろう");
  TCustomer& jiro = Add("佐藤", "次郎", "さとう", "じろう");
  // Changes lines of the stored option text and writes it back. A line is split at its first "="
  // only, so a value such as a statement with "customerKey=" in it stays whole. Bound parameters
  // carry the text to the column with its quotes and line breaks unchanged.
  const auto plant = [&](const QString& AKey, const QStringList& ALines) {
    TStringList option;
    option.SetText(Str("SELECT searchOption FROM search_results WHERE searchKey='" + AKey + "'"));
    for (const QString& line : ALines)
      option.SetValues(line.section('=', 0, 0), line.section('=', 1));
    FDatabase->ExecSQL("UPDATE search_results SET searchOption=:OPTION WHERE searchKey=:KEY",
                       {{"OPTION", option.Text()}, {"KEY", AKey}});
  };
  // Loads the search anew from its row, as opening it does, and returns the found keys sorted, so
  // that the comparison does not depend on the order of rows.
  const auto found = [&](const QString& AKey) {
    std::unique_ptr<TCustomerSearchResult> loaded = FDb->LoadSearchResult(AKey);
    FDb->SearchCustomers(*loaded);
    loaded->UpdateFoundKeys();
    QStringList keys = loaded->FoundKeys().ToQStringList();
    keys.sort();
    return keys.join(',');
  };
  // Each of these lines would leave a visible trace if it ran: a table whose name begins with
  // "planted", a missing customer table, or Jiro among the found customers.
  const QString planted =
      "Before=CREATE TABLE planted_before (x INT)<BR>DROP TABLE IF EXISTS customer<BR>";
  const QString sato =
      "SQL=SELECT customer.* FROM customer WHERE customer.customerKey='" + jiro.Key() + "'<BR>";
  const QString after = "After=CREATE TABLE planted_after (x INT)<BR>";
  const QString yamada = QStringList{hanako.Key(), taro.Key()}.join(',');

  TCustomerSearchResult conditions;
  conditions.SetShopID(3);
  auto& option = dynamic_cast<TCustomerSearchOption&>(conditions.Option());
  option.SetName("山田");
  option.Visit().SetSearchType(vstNone);
  option.Refresh();
  FDb->SearchCustomers(conditions);
  FDb->SaveSearchResult(conditions);
  plant(conditions.Key(), {planted, sato, after});
  EXPECT_EQ(found(conditions.Key()), yamada);

  // A direct search whose row says nothing of its parameters reads the keys it found.
  plant(conditions.Key(), {"Direct=1", planted, sato, after});
  EXPECT_EQ(found(conditions.Key()), yamada);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM information_schema.tables WHERE "
                "table_schema=DATABASE() AND table_name LIKE 'planted%'"),
            0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer"), 3);

  // A direct search of the return-rate table keeps its parameters and lists who they select
  // now; fixed, it reads the keys it found.
  AddPaidSlip("12_4_1", hanako.Key(), "2024-06-01", 3000, "STAFF_12_2");
  // The insert leaves ym and isFree unset, so they are filled here for the month 202406 that the
  // parameters ask for. The second slip below needs the same step.
  FDatabase->ExecSQL("UPDATE slip SET ym=202406,isFree=0");
  TReturnRateFilter filter;
  filter.ShopKey = "12_4";
  TCustomerSearchResult direct;
  direct.SetShopID(3);
  direct.Option().SetDirect(true);
  ReturnCustomerParams(filter, 202406, 4, 0, rclVisitors, direct.Option().DirectParams());
  EXPECT_EQ(FDb->SearchCustomers(direct), 1);
  FDb->SaveSearchResult(direct);
  plant(direct.Key(), {planted, after});
  // Jiro becomes a visitor of the month after the save. The search that is not fixed therefore
  // finds two customers, and the fixed one still finds Hanako alone.
  AddPaidSlip("12_4_2", jiro.Key(), "2024-06-02", 1000, "STAFF_12_2");
  FDatabase->ExecSQL("UPDATE slip SET ym=202406,isFree=0");
  EXPECT_EQ(found(direct.Key()), QStringList({hanako.Key(), jiro.Key()}).join(','));
  // Name and memo are passed back unchanged; the last argument is what makes the stored search
  // fixed.
  FDb->UpdateSearchResultHeading(direct.Key(), direct.Name(), direct.Memo(), true);
  EXPECT_EQ(found(direct.Key()), hanako.Key());
  EXPECT_EQ(Int("SELECT COUNT(*) FROM information_schema.tables WHERE "
                "table_schema=DATABASE() AND table_name LIKE 'planted%'"),
            0);
}

}  // namespace
}  // namespace pelok
