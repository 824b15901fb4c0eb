#pragma once
// A stand-in of a database server on the loopback for the sign-in tests: it greets with the
// MySQL handshake and, as a server after passwords would, asks for the clear-text plug-in,
// either in its greeting or by switching to it once the client has answered. Every byte the
// client sends is kept. With the two packet helpers other stand-ins are built from.

#include <QByteArray>
#include <mutex>

#include "tests/support/droppinglistener.h"

namespace pelok::test {

void SendPacket(int ASocket, quint8 ASequence, const QByteArray& APayload);
// The server's first packet, naming the plug-in it asks for. Protocol 41, secure
// connection, plug-in authentication, multi-statements and results, LOAD DATA LOCAL; no TLS
// offered.
QByteArray Greeting(const QByteArray& APlugin);

class TClearTextServer {
 public:
  enum TAsk { akInGreeting, akBySwitch };
  explicit TClearTextServer(TAsk AAsk) : FAsk(AAsk) {}

  int Port() const { return FListener.Port(); }
  QByteArray Received() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FReceived;
  }
  int Sessions() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FSessions;
  }

 private:
  QByteArray Read(int ASocket);
  void Session(int ASocket);

  TAsk FAsk;
  mutable std::mutex FMutex;
  QByteArray FReceived;
  int FSessions = 0;
  TLoopbackListener FListener{[this](int ASocket) { Session(ASocket); }};
};

}  // namespace pelok::test
