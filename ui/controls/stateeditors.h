#pragma once
// Two state pickers built of checkable tool buttons in an exclusive group, one button per
// state with an arrow between consecutive ones: TSlipStatusEditor (the slip's state, top
// to bottom) and TBusinessActivityStateEditor (the state of a business activity, left to
// right). A button's Tag (objecttags.h) is its state's ordinal.

#include <QList>
#include <QWidget>
#include <functional>

#include "lib/directmails.h"
#include "lib/slips.h"

class QButtonGroup;
class QToolButton;

namespace pelok {

// The image of a slip state, as the front screen shows it ("android-time" for ssReserve ...);
// empty for a value outside the enumeration.
QString SlipStateImageName(TSlipState AState);

// The parts both pickers share: the buttons and the group.
class TStateButtonPanel : public QWidget {
 public:
  using TNotifyEvent = std::function<void(QObject* ASender)>;

  QToolButton* Button(int AState) const { return FButtons.value(AState); }
  const QList<QToolButton*>& Buttons() const { return FButtons; }
  // The checked button's state; -1 when none is checked.
  int CheckedState() const;
  void SetOnChange(TNotifyEvent AValue) { FOnChange = std::move(AValue); }

 protected:
  explicit TStateButtonPanel(QWidget* AParent);
  // Adds a button of the state (the ordinal), with an arrow picture before it from the
  // second on; the layout is the caller's.
  QToolButton* AddStateButton(int AState, const QString& ACaption, const QString& AIcon,
                              const QString& AArrow, const QSize& AArrowSize);
  void CheckButton(int AState);
  void Changed();
  // A button click: the state of its Tag.
  virtual void ButtonClicked(int AState) = 0;

 private:
  QButtonGroup* FGroup;
  QList<QToolButton*> FButtons;
  TNotifyEvent FOnChange;
};

class TSlipStatusEditor : public TStateButtonPanel {
 public:
  explicit TSlipStatusEditor(QWidget* AParent = nullptr);

  TSlipState Status() const { return FStatus; }
  // Checks the state's button and fires OnChange, also when the state did not change.
  void SetStatus(TSlipState AValue);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int AValue);

 protected:
  void ButtonClicked(int AState) override { SetStatus(TSlipState(AState)); }

 private:
  TSlipState FStatus = ssReserve;
  int FButtonHeight = 32;
};

class TBusinessActivityStateEditor : public TStateButtonPanel {
 public:
  explicit TBusinessActivityStateEditor(QWidget* AParent = nullptr);

  TBusinessActivityState Status() const { return FStatus; }
  // Nothing when the state is the current one; else checks its button and fires OnChange.
  void SetStatus(TBusinessActivityState AValue);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int AValue);

 protected:
  void ButtonClicked(int AState) override { SetStatus(TBusinessActivityState(AState)); }

 private:
  TBusinessActivityState FStatus = basPlanning;
  int FButtonWidth = 48;
};

}  // namespace pelok
