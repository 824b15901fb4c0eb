// The settings page of the monthly targets.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>

#include "databases/inifiles.h"
#include "databases/settings/targeteditorsettings.h"
#include "lib/scores.h"
#include "tests/ui/common/settingdialogfixture.h"
#include "ui/common/commondialogparts.h"
#include "ui/common/settingdialog.h"

namespace pelok {
namespace {

class SettingTargetPagesTest : public test::TSettingDialogTest {
 protected:
  static QStringList Checked(const QListWidget* AList) { return commondlg::CheckedTexts(AList); }
  static void CheckOnly(QListWidget* AList, const QStringList& ANames) {
    for (int i = 0; i < AList->count(); ++i)
      AList->item(i)->setCheckState(ANames.contains(AList->item(i)->text()) ? Qt::Checked
                                                                            : Qt::Unchecked);
  }
  bool TabShown(const char* ASheet) {
    auto* tabs = Find<QTabWidget>("PageTargetUsage");
    return tabs->isTabVisible(tabs->indexOf(Find<QWidget>(ASheet)));
  }
  TTargetEditorSettings Stored() { return ReadTargetEditorSettings(*FLocalSetting); }
};

// The lists hold the default items of each kind of target; an empty stored list checks
// every item, and unchecking them all stores the empty text again.
TEST_F(SettingTargetPagesTest, BothListsByDefaultAndAnEmptyChoiceMeansEveryItem) {
  const TTarget shop("SHOP", "", 200001);
  const TTarget staff("", "STAFF", 200001);
  FLocalSetting->WriteInteger("TargetEditor", "TechRateInputType", itBoth);
  FLocalSetting->WriteBool("TargetEditor", "AvgIsAuto", false);
  ASSERT_TRUE(Run({ssTargetInput}, [&] {
    auto* shops = Find<QListWidget>("CLBoxTargetShopUsage");
    auto* staffs = Find<QListWidget>("CLBoxTargetStaffUsage");
    ASSERT_EQ(shops->count(), shop.Items().Count());
    ASSERT_EQ(staffs->count(), staff.Items().Count());
    EXPECT_GT(staffs->count(), shops->count());
    EXPECT_EQ(shops->item(0)->text(), shop.Items()[0]->Name());
    EXPECT_EQ(Checked(shops).size(), shops->count());
    EXPECT_TRUE(TabShown("SheetTargetShopUsage"));
    EXPECT_TRUE(TabShown("SheetTargetStaffUsage"));
    EXPECT_EQ(Find<QTabWidget>("PageTargetUsage")->currentWidget()->objectName(),
              "SheetTargetShopUsage");
    auto* type = Find<QComboBox>("ComboTargetTechRateInputType");
    EXPECT_EQ(type->currentText(), "両方個別で入力する");
    EXPECT_FALSE(Find<QCheckBox>("CBoxTargetAvgIsAuto")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("CBoxTargetTotalIsAuto")->isChecked());
    type->setCurrentIndex(itCount);
    Find<QCheckBox>("CBoxTargetTotalIsAuto")->setChecked(false);
    CheckOnly(shops, {});
    test::SaveScreenshot(Dialog(), "settings-target.png");
  }));
  TTargetEditorSettings stored = Stored();
  EXPECT_EQ(stored.TechRateInputType, itCount);
  EXPECT_FALSE(stored.AvgIsAuto);
  EXPECT_FALSE(stored.TotalIsAuto);
  EXPECT_EQ(stored.ShopUsage, "");
  // The staff list left as shown (every item, for the empty text stored) writes nothing.
  EXPECT_FALSE(FLocalSetting->ValueExists("TargetEditor", "StaffUsage"));
  // Every staff item checked after another choice: all of them are named.
  ASSERT_TRUE(Run({ssTargetInput}, [&] {
    auto* staffs = Find<QListWidget>("CLBoxTargetStaffUsage");
    staffs->item(0)->setCheckState(Qt::Unchecked);
  }));
  ASSERT_TRUE(Run({ssTargetInput}, [&] {
    Find<QListWidget>("CLBoxTargetStaffUsage")->item(0)->setCheckState(Qt::Checked);
  }));
  QStringList all;
  for (const TScoreElement* item : staff.Items()) all << item->Name();
  EXPECT_EQ(Stored().StaffUsage, all.join(','));

  ASSERT_TRUE(Run({ssTargetInput}, [&] {
    auto* shops = Find<QListWidget>("CLBoxTargetShopUsage");
    EXPECT_EQ(Checked(shops).size(), shops->count());
  }));
}

// A caller editing a staff target sees and saves only the staff list; the shop list as
// stored stays, and the checked names keep the list's order.
TEST_F(SettingTargetPagesTest, AStaffTargetShowsAndSavesOnlyTheStaffList) {
  FLocalSetting->WriteString("TargetEditor", "ShopUsage", "総売上");
  FLocalSetting->WriteString("TargetEditor", "StaffUsage", "技術売上,ない項目,総客数");
  ASSERT_TRUE(Run(
      {ssTargetInput},
      [&] {
        EXPECT_FALSE(TabShown("SheetTargetShopUsage"));
        EXPECT_TRUE(TabShown("SheetTargetStaffUsage"));
        EXPECT_EQ(Find<QTabWidget>("PageTargetUsage")->currentWidget()->objectName(),
                  "SheetTargetStaffUsage");
        auto* staffs = Find<QListWidget>("CLBoxTargetStaffUsage");
        EXPECT_EQ(Checked(staffs), QStringList({"総客数", "技術売上"}));
        CheckOnly(Find<QListWidget>("CLBoxTargetShopUsage"), {"総客数"});
        CheckOnly(staffs, {"担当総売上", "総客数"});
      },
      true, "STAFF"));
  EXPECT_EQ(Stored().ShopUsage, "総売上");
  EXPECT_EQ(Stored().StaffUsage, "総客数,担当総売上");

  // A shop target's caller, the other way round.
  ASSERT_TRUE(Run(
      {ssTargetInput},
      [&] {
        EXPECT_TRUE(TabShown("SheetTargetShopUsage"));
        EXPECT_FALSE(TabShown("SheetTargetStaffUsage"));
        CheckOnly(Find<QListWidget>("CLBoxTargetShopUsage"), {"技術客数"});
      },
      true, "SHOP"));
  EXPECT_EQ(Stored().ShopUsage, "技術客数");
  EXPECT_EQ(Stored().StaffUsage, "総客数,担当総売上");
}

}  // namespace
}  // namespace pelok
