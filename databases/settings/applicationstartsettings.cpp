/*
 * Fills the settings structs needed at the program's start, using tables that pair key texts with
 * struct members. Where a default depends on the caller, the reader takes a struct of defaults;
 * otherwise the struct's own initialisers serve. ReadAccountSettings ties several readers
 * together: it sets the account's company, shop and update key, then builds the connection's
 * name=value lines for that company. Its order matters, because later steps use what the account
 * received earlier.
 */
#include "databases/settings/applicationstartsettings.h"

#include "databases/accounts.h"
#include "databases/connectionparams.h"
#include "databases/settings/settingkeys.h"
#include "databases/settings/shellsettings.h"
#include "databases/settings/smallsettings.h"
#include "lib/stringlist.h"

namespace pelok {

namespace {

const TSettingKey<TApplicationInfoSettings> ApplicationInfoKeys[] = {
    {"Title", &TApplicationInfoSettings::Title},
    {"Vendor", &TApplicationInfoSettings::Vendor},
    {"SupportTel", &TApplicationInfoSettings::SupportTel},
    {"SupportUrl", &TApplicationInfoSettings::SupportUrl},
    {"IconFileName", &TApplicationInfoSettings::IconFileName},
    {"SplashFileName", &TApplicationInfoSettings::SplashFileName},
};
// Both log sections use the key LogLevel; they have separate structs because their defaults
// differ, 6 for the local log and 5 for the database log.
const TSettingKey<TLocalLogLevelSettings> LocalLogLevelKeys[] = {
    {"LogLevel", &TLocalLogLevelSettings::LogLevel},
};
const TSettingKey<TApplicationLogLevelSettings> ApplicationLogLevelKeys[] = {
    {"LogLevel", &TApplicationLogLevelSettings::LogLevel},
};
const TSettingKey<TPathSettings> PathKeys[] = {
    {"Temporary", &TPathSettings::Temporary},
};
// Only the company number is read here; the shop and the update key come from readers of their
// own, which ReadAccountSettings calls.
const TSettingKey<TAccountCompanySettings> AccountCompanyKeys[] = {
    {"CompanyID", &TAccountCompanySettings::CompanyID},
};
const TSettingKey<TDatabaseNameSettings> DatabaseNameKeys[] = {
    {"Database", &TDatabaseNameSettings::Database},
};
const TSettingKey<TNetworkSettings> NetworkKeys[] = {
    {"UpdateHost", &TNetworkSettings::UpdateHost},
    {"OnlineCheckHost", &TNetworkSettings::OnlineCheckHost},
    {"CAFile", &TNetworkSettings::CAFile},
};
const TSettingKey<TNextReserveSettings> NextReserveKeys[] = {
    {"DefaultMinutes", &TNextReserveSettings::DefaultMinutes},
    {"DefaultMonths", &TNextReserveSettings::DefaultMonths},
};
const TSettingKey<TDefaultSenderSettings> DefaultSenderKeys[] = {
    {"MailAddress", &TDefaultSenderSettings::MailAddress},
    {"SMTPServer", &TDefaultSenderSettings::SMTPServer},
    {"SMTPPassword", &TDefaultSenderSettings::SMTPPassword},
};
// The defaults 2, 4, 8 and 16 are separate bits, so one number can hold a combination: cut and
// perm give 2 + 8 = 10.
const TSettingKey<TTechTypeSettings> TechTypeKeys[] = {
    {"Cut", &TTechTypeSettings::Cut},
    {"Color", &TTechTypeSettings::Color},
    {"Perm", &TTechTypeSettings::Perm},
    {"Treatment", &TTechTypeSettings::Treatment},
};
const TSettingKey<TCompatibilitySettings> CompatibilityKeys[] = {
    {"CompanyIDDifferenceForVer1", &TCompatibilitySettings::CompanyIDDifferenceForVer1},
};

}  // namespace

TApplicationInfoSettings ReadApplicationInfoSettings(const TCustomIniFile& AIni,
                                                     const TApplicationInfoSettings& ADefaults) {
  return ReadSettingKeys(AIni, QStringLiteral("Application"), ApplicationInfoKeys, ADefaults);
}

TLocalLogLevelSettings ReadLocalLogLevelSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("LocalLog"), LocalLogLevelKeys);
}

TApplicationLogLevelSettings ReadApplicationLogLevelSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("ApplicationLog"), ApplicationLogLevelKeys);
}

TPathSettings ReadPathSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Path"), PathKeys);
}

TAccountCompanySettings ReadAccountCompanySettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Account"), AccountCompanyKeys);
}

TDatabaseNameSettings ReadDatabaseNameSettings(const TCustomIniFile& AIni,
                                               const TDatabaseNameSettings& ADefaults) {
  return ReadSettingKeys(AIni, QStringLiteral("Database"), DatabaseNameKeys, ADefaults);
}

void ReadDatabaseParamSettings(const TCustomIniFile& AIni, int ACompanyID, TStringList& AParams) {
  const QString database = QStringLiteral("Database");
  // Fixed here and not read from AIni, so the settings file cannot choose another driver.
  AParams.SetValues(QStringLiteral("DriverID"), QStringLiteral("MySQL"));
  // The keys and their defaults are the connection's (connectionparams.h).
  for (const char* name :
       {"Server", "Port", "User_Name", "Password", "CharacterSet", "TLSCAFile", "RequireTLS"}) {
    // One name serves as the key in the file, the key of the default and the name of the resulting
    // line, so the three cannot drift apart.
    const QString key = QString::fromLatin1(name);
    AParams.SetValues(key, AIni.ReadString(database, key, DatabaseParamDefault(key)));
  }
  // The default name is built from the company number: company 12 gives pelok_12, unless
  // Database/Database names another.
  AParams.SetValues(
      QStringLiteral("Database"),
      ReadDatabaseNameSettings(AIni, {QStringLiteral("pelok_%1").arg(ACompanyID)}).Database);
  AParams.SetValues(QStringLiteral("SourceDatabase"),
                    ReadSourceDatabaseSettings(AIni).SourceDatabase);
}

void ReadAccountSettings(const TCustomIniFile& AIni, TAccount& AAccount) {
  // The company comes first because the database name below is derived from it. A file without the
  // key gives company 999 and so the default database pelok_999.
  AAccount.SetCompanyID(ReadAccountCompanySettings(AIni).CompanyID);
  AAccount.SetShopID(ReadAccountShopSettings(AIni).ShopID);
  // Keep this after SetShopID: without an update key in the file, the fallback is the account's
  // shop key as it stands at this moment.
  AAccount.SetUpdateKey(ReadAccountUpdateKeySettings(AIni).UpdateKey.value_or(AAccount.ShopKey()));
  // The lines go straight into the account's own list, with the company number just set.
  ReadDatabaseParamSettings(AIni, AAccount.CompanyID(), AAccount.DBParams());
}

TNetworkSettings ReadNetworkSettings(const TCustomIniFile& AIni,
                                     const TNetworkSettings& ADefaults) {
  return ReadSettingKeys(AIni, QStringLiteral("Network"), NetworkKeys, ADefaults);
}

TNextReserveSettings ReadNextReserveSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("NextReserve"), NextReserveKeys);
}

// Defaults apply key by key: a file that names only SMTPServer still gets the address and password
// of ADefaults, so a different relay usually needs all three keys.
TDefaultSenderSettings ReadDefaultSenderSettings(const TCustomIniFile& AIni,
                                                 const TDefaultSenderSettings& ADefaults) {
  return ReadSettingKeys(AIni, QStringLiteral("DefaultSender"), DefaultSenderKeys, ADefaults);
}

// This reader and the next are meant for the company's shared store. The parameter type does not
// tell the two stores apart, so the caller must pass the right one.
TTechTypeSettings ReadTechTypeSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("TechType"), TechTypeKeys);
}

TCompatibilitySettings ReadCompatibilitySettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Compatibility"), CompatibilityKeys);
}

}  // namespace pelok
