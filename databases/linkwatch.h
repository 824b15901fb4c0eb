#pragma once
// The watch over a link that goes silent. A statement sent over a route that drops its
// traffic (a PC whose Wi-Fi went, a router or VPN that swallows it) would wait for its
// answer without end: TCP notices nothing while neither side sends. A fixed read timeout
// would cut long legitimate statements short (a total over years, a backup, the comparing
// pass), which also send nothing until they end. So a wait that lasts is checked on a
// second link to the same server, which asks the server about the waiting session:
//
//   what the second link sees                      what the watch does
//   ---------------------------------------------  --------------------------------------
//   the session runs a statement                    waits on, asks again later
//   the session idle, seen twice some seconds apart ends the wait (statement or answer lost)
//   the server no longer knows the session          ends the wait
//   no link: the connect fails                      ends the wait (the route is silent)
//   a link, but no answer within the bound          waits on (a busy server), asks again at
//                                                   once with twice the bound
//   the server refuses the second link (an error)   waits on, asks again later
//
// A busy server may take minutes over the question, while over a route that died the next
// connect fails: so only a failed connect counts as silence.
//
// A wait is ended by shutting the link's socket down, so that the client library reports
// the lost link as it would for a link the network broke; the connection then deals with
// it as with any lost link. One thread of the process watches every connection; it sleeps
// while no call waits, and asks each question on a thread of its own, so that a slow answer
// about one link never holds up the watch over another.

#include <QtGlobal>
#include <functional>
#include <memory>

namespace pelok {

// What the second link saw of the waiting session.
enum TSessionSeen { ssBusy, ssIdle, ssGone, ssSilent, ssSlow, ssRefused };
// Asks about session AThreadID, waiting at most AAnswerSeconds for the answer once linked.
using TSessionProbe = std::function<TSessionSeen(qulonglong AThreadID, int AAnswerSeconds)>;

struct TLinkWatchTimes {
  // A wait is first checked after this long, and again while the server works on it.
  int FirstCheckMs = 10000;
  int BusyRecheckMs = 15000;
  // After the session was seen idle once: a result just under way is read by then.
  int IdleRecheckMs = 5000;
  // How long the first question of a wait may take to be answered; each slow answer doubles
  // it for the rest of the wait, up to the longest.
  int AnswerSeconds = 10;
  int LongestAnswerSeconds = 320;
};

class TLinkWatch {
 public:
  explicit TLinkWatch(TSessionProbe AProbe, const TLinkWatchTimes& ATimes = TLinkWatchTimes());
  ~TLinkWatch();
  TLinkWatch(const TLinkWatch&) = delete;
  TLinkWatch& operator=(const TLinkWatch&) = delete;

  // Around every call that waits on the server, on the socket of session AThreadID. The
  // socket stays open until End.
  void Begin(int ASocket, qulonglong AThreadID);
  void End();
  // Whether the watch ended the last wait.
  bool Ended() const;
  // How often the process's watch thread has woken so far (for tests: it must sleep while
  // no call waits).
  static quint64 WakeUps();

  struct TState;

 private:
  std::shared_ptr<TState> FState;
};

}  // namespace pelok
