#pragma once
// A TCP proxy on a loopback port in front of a database server, for the tests of a link that
// drops in the middle of a save: it passes the client/server protocol through and, when
// armed, closes the link at the N-th statement (text or bound) that a client sends from then
// on, either before the statement reaches the server or right after the server answered it
// (the answer never reaches the client); or it answers that statement with an error itself; or
// it goes silent there, as a route that swallows the traffic: from that statement on nothing
// is forwarded either way on any link through it, also on links made later, and nothing is
// closed (the server's side of a link stays open until the proxy ends). It can also hold the
// answers of chosen statements back for a while, as a server too busy to answer them soon.
// Each proxy serves one test; every connection that goes through it is counted together.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace pelok::test {

class TLinkCutter {
 public:
  enum TCutPoint {
    cpStatement,  // the statement never reaches the server
    cpAnswer,     // the server runs it; its answer is lost
    cpRefuse,     // answered with an error in the server's name (see CutAt)
    cpSilence     // neither it nor anything after it reaches the other side
  };

  // Forwards every connection to 127.0.0.1:AServerPort.
  explicit TLinkCutter(int AServerPort);
  ~TLinkCutter();
  TLinkCutter(const TLinkCutter&) = delete;
  TLinkCutter& operator=(const TLinkCutter&) = delete;

  int Port() const { return FPort; }

  // Counts statements from now on and cuts at the AIndex-th (from 1), once. A refusal
  // answers ACode (1180, ER_ERROR_DURING_COMMIT, keeps the link; 1153, a packet too large,
  // ends it as the server does, the close seen only when the next statement arrives).
  void CutAt(int AIndex, TCutPoint APoint, int ACode = 1180);
  void Disarm();
  // Whether the armed cut happened, and the statement it happened at (the text of a text
  // statement; "<bound>" for a bound one).
  bool Cut();
  QString CutStatement();
  // The statements counted since CutAt, in order (as CutStatement names them).
  QStringList Statements();
  // From now on, on every link whose client sends a text statement holding AMarker (or
  // prepares a bound one that holds it), all that the server sends from then on reaches the
  // client AMilliseconds late (delayed, never dropped; 0 ends the delay of what the server
  // sends after the call). The number of such statements seen so far.
  void DelayAnswers(const QByteArray& AMarker, int AMilliseconds);
  int DelayedStatements();

 private:
  struct TSession {
    int Client = -1;
    int Server = -1;
    QByteArray Pending;  // from the client, up to a whole packet
    bool CutOnAnswer = false;
    bool CutOnStatement = false;
    bool Delayed = false;
    // The server's bytes held back on a delayed link, each with when it is passed on.
    std::deque<std::pair<std::chrono::steady_clock::time_point, QByteArray>> Held;
  };
  void Loop();
  void Accept();
  // False when the session is to be closed.
  bool FromClient(TSession& ASession);
  bool FromServer(TSession& ASession);
  static void Close(TSession& ASession);
  // Passes on the held bytes that are due; the milliseconds until the next (-1: none).
  int PassHeld();

  int FServerPort;
  int FListen = -1;
  int FPort = 0;
  int FWake[2] = {-1, -1};
  std::vector<TSession> FSessions;
  std::mutex FMutex;
  int FArmedIndex = 0;
  TCutPoint FArmedPoint = cpStatement;
  int FArmedCode = 1180;
  int FCounted = 0;
  bool FCut = false;
  QString FCutStatement;
  QStringList FStatements;
  QByteArray FDelayMarker;
  int FDelayMs = 0;
  int FDelayedStatements = 0;
  std::atomic<bool> FStop{false};
  bool FSilent = false;
  std::thread FThread;
};

}  // namespace pelok::test
