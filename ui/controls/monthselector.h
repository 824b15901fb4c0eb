#pragma once
// A year-month picker on a split tool button: the button shows the month ("yyyy年mm月"),
// its drop-down menu offers the previous, next, current and last month, eighteen months
// around the selection, year sub-menus and the caller's extra entries.

#include <QObject>
#include <QPointer>
#include <QToolButton>
#include <functional>

#include "lib/stringlist.h"

class QAction;
class QMenu;

namespace pelok {

class TMonthSelector : public QObject {
  Q_OBJECT

 public:
  using TMonthChangeEvent = std::function<void(TMonthSelector*, int AYear, int AMonth)>;
  using TNotifyEvent = std::function<void(TMonthSelector*)>;

  // The selector takes over AButton's menu and click; it must not outlive the button.
  TMonthSelector(QObject* AOwner, QToolButton* AButton);
  ~TMonthSelector() override;

  QToolButton* Button() const { return FButton; }
  QMenu* Popup() const { return FPopup.get(); }
  int Year() const { return FYear; }
  int Month() const { return FMonth; }
  void SetYear(int AValue);
  void SetMonth(int AValue);
  int PastYears() const { return FPastYears; }
  void SetPastYears(int AValue);
  int FutureYears() const { return FFutureYears; }
  void SetFutureYears(int AValue);
  bool PopupOnClick() const { return FPopupOnClick; }
  void SetPopupOnClick(bool AValue) { FPopupOnClick = AValue; }
  // Lines name=value; a change takes effect at the next rebuild (Update).
  TStringList& ExtraMenus() { return FExtraMenus; }
  // The Tag of the entry clicked last: a yyyymm number or an extra entry's value.
  int ExtraValue() const { return FExtraValue; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  bool Visible() const;
  void SetVisible(bool AValue);
  QString Caption() const;

  void SetOnMonthChanged(TMonthChangeEvent AValue) { FOnMonthChanged = std::move(AValue); }
  void SetOnRebuildPopup(TNotifyEvent AValue) { FOnRebuildPopup = std::move(AValue); }
  void SetOnExtraMenuClick(TNotifyEvent AValue) { FOnExtraMenuClick = std::move(AValue); }

  // Silent: the caption and OnMonthChanged stay as they are; the menu follows anyway.
  void SetYearMonth(int AYear, int AMonth, bool ASilent);
  // Rebuilds the menu.
  void Update();

  // The handlers of the menu's entries (the Tag of AItem decides).
  void MonthClick(QAction* AItem);
  void ExtraClick(QAction* AItem);

 private:
  void ButtonClick();
  QAction* AddMonthItem(QMenu* AMenu, const QString& ACaption, int AYM);
  void AddYearItems(int AYear);

  QPointer<QToolButton> FButton;
  std::unique_ptr<QMenu> FPopup;
  int FYear = 0;
  int FMonth = 0;
  int FPastYears = 1;
  int FFutureYears = 0;
  bool FPopupOnClick = false;
  TStringList FExtraMenus;
  int FExtraValue = 0;
  bool FEnabled = true;
  TMonthChangeEvent FOnMonthChanged;
  TNotifyEvent FOnRebuildPopup;
  TNotifyEvent FOnExtraMenuClick;
};

}  // namespace pelok
