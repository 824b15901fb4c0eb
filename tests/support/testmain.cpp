// The main of every test executable: the time zone the tests assume, a data folder of the
// run's own, a Qt core application (file paths, text codecs) and a listener that puts the
// program-wide defaults back and gives a fresh data folder before every test (a suite's
// tests share one process, and a log one test wrote must not show in the next one's).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <memory>

#include "lib/defaults.h"
#include "tests/support/testenv.h"

#ifdef PELOK_TEST_GUI
#include "ui/toolkit/guiapplication.h"
#include "ui/toolkit/webenginesetup.h"
#endif

namespace pelok::test {

// The folder's data directory, defined by the executable (a generated file of its own).
extern const char kTestDataDirDefault[];

QString TestDataDir() {
  const QByteArray env = qgetenv("PELOK_TEST_DATA");
  return env.isEmpty() ? QString::fromUtf8(kTestDataDirDefault) : QString::fromLocal8Bit(env);
}

namespace {

class TDefaultsListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    ResetProgramDefaults();
    FUserData = std::make_unique<QTemporaryDir>();
    if (FUserData->isValid()) qputenv("XDG_DATA_HOME", QFile::encodeName(FUserData->path()));
  }
  std::unique_ptr<QTemporaryDir> FUserData;
};

}  // namespace

}  // namespace pelok::test

int main(int argc, char** argv) {
  // Dates and times of the model are local wall-clock times of a Japanese salon.
  qputenv("TZ", "Asia/Tokyo");
  tzset();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // What the program keeps for the user (logs, statement files, printed files) goes to the
  // run's own data folder, never the home folder's.
  QTemporaryDir userData;
  if (userData.isValid()) qputenv("XDG_DATA_HOME", QFile::encodeName(userData.path()));
#ifdef PELOK_TEST_GUI
  // Widgets need the desktop application; its event delivery routes exceptions. Web views
  // need their set-up before it.
  pelok::PrepareWebEngine();
  pelok::TGuiApplication app(argc, argv);
#else
  QCoreApplication app(argc, argv);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new pelok::test::TDefaultsListener);
  return RUN_ALL_TESTS();
}
