#include "databases/customerlisting.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <functional>

#include "databases/connection.h"
#include "databases/customerlistingstatements.h"
#include "databases/sqlmarkers.h"
#include "lib/birthdays.h"
#include "lib/contacts.h"
#include "lib/customers.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/searchoptions.h"
#include "tests/support/customerfixture.h"

namespace pelok {
namespace {

class CustomerListingTest : public test::TCustomerStorageTest {
 protected:
  TCustomer& Add(const QString& AKana, const QString& ACode = {}, const QString& ATags = {}) {
    auto customer = NewCustomer(QStringLiteral("顧客") + AKana, ACode);
    customer->SetKanaFamilyName(AKana);
    if (!ATags.isEmpty()) customer->Tags().SetAsString(ATags);
    FDb->SaveCustomer(*customer);
    FCustomers.push_back(std::move(customer));
    return *FCustomers.back();
  }
  // The kana family names of the listing's page, and its total after a "/".
  QString List(TCustomerListingMethod AMethod, const QString& AValue, const QString& AValue2 = {}) {
    TCustomerListingQuery query;
    query.Method = AMethod;
    query.Value = AValue;
    query.Value2 = AValue2;
    query.ShopKey = "12_3";
    query.SortColumn = clcKana;
    TQueryResult rows;
    const int total = FDb->ListCustomers(query, rows);
    QStringList names;
    for (int i = 0; i < rows.RecordCount(); ++i)
      names << rows.Value(i, "kanaFamilyName").toString();
    return names.join(",") + "/" + QString::number(total);
  }
  void AddPaidSlip(const QString& AKey, const QString& ACustomerKey, const QString& ADate) {
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO slip(slipKey,shopKey,customerKey,date,status,customerType,"
                       "isValid,isPaid,isTech,isItem,totalSalesWithoutTax,deleted) VALUES "
                       "('%1','12_3','%2','%3',4,1,1,1,1,0,5000,0)")
            .arg(AKey, ACustomerKey, ADate));
  }
  // The codes 1 to 20 of shop 12_3 by age.
  static TCustomerListingQuery CodesByAge() {
    TCustomerListingQuery query;
    query.Method = clmID;
    query.Value = "1";
    query.Value2 = "20";
    query.ShopKey = "12_3";
    query.SortColumn = clcAge;
    return query;
  }
  QString SlipOwners() {
    return Str("SELECT GROUP_CONCAT(customerKey ORDER BY slipKey) FROM slip");
  }

  std::vector<std::unique_ptr<TCustomer>> FCustomers;
};

TEST_F(CustomerListingTest, AKanaCellListsItsVoicedFormsAndTheLetterCellsSplitTheRest) {
  int code = 0;
  for (const char* kana : {"はやし", "ばば", "ぱく", "ほんだ", "Abe", "bob", "#1", "やまだ", "山田",
                           "1ばん", "Ｚｏｏ", "ωメガ", "[ん", "んご"})
    Add(QString::fromUtf8(kana), QString::number(++code));
  EXPECT_EQ(List(clmKana, "は"), "はやし,ばば,ぱく/3");
  EXPECT_EQ(List(clmKana, "英"), "#1,Abe,bob,Ｚｏｏ/4");
  EXPECT_EQ(List(clmKana, "他"), "1ばん,[ん,ωメガ,山田/4");
  EXPECT_EQ(List(clmKana, "や"), "やまだ/1");
}

// The letter cells read only the ranges of the kana key their names can lie in: no name
// their first-letter rules list lies outside them, whatever its first character (of the
// whole plane of two-byte characters) and whatever follows it.
TEST_F(CustomerListingTest, EveryNameOfTheLetterCellsLiesInTheRangesTheyRead) {
  const QString names = QStringLiteral(
      "SELECT CONCAT(CONVERT(CHAR(seq USING utf32) USING utf8mb4),t.tail) AS kanaFamilyName "
      "FROM seq_32_to_65533 JOIN (SELECT '' AS tail UNION ALL SELECT 'a' UNION ALL SELECT "
      "CHAR(9) UNION ALL SELECT 'ん') t WHERE seq NOT BETWEEN 55296 AND 57343");
  for (const QString& cell : {QStringLiteral("英"), QStringLiteral("他")}) {
    const QString listed = QStringLiteral("SELECT COUNT(*) FROM (") + names +
                           QStringLiteral(") c WHERE ") + CustomerListingLetterRule(cell);
    EXPECT_GT(Int(listed), 4 * 500) << cell.toStdString();
    EXPECT_EQ(Int(listed + QStringLiteral(" AND NOT ") + CustomerListingLetterRanges(cell)), 0)
        << cell.toStdString();
  }
  // The ranges leave out the names of the kana cells, and 他's the letters.
  const QString names2 = QStringLiteral(
      "SELECT COUNT(*) FROM (SELECT 'はやし' AS kanaFamilyName UNION ALL SELECT 'ヤマダ' UNION "
      "ALL SELECT 'Abe' UNION ALL SELECT 'yamada') c WHERE ");
  EXPECT_EQ(Int(names2 + CustomerListingLetterRanges(QStringLiteral("英"))), 2);
  EXPECT_EQ(Int(names2 + CustomerListingLetterRanges(QStringLiteral("他"))), 0);
}

TEST_F(CustomerListingTest, TagsMatchLiterallyAndWhole) {
  TCustomer& brien = Add("あ1", "1", "O'Brien;[END]");
  Add("あ2", "2", "Brien;[END]");
  TCustomer& percent = Add("あ3", "3", "50%;[END]");
  Add("あ4", "4", "500;[END]");
  TCustomer& underscore = Add("あ5", "5", "a_b;[END]");
  Add("あ6", "6", "axb;[END]");
  TCustomer& blank = Add("あ7", "7", "VIP;\"a b\";[END]");
  Add("あ8", "8", "ab;[END]");
  ASSERT_TRUE(blank.Tags().HasTag("a b"));
  EXPECT_EQ(List(clmTag, "O'Brien"), "あ1/1");
  EXPECT_EQ(List(clmTag, "Brien"), "あ2/1");
  EXPECT_EQ(List(clmTag, "50%"), "あ3/1");
  EXPECT_EQ(List(clmTag, "a_b"), "あ5/1");
  EXPECT_EQ(List(clmTag, "a b"), "あ7/1");
  EXPECT_EQ(List(clmTag, "VIP"), "あ7/1");
  EXPECT_EQ(List(clmTag, "vip"), "あ7/1");
  EXPECT_EQ(List(clmTag, "VI"), "/0");
  // A save keeps the tag rows in line with the tags, and a deletion takes the customer out.
  blank.Tags().SetAsString("\"a b\";GOLD;[END]");
  FDb->SaveCustomer(blank);
  brien.Tags().SetAsString("VIP;[END]");
  FDb->SaveCustomer(brien);
  EXPECT_EQ(List(clmTag, "VIP"), "あ1/1");
  EXPECT_EQ(List(clmTag, "GOLD"), "あ7/1");
  EXPECT_EQ(List(clmTag, "a b"), "あ7/1");
  EXPECT_EQ(List(clmTag, "O'Brien"), "/0");
  FDb->DeleteCustomer(percent.Key());
  EXPECT_EQ(List(clmTag, "50%"), "/0");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer_shop_tag WHERE customerKey='" + brien.Key() + "'"),
            1);
  (void)underscore;
}

TEST_F(CustomerListingTest, PagesCountTheWholeListingAndCodesAndTypesSelect) {
  for (int i = 1; i <= 25; ++i)
    Add(QStringLiteral("あ%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i));
  TCustomerListingQuery query;
  query.ShopKey = "12_3";
  query.Value = "あ";
  query.PageSize = 10;
  query.Offset = 20;
  TQueryResult rows;
  EXPECT_EQ(FDb->ListCustomers(query, rows), 25);
  EXPECT_EQ(rows.RecordCount(), 5);
  EXPECT_EQ(rows.Value(0, "code").toString(), "21");

  // A page past the end (the listing shrank since it was counted) still tells the total.
  query.Offset = 30;
  EXPECT_EQ(FDb->ListCustomers(query, rows), 25);
  EXPECT_EQ(rows.RecordCount(), 0);

  EXPECT_EQ(List(clmID, "3", "5"), "あ03,あ04,あ05/3");
  for (const int i : {6, 7}) {
    FCustomers[i]->SetCustomerType(ctFixed);
    FDb->SaveCustomer(*FCustomers[i]);
  }
  EXPECT_EQ(List(clmType, "3"), "あ07,あ08/2");
  EXPECT_EQ(List(clmType, "x"), "/0");
}

// Customers alike in the order keep their place: the pages of a listing together hold each
// of its customers once, in every order and direction.
TEST_F(CustomerListingTest, PagesOfCustomersAlikeInTheOrderNeitherRepeatNorSkip) {
  for (int i = 1; i <= 7; ++i) Add("あ", QString::number(i));
  for (const int column : {clcKana, clcSexuality, clcAge, clcLastDate})
    for (const bool desc : {false, true}) {
      TCustomerListingQuery query;
      query.ShopKey = "12_3";
      query.Value = "あ";
      query.SortColumn = column;
      query.SortDesc = desc;
      query.PageSize = 3;
      QStringList keys;
      for (query.Offset = 0; query.Offset < 9; query.Offset += 3) {
        TQueryResult rows;
        EXPECT_EQ(FDb->ListCustomers(query, rows), 7);
        for (int i = 0; i < rows.RecordCount(); ++i)
          keys << rows.Value(i, "customerKey").toString();
      }
      EXPECT_EQ(keys.size(), 7) << column << desc;
      keys.removeDuplicates();
      EXPECT_EQ(keys.size(), 7) << column << desc;
    }
}

// A range of codes by age counts its customers per age first and reads the page from the
// ages it spans: its pages hold the customers in the order of the whole listing, across
// ages, the unknown age and birthdays a day either side of today's, in both directions.
TEST_F(CustomerListingTest, PagesByAgeOfACodeRangeHoldTheListingInItsOrder) {
  const QDate today = QDate::fromString(Str("SELECT CURDATE()"), Qt::ISODate);
  const QDate thirty = today.addYears(-30);
  const QList<QDate> birthdays = {
      thirty,           thirty.addDays(1),   thirty.addDays(-1),  today.addYears(-5),
      QDate(),          today.addYears(-5),  today.addYears(-80), QDate(),
      today.addDays(3), thirty.addDays(366), today.addYears(-5)};
  int number = 0;
  for (const QDate& birthday : birthdays) {
    // Codes out of the order of the keys.
    TCustomer& customer = Add("あ", QString::number(++number * 5 % 11 + 1));
    if (birthday.isValid()) {
      customer.Birthday().SetDate(EncodeDate(birthday.year(), birthday.month(), birthday.day()));
      FDb->SaveCustomer(customer);
    } else {
      // No birthday at all, as older data hold it.
      for (const char* table : {"customer", "customer_shop"})
        FDatabase->ExecSQL(QStringLiteral("UPDATE %1 SET birthday=NULL WHERE customerKey='%2'")
                               .arg(QLatin1String(table), customer.Key()));
    }
  }
  Add("い", "21");  // a code outside the range
  TCustomer& gone = Add("う", "13");
  FDb->DeleteCustomer(gone.Key());
  const QString age =
      "((YEAR(CURDATE())-YEAR(c.birthday)) - (RIGHT(CURDATE(),5)<RIGHT(c.birthday,5)))";
  for (const bool desc : {false, true}) {
    const QString direction = desc ? " DESC" : "";
    // The order of the whole listing (not GROUP_CONCAT's, which places the unknown age
    // elsewhere).
    const TQueryResult ordered = FDatabase->Connection()->Query(
        "SELECT c.customerKey FROM customer_shop p JOIN customer c ON "
        "(c.customerKey=p.customerKey) WHERE p.shopKey='12_3' AND c.deleted=0 AND p.code "
        "BETWEEN 1 AND 20 ORDER BY " +
        age + direction + ",CAST(p.code AS SIGNED)" + direction + ",c.customerKey" + direction);
    QStringList expected;
    for (int i = 0; i < ordered.RecordCount(); ++i) expected << ordered.Value(i, 0).toString();
    for (const int pageSize : {1, 3, 4, 20}) {
      TCustomerListingQuery query = CodesByAge();
      query.SortDesc = desc;
      query.PageSize = pageSize;
      QStringList keys;
      for (query.Offset = 0; query.Offset < 11; query.Offset += pageSize) {
        TQueryResult rows;
        EXPECT_EQ(FDb->ListCustomers(query, rows), 11);
        EXPECT_EQ(rows.RecordCount(), std::min(pageSize, 11 - query.Offset));
        for (int i = 0; i < rows.RecordCount(); ++i)
          keys << rows.Value(i, "customerKey").toString();
      }
      EXPECT_EQ(keys.join(',').toStdString(), expected.join(',').toStdString()) << desc << pageSize;
      TQueryResult rows;
      query.Offset = 11;
      EXPECT_EQ(FDb->ListCustomers(query, rows), 11);
      EXPECT_EQ(rows.RecordCount(), 0);
    }
  }
}

// Every entry of a customer carries the birthday and deletion mark of the customer's row,
// whichever save or deletion wrote them last, the entries it no longer holds among them.
TEST_F(CustomerListingTest, TheShopEntriesFollowTheCustomersBirthdayAndDeletion) {
  const QString copies =
      "SELECT GROUP_CONCAT(CONCAT(p.shopKey,'/',IFNULL(p.birthday,'-'),'/',p.customerDeleted,"
      "'/',p.birthday<=>c.birthday AND p.customerDeleted=c.deleted) ORDER BY p.shopKey) FROM "
      "customer_shop p JOIN customer c ON (c.customerKey=p.customerKey)";
  TCustomer& customer = Add("あ", "1");
  AddCode(customer, "2", "12_5");
  customer.Birthday().SetDate(EncodeDate(1990, 5, 1));
  FDb->SaveCustomer(customer);
  EXPECT_EQ(Str(copies), "12_3/1990-05-01/0/1,12_5/1990-05-01/0/1");

  // The entry of 12_5 given up, then a save that holds no entry at all.
  customer.Shops()[1]->SetDeleted(true);
  customer.Birthday().SetDate(EncodeDate(1991, 6, 2));
  FDb->SaveCustomer(customer);
  EXPECT_EQ(Str(copies), "12_3/1991-06-02/0/1,12_5/1991-06-02/0/1");
  customer.Shops().Clear();
  customer.Birthday().SetDate(0);  // none
  FDb->SaveCustomer(customer);
  EXPECT_EQ(Str(copies), "12_3/1899-12-30/0/1,12_5/1899-12-30/0/1");

  // The entries written alone keep the copies; a deletion marks them all.
  customer.Birthday().SetDate(EncodeDate(1992, 7, 3));
  FDb->SaveCustomer(customer);
  AddCode(customer, "3", "12_3");
  FDb->SaveCustomerShopParam(customer, "12_3");
  EXPECT_EQ(Str(copies), "12_3/1992-07-03/0/1,12_5/1992-07-03/0/1");
  FDb->DeleteCustomer(customer.Key());
  EXPECT_EQ(Str(copies), "12_3/1992-07-03/1/1,12_5/1992-07-03/1/1");
  TQueryResult rows;
  EXPECT_EQ(FDb->ListCustomers(CodesByAge(), rows), 0);
}

// Codes, types and tags are listed from the shop's entries and the copies they carry: in every
// column's order and direction, their pages hold the customers in the order of the whole
// listing over the customers' own rows, across ties, unknown values, codes out of the
// order of the keys, a deleted customer and codes outside the range.
TEST_F(CustomerListingTest, PagesOfCodesTypesAndTagsHoldTheListingInItsOrder) {
  struct TSeed {
    const char* Kana;
    const char* Family;
    int Sexuality;
    TCustomerType Type;
    const char* Visit;  // the last visit's date and staff, none when empty
    const char* Staff;
  };
  const TSeed seeds[] = {
      {"あ", "佐藤", 1, ctReturn, "2024-03-01", "ST1"},
      {"い", "鈴木", 0, ctNew, "", ""},
      {"あ", "佐藤", 1, ctReturn, "2024-03-01", "ST2"},
      {"う", "高橋", 0, ctFixed, "2024-01-05", "ST1"},
      {"え", "田中", 1, ctReturn, "", ""},
      {"あ", "伊藤", 0, ctReturn, "2024-02-01", ""},
      {"お", "渡辺", 1, ctNew, "2024-01-05", "ST2"},
      {"か", "山本", 0, ctReturn, "2024-02-01", "ST1"},
  };
  int number = 0;
  for (const TSeed& seed : seeds) {
    // Codes out of the order of the keys.
    TCustomer& customer = Add(QString::fromUtf8(seed.Kana), QString::number(++number * 5 % 9 + 1));
    customer.SetFamilyName(QString::fromUtf8(seed.Family));
    customer.SetSexuality(static_cast<qint8>(seed.Sexuality));
    customer.SetCustomerType(seed.Type);
    if (number % 2 == 1) customer.Tags().SetAsString("VIP;[END]");
    FDb->SaveCustomer(customer);
    if (*seed.Visit) {
      const QString slip = QStringLiteral("S%1").arg(number);
      AddPaidSlip(slip, customer.Key(), QString::fromUtf8(seed.Visit));
      if (*seed.Staff)
        FDatabase->ExecSQL("UPDATE slip SET staffKey='" + QString::fromUtf8(seed.Staff) +
                           "' WHERE slipKey='" + slip + "'");
      FDb->UpdateCustomerSummary(customer.Key());
    }
  }
  Add("き", "21").SetCustomerType(ctReturn);  // a code outside the range
  FDb->SaveCustomer(*FCustomers.back());
  TCustomer& gone = Add("く", "10");
  gone.SetCustomerType(ctReturn);
  FDb->SaveCustomer(gone);
  FDb->DeleteCustomer(gone.Key());
  // The choice of each method over the customers' own rows, by the method's ordinal.
  const QString choices[] = {"", "p.code BETWEEN 1 AND 20", "c.tags LIKE 'VIP;%'",
                             "c.customerType=2"};
  for (const TCustomerListingMethod method : {clmID, clmType, clmTag})
    for (int column = 0; column < clcColumnCount; ++column)
      for (const bool desc : {false, true}) {
        const QString direction = desc ? " DESC" : "";
        const TQueryResult ordered = FDatabase->Connection()->Query(
            "SELECT c.customerKey FROM customer_shop p JOIN customer c ON "
            "(c.customerKey=p.customerKey) LEFT OUTER JOIN customer_summary s ON "
            "(s.customerKey=c.customerKey) WHERE p.shopKey='12_3' AND c.deleted=0 AND " +
            choices[method] + " ORDER BY " + CustomerListingOrder(method, column, desc) +
            ",c.customerKey" + direction);
        QStringList expected;
        for (int i = 0; i < ordered.RecordCount(); ++i) expected << ordered.Value(i, 0).toString();
        ASSERT_EQ(expected.size(), method == clmID ? 8 : method == clmType ? 6 : 4);
        for (const int pageSize : {1, 3, 20}) {
          TCustomerListingQuery query;
          query.Method = method;
          query.Value = method == clmID ? "1" : method == clmType ? "2" : "VIP";
          query.Value2 = "20";
          query.ShopKey = "12_3";
          query.SortColumn = column;
          query.SortDesc = desc;
          query.PageSize = pageSize;
          QStringList keys;
          for (query.Offset = 0; query.Offset < expected.size(); query.Offset += pageSize) {
            TQueryResult rows;
            EXPECT_EQ(FDb->ListCustomers(query, rows), expected.size());
            for (int i = 0; i < rows.RecordCount(); ++i)
              keys << rows.Value(i, "customerKey").toString();
          }
          EXPECT_EQ(keys.join(',').toStdString(), expected.join(',').toStdString())
              << method << " " << column << " " << desc << " " << pageSize;
        }
      }
}

// An entry's copies follow every write of its customer or of the customer's summary: the
// saves with and without entries, entries written alone (a code that is no number among
// them), slips changing the last visit, a merge and a deletion.
TEST_F(CustomerListingTest, TheShopEntriesFollowEveryWriteOfTheirCustomer) {
  TCustomer& customer = Add("あ", "1");
  AddCode(customer, "2", "12_5");
  FDb->SaveCustomer(customer);
  TCustomer& other = Add("い", "3");
  // Per entry: shop, code's number, kana, family and first name, sex, type, deletion mark,
  // last visit, last staff, and whether the tags are the customer's.
  const auto copies = [&](const TCustomer& ACustomer) {
    return Str(
        "SELECT GROUP_CONCAT(CONCAT_WS('/',p.shopKey,p.codeNumber,p.kanaFamilyName,p.familyName,"
        "p.firstName,p.sexuality,p.customerType,p.customerDeleted,IFNULL(p.lastDate,'-'),"
        "IFNULL(p.lastStaffKey,'-'),p.tags<=>c.tags) ORDER BY p.shopKey SEPARATOR ' ') FROM "
        "customer_shop p JOIN customer c ON (c.customerKey=p.customerKey) WHERE p.customerKey='" +
        ACustomer.Key() + "'");
  };
  const auto visit = [&](const QString& ASlip, const TCustomer& ACustomer, const QString& ADate) {
    AddPaidSlip(ASlip, ACustomer.Key(), ADate);
    FDatabase->ExecSQL("UPDATE slip SET staffKey='ST" + ASlip + "' WHERE slipKey='" + ASlip + "'");
  };
  struct TStep {
    const char* Name;
    std::function<void()> Write;
    const char* Copies;
  };
  const TStep steps[] = {
      {"save",
       [&] {
         customer.SetKanaFamilyName("か");
         customer.SetFamilyName("加藤");
         customer.SetSexuality(1);
         customer.SetCustomerType(ctFixed);
         customer.Tags().SetAsString("VIP;[END]");
         FDb->SaveCustomer(customer);
       },
       "12_3/1/か/加藤/花子/1/3/0/-/-/1 12_5/2/か/加藤/花子/1/3/0/-/-/1"},
      {"an entry given up",
       [&] {
         customer.Shops()[1]->SetDeleted(true);
         customer.SetKanaFamilyName("き");
         FDb->SaveCustomer(customer);
       },
       "12_3/1/き/加藤/花子/1/3/0/-/-/1 12_5/2/き/加藤/花子/1/3/0/-/-/1"},
      {"a save without entries",
       [&] {
         customer.Shops().Clear();
         customer.SetFirstName("次郎");
         customer.SetSexuality(0);
         FDb->SaveCustomer(customer);
       },
       "12_3/1/き/加藤/次郎/0/3/0/-/-/1 12_5/2/き/加藤/次郎/0/3/0/-/-/1"},
      {"entries alone, a code that is no number",
       [&] {
         AddCode(customer, "A7", "12_3");
         FDb->SaveCustomerShopParam(customer, "12_3");
       },
       "12_3/0/き/加藤/次郎/0/3/0/-/-/1 12_5/2/き/加藤/次郎/0/3/0/-/-/1"},
      {"slips saved",
       [&] {
         visit("S1", customer, "2024-01-10");
         visit("S2", customer, "2024-02-10");
         FDb->UpdateCustomerSummary(customer.Key());
       },
       "12_3/0/き/加藤/次郎/0/3/0/2024-02-10/STS2/1 12_5/2/き/加藤/次郎/0/3/0/2024-02-10/STS2/1"},
      {"the last slip deleted",
       [&] {
         FDatabase->ExecSQL("UPDATE slip SET deleted=1 WHERE slipKey='S2'");
         FDb->UpdateCustomerSummary(customer.Key());
       },
       "12_3/0/き/加藤/次郎/0/3/0/2024-01-10/STS1/1 12_5/2/き/加藤/次郎/0/3/0/2024-01-10/STS1/1"},
      {"a merge into the customer",
       [&] {
         visit("S3", other, "2024-03-10");
         FDb->MergeCustomer(other.Key(), customer.Key(), "加藤 次郎", true);
       },
       "12_3/0/き/加藤/次郎/0/3/0/2024-03-10/STS3/1 12_5/2/き/加藤/次郎/0/3/0/2024-03-10/STS3/1"},
      {"every slip deleted",
       [&] {
         FDatabase->ExecSQL("UPDATE slip SET deleted=1");
         FDb->UpdateCustomerSummary(customer.Key());
       },
       "12_3/0/き/加藤/次郎/0/3/0/-//1 12_5/2/き/加藤/次郎/0/3/0/-//1"},
      {"a deletion", [&] { FDb->DeleteCustomer(customer.Key()); },
       "12_3/0/き/加藤/次郎/0/3/1/-//1 12_5/2/き/加藤/次郎/0/3/1/-//1"},
  };
  // The tag rows of the customers and those of their rows whose copies differ from their
  // entry's.
  const auto tagRows = [&](const char* AWhere) {
    return Int(QStringLiteral(
                   "SELECT COUNT(*) FROM customer_shop_tag t JOIN customer_shop p ON "
                   "(p.customerKey=t.customerKey AND p.shopKey=t.shopKey) WHERE t.customerKey IN "
                   "('%1','%2') AND %3")
                   .arg(customer.Key(), other.Key(), QLatin1String(AWhere)));
  };
  const char* const stale =
      "NOT (t.customerDeleted<=>p.customerDeleted AND t.birthday<=>p.birthday AND "
      "t.codeNumber<=>p.codeNumber AND t.familyName<=>p.familyName AND t.firstName<=>p.firstName "
      "AND t.kanaFamilyName<=>p.kanaFamilyName AND t.kanaFirstName<=>p.kanaFirstName AND "
      "t.sexuality<=>p.sexuality AND t.customerType<=>p.customerType AND t.lastDate<=>p.lastDate "
      "AND t.lastStaffKey<=>p.lastStaffKey)";
  other.Tags().SetAsString("VIP;[END]");
  FDb->SaveCustomer(other);
  for (const TStep& step : steps) {
    FDatabase->ExecSQL("UPDATE customer_shop SET updateKey='OLD'");
    const QStringList before = copies(customer).split(' ');
    step.Write();
    const QString after = copies(customer);
    EXPECT_EQ(after.toStdString(), step.Copies) << step.Name;
    // The tag rows carry the same copies: both entries of the customer, the other's one.
    EXPECT_EQ(tagRows("1"), 3) << step.Name;
    EXPECT_EQ(tagRows(stale), 0) << step.Name;
    // What changed is stamped for the synchronisation.
    for (int i = 0; i < before.size(); ++i) {
      if (after.split(' ').value(i) == before[i]) continue;
      EXPECT_NE(Str("SELECT updateKey FROM customer_shop WHERE customerKey='" + customer.Key() +
                    "' AND shopKey='" + before[i].section('/', 0, 0) + "'"),
                "OLD")
          << step.Name << " " << i;
    }
  }
  // The merged customer's entry is marked deleted with it.
  EXPECT_EQ(copies(other).toStdString(), "12_3/3/い/顧客い/花子/0/1/1/-/-/1");
}

// Every listing reads its customers from a key that holds what it needs: no table is read
// whole (a tag's from the shop's tag rows of the tag alone) and no customer row is read for
// the choice or the order.
TEST_F(CustomerListingTest, TheListingsReadTheirCustomersFromKeys) {
  for (int i = 1; i <= 30; ++i)
    Add(QStringLiteral("あ%1").arg(i), QString::number(i), i % 3 == 0 ? "VIP;[END]" : "");
  FDatabase->ExecSQL("ANALYZE TABLE customer, customer_shop, customer_summary, customer_shop_tag");
  struct TCase {
    TCustomerListingMethod Method;
    const char* Value;
    int Column;
    const char* Key;  // the key of the shop's entries the page walks in its order
  };
  const TCase cases[] = {{clmKana, "は", clcKana, nullptr},
                         {clmKana, "他", clcKana, nullptr},
                         {clmKana, "英", clcName, nullptr},
                         {clmID, "1", clcAge, nullptr},
                         {clmID, "1", clcCode, "idx_listing_code"},
                         {clmID, "1", clcName, "idx_listing_name"},
                         {clmID, "1", clcKana, "idx_listing_kana"},
                         {clmID, "1", clcSexuality, "idx_listing_sex"},
                         {clmID, "1", clcType, "idx_listing_type"},
                         {clmID, "1", clcLastDate, "idx_listing_visit"},
                         {clmID, "1", clcLastStaff, "idx_listing_staff"},
                         {clmType, "1", clcIcon, "idx_listing_type"},
                         {clmType, "1", clcSexuality, "idx_listing_sex"},
                         {clmTag, "VIP", clcLastDate, nullptr},
                         {clmTag, "VIP", clcKana, nullptr}};
  for (const TCase& c : cases) {
    TCustomerListingQuery query;
    query.Method = c.Method;
    query.Value = c.Value;
    query.Value2 = "2147483647";
    query.ShopKey = "12_3";
    query.SortColumn = c.Column;
    const TCustomerListingStatements statements = CustomerListingStatements(query);
    // By age, the shop's entries alone, from the key of their birthdays.
    EXPECT_EQ(!statements.Ages.isEmpty(), c.Column == clcAge) << c.Value;
    for (const QString* statement : {&statements.Count, &statements.Page, &statements.Ages}) {
      if (statement->isEmpty()) continue;
      const QString sql = ComposeSql(*statement, statements.Params);
      const TQueryResult plan = FDatabase->Connection()->Query("EXPLAIN " + sql);
      ASSERT_GT(plan.RecordCount(), 0) << sql.toStdString();
      bool tagRead = false;
      for (int row = 0; row < plan.RecordCount(); ++row) {
        const QString table = plan.Value(row, "table").toString();
        const QString access = plan.Value(row, "type").toString();
        const QString extra = plan.Value(row, "Extra").toString();
        if (table.startsWith("<derived")) continue;
        // A tag's customers: the shop's rows of the tag alone, from a key of the tag rows
        // (which carry the copies the page orders by), no more rows than the tag's; by kana
        // in the order of the kana key, index only. No entry is read to choose the page.
        if (c.Method == clmTag && (statement == &statements.Count ||
                                   plan.Value(row, "select_type").toString() != "PRIMARY")) {
          EXPECT_FALSE(tagRead) << "a second table: " << sql.toStdString();
          tagRead = true;
          EXPECT_TRUE(sql.contains("FROM customer_shop_tag p WHERE")) << sql.toStdString();
          EXPECT_EQ(table, "p") << sql.toStdString();
          const QString key = plan.Value(row, "key").toString();
          EXPECT_TRUE(key == "PRIMARY" || key == "idx_listing_kana") << key.toStdString();
          EXPECT_TRUE(access == "ref" || access == "range") << sql.toStdString();
          EXPECT_LT(plan.Value(row, "rows").toInt(), 20) << sql.toStdString();
          if (c.Column == clcKana && statement == &statements.Page) {
            EXPECT_EQ(key, "idx_listing_kana") << sql.toStdString();
            EXPECT_TRUE(extra.contains("Using index")) << extra.toStdString();
            EXPECT_FALSE(extra.contains("filesort")) << extra.toStdString();
          }
          continue;
        }
        EXPECT_NE(access, "ALL") << table.toStdString() << ": " << sql.toStdString();
        if (!statements.Ages.isEmpty() && plan.Value(row, "select_type").toString() != "PRIMARY") {
          EXPECT_EQ(table, "p") << sql.toStdString();
          EXPECT_EQ(plan.Value(row, "key").toString(), "idx_listing_age") << sql.toStdString();
          EXPECT_TRUE(extra.contains("Using index")) << extra.toStdString();
        }
        // Codes and types: the shop's entries alone, index only, the page in the order of
        // its key (no sort of every entry chosen) and the count from the codes' or the
        // type's key.
        if (c.Key && (statement == &statements.Count ||
                      plan.Value(row, "select_type").toString() != "PRIMARY")) {
          EXPECT_EQ(table, "p") << sql.toStdString();
          EXPECT_EQ(plan.Value(row, "key").toString(),
                    statement == &statements.Count
                        ? (c.Method == clmType ? "idx_listing_type" : "idx_listing_code")
                        : c.Key)
              << sql.toStdString();
          EXPECT_TRUE(extra.contains("Using index")) << extra.toStdString();
          EXPECT_FALSE(extra.contains("filesort"))
              << extra.toStdString() << ": " << sql.toStdString();
        }
        // A kana cell, 他 among them, reads only its part of the entries' kana key, and
        // nothing else when sorted by kana.
        const bool choosing = statement == &statements.Count ||
                              plan.Value(row, "select_type").toString() != "PRIMARY";
        if (c.Method == clmKana && choosing) {
          EXPECT_EQ(table, "p") << sql.toStdString();
          EXPECT_EQ(plan.Value(row, "key").toString(), "idx_listing_kana") << sql.toStdString();
          EXPECT_EQ(access, "range") << c.Value << ": " << sql.toStdString();
          if (c.Column == clcKana) {
            EXPECT_TRUE(extra.contains("Using index"))
                << extra.toStdString() << ": " << sql.toStdString();
          }
        }
        // No customer's row is read to choose or order the listing.
        if (choosing) {
          EXPECT_NE(table, "c") << sql.toStdString();
        }
      }
    }
  }
}

TEST_F(CustomerListingTest, TheOrderComesFromTheColumnTable) {
  struct TCase {
    TCustomerListingMethod Method;
    int Column;
    bool Desc;
    const char* Order;
  };
  const TCase cases[] = {
      {clmKana, clcIcon, false, "c.kanaFamilyName,c.kanaFirstName"},
      {clmKana, clcKana, true, "c.kanaFamilyName DESC,c.kanaFirstName DESC"},
      {clmID, clcCode, true, "CAST(p.code AS SIGNED) DESC"},
      {clmTag, clcName, false, "c.FamilyName,c.FirstName"},
      {clmType, clcType, true, "c.customerType DESC,CAST(p.code AS SIGNED) DESC"},
      {clmKana, clcLastStaff, false, "s.lastStaffKey,c.kanaFamilyName,c.kanaFirstName"},
      {clmID, 42, false, "CAST(p.code AS SIGNED)"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(CustomerListingOrder(c.Method, c.Column, c.Desc), c.Order) << c.Column;
  // Every order the table gives runs, the age among them.
  Add("あ", "1");
  for (int column = 0; column < clcColumnCount; ++column) {
    TCustomerListingQuery query;
    query.ShopKey = "12_3";
    query.Value = "あ";
    query.SortColumn = column;
    query.SortDesc = true;
    TQueryResult rows;
    EXPECT_EQ(FDb->ListCustomers(query, rows), 1) << column;
  }
}

TEST_F(CustomerListingTest, ASavedCustomerBelongsByTheListingsOwnRule) {
  TCustomer customer;
  customer.SetKanaFamilyName("ぱく");
  customer.SetCustomerType(ctFixed);
  customer.Tags().Add("VIP");
  TCustomerListingQuery query;
  struct TCase {
    TCustomerListingMethod Method;
    const char* Value;
    const char* Value2;
    const char* Kana;
    int Code;
    bool Belongs;
  };
  const TCase cases[] = {
      {clmKana, "は", "", "ぱく", 1, true},  {clmKana, "は", "", "ほし", 1, false},
      {clmKana, "英", "", "abe", 1, true},   {clmKana, "英", "", "#x", 1, true},
      {clmKana, "他", "", "山田", 1, true},  {clmKana, "他", "", "Abe", 1, false},
      {clmKana, "他", "", "ぱく", 1, false}, {clmKana, "他", "", "#1", 1, false},
      {clmKana, "あ", "", "", 1, false},     {clmID, "1", "10", "ぱく", 10, true},
      {clmID, "1", "10", "ぱく", -1, false}, {clmTag, "vip", "", "ぱく", 1, true},
      {clmTag, "V", "", "ぱく", 1, false},   {clmType, "3", "", "ぱく", 1, true},
      {clmType, "1", "", "ぱく", 1, false},
  };
  for (const TCase& c : cases) {
    query.Method = c.Method;
    query.Value = QString::fromUtf8(c.Value);
    query.Value2 = QString::fromUtf8(c.Value2);
    customer.SetKanaFamilyName(QString::fromUtf8(c.Kana));
    EXPECT_EQ(CustomerBelongsToListing(query, customer, c.Code), c.Belongs)
        << c.Value << " " << c.Kana;
  }
}

TEST_F(CustomerListingTest, AMergeMovesTheSlipsAndRebuildsTheDestination) {
  TCustomer& source = Add("あ1", "1");
  TCustomer& dest = Add("あ2", "2");
  AddPaidSlip("S1", source.Key(), "2024-01-10");
  AddPaidSlip("S2", source.Key(), "2024-02-10");
  AddPaidSlip("S3", dest.Key(), "2024-03-10");
  EXPECT_EQ(FDb->MergeCustomer(source.Key(), dest.Key(), "顧客あ2 花子", true) > 0, true);
  EXPECT_EQ(SlipOwners(), dest.Key() + "," + dest.Key() + "," + dest.Key());
  EXPECT_EQ(Int("SELECT deleted FROM customer WHERE customerKey='" + source.Key() + "'"), 1);
  // The destination's chain runs over the moved slips and its summary counts them.
  EXPECT_EQ(Str("SELECT nextKey FROM slip WHERE slipKey='S1'"), "S2");
  EXPECT_EQ(Int("SELECT allCount FROM customer_summary WHERE customerKey='" + dest.Key() + "'"), 3);
}

TEST_F(CustomerListingTest, AMergeWithoutMovingLeavesTheSlipsOnTheDeletedCustomer) {
  TCustomer& source = Add("あ1", "1");
  AddPaidSlip("S1", source.Key(), "2024-01-10");
  EXPECT_EQ(FDb->MergeCustomer(source.Key(), QString(), QString(), false), 0);
  EXPECT_EQ(SlipOwners(), source.Key());
  EXPECT_EQ(Int("SELECT deleted FROM customer WHERE customerKey='" + source.Key() + "'"), 1);
}

TEST_F(CustomerListingTest, AMergeThatFailsLateLeavesBothCustomersAsTheyWere) {
  TCustomer& source = Add("あ1", "1");
  TCustomer& dest = Add("あ2", "2");
  AddPaidSlip("S1", source.Key(), "2024-01-10");
  AddPaidSlip("S2", dest.Key(), "2024-03-10");
  FDb->Connection()->SetStatementHook([](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement && AEvent.Statement.startsWith("UPDATE customer SET"))
      throw EApplicationError("switched off");
  });
  EXPECT_THROW(FDb->MergeCustomer(source.Key(), dest.Key(), "顧客あ2 花子", true),
               EApplicationError);
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(SlipOwners(), source.Key() + "," + dest.Key());
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer WHERE deleted=1"), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer_summary"), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM slip WHERE nextKey<>''"), 0);
}

TEST_F(CustomerListingTest, AMergeIntoItselfIsRefusedAndWritesNothing) {
  TCustomer& source = Add("あ1", "1");
  AddPaidSlip("S1", source.Key(), "2024-01-10");
  EXPECT_THROW(FDb->MergeCustomer(source.Key(), source.Key().toLower(), "x", true),
               EApplicationError);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM customer WHERE deleted=1"), 0);
}

TEST_F(CustomerListingTest, SavedSearchesOfAShopNewestFirstAndTheHeadingAlone) {
  auto save = [&](const QString& AName, int AShopID, TDateTime ATime, const QStringList& AKeys) {
    TCustomerSearchResult result;
    result.SetShopID(AShopID);
    result.SetName(AName);
    result.SetSearchTime(ATime);
    for (const QString& key : AKeys) {
      auto customer = std::make_unique<TCustomer>();
      customer->SetKey(key);
      result.Founds().Add(customer.release());
    }
    FDb->SaveSearchResult(result);
    return result.Key();
  };
  const QString older = save("古い", 3, EncodeDate(2024, 1, 1), {"C1", "C2"});
  const QString newer = save("新しい", 3, EncodeDate(2024, 2, 1), {"C3"});
  const QString other = save("他店", 4, EncodeDate(2024, 3, 1), {"C4"});
  TObjectList<TCustomerSearchResult> list{true};
  ASSERT_EQ(FDb->LoadSavedSearches("12_3", list), 2);
  EXPECT_EQ(list[0]->Name(), "新しい");
  EXPECT_EQ(list[1]->TotalCount(), 2);
  EXPECT_EQ(FDb->LoadSavedSearchKeys("12_3"), QStringList({newer, older}));
  EXPECT_EQ(FDb->LoadSavedSearchKeys(""), QStringList({other, newer, older}));

  EXPECT_EQ(FDb->UpdateSearchResultHeading(older, "改名", "メモ", true), 1);
  std::unique_ptr<TCustomerSearchResult> loaded = FDb->LoadSearchResult(older);
  EXPECT_EQ(loaded->Name(), "改名");
  EXPECT_EQ(loaded->Memo(), "メモ");
  EXPECT_TRUE(loaded->Fixed());
  EXPECT_EQ(loaded->FoundKeys().Count(), 2);
  EXPECT_EQ(Int("SELECT found FROM search_results WHERE searchKey='" + older + "'"), 2);
  FDb->DeleteSearchResult(newer);
  EXPECT_EQ(FDb->LoadSavedSearchKeys("12_3"), QStringList({older}));
}

TEST_F(CustomerListingTest, ACustomerListReadsContactsAndShopEntriesPerListNotPerCustomer) {
  for (int i = 1; i <= 3; ++i) {
    TCustomer& customer = Add(QStringLiteral("あ%1").arg(i), QString::number(i));
    customer.AddContact(ckTel, QStringLiteral("03-0000-000%1").arg(i));
    if (i == 2) AddCode(customer, "77", "12_4");
    FDb->SaveCustomer(customer);
  }
  int statements = 0;
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) ++statements;
  });
  TObjectList<TCustomer> list{true};
  EXPECT_EQ(FDb->GetCustomerList("SELECT * FROM customer ORDER BY kanaFamilyName", list), 3);
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(statements, 3);
  ASSERT_EQ(list.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(list[i]->Contacts().Count(), 1) << i;
    EXPECT_EQ(list[i]->Contacts()[0]->Value(), QStringLiteral("03-0000-000%1").arg(i + 1));
    EXPECT_EQ(list[i]->GetCodeOfShop("12_3"), QString::number(i + 1));
  }
  EXPECT_EQ(list[1]->Shops().Count(), 2);
  EXPECT_EQ(list[1]->GetCodeOfShop("12_4"), "77");
}

TEST_F(CustomerListingTest, CustomersOfKeysComeOnceWithContactsAndShopEntriesInOrder) {
  QStringList keys;
  for (int i = 1; i <= 2; ++i) {
    TCustomer& customer = Add(QStringLiteral("い%1").arg(i), QString::number(i));
    for (int n = 1; n <= 3; ++n)
      customer.AddContact(ckTel, QStringLiteral("03-0000-00%1%2").arg(i).arg(n));
    AddCode(customer, "8" + QString::number(i), "12_9");
    AddCode(customer, "7" + QString::number(i), "12_4");
    FDb->SaveCustomer(customer);
    keys << customer.Key() << customer.Key();
  }
  int statements = 0;
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) ++statements;
  });
  TObjectList<TCustomer> list{true};
  EXPECT_EQ(FDb->GetCustomerListOfKeys(keys, list), 2);
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(statements, 3);
  for (const TCustomer* customer : list) {
    const QString i = customer->KanaFamilyName().right(1);
    QStringList values;
    for (const TContact* contact : customer->Contacts()) values << contact->Value();
    EXPECT_EQ(values, QStringList({"03-0000-00" + i + "1", "03-0000-00" + i + "2",
                                   "03-0000-00" + i + "3"}));
    QStringList shops;
    for (const TCustomerShopParam* entry : customer->Shops()) shops << entry->Key();
    EXPECT_EQ(shops, QStringList({"12_3", "12_4", "12_9"}));
  }
}

TEST_F(CustomerListingTest, CustomersOfKeysTakeEachKeyAsAValue) {
  const QString first = Add("あ1", "1").Key();
  const QString second = Add("あ2", "2").Key();
  Add("あ3", "3");
  TObjectList<TCustomer> list{true};
  // A key with a quote is a value like any other, and keys of no customer are left out.
  EXPECT_EQ(FDb->GetCustomerListOfKeys({first, "x') OR ('1'='1", second, "none"}, list), 2);
  QStringList keys;
  for (int i = 0; i < list.Count(); ++i) keys << list[i]->Key();
  keys.sort();
  QStringList expected{first, second};
  expected.sort();
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(FDb->GetCustomerListOfKeys({}, list), 0);
}

}  // namespace
}  // namespace pelok
