/*
 * Moves the slip editor's settings between an ini section and a settings value through one key
 * table. The read and the write both walk that table, so a setting added there is loaded and saved
 * alike.
 */
#include "databases/slipeditorsettings.h"

#include "databases/settingkeys.h"

namespace pelok {

namespace {

const QString SlipEditorSection = QStringLiteral("SlipEditor");

// Each entry ties a key text to the member it fills. Changing a text leaves values already saved
// under the old one unread.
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

}  // namespace

TSlipEditorSettings ReadSlipEditorSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, SlipEditorSection, SlipEditorKeys);
}

void WriteSlipEditorSettings(TCustomIniFile& AIni, const TSlipEditorSettings& AValue) {
  WriteSettingKeys(AIni, SlipEditorSection, AValue, SlipEditorKeys);
}

}  // namespace pelok
