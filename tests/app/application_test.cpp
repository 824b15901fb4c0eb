// The application object: start-up from the settings file and the command line, the
// per-company adjustments, the timer with an injected tick, the online check and a
// shutdown that never waits for a worker that waits for it.

#include "app/application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <mutex>
#include <utility>

#include "app/mailcheck.h"
#include "databases/accounts.h"
#include "databases/databasecreation.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/localsettings.h"
#include "databases/sync/syncrestoreguard.h"
#include "databases/sync/syncstatefile.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/defaults.h"
#include "lib/deviceinfo.h"
#include "lib/encoding.h"
#include "lib/fileutils.h"
#include "lib/logs.h"
#include "lib/mailaccounts.h"
#include "lib/messages.h"
#include "lib/slipcalc.h"
#include "lib/sliplines.h"
#include "lib/slips.h"
#include "lib/sliptimeline.h"
#include "lib/timecards.h"
#include "tests/support/databasefixture.h"
#include "tests/support/droppinglistener.h"
#include "tests/support/httpsserver.h"
#include "tests/support/mailservers.h"
#include "tests/support/testenv.h"
#include "tests/support/versionfile.h"

namespace pelok {
namespace {

// Serves the main thread's hand-overs until ACondition holds; false after ATimeoutMs.
bool ServeUntil(const std::function<bool()>& ACondition, int ATimeoutMs = 15000) {
  QElapsedTimer timer;
  timer.start();
  while (!ACondition()) {
    if (timer.elapsed() > ATimeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

class TFakeFacts : public TWorkstationFacts {
 public:
  QString ComputerName() override { return QStringLiteral("FRONT&1"); }
  QString WindowsVersionName() override {
    if (Fail) throw std::runtime_error("no version");
    return QStringLiteral("Windows 11");
  }
  bool IsWindows64() override { return true; }
  qint64 TotalMemory() override { return 8589934592LL; }
  QString DeviceID() override { return QStringLiteral("0123456789abcdef0123456789abcdef"); }
  QString MacAddress() override { return QStringLiteral("00:1A:2B:3C:4D:5E"); }
  QString WindowsFolder() override { return QString(); }
  QString VolumeSerial(const QString&) override { return QString(); }
  std::atomic<bool> Fail{false};
};

class ApplicationTest : public test::TDatabaseTest {
 protected:
  void SetUp() override {
    TDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FDir.isValid());
    // The system database of this run, so that creating databases stays inside the test's.
    SetSystemDatabaseName(FDatabaseName);
    FFresh = FDatabaseName + QStringLiteral("_app");
  }
  void TearDown() override {
    if (FDatabase) FDatabase->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS ") + FFresh);
    TDatabaseTest::TearDown();
  }

  QString Program(const QString& AName) {
    const QString path = FDir.filePath(AName);
    test::WriteVersionedProgram(
        path, {{QStringLiteral("ProductName"), QStringLiteral("PELOK")},
               {QStringLiteral("ProductVersion"), QStringLiteral("1.2.3")},
               {QStringLiteral("FileVersion"), QStringLiteral("1.2.3.45")},
               {QStringLiteral("CompanyName"), QStringLiteral("ペロック")},
               {QStringLiteral("Comments"),
                QStringLiteral("03-1234-5678,https://support.example.jp/,help@example.jp")}});
    return path;
  }
  void WriteIni(const QString& AText, const QString& AName = QStringLiteral("pelok.ini")) {
    QFile file(FDir.filePath(AName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(AText.toUtf8());
  }
  // The settings of a workstation of company 12, shop 3, on the fresh database.
  QString DatabaseIni(const QString& AExtra = QString()) {
    TStringList params;
    ServerParams(params, FFresh);
    return QStringLiteral(
               "[Account]\r\nCompanyID=12\r\nShopID=3\r\n[LocalLog]\r\nLogLevel=8\r\n"
               "[Database]\r\nServer=%1\r\nPort=%2\r\nUser_Name=%3\r\nPassword=%4\r\n"
               "Database=%5\r\n")
               .arg(params.Values("Server"), params.Values("Port"), params.Values("User_Name"),
                    params.Values("Password"), FFresh) +
           AExtra;
  }
  TApplicationOptions Options() {
    TApplicationOptions options;
    options.SharedConnection = false;
    options.Tick = [this] { return FTick.load(); };
    options.PassMilliseconds = 5;
    options.Facts = FFacts;
    options.OnlineRequest = [this](const TStringList& AParams, QString& AText) {
      std::lock_guard<std::mutex> lock(FMutex);
      FRequests << AParams.Text();
      AText = QStringLiteral("status=ok\r\nfrom=203.0.113.5\r\n");
      return 200;
    };
    return options;
  }
  // The application of "pelok_online" sending its online checks to AServer.
  std::unique_ptr<TPelokApplication> OnlineApplication(const test::THttpsTestServer& AServer) {
    WriteIni(DatabaseIni(QStringLiteral("[Network]\r\nOnlineCheckHost=%1\r\nCAFile=%2\r\n")
                             .arg(AServer.Host(), AServer.CAFile())));
    TApplicationOptions options = Options();
    options.OnlineRequest = nullptr;
    return std::make_unique<TPelokApplication>(Program("pelok_online"), QString(), options);
  }
  // The local log of AProgram: in the user's data folder, as the settings file lies in the
  // program folder.
  static QString LocalLogFile(const QString& AProgram) {
    return DefaultUserDataFolder() + QStringLiteral("logs/") + AProgram + QStringLiteral(".log");
  }
  QStringList LocalLogLines(const QString& AProgram) {
    QFile file(LocalLogFile(AProgram));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return DecodeCp932(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }
  // A receiving mail account of shop 12_3 in the fresh database, before the application
  // starts; ASetUp gives it its server.
  void AddReceivingAccount(const std::function<void(TMailAccount&)>& ASetUp) {
    TAccount account;
    account.SetCompanyID(12);
    account.SetShopID(3);
    ServerParams(account.DBParams(), FFresh);
    CreateDatabases(account.ConnectionParams(), FFresh);
    TPelokDatabase db(&account, false);
    TMailAccount mail;
    mail.SetName(QStringLiteral("受付"));
    mail.SetParentKey(QStringLiteral("12_3"));
    mail.SetReceiveInterval(1);
    ASetUp(mail);
    db.SaveMaster(&mail);
  }
  // A receiving account of shop 12_3 on the test POP3 server with a mailbox of its own;
  // AMore sets it up further.
  void AddTestServerAccount(const std::function<void(TMailAccount&)>& AMore) {
    AddReceivingAccount([&](TMailAccount& AMail) {
      AMail.SetReceiveServer(test::MailServers().Host);
      AMail.SetReceivePort(test::MailServers().Pop3sPort);
      AMail.SetReceiveUseSSL(true);
      AMail.SetReceiveUseTLS(1);
      AMail.SetReceiveUser(test::NewMailbox());
      AMail.SetReceivePassword(test::MailServers().Password);
      AMore(AMail);
    });
  }
  int Requests() {
    std::lock_guard<std::mutex> lock(FMutex);
    return FRequests.size();
  }

  QTemporaryDir FDir;
  QString FFresh;
  std::atomic<qint64> FTick{1000000};
  std::shared_ptr<TFakeFacts> FFacts = std::make_shared<TFakeFacts>();
  std::mutex FMutex;
  QStringList FRequests;
};

TEST_F(ApplicationTest, ArgumentsAndDefaultsWithoutASettingsFile) {
  const QString other = FDir.filePath(QStringLiteral("other.INI"));
  QFile(other).open(QIODevice::WriteOnly);
  struct TCase {
    QStringList Arguments;
    QStringList Params;
    QString SettingFile;
  };
  const TCase cases[] = {
      {{"-nosplash", "/Debug"}, {"NOSPLASH", "DEBUG"}, FDir.filePath("pelok.ini")},
      {{other, "--x-y"}, {"XY"}, other},
      {{FDir.filePath("missing.ini")},
       {QDir::fromNativeSeparators(FDir.filePath("missing.ini")).remove('/').remove('-').toUpper()},
       FDir.filePath("pelok.ini")},
  };
  for (const TCase& c : cases) {
    TApplicationOptions options = Options();
    options.Arguments = c.Arguments;
    TPelokApplication app(Program("pelok_start"), QString(), options);
    EXPECT_EQ(app.Params().Text().split("\r\n", Qt::SkipEmptyParts), c.Params);
    EXPECT_EQ(app.CommandLineOption(), c.Arguments.join(' '));
    EXPECT_EQ(app.SettingFileName(), c.SettingFile);
    EXPECT_EQ(app.IsParam("debug"), c.Params.contains("DEBUG"));
    // No settings file: every default.
    EXPECT_EQ(app.Account().CompanyID(), 999);
    EXPECT_EQ(app.Account().ShopID(), 0);
    EXPECT_EQ(app.Account().UpdateKey(), "999_0");
    EXPECT_EQ(app.Account().ConnectionParams().Database, "pelok_999");
    EXPECT_EQ(app.Mode(), "DEFAULT");
    EXPECT_EQ(app.Title(), "PELOK");
    EXPECT_EQ(app.Version(), "1.2.3");
    EXPECT_EQ(app.BuildNo(), "45");
    EXPECT_EQ(app.Vendor(), "ペロック");
    EXPECT_EQ(app.SupportTel(), "03-1234-5678");
    EXPECT_EQ(app.SupportUrl(), "https://support.example.jp/");
    // A first start: no version ran before, so nothing was updated.
    EXPECT_FALSE(app.IsVersionUp());
    EXPECT_FALSE(app.Enabled());
    EXPECT_FALSE(app.TimerRunning());
    EXPECT_EQ(PelokApplication(), &app);
  }
  EXPECT_EQ(PelokApplication(), nullptr);
  const QStringList log = LocalLogLines("pelok_start");
  ASSERT_FALSE(log.isEmpty());
  EXPECT_TRUE(log.filter(QStringLiteral("PELOKデータベースへの接続に失敗しました:")).size() == 3);
  // Creating the databases failed first; start-up went on.
  EXPECT_EQ(log.filter(QStringLiteral("データベースの作成に失敗しました")).size(), 3);
}

// The program is 1.2.3 (1002003): only a version stored by an earlier run and older than
// that is an update.
TEST_F(ApplicationTest, AnUpdateNeedsAnOlderStoredVersion) {
  const std::pair<QString, bool> cases[] = {
      {"", false},
      {"[Application]\r\nLastVersion=0\r\n", false},
      {"[Application]\r\nLastVersion=1002002\r\n", true},
      {"[Application]\r\nLastVersion=999999\r\n", true},
      {"[Application]\r\nLastVersion=1002003\r\n", false},
  };
  for (const auto& [ini, versionUp] : cases) {
    SCOPED_TRACE(ini.toStdString());
    WriteIni(ini);
    TPelokApplication app(Program("pelok_version"), QString(), Options());
    EXPECT_EQ(app.IsVersionUp(), versionUp);
  }
}

// What the program writes (its log, temporary files, statement files and traces, printed
// files) goes to the user's data folder: the settings file's folder, or the user's
// application data folder while that is the program folder, which stays as installed.
TEST_F(ApplicationTest, WritesGoToTheUsersDataFolderNeverToTheProgramFolder) {
  const QString program = FDir.filePath(QStringLiteral("program/pelok"));
  ASSERT_TRUE(QDir().mkpath(FDir.filePath(QStringLiteral("program"))));
  ASSERT_TRUE(QDir().mkpath(FDir.filePath(QStringLiteral("conf"))));
  const QString outside = FDir.filePath(QStringLiteral("conf/pelok.ini"));
  WriteIni(QStringLiteral("[Logs]\r\nLogDir=mylogs\r\n[Path]\r\nTemporary=.\\tmp\\work\r\n"),
           QStringLiteral("conf/pelok.ini"));
  WriteIni(QString(), QStringLiteral("program/pelok.ini"));
  struct TCase {
    QStringList Arguments;
    QString Data;
    QString Log;
    QString Temporary;
  };
  const QString user = DefaultUserDataFolder();
  const TCase cases[] = {
      {{}, user, user + "logs/pelok.log", user + "temp"},
      {{outside},
       FDir.filePath("conf/"),
       FDir.filePath("conf/mylogs/pelok.log"),
       FDir.filePath("conf/tmp/work")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Data.toStdString());
    Program(QStringLiteral("program/pelok"));
    const QStringList installed = QDir(FDir.filePath("program")).entryList(QDir::AllEntries);
    {
      TApplicationOptions options = Options();
      options.Arguments = c.Arguments;
      TPelokApplication app(program, QString(), options);
      EXPECT_EQ(app.DataFolder(), c.Data);
      EXPECT_EQ(UserDataFolder(), c.Data);
      EXPECT_EQ(TemporaryFolder(), c.Temporary);
      GetTemporaryFileName(QStringLiteral(".eml"));
      app.LocalLog().AddNotice(QStringLiteral("データフォルダ"));
    }
    EXPECT_TRUE(QFileInfo(c.Temporary).isDir());
    QFile log(c.Log);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(DecodeCp932(log.readAll()).contains(QStringLiteral("データフォルダ")));
    EXPECT_EQ(QDir(FDir.filePath("program")).entryList(QDir::AllEntries), installed);
  }
}

// Settings no connection can follow end the start before any is tried: the log line and the
// start failure name the value as written.
TEST_F(ApplicationTest, ABadPortOrTheSystemDatabaseAsTheCompanyIsRefusedAndNamed) {
  TStringList params;
  ServerParams(params, FFresh);
  const QString port = QStringLiteral("Port=") + params.Values("Port");
  struct TCase {
    QString From;
    QString To;
    QString Named;
  };
  const TCase cases[] = {
      {port, "Port=abc", "ポート番号「abc」が正しくありません"},
      {port, "Port=-1", "ポート番号「-1」"},
      {port, "Port=34739x", "ポート番号「34739x」"},
      {port, "Port=0", "ポート番号「0」"},
      {port, "Port=99999", "ポート番号「99999」"},
      {"Database=" + FFresh, "Database=" + FDatabaseName,
       "会社のデータベース名「" + FDatabaseName + "」はシステムデータベースの名前"},
      {"Database=" + FFresh, "Database=" + FDatabaseName.toUpper(),
       "会社のデータベース名「" + FDatabaseName.toUpper() + "」はシステムデータベースの名前"},
  };
  int round = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.To.toStdString());
    const QString program = QStringLiteral("pelok_bad%1").arg(++round);
    WriteIni(DatabaseIni().replace(c.From, c.To));
    {
      TPelokApplication app(Program(program), QString(), Options());
      EXPECT_FALSE(app.Enabled());
      EXPECT_TRUE(app.StartFailure().contains(c.Named)) << app.StartFailure().toStdString();
    }
    const QStringList failed =
        LocalLogLines(program).filter(QStringLiteral("PELOKデータベースへの接続に失敗しました:"));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].contains(c.Named)) << failed[0].toStdString();
  }
  // The system database got no company tables.
  EXPECT_EQ(FDatabase->GetStringValue("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                                      "TABLE_NAME='shop' AND TABLE_SCHEMA='" +
                                      FDatabaseName + "'"),
            "0");
}

TEST_F(ApplicationTest, AFreshDatabaseIsCreatedAndConnectedAndTheDefaultsSet) {
  WriteIni(DatabaseIni(
      "[NextReserve]\r\nDefaultMonths=2\r\nDefaultMinutes=90\r\n[Summary]\r\nLatestCount=7\r\n"
      "[ReturnRate]\r\nBackYearsForChain=4\r\n[DefaultSender]\r\nSMTPServer=relay.example.jp\r\n"
      "[Application]\r\nLastVersion=1002003\r\n"));
  {
    TPelokApplication app(Program("pelok_app"), QStringLiteral("サロン"), Options());
    ASSERT_TRUE(app.Enabled());
    EXPECT_EQ(app.Database().Connection()->DatabaseName(), FFresh);
    EXPECT_EQ(app.Account().UpdateKey(), "12_3");
    EXPECT_EQ(app.Title(), "サロン");
    EXPECT_FALSE(app.IsVersionUp());
    EXPECT_NE(app.ApplicationLog(), nullptr);
    EXPECT_NE(app.ApplicationSetting(), nullptr);
    EXPECT_GT(app.Database().GetIntValue("SELECT COUNT(*) FROM information_schema.tables WHERE "
                                         "table_schema='" +
                                         FFresh + "' AND table_name='slip'"),
              0);
    EXPECT_EQ(DefaultNextReserveMonths, 2);
    EXPECT_EQ(DefaultNextReserveMinutes, 90);
    EXPECT_EQ(LatestCount, 7);
    EXPECT_EQ(BackYearsForChain, 4);
    EXPECT_EQ(CompanyIDDifferenceForVer1(), 1000);
    EXPECT_EQ(DefaultSenderRelay().SMTPServer, "relay.example.jp");
    EXPECT_EQ(DefaultSenderRelay().MailAddress, StandardSenderRelay().MailAddress);
    // A new proposal is dated today; the slip editor adds the months.
    EXPECT_EQ(TNextReserve().Date(), Date());
    // Another program file name runs no timer.
    EXPECT_FALSE(app.TimerRunning());
  }
  const QStringList log = LocalLogLines("pelok_app");
  EXPECT_EQ(log.filter(QStringLiteral("PELOKデータベースへ接続:")).size(), 1);
  EXPECT_EQ(log.filter(QStringLiteral("消費税率読み込みの完了-PelokDatabase")).size(), 1);

  // The shared settings reach the model's defaults from the level that holds them: the
  // shop's row before the company's, the system's where neither has one.
  {
    TPelokApplication app(Program("pelok_app"), QStringLiteral("サロン"), Options());
    ASSERT_TRUE(app.Enabled());
    app.Database().ExecSQL(
        "INSERT INTO setting(companyID,shopID,section,name,value,deleted) VALUES "
        "(12,3,'TechType','Cut','64',0),(12,0,'TechType','Cut','32',0),"
        "(12,0,'Slip','DefaultRoundType','2',0),(0,0,'TimeCard','FixedBreakMinutes','45',0),"
        "(12,4,'TimeCard','FixedBreakMinutes','15',0)");
  }
  {
    TPelokApplication app(Program("pelok_app"), QStringLiteral("サロン"), Options());
    ASSERT_TRUE(app.Enabled());
    EXPECT_EQ(TechTypeAggregates.Value(stCut), 64);
    EXPECT_EQ(TechTypeAggregates.Value(stColor), 4);
    EXPECT_EQ(DefaultRoundType, TRoundType(2));
    EXPECT_EQ(FixedBreakMinutes, 45);
  }
  ResetProgramDefaults();
  EXPECT_EQ(DefaultNextReserveMonths, 1);
}

// A workstation whose settings name a central database: its database went back below the
// write count this PC saw while the central is out of reach. Numbered saves are refused and
// said on screen and in the log, at the start as before a save; without a restore they go on.
TEST_F(ApplicationTest, ARestoredDatabaseRefusesNumberedSavesWhileTheCentralIsAway) {
  WriteIni(
      DatabaseIni("[SyncDatabase]\r\nServer=127.0.0.1\r\nPort=1\r\nDatabase=pelok_central\r\n"));
  // This PC saw the site's count when the central last answered.
  TSyncSeenCount(FDir.filePath(QStringLiteral("pelok.ini")), FFresh, QStringLiteral("12_3")).Set(5);
  const auto saveCash = [](TPelokApplication& AApp) {
    TCashItem item;
    item.SetShopID(3);
    item.SetShopKey(QStringLiteral("12_3"));
    item.SetDate(Date());
    item.SetPriceValue(500);
    return AApp.Database().SaveCashItem(item);
  };
  // The site's count as the tool writes it, on a connection of its own.
  const auto count = [this](TPelokApplication&, int AWrites) {
    TDatabase(ServerConnection(FFresh))
        .ExecSQL(QStringLiteral("REPLACE INTO setting(companyID,shopID,section,name,value) "
                                "VALUES(0,0,'SyncMark','12_3','%1;0;0')")
                     .arg(AWrites));
  };
  {
    TPelokApplication app(Program("pelok_sync_guard"), QString(), Options());
    ASSERT_TRUE(app.Enabled());
    count(app, 5);
    EXPECT_EQ(saveCash(app), 1);
    // The restore.
    count(app, 3);
    QStringList shown;
    app.SetSyncNoticeHandler([&](const QString& AMsg, int) { shown << AMsg; });
    EXPECT_THROW(saveCash(app), EDatabaseError);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("バックアップから復元")));
    EXPECT_EQ(app.Database().GetIntValue("SELECT COUNT(*) FROM cash"), 1);
  }
  {
    // Started again: told at the start; still refused.
    TPelokApplication app(Program("pelok_sync_guard"), QString(), Options());
    QStringList shown;
    app.SetSyncNoticeHandler([&](const QString& AMsg, int AKind) {
      if (AKind == TSyncRestoreGuard::nkRefused) shown << AMsg;
    });
    app.CheckSyncRestore();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_THROW(saveCash(app), EDatabaseError);
  }
  EXPECT_GE(LocalLogLines("pelok_sync_guard").filter(QStringLiteral("バックアップから復元")).size(),
            3);
}

// The wait after a joint restore is the tool's key, which this program reads too: a value it
// cannot use is named in its log, the tool's other keys are not its concern.
TEST_F(ApplicationTest, ARestoreWaitThatCannotBeUsedIsNamedInTheLog) {
  WriteIni(
      DatabaseIni("[SyncDatabase]\r\nServer=127.0.0.1\r\nPort=1\r\nDatabase=pelok_central\r\n"
                  "RestoreWait=abc\r\nSyncInterval=abc\r\n"));
  QFile::remove(LocalLogFile("pelok_restore_wait"));
  {
    TPelokApplication app(Program("pelok_restore_wait"), QString(), Options());
    ASSERT_TRUE(app.Enabled());
  }
  const QStringList log = LocalLogLines("pelok_restore_wait");
  EXPECT_EQ(
      log.filter(QStringLiteral("設定 [SyncDatabase] RestoreWait の値「abc」は使えません（0～1440 "
                                "分の整数で指定してください）。既定の 10 分を使います"))
          .size(),
      1)
      << log.join('\n').toStdString();
  EXPECT_TRUE(log.filter(QStringLiteral("SyncInterval")).isEmpty());
}

// A booking mail reaches a restored site while the central is away: the mail check saves
// through a database object of its own, guarded as the main one, so it numbers no
// reservation from the restored tables (a take-back would replace it under the same number).
// The mail is left on the server and becomes the reservation once the rows are back.
TEST_F(ApplicationTest, ABookingMailOnARestoredSiteWaitsUntilTheRowsAreBack) {
  test::TPinnedClock clock(EncodeDateTime(2026, 3, 10, 9, 0, 0, 0));
  QString mailbox;
  AddTestServerAccount([&](TMailAccount& AMail) {
    TMailOptions options;
    options.Include(moUseHotpepper);
    AMail.SetOptions(options);
    mailbox = AMail.ReceiveUser();
  });
  const QString body = QStringLiteral(
      "以下の内容で予約が入りました。\r\n◇ご予約内容\r\n■予約番号\r\n　BE12345678\r\n"
      "■氏名\r\n山田　花子（ヤマダ　ハナコ）\r\n■来店日時\r\n2026年3月11日（水）10:00\r\n"
      "■メニュー\r\nカット\r\n");
  test::DeliverMail(mailbox,
                    "From: SALON BOARD <reserve@salonboard.com>\r\n"
                    "Subject: =?UTF-8?B?" +
                        QStringLiteral("【SALON BOARD】予約連絡").toUtf8().toBase64() +
                        "?=\r\nMessage-ID: <booking-1@salonboard.com>\r\n"
                        "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                        "Content-Transfer-Encoding: base64\r\n\r\n" +
                        body.toUtf8().toBase64() + "\r\n");
  WriteIni(DatabaseIni(QStringLiteral("[Network]\r\nCAFile=%1\r\n[SyncDatabase]\r\n"
                                      "Server=127.0.0.1\r\nPort=1\r\nDatabase=pelok_central\r\n")
                           .arg(test::MailServers().CAFile)));
  // This PC saw the site's count at 5 when the central last answered; the restore takes the
  // database's count to 3.
  TSyncSeenCount(FDir.filePath(QStringLiteral("pelok.ini")), FFresh, QStringLiteral("12_3")).Set(5);
  TPelokApplication app(Program("pelok"), QString(), Options());
  ASSERT_TRUE(app.TimerRunning());
  TDatabase watch(ServerConnection(FFresh));
  const auto count = [&](int AWrites) {
    watch.ExecSQL(QStringLiteral("REPLACE INTO setting(companyID,shopID,section,name,value) "
                                 "VALUES(0,0,'SyncMark','12_3','%1;0;0')")
                      .arg(AWrites));
  };
  count(3);
  const auto check = [&](int AChecks) {
    FTick = FTick.load() + 61000;
    ASSERT_TRUE(ServeUntil([&] { return app.MailChecksStarted() == AChecks; }));
    ASSERT_TRUE(ServeUntil([&] { return !app.MailCheckRunning(); }, 30000));
  };
  check(1);
  EXPECT_EQ(watch.GetIntValue("SELECT COUNT(*) FROM slip"), 0);
  EXPECT_EQ(watch.GetIntValue("SELECT COUNT(*) FROM mailbox"), 0);
  EXPECT_GE(watch.GetIntValue("SELECT COUNT(*) FROM log WHERE source='SyncRestoreGuard' AND "
                              "message LIKE '%バックアップから復元%'"),
            1);

  // The rows are back: the next check reads the mail again and makes the reservation.
  count(5);
  clock.Set(EncodeDateTime(2026, 3, 10, 9, 5, 0, 0));
  check(2);
  EXPECT_EQ(watch.GetIntValue("SELECT COUNT(*) FROM mailbox"), 1);
  EXPECT_EQ(watch.GetIntValue("SELECT COUNT(*) FROM slip WHERE status=0 AND deleted=0"), 1);
}

TEST_F(ApplicationTest, PerCompanyAdjustments) {
  test::TDroppingListener nowhere;
  struct TCase {
    int Company, Shop;
    QString Before;
    QString Mode;
    QStringList Written;  // section/key=value in the file afterwards
  };
  const TCase cases[] = {
      {3002, 1, "", "DEFAULT", {"Total/EnabledSubsidiary=1"}},
      {3002,
       2,
       "",
       "TIMECARD",
       {"Total/EnabledSubsidiary=1", "Application/Mode=TIMECARD", "Application/Title=勤怠管理"}},
      {3005, 13, "", "DEFAULT", {}},
      {3005, 1, "", "TIMECARD", {"Application/Mode=TIMECARD", "Application/Title=勤怠管理"}},
      // A time-card terminal takes barcodes unless told otherwise.
      {1, 0, "[Application]\r\nMode=TIMECARD\r\n", "TIMECARD", {"TimeCardEditor/UseBarcode=1"}},
      {1,
       0,
       "[Application]\r\nMode=TIMECARD\r\n[TimeCardEditor]\r\nUseBarcode=0\r\n",
       "TIMECARD",
       {"TimeCardEditor/UseBarcode=0"}},
      {1, 0, "", "DEFAULT", {"TimeCardEditor/UseBarcode="}},
      {1060,
       0,
       "",
       "DEFAULT",
       {"SlipEditor/WorkStaffInputMode=1", "Attendance/ShowStayTime=1", "Export/ShopIDFormat=00",
        "Export/StaffIDFormat=000"}},
      {1060,
       0,
       "[Export]\r\nStaffIDFormat=9\r\n[Attendance]\r\nShowStayTime=0\r\n",
       "DEFAULT",
       {"SlipEditor/WorkStaffInputMode=1", "Attendance/ShowStayTime=0",
        "Export/ShopIDFormat=", "Export/StaffIDFormat=9"}},
  };
  for (const TCase& c : cases) {
    WriteIni(c.Before + QStringLiteral("[Account]\r\nCompanyID=%1\r\nShopID=%2\r\n[Database]\r\n"
                                       "Server=127.0.0.1\r\nPort=%3\r\n")
                            .arg(c.Company)
                            .arg(c.Shop)
                            .arg(nowhere.Port()));
    TPelokApplication app(Program("pelok_adjust"), QString(), Options());
    ASSERT_FALSE(app.Enabled());
    app.UpgradeSetting();
    EXPECT_EQ(app.Mode(), c.Mode) << c.Company << "/" << c.Shop;
    for (const QString& written : c.Written) {
      const QString key = written.section('=', 0, 0);
      EXPECT_EQ(app.LocalSetting().ReadString(key.section('/', 0, 0), key.section('/', 1), ""),
                written.section('=', 1))
          << c.Company << "/" << c.Shop << " " << written.toStdString();
    }
    EXPECT_EQ(app.LocalSetting().ValueExists("Application", "Mode"), c.Mode != "DEFAULT")
        << c.Company;
  }
}

TEST_F(ApplicationTest, TimerPassesWithAnInjectedTick) {
  const QString marker = FDir.filePath(QStringLiteral("updater.log"));
  const QString updater = FDir.filePath(QStringLiteral("pelok_updater"));
  {
    QFile file(updater);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("#!/bin/sh\necho started >> '" + marker + "'\n").toUtf8());
  }
  QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  auto markers = [&] {
    QFile file(marker);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
  };

  // The interval, and whether an updater lies beside the program (none ships with it).
  const std::pair<int, bool> cases[] = {{0, true}, {3600, true}, {3600, false}};
  for (const auto& [interval, shipped] : cases) {
    SCOPED_TRACE(interval);
    SCOPED_TRACE(shipped);
    if (!shipped) {
      ASSERT_TRUE(QFile::rename(updater, updater + QStringLiteral(".off")));
    }
    QFile::remove(marker);
    QFile::remove(LocalLogFile("pelok"));
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FRequests.clear();
    }
    WriteIni(DatabaseIni(QStringLiteral("[Update]\r\nInterval=%1\r\n").arg(interval)));
    {
      const qint64 start = FTick.load();
      TPelokApplication app(Program("pelok"), QString(), Options());
      ASSERT_TRUE(app.Enabled());
      ASSERT_TRUE(app.TimerRunning());
      ASSERT_TRUE(ServeUntil([&] { return app.PassCount() >= 3; }));
      EXPECT_EQ(app.OnlineChecksStarted(), 0);
      // Three update intervals and a tick: each deadline catches up once per pass.
      FTick = start + 3 * 3600000LL + 1;
      const int online = 3 * 3600000 / 600000;
      ASSERT_TRUE(
          ServeUntil([&] { return Requests() >= online && app.OnlineCheckCount() >= online; }));
      const int passes = app.PassCount();
      ASSERT_TRUE(ServeUntil([&] { return app.PassCount() >= passes + 3; }));
      EXPECT_EQ(app.OnlineChecksStarted(), online);
      if (interval == 0 || !shipped) {
        EXPECT_EQ(markers(), 0);
      } else {
        ASSERT_TRUE(ServeUntil([&] { return markers() >= 3; }));
        QThread::msleep(50);
        EXPECT_EQ(markers(), 3);
      }
      // No receiving account: the mail deadline passed many times, no check started.
      EXPECT_EQ(app.MailChecksStarted(), 0);
      // Of each kind, one start per pass.
      const QStringList log = LocalLogLines("pelok");
      for (const QString& kind :
           {QStringLiteral("オンラインチェック!"), QStringLiteral("更新チェック")}) {
        bool passSince = true;
        for (const QString& line : log) {
          if (line.contains("thread_count=")) passSince = true;
          if (!line.contains(kind)) continue;
          EXPECT_TRUE(passSince) << line.toStdString();
          passSince = false;
        }
      }
      // Only a start that happened is logged.
      EXPECT_EQ(log.filter(QStringLiteral("更新チェック")).size(), interval && shipped ? 3 : 0);
      EXPECT_EQ(log.filter(QStringLiteral("更新プログラム")).size(), 0);
      // The first reply saved the device row once; "from" is its global address.
      EXPECT_EQ(app.Device().GlobalIP(), "203.0.113.5");
      EXPECT_EQ(app.Database().GetIntValue("SELECT COUNT(*) FROM device"), 1);
      EXPECT_EQ(app.Database().GetStringValue("SELECT globalIP FROM device"), "203.0.113.5");
      EXPECT_EQ(log.filter(QStringLiteral("オンラインチェック(1回目):[200]status=ok")).size(), 1);
    }
    FDatabase->ExecSQL(QStringLiteral("DROP DATABASE ") + FFresh);
  }
}

TEST_F(ApplicationTest, OnlineCheckPairsInOrderAndAGatheringErrorReported) {
  WriteIni(DatabaseIni());
  TPelokApplication app(Program("pelok_online"), QString(), Options());
  ASSERT_TRUE(app.Enabled());
  app.OnlineCheck();
  ASSERT_TRUE(ServeUntil([&] { return app.OnlineCheckCount() == 1; }));
  FFacts->Fail = true;
  app.OnlineCheck();
  ASSERT_TRUE(ServeUntil([&] { return app.OnlineCheckCount() == 2; }));
  std::lock_guard<std::mutex> lock(FMutex);
  ASSERT_EQ(FRequests.size(), 2);
  EXPECT_EQ(FRequests[0],
            "pro=PELOK2\r\nver=1.2.3\r\nverId=1002003\r\ncompany=12\r\nshop=3\r\nupdater=12_3\r\n"
            "pc=FRONT&1\r\nwin=Windows 11\r\n64bit=1\r\nmem=8589934592\r\n"
            "deviceId=0123456789abcdef0123456789abcdef\r\nmac=00:1A:2B:3C:4D:5E\r\n"
            "status=ok\r\n");
  // A gathering error: what was gathered goes with "status=error".
  EXPECT_EQ(FRequests[1],
            "pro=PELOK2\r\nver=1.2.3\r\nverId=1002003\r\ncompany=12\r\nshop=3\r\nupdater=12_3\r\n"
            "pc=FRONT&1\r\nstatus=error\r\n");
  for (const QString& request : FRequests)
    EXPECT_FALSE(request.contains(app.Account().ConnectionParams().Password));
}

TEST_F(ApplicationTest, OnlineCheckGoesToTheEndpointOfTheSettingsWithEachValueEncoded) {
  test::THttpsTestServer server;
  ASSERT_TRUE(server.Error().isEmpty()) << server.Error().toStdString();
  server.SetFile(QStringLiteral("/onlinecheck.php"), "status=ok\r\nfrom=198.51.100.7\r\n");
  const auto application = OnlineApplication(server);
  TPelokApplication& app = *application;
  ASSERT_TRUE(app.Enabled());
  app.OnlineCheck();
  ASSERT_TRUE(ServeUntil([&] { return app.OnlineCheckCount() == 1; }));
  EXPECT_EQ(app.Device().GlobalIP(), "198.51.100.7");
  const QStringList requests = server.Requests();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_TRUE(requests[0].startsWith("/onlinecheck.php?pro=PELOK2&ver=1.2.3&verId=1002003&"))
      << requests[0].toStdString();
  EXPECT_TRUE(requests[0].contains("&pc=FRONT%261&win=Windows%2011&")) << requests[0].toStdString();
  EXPECT_TRUE(requests[0].endsWith("&status=ok&plat=1")) << requests[0].toStdString();
  EXPECT_FALSE(requests[0].contains(app.Account().ConnectionParams().Password));
}

// A reply of 20 MB with terminal escapes and NULs is refused before it is held whole; a
// reply within the limit is logged by its beginning. No log line holds a control character
// but the tab.
TEST_F(ApplicationTest, OnlineCheckRepliesAreCappedAndLoggedShortWithoutControlCharacters) {
  test::THttpsTestServer server;
  ASSERT_TRUE(server.Error().isEmpty()) << server.Error().toStdString();
  QByteArray hostile;
  while (hostile.size() < 20 * 1024 * 1024)
    hostile += QByteArray("\x1b[2J\x1b]0;pwned\x07\0\r\n", 17);
  server.SetFile(QStringLiteral("/onlinecheck.php"), hostile);
  const auto application = OnlineApplication(server);
  TPelokApplication& app = *application;
  ASSERT_TRUE(app.Enabled());
  auto onlineLines = [&] {
    return LocalLogLines("pelok_online").filter(QStringLiteral("オンラインチェック"));
  };
  app.OnlineCheck();
  ASSERT_TRUE(ServeUntil([&] { return onlineLines().size() == 1; }));
  EXPECT_EQ(app.OnlineCheckCount(), 0);
  EXPECT_TRUE(onlineLines()[0].contains(QStringLiteral("オンラインチェックエラー:")))
      << onlineLines()[0].toStdString();

  server.SetFile(QStringLiteral("/onlinecheck.php"),
                 "from=198.51.100.7\r\n" + hostile.left(100 * 1024));
  app.OnlineCheck();
  ASSERT_TRUE(ServeUntil([&] { return app.OnlineCheckCount() == 1; }));
  EXPECT_EQ(app.Device().GlobalIP(), "198.51.100.7");
  const QStringList lines = onlineLines();
  ASSERT_EQ(lines.size(), 2);
  for (const QString& line : lines) {
    EXPECT_LT(line.size(), 400) << line.left(400).toStdString();
    for (const QChar c : line) EXPECT_FALSE(c.unicode() < 0x20 && c != u'\t') << int(c.unicode());
  }
}

TEST_F(ApplicationTest, TheTimerStartsNoMailCheckWhileOneRuns) {
  // A server that accepts and never answers keeps a check busy for its connect timeout.
  test::TSilentListener silent;
  AddReceivingAccount([&](TMailAccount& AMail) {
    AMail.SetReceiveServer(QStringLiteral("127.0.0.1"));
    AMail.SetReceivePort(silent.Port());
  });
  WriteIni(DatabaseIni());
  TApplicationOptions options = Options();
  options.MailConnectTimeout = 2;
  TPelokApplication app(Program("pelok"), QString(), options);
  ASSERT_TRUE(app.TimerRunning());
  TDatabase watch(ServerConnection(FFresh));
  auto failures = [&] {
    return watch.GetIntValue(
        "SELECT COUNT(*) FROM log WHERE message LIKE 'メールサーバへの接続に失敗しました%'");
  };
  // Ten mail deadlines pass while the first check waits for the server.
  FTick = FTick.load() + 10 * 60000 + 1;
  ASSERT_TRUE(ServeUntil([&] { return app.MailChecksStarted() == 1; }));
  const int passes = app.PassCount();
  ASSERT_TRUE(ServeUntil([&] { return app.PassCount() >= passes + 20; }));
  EXPECT_EQ(app.MailChecksStarted(), 1);
  EXPECT_EQ(failures(), 0);
  ASSERT_TRUE(ServeUntil([&] { return failures() == 1; }, 30000))
      << LocalLogLines("pelok").join('\n').toStdString();
  // Once it has ended (its log row is written before the check lets go), the next due
  // deadline starts the next one.
  ASSERT_TRUE(ServeUntil([&] { return !app.MailCheckRunning(); }));
  FTick = FTick.load() + 60000;
  ASSERT_TRUE(ServeUntil([&] { return app.MailChecksStarted() == 2; }));
}

TEST_F(ApplicationTest, ClosingDuringTheTimersSleepReturnsAtOnce) {
  WriteIni(DatabaseIni());
  TApplicationOptions options = Options();
  options.PassMilliseconds = 600000;
  auto app = std::make_unique<TPelokApplication>(Program("pelok"), QString(), options);
  ASSERT_TRUE(app->TimerRunning());
  ASSERT_TRUE(ServeUntil([&] { return app->PassCount() == 1; }));
  QThread::msleep(20);
  QElapsedTimer timer;
  timer.start();
  app.reset();
  // The timer sleeps ten minutes: a close that sat it out would take that long.
  EXPECT_LT(timer.elapsed(), 60000);
}

TEST_F(ApplicationTest, ClosingWhileAMailCheckWaitsForTheMainThreadReturns) {
  WriteIni(DatabaseIni());
  // A receiving account with a mail waiting, created before the application starts.
  AddTestServerAccount([&](TMailAccount& AMail) {
    test::DeliverMail(AMail.ReceiveUser(),
                      "From: guest@example.jp\r\nSubject: hello\r\nMessage-ID: <w1@example.jp>\r\n"
                      "\r\nbody\r\n");
  });
  WriteIni(
      DatabaseIni(QStringLiteral("[Network]\r\nCAFile=%1\r\n").arg(test::MailServers().CAFile)));
  QObject listener;
  int broadcasts = 0;
  TMessageManager::DefaultManager().SubscribeToMessage<TMailReceivedMessageData>(
      &listener, [&](const void*, const TMailReceivedMessageData&) { ++broadcasts; });
  auto app = std::make_unique<TPelokApplication>(Program("pelok"), QString(), Options());
  ASSERT_TRUE(app->TimerRunning());
  FTick = FTick.load() + 61000;
  ASSERT_TRUE(ServeUntil([&] { return app->MailChecksStarted() == 1; }));
  // The main thread stops serving: the check stores the mail, adds its notification and
  // then waits to broadcast.
  auto observer = ServerConnection(FFresh);
  TDatabase watch(observer);
  QElapsedTimer waited;
  waited.start();
  while (watch.GetIntValue("SELECT COUNT(*) FROM notification") == 0 && waited.elapsed() < 15000)
    QThread::msleep(10);
  ASSERT_EQ(watch.GetIntValue("SELECT COUNT(*) FROM notification"), 1);
  QThread::msleep(50);
  QElapsedTimer timer;
  timer.start();
  app.reset();
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_EQ(broadcasts, 0);
  EXPECT_FALSE(TMessageManager::DefaultManager().Shutdown());
}

}  // namespace
}  // namespace pelok
