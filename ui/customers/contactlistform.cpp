/*
 * Lists the telephone or mail contacts of the chosen tab and lets the user add, edit and delete
 * them. RefreshData loads the contacts of the tab's kind into FContacts and fills the grid, where
 * column 0 of each row also holds the contact object. Editing and deleting find their contact
 * through that object. Adding and deleting reload the list, while editing rewrites just its own
 * row. InitForm must run first, since it creates the tabs, the grid and the editor.
 */
#include "ui/customers/contactlistform.h"

#include <QAction>
#include <QTabBar>
#include <QVBoxLayout>
#include <utility>

#include "databases/pelokdatabase.h"
#include "ui/common/contacteditor.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: only the caption of the value column, which follows the chosen contact kind.
namespace pelok {

namespace {

// Every kind except ckEmail gets the telephone icon.
QString ContactListKindImage(TContactKind AKind) {
  return AKind == ckEmail ? QStringLiteral("android-mail") : QStringLiteral("ios-telephone");
}

}  // namespace

TContactListForm::TContactListForm(QWidget* AParent) : TBaseChildForm(AParent) {
  setObjectName(QStringLiteral("ContactListForm"));
}

TContactListForm::~TContactListForm() = default;

void TContactListForm::AddActions() {
  AddActionTable(EditActionRows(
      {&FActionAdd, [this] { ActionAddExecute(); }, QStringLiteral("新しい連絡先を追加します")},
      {&FActionEdit, [this] { ActionEditExecute(); }, QStringLiteral("連絡先を編集します")},
      {&FActionDel, [this] { ActionDelExecute(); }, QStringLiteral("連絡先を削除します")}));
  TBaseChildForm::AddActions();
}

void TContactListForm::InitForm() {
  TBaseChildForm::InitForm();
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  FTabsMain = new QTabBar(ClientArea());
  FTabsMain->setObjectName(QStringLiteral("TabsMain"));
  FTabsMain->setExpanding(false);
  // Each tab carries its contact kind as data; CurrentKind and SetCurrentKind go by that and not
  // by position, so tabs can be reordered freely.
  FTabsMain->setTabData(FTabsMain->addTab(QStringLiteral("電話")), int(ckTel));
  FTabsMain->setTabData(FTabsMain->addTab(QStringLiteral("メール")), int(ckEmail));
  layout->addWidget(FTabsMain);
  FGrid = new TExGrid(ClientArea());
  FGrid->setObjectName(QStringLiteral("ContactListForm_Grid"));
  layout->addWidget(FGrid, 1);
  FGrid->SetReadOnly(true);
  FGrid->SetRowSelect(true);
  FGrid->SetColSizing(true);
  FGrid->SetStoreColWidths(true);
  // The contact's key stands behind the icon of its kind.
  FColumns.AddText(QString(), 28, [](TContact* const& AContact) { return AContact->Key(); });
  FColumns.AddText(QStringLiteral("名前"), 180,
                   [](TContact* const& AContact) { return AContact->Name(); });
  // Just a starting caption: RefreshData overwrites it with the name of the chosen kind.
  FColumns.AddText(QStringLiteral("電話番号"), 180,
                   [](TContact* const& AContact) { return AContact->Value(); });
  FColumns.AddText(
      QStringLiteral("種別"), 80,
      [](TContact* const& AContact) {
        return ContactDeviceTypeToStr(AContact->Kind(), AContact->DeviceType());
      },
      taCenter);
  // The loader puts the time of the last call into the memo.
  FColumns.AddText(QStringLiteral("最終着信"), 200,
                   [](TContact* const& AContact) { return AContact->Memo(); });
  // SelectedContact and GridGetCellParam read the object from column 0, so it must stay there or
  // change in all three places.
  FColumns.SetObjects(0, [](TContact* const& AContact) -> TObject* { return AContact; });
  FColumns.SetupGrid(*FGrid);
  FGrid->SetFixedCols(0);
  // The heading and one empty row, until the first load.
  FGrid->SetRowCount(2);
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridGetCellParam(ACol, ARow, AParam);
  };
  FGrid->OnDblClick = [this](TExGrid*) { RunGuarded([this] { ActionEditExecute(); }); };
  // Connected after the tabs are added: the first addTab makes its tab current and would otherwise
  // start a load before the grid exists.
  connect(FTabsMain, &QTabBar::currentChanged, this, Guarded([this] { RefreshData(); }));
  FEditor = std::make_unique<TContactEditor>(this);
  FEditor->SetContext(&Context());
  FEditor->Initialize();
  FEditor->SetEnabledName(true);
}

void TContactListForm::InitControls() {
  TBaseChildForm::InitControls();
  // The title, image and icon list are set once; later calls run only the base part.
  if (FControlsReady) return;
  FControlsReady = true;
  SetTitle(QStringLiteral("連絡先一覧"));
  SetImageName(QStringLiteral("person-stalker"));
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
}

void TContactListForm::RefreshForm() {
  TBaseChildForm::RefreshForm();
  // Loads on the first refresh only. SetCurrentKind sets FLoaded as well, so a tab chosen
  // beforehand is not loaded a second time.
  if (FLoaded) return;
  FLoaded = true;
  RefreshData();
}

TContactKind TContactListForm::CurrentKind() const {
  const int index = FTabsMain->currentIndex();
  // A tab bar without tabs has index -1; ckAddress then stands in, a kind that neither tab
  // carries.
  return index < 0 ? ckAddress : TContactKind(FTabsMain->tabData(index).toInt());
}

// Selects the tab of a kind and reloads, even if that tab was already current. A kind without a
// tab, such as ckAddress, changes nothing.
void TContactListForm::SetCurrentKind(TContactKind AValue) {
  for (int i = 0; i < FTabsMain->count(); ++i) {
    if (FTabsMain->tabData(i).toInt() != int(AValue)) continue;
    {
      // Without the block, currentChanged would load the list once more, besides the explicit call
      // below.
      const QSignalBlocker block(FTabsMain);
      FTabsMain->setCurrentIndex(i);
    }
    FLoaded = true;
    RefreshData();
    return;
  }
}

void TContactListForm::RefreshData() {
  const TContactKind kind = CurrentKind();
  // Row 0 is the heading; column 2 shows the value, a number or a mail address.
  FGrid->SetCells(2, 0, ContactKindToStr(kind));
  TContactKinds kinds;
  kinds.Include(kind);
  Database().LoadAnyContacts(FContacts, kinds);
  FColumns.Fill(*FGrid, FContacts);
  FGrid->viewport()->update();
}

// Returns null on the heading and on a row without a contact, so callers must test the result.
TContact* TContactListForm::SelectedContact() const {
  const int row = FGrid->Row();
  if (row < 1) return nullptr;
  return dynamic_cast<TContact*>(FGrid->Objects(0, row));
}

void TContactListForm::GridGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  FColumns.GetCellParam(ACol, ARow, AParam);
  if (ACol != 0 || ARow < 1 || !FGrid->Objects(0, ARow)) return;
  // The cell's text is the contact's key; it is cleared so that the icon stands alone. The empty
  // row has already returned above and gets neither.
  AParam.Text.clear();
  if (TResourceModule* resources = ResourceModule())
    AParam.ImageIndex = resources->ImageIndex(ContactListKindImage(CurrentKind()), 18);
}

void TContactListForm::ActionAddExecute() {
  const TContactKind kind = CurrentKind();
  // The new contact belongs to this method until it is saved; cancelling the editor discards it
  // and leaves the list as it was.
  auto contact = std::make_unique<TContact>();
  contact->SetKind(kind);
  contact->SetName(QStringLiteral("新しい") + ContactKindToStr(kind));
  FEditor->SetContact(contact.get());
  if (!FEditor->Execute()) return;
  contact->BuildCode();
  Database().SaveAnyContact(contact.get());
  RefreshData();
}

void TContactListForm::ActionEditExecute() {
  TContact* contact = SelectedContact();
  if (!contact) return;
  // Taken before the editor opens, so the changed contact is written back to the row it came from.
  const int row = FGrid->Row();
  FEditor->SetContact(contact);
  if (!FEditor->Execute()) return;
  contact->BuildCode();
  Database().SaveAnyContact(contact);
  // Rewriting one row avoids a reload. The row keeps its place even if the name has changed.
  FColumns.WriteRow(*FGrid, row, contact);
  FGrid->viewport()->update();
}

void TContactListForm::ActionDelExecute() {
  TContact* contact = SelectedContact();
  if (!contact) return;
  // Only an explicit yes deletes; any other answer leaves the contact alone.
  if (MessageDlg(contact->Name() + QStringLiteral("の連絡先データを削除します\r\n") +
                     contact->Value() + QStringLiteral("\r\nよろしいですか？"),
                 mtInformation, mbYes | mbCancel) != mrYes)
    return;
  // The key is read before RefreshData loads FContacts again; do not use the contact pointer after
  // that.
  Database().DeleteContact(contact->Key());
  RefreshData();
}

}  // namespace pelok
