#include "tests/support/cleartextserver.h"

#include <poll.h>
#include <sys/socket.h>

namespace pelok::test {

void SendPacket(int ASocket, quint8 ASequence, const QByteArray& APayload) {
  QByteArray packet;
  const auto size = static_cast<quint32>(APayload.size());
  packet.append(char(size & 0xFF)).append(char((size >> 8) & 0xFF)).append(char(size >> 16));
  packet.append(char(ASequence)).append(APayload);
  send(ASocket, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL);
}

QByteArray Greeting(const QByteArray& APlugin) {
  const quint32 capabilities =
      0x1u | 0x8u | 0x80u | 0x200u | 0x2000u | 0x8000u | 0x10000u | 0x20000u | 0x80000u;
  QByteArray g;
  g.append(char(10)).append("5.5.5-10.11.0-MariaDB").append('\0');
  g.append(QByteArray("\x07\x00\x00\x00", 4));  // connection ID
  g.append("abcdefgh").append('\0');            // scramble, first part
  g.append(char(capabilities & 0xFF)).append(char((capabilities >> 8) & 0xFF));
  g.append(char(45));                   // utf8mb4
  g.append(QByteArray("\x02\x00", 2));  // status
  g.append(char((capabilities >> 16) & 0xFF)).append(char(capabilities >> 24));
  g.append(char(21)).append(QByteArray(10, '\0'));  // scramble length, reserved
  g.append("ijklmnopqrst").append('\0');            // scramble, second part
  g.append(APlugin).append('\0');
  return g;
}

// What the client sends until it closes or is quiet for a second.
QByteArray TClearTextServer::Read(int ASocket) {
  QByteArray bytes;
  char buffer[4096];
  pollfd p{ASocket, POLLIN, 0};
  while (poll(&p, 1, 1000) > 0) {
    const ssize_t n = recv(ASocket, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    bytes.append(buffer, n);
    // A whole packet is enough to answer.
    if (bytes.size() >= 4) {
      const int length = quint8(bytes[0]) | quint8(bytes[1]) << 8 | quint8(bytes[2]) << 16;
      if (bytes.size() >= length + 4) break;
    }
  }
  std::lock_guard<std::mutex> lock(FMutex);
  FReceived += bytes;
  return bytes;
}

void TClearTextServer::Session(int ASocket) {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    ++FSessions;
  }
  SendPacket(ASocket, 0,
             Greeting(FAsk == akInGreeting ? "mysql_clear_password" : "mysql_native_password"));
  if (Read(ASocket).isEmpty()) return;
  if (FAsk == akBySwitch) {
    SendPacket(ASocket, 2, QByteArray("\xFE", 1) + "mysql_clear_password" + '\0');
    if (Read(ASocket).isEmpty()) return;
  }
  // Whatever came: refused, so that a client that did send something fails too.
  QByteArray error("\xFF\x15\x04#28000", 9);
  error.append("Access denied");
  SendPacket(ASocket, FAsk == akBySwitch ? 4 : 2, error);
}

}  // namespace pelok::test
