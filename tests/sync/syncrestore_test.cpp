// Databases that went back to a backup: a site's (its main program waits for its rows at the
// central before it numbers or saves, and the tool takes them back), the central's (the
// sites give back what it lost), and both at once.

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "databases/connection.h"
#include "databases/databaseerrors.h"
#include "databases/pelokdatabase.h"
#include "databases/savegate.h"
#include "databases/settings/localsettings.h"
#include "databases/sync/syncmarks.h"
#include "databases/sync/syncrestoreguard.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/errors.h"
#include "lib/scores.h"
#include "lib/slips.h"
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
  EXPECT_EQ(TSyncMarks::CentralBehind(seen, central), QStringList({"1_2", "1_3"}));
  central["1_3"].Writes = 0;
  EXPECT_EQ(TSyncMarks::CentralBehind(seen, central), QStringList({"1_2"}));
  // A central without marks lost them all, the first write of a site (counted 0) too.
  EXPECT_EQ(TSyncMarks::CentralBehind(seen, {}), QStringList({"1_1", "1_2", "1_3"}));
  const QHash<QString, qint64> raised = TSyncMarks::Raised(seen, central);
  EXPECT_EQ(raised.value("1_1"), 7);
  EXPECT_EQ(raised.value("1_2"), 4);
  EXPECT_EQ(raised.value("1_4"), 2);
}

// The one take-back decision of the tool and the main program, on the site's count, the
// central's (none: not reached) and this PC's (none: never seen), the wait being 10 minutes.
// Each row goes on from the state the rows before it left, until a row starts afresh.
TEST(SyncMarksTest, TheTakeBackDecisionOnTheThreeCounts) {
  constexpr qint64 min = 60000;
  const std::optional<qint64> none;
  struct TCase {
    bool Fresh;
    qint64 Site;
    std::optional<qint64> Central, Pc;
    qint64 Now;
    TSyncRestoreStep Step;
    qint64 Target, Lost, WaitLeft;
  };
  const TCase cases[] = {
      // In step, with and without the central; a new site the central never counted.
      {true, 5, 5, 5, 0, rsInStep, -1, 0, 0},
      {true, 5, none, 5, 0, rsInStep, -1, 0, 0},
      {true, -1, -1, none, 0, rsInStep, -1, 0, 0},
      // A PC that never saw the count cannot tell a restore without the central.
      {true, 5, none, none, 0, rsNeverSeen, -1, 0, 0},
      // Restored: the central holds what this PC saw, or is away.
      {true, 3, none, 5, 0, rsCentralAway, -1, 0, 0},
      {false, 3, 5, 5, 0, rsTakeBack, 5, 0, 0},
      {true, 3, 7, none, 0, rsTakeBack, 7, 0, 0},
      // Site and central restored together: waits while the others give back, then takes.
      {true, 3, 3, 5, 0, rsWaiting, -1, 0, 10 * min},
      {false, 3, 4, 5, 4 * min, rsWaiting, -1, 0, 6 * min},
      {false, 3, 5, 5, 5 * min, rsTakeBack, 5, 0, 0},
      // Nothing raises the central's count: after the wait it is taken as it is.
      {true, 3, 3, 5, 0, rsWaiting, -1, 0, 10 * min},
      {false, 3, 3, 5, 10 * min, rsTakeBack, 3, 2, 0},
      // A state file ahead of a site that is ahead of the central: nothing to take.
      {true, 4, 3, 9, 0, rsWaiting, -1, 0, 10 * min},
      {false, 4, 3, 9, 10 * min, rsPcAhead, 4, 5, 0},
      // A restore seen stays while the central is away.
      {true, 3, 3, 5, 0, rsWaiting, -1, 0, 10 * min},
      {false, 5, none, 5, min, rsCentralAway, -1, 0, 0},
  };
  std::optional<TSyncRestoreWatch> watch;
  int row = 0;
  for (const TCase& c : cases) {
    ++row;
    if (c.Fresh) watch.emplace(QStringList{"cash", "slip"}, 10 * min);
    const TSyncRestoreDecision d = watch->Decide({c.Site, c.Central, c.Pc, c.Now});
    EXPECT_EQ(d.Step, c.Step) << "row " << row;
    if (c.Step == rsTakeBack || c.Step == rsPcAhead) {
      EXPECT_EQ(d.Target, c.Target) << "row " << row;
      EXPECT_EQ(d.Lost, c.Lost) << "row " << row;
    }
    if (c.Step == rsWaiting) {
      EXPECT_EQ(d.WaitLeftMS, c.WaitLeft) << "row " << row;
    }
    // Nothing of the site is uploaded while a restore is not over.
    EXPECT_EQ(watch->Restoring(), c.Step != rsInStep && c.Step != rsNeverSeen) << "row " << row;
  }
}

// The tool's moves on the marks from pass to pass: the give-back of a central that went back
// and the raise after it, the marks after an upload, and the other sites' late rows.
TEST(SyncMarksTest, TheToolsMarksFromPassToPass) {
  const QStringList tables{"cash", "slip"};
  TSyncMarkState state(QStringLiteral("1_1"), tables, 0);
  const auto mark = [](qint64 AWrites, qint64 ALate = 0, TDateTime AFrom = 0) {
    return TSyncMark{AWrites, ALate, AFrom};
  };
  // The central counts less of 1_2 than this site saw: every table is given back first.
  state.MarksRead(mark(7), {{"1_1", mark(7)}, {"1_2", mark(3)}}, {{"1_1", 7}, {"1_2", 4}});
  bool begins = false;
  ASSERT_TRUE(state.GiveBackDue(begins));
  EXPECT_TRUE(begins);
  EXPECT_EQ(state.Behind(), QStringList({"1_2"}));
  EXPECT_FALSE(state.SeenToKeep());
  state.GivingBack().Done(QStringLiteral("cash"));
  ASSERT_TRUE(state.GiveBackDue(begins));
  EXPECT_FALSE(begins);
  EXPECT_FALSE(state.GivingBack().AllDone());
  state.GivingBack().Done(QStringLiteral("slip"));
  const QHash<QString, TSyncMark> raise = state.CentralMarksToRaise();
  EXPECT_EQ(raise, (QHash<QString, TSyncMark>{{"1_2", mark(4)}}));
  state.CentralRaised(raise);
  EXPECT_FALSE(state.GiveBackDue(begins));
  // An upload that wrote rows raises both marks past the higher; rows the other sites'
  // stamps pass over raise the central's late number.
  state.UploadStarts();
  EXPECT_FALSE(state.MarksAfterUpload());
  const TDateTime newest = EncodeDateTime(2024, 5, 1, 12, 0, 0, 0);
  state.UploadWrote(newest, true, newest);
  auto marks = state.MarksAfterUpload();
  ASSERT_TRUE(marks);
  EXPECT_EQ(marks->first, mark(8));
  EXPECT_EQ(marks->second, mark(8));
  const TDateTime old = EncodeDateTime(2024, 5, 1, 9, 0, 0, 0);
  state.UploadWrote(old, false, newest);
  marks = state.MarksAfterUpload();
  EXPECT_EQ(marks->second, mark(8, 1, old));
  // The other sites' late numbers: the first look takes them as they are (the first pass
  // compares anyway); one raise later their rows are read again from its stamp; two at once,
  // every table is compared.
  state.MarksRead(mark(8), {{"1_1", mark(8)}, {"1_2", mark(4, 2, old)}}, {});
  EXPECT_FALSE(state.TakeLateMarks());
  EXPECT_TRUE(state.LateFloors().isEmpty());
  state.PassEnded();
  state.MarksRead(mark(8), {{"1_1", mark(8)}, {"1_2", mark(4, 3, old)}}, {});
  EXPECT_FALSE(state.TakeLateMarks());
  for (const QString& table : tables)
    EXPECT_EQ(state.LateFloors().value(table), TSyncStamps({{"1_2", old}}));
  state.LateTableRead(QStringLiteral("cash"));
  EXPECT_FALSE(state.LateFloors().contains(QStringLiteral("cash")));
  state.MarksRead(mark(8), {{"1_1", mark(8)}, {"1_2", mark(4, 5, old)}}, {});
  EXPECT_TRUE(state.TakeLateMarks());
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

// The save gates of the desks open now, each its database object's, as the program's maker
// gives them.
class TDeskGates {
 public:
  void Add(TCommonDatabase& ADatabase, std::shared_ptr<TSaveGate> AGate) {
    FGates.insert(&ADatabase, std::move(AGate));
    Install();
  }
  void Remove(TCommonDatabase& ADatabase) { FGates.remove(&ADatabase); }

 private:
  // Made again with every desk: its object asks at its next statement.
  void Install() {
    FInstall.reset();
    FInstall.emplace([this](TCommonDatabase& ADatabase) { return FGates.value(&ADatabase); });
  }
  QHash<TCommonDatabase*, std::shared_ptr<TSaveGate>> FGates;
  std::optional<TSaveGateInstall> FInstall;
};

// The front desk of site A: cash entries and visits saved through the storage layer,
// numbered as the program numbers them, with the check of a restored database before each
// write.
class TFrontDesk {
 public:
  TFrontDesk(TDeskGates& AGates, const QString& ASettingFile, const TStringList& AParams,
             const QString& AUpdateKey = QStringLiteral("1_1"))
      : FGates(AGates) {
    FAccount.SetCompanyID(1);
    FAccount.SetShopID(1);
    FAccount.SetUpdateKey(AUpdateKey);
    FAccount.DBParams().Assign(&AParams);
    FDatabase = std::make_unique<TPelokDatabase>(&FAccount, false);
    FSetting = std::make_unique<TLocalSetting>(ASettingFile);
    FGuard = std::make_shared<TSyncRestoreGuard>(
        *FSetting, ASettingFile, *FDatabase,
        [this](const QString& AMsg, TSyncRestoreGuard::TNoticeKind AKind) {
          Notices << QString::number(AKind) + QLatin1Char('|') + AMsg;
        });
    FGates.Add(*FDatabase, FGuard);
  }
  ~TFrontDesk() { FGates.Remove(*FDatabase); }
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
  // A reservation of a new customer AName, saved with the customer as the front desk saves
  // a visit; its slip number.
  int SaveVisit(const QString& AName) {
    TSlip slip;
    slip.SetShopID(1);
    slip.SetShopKey(QStringLiteral("1_1"));
    slip.SetDate(Date());
    slip.SetStatus(ssReserve);
    slip.Customer().SetShopID(1);
    slip.Customer().SetCustomerType(ctFixed);
    slip.Customer().SetFamilyName(AName);
    slip.SetCustomerType(ctFixed);
    FDatabase->SaveSlipAndCustomer(slip, true);
    return slip.ID();
  }
  TSyncRestoreGuard& Guard() { return *FGuard; }
  TPelokDatabase& Database() { return *FDatabase; }
  QStringList Notices;

 private:
  TDeskGates& FGates;
  TAccount FAccount;
  std::unique_ptr<TPelokDatabase> FDatabase;
  std::unique_ptr<TLocalSetting> FSetting;
  std::shared_ptr<TSyncRestoreGuard> FGuard;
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
    // Another PC: its state file apart from A's.
    QDir(FFolder.path()).mkpath(QStringLiteral("site_b"));
    FSiteB.File = FFolder.filePath(QStringLiteral("site_b/pelok.ini"));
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

  // A's front desk on the settings file ASettingFile (by default A's own).
  std::unique_ptr<TFrontDesk> OpenDesk(const QString& ASettingFile = QString()) {
    TStringList params;
    ServerParams(params, FDatabaseName);
    return std::make_unique<TFrontDesk>(
        FGates, ASettingFile.isEmpty() ? FSettingFile : ASettingFile, params);
  }
  // Sites A and B copying customers, A holding A1; the backup of A and of the central.
  void BackUpASiteAndTheCentral() {
    AddSiteB();
    AddCustomer(*FDatabase, QStringLiteral("A1"), QStringLiteral("1_1"), "2024-05-01 10:00:00");
    FSiteA.Start();
    FSiteB.Start();
    Backup(*FDatabase, {"customer", "setting"});
    Backup(*FCentral, {"customer", "setting"});
  }
  // A second PC of site A: a settings file of its own, in a folder of its own.
  QString SecondPC() {
    QDir(FFolder.path()).mkpath(QStringLiteral("pc2"));
    const QString file = FFolder.filePath(QStringLiteral("pc2/pelok.ini"));
    QFile::remove(file);
    QFile::copy(FSettingFile, file);
    return file;
  }
  static void SetCentralPort(const QString& AFile, unsigned APort) {
    TLocalSetting(AFile).WriteString(QStringLiteral("SyncDatabase"), QStringLiteral("Port"),
                                     QString::number(APort));
  }
  static void SetRestoreWait(const QString& AFile, int AMinutes) {
    TLocalSetting(AFile).WriteString(QStringLiteral("SyncDatabase"), QStringLiteral("RestoreWait"),
                                     QString::number(AMinutes));
  }
  // Site A's entries 1 to 3 copied, the backup of A (and with ACentral of the central), then
  // entries 4 to 6 and a change of 2 copied: the central holds the day's work.
  void DayBeforeTheRestore(TFrontDesk& ADesk, bool ACentral) {
    for (int i = 1; i <= 3; ++i) ADesk.Save(0, QStringLiteral("朝%1").arg(i));
    FSiteA.Start();
    Backup(*FDatabase, {"cash", "setting"});
    if (ACentral) Backup(*FCentral, {"cash", "setting"});
    for (int i = 4; i <= 6; ++i) ADesk.Save(0, QStringLiteral("昼%1").arg(i));
    ADesk.Save(2, QStringLiteral("昼2"));
    FSiteA.NextPass();
    ASSERT_EQ(Cash(*FCentral), QStringLiteral("1:朝1,2:昼2,3:朝3,4:昼4,5:昼5,6:昼6"));
    FSiteA.Thread.reset();
  }

  TDeskGates FGates;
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

// A restored site with the central away: the writes of one statement (a setting row, a cash
// entry deleted, a slip's state, a month's target) are refused as the numbered saves are, with
// the guard's reason, and store nothing. Once the central answers the rows come back first,
// the same writes made again stay, and the next pass carries them to the central.
TEST_F(SyncRestoreTest, ARestoredSitesWritesOfOneStatementWaitForTheRowsAsItsSavesDo) {
  Settings(QStringLiteral("cash,setting,slip,target_legacy"));
  auto desk = OpenDesk();
  TPelokDatabase& db = desk->Database();
  TTarget target(QStringLiteral("1_1"), QString(), 2024, 5);
  target.SetMemo(QStringLiteral("朝"));
  db.SaveTarget(target);
  db.WriteSetting(QStringLiteral("Slip"), QStringLiteral("Memo"), QStringLiteral("朝"));
  desk->SaveVisit(QStringLiteral("山田"));
  const QString slipKey = FDatabase->GetStringValue(QStringLiteral("SELECT slipKey FROM slip"));
  DayBeforeTheRestore(*desk, false);
  target.SetMemo(QStringLiteral("昼"));
  db.SaveTarget(target);
  db.WriteSetting(QStringLiteral("Slip"), QStringLiteral("Memo"), QStringLiteral("昼"));
  FSiteA.Start();
  FSiteA.Thread.reset();
  Restore(*FDatabase, {"cash", "setting"});
  const auto rows = [](TDatabase& ADatabase) {
    return ADatabase
        .GetValue(QStringLiteral(
            "SELECT CONCAT_WS('|',(SELECT value FROM setting WHERE section='Slip' AND "
            "name='Memo' AND deleted=0),(SELECT GROUP_CONCAT(cashID ORDER BY cashID) FROM cash "
            "WHERE deleted=0),(SELECT status FROM slip),(SELECT memo FROM target_legacy))"))
        .toString();
  };
  const QString restored = rows(*FDatabase);
  ASSERT_EQ(restored, QStringLiteral("朝|1,2,3|0|昼"));

  SetCentralPort(FSettingFile, 1);
  const auto writeAll = [&] {
    target.SetMemo(QStringLiteral("夜"));
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"a setting row",
         [&] {
           db.WriteSetting(QStringLiteral("Slip"), QStringLiteral("Memo"), QStringLiteral("夜"));
         }},
        {"a cash entry deleted", [&] { db.DeleteCashItem(QStringLiteral("CASH_1_1_2")); }},
        {"a slip's state", [&] { db.UpdateSlipState(slipKey, ssWorking); }},
        {"a month's target", [&] { db.SaveTarget(target); }},
    };
    return std::vector(std::begin(writes), std::end(writes));
  };
  for (const auto& [name, write] : writeAll()) {
    try {
      write();
      ADD_FAILURE() << name << " was stored on the restored copy";
    } catch (const EDatabaseError& E) {
      EXPECT_TRUE(E.Message().contains(QStringLiteral("バックアップから復元")) &&
                  E.Message().contains(QStringLiteral("同期サーバ")))
          << name << ": " << E.Message().toStdString();
    }
  }
  EXPECT_EQ(rows(*FDatabase), restored);

  SetCentralPort(FSettingFile, FCentral->Params().Port);
  EXPECT_EQ(desk->Save(0, QStringLiteral("夜")), 7);
  for (const auto& [name, write] : writeAll()) EXPECT_NO_THROW(write()) << name;
  const QString written = QStringLiteral("夜|1,3,4,5,6,7|%1|夜").arg(int(ssWorking));
  EXPECT_EQ(rows(*FDatabase), written);
  FSiteA.Start();
  EXPECT_EQ(rows(*FCentral), written);
  EXPECT_EQ(rows(*FDatabase), written);
}

// The program starts on a restored site: the rows come back once, the user is told once that
// they are back, and nothing is refused.
TEST_F(SyncRestoreTest, AStartOnARestoredSiteTakesBackOnceAndRefusesNothing) {
  Settings(QStringLiteral("cash"));
  DayBeforeTheRestore(*OpenDesk(), false);
  Restore(*FDatabase, {"cash", "setting"});
  auto desk = OpenDesk();
  desk->Guard().Start();
  const auto told = [&](TSyncRestoreGuard::TNoticeKind AKind) {
    return desk->Notices.filter(QRegularExpression(QStringLiteral("^%1\\|").arg(AKind))).size();
  };
  const std::string notices = desk->Notices.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(told(TSyncRestoreGuard::nkTakenBack), 1) << notices;
  EXPECT_EQ(told(TSyncRestoreGuard::nkRefused), 0) << notices;
  EXPECT_EQ(desk->Guard().TakenBack(), 4);
  EXPECT_EQ(Cash(*FDatabase), QStringLiteral("1:朝1,2:昼2,3:朝3,4:昼4,5:昼5,6:昼6"));
  EXPECT_EQ(desk->Save(2, QStringLiteral("夜2")), 2);
}

// A visit saved with its customer on a restored site: the rows go back and commit before the
// visit's transaction opens, so that another workstation sees them while the visit is being
// saved, a visit that then fails leaves them, and the number told is what is there.
TEST_F(SyncRestoreTest, RowsTakenBackBeforeAVisitAndItsCustomerCommitOnTheirOwn) {
  Settings(QStringLiteral("customer"));
  AddCustomer(*FDatabase, QStringLiteral("A1"), QStringLiteral("1_1"), "2024-05-01 10:00:00");
  FSiteA.Start();
  Backup(*FDatabase, {"customer", "setting"});
  FDatabase->ExecSQL(
      QStringLiteral("UPDATE customer SET familyName='田中', updateTime="
                     "'2024-05-01 11:00:00' WHERE customerKey='A1'"));
  AddCustomer(*FDatabase, QStringLiteral("A2"), QStringLiteral("1_1"), "2024-05-01 11:00:00");
  FSiteA.NextPass();
  FSiteA.Thread.reset();
  const QString central = Customers(*FCentral);
  ASSERT_EQ(central, QStringLiteral("A1田中,A2山田"));
  Restore(*FDatabase, {"customer", "setting"});

  auto desk = OpenDesk();
  // The visit's save fails once its number is drawn, inside its transaction.
  QString seenMeanwhile;
  desk->Database().Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point != spAfterDraw || !seenMeanwhile.isEmpty()) return;
    seenMeanwhile = Customers(*FDatabase);
    throw EApplicationError(QStringLiteral("端末の電源が切れました"));
  });
  EXPECT_THROW(desk->SaveVisit(QStringLiteral("鈴木")), EApplicationError);
  desk->Database().Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(seenMeanwhile, central);
  EXPECT_EQ(Customers(*FDatabase), central);
  EXPECT_EQ(Count(*FDatabase, QStringLiteral("SELECT COUNT(*) FROM slip")), 0);
  EXPECT_EQ(desk->Guard().TakenBack(), 2);
  ASSERT_FALSE(desk->Notices.isEmpty());
  EXPECT_TRUE(desk->Notices.last().contains(QStringLiteral("2件戻しました")))
      << desk->Notices.last().toStdString();
  // Saved again: nothing more to take back.
  EXPECT_EQ(desk->SaveVisit(QStringLiteral("鈴木")), 1);
  EXPECT_EQ(desk->Guard().TakenBack(), 2);
  EXPECT_EQ(Count(*FDatabase, QStringLiteral("SELECT COUNT(*) FROM customer WHERE "
                                             "familyName='鈴木'")),
            1);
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
  BackUpASiteAndTheCentral();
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

// Two PCs of site A meet one restore with the central away: both refuse. Once it is back,
// the rows are taken back by the first PC or by the tool; both PCs, which saw the restore,
// save at once and nothing is lost.
TEST_F(SyncRestoreTest, PCsThatSawARestoreSaveOnceAnotherProgramTookTheRowsBack) {
  for (const bool byTool : {false, true}) {
    SCOPED_TRACE(byTool);
    for (TDatabase* database : {FDatabase.get(), FCentral.get()})
      database->ExecSQL(QStringLiteral("DELETE FROM cash; DELETE FROM setting"));
    QFile::remove(FFolder.filePath(QStringLiteral("pelok_syncstate.ini")));
    QFile::remove(FFolder.filePath(QStringLiteral("pc2/pelok_syncstate.ini")));
    Settings(QStringLiteral("cash"));
    const QString second = SecondPC();
    auto desk = OpenDesk();
    auto other = OpenDesk(second);
    DayBeforeTheRestore(*desk, false);
    // The second PC saw the site's count of the day.
    other->Guard().Start();
    Restore(*FDatabase, {"cash", "setting"});
    for (const QString& file : {FSettingFile, second}) SetCentralPort(file, 1);
    EXPECT_THROW(desk->Save(0, QStringLiteral("夜")), EDatabaseError);
    EXPECT_THROW(other->Save(0, QStringLiteral("夜")), EDatabaseError);
    for (const QString& file : {FSettingFile, second})
      SetCentralPort(file, FCentral->Params().Port);
    if (byTool) {
      FSiteA.Start();
      FSiteA.Thread.reset();
    }
    EXPECT_EQ(desk->Save(0, QStringLiteral("夜A")), 7);
    EXPECT_EQ(other->Save(0, QStringLiteral("夜B")), 8);
    EXPECT_EQ(other->Save(4, QStringLiteral("夜4")), 4);
    EXPECT_EQ(Cash(*FDatabase), QStringLiteral("1:朝1,2:昼2,3:朝3,4:夜4,5:昼5,6:昼6,7:夜A,8:夜B"));
    EXPECT_FALSE(desk->Guard().Restoring());
    EXPECT_FALSE(other->Guard().Restoring());
  }
}

// A site restored together with its central where nothing else holds its later rows (a
// one-shop chain), and a state file that counts more than the site and the central (copied
// from another PC): saving goes on after the wait, the user is told how many writes were
// found nowhere and which file counted them, and the file is set right.
TEST_F(SyncRestoreTest, ARestoreNothingCanMendEndsAfterTheWait) {
  enum TCase { cJoint, cCopiedFile };
  for (const TCase which : {cJoint, cCopiedFile}) {
    SCOPED_TRACE(static_cast<int>(which));
    for (TDatabase* database : {FDatabase.get(), FCentral.get()})
      database->ExecSQL(QStringLiteral("DELETE FROM cash; DELETE FROM setting"));
    for (const char* file : {"pelok.ini", "pelok_syncstate.ini"})
      QFile::remove(FFolder.filePath(QString::fromLatin1(file)));
    Settings(QStringLiteral("cash"));
    SetRestoreWait(FSettingFile, 0);
    auto desk = OpenDesk();
    DayBeforeTheRestore(*desk, which == cJoint);
    TSyncSeenCount count(FSettingFile, FDatabaseName, QStringLiteral("1_1"));
    if (which == cJoint) {
      Restore(*FDatabase, {"cash", "setting"});
      Restore(*FCentral, {"cash", "setting"});
    } else {
      count.Set(99);
    }
    const qint64 site = SyncReadMarks(*FDatabase).value(QStringLiteral("1_1")).Writes;
    const qint64 counted = *count.Read();
    const int number = desk->Save(0, QStringLiteral("夜"));
    EXPECT_EQ(number, which == cJoint ? 4 : 7);
    ASSERT_FALSE(desk->Notices.isEmpty());
    const QString told = desk->Notices.last();
    EXPECT_TRUE(told.contains(QStringLiteral("見つからなかった"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("最大%1回").arg(counted - site)))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QDir::cleanPath(FFolder.filePath("pelok_syncstate.ini"))))
        << told.toStdString();
    EXPECT_EQ(count.Read(), site);
    EXPECT_FALSE(desk->Guard().Restoring());
  }
}

// Two companies' databases on one server: while a take-back holds site A's restore lock, the
// other company's saves never wait for it. And a save's transaction opens only after the rows
// were taken back and committed, the lock released with their commit.
TEST_F(SyncRestoreTest, TheRestoreLockIsTheDatabasesAndHeldUntilTheCommit) {
  Settings(QStringLiteral("cash"));
  AddSiteB();
  TStringList params;
  ServerParams(params, FDatabaseName + QStringLiteral("_b"));
  TFrontDesk other(FGates, FSiteB.File, params, QStringLiteral("1_2"));
  other.Save(0, QStringLiteral("B1"));
  TDatabase taking(ServerConnection(FDatabaseName), false);
  const QString lock = SyncRestoreLockName(taking);
  EXPECT_NE(lock, SyncRestoreLockName(*FSiteBDatabase));
  ASSERT_TRUE(taking.GetLock(lock, 0));
  EXPECT_EQ(other.Save(0, QStringLiteral("B2")), 2);
  EXPECT_TRUE(other.Notices.isEmpty()) << other.Notices.join('\n').toStdString();
  taking.ReleaseLock(lock);

  auto desk = OpenDesk();
  DayBeforeTheRestore(*desk, false);
  Restore(*FDatabase, {"cash", "setting"});
  const auto held = [&] {
    return !taking.GetValue(QStringLiteral("SELECT IS_USED_LOCK('%1')").arg(lock)).isNull();
  };
  desk->Database().RunSave(true, [&] {
    EXPECT_GT(desk->Guard().TakenBack(), 0);
    EXPECT_FALSE(held());
    // Committed before the save's transaction: another session reads them already.
    EXPECT_EQ(Cash(*FDatabase), QStringLiteral("1:朝1,2:昼2,3:朝3,4:昼4,5:昼5,6:昼6"));
  });
  EXPECT_FALSE(held());
}

// A PC without its state file (a new PC, a replaced disk) whose central is away at the
// restore numbers nothing until it has seen the central's count of the site; then the rows
// come back and nothing it was told it saved is replaced.
TEST_F(SyncRestoreTest, APCThatNeverSawTheCentralNumbersNothingWhileItIsAway) {
  Settings(QStringLiteral("cash"));
  DayBeforeTheRestore(*OpenDesk(), false);
  Restore(*FDatabase, {"cash", "setting"});
  QFile::remove(FFolder.filePath(QStringLiteral("pelok_syncstate.ini")));
  SetCentralPort(FSettingFile, 1);
  auto desk = OpenDesk();
  desk->Guard().Start();
  EXPECT_THROW(desk->Save(0, QStringLiteral("夜")), EDatabaseError);
  ASSERT_FALSE(desk->Notices.isEmpty());
  EXPECT_TRUE(desk->Notices.last().contains(QStringLiteral("確かめていないため、保存できません")))
      << desk->Notices.last().toStdString();
  EXPECT_TRUE(desk->Notices.last().contains(QStringLiteral("[SyncDatabase]")));
  // Every save, numbered or not.
  EXPECT_THROW(desk->Database().DeleteCashItem(QStringLiteral("CASH_1_1_1")), EDatabaseError);
  EXPECT_EQ(Cash(*FDatabase), QStringLiteral("1:朝1,2:朝2,3:朝3"));
  SetCentralPort(FSettingFile, FCentral->Params().Port);
  EXPECT_EQ(desk->Save(0, QStringLiteral("夜")), 7);
  FSiteA.Start();
  const QString expected = QStringLiteral("1:朝1,2:昼2,3:朝3,4:昼4,5:昼5,6:昼6,7:夜");
  EXPECT_EQ(Cash(*FCentral), expected);
  EXPECT_EQ(Cash(*FDatabase), expected);
}

// Site A and the central restored together, both sites having written since the backup, and
// site B counting less of A than it holds (it read the marks before A's last upload): B gives
// A's rows back without raising A's count, and A's tool, deciding on this PC's count as the
// main program does, takes them back instead of uploading its older copies over them.
TEST_F(SyncRestoreTest, AJointRestoreLosesNoRowTheOtherSiteHoldsButDidNotCount) {
  Settings(QStringLiteral("customer"));
  SetRestoreWait(FSettingFile, 0);
  BackUpASiteAndTheCentral();
  FDatabase->ExecSQL(
      QStringLiteral("UPDATE customer SET familyName='田中', updateTime="
                     "'2024-05-01 11:00:00' WHERE customerKey='A1'"));
  AddCustomer(*FSiteBDatabase, QStringLiteral("B1"), QStringLiteral("1_2"), "2024-05-01 11:00:00");
  FSiteA.NextPass();
  FSiteB.NextPass();
  ASSERT_EQ(Customers(*FSiteBDatabase), QStringLiteral("A1田中,B1山田"));
  FSiteA.Thread.reset();
  Restore(*FDatabase, {"customer", "setting"});
  Restore(*FCentral, {"customer", "setting"});
  const qint64 atBackup = SyncReadMarks(*FCentral).value(QStringLiteral("1_1")).Writes;
  FSiteBDatabase->ExecSQL(QStringLiteral("UPDATE setting SET value='%1' WHERE companyID=0 AND "
                                         "shopID=0 AND section='SyncSeen' AND name='1_1'")
                              .arg(atBackup));
  FSiteB.NextPass();
  ASSERT_EQ(Customers(*FCentral), QStringLiteral("A1田中,B1山田"));
  FSiteA.Start();
  FSiteB.NextPass();
  for (TDatabase* database : {FCentral.get(), FDatabase.get(), FSiteBDatabase.get()})
    EXPECT_EQ(Customers(*database), QStringLiteral("A1田中,B1山田"))
        << database->Params().Database.toStdString();
}

}  // namespace
}  // namespace pelok
