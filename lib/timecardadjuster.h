#pragma once
// Rewrites one staff member's time cards of a period (as a rule a month) into a
// consistent working month: training days from the workshop schedules, holidays placed
// at random, clock times drawn near the shop's opening and closing times, a wanted
// number of late arrivals, early leaves and absences and a wanted overtime total. Every
// step tags the cards it changes and writes a line-by-line log. Only the given card
// objects change; saving them is the caller's task.
//
// The random numbers come from an injected source ("a uniform integer 0 .. n - 1",
// lib/random.h Random by default), so that a seeded source repeats every run.

#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

#include "lib/datetime.h"
#include "lib/masteritems.h"
#include "lib/money.h"
#include "lib/objectlist.h"
#include "lib/shiftdetails.h"
#include "lib/stringlist.h"
#include "lib/timecards.h"

namespace pelok {

class TWorkShop;

// Stored as ordinals (sets as bit masks): keep the declared order.
enum TTimecardAdjustPart : int {
  tapHoliday,
  tapTime,
  tapAttendance,
  tapAbsence,
  tapOver,
  tapWorkShop
};
enum TTimecardPart : int {
  tipIn,
  tipOut,
  tipLate,
  tipEarly,
  tipAbsence,
  tipHoliday,
  tipOver,
  tipOver2
};
enum TAdjustHolidayType : int { ahtDefault, ahtFix2ByWeek };
enum TOverCalcMethod : int { ocmFromClose, ocmOverLegal };

constexpr int TimecardAdjustPartCount = 6;
constexpr int TimecardPartCount = 8;
constexpr int AdjustHolidayTypeCount = 2;
constexpr int OverCalcMethodCount = 2;

using TTimecardAdjustParts = TEnumSet<TTimecardAdjustPart, TimecardAdjustPartCount>;
using TTimecardParts = TEnumSet<TTimecardPart, TimecardPartCount>;

// "日数を指定", "週休2日固定"; empty for a value outside the enumeration.
QString GetAdjustHolidayTypeCaption(TAdjustHolidayType AValue);

// Bit masks with bit n for ordinal n; the readers take the six (eight) lowest bits and
// return the number of members.
int TimecardAdjustPartsToInt(TTimecardAdjustParts AParts);
int IntToTimecardAdjustParts(int AValue, TTimecardAdjustParts& AParts);
int TimecardPartsToInt(TTimecardParts AParts);
int IntToTimecardParts(int AValue, TTimecardParts& AParts);

// "A uniform integer from 0 to ARange - 1".
using TRandomSource = std::function<int(int ARange)>;

// A uniform random bit generator over a TRandomSource, for std::shuffle.
class TRandomBits {
 public:
  using result_type = quint32;
  explicit TRandomBits(const TRandomSource& ASource) : FSource(ASource) {}
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return 0x7FFFFFFEu; }
  result_type operator()() { return result_type(FSource(0x7FFFFFFF)); }

 private:
  const TRandomSource& FSource;
};

class TTimecardAdjuster;
using TAdjustProgressEvent = std::function<void(TTimecardAdjuster* Sender, int AMax, int AProgress,
                                                TLegacyTimeCard* ATimecard, int AStatus)>;

using TLegacyTimeCardList = TObjectList<TLegacyTimeCard>;

class TTimecardAdjuster {
 public:
  TTimecardAdjuster();
  ~TTimecardAdjuster();
  TTimecardAdjuster(const TTimecardAdjuster&) = delete;
  TTimecardAdjuster& operator=(const TTimecardAdjuster&) = delete;

  // Runs the chosen steps on TimeCards; returns 0. Raises EApplicationError when the
  // overtime step has to change cards but finds no candidate day.
  int Execute();
  // The Japanese summary of the settings: lines, each preceded by CR LF.
  QString GetInformation() const;
  // Writes the settings as name=value lines (the list is cleared first); returns 0.
  // EApplicationError without a list.
  int SaveToStrings(TStringList* AStrings) const;
  // Reads the settings back; returns 0 (nothing happens without a list). A text whose
  // BeforeOpen, AfterClose or AdjustOverLimit is below 1 is refused with
  // EValidationError and changes nothing.
  int LoadFromStrings(const TStringList* AStrings);

  // The steps Execute runs, in its order.
  void CheckOriginals();
  void AdjustWorkShops();
  // The number of training days of the card's day the card was given.
  int ApplyWorkShops(TLegacyTimeCard* ACard);
  int AdjustHolidays();
  void AdjustTimes();
  // Fills the candidate days for one kind of change (shuffled); returns their number.
  int BuildDateListFor(TTimecardPart APart);
  int AdjustLateEarly();
  int AdjustAbsences();
  int AdjustOver();
  // The first card of the day of ADate, or null.
  TLegacyTimeCard* FindTimeCard(TDateTime ADate) const;
  // Cards tagged "ABSENCE" while entered absences are kept, else 0.
  int CountHeldAbsences() const;
  // The candidate days of the last BuildDateListFor.
  const std::vector<TDateTime>& DateList() const { return FDateList; }

  // The cards of the period, one per day in date order, of one staff member (not owned).
  TLegacyTimeCardList* TimeCards() const { return FTimeCards; }
  void SetTimeCards(TLegacyTimeCardList* AValue) { FTimeCards = AValue; }
  // The training courses of the period (not owned).
  TObjectList<TWorkShop>* WorkShops() const { return FWorkShops; }
  void SetWorkShops(TObjectList<TWorkShop>* AValue) { FWorkShops = AValue; }
  const TAdjustProgressEvent& OnProgress() const { return FOnProgress; }
  void SetOnProgress(const TAdjustProgressEvent& AValue) { FOnProgress = AValue; }
  // Entered values to keep.
  TTimecardParts HoldParts() const { return FHoldParts; }
  void SetHoldParts(TTimecardParts AValue) { FHoldParts = AValue; }
  // Steps to run.
  TTimecardAdjustParts AdjustParts() const { return FAdjustParts; }
  void SetAdjustParts(TTimecardAdjustParts AValue) { FAdjustParts = AValue; }
  // Holiday kinds to place: Key a holiday shift detail's key, Name its display name,
  // Value the number of such holidays as decimal text. Owned.
  TObjectList<TMasterItem>& Holidays() { return FHolidays; }
  const TObjectList<TMasterItem>& Holidays() const { return FHolidays; }
  int BreakMinutes() const { return FBreakMinutes; }
  void SetBreakMinutes(int AValue) { FBreakMinutes = AValue; }
  // Minutes after the planned end (before the planned start) within which a clock-out
  // (clock-in) is normal and random times are drawn; at least 1 (EValidationError).
  int AfterClose() const { return FAfterClose; }
  void SetAfterClose(int AValue);
  int BeforeOpen() const { return FBeforeOpen; }
  void SetBeforeOpen(int AValue);
  TObjectList<TAttendanceDetail>* AttendanceDetails() const { return FAttendanceDetails; }
  void SetAttendanceDetails(TObjectList<TAttendanceDetail>* AValue) { FAttendanceDetails = AValue; }
  bool EarlyInWorkTime() const { return FEarlyInWorkTime; }
  void SetEarlyInWorkTime(bool AValue) { FEarlyInWorkTime = AValue; }
  int LegalMinutes() const { return FLegalMinutes; }
  void SetLegalMinutes(int AValue) { FLegalMinutes = AValue; }
  const QString& DefaultNormalDetailKey() const { return FDefaultNormalDetailKey; }
  void SetDefaultNormalDetailKey(const QString& AValue) { FDefaultNormalDetailKey = AValue; }
  const QString& DefaultHolidayDetailKey() const { return FDefaultHolidayDetailKey; }
  void SetDefaultHolidayDetailKey(const QString& AValue) { FDefaultHolidayDetailKey = AValue; }
  // The staff member's last holiday before the period; 0 for none.
  TDateTime LatestHoliday() const { return FLatestHoliday; }
  void SetLatestHoliday(TDateTime AValue) { FLatestHoliday = AValue; }
  int LimitWorkDays() const { return FLimitWorkDays; }
  void SetLimitWorkDays(int AValue) { FLimitWorkDays = AValue; }
  // The log of the last Execute.
  const TStringList& Logs() const { return FLogs; }
  TAttendanceCheckMode AttendanceCheckMode() const { return FAttendanceCheckMode; }
  void SetAttendanceCheckMode(TAttendanceCheckMode AValue) { FAttendanceCheckMode = AValue; }
  // Consumed by Execute: afterwards they hold what could not be placed.
  int LateCount() const { return FLateCount; }
  void SetLateCount(int AValue) { FLateCount = AValue; }
  int LateMinutes() const { return FLateMinutes; }
  void SetLateMinutes(int AValue) { FLateMinutes = AValue; }
  int EarlyCount() const { return FEarlyCount; }
  void SetEarlyCount(int AValue) { FEarlyCount = AValue; }
  int EarlyMinutes() const { return FEarlyMinutes; }
  void SetEarlyMinutes(int AValue) { FEarlyMinutes = AValue; }
  int AbsenceCount() const { return FAbsenceCount; }
  void SetAbsenceCount(int AValue) { FAbsenceCount = AValue; }
  int OverMinutes() const { return FOverMinutes; }
  void SetOverMinutes(int AValue) { FOverMinutes = AValue; }
  // One random overtime addition stays below this many minutes; at least 1
  // (EValidationError).
  int AdjustOverLimit() const { return FAdjustOverLimit; }
  void SetAdjustOverLimit(int AValue);
  bool WorkShopFirst() const { return FWorkShopFirst; }
  void SetWorkShopFirst(bool AValue) { FWorkShopFirst = AValue; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  TOverCalcMethod OverCalcMethod() const { return FOverCalcMethod; }
  void SetOverCalcMethod(TOverCalcMethod AValue) { FOverCalcMethod = AValue; }
  const QString& ShopHolidayDetailKey() const { return FShopHolidayDetailKey; }
  void SetShopHolidayDetailKey(const QString& AValue) { FShopHolidayDetailKey = AValue; }
  // The day that starts a week, 1 Sunday to 7 Saturday.
  int WeekStart() const { return FWeekStart; }
  void SetWeekStart(int AValue) { FWeekStart = AValue; }
  TAdjustHolidayType AdjustHolidayType() const { return FAdjustHolidayType; }
  void SetAdjustHolidayType(TAdjustHolidayType AValue) { FAdjustHolidayType = AValue; }
  // Read only by LoadFromStrings (not owned).
  TObjectList<TShiftDetail>* ShiftDetails() const { return FShiftDetails; }
  void SetShiftDetails(TObjectList<TShiftDetail>* AValue) { FShiftDetails = AValue; }
  // The year-month (yyyymm) the settings belong to.
  int YM() const { return FYM; }
  void SetYM(int AValue) { FYM = AValue; }
  const QString& Memo() const { return FMemo; }
  void SetMemo(const QString& AValue) { FMemo = AValue; }
  bool AutoAbsenceToHoliday() const { return FAutoAbsenceToHoliday; }
  void SetAutoAbsenceToHoliday(bool AValue) { FAutoAbsenceToHoliday = AValue; }

  // The random source; an empty function restores lib/random.h Random.
  const TRandomSource& RandomSource() const { return FRandom; }
  void SetRandomSource(const TRandomSource& AValue);

 private:
  friend class THolidayPlacement;

  int NextRandom(int ARange) const { return FRandom(ARange); }
  void AddLog(const QString& ALine) { FLogs.Add(ALine); }
  // Changes the list in place into a random order drawn from the random source.
  template <class T>
  void Shuffle(std::vector<T>& AItems) const;

  TLegacyTimeCardList* FTimeCards = nullptr;
  TObjectList<TWorkShop>* FWorkShops = nullptr;
  TAdjustProgressEvent FOnProgress;
  TTimecardParts FHoldParts{tipIn, tipOut, tipLate, tipEarly, tipAbsence, tipHoliday};
  TTimecardAdjustParts FAdjustParts{tapHoliday, tapTime, tapAttendance, tapAbsence, tapWorkShop};
  TObjectList<TMasterItem> FHolidays;
  qint32 FBreakMinutes = 60;
  qint32 FAfterClose = 30;
  qint32 FBeforeOpen = 30;
  TObjectList<TAttendanceDetail>* FAttendanceDetails = nullptr;
  bool FEarlyInWorkTime = true;
  qint32 FLegalMinutes = 480;
  QString FDefaultNormalDetailKey;
  QString FDefaultHolidayDetailKey;
  TDateTime FLatestHoliday = 0;
  qint32 FLimitWorkDays = 5;
  TStringList FLogs;
  TAttendanceCheckMode FAttendanceCheckMode = acmAuto;
  qint32 FLateCount = 0;
  qint32 FLateMinutes = 0;
  qint32 FEarlyCount = 0;
  qint32 FEarlyMinutes = 0;
  qint32 FAbsenceCount = 0;
  qint32 FOverMinutes = 0;
  std::vector<TDateTime> FDateList;
  qint32 FAdjustOverLimit = 180;
  bool FWorkShopFirst = true;
  bool FEnabled = true;
  TOverCalcMethod FOverCalcMethod = ocmFromClose;
  QString FShopHolidayDetailKey;
  qint32 FWeekStart = 2;
  TAdjustHolidayType FAdjustHolidayType = ahtDefault;
  TObjectList<TShiftDetail>* FShiftDetails = nullptr;
  qint32 FYM = 0;
  QString FMemo;
  bool FAutoAbsenceToHoliday = false;
  TRandomSource FRandom;
};

template <class T>
void TTimecardAdjuster::Shuffle(std::vector<T>& AItems) const {
  TRandomBits bits(FRandom);
  std::shuffle(AItems.begin(), AItems.end(), bits);
}

}  // namespace pelok
