/*
 * Builds an editor's contact page and runs it: text moves between the address edits and a
 * TAddress, post codes and addresses are looked up in the dialog's database, and a contact list is
 * shown sorted in a grid. TContactPage creates the widgets and connects its buttons and actions to
 * TPostNoLookup and TContactGridPart, which do the work. Init gives the grid its columns and so
 * has to run before SetContacts fills the rows. Grid cells and FShown hold plain pointers to the
 * contacts of the caller's list, so a change made to that list elsewhere has to be followed by
 * Refresh.
 */
#include "ui/masters/contactparts.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "databases/pelokdatabase.h"
#include "lib/stringlist.h"
#include "ui/common/contacteditor.h"
#include "ui/common/contactselector.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/basedialog.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

// Filled cell by cell: an editing grid of contact values the user types into.
namespace pelok {

namespace {

// The values are the grid's column numbers. The two status columns must stay last: without status
// the grid has columns 0 to 2 only, and Init then uses just the first three headers and widths.
enum TContactColumn : int { ctcIcon, ctcDeviceType, ctcValue, ctcPermission, ctcStatus };

// By kind, then device type, then value (case-sensitive).
bool ContactBefore(const TContact* A, const TContact* B) {
  if (A->Kind() != B->Kind()) return A->Kind() < B->Kind();
  if (A->DeviceType() != B->DeviceType()) return A->DeviceType() < B->DeviceType();
  // Strictly less, so of two contacts equal in all three fields neither comes before the other, as
  // std::stable_sort requires.
  return A->Value() < B->Value();
}

}  // namespace

// Qt keeps a widget disabled as long as one of its parents is, so enabling AWidget alone would
// have no effect. Enabling a parent also enables those of its other children that were not
// disabled themselves. If ADialog is not among the parents, the walk goes on to the topmost
// widget.
void EnableWithParents(QWidget* AWidget, const QWidget* ADialog) {
  for (QWidget* widget = AWidget; widget && widget != ADialog; widget = widget->parentWidget())
    widget->setEnabled(true);
}

void MakeCheckList(QListWidget* AList) {
  for (int row = 0; row < AList->count(); ++row) {
    QListWidgetItem* item = AList->item(row);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The flag alone shows no box: Qt draws one only when the item has a check state. This also
    // drops earlier ticks, so CheckListKeys has to come afterwards.
    item->setCheckState(Qt::Unchecked);
  }
}

void CheckListKeys(QListWidget* AList, const TStringList& AKeys) {
  for (int row = 0; row < AList->count(); ++row) {
    QListWidgetItem* item = AList->item(row);
    const QString key = item->data(kPickKeyRole).toString();
    // A line without a key stays unticked even if AKeys contains an empty entry.
    item->setCheckState(!key.isEmpty() && AKeys.IndexOf(key) >= 0 ? Qt::Checked : Qt::Unchecked);
  }
}

TPostNoLookup::TPostNoLookup(TBaseDialog* AOwner, QLineEdit* APostNo1, QLineEdit* APostNo2,
                             QLineEdit* AAddress1, QComboBox* AState)
    : QObject(AOwner),
      FOwner(AOwner),
      FPostNo1(APostNo1),
      FPostNo2(APostNo2),
      FAddress1(AAddress1),
      FState(AState),
      FPopup(new QMenu(AOwner)) {
  FPopup->setObjectName(QStringLiteral("PopupPostNo"));
}

void TPostNoLookup::PostNoToAddress() {
  QString code = FPostNo1->text() + FPostNo2->text();
  // Hyphens go before the length test, so they do not count as digits: "123-" and "4567" give
  // "1234567", while "12-" alone is too short with 2.
  code.remove(QLatin1Char('-'));
  if (code.size() < 3) {
    MessageBoxes().ShowMessage(QStringLiteral("3桁以上入力してください"));
    return;
  }
  // The results go into the member FResults, not a local list, because the pop-up's actions read
  // them after this method has returned.
  FOwner->Database().FindAddressFromPostNo(code, FResults);
  ShowResults(false);
}

void TPostNoLookup::AddressToPostNo() {
  const QString text = FAddress1->text();
  if (text.size() < 3) {
    MessageBoxes().ShowMessage(QStringLiteral("3文字以上入力してください"));
    return;
  }
  FOwner->Database().FindAddressFromAddress(text, FResults);
  ShowResults(true);
}

// Ends in one of three ways: a message for no result, direct entry of a single one, or a menu to
// choose from. ASetPostNo matters only for the single result.
void TPostNoLookup::ShowResults(bool ASetPostNo) {
  if (FResults.isEmpty()) {
    MessageBoxes().ShowMessage(QStringLiteral("見つかりませんでした"));
    return;
  }
  if (FResults.size() == 1) {
    ApplyResult(FResults.first(), ASetPostNo);
    return;
  }
  // Clearing deletes the former search's actions together with their connections, so no old entry
  // can pick from the new results.
  FPopup->clear();
  for (int i = 0; i < FResults.size(); ++i) {
    QAction* item = FPopup->addAction(FResults[i].GetAddress({apPostNO, apCity, apTown}));
    connect(item, &QAction::triggered, this, Guarded([this, i] {
              // The action keeps an index, not a copy, and FResults may have been refilled since,
              // hence the range test. A picked entry also sets the post code, whichever search
              // ran: three typed digits may match several codes, and the choice settles which one
              // is meant.
              if (i < FResults.size()) ApplyResult(FResults[i], true);
            }));
  }
  // popup() returns at once, unlike exec(); the choice arrives later through the actions. The menu
  // opens at the lower left corner of the address edit.
  FPopup->popup(FAddress1->mapToGlobal(QPoint(0, FAddress1->height())));
}

void TPostNoLookup::ApplyResult(const TPostNoParam& AResult, bool ASetPostNo) {
  if (ASetPostNo) {
    FPostNo1->setText(AResult.PostNo1);
    FPostNo2->setText(AResult.PostNo2);
  }
  // Only the first address line is replaced; what the user typed in the second one stays.
  FAddress1->setText(AResult.GetAddress({apCity, apTown}));
  // No area is selected when the prefecture is not among the entries.
  int index = -1;
  // Entry 0 is the not-selected line and is never compared. A match at entry 13 selects 13;
  // without a match the index stays -1, which ApplyAddress stores as an empty state key, just like
  // entry 0.
  for (int i = 1; i < FState->count(); ++i)
    if (FState->itemText(i) == AResult.State) {
      index = i;
      break;
    }
  FState->setCurrentIndex(index);
}

TContactGridPart::TContactGridPart(QWidget* AOwner, TExGrid* AGrid, bool AWithStatus)
    : FOwner(AOwner), FGrid(AGrid), FWithStatus(AWithStatus) {}

// The handlers set in Init capture this, so they must not outlive the part. FGrid is a QPointer
// and turns null when the grid is destroyed first.
TContactGridPart::~TContactGridPart() {
  if (FGrid) {
    FGrid->OnGetCellParam = nullptr;
    FGrid->OnDblClick = nullptr;
    FGrid->OnTopLeftChanged = nullptr;
  }
}

void TContactGridPart::Init() {
  const int columns = FWithStatus ? 5 : 3;
  FGrid->SetReadOnly(true);
  FGrid->SetRowSelect(true);
  FGrid->SetColCount(columns);
  FGrid->SetRowCount(2);
  FGrid->SetFixedCols(0);
  FGrid->SetFixedRows(1);
  const QString headers[] = {QString(), QStringLiteral("種類"), QStringLiteral("番号/アドレス"),
                             QStringLiteral("DM"), QStringLiteral("状態")};
  // The icon column is as wide as a row is high, which makes its cells square.
  const int widths[] = {FGrid->DefaultRowHeight(), 44, 200, 44, 52};
  for (int col = 0; col < columns; ++col) {
    FGrid->SetCells(col, 0, headers[col]);
    FGrid->SetColWidths(col, widths[col]);
  }
  FGrid->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GetCellParam(ACol, ARow, AParam);
  };
  FGrid->OnTopLeftChanged = [](TExGrid* ASender) { ASender->viewport()->update(); };
  FGrid->OnDblClick = [this](TExGrid*) { RunGuarded([this] { Edit(); }); };
  // GetCellParam asks for its image index with the same 18, so that the index belongs to the list
  // set here.
  if (TResourceModule* resources = ResourceModule()) FGrid->SetImages(resources->ImageLists(18));
}

void TContactGridPart::SetContacts(TContactList* AContacts) {
  FContacts = AContacts;
  Refresh();
}

void TContactGridPart::Refresh() {
  // The rows are sorted, the draft's list is not: reordering it would make an unchanged
  // record differ from the stored one.
  FShown.clear();
  if (FContacts)
    for (TContact* contact : *FContacts) FShown << contact;
  // The stable sort leaves contacts that compare equal in the order of the draft's list.
  std::stable_sort(FShown.begin(), FShown.end(), ContactBefore);
  FGrid->Clear(true);
  // One header row plus one row for each contact, but at least 2: three contacts give 4 rows, none
  // gives the header and one empty row.
  FGrid->SetRowCount(std::max(2, int(FShown.size()) + 1));
  for (int i = 0; i < FShown.size(); ++i) RefreshRow(i + 1, FShown[i]);
  FGrid->viewport()->update();
}

void TContactGridPart::RefreshRow(int ARow, TContact* AContact) {
  // The icon cell's object links a row to its contact; Selected reads it back from there.
  FGrid->SetObjects(ctcIcon, ARow, AContact);
  // This is the icon's name, not text to be read; GetCellParam turns it into an image.
  FGrid->SetCells(ctcIcon, ARow, TContactSelector::KindIcon(AContact->Kind()));
  FGrid->SetCells(ctcDeviceType, ARow,
                  ContactDeviceTypeToStr(AContact->Kind(), AContact->DeviceType()));
  FGrid->SetCells(ctcValue, ARow, AContact->Value());
  if (!FWithStatus) return;
  FGrid->SetCells(ctcPermission, ARow, ContactPermissionToStr(AContact->Permission()));
  FGrid->SetCells(ctcStatus, ARow, ContactStatusToStr(AContact->Status()));
}

TContact* TContactGridPart::Selected() const {
  const int row = FGrid->Row();
  if (row < 1 || row >= FGrid->RowCount()) return nullptr;
  // The cast passes null through, so a row without a contact gives nullptr, which Edit and Delete
  // take as nothing to do.
  return dynamic_cast<TContact*>(FGrid->Objects(ctcIcon, row));
}

void TContactGridPart::GetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    AParam.Alignment = taCenter;
    return;
  }
  if (ACol == ctcIcon) {
    if (TResourceModule* resources = ResourceModule())
      AParam.ImageIndex = AParam.Text.isEmpty() ? -1 : resources->ImageIndex(AParam.Text, 18);
    // The text is cleared only after the image index was found from it; otherwise the icon's name
    // would be lost, and left in place it would be drawn in the cell.
    AParam.Text.clear();
    AParam.Alignment = taCenter;
  } else if (ACol == ctcValue) {
    AParam.Alignment = taLeftJustify;
    AParam.HMargin = QFontMetrics(FOwner->font()).horizontalAdvance(QLatin1Char('W'));
  } else {
    AParam.Alignment = taCenter;
  }
}

void TContactGridPart::Add(TContactKind AKind) {
  if (!FContacts) return;
  // Held by a unique_ptr while the editor is open, so cancelling frees the contact. After OK,
  // release() hands it to the list.
  auto contact = std::make_unique<TContact>();
  contact->SetKind(AKind);
  contact->SetName(QStringLiteral("新しい") + ContactKindToStr(AKind));
  TContactEditor& editor = GetContactEditor();
  editor.SetContact(contact.get());
  if (!editor.Execute()) return;
  FContacts->Add(contact.release());
  Refresh();
}

void TContactGridPart::Edit() {
  TContact* contact = Selected();
  if (!contact) return;
  TContactEditor& editor = GetContactEditor();
  editor.SetContact(contact);
  // Only this row is rewritten, without sorting again: a contact whose value changed keeps its
  // place until the next Refresh, and the current row stays on it.
  if (editor.Execute()) RefreshRow(FGrid->Row(), contact);
  FGrid->viewport()->update();
}

void TContactGridPart::Delete() {
  TContact* contact = Selected();
  if (!contact || !FContacts) return;
  if (MessageBoxes().MessageDlg(contact->Name() + QStringLiteral(" : ") + contact->Value() +
                                    QStringLiteral("\r\nを削除します。\r\nよろしいですか？"),
                                mtInformation, mbYes | mbCancel) != mrYes)
    return;
  // The contact leaves FShown and the grid before the list removes it, so neither still refers to
  // it at that moment. Refresh then rebuilds both from the remaining contacts.
  FShown.removeAll(contact);
  FGrid->Clear(true);
  FContacts->Remove(contact);
  Refresh();
}

TContactPage::TContactPage(TBaseDialog* AOwner, QWidget* APage, bool AWithStatus) {
  auto* contact = new QVBoxLayout(APage);
  auto* panelAddress = new QWidget(APage);
  panelAddress->setObjectName(QStringLiteral("PanelAddress"));
  auto* address = new QGridLayout(panelAddress);
  address->setContentsMargins(0, 0, 0, 0);
  PostNo1 = NewEdit(panelAddress, "EBoxPostNo1");
  PostNo1->setFixedWidth(48);
  PostNo2 = NewEdit(panelAddress, "EBoxPostNo2");
  PostNo2->setFixedWidth(56);
  // Postal codes are digits: no input method.
  PostNo1->setAttribute(Qt::WA_InputMethodEnabled, false);
  PostNo2->setAttribute(Qt::WA_InputMethodEnabled, false);
  Address1 = NewEdit(panelAddress, "EBoxAddress1");
  Address2 = NewEdit(panelAddress, "EBoxAddress2");
  State = new QComboBox(panelAddress);
  State->setObjectName(QStringLiteral("ComboState"));
  State->setToolTip(QStringLiteral("エリア"));
  ButtonPostNoToAddress = new QPushButton(QStringLiteral("〒 → 住所"), panelAddress);
  ButtonPostNoToAddress->setObjectName(QStringLiteral("ButtonPostNoToAddress"));
  ButtonAddressToPostNo = new QPushButton(QStringLiteral("住所 → 〒"), panelAddress);
  ButtonAddressToPostNo->setObjectName(QStringLiteral("ButtonAddressToPostNo"));
  auto* postRow = new QHBoxLayout;
  postRow->addWidget(new QLabel(QStringLiteral("〒"), panelAddress));
  postRow->addWidget(PostNo1);
  postRow->addWidget(new QLabel(QStringLiteral("－"), panelAddress));
  postRow->addWidget(PostNo2);
  postRow->addSpacing(32);
  postRow->addWidget(ButtonPostNoToAddress);
  postRow->addStretch(1);
  address->addLayout(postRow, 0, 0, 1, 2);
  address->addWidget(Address1, 1, 0, 1, 2);
  address->addWidget(Address2, 2, 0, 1, 2);
  address->addWidget(State, 3, 0);
  address->addWidget(ButtonAddressToPostNo, 3, 1, Qt::AlignLeft);
  contact->addWidget(panelAddress);

  auto* panelTool = new QWidget(APage);
  panelTool->setObjectName(QStringLiteral("PanelAccessTool"));
  auto* tool = new QHBoxLayout(panelTool);
  tool->setContentsMargins(0, 2, 0, 2);
  auto newAction = [AOwner](const QString& ACaption, const char* AName) {
    auto* action = new QAction(ACaption, AOwner);
    action->setObjectName(QString::fromLatin1(AName));
    return action;
  };
  ActionAddTel = newAction(QStringLiteral("電話番号の追加"), "ActionAddTel");
  ActionAddEmail = newAction(QStringLiteral("メールの追加"), "ActionAddEmail");
  ActionEdit = newAction(QStringLiteral("編集"), "ActionEditAccess");
  ActionDel = newAction(QStringLiteral("削除"), "ActionDelAccess");
  for (QAction* action : {ActionAddTel, ActionAddEmail, ActionEdit, ActionDel}) {
    auto* button = new QToolButton(panelTool);
    // mid(6) cuts off "Action": "ActionEditAccess" gives "ButtonEditAccess". An action name with
    // another prefix would break this.
    button->setObjectName(QStringLiteral("Button") + action->objectName().mid(6));
    // The button takes its text, icon and enabled state from the action, so Init and SetReadOnly
    // need to touch the actions only.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tool->addWidget(button);
  }
  tool->addStretch(1);
  contact->addWidget(panelTool);
  Grid = new TExGrid(APage);
  Grid->setObjectName(QStringLiteral("GridAccess"));
  contact->addWidget(Grid, 1);
  // Both helpers receive pointers to widgets and therefore come after these are created.
  Lookup = new TPostNoLookup(AOwner, PostNo1, PostNo2, Address1, State);
  Contacts = std::make_unique<TContactGridPart>(AOwner, Grid, AWithStatus);

  TPostNoLookup* lookup = Lookup;
  TContactGridPart* contacts = Contacts.get();
  QObject::connect(ButtonPostNoToAddress, &QPushButton::clicked, lookup,
                   Guarded([lookup] { lookup->PostNoToAddress(); }));
  QObject::connect(ButtonAddressToPostNo, &QPushButton::clicked, lookup,
                   Guarded([lookup] { lookup->AddressToPostNo(); }));
  // TContactGridPart is no QObject and cannot be the context of a connection, so AOwner stands in.
  // The lambdas hold a bare pointer to the part: the page has to live as long as the actions can
  // be triggered.
  QObject::connect(ActionAddTel, &QAction::triggered, AOwner,
                   Guarded([contacts] { contacts->Add(ckTel); }));
  QObject::connect(ActionAddEmail, &QAction::triggered, AOwner,
                   Guarded([contacts] { contacts->Add(ckEmail); }));
  QObject::connect(ActionEdit, &QAction::triggered, AOwner,
                   Guarded([contacts] { contacts->Edit(); }));
  QObject::connect(ActionDel, &QAction::triggered, AOwner,
                   Guarded([contacts] { contacts->Delete(); }));
}

void TContactPage::Init() {
  for (QLineEdit* edit : {PostNo1, PostNo2, Address1, Address2}) edit->clear();
  ButtonAddressToPostNo->setFixedHeight(PostNo1->sizeHint().height());
  ButtonPostNoToAddress->setFixedHeight(PostNo1->sizeHint().height());
  Contacts->Init();
  // Paired by position with the actions below; both arrays must keep the same order and length.
  const char* images[] = {"ios-telephone", "android-mail", "checkmark", "close"};
  QAction* actions[] = {ActionAddTel, ActionAddEmail, ActionEdit, ActionDel};
  for (int i = 0; i < 4; ++i) {
    actions[i]->setIcon(NamedIcon(QString::fromLatin1(images[i])));
  }
}

void TContactPage::LoadAddress(const TAddress& AAddress) {
  PostNo1->setText(AAddress.PostNo1());
  PostNo2->setText(AAddress.PostNo2());
  Address1->setText(AAddress.Address1());
  Address2->setText(AAddress.Address2());
  // A state key not found in the combo falls back to the not-selected line. An empty combo is left
  // alone, as it has no entry 0.
  if (State->count() > 0 && SetComboKey(State, AAddress.StateKey()) < 0) State->setCurrentIndex(0);
}

void TContactPage::ApplyAddress(TAddress& AAddress) const {
  AAddress.SetPostNo1(PostNo1->text());
  AAddress.SetPostNo2(PostNo2->text());
  AAddress.SetAddress1(Address1->text());
  AAddress.SetAddress2(Address2->text());
  // Both 0, the not-selected line, and -1, no selection, store an empty key.
  AAddress.SetStateKey(State->currentIndex() > 0 ? GetComboKey(State) : QString());
}

void TContactPage::SetReadOnly(bool AValue) {
  for (QAction* action : {ActionAddTel, ActionAddEmail, ActionEdit, ActionDel})
    action->setEnabled(!AValue);
}

}  // namespace pelok
