/*
 * Checks that the classes registered by RegisterMasterScreens open, by handing that function to
 * the shell fixture's shared check.
 */
#include <gtest/gtest.h>

#include "tests/support/shellfixture.h"
#include "ui/masters/masterregistration.h"

namespace pelok {
namespace {

using MasterRegistrationTest = test::TShellTest;

TEST_F(MasterRegistrationTest, EveryRegisteredClassOpensOnTheContext) {
  ExpectRegisteredClassesOpen(RegisterMasterScreens);
}

}  // namespace
}  // namespace pelok
