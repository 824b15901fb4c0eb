#include "devices/cti.h"

#include <poll.h>
#include <unistd.h>

#include <QLoggingCategory>
#include <QThread>
#include <cerrno>

#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"

namespace pelok {

namespace {

Q_LOGGING_CATEGORY(lcAloha, "pelok.devices.cti")

constexpr char kAlohaSTX = 0x02;
constexpr char kAlohaETX = 0x03;
constexpr quint8 kAlohaENQ = 0x05;
constexpr quint8 kAlohaACK = 0x06;
constexpr quint8 kAlohaNAK = 0x15;
constexpr int kAlohaRetryPauseMs = 500;
// How long a read waits before the worker looks at its stop flag again.
constexpr int kAlohaPollMs = 100;

}  // namespace

TAloha::TAloha() : FComName(QStringLiteral("COM1")) {}

TAloha::~TAloha() {
  ClosePort();
}

void TAloha::SetEnabled(bool AValue) {
  if (AValue == FEnabled) return;
  FEnabled = AValue;
  if (!FEnabled) ClosePort();
  DoStateChange();
}

void TAloha::SetActive(bool AValue) {
  if (AValue == FActive) return;
  FActive = AValue && FEnabled;
  if (FActive) {
    if (OnBeforeConnect) OnBeforeConnect();
    FOpenAttempts = 0;
    while (!FCom.IsOpen() && FOpenAttempts < FRetryCount + 1) {
      ++FOpenAttempts;
      OpenPort();
      if (!FCom.IsOpen()) QThread::msleep(kAlohaRetryPauseMs);
    }
    FActive = FCom.IsOpen();
    DoStateChange();
    if (!FActive)
      throw EApplicationError(QStringLiteral("ポートをオープンできませんでした:") + FPort);
  } else {
    ClosePort();
    DoStateChange();
  }
}

void TAloha::SetPort(const QString& AValue) {
  if (AValue == FPort) return;
  FPort = AValue;
  // Set before an activation opens the port (OnBeforeConnect), the name is all that
  // changes; an open port is closed and opened again on the new one.
  if (!FCom.IsOpen()) {
    FComName = AValue;
    return;
  }
  const bool active = FActive;
  SetActive(false);
  FComName = AValue;
  SetActive(active);
}

void TAloha::OpenPort() {
  if (FCom.Open(FComName, TSerialLine{7, true}, true) != TSerialPort::orOpened) {
    FCom.Close();
    return;
  }
  // A pseudo-terminal keeps 8 bits without parity; the bytes pass all the same.
  if (!FCom.LineApplied() && !FLineWarned) {
    FLineWarned = true;
    qCWarning(lcAloha).noquote() << FComName << "did not take 7 data bits with even parity";
  }
  FGate.Open();
  const int fd = FCom.Handle();
  FThreads.Start(QStringLiteral("Aloha.Receive"), [this, fd](TDeviceThread::TControl& AControl) {
    char buffer[256];
    while (!AControl.Stopped()) {
      pollfd p{fd, POLLIN, 0};
      const int ready = ::poll(&p, 1, kAlohaPollMs);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) continue;
      if (p.revents & (POLLERR | POLLNVAL)) return;
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // The far end went away (a hang-up); look again a little later.
        AControl.Sleep(kAlohaPollMs);
        continue;
      }
      // Seven data bits: the eighth is parity or noise.
      QByteArray data(buffer, int(n));
      for (char& c : data) c = char(c & 0x7F);
      FGate.Run([this, data] { ComPortRxChar(data); });
    }
  });
}

void TAloha::ClosePort() {
  FThreads.StopAll(&FGate);
  FCom.Close();
}

void TAloha::Send(quint8 AByte) {
  Send(QByteArray(1, char(AByte)));
}

void TAloha::Send(const QByteArray& AData) {
  if (!FCom.IsOpen()) return;
  if (!FCom.Write(AData)) qCWarning(lcAloha).noquote() << "writing to" << FComName << "failed";
}

void TAloha::SyncTime(TDateTime ATime) {
  if (ATime <= 0) ATime = Now();
  Send(QByteArray(1, kAlohaSTX) + "C" +
       FormatDateTime(QStringLiteral("yyyyMMddHHnn"), ATime).toLatin1() + QByteArray(1, kAlohaETX));
  Send(kAlohaENQ);
}

void TAloha::ComPortRxChar(const QByteArray& AData) {
  if (AData.isEmpty()) return;
  FReceivedStr += AData;
  ProcessReceived();
}

void TAloha::ProcessReceived() {
  // Each handled frame is dropped up to its ETX only: a second frame that came in the same
  // read (the hook state right after the number) is examined at once.
  for (;;) {
    const qsizetype stx = FReceivedStr.indexOf(kAlohaSTX);
    const qsizetype etx = FReceivedStr.indexOf(kAlohaETX);
    if (stx < 0 || etx < 0) return;
    // The payload and the ETX; empty when the ETX stands before the STX.
    const QByteArray body = etx > stx ? FReceivedStr.mid(stx + 1, etx - stx) : QByteArray();
    FReceivedStr.remove(0, etx + 1);
    const qsizetype length = body.size();
    if (length < 12) {
      Send(kAlohaNAK);
    } else if (length < 29) {
      const QByteArray code = body.mid(9, 2);
      if (code == "OF" || code == "ON") {
        if (OnResponse) OnResponse(true);
        if (OnHook) OnHook(code == "ON");
      } else if (code == "UR") {
        if (OnResponse) OnResponse(false);
      }
      Send(kAlohaACK);
    } else {
      QString number;
      for (char c : body)
        if (c >= '0' && c <= '9') number += QLatin1Char(c);
      number = number.mid(9);
      Send(kAlohaACK);
      if (OnReceiveTel) OnReceiveTel(number);
    }
    // An event may have closed the adapter.
    if (!FCom.IsOpen()) {
      FReceivedStr.clear();
      return;
    }
  }
}

void TAloha::DoStateChange() {
  if (OnStateChange) OnStateChange();
}

}  // namespace pelok
