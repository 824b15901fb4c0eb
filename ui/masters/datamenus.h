#pragma once
// The three menus of the back office's data: the master data menu ("マスター管理"), the shop
// data menu ("店舗データ管理") and the stock menu ("在庫管理"). Each builds its groups of
// buttons once from its table (a button is the only keeper of its command word) and opens
// the screen a clicked word names through the main window, by class name. A button whose
// screen nobody registered stays disabled, as the navigation's do.

#include <QString>

#include "ui/common/custommenuform.h"

namespace pelok {

class TMenuButton;

// What a menu opens for a command word; empty when the menu knows no screen for it.
QString MasterMenuScreen(const QString& ACommand);
QString ShopDataMenuScreen(const QString& ACommand);
QString StockMenuScreen(const QString& ACommand);

// The base of the three: builds its buttons while the panel is empty and keeps each
// button's enabled state to whether its screen is registered.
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

class TMasterMenuForm : public TDataMenuForm {
 public:
  explicit TMasterMenuForm(QWidget* AParent = nullptr);
  void MenuButtonClickProc(QObject* ASender) override;

 protected:
  void BuildMenu() override;
  QString ScreenOf(const QString& ACommand) const override { return MasterMenuScreen(ACommand); }
};

class TShopDataMenuForm : public TDataMenuForm {
 public:
  explicit TShopDataMenuForm(QWidget* AParent = nullptr);
  void MenuButtonClickProc(QObject* ASender) override;
  void RefreshForm() override;
  TMenuButton* HotpepperButton() const { return FHotpepperButton; }

 protected:
  void BuildMenu() override;
  QString ScreenOf(const QString& ACommand) const override { return ShopDataMenuScreen(ACommand); }

 private:
  void UpdateHotpepperButton();
  TMenuButton* FHotpepperButton = nullptr;
};

class TStockMenuForm : public TDataMenuForm {
 public:
  explicit TStockMenuForm(QWidget* AParent = nullptr);
  void MenuButtonClickProc(QObject* ASender) override;

 protected:
  void BuildMenu() override;
  QString ScreenOf(const QString& ACommand) const override { return StockMenuScreen(ACommand); }
};

}  // namespace pelok
