/*
 * Runs small TCP servers on the loopback interface for tests of network clients. One thread
 * accepts a client, runs the session function to its end and closes the socket, so clients are
 * served one after another. The line server shares its recorded lines and a session flag with the
 * test's thread under a mutex.
 */
#include "tests/support/droppinglistener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace pelok::test {

TLoopbackListener::TLoopbackListener(std::function<void(int ASocket)> ASession)
    : FSession(std::move(ASession)) {
  FSocket = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(FSocket, 16);
  // The address was bound with port 0, so the system chose a free port; getsockname tells which.
  socklen_t length = sizeof address;
  getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length);
  FPort = ntohs(address.sin_port);
  FThread = std::thread([this] {
    while (!FStop) {
      pollfd p{FSocket, POLLIN, 0};
      // The 50 ms limit lets the loop notice FStop without a client. A running session is not
      // interrupted: the destructor waits for it.
      if (poll(&p, 1, 50) <= 0) continue;
      const int client = accept(FSocket, nullptr, nullptr);
      if (client < 0) continue;
      FSession(client);
      close(client);
    }
  });
}

TLoopbackListener::~TLoopbackListener() {
  FStop = true;
  FThread.join();
  close(FSocket);
}

TSilentListener::TSilentListener()
    : FListener([](int ASocket) {
        char byte = 0;
        while (recv(ASocket, &byte, 1, 0) > 0) {
        }
      }) {}

// FListener is the last member, so the mutex and the lines exist before its thread can start a
// session.
TLineServer::TLineServer(QByteArray AGreeting, TAnswer AAnswer)
    : FGreeting(std::move(AGreeting)), FAnswer(std::move(AAnswer)) {}

QList<QByteArray> TLineServer::Lines() {
  std::unique_lock lock(FMutex);
  FIdle.wait_for(lock, std::chrono::seconds(10), [this] { return !FInSession; });
  return FLines;
}

void TLineServer::Session(int ASocket) {
  {
    std::lock_guard lock(FMutex);
    FInSession = true;
  }
  auto send = [&](const QByteArray& AText) {
    (void)!write(ASocket, AText.constData(), static_cast<size_t>(AText.size()));
  };
  send(FGreeting);
  QByteArray buffer;
  char chunk[512];
  for (bool open = true; open;) {
    const qsizetype eol = buffer.indexOf("\r\n");
    if (eol < 0) {
      const ssize_t n = read(ASocket, chunk, sizeof chunk);
      if (n <= 0) break;
      buffer.append(chunk, n);
      continue;
    }
    // One read may bring half a line or several: "QUIT\r\nNO" yields "QUIT" and leaves "NO" for
    // the next read.
    const QByteArray line = buffer.left(eol);
    buffer.remove(0, eol + 2);
    {
      std::lock_guard lock(FMutex);
      FLines << line;
    }
    QByteArray reply;
    open = FAnswer(line, reply);
    if (!reply.isEmpty()) send(reply);
  }
  std::lock_guard lock(FMutex);
  FInSession = false;
  FIdle.notify_all();
}

}  // namespace pelok::test
