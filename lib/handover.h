#pragma once
// Worker threads (of the devices, of the application's timer and checks) and their way to
// the main thread.
//
// A device's worker hands each result to the main thread and waits until it has run there
// (the card arrived, the card was read). The gate belongs to one device: closing it (the
// device closes or is destroyed) drops the hand-overs still waiting and refuses new ones,
// so a worker never runs code on a device that is gone and the main thread can join a
// worker that was waiting for it.

#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pelok {

class TMainThreadGate {
  struct TState;
  struct TItem;

 public:
  // Work handed over without waiting for it (Post): Wait tells how it ended.
  class THandOver {
   public:
    THandOver() = default;
    // Waits until the work has run (true) or was dropped (false); an exception of the
    // work reaches the caller. A handle of no work (default) gives true at once.
    bool Wait();

   private:
    friend class TMainThreadGate;
    std::shared_ptr<TState> FState;
    std::shared_ptr<TItem> FItem;
    bool FRefused = false;
  };

  TMainThreadGate();
  ~TMainThreadGate();
  TMainThreadGate(const TMainThreadGate&) = delete;
  TMainThreadGate& operator=(const TMainThreadGate&) = delete;

  // Runs AWork on the main thread and returns once it has run (true) or was dropped
  // (false). On the main thread, or without a Qt application, AWork runs at once. An
  // exception of AWork reaches the caller.
  bool Run(const std::function<void()>& AWork);
  // Queues AWork for the main thread and returns at once, so the worker can go on with
  // its next step meanwhile; it waits on the handle before it hands over more, which keeps
  // it at most one piece ahead. On the main thread, or without a Qt application, AWork
  // runs at once (its exception leaves Post). A closed gate refuses: Wait gives false.
  THandOver Post(const std::function<void()>& AWork);
  // Drops the waiting hand-overs and refuses new ones until Open.
  void Close();
  void Open();
  // True while the main thread runs a hand-over of the thread AID (its caller cannot join
  // that thread, which waits for the hand-over to end).
  bool Serving(std::thread::id AID) const;

 private:
  std::shared_ptr<TState> FState;
};

// A worker thread of a device. The work gets the thread's stop flag and checks it between
// steps; Stop sets it and joins.
class TDeviceThread {
 public:
  class TControl {
   public:
    bool Stopped() const { return FStop.load(); }
    // Sleeps AMs milliseconds; returns early (false) when the thread is stopped.
    bool Sleep(int AMs);

   private:
    friend class TDeviceThread;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FFinished{false};
    std::mutex FMutex;
    std::condition_variable FWake;
  };
  using TWork = std::function<void(TControl&)>;

  // Starts AWork at once on a thread named AName (cut to the system's 15 characters).
  TDeviceThread(const QString& AName, TWork AWork);
  // Stop.
  ~TDeviceThread();
  TDeviceThread(const TDeviceThread&) = delete;
  TDeviceThread& operator=(const TDeviceThread&) = delete;

  // Sets the stop flag and joins. When the main thread is running a hand-over of this
  // thread through AGate (a handler that closes the device), the thread cannot end
  // before the hand-over does: it is left to end by itself, touching nothing but its
  // control block after the hand-over.
  void Stop(const TMainThreadGate* AGate = nullptr);
  void RequestStop();
  bool Finished() const { return FControl->FFinished.load(); }
  std::thread::id ID() const { return FID; }

 private:
  std::shared_ptr<TControl> FControl;
  std::thread FThread;
  std::thread::id FID;
};

// The threads of one device: started, reaped once finished, stopped together.
class TDeviceThreads {
 public:
  ~TDeviceThreads() { StopAll(nullptr); }
  void Start(const QString& AName, TDeviceThread::TWork AWork);
  // Stops every thread: first the flags, then AGate is closed (dropping what the threads
  // wait for on the main thread), then each is joined.
  void StopAll(TMainThreadGate* AGate);
  bool Any() const;

 private:
  std::vector<std::unique_ptr<TDeviceThread>> FThreads;
};

}  // namespace pelok
