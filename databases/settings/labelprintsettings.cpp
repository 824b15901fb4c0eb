/*
 * Reads and writes the label sheet's layout through one key table, so both directions cover the
 * same keys.
 */
#include "databases/settings/labelprintsettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

// A new field needs an entry here to be stored at all; without one it keeps its default on each
// read.
const TSettingKey<TLabelPrintSettings> LabelPrintKeys[] = {
    {"Cols", &TLabelPrintSettings::Cols},
    {"Rows", &TLabelPrintSettings::Rows},
    {"StartCol", &TLabelPrintSettings::StartCol},
    {"StartRow", &TLabelPrintSettings::StartRow},
    {"PaddingX", &TLabelPrintSettings::PaddingX},
    {"PaddingY", &TLabelPrintSettings::PaddingY},
    {"MarginX", &TLabelPrintSettings::MarginX},
    {"MarginY", &TLabelPrintSettings::MarginY},
    {"AddressFontSize", &TLabelPrintSettings::AddressFontSize},
    {"NameFontSize", &TLabelPrintSettings::NameFontSize},
    {"PrintRect", &TLabelPrintSettings::PrintRect},
};

}  // namespace

TLabelPrintSettings ReadLabelPrintSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("LabelPrint"), LabelPrintKeys);
}

void WriteLabelPrintSettings(TCustomIniFile& AIni, const TLabelPrintSettings& AValue) {
  // The section name is spelled out here and in the reader, and the two must match for saved
  // values to be found again.
  WriteSettingKeys(AIni, QStringLiteral("LabelPrint"), AValue, LabelPrintKeys);
}

}  // namespace pelok
