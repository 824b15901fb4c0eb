/*
 * Works the staff editor through its controls and checks the refusals, the values written back to
 * the caller's TStaff and how the controls affect each other. SetUp stores two shops and two visit
 * kinds, which fill the editor's combos and check lists. Run points the shared editor at a staff
 * member and executes it with a callback that ends in OK or cancel. The editor object outlives a
 * test, so a test that changes its initial page sets it back.
 */
#include "ui/masters/staffeditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "lib/masterfactory.h"
#include "lib/shops.h"
#include "tests/support/editorfixture.h"
#include "tests/support/screenfixture.h"
#include "tests/support/testenv.h"
#include "ui/controls/exgrid.h"

namespace pelok {
namespace {

// Shops and visit kinds are saved in a fixed order that the row numbers in the tests rely on: A店
// and HAIR are row 0 of their check lists, B店 and NAIL row 1.
class StaffEditorTest : public test::TEditorTest<TStaffEditor> {
 protected:
  void SetUp() override {
    test::TEditorTest<TStaffEditor>::SetUp();
    // The return inside a failed base SetUp does not stop this one, so the failure is checked
    // before the database is touched.
    if (HasFatalFailure()) return;
    CreateSchemaTables("system_tables.sql");
    FShopA = AddShop(1, "A店");
    FShopB = AddShop(2, "B店");
    FHair = AddMaster("SERVICE", "HAIR");
    FNail = AddMaster("SERVICE", "NAIL");
  }
  QString AddShop(int AID, const QString& AName) {
    TShop shop;
    shop.SetID(AID);
    shop.SetKey(QStringLiteral("1_%1").arg(AID));
    shop.SetName(AName);
    FDb->SaveShop(&shop);
    return shop.Key();
  }
  QString AddMaster(const QString& AType, const QString& AName) {
    auto item = CreateMasterItem(AType);
    item->SetName(AName);
    FDb->SaveMaster(item.get());
    return item->Key();
  }
  // True means that OK was accepted, false that the dialog was cancelled. The staff member must
  // outlive the call, since the editor gets a pointer to it.
  bool Run(TStaff& AStaff, std::function<int(TStaffEditor&)> AAction, bool AReadOnly = false) {
    TStaffEditor& editor = GetStaffEditor();
    editor.SetStaff(&AStaff);
    return ExecuteEditor(editor, AReadOnly, std::move(AAction));
  }
  // A manager needs neither shop nor visit kinds.
  static void MakeManager(TStaff& AStaff) {
    AStaff.SetFamilyName("山田");
    AStaff.SetStaffKind(skManagement);
  }
  static void Tick(QListWidget* AList, int ARow, bool AOn = true) {
    AList->item(ARow)->setCheckState(AOn ? Qt::Checked : Qt::Unchecked);
  }
  // Where the check box of the row ARow of AList lies in its viewport.
  static QRect CheckBoxOf(QListWidget* AList, int ARow) {
    QStyleOptionViewItem option;
    option.initFrom(AList);
    option.rect = AList->visualItemRect(AList->item(ARow));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = AList->item(ARow)->text();
    return AList->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, AList);
  }
  QString FShopA, FShopB, FHair, FNail;
};

// The checks run in the order name, shop, primary kind, and last that the primary kind is also
// ticked. The test starts from a manager, for whom the rank is disabled, and switches to technical
// staff to bring the later checks into play.
TEST_F(StaffEditorTest, ChecksInOrderForTechnicalStaff) {
  TStaff staff;
  staff.SetStaffKind(skManagement);
  EXPECT_TRUE(Run(staff, [&](TStaffEditor& AEditor) {
    test::SaveScreenshot(AEditor, "staff-editor-basic.png");
    // A member without a name yet is titled as a new one.
    EXPECT_EQ(AEditor.windowTitle(), "新しいスタッフ");
    ExpectRefused(AEditor, "名前を入力してください");
    Find<QLineEdit>(AEditor, "EBoxFamilyName")->setText("山田");
    // The trailing blank is the separator between the family name and the first name, which is
    // still empty.
    EXPECT_EQ(AEditor.windowTitle(), "山田 ");
    // The display name follows the names while it equals them.
    EXPECT_EQ(Find<QLineEdit>(AEditor, "EBoxShortName")->text(), "山田 ");
    auto* kind = Find<QComboBox>(AEditor, "ComboStaffKind");
    auto* rank = Find<QComboBox>(AEditor, "ComboRank");
    EXPECT_FALSE(rank->isEnabled());
    Choose(kind, skTechnical);
    EXPECT_TRUE(rank->isEnabled());
    ExpectRefused(AEditor, "所属店舗を選択してください");
    Choose(Find<QComboBox>(AEditor, "ComboShop"), 1);
    ExpectRefused(AEditor, "標準の来店種別を選択してください");
    auto* primary = Find<QComboBox>(AEditor, "ComboPrimaryService");
    auto* services = Find<QListWidget>(AEditor, "CLBoxService");
    // Index 1 is NAIL, chosen here while no kind is ticked. The choice is then cleared, so that
    // ticking NAIL has an empty primary kind to fill.
    primary->setCurrentIndex(1);
    ExpectRefused(AEditor, "標準の来店種別にチェックが入っていません");
    primary->setCurrentIndex(-1);
    Tick(services, 1);  // the first ticked kind becomes the primary one
    EXPECT_EQ(primary->currentIndex(), 1);
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(staff.FamilyName(), "山田");
  EXPECT_EQ(staff.ShopKey(), FShopA);
  EXPECT_EQ(staff.PrimaryServiceKey(), FNail);
  EXPECT_EQ(staff.ServiceKeys().CommaText(), FNail);
  // The display shops were never touched, so choosing the shop must have ticked it there too.
  EXPECT_EQ(staff.DisplayShopKeys().CommaText(), FShopA);
  EXPECT_TRUE(GetStaffEditor().Modified());
}

// Each case opens a manager born in 1980 with a full birthday. An expected message means OK is
// refused and the dialog cancelled, and an empty one means the input is stored as Type.
TEST_F(StaffEditorTest, BirthdayRules) {
  struct Case {
    int Month, Day;
    bool Full;
    QString Year, Message;
    TBirthdayType Type;
  };
  const Case cases[] = {
      {5, -1, false, "", "日を選択してください", btBlank},
      {-1, 3, false, "", "月を選択してください", btBlank},
      {-1, -1, true, "", "", btBlank},
      {5, 3, true, "", "誕生日には数値を入力してください", btBlank},
      {5, 3, true, "abc", "誕生日には数値を入力してください", btBlank},
      {5, 3, false, "", "", btYearUnknown},
      {5, 3, true, "60", "", btFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1/%2 %3").arg(c.Month).arg(c.Day).arg(c.Year).toStdString());
    TStaff staff;
    MakeManager(staff);
    staff.Birthday().SetValues(1980, 1, 1);
    staff.Birthday().SetBirthdayType(btFull);
    const bool ok = Run(staff, [&](TStaffEditor& AEditor) {
      // The combos count from 0, so month 5 is index 4. A -1 in the table becomes index -2, which
      // is no row and leaves the combo without a choice.
      Find<QComboBox>(AEditor, "ComboBirthMonth")->setCurrentIndex(c.Month - 1);
      Find<QComboBox>(AEditor, "ComboBirthDay")->setCurrentIndex(c.Day - 1);
      Find<QCheckBox>(AEditor, "CBoxEnabledBirthYear")->setChecked(c.Full);
      Find<QComboBox>(AEditor, "ComboYearType")->setCurrentText("昭和");
      Find<QLineEdit>(AEditor, "EBoxBirthYear")->setText(c.Year);
      if (!c.Message.isEmpty()) {
        ExpectRefused(AEditor, c.Message);
        return int(mrCancel);
      }
      AEditor.ButtonOK()->click();
      return int(mrNone);
    });
    EXPECT_EQ(ok, c.Message.isEmpty());
    if (!ok) {
      EXPECT_EQ(staff.Birthday().Year(), 1980);  // cancel leaves the caller's staff alone
      continue;
    }
    EXPECT_EQ(staff.Birthday().BirthdayType(), c.Type);
    if (c.Type == btFull) {
      // Year 60 of 昭和 is 1985, since 昭和 1 is 1926 and 1925 + 60 = 1985.
      EXPECT_EQ(staff.Birthday().Year(), 1985);
    }
  }
}

TEST_F(StaffEditorTest, LeavingNeedsADateAndStatusBackClearsIt) {
  // The clock is fixed because the editor proposes the current day as the leaving date.
  test::TPinnedClock clock(FromQDate(QDate(2025, 4, 10)));
  TStaff staff;
  MakeManager(staff);
  EXPECT_TRUE(Run(staff, [&](TStaffEditor& AEditor) {
    auto* leave = Find<QDateEdit>(AEditor, "DBoxLeaveDate");
    EXPECT_TRUE(leave->isHidden());
    EXPECT_EQ(leave->text().trimmed(), "");
    Choose(Find<QComboBox>(AEditor, "ComboEmploymentStatus"), esLeaved);
    EXPECT_FALSE(leave->isHidden());
    ExpectRefused(AEditor, "雇用状態を退職にする場合は、退社日を入力してください");
    // The refusal also fills in today's date, so a second OK passes without any typing.
    EXPECT_EQ(leave->date(), QDate(2025, 4, 10));
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(staff.Status(), esLeaved);
  EXPECT_EQ(ToQDate(staff.LeaveDate()), QDate(2025, 4, 10));
  // The second run starts from the staff member the first one stored, who has left and has a
  // leaving date.
  EXPECT_TRUE(Run(staff, [&](TStaffEditor& AEditor) {
    Choose(Find<QComboBox>(AEditor, "ComboEmploymentStatus"), esExists);
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(staff.Status(), esExists);
  // A date of 0 or less stands for no date.
  EXPECT_LE(staff.LeaveDate(), 0);
}

TEST_F(StaffEditorTest, LicenceDatesAndShopChangeKeepTheDisplayShops) {
  TStaff staff;
  MakeManager(staff);
  staff.SetShopKey(FShopA);
  staff.DisplayShopKeys().Add(FShopA);
  staff.SetLicenseDate(FromQDate(QDate(2010, 3, 1)));
  // An unset date is shown as "(未取得)", and clicking the check box of a set one clears it. Moving
  // from A店 to B店 takes the tick off the old shop in the display list and puts it on the new one.
  EXPECT_TRUE(Run(staff, [&](TStaffEditor& AEditor) {
    auto* license = Find<QDateEdit>(AEditor, "DBoxLicenseDate");
    auto* management = Find<QDateEdit>(AEditor, "DBoxManagementDate");
    EXPECT_EQ(license->text().trimmed(), "2010年3月1日");
    EXPECT_EQ(management->text().trimmed(), "(未取得)");
    Find<QCheckBox>(AEditor, "CBoxLicenseDate")->click();
    EXPECT_EQ(license->text().trimmed(), "(未取得)");
    Choose(Find<QComboBox>(AEditor, "ComboShop"), 2);
    auto* display = Find<QListWidget>(AEditor, "CLBoxDisplayShop");
    EXPECT_EQ(display->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(display->item(1)->checkState(), Qt::Checked);
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  EXPECT_EQ(staff.ShopKey(), FShopB);
  EXPECT_EQ(staff.DisplayShopKeys().CommaText(), FShopB);
  // A cleared licence date is stored as 0, the same as a date that was never set.
  EXPECT_EQ(staff.LicenseDate(), 0);
  EXPECT_EQ(staff.ManagementDate(), 0);
}

TEST_F(StaffEditorTest, ReadOnlyBrowsesAndHiddenPageKeepsItsPosition) {
  TStaff staff;
  MakeManager(staff);
  staff.SetFirstName("花子");
  staff.AddContact(ckTel, "03-1234-5678");
  TStaffEditor& editor = GetStaffEditor();
  // Must be set before the dialog runs, as it decides which page comes up first.
  editor.SetInitialPageIndex(TStaffEditor::pgEmployment);
  EXPECT_FALSE(Run(
      staff,
      [&](TStaffEditor& AEditor) {
        // Hiding a tab does not renumber the others, so pgEmployment still names the right page
        // while the reserve page is hidden.
        EXPECT_FALSE(AEditor.PageMain()->isTabVisible(TStaffEditor::pgReserve));
        EXPECT_EQ(AEditor.PageMain()->currentIndex(), TStaffEditor::pgEmployment);
        EXPECT_TRUE(AEditor.PageMain()->tabBar()->isEnabled());
        AEditor.PageMain()->setCurrentIndex(TStaffEditor::pgContact);
        // The page and its grid stay enabled so that contacts can be read. Only what would change
        // them is disabled, such as adding a number.
        EXPECT_TRUE(AEditor.PageMain()->currentWidget()->isEnabled());
        EXPECT_TRUE(AEditor.ContactPage().Grid->isEnabled());
        EXPECT_EQ(AEditor.ContactPage().Grid->Cells(2, 1), "03-1234-5678");
        EXPECT_FALSE(AEditor.ContactPage().ActionAddTel->isEnabled());
        EXPECT_FALSE(Find<QLineEdit>(AEditor, "EBoxFamilyName")->isEnabled());
        EXPECT_FALSE(AEditor.ButtonOK()->isEnabled());
        return int(mrCancel);
      },
      true));
  // Back to the first page, because later tests get the same editor object.
  editor.SetInitialPageIndex(0);
  EXPECT_EQ(staff.FamilyName(), "山田");
  EXPECT_EQ(staff.Contacts().Count(), 1);
}

TEST_F(StaffEditorTest, ReservePageShownWhenTheServiceIsOn) {
  // This setting makes the reserve page visible, so it is written before the dialog opens. Without
  // it the page is hidden and could not be the initial one.
  FApplicationSetting->WriteBool("VESK", "Enabled", true);
  TStaff staff;
  staff.SetFamilyName("山田");
  // Technical staff need a shop, a ticked kind and a primary kind, all given here so that OK is
  // accepted.
  staff.SetStaffKind(skTechnical);
  staff.SetShopKey(FShopA);
  staff.ServiceKeys().Add(FHair);
  staff.SetPrimaryServiceKey(FHair);
  TStaffEditor& editor = GetStaffEditor();
  editor.SetInitialPageIndex(TStaffEditor::pgReserve);
  EXPECT_TRUE(Run(staff, [&](TStaffEditor& AEditor) {
    EXPECT_EQ(AEditor.PageMain()->currentIndex(), TStaffEditor::pgReserve);
    Find<QPlainTextEdit>(AEditor, "MBoxComment")->setPlainText("よろしくお願いします");
    AEditor.PageMain()->setCurrentIndex(TStaffEditor::pgBusiness);
    AEditor.resize(720, 560);
    test::SaveScreenshot(AEditor, "staff-editor-business.png");
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  editor.SetInitialPageIndex(0);
  EXPECT_EQ(staff.Comment(), "よろしくお願いします");
}

// A user picks the shop from the combo's pop-up, then ticks a display shop with one click on
// its box: the pick re-ticks the list, and the click after it counts.
TEST_F(StaffEditorTest, DisplayShopTakesTheFirstClickAfterTheShopIsPicked) {
  TStaff staff;
  MakeManager(staff);
  EXPECT_TRUE(Run(staff, [&](TStaffEditor& AEditor) {
    AEditor.PageMain()->setCurrentIndex(TStaffEditor::pgBusiness);
    auto* shop = Find<QComboBox>(AEditor, "ComboShop");
    auto* display = Find<QListWidget>(AEditor, "CLBoxDisplayShop");
    QTest::mouseClick(shop, Qt::LeftButton);
    QAbstractItemView* popup = shop->view();
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }));
    // Past the time in which the pop-up takes a release for the press that opened it.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    // The entry is clicked where the first display shop's box lies under the pop-up, if it
    // does: the next click there comes soon after, as a double click would.
    const QRect box = CheckBoxOf(display, 0);
    // The box's centre is taken from the list to the screen and from there into the pop-up, so
    // that both clicks can land on the same spot of the screen.
    const QPoint at =
        popup->viewport()->mapFromGlobal(display->viewport()->mapToGlobal(box.center()));
    // Row 2 is B店, because the combo has one entry ahead of the two shops.
    const QRect picked = popup->visualRect(popup->model()->index(2, 0));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {},
                      picked.contains(at) ? at : picked.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }));
    EXPECT_EQ(shop->currentIndex(), 2);
    EXPECT_EQ(display->item(1)->checkState(), Qt::Checked);
    // Row 0 is A店, which the pick left unticked. The click must switch it on exactly once, since a
    // lost or doubled one would leave it off.
    QTest::mouseClick(display->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(display->item(0)->checkState(), Qt::Checked);
    AEditor.ButtonOK()->click();
    return int(mrNone);
  }));
  // The keys come in the order of the list, not of the ticking: B店 was ticked first and still
  // stands second.
  EXPECT_EQ(staff.DisplayShopKeys().CommaText(), FShopA + "," + FShopB);
}

}  // namespace
}  // namespace pelok
