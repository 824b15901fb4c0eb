#pragma once
// The holiday step of the time card adjuster: which days of the staff member's period
// are holidays. Either a number of holidays per holiday kind placed at random, with a
// holiday forced after too many working days in a row (ahtDefault), or two days off in
// every week (ahtFix2ByWeek). Both can turn the days the shop is closed into closing
// days. One placement object serves one run of the step.

#include <QString>
#include <vector>

#include "lib/timecardadjuster.h"

namespace pelok {

class THolidayPlacement {
 public:
  explicit THolidayPlacement(TTimecardAdjuster& AAdjuster) : FAdjuster(AAdjuster) {}
  THolidayPlacement(const THolidayPlacement&) = delete;
  THolidayPlacement& operator=(const THolidayPlacement&) = delete;

  // By the adjuster's AdjustHolidayType; returns 0.
  int AdjustHolidays();
  int AdjustHolidaysByCount();
  int AdjustHolidaysFix2ByWeek();

  // A holiday drawn by count: the first key of the bag (taken out) or the default
  // holiday key, tagged with the working days before it; the run starts again.
  void SetRandomHoliday(TLegacyTimeCard* ACard);
  // A holiday drawn for a week, with the default holiday key.
  void SetWeeklyHoliday(TLegacyTimeCard* ACard);

 private:
  void LogHeader();
  // The card becomes a holiday without ranges, tags or attendance.
  static void MakeHoliday(TLegacyTimeCard* ACard, const QString& AShiftDetailKey);

  TTimecardAdjuster& FAdjuster;
  // The holiday keys still to place, one entry per holiday.
  std::vector<QString> FKeyBag;
  // Days since the last holiday, counting the current day.
  int FRun = 0;
};

}  // namespace pelok
