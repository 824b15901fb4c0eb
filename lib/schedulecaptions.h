#pragma once
// The captions of a planned shift: the short captions of the four shift kinds that the
// schedule list and the time-card screens show (read from the workstation's settings), and
// the caption and colour of one staff member's plan of a day.

#include <QString>
#include <array>

#include "lib/masteritems.h"
#include "lib/timecards.h"

namespace pelok {

constexpr int ShiftCaptionCount = 4;

// Indexed by TTimeCardShift; "○", "休", "外", "講" at the start of the program.
std::array<QString, ShiftCaptionCount>& ShiftCaptions();

// The caption of the plan from the shift details among ADetails (other masters are passed
// over) (short: the short shift captions and the details' display names;
// else the kinds' full captions and the details' names), also stored as the plan's Name. The
// plan's Color becomes the colour of the detail that gives the colour (the second half's of a
// half day, the whole day's otherwise) when that detail exists and is visible, else 0.
QString ApplyScheduleCaption(TLegacySchedule& ASchedule, const TMasterList& ADetails,
                             bool AShortName);

}  // namespace pelok
