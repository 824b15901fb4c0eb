#include "tests/support/droppinglistener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pelok::test {

TLoopbackListener::TLoopbackListener(std::function<void(int ASocket)> ASession)
    : FSession(std::move(ASession)) {
  FSocket = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(FSocket, 16);
  socklen_t length = sizeof address;
  getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &length);
  FPort = ntohs(address.sin_port);
  FThread = std::thread([this] {
    while (!FStop) {
      pollfd p{FSocket, POLLIN, 0};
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

}  // namespace pelok::test
