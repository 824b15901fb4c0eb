// The way of the workers to the main thread: run there, errors back to the worker,
// and nothing run once the device's gate is closed.

#include "lib/handover.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "tests/devices/natectestlib.h"

namespace pelok {
namespace {

using test::WaitUntil;

TEST(HandOverTest, WorkRunsOnTheMainThreadAndItsErrorReachesTheWorker) {
  TMainThreadGate gate;
  std::atomic<int> state{0};
  std::thread::id ranOn;
  std::thread worker([&] {
    if (gate.Run([&] { ranOn = std::this_thread::get_id(); })) state = 1;
    try {
      gate.Run([] { throw std::runtime_error("handler failed"); });
    } catch (const std::runtime_error&) {
      state = 2;
    }
  });
  EXPECT_TRUE(WaitUntil([&] { return state == 2; }));
  worker.join();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(HandOverTest, AClosedGateDropsWaitingWorkAndRefusesNewWork) {
  TMainThreadGate gate;
  bool ran = false;
  std::atomic<int> result{-1};
  TDeviceThread thread(QStringLiteral("Test.HandOver"), [&](TDeviceThread::TControl&) {
    result = gate.Run([&] { ran = true; }) ? 1 : 0;
  });
  // The work waits for the main thread, which closes the gate instead of running it.
  QThread::msleep(20);
  gate.Close();
  thread.Stop();
  EXPECT_EQ(result, 0);
  WaitUntil([] { return false; }, 20);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(gate.Run([&] { ran = true; }));
  gate.Open();
  EXPECT_TRUE(gate.Run([&] { ran = true; }));
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace pelok
