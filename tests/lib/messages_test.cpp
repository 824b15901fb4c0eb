#include "lib/messages.h"

#include <gtest/gtest.h>

#include <QObject>
#include <memory>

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

}  // namespace
}  // namespace pelok
