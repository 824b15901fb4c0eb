// The master item editor's pages of the mail client's masters: accounts, filters and
// folders.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "databases/accounts.h"
#include "databases/pelokdatabase.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/mailaccounts.h"
#include "ui/common/masteritemeditor.h"
#include "ui/common/masteritemhelpers.h"
#include "ui/common/masteritempages.h"
#include "ui/controls/imageselectionlist.h"
#include "ui/toolkit/controlbuilders.h"
#include "ui/toolkit/controlhelpers.h"
#include "ui/toolkit/exceptionrouter.h"
#include "ui/toolkit/resources.h"

namespace pelok {

using namespace masteritem;

namespace {

// The port an account gets when no usable one is given: 143 for IMAP, 110 for any other kind. Both
// a change of kind on the sheet and the fallback in Save use it, so the two cannot drift apart.
int DefaultReceivePort(TReceiveServerKind AKind) {
  return AKind == rskIMAP ? 143 : 110;
}

QLineEdit* NewPassword(QWidget* AParent, const QString& AName) {
  // Always masked: a password on the counter's screen is read by whoever stands there.
  QLineEdit* edit = NewEdit(AParent, AName);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

// An edit box with the usual ports to pick from.
QComboBox* NewPortCombo(QWidget* AParent, const QString& AName) {
  QComboBox* combo = NewCombo(AParent, AName, 100);
  // Editable, so an account can use a port that is not in the list. For that reason the port goes
  // in through setEditText and comes out through currentText; the current index says nothing
  // reliable about it.
  combo->setEditable(true);
  return combo;
}

// The position in this list is the value kept in the account: Load passes the account's number to
// setCurrentIndex and Save writes currentIndex back. Reordering the entries or inserting one in
// the middle would change what existing accounts mean.
const QStringList kTLSModes = {
    QStringLiteral("TLSを使用しない"), QStringLiteral("TLSを暗黙的に使用"),
    QStringLiteral("要求に従ってTLSを使用"), QStringLiteral("TLSを明示的に使用")};

// The folders a mail can be filed into besides the user's: received and trash.
void AddBuiltInFolders(TMasterList& AList) {
  // Both go in at position 0, so the later one ends up first: the list reads received, trash, then
  // the user's folders. Swapping the two lines swaps what the combo shows.
  AList.Insert(0, std::make_unique<TMailFolder>(mftTrash));
  AList.Insert(0, std::make_unique<TMailFolder>(mftReceived));
}

// The tags are edited as one text, ";" between them, quoted where a tag needs it.
void SetTagDelimiters(TStringList& AList) {
  // Load and Save of the filter page both go through here, so the text that one writes is split by
  // the same rules in the other.
  AList.SetDelimiter(QLatin1Char(';'));
  AList.SetQuoteChar(QLatin1Char('"'));
  AList.SetStrictDelimiter(true);
}

// --- account --------------------------------------------------------------------------------

class TMailAccountPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  // Builds the sheets in tab order. The handler connected on the receive sheet also touches a
  // check box of the SMTP sheet, which does not exist yet at that moment; this works because the
  // handler first runs in Load or on a user's choice, when all four sheets are there.
  void CreateControls() override {
    CreateBasicSheet();
    CreateReceiveSheet();
    CreateSMTPSheet();
    CreateDetailSheet();
  }

  // Fills the lists that do not depend on the account. The first three combos carry the
  // enumerator's number as the value of each line, which Load selects by and Save casts back. The
  // TLS combos carry no values and work by index alone.
  void InitControls() override {
    for (int i = 0; i < ReceiveServerKindCount; ++i)
      AddPickValue(FComboReceiveKind, GetReceiveServerKindCaption(TReceiveServerKind(i)), i);
    for (int i = 0; i < SMTPAuthTypeCount; ++i)
      AddPickValue(FComboSMTPAuthType, GetSMTPAuthTypeCaption(TSMTPAuthType(i)), i);
    for (int i = 0; i < AfterReceiveTypeCount; ++i)
      AddPickValue(FComboAfterReceiveType, GetAfterReceiveTypeCaption(TAfterReceiveType(i)), i);
    FComboReceiveUseTLS->addItems(kTLSModes);
    FComboSMTPUseTLS->addItems(kTLSModes);
    FEBoxReceivePort->addItems({QStringLiteral("110"), QStringLiteral("995")});
    FEBoxSMTPPort->addItems({QStringLiteral("25"), QStringLiteral("465"), QStringLiteral("587")});
  }

  QWidget* Load(TMasterItem& ADraft) override {
    // The cast is unchecked: this page must only ever be given a mail account as its draft.
    auto& account = static_cast<TMailAccount&>(ADraft);
    FEBoxSenderName->setText(account.SenderName());
    FEBoxMailAddress->setText(account.MailAddress());
    FMBoxSignature->setPlainText(account.Signature());
    FEBoxReceiveServer->setText(account.ReceiveServer());
    FEBoxReceiveUser->setText(account.ReceiveUser());
    FEBoxReceivePassword->setText(account.ReceivePassword());
    FEBoxReceiveInterval->setText(QString::number(account.ReceiveInterval()));
    FEBoxDeletePastDays->setText(QString::number(account.DeletePastDays()));
    FCBoxReceiveUseSSL->setChecked(account.ReceiveUseSSL());
    FComboReceiveUseTLS->setCurrentIndex(account.ReceiveUseTLS());
    FEBoxSMTPServer->setText(account.SMTPServer());
    FEBoxSMTPUser->setText(account.SMTPUser());
    FEBoxSMTPPassword->setText(account.SMTPPassword());
    FCBoxPopBeforeSMTP->setChecked(account.PopBeforeSMTP());
    FCBoxSMTPUseSSL->setChecked(account.SMTPUseSSL());
    FComboSMTPUseTLS->setCurrentIndex(account.SMTPUseTLS());
    FEBoxSMTPPort->setEditText(QString::number(account.SMTPPort()));
    // This box stands for one flag in the account's option set, not for a field of its own, unlike
    // the box after it.
    FCBoxUseHotpepper->setChecked(account.Options().Contains(moUseHotpepper));
    FCBoxAutoClearTrashBox->setChecked(account.AutoClearTrashBox());
    // The handlers follow the user; the load runs them itself, then puts back the port
    // the account stores in place of the kind's default.
    SetComboValue(FComboSMTPAuthType, account.SMTPAuthType());
    // The handler reads the combo, so the selection has to be set first. The same goes for the two
    // handlers called below.
    ComboSMTPAuthTypeChange();
    SetComboValue(FComboReceiveKind, account.ReceiveKind());
    ComboReceiveKindChange();
    // Has to stay after ComboReceiveKindChange. For an IMAP account that uses port 993, the
    // handler has just written 143 into the box, and this line brings 993 back. The other way
    // round, opening and saving the account would change its port.
    FEBoxReceivePort->setEditText(QString::number(account.ReceivePort()));
    SetComboValue(FComboAfterReceiveType, account.AfterReceiveType());
    ComboAfterReceiveTypeChange();
    ShowSheet(FSheetReceive);
    ShowSheet(FSheetSMTP);
    ShowSheet(FSheetDetail);
    return FSheetBasic;
  }

  // Only a missing address stops the save. Numbers that cannot be read are not refused here; Save
  // puts a default in their place.
  void Check(TMasterItem&) override {
    if (FEBoxMailAddress->text().isEmpty())
      throw EValidationError(QStringLiteral("メールアドレスが入力されていません"));
  }

  void Save(TMasterItem& ADraft) override {
    auto& account = static_cast<TMailAccount&>(ADraft);
    account.SetSenderName(FEBoxSenderName->text());
    account.SetMailAddress(FEBoxMailAddress->text());
    account.SetSignature(FMBoxSignature->toPlainText());
    account.SetReceiveServer(FEBoxReceiveServer->text());
    account.SetReceiveUser(FEBoxReceiveUser->text());
    account.SetReceivePassword(FEBoxReceivePassword->text());
    // Text that is not a number becomes 15 minutes. A typed 0 is a number and is kept, and by the
    // label beside the box it means no automatic receiving.
    account.SetReceiveInterval(StrToIntDef(FEBoxReceiveInterval->text(), 15));
    // A combo with nothing chosen yields a negative value, which the maximum turns into 0, the
    // first enumerator. The explicit qint64 is needed because the literal 0 and the combo's value
    // have different types, and std::max would not compile without it.
    account.SetAfterReceiveType(
        TAfterReceiveType(std::max<qint64>(0, GetComboValue(FComboAfterReceiveType))));
    account.SetDeletePastDays(StrToIntDef(FEBoxDeletePastDays->text(), 30));
    account.SetReceiveUseSSL(FCBoxReceiveUseSSL->isChecked());
    // currentIndex is -1 when nothing is selected; that is saved as 0, the entry for no TLS.
    account.SetReceiveUseTLS(std::max(0, FComboReceiveUseTLS->currentIndex()));
    account.SetSMTPServer(FEBoxSMTPServer->text());
    account.SetSMTPAuthType(TSMTPAuthType(std::max<qint64>(0, GetComboValue(FComboSMTPAuthType))));
    account.SetSMTPUser(FEBoxSMTPUser->text());
    account.SetSMTPPassword(FEBoxSMTPPassword->text());
    account.SetPopBeforeSMTP(FCBoxPopBeforeSMTP->isChecked());
    account.SetSMTPUseSSL(FCBoxSMTPUseSSL->isChecked());
    account.SetSMTPUseTLS(std::max(0, FComboSMTPUseTLS->currentIndex()));
    account.SetSMTPPort(StrToIntDef(FEBoxSMTPPort->currentText(), 587));
    // Starts from the account's present options and changes one flag, so that other options, which
    // this page does not show, survive the save.
    TMailOptions options = account.Options();
    if (FCBoxUseHotpepper->isChecked())
      options.Include(moUseHotpepper);
    else
      options.Exclude(moUseHotpepper);
    account.SetOptions(options);
    account.SetAutoClearTrashBox(FCBoxAutoClearTrashBox->isChecked());
    // The kind goes in before the port, because the port's fallback asks the account for its kind.
    // With IMAP chosen and "abc" typed as the port, 143 is saved; in the reverse order the default
    // would follow the kind the account had before.
    account.SetReceiveKind(
        TReceiveServerKind(std::max<qint64>(0, GetComboValue(FComboReceiveKind))));
    account.SetReceivePort(
        StrToIntDef(FEBoxReceivePort->currentText(), DefaultReceivePort(account.ReceiveKind())));
    // Ties the account to the current shop. The filter page lists only accounts whose parent key
    // is the shop's key, so an account without it would not be offered there.
    account.SetParentKey(Account().ShopKey());
  }

 private:
  void CreateBasicSheet() {
    FSheetBasic = AddSheet("SheetMailAccountBasic");
    auto* form = new QFormLayout(FSheetBasic);
    FEBoxSenderName = NewEdit(FSheetBasic, QStringLiteral("EBoxSenderName"));
    FEBoxMailAddress = NewEdit(FSheetBasic, QStringLiteral("EBoxMailAddress"));
    FMBoxSignature = new QPlainTextEdit(FSheetBasic);
    FMBoxSignature->setObjectName(QStringLiteral("MBoxSignature"));
    form->addRow(QStringLiteral("差出人"), FEBoxSenderName);
    form->addRow(QStringLiteral("メールアドレス"), FEBoxMailAddress);
    form->addRow(QStringLiteral("署名"), FMBoxSignature);
  }

  void CreateReceiveSheet() {
    QWidget* sheet = FSheetReceive = AddSheet("SheetMailAccountReceive", QStringLiteral("受信"));
    auto* form = new QFormLayout(sheet);
    FEBoxReceiveServer = NewEdit(sheet, QStringLiteral("EBoxReceiveServer"));
    FComboReceiveKind = NewCombo(sheet, QStringLiteral("ComboReceiveKind"), 100);
    FEBoxReceivePort = NewPortCombo(sheet, QStringLiteral("EBoxReceivePort"));
    FEBoxReceiveUser = NewEdit(sheet, QStringLiteral("EBoxReceiveUser"));
    FEBoxReceivePassword = NewPassword(sheet, QStringLiteral("EBoxReceivePassword"));
    FEBoxReceiveInterval = NewEdit(sheet, QStringLiteral("EBoxReceiveInterval"), 64);
    FComboAfterReceiveType = NewCombo(sheet, QStringLiteral("ComboAfterReceiveType"), 160);
    // The number box and its unit label sit in a panel of their own so that
    // ComboAfterReceiveTypeChange can show or hide both with one call.
    FPanelDeletePastDays = new QWidget(sheet);
    FPanelDeletePastDays->setObjectName(QStringLiteral("PanelDeletePastDays"));
    FEBoxDeletePastDays = NewEdit(FPanelDeletePastDays, QStringLiteral("EBoxDeletePastDays"), 64);
    QHBoxLayout* days =
        Row({FEBoxDeletePastDays, NewLabel(FPanelDeletePastDays, QStringLiteral("日"))});
    // Without this the nested layout would add its own margins and the panel would stand out of
    // line with the combo beside it.
    days->setContentsMargins(0, 0, 0, 0);
    // Row returns a layout that has no parent yet. Setting it on the panel hands over ownership,
    // so nothing here deletes it.
    FPanelDeletePastDays->setLayout(days);
    FCBoxReceiveUseSSL =
        NewCheck(sheet, QStringLiteral("CBoxReceiveUseSSL"), QStringLiteral("SSL接続"));
    FComboReceiveUseTLS = NewCombo(sheet, QStringLiteral("ComboReceiveUseTLS"), 160);
    form->addRow(QStringLiteral("受信サーバ"), Row({FEBoxReceiveServer, FComboReceiveKind}));
    // Even a single control goes through Row: the stretch at its end takes up the spare width, and
    // the combo is not drawn out over the whole form.
    form->addRow(QStringLiteral("ポート"), Row({FEBoxReceivePort}));
    form->addRow(QStringLiteral("ユーザ名"), FEBoxReceiveUser);
    form->addRow(QStringLiteral("パスワード"), FEBoxReceivePassword);
    form->addRow(QString(),
                 Row({FEBoxReceiveInterval,
                      NewLabel(sheet, QStringLiteral("分毎に受信する(0の場合は自動受信しない)"))}));
    form->addRow(QStringLiteral("受信後"), Row({FComboAfterReceiveType, FPanelDeletePastDays}));
    form->addRow(QString(), Row({FCBoxReceiveUseSSL, FComboReceiveUseTLS}));
    // The activated signal comes from the user's choice only, not from setting the index in code,
    // which is why Load has to call the handler itself. The combo as context ends the connection
    // when the combo is destroyed; the lambda holds the page's pointer, so the page must live as
    // long as the combo can emit.
    QObject::connect(FComboReceiveKind, &QComboBox::activated, FComboReceiveKind,
                     Guarded([this] { ComboReceiveKindChange(); }));
    QObject::connect(FComboAfterReceiveType, &QComboBox::activated, FComboAfterReceiveType,
                     Guarded([this] { ComboAfterReceiveTypeChange(); }));
  }

  void CreateSMTPSheet() {
    QWidget* sheet = FSheetSMTP = AddSheet("SheetMailAccountSMTP", QStringLiteral("送信"));
    auto* form = new QFormLayout(sheet);
    FEBoxSMTPServer = NewEdit(sheet, QStringLiteral("EBoxSMTPServer"));
    FComboSMTPAuthType = NewCombo(sheet, QStringLiteral("ComboSMTPAuthType"), 160);
    // Holds the user name and password so that ComboSMTPAuthTypeChange can hide them together. The
    // panel takes one row of the outer form and has a form layout of its own inside.
    FPanelSMTPAuth = new QWidget(sheet);
    FPanelSMTPAuth->setObjectName(QStringLiteral("PanelSMTPAuth"));
    auto* auth = new QFormLayout(FPanelSMTPAuth);
    auth->setContentsMargins(0, 0, 0, 0);
    FEBoxSMTPUser = NewEdit(FPanelSMTPAuth, QStringLiteral("EBoxSMTPUser"));
    FEBoxSMTPPassword = NewPassword(FPanelSMTPAuth, QStringLiteral("EBoxSMTPPassword"));
    auth->addRow(QStringLiteral("ユーザ名"), FEBoxSMTPUser);
    auth->addRow(QStringLiteral("パスワード"), FEBoxSMTPPassword);
    // Belongs to the SMTP sheet, but its visibility is decided by the receiving kind chosen on the
    // other sheet, in ComboReceiveKindChange.
    FCBoxPopBeforeSMTP = NewCheck(sheet, QStringLiteral("CBoxPopBeforeSMTP"),
                                  QStringLiteral("送信する前に受信を行う"));
    FCBoxSMTPUseSSL = NewCheck(sheet, QStringLiteral("CBoxSMTPUseSSL"), QStringLiteral("SSL接続"));
    FComboSMTPUseTLS = NewCombo(sheet, QStringLiteral("ComboSMTPUseTLS"), 160);
    FEBoxSMTPPort = NewPortCombo(sheet, QStringLiteral("EBoxSMTPPort"));
    form->addRow(QStringLiteral("送信サーバ(SMTP)"), FEBoxSMTPServer);
    form->addRow(QStringLiteral("ポート"), Row({FEBoxSMTPPort}));
    form->addRow(QStringLiteral("認証"), Row({FComboSMTPAuthType}));
    form->addRow(QString(), FPanelSMTPAuth);
    form->addRow(QString(), FCBoxPopBeforeSMTP);
    form->addRow(QString(), Row({FCBoxSMTPUseSSL, FComboSMTPUseTLS}));
    QObject::connect(FComboSMTPAuthType, &QComboBox::activated, FComboSMTPAuthType,
                     Guarded([this] { ComboSMTPAuthTypeChange(); }));
  }

  void CreateDetailSheet() {
    FSheetDetail = AddSheet("SheetMailAccountDetail", QStringLiteral("詳細"));
    auto* page = new QVBoxLayout(FSheetDetail);
    FCBoxUseHotpepper = NewCheck(FSheetDetail, QStringLiteral("CBoxUseHotpepper"),
                                 QStringLiteral("ホットペッパーの予約メールを受信する"));
    FCBoxAutoClearTrashBox = NewCheck(FSheetDetail, QStringLiteral("CBoxAutoClearTrashBox"),
                                      QStringLiteral("終了時にゴミ箱を空にする"));
    page->addWidget(FCBoxUseHotpepper);
    page->addWidget(FCBoxAutoClearTrashBox);
    page->addStretch(1);
  }

  // Choosing a kind replaces whatever port is in the box, one typed by hand included: IMAP writes
  // 143, and going back to POP writes 110. The box for receiving before sending is offered for POP
  // only. Hiding it leaves its tick as it was, and Save still stores that tick.
  void ComboReceiveKindChange() {
    const auto kind = TReceiveServerKind(std::max<qint64>(0, GetComboValue(FComboReceiveKind)));
    FEBoxReceivePort->setEditText(QString::number(DefaultReceivePort(kind)));
    FCBoxPopBeforeSMTP->setVisible(kind == rskPop);
  }

  // The panel is only hidden, not cleared. Save stores the user name and password whatever the
  // type, so switching to another type and back loses nothing.
  void ComboSMTPAuthTypeChange() {
    FPanelSMTPAuth->setVisible(GetComboValue(FComboSMTPAuthType) == satManual);
  }

  void ComboAfterReceiveTypeChange() {
    FPanelDeletePastDays->setVisible(GetComboValue(FComboAfterReceiveType) == artDeletePastDays);
  }

  // Null until CreateControls has run, so the other methods depend on that call. The controls are
  // children of their sheets or panels, and Qt deletes them with their parents; the page itself
  // frees none of them.
  QWidget* FSheetBasic = nullptr;
  QLineEdit* FEBoxSenderName = nullptr;
  QLineEdit* FEBoxMailAddress = nullptr;
  QPlainTextEdit* FMBoxSignature = nullptr;
  QWidget* FSheetReceive = nullptr;
  QLineEdit* FEBoxReceiveServer = nullptr;
  QComboBox* FComboReceiveKind = nullptr;
  // A combo despite the edit box prefix: its text is read with currentText. FEBoxSMTPPort is the
  // same.
  QComboBox* FEBoxReceivePort = nullptr;
  QLineEdit* FEBoxReceiveUser = nullptr;
  QLineEdit* FEBoxReceivePassword = nullptr;
  QLineEdit* FEBoxReceiveInterval = nullptr;
  QComboBox* FComboAfterReceiveType = nullptr;
  QWidget* FPanelDeletePastDays = nullptr;
  QLineEdit* FEBoxDeletePastDays = nullptr;
  QCheckBox* FCBoxReceiveUseSSL = nullptr;
  QComboBox* FComboReceiveUseTLS = nullptr;
  QWidget* FSheetSMTP = nullptr;
  QLineEdit* FEBoxSMTPServer = nullptr;
  QComboBox* FComboSMTPAuthType = nullptr;
  QWidget* FPanelSMTPAuth = nullptr;
  QLineEdit* FEBoxSMTPUser = nullptr;
  QLineEdit* FEBoxSMTPPassword = nullptr;
  QCheckBox* FCBoxPopBeforeSMTP = nullptr;
  QCheckBox* FCBoxSMTPUseSSL = nullptr;
  QComboBox* FComboSMTPUseTLS = nullptr;
  QComboBox* FEBoxSMTPPort = nullptr;
  QWidget* FSheetDetail = nullptr;
  QCheckBox* FCBoxUseHotpepper = nullptr;
  QCheckBox* FCBoxAutoClearTrashBox = nullptr;
};

// --- filter ---------------------------------------------------------------------------------

class TMailFilterPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    QWidget* sheet = FSheet = AddSheet("SheetMailFilter");
    auto* form = new QFormLayout(sheet);
    FCBoxEnabled = NewCheck(sheet, QStringLiteral("CBoxMailFilterEnabled"), QStringLiteral("有効"));
    FComboAccount = NewCombo(sheet, QStringLiteral("ComboMailFilterAccount"), 160);
    FComboTarget = NewCombo(sheet, QStringLiteral("ComboMailFilterTarget"), 100);
    FEBoxValue = NewEdit(sheet, QStringLiteral("EBoxMailFilterValue"));
    FComboDestinationKind = NewCombo(sheet, QStringLiteral("ComboMailFilterDestinationKind"), 160);
    FComboDestination = NewCombo(sheet, QStringLiteral("ComboMailFilterDestination"), 160);
    // Shown only for a filter that runs a command, with the label and the box hidden or shown as
    // one.
    FPanelCommand = new QWidget(sheet);
    FPanelCommand->setObjectName(QStringLiteral("PanelMailFilterCommand"));
    FEBoxCommand = NewEdit(FPanelCommand, QStringLiteral("EBoxMailFilterCommand"));
    QHBoxLayout* command = Row({NewLabel(FPanelCommand, QStringLiteral("コマンド")), FEBoxCommand});
    command->setContentsMargins(0, 0, 0, 0);
    FPanelCommand->setLayout(command);
    FEBoxTag = NewEdit(sheet, QStringLiteral("EBoxMailFilterTag"));
    form->addRow(QString(), FCBoxEnabled);
    form->addRow(QStringLiteral("アカウント"), FComboAccount);
    form->addRow(QStringLiteral("条件"),
                 Row({FComboTarget, NewLabel(sheet, QStringLiteral("に")), FEBoxValue,
                      NewLabel(sheet, QStringLiteral("が含まれる場合"))}));
    form->addRow(QStringLiteral("処理"), Row({FComboDestinationKind, FComboDestination}));
    form->addRow(QString(), FPanelCommand);
    form->addRow(QStringLiteral("タグを付ける"), FEBoxTag);
    // The clicked signal is not sent by setChecked, so Load can set the box before the lists that
    // UpdateInput needs are filled.
    QObject::connect(FCBoxEnabled, &QCheckBox::clicked, FCBoxEnabled,
                     Guarded([this] { UpdateInput(); }));
    QObject::connect(FComboAccount, &QComboBox::activated, FComboAccount,
                     Guarded([this] { UpdateInput(); }));
    QObject::connect(FComboDestinationKind, &QComboBox::activated, FComboDestinationKind,
                     Guarded([this] { UpdateInput(); }));
    // The picked folder is written to the draft at once, ahead of Save, because UpdateInput
    // refills this combo and selects again from the draft's key. Without it, picking a folder and
    // then clicking the enabled box would bring the earlier folder back.
    QObject::connect(FComboDestination, &QComboBox::activated, FComboDestination, Guarded([this] {
                       if (auto* filter = dynamic_cast<TMailFilter*>(Draft()))
                         filter->SetDestinationKey(GetComboKey(FComboDestination));
                     }));
  }

  void InitControls() override {
    for (TMailFilterTarget target : {mpFromAddress, mpToAddress, mpSubject, mpBody})
      AddPickValue(FComboTarget, GetMailFilterTargetCaption(target), target);
    // The command kind is left out, so a user cannot pick it here. A filter that already has it
    // finds no matching line in the combo, and UpdateInput and Save both treat the missing value
    // as a sign to keep to the draft's own kind.
    for (TMailFilterDestinationKind kind : {mfdkNone, mfdkMoveFolder})
      AddPickValue(FComboDestinationKind, GetMailFilterDestinationKindCaption(kind), kind);
  }

  QWidget* Load(TMasterItem& ADraft) override {
    auto& filter = static_cast<TMailFilter&>(ADraft);
    const QString shopKey = Account().ShopKey();
    // Offers the current shop's accounts that are not deleted. The condition captures the key by
    // reference, so it must not be kept for use after this method returns.
    Database().LoadMasters(QStringLiteral("MAILACCOUNT"), FAccounts,
                           [&shopKey](TMasterItem* AItem) {
                             return !AItem->Deleted() && AItem->ParentKey() == shopKey;
                           });
    FCBoxEnabled->setChecked(filter.Enabled());
    FillMasterCombo(FComboAccount, FAccounts, false);
    // When the filter's account is not among those listed, the first one is selected, so that
    // UpdateInput has an account whose folders it can load. With no accounts at all the combo
    // stays empty, and Check then refuses the filter.
    if (SetComboKey(FComboAccount, filter.MailAccountKey()) < 0 && FComboAccount->count() > 0)
      FComboAccount->setCurrentIndex(0);
    SetComboValue(FComboTarget, filter.Target());
    SetComboValue(FComboDestinationKind, filter.DestinationKind());
    FEBoxValue->setText(filter.Value());
    FEBoxCommand->setText(filter.Command());
    TStringList tags;
    SetTagDelimiters(tags);
    tags.Assign(&filter.Tags());
    FEBoxTag->setText(tags.DelimitedText());
    // Comes last because it reads the account, the kind and the enabled box that were set above.
    UpdateInput();
    return FSheet;
  }

  void Check(TMasterItem&) override {
    if (FComboAccount->currentIndex() < 0)
      throw EValidationError(QStringLiteral("メールアカウントを選択してください"));
    if (FEBoxValue->text().isEmpty())
      throw EValidationError(QStringLiteral("条件を入力してください"));
  }

  void Save(TMasterItem& ADraft) override {
    auto& filter = static_cast<TMailFilter&>(ADraft);
    filter.SetEnabled(FCBoxEnabled->isChecked());
    filter.SetMailAccountKey(GetComboKey(FComboAccount));
    // A target or kind the lists do not offer (a command filter) keeps its stored value.
    const qint64 target = GetComboValue(FComboTarget);
    if (target >= 0) filter.SetTarget(TMailFilterTarget(target));
    filter.SetValue(FEBoxValue->text());
    const qint64 kind = GetComboValue(FComboDestinationKind);
    if (kind >= 0) filter.SetDestinationKind(TMailFilterDestinationKind(kind));
    filter.SetDestinationKey(GetComboKey(FComboDestination));
    filter.SetCommand(FEBoxCommand->text());
    filter.SetShopKey(Account().ShopKey());
    TStringList tags;
    SetTagDelimiters(tags);
    tags.SetDelimitedText(FEBoxTag->text());
    // Tags are replaced, not added to: without clearing, a second save would double them. The text
    // "vip;new" ends up as the two tags vip and new.
    filter.Tags().Clear();
    for (int i = 0; i < tags.Count(); ++i) filter.Tags().Add(tags.Strings(i));
  }

 private:
  // Brings the sheet in line with the chosen account, kind and enabled box. It reloads the folders
  // on each call, even when only the kind or the box changed, and then selects the destination
  // held by the draft. Load ends with it, and the three handlers consist of nothing else.
  void UpdateInput() {
    // The draft can be absent or of another type when a signal arrives; there is nothing to show
    // then.
    auto* filter = dynamic_cast<TMailFilter*>(Draft());
    if (!filter) return;
    const QString accountKey = GetComboKey(FComboAccount);
    Database().LoadMasters(
        QStringLiteral("MAILFOLDER"), FFolders, [&accountKey](TMasterItem* AItem) {
          return !AItem->Deleted() &&
                 static_cast<TMailFolder*>(AItem)->MailAccountKey() == accountKey;
        });
    // The built-in folders are added after the account's own are loaded and before the combo is
    // filled, so they are offered whichever account is chosen.
    AddBuiltInFolders(FFolders);
    FillMasterCombo(FComboDestination, FFolders, true);
    SetComboKey(FComboDestination, filter->DestinationKey());

    const qint64 selected = GetComboValue(FComboDestinationKind);
    // A negative value means that the stored kind has no line in the combo. For a command filter
    // the draft's kind is used instead, so the command panel appears and the folder combo is
    // hidden.
    const auto kind =
        selected < 0 ? filter->DestinationKind() : TMailFilterDestinationKind(selected);
    FPanelCommand->setVisible(kind == mfdkCommand);
    FComboDestination->setVisible(kind == mfdkMoveFolder);
    // The enabled box is not in the list below, so a filter that is switched off can still be
    // switched on again. In a read-only editor the listed controls stay disabled however the box
    // is set.
    const bool enabled = FCBoxEnabled->isChecked() && !ReadOnly();
    for (QWidget* control :
         {static_cast<QWidget*>(FComboAccount), static_cast<QWidget*>(FComboDestination),
          static_cast<QWidget*>(FComboDestinationKind), static_cast<QWidget*>(FComboTarget),
          static_cast<QWidget*>(FEBoxValue), static_cast<QWidget*>(FEBoxCommand),
          static_cast<QWidget*>(FEBoxTag)})
      control->setEnabled(enabled);
  }

  // The shop's accounts and the chosen account's folders, read again at every load.
  TMasterList FAccounts{true};
  // A member and not a local, because the combo's lines are built with the list's own items
  // attached.
  TMasterList FFolders{true};
  QWidget* FSheet = nullptr;
  QCheckBox* FCBoxEnabled = nullptr;
  QComboBox* FComboAccount = nullptr;
  QComboBox* FComboTarget = nullptr;
  QLineEdit* FEBoxValue = nullptr;
  QComboBox* FComboDestinationKind = nullptr;
  QComboBox* FComboDestination = nullptr;
  QWidget* FPanelCommand = nullptr;
  QLineEdit* FEBoxCommand = nullptr;
  QLineEdit* FEBoxTag = nullptr;
};

// --- folder ---------------------------------------------------------------------------------

class TMailFolderPage : public TMasterItemPage {
 public:
  using TMasterItemPage::TMasterItemPage;

  void CreateControls() override {
    FSheet = AddSheet("SheetMailFolder");
    auto* page = new QVBoxLayout(FSheet);
    FComboParent = NewCombo(FSheet, QStringLiteral("ComboMailFolderParent"), 160);
    page->addLayout(Row({NewLabel(FSheet, QStringLiteral("親フォルダ")), FComboParent}));
    FImages = new TImageSelectionList(FSheet);
    FImages->setObjectName(QStringLiteral("FolderImages"));
    // The stretch factor gives the pictures the height that the parent folder row leaves over.
    page->addWidget(FImages, 1);
  }

  void InitControls() override {
    // Without a resource module the list simply stays without pictures. UpdateItems follows the
    // size and the names, so that it works from both.
    if (TResourceModule* resources = ResourceModule()) {
      FImages->SetImageSize(24);
      FImages->SetImageNames(resources->MailFolderImageNames());
      FImages->UpdateItems();
    }
  }

  QWidget* Load(TMasterItem& ADraft) override {
    auto& folder = static_cast<TMailFolder&>(ADraft);
    // The page can be loaded more than once, and an earlier load leaves its handler attached. It
    // is taken off first so that SetSelectedName below cannot reach it.
    FImages->SetOnSelectItem(nullptr);
    const QString accountKey = folder.MailAccountKey();
    // Only folders of the same mail account qualify as parents. The cast in the condition relies
    // on this table yielding mail folders.
    Database().LoadMasters(
        QStringLiteral("MAILFOLDER"), FFolders, [&accountKey](TMasterItem* AItem) {
          return !AItem->Deleted() &&
                 static_cast<TMailFolder*>(AItem)->MailAccountKey() == accountKey;
        });
    // A folder is never offered as a parent of itself or of one of its ancestors.
    RemoveWithDescendants(FFolders, folder.Key());
    AddBuiltInFolders(FFolders);
    FillMasterCombo(FComboParent, FFolders, true);
    SetComboKey(FComboParent, folder.ParentKey());
    FImages->SetSelectedName(folder.ImageName());
    Editor().SetImageName(folder.ImageName());
    // The dialog's picture follows the user's choice, not the load's.
    FImages->SetOnSelectItem([this](TImageSelectionList*, QListWidgetItem*, bool) {
      // The handler outlives this call, so it checks that the draft of the moment is still a
      // folder before touching the picture.
      if (dynamic_cast<TMailFolder*>(Draft())) SetPicture(FImages->SelectedName());
    });
    return FSheet;
  }

  // Only the parent and the picture are written. The mail account is read in Load to choose the
  // folders but is not changed on this page.
  void Save(TMasterItem& ADraft) override {
    auto& folder = static_cast<TMailFolder&>(ADraft);
    folder.SetParentKey(GetComboKey(FComboParent));
    folder.SetImageName(FImages->SelectedName());
  }

 private:
  // The account's folders, read again at every load.
  TMasterList FFolders{true};
  QWidget* FSheet = nullptr;
  QComboBox* FComboParent = nullptr;
  TImageSelectionList* FImages = nullptr;
};

}  // namespace

// The page classes are in an unnamed namespace, so code elsewhere gets them only through these
// functions and sees only the base class.
std::unique_ptr<TMasterItemPage> NewMailAccountPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TMailAccountPage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewMailFilterPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TMailFilterPage>(AEditor);
}

std::unique_ptr<TMasterItemPage> NewMailFolderPage(TMasterItemEditor& AEditor) {
  return MakeMasterItemPage<TMailFolderPage>(AEditor);
}

}  // namespace pelok
