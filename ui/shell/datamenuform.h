#pragma once
// The base of the menus whose buttons open screens by class name (the master data, shop
// data and stock menus, the totals and customer analysis menus): each builds its groups of
// buttons once from its table (a button is the only keeper of its command word) and opens
// the screen a clicked word names through the main window. A button whose screen nobody
// registered stays disabled, as the navigation's do.

#include <QString>
#include <vector>

#include "lib/textcompare.h"
#include "ui/common/custommenuform.h"

namespace pelok {

class TMenuButton;
class TMenuButtonPanel;

struct TDataMenuButton {
  QString Caption;
  const char* Image;
  const char* Command;
  bool Shown = true;
  int Tag = 0;  // kept as the button's "Tag" property
};

struct TDataMenuGroup {
  const char* Caption;
  const char* Image;
  std::vector<TDataMenuButton> Buttons;
};

// A command word of a menu and the class name of the screen it opens.
struct TDataMenuTarget {
  const char* Command;
  const char* Screen;
};

// The screen of the command word in the table (ASCII case ignored); empty when none.
template <size_t N>
QString DataMenuTargetOf(const TDataMenuTarget (&ATable)[N], const QString& ACommand) {
  for (const TDataMenuTarget& target : ATable)
    if (SameKey(QString::fromLatin1(target.Command), ACommand))
      return QString::fromLatin1(target.Screen);
  return QString();
}

// The screen of a command word both the time-card menu and the shop data menu open (the
// time cards' lists, the training courses, the data copy and the staff counts); empty for
// any other word. Each menu looks its own words up first.
QString SharedDataMenuScreen(const QString& ACommand);

// The group of the training courses' screens, the same in every menu that shows it.
TDataMenuGroup WorkShopDataMenuGroup();

// Adds the groups in order, every image looked up at 24 pixels; returns the buttons made,
// in the same order as the table's shown buttons.
std::vector<TMenuButton*> AddDataMenuGroups(TMenuButtonPanel& APanel,
                                            const std::vector<TDataMenuGroup>& AGroups);
// The "Tag" a button of AddDataMenuGroups carries; 0 for any other sender.
int DataMenuTagOf(const QObject* ASender);

// Builds its buttons while the panel is empty and keeps each button's enabled state to
// whether its screen is registered.
class TDataMenuForm : public TCustomMenuForm {
 public:
  using TCustomMenuForm::TCustomMenuForm;

  void RefreshForm() override;
  // The button of ACommand (the first one); nullptr when the menu has none.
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
  // Whether a button's screen can be opened; by default whether it is registered.
  virtual bool CanOpenCommand(const QString& ACommand) const;

 private:
  void UpdateButtonStates();
};

}  // namespace pelok
