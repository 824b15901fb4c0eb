#include "databases/slipeditorsettings.h"

#include "databases/settingkeys.h"

namespace pelok {

namespace {

const QString Section = QStringLiteral("SlipEditor");

const TSettingKey<TSlipEditorSettings> Keys[] = {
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
  return ReadSettingKeys(AIni, Section, Keys);
}

void WriteSlipEditorSettings(TCustomIniFile& AIni, const TSlipEditorSettings& AValue) {
  WriteSettingKeys(AIni, Section, AValue, Keys);
}

}  // namespace pelok
