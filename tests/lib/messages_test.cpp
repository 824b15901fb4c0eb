#include "lib/messages.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>

namespace pelok {
namespace {

struct TPing {
  int Value = 0;
};

TEST(MessageManagerTest, SubscriptionsEndWithTheirSubscriberAndErrorsReachTheSender) {
  TMessageManager manager;
  std::vector<int> heard;
  auto first = std::make_unique<QObject>();
  QObject second;
  manager.SubscribeToMessage<TPing>(first.get(),
                                    [&](const void*, const TPing& A) { heard.push_back(A.Value); });
  const int id = manager.SubscribeToMessage<TPing>(&second, [&](const void*, const TPing& A) {
    heard.push_back(-A.Value);
    throw std::runtime_error("refresh failed");
  });
  manager.SubscribeToMessage<int>(&second, [&](const void*, const int&) { heard.push_back(99); });
  // Every subscriber of the type runs; the failure comes afterwards.
  EXPECT_THROW(manager.SendMessage(this, TPing{1}), std::runtime_error);
  EXPECT_EQ(heard, (std::vector<int>{1, -1}));
  first.reset();
  manager.Unsubscribe(id);
  manager.SendMessage(this, TPing{2});
  EXPECT_EQ(heard, (std::vector<int>{1, -1}));
}

TEST(MessageManagerTest, ShutdownReleasesAWaitingWorkerAndLaterSendsReturnUndelivered) {
  TMessageManager manager;
  QObject subscriber;
  std::vector<int> heard;
  manager.SubscribeToMessage<TPing>(&subscriber,
                                    [&](const void*, const TPing& A) { heard.push_back(A.Value); });
  std::atomic<int> sent{0};
  // The main thread does not serve: it waits for the worker as a closing program does.
  std::thread worker([&] {
    manager.SendMessage(this, TPing{1});
    ++sent;
    manager.SendMessage(this, TPing{2});
    ++sent;
  });
  QThread::msleep(20);
  EXPECT_EQ(sent, 0);
  manager.SetShutdown(true);
  worker.join();
  EXPECT_EQ(sent, 2);
  manager.ProcessPending();
  EXPECT_TRUE(heard.empty());
  // Open again, a worker's send is delivered once the main thread serves it.
  manager.SetShutdown(false);
  std::atomic<bool> done{false};
  std::thread again([&] {
    manager.SendMessage(this, TPing{3});
    done = true;
  });
  while (!done) {
    manager.ProcessPending();
    QThread::msleep(1);
  }
  again.join();
  EXPECT_EQ(heard, (std::vector<int>{3}));
}

}  // namespace
}  // namespace pelok
