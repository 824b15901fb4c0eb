/*
 * Reworks a list of time cards until holidays, clock times, lateness, absences and overtime fit
 * the configured targets, and converts those settings to and from name=value texts. Execute drives
 * the run: CheckOriginals first rebuilds the tags of each card, and the later passes use tags such
 * as FIXED, VALID_IN or RANDOM_OUT to decide which cards they may touch. The passes for lateness,
 * absence and overtime also share FDateList, which BuildDateListFor refills with shuffled
 * candidate dates before each use. Since a pass builds on the tags and times left by the ones
 * before it, their order matters.
 */
#include "lib/timecardadjuster.h"

#include <set>

#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/holidayplacement.h"
#include "lib/random.h"
#include "lib/rounding.h"
#include "lib/workshops.h"

namespace pelok {

namespace {

constexpr const char16_t* AdjustHolidayTypeCaptions[] = {u"日数を指定", u"週休2日固定"};

// The day of a card in the log lines.
QString DayText(const TLegacyTimeCard* ACard) {
  return FormatDateTime(QStringLiteral("MM-dd"), ACard->Date());
}

QString TimeText(const THMTime& ATime) {
  return ATime.ToString(QStringLiteral("hh:nn"));
}

// Takes the time by value, so the caller's time stays as it was; negative minutes move it back.
THMTime AddedMinutes(THMTime ATime, int AMinutes) {
  ATime.AddMinutes(AMinutes);
  return ATime;
}

// The random draws divide by these settings, so a value below 1 is never taken.
void CheckDivisor(int AValue, const QString& ACaption, const char* AName) {
  // With 1 the remainder of any draw is 0, so the drawn time falls exactly on the planned one; 0
  // would divide by zero in AdjustTimes or AdjustOver.
  if (AValue >= 1) return;
  throw EValidationError(QStringLiteral("%1(%2)は1分以上を指定してください: %3")
                             .arg(ACaption, QString::fromLatin1(AName))
                             .arg(AValue));
}

void CheckBeforeOpen(int AValue) {
  CheckDivisor(AValue, QStringLiteral("開店前の出勤時間"), "BeforeOpen");
}
void CheckAfterClose(int AValue) {
  CheckDivisor(AValue, QStringLiteral("閉店後の退出時間"), "AfterClose");
}
void CheckAdjustOverLimit(int AValue) {
  CheckDivisor(AValue, QStringLiteral("残業の調整上限"), "AdjustOverLimit");
}

}  // namespace

// --- enumerations and sets ----------------------------------------------------------

QString GetAdjustHolidayTypeCaption(TAdjustHolidayType AValue) {
  // The range check keeps a value cast from a stored number from reading past the caption table;
  // such a value gives an empty text.
  if (AValue < 0 || AValue >= AdjustHolidayTypeCount) return QString();
  return QString::fromUtf16(AdjustHolidayTypeCaptions[AValue]);
}

int TimecardAdjustPartsToInt(TTimecardAdjustParts AParts) {
  return int(AParts.Bits());
}

// Replaces AParts completely and returns how many parts are in the new set, not whether the number
// was valid.
int IntToTimecardAdjustParts(int AValue, TTimecardAdjustParts& AParts) {
  AParts = TTimecardAdjustParts::FromBits(quint32(AValue));
  return AParts.Count();
}

int TimecardPartsToInt(TTimecardParts AParts) {
  return int(AParts.Bits());
}

int IntToTimecardParts(int AValue, TTimecardParts& AParts) {
  AParts = TTimecardParts::FromBits(quint32(AValue));
  return AParts.Count();
}

// --- TTimecardAdjuster --------------------------------------------------------------

TTimecardAdjuster::TTimecardAdjuster() : FRandom(&Random) {}

TTimecardAdjuster::~TTimecardAdjuster() = default;

void TTimecardAdjuster::SetRandomSource(const TRandomSource& AValue) {
  // An empty source brings back the program's generator, so the draws have a callable source at
  // any time.
  FRandom = AValue ? AValue : TRandomSource(&Random);
}

void TTimecardAdjuster::SetAfterClose(int AValue) {
  // The check throws before the assignment, so a refused value leaves the old setting in place.
  // The other two checked setters work the same way.
  CheckAfterClose(AValue);
  FAfterClose = AValue;
}

void TTimecardAdjuster::SetBeforeOpen(int AValue) {
  CheckBeforeOpen(AValue);
  FBeforeOpen = AValue;
}

void TTimecardAdjuster::SetAdjustOverLimit(int AValue) {
  CheckAdjustOverLimit(AValue);
  FAdjustOverLimit = AValue;
}

// Workshops and holidays come first because they settle which days are normal working days.
// AdjustTimes then writes the clock times that lateness and overtime move, and absences precede
// overtime so that the minutes of a cleared day are no longer counted. The result is 0 in every
// case; the log tells what was done.
int TTimecardAdjuster::Execute() {
  FLogs.Clear();
  AddLog(QStringLiteral("-----調整-----"));
  AddLog(GetInformation());
  AddLog(QStringLiteral("--------------"));
  if (!FTimeCards) return 0;
  // The random source needs no seeding here: the program's generator is the system
  // one, and an injected source is seeded by whoever made it.
  CheckOriginals();
  if (FAdjustParts.Contains(tapWorkShop)) AdjustWorkShops();
  if (FAdjustParts.Contains(tapHoliday)) AdjustHolidays();
  if (FAdjustParts.Contains(tapTime)) AdjustTimes();
  if (FAdjustParts.Contains(tapAttendance)) AdjustLateEarly();
  if (FAdjustParts.Contains(tapAbsence)) AdjustAbsences();
  if (FAdjustParts.Contains(tapOver)) AdjustOver();
  // Attendance is judged only here, after the last pass, because every pass before may still have
  // changed the shift or the times.
  for (TLegacyTimeCard* card : *FTimeCards) {
    card->SetCheckMode(FAttendanceCheckMode);
    card->CheckAttendance();
    card->Tags().Remove(QStringLiteral("AUTO"));
    if (card->Shift() != tcsHoliday) card->SetStatus(tcLeave);
  }
  return 0;
}

// Returns the first card of that day, or null without cards or a match. The card still belongs to
// the list, so the caller must not delete it.
TLegacyTimeCard* TTimecardAdjuster::FindTimeCard(TDateTime ADate) const {
  if (!FTimeCards) return nullptr;
  for (TLegacyTimeCard* card : *FTimeCards) {
    if (SameDate(card->Date(), ADate)) return card;
  }
  return nullptr;
}

// Counts by the ABSENCE tag from CheckOriginals, not by the attendance, so absences drawn in this
// run are left out. A day whose tag AdjustWorkShops removed in favour of a workshop no longer
// counts either.
int TTimecardAdjuster::CountHeldAbsences() const {
  if (!FTimeCards || !FHoldParts.Contains(tipAbsence)) return 0;
  int result = 0;
  for (const TLegacyTimeCard* card : *FTimeCards) {
    if (card->Tags().HasTag(QStringLiteral("ABSENCE"))) ++result;
  }
  return result;
}

// Puts the cards into a known starting state: old tags go, the attendance of holidays and normal
// days is reset unless an absence is held, and the clock times are tested against the allowed
// windows. Cards of any other shift keep their attendance and get no tags here.
void TTimecardAdjuster::CheckOriginals() {
  AddLog(QStringLiteral("[CheckOrignials]"));
  if (!FTimeCards) return;
  const THMTime none;
  for (TLegacyTimeCard* card : *FTimeCards) {
    QString line = FormatDateTime(QStringLiteral("yyyy-MM-dd"), card->Date()) +
                   QStringLiteral(" : ") + GetTimeCardShiftCaption(card->Shift()) +
                   QLatin1Char('/') + GetAttendanceKindCaption(card->Attendance()) +
                   QLatin1Char('/') + GetTimeCardStatusCaption(card->Status()) + QLatin1Char(' ');
    // Must be read before the tags are cleared below, as it is the only thing that tells an
    // automatic absence from an entered one.
    const bool isAuto = card->Tags().HasTag(QStringLiteral("AUTO"));
    card->SetMemo(QString());
    card->Tags().Clear();
    TTags& tags = card->Tags();
    switch (card->Shift()) {
      case tcsHoliday:
        card->SetAttendance(akUnknown);
        if (FHoldParts.Contains(tipHoliday)) tags.Add(QStringLiteral("HOLD_HOLIDAY"));
        break;
      case tcsNormal: {
        // An entered absence is tagged in either case, but only a held one also gets FIXED, which
        // keeps the later passes from giving it times or drawing it again. Otherwise the day
        // becomes open again.
        if (card->Attendance() == akAbsence && !isAuto) {
          tags.Add(QStringLiteral("ABSENCE"));
          if (FHoldParts.Contains(tipAbsence)) {
            tags.Add(QStringLiteral("FIXED"));
          } else {
            card->SetAttendance(akUnknown);
          }
        } else if (card->Attendance() == akAbsence && FAutoAbsenceToHoliday) {
          card->SetShift(tcsHoliday);
          card->SetAttendance(akUnknown);
          card->SetShiftDetailKey(FShopHolidayDetailKey);
          tags.Add(QStringLiteral("AUTO_ABSENCE"));
          if (FHoldParts.Contains(tipHoliday)) tags.Add(QStringLiteral("HOLD_HOLIDAY"));
        } else {
          card->SetAttendance(akUnknown);
        }
        const THMTime in = card->InTime();
        const THMTime limit = card->Limit();
        // The window runs from FBeforeOpen minutes before the limit up to the limit, both ends
        // included. With a limit of 10:00 and 30 minutes, 9:30 and 10:00 are valid, 9:29 and 10:01
        // are not. A card without a limit or clock-in gets no VALID_IN.
        const THMTime open = AddedMinutes(limit, -FBeforeOpen);
        if (in > none && limit > none && open > none && in >= open && in <= limit) {
          tags.Add(QStringLiteral("VALID_IN"));
          line += QStringLiteral(" IN:O(") + TimeText(in) + QStringLiteral(") ");
        } else {
          line += QStringLiteral(" IN:X(") + TimeText(in) + QStringLiteral(") ");
        }
        const THMTime out = card->OutTime();
        const THMTime until = card->UntilTime();
        // Mirror image of the clock-in test: with a planned end of 19:00 and 30 minutes, a
        // clock-out from 19:00 to 19:30 is valid. An earlier one is not, so AdjustTimes will not
        // keep it.
        const THMTime close = AddedMinutes(until, FAfterClose);
        if (out > none && until > none && close > none && out >= until && out <= close) {
          tags.Add(QStringLiteral("VALID_OUT"));
          line += QStringLiteral(" OUT:O(") + TimeText(out) + QStringLiteral(") ");
        } else {
          line += QStringLiteral(" OUT:X(") + TimeText(out) + QStringLiteral(") ");
        }
        break;
      }
      default:
        break;
    }
    line += QStringLiteral("/TAG=") + tags.AsString();
    AddLog(line);
  }
}

void TTimecardAdjuster::AdjustWorkShops() {
  AddLog(QStringLiteral("AdjustWorkShops"));
  if (!FTimeCards) return;
  for (TLegacyTimeCard* card : *FTimeCards) {
    TTags& tags = card->Tags();
    // With FWorkShopFirst every card is open to workshops; otherwise fixed days, held holidays and
    // entered absences win and are only marked as skipped.
    const bool considered = FWorkShopFirst || (!tags.HasTag(QStringLiteral("FIXED")) &&
                                               !tags.HasTag(QStringLiteral("HOLD_HOLIDAY")) &&
                                               !tags.HasTag(QStringLiteral("ABSENCE")));
    if (!considered) {
      tags.Add(QStringLiteral("SKIPWORKSHOP"));
      continue;
    }
    const int n = ApplyWorkShops(card);
    // Written after ApplyWorkShops because that clears the memo at each match; only two or more
    // matches on one day leave a warning.
    card->SetMemo(n < 2 ? QString() : QStringLiteral("%1件の講習が重複しています").arg(n));
    // The workshop overrules what was entered for the day. Dropping ABSENCE also takes the day out
    // of CountHeldAbsences, so AdjustAbsences may draw another day in its place.
    if (n > 0 && FWorkShopFirst) {
      tags.Remove(QStringLiteral("HOLD_HOLIDAY"));
      tags.Remove(QStringLiteral("ABSENCE"));
      tags.Add(QStringLiteral("WORKSHOP"));
      tags.Add(QStringLiteral("ADJUSTED"));
    }
  }
}

// Applies every schedule of the card's day in which the person takes part and returns their
// number. With several matches the last one decides shift and detail key, while the tags of all of
// them add up.
int TTimecardAdjuster::ApplyWorkShops(TLegacyTimeCard* ACard) {
  if (!FWorkShops || !ACard) return 0;
  int n = 0;
  for (const TWorkShop* workShop : *FWorkShops) {
    for (const TWorkShopSchedule* schedule : workShop->Schedules()) {
      if (!SameDate(schedule->Date(), ACard->Date())) continue;
      QString role;
      // Students are looked up in the workshop as a whole, tutors in the single schedule; someone
      // who is both counts as a student.
      if (workShop->IsStudent(ACard->StaffKey())) {
        role = QStringLiteral("STUDENT");
      } else if (schedule->IsTutor(ACard->StaffKey())) {
        role = QStringLiteral("TUTOR");
      } else {
        continue;
      }
      const bool student = role == QStringLiteral("STUDENT");
      if (schedule->Kind() == tkOffJT) {
        ACard->SetShift(tcsWorkShop);
        ACard->SetShiftDetailKey(workShop->Key());
        ACard->SetAttendance(akNormal);
        // The ranges must be filled first: limit and planned end are then read back from them, so
        // the card shows neither lateness nor overtime against its own plan.
        schedule->ApplyTimeRanges(ACard->TimeRanges());
        ACard->SetLimit(ACard->InTime());
        ACard->SetUntilTime(ACard->OutTime());
        ACard->Tags().Add(QStringLiteral("OFF-JT"));
        // FIXED keeps AdjustTimes from replacing the workshop's hours.
        if (FWorkShopFirst) ACard->Tags().Add(QStringLiteral("FIXED"));
        AddLog(DayText(ACard) +
               (student ? QStringLiteral(" : Apply Student Off-JT ")
                        : QStringLiteral(" : Apply Tutor Off-JT ")) +
               workShop->Name());
      } else {
        // Training on the job is an ordinary working day, so AdjustTimes may still fill in its
        // times. The WORKSHOP tag set below keeps the day from being drawn for lateness or early
        // leaving.
        ACard->SetShift(tcsNormal);
        ACard->SetShiftDetailKey(FDefaultNormalDetailKey);
        ACard->SetAttendance(akUnknown);
        ACard->Tags().Add(QStringLiteral("OJT"));
        AddLog(DayText(ACard) +
               (student ? QStringLiteral(" : Apply Student OJT　")
                        : QStringLiteral(" : Apply Tutor OJT ")) +
               workShop->Name());
      }
      ACard->SetStatus(tcLeave);
      ACard->SetMemo(QString());
      ACard->Tags().Add(QStringLiteral("WORKSHOP"));
      ACard->Tags().Add(role);
      ++n;
    }
  }
  return n;
}

int TTimecardAdjuster::AdjustHolidays() {
  THolidayPlacement placement(*this);
  return placement.AdjustHolidays();
}

void TTimecardAdjuster::AdjustTimes() {
  AddLog(QStringLiteral("[AdjustTimes]"));
  const bool storeLateEarly = !FAdjustParts.Contains(tapAttendance);
  AddLog(QStringLiteral("StoreLateEarly=") +
         (storeLateEarly ? QStringLiteral("True") : QStringLiteral("False")));
  if (!FTimeCards) return;
  for (TLegacyTimeCard* card : *FTimeCards) {
    QString line = DayText(card) + QStringLiteral(":[") + QString::number(card->Attendance()) +
                   QLatin1Char(']');
    TTags& tags = card->Tags();
    const bool fixed = tags.HasTag(QStringLiteral("FIXED"));
    const bool keptKind = card->Attendance() == akLate || card->Attendance() == akEarly;
    if (card->Shift() == tcsNormal && !fixed && !(storeLateEarly && keptKind)) {
      // Both times are taken before the ranges are cleared, because a held valid time is written
      // back from these copies.
      const THMTime in = card->InTime();
      const THMTime out = card->OutTime();
      line += QStringLiteral(":ORG(") + TimeText(in) + QLatin1Char('-') + TimeText(out) +
              QLatin1Char(')');
      card->TimeRanges().Clear();
      if (FHoldParts.Contains(tipIn) && tags.HasTag(QStringLiteral("VALID_IN"))) {
        card->Attend(in);
        tags.Add(QStringLiteral("IN_OK"));
        line += QStringLiteral(" IN:STORED");
      } else {
        // The remainder lies between 0 and FBeforeOpen - 1. A draw of 4567 with 30 minutes gives
        // 7, so a limit of 10:00 becomes a clock-in at 9:53, never a late one.
        card->Attend(AddedMinutes(card->Limit(), -(NextRandom(10000) % FBeforeOpen)));
        tags.Add(QStringLiteral("RANDOM_IN"));
        tags.Add(QStringLiteral("ADJUSTED"));
        line += QStringLiteral(" IN:RANDOM");
      }
      // The start of the break is fixed and only its length is a setting; with 0 or less the card
      // gets no break.
      if (FBreakMinutes > 0) {
        card->Break(THMTime(1200));
        card->Return(AddedMinutes(THMTime(1200), FBreakMinutes));
        line += QStringLiteral(" BREAK(%1)").arg(FBreakMinutes);
      }
      if (FHoldParts.Contains(tipOut) && tags.HasTag(QStringLiteral("VALID_OUT"))) {
        card->Leave(out);
        tags.Add(QStringLiteral("OUT_OK"));
        line += QStringLiteral(" OUT:STORED");
      } else {
        // Adds 0 to FAfterClose - 1 minutes to the planned end. The RANDOM_OUT tag matters later:
        // AdjustOver takes only clock-outs that carry it as candidates, so held ones stay
        // untouched.
        card->Leave(AddedMinutes(card->UntilTime(), NextRandom(10000) % FAfterClose));
        tags.Add(QStringLiteral("RANDOM_OUT"));
        tags.Add(QStringLiteral("ADJUSTED"));
        line += QStringLiteral(" OUT:RANDOM");
      }
    } else {
      line += QStringLiteral(" : Skipped By");
      if (card->Shift() != tcsNormal) {
        line += QStringLiteral(" Shift=") + GetTimeCardShiftCaption(card->Shift());
      }
      if (fixed) line += QStringLiteral(" FIXEDTAG");
      line += QStringLiteral(" Attendance=") + GetAttendanceKindCaption(card->Attendance());
    }
    AddLog(line);
  }
}

// Replaces FDateList with the days that APart may change, in random order, and returns their
// number. The tags are read at the time of the call, so it has to run after the passes that set
// them.
int TTimecardAdjuster::BuildDateListFor(TTimecardPart APart) {
  FDateList.clear();
  if (FTimeCards) {
    QString validTag, randomTag;
    if (APart == tipLate) {
      validTag = QStringLiteral("VALID_IN");
      randomTag = QStringLiteral("RANDOM_IN");
    } else if (APart == tipEarly) {
      validTag = QStringLiteral("VALID_OUT");
      randomTag = QStringLiteral("RANDOM_OUT");
    }
    // The two counts decide whether entered times may be moved. With 4 valid and 10 drawn times
    // the ratio is 0.4, below 0.5, and only drawn ones qualify; with 5 and 10, or with none drawn,
    // all remain candidates.
    int valid = 0;
    int random = 0;
    if (!validTag.isEmpty()) {
      for (const TLegacyTimeCard* card : *FTimeCards) {
        if (card->Tags().HasTag(validTag)) ++valid;
        if (card->Tags().HasTag(randomTag)) ++random;
      }
    }
    // Where most times were drawn anyway, only drawn times are moved.
    const bool onlyRandom = random > 0 && double(valid) / double(random) < 0.5;
    for (const TLegacyTimeCard* card : *FTimeCards) {
      const TTags& tags = card->Tags();
      if (card->Shift() != tcsNormal || tags.HasTag(QStringLiteral("FIXED"))) continue;
      bool add = false;
      switch (APart) {
        case tipAbsence:
          // Workshop days can become absences only when workshops do not have priority.
          add = !(FWorkShopFirst && tags.HasTag(QStringLiteral("WORKSHOP")));
          break;
        case tipLate:
        case tipEarly:
          add = !tags.HasTag(QStringLiteral("WORKSHOP")) && (!onlyRandom || tags.HasTag(randomTag));
          break;
        case tipOver:
          // Overtime is changed on drawn clock-outs only. Depending on the method, a candidate
          // exceeds the legal working minutes or leaves after its planned end.
          if (!tags.HasTag(QStringLiteral("RANDOM_OUT"))) break;
          add = FOverCalcMethod == ocmOverLegal ? card->WorkMinutes() > FLegalMinutes
                                                : card->OutTime() > card->UntilTime();
          break;
        case tipOver2:
          add = card->WorkMinutes() > FLegalMinutes;
          break;
        default:
          break;
      }
      if (add) FDateList.push_back(card->Date());
    }
  }
  // After shuffling, the callers can simply take dates from the front and still get a random
  // choice.
  Shuffle(FDateList);
  AddLog(QStringLiteral("[RandomDateList - %1]").arg(int(APart)));
  for (TDateTime date : FDateList) AddLog(DateToStr(date));
  return int(FDateList.size());
}

// Spreads the configured late and early minutes over random days and returns the number of
// distinct cards changed; one that is both late and early counts once. The counts and minutes are
// used up on the way and end as what could not be placed.
int TTimecardAdjuster::AdjustLateEarly() {
  AddLog(QStringLiteral("[AdjustAttedances]"));
  std::set<const TLegacyTimeCard*> changed;
  // One late arrival takes 0.6 to 1.4 times the average still due; the last takes the
  // rest.
  auto portion = [this](int ACount, int AMinutes) {
    // The last one takes exactly what is left, so rounding in the earlier portions cannot shift
    // the total.
    if (ACount == 1) return AMinutes;
    // The factor is 6 to 14, in tenths of the average. For 3 times and 60 minutes, a draw of 8
    // gives 14, hence 14 * 60 / 30 = 28 minutes, and 2 times with 32 minutes remain. The 64-bit
    // factor keeps the product from overflowing.
    const qint64 factor = NextRandom(1000) % 9 + 6;
    return int(DivRoundHalfEven(factor * AMinutes, qint64(ACount) * 10));
  };
  if (FLateCount >= 1 && FLateMinutes >= 1) {
    BuildDateListFor(tipLate);
    while (FLateCount > 0 && !FDateList.empty()) {
      if (TLegacyTimeCard* card = FindTimeCard(FDateList.front())) {
        card->SetAttendanceDetailKey(QString());
        const int m = portion(FLateCount, FLateMinutes);
        // Counted from the limit, not from the present clock-in, so the card is late by exactly m
        // minutes.
        card->SetInTime(AddedMinutes(card->Limit(), m));
        card->Tags().Add(QStringLiteral("RANDOM_LATE"));
        card->Tags().Add(QStringLiteral("ADJUSTED"));
        --FLateCount;
        FLateMinutes -= m;
        AddLog(DayText(card) + QStringLiteral(" : Set Random Late ") +
               QStringLiteral("%1[回]/%2[分]").arg(FLateCount).arg(FLateMinutes));
        changed.insert(card);
      }
      // The date goes even when no card was found for it; otherwise the loop would meet the same
      // date forever.
      FDateList.erase(FDateList.begin());
    }
  }
  if (FEarlyCount >= 1 && FEarlyMinutes >= 1) {
    // The list is built afresh, so a day that was just made late can also be drawn for leaving
    // early.
    BuildDateListFor(tipEarly);
    while (FEarlyCount > 0 && !FDateList.empty()) {
      if (TLegacyTimeCard* card = FindTimeCard(FDateList.front())) {
        card->SetAttendanceDetailKey(QString());
        const int m = portion(FEarlyCount, FEarlyMinutes);
        card->SetOutTime(AddedMinutes(card->UntilTime(), -m));
        card->SetStatus(tcLeave);
        card->Tags().Add(QStringLiteral("RANDOM_EARLY"));
        card->Tags().Add(QStringLiteral("ADJUSTED"));
        --FEarlyCount;
        FEarlyMinutes -= m;
        AddLog(DayText(card) + QStringLiteral(" : Set Random Early ") +
               QStringLiteral("%1[回]/%2[分]").arg(FEarlyCount).arg(FEarlyMinutes));
        changed.insert(card);
      }
      FDateList.erase(FDateList.begin());
    }
  }
  return int(changed.size());
}

int TTimecardAdjuster::AdjustAbsences() {
  AddLog(QStringLiteral("[AdjustAttedances]"));
  AddLog(QStringLiteral("欠勤日数設定=%1").arg(FAbsenceCount));
  BuildDateListFor(tipAbsence);
  const int held = CountHeldAbsences();
  AddLog(QStringLiteral("保存された欠勤日数=%1").arg(held));
  // Held absences count towards the target: 3 wanted and 1 held leaves 2 to draw. A negative
  // result draws nothing, and held absences are not taken back.
  int needed = FAbsenceCount - held;
  AddLog(QStringLiteral("必要な欠勤日数=%1").arg(needed));
  int result = 0;
  while (needed > 0 && !FDateList.empty()) {
    if (TLegacyTimeCard* card = FindTimeCard(FDateList.front())) {
      card->SetAttendance(akAbsence);
      card->SetAttendanceDetailKey(QString());
      card->SetStatus(tcUnknown);
      // Without times the day adds nothing to the overtime that AdjustOver sums up next, and the
      // FIXED tag below keeps it off that pass's candidate list.
      card->TimeRanges().Clear();
      card->Tags().Add(QStringLiteral("RANDOM_ABSENCE"));
      card->Tags().Add(QStringLiteral("FIXED"));
      AddLog(DayText(card) + QStringLiteral(" : Set Random Absence"));
      --needed;
      ++result;
    }
    FDateList.erase(FDateList.begin());
  }
  return result;
}

// Sums the overtime of all cards, then moves clock-outs of the candidates until the sum meets
// FOverMinutes. Returns the number of steps made, so a card visited twice counts twice.
int TTimecardAdjuster::AdjustOver() {
  int total = 0;
  const THMTime none;
  if (FTimeCards) {
    for (const TLegacyTimeCard* card : *FTimeCards) {
      const THMTime out = card->OutTime();
      // Only minutes past the planned end count; leaving early is not set off against the overtime
      // of other days.
      if (out > none && out > card->UntilTime()) {
        const int b = (out - card->UntilTime()).AsMinutes();
        total += b;
        AddLog(DayText(card) + QStringLiteral("Over=%1 / Total=%2").arg(b).arg(total));
      }
    }
  }
  AddLog(QStringLiteral("現在の残業時間:%1分").arg(total));
  int rest = FOverMinutes - total;
  AddLog(QStringLiteral("残業時間差分:%1分").arg(rest));
  BuildDateListFor(tipOver);
  if (FDateList.empty()) {
    // Nothing to change needs no candidate.
    if (rest == 0) return 0;
    throw EApplicationError(QStringLiteral("変更する日付の候補がありません"));
  }
  int changes = 0;
  const int count = int(FDateList.size());
  // Goes round the shuffled dates again and again, as one visit may not be enough. The limit of
  // 100 steps ends the loop even if a difference is left or no card can be changed.
  for (int j = 0; rest != 0 && j < 100; ++j) {
    TLegacyTimeCard* card = FindTimeCard(FDateList[size_t(j % count)]);
    // A card that leaves before its planned end has no overtime to change: moving its
    // clock-out would not move the total by the same minutes.
    if (!card || card->OutTime() < card->UntilTime()) continue;
    const int b = (card->OutTime() - card->UntilTime()).AsMinutes();
    int c;
    if (rest < 0) {
      // Takes off less than the card's overtime b, so the clock-out stays at or after the planned
      // end. With rest -50, b 40 and a draw of 75 the remainder is 35, c is -35 and rest becomes
      // -15. For b up to 2 everything may go at once, which also avoids a remainder by zero.
      c = b > 2 ? -std::min(-rest, NextRandom(100000) % b) : -std::min(-rest, b);
    } else {
      // Adds at most FAdjustOverLimit - 1 minutes per step and never more than is missing. With
      // rest 200, limit 180 and a draw of 500, c is 140 and 60 remain. A draw may also give 0,
      // which changes no time but uses up a step.
      c = std::min(rest, NextRandom(100000) % FAdjustOverLimit);
    }
    card->SetOutTime(AddedMinutes(card->OutTime(), c));
    card->SetStatus(tcLeave);
    card->Tags().Add(QStringLiteral("RANDOM_OVER"));
    card->Tags().Add(QStringLiteral("OVER_%1").arg(c));
    rest -= c;
    AddLog(DayText(card) + QStringLiteral(" : Set Random Over ") +
           QStringLiteral("%1[m](remain %2)").arg(c).arg(rest));
    ++changes;
  }
  return changes;
}

// Lists only the settings of the parts that are switched on. Each line is preceded by a line
// break, so a text that is not empty starts with one.
QString TTimecardAdjuster::GetInformation() const {
  QString result;
  auto line = [&result](const QString& AText) { result += CRLF + AText; };
  if (FAdjustParts.Contains(tapHoliday)) {
    line(QStringLiteral("[休日]"));
    line(GetAdjustHolidayTypeCaption(FAdjustHolidayType));
    if (FAdjustHolidayType == ahtDefault) {
      for (const TMasterItem* item : FHolidays)
        line(item->Name() + QStringLiteral(" : ") + item->Value());
      if (FHoldParts.Contains(tipHoliday)) line(QStringLiteral("入力済の休日を残す"));
      if (FAutoAbsenceToHoliday) line(QStringLiteral("未入力の日は定休日にする"));
    }
  }
  if (FAdjustParts.Contains(tapTime)) {
    line(QStringLiteral("[時刻]"));
    line(QStringLiteral("開店前:%1分").arg(FBeforeOpen));
    line(QStringLiteral("閉店後:%1分").arg(FAfterClose));
    line(QStringLiteral("休憩:%1分").arg(FBreakMinutes));
    if (FHoldParts.Contains(tipIn)) line(QStringLiteral("範囲内の出勤を残す"));
    if (FHoldParts.Contains(tipOut)) line(QStringLiteral("範囲内の退出を残す"));
    if (FHoldParts.Contains(tipLate)) line(QStringLiteral("入力済みの遅刻は残す"));
    if (FHoldParts.Contains(tipEarly)) line(QStringLiteral("入力済みの早退は残す"));
  }
  if (FAdjustParts.Contains(tapAttendance)) {
    line(QStringLiteral("[勤怠]"));
    if (FLateCount > 0) line(QStringLiteral("遅刻: %1回 %2分").arg(FLateCount).arg(FLateMinutes));
    if (FEarlyCount > 0) {
      line(QStringLiteral("早退: %1回 %2分").arg(FEarlyCount).arg(FEarlyMinutes));
    }
  }
  if (FAdjustParts.Contains(tapAbsence)) {
    if (FAbsenceCount > 0) line(QStringLiteral("欠勤: %1日").arg(FAbsenceCount));
    if (FHoldParts.Contains(tipAbsence)) line(QStringLiteral("入力済みの欠勤を残す"));
  }
  if (FAdjustParts.Contains(tapOver)) {
    line(QStringLiteral("[残業]"));
    line(QStringLiteral("残業時間の合計を%1分にする").arg(FOverMinutes));
  }
  if (FAdjustParts.Contains(tapWorkShop)) {
    line(QStringLiteral("[講習]"));
    if (FWorkShopFirst) line(QStringLiteral("講習を最優先する"));
  }
  return result;
}

// --- settings text ------------------------------------------------------------------

int TTimecardAdjuster::SaveToStrings(TStringList* AStrings) const {
  // A missing target is an error here, while LoadFromStrings simply does nothing without a source.
  if (!AStrings) throw EApplicationError(QStringLiteral("書き込み先が指定されていません"));
  AStrings->Clear();
  auto put = [AStrings](const char* AName, int AValue) {
    AStrings->SetValues(QString::fromLatin1(AName), QString::number(AValue));
  };
  put("YM", FYM);
  put("Enabled", FEnabled ? 1 : 0);
  put("AdjustParts", TimecardAdjustPartsToInt(FAdjustParts));
  put("HoldParts", TimecardPartsToInt(FHoldParts));
  put("BeforeOpen", FBeforeOpen);
  put("AfterClose", FAfterClose);
  put("BreakMinutes", FBreakMinutes);
  put("LegalMinutes", FLegalMinutes);
  put("LateCount", FLateCount);
  put("LateMinutes", FLateMinutes);
  put("EarlyCount", FEarlyCount);
  put("EarlyMinutes", FEarlyMinutes);
  put("AbsenceCount", FAbsenceCount);
  put("OverMinutes", FOverMinutes);
  put("WorkShopFirst", FWorkShopFirst ? 1 : 0);
  put("AdjustOverLimit", FAdjustOverLimit);
  put("EarlyInWorkTime", FEarlyInWorkTime ? 1 : 0);
  put("LimitWorkDays", FLimitWorkDays);
  AStrings->SetValues(QStringLiteral("LatestHoliday"),
                      FormatDateTime(QStringLiteral("yyyy/MM/dd"), FLatestHoliday));
  put("AttendanceCheckMode", FAttendanceCheckMode);
  put("OverCalcMethod", FOverCalcMethod);
  put("WeekStart", FWeekStart);
  put("AdjustHolidayType", FAdjustHolidayType);
  put("AutoAbsenceToHoliday", FAutoAbsenceToHoliday ? 1 : 0);
  // The holiday counts stand under their own item keys beside the fixed names, so a key equal to
  // one of those names would overwrite that setting.
  for (const TMasterItem* item : FHolidays) AStrings->SetValues(item->Key(), item->Value());
  return 0;
}

// Reads what SaveToStrings wrote. A missing or unreadable number gets its default, so texts
// lacking some names can still be loaded.
int TTimecardAdjuster::LoadFromStrings(const TStringList* AStrings) {
  if (!AStrings) return 0;
  auto get = [AStrings](const QString& AName, int ADefault) {
    int value = 0;
    return TryStrToInt(AStrings->Values(AName), value) ? value : ADefault;
  };
  auto getInt = [&get](const char* AName, int ADefault) {
    return get(QString::fromLatin1(AName), ADefault);
  };
  auto getBool = [&getInt](const char* AName, bool ADefault) {
    return getInt(AName, ADefault ? 1 : 0) != 0;
  };
  // An ordinal outside the enumeration is no value of it: the default is taken.
  auto getEnum = [&getInt](const char* AName, int ACount) {
    const int value = getInt(AName, 0);
    return value >= 0 && value < ACount ? value : 0;
  };

  // Checked before anything changes, so a refused text leaves the settings as they were.
  const int beforeOpen = getInt("BeforeOpen", 30);
  const int afterClose = getInt("AfterClose", 30);
  const int adjustOverLimit = getInt("AdjustOverLimit", 180);
  // Each of these throws EValidationError for a value below 1; missing names pass, as their
  // defaults are valid.
  CheckBeforeOpen(beforeOpen);
  CheckAfterClose(afterClose);
  CheckAdjustOverLimit(adjustOverLimit);

  FYM = getInt("YM", 0);
  FEnabled = getBool("Enabled", true);
  IntToTimecardAdjustParts(getInt("AdjustParts", 47), FAdjustParts);
  IntToTimecardParts(getInt("HoldParts", 63), FHoldParts);
  FBeforeOpen = beforeOpen;
  FAfterClose = afterClose;
  FBreakMinutes = getInt("BreakMinutes", 60);
  FLegalMinutes = getInt("LegalMinutes", 480);
  FLateCount = getInt("LateCount", 0);
  FLateMinutes = getInt("LateMinutes", 0);
  FEarlyCount = getInt("EarlyCount", 0);
  FEarlyMinutes = getInt("EarlyMinutes", 0);
  FAbsenceCount = getInt("AbsenceCount", 0);
  FOverMinutes = getInt("OverMinutes", 0);
  FWorkShopFirst = getBool("WorkShopFirst", true);
  FAdjustOverLimit = adjustOverLimit;
  FEarlyInWorkTime = getBool("EarlyInWorkTime", true);
  FLimitWorkDays = getInt("LimitWorkDays", 5);
  // A missing or unreadable date becomes 0, not the date held before the call.
  TDateTime latest = 0;
  FLatestHoliday =
      TryStrToDate(AStrings->Values(QStringLiteral("LatestHoliday")), latest) ? latest : 0;
  FAttendanceCheckMode =
      TAttendanceCheckMode(getEnum("AttendanceCheckMode", AttendanceCheckModeCount));
  FOverCalcMethod = TOverCalcMethod(getEnum("OverCalcMethod", OverCalcMethodCount));
  FWeekStart = getInt("WeekStart", 2);
  FAdjustHolidayType = TAdjustHolidayType(getEnum("AdjustHolidayType", AdjustHolidayTypeCount));
  FAutoAbsenceToHoliday = getBool("AutoAbsenceToHoliday", false);

  // The old counts are dropped first, and new ones come only from keys found in FShiftDetails. The
  // shift details must therefore be set before loading; without them the list stays empty.
  FHolidays.Clear();
  if (FShiftDetails) {
    for (const TShiftDetail* detail : *FShiftDetails) {
      // The default -1 marks a key without a usable number, which is skipped like a negative
      // count; a stored 0 is kept as a real count.
      const int count = get(detail->Key(), -1);
      if (count < 0) continue;
      // The count goes into a new item made from the detail, and FHolidays takes over its
      // ownership.
      auto holiday = TShiftDetail::CreateFrom(detail);
      holiday->SetValue(QString::number(count));
      FHolidays.Add(std::unique_ptr<TMasterItem>(std::move(holiday)));
    }
  }
  return 0;
}

}  // namespace pelok
