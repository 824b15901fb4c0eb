/*
 * Ties sections of the workstation's store to small structs. A table reader starts from a
 * default-made struct, lets the rows fill it from the store and returns it; a writer sends the
 * table's fields back. The update key, the collapsed panels and the start-up programs go to the
 * store directly, since a fixed table with defaults does not suit them. Nothing is cached here, so
 * a reader called again sees what the store holds then.
 */
#include "databases/settings/shellsettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const QString ApplicationSection = QStringLiteral("Application");
const QString NavigationSection = QStringLiteral("Navigation");
const QString NavigationCollapsedSection = QStringLiteral("NavigationCollapsed");
const QString AccountSection = QStringLiteral("Account");
// Read beside the key tables: a key that may be missing rather than defaulted.
const QString UpdateKeyKey = QStringLiteral("UpdateKey");

// Mode, Title, LastVersion and SupportUrl share the "Application" section but have a table each,
// so writing one leaves the others as stored.
const TSettingKey<TApplicationModeSettings> ApplicationModeKeys[] = {
    {"Mode", &TApplicationModeSettings::Mode},
};
const TSettingKey<TApplicationTitleSettings> ApplicationTitleKeys[] = {
    {"Title", &TApplicationTitleSettings::Title},
};
const TSettingKey<TLastVersionSettings> LastVersionKeys[] = {
    {"LastVersion", &TLastVersionSettings::LastVersion},
};
const TSettingKey<TAccountShopSettings> AccountShopKeys[] = {
    {"ShopID", &TAccountShopSettings::ShopID},
};
// The numbers are the unit in milliseconds, then the smallest and largest count of units. A stored
// "30" becomes 30000; "5" is below 10, so the field stays at 600000 and a line is added to
// Problems.
const TSettingKey<TDatabaseCheckSettings> DatabaseCheckKeys[] = {
    {"CheckInterval",
     &TDatabaseCheckSettings::CheckIntervalMS,
     {1000, 10, 86400, "秒"},
     &TDatabaseCheckSettings::Problems},
};
const TSettingKey<TStartUpLogSettings> StartUpLogKeys[] = {
    {"StartUpTimes", &TStartUpLogSettings::StartUpTimes},
};
const TSettingKey<TSupportUrlSettings> SupportUrlKeys[] = {
    {"SupportUrl", &TSupportUrlSettings::SupportUrl},
};
const TSettingKey<TLastSettings> LastKeys[] = {
    {"WindowState", &TLastSettings::WindowState},
    {"NaviWidth", &TLastSettings::NaviWidth},
    {"WidgetWidth", &TLastSettings::WidgetWidth},
};
const TSettingKey<TActiveFormLabelSettings> ActiveFormLabelKeys[] = {
    {"FontSize", &TActiveFormLabelSettings::FontSize},
    {"Bold", &TActiveFormLabelSettings::Bold},
};
// The unit is 1, so the stored number is the field's value: "500" gives 500, while "200" leaves
// 3000 and adds a line to Problems. A missing or empty Interval leaves 3000 without a line.
const TSettingKey<TNotificationSettings> NotificationKeys[] = {
    {"Interval",
     &TNotificationSettings::IntervalMS,
     {1, 500, 3600000, "ミリ秒"},
     &TNotificationSettings::Problems},
    {"Enabled", &TNotificationSettings::Enabled},
};
const TSettingKey<TNavigationSettings> NavigationKeys[] = {
    {"AutoExpand", &TNavigationSettings::AutoExpand},
    {"LastExpanded", &TNavigationSettings::LastExpanded},
};
// A table of its own, so that switching AutoExpand does not also write LastExpanded.
const TSettingKey<TNavigationSettings> NavigationAutoExpandKey[] = {
    {"AutoExpand", &TNavigationSettings::AutoExpand},
};
const TSettingKey<TUISettings> UIKeys[] = {
    {"DefaultBackgroundColor", &TUISettings::DefaultBackgroundColor},
    {"DefaultFontSize", &TUISettings::DefaultFontSize},
    {"DefaultFontName", &TUISettings::DefaultFontName},
};

}  // namespace

TApplicationModeSettings ReadApplicationModeSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, ApplicationSection, ApplicationModeKeys);
}

void WriteApplicationModeSettings(TCustomIniFile& AIni, const TApplicationModeSettings& AValue) {
  WriteSettingKeys(AIni, ApplicationSection, AValue, ApplicationModeKeys);
}

// Writes the title even when it is empty, which is the struct's default.
void WriteApplicationTitleSettings(TCustomIniFile& AIni, const TApplicationTitleSettings& AValue) {
  WriteSettingKeys(AIni, ApplicationSection, AValue, ApplicationTitleKeys);
}

TLastVersionSettings ReadLastVersionSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, ApplicationSection, LastVersionKeys);
}

void WriteLastVersionSettings(TCustomIniFile& AIni, const TLastVersionSettings& AValue) {
  WriteSettingKeys(AIni, ApplicationSection, AValue, LastVersionKeys);
}

// ShopID is 0 when no shop has been stored.
TAccountShopSettings ReadAccountShopSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, AccountSection, AccountShopKeys);
}

void WriteAccountShopSettings(TCustomIniFile& AIni, const TAccountShopSettings& AValue) {
  WriteSettingKeys(AIni, AccountSection, AValue, AccountShopKeys);
}

TAccountUpdateKeySettings ReadAccountUpdateKeySettings(const TCustomIniFile& AIni) {
  TAccountUpdateKeySettings result;
  // ReadString alone could not tell a missing key from one stored empty, so existence is asked
  // first. A missing key leaves the optional without a value; a key stored empty gives an empty
  // string.
  if (AIni.ValueExists(AccountSection, UpdateKeyKey))
    result.UpdateKey = AIni.ReadString(AccountSection, UpdateKeyKey, QString());
  return result;
}

TDatabaseCheckSettings ReadDatabaseCheckSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Database"), DatabaseCheckKeys);
}

TStartUpLogSettings ReadStartUpLogSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("LocalLog"), StartUpLogKeys);
}

TSupportUrlSettings ReadSupportUrlSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, ApplicationSection, SupportUrlKeys);
}

TLastSettings ReadLastSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Last"), LastKeys);
}

TActiveFormLabelSettings ReadActiveFormLabelSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("LabelActiveForm"), ActiveFormLabelKeys);
}

TNotificationSettings ReadNotificationSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Notification"), NotificationKeys);
}

TNavigationSettings ReadNavigationSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, NavigationSection, NavigationKeys);
}

// The panel's name is itself the key, so the set of keys is open and cannot be listed in a table.
// A panel without a stored key reads as false.
bool ReadNavigationCollapsed(const TCustomIniFile& AIni, const QString& APanel) {
  return AIni.ReadBool(NavigationCollapsedSection, APanel, false);
}

void WriteNavigationCollapsed(TCustomIniFile& AIni, const QString& APanel, bool AValue) {
  AIni.WriteBool(NavigationCollapsedSection, APanel, AValue);
}

// LastExpanded in this temporary value is just its default; the one-key table keeps it from
// replacing the stored group.
void WriteNavigationAutoExpand(TCustomIniFile& AIni, bool AValue) {
  TNavigationSettings value;
  value.AutoExpand = AValue;
  WriteSettingKeys(AIni, NavigationSection, value, NavigationAutoExpandKey);
}

TUISettings ReadUISettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("UI"), UIKeys);
}

// The lines come straight from the store, unchecked and without defaults; splitting them is left
// to the caller.
void ReadStartUpPrograms(const TCustomIniFile& AIni, TStringList& ALines) {
  AIni.ReadSectionValues(QStringLiteral("StartUp"), ALines);
}

}  // namespace pelok
