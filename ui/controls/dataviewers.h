#pragma once
// Light pop-up windows that show a piece of data next to the pointer: TDataViewer is the
// frameless tool window that closes itself when it loses activation, and its descendants
// fill it with one kind of content (a text, a label, a list, a structured hint, tags).
//
// A viewer is a frameless Qt::Tool window rather than a Qt::Popup: a pop-up grabs the
// mouse and closes at the first click elsewhere, so it could never Stay. Placing a window
// at a screen position works under X11; Wayland places it where the compositor likes.

#include <QStringList>
#include <QWidget>

#include "lib/tags.h"
#include "ui/controls/tagpanel.h"

class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;

namespace pelok {

class TDataViewer : public QWidget {
 public:
  explicit TDataViewer(QWidget* AOwner = nullptr);

  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& AValue);
  // When set, the viewer stays open after losing activation.
  bool Stay() const { return FStay; }
  void SetStay(bool AValue) { FStay = AValue; }
  // Keeps the window inside the screen when shown; setting it applies it at once.
  bool AdjustPosition() const { return FAdjustPosition; }
  void SetAdjustPosition(bool AValue);
  QMenu* PopupMain() const { return FPopupMain; }

  // Places the window's top left at the point (kept on the screen) and shows it, not
  // modal; a non-empty title becomes the caption.
  void Show(int X, int Y, const QString& ATitle = QString());
  void Show(int X, int Y, int W, int H, const QString& ATitle = QString());
  // Shows the window where it is, on top of AFrom.
  void Show(QWidget* AFrom);

  // A vertical scroll bar only when the memo holds at least as many lines as it shows.
  void CheckMemoScrollbar(QPlainTextEdit* AMemo);

 protected:
  void changeEvent(QEvent* AEvent) override;

 private:
  void KeepOnScreen();

  QString FTitle;
  bool FStay = false;
  bool FAdjustPosition = true;
  QMenu* FPopupMain;
};

class TTextViewer : public TDataViewer {
 public:
  explicit TTextViewer(QWidget* AOwner = nullptr);
  const QString& Text() const { return FText; }
  void SetText(const QString& AValue);
  QPlainTextEdit* Memo() const { return FMemo; }

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;

 private:
  QString FText;
  QPlainTextEdit* FMemo;
};

class TStringViewer : public TDataViewer {
 public:
  explicit TStringViewer(QWidget* AOwner = nullptr);
  QString Text() const;
  void SetText(const QString& AValue);

 private:
  QLabel* FLabel;
};

class TStringListViewer : public TDataViewer {
 public:
  explicit TStringListViewer(QWidget* AOwner = nullptr);
  QStringList Items() const;
  void SetItems(const QStringList& AValue);
  QListWidget* ListBox() const { return FListBox; }

 private:
  QListWidget* FListBox;
};

// A hint of the form title "|" body "|" image index (24-pixel list) "|" comma-separated
// icon indexes (18-pixel list).
class THintViewer : public TDataViewer {
 public:
  explicit THintViewer(QWidget* AOwner = nullptr);
  const QString& Hint() const { return FHint; }
  // Only a different hint changes anything.
  void SetHint(const QString& AValue);

  QString TitleText() const;
  QString BodyText() const;
  // The index of the picture shown, -1 none.
  int ImageIndex() const { return FImageIndex; }
  const QStringList& SubImages() const { return FSubImages; }
  QWidget* IconStrip() const { return FPaint; }
  // The icon indexes the strip draws, in order.
  QList<int> DrawnIcons() const;

 private:
  QString FHint;
  int FImageSize = 24;
  int FImageIndex = -1;
  QStringList FSubImages;
  QLabel* FImage;
  QLabel* FTitleLabel;
  QWidget* FPaint;
  QPlainTextEdit* FBody;
};

class TTagViewer : public TDataViewer {
 public:
  explicit TTagViewer(QWidget* AOwner = nullptr);
  const TTags& Tags() const;
  void SetTags(const TTags& AValue);
  TTagMode TagMode() const;
  void SetTagMode(TTagMode AValue);
  TTagBullet Bullet() const;
  void SetBullet(TTagBullet AValue);
  TTagPanel* TagPanel() const { return FTagPanel; }

 private:
  TTagPanel* FTagPanel;
};

}  // namespace pelok
