// What a pass finds before it copies: another tool of the same update key in the middle of
// its pass (this one waits and says why), a central server that refuses the sign-in (the
// cause in the user's words, in the window and the log), and a central database without the
// table of the marks (said once, with how to make it).

#include <QFile>
#include <QLabel>
#include <atomic>
#include <mutex>
#include <vector>

#include "databases/sync/syncmarkrows.h"
#include "databases/sync/syncpasslock.h"
#include "databases/sync/syncstorage.h"
#include "sync/syncmainform.h"
#include "sync/syncthread.h"
#include "tests/support/droppinglistener.h"
#include "tests/support/eventwait.h"
#include "tests/support/screenfixture.h"
#include "tests/sync/syncfixture.h"

namespace pelok {
namespace {

class SyncPassStartTest : public test::TSyncTest {
 protected:
  void TearDown() override {
    FTools.clear();
    TSyncTest::TearDown();
  }
  // One more tool on the settings; its reports are kept as "status|message" in AReports.
  TSyncThread& StartTool(std::vector<QString>& AReports) {
    FTools.push_back(std::make_unique<TSyncThread>(
        FSettingFile, [this, &AReports](TSyncThread*, TSyncStatus AStatus, const QString& AMsg,
                                        const QString& AValue, int, int) {
          std::lock_guard<std::mutex> guard(FReportLock);
          // The end of a pass with the wait that follows it.
          AReports.push_back(test::SyncStatusText(AStatus) + QLatin1Char('|') + AMsg +
                             (AStatus == sstSyncEnd ? QLatin1Char('|') + AValue : QString()));
        }));
    return *FTools.back();
  }
  int Count(const std::vector<QString>& AReports, const QString& AStart) {
    std::lock_guard<std::mutex> guard(FReportLock);
    int n = 0;
    for (const QString& report : AReports) n += report.startsWith(AStart);
    return n;
  }
  QString Find(const std::vector<QString>& AReports, const QString& AStart) {
    std::lock_guard<std::mutex> guard(FReportLock);
    for (const QString& report : AReports)
      if (report.startsWith(AStart)) return report;
    return QString();
  }

  std::mutex FReportLock;
  std::vector<std::unique_ptr<TSyncThread>> FTools;
};

// Another tool in the middle of a pass holds the update key's lock on one side: the pass is
// left out (nothing copied, no mark read or raised), the reason names the side, and the
// first pass after the lock came free copies.
TEST_F(SyncPassStartTest, APassWaitsWhileAnotherToolOfTheUpdateKeyHoldsEitherSide) {
  AddCustomer(*FDatabase, QStringLiteral("A1"), QStringLiteral("1_1"), "2024-05-01 10:00:00");
  WriteSettings(QStringLiteral("customer"));
  const struct {
    TDatabase* Side;
    const char* Named;
  } cases[] = {{FDatabase.get(), "このPCのデータベース"}, {FCentral.get(), "同期サーバ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Named);
    FCentral->ExecSQL(QStringLiteral("DELETE FROM customer; DELETE FROM setting"));
    TSyncPassLock other(c.Side->Params(), QStringLiteral("1_1"));
    ASSERT_TRUE(other.Take());
    std::vector<QString> reports;
    TSyncThread& tool = StartTool(reports);
    PELOK_TRY_ASSERT(Count(reports, QStringLiteral("SYNC_END|")) >= 1, 30000);
    EXPECT_EQ(Find(reports, QStringLiteral("SYNC_WAIT|")),
              QStringLiteral("SYNC_WAIT|同じ更新キー「1_1」の別の同期ツール（%1 から接続）が%2で"
                             "同期中のため、終わるまで待っています。更新キーが同じ同期ツールは"
                             "1台で足ります")
                  .arg(c.Side
                           ->GetValue(QStringLiteral(
                               "SELECT SUBSTRING_INDEX(HOST,':',1) FROM "
                               "information_schema.PROCESSLIST WHERE ID=CONNECTION_ID()"))
                           .toString(),
                       QString::fromUtf8(c.Named)));
    EXPECT_EQ(Count(reports, QStringLiteral("UPLOAD_START|")), 0);
    // Tried again soon, not after the interval.
    EXPECT_EQ(Find(reports, QStringLiteral("SYNC_END|")),
              QStringLiteral("SYNC_END|データ同期終了|15[s]待機"));
    EXPECT_EQ(test::TSyncTest::Count(*FCentral, "SELECT COUNT(*) FROM customer"), 0);
    EXPECT_EQ(test::TSyncTest::Count(*FCentral, "SELECT COUNT(*) FROM setting"), 0);

    other.Release();
    tool.SetActions(tool.Actions());
    PELOK_TRY_ASSERT(Count(reports, QStringLiteral("SYNC_END|")) >= 2, 30000);
    EXPECT_EQ(Count(reports, QStringLiteral("SYNC_WAIT|")), 1);
    EXPECT_EQ(test::TSyncTest::Count(*FCentral, "SELECT COUNT(*) FROM customer"), 1);
    FTools.clear();
  }
}

// Another tool of the update key is in the middle of its pass: it has raised the central's
// mark of the key and not yet the site's (what this tool would read if it read the marks
// now). This tool waits for the end of that pass instead of taking the marks for a restore
// and taking the central's copy back over the user's later save of the same second.
TEST_F(SyncPassStartTest, NoTakeBackOverAUsersEditWhileAnotherToolOfTheKeyIsInItsPass) {
  AddCustomer(*FDatabase, QStringLiteral("A1"), QStringLiteral("1_1"), "2024-05-01 10:00:00");
  AddCustomer(*FCentral, QStringLiteral("A1"), QStringLiteral("1_1"), "2024-05-01 10:00:00");
  FDatabase->ExecSQL(QStringLiteral("UPDATE customer SET familyName='v2'"));
  FCentral->ExecSQL(QStringLiteral("UPDATE customer SET familyName='v1'"));
  WriteSettings(QStringLiteral("customer"));
  TSyncPassLock other(FCentral->Params(), QStringLiteral("1_1"));
  ASSERT_TRUE(other.Take());
  TSyncMark mark;
  mark.Writes = 5;
  SyncWriteMark(*FDatabase, QStringLiteral("1_1"), mark);
  mark.Writes = 6;
  SyncWriteMark(*FCentral, QStringLiteral("1_1"), mark);
  std::vector<QString> reports;
  TSyncThread& tool = StartTool(reports);
  PELOK_TRY_ASSERT(Count(reports, QStringLiteral("SYNC_END|")) >= 1, 30000);
  // The other tool's pass ends: the site's mark is raised too, and the lock comes free.
  SyncWriteMark(*FDatabase, QStringLiteral("1_1"), mark);
  other.Release();
  tool.SetActions(tool.Actions());
  PELOK_TRY_ASSERT(Count(reports, QStringLiteral("SYNC_END|")) >= 2, 30000);
  EXPECT_EQ(Count(reports, QStringLiteral("SYNC_RESTORED|")), 0);
  for (TDatabase* database : {FDatabase.get(), FCentral.get()})
    EXPECT_EQ(database->GetValue("SELECT familyName FROM customer").toString(),
              QStringLiteral("v2"));
}

// A central server that takes the connection and never greets (a route that drops every
// answer) holds up the worker's first pass, not the thread that creates the engine: the
// tool's window comes up at once.
TEST_F(SyncPassStartTest, ACentralThatNeverAnswersDoesNotHoldUpTheEnginesCreator) {
  auto silent = std::make_unique<test::TSilentListener>();
  WriteSettings(QStringLiteral("customer"));
  TLocalSetting setting(FSettingFile);
  setting.WriteString(QStringLiteral("SyncDatabase"), QStringLiteral("Server"),
                      QStringLiteral("127.0.0.1"));
  setting.WriteString(QStringLiteral("SyncDatabase"), QStringLiteral("Port"),
                      QString::number(silent->Port()));
  std::vector<QString> reports;
  TSyncThread& tool = StartTool(reports);
  // The silent server holds a connect until it closes, which is only after this line: a
  // creator that connected could not be here, and nothing has ended or failed yet.
  EXPECT_FALSE(tool.Finished());
  EXPECT_EQ(Count(reports, QStringLiteral("SYNC_LINK_ERROR|")), 0);
  // The worker gives up on the silent server once it closes; the pass then ends.
  tool.Stop();
  silent.reset();
  PELOK_TRY_ASSERT(tool.Finished(), 60000);
}

// A central server that refuses the tool names the cause in Japanese in the window and the
// log, not as a server that cannot be reached; a central database without the table of the
// marks says once what is missing and how to make it.
TEST_F(SyncPassStartTest, TheWindowAndTheLogNameWhyTheCentralRefusesTheTool) {
  const struct {
    const char* Key;
    QString Value;
    const char* Said;
  } cases[] = {
      {"Password", QStringLiteral("wrong-password"),
       "ユーザー名かパスワードが違います。[SyncDatabase] の User_Name と Password "
       "を確かめてください"},
      {"Database", FCentralName + QStringLiteral("_missing"), "がないか、ユーザー「"},
      {nullptr, QString(), "pelok_setup"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Said);
    WriteSettings(QStringLiteral("customer,cash"));
    QFile::remove(FFolder.filePath(QStringLiteral("pelok_sync.log")));
    if (c.Key)
      TLocalSetting(FSettingFile)
          .WriteString(QStringLiteral("SyncDatabase"), QString::fromLatin1(c.Key), c.Value);
    else
      FCentral->ExecSQL(QStringLiteral("DROP TABLE setting"));
    auto form = OpenForm();
    ASSERT_TRUE(form->Started());
    PELOK_TRY_ASSERT(SyncLog().count(QStringLiteral("データ同期終了")) >= 1, 30000);
    form->SyncThread()->SetActions(3);
    PELOK_TRY_ASSERT(SyncLog().count(QStringLiteral("データ同期終了")) >= 2, 30000);
    const QString said = QString::fromUtf8(c.Said);
    QLabel* label = c.Key ? form->LabelPassProblem() : form->LabelNotice();
    test::SaveScreenshot(
        *form, QStringLiteral("sync_refused_%1.png")
                   .arg(c.Key ? QString::fromLatin1(c.Key).toLower() : QStringLiteral("setting")));
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(label->text().contains(said)) << label->text().toStdString();
    const QString log = SyncLog();
    EXPECT_FALSE(log.contains(QStringLiteral("再試行します"))) << log.toStdString();
    if (c.Key) {
      EXPECT_TRUE(label->text().startsWith(QStringLiteral("同期サーバ（")));
      EXPECT_EQ(log.count(said), 2) << log.toStdString();
      if (QLatin1String(c.Key) == QLatin1String("Password")) {
        EXPECT_FALSE(log.contains(c.Value)) << "the password stays in the settings";
      }
    } else {
      // Once, and no upload table fails for it; the download still runs.
      EXPECT_EQ(log.count(said), 1) << log.toStdString();
      EXPECT_FALSE(log.contains(QStringLiteral("アップロード開始")));
      EXPECT_EQ(log.count(QStringLiteral("ダウンロード終了")), 2);
    }
    form.reset();
    if (!c.Key) CreateCentral();
  }
}

}  // namespace
}  // namespace pelok
