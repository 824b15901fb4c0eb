/*
 * Edits one mail in a dialog and, on request, sends it over SMTP. SetMail copies the caller's mail
 * into FDraft, RefreshDialog fills the controls from that draft, and ApplyDialog writes the
 * controls back into it once CheckInput has passed. SendClick runs the same check and apply itself
 * before it hands the draft to the sender. Execute copies the draft to the caller's mail only when
 * the dialog ends with OK, so cancelling leaves that mail untouched.
 */
#include "ui/customers/maileditor.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/mailtransport.h"
#include "databases/accounts.h"
#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/customerscreensettings.h"
#include "lib/baselist.h"
#include "lib/clock.h"
#include "lib/contacts.h"
#include "lib/errors.h"
#include "lib/logs.h"
#include "lib/mailaccounts.h"
#include "lib/mails.h"
#include "lib/masterkinds.h"
#include "lib/stringlist.h"
#include "lib/versions.h"
#include "ui/common/contactselector.h"
#include "ui/common/masteritemeditor.h"
#include "ui/common/templatebrowser.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogholder.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"
#include "ui/toolkit/seams.h"

namespace pelok {

namespace {

// Stored in the mail's folder key. The mail list finds its sent folder by the same text, so a
// changed spelling must be changed there too.
const QString DraftFolder = QStringLiteral("MAILFOLDER_DRAFT");
const QString SentFolder = QStringLiteral("MAILFOLDER_SENT");
// The size the window opens with when no local setting can be read, and the default handed to the
// settings reader.
constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 520;
// From this height on the recipient box stops growing and its scroll area takes over.
constexpr int kMaxRecipientHeight = 160;

// A stored place inside the screen, or the centred one (never above or left of 0).
int PlaceOnScreen(int AStored, int ASize, int AScreenSize) {
  // A 640 wide window on a 1280 wide screen starts at 320; one wider than the screen would start
  // at a negative place and is held at 0.
  const int centred = std::max((AScreenSize - ASize) / 2, 0);
  // On a 1280 wide screen a stored 0 or 1279 is kept, while -1 and 1280 give the centred place.
  return AStored < 0 || AStored >= AScreenSize ? centred : AStored;
}

// Works on its own copy of the text. BodyWithSignature needs both texts with the same breaks,
// because its comparison would miss a signature stored with "\r\n" in a body typed with "\n".
QString WithUnixBreaks(QString AText) {
  AText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return AText;
}

// The owner types the contact lookup lists for the mail's destination so far.
QString SourceTypesOf(TMailDestinationType AType) {
  // Several types are joined with semicolons. Shops and staff share one list, and a destination
  // without a case here yields an empty one.
  switch (AType) {
    case mdtCustomer:
      return QStringLiteral("CUSTOMER");
    case mdtShop:
    case mdtStaff:
      return QStringLiteral("SHOP;STAFF");
    case mdtDealer:
      return QStringLiteral("DEALER;SUPPLIER;MAKER");
    default:
      return QString();
  }
}

}  // namespace

// The draft exists from construction on and SetMail only ever replaces it, so the other methods
// use FDraft without a null check.
TMailEditor::TMailEditor(QWidget* AParent)
    : TBaseDialog(AParent), FDraft(std::make_unique<TMail>()) {
  setObjectName(QStringLiteral("MailEditor"));
  SetEnabledCancel(true);
  SetImageName(QStringLiteral("android-mail"));
}

TMailEditor::~TMailEditor() = default;

TMailEditor& GetMailEditor() {
  return DialogHolder().Get<TMailEditor>();
}

void TMailEditor::CreateControls() {
  setWindowTitle(QStringLiteral("メール作成"));
  // The composer is sized by the user, unlike the fixed dialog frame of the base.
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  setSizeGripEnabled(true);
  auto* client = new QVBoxLayout(ClientArea());
  client->setContentsMargins(4, 4, 4, 0);
  FPageMain = new QTabWidget(ClientArea());
  FPageMain->setObjectName(QStringLiteral("PageMain"));
  client->addWidget(FPageMain);

  // Created without a parent: addTab below hands the page to the tab widget, which then owns it.
  auto* contents = new QWidget;
  contents->setObjectName(QStringLiteral("SheetContents"));
  auto* grid = new QGridLayout(contents);
  grid->setContentsMargins(8, 4, 8, 8);
  auto* labelTo = new QLabel(QStringLiteral("宛先"), contents);
  labelTo->setObjectName(QStringLiteral("LabelTo"));
  FSCBoxTo = new QScrollArea(contents);
  FSCBoxTo->setObjectName(QStringLiteral("SCBoxTo"));
  FSCBoxTo->setWidgetResizable(true);
  FSCBoxTo->setFrameShape(QFrame::NoFrame);
  FPanelTo = new QWidget;
  FPanelTo->setObjectName(QStringLiteral("PanelTo"));
  FPanelToLayout = new QVBoxLayout(FPanelTo);
  FPanelToLayout->setContentsMargins(0, 0, 0, 0);
  FPanelToLayout->setSpacing(2);
  // This stretch has to stay the last layout item: AddRecipientEdit inserts at count() - 1, just
  // before it. RecipientEdits passes over it because it has no widget.
  FPanelToLayout->addStretch(1);
  FSCBoxTo->setWidget(FPanelTo);
  FButtonAddTo = new QToolButton(contents);
  FButtonAddTo->setObjectName(QStringLiteral("ButtonAddTo"));
  FButtonAddTo->setToolTip(QStringLiteral("宛先を追加します"));
  FLabelSubject = new QLabel(QStringLiteral("件名 "), contents);
  FEBoxSubject = new QLineEdit(contents);
  FEBoxSubject->setObjectName(QStringLiteral("EBoxSubject"));
  FLabelSubject->setBuddy(FEBoxSubject);
  FMBoxBody = new QPlainTextEdit(contents);
  FMBoxBody->setObjectName(QStringLiteral("MBoxBody"));
  grid->addWidget(labelTo, 0, 0, Qt::AlignTop);
  grid->addWidget(FSCBoxTo, 0, 1);
  grid->addWidget(FButtonAddTo, 0, 2, Qt::AlignTop);
  grid->addWidget(FLabelSubject, 1, 0);
  grid->addWidget(FEBoxSubject, 1, 1, 1, 2);
  grid->addWidget(FMBoxBody, 2, 0, 1, 3);
  grid->setRowStretch(2, 1);
  FPageMain->addTab(contents, QStringLiteral("メール作成"));

  auto* detail = new QWidget;
  detail->setObjectName(QStringLiteral("SheetDetail"));
  auto* detailLayout = new QHBoxLayout(detail);
  detailLayout->setContentsMargins(8, 8, 8, 8);
  auto* labelAccount = new QLabel(QStringLiteral("送信アカウント"), detail);
  FComboAccount = new QComboBox(detail);
  FComboAccount->setObjectName(QStringLiteral("ComboAccount"));
  FComboAccount->setMinimumWidth(280);
  labelAccount->setBuddy(FComboAccount);
  detailLayout->addWidget(labelAccount, 0, Qt::AlignTop);
  detailLayout->addWidget(FComboAccount, 0, Qt::AlignTop);
  detailLayout->addStretch(1);
  FPageMain->addTab(detail, QStringLiteral(" 詳細 "));

  ButtonOK()->setText(QStringLiteral("保存"));
  FButtonSend = new QPushButton(QStringLiteral("送信"), PanelBottom());
  FButtonSend->setObjectName(QStringLiteral("ButtonSend"));
  FButtonTemplate = new QToolButton(PanelBottom());
  FButtonTemplate->setObjectName(QStringLiteral("ButtonTemplate"));
  FButtonTemplate->setText(QStringLiteral("テンプレート"));
  // The button itself and its arrow react separately: a click on the button browses the templates
  // at once, the arrow opens the menu.
  FButtonTemplate->setPopupMode(QToolButton::MenuButtonPopup);
  FPopupTemplate = new QMenu(FButtonTemplate);
  FPopBrowseTemplate = FPopupTemplate->addAction(QStringLiteral("テンプレートを選択する..."));
  FPopSaveToTemplate =
      FPopupTemplate->addAction(QStringLiteral("この内容をテンプレートとして保存する"));
  FButtonTemplate->setMenu(FPopupTemplate);
  // Needs the base dialog to lay out its bottom panel with a QHBoxLayout; the static_cast would
  // not notice another kind.
  auto* bottom = static_cast<QHBoxLayout*>(PanelBottom()->layout());
  bottom->insertWidget(0, FButtonTemplate);
  // The position of OK is asked for after the template button went in at 0, which moved it one
  // place on. Inserting there puts the send button directly before OK.
  bottom->insertWidget(bottom->indexOf(ButtonOK()), FButtonSend);

  // The slots are wrapped by Guarded, so an EValidationError that CheckInput throws during
  // SendClick passes through that wrapper before it can reach Qt's event loop.
  connect(FButtonAddTo, &QToolButton::clicked, this, Guarded([this] { AddRecipientEdit(); }));
  connect(FButtonSend, &QPushButton::clicked, this, Guarded([this] { SendClick(); }));
  connect(FButtonTemplate, &QToolButton::clicked, this, Guarded([this] { BrowseTemplate(); }));
  connect(FPopBrowseTemplate, &QAction::triggered, this, Guarded([this] { BrowseTemplate(); }));
  connect(FPopSaveToTemplate, &QAction::triggered, this, Guarded([this] { SaveToTemplate(); }));
  SetActiveControl(FMBoxBody);
}

void TMailEditor::InitControls() {
  if (TResourceModule* resources = ResourceModule()) {
    resources->AttachButton(QStringLiteral("plus"), 18, FButtonAddTo);
    resources->AttachButton(QStringLiteral("android-mail"), 18, FButtonSend);
  }
  TBaseDialog::InitControls();
  // A line edit's preferred height makes the add button a square as high as one recipient row.
  const int side = FEBoxSubject->sizeHint().height();
  FButtonAddTo->setFixedSize(side, side);
  // Set before RestoreBounds, which returns without touching the size when there is no context or
  // no local setting.
  resize(kDesignWidth, kDesignHeight);
  RestoreBounds();
}

void TMailEditor::RestoreBounds() {
  if (!HasContext() || !Context().LocalSetting()) return;
  TMailEditorSettings defaults;
  defaults.LastWidth = kDesignWidth;
  defaults.LastHeight = kDesignHeight;
  const TMailEditorSettings bounds = ReadMailEditorSettings(LocalSetting(), defaults);
  QScreen* screen = QGuiApplication::primaryScreen();
  // primaryScreen() can be null, for instance without a connected screen; the fixed area then
  // stands in for it.
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1280, 800);
  // The size is cut to the screen first, because PlaceOnScreen centres with the size the window
  // really gets.
  const int w = std::min(bounds.LastWidth, area.width());
  const int h = std::min(bounds.LastHeight, area.height());
  resize(w, h);
  // Wayland places windows itself.
  if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) return;
  move(area.left() + PlaceOnScreen(bounds.LastLeft, w, area.width()),
       area.top() + PlaceOnScreen(bounds.LastTop, h, area.height()));
}

void TMailEditor::StoreBounds() {
  if (!HasContext() || !Context().LocalSetting()) return;
  // In Qt x() and y() count the window frame while width() and height() do not. move() and
  // resize() follow the same convention, so the stored values fit RestoreBounds.
  WriteMailEditorSettings(LocalSetting(), {x(), y(), width(), height()});
}

// AMail must outlive the editing, since Execute writes to it. Null is allowed: the draft then
// starts empty, nothing is copied back, and ApplyDialog reports the dialog as modified. A pointer
// taken earlier from Draft() is no longer valid after this call.
void TMailEditor::SetMail(TMail* AMail) {
  FMail = AMail;
  FDraft = std::make_unique<TMail>();
  if (AMail) FDraft->Assign(AMail);
  SetModified(false);
}

bool TMailEditor::Execute() {
  const bool result = TBaseDialog::Execute();
  if (result) {
    // Reached after saving and after sending alike, since SendClick also closes with OK; status
    // and folder key tell the caller which it was.
    if (FMail) FMail->Assign(FDraft.get());
    StoreBounds();
  }
  return result;
}

bool TMailEditor::ComposeMail(TMail& AMail) {
  SetMail(&AMail);
  return Execute();
}

QList<QLineEdit*> TMailEditor::RecipientEdits() const {
  // The layout is the only record of the edits. Its order, top to bottom, becomes the order of the
  // mail's recipients.
  QList<QLineEdit*> edits;
  for (int i = 0; i < FPanelToLayout->count(); ++i)
    if (auto* edit = qobject_cast<QLineEdit*>(FPanelToLayout->itemAt(i)->widget())) edits << edit;
  return edits;
}

QLineEdit* TMailEditor::AddRecipientEdit(const QString& AText) {
  auto* edit = new QLineEdit(FPanelTo);
  edit->setObjectName(QStringLiteral("EBoxTo"));
  // Addresses are typed in half-width letters.
  edit->setAttribute(Qt::WA_InputMethodEnabled, false);
  edit->setText(AText);
  QAction* lookup =
      edit->addAction(NamedIcon(QStringLiteral("search")), QLineEdit::TrailingPosition);
  lookup->setObjectName(QStringLiteral("ActionLookUp"));
  lookup->setToolTip(QStringLiteral("連絡先から選択します"));
  // The action is a child of the edit, so it goes away together with the edit it captures and
  // cannot fire for a deleted one.
  connect(lookup, &QAction::triggered, this, Guarded([this, edit] { LookUpContact(edit); }));
  // Before the stretch that keeps the edits at the top.
  FPanelToLayout->insertWidget(FPanelToLayout->count() - 1, edit);
  UpdateRecipientBoxHeight();
  return edit;
}

void TMailEditor::UpdateRecipientBoxHeight() {
  // At least one row is reckoned, also while no edit exists. With a row height of 24 and a spacing
  // of 2, three edits give 78 and seven would give 182, which is cut to 160.
  const int count = std::max<int>(1, RecipientEdits().size());
  const int row = FEBoxSubject->sizeHint().height();
  FSCBoxTo->setFixedHeight(
      std::min(count * (row + FPanelToLayout->spacing()), kMaxRecipientHeight));
}

void TMailEditor::LookUpContact(QLineEdit* AEdit) {
  TContactSelector& selector = GetContactSelector();
  // The destination type found by an earlier lookup narrows what this one offers. Cancelling
  // leaves both the edit and the draft as they were.
  if (!selector.Execute(ckEmail, SourceTypesOf(FDraft->DestinationType()))) return;
  TContact* contact = selector.Selected();
  if (!contact) return;
  AEdit->setText(contact->GetMailAddress());
  // The contact's group in the selector's tree, the parent of the current item, decides the
  // destination type.
  QTreeWidgetItem* item = selector.ListViewContact()->currentItem();
  QTreeWidgetItem* group = item ? item->parent() : nullptr;
  if (group == selector.GroupItem(TContactSelector::cgCustomer))
    FDraft->SetDestinationType(mdtCustomer);
  else if (group == selector.GroupItem(TContactSelector::cgDealer))
    FDraft->SetDestinationType(mdtDealer);
  else if (group == selector.GroupItem(TContactSelector::cgStaffShop))
    FDraft->SetDestinationType(mdtStaff);
  // Type and key belong to the mail as a whole and not to one edit: with several recipients the
  // contact looked up last determines them.
  FDraft->SetDestinationKey(contact->Key());
}

void TMailEditor::RefreshDialog() {
  const QString shopKey = Account().ShopKey();
  FAccounts.Clear();
  Database().LoadMasters(QStringLiteral("MAILACCOUNT"), FAccounts, [&](TMasterItem* AItem) {
    return !AItem->Deleted() && AItem->ParentKey() == shopKey &&
           dynamic_cast<TMailAccount*>(AItem) != nullptr;
  });
  // Added after the loaded accounts, so it becomes the preset only for a shop without accounts of
  // its own. It also ensures that FAccounts[0] below exists.
  FAccounts.Add(CreateDefaultSenderAccount().release());
  TStringList names;
  TBaseList<TMasterItem>::Attach(FAccounts, names, QStringLiteral("(未選択)"));
  AssignPickList(FComboAccount, names);
  SetComboKey(FComboAccount,
              FDraft->AccountKey().isEmpty() ? FAccounts[0]->Key() : FDraft->AccountKey());

  // RecipientEdits returns a list of its own, so deleting an edit, which also takes it out of the
  // layout, does not disturb the loop.
  for (QLineEdit* edit : RecipientEdits()) delete edit;
  FPanelTo->setUpdatesEnabled(false);
  for (int i = 0; i < FDraft->ToList().Count(); ++i) AddRecipientEdit(FDraft->ToList().Strings(i));
  // A mail without recipients still gets one empty edit to type in.
  if (FDraft->ToList().Count() == 0) AddRecipientEdit();
  FPanelTo->setUpdatesEnabled(true);
  UpdateRecipientBoxHeight();

  FEBoxSubject->setText(FDraft->Subject());
  FMBoxBody->setPlainText(FDraft->Body());
  FPageMain->setCurrentIndex(0);
  TBaseDialog::RefreshDialog();
}

TMailAccount* TMailEditor::SelectedAccount() const {
  return dynamic_cast<TMailAccount*>(
      PickObject(*FComboAccount->model(), FComboAccount->currentIndex()));
}

bool TMailEditor::CheckInput() {
  // ApplyDialog dereferences the selected account without asking, so this check has to come before
  // it. A missing account is reported by throwing, not by returning false.
  if (!SelectedAccount())
    throw EValidationError(QStringLiteral("送信アカウントを選択してください"));
  return true;
}

QString TMailEditor::BodyWithSignature(const QString& ABody, const QString& ASignature) {
  const QString signature = WithUnixBreaks(ASignature);
  const QString body = WithUnixBreaks(ABody);
  // Keeps the signature from piling up when a draft is opened and saved again: "Hi" with
  // "--\r\nShop" becomes "Hi\n--\nShop", and a second pass returns that text unchanged.
  if (signature.isEmpty() || body.endsWith(signature)) return body;
  return body + QLatin1Char('\n') + signature;
}

void TMailEditor::ApplyDialog() {
  TBaseDialog::ApplyDialog();
  TMailAccount* account = SelectedAccount();
  FDraft->SetAccountKey(account->Key());
  FDraft->ApplyShopParam(Account().ShopID(), Account().ShopKey());
  FDraft->SetFromName(account->SenderName());
  FDraft->SetFromAddress(account->MailAddress());
  FDraft->ToList().Clear();
  // Edits holding nothing but blanks are left out; the others are stored as typed, untrimmed.
  for (QLineEdit* edit : RecipientEdits())
    if (!edit->text().trimmed().isEmpty()) FDraft->ToList().Add(edit->text());
  // Every mail is first marked as an unsent draft. SendClick changes status and folder only after
  // the sender has reported success.
  FDraft->SetStatus(msOut);
  FDraft->SetFolderKey(DraftFolder);
  FDraft->SetSubject(FEBoxSubject->text());
  FDraft->SetBody(BodyWithSignature(FMBoxBody->toPlainText(), account->Signature()));
  // Without a target mail there is nothing to compare with, so the draft counts as modified.
  SetModified(!FMail || !FDraft->Equals(FMail));
}

QString TMailEditor::ProgramVersion() {
  // The version set in the application object wins; the program file is asked only when that is
  // empty. If both yield nothing the result is an empty text.
  QString version = QCoreApplication::applicationVersion();
  if (!version.isEmpty()) return version;
  try {
    version = GetProductVersion(QCoreApplication::applicationFilePath());
  } catch (const Exception&) {
    // A program without version information still sends.
  }
  return version;
}

// An exception on the way leaves before done(), so the dialog does not close with OK.
void TMailEditor::SendClick() {
  if (!CheckInput()) return;
  ApplyDialog();
  TMailAccount* account = SelectedAccount();
  TSendMail sender;
  SetSenderAccount(sender, *account);
  sender.AdditionalHeader().Add(QStringLiteral("X-PELOK-VERSION=") + ProgramVersion());
  sender.AdditionalHeader().Add(QStringLiteral("X-PELOK-SHOP=") + FDraft->ShopKey());
  // A send time still ahead skips the sending: at 17:00 a mail meant for 18:00 keeps the outgoing
  // status and the draft folder that ApplyDialog gave it.
  if (Now() >= FDraft->SendTime()) {
    if (sender.Send(*FDraft) == 0) {
      FDraft->SetStatus(msSent);
      FDraft->SetFolderKey(SentFolder);
    } else {
      // The user must not believe it went out: it comes back as a draft.
      ShowMessage(
          QStringLiteral("メールを送信できませんでした（認証に失敗しました）。\n"
                         "下書きとして保存します。"));
    }
  }
  // Worked out again, because a successful sending changed status and folder after ApplyDialog had
  // compared the two mails.
  SetModified(!FMail || !FDraft->Equals(FMail));
  done(mrOk);
}

void TMailEditor::BrowseTemplate() {
  QString body;
  // A picked template replaces the whole body; without a pick the text stays.
  if (PickMailTemplate(body)) FMBoxBody->setPlainText(body);
}

void TMailEditor::SaveToTemplate() {
  // Takes the text as it stands in the controls, so the signature that ApplyDialog would append to
  // the draft is not added here.
  SaveAsMailTemplate(Database(), Context().ApplicationLog(), FEBoxSubject->text(),
                     FMBoxBody->toPlainText());
}

}  // namespace pelok
