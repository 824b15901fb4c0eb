/*
 * Edits a dealer through a draft that stands between the controls and the target. SetDealer
 * creates the draft and RefreshDealer loads it into the controls; on OK, ApplyDialog writes the
 * controls back and works out Modified, and CommitTarget copies the draft to the target. The
 * contact list is the exception: it is handed the draft's own contacts instead of a copy. The
 * dealer kind decides which controls are shown and which values are read and written, so loading
 * and applying must test it in the same way.
 */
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

// Indexed by the numeric value of the dealer kind, so the order must follow that enumeration.
const char* const kDealerImages[] = {"android-cart", "fa-building", "folder66", "person"};

}  // namespace

TDealerEditor::TDealerEditor(QWidget* AParent) : TBaseDialog(AParent) {}

TDealerEditor::~TDealerEditor() = default;

void TDealerEditor::CommitTarget() {
  // With a null target there is nothing to copy into, and the entered values stay in the draft.
  if (FDealer && FDraft) FDealer->Assign(FDraft.get());
}

// Initialize comes first because the contact page used right after it is created in
// CreateControls. A null dealer gives an empty draft of the general kind.
void TDealerEditor::SetDealer(TDealer* AValue) {
  Initialize();
  // The contact list points into the old draft. It has to let go before FDraft is replaced, or it
  // would refer to destroyed contacts.
  FContactPage->Contacts->SetContacts(nullptr);
  FDealer = AValue;
  FDraft = CreateDealer(AValue ? AValue->DealerKind() : dkGeneral);
  if (AValue) FDraft->Assign(AValue);
  SetModified(false);
  RefreshDealer();
}

QString TDealerEditor::StripCompanyForm(const QString& AText) {
  // The longer forms must stand before "会社". For "株式会社青空" the first entry leaves "青空"; were "会社"
  // removed first, "株式青空" would remain and "株式会社" would no longer match.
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
  FContactPage = std::make_unique<TContactPage>(this, FSheetContact, true);
  FGridAccess = FContactPage->Grid;
  SetActiveControl(FEBoxName);

  // textChanged also fires when code sets the text, which is why RefreshDealer blocks it. The
  // display name uses textEdited, which fires for user input alone; otherwise the automatic copy
  // in EBoxNameChange would switch off its own following.
  connect(FEBoxName, &QLineEdit::textChanged, this,
          Guarded([this](const QString& AText) { EBoxNameChange(AText); }));
  connect(FEBoxShortName, &QLineEdit::textEdited, this,
          Guarded([this] { FFollowShortName = false; }));
}

void TDealerEditor::InitControls() {
  TBaseDialog::InitControls();
  SetEnabledCancel(true);
  FContactPage->Init();
}

void TDealerEditor::RefreshDialog() {
  // The state combo is filled before RefreshDealer loads the address, so that the draft's state
  // finds its entry in the list.
  Database().LoadSysMasters(QStringLiteral("STATE"), FStates, 0);
  masteritem::FillMasterCombo(FContactPage->State, FStates, true);
  RefreshDealer();
  FPageMain->setCurrentIndex(0);
  TBaseDialog::RefreshDialog();
}

void TDealerEditor::RefreshDealer() {
  if (!FDraft) return;
  // Without the blocker, setting the name would run EBoxNameChange while FFollowShortName still
  // belongs to the dealer shown before. The caption is therefore updated by an explicit call
  // below.
  const QSignalBlocker block(FEBoxName);
  FEBoxName->setText(FDraft->Name());
  FEBoxShortName->setText(FDraft->ShortName());
  FEBoxInvoiceNo->setText(FDraft->InvoiceNo());
  const bool supplier = FDraft->DealerKind() == dkSupplier;
  if (supplier) {
    FEBoxContactName->setText(FDraft->ContactName());
    FEBoxContactPost->setText(FDraft->ContactPost());
    FContactPage->LoadAddress(FDraft->Address());
  }
  for (QWidget* widget :
       {static_cast<QWidget*>(FLabelContactName), static_cast<QWidget*>(FEBoxContactName),
        static_cast<QWidget*>(FLabelContactPost), static_cast<QWidget*>(FEBoxContactPost)})
    widget->setVisible(supplier);
  FPageMain->setTabVisible(FPageMain->indexOf(FSheetContact), supplier);
  FMBoxMemo->setPlainText(FDraft->Memo());
  FContactPage->Contacts->SetContacts(&FDraft->Contacts());
  UpdateDealerCaption();
  const int kind = int(FDraft->DealerKind());
  // A kind outside 0 to 3 has no entry in the image table and leaves the picture as it is.
  if (kind >= 0 && kind < 4)
    AttachDialogPicture(FImageIcon, QString::fromLatin1(kDealerImages[kind]));
  // The display name follows the name while it is empty or equals the stripped name. With the name
  // "株式会社青空", the display name "青空" keeps following, while "アオゾラ" is taken as chosen by hand and
  // left alone.
  FFollowShortName =
      FDraft->ShortName().isEmpty() || FDraft->ShortName() == StripCompanyForm(FDraft->Name());
}

void TDealerEditor::UpdateDealerCaption() {
  if (!FDraft) return;
  // The name comes from the edit, not from the draft, which still holds the old one while the user
  // types.
  setWindowTitle(GetDealerKindCaption(FDraft->DealerKind()) + QStringLiteral(" : ") +
                 FEBoxName->text());
}

void TDealerEditor::EBoxNameChange(const QString& AText) {
  if (FFollowShortName) FEBoxShortName->setText(StripCompanyForm(AText));
  UpdateDealerCaption();
}

bool TDealerEditor::CheckInput() {
  if (FEBoxName->text().isEmpty()) throw EValidationError(QStringLiteral("名前を入力してください"));
  return true;
}

void TDealerEditor::ApplyDialog() {
  FDraft->SetName(FEBoxName->text());
  FDraft->SetShortName(FEBoxShortName->text());
  FDraft->SetInvoiceNo(FEBoxInvoiceNo->text());
  // For other kinds these controls are hidden and were never loaded from this draft, so writing
  // them back could carry over another dealer's values.
  if (FDraft->DealerKind() == dkSupplier) {
    FDraft->SetContactName(FEBoxContactName->text());
    FDraft->SetContactPost(FEBoxContactPost->text());
    FContactPage->ApplyAddress(FDraft->Address());
  }
  FDraft->UpdateContactName();
  FDraft->SetMemo(FMBoxMemo->toPlainText());
  // The comparison needs the finished draft and so comes last. Without a target the result is
  // always modified.
  SetModified(!FDealer || !FDraft->Equals(FDealer));
}

void TDealerEditor::ApplyReadOnly() {
  // The base class goes first; the lines below then enable again what browsing needs, parents
  // included.
  TBaseDialog::ApplyReadOnly();
  // A read-only dealer can still be browsed: pages and contact rows, not the actions.
  auto enable = [this](QWidget* AWidget) { EnableWithParents(AWidget, this); };
  enable(FPageMain->tabBar());
  for (int i = 0; i < FPageMain->count(); ++i) enable(FPageMain->widget(i));
  enable(FGridAccess);
  // Passes the state on in both directions, so the contact page also becomes editable again when
  // read-only is lifted.
  FContactPage->SetReadOnly(ReadOnly());
}

TDealerEditor& GetDealerEditor() {
  return DialogHolder().Get<TDealerEditor>();
}

}  // namespace pelok
