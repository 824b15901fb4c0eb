#include "databases/database.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "databases/connection.h"
#include "databases/databasemonitor.h"
#include "databases/sqlmarkers.h"
#include "databases/storagerows.h"
#include "lib/clock.h"
#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "tests/support/databasefixture.h"
#include "tests/support/droppinglistener.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

using test::TDatabaseTest;
using test::TDroppingListener;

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
  TDatabase db(TConnectionParams::FromList(params));
  EXPECT_FALSE(db.Connected());
  EXPECT_FALSE(db.ConnectError().isEmpty());
  EXPECT_FALSE(db.ConnectError().contains("secret-word-42"));
  EXPECT_EQ(db.Params().Database, "pelok");
  EXPECT_EQ(db.Params().CharacterSet, "utf8mb4");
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
    EXPECT_EQ(rows.Value(i, 0).toLongLong(), i);
    EXPECT_EQ(rows.Value(i, 1).toString(), texts[i]);
    EXPECT_EQ(rows.Value(i, 2).toString(), texts[i]);
    EXPECT_EQ(rows.Value(i, 3).toString().toLatin1(), texts[i].toUtf8().toHex().toUpper());
  }
  // A value read back can be searched for with the same formatting.
  EXPECT_EQ(FDatabase->GetIntValue("SELECT id FROM texts WHERE short_text = " +
                                   TDatabase::sql_param(texts.last())),
            texts.size() - 1);
}

// A link allows one statement per call: a text that travels as one statement (a stored
// export, a trigger) cannot carry a second, whichever way it is sent.
TEST_F(TDatabaseTest, ALinkRefusesASecondStatementInATextSentAsOne) {
  TConnection link(ServerConnection(FDatabaseName));
  link.Open(1);
  ASSERT_TRUE(link.Connected()) << link.ConnectError().toStdString();
  link.Exec("CREATE TABLE victim (id INT)");
  const QString twice = "SELECT 1; DROP TABLE victim";
  auto kindOf = [](const std::function<void()>& ARun) {
    try {
      ARun();
    } catch (const EDatabaseError& E) {
      return E.Kind();
    }
    return dekOther;
  };
  EXPECT_EQ(kindOf([&] { link.ExecStatement(twice); }), dekSyntax);
  EXPECT_EQ(kindOf([&] { link.QueryInBlocks(twice, 10, [](const TQueryResult&) {}); }), dekSyntax);
  EXPECT_EQ(kindOf([&] { link.QueryBound(twice, {}); }), dekSyntax);
  EXPECT_EQ(link.Query("SELECT COUNT(*) FROM victim").Int64(0, 0), 0);
  // A batch the program composed still runs, a statement at a time.
  EXPECT_EQ(link.Exec("INSERT INTO victim VALUES (1); INSERT INTO victim VALUES (2)"), 2);
  EXPECT_EQ(link.QueryAll("SELECT 1; SELECT COUNT(*) FROM victim").size(), 2);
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
    // The statement the server refused, not the whole batch.
    EXPECT_EQ(E.Statement(), "INSERT INTO missing_table VALUES (2, 'two')");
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

// A large result comes a block at a time; the last block carries the columns also when
// no row is left, and the connection serves the next statement afterwards, also after a
// reader that stopped part-way.
TEST_F(TDatabaseTest, RowsInBlocksKeepOrderAndColumns) {
  FDatabase->ExecSQL("CREATE TABLE b (id INT PRIMARY KEY, name VARCHAR(20))");
  FDatabase->ExecSQL("INSERT INTO b VALUES (1,'a'),(2,NULL),(3,'c'),(4,'d'),(5,'e')");
  struct TCase {
    const char* Sql;
    QStringList Blocks;
    qint64 Count;
  };
  const TCase cases[] = {
      {"SELECT id, name FROM b ORDER BY id", {"1a,2", "3c,4d", "5e"}, 5},
      {"SELECT id, name FROM b WHERE id<5 ORDER BY id", {"1a,2", "3c,4d", ""}, 4},
      {"SELECT id, name FROM b WHERE id>9", {""}, 0},
  };
  for (const TCase& c : cases) {
    QStringList blocks;
    const qint64 count = FDatabase->SelectInBlocks(c.Sql, 2, [&](const TQueryResult& ARows) {
      EXPECT_EQ(ARows.Fields(), QStringList({"id", "name"}));
      QStringList rows;
      for (int row = 0; row < ARows.RecordCount(); ++row)
        rows << ARows.Text(row, 0) + ARows.Text(row, 1);
      blocks << rows.join(',');
    });
    EXPECT_EQ(blocks, c.Blocks) << c.Sql;
    EXPECT_EQ(count, c.Count) << c.Sql;
  }
  EXPECT_THROW(FDatabase->SelectInBlocks(
                   "SELECT id FROM b ORDER BY id", 1,
                   [](const TQueryResult&) { throw EInOutError(QStringLiteral("書けません")); }),
               EInOutError);
  EXPECT_EQ(FDatabase->GetIntValue("SELECT COUNT(*) FROM b"), 5);
}

TEST_F(TDatabaseTest, SelectReadsTypedValuesAndNulls) {
  FDatabase->ExecSQL(
      "CREATE TABLE v (i INT, u BIGINT UNSIGNED, d DOUBLE, s VARCHAR(10), b VARBINARY(4), n INT)");
  FDatabase->ExecSQL("INSERT INTO v VALUES (-5, 18446744073709551615, 2.25, 'abc', x'00ff', NULL)");
  const TQueryResult rows = FDatabase->Select("  show columns FROM v");
  EXPECT_EQ(rows.RecordCount(), 6);
  const TQueryResult v = FDatabase->Select("SELECT * FROM v");
  ASSERT_EQ(v.RecordCount(), 1);
  EXPECT_EQ(v.Fields(), QStringList({"i", "u", "d", "s", "b", "n"}));
  const QVariantList& row = v.Row(0);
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

TEST_F(TDatabaseTest, TransactionLeavesNothingOfAFailedBatchAndConnectionGoesOn) {
  FDatabase->ExecSQL("CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20)) ENGINE=InnoDB");
  const QStringList good = {"INSERT INTO t VALUES (1, 'one')", "INSERT INTO t VALUES (2, 'two')",
                            "UPDATE t SET name = 'x' WHERE id = 1"};
  for (int failing = 1; failing < good.size(); ++failing) {
    SCOPED_TRACE(failing);
    QStringList batch = good;
    batch[failing] = "INSERT INTO t VALUES (1, 'duplicate')";
    try {
      FDatabase->ExecTransaction(batch.join(";\r\n"));
      FAIL() << "the batch should fail";
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.ServerCode(), 1062);  // ER_DUP_ENTRY, the server's own error
    }
    EXPECT_EQ(FDatabase->GetIntValue("SELECT COUNT(*) FROM t"), 0);
  }
  // The same connection then works normally, inside and outside a transaction.
  EXPECT_EQ(FDatabase->ExecTransaction(good.join(";\r\n") + ";"), 3);
  EXPECT_EQ(FDatabase->GetStringValue("SELECT GROUP_CONCAT(name ORDER BY id) FROM t"), "x,two");
  FDatabase->ExecSQL("INSERT INTO t VALUES (3, 'three')");
  EXPECT_EQ(FDatabase->GetIntValue("SELECT @@in_transaction"), 0);
  EXPECT_EQ(FDatabase->GetRecordCount("t"), 3);
}

TEST_F(TDatabaseTest, BoundValuesReachTheServerUnchanged) {
  FDatabase->ExecSQL("CREATE TABLE kv (k VARCHAR(20), v TEXT, n INT)");
  const QString value =
      QStringLiteral("it's \"quoted\" \\ :NAME ; --") + QString::fromUtf8("\xF0\xA0\xAE\xB7");
  EXPECT_EQ(FDatabase->ExecSQL("INSERT INTO kv VALUES (:K, :V, :N)",
                               {{"k", "a:b"}, {"V", value}, {"n", 42}}),
            1);
  // A marker inside quoted text is text, not a marker.
  const TQueryResult rows = FDatabase->Select("SELECT v, n, ':K' FROM kv WHERE k = :K AND n = :N",
                                              {{"K", "a:b"}, {"N", 42}});
  ASSERT_EQ(rows.RecordCount(), 1);
  EXPECT_EQ(rows.Value(0, 0).toString(), value);
  EXPECT_EQ(rows.Value(0, 1).toLongLong(), 42);
  EXPECT_EQ(rows.Value(0, 2).toString(), ":K");
  EXPECT_TRUE(FDatabase->Select("SELECT v FROM kv WHERE k = :K", {{"K", QVariant()}}).IsEmpty());
  EXPECT_THROW(FDatabase->Select("SELECT v FROM kv WHERE k = :MISSING", {}), EDatabaseError);
}

TEST_F(TDatabaseTest, ForgottenStatementsAreClosedOnTheServerAndPreparedAgain) {
  // The session's own counters of statements prepared and closed, read unprepared.
  auto count = [this](const char* AName) {
    const TQueryResult rows = FDatabase->Select(QStringLiteral(
        "SELECT VARIABLE_NAME, VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
        "WHERE VARIABLE_NAME LIKE 'COM_STMT_%'"));
    for (int i = 0; i < rows.RecordCount(); ++i)
      if (rows.Value(i, 0).toString() == QLatin1String(AName)) return rows.Value(i, 1).toLongLong();
    return qint64(-1);
  };
  const QString sql = QStringLiteral("SELECT :N + 1");
  auto select = [&] { return FDatabase->Select(sql, {{"N", 41}}).Value(0, 0).toLongLong(); };
  ASSERT_EQ(select(), 42);
  const qint64 prepares = count("COM_STMT_PREPARE");
  const qint64 closes = count("COM_STMT_CLOSE");
  EXPECT_EQ(select(), 42);
  EXPECT_EQ(count("COM_STMT_PREPARE"), prepares);
  FDatabase->Connection()->ForgetPrepared();
  EXPECT_EQ(count("COM_STMT_CLOSE"), closes + 1);
  EXPECT_EQ(select(), 42);
  EXPECT_EQ(count("COM_STMT_PREPARE"), prepares + 1);
}

// The server keeps each prepared statement parsed, about half a kilobyte per value marker:
// a link keeps statements of 65,535 markers in all, the least recently used closed first.
TEST_F(TDatabaseTest, LargeStatementsKeptPerLinkAreBoundedByTheirMarkers) {
  TConnection& link = *FDatabase->Connection();
  auto status = [this](const char* AName) {
    return FDatabase
        ->Select(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                "WHERE VARIABLE_NAME='%1'")
                     .arg(QLatin1String(AName)))
        .Value(0, 0)
        .toLongLong();
  };
  auto memory = [this] {
    return FDatabase
        ->Select(QStringLiteral("SELECT MEMORY_USED FROM information_schema.PROCESSLIST WHERE "
                                "ID=CONNECTION_ID()"))
        .Value(0, 0)
        .toLongLong();
  };
  // A statement of 30,000 markers less AIndex (each text its own).
  auto write = [&](int AIndex) {
    const int markers = 30000 - AIndex;
    QString sql = QStringLiteral("DO ?");
    for (int i = 1; i < markers; ++i) sql += QStringLiteral(",?");
    link.ExecPositional(sql,
                        std::vector<TConnection::TPositionalValue>(markers, {"1", false, false}));
  };
  const qint64 base = memory();
  write(1);
  const qint64 one = memory() - base;
  write(2);
  const qint64 prepares = status("Com_stmt_prepare");
  const qint64 closes = status("Com_stmt_close");
  // Two fit; a third closes the one used least recently.
  write(1);
  write(3);
  EXPECT_EQ(status("Com_stmt_close"), closes + 1);
  write(1);
  EXPECT_EQ(status("Com_stmt_prepare"), prepares + 1) << "the statement used last was closed";
  write(2);
  EXPECT_EQ(status("Com_stmt_prepare"), prepares + 2);
  for (int rows = 4; rows < 10; ++rows) write(rows);
  EXPECT_LT(memory() - base, one * 5 / 2) << "one statement: " << one;
}

TEST_F(TDatabaseTest, CountsClearsListsAndMetadata) {
  FDatabase->SetDatabaseName(FDatabaseName);
  FDatabase->ExecSQL(
      "CREATE TABLE b (id INT PRIMARY KEY, name VARCHAR(10)); CREATE TABLE a (x INT, y INT);"
      "INSERT INTO b VALUES (1,'p'),(2,'q'),(3,'r')");
  EXPECT_EQ(FDatabase->GetRecordCount("b"), 3);
  EXPECT_EQ(FDatabase->GetRecordCount("b", "id > 1"), 2);
  EXPECT_EQ(FDatabase->ClearTable("b", "id = 3"), 1);
  EXPECT_EQ(FDatabase->GetFloatValue("SELECT AVG(id) FROM b"), 1.5);
  FDatabase->ClearTable("b");
  EXPECT_EQ(FDatabase->GetRecordCount("b"), 0);

  TStringList list;
  EXPECT_EQ(FDatabase->GetTableNames(list), 2);
  EXPECT_EQ(list.CommaText(), "a,b");
  EXPECT_EQ(FDatabase->GetFieldNames("a", list), 2);
  EXPECT_EQ(list.CommaText(), "x,y");
  EXPECT_GT(FDatabase->GetCatalogNames(list), 0);
  EXPECT_GE(list.IndexOf(FDatabaseName), 0);

  list.SetCommaText("k1,k2,k3");
  EXPECT_EQ(TDatabase::GetListForSQL(list), "'k1','k2','k3'");
  // A key holding a quote stays one value of the list.
  list.Clear();
  list.Add("k'1) OR (1=1");
  EXPECT_EQ(TDatabase::GetListForSQL(list), "'k\\'1) OR (1=1'");
  list.Clear();
  EXPECT_EQ(TDatabase::GetListForSQL(list), "");
}

TEST_F(TDatabaseTest, SavedStatementFileIsUtf8WithBomAndCrLf) {
  QTemporaryDir dir;
  FDatabase->SetDebugFolder(dir.path() + "/debug");
  test::TPinnedClock clock(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 123));
  FDatabase->ExecSQL(
      QString::fromUtf8("CREATE TABLE a (id INT);\nINSERT INTO a VALUES (1) -- 予約"), true);
  const QString name = dir.path() + "/debug/20240305_140709123.sql";
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  EXPECT_EQ(
      file.readAll(),
      QByteArray("\xEF\xBB\xBF") +
          QString::fromUtf8("CREATE TABLE a (id INT);\r\nINSERT INTO a VALUES (1) -- 予約\r\n")
              .toUtf8());
  EXPECT_EQ(TDatabase::LoadSQL(name),
            QString::fromUtf8("CREATE TABLE a (id INT);\r\nINSERT INTO a VALUES (1) -- 予約\r\n"));
  EXPECT_EQ(TDatabase::LoadSQL(dir.path() + "/none.sql"), "");

  // A failed statement leaves no copy.
  clock.Set(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 10, 0));
  EXPECT_THROW(FDatabase->ExecSQL("INSERT INTO missing VALUES (1)", true), EDatabaseError);
  EXPECT_EQ(QDir(dir.path() + "/debug").entryList(QDir::Files).size(), 1);
}

// Statement files are read in name order: every kept statement gets its own name, later than
// the one before, also when it comes within the same millisecond.
TEST_F(TDatabaseTest, KeptStatementsGetDistinctNamesInTheirOrder) {
  QTemporaryDir dir;
  FDatabase->SetDebugFolder(dir.path() + "/debug");
  QDir folder(dir.path() + "/debug");
  const auto keptTexts = [&] {
    QStringList texts;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
      texts << TDatabase::LoadSQL(folder.filePath(name)).trimmed();
    return texts;
  };
  {
    // The second statement finds the clock still on the first one's millisecond, and the
    // third finds it moved on.
    const TDateTime day = EncodeDate(2024, 3, 5);
    const std::vector<TDateTime> times = {
        day + EncodeTime(14, 7, 9, 123), day + EncodeTime(14, 7, 9, 123),
        day + EncodeTime(14, 7, 9, 124), day + EncodeTime(14, 7, 9, 130)};
    size_t call = 0;
    SetClock([&] { return times[std::min(call++, times.size() - 1)]; });
    for (const char* statement : {"DO 1", "DO 2", "DO 3"}) FDatabase->ExecSQL(statement, true);
    ResetClock();
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
              QStringList(
                  {"20240305_140709123.sql", "20240305_140709124.sql", "20240305_140709130.sql"}));
    EXPECT_EQ(keptTexts(), QStringList({"DO 1", "DO 2", "DO 3"}));
  }
  // On the running clock, a quick series keeps every statement in its order.
  folder.removeRecursively();
  QStringList sent;
  for (int i = 0; i < 40; ++i) {
    sent << QStringLiteral("DO %1").arg(i);
    FDatabase->ExecSQL(sent.last(), true);
  }
  EXPECT_EQ(keptTexts(), sent);
}

TEST_F(TDatabaseTest, TraceFileHoldsStatementsOnlyWhileEnabledAndNoPassword) {
  QTemporaryDir dir;
  TStringList params;
  ServerParams(params, FDatabaseName);
  params.SetValues("MonitorBy", "FlatFile");
  params.SetValues("MonitorFileName", dir.path() + "/trace.log");
  TDatabase db(TConnectionParams::FromList(params));
  ASSERT_TRUE(db.Connected());
  ASSERT_NE(db.Monitor(), nullptr);
  db.GetStringValue("SELECT 'before'");
  db.SetEnabledTrace(true);
  db.GetStringValue("SELECT 'while'");
  db.SetEnabledTrace(false);
  db.GetStringValue("SELECT 'after'");
  QFile file(dir.path() + "/trace.log");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray trace = file.readAll();
  EXPECT_TRUE(trace.contains("SELECT 'while'"));
  EXPECT_FALSE(trace.contains("before"));
  EXPECT_FALSE(trace.contains("after"));
  EXPECT_FALSE(trace.contains(params.Values("Password").toUtf8()));

  params.SetValues("MonitorBy", "REMOTE");
  TDatabase remote(TConnectionParams::FromList(params));
  EXPECT_EQ(remote.Monitor(), nullptr);
}

// Statement files and traces go to the user's data folder: an installed program's folder
// is read-only. The test runs itself again with the program folder mounted read-only in a
// namespace of its own (as root, permissions alone would not stop a write).
TEST_F(TDatabaseTest, StatementFilesAndTracesLeaveAReadOnlyProgramFolderAlone) {
  const QString folder = ProgramFolder();
  if (qEnvironmentVariableIsEmpty("PELOK_READ_ONLY_PROGRAM_FOLDER")) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PELOK_READ_ONLY_PROGRAM_FOLDER"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QStringLiteral("unshare"),
        {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && "
                        "exec \"$2\" \"$3\""),
         QStringLiteral("sh"), folder, QCoreApplication::applicationFilePath(),
         QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name())});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    return;
  }
  // The folder is read-only indeed.
  ASSERT_FALSE(QFile(folder + QStringLiteral("probe.txt")).open(QIODevice::WriteOnly));
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  SetUserDataFolder(data.path());
  test::TPinnedClock clock(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 123));

  // The trace: by default, by a relative name, by a full name.
  const QString elsewhere = data.filePath(QStringLiteral("other/trace.log"));
  const struct {
    QString Setting, File;
  } traces[] = {{QString(), data.filePath("sqlmonitor.log")},
                {QStringLiteral("logs\\sql.log"), data.filePath("logs/sql.log")},
                {elsewhere, elsewhere}};
  for (const auto& trace : traces) {
    TStringList params;
    ServerParams(params, FDatabaseName);
    params.SetValues("MonitorBy", "FLATFILE");
    params.SetValues("MonitorFileName", trace.Setting);
    TDatabase db(TConnectionParams::FromList(params));
    ASSERT_TRUE(db.Connected());
    ASSERT_NE(db.Monitor(), nullptr);
    EXPECT_EQ(db.Monitor()->FileName(), trace.File);
    db.SetEnabledTrace(true);
    db.GetStringValue("SELECT 'traced'");
    QFile file(trace.File);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << trace.File.toStdString();
    EXPECT_TRUE(file.readAll().contains("SELECT 'traced'"));
  }

  // A statement kept by ExecSQL, one saved without a name, and the sync mode's copy.
  TDatabase db(FDatabase->Params());
  ASSERT_TRUE(db.Connected());
  db.ExecSQL("CREATE TABLE kept (id INT)", true);
  EXPECT_TRUE(QFileInfo::exists(data.filePath("debug/20240305_140709123.sql")));
  EXPECT_GT(db.SaveSQL("SELECT 1"), 0);
  EXPECT_TRUE(QFileInfo::exists(data.filePath("SQL_20240305_140709_123.sql")));
  db.SetSyncMode(true);
  db.ExecSQL("DROP TABLE kept", true);
  EXPECT_TRUE(QFileInfo::exists(data.filePath("sync/upload/20240305_140709123.sql")));
}

TEST(DatabaseSharedConnection, FourImmediateAttemptsThenTheFailedConnectionIsReused) {
  // The process-wide connection lives until the process ends, so this runs in a child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TDroppingListener listener;
        TStringList params;
        params.SetValues("Server", "127.0.0.1");
        params.SetValues("Port", QString::number(listener.Port()));
        TDatabase first(TConnectionParams::FromList(params), true);
        const int afterFirst = listener.Accepted();
        TDatabase second(TConnectionParams::FromList(params), true);
        const bool sameConnection = first.Connection() == second.Connection();
        const int afterSecond = listener.Accepted();
        std::fprintf(stderr, "attempts %d %d connected %d %d same %d\n", afterFirst, afterSecond,
                     first.Connected(), second.Connected(), sameConnection);
        std::_Exit(afterFirst == 4 && afterSecond == 4 && !first.Connected() &&
                           !second.Connected() && sameConnection
                       ? 0
                       : 1);
      },
      ::testing::ExitedWithCode(0), "attempts 4 4 connected 0 0 same 1");
}

TEST(DatabaseParams, DefaultsComeFromTheSettingsDefaults) {
  TStringList params;
  params.SetValues("Server", "127.0.0.1");
  params.SetValues("Port", "1");
  params.SetValues("Password", "");
  TDatabase db(TConnectionParams::FromList(params));
  EXPECT_EQ(db.Params().Password, DatabaseParamDefault("Password"));
  EXPECT_EQ(db.Params().UserName, DatabaseParamDefault("User_Name"));
  EXPECT_EQ(db.Params().DriverID, "MySQL");
  SetDatabaseParamDefault("User_Name", "salon_user");
  TDatabase other(TConnectionParams::FromList(params));
  EXPECT_EQ(other.Params().UserName, "salon_user");
}

TEST_F(TDatabaseTest, BoundQueriesReadEveryColumnKind) {
  FDatabase->ExecSQL(
      "CREATE TABLE k (i INT, d DOUBLE, f FLOAT, m DECIMAL(10,3), t DATETIME, s TEXT);"
      "INSERT INTO k VALUES (-7, 1234.5678, 3.25, 12.5, '2024-03-05 14:07:09', '')");
  const TQueryResult rows = FDatabase->Select("SELECT * FROM k WHERE i = :I", {{"I", -7}});
  ASSERT_EQ(rows.RecordCount(), 1);
  EXPECT_EQ(rows.Value(0, 0).toLongLong(), -7);
  EXPECT_EQ(rows.Value(0, 1).toDouble(), 1234.5678);
  EXPECT_EQ(rows.Value(0, 2).toDouble(), 3.25);
  EXPECT_EQ(rows.Value(0, 3).toString(), "12.500");
  EXPECT_EQ(rows.Value(0, 4).toString(), "2024-03-05 14:07:09");
  EXPECT_EQ(rows.Value(0, 5).toString(), "");
  EXPECT_FALSE(rows.Value(0, 5).isNull());
  QList<TFieldKind> kinds;
  for (int i = 0; i < rows.FieldCount(); ++i) kinds << rows.Kind(i);
  EXPECT_EQ(kinds, QList<TFieldKind>({fkInteger, fkFloat, fkFloat, fkDecimal, fkDateTime, fkText}));
  // DECIMAL results of aggregates read as numbers too, a half to the even neighbour.
  EXPECT_EQ(FDatabase->GetIntValue("SELECT AVG(x) FROM (SELECT 12 AS x UNION SELECT 13) v"), 12);
  EXPECT_EQ(FDatabase->GetIntValue("SELECT CAST(7 AS DECIMAL(10,2))"), 7);
}

// A bound read writes integer, date and date-time cells itself: every cell holds the bytes
// a text read receives (the fraction as long as the column declares, a zero fill kept),
// the limits of each integer type, zero dates and the results of expressions over such
// columns among them.
TEST_F(TDatabaseTest, BoundReadsHoldIntegersAndDatesAsTheTextReadDoes) {
  FDatabase->ExecSQL(
      "CREATE TABLE v (id INT, d DATE, t DATETIME, t3 DATETIME(3), t6 DATETIME(6), "
      "s TIMESTAMP(2) NULL DEFAULT NULL, i1 TINYINT, u2 SMALLINT UNSIGNED, i3 MEDIUMINT, "
      "i4 INT, u8 BIGINT UNSIGNED, i8 BIGINT, z INT(5) ZEROFILL);"
      "INSERT INTO v VALUES (1, '2024-02-29', '2024-03-05 14:07:09', '2024-03-05 14:07:09.5', "
      "'1999-12-31 23:59:59.000001', '2024-03-05 09:00:00.25', -128, 65535, -8388608, "
      "-2147483648, 18446744073709551615, -9223372036854775808, 42),"
      "(2, '0000-00-00', '0000-00-00 00:00:00', '0001-01-01 00:00:00', '9999-12-31 23:59:59', "
      "NULL, 127, 0, 8388607, 2147483647, 9223372036854775808, 9223372036854775807, 0),"
      "(3, NULL, NULL, NULL, NULL, '2038-01-01 00:00:00', NULL, NULL, NULL, NULL, NULL, NULL, "
      "NULL)");
  const QString columns = QStringLiteral(
      "id,d,t,t3,t6,s,DATE(t) AS dt,MAX(t6) OVER () AS last,t + INTERVAL 1 DAY AS next,"
      "CAST(t3 AS DATETIME(1)) AS cut,CURDATE() - INTERVAL 1 DAY AS yesterday,i1,u2,i3,i4,u8,"
      "i8,z,COUNT(*) OVER () AS rowsOf,i4 DIV 2 AS half");
  const TQueryResult text =
      FDatabase->Select(QStringLiteral("SELECT %1 FROM v WHERE id > 0 ORDER BY id").arg(columns));
  const TQueryResult bound = FDatabase->Select(
      QStringLiteral("SELECT %1 FROM v WHERE id > :FROM ORDER BY id").arg(columns),
      {{QStringLiteral("FROM"), 0}});
  ASSERT_EQ(bound.RecordCount(), 3);
  ASSERT_EQ(bound.FieldCount(), text.FieldCount());
  for (int row = 0; row < text.RecordCount(); ++row)
    for (int column = 0; column < text.FieldCount(); ++column) {
      SCOPED_TRACE(text.Fields()[column].toStdString() + " of row " + std::to_string(row));
      EXPECT_EQ(bound.IsNull(row, column), text.IsNull(row, column));
      EXPECT_EQ(bound.Kind(column), text.Kind(column));
      EXPECT_EQ(bound.Text(row, column), text.Text(row, column));
      const char* data = nullptr;
      qsizetype length = 0;
      const QByteArray sent =
          text.CellBytes(row, column, data, length) ? QByteArray(data, length) : QByteArray();
      EXPECT_EQ(
          bound.CellBytes(row, column, data, length) ? QByteArray(data, length) : QByteArray(),
          sent);
    }
  EXPECT_EQ(bound.Text(0, 3), "2024-03-05 14:07:09.500");
  EXPECT_EQ(bound.Text(0, 15), "18446744073709551615");
  EXPECT_EQ(bound.Text(0, 16), "-9223372036854775808");
  const char* data = nullptr;
  qsizetype length = 0;
  ASSERT_TRUE(bound.CellBytes(0, 17, data, length));
  EXPECT_EQ(QByteArray(data, length), "00042");
  EXPECT_EQ(bound.Text(1, 1), "0000-00-00");
  EXPECT_EQ(bound.DateTime(0, 2), EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
}

// The typed reads parse the cell's bytes themselves: for every kind of column, read as text
// and bound, the text, number and date reads give exactly what the QVariant of Value()
// converts to (the integer reads follow their own rule, tested below).
TEST_F(TDatabaseTest, TypedReadsGiveWhatTheValueConvertsTo) {
  FDatabase->ExecSQL(
      "CREATE TABLE w (id INT, i INT, big BIGINT, u BIGINT UNSIGNED, z INT(5) ZEROFILL, "
      "d DOUBLE, f FLOAT, m DECIMAL(10,3), dt DATETIME(6), dd DATE, tt TIME, s TEXT, "
      "b VARBINARY(8), n INT);"
      "INSERT INTO w VALUES "
      "(1, -7, -9223372036854775808, 18446744073709551615, 42, 1234.5678, 3.25, -12.5, "
      "'2024-03-05 14:07:09.123456', '2024-02-29', '12:34:56', '料金 10', x'3132ff', NULL),"
      "(2, 2147483647, 4294967297, 4294967296, 0, -0.1, 1e-3, 0, '1999-12-31 23:59:59', "
      "'0001-01-01', '-01:00:00', '2024-03-05 09:00:00', x'', 7),"
      "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, ' 42 ', NULL, NULL)");
  const QString sql = QStringLiteral("SELECT * FROM w WHERE id > :FROM ORDER BY id");
  const QList<TQueryResult> results{
      FDatabase->Select(QStringLiteral("SELECT * FROM w WHERE id > 0 ORDER BY id")),
      FDatabase->Select(sql, {{QStringLiteral("FROM"), 0}})};
  auto sameDouble = [](double AFirst, double ASecond) {
    return std::memcmp(&AFirst, &ASecond, sizeof(double)) == 0;
  };
  for (const TQueryResult& rows : results) {
    ASSERT_EQ(rows.RecordCount(), 3);
    TRowReader reader(rows);
    // One row and one column past the end read as NULL.
    for (int row = 0; row <= rows.RecordCount(); ++row) {
      reader.SetRow(row);
      for (int column = 0; column <= rows.FieldCount(); ++column) {
        SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(row).arg(column).toStdString());
        const QVariant value = rows.Value(row, column);
        EXPECT_EQ(rows.Text(row, column), value.toString());
        EXPECT_EQ(rows.Text(row, column).isNull(), value.toString().isNull());
        EXPECT_TRUE(sameDouble(rows.Double(row, column), value.toDouble()));
        EXPECT_EQ(rows.DateTime(row, column), ServerDateTime(value));
        if (column == rows.FieldCount()) continue;
        const QString name = rows.Fields()[column];
        EXPECT_EQ(reader.Str(name), value.toString());
        EXPECT_TRUE(sameDouble(reader.Float(name), value.toDouble()));
        EXPECT_EQ(reader.Time(name), ServerDateTime(value));
      }
    }
  }
  // The reads are of real values, not only equal to one another.
  const TQueryResult& bound = results[1];
  EXPECT_EQ(bound.Int64(0, 2), std::numeric_limits<qint64>::min());
  EXPECT_THROW(bound.Int64(0, 3), EConvertError);
  EXPECT_EQ(bound.Int64(1, 3), 4294967296);
  EXPECT_EQ(bound.Double(0, 3), 18446744073709551615.0);
  // An integer column reads as its number, without the zero fill.
  EXPECT_EQ(bound.Text(0, 4), "42");
  EXPECT_EQ(bound.Double(0, 5), 1234.5678);
  EXPECT_EQ(bound.DateTime(0, 8), EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 123));
  EXPECT_EQ(bound.DateTime(1, 11), EncodeDate(2024, 3, 5) + EncodeTime(9, 0, 0, 0));
}

TEST(DatabaseMarkers, CommentsAndQuotedTextHoldNoMarkers) {
  QStringList names;
  EXPECT_EQ(
      ToPositionalMarkers("INSERT INTO kv -- shop's :KEY\n VALUES (:K, ':X', /* :Y' */ :Z)", names),
      "INSERT INTO kv -- shop's :KEY\n VALUES (?, ':X', /* :Y' */ ?)");
  EXPECT_EQ(names, QStringList({"K", "Z"}));
}

// A key list pads with its last key to a power of two and appends its values after those
// already given; an empty list matches nothing.
TEST(DatabaseMarkers, KeyListsPadToAPowerOfTwoAfterTheGivenValues) {
  TSqlParams params{{"SHOP", "1_1"}};
  EXPECT_EQ(KeyListMarkers({"A", "B", "C", "D", "E"}, "MENU", params),
            ":MENU0,:MENU1,:MENU2,:MENU3,:MENU4,:MENU5,:MENU6,:MENU7");
  ASSERT_EQ(params.size(), 9);
  EXPECT_EQ(params[0].first, "SHOP");
  const QStringList values = {"A", "B", "C", "D", "E", "E", "E", "E"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(params[i + 1].first, QStringLiteral("MENU%1").arg(i));
    EXPECT_EQ(params[i + 1].second.toString(), values[i]);
  }
  EXPECT_EQ(KeyListMarkers({"K"}, "KEY", params), ":KEY0");
  EXPECT_EQ(FindSqlParam(params, "key0")->toString(), "K");
  EXPECT_EQ(KeyListMarkers({}, "KEY", params), "''");
  EXPECT_EQ(params.size(), 10);
}

// "--" opens a comment before any blank or control character (a CR too), as the server
// reads it; "2--1" is code.
TEST(DatabaseMarkers, StatementsSplitOutsideCommentsAndQuotedText) {
  const QString batch =
      "--\n-- a; b\nSELECT 'x;y' # c;\n; SELECT 2--1;/* ; */SELECT 3 --\r; still a comment\n;"
      " -- the end\n /* of the file */";
  EXPECT_EQ(SplitSqlStatements(batch), QStringList({"--\n-- a; b\nSELECT 'x;y' # c;", "SELECT 2--1",
                                                    "/* ; */SELECT 3 --\r; still a comment"}));
  // A "--" right before ";" ends its piece, where it reads as a comment: alone it is no
  // statement, after code it stays with it.
  EXPECT_EQ(SplitSqlStatements("SELECT 1;--;SELECT 2;/* c */ --;SELECT 3--;---;"),
            QStringList({"SELECT 1", "SELECT 2", "SELECT 3--", "---"}));
  // A backslash escapes inside quoted text, not inside a back-quoted name.
  EXPECT_EQ(SplitSqlStatements("SELECT 1 AS `a\\`; DROP TABLE victim; -- `"),
            QStringList({"SELECT 1 AS `a\\`", "DROP TABLE victim"}));
  EXPECT_EQ(SplitSqlStatements("SELECT 'a\\';', \"b\\\";\", `c``;`; SELECT 2"),
            QStringList({"SELECT 'a\\';', \"b\\\";\", `c``;`", "SELECT 2"}));
  QStringList names;
  EXPECT_EQ(ToPositionalMarkers("SELECT `\\`=:A, '\\':B'", names), "SELECT `\\`=?, '\\':B'");
  EXPECT_EQ(names, QStringList({"A"}));
}

// Every way a cell is read as an integer follows one rule: a fraction rounds half to even,
// a value the type cannot hold and a text that is no number are refused, NULL and "" read
// 0. Each cell is read from the text protocol and from a bound statement.
TEST_F(TDatabaseTest, IntegerReadsOfEveryReaderFollowOneRule) {
  const qint64 refused = std::numeric_limits<qint64>::min();
  struct TCase {
    const char* Cell;
    qint64 AsInt64;
    qint64 AsInt;
    const char* From = "DUAL";
  };
  const TCase cases[] = {
      {"'12.5000'", 12, 12},
      {"AVG(x)", 12, 12, "(SELECT 12 AS x UNION SELECT 13) v"},
      {"'-2.5000'", -2, -2},
      {"CAST(-2.5 AS DECIMAL(10,4))", -2, -2},
      {"CAST(13.5 AS DOUBLE)", 14, 14},
      {"'1234'", 1234, 1234},
      {"1234", 1234, 1234},
      {"'5000000000'", 5000000000, refused},
      {"5000000000", 5000000000, refused},
      {"CAST(18446744073709551615 AS UNSIGNED)", refused, refused},
      {"NULL", 0, 0},
      {"''", 0, 0},
      {"'abc'", refused, refused},
  };
  auto read = [&](auto AReadValue, qint64 AExpected, const char* AWhat) {
    SCOPED_TRACE(AWhat);
    if (AExpected == refused)
      EXPECT_THROW(AReadValue(), EConvertError);
    else
      EXPECT_EQ(AReadValue(), AExpected);
  };
  for (const TCase& test : cases) {
    const QString sql = QStringLiteral("SELECT %1 AS v FROM %2").arg(test.Cell, test.From);
    SCOPED_TRACE(sql.toStdString());
    const QList<TQueryResult> results{
        FDatabase->Select(sql),
        FDatabase->Select(sql + QStringLiteral(" WHERE :ONE=1"), {{QStringLiteral("ONE"), 1}})};
    for (const TQueryResult& rows : results) {
      ASSERT_EQ(rows.RecordCount(), 1);
      const TRowReader reader(rows);
      read([&] { return rows.Int64(0, 0); }, test.AsInt64, "Int64 by index");
      read([&] { return qint64(rows.Int(0, 0)); }, test.AsInt, "Int by index");
      read([&] { return reader.Int64("v"); }, test.AsInt64, "Int64 by name");
      read([&] { return qint64(reader.Int("v")); }, test.AsInt, "Int by name");
      read([&] { return qint64(reader.Bool("v")); },
           test.AsInt64 == refused ? refused : qint64(test.AsInt64 != 0), "Bool by name");
    }
    read([&] { return FDatabase->GetIntValue(sql); }, test.AsInt64, "GetIntValue");
  }
}

// Rows written by name: several rows composed into one REPLACE of a batch reach the table
// as bound ones do, and rows naming other columns are refused before anything is sent.
TEST_F(TDatabaseTest, ComposedRowsOfABatchReachTheTableAsBoundOnes) {
  FDatabase->ExecSQL(
      "CREATE TABLE r (k VARCHAR(8) PRIMARY KEY, n BIGINT, d DATE, pWithoutTax INT, pTax INT, "
      "pWithTax INT, "
      "f DOUBLE, t TEXT, updateTime DATETIME)");
  auto row = [](const QString& AKey, qint64 ANumber, const QString& AText) {
    TRowValues values;
    values.Add("k", AKey);
    values.Add("n", ANumber);
    values.AddDate("d", EncodeDate(2024, 2, 29));
    values.AddPrice("p", TPrice(1000, 100, 1100), false);
    values.Add("f", 0.1);
    values.Add("t", AText);
    return values;
  };
  const QString hostile = "it's \\ \"a\"\n;--";
  const QList<TRowValues> rows{row("a", 5000000000, hostile), row("b", -1, QString())};
  FDatabase->ExecSQL(TRowValues::ComposedReplace("r", rows));
  const TRowValues bound = row("c", 7, hostile);
  FDatabase->ExecSQL(bound.ReplaceStatement("r"), bound.Params());
  const TQueryResult stored = FDatabase->Select("SELECT * FROM r ORDER BY k");
  ASSERT_EQ(stored.RecordCount(), 3);
  TRowReader reader(stored);
  for (int i = 0; i < 3; ++i) {
    reader.SetRow(i);
    EXPECT_EQ(reader.Time("d"), EncodeDate(2024, 2, 29));
    EXPECT_EQ(reader.Int("pWithoutTax"), 1000);
    EXPECT_EQ(reader.Int("pWithTax"), 1100);
    EXPECT_TRUE(reader.IsNull("pTax"));
    EXPECT_EQ(reader.Float("f"), 0.1);
    EXPECT_FALSE(reader.IsNull("updateTime"));
  }
  reader.SetRow(0);
  EXPECT_EQ(reader.Int64("n"), 5000000000);
  EXPECT_EQ(reader.Str("t"), hostile);
  reader.SetRow(2);
  EXPECT_EQ(reader.Str("t"), hostile);

  TRowValues other;
  other.Add("k", "d");
  EXPECT_THROW(TRowValues::ComposedReplace("r", {row("d", 1, "x"), other}), EDatabaseError);
  EXPECT_EQ(TRowValues::ComposedReplace("r", {}), QString());
}

// A reader asked for some columns on some rows only (and for names spelled otherwise, or
// absent) still reads every other column of every row from its own column.
TEST_F(TDatabaseTest, RowReaderReadsRightColumnsWhenRowsAskDifferentNames) {
  const TQueryResult rows = FDatabase->Select(
      "SELECT 1 AS a, 'x1' AS b, 10 AS c, 'y1' AS d, 100 AS e UNION ALL "
      "SELECT 2, 'x2', 20, 'y2', 200 UNION ALL SELECT 3, 'x3', 30, 'y3', 300");
  ASSERT_EQ(rows.RecordCount(), 3);
  TRowReader reader(rows);
  for (int pass = 0; pass < 3; ++pass)
    for (int i = 0; i < rows.RecordCount(); ++i) {
      SCOPED_TRACE(testing::Message() << "pass " << pass << " row " << i);
      reader.SetRow(i);
      const int n = i + 1;
      EXPECT_EQ(reader.Int("a"), n);
      if ((i + pass) % 2 == 0) {
        EXPECT_EQ(reader.Str("b"), QStringLiteral("x%1").arg(n));
      }
      if (i == pass) {
        EXPECT_EQ(reader.Int("missing"), 0);
      }
      EXPECT_EQ(reader.Int("c"), 10 * n);
      if (i == 1) {
        EXPECT_EQ(reader.Str("D"), QStringLiteral("y%1").arg(n));
      }
      EXPECT_EQ(reader.Str("d"), QStringLiteral("y%1").arg(n));
      EXPECT_EQ(reader.Bytes("d"), QByteArray("y") + QByteArray::number(n));
      EXPECT_TRUE(reader.Bytes("e").isEmpty());
      EXPECT_EQ(reader.Int("e"), 100 * n);
    }
}

// The server has no literal for NaN or infinity: a composed statement refuses them rather
// than writing NAN or INF, which it would read as column names.
TEST(DatabaseMarkers, ComposedNumbersAreFiniteOrRefused) {
  struct TCase {
    QVariant Value;
    const char* Sql;  // null: refused
  };
  const double infinity = std::numeric_limits<double>::infinity();
  const TCase cases[] = {{1.5, "SELECT 1.500"},
                         {-0.25, "SELECT -0.250"},
                         {QVariant(2.5f), "SELECT 2.500"},
                         {std::numeric_limits<double>::quiet_NaN(), nullptr},
                         {infinity, nullptr},
                         {-infinity, nullptr},
                         {QVariant(std::numeric_limits<float>::quiet_NaN()), nullptr}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value.toString().toStdString());
    const TSqlParams params = {{"V", c.Value}};
    if (c.Sql) {
      EXPECT_EQ(ComposeSql("SELECT :V", params), QString::fromLatin1(c.Sql));
      continue;
    }
    try {
      ComposeSql("SELECT :V", params);
      ADD_FAILURE() << "composed";
    } catch (const EDatabaseError& AError) {
      EXPECT_EQ(AError.Kind(), dekClient);
    }
  }
}

TEST_F(TDatabaseTest, LinkLostInsideTransactionOrUnderLockIsReportedNotPapered) {
  FDatabase->ExecSQL("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
  const auto other = Connect();
  auto kill = [&] {
    other->ExecSQL("KILL CONNECTION " +
                   TDatabase::sql_param(FDatabase->GetIntValue("SELECT CONNECTION_ID()")));
  };
  FDatabase->ExecSQL("START TRANSACTION");
  FDatabase->ExecSQL("INSERT INTO t VALUES (1)");
  kill();
  EXPECT_THROW(FDatabase->ExecSQL("INSERT INTO t VALUES (2)"), EDatabaseError);
  // Nothing more goes in autocommit until the lost transaction is ended; then the new
  // session works and nothing of the lost transaction was committed.
  EXPECT_THROW(FDatabase->ExecSQL("INSERT INTO t VALUES (5)"), EDatabaseError);
  FDatabase->ExecSQL("ROLLBACK");
  EXPECT_EQ(FDatabase->GetRecordCount("t"), 0);

  ASSERT_TRUE(FDatabase->GetLock("pelok_test_lock", 5));
  kill();
  EXPECT_THROW(FDatabase->ExecSQL("INSERT INTO t VALUES (3)"), EDatabaseError);
  EXPECT_THROW(FDatabase->ExecSQL("INSERT INTO t VALUES (3)"), EDatabaseError);
  // Released with the lost session: nothing is sent for it.
  FDatabase->ReleaseLock("pelok_test_lock");
  EXPECT_EQ(FDatabase->GetRecordCount("t"), 0);
  // Without a transaction or lock a lost idle link is replaced silently.
  kill();
  FDatabase->ExecSQL("INSERT INTO t VALUES (4)");
  EXPECT_EQ(FDatabase->GetRecordCount("t"), 1);
}

TEST_F(TDatabaseTest, ReconnectingKeepsTheChosenDatabase) {
  FDatabase->ExecSQL("CREATE DATABASE IF NOT EXISTS " + FDatabaseName + "_b");
  FDatabase->SetDatabaseName(FDatabaseName + "_b");
  FDatabase->Disconnect();
  EXPECT_FALSE(FDatabase->Connected());
  FDatabase->Connect();
  EXPECT_EQ(FDatabase->GetStringValue("SELECT DATABASE()"), FDatabaseName + "_b");
  FDatabase->ExecSQL("DROP DATABASE " + FDatabaseName + "_b");
}

// The server ends a deadlock by rolling one transaction back. Whichever it picks, the
// batch of ExecTransaction ends applied: as the victim it is run again.
TEST_F(TDatabaseTest, DeadlockNeverSurfacesFromATransactionBatch) {
  FDatabase->ExecSQL(
      "CREATE TABLE d (id INT PRIMARY KEY, v INT) ENGINE=InnoDB;"
      "INSERT INTO d VALUES (1, 0), (2, 0), (3, 0)");
  const auto other = Connect();
  other->ExecSQL("START TRANSACTION");
  other->ExecSQL("UPDATE d SET v = 1 WHERE id = 2");
  std::string failure;
  const qulonglong batchThread = FDatabase->Connection()->ThreadID();
  std::thread batch([&] {
    try {
      FDatabase->ExecTransaction(
          "UPDATE d SET v = 5 WHERE id = 1; UPDATE d SET v = 5 WHERE id = 2");
    } catch (const EDatabaseError& E) {
      failure = E.Message().toStdString();
    }
  });
  // Wait until the batch holds row 1 and waits for row 2, then close the cycle.
  for (int i = 0; i < 500; ++i) {
    if (other->GetIntValue(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                          "WHERE ID = %1 AND INFO LIKE '%WHERE id = 2'")
                               .arg(batchThread)) > 0)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  try {
    other->ExecSQL("UPDATE d SET v = 1 WHERE id = 1");
    other->ExecSQL("COMMIT");
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.ServerCode(), 1213);  // this side was the victim
    other->ExecSQL("ROLLBACK");
  }
  batch.join();
  EXPECT_EQ(failure, "");
  const QString values = FDatabase->GetStringValue("SELECT GROUP_CONCAT(v ORDER BY id) FROM d");
  // As the victim the batch ran again after the other side committed.
  EXPECT_EQ(values, "5,5,0");
}

}  // namespace
}  // namespace pelok
