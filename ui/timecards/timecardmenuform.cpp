/*
 * Builds the time-card menu and routes its clicks. BuildMenu gathers groups of buttons according
 * to the settings, and each button carries a command word. TimeCardMenuScreen maps a word to the
 * class name of a screen, and MenuButtonClickProc uses the same mapping through ScreenOf to decide
 * whether the opened form must also be told its master type. SHOPCONFIG stands outside this route:
 * it has no screen and opens the settings dialog.
 */
#include "ui/timecards/timecardmenuform.h"

#include <vector>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/applicationsettings.h"
#include "databases/settings/programsettings.h"
#include "databases/settings/smallsettings.h"
#include "databases/settings/timecardsettings.h"
#include "ui/common/mastertypescreen.h"
#include "ui/common/settingdialog.h"
#include "ui/controls/expanels.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

namespace {

const QString kTimeCardMenuShopConfig = QStringLiteral("SHOPCONFIG");

// The words of this menu alone; any word neither here nor shared is a master type.
const TDataMenuTarget TimeCardMenuTargets[] = {
    {"TIMECARD", "TTimeCardListForm"},
    {"ATTENDANCEFORM", "TAttendanceForm"},
    {"SHOP", "TShopListForm"},
    {"STAFF", "TStaffListForm"},
};

}  // namespace

QString TimeCardMenuScreen(const QString& ACommand) {
  // Without this early return the word would fall through to the master list at the end. The empty
  // name means that no screen belongs to it.
  if (ACommand == kTimeCardMenuShopConfig) return QString();
  // This menu's own table wins over the shared one. A word found in neither, whatever it is, ends
  // at the master list, so a mistyped command word does not show up here as an error.
  QString screen = DataMenuTargetOf(TimeCardMenuTargets, ACommand);
  if (screen.isEmpty()) screen = SharedDataMenuScreen(ACommand);
  return screen.isEmpty() ? QStringLiteral("TMasterListForm") : screen;
}

TTimeCardMenuForm::TTimeCardMenuForm(QWidget* AParent) : TDataMenuForm(AParent) {
  setObjectName(QStringLiteral("TimeCardMenuForm"));
}

QString TTimeCardMenuForm::ScreenOf(const QString& ACommand) const {
  return TimeCardMenuScreen(ACommand);
}

void TTimeCardMenuForm::BuildMenu() {
  SetTitle(QStringLiteral("タイムカードメニュー"));
  SetImageName(QStringLiteral("clock"));
  // Large buttons for a clock-in terminal: the image above the caption.
  TMenuButtonPanel& panel = *MenuPanel();
  if (TResourceModule* resources = ResourceModule()) panel.SetImages(resources->ImageLists(48));
  panel.SetImageAlignment(iaTop);
  panel.SetImageMargins(QMargins(0, 24, 0, 0));
  panel.SetButtonWidth(160);
  panel.SetButtonHeight(120);
  panel.SetButtonFontSize(TUIUtils::DefaultFontSize() + 2);
  // The margins are read first so that only the bottom one changes.
  QMargins margins = panel.ButtonMargins();
  margins.setBottom(12);
  panel.SetButtonMargins(margins);

  // The conditions are read once, when the menu is built.
  TApplicationSetting& shared = ApplicationSetting();
  const TTimeCardSettings timeCard = ReadTimeCardSettings(shared);
  // The head office (a workstation without a shop row is none) or TimeCard/Admin.
  const bool admin = Database().IsTimecardAdmin();
  // The order of the groups here is the order in which they are handed to the panel. Single
  // buttons carry their condition as a fourth value, while a group that depends on a right as a
  // whole is added under its own if.
  std::vector<TDataMenuGroup> groups = {
      {"タイムカード",
       "clock",
       {{"タイムカード入力", "clock", "TIMECARD"},
        {"勤怠表", "list29", "ATTENDANCEFORM", timeCard.ShowAttendance},
        {"勤怠一覧表", "list29", "ATTENDANCELIST", timeCard.ShowAttendanceList},
        {"スケジュール表", "calendar51", "SCHEDULELIST", timeCard.ShowSchedule},
        {"勤怠調整履歴", "android-time", "TIMECARDADJUSTLOG", timeCard.EnabledAdjustment}}}};
  if (admin)
    groups.push_back({"データ管理",
                      "cube",
                      {{"店舗管理", "home", "SHOP"},
                       {"スタッフ管理", "ios-person", "STAFF"},
                       {"ICカード一覧", "card", "ICCARDLIST", ReadICReaderSettings(shared).Enabled},
                       {"所属", "ios-folder-outline", "SUBSIDIARY"},
                       {"スタッフランク", "trophy", "STAFFRANK"},
                       {"勤務詳細", "chatbox-working", "SHIFT"}}});
  if (ReadWorkShopSettings(shared).IsAdmin) groups.push_back(WorkShopDataMenuGroup());
  // The lock list needs both the lock setting and the administration right; either one alone is
  // not enough.
  groups.push_back(
      {"オプション",
       "gear-a",
       {{"店舗設定", "home", "SHOPCONFIG"},
        {"データ保護状況", "android-lock", "TIMECARDLOCKLIST", timeCard.LockType && admin}}});
  AddDataMenuGroups(panel, groups);
}

void TTimeCardMenuForm::AfterInitControls() {
  TDataMenuForm::AfterInitControls();
  // The button settings come before Arrange, since the places depend on the sizes they give.
  MenuPanel()->ApplyButtonSettings();
  MenuPanel()->Arrange();
}

void TTimeCardMenuForm::RefreshForm() {
  TDataMenuForm::RefreshForm();
  // The shop's settings are the settings dialog's time-card page, not a registered screen.
  if (TMenuButton* button = FindButton(kTimeCardMenuShopConfig)) button->setEnabled(true);
}

void TTimeCardMenuForm::ShowShopConfig() {
  GetSettingDialog().Execute(TSettingSections{ssTimeCard});
}

void TTimeCardMenuForm::MenuButtonClickProc(QObject* ASender) {
  TDataMenuForm::MenuButtonClickProc(ASender);
  auto* button = dynamic_cast<TMenuButton*>(ASender);
  if (!button) return;
  const QString command = button->CommandHint();
  // Tested before ScreenOf is asked, because this command has no screen to open.
  if (command == kTimeCardMenuShopConfig) {
    ShowShopConfig();
    return;
  }
  if (ScreenOf(command) == QLatin1String("TMasterListForm")) {
    const QString caption = button->text();
    const QString image = ButtonImageName(*button);
    // Caption, command and image are captured by value, so the set-up does not depend on the
    // button when it runs. The command word doubles as the master type, which tells the one list
    // form which data to show.
    OpenCommand(ASender, [caption, command, image](TBaseChildForm* AForm) {
      AForm->SetTitle(caption);
      if (auto* list = dynamic_cast<IMasterTypeScreen*>(AForm)) list->SetMasterType(command);
      AForm->SetImageName(image);
    });
    return;
  }
  OpenCommand(ASender);
}

}  // namespace pelok
