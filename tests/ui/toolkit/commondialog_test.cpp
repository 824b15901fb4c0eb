/*
 * Runs the shop selection of TCommonDlg against the fixture's database. A test saves shops, queues
 * a scripted run, then calls ExecuteShopSelect, which fills the parameter on OK and leaves it
 * alone otherwise. The script has to be queued first, as it plays inside that call. A separate
 * test reads the captions and picture names without opening a dialog.
 */
#include "ui/toolkit/commondialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "lib/shops.h"
#include "tests/support/screenfixture.h"
#include "ui/toolkit/dialogholder.h"

namespace pelok {
namespace {

class CommonDialogTest : public test::TScreenTest {
 protected:
  // The key is built from the ID, so shop 1 gets "12_1". The sort index, not the ID, decides the
  // place in the list.
  void AddShop(int AID, const QString& AName, int ASortIndex) {
    TShop shop;
    shop.SetID(AID);
    shop.SetKey(QStringLiteral("12_%1").arg(AID));
    shop.SetName(AName);
    shop.SetSortIndex(ASortIndex);
    FDb->SaveShop(&shop);
  }
  // Plays one run: checks what the dialog shows, picks line ALine (-1 keeps the preselected
  // one) and presses OK or Cancel.
  void ExpectRun(int ALine, bool AOk, QStringList* ALines = nullptr, QString* APrompt = nullptr) {
    // Captures by value because the script runs after this function has returned. The strings
    // behind ALines and APrompt belong to the test and must live until the run is over.
    FModals.Expect([=](QDialog& ADialog) {
      auto& dialog = static_cast<TCommonDlg&>(ADialog);
      EXPECT_EQ(dialog.windowTitle(), "店舗の選択");
      EXPECT_EQ(dialog.PageMain()->currentIndex(), int(dtShopSelect));
      EXPECT_FALSE(dialog.ImagePicture()->pixmap().isNull());
      // Recorded before ALine is applied, so the "*" marks the line the dialog preselected, not
      // the one picked by the script.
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
};

TEST_F(CommonDialogTest, ShopSelectionListsTheShopsAndReturnsTheChosenOne) {
  AddShop(1, "本店", 2);
  AddShop(2, "駅前店", 1);
  QStringList lines;
  QString prompt;

  // Forced, with a key nobody has: the first shop is preselected, no "(未選択)".
  TShopSelectParam param;
  param.ShopKey = "12_9";
  param.ForceSelect = true;
  param.Prompt = "使用する店舗を選択してください";
  ExpectRun(1, true, &lines, &prompt);
  ASSERT_TRUE(TCommonDlg::ExecuteShopSelect(param));
  EXPECT_EQ(lines, QStringList({"駅前店*", "本店"}));
  EXPECT_EQ(prompt, "使用する店舗を選択してください");
  EXPECT_EQ(param.ShopKey, "12_1");
  EXPECT_EQ(param.Name, "本店");

  // Not forced: the not-selected line comes first and is a valid answer; the default prompt.
  TShopSelectParam open;
  open.ShopKey = "12_1";
  ExpectRun(0, true, &lines, &prompt);
  ASSERT_TRUE(TCommonDlg::ExecuteShopSelect(open));
  EXPECT_EQ(lines, QStringList({"(未選択)", "駅前店", "本店*"}));
  EXPECT_EQ(prompt, "店舗を選択してください");
  // An empty key comes with a true result here, so a caller tells this answer from Cancel by the
  // return value, not by the key.
  EXPECT_EQ(open.ShopKey, "");
  EXPECT_EQ(open.Name, "(未選択)");

  // Cancel leaves the answers as they were.
  ExpectRun(2, false);
  EXPECT_FALSE(TCommonDlg::ExecuteShopSelect(param));
  EXPECT_EQ(param.ShopKey, "12_1");
  EXPECT_TRUE(FBoxes.Boxes().empty());
}

TEST_F(CommonDialogTest, AForcedSelectionWithoutShopsSaysSoAndEndsAsOnCancel) {
  TShopSelectParam param;
  // A marker value: finding it unchanged afterwards shows that the failed run wrote nothing.
  param.ShopKey = "keep";
  param.ForceSelect = true;
  QStringList lines;
  // There is no line to pick, so OK is pressed on an empty list; that brings up the box, and the
  // call returns false.
  ExpectRun(-1, true, &lines);
  FBoxes.Expect(mrOk);
  EXPECT_FALSE(TCommonDlg::ExecuteShopSelect(param));
  EXPECT_TRUE(lines.isEmpty());
  ASSERT_EQ(FBoxes.Boxes().size(), 1u);
  EXPECT_EQ(FBoxes.Boxes()[0].Text, "店舗が登録されていません");
  EXPECT_EQ(param.ShopKey, "keep");

  // Without a database in its context nothing is shown at all.
  const TUIContext noDatabase;
  DialogHolder().Clear();
  DialogHolder().SetContext(&noDatabase);
  EXPECT_FALSE(TCommonDlg::ExecuteShopSelect(param));
  // Still the one run from above: the second call returned false without opening a dialog, and no
  // script was queued for it.
  EXPECT_EQ(FModals.Runs(), 1);
}

// Uses no fixture, since both lookups are static and need neither a dialog nor a database.
TEST(CommonDialogKinds, EachKindHasItsCaptionAndPicture) {
  EXPECT_EQ(TCommonDlg::DialogCaption(dtShopSelect), "店舗の選択");
  EXPECT_EQ(TCommonDlg::DialogImageName(dtShopSelect), "home");
  EXPECT_EQ(TCommonDlg::DialogCaption(dtStaffSearch), "スタッフの選択");
  EXPECT_EQ(TCommonDlg::DialogImageName(dtStaffSearch), "android-expand");
  EXPECT_EQ(TCommonDlg::DialogImageName(dtTimeRangeInput), "android-contract");
  // The count cast to a kind has no caption of its own and gets an empty string.
  EXPECT_EQ(TCommonDlg::DialogCaption(TDialogType(DialogTypeCount)), "");
}

}  // namespace
}  // namespace pelok
