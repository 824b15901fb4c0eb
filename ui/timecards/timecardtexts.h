#pragma once
// What the time card screens share: the sections of the settings they keep, and the text
// of a time of day.

#include <QString>

#include "lib/hmtime.h"

namespace pelok {

// The settings sections of the attendance screens and of the time card screens.
inline const QString AttendanceSection = QStringLiteral("Attendance");
inline const QString TimeCardSection = QStringLiteral("TimeCard");

// "09:05": hours and minutes, two digits each.
inline QString HHNN(const THMTime& ATime) {
  return ATime.ToString(QStringLiteral("hh:nn"));
}

}  // namespace pelok
