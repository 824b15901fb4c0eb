#pragma once
// A pseudo-terminal pair made by socat for serial-device tests: the device under test opens
// Port(), the test reads what arrives at the other end and writes what the device reads.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace pelok::test {

class TPtyPair {
 public:
  // Starts socat; gtest failures when it cannot (Ready() then stays false).
  void Start() {
    ASSERT_TRUE(FDir.isValid());
    FPort = FDir.filePath(QStringLiteral("drawer"));
    FPeer = FDir.filePath(QStringLiteral("peer"));
    FSocat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + FPort,
                                           QStringLiteral("pty,raw,echo=0,link=") + FPeer});
    ASSERT_TRUE(FSocat.waitForStarted(5000)) << "socat is missing (scripts/setup installs it)";
    for (int i = 0; i < 500 && !(QFileInfo::exists(FPort) && QFileInfo::exists(FPeer)); ++i)
      QThread::msleep(10);
    ASSERT_TRUE(QFileInfo::exists(FPort) && QFileInfo::exists(FPeer));
    FPeerFD = ::open(FPeer.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(FPeerFD, 0);
  }
  ~TPtyPair() {
    if (FPeerFD >= 0) ::close(FPeerFD);
    if (FSocat.state() != QProcess::NotRunning) {
      FSocat.terminate();
      FSocat.waitForFinished(5000);
    }
  }

  const QString& Port() const { return FPort; }
  const QString& Peer() const { return FPeer; }
  bool Ready() const { return FPeerFD >= 0; }

  // Writes AData at the other end, for the device to read.
  void Send(const QByteArray& AData) {
    ASSERT_EQ(::write(FPeerFD, AData.constData(), size_t(AData.size())), AData.size());
  }

  // The bytes that have arrived at the other end, without waiting.
  QByteArray ReadNow() {
    QByteArray data;
    char buffer[64];
    ssize_t n;
    while ((n = ::read(FPeerFD, buffer, sizeof buffer)) > 0) data.append(buffer, n);
    return data;
  }

  // The bytes that arrive at the other end within a short time (about 2 s at most while
  // fewer than AExpected came).
  QByteArray Received(int AExpected) {
    QByteArray data;
    for (int i = 0; i < 200 && data.size() < AExpected; ++i) {
      pollfd p{FPeerFD, POLLIN, 0};
      if (::poll(&p, 1, 10) > 0) {
        char buffer[64];
        const ssize_t n = ::read(FPeerFD, buffer, sizeof buffer);
        if (n > 0) data.append(buffer, n);
      }
    }
    return data;
  }

 private:
  QTemporaryDir FDir;
  QString FPort;
  QString FPeer;
  QProcess FSocat;
  int FPeerFD = -1;
};

}  // namespace pelok::test
