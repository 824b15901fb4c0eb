/*
 * Covers storing and reading menus: numbering, settings inherited from the category, tax rates,
 * overrides by a sheet row, courses with their sub-menus, bulk tax changes and the rows of the
 * menu list. Most tests save a menu through FDb, bend single columns with raw SQL and then load it
 * again, because many values are worked out on loading and are not simply what the column holds.
 * Menu numbers are drawn in order of saving, so literal keys such as MENU_12_1 depend on the order
 * of the saves in a test. The tax change tests extend the fixture with menus and sheet rows and
 * use a statement hook to break a change midway.
 */
#include <gtest/gtest.h>

#include "databases/connection.h"
#include "lib/errors.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/tax.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class MenuStorageTest : public test::TStorageTest {
 protected:
  // A category of company 12 whose menus inherit aggregates and work keys.
  QString SaveCategory(int AAggregates, const QString& AWorkKey = QString()) {
    TMenuCategory category;
    category.SetName("カット");
    category.SetAggregates(AAggregates);
    // Without a work key the list stays empty, and menus that inherit works get none.
    if (!AWorkKey.isEmpty()) category.WorkKeys().Add(AWorkKey);
    FDb->SaveMaster(&category);
    return category.Key();
  }
  // Returns an unsaved menu, so a test can change it before the first save gives it a number and
  // key. The price with tax is the sum of the two amounts given.
  std::unique_ptr<TSaleMenu> NewMenu(const QString& ACategoryKey, qint32 AWithout, qint32 ATax,
                                     TMenuKind AKind = mkTech) {
    auto menu = std::make_unique<TSaleMenu>(AKind);
    menu->SetName("メニュー");
    menu->SetCategoryKey(ACategoryKey);
    menu->SetPrice(TPrice(AWithout, ATax, AWithout + ATax));
    menu->SetTaxType(ttExclude);
    // The rate is 0.1 whatever tax is passed; callers that need price and rate to agree must
    // choose them so.
    menu->SetTaxRate(0.1);
    return menu;
  }
  // The save writes the new key into the menu, and only that key outlives this call.
  QString SaveMenu(const QString& ACategoryKey, qint32 AWithout, qint32 ATax,
                   TMenuKind AKind = mkTech) {
    auto menu = NewMenu(ACategoryKey, AWithout, ATax, AKind);
    FDb->SaveSaleMenu(menu.get());
    return menu->Key();
  }
  // One sheet row of the menu with the given settings; the rest as a save would write.
  void AddSheetRow(int ASheetID, const QString& AMenuKey, int AManages, int AUsages,
                   const QString& AMasterProps, int ASortIndex) {
    // Each arg() fills the lowest marker still left. There is no %2, so the second value goes to
    // %3, and the last one fills both %7. AMasterProps goes in without quotes, so "NULL" becomes a
    // real SQL NULL. The row always has visible=1, short name 短, price 2000/200/2200 and cost
    // 300/30/330, which differ from the menu's values and so show where a loaded value came from.
    FDatabase->ExecSQL(
        QStringLiteral("INSERT INTO menu_sheet(companyID,shopID,menuSheetID,menuKey,shopKey,"
                       "menuSheetKey,menuSheetName,menuSheetIsAuto,menuSheetManages,"
                       "menuSheetKind,shortName,visible,sortIndex,priceWithoutTax,priceTax,"
                       "priceWithTax,costWithoutTax,costTax,costWithTax,usages,masterProps,"
                       "deleted) VALUES (12,3,%7,'%1','12_3','MENUSHEET_12_3_%7','S',0,%3,0,"
                       "'短',1,%4,2000,200,2200,300,30,330,%5,%6,0)")
            .arg(AMenuKey)
            .arg(AManages)
            .arg(ASortIndex)
            .arg(AUsages)
            .arg(AMasterProps)
            .arg(ASheetID));
  }

  // Must stay above FClock: members are initialised in the order they are declared, and the clock
  // starts from this value.
  const TDateTime kNow = EncodeDateTime(2024, 5, 6, 7, 8, 9, 0);
  test::TPinnedClock FClock{kNow};
};

// --- one menu ----------------------------------------------------------------------------

TEST_F(MenuStorageTest, NewMenuGetsCompanyNumberAndReadsBackWithItsColumns) {
  const QString category = SaveCategory(6, "WORK_12_1");
  auto menu = NewMenu(category, 1000, 100);
  menu->SetShortName("短い名前");
  menu->SetInputKey("CUT");
  menu->SetComment("it's \"quoted\"");
  // Neither mpAggregate nor mpWork is in the set, so the category's 6 and WORK_12_1 must not
  // replace the 16 and WORK_12_9 set below.
  menu->SetInherits({mpKind});  // keeps its own aggregates and works
  menu->SetAggregates(16);
  menu->WorkKeys().Add("WORK_12_9");
  menu->SetMinutes(45);
  menu->SetUsages({muSale, muReserve});
  EXPECT_EQ(FDb->SaveSaleMenu(menu.get()), 1);
  EXPECT_EQ(menu->Key(), "MENU_12_1");
  EXPECT_EQ(menu->RegisterTime(), kNow);

  auto loaded = FDb->LoadSaleMenu("MENU_12_1");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Name(), "メニュー");
  EXPECT_EQ(loaded->ShortName(), "短い名前");
  EXPECT_EQ(loaded->InputKey(), "CUT");
  EXPECT_EQ(loaded->Comment(), "it's \"quoted\"");
  EXPECT_EQ(loaded->Price(), TPrice(1000, 100, 1100));
  EXPECT_EQ(loaded->Aggregates(), 16);
  EXPECT_EQ(loaded->WorkKeys().CommaText(), "WORK_12_9");
  EXPECT_EQ(loaded->Minutes(), 45);
  EXPECT_TRUE(loaded->ForReserve());
  EXPECT_EQ(loaded->RegisterTime(), kNow);
  EXPECT_DOUBLE_EQ(loaded->TaxRate(), 0.1);
  // The three flag columns packed into one number: reserve 1 + sale 2 + inner 0 = 3, matching the
  // two usages set above.
  EXPECT_EQ(Int("SELECT forReserve+forSale*2+forInner*4 FROM menu"), 3);

  // A second save keeps number, key and register time; the next menu draws 2.
  FClock.Set(EncodeDateTime(2024, 6, 1, 0, 0, 0, 0));
  EXPECT_EQ(FDb->SaveSaleMenu(loaded.get()), 1);
  EXPECT_EQ(Str("SELECT registerTime FROM menu"), "2024-05-06 07:08:09");
  // The second save of the first menu used up no number, so this one gets 2 and the next free one
  // is 3.
  EXPECT_EQ(SaveMenu(category, 1, 0), "MENU_12_2");
  EXPECT_EQ(FDb->GetNewSaleMenuID(), 3);
}

TEST_F(MenuStorageTest, MenuInheritsCategoryAggregatesAndWorksOnlyAsInheritsSays) {
  const QString category = SaveCategory(6, "WORK_12_1");
  auto menu = NewMenu(category, 1000, 100);
  // Own values are set as well, to show that the inherited ones win over them on loading.
  menu->SetAggregates(16);
  menu->WorkKeys().Add("WORK_12_9");
  menu->SetInherits({mpAggregate, mpWork});
  FDb->SaveSaleMenu(menu.get());
  auto loaded = FDb->LoadSaleMenu(menu->Key());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Aggregates(), 6);
  EXPECT_EQ(loaded->WorkKeys().CommaText(), "WORK_12_1");

  // A menu without its category row: LoadSaleMenu does not find it, the list does, and
  // inherited settings read as none.
  FDatabase->ExecSQL("DELETE FROM master");
  EXPECT_FALSE(FDb->LoadSaleMenu(menu->Key()));
  TSaleMenuList list;
  ASSERT_EQ(FDb->LoadSaleMenus(list), 1);
  EXPECT_EQ(list[0]->Aggregates(), 0);
  EXPECT_EQ(list[0]->WorkKeys().Count(), 0);
  EXPECT_FALSE(FDb->LoadSaleMenu("MENU_12_99"));
}

TEST_F(MenuStorageTest, UsagesDecideVisibility) {
  const QString key = SaveMenu(SaveCategory(0), 1000, 100);
  // Both updates make the visible column contradict usages, and the loaded menu follows usages
  // each time.
  FDatabase->ExecSQL("UPDATE menu SET usages=0, visible=1");
  EXPECT_FALSE(FDb->LoadSaleMenu(key)->Visible());
  FDatabase->ExecSQL("UPDATE menu SET usages=2, visible=0");
  EXPECT_TRUE(FDb->LoadSaleMenu(key)->Visible());
}

TEST_F(MenuStorageTest, TaxRateFollowsTaxType) {
  // Gives the pinned date in 2024 a rate of its own, which the case without any price has to fall
  // back on.
  TTax::AddRate(EncodeDate(2019, 10, 1), EncodeDate(9999, 12, 31), 0.1);
  const QString key = SaveMenu(SaveCategory(0), 1000, 80);
  // Stored is SQL text, put into the statement as it stands. Where no rate is stored, the price
  // gives it: 80 of 1000 is 8 %, while 8.5 % goes down to 8 and 9.5 % up to 10, the even neighbour
  // in both cases.
  struct TCase {
    int TaxType;
    const char* Stored;
    int Without, Tax;
    double Expected;
  } cases[] = {
      {2, "0.08", 1000, 80, 0.08},  // ttInclude keeps a stored rate
      {2, "0", 1000, 80, 0.08},     // ... else the rate its price shows
      {2, "0", 1000, 85, 0.08},     // 8.5 % to the even percent
      {2, "0", 1000, 95, 0.10},     // 9.5 % to the even percent
      {2, "0", 0, 0, 0.1},          // ... else today's rate
      {1, "0", 1000, 80, -1},       // ttExclude without a rate: -1, today's
      {1, "0.08", 1000, 80, 0.08}, {0, "0.08", 1000, 80, 0},  // ttNone
  };
  for (const TCase& c : cases) {
    // priceWithTax is left at 1080 throughout, so the 95 case, which expects 0.10, shows that the
    // rate comes from priceTax over priceWithoutTax.
    FDatabase->ExecSQL(QStringLiteral("UPDATE menu SET taxType=%1, taxRate=%2, "
                                      "priceWithoutTax=%3, priceTax=%4")
                           .arg(c.TaxType)
                           .arg(c.Stored)
                           .arg(c.Without)
                           .arg(c.Tax));
    EXPECT_DOUBLE_EQ(FDb->LoadSaleMenu(key)->TaxRate(), c.Expected)
        << c.TaxType << " " << c.Stored << " " << c.Tax;
  }
}

TEST_F(MenuStorageTest, SheetRowOverridesWhatTheSheetManages) {
  const QString key = SaveMenu(SaveCategory(0), 1000, 100);
  // The sum is 52. The third sheet passes 4 alone and so manages neither the short name nor the
  // price.
  const int managesUsageNamePrice = 4 + 16 + 32;
  // masterProps NULL: the menu's own props (price and cost follow the master).
  AddSheetRow(1, key, managesUsageNamePrice, 0, "NULL", 7);
  // masterProps without mpPrice: the sheet's price.
  AddSheetRow(2, key, managesUsageNamePrice, 2, "0", 8);
  // the sheet does not manage prices: the menu's own.
  AddSheetRow(3, key, 4, 1, "0", 9);

  auto first = FDb->LoadSaleMenu(key, "MENUSHEET_12_3_1");
  EXPECT_EQ(first->SortIndex(), 7);
  EXPECT_EQ(first->ShortName(), "短");
  // The row has visible=1 but usages 0, so usages decide for a sheet row too.
  EXPECT_FALSE(first->Visible());
  EXPECT_EQ(first->Price(), TPrice(1000, 100, 1100));

  auto second = FDb->LoadSaleMenu(key, "MENUSHEET_12_3_2");
  EXPECT_EQ(second->Price(), TPrice(2000, 200, 2200));
  // Usages 2 replaces the menu's own set as a whole: inner is on and sale is off.
  EXPECT_TRUE(second->ForInner());
  EXPECT_FALSE(second->ForSale());
  // The row's 300/30/330 is ignored, and the menu itself was saved without a cost.
  EXPECT_EQ(second->Cost(), TPrice());  // costs not managed

  auto third = FDb->LoadSaleMenu(key, "MENUSHEET_12_3_3");
  EXPECT_EQ(third->Price(), TPrice(1000, 100, 1100));
  // The row holds 短, yet the menu's own empty short name remains.
  EXPECT_EQ(third->ShortName(), "");

  // A sheet without a row of the menu leaves it; a quote in a key is only a key.
  EXPECT_EQ(FDb->LoadSaleMenu(key, "MENUSHEET_12_3_9")->SortIndex(),
            Int("SELECT sortIndex FROM menu"));
  EXPECT_FALSE(FDb->LoadSaleMenu("x' OR '1'='1"));
}

// --- courses ---------------------------------------------------------------------------

TEST_F(MenuStorageTest, CourseStoresSubMenuAmountsAsItsTaxTypeShowsThem) {
  const QString category = SaveCategory(0);
  auto a = NewMenu(category, 1000, 100);
  a->SetName("A");
  a->SetTaxType(ttInclude);
  FDb->SaveSaleMenu(a.get());
  auto b = NewMenu(category, 500, 50);
  b->SetName("B");
  b->SetTaxType(ttInclude);
  FDb->SaveSaleMenu(b.get());

  TSaleMenu course(mkCourse);
  course.SetName("コース");
  course.SetCategoryKey(category);
  course.SetTaxType(ttInclude);
  // The parent key is a shop key here; LoadCourseMenus filters by it below.
  course.SetParentKey("12_3");
  course.SubMenus().Add(TSaleMenu::CreateFrom(a.get()));
  FDb->SaveSaleMenu(&course);
  // The course has tax type ttInclude, so the sub-menu's amount is the one with tax,
  // 1000+100=1100.
  EXPECT_EQ(Str("SELECT subMenus FROM menu WHERE kind=2"), "MENU_12_1=1100,[END]");

  // The result counts the two plain menus plus the course, whose stored text has to be rewritten
  // as well: 1100 with tax becomes 1000 without.
  EXPECT_EQ(FDb->ChangeMenuTaxType(ttExclude), 2 + 1);
  EXPECT_EQ(Str("SELECT subMenus FROM menu WHERE kind=2"), "MENU_12_1=1000,[END]");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM menu WHERE taxType=1"), 3);

  // A key listed twice gives two sub-menus, each entry in its place with its amount.
  FDatabase->ExecSQL(
      "UPDATE menu SET subMenus='MENU_12_2=300,MENU_12_1=1000,MENU_12_99=5,"
      "MENU_12_2=400,[END]' WHERE kind=2");
  auto loaded = FDb->LoadCourseMenu(course.Key());
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->SubMenus().Count(), 3);
  EXPECT_EQ(loaded->SubMenus()[0]->Name(), "B");
  EXPECT_EQ(loaded->SubMenus()[1]->Name(), "A");
  EXPECT_EQ(loaded->SubMenus()[2]->Name(), "B");
  EXPECT_EQ(loaded->SubMenus()[0]->Price().WithoutTax, 300);
  EXPECT_EQ(loaded->SubMenus()[2]->Price().WithoutTax, 400);
  // A loaded sub-menu points to the course that holds it.
  EXPECT_EQ(loaded->SubMenus()[1]->ParentKey(), course.Key());

  TSaleMenuList courses;
  EXPECT_EQ(FDb->LoadCourseMenus("12_3", courses), 1);
  EXPECT_EQ(courses[0]->SubMenus().Count(), 3);
  EXPECT_EQ(FDb->LoadCourseMenus("12_4", courses), 0);
  EXPECT_FALSE(FDb->LoadCourseMenu(a->Key()));  // no course
}

TEST_F(MenuStorageTest, CourseHoldingItselfLoadsOnce) {
  TSaleMenu course(mkCourse);
  course.SetCategoryKey(SaveCategory(0));
  FDb->SaveSaleMenu(&course);
  // The only menu in the table, so the course now lists its own key.
  FDatabase->ExecSQL("UPDATE menu SET subMenus='MENU_12_1=100,[END]'");
  auto loaded = FDb->LoadCourseMenu("MENU_12_1");
  ASSERT_EQ(loaded->SubMenus().Count(), 1);
  // The inner copy has no sub-menus, which is what ends the loading after one level.
  EXPECT_EQ(loaded->SubMenus()[0]->SubMenus().Count(), 0);
}

// --- tax changes -------------------------------------------------------------------------

class MenuTaxChangeTest : public MenuStorageTest {
 protected:
  // Leaves MENU_12_1, MENU_12_2 and MENU_12_3 in the order of the array, with sheet rows for the
  // first two.
  void SetUp() override {
    MenuStorageTest::SetUp();
    if (HasFatalFailure()) return;
    const QString category = SaveCategory(0);
    // type 1 at 0.08 (changes), type 2 at 0.08, type 1 at 0.10
    const struct {
      TTaxType Type;
      double Rate;
    } menus[] = {{ttExclude, 0.08}, {ttInclude, 0.08}, {ttExclude, 0.1}};
    for (const auto& m : menus) {
      auto menu = NewMenu(category, 1000, 80);
      // Price and cost start with the same amounts, so one expected text covers both. The third
      // menu also has 80 tax although its rate is 0.1; recalculating it by mistake would turn that
      // into 100.
      menu->SetCost(TPrice(1000, 80, 1080));
      menu->SetTaxType(m.Type);
      menu->SetTaxRate(m.Rate);
      FDb->SaveSaleMenu(menu.get());
    }
    FDatabase->ExecSQL(
        "INSERT INTO menu_sheet(menuSheetKey,menuKey,priceWithoutTax,priceTax,"
        "priceWithTax,costWithoutTax,costTax,costWithTax) VALUES "
        "('S','MENU_12_1',1000,80,1080,1000,80,1080),"
        "('S','MENU_12_2',1000,80,1080,1000,80,1080)");
  }
  // Joins the four amounts a rate change can move, tax and total of price and then of cost, as in
  // "80/1080/80/1080".
  QString Amounts(const QString& ATable, const QString& AKey) {
    return Str("SELECT CONCAT_WS('/',priceTax,priceWithTax,costTax,costWithTax) FROM " + ATable +
               " WHERE menuKey='" + AKey + "'");
  }
};

TEST_F(MenuTaxChangeTest, RateChangeMovesOnlyTheChosenTypeAndItsSheetRows) {
  EXPECT_EQ(FDb->GetMenuCountOfTaxRate(0.08), 2);
  // Of the two menus at 0.08 only MENU_12_1 is ttExclude. Its tax becomes 1000*0.10=100 and its
  // total 1100. The result is 1 although a sheet row moves too, so it counts menus only.
  EXPECT_EQ(FDb->ChangeMenuTaxRate(0.08, 0.10, TTaxTypes{ttExclude}, true), 1);
  EXPECT_EQ(Amounts("menu", "MENU_12_1"), "100/1100/100/1100");
  EXPECT_EQ(Amounts("menu_sheet", "MENU_12_1"), "100/1100/100/1100");
  EXPECT_EQ(Amounts("menu", "MENU_12_2"), "80/1080/80/1080");
  EXPECT_EQ(Amounts("menu_sheet", "MENU_12_2"), "80/1080/80/1080");
  EXPECT_EQ(Amounts("menu", "MENU_12_3"), "80/1080/80/1080");  // was at 0.10 already
  // MENU_12_1 has joined MENU_12_3 at this rate.
  EXPECT_EQ(FDb->GetMenuCountOfTaxRate(0.1), 2);
  EXPECT_EQ(FDb->GetMenuCountOfTaxType(ttExclude, false, ""), 2);
  EXPECT_EQ(FDb->GetMenuCountOfTaxType(ttExclude, true, ""), 1);
}

TEST_F(MenuTaxChangeTest, FailedMenuUpdateLeavesTheSheetRows) {
  FDb->Connection()->SetStatementHook([](const TSeamEvent& AEvent) {
    // The space after "menu" matters: an update of menu_sheet does not match and would go through,
    // which is how its rows could be left changed on their own.
    if (AEvent.Point == spBeforeStatement && AEvent.Statement.startsWith("UPDATE menu SET"))
      throw EDatabaseError(dekOther, 0, "forced", AEvent.Statement);
  });
  EXPECT_THROW(FDb->ChangeMenuTaxRate(0.08, 0.10, TTaxTypes{ttExclude, ttInclude}, true),
               EDatabaseError);
  // Taken off before the checks so that the statements that follow run undisturbed.
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(Amounts("menu_sheet", "MENU_12_1"), "80/1080/80/1080");
  EXPECT_EQ(Amounts("menu_sheet", "MENU_12_2"), "80/1080/80/1080");
}

TEST_F(MenuTaxChangeTest, FailedCourseSaveLeavesEveryTaxType) {
  TSaleMenu course(mkCourse);
  course.SetCategoryKey("CATEGORY_12_1");
  course.SetTaxType(ttInclude);
  // Saved before the hook is set, since the hook would stop this save as well.
  FDb->SaveSaleMenu(&course);
  FDb->Connection()->SetStatementHook([](const TSeamEvent& AEvent) {
    // Lets plain UPDATE statements through and fails where a course is written back, so tax types
    // already changed by then have to be undone.
    if (AEvent.Point == spBeforeStatement && AEvent.Statement.startsWith("REPLACE INTO menu"))
      throw EDatabaseError(dekOther, 0, "forced", AEvent.Statement);
  });
  EXPECT_THROW(FDb->ChangeMenuTaxType(ttNone), EDatabaseError);
  FDb->Connection()->SetStatementHook(nullptr);
  // Tax type 0 is ttNone, the type asked for; a single menu left with it would mean a half-done
  // change.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM menu WHERE taxType=0"), 0);
}

}  // namespace
}  // namespace pelok

namespace pelok {
namespace {

// --- the menu list's rows ----------------------------------------------------------------

TEST_F(MenuStorageTest, MenuListRowsBindTheCategoryAndSortByTheColumnsField) {
  // A key holding a quote is a value like any other.
  const QString category = "CAT_'x";
  // The four saves get ascending menu numbers, and two share a price so that the order among
  // equals can be seen.
  const QString cheap = SaveMenu(category, 1000, 100);
  const QString dear = SaveMenu(category, 5000, 500);
  const QString same = SaveMenu(category, 1000, 100);
  const QString gone = SaveMenu(category, 3000, 300);
  SaveMenu("CAT_other", 9000, 900);
  // The menu stays in the table as deleted; the list shows it again when asked to.
  FDb->DeleteSaleMenu(gone);
  // Same category key under another company: it must not turn up in a result below, not even with
  // deleted rows shown. The doubled backslash reaches SQL as an escaped quote.
  FDatabase->ExecSQL(
      "INSERT INTO menu(companyID,menuID,menuKey,categoryKey,name,deleted) "
      "VALUES (99,1,'MENU_99_1','CAT_\\'x','よそ',0)");
  // Returns the menu keys in row order, so each check covers both which rows come and how they are
  // sorted.
  auto keys = [&](bool AShowDeleted, int AColumn, bool ADesc) {
    const TQueryResult rows = FDb->LoadMenuListRows(category, AShowDeleted, AColumn, ADesc);
    QStringList result;
    for (int i = 0; i < rows.RecordCount(); ++i) result << rows.Value(i, "menuKey").toString();
    return result;
  };
  EXPECT_EQ(keys(false, -1, false), QStringList({cheap, dear, same}));
  EXPECT_EQ(keys(true, -1, false), QStringList({cheap, dear, same, gone}));
  // 料金 descending; equal prices keep menuID order.
  EXPECT_EQ(keys(true, 3, true), QStringList({dear, gone, cheap, same}));
  EXPECT_EQ(keys(false, 3, false), QStringList({cheap, same, dear}));
  // A column beyond the table sorts by menuID.
  EXPECT_EQ(keys(false, 42, false), QStringList({cheap, dear, same}));
}

}  // namespace
}  // namespace pelok
