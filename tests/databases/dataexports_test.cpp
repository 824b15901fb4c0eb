/*
 * Runs business data exports against a test database and compares the CSV they write, line by
 * line, with the rows seeded by SQL. A shared helper exports to a temporary file, decodes it and
 * checks the returned row count against the lines, so the tests can look at row choice, order and
 * formatting. The other tests work on the statement itself: which texts count as a single SELECT,
 * and how the filter becomes SQL conditions put in place of a marker.
 */
#include "databases/dataexports.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class DataExportsTest : public test::TStorageTest {
 protected:
  void SetUp() override {
    TStorageTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the insert would run on a database that may not be there.
    if (HasFatalFailure()) return;
    FDatabase->ExecSQL(
        "INSERT INTO shop(companyID,shopID,shopKey,name,deleted) VALUES "
        "(12,1,'12_1','本店',0),(12,2,'12_2','支店',0)");
  }
  // The file's lines, read back from CP932.
  QStringList Export(TExportDataType AType, const TExportFilter& AFilter,
                     const QString& AStatement = QString()) {
    // The name is the same for each call, so a second export in one test has to replace the first
    // file's content; leftover lines would break the count check below.
    const QString file = FDir.filePath("out.csv");
    // An empty AStatement selects the built-in statement of the type. The result counts data rows
    // only, without the header.
    const int count = ExportBusinessData(
        *FDb, file, AStatement.isEmpty() ? BuiltInExportStatement(AType) : AStatement, AType,
        AFilter, true);
    QFile in(file);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // Only an export with rows must end in a line break; one with just the header may go either
    // way.
    EXPECT_TRUE(bytes.endsWith("\r\n") || count == 0);
    const QStringList lines = SplitLines(DecodeCp932(bytes));
    // One line more than the count, for the header, which is there even when no row matches.
    EXPECT_EQ(lines.size(), count + 1);
    return lines;
  }
  // Filter for one whole calendar month, both ends included: Term(2025, 1) runs from 1 to 31
  // January. An empty shop key leaves the shops unrestricted.
  static TExportFilter Term(int AYear, int AMonth, const QString& AShopKey = QString()) {
    TExportFilter filter;
    filter.EnabledDate = true;
    filter.StartDate = EncodeDate(AYear, AMonth, 1);
    filter.EndDate = EncodeDate(AYear, AMonth, QDate(AYear, AMonth, 1).daysInMonth());
    filter.ShopKey = AShopKey;
    return filter;
  }
  QTemporaryDir FDir;
};

// Each of slips b, c and e fails one condition: deleted, unpaid, or dated 1 February. Slips d and
// a remain, and d comes first because rows go by date (5 January before 10 January), not by
// insertion or shop.
TEST_F(DataExportsTest, SlipExportListsOnlyPaidLiveSlipsOfTheTerm) {
  FDatabase->ExecSQL(
      "INSERT INTO slip(companyID,shopKey,slipKey,slipID,date,isPaid,deleted,totalSalesWithTax,"
      "taxRate) VALUES (12,'12_1','a',1,'2025-01-10',1,0,1100,0.1),"
      "(12,'12_1','b',2,'2025-01-11',1,1,2200,0.1),"   // deleted
      "(12,'12_1','c',3,'2025-01-12',0,0,3300,0.1),"   // not paid
      "(12,'12_2','d',4,'2025-01-05',1,0,4400,0.08),"  // the other shop
      "(12,'12_1','e',5,'2025-02-01',1,0,5500,0.1)");  // the next month
  const QStringList all = Export(edtSlip, Term(2025, 1));
  EXPECT_EQ(all.value(0),
            "店舗名,伝票番号,日付,技術売上,店販売上,総売上,税額,税込総売上,現金売上,カード売上,"
            "商品券売上,税種別,税率");
  ASSERT_EQ(all.size(), 3);
  // The sales columns the insert leaves out appear as empty fields, not as 0.
  EXPECT_EQ(all[1], "支店,4,2025/01/05,,,,,4400,,,,税別,0.08");
  EXPECT_EQ(all[2], "本店,1,2025/01/10,,,,,1100,,,,税別,0.1");
  // With the shop key given, slip d of the other shop drops out too, leaving the header and slip
  // a.
  const QStringList one = Export(edtSlip, Term(2025, 1, "12_1"));
  ASSERT_EQ(one.size(), 2);
  EXPECT_TRUE(one[1].startsWith("本店,1,2025/01/10,")) << one[1].toStdString();
  EXPECT_TRUE(one[1].endsWith(",税別,0.1")) << one[1].toStdString();
}

// Four entries give two data rows: number 3 has direction 1 and number 4 is deleted. The tax type
// is stored as 2 or 1 and printed as 税込 or 税別, and the two rows differ in both type and rate, so
// one value used for the whole file would show.
TEST_F(DataExportsTest, CashExportBooksEachRowsOwnTaxTypeAndRate) {
  FDatabase->ExecSQL(
      "INSERT INTO cash(companyID,shopID,cashID,shopKey,direction,date,time,price,taxType,"
      "taxRate,memo,deleted) VALUES "
      "(12,1,1,'12_1',-1,'2025-01-10',1000,1100,2,0.1,'文具',0),"
      "(12,1,2,'12_1',-1,'2025-01-11',1000,500,1,0.08,'お茶',0),"
      "(12,1,3,'12_1',1,'2025-01-12',1000,900,2,0.1,'入金',0),"
      "(12,1,4,'12_1',-1,'2025-01-13',1000,700,2,0.1,'削除',1)");
  const QStringList lines = Export(edtCash, Term(2025, 1));
  ASSERT_EQ(lines.size(), 3) << lines.join('|').toStdString();
  EXPECT_EQ(lines[0], "部門名,連番,日付,時刻,金額,分類,税種別,税率,摘要");
  EXPECT_EQ(lines[1], "本店,1,2025/01/10,1000,1100,,税込,0.1,文具");
  EXPECT_EQ(lines[2], "本店,2,2025/01/11,1000,500,,税別,0.08,お茶");
}

// A statement stored in the company's settings may only read: anything but one SELECT is
// refused with a message before the server sees it, and the table stays.
TEST_F(DataExportsTest, AStoredStatementThatIsNotOneSelectIsRefused) {
  FDatabase->ExecSQL("CREATE TABLE victim (id INT)");
  const QString file = FDir.filePath("refused.csv");
  for (const char* statement :
       {"SELECT 1; DROP TABLE victim", "SELECT 1;DROP TABLE victim;", "DROP TABLE victim",
        "-- SELECT\nDELETE FROM shop", "SELECT 1 /*!; DROP TABLE victim */",
        "/*!50000 DROP TABLE victim*/ SELECT 1", "SELECT 1 AS `a\\`; DROP TABLE victim; -- `",
        "SELECTED", ""}) {
    try {
      ExportBusinessData(*FDb, file, QString::fromUtf8(statement), edtCustomer, {}, true);
      // Reached only if nothing was thrown. The failure is not fatal, so the remaining statements
      // are still tried.
      ADD_FAILURE() << "ran: " << statement;
    } catch (const EApplicationError& E) {
      EXPECT_EQ(E.Message(),
                "設定「[SQL] Export_c」の文は SELECT 文ひとつではないため実行できません");
    }
  }
  // Both shops from SetUp are still there, so the DELETE hidden behind a comment line did not run.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM shop"), 2);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() "
                "AND table_name='victim'"),
            1);
  // The refusal comes before the output file is created.
  EXPECT_FALSE(QFile::exists(file));
  // Comments before it, a trailing ";" and a ";" inside quoted text are a single SELECT.
  for (const char* statement : {"-- 顧客\n/* 一覧 */ select 'a;b' AS x;", "SELECT\n1"})
    EXPECT_TRUE(IsSingleSelect(QString::fromUtf8(statement))) << statement;
}

// The conditions start with AND, so the placeholder must stand after an existing WHERE condition.
// The day is not padded ('2024-12-1'), a form MySQL accepts as a date.
TEST_F(DataExportsTest, ConditionsEscapeTheShopKeyAndFollowThePlaceholder) {
  TExportFilter filter = Term(2024, 12, "12_1' OR '1'='1");
  const QString conditions = ExportConditions(edtSlip, filter);
  EXPECT_EQ(conditions,
            " AND slip.date BETWEEN '2024-12-1' AND '2024-12-31' AND slip.shopKey='12_1\\' OR "
            "\\'1\\'=\\'1'");
  // This slip belongs to 12_1 and lies in the term, so it would be exported if the quote ended the
  // key and the OR took effect. One line, the header, is the right result.
  FDatabase->ExecSQL(
      "INSERT INTO slip(companyID,shopKey,slipKey,slipID,date,isPaid,deleted) VALUES "
      "(12,'12_1','a',1,'2024-12-10',1,0)");
  // The quote is part of the key: nothing matches, nothing is injected.
  EXPECT_EQ(Export(edtSlip, filter).size(), 1);
  // The customer export has no term, only the shop.
  TExportFilter customers;
  customers.ShopKey = "12_1";
  EXPECT_EQ(ExportConditions(edtCustomer, customers), " AND c.shopKey='12_1'");
  // Only the first placeholder; a statement without one runs unfiltered.
  EXPECT_EQ(ExportStatementWithConditions("A <WHERE> B <WHERE>", edtCustomer, customers),
            "A  AND c.shopKey='12_1' B <WHERE>");
  EXPECT_EQ(ExportStatementWithConditions("SELECT 1", edtCustomer, customers), "SELECT 1");
}

}  // namespace
}  // namespace pelok
