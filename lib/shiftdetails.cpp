/*
 * Three kinds of master item that add their own fields to what TMasterItem holds. Each constructor
 * sets the word that marks its kind, and Assign and Equals handle the fields declared here before
 * handing over to the base. The shift and the attendance reason also extend the JSON pair, where
 * the base part goes first in both directions.
 */
#include "lib/shiftdetails.h"

#include "lib/textcompare.h"

namespace pelok {

// --- TShiftDetail -------------------------------------------------------------------

TShiftDetail::TShiftDetail() {
  FMasterType = QStringLiteral("SHIFT");
  FColor = 0;
}

TShiftDetail::~TShiftDetail() = default;

// A null or foreign Source fails the cast, so the fields here stay as they are and the base alone
// decides what to do with it.
void TShiftDetail::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TShiftDetail*>(Source)) {
    FShift = src->FShift;
    FTimeRange = src->FTimeRange;
    FDayRate = src->FDayRate;
  }
  TMasterItem::Assign(Source);
}

bool TShiftDetail::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TShiftDetail*>(Obj);
  if (!other) return false;
  // The rate is compared exactly, without a tolerance: 0.5 and 0.5001 make two shifts unequal.
  return FShift == other->FShift && FDayRate == other->FDayRate &&
         FTimeRange.Equals(other->FTimeRange) && TMasterItem::Equals(Obj);
}

void TShiftDetail::SaveToJson() const {
  TMasterItem::SaveToJson();
  // LoadFromJson reads these same three names. Renaming DayRate on one side only would make every
  // shift load with a rate of 0.
  WriteJsonInteger("Shift", FShift);
  WriteJsonDateTimeRange("TimeRange", FTimeRange);
  WriteJsonDouble("DayRate", FDayRate);
}

void TShiftDetail::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FShift = ReadJsonEnum("Shift", FShift, TimeCardShiftCount);
  // A range of another kind counts as malformed: the planned times stay.
  const TJsonValue* range = GetJsonValue("TimeRange");
  if (range && range->IsObject()) ReadJsonDateTimeRange("TimeRange", FTimeRange);
  // The stored rows always carry the rate; a missing one reads as no day at all.
  FDayRate = ReadJsonDouble("DayRate", 0);
}

// --- TAttendanceDetail --------------------------------------------------------------

TAttendanceDetail::TAttendanceDetail() {
  FMasterType = QStringLiteral("ATTENDANCE");
}

TAttendanceDetail::~TAttendanceDetail() = default;

void TAttendanceDetail::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TAttendanceDetail*>(Source)) {
    FAttendances = src->FAttendances;
  }
  TMasterItem::Assign(Source);
}

bool TAttendanceDetail::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TAttendanceDetail*>(Obj);
  if (!other) return false;
  return FAttendances == other->FAttendances && TMasterItem::Equals(Obj);
}

void TAttendanceDetail::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonInteger("Attendances", AttendanceKindsToInt(FAttendances));
}

void TAttendanceDetail::LoadFromJson() {
  TMasterItem::LoadFromJson();
  // The current set, turned into its integer form, is passed as the default for the read.
  IntToAttendanceKinds(ReadJsonInteger("Attendances", AttendanceKindsToInt(FAttendances)),
                       FAttendances);
}

// --- TShiftDetailGroup --------------------------------------------------------------

TShiftDetailGroup::TShiftDetailGroup() {
  FMasterType = QStringLiteral("SHIFTGROUP");
}

TShiftDetailGroup::~TShiftDetailGroup() = default;

void TShiftDetailGroup::Assign(const TObject* Source) {
  // Needed here: without it, assigning a group to itself would clear the very list it is about to
  // copy.
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TShiftDetailGroup*>(Source)) {
    FShiftKeys.Clear();
    for (int i = 0; i < src->FShiftKeys.Count(); ++i) FShiftKeys.Add(src->FShiftKeys.Strings(i));
  }
  TMasterItem::Assign(Source);
}

bool TShiftDetailGroup::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TShiftDetailGroup*>(Obj);
  if (!other) return false;
  // Compares the joined text, so order and letter case count: keys A, B and B, A are unequal,
  // though Exists answers alike for both.
  return FShiftKeys.Text() == other->FShiftKeys.Text() && TMasterItem::Equals(Obj);
}

// Scans linearly and stops at the first match; an empty group gives false.
bool TShiftDetailGroup::Exists(const QString& AKey) const {
  for (int i = 0; i < FShiftKeys.Count(); ++i) {
    if (SameKey(FShiftKeys.Strings(i), AKey)) return true;
  }
  return false;
}

}  // namespace pelok
