#pragma once
// Spans of time: TTimeRange between two times of day (text form "0930-1800"), the owning
// TTimeRangeList of them, and TDateTimeRange between two date-times with an attached
// number and text.

#include <QString>

#include "lib/datetime.h"
#include "lib/hmtime.h"
#include "lib/object.h"
#include "lib/objectlist.h"

namespace pelok {

// A span between two times of day; the end is exclusive. A span whose end lies before
// its start runs across midnight (Minutes counts it so) but contains no time.
class TTimeRange : public TObject {
 public:
  explicit TTimeRange(const THMTime& AStart = THMTime(), const THMTime& AEnd = THMTime());

  // From another TTimeRange (times and Reference); EAssignError for any other class.
  void Assign(const TObject* Source) override;
  // Same times and the same Reference (case-sensitive) for a TTimeRange, identity else.
  bool Equals(const TObject* Obj) const override;

  const THMTime& StartTime() const { return FStartTime; }
  void SetStartTime(const THMTime& AValue) { FStartTime = AValue; }
  const THMTime& EndTime() const { return FEndTime; }
  void SetEndTime(const THMTime& AValue) { FEndTime = AValue; }
  // The key of what the span belongs to, set by the caller.
  const QString& Reference() const { return FReference; }
  void SetReference(const QString& AValue) { FReference = AValue; }

  // Minutes from ATime1 to ATime2, across midnight when ATime2 lies before ATime1.
  static int MinutesBetween(const THMTime& ATime1, const THMTime& ATime2);
  // The length; a span ending at 0:00 has none. Writing moves the end that many minutes
  // after the start.
  int Minutes() const;
  void SetMinutes(int AValue);

  // "0930-1800". Writing resets both times to 0:00, then reads "hhmm-hhmm" (each part
  // normalized; a part that is no integer counts as 0). An empty text leaves 0:00-0:00,
  // a text without '-' raises EConvertError "不正な文字列です[...]" with the range at
  // 0:00-0:00.
  QString AsString() const;
  void SetAsString(const QString& AValue);

  // StartTime <= ATime < EndTime.
  bool IsContained(const THMTime& ATime) const;
  // Whether either end of the other span lies in this one; a span that lies entirely
  // around this one is not seen by this form.
  bool IsOverlap(const THMTime& AOtherStart, const THMTime& AOtherEnd) const;
  // Whether the two spans share time: equal starts, or the one that starts first ends
  // after the other starts. Touching spans (9:00-10:00, 10:00-12:00) do not overlap.
  bool IsOverlap(const TTimeRange* AOtherRange) const;
  // This range cut down to the time it shares with the other one, or collapsed onto its
  // start when they share none. Returns this.
  TTimeRange* Overlap(const TTimeRange* AOtherRange);
  // This range widened to the earlier start and the later end. Returns this.
  TTimeRange* Conbine(const TTimeRange* AOtherRange);

 private:
  THMTime FStartTime;
  THMTime FEndTime;
  QString FReference;
};

// An ordered list of spans, owning them unless OwnsObjects is turned off. Adding by text
// creates new ranges, which only an owning list can take (EListError otherwise).
class TTimeRangeList : public TObjectList<TTimeRange> {
 public:
  explicit TTimeRangeList(bool AOwnsObjects = true) : TObjectList<TTimeRange>(AOwnsObjects) {}

  // Appends one range per comma-text item ("0930-1200,1300-1800"), each with Reference
  // AReference; returns how many were appended. An item without '-' raises the
  // AsString error; the items read before it stay in the list.
  int AddFromStrings(const QString& ACommaText, const QString& AReference);

  // Nothing for a null Source; from a TTimeRangeList: empties this list, takes over the
  // source's OwnsObjects and then copies the source's ranges when the source owns them,
  // or shares the same range objects when it does not. EAssignError for other classes.
  void Assign(const TObject* Source) override;
  // A TTimeRangeList of the same length whose ranges are Equals pairwise.
  bool Equals(const TObject* Obj) const override;

  // The ranges' texts as comma text. Writing empties the list and reads the ranges
  // (with empty References).
  QString AsString() const;
  void SetAsString(const QString& AValue);
  // The ranges' References as comma text. Writing hands the items to the ranges in
  // order as far as both reach.
  QString References() const;
  void SetReferences(const QString& AValue);

  // Whether two different range objects of the list overlap (IsOverlap of a range).
  bool HasOverlap() const;
};

// How another range lies against this one (TDateTimeRange::IsOverlap with a kind).
enum TRangeOverlapKind : int {
  rokNotOverlap,
  rokOverlapLeft,   // only the other's end lies in this range
  rokOverlapRight,  // only the other's start lies in this range
  rokSame,          // same start and end
  rokIncludeLeft,   // the other lies inside this one
  rokIncludeRight   // the other covers this one
};

// A span between two date-times (end exclusive) with a number and a text attached by
// the caller (a capacity, a count, a note). The setters drop seconds and milliseconds;
// comparisons are to the millisecond.
struct TDateTimeRange {
 public:
  TDateTimeRange() = default;
  TDateTimeRange(TDateTime AStartTime, TDateTime AEndTime);

  TDateTime StartTime() const { return FStartTime; }
  void SetStartTime(TDateTime AValue);
  TDateTime EndTime() const { return FEndTime; }
  void SetEndTime(TDateTime AValue);
  int Value() const { return FValue; }
  void SetValue(int AValue) { FValue = AValue; }
  const QString& Data() const { return FData; }
  void SetData(const QString& AValue) { FData = AValue; }

  // Whole minutes from start to end, 0 unless the end is later.
  int Minutes() const;
  // StartTime <= ATime < EndTime.
  bool IsContained(TDateTime ATime) const;
  bool IsOverlap(TDateTime AOtherStart, TDateTime AOtherEnd) const;
  // Equal starts, or the range that starts first ends after the other starts.
  bool IsOverlap(const TDateTimeRange& AOtherRange) const;
  // Classifies how the other range lies against this one; true unless rokNotOverlap.
  bool IsOverlap(const TDateTimeRange& AOtherRange, TRangeOverlapKind& Kind) const;
  // The shared span (Value 0, Data empty); when there is none this range collapses onto
  // its start and a copy of it is returned.
  TDateTimeRange Overlap(const TDateTimeRange& AOtherRange);
  // Widens this range to the earlier start and the later end; returns a copy.
  TDateTimeRange Conbine(const TDateTimeRange& AOtherRange);
  // When ATime lies in the range it becomes the start (end), seconds kept; returns a copy.
  TDateTimeRange TrimLeft(TDateTime ATime);
  TDateTimeRange TrimRight(TDateTime ATime);
  // The end after the start, or not before it when AllowEqual.
  bool IsValid(bool AllowEqual) const;
  // Same start and end; Value and Data are not compared.
  bool Equals(const TDateTimeRange& ATarget) const;
  // Both ends through the date-time pattern AFmt joined by ASep; empty unless both ends
  // are after the zero date-time.
  QString ToString(const QString& AFmt, const QString& ASep) const;
  // Moves the range onto ADate, keeping the times of day and the number of days between
  // start and end (a range past midnight still ends on the following day).
  void ReplaceDate(TDate ADate);

 private:
  TDateTime FStartTime = 0;
  TDateTime FEndTime = 0;
  int FValue = 0;
  QString FData;
};

// The ranges are taken by value: the caller's ranges are not changed.
bool IsOverlapRanges(TDateTimeRange ARange1, TDateTimeRange ARange2);
TDateTimeRange OverlapRanges(TDateTimeRange ARange1, TDateTimeRange ARange2);
// "2024/03/05 22:00:00-2024/03/06 2:00:00"; without AWithDate an end without a date part
// is written as "HH:nn:ss". Empty unless both ends are after the zero date-time.
QString DateTimeRangeToStr(const TDateTimeRange& ARange, bool AWithDate);
// Reads the form of DateTimeRangeToStr: the first two '-' separated parts (a part that
// is no date-time gives the zero date-time). False when there is no '-'; never raises.
bool TryStrToDateTimeRange(const QString& AText, TDateTimeRange& ARange);

}  // namespace pelok
