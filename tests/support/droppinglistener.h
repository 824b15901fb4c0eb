#pragma once
// Loopback servers of the tests: a listener that hands every connection to a session of the
// test's own (a stand-in of a peer that misbehaves on purpose), and one that takes every
// connection and closes it at once, so a client sees a server that drops it during the
// handshake, each attempt counted, and one that never answers.

#include <atomic>
#include <functional>
#include <thread>

namespace pelok::test {

class TLoopbackListener {
 public:
  // ASession runs on the listener's thread for each connection, one at a time, with the
  // connected socket; the socket is closed when it returns.
  explicit TLoopbackListener(std::function<void(int ASocket)> ASession);
  ~TLoopbackListener();
  TLoopbackListener(const TLoopbackListener&) = delete;
  TLoopbackListener& operator=(const TLoopbackListener&) = delete;

  int Port() const { return FPort; }

 private:
  std::function<void(int)> FSession;
  int FSocket = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

class TDroppingListener {
 public:
  TDroppingListener() = default;

  int Port() const { return FListener.Port(); }
  int Accepted() const { return FAccepted; }

 private:
  std::atomic<int> FAccepted{0};
  TLoopbackListener FListener{[this](int) { ++FAccepted; }};
};

// Takes every connection and says nothing until the client closes it: a server that
// stalls before its greeting.
class TSilentListener {
 public:
  TSilentListener();
  int Port() const { return FListener.Port(); }

 private:
  TLoopbackListener FListener;
};

}  // namespace pelok::test
