#pragma once
// What the target screens share: the month's target of a totals screen's shop and staff
// member, and its input through the target editor that the masters register by name.

#include <memory>

#include "lib/scores.h"

namespace pelok {

class TCustomTotalizationForm;
class TPelokDatabase;

// The stored target of AForm's shop, staff member and term month; without one a new target
// of theirs with every value 0, and AStored false.
std::unique_ptr<TTarget> LoadTermTarget(const TCustomTotalizationForm& AForm,
                                        TPelokDatabase& ADatabase, bool& AStored);
// Edits the month's target (a new one named after the staff member, else the shop, and the
// term) with the registered target editor and stores it on OK. Whether it was stored.
bool EditTermTarget(const TCustomTotalizationForm& AForm, TPelokDatabase& ADatabase);

}  // namespace pelok
