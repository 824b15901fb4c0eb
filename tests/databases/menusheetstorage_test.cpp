/*
 * Exercises menu sheets, the per-shop variants of the menu master, from saving through loading,
 * listing and deleting. A sheet has no header row: it exists as one menu_sheet row per menu, so
 * its name, flags and deleted state are repeated in the rows and gathered again on loading. The
 * tests therefore save through FDb, sometimes alter rows by SQL to reach states a plain save would
 * not give, and read back through FDb. Three master menus with known prices and order are the
 * ground each test starts from.
 */
#include <gtest/gtest.h>

#include "lib/menus.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class MenuSheetStorageTest : public test::TStorageTest {
 protected:
  void SetUp() override {
    test::TStorageTest::SetUp();
    // The base SetUp can fail fatally without ending this method; going on would use storage that
    // may not be there.
    if (HasFatalFailure()) return;
    TMenuCategory category;
    category.SetName("カット");
    FDb->SaveMaster(&category);
    for (int i = 1; i <= 3; ++i) {
      TSaleMenu menu(mkTech);
      menu.SetName(QStringLiteral("M%1").arg(i));
      menu.SetCategoryKey(category.Key());
      menu.SetSortIndex(i);
      // Menu i costs 1000*i plus 100*i tax, so M2 is 2000/200/2200 and each menu is recognised by
      // its price.
      menu.SetPrice(TPrice(1000 * i, 100 * i, 1100 * i));
      FDb->SaveSaleMenu(&menu);
    }
  }
  // A sheet of the shop holding the company's menus (as the master has them) with the
  // given sheet prices.
  std::unique_ptr<TMenuSheet> NewSheet(int AShopID, const QString& AName, bool AIsAuto) {
    auto sheet = std::make_unique<TMenuSheet>();
    sheet->SetShopID(AShopID);
    sheet->SetName(AName);
    sheet->SetIsAuto(AIsAuto);
    FDb->LoadSaleMenus(sheet->Menus());
    return sheet;
  }

  // Holds the time still so that register times can be compared exactly.
  test::TPinnedClock FClock{EncodeDateTime(2024, 5, 6, 7, 8, 9, 0)};
};

TEST_F(MenuSheetStorageTest, NewSheetNumbersPerCompanyAndShopBelowTheLimit) {
  auto sheet = NewSheet(2, "店舗", true);
  // The company changes only after NewSheet has loaded the menus of company 12, so the sheet is
  // numbered for 1060 while its rows still name menus such as MENU_12_1.
  FAccount.SetCompanyID(1060);
  EXPECT_EQ(FDb->SaveMenuSheet(sheet.get()), 3);
  EXPECT_EQ(sheet->Key(), "MENUSHEET_1060_2_1");
  EXPECT_EQ(sheet->ShopKey(), "1060_2");
  // The next number is 5+1=6: 1200 lies above the limit, 7 belongs to another shop and 9 to
  // another company. The sheet keys still end in 1, so the number comes from menuSheetID.
  FDatabase->ExecSQL("UPDATE menu_sheet SET menuSheetID=5");
  FDatabase->ExecSQL(
      "INSERT INTO menu_sheet(companyID,shopID,menuSheetID,menuKey,menuSheetKey) VALUES "
      "(1060,2,1200,'MENU_12_1','MENUSHEET_1060_2_1200'),(1060,3,7,'MENU_12_1','X'),"
      "(12,2,9,'MENU_12_1','Y')");
  TMenuSheet next;
  next.SetShopID(2);
  EXPECT_EQ(FDb->GetNewMenuSheetParam(&next), 6);
  EXPECT_EQ(next.Key(), "MENUSHEET_1060_2_6");
  EXPECT_EQ(next.RegisterTime(), EncodeDateTime(2024, 5, 6, 7, 8, 9, 0));
}

TEST_F(MenuSheetStorageTest, SaveRenamesEveryRowAndLoadAggregatesTheHeader) {
  auto sheet = NewSheet(3, "it's \"mine\"", true);
  sheet->SetManages({mpPrice, mpName});
  sheet->Menus()[1]->SetShortName("短");
  sheet->Menus()[1]->SetPrice(TPrice(1, 2, 3));
  // With no props left to the master, the price 1/2/3 set here is the one that loads.
  sheet->Menus()[1]->SetMasterProps({});
  sheet->Menus()[0]->SetPrice(TPrice(7, 7, 7));  // its masterProps keep the master's price
  FDb->SaveMenuSheet(sheet.get());

  // The last menu leaves the sheet; its row stays and takes the new name and flags.
  sheet->Menus().Delete(2);
  sheet->SetName("改名");
  sheet->SetIsAuto(false);
  // The result counts the two menus still in the sheet, not the three rows that get the new name.
  EXPECT_EQ(FDb->SaveMenuSheet(sheet.get()), 2);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM menu_sheet WHERE menuSheetName='改名' AND "
                "menuSheetIsAuto=0"),
            3);

  auto loaded = FDb->LoadMenuSheet(sheet->Key(), true);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Name(), "改名");
  EXPECT_FALSE(loaded->IsAuto());
  // The memo counts rows, including the one whose menu had left the sheet.
  EXPECT_EQ(loaded->Memo(), "3 個のメニュー");
  ASSERT_EQ(loaded->Menus().Count(), 3);
  EXPECT_EQ(loaded->Menus()[1]->ShortName(), "短");
  EXPECT_EQ(loaded->Menus()[1]->Price(), TPrice(1, 2, 3));
  // A menu whose price follows the master keeps it, though the sheet manages prices.
  EXPECT_EQ(loaded->Menus()[0]->Price(), TPrice(1000, 100, 1100));

  // An empty sheet only renames its rows.
  sheet->Menus().Clear();
  sheet->SetName("it's \"mine\"");
  EXPECT_EQ(FDb->SaveMenuSheet(sheet.get()), 0);
  EXPECT_EQ(FDb->LoadMenuSheet(sheet->Key(), false)->Name(), "it's \"mine\"");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM menu_sheet"), 3);

  // Deleted only when every row is.
  FDatabase->ExecSQL("UPDATE menu_sheet SET deleted=1 WHERE menuKey<>'MENU_12_1'");
  EXPECT_FALSE(FDb->LoadMenuSheet(sheet->Key(), false)->Deleted());
  // One row was still live, so the result is 1 and not 3.
  EXPECT_EQ(FDb->DeleteMenuSheet(sheet->Key()), 1);
  EXPECT_TRUE(FDb->LoadMenuSheet(sheet->Key(), false)->Deleted());
  EXPECT_FALSE(FDb->LoadMenuSheet("MENUSHEET_12_3_9", false));
}

TEST_F(MenuSheetStorageTest, MenusWithoutRowAreHiddenOnlyBySheetsThatAreNotAuto) {
  for (bool isAuto : {true, false}) {
    auto sheet = NewSheet(3, "S", isAuto);
    // The first menu gets no row, so after ApplyMenuSheets its visibility depends on the auto flag
    // alone.
    sheet->Menus().Delete(0);
    FDb->SaveMenuSheet(sheet.get());
    TSaleMenuList menus;
    FDb->LoadSaleMenus(menus);
    FDb->ApplyMenuSheets(sheet->Key(), menus);
    EXPECT_EQ(menus[0]->Visible(), isAuto) << isAuto;
    EXPECT_EQ(menus[0]->ForSale(), isAuto) << isAuto;
    EXPECT_TRUE(menus[1]->Visible());
  }
}

TEST_F(MenuSheetStorageTest, ListsShowShopSheetsFirstAndStayBelowTheLimit) {
  // Gives the keys 12_0_1, 12_3_1, 12_4_1 and 12_3_2, since each shop numbers its own sheets.
  for (int shop : {0, 3, 4, 3}) FDb->SaveMenuSheet(NewSheet(shop, "S", true).get());
  // Number 1000 is already outside the limit of LoadMenuSheets, which lists three sheets below,
  // while LoadMenuSheetKeys still finds four.
  FDatabase->ExecSQL("UPDATE menu_sheet SET menuSheetID=1000 WHERE shopID=4");
  TMenuSheetList sheets;
  FDb->LoadMenuSheets("12_3", sheets);
  QStringList keys;
  for (const TMenuSheet* s : sheets) keys << s->Key();
  EXPECT_EQ(keys.join(' '), "MENUSHEET_12_3_1 MENUSHEET_12_3_2 MENUSHEET_12_0_1");
  FDb->LoadMenuSheets("", sheets);
  EXPECT_EQ(sheets.Count(), 3);

  TStringList list;
  EXPECT_EQ(FDb->LoadMenuSheetKeys("", list, true), 4);
  EXPECT_EQ(list.Strings(0), "MENUSHEET_12_4_1=S");
  EXPECT_EQ(FDb->GetFirstMenuSheetKey("12_3"), "MENUSHEET_12_3_1");
  EXPECT_EQ(FDb->GetFirstMenuSheetKey("12_9"), "");

  FDb->DeleteMenuSheet("MENUSHEET_12_3_1");
  EXPECT_EQ(FDb->LoadMenuSheetKeys("12_3", list, false), 2);
  // The selector gets nothing for a deleted sheet, whereas LoadMenuSheet returns such a sheet
  // marked as deleted.
  EXPECT_FALSE(FDb->LoadMenuSheetForSelector("MENUSHEET_12_3_1"));
  EXPECT_EQ(FDb->LoadMenuSheetForSelector("MENUSHEET_12_3_2")->ShopID(), 3);

  TMenuSheet sheet;
  sheet.SetKey("MENUSHEET_12_3_2");
  // Turns the order 1, 2, 3 into 3, 2, 1, so M3 comes first if the sheet's own order is followed.
  FDatabase->ExecSQL("UPDATE menu_sheet SET sortIndex=4-sortIndex WHERE shopID=3");
  FDb->LoadMenuSheetMenus(&sheet);
  ASSERT_EQ(sheet.Menus().Count(), 3);
  EXPECT_EQ(sheet.Menus()[0]->Name(), "M3");
  EXPECT_EQ(sheet.Menus()[0]->SortIndex(), 1);
  EXPECT_EQ(FDb->LoadMasterMenuSheet()->Menus().Count(), 3);
}

}  // namespace
}  // namespace pelok
