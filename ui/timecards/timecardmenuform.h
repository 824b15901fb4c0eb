#pragma once
// The home screen of a time-card workstation of the head office (or of a shop with the
// time-card administration setting): large buttons in categories for the time cards and
// attendance, the shop and staff data, the training courses and the shop's settings. A
// click opens the screen of the button's command word through the main window.

#include <QString>

#include "ui/shell/datamenuform.h"

namespace pelok {

// The screen a command word of the menu opens: the table's, else the master list.
QString TimeCardMenuScreen(const QString& ACommand);

class TTimeCardMenuForm : public TDataMenuForm {
 public:
  explicit TTimeCardMenuForm(QWidget* AParent = nullptr);

  void MenuButtonClickProc(QObject* ASender) override;
  void RefreshForm() override;
  // The settings dialog on the time-card page.
  void ShowShopConfig();

 protected:
  void BuildMenu() override;
  // The buttons take the panel's look again: the default look of the set-up gave every push
  // button its own height and font.
  void AfterInitControls() override;
  QString ScreenOf(const QString& ACommand) const override;
};

}  // namespace pelok
