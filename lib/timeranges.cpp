/*
 * Computes with spans of time, either between two times of day or between two full date-times:
 * length, containment, overlap, intersection, union and conversion to and from text. Both kinds of
 * range treat the end as exclusive and judge range against range by comparing the starts first.
 * The list builds on the time-of-day range: it parses and prints its items through it, and clones
 * or shares them according to its ownership flag. Date-time ranges compare through small helpers
 * instead of raw values. Several combining methods change the range they are called on, so callers
 * that need the old value must copy first.
 */
#include "lib/timeranges.h"

#include <algorithm>
#include <memory>

#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

// 930 becomes "0930" and midnight "0000", so both halves of a range text have the same width.
QString FourDigits(const THMTime& ATime) {
  return QString::number(int(ATime)).rightJustified(4, QLatin1Char('0'));
}

// The date-time with seconds and milliseconds set to 0.
TDateTime DropSeconds(TDateTime AValue) {
  // 9:30:45.500 is 34245500 ms into the day; taking off the remainder 45500 leaves 34200000, which
  // is 9:30. Whole milliseconds keep day-fraction rounding out of the result.
  const int msecs = MSecsOfDay(AValue);
  return ReplaceTime(AValue, FromTimelineMSecs(msecs - msecs % 60000));
}

// Values that CompareDateTime finds equal are neither before nor after each other, so exclusive
// ends stay exact.
bool Before(TDateTime A, TDateTime B) {
  return CompareDateTime(A, B) < 0;
}
bool After(TDateTime A, TDateTime B) {
  return CompareDateTime(A, B) > 0;
}
TDateTime Earlier(TDateTime A, TDateTime B) {
  return Before(B, A) ? B : A;
}
TDateTime Later(TDateTime A, TDateTime B) {
  return After(B, A) ? B : A;
}

}  // namespace

// ---- TTimeRange ----

TTimeRange::TTimeRange(const THMTime& AStart, const THMTime& AEnd)
    : FStartTime(AStart), FEndTime(AEnd) {}

void TTimeRange::Assign(const TObject* Source) {
  // The cast also gives null for a null Source, so the base class deals with that case as well as
  // with a foreign class.
  const auto* source = dynamic_cast<const TTimeRange*>(Source);
  if (!source) {
    TObject::Assign(Source);
    return;
  }
  FStartTime = source->FStartTime;
  FEndTime = source->FEndTime;
  FReference = source->FReference;
}

bool TTimeRange::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TTimeRange*>(Obj);
  if (!other) return TObject::Equals(Obj);
  return FStartTime == other->FStartTime && FEndTime == other->FEndTime &&
         FReference == other->FReference;
}

int TTimeRange::MinutesBetween(const THMTime& ATime1, const THMTime& ATime2) {
  const int difference = ATime2.AsMinutes() - ATime1.AsMinutes();
  // From 2200 to 0130 the difference is 90 - 1320 = -1230, and adding the day's 1440 minutes gives
  // 210. Equal times give 0, not a whole day.
  return ATime2 >= ATime1 ? difference : difference + MinsPerDay;
}

int TTimeRange::Minutes() const {
  // The end is tested first because 2200-0000 would otherwise count as 120 minutes across
  // midnight.
  return FEndTime > THMTime() ? MinutesBetween(FStartTime, FEndTime) : 0;
}

void TTimeRange::SetMinutes(int AValue) {
  // The end restarts from the start, so the previous length plays no part.
  FEndTime = FStartTime;
  FEndTime.AddMinutes(AValue);
}

QString TTimeRange::AsString() const {
  return FourDigits(FStartTime) + QLatin1Char('-') + FourDigits(FEndTime);
}

void TTimeRange::SetAsString(const QString& AValue) {
  FStartTime = THMTime();
  FEndTime = THMTime();
  if (AValue.isEmpty()) return;
  const int dash = AValue.indexOf(QLatin1Char('-'));
  if (dash < 0) {
    // A conversion error: the text is not a range at all.
    throw EConvertError(QStringLiteral("不正な文字列です[%1]").arg(AValue));
  }
  // The first dash splits the text: "0930-1800" gives 930 and 1800. Any further dash stays in the
  // right part, which then is no integer and becomes 0.
  FStartTime = THMTime(StrToIntDef(AValue.left(dash), 0));
  FEndTime = THMTime(StrToIntDef(AValue.mid(dash + 1), 0));
}

bool TTimeRange::IsContained(const THMTime& ATime) const {
  // For a span across midnight such as 2200-0130 no time can pass both tests.
  return FStartTime <= ATime && ATime < FEndTime;
}

bool TTimeRange::IsOverlap(const THMTime& AOtherStart, const THMTime& AOtherEnd) const {
  return IsContained(AOtherStart) || IsContained(AOtherEnd);
}

bool TTimeRange::IsOverlap(const TTimeRange* AOtherRange) const {
  if (!AOtherRange) return false;
  // Equal starts answer true before any end is looked at, so even an empty span overlaps one that
  // starts with it. Otherwise the end of the earlier starter decides. The answer is the same
  // whichever of the two ranges is asked.
  if (FStartTime == AOtherRange->FStartTime) return true;
  if (FStartTime < AOtherRange->FStartTime) return FEndTime > AOtherRange->FStartTime;
  return FStartTime < AOtherRange->FEndTime;
}

TTimeRange* TTimeRange::Overlap(const TTimeRange* AOtherRange) {
  if (IsOverlap(AOtherRange)) {
    // IsOverlap is false for null, so AOtherRange can be dereferenced here. 0900-1200 with
    // 1000-1300 becomes 1000-1200, and Reference stays as it was.
    FStartTime = std::max(FStartTime, AOtherRange->FStartTime);
    FEndTime = std::min(FEndTime, AOtherRange->FEndTime);
  } else {
    SetMinutes(0);
  }
  return this;
}

TTimeRange* TTimeRange::Conbine(const TTimeRange* AOtherRange) {
  if (AOtherRange) {
    // A gap between the two is swallowed: 0900-1000 with 1100-1200 becomes 0900-1200. A null range
    // changes nothing.
    FStartTime = std::min(FStartTime, AOtherRange->FStartTime);
    FEndTime = std::max(FEndTime, AOtherRange->FEndTime);
  }
  return this;
}

// ---- TTimeRangeList ----

int TTimeRangeList::AddFromStrings(const QString& ACommaText, const QString& AReference) {
  TStringList items;
  items.SetCommaText(ACommaText);
  for (int i = 0; i < items.Count(); ++i) {
    // The unique_ptr holds the range until Add takes it, so it is freed when SetAsString raises on
    // a malformed item.
    auto range = std::make_unique<TTimeRange>();
    range->SetAsString(items.Strings(i));
    range->SetReference(AReference);
    Add(std::move(range));
  }
  return items.Count();
}

void TTimeRangeList::Assign(const TObject* Source) {
  // Assigning a list to itself has to stop here, because Clear below would empty the source before
  // it is read.
  if (!Source || Source == this) return;
  const auto* source = dynamic_cast<const TTimeRangeList*>(Source);
  if (!source) {
    TObject::Assign(Source);
    return;
  }
  Clear();
  // The flag changes only after Clear, so the old items are dropped under the ownership they were
  // held with.
  SetOwnsObjects(source->OwnsObjects());
  for (TTimeRange* item : *source) {
    if (source->OwnsObjects()) {
      auto copy = std::make_unique<TTimeRange>();
      copy->Assign(item);
      Add(std::move(copy));
    } else {
      Add(item);
    }
  }
}

bool TTimeRangeList::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TTimeRangeList*>(Obj);
  if (!other || other->Count() != Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    const TTimeRange* a = Items(i);
    const TTimeRange* b = other->Items(i);
    // The same pointer, or null on both sides, counts as equal; null on one side only does not.
    if (a != b && !(a && a->Equals(b))) return false;
  }
  return true;
}

QString TTimeRangeList::AsString() const {
  TStringList texts;
  for (const TTimeRange* item : *this) texts.Add(item->AsString());
  return texts.CommaText();
}

void TTimeRangeList::SetAsString(const QString& AValue) {
  Clear();
  AddFromStrings(AValue, QString());
}

QString TTimeRangeList::References() const {
  TStringList texts;
  for (const TTimeRange* item : *this) texts.Add(item->Reference());
  return texts.CommaText();
}

void TTimeRangeList::SetReferences(const QString& AValue) {
  TStringList texts;
  texts.SetCommaText(AValue);
  // Ranges beyond the last text keep their Reference, and surplus texts are ignored.
  for (int i = 0; i < Count() && i < texts.Count(); ++i) Items(i)->SetReference(texts.Strings(i));
}

bool TTimeRangeList::HasOverlap() const {
  for (int i = 0; i < Count(); ++i) {
    // Overlap does not depend on the order of the two ranges, so starting at i + 1 tests a pair
    // once.
    for (int j = i + 1; j < Count(); ++j) {
      const TTimeRange* a = Items(i);
      const TTimeRange* b = Items(j);
      // The same object listed twice (a non-owning list) is not an overlap with itself.
      if (a != b && a && a->IsOverlap(b)) return true;
    }
  }
  return false;
}

// ---- TDateTimeRange ----

TDateTimeRange::TDateTimeRange(TDateTime AStartTime, TDateTime AEndTime) {
  SetStartTime(AStartTime);
  SetEndTime(AEndTime);
}

void TDateTimeRange::SetStartTime(TDateTime AValue) {
  FStartTime = DropSeconds(AValue);
}

void TDateTimeRange::SetEndTime(TDateTime AValue) {
  FEndTime = DropSeconds(AValue);
}

int TDateTimeRange::Minutes() const {
  // A reversed range has length 0 here and is not counted across midnight as a TTimeRange is,
  // since the dates already tell the days apart.
  return After(FEndTime, FStartTime) ? int(pelok::MinutesBetween(FEndTime, FStartTime)) : 0;
}

bool TDateTimeRange::IsContained(TDateTime ATime) const {
  return !Before(ATime, FStartTime) && Before(ATime, FEndTime);
}

bool TDateTimeRange::IsOverlap(TDateTime AOtherStart, TDateTime AOtherEnd) const {
  return IsContained(AOtherStart) || IsContained(AOtherEnd);
}

bool TDateTimeRange::IsOverlap(const TDateTimeRange& AOtherRange) const {
  if (SameDateTime(FStartTime, AOtherRange.FStartTime)) return true;
  if (Before(FStartTime, AOtherRange.FStartTime)) return After(FEndTime, AOtherRange.FStartTime);
  return Before(FStartTime, AOtherRange.FEndTime);
}

bool TDateTimeRange::IsOverlap(const TDateTimeRange& AOtherRange, TRangeOverlapKind& Kind) const {
  // These two answers select most kinds. With 9:00-12:00 here, 10:00-11:00 gives rokIncludeLeft,
  // 11:00-13:00 rokOverlapRight and 8:00-10:00 rokOverlapLeft.
  const bool containsStart = IsContained(AOtherRange.FStartTime);
  const bool containsEnd = IsContained(AOtherRange.FEndTime);
  // "Same" is judged to the millisecond like every other comparison of the range, so
  // that two computations of the same moment are not told apart by rounding.
  if (Equals(AOtherRange)) {
    // This must come before the containment cases: an equal, non-empty range has its start inside
    // but its exclusive end outside, which would read as rokOverlapRight.
    Kind = rokSame;
  } else if (containsStart && containsEnd) {
    Kind = rokIncludeLeft;
  } else if (containsStart) {
    Kind = rokOverlapRight;
  } else if (containsEnd) {
    Kind = rokOverlapLeft;
  } else if (Before(AOtherRange.FStartTime, FStartTime) &&
             !Before(AOtherRange.FEndTime, FEndTime)) {
    // The other range covers this one. Its end may also fall exactly on this range's
    // end (the end is exclusive, so IsContained does not see it): it still covers the
    // whole of this range and counts as rokIncludeRight.
    Kind = rokIncludeRight;
  } else {
    Kind = rokNotOverlap;
  }
  return Kind != rokNotOverlap;
}

TDateTimeRange TDateTimeRange::Overlap(const TDateTimeRange& AOtherRange) {
  if (IsOverlap(AOtherRange)) {
    // A new range is built and this one stays unchanged. The constructor uses the setters, so
    // seconds left by a trim are dropped.
    return TDateTimeRange(Later(FStartTime, AOtherRange.FStartTime),
                          Earlier(FEndTime, AOtherRange.FEndTime));
  }
  // On this path the returned copy keeps Value and Data.
  SetEndTime(FStartTime);
  return *this;
}

TDateTimeRange TDateTimeRange::Conbine(const TDateTimeRange& AOtherRange) {
  // The fields are written directly, so seconds that a trim kept survive.
  FStartTime = Earlier(FStartTime, AOtherRange.FStartTime);
  FEndTime = Later(FEndTime, AOtherRange.FEndTime);
  return *this;
}

TDateTimeRange TDateTimeRange::TrimLeft(TDateTime ATime) {
  // The setter is bypassed to keep the seconds. A time equal to the exclusive end is not contained
  // and leaves the start alone.
  if (IsContained(ATime)) FStartTime = ATime;
  return *this;
}

TDateTimeRange TDateTimeRange::TrimRight(TDateTime ATime) {
  // A time equal to the start is contained, so it empties the range.
  if (IsContained(ATime)) FEndTime = ATime;
  return *this;
}

bool TDateTimeRange::IsValid(bool AllowEqual) const {
  const int order = CompareDateTime(FEndTime, FStartTime);
  return order > 0 || (AllowEqual && order == 0);
}

bool TDateTimeRange::Equals(const TDateTimeRange& ATarget) const {
  return SameDateTime(FStartTime, ATarget.FStartTime) && SameDateTime(FEndTime, ATarget.FEndTime);
}

QString TDateTimeRange::ToString(const QString& AFmt, const QString& ASep) const {
  if (!After(FStartTime, 0) || !After(FEndTime, 0)) return QString();
  return FormatDateTime(AFmt, FStartTime) + ASep + FormatDateTime(AFmt, FEndTime);
}

void TDateTimeRange::ReplaceDate(TDate ADate) {
  // The day distance must be taken before FStartTime changes. 2024/03/05 22:00 to 2024/03/06 2:00
  // has distance 1, so moved to 2024/03/10 it ends on 2024/03/11 at 2:00.
  const qint64 days = DayNumberOf(FEndTime) - DayNumberOf(FStartTime);
  // The namespace is needed because the member of the same name hides the free function.
  FStartTime = pelok::ReplaceDate(FStartTime, ADate);
  FEndTime = pelok::ReplaceDate(FEndTime, IncDay(DateOf(ADate), days));
}

// ---- free routines ----

bool IsOverlapRanges(TDateTimeRange ARange1, TDateTimeRange ARange2) {
  return ARange1.IsOverlap(ARange2);
}

TDateTimeRange OverlapRanges(TDateTimeRange ARange1, TDateTimeRange ARange2) {
  // Overlap may collapse the range it is called on; here that is only the parameter.
  return ARange1.Overlap(ARange2);
}

QString DateTimeRangeToStr(const TDateTimeRange& ARange, bool AWithDate) {
  if (!After(ARange.StartTime(), 0) || !After(ARange.EndTime(), 0)) return QString();
  auto text = [AWithDate](TDateTime AValue) {
    // Day number 0 marks a plain time of day, which is written without a date unless one is asked
    // for.
    if (AWithDate || DayNumberOf(AValue) != 0) return DateTimeToStr(AValue);
    return FormatDateTime(QStringLiteral("hh:nn:ss"), AValue);
  };
  return text(ARange.StartTime()) + QLatin1Char('-') + text(ARange.EndTime());
}

bool TryStrToDateTimeRange(const QString& AText, TDateTimeRange& ARange) {
  const QStringList parts = AText.split(QLatin1Char('-'));
  if (parts.size() < 2) return false;
  // DateTimeRangeToStr leaves out the time at midnight and writes a bare time of day
  // where an end has no date, so a part may be a date-time, a date or a time.
  auto read = [](const QString& APart) {
    TDateTime value = 0;
    if (TryStrToDateTime(APart, value) || TryStrToDate(APart, value) ||
        TryStrToTime(APart, value)) {
      return value;
    }
    return TDateTime(0);
  };
  try {
    // Working on a copy carries Value and Data over and leaves ARange untouched when something
    // raises.
    TDateTimeRange range = ARange;
    range.SetStartTime(read(parts.at(0)));
    range.SetEndTime(read(parts.at(1)));
    ARange = range;
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace pelok
