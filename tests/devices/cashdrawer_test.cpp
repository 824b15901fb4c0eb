// The cash drawer over a pseudo-terminal pair made by socat: the drawer writes to one
// end, the test reads what arrives at the other.

#include "devices/cashdrawer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/ptypair.h"

namespace pelok {
namespace {

class CashDrawerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FPair.Start();
    FPort = FPair.Port();
  }

  // The bytes that arrive at the other end within a short time.
  QByteArray Received(int AExpected) { return FPair.Received(AExpected); }

  QTemporaryDir FDir;
  test::TPtyPair FPair;
  QString FPort;
};

TEST_F(CashDrawerTest, DefaultsAreCom3AndBel) {
  TCashDrawer drawer;
  EXPECT_EQ(drawer.Port(), "COM3");
  EXPECT_EQ(drawer.Command(), QString(QChar(7)));
  EXPECT_TRUE(drawer.Message().isEmpty());
}

TEST_F(CashDrawerTest, BelArrivesForTheDefaultAndForAnEmptyCommand) {
  TCashDrawer drawer;
  drawer.SetPort(FPort);
  ASSERT_TRUE(drawer.Execute()) << drawer.Message().toStdString();
  EXPECT_EQ(Received(1), QByteArray("\x07"));
  EXPECT_EQ(drawer.Message(), FPort + " にコマンド \x07 を送信しました");

  // Callers pass an empty text when the settings hold no command: the drawer still opens.
  drawer.SetCommand(QString());
  ASSERT_TRUE(drawer.Execute());
  EXPECT_EQ(Received(1), QByteArray("\x07"));
}

TEST_F(CashDrawerTest, CommandArrivesOneBytePerCharacterInOrderAndThePortOpensAgain) {
  QString message = QStringLiteral("old");
  ASSERT_TRUE(OpenCashDrawer(FPort, QStringLiteral("ABC"), message));
  EXPECT_TRUE(message.isEmpty());
  EXPECT_EQ(Received(3), QByteArray("ABC"));
  // The port was closed after the first Execute.
  ASSERT_TRUE(OpenCashDrawer(FPort,
                             QStringLiteral("\x1b"
                                            "p0"),
                             message));
  EXPECT_EQ(Received(3), QByteArray("\x1bp0"));
}

TEST_F(CashDrawerTest, PortIsSetTo9600BaudEightBitsNoParityNoFlowControl) {
  TCashDrawer drawer;
  drawer.SetPort(FPort);
  ASSERT_TRUE(drawer.Execute());
  const int fd = ::open(FPort.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  termios t{};
  ASSERT_EQ(::tcgetattr(fd, &t), 0);
  ::close(fd);
  EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
  EXPECT_EQ(cfgetispeed(&t), speed_t(B9600));
  EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | INPCK | ICRNL), tcflag_t(0));
  EXPECT_EQ(t.c_oflag & OPOST, tcflag_t(0));
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO), tcflag_t(0));
}

TEST_F(CashDrawerTest, FailuresGiveTheirMessages) {
  QString message;
  // A name without "/" is looked up in /dev.
  EXPECT_FALSE(OpenCashDrawer(QStringLiteral("COM9"), QString(), message));
  EXPECT_EQ(message, "ポートをオープンできませんでした : COM9");

  const QString missing = FDir.filePath(QStringLiteral("missing"));
  EXPECT_FALSE(OpenCashDrawer(missing, QString(), message));
  EXPECT_EQ(message, "ポートをオープンできませんでした : " + missing);

  // A file that is not a serial port.
  const QString plain = FDir.filePath(QStringLiteral("plain"));
  QFile file(plain);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_FALSE(OpenCashDrawer(plain, QString(), message));
  EXPECT_EQ(message, plain + " は使用できません");
}

TEST_F(CashDrawerTest, PortHeldByAnotherProgramIsNotOpened) {
  const int holder = ::open(FPort.toLocal8Bit().constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  QString message;
  EXPECT_FALSE(OpenCashDrawer(FPort, QStringLiteral("A"), message));
  EXPECT_EQ(message, "ポートをオープンできませんでした : " + FPort);
  ::close(holder);
  EXPECT_TRUE(OpenCashDrawer(FPort, QStringLiteral("A"), message));
  EXPECT_EQ(Received(1), QByteArray("A"));
}

}  // namespace
}  // namespace pelok
