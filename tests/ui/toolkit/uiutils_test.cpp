/*
 * Checks the helpers that fill menus, fit buttons to their captions and apply the default look.
 * The menu tests save shops, staff and subsidiaries through a database, build a QMenu from a
 * context pointing to that database and the account, and compare it as the text lines of Describe,
 * so that order, nesting, tags and hints are checked together. The other tests work on widgets
 * alone.
 */
#include "ui/toolkit/uiutils.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFontInfo>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "databases/pelokdatabase.h"
#include "lib/masterfactory.h"
#include "lib/masteritems.h"
#include "lib/menumasters.h"
#include "lib/shops.h"
#include "lib/staffs.h"
#include "tests/support/databasefixture.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/uicontext.h"

namespace pelok {
namespace {

// A menu as lines "caption|Tag|Hint", sub-menus indented, separators "-", disabled
// entries marked "(off)", column starts "(break)".
QStringList Describe(const QMenu* AMenu, const QString& AIndent = QString()) {
  QStringList lines;
  for (const QAction* action : AMenu->actions()) {
    if (action->isSeparator()) {
      lines << AIndent + "-";
      continue;
    }
    QString line = AIndent + action->text() + "|" + QString::number(ObjectTag(action)) + "|" +
                   ObjectHint(action);
    if (!action->isEnabled()) line += " (off)";
    if (ObjectBreak(action)) line += " (break)";
    lines << line;
    // The entries of a sub-menu follow their parent's line directly, two spaces deeper for each
    // level, so a flat list comparison also proves the nesting.
    if (action->menu()) lines += Describe(action->menu(), AIndent + "  ");
  }
  return lines;
}

// Every test starts without shops or staff of its own making; those that need the sample company
// call Company() first. The account's own shop is 1, key 1060_1, which decides the subsidiary that
// counts as the own one.
class MenuTest : public test::TAccountDatabaseTest {
 protected:
  void SetUp() override {
    test::TAccountDatabaseTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be asked for before its database is used.
    if (HasFatalFailure()) return;
    CreateSchemaTables("all_master_calendar.sql");
    CreateSchemaTables("company_masters.sql");
    CreateSchemaTables("company_customers.sql");
    SetUpAccount(1060, 1, "1060_1_ws");
    FDb = std::make_unique<TPelokDatabase>(&FAccount, false);
    FContext.SetDatabase(FDb.get());
    FContext.SetAccount(&FAccount);
  }
  QString Subsidiary(const QString& AName) {
    auto item = CreateMasterItem("SUBSIDIARY");
    item->SetName(AName);
    FDb->SaveMaster(item.get());
    return item->Key();
  }
  // The key follows from the ID (3 gives 1060_3), and the sort index equals the ID, so the menus
  // list the shops in ID order.
  void Shop(int AID, const QString& AName, const QString& ASubsidiary, bool ADeleted = false,
            bool AVisible = true) {
    TShop shop;
    shop.SetID(AID);
    shop.SetKey(QStringLiteral("1060_%1").arg(AID));
    shop.SetName(AName);
    shop.SetSortIndex(AID);
    shop.SetSubsidiaryKey(ASubsidiary);
    shop.SetDeleted(ADeleted);
    shop.SetVisible(AVisible);
    FDb->SaveShop(&shop);
  }
  void Staff(int AShopID, const QString& AFamily, bool ADeleted = false) {
    TStaff staff;
    staff.SetFamilyName(AFamily);
    staff.SetFirstName("一");
    staff.SetShopKey(QStringLiteral("1060_%1").arg(AShopID));
    FDb->SaveStaff(&staff);
    // The key is not set here, so the deletion can only come after the save and takes the key from
    // the saved item.
    if (ADeleted) FDb->DeleteStaff(staff.Key());
  }
  // Two subsidiaries; the own shop 1 and shop 2 in A, shop 3 in B, shop 4 in none, a
  // deleted shop 5 and an invisible shop 6.
  void Company() {
    FSubA = Subsidiary("東エリア");
    FSubB = Subsidiary("西エリア");
    Shop(1, "本店", FSubA);
    Shop(2, "二号店", FSubA);
    Shop(3, "三号店", FSubB);
    Shop(4, "四号店", "");
    Shop(5, "閉店", FSubB, true);
    Shop(6, "非表示", FSubB, false, false);
    // The expected keys STAFF_1060_1 to STAFF_1060_4 follow the order of these saves. A new staff
    // member put before 田中 would shift them; the three who must not appear in a menu therefore
    // come last.
    Staff(1, "佐藤");
    Staff(1, "鈴木");
    Staff(2, "高橋");
    Staff(3, "田中");
    Staff(1, "退職", true);
    Staff(5, "閉店者");
    Staff(6, "非表示者");
  }

  // Members are destroyed in reverse order, so the menu and the context that points to the
  // database go before the database itself.
  std::unique_ptr<TPelokDatabase> FDb;
  TUIContext FContext;
  QString FSubA, FSubB;
  QMenu FMenu;
};

TEST_F(MenuTest, ShopMenuPutsOtherSubsidiariesIntoGroupsAndTheOwnAtTheTop) {
  Company();
  QStringList clicked;
  TUIUtils::BuildShopMenu(
      &FMenu, FContext, "全店舗", -1, [&](QAction* A) { clicked << ObjectHint(A); }, true, 0);
  // Shops 1 and 2 share the own subsidiary and shop 4 has none, so they stay at the top; shop 3
  // goes into the group of its subsidiary, whose entry has tag 9. Shops 5 and 6 are left out.
  EXPECT_EQ(Describe(&FMenu),
            QStringList({"全店舗|1|", "本店|0|1060_1", "二号店|0|1060_2", "四号店|0|1060_4",
                         "西エリア|9|" + FSubB, "  三号店|0|1060_3"}));
  // Index 4 is the group 西エリア and its first entry is shop 3; the handler must receive clicks from
  // inside a group as well as from the top level.
  FMenu.actions()[4]->menu()->actions()[0]->trigger();
  FMenu.actions()[1]->trigger();
  EXPECT_EQ(clicked, QStringList({"1060_3", "1060_1"}));

  // Without groups, and built again into the same menu: nothing of the first build stays.
  TUIUtils::BuildShopMenu(&FMenu, FContext, "", -1, nullptr, false, 2);
  // A wrap count of 2 starts a new column at index 2, the third shop.
  EXPECT_EQ(Describe(&FMenu), QStringList({"本店|0|1060_1", "二号店|0|1060_2",
                                           "三号店|0|1060_3 (break)", "四号店|0|1060_4"}));
}

TEST_F(MenuTest, ShopMenuWithoutTheOwnShopPutsEveryShopAtTheTop) {
  Company();
  // No shop 9 is saved, so there is no own subsidiary to compare with, and the list stays flat
  // although groups are asked for.
  FAccount.SetShopID(9);
  TUIUtils::BuildShopMenu(&FMenu, FContext, "", -1, nullptr, true, 0);
  EXPECT_EQ(Describe(&FMenu), QStringList({"本店|0|1060_1", "二号店|0|1060_2", "三号店|0|1060_3",
                                           "四号店|0|1060_4"}));
}

TEST_F(MenuTest, StaffMenuCases) {
  Company();
  struct TCase {
    const char* Name;
    QString CurShop;
    bool OtherShops, Subsidiaries;
    QStringList Expected;
  };
  // The current shop's staff stand directly in the menu, other shops become sub-menus, and a shop
  // without staff, such as 四号店, is disabled. The table reads FSubB, so Company() has to run before
  // it is built.
  const std::vector<TCase> cases = {
      {"all shops with groups",
       "1060_1",
       true,
       true,
       {"未選択|1|", "-", "スタッフ検索...|5|スタッフを名前で絞り込んで選択します",
        "佐藤 一|1|STAFF_1060_1", "鈴木 一|1|STAFF_1060_2", "-", "二号店|0|1060_2",
        "  高橋 一|1|STAFF_1060_3", "四号店|0|1060_4 (off)", "西エリア|9|" + FSubB,
        "  三号店|0|1060_3", "    田中 一|1|STAFF_1060_4"}},
      {"own shop only",
       "1060_1",
       false,
       true,
       {"未選択|1|", "-", "スタッフ検索...|5|スタッフを名前で絞り込んで選択します",
        "佐藤 一|1|STAFF_1060_1", "鈴木 一|1|STAFF_1060_2"}},
      {"another current shop without groups",
       "1060_3",
       true,
       false,
       {"未選択|1|", "-", "スタッフ検索...|5|スタッフを名前で絞り込んで選択します",
        "田中 一|1|STAFF_1060_4", "-", "本店|0|1060_1", "  佐藤 一|1|STAFF_1060_1",
        "  鈴木 一|1|STAFF_1060_2", "二号店|0|1060_2", "  高橋 一|1|STAFF_1060_3",
        "四号店|0|1060_4 (off)"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // All cases build into the same menu, so entries left from the case before would break the
    // comparison. The 5 is the tag expected on the search entry.
    TUIUtils::BuildStaffMenu(&FMenu, FContext, c.CurShop, "未選択", -1, -1, nullptr, c.OtherShops,
                             c.Subsidiaries, 5, 0);
    EXPECT_EQ(Describe(&FMenu), c.Expected);
  }
}

TEST_F(MenuTest, StaffMenuOfASingleShopShowsItsStaffOnlyWhenItIsTheCurrentShop) {
  Shop(1, "本店", "");
  Staff(1, "佐藤");
  // An empty first caption and a search tag of 0 drop both leading entries together with their
  // separators.
  TUIUtils::BuildStaffMenu(&FMenu, FContext, "1060_1", "", -1, -1, nullptr, true, true, 0, 0);
  EXPECT_EQ(Describe(&FMenu), QStringList({"佐藤 一|1|STAFF_1060_1"}));
  // Shop 1060_9 does not exist, and the only saved shop is not offered as a sub-menu even though
  // other shops are asked for.
  TUIUtils::BuildStaffMenu(&FMenu, FContext, "1060_9", "未選択", -1, -1, nullptr, true, true, 7, 0);
  EXPECT_EQ(
      Describe(&FMenu),
      QStringList({"未選択|1|", "-", "スタッフ検索...|7|スタッフを名前で絞り込んで選択します"}));
}

TEST_F(MenuTest, ReloadServicesKeepsTheLiveVisitKinds) {
  for (const char* name : {"カット", "カラー"}) {
    auto item = CreateMasterItem("SERVICE");
    item->SetName(name);
    FDb->SaveMaster(item.get());
  }
  // Keys are numbered in the order of saving, so this deletes カラー and leaves カット.
  FDb->DeleteMaster("SERVICE_1060_2");
  EXPECT_EQ(TUIUtils::ReloadServices(FContext), 1);
  ASSERT_EQ(TUIUtils::Services().Count(), 1);
  EXPECT_EQ(TUIUtils::Services()[0]->Name(), "カット");
}

TEST(MenuWrap, TenOfTwentyStartsAColumnAtIndexTenOnly) {
  QMenu menu;
  for (int i = 0; i < 20; ++i) menu.addAction(QString::number(i));
  TUIUtils::ApplyWrap(&menu, 10);
  QList<int> breaks;
  for (int i = 0; i < 20; ++i)
    if (ObjectBreak(menu.actions()[i])) breaks << i;
  EXPECT_EQ(breaks, QList<int>({10}));
  // The second call has to take back the break at index 10; with 20 entries a count of 20 needs no
  // second column.
  TUIUtils::ApplyWrap(&menu, 20);
  for (QAction* action : menu.actions()) EXPECT_FALSE(ObjectBreak(action));
  // A count of -1 stands for a default above zero, while 0 stays 0 and means no wrapping.
  EXPECT_GT(TUIUtils::ResolveWrapCount(-1), 0);
  EXPECT_EQ(TUIUtils::ResolveWrapCount(0), 0);
}

TEST(AutoButtonWidth, FollowsTheCaptionMeasuredWithTheFormsFont) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* button = new QPushButton("登録する", &form);
  auto* empty = new QPushButton("", &form);
  auto* tool = new QToolButton(&form);
  tool->setText("印刷");
  layout->addWidget(button);
  const QFontMetrics metrics(form.font());
  // A push button gets room for its caption plus three letters W; the width is both returned and
  // set on the button.
  EXPECT_EQ(TUIUtils::AutoButtonWidth(button), metrics.horizontalAdvance("登録するWWW"));
  EXPECT_EQ(button->width(), metrics.horizontalAdvance("登録するWWW"));
  empty->resize(80, 30);
  // Without a caption the result is 0, yet the button is still changed: its width becomes its
  // height of 30.
  EXPECT_EQ(TUIUtils::AutoButtonWidth(empty), 0);
  EXPECT_EQ(empty->width(), 30);  // square
  EXPECT_EQ(TUIUtils::AutoButtonWidth(tool), metrics.horizontalAdvance("印刷") + 4 + 8 + 32);
  // A button without a form around it is not measured.
  QPushButton alone("孤立");
  alone.resize(50, 20);
  // Here 0 means that nothing was touched, unlike for the empty button above: the width stays 50.
  EXPECT_EQ(TUIUtils::AutoButtonWidth(&alone), 0);
  EXPECT_EQ(alone.width(), 50);
}

TEST(DefaultUISetting, FontSizeColourAndControlDefaults) {
  InstallFontSubstitutions();
  TUIUtils::ResetUISetting();
  QWidget form;
  auto* button = new QPushButton("OK", &form);
  auto* combo = new QComboBox(&form);
  auto* date = new QDateEdit(&form);
  // The property has to be set before the defaults are applied, as they choose the date format by
  // it.
  date->setProperty("longDate", true);
  TUIUtils::ApplyDefaultUISetting(&form);
  EXPECT_EQ(QFontInfo(button->font()).family(), "IPAPGothic");
  EXPECT_EQ(button->font().pixelSize(), 13);  // 10 points at 96 dpi
  EXPECT_EQ(button->height(), 36);
  EXPECT_EQ(combo->maxVisibleItems(), 16);
  date->setDate(QDate(2026, 3, 14));
  EXPECT_EQ(date->text(), " 2026年3月14日(土)");

  struct TColorCase {
    const char* Text;
    QColor Expected;
  };
  // Numbers hold red in the lowest byte and blue in the third: 255 is red and $00FF0000 is blue.
  // Names match in either case, and text that gives no usable colour yields the fallback (1, 2,
  // 3).
  const TColorCase colours[] = {
      {"clRed", QColor(255, 0, 0)},   {"$00FF0000", QColor(0, 0, 255)},
      {"255", QColor(255, 0, 0)},     {"clwhite", QColor(255, 255, 255)},
      {"no colour", QColor(1, 2, 3)}, {"$7FFFFFFF", QColor(1, 2, 3)},
  };
  for (const TColorCase& c : colours)
    EXPECT_EQ(TUIUtils::ColorFromSettingText(c.Text, QColor(1, 2, 3)), c.Expected) << c.Text;
}

}  // namespace
}  // namespace pelok
