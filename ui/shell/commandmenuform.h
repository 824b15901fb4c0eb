#pragma once
// The base of the menus of large buttons that open screens by command word (the back
// office's data menus, the time-card home menu). A menu builds its groups of buttons once
// from its table (a button is the only keeper of its command word) and opens the screen a
// clicked word names through the main window, by class name. A button whose screen nobody
// registered stays disabled, as the navigation's do.

#include <QString>
#include <vector>

#include "lib/textcompare.h"
#include "ui/common/custommenuform.h"

namespace pelok {

class TMenuButton;
class TMenuButtonPanel;

struct TDataMenuButton {
  const char* Caption;
  const char* Image;
  const char* Command;
  bool Shown = true;
};

struct TDataMenuGroup {
  const char* Caption;
  const char* Image;
  std::vector<TDataMenuButton> Buttons;
};

struct TDataMenuTarget {
  const char* Command;
  const char* Screen;
};

// Adds the groups in order (24-pixel images); returns the buttons made, in the same order
// as the table's shown buttons.
std::vector<TMenuButton*> AddDataMenuGroups(TMenuButtonPanel& APanel,
                                            const std::vector<TDataMenuGroup>& AGroups);

// The screen of the command word in the table (ASCII case ignored); empty when none.
template <size_t N>
QString DataMenuTargetOf(const TDataMenuTarget (&ATable)[N], const QString& ACommand) {
  for (const TDataMenuTarget& target : ATable)
    if (SameKey(QString::fromLatin1(target.Command), ACommand))
      return QString::fromLatin1(target.Screen);
  return QString();
}

// Builds its buttons while the panel is empty and keeps each button's enabled state to
// whether its screen is registered.
class TDataMenuForm : public TCustomMenuForm {
 public:
  using TCustomMenuForm::TCustomMenuForm;

  void RefreshForm() override;
  // The button of ACommand; nullptr when the menu has none.
  TMenuButton* FindButton(const QString& ACommand) const;

 protected:
  void InitControls() override;
  // Adds the groups and buttons of the menu's table.
  virtual void BuildMenu() = 0;
  // The class name ACommand opens; empty for none.
  virtual QString ScreenOf(const QString& ACommand) const = 0;
  // The name of the 24-pixel image of AButton; empty without the image store.
  static QString ButtonImageName(const TMenuButton& AButton);
  // Opens the screen of the command word of ASender; nullptr when none opened.
  TBaseChildForm* OpenCommand(QObject* ASender, const TFormEvent& ABefore = {});

 private:
  void UpdateButtonStates();
};

}  // namespace pelok
