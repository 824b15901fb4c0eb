/*
 * Checks TCommonDatabase and the account it works for: marking rows deleted, update times, text
 * export, new numbers, settings and the log. The fixture creates the company tables, fills
 * FAccount with company 12 and shop 3 and then opens FDb on it, so the expected keys read 12_3. A
 * test that needs several connections at once gets them from NewDatabase and reads the outcome
 * through FDb.
 */
#include "databases/commondatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

#include "databases/accounts.h"
#include "lib/cashitems.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "tests/support/databasefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class CommonDatabaseTest : public test::TAccountDatabaseTest {
 protected:
  void SetUp() override {
    test::TAccountDatabaseTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it has to be asked for here
    // before the tables are created.
    if (HasFatalFailure()) return;
    CreateSchemaTables("company_common.sql");
    SetUpAccount(12, 3, "12_3");
    FDb = NewDatabase();
    ASSERT_TRUE(FDb->Connected());
  }

  // The object gets the address of FAccount, so the account must outlive it.
  std::unique_ptr<TCommonDatabase> NewDatabase() {
    return std::make_unique<TCommonDatabase>(&FAccount, false);
  }

  std::unique_ptr<TCommonDatabase> FDb;
};

TEST(CommonDatabaseAccount, MissingAccountIsRefused) {
  try {
    TCommonDatabase db(nullptr, false);
    FAIL();
  } catch (const EApplicationError& E) {
    EXPECT_EQ(E.Message(), QString::fromUtf8("アカウント情報が設定されていません"));
  }
  // Connection parameters of their own do not make up for a missing account.
  TStringList params;
  params.SetValues("Server", "127.0.0.1");
  params.SetValues("Port", "1");
  EXPECT_THROW(TCommonDatabase(nullptr, TConnectionParams::FromList(params), false),
               EApplicationError);
}

TEST(CommonDatabaseAccount, ShopKeyRolesAndEquality) {
  TAccount a;
  a.SetCompanyID(12);
  a.SetShopID(3);
  EXPECT_EQ(a.ShopKey(), "12_3");
  a.SetShopID(0);
  // The key is built from the numbers as they are now, and shop 0 still gives a full key.
  EXPECT_EQ(a.ShopKey(), "12_0");
  a.Roles().Add("Manager");
  a.DBParams().SetValues("Password", "x");
  // Role names are compared without regard to case, and Equals below does the same.
  EXPECT_TRUE(a.HasRole("MANAGER"));
  EXPECT_FALSE(a.HasRole("Staff"));
  auto b = TAccount::CreateFrom(&a);
  EXPECT_EQ(b->ShopKey(), "12_0");
  b->Roles().SetStrings(0, "manager");
  EXPECT_TRUE(a.Equals(b.get()));
  // Changing the shop of b leaves a as it was, which is why they now differ: CreateFrom makes a
  // separate copy.
  b->SetShopID(4);
  EXPECT_FALSE(a.Equals(b.get()));
  // The connection parameters, with the password, are no part of the property sheet.
  a.BuildProperties();
  EXPECT_FALSE(a.Properties().Text().contains("Password"));
}

TEST_F(CommonDatabaseTest, DeleteRecordMarksRowsAndEscapesTheUpdateKey) {
  FDb->ExecSQL(
      "INSERT INTO cash(companyID,shopID,cashID,deleted,updateKey) VALUES (12,3,1,0,'x'),"
      "(12,3,2,0,'x')");
  // An empty condition marks nothing; otherwise one forgotten condition would delete the whole
  // table.
  EXPECT_EQ(FDb->DeleteRecord("cash", ""), 0);
  // Set after FDb was opened and still used by the next write. The quote and the backslash would
  // break the statement if they were not escaped.
  FAccount.SetUpdateKey("o'brien\\");
  EXPECT_EQ(FDb->DeleteRecord("cash", "cashID=1"), 1);
  const TQueryResult rows = FDb->Select("SELECT deleted, updateKey FROM cash ORDER BY cashID");
  EXPECT_EQ(rows.Value(0, 0).toInt(), 1);
  EXPECT_EQ(rows.Value(0, 1).toString(), "o'brien\\");
  EXPECT_EQ(rows.Value(1, 0).toInt(), 0);
}

TEST_F(CommonDatabaseTest, TableUpdateTimeIsZeroWithoutRows) {
  EXPECT_EQ(FDb->GetTableUpdateTime("cash"), 0);
  FDb->ExecSQL(
      "INSERT INTO cash(companyID,shopID,cashID,updateTime,registerTime) VALUES "
      "(12,3,1,'2024-03-05 14:07:09','2020-01-01 00:00:00'),(12,4,2,'2024-03-06 08:00:00',NULL)");
  // The latest time of all rows counts: the 6th of shop 4, not the 5th of shop 3.
  EXPECT_EQ(FDb->GetTableUpdateTime("cash"), EncodeDate(2024, 3, 6) + EncodeTime(8, 0, 0, 0));
  // An empty column name stands for updateTime, and the last argument narrows the rows.
  EXPECT_EQ(FDb->GetTableUpdateTime("cash", "", "shopID=3"),
            EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0));
  // The NULL of the second row is passed over.
  EXPECT_EQ(FDb->GetTableUpdateTime("cash", "registerTime"), EncodeDate(2020, 1, 1));
  EXPECT_EQ(FDb->GetTableUpdateTime("cash", "", "shopID=9"), 0);
  // Fractions of a second, as DATETIME(6) columns give them.
  EXPECT_EQ(FDb->GetTableUpdateTime("(SELECT CAST('2024-03-05 14:07:09.123456' AS DATETIME(6)) AS "
                                    "updateTime) v"),
            EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 123));
}

TEST_F(CommonDatabaseTest, ExportWritesCommaTextInCp932) {
  QTemporaryDir dir;
  FDb->ExecSQL("CREATE TABLE e (a VARCHAR(20), b INT, c VARCHAR(20))");
  // 髙 is in CP932 but not in the plain JIS set, so it shows that the right encoding is used.
  FDb->ExecSQL(QString::fromUtf8(
      "INSERT INTO e VALUES ('髙橋, 花子', 1, NULL), ('say \"hi\"', NULL, 'plain'), ('', 3, "
      "'a b')"));
  const QString name = dir.path() + "/export.csv";
  // The result is 3 because the heading line is not counted. The sort puts the row with a NULL in
  // b last.
  EXPECT_EQ(FDb->ExportData(name, "SELECT * FROM e ORDER BY b IS NULL, b", true), 3);
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Texts with a comma, a quote or a space are quoted and inner quotes doubled. NULL and an empty
  // text both leave the field empty here.
  EXPECT_EQ(file.readAll(),
            EncodeCp932(QString::fromUtf8("a,b,c\r\n\"髙橋, 花子\",1,\r\n,3,\"a b\"\r\n"
                                          "\"say \"\"hi\"\"\",,plain\r\n")));
  // Dates and numbers in the program's own forms.
  EXPECT_EQ(FDb->ExportData(name,
                            "SELECT CAST('2024-03-05' AS DATE), CAST('2024-03-05 14:07:09' AS "
                            "DATETIME), CAST(1.5 AS DECIMAL(10,3)), 2.25e0",
                            false),
            1);
  // QFile does not open a file that is already open, and reopening reads the new content from its
  // start.
  file.close();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The date and time are quoted for the space between them, and 1.500 loses its trailing zeros.
  EXPECT_EQ(file.readAll(), QByteArray("2024/03/05,\"2024/03/05 14:07:09\",1.5,2.25\r\n"));
  // A text a spreadsheet would run opens as text; a negative number keeps its sign.
  EXPECT_EQ(FDb->ExportData(name, "SELECT '=1+1', '@x', -5, CAST(-1.5 AS DECIMAL(10,2))", false),
            1);
  file.close();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("'=1+1,'@x,-5,-1.5\r\n"));
  EXPECT_EQ(FDb->ExportData(name, "SELECT a FROM e WHERE b = 3", false), 1);
  file.close();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // An empty text alone on its line is written as two quotes, so the record does not look like a
  // blank line.
  EXPECT_EQ(file.readAll(), QByteArray("\"\"\r\n"));
}

TEST_F(CommonDatabaseTest, NewCashNumberSkipsDeletedRowsAndStampsTheItem) {
  // The clock stands still so that the register time can be compared exactly.
  test::TPinnedClock clock(EncodeDate(2024, 3, 5) + EncodeTime(10, 0, 0, 0));
  TCashItem item;
  item.ApplyShopParam(3, "12_3");
  EXPECT_EQ(FDb->GetNewCashID(&item), 1);
  EXPECT_EQ(item.Key(), "CASH_12_3_1");
  EXPECT_EQ(item.RegisterTime(), EncodeDate(2024, 3, 5) + EncodeTime(10, 0, 0, 0));
  FDb->ExecSQL(
      "INSERT INTO cash(companyID,shopID,cashID,deleted) VALUES (12,3,5,1),(12,4,9,0),(13,3,20,0)");
  // Only company 12 with shop 3 counts, deleted rows included: the highest number is 5, so the
  // next is 6. The 9 and the 20 belong to others.
  EXPECT_EQ(FDb->GetNewCashID(&item), 6);
  EXPECT_EQ(item.ID(), 6);
  EXPECT_EQ(item.Key(), "CASH_12_3_6");
}

// Two workstations save a new cash entry of the same shop at the same moment: the second
// draws its number only after the first one's row is committed.
TEST_F(CommonDatabaseTest, ConcurrentNewNumbersNeverCollide) {
  FDb->ExecSQL("INSERT INTO cash(companyID,shopID,cashID,deleted) VALUES (12,3,5,1)");
  auto first = NewDatabase();
  auto second = NewDatabase();
  TCashItem a, b;
  a.ApplyShopParam(3, "12_3");
  b.ApplyShopParam(3, "12_3");
  // The inner function reads the item when it is called, not when it is made, so the statement
  // holds the number assigned in between. It keeps a reference, so the item must live until the
  // save is over. The true passed to sql_param adds the comma after each value.
  auto compose = [](const TCashItem& AItem) {
    return [&AItem] {
      return QStringLiteral(
                 "REPLACE INTO cash(companyID,shopID,cashID,shopKey,cashKey,deleted,updateKey,"
                 "updateTime) VALUES (12,3,") +
             TDatabase::sql_param(AItem.ID(), true) + TDatabase::sql_param(AItem.ShopKey(), true) +
             TDatabase::sql_param(AItem.Key(), true) + "0,'12_3',NOW())";
    };
  };
  // These flags fix the order: the second save starts once the first has its number, and the first
  // goes on once the second is seen waiting.
  std::atomic<bool> firstDrew{false}, secondWaiting{false};
  std::thread one([&] {
    first->SaveNumbered(
        first->CashNumberDraw(3), true,
        [&](int AID) {
          // Staying in this callback keeps the first save open between drawing its number and
          // writing its row, the moment when a second draw could get the same number.
          first->AssignCashID(&a, AID);
          firstDrew = true;
          while (!secondWaiting) QThread::msleep(5);
        },
        compose(a));
  });
  while (!firstDrew) QThread::msleep(5);
  // Asked before the second thread starts, so that the connection is not used from two threads at
  // once.
  const qulonglong secondThread = second->Connection()->ThreadID();
  std::thread two([&] {
    second->SaveNumbered(
        second->CashNumberDraw(3), true, [&](int AID) { second->AssignCashID(&b, AID); },
        compose(b));
  });
  // The second save is waiting for the first one's lock before it can draw.
  for (int i = 0; i < 1000 && !secondWaiting; ++i) {
    // INFO holds the statement a connection is running, so GET_LOCK there shows that the second
    // save has reached the lock. FDb asks over its own connection, as the other two are busy.
    secondWaiting = FDb->GetIntValue(QStringLiteral("SELECT COUNT(*) FROM "
                                                    "information_schema.PROCESSLIST WHERE ID=%1 "
                                                    "AND INFO LIKE '%GET_LOCK%'")
                                         .arg(secondThread)) > 0;
    // 1000 rounds of 5 ms limit the wait to about five seconds plus the time of the queries.
    if (!secondWaiting) QThread::msleep(5);
  }
  if (!secondWaiting) secondWaiting = true;  // let the threads finish before failing
  // Both threads write to a and b, so the numbers may be read only after the joins.
  one.join();
  two.join();
  // The deleted row holds 5, so the first save gets 6 and the second, which sees that row
  // committed, gets 7.
  EXPECT_EQ(a.ID(), 6);
  EXPECT_EQ(b.ID(), 7);
  EXPECT_EQ(FDb->GetStringValue("SELECT GROUP_CONCAT(cashKey ORDER BY cashID) FROM cash WHERE "
                                "deleted=0"),
            "CASH_12_3_6,CASH_12_3_7");
}

TEST_F(CommonDatabaseTest, DirectSettingRowsFallBackAndEscape) {
  // A literal 0 could also pass as a null pointer and so as a text, which may clash with the
  // overload that begins with the section; a named int cannot.
  const int companyRow = 0;
  FDb->WriteSetting(companyRow, "Point", "Rate", "0.2");
  // With false only the shop's own row is asked, so the company's value stays unseen and the
  // default is returned; with true the company row is the fallback.
  EXPECT_EQ(FDb->ReadSetting("Point", "Rate", "def", false), "def");
  EXPECT_EQ(FDb->ReadSetting("Point", "Rate", "def", true), "0.2");
  EXPECT_EQ(FDb->ReadSetting(companyRow, "Point", "Rate", "def"), "0.2");
  EXPECT_EQ(FDb->GetStringValue("SELECT shopKey FROM setting WHERE shopID=0"), "12_0");
  const QString value = "it's \"x\" \\ y";
  FDb->WriteSetting("Mail's", "Last", value);
  EXPECT_EQ(FDb->ReadSetting("Mail's", "Last", "", false), value);
  // Without a shop number the value goes to the shop of the account.
  EXPECT_EQ(FDb->GetStringValue("SELECT shopKey FROM setting WHERE shopID=3"), "12_3");
}

TEST_F(CommonDatabaseTest, AddLogWritesOneRowWhateverTheLevel) {
  // Neither level is filtered out, and the line break in the message must come back unchanged.
  FDb->AddLog(6, "it's\r\na notice", 0, "");
  FDb->AddLog(8, "debug", 7, "source");
  const TQueryResult rows = FDb->Select(
      "SELECT companyID, shopID, shopKey, level, message, status, source, updateKey, "
      "time IS NOT NULL FROM log ORDER BY id");
  ASSERT_EQ(rows.RecordCount(), 2);
  // Company, shop and both keys come from the account, as the call passes only level, message,
  // status and source.
  EXPECT_EQ(rows.Row(0), QVariantList({12, 3, "12_3", 6, "it's\r\na notice", 0, "", "12_3", 1}));
  EXPECT_EQ(rows.Value(1, 3).toInt(), 8);
  EXPECT_EQ(rows.Value(1, 6).toString(), "source");
}

}  // namespace
}  // namespace pelok
