#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>
#include <thread>

#include "databases/applicationlog.h"
#include "databases/commondatabase.h"
#include "lib/errors.h"
#include "tests/support/databasefixture.h"
#include "tests/support/uidoubles.h"
#include "ui/toolkit/exceptionrouter.h"

// Under AddressSanitizer: full allocation stacks, so that the suppressions of the leaks Qt
// leaves when an exception unwinds through its event delivery (tests/sanitizers/lsan.supp)
// can see the Qt frames. Unused in other builds.
extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}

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
      {"click",
       [](const TThrower& AThrow) {
         QPushButton button(QStringLiteral("go"));
         QObject::connect(&button, &QPushButton::clicked, AThrow);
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

TEST_F(RouterTest, FailuresWhileABoxIsOpenAreLoggedWithoutASecondBox) {
  // A timer that keeps failing, like the notification check while the server is down.
  QTimer failing;
  failing.setInterval(5);
  int failures = 0;
  QObject::connect(&failing, &QTimer::timeout, [&] {
    ++failures;
    throw EApplicationError(QStringLiteral("通知を確認できません %1").arg(failures));
  });
  FBoxes.Expect(mrOk, [&] {
    QTest::qWait(120);
    failing.stop();
  });
  failing.start();
  QTest::qWait(20);
  QTRY_COMPARE_WITH_TIMEOUT(FBoxes.Boxes().size(), size_t(1), 2000);
  Settle();
  EXPECT_EQ(FBoxes.Boxes().size(), size_t(1));
  EXPECT_GE(failures, 3);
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

}  // namespace
}  // namespace pelok
