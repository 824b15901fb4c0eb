/*
 * Matches dates against closing-day rules, words the rules in Japanese, turns rule lists into text
 * and back, and copies, compares and looks up calendar entries. Caption and IsHoliday each split
 * Data into hi and lo themselves, so a change of the encoding has to reach both. The list
 * functions build on ToString and FromString of the single rule. Entries and calendars handle
 * their own fields first and leave the rest to TBaseObject. GetItems lends out entries that stay
 * the calendar's property.
 */
#include "lib/calendars.h"

#include <QStringList>

#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"

namespace pelok {

namespace {

// Weekday letters for 1 (Sunday) .. 7 (Saturday); empty outside.
QString WeekdayLetter(int AWeekday) {
  static const char16_t* const Letters[7] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
  if (AWeekday < 1 || AWeekday > 7) return QString();
  // The table starts at index 0, so Sunday (1) reads Letters[0].
  return QString::fromUtf16(Letters[AWeekday - 1]);
}

QString MonthDayText(int AMonth, int ADay) {
  return QStringLiteral("%1月%2日").arg(AMonth).arg(ADay);
}

bool ValidWeekday(int AWeekday) {
  return AWeekday >= 1 && AWeekday <= 7;
}

}  // namespace

// --- THolidayDef ---------------------------------------------------------------------

QString THolidayDef::Caption() const {
  const int hi = Data / 100;
  // 203 splits into hi 2 and lo 3, the second Tuesday. Division truncates toward zero, so a
  // negative Data gives a lo that is zero or negative.
  const int lo = Data - 100 * hi;
  switch (Kind) {
    case rkNone:
      // Nothing is checked for this kind: a default rule, with Data 0, reads "0月0日".
      return MonthDayText(hi, lo);
    case rkDayOfWeek:
      if (!ValidWeekday(lo)) return QStringLiteral("?");
      return QStringLiteral("毎週") + WeekdayLetter(lo) + QStringLiteral("曜日");
    case rkDayOfWeekEx:
      if (hi <= 0 || !ValidWeekday(lo)) return QString();
      return QStringLiteral("第") + IntToStr(hi) + WeekdayLetter(lo) + QStringLiteral("曜日");
    case rkDayOfMonth:
      if (lo <= 0) return QStringLiteral("？");
      return QStringLiteral("毎月") + IntToStr(lo) + QStringLiteral("日");
    case rkDayOfYear:
      if (hi <= 0 || lo <= 0) return QString();
      return QStringLiteral("毎年") + MonthDayText(hi, lo);
    case rkHoliday:
      return QStringLiteral("祝日");
    case rkFirstOfMonth:
      return QStringLiteral("月初");
    case rkEndOfMonth:
      return QStringLiteral("月末");
  }
  // Reached by kinds outside the enumeration, which FromString can store.
  return QString();
}

QString THolidayDef::ToString() const {
  return IntToStr(int(Kind)) + QLatin1Char(',') + IntToStr(Data);
}

bool THolidayDef::FromString(const QString& S) {
  // Empty parts count: "2," has two parts and reads as kind 2 with Data 0, while "2,203,1" has
  // three and is refused.
  const QStringList parts = S.split(QLatin1Char(','));
  if (parts.size() != 2) return false;
  Kind = TRepeatKind(StrToIntDef(parts[0], 0));
  Data = StrToIntDef(parts[1], 0);
  return true;
}

bool THolidayDef::IsHoliday(TDateTime ADate) const {
  int year = 0, month = 0, day = 0;
  DecodeDate(ADate, year, month, day);
  const int hi = Data / 100;
  const int lo = Data - 100 * hi;
  switch (Kind) {
    case rkNone:
    case rkDayOfYear:
      // The year plays no part: 105 matches 5 January of each year, and 229 only matches in leap
      // years. Data 0 matches no date, since the smallest sum is 101.
      return month * 100 + day == Data;
    case rkDayOfWeek:
      return DayOfWeek(ADate) == lo;
    case rkDayOfWeekEx:
      // Weeks count from the 1st, not from a Sunday: days 8 to 14 give 2 and day 15 gives 3. Week
      // 5 has only days 29 to 31.
      return DayOfWeek(ADate) == lo && (day - 1) / 7 + 1 == hi;
    case rkDayOfMonth:
      // A rule for day 31 passes over the shorter months; it does not move to their last day.
      return day == lo;
    case rkHoliday:
      return false;
    case rkFirstOfMonth:
      return day == 1;
    case rkEndOfMonth:
      // The next day is the first of a month; asked without stepping past the last date.
      return day == DaysInAMonth(year, month);
  }
  return false;
}

QString HolidayDefsToString(const THolidayDefs& ADefs, const QString& ASeparator) {
  QStringList parts;
  for (const THolidayDef& def : ADefs) parts << def.ToString();
  // The separator must not contain a comma. "1,2,3,15" split at commas leaves parts without
  // "kind,data", and no rule would be read back.
  return parts.join(ASeparator);
}

int StringToHolidayDefs(const QString& AText, THolidayDefs& ADefs, const QString& ASeparator) {
  ADefs.clear();
  // Splitting at an empty separator would cut the text into single characters, so the whole text
  // is taken as one rule.
  const QStringList parts = ASeparator.isEmpty() ? QStringList{AText} : AText.split(ASeparator);
  for (const QString& part : parts) {
    if (part.isEmpty()) continue;
    // A part that is no "kind,data" is skipped rather than taken as a copy of the rule
    // before it: a damaged text must not invent closing days.
    THolidayDef def;
    // "1,2;x;3,15" gives two rules. Repeated rules are kept, and so are unknown kinds.
    if (def.FromString(part)) ADefs.append(def);
  }
  return int(ADefs.size());
}

// --- TCalendarItem -------------------------------------------------------------------

TCalendarItem::TCalendarItem() : TCalendarItem(pelok::Date()) {}

// Only the start date is set. FEndDate stays 0 until SetEndDate, also for an entry built as
// cikRange.
TCalendarItem::TCalendarItem(TDate ADate) : FDate(ADate) {}

TCalendarItem::TCalendarItem(TDate ADate, const QString& AName) : TCalendarItem(ADate) {
  SetName(AName);
}

TCalendarItem::TCalendarItem(TDate ADate, TCalendarItemKind AKind) : TCalendarItem(ADate) {
  FKind = AKind;
}

// A source of another class leaves the entry's own fields alone and goes to the base only. A new
// field needs a line here and in Equals.
void TCalendarItem::Assign(const TObject* Source) {
  if (const auto* src = dynamic_cast<const TCalendarItem*>(Source)) {
    FCalendarKey = src->FCalendarKey;
    FDate = src->FDate;
    FEndDate = src->FEndDate;
    FKind = src->FKind;
    FImportance = src->FImportance;
    FTime = src->FTime;
    FEndTime = src->FEndTime;
    FIsAllday = src->FIsAllday;
    FRepeatKind = src->FRepeatKind;
    FRepeatData = src->FRepeatData;
    FImageName = src->FImageName;
    FBackgroundColor = src->FBackgroundColor;
    FPlace = src->FPlace;
  }
  TBaseObject::Assign(Source);
}

bool TCalendarItem::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TCalendarItem*>(Obj);
  if (!other) return false;
  const bool same = SameDate(FDate, other->FDate) && SameDate(FEndDate, other->FEndDate) &&
                    FKind == other->FKind && FCalendarKey == other->FCalendarKey &&
                    FImageName == other->FImageName && FTime == other->FTime &&
                    FEndTime == other->FEndTime && FIsAllday == other->FIsAllday &&
                    FRepeatKind == other->FRepeatKind && FRepeatData == other->FRepeatData &&
                    FBackgroundColor == other->FBackgroundColor &&
                    FImportance == other->FImportance && FPlace == other->FPlace;
  return same && TBaseObject::Equals(Obj);
}

// --- TCalendar -----------------------------------------------------------------------

void TCalendar::Assign(const TObject* Source) {
  if (const auto* src = dynamic_cast<const TCalendar*>(Source)) {
    // Each calendar owns its entries, so they are cloned; shared pointers would be deleted by both
    // calendars.
    TBaseList<TCalendarItem>::CloneList(src->FItems, FItems);
  }
  TBaseObject::Assign(Source);
}

bool TCalendar::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TCalendar*>(Obj);
  if (!other) return false;
  return TBaseList<TCalendarItem>::Equals(FItems, other->FItems) && TBaseObject::Equals(Obj);
}

int TCalendar::GetItems(TDate ADate, TCalendarItemList& AItems, bool AClearList) const {
  // Checked before the list is cleared, so a refused call leaves it as it was. An owning list
  // would later delete entries the calendar still holds.
  if (AItems.OwnsObjects()) {
    throw EListError(
        QStringLiteral("カレンダーの項目は、オブジェクトを所有しないリストにだけ取り出せます"));
  }
  if (AClearList) AItems.Clear();
  for (TCalendarItem* item : FItems) {
    if (item && SameDate(item->Date(), ADate)) AItems.Add(item);
  }
  // Without AClearList earlier entries count too: two already there and three found give 5.
  return AItems.Count();
}

}  // namespace pelok
