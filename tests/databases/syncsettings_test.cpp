// The synchronisation tool's settings: its intervals read as 64-bit milliseconds within their
// ranges, and its databases and update key as the main program reads them.
#include "databases/settings/syncsettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "databases/accounts.h"
#include "databases/settings/applicationstartsettings.h"
#include "databases/settings/localsettings.h"

namespace pelok {
namespace {

// Each test stores raw text in a settings file, runs the readers over it and compares the result
// with values written out in a case table. The fixture gives every test a new file in its own
// temporary directory, so nothing carries over between tests. Within a test, the cases share that
// one file through FIni, so each loop erases the sections it uses before it writes the next case.
// One test goes the other way: it writes a settings object, checks the stored text, then reads it
// back.
class SyncSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here ends SetUp before FIni is created, and the test body is then not run,
    // so no test meets a null FIni.
    ASSERT_TRUE(FDir.isValid());
    FIni = std::make_unique<TLocalSetting>(FDir.filePath(QStringLiteral("pelok.ini")));
  }
  // Declared before FIni because members are destroyed in reverse order: the settings object goes
  // first, then the directory it points into is removed.
  QTemporaryDir FDir;
  std::unique_ptr<TLocalSetting> FIni;
};

TEST_F(SyncSettingsTest, IntervalsAreMillisecondsWithinTheirRangeElseTheDefaultAndAMessage) {
  // 64 bits wide so that the products below are too: 2147483647 * 60000 is 128849018820000.
  const qint64 minute = 60000;
  const struct {
    const char* Key;
    const char* Stored;  // nullptr: not stored
    // Expected value of the interval that Key names. In a refused case this is the default, from
    // which the minutes in the expected message are worked out (180000 / 60000 = 3).
    qint64 MS;
    bool Refused;
  } cases[] = {
      {"SyncInterval", nullptr, 3 * minute, false},
      {"SyncInterval", "", 3 * minute, false},
      {"SyncInterval", " 7 ", 7 * minute, false},
      {"SyncInterval", "0", 0, false},
      {"SyncInterval", "1440", 1440 * minute, false},
      // A site that copies every two days, or every 40000 minutes (which overflowed 32 bits of
      // milliseconds once): held in 64 bits.
      {"SyncInterval", "2880", 2880 * minute, false},
      {"SyncInterval", "+40000", 40000 * minute, false},
      {"SyncInterval", "2147483647", 2147483647LL * minute, false},
      {"SyncInterval", "2147483648", 3 * minute, true},
      {"SyncInterval", "-5", 3 * minute, true},
      {"SyncInterval", "abc", 3 * minute, true},
      {"SyncInterval", "0x10", 3 * minute, true},
      {"SyncInterval", "$10", 3 * minute, true},
      {"SyncInterval", "99999999999999999999", 3 * minute, true},
      {"CompareInterval", nullptr, 1440 * minute, false},
      {"CompareInterval", "10080", 10080 * minute, false},
      {"CompareInterval", "40000", 1440 * minute, true},
      {"CompareInterval", "0x10", 1440 * minute, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Key) + "=" + (c.Stored ? c.Stored : "(none)"));
    // Without this the refused SyncInterval of 99999999999999999999 would still be stored when the
    // first CompareInterval case runs, and that case expects no problem.
    FIni->EraseSection("SyncDatabase");
    if (c.Stored) FIni->WriteString("SyncDatabase", c.Key, c.Stored);
    const TSyncSettings settings = ReadSyncSettings(*FIni);
    // QLatin1String compares the text of the key; comparing the bare pointers would compare
    // addresses.
    EXPECT_EQ(QLatin1String(c.Key) == QLatin1String("SyncInterval") ? settings.IntervalMS
                                                                    : settings.CompareIntervalMS,
              c.MS);
    // Fatal, because first() below needs a list that is not empty.
    ASSERT_EQ(settings.Problems.size(), c.Refused ? 1 : 0);
    if (c.Refused) {
      const QString problem = settings.Problems.first();
      EXPECT_TRUE(problem.startsWith(
          QStringLiteral("設定 [SyncDatabase] %1 の値「").arg(QLatin1String(c.Key))))
          << problem.toStdString();
      EXPECT_TRUE(problem.contains(QStringLiteral("の整数で指定してください")));
      EXPECT_TRUE(problem.endsWith(QStringLiteral("既定の %1 分を使います").arg(c.MS / minute)))
          << problem.toStdString();
    }
  }
  // The message names the value as written, a long one cut short.
  FIni->WriteString("SyncDatabase", "SyncInterval", "0x10");
  // Both keys are now bad at once, so each must give its own message, SyncInterval's first.
  FIni->WriteString("SyncDatabase", "CompareInterval", QString(200, QLatin1Char('9')));
  const QStringList problems = ReadSyncSettings(*FIni).Problems;
  ASSERT_EQ(problems.size(), 2);
  EXPECT_EQ(problems[0],
            "設定 [SyncDatabase] SyncInterval の値「0x10」は使えません"
            "（0 分以上の整数で指定してください）。既定の 3 分を使います");
  EXPECT_TRUE(problems[1].contains(QStringLiteral("（0～10080 分の整数で指定してください）")))
      << problems[1].toStdString();
  // The 200 digits alone would exceed this limit, so it holds only if the value was shortened.
  EXPECT_LT(problems[1].size(), 120);
}

TEST_F(SyncSettingsTest, TheDialogsChoicesAreWrittenInMinutesAndReadBack) {
  FIni->WriteString("SyncDatabase", "Server", "central.example.jp");
  TSyncSettings chosen;
  chosen.Actions = SyncActionUpload;
  chosen.IntervalMS = 1440LL * 60000;
  // If this were written, the check for a missing CompareInterval below would fail.
  chosen.CompareIntervalMS = 5;  // not the dialog's
  WriteSyncChoiceSettings(*FIni, chosen);
  // Read as raw text to pin the unit in the file: 86400000 ms must be stored as 1440.
  EXPECT_EQ(FIni->ReadString("SyncDatabase", "SyncInterval", ""), "1440");
  EXPECT_EQ(FIni->ReadString("SyncDatabase", "Actions", ""), "2");
  EXPECT_FALSE(FIni->ValueExists("SyncDatabase", "CompareInterval"));
  const TSyncSettings read = ReadSyncSettings(*FIni);
  EXPECT_EQ(read.IntervalMinutes(), 1440);
  EXPECT_EQ(read.Actions, SyncActionUpload);
  EXPECT_EQ(read.Tables(), DefaultSyncTables());
  // Pins the size of the default list, so adding or removing a default table means changing this
  // number too.
  EXPECT_EQ(DefaultSyncTables().size(), 36);
}

// The tool opens the company database the main program opens, and stamps as it does: a
// settings file without a database name or an update key means pelok_<company> and
// <company>_<shop> for both.
TEST_F(SyncSettingsTest, TheLocalDatabaseAndTheUpdateKeyAreTheMainPrograms) {
  const struct {
    const char* Name;
    QStringList Lines;  // Section/Key=Value
    const char* Database;
    const char* UpdateKey;
  } cases[] = {
      {"nothing named", {}, "pelok_999", "999_0"},
      {"a company and a shop", {"Account/CompanyID=12", "Account/ShopID=3"}, "pelok_12", "12_3"},
      {"a database and a key named",
       {"Account/CompanyID=12", "Database/Database=salon", "Account/UpdateKey=A"},
       "salon",
       "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FIni->EraseSection("Account");
    FIni->EraseSection("Database");
    for (const QString& line : c.Lines) {
      // "Account/CompanyID=12" splits into section Account, key CompanyID and value 12. The value
      // runs from the first equals sign to the end, so it may contain others.
      const QString key = line.section(QLatin1Char('='), 0, 0);
      FIni->WriteString(key.section(QLatin1Char('/'), 0, 0), key.section(QLatin1Char('/'), 1),
                        line.section(QLatin1Char('='), 1));
    }
    TAccount program;
    ReadAccountSettings(*FIni, program);
    const TSyncDatabaseSettings tool = ReadSyncDatabaseSettings(*FIni);
    // Comparing with the main program's own reading catches the two drifting apart; the literals
    // below catch both changing in the same way.
    EXPECT_EQ(tool.Local, program.ConnectionParams());
    EXPECT_EQ(tool.Local.Database, QLatin1String(c.Database));
    EXPECT_EQ(tool.UpdateKey, program.UpdateKey());
    EXPECT_EQ(tool.UpdateKey, QLatin1String(c.UpdateKey));
  }
}

TEST_F(SyncSettingsTest, TheCentralDatabaseMustBeNamedAndApartFromTheLocalOne) {
  const struct {
    const char* Name;
    const char* Server;
    const char* Database;
    const char* Port;
    // True needs a server and a database name, and a server, port and database that together
    // differ from the local ones. This test never writes the local sections, so those stay at
    // their defaults.
    bool Apart;
  } cases[] = {
      {"named elsewhere", "central.example.jp", "pelok_999", "3307", true},
      {"another database on the local server", "localhost", "pelok_c", "3306", true},
      // The local database is pelok_999 on localhost:3306 when the file names neither.
      {"the local database by its default name", "localhost", "pelok_999", "3306", false},
      // Another server on the same computer, holding a database of the same name.
      {"the same name on another port of the host", "localhost", "pelok_999", "3307", true},
      {"no database", "central.example.jp", "", "3307", false},
      {"no server", "", "pelok_c", "3307", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Otherwise the "no database" case would inherit pelok_999 from the case before it and count
    // as apart.
    FIni->EraseSection("SyncDatabase");
    // An empty string in the table means the key is left out of the file, not stored empty.
    if (*c.Server) FIni->WriteString("SyncDatabase", "Server", c.Server);
    if (*c.Database) FIni->WriteString("SyncDatabase", "Database", c.Database);
    FIni->WriteString("SyncDatabase", "Port", c.Port);
    const TSyncDatabaseSettings settings = ReadSyncDatabaseSettings(*FIni);
    EXPECT_EQ(settings.CentralApart(), c.Apart);
    if (c.Apart) {
      EXPECT_EQ(settings.Central.Server, QLatin1String(c.Server));
      EXPECT_EQ(settings.Central.Database, QLatin1String(c.Database));
      EXPECT_EQ(settings.Central.Port, QString::fromLatin1(c.Port).toUInt());
      // No case stores a driver, so this is the value the reader supplies itself.
      EXPECT_EQ(settings.Central.DriverID, "MySQL");
    }
  }
}

}  // namespace
}  // namespace pelok
