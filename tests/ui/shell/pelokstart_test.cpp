#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include "databases/databasecreation.h"
#include "databases/firstcompany.h"
#include "databases/sync/syncstatefile.h"
#include "lib/encoding.h"
#include "lib/formats.h"
#include "tests/support/databasefixture.h"

namespace pelok {
namespace {

// An X server of the tests' own for the starts that the issue wants seen on
// xcb.
class TXvfb {
 public:
  // Xvfb picks a free display itself and writes its number once it listens: two tests that
  // start a server at the same moment can never share (and end) one display.
  explicit TXvfb(const QString& ASize = QStringLiteral("1280x800")) {
    FProcess.start("Xvfb", {"-displayfd", "1", "-screen", "0", ASize + "x24", "-nolisten", "tcp"});
    if (!FProcess.waitForStarted()) return;
    QByteArray number;
    while (!number.contains('\n') && FProcess.waitForReadyRead(10000))
      number += FProcess.readAllStandardOutput();
    if (number.trimmed().isEmpty()) return;
    FDisplay = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
  }
  ~TXvfb() {
    FProcess.terminate();
    FProcess.waitForFinished();
  }
  const QString& Display() const { return FDisplay; }

 private:
  QProcess FProcess;
  QString FDisplay;
};

// What a command of the X tools prints on ADisplay (empty when it failed).
QByteArray XTool(const QString& ADisplay, const QString& AProgram, const QStringList& AArguments) {
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", ADisplay);
  tool.setProcessEnvironment(env);
  tool.start(AProgram, AArguments);
  if (!tool.waitForFinished(30000) || tool.exitCode() != 0) return QByteArray();
  return tool.readAllStandardOutput();
}

// A window manager on the display, as a desktop has one: it maps, frames and stacks the
// windows itself, after the program asked.
class TOpenbox {
 public:
  explicit TOpenbox(const QString& ADisplay) : FDisplay(ADisplay) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", ADisplay);
    FProcess.setProcessEnvironment(env);
    FProcess.start("openbox", {"--sm-disable"});
    if (!FProcess.waitForStarted()) return;
    // Running once the root window names it.
    FRunning = QTest::qWaitFor(
        [this] {
          return XTool(FDisplay, "xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"})
              .contains("window id");
        },
        30000);
  }
  ~TOpenbox() {
    FProcess.terminate();
    FProcess.waitForFinished();
  }
  bool Running() const { return FRunning; }

 private:
  QString FDisplay;
  QProcess FProcess;
  bool FRunning = false;
};

// A client window as the window manager keeps it.
struct TXWindow {
  QString Id;
  QRect Geometry;
  bool Viewable = false;
  QString Type;  // _NET_WM_WINDOW_TYPE: "_NET_WM_WINDOW_TYPE_SPLASH, …"
};

// The managed windows from the bottom of the stack to its top.
QList<TXWindow> StackedWindows(const QString& ADisplay) {
  QList<TXWindow> windows;
  const QString stack =
      QString::fromLatin1(XTool(ADisplay, "xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}));
  static const QRegularExpression id("0x[0-9a-fA-F]+");
  for (QRegularExpressionMatchIterator it = id.globalMatch(stack.section('#', 1)); it.hasNext();) {
    TXWindow window;
    window.Id = it.next().captured(0);
    const QString info = QString::fromLatin1(XTool(ADisplay, "xwininfo", {"-id", window.Id}));
    const auto number = [&info](const char* ALabel) {
      static const QRegularExpression digits("-?\\d+");
      const int at = info.indexOf(QLatin1String(ALabel));
      return at < 0 ? 0 : digits.match(info, at + int(strlen(ALabel))).captured(0).toInt();
    };
    window.Geometry = QRect(number("Absolute upper-left X:"), number("Absolute upper-left Y:"),
                            number("Width:"), number("Height:"));
    window.Viewable = info.contains("Map State: IsViewable");
    window.Type =
        QString::fromLatin1(XTool(ADisplay, "xprop", {"-id", window.Id, "_NET_WM_WINDOW_TYPE"}))
            .section('=', 1)
            .trimmed();
    windows << window;
  }
  return windows;
}

// The display's picture now.
QImage RootPicture(const QString& ADisplay) {
  QImage picture;
  picture.loadFromData(XTool(ADisplay, "import", {"-window", "root", "png:-"}), "PNG");
  return picture;
}

class PelokStartTest : public test::TDatabaseTest {
 protected:
  void SetUp() override {
    test::TDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FDir.isValid());
    FSystemName = FDatabaseName + "_sys";
    SetSystemDatabaseName(FSystemName);
    FArtefacts = QDir(QCoreApplication::applicationDirPath()).filePath("artefacts");
  }
  void TearDown() override {
    if (FDatabase && FDatabase->Connected())
      FDatabase->ExecSQL("DROP DATABASE IF EXISTS " + FSystemName);
    test::TDatabaseTest::TearDown();
  }

  // The settings file of the start: the test server, the test's database.
  QString WriteIni(const QString& AExtra = QString(), const QString& ADatabase = QString(),
                   const QString& APort = QString(), int AShopID = 0) {
    const TConnectionParams server = ServerConnection(FDatabaseName);
    const QString ini = FDir.filePath("pelok.ini");
    QFile file(ini);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("[Account]\r\nCompanyID=1\r\nShopID=%7\r\n[Database]"
                              "\r\nServer=127.0.0.1\r\n"
                              "Port=%1\r\nUser_Name=%2\r\nPassword=%3\r\nDatabase=%4\r\n"
                              "[Logs]\r\nLogDir=%5/logs/\r\n[LocalLog]\r\nLogLevel=8\r\n"
                              "[Path]\r\nTemporary=%5/temp\r\n%6")
                   .arg(APort.isEmpty() ? QString::number(server.Port) : APort, server.UserName,
                        server.Password, ADatabase.isEmpty() ? FDatabaseName : ADatabase,
                        FDir.path(), AExtra, QString::number(AShopID))
                   .toUtf8());
    return ini;
  }
  void Prepare() { PrepareFirstCompany(ServerConnection(FDatabaseName), 1); }

  // One start of the program; the report's name=value pairs.
  QMap<QString, QString> Start(const QString& AIni, const QString& AModal,
                               const QString& AAfter = QString(),
                               const QString& ADisplay = QString()) {
    QProcess probe;
    Launch(probe, AIni, AModal, AAfter, ADisplay);
    EXPECT_TRUE(probe.waitForFinished(120000));
    return ReadReport(probe);
  }
  // The start under way in AProbe.
  void Launch(QProcess& AProbe, const QString& AIni, const QString& AModal,
              const QString& AAfter = QString(), const QString& ADisplay = QString()) {
    QProcess& probe = AProbe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PELOK_PROBE_SYSTEM_DB", FSystemName);
    env.insert("PELOK_PROBE_MODAL", AModal);
    env.insert("PELOK_PROBE_AFTER", AAfter);
    env.insert("PELOK_PROBE_RESULT", FDir.filePath("report.txt"));
    env.insert("PELOK_PROBE_ARTEFACTS", FArtefacts);
    if (!FOpen.isEmpty()) env.insert("PELOK_PROBE_OPEN", FOpen);
    if (!FMenu.isEmpty()) env.insert("PELOK_PROBE_MENU", FMenu);
    for (auto it = FEnvironment.cbegin(); it != FEnvironment.cend(); ++it)
      env.insert(it.key(), it.value());
    if (ADisplay.isEmpty()) {
      env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
      env.insert("QT_QPA_PLATFORM", "xcb");
      env.insert("DISPLAY", ADisplay);
    }
    probe.setProcessEnvironment(env);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A start from a shell whose umask lets everyone read what the program makes.
    probe.setChildProcessModifier([] { ::umask(S_IWGRP | S_IWOTH); });
    QFile::remove(FDir.filePath("report.txt"));
    probe.start(PELOK_START_PROBE, {AIni});
  }
  QMap<QString, QString> ReadReport(QProcess& AProbe) {
    QProcess& probe = AProbe;
    QMap<QString, QString> report;
    QFile file(FDir.filePath("report.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "no report";
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
      report.insert(line.section('=', 0, 0), line.section('=', 1));
    report.insert("process", QString::number(probe.exitCode()));
    return report;
  }
  QString Setting(const QString& AKey) {
    QFile file(FDir.filePath("pelok.ini"));
    file.open(QIODevice::ReadOnly);
    for (const QString& line : QString::fromUtf8(file.readAll()).split("\r\n"))
      if (line.startsWith(AKey + "=")) return line.mid(AKey.size() + 1);
    return QString();
  }
  // The start's phases logged ([LocalLog] StartUpTimes=1) by the settings file AIni.
  static void LogStartUpTimes(const QString& AIni) {
    QFile file(AIni);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    text.replace("[LocalLog]\r\n", "[LocalLog]\r\nStartUpTimes=1\r\n");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  QString LocalLog() {
    QStringList text;
    for (const QFileInfo& file : QDir(FDir.filePath("logs")).entryInfoList(QDir::Files)) {
      QFile log(file.absoluteFilePath());
      log.open(QIODevice::ReadOnly);
      text << DecodeCp932(log.readAll());
    }
    return text.join('\n');
  }
  QString Str(const QString& ASql) { return FDatabase->GetStringValue(ASql); }

  QTemporaryDir FDir;
  QString FSystemName;
  QString FArtefacts;
  // A screen the started program opens by name after the show ("CLASS=FILE.png").
  QString FOpen;
  // A status-bar button the started program clicks after the show ("BUTTON=FILE.png").
  QString FMenu;
  // Further variables of the start.
  QMap<QString, QString> FEnvironment;
};

TEST_F(PelokStartTest, OkOnTheShopSelectionOpensTheMainWindowOnXcb) {
  TXvfb xvfb;
  ASSERT_FALSE(xvfb.Display().isEmpty()) << "Xvfb did not start";
  Prepare();
  // An older database: a table the upgrade adds is missing, and the start
  // brings it back.
  FDatabase->ExecSQL("DROP TABLE slip_log");
  // The shop chosen holds a morning change: the new workstation's cash widget shows it.
  FDatabase->ExecSQL(
      "INSERT INTO cash(companyID,shopID,cashID,shopKey,cashKey,cashKind,direction,priceWithTax,"
      "date,deleted) VALUES (1,1,1,'1_1','1_1_1',0,1,11000,'" +
      QDate::currentDate().toString("yyyy-MM-dd") + "',0)");
  QFile::remove(QDir(FArtefacts).filePath("main-window.png"));
  // Notices reach the database log too.
  const QString ini = WriteIni("[ApplicationLog]\r\nLogLevel=6\r\n");
  LogStartUpTimes(ini);
  const auto report = Start(ini, "ok", "quit", xvfb.Display());

  EXPECT_EQ(report["exit"], "0");
  EXPECT_EQ(report["shown"], "1");
  EXPECT_EQ(report["modal"], "CommonDlg:店舗の選択");
  EXPECT_EQ(report["title"], "PELOK 2 Ver 2.0.0  127.0.0.1 - [" + FDatabaseName + "]");
  EXPECT_EQ(report["maximized"], "1");
  EXPECT_EQ(report["sections"], "5");
  EXPECT_EQ(report["screen"], "TDashBoardForm");  // the home
  // Its page draws on the processor: its view loaded no OpenGL driver.
  EXPECT_EQ(report["opengldriver"], "0");
  EXPECT_EQ(report["shopname"], "本店");
  EXPECT_TRUE(report["cash"].contains("11,000")) << report["cash"].toStdString();
  EXPECT_EQ(report["boxes"], "");
  EXPECT_EQ(report["splash"], "設定ファイル:" + FDir.filePath("pelok.ini") +
                                  "|起動しています...|データベースへ接続:127.0.0.1[" +
                                  FDatabaseName + "]|アプリケーションを起動しています...|" +
                                  report["title"] +
                                  "|リソースを読み込んでいます...|アプリケーションの初期化中...");
  EXPECT_EQ(Setting("ShopID"), "1");
  // Without its own update key the workstation stamps with the chosen shop's.
  EXPECT_EQ(report["updatekey"], "1_1");
  EXPECT_EQ(Setting("LastVersion"), "2000000");
  EXPECT_TRUE(QFile::exists(QDir(FArtefacts).filePath("main-window.png")));
  EXPECT_EQ(Str("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                "TABLE_SCHEMA=DATABASE() "
                "AND TABLE_NAME='slip_log'"),
            "1");
  const QString log = LocalLog();
  EXPECT_TRUE(log.contains("アプリケーションが起動しました[DEFAULT]"));
  // The start's phases, timed from the spawn, in their order: the window paints before the
  // home screen is made.
  QStringList phases;
  double before = 0;
  static const QRegularExpression line(
      "起動時間 (\\S+): (\\d+) ms \\(\\+\\d+ ms\\) メモリ [0-9.]+ MB");
  for (QRegularExpressionMatchIterator it = line.globalMatch(log); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    phases << match.captured(1);
    EXPECT_GE(match.captured(2).toDouble(), before) << match.captured(0).toStdString();
    before = match.captured(2).toDouble();
  }
  EXPECT_EQ(phases.join(','),
            "ライブラリ読込,アプリケーション作成,起動処理,メインウィンドウ表示,最初の描画,"
            "ホーム画面");
  EXPECT_GT(before, 0);
  EXPECT_TRUE(
      Str("SELECT GROUP_CONCAT(message) FROM log")
          .contains("アプリケーションが起動しました[2.0.0] (" + FDir.filePath("pelok.ini") + ")"));
}

// The devices switched on in the settings: their buttons on the status bar, the card
// reader's menu naming the device, and the card system docked in the shop tab, over the
// card device's stand-in library found under the vendor library's name. The caller-ID
// port is missing: the start says so once and goes on.
TEST_F(PelokStartTest, TheDeviceButtonsAndTheDockedCardSystemShowInTheStartedProgram) {
  TXvfb xvfb;
  ASSERT_FALSE(xvfb.Display().isEmpty()) << "Xvfb did not start";
  Prepare();
  ASSERT_TRUE(QDir(FDir.path()).mkpath("lib"));
  ASSERT_TRUE(QFile::link(PELOK_FAKE_POSCRW, FDir.filePath("lib/libposcrw.so")));
  FEnvironment.insert("LD_LIBRARY_PATH", FDir.filePath("lib"));
  const QString port = FDir.filePath("COM9");
  const QString ini =
      WriteIni("[NumberDisplay]\r\nEnabled=1\r\nRetryCount=0\r\nPort=" + port +
               "\r\n[Receipt]\r\nEnabled=1\r\n[CardReader]\r\nEnabled=1\r\nType=NATEC\r\n");
  FMenu = "ButtonCardReader=statusbar-cardreader-menu.png";
  const QString shot = QDir(FArtefacts).filePath("statusbar-cardreader-menu.png");
  QFile::remove(shot);
  const auto report = Start(ini, "ok", "quit", xvfb.Display());
  EXPECT_EQ(report["shown"], "1");
  EXPECT_EQ(report["menubutton"], "1");
  EXPECT_EQ(report["boxes"], "ポートをオープンできませんでした:" + port);
  EXPECT_TRUE(QFile::exists(shot));
  // The window with the status bar and the docked widget, kept beside the menu's.
  const QString window = QDir(FArtefacts).filePath("card-widget-docked.png");
  QFile::remove(window);
  EXPECT_TRUE(QFile::copy(QDir(FArtefacts).filePath("main-window.png"), window));
}

// Screens that no menu reaches yet are opened by their names in the started program.
TEST_F(PelokStartTest, ScreensWithoutAMenuEntryOpenByNameInTheStartedProgram) {
  TXvfb xvfb;
  ASSERT_FALSE(xvfb.Display().isEmpty()) << "Xvfb did not start";
  Prepare();
  for (const auto& [screen, picture] :
       {std::pair<QString, QString>{"TAttendanceListForm", "attendance-overview.png"},
        {"TShopDayTotalForm", "shop-day-total.png"},
        {"TMasterListForm", "master-list.png"},
        {"TDealerListForm", "dealer-list-running.png"},
        {"TIdentifierListForm", "identifiers.png"},
        {"TShopListForm", "shop-list-running.png"},
        {"TStaffListForm", "staff-list-running.png"},
        {"TTimeCardLockListForm", "timecard-locks.png"},
        {"TTimeCardAdjustLogForm", "adjust-log.png"},
        {"TVeskSettingForm", "vesk-setting.png"},
        {"TVeskDateScheduleForm", "vesk-date-schedule.png"},
        {"TTestForm", "testform.png"}}) {
    SCOPED_TRACE(screen.toStdString());
    QFile::remove(QDir(FArtefacts).filePath(picture));
    FOpen = screen + "=" + picture;
    const auto report = Start(WriteIni(), "ok", "quit", xvfb.Display());
    EXPECT_EQ(report["exit"], "0");
    EXPECT_EQ(report["opened"], screen);
    EXPECT_EQ(report["boxes"], "");
    EXPECT_TRUE(QFile::exists(QDir(FArtefacts).filePath(picture)));
  }
}

// A salon's workstation in the time-card mode starts on the clock-in terminal.
TEST_F(PelokStartTest, TheTimeCardModeOfASalonStartsOnTheClockInTerminal) {
  TXvfb xvfb;
  ASSERT_FALSE(xvfb.Display().isEmpty()) << "Xvfb did not start";
  Prepare();
  FDatabase->ExecSQL("UPDATE shop SET kind=1");
  FOpen = "TTimeCardListForm=clockin.png";
  const auto report = Start(WriteIni("[Application]\r\nMode=TIMECARD\r\n", QString(), QString(), 1),
                            QString(), "quit", xvfb.Display());
  EXPECT_EQ(report["exit"], "0");
  EXPECT_EQ(report["screen"], "TTimeCardListForm");
  EXPECT_EQ(report["opened"], "TTimeCardListForm");
  EXPECT_EQ(report["boxes"], "");
  EXPECT_TRUE(QFile::exists(QDir(FArtefacts).filePath("clockin.png")));
}

// The workstation's look of [UI] reaches the screens: a menu button of the time-card menu
// takes the default size and two points, the screens the default font.
TEST_F(PelokStartTest, TheWorkstationsLookReachesTheScreens) {
  Prepare();
  FOpen = "TTimeCardMenuForm=timecard-menu-look.png";
  const QString timeCard = "[Application]\r\nMode=TIMECARD\r\n";
  auto standard = Start(WriteIni(timeCard, QString(), QString(), 1), QString(), "quit");
  EXPECT_EQ(standard["opened"], "TTimeCardMenuForm");
  EXPECT_EQ(standard["openedbuttonfont"], "12");
  EXPECT_EQ(standard["openedfont"].section(' ', 0, 0), "13px");
  auto larger =
      Start(WriteIni(timeCard + "[UI]\r\nDefaultFontSize=11\r\nDefaultFontName=Tahoma\r\n",
                     QString(), QString(), 1),
            QString(), "quit");
  EXPECT_EQ(larger["opened"], "TTimeCardMenuForm");
  EXPECT_EQ(larger["openedbuttonfont"], "13");
  EXPECT_EQ(larger["openedfont"], "15px Tahoma");
  EXPECT_EQ(larger["boxes"], "");
}

// The device description lists every file of the program folder; a program with the version
// it carries, its size and its time.
TEST_F(PelokStartTest, TheDeviceDescriptionListsTheProgramWithItsVersion) {
  Prepare();
  QMap<QString, QString> report = Start(WriteIni(QString(), QString(), QString(), 1), QString());
  ASSERT_EQ(report["shown"], "1");
  const QFileInfo probe(PELOK_START_PROBE);
  EXPECT_EQ(report["probefile"],
            QStringLiteral("pelok_start_probe=%1,%2,%3")
                .arg(PELOK_VERSION, FormatFloat(",0 [KB]", double(probe.size() / 1024)),
                     // The probe runs on Tokyo time.
                     probe.lastModified()
                         .toTimeZone(QTimeZone(QByteArrayLiteral("Asia/Tokyo")))
                         .toString("yyyy-MM-dd HH:mm:ss")));
}

// What the program writes holds the salon's figures: only its user may read it, whatever
// umask it was started with.
TEST_F(PelokStartTest, TheFoldersAndFilesTheProgramMakesAreItsUsersOnly) {
  Prepare();
  ASSERT_FALSE(QFileInfo::exists(FDir.filePath("logs")));
  ASSERT_EQ(Start(WriteIni(QString(), QString(), QString(), 1), QString())["shown"], "1");
  auto mode = [](const QString& APath) {
    struct stat info {};
    return ::stat(QFile::encodeName(APath).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
  };
  EXPECT_EQ(mode(FDir.filePath("logs")), 0700);
  const QFileInfoList logs = QDir(FDir.filePath("logs")).entryInfoList(QDir::Files);
  ASSERT_FALSE(logs.isEmpty());
  for (const QFileInfo& log : logs)
    EXPECT_EQ(mode(log.absoluteFilePath()), 0600) << log.fileName().toStdString();
}

// The settings reader takes lone CRs (and UTF-16); the description is made from what it read.
TEST_F(PelokStartTest, TheDeviceDescriptionHoldsNoPasswordOfASettingsFileWithCrLines) {
  Prepare();
  const QString ini = WriteIni(QString(), QString(), QString(), 1);
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll().replace("\r\n", "\r");
  file.close();
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
  file.close();
  const QMap<QString, QString> report = Start(ini, QString());
  ASSERT_EQ(report["shown"], "1");
  EXPECT_EQ(report["devicepassword"], "0");
}

TEST_F(PelokStartTest, CancelOnTheShopSelectionEndsWithoutTheMainWindow) {
  Prepare();
  const auto report = Start(WriteIni(), "cancel");
  EXPECT_EQ(report["exit"], "0");
  EXPECT_EQ(report["shown"], "0");
  EXPECT_EQ(report["modal"], "CommonDlg:店舗の選択");
  EXPECT_EQ(Setting("ShopID"), "0");
  // No window paints, yet the updater is started as on every start.
  EXPECT_TRUE(report["launcher"].contains("/pelok_updater|/startup"))
      << report["launcher"].toStdString();
}

TEST_F(PelokStartTest, AnUnreachableDatabaseShowsTheStartFailureDialogAndEndsWithOne) {
  // A closed loopback port, and a company database the test user may not
  // create.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QString port = QString::number(closed.serverPort());
  closed.close();
  struct TCase {
    QString Database;
    QString Port;
  };
  for (const TCase& c : {TCase{QString(), port}, TCase{"forbidden_" + FDatabaseName, QString()}}) {
    SCOPED_TRACE((c.Database + c.Port).toStdString());
    QDir(FDir.filePath("logs")).removeRecursively();
    const auto report = Start(WriteIni(QString(), c.Database, c.Port), "close");
    EXPECT_EQ(report["exit"], "1");
    EXPECT_EQ(report["process"], "1");
    EXPECT_EQ(report["shown"], "0");
    // The splash was on screen while the server was tried.
    EXPECT_EQ(report["splashatconnect"], "1");
    EXPECT_EQ(report["modal"], "StartFailDialog:アプリケーションの起動に失敗しました");
    EXPECT_EQ(report["failtitle"], "PELOK 2 を起動できませんでした");
    EXPECT_EQ(report["boxes"], "");
    EXPECT_EQ(report["launcher"], "");
    const QString log = LocalLog();
    EXPECT_TRUE(log.contains("アプリケーションの起動に失敗しました[DEFAULT]")) << log.toStdString();
    EXPECT_FALSE(log.contains("Database Check"));
  }
  EXPECT_TRUE(QFile::exists(QDir(FArtefacts).filePath("start-failure.png")));
}

// Under a window manager, with a server that accepts the connection and never answers: the
// splash is painted while the connection is tried (the manager maps it some time after the
// program asked), and the start gives up as soon as with no server at all, saying what it met.
TEST_F(PelokStartTest, UnderAWindowManagerTheSplashIsPaintedWhileASilentServerIsGivenUp) {
  TXvfb xvfb("1366x768");
  ASSERT_FALSE(xvfb.Display().isEmpty()) << "Xvfb did not start";
  TOpenbox openbox(xvfb.Display());
  ASSERT_TRUE(openbox.Running()) << "openbox did not start";
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  QList<QTcpSocket*> accepted;
  QObject::connect(&silent, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* socket = silent.nextPendingConnection()) accepted << socket;
  });
  QProcess probe;
  QElapsedTimer started;
  started.start();
  Launch(probe, WriteIni(QString(), QString(), QString::number(silent.serverPort())), "close",
         QString(), xvfb.Display());
  // The splash's built-in picture: a light band, its corner far from any text.
  const QRect corner(683 - 260 + 10, 384 - 153 + 10, 40, 12);
  const auto painted = [&] {
    const QImage picture = RootPicture(xvfb.Display());
    if (picture.isNull()) return false;
    for (int y = corner.top(); y <= corner.bottom(); ++y)
      for (int x = corner.left(); x <= corner.right(); ++x) {
        const QColor pixel = picture.pixelColor(x, y);
        if (pixel.red() < 180 || pixel.green() < 200 || pixel.blue() < 200) return false;
      }
    return true;
  };
  // Generous for a loaded machine; without the painting it stays black until the start gave
  // up, twenty seconds and more later.
  EXPECT_TRUE(QTest::qWaitFor(painted, 10000)) << "the splash was not painted";
  EXPECT_EQ(probe.state(), QProcess::Running) << "the start ended before the splash was seen";
  RootPicture(xvfb.Display()).save(QDir(FArtefacts).filePath("splash-silent-server.png"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return probe.state() == QProcess::NotRunning; }, 120000));
  // As long as with no server at the address (four attempts of a few seconds each, about
  // 25 s), not four attempts of ten seconds twice over.
  EXPECT_LT(started.elapsed(), 45000);
  EXPECT_FALSE(accepted.isEmpty());
  const auto report = ReadReport(probe);
  EXPECT_EQ(report["exit"], "1");
  EXPECT_TRUE(
      report["faildetail"].contains("接続は受け付けられましたが、データベースサーバーとしての"
                                    "応答がありませんでした"))
      << report["faildetail"].toStdString();
  EXPECT_TRUE(report["faildetail"].contains("Port がデータベースサーバー（MariaDB）のポート番号か"))
      << report["faildetail"].toStdString();
  qDeleteAll(accepted);
}

// A restored site whose central is away, under a window manager: the start's box of the
// refused restore check is not under the splash (kept above other windows), at the default
// font and at 14.
TEST_F(PelokStartTest, UnderAWindowManagerNoBoxOfTheStartLiesBelowTheSplash) {
  TXvfb xvfb("1366x768");
  ASSERT_FALSE(xvfb.Display().isEmpty()) << "Xvfb did not start";
  TOpenbox openbox(xvfb.Display());
  ASSERT_TRUE(openbox.Running()) << "openbox did not start";
  Prepare();
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QString away = QString::number(closed.serverPort());
  closed.close();
  for (const QString& fontSize : {QString(), QStringLiteral("14")}) {
    SCOPED_TRACE(fontSize.toStdString());
    const QString ini = WriteIni(
        QStringLiteral("[SyncDatabase]\r\nServer=127.0.0.1\r\nPort=%1\r\nDatabase=pelok_central\r\n"
                       "[UI]\r\nDefaultFontSize=%2\r\n")
            .arg(away, fontSize),
        QString(), QString(), 1);
    // The site's database went back to a backup: this PC saw five writes of the site, the
    // database counts three.
    TSyncSeenCount(ini, FDatabaseName, QStringLiteral("1_1")).Set(5);
    FDatabase->ExecSQL(
        "REPLACE INTO setting(companyID,shopID,section,name,value) "
        "VALUES(0,0,'SyncMark','1_1','3;0;0')");
    FEnvironment.insert("PELOK_PROBE_BOXES", "real");
    QProcess probe;
    Launch(probe, ini, "cancel", QString(), xvfb.Display());
    TXWindow box;
    QList<TXWindow> windows;
    const bool shown = QTest::qWaitFor(
        [&] {
          windows = StackedWindows(xvfb.Display());
          for (const TXWindow& window : windows)
            // The box (a window of its own: nothing else but the splash is up yet).
            if (window.Viewable && !window.Type.contains("SPLASH")) {
              box = window;
              return true;
            }
          return false;
        },
        60000);
    ASSERT_TRUE(shown) << "no box of the start was shown";
    // Settled: the window manager has stacked what it maps.
    QTest::qWait(500);
    windows = StackedWindows(xvfb.Display());
    bool above = false;
    for (const TXWindow& window : windows) {
      if (window.Id == box.Id) {
        above = true;
        continue;
      }
      if (above && window.Viewable) {
        EXPECT_FALSE(window.Geometry.intersects(box.Geometry))
            << window.Type.toStdString() << " window " << window.Id.toStdString()
            << " lies over the box";
      }
    }
    RootPicture(xvfb.Display())
        .save(QDir(FArtefacts)
                  .filePath(QStringLiteral("start-restored-site%1.png")
                                .arg(fontSize.isEmpty() ? QString() : "-font" + fontSize)));
    probe.kill();
    probe.waitForFinished();
  }
}

// The first large dialog after a start, placed by its own show before the window manager
// framed it and sized by its layouts after that: its title bar and its buttons on the screen,
// at the default font and at 14 (where the staff editor is as tall as the screen).
TEST_F(PelokStartTest, UnderAWindowManagerTheFirstTallDialogOpensWithItsTitleBarOnTheScreen) {
  TXvfb xvfb("1366x768");
  ASSERT_FALSE(xvfb.Display().isEmpty()) << "Xvfb did not start";
  TOpenbox openbox(xvfb.Display());
  ASSERT_TRUE(openbox.Running()) << "openbox did not start";
  Prepare();
  FEnvironment.insert("PELOK_PROBE_STAFF", "1");
  const auto rect = [](const QString& AText) {
    const QStringList parts = AText.split(',');
    return parts.size() == 4
               ? QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt())
               : QRect();
  };
  const QRect screen(0, 0, 1366, 768);
  for (const QString& fontSize : {QStringLiteral("10"), QStringLiteral("14")}) {
    SCOPED_TRACE(fontSize.toStdString());
    const QString ini =
        WriteIni("[UI]\r\nDefaultFontSize=" + fontSize + "\r\n", QString(), QString(), 1);
    const QMap<QString, QString> report = Start(ini, "frame", QString(), xvfb.Display());
    const QRect frame = rect(report.value("dialogframe"));
    const QRect ok = rect(report.value("dialogok"));
    ASSERT_TRUE(frame.isValid()) << "the staff editor was not shown";
    EXPECT_TRUE(screen.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_TRUE(screen.contains(ok)) << ok.x() << "," << ok.y();
  }
}

// Settings no connection can follow: the start-failure dialog and the log line name the
// value as the settings file wrote it.
TEST_F(PelokStartTest, ABadPortOrTheSystemDatabaseEndsInTheStartFailureNamingTheValue) {
  struct TCase {
    QString Database;
    QString Port;
    QString Named;
  };
  const QString system = FSystemName.toUpper();
  const TCase cases[] = {
      {QString(), "abc", "ポート番号「abc」"},
      {QString(), "-1", "ポート番号「-1」"},
      {QString(), "34739x", "ポート番号「34739x」"},
      {QString(), "0", "ポート番号「0」"},
      {QString(), "99999", "ポート番号「99999」"},
      {system, QString(), "会社のデータベース名「" + system + "」"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE((c.Database + c.Port).toStdString());
    QDir(FDir.filePath("logs")).removeRecursively();
    const auto report = Start(WriteIni(QString(), c.Database, c.Port), "close");
    EXPECT_EQ(report["exit"], "1");
    EXPECT_EQ(report["modal"], "StartFailDialog:アプリケーションの起動に失敗しました");
    EXPECT_TRUE(report["faildetail"].contains(c.Named)) << report["faildetail"].toStdString();
    const QString log = LocalLog();
    EXPECT_TRUE(log.contains("PELOKデータベースへの接続に失敗しました:127.0.0.1[" +
                             (c.Database.isEmpty() ? FDatabaseName : c.Database) + "] "))
        << log.toStdString();
    EXPECT_TRUE(log.contains(c.Named)) << log.toStdString();
  }
}

TEST_F(PelokStartTest, AStartUpThatFailsBeforeTheLoopIsLoggedShownAndEndsWithOne) {
  Prepare();
  qputenv("PELOK_PROBE_FAIL_START", "1");
  const auto report = Start(WriteIni(QString(), QString(), QString(), 1), QString());
  qunsetenv("PELOK_PROBE_FAIL_START");
  EXPECT_EQ(report["exit"], "1");
  EXPECT_EQ(report["process"], "1");
  EXPECT_EQ(report["shown"], "0");
  EXPECT_EQ(report["boxes"], "probe start failure");
  EXPECT_TRUE(LocalLog().contains("起動中にエラーが発生しました:probe start failure"));
}

// A settings file of 100 MB (sparse: only reading it would cost) ends the start at once
// with a box that names it, instead of a long read with nothing on screen.
TEST_F(PelokStartTest, AnOversizedSettingsFileIsNamedInABoxAndEndsTheStart) {
  const QString ini = WriteIni();
  {
    QFile file(ini);
    ASSERT_TRUE(file.resize(100 << 20));
  }
  const auto report = Start(ini, QString());
  EXPECT_EQ(report["exit"], "1");
  EXPECT_EQ(report["process"], "1");
  EXPECT_EQ(report["shown"], "0");
  EXPECT_TRUE(report["boxes"].contains(QStringLiteral("大きすぎます")))
      << report["boxes"].toStdString();
  EXPECT_TRUE(report["boxes"].contains(ini)) << report["boxes"].toStdString();
}

TEST_F(PelokStartTest, ErrorsAfterTheStartGoToTheirLogsAndAreShown) {
  Prepare();
  const auto report = Start(WriteIni(QString(), QString(), QString(), 1), QString(), "errors");
  EXPECT_EQ(report["exit"], "0");
  EXPECT_EQ(report["modal"], "");
  EXPECT_EQ(report["boxes"], "probe database error|probe application error");
  const QString log = LocalLog();
  EXPECT_TRUE(log.contains("probe database error"));
  EXPECT_FALSE(log.contains("probe application error"));
  const QString rows = Str("SELECT GROUP_CONCAT(message SEPARATOR '|') FROM log");
  EXPECT_TRUE(rows.contains("probe application error"));
  EXPECT_FALSE(rows.contains("probe database error"));
}

TEST_F(PelokStartTest, TheIdlePingComesAfterTheIntervalInWholeSeconds) {
  Prepare();
  const auto report = Start(WriteIni(QString(), QString(), QString(), 1), QString(), "ping");
  EXPECT_EQ(report["exit"], "0");
  EXPECT_EQ(LocalLog().count("Database Check : Ping --- OK"), 1);
  EXPECT_FALSE(LocalLog().contains("起動時間"));  // not asked for
  EXPECT_EQ(LocalLog().count("Database Check : Ping"), 1);
}

TEST_F(PelokStartTest, AnOutageSeenByTheIdlePingIsOneBoxAndTwoLogLinesAndThePingRecovers) {
  Prepare();
  QTcpServer free;
  ASSERT_TRUE(free.listen(QHostAddress::LocalHost));
  const QString port = QString::number(free.serverPort());
  free.close();
  qputenv("PELOK_PROBE_FORWARD",
          (port + ":" + QString::number(ServerConnection(FDatabaseName).Port)).toUtf8());
  const auto report = Start(WriteIni(QString(), QString(), port, 1), QString(), "pingdown");
  qunsetenv("PELOK_PROBE_FORWARD");
  EXPECT_EQ(report["exit"], "0");
  const QString server = "データベースサーバー 127.0.0.1:" + port;
  EXPECT_EQ(report["boxes"], server + " に接続できません。接続できるまで自動的に再試行します。");
  const QString log = LocalLog();
  EXPECT_EQ(log.count("Database Check : Ping --- ERROR"), 2);
  EXPECT_EQ(log.count("Database Check : Ping --- OK"), 1);
  EXPECT_EQ(log.count(server + " に接続できません"), 1);
  EXPECT_EQ(log.count(server + " に再び接続しました"), 1);
}

TEST_F(PelokStartTest, StartUpProgramsAndTheUpdaterAreStartedOnceEach) {
  Prepare();
  const QString helper = FDir.filePath("helper.sh");
  QFile(helper).open(QIODevice::WriteOnly);
  const QString folder = QFileInfo(PELOK_START_PROBE).absolutePath();
  const auto report = Start(WriteIni("[StartUp]\r\n" + helper +
                                         "=-a \"b c\"\r\nPELOK_UPDATER.EXE=/quiet\r\n"
                                         "tools/missing.sh=\r\npelok_updater=/again\r\n",
                                     QString(), QString(), 1),
                            QString(), "quit");
  EXPECT_EQ(report["exit"], "0");
  EXPECT_EQ(report["launcher"].toStdString(),
            ("start " + helper + "|-a|b c / start " + folder + "/pelok_updater|/startup / start " +
             folder + "/tools/missing.sh")
                .toStdString());
  const QString log = LocalLog();
  EXPECT_TRUE(log.contains("スタートアップ起動：" + helper));
  EXPECT_TRUE(log.contains("スタートアップ起動に失敗しました：" + folder + "/tools/missing.sh"));
  EXPECT_FALSE(log.contains("スタートアップ起動：" + folder + "/tools/missing.sh"));
}

}  // namespace
}  // namespace pelok
