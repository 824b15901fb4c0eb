#pragma once
// Reads the short shift captions (ShiftCaptions, lib/schedulecaptions.h) from the
// workstation's settings, so that the schedule list and the time-card screens show the same.

namespace pelok {

class TCustomIniFile;

// Section "Timecard", keys "ShiftCaption_0" .. "ShiftCaption_3".
void LoadShiftCaptions(const TCustomIniFile& ASetting);

}  // namespace pelok
