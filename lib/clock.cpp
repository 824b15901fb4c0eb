#include "lib/clock.h"

#include <QDateTime>
#include <algorithm>
#include <ctime>

namespace pelok {

namespace {

std::function<TDateTime()>& ClockFunction() {
  static std::function<TDateTime()> clock;
  return clock;
}

}  // namespace

TDateTime Now() {
  const auto& clock = ClockFunction();
  if (clock) return clock();
#ifdef _WIN32
  return FromQDateTime(QDateTime::currentDateTime());
#else
  // QDateTime's local time asks the file system for the zone rules on every call, which
  // loops that make thousands of objects (each stamped with now) pay for; localtime_r
  // reads them once. Those loops also stay within one second, whose parts and day are
  // kept.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  thread_local time_t second = -1;
  thread_local tm parts{};
  thread_local TDate day = 0;
  if (now.tv_sec != second) {
    localtime_r(&now.tv_sec, &parts);
    day = EncodeDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    second = now.tv_sec;
  }
  return ComposeDateTime(day, EncodeTime(parts.tm_hour, parts.tm_min, std::min(parts.tm_sec, 59),
                                         static_cast<int>(now.tv_nsec / 1000000)));
#endif
}

TDate Date() {
  return DateOf(Now());
}

TTime Time() {
  return TimeOf(Now());
}

void SetClock(std::function<TDateTime()> AClock) {
  ClockFunction() = std::move(AClock);
}

void ResetClock() {
  ClockFunction() = nullptr;
}

}  // namespace pelok
