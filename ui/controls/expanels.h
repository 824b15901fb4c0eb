#pragma once
// Two layout containers. TMenuButtonPanel shows the command menus of the menu screens:
// titled groups (categories) of equal-sized image buttons that flow left to right and
// wrap at the panel's width; a click on any button reaches one event of the panel.
// TArrangedPanel is a scrolling panel that flows its child controls left to right with a
// gap and wraps them into rows.
//
// Both place their controls by their own arithmetic (positions in pixels), not through a
// Qt layout: the menu screens and their tests rely on where each button lands.

#include <QLabel>
#include <QList>
#include <QMargins>
#include <QPushButton>
#include <QScrollArea>
#include <QSize>
#include <functional>

namespace pelok {

class TImageList;
class TMenuButtonPanel;

// Where a button's image stands beside its caption.
enum TButtonImageAlignment : int { iaLeft, iaRight, iaTop, iaBottom, iaCenter };

// A button of the menu panel: an image of the panel's list, the caption, and the command
// it stands for (its command hint, read by the menu screen when it is clicked).
class TMenuButton : public QPushButton {
 public:
  TMenuButton(const QString& ACaption, QWidget* AParent);

  const QString& CommandHint() const { return FCommandHint; }
  void SetCommandHint(const QString& AValue) { FCommandHint = AValue; }
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* AValue);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValue);
  TButtonImageAlignment ImageAlignment() const { return FImageAlignment; }
  void SetImageAlignment(TButtonImageAlignment AValue);
  const QMargins& ImageMargins() const { return FImageMargins; }
  void SetImageMargins(const QMargins& AValue);
  // A size of its own that the panel gives the button instead of its button size; an
  // invalid size (the default) takes the panel's. The panel applies it at its next layout.
  const QSize& OwnSize() const { return FOwnSize; }
  void SetOwnSize(const QSize& AValue) { FOwnSize = AValue; }

  // The command hint of a clicked menu button; empty for any other sender.
  static QString CommandHintOf(const QObject* ASender);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString FCommandHint;
  TImageList* FImages = nullptr;  // not owned
  int FImageIndex = -1;
  TButtonImageAlignment FImageAlignment = iaLeft;
  QMargins FImageMargins;
  QSize FOwnSize;
};

// A titled group of buttons: a label on the panel, with an optional image before it.
class TMenuButtonCategory : public QLabel {
 public:
  TMenuButtonCategory(TMenuButtonPanel* APanel, const QString& ACaption, int AImageIndex);

  // A new button with the caption, the panel's images, the image index and the command
  // hint, dressed with the panel's button settings; its click fires the panel's
  // OnButtonClick. The panel is laid out by the next AddCategory, resize or size setter.
  TMenuButton* AddButton(const QString& ACaption, int AImageIndex, const QString& ACommandHint);

  const QList<TMenuButton*>& Buttons() const { return FButtons; }
  TMenuButtonPanel* Panel() const { return FPanel; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int AValue) { FImageIndex = AValue; }
  QLabel* Image() const { return FImage; }
  bool ImageAutoSize() const { return FImageAutoSize; }
  // The image control keeps this size from now on instead of the image list's.
  void SetImageSize(int AWidth, int AHeight);

 private:
  TMenuButtonPanel* FPanel;
  QList<TMenuButton*> FButtons;  // children of the panel
  int FImageIndex;
  QLabel* FImage;  // a child of the panel
  bool FImageAutoSize = true;
};

class TMenuButtonPanel : public QWidget {
 public:
  using TButtonClickEvent = std::function<void(QObject* ASender)>;

  explicit TMenuButtonPanel(QWidget* AParent = nullptr);

  TMenuButtonCategory* AddCategory(const QString& ACaption, int AImageIndex);
  // Places the categories and their buttons (and, with AutoHeight, sets the height).
  void Arrange();

  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* AValue) { FImages = AValue; }
  const QList<TMenuButtonCategory*>& Categories() const { return FCategories; }
  // The left and top edge of the layout (3 on every side).
  const QMargins& Margins() const { return FMargins; }
  void SetMargins(const QMargins& AValue);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int AValue);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int AValue);
  // Space around each button and category.
  const QMargins& ButtonMargins() const { return FButtonMargins; }
  void SetButtonMargins(const QMargins& AValue);
  int ButtonFontSize() const { return FButtonFontSize; }
  void SetButtonFontSize(int AValue);
  TButtonImageAlignment ImageAlignment() const { return FImageAlignment; }
  void SetImageAlignment(TButtonImageAlignment AValue);
  const QMargins& ImageMargins() const { return FImageMargins; }
  void SetImageMargins(const QMargins& AValue);
  bool AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(bool AValue);
  void SetOnButtonClick(TButtonClickEvent AValue) { FOnButtonClick = std::move(AValue); }

  // Gives the button the size, font size and image settings of the panel.
  void ApplyButtonSetting(TMenuButton* AButton) const;
  // The same for every button of every category.
  void ApplyButtonSettings();

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  friend class TMenuButtonCategory;
  void ButtonClick(QObject* ASender);
  // The button's own size, or the panel's button size.
  QSize ButtonSizeOf(const TMenuButton* AButton) const;

  TImageList* FImages = nullptr;  // not owned
  QList<TMenuButtonCategory*> FCategories;
  QMargins FMargins{3, 3, 3, 3};
  int FButtonWidth = 160;
  int FButtonHeight = 36;
  QMargins FButtonMargins{6, 6, 6, 6};
  int FButtonFontSize = 10;
  TButtonImageAlignment FImageAlignment = iaLeft;
  QMargins FImageMargins{4, 0, 0, 0};
  bool FAutoHeight = true;
  TButtonClickEvent FOnButtonClick;
};

// The vertically scrolling box of a menu button panel: the panel takes the viewport's width
// at every resize and its height from its own content.
class TMenuButtonScrollBox : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;
  TMenuButtonPanel* Panel = nullptr;

 protected:
  bool viewportEvent(QEvent* AEvent) override;
};

// Flows the controls placed on Content() in tab order, left to right with Gap between
// them, into rows as wide as the panel; the area scrolls when the rows are taller.
class TArrangedPanel : public QScrollArea {
 public:
  explicit TArrangedPanel(QWidget* AParent = nullptr);

  // The parent of the arranged controls.
  QWidget* Content() const { return FContent; }
  int Gap() const { return FGap; }
  void SetGap(int AValue);
  const QMargins& Margins() const { return FMargins; }
  void SetMargins(const QMargins& AValue);
  void ArrangeControls();

 protected:
  bool viewportEvent(QEvent* AEvent) override;

 private:
  QWidget* FContent;
  int FGap = 8;
  QMargins FMargins{3, 3, 3, 3};
};

}  // namespace pelok
