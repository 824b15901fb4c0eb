#pragma once
// Legacy attendance records: one staff member's time card for one day at one shop (the
// clock-in and clock-out ranges, the planned start and end, the kind of day, the
// attendance result and the presence state) and the planned shift of a day that is
// copied into a card. The enumerations of the attendance domain with their captions and
// the pick-list and bit-mask helpers live here too; the master kinds that cards and plans
// name by key are in lib/shiftdetails.h.

#include <QString>
#include <QStringList>

#include "lib/baseobject.h"
#include "lib/hmtime.h"
#include "lib/money.h"
#include "lib/stringlist.h"
#include "lib/timeranges.h"

namespace pelok {

class TShopDailyData;

// Stored as ordinals (sets as bit masks): keep the declared order.
enum TTimeCardShift : int { tcsNormal, tcsHoliday, tcsOfficial, tcsWorkShop };
enum TAttendanceKind : int { akUnknown, akNormal, akLate, akEarly, akAbsence, akLateAndEarly };
enum TTimeCardStatus : int { tcUnknown, tcInShop, tcOut, tcLeave };
// acmAuto derives lateness and early leave from the times; acmManual takes the card as
// normal.
enum TAttendanceCheckMode : int { acmAuto, acmManual };

constexpr int TimeCardShiftCount = 4;
constexpr int AttendanceKindCount = 6;
constexpr int TimeCardStatusCount = 4;
constexpr int AttendanceCheckModeCount = 2;

using TTimeCardShifts = TEnumSet<TTimeCardShift, TimeCardShiftCount>;
using TAttendanceKinds = TEnumSet<TAttendanceKind, AttendanceKindCount>;

// "出勤", "休み", "社用", "講習"; empty, "正常", "遅刻", "早退", "欠勤", "遅/早"; empty, "在店中",
// "外出中", "帰宅". A value outside its enumeration gives empty text.
QString GetTimeCardShiftCaption(TTimeCardShift AValue);
QString GetAttendanceKindCaption(TAttendanceKind AValue);
QString GetTimeCardStatusCaption(TTimeCardStatus AValue);
// The captions of the members in ordinal order; ASeparator goes in front of a caption
// only when the text built so far is not empty (so empty captions add nothing).
QString GetAttendanceKindsCaption(TAttendanceKinds AKinds, const QString& ASeparator);

// Pick lists: clear AList and add the caption of each member in ordinal order with the
// ordinal attached as the line's integer. The line count, -1 without a list.
int AttachTimeCardShifts(TStringList* AList, TTimeCardShifts AShifts);
int AttachAttendanceKinds(TStringList* AList, TAttendanceKinds AKinds);

// Bit mask with bit n for ordinal n. IntToAttendanceKinds takes the six lowest bits and
// returns the number of members.
int AttendanceKindsToInt(TAttendanceKinds AKinds);
int IntToAttendanceKinds(int AValue, TAttendanceKinds& AKinds);

// Minutes of break deducted from every card's work time; set once at start-up from the
// shared settings, back to 0 with ResetProgramDefaults.
extern int FixedBreakMinutes;

// One staff member's card for one day at one shop. Its key is computed from the staff
// key, the shop ID and the day ("TC_S1_2_20200415"); writing Key changes nothing that is
// read. The JSON form is the base form.
class TLegacyTimeCard : public TBaseObject {
  PELOK_ENTITY(TLegacyTimeCard)

 public:
  // Today, no range, a normal day, unlocked.
  TLegacyTimeCard();
  ~TLegacyTimeCard() override;

  // From another card: every field but IsPrimary, AdjustedCount, ShopDailyData and
  // OnlyThis, with copies of the ranges and the stored row it was read from; then the
  // base copy.
  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  QString GetKey() const override;
  // Each range's text ("0900-1200") followed by CR LF.
  QString GetInformation() const override;

  // Clock-in: the ranges are replaced by one from ATime (end 0:00) clocked at ShopKey;
  // a day of another kind becomes a normal day without shift detail. Returns the range.
  TTimeRange* Attend(const THMTime& ATime);
  // Going out: the last range (if any) ends at ATime. Returns 0.
  int Break(const THMTime& ATime);
  // Back in (only while out or left, else EApplicationError "外出中ではありません"): the
  // last range is reopened when it ends exactly at ATime, else a range from ATime is
  // added. Returns that range.
  TTimeRange* Return(const THMTime& ATime);
  // Clock-out (only while in the shop with a range, else EApplicationError
  // "出勤処理が正常ではありません"). Returns 0.
  int Leave(const THMTime& ATime);
  // Recomputes Attendance from the plan and the times.
  void CheckAttendance();
  // The minutes of all ranges less FixedBreakMinutes, never below 0.
  int WorkMinutes() const;
  // InTime to OutTime (over midnight when the end lies before the start); 0 unless both
  // are after 0:00.
  int StayMinutes() const;
  int BreakMinutes() const { return StayMinutes() - WorkMinutes(); }
  // The minutes from an early clock-in to the planned start; 0 otherwise.
  int BeforeMinutes() const;
  // Not a holiday and attendance normal.
  bool AtWork() const;
  // The first range containing ATime (start included, end excluded), or null.
  TTimeRange* FindRange(const THMTime& ATime) const;
  int IncAdjusted() { return ++FAdjustedCount; }
  // Compares this card (the earlier state) with ATimeCard (the later state) and appends
  // the Japanese name of every difference to ADifferences (cleared first; may be null).
  // True when anything differs.
  bool CheckDifference(const TLegacyTimeCard* ATimeCard, TStringList* ADifferences) const;

  // The start of the first range (0:00 without). Writing sets it, adding a range from
  // the value to 0:00 when there is none.
  THMTime InTime() const;
  void SetInTime(const THMTime& AValue);
  // The end of the last range (0:00 without). Writing sets it, adding a range from 0:00
  // to the value when there is none.
  THMTime OutTime() const;
  void SetOutTime(const THMTime& AValue);

  // Each range's Reference holds the key of the shop where it was clocked.
  TTimeRangeList& TimeRanges() { return FTimeRanges; }
  const TTimeRangeList& TimeRanges() const { return FTimeRanges; }
  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime AValue) { FDate = AValue; }
  const QString& StaffKey() const { return FStaffKey; }
  void SetStaffKey(const QString& AValue) { FStaffKey = AValue; }
  // Company ID and shop ID joined by "_".
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  TTimeCardShift Shift() const { return FShift; }
  void SetShift(TTimeCardShift AValue) { FShift = AValue; }
  TAttendanceKind Attendance() const { return FAttendance; }
  void SetAttendance(TAttendanceKind AValue) { FAttendance = AValue; }
  TTimeCardStatus Status() const { return FStatus; }
  void SetStatus(TTimeCardStatus AValue) { FStatus = AValue; }
  TLockStatus LockStatus() const { return FLockStatus; }
  void SetLockStatus(TLockStatus AValue) { FLockStatus = AValue; }
  const QString& ShiftDetailKey() const { return FShiftDetailKey; }
  void SetShiftDetailKey(const QString& AValue) { FShiftDetailKey = AValue; }
  const QString& InputStaffKey() const { return FInputStaffKey; }
  void SetInputStaffKey(const QString& AValue) { FInputStaffKey = AValue; }
  const QString& AttendanceDetailKey() const { return FAttendanceDetailKey; }
  void SetAttendanceDetailKey(const QString& AValue) { FAttendanceDetailKey = AValue; }
  int ShopID() const { return FShopID; }
  void SetShopID(int AValue) { FShopID = AValue; }
  // Planned start; 0:00 means none.
  THMTime Limit() const { return FLimit; }
  void SetLimit(const THMTime& AValue) { FLimit = AValue; }
  const QString& OutShopKey() const { return FOutShopKey; }
  void SetOutShopKey(const QString& AValue) { FOutShopKey = AValue; }
  const QString& InShopKey() const { return FInShopKey; }
  void SetInShopKey(const QString& AValue) { FInShopKey = AValue; }
  // Planned end; 0:00 means none.
  THMTime UntilTime() const { return FUntilTime; }
  void SetUntilTime(const THMTime& AValue) { FUntilTime = AValue; }
  bool IsPrimary() const { return FIsPrimary; }
  void SetIsPrimary(bool AValue) { FIsPrimary = AValue; }
  TAttendanceCheckMode CheckMode() const { return FCheckMode; }
  void SetCheckMode(TAttendanceCheckMode AValue) { FCheckMode = AValue; }
  bool IsHalf() const { return FIsHalf; }
  void SetIsHalf(bool AValue) { FIsHalf = AValue; }
  int AdjustedCount() const { return FAdjustedCount; }
  void SetAdjustedCount(int AValue) { FAdjustedCount = AValue; }
  // The shop's data of the day, attached by the caller (not owned).
  TShopDailyData* ShopDailyData() const { return FShopDailyData; }
  void SetShopDailyData(TShopDailyData* AValue) { FShopDailyData = AValue; }
  // When saved, the card replaces every other card of the same staff member and day.
  bool OnlyThis() const { return FOnlyThis; }
  void SetOnlyThis(bool AValue) { FOnlyThis = AValue; }
  // The stored row as it was read into this card, in the storage's own form (empty for a
  // card not read from the database): a save writes only what differs from it, so that
  // what another workstation changed meanwhile stays.
  const QStringList& StoredValues() const { return FStoredValues; }
  void SetStoredValues(const QStringList& AValue) { FStoredValues = AValue; }

 private:
  TTimeRangeList FTimeRanges;
  TDateTime FDate = 0;
  QString FStaffKey;
  QString FShopKey;
  TTimeCardShift FShift = tcsNormal;
  TAttendanceKind FAttendance = akUnknown;
  TTimeCardStatus FStatus = tcUnknown;
  TLockStatus FLockStatus = lsUnlocked;
  QString FShiftDetailKey;
  QString FInputStaffKey;
  QString FAttendanceDetailKey;
  qint32 FShopID = 0;
  THMTime FLimit;
  QString FOutShopKey;
  QString FInShopKey;
  THMTime FUntilTime;
  bool FIsPrimary = true;
  TAttendanceCheckMode FCheckMode = acmAuto;
  bool FIsHalf = false;
  qint32 FAdjustedCount = 0;
  TShopDailyData* FShopDailyData = nullptr;
  bool FOnlyThis = false;
  QStringList FStoredValues;
};

// A staff member's planned shift for one day. A half day has two halves: Shift and
// ShiftDetailKey for the first, SubShift and SubShiftDetailKey for the second.
class TLegacySchedule : public TBaseObject {
  PELOK_ENTITY(TLegacySchedule)

 public:
  // Today, a whole normal day.
  TLegacySchedule();
  ~TLegacySchedule() override;

  // Copies the plan into the card (kind of day, shift detail, planned start and end,
  // half-day flag); nothing else of the card changes.
  void Apply(TLegacyTimeCard* ATimeCard) const;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime AValue) { FDate = AValue; }
  TTimeCardShift Shift() const { return FShift; }
  void SetShift(TTimeCardShift AValue) { FShift = AValue; }
  const QString& SubShiftDetailKey() const { return FSubShiftDetailKey; }
  void SetSubShiftDetailKey(const QString& AValue) { FSubShiftDetailKey = AValue; }
  const QString& ShiftDetailKey() const { return FShiftDetailKey; }
  void SetShiftDetailKey(const QString& AValue) { FShiftDetailKey = AValue; }
  TTimeCardShift SubShift() const { return FSubShift; }
  void SetSubShift(TTimeCardShift AValue) { FSubShift = AValue; }
  THMTime LimitTime() const { return FLimitTime; }
  void SetLimitTime(const THMTime& AValue) { FLimitTime = AValue; }
  bool IsHalf() const { return FIsHalf; }
  void SetIsHalf(bool AValue) { FIsHalf = AValue; }
  THMTime UntilTime() const { return FUntilTime; }
  void SetUntilTime(const THMTime& AValue) { FUntilTime = AValue; }
  TTimeRangeList& Disables() { return FDisables; }
  const TTimeRangeList& Disables() const { return FDisables; }
  // Key of the staff member the plan belongs to.
  const QString& SourceKey() const { return FSourceKey; }
  void SetSourceKey(const QString& AValue) { FSourceKey = AValue; }

 private:
  TDateTime FDate = 0;
  TTimeCardShift FShift = tcsNormal;
  QString FSubShiftDetailKey;
  QString FShiftDetailKey;
  TTimeCardShift FSubShift = tcsNormal;
  THMTime FLimitTime;
  bool FIsHalf = false;
  THMTime FUntilTime;
  TTimeRangeList FDisables;
  QString FSourceKey;
};

}  // namespace pelok
