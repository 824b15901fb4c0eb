/*
 * Drives the input controls as code and as a user would, and checks which of the two raises change
 * events. The service editor tests share a fixture of three visit kinds and three staff members,
 * from which each editor fills its staff list. The list editor builds one such editor per kind
 * when UpdateEditors is called. The state editors and the image list are tested on their own, with
 * test icons alive for as long as the controls.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>

#include "lib/menumasters.h"
#include "lib/staffs.h"
#include "tests/support/screenfixture.h"
#include "tests/support/testicons.h"
#include "ui/controls/imageselectionlist.h"
#include "ui/controls/serviceeditors.h"
#include "ui/controls/stateeditors.h"

namespace pelok {
namespace {

// Picks line AIndex (from 1) of a combo as the user does: the arrow key from the line
// above it.
void UserPicks(QComboBox* ACombo, int AIndex) {
  // The line above is set in code and only the key press counts as the user's choice, so a change
  // handler should see one event. Starting from the line above also means that the key press
  // always changes the line.
  ACombo->setCurrentIndex(AIndex - 1);
  QTest::keyClick(ACombo, Qt::Key_Down);
  ASSERT_EQ(ACombo->currentIndex(), AIndex);
}

QStringList Lines(const QComboBox* ACombo) {
  QStringList result;
  for (int i = 0; i < ACombo->count(); ++i) result << ACombo->itemText(i);
  return result;
}

class ServiceEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SERVICE_12_1 is also the beginning of SERVICE_12_10, a key that no kind here has but 鈴木
    // carries, so a plain substring search would match wrongly.
    const char* names[][2] = {
        {"SERVICE_12_1", "美容"}, {"SERVICE_12_2", "エステ"}, {"SERVICE_12_3", "ネイル"}};
    const TColor colors[] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (int i = 0; i < 3; ++i) {
      auto service = std::make_unique<TService>();
      service->SetKey(names[i][0]);
      service->SetName(names[i][1]);
      service->SetColor(colors[i]);
      FServices.Add(std::move(service));
    }
    // 佐藤 serves both the first and the second kind, 鈴木 only the second (its key
    // holds the first kind's key as a part, not as an item), 高橋 the third.
    AddStaff("STAFF_12_1", "佐藤", {"SERVICE_12_1", "SERVICE_12_2"});
    AddStaff("STAFF_12_2", "鈴木", {"SERVICE_12_2", "SERVICE_12_10"});
    AddStaff("STAFF_12_3", "高橋", {"SERVICE_12_3"});
  }
  void AddStaff(const QString& AKey, const QString& AName, const QStringList& AServices) {
    auto staff = std::make_unique<TStaff>();
    staff->SetKey(AKey);
    staff->SetName(AName);
    for (const QString& key : AServices) staff->ServiceKeys().Add(key);
    FStaffs.Add(std::move(staff));
  }

  // Declared first, so the icons exist before the two lists and are destroyed after them.
  test::TTestIcons FIcons;
  TObjectList<TService> FServices{true};
  TObjectList<TStaff> FStaffs{true};
};

TEST_F(ServiceEditorTest, OffersTheStaffOfTheKindAndReportsOnlyWhatTheUserDoes) {
  TServiceEditor editor;
  int changes = 0;
  editor.SetOnDataChange([&](TServiceEditor*) { ++changes; });
  EXPECT_FALSE(editor.EditorEnabled());
  editor.SetService(FServices[1]);
  editor.SetStaffList(&FStaffs);
  EXPECT_EQ(editor.EditLabel()->text(), "エステ");
  // The first line stands for no staff member, so the members start at index 1.
  EXPECT_EQ(Lines(editor.ComboStaff()), QStringList({"( 未設定 )", "佐藤", "鈴木"}));
  EXPECT_EQ(Lines(editor.ComboType()), QStringList({"新規", "再来", "固定"}));
  editor.SetService(FServices[0]);
  // The staff list is handed over again after the kind has changed, and the lines are then those
  // of the first kind: 佐藤 alone, since SERVICE_12_10 does not count as SERVICE_12_1.
  editor.SetStaffList(&FStaffs);
  EXPECT_EQ(Lines(editor.ComboStaff()), QStringList({"( 未設定 )", "佐藤"}));

  // Values set in code: no event.
  editor.SetStaffKey("STAFF_12_1");
  editor.SetIsNamed(true);
  editor.SetCustomerType(ctReturn);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(editor.EditorEnabled());
  EXPECT_EQ(editor.StaffKey(), "STAFF_12_1");
  EXPECT_TRUE(editor.IsNamed());
  EXPECT_EQ(editor.CustomerType(), ctReturn);

  // An unknown key: "( 未設定 )", the box and the type list disabled, no event.
  editor.SetStaffKey("STAFF_12_99");
  EXPECT_EQ(editor.ComboStaff()->currentText(), "( 未設定 )");
  // The unknown key is not kept: the editor reads back as having no staff member.
  EXPECT_EQ(editor.StaffKey(), "");
  EXPECT_FALSE(editor.CheckNamed()->isEnabled());
  EXPECT_FALSE(editor.ComboType()->isEnabled());
  EXPECT_EQ(changes, 0);

  // The user picks a member: one event, both enabled.
  UserPicks(editor.ComboStaff(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(editor.CheckNamed()->isEnabled());
  EXPECT_TRUE(editor.ComboType()->isEnabled());
  editor.show();
  // The click goes near the left edge, where the box has its indicator; the default, the centre of
  // the widget, could miss it.
  QTest::mouseClick(editor.CheckNamed(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(changes, 2);

  // The control's own state reaches the lines: disabled whole, enabled as before.
  editor.setEnabled(false);
  EXPECT_FALSE(editor.ComboStaff()->isEnabled());
  editor.setEnabled(true);
  EXPECT_TRUE(editor.ComboType()->isEnabled());
}

TEST_F(ServiceEditorTest, CustomerTypesWithoutALineHideTheList) {
  TServiceEditor editor;
  EXPECT_EQ(editor.CustomerType(), ctFree);
  editor.SetCustomerType(ctFixed);
  // The editor is never shown here, so isVisible would be false in any case; isHidden tells
  // whether the list itself was hidden.
  EXPECT_FALSE(editor.ComboType()->isHidden());
  // Neither type has a line in the list, and both read back as ctFree, so ctLost does not survive
  // a round trip through the editor.
  for (TCustomerType type : {ctLost, ctFree}) {
    editor.SetCustomerType(type);
    EXPECT_TRUE(editor.ComboType()->isHidden());
    EXPECT_EQ(editor.CustomerType(), ctFree);
  }
}

TEST_F(ServiceEditorTest, LayoutFollowsTheCaptionWidth) {
  TServiceEditor editor;
  EXPECT_EQ(editor.EditLabel()->x(), 10);
  EXPECT_EQ(editor.ComboStaff()->x(), 10 + 92 + 4);
  // From the left: margin 10, caption 92, gap 4, staff list 112, gap 2, check box 48, gap 2, type
  // list 60, margin 2, which makes 332. The caption width shifts all that follows it: at 60 the
  // staff list starts at 74 instead of 106.
  EXPECT_EQ(editor.width(), 10 + 92 + 4 + 112 + 2 + 48 + 2 + 60 + 2);
  EXPECT_EQ(editor.height(), editor.ComboStaff()->height() + 8);
  // The band covers x 2 to 9 and so ends right where the caption begins.
  EXPECT_EQ(editor.ColorBand()->geometry(), QRect(2, 2, 8, editor.height() - 4));
  editor.SetCaptionWidth(60);
  EXPECT_EQ(editor.ComboStaff()->x(), 10 + 60 + 4);
}

// At the largest workstation font "指名" and the chosen customer type ("新規") keep their
// whole text, and the row grows by what they need.
TEST_F(ServiceEditorTest, ALargerFontWidensTheCheckAndTheTypeList) {
  // Measured before the font scope below begins, so it is the width at the standard font.
  const int standard = TServiceEditor().width();
  const test::TFontSizeScope look(test::kLargestFontSize);
  TServiceEditor editor;
  editor.SetCustomerType(ctNew);
  editor.show();
  QComboBox* type = editor.ComboType();
  ASSERT_EQ(type->currentText(), "新規");
  EXPECT_GE(editor.CheckNamed()->width(), editor.CheckNamed()->sizeHint().width());
  QStyleOptionComboBox option;
  option.initFrom(type);
  option.currentText = type->currentText();
  // The edit field is what the frame and the arrow leave over, so this measures the room the text
  // really gets, not the width of the whole combo.
  const QRect field = type->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, type);
  EXPECT_GE(field.width(), type->fontMetrics().horizontalAdvance(type->currentText()));
  EXPECT_GT(editor.width(), standard);
  // QRect::right() is the last pixel inside the rectangle, so 1 leads to the edge and 2 is the
  // margin.
  EXPECT_EQ(editor.width(), type->geometry().right() + 1 + 2);
}

TEST_F(ServiceEditorTest, TheListMakesOneEditorPerKindInKindOrder) {
  TServiceListEditor list;
  list.SetServices(&FServices);
  list.UpdateEditors();
  // Kinds without a staff list make no editors; both have to be set before UpdateEditors.
  EXPECT_EQ(list.EditorCount(), 0);
  list.SetStaffs(&FStaffs);
  QList<TServiceEditor*> changed;
  list.SetOnServiceChange(
      [&](TServiceListEditor*, TServiceEditor* AEditor) { changed << AEditor; });
  list.UpdateEditors();
  ASSERT_EQ(list.EditorCount(), 3);
  EXPECT_EQ(list.GetEditorFromIndex(2), list.GetEditor("SERVICE_12_3"));
  // An index outside 0 to 2 or an unknown key answers null, so callers must check before using the
  // editor.
  EXPECT_EQ(list.GetEditorFromIndex(-1), nullptr);
  EXPECT_EQ(list.GetEditorFromIndex(3), nullptr);
  EXPECT_EQ(list.GetEditor("SERVICE_12_9"), nullptr);
  EXPECT_FALSE(list.GetEditor("SERVICE_12_2")->ColorBand()->isHidden());

  list.GetEditor("SERVICE_12_3")->SetStaffKey("STAFF_12_3");
  list.GetEditor("SERVICE_12_3")->SetIsNamed(true);
  list.GetEditor("SERVICE_12_3")->SetCustomerType(ctNew);
  // One line per editor in kind order, each ended by CR LF. The untouched editors show an empty
  // key and フリー, the name of ctFree.
  EXPECT_EQ(list.Debug(),
            "SERVICE_12_1:StaffKey= isNamed=False CustomerType=フリー\r\n"
            "SERVICE_12_2:StaffKey= isNamed=False CustomerType=フリー\r\n"
            "SERVICE_12_3:StaffKey=STAFF_12_3 isNamed=True CustomerType=新規\r\n");
  UserPicks(list.GetEditor("SERVICE_12_2")->ComboStaff(), 2);
  // Only the user's pick is reported: neither the three setters above nor the setCurrentIndex
  // inside UserPicks adds an entry.
  EXPECT_EQ(changed, QList<TServiceEditor*>({list.GetEditor("SERVICE_12_2")}));

  // One visit kind: no colour band.
  FServices.Delete(2);
  // Deleted from the back, so index 1 still means the second kind.
  FServices.Delete(1);
  // The editors follow the changed kinds through this call, going from three to one.
  list.UpdateEditors();
  ASSERT_EQ(list.EditorCount(), 1);
  EXPECT_TRUE(list.GetEditorFromIndex(0)->ColorBand()->isHidden());
}

TEST_F(ServiceEditorTest, ThreeVisitKindsAsTheSlipEditorShowsThem) {
  TServiceListEditor list;
  list.SetServices(&FServices);
  list.SetStaffs(&FStaffs);
  list.UpdateEditors();
  list.GetEditor("SERVICE_12_1")->SetStaffKey("STAFF_12_1");
  list.GetEditor("SERVICE_12_1")->SetIsNamed(true);
  list.GetEditor("SERVICE_12_1")->SetCustomerType(ctFixed);
  // The width comes from an editor, not from a constant, so the rows fit at whatever width the
  // font gives them.
  list.resize(list.GetEditorFromIndex(0)->width() + 8, 120);
  list.show();
  ASSERT_EQ(list.EditorCount(), 3);
  TServiceEditor* first = list.GetEditorFromIndex(0);
  EXPECT_EQ(first->EditLabel()->text(), "美容");
  EXPECT_EQ(first->ComboStaff()->currentText(), "佐藤");
  EXPECT_EQ(first->ComboType()->currentText(), "固定");
  EXPECT_EQ(list.GetEditorFromIndex(2)->EditLabel()->text(), "ネイル");
  test::SaveScreenshot(list, "service-editors.png");
}

TEST(StateEditorTest, SlipStatusFiresAlwaysAndStartsWithNoneChecked) {
  test::TTestIcons icons;
  TSlipStatusEditor editor;
  int changes = 0;
  editor.SetOnChange([&](QObject*) { ++changes; });
  ASSERT_EQ(editor.Buttons().size(), 6);
  // -1 means that no button is checked, which holds until the first status is set.
  EXPECT_EQ(editor.CheckedState(), -1);
  EXPECT_EQ(editor.Button(ssWorking)->text(), "施術中");
  EXPECT_EQ(editor.Button(ssLeaved)->height(), 32);
  EXPECT_EQ(editor.width(), 110);

  editor.SetStatus(ssReserve);
  editor.SetStatus(ssReserve);
  // Setting the same status again counts too, and so does setting it in code, unlike in the
  // service editor.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(editor.CheckedState(), int(ssReserve));
  editor.show();
  QTest::mouseClick(editor.Button(ssPaid), Qt::LeftButton);
  EXPECT_EQ(editor.Status(), ssPaid);
  EXPECT_EQ(editor.CheckedState(), int(ssPaid));
  EXPECT_EQ(changes, 3);
  editor.SetButtonHeight(40);
  EXPECT_EQ(editor.Button(ssReserve)->height(), 40);
}

TEST(StateEditorTest, ActivityStateIgnoresTheCurrentValue) {
  test::TTestIcons icons;
  TBusinessActivityStateEditor editor;
  int changes = 0;
  editor.SetOnChange([&](QObject*) { ++changes; });
  // This editor starts with a state checked, so setting basPlanning again is no change and stays
  // silent.
  EXPECT_EQ(editor.CheckedState(), int(basPlanning));
  editor.SetStatus(basPlanning);
  EXPECT_EQ(changes, 0);
  editor.show();
  QTest::mouseClick(editor.Button(basFinished), Qt::LeftButton);
  EXPECT_EQ(editor.Status(), basFinished);
  EXPECT_EQ(changes, 1);
  // Clicking the checked button neither unchecks it nor raises a second event.
  QTest::mouseClick(editor.Button(basFinished), Qt::LeftButton);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(editor.Button(basRunning)->text(), "実行中");
  editor.SetButtonWidth(60);
  EXPECT_EQ(editor.Button(basRunning)->width(), 60);
}

TEST(ImageSelectionListTest, NamesSelectItemsAndAMissingIconStillSelects) {
  test::TTestIcons icons;
  TImageSelectionList list;
  QStringList reported;
  list.SetOnSelectItem([&](TImageSelectionList* ASender, QListWidgetItem*, bool ASelected) {
    // A deselection is recorded as "-", so the list shows the order of both kinds of event.
    reported << (ASelected ? ASender->SelectedName() : QString("-"));
  });
  TStringList names;
  names.SetCommaText("folder,no-such-icon,archive");
  list.SetImageNames(names);
  list.SetShowCaption(true);
  list.UpdateItems();
  ASSERT_EQ(list.count(), 3);
  EXPECT_TRUE(list.item(1)->icon().isNull());
  EXPECT_FALSE(list.item(0)->icon().isNull());
  EXPECT_EQ(list.item(2)->text(), "archive");

  // The name is matched without regard to case, and SelectedName answers with the spelling from
  // the list.
  list.SetSelectedName("NO-SUCH-ICON");
  EXPECT_EQ(list.SelectedName(), "no-such-icon");
  list.SetSelectedName("unknown");
  EXPECT_EQ(list.SelectedName(), "");
  // The unknown name clears the selection, which is reported once as a deselection.
  EXPECT_EQ(reported, QStringList({"no-such-icon", "-"}));

  // Without names: every icon of the size, by the module's names.
  list.SetImageNames(TStringList());
  list.SetShowCaption(false);
  list.UpdateItems();
  EXPECT_EQ(list.count(), icons.Module().ImageLists(32)->Count());
  list.SetSelectedName("archive");
  EXPECT_EQ(list.SelectedName(), "archive");
  // A size without an icon list is refused with an exception, and the former size of 32 stays in
  // force.
  EXPECT_THROW(list.SetImageSize(20), EListError);
  EXPECT_EQ(list.ImageSize(), 32);
}

}  // namespace
}  // namespace pelok
