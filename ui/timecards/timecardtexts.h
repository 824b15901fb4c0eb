#pragma once
// What the time card screens share: the text of a time of day.

#include <QString>

#include "lib/hmtime.h"

namespace pelok {

// "09:05": hours and minutes, two digits each.
inline QString HHNN(const THMTime& ATime) {
  return ATime.ToString(QStringLiteral("hh:nn"));
}

}  // namespace pelok
