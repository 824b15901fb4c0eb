#include "ui/masters/targetlistform.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "lib/scores.h"
#include "tests/ui/masters/stockfixture.h"
#include "ui/common/namededitors.h"
#include "ui/controls/exgrid.h"
#include "ui/masters/targeteditor.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogregistry.h"
#include "ui/toolkit/objecttags.h"

namespace pelok {
namespace {

class TargetListFormTest : public test::TStockScreenTest {
 protected:
  void TearDown() override {
    FForm.reset();
    test::TStockScreenTest::TearDown();
  }
  TTargetListForm& Open(bool AEditor = true) {
    if (AEditor)
      DialogRegistry().Register<TTargetEditor>(QString::fromLatin1(TargetEditorDialog));
    else
      DialogRegistry().Unregister(QString::fromLatin1(TargetEditorDialog));
    FForm = std::make_unique<TTargetListForm>();
    Prepare(*FForm);
    FForm->resize(900, 500);
    FForm->show();
    FForm->RefreshDisplay();
    FForm->SetShopKey("12_3");
    return *FForm;
  }
  void AddTarget(const QString& AShopKey, const QString& AStaffKey, int AYM, const QString& AMemo) {
    TTarget target(AShopKey, AStaffKey, AYM);
    target.SetMemo(AMemo);
    FDb->SaveTarget(target);
  }
  QStringList Lines() {
    QStringList lines;
    for (int row = 1; row < FForm->Grid()->RowCount(); ++row)
      lines << FForm->Grid()->Cells(1, row) + "|" + FForm->Grid()->Cells(3, row) + "|" +
                   FForm->Grid()->Cells(4, row);
    return lines;
  }
  // Expects the target editor, checks its target's name and tax type and answers OK.
  void ExpectEditor(const QString& AName, TTaxType ATaxType, TTaxType AChosen) {
    FModals.Expect([=](QDialog& ADialog) {
      auto& editor = dynamic_cast<TTargetEditor&>(ADialog);
      EXPECT_EQ(editor.LabelName()->text(), AName);
      EXPECT_EQ(editor.Target()->TaxType(), ATaxType);
      SetComboValue(editor.ComboTaxType(), AChosen);
      editor.ButtonOK()->click();
      return int(mrNone);
    });
  }
  void SetMonth(int AYM) {
    TTermData term;
    term.SetYM(AYM);
    FForm->SetTerm(term);
  }
  std::unique_ptr<TTargetListForm> FForm;
};

// The shop and its staff; the targets of the month marked, one of a member of staff of
// another shop added as a row of its own, and only in the months it exists.
TEST_F(TargetListFormTest, RowsOfTheShopAndItsStaffWithTheirTargets) {
  AddTarget("12_3", "", 202504, "店舗目標");
  AddTarget("12_3", FStaffB, 202504, "応援");
  AddTarget("12_4", FStaffA, 202504, "他店");
  TTargetListForm& form = Open();
  SetMonth(202504);
  EXPECT_EQ(form.Title(), "目標管理");
  EXPECT_EQ(Lines(), QStringList({"本店|済|店舗目標", "田中||", "鈴木|済|応援"}));
  EXPECT_FALSE(form.Grid()->Cells(5, 1).isEmpty());
  test::SaveScreenshot(form, "target-list.png");
  SetMonth(202505);
  EXPECT_EQ(Lines(), QStringList({"本店||", "田中||"}));
}

// A first target takes the tax type last used here, and its own becomes the next default.
TEST_F(TargetListFormTest, EnteringATargetForARow) {
  FApplicationSetting->WriteInteger("Target", "TaxType", 2);
  TTargetListForm& form = Open();
  SetMonth(202504);
  ASSERT_TRUE(form.ActionEdit()->isEnabled());
  form.Grid()->FocusCell(1, 2);
  ExpectEditor("田中 2025年04月 の目標", ttInclude, ttExclude);
  form.ActionEdit()->trigger();
  EXPECT_EQ(Lines()[1], "田中|済|");
  EXPECT_EQ(Str("SELECT CONCAT(shopKey,':',staffKey,':',ym,':',taxType) FROM target_legacy"),
            "12_3:" + FStaffA + ":202504:1");
  EXPECT_EQ(FApplicationSetting->ReadInteger("Target", "TaxType", 0), 1);
}

// A member of staff chosen from the menu: with a row, that row is edited without a
// question; without one, after the question, a target for this shop named after it.
TEST_F(TargetListFormTest, AMemberOfStaffChosenFromTheMenu) {
  TTargetListForm& form = Open();
  SetMonth(202504);
  QStringList hints;
  for (QAction* action : form.PopAddOtherShopStaff()->actions()) {
    hints << ObjectHint(action);
    if (action->menu())
      for (QAction* sub : action->menu()->actions()) hints << ObjectHint(sub);
  }
  EXPECT_TRUE(hints.contains(FStaffB));

  FBoxes.Expect(mrYes);
  ExpectEditor("鈴木 2025年04月 の目標(本店)", ttExclude, ttInclude);
  form.AddOtherShopStaffClick(FStaffB);
  EXPECT_EQ(FBoxes.Boxes().back().Text, "鈴木 の本店での目標を追加します\r\nよろしいですか？");
  EXPECT_EQ(Lines(), QStringList({"本店||", "田中||", "鈴木|済|"}));
  // This path keeps the tax type setting as it was.
  EXPECT_EQ(FApplicationSetting->ReadInteger("Target", "TaxType", 0), 0);

  const size_t boxes = FBoxes.Boxes().size();
  FModals.Expect([](QDialog&) { return int(mrCancel); });
  form.AddOtherShopStaffClick(FStaffA);
  EXPECT_EQ(FBoxes.Boxes().size(), boxes);
  EXPECT_EQ(FModals.Runs(), 2);
}

TEST_F(TargetListFormTest, WithoutATargetEditorNothingCanBeEntered) {
  TTargetListForm& form = Open(false);
  EXPECT_FALSE(form.ActionEdit()->isEnabled());
}

}  // namespace
}  // namespace pelok
