/*
 * Hands the time card screens' registration function to the shell fixture, which checks that the
 * registered classes open.
 */
#include <gtest/gtest.h>

#include "tests/support/shellfixture.h"
#include "ui/timecards/timecardregistration.h"

namespace pelok {
namespace {

using TimeCardRegistrationTest = test::TShellTest;

TEST_F(TimeCardRegistrationTest, EveryRegisteredClassOpensOnTheContext) {
  ExpectRegisteredClassesOpen(RegisterTimeCardScreens);
}

}  // namespace
}  // namespace pelok
