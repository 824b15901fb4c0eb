/*
 * Fills two small settings structs from an ini-style store. Each table pairs a key's text with the
 * struct member it fills, and the reader adds the section name, so a new setting needs both a
 * member and a table line.
 */
#include "databases/settings/accesssettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const TSettingKey<TAccessControlSettings> AccessControlKeys[] = {
    {"AllowShopSelect", &TAccessControlSettings::AllowShopSelect},
    {"AllowMasterEdit", &TAccessControlSettings::AllowMasterEdit},
    {"AllowMenuChange", &TAccessControlSettings::AllowMenuChange},
};

const TSettingKey<TCourseMenuSettings> CourseMenuKeys[] = {
    {"ManagedByShop", &TCourseMenuSettings::ManagedByShop},
};

}  // namespace

TAccessControlSettings ReadAccessControlSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("AccessControl"), AccessControlKeys);
}

TCourseMenuSettings ReadCourseMenuSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("CourseMenu"), CourseMenuKeys);
}

}  // namespace pelok
