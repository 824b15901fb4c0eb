/*
 * Reads the options of the rich text editor and of the day editor through key tables. Nothing here
 * writes them back.
 */
#include "databases/settings/editorsettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const TSettingKey<TRichTextSettings> RichTextKeys[] = {
    {"UseColorIcon", &TRichTextSettings::UseColorIcon},
    {"ToolButtonHeight", &TRichTextSettings::ToolButtonHeight},
    {"InsertDateFormat", &TRichTextSettings::InsertDateFormat},
    {"InsertTimeFormat", &TRichTextSettings::InsertTimeFormat},
    {"FontSizeDefault", &TRichTextSettings::FontSizeDefault},
    {"FontSizeMiddle", &TRichTextSettings::FontSizeMiddle},
    {"FontSizeLarge", &TRichTextSettings::FontSizeLarge},
};
const TSettingKey<TDailyDataEditorSettings> DailyDataEditorKeys[] = {
    {"DateFontSize", &TDailyDataEditorSettings::DateFontSize},
};

}  // namespace

// Without caller defaults, a font size that is not stored comes back as 0, so this form suits
// callers that do not use the sizes.
TRichTextSettings ReadRichTextSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Rtf"), RichTextKeys);
}

TRichTextSettings ReadRichTextSettings(const TCustomIniFile& AIni,
                                       const TRichTextSettings& ADefaults) {
  // ADefaults stands in for all seven keys, not just the font sizes, so a caller should start from
  // a default TRichTextSettings and change only the sizes; a blank date format would otherwise be
  // used as given.
  return ReadSettingKeys(AIni, QStringLiteral("Rtf"), RichTextKeys, ADefaults);
}

TDailyDataEditorSettings ReadDailyDataEditorSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("DailyDataEditor"), DailyDataEditorKeys);
}

}  // namespace pelok
