/*
 * Checks helpers that work on plain Qt widgets (enabling, centring, pick lists, tooltips, folder
 * choice) and two controls, the tag panel and the image label. The pick list tests share a fixture
 * with one line that has no object and four lines with keyed objects: AssignPickList copies the
 * lines into a combo or list box, which is then selected and read by key. Widgets are built
 * directly in each test, and the folder dialog is answered by a scripted runner.
 */
#include "ui/toolkit/controlhelpers.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include "lib/baseobject.h"
#include "lib/stringlist.h"
#include "tests/support/uidoubles.h"
#include "ui/controls/imagelabel.h"
#include "ui/controls/tagpanel.h"
#include "ui/toolkit/imagelist.h"

namespace pelok {
namespace {

TEST(SetControlsEnabled, SetsEachWidgetsOwnStateAndHonoursTheFilter) {
  QWidget form;
  auto* panel = new QWidget(&form);
  auto* edit = new QLineEdit(panel);
  auto* kept = new QLineEdit(&form);
  SetControlsEnabled(&form, false);
  for (QWidget* w : {static_cast<QWidget*>(&form), panel, static_cast<QWidget*>(edit),
                     static_cast<QWidget*>(kept)})
    EXPECT_TRUE(w->testAttribute(Qt::WA_Disabled));
  // Enabling everything but one child: the rejected child keeps its own state.
  SetControlsEnabled(&form, true, [&](QWidget* W) { return W != kept; });
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(edit->isEnabled());
  // Enabling a parent in Qt also enables its children, except those that were disabled themselves.
  // The first call disabled each widget in its own right, so kept stays disabled although its
  // parent is enabled again.
  EXPECT_FALSE(kept->isEnabled());
  // A filter that rejects the control itself leaves it alone.
  SetControlsEnabled(panel, false, [&](QWidget* W) { return W != panel; });
  // Rejecting a widget does not end the walk: the panel is left alone, but the edit inside it is
  // still reached and disabled.
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_TRUE(panel->testAttribute(Qt::WA_Disabled) == false);
}

TEST(CenterControlsVertically, TruncatesAndGoesNegativeForTallChildren) {
  QWidget parent;
  parent.resize(100, 41);
  auto* small = new QWidget(&parent);
  small->resize(10, 10);
  auto* tall = new QWidget(&parent);
  tall->resize(10, 60);
  auto* inner = new QWidget(tall);
  inner->resize(5, 21);
  CenterControlsVertically(&parent);
  // (41 - 10) / 2 is 15.5, cut to 15.
  EXPECT_EQ(small->y(), 15);
  // (41 - 60) / 2 is -9.5. Integer division cuts towards zero, giving -9 and not -10.
  EXPECT_EQ(tall->y(), -9);
  // Children of children are centred too, within their own parent: (60 - 21) / 2 is 19.5, cut to
  // 19.
  EXPECT_EQ(inner->y(), 19);
}

class PickListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FStrings.Add("未選択");
    for (const char* key : {"A", "B", "a", "A"}) {
      auto* item = new TBaseObject;
      item->SetKey(key);
      FObjects.emplace_back(item);
      FStrings.AddObject(QStringLiteral("name %1").arg(FStrings.Count()), item);
    }
  }
  TStringList FStrings;
  // Owns the objects; the string list is given plain pointers to them.
  std::vector<std::unique_ptr<TBaseObject>> FObjects;
};

TEST_F(PickListTest, KeysSelectCaseSensitivelyTheFirstMatchOrTheNotSelectedLine) {
  QComboBox combo;
  AssignPickList(&combo, FStrings);
  struct TCase {
    const char* Key;
    int Index;
  };
  for (const TCase& c : {TCase{"A", 1}, TCase{"a", 3}, TCase{"B", 2}, TCase{"x", 0}}) {
    EXPECT_EQ(SetComboKey(&combo, c.Key), c.Index) << c.Key;
    EXPECT_EQ(combo.currentIndex(), c.Index);
  }
  EXPECT_EQ(GetComboKey(&combo), "");  // the not-selected line has no object
  SetComboKey(&combo, "a");
  EXPECT_EQ(GetComboKey(&combo), "a");

  // Without a not-selected line an unknown key clears the selection.
  FStrings.Delete(0);
  AssignPickList(&combo, FStrings);
  EXPECT_EQ(SetComboKey(&combo, "x"), -1);
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_EQ(GetComboKey(&combo), "");

  QListWidget list;
  AssignPickList(&list, FStrings);
  EXPECT_EQ(SetListBoxKey(&list, "B"), 1);
  EXPECT_EQ(GetListBoxKey(&list), "B");
  EXPECT_EQ(SetListBoxKey(&list, "x"), -1);
  EXPECT_EQ(GetListBoxKey(&list), "");
}

TEST_F(PickListTest, KeysStillReadRightAfterTheListBehindTheLinesReloaded) {
  QComboBox combo;
  AssignPickList(&combo, FStrings);
  SetComboKey(&combo, "B");
  QListWidget list;
  AssignPickList(&list, FStrings);
  SetListBoxKey(&list, "a");
  for (int i = 0; i < list.count(); ++i) list.item(i)->setCheckState(Qt::Checked);

  // The list reloads: its objects are freed and new ones (other rows) take their place.
  FObjects.clear();
  for (const char* key : {"X", "Y", "Z", "W"}) {
    FObjects.emplace_back(new TBaseObject);
    FObjects.back()->SetKey(key);
  }
  EXPECT_EQ(GetComboKey(&combo), "B");
  EXPECT_EQ(SetComboKey(&combo, "a"), 3);
  // X is a key of the new objects only. The lines still stand for the old ones, so it counts as
  // unknown and selects the not-selected line.
  EXPECT_EQ(SetComboKey(&combo, "X"), 0);
  EXPECT_EQ(GetListBoxKey(&list), "a");
  EXPECT_EQ(GetCheckedKeys(&list), "A,B,a,A");
}

TEST_F(PickListTest, CheckedKeysJoinWithOneCommaAndSkipLinesWithoutObject) {
  QListWidget list;
  AssignPickList(&list, FStrings);
  for (int i = 0; i < list.count(); ++i) list.item(i)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(GetCheckedKeys(&list), "");
  list.item(0)->setCheckState(Qt::Checked);  // no object
  list.item(1)->setCheckState(Qt::Checked);
  list.item(2)->setCheckState(Qt::Checked);
  EXPECT_EQ(GetCheckedKeys(&list), "A,B");
}

TEST(PickValues, IntegersSelectAndReadBack) {
  QComboBox combo;
  AddPickValue(&combo, "現金", 0);
  AddPickValue(&combo, "カード", 3);
  AddPickValue(&combo, "カード2", 3);
  // A combo box makes its first added line current, so a value can be read before any is set.
  EXPECT_EQ(GetComboValue(&combo), 0);
  EXPECT_EQ(SetComboValue(&combo, 3), 1);
  EXPECT_EQ(GetComboValue(&combo), 3);
  EXPECT_EQ(SetComboValue(&combo, 9), -1);
  // With nothing selected the value reads as -1, so a line that stored -1 could not be told apart
  // from no selection.
  EXPECT_EQ(GetComboValue(&combo), -1);
}

TEST(PlainToolTip, AStoredTextThatLooksLikeMarkupShowsAsItIs) {
  QWidget widget;
  for (const QString& text : {QString("<b>VIP</b> & 常連"), QString("一行目\n二行目"), QString()}) {
    SetPlainToolTip(&widget, text);
    QTextDocument shown;
    // A Qt tooltip is shown as rich text when its string looks like markup and as plain text
    // otherwise. The document is filled by the same rule, so its plain text is what the user would
    // see.
    if (Qt::mightBeRichText(widget.toolTip()))
      shown.setHtml(widget.toolTip());
    else
      shown.setPlainText(widget.toolTip());
    EXPECT_EQ(shown.toPlainText(), text);
  }
}

TEST(SelectFolder, RunsTheFolderBrowserThroughTheModalSeam) {
  QTemporaryDir dir;
  test::TScriptedModalRunner runner;
  QString title;
  // The scripts are used in order: the first dialog is accepted, the second cancelled. The cast to
  // a reference throws if the dialog is not a file dialog.
  runner.Expect([&](QDialog& D) {
    auto& browser = dynamic_cast<QFileDialog&>(D);
    title = browser.windowTitle();
    EXPECT_EQ(browser.fileMode(), QFileDialog::Directory);
    // The user types the folder into the browser's name box.
    auto* name = browser.findChild<QLineEdit*>("fileNameEdit");
    // An ASSERT cannot be used here because it returns no value and this lambda returns an int;
    // hence the check and the separate test for null.
    EXPECT_NE(name, nullptr);
    if (name) name->setText(dir.path());
    return int(mrOk);
  });
  runner.Expect([](QDialog&) { return int(mrCancel); });
  QString folder = "/tmp";
  EXPECT_TRUE(SelectFolder("保存先", folder));
  EXPECT_EQ(title, "保存先");
  EXPECT_EQ(folder, dir.path());
  // Cancelling must leave the folder passed in as it was, so the path from the first call is still
  // there.
  EXPECT_FALSE(SelectFolder("保存先", folder));
  EXPECT_EQ(folder, dir.path());
}

TEST(TagPanel, HeightLabelsCloseAndSelect) {
  TTagPanel panel;
  panel.resize(400, 50);
  // Expected heights are built from the font's line height, so the test does not depend on one
  // font.
  const int lineHeight = QFontMetrics(panel.font()).height();
  EXPECT_EQ(panel.CalcHeight(), lineHeight + 26);

  TTags tags;
  tags.SetAsString("VIP;カラー;常連");
  QStringList closed;
  panel.SetOnTagClose([&](TTagPanel*, const QString& T) { closed << T; });
  panel.SetTags(tags);
  panel.show();
  ASSERT_EQ(panel.Labels().size(), 3);
  TTagPanel::TTagLabel* label = panel.Labels()[1];
  EXPECT_EQ(label->Caption(), "カラー");
  EXPECT_EQ(label->height(), lineHeight + 8);
  // A press inside the close square removes the tag.
  QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(8, label->height() / 2));
  // Lets work posted by the click finish before tags and labels are counted. The label clicked may
  // be gone afterwards, so the labels are fetched anew from here on.
  QApplication::processEvents();
  EXPECT_EQ(closed, QStringList{"カラー"});
  EXPECT_EQ(panel.Tags().ToQStringList(), QStringList({"VIP", "常連"}));
  EXPECT_EQ(panel.Labels().size(), 2);

  QStringList selected;
  panel.SetOnTagClick([&](TTagPanel*, const QString& T) { selected << T; });
  panel.SetTagMode(tmSelect);
  ASSERT_EQ(panel.Labels().size(), 2);
  // In tmSelect mode a press at the same distance from the left edge reports the tag and removes
  // nothing: both tags are still there afterwards.
  QTest::mouseClick(panel.Labels()[1], Qt::LeftButton, {}, QPoint(8, 5));
  EXPECT_EQ(selected, QStringList{"常連"});
  EXPECT_EQ(panel.Tags().Count(), 2);
  EXPECT_EQ(panel.LabelBullet(*panel.Labels()[0]), tbCircle);
}

TEST(ImageLabel, SizeFollowsTextAndImage) {
  TImageList images(24);
  QImage red(24, 24, QImage::Format_ARGB32);
  red.fill(Qt::red);
  images.AddMasked(red);
  TImageLabel label;
  label.setText("<b>x</b>");
  // The markup is measured as the literal characters, since the label shows its text as plain
  // text.
  const QSize text = label.fontMetrics().size(Qt::TextSingleLine, "<b>x</b>");
  EXPECT_EQ(label.sizeHint(), text);
  label.SetImages(&images);
  EXPECT_EQ(label.sizeHint(), text);  // no index yet
  label.SetImageIndex(0);
  // The spacing counts twice in each direction: the default adds 8 to the 24 of the image, and a
  // spacing of 2 adds 4.
  EXPECT_EQ(label.sizeHint(), QSize(text.width() + 24 + 8, 24 + 8));
  label.SetImageSpacing(2);
  EXPECT_EQ(label.sizeHint(), QSize(text.width() + 24 + 4, 24 + 4));
  label.resize(label.sizeHint());
  const QImage shot = label.grab().toImage();
  // With a spacing of 2, the pixel at (2, 2) is the first one inside the image.
  EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::red));
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

}  // namespace
}  // namespace pelok
