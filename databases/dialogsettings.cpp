/*
 * Reads small groups of dialog settings from an ini store into typed structs, and writes one of
 * them back. Each table pairs a key's name with the struct member it fills, and each reader passes
 * its table and section name to ReadSettingKeys. A further key of a type already used needs only a
 * member and a table row.
 */
#include "databases/dialogsettings.h"

#include "databases/settingkeys.h"

namespace pelok {

namespace {

const TSettingKey<TPayDlgSettings> PayDlgKeys[] = {
    {"PaymentFontSize", &TPayDlgSettings::PaymentFontSize},
};
// Shared by the MasterItemEditor and MenuEditor readers: a key added here is read from both
// sections, while each section keeps its own value.
const TSettingKey<TAggregatesEditorSettings> AggregatesEditorKeys[] = {
    {"AggregatesColumns", &TAggregatesEditorSettings::AggregatesColumns},
};
const TSettingKey<TDialogSettings> DialogKeys[] = {
    {"DefaultRankingSelection", &TDialogSettings::DefaultRankingSelection},
};
// Named once because the reader and the writer must agree on it; otherwise saved favorites would
// not be found again.
const QString TimeInputDialogSection = QStringLiteral("TimeInputDialog");
const TSettingKey<TTimeInputDialogSettings> TimeInputDialogKeys[] = {
    {"Favorites", &TTimeInputDialogSettings::Favorites},
};
const TSettingKey<TIntroduceSettings> IntroduceKeys[] = {
    {"AutoStaffType", &TIntroduceSettings::AutoStaffType},
};

}  // namespace

TPayDlgSettings ReadPayDlgSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("PayDlg"), PayDlgKeys);
}

TAggregatesEditorSettings ReadMasterItemEditorSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("MasterItemEditor"), AggregatesEditorKeys);
}

TAggregatesEditorSettings ReadMenuEditorSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("MenuEditor"), AggregatesEditorKeys);
}

TDialogSettings ReadDialogSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Dialog"), DialogKeys);
}

TTimeInputDialogSettings ReadTimeInputDialogSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, TimeInputDialogSection, TimeInputDialogKeys);
}

void WriteTimeInputDialogSettings(TCustomIniFile& AIni, const TTimeInputDialogSettings& AValue) {
  WriteSettingKeys(AIni, TimeInputDialogSection, AValue, TimeInputDialogKeys);
}

TIntroduceSettings ReadIntroduceSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Introduce"), IntroduceKeys);
}

}  // namespace pelok
