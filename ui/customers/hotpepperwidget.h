#pragma once
// "ホットペッパー": the outside reservation service's notices as cards in a stay-on-top
// window that slides in at the right edge of the screen. Each notice the mail check or
// the mail screen's receive files becomes a card (name, visit and duration, stylist); a
// click on a card shows the notice's text beside it. The main window makes the one widget
// at start; it stays hidden until the first notice.

#include <QFrame>
#include <QList>

#include "app/hotpepper.h"
#include "ui/toolkit/widgets.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;

namespace pelok {

class TTextViewer;

// The picture of a notice's mode (addition, cancellation, change); empty for another.
QString HotpepperModeImage(const QString& AMode);

// One notice's card, 280 x 64.
class THotpepperPanel : public QFrame {
 public:
  explicit THotpepperPanel(QWidget* AParent = nullptr);

  const THotpepperMailData& Data() const { return FData; }
  // Copies the notice and fills the card; ACancelColor colours a cancellation's labels.
  void SetData(const THotpepperMailData& AValue, const QColor& ACancelColor);

  QLabel* Image() const { return FImage; }
  QLabel* CustomerLabel() const { return FCustomerLabel; }
  QLabel* TimeLabel() const { return FTimeLabel; }
  QLabel* StaffLabel() const { return FStaffLabel; }
  QToolButton* CloseButton() const { return FCloseButton; }

  std::function<void(THotpepperPanel*)> OnCloseClick;
  std::function<void(THotpepperPanel*)> OnInformation;

 protected:
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  THotpepperMailData FData;
  QLabel* FImage;
  QLabel* FCustomerLabel;
  QLabel* FTimeLabel;
  QLabel* FStaffLabel;
  QToolButton* FCloseButton;
};

class THotpepperWidget : public TCustomWidget {
 public:
  explicit THotpepperWidget(QWidget* AParent = nullptr);
  ~THotpepperWidget() override;

  // Adds a card for the notice (after the others) and slides the widget in.
  void AddNotice(const THotpepperMailData& AData);
  // Shows the widget with a slide from the right edge of the screen.
  void Slide();
  // Removes the card (its close button); the widget closes with its last card.
  void RemoveCard(THotpepperPanel* ACard);
  // Removes every card; the widget stays.
  void ClearCards();
  // Shows the card's notice text in the info viewer beside the card.
  void ShowInformation(THotpepperPanel* ACard);

  QList<THotpepperPanel*> Cards() const;
  QWidget* PanelTool() const { return FPanelTool; }
  QToolButton* ButtonHotpepper() const { return FButtonHotpepper; }
  QLabel* LabelMessage() const { return FLabelMessage; }
  QWidget* PanelReserves() const { return FPanelReserves; }
  QMenu* PopupHot() const { return FPopupHot; }
  QAction* PopShowTimeLine() const { return FPopShowTimeLine; }
  QAction* PopClear() const { return FPopClear; }
  QAction* PopClose() const { return FPopClose; }
  TTextViewer* InfoViewer() const { return FInfoViewer; }

 protected:
  void FormCreate() override;
  void InitControls() override;
  void closeEvent(QCloseEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  void UpdateHeight();
  void SaveViewerSize();

  QWidget* FPanelTool;
  QToolButton* FButtonHotpepper;
  QLabel* FLabelMessage;
  QWidget* FPanelReserves;
  QVBoxLayout* FReservesLayout;
  QMenu* FPopupHot;
  QAction* FPopShowTimeLine;
  QAction* FPopClear;
  QAction* FPopClose;
  TTextViewer* FInfoViewer;
  QColor FCancelColor{255, 0, 0};
};

}  // namespace pelok
