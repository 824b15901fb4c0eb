/*
 * Builds the scrolling page of a menu screen and passes each button click to MenuButtonClickProc,
 * which does nothing until a descendant overrides it.
 */
#include "ui/common/custommenuform.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/controls/expanels.h"
#include "ui/toolkit/resources.h"

namespace pelok {

TCustomMenuForm::TCustomMenuForm(QWidget* AParent) : TBaseChildForm(AParent) {
  auto* box = new TMenuButtonScrollBox(ClientArea());
  box->setObjectName(QStringLiteral("SCBoxMain"));
  box->setFrameShape(QFrame::NoFrame);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The panel keeps its own height and scrolls; a resizable widget would be fitted to the box.
  box->setWidgetResizable(false);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box);
  FSCBoxMain = box;

  // Made without a parent: setWidget below hands it to the scroll box, which then owns it.
  FMenuPanel = new TMenuButtonPanel;
  FMenuPanel->setObjectName(QStringLiteral("MenuPanel"));
  if (TResourceModule* resources = ResourceModule())
    FMenuPanel->SetImages(resources->ImageLists(24));
  FMenuPanel->SetButtonWidth(160);
  FMenuPanel->SetButtonHeight(44);
  // The click reaches the most derived screen's override.
  FMenuPanel->SetOnButtonClick([this](QObject* ASender) { MenuButtonClickProc(ASender); });
  box->setWidget(FMenuPanel);
  box->Panel = FMenuPanel;
}

void TCustomMenuForm::MenuButtonClickProc(QObject*) {}

void TCustomMenuForm::InitControls() {
  // Removes just the option bit and leaves the screen's other abilities.
  SetAbilities(Abilities() & ~faOption);
  TBaseChildForm::InitControls();
}

}  // namespace pelok
