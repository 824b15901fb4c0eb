#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <future>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "tests/support/testenv.h"
#include "tests/support/uidoubles.h"
#include "ui/shell/splashform.h"
#include "ui/shell/startfaildialog.h"
#include "ui/shell/startup.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok {
namespace {

// The start draws the built-in picture on a worker while it opens the database: the splash
// shows the same pixels as one that draws its own.
TEST(SplashFormTest, TheBuiltInPictureDrawnOnAWorkerIsTheOneItDrawsItself) {
  std::future<QImage> drawn = TSplashForm::BeginBuiltInPicture();
  TSplashForm given(nullptr, drawn.get());
  TSplashForm own;
  const QImage picture = own.ImageSplash()->pixmap().toImage();
  EXPECT_EQ(picture.size(), QSize(520, 306));
  EXPECT_TRUE(given.ImageSplash()->pixmap().toImage() == picture);
}

TEST(SplashFormTest, KeepsEveryLineAndShortensALongOneInTheMiddle) {
  TSplashForm splash;
  splash.show();
  splash.SetApplicationTitle("PELOK 2", "2.0.0");
  EXPECT_EQ(splash.LabelApplicationTitle()->text(), "PELOK 2 Ver 2.0.0");
  EXPECT_EQ(splash.LabelApplicationTitle()->palette().color(QPalette::WindowText),
            QColor(0, 128, 192));
  const QString longLine = "設定ファイル:/home/salon/" + QString(200, 'a') + "/pelok.ini";
  splash.UpdateMessage("起動しています...");
  splash.UpdateMessage(longLine);
  EXPECT_EQ(splash.Messages(), QStringList({"起動しています...", longLine}));
  const QString shown = splash.LabelMessage()->text();
  EXPECT_TRUE(shown.startsWith("設定ファイル:/home")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("/pelok.ini")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QChar(0x2026)));
  EXPECT_EQ(splash.LabelMessage()->wordWrap(), false);

  // A missing picture file keeps the built-in picture.
  const qint64 builtIn = splash.ImageSplash()->pixmap().cacheKey();
  splash.SetSplashImage("/nonexistent/splash.png");
  EXPECT_EQ(splash.ImageSplash()->pixmap().cacheKey(), builtIn);
  EXPECT_FALSE(splash.ImageSplash()->pixmap().isNull());
}

// A dialog shown while the splash lives is one of the start: the splash, kept above other
// windows, steps aside while it shows and comes back after it; a window of another kind
// leaves it.
TEST(SplashFormTest, StepsAsideForEveryDialogOfTheStartAndComesBack) {
  TSplashForm splash;
  splash.ShowExposed();
  ASSERT_TRUE(splash.isVisible());
  QWidget tool(nullptr, Qt::Tool);
  tool.show();
  EXPECT_TRUE(splash.isVisible());
  QMessageBox box(QMessageBox::Warning, "PELOK 2", "同期サーバに接続できません");
  QDialog second;
  bool asideWhileShown = false;
  QTimer::singleShot(0, [&] {
    asideWhileShown = !splash.isVisible();
    second.show();
    second.hide();
    // The box is still shown.
    asideWhileShown = asideWhileShown && !splash.isVisible();
    box.done(QMessageBox::Ok);
  });
  box.exec();
  EXPECT_TRUE(asideWhileShown);
  EXPECT_TRUE(splash.isVisible());
}

// The connection's attempts run on a worker while the event loop serves the splash; what the
// work raised is raised to the start.
TEST(SplashFormTest, RunPaintedServesTheEventsWhileTheWorkRunsAndRaisesItsError) {
  TSplashForm splash;
  splash.ShowExposed();
  std::atomic<int> ticks{0};
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);
  Qt::HANDLE worker = nullptr;
  splash.RunPainted([&] {
    worker = QThread::currentThreadId();
    // Ends once the main thread served its timer a few times, or gives up.
    for (int i = 0; i < 2000 && ticks < 3; ++i) QThread::msleep(5);
  });
  EXPECT_GE(ticks, 3);
  EXPECT_NE(worker, QThread::currentThreadId());
  EXPECT_THROW(splash.RunPainted([] { throw EApplicationError("接続できません"); }),
               EApplicationError);
}

// The start's notice of a refused restore check: what to do, and that the start goes on, in
// place of asking to save again.
TEST(SplashFormTest, TheStartsRefusalNoticeSaysWhatToDoAndThatTheStartGoesOn) {
  struct TCase {
    QString Refusal;
    QString Ends;
  };
  const QString goesOn =
      "PELOKはこのまま起動します。データの閲覧はできますが、保存は上記が解消されるまでできません。";
  const TCase cases[] = {
      {"同期サーバ 127.0.0.1 [c] に接続できないため、新しいデータを戻すまで保存できません。"
       "接続を確かめてからもう一度保存してください",
       "接続を確かめてから保存してください。" + goesOn},
      {"同期サーバのデータを戻せないテーブルがあるため保存できません(slip)",
       "保存できません(slip)。" + goesOn},
  };
  for (const TCase& c : cases) {
    const QString notice = StartRefusalNotice(c.Refusal);
    EXPECT_TRUE(notice.endsWith(c.Ends)) << notice.toStdString();
    EXPECT_FALSE(notice.contains("もう一度保存")) << notice.toStdString();
  }
}

class StartFailDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FProgram = FDir.filePath("it's pelok");
    FIni = FDir.filePath("salon.INI");
    QFile(FIni).open(QIODevice::WriteOnly);
    FDialog.SetApplicationTitle("PELOK 2");
    FDialog.SetVersion("2.0.0");
    FDialog.SetProgramFile(FProgram);
    FDialog.SetArguments({FProgram, "/debug", FIni, "-nolog"});
  }
  void TearDown() override { DialogHolder().Clear(); }

  QTemporaryDir FDir;
  QString FProgram;
  QString FIni;
  TStartFailDialog FDialog;
  test::TRecordingLauncher FLauncher;
  test::TScriptedMessageBoxes FBoxes;
};

TEST_F(StartFailDialogTest, RestartWritesTheScriptAndStartsItWithTheSettingsFile) {
  test::TPinnedClock clock(EncodeDateTime(2026, 12, 14, 7, 5, 9, 0));
  FDialog.show();
  EXPECT_EQ(FDialog.windowTitle(), "アプリケーションの起動に失敗しました");
  EXPECT_EQ(FDialog.LabelTitle()->text(), "PELOK 2 を起動できませんでした");
  EXPECT_EQ(FDialog.LabelVersion()->text(), "バージョン 2.0.0");

  FDialog.ButtonRestart()->click();
  const QString script = FDir.filePath("error_restart.sh");
  EXPECT_EQ(FLauncher.Calls, QStringList({"start /bin/sh " + script}));
  EXPECT_EQ(FDialog.result(), int(QDialog::Accepted));
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_EQ(text,
            "# Generated By it's pelok 2026/12/14 07:05:09\n"
            "sleep 5\n"
            "exec '" +
                FDir.path() + "/it'\\''s pelok' '" + FDir.path() + "/salon.INI'\n");
  // The shell reads it as it is meant.
  EXPECT_EQ(QProcess::execute("/bin/sh", {"-n", script}), 0);
  QProcess echo;
  // The words of the exec line, as the shell splits them.
  echo.start("/bin/sh", {"-c",
                         "line=$(sed -n 3p \"$1\"); eval \"set -- ${line#exec }\"; "
                         "printf '%s|' \"$@\"",
                         "sh", script});
  ASSERT_TRUE(echo.waitForFinished());
  EXPECT_EQ(QString::fromUtf8(echo.readAllStandardOutput()), FProgram + "|" + FIni + "|");
}

TEST_F(StartFailDialogTest, TheButtonsOpenTheFolderCallSupportAndClose) {
  int support = 0;
  FDialog.SetReachDesk([&] { ++support; });
  FDialog.show();
  FDialog.ButtonCheckFile()->click();
  FDialog.ButtonReachDesk()->click();
  EXPECT_EQ(FLauncher.Calls, QStringList({"open " + FDir.path()}));
  EXPECT_EQ(support, 1);
  EXPECT_TRUE(FDialog.isVisible());
  FDialog.ButtonClose()->click();
  EXPECT_FALSE(FDialog.isVisible());
  EXPECT_EQ(FDialog.result(), int(QDialog::Accepted));
  EXPECT_EQ(SettingFileArguments({"/debug", FIni, FDir.filePath("missing.ini"), FProgram}),
            QStringList({FIni}));
}

// The internet advice and its check are shown only where they apply.
TEST_F(StartFailDialogTest, TheInternetAdviceShowsOnlyWhereItApplies) {
  for (const bool internet : {true, false}) {
    SCOPED_TRACE(internet);
    FDialog.SetInternetAdvice(internet);
    FDialog.SetDetail("データベースサーバー 192.168.1.10:3306 ...");
    FDialog.show();
    EXPECT_EQ(FDialog.LabelInternet()->isVisible(), internet);
    EXPECT_EQ(FDialog.ButtonCheckNetwork()->isVisible(), internet);
    EXPECT_TRUE(FDialog.LabelDetail()->isVisible());
    FDialog.hide();
  }
}

TEST_F(StartFailDialogTest, TheInternetCheckAsksTheSupportAddress) {
  // A web server on the loopback, then the same port closed.
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const QString port = QString::number(probe.serverPort());
  probe.close();
  QProcess server;
  server.setWorkingDirectory(FDir.path());
  server.start("/usr/bin/python3", {"-m", "http.server", "--bind", "127.0.0.1", port});
  ASSERT_TRUE(server.waitForStarted());
  QTcpSocket ready;
  for (int i = 0; i < 100; ++i) {
    ready.connectToHost("127.0.0.1", port.toUShort());
    if (ready.waitForConnected(100)) break;
    ready.abort();
    QThread::msleep(50);
  }
  ready.abort();
  FDialog.SetSupportUrl("http://127.0.0.1:" + port + "/support");
  FDialog.show();
  FBoxes.Expect(mrOk);
  FDialog.ButtonCheckNetwork()->click();
  // An open port is not enough for "https": the peer must complete a TLS handshake.
  EXPECT_FALSE(WebServerAnswers("https://127.0.0.1:" + port + "/support", 2000));
  server.kill();
  server.waitForFinished();
  FBoxes.Expect(mrOk);
  FDialog.ButtonCheckNetwork()->click();
  ASSERT_EQ(FBoxes.Boxes().size(), 2u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "インターネット接続は有効です");
  EXPECT_EQ(FBoxes.Boxes()[1].Text,
            "インターネットに接続されていません\r\n接続環境を確認してください\r\n\r\n"
            "セキュリティソフトウェアがインストールされている場合、ブロックされていないか"
            "設定を確認してください");
}

}  // namespace
}  // namespace pelok
