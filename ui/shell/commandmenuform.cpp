/*
 * Turns tables of groups and buttons into a menu and opens the screen behind a button. The command
 * word kept in a button links the steps: ScreenOf maps it to a class name, which both opening and
 * enabling go by.
 */
#include "ui/shell/commandmenuform.h"

#include "ui/controls/expanels.h"
#include "ui/shell/screenopening.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

// -1 stands for no image, which ButtonImageName turns back into an empty name.
int DataMenuImage(const char* AName) {
  TResourceModule* resources = ResourceModule();
  return resources ? resources->ImageIndex(QString::fromUtf8(AName), 24) : -1;
}

}  // namespace

// A button that is not shown is skipped entirely and has no place in the result, but its category
// is made even if no button remains. Arrange runs once, after everything has been added.
std::vector<TMenuButton*> AddDataMenuGroups(TMenuButtonPanel& APanel,
                                            const std::vector<TDataMenuGroup>& AGroups) {
  std::vector<TMenuButton*> made;
  for (const TDataMenuGroup& group : AGroups) {
    TMenuButtonCategory* category =
        APanel.AddCategory(QString::fromUtf8(group.Caption), DataMenuImage(group.Image));
    for (const TDataMenuButton& button : group.Buttons)
      if (button.Shown)
        made.push_back(category->AddButton(QString::fromUtf8(button.Caption),
                                           DataMenuImage(button.Image),
                                           QString::fromLatin1(button.Command)));
  }
  APanel.Arrange();
  return made;
}

void TDataMenuForm::InitControls() {
  // The set-up runs at every showing; the buttons are made at the first only.
  if (MenuPanel()->Categories().isEmpty()) BuildMenu();
  TCustomMenuForm::InitControls();
}

void TDataMenuForm::RefreshForm() {
  TCustomMenuForm::RefreshForm();
  UpdateButtonStates();
}

// Compares exactly, case included, unlike DataMenuTargetOf; the first match wins.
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

// Runs at each RefreshForm, so a screen registered since the last one enables its button then.
void TDataMenuForm::UpdateButtonStates() {
  for (TMenuButtonCategory* category : MenuPanel()->Categories())
    for (TMenuButton* button : category->Buttons())
      button->setEnabled(CanShowChildForm(this, ScreenOf(button->CommandHint())));
}

}  // namespace pelok
