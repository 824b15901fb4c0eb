/*
 * Builds menu buttons from a table of groups and opens the screen that a clicked button's command
 * word stands for. The word travels on the button as its command hint: OpenCommand and
 * UpdateButtonStates read it back and hand it to the derived menu's ScreenOf, so that lookup must
 * know the words of the button table. InitControls builds the buttons, and RefreshForm sets their
 * enabled state anew.
 */
#include "ui/shell/datamenuform.h"

#include <QVariant>

#include "ui/controls/expanels.h"
#include "ui/shell/screenopening.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// DataMenuTargetOf takes the first match, so a second entry with the same word would never be
// reached.
const TDataMenuTarget SharedDataMenuTargets[] = {
    {"SCHEDULELIST", "TScheduleListForm"},
    {"ATTENDANCELIST", "TAttendanceListForm"},
    {"TIMECARDADJUSTLOG", "TTimeCardAdjustLogForm"},
    {"TIMECARDLOCKLIST", "TTimeCardLockListForm"},
    {"ICCARDLIST", "TIdentifierListForm"},
    {"COPYDATALIST", "TCopyDataListForm"},
    {"STAFFCOUNT", "TStaffCountForm"},
    {"WORKSHOP", "TWorkshopListForm"},
    {"WORKSHOPSCHEDULE", "TWorkShopScheduleForm"},
    {"WORKSHOPSCHEDULEDETAIL", "TWorkShopScheduleDetailForm"},
    {"WORKSHOPSCHEDULEBYSTAFF", "TWorkShopScheduleByStaffForm"},
    {"WORKSHOPBYSTAFF", "TWorkShopListByStaffForm"},
    {"WORKSHOPDETAIL", "TWorkShopDetailForm"},
};

// Gives -1 without a resource module; ButtonImageName turns a negative index into an empty name.
int DataMenuImage(const char* AName) {
  TResourceModule* resources = ResourceModule();
  return resources ? resources->ImageIndex(QString::fromUtf8(AName), 24) : -1;
}

}  // namespace

QString SharedDataMenuScreen(const QString& ACommand) {
  return DataMenuTargetOf(SharedDataMenuTargets, ACommand);
}

// Shown and Tag stay at their defaults, so these buttons all appear and carry tag 0. Each command
// word needs its entry in SharedDataMenuTargets.
TDataMenuGroup WorkShopDataMenuGroup() {
  return {"講習管理",
          "person-backboard",
          {{"講習データ", "person-backboard", "WORKSHOP"},
           {"講習詳細一覧", "person-backboard", "WORKSHOPDETAIL"},
           {"受講者別講習一覧", "ios-person", "WORKSHOPBYSTAFF"},
           {"講習日程", "calendar51", "WORKSHOPSCHEDULE"},
           {"講習日程(詳細)", "calendar51", "WORKSHOPSCHEDULEDETAIL"},
           {"受講者別日程表", "ios-person", "WORKSHOPSCHEDULEBYSTAFF"}}};
}

std::vector<TMenuButton*> AddDataMenuGroups(TMenuButtonPanel& APanel,
                                            const std::vector<TDataMenuGroup>& AGroups) {
  std::vector<TMenuButton*> made;
  for (const TDataMenuGroup& group : AGroups) {
    // The category is added before its buttons are looked at, so a group with no shown button
    // still gets its caption.
    TMenuButtonCategory* category =
        APanel.AddCategory(QString::fromUtf8(group.Caption), DataMenuImage(group.Image));
    for (const TDataMenuButton& button : group.Buttons)
      if (button.Shown) {
        TMenuButton* made_button = category->AddButton(button.Caption, DataMenuImage(button.Image),
                                                       QString::fromLatin1(button.Command));
        made_button->setProperty("Tag", button.Tag);
        made.push_back(made_button);
      }
  }
  APanel.Arrange();
  return made;
}

int DataMenuTagOf(const QObject* ASender) {
  // A sender without the property yields an invalid QVariant, which toInt() turns into 0.
  return ASender ? ASender->property("Tag").toInt() : 0;
}

void TDataMenuForm::InitControls() {
  // The buttons are made while the panel has none.
  if (MenuPanel()->Categories().isEmpty()) BuildMenu();
  TCustomMenuForm::InitControls();
}

void TDataMenuForm::RefreshForm() {
  TCustomMenuForm::RefreshForm();
  UpdateButtonStates();
}

// Unlike DataMenuTargetOf this comparison minds case, so ACommand must be spelled as in the button
// table.
TMenuButton* TDataMenuForm::FindButton(const QString& ACommand) const {
  for (TMenuButtonCategory* category : MenuPanel()->Categories())
    for (TMenuButton* button : category->Buttons())
      if (button->CommandHint() == ACommand) return button;
  return nullptr;
}

QString TDataMenuForm::ButtonImageName(const TMenuButton& AButton) {
  TResourceModule* resources = ResourceModule();
  if (!resources || AButton.ImageIndex() < 0) return QString();
  return resources->ImageName(AButton.ImageIndex(), 24);
}

TBaseChildForm* TDataMenuForm::OpenCommand(QObject* ASender, const TFormEvent& ABefore) {
  const QString screen = ScreenOf(TMenuButton::CommandHintOf(ASender));
  if (screen.isEmpty()) return nullptr;
  return ShowChildFormOf(this, screen, ABefore);
}

// UpdateButtonStates enables a button by this answer; OpenCommand goes by ScreenOf alone, so an
// override here does not stop a direct call.
bool TDataMenuForm::CanOpenCommand(const QString& ACommand) const {
  return CanShowChildForm(this, ScreenOf(ACommand));
}

void TDataMenuForm::UpdateButtonStates() {
  for (TMenuButtonCategory* category : MenuPanel()->Categories())
    for (TMenuButton* button : category->Buttons())
      button->setEnabled(CanOpenCommand(button->CommandHint()));
}

}  // namespace pelok
