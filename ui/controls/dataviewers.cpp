/*
 * Shows small frameless tool windows with a text, a label, a list, a hint or tags in them. The
 * base class handles placing, raising and closing: a visible viewer closes when it or the whole
 * application loses activation, unless FStay is set. The descendants build their content on a
 * common layout and pass values to its widgets, and those with a memo also decide when its scroll
 * bar shows. The hint viewer splits one string into title, body, picture and a strip of icons,
 * which reads the viewer's own icon list.
 */
#include "ui/controls/dataviewers.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QVBoxLayout>

#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

namespace {

// Installs the layout on the viewer itself, and a widget takes just one, so call this once per
// viewer and add the content to the result.
QVBoxLayout* ContentLayout(QWidget* AViewer) {
  auto* layout = new QVBoxLayout(AViewer);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(2);
  return layout;
}

QPlainTextEdit* ReadOnlyMemo(QWidget* AParent) {
  auto* memo = new QPlainTextEdit(AParent);
  memo->setReadOnly(true);
  memo->setFrameShape(QFrame::NoFrame);
  return memo;
}

// The icons of a strip, the entries that are indexes (>= 0) in order.
QList<int> IconIndexes(const QStringList& AItems) {
  // Entries that are blank, not a number or negative are dropped, the rest keep their order and
  // duplicates: "3, x, -1, 5" gives 3 and 5.
  QList<int> indexes;
  for (const QString& item : AItems) {
    bool ok = false;
    const int index = item.trimmed().toInt(&ok);
    if (ok && index >= 0) indexes << index;
  }
  return indexes;
}

// The strip of small icons under a hint's title.
class TIconStrip : public QWidget {
 public:
  TIconStrip(QWidget* AParent, const QStringList& AItems) : QWidget(AParent), FItems(AItems) {
    // The height is also the step between icons in paintEvent and matches the size asked of the
    // image list, so change them together.
    setFixedHeight(18);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // Without a resource module or a list of this size the strip stays a plain background.
    const TImageList* images = ResourceModule() ? ResourceModule()->ImageLists(18) : nullptr;
    if (!images) return;
    int x = 0;
    for (const int index : IconIndexes(FItems)) {
      painter.drawPixmap(x, 0, images->Pixmap(index));
      x += height();
    }
  }

 private:
  // A reference to the caller's list, not a copy: changes show at the next painting, and the list
  // must live as long as the strip can paint. A temporary must not be passed.
  const QStringList& FItems;
};

}  // namespace

// --- TDataViewer ---

TDataViewer::TDataViewer(QWidget* AOwner)
    : QWidget(AOwner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  resize(280, height());
  TUIUtils::ApplyDefaultUISetting(this);
  FPopupMain = new QMenu(this);
  FPopupMain->setObjectName(QStringLiteral("PopupMain"));
  // A viewer's menus keep the captions they are given: no automatic hot keys.
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          Guarded([this](Qt::ApplicationState AState) {
            // Covers the whole application going inactive, while changeEvent covers another window
            // taking over. Both may fire for one switch; the visibility test lets the second find
            // nothing left to close.
            if (AState != Qt::ApplicationActive && isVisible() && !FStay) close();
          }));
}

void TDataViewer::SetTitle(const QString& AValue) {
  FTitle = AValue;
  setWindowTitle(AValue);
}

void TDataViewer::SetAdjustPosition(bool AValue) {
  FAdjustPosition = AValue;
  // Turning the option on moves the viewer at once; turning it off leaves it where it is.
  if (AValue) KeepOnScreen();
}

void TDataViewer::Show(int X, int Y, const QString& ATitle) {
  // An empty title keeps the one set before.
  if (!ATitle.isEmpty()) SetTitle(ATitle);
  move(X, Y);
  // Done before show(), so the window does not appear in one place and then jump to another.
  if (FAdjustPosition) KeepOnScreen();
  show();
  raise();
  activateWindow();
}

void TDataViewer::Show(int X, int Y, int W, int H, const QString& ATitle) {
  // The size comes first because KeepOnScreen works with the current width and height.
  resize(W, H);
  Show(X, Y, ATitle);
}

void TDataViewer::Show(QWidget* AFrom) {
  // setParent without flags would make the viewer an ordinary child, so its window flags are
  // passed along. It also hides the widget, which is why show() has to follow. The new parent
  // window now owns the viewer and deletes it with itself.
  if (AFrom) setParent(AFrom->window(), windowFlags());
  show();
  raise();
  activateWindow();
}

void TDataViewer::KeepOnScreen() {
  QScreen* screen = QGuiApplication::screenAt(pos());
  // No screen contains the point when the viewer was placed outside all of them.
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  int left = x();
  int top = y();
  if (left + width() > area.width()) left = area.width() - width();
  // Tested after the far edge, so a viewer wider than the area, which gets a negative value above,
  // ends at 0 with its beginning in view.
  if (left < 0) left = 0;
  if (top + height() > area.height()) top = area.height() - height();
  if (top < 0) top = 0;
  move(left, top);
}

void TDataViewer::CheckMemoScrollbar(QPlainTextEdit* AMemo) {
  const int lineHeight = std::max(1, AMemo->fontMetrics().height());
  const int visibleLines = AMemo->viewport()->height() / lineHeight;
  const int lines = AMemo->document()->lineCount();
  // The bar is on as soon as the lines fill the view: a viewport of 100 pixels with lines of 16
  // holds 6, so a sixth line already shows it. The policy is fixed either way, so this must run
  // again after each change of text or height.
  AMemo->setVerticalScrollBarPolicy(lines >= visibleLines ? Qt::ScrollBarAlwaysOn
                                                          : Qt::ScrollBarAlwaysOff);
}

void TDataViewer::changeEvent(QEvent* AEvent) {
  QWidget::changeEvent(AEvent);
  // The event arrives on gaining activation as well as on losing it; isActiveWindow() tells the
  // two apart.
  if (AEvent->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && !FStay)
    close();
}

// --- descendants ---

TTextViewer::TTextViewer(QWidget* AOwner) : TDataViewer(AOwner) {
  FMemo = ReadOnlyMemo(this);
  ContentLayout(this)->addWidget(FMemo);
}

void TTextViewer::SetText(const QString& AValue) {
  FText = AValue;
  // The text goes in before the check, which counts the lines of the memo's document.
  FMemo->setPlainText(AValue);
  CheckMemoScrollbar(FMemo);
}

void TTextViewer::resizeEvent(QResizeEvent* AEvent) {
  TDataViewer::resizeEvent(AEvent);
  CheckMemoScrollbar(FMemo);
}

TStringViewer::TStringViewer(QWidget* AOwner) : TDataViewer(AOwner) {
  FLabel = new QLabel(this);
  // By default a label guesses the format, and text that looks like markup would lose its tags;
  // plain text shows them as written.
  FLabel->setTextFormat(Qt::PlainText);
  FLabel->setWordWrap(true);
  ContentLayout(this)->addWidget(FLabel);
  // The window exists before its first showing.
  create();
}

QString TStringViewer::Text() const {
  return FLabel->text();
}
void TStringViewer::SetText(const QString& AValue) {
  FLabel->setText(AValue);
}

TStringListViewer::TStringListViewer(QWidget* AOwner) : TDataViewer(AOwner) {
  FListBox = new QListWidget(this);
  ContentLayout(this)->addWidget(FListBox);
}

QStringList TStringListViewer::Items() const {
  QStringList items;
  for (int i = 0; i < FListBox->count(); ++i) items << FListBox->item(i)->text();
  return items;
}

void TStringListViewer::SetItems(const QStringList& AValue) {
  FListBox->clear();
  FListBox->addItems(AValue);
}

THintViewer::THintViewer(QWidget* AOwner) : TDataViewer(AOwner) {
  QVBoxLayout* layout = ContentLayout(this);
  auto* titleRow = new QWidget(this);
  auto* titleLayout = new QHBoxLayout(titleRow);
  titleLayout->setContentsMargins(0, 0, 0, 0);
  FImage = new QLabel(titleRow);
  FImage->setFixedSize(30, 30);
  FImage->setAlignment(Qt::AlignCenter);
  FTitleLabel = new QLabel(titleRow);
  FTitleLabel->setTextFormat(Qt::PlainText);
  FTitleLabel->setFont(LargerFont(FTitleLabel->font(), 2));
  titleLayout->addWidget(FImage);
  titleLayout->addWidget(FTitleLabel, 1);
  // FSubImages is still empty here; the strip holds a reference to it and sees what SetHint puts
  // in later.
  FPaint = new TIconStrip(this, FSubImages);
  FPaint->hide();
  FBody = ReadOnlyMemo(this);
  layout->addWidget(titleRow);
  layout->addWidget(FPaint);
  // The stretch gives the body the height that the title row and the strip leave.
  layout->addWidget(FBody, 1);
  create();
}

QString THintViewer::TitleText() const {
  return FTitleLabel->text();
}
QString THintViewer::BodyText() const {
  return FBody->toPlainText();
}
QList<int> THintViewer::DrawnIcons() const {
  // Uses the same filter as the strip's painting, so both go through the same indexes.
  return IconIndexes(FSubImages);
}

void THintViewer::SetHint(const QString& AValue) {
  // Setting the same hint again does no work, so the picture is not fetched again.
  if (AValue == FHint) return;
  FHint = AValue;
  FSubImages.clear();
  // The parts are title, body, picture index and a comma list of icon indexes. "Order|Due
  // today|12|3,x,5" gives the title Order, the body Due today, picture 12 and icons 3 and 5.
  // Without a bar the whole value is the body; parts after the fourth are ignored, and a bar
  // inside the body would end it there.
  const QStringList parts = AValue.split(QLatin1Char('|'));
  if (parts.size() < 2) {
    FTitleLabel->clear();
    FBody->setPlainText(AValue);
    FImage->clear();
    FImageIndex = -1;
  } else {
    FTitleLabel->setText(parts.at(0));
    FBody->setPlainText(parts.at(1));
    bool ok = false;
    // With fewer than three parts toInt does not run, so ok stays false and the -1 is not used as
    // an index.
    const int index = parts.size() > 2 ? parts.at(2).trimmed().toInt(&ok) : -1;
    if (ok && index >= 0 && ResourceModule()) {
      QPixmap picture;
      const QString name = ResourceModule()->ImageName(index, FImageSize);
      if (ResourceModule()->AttachImage(name, FImageSize, picture)) {
        FImage->setPixmap(picture);
        FImageIndex = index;
      }
    }
    if (parts.size() > 3) FSubImages = parts.at(3).split(QLatin1Char(','));
  }
  FPaint->setVisible(!FSubImages.isEmpty());
  // When the strip was visible already, setVisible changes nothing, so the new icons need this
  // repaint.
  FPaint->update();
  CheckMemoScrollbar(FBody);
}

TTagViewer::TTagViewer(QWidget* AOwner) : TDataViewer(AOwner) {
  // The panel holds the tags, mode and bullet; the viewer keeps no copy, and its accessors below
  // read and write the panel directly.
  FTagPanel = new TTagPanel(this);
  FTagPanel->SetTagMode(tmSelect);
  FTagPanel->SetBullet(tbBoxSmall);
  ContentLayout(this)->addWidget(FTagPanel);
}

const TTags& TTagViewer::Tags() const {
  return FTagPanel->Tags();
}
void TTagViewer::SetTags(const TTags& AValue) {
  FTagPanel->SetTags(AValue);
}
TTagMode TTagViewer::TagMode() const {
  return FTagPanel->TagMode();
}
void TTagViewer::SetTagMode(TTagMode AValue) {
  FTagPanel->SetTagMode(AValue);
}
TTagBullet TTagViewer::Bullet() const {
  return FTagPanel->Bullet();
}
void TTagViewer::SetBullet(TTagBullet AValue) {
  FTagPanel->SetBullet(AValue);
}

}  // namespace pelok
