#include "ui/toolkit/commondialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "databases/masterdatabase.h"
#include "lib/shops.h"
#include "tests/support/databasefixture.h"
#include "tests/ui/toolkit/doubles.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/resources.h"

namespace pelok {
namespace {

class CommonDialogTest : public test::TAccountDatabaseTest {
 protected:
  void SetUp() override {
    test::TAccountDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    CreateSchemaTables("company_common.sql");
    CreateSchemaTables("company_masters.sql");
    CreateSchemaTables("company_customers.sql");
    SetUpAccount(1, 0, "1_0");
    FDb = std::make_unique<TMasterDatabase>(&FAccount, false);
    TCommonDlg::SetDatabase(FDb.get());
    // The icons the build painted beside the test program.
    FModule = std::make_unique<TResourceModule>(QCoreApplication::applicationDirPath(),
                                                QCoreApplication::applicationDirPath());
    SetResourceModule(FModule.get());
  }
  void TearDown() override {
    DialogHolder().Clear();
    TCommonDlg::SetDatabase(nullptr);
    SetResourceModule(nullptr);
    FDb.reset();
    test::TAccountDatabaseTest::TearDown();
  }
  void AddShop(int AID, const QString& AName, int ASortIndex) {
    TShop shop;
    shop.SetID(AID);
    shop.SetKey(QStringLiteral("1_%1").arg(AID));
    shop.SetName(AName);
    shop.SetSortIndex(ASortIndex);
    FDb->SaveShop(&shop);
  }
  // Plays one run: checks what the dialog shows, picks line ALine (-1 keeps the preselected
  // one) and presses OK or Cancel.
  void ExpectRun(int ALine, bool AOk, QStringList* ALines = nullptr, QString* APrompt = nullptr) {
    FRunner.Expect([=](QDialog& ADialog) {
      auto& dialog = static_cast<TCommonDlg&>(ADialog);
      EXPECT_EQ(dialog.windowTitle(), "店舗の選択");
      EXPECT_EQ(dialog.PageMain()->currentIndex(), int(dtShopSelect));
      EXPECT_FALSE(dialog.ImagePicture()->pixmap().isNull());
      if (ALines) {
        ALines->clear();
        for (int i = 0; i < dialog.ComboShop()->count(); ++i)
          *ALines << dialog.ComboShop()->itemText(i) +
                         (i == dialog.ComboShop()->currentIndex() ? "*" : "");
      }
      if (APrompt) *APrompt = dialog.LabelShopPrompt()->text();
      if (ALine >= 0) dialog.ComboShop()->setCurrentIndex(ALine);
      (AOk ? dialog.ButtonOK() : dialog.ButtonCancel())->click();
      return int(mrNone);
    });
  }

  std::unique_ptr<TMasterDatabase> FDb;
  std::unique_ptr<TResourceModule> FModule;
  test::TScriptedModalRunner FRunner;
  test::TScriptedMessageBoxes FBoxes;
};

TEST_F(CommonDialogTest, ShopSelectionListsTheShopsAndReturnsTheChosenOne) {
  AddShop(1, "本店", 2);
  AddShop(2, "駅前店", 1);
  QStringList lines;
  QString prompt;

  // Forced, with a key nobody has: the first shop is preselected, no "(未選択)".
  TShopSelectParam param;
  param.ShopKey = "1_9";
  param.ForceSelect = true;
  param.Prompt = "使用する店舗を選択してください";
  ExpectRun(1, true, &lines, &prompt);
  ASSERT_TRUE(TCommonDlg::ExecuteShopSelect(param));
  EXPECT_EQ(lines, QStringList({"駅前店*", "本店"}));
  EXPECT_EQ(prompt, "使用する店舗を選択してください");
  EXPECT_EQ(param.ShopKey, "1_1");
  EXPECT_EQ(param.Name, "本店");

  // Not forced: the not-selected line comes first and is a valid answer; the default prompt.
  TShopSelectParam open;
  open.ShopKey = "1_1";
  ExpectRun(0, true, &lines, &prompt);
  ASSERT_TRUE(TCommonDlg::ExecuteShopSelect(open));
  EXPECT_EQ(lines, QStringList({"(未選択)", "駅前店", "本店*"}));
  EXPECT_EQ(prompt, "店舗を選択してください");
  EXPECT_EQ(open.ShopKey, "");
  EXPECT_EQ(open.Name, "(未選択)");

  // Cancel leaves the answers as they were.
  ExpectRun(2, false);
  EXPECT_FALSE(TCommonDlg::ExecuteShopSelect(param));
  EXPECT_EQ(param.ShopKey, "1_1");
  EXPECT_TRUE(FBoxes.Boxes().empty());
}

TEST_F(CommonDialogTest, AForcedSelectionWithoutShopsSaysSoAndEndsAsOnCancel) {
  TShopSelectParam param;
  param.ShopKey = "keep";
  param.ForceSelect = true;
  QStringList lines;
  ExpectRun(-1, true, &lines);
  FBoxes.Expect(mrOk);
  EXPECT_FALSE(TCommonDlg::ExecuteShopSelect(param));
  EXPECT_TRUE(lines.isEmpty());
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "店舗が登録されていません");
  EXPECT_EQ(param.ShopKey, "keep");

  // Without a database nothing is shown at all.
  TCommonDlg::SetDatabase(nullptr);
  EXPECT_FALSE(TCommonDlg::ExecuteShopSelect(param));
  EXPECT_EQ(FRunner.Runs(), 1);
}

TEST(CommonDialogKinds, EachKindHasItsCaptionAndPicture) {
  EXPECT_EQ(TCommonDlg::DialogCaption(dtShopSelect), "店舗の選択");
  EXPECT_EQ(TCommonDlg::DialogImageName(dtShopSelect), "home");
  EXPECT_EQ(TCommonDlg::DialogCaption(dtStaffSearch), "スタッフの選択");
  EXPECT_EQ(TCommonDlg::DialogImageName(dtStaffSearch), "android-expand");
  EXPECT_EQ(TCommonDlg::DialogImageName(dtTimeRangeInput), "android-contract");
  EXPECT_EQ(TCommonDlg::DialogCaption(TDialogType(DialogTypeCount)), "");
}

}  // namespace
}  // namespace pelok
