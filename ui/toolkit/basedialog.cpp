#include "ui/toolkit/basedialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/hotkeys.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/popupplacement.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"
#include "ui/toolkit/uiutils.h"

namespace pelok {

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
  return RunModal(*this) == mrOk;
}

void TBaseDialog::SetEnabledCancel(bool AValue) {
  FEnabledCancel = AValue;
  FButtonCancel->setVisible(AValue);
}

void TBaseDialog::ButtonOKClick(QObject* ASender) {
  if (!CheckInput()) return;
  ApplyDialog();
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
    // The fixed size follows pages shown or hidden since only once the layout runs.
    if (layout()) layout()->activate();
    KeepInsideScreen(*this);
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
