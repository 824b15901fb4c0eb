#include "ui/toolkit/basedialog.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidgetItem>
#include <algorithm>

#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/hotkeys.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/popupplacement.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

// The client area in a scroll area that asks for the client area's own size up to a limit;
// beyond it the layout shrinks the client area down to its minimum and the rest scrolls.
class TBaseDialog::TScrolledBody : public QScrollArea {
 public:
  TScrolledBody(QWidget* AClient, QWidget* AParent) : QScrollArea(AParent) {
    setObjectName(QStringLiteral("ScrolledBody"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(AClient);
  }
  // The client area's size as the dialog's layout would give it.
  QSize ClientSize() const { return QWidgetItem(widget()).sizeHint(); }
  void SetLimit(const QSize& ALimit) {
    FLimit = ALimit;
    updateGeometry();
  }
  QSize sizeHint() const override {
    const QSize client = ClientSize();
    QSize size = client;
    // A direction that may scroll gets the room of its bar from the other.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool vertical = client.height() > FLimit.height();
    const bool horizontal = client.width() + (vertical ? bar : 0) > FLimit.width();
    if (horizontal) size.rheight() += bar;
    vertical = vertical || client.height() + (horizontal ? bar : 0) > FLimit.height();
    if (vertical) size.rwidth() += bar;
    return size.boundedTo(FLimit);
  }

 protected:
  // A client area whose layout changed while shown asks the dialog to size it again.
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AObject == widget() && AEvent->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(AObject, AEvent);
  }

 private:
  QSize FLimit{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
};

TBaseDialog::TBaseDialog(QWidget* AParent)
    : QDialog(AParent),
      FClientArea(new QWidget(this)),
      FPanelBottom(new QWidget(this)),
      FButtonOK(new QPushButton(QStringLiteral("OK"), FPanelBottom)),
      FButtonCancel(new QPushButton(QStringLiteral("キャンセル"), FPanelBottom)) {
  FClientArea->setObjectName(QStringLiteral("ClientArea"));
  FPanelBottom->setObjectName(QStringLiteral("PanelBottom"));
  FButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  FButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  FPanelBottom->setFixedHeight(46);

  auto* bottom = new QHBoxLayout(FPanelBottom);
  bottom->setContentsMargins(8, 4, 8, 4);
  bottom->addStretch(1);
  bottom->addWidget(FButtonOK);
  bottom->addWidget(FButtonCancel);

  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  main->addWidget(FClientArea, 1);
  main->addWidget(FPanelBottom);
  // A dialog frame: not resizable.
  main->setSizeConstraint(QLayout::SetFixedSize);
  setSizeGripEnabled(false);

  FButtonOK->setDefault(true);
  connect(FButtonOK, &QPushButton::clicked, this, Guarded([this] { ButtonOKClick(FButtonOK); }));
  connect(FButtonCancel, &QPushButton::clicked, this, Guarded([this] { done(mrCancel); }));
}

TBaseDialog::~TBaseDialog() = default;

void TBaseDialog::Initialize() {
  if (FInitialized) return;
  FInitialized = true;
  FShowCount = 0;
  FModified = false;
  FImageName.clear();
  FReadOnly = false;
  CreateControls();
  InitControls();
}

void TBaseDialog::InitControls() {
  TUIUtils::ApplyDefaultUISetting(this);
  TUIUtils::AutoButtonWidths(this);
  AutoHotKeys(this);
  // The dialog's image is its title bar's icon (the settings dialog's gear).
  if (!FImageName.isEmpty()) {
    const QIcon icon = NamedIcon(FImageName, 24);
    if (!icon.isNull()) setWindowIcon(icon);
  }
}

void TBaseDialog::RefreshDialog() {
  FClickedButtonTag = 0;
  ApplyReadOnly();
}

void TBaseDialog::ApplyReadOnly() {
  SetControlsEnabled(this, !FReadOnly);
  setEnabled(true);
  FPanelBottom->setEnabled(true);
  FButtonOK->setEnabled(!FReadOnly);
  FButtonCancel->setEnabled(true);
}

bool TBaseDialog::Execute() {
  Initialize();
  RefreshDialog();
  if (RunModal(*this) != mrOk) return false;
  // A saving run handed the copy over before its save.
  if (!FSave) CommitTarget();
  return true;
}

void TBaseDialog::SetEnabledCancel(bool AValue) {
  FEnabledCancel = AValue;
  FButtonCancel->setVisible(AValue);
}

bool TBaseDialog::ExecuteSaving(std::function<void()> ASave) {
  FSave = ASave;
  FSaved = false;
  FCommitted = false;
  struct TEnd {
    std::function<void()>& Save;
    ~TEnd() { Save = nullptr; }
  } end{FSave};
  if (!Execute()) return false;
  // Closed with OK some other way than the OK handler (a row's double click): the save
  // still runs, its failure now the caller's.
  if (!FSaved && ASave) {
    FSave = nullptr;
    CommitTarget();
    ASave();
  }
  return true;
}

void TBaseDialog::ButtonOKClick(QObject* ASender) {
  if (!CheckInput()) return;
  ApplyDialog();
  if (FSave) {
    // Refused, it raises: the router tells why and the dialog stays open as it is.
    // After a save that failed, the caller's object holds the copy already: compared with
    // it, the copy looks unchanged though nothing is stored yet.
    if (FCommitted) SetModified(true);
    CommitTarget();
    FCommitted = true;
    FSave();
    FSaved = true;
  }
  FClickedButtonTag = ObjectTag(ASender);
  setResult(mrOk);
  try {
    AfterOK();
  } catch (...) {
    // The result is OK already: the dialog closes as it would without the failure.
    done(mrOk);
    throw;
  }
  done(mrOk);
}

void TBaseDialog::showEvent(QShowEvent* AEvent) {
  ++FShowCount;
  QDialog::showEvent(AEvent);
  // A dialog shown again keeps its last place; grown since (more pages, a larger kind),
  // it would run past the screen's bottom with OK out of reach.
  if (isWindow()) {
    FitIntoScreen();
    KeepInsideScreen(*this);
  }
}

void TBaseDialog::resizeEvent(QResizeEvent* AEvent) {
  QDialog::resizeEvent(AEvent);
  // The layouts of a dialog just shown settle its size after the show, before the window
  // manager framed it: placed again for that size, with its title bar on the screen.
  if (isWindow() && isVisible() && frameGeometry().size() == size()) KeepInsideScreen(*this);
}

void TBaseDialog::FitIntoScreen() {
  auto* main = qobject_cast<QBoxLayout*>(layout());
  if (!main) return;
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (FBody) FBody->SetLimit(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  // The fixed size follows pages shown or hidden since only once the layout runs.
  main->activate();
  if (!screen) return;
  const QSize room = screen->availableGeometry().size() - FrameExtent(*this);
  const bool fixed = main->sizeConstraint() == QLayout::SetFixedSize;
  // A fixed dialog is as large as its layout asks; a resizable one at least as its minimum.
  const QSize need = fixed ? size() : minimumSize();
  const QSize over(std::max(0, need.width() - room.width()),
                   std::max(0, need.height() - room.height()));
  if (!over.isNull() && !FBody) {
    const int index = main->indexOf(FClientArea);
    const int stretch = main->stretch(index);
    main->removeWidget(FClientArea);
    FBody = new TScrolledBody(FClientArea, this);
    main->insertWidget(index, FBody, stretch);
    FClientArea->show();
    main->activate();
  }
  if (!fixed) {
    if (width() > room.width() || height() > room.height()) resize(size().boundedTo(room));
  } else if (FBody) {
    // The body gives up what the dialog needs beyond the room, or grows into the room left
    // for the bar of a direction that scrolls.
    FBody->SetLimit(FBody->ClientSize() + room - need);
    main->activate();
  }
}

void TBaseDialog::changeEvent(QEvent* AEvent) {
  QDialog::changeEvent(AEvent);
  if (AEvent->type() == QEvent::ActivationChange && isActiveWindow()) FocusActiveControl();
}

void TBaseDialog::FocusActiveControl() {
  if (!isVisible() || !isEnabled() || !FActiveControl) return;
  // A control that cannot take the focus (hidden, disabled) simply does not get it.
  if (FActiveControl->isVisible() && FActiveControl->isEnabled()) FActiveControl->setFocus();
}

}  // namespace pelok
