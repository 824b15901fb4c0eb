#pragma once
// The master rows of the mail client: mail accounts (word "MAILACCOUNT"), the folders of
// a mailbox ("MAILFOLDER") and incoming-mail filters ("MAILFILTER"). An account and a
// filter keep their settings in the row's extra-parameter column as name=value lines
// that other programs read too, so that text form is fixed.

#include <QString>
#include <functional>
#include <memory>

#include "lib/masteritems.h"
#include "lib/money.h"

namespace pelok {

class TMail;

// Stored as ordinals (sets as bit masks): keep the declared order.
enum TReceiveServerKind : int { rskPop, rskIMAP };
enum TSMTPAuthType : int { satNone, satSameReceive, satManual };
enum TAfterReceiveType : int { artStore, artDeleteOnReceived, artDeletePastDays };
enum TMailOption : int { moUseHotpepper };
enum TMailFolderType : int {
  mftUsers,
  mftReceived,
  mftDraft,
  mftOut,
  mftSent,
  mftTrash,
  mftFavorite,
  mftImportance,
  mftSystem
};
enum TMailFilterDestinationKind : int { mfdkNone, mfdkMoveFolder, mfdkCommand };
enum TMailFilterTarget : int {
  mpAccount,
  mpFromAddress,
  mpToAddress,
  mpSubject,
  mpBody,
  mpDate,
  mpPriority,
  mpTag,
  mpHeader
};

constexpr int ReceiveServerKindCount = 2;
constexpr int SMTPAuthTypeCount = 3;
constexpr int AfterReceiveTypeCount = 3;
constexpr int MailOptionCount = 1;
constexpr int MailFolderTypeCount = 9;
constexpr int MailFilterDestinationKindCount = 3;
constexpr int MailFilterTargetCount = 9;

using TMailOptions = TEnumSet<TMailOption, MailOptionCount>;

// Bit masks (bit 0 for moUseHotpepper). IntToMailOptions takes the members whose bit
// is set (other bits are ignored) and returns how many it took.
int MailOptionsToInt(TMailOptions AValue);
int IntToMailOptions(int AValue, TMailOptions& ASet);

// Captions; a value outside its enumeration gives an empty text.
QString GetReceiveServerKindCaption(TReceiveServerKind AValue);
QString GetSMTPAuthTypeCaption(TSMTPAuthType AValue);
QString GetAfterReceiveTypeCaption(TAfterReceiveType AValue);
QString GetMailFolderTypeCaption(TMailFolderType AValue);
QString GetMailFilterDestinationKindCaption(TMailFilterDestinationKind AValue);
QString GetMailFilterTargetCaption(TMailFilterTarget AValue);

// Called by a filter whose destination kind is mfdkCommand for every matching mail.
using TMailFilterCommandEvent =
    std::function<void(TObject* Sender, const QString& ACommand, TMail* AMail)>;

// One mail account: where mail is received from and sent through. TLS modes are 0 no
// TLS, 1 implicit, 2 when the server requires it, 3 explicit. The passwords are stored
// (parameter text and JSON) but never shown: neither the information text nor the
// property sheet carries them.
class TMailAccount : public TMasterItem {
  PELOK_ENTITY(TMailAccount)

 public:
  TMailAccount();
  ~TMailAccount() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // The settings as name=value lines, CR LF after each, only the values that differ
  // from the defaults (an empty text is never written). Line breaks inside a value are
  // written as marks ("##<BR>##" for CR LF), so every value reads back as it was; the
  // signature's line breaks read back as CR LF whatever form they had.
  QString ParamsToString() const;
  // Sets every field from the text (a missing or unreadable value gives the default,
  // except Quotation, which is kept); returns the number of lines of S.
  int StringToParams(const QString& S);

  const QString& ReceiveUser() const { return FReceiveUser; }
  void SetReceiveUser(const QString& AValue) { FReceiveUser = AValue; }
  const QString& ReceiveServer() const { return FReceiveServer; }
  void SetReceiveServer(const QString& AValue) { FReceiveServer = AValue; }
  int SMTPPort() const { return FSMTPPort; }
  void SetSMTPPort(int AValue) { FSMTPPort = AValue; }
  const QString& Quotation() const { return FQuotation; }
  void SetQuotation(const QString& AValue) { FQuotation = AValue; }
  const QString& SMTPPassword() const { return FSMTPPassword; }
  void SetSMTPPassword(const QString& AValue) { FSMTPPassword = AValue; }
  const QString& SMTPUser() const { return FSMTPUser; }
  void SetSMTPUser(const QString& AValue) { FSMTPUser = AValue; }
  TSMTPAuthType SMTPAuthType() const { return FSMTPAuthType; }
  void SetSMTPAuthType(TSMTPAuthType AValue) { FSMTPAuthType = AValue; }
  const QString& MailAddress() const { return FMailAddress; }
  void SetMailAddress(const QString& AValue) { FMailAddress = AValue; }
  const QString& SMTPServer() const { return FSMTPServer; }
  void SetSMTPServer(const QString& AValue) { FSMTPServer = AValue; }
  int DeletePastDays() const { return FDeletePastDays; }
  void SetDeletePastDays(int AValue) { FDeletePastDays = AValue; }
  const QString& Signature() const { return FSignature; }
  void SetSignature(const QString& AValue) { FSignature = AValue; }
  TAfterReceiveType AfterReceiveType() const { return FAfterReceiveType; }
  void SetAfterReceiveType(TAfterReceiveType AValue) { FAfterReceiveType = AValue; }
  // Minutes between automatic receives; 0 means no automatic receive.
  int ReceiveInterval() const { return FReceiveInterval; }
  void SetReceiveInterval(int AValue) { FReceiveInterval = AValue; }
  int ReceivePort() const { return FReceivePort; }
  void SetReceivePort(int AValue) { FReceivePort = AValue; }
  bool AutoClearTrashBox() const { return FAutoClearTrashBox; }
  void SetAutoClearTrashBox(bool AValue) { FAutoClearTrashBox = AValue; }
  TReceiveServerKind ReceiveKind() const { return FReceiveKind; }
  // A port still at the old kind's default follows the new kind (110 <-> 143); a port
  // the user chose stays.
  void SetReceiveKind(TReceiveServerKind Value);
  const QString& SenderName() const { return FSenderName; }
  void SetSenderName(const QString& AValue) { FSenderName = AValue; }
  const QString& ReceivePassword() const { return FReceivePassword; }
  void SetReceivePassword(const QString& AValue) { FReceivePassword = AValue; }
  bool PopBeforeSMTP() const { return FPopBeforeSMTP; }
  void SetPopBeforeSMTP(bool AValue) { FPopBeforeSMTP = AValue; }
  TMailOptions Options() const { return FOptions; }
  void SetOptions(TMailOptions AValue) { FOptions = AValue; }
  bool SMTPUseSSL() const { return FSMTPUseSSL; }
  void SetSMTPUseSSL(bool AValue) { FSMTPUseSSL = AValue; }
  bool ReceiveUseSSL() const { return FReceiveUseSSL; }
  void SetReceiveUseSSL(bool AValue) { FReceiveUseSSL = AValue; }
  int ReceiveUseTLS() const { return FReceiveUseTLS; }
  void SetReceiveUseTLS(int AValue) { FReceiveUseTLS = AValue; }
  int SMTPUseTLS() const { return FSMTPUseTLS; }
  void SetSMTPUseTLS(int AValue) { FSMTPUseTLS = AValue; }

  bool EnabledReceive() const { return FReceiveInterval > 0; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  QString FReceiveUser;
  QString FReceiveServer;
  int FSMTPPort = 587;
  QString FQuotation = QStringLiteral(">");
  QString FSMTPPassword;
  QString FSMTPUser;
  TSMTPAuthType FSMTPAuthType = satSameReceive;
  QString FMailAddress;
  QString FSMTPServer;
  int FDeletePastDays = 30;
  QString FSignature;
  TAfterReceiveType FAfterReceiveType = artStore;
  int FReceiveInterval = 0;
  int FReceivePort = 110;
  bool FAutoClearTrashBox = false;
  TReceiveServerKind FReceiveKind = rskPop;
  QString FSenderName;
  QString FReceivePassword;
  bool FPopBeforeSMTP = false;
  TMailOptions FOptions;
  bool FSMTPUseSSL = false;
  bool FReceiveUseSSL = false;
  int FReceiveUseTLS = 0;
  int FSMTPUseTLS = 0;
};

// The relay of the program's own send-only account. It is configuration, not code: the
// application sets it at start-up from the local settings; the defaults stand until then.
struct TDefaultSenderRelay {
  QString MailAddress;
  QString SMTPServer;
  QString SMTPPassword;
};
TDefaultSenderRelay& DefaultSenderRelay();
// The values DefaultSenderRelay has until the settings give others.
TDefaultSenderRelay StandardSenderRelay();

// The program's own send-only account (never stored); the caller owns it.
std::unique_ptr<TMailAccount> CreateDefaultSenderAccount();

// One folder of a mailbox. ParentKey holds the parent folder's key.
class TMailFolder : public TMasterItem {
  PELOK_ENTITY(TMailFolder)

 public:
  TMailFolder();
  explicit TMailFolder(TMailFolderType AType);
  ~TMailFolder() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // A new user folder named S under this one, of the same account and shop; the caller
  // owns it.
  std::unique_ptr<TMailFolder> CreateSubFolder(const QString& S) const;

  const QString& ImageName() const { return FImageName; }
  void SetImageName(const QString& AValue) { FImageName = AValue; }
  TMailFolderType FolderType() const { return FFolderType; }
  // A change of type gives a built-in folder its fixed key ("MAILFOLDER_TRASH", ...)
  // and, but for user and system folders, its caption as name. The same type again
  // changes nothing, so a renamed built-in folder keeps its name.
  void SetFolderType(TMailFolderType Value);
  const QString& MailAccountKey() const { return FMailAccountKey; }
  void SetMailAccountKey(const QString& AValue) { FMailAccountKey = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  QString FImageName = QStringLiteral("folder");
  TMailFolderType FFolderType = mftUsers;
  QString FMailAccountKey;
  QString FShopKey;
};

// A rule for incoming mail: when the mail's Target holds the row's Value, the mail goes
// to DestinationKey, gets the row's Tags and, for mfdkCommand, the command handler runs.
class TMailFilter : public TMasterItem {
  PELOK_ENTITY(TMailFilter)

 public:
  TMailFilter();
  ~TMailFilter() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // Calls OnCommand(this, Command, AMail) when a handler is set.
  virtual void DoCommand(TMail* AMail);
  // Marks AMail as seen by this filter: adds "[" key "]" to its Values.
  virtual void DoApplied(TMail* AMail);
  // True when AMail matches; a match moves it, tags it and runs the command. Every
  // mail an enabled filter looks at is marked, matching or not.
  virtual bool Apply(TMail* AMail);
  // The UPDATE statement that does to the stored mail (by message ID and account) what
  // Apply does to a received one; empty when disabled or with nothing to do. Every
  // value is escaped, LIKE patterns match the value literally.
  virtual QString BuildSQL(const QString& AMessageID, const QString& AAccountKey) const;

  // Name=value lines, CR LF after each, empty values left out; line breaks inside a value
  // are written as marks, as in an account's text.
  QString ParamsToString() const;
  // Sets every field from the text; returns the number of lines of S.
  int StringToParams(const QString& S);

  const QString& DestinationKey() const { return FDestinationKey; }
  void SetDestinationKey(const QString& AValue) { FDestinationKey = AValue; }
  TMailFilterTarget Target() const { return FTarget; }
  void SetTarget(TMailFilterTarget AValue) { FTarget = AValue; }
  const QString& MailAccountKey() const { return FMailAccountKey; }
  void SetMailAccountKey(const QString& AValue) { FMailAccountKey = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  TMailFilterDestinationKind DestinationKind() const { return FDestinationKind; }
  void SetDestinationKind(TMailFilterDestinationKind AValue) { FDestinationKind = AValue; }
  const QString& Command() const { return FCommand; }
  void SetCommand(const QString& AValue) { FCommand = AValue; }
  const TMailFilterCommandEvent& OnCommand() const { return FOnCommand; }
  void SetOnCommand(TMailFilterCommandEvent AValue) { FOnCommand = std::move(AValue); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  bool Matches(const TMail& AMail) const;

  QString FDestinationKey;
  TMailFilterTarget FTarget = mpSubject;
  QString FMailAccountKey;
  QString FShopKey;
  TMailFilterDestinationKind FDestinationKind = mfdkMoveFolder;
  QString FCommand;
  TMailFilterCommandEvent FOnCommand;
  bool FEnabled = true;
};

}  // namespace pelok
