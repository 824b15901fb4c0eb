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
//   no link, or no answer on it                     ends the wait (the route is silent)
//   the server refuses the second link (an error)   waits on, asks again later
//
// A wait is ended by shutting the link's socket down, so that the client library reports
// the lost link as it would for a link the network broke; the connection then deals with
// it as with any lost link. One thread of the process watches every connection.

#include <QtGlobal>
#include <functional>
#include <memory>

namespace pelok {

// What the second link saw of the waiting session.
enum TSessionSeen { ssBusy, ssIdle, ssGone, ssSilent, ssRefused };
using TSessionProbe = std::function<TSessionSeen(qulonglong AThreadID)>;

struct TLinkWatchTimes {
  // A wait is first checked after this long, and again while the server works on it.
  int FirstCheckMs = 10000;
  int BusyRecheckMs = 15000;
  // After the session was seen idle once: a result just under way is read by then.
  int IdleRecheckMs = 5000;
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

  struct TState;

 private:
  std::shared_ptr<TState> FState;
};

}  // namespace pelok
