/*
 * Draws menu buttons and lays out child widgets in wrapping rows by pixel arithmetic. A category
 * creates its buttons as children of the menu panel, which styles them, positions them and passes
 * their clicks to one callback. Most panel setters store a value, then restyle the buttons, rerun
 * the layout or both. The layout reads the panel's current width and may set its height, so width
 * flows in from the scroll box and height flows back out. The arranged panel does similar work for
 * arbitrary children, taking its width from its own viewport.
 */
#include "ui/controls/expanels.h"

#include <QPixmap>
#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/imagelist.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

// --- button ---

TMenuButton::TMenuButton(const QString& ACaption, QWidget* AParent)
    : QPushButton(ACaption, AParent) {
  // The panel spaces its rows for buttons grown with the font.
  setProperty(TUIUtils::GrowsWithFontProperty, true);
}

// The list is only borrowed and is read again at each paint, so it must outlive the button's use
// of it.
void TMenuButton::SetImages(TImageList* AValue) {
  FImages = AValue;
  update();
}

void TMenuButton::SetImageIndex(int AValue) {
  FImageIndex = AValue;
  update();
}

void TMenuButton::SetImageAlignment(TButtonImageAlignment AValue) {
  FImageAlignment = AValue;
  update();
}

void TMenuButton::SetImageMargins(const QMargins& AValue) {
  FImageMargins = AValue;
  update();
}

// A null sender also gives an empty string, since dynamic_cast passes null through. The class has
// no Q_OBJECT macro, which qobject_cast would need.
QString TMenuButton::CommandHintOf(const QObject* ASender) {
  const auto* button = dynamic_cast<const TMenuButton*>(ASender);
  return button ? button->CommandHint() : QString();
}

// The style draws only the bevel, because caption and icon are removed from the option first.
// Image and caption are then drawn here, the caption centred in whatever the image leaves of the
// contents rectangle.
void TMenuButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  option.text.clear();
  option.icon = QIcon();
  p.drawControl(QStyle::CE_PushButtonBevel, option);

  QRect textRect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  const QPixmap image = FImages ? FImages->Pixmap(FImageIndex) : QPixmap();
  if (!image.isNull()) {
    // Logical size, so a high-density pixmap takes the same room as a normal one.
    const QSize size = image.deviceIndependentSize().toSize();
    const QMargins& m = FImageMargins;
    // Unequal margins shift a centred image by half their difference: left 4 and right 0 move it 2
    // pixels right.
    const int middleX = textRect.center().x() - size.width() / 2 + (m.left() - m.right()) / 2;
    const int middleY = textRect.center().y() - size.height() / 2 + (m.top() - m.bottom()) / 2;
    QPoint at;
    switch (FImageAlignment) {
      case iaLeft:
        // With contents starting at 0, a left margin of 4 and a 16 pixel image, the image stands
        // at 4 and the caption area starts at 20.
        at = QPoint(textRect.left() + m.left(), middleY);
        textRect.setLeft(at.x() + size.width() + m.right());
        break;
      case iaRight:
        // QRect::right() is left + width - 1, hence the + 1 here and the - 1 below. For contents 0
        // to 99, a right margin of 4 and a 16 pixel image, x is 80 and the caption area ends at 79
        // less the left margin.
        at = QPoint(textRect.right() + 1 - m.right() - size.width(), middleY);
        textRect.setRight(at.x() - m.left() - 1);
        break;
      case iaTop:
        at = QPoint(middleX, textRect.top() + m.top());
        textRect.setTop(at.y() + size.height() + m.bottom());
        break;
      case iaBottom:
        at = QPoint(middleX, textRect.bottom() + 1 - m.bottom() - size.height());
        textRect.setBottom(at.y() - m.top() - 1);
        break;
      case iaCenter:
        // The text rectangle stays whole, so the caption is drawn over the image.
        at = QPoint(middleX, middleY);
        break;
    }
    p.drawPixmap(at, image);
  }
  style()->drawItemText(&p, textRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                        isEnabled(), caption, QPalette::ButtonText);
}

// --- category ---

TMenuButtonCategory::TMenuButtonCategory(TMenuButtonPanel* APanel, const QString& ACaption,
                                         int AImageIndex)
    : QLabel(ACaption, APanel),
      FPanel(APanel),
      FImageIndex(AImageIndex),
      FImage(new QLabel(APanel)) {
  // Markup characters in a caption are shown as typed.
  setTextFormat(Qt::PlainText);
  // Hidden explicitly, or it would appear together with the panel; Arrange shows it once there is
  // an image to draw.
  FImage->hide();
}

TMenuButton* TMenuButtonCategory::AddButton(const QString& ACaption, int AImageIndex,
                                            const QString& ACommandHint) {
  auto* button = new TMenuButton(ACaption, FPanel);
  // Copied from the panel at this moment. The panel's SetImages does not reach existing buttons,
  // so the list has to be set before buttons are added.
  button->SetImages(FPanel->Images());
  button->SetImageIndex(AImageIndex);
  button->SetCommandHint(ACommandHint);
  // Dressed at once, so that a button added after the last setter call looks like the
  // others (its font size included).
  FPanel->ApplyButtonSetting(button);
  connect(button, &QPushButton::clicked, FPanel,
          Guarded([panel = FPanel, button] { panel->ButtonClick(button); }));
  // A child added to a panel already on screen stays hidden until shown.
  button->show();
  FButtons << button;
  return button;
}

// Turns off automatic sizing for good; the caption moves to suit the new size at the next Arrange.
void TMenuButtonCategory::SetImageSize(int AWidth, int AHeight) {
  FImageAutoSize = false;
  FImage->resize(AWidth, AHeight);
}

// --- panel ---

TMenuButtonPanel::TMenuButtonPanel(QWidget* AParent) : QWidget(AParent) {}

// Arranges while the category is still empty, so buttons added afterwards wait for a later layout
// to get their places.
TMenuButtonCategory* TMenuButtonPanel::AddCategory(const QString& ACaption, int AImageIndex) {
  auto* category = new TMenuButtonCategory(this, ACaption, AImageIndex);
  category->show();
  FCategories << category;
  Arrange();
  return category;
}

void TMenuButtonPanel::SetMargins(const QMargins& AValue) {
  FMargins = AValue;
  Arrange();
}

void TMenuButtonPanel::SetButtonWidth(int AValue) {
  if (AValue == FButtonWidth) return;
  FButtonWidth = AValue;
  ApplyButtonSettings();
  Arrange();
}

void TMenuButtonPanel::SetButtonHeight(int AValue) {
  if (AValue == FButtonHeight) return;
  FButtonHeight = AValue;
  ApplyButtonSettings();
  Arrange();
}

void TMenuButtonPanel::SetButtonMargins(const QMargins& AValue) {
  FButtonMargins = AValue;
  Arrange();
}

// No new layout is needed, as ButtonSizeOf does not depend on this font size.
void TMenuButtonPanel::SetButtonFontSize(int AValue) {
  if (AValue == FButtonFontSize) return;
  FButtonFontSize = AValue;
  ApplyButtonSettings();
}

void TMenuButtonPanel::SetImageAlignment(TButtonImageAlignment AValue) {
  if (AValue == FImageAlignment) return;
  FImageAlignment = AValue;
  ApplyButtonSettings();
}

void TMenuButtonPanel::SetImageMargins(const QMargins& AValue) {
  FImageMargins = AValue;
  ApplyButtonSettings();
}

void TMenuButtonPanel::SetAutoHeight(bool AValue) {
  if (AValue == FAutoHeight) return;
  FAutoHeight = AValue;
  Arrange();
}

// A default QSize is -1 by -1 and so invalid, while 0 by 0 counts as a valid own size. An own size
// is used as given, without font scaling.
QSize TMenuButtonPanel::ButtonSizeOf(const TMenuButton* AButton) const {
  // The panel's size is laid out for the standard font; a larger one gets larger buttons.
  return AButton->OwnSize().isValid()
             ? AButton->OwnSize()
             : QSize(TUIUtils::FontScaled(FButtonWidth), TUIUtils::FontScaled(FButtonHeight));
}

void TMenuButtonPanel::ApplyButtonSetting(TMenuButton* AButton) const {
  // A height the default look fixed gives way to the panel's.
  AButton->setMinimumSize(0, 0);
  // QWidget clamps resize to its minimum and maximum, so both limits are lifted before the size is
  // applied.
  AButton->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  AButton->resize(ButtonSizeOf(AButton));
  QFont font = AButton->font();
  font.setPointSize(FButtonFontSize);
  AButton->setFont(font);
  AButton->SetImageAlignment(FImageAlignment);
  AButton->SetImageMargins(FImageMargins);
}

void TMenuButtonPanel::ApplyButtonSettings() {
  for (TMenuButtonCategory* category : FCategories)
    for (TMenuButton* button : category->Buttons()) ApplyButtonSetting(button);
}

// Moves y down through the categories. With default margins, a 16 pixel caption without image and
// one row of 36 pixel buttons, the caption stands at 9, the buttons at 37, and y ends at 79.
void TMenuButtonPanel::Arrange() {
  const QMargins& bm = FButtonMargins;
  const int buttonHeight = TUIUtils::FontScaled(FButtonHeight);
  int y = FMargins.top();
  for (TMenuButtonCategory* category : FCategories) {
    int x = FMargins.left();
    y += bm.top();
    QLabel* image = category->Image();
    const int labelHeight = category->sizeHint().height();
    if (category->ImageIndex() >= 0 && FImages) {
      if (category->ImageAutoSize()) image->resize(FImages->Width(), FImages->Height());
      // Drawn into a picture of the list's size; the control shows it from its corner.
      image->setPixmap(FImages->Pixmap(category->ImageIndex()));
      image->move(FMargins.left(), y);
      image->show();
      x += image->width() + 8;
      // The caption stands centred beside a taller image.
      if (labelHeight < image->height()) y += (image->height() - labelHeight) / 2;
    } else {
      image->hide();
    }
    // Beside a 32 pixel image, a 16 pixel caption sits 8 lower than the image's top, and the
    // buttons start 36 below that top.
    category->setGeometry(x, y, category->sizeHint().width(), labelHeight);
    y += labelHeight + bm.bottom() + bm.top();

    // A row is as tall as its tallest button; a row without buttons as the button size.
    int a = FMargins.left();
    int rowHeight = 0;
    for (TMenuButton* button : category->Buttons()) {
      const QSize size = ButtonSizeOf(button);
      button->resize(size);
      a += bm.left();
      // At width 400 with 160 pixel buttons and default margins, two buttons land at 9 and 181.
      // The third would start at 353 and end at 513, so it wraps back to 9.
      if (a + size.width() > width()) {
        y += (rowHeight > 0 ? rowHeight : buttonHeight) + bm.bottom() + bm.top();
        a = FMargins.left() + bm.left();
        rowHeight = 0;
      }
      button->move(a, y);
      a += size.width() + bm.right();
      rowHeight = std::max(rowHeight, size.height());
    }
    y += (rowHeight > 0 ? rowHeight : buttonHeight) + bm.bottom();
  }
  // Leaves space for one more button row below the last; in the example above the height becomes
  // 79 + 36 + 6 = 121.
  if (FAutoHeight) resize(width(), y + buttonHeight + bm.bottom());
}

void TMenuButtonPanel::resizeEvent(QResizeEvent* AEvent) {
  // A change of height alone (AutoHeight's own) moves nothing.
  if (AEvent->size().width() != AEvent->oldSize().width()) Arrange();
  QWidget::resizeEvent(AEvent);
}

// Calling an empty std::function would throw, so a click without a handler is ignored. The sender
// is the clicked button, ready for CommandHintOf.
void TMenuButtonPanel::ButtonClick(QObject* ASender) {
  if (FOnButtonClick) FOnButtonClick(ASender);
}

// --- arranged panel ---

TArrangedPanel::TArrangedPanel(QWidget* AParent) : QScrollArea(AParent), FContent(new QWidget) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // ArrangeControls alone sets the content's size; the scroll area must not stretch it.
  setWidgetResizable(false);
  setWidget(FContent);
}

void TArrangedPanel::SetGap(int AValue) {
  if (AValue == FGap) return;
  FGap = AValue;
  ArrangeControls();
}

void TArrangedPanel::SetMargins(const QMargins& AValue) {
  FMargins = AValue;
  ArrangeControls();
}

void TArrangedPanel::ArrangeControls() {
  // The children in tab order: the focus chain from the content, direct children only.
  QList<QWidget*> controls;
  // The focus chain is a ring, so the walk ends on returning to the content.
  for (QWidget* w = FContent->nextInFocusChain(); w && w != FContent; w = w->nextInFocusChain())
    if (w->parentWidget() == FContent && !controls.contains(w)) controls << w;
  // A child the chain misses follows in creation order.
  for (QObject* child : FContent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w && !w->isWindow() && !controls.contains(w)) controls << w;
  }

  const int panelWidth = viewport()->width();
  int x = FMargins.left();
  int y = FMargins.top();
  int rowHeight = 0;
  int bottom = y;
  bool rowUsed = false;
  for (QWidget* control : controls) {
    // The first control never wraps, even if wider than the panel. The test counts the gap after
    // the control: with margin 3, gap 8 and 100 pixel controls at width 320, the third starts at
    // 219, reaches 327 with its gap and wraps.
    if (rowUsed && x + control->width() + FGap > panelWidth) {
      x = FMargins.left();
      y += rowHeight + FGap;
      rowHeight = control->height();
    } else {
      rowHeight = std::max(rowHeight, control->height());
    }
    control->move(x, y);
    rowUsed = true;
    x += control->width() + FGap;
    bottom = std::max(bottom, y + control->height());
  }
  // Without controls the height is just the top and bottom margins.
  FContent->resize(panelWidth, bottom + FMargins.bottom());
}

bool TArrangedPanel::viewportEvent(QEvent* AEvent) {
  // The viewport narrows also when the vertical scroll bar appears.
  if (AEvent->type() == QEvent::Resize) ArrangeControls();
  return QScrollArea::viewportEvent(AEvent);
}

// Passes on only the width; the panel's resizeEvent then rearranges it and, with AutoHeight, sets
// the height. Nothing is resized until Panel has been assigned.
bool TMenuButtonScrollBox::viewportEvent(QEvent* AEvent) {
  if (AEvent->type() == QEvent::Resize && Panel)
    Panel->resize(viewport()->width(), Panel->height());
  return QScrollArea::viewportEvent(AEvent);
}

}  // namespace pelok
