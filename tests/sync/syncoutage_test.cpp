// The engine against a central server of the test's own: one that refuses a row too large
// for it, and one killed in the middle of a copy and started again. No row is left behind
// and the tool is never restarted.

#include <QTemporaryDir>
#include <atomic>
#include <vector>

#include "databases/settings/localsettings.h"
#include "sync/syncthread.h"
#include "tests/support/eventwait.h"
#include "tests/support/ownserver.h"
#include "tests/sync/syncfixture.h"

namespace pelok {
namespace {

class SyncOutageTest : public test::TSyncTest {
 protected:
  // One server for the tests of the suite: making its data folder takes seconds.
  static void SetUpTestSuite() {
    FServerFolder = new QTemporaryDir();
    FServer = new test::TOwnServer(QString::fromLocal8Bit(PELOK_DB_SCRIPT), FServerFolder->path());
    FServerUp = FServer->Start();
  }
  static void TearDownTestSuite() {
    delete FServer;
    delete FServerFolder;
  }
  void SetUp() override {
    TSyncTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FServerUp) << "the test's own server did not start";
    // A test before may have killed it.
    ASSERT_TRUE(FServer->Start());
    ASSERT_TRUE(FServer->Root(
        QStringLiteral("SET GLOBAL max_allowed_packet=16777216; DROP DATABASE IF EXISTS pelok_c; "
                       "CREATE DATABASE pelok_c")));
    FOwnCentral = std::make_unique<TDatabase>(FServer->Params(QStringLiteral("pelok_c")));
    ASSERT_TRUE(FOwnCentral->Connected());
    CreateSchema(*FOwnCentral);
  }
  void TearDown() override {
    FThread.reset();
    FOwnCentral.reset();
    TSyncTest::TearDown();
  }
  // Settings naming the own server as the central one.
  void WriteOwnSettings(const QString& ATables) {
    WriteSettings(ATables, 3);
    TLocalSetting setting(FSettingFile);
    for (const QString& line : FServer->ParamLines(QStringLiteral("pelok_c")))
      setting.WriteString(QStringLiteral("SyncDatabase"), line.section(QLatin1Char('='), 0, 0),
                          line.section(QLatin1Char('='), 1));
  }
  void Start() {
    FThread = std::make_unique<TSyncThread>(
        FSettingFile, [this](TSyncThread*, const QString& AStatus, const QString& AMsg,
                             const QString& AValue, int, int) {
          if (AStatus == QLatin1String("SYNC_END")) ++FPasses;
          if (AStatus == QLatin1String("TABLE_ERROR"))
            FErrors.push_back(QString::number(FPasses.load()) + QLatin1Char('|') + AMsg +
                              QLatin1Char('|') + AValue);
        });
  }
  void NextPass() {
    const int passes = FPasses.load();
    FThread->SetActions(FThread->Actions());
    PELOK_TRY_ASSERT(FPasses.load() > passes, 60000);
  }
  // The errors reported in pass APass (from 1, "table|message").
  QStringList Errors(int APass) const {
    QStringList result;
    for (const QString& error : FErrors)
      if (error.section(QLatin1Char('|'), 0, 0).toInt() == APass - 1)
        result << error.section(QLatin1Char('|'), 1);
    return result;
  }
  static QString Rows(TDatabase& ADatabase) {
    return ADatabase
        .GetValue(QStringLiteral("SELECT CONCAT(COUNT(*),'/',BIT_XOR(CRC32(CONCAT_WS('|',"
                                 "customerKey,familyName,updateKey,updateTime)))) FROM customer"))
        .toString();
  }

  static QTemporaryDir* FServerFolder;
  static test::TOwnServer* FServer;
  static bool FServerUp;
  std::unique_ptr<TDatabase> FOwnCentral;
  std::unique_ptr<TSyncThread> FThread;
  std::atomic<int> FPasses{0};
  std::vector<QString> FErrors;
};

QTemporaryDir* SyncOutageTest::FServerFolder = nullptr;
test::TOwnServer* SyncOutageTest::FServer = nullptr;
bool SyncOutageTest::FServerUp = false;

TEST_F(SyncOutageTest, ARowTooLargeForTheCentralIsNamedEveryPassAndFollowsOnceItFits) {
  ASSERT_TRUE(FServer->Root(QStringLiteral("SET GLOBAL max_allowed_packet=1048576")));
  FDatabase->ExecSQL(
      QStringLiteral("INSERT INTO customer_memo(customerKey,memoID,data,updateKey,updateTime) "
                     "SELECT CONCAT('C',seq),1,IF(seq=50,REPEAT('x',1200000),'memo'),'1_1',"
                     "'2024-05-01 10:00:00' FROM seq_1_to_120"));
  WriteOwnSettings(QStringLiteral("customer_memo"));
  Start();
  PELOK_TRY_ASSERT(FPasses.load() >= 1, 60000);
  NextPass();
  for (int pass : {1, 2}) {
    ASSERT_EQ(Errors(pass).size(), 1) << pass;
    EXPECT_TRUE(Errors(pass)[0].startsWith(
        QStringLiteral("customer_memo|行 customerKey=C50, memoID=1 を書き込めません: ")))
        << Errors(pass)[0].toStdString();
  }
  EXPECT_EQ(FOwnCentral->GetIntValue(QStringLiteral("SELECT COUNT(*) FROM customer_memo")), 119);

  // A larger packet on the server: the next pass writes the row, the tool runs on.
  ASSERT_TRUE(FServer->Root(QStringLiteral("SET GLOBAL max_allowed_packet=16777216")));
  FOwnCentral->Connection()->Close();
  NextPass();
  EXPECT_TRUE(Errors(3).isEmpty()) << Errors(3).join(',').toStdString();
  EXPECT_EQ(FOwnCentral->GetIntValue(
                QStringLiteral("SELECT COUNT(*) FROM customer_memo WHERE LENGTH(data)=1200000")),
            1);
}

TEST_F(SyncOutageTest, ACentralKilledInTheMiddleOfACopyGetsEveryRowWithoutARestart) {
  // Written out of key order in time, as a salon writes them.
  FDatabase->ExecSQL(QStringLiteral(
      "INSERT INTO customer(customerKey,familyName,updateKey,updateTime) "
      "SELECT CONCAT('A',seq),'山田','1_1','2024-05-01 10:00:00' + INTERVAL (seq*7919)%6000 "
      "SECOND FROM seq_1_to_6000"));
  WriteOwnSettings(QStringLiteral("customer"));
  TLocalSetting(FSettingFile)
      .WriteInteger(QStringLiteral("SyncDatabase"), QStringLiteral("CompareInterval"), 600);
  Start();
  // Killed once the first groups arrived, started again while the tool goes on.
  PELOK_TRY_ASSERT(FOwnCentral->GetIntValue(QStringLiteral("SELECT COUNT(*) FROM customer")) > 0,
                   60000);
  FServer->Kill();
  PELOK_TRY_ASSERT(FPasses.load() >= 1, 60000);
  ASSERT_TRUE(FServer->Start());
  FOwnCentral->Connection()->Close();
  const qint64 cut = FOwnCentral->GetIntValue(QStringLiteral("SELECT COUNT(*) FROM customer"));
  EXPECT_LT(cut, 6000);
  // The comparison of both sides waits for its own interval: the ordered copy alone resumes.
  NextPass();
  EXPECT_EQ(Rows(*FOwnCentral), Rows(*FDatabase));
}

}  // namespace
}  // namespace pelok
