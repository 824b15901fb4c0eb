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
#include <thread>
#include <vector>

#include "databases/connection.h"
#include "databases/databaseerrors.h"
#include "databases/pelokdatabase.h"
#include "databases/savegate.h"
#include "databases/settings/localsettings.h"
#include "databases/sync/syncmarkrows.h"
#include "databases/sync/syncmarkstate.h"
#include "databases/sync/syncnumbers.h"
#include "databases/sync/syncrestoreguard.h"
#include "databases/sync/syncrestorewatch.h"
#include "databases/sync/syncstatefile.h"
#include "databases/sync/synctablesinprogress.h"
#include "databases/sync/synctakeback.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/errors.h"
#include "lib/scores.h"
#include "lib/slips.h"
#include "sync/syncthread.h"
#include "tests/support/eventwait.h"
#include "tests/support/linkcutter.h"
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
  // The wait's start as the site's database keeps it.
  std::optional<qint64> since;
  int row = 0;
  for (const TCase& c : cases) {
    ++row;
    if (c.Fresh) {
      watch.emplace(QStringList{"cash", "slip"}, 10 * min);
      since.reset();
    }
    const TSyncRestoreDecision d = watch->Decide({c.Site, c.Central, c.Pc, c.Now, since});
    EXPECT_EQ(d.WaitBegins, !since && c.Step == rsWaiting) << "row " << row;
    if (d.WaitBegins) since = c.Now;
    EXPECT_EQ(d.Step, c.Step) << "row " << row;
    if (c.Step == rsTakeBack || c.Step == rsPcAhead) {
      EXPECT_EQ(d.Target, c.Target) << "row " << row;
      EXPECT_EQ(d.Lost, c.Lost) << "row " << row;
      // Writes found nowhere: the site counts past what this PC saw.
      EXPECT_EQ(d.Settled, c.Lost > 0 ? *c.Pc : c.Target) << "row " << row;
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

// A joint restore's notice at the central: the sites counted there that have not answered it
// are the ones the restored site names, and each of them owes a give-back until it answers.
// The restored site takes its own rows down again whenever the answers change, and ends the
// notice once every site answered and its rows came down after that.
TEST(SyncMarksTest, AJointRestoresNoticeAndItsAnswers) {
  const QHash<QString, TSyncMark> marks{
      {"1_1", TSyncMark{5}}, {"1_2", TSyncMark{}}, {"1_3", TSyncMark{7}}};
  TSyncRestoreNotices notices;
  EXPECT_TRUE(notices.Unheard("1_1", marks).isEmpty());
  notices.Notices = {{"1_1", 50}};
  EXPECT_EQ(notices.Unheard("1_1", marks), QStringList({"1_2", "1_3"}));
  EXPECT_TRUE(notices.Owed("1_1").isEmpty());
  // 1_3 answered an earlier restore only.
  notices.Heard = {{"1_1 1_2", 50}, {"1_1 1_3", 40}};
  EXPECT_EQ(notices.Unheard("1_1", marks), QStringList({"1_3"}));
  EXPECT_TRUE(notices.Owed("1_2").isEmpty());
  EXPECT_EQ(notices.Owed("1_3"), (QHash<QString, qint64>{{"1_1", 50}}));

  // 1_3 gives back for the notice alone: no count of the central is behind what it saw.
  TSyncMarkState other(QStringLiteral("1_3"), {"cash"}, 0);
  other.MarksRead(TSyncMark{7}, marks, {{"1_1", 5}, {"1_3", 7}}, notices);
  bool begins = false;
  ASSERT_TRUE(other.GiveBackDue(begins));
  EXPECT_TRUE(begins);
  EXPECT_EQ(other.Answering(), (QHash<QString, qint64>{{"1_1", 50}}));
  EXPECT_FALSE(other.RecoveringLost());

  TSyncMarkState restored(QStringLiteral("1_1"), {"cash"}, 0);
  restored.MarksRead(TSyncMark{5}, marks, {}, notices);
  EXPECT_FALSE(restored.GiveBackDue(begins));
  ASSERT_TRUE(restored.RecoveringLost());
  EXPECT_TRUE(restored.OwnRowsDue());
  restored.OwnRowsRead();
  EXPECT_FALSE(restored.OwnRowsDue());
  EXPECT_FALSE(restored.NoticeEnds());
  notices.Heard["1_1 1_3"] = 50;
  restored.MarksRead(TSyncMark{5}, marks, {}, notices);
  EXPECT_TRUE(restored.OwnRowsDue());
  EXPECT_FALSE(restored.NoticeEnds());
  restored.OwnRowsRead();
  EXPECT_TRUE(restored.NoticeEnds());
  restored.NoticeEnded();
  EXPECT_FALSE(restored.RecoveringLost());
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
    Launch();
    PELOK_TRY_ASSERT(Passes.load() >= 1, 30000);
  }
  // The tool started, its first pass under way.
  void Launch() {
    Passes = 0;
    Thread = std::make_unique<TSyncThread>(
        File, [this](TSyncThread*, TSyncStatus AStatus, const QString& AMsg, const QString& AValue,
                     int, int) {
          {
            std::lock_guard<std::mutex> guard(Lock);
            Lines << test::SyncStatusText(AStatus) + QLatin1Char('|') + AMsg + QLatin1Char('|') +
                         AValue;
          }
          Passes += AStatus == sstSyncEnd;
        });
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

  static QString Slips(TDatabase& ADatabase) {
    return ADatabase
        .GetValue(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(slipID,':',customerKey) ORDER BY "
                                 "slipID) FROM slip"))
        .toString();
  }
  // The checksum of each table of ATables, to tell two sides' rows equal to the byte.
  static QStringList Checksums(TDatabase& ADatabase, const QStringList& ATables) {
    QStringList result;
    for (const QString& table : ATables)
      result << ADatabase.Select(QStringLiteral("CHECKSUM TABLE %1").arg(table)).Text(0, 1);
    return result;
  }
  // The joint restore's wait is over: it began a minute and a second earlier on the site's
  // clock.
  void WaitOver() {
    FDatabase->ExecSQL(
        QStringLiteral("UPDATE setting SET value=CONCAT(SUBSTRING_INDEX(value,';',1),';',"
                       "SUBSTRING_INDEX(value,';',-1)-61000) WHERE section='SyncWait'"));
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

  // Site A and the central restored together while site B, which holds A's day, is closed;
  // AToolWaits: A's tool runs through the wait and ends it, else the front desk does.
  void JointRestoreWithTheOtherShopClosed(bool AToolWaits);

  TDeskGates FGates;
  TSyncSite FSiteA;
  TSyncSite FSiteB;
  std::unique_ptr<TDatabase> FSiteBDatabase;
};

void SyncRestoreTest::JointRestoreWithTheOtherShopClosed(bool AToolWaits) {
  const QStringList tables{"cash", "customer", "slip"};
  Settings(tables.join(QLatin1Char(',')));
  SetRestoreWait(FSettingFile, 1);
  AddSiteB();
  auto desk = OpenDesk();
  for (int i = 1; i <= 2; ++i) {
    desk->Save(0, QStringLiteral("朝%1").arg(i));
    desk->SaveVisit(QStringLiteral("朝%1").arg(i));
  }
  FSiteA.Start();
  FSiteB.Start();
  Backup(*FDatabase, tables + QStringList{"setting"});
  Backup(*FCentral, tables + QStringList{"setting"});
  for (int i = 3; i <= 5; ++i) {
    desk->Save(0, QStringLiteral("昼%1").arg(i));
    desk->SaveVisit(QStringLiteral("昼%1").arg(i));
  }
  desk->Save(1, QStringLiteral("昼1"));
  // The change is made later in the day than the entry: a stamp of another second.
  FDatabase->ExecSQL(
      QStringLiteral("UPDATE cash SET updateTime=updateTime+INTERVAL 1 MINUTE WHERE cashID=1"));
  FSiteA.NextPass();
  FSiteB.NextPass();
  const QString cash = Cash(*FSiteBDatabase);
  const QString slips = Slips(*FSiteBDatabase);
  const QString customers = Customers(*FSiteBDatabase);
  ASSERT_EQ(cash, QStringLiteral("1:昼1,2:朝2,3:昼3,4:昼4,5:昼5"));
  FSiteA.Thread.reset();
  FSiteB.Thread.reset();
  Restore(*FDatabase, tables + QStringList{"setting"});
  Restore(*FCentral, tables + QStringList{"setting"});

  // The wait ends at the front desk, or at A's tool, which ran through it.
  if (AToolWaits) FSiteA.Start();
  EXPECT_THROW(desk->Save(0, QStringLiteral("夜")), EDatabaseError);
  WaitOver();
  if (AToolWaits) FSiteA.NextPass();
  const int entry = desk->Save(0, QStringLiteral("夜1"));
  const int visit = desk->SaveVisit(QStringLiteral("夜1"));
  EXPECT_EQ(entry, 6);
  EXPECT_EQ(visit, 6);
  const QString told = (AToolWaits ? FSiteA.Said(QStringLiteral("SYNC_RESTORED")) : desk->Notices)
                           .join(QLatin1Char('\n'));
  EXPECT_TRUE(told.contains(QStringLiteral("1_2"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("同期サーバにありません"))) << told.toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral("見つからなかった"))) << told.toStdString();
  if (!AToolWaits) FSiteA.Start();
  // B opens again.
  FSiteB.Start();
  FSiteA.NextPass();
  FSiteB.NextPass();
  FSiteA.NextPass();
  for (TDatabase* database : {FCentral.get(), FDatabase.get(), FSiteBDatabase.get()}) {
    SCOPED_TRACE(database->Params().Database.toStdString());
    EXPECT_EQ(Cash(*database), cash + QStringLiteral(",6:夜1"));
    EXPECT_TRUE(Slips(*database).startsWith(slips + QStringLiteral(",6:")))
        << Slips(*database).toStdString();
    EXPECT_TRUE(Customers(*database).startsWith(customers)) << Customers(*database).toStdString();
    EXPECT_EQ(Checksums(*database, tables), Checksums(*FCentral, tables));
  }
  // B answered and A has its rows: the restore's notice is over.
  EXPECT_EQ(Count(*FCentral, QStringLiteral("SELECT COUNT(*) FROM setting WHERE "
                                            "section='SyncRestore' AND value<>'0'")),
            0);
  EXPECT_FALSE(FSiteA.Said(QStringLiteral("SYNC_RESTORED")).isEmpty());
}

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
// from another PC): saving goes on after the wait past every number the tool sent, the user is
// told how many writes were found nowhere and which file counted them, and the site counts
// past them.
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
    // Past every number the tool sent before the restore.
    EXPECT_EQ(number, 7);
    ASSERT_FALSE(desk->Notices.isEmpty());
    const QString told = desk->Notices.last();
    EXPECT_TRUE(told.contains(QStringLiteral("見つからなかった"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("最大%1回").arg(counted - site)))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QDir::cleanPath(FFolder.filePath("pelok_syncstate.ini"))))
        << told.toStdString();
    // The site counts past every write the PC saw.
    EXPECT_EQ(count.Read(), counted);
    EXPECT_EQ(SyncReadMarks(*FDatabase).value(QStringLiteral("1_1")).Writes, counted);
    EXPECT_FALSE(desk->Guard().Restoring());
  }
}

// Site A and the central restored together with nothing else holding A's later rows, the wait
// a minute: the wait is the site's, not a program's. A restart and a second PC that saw the
// day's count refuse with what is left of the one wait, and once it is over both save.
TEST_F(SyncRestoreTest, TheJointRestoresWaitIsOneForEveryStartAndEveryPC) {
  Settings(QStringLiteral("cash"));
  SetRestoreWait(FSettingFile, 1);
  const QString second = SecondPC();
  auto desk = OpenDesk();
  auto other = OpenDesk(second);
  DayBeforeTheRestore(*desk, true);
  other->Guard().Start();
  Restore(*FDatabase, {"cash", "setting"});
  Restore(*FCentral, {"cash", "setting"});
  const auto refused = [](TFrontDesk& ADesk) {
    EXPECT_THROW(ADesk.Save(0, QStringLiteral("夜")), EDatabaseError);
    ASSERT_FALSE(ADesk.Notices.isEmpty());
    EXPECT_TRUE(ADesk.Notices.last().contains(QStringLiteral("長くてもあと1分ほど")))
        << ADesk.Notices.last().toStdString();
  };
  const auto kept = [&] {
    return FDatabase
        ->GetValue(QStringLiteral("SELECT GROUP_CONCAT(value) FROM setting WHERE "
                                  "section='SyncWait'"))
        .toString();
  };
  refused(*desk);
  const QString began = kept();
  EXPECT_FALSE(began.isEmpty());
  desk = OpenDesk();
  desk->Guard().Start();
  refused(*desk);
  refused(*other);
  EXPECT_EQ(kept(), began);
  // The minute passes on the site's clock.
  WaitOver();
  const int first = other->Save(0, QStringLiteral("夜B"));
  EXPECT_GT(first, 3);
  EXPECT_EQ(desk->Save(0, QStringLiteral("夜A")), first + 1);
  EXPECT_FALSE(desk->Guard().Restoring());
  EXPECT_FALSE(other->Guard().Restoring());
}

// Site A and the central restored together while site B, which holds A's day, is closed:
// after the wait A numbers past everything it sent before the restore, says which shop has not
// been heard from, and once B opens again every entry, visit and customer of A's day is back on
// every side, under its own number, and the tables are the same everywhere.
TEST_F(SyncRestoreTest, AJointRestoreWithTheOtherShopClosedLosesNothingItHolds) {
  JointRestoreWithTheOtherShopClosed(false);
}

// The same with A's tool running through the wait: it ends the wait and says so.
TEST_F(SyncRestoreTest, AJointRestoreThatTheToolEndsLosesNothingTheClosedShopHolds) {
  JointRestoreWithTheOtherShopClosed(true);
}

// The numbers a site sent, by the series they are drawn in (per shop, per customer), as the
// state file keeps them and as floors of the site's database after a restore took their rows
// back: the draws of each series go on past them, others as before, and no floor goes down.
TEST_F(SyncRestoreTest, TheNumbersASiteSentHoldBackTheDrawsOfTheirSeries) {
  Settings(QStringLiteral("cash,customer_payment"));
  FDatabase->ExecSQL(QStringLiteral(
      "INSERT INTO cash(companyID,shopID,cashID,updateKey) VALUES(1,1,4,'1_1'),(1,1,9,'1_1'),"
      "(1,2,7,'1_1'),(1,1,30,'2_1');"
      "INSERT INTO customer_payment(customerKey,paymentID,paymentKey,updateKey) VALUES"
      "('C1',3,'P3','1_1'),('C1',5,'P5','1_1'),('C2',2,'P2','1_1')"));
  const QHash<QString, qint64> sent{
      {"cash:1.1", 9}, {"cash:1.2", 7}, {"customer_payment:C1", 5}, {"customer_payment:C2", 2}};
  EXPECT_EQ(SyncReadNumbers(*FDatabase, {"cash", "customer_payment", "slip"}, "1_1"), sent);
  TSyncSeenCount count(FSettingFile, FDatabaseName, QStringLiteral("1_1"));
  count.Set(3);
  count.RaiseNumbers(sent);
  count.RaiseNumbers({{"cash:1.1", 2}});
  EXPECT_EQ(count.Numbers(), sent);

  FDatabase->ExecSQL(QStringLiteral("DELETE FROM cash; DELETE FROM customer_payment"));
  SyncRaiseNumberFloors(*FDatabase, count.Numbers());
  SyncRaiseNumberFloors(*FDatabase, {{"cash:1.1", 2}});
  auto desk = OpenDesk();
  TCashItem item;
  item.SetShopKey(QStringLiteral("1_1"));
  for (const auto& [shop, next] : {std::pair{1, 10}, std::pair{2, 8}, std::pair{3, 1}}) {
    item.SetShopID(shop);
    EXPECT_EQ(desk->Database().GetNewCashID(&item), next) << shop;
  }
  TPayment payment;
  for (const auto& [customer, next] : {std::pair{"C1", 6}, std::pair{"C2", 3}, std::pair{"C3", 1}})
    EXPECT_EQ(desk->Database().GetNewPaymentID(QString::fromLatin1(customer), payment), next)
        << customer;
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
  // The name is the database's as its parameters say: it needs no answer from the server.
  TConnectionParams away = ServerConnection(FDatabaseName);
  away.Server = QStringLiteral("127.0.0.1");
  away.Port = 1;
  TDatabase unanswered(away, false);
  EXPECT_EQ(SyncRestoreLockName(unanswered), lock);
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

// The tool's link to the central answers late: it reads the site's count as its pass starts,
// and while the central's marks are on their way the program takes the rows back and the user
// saves a new entry and changes one that came back. The tool's take-back, decided on the
// counts it read before, copies nothing over them, and the change reaches the central.
TEST_F(SyncRestoreTest, AToolThatDecidedBeforeTheProgramTookTheRowsBackKeepsTheSavesSince) {
  Settings(QStringLiteral("cash"));
  auto desk = OpenDesk();
  DayBeforeTheRestore(*desk, false);
  Restore(*FDatabase, {"cash", "setting"});
  test::TLinkCutter slow(static_cast<int>(FCentral->Params().Port));
  slow.DelayAnswers("SELECT name,value FROM setting", 5000);
  SetCentralPort(FSettingFile, static_cast<unsigned>(slow.Port()));
  FSiteA.Launch();
  // Only the tool goes through the slow link.
  SetCentralPort(FSettingFile, FCentral->Params().Port);
  PELOK_TRY_ASSERT(slow.DelayedStatements() >= 1, 30000);
  EXPECT_EQ(desk->Save(0, QStringLiteral("夜")), 7);
  EXPECT_EQ(desk->Save(2, QStringLiteral("昼2改")), 2);
  ASSERT_EQ(desk->Guard().TakenBack(), 4) << "the tool took the rows back first";
  slow.DelayAnswers(QByteArray(), 0);
  PELOK_TRY_ASSERT(FSiteA.Passes.load() >= 1, 60000);
  FSiteA.NextPass();
  const QString expected = QStringLiteral("1:朝1,2:昼2改,3:朝3,4:昼4,5:昼5,6:昼6,7:夜");
  EXPECT_EQ(Cash(*FDatabase), expected);
  EXPECT_EQ(Cash(*FCentral), expected);
  EXPECT_TRUE(FSiteA.Said(QStringLiteral("SYNC_RESTORED")).isEmpty());
  // Its links go before the proxy does.
  FSiteA.Thread.reset();
}

// The program starts on a restored site while another program (the tool) holds the restore
// lock and takes the rows back: once the lock is free the program finds them back, says so
// truly (no "0 rows taken back") and saves.
TEST_F(SyncRestoreTest, AProgramThatWaitedWhileAnotherTookTheRowsBackSaysTheyAreBack) {
  Settings(QStringLiteral("cash"));
  auto desk = OpenDesk();
  DayBeforeTheRestore(*desk, false);
  Restore(*FDatabase, {"cash", "setting"});
  desk->Notices.clear();
  TDatabase tool(ServerConnection(FDatabaseName), false);
  const QString lock = SyncRestoreLockName(tool);
  ASSERT_TRUE(tool.GetLock(lock, 0));
  std::thread start([&] { desk->Guard().Start(); });
  PELOK_TRY_ASSERT(Count(*FDatabase, QStringLiteral("SELECT COUNT(*) FROM "
                                                    "information_schema.PROCESSLIST WHERE INFO "
                                                    "LIKE 'SELECT GET_LOCK(%'")) == 1,
                   30000);
  // The other program's take-back, as the tool runs it.
  const QString key = QStringLiteral("1_1");
  TSyncSeenCount pc(FSettingFile, FDatabaseName, key);
  TSyncTablesInProgress tables;
  tables.Begin({QStringLiteral("cash")});
  TSyncRestoreDecision decision;
  decision.Step = rsTakeBack;
  decision.Target = SyncReadMarks(*FCentral).value(key).Writes;
  decision.Site = SyncReadMarks(tool).value(key).Writes;
  const TSyncTakeBackResult taken =
      SyncTakeBackRestored({*FCentral, tool, {QStringLiteral("cash")}, key, lock, pc}, decision, 0,
                           tables, [](const QString&, const QString&) {});
  EXPECT_EQ(taken.Rows, 4);
  tool.ReleaseLock(lock);
  start.join();
  EXPECT_EQ(desk->Guard().TakenBack(), 0);
  ASSERT_FALSE(desk->Notices.isEmpty());
  const QString told = desk->Notices.last();
  EXPECT_TRUE(told.startsWith(QString::number(TSyncRestoreGuard::nkTakenBack) + '|'))
      << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("戻してあります"))) << told.toStdString();
  EXPECT_FALSE(told.contains(QStringLiteral("0件"))) << told.toStdString();
  EXPECT_EQ(desk->Save(0, QStringLiteral("夜")), 7);
  EXPECT_EQ(Cash(*FDatabase), QStringLiteral("1:朝1,2:昼2,3:朝3,4:昼4,5:昼5,6:昼6,7:夜"));
}

// While a site restored together with its central waits for the other sites, the upload of
// every table waits: the tool says so in one line a pass, not one a table.
TEST_F(SyncRestoreTest, AWaitingUploadIsOneLineAPass) {
  Settings(QStringLiteral("cash,customer,slip"));
  auto desk = OpenDesk();
  DayBeforeTheRestore(*desk, true);
  Restore(*FDatabase, {"cash", "setting"});
  Restore(*FCentral, {"cash", "setting"});
  FSiteA.Lines.clear();
  FSiteA.Start();
  FSiteA.NextPass();
  const QStringList said = FSiteA.Said(QStringLiteral("TABLE_ERROR"));
  ASSERT_EQ(said.size(), 2) << said.join('\n').toStdString();
  for (const QString& line : said)
    EXPECT_EQ(line, QStringLiteral("TABLE_ERROR|cash,customer,slip|"
                                   "同期サーバのデータを戻し終えるまでアップロードしません"));
  EXPECT_EQ(Cash(*FCentral), QStringLiteral("1:朝1,2:朝2,3:朝3"));
}

}  // namespace
}  // namespace pelok
