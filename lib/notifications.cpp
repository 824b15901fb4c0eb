/*
 * Stamps a new notice with one clock reading, so its registration and update times start equal.
 */
#include "lib/notifications.h"

#include "lib/clock.h"

namespace pelok {

TNotification::TNotification() {
  FRegisterTime = Now();
  FUpdateTime = FRegisterTime;
}

TNotification::~TNotification() = default;

}  // namespace pelok
