/*
 * Edits a private copy of one master item, leaving the item's own fields to a page picked by the
 * item's class. CreateControls builds the pages once from the kind table; each refresh loads the
 * draft into the matching page and hides the tabs it does not need. CheckInput and ApplyDialog
 * pass through the same page, first to validate and then to write the controls into the draft.
 * CommitTarget copies the draft to the caller's item and has to come after ApplyDialog. Without a
 * draft, refreshing, checking and applying do nothing, so SetMasterItem comes first.
 */
#include "ui/common/masteritemeditor.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <utility>

#include "lib/errors.h"
#include "lib/masterkinds.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/masterkindtable.h"
#include "ui/controls/exgrid.h"
#include "ui/controls/imageselectionlist.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

// Blue is the high byte and red the low one: 0x00D0D0FF is red FF with green and blue D0, a light
// red. InitControls loops to a literal 12, which must match the array's size.
const TColor TMasterItemEditor::kCustomColors[12] = {
    0x00D0D0FF, 0x00D0FFD0, 0x00C0FFFF, 0x00FFDDAA, 0x00B0D0FF, 0x00D7E7B3,
    0x00E6B6CF, 0x005C5CAD, 0x00E8D8FF, 0x00B0EACE, 0x00DEB887, 0x00EBE3AF};

namespace {

// The size of the images on the pages' buttons.
constexpr int kButtonImageSize = 18;

}  // namespace

void RemoveWithDescendants(TMasterList& AList, const QString& AKey) {
  if (AKey.isEmpty()) return;
  // Grows a set of keys until a whole pass adds nothing, because a child may stand before its
  // parent. With the order C (under B), B (under A), A and the key A, the first pass adds B, the
  // second C, and the third ends the loop.
  std::set<QString> removed{AKey};
  for (bool grown = true; grown;) {
    grown = false;
    // Items without a parent never match, even if an empty key has got into the set. Only a newly
    // inserted key counts as growth, so parents that form a ring cannot keep the loop running.
    for (TMasterItem* item : AList)
      if (!item->ParentKey().isEmpty() && removed.count(item->ParentKey()) &&
          removed.insert(item->Key()).second)
        grown = true;
  }
  // Runs backwards so that a deletion does not shift the entries still to be visited.
  for (int i = AList.Count() - 1; i >= 0; --i)
    if (removed.count(AList[i]->Key())) AList.Delete(i);
}

TMasterItemEditor::TMasterItemEditor(QWidget* AParent) : TBaseDialog(AParent) {
  setObjectName(QStringLiteral("MasterItemEditor"));
  SetEnabledCancel(true);
}

TMasterItemEditor::~TMasterItemEditor() = default;

TMasterItemEditor& GetMasterItemEditor() {
  return DialogHolder().Get<TMasterItemEditor>();
}

// The grid is made by a page, not by the editor, so it is looked up by object name; the result is
// nullptr if no such control exists.
TExGrid* TMasterItemEditor::WorkGrid() const {
  return findChild<TExGrid*>(QStringLiteral("MasterItemEditor_WorkGrid"));
}

TImageSelectionList* TMasterItemEditor::FolderImages() const {
  return findChild<TImageSelectionList*>(QStringLiteral("FolderImages"));
}

// The editor keeps AValue without owning it, so the item must stay alive until CommitTarget has
// run. Passing nullptr leaves the editor with no draft.
void TMasterItemEditor::SetMasterItem(TMasterItem* AValue) {
  FDraft.reset();
  FMasterItem = AValue;
  if (AValue) {
    // NewInstance gives an object of the item's actual class, so Assign can carry over the fields
    // of that class and the kind table's class tests see the same class in the draft.
    std::unique_ptr<TBaseObject> copy = AValue->NewInstance();
    FDraft.reset(static_cast<TMasterItem*>(copy.release()));
    FDraft->Assign(AValue);
  }
  SetModified(false);
}

void TMasterItemEditor::CommitTarget() {
  if (FMasterItem && FDraft) FMasterItem->Assign(FDraft.get());
}

TMasterItemPage* TMasterItemEditor::PageOf(const TMasterItem& AItem) const {
  // The first match wins, so in the kind table a row for a derived class must stand before one
  // that also accepts its base.
  for (const TPageEntry& entry : FPageEntries)
    if (entry.Accepts(AItem)) return entry.Page;
  return nullptr;
}

QWidget* TMasterItemEditor::AddSheet(const char* AName, const QString& ACaption) {
  auto* sheet = new QWidget;
  sheet->setObjectName(QString::fromLatin1(AName));
  FPageMain->addTab(sheet, ACaption);
  return sheet;
}

void TMasterItemEditor::ShowSheet(QWidget* ASheet) {
  // Only records the sheet; its tab appears at the end of RefreshMasterItem. A page can therefore
  // ask for further sheets while it loads.
  FShownSheets.insert(ASheet);
}

bool TMasterItemEditor::ChooseColor(TColor& AColor) {
  QColorDialog dialog(masteritem::ToQColor(AColor), this);
  dialog.setObjectName(QStringLiteral("ColorDialog1"));
  // On cancel AColor keeps its value.
  if (RunModal(dialog) != mrOk) return false;
  AColor = masteritem::ToTColor(dialog.currentColor());
  return true;
}

// --- controls -----------------------------------------------------------------------------

void TMasterItemEditor::CreateControls() {
  QHBoxLayout* layout = NewPictureColumnLayout(ClientArea(), FImageIcon);

  FPanelMain = new QWidget(ClientArea());
  FPanelMain->setObjectName(QStringLiteral("PanelMain"));
  auto* mainLayout = new QVBoxLayout(FPanelMain);
  mainLayout->setContentsMargins(0, 0, 0, 0);
  FEBoxName = NewEdit(FPanelMain, QStringLiteral("EBoxName"));
  FEBoxName->setPlaceholderText(QStringLiteral("名称を入力してください"));
  QHBoxLayout* nameRow =
      masteritem::Row({NewLabel(FPanelMain, QStringLiteral("名称：")), FEBoxName});
  nameRow->setStretch(1, 1);
  mainLayout->addLayout(nameRow);
  FPageMain = new QTabWidget(FPanelMain);
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  FPageMain->setFixedSize(560, 400);
  mainLayout->addWidget(FPageMain);
  layout->addWidget(FPanelMain, 1);
  SetActiveControl(FEBoxName);
  // textEdited reports typing only, so the setText in RefreshMasterItem does not write back into
  // the draft.
  connect(FEBoxName, &QLineEdit::textEdited, this, Guarded([this](const QString& AText) {
            if (FDraft) FDraft->SetName(AText);
          }));

  // Stands in for items that no page accepts, which are edited by name alone.
  FSheetBlank = AddSheet("SheetBlank", QStringLiteral("基本情報"));
  // Rows with the same factory share one page. Rows (A, f), (B, g), (C, f) give two pages but
  // three entries, the first and third pointing to the same page.
  std::vector<std::pair<TMasterItemPageFactory, TMasterItemPage*>> made;
  for (const TMasterKindRow& row : MasterKindRows()) {
    if (!row.Accepts || !row.Make) continue;
    auto it = std::find_if(made.begin(), made.end(),
                           [&row](const auto& AMade) { return AMade.first == row.Make; });
    TMasterItemPage* page = it != made.end() ? it->second : nullptr;
    if (!page) {
      FPages.push_back(row.Make(*this));
      // The pointer stays valid as FPages grows, since the vector moves the unique_ptr and not the
      // page itself.
      page = FPages.back().get();
      page->CreateControls();
      made.emplace_back(row.Make, page);
    }
    FPageEntries.push_back({row.Accepts, page});
  }
}

void TMasterItemEditor::InitControls() {
  FPageMain->setCurrentWidget(FSheetBlank);
  for (const auto& page : FPages) page->InitControls();
  if (TResourceModule* resources = ResourceModule()) {
    // The pages' sheets are descendants of the dialog, so this search reaches their buttons too;
    // it must run after CreateControls.
    for (QPushButton* button : findChildren<QPushButton*>()) {
      const QString image = button->property("ImageName").toString();
      if (!image.isEmpty()) resources->AttachButton(image, kButtonImageSize, button);
    }
  }
  // Qt keeps the custom colours for the whole application, so these slots apply to its other
  // colour dialogs as well.
  for (int i = 0; i < 12; ++i)
    QColorDialog::setCustomColor(i, masteritem::ToQColor(kCustomColors[i]));
  TBaseDialog::InitControls();
}

// --- refresh --------------------------------------------------------------------------------

void TMasterItemEditor::RefreshDialog() {
  TBaseDialog::RefreshDialog();
  RefreshMasterItem();
}

void TMasterItemEditor::RefreshMasterItem() {
  if (!FDraft) return;
  // Must be emptied before Load, during which a page may already record sheets.
  FShownSheets.clear();
  setWindowTitle(GetMasterTypeCaption(FDraft->MasterType()) + QStringLiteral(" : ") +
                 FDraft->Name());
  FEBoxName->setText(FDraft->Name());
  QWidget* sheet = FSheetBlank;
  if (TMasterItemPage* page = PageOf(*FDraft)) sheet = page->Load(*FDraft);
  AttachDialogPicture(FImageIcon, ImageName());
  ShowSheet(sheet);
  // Only the tabs whose state changes are touched: each change lays the tab bar out anew.
  for (int i = 0; i < FPageMain->count(); ++i) {
    const bool shown = FShownSheets.contains(FPageMain->widget(i));
    if (FPageMain->isTabVisible(i) != shown) FPageMain->setTabVisible(i, shown);
  }
  // Comes after the loop because hiding the current tab makes Qt select another one.
  FPageMain->setCurrentWidget(sheet);
}

// --- read-only ------------------------------------------------------------------------------

void TMasterItemEditor::ApplyReadOnly() {
  // The base pass comes first because it disables the controls; the lines after it make the
  // exceptions.
  TBaseDialog::ApplyReadOnly();
  // Disabling every control disables the page control's own tab bar and stack with them:
  // enable those and the pages so that pages still switch.
  ClientArea()->setEnabled(true);
  // A Qt widget stays disabled while any ancestor is, so the whole chain down to the sheets has to
  // be enabled.
  FPanelMain->setEnabled(true);
  FPageMain->setEnabled(true);
  FPageMain->tabBar()->setEnabled(true);
  if (auto* stack = FPageMain->findChild<QStackedWidget*>()) stack->setEnabled(true);
  for (int i = 0; i < FPageMain->count(); ++i) FPageMain->widget(i)->setEnabled(true);
  // Pages come last, so their own exceptions are not overridden.
  for (const auto& page : FPages) page->ApplyReadOnly();
}

// --- check and apply ------------------------------------------------------------------------

bool TMasterItemEditor::CheckInput() {
  if (!FDraft) return true;
  // Bad input is reported by an exception, not by returning false; the name is tested before the
  // page's fields.
  if (FEBoxName->text().isEmpty()) throw EValidationError(QStringLiteral("名称を入力してください"));
  if (TMasterItemPage* page = PageOf(*FDraft)) page->Check(*FDraft);
  return true;
}

void TMasterItemEditor::ApplyDialog() {
  if (!FDraft || !FMasterItem) return;
  FDraft->SetName(FEBoxName->text());
  if (TMasterItemPage* page = PageOf(*FDraft)) page->Save(*FDraft);
  // Compares with the caller's item while it still holds the old values. After CommitTarget the
  // two would be equal and no change would be found.
  SetModified(!FDraft->Equals(FMasterItem));
}

}  // namespace pelok
