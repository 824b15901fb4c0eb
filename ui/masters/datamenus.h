#pragma once
// The three menus of the back office's data: the master data menu ("マスター管理"), the shop
// data menu ("店舗データ管理") and the stock menu ("在庫管理"). Each builds its groups of
// buttons once from its table (a button is the only keeper of its command word) and opens
// the screen a clicked word names through the main window, by class name. A button whose
// screen nobody registered stays disabled, as the navigation's do.

#include <QString>

#include "ui/shell/commandmenuform.h"

namespace pelok {

// What a menu opens for a command word; empty when the menu knows no screen for it.
QString MasterMenuScreen(const QString& ACommand);
QString ShopDataMenuScreen(const QString& ACommand);
QString StockMenuScreen(const QString& ACommand);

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
