#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "databases/accounts.h"
#include "databases/databasecreation.h"
#include "databases/pelokdatabase.h"
#include "databases/upgradetables.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/sqltext.h"
#include "lib/textcompare.h"
#include "tests/support/databasefixture.h"

namespace pelok {
namespace {

// The tables the upgrade creates on databases made before them.
QStringList UpgradeTables() {
  QStringList tables;
  for (const TUpgradeStep& step : UpgradeSteps())
    for (const TUpgradeChange& change : step.Changes)
      if (change.Kind == ukCreate) tables.append(change.Table);
  return tables;
}

// The log of a full upgrade: the line of every change, step by step. Within a step the
// change its probe looks for comes last, so its line follows those of the step's other
// changes. A change of code writes its line only when it finds work outside the database
// (the card file), and these tests give it none.
QStringList FullUpgradeLog() {
  QStringList lines;
  for (const TUpgradeStep& step : UpgradeSteps())
    for (const TUpgradeChange& change : step.Changes)
      if (change.Kind != ukCode && !change.Log.isEmpty()) lines.append(change.Log);
  return lines;
}

// The clause that takes an ALTER clause of the upgrade back.
QString Undo(const TUpgradeClause& AClause) {
  switch (AClause.Kind) {
    case ucColumn:
      return "DROP " + AClause.Name;
    case ucIndex:
      return "DROP INDEX " + AClause.Name;
    case ucType:
      return "MODIFY " + AClause.Name + " " + AClause.Was;
    case ucKey:
      break;
  }
  ADD_FAILURE() << "no older layout known for " << AClause.Text().toStdString();
  return QString();
}

// Every table of a company database.
QStringList CompanyTables() {
  return QStringList{"cash",
                     "setting",
                     "log",
                     "timecard_legacy",
                     "shop_daily",
                     "schedule_legacy",
                     "stock",
                     "customer",
                     "customer_shop",
                     "customer_memo",
                     "customer_payment",
                     "dm",
                     "dm_contact",
                     "contact",
                     "call_log",
                     "notification",
                     "master",
                     "menu",
                     "menu_sheet",
                     "shop",
                     "staff",
                     "dealer",
                     "calendar",
                     "slip",
                     "slip_service",
                     "slip_item",
                     "slip_itemstaff",
                     "slip_ap",
                     "slip_work",
                     "slip_claim"} +
         UpgradeTables();
}

// Rows as "a|b|c" lines, NULL as "NULL".
QStringList Rows(TDatabase& ADb, const QString& ASQL) {
  QStringList lines;
  const TQueryResult result = ADb.Select(ASQL);
  for (int row = 0; row < result.RecordCount(); ++row) {
    QStringList values;
    for (const QVariant& value : result.Row(row))
      values.append(value.isNull() ? QStringLiteral("NULL") : value.toString());
    lines.append(values.join(QLatin1Char('|')));
  }
  return lines;
}

QString SqlList(const QStringList& AItems) {
  QStringList quoted;
  for (const QString& item : AItems) quoted.append(QuoteSqlText(item));
  return quoted.join(QLatin1Char(','));
}

// Columns with position, type, nullability, default and collation, table by table.
QStringList Columns(TDatabase& ADb, const QString& ASchema) {
  return Rows(ADb,
              "SELECT TABLE_NAME, ORDINAL_POSITION, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, "
              "COLUMN_DEFAULT, COLLATION_NAME FROM information_schema.COLUMNS WHERE "
              "TABLE_SCHEMA=" +
                  QuoteSqlText(ASchema) + " ORDER BY TABLE_NAME, ORDINAL_POSITION");
}

QStringList Tables(TDatabase& ADb, const QString& ASchema) {
  return Rows(ADb,
              "SELECT TABLE_NAME, ENGINE, TABLE_COLLATION FROM information_schema.TABLES "
              "WHERE TABLE_SCHEMA=" +
                  QuoteSqlText(ASchema) + " ORDER BY TABLE_NAME");
}

QStringList Indexes(TDatabase& ADb, const QString& ASchema) {
  return Rows(ADb,
              "SELECT TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, NON_UNIQUE FROM "
              "information_schema.STATISTICS WHERE TABLE_SCHEMA=" +
                  QuoteSqlText(ASchema) + " ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX");
}

// What one list has and the other lacks, line by line, for failure messages.
std::string Difference(const QStringList& AExpected, const QStringList& AActual) {
  QStringList lines;
  for (const QString& line : AExpected)
    if (!AActual.contains(line)) lines.append("  expected only: " + line);
  for (const QString& line : AActual)
    if (!AExpected.contains(line)) lines.append("  actual only:   " + line);
  return lines.join(QLatin1Char('\n')).toStdString();
}

// The statements of a trace file (each entry starts with its time and a tab).
QStringList TracedStatements(const QString& AFileName) {
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(file.readAll());
  static const QRegularExpression entryStart(
      QStringLiteral("(?m)^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}\\t"));
  QStringList statements;
  for (const QString& part : text.split(entryStart, Qt::SkipEmptyParts))
    statements.append(part.trimmed());
  return statements;
}

// Statements that are neither queries nor SHOW: every change to the database.
QStringList Changes(const QStringList& AStatements) {
  QStringList changes;
  for (const QString& statement : AStatements) {
    const QString head = AsciiUpper(statement.left(6));
    if (!head.startsWith(QLatin1String("SELECT")) && !head.startsWith(QLatin1String("SHOW")))
      changes.append(statement);
  }
  return changes;
}

class UpgradeTest : public test::TAccountDatabaseTest {
 protected:
  void SetUp() override {
    test::TAccountDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    FSystemName = FDatabaseName + "_sys";
    FReferenceName = FDatabaseName + "_ref";
    SetSystemDatabaseName(FSystemName);
    ServerParams(FParams, FDatabaseName);
    SetUpAccount(1, 2, "1_2");
  }

  void TearDown() override {
    if (FDatabase && FDatabase->Connected()) {
      FDatabase->ExecSQL("DROP DATABASE IF EXISTS " + FSystemName);
      FDatabase->ExecSQL("DROP DATABASE IF EXISTS " + FReferenceName);
    }
    test::TDatabaseTest::TearDown();
  }

  void CreateCurrent() { CreateDatabases(TConnectionParams::FromList(FParams), FDatabaseName); }
  // A fresh company database to compare an upgraded one with.
  void CreateReference() { CreateDatabases(TConnectionParams::FromList(FParams), FReferenceName); }

  // The database object of the program, optionally tracing its statements into ATrace.
  std::unique_ptr<TPelokDatabase> Open(const QString& ATrace = QString()) {
    TStringList params;
    params.Assign(&FAccount.DBParams());
    if (!ATrace.isEmpty()) {
      params.SetValues("MonitorBy", "FLATFILE");
      params.SetValues("MonitorFileName", ATrace);
    }
    auto db =
        std::make_unique<TPelokDatabase>(&FAccount, TConnectionParams::FromList(params), false);
    EXPECT_TRUE(db->Connected()) << db->ConnectError().toStdString();
    // No stray card file beside the test program may change what a run does.
    db->SetCardFileName(QStringLiteral("/nonexistent/card.txt"));
    db->Initialize();
    if (!ATrace.isEmpty()) db->SetEnabledTrace(true);
    return db;
  }

  void Exec(const QString& ASQL) { FDatabase->ExecSQL(ASQL); }
  QString Value(const QString& ASQL) { return FDatabase->GetStringValue(ASQL); }
  QStringList LogMessages() { return Rows(*FDatabase, "SELECT message FROM log ORDER BY id"); }

  // The layout of a database before every change the upgrade makes, undone from the
  // upgrade's own steps: the tables it creates are missing, the columns and indexes it adds
  // to the other tables too, and the types it changes are the older ones.
  void MakeOlderLayout() {
    const QStringList created = UpgradeTables();
    Exec("DROP TABLE " + created.join(','));
    // Undone from the newest change back, as the steps were made.
    const QList<TUpgradeStep>& steps = UpgradeSteps();
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
      for (auto change = step->Changes.rbegin(); change != step->Changes.rend(); ++change) {
        if (change->Kind != ukAlter && change->Kind != ukAlterMissing) continue;
        if (created.contains(change->Table)) continue;
        QStringList undo;
        for (const TUpgradeClause& clause : change->Clauses) undo.append(Undo(clause));
        Exec("ALTER TABLE " + change->Table + " " + undo.join(", "));
      }
  }

  // The upgraded database has the columns, table options and indexes of a fresh one.
  void ExpectCurrentLayout() {
    const QStringList expectedColumns = Columns(*FDatabase, FReferenceName);
    const QStringList actualColumns = Columns(*FDatabase, FDatabaseName);
    ASSERT_FALSE(expectedColumns.isEmpty());
    EXPECT_TRUE(expectedColumns == actualColumns) << "columns differ from a fresh database:\n"
                                                  << Difference(expectedColumns, actualColumns);
    const QStringList expectedTables = Tables(*FDatabase, FReferenceName);
    const QStringList actualTables = Tables(*FDatabase, FDatabaseName);
    EXPECT_TRUE(expectedTables == actualTables) << Difference(expectedTables, actualTables);
    const QStringList expectedIndexes = Indexes(*FDatabase, FReferenceName);
    const QStringList actualIndexes = Indexes(*FDatabase, FDatabaseName);
    EXPECT_TRUE(expectedIndexes == actualIndexes) << "indexes differ from a fresh database:\n"
                                                  << Difference(expectedIndexes, actualIndexes);
  }

  QString FSystemName;
  QString FReferenceName;
  TStringList FParams;
};

TEST_F(UpgradeTest, CreationMakesBothDatabasesWithEveryTableAndKey) {
  Exec("DROP DATABASE " + FDatabaseName);
  const QString schemas =
      "SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME IN (" +
      SqlList({FDatabaseName, FSystemName}) + ") ORDER BY SCHEMA_NAME";
  ASSERT_TRUE(Rows(*FDatabase, schemas).isEmpty());
  CreateCurrent();
  EXPECT_EQ(Rows(*FDatabase, schemas).join(',').toStdString(),
            (FDatabaseName + "," + FSystemName).toStdString());

  QStringList expected = CompanyTables();
  expected.sort();
  QStringList actual = Rows(*FDatabase, "SHOW TABLES FROM " + FDatabaseName);
  actual.sort();
  EXPECT_TRUE(expected == actual) << Difference(expected, actual);
  actual = Rows(*FDatabase, "SHOW TABLES FROM " + FSystemName);
  actual.sort();
  EXPECT_EQ(actual.join(',').toStdString(), "calendar,master,postno");

  const struct {
    const char* Table;
    const char* Key;
  } keys[] = {
      {"setting", "PRIMARY KEY (`companyID`,`shopID`,`section`,`name`)"},
      {"slip", "PRIMARY KEY (`slipKey`)"},
      {"cash", "PRIMARY KEY (`companyID`,`shopID`,`cashID`)"},
      {"timecard_legacy_backup", "PRIMARY KEY (`backupID`,`companyID`,`shopID`,`staffKey`,`date`)"},
  };
  for (const auto& key : keys) {
    const TQueryResult create =
        FDatabase->Select(QStringLiteral("SHOW CREATE TABLE %1.%2").arg(FDatabaseName, key.Table));
    ASSERT_EQ(create.RecordCount(), 1);
    EXPECT_TRUE(create.Value(0, 1).toString().contains(QString::fromUtf8(key.Key))) << key.Table;
  }
  // The backup number leads the copied time-card columns.
  EXPECT_EQ(Rows(*FDatabase, "SHOW COLUMNS FROM " + FDatabaseName + ".timecard_legacy_backup")
                .first()
                .section('|', 0, 0)
                .toStdString(),
            "backupID");

  // A second creation finds everything in place and changes nothing.
  FDatabase = Connect();
  const QStringList columns = Columns(*FDatabase, FDatabaseName);
  const QStringList systemColumns = Columns(*FDatabase, FSystemName);
  const QString systemRows =
      Value("SELECT CONCAT((SELECT COUNT(*) FROM " + FSystemName +
            ".calendar),'/',(SELECT COUNT(*) FROM " + FSystemName + ".master))");
  EXPECT_NO_THROW(CreateCurrent());
  EXPECT_TRUE(columns == Columns(*FDatabase, FDatabaseName));
  EXPECT_TRUE(systemColumns == Columns(*FDatabase, FSystemName));
  EXPECT_EQ(Value("SELECT CONCAT((SELECT COUNT(*) FROM " + FSystemName +
                  ".calendar),'/',(SELECT COUNT(*) FROM " + FSystemName + ".master))")
                .toStdString(),
            systemRows.toStdString());
}

// Every start creates what is missing: a schema file is left out only where all of its
// tables are there, so one missing table of any file is made again.
TEST_F(UpgradeTest, CreationMakesAMissingTableOfEveryFileAgain) {
  CreateCurrent();
  const QStringList company = {"calendar", "cash", "customer", "menu", "slip_item"};
  for (const QString& table : company) Exec("DROP TABLE " + FDatabaseName + "." + table);
  Exec("DROP TABLE " + FSystemName + ".postno");
  CreateCurrent();
  for (const QString& table : company)
    EXPECT_EQ(Value("SHOW TABLES FROM " + FDatabaseName + " LIKE '" + table + "'"), table);
  EXPECT_EQ(Value("SHOW TABLES FROM " + FSystemName + " LIKE 'postno'").toStdString(), "postno");
  QStringList expected = CompanyTables();
  expected.sort();
  QStringList actual = Rows(*FDatabase, "SHOW TABLES FROM " + FDatabaseName);
  actual.sort();
  EXPECT_TRUE(expected == actual) << Difference(expected, actual);
}

TEST_F(UpgradeTest, CreationSeedsHolidaysAndTaxRates) {
  CreateCurrent();
  const QString holiday = "SELECT name FROM " + FSystemName +
                          ".calendar WHERE calendarKey='CALENDAR_0_0_10' AND date=%1 AND deleted=0";
  EXPECT_EQ(Value(holiday.arg("'2024-02-12'")).toStdString(), "振替休日");
  EXPECT_EQ(Value(holiday.arg("'2025-09-23'")).toStdString(), "秋分の日");
  EXPECT_EQ(Value(holiday.arg("'2024-02-13'")).toStdString(), "");
  EXPECT_EQ(Rows(*FDatabase, "SELECT masterKey, param1, param2, param3 FROM " + FSystemName +
                                 ".master WHERE companyID=0 AND masterType='TAXRATE' AND deleted=0 "
                                 "ORDER BY sortIndex")
                .join(';')
                .toStdString(),
            "TAXRATE_0_1|1997-04-01|2014-03-31|0.05;TAXRATE_0_2|2014-04-01|2019-09-30|0.08;"
            "TAXRATE_0_3|2019-10-01|9999-12-31|0.1");
}

TEST_F(UpgradeTest, CurrentDatabaseIsOnlyProbed) {
  CreateCurrent();
  QTemporaryDir dir;
  const QString trace = dir.path() + "/trace.log";
  auto db = Open(trace);
  EXPECT_FALSE(db->CheckUpgrade());
  const QStringList statements = TracedStatements(trace);
  // One reading of the tables, columns and keys answers every probe.
  EXPECT_EQ(statements.size(), 1) << statements.join("\n").toStdString();
  EXPECT_TRUE(statements.value(0).contains("information_schema.COLUMNS"));
  EXPECT_TRUE(Changes(statements).isEmpty()) << Changes(statements).join("\n").toStdString();
  EXPECT_TRUE(LogMessages().isEmpty());
}

// The start-up reads the layout beside its other work; CheckUpgrade then sends nothing of
// its own for a current database, and an older one read that way is still brought up.
TEST_F(UpgradeTest, APrefetchedReadingAnswersTheProbes) {
  CreateCurrent();
  CreateReference();
  QTemporaryDir dir;
  const QString trace = dir.path() + "/trace.log";
  {
    auto db = Open(trace);
    db->PrefetchSchema();
    EXPECT_FALSE(db->CheckUpgrade());
    EXPECT_TRUE(TracedStatements(trace).isEmpty())
        << TracedStatements(trace).join("\n").toStdString();
  }
  MakeOlderLayout();
  auto db = Open();
  db->PrefetchSchema();
  EXPECT_TRUE(db->CheckUpgrade());
  ExpectCurrentLayout();
  EXPECT_EQ(LogMessages().size(), FullUpgradeLog().size());
}

TEST_F(UpgradeTest, OlderLayoutIsBroughtToTheCurrentOneOnce) {
  CreateCurrent();
  CreateReference();
  MakeOlderLayout();
  auto db = Open();
  EXPECT_TRUE(db->CheckUpgrade());
  ExpectCurrentLayout();
  const QStringList log = LogMessages();
  EXPECT_TRUE(log == FullUpgradeLog()) << "log:\n" << log.join('\n').toStdString();
  EXPECT_EQ(Rows(*FDatabase,
                 "SELECT DISTINCT CONCAT(companyID,'/',shopID,'/',shopKey,'/',level,'/',"
                 "status,'/',source,'/',updateKey) FROM log")
                .join(';')
                .toStdString(),
            "1/2/1_2/6/0//1_2");

  QTemporaryDir dir;
  const QString trace = dir.path() + "/trace.log";
  auto again = Open(trace);
  EXPECT_FALSE(again->CheckUpgrade());
  EXPECT_EQ(TracedStatements(trace).size(), 1);
  EXPECT_TRUE(Changes(TracedStatements(trace)).isEmpty())
      << Changes(TracedStatements(trace)).join("\n").toStdString();
  EXPECT_EQ(LogMessages().size(), FullUpgradeLog().size());
}

// The probes of a start read the layout once: what that reading finds missing or different
// in a late step is still made good, and the statements that follow ask the server again.
TEST_F(UpgradeTest, OneReadingFindsWhatALateStepLacks) {
  CreateCurrent();
  CreateReference();
  const struct {
    const char* Undo;
    const char* Log;
  } cases[] = {
      {"ALTER TABLE slip_work DROP INDEX idx_shopKey_date_staff",
       "テーブル「slip_work」にインデックスを追加しました"},
      {"ALTER TABLE order_item MODIFY count TINYINT",
       "フィールド「order_item.count」のデータ型を変更しました(INT(11))"},
      {"DROP TABLE slip_deleted_row", "テーブル「slip_deleted_row」を作成しました"},
      {"ALTER TABLE order_item DROP memo", "テーブル「order_item」を拡張しました"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Undo);
    Exec(c.Undo);
    QTemporaryDir dir;
    const QString trace = dir.path() + "/trace.log";
    EXPECT_FALSE(Open(trace)->CheckUpgrade());
    ExpectCurrentLayout();
    EXPECT_EQ(LogMessages().value(LogMessages().size() - 1).toStdString(), c.Log);
    const QStringList statements = TracedStatements(trace);
    EXPECT_EQ(Changes(statements).size(), 2) << statements.join("\n").toStdString();
  }
  EXPECT_EQ(LogMessages().size(), 4);
}

TEST_F(UpgradeTest, DataIsCorrectedOnTheWay) {
  CreateCurrent();
  MakeOlderLayout();
  // A mail box of the time before file names: it is made anew, its rows are lost.
  Exec(UpgradeTableStatement("mailbox").replace("  fileName VARCHAR(255),\n", ""));
  Exec("INSERT INTO mailbox(accountKey,messageID) VALUES ('A','1')");
  Exec(
      "INSERT INTO slip(slipKey,date,taxRate,customerType) VALUES ('S1','2019-09-30',0.08,0),"
      "('S2','2019-10-01',0.08,0),('S3','2024-05-01',NULL,0),('S4','2019-10-01',0.1,1)");
  Exec(
      "INSERT INTO slip_service(slipServiceKey,slipKey,customerType) VALUES ('S1_1','S1',1),"
      "('S1_2','S1',3),('S2_1','S2',2)");
  Exec(
      "INSERT INTO slip_item(itemKey,date) VALUES ('I1','2019-09-30'),('I2','2019-10-01'),"
      "('I3','2030-01-01')");
  Exec(
      "INSERT INTO master(companyID,masterType,masterID,masterKey,param1,color) VALUES "
      "(1,'SHIFT',1,'SHIFT_1_1','0',5),(1,'SHIFT',2,'SHIFT_1_2','8',5),"
      "(1,'SHIFT',3,'SHIFT_1_3','7',5),(1,'REASON',1,'REASON_1_1','8',5)");
  Exec(
      "INSERT INTO shop(companyID,shopID,shopKey,serviceKeys) VALUES (1,1,'1_1','A,B'),"
      "(1,2,'1_2','A,[END]'),(1,3,'1_3','')");
  Exec(
      "INSERT INTO timecard_legacy(companyID,shopID,staffKey,date,memo) VALUES "
      "(1,2,'STAFF_1_1','2024-05-01','x')");
  Exec(
      "INSERT INTO customer(customerKey,birthday,deleted,kanaFamilyName,sexuality,customerType,"
      "tags) VALUES ('C1','1990-05-01',0,'あ',1,2,'VIP;\"a b\";[END]'),"
      "('C2',NULL,1,NULL,NULL,NULL,'VIP;[END]')");
  Exec(
      "INSERT INTO customer_shop(customerKey,shopKey,code) VALUES ('C1','1_1','7'),"
      "('C2','1_1','x'),('C2','1_2',NULL)");

  auto db = Open();
  ASSERT_TRUE(db->CheckUpgrade());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM mailbox").toStdString(), "0");
  EXPECT_TRUE(db->FieldExists("mailbox", "fileName"));
  EXPECT_EQ(Rows(*FDatabase, "SELECT slipKey, taxRate, customerType FROM slip ORDER BY slipKey")
                .join(';')
                .toStdString(),
            "S1|0.08|3;S2|0.1|2;S3|0.1|0;S4|0.1|1");
  EXPECT_EQ(Rows(*FDatabase, "SELECT itemKey, taxRate FROM slip_item ORDER BY itemKey")
                .join(';')
                .toStdString(),
            "I1|NULL;I2|0.1;I3|0.1");
  EXPECT_EQ(Rows(*FDatabase, "SELECT masterKey, param1, color FROM master ORDER BY masterKey")
                .join(';')
                .toStdString(),
            "REASON_1_1|8|5;SHIFT_1_1|1|0;SHIFT_1_2|4|0;SHIFT_1_3|3|0");
  EXPECT_EQ(
      Rows(*FDatabase, "SELECT serviceKeys FROM shop ORDER BY shopKey").join(';').toStdString(),
      "A,B,[END];A,[END];");
  // The shop entries of the customers stored before carry their copies of the customer
  // and their code as a number (a code that is no number as 0).
  EXPECT_EQ(Rows(*FDatabase,
                 "SELECT customerKey, shopKey, birthday, customerDeleted, codeNumber, "
                 "kanaFamilyName, sexuality, customerType FROM customer_shop ORDER BY "
                 "customerKey, shopKey")
                .join(';')
                .toStdString(),
            "C1|1_1|1990-05-01|0|7|あ|1|2;C2|1_1|NULL|1|0|NULL|NULL|NULL;"
            "C2|1_2|NULL|1|NULL|NULL|NULL|NULL");
  // And a row per tag of each entry, with the entry's copies.
  EXPECT_EQ(Rows(*FDatabase,
                 "SELECT shopKey, tag, customerKey, customerDeleted, codeNumber, kanaFamilyName "
                 "FROM customer_shop_tag ORDER BY shopKey, customerKey, tag")
                .join(';')
                .toStdString(),
            "1_1|\"a b\"|C1|0|7|あ;1_1|VIP|C1|0|7|あ;1_1|VIP|C2|1|0|NULL;1_2|VIP|C2|1|NULL|NULL");
  // The copied time-card table takes a backup of every column of the time cards.
  EXPECT_NO_THROW(Exec("INSERT INTO timecard_legacy_backup SELECT 7, t.* FROM timecard_legacy t"));
  EXPECT_EQ(Value("SELECT CONCAT(backupID,'/',staffKey,'/',memo) FROM timecard_legacy_backup")
                .toStdString(),
            "7/STAFF_1_1/x");

  // The shift times are halved once only.
  Open()->CheckUpgrade();
  EXPECT_EQ(
      Rows(*FDatabase, "SELECT param1 FROM master WHERE masterType='SHIFT' ORDER BY masterKey")
          .join(',')
          .toStdString(),
      "1,4,3");
}

TEST_F(UpgradeTest, FailingStatementStopsTheRunAndTheNextRunCompletesIt) {
  CreateCurrent();
  CreateReference();
  MakeOlderLayout();
  Exec("INSERT INTO slip_item(itemKey,date) VALUES ('I1','2019-09-30'),('I2','2020-01-01')");
  // The tax correction of the slip items fails after the shop's new column was added and
  // the slips were corrected.
  Exec(
      "CREATE TRIGGER block_item_update BEFORE UPDATE ON slip_item FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='blocked'");
  auto db = Open();
  EXPECT_THROW(db->CheckUpgrade(), EDatabaseError);
  EXPECT_TRUE(db->FieldExists("shop", "defaultImageKey"));
  EXPECT_FALSE(db->FieldExists("staff", "defaultImageKey"));
  EXPECT_FALSE(db->FieldExists("slip_claim", "revision"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM slip_item WHERE taxRate IS NOT NULL").toStdString(), "0");

  // A column in the way of a later step.
  Exec("DROP TRIGGER block_item_update");
  Exec("ALTER TABLE shop ADD latitude DOUBLE");
  EXPECT_THROW(db->CheckUpgrade(), EDatabaseError);
  EXPECT_EQ(Rows(*FDatabase, "SELECT itemKey, taxRate FROM slip_item ORDER BY itemKey")
                .join(';')
                .toStdString(),
            "I1|NULL;I2|0.1")
      << "the correction is made by the run after the failed one";
  EXPECT_TRUE(db->FieldExists("staff", "defaultImageKey"));
  EXPECT_FALSE(db->FieldExists("staff", "licenseDate"));
  EXPECT_FALSE(db->TableExists("timecard_legacy_log"));

  Exec("ALTER TABLE shop DROP latitude");
  EXPECT_FALSE(db->CheckUpgrade());
  ExpectCurrentLayout();
}

// The start-up creates what is missing before it upgrades: on an existing older database
// that must leave the upgrade's own tables to the upgrade.
TEST_F(UpgradeTest, CreationOnAnOlderDatabaseLeavesTheUpgradeItsWork) {
  CreateCurrent();
  CreateReference();
  MakeOlderLayout();
  CreateCurrent();
  EXPECT_FALSE(FDatabase->GetStringValue("SHOW TABLES LIKE 'workshop'").size() > 0);
  auto db = Open();
  EXPECT_TRUE(db->CheckUpgrade());
  ExpectCurrentLayout();
  const QStringList log = LogMessages();
  EXPECT_TRUE(log == FullUpgradeLog()) << "log:\n" << log.join('\n').toStdString();
}

// Rates entered after the tax-rate columns arrived are never recomputed from prices.
TEST_F(UpgradeTest, RateCorrectionOfMenusRunsOnlyOnce) {
  CreateCurrent();
  CreateReference();
  Exec("ALTER TABLE menu_sheet DROP temp");
  Exec("INSERT INTO menu(menuID,menuKey,taxType,taxRate) VALUES (1,'M1',1,0.08)");
  Exec("INSERT INTO log(message) VALUES ('テーブル「menu」を調整しました')");
  auto db = Open();
  db->CheckUpgrade();
  EXPECT_EQ(Value("SELECT taxRate FROM menu WHERE menuKey='M1'").toStdString(), "0.08");
  ExpectCurrentLayout();
}

TEST_F(UpgradeTest, RateCorrectionOfMenusIsNotLostWhenItFails) {
  CreateCurrent();
  CreateReference();
  // Menus from before tax rates (with the later columns that follow the new ones).
  Exec(
      "ALTER TABLE menu DROP taxRate, DROP temp, DROP includePoint, DROP forReserve, DROP "
      "subMenus, DROP comment, DROP imageKey");
  Exec("ALTER TABLE menu_sheet DROP temp, DROP forReserve");
  Exec(
      "INSERT INTO menu(menuID,menuKey,taxType,priceTax,priceWithTax) VALUES "
      "(1,'M1',2,100,1100),(2,'M2',2,0,0),(3,'M3',1,80,1080)");
  auto db = Open();
  // A server that reports division by zero as an error stops at the menu with no price.
  db->ExecSQL("SET SESSION sql_mode='STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO'");
  EXPECT_THROW(db->CheckUpgrade(), EDatabaseError);
  EXPECT_TRUE(db->FieldExists("menu", "taxRate"));
  EXPECT_FALSE(db->FieldExists("menu_sheet", "temp"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM menu WHERE taxRate IS NOT NULL").toStdString(), "0");

  Exec("UPDATE menu SET priceTax=100, priceWithTax=200 WHERE menuKey='M2'");
  // Only steps after the slip item tax columns apply: the result stays false.
  EXPECT_FALSE(db->CheckUpgrade());
  EXPECT_EQ(Rows(*FDatabase, "SELECT menuKey, taxRate FROM menu ORDER BY menuKey")
                .join(';')
                .toStdString(),
            "M1|0.1;M2|1;M3|NULL");
  ExpectCurrentLayout();
  EXPECT_EQ(LogMessages().join(';').toStdString(),
            "テーブル「menu」を拡張しました;テーブル「menu」を調整しました;"
            "テーブル「menu_sheet」を拡張しました;テーブル「menu_sheet」を拡張しました;"
            "テーブル「menu」を拡張しました;テーブル「menu」を拡張しました");
}

TEST_F(UpgradeTest, ShiftTimesAreHalvedExactlyOnceWhateverFails) {
  CreateCurrent();
  Exec("DROP TABLE workshop, workshop_detail");
  Exec(
      "INSERT INTO master(companyID,masterType,masterID,masterKey,param1) VALUES "
      "(1,'SHIFT',1,'SHIFT_1_1','0'),(1,'SHIFT',2,'SHIFT_1_2','9')");
  const QString shifts = "SELECT param1 FROM master WHERE masterType='SHIFT' ORDER BY masterKey";
  // The halving's log row cannot be written: the halving is undone with it.
  FDatabase->ExecStatement(
      QString::fromUtf8("CREATE TRIGGER block_log BEFORE INSERT ON log FOR EACH ROW "
                        "IF NEW.message='勤務詳細マスタのデータ調整を行いました' THEN "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='blocked'; END IF"));
  auto db = Open();
  EXPECT_THROW(db->CheckUpgrade(), EDatabaseError);
  EXPECT_EQ(Rows(*FDatabase, shifts).join(',').toStdString(), "0,9");
  EXPECT_TRUE(db->TableExists("workshop_detail"));
  EXPECT_FALSE(db->TableExists("workshop"));

  Exec("DROP TRIGGER block_log");
  EXPECT_FALSE(db->CheckUpgrade());
  EXPECT_EQ(Rows(*FDatabase, shifts).join(',').toStdString(), "1,4");
  // Halved, but the workshop table was not made (the run broke off in between): the next
  // run makes it without halving again.
  Exec("DROP TABLE workshop");
  EXPECT_FALSE(db->CheckUpgrade());
  EXPECT_TRUE(db->TableExists("workshop"));
  EXPECT_EQ(Rows(*FDatabase, shifts).join(',').toStdString(), "1,4");
  EXPECT_FALSE(db->CheckUpgrade());
  EXPECT_EQ(Rows(*FDatabase, shifts).join(',').toStdString(), "1,4");
}

TEST_F(UpgradeTest, ChangesAlreadyPresentAreSkipped) {
  // Only the statements whose columns the steps probe for are undone; every other change
  // of those steps is in place and must not be made again.
  CreateCurrent();
  CreateReference();
  Exec(
      "ALTER TABLE menu DROP taxRate, DROP temp, DROP includePoint, DROP forReserve, DROP "
      "subMenus, DROP comment, DROP imageKey");
  // The staff columns that later steps put behind the image key go with it.
  Exec(
      "ALTER TABLE staff DROP defaultImageKey, DROP attendanceCheckMode, DROP defaultCapacity, "
      "DROP comment");
  Exec("ALTER TABLE slip_work DROP revision");
  Exec("ALTER TABLE timecard_legacy DROP untilTime");
  Exec("DROP TABLE schedule, workshop, backup_control");
  auto db = Open();
  EXPECT_FALSE(db->CheckUpgrade()) << "only steps after the slip item tax columns applied";
  ExpectCurrentLayout();
  const QStringList expectedLog = {
      "テーブル「menu」を拡張しました", "テーブル「menu」を調整しました",
      "テーブル「slip」の税率を調整しました", "テーブル「staff」を拡張しました",
      "テーブル「shop」の状態を調整しました", "テーブル「shop」の状態を調整しました",
      "テーブル「customer」の状態を調整しました", "テーブル「slip_work」を拡張しました",
      "テーブル「menu」を拡張しました", "テーブル「master」を更新しました",
      "テーブル「staff」を拡張しました", "テーブル「timecard_legacy」を更新しました",
      "テーブル「staff」を拡張しました", "テーブル「staff」を拡張しました",
      "テーブル「menu」を拡張しました", "テーブル「schedule」を作成しました",
      "勤務詳細マスタのデータ調整を行いました", "テーブル「workshop」を作成しました",
      "テーブル「workshop」を拡張しました", "テーブル「backup_control」を作成しました",
      // The table made anew from its first layout gets the key of the synchronisation.
      "テーブル「workshop」にインデックスを追加しました"};
  EXPECT_TRUE(LogMessages() == expectedLog) << LogMessages().join('\n').toStdString();
  EXPECT_FALSE(Open()->CheckUpgrade());
  EXPECT_EQ(LogMessages().size(), expectedLog.size());
}

TEST_F(UpgradeTest, CardPrintLinesMoveOnlyWithAnUpgrade) {
  CreateCurrent();
  QTemporaryDir dir;
  const QString card = dir.path() + "/card.txt";
  {
    QFile file(card);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(EncodeCp932(QString::fromUtf8("会員番号\r\nお名前 様")));
  }
  const QString setting =
      "SELECT CONCAT(companyID,'/',shopID,'/',shopKey,'/',deleted,'/',updateKey,'/',value) FROM "
      "setting WHERE section='CardSystem' AND name='PrintLines'";
  auto db = Open();
  db->SetCardFileName(card);
  EXPECT_FALSE(db->CheckUpgrade());
  EXPECT_EQ(Value(setting).toStdString(), "");

  Exec("ALTER TABLE setting MODIFY value VARCHAR(255)");
  EXPECT_TRUE(db->CheckUpgrade());
  EXPECT_EQ(Value(setting).toStdString(), "1/2/1_2/0/1_2/会員番号\r\nお名前 様\r\n");
  EXPECT_TRUE(QFileInfo::exists(card));
  EXPECT_EQ(LogMessages().join(';').toStdString(),
            "フィールド「setting.value」のデータ型を変更しました(TEXT);"
            "カード印字データをsettingテーブルに移動しました");
  EXPECT_TRUE(TPelokDatabase(&FAccount, false).CardFileName().endsWith("/card.txt"));
}

// Whether AChange makes what AProbe looks for.
bool Makes(const TUpgradeChange& AChange, const TUpgradeProbe& AProbe) {
  if (AChange.Table != AProbe.Table) return false;
  const auto hasClause = [&](TUpgradeClauseKind AKind, const QString& ADefinition) {
    return std::any_of(AChange.Clauses.begin(), AChange.Clauses.end(),
                       [&](const TUpgradeClause& AClause) {
                         return AClause.Kind == AKind && AClause.Name == AProbe.Name &&
                                (ADefinition.isNull() || AClause.Definition == ADefinition);
                       });
  };
  switch (AProbe.Kind) {
    case upNoTable:
      return AChange.Kind == ukCreate;
    case upNoColumn:
    case upNoColumnOfTable:
      if (AChange.Kind == ukCreate)
        return UpgradeTableStatement(AChange.Table).contains(" " + AProbe.Name + " ");
      return hasClause(ucColumn, QString());
    case upOtherType:
      return hasClause(ucType, AProbe.Type);
    case upNoIndex:
      return hasClause(ucIndex, QString());
    case upEarlierChange:
      return AChange.Kind == ukCode;
  }
  return false;
}

// A step that fails half way is completed by the next run only while its probe still finds
// the database older: what the probe looks for is made by the step's last change, and by
// none before it.
TEST(UpgradeSteps, TheChangeTheProbeLooksForComesLast) {
  const QList<TUpgradeStep>& steps = UpgradeSteps();
  ASSERT_FALSE(steps.isEmpty());
  for (qsizetype i = 0; i < steps.size(); ++i) {
    const TUpgradeStep& step = steps[i];
    ASSERT_FALSE(step.Probes.isEmpty() || step.Changes.isEmpty()) << "step " << i;
    const TUpgradeProbe& probe = step.Probes.last();
    EXPECT_TRUE(Makes(step.Changes.last(), probe))
        << "step " << i << ": " << probe.Table.toStdString() << "." << probe.Name.toStdString();
    for (qsizetype k = 0; k + 1 < step.Changes.size(); ++k)
      EXPECT_FALSE(Makes(step.Changes[k], probe)) << "step " << i << ", change " << k;
  }
}

TEST_F(UpgradeTest, ProbesAndColumnRoutines) {
  CreateCurrent();
  Exec("CREATE TABLE slipXlog (id INT)");
  auto db = Open();
  EXPECT_TRUE(db->TableExists("slip_log"));
  Exec("DROP TABLE slip_log");
  EXPECT_FALSE(db->TableExists("slip_log")) << "the underscore is no wildcard";
  EXPECT_TRUE(db->FieldExists("slip", "beforePayment"));
  EXPECT_FALSE(db->FieldExists("slip", "afterKe_")) << "the underscore is no wildcard";
  EXPECT_TRUE(db->IndexExists("slip_item", "idx_menuKey"));
  EXPECT_FALSE(db->IndexExists("slip_item", "idx_none"));

  EXPECT_TRUE(db->FieldTypeIs("setting", "value", true, "text"));
  EXPECT_TRUE(db->FieldTypeIs("slip_item", "count", true, "INT(11)"));
  EXPECT_TRUE(db->FieldTypeIs("slip_item", "count", true, "INTEGER"));
  EXPECT_TRUE(db->FieldTypeIs("master", "param1", false, "VARCHAR"));
  EXPECT_FALSE(db->FieldTypeIs("master", "param1", true, "VARCHAR"));
  EXPECT_FALSE(db->FieldTypeIs("setting", "none", false, ""));

  QStringList calls;
  const TCheckUpgradeProcessProc record = [&calls](const QString& ATable, const QString& AField,
                                                   int AStage) {
    calls.append(QStringLiteral("%1.%2:%3").arg(ATable, AField).arg(AStage));
  };
  EXPECT_FALSE(db->ChangeFieldType("setting", "value", record, "TEXT"));
  EXPECT_FALSE(db->AddFieldsIfMissing("slip", "beforePayment", record, "ADD x INTEGER"));
  EXPECT_TRUE(calls.isEmpty());

  Exec("ALTER TABLE setting MODIFY value VARCHAR(255)");
  EXPECT_FALSE(db->FieldTypeIs("setting", "value", true, "TEXT"));
  EXPECT_TRUE(db->ChangeFieldType("setting", "value", record, "TEXT"));
  EXPECT_TRUE(db->FieldTypeIs("setting", "value", true, "TEXT"));
  EXPECT_TRUE(
      db->AddFieldsIfMissing("dealer", "extra1", record,
                             "ADD extra2 INTEGER AFTER barcode, ADD extra1 INTEGER AFTER barcode"));
  EXPECT_TRUE(db->FieldExists("dealer", "extra2"));
  EXPECT_EQ(calls.join(',').toStdString(),
            "setting.value:10,setting.value:20,setting.value:30,dealer.extra1:10,dealer.extra1:20,"
            "dealer.extra1:30");
  EXPECT_EQ(
      LogMessages().join(';').toStdString(),
      "フィールド「setting.value」のデータ型を変更しました(TEXT);テーブル「dealer」を拡張しました");
  EXPECT_THROW(db->FieldExists("slip; DROP TABLE slip", "x"), EApplicationError);
}

TEST_F(UpgradeTest, SessionModeIsStrictAndAFailureIsIgnored) {
  CreateCurrent();
  auto db = Open();
  EXPECT_EQ(db->GetStringValue("SELECT @@SESSION.sql_mode").toStdString(),
            "STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION");
  TStringList params;
  params.SetValues("Server", "127.0.0.1");
  params.SetValues("Port", "1");
  TPelokDatabase offline(&FAccount, TConnectionParams::FromList(params), false);
  EXPECT_NO_THROW(offline.Initialize());
}

TEST_F(UpgradeTest, TotalsAndSyncQueriesUseIndexes) {
  CreateCurrent();
  QStringList slips, services, shares;
  for (int i = 0; i < 600; ++i) {
    const QString values = QStringLiteral(
                               "('K%1','1_%2','STAFF_1_%3',DATE_ADD('2024-01-01',INTERVAL %4 DAY),"
                               "DATE_ADD('2024-01-01',INTERVAL %1 MINUTE),0)")
                               .arg(i)
                               .arg(i % 6)
                               .arg(i % 20)
                               .arg(i % 100);
    slips.append(values);
  }
  Exec("INSERT INTO slip(slipKey,shopKey,staffKey,date,updateTime,deleted) VALUES " +
       slips.join(','));
  Exec("INSERT INTO slip_service(slipServiceKey,shopKey,staffKey,date,updateTime,deleted) VALUES " +
       slips.join(','));
  Exec(
      "INSERT INTO slip_itemstaff(staffIndexKey,shopKey,staffKey,date,updateTime,deleted) VALUES " +
      slips.join(','));
  // A year of movements of six shops: the stock totals read one month.
  QStringList stocks;
  for (int i = 0; i < 600; ++i)
    stocks.append(QStringLiteral("(%1,'MENU_1_%2','1_%3',%4,0,1)")
                      .arg(i)
                      .arg(i % 30)
                      .arg(i % 6)
                      .arg(202401 + i % 12));
  Exec("INSERT INTO stock(stockID,menuKey,shopKey,ym,deleted,kind) VALUES " + stocks.join(','));
  Exec("ANALYZE TABLE slip, slip_service, slip_itemstaff, stock");
  const char* const queries[] = {
      "SELECT * FROM slip WHERE shopKey='1_3' AND date BETWEEN '2024-01-10' AND '2024-01-15' AND "
      "deleted=0",
      "SELECT * FROM slip_service WHERE staffKey='STAFF_1_7' AND date BETWEEN '2024-01-10' AND "
      "'2024-01-20' AND deleted=0",
      "SELECT * FROM slip_itemstaff WHERE staffKey='STAFF_1_7' AND date BETWEEN '2024-01-10' AND "
      "'2024-01-20' AND deleted=0",
      "SELECT * FROM slip WHERE updateTime>'2024-01-01 09:50:00'",
      "SELECT * FROM slip_service WHERE updateTime>'2024-01-01 09:50:00'",
      "SELECT * FROM stock WHERE ym=202406 AND deleted=0 AND kind<>0",
      "SELECT * FROM stock WHERE ym=202406 AND deleted=0 AND kind<>0 AND shopKey='1_3'",
  };
  for (const char* query : queries) {
    const TQueryResult plan = FDatabase->Connection()->Query(QStringLiteral("EXPLAIN ") + query);
    ASSERT_EQ(plan.RecordCount(), 1) << query;
    EXPECT_NE(plan.Value(0, "type").toString().toStdString(), "ALL") << query;
    EXPECT_FALSE(plan.Value(0, "key").isNull()) << query;
  }
}

}  // namespace
}  // namespace pelok
