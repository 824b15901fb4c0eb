// The synchronisation engine between a local and a central server: what each pass copies,
// what it reports, and how it waits, wakes and stops.

#include "sync/syncthread.h"

#include <QElapsedTimer>
#include <QFile>
#include <atomic>
#include <vector>

#include "databases/schemafiles.h"
#include "databases/settings/localsettings.h"
#include "lib/datetime.h"
#include "lib/formats.h"
#include "tests/support/eventwait.h"
#include "tests/support/testenv.h"
#include "tests/sync/syncfixture.h"

namespace pelok {
namespace {

struct TSyncReport {
  QString Status, Msg, Value;
  int Max, Position;
};

class SyncThreadTest : public test::TSyncTest {
 protected:
  void Start() {
    FThread = std::make_unique<TSyncThread>(
        FSettingFile, [this](TSyncThread*, TSyncStatus AStatus, const QString& AMsg,
                             const QString& AValue, int AMax, int APosition) {
          FReports.push_back({test::SyncStatusText(AStatus), AMsg, AValue, AMax, APosition});
        });
  }
  int Passes() const {
    int n = 0;
    for (const TSyncReport& report : FReports) n += report.Status == QLatin1String("SYNC_END");
    return n;
  }
  // Waits for the end of pass APass (from 1).
  void WaitForPass(int APass) { PELOK_TRY_ASSERT(Passes() >= APass, 30000); }
  // Starts one more pass (waking the wait) and waits for its end.
  void NextPass() {
    const int passes = Passes();
    FThread->SetActions(FThread->Actions());
    WaitForPass(passes + 1);
  }
  // The reports of pass APass (from 1), one line each.
  QStringList PassLines(int APass) const {
    QStringList lines;
    int pass = 1;
    for (const TSyncReport& r : FReports) {
      if (pass == APass)
        lines << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(r.Status, r.Msg, r.Value)
                     .arg(r.Max)
                     .arg(r.Position);
      if (r.Status == QLatin1String("SYNC_END")) ++pass;
    }
    return lines;
  }
  QStringList Errors(int APass) const {
    QStringList result;
    for (const QString& line : PassLines(APass))
      if (line.startsWith(QLatin1String("TABLE_ERROR")))
        result << line.section(QLatin1Char('|'), 1, 1);
    return result;
  }
  void TearDown() override {
    FThread.reset();
    TSyncTest::TearDown();
  }

  std::unique_ptr<TSyncThread> FThread;
  std::vector<TSyncReport> FReports;
};

TEST_F(SyncThreadTest, FirstPassUploadsAndReportsInOrderSecondCopiesNothing) {
  for (const char* key : {"C1", "C2", "C3"})
    AddCustomer(*FDatabase, QString::fromLatin1(key), QStringLiteral("1_1"), "2024-05-01 10:00:00");
  WriteSettings(QStringLiteral("customer,slip_item,slip_log"));
  Start();
  WaitForPass(1);
  const QString up = QStringLiteral("%1 : %2件のアップロード(追加=%2 / 更新=0 / エラー=0");
  const QString down = QStringLiteral("%1 : 0件のダウンロード(追加=0 / 更新=0 / エラー=0");
  EXPECT_EQ(PassLines(1).join(QLatin1Char('\n')).toStdString(),
            QStringList({
                            "SYNC_START|データ同期開始|1_1|0|0",
                            "UPLOAD_START|アップロード開始||3|0",
                            "UPLOAD_TABLE_START|customer||3|0",
                            "UPLOAD_TABLE_END|" + up.arg("customer").arg(3) + "|3|3|0",
                            "UPLOAD_TABLE_START|slip_item||3|1",
                            "UPLOAD_TABLE_END|" + up.arg("slip_item").arg(0) + "|0|3|1",
                            "UPLOAD_TABLE_START|slip_log||3|2",
                            "UPLOAD_TABLE_END|" + up.arg("slip_log").arg(0) + "|0|3|2",
                            "UPLOAD_END|アップロード終了||0|0",
                            "DOWNLOAD_START|ダウンロード開始||3|0",
                            "DOWNLOAD_TABLE_START|customer||3|0",
                            "DOWNLOAD_TABLE_END|" + down.arg("customer") + "|0|3|0",
                            "DOWNLOAD_TABLE_START|slip_item||3|1",
                            "DOWNLOAD_TABLE_END|" + down.arg("slip_item") + "|0|3|1",
                            "DOWNLOAD_TABLE_START|slip_log||3|2",
                            "DOWNLOAD_TABLE_END|" + down.arg("slip_log") + "|0|3|2",
                            "DOWNLOAD_END|ダウンロード終了||0|0",
                            "SYNC_END|データ同期終了|180[s]待機|0|0",
                        })
                .join(QLatin1Char('\n'))
                .toStdString());
  // The rows arrive with the stamps of the site that wrote them.
  EXPECT_EQ(Count(*FCentral,
                  "SELECT COUNT(*) FROM customer WHERE updateKey='1_1' AND "
                  "updateTime='2024-05-01 10:00:00'"),
            3);

  // The rows read again within the margin are the same: nothing is written or counted.
  NextPass();
  for (const QString& line : PassLines(2)) {
    if (line.contains(QLatin1String("_TABLE_END"))) {
      EXPECT_TRUE(line.contains(QLatin1String("|0|3|"))) << line.toStdString();
    }
  }
}

TEST_F(SyncThreadTest, EachSiteGetsTheOthersRowsAndKeepsItsOwn) {
  AddCustomer(*FCentral, QStringLiteral("B1"), QStringLiteral("1_2"), "2024-05-01 10:05:00");
  AddCustomer(*FCentral, QStringLiteral("C1"), QStringLiteral("1_3"), "2024-05-01 09:00:00");
  // A row of this site that only the central database holds does not come down, and a
  // row of another site that only this database holds does not go up.
  AddCustomer(*FCentral, QStringLiteral("A9"), QStringLiteral("1_1"), "2024-05-01 09:00:00");
  AddCustomer(*FDatabase, QStringLiteral("B9"), QStringLiteral("1_2"), "2024-05-01 09:00:00");
  AddCustomer(*FDatabase, QStringLiteral("A1"), QStringLiteral("1_1"), nullptr);
  WriteSettings(QStringLiteral("customer"));
  Start();
  WaitForPass(1);
  EXPECT_EQ(Count(*FDatabase, "SELECT COUNT(*) FROM customer WHERE customerKey IN('B1','C1')"), 2);
  EXPECT_EQ(Count(*FDatabase, "SELECT COUNT(*) FROM customer WHERE customerKey='A9'"), 0);
  EXPECT_EQ(Count(*FCentral, "SELECT COUNT(*) FROM customer WHERE customerKey='B9'"), 0);
  // A row without a stamp never travels.
  EXPECT_EQ(Count(*FCentral, "SELECT COUNT(*) FROM customer WHERE customerKey='A1'"), 0);

  // A late site's row older than another site's newest one still comes down, and a row
  // written in the second of the newest copied row still goes up.
  AddCustomer(*FCentral, QStringLiteral("C2"), QStringLiteral("1_3"), "2024-05-01 10:00:00");
  AddCustomer(*FDatabase, QStringLiteral("A2"), QStringLiteral("1_1"), "2024-05-01 11:00:00");
  NextPass();
  AddCustomer(*FDatabase, QStringLiteral("A3"), QStringLiteral("1_1"), "2024-05-01 11:00:00");
  NextPass();
  EXPECT_EQ(Count(*FDatabase, "SELECT COUNT(*) FROM customer WHERE customerKey='C2'"), 1);
  EXPECT_EQ(Count(*FCentral, "SELECT COUNT(*) FROM customer WHERE customerKey IN('A2','A3')"), 2);
  EXPECT_TRUE(Errors(2).isEmpty() && Errors(3).isEmpty()) << Errors(2).join(',').toStdString();
}

TEST_F(SyncThreadTest, TheNewestWriteWinsBothWaysAndTheEndLinesCountWhatHappened) {
  // The central database holds customer X as site 1_2 wrote it at 10:05; this site, offline
  // since 10:00, holds its own older write of X.
  AddCustomer(*FCentral, QStringLiteral("X"), QStringLiteral("1_2"), "2024-05-01 10:05:00");
  AddCustomer(*FDatabase, QStringLiteral("X"), QStringLiteral("1_1"), "2024-05-01 10:00:00");
  WriteSettings(QStringLiteral("customer"));
  Start();
  WaitForPass(1);
  EXPECT_TRUE(PassLines(1).contains(
      "UPLOAD_TABLE_END|customer : 0件のアップロード(追加=0 / 更新=0 / エラー=0 / 省略=1|0|1|0"))
      << PassLines(1).join('\n').toStdString();
  EXPECT_TRUE(PassLines(1).contains(
      "DOWNLOAD_TABLE_END|customer : 1件のダウンロード(追加=0 / 更新=1 / エラー=0|1|1|0"))
      << PassLines(1).join('\n').toStdString();
  for (TDatabase* database : {FDatabase.get(), FCentral.get()})
    EXPECT_EQ(Count(*database,
                    "SELECT COUNT(*) FROM customer WHERE customerKey='X' AND "
                    "updateKey='1_2' AND updateTime='2024-05-01 10:05:00'"),
              1);
}

TEST_F(SyncThreadTest, RowsWrittenAfterTheClockWasSetBackStillTravel) {
  // The site's clock ran two minutes ahead, then was set back: what it writes next is
  // stamped before rows already copied.
  const QString ahead = QStringLiteral("2024-05-01 10:02:00");
  for (int i = 0; i < 5; ++i)
    AddCustomer(*FDatabase, QStringLiteral("A%1").arg(i), QStringLiteral("1_1"),
                ahead.toLatin1().constData());
  WriteSettings(QStringLiteral("customer"));
  TLocalSetting(FSettingFile)
      .WriteInteger(QStringLiteral("SyncDatabase"), QStringLiteral("CompareInterval"), 0);
  Start();
  WaitForPass(1);
  AddCustomer(*FDatabase, QStringLiteral("B1"), QStringLiteral("1_1"), "2024-05-01 10:00:10");
  FDatabase->ExecSQL(
      QStringLiteral("UPDATE customer SET familyName='田中', "
                     "updateTime='2024-05-01 10:00:20' WHERE customerKey='A3'"));
  NextPass();
  EXPECT_EQ(Count(*FCentral, "SELECT COUNT(*) FROM customer WHERE customerKey='B1'"), 1);
  // The last version, though its stamp is older than the one before.
  EXPECT_EQ(Count(*FCentral,
                  "SELECT COUNT(*) FROM customer WHERE customerKey='A3' AND "
                  "familyName='田中' AND updateTime='2024-05-01 10:00:20'"),
            1);
  EXPECT_TRUE(Errors(2).isEmpty()) << Errors(2).join(',').toStdString();
}

// Site A (the local database, 1_1), the central database and site B (1_2, a third database
// on the local server), each site with a tool of its own, all under one pinned clock.
class SyncSitesTest : public SyncThreadTest {
 protected:
  void SetUp() override {
    SyncThreadTest::SetUp();
    if (HasFatalFailure()) return;
    FSiteBName = FDatabaseName + QStringLiteral("_b");
    FDatabase->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 "
                                      "CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci")
                           .arg(FSiteBName));
    FSiteB = std::make_unique<TDatabase>(ServerConnection(FSiteBName));
    ASSERT_TRUE(FSiteB->Connected());
    CreateSchema(*FSiteB);
  }
  void TearDown() override {
    FThreadB.reset();
    FSiteB.reset();
    if (FDatabase) FDatabase->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + FSiteBName);
    SyncThreadTest::TearDown();
  }
  // Site B's tool, with site A's settings but its own database and update key.
  void StartB() {
    const QString file = FFolder.filePath(QStringLiteral("site_b.ini"));
    QFile::remove(file);
    QFile::copy(FSettingFile, file);
    TLocalSetting setting(file);
    setting.WriteString(QStringLiteral("Database"), QStringLiteral("Database"), FSiteBName);
    setting.WriteString(QStringLiteral("Account"), QStringLiteral("UpdateKey"),
                        QStringLiteral("1_2"));
    FThreadB = std::make_unique<TSyncThread>(
        file, [this](TSyncThread*, TSyncStatus AStatus, const QString&, const QString&, int, int) {
          FPassesB += AStatus == sstSyncEnd;
        });
    PELOK_TRY_ASSERT(FPassesB.load() >= 1, 30000);
  }
  void NextPassB() {
    const int passes = FPassesB.load();
    FThreadB->SetActions(FThreadB->Actions());
    PELOK_TRY_ASSERT(FPassesB.load() > passes, 30000);
  }
  // "slipKey|itemKey|price;..." of site A's slip lines in ADatabase.
  static QString Items(TDatabase& ADatabase) {
    return ADatabase
        .GetValue(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|',itemKey,priceWithTax) "
                                 "ORDER BY itemKey SEPARATOR ';') FROM slip_item WHERE "
                                 "updateKey='1_1'"))
        .toString();
  }

  QString FSiteBName;
  std::unique_ptr<TDatabase> FSiteB;
  std::unique_ptr<TSyncThread> FThreadB;
  std::atomic<int> FPassesB{0};
};

// The clock of site A ran two minutes ahead and is set back by two minutes, or by three
// hours. Slips of 1 to 4 lines, each re-saved once after the step (one stamp for all its
// lines), and customers written after it, pass after pass: with the default settings each
// reaches the central database at A's next pass and site B at B's next one.
TEST_F(SyncSitesTest, RowsWrittenAfterTheClockWasSetBackReachEverySiteAtTheNextPasses) {
  struct TCase {
    const char* Name;
    int StepSeconds;
  };
  for (const TCase& c : {TCase{"two minutes", 120}, TCase{"three hours", 3 * 3600}}) {
    SCOPED_TRACE(c.Name);
    FThread.reset();
    FThreadB.reset();
    FPassesB = 0;
    FReports.clear();
    for (TDatabase* database : {FDatabase.get(), FCentral.get(), FSiteB.get()})
      database->ExecSQL(
          QStringLiteral("DELETE FROM slip_item; DELETE FROM customer; DELETE "
                         "FROM setting"));
    TDateTime now = EncodeDateTime(2024, 5, 1, 10, 2, 0, 0);
    test::TPinnedClock clock(now);
    const auto stamp = [&] { return FormatDateTime(QStringLiteral("yyyy-MM-dd HH:nn:ss"), now); };
    // Slip s has s lines, saved at the clock of the moment.
    const auto saveSlips = [&](int APrice) {
      for (int slip = 1; slip <= 4; ++slip)
        for (int item = 0; item < slip; ++item)
          FDatabase->ExecSQL(
              QStringLiteral("REPLACE INTO slip_item(slipKey,itemKey,priceWithTax,updateKey,"
                             "updateTime) VALUES(:SLIP,:ITEM,:PRICE,'1_1',:TIME)"),
              {{QStringLiteral("SLIP"), QStringLiteral("1_1_100%1").arg(slip)},
               {QStringLiteral("ITEM"), QStringLiteral("1_1_100%1_%2").arg(slip).arg(item)},
               {QStringLiteral("PRICE"), APrice},
               {QStringLiteral("TIME"), stamp()}});
    };
    saveSlips(1000);
    WriteSettings(QStringLiteral("customer,slip_item"));
    Start();
    WaitForPass(1);
    StartB();
    ASSERT_EQ(Items(*FSiteB), Items(*FDatabase));

    now = IncSecond(now, -c.StepSeconds);
    clock.Set(now);
    saveSlips(2000);
    AddCustomer(*FDatabase, QStringLiteral("A1"), QStringLiteral("1_1"),
                stamp().toLatin1().constData());
    NextPass();
    EXPECT_EQ(Items(*FCentral).toStdString(), Items(*FDatabase).toStdString())
        << PassLines(2).join(QLatin1Char(10)).toStdString();
    NextPassB();
    EXPECT_EQ(Items(*FSiteB).toStdString(), Items(*FDatabase).toStdString());
    // The passes after the step: what A writes keeps arriving.
    for (int pass = 0; pass < 2; ++pass) {
      now = IncMinute(now, 3);
      clock.Set(now);
      AddCustomer(*FDatabase, QStringLiteral("A%1").arg(pass + 2), QStringLiteral("1_1"),
                  stamp().toLatin1().constData());
      saveSlips(3000 + pass);
      NextPass();
      NextPassB();
    }
    EXPECT_EQ(Items(*FSiteB).toStdString(), Items(*FDatabase).toStdString());
    for (TDatabase* database : {FCentral.get(), FSiteB.get()})
      EXPECT_EQ(Count(*database, "SELECT COUNT(*) FROM customer WHERE customerKey LIKE 'A%'"), 3);
    EXPECT_TRUE(Errors(2).isEmpty()) << Errors(2).join(',').toStdString();
  }
}

// Site A's database goes back to last night's copy of itself while the central database
// holds A's later rows: the central keeps them, they come back down to A (rows A wrote since
// the restore stay and go up), and the pass says how many came back.
TEST_F(SyncThreadTest, ARestoredSiteOverwritesNothingNewerAndTakesItsRowsBack) {
  for (const char* key : {"C1", "C2", "C3"})
    AddCustomer(*FDatabase, QString::fromLatin1(key), QStringLiteral("1_1"), "2024-05-01 10:00:00");
  WriteSettings(QStringLiteral("customer"));
  Start();
  WaitForPass(1);
  FDatabase->ExecSQL(
      QStringLiteral("CREATE TABLE night_customer AS SELECT * FROM customer; "
                     "CREATE TABLE night_setting AS SELECT * FROM setting"));
  // The day's work.
  FDatabase->ExecSQL(
      QStringLiteral("UPDATE customer SET familyName='田中', updateTime="
                     "'2024-05-01 11:00:00' WHERE customerKey='C1'"));
  AddCustomer(*FDatabase, QStringLiteral("C4"), QStringLiteral("1_1"), "2024-05-01 11:00:00");
  NextPass();
  // The restore, and a customer written after it, before the tool starts again.
  FThread.reset();
  FDatabase->ExecSQL(QStringLiteral(
      "DELETE FROM customer; INSERT INTO customer SELECT * FROM night_customer; DELETE FROM "
      "setting; INSERT INTO setting SELECT * FROM night_setting"));
  AddCustomer(*FDatabase, QStringLiteral("C5"), QStringLiteral("1_1"), "2024-05-01 12:00:00");
  FReports.clear();
  Start();
  WaitForPass(1);
  const auto names = [](TDatabase& ADatabase) {
    return ADatabase
        .GetValue(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(customerKey,familyName) ORDER BY "
                                 "customerKey) FROM customer"))
        .toString();
  };
  EXPECT_EQ(names(*FCentral), QStringLiteral("C1田中,C2山田,C3山田,C4山田,C5山田"));
  EXPECT_EQ(names(*FDatabase), names(*FCentral));
  QStringList restored;
  for (const QString& line : PassLines(1))
    if (line.startsWith(QLatin1String("SYNC_RESTORED"))) restored << line;
  EXPECT_EQ(restored,
            QStringList(
                {"SYNC_RESTORED|このPCのデータは同期サーバのデータより古くなっていました"
                 "(バックアップからの復元など)。同期サーバから新しいデータを2件戻しました|2|0|0"}));
  // Said once: the next pass is an ordinary one again.
  NextPass();
  EXPECT_FALSE(PassLines(2).join('\n').contains(QLatin1String("SYNC_RESTORED")));
  EXPECT_TRUE(Errors(1).isEmpty() && Errors(2).isEmpty()) << Errors(1).join(',').toStdString();
}

// The writes of a copy are prepared statements of thousands of values, which the server keeps
// parsed (megabytes each) while they live: between passes the tool's session at the central
// holds none.
TEST_F(SyncThreadTest, BetweenPassesTheToolsSessionAtTheCentralHoldsNoStatements) {
  FDatabase->ExecSQL(
      QStringLiteral("INSERT INTO customer(customerKey,familyName,updateKey,updateTime) SELECT "
                     "CONCAT('C',seq),'山田','1_1','2024-05-01 10:00:00' FROM seq_1_to_1100"));
  WriteSettings(QStringLiteral("customer"));
  Start();
  WaitForPass(1);
  ASSERT_EQ(Count(*FCentral, QStringLiteral("SELECT COUNT(*) FROM customer")), 1100);
  const TQueryResult sessions = FCentral->Select(
      QStringLiteral("SELECT MEMORY_USED FROM information_schema.PROCESSLIST WHERE "
                     "DB=DATABASE() AND ID<>CONNECTION_ID()"));
  ASSERT_GT(sessions.RecordCount(), 0);
  for (int row = 0; row < sessions.RecordCount(); ++row)
    EXPECT_LT(sessions.Value(row, 0).toLongLong(), 4 * 1024 * 1024);
}

TEST_F(SyncThreadTest, ChangeLogRowsOfTwoSitesWithTheSameIdBothStay) {
  const QString insert = QStringLiteral(
      "INSERT INTO slip_log(id,slipKey,action,updateKey,updateTime) VALUES(7,:SLIP,0,:KEY,"
      "'2024-05-01 10:00:00')");
  FDatabase->ExecSQL(insert, {{QStringLiteral("SLIP"), QStringLiteral("S_1_1_1")},
                              {QStringLiteral("KEY"), QStringLiteral("1_1")}});
  FCentral->ExecSQL(insert, {{QStringLiteral("SLIP"), QStringLiteral("S_1_2_1")},
                             {QStringLiteral("KEY"), QStringLiteral("1_2")}});
  WriteSettings(QStringLiteral("slip_log"));
  Start();
  WaitForPass(1);
  NextPass();
  for (TDatabase* database : {FDatabase.get(), FCentral.get()})
    EXPECT_EQ(Count(*database,
                    "SELECT COUNT(*) FROM slip_log WHERE id=7 AND "
                    "CONCAT(slipKey,updateKey) IN('S_1_1_11_1','S_1_2_11_2')"),
              2);
}

TEST_F(SyncThreadTest, RefusedAndMissingTablesFailEveryPassTheOthersCopy) {
  FCentral->ExecSQL("DROP TABLE cash");
  AddCustomer(*FDatabase, QStringLiteral("A1"), QStringLiteral("1_1"), "2024-05-01 10:00:00");
  WriteSettings(QStringLiteral("cash,x;drop,customer"));
  Start();
  WaitForPass(1);
  NextPass();
  for (int pass : {1, 2}) {
    EXPECT_EQ(Errors(pass), QStringList({"cash", "x;drop", "cash", "x;drop"})) << pass;
    for (const QString& line : PassLines(pass)) {
      if (line.contains(QLatin1String("_TABLE_END|cash")) ||
          line.contains(QLatin1String("_TABLE_END|x;drop"))) {
        EXPECT_TRUE(line.contains(QStringLiteral(" : 0件の"))) << line.toStdString();
      }
    }
  }
  EXPECT_EQ(Count(*FCentral, "SELECT COUNT(*) FROM customer"), 1);
}

// A table named with a word of SQL copies both ways like any other.
TEST_F(SyncThreadTest, ATableNamedWithAWordOfSqlCopies) {
  for (TDatabase* database : {FDatabase.get(), FCentral.get()})
    database->ExecSQL(
        QStringLiteral("CREATE TABLE `order`(`key` VARCHAR(20) PRIMARY KEY, `select` INT, "
                       "updateKey VARCHAR(20), updateTime DATETIME, KEY(updateKey, updateTime))"));
  FDatabase->ExecSQL(
      QStringLiteral("INSERT INTO `order` VALUES('A1',1,'1_1','2024-05-01 10:00:00')"));
  FCentral->ExecSQL(
      QStringLiteral("INSERT INTO `order` VALUES('B1',2,'1_2','2024-05-01 10:00:00')"));
  WriteSettings(QStringLiteral("order"));
  Start();
  WaitForPass(1);
  NextPass();
  EXPECT_TRUE(Errors(1).isEmpty() && Errors(2).isEmpty()) << Errors(1).join(',').toStdString();
  for (TDatabase* database : {FDatabase.get(), FCentral.get()})
    EXPECT_EQ(Count(*database, "SELECT COUNT(*) FROM `order`"), 2);
}

TEST_F(SyncThreadTest, NoActionsOnlyStartsAndEndsAndWaitsAreWokenOrStopped) {
  WriteSettings(QStringLiteral("customer"), 3, 0);
  Start();
  WaitForPass(1);
  EXPECT_EQ(PassLines(1), QStringList({"SYNC_START|データ同期開始|1_1|0|0",
                                       "SYNC_END|データ同期終了|180[s]待機|0|0"}));
  // A new interval wakes the 3-minute wait: the next pass starts at once.
  FThread->SetInterval(5);
  WaitForPass(2);
  EXPECT_EQ(PassLines(2).last(), QStringLiteral("SYNC_END|データ同期終了|300[s]待機|0|0"));
  QElapsedTimer timer;
  timer.start();
  FThread->Stop();
  FThread->WaitFor();
  // Far below the 300 s wait that a stop which did not wake it would sit out, and far above
  // what a busy machine needs.
  EXPECT_LT(timer.elapsed(), 60000);
  EXPECT_TRUE(FThread->Finished());
}

TEST_F(SyncThreadTest, ACentralServerThatComesUpLaterIsUsedWithoutARestart) {
  AddCustomer(*FDatabase, QStringLiteral("A1"), QStringLiteral("1_1"), "2024-05-01 10:00:00");
  // The central database is not there when the tool starts.
  const QString later = FCentralName + QStringLiteral("_later");
  WriteSettings(QStringLiteral("customer"), 3, 3, later);
  Start();
  WaitForPass(1);
  EXPECT_EQ(Errors(1), QStringList({"customer", "customer"}));
  NextPass();
  EXPECT_EQ(Errors(2), QStringList({"customer", "customer"}));
  // The password never shows in what the tool reports.
  for (const TSyncReport& report : FReports)
    EXPECT_FALSE(report.Value.contains(qEnvironmentVariable("PELOK_TEST_SYNC_DB_PASSWORD")));

  const QString made = FCentralName;
  FCentralName = later;
  CreateCentral();
  NextPass();
  EXPECT_TRUE(Errors(3).isEmpty()) << Errors(3).join(',').toStdString();
  EXPECT_EQ(Count(*FCentral, "SELECT COUNT(*) FROM customer"), 1);
  // Both central databases are dropped at the end.
  FThread.reset();
  TStringList params;
  CentralParams(params, QStringLiteral("information_schema"));
  TDatabase(TConnectionParams::FromList(params))
      .ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + made);
}

}  // namespace
}  // namespace pelok
