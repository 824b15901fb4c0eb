/*
 * Runs the time card menu against a test database and main window. The first test writes shop
 * kinds and settings, builds a fresh menu for each case and compares its buttons as one string of
 * command words. The others check the size of the buttons and click them, following a command word
 * from the button through TimeCardMenuScreen to the screen the main window then shows. Most target
 * screens are bare TBaseChildForm objects under the real names, so no real screen is opened. Shop
 * row and settings must be written before the menu is created.
 */
#include "ui/timecards/timecardmenuform.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "databases/accounts.h"
#include "tests/support/shellfixture.h"
#include "ui/common/mastertypescreen.h"
#include "ui/controls/expanels.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {
namespace {

// The master list as the menu sees it, without the masters' folder.
class TMasterScreenDouble : public TBaseChildForm, public IMasterTypeScreen {
 public:
  using TBaseChildForm::TBaseChildForm;
  const QString& MasterType() const override { return FType; }
  void SetMasterType(const QString& AValue) override { FType = AValue; }
  // Public, so a test can read the type the menu handed over when it opened the list.
  QString FType;
};

class TimeCardMenuFormTest : public test::TShellTest {
 protected:
  // Registration decides which buttons are enabled, so the list of names below is part of the
  // expectations: a command whose screen is missing from it leaves its button disabled.
  void SetUp() override {
    TShellTest::SetUp();
    if (HasFatalFailure()) return;
    FScreens.Register<TTimeCardMenuForm>(QStringLiteral("TTimeCardMenuForm"));
    // Registered under the real list's name, so the menu finds the double without knowing of it.
    FScreens.Register<TMasterScreenDouble>(QStringLiteral("TMasterListForm"));
    for (const char* name : {"TTimeCardListForm", "TAttendanceForm", "TAttendanceListForm",
                             "TShopListForm", "TWorkshopListForm", "TWorkShopScheduleByStaffForm"})
      FScreens.Register<TBaseChildForm>(QString::fromLatin1(name));
  }
  // The workstation's own shop row with the kind (none when AKind is negative).
  void SetShopKind(int AKind) {
    // Nothing is deleted here; a case without a shop row relies on the table having been emptied
    // before.
    if (AKind < 0) return;
    // Company, ID and key come from the signed-in account, which is what makes this row the
    // workstation's own shop.
    FDb->ExecSQL(QStringLiteral("INSERT INTO shop(companyID,shopID,shopKey,name,kind,deleted) "
                                "VALUES (:COMPANY,:ID,:KEY,'本店',:KIND,0)"),
                 {{QStringLiteral("COMPANY"), FDb->Account()->CompanyID()},
                  {QStringLiteral("ID"), FDb->Account()->ShopID()},
                  {QStringLiteral("KEY"), FDb->Account()->ShopKey()},
                  {QStringLiteral("KIND"), AKind}});
  }
  // The command words of the menu's buttons, "|" between categories.
  static QString Layout(const TTimeCardMenuForm& AMenu) {
    // A category without buttons would leave an empty piece between two bars, so the expected
    // strings also say that no empty category is shown.
    QStringList categories;
    for (TMenuButtonCategory* category : AMenu.MenuPanel()->Categories()) {
      QStringList words;
      for (TMenuButton* button : category->Buttons()) words << button->CommandHint();
      categories << words.join(',');
    }
    return categories.join('|');
  }
};

// Kind 0 or the setting TimeCard/Admin brings in the master category. With LockType set, the lock
// list appears for kind 0 but not for kind 1. The IC reader adds ICCARDLIST right after STAFF, and
// WorkShop/IsAdmin adds a category of its own before the last one.
TEST_F(TimeCardMenuFormTest, ButtonsFollowTheSettingsAndTheShop) {
  const struct {
    const char* Name;
    int ShopKind;  // -1: no shop row
    // Pairs of "section/name" and value; what is not named keeps its default.
    std::vector<std::pair<const char*, const char*>> Settings;
    const char* Expected;
  } cases[] = {
      {"defaults, a salon",
       1,
       {},
       "TIMECARD,ATTENDANCEFORM,ATTENDANCELIST,SCHEDULELIST|SHOPCONFIG"},
      {"head office",
       0,
       {},
       "TIMECARD,ATTENDANCEFORM,ATTENDANCELIST,SCHEDULELIST|SHOP,STAFF,SUBSIDIARY,STAFFRANK,SHIFT|"
       "SHOPCONFIG"},
      {"no shop row", -1, {}, "TIMECARD,ATTENDANCEFORM,ATTENDANCELIST,SCHEDULELIST|SHOPCONFIG"},
      {"no shop row, admin",
       -1,
       {{"TimeCard/Admin", "1"}},
       "TIMECARD,ATTENDANCEFORM,ATTENDANCELIST,SCHEDULELIST|SHOP,STAFF,SUBSIDIARY,STAFFRANK,SHIFT|"
       "SHOPCONFIG"},
      {"attendance screens off, adjustment on",
       1,
       {{"TimeCard/ShowAttendance", "0"},
        {"TimeCard/ShowAttendanceList", "0"},
        {"TimeCard/ShowSchedule", "0"},
        {"TimeCard/EnabledAdjustment", "1"}},
       "TIMECARD,TIMECARDADJUSTLOG|SHOPCONFIG"},
      {"lock list needs the administrator",
       1,
       {{"TimeCard/LockType", "1"}},
       "TIMECARD,ATTENDANCEFORM,ATTENDANCELIST,SCHEDULELIST|SHOPCONFIG"},
      {"office with lock, IC reader and courses",
       0,
       {{"TimeCard/LockType", "1"}, {"ICReader/Enabled", "1"}, {"WorkShop/IsAdmin", "1"}},
       "TIMECARD,ATTENDANCEFORM,ATTENDANCELIST,SCHEDULELIST|"
       "SHOP,STAFF,ICCARDLIST,SUBSIDIARY,STAFFRANK,SHIFT|"
       "WORKSHOP,WORKSHOPDETAIL,WORKSHOPBYSTAFF,WORKSHOPSCHEDULE,WORKSHOPSCHEDULEDETAIL,"
       "WORKSHOPSCHEDULEBYSTAFF|SHOPCONFIG,TIMECARDLOCKLIST"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both tables are emptied for each case, so no shop or setting of the case before carries
    // over.
    FDb->ExecSQL(QStringLiteral("DELETE FROM shop"));
    FDb->ExecSQL(QStringLiteral("DELETE FROM setting"));
    SetShopKind(c.ShopKind);
    for (const auto& [key, value] : c.Settings) {
      const QString path = QString::fromLatin1(key);
      // "TimeCard/LockType" is cut at its first slash into the section TimeCard and the name
      // LockType.
      FApplicationSetting->WriteString(path.section('/', 0, 0), path.section('/', 1),
                                       QString::fromLatin1(value));
    }
    // A new menu for each case, created after the settings are in place, so none keeps buttons
    // from an earlier one.
    TTimeCardMenuForm menu;
    Prepare(menu);
    menu.FormShow();
    EXPECT_EQ(Layout(menu), c.Expected);
    EXPECT_EQ(menu.Title(), "タイムカードメニュー");
  }
}

// Large buttons for the clock-in terminal, also once the screen was shown and shown again.
TEST_F(TimeCardMenuFormTest, ButtonsAreLargeWithALargerCaption) {
  SetShopKind(0);
  auto* menu = OpenScreen<TTimeCardMenuForm>(QStringLiteral("TTimeCardMenuForm"));
  ASSERT_NE(menu, nullptr);
  MainForm().resize(1280, 900);
  MainForm().show();
  // Shows the screen a second time; the sizes must not fall back to those of an ordinary button.
  MainForm().ShowChildForm(QStringLiteral("TTimeCardMenuForm"));
  // Lets pending show and layout events run, since the button's size is read next.
  QApplication::processEvents();
  TMenuButton* button = menu->FindButton(QStringLiteral("TIMECARD"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->size(), QSize(160, 120));
  EXPECT_EQ(button->font().pointSize(), TUIUtils::DefaultFontSize() + 2);
  EXPECT_EQ(button->ImageAlignment(), iaTop);
  EXPECT_EQ(menu->MenuPanel()->Images()->Width(), 48);
  test::SaveScreenshot(MainForm(), "timecard-menu.png");
}

TEST_F(TimeCardMenuFormTest, ButtonsOpenTheirScreensThroughTheMainWindow) {
  SetShopKind(0);
  // Written before the menu opens, because the WORKSHOP buttons clicked below exist only with this
  // setting.
  FApplicationSetting->WriteBool("WorkShop", "IsAdmin", true);
  auto* menu = OpenScreen<TTimeCardMenuForm>(QStringLiteral("TTimeCardMenuForm"));
  ASSERT_NE(menu, nullptr);
  MainForm().resize(1280, 900);
  MainForm().show();
  menu->RefreshDisplay();
  QApplication::processEvents();
  test::SaveScreenshot(MainForm(), "timecard-menu.png");
  // Unregistered screens stay dark; the shop's settings are a dialog and always open.
  for (TMenuButtonCategory* category : menu->MenuPanel()->Categories())
    for (TMenuButton* button : category->Buttons()) {
      const QString command = button->CommandHint();
      // SHOPCONFIG has no screen name, as the end of the test shows, so a look-up in the registry
      // alone would wrongly expect it to be disabled.
      const bool expected =
          command == "SHOPCONFIG" || FScreens.IsRegistered(TimeCardMenuScreen(command));
      EXPECT_EQ(button->isEnabled(), expected) << command.toStdString();
    }
  // A fixed case beside the computed ones: SetUp registers no screen for STAFF.
  EXPECT_FALSE(menu->FindButton("STAFF")->isEnabled());
  for (const char* command :
       {"TIMECARD", "ATTENDANCEFORM", "SHOP", "WORKSHOP", "WORKSHOPSCHEDULEBYSTAFF"}) {
    SCOPED_TRACE(command);
    TMenuButton* button = menu->FindButton(command);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    ASSERT_NE(MainForm().ActiveChildForm(), nullptr);
    // The screen is looked up by the name the command maps to, so opening a wrong but registered
    // screen fails here.
    EXPECT_EQ(MainForm().ActiveChildForm(),
              MainForm().ChildForm(TimeCardMenuScreen(QString::fromLatin1(command))));
  }
  // A master word opens the master list prepared with the button's caption and type.
  menu = OpenScreen<TTimeCardMenuForm>(QStringLiteral("TTimeCardMenuForm"));
  // The menu was opened again first, as the clicks above had put other screens in front.
  menu->FindButton("SHIFT")->click();
  // The cast gives null for any other kind of screen, so it also proves that the master list was
  // opened.
  auto* masters = dynamic_cast<TMasterScreenDouble*>(MainForm().ActiveChildForm());
  ASSERT_NE(masters, nullptr);
  EXPECT_EQ(masters->FType, "SHIFT");
  EXPECT_EQ(masters->Title(), "勤務詳細");
  EXPECT_EQ(TimeCardMenuScreen("SHOPCONFIG"), "");
  // The mapping knows words that stand in none of the layouts above.
  EXPECT_EQ(TimeCardMenuScreen("STAFFCOUNT"), "TStaffCountForm");
}

}  // namespace
}  // namespace pelok
