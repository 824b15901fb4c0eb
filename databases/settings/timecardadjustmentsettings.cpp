/*
 * Reads three minute values from a section and writes the full record of an adjustment run into
 * the same section. Both sides use the keys BeforeOpen, AfterClose and BreakMinutes, so the
 * minutes a run stored are the ones a later read returns. The record goes out in three steps: a
 * table of parts, one key for each holiday shift, then a table of the rest.
 */
#include "databases/settings/timecardadjustmentsettings.h"

#include "databases/inifiles.h"
#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

// Shared by the readers and the run's writer; giving one of them another section would cut the
// readers off from the minutes a run stored.
const QString TimecardAdjustmentSection = QStringLiteral("TimecardAdjustment");

const TSettingKey<TTimecardAdjustmentSettings> TimecardAdjustmentKeys[] = {
    {"BeforeOpen", &TTimecardAdjustmentSettings::BeforeOpen},
    {"AfterClose", &TTimecardAdjustmentSettings::AfterClose},
    {"BreakMinutes", &TTimecardAdjustmentSettings::BreakMinutes},
};

// In the order the dialog writes them: the parts, then the holidays, then the rest.
const TSettingKey<TTimecardAdjustmentRun> RunPartKeys[] = {
    {"AdjustHoliday", &TTimecardAdjustmentRun::AdjustHoliday},
    {"AdjustTime", &TTimecardAdjustmentRun::AdjustTime},
    {"AdjustAttendance", &TTimecardAdjustmentRun::AdjustAttendance},
    {"AdjustAbsence", &TTimecardAdjustmentRun::AdjustAbsence},
    {"AdjustWorkShop", &TTimecardAdjustmentRun::AdjustWorkShop},
    {"AdjustOver", &TTimecardAdjustmentRun::AdjustOver},
    {"AdjustHolidayType", &TTimecardAdjustmentRun::AdjustHolidayType},
};
// BeforeOpen, AfterClose and BreakMinutes are the keys TimecardAdjustmentKeys reads into the other
// struct, so a rename has to be made in both tables.
const TSettingKey<TTimecardAdjustmentRun> RunRestKeys[] = {
    {"HoldHoliday", &TTimecardAdjustmentRun::HoldHoliday},
    {"HoldAbsence", &TTimecardAdjustmentRun::HoldAbsence},
    {"BeforeOpen", &TTimecardAdjustmentRun::BeforeOpen},
    {"AfterClose", &TTimecardAdjustmentRun::AfterClose},
    {"BreakMinutes", &TTimecardAdjustmentRun::BreakMinutes},
    {"HoldInTime", &TTimecardAdjustmentRun::HoldInTime},
    {"HoldOutTime", &TTimecardAdjustmentRun::HoldOutTime},
    {"HoldLate", &TTimecardAdjustmentRun::HoldLate},
    {"HoldEarly", &TTimecardAdjustmentRun::HoldEarly},
    {"LateCount", &TTimecardAdjustmentRun::LateCount},
    {"EarlyCount", &TTimecardAdjustmentRun::EarlyCount},
    {"LateMinutes", &TTimecardAdjustmentRun::LateMinutes},
    {"EarlyMinutes", &TTimecardAdjustmentRun::EarlyMinutes},
    {"AbsenceCount", &TTimecardAdjustmentRun::AbsenceCount},
    {"OverMinutes", &TTimecardAdjustmentRun::OverMinutes},
    {"WorkShopFirst", &TTimecardAdjustmentRun::WorkShopFirst},
};

}  // namespace

TTimecardAdjustmentSettings ReadTimecardAdjustmentSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, TimecardAdjustmentSection, TimecardAdjustmentKeys);
}

// With no BreakMinutes in the file and 45 in ADefaults the result is 45, not the struct's own 60.
TTimecardAdjustmentSettings ReadTimecardAdjustmentSettings(
    const TCustomIniFile& AIni, const TTimecardAdjustmentSettings& ADefaults) {
  return ReadSettingKeys(AIni, TimecardAdjustmentSection, TimecardAdjustmentKeys, ADefaults);
}

void WriteTimecardAdjustmentRun(TCustomIniFile& AIni, const TTimecardAdjustmentRun& AValue) {
  WriteSettingKeys(AIni, TimecardAdjustmentSection, AValue, RunPartKeys);
  // The shifts are known only at run time, so no table can hold their keys: a pair of "12" and 3
  // is written as Holiday_12=3. An empty list writes nothing, and the loop touches the keys of
  // listed shifts only. It stands between the two table writes to keep the dialog's order, which
  // is why the run's keys are split into two tables.
  for (const auto& [key, count] : AValue.Holidays)
    AIni.WriteInteger(TimecardAdjustmentSection, QStringLiteral("Holiday_%1").arg(key), count);
  WriteSettingKeys(AIni, TimecardAdjustmentSection, AValue, RunRestKeys);
}

}  // namespace pelok
