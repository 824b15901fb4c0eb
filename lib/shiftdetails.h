#pragma once
// The master kinds that time cards and plans name by key: a shift detail (a named shift
// with its planned times and how much of a day it counts), an attendance reason and a
// named group of shift details for counting.

#include <QString>

#include "lib/masteritems.h"
#include "lib/stringlist.h"
#include "lib/timecards.h"
#include "lib/timeranges.h"

namespace pelok {

// A shift, word "SHIFT"; cards and plans name it in ShiftDetailKey.
class TShiftDetail : public TMasterItem {
  PELOK_ENTITY(TShiftDetail)

 public:
  // A normal day, times 0, a whole day; colour black.
  TShiftDetail();
  ~TShiftDetail() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // The kind of day this shift stands for.
  TTimeCardShift Shift() const { return FShift; }
  void SetShift(TTimeCardShift AValue) { FShift = AValue; }
  // Planned start and end (times of day).
  const TDateTimeRange& TimeRange() const { return FTimeRange; }
  void SetTimeRange(const TDateTimeRange& AValue) { FTimeRange = AValue; }
  // How much of a day one day of this shift counts (1 a whole day, below 1 a half day).
  double DayRate() const { return FDayRate; }
  void SetDayRate(double AValue) { FDayRate = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TTimeCardShift FShift = tcsNormal;
  TDateTimeRange FTimeRange;
  double FDayRate = 1;
};

// An attendance reason, word "ATTENDANCE"; a card names it in AttendanceDetailKey.
class TAttendanceDetail : public TMasterItem {
  PELOK_ENTITY(TAttendanceDetail)

 public:
  // Offered for late arrivals.
  TAttendanceDetail();
  ~TAttendanceDetail() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // The attendance kinds for which the reason may be chosen.
  TAttendanceKinds Attendances() const { return FAttendances; }
  void SetAttendances(TAttendanceKinds AValue) { FAttendances = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TAttendanceKinds FAttendances{akLate};
};

// A named group of shift details, word "SHIFTGROUP".
class TShiftDetailGroup : public TMasterItem {
  PELOK_ENTITY(TShiftDetailGroup)

 public:
  TShiftDetailGroup();
  ~TShiftDetailGroup() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // Whether AKey is one of ShiftKeys (ASCII case ignored, as keys are compared).
  bool Exists(const QString& AKey) const;

  // The keys of the member shift details, unsorted.
  TStringList& ShiftKeys() { return FShiftKeys; }
  const TStringList& ShiftKeys() const { return FShiftKeys; }

 private:
  TStringList FShiftKeys;
};

}  // namespace pelok
