/*
 * Keeps the options of several time-card screens, each in a section of its own, with key tables
 * deciding which fields a read or a write touches. The two multi-print screens share one struct
 * and one reader but pass their own section and table, so each stores its own option beside the
 * months. Those months are read in two passes, since the default start depends on the end that was
 * found. The editor's barcode switch is written only where it is absent, and the summary's option
 * and shop list are written separately.
 */
#include "databases/settings/timecardscreensettings.h"

#include "databases/inifiles.h"
#include "databases/settings/settingkeys.h"
#include "lib/yearmonths.h"

namespace pelok {

namespace {

const TSettingKey<TTimeCardEditorSettings> TimeCardEditorKeys[] = {
    {"UseBarcode", &TTimeCardEditorSettings::UseBarcode, true},
    {"DateFontSize", &TTimeCardEditorSettings::DateFontSize, true},
    {"StaffFontSize", &TTimeCardEditorSettings::StaffFontSize, true},
    {"StatusFontSize", &TTimeCardEditorSettings::StatusFontSize, true},
};
// A first start stores the barcode switch alone; the three font sizes have no writer here and stay
// as set by hand.
const TSettingKey<TTimeCardEditorSettings> TimeCardEditorBarcodeKey[] = {
    {"UseBarcode", &TTimeCardEditorSettings::UseBarcode},
};

const QString TimecardAdjusterSection = QStringLiteral("TimecardAdjuster");
const TSettingKey<TTimecardAdjusterSettings> TimecardAdjusterKeys[] = {
    {"HolidayShifts", &TTimecardAdjusterSettings::HolidayShifts},
};

// The end month is read first: the start month's default follows it.
const TSettingKey<TAttendanceMultiPrintSettings> MultiPrintEndKeys[] = {
    {"EndMonth", &TAttendanceMultiPrintSettings::EndMonth},
};
// In the order the screens write them.
const TSettingKey<TAttendanceMultiPrintSettings> MultiPrintKeys[] = {
    {"StartMonth", &TAttendanceMultiPrintSettings::StartMonth},
    {"EndMonth", &TAttendanceMultiPrintSettings::EndMonth},
    {"LockAfterPrint", &TAttendanceMultiPrintSettings::LockAfterPrint},
};
// Differs from MultiPrintKeys in its last row. The option a screen does not own is in neither its
// reads nor its writes, so it keeps the struct's false in the result.
const TSettingKey<TAttendanceMultiPrintSettings> ListMultiPrintKeys[] = {
    {"StartMonth", &TAttendanceMultiPrintSettings::StartMonth},
    {"EndMonth", &TAttendanceMultiPrintSettings::EndMonth},
    {"PrintIndividually", &TAttendanceMultiPrintSettings::PrintIndividually},
};
// Separate sections keep the months last printed on one screen from replacing those of the other.
const QString MultiPrintSection = QStringLiteral("Attendance-MultiPrint");
const QString ListMultiPrintSection = QStringLiteral("AttendanceList-MultiPrint");

// Presets the end month, lets a stored one replace it, derives the start from the outcome, then
// reads the screen's whole table over both. N is deduced from the array, so tables of different
// lengths can be passed without a separate count.
template <std::size_t N>
TAttendanceMultiPrintSettings ReadMultiPrint(
    const TCustomIniFile& AIni, const QString& ASection, int ALastMonth,
    const TSettingKey<TAttendanceMultiPrintSettings> (&AKeys)[N]) {
  TAttendanceMultiPrintSettings result;
  result.EndMonth = ALastMonth;
  ReadSettingGroups(AIni, ASection, result, MultiPrintEndKeys);
  // Must follow the read of EndMonth, or the start would be counted from the screen's month even
  // when another end is stored. Months are year * 100 + month, so plain subtraction fails across a
  // year's turn: from 202402 it gives 202399, where three months back is 202311.
  result.StartMonth = IncYM(result.EndMonth, -3);
  // A stored StartMonth replaces the derived one here. EndMonth is read a second time, but result
  // already holds the stored value, so it does not change.
  ReadSettingGroups(AIni, ASection, result, AKeys);
  return result;
}

const QString TimecardSummarySection = QStringLiteral("TimecardSummary");
// The summary's keys are split into two tables so that the option and the shop list can be stored
// independently; the reader takes both.
const TSettingKey<TTimecardSummarySettings> TimecardSummaryOptionKeys[] = {
    {"ShowPartStaff", &TTimecardSummarySettings::ShowPartStaff},
};
const TSettingKey<TTimecardSummarySettings> TimecardSummaryShopKeys[] = {
    {"Shops", &TTimecardSummarySettings::Shops},
};

}  // namespace

TTimeCardEditorSettings ReadTimeCardEditorSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("TimeCardEditor"), TimeCardEditorKeys);
}

void WriteAbsentTimeCardEditorBarcode(TCustomIniFile& AIni, const TTimeCardEditorSettings& AValue) {
  // A switch already in the file is left alone, so a later start does not undo a choice made by
  // hand.
  WriteAbsentSettingKeys(AIni, QStringLiteral("TimeCardEditor"), AValue, TimeCardEditorBarcodeKey);
}

TTimecardAdjusterSettings ReadTimecardAdjusterSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, TimecardAdjusterSection, TimecardAdjusterKeys);
}

void WriteTimecardAdjusterSettings(TCustomIniFile& AIni, const TTimecardAdjusterSettings& AValue) {
  WriteSettingKeys(AIni, TimecardAdjusterSection, AValue, TimecardAdjusterKeys);
}

TAttendanceMultiPrintSettings ReadAttendanceMultiPrintSettings(const TCustomIniFile& AIni,
                                                               int ALastMonth) {
  return ReadMultiPrint(AIni, MultiPrintSection, ALastMonth, MultiPrintKeys);
}

void WriteAttendanceMultiPrintSettings(TCustomIniFile& AIni,
                                       const TAttendanceMultiPrintSettings& AValue) {
  WriteSettingKeys(AIni, MultiPrintSection, AValue, MultiPrintKeys);
}

TAttendanceMultiPrintSettings ReadAttendanceListMultiPrintSettings(const TCustomIniFile& AIni,
                                                                   int ALastMonth) {
  return ReadMultiPrint(AIni, ListMultiPrintSection, ALastMonth, ListMultiPrintKeys);
}

void WriteAttendanceListMultiPrintSettings(TCustomIniFile& AIni,
                                           const TAttendanceMultiPrintSettings& AValue) {
  WriteSettingKeys(AIni, ListMultiPrintSection, AValue, ListMultiPrintKeys);
}

TTimecardSummarySettings ReadTimecardSummarySettings(const TCustomIniFile& AIni) {
  TTimecardSummarySettings result;
  ReadSettingGroups(AIni, TimecardSummarySection, result, TimecardSummaryOptionKeys,
                    TimecardSummaryShopKeys);
  return result;
}

// AValue.Shops is not written, so a caller that knows only the option cannot overwrite the stored
// shop list.
void WriteTimecardSummaryOptions(TCustomIniFile& AIni, const TTimecardSummarySettings& AValue) {
  WriteSettingKeys(AIni, TimecardSummarySection, AValue, TimecardSummaryOptionKeys);
}

// The counterpart for the shop list: AValue.ShowPartStaff is ignored and the stored option stays.
void WriteTimecardSummaryShops(TCustomIniFile& AIni, const TTimecardSummarySettings& AValue) {
  WriteSettingKeys(AIni, TimecardSummarySection, AValue, TimecardSummaryShopKeys);
}

}  // namespace pelok
