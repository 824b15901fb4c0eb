/*
 * Checks the import of Japan Post's postal code file and the searches over the imported codes. The
 * tests build the file's text line by line, write it to a temporary directory and import it, then
 * read the table directly or through the search functions. An import replaces the whole table, so
 * a failed or empty one has to leave the former codes in place. A statement hook counts the INSERT
 * statements, which shows how the rows are grouped.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "databases/connection.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class PostNoStorageTest : public test::TStorageTest {
 protected:
  void SetUp() override {
    test::TStorageTest::SetUp();
    if (HasFatalFailure()) return;
    CreateSchemaTables("system_tables.sql");
  }
  // One line of Japan Post's file with the code, city and town given.
  static QString Line(const QString& APostNo, const QString& ACity, const QString& ATown) {
    return QStringLiteral(
               "01101,\"060  \",\"%1\",\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼ\",\"ﾁｮｳ\",\"北海道\","
               "\"%2\",\"%3\",0,0,1,0,0,0\r\n")
        .arg(APostNo, ACity, ATown);
  }
  // Each call uses a new file name. The file is closed when the local QFile is destroyed on
  // return, so the content is on disk before the caller imports it.
  QString WriteFile(const QString& AText) {
    const QString name = FDir.filePath(QStringLiteral("KEN_ALL%1.CSV").arg(++FFiles));
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EncodeCp932(AText));
    return name;
  }
  // Imports and counts the INSERT statements sent.
  int Import(const QString& AText, int* AInserts = nullptr) {
    int inserts = 0;
    // The hook refers to a local counter, so it must be removed on both ways out, before the
    // counter is gone.
    FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
      if (AEvent.Point == spBeforeStatement && AEvent.Statement.contains("INSERT INTO")) ++inserts;
    });
    const QString file = WriteFile(AText);
    try {
      const int count = FDb->ImportPostNo(file);
      FDb->Connection()->SetStatementHook(nullptr);
      if (AInserts) *AInserts = inserts;
      return count;
    } catch (...) {
      FDb->Connection()->SetStatementHook(nullptr);
      throw;
    }
  }
  QStringList Codes(const QList<TPostNoParam>& AList) {
    QStringList codes;
    for (const TPostNoParam& p : AList) codes << p.PostNo1 + p.PostNo2 + ":" + p.Town;
    return codes;
  }

  QTemporaryDir FDir;
  int FFiles = 0;
};

TEST_F(PostNoStorageTest, ImportWritesValidLinesInStatementsOfAThousand) {
  QString text;
  // The codes run from 0700000 to 0702499 and stay clear of the 060 and 064 codes searched below.
  for (int i = 0; i < 2500; ++i)
    text += Line(QStringLiteral("07%1").arg(i, 5, 10, QChar('0')), "札幌市", "町");
  text += "1,2,3,4,5,6,7,8,9,10,11,12,13,14\r\n1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\r\n";
  text += Line("0600042", "札幌市中央区", "大通西（１～１９丁目）");
  text += Line("0640941", "a\"\"b\\c", "以下に掲載がない場合");
  text += Line("0640942", "100%", "x");
  int inserts = 0;
  // Of 2505 lines, the two with 14 and 16 fields are dropped, leaving 2500 + 3 = 2503 rows. In
  // groups of 1000 that is 1000 + 1000 + 503, so three statements.
  EXPECT_EQ(Import(text, &inserts), 2503);
  EXPECT_EQ(inserts, 3);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM postno"), 2503);
  // The numeric code loses its leading zero, the old code its padding, and the town is split at
  // the full-width brackets.
  EXPECT_EQ(Str("SELECT CONCAT_WS('|',stateCode,localGovernmentCode,oldPostNo,townName,townName2,"
                "hasChome,updateKey) FROM postno WHERE postNo='0600042'"),
            "1|1101|060|大通西|１～１９丁目|1|SYSTEM");

  QString address;
  EXPECT_TRUE(FDb->FindAddressFromPostNo("0640941", address));
  EXPECT_EQ(address, "a\"b\\c");  // quotes and backslashes stored whole; no town
  // Only the plain seven digits match; a miss also clears the address left from the call before.
  EXPECT_FALSE(FDb->FindAddressFromPostNo("064-0941", address));
  EXPECT_EQ(address, "");

  QList<TPostNoParam> found;
  // Part of a code is matched from its start. An underscore or percent sign in the search text
  // stands for itself, so 06_ finds nothing and a percent sign finds only the city that contains
  // one.
  EXPECT_EQ(FDb->FindAddressFromPostNo("064", found), 2);
  EXPECT_EQ(Codes(found).join(' '), "0640941: 0640942:x");
  EXPECT_EQ(FDb->FindAddressFromPostNo("064-", found), 0);
  EXPECT_EQ(FDb->FindAddressFromPostNo("06_", found), 0);
  EXPECT_EQ(FDb->FindAddressFromAddress("%", found), 1);
  EXPECT_EQ(Codes(found).join(' '), "0640942:x");
  // The match runs across the border of city and town: 札幌市中央区 followed by 大通西.
  EXPECT_EQ(FDb->FindAddressFromAddress("央区大通", found), 1);
  EXPECT_EQ(FDb->FindAddressFromAddress("'", found), 0);
}

TEST_F(PostNoStorageTest, FailedOrEmptyImportKeepsTheOldCodes) {
  ASSERT_EQ(Import(Line("1000001", "千代田区", "千代田")), 1);
  // no valid line
  EXPECT_EQ(Import("1,2,3\r\n"), 0);
  // a file cut in the middle of its 2,000th line, after two statements' worth of rows
  QString text;
  for (int i = 0; i < 2000; ++i) text += Line(QStringLiteral("0600001"), "c", "t");
  // The last line ends in "c","t",0,0,1,0,0,0 and CRLF, 21 characters. Removing 20 leaves only the
  // opening quote of the city field.
  text.chop(20);
  try {
    Import(text);
    ADD_FAILURE() << "a cut file was imported";
  } catch (const EInOutError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("の最後の行（2000行目）が途中で切れています")))
        << e.Message().toStdString();
  }
  // a missing file
  EXPECT_THROW(FDb->ImportPostNo(FDir.filePath("none.csv")), EInOutError);

  EXPECT_EQ(Str("SELECT GROUP_CONCAT(postNo) FROM postno"), "1000001");
  // Exactly one table may match, so a failed import must not leave a second postno table behind.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE() "
                "AND table_name LIKE 'postno%'"),
            1);
}

// Lines that cannot be read are left out and named with their numbers and reasons; the rest
// replace the table.
TEST_F(PostNoStorageTest, BrokenLinesAreSkippedAndNamed) {
  ASSERT_EQ(Import(Line("1000001", "千代田区", "千代田")), 1);
  QString text = Line("0600001", "札幌市", "北一条西");
  text +=
      "01101,\"060  \",\"0600002\",\"ﾎｯｶｲﾄﾞｳ\",\"ｻｯﾎﾟﾛｼ\",\"ﾁｮｳ\",\"北海道\",\"札幌市\","
      "\"北一条西,0,0,1,0,0,0\r\n";
  text += "1,2,3,4,5,6,7,8,9,10,11,12,13,14\r\n";
  text += "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\r\n";
  text += "\r\n";
  text += Line("01234567890", "札幌市", "北二条西");
  text += Line("0600004", "札幌市", QString(256, QChar(0x5317)));
  text += Line("0600005", "札幌市", "北五条西").replace(",0,0,1,0,0,0", ",0,0,300,0,0,0");
  text += Line("0600006", "札幌市", "北六条西");
  QList<TPostNoSkippedLine> skipped;
  EXPECT_EQ(FDb->ImportPostNo(WriteFile(text), &skipped), 2);
  QStringList lines;
  for (const TPostNoSkippedLine& line : skipped)
    lines << QString::number(line.Line) + ":" + line.Reason;
  EXPECT_EQ(lines, QStringList({
                       "2:引用符（\"）が閉じていません",
                       "3:項目数が14です（15項目の行だけを読み込みます）",
                       "4:項目数が16です（15項目の行だけを読み込みます）",
                       "6:「郵便番号」が長すぎます（10文字まで）",
                       "7:「町域名」が長すぎます（255文字まで）",
                       "8:「フラグ3」の値が範囲外です（-128～127）",
                   }));
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(postNo ORDER BY postNo) FROM postno"), "0600001,0600006");
}

TEST_F(PostNoStorageTest, FileWithByteOrderMarkIsReadInItsEncoding) {
  QFile file(FDir.filePath("utf8.csv"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(EncodeUtf8(Line("1000001", "千代田区", "①"), true));
  // The QFile stays in scope here, so it is closed by hand to flush its buffer before the import
  // opens the file.
  file.close();
  EXPECT_EQ(FDb->ImportPostNo(file.fileName()), 1);
  EXPECT_EQ(Str("SELECT townName FROM postno"), "①");
}

}  // namespace
}  // namespace pelok
