/*
 * Exercises the menu side of the master data: sale menus, the categories that hand settings down
 * to them, the sheets that hold them, and the smaller ranks, visits, works and aggregate groups.
 * Settings flow from a parent category to a child and on to a menu, where the menu's set of
 * inherited properties decides which of several settings are taken over. A course holds its
 * members as further sale menus, and a sheet owns its menus, sorts them and counts them by
 * category. Most types also go through the same round of defaults, texts, JSON and comparison. The
 * clock is pinned where time stamps or the tax rate of the day matter.
 */
#include "lib/menus.h"

#include <gtest/gtest.h>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/menumasters.h"
#include "lib/stringlist.h"
#include "lib/tax.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// Lets a whole list be compared in one expectation, including its length and order.
QStringList Lines(const TStringList& AList) {
  return AList.ToQStringList();
}

// The property names from line AFrom on.
QStringList NamesFrom(const TStringList& AList, int AFrom) {
  // If AFrom lies beyond the end, the loop does not run and the result is empty.
  QStringList names;
  for (int i = AFrom; i < AList.Count(); ++i) names << AList.Names(i);
  return names;
}

// --- enumerations and sets ---------------------------------------------------------

TEST(MenuTypes, CaptionsInDeclaredOrder) {
  // 0xFFF sets twelve bits, one for each property, so each caption has to appear once and in
  // ordinal order.
  EXPECT_EQ(GetMenuPropsCaption(TMenuProps::FromBits(0xFFF), QStringLiteral("/")),
            QStringLiteral("種別/タイプ/使用方法/表示/名称/金額/コスト/仕入先/在庫管理/時間/作業/"
                           "集計カテゴリ"));
  // The work property is named first but printed last, because the captions follow the ordinals.
  EXPECT_EQ(GetMenuPropsCaption(TMenuProps{mpWork, mpKind}, QStringLiteral(", ")),
            QStringLiteral("種別, 作業"));
  EXPECT_EQ(GetMenuPropsCaption(TMenuProps(), QStringLiteral(",")), QString());

  QStringList types;
  for (int i = 0; i < MenuTypeCount; ++i) types << GetMenuTypeCaption(TMenuType(i));
  EXPECT_EQ(types, QStringList({"通常", "フリー", "クレーム", "値引き", "コースのみ",
                                "プリペイドメニュー", "プリペイド1回分"}));
  EXPECT_EQ(GetMenuUsageCaption(muReserve), QStringLiteral("予約"));
  EXPECT_EQ(GetMenuCostTypeCaption(mctAmount), QStringLiteral("金額設定"));
  EXPECT_EQ(GetStockManageKindCaption(smkQuantity), QStringLiteral("使用量"));
  // qkNone is a valid unit whose caption is empty, so an empty caption alone does not reveal an
  // invalid ordinal.
  EXPECT_EQ(GetQuantityKindCaption(qkNone), QString());
  EXPECT_EQ(GetQuantityKindCaption(qkliter), QStringLiteral("L"));
  EXPECT_EQ(GetQuantityKindCaption(qkKilogram), QStringLiteral("kg"));
  // The four kinds have the ordinals 0 to 3; 4 and -1 lie just outside on either side.
  EXPECT_EQ(GetMenuKindCaption(TMenuKind(4)), QString());
  EXPECT_EQ(GetMenuKindCaption(TMenuKind(-1)), QString());
}

TEST(MenuTypes, MenuKindsAsText) {
  EXPECT_EQ(MenuKindsToString(TMenuKinds{mkTech, mkElse}, false), QStringLiteral("0,3"));
  EXPECT_EQ(MenuKindsToString(TMenuKinds{mkElse, mkTech}, true), QStringLiteral("技術,その他"));
  EXPECT_EQ(MenuKindsToString(TMenuKinds(), false), QString());
  EXPECT_EQ(MenuKindsToString(TMenuKinds(), true), QString());

  EXPECT_EQ(StringToMenuKinds(QStringLiteral("0,3")), (TMenuKinds{mkTech, mkElse}));
  // Entries that are not whole numbers ("x", "2.0") or lie outside the kinds (9, -1) are skipped
  // one by one. The blank before the 2 is tolerated, which leaves 1 and 2, that is mkItem and
  // mkCourse.
  EXPECT_EQ(StringToMenuKinds(QStringLiteral("x,9,1, 2,-1,2.0")), (TMenuKinds{mkItem, mkCourse}));
  EXPECT_EQ(StringToMenuKinds(QString()), TMenuKinds());
}

TEST(MenuTypes, BitMasks) {
  TMenuUsages usages{muInner};
  // 5 is 1 + 4, so muSale and muReserve are found and the count is 2. The earlier muInner is gone
  // because the set is replaced.
  EXPECT_EQ(IntToMenuUsages(5, usages), 2);
  EXPECT_EQ(usages, (TMenuUsages{muSale, muReserve}));
  // Bit 3 matches no usage: the count is 0 and the set ends up empty.
  EXPECT_EQ(IntToMenuUsages(8, usages), 0);
  EXPECT_EQ(usages, TMenuUsages());
  EXPECT_EQ(MenuUsagesToInt(TMenuUsages{muInner, muReserve}), 6);

  TMenuKinds kinds;
  // With all bits set, the four known kinds remain, which is the mask 1 + 2 + 4 + 8 = 15.
  EXPECT_EQ(IntToMenuKinds(-1, kinds), 4);
  EXPECT_EQ(MenuKindsToInt(kinds), 15);

  TMenuProps props;
  // The mask has thirteen bits but there are twelve properties, so the highest bit is dropped.
  EXPECT_EQ(IntToMenuProps(0x1FFF, props), 12);
  EXPECT_EQ(MenuPropsToInt(props), 0xFFF);
  // mpAggregate has ordinal 11 and mpKind 0, so the mask is 2048 + 1 = 2049.
  EXPECT_EQ(MenuPropsToInt(TMenuProps{mpAggregate, mpKind}), 2049);

  TMenuOptions options;
  // There is a single option, so bit 1 of the 3 is ignored.
  EXPECT_EQ(IntToMenuOptions(3, options), 1);
  EXPECT_EQ(MenuOptionsToInt(options), 1);
}

TEST(MenuTypes, PickListsOfCostTypesAndUnits) {
  EXPECT_EQ(AttachMenuCostTypes(nullptr, QString(), TMenuCostTypes{mctBuy}), -1);
  EXPECT_EQ(AttachQuantityKinds(nullptr, TQuantityKinds{qkGram}), -1);

  TStringList list;
  // Both attach functions fill the list from scratch: this line is gone after the first call, and
  // the cost types are gone after the second.
  list.Add(QStringLiteral("old"));
  EXPECT_EQ(AttachMenuCostTypes(&list, QStringLiteral("* "), TMenuCostTypes{mctAmount, mctBuy}), 2);
  EXPECT_EQ(Lines(list), QStringList({"* 仕入れ額", "* 金額設定"}));
  // The integer of a line is the ordinal of its entry, which need not equal the position: index 1
  // here holds mctAmount.
  EXPECT_EQ(list.Integers(0), mctBuy);
  EXPECT_EQ(list.Integers(1), mctAmount);

  // qkNone takes part like any other unit and produces an empty line, so three lines are counted.
  EXPECT_EQ(AttachQuantityKinds(&list, TQuantityKinds{qkKilogram, qkNone, qkMilligram}), 3);
  EXPECT_EQ(Lines(list), QStringList({"", "mg", "kg"}));
  EXPECT_EQ(list.Integers(2), qkKilogram);
}

// --- TSaleMenu ---------------------------------------------------------------------

class SaleMenu : public ::testing::Test {
 protected:
  // Besides the time stamps in the JSON, the tax rate given to a new menu depends on this date.
  test::TPinnedClock clock{EncodeDateTime(2024, 5, 6, 7, 8, 9, 0)};

  // Builds a menu marked as a member of another one, at 1000 plus 100 tax. Ownership goes to the
  // caller, who passes it on to the course or item the member is added to.
  static std::unique_ptr<TSaleMenu> SubMenu(const QString& AName, TMenuKind AKind) {
    auto menu = std::make_unique<TSaleMenu>(AKind);
    menu->SetName(AName);
    menu->SetIsSubMenu(true);
    menu->SetPrice(TPrice(1000, 100, 1100));
    return menu;
  }
};

TEST_F(SaleMenu, PlainDefaults) {
  // Set before the menu is built, since the constructor takes the tax type from this variable and
  // the rate from the table for the pinned date. Both outlive the menu, and other tests here count
  // on ttExclude and 0.1, so they need the starting values back.
  DefaultTaxType = ttInclude;
  TTax::AddRate(EncodeDate(2024, 1, 1), EncodeDate(2024, 12, 31), 0.08);
  // The constructor without arguments gives other values than the one taking a kind. Both yield
  // mkTech here, but this menu manages stock and has payment, printing, score and points off,
  // whereas TSaleMenu(mkTech) has all five the other way round, as DefaultsOfEachKind shows.
  TSaleMenu menu;
  EXPECT_EQ(menu.MasterType(), QStringLiteral("MENU"));
  EXPECT_EQ(menu.ClassName(), QStringLiteral("TSaleMenu"));
  EXPECT_EQ(menu.TaxType(), ttInclude);
  EXPECT_EQ(menu.TaxRate(), 0.08);
  EXPECT_EQ(menu.Kind(), mkTech);
  EXPECT_EQ(menu.Usages(), TMenuUsages{muSale});
  EXPECT_TRUE(menu.Visible());
  EXPECT_TRUE(menu.ManageStock());
  // 3183 is 2048 + 1024 + 64 + 32 + 8 + 4 + 2 + 1: all properties except name, supplier, stock
  // management and minutes.
  EXPECT_EQ(MenuPropsToInt(menu.Inherits()), 3183);
  // 96 is 32 + 64, the bits of price and cost.
  EXPECT_EQ(MenuPropsToInt(menu.MasterProps()), 96);
  EXPECT_EQ(menu.CostType(), mctBuy);
  EXPECT_EQ(menu.QuantityKind(), qkMilliliter);
  EXPECT_EQ(menu.ManageKind(), smkCount);
  EXPECT_FALSE(menu.NeedPayment());
  EXPECT_FALSE(menu.Printable());
  EXPECT_FALSE(menu.IncludeScore());
  EXPECT_FALSE(menu.IncludePoint());
  EXPECT_TRUE(menu.Options().Empty());
  EXPECT_EQ(menu.Price(), TPrice());
  EXPECT_EQ(menu.SubMenus().Count(), 0);
  EXPECT_TRUE(menu.SubMenus().OwnsObjects());
}

// One row of expectations for each menu kind, with the values that the constructor derives from
// the kind.
struct TKindDefaults {
  TMenuKind Kind;
  TMenuCostType CostType;
  bool ManageStock;
  TStockManageKind ManageKind;
  TQuantityKind QuantityKind;
  // Mask of the properties that the kind takes from its category.
  int Inherits;
  // Mask of the options; 1 stands for moShowQuantity.
  int Options;
};

TEST_F(SaleMenu, DefaultsOfEachKind) {
  // 3115 lacks usage and cost compared with the 3183 of mkElse. 2543 is the set for items: it adds
  // supplier and stock management but lacks work, which is why an item does not take over the work
  // keys of its category.
  const TKindDefaults table[] = {
      {mkTech, mctMaterial, false, smkQuantity, qkMilliliter, 3115, 0},
      {mkCourse, mctMaterial, false, smkQuantity, qkMilliliter, 3115, 0},
      {mkItem, mctBuy, true, smkCount, qkMilliliter, 2543, 1},
      {mkElse, mctBuy, false, smkCount, qkNone, 3183, 0},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(int(row.Kind));
    TSaleMenu menu(row.Kind);
    EXPECT_EQ(menu.Kind(), row.Kind);
    EXPECT_EQ(menu.CostType(), row.CostType);
    EXPECT_EQ(menu.ManageStock(), row.ManageStock);
    EXPECT_EQ(menu.ManageKind(), row.ManageKind);
    EXPECT_EQ(menu.QuantityKind(), row.QuantityKind);
    EXPECT_EQ(MenuPropsToInt(menu.Inherits()), row.Inherits);
    EXPECT_EQ(MenuOptionsToInt(menu.Options()), row.Options);
    // The same in every kind.
    EXPECT_EQ(menu.MenuType(), mtNormal);
    EXPECT_EQ(menu.Usages(), TMenuUsages{muSale});
    EXPECT_TRUE(menu.NeedPayment());
    EXPECT_TRUE(menu.Printable());
    EXPECT_TRUE(menu.IncludeScore());
    EXPECT_TRUE(menu.IncludePoint());
    EXPECT_EQ(menu.WorkKeys().Count(), 0);
    // The rate in force on the pinned date, which the constructor looks up by itself.
    EXPECT_EQ(menu.TaxRate(), 0.1);
    EXPECT_EQ(menu.MasterType(), QStringLiteral("MENU"));
  }
}

TEST_F(SaleMenu, UsagesDecideVisibility) {
  TSaleMenu menu;
  // Sale is the sole usage of a new menu, so removing it leaves the set empty, and a menu without
  // any usage is hidden.
  menu.SetForSale(false);
  EXPECT_TRUE(menu.Usages().Empty());
  EXPECT_FALSE(menu.Visible());
  // Any single usage is enough to show the menu again, even one that has nothing to do with sale.
  menu.SetForInner(true);
  EXPECT_TRUE(menu.ForInner());
  EXPECT_TRUE(menu.Visible());
  menu.SetForReserve(true);
  EXPECT_EQ(menu.Usages(), (TMenuUsages{muInner, muReserve}));
  menu.SetUsages(TMenuUsages());
  EXPECT_FALSE(menu.Visible());

  // A deleted menu stays hidden whatever its usages.
  menu.SetDeleted(true);
  menu.SetForSale(true);
  EXPECT_FALSE(menu.Visible());
  EXPECT_FALSE(menu.UpdateVisible());
  menu.SetDeleted(false);
  // Once the menu is no longer deleted, its usages decide again, and muSale was set while it was
  // deleted.
  EXPECT_TRUE(menu.UpdateVisible());
}

TEST_F(SaleMenu, ApplyCategoryTakesOnlyInheritedSettings) {
  // The category differs from a new menu in each setting checked below, so a value that is taken
  // over can be told from a default.
  TMenuCategory category;
  category.SetKey(QStringLiteral("CATEGORY_1_4"));
  category.SetServiceKey(QStringLiteral("SERVICE_1_2"));
  category.SetMenuKind(mkElse);
  category.SetVisible(false);
  category.SetAggregates(6);
  category.WorkKeys().Add(QStringLiteral("WORK_1_1"));

  TSaleMenu plain(mkTech);
  // With nothing inherited, the menu keeps its visibility, aggregates and work keys. Category key,
  // service key and kind are taken all the same; they do not depend on this set.
  plain.SetInherits(TMenuProps());
  plain.SetAggregates(1);
  plain.WorkKeys().Add(QStringLiteral("WORK_1_9"));
  plain.ApplyCategory(&category);
  EXPECT_EQ(plain.CategoryKey(), QStringLiteral("CATEGORY_1_4"));
  EXPECT_EQ(plain.ServiceKey(), QStringLiteral("SERVICE_1_2"));
  EXPECT_EQ(plain.Kind(), mkElse);
  EXPECT_TRUE(plain.Visible());
  EXPECT_EQ(plain.Aggregates(), 1);
  EXPECT_EQ(Lines(plain.WorkKeys()), QStringList({"WORK_1_9"}));

  TSaleMenu inheriting(mkTech);
  // The default set of this kind, 3115, contains visibility, work and aggregates, so these three
  // now follow the category.
  inheriting.ApplyCategory(&category);
  EXPECT_FALSE(inheriting.Visible());
  EXPECT_EQ(inheriting.Aggregates(), 6);
  EXPECT_EQ(Lines(inheriting.WorkKeys()), QStringList({"WORK_1_1"}));
  // The copy is the menu's own.
  category.WorkKeys().Clear();
  EXPECT_EQ(inheriting.WorkKeys().Count(), 1);

  // A null category is accepted and leaves the menu as it is, including the category key.
  inheriting.ApplyCategory(nullptr);
  EXPECT_EQ(inheriting.CategoryKey(), QStringLiteral("CATEGORY_1_4"));

  // A deleted category reads as hidden.
  TMenuCategory deleted;
  deleted.SetDeleted(true);
  // Items inherit visibility as well, so the deleted flag of the category reaches the menu as
  // being hidden.
  TSaleMenu fromDeleted(mkItem);
  fromDeleted.ApplyCategory(&deleted);
  EXPECT_FALSE(fromDeleted.Visible());
}

TEST_F(SaleMenu, DisplayNameShowsContentOfItems) {
  TSaleMenu item(mkItem);
  item.SetName(QStringLiteral("シャンプー"));
  EXPECT_EQ(item.DisplayName(), QStringLiteral("シャンプー"));  // quantity 0
  // The content is appended when four conditions hold together: the menu is an item, its quantity
  // is not 0, it has a unit, and moShowQuantity is set. The steps below take them away one at a
  // time.
  item.SetQuantity(500);
  EXPECT_EQ(item.DisplayName(), QStringLiteral("シャンプー 500ml"));
  // The short name replaces the name, and the content still follows it.
  item.SetShortName(QStringLiteral("SP"));
  item.SetQuantityKind(qkGram);
  EXPECT_EQ(item.DisplayName(), QStringLiteral("SP 500g"));
  item.SetQuantityKind(qkNone);
  EXPECT_EQ(item.DisplayName(), QStringLiteral("SP"));
  item.SetQuantityKind(qkGram);
  item.SetOptions(TMenuOptions());
  EXPECT_EQ(item.DisplayName(), QStringLiteral("SP"));

  TSaleMenu tech(mkTech);
  tech.SetName(QStringLiteral("カット"));
  tech.SetQuantity(500);
  // Quantity and option are both set, so the kind alone keeps the content out of the name.
  tech.SetOptions(TMenuOptions{moShowQuantity});
  EXPECT_EQ(tech.DisplayName(), QStringLiteral("カット"));
}

TEST_F(SaleMenu, InformationOfACourseListsItsMenus) {
  TSaleMenu course(mkCourse);
  course.SetName(QStringLiteral("コースA"));
  course.SetPrice(TPrice(5000, 500, 5500));
  course.SubMenus().Add(SubMenu(QStringLiteral("カット"), mkTech));
  // The blank inside this name shows that GetSubMenuNames does not quote: it puts a blank after
  // each name, so the result cannot be split back into names with certainty.
  course.SubMenus().Add(SubMenu(QStringLiteral("ヘッド スパ"), mkTech));
  EXPECT_EQ(course.GetSubMenuNames(), QStringLiteral("カット ヘッド スパ "));
  // The complete text of a member. The three amounts are the price without tax, the tax and the
  // price with tax, without grouping. The course repeats this text for each member and adds an
  // empty line after it.
  const QString cut = QStringLiteral("カット(技術) \r\nPrice=1000;100;1100\r\nTax=税別\r\n");
  EXPECT_EQ(course.Information(),
            QStringLiteral("コースA(コース) \r\nPrice=5000;500;5500\r\nTax=税別\r\n"
                           "[SubMenus]\r\n") +
                cut + QStringLiteral("\r\n") +
                QStringLiteral("ヘッド スパ(技術) \r\nPrice=1000;100;1100\r\nTax=税別\r\n\r\n"));
  EXPECT_EQ(course.SubMenus()[0]->Information(), cut);
}

TEST_F(SaleMenu, JsonKeysInStoredOrder) {
  // The whole text is compared, so renaming, moving or adding a key fails this test. Sets appear
  // as masks, such as 2543 for Inherits and 96 for MasterProps, enumerations as ordinals, and
  // prices as objects with three amounts.
  TSaleMenu menu(mkItem);
  menu.SetID(5);
  menu.SetKey(QStringLiteral("MENU_1_5"));
  menu.SetName(QStringLiteral("シャンプー"));
  menu.SetPrice(TPrice(1000, 100, 1100));
  menu.SetCost(TPrice(400, 40, 440));
  menu.SetMinutes(15);
  menu.SetSupplierKey(QStringLiteral("SUPPLIER_1_2"));
  menu.SetRankKey(QStringLiteral("MENURANK_1_1"));
  menu.SetWarningCount(3);
  menu.SetQuantity(500);
  menu.SetExpire(30);
  menu.SetStockCount(12);
  menu.WorkKeys().Add(QStringLiteral("WORK_1_1"));
  menu.WorkKeys().Add(QStringLiteral("WORK_1_2"));
  menu.SetComment(QStringLiteral("c"));
  EXPECT_EQ(
      menu.ToJsonString(),
      QStringLiteral(
          "{\"Class\":\"TSaleMenu\",\"ID\":5,\"Key\":\"MENU_1_5\",\"InputKey\":\"\","
          "\"Name\":\"シャンプー\",\"ShortName\":\"\",\"Deleted\":false,"
          "\"RegisterTime\":\"2024/05/06 07:08:09\",\"UpdateTime\":\"2024/05/06 07:08:09\","
          "\"UpdateKey\":\"\",\"Value\":\"\",\"SortIndex\":-1,\"Memo\":\"\",\"Tags\":\";[END]\","
          "\"OwnsRelative\":false,\"Color\":16777215,"
          "\"MasterType\":\"MENU\",\"ParentKey\":\"\",\"Visible\":true,\"Barcode\":\"\","
          "\"Price\":{\"WithoutTax\":1000,\"Tax\":100,\"WithTax\":1100},"
          "\"Cost\":{\"WithoutTax\":400,\"Tax\":40,\"WithTax\":440},"
          "\"MenuType\":0,\"Minutes\":15,\"Usages\":1,\"Kind\":1,"
          "\"SupplierKey\":\"SUPPLIER_1_2\",\"MakerKey\":\"\",\"RankKey\":\"MENURANK_1_1\","
          "\"CategoryKey\":\"\",\"ServiceKey\":\"\",\"ManageStock\":true,\"WarningCount\":3,"
          "\"Inherits\":2543,\"CostType\":0,\"TaxType\":1,\"TaxRate\":0.1,"
          "\"NeedPayment\":true,\"Printable\":true,\"IncludeScore\":true,"
          "\"IncludePoint\":true,\"Aggregates\":0,\"QuantityKind\":1,\"ManageKind\":0,"
          "\"Consumption\":0,\"Quantity\":500,\"Expire\":30,\"Options\":1,\"MasterProps\":96,"
          "\"StockCount\":12,\"WorkKeys\":[\"WORK_1_1\",\"WORK_1_2\"],\"IsSubMenu\":false,"
          "\"SubMenus\":[],\"Comment\":\"c\"}"));

  // This menu starts with payment, printing, score and points off, unlike the one written, so the
  // equality below also proves that these flags are read.
  TSaleMenu copy;
  ASSERT_TRUE(copy.SetJsonString(menu.ToJsonString()));
  EXPECT_TRUE(copy.Equals(&menu));
}

TEST_F(SaleMenu, CourseRoundTripsWithItsSubMenus) {
  TSaleMenu course(mkCourse);
  course.SetName(QStringLiteral("コースA"));
  course.SubMenus().Add(SubMenu(QStringLiteral("カット"), mkTech));
  course.SubMenus().Add(SubMenu(QStringLiteral("トリートメント"), mkItem));
  // The second member is an item with a quantity, whose display name after reading depends on
  // kind, quantity, unit and options together.
  course.SubMenus()[1]->SetQuantity(200);

  const QString text = course.ToJsonString();
  TSaleMenu read;
  // A member present before reading must disappear; otherwise the count of 2 below would be 3.
  read.SubMenus().Add(SubMenu(QStringLiteral("old"), mkElse));
  ASSERT_TRUE(read.SetJsonString(text));
  EXPECT_TRUE(read.Equals(&course));
  ASSERT_EQ(read.SubMenus().Count(), 2);
  EXPECT_EQ(read.SubMenus()[1]->DisplayName(), QStringLiteral("トリートメント 200ml"));
  EXPECT_TRUE(read.SubMenus()[0]->IsSubMenu());

  // A member writes no members of its own and keeps them when read.
  const TSaleMenu* member = course.SubMenus()[0];
  EXPECT_FALSE(member->ToJsonString().contains(QStringLiteral("SubMenus")));
  TSaleMenu asMember;
  asMember.SetIsSubMenu(true);
  asMember.SubMenus().Add(SubMenu(QStringLiteral("kept"), mkTech));
  QString memberText = text;
  // Turns the outer menu into a member. The pattern matches there alone, because the members are
  // written with the flag true and without a SubMenus key.
  memberText.replace(QStringLiteral("\"IsSubMenu\":false,\"SubMenus\""),
                     QStringLiteral("\"IsSubMenu\":true,\"SubMenus\""));
  ASSERT_TRUE(asMember.SetJsonString(memberText));
  // The two menus in the array are ignored once the flag marks the reader as a member, and the one
  // it already had stays.
  ASSERT_EQ(asMember.SubMenus().Count(), 1);
  EXPECT_EQ(asMember.SubMenus()[0]->Name(), QStringLiteral("kept"));

  // A menu read without the array has no members.
  ASSERT_TRUE(read.SetJsonString(QStringLiteral("{\"IsSubMenu\":false}")));
  EXPECT_EQ(read.SubMenus().Count(), 0);
  // A value of the wrong type is not treated as missing: an object where the array belongs raises
  // an exception instead of returning false.
  EXPECT_THROW(read.SetJsonString(QStringLiteral("{\"SubMenus\":{}}")), EInvalidCast);
}

TEST_F(SaleMenu, MissingKeysReadAsDefinedDefaults) {
  // On this day the rate is 0.08 instead of the 0.1 used elsewhere, so the check below can tell
  // the rate of the day from a fixed default.
  clock.Set(EncodeDate(2019, 9, 1));
  TSaleMenu menu(mkItem);
  // Neither the rate of the pinned day nor the usual 0.1, so a value left over from before would
  // be noticed.
  menu.SetTaxRate(0.05);
  menu.SetPrice(TPrice(1000, 100, 1100));
  menu.SetCost(TPrice(1, 2, 3));
  menu.SetMinutes(20);
  menu.SetCategoryKey(QStringLiteral("CATEGORY_1_1"));
  menu.WorkKeys().Add(QStringLiteral("WORK_1_1"));
  ASSERT_TRUE(menu.SetJsonString(QStringLiteral("{\"Name\":\"x\"}")));
  // Prices read as zero and the rate as today's; the work keys are emptied.
  EXPECT_EQ(menu.Price(), TPrice());
  EXPECT_EQ(menu.Cost(), TPrice());
  EXPECT_EQ(menu.TaxRate(), 0.08);
  EXPECT_EQ(menu.WorkKeys().Count(), 0);
  // Everything else keeps its value.
  EXPECT_EQ(menu.Minutes(), 20);
  EXPECT_EQ(menu.CategoryKey(), QStringLiteral("CATEGORY_1_1"));
  EXPECT_EQ(menu.Kind(), mkItem);

  // An ordinal outside its enumeration keeps the current value.
  ASSERT_TRUE(menu.SetJsonString(QStringLiteral("{\"Kind\":9,\"TaxType\":3,\"MenuType\":6}")));
  EXPECT_EQ(menu.Kind(), mkItem);
  EXPECT_EQ(menu.TaxType(), ttExclude);
  EXPECT_EQ(menu.MenuType(), mtPrepaidItem);
}

TEST_F(SaleMenu, AssignCopiesDeeplyAndEqualsComparesEverything) {
  TSaleMenu course(mkCourse);
  course.SetName(QStringLiteral("コースA"));
  course.SetTaxRate(0.08);
  course.WorkKeys().Add(QStringLiteral("WORK_1_1"));
  course.SubMenus().Add(SubMenu(QStringLiteral("カット"), mkTech));

  TSaleMenu copy;
  copy.Assign(&course);
  EXPECT_TRUE(copy.Equals(&course));
  ASSERT_EQ(copy.SubMenus().Count(), 1);
  // The member must be another object. With a shared one, the price change below would alter both
  // courses and they would stay equal.
  EXPECT_NE(copy.SubMenus()[0], course.SubMenus()[0]);
  // The amount with tax alone differs, by 1, and does so inside a member, so the comparison has to
  // reach down to that level.
  copy.SubMenus()[0]->SetPrice(TPrice(1000, 100, 1101));
  EXPECT_FALSE(copy.Equals(&course));

  // Makes a fresh copy of the course, applies one change to it and tells whether the course
  // notices. The changes therefore do not add up.
  auto differs = [&](auto AChange) {
    auto other = TSaleMenu::CreateFrom(&course);
    AChange(*other);
    return !course.Equals(other.get());
  };
  // The control case: an unchanged copy is equal. Without it, an Equals that returned false each
  // time would pass all the lines below.
  EXPECT_FALSE(differs([](TSaleMenu&) {}));
  EXPECT_TRUE(differs([](TSaleMenu& m) { m.SetTaxRate(0.1); }));
  // The cost differs in its tax part alone, so each amount has to be compared and not just a
  // total.
  EXPECT_TRUE(differs([](TSaleMenu& m) { m.SetCost(TPrice(0, 1, 0)); }));
  EXPECT_TRUE(differs([](TSaleMenu& m) { m.SetComment(QStringLiteral("x")); }));
  EXPECT_TRUE(differs([](TSaleMenu& m) { m.SetRankKey(QStringLiteral("r")); }));
  EXPECT_TRUE(differs([](TSaleMenu& m) { m.SetMasterProps(TMenuProps()); }));
  EXPECT_TRUE(differs([](TSaleMenu& m) { m.SetIsSubMenu(true); }));
  // Work keys are compared with regard to case.
  EXPECT_TRUE(
      differs([](TSaleMenu& m) { m.WorkKeys().SetStrings(0, QStringLiteral("work_1_1")); }));
  EXPECT_TRUE(differs([](TSaleMenu& m) { m.SubMenus().Delete(0); }));
  EXPECT_TRUE(differs([](TSaleMenu& m) { m.SetVisible(false); }));

  TMasterItem plain;
  plain.Assign(&course);
  EXPECT_FALSE(course.Equals(&plain));

  // Assigning a menu to itself loses nothing.
  course.Assign(&course);
  // An Assign that emptied its lists before copying from the source would leave both counts at 0
  // here.
  EXPECT_EQ(course.SubMenus().Count(), 1);
  EXPECT_EQ(course.WorkKeys().Count(), 1);
}

TEST_F(SaleMenu, PropertySheetOfEachKind) {
  TSaleMenu item(mkItem);
  item.SetPrice(TPrice(12000, 1200, 13200));
  item.SetCost(TPrice(4000, 400, 4400));
  item.SetQuantity(1500);
  item.SetStockCount(12345);
  item.SetSupplierKey(QStringLiteral("SUPPLIER_1_2"));
  item.SetExpire(30);
  item.SetAggregates(5);
  item.SetForReserve(true);
  // The blank in this name forces quotes in the list of members, and the short name given to the
  // next one shows that the list prefers short names.
  item.SubMenus().Add(SubMenu(QStringLiteral("ヘッド スパ"), mkTech));
  item.SubMenus().Add(SubMenu(QStringLiteral("カット"), mkTech));
  item.SubMenus()[1]->SetShortName(QStringLiteral("CUT"));
  item.BuildProperties();
  const TStringList& p = item.Properties();
  // The first 18 lines belong to the inherited sheet. The other tests on sheets in this file rely
  // on the same number and have to change with it.
  EXPECT_EQ(NamesFrom(p, 18),
            QStringList(
                {"種別",           "形式",         "使用",           "税種別",         "税率",
                 "税別金額",       "税額",         "税込金額",       "コスト種別",     "税別仕入値",
                 "税込仕入値",     "仕入先",       "メーカー",       "単位",           "容量",
                 "在庫管理",       "在庫管理単位", "1回の使用量",    "警告数",         "在庫数",
                 "来店種別",       "カテゴリ",     "メニューランク", "親項目から継承", "支払い",
                 "印字",           "成績",         "ポイント",       "集計分類",       "有効期限",
                 "メインメニュー", "子メニュー",   "コメント"}));
  EXPECT_EQ(p.Values(QStringLiteral("種別")), QStringLiteral("店販"));
  // Each caption is followed by a blank, so the text ends with one; the inherited properties below
  // are written the same way.
  EXPECT_EQ(p.Values(QStringLiteral("使用")), QStringLiteral("販売 予約 "));
  EXPECT_EQ(p.Values(QStringLiteral("税率")), QStringLiteral("10%"));
  EXPECT_EQ(p.Values(QStringLiteral("税別金額")), QStringLiteral("12,000"));
  EXPECT_EQ(p.Values(QStringLiteral("税込金額")), QStringLiteral("13,200"));
  EXPECT_EQ(p.Values(QStringLiteral("税込仕入値")), QStringLiteral("4,400"));
  EXPECT_EQ(p.Values(QStringLiteral("容量")), QStringLiteral("1,500"));
  EXPECT_EQ(p.Values(QStringLiteral("在庫管理")), QStringLiteral("する"));
  EXPECT_EQ(p.Values(QStringLiteral("在庫数")), QStringLiteral("12,345"));
  EXPECT_EQ(p.Values(QStringLiteral("親項目から継承")),
            QStringLiteral("種別 タイプ 使用方法 表示 金額 コスト 仕入先 在庫管理 集計カテゴリ "));
  EXPECT_EQ(p.Values(QStringLiteral("支払い")), QStringLiteral("必要"));
  EXPECT_EQ(p.Values(QStringLiteral("成績")), QStringLiteral("含める"));
  EXPECT_EQ(p.Values(QStringLiteral("集計分類")), QStringLiteral("5"));
  EXPECT_EQ(p.Values(QStringLiteral("有効期限")), QStringLiteral("30日"));
  EXPECT_EQ(p.Values(QStringLiteral("メインメニュー")), QStringLiteral("○"));
  // The list of members opens with an entry for nothing selected, which is there even when no
  // members follow, as the mkElse menu at the end shows.
  EXPECT_EQ(p.Values(QStringLiteral("子メニュー")), QStringLiteral("(未選択),\"ヘッド スパ\",CUT"));

  TSaleMenu tech(mkTech);
  tech.SetIsSubMenu(true);
  tech.SetMinutes(45);
  tech.SetCost(TPrice(1500, 150, 1650));
  tech.WorkKeys().Add(QStringLiteral("WORK_1_1"));
  tech.WorkKeys().Add(QStringLiteral("WORK_1_2"));
  tech.SetNeedPayment(false);
  tech.SetIncludePoint(false);
  tech.BuildProperties();
  const TStringList& t = tech.Properties();
  EXPECT_EQ(NamesFrom(t, 27).mid(0, 4),
            QStringList({"税別経費", "税込経費", "作業時間", "作業項目"}));
  EXPECT_EQ(t.Values(QStringLiteral("税込経費")), QStringLiteral("1,650"));
  EXPECT_EQ(t.Values(QStringLiteral("作業時間")), QStringLiteral("45分"));
  EXPECT_EQ(t.Values(QStringLiteral("作業項目")), QStringLiteral("WORK_1_1,WORK_1_2"));
  EXPECT_EQ(t.Values(QStringLiteral("支払い")), QStringLiteral("不要"));
  EXPECT_EQ(t.Values(QStringLiteral("ポイント")), QStringLiteral("含めない"));
  EXPECT_EQ(t.Values(QStringLiteral("メインメニュー")), QStringLiteral("×"));
  // A member has no line for members at all, in contrast to a main menu without any, which still
  // shows the entry for nothing selected.
  EXPECT_EQ(t.IndexOfName(QStringLiteral("子メニュー")), -1);
  EXPECT_EQ(t.IndexOfName(QStringLiteral("容量")), -1);

  TSaleMenu other(mkElse);
  other.BuildProperties();
  EXPECT_EQ(other.Properties().IndexOfName(QStringLiteral("作業時間")), -1);
  EXPECT_EQ(other.Properties().Values(QStringLiteral("子メニュー")), QStringLiteral("(未選択)"));
}

// --- TMenuCategory -----------------------------------------------------------------

TEST_F(SaleMenu, CategoryMakesMenusAndFollowsParent) {
  TMenuCategory parent;
  parent.SetKey(QStringLiteral("CATEGORY_1_1"));
  parent.SetMenuKind(mkItem);
  parent.SetServiceKey(QStringLiteral("SERVICE_1_3"));
  // Narrower than the default set 3183 of the child, so the check below can see that the set
  // itself is handed down.
  parent.SetInherits(TMenuProps{mpKind});
  parent.SetAggregates(2);
  parent.WorkKeys().Add(QStringLiteral("WORK_1_5"));
  parent.SetServiceChanged(true);

  TMenuCategory child;
  EXPECT_EQ(child.MasterType(), QStringLiteral("CATEGORY"));
  EXPECT_EQ(MenuPropsToInt(child.Inherits()), 3183);
  // The key of the parent becomes the ParentKey of the child. The child's own key is not touched
  // and is set separately before it makes a menu.
  child.ApplyParent(&parent);
  EXPECT_EQ(child.ParentKey(), QStringLiteral("CATEGORY_1_1"));
  EXPECT_EQ(child.MenuKind(), mkItem);
  EXPECT_EQ(child.ServiceKey(), QStringLiteral("SERVICE_1_3"));
  EXPECT_EQ(child.Inherits(), TMenuProps{mpKind});
  EXPECT_EQ(child.Aggregates(), 2);
  EXPECT_EQ(Lines(child.WorkKeys()), QStringList({"WORK_1_5"}));
  EXPECT_TRUE(child.ServiceChanged());
  child.ApplyParent(nullptr);
  EXPECT_EQ(child.ParentKey(), QStringLiteral("CATEGORY_1_1"));

  child.SetKey(QStringLiteral("CATEGORY_1_2"));
  // The menu is built for the kind of the category and then filled from it. As an item it inherits
  // by the mask 2543, which contains aggregates (2048) but not work (1024).
  std::unique_ptr<TSaleMenu> menu = child.CreateMenu();
  EXPECT_EQ(menu->Kind(), mkItem);
  EXPECT_EQ(menu->CategoryKey(), QStringLiteral("CATEGORY_1_2"));
  EXPECT_EQ(menu->ServiceKey(), QStringLiteral("SERVICE_1_3"));
  EXPECT_EQ(menu->Aggregates(), 2);        // items inherit the aggregates
  EXPECT_EQ(menu->WorkKeys().Count(), 0);  // but not the work keys
  // The option comes from the defaults for items, not from the category.
  EXPECT_TRUE(menu->Options().Contains(moShowQuantity));
}

TEST_F(SaleMenu, CategoryEqualsReportsChangedService) {
  TMenuCategory stored;
  stored.SetServiceKey(QStringLiteral("SERVICE_1_1"));
  stored.WorkKeys().Add(QStringLiteral("WORK_1_1"));
  stored.SetMenuCount(4);
  TMenuCategory edited;
  edited.Assign(&stored);
  EXPECT_EQ(edited.MenuCount(), 4);
  EXPECT_TRUE(edited.Equals(&stored));
  EXPECT_FALSE(edited.ServiceChanged());

  edited.SetServiceKey(QStringLiteral("SERVICE_1_2"));
  EXPECT_FALSE(edited.Equals(&stored));
  // Equals does more than compare: it records in the object it is called on whether the service
  // key differs. The flag therefore has to be read after the comparison it belongs to.
  EXPECT_TRUE(edited.ServiceChanged());
  // With the service key restored, the next comparison fails because of the aggregates alone, and
  // it sets the flag back to false.
  edited.SetServiceKey(QStringLiteral("SERVICE_1_1"));
  edited.SetAggregates(8);
  EXPECT_FALSE(edited.Equals(&stored));
  EXPECT_FALSE(edited.ServiceChanged());
  // Back to the value in stored, so the menu count is the one difference left. Assign copies that
  // count, but Equals ignores it.
  edited.SetAggregates(0);
  edited.SetMenuCount(9);  // a count for the screens only
  EXPECT_TRUE(edited.Equals(&stored));
  edited.WorkKeys().Add(QStringLiteral("WORK_1_2"));
  EXPECT_FALSE(edited.Equals(&stored));
  TMasterItem plain;
  plain.Assign(&stored);
  EXPECT_FALSE(stored.Equals(&plain));
}

TEST_F(SaleMenu, CategoryJsonAndSheet) {
  TMenuCategory category;
  category.SetName(QStringLiteral("カラー"));
  category.SetMenuKind(mkCourse);
  category.SetServiceKey(QStringLiteral("SERVICE_1_1"));
  category.SetAggregates(3);
  // Written as 1025, which is 1 for mpKind plus 1024 for mpWork.
  category.SetInherits(TMenuProps{mpKind, mpWork});
  category.WorkKeys().Add(QStringLiteral("WORK_1_1"));
  category.WorkKeys().Add(QStringLiteral("WORK 1"));
  // This flag and the menu count below are working data: neither is written to the JSON, and the
  // category read back is still equal.
  category.SetServiceChanged(true);
  category.SetMenuCount(7);
  const QString text = category.ToJsonString();
  EXPECT_TRUE(text.endsWith(QStringLiteral(
      "\"Barcode\":\"\",\"MenuKind\":2,\"ServiceKey\":\"SERVICE_1_1\",\"Aggregates\":3,"
      "\"Inherits\":1025,\"WorkKeys\":[\"WORK_1_1\",\"WORK 1\"]}")))
      << text.toStdString();

  TMenuCategory read;
  read.WorkKeys().Add(QStringLiteral("old"));
  ASSERT_TRUE(read.SetJsonString(text));
  EXPECT_TRUE(read.Equals(&category));
  EXPECT_FALSE(read.ServiceChanged());
  EXPECT_EQ(read.MenuCount(), 0);
  // An empty object clears the work keys, whereas the menu kind keeps the value read before.
  ASSERT_TRUE(read.SetJsonString(QStringLiteral("{}")));
  EXPECT_EQ(read.WorkKeys().Count(), 0);
  EXPECT_EQ(read.MenuKind(), mkCourse);

  EXPECT_EQ(category.Information(), QStringLiteral("カラー(コース)"));
  category.BuildProperties();
  // A key that contains a blank is quoted in the joined list, so "WORK 1" stays recognisable as
  // one entry.
  EXPECT_EQ(Lines(category.Properties()).mid(18),
            QStringList({"メニュー種別=コース", "来店種別=SERVICE_1_1", "集計分類=3",
                         "親項目から継承=種別 作業 ", "作業=WORK_1_1,\"WORK 1\""}));
}

// --- TMenuSheet --------------------------------------------------------------------

class MenuSheet : public ::testing::Test {
 protected:
  test::TPinnedClock clock{EncodeDateTime(2024, 5, 6, 7, 8, 9, 0)};

  // Fills the sheet with four menus whose order, categories and usages cover the special cases.
  // Menus 5 and 3 share a sort index, 9 has a negative one, 3 has no category, and 4 is not for
  // sale.
  void SetUp() override {
    struct {
      int ID, SortIndex;
      const char* Key;
      const char* Category;
      bool ForSale;
    } rows[] = {
        {5, 2, "MENU_1_5", "CATEGORY_1_1", true},
        {9, -1, "MENU_1_9", "CATEGORY_1_1", true},
        {3, 2, "MENU_1_3", "", true},
        {4, 0, "MENU_1_4", "CATEGORY_1_2", false},
    };
    for (const auto& row : rows) {
      auto menu = std::make_unique<TSaleMenu>(mkTech);
      menu->SetID(row.ID);
      menu->SetSortIndex(row.SortIndex);
      menu->SetKey(QString::fromUtf8(row.Key));
      menu->SetCategoryKey(QString::fromUtf8(row.Category));
      menu->SetForSale(row.ForSale);
      // Gives each menu a second usage, so menu 4 is visible by its own rules even though it is
      // not for sale.
      menu->SetForInner(true);
      // The sheet takes over ownership; the local pointer is empty afterwards.
      sheet.Menus().Add(std::move(menu));
    }
  }

  // Shows the current order of the sheet as a list that can be compared at once.
  QList<int> IDs() const {
    QList<int> ids;
    for (const TSaleMenu* menu : sheet.Menus()) ids << menu->ID();
    return ids;
  }

  // Declared after the clock, so it is built once the time is pinned and destroyed before the
  // clock is.
  TMenuSheet sheet;
};

TEST_F(MenuSheet, Defaults) {
  TMenuSheet fresh;
  EXPECT_EQ(fresh.MasterType(), QStringLiteral("MENUSHEET"));
  EXPECT_TRUE(fresh.IsAuto());
  EXPECT_EQ(fresh.Manages(), (TMenuManages{mpUsage, mpVisibility, mpPrice}));
  EXPECT_EQ(fresh.Kind(), mskSale);
  EXPECT_EQ(fresh.Information(), QString());
  // Only the settings a sheet can keep per menu.
  fresh.SetManages(TMenuProps{mpKind, mpMinutes, mpWork, mpCost});
  // A sheet can keep the properties from usage to minutes, bits 2 to 9. Kind and work lie outside
  // that range and are dropped without an error.
  EXPECT_EQ(fresh.Manages(), (TMenuManages{mpMinutes, mpCost}));
}

TEST_F(MenuSheet, FindSortOrdersAndVisibility) {
  // The key is found regardless of case, and the result points to the menu in the sheet itself,
  // not to a copy.
  EXPECT_EQ(sheet.FindMenu(QStringLiteral("menu_1_3")), sheet.Menus()[2]);
  EXPECT_EQ(sheet.FindMenu(QStringLiteral("MENU_1_7")), nullptr);

  sheet.DefaultSort();
  // Sorted by sort index first: -1 for menu 9, then 0 for menu 4. Menus 3 and 5 both have 2, and
  // the lower ID goes first.
  EXPECT_EQ(IDs(), QList<int>({9, 4, 3, 5}));
  // Replaces the sort indexes by the positions 0 to 3, so the order just made is kept and the tie
  // between menus 3 and 5 is gone.
  sheet.ResetOrders();
  for (int i = 0; i < sheet.Menus().Count(); ++i) EXPECT_EQ(sheet.Menus()[i]->SortIndex(), i);

  // Menu 4 is used in the shop only: visible until the sheet follows the sale flag.
  EXPECT_TRUE(sheet.Menus()[1]->Visible());
  sheet.UpdateVisibles();
  EXPECT_FALSE(sheet.Menus()[1]->Visible());
  EXPECT_TRUE(sheet.Menus()[0]->Visible());
}

TEST_F(MenuSheet, CountsForSaleMenusPerCategory) {
  EXPECT_EQ(sheet.CategoryCount(QStringLiteral("CATEGORY_1_1")), 0);  // before any count
  // The counts are a snapshot taken on request, so this has to be called again after the menus
  // change.
  sheet.ResetCounts();
  // Menus 5 and 9. Menu 3 is counted under the empty key, and menu 4 is left out because it is not
  // for sale.
  EXPECT_EQ(sheet.CategoryCount(QStringLiteral("CATEGORY_1_1")), 2);
  EXPECT_EQ(sheet.CategoryCount(QString()), 1);
  EXPECT_EQ(sheet.CategoryCount(QStringLiteral("CATEGORY_1_2")), 0);
  // Categories are looked up with regard to case, unlike the menu keys in FindMenu.
  EXPECT_EQ(sheet.CategoryCount(QStringLiteral("category_1_1")), 0);

  sheet.Menus().Delete(0);
  sheet.ResetCounts();
  // The count starts afresh on each call: menu 5 was removed, which leaves menu 9 and the number
  // 1.
  EXPECT_EQ(sheet.CategoryCount(QStringLiteral("CATEGORY_1_1")), 1);
  // The counts are not part of a copy.
  TMenuSheet copy;
  copy.Assign(&sheet);
  EXPECT_EQ(copy.CategoryCount(QStringLiteral("CATEGORY_1_1")), 0);
}

TEST_F(MenuSheet, CopyCompareAndJson) {
  sheet.SetShopID(3);
  sheet.SetShopKey(QStringLiteral("1_3"));
  sheet.SetKind(mskStock);
  sheet.SetIsAuto(false);
  TMenuSheet copy;
  copy.Assign(&sheet);
  EXPECT_TRUE(copy.Equals(&sheet));
  ASSERT_EQ(copy.Menus().Count(), 4);
  EXPECT_NE(copy.Menus()[0], sheet.Menus()[0]);
  // Index 3 is menu 4, the one not for sale, so this really changes something. The menus of the
  // copy are its own, and the sheet stays as it was.
  copy.Menus()[3]->SetForSale(true);
  EXPECT_FALSE(copy.Equals(&sheet));

  const QString text = sheet.ToJsonString();
  // Manages is 4 + 8 + 32 = 44 for usage, visibility and price, the default set.
  EXPECT_TRUE(text.contains(QStringLiteral(
      "\"Barcode\":\"\",\"ShopID\":3,\"ShopKey\":\"1_3\",\"IsAuto\":false,\"Manages\":44,"
      "\"Kind\":1,\"Menus\":[{\"Class\":\"TSaleMenu\",\"ID\":5,")));
  TMenuSheet read;
  read.Menus().Add(std::make_unique<TSaleMenu>());
  ASSERT_TRUE(read.SetJsonString(text));
  EXPECT_TRUE(read.Equals(&sheet));
  // 4095 asks for all twelve properties, and the sheet keeps 0x3FC, its bits 2 to 9. The text has
  // no menus, so those read before are removed.
  ASSERT_TRUE(read.SetJsonString(QStringLiteral("{\"Manages\":4095}")));
  EXPECT_EQ(read.Menus().Count(), 0);
  EXPECT_EQ(MenuPropsToInt(read.Manages()), 0x3FC);

  auto differs = [&](auto AChange) {
    auto other = TMenuSheet::CreateFrom(&sheet);
    AChange(*other);
    return !sheet.Equals(other.get());
  };
  EXPECT_FALSE(differs([](TMenuSheet&) {}));
  EXPECT_TRUE(differs([](TMenuSheet& m) { m.SetShopID(4); }));
  EXPECT_TRUE(differs([](TMenuSheet& m) { m.SetShopKey(QStringLiteral("1_4")); }));
  EXPECT_TRUE(differs([](TMenuSheet& m) { m.SetKind(mskSale); }));
  EXPECT_TRUE(differs([](TMenuSheet& m) { m.SetIsAuto(true); }));
  EXPECT_TRUE(differs([](TMenuSheet& m) { m.SetManages(TMenuManages{mpPrice}); }));
  // The same menus in another order make the sheets unequal.
  EXPECT_TRUE(differs([](TMenuSheet& m) { m.Menus().Exchange(0, 1); }));
}

// --- smaller kinds -----------------------------------------------------------------

TEST(MenuRank, PriceBandIncludesBothBounds) {
  TMenuRank rank;
  EXPECT_EQ(rank.MasterType(), QStringLiteral("MENURANK"));
  EXPECT_EQ(rank.TaxType(), ttExclude);
  // A new rank has both bounds at 0, so 0 is the one price it accepts.
  EXPECT_TRUE(rank.InPrice(0));
  EXPECT_FALSE(rank.InPrice(1));
  EXPECT_FALSE(rank.InPrice(-1));
  rank.SetMinPrice(1000);
  rank.SetMaxPrice(12000);
  EXPECT_TRUE(rank.InPrice(1000));
  EXPECT_TRUE(rank.InPrice(12000));
  EXPECT_FALSE(rank.InPrice(999));
  EXPECT_FALSE(rank.InPrice(12001));

  rank.SetName(QStringLiteral("松"));
  // Name and band are joined without a separator, and the amounts are grouped, unlike the bounds
  // in the text of a TCycle.
  EXPECT_EQ(rank.Information(), QStringLiteral("松1,000 円 ～ 12,000 円"));
  rank.SetTaxType(ttInclude);
  EXPECT_TRUE(rank.ToJsonString().endsWith(
      QStringLiteral("\"Barcode\":\"\",\"TaxType\":2,\"MinPrice\":1000,\"MaxPrice\":12000}")));
  TMenuRank read;
  ASSERT_TRUE(read.SetJsonString(rank.ToJsonString()));
  EXPECT_TRUE(read.Equals(&rank));
  read.SetMinPrice(999);
  EXPECT_FALSE(read.Equals(&rank));
}

TEST(MenuService, MenuKindsOfAVisit) {
  TService service;
  EXPECT_EQ(service.MasterType(), QStringLiteral("SERVICE"));
  EXPECT_EQ(service.MenuKinds(), (TMenuKinds{mkTech, mkItem}));
  service.SetName(QStringLiteral("通常来店"));
  EXPECT_EQ(service.Information(), QStringLiteral("通常来店(技術,店販)"));
  service.SetMenuKinds(TMenuKinds{mkCourse, mkElse});
  service.BuildProperties();
  // Index 18 is the first line after the inherited ones. The sheet separates the captions by
  // blanks and ends with one, while the information text uses commas.
  EXPECT_EQ(service.Properties().Strings(18), QStringLiteral("メニュー種別=コース その他 "));
  EXPECT_TRUE(
      service.ToJsonString().endsWith(QStringLiteral("\"Barcode\":\"\",\"MenuKinds\":12}")));

  TService read;
  ASSERT_TRUE(read.SetJsonString(service.ToJsonString()));
  EXPECT_TRUE(read.Equals(&service));
  // 17 is 1 + 16. Bit 4 belongs to no kind, so mkTech alone remains.
  ASSERT_TRUE(read.SetJsonString(QStringLiteral("{\"MenuKinds\":17}")));
  EXPECT_EQ(read.MenuKinds(), TMenuKinds{mkTech});
  EXPECT_FALSE(read.Equals(&service));
}

TEST(MenuWork, TimedPricedStep) {
  TWork work;
  EXPECT_EQ(work.MasterType(), QStringLiteral("WORK"));
  work.SetName(QStringLiteral("シャンプー"));
  work.SetMinutes(15);
  // The information text shows points grouped and with two decimals, so 1234.5 becomes 1,234.50.
  work.SetPoint(1234.5);
  work.SetPrice(TPrice(1000, 100, 1100));
  EXPECT_EQ(work.Information(),
            QStringLiteral("シャンプー 15 分 / 1,234.50 ポイント / 1000;100;1100 "));
  // The sheet drops the decimals and shows 12, whereas the JSON below keeps 12.4.
  work.SetPoint(12.4);
  work.BuildProperties();
  EXPECT_EQ(Lines(work.Properties()).mid(18),
            QStringList({"作業ポイント=12", "作業金額=1000", "作業時間=15"}));
  EXPECT_TRUE(work.ToJsonString().endsWith(QStringLiteral(
      "\"Barcode\":\"\",\"Price\":{\"WithoutTax\":1000,\"Tax\":100,\"WithTax\":1100},"
      "\"Point\":12.4,\"Minutes\":15}")));

  TWork read;
  ASSERT_TRUE(read.SetJsonString(work.ToJsonString()));
  EXPECT_TRUE(read.Equals(&work));
  // The amount without tax and the tax are the same as before; the amount with tax alone makes the
  // works differ.
  read.SetPrice(TPrice(1000, 100, 1000));
  EXPECT_FALSE(read.Equals(&work));
  // A price that is missing from the text is reset to zero, while missing points keep their value.
  ASSERT_TRUE(read.SetJsonString(QStringLiteral("{\"Minutes\":20}")));
  EXPECT_EQ(read.Price(), TPrice());
  EXPECT_EQ(read.Point(), 12.4);

  // A slip's work entry is made from a master work: the shared part is copied.
  auto fromMenu = TWork::CreateFrom(&read);
  EXPECT_TRUE(fromMenu->Equals(&read));
}

TEST(AggregateCategory, ParameterIsTheValueAsNumber) {
  TAggregateCategory category;
  EXPECT_EQ(category.MasterType(), QStringLiteral("AGGREGATE"));
  EXPECT_EQ(category.MenuKind(), mkTech);
  EXPECT_EQ(category.Parameter(), 0);
  category.SetValue(QStringLiteral("4"));
  EXPECT_EQ(category.Parameter(), 4);
  category.SetValue(QStringLiteral("x"));
  // The parameter is worked out from the text of the inherited value, and a text that is not a
  // number gives 0 rather than an error.
  EXPECT_EQ(category.Parameter(), 0);

  category.SetMenuKind(mkItem);
  EXPECT_TRUE(category.ToJsonString().endsWith(QStringLiteral("\"Barcode\":\"\",\"MenuKind\":1}")));
  TAggregateCategory read;
  ASSERT_TRUE(read.SetJsonString(category.ToJsonString()));
  EXPECT_TRUE(read.Equals(&category));
  read.SetMenuKind(mkElse);
  EXPECT_FALSE(read.Equals(&category));
  category.BuildProperties();
  EXPECT_EQ(category.Properties().Strings(18), QStringLiteral("メニュー種別=店販"));
}

}  // namespace
}  // namespace pelok
