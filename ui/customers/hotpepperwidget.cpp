/*
 * Turns reservation notices into cards stacked in a tool window at the right edge of the screen. A
 * notice arrives through the message subscription made in the constructor, and AddNotice builds
 * its card, fits the window's height and slides it in. A card knows nothing of the window: it
 * reports clicks through two callbacks that AddNotice sets. The panel's direct children are the
 * only record of which cards exist, so both ways of removing a card detach it from the panel at
 * once and leave the deletion for later.
 */
#include "ui/customers/hotpepperwidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/settings/dialogsettings.h"
#include "databases/settings/localsettings.h"
#include "lib/formats.h"
#include "lib/messages.h"
#include "ui/common/reservationnotices.h"
#include "ui/controls/dataviewers.h"
#include "ui/controls/slidein.h"
#include "ui/customers/programmainform.h"
#include "ui/shell/mainform.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/tiles.h"

namespace pelok {

namespace {

constexpr int NoticeCardWidth = 280;
constexpr int NoticeCardHeight = 64;
constexpr int NoticeWidgetWidth = 280;

// Prefers the screen the widget is on, then the primary one; the fixed rectangle serves only when
// there is no screen. The available geometry leaves out areas such as the task bar.
QRect NoticeWorkArea(const QWidget* AWidget) {
  QScreen* screen = AWidget ? AWidget->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

// The whole text must match. SetData compares with the same cancellation text to colour the
// labels, so the two must be changed together.
QString HotpepperModeImage(const QString& AMode) {
  if (AMode == QStringLiteral("追加")) return QStringLiteral("android-time");
  if (AMode == QStringLiteral("キャンセル")) return QStringLiteral("close");
  if (AMode == QStringLiteral("変更")) return QStringLiteral("checkmark");
  return QString();
}

THotpepperPanel::THotpepperPanel(QWidget* AParent)
    : QFrame(AParent),
      FImage(new QLabel(this)),
      FCustomerLabel(new QLabel(this)),
      FTimeLabel(new QLabel(this)),
      FStaffLabel(new QLabel(this)),
      FCloseButton(new QToolButton(this)) {
  setObjectName(QStringLiteral("HotpepperPanel"));
  setFixedSize(NoticeCardWidth, NoticeCardHeight);
  setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  setCursor(Qt::PointingHandCursor);
  FImage->setObjectName(QStringLiteral("Image"));
  FImage->setGeometry(4, 2, 36, 36);
  FImage->setAlignment(Qt::AlignCenter);
  // QRect::right() is the last pixel inside, hence the + 1. The image covers x 4 to 39, so the
  // labels start at 39 + 1 + 8 = 48.
  const int left = FImage->geometry().right() + 1 + 8;
  FCustomerLabel->setObjectName(QStringLiteral("CustomerLabel"));
  FTimeLabel->setObjectName(QStringLiteral("TimeLabel"));
  FStaffLabel->setObjectName(QStringLiteral("StaffLabel"));
  int top = 2;
  for (QLabel* label : {FCustomerLabel, FTimeLabel, FStaffLabel}) {
    label->setTextFormat(Qt::PlainText);
    // The width is 280 - 48 - 40 = 192, which ends the labels at x 240, just short of the close
    // button at 280 - 16 - 20 = 244.
    label->setGeometry(left, top, NoticeCardWidth - left - 40, label->sizeHint().height());
    top = label->geometry().bottom() + 1 + 2;
    // The labels and the image cover much of the card; the filter makes a click on them count as a
    // click on the card.
    label->installEventFilter(this);
  }
  FImage->installEventFilter(this);
  FCloseButton->setObjectName(QStringLiteral("CloseButton"));
  FCloseButton->setAutoRaise(true);
  FCloseButton->setGeometry(NoticeCardWidth - 16 - 20, 2, 20, 20);
  FCloseButton->setIconSize(QSize(18, 18));
  FCloseButton->setIcon(NamedIcon(QStringLiteral("close")));
  connect(FCloseButton, &QToolButton::clicked, this, Guarded([this] {
            if (OnCloseClick) OnCloseClick(this);
          }));
}

void THotpepperPanel::SetData(const THotpepperMailData& AValue, const QColor& ACancelColor) {
  FData = AValue;
  QPixmap picture;
  const QString image = HotpepperModeImage(FData.mode);
  // A mode without a picture leaves the pixmap null, which also clears the image of an earlier
  // notice when the card is filled again.
  if (!image.isEmpty())
    if (TResourceModule* resources = ResourceModule()) resources->AttachImage(image, 24, picture);
  FImage->setPixmap(picture);
  FCustomerLabel->setText(FData.kana.isEmpty()
                              ? FData.name
                              : FData.name + QLatin1Char('(') + FData.kana + QLatin1Char(')'));
  // With a time of 10:30 and 60 menu minutes, the part after the date reads "10時30分から60分".
  FTimeLabel->setText(FormatDateTime(QStringLiteral("m月d日(ddd)"), FData.date) + QLatin1Char(' ') +
                      FormatDateTime(QStringLiteral("HH時nn分から"), FData.time) +
                      QString::number(FData.menuMinutes) + QStringLiteral("分"));
  FStaffLabel->setText(FData.staffName);
  const bool cancelled = FData.mode == QStringLiteral("キャンセル");
  // A style sheet, not a palette: the program's look polishes palettes away.
  const QString color =
      cancelled ? QStringLiteral("color: %1;").arg(ACancelColor.name()) : QString();
  // An empty style sheet takes away the colour of an earlier cancellation. adjustSize fits the
  // height to the new text but also changes the width, so the width is fixed again afterwards to
  // keep a long name from running under the close button.
  for (QLabel* label : {FCustomerLabel, FTimeLabel, FStaffLabel}) {
    label->setStyleSheet(color);
    label->adjustSize();
    label->setFixedWidth(NoticeCardWidth - label->x() - 40);
  }
}

void THotpepperPanel::mouseReleaseEvent(QMouseEvent* AEvent) {
  QFrame::mouseReleaseEvent(AEvent);
  if (AEvent->button() == Qt::LeftButton && OnInformation)
    RunGuarded([this] { OnInformation(this); });
}

// Returning true ends the release here. Passed on, it could reach the card's own mouseReleaseEvent
// and report the same click twice.
bool THotpepperPanel::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AEvent->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton && OnInformation) {
    RunGuarded([this] { OnInformation(this); });
    return true;
  }
  return QFrame::eventFilter(AWatched, AEvent);
}

// FReservesLayout is built on FPanelReserves, so the header must go on declaring the panel before
// the layout: members are initialised in declaration order. The widgets created without a parent
// get one when they are added to a layout below.
THotpepperWidget::THotpepperWidget(QWidget* AParent)
    : TCustomWidget(AParent),
      FPanelTool(new QWidget),
      FButtonHotpepper(new QToolButton),
      FLabelMessage(new QLabel),
      FPanelReserves(new QWidget),
      FReservesLayout(new QVBoxLayout(FPanelReserves)),
      FPopupHot(new QMenu(this)),
      FInfoViewer(new TTextViewer(this)) {
  setObjectName(QStringLiteral("HotpepperWidget"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  auto* main = new QVBoxLayout(ClientArea());
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  FPanelTool->setObjectName(QStringLiteral("PanelTool"));
  auto* tool = new QHBoxLayout(FPanelTool);
  tool->setContentsMargins(4, 2, 4, 2);
  tool->setSpacing(8);
  FButtonHotpepper->setObjectName(QStringLiteral("ButtonHotpepper"));
  FButtonHotpepper->setAutoRaise(true);
  FButtonHotpepper->setIconSize(QSize(18, 18));
  tool->addWidget(FButtonHotpepper, 0, Qt::AlignVCenter);
  FLabelMessage->setObjectName(QStringLiteral("LabelMessage"));
  FLabelMessage->setText(QStringLiteral("予約連絡通知"));
  tool->addWidget(FLabelMessage, 1, Qt::AlignVCenter);
  main->addWidget(FPanelTool);
  FPanelReserves->setObjectName(QStringLiteral("PanelReserves"));
  FReservesLayout->setContentsMargins(0, 2, 0, 2);
  FReservesLayout->setSpacing(2);
  // The panel's minimum size follows its layout, so it grows with each card instead of squeezing
  // the cards together.
  FReservesLayout->setSizeConstraint(QLayout::SetMinimumSize);
  main->addWidget(FPanelReserves, 0, Qt::AlignTop | Qt::AlignHCenter);
  main->addStretch(1);

  FPopupHot->setObjectName(QStringLiteral("PopupHot"));
  FPopShowTimeLine = FPopupHot->addAction(QStringLiteral("タイムラインを開く"));
  FPopShowTimeLine->setObjectName(QStringLiteral("popShowTimeLine"));
  FPopClear = FPopupHot->addAction(QStringLiteral("表示をクリア"));
  FPopClear->setObjectName(QStringLiteral("popClear"));
  FPopClear->setToolTip(QStringLiteral("通知をクリアします"));
  FPopupHot->addSeparator();
  FPopClose = FPopupHot->addAction(QStringLiteral("閉じる"));
  FPopClose->setObjectName(QStringLiteral("popClose"));
  connect(FButtonHotpepper, &QToolButton::clicked, this, Guarded([this] {
            FPopupHot->popup(FButtonHotpepper->mapToGlobal(QPoint(0, FButtonHotpepper->height())));
          }));
  connect(FPopShowTimeLine, &QAction::triggered, this, Guarded([] {
            if (TMainForm* main = ProgramMainForm())
              main->ShowChildForm(QStringLiteral("TTimeLineForm"));
          }));
  connect(FPopClear, &QAction::triggered, this, Guarded([this] { ClearCards(); }));
  connect(FPopClose, &QAction::triggered, this, Guarded([this] { close(); }));

  FInfoViewer->setObjectName(QStringLiteral("InfoViewer"));
  FInfoViewer->installEventFilter(this);

  // The subscription ends with the widget.
  TMessageManager::DefaultManager().SubscribeToMessage<THotpepperMailData>(
      this, [this](const void*, const THotpepperMailData& AData) {
        RunGuarded([this, &AData] { AddNotice(AData); });
      });
}

THotpepperWidget::~THotpepperWidget() = default;

void THotpepperWidget::FormCreate() {
  TCustomWidget::FormCreate();
  SetShowTitle(false);
  SetTitle(HotpepperWidgetCaption());
  const QRect area = NoticeWorkArea(this);
  resize(NoticeWidgetWidth, FPanelTool->sizeHint().height() + 128 + 26);
  // Puts the right edge flush with the work area: on one 1920 wide starting at 0, x is 1919 + 1 -
  // 280 = 1640. UpdateHeight uses the same 128 and 26, so the starting height equals that of an
  // empty widget.
  move(area.right() + 1 - width(), area.top());
}

void THotpepperWidget::InitControls() {
  TCustomWidget::InitControls();
  FButtonHotpepper->setIcon(NamedIcon(QStringLiteral("alpha-Ｈ")));
  FLabelMessage->setFont(LargerFont(FLabelMessage->font(), 1));
}

// Cards come in the order they were added. A card drops out as soon as it loses the panel as its
// parent, even while its deletion is still pending.
QList<THotpepperPanel*> THotpepperWidget::Cards() const {
  return FPanelReserves->findChildren<THotpepperPanel*>(QString(), Qt::FindDirectChildrenOnly);
}

void THotpepperWidget::AddNotice(const THotpepperMailData& AData) {
  // The colour is read again for each notice, so a changed setting applies from the next card on;
  // cards already shown keep theirs. Without a context the last colour read stays in use, red at
  // first.
  if (HasContext())
    FCancelColor = ColorFromTColor(ReadNoticeViewerSettings(LocalSetting(), {}).CancelColor);
  auto* card = new THotpepperPanel(FPanelReserves);
  card->SetData(AData, FCancelColor);
  card->OnCloseClick = [this](THotpepperPanel* ACard) { RemoveCard(ACard); };
  card->OnInformation = [this](THotpepperPanel* ACard) { ShowInformation(ACard); };
  FReservesLayout->addWidget(card);
  // The height must be settled before Slide, which takes the target rectangle's size from the
  // widget.
  UpdateHeight();
  Slide();
}

void THotpepperWidget::UpdateHeight() {
  FReservesLayout->activate();
  const int top = FPanelTool->sizeHint().height();
  const int count = int(Cards().size());
  // The 4 is the layout's top and bottom margin of 2 each. Three cards need 3 * 64 + 2 * 2 + 4 =
  // 200; a single card needs 68 and stays under the minimum of 128, so the window starts to grow
  // with the second card.
  const int panel =
      count == 0 ? 0 : count * NoticeCardHeight + (count - 1) * FReservesLayout->spacing() + 4;
  resize(NoticeWidgetWidth, std::max(top + 128, top + panel) + 26);
}

void THotpepperWidget::Slide() {
  const QRect area = NoticeWorkArea(this);
  // The top stays where the main window put it, below its tool bar.
  SlideIn(this, QRect(area.right() + 1 - width(), y(), width(), height()), 500);
}

void THotpepperWidget::RemoveCard(THotpepperPanel* ACard) {
  if (!ACard) return;
  ACard->CloseButton()->setEnabled(false);
  ACard->OnCloseClick = nullptr;
  ACard->OnInformation = nullptr;
  FReservesLayout->removeWidget(ACard);
  ACard->hide();
  // The click that asked for this still runs in the card's button.
  ACard->deleteLater();
  // Detaching the card now takes it out of Cards(), which UpdateHeight and the test for the last
  // card depend on; deleteLater alone would leave it counted until the event loop runs.
  ACard->setParent(nullptr);
  UpdateHeight();
  if (Cards().isEmpty()) close();
}

void THotpepperWidget::ClearCards() {
  // Cards() returns a separate list, so detaching cards inside the loop does not disturb the
  // iteration. Unlike RemoveCard, this never closes the widget, since closeEvent itself calls it.
  for (THotpepperPanel* card : Cards()) {
    FReservesLayout->removeWidget(card);
    card->OnCloseClick = nullptr;
    card->OnInformation = nullptr;
    card->hide();
    card->setParent(nullptr);
    card->deleteLater();
  }
  UpdateHeight();
}

void THotpepperWidget::ShowInformation(THotpepperPanel* ACard) {
  if (!ACard) return;
  const QRect area = NoticeWorkArea(this);
  // The size handed to the settings reader is 280 + 64 = 344 wide at the usual widget width, and
  // half the work area high.
  const TNoticeViewerSettings size =
      ReadNoticeViewerSettings(LocalSetting(), {width() + 64, area.height() / 2});
  const int w = size.Width;
  const int h = size.Height;
  FInfoViewer->SetText(ACard->Data().source);
  const QPoint at = ACard->mapToGlobal(QPoint(0, 0));
  // Subtracting the width puts the viewer to the left of the card, level with its top: a card at x
  // 1640 and a width of 344 give x 1296.
  FInfoViewer->Show(at.x() - w, at.y(), w, h, HotpepperWidgetCaption());
}

void THotpepperWidget::SaveViewerSize() {
  WriteNoticeViewerSettings(LocalSetting(), {FInfoViewer->width(), FInfoViewer->height()});
}

// The constructor installs this filter on the viewer. The event is only observed and still goes to
// the base class, so hiding proceeds as usual; without a context no size is written.
bool THotpepperWidget::eventFilter(QObject* AWatched, QEvent* AEvent) {
  // The viewer's size lasts: it is written whenever the viewer goes.
  if (AWatched == FInfoViewer && AEvent->type() == QEvent::Hide && HasContext())
    RunGuarded([this] { SaveViewerSize(); });
  return TCustomWidget::eventFilter(AWatched, AEvent);
}

// The close menu item and the removal of the last card both arrive here through close(). The cards
// go first, so none of them remains in the panel when the base class handles the event.
void THotpepperWidget::closeEvent(QCloseEvent* AEvent) {
  ClearCards();
  TCustomWidget::closeEvent(AEvent);
}

}  // namespace pelok
