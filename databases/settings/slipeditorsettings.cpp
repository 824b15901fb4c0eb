/*
 * Ties the fields of TSlipEditorSettings to keys of one settings section and moves them between
 * the struct and the store. One table covers every field for reading, while smaller tables pick
 * out the subset each writer may touch. Writers take the whole struct, but fields outside their
 * table do not reach the store.
 */
#include "databases/settings/slipeditorsettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const QString SlipEditorSection = QStringLiteral("SlipEditor");

// A new setting must be listed here to be read. The last three entries, flagged true, are the ones
// the header calls only read, and no writer's table below repeats them.
const TSettingKey<TSlipEditorSettings> SlipEditorKeys[] = {
    {"StaffSelectMode", &TSlipEditorSettings::StaffSelectMode},
    {"WorkStaffInputMode", &TSlipEditorSettings::WorkStaffInputMode},
    {"UsePayDialog", &TSlipEditorSettings::UsePayDialog},
    {"NextReserveInterval", &TSlipEditorSettings::NextReserveInterval},
    {"DefaultTotalOffKind", &TSlipEditorSettings::DefaultTotalOffKind},
    {"TotalOffServices", &TSlipEditorSettings::TotalOffServices},
    {"CustomerNameFontSize", &TSlipEditorSettings::CustomerNameFontSize, true},
    {"CustomerInfoFontSize", &TSlipEditorSettings::CustomerInfoFontSize, true},
    {"MaxCountSample", &TSlipEditorSettings::MaxCountSample, true},
};
const TSettingKey<TSlipEditorSettings> SlipEditorEntryKeys[] = {
    {"StaffSelectMode", &TSlipEditorSettings::StaffSelectMode},
    {"WorkStaffInputMode", &TSlipEditorSettings::WorkStaffInputMode},
    {"UsePayDialog", &TSlipEditorSettings::UsePayDialog},
};
const TSettingKey<TSlipEditorSettings> SlipEditorNextReserveKey[] = {
    {"NextReserveInterval", &TSlipEditorSettings::NextReserveInterval},
};
const TSettingKey<TSlipEditorSettings> SlipEditorDiscountKeys[] = {
    {"DefaultTotalOffKind", &TSlipEditorSettings::DefaultTotalOffKind},
    {"TotalOffServices", &TSlipEditorSettings::TotalOffServices},
};
// WorkStaffInputMode stands alone here although SlipEditorEntryKeys holds it too: this table
// serves the write that must not replace a stored value.
const TSettingKey<TSlipEditorSettings> SlipEditorWorkStaffInputModeKey[] = {
    {"WorkStaffInputMode", &TSlipEditorSettings::WorkStaffInputMode},
};

}  // namespace

TSlipEditorSettings ReadSlipEditorSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, SlipEditorSection, SlipEditorKeys);
}

void WriteSlipEditorEntrySettings(TCustomIniFile& AIni, const TSlipEditorSettings& AValue) {
  WriteSettingKeys(AIni, SlipEditorSection, AValue, SlipEditorEntryKeys);
}

void WriteSlipEditorNextReserveInterval(TCustomIniFile& AIni, const TSlipEditorSettings& AValue) {
  WriteSettingKeys(AIni, SlipEditorSection, AValue, SlipEditorNextReserveKey);
}

// Both discount keys go together, so a caller that changes only the kind must also fill
// TotalOffServices with its current value; left empty, it means all visit kinds.
void WriteSlipEditorDiscountSettings(TCustomIniFile& AIni, const TSlipEditorSettings& AValue) {
  WriteSettingKeys(AIni, SlipEditorSection, AValue, SlipEditorDiscountKeys);
}

// With 1 stored and 0 in AValue, the 1 stays; with nothing stored, the 0 is written.
void WriteAbsentSlipEditorWorkStaffInputMode(TCustomIniFile& AIni,
                                             const TSlipEditorSettings& AValue) {
  WriteAbsentSettingKeys(AIni, SlipEditorSection, AValue, SlipEditorWorkStaffInputModeKey);
}

}  // namespace pelok
