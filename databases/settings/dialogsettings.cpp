/*
 * Loads and stores small groups of dialog options, each through a table that ties key names to the
 * fields of one struct. The functions only choose the section, the table and, for windows, the
 * caller's defaults; the shared helpers do the rest. The menu selector's options and its window
 * share one section, so their writers are kept from overwriting each other.
 */
#include "databases/settings/dialogsettings.h"

#include "databases/inifiles.h"
#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const TSettingKey<TPayDlgSettings> PayDlgKeys[] = {
    {"PaymentFontSize", &TPayDlgSettings::PaymentFontSize},
};
// One table serves two sections: the item editor and the menu editor each keep their own
// AggregatesColumns, and only the section name given by the reader tells them apart.
const TSettingKey<TAggregatesEditorSettings> AggregatesEditorKeys[] = {
    {"AggregatesColumns", &TAggregatesEditorSettings::AggregatesColumns},
};
const TSettingKey<TDialogSettings> DialogKeys[] = {
    {"DefaultRankingSelection", &TDialogSettings::DefaultRankingSelection},
};
const QString TimeInputDialogSection = QStringLiteral("TimeInputDialog");
const TSettingKey<TTimeInputDialogSettings> TimeInputDialogKeys[] = {
    {"Favorites", &TTimeInputDialogSettings::Favorites},
};
const QString MenuSelectorSection = QStringLiteral("MenuSelector");
// StoreDisplay is also in the window's table below. This table is the one that writes it, so the
// two key names must stay the same for the window to see the user's choice.
const TSettingKey<TMenuSelectorSettings> MenuSelectorKeys[] = {
    {"ShowEmptyCategory", &TMenuSelectorSettings::ShowEmptyCategory},
    {"ShowMenuCount", &TMenuSelectorSettings::ShowMenuCount},
    {"StoreDisplay", &TMenuSelectorSettings::StoreDisplay},
    {"SelectedMenuPosition", &TMenuSelectorSettings::SelectedMenuPosition},
};
// In the order the window writes them.
const TSettingKey<TMenuSelectorWindowSettings> MenuSelectorWindowKeys[] = {
    {"StoreDisplay", &TMenuSelectorWindowSettings::StoreDisplay, true},
    {"Width", &TMenuSelectorWindowSettings::Width},
    {"Height", &TMenuSelectorWindowSettings::Height},
    {"CategoryWidth", &TMenuSelectorWindowSettings::CategoryWidth},
    {"Left", &TMenuSelectorWindowSettings::Left},
    {"Top", &TMenuSelectorWindowSettings::Top},
};
const QString NoticeViewerSection = QStringLiteral("HotpepperInfoViewer");
// The true on CancelColor marks a key that is read but left out when the table is written, as with
// StoreDisplay above. Saving the viewer's size thus leaves a colour set by hand untouched.
const TSettingKey<TNoticeViewerSettings> NoticeViewerKeys[] = {
    {"Width", &TNoticeViewerSettings::Width},
    {"Height", &TNoticeViewerSettings::Height},
    {"CancelColor", &TNoticeViewerSettings::CancelColor, true},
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

TMenuSelectorSettings ReadMenuSelectorSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, MenuSelectorSection, MenuSelectorKeys);
}

void WriteMenuSelectorSettings(TCustomIniFile& AIni, const TMenuSelectorSettings& AValue) {
  WriteSettingKeys(AIni, MenuSelectorSection, AValue, MenuSelectorKeys);
}

// Defaults come from the caller because the struct's own Width, Height and CategoryWidth are 0,
// which is no usable size. If the file holds only Width=800, the other fields come back as
// ADefaults has them.
TMenuSelectorWindowSettings ReadMenuSelectorWindowSettings(
    const TCustomIniFile& AIni, const TMenuSelectorWindowSettings& ADefaults) {
  return ReadSettingKeys(AIni, MenuSelectorSection, MenuSelectorWindowKeys, ADefaults);
}

void WriteMenuSelectorWindowSettings(TCustomIniFile& AIni,
                                     const TMenuSelectorWindowSettings& AValue) {
  WriteSettingKeys(AIni, MenuSelectorSection, AValue, MenuSelectorWindowKeys);
}

void DeleteMenuSelectorWindowSettings(TCustomIniFile& AIni) {
  // These are the window table's keys without StoreDisplay; a key added to that table has to be
  // added here as well, or it outlives the reset. StoreDisplay is left in place because its
  // default is true: deleting it would turn a stored "off" back on.
  for (const char* key : {"Width", "Height", "CategoryWidth", "Left", "Top"})
    AIni.DeleteKey(MenuSelectorSection, QString::fromLatin1(key));
}

TNoticeViewerSettings ReadNoticeViewerSettings(const TCustomIniFile& AIni,
                                               const TNoticeViewerSettings& ADefaults) {
  return ReadSettingKeys(AIni, NoticeViewerSection, NoticeViewerKeys, ADefaults);
}

void WriteNoticeViewerSettings(TCustomIniFile& AIni, const TNoticeViewerSettings& AValue) {
  WriteSettingKeys(AIni, NoticeViewerSection, AValue, NoticeViewerKeys);
}

// Unlike the readers above, this one expects the company's shared settings as AIni, not the
// workstation's file.
TIntroduceSettings ReadIntroduceSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Introduce"), IntroduceKeys);
}

}  // namespace pelok
