#pragma once
// The national holidays of Japan under the Act on National Holidays as amended: the named
// holidays, the substitute holidays (振替休日) and the days between two holidays
// (国民の休日). Generated from the rules, so a fresh installation can seed its calendar
// without a data file. The equinox days come from the standard approximation formula,
// which holds for 1900..2150; years outside 1948..2150 have no holidays here.

#include <QString>
#include <vector>

#include "lib/datetime.h"

namespace pelok {

struct TNationalHoliday {
  TDateTime Date;
  QString Name;
};

constexpr int NationalHolidayFirstYear = 1948;
constexpr int NationalHolidayLastYear = 2150;

// The holidays of one year, sorted by date. The act took effect on 1948-07-20, so 1948
// starts with the autumnal equinox day.
std::vector<TNationalHoliday> NationalHolidays(int AYear);

// The day of March (of September) of the equinox day; 0 outside 1900..2150.
int VernalEquinoxDay(int AYear);
int AutumnalEquinoxDay(int AYear);

}  // namespace pelok
