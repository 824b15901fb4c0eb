#include <gtest/gtest.h>

#include "tests/support/shellfixture.h"
#include "ui/front/frontregistration.h"

namespace pelok {
namespace {

using FrontRegistrationTest = test::TShellTest;

TEST_F(FrontRegistrationTest, EveryRegisteredClassOpensOnTheContext) {
  // The card system widget says once that its reader-writer cannot be made here.
  FBoxes.AcceptAll();
  ExpectRegisteredClassesOpen(RegisterFrontScreens);
}

}  // namespace
}  // namespace pelok
