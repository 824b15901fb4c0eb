/*
 * Passes the customer area's registration function to the shell fixture's shared check instead of
 * listing screens here.
 */
#include <gtest/gtest.h>

#include "tests/support/shellfixture.h"
#include "ui/customers/customerregistration.h"

namespace pelok {
namespace {

using CustomerRegistrationTest = test::TShellTest;

TEST_F(CustomerRegistrationTest, EveryRegisteredClassOpensOnTheContext) {
  ExpectRegisteredClassesOpen(RegisterCustomerScreens);
}

}  // namespace
}  // namespace pelok
