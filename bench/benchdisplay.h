#pragma once
// An X display for a benchmark that times what a user with a screen waits for: an Xvfb
// server with GLX (as a salon's X11 desktop offers), started on a display number it picks
// itself (two benchmarks starting at once never share one) and ended with this object.
// Like a desktop's X server it keeps its state when a client leaves (-noreset): without it
// the server resets after each program that ends and compiles its keymap again, which the
// next program to connect waits for, so that each side's wait would hang on which ran
// before it.
// Header only: the benchmarks that use it link nothing of it.

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <csignal>

namespace pelok {

class TBenchDisplay {
 public:
  // Starts the server; Display() is empty when Xvfb is missing or did not answer in 30 s.
  TBenchDisplay() {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    // Xvfb writes the number it took to descriptor 3 once it listens.
    const int writeEnd = fds[1];
    // It also ends with this program, however that ends.
    FServer.setChildProcessModifier([writeEnd] {
      dup2(writeEnd, 3);
      prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    FServer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FServer.setStandardOutputFile(QProcess::nullDevice());
    FServer.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("1920x1080x24"),
                   QStringLiteral("+extension"), QStringLiteral("GLX"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-noreset")});
    close(writeEnd);
    QByteArray number;
    pollfd wait{fds[0], POLLIN, 0};
    char buffer[16];
    while (!number.contains('\n') && poll(&wait, 1, 30000) > 0) {
      const ssize_t read = ::read(fds[0], buffer, sizeof buffer);
      if (read <= 0) break;
      number.append(buffer, read);
    }
    close(fds[0]);
    if (number.trimmed().isEmpty()) return;
    FDisplay = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
  }
  ~TBenchDisplay() {
    if (FServer.state() == QProcess::NotRunning) return;
    FServer.terminate();
    FServer.waitForFinished(10000);
  }
  TBenchDisplay(const TBenchDisplay&) = delete;
  TBenchDisplay& operator=(const TBenchDisplay&) = delete;

  // ":N", or empty without a server.
  const QString& Display() const { return FDisplay; }
  // The server's process, 0 without one.
  qint64 Pid() const { return FServer.processId(); }

 private:
  QProcess FServer;
  QString FDisplay;
};

}  // namespace pelok
