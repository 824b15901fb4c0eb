/*
 * Delivers typed messages to their subscribers and moves a worker's send to the main thread. A
 * main-thread send, or one made without an application object, goes straight to DeliverHere. A
 * worker instead lists a THandOver from its own stack in FPending, queues ProcessPending and
 * sleeps until Done is set. FMutex guards the subscriptions, the pending list, the shutdown flag
 * and the outcome of each hand-over.
 */
#include "lib/messages.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <condition_variable>

namespace pelok {

// One message a worker waits to see delivered on the main thread.
struct TMessageManager::THandOver {
  std::type_index Type;
  const void* Sender;
  // Not copied: the sender stays blocked until Done, which keeps the value alive.
  const void* Value;
  std::exception_ptr Error;
  bool Done = false;
  std::condition_variable Finished;
};

TMessageManager& TMessageManager::DefaultManager() {
  static TMessageManager manager;
  return manager;
}

int TMessageManager::Add(std::type_index AType, QObject* ASubscriber, TRawHandler AHandler) {
  std::lock_guard<std::mutex> lock(FMutex);
  const int id = FNextID++;
  // HasSubscriber is kept because a null QPointer alone cannot tell a destroyed subscriber from a
  // subscription made without one, which has to stay.
  FSubscriptions.push_back(
      {id, AType, QPointer<QObject>(ASubscriber), ASubscriber != nullptr, std::move(AHandler)});
  return id;
}

void TMessageManager::Unsubscribe(int AID) {
  std::lock_guard<std::mutex> lock(FMutex);
  std::erase_if(FSubscriptions, [AID](const TSubscription& s) { return s.ID == AID; });
}

void TMessageManager::DeliverHere(std::type_index AType, const void* ASender, const void* AValue) {
  std::vector<TRawHandler> handlers;
  {
    std::lock_guard<std::mutex> lock(FMutex);
    // Every delivery drops the subscriptions of destroyed objects, whatever their message type.
    std::erase_if(FSubscriptions,
                  [](const TSubscription& s) { return s.HasSubscriber && !s.Subscriber; });
    for (const TSubscription& s : FSubscriptions)
      if (s.Type == AType) handlers.push_back(s.Handler);
  }
  // Handlers run without the lock: one may subscribe or send in turn.
  std::exception_ptr first;
  for (const TRawHandler& handler : handlers) {
    try {
      handler(ASender, AValue);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void TMessageManager::Deliver(std::type_index AType, const void* ASender, const void* AValue) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    DeliverHere(AType, ASender, AValue);
    return;
  }
  THandOver handOver{AType, ASender, AValue, nullptr, false, {}};
  std::unique_lock<std::mutex> lock(FMutex);
  // Tested under the same lock as the push, so SetShutdown either finds the entry or the worker
  // sees the flag; otherwise a worker could wait forever.
  if (FShutdown) return;
  FPending.push_back(&handOver);
  lock.unlock();
  // Queued, not blocking-queued: the worker waits on its own hand-over, which the main
  // thread also serves from ProcessPending when it waits for the worker.
  QMetaObject::invokeMethod(
      app, [this] { ProcessPending(); }, Qt::QueuedConnection);
  lock.lock();
  // The main thread may finish before this wait begins; testing Done covers that and spurious
  // wake-ups.
  handOver.Finished.wait(lock, [&] { return handOver.Done; });
  if (handOver.Error) std::rethrow_exception(handOver.Error);
}

void TMessageManager::SetShutdown(bool AValue) {
  std::lock_guard<std::mutex> lock(FMutex);
  FShutdown = AValue;
  if (!AValue) return;
  for (THandOver* handOver : FPending) {
    handOver->Done = true;
    handOver->Finished.notify_all();
  }
  FPending.clear();
}

bool TMessageManager::Shutdown() {
  std::lock_guard<std::mutex> lock(FMutex);
  return FShutdown;
}

void TMessageManager::ProcessPending() {
  for (;;) {
    std::vector<THandOver*> pending;
    {
      std::lock_guard<std::mutex> lock(FMutex);
      // Taking the whole batch lets a handler call ProcessPending again without meeting the same
      // entries. The outer loop fetches those added meanwhile.
      pending.swap(FPending);
    }
    if (pending.empty()) return;
    for (THandOver* handOver : pending) {
      std::exception_ptr error;
      try {
        DeliverHere(handOver->Type, handOver->Sender, handOver->Value);
      } catch (...) {
        error = std::current_exception();
      }
      // Locked only now, because DeliverHere takes FMutex itself.
      std::lock_guard<std::mutex> lock(FMutex);
      handOver->Error = error;
      handOver->Done = true;
      // Notified under the lock: once it is free the worker may return and destroy the hand-over.
      handOver->Finished.notify_all();
    }
  }
}

}  // namespace pelok
