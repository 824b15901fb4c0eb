/*
 * Shows a list of tags as flowing labels that can be either picked or closed, depending on the
 * panel's mode. FTags holds the texts, and UpdateTags throws away the labels and makes new ones
 * from it whenever the tags or the mode change, then fits the panel's height. Labels handle their
 * own mouse events and colours but hand a click or a close to the panel, which calls the handlers.
 * The labels are not stored separately: Labels() finds them among the panel's children.
 */
#include "ui/controls/tagpanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/controls/flowlayout.h"

namespace pelok {

namespace {
constexpr int kBulletSize = 12;
}

// --- label ---

TTagPanel::TTagLabel::TTagLabel(TTagPanel* APanel, const QString& ACaption, TTagMode AMode)
    : QWidget(APanel), FPanel(APanel), FCaption(ACaption), FLabelTagMode(AMode) {
  setFont(APanel->font());
  const QFontMetrics metrics(font());
  // The width of three W leaves room for the bullet and the margins around the caption; the paint
  // code keeps one W of it free at the right.
  FSize = QSize(metrics.horizontalAdvance(ACaption + QStringLiteral("WWW")), metrics.height() + 8);
  setFixedSize(FSize);
  FColor = AMode == tmSelect ? APanel->NormalColor() : APanel->HotColor();
  // Without tracking, moves arrive only while a button is held, and the cursor could not change
  // over the bullet.
  setMouseTracking(true);
  if (AMode == tmSelect) setCursor(Qt::PointingHandCursor);
  setToolTip(QString());
}

// Computed from the height on each call, so painting and hit testing agree. A label 26 high has
// its bullet at y 7.
QRect TTagPanel::TTagLabel::BulletRect() const {
  return QRect(4, (height() - kBulletSize) / 2, kBulletSize, kBulletSize);
}

void TTagPanel::TTagLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor border = FPanel->BorderColor();
  p.setPen(QPen(border, 1));
  p.setBrush(FColor);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const QFontMetrics metrics(font());
  QRect textRect = rect();
  textRect.setRight(textRect.right() - metrics.horizontalAdvance(QLatin1Char('W')));
  FCloseRect = BulletRect();
  const TTagBullet bullet = FPanel->LabelBullet(*this);
  // The bullet covers x 4 to 15, so the text starts at 20; without a bullet it starts at 4.
  textRect.setLeft(bullet == tbNone ? 4 : FCloseRect.right() + 1 + 4);
  p.setPen(palette().color(QPalette::ButtonText));
  p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FCaption);

  const QRect& b = FCloseRect;
  p.setPen(QPen(border, 1));
  p.setBrush(Qt::NoBrush);
  switch (bullet) {
    case tbNone:
      break;
    case tbClose:
      p.setPen(QPen(palette().color(QPalette::ButtonText), 2));
      p.drawLine(b.topLeft() + QPoint(2, 2), b.bottomRight() - QPoint(2, 2));
      p.drawLine(b.topRight() + QPoint(-2, 2), b.bottomLeft() + QPoint(2, -2));
      break;
    case tbCircle:
      p.setRenderHint(QPainter::Antialiasing);
      p.drawEllipse(b.adjusted(0, 0, -1, -1));
      break;
    case tbDot:
      p.setRenderHint(QPainter::Antialiasing);
      p.setBrush(border);
      p.drawEllipse(b.adjusted(3, 3, -4, -4));
      break;
    case tbBox:
      p.drawRect(b.adjusted(0, 0, -1, -1));
      break;
    case tbCaret: {
      QPainterPath path;
      path.moveTo(b.left() + 3, b.top() + 2);
      path.lineTo(b.right() - 2, b.center().y());
      path.lineTo(b.left() + 3, b.bottom() - 1);
      path.closeSubpath();
      p.fillPath(path, border);
      break;
    }
    case tbBar:
      p.fillRect(QRect(b.left(), b.top(), 4, b.height()), border);
      break;
    case tbCircleSmall:
      p.setRenderHint(QPainter::Antialiasing);
      p.drawEllipse(b.adjusted(3, 3, -4, -4));
      break;
    case tbBoxSmall:
      p.drawRect(b.adjusted(2, 2, -3, -3));
      break;
  }
}

// A close acts on the press, a click only on the release. FPressedInside carries the press over to
// mouseReleaseEvent.
void TTagPanel::TTagLabel::mousePressEvent(QMouseEvent* AEvent) {
  if (AEvent->button() != Qt::LeftButton) return;
  if (FLabelTagMode == tmClose && BulletRect().contains(AEvent->position().toPoint())) {
    FPressedInside = false;
    FPanel->LabelClose(this);
    // Nothing of the label may be touched up after LabelClose: the panel has already detached it
    // and scheduled its deletion.
    return;
  }
  FPressedInside = true;
  if (FLabelTagMode == tmSelect) {
    FColor = FPanel->PressedColor();
    update();
  }
}

void TTagPanel::TTagLabel::mouseReleaseEvent(QMouseEvent* AEvent) {
  if (!FPressedInside || AEvent->button() != Qt::LeftButton) return;
  FPressedInside = false;
  if (FLabelTagMode == tmSelect) FColor = FPanel->HotColor();
  // Releasing outside the label cancels the click. The call comes last because the handler may
  // replace the labels, this one included.
  if (rect().contains(AEvent->position().toPoint())) FPanel->LabelClick(this);
}

void TTagPanel::TTagLabel::mouseMoveEvent(QMouseEvent* AEvent) {
  const bool overBullet = BulletRect().contains(AEvent->position().toPoint());
  setCursor(FLabelTagMode == tmSelect || overBullet ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TTagPanel::TTagLabel::enterEvent(QEnterEvent*) {
  if (FLabelTagMode != tmSelect) return;
  FColor = FPanel->HotColor();
  update();
}

void TTagPanel::TTagLabel::leaveEvent(QEvent*) {
  if (FLabelTagMode != tmSelect) return;
  FColor = FPanel->NormalColor();
  update();
}

// --- panel ---

TTagPanel::TTagPanel(QWidget* AParent) : QWidget(AParent) {
  new TFlowLayout(this);
  setAutoFillBackground(true);
  // Also needed with no tags yet: it sets the background and the height of an empty panel.
  UpdateTags();
}

TTagPanel::~TTagPanel() = default;

QColor TTagPanel::NormalColor() const {
  return palette().color(QPalette::Button);
}
QColor TTagPanel::HotColor() const {
  return palette().color(QPalette::Button).lighter(115);
}
QColor TTagPanel::PressedColor() const {
  return palette().color(QPalette::Button).darker(115);
}
QColor TTagPanel::BorderColor() const {
  return palette().color(QPalette::Mid);
}

// Closable labels show the cross whatever FBullet says; the chosen bullet counts only in the
// select mode.
TTagBullet TTagPanel::LabelBullet(const TTagLabel& ALabel) const {
  return ALabel.LabelTagMode() == tmClose ? tbClose : FBullet;
}

void TTagPanel::SetTags(const TTags& AValue) {
  FTags.Assign(&AValue);
  UpdateTags();
}

void TTagPanel::SetTagMode(TTagMode AValue) {
  if (AValue == FTagMode) return;
  FTagMode = AValue;
  UpdateTags();
}

void TTagPanel::SetBullet(TTagBullet AValue) {
  if (AValue == FBullet) return;
  FBullet = AValue;
  RefreshLabels();
}

QList<TTagPanel::TTagLabel*> TTagPanel::Labels() const {
  return findChildren<TTagLabel*>(Qt::FindDirectChildrenOnly);
}

void TTagPanel::Clear() {
  // A label may be the one whose mouse press asked for this: it goes once the event
  // has returned.
  for (TTagLabel* label : Labels()) {
    label->hide();
    // Detaching takes the label out of Labels() at once, while deleteLater waits for the event
    // loop. Otherwise CalcHeight would still count the old labels.
    label->setParent(nullptr);
    label->deleteLater();
  }
}

TTagPanel::TTagLabel* TTagPanel::AddTagLabel(const QString& ACaption) {
  auto* label = new TTagLabel(this, ACaption, FTagMode);
  layout()->addWidget(label);
  label->show();
  return label;
}

void TTagPanel::UpdateTags() {
  Clear();
  QPalette pal = palette();
  // Only the Window role is changed. The label colours derive from Button, so repeated calls do
  // not shift them.
  pal.setColor(QPalette::Window, FTagMode == tmSelect ? NormalColor() : HotColor());
  setPalette(pal);
  for (int i = 0; i < FTags.Count(); ++i) AddTagLabel(FTags.Strings(i));
  AdjustHeight();
}

// Takes the top of the lowest row and adds a label's height and the space below. With a font
// height of 16 and the last row at y 34 the result is 76: the labels are 24 high and end at 58,
// which leaves 18.
int TTagPanel::CalcHeight() const {
  int top = 0;
  for (const TTagLabel* label : Labels()) top = qMax(top, label->y());
  return top + QFontMetrics(font()).height() + 26;
}

void TTagPanel::AdjustHeight() {
  // Makes the layout place the labels now, since CalcHeight reads their positions and a pending
  // layout would still give old ones.
  if (layout()) layout()->setGeometry(QRect(0, 0, width(), height()));
  setFixedHeight(CalcHeight());
}

void TTagPanel::RefreshLabels() {
  for (TTagLabel* label : Labels()) label->update();
}

void TTagPanel::LabelClick(TTagLabel* ALabel) {
  // Compares the pointer only, so a label that has already left the panel is ignored.
  if (!Labels().contains(ALabel)) return;
  if (FOnTagClick) FOnTagClick(this, ALabel->Caption());
  RefreshLabels();
}

void TTagPanel::LabelClose(TTagLabel* ALabel) {
  // The caption is kept in its own variable because the handler may rebuild the labels. The
  // handler runs while the tag is still in FTags; the removal follows, whatever the handler does.
  const QString tag = ALabel->Caption();
  if (FOnTagClose) FOnTagClose(this, tag);
  FTags.Remove(tag);
  UpdateTags();
}

void TTagPanel::mousePressEvent(QMouseEvent* AEvent) {
  RefreshLabels();
  QWidget::mousePressEvent(AEvent);
}

}  // namespace pelok
