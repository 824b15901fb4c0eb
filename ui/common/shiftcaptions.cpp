/*
 * Copies the stored captions into the shared ShiftCaptions array by index, so each call replaces
 * the earlier texts and caption 2, for example, lands at index 2.
 */
#include "ui/common/shiftcaptions.h"

#include "databases/settings/shiftcaptionsettings.h"
#include "lib/schedulecaptions.h"

namespace pelok {

void LoadShiftCaptions(const TCustomIniFile& ASetting) {
  const TShiftCaptionSettings stored = ReadShiftCaptionSettings(ASetting);
  const QString captions[ShiftCaptionCount] = {stored.ShiftCaption0, stored.ShiftCaption1,
                                               stored.ShiftCaption2, stored.ShiftCaption3};
  for (int i = 0; i < ShiftCaptionCount; ++i) ShiftCaptions()[i] = captions[i];
}

}  // namespace pelok
