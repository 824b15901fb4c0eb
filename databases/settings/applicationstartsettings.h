#pragma once
// The sections of both settings stores the application object reads as it starts, each key
// and its default written once: what the program calls itself, its log levels and temporary
// folder, the account and database it signs in with, and the defaults of the business model
// (the technique kinds' aggregate bits, the next reservation, the old version's company
// numbers, the default sender's relay).

#include <QString>

namespace pelok {

class TAccount;
class TCustomIniFile;
class TStringList;

// --- the workstation's settings file

// Application/…: the program's title, maker, support line and page, and its own icon and
// splash pictures. The defaults come from the program file's version block: the caller
// hands them.
struct TApplicationInfoSettings {
  QString Title;
  QString Vendor;
  QString SupportTel;
  QString SupportUrl;
  QString IconFileName;
  QString SplashFileName;
};
TApplicationInfoSettings ReadApplicationInfoSettings(const TCustomIniFile& AIni,
                                                     const TApplicationInfoSettings& ADefaults);

// LocalLog/LogLevel and ApplicationLog/LogLevel: the lowest level (a TLogLevel) the local
// log file and the database log take.
struct TLocalLogLevelSettings {
  int LogLevel = 6;
};
TLocalLogLevelSettings ReadLocalLogLevelSettings(const TCustomIniFile& AIni);
struct TApplicationLogLevelSettings {
  int LogLevel = 5;
};
TApplicationLogLevelSettings ReadApplicationLogLevelSettings(const TCustomIniFile& AIni);

// Path/Temporary: the temporary folder (relative to the user's data folder).
struct TPathSettings {
  QString Temporary = QStringLiteral("temp");
};
TPathSettings ReadPathSettings(const TCustomIniFile& AIni);

// Account/CompanyID: the company this workstation belongs to.
struct TAccountCompanySettings {
  int CompanyID = 999;
};
TAccountCompanySettings ReadAccountCompanySettings(const TCustomIniFile& AIni);

// Database/Database: the company database's name; its default follows the company, so the
// caller hands it.
struct TDatabaseNameSettings {
  QString Database;
};
TDatabaseNameSettings ReadDatabaseNameSettings(const TCustomIniFile& AIni,
                                               const TDatabaseNameSettings& ADefaults);

// Database/…: the sign-in values of the company database as name=value lines (DriverID, the
// server, port, user, password, character set and TLS values with their defaults, the
// database, pelok_<ACompanyID> unless one is named, and the source database), as the account
// keeps them.
void ReadDatabaseParamSettings(const TCustomIniFile& AIni, int ACompanyID, TStringList& AParams);

// The workstation's account as every program of the suite reads it: Account/CompanyID and
// ShopID, the update key (Account/UpdateKey, else the shop key) and the company database's
// sign-in values (ReadDatabaseParamSettings). The one place that decides which database a
// program of this workstation opens and how it stamps its rows.
void ReadAccountSettings(const TCustomIniFile& AIni, TAccount& AAccount);

// Network/…: the update and online check hosts and the certificate authorities' file; the
// defaults are the web services', so the caller hands them.
struct TNetworkSettings {
  QString UpdateHost;
  QString OnlineCheckHost;
  QString CAFile;
};
TNetworkSettings ReadNetworkSettings(const TCustomIniFile& AIni, const TNetworkSettings& ADefaults);

// NextReserve/…: the minutes and months a next reservation is offered after.
struct TNextReserveSettings {
  int DefaultMinutes = 60;
  int DefaultMonths = 1;
};
TNextReserveSettings ReadNextReserveSettings(const TCustomIniFile& AIni);

// DefaultSender/…: the relay the default sender's mail goes through; the standard relay is
// the model's, so the caller hands it.
struct TDefaultSenderSettings {
  QString MailAddress;
  QString SMTPServer;
  QString SMTPPassword;
};
TDefaultSenderSettings ReadDefaultSenderSettings(const TCustomIniFile& AIni,
                                                 const TDefaultSenderSettings& ADefaults);

// --- the company's shared settings

// TechType/…: the aggregate bit of each technique kind (cut, colour, perm, treatment).
struct TTechTypeSettings {
  int Cut = 2;
  int Color = 4;
  int Perm = 8;
  int Treatment = 16;
};
TTechTypeSettings ReadTechTypeSettings(const TCustomIniFile& AIni);

// Compatibility/CompanyIDDifferenceForVer1: what the old version's company numbers differ by.
struct TCompatibilitySettings {
  int CompanyIDDifferenceForVer1 = 1000;
};
TCompatibilitySettings ReadCompatibilitySettings(const TCustomIniFile& AIni);

}  // namespace pelok
