// The way of the workers to the main thread: run there, errors back to the worker,
// and nothing run once the device's gate is closed.

#include "lib/handover.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <chrono>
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

TEST(HandOverTest, PostedWorkRunsLaterAndItsHandleTellsTheOutcome) {
  TMainThreadGate gate;
  std::atomic<int> step{0};
  bool ran = false;
  std::thread worker([&] {
    TMainThreadGate::THandOver first = gate.Post([&] { ran = true; });
    // The worker goes on before the main thread has run the work.
    step = 1;
    if (first.Wait()) step = 2;
    TMainThreadGate::THandOver failing = gate.Post([] { throw std::runtime_error("failed"); });
    try {
      failing.Wait();
    } catch (const std::runtime_error&) {
      step = 3;
    }
  });
  // The main thread serves nothing meanwhile: the worker is not held up by it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (step < 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(step, 1);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(WaitUntil([&] { return step == 3; }));
  worker.join();
  EXPECT_TRUE(ran);

  // Work still waiting when the gate closes is dropped; a closed gate refuses at once.
  std::atomic<int> result{-1};
  ran = false;
  std::thread late([&] {
    TMainThreadGate::THandOver dropped = gate.Post([&] { ran = true; });
    step = 4;
    while (step != 5) std::this_thread::yield();
    result = dropped.Wait() ? 1 : 0;
  });
  while (step != 4) std::this_thread::yield();
  gate.Close();
  step = 5;
  late.join();
  EXPECT_EQ(result, 0);
  WaitUntil([] { return false; }, 20);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(gate.Post([&] { ran = true; }).Wait());
  EXPECT_TRUE(TMainThreadGate::THandOver().Wait());
}

}  // namespace
}  // namespace pelok
