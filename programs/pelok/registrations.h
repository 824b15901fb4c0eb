#pragma once
// The feature folders that make up the main program, in the order their registrations run.
// main() hands them to RunPelok; the registration test runs the same list.

#include <vector>

#include "ui/customers/customerregistration.h"
#include "ui/front/frontregistration.h"
#include "ui/masters/masterregistration.h"
#include "ui/shell/screenregistry.h"
#include "ui/shell/shellregistration.h"
#include "ui/timecards/timecardregistration.h"
#include "ui/totals/totalregistration.h"

namespace pelok {

inline std::vector<TFeatureRegistration> PelokRegistrations() {
  return {RegisterShellScreens,  RegisterFrontScreens,    RegisterCustomerScreens,
          RegisterMasterScreens, RegisterTimeCardScreens, RegisterTotalScreens};
}

}  // namespace pelok
