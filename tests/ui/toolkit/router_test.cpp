#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>
#include <thread>

#include "databases/applicationlog.h"
#include "databases/commondatabase.h"
#include "databases/database.h"
#include "lib/errors.h"
#include "tests/support/databasefixture.h"
#include "tests/support/eventwait.h"
#include "tests/support/uidoubles.h"
#include "ui/toolkit/exceptionrouter.h"

namespace pelok {
namespace {

using TThrower = std::function<void()>;

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The ways an exception leaves an event: each fires AThrow and returns when the event
// loop has delivered it and the box (if any) was shown.
struct TRoute {
  const char* Name;
  std::function<void(const TThrower&)> Fire;
};

const std::vector<TRoute>& Routes() {
  static const std::vector<TRoute> routes = {
      // Handlers connected to signals run through Guarded, which hands the failure over
      // inside the slot; the other routes reach the router through notify().
      {"click",
       [](const TThrower& AThrow) {
         QPushButton button(QStringLiteral("go"));
         QObject::connect(&button, &QPushButton::clicked, Guarded(AThrow));
         button.show();
         QTest::mouseClick(&button, Qt::LeftButton);
         Settle();
       }},
      {"timer",
       [](const TThrower& AThrow) {
         QTimer::singleShot(0, AThrow);
         Settle();
       }},
      {"queued",
       [](const TThrower& AThrow) {
         QMetaObject::invokeMethod(qApp, AThrow, Qt::QueuedConnection);
         Settle();
       }},
      {"modal",
       [](const TThrower& AThrow) {
         QDialog dialog;
         QTimer::singleShot(0, &dialog, AThrow);
         // Closes the dialog once the failure and its box have passed inside its loop.
         QTimer::singleShot(100, &dialog, &QDialog::reject);
         dialog.exec();
         Settle();
       }},
  };
  return routes;
}

// Installs a test's logs into the program's router for the scope's life; at its end the
// queued boxes are let through and the router is put back.
class TRouterScope {
 public:
  TRouterScope(TLog* ALocal, TLog* ADatabase) {
    ExceptionRouter().Reset();
    ExceptionRouter().SetLocalLog(ALocal);
    ExceptionRouter().SetDatabaseLog(ADatabase);
  }
  ~TRouterScope() {
    Settle();
    ExceptionRouter().SetLocalLog(nullptr);
    ExceptionRouter().SetDatabaseLog(nullptr);
    ExceptionRouter().Reset();
  }
};

class RouterTest : public ::testing::Test {
 protected:
  test::TRecordingLog FLocal;
  test::TRecordingLog FDatabase;
  test::TScriptedMessageBoxes FBoxes;
  TRouterScope FScope{&FLocal, &FDatabase};
};

TEST_F(RouterTest, EachKindOfErrorGoesToItsLogAndOneBoxOnEveryRoute) {
  struct TCase {
    const char* Kind;
    TThrower Throw;
    QStringList Local, Database;
  };
  const std::vector<TCase> cases = {
      {"database",
       [] { throw EDatabaseError(dekLostLink, 2013, "接続が切れました"); },
       {"4|接続が切れました"},
       {}},
      {"application", [] { throw EApplicationError("保存できません"); }, {}, {"4|保存できません"}},
      {"validation", [] { throw EValidationError("名前を入力してください"); }, {}, {}},
      {"std", [] { throw std::runtime_error("bad state"); }, {}, {"4|bad state"}},
  };
  for (const TRoute& route : Routes()) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(route.Name) + " / " + c.Kind);
      FLocal.Entries.clear();
      FDatabase.Entries.clear();
      const size_t boxes = FBoxes.Boxes().size();
      bool visibleDuringBox = false;
      FBoxes.Expect(mrOk, [&] { visibleDuringBox = QApplication::activeModalWidget() != nullptr; });
      route.Fire(c.Throw);
      EXPECT_EQ(FLocal.Entries, c.Local);
      EXPECT_EQ(FDatabase.Entries, c.Database);
      ASSERT_EQ(FBoxes.Boxes().size(), boxes + 1);
      EXPECT_EQ(FBoxes.Boxes().back().Text,
                (c.Local + c.Database).value(0, "4|名前を入力してください").mid(2));
      EXPECT_FALSE(ExceptionRouter().BoxPending());
      // Inside a modal run the box comes while the dialog is still open.
      if (QString(route.Name) == "modal") {
        EXPECT_TRUE(visibleDuringBox);
      }
    }
  }
}

TEST_F(RouterTest, AFailingHandlerStopsInItsSlotAndTheSignalGoesOn) {
  // Each case clicks a control whose first handler fails; every handler must still run,
  // in the order Qt delivers the signals.
  struct TCase {
    const char* Name;
    std::function<void(QWidget& AParent, QStringList& ARan)> Make;
    QStringList Ran;
  };
  auto fail = [](QStringList& ARan, const QString& AName) {
    ARan << AName;
    throw EApplicationError(QStringLiteral("保存できません"));
  };
  const std::vector<TCase> cases = {
      {"a button with two receivers",
       [&](QWidget& AParent, QStringList& ARan) {
         auto* button = new QPushButton(QStringLiteral("保存"), &AParent);
         QObject::connect(button, &QPushButton::clicked, Guarded([&] { fail(ARan, "first"); }));
         QObject::connect(button, &QPushButton::clicked, Guarded([&] { ARan << "second"; }));
       },
       {"first", "second"}},
      {"a check box whose toggled fails",
       [&](QWidget& AParent, QStringList& ARan) {
         auto* box = new QCheckBox(QStringLiteral("続けて入力"), &AParent);
         QObject::connect(box, &QCheckBox::toggled,
                          Guarded([&](bool AOn) { fail(ARan, AOn ? "toggled on" : "off"); }));
         QObject::connect(box, &QCheckBox::clicked,
                          Guarded([&](bool AOn) { ARan << (AOn ? "clicked on" : "off"); }));
       },
       {"toggled on", "clicked on"}},
      {"a check box whose clicked fails",
       [&](QWidget& AParent, QStringList& ARan) {
         auto* box = new QCheckBox(QStringLiteral("続けて入力"), &AParent);
         QObject::connect(box, &QCheckBox::toggled, Guarded([&] { ARan << "toggled"; }));
         QObject::connect(box, &QCheckBox::clicked, Guarded([&] { fail(ARan, "clicked"); }));
         QObject::connect(box, &QCheckBox::clicked, Guarded([&] { ARan << "clicked again"; }));
       },
       {"toggled", "clicked", "clicked again"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FDatabase.Entries.clear();
    const size_t boxes = FBoxes.Boxes().size();
    QStringList ran;
    QWidget parent;
    c.Make(parent, ran);
    auto* control = parent.findChild<QAbstractButton*>();
    parent.show();
    FBoxes.Expect(mrOk);
    QTest::mouseClick(control, Qt::LeftButton);
    Settle();
    EXPECT_EQ(ran, c.Ran);
    ASSERT_EQ(FBoxes.Boxes().size(), boxes + 1);
    EXPECT_EQ(FBoxes.Boxes().back().Text, "保存できません");
    EXPECT_EQ(FDatabase.Entries, QStringList{"4|保存できません"});
    EXPECT_TRUE(FLocal.Entries.isEmpty());
  }
}

TEST_F(RouterTest, FailuresWhileABoxIsOpenAreLoggedWithoutASecondBox) {
  // A timer that keeps failing, like the notification check while the server is down.
  QTimer failing;
  failing.setInterval(5);
  int failures = 0;
  QObject::connect(&failing, &QTimer::timeout, [&] {
    ++failures;
    throw EApplicationError(QStringLiteral("通知を確認できません %1").arg(failures));
  });
  // While the box is open the timer fails three times more.
  bool failedWhileOpen = false;
  FBoxes.Expect(mrOk, [&] {
    const int before = failures;
    failedWhileOpen = QTest::qWaitFor([&] { return failures >= before + 3; }, 5000);
    failing.stop();
  });
  failing.start();
  PELOK_TRY_EXPECT_EQ(FBoxes.Boxes().size(), size_t(1), 5000);
  Settle();
  EXPECT_EQ(FBoxes.Boxes().size(), size_t(1));
  EXPECT_TRUE(failedWhileOpen);
  EXPECT_GE(failures, 4);
  EXPECT_EQ(FDatabase.Entries.size(), failures);
  EXPECT_FALSE(ExceptionRouter().BoxPending());

  // Once the box is closed, the next failure gets a box of its own.
  FBoxes.Expect(mrOk);
  QMetaObject::invokeMethod(
      qApp, [] { throw EApplicationError("next"); }, Qt::QueuedConnection);
  Settle();
  ASSERT_EQ(FBoxes.Boxes().size(), size_t(2));
  EXPECT_EQ(FBoxes.Boxes()[1].Text, "next");
}

TEST_F(RouterTest, AFailingDatabaseLogFallsBackToTheLocalLogAndNothingRaises) {
  test::TRecordingLog failingDatabase(true);
  ExceptionRouter().SetDatabaseLog(&failingDatabase);
  FBoxes.Expect(mrOk);
  QMetaObject::invokeMethod(
      qApp, [] { throw EApplicationError("失敗"); }, Qt::QueuedConnection);
  Settle();
  EXPECT_EQ(FLocal.Entries, QStringList{"4|失敗"});
  EXPECT_EQ(FLocal.Sources, QStringList{"pelok::EApplicationError"});
  ASSERT_EQ(FBoxes.Boxes().size(), size_t(1));

  // With both logs failing, the box still comes and the router still does not raise.
  test::TRecordingLog failingLocal(true);
  ExceptionRouter().SetLocalLog(&failingLocal);
  FBoxes.Expect(mrOk);
  EXPECT_NO_THROW(ExceptionRouter().HandleException(
      std::make_exception_ptr(EDatabaseError(dekOther, 0, "両方"))));
  Settle();
  ASSERT_EQ(FBoxes.Boxes().size(), size_t(2));
  EXPECT_EQ(FBoxes.Boxes()[1].Text, "両方");
}

TEST_F(RouterTest, AWorkersExceptionIsShownOnTheMainThread) {
  FBoxes.Expect(mrOk);
  std::thread worker([] {
    try {
      throw EApplicationError("作業スレッドの失敗");
    } catch (...) {
      ExceptionRouter().HandleException(std::current_exception());
    }
  });
  worker.join();
  // Nothing happened on the worker: the handling waits for the main thread.
  EXPECT_TRUE(FDatabase.Entries.isEmpty());
  Settle();
  ASSERT_EQ(FBoxes.Boxes().size(), size_t(1));
  EXPECT_TRUE(FBoxes.Boxes()[0].OnMainThread);
  EXPECT_EQ(FDatabase.Entries, QStringList{"4|作業スレッドの失敗"});
}

// The database log of the program: a row in the company's table "log".
class RouterDatabaseTest : public test::TAccountDatabaseTest {
 protected:
  void SetUp() override {
    test::TAccountDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    FDb = OpenCommonDatabase();
    FLog = std::make_unique<TApplicationLog>(FDb.get());
    FScope = std::make_unique<TRouterScope>(&FLocal, FLog.get());
  }
  void TearDown() override {
    FScope.reset();
    test::TAccountDatabaseTest::TearDown();
  }

  std::unique_ptr<TCommonDatabase> FDb;
  std::unique_ptr<TApplicationLog> FLog;
  test::TRecordingLog FLocal;
  test::TScriptedMessageBoxes FBoxes;
  std::unique_ptr<TRouterScope> FScope;
};

TEST_F(RouterDatabaseTest, AnApplicationErrorIsARowOfTheLogTableAndALostTableFallsBack) {
  FBoxes.AcceptAll();
  QMetaObject::invokeMethod(
      qApp, [] { throw EApplicationError("顧客を保存できません"); }, Qt::QueuedConnection);
  Settle();
  const TQueryResult rows = FDb->Select("SELECT level, message FROM log");
  ASSERT_EQ(rows.RecordCount(), 1);
  EXPECT_EQ(rows.Row(0), QVariantList({4, "顧客を保存できません"}));
  EXPECT_TRUE(FLocal.Entries.isEmpty());

  // The log's own write fails (its table is gone): the line lands in the local log.
  FDb->ExecSQL("DROP TABLE log");
  QMetaObject::invokeMethod(
      qApp, [] { throw EApplicationError("二回目"); }, Qt::QueuedConnection);
  Settle();
  EXPECT_EQ(FLocal.Entries, QStringList{"4|二回目"});
  EXPECT_EQ(FBoxes.Boxes().size(), size_t(2));
}

// A private server of the test's own (scripts/db up/down on a folder of the test), so
// that it can be stopped under a running connection.
class TPrivateServer {
 public:
  TPrivateServer() { Up(); }
  ~TPrivateServer() { Script("stop"); }
  bool Up() { return Script("up") && !Read("port").isEmpty(); }
  bool Down() { return Script("down"); }
  TConnectionParams Params() const {
    TConnectionParams params;
    params.Server = QStringLiteral("127.0.0.1");
    params.Port = Read("last_port").toUInt();
    params.UserName = QStringLiteral("pelok");
    params.Password = Read("pelok_password");
    return params;
  }

 private:
  bool Script(const char* ACommand) {
    return QProcess::execute(QStringLiteral("bash"), {QStringLiteral(PELOK_DB_SCRIPT),
                                                      QLatin1String(ACommand), FDir.path()}) == 0;
  }
  QString Read(const char* AName) const {
    QFile file(FDir.filePath(QLatin1String(AName)));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
  }
  QTemporaryDir FDir;
};

TEST_F(RouterTest, AnOutageIsOneBoxAndTwoLogLinesAndTheLinkComesBack) {
  TPrivateServer server;
  const TConnectionParams params = server.Params();
  ASSERT_NE(params.Port, 0u);
  TDatabase db(params);
  ASSERT_TRUE(db.Connected()) << db.ConnectError().toStdString();
  db.Connection()->SetOnOutage([](bool ADown, const QString& AMessage, const QString& ADetail) {
    ExceptionRouter().ReportOutage(ADown, AMessage, ADetail);
  });
  // A check every few milliseconds, as the notification row makes every few seconds.
  int answered = 0;
  QTimer check;
  check.setInterval(20);
  QObject::connect(&check, &QTimer::timeout, Guarded([&] {
    db.Select(QStringLiteral("SELECT 1"));
    ++answered;
  }));
  check.start();
  PELOK_TRY_ASSERT(answered > 0, 2000);

  FBoxes.Expect(mrOk);
  ASSERT_TRUE(server.Down());
  PELOK_TRY_EXPECT_EQ(FBoxes.Boxes().size(), size_t(1), 10000);
  // Checks go on failing meanwhile; they must not bring a second box.
  QTest::qWait(500);
  const QString address = QStringLiteral("127.0.0.1:%1").arg(params.Port);
  ASSERT_EQ(FBoxes.Boxes().size(), size_t(1));
  EXPECT_EQ(FBoxes.Boxes()[0].Text, QStringLiteral("データベースサーバー %1 に接続できません。"
                                                   "接続できるまで自動的に再試行します。")
                                        .arg(address));
  ASSERT_EQ(FLocal.Entries.size(), 1);
  EXPECT_TRUE(FLocal.Entries[0].startsWith(
      QStringLiteral("4|データベースサーバー %1 に接続できません。").arg(address)))
      << FLocal.Entries[0].toStdString();
  EXPECT_TRUE(FDatabase.Entries.isEmpty());

  ASSERT_TRUE(server.Up());
  const int before = answered;
  PELOK_TRY_EXPECT(answered > before, 5000);
  EXPECT_TRUE(db.Ping());
  check.stop();
  db.Connection()->SetOnOutage(nullptr);
  EXPECT_EQ(FBoxes.Boxes().size(), size_t(1));
  ASSERT_EQ(FLocal.Entries.size(), 2);
  EXPECT_EQ(FLocal.Entries[1],
            QStringLiteral("6|データベースサーバー %1 に再び接続しました").arg(address));
  EXPECT_FALSE(ExceptionRouter().InOutage());
}

}  // namespace
}  // namespace pelok
