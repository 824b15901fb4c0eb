#include "ui/masters/dealereditor.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "databases/pelokdatabase.h"
#include "lib/errors.h"
#include "ui/common/contacteditor.h"
#include "ui/common/contactselector.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/controls/exgrid.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

enum TAccessColumn : int { acIcon, acDeviceType, acValue, acPermission, acStatus, acColumnCount };

const char* const kDealerImages[] = {"android-cart", "fa-building", "folder66", "person"};

// By kind, then device type, then value (case-sensitive).
bool ContactBefore(const TContact* A, const TContact* B) {
  if (A->Kind() != B->Kind()) return A->Kind() < B->Kind();
  if (A->DeviceType() != B->DeviceType()) return A->DeviceType() < B->DeviceType();
  return A->Value() < B->Value();
}

}  // namespace

TDealerEditor::TDealerEditor(QWidget* AParent) : TBaseDialog(AParent) {}

TDealerEditor::~TDealerEditor() {
  if (FGridAccess) FGridAccess->OnGetCellParam = nullptr;
}

bool TDealerEditor::Execute() {
  const bool result = TBaseDialog::Execute();
  if (result && FDealer && FDraft) FDealer->Assign(FDraft.get());
  return result;
}

void TDealerEditor::SetDealer(TDealer* AValue) {
  Initialize();
  FShownContacts.clear();
  FDealer = AValue;
  FDraft = CreateDealer(AValue ? AValue->DealerKind() : dkGeneral);
  if (AValue) FDraft->Assign(AValue);
  SetModified(false);
  RefreshDealer();
}

QString TDealerEditor::StripCompanyForm(const QString& AText) {
  static const QString forms[] = {QStringLiteral("株式会社"), QStringLiteral("有限会社"),
                                  QStringLiteral("会社"),     QStringLiteral("(株)"),
                                  QStringLiteral("(有)"),     QStringLiteral("㈱"),
                                  QStringLiteral("㈲")};
  QString result = AText;
  for (const QString& form : forms) {
    const int at = result.indexOf(form);
    if (at >= 0) result.remove(at, form.size());
  }
  return result;
}

void TDealerEditor::CreateControls() {
  QHBoxLayout* layout = NewPictureColumnLayout(ClientArea(), FImageIcon);

  FPageMain = new QTabWidget(ClientArea());
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  FPageMain->setMinimumSize(520, 380);
  layout->addWidget(FPageMain, 1);

  // 基本情報
  FSheetBasic = new QWidget;
  FSheetBasic->setObjectName(QStringLiteral("SheetBasic"));
  FPageMain->addTab(FSheetBasic, QStringLiteral("基本情報"));
  auto* basic = new QFormLayout(FSheetBasic);
  FEBoxName = NewEdit(FSheetBasic, "EBoxName");
  FEBoxShortName = NewEdit(FSheetBasic, "EBoxShortName");
  FEBoxContactName = NewEdit(FSheetBasic, "EBoxContactName");
  FEBoxContactPost = NewEdit(FSheetBasic, "EBoxContactPost");
  FMBoxMemo = new QPlainTextEdit(FSheetBasic);
  FMBoxMemo->setObjectName(QStringLiteral("MBoxMemo"));
  FEBoxInvoiceNo = NewEdit(FSheetBasic, "EBoxInvoiceNo");
  FLabelContactName = new QLabel(QStringLiteral("担当者名 "), FSheetBasic);
  FLabelContactPost = new QLabel(QStringLiteral("担当者役職 "), FSheetBasic);
  basic->addRow(QStringLiteral("会社名"), FEBoxName);
  basic->addRow(QStringLiteral("表示名 "), FEBoxShortName);
  basic->addRow(FLabelContactName, FEBoxContactName);
  basic->addRow(FLabelContactPost, FEBoxContactPost);
  basic->addRow(QStringLiteral("備考"), FMBoxMemo);
  basic->addRow(QStringLiteral("インボイス登録番号"), FEBoxInvoiceNo);

  // 連絡先
  FSheetContact = new QWidget;
  FSheetContact->setObjectName(QStringLiteral("SheetContact"));
  FPageMain->addTab(FSheetContact, QStringLiteral("連絡先"));
  auto* contact = new QVBoxLayout(FSheetContact);
  auto* panelAddress = new QWidget(FSheetContact);
  panelAddress->setObjectName(QStringLiteral("PanelAddress"));
  auto* address = new QGridLayout(panelAddress);
  address->setContentsMargins(0, 0, 0, 0);
  FEBoxPostNo1 = NewEdit(panelAddress, "EBoxPostNo1");
  FEBoxPostNo1->setFixedWidth(48);
  FEBoxPostNo2 = NewEdit(panelAddress, "EBoxPostNo2");
  FEBoxPostNo2->setFixedWidth(56);
  // Postal codes are digits: no input method.
  FEBoxPostNo1->setAttribute(Qt::WA_InputMethodEnabled, false);
  FEBoxPostNo2->setAttribute(Qt::WA_InputMethodEnabled, false);
  FEBoxAddress1 = NewEdit(panelAddress, "EBoxAddress1");
  FEBoxAddress2 = NewEdit(panelAddress, "EBoxAddress2");
  FComboState = new QComboBox(panelAddress);
  FComboState->setObjectName(QStringLiteral("ComboState"));
  FComboState->setToolTip(QStringLiteral("エリア"));
  FButtonPostNoToAddress = new QPushButton(QStringLiteral("〒 → 住所"), panelAddress);
  FButtonPostNoToAddress->setObjectName(QStringLiteral("ButtonPostNoToAddress"));
  FButtonAddressToPostNo = new QPushButton(QStringLiteral("住所 → 〒"), panelAddress);
  FButtonAddressToPostNo->setObjectName(QStringLiteral("ButtonAddressToPostNo"));
  auto* postRow = new QHBoxLayout;
  postRow->addWidget(new QLabel(QStringLiteral("〒"), panelAddress));
  postRow->addWidget(FEBoxPostNo1);
  postRow->addWidget(new QLabel(QStringLiteral("－"), panelAddress));
  postRow->addWidget(FEBoxPostNo2);
  postRow->addSpacing(32);
  postRow->addWidget(FButtonPostNoToAddress);
  postRow->addStretch(1);
  address->addLayout(postRow, 0, 0, 1, 2);
  address->addWidget(FEBoxAddress1, 1, 0, 1, 2);
  address->addWidget(FEBoxAddress2, 2, 0, 1, 2);
  address->addWidget(FComboState, 3, 0);
  address->addWidget(FButtonAddressToPostNo, 3, 1, Qt::AlignLeft);
  contact->addWidget(panelAddress);

  auto* panelTool = new QWidget(FSheetContact);
  panelTool->setObjectName(QStringLiteral("PanelAccessTool"));
  auto* tool = new QHBoxLayout(panelTool);
  tool->setContentsMargins(0, 2, 0, 2);
  FActionAddTel = new QAction(QStringLiteral("電話番号の追加"), this);
  FActionAddTel->setObjectName(QStringLiteral("ActionAddTel"));
  FActionAddEmail = new QAction(QStringLiteral("メールの追加"), this);
  FActionAddEmail->setObjectName(QStringLiteral("ActionAddEmail"));
  FActionEditAccess = new QAction(QStringLiteral("編集"), this);
  FActionEditAccess->setObjectName(QStringLiteral("ActionEditAccess"));
  FActionDelAccess = new QAction(QStringLiteral("削除"), this);
  FActionDelAccess->setObjectName(QStringLiteral("ActionDelAccess"));
  for (QAction* action : {FActionAddTel, FActionAddEmail, FActionEditAccess, FActionDelAccess}) {
    auto* button = new QToolButton(panelTool);
    button->setObjectName(QStringLiteral("Button") + action->objectName().mid(6));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tool->addWidget(button);
  }
  tool->addStretch(1);
  contact->addWidget(panelTool);
  FGridAccess = new TExGrid(FSheetContact);
  FGridAccess->setObjectName(QStringLiteral("GridAccess"));
  contact->addWidget(FGridAccess, 1);
  FPopupPostNo = new QMenu(this);
  FPopupPostNo->setObjectName(QStringLiteral("PopupPostNo"));
  SetActiveControl(FEBoxName);

  connect(FEBoxName, &QLineEdit::textChanged, this,
          Guarded([this](const QString& AText) { EBoxNameChange(AText); }));
  connect(FEBoxShortName, &QLineEdit::textEdited, this,
          Guarded([this] { FFollowShortName = false; }));
  connect(FButtonPostNoToAddress, &QPushButton::clicked, this,
          Guarded([this] { ButtonPostNoToAddressClick(); }));
  connect(FButtonAddressToPostNo, &QPushButton::clicked, this,
          Guarded([this] { ButtonAddressToPostNoClick(); }));
  connect(FActionAddTel, &QAction::triggered, this, Guarded([this] { AddContact(ckTel); }));
  connect(FActionAddEmail, &QAction::triggered, this, Guarded([this] { AddContact(ckEmail); }));
  connect(FActionEditAccess, &QAction::triggered, this, Guarded([this] { EditContact(); }));
  connect(FActionDelAccess, &QAction::triggered, this, Guarded([this] { DeleteContact(); }));
}

void TDealerEditor::InitControls() {
  TBaseDialog::InitControls();
  SetEnabledCancel(true);
  for (QLineEdit* edit : {FEBoxPostNo1, FEBoxPostNo2, FEBoxAddress1, FEBoxAddress2}) edit->clear();
  FButtonAddressToPostNo->setFixedHeight(FEBoxPostNo1->sizeHint().height());
  FButtonPostNoToAddress->setFixedHeight(FEBoxPostNo1->sizeHint().height());
  FGridAccess->SetReadOnly(true);
  FGridAccess->SetRowSelect(true);
  FGridAccess->SetColCount(acColumnCount);
  FGridAccess->SetRowCount(2);
  FGridAccess->SetFixedCols(0);
  FGridAccess->SetFixedRows(1);
  const QString headers[acColumnCount] = {QString(), QStringLiteral("種類"),
                                          QStringLiteral("番号/アドレス"), QStringLiteral("DM"),
                                          QStringLiteral("状態")};
  const int widths[acColumnCount] = {FGridAccess->DefaultRowHeight(), 44, 200, 44, 52};
  for (int col = 0; col < acColumnCount; ++col) {
    FGridAccess->SetCells(col, 0, headers[col]);
    FGridAccess->SetColWidths(col, widths[col]);
  }
  FGridAccess->OnGetCellParam = [this](TExGrid*, int ACol, int ARow, TCellParam& AParam) {
    GridAccessGetCellParam(ACol, ARow, AParam);
  };
  FGridAccess->OnTopLeftChanged = [](TExGrid* ASender) { ASender->viewport()->update(); };
  FGridAccess->OnDblClick = [this](TExGrid*) { RunGuarded([this] { EditContact(); }); };
  if (TResourceModule* resources = ResourceModule()) {
    FGridAccess->SetImages(resources->ImageLists(18));
    const char* images[] = {"ios-telephone", "android-mail", "checkmark", "close"};
    QAction* actions[] = {FActionAddTel, FActionAddEmail, FActionEditAccess, FActionDelAccess};
    for (int i = 0; i < 4; ++i) {
      QIcon icon;
      resources->AttachIcon(QString::fromLatin1(images[i]), 18, icon);
      actions[i]->setIcon(icon);
    }
  }
}

void TDealerEditor::RefreshDialog() {
  Database().LoadSysMasters(QStringLiteral("STATE"), FStates, 0);
  masteritem::FillMasterCombo(FComboState, FStates, true);
  RefreshDealer();
  FPageMain->setCurrentIndex(0);
  TBaseDialog::RefreshDialog();
}

void TDealerEditor::RefreshDealer() {
  if (!FDraft) return;
  const QSignalBlocker block(FEBoxName);
  FEBoxName->setText(FDraft->Name());
  FEBoxShortName->setText(FDraft->ShortName());
  FEBoxInvoiceNo->setText(FDraft->InvoiceNo());
  const bool supplier = FDraft->DealerKind() == dkSupplier;
  if (supplier) {
    FEBoxContactName->setText(FDraft->ContactName());
    FEBoxContactPost->setText(FDraft->ContactPost());
    const TAddress& address = FDraft->Address();
    FEBoxPostNo1->setText(address.PostNo1());
    FEBoxPostNo2->setText(address.PostNo2());
    FEBoxAddress1->setText(address.Address1());
    FEBoxAddress2->setText(address.Address2());
    if (FComboState->count() > 0 && SetComboKey(FComboState, address.StateKey()) < 0)
      FComboState->setCurrentIndex(0);
  }
  for (QWidget* widget :
       {static_cast<QWidget*>(FLabelContactName), static_cast<QWidget*>(FEBoxContactName),
        static_cast<QWidget*>(FLabelContactPost), static_cast<QWidget*>(FEBoxContactPost)})
    widget->setVisible(supplier);
  FPageMain->setTabVisible(FPageMain->indexOf(FSheetContact), supplier);
  FMBoxMemo->setPlainText(FDraft->Memo());
  RefreshContacts();
  UpdateDealerCaption();
  const int kind = int(FDraft->DealerKind());
  if (kind >= 0 && kind < 4)
    AttachDialogPicture(FImageIcon, QString::fromLatin1(kDealerImages[kind]));
  FFollowShortName =
      FDraft->ShortName().isEmpty() || FDraft->ShortName() == StripCompanyForm(FDraft->Name());
}

void TDealerEditor::RefreshContacts() {
  // The rows are sorted, the draft's list is not: reordering it would make an unchanged
  // dealer differ from the stored one.
  FShownContacts.clear();
  if (FDraft)
    for (TContact* contact : FDraft->Contacts()) FShownContacts << contact;
  std::stable_sort(FShownContacts.begin(), FShownContacts.end(), ContactBefore);
  FGridAccess->Clear(true);
  FGridAccess->SetRowCount(std::max(2, int(FShownContacts.size()) + 1));
  for (int i = 0; i < FShownContacts.size(); ++i) RefreshContactRow(i + 1, FShownContacts[i]);
  FGridAccess->viewport()->update();
}

void TDealerEditor::RefreshContactRow(int ARow, TContact* AContact) {
  FGridAccess->SetObjects(acIcon, ARow, AContact);
  FGridAccess->SetCells(acIcon, ARow, TContactSelector::KindIcon(AContact->Kind()));
  FGridAccess->SetCells(acDeviceType, ARow,
                        ContactDeviceTypeToStr(AContact->Kind(), AContact->DeviceType()));
  FGridAccess->SetCells(acValue, ARow, AContact->Value());
  FGridAccess->SetCells(acPermission, ARow, ContactPermissionToStr(AContact->Permission()));
  FGridAccess->SetCells(acStatus, ARow, ContactStatusToStr(AContact->Status()));
}

TContact* TDealerEditor::SelectedContact() const {
  const int row = FGridAccess->Row();
  if (row < 1 || row >= FGridAccess->RowCount()) return nullptr;
  return dynamic_cast<TContact*>(FGridAccess->Objects(acIcon, row));
}

void TDealerEditor::GridAccessGetCellParam(int ACol, int ARow, TCellParam& AParam) {
  if (ARow == 0) {
    AParam.Alignment = taCenter;
    return;
  }
  if (ACol == acIcon) {
    if (TResourceModule* resources = ResourceModule())
      AParam.ImageIndex = AParam.Text.isEmpty() ? -1 : resources->ImageIndex(AParam.Text, 18);
    AParam.Text.clear();
    AParam.Alignment = taCenter;
  } else if (ACol == acValue) {
    AParam.Alignment = taLeftJustify;
    AParam.HMargin = QFontMetrics(font()).horizontalAdvance(QLatin1Char('W'));
  } else {
    AParam.Alignment = taCenter;
  }
}

void TDealerEditor::UpdateDealerCaption() {
  if (!FDraft) return;
  setWindowTitle(GetDealerKindCaption(FDraft->DealerKind()) + QStringLiteral(" : ") +
                 FEBoxName->text());
}

void TDealerEditor::EBoxNameChange(const QString& AText) {
  if (FFollowShortName) FEBoxShortName->setText(StripCompanyForm(AText));
  UpdateDealerCaption();
}

void TDealerEditor::ApplyPostNoResult(const TPostNoParam& AResult, bool ASetPostNo) {
  if (ASetPostNo) {
    FEBoxPostNo1->setText(AResult.PostNo1);
    FEBoxPostNo2->setText(AResult.PostNo2);
  }
  FEBoxAddress1->setText(AResult.GetAddress({apCity, apTown}));
  // No area is selected when the prefecture is not among the entries.
  int index = -1;
  for (int i = 1; i < FComboState->count(); ++i)
    if (FComboState->itemText(i) == AResult.State) {
      index = i;
      break;
    }
  FComboState->setCurrentIndex(index);
}

void TDealerEditor::ButtonPostNoToAddressClick() {
  QString code = FEBoxPostNo1->text() + FEBoxPostNo2->text();
  code.remove(QLatin1Char('-'));
  if (code.size() < 3) {
    MessageBoxes().ShowMessage(QStringLiteral("3桁以上入力してください"));
    return;
  }
  Database().FindAddressFromPostNo(code, FPostNoResults);
  if (FPostNoResults.size() == 1)
    ApplyPostNoResult(FPostNoResults.first(), false);
  else if (FPostNoResults.size() > 1)
    ShowPostNoResults();
  else
    MessageBoxes().ShowMessage(QStringLiteral("見つかりませんでした"));
}

void TDealerEditor::ButtonAddressToPostNoClick() {
  const QString text = FEBoxAddress1->text();
  if (text.size() < 3) {
    MessageBoxes().ShowMessage(QStringLiteral("3文字以上入力してください"));
    return;
  }
  Database().FindAddressFromAddress(text, FPostNoResults);
  if (FPostNoResults.size() == 1)
    ApplyPostNoResult(FPostNoResults.first(), true);
  else if (FPostNoResults.size() > 1)
    ShowPostNoResults();
  else
    MessageBoxes().ShowMessage(QStringLiteral("見つかりませんでした"));
}

void TDealerEditor::ShowPostNoResults() {
  FPopupPostNo->clear();
  for (int i = 0; i < FPostNoResults.size(); ++i) {
    QAction* item =
        FPopupPostNo->addAction(FPostNoResults[i].GetAddress({apPostNO, apCity, apTown}));
    connect(item, &QAction::triggered, this, Guarded([this, i] { PostNoResultClick(i); }));
  }
  FPopupPostNo->popup(FEBoxAddress1->mapToGlobal(QPoint(0, FEBoxAddress1->height())));
}

void TDealerEditor::PostNoResultClick(int AIndex) {
  if (AIndex >= 0 && AIndex < FPostNoResults.size())
    ApplyPostNoResult(FPostNoResults[AIndex], true);
}

void TDealerEditor::AddContact(TContactKind AKind) {
  if (!FDraft) return;
  auto contact = std::make_unique<TContact>();
  contact->SetKind(AKind);
  contact->SetName(QStringLiteral("新しい") + ContactKindToStr(AKind));
  TContactEditor& editor = GetContactEditor();
  editor.SetContact(contact.get());
  if (!editor.Execute()) return;
  FDraft->Contacts().Add(contact.release());
  RefreshContacts();
}

void TDealerEditor::EditContact() {
  TContact* contact = SelectedContact();
  if (!contact) return;
  TContactEditor& editor = GetContactEditor();
  editor.SetContact(contact);
  if (editor.Execute()) RefreshContactRow(FGridAccess->Row(), contact);
  FGridAccess->viewport()->update();
}

void TDealerEditor::DeleteContact() {
  TContact* contact = SelectedContact();
  if (!contact || !FDraft) return;
  if (MessageBoxes().MessageDlg(contact->Name() + QStringLiteral(" : ") + contact->Value() +
                                    QStringLiteral("\r\nを削除します。\r\nよろしいですか？"),
                                mtInformation, mbYes | mbCancel) != mrYes)
    return;
  FShownContacts.removeAll(contact);
  FGridAccess->Clear(true);
  FDraft->Contacts().Remove(contact);
  RefreshContacts();
}

bool TDealerEditor::CheckInput() {
  if (FEBoxName->text().isEmpty()) throw EValidationError(QStringLiteral("名前を入力してください"));
  return true;
}

void TDealerEditor::ApplyDialog() {
  FDraft->SetName(FEBoxName->text());
  FDraft->SetShortName(FEBoxShortName->text());
  FDraft->SetInvoiceNo(FEBoxInvoiceNo->text());
  if (FDraft->DealerKind() == dkSupplier) {
    FDraft->SetContactName(FEBoxContactName->text());
    FDraft->SetContactPost(FEBoxContactPost->text());
    TAddress& address = FDraft->Address();
    address.SetPostNo1(FEBoxPostNo1->text());
    address.SetPostNo2(FEBoxPostNo2->text());
    address.SetAddress1(FEBoxAddress1->text());
    address.SetAddress2(FEBoxAddress2->text());
    address.SetStateKey(FComboState->currentIndex() > 0 ? GetComboKey(FComboState) : QString());
  }
  FDraft->UpdateContactName();
  FDraft->SetMemo(FMBoxMemo->toPlainText());
  SetModified(!FDealer || !FDraft->Equals(FDealer));
}

void TDealerEditor::ApplyReadOnly() {
  TBaseDialog::ApplyReadOnly();
  // A read-only dealer can still be browsed: pages and contact rows, not the actions.
  // Each widget is enabled with its parents: a disabled parent keeps any child disabled.
  auto enable = [this](QWidget* AWidget) {
    for (QWidget* widget = AWidget; widget && widget != this; widget = widget->parentWidget())
      widget->setEnabled(true);
  };
  enable(FPageMain->tabBar());
  for (int i = 0; i < FPageMain->count(); ++i) enable(FPageMain->widget(i));
  enable(FGridAccess);
  for (QAction* action : {FActionAddTel, FActionAddEmail, FActionEditAccess, FActionDelAccess})
    action->setEnabled(!ReadOnly());
}

TDealerEditor& GetDealerEditor() {
  return DialogHolder().Get<TDealerEditor>();
}

}  // namespace pelok
