#include "lib/nationalholidays.h"

#include <algorithm>
#include <set>
#include <utility>

namespace pelok {

namespace {

// Division rounding towards minus infinity; the equinox formula counts leap years before
// 1980 with negative quotients.
qint64 FloorDiv(qint64 A, qint64 B) {
  qint64 q = A / B;
  if ((A % B != 0) && ((A < 0) != (B < 0))) {
    --q;
  }
  return q;
}

// floor(AConstant + 0.242194 * (y - 1980) - floor((y - 1980) / 4)) in millionths of a day,
// so no binary fraction decides a day near the boundary. The older form of the formula
// writes the leap term as int((y - 1983) / 4) with truncation, which is the same count.
int EquinoxDay(int AYear, qint64 AConstantMicro) {
  const qint64 years = AYear - 1980;
  const qint64 micro = AConstantMicro + 242194 * years - 1000000 * FloorDiv(years, 4);
  return static_cast<int>(FloorDiv(micro, 1000000));
}

qint64 Day(int AYear, int AMonth, int ADay) {
  return DayNumberOf(EncodeDate(AYear, AMonth, ADay));
}

bool IsSunday(qint64 ADay) {
  return DayOfWeek(static_cast<TDateTime>(ADay)) == 1;
}

// The ANth Monday of a month (1-based).
qint64 NthMonday(int AYear, int AMonth, int ANth) {
  const qint64 first = Day(AYear, AMonth, 1);
  const int toMonday = (DayOfTheWeek(static_cast<TDateTime>(first)) == 1)
                           ? 0
                           : 8 - DayOfTheWeek(static_cast<TDateTime>(first));
  return first + toMonday + 7 * (ANth - 1);
}

using TDayName = std::pair<qint64, QString>;

// The named holidays (国民の祝日) of a year, unsorted; the special days of single years
// count as such, as their own laws made them.
std::vector<TDayName> NamedHolidays(int y) {
  std::vector<TDayName> days;
  const auto add = [&days](qint64 ADay, const QString& AName) { days.emplace_back(ADay, AName); };
  const auto on = [&add, y](int AMonth, int ADay, const QString& AName) {
    add(Day(y, AMonth, ADay), AName);
  };

  on(1, 1, QStringLiteral("元日"));

  if (y >= 2000) {
    add(NthMonday(y, 1, 2), QStringLiteral("成人の日"));
  } else {
    on(1, 15, QStringLiteral("成人の日"));
  }

  if (y >= 1967) {
    on(2, 11, QStringLiteral("建国記念の日"));
  }

  if (y <= 1988) {
    on(4, 29, QStringLiteral("天皇誕生日"));
  } else if (y <= 2018) {
    on(12, 23, QStringLiteral("天皇誕生日"));
  } else if (y >= 2020) {
    on(2, 23, QStringLiteral("天皇誕生日"));
  }

  on(3, VernalEquinoxDay(y), QStringLiteral("春分の日"));

  if (y >= 2007) {
    on(4, 29, QStringLiteral("昭和の日"));
    on(5, 4, QStringLiteral("みどりの日"));
  } else if (y >= 1989) {
    on(4, 29, QStringLiteral("みどりの日"));
  }

  on(5, 3, QStringLiteral("憲法記念日"));
  on(5, 5, QStringLiteral("こどもの日"));

  const QString marine = QStringLiteral("海の日");
  if (y == 2020) {
    on(7, 23, marine);
  } else if (y == 2021) {
    on(7, 22, marine);
  } else if (y >= 2003) {
    add(NthMonday(y, 7, 3), marine);
  } else if (y >= 1996) {
    on(7, 20, marine);
  }

  const QString mountain = QStringLiteral("山の日");
  if (y == 2020) {
    on(8, 10, mountain);
  } else if (y == 2021) {
    on(8, 8, mountain);
  } else if (y >= 2016) {
    on(8, 11, mountain);
  }

  const QString aged = QStringLiteral("敬老の日");
  if (y >= 2003) {
    add(NthMonday(y, 9, 3), aged);
  } else if (y >= 1966) {
    on(9, 15, aged);
  }

  on(9, AutumnalEquinoxDay(y), QStringLiteral("秋分の日"));

  if (y == 2020) {
    on(7, 24, QStringLiteral("スポーツの日"));
  } else if (y == 2021) {
    on(7, 23, QStringLiteral("スポーツの日"));
  } else if (y >= 2020) {
    add(NthMonday(y, 10, 2), QStringLiteral("スポーツの日"));
  } else if (y >= 2000) {
    add(NthMonday(y, 10, 2), QStringLiteral("体育の日"));
  } else if (y >= 1966) {
    on(10, 10, QStringLiteral("体育の日"));
  }

  on(11, 3, QStringLiteral("文化の日"));
  on(11, 23, QStringLiteral("勤労感謝の日"));

  switch (y) {
    case 1959:
      on(4, 10, QStringLiteral("皇太子明仁親王の結婚の儀"));
      break;
    case 1989:
      on(2, 24, QStringLiteral("昭和天皇の大喪の礼"));
      break;
    case 1990:
      on(11, 12, QStringLiteral("即位礼正殿の儀"));
      break;
    case 1993:
      on(6, 9, QStringLiteral("皇太子徳仁親王の結婚の儀"));
      break;
    case 2019:
      on(5, 1, QStringLiteral("天皇の即位の日"));
      on(10, 22, QStringLiteral("即位礼正殿の儀"));
      break;
    default:
      break;
  }

  // The act took effect on 1948-07-20; the days of 1948 before it were not its holidays.
  const qint64 inForce = Day(1948, 7, 20);
  std::erase_if(days, [inForce](const TDayName& d) { return d.first < inForce; });
  return days;
}

}  // namespace

int VernalEquinoxDay(int AYear) {
  if (AYear < 1900 || AYear > 2150) {
    return 0;
  }
  if (AYear <= 1979) {
    return EquinoxDay(AYear, 20835700);
  }
  if (AYear <= 2099) {
    return EquinoxDay(AYear, 20843100);
  }
  return EquinoxDay(AYear, 21851000);
}

int AutumnalEquinoxDay(int AYear) {
  if (AYear < 1900 || AYear > 2150) {
    return 0;
  }
  if (AYear <= 1979) {
    return EquinoxDay(AYear, 23258800);
  }
  if (AYear <= 2099) {
    return EquinoxDay(AYear, 23248800);
  }
  return EquinoxDay(AYear, 24248800);
}

std::vector<TNationalHoliday> NationalHolidays(int AYear) {
  std::vector<TNationalHoliday> result;
  if (AYear < NationalHolidayFirstYear || AYear > NationalHolidayLastYear) {
    return result;
  }

  std::vector<TDayName> days = NamedHolidays(AYear);
  std::set<qint64> named;
  for (const TDayName& d : days) {
    named.insert(d.first);
  }

  // 振替休日, in force from 1973-04-12. Until 2006 only the Monday after a Sunday holiday;
  // from 2007 the first day after it that is no named holiday (5/6 after a Sunday 5/4).
  const qint64 substituteFrom = Day(1973, 4, 12);
  const qint64 nextRuleFrom = Day(2007, 1, 1);
  const qint64 lastDay = Day(AYear, 12, 31);
  std::set<qint64> substitutes;
  for (const qint64 day : named) {
    if (day < substituteFrom || !IsSunday(day)) {
      continue;
    }
    qint64 next = day + 1;
    if (day >= nextRuleFrom) {
      while (named.count(next) != 0) {
        ++next;
      }
    } else if (named.count(next) != 0) {
      continue;
    }
    if (next <= lastDay) {
      substitutes.insert(next);
    }
  }

  // 国民の休日, in force from 1985-12-27: a day between two named holidays. Sundays and
  // substitute holidays stay what they are (the text before 2007 says so; the calendar
  // since then has no such Sunday).
  const qint64 betweenFrom = Day(1985, 12, 27);
  std::set<qint64> between;
  for (const qint64 day : named) {
    const qint64 candidate = day + 1;
    if (candidate >= betweenFrom && candidate <= lastDay && named.count(candidate) == 0 &&
        named.count(candidate + 1) != 0 && substitutes.count(candidate) == 0 &&
        !IsSunday(candidate)) {
      between.insert(candidate);
    }
  }

  for (const qint64 day : substitutes) {
    days.emplace_back(day, QStringLiteral("振替休日"));
  }
  for (const qint64 day : between) {
    days.emplace_back(day, QStringLiteral("国民の休日"));
  }
  std::sort(days.begin(), days.end(),
            [](const TDayName& A, const TDayName& B) { return A.first < B.first; });

  result.reserve(days.size());
  for (const TDayName& d : days) {
    result.push_back({static_cast<TDateTime>(d.first), d.second});
  }
  return result;
}

}  // namespace pelok
