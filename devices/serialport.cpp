/*
 * Opens a serial device for one program at a time, sets it raw at 9600 baud and writes whole
 * buffers to it. Open works on a local descriptor and stores it in FFD only when set-up is
 * through, so a negative FFD means closed for Write and Close.
 */
#include "devices/serialport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace pelok {

namespace {

tcflag_t SerialCharacterSize(int ADataBits) {
  switch (ADataBits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

}  // namespace

QString SerialDevicePath(const QString& APort) {
  return APort.contains(QLatin1Char('/')) ? APort : QStringLiteral("/dev/") + APort;
}

TSerialPort::TOpenResult TSerialPort::Open(const QString& APort, const TSerialLine& ALine,
                                           bool AForReading) {
  Close();
  // Not blocking on the carrier line while opening; reads and writes block again below.
  int fd = ::open(SerialDevicePath(APort).toLocal8Bit().constData(),
                  (AForReading ? O_RDWR : O_WRONLY) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // LOCK_NB makes a port locked elsewhere fail at once instead of waiting for its holder.
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) return orNotOpened;
  ::ioctl(fd, TIOCEXCL);
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) {
    ::close(fd);
    return orNotSerial;
  }
  // Every other flag cleared: no flow control, no parity checking of input, no handshake
  // lines, no line processing.
  settings.c_iflag = 0;
  // Without output processing a line feed in the data is not expanded to carriage return and line
  // feed.
  settings.c_oflag = 0;
  settings.c_lflag = 0;
  // CLOCAL ignores the modem lines; leaving CSTOPB out gives one stop bit.
  settings.c_cflag = SerialCharacterSize(ALine.DataBits) | CREAD | CLOCAL;
  // PARENB without PARODD means even parity.
  if (ALine.EvenParity) settings.c_cflag |= PARENB;
  // A read waits for at least one byte, with no timeout.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  cfsetispeed(&settings, B9600);
  cfsetospeed(&settings, B9600);
  ::tcsetattr(fd, TCSANOW, &settings);
  termios applied{};
  // tcsetattr reports success when any one of the changes was made, so size, parity and stop bits
  // are compared; a mismatch still leaves the port open.
  FLineApplied =
      ::tcgetattr(fd, &applied) == 0 && (applied.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB)) ==
                                            (settings.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB));
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FFD = fd;
  return orOpened;
}

void TSerialPort::Close() {
  if (FFD < 0) return;
  ::close(FFD);
  FFD = -1;
  FLineApplied = false;
}

bool TSerialPort::Write(const QByteArray& AData) {
  if (FFD < 0) return false;
  qsizetype written = 0;
  while (written < AData.size()) {
    // A write may take only part: if 4 of 10 bytes go out, the next call starts at offset 4 with 6
    // left.
    const ssize_t n =
        ::write(FFD, AData.constData() + written, static_cast<size_t>(AData.size() - written));
    if (n < 0 && errno == EINTR) continue;
    // Bytes sent before a failure stay sent, so false does not mean nothing went out.
    if (n <= 0) return false;
    written += n;
  }
  return true;
}

}  // namespace pelok
