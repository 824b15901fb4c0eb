/*
 * Opens the shared relationship editor on a relation between two people, acts on its fields from
 * inside the modal run and then checks what the relation holds. Run ties this together: it sets
 * the relation, queues the action and executes the dialog, so an action's changes can be judged
 * once Run has returned. Accepted edits must reach the relation, and cancelled ones must not.
 */
#include "ui/customers/relationshipeditor.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "lib/birthdays.h"
#include "lib/persons.h"
#include "tests/support/screenfixture.h"

namespace pelok {
namespace {

class RelationShipEditorTest : public test::TScreenTest {
 protected:
  void SetUp() override {
    test::TScreenTest::SetUp();
    FSource.SetFamilyName("山田");
    FSource.SetFirstName("太郎");
    FSource.SetSexuality(sxMale);
    FDest.SetFamilyName("山田");
    FDest.SetFirstName("花子");
    FDest.SetSexuality(sxFemale);
    // The labels below expect an age of 33, which this birthday gives from 1 May 2023 to 30 April
    // 2024. FSource gets no birthday, to cover the label without an age.
    FDest.SetBirthday(TBirthday(EncodeDate(1990, 5, 1)));
  }
  bool Run(THumanRelationShip& ARelation, std::function<int(TRelationShipEditor&)> AAction) {
    TRelationShipEditor& editor = GetRelationShipEditor();
    editor.SetRelationShip(&ARelation);
    // Capturing by reference works because Execute runs the action before Run returns. An action
    // that clicks a button itself returns mrNone; one that just wants the dialog closed returns
    // mrCancel.
    FModals.Expect([&](QDialog&) { return AAction(editor); });
    return editor.Execute();
  }
  static void Choose(QComboBox* ACombo, const QString& AText) {
    // A text that is not in the list gives index -1, which clears the selection.
    ACombo->setCurrentIndex(ACombo->findText(AText));
  }

  TPerson FSource;
  TPerson FDest;
};

TEST_F(RelationShipEditorTest, HeadingAndMemoAreStoredWithTheChosenRelation) {
  THumanRelationShip relation(FSource, FDest, hrFriend);
  ASSERT_TRUE(Run(relation, [](TRelationShipEditor& AEditor) {
    EXPECT_EQ(AEditor.windowTitle(), "人間関係");
    // Without a known birthday only a blank stands before the caption.
    EXPECT_EQ(AEditor.LabelSourceName()->text(), "山田 太郎\n 男性");
    EXPECT_EQ(AEditor.LabelDestName()->text(), "山田 花子\n33 才 女性");
    EXPECT_EQ(AEditor.ComboRelation()->count(), 17);
    EXPECT_EQ(AEditor.ComboRelation()->currentText(), "友人");
    EXPECT_EQ(AEditor.EBoxName()->text(), "");
    Choose(AEditor.ComboRelation(), "親");
    QTest::keyClicks(AEditor.EBoxMemo(), "memo");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(relation.Relation(), hrParent);
  EXPECT_FALSE(relation.HasOtherName());
  // The default word follows gender: 親 with the female FDest reads 母親.
  EXPECT_EQ(relation.Name(), "母親");
  EXPECT_EQ(relation.Memo(), "memo");
  EXPECT_TRUE(GetRelationShipEditor().Modified());

  // A heading replaces the default word; it is shown again at the next opening.
  ASSERT_TRUE(Run(relation, [](TRelationShipEditor& AEditor) {
    EXPECT_EQ(AEditor.ComboRelation()->currentText(), "親");
    AEditor.EBoxName()->insert("ママ");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(relation.Name(), "ママ");
  Run(relation, [](TRelationShipEditor& AEditor) {
    EXPECT_EQ(AEditor.EBoxName()->text(), "ママ");
    return int(mrCancel);
  });
}

TEST_F(RelationShipEditorTest, CancelLeavesTheRelationUntouched) {
  THumanRelationShip relation(FSource, FDest, hrCouple);
  relation.SetMemo("前");
  EXPECT_FALSE(Run(relation, [](TRelationShipEditor& AEditor) {
    // All three fields are changed, so a write made before OK would show in one of the checks
    // below.
    Choose(AEditor.ComboRelation(), "知人");
    AEditor.EBoxName()->setText("同僚");
    AEditor.EBoxMemo()->setText("後");
    AEditor.ButtonCancel()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(relation.Relation(), hrCouple);
  EXPECT_FALSE(relation.HasOtherName());
  EXPECT_EQ(relation.Memo(), "前");
}

TEST_F(RelationShipEditorTest, Screenshot) {
  THumanRelationShip relation(FSource, FDest, hrCouple);
  Run(relation, [](TRelationShipEditor& AEditor) {
    EXPECT_EQ(AEditor.windowTitle(), "人間関係");
    EXPECT_EQ(AEditor.LabelSourceName()->text(), "山田 太郎\n 男性");
    EXPECT_EQ(AEditor.LabelDestName()->text(), "山田 花子\n33 才 女性");
    EXPECT_EQ(AEditor.ComboRelation()->currentText(), "夫婦");
    test::SaveScreenshot(AEditor, "relationship-editor.png");
    return int(mrCancel);
  });
}

}  // namespace
}  // namespace pelok
