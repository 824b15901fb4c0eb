/*
 * Reads the four shift captions from the "Timecard" section through a key table; there is no
 * writer here.
 */
#include "databases/settings/shiftcaptionsettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

// The stored names carry an underscore that the field names lack; changing one would lose the
// caption already stored.
const TSettingKey<TShiftCaptionSettings> ShiftCaptionKeys[] = {
    {"ShiftCaption_0", &TShiftCaptionSettings::ShiftCaption0},
    {"ShiftCaption_1", &TShiftCaptionSettings::ShiftCaption1},
    {"ShiftCaption_2", &TShiftCaptionSettings::ShiftCaption2},
    {"ShiftCaption_3", &TShiftCaptionSettings::ShiftCaption3},
};

}  // namespace

TShiftCaptionSettings ReadShiftCaptionSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Timecard"), ShiftCaptionKeys);
}

}  // namespace pelok
