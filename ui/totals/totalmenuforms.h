#pragma once
// The totals menu ("期間集計") and the customer analysis menu ("顧客分析"): every totals and
// analysis screen behind buttons, opened by class name through the main window. The totals
// menu can also offer two outside ranking pages, shown in the default browser or in the
// system's own browser screen.

#include <QString>

#include "ui/shell/datamenuform.h"

namespace pelok {

// The screen a command opens; empty when the menu knows none.
QString TotalMenuScreen(const QString& ACommand);
QString CustomerTotalMenuScreen(const QString& ACommand);

// The build's default address of the ranking pages.
QString DefaultRankingUrl();

class TTotalMenuForm : public TDataMenuForm {
 public:
  explicit TTotalMenuForm(QWidget* AParent = nullptr);
  void MenuButtonClickProc(QObject* ASender) override;

 protected:
  void BuildMenu() override;
  QString ScreenOf(const QString& ACommand) const override { return TotalMenuScreen(ACommand); }
  bool CanOpenCommand(const QString& ACommand) const override;

 private:
  // In the default browser, or in the browser screen when it is registered and the
  // settings' section AUseDefaultSection asks for it.
  void OpenRankingPage(const QString& ATitle, const QString& AUrl, bool AUseDefaultBrowser);
};

class TCustomerTotalMenuForm : public TDataMenuForm {
 public:
  explicit TCustomerTotalMenuForm(QWidget* AParent = nullptr);
  void MenuButtonClickProc(QObject* ASender) override;

 protected:
  void BuildMenu() override;
  QString ScreenOf(const QString& ACommand) const override {
    return CustomerTotalMenuScreen(ACommand);
  }
};

}  // namespace pelok
