#pragma once
// The cash register widget ("キャッシュレジ") docked in the main window's shop tab: what the
// drawer of the workstation's shop should hold by the cash book, the cash the staff last
// counted today and the difference. Its buttons enter cash in and out, open the drawer (open
// mode) or enter the counted cash (count mode, the default), and open the cash list. Every
// cash message reloads it while it lives; a timer re-reads the figure every minute.

#include <QTimer>

#include "ui/toolkit/widgets.h"

class QLabel;
class QMenu;
class QAction;
class QToolButton;

namespace pelok {

class TCashRegisterWidget : public TCustomWidget {
 public:
  explicit TCashRegisterWidget(QWidget* AParent = nullptr);
  ~TCashRegisterWidget() override;

  qint64 Cash() const { return FCash; }
  void SetCash(qint64 AValue);
  qint64 RealCash() const { return FRealCash; }
  void SetRealCash(qint64 AValue);
  bool EnabledOpen() const { return FEnabledOpen; }
  void SetEnabledOpen(bool AValue);

  void RefreshCash();
  void RefreshRealCash();
  // The refresh timer's tick: another workstation may have booked cash or counted the
  // drawer since, so both figures are read again.
  void TimerRefreshTimer();

  // The main part of 入金: other income when the drawer holds cash, else a morning change.
  void ButtonInClick();
  // Tag 0 a morning change, 1 other income.
  void PopAddMorningClick(int ATag);
  void ButtonOutClick();
  void ButtonOpenDrawerClick();
  void ButtonOptionClick();
  void PopInputCoinCountClick();
  void PopCashlistClick();

  QLabel* PanelCash() const { return FPanelCash; }
  QWidget* PanelReal() const { return FPanelReal; }
  QLabel* LabelRealMoney() const { return FLabelRealMoney; }
  QLabel* LabelDiff() const { return FLabelDiff; }
  QToolButton* ButtonIn() const { return FButtonIn; }
  QToolButton* ButtonOut() const { return FButtonOut; }
  QToolButton* ButtonOpenDrawer() const { return FButtonOpenDrawer; }
  QToolButton* ButtonOption() const { return FButtonOption; }
  QMenu* PopupCashIn() const { return FPopupCashIn; }
  QMenu* PopupOption() const { return FPopupOption; }
  const QTimer& TimerRefresh() const { return FTimerRefresh; }

 protected:
  void FormCreate() override;
  void InitControls() override;

 private:
  void AttachIcon(QToolButton* AButton, const QString& AName);
  // The counted cash less the booked cash, or nothing when they agree.
  void ShowDifference();

  qint64 FCash = 0;
  qint64 FRealCash = 0;
  bool FEnabledOpen = false;
  QLabel* FPanelCash = nullptr;
  QWidget* FPanelReal = nullptr;
  QLabel* FLabelRealMoney = nullptr;
  QLabel* FLabelDiff = nullptr;
  QToolButton* FButtonIn = nullptr;
  QToolButton* FButtonOut = nullptr;
  QToolButton* FButtonOpenDrawer = nullptr;
  QToolButton* FButtonOption = nullptr;
  QMenu* FPopupCashIn = nullptr;
  QMenu* FPopupOption = nullptr;
  QAction* FPopInputCoinCount = nullptr;
  QAction* FPopCashlist = nullptr;
  QTimer FTimerRefresh;
};

}  // namespace pelok
