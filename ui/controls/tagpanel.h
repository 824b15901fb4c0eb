#pragma once
// A wrapping row of tag labels for a tag list. In close mode each label has a close
// mark that removes its tag; in select mode a label reports its click.

#include <QWidget>
#include <functional>

#include "lib/tags.h"

namespace pelok {

enum TTagMode : int { tmClose, tmSelect };
enum TTagBullet : int {
  tbNone,
  tbClose,
  tbCircle,
  tbDot,
  tbBox,
  tbCaret,
  tbBar,
  tbCircleSmall,
  tbBoxSmall
};

class TTagPanel : public QWidget {
  Q_OBJECT

 public:
  using TTagClickEvent = std::function<void(TTagPanel*, const QString& ATag)>;

  class TTagLabel : public QWidget {
   public:
    TTagLabel(TTagPanel* APanel, const QString& ACaption, TTagMode AMode);
    const QString& Caption() const { return FCaption; }
    TTagMode LabelTagMode() const { return FLabelTagMode; }
    // The bullet square of the last paint.
    QRect CloseRect() const { return FCloseRect; }
    QSize sizeHint() const override { return FSize; }
    QColor Color() const { return FColor; }

   protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

   private:
    QRect BulletRect() const;
    TTagPanel* FPanel;
    QString FCaption;
    TTagMode FLabelTagMode;
    QRect FCloseRect;
    QSize FSize;
    QColor FColor;
    bool FPressedInside = false;
  };

  explicit TTagPanel(QWidget* AParent = nullptr);
  ~TTagPanel() override;

  const TTags& Tags() const { return FTags; }
  // Copies AValue and rebuilds the labels.
  void SetTags(const TTags& AValue);
  TTagMode TagMode() const { return FTagMode; }
  void SetTagMode(TTagMode AValue);
  TTagBullet Bullet() const { return FBullet; }
  void SetBullet(TTagBullet AValue);
  void SetOnTagClick(TTagClickEvent AValue) { FOnTagClick = std::move(AValue); }
  void SetOnTagClose(TTagClickEvent AValue) { FOnTagClose = std::move(AValue); }

  void Clear();
  void UpdateTags();
  int CalcHeight() const;
  void AdjustHeight();
  void RefreshLabels();
  TTagLabel* AddTagLabel(const QString& ACaption);
  QList<TTagLabel*> Labels() const;

  // The bullet a label of this panel paints.
  TTagBullet LabelBullet(const TTagLabel& ALabel) const;
  QColor NormalColor() const;
  QColor HotColor() const;
  QColor PressedColor() const;
  QColor BorderColor() const;

 protected:
  void mousePressEvent(QMouseEvent* AEvent) override;

 private:
  friend class TTagLabel;
  void LabelClick(TTagLabel* ALabel);
  void LabelClose(TTagLabel* ALabel);

  TTags FTags;
  TTagMode FTagMode = tmClose;
  TTagBullet FBullet = tbCircle;
  TTagClickEvent FOnTagClick;
  TTagClickEvent FOnTagClose;
};

}  // namespace pelok
