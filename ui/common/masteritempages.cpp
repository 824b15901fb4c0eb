// The base of the master item editor's pages and the pieces several pages share.

#include "ui/common/masteritempages.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>
#include <algorithm>

#include "ui/common/masteritemeditor.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"

namespace pelok {

// Gives the editor's pages their shared helpers. Requests for the draft, database, account, sheets
// and colours go on to the editor the page was built with, so the page holds no copy of that
// state. A pressed swatch asks the editor for a colour and keeps the answer until its page reads
// it. The list helpers make tickable lines that carry item keys, from which a page learns what was
// picked.
TMasterItem* TMasterItemPage::Draft() const {
  return FEditor.Draft();
}

bool TMasterItemPage::ReadOnly() const {
  return FEditor.ReadOnly();
}

TPelokDatabase& TMasterItemPage::Database() const {
  return FEditor.Database();
}

TAccount& TMasterItemPage::Account() const {
  return FEditor.Account();
}

QWidget* TMasterItemPage::AddSheet(const char* AName, const QString& ACaption) {
  return FEditor.AddSheet(AName, ACaption);
}

void TMasterItemPage::ShowSheet(QWidget* ASheet) {
  FEditor.ShowSheet(ASheet);
}

bool TMasterItemPage::ChooseColor(TColor& AColor) {
  return FEditor.ChooseColor(AColor);
}

TMasterItemColorSwatch* TMasterItemPage::NewSwatch(QWidget* AParent, const char* AName) {
  auto* swatch = new TMasterItemColorSwatch(AParent, AName);
  // The handler captures this page, so the page must still exist whenever the swatch can be
  // pressed.
  swatch->OnPress = [this](TMasterItemColorSwatch* ASwatch) {
    TColor color = ASwatch->Color();
    if (ChooseColor(color)) ASwatch->SetColor(color);
  };
  return swatch;
}

void TMasterItemPage::SetPicture(const QString& AImageName) {
  FEditor.SetImageName(AImageName);
  AttachDialogPicture(FEditor.FImageIcon, AImageName);
}

void TMasterItemPage::Reload() {
  FEditor.RefreshMasterItem();
}

// --- colour swatch --------------------------------------------------------------------------

TMasterItemColorSwatch::TMasterItemColorSwatch(QWidget* AParent, const char* AName)
    : QFrame(AParent) {
  setObjectName(QString::fromLatin1(AName));
  setFrameShape(QFrame::Box);
  setFixedSize(64, 24);
  // A child widget does not paint its palette's Window colour by itself; without this SetColor
  // would change nothing on screen.
  setAutoFillBackground(true);
  SetColor(clWhite);
}

void TMasterItemColorSwatch::SetColor(TColor AValue) {
  FColor = AValue;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, masteritem::ToQColor(AValue));
  setPalette(palette);
}

void TMasterItemColorSwatch::mousePressEvent(QMouseEvent* AEvent) {
  // Qt does not support exceptions that leave an event handler, so OnPress runs through
  // RunGuarded.
  if (AEvent->button() == Qt::LeftButton && OnPress && isEnabled())
    RunGuarded([this] { OnPress(this); });
  QFrame::mousePressEvent(AEvent);
}

// --- check lists ----------------------------------------------------------------------------

namespace masteritem {

const QString kDigits = QStringLiteral("0123456789");

void FillCheckList(QListWidget* AList, const TMasterList& AItems) {
  AList->clear();
  for (TMasterItem* item : AItems) {
    auto* line = new QListWidgetItem(item->Name(), AList);
    // Without ItemIsSelectable a line can be ticked but not highlighted.
    line->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    line->setCheckState(Qt::Unchecked);
    line->setData(kPickKeyRole, item->Key());
  }
}

void SetCheckListColumns(QListWidget* AList, int AColumns, int AWidth, int AHeight) {
  AList->setFixedSize(AWidth, AHeight);
  AList->setFlow(QListView::TopToBottom);
  AList->setWrapping(true);
  AList->setResizeMode(QListView::Adjust);
  AList->setUniformItemSizes(true);
  // Takes off both frame edges and 2 more pixels so the last column still fits: 520 wide with a
  // frame of 1 leaves 516, or 172 for each of 3 columns.
  const int inner = AWidth - 2 * AList->frameWidth() - 2;
  AList->setGridSize(QSize(inner / std::max(1, AColumns), 20));
}

bool IsChecked(const QListWidgetItem* AItem) {
  return AItem->checkState() == Qt::Checked;
}

}  // namespace masteritem

}  // namespace pelok
