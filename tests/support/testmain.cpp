// The main of every test executable: a Qt core application (file paths, text codecs)
// and a listener that puts the program-wide defaults back before every test.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "lib/defaults.h"
#include "tests/support/testenv.h"

namespace pelok::test {

QString TestDataDir() {
  return QString::fromLocal8Bit(qgetenv("PELOK_TEST_DATA"));
}

namespace {

class TDefaultsListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetProgramDefaults(); }
};

}  // namespace

}  // namespace pelok::test

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new pelok::test::TDefaultsListener);
  return RUN_ALL_TESTS();
}
