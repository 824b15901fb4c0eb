#pragma once
// Loopback servers of the tests: a listener that hands every connection to a session of the
// test's own (a stand-in of a peer that misbehaves on purpose), and one that takes every
// connection and closes it at once, so a client sees a server that drops it during the
// handshake, each attempt counted, one that never answers, and a line-based server (SMTP,
// POP3) whose answers the test writes and which keeps every line the client sent.

#include <QByteArray>
#include <QList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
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

// Greets every connection with AGreeting and hands each CR LF line the client sends (without
// its line end) to AAnswer, which sets the reply (nothing is sent when it stays empty) and
// returns false to drop the link after it. Sessions run one at a time.
class TLineServer {
 public:
  using TAnswer = std::function<bool(const QByteArray& ALine, QByteArray& AReply)>;
  TLineServer(QByteArray AGreeting, TAnswer AAnswer);

  int Port() const { return FListener.Port(); }
  // Every line of the sessions so far, once the client has closed the last one (waits up to
  // ten seconds for that).
  QList<QByteArray> Lines();

 private:
  void Session(int ASocket);

  QByteArray FGreeting;
  TAnswer FAnswer;
  std::mutex FMutex;
  std::condition_variable FIdle;
  bool FInSession = false;
  QList<QByteArray> FLines;
  TLoopbackListener FListener{[this](int ASocket) { Session(ASocket); }};
};

}  // namespace pelok::test
