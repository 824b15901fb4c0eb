#include "lib/clock.h"

#include <QDateTime>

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
  return FromQDateTime(QDateTime::currentDateTime());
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
