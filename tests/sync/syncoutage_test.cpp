// The engine against a central server of the test's own: one that refuses a row too large
// for it, one killed in the middle of a copy and started again, and one whose user has the
// rights the README grants. No row is left behind and the tool is never restarted.

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <vector>

#include "databases/settings/localsettings.h"
#include "databases/settings/syncsettings.h"
#include "lib/sqltext.h"
#include "sync/syncmainform.h"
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
        FSettingFile, [this](TSyncThread*, TSyncStatus AStatus, const QString& AMsg,
                             const QString& AValue, int, int) {
          if (AStatus == sstSyncEnd) ++FPasses;
          if (AStatus == sstTableError)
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
  // A row of ATable stamped with AKey, AValue in each column of its unique keys (as a number,
  // a day or "K" and the number, by the column's type); a shop entry with a tag.
  static void AddRow(TDatabase& ADatabase, const QString& ATable, int AValue, const QString& AKey) {
    const TQueryResult key = ADatabase.Select(
        QStringLiteral("SELECT DISTINCT k.COLUMN_NAME,c.DATA_TYPE FROM "
                       "information_schema.KEY_COLUMN_USAGE k JOIN information_schema.COLUMNS c "
                       "USING(TABLE_SCHEMA,TABLE_NAME,COLUMN_NAME) WHERE k.TABLE_SCHEMA=DATABASE() "
                       "AND k.TABLE_NAME=:T"),
        {{QStringLiteral("T"), ATable}});
    QStringList columns{QStringLiteral("updateKey"), QStringLiteral("updateTime")};
    QStringList values{QuoteSqlText(AKey), QStringLiteral("'2024-05-01 10:00:00'")};
    for (int row = 0; row < key.RecordCount(); ++row) {
      const QString type = key.Text(row, 1);
      if (key.Text(row, 0).startsWith(QLatin1String("update"), Qt::CaseInsensitive)) continue;
      columns << QLatin1Char('`') + key.Text(row, 0) + QLatin1Char('`');
      values << (type.contains(QLatin1String("int")) || type == QLatin1String("decimal")
                     ? QString::number(AValue)
                 : type.startsWith(QLatin1String("date"))
                     ? QStringLiteral("'2024-01-0%1'").arg(AValue)
                     : QStringLiteral("'K%1'").arg(AValue));
    }
    if (ATable == QLatin1String("customer_shop")) {
      columns << QStringLiteral("tags");
      values << QStringLiteral("'常連;[END]'");
    }
    ADatabase.ExecSQL(
        QStringLiteral("INSERT IGNORE INTO `%1`(%2) VALUES(%3)")
            .arg(ATable, columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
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

// The central's user made from the README's own lines (its database named as the test's):
// every table of the tool copies both ways. A right taken from it refuses the tables that need
// it, named in the window; granted again, the next pass uses it without a restart (the server
// gives a session the rights on a database as it signs in).
TEST_F(SyncOutageTest, TheReadmesCentralUserCopiesEveryTableAndGetsARightBackWithoutARestart) {
  QFile readme(QString::fromLocal8Bit(PELOK_README));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  QStringList lines;
  for (QString line : QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n')))
    if (line.contains(QLatin1String("'pelok_sync'@'%'")))
      lines << line.trimmed()
                   .replace(QLatin1String("`pelok\\_chain`"), QLatin1String("`pelok\\_c`"))
                   .replace(QLatin1String("`pelok_chain`"), QLatin1String("`pelok_c`"))
                   .replace(QLatin1String("'...'"), QLatin1String("'sync-rights-1'"));
  const QStringList grants = lines.filter(QRegularExpression(QStringLiteral("^GRANT ")));
  ASSERT_TRUE(lines.size() >= 2 && lines[0].startsWith(QLatin1String("CREATE USER")) &&
              !grants.isEmpty())
      << lines.join('\n').toStdString();
  QString output;
  ASSERT_TRUE(FServer->Root(QStringLiteral("DROP USER IF EXISTS 'pelok_sync'@'%';\n") +
                                lines.join(QLatin1Char('\n')) +
                                QStringLiteral("\nREVOKE INSERT ON `pelok\\_c`.* FROM "
                                               "'pelok_sync'@'%'"),
                            &output))
      << output.toStdString();
  const QStringList tables = DefaultSyncTables();
  for (const QString& table : tables) {
    AddRow(*FDatabase, table, 1, QStringLiteral("1_1"));
    AddRow(*FOwnCentral, table, 2, QStringLiteral("2_1"));
  }
  WriteOwnSettings(tables.join(QLatin1Char(',')));
  {
    TLocalSetting setting(FSettingFile);
    setting.WriteString(QStringLiteral("SyncDatabase"), QStringLiteral("User_Name"),
                        QStringLiteral("pelok_sync"));
    setting.WriteString(QStringLiteral("SyncDatabase"), QStringLiteral("Password"),
                        QStringLiteral("sync-rights-1"));
  }
  auto form = OpenForm();
  ASSERT_TRUE(form->Started());
  PELOK_TRY_ASSERT(SyncLog().count(QStringLiteral("データ同期終了")) >= 1, 120000);
  EXPECT_TRUE(form->LabelPassProblem()->isVisible());
  EXPECT_TRUE(form->LabelPassProblem()->text().contains(QStringLiteral("customer_shop")))
      << form->LabelPassProblem()->text().toStdString();
  EXPECT_EQ(SyncLog().count(QStringLiteral("を書き込めません")), 0)
      << "a right the user lacks is the table's, not its rows'";
  EXPECT_EQ(Count(*FOwnCentral, QStringLiteral("SELECT COUNT(*) FROM customer WHERE "
                                               "updateKey='1_1'")),
            0);

  ASSERT_TRUE(FServer->Root(grants.join(QLatin1Char('\n')), &output)) << output.toStdString();
  form->SyncThread()->SetActions(3);
  PELOK_TRY_ASSERT(SyncLog().count(QStringLiteral("データ同期終了")) >= 2, 120000);
  EXPECT_FALSE(form->LabelPassProblem()->isVisible())
      << form->LabelPassProblem()->text().toStdString();
  QStringList missing;
  for (const QString& table : tables) {
    if (Count(*FOwnCentral,
              QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE updateKey='1_1'").arg(table)) != 1)
      missing << QStringLiteral("up:") + table;
    if (Count(*FDatabase,
              QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE updateKey='2_1'").arg(table)) != 1)
      missing << QStringLiteral("down:") + table;
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join(',').toStdString();
  // The site's shop entry came with its tag row.
  EXPECT_EQ(Count(*FOwnCentral, QStringLiteral("SELECT COUNT(*) FROM customer_shop_tag WHERE "
                                               "customerKey='K1' AND tag='常連'")),
            1);
}

}  // namespace
}  // namespace pelok
