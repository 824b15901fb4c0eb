#pragma once
// A time of day in hours and minutes (opening hours, reservation slots, time cards) and
// the routines that turn times and minute counts into texts and back.
//
// Every constructor and arithmetic operation normalizes (Hour 0..23, Minutes 0..59,
// wrapping around midnight); only the text parsers TryStrToHMTime and StrToHMTimeDef
// store the fields as read. As an integer a time is Hour * 100 + Minutes of its
// normalized form (9:05 is 905), and the comparisons compare those integers.

#include <QString>
#include <QtGlobal>
#include <compare>

#include "lib/datetime.h"

namespace pelok {

struct THMTime {
  quint16 Hour = 0;
  quint16 Minutes = 0;

  THMTime() = default;
  // The fields as given, then normalized (9:75 is 10:15, 24:30 is 0:30).
  THMTime(quint16 h, quint16 m);
  // From an integer hhmm (1575 is 16:15, 2400 is 0:00). Times are never negative: a
  // negative number gives 0:00.
  THMTime(int hhmm);  // NOLINT(google-explicit-constructor): times are written as 930
  // The hour and minute of the time of day (seconds dropped).
  THMTime(TDateTime AValue);  // NOLINT(google-explicit-constructor)

  // hhmm of the normalized time. Explicit, so that a time never turns into a number
  // silently (for example in date-time arithmetic): write int(t).
  explicit operator int() const;
  // The normalized time as a time of day without a date, seconds 0.
  explicit operator TDateTime() const { return AsTime(); }

  void Normalize();

  // In place; wraps around midnight both ways (0:30 with -90 gives 23:00).
  void AddMinutes(int AMinutes);

  // The time through the date-time pattern AFormat ("hh:nn" gives 09:05).
  QString ToString(const QString& AFormat) const;

  // Minutes since midnight, Hour * 60 + Minutes of the fields as they are.
  int AsMinutes() const { return Hour * 60 + Minutes; }
  // The time that many minutes after midnight, wrapped into one day (1500 gives 1:00).
  void SetAsMinutes(int AValue);

  TTime AsTime() const;
  void SetAsTime(TTime AValue) { *this = THMTime(AValue); }

  // Field-wise sum, normalized (23:30 + 1:00 is 0:30).
  friend THMTime operator+(const THMTime& A, const THMTime& B);
  // B before A, modulo 24 hours (00:30 - 01:00 is 23:30, 01:00 - 23:00 is 2:00).
  friend THMTime operator-(const THMTime& A, const THMTime& B);

  friend bool operator==(const THMTime& A, const THMTime& B) { return int(A) == int(B); }
  friend auto operator<=>(const THMTime& A, const THMTime& B) { return int(A) <=> int(B); }
};

// The salon's working day runs from 4:00 into the next morning: a visit's times of day
// from 0:00 to 3:59 come after its evening.
constexpr int WorkingDayStart = 4 * 60;

// The minutes of a time on the working day's scale: 0:00 to 3:59 count after 23:59 (0:30
// is 1470), so that a leave after midnight reads as after its evening visit.
int WorkingDayMinutes(const THMTime& ATime);

// "9:30" or "930" into a time: the first ':' is dropped, the rest must be a non-negative
// integer, which is read with at least four digits: Hour is the first two digits and
// Minutes the next two (12345 gives 12:34). Not normalized ("25:75" gives Hour 25,
// Minutes 75). On failure false, ATime unchanged.
bool TryStrToHMTime(const QString& AText, THMTime& ATime);
// Like TryStrToHMTime, but Minutes are the last two digits and Hour all digits before
// them (12345 gives Hour 123, Minutes 45); ADefault when the text is no time.
THMTime StrToHMTimeDef(const QString& AText, const THMTime& ADefault);
// A time typed as "930", "0930" or "9:30": the first ':' dropped, at most four digits
// padded to four, hour 0 to 23 and minutes 0 to 59. Anything else is no time (false,
// ATime unchanged), so nothing is stored that nobody typed.
bool ReadClockTime(const QString& AText, THMTime& ATime);

// The magnitude as hh:mm, each part at least two digits (75 gives 01:15, 6000 gives
// 100:00, -90 gives 01:30).
QString MinutesToTimeText(int AMinutes);
// The magnitude as "1時間15分", leaving out a part that is 0; "0分" for 0.
QString MinutesToJpDurationText(int AMinutes);
// Minutes from "h:mm" (the minutes may exceed 59: "0:90" is 90) or from digits, of which
// the last two are minutes ("130" is 90, "45" is 45). ADefault when either part is no
// non-negative integer, also for an empty text.
int TimeTextToMinutesDef(const QString& AText, int ADefault);

}  // namespace pelok
