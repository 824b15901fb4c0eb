#pragma once
// The IC card rig of the tests: pcscd with the virtual reader (vsmartcard's vpcd) and the
// card emulator of tests/devices/data/cardemulator.py, in a private network namespace, on a
// socket of the test program's own. Header-only; the test folder links pcsc-lite.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <winscard.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace pelok::test {

// The ATR of a FeliCa card as the virtual reader reports it.
inline const char* const FeliCaAtr = "3B8F8001804F0CA00000030611003B0000000042";

// pcscd and the card. The client library reads the socket's name once, so one rig serves
// every test of the process: started by the first, ended with the test program.
class TCardRig {
 public:
  // AEmulator: the path of cardemulator.py.
  explicit TCardRig(const QString& AEmulator)
      : FEmulator(AEmulator), FDir(QStringLiteral("/tmp/pelok-ic.XXXXXX")) {}
  ~TCardRig() {
    if (!FRig) return;
    // The rig ends pcscd and itself when its input closes.
    FRig->closeWriteChannel();
    if (!FRig->waitForFinished(5000)) FRig->kill();
  }

  // Empty when the rig runs, else why not.
  QString SocketPath() const { return FDir.filePath(QStringLiteral("pcscd.comm")); }

  QString Start() {
    if (!FDir.isValid()) return QStringLiteral("no temporary folder");
    const QString socket = SocketPath();
    qputenv("PCSCLITE_CSOCK_NAME", socket.toLocal8Bit());
    // vpcd listens on every address: the namespace has only its own loopback. Without user
    // namespaces, root can still make a network namespace alone.
    QString failure;
    for (const QString& option : {QStringLiteral("-rn"), QStringLiteral("-n")}) {
      FRig = std::make_unique<QProcess>();
      FRig->setProcessChannelMode(QProcess::ForwardedErrorChannel);
      FRig->start(QStringLiteral("unshare"),
                  {option, QStringLiteral("/usr/bin/python3"), FEmulator, FDir.path(), socket});
      failure = WaitForReady();
      if (failure.isEmpty()) return failure;
      FRig->waitForFinished(5000);
    }
    return QStringLiteral(
               "the card rig did not start in a private network namespace "
               "(unshare -rn or -n): ") +
           failure;
  }

  // Sends one command to the card; empty on success.
  QString Command(const QByteArray& ALine) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = FDir.filePath(QStringLiteral("control")).toLocal8Bit();
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return QStringLiteral("no control socket");
    }
    const QByteArray request = ALine + "\n";
    ::write(fd, request.constData(), request.size());
    ::shutdown(fd, SHUT_WR);
    char buffer[256] = {};
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    const QByteArray answer = QByteArray(buffer, n > 0 ? n : 0).trimmed();
    return answer == "ok" ? QString() : QString::fromLocal8Bit(answer);
  }

  // pcscd sees cards by polling: wait until it reports the reader's new state.
  bool WaitForCard(bool APresent) {
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context) != SCARD_S_SUCCESS)
      return false;
    SCARD_READERSTATE state{};
    state.szReader = "PELOK Test Reader 00 00";
    state.dwCurrentState = SCARD_STATE_UNAWARE;
    bool reached = false;
    for (int i = 0; i < 50 && !reached; ++i) {
      if (SCardGetStatusChange(context, 200, &state, 1) == SCARD_S_SUCCESS ||
          state.dwEventState != 0) {
        const bool present = (state.dwEventState & SCARD_STATE_PRESENT) != 0;
        reached = present == APresent;
        state.dwCurrentState = state.dwEventState & ~SCARD_STATE_CHANGED;
      }
    }
    SCardReleaseContext(context);
    return reached;
  }

  bool Insert(const char* AAtr, const QByteArray& AAnswer) {
    return Command(QByteArray("insert ") + AAtr + " " + AAnswer).isEmpty() && WaitForCard(true);
  }
  bool Remove() { return Command("remove").isEmpty() && WaitForCard(false); }

 private:
  QString WaitForReady() {
    if (!FRig->waitForStarted(5000)) return QStringLiteral("unshare did not start");
    while (!FRig->canReadLine()) {
      if (!FRig->waitForReadyRead(10000)) return QString::fromLocal8Bit(FRig->readAll());
    }
    const QByteArray line = FRig->readLine().trimmed();
    return line == "ready" ? QString() : QString::fromLocal8Bit(line);
  }

  QString FEmulator;
  QTemporaryDir FDir;
  std::unique_ptr<QProcess> FRig;
};

class TCardRigEnvironment : public ::testing::Environment {
 public:
  explicit TCardRigEnvironment(const QString& AEmulator) : FEmulator(AEmulator) {}
  // Before any test: the client library reads the socket's name once, at the first
  // context a reader of any test establishes, so it is the rig's from the start (readers
  // find no daemon there until a test starts the rig).
  void SetUp() override {
    if (!FRig) FRig = std::make_unique<TCardRig>(FEmulator);
    qputenv("PCSCLITE_CSOCK_NAME", FRig->SocketPath().toLocal8Bit());
  }
  // The rig, started at the first call.
  TCardRig& Rig(QString& AFailure) {
    if (!FRig) SetUp();
    if (!FStarted) {
      FStarted = true;
      FFailure = FRig->Start();
    }
    AFailure = FFailure;
    return *FRig;
  }
  void TearDown() override { FRig.reset(); }

 private:
  QString FEmulator;
  std::unique_ptr<TCardRig> FRig;
  bool FStarted = false;
  QString FFailure;
};

}  // namespace pelok::test
