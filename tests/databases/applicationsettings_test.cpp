/*
 * Checks how settings are kept as rows of one table at three levels: the shop's, the company's
 * (shop 0) and the system's (company and shop 0). The fixture opens the common database and sets a
 * TApplicationSetting on it. Tests plant rows with SQL and read them through the store, or write
 * through the store and look at the columns. The same table is also read through a snapshot,
 * through views bound to one row and through the typed settings readers. The last test uses the
 * connection for the application log, which has its own table.
 */
#include "databases/settings/applicationsettings.h"

#include <gtest/gtest.h>

#include "databases/accounts.h"
#include "databases/applicationlog.h"
#include "databases/commondatabase.h"
#include "databases/settings/customerscreensettings.h"
#include "databases/settings/settingrowviews.h"
#include "databases/settings/slipsettings.h"
#include "databases/settings/smallsettings.h"
#include "databases/settings/timecardsettings.h"
#include "lib/stringlist.h"
#include "tests/support/databasefixture.h"

namespace pelok {
namespace {

class ApplicationSettingTest : public test::TAccountDatabaseTest {
 protected:
  void SetUp() override {
    test::TAccountDatabaseTest::SetUp();
    // A fatal failure in the base SetUp returns from that function only; without this check the
    // database would be opened on a fixture that is not ready.
    if (HasFatalFailure()) return;
    FDb = OpenCommonDatabase();
    FSetting = std::make_unique<TApplicationSetting>(FDb.get());
  }

  // A row at one level: 's' shop, 'c' company, 'y' system.
  void Row(char ALevel, const QString& ASection, const QString& AName, const QString& AValue) {
    // This gives 12 and 3 for 's', 12 and 0 for 'c', 0 and 0 for 'y'. The workstation under test
    // is shop 3 of company 12.
    const int company = ALevel == 'y' ? 0 : 12;
    const int shop = ALevel == 's' ? 3 : 0;
    // The three texts go in with a single arg() call, which fills them in one pass. In a chain of
    // calls, a value containing "%5" would itself be replaced.
    FDb->ExecSQL(QStringLiteral("REPLACE INTO setting(companyID,shopID,section,name,value,deleted) "
                                "VALUES(%1,%2,%3,%4,%5,0)")
                     .arg(company)
                     .arg(shop)
                     .arg(TDatabase::sql_param(ASection), TDatabase::sql_param(AName),
                          TDatabase::sql_param(AValue)));
  }

  // Declared before FSetting, which is given its raw pointer: members are destroyed in reverse
  // order, so the store goes first.
  std::unique_ptr<TCommonDatabase> FDb;
  std::unique_ptr<TApplicationSetting> FSetting;
};

TEST_F(ApplicationSettingTest, ReadsFallBackShopCompanySystem) {
  struct Case {
    const char* Levels;  // which levels hold a row, each with the level letter as value
    bool Inherited;
    const char* Expected;
  };
  // Without inheritance the shop row alone counts: "cy" then gives the default although two levels
  // hold a value.
  const Case cases[] = {
      {"scy", true, "s"},       {"cy", true, "c"},  {"y", true, "y"},        {"", true, "default"},
      {"cy", false, "default"}, {"sc", false, "s"}, {"y", false, "default"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Levels);
    // A section for each case keeps rows of earlier cases from answering. The numbers also serve
    // the reads after the loop.
    const QString section = QStringLiteral("Case%1").arg(++n);
    for (const char* level = c.Levels; *level; ++level)
      Row(*level, section, "Rate", QString(QLatin1Char(*level)));
    FSetting->SetReadInherited(c.Inherited);
    EXPECT_EQ(FSetting->ReadString(section, "Rate", "default"), c.Expected);
  }
  // The company row alone, whatever ReadInherited says.
  FSetting->SetReadInherited(true);
  // Case1 has rows at all three levels and gives the company's. Case3 has only the system row,
  // which this read does not fall back to.
  EXPECT_EQ(FSetting->ReadMasterValue("Case1", "Rate", "d"), "c");
  EXPECT_EQ(FSetting->ReadMasterValue("Case3", "Rate", "d"), "d");
}

// The snapshot answers every read as the store's own read does, from one statement.
TEST_F(ApplicationSettingTest, ASnapshotReadsAsTheStoreInOneStatement) {
  Row('s', "Point", "Rate", "s");
  Row('c', "Point", "Rate", "c");
  Row('y', "Point", "Rate", "y");
  Row('c', "Point", "Unit", "c");
  Row('y', "Point", "Unit", "y");
  Row('y', "Point", "System", "y");
  Row('c', "Tax", "Empty", "");
  Row('s', "Tax", "Shop", "s");
  Row('s', "Slip", "Gone", "s");
  Row('c', "Slip", "Gone", "c");
  // Only the shop row is marked deleted; the company's row for the same key stays.
  FDb->ExecSQL("UPDATE setting SET deleted=1 WHERE name='Gone' AND shopID=3");
  // Another shop's rows and another company's are no level of this workstation.
  FDb->ExecSQL(
      "INSERT INTO setting(companyID,shopID,section,name,value,deleted) VALUES "
      "(12,4,'Point','Other','4',0),(13,0,'Point','Other','13',0)");
  // Besides the levels, the keys cover a different letter case, a stored empty value, a deleted
  // row and a key without rows. The store's own answer is the expected value for each.
  const std::pair<const char*, const char*> keys[] = {
      {"Point", "Rate"}, {"Point", "Unit"},  {"Point", "System"},
      {"POINT", "rate"}, {"Tax", "Empty"},   {"Tax", "Shop"},
      {"Slip", "Gone"},  {"Point", "Other"}, {"None", "None"}};
  for (bool inherited : {true, false}) {
    SCOPED_TRACE(inherited);
    FSetting->SetReadInherited(inherited);
    int statements = 0;
    // The hook refers to a counter local to this round, so it is taken off before the round ends.
    // Removing it ahead of the comparisons also keeps the store's reads out of the count.
    FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
      if (AEvent.Point == spBeforeStatement) ++statements;
    });
    const TSettingSnapshot snapshot(*FSetting);
    EXPECT_EQ(statements, 1);
    FDb->Connection()->SetStatementHook(nullptr);
    for (const auto& [section, name] : keys) {
      SCOPED_TRACE(QStringLiteral("%1/%2").arg(section, name).toStdString());
      EXPECT_EQ(snapshot.ReadString(section, name, "default"),
                FSetting->ReadString(section, name, "default"));
    }
  }
  // A write goes to the store and is read back.
  FSetting->SetReadInherited(true);
  TSettingSnapshot snapshot(*FSetting);
  snapshot.WriteString("Point", "Unit", "written");
  EXPECT_EQ(snapshot.ReadString("Point", "Unit", ""), "written");
  EXPECT_EQ(FSetting->ReadString("Point", "Unit", ""), "written");
  // This removes the shop row written above, so the company's "c" shows again.
  snapshot.DeleteKey("Point", "Unit");
  EXPECT_EQ(snapshot.ReadString("Point", "Unit", ""), "c");
}

TEST_F(ApplicationSettingTest, SectionReadsTakeOneLevelWhole) {
  Row('s', "Point", "Shop", "1");
  for (const char* name : {"A", "B", "C", "D", "E"}) Row('c', "Point", name, "2");
  Row('c', "Tax", "Rate", "0.1");
  Row('c', "Tax", "Empty", "");
  Row('y', "Tax", "System", "x");
  TStringList list;
  // Point has a shop row, so that level answers alone and the company's five names are not mixed
  // in.
  FSetting->ReadSection("Point", list);
  EXPECT_EQ(list.CommaText(), "Shop");
  // Tax has no shop row yet, so the company level answers and the system row is left out.
  // ReadSection names the key with the empty value too, hence two, while ReadSectionValues drops
  // it.
  FSetting->ReadSection("Tax", list);
  EXPECT_EQ(list.Count(), 2);
  FSetting->ReadSectionValues("Tax", list);
  EXPECT_EQ(list.CommaText(), "Rate=0.1");
  // A shop level whose rows all hold empty values adds nothing: the company level shows.
  Row('s', "Tax", "Blank", "");
  FSetting->ReadSectionValues("Tax", list);
  EXPECT_EQ(list.CommaText(), "Rate=0.1");
  // Now the shop level is the only one, and its single Tax row is empty.
  FSetting->SetReadInherited(false);
  FSetting->ReadSectionValues("Tax", list);
  EXPECT_EQ(list.Count(), 0);
  // A section is named even when, like Tax here, its only shop row has an empty value.
  FSetting->ReadSections(list);
  EXPECT_EQ(list.CommaText(), "Point,Tax");
}

TEST_F(ApplicationSettingTest, WritesStoreTextExactlyAndEraseShowsCompanyAgain) {
  // Quotes, an apostrophe, backslashes and a colon before a word could each upset an SQL text or
  // be taken for a parameter.
  const QString value = "say \"hi\", it's C:\\temp\\new :SECTION";
  FSetting->WriteString("Mail", "Signature", value);
  EXPECT_EQ(FSetting->ReadString("Mail", "Signature", ""), value);
  const TQueryResult row =
      FDb->Select("SELECT companyID, shopID, shopKey, updateKey, deleted FROM setting");
  // The write lands in the shop's row. shopKey joins the company and shop numbers, and updateKey
  // adds "_ws" to that.
  EXPECT_EQ(row.Row(0), QVariantList({12, 3, "12_3", "12_3_ws", 0}));

  FSetting->WriteBool("Slip", "Print", true);
  EXPECT_EQ(FSetting->ReadString("Slip", "Print", ""), "1");
  Row('s', "Slip", "Copies", "2");
  // A stored 2 counts as true, not just the 1 that WriteBool stores.
  EXPECT_TRUE(FSetting->ReadBool("Slip", "Copies", false));
  Row('s', "Slip", "Mask", "0x1F");
  // Hexadecimal text is accepted: 0x1F is 16 + 15 = 31.
  EXPECT_EQ(FSetting->ReadInteger("Slip", "Mask", 0), 31);

  FSetting->WriteMasterValue("Point", "Rate", "0.2");
  FSetting->WriteString("Point", "Rate", "0.5");
  FSetting->WriteString("Point", "Other", "x");
  EXPECT_EQ(FSetting->ReadString("Point", "Rate", ""), "0.5");
  // Erasing touches the shop's rows only. Rate falls back to the company's 0.2, while Other has no
  // company row and gives the default.
  FSetting->EraseSection("Point");
  EXPECT_EQ(FSetting->ReadString("Point", "Rate", ""), "0.2");
  EXPECT_EQ(FSetting->ReadString("Point", "Other", "none"), "none");
  FSetting->WriteString("Point", "Rate", "0.7");
  FSetting->DeleteKey("Point", "Rate");
  EXPECT_EQ(FSetting->ReadString("Point", "Rate", ""), "0.2");
  // The company's row carries the key of the shop that wrote it, not one ending in 0.
  EXPECT_EQ(FDb->GetStringValue("SELECT shopKey FROM setting WHERE shopID=0"), "12_3");
}

// The readers of one row: the company's (the direct mail lock, whatever the shop's row says),
// another shop's (the time-card right the head office grants), and the slip log's switches
// of a shop as its editor, its slips and the slip storage read them.
TEST_F(ApplicationSettingTest, OneRowsReadersReadAndWriteThatRowAlone) {
  Row('s', "DirectMail", "UserName", "shop");
  Row('c', "DirectMail", "UserName", "boss");
  TCompanySettingsView company(*FSetting);
  EXPECT_EQ(ReadDirectMailLock(company).UserName, "boss");
  // The company view writes to shop 0, although the workstation itself is shop 3.
  WriteDirectMailLockPassword(company, {QString(), QStringLiteral("$hash")});
  EXPECT_EQ(FDb->GetStringValue("SELECT shopID FROM setting WHERE name='Password'"), "0");
  EXPECT_EQ(ReadDirectMailLock(company).Password, "$hash");

  // Bound to shop 5 and its key, so the right granted below lands in that shop's row. The
  // workstation's own store must still read it as not granted.
  TShopSettingsView other(*FSetting, 5, QStringLiteral("12_5"));
  EXPECT_FALSE(ReadTimeCardAdminSettings(other).Admin);
  TTimeCardSettings right;
  right.Admin = true;
  WriteTimeCardAdminSettings(other, right);
  EXPECT_EQ(FSetting->ReadShopValue(5, "TimeCard", "Admin", ""), "1");
  EXPECT_EQ(FDb->GetStringValue("SELECT shopKey FROM setting WHERE name='Admin'"), "12_5");
  EXPECT_FALSE(ReadTimeCardAdminSettings(*FSetting).Admin);

  // Without a row the log is enabled but not shown. Text that is not a number, such as "x", gives
  // those same defaults; of the numbers, 1 and 2 count as true, 0 and -1 as false.
  const struct {
    const char* Enabled;  // nullptr: not stored
    const char* Shown;
    bool LogEnabled;
    bool LogShown;
  } cases[] = {
      {nullptr, nullptr, true, false}, {"0", "0", false, false}, {"1", "1", true, true},
      {"-1", "-1", false, false},      {"x", "x", true, false},  {"2", "2", true, true},
  };
  int shop = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Enabled ? c.Enabled : "none");
    // Each case gets a shop of its own, 11 to 16, so no earlier row can answer for it.
    ++shop;
    if (c.Enabled) FDb->WriteSetting(shop, "Slip", "EnabledLog", c.Enabled);
    if (c.Shown) FDb->WriteSetting(shop, "Slip", "ShowLogOnShop", c.Shown);
    EXPECT_EQ(ReadSlipLogEnabled(*FDb, shop), c.LogEnabled);
    EXPECT_EQ(ReadSlipLogShownOnShop(*FDb, shop), c.LogShown);
  }
  WriteSlipLogSettings(*FDb, 5, false, true);
  EXPECT_EQ(FDb->ReadSetting(5, "Slip", "EnabledLog", ""), "0");
  EXPECT_EQ(FDb->ReadSetting(5, "Slip", "ShowLogOnShop", ""), "1");

  // The mail receiver's marks: the shop's own, falling back to the company's.
  Row('c', "LastMailChecked", "MAIL1", "2026/01/01 09:00:00");
  EXPECT_EQ(ReadLastMailChecked(*FDb, "MAIL1"), "2026/01/01 09:00:00");
  WriteLastMailChecked(*FDb, "MAIL1", "2026/01/02 10:00:00");
  EXPECT_EQ(ReadLastMailChecked(*FDb, "MAIL1"), "2026/01/02 10:00:00");
  // The new mark went into the shop's row and left the company's as it was.
  EXPECT_EQ(FSetting->ReadMasterValue("LastMailChecked", "MAIL1", ""), "2026/01/01 09:00:00");
}

// A row's store lists, deletes and erases in that row alone: the workstation's own shop row
// and the other rows stay as they were.
TEST_F(ApplicationSettingTest, OneRowsStoreListsAndErasesThatRowAlone) {
  Row('s', "TimeCard", "Admin", "shop");
  Row('c', "TimeCard", "LockType", "1");
  Row('c', "TimeCard", "ShowLog", "1");
  FSetting->WriteShopValue(5, "12_5", "TimeCard", "Admin", "1");
  // A second section for shop 5 shows that erasing TimeCard leaves the rest of that shop's rows.
  FSetting->WriteShopValue(5, "12_5", "Point", "Rate", "0.5");
  TCompanySettingsView company(*FSetting);
  TShopSettingsView other(*FSetting, 5, QStringLiteral("12_5"));

  TStringList names;
  company.ReadSection("TimeCard", names);
  // Sorted so that the check does not depend on the order in which the names are read.
  names.Sort();
  EXPECT_EQ(names.CommaText(), "LockType,ShowLog");
  other.ReadSections(names);
  names.Sort();
  EXPECT_EQ(names.CommaText(), "Point,TimeCard");

  company.DeleteKey("TimeCard", "LockType");
  other.EraseSection("TimeCard");
  EXPECT_EQ(FSetting->ReadMasterValue("TimeCard", "LockType", "none"), "none");
  EXPECT_EQ(FSetting->ReadMasterValue("TimeCard", "ShowLog", "none"), "1");
  EXPECT_EQ(FSetting->ReadShopValue(5, "TimeCard", "Admin", "none"), "none");
  EXPECT_EQ(FSetting->ReadShopValue(5, "Point", "Rate", "none"), "0.5");
  // Shop 3 has the same section and name as the row erased for shop 5 and keeps its value.
  EXPECT_EQ(FSetting->ReadString("TimeCard", "Admin", "none"), "shop");
}

TEST_F(ApplicationSettingTest, DatabaseLogKeepsEntriesUpToItsLevel) {
  TApplicationLog log(FDb.get());
  EXPECT_EQ(log.Account(), &FAccount);
  // Errors are stored as level 4 and warnings as 5, so this limit keeps both and drops the notice.
  log.SetLevel(5);
  int delivered = 0;
  struct Counter {
    int* Count;
    void On(TLog*, TLogLevel, const QString&, int, const QString&) { ++*Count; }
  } counter{&delivered};
  log.AddEvent(TLogEvent::Bind(&counter, &Counter::On));
  log.AddNotice("notice");
  log.AddWarning("it's a\r\nwarning", 3);
  log.AddError("error", 42);
  const TQueryResult rows = FDb->Select("SELECT level, message, status FROM log ORDER BY id");
  ASSERT_EQ(rows.RecordCount(), 2);
  EXPECT_EQ(rows.Row(0), QVariantList({5, "it's a\r\nwarning", 3}));
  EXPECT_EQ(rows.Row(1), QVariantList({4, "error", 42}));
  // The listener is called for the two kept entries, not for the dropped notice.
  EXPECT_EQ(delivered, 2);
  // Kept entries go to the table and are not gathered in Lines as well.
  EXPECT_EQ(log.Lines().Count(), 0);
  // A lost connection is opened again before the row is written.
  FDb->Disconnect();
  log.SetEnabled(false);
  log.AddError("disabled", 1);
  log.SetEnabled(true);
  log.AddError("after reconnect", 1);
  // Two rows from before and the one written after the reconnect; the entry added while the log
  // was disabled is not made up for later.
  EXPECT_EQ(FDb->GetIntValue("SELECT COUNT(*) FROM log"), 3);
}

}  // namespace
}  // namespace pelok
