// The master item editor's pages of the mail client's masters: accounts, filters and
// folders.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/mailaccounts.h"
#include "ui/common/masteritemeditor.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/controls/imageselectionlist.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/dialogpicture.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

using namespace masteritem;

namespace {

int DefaultReceivePort(TReceiveServerKind AKind) {
  return AKind == rskIMAP ? 143 : 110;
}

QLineEdit* NewPassword(QWidget* AParent, const char* AName) {
  // Always masked: a password on the counter's screen is read by whoever stands there.
  QLineEdit* edit = NewEdit(AParent, AName);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

const QStringList kTLSModes = {
    QStringLiteral("TLSを使用しない"), QStringLiteral("TLSを暗黙的に使用"),
    QStringLiteral("要求に従ってTLSを使用"), QStringLiteral("TLSを明示的に使用")};

// The folders a mail can be filed into besides the user's: received and trash.
void AddBuiltInFolders(TMasterList& AList) {
  AList.Insert(0, std::make_unique<TMailFolder>(mftTrash));
  AList.Insert(0, std::make_unique<TMailFolder>(mftReceived));
}

// The tags are edited as one text, ";" between them, quoted where a tag needs it.
void SetTagDelimiters(TStringList& AList) {
  AList.SetDelimiter(QLatin1Char(';'));
  AList.SetQuoteChar(QLatin1Char('"'));
  AList.SetStrictDelimiter(true);
}

}  // namespace

void TMasterItemEditor::CreateMailPages() {
  // Account: basic information
  FSheetMailAccountBasic = AddSheet("SheetMailAccountBasic", QString());
  {
    auto* form = new QFormLayout(FSheetMailAccountBasic);
    FEBoxSenderName = NewEdit(FSheetMailAccountBasic, "EBoxSenderName");
    FEBoxMailAddress = NewEdit(FSheetMailAccountBasic, "EBoxMailAddress");
    FMBoxSignature = new QPlainTextEdit(FSheetMailAccountBasic);
    FMBoxSignature->setObjectName(QStringLiteral("MBoxSignature"));
    form->addRow(QStringLiteral("差出人"), FEBoxSenderName);
    form->addRow(QStringLiteral("メールアドレス"), FEBoxMailAddress);
    form->addRow(QStringLiteral("署名"), FMBoxSignature);
  }
  // Account: receiving
  FSheetMailAccountReceive = AddSheet("SheetMailAccountReceive", QString());
  {
    QWidget* sheet = FSheetMailAccountReceive;
    auto* form = new QFormLayout(sheet);
    FEBoxReceiveServer = NewEdit(sheet, "EBoxReceiveServer");
    FComboReceiveKind = NewCombo(sheet, "ComboReceiveKind");
    FComboReceiveKind->setMinimumWidth(100);
    FEBoxReceivePort = NewCombo(sheet, "EBoxReceivePort", true);
    FEBoxReceivePort->setMinimumWidth(100);
    FEBoxReceiveUser = NewEdit(sheet, "EBoxReceiveUser");
    FEBoxReceivePassword = NewPassword(sheet, "EBoxReceivePassword");
    FEBoxReceiveInterval = NewEdit(sheet, "EBoxReceiveInterval", 64);
    FComboAfterReceiveType = NewCombo(sheet, "ComboAfterReceiveType");
    FPanelDeletePastDays = new QWidget(sheet);
    FPanelDeletePastDays->setObjectName(QStringLiteral("PanelDeletePastDays"));
    FEBoxDeletePastDays = NewEdit(FPanelDeletePastDays, "EBoxDeletePastDays", 64);
    QHBoxLayout* days =
        Row({FEBoxDeletePastDays, Text(FPanelDeletePastDays, QStringLiteral("日"))});
    days->setContentsMargins(0, 0, 0, 0);
    FPanelDeletePastDays->setLayout(days);
    FCBoxReceiveUseSSL = NewCheck(sheet, "CBoxReceiveUseSSL", QStringLiteral("SSL接続"));
    FComboReceiveUseTLS = NewCombo(sheet, "ComboReceiveUseTLS");
    form->addRow(QStringLiteral("受信サーバ"), Row({FEBoxReceiveServer, FComboReceiveKind}));
    form->addRow(QStringLiteral("ポート"), Row({FEBoxReceivePort}));
    form->addRow(QStringLiteral("ユーザ名"), FEBoxReceiveUser);
    form->addRow(QStringLiteral("パスワード"), FEBoxReceivePassword);
    form->addRow(QString(),
                 Row({FEBoxReceiveInterval,
                      Text(sheet, QStringLiteral("分毎に受信する(0の場合は自動受信しない)"))}));
    form->addRow(QStringLiteral("受信後"), Row({FComboAfterReceiveType, FPanelDeletePastDays}));
    form->addRow(QString(), Row({FCBoxReceiveUseSSL, FComboReceiveUseTLS}));
    connect(FComboReceiveKind, &QComboBox::activated, this,
            Guarded([this] { ComboReceiveKindChange(); }));
    connect(FComboAfterReceiveType, &QComboBox::activated, this,
            Guarded([this] { ComboAfterReceiveTypeChange(); }));
  }
  // Account: sending
  FSheetMailAccountSMTP = AddSheet("SheetMailAccountSMTP", QString());
  {
    QWidget* sheet = FSheetMailAccountSMTP;
    auto* form = new QFormLayout(sheet);
    FEBoxSMTPServer = NewEdit(sheet, "EBoxSMTPServer");
    FComboSMTPAuthType = NewCombo(sheet, "ComboSMTPAuthType");
    FPanelSMTPAuth = new QWidget(sheet);
    FPanelSMTPAuth->setObjectName(QStringLiteral("PanelSMTPAuth"));
    auto* auth = new QFormLayout(FPanelSMTPAuth);
    auth->setContentsMargins(0, 0, 0, 0);
    FEBoxSMTPUser = NewEdit(FPanelSMTPAuth, "EBoxSMTPUser");
    FEBoxSMTPPassword = NewPassword(FPanelSMTPAuth, "EBoxSMTPPassword");
    auth->addRow(QStringLiteral("ユーザ名"), FEBoxSMTPUser);
    auth->addRow(QStringLiteral("パスワード"), FEBoxSMTPPassword);
    FCBoxPopBeforeSMTP =
        NewCheck(sheet, "CBoxPopBeforeSMTP", QStringLiteral("送信する前に受信を行う"));
    FCBoxSMTPUseSSL = NewCheck(sheet, "CBoxSMTPUseSSL", QStringLiteral("SSL接続"));
    FComboSMTPUseTLS = NewCombo(sheet, "ComboSMTPUseTLS");
    FEBoxSMTPPort = NewCombo(sheet, "EBoxSMTPPort", true);
    FEBoxSMTPPort->setMinimumWidth(100);
    form->addRow(QStringLiteral("送信サーバ(SMTP)"), FEBoxSMTPServer);
    form->addRow(QStringLiteral("ポート"), Row({FEBoxSMTPPort}));
    form->addRow(QStringLiteral("認証"), Row({FComboSMTPAuthType}));
    form->addRow(QString(), FPanelSMTPAuth);
    form->addRow(QString(), FCBoxPopBeforeSMTP);
    form->addRow(QString(), Row({FCBoxSMTPUseSSL, FComboSMTPUseTLS}));
    connect(FComboSMTPAuthType, &QComboBox::activated, this,
            Guarded([this] { ComboSMTPAuthTypeChange(); }));
  }
  // Account: details
  FSheetMailAccountDetail = AddSheet("SheetMailAccountDetail", QString());
  {
    auto* page = new QVBoxLayout(FSheetMailAccountDetail);
    FCBoxUseHotpepper = NewCheck(FSheetMailAccountDetail, "CBoxUseHotpepper",
                                 QStringLiteral("ホットペッパーの予約メールを受信する"));
    FCBoxAutoClearTrashBox = NewCheck(FSheetMailAccountDetail, "CBoxAutoClearTrashBox",
                                      QStringLiteral("終了時にゴミ箱を空にする"));
    page->addWidget(FCBoxUseHotpepper);
    page->addWidget(FCBoxAutoClearTrashBox);
    page->addStretch(1);
  }

  // Filter
  FSheetMailFilter = AddSheet("SheetMailFilter", QString());
  {
    QWidget* sheet = FSheetMailFilter;
    auto* form = new QFormLayout(sheet);
    FCBoxMailFilterEnabled = NewCheck(sheet, "CBoxMailFilterEnabled", QStringLiteral("有効"));
    FComboMailFilterAccount = NewCombo(sheet, "ComboMailFilterAccount");
    FComboMailFilterTarget = NewCombo(sheet, "ComboMailFilterTarget");
    FComboMailFilterTarget->setMinimumWidth(100);
    FEBoxMailFilterValue = NewEdit(sheet, "EBoxMailFilterValue");
    FComboMailFilterDestinationKind = NewCombo(sheet, "ComboMailFilterDestinationKind");
    FComboMailFilterDestination = NewCombo(sheet, "ComboMailFilterDestination");
    FPanelMailFilterCommand = new QWidget(sheet);
    FPanelMailFilterCommand->setObjectName(QStringLiteral("PanelMailFilterCommand"));
    FEBoxMailFilterCommand = NewEdit(FPanelMailFilterCommand, "EBoxMailFilterCommand");
    QHBoxLayout* command =
        Row({Text(FPanelMailFilterCommand, QStringLiteral("コマンド")), FEBoxMailFilterCommand});
    command->setContentsMargins(0, 0, 0, 0);
    FPanelMailFilterCommand->setLayout(command);
    FEBoxMailFilterTag = NewEdit(sheet, "EBoxMailFilterTag");
    form->addRow(QString(), FCBoxMailFilterEnabled);
    form->addRow(QStringLiteral("アカウント"), FComboMailFilterAccount);
    form->addRow(QStringLiteral("条件"),
                 Row({FComboMailFilterTarget, Text(sheet, QStringLiteral("に")),
                      FEBoxMailFilterValue, Text(sheet, QStringLiteral("が含まれる場合"))}));
    form->addRow(QStringLiteral("処理"),
                 Row({FComboMailFilterDestinationKind, FComboMailFilterDestination}));
    form->addRow(QString(), FPanelMailFilterCommand);
    form->addRow(QStringLiteral("タグを付ける"), FEBoxMailFilterTag);
    connect(FCBoxMailFilterEnabled, &QCheckBox::clicked, this,
            Guarded([this] { UpdateMailFilterInput(); }));
    connect(FComboMailFilterAccount, &QComboBox::activated, this,
            Guarded([this] { UpdateMailFilterInput(); }));
    connect(FComboMailFilterDestinationKind, &QComboBox::activated, this,
            Guarded([this] { UpdateMailFilterInput(); }));
    connect(FComboMailFilterDestination, &QComboBox::activated, this, Guarded([this] {
              if (auto* filter = dynamic_cast<TMailFilter*>(FDraft.get()))
                filter->SetDestinationKey(GetComboKey(FComboMailFilterDestination));
            }));
  }

  // Folder
  FSheetMailFolder = AddSheet("SheetMailFolder", QString());
  {
    auto* page = new QVBoxLayout(FSheetMailFolder);
    FComboMailFolderParent = NewCombo(FSheetMailFolder, "ComboMailFolderParent");
    page->addLayout(
        Row({Text(FSheetMailFolder, QStringLiteral("親フォルダ")), FComboMailFolderParent}));
    FFolderImages = new TImageSelectionList(FSheetMailFolder);
    FFolderImages->setObjectName(QStringLiteral("FolderImages"));
    page->addWidget(FFolderImages, 1);
  }
}

void TMasterItemEditor::InitMailControls() {
  for (int i = 0; i < ReceiveServerKindCount; ++i)
    AddPickValue(FComboReceiveKind, GetReceiveServerKindCaption(TReceiveServerKind(i)), i);
  for (int i = 0; i < SMTPAuthTypeCount; ++i)
    AddPickValue(FComboSMTPAuthType, GetSMTPAuthTypeCaption(TSMTPAuthType(i)), i);
  for (int i = 0; i < AfterReceiveTypeCount; ++i)
    AddPickValue(FComboAfterReceiveType, GetAfterReceiveTypeCaption(TAfterReceiveType(i)), i);
  for (TMailFilterTarget target : {mpFromAddress, mpToAddress, mpSubject, mpBody})
    AddPickValue(FComboMailFilterTarget, GetMailFilterTargetCaption(target), target);
  for (TMailFilterDestinationKind kind : {mfdkNone, mfdkMoveFolder})
    AddPickValue(FComboMailFilterDestinationKind, GetMailFilterDestinationKindCaption(kind), kind);
  FComboReceiveUseTLS->addItems(kTLSModes);
  FComboSMTPUseTLS->addItems(kTLSModes);
  FEBoxReceivePort->addItems({QStringLiteral("110"), QStringLiteral("995")});
  FEBoxSMTPPort->addItems({QStringLiteral("25"), QStringLiteral("465"), QStringLiteral("587")});
  if (TResourceModule* resources = ResourceModule()) {
    FFolderImages->SetImageSize(24);
    FFolderImages->SetImageNames(resources->MailFolderImageNames());
    FFolderImages->UpdateItems();
  }
}

// --- account ------------------------------------------------------------------------------

void TMasterItemEditor::RefreshMailAccount() {
  auto* account = static_cast<TMailAccount*>(FDraft.get());
  FEBoxSenderName->setText(account->SenderName());
  FEBoxMailAddress->setText(account->MailAddress());
  FMBoxSignature->setPlainText(account->Signature());
  FEBoxReceiveServer->setText(account->ReceiveServer());
  FEBoxReceiveUser->setText(account->ReceiveUser());
  FEBoxReceivePassword->setText(account->ReceivePassword());
  FEBoxReceiveInterval->setText(QString::number(account->ReceiveInterval()));
  FEBoxDeletePastDays->setText(QString::number(account->DeletePastDays()));
  FCBoxReceiveUseSSL->setChecked(account->ReceiveUseSSL());
  FComboReceiveUseTLS->setCurrentIndex(account->ReceiveUseTLS());
  FEBoxSMTPServer->setText(account->SMTPServer());
  FEBoxSMTPUser->setText(account->SMTPUser());
  FEBoxSMTPPassword->setText(account->SMTPPassword());
  FCBoxPopBeforeSMTP->setChecked(account->PopBeforeSMTP());
  FCBoxSMTPUseSSL->setChecked(account->SMTPUseSSL());
  FComboSMTPUseTLS->setCurrentIndex(account->SMTPUseTLS());
  FEBoxSMTPPort->setEditText(QString::number(account->SMTPPort()));
  FCBoxUseHotpepper->setChecked(account->Options().Contains(moUseHotpepper));
  FCBoxAutoClearTrashBox->setChecked(account->AutoClearTrashBox());
  // The handlers follow the user; the refresh runs them itself, then puts back the port
  // the account stores in place of the kind's default.
  SetComboValue(FComboSMTPAuthType, account->SMTPAuthType());
  ComboSMTPAuthTypeChange();
  SetComboValue(FComboReceiveKind, account->ReceiveKind());
  ComboReceiveKindChange();
  FEBoxReceivePort->setEditText(QString::number(account->ReceivePort()));
  SetComboValue(FComboAfterReceiveType, account->AfterReceiveType());
  ComboAfterReceiveTypeChange();
}

void TMasterItemEditor::ComboReceiveKindChange() {
  const auto kind = TReceiveServerKind(std::max<qint64>(0, GetComboValue(FComboReceiveKind)));
  FEBoxReceivePort->setEditText(QString::number(DefaultReceivePort(kind)));
  FCBoxPopBeforeSMTP->setVisible(kind == rskPop);
}

void TMasterItemEditor::ComboSMTPAuthTypeChange() {
  FPanelSMTPAuth->setVisible(GetComboValue(FComboSMTPAuthType) == satManual);
}

void TMasterItemEditor::ComboAfterReceiveTypeChange() {
  FPanelDeletePastDays->setVisible(GetComboValue(FComboAfterReceiveType) == artDeletePastDays);
}

void TMasterItemEditor::ApplyMailAccount() {
  auto* account = static_cast<TMailAccount*>(FDraft.get());
  account->SetSenderName(FEBoxSenderName->text());
  account->SetMailAddress(FEBoxMailAddress->text());
  account->SetSignature(FMBoxSignature->toPlainText());
  account->SetReceiveServer(FEBoxReceiveServer->text());
  account->SetReceiveUser(FEBoxReceiveUser->text());
  account->SetReceivePassword(FEBoxReceivePassword->text());
  account->SetReceiveInterval(StrToIntDef(FEBoxReceiveInterval->text(), 15));
  account->SetAfterReceiveType(
      TAfterReceiveType(std::max<qint64>(0, GetComboValue(FComboAfterReceiveType))));
  account->SetDeletePastDays(StrToIntDef(FEBoxDeletePastDays->text(), 30));
  account->SetReceiveUseSSL(FCBoxReceiveUseSSL->isChecked());
  account->SetReceiveUseTLS(std::max(0, FComboReceiveUseTLS->currentIndex()));
  account->SetSMTPServer(FEBoxSMTPServer->text());
  account->SetSMTPAuthType(TSMTPAuthType(std::max<qint64>(0, GetComboValue(FComboSMTPAuthType))));
  account->SetSMTPUser(FEBoxSMTPUser->text());
  account->SetSMTPPassword(FEBoxSMTPPassword->text());
  account->SetPopBeforeSMTP(FCBoxPopBeforeSMTP->isChecked());
  account->SetSMTPUseSSL(FCBoxSMTPUseSSL->isChecked());
  account->SetSMTPUseTLS(std::max(0, FComboSMTPUseTLS->currentIndex()));
  account->SetSMTPPort(StrToIntDef(FEBoxSMTPPort->currentText(), 587));
  TMailOptions options = account->Options();
  if (FCBoxUseHotpepper->isChecked())
    options.Include(moUseHotpepper);
  else
    options.Exclude(moUseHotpepper);
  account->SetOptions(options);
  account->SetAutoClearTrashBox(FCBoxAutoClearTrashBox->isChecked());
  account->SetReceiveKind(
      TReceiveServerKind(std::max<qint64>(0, GetComboValue(FComboReceiveKind))));
  account->SetReceivePort(
      StrToIntDef(FEBoxReceivePort->currentText(), DefaultReceivePort(account->ReceiveKind())));
  account->SetParentKey(Account().ShopKey());
}

// --- filter -------------------------------------------------------------------------------

void TMasterItemEditor::RefreshMailFilter() {
  auto* filter = static_cast<TMailFilter*>(FDraft.get());
  const QString shopKey = Account().ShopKey();
  Database().LoadMasters(QStringLiteral("MAILACCOUNT"), FList1, [&shopKey](TMasterItem* AItem) {
    return !AItem->Deleted() && AItem->ParentKey() == shopKey;
  });
  FCBoxMailFilterEnabled->setChecked(filter->Enabled());
  FillMasterCombo(FComboMailFilterAccount, FList1, false);
  if (SetComboKey(FComboMailFilterAccount, filter->MailAccountKey()) < 0 &&
      FComboMailFilterAccount->count() > 0)
    FComboMailFilterAccount->setCurrentIndex(0);
  SetComboValue(FComboMailFilterTarget, filter->Target());
  SetComboValue(FComboMailFilterDestinationKind, filter->DestinationKind());
  FEBoxMailFilterValue->setText(filter->Value());
  FEBoxMailFilterCommand->setText(filter->Command());
  TStringList tags;
  SetTagDelimiters(tags);
  tags.Assign(&filter->Tags());
  FEBoxMailFilterTag->setText(tags.DelimitedText());
  UpdateMailFilterInput();
}

void TMasterItemEditor::UpdateMailFilterInput() {
  auto* filter = dynamic_cast<TMailFilter*>(FDraft.get());
  if (!filter) return;
  const QString accountKey = GetComboKey(FComboMailFilterAccount);
  Database().LoadMasters(QStringLiteral("MAILFOLDER"), FList2, [&accountKey](TMasterItem* AItem) {
    return !AItem->Deleted() && static_cast<TMailFolder*>(AItem)->MailAccountKey() == accountKey;
  });
  AddBuiltInFolders(FList2);
  FillMasterCombo(FComboMailFilterDestination, FList2, true);
  SetComboKey(FComboMailFilterDestination, filter->DestinationKey());

  const qint64 selected = GetComboValue(FComboMailFilterDestinationKind);
  const auto kind = selected < 0 ? filter->DestinationKind() : TMailFilterDestinationKind(selected);
  FPanelMailFilterCommand->setVisible(kind == mfdkCommand);
  FComboMailFilterDestination->setVisible(kind == mfdkMoveFolder);
  const bool enabled = FCBoxMailFilterEnabled->isChecked() && !ReadOnly();
  for (QWidget* control :
       {static_cast<QWidget*>(FComboMailFilterAccount),
        static_cast<QWidget*>(FComboMailFilterDestination),
        static_cast<QWidget*>(FComboMailFilterDestinationKind),
        static_cast<QWidget*>(FComboMailFilterTarget), static_cast<QWidget*>(FEBoxMailFilterValue),
        static_cast<QWidget*>(FEBoxMailFilterCommand), static_cast<QWidget*>(FEBoxMailFilterTag)})
    control->setEnabled(enabled);
}

void TMasterItemEditor::ApplyMailFilter() {
  auto* filter = static_cast<TMailFilter*>(FDraft.get());
  filter->SetEnabled(FCBoxMailFilterEnabled->isChecked());
  filter->SetMailAccountKey(GetComboKey(FComboMailFilterAccount));
  // A target or kind the lists do not offer (a command filter) keeps its stored value.
  const qint64 target = GetComboValue(FComboMailFilterTarget);
  if (target >= 0) filter->SetTarget(TMailFilterTarget(target));
  filter->SetValue(FEBoxMailFilterValue->text());
  const qint64 kind = GetComboValue(FComboMailFilterDestinationKind);
  if (kind >= 0) filter->SetDestinationKind(TMailFilterDestinationKind(kind));
  filter->SetDestinationKey(GetComboKey(FComboMailFilterDestination));
  filter->SetCommand(FEBoxMailFilterCommand->text());
  filter->SetShopKey(Account().ShopKey());
  TStringList tags;
  SetTagDelimiters(tags);
  tags.SetDelimitedText(FEBoxMailFilterTag->text());
  filter->Tags().Clear();
  for (int i = 0; i < tags.Count(); ++i) filter->Tags().Add(tags.Strings(i));
}

// --- folder -------------------------------------------------------------------------------

void TMasterItemEditor::RefreshMailFolder() {
  auto* folder = static_cast<TMailFolder*>(FDraft.get());
  const QString accountKey = folder->MailAccountKey();
  Database().LoadMasters(QStringLiteral("MAILFOLDER"), FList1, [&accountKey](TMasterItem* AItem) {
    return !AItem->Deleted() && static_cast<TMailFolder*>(AItem)->MailAccountKey() == accountKey;
  });
  // A folder is never offered as a parent of itself or of one of its ancestors.
  RemoveWithDescendants(FList1, folder->Key());
  AddBuiltInFolders(FList1);
  FillMasterCombo(FComboMailFolderParent, FList1, true);
  SetComboKey(FComboMailFolderParent, folder->ParentKey());
  FFolderImages->SetSelectedName(folder->ImageName());
  SetImageName(folder->ImageName());
  FFolderImages->SetOnSelectItem(
      [this](TImageSelectionList*, QListWidgetItem*, bool) { FolderImageSelected(); });
}

void TMasterItemEditor::FolderImageSelected() {
  SetImageName(FFolderImages->SelectedName());
  AttachDialogPicture(FImageIcon, ImageName());
}

void TMasterItemEditor::ApplyMailFolder() {
  auto* folder = static_cast<TMailFolder*>(FDraft.get());
  folder->SetParentKey(GetComboKey(FComboMailFolderParent));
  folder->SetImageName(FFolderImages->SelectedName());
}

void TMasterItemEditor::CheckMailInput() {
  if (dynamic_cast<TMailAccount*>(FDraft.get())) {
    if (FEBoxMailAddress->text().isEmpty())
      throw EValidationError(QStringLiteral("メールアドレスが入力されていません"));
    return;
  }
  if (FComboMailFilterAccount->currentIndex() < 0)
    throw EValidationError(QStringLiteral("メールアカウントを選択してください"));
  if (FEBoxMailFilterValue->text().isEmpty())
    throw EValidationError(QStringLiteral("条件を入力してください"));
}

}  // namespace pelok
