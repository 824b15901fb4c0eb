#pragma once
// One day of a time-slot schedule: date-time ranges with an integer value each (how many
// reservations a slot takes, a staff member's working time), for one shop, one source (a
// staff member, a menu, another owner named by its key) and one kind of data. Normalize
// turns overlapping ranges into back-to-back stretches of one value each, a later range
// overriding an earlier one.

#include <QString>
#include <vector>

#include "lib/baseobject.h"
#include "lib/datetime.h"
#include "lib/timeranges.h"

namespace pelok {

class TScheduleItem : public TBaseObject {
  PELOK_ENTITY(TScheduleItem)

 public:
  // Today, no keys, no ranges.
  TScheduleItem();
  // The day (set directly, DateChanged does not run) and optionally the keys.
  explicit TScheduleItem(TDate ADate, const QString& AShopKey = QString(),
                         const QString& ASourceKey = QString());

  TDate Date() const { return FDate; }
  // A different value is stored and DateChanged runs; the ranges are not moved.
  void SetDate(TDate AValue);
  const QString& SourceKey() const { return FSourceKey; }
  void SetSourceKey(const QString& AValue) { FSourceKey = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  // The ranges of the day in list order. They are values; their days may differ from
  // Date until Normalize moves them.
  std::vector<TDateTimeRange>& Ranges() { return FRanges; }
  const std::vector<TDateTimeRange>& Ranges() const { return FRanges; }
  const QString& DataType() const { return FDataType; }
  void SetDataType(const QString& AValue) { FDataType = AValue; }
  const QString& ShiftDetailKey() const { return FShiftDetailKey; }
  void SetShiftDetailKey(const QString& AValue) { FShiftDetailKey = AValue; }

  // The value of the last range in list order that contains ATime (start included, end
  // excluded); 0 when none does.
  int ValueAt(TDateTime ATime) const;
  // The earliest start and the latest end; false (outputs untouched) without ranges.
  bool GetMinMax(TDateTime& AMin, TDateTime& AMax) const;
  TDateTime MinTime() const;
  TDateTime MaxTime() const;
  // The smallest value among the ranges that overlap the given one; 0 when none does
  // (and, as the search starts there, when the smallest is 2147483647).
  int GetMinValue(const TDateTimeRange& ARange) const;
  int GetMinValue(TDateTime AStartTime, TDateTime AEndTime) const;
  // Rebuilds Ranges as back-to-back stretches on Date, each with the value ValueAt gives
  // inside it: where ranges overlap the later one decides, neighbours always differ in
  // value, uncovered time between ranges becomes value 0, a value-0 stretch at the end
  // is dropped. The stretches carry no Data.
  void Normalize();
  // The ranges through TDateTimeRange::ToString, joined by ARangeSep.
  virtual QString TimesToString(const QString& ATimeFmt, const QString& ATimeSep,
                                const QString& ARangeSep) const;
  // Empties ARanges and appends one time-of-day range per range (the day dropped).
  void ApplyTimeRanges(TTimeRangeList& ARanges) const;

  // From a TScheduleItem: the keys, copies of the ranges, then the date through SetDate.
  void Assign(const TObject* Source) override;
  // Same day, keys (case-sensitive) and range times (not their values or data); then
  // the base comparison. An item of another class is never equal.
  bool Equals(const TObject* Obj) const override;
  QString GetInformation() const override;

 protected:
  // Runs after Date changed.
  virtual void DateChanged() {}

 private:
  TDate FDate = 0;
  QString FSourceKey;
  QString FShopKey;
  std::vector<TDateTimeRange> FRanges;
  QString FDataType;
  QString FShiftDetailKey;
};

}  // namespace pelok
