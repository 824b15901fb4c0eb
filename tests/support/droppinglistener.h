#pragma once
// A loopback listener that takes every connection and closes it at once: a client sees a
// server that drops it during the handshake, and each attempt is counted.

#include <atomic>
#include <thread>

namespace pelok::test {

class TDroppingListener {
 public:
  TDroppingListener();
  ~TDroppingListener();
  TDroppingListener(const TDroppingListener&) = delete;
  TDroppingListener& operator=(const TDroppingListener&) = delete;

  int Port() const { return FPort; }
  int Accepted() const { return FAccepted; }

 private:
  int FSocket = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::atomic<int> FAccepted{0};
  std::thread FThread;
};

}  // namespace pelok::test
