/*
 * Brings a worker's function to the main thread through Qt's event queue and lets the worker block
 * until it has run or been dropped. The queued closure, the waiting handle and the gate share one
 * state, whose mutex decides every race between running and closing. A thread likewise shares its
 * control block with its owner, so either may outlive the other. Stopping goes flag first, gate
 * second, join last.
 */
#include "lib/handover.h"

#include <pthread.h>

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <exception>

namespace pelok {

// Done and Dropped are never both set: Close drops only items still in Pending, and an item leaves
// Pending before its work runs.
struct TMainThreadGate::TItem {
  std::function<void()> Work;
  std::thread::id Worker;
  bool Done = false;
  bool Dropped = false;
  std::exception_ptr Error;
};

struct TMainThreadGate::TState {
  // Guards the fields below and the outcome of each item. It is not held while work runs, so a
  // handler may itself call Close or Serving.
  std::mutex Mutex;
  std::condition_variable Finished;
  bool Closed = false;
  std::vector<std::shared_ptr<TItem>> Pending;
  std::vector<std::thread::id> Serving;  // the workers whose hand-over runs now (nested)
};

TMainThreadGate::TMainThreadGate() : FState(std::make_shared<TState>()) {}

TMainThreadGate::~TMainThreadGate() {
  Close();
}

bool TMainThreadGate::Run(const std::function<void()>& AWork) {
  return Post(AWork).Wait();
}

TMainThreadGate::THandOver TMainThreadGate::Post(const std::function<void()>& AWork) {
  THandOver handOver;
  QCoreApplication* app = QCoreApplication::instance();
  // Queuing from the main thread and then waiting would deadlock, as its event loop could not
  // reach the item.
  if (!app || QThread::currentThread() == app->thread()) {
    {
      std::lock_guard<std::mutex> lock(FState->Mutex);
      handOver.FRefused = FState->Closed;
    }
    if (!handOver.FRefused) AWork();
    return handOver;
  }
  // The state is shared: a hand-over that reaches the main thread after the gate (and
  // its device) is gone finds itself dropped and does nothing, and a worker that wakes
  // after the gate is gone touches only the state.
  std::shared_ptr<TState> state = FState;
  auto item = std::make_shared<TItem>();
  item->Work = AWork;
  item->Worker = std::this_thread::get_id();
  {
    std::lock_guard<std::mutex> lock(state->Mutex);
    // Check and push share one lock, so Close either finds the item in Pending or has already made
    // this refuse it.
    if (state->Closed) {
      handOver.FRefused = true;
      return handOver;
    }
    state->Pending.push_back(item);
  }
  QMetaObject::invokeMethod(
      app,
      [state, item] {
        {
          std::lock_guard<std::mutex> guard(state->Mutex);
          if (item->Dropped) return;
          // From here the work is committed: a later Close no longer drops it, and the worker
          // waits for its real end.
          std::erase(state->Pending, item);
          state->Serving.push_back(item->Worker);
        }
        std::exception_ptr error;
        try {
          item->Work();
        } catch (...) {
          // Kept for Wait to rethrow on the worker, so that it does not escape into Qt's event
          // loop.
          error = std::current_exception();
        }
        std::lock_guard<std::mutex> guard(state->Mutex);
        auto serving = std::find(state->Serving.begin(), state->Serving.end(), item->Worker);
        if (serving != state->Serving.end()) state->Serving.erase(serving);
        item->Error = error;
        item->Done = true;
        state->Finished.notify_all();
      },
      Qt::QueuedConnection);
  handOver.FState = state;
  handOver.FItem = item;
  return handOver;
}

bool TMainThreadGate::THandOver::Wait() {
  if (FRefused) return false;
  if (!FItem) return true;
  std::unique_lock<std::mutex> lock(FState->Mutex);
  FState->Finished.wait(lock, [&] { return FItem->Done || FItem->Dropped; });
  if (FItem->Error) std::rethrow_exception(FItem->Error);
  return FItem->Done;
}

void TMainThreadGate::Close() {
  std::lock_guard<std::mutex> lock(FState->Mutex);
  FState->Closed = true;
  for (const auto& item : FState->Pending) item->Dropped = true;
  FState->Pending.clear();
  FState->Finished.notify_all();
}

// Items dropped earlier stay dropped, since that mark is on the item and not on the gate.
void TMainThreadGate::Open() {
  std::lock_guard<std::mutex> lock(FState->Mutex);
  FState->Closed = false;
}

bool TMainThreadGate::Serving(std::thread::id AID) const {
  std::lock_guard<std::mutex> lock(FState->Mutex);
  return std::find(FState->Serving.begin(), FState->Serving.end(), AID) != FState->Serving.end();
}

bool TDeviceThread::TControl::Sleep(int AMs) {
  std::unique_lock<std::mutex> lock(FMutex);
  return !FWake.wait_for(lock, std::chrono::milliseconds(AMs), [this] { return FStop.load(); });
}

TDeviceThread::TDeviceThread(const QString& AName, TWork AWork)
    : FControl(std::make_shared<TControl>()) {
  // The system keeps 15 bytes of a thread's name.
  const QByteArray name = AName.toUtf8().left(15);
  FThread = std::thread([control = FControl, work = std::move(AWork), name] {
    pthread_setname_np(pthread_self(), name.constData());
    work(*control);
    control->FFinished = true;
  });
  // Kept apart because FThread's own id becomes empty after a join or detach.
  FID = FThread.get_id();
}

TDeviceThread::~TDeviceThread() {
  Stop();
}

void TDeviceThread::RequestStop() {
  {
    // The lock matters although the flag is atomic: without it the store could fall between
    // Sleep's check and its blocking, and the wake-up would be lost.
    std::lock_guard<std::mutex> lock(FControl->FMutex);
    FControl->FStop = true;
  }
  FControl->FWake.notify_all();
}

void TDeviceThread::Stop(const TMainThreadGate* AGate) {
  RequestStop();
  if (!FThread.joinable()) return;
  if (FThread.get_id() == std::this_thread::get_id() || (AGate && AGate->Serving(FID)))
    FThread.detach();
  else
    FThread.join();
}

void TDeviceThreads::Start(const QString& AName, TDeviceThread::TWork AWork) {
  std::erase_if(FThreads, [](const std::unique_ptr<TDeviceThread>& t) { return t->Finished(); });
  FThreads.push_back(std::make_unique<TDeviceThread>(AName, std::move(AWork)));
}

void TDeviceThreads::StopAll(TMainThreadGate* AGate) {
  // Flagging all threads first lets them wind down side by side. Joining before the gate closes
  // would deadlock with a worker waiting for this thread.
  for (auto& thread : FThreads) thread->RequestStop();
  if (AGate) AGate->Close();
  for (auto& thread : FThreads) thread->Stop(AGate);
  FThreads.clear();
}

bool TDeviceThreads::Any() const {
  return std::any_of(FThreads.begin(), FThreads.end(),
                     [](const std::unique_ptr<TDeviceThread>& t) { return !t->Finished(); });
}

}  // namespace pelok
