#pragma once
// The process-wide message manager: typed publish and subscribe between the data layer
// and the screens. Subscribers always run on the main thread: a message sent there is
// delivered at once, one sent from a worker is handed to the main thread and the worker
// waits until every subscriber has run, so in both cases delivery is over when the send
// returns. A subscription ends when its subscriber object is destroyed.

#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>
#include <mutex>
#include <typeindex>
#include <vector>

namespace pelok {

class TMessageManager {
 public:
  template <class T>
  using THandler = std::function<void(const void* ASender, const T& AValue)>;

  // The manager of the program.
  static TMessageManager& DefaultManager();

  TMessageManager() = default;
  TMessageManager(const TMessageManager&) = delete;
  TMessageManager& operator=(const TMessageManager&) = delete;

  // Calls AHandler for every message of type T until ASubscriber is destroyed (or
  // Unsubscribe is called with the number returned).
  template <class T>
  int SubscribeToMessage(QObject* ASubscriber, THandler<T> AHandler) {
    return Add(typeid(T), ASubscriber, [AHandler](const void* ASender, const void* AValue) {
      AHandler(ASender, *static_cast<const T*>(AValue));
    });
  }
  void Unsubscribe(int AID);

  // Delivers AValue to the subscribers of T on the main thread before it returns. The
  // first exception a subscriber raises reaches the sender after all have run.
  template <class T>
  void SendMessage(const void* ASender, const T& AValue) {
    Deliver(typeid(T), ASender, &AValue);
  }

  // Runs the deliveries that workers are waiting for. The main thread calls it while it
  // waits for a worker without running its event loop, so the two never wait for each
  // other.
  void ProcessPending();

  // At the end of the program the main thread waits for its workers without serving their
  // hand-overs: while shut down, the hand-overs that wait are released undelivered and a
  // worker's send returns at once without delivering. Sends on the main thread still
  // deliver. SetShutdown(false) opens the hand-over again.
  void SetShutdown(bool AValue);
  bool Shutdown();

 private:
  using TRawHandler = std::function<void(const void*, const void*)>;
  struct TSubscription {
    int ID;
    std::type_index Type;
    QPointer<QObject> Subscriber;
    bool HasSubscriber;
    TRawHandler Handler;
  };
  struct THandOver;

  int Add(std::type_index AType, QObject* ASubscriber, TRawHandler AHandler);
  void Deliver(std::type_index AType, const void* ASender, const void* AValue);
  void DeliverHere(std::type_index AType, const void* ASender, const void* AValue);

  std::mutex FMutex;
  std::vector<TSubscription> FSubscriptions;
  std::vector<THandOver*> FPending;
  int FNextID = 1;
  bool FShutdown = false;
};

}  // namespace pelok
