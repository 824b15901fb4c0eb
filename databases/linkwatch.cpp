#include "databases/linkwatch.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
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
  // The wait whose question is under way (0: none).
  quint64 Asked = 0;
  TClock::time_point NextCheck;
  int IdleSeen = 0;
  int AnswerSeconds = 0;
};

namespace {

using TStatePtr = std::shared_ptr<TLinkWatch::TState>;

// The process's watcher: made on the first watch and never destroyed, so that its thread
// outlives every connection, also those that static objects close at the process's end.
class TWatcher {
 public:
  static TWatcher& Instance() {
    static TWatcher* watcher = new TWatcher();
    return *watcher;
  }

  void Add(const TStatePtr& AState) {
    std::lock_guard<std::mutex> guard(FMutex);
    std::erase_if(FStates, [](const auto& AWeak) { return AWeak.expired(); });
    FStates.push_back(AState);
    if (!FStarted) {
      FStarted = true;
      std::thread([this] { Loop(); }).detach();
    }
  }

  // A check falls due at ADue (a wait began, a verdict came): the thread looks again when it
  // would sleep past it. A call after call of a busy link wakes it seldom: their first
  // checks lie behind the one it sleeps until.
  void Wake(TClock::time_point ADue) {
    {
      std::lock_guard<std::mutex> guard(FMutex);
      if (!FLooking && ADue >= FSleepUntil) return;
      FChanged = true;
    }
    FWake.notify_one();
  }

  quint64 WakeUps() {
    std::lock_guard<std::mutex> guard(FMutex);
    return FWakeUps;
  }

 private:
  TWatcher() = default;

  // Sleeps until the next check is due, without end while no call waits.
  void Loop() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
      FChanged = false;
      FLooking = true;
      ++FWakeUps;
      std::vector<TStatePtr> states;
      for (const auto& weak : FStates)
        if (TStatePtr state = weak.lock()) states.push_back(std::move(state));
      lock.unlock();
      std::optional<TClock::time_point> next;
      for (const TStatePtr& state : states)
        if (const auto due = Look(state)) next = next ? std::min(*next, *due) : *due;
      states.clear();
      lock.lock();
      FLooking = false;
      FSleepUntil = next.value_or(TClock::time_point::max());
      const auto changed = [this] { return FChanged; };
      if (next)
        FWake.wait_until(lock, *next, changed);
      else
        FWake.wait(lock, changed);
    }
  }

  // Asks about a wait whose check is due; when the check lies ahead, its time. That of a
  // wait already over is kept too: the next call's check lies after it, so a link busy with
  // call after call wakes the thread once per first check, not once per call.
  std::optional<TClock::time_point> Look(const TStatePtr& AState) {
    std::lock_guard<std::mutex> guard(AState->Mutex);
    if (AState->Ended || AState->Asked == AState->Wait) return std::nullopt;
    if (TClock::now() < AState->NextCheck) return AState->NextCheck;
    if (!AState->Waiting) return std::nullopt;
    AState->Asked = AState->Wait;
    const quint64 wait = AState->Wait;
    const qulonglong threadID = AState->ThreadID;
    const int seconds = AState->AnswerSeconds;
    TSessionProbe probe = AState->Probe;
    try {
      // The question may take its whole bound (minutes on a busy server): asked on a thread
      // of its own.
      std::thread([this, AState, probe = std::move(probe), wait, threadID, seconds] {
        Verdict(*AState, wait, probe(threadID, seconds));
      }).detach();
    } catch (const std::system_error&) {
      AState->Asked = 0;
      AState->NextCheck = TClock::now() + std::chrono::milliseconds(AState->Times.BusyRecheckMs);
      return AState->NextCheck;
    }
    return std::nullopt;
  }

  void Verdict(TLinkWatch::TState& AState, quint64 AWait, TSessionSeen ASeen) {
    {
      std::lock_guard<std::mutex> guard(AState.Mutex);
      if (AState.Asked == AWait) AState.Asked = 0;
      if (!AState.Waiting || AState.Wait != AWait) return;
      if (Ends(AState, ASeen)) {
        // The blocked read returns at once, as on a link the network broke.
        ::shutdown(AState.Socket, SHUT_RDWR);
        AState.Ended = true;
        return;
      }
    }
    Wake(TClock::now());
  }

  // Whether what was seen ends the wait; otherwise when to ask again.
  static bool Ends(TLinkWatch::TState& AState, TSessionSeen ASeen) {
    const TClock::time_point now = TClock::now();
    switch (ASeen) {
      case ssBusy:
      case ssRefused:
        AState.IdleSeen = 0;
        AState.NextCheck = now + std::chrono::milliseconds(AState.Times.BusyRecheckMs);
        return false;
      case ssSlow:
        // The server is there but busy: asked again at once, given longer to answer.
        AState.AnswerSeconds =
            std::min(AState.AnswerSeconds * 2, AState.Times.LongestAnswerSeconds);
        AState.NextCheck = now;
        return false;
      case ssIdle:
        if (++AState.IdleSeen < 2) {
          AState.NextCheck = now + std::chrono::milliseconds(AState.Times.IdleRecheckMs);
          return false;
        }
        return true;
      case ssGone:
      case ssSilent:
        return true;
    }
    return false;
  }

  std::mutex FMutex;
  std::condition_variable FWake;
  std::vector<std::weak_ptr<TLinkWatch::TState>> FStates;
  bool FStarted = false;
  bool FChanged = false;
  // The thread is between its sleeps; otherwise the time it sleeps until.
  bool FLooking = false;
  TClock::time_point FSleepUntil = TClock::time_point::max();
  quint64 FWakeUps = 0;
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
  TClock::time_point due;
  {
    std::lock_guard<std::mutex> guard(FState->Mutex);
    FState->Waiting = ASocket >= 0;
    FState->Ended = false;
    FState->Socket = ASocket;
    FState->ThreadID = AThreadID;
    ++FState->Wait;
    FState->IdleSeen = 0;
    FState->AnswerSeconds = FState->Times.AnswerSeconds;
    FState->NextCheck = TClock::now() + std::chrono::milliseconds(FState->Times.FirstCheckMs);
    due = FState->NextCheck;
    if (!FState->Waiting) return;
  }
  TWatcher::Instance().Wake(due);
}

void TLinkWatch::End() {
  std::lock_guard<std::mutex> guard(FState->Mutex);
  FState->Waiting = false;
}

bool TLinkWatch::Ended() const {
  std::lock_guard<std::mutex> guard(FState->Mutex);
  return FState->Ended;
}

quint64 TLinkWatch::WakeUps() {
  return TWatcher::Instance().WakeUps();
}

}  // namespace pelok
