#pragma once
// A shop's closing-day rules (every Monday, the second Tuesday, the 15th, a date each
// year, the first or last day of the month) with their captions and their stored text,
// and calendars: lists of dated entries that screens ask for the entries of one day.

#include <QList>
#include <QString>

#include "lib/baseobject.h"
#include "lib/colors.h"
#include "lib/datetime.h"
#include "lib/hmtime.h"
#include "lib/objectlist.h"

namespace pelok {

// Enumerations are stored as their ordinals: keep the order.
enum TCalendarItemKind : int { cikNormal, cikRange };
// A stored ordinal outside the values reads back as it is (it matches no date), hence
// the fixed underlying type.
enum TRepeatKind : int {
  rkNone,
  rkDayOfWeek,
  rkDayOfWeekEx,
  rkDayOfMonth,
  rkDayOfYear,
  rkHoliday,
  rkFirstOfMonth,
  rkEndOfMonth
};

constexpr int CalendarItemKindCount = 2;
constexpr int RepeatKindCount = 8;

// One closing-day rule. Data by kind, with hi = Data / 100 and lo = Data - 100 * hi and
// weekdays 1 (Sunday) .. 7 (Saturday):
//   rkNone, rkDayOfYear  month * 100 + day
//   rkDayOfWeek          the weekday (lo)
//   rkDayOfWeekEx        week of the month * 100 + weekday (days 1-7 are week 1)
//   rkDayOfMonth         the day of the month (lo)
//   rkHoliday, rkFirstOfMonth, rkEndOfMonth   not used
struct THolidayDef {
  TRepeatKind Kind = rkNone;
  qint32 Data = 0;

  friend bool operator==(const THolidayDef& A, const THolidayDef& B) = default;

  // The rule in Japanese ("毎週月曜日", "第2火曜日", "毎月15日", "毎年1月5日", "月末").
  // An incomplete rule gives "?", "？" or empty text as its kind has it; a weekday above
  // 7 counts as incomplete; an unknown kind gives empty text.
  QString Caption() const;
  // "kind,data" ("2,203").
  QString ToString() const;
  // Reads "kind,data" (each 0 when not an integer); a text that is not exactly two
  // comma-separated parts changes nothing and gives false.
  bool FromString(const QString& S);
  // Whether the day of ADate matches the rule; rkHoliday never does.
  bool IsHoliday(TDateTime ADate) const;
};

using THolidayDefs = QList<THolidayDef>;

// The ToString of each rule joined by ASeparator (shops use ";": "1,2;3,15;7,0").
QString HolidayDefsToString(const THolidayDefs& ADefs, const QString& ASeparator);
// Replaces ADefs by the rules read from the parts of AText between separators. Empty
// parts and parts that are no "kind,data" are skipped. Returns the number of rules.
int StringToHolidayDefs(const QString& AText, THolidayDefs& ADefs, const QString& ASeparator);

// One calendar entry: one day or a range of days. The repetition fields are carried,
// copied and compared, never expanded into dates. Its JSON has only the base keys.
class TCalendarItem : public TBaseObject {
  PELOK_ENTITY(TCalendarItem)

 public:
  // Today, one whole day, importance 10, white background.
  TCalendarItem();
  explicit TCalendarItem(TDate ADate);
  TCalendarItem(TDate ADate, const QString& AName);
  TCalendarItem(TDate ADate, TCalendarItemKind AKind);

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  TDate EndDate() const { return FEndDate; }
  void SetEndDate(TDate AValue) { FEndDate = AValue; }
  TDate Date() const { return FDate; }
  void SetDate(TDate AValue) { FDate = AValue; }
  TCalendarItemKind Kind() const { return FKind; }
  void SetKind(TCalendarItemKind AValue) { FKind = AValue; }
  int Importance() const { return FImportance; }
  void SetImportance(int AValue) { FImportance = AValue; }
  const QString& CalendarKey() const { return FCalendarKey; }
  void SetCalendarKey(const QString& AValue) { FCalendarKey = AValue; }
  THMTime EndTime() const { return FEndTime; }
  void SetEndTime(const THMTime& AValue) { FEndTime = AValue; }
  THMTime Time() const { return FTime; }
  void SetTime(const THMTime& AValue) { FTime = AValue; }
  bool IsAllday() const { return FIsAllday; }
  void SetIsAllday(bool AValue) { FIsAllday = AValue; }
  TRepeatKind RepeatKind() const { return FRepeatKind; }
  void SetRepeatKind(TRepeatKind AValue) { FRepeatKind = AValue; }
  const QString& ImageName() const { return FImageName; }
  void SetImageName(const QString& AValue) { FImageName = AValue; }
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor AValue) { FBackgroundColor = AValue; }
  const QString& Place() const { return FPlace; }
  void SetPlace(const QString& AValue) { FPlace = AValue; }
  int RepeatData() const { return FRepeatData; }
  void SetRepeatData(int AValue) { FRepeatData = AValue; }

 private:
  TDate FEndDate = 0;
  TDate FDate = 0;
  TCalendarItemKind FKind = cikNormal;
  qint32 FImportance = 10;
  QString FCalendarKey;
  THMTime FEndTime;
  THMTime FTime;
  bool FIsAllday = true;
  TRepeatKind FRepeatKind = rkNone;
  QString FImageName;
  TColor FBackgroundColor = clWhite;
  QString FPlace;
  qint32 FRepeatData = 0;
};

using TCalendarItemList = TObjectList<TCalendarItem>;

// A list of entries, owned by the calendar. Its JSON has only the base keys.
class TCalendar : public TBaseObject {
  PELOK_ENTITY(TCalendar)

 public:
  TCalendar() = default;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // Appends, in the calendar's order, the entries (not copies) whose Date is on the day
  // of ADate; a range is found on its first day only. AItems must not own its objects
  // (the calendar does): an owning list raises EListError and nothing changes. With
  // AClearList AItems is emptied first. Returns AItems' count afterwards.
  int GetItems(TDate ADate, TCalendarItemList& AItems, bool AClearList) const;

  TCalendarItemList& Items() { return FItems; }
  const TCalendarItemList& Items() const { return FItems; }

 private:
  TCalendarItemList FItems{true};
};

}  // namespace pelok
