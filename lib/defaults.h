#pragma once
// Program-wide values of the model (current fraction type, tax table, point rules, ...)
// live in their own modules; each module registers how to put its values back to the
// start-of-program state, and ResetProgramDefaults runs them all (tests run it before
// every test).

namespace pelok {

using TResetProc = void (*)();

// Registers a reset procedure; returns true so that it can initialise a static flag:
//   namespace { const bool registered = RegisterProgramDefault(&ResetMoneyDefaults); }
bool RegisterProgramDefault(TResetProc AProc);
void ResetProgramDefaults();

// Added to the company number read from a member card of the first format, which was
// issued when company numbers were smaller (shared setting Compatibility /
// CompanyIDDifferenceForVer1, 1000 by default).
int CompanyIDDifferenceForVer1();
void SetCompanyIDDifferenceForVer1(int AValue);

}  // namespace pelok
