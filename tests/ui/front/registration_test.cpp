#include <gtest/gtest.h>

#include "tests/support/shellfixture.h"
#include "ui/front/frontregistration.h"

namespace pelok {
namespace {

using FrontRegistrationTest = test::TShellTest;

TEST_F(FrontRegistrationTest, EveryRegisteredClassOpensOnTheContext) {
  ExpectRegisteredClassesOpen(RegisterFrontScreens);
}

}  // namespace
}  // namespace pelok
