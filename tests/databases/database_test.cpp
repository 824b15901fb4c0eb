#include "databases/database.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "tests/support/databasefixture.h"

namespace pelok {
namespace {

using test::TDatabaseTest;

TEST(DatabaseSqlParam, FormsAndTrailingComma) {
  EXPECT_EQ(TDatabase::sql_param(7, true), "7,");
  EXPECT_EQ(TDatabase::sql_param(-12), "-12");
  EXPECT_EQ(TDatabase::sql_param(qint64(9007199254740993LL)), "9007199254740993");
  EXPECT_EQ(TDatabase::sql_param(1.5, true), "1.500,");
  EXPECT_EQ(TDatabase::sql_param(0.1), "0.100");
  EXPECT_EQ(TDatabase::sql_param(1.234567), "1.23457");
  EXPECT_EQ(TDatabase::sql_param(8.0), "8.000");
  EXPECT_EQ(TDatabase::sql_param(-2.5), "-2.500");
  EXPECT_EQ(TDatabase::sql_param(QStringLiteral("it's\nok")), "'it\\'s\\nok'");
  EXPECT_EQ(TDatabase::sql_param("", true), "'',");
  const TDateTime at = EncodeDate(2019, 10, 1) + EncodeTime(9, 5, 0, 0);
  EXPECT_EQ(TDatabase::sql_param(at, "yyyy-MM-dd HH:nn:ss"), "'2019-10-01 09:05:00'");
  EXPECT_EQ(TDatabase::sql_param(at, QStringLiteral("yyyy-MM-dd"), true), "'2019-10-01',");
}

TEST(DatabaseSqlParam, EscapesEveryCharacterTheServerReadsSpecially) {
  const QString text = QStringLiteral("\\'\"!") + QChar(0) + QStringLiteral("\n\r") + QChar(26);
  EXPECT_EQ(TDatabase::mysql_real_escape_string(text), "\\\\\\'\\\"\\!\\0\\n\\r\\Z");
  // The backslash goes first, so the backslashes added later are not doubled.
  EXPECT_EQ(TDatabase::mysql_real_escape_string("\\n"), "\\\\n");
}

TEST(DatabaseConnect, UnreachableServerLeavesObjectUnconnectedWithoutError) {
  TStringList params;
  params.SetValues("Server", "127.0.0.1");
  params.SetValues("Port", "1");  // nothing listens on a privileged port here
  params.SetValues("User_Name", "nobody");
  params.SetValues("Password", "secret-word-42");
  params.SetValues("CharacterSet", "utf8");
  TDatabase db(params);
  EXPECT_FALSE(db.Connected());
  EXPECT_FALSE(db.ConnectError().isEmpty());
  EXPECT_FALSE(db.ConnectError().contains("secret-word-42"));
  EXPECT_EQ(db.Params().Values("Database"), "pelok");
  EXPECT_EQ(db.Params().Values("CharacterSet"), "utf8mb4");
  EXPECT_THROW(db.ExecSQL("SELECT 1"), EDatabaseError);
}

TEST_F(TDatabaseTest, StringsRoundTripByteIdentical) {
  const QString han = QString::fromUtf8("\xF0\xA0\xAE\xB7");  // 𠮷, outside the BMP
  const QStringList texts = {
      QStringLiteral("'"),
      QStringLiteral("\""),
      QStringLiteral("\\"),
      QStringLiteral("!"),
      QString(QChar(0)),
      QStringLiteral("\n"),
      QStringLiteral("\r\n"),
      QString(QChar(26)),
      han,
      QStringLiteral("ends with a backslash\\"),
      QStringLiteral("\\'"),
      QStringLiteral("\\n is not a line feed"),
      QStringLiteral("a") + QChar(0) + QStringLiteral("b'c\"d!e\\f\rg\nh") + QChar(26) + han +
          QString::fromUtf8("吉野家😀"),
  };
  FDatabase->ExecSQL(
      "CREATE TABLE texts (id INT PRIMARY KEY, short_text VARCHAR(200), long_text TEXT)");
  QString batch;
  for (int i = 0; i < texts.size(); ++i)
    batch += "INSERT INTO texts VALUES (" + TDatabase::sql_param(i, true) +
             TDatabase::sql_param(texts[i], true) + TDatabase::sql_param(texts[i]) + ");\r\n";
  EXPECT_EQ(FDatabase->ExecSQL(batch), texts.size());

  const TQueryResult rows =
      FDatabase->Select("SELECT id, short_text, long_text, HEX(long_text) FROM texts ORDER BY id");
  ASSERT_EQ(rows.RecordCount(), texts.size());
  for (int i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows.Rows[i][0].toLongLong(), i);
    EXPECT_EQ(rows.Rows[i][1].toString(), texts[i]);
    EXPECT_EQ(rows.Rows[i][2].toString(), texts[i]);
    EXPECT_EQ(rows.Rows[i][3].toString().toLatin1(), texts[i].toUtf8().toHex().toUpper());
  }
  // A value read back can be searched for with the same formatting.
  EXPECT_EQ(FDatabase->GetIntValue("SELECT id FROM texts WHERE short_text = " +
                                   TDatabase::sql_param(texts.last())),
            texts.size() - 1);
}

TEST_F(TDatabaseTest, FailingStatementOfBatchReportsServerErrorAndConnectionGoesOn) {
  FDatabase->ExecSQL("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20))");
  const QString batch =
      "INSERT INTO t VALUES (1, 'one');\r\n"
      "INSERT INTO missing_table VALUES (2, 'two');\r\n"
      "INSERT INTO t VALUES (3, 'three');";
  try {
    FDatabase->ExecSQL(batch);
    FAIL() << "the batch should fail";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.ServerCode(), 1146);  // ER_NO_SUCH_TABLE
    EXPECT_TRUE(E.Message().contains("missing_table")) << E.Message().toStdString();
    EXPECT_EQ(E.Statement(), batch);
  }
  // The statement after the failing one never ran; the connection takes the next command.
  EXPECT_EQ(FDatabase->GetStringValue("SELECT GROUP_CONCAT(id ORDER BY id) FROM t"), "1");
  EXPECT_EQ(FDatabase->ExecSQL("INSERT INTO t VALUES (4, 'four'); UPDATE t SET name = 'x'"), 3);
  EXPECT_EQ(FDatabase->GetIntValue("SELECT COUNT(*) FROM t WHERE name = 'x'"), 2);

  // A syntax error in the middle of a batch and a failing query behave the same way.
  EXPECT_THROW(FDatabase->ExecSQL("DELETE FROM t WHERE id = 4; SELEC 1; DELETE FROM t"),
               EDatabaseError);
  EXPECT_THROW(FDatabase->Select("SELECT nothing FROM t"), EDatabaseError);
  EXPECT_EQ(FDatabase->GetIntValue("SELECT COUNT(*) FROM t"), 1);
}

TEST_F(TDatabaseTest, SelectReadsTypedValuesAndNulls) {
  FDatabase->ExecSQL(
      "CREATE TABLE v (i INT, u BIGINT UNSIGNED, d DOUBLE, s VARCHAR(10), b VARBINARY(4), n INT)");
  FDatabase->ExecSQL("INSERT INTO v VALUES (-5, 18446744073709551615, 2.25, 'abc', x'00ff', NULL)");
  const TQueryResult rows = FDatabase->Select("  show columns FROM v");
  EXPECT_EQ(rows.RecordCount(), 6);
  const TQueryResult v = FDatabase->Select("SELECT * FROM v");
  ASSERT_EQ(v.RecordCount(), 1);
  EXPECT_EQ(v.Fields, QStringList({"i", "u", "d", "s", "b", "n"}));
  const QVariantList& row = v.Rows[0];
  EXPECT_EQ(row[0].toLongLong(), -5);
  EXPECT_EQ(row[1].toULongLong(), 18446744073709551615ULL);
  EXPECT_EQ(row[2].toDouble(), 2.25);
  EXPECT_EQ(row[3].toString(), "abc");
  EXPECT_EQ(row[4].toByteArray(), QByteArray("\x00\xff", 2));
  EXPECT_TRUE(row[5].isNull());
  EXPECT_TRUE(FDatabase->GetValue("SELECT n FROM v WHERE i = 0").isNull());
  EXPECT_EQ(FDatabase->GetStringValue("SELECT n FROM v"), "");
  EXPECT_EQ(FDatabase->GetIntValue("SELECT n FROM v"), 0);
}

TEST_F(TDatabaseTest, SessionIsUtf8mb4WithBackslashEscapes) {
  EXPECT_EQ(FDatabase->GetStringValue("SELECT @@character_set_client"), "utf8mb4");
  EXPECT_EQ(FDatabase->GetStringValue("SELECT @@character_set_connection"), "utf8mb4");
  EXPECT_FALSE(
      FDatabase->GetStringValue("SELECT @@SESSION.sql_mode").contains("NO_BACKSLASH_ESCAPES"));
  EXPECT_TRUE(FDatabase->Version().contains("MariaDB"));
}

TEST_F(TDatabaseTest, LostLinkReconnectsOnPingAndOnNextStatement) {
  FDatabase->SetDatabaseName(FDatabaseName);
  const auto other = Connect();
  ASSERT_TRUE(other->Connected());

  auto killFirst = [&] {
    const qint64 id = FDatabase->GetIntValue("SELECT CONNECTION_ID()");
    other->ExecSQL("KILL CONNECTION " + TDatabase::sql_param(id));
    return id;
  };

  qint64 killed = killFirst();
  EXPECT_TRUE(FDatabase->Ping());
  EXPECT_NE(FDatabase->GetIntValue("SELECT CONNECTION_ID()"), killed);

  killed = killFirst();
  FDatabase->ExecSQL("CREATE TABLE after_kill (id INT)");
  EXPECT_NE(FDatabase->GetIntValue("SELECT CONNECTION_ID()"), killed);
  // The new session has the same settings and database as the old one.
  EXPECT_EQ(FDatabase->GetStringValue("SELECT DATABASE()"), FDatabaseName);
  EXPECT_EQ(FDatabase->GetStringValue("SELECT @@character_set_client"), "utf8mb4");
  EXPECT_FALSE(
      FDatabase->GetStringValue("SELECT @@SESSION.sql_mode").contains("NO_BACKSLASH_ESCAPES"));
}

}  // namespace
}  // namespace pelok
