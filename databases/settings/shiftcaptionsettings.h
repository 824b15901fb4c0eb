#pragma once
// The "Timecard" section's shift captions in the workstation's settings file, each key and
// its default written once: the marks the schedule list shows for each kind of shift, in the
// order of the kinds. They are set in the store by hand.

#include <QString>

namespace pelok {

class TCustomIniFile;

struct TShiftCaptionSettings {
  QString ShiftCaption0 = QStringLiteral("○");
  QString ShiftCaption1 = QStringLiteral("休");
  QString ShiftCaption2 = QStringLiteral("外");
  QString ShiftCaption3 = QStringLiteral("講");
};
TShiftCaptionSettings ReadShiftCaptionSettings(const TCustomIniFile& AIni);

}  // namespace pelok
