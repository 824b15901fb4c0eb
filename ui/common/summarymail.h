#pragma once
// The daily sales mail of a shop's day: the day's and the month's summary figures named by
// the SummaryMail settings, composed in the registered mail composer, stored after OK with
// its account and new recipients remembered. The shop totals and the paid slip list send
// the same mail.

#include <memory>

#include "lib/datetime.h"

namespace pelok {

class TCustomTotalizationForm;
class TMail;

// The mail of ADate for AForm's shop and display tax type, as the composer receives it.
std::unique_ptr<TMail> NewSummaryMail(TCustomTotalizationForm& AForm, TDateTime ADate);
// Composes the mail of ADate; after OK stores it, writes its account and appends its new
// recipients (compared without case) to the stored ones. Cancel stores and writes nothing.
// False when nothing was stored (no composer, or Cancel).
bool SendSummaryMail(TCustomTotalizationForm& AForm, TDateTime ADate);

}  // namespace pelok
