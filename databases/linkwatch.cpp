#include "databases/linkwatch.h"

#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace pelok {

using TClock = std::chrono::steady_clock;

struct TLinkWatch::TState {
  std::mutex Mutex;
  TSessionProbe Probe;
  TLinkWatchTimes Times;
  bool Waiting = false;
  bool Ended = false;
  int Socket = -1;
  qulonglong ThreadID = 0;
  // Tells one wait from the next: a verdict on an earlier one is dropped.
  quint64 Wait = 0;
  TClock::time_point NextCheck;
  int IdleSeen = 0;
};

namespace {

// The process's watcher: made on the first watch and never destroyed, so that its thread
// outlives every connection, also those that static objects close at the process's end.
class TWatcher {
 public:
  static TWatcher& Instance() {
    static TWatcher* watcher = new TWatcher();
    return *watcher;
  }

  void Add(const std::shared_ptr<TLinkWatch::TState>& AState) {
    std::lock_guard<std::mutex> guard(FMutex);
    std::erase_if(FStates, [](const auto& AWeak) { return AWeak.expired(); });
    FStates.push_back(AState);
    if (!FStarted) {
      FStarted = true;
      std::thread([this] { Loop(); }).detach();
    }
  }

 private:
  TWatcher() = default;

  void Loop() {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      std::vector<std::shared_ptr<TLinkWatch::TState>> states;
      {
        std::lock_guard<std::mutex> guard(FMutex);
        for (const auto& weak : FStates)
          if (auto state = weak.lock()) states.push_back(std::move(state));
      }
      for (const auto& state : states) Check(*state);
    }
  }

  static void Check(TLinkWatch::TState& AState) {
    quint64 wait = 0;
    qulonglong threadID = 0;
    {
      std::lock_guard<std::mutex> guard(AState.Mutex);
      if (!AState.Waiting || AState.Ended || TClock::now() < AState.NextCheck) return;
      wait = AState.Wait;
      threadID = AState.ThreadID;
    }
    // Asked without the lock: the second link may take its whole connect timeout.
    const TSessionSeen seen = AState.Probe(threadID);
    std::lock_guard<std::mutex> guard(AState.Mutex);
    if (!AState.Waiting || AState.Wait != wait) return;
    const TClock::time_point now = TClock::now();
    switch (seen) {
      case ssBusy:
      case ssRefused:
        AState.IdleSeen = 0;
        AState.NextCheck = now + std::chrono::milliseconds(AState.Times.BusyRecheckMs);
        return;
      case ssIdle:
        if (++AState.IdleSeen < 2) {
          AState.NextCheck = now + std::chrono::milliseconds(AState.Times.IdleRecheckMs);
          return;
        }
        break;
      case ssGone:
      case ssSilent:
        break;
    }
    // The blocked read returns at once, as on a link the network broke.
    ::shutdown(AState.Socket, SHUT_RDWR);
    AState.Ended = true;
  }

  std::mutex FMutex;
  std::vector<std::weak_ptr<TLinkWatch::TState>> FStates;
  bool FStarted = false;
};

}  // namespace

TLinkWatch::TLinkWatch(TSessionProbe AProbe, const TLinkWatchTimes& ATimes)
    : FState(std::make_shared<TState>()) {
  FState->Probe = std::move(AProbe);
  FState->Times = ATimes;
  TWatcher::Instance().Add(FState);
}

TLinkWatch::~TLinkWatch() = default;

void TLinkWatch::Begin(int ASocket, qulonglong AThreadID) {
  std::lock_guard<std::mutex> guard(FState->Mutex);
  FState->Waiting = ASocket >= 0;
  FState->Ended = false;
  FState->Socket = ASocket;
  FState->ThreadID = AThreadID;
  ++FState->Wait;
  FState->IdleSeen = 0;
  FState->NextCheck = TClock::now() + std::chrono::milliseconds(FState->Times.FirstCheckMs);
}

void TLinkWatch::End() {
  std::lock_guard<std::mutex> guard(FState->Mutex);
  FState->Waiting = false;
}

bool TLinkWatch::Ended() const {
  std::lock_guard<std::mutex> guard(FState->Mutex);
  return FState->Ended;
}

}  // namespace pelok
