// Databases that went back to a backup: a site's (its main program waits for its rows at the
// central before it numbers or saves, and the tool takes them back), the central's (the
// sites give back what it lost), and both at once.

#include <QFile>
#include <atomic>
#include <mutex>

#include "databases/commondatabase.h"
#include "databases/databaseerrors.h"
#include "databases/settings/localsettings.h"
#include "databases/sync/syncmarks.h"
#include "databases/sync/syncrestoreguard.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "sync/syncthread.h"
#include "tests/support/eventwait.h"
#include "tests/sync/syncfixture.h"

namespace pelok {
namespace {

TEST(SyncMarksTest, ARestoreIsTheSitesCountBelowTheCentralsOrWhatThisPCSaw) {
  struct TCase {
    qint64 Local, Central, Remembered;
    bool Restored;
  };
  for (const TCase& c :
       {TCase{5, 5, 5, false}, TCase{6, 5, -1, false}, TCase{3, 5, -1, true}, TCase{3, -1, 5, true},
        TCase{-1, -1, -1, false}, TCase{-1, 2, -1, true}, TCase{5, 3, 5, false}})
    EXPECT_EQ(TSyncMarks::SiteRestored(c.Local, c.Central, c.Remembered), c.Restored)
        << c.Local << " " << c.Central << " " << c.Remembered;
}

TEST(SyncMarksTest, ACentralBehindIsAnyCountBelowWhatTheSiteSawAndTheSeenOnlyRise) {
  const QHash<QString, qint64> seen{{"1_1", 7}, {"1_2", 4}, {"1_3", 0}};
  QHash<QString, TSyncMark> central;
  central["1_1"].Writes = 7;
  central["1_2"].Writes = 3;
  central["1_4"].Writes = 2;
  EXPECT_EQ(TSyncMarks::CentralBehind(seen, central), QStringList({"1_2"}));
  // A central without marks lost them all.
  EXPECT_EQ(TSyncMarks::CentralBehind(seen, {}), QStringList({"1_1", "1_2"}));
  const QHash<QString, qint64> raised = TSyncMarks::Raised(seen, central);
  EXPECT_EQ(raised.value("1_1"), 7);
  EXPECT_EQ(raised.value("1_2"), 4);
  EXPECT_EQ(raised.value("1_4"), 2);
}

// A site: a database, its settings file and its tool.
struct TSyncSite {
  QString File;
  TDatabase* Database = nullptr;
  std::unique_ptr<TSyncThread> Thread;
  std::mutex Lock;
  QStringList Lines;  // "STATUS|message|value" of every report
  std::atomic<int> Passes{0};

  void Start() {
    Passes = 0;
    Thread = std::make_unique<TSyncThread>(
        File, [this](TSyncThread*, TSyncStatus AStatus, const QString& AMsg, const QString& AValue,
                     int, int) {
          {
            std::lock_guard<std::mutex> guard(Lock);
            Lines << SyncStatusText(AStatus) + QLatin1Char('|') + AMsg + QLatin1Char('|') + AValue;
          }
          Passes += AStatus == sstSyncEnd;
        });
    PELOK_TRY_ASSERT(Passes.load() >= 1, 30000);
  }
  void NextPass() {
    if (!Thread) return Start();
    const int passes = Passes.load();
    Thread->SetActions(Thread->Actions());
    PELOK_TRY_ASSERT(Passes.load() > passes, 30000);
  }
  QStringList Said(const QString& AStatus) {
    std::lock_guard<std::mutex> guard(Lock);
    QStringList result;
    for (const QString& line : Lines)
      if (line.startsWith(AStatus + QLatin1Char('|'))) result << line;
    return result;
  }
};

// The front desk of site A: cash entries saved through the storage layer, numbered as the
// program numbers them, with the check of a restored database before each save.
class TFrontDesk {
 public:
  TFrontDesk(const QString& ASettingFile, const TStringList& AParams) {
    FAccount.SetCompanyID(1);
    FAccount.SetShopID(1);
    FAccount.SetUpdateKey(QStringLiteral("1_1"));
    FAccount.DBParams().Assign(&AParams);
    FDatabase = std::make_unique<TCommonDatabase>(&FAccount, false);
    FSetting = std::make_unique<TLocalSetting>(ASettingFile);
    FGuard = std::make_unique<TSyncRestoreGuard>(
        *FSetting, ASettingFile, *FDatabase,
        [this](const QString& AMsg, TSyncRestoreGuard::TNoticeKind AKind) {
          Notices << QString::number(AKind) + QLatin1Char('|') + AMsg;
        });
    FDatabase->SetSaveGate([this](bool ANew) { FGuard->BeforeSave(ANew); });
  }
  // A new entry (AID 0) or a re-save of the entry AID as opened now; its number.
  int Save(int AID, const QString& AMemo) {
    std::unique_ptr<TCashItem> item =
        AID ? FDatabase->LoadCashItem(QStringLiteral("CASH_1_1_%1").arg(AID))
            : std::make_unique<TCashItem>();
    if (!AID) {
      item->SetShopID(1);
      item->SetShopKey(QStringLiteral("1_1"));
      item->SetDate(Date());
      item->SetPriceValue(1000);
    }
    item->SetMemo(AMemo);
    return FDatabase->SaveCashItem(*item);
  }
  TSyncRestoreGuard& Guard() { return *FGuard; }
  QStringList Notices;

 private:
  TAccount FAccount;
  std::unique_ptr<TCommonDatabase> FDatabase;
  std::unique_ptr<TLocalSetting> FSetting;
  std::unique_ptr<TSyncRestoreGuard> FGuard;
};

class SyncRestoreTest : public test::TSyncTest {
 protected:
  void SetUp() override {
    test::TSyncTest::SetUp();
    if (HasFatalFailure()) return;
    FSiteA.Database = FDatabase.get();
  }
  void TearDown() override {
    FSiteA.Thread.reset();
    FSiteB.Thread.reset();
    if (FSiteBDatabase) {
      FSiteBDatabase.reset();
      FDatabase->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + FDatabaseName +
                         QStringLiteral("_b"));
    }
    test::TSyncTest::TearDown();
  }
  void Settings(const QString& ATables) {
    WriteSettings(ATables);
    FSiteA.File = FSettingFile;
  }
  // Site B: a third database on the local server, update key 1_2, A's other settings.
  void AddSiteB() {
    const QString name = FDatabaseName + QStringLiteral("_b");
    FDatabase->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 "
                                      "CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci")
                           .arg(name));
    FSiteBDatabase = std::make_unique<TDatabase>(ServerConnection(name));
    ASSERT_TRUE(FSiteBDatabase->Connected());
    CreateSchema(*FSiteBDatabase);
    FSiteB.Database = FSiteBDatabase.get();
    FSiteB.File = FFolder.filePath(QStringLiteral("site_b.ini"));
    QFile::remove(FSiteB.File);
    QFile::copy(FSettingFile, FSiteB.File);
    TLocalSetting setting(FSiteB.File);
    setting.WriteString(QStringLiteral("Database"), QStringLiteral("Database"), name);
    setting.WriteString(QStringLiteral("Account"), QStringLiteral("UpdateKey"),
                        QStringLiteral("1_2"));
  }
  // The backup of ATables of ADatabase (copies beside them), and the restore from it.
  static void Backup(TDatabase& ADatabase, const QStringList& ATables) {
    for (const QString& table : ATables)
      ADatabase.ExecSQL(
          QStringLiteral("DROP TABLE IF EXISTS night_%1; CREATE TABLE night_%1 AS SELECT * FROM %1")
              .arg(table));
  }
  static void Restore(TDatabase& ADatabase, const QStringList& ATables) {
    for (const QString& table : ATables)
      ADatabase.ExecSQL(
          QStringLiteral("DELETE FROM %1; INSERT INTO %1 SELECT * FROM night_%1").arg(table));
  }
  // "id:memo" of every cash row of ADatabase, by number.
  static QString Cash(TDatabase& ADatabase) {
    return ADatabase
        .GetValue(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(cashID,':',memo) ORDER BY cashID) "
                                 "FROM cash"))
        .toString();
  }
  static QString Customers(TDatabase& ADatabase) {
    return ADatabase
        .GetValue(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(customerKey,familyName) ORDER BY "
                                 "customerKey) FROM customer"))
        .toString();
  }

  std::unique_ptr<TFrontDesk> OpenDesk() {
    TStringList params;
    ServerParams(params, FDatabaseName);
    return std::make_unique<TFrontDesk>(FSettingFile, params);
  }

  TSyncSite FSiteA;
  TSyncSite FSiteB;
  std::unique_ptr<TDatabase> FSiteBDatabase;
};

// Site A's database is restored from last night's backup while the central holds A's later
// entries; A's workstation then saves new entries and re-saves older ones before the tool's
// next pass: with the program started after the restore, with the program running all along,
// with the tool running, and with the central out of reach at the restore. Every entry the
// central held keeps its content there and comes back to A; A's new entries are new numbers;
// the user is told.
TEST_F(SyncRestoreTest, ARestoredSitesSavesNeverOverwriteTheCentralsNewerEntries) {
  enum TWhen { wRestarted, wRunning, wToolRunning, wCentralAway };
  for (const TWhen when : {wRestarted, wRunning, wToolRunning, wCentralAway}) {
    SCOPED_TRACE(static_cast<int>(when));
    FSiteA.Thread.reset();
    for (TDatabase* database : {FDatabase.get(), FCentral.get()})
      database->ExecSQL(QStringLiteral("DELETE FROM cash; DELETE FROM setting"));
    for (const char* file : {"pelok.ini", "pelok_syncstate.ini"})
      QFile::remove(FFolder.filePath(QString::fromLatin1(file)));
    Settings(QStringLiteral("cash"));
    auto desk = OpenDesk();
    for (int i = 1; i <= 3; ++i) desk->Save(0, QStringLiteral("朝%1").arg(i));
    FSiteA.Start();
    Backup(*FDatabase, {"cash", "setting"});
    // The day's work after the backup: new entries 4 to 6, entry 2 changed.
    for (int i = 4; i <= 6; ++i) desk->Save(0, QStringLiteral("昼%1").arg(i));
    desk->Save(2, QStringLiteral("昼2"));
    FSiteA.NextPass();
    const QString central = Cash(*FCentral);
    ASSERT_EQ(central, QStringLiteral("1:朝1,2:昼2,3:朝3,4:昼4,5:昼5,6:昼6"));
    if (when != wToolRunning) FSiteA.Thread.reset();
    Restore(*FDatabase, {"cash", "setting"});
    // The program starts again after the restore, or it ran all along.
    if (when == wRestarted) {
      desk = OpenDesk();
      desk->Guard().Start();
    }
    if (when == wCentralAway) {
      TLocalSetting setting(FSettingFile);
      setting.WriteString(QStringLiteral("SyncDatabase"), QStringLiteral("Port"),
                          QStringLiteral("1"));
      EXPECT_THROW(desk->Save(0, QStringLiteral("夜")), EDatabaseError);
      ASSERT_FALSE(desk->Notices.isEmpty());
      EXPECT_TRUE(desk->Notices.last().contains(QStringLiteral("同期サーバ")));
      EXPECT_EQ(Cash(*FDatabase), QStringLiteral("1:朝1,2:朝2,3:朝3"));
      setting.WriteString(QStringLiteral("SyncDatabase"), QStringLiteral("Port"),
                          QString::number(FCentral->Params().Port));
    }
    // New entries and re-saves of entries opened now.
    QList<int> numbers;
    for (int i = 0; i < 3; ++i) numbers << desk->Save(0, QStringLiteral("夜%1").arg(i));
    desk->Save(3, QStringLiteral("夜3"));
    desk->Save(5, QStringLiteral("夜5"));
    EXPECT_EQ(numbers, QList<int>({7, 8, 9}));
    FSiteA.NextPass();
    const QString expected =
        QStringLiteral("1:朝1,2:昼2,3:夜3,4:昼4,5:夜5,6:昼6,7:夜0,8:夜1,9:夜2");
    EXPECT_EQ(Cash(*FCentral), expected);
    EXPECT_EQ(Cash(*FDatabase), expected);
    const QString told = desk->Notices.join(QLatin1Char('\n'));
    if (when != wToolRunning || desk->Guard().TakenBack() > 0) {
      EXPECT_TRUE(told.contains(QStringLiteral("バックアップから復元"))) << told.toStdString();
    }
  }
}

// The tool alone: a save made on the restored copy of a row (a chain update re-stamps it)
// does not keep it against the central's newer content.
TEST_F(SyncRestoreTest, TheTakeBackReplacesARestampedOlderCopy) {
  for (const char* key : {"C1", "C2"})
    AddCustomer(*FDatabase, QString::fromLatin1(key), QStringLiteral("1_1"), "2024-05-01 10:00:00");
  Settings(QStringLiteral("customer"));
  FSiteA.Start();
  Backup(*FDatabase, {"customer", "setting"});
  FDatabase->ExecSQL(
      QStringLiteral("UPDATE customer SET familyName='田中', updateTime="
                     "'2024-05-01 11:00:00' WHERE customerKey='C1'"));
  FSiteA.NextPass();
  FSiteA.Thread.reset();
  Restore(*FDatabase, {"customer", "setting"});
  FDatabase->ExecSQL(QStringLiteral(
      "UPDATE customer SET updateTime='2024-05-01 12:00:00' WHERE customerKey='C1'"));
  AddCustomer(*FDatabase, QStringLiteral("C3"), QStringLiteral("1_1"), "2024-05-01 12:00:00");
  FSiteA.Start();
  EXPECT_EQ(Customers(*FCentral), QStringLiteral("C1田中,C2山田,C3山田"));
  EXPECT_EQ(Customers(*FDatabase), Customers(*FCentral));
  EXPECT_EQ(FSiteA.Said(QStringLiteral("SYNC_RESTORED")).size(), 1);
}

// The central alone goes back to an earlier backup: at the next pass of either site every
// row that site holds is back at the central, whoever wrote it, and the pass says so.
TEST_F(SyncRestoreTest, ACentralRestoredAloneGetsEveryRowBackAtTheNextPass) {
  Settings(QStringLiteral("customer"));
  AddSiteB();
  AddCustomer(*FDatabase, QStringLiteral("A1"), QStringLiteral("1_1"), "2024-05-01 10:00:00");
  FSiteA.Start();
  FSiteB.Start();
  Backup(*FCentral, {"customer", "setting"});
  AddCustomer(*FDatabase, QStringLiteral("A2"), QStringLiteral("1_1"), "2024-05-01 11:00:00");
  AddCustomer(*FSiteBDatabase, QStringLiteral("B1"), QStringLiteral("1_2"), "2024-05-01 11:00:00");
  FSiteA.NextPass();
  FSiteB.NextPass();
  FSiteA.NextPass();
  Restore(*FCentral, {"customer", "setting"});
  ASSERT_EQ(Customers(*FCentral), QStringLiteral("A1山田"));
  // Site A alone: it gives back its own row and site B's copy.
  FSiteA.NextPass();
  EXPECT_EQ(Customers(*FCentral), QStringLiteral("A1山田,A2山田,B1山田"));
  const QStringList said = FSiteA.Said(QStringLiteral("SYNC_CENTRAL_BEHIND"));
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said.first().contains(QStringLiteral("同期サーバのデータが以前より古く")));
  // Said once; site B finds the central behind as well and nothing is lost.
  FSiteA.NextPass();
  FSiteB.NextPass();
  EXPECT_EQ(FSiteA.Said(QStringLiteral("SYNC_CENTRAL_BEHIND")).size(), 1);
  for (TDatabase* database : {FDatabase.get(), FSiteBDatabase.get()})
    EXPECT_EQ(Customers(*database), Customers(*FCentral));
}

// Site A and the central go back to backups of one moment: site B, which holds A's later
// rows, gives them back, and A takes them back from the central; both say so.
TEST_F(SyncRestoreTest, ASiteAndTheCentralRestoredTogetherGetBackWhatAnotherSiteHolds) {
  Settings(QStringLiteral("customer"));
  AddSiteB();
  AddCustomer(*FDatabase, QStringLiteral("A1"), QStringLiteral("1_1"), "2024-05-01 10:00:00");
  FSiteA.Start();
  FSiteB.Start();
  Backup(*FDatabase, {"customer", "setting"});
  Backup(*FCentral, {"customer", "setting"});
  AddCustomer(*FDatabase, QStringLiteral("A2"), QStringLiteral("1_1"), "2024-05-01 11:00:00");
  FDatabase->ExecSQL(
      QStringLiteral("UPDATE customer SET familyName='田中', updateTime="
                     "'2024-05-01 11:00:00' WHERE customerKey='A1'"));
  FSiteA.NextPass();
  FSiteB.NextPass();
  ASSERT_EQ(Customers(*FSiteBDatabase), QStringLiteral("A1田中,A2山田"));
  FSiteA.Thread.reset();
  Restore(*FDatabase, {"customer", "setting"});
  Restore(*FCentral, {"customer", "setting"});
  FSiteA.Start();
  FSiteB.NextPass();
  FSiteA.NextPass();
  for (TDatabase* database : {FCentral.get(), FDatabase.get(), FSiteBDatabase.get()})
    EXPECT_EQ(Customers(*database), QStringLiteral("A1田中,A2山田"));
  EXPECT_EQ(FSiteB.Said(QStringLiteral("SYNC_CENTRAL_BEHIND")).size(), 1);
  EXPECT_EQ(FSiteA.Said(QStringLiteral("SYNC_RESTORED")).size(), 1);
}

}  // namespace
}  // namespace pelok
