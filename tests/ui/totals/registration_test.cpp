/*
 * Hands RegisterTotalScreens to the shell fixture, which is to open each screen class that it
 * registers.
 */
#include <gtest/gtest.h>

#include "tests/support/shellfixture.h"
#include "ui/totals/totalregistration.h"

namespace pelok {
namespace {

using TotalRegistrationTest = test::TShellTest;

TEST_F(TotalRegistrationTest, EveryRegisteredClassOpensOnTheContext) {
  ExpectRegisteredClassesOpen(RegisterTotalScreens);
}

}  // namespace
}  // namespace pelok
