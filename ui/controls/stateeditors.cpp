/*
 * Builds the two state pickers from tables that pair each state with an icon. The constructors
 * install a box layout and then add one button per table row through the shared panel. A click
 * travels from the button group through the button's tag to ButtonClicked and on to SetStatus,
 * which stores the state, checks the button and calls the change handler. Setting the state in
 * code takes the same path from SetStatus on.
 */
#include "ui/controls/stateeditors.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QToolButton>

#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/objecttags.h"
#include "ui/toolkit/resources.h"

namespace pelok {

namespace {

constexpr int kStateIconSize = 18;

struct TStateLook {
  int State;
  const char* Icon;
};

// The rows must follow the states' values from 0 upwards without a gap: Button() uses the state as
// a position in the list of buttons, which are added in this order. The same holds for
// kActivityStates.
constexpr TStateLook kSlipStates[] = {
    {ssReserve, "android-time"}, {ssNotVisit, "coffee"}, {ssVisited, "person"},
    {ssWorking, "scissors"},     {ssPaid, "calculator"}, {ssLeaved, "android-walk"},
};

constexpr TStateLook kActivityStates[] = {
    {basPlanning, "calendar51"},
    {basPreparation, "compass"},
    {basRunning, "envelope4"},
    {basFinished, "checkmark"},
};

// Without a resource module the picture is empty, and the button still shows its caption.
QPixmap Picture(const QString& AName) {
  TResourceModule* resources = ResourceModule();
  return resources ? resources->GetBitmap(AName, kStateIconSize) : QPixmap();
}

}  // namespace

QString SlipStateImageName(TSlipState AState) {
  for (const TStateLook& look : kSlipStates)
    if (look.State == AState) return QString::fromUtf8(look.Icon);
  return QString();
}

// --- shared ---

TStateButtonPanel::TStateButtonPanel(QWidget* AParent)
    : QWidget(AParent), FGroup(new QButtonGroup(this)) {
  FGroup->setExclusive(true);
  // buttonClicked comes from clicks and not from setChecked, so CheckButton inside SetStatus does
  // not lead back here.
  connect(FGroup, &QButtonGroup::buttonClicked, this,
          Guarded([this](QAbstractButton* AButton) { ButtonClicked(ObjectTag(AButton)); }));
}

QToolButton* TStateButtonPanel::AddStateButton(int AState, const QString& ACaption,
                                               const QString& AIcon, const QString& AArrow,
                                               const QSize& AArrowSize) {
  // The cast is unchecked: the derived constructor must have installed a QBoxLayout before it adds
  // the first button.
  auto* box = static_cast<QBoxLayout*>(layout());
  // The first button gets no arrow, so the six slip states have five arrows between them.
  if (!FButtons.isEmpty()) {
    auto* arrow = new QLabel(this);
    arrow->setFixedSize(AArrowSize);
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setPixmap(Picture(AArrow));
    box->addWidget(arrow);
  }
  auto* button = new QToolButton(this);
  button->setObjectName(QStringLiteral("Button%1").arg(AState));
  button->setText(ACaption);
  button->setIcon(QIcon(Picture(AIcon)));
  button->setIconSize(QSize(kStateIconSize, kStateIconSize));
  button->setCheckable(true);
  button->setAutoRaise(true);
  SetObjectTag(button, AState);
  FGroup->addButton(button);
  box->addWidget(button);
  FButtons << button;
  return button;
}

int TStateButtonPanel::CheckedState() const {
  QAbstractButton* checked = FGroup->checkedButton();
  return checked ? ObjectTag(checked) : -1;
}

// A state without a button changes nothing. Otherwise the exclusive group unchecks the previous
// button by itself.
void TStateButtonPanel::CheckButton(int AState) {
  if (QToolButton* button = Button(AState)) button->setChecked(true);
}

void TStateButtonPanel::Changed() {
  if (FOnChange) FOnChange(this);
}

// --- slip state ---

TSlipStatusEditor::TSlipStatusEditor(QWidget* AParent) : TStateButtonPanel(AParent) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  for (const TStateLook& look : kSlipStates) {
    QToolButton* button = AddStateButton(look.State, GetSlipStateCaption(TSlipState(look.State)),
                                         QString::fromUtf8(look.Icon),
                                         QStringLiteral("arrow-down-a"), QSize(110, 20));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(FButtonHeight);
  }
  box->addStretch(1);
  setFixedWidth(110);
}

// FStatus is stored before Changed, so a handler that asks for Status() gets the new state. After
// a click the button is already checked and CheckButton has no further effect.
void TSlipStatusEditor::SetStatus(TSlipState AValue) {
  FStatus = AValue;
  CheckButton(AValue);
  Changed();
}

void TSlipStatusEditor::SetButtonHeight(int AValue) {
  if (AValue == FButtonHeight) return;
  FButtonHeight = AValue;
  for (QToolButton* button : Buttons()) button->setFixedHeight(AValue);
}

// --- business activity state ---

TBusinessActivityStateEditor::TBusinessActivityStateEditor(QWidget* AParent)
    : TStateButtonPanel(AParent) {
  auto* box = new QHBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  for (const TStateLook& look : kActivityStates) {
    QToolButton* button = AddStateButton(
        look.State, GetBusinessActivityStateCaption(TBusinessActivityState(look.State)),
        QString::fromUtf8(look.Icon), QStringLiteral("arrow-right-a"), QSize(28, 48));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFixedWidth(FButtonWidth);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  }
  box->addStretch(1);
  resize(400, 48);
  // Checks the initial state's button directly: SetStatus would return at once for a state equal
  // to FStatus.
  CheckButton(FStatus);
}

void TBusinessActivityStateEditor::SetStatus(TBusinessActivityState AValue) {
  // A click on the current state's button ends here without a notice, unlike in the slip picker,
  // which reports it again.
  if (AValue == FStatus) return;
  FStatus = AValue;
  CheckButton(AValue);
  Changed();
}

void TBusinessActivityStateEditor::SetButtonWidth(int AValue) {
  if (AValue == FButtonWidth) return;
  FButtonWidth = AValue;
  for (QToolButton* button : Buttons()) button->setFixedWidth(AValue);
}

}  // namespace pelok
