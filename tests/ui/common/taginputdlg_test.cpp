#include "ui/common/taginputdlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/support/screenfixture.h"
#include "ui/controls/tagpanel.h"

namespace pelok {
namespace {

class TagInputTest : public test::TScreenTest {
 protected:
  void AddTag(const QString& AName, TTagCategories ACategories, bool ADeleted = false) {
    TTagItem tag;
    tag.SetMasterType("TAG");
    tag.SetName(AName);
    tag.SetCategories(ACategories);
    tag.SetDeleted(ADeleted);
    FDb->SaveMaster(&tag);
  }
  // The tag masters of the database as "name:categories".
  QString StoredTags() {
    return Str(
        "SELECT GROUP_CONCAT(CONCAT(name,':',param1) ORDER BY masterID) FROM master "
        "WHERE masterType='TAG'");
  }
  // One run: types AText and presses OK.
  void TypeAndConfirm(const QString& AText) {
    FModals.Expect([=](QDialog& ADialog) {
      auto& dialog = static_cast<TTagInputDlg&>(ADialog);
      dialog.EBoxTagString()->setText(AText);
      dialog.ButtonOK()->click();
      return int(mrNone);
    });
  }
};

TEST_F(TagInputTest, OnlyTagsUnknownToTheCategoryAreSavedAndTheTextStaysAsTyped) {
  AddTag("カット", {tcSlip});
  AddTag("ABC", {tcSlip});
  AddTag("パーマ", {tcCustomer});
  AddTag("旧", {tcSlip}, true);
  TTagInputDlg& dialog = GetTagInputDlg();

  TypeAndConfirm("カット,カラー");
  ASSERT_TRUE(dialog.Execute(tcSlip));
  EXPECT_EQ(dialog.TagString(), "カット,カラー");
  // Another letter case is the same tag; a tag of the other category is saved again for
  // this one.
  TypeAndConfirm("abc,パーマ");
  ASSERT_TRUE(dialog.Execute(tcSlip));
  EXPECT_EQ(StoredTags(), "カット:2,ABC:2,パーマ:1,旧:2,カラー:2,パーマ:2");
  // A new tag typed twice, in any letter case, is saved once.
  TypeAndConfirm("新,新,New,NEW");
  ASSERT_TRUE(dialog.Execute(tcSlip));
  EXPECT_EQ(StoredTags(), "カット:2,ABC:2,パーマ:1,旧:2,カラー:2,パーマ:2,New:2,新:2");
}

TEST_F(TagInputTest, OfferedTagsFillTheEditOnceAndAnEmptyEditIsRefused) {
  AddTag("カット", {tcCustomer});
  AddTag("カラー", {tcCustomer, tcSlip});
  AddTag("ネイル", {tcSlip});
  AddTag("旧", {tcCustomer}, true);
  TTagInputDlg& dialog = GetTagInputDlg();
  FModals.Expect([&](QDialog&) {
    QStringList offered;
    for (const auto* label : dialog.TagPanel()->Labels()) offered << label->Caption();
    EXPECT_EQ(offered, QStringList({"カット", "カラー"}));
    EXPECT_EQ(dialog.EBoxTagString()->text(), "");

    // OK with nothing typed: the message, and the dialog stays open.
    FBoxes.Expect(mrOk);
    dialog.ButtonOK()->click();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(FBoxes.Boxes().back().Text, "文字を入力してください");

    auto* label = dialog.TagPanel()->Labels()[1];
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    EXPECT_EQ(dialog.EBoxTagString()->text(), "カラー");
    label = dialog.TagPanel()->Labels()[0];
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    EXPECT_EQ(dialog.EBoxTagString()->text(), "カット,カラー");
    test::SaveScreenshot(dialog, "tag-input.png");
    return int(mrCancel);
  });
  EXPECT_FALSE(dialog.Execute(tcCustomer));
  // A new run starts with an empty edit.
  TypeAndConfirm("ネイル");
  EXPECT_TRUE(dialog.Execute(tcCustomer));
  EXPECT_EQ(Int("SELECT COUNT(*) FROM master WHERE masterType='TAG'"), 5);
}

}  // namespace
}  // namespace pelok
