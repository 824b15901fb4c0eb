/*
 * Runs the memo list dialog modally under a script: a handler queued with FModals.Expect inspects
 * and drives the dialog while Execute is running, and the checks after Execute read the state that
 * is left. The fixture fills one list with two visible memos and a hidden one, which the tests
 * hand to Execute with a kind. Queue the handler before calling Execute.
 */
#include "ui/common/linememodialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "lib/linememos.h"
#include "tests/support/testicons.h"
#include "tests/support/uidoubles.h"

namespace pelok {
namespace {

class LineMemoDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FMemos.AddMemo("前回カラーで頭皮に刺激あり");
    // Sits between the visible memos, so the row check also proves that their order survives the
    // skipped one.
    FMemos.AddMemo("非表示のメモ")->SetVisible(false);
    FMemos.AddMemo("未収金があります")->SetImageIndex(FIcons.Module().ImageIndex("calculator", 18));
    FDialog.Initialize();
  }
  QStringList Rows() {
    QStringList rows;
    QTreeWidget* list = FDialog.ListViewMemo();
    for (int i = 0; i < list->topLevelItemCount(); ++i) rows << list->topLevelItem(i)->text(0);
    return rows;
  }

  test::TTestIcons FIcons;
  test::TScriptedModalRunner FModals;
  TLineMemoList FMemos;
  TLineMemoDialog FDialog;
};

TEST_F(LineMemoDialogTest, ListsTheVisibleMemosUnderTheKindsCaption) {
  EXPECT_EQ(FDialog.windowTitle(), "メモの一覧");
  EXPECT_TRUE(FDialog.ButtonCancel()->isHidden());
  FDialog.SetMsg("この伝票には注意事項があります");
  FModals.Expect([&](QDialog&) {
    EXPECT_EQ(FDialog.windowTitle(), "注意事項の一覧");
    EXPECT_EQ(Rows(), QStringList({"前回カラーで頭皮に刺激あり", "未収金があります"}));
    EXPECT_FALSE(FDialog.LabelMsg()->isHidden());
    EXPECT_FALSE(FDialog.ListViewMemo()->topLevelItem(0)->icon(0).isNull());
    EXPECT_TRUE(FDialog.CBoxClear()->isHidden());
    FDialog.CBoxClear()->setChecked(true);
    FDialog.ButtonOK()->click();
    // mrNone leaves the result to the button clicked above.
    return int(mrNone);
  });
  EXPECT_TRUE(FDialog.Execute(lmkWarning, &FMemos));
  // The box was hidden: no clearing, whatever its state.
  EXPECT_FALSE(FDialog.IsClear());

  TLineMemoList none;
  FModals.Expect([&](QDialog&) {
    EXPECT_EQ(Rows(), QStringList());
    return int(mrNone);
  });
  FDialog.Execute(lmkError, &none);
  EXPECT_EQ(FDialog.windowTitle(), "エラー情報の一覧");
}

TEST_F(LineMemoDialogTest, TheClearBoxAnswersOnlyOnOK) {
  FDialog.SetEnabledClear(true);
  FModals.Expect([&](QDialog&) {
    EXPECT_FALSE(FDialog.CBoxClear()->isHidden());
    FDialog.CBoxClear()->setChecked(true);
    FDialog.ButtonOK()->click();
    return int(mrNone);
  });
  EXPECT_TRUE(FDialog.Execute(lmkNotice, &FMemos));
  EXPECT_TRUE(FDialog.IsClear());

  // Closed with its close box: false, IsClear as it was.
  FModals.Expect([&](QDialog& ADialog) {
    FDialog.CBoxClear()->setChecked(false);
    ADialog.reject();
    return int(mrNone);
  });
  // IsClear is still true from the first run, although the handler has unticked the box.
  EXPECT_FALSE(FDialog.Execute());
  EXPECT_TRUE(FDialog.IsClear());

  // Setting the box again unticks it.
  FDialog.CBoxClear()->setChecked(true);
  // The value was already true, so the reset must not depend on a change.
  FDialog.SetEnabledClear(true);
  EXPECT_FALSE(FDialog.CBoxClear()->isChecked());
}

}  // namespace
}  // namespace pelok
