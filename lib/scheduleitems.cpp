/*
 * Keeps a dated list of time ranges, each with an integer value, and answers questions about it:
 * the value at a moment, the outer limits, the lowest value within a stretch. Ranges may overlap,
 * and their order in FRanges then matters, because the later entry decides the value. Normalize
 * rewrites the list into ordered stretches without overlaps, built from the answers of ValueAt and
 * GetMinMax. The remaining methods turn the ranges into text or plain clock times, or copy and
 * compare whole items.
 */
#include "lib/scheduleitems.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <typeinfo>

#include "lib/clock.h"
#include "lib/formats.h"

namespace pelok {

TScheduleItem::TScheduleItem() : FDate(pelok::Date()) {}

TScheduleItem::TScheduleItem(TDate ADate, const QString& AShopKey, const QString& ASourceKey)
    : FDate(ADate), FSourceKey(ASourceKey), FShopKey(AShopKey) {}

// DateChanged runs only on a real change and after FDate holds the new date; the constructors set
// FDate directly and do not call it.
void TScheduleItem::SetDate(TDate AValue) {
  if (CompareDateTime(AValue, FDate) == 0) return;
  FDate = AValue;
  DateChanged();
}

// Searches from the back, so the range added last wins where several contain the moment. A moment
// outside them all gives 0, the same as a range whose value is 0.
int TScheduleItem::ValueAt(TDateTime ATime) const {
  for (auto it = FRanges.rbegin(); it != FRanges.rend(); ++it) {
    if (it->IsContained(ATime)) return it->Value();
  }
  return 0;
}

// With no ranges the two outputs are left untouched, which is why MinTime and MaxTime set them to
// 0 beforehand.
bool TScheduleItem::GetMinMax(TDateTime& AMin, TDateTime& AMax) const {
  if (FRanges.empty()) return false;
  TDateTime lo = FRanges.front().StartTime();
  TDateTime hi = FRanges.front().EndTime();
  for (const TDateTimeRange& range : FRanges) {
    if (CompareDateTime(range.StartTime(), lo) < 0) lo = range.StartTime();
    if (CompareDateTime(range.EndTime(), hi) > 0) hi = range.EndTime();
  }
  AMin = lo;
  AMax = hi;
  return true;
}

TDateTime TScheduleItem::MinTime() const {
  TDateTime lo = 0, hi = 0;
  GetMinMax(lo, hi);
  return lo;
}

TDateTime TScheduleItem::MaxTime() const {
  TDateTime lo = 0, hi = 0;
  GetMinMax(lo, hi);
  return hi;
}

// Takes the lowest value of the overlapping ranges, whatever their order, so it can be lower than
// what ValueAt reports: with 9:00-12:00 at 1 followed by 9:00-12:00 at 3, this gives 1 and ValueAt
// gives 3. Uncovered time does not count as 0; only when nothing overlaps is the result 0.
int TScheduleItem::GetMinValue(const TDateTimeRange& ARange) const {
  constexpr int none = std::numeric_limits<qint32>::max();
  int result = none;
  for (const TDateTimeRange& range : FRanges) {
    if (range.IsOverlap(ARange) && range.Value() < result) result = range.Value();
  }
  return result == none ? 0 : result;
}

int TScheduleItem::GetMinValue(TDateTime AStartTime, TDateTime AEndTime) const {
  return GetMinValue(TDateTimeRange(AStartTime, AEndTime));
}

// Closes a stretch whenever the value changes from one moment to the next. For 9:00-12:00 at 1
// followed by 11:00-15:00 at 2, the moments 9, 11, 12 and 15 have the values 1, 2, 2 and 0, which
// leaves 9:00-11:00 at 1 and 11:00-15:00 at 2. Touching ranges of equal value merge, and a gap
// between ranges with values becomes a stretch of value 0. The stretches are new objects that take
// over only times and value, not the old ranges' Data.
void TScheduleItem::Normalize() {
  TDateTime spanStart = 0, spanEnd = 0;
  if (!GetMinMax(spanStart, spanEnd)) return;
  // The value can change only where a range starts or ends. The ranges' setters keep
  // every end on a whole minute, so visiting these moments in order gives the same
  // stretches as stepping through the span minute by minute, without the cost of a
  // walk over a span that reaches across many days.
  std::vector<TDateTime> moments;
  moments.reserve(FRanges.size() * 2 + 1);
  moments.push_back(spanStart);
  for (const TDateTimeRange& range : FRanges) {
    for (const TDateTime t : {range.StartTime(), range.EndTime()}) {
      if (CompareDateTime(t, spanStart) >= 0 && CompareDateTime(t, spanEnd) <= 0) {
        moments.push_back(t);
      }
    }
  }
  std::sort(moments.begin(), moments.end(),
            [](TDateTime A, TDateTime B) { return CompareDateTime(A, B) < 0; });
  // std::unique removes only neighbouring duplicates, so it depends on the sort above.
  moments.erase(std::unique(moments.begin(), moments.end(),
                            [](TDateTime A, TDateTime B) { return CompareDateTime(A, B) == 0; }),
                moments.end());

  std::vector<TDateTimeRange> kept;
  TDateTime open = spanStart;
  int current = 0;
  for (const TDateTime t : moments) {
    const int value = ValueAt(t);
    if (value == current) continue;
    TDateTimeRange stretch(open, t);
    stretch.SetValue(current);
    stretch.ReplaceDate(FDate);
    // Drops the empty stretch that arises when the value already differs from 0 at the span's
    // start.
    if (stretch.Minutes() >= 1) kept.push_back(stretch);
    open = t;
    current = value;
  }
  // The stretch still open at the span's end has value 0 (no range contains its own
  // end) and is not kept.
  FRanges = std::move(kept);
}

QString TScheduleItem::TimesToString(const QString& ATimeFmt, const QString& ATimeSep,
                                     const QString& ARangeSep) const {
  QStringList parts;
  for (const TDateTimeRange& range : FRanges) parts << range.ToString(ATimeFmt, ATimeSep);
  return parts.join(ARangeSep);
}

// Only hour and minute survive, so a range from 22:00 to 2:00 the next day becomes 22:00 to 02:00,
// with an end before its start. Values are not passed on.
void TScheduleItem::ApplyTimeRanges(TTimeRangeList& ARanges) const {
  ARanges.Clear();
  for (const TDateTimeRange& range : FRanges) {
    const THMTime start(quint16(HourOf(range.StartTime())), quint16(MinuteOf(range.StartTime())));
    const THMTime end(quint16(HourOf(range.EndTime())), quint16(MinuteOf(range.EndTime())));
    ARanges.Add(std::make_unique<TTimeRange>(start, end));
  }
}

void TScheduleItem::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TScheduleItem*>(Source);
  if (src && src != this) {
    FSourceKey = src->FSourceKey;
    FShopKey = src->FShopKey;
    FDataType = src->FDataType;
    FShiftDetailKey = src->FShiftDetailKey;
    FRanges = src->FRanges;
    // Comes last so that DateChanged, if the date differs, finds the keys and ranges already
    // copied.
    SetDate(src->FDate);
  }
  TBaseObject::Assign(Source);
}

bool TScheduleItem::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TScheduleItem*>(Obj);
  // An item of another class (a training day against a plain day) is never equal,
  // whichever of the two is asked.
  if (!other || typeid(*other) != typeid(*this)) return false;
  if (!SameDate(FDate, other->FDate) || FSourceKey != other->FSourceKey ||
      FShopKey != other->FShopKey || FDataType != other->FDataType ||
      FShiftDetailKey != other->FShiftDetailKey || FRanges.size() != other->FRanges.size()) {
    return false;
  }
  // Compared position by position, so the same ranges in another order count as different.
  for (size_t i = 0; i < FRanges.size(); ++i) {
    if (!FRanges[i].Equals(other->FRanges[i])) return false;
  }
  return TBaseObject::Equals(Obj);
}

QString TScheduleItem::GetInformation() const {
  QString result = TBaseObject::GetInformation() + CRLF + QStringLiteral("ShopKey = ") + FShopKey +
                   CRLF + QStringLiteral("SourceKey = ") + FSourceKey + CRLF +
                   QStringLiteral("DataType = ") + FDataType + CRLF + QStringLiteral("Date = ") +
                   DateToStr(FDate) + CRLF + QStringLiteral("ShiftDetailKey = ") + FShiftDetailKey;
  for (size_t i = 0; i < FRanges.size(); ++i) {
    const TDateTimeRange& range = FRanges[i];
    result += QStringLiteral("[%1]").arg(i) +
              range.ToString(QStringLiteral("yyyy-MM-dd HH:nn"), QStringLiteral(" - ")) +
              QStringLiteral(" : Value=") + QString::number(range.Value()) +
              QStringLiteral(" Data=") + range.Data() + CRLF;
  }
  return result + QStringLiteral("[Memo]") + CRLF + Memo();
}

}  // namespace pelok
