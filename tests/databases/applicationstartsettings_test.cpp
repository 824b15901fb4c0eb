// The sections the application object reads as it starts, and the values a company's first
// start stores unless they are stored.
#include "databases/settings/applicationstartsettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <string>

#include "databases/connectionparams.h"
#include "databases/settings/attendancesettings.h"
#include "databases/settings/customerviewersettings.h"
#include "databases/settings/exportsettings.h"
#include "databases/settings/localsettings.h"
#include "databases/settings/shellsettings.h"
#include "databases/settings/slipeditorsettings.h"
#include "databases/settings/totalscreensettings.h"
#include "lib/stringlist.h"
#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

// The rows are read as key, default text, text to store, text expected back and reader. Two of
// them, Vendor and SMTPPassword, store an empty text over a default that is not empty: a key
// stored empty must read back as empty and must not fall to its default.
TEST(ApplicationStartSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  // The defaults of this section come from the caller. The four texts differ from each other, so a
  // reader that mixes up two fields fails, and the icon and splash file names stay unset because
  // their rows expect an empty default.
  TApplicationInfoSettings info;
  info.Title = QStringLiteral("PELOK");
  info.Vendor = QStringLiteral("メーカー");
  info.SupportTel = QStringLiteral("03-0000-0000");
  info.SupportUrl = QStringLiteral("https://support.example.jp");
  // Captures by value, since the lambda is itself copied into the reader of each Application row.
  const auto infoOf = [info](const TCustomIniFile& A) {
    return ReadApplicationInfoSettings(A, info);
  };
  // Filled by position: mail address, server, password. The DefaultSender rows below expect the
  // defaults in that order, so a field inserted in the struct shifts them.
  const TDefaultSenderSettings relay{QStringLiteral("noreply@example.jp"),
                                     QStringLiteral("smtp.example.jp"), QStringLiteral("pw")};
  const auto senderOf = [relay](const TCustomIniFile& A) {
    return ReadDefaultSenderSettings(A, relay);
  };
  // The empty third member is the default of CAFile, whose row expects an empty text while nothing
  // is stored.
  const TNetworkSettings hosts{QStringLiteral("update.example.jp"),
                               QStringLiteral("online.example.jp"), QString()};
  const auto networkOf = [hosts](const TCustomIniFile& A) { return ReadNetworkSettings(A, hosts); };
  // The section stands beside each case because the table spans many sections. LogLevel occurs in
  // two of them with the defaults 6 and 5, so a reader that looks in the wrong section shows up.
  const struct {
    const char* Section;
    test::TSettingKeyCase Case;
  } cases[] = {
      {"Network",
       {"UpdateHost", "update.example.jp", "127.0.0.1:8080", "127.0.0.1:8080",
        [networkOf](const TCustomIniFile& A) { return networkOf(A).UpdateHost; }}},
      {"Network",
       {"OnlineCheckHost", "online.example.jp", "check.example.jp", "check.example.jp",
        [networkOf](const TCustomIniFile& A) { return networkOf(A).OnlineCheckHost; }}},
      {"Network",
       {"CAFile", "", "/etc/pelok/ca.pem", "/etc/pelok/ca.pem",
        [networkOf](const TCustomIniFile& A) { return networkOf(A).CAFile; }}},
      {"Application",
       {"Title", "PELOK", "勤怠管理", "勤怠管理",
        [infoOf](const TCustomIniFile& A) { return infoOf(A).Title; }}},
      {"Application",
       {"Vendor", "メーカー", "", "",
        [infoOf](const TCustomIniFile& A) { return infoOf(A).Vendor; }}},
      {"Application",
       {"SupportTel", "03-0000-0000", "0120-1", "0120-1",
        [infoOf](const TCustomIniFile& A) { return infoOf(A).SupportTel; }}},
      {"Application",
       {"SupportUrl", "https://support.example.jp", "https://other.example.jp",
        "https://other.example.jp",
        [infoOf](const TCustomIniFile& A) { return infoOf(A).SupportUrl; }}},
      {"Application",
       {"IconFileName", "", "pelok.ico", "pelok.ico",
        [infoOf](const TCustomIniFile& A) { return infoOf(A).IconFileName; }}},
      {"Application",
       {"SplashFileName", "", "splash.png", "splash.png",
        [infoOf](const TCustomIniFile& A) { return infoOf(A).SplashFileName; }}},
      {"Application",
       {"LastVersion", "0", "3000001", "3000001", test::Number([](const TCustomIniFile& A) {
          // Numeric settings go through test::Number, which lets a reader that returns a number
          // stand where the row compares texts.
          return ReadLastVersionSettings(A).LastVersion;
        })}},
      {"LocalLog", {"LogLevel", "6", "3", "3", test::Number([](const TCustomIniFile& A) {
                      return ReadLocalLogLevelSettings(A).LogLevel;
                    })}},
      {"ApplicationLog", {"LogLevel", "5", "x", "5", test::Number([](const TCustomIniFile& A) {
                            // A stored text that is no number gives the default: "x" reads back as
                            // 5, not as 0.
                            return ReadApplicationLogLevelSettings(A).LogLevel;
                          })}},
      {"Path",
       {"Temporary", "temp", "C:\\tmp", "C:\\tmp",
        [](const TCustomIniFile& A) { return ReadPathSettings(A).Temporary; }}},
      {"Account", {"CompanyID", "999", "1060", "1060", test::Number([](const TCustomIniFile& A) {
                     return ReadAccountCompanySettings(A).CompanyID;
                   })}},
      {"Account", {"ShopID", "0", "4", "4", test::Number([](const TCustomIniFile& A) {
                     return ReadAccountShopSettings(A).ShopID;
                   })}},
      {"Database",
       {"Database", "pelok_1060", "salon", "salon",
        [](const TCustomIniFile& A) {
          // The default database name is handed in by the caller, here the one for company 1060.
          // The stored "salon" must win over it.
          return ReadDatabaseNameSettings(A, {QStringLiteral("pelok_1060")}).Database;
        }}},
      {"NextReserve",
       {"DefaultMinutes", "60", "90", "90", test::Number([](const TCustomIniFile& A) {
          return ReadNextReserveSettings(A).DefaultMinutes;
        })}},
      {"NextReserve", {"DefaultMonths", "1", "2", "2", test::Number([](const TCustomIniFile& A) {
                         return ReadNextReserveSettings(A).DefaultMonths;
                       })}},
      {"DefaultSender",
       {"MailAddress", "noreply@example.jp", "shop@example.jp", "shop@example.jp",
        [senderOf](const TCustomIniFile& A) { return senderOf(A).MailAddress; }}},
      {"DefaultSender",
       {"SMTPServer", "smtp.example.jp", "mail.example.jp", "mail.example.jp",
        [senderOf](const TCustomIniFile& A) { return senderOf(A).SMTPServer; }}},
      {"DefaultSender",
       {"SMTPPassword", "pw", "", "",
        [senderOf](const TCustomIniFile& A) { return senderOf(A).SMTPPassword; }}},
      {"TechType", {"Cut", "2", "32", "32", test::Number([](const TCustomIniFile& A) {
                      // The four defaults are separate bits, 2, 4, 8 and 16, and each stored value
                      // is sixteen times its default, 32 to 256. No stored value equals a default,
                      // so a field read from a neighbour's key cannot pass by chance.
                      return ReadTechTypeSettings(A).Cut;
                    })}},
      {"TechType", {"Color", "4", "64", "64", test::Number([](const TCustomIniFile& A) {
                      return ReadTechTypeSettings(A).Color;
                    })}},
      {"TechType", {"Perm", "8", "128", "128", test::Number([](const TCustomIniFile& A) {
                      return ReadTechTypeSettings(A).Perm;
                    })}},
      {"TechType", {"Treatment", "16", "256", "256", test::Number([](const TCustomIniFile& A) {
                      return ReadTechTypeSettings(A).Treatment;
                    })}},
      {"Compatibility",
       {"CompanyIDDifferenceForVer1", "1000", "2000", "2000",
        test::Number([](const TCustomIniFile& A) {
          return ReadCompatibilitySettings(A).CompanyIDDifferenceForVer1;
        })}},
  };
  // Each row goes in as a list of one, because a call takes a single section name and the rows
  // differ in theirs.
  for (const auto& test : cases)
    test::ExpectSettingKeys(QLatin1String(test.Section), QStringLiteral("Other"), {test.Case});
}

// The account's sign-in lines: each stored value, else its default, the database named after
// the company unless one is stored.
TEST(ApplicationStartSettingsTest, TheDatabaseParamsTakeTheStoredValuesOrTheirDefaults) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Declared after the directory, so the settings object is destroyed before the directory and its
  // file are removed.
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  ini.WriteString("Database", "Port", "3307");
  ini.WriteString("Database", "User_Name", "salon");
  // A Server line in another section must have no effect: the check further down still expects the
  // default server.
  ini.WriteString("Other", "Server", "elsewhere");
  ini.WriteString("Database", "SourceDatabase", "pelok_1");
  TStringList params;
  // The company number serves to build the default database name: 1060 gives "pelok_1060" as long
  // as no Database key is stored.
  ReadDatabaseParamSettings(ini, 1060, params);
  // The names are collected in list order, because the checks below fix the places of DriverID,
  // Database and SourceDatabase as well as their values.
  QStringList names;
  for (int i = 0; i < params.Count(); ++i) names << params.Names(i);
  // A line whose value and default are empty is no line (TLSCAFile, RequireTLS).
  ASSERT_GE(names.size(), 4);
  EXPECT_EQ(names.first(), "DriverID");
  // Takes the last two names. The assertion on the size above keeps the start index from going
  // below zero.
  EXPECT_EQ(names.mid(names.size() - 2).join(','), "Database,SourceDatabase");
  EXPECT_EQ(params.Values("DriverID"), "MySQL");
  // Compared with the function that supplies the default instead of a literal, so changing the
  // default server does not break this test.
  EXPECT_EQ(params.Values("Server"), DatabaseParamDefault("Server"));
  EXPECT_EQ(params.Values("Port"), "3307");
  EXPECT_EQ(params.Values("User_Name"), "salon");
  EXPECT_EQ(params.Values("Database"), "pelok_1060");
  EXPECT_EQ(params.Values("SourceDatabase"), "pelok_1");
  ini.WriteString("Database", "Database", "salon_db");
  // Fills the same list a second time. The count must stay as it was, so a read has to replace the
  // earlier lines and not append to them.
  ReadDatabaseParamSettings(ini, 1060, params);
  EXPECT_EQ(params.Values("Database"), "salon_db");
  EXPECT_EQ(params.Count(), names.size());
}

// A company's first start stores its own values, each only where the key is absent (the
// export's formats only while no staff ID format is stored), and the menu totals' tax switch
// always; no other key of their sections.
TEST(ApplicationStartSettingsTest, ACompanysStartValuesAreStoredWhereAbsent) {
  // Each struct also carries a value that its writer must leave out: StaffSelectMode, CutOff,
  // ShowTel and StaffType are set here and appear in no expected text.
  TSlipEditorSettings slipEditor;
  slipEditor.WorkStaffInputMode = 1;
  slipEditor.StaffSelectMode = 2;
  TAttendanceSettings attendance;
  attendance.ShowStayTime = true;
  attendance.CutOff = 20;
  TCustomerViewerSettings viewer;
  viewer.ShowSales = true;
  viewer.ShowPaymentType = true;
  viewer.ShowTel = false;
  TMenuTotalSettings menuTotal;
  menuTotal.ShowMenuTax = true;
  menuTotal.StaffType = 1;
  struct TCase {
    const char* Section;
    // Each entry is a "key=value" line, split in the loop below.
    QStringList Before;  // keys stored first
    std::function<void(TCustomIniFile&)> Write;
    // The lines joined by commas in the order the section returns them. A key that was there
    // before keeps its place, as ShowPaymentType=0 ahead of the added ShowSales=1.
    const char* After;  // the section's lines afterwards
  };
  // The writers capture the structs above by reference, so the table must not outlive this test
  // body.
  const TCase cases[] = {
      {"SlipEditor",
       {},
       [&](TCustomIniFile& A) { WriteAbsentSlipEditorWorkStaffInputMode(A, slipEditor); },
       "WorkStaffInputMode=1"},
      {"SlipEditor",
       {"WorkStaffInputMode=0"},
       [&](TCustomIniFile& A) { WriteAbsentSlipEditorWorkStaffInputMode(A, slipEditor); },
       "WorkStaffInputMode=0"},
      {"Attendance",
       {},
       [&](TCustomIniFile& A) { WriteAbsentAttendanceStayTime(A, attendance); },
       "ShowStayTime=1"},
      {"Attendance",
       {"ShowStayTime=0"},
       [&](TCustomIniFile& A) { WriteAbsentAttendanceStayTime(A, attendance); },
       "ShowStayTime=0"},
      {"CustomerViewer",
       {"ShowPaymentType=0"},
       [&](TCustomIniFile& A) { WriteAbsentCustomerViewerSalesSettings(A, viewer); },
       "ShowPaymentType=0,ShowSales=1"},
      {"MenuTotal",
       {"ShowMenuTax=0"},
       [&](TCustomIniFile& A) { WriteMenuTotalShowMenuTax(A, menuTotal); },
       "ShowMenuTax=1"},
      {"Export",
       {"ShopIDFormat=0"},
       [](TCustomIniFile& A) {
         // No staff ID format is stored here, so the whole group is written and even the stored
         // ShopIDFormat=0 becomes 00. ExportFieldName=1 is not set in this case; it comes from the
         // struct's own default.
         TExportSettings value{QStringLiteral("00"), QStringLiteral("000")};
         value.ExportDir = QStringLiteral("/data");
         WriteExportSettingsUnlessStaffIDFormatStored(A, value);
       },
       "ShopIDFormat=00,StaffIDFormat=000,ExportDir=/data,ExportFieldName=1"},
      {"Export",
       {"StaffIDFormat=0"},
       [](TCustomIniFile& A) {
         // The stored StaffIDFormat blocks the whole group: ShopIDFormat, ExportDir and
         // ExportFieldName stay absent too, although nothing was stored for them.
         WriteExportSettingsUnlessStaffIDFormatStored(
             A, {QStringLiteral("00"), QStringLiteral("000")});
       },
       "StaffIDFormat=0"},
  };
  for (const TCase& c : cases) {
    // Names the section and the lines stored first in a failure message, since the rows share one
    // set of checks.
    SCOPED_TRACE(std::string(c.Section) + " " + c.Before.join(' ').toStdString());
    // A new directory for each row, so that keys written by one case cannot count as stored in the
    // next.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
    // The key is the part before the first equals sign and the value is all that follows, so a
    // value could itself contain one.
    for (const QString& line : c.Before)
      ini.WriteString(QLatin1String(c.Section), line.section('=', 0, 0), line.section('=', 1));
    c.Write(ini);
    TStringList stored;
    ini.ReadSectionValues(QLatin1String(c.Section), stored);
    // One comparison of the whole section catches a wrong value, a missing key and a key that
    // should not have been written.
    EXPECT_EQ(stored.CommaText(), QLatin1String(c.After));
  }
}

}  // namespace
}  // namespace pelok
