#pragma once
// Waits on the event loop for a condition, then checks it as GoogleTest does. Qt's QTRY_
// macros report to QtTest's own log and return: under GoogleTest a time-out would pass.
// Also: letting a window's layouts settle.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

// Runs the event loop until CONDITION holds or TIMEOUT_MS milliseconds passed; then expects
// (the test goes on) or asserts (the test ends) that it holds.
#define PELOK_TRY_EXPECT(CONDITION, TIMEOUT_MS)                               \
  EXPECT_TRUE(QTest::qWaitFor([&] { return bool(CONDITION); }, (TIMEOUT_MS))) \
      << "waited " << (TIMEOUT_MS) << " ms for: " #CONDITION
#define PELOK_TRY_ASSERT(CONDITION, TIMEOUT_MS)                               \
  ASSERT_TRUE(QTest::qWaitFor([&] { return bool(CONDITION); }, (TIMEOUT_MS))) \
      << "waited " << (TIMEOUT_MS) << " ms for: " #CONDITION

// The same for a value that must come to equal EXPECTED; a failure shows both values.
#define PELOK_TRY_EXPECT_EQ(ACTUAL, EXPECTED, TIMEOUT_MS)                           \
  do {                                                                              \
    (void)QTest::qWaitFor([&] { return (ACTUAL) == (EXPECTED); }, (TIMEOUT_MS));    \
    EXPECT_EQ(ACTUAL, EXPECTED) << "after waiting up to " << (TIMEOUT_MS) << " ms"; \
  } while (false)

namespace pelok::test {

// Runs the posted events and the ones they post in turn, as a running program's event loop
// does. One processEvents() leaves what is posted while it runs for the next call: a layout
// run that resizes a screen, whose resize changes a layout again, would otherwise be
// checked half done (stale sizes and positions, and a least width not yet grown).
inline void SettleEvents() {
  for (int pass = 0; pass < 10; ++pass) QCoreApplication::processEvents();
}

}  // namespace pelok::test
