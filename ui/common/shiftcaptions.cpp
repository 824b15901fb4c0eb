#include "ui/common/shiftcaptions.h"

#include "databases/inifiles.h"
#include "lib/schedulecaptions.h"

namespace pelok {

void LoadShiftCaptions(const TCustomIniFile& ASetting) {
  static const char16_t* const defaults[ShiftCaptionCount] = {u"○", u"休", u"外", u"講"};
  for (int i = 0; i < ShiftCaptionCount; ++i)
    ShiftCaptions()[i] =
        ASetting.ReadString(QStringLiteral("Timecard"), QStringLiteral("ShiftCaption_%1").arg(i),
                            QString::fromUtf16(defaults[i]));
}

}  // namespace pelok
