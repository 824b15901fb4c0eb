/*
 * Connects many small settings structs to their sections, mostly one key table and one or two thin
 * functions per struct. A reader names the section and hands its table to ReadSettingKeys; where a
 * writer exists, it uses the same section and table, so a saved value is found again on the next
 * read. Some sections belong to the workstation's file and others to the company's shared
 * settings, and the caller must pass the matching store. The last mail check is the exception: it
 * goes straight to the database, with the account as the key.
 */
#include "databases/settings/smallsettings.h"

#include "databases/commondatabase.h"
#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const QString LastMailCheckedSection = QStringLiteral("LastMailChecked");

const TSettingKey<TSummarySettings> SummaryKeys[] = {
    {"LatestCount", &TSummarySettings::LatestCount},
};
const TSettingKey<TAddressSettings> AddressKeys[] = {
    {"MinLength", &TAddressSettings::MinLength},
};
const TSettingKey<TMonthSelectorSettings> MonthSelectorKeys[] = {
    {"PastYears", &TMonthSelectorSettings::PastYears},
};
// Shared by two readers with different sections, so a key added here is looked up in both
// "Schedule" and "WorkShopSchedule".
const TSettingKey<TScheduleSettings> ScheduleKeys[] = {
    {"DayColumnWidth", &TScheduleSettings::DayColumnWidth},
};
// The table is used for reading and for writing alike, so the true flag is what sets
// UseJpYearForBirthday apart as the key that is only read.
const TSettingKey<TDateSettings> DateKeys[] = {
    {"DefaultBirthdayYearType", &TDateSettings::DefaultBirthdayYearType},
    {"UseJpYearForBirthday", &TDateSettings::UseJpYearForBirthday, true},
};
const TSettingKey<TStartSettings> StartKeys[] = {
    {"SelectShopOnStart", &TStartSettings::SelectShopOnStart},
};
const TSettingKey<TTaxSettings> TaxKeys[] = {
    {"DefaultTaxType", &TTaxSettings::DefaultTaxType},
};
const TSettingKey<TCustomerSettings> CustomerKeys[] = {
    {"DefaultSexuality", &TCustomerSettings::DefaultSexuality},
    {"MinCode", &TCustomerSettings::MinCode},
    {"BlankCodePickCount", &TCustomerSettings::BlankCodePickCount},
};
const TSettingKey<TVeskSettings> VeskKeys[] = {
    {"Enabled", &TVeskSettings::Enabled},
    {"ExpireDays", &TVeskSettings::ExpireDays},
};
const TSettingKey<TCashSettings> CashKeys[] = {
    {"ManagedByDay", &TCashSettings::ManagedByDay},
};
// This table and the two below are flagged as only read and are handed to readers alone. A missing
// flag does not mean a key is saved somewhere: MinLength of AddressKeys has none, yet no function
// here writes it.
const TSettingKey<TSystemAdminSettings> SystemAdminKeys[] = {
    {"IsSystemAdmin", &TSystemAdminSettings::IsSystemAdmin, true},
};
const TSettingKey<TBackupSettings> BackupKeys[] = {
    {"Folder", &TBackupSettings::Folder, true},
};
const TSettingKey<TLogFolderSettings> LogFolderKeys[] = {
    {"LogDir", &TLogFolderSettings::LogDir, true},
};

const TSettingKey<TMailListSettings> MailListKeys[] = {
    {"ListHeight", &TMailListSettings::ListHeight},
    {"SortField", &TMailListSettings::SortField},
};
// The key as the settings file has always spelt it.
const TSettingKey<TTemplateBrowserSettings> TemplateBrowserKeys[] = {
    {"Colums", &TTemplateBrowserSettings::Columns},
};
const TSettingKey<TPaymentTotalSettings> PaymentTotalKeys[] = {
    {"CustomerListType", &TPaymentTotalSettings::CustomerListType},
};
const TSettingKey<TTargetSettings> TargetKeys[] = {
    {"TaxType", &TTargetSettings::TaxType},
};
const TSettingKey<TSourceDatabaseSettings> SourceDatabaseKeys[] = {
    {"SourceDatabase", &TSourceDatabaseSettings::SourceDatabase},
};
const TSettingKey<TWorkShopSettings> WorkShopKeys[] = {
    {"IsAdmin", &TWorkShopSettings::IsAdmin},
};

}  // namespace

// The section is named in the call, not in the table, and need not resemble the struct's name: log
// folder settings live in "Logs", the system admin flag in "Account" and the start settings in
// "Application".
TLogFolderSettings ReadLogFolderSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Logs"), LogFolderKeys);
}

TSystemAdminSettings ReadSystemAdminSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Account"), SystemAdminKeys);
}

TBackupSettings ReadBackupSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Backup"), BackupKeys);
}

TSummarySettings ReadSummarySettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Summary"), SummaryKeys);
}

TAddressSettings ReadAddressSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Address"), AddressKeys);
}

TMonthSelectorSettings ReadMonthSelectorSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("MonthSelector"), MonthSelectorKeys);
}

TScheduleSettings ReadScheduleSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Schedule"), ScheduleKeys);
}

// Returns the same struct type as ReadScheduleSettings, but from a section of its own: 60 stored
// under "Schedule" leaves this width at its default of 40.
TScheduleSettings ReadWorkShopScheduleSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("WorkShopSchedule"), ScheduleKeys);
}

TDateSettings ReadDateSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Date"), DateKeys);
}

// Saves the era letter. A change to UseJpYearForBirthday in AValue is not meant to reach the
// store, as that key is only read.
void WriteDateSettings(TCustomIniFile& AIni, const TDateSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("Date"), AValue, DateKeys);
}

TStartSettings ReadStartSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Application"), StartKeys);
}

// The section text is repeated here and in ReadStartSettings; were only one of them changed, saved
// values would no longer be found. The same holds for each reader and writer pair below.
void WriteStartSettings(TCustomIniFile& AIni, const TStartSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("Application"), AValue, StartKeys);
}

// Separate from the tax type in "Target": both start at 1, but storing 2 in one leaves the other
// as it was.
TTaxSettings ReadTaxSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Tax"), TaxKeys);
}

void WriteTaxSettings(TCustomIniFile& AIni, const TTaxSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("Tax"), AValue, TaxKeys);
}

TCustomerSettings ReadCustomerSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Customer"), CustomerKeys);
}

TVeskSettings ReadVeskSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("VESK"), VeskKeys);
}

TCashSettings ReadCashSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Cash"), CashKeys);
}

TPaymentTotalSettings ReadPaymentTotalSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("PaymentTotal"), PaymentTotalKeys);
}

// The number is passed on as it is, with no check here that it is one of the orders 0 to 2.
void WritePaymentTotalSettings(TCustomIniFile& AIni, const TPaymentTotalSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("PaymentTotal"), AValue, PaymentTotalKeys);
}

TMailListSettings ReadMailListSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("MailList"), MailListKeys);
}

// Height and sort order are saved together, so a caller should start from the values it read; a
// fresh struct would put the other field back to 0.
void WriteMailListSettings(TCustomIniFile& AIni, const TMailListSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("MailList"), AValue, MailListKeys);
}

TTemplateBrowserSettings ReadTemplateBrowserSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("TemplateBrowser"), TemplateBrowserKeys);
}

// No limit is applied to Columns here or on reading, so keeping it in range is left to the caller
// on both sides.
void WriteTemplateBrowserSettings(TCustomIniFile& AIni, const TTemplateBrowserSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("TemplateBrowser"), AValue, TemplateBrowserKeys);
}

TTargetSettings ReadTargetSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Target"), TargetKeys);
}

void WriteTargetSettings(TCustomIniFile& AIni, const TTargetSettings& AValue) {
  WriteSettingKeys(AIni, QStringLiteral("Target"), AValue, TargetKeys);
}

// An empty result is a normal answer and means there is no second database, so callers must test
// for it before connecting.
TSourceDatabaseSettings ReadSourceDatabaseSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("Database"), SourceDatabaseKeys);
}

TWorkShopSettings ReadWorkShopSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, QStringLiteral("WorkShop"), WorkShopKeys);
}

// The account key serves as the setting's key, giving each account its own entry. The final true
// asks for the fallback from the shop's row to the company's and the system's; the empty QString
// is the answer when none of them has a time, as for an account not yet checked.
QString ReadLastMailChecked(TCommonDatabase& ADb, const QString& AAccountKey) {
  return ADb.ReadSetting(LastMailCheckedSection, AAccountKey, QString(), true);
}

// Stores AText unparsed, so the caller must supply it in the format the header gives. An empty
// text would read back like an account that was never checked.
void WriteLastMailChecked(TCommonDatabase& ADb, const QString& AAccountKey, const QString& AText) {
  ADb.WriteSetting(LastMailCheckedSection, AAccountKey, AText);
}

}  // namespace pelok
