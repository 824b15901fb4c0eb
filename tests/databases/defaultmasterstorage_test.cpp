/*
 * Seeds a company's default master rows, menus and menu sheet into a test database and reads them
 * back as compact strings. Seeding with clear must be repeatable and must touch only the company's
 * own rows, while seeding without clear continues the numbering. The tests also cover which
 * service a lookup returns when the key asked for does not exist.
 */
#include <gtest/gtest.h>

#include "lib/menumasters.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class DefaultMasterStorageTest : public test::TStorageTest {
 protected:
  // Menus come last because they are built from the categories, one each. The numbers are the rows
  // each call reports as inserted.
  void SeedAll(bool AClear) {
    EXPECT_EQ(FDb->InsertDefaultReason(AClear), 4);
    EXPECT_EQ(FDb->InsertDefaultJob(AClear), 12);
    EXPECT_EQ(FDb->InsertDefaultAccess(AClear), 5);
    EXPECT_EQ(FDb->InsertDefaultCycle(AClear), 6);
    EXPECT_EQ(FDb->InsertDefaultGeneration(AClear), 8);
    EXPECT_EQ(FDb->InsertDefaultService(AClear), 1);
    EXPECT_EQ(FDb->InsertDefaultAggregate(AClear), 4);
    EXPECT_EQ(FDb->InsertDefaultCategory(AClear, ""), 11);
    FDb->InsertDefaultMenu(AClear, "");
  }
  // "key:name" of the company's rows of the type, by number.
  QString Rows(const QString& AType, const QString& AColumns = "masterKey,name") {
    // Rows are separated by a space, so the tests pick row n with section(' ', n), counting from
    // 0; a space inside a name would shift that. CONCAT_WS skips NULL, so a NULL column disappears
    // together with its colon.
    return Str("SELECT GROUP_CONCAT(CONCAT_WS(':'," + AColumns +
               ") ORDER BY masterID SEPARATOR ' ') FROM master WHERE companyID=12 AND "
               "masterType='" +
               AType + "'");
  }

  // A member, so it is in place before SetUp runs and lasts for the whole test.
  test::TPinnedClock FClock{EncodeDateTime(2024, 5, 6, 7, 8, 9, 0)};
};

TEST_F(DefaultMasterStorageTest, SeedingWithClearTwiceGivesTheSameRowsAndLeavesOthers) {
  // A system row and another company's rows every clear must leave.
  FDatabase->ExecSQL(
      "INSERT INTO master(companyID,masterType,masterID,masterKey,name) VALUES "
      "(0,'REASON',1,'REASON_0_1','system'),(13,'CATEGORY',1,'CATEGORY_13_1','other');"
      "INSERT INTO menu(companyID,menuID,menuKey) VALUES (13,1,'MENU_13_1');"
      "INSERT INTO menu_sheet(companyID,shopID,menuSheetID,menuKey,menuSheetKey) VALUES "
      "(13,1,1,'MENU_13_1','MENUSHEET_13_1_1')");
  SeedAll(true);
  // Kept from the first seeding and compared after the second, which shows that clearing restarts
  // the numbers and yields the same keys.
  const QString categories = Rows("CATEGORY", "masterKey,name,parentKey,param3");
  const QString menus =
      Str("SELECT GROUP_CONCAT(CONCAT_WS(':',menuKey,name,categoryKey,"
          "aggregates,forInner) ORDER BY menuID) FROM menu WHERE companyID=12");
  SeedAll(true);

  EXPECT_EQ(Rows("REASON", "masterKey,name,param1"),
            "REASON_12_1:紹介:1 REASON_12_2:通りがかり:0 REASON_12_3:チラシ/広告:2 "
            "REASON_12_4:ホームページ:2");
  EXPECT_EQ(Rows("ACCESS"),
            "ACCESS_12_1:徒歩 ACCESS_12_2:自転車 ACCESS_12_3:電車/バス ACCESS_12_4:車/バイク "
            "ACCESS_12_5:その他");
  EXPECT_EQ(Rows("JOB", "masterID,param1"), "1:1 2:1 3:1 4:1 5:1 6:0 7:0 8:0 9:0 10:0 11:0 12:0");
  // section without an end index returns everything from the sixth row on, so this also fails if a
  // seventh row follows. The GENERATION check below works the same way with its eighth row.
  EXPECT_EQ(Rows("CYCLE", "name,param1,param2").section(' ', 5), "360日以内:181:360");
  EXPECT_EQ(Rows("GENERATION", "name,param1,param2").section(' ', 7), "70代以上:70:999");
  EXPECT_EQ(Rows("SERVICE", "masterKey,name,param1"), "SERVICE_12_1:ヘア:0,1");
  // The numbers are separate powers of two, so several can be combined in one value. Categories
  // and menus refer to them: ストレート carries 8, the number of パーマ, and the カット menu carries 2.
  EXPECT_EQ(Rows("AGGREGATE", "name,param1"), "カット:2 カラー:4 パーマ:8 トリートメント:16");
  EXPECT_EQ(Rows("CATEGORY", "masterKey,name,parentKey,param3"), categories);
  EXPECT_EQ(Rows("CATEGORY", "name,parentKey,param3,param1").section(' ', 3, 3),
            "ストレート:CATEGORY_12_3:8:SERVICE_12_1");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM master WHERE companyID=12 AND masterType='CATEGORY' AND "
                "param2='1'"),
            5);

  // One menu per category, the same keys again, and the shop's standard sheet.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT_WS(':',menuKey,name,categoryKey,aggregates,forInner) "
                "ORDER BY menuID) FROM menu WHERE companyID=12"),
            menus);
  EXPECT_TRUE(menus.startsWith("MENU_12_1:カット:CATEGORY_12_1:2:0,")) << menus.toStdString();
  EXPECT_TRUE(menus.endsWith("MENU_12_11:在庫商品:CATEGORY_12_11:0:1")) << menus.toStdString();
  // The query groups by sheet key, so a second sheet would give a second row. MAX only serves to
  // name the sheet in a grouped query; 11 is one sheet row for each menu.
  EXPECT_EQ(Str("SELECT CONCAT_WS(':',menuSheetKey,MAX(menuSheetName),COUNT(*)) FROM menu_sheet "
                "WHERE companyID=12 GROUP BY menuSheetKey"),
            "MENUSHEET_12_3_1:標準のメニュー:11");

  // The rows planted at the start, a system row of company 0 and those of company 13, are still
  // there after two clears.
  EXPECT_EQ(Str("SELECT name FROM master WHERE masterKey='REASON_0_1'"), "system");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM master WHERE companyID=13"), 1);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM menu WHERE companyID=13"), 1);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM menu_sheet WHERE companyID=13"), 1);
}

// Without clear, the four reasons are added again as 5 to 8. The service is the exception: it is
// written to its fixed key SERVICE_12_1, so a changed name goes back to the default and no second
// row appears.
TEST_F(DefaultMasterStorageTest, SeedingWithoutClearAppendsButRewritesServiceOne) {
  SeedAll(true);
  FDb->InsertDefaultReason(false);
  EXPECT_EQ(Rows("REASON", "masterID").section(' ', 4), "5 6 7 8");
  FDatabase->ExecSQL("UPDATE master SET name='変更' WHERE masterKey='SERVICE_12_1'");
  FDb->InsertDefaultService(false);
  EXPECT_EQ(Rows("SERVICE"), "SERVICE_12_1:ヘア");
  FDb->InsertDefaultCategory(false, "SERVICE_12_2");
  // The second set of categories takes numbers 12 to 22, and parent keys move along with it: the
  // fourth row, 15, points to the third, 14, just as 4 points to 3 in the first set.
  EXPECT_EQ(Str("SELECT parentKey FROM master WHERE masterKey='CATEGORY_12_15'"), "CATEGORY_12_14");

  // Menus only for the categories of the service given.
  FDb->InsertDefaultMenu(false, "SERVICE_12_2");
  // Only the 11 new categories belong to SERVICE_12_2, so 11 menus join the 11 existing ones and
  // the highest number is 22. They get a menu sheet of their own.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM menu WHERE serviceKey='SERVICE_12_2'"), 11);
  EXPECT_EQ(Int("SELECT MAX(menuID) FROM menu"), 22);
  EXPECT_EQ(Int("SELECT COUNT(DISTINCT menuSheetKey) FROM menu_sheet"), 2);
}

// The fallback applies only when asked for, and with no service stored even that gives nothing.
// First means lowest sort index: ネイル with -5 is found before ヘア. An existing key is returned as
// asked, and the default key stays SERVICE_12_1 whatever the sort order.
TEST_F(DefaultMasterStorageTest, ServiceLookupFallsBackToTheCompanysFirst) {
  EXPECT_FALSE(FDb->GetService("SERVICE_12_9", true));
  FDb->InsertDefaultService(true);
  TService second;
  second.SetName("ネイル");
  second.SetSortIndex(-5);
  FDb->SaveMaster(&second);
  EXPECT_FALSE(FDb->GetService("SERVICE_12_9", false));
  EXPECT_EQ(FDb->GetService("SERVICE_12_9", true)->Name(), "ネイル");
  EXPECT_EQ(FDb->GetService("SERVICE_12_1", false)->Name(), "ヘア");
  EXPECT_EQ(FDb->GetDefaultServiceKey(), "SERVICE_12_1");
}

}  // namespace
}  // namespace pelok
