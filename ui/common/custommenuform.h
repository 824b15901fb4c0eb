#pragma once
// The base of the menu screens (masters, shop data, stock, totals, customer analysis, time
// cards, options): a page of large buttons grouped in categories, each carrying a command
// word. A click hands the button to MenuButtonClickProc, where the descendant reads the
// word (TMenuButton::CommandHintOf) and opens the screen of that command through the main
// window; this base knows no screen.
//
// A descendant builds its categories and buttons in InitControls, after the inherited call,
// while the panel has none yet.

#include "ui/toolkit/basechildform.h"

class QScrollArea;

namespace pelok {

class TMenuButtonPanel;

class TCustomMenuForm : public TBaseChildForm {
 public:
  explicit TCustomMenuForm(QWidget* AParent = nullptr);

  QScrollArea* SCBoxMain() const { return FSCBoxMain; }
  TMenuButtonPanel* MenuPanel() const { return FMenuPanel; }

  // The clicked button; the base does nothing.
  virtual void MenuButtonClickProc(QObject* ASender);

 protected:
  // A menu screen has no option panel.
  void InitControls() override;

 private:
  QScrollArea* FSCBoxMain;
  TMenuButtonPanel* FMenuPanel;
};

}  // namespace pelok
