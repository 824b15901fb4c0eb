#include "devices/cashdrawer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "lib/errors.h"

namespace pelok {

namespace {

const QChar BEL(7);

QString DevicePath(const QString& APort) {
  return APort.contains(QLatin1Char('/')) ? APort : QStringLiteral("/dev/") + APort;
}

// Closes the port whatever the outcome, once it was opened.
struct TPortHandle {
  int FD = -1;
  ~TPortHandle() {
    if (FD >= 0) ::close(FD);
  }
};

}  // namespace

TCashDrawer::TCashDrawer() : FPort(QStringLiteral("COM3")), FCommand(BEL) {}

bool TCashDrawer::Execute() {
  try {
    TPortHandle port;
    // Not blocking on the carrier line while opening; the writes below block again.
    port.FD = ::open(DevicePath(FPort).toLocal8Bit().constData(),
                     O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // Exclusive: no other program may hold the port (a lock, which root cannot pass
    // by either, and the terminal's own exclusive mode).
    if (port.FD >= 0 && ::flock(port.FD, LOCK_EX | LOCK_NB) != 0) {
      ::close(port.FD);
      port.FD = -1;
    }
    if (port.FD < 0) {
      FMessage = QStringLiteral("ポートをオープンできませんでした : %1").arg(FPort);
      return false;
    }
    ::ioctl(port.FD, TIOCEXCL);
    termios settings{};
    if (::tcgetattr(port.FD, &settings) != 0) {
      FMessage = QStringLiteral("%1 は使用できません").arg(FPort);
      return false;
    }
    // 9600 baud, 8 data bits, no parity, one stop bit; every other flag cleared: no flow
    // control, no parity checking, no handshake lines, no line processing.
    settings.c_iflag = 0;
    settings.c_oflag = 0;
    settings.c_lflag = 0;
    settings.c_cflag = CS8 | CREAD | CLOCAL;
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    ::tcsetattr(port.FD, TCSANOW, &settings);
    ::fcntl(port.FD, F_SETFL, ::fcntl(port.FD, F_GETFL) & ~O_NONBLOCK);

    const QString command = FCommand.isEmpty() ? QString(BEL) : FCommand;
    const QByteArray bytes = command.toLatin1();
    qsizetype written = 0;
    while (written < bytes.size()) {
      const ssize_t n = ::write(port.FD, bytes.constData() + written,
                                static_cast<size_t>(bytes.size() - written));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      written += n;
    }
    if (written < bytes.size()) {
      FMessage = QStringLiteral("%1 に書き込みできませんでした").arg(FPort);
      return false;
    }
    FMessage = QStringLiteral("%1 にコマンド %2 を送信しました").arg(FPort, command);
    return true;
  } catch (const Exception& e) {
    FMessage = QStringLiteral("%1 : %2").arg(QStringLiteral("Exception"), e.Message());
    return false;
  }
}

bool OpenCashDrawer(const QString& APort, const QString& ACommand, QString& AMessage) {
  AMessage.clear();
  TCashDrawer drawer;
  drawer.SetPort(APort);
  drawer.SetCommand(ACommand);
  const bool result = drawer.Execute();
  if (!result) AMessage = drawer.Message();
  return result;
}

}  // namespace pelok
