/*
 * Keeps one day's attendance card consistent as clock events arrive, and copies a day's plan into
 * it. TLegacySchedule::Apply puts the planned start, end and kind of day on a card; Attend, Break,
 * Return and Leave then edit the card's range list and move its presence status, and Attend and
 * Leave finish with CheckAttendance, which judges the times against the plan. Clock-in and
 * clock-out are no fields of their own but the outer ends of the range list, where an end of 0:00
 * stands for a range still open. The minute counts and the comparisons read that same list. The
 * helpers at the top turn enumeration ordinals into Japanese captions, pick lists and bit masks.
 */
#include "lib/timecards.h"

#include <algorithm>

#include "lib/captiontables.h"
#include "lib/clock.h"
#include "lib/defaults.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/textcompare.h"

namespace pelok {

int FixedBreakMinutes = 0;

namespace {

void ResetTimeCardDefaults() {
  FixedBreakMinutes = 0;
}

// The constant is there for its initializer: the registration runs during static initialization,
// before anything could call it by hand.
const bool timeCardDefaultsRegistered = RegisterProgramDefault(&ResetTimeCardDefaults);

// The three tables are indexed by ordinal, so their entries must stay in the order of the
// enumerations. The empty first entries belong to akUnknown and tcUnknown.
constexpr const char16_t* TimeCardShiftCaptions[] = {u"出勤", u"休み", u"社用", u"講習"};
constexpr const char16_t* AttendanceKindCaptions[] = {u"",     u"正常", u"遅刻",
                                                      u"早退", u"欠勤", u"遅/早"};
constexpr const char16_t* TimeCardStatusCaptions[] = {u"", u"在店中", u"外出中", u"帰宅"};

// The minutes of the time as hour × 60 + minute, for differences within one day.
int MinutesOf(const THMTime& ATime) {
  return THMTime(int(ATime)).AsMinutes();
}

}  // namespace

// --- captions, pick lists, sets -----------------------------------------------------

QString GetTimeCardShiftCaption(TTimeCardShift AValue) {
  return CaptionAt(TimeCardShiftCaptions, AValue);
}

QString GetAttendanceKindCaption(TAttendanceKind AValue) {
  return CaptionAt(AttendanceKindCaptions, AValue);
}

QString GetTimeCardStatusCaption(TTimeCardStatus AValue) {
  return CaptionAt(TimeCardStatusCaptions, AValue);
}

QString GetAttendanceKindsCaption(TAttendanceKinds AKinds, const QString& ASeparator) {
  QString result;
  for (int i = 0; i < AttendanceKindCount; ++i) {
    if (!AKinds.Contains(TAttendanceKind(i))) continue;
    if (!result.isEmpty()) result += ASeparator;
    result += GetAttendanceKindCaption(TAttendanceKind(i));
  }
  return result;
}

int AttachTimeCardShifts(TStringList* AList, TTimeCardShifts AShifts) {
  if (!AList) return -1;
  AList->Clear();
  for (int i = 0; i < TimeCardShiftCount; ++i) {
    if (AShifts.Contains(TTimeCardShift(i))) {
      // The ordinal is attached because the row number does not give it once members are left out:
      // for tcsNormal and tcsOfficial the rows are 0 and 1, the integers 0 and 2.
      AList->AddInteger(GetTimeCardShiftCaption(TTimeCardShift(i)), i);
    }
  }
  return AList->Count();
}

int AttachAttendanceKinds(TStringList* AList, TAttendanceKinds AKinds) {
  if (!AList) return -1;
  AList->Clear();
  for (int i = 0; i < AttendanceKindCount; ++i) {
    if (AKinds.Contains(TAttendanceKind(i))) {
      AList->AddInteger(GetAttendanceKindCaption(TAttendanceKind(i)), i);
    }
  }
  return AList->Count();
}

int AttendanceKindsToInt(TAttendanceKinds AKinds) {
  return int(AKinds.Bits());
}

int IntToAttendanceKinds(int AValue, TAttendanceKinds& AKinds) {
  // Example: 12 has bits 2 and 3 set, which gives akLate and akEarly and a result of 2.
  AKinds = TAttendanceKinds::FromBits(quint32(AValue));
  return AKinds.Count();
}

// --- TLegacyTimeCard ----------------------------------------------------------------

TLegacyTimeCard::TLegacyTimeCard() {
  // The namespace is needed: inside the class a plain Date() is the member function, which would
  // only return the field being set.
  FDate = pelok::Date();
}

TLegacyTimeCard::~TLegacyTimeCard() = default;

void TLegacyTimeCard::Assign(const TObject* Source) {
  if (Source == this) return;
  // A source that is null or of another class fails the cast; the card's own fields then stay as
  // they are and only the base copy runs.
  if (const auto* src = dynamic_cast<const TLegacyTimeCard*>(Source)) {
    FShopID = src->FShopID;
    FDate = src->FDate;
    FShopKey = src->FShopKey;
    FStaffKey = src->FStaffKey;
    FShift = src->FShift;
    FAttendance = src->FAttendance;
    FStatus = src->FStatus;
    FLockStatus = src->FLockStatus;
    FShiftDetailKey = src->FShiftDetailKey;
    FAttendanceDetailKey = src->FAttendanceDetailKey;
    FInputStaffKey = src->FInputStaffKey;
    FLimit = src->FLimit;
    FUntilTime = src->FUntilTime;
    FInShopKey = src->FInShopKey;
    FOutShopKey = src->FOutShopKey;
    FCheckMode = src->FCheckMode;
    FIsHalf = src->FIsHalf;
    FTimeRanges.Assign(&src->FTimeRanges);
    FStoredValues = src->FStoredValues;
  }
  TBaseObject::Assign(Source);
}

// Covers the fields Assign copies except the stored row, so two cards with the same content are
// equal even when they were read from different rows. A new field that belongs to the content has
// to go into both methods.
bool TLegacyTimeCard::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TLegacyTimeCard*>(Obj);
  if (!other) return false;
  return SameDate(FDate, other->FDate) && FShopID == other->FShopID && FShift == other->FShift &&
         FAttendance == other->FAttendance && FStatus == other->FStatus &&
         FLockStatus == other->FLockStatus && FCheckMode == other->FCheckMode &&
         FIsHalf == other->FIsHalf && FLimit == other->FLimit && FUntilTime == other->FUntilTime &&
         FShopKey == other->FShopKey && FStaffKey == other->FStaffKey &&
         FShiftDetailKey == other->FShiftDetailKey &&
         FAttendanceDetailKey == other->FAttendanceDetailKey &&
         FInputStaffKey == other->FInputStaffKey && FInShopKey == other->FInShopKey &&
         FOutShopKey == other->FOutShopKey && FTimeRanges.Equals(&other->FTimeRanges) &&
         TBaseObject::Equals(Obj);
}

QString TLegacyTimeCard::GetKey() const {
  return QStringLiteral("TC_%1_%2_%3")
      .arg(FStaffKey)
      .arg(FShopID)
      .arg(FormatDateTime(QStringLiteral("yyyyMMdd"), FDate));
}

QString TLegacyTimeCard::GetInformation() const {
  QString result;
  for (const TTimeRange* range : FTimeRanges) result += range->AsString() + QStringLiteral("\r\n");
  return result;
}

THMTime TLegacyTimeCard::InTime() const {
  return FTimeRanges.IsEmpty() ? THMTime() : FTimeRanges.First()->StartTime();
}

void TLegacyTimeCard::SetInTime(const THMTime& AValue) {
  if (FTimeRanges.IsEmpty()) {
    FTimeRanges.Add(std::make_unique<TTimeRange>(AValue, THMTime()));
  } else {
    FTimeRanges.First()->SetStartTime(AValue);
  }
}

// With the ranges 0900-1200 and 1300-1800 InTime is 9:00 and OutTime 18:00. While the last range
// is open this gives 0:00.
THMTime TLegacyTimeCard::OutTime() const {
  return FTimeRanges.IsEmpty() ? THMTime() : FTimeRanges.Last()->EndTime();
}

void TLegacyTimeCard::SetOutTime(const THMTime& AValue) {
  if (FTimeRanges.IsEmpty()) {
    FTimeRanges.Add(std::make_unique<TTimeRange>(THMTime(), AValue));
  } else {
    FTimeRanges.Last()->SetEndTime(AValue);
  }
}

TTimeRange* TLegacyTimeCard::Attend(const THMTime& ATime) {
  FTimeRanges.Clear();
  auto range = std::make_unique<TTimeRange>(ATime, THMTime());
  range->SetReference(FShopKey);
  // The plain pointer is taken before the move, which empties the unique_ptr. The list owns the
  // range from then on, so the returned pointer is good only while the range stays in the list.
  TTimeRange* result = range.get();
  FTimeRanges.Add(std::move(range));
  FInShopKey = FShopKey;
  // Clocking in overrules a planned day off. The detail key described the replaced kind of day and
  // goes with it; on a normal day it is kept. The planned start and end stay, so lateness is still
  // judged.
  if (FShift != tcsNormal) {
    FShift = tcsNormal;
    FShiftDetailKey.clear();
  }
  // Set before CheckAttendance, which looks for an early leave only at tcLeave; the open end of
  // 0:00 would otherwise lie before the planned end.
  FStatus = tcInShop;
  CheckAttendance();
  return result;
}

// Does not recompute the attendance, since going out is not a clock-out.
int TLegacyTimeCard::Break(const THMTime& ATime) {
  if (!FTimeRanges.IsEmpty()) FTimeRanges.Last()->SetEndTime(ATime);
  FStatus = tcOut;
  return 0;
}

TTimeRange* TLegacyTimeCard::Return(const THMTime& ATime) {
  // tcLeave is accepted too, so a clock-out can be taken back by returning. The attendance result
  // stays as it was until Leave runs CheckAttendance again.
  if (FStatus != tcOut && FStatus != tcLeave) {
    throw EApplicationError(QStringLiteral("外出中ではありません"));
  }
  TTimeRange* range = nullptr;
  // Example: after 0900-1200 a return at 12:00 reopens that range, so no break of zero length
  // arises, while a return at 13:00 adds a second range from 13:00.
  if (!FTimeRanges.IsEmpty() && FTimeRanges.Last()->EndTime() == ATime) {
    range = FTimeRanges.Last();
  } else {
    auto added = std::make_unique<TTimeRange>(ATime, THMTime());
    range = added.get();
    FTimeRanges.Add(std::move(added));
  }
  range->SetReference(FShopKey);
  // Marks the range as open again; this matters for a reopened range, which still carries its old
  // end.
  range->SetEndTime(THMTime());
  FStatus = tcInShop;
  return range;
}

int TLegacyTimeCard::Leave(const THMTime& ATime) {
  // Someone who is out has to come back with Return before clocking out.
  if (FStatus != tcInShop || FTimeRanges.IsEmpty()) {
    throw EApplicationError(QStringLiteral("出勤処理が正常ではありません"));
  }
  FTimeRanges.Last()->SetEndTime(ATime);
  // Must precede CheckAttendance, which tests for an early leave only in this state.
  FStatus = tcLeave;
  FOutShopKey = FShopKey;
  CheckAttendance();
  return 0;
}

// The order of the tests decides. A half day is normal whatever else the card says; after that an
// absence is kept, and a card without ranges keeps its result; manual mode then gives normal. Only
// what is left is judged by the times.
void TLegacyTimeCard::CheckAttendance() {
  if (FIsHalf) {
    FAttendance = akNormal;
    return;
  }
  if (FAttendance == akAbsence || FTimeRanges.IsEmpty()) return;
  if (FCheckMode == acmManual) {
    FAttendance = akNormal;
    return;
  }
  const THMTime none;
  // Clocking in exactly at the planned start is not late. Example for a plan of 9:00 to 18:00: in
  // at 9:05 gives akLate, and leaving at 17:30 turns it into akLateAndEarly; in at 9:00 and out at
  // 17:30 gives akEarly. A planned time of 0:00 switches its test off.
  FAttendance = (FLimit > none && InTime() > FLimit) ? akLate : akNormal;
  if (FUntilTime > none && FStatus == tcLeave && OutTime() < FUntilTime) {
    FAttendance = FAttendance == akLate ? akLateAndEarly : akEarly;
  }
}

int TLegacyTimeCard::WorkMinutes() const {
  int total = 0;
  for (const TTimeRange* range : FTimeRanges) total += range->Minutes();
  // The fixed break comes off on top of the gaps between ranges. Example: 0900-1200 and 1300-1800
  // with a fixed break of 60 give 180 + 300 - 60 = 420, while StayMinutes is 540, so BreakMinutes
  // is 120.
  return std::max(0, total - FixedBreakMinutes);
}

int TLegacyTimeCard::StayMinutes() const {
  const THMTime none;
  const THMTime in = InTime();
  const THMTime out = OutTime();
  // An end of 0:00 counts as still open, so a card that is not clocked out yet has no stay.
  if (in > none && out > none) return TTimeRange::MinutesBetween(in, out);
  return 0;
}

int TLegacyTimeCard::BeforeMinutes() const {
  const THMTime in = InTime();
  // Example: a planned start of 9:00 and a clock-in at 8:45 give 540 - 525 = 15. Without a planned
  // start FLimit is 0:00, the comparison fails and the result is 0.
  if (in > THMTime() && in < FLimit) return std::max(0, MinutesOf(FLimit) - MinutesOf(in));
  return 0;
}

bool TLegacyTimeCard::AtWork() const {
  // The attendance has to be exactly akNormal: a late or early card is excluded, and so is one
  // still at akUnknown.
  return FShift != tcsHoliday && FAttendance == akNormal;
}

TTimeRange* TLegacyTimeCard::FindRange(const THMTime& ATime) const {
  for (TTimeRange* range : FTimeRanges) {
    if (range->IsContained(ATime)) return range;
  }
  return nullptr;
}

bool TLegacyTimeCard::CheckDifference(const TLegacyTimeCard* ATimeCard,
                                      TStringList* ADifferences) const {
  if (ADifferences) ADifferences->Clear();
  if (!ATimeCard) return false;
  bool result = false;
  // Records a difference even without a list, so a caller who only wants the yes or no can pass
  // null. It runs once per finding, so several changed times each report the same name.
  auto differs = [&](bool ADiffers, const QString& AName) {
    if (!ADiffers) return;
    result = true;
    if (ADifferences) ADifferences->Add(AName);
  };
  const TLegacyTimeCard& later = *ATimeCard;
  differs(!SameDate(FDate, later.FDate), QStringLiteral("日付"));
  differs(FShopID != later.FShopID || FShopKey != later.FShopKey, QStringLiteral("店舗"));
  differs(FStaffKey != later.FStaffKey, QStringLiteral("スタッフ"));
  differs(FShift != later.FShift, QStringLiteral("勤務種別"));
  differs(FAttendance != later.FAttendance, QStringLiteral("出勤状況"));
  differs(FStatus != later.FStatus, QStringLiteral("状態"));
  differs(FLockStatus != later.FLockStatus, QStringLiteral("保護状態"));
  differs(FShiftDetailKey != later.FShiftDetailKey, QStringLiteral("勤務詳細"));
  differs(FAttendanceDetailKey != later.FAttendanceDetailKey, QStringLiteral("出勤状況詳細"));
  differs(FInputStaffKey != later.FInputStaffKey, QStringLiteral("入力者"));
  differs(FLimit != later.FLimit, QStringLiteral("始業時刻"));
  differs(FUntilTime != later.FUntilTime, QStringLiteral("終業時刻"));
  differs(FInShopKey != later.FInShopKey, QStringLiteral("出勤店舗"));
  differs(FOutShopKey != later.FOutShopKey, QStringLiteral("退勤店舗"));
  differs(FIsHalf != later.FIsHalf, QStringLiteral("半日/全日"));
  differs(InTime() != later.InTime(), QStringLiteral("時刻"));
  differs(OutTime() != later.OutTime(), QStringLiteral("時刻"));
  const int count = FTimeRanges.Count();
  // With different counts the ranges cannot be paired by index, so one report stands for all. With
  // a single range on both sides its two ends have been compared already.
  if (count != later.FTimeRanges.Count()) {
    differs(true, QStringLiteral("時刻"));
  } else if (count >= 2) {
    // The first start and the last end were compared above. The end of the first range
    // and the start of the last one bound the breaks, so a moved break is a change of
    // the card's times too: each range is compared by the times not seen yet.
    for (int i = 0; i < count; ++i) {
      const TTimeRange* mine = FTimeRanges[i];
      const TTimeRange* theirs = later.FTimeRanges[i];
      bool changed;
      if (i == 0) {
        changed = mine->EndTime() != theirs->EndTime();
      } else if (i == count - 1) {
        changed = mine->StartTime() != theirs->StartTime();
      } else {
        changed = mine->AsString() != theirs->AsString();
      }
      differs(changed, QStringLiteral("時刻"));
    }
  }
  differs(!SameText(Memo(), later.Memo()), QStringLiteral("備考"));
  if (Deleted() != later.Deleted()) {
    // The name depends on the direction: the later card deleted is a deletion, the earlier one
    // deleted a restoration.
    differs(true, later.Deleted() ? QStringLiteral("削除") : QStringLiteral("復元"));
  }
  return result;
}

// --- TLegacySchedule ----------------------------------------------------------------

TLegacySchedule::TLegacySchedule() {
  FDate = pelok::Date();
}

TLegacySchedule::~TLegacySchedule() = default;

// Does not call CheckAttendance: a card that already has times keeps its old result until that
// runs.
void TLegacySchedule::Apply(TLegacyTimeCard* ATimeCard) const {
  if (!ATimeCard) return;
  if (!FIsHalf) {
    ATimeCard->SetShift(FShift);
    ATimeCard->SetShiftDetailKey(FShiftDetailKey);
    ATimeCard->SetLimit(FLimitTime);
    ATimeCard->SetUntilTime(FUntilTime);
    // Clears a flag left by an earlier half-day plan, which would make CheckAttendance pass the
    // card as normal.
    ATimeCard->SetIsHalf(false);
    return;
  }
  // A half working day stays a working day: the smaller ordinal wins.
  ATimeCard->SetShift(std::min(FShift, FSubShift));
  // Each bound is taken only from a half that is worked. Example: first half off, second half
  // normal until 18:00 gives a tcsNormal card with no planned start and a planned end of 18:00.
  ATimeCard->SetLimit(FShift == tcsNormal ? FLimitTime : THMTime());
  ATimeCard->SetUntilTime(FSubShift == tcsNormal ? FUntilTime : THMTime());
  // The card has room for one detail key and gets that of the first half; the second half's key
  // stays in the plan.
  ATimeCard->SetShiftDetailKey(FShiftDetailKey);
  ATimeCard->SetIsHalf(true);
}

void TLegacySchedule::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TLegacySchedule*>(Source)) {
    FSourceKey = src->FSourceKey;
    FDate = src->FDate;
    FIsHalf = src->FIsHalf;
    FShift = src->FShift;
    FShiftDetailKey = src->FShiftDetailKey;
    FSubShift = src->FSubShift;
    FSubShiftDetailKey = src->FSubShiftDetailKey;
    FLimitTime = src->FLimitTime;
    FUntilTime = src->FUntilTime;
    FDisables.Assign(&src->FDisables);
  }
  TBaseObject::Assign(Source);
}

// Compares the same fields that Assign copies, so a copy equals its source as far as this class
// goes; a new field has to be added to both.
bool TLegacySchedule::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TLegacySchedule*>(Obj);
  if (!other) return false;
  return SameDate(FDate, other->FDate) && FSourceKey == other->FSourceKey &&
         FShiftDetailKey == other->FShiftDetailKey &&
         FSubShiftDetailKey == other->FSubShiftDetailKey && FIsHalf == other->FIsHalf &&
         FShift == other->FShift && FSubShift == other->FSubShift &&
         FLimitTime == other->FLimitTime && FUntilTime == other->FUntilTime &&
         FDisables.Equals(&other->FDisables) && TBaseObject::Equals(Obj);
}

}  // namespace pelok
