/*
 * Keeps the customer screens' options: page size, mail editor window, direct mail login and the
 * direct mail lock. Each group has a key table that its reader and writer share. The lock differs:
 * its two keys sit in separate tables, so either can be stored without the other, and its
 * functions expect the company row rather than a shop's settings.
 */
#include "databases/settings/customerscreensettings.h"

#include "databases/inifiles.h"
#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const QString CustomerListSection = QStringLiteral("CustomerList");
const TSettingKey<TCustomerListSettings> CustomerListKeys[] = {
    {"CountPerPage", &TCustomerListSettings::CountPerPage},
};

const QString MailEditorSection = QStringLiteral("MailEditor");
// In the order the window writes them.
const TSettingKey<TMailEditorSettings> MailEditorKeys[] = {
    {"LastLeft", &TMailEditorSettings::LastLeft},
    {"LastTop", &TMailEditorSettings::LastTop},
    {"LastWidth", &TMailEditorSettings::LastWidth},
    {"LastHeight", &TMailEditorSettings::LastHeight},
};

const QString DirectMailSection = QStringLiteral("DirectMail");
// DefaultAccount is marked true because this screen reads it but does not store it. LastUserName
// is what was last typed, a different key from the lock's UserName in the same section.
const TSettingKey<TDirectMailSettings> DirectMailKeys[] = {
    {"LastUserName", &TDirectMailSettings::LastUserName},
    {"HidePassword", &TDirectMailSettings::HidePassword},
    {"DefaultAccount", &TDirectMailSettings::DefaultAccount, true},
};
// The lock's two keys are written at different moments: a user name kept with its password.
const TSettingKey<TDirectMailLock> DirectMailLockUserKey[] = {
    {"UserName", &TDirectMailLock::UserName},
};
const TSettingKey<TDirectMailLock> DirectMailLockPasswordKey[] = {
    {"Password", &TDirectMailLock::Password},
};

}  // namespace

TCustomerListSettings ReadCustomerListSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, CustomerListSection, CustomerListKeys);
}

void WriteCustomerListSettings(TCustomIniFile& AIni, const TCustomerListSettings& AValue) {
  WriteSettingKeys(AIni, CustomerListSection, AValue, CustomerListKeys);
}

TMailEditorSettings ReadMailEditorSettings(const TCustomIniFile& AIni,
                                           const TMailEditorSettings& ADefaults) {
  // The caller's struct replaces the built-in defaults, so a missing LastWidth yields the caller's
  // width and not 0.
  return ReadSettingKeys(AIni, MailEditorSection, MailEditorKeys, ADefaults);
}

void WriteMailEditorSettings(TCustomIniFile& AIni, const TMailEditorSettings& AValue) {
  WriteSettingKeys(AIni, MailEditorSection, AValue, MailEditorKeys);
}

TDirectMailSettings ReadDirectMailSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, DirectMailSection, DirectMailKeys);
}

void WriteDirectMailSettings(TCustomIniFile& AIni, const TDirectMailSettings& AValue) {
  WriteSettingKeys(AIni, DirectMailSection, AValue, DirectMailKeys);
}

TDirectMailLock ReadDirectMailLock(const TCustomIniFile& ACompany) {
  TDirectMailLock result;
  // Fills one struct from both tables, the counterpart of the two separate writers below.
  ReadSettingGroups(ACompany, DirectMailSection, result, DirectMailLockUserKey,
                    DirectMailLockPasswordKey);
  return result;
}

void WriteDirectMailLockUser(TCustomIniFile& ACompany, const TDirectMailLock& AValue) {
  // Stores the name alone; whatever AValue holds as password is ignored, so the caller must also
  // call the password writer when that changes.
  WriteSettingKeys(ACompany, DirectMailSection, AValue, DirectMailLockUserKey);
}

void WriteDirectMailLockPassword(TCustomIniFile& ACompany, const TDirectMailLock& AValue) {
  WriteSettingKeys(ACompany, DirectMailSection, AValue, DirectMailLockPasswordKey);
}

}  // namespace pelok
