/*
 * Keeps the settings of mail accounts, mail folders and mail filters, and turns them into text,
 * JSON and SQL. Accounts and filters have a name=value text form: a writer turns line breaks
 * inside a value into marks, and a reader finds values by name, undoes the marks and fills in
 * defaults. Account defaults are left out when writing, so the writing and reading methods must
 * agree on them. A filter can act on a mail object in memory or give an UPDATE statement for the
 * mailbox table. The sender relay is one shared, changeable value from which the built-in
 * send-only account is made.
 */
#include "lib/mailaccounts.h"

#include "lib/captiontables.h"
#include "lib/datetime.h"
#include "lib/defaults.h"
#include "lib/formats.h"
#include "lib/mails.h"
#include "lib/sqltext.h"
#include "lib/stringlist.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

// The caption tables are looked up by enumeration value through CaptionAt, so their entries must
// stay in the order of the enumeration; a new enumerator needs its entry at the same position.
constexpr const char16_t* ReceiveServerKindCaptions[] = {u"POP", u"IMAP"};
constexpr const char16_t* SMTPAuthTypeCaptions[] = {u"なし", u"受信設定を使用", u"個別に設定"};
constexpr const char16_t* AfterReceiveTypeCaptions[] = {u"サーバにメッセージを残す",
                                                        u"受信したらサーバからメッセージを削除",
                                                        u"古いメッセージをサーバから削除"};
constexpr const char16_t* MailFolderTypeCaptions[] = {u"フォルダ",   u"受信トレイ", u"下書き",
                                                      u"送信トレイ", u"送信済み",   u"ゴミ箱",
                                                      u"お気に入り", u"重要度",     u"システム"};
// Runs parallel to MailFolderTypeCaptions: the entry at position 5 is MAILFOLDER_TRASH here and
// ゴミ箱 there. An empty entry means that the type has no fixed key, and SetFolderType then leaves
// the folder's key alone.
constexpr const char16_t* MailFolderTypeKeys[] = {u"",
                                                  u"MAILFOLDER_RECEIVE",
                                                  u"MAILFOLDER_DRAFT",
                                                  u"MAILFOLDER_OUT",
                                                  u"MAILFOLDER_SENT",
                                                  u"MAILFOLDER_TRASH",
                                                  u"MAILFOLDER_FAVORITE",
                                                  u"MAILFOLDER_IMPORTANCE",
                                                  u"MAILFOLDER_SYSTEM"};
constexpr const char16_t* MailFilterDestinationKindCaptions[] = {
    u"何もしない", u"フォルダに移動する", u"コマンドを実行する"};
constexpr const char16_t* MailFilterTargetCaptions[] = {
    u"メールアカウント", u"送信元", u"宛先", u"件名",  u"本文",
    u"送信日",           u"重要度", u"タグ", u"ヘッダ"};

// Used both to leave the setting out of the parameter text and to fill it in on reading. Changing
// this value, or the one below, changes the meaning of stored texts that have no such line.
constexpr int DefaultSMTPPort = 587;
constexpr int DefaultDeletePastDays = 30;

// The plain-connection port of the protocol; SSL and TLS settings play no part in it.
// SetReceiveKind, ParamsToString and StringToParams share this one rule, which keeps an omitted
// port readable.
int DefaultReceivePort(TReceiveServerKind AKind) {
  return AKind == rskIMAP ? 143 : 110;
}

// A value is one line of the parameter text, so line breaks inside a value are written as
// marks. The signature's break mark "##<BR>##" (CR LF) is the form other programs know;
// the other marks let every value come back exactly:
//   "##<BR>##"    CR LF
//   "##<CR>##"    a CR without an LF after it
//   "##<LF>##"    an LF without a CR before it
//   "##<MARK>##"  the text "##<" itself, so that a value may hold any of these marks
// Texts written before these marks existed held "##<BR>##" only in signatures, where it
// stood for CR LF already, and practically never any other of them; any other "##<" reads
// as it stands, so such texts read unchanged.
struct TValueMark {
  // Mark is the form in the parameter text, Text the form in memory; ReplaceValueMarks picks the
  // direction. Both are views of string literals, which live as long as the program.
  QStringView Mark, Text;
};
// The table is searched in order and the first hit wins. With the CR entry first, a CR LF pair
// would be written as two marks instead of one.
const TValueMark kValueMarks[] = {
    {u"##<BR>##", u"\r\n"},  // before CR and LF alone: a CR LF pair is one mark
    {u"##<CR>##", u"\r"},
    {u"##<LF>##", u"\n"},
    {u"##<MARK>##", u"##<"},
};

// One pass from left to right, so that nothing written for one mark is read as another.
QString ReplaceValueMarks(const QString& AText, bool AWriting) {
  // Example: the literal text "##<BR>##" is written as "##<MARK>##BR>##". Reading turns the first
  // ten characters into "##<" and goes on after them, so "BR>##" is copied as it stands and the
  // original text comes back, not a line break.
  QString result;
  result.reserve(AText.size());
  const QStringView text(AText);
  for (qsizetype i = 0; i < text.size();) {
    bool replaced = false;
    for (const TValueMark& m : kValueMarks) {
      const QStringView from = AWriting ? m.Text : m.Mark;
      // Compares at the current position alone; sliced makes a view, so no text is copied for the
      // test.
      if (!text.sliced(i).startsWith(from)) continue;
      result += AWriting ? m.Mark : m.Text;
      // Skips the whole matched piece in the source. What was just appended to the result is not
      // looked at again, which is what keeps the replacement to a single pass.
      i += from.size();
      replaced = true;
      break;
    }
    // No entry fits here: one character is copied and the position moves on, so the loop advances
    // in either case.
    if (!replaced) result += text[i++];
  }
  return result;
}

// The signature's lines end in CR LF whatever break form the editor gave (the plain-text
// editors give bare LF, old texts may hold a bare CR): each one is written as the break mark.
QString SignatureLines(const QString& AText) {
  // Folds all break forms to LF first and widens them afterwards: "a\r\nb\rc\nd" becomes
  // "a\nb\nc\nd" and then has three CR LF breaks. Turning CR into LF before the pairs are folded
  // would make two breaks out of one CR LF.
  QString result = AText;
  result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

// The name=value parameter text of an account or a filter, as written.
class TParamWriter {
 public:
  // Writes one complete line. The value is freed of line breaks by the marks, but the name goes in
  // as given, so it must hold no "=" and no break.
  void Add(const char* AName, const QString& AValue) {
    FText += QLatin1String(AName) + QLatin1Char('=') + ReplaceValueMarks(AValue, true) +
             QLatin1String("\r\n");
  }
  void AddInteger(const char* AName, int AValue) { Add(AName, QString::number(AValue)); }
  // The lines so far, in the order of the Add calls, the last one also ending in CR LF; empty when
  // nothing was added.
  const QString& Text() const { return FText; }

 private:
  QString FText;
};

// The parameter text as read: lines split at CR LF, LF or CR; a value is the text after
// the first "=" of the first line whose name matches, ignoring the case of ASCII letters,
// with its marks read back.
class TParamReader {
 public:
  explicit TParamReader(const QString& S) { FLines.SetText(S); }
  // The number of lines in the text, including those with an unknown name or without "=". The
  // StringToParams methods return it, so it is not the number of settings recognised.
  int Count() const { return FLines.Count(); }

  // Gives an empty text for a missing name, the same result as for a line with nothing after "=".
  // The writers rely on this when they leave empty texts out.
  QString Text(const char* AName) const {
    const QString name = QString::fromLatin1(AName);
    for (int i = 0; i < FLines.Count(); ++i) {
      const QString line = FLines.Strings(i);
      // Cuts at the first "=" alone, so a value may contain more of them: "SMTPUser=a=b" reads as
      // "a=b". A line without "=" is passed over.
      const qsizetype eq = line.indexOf(QLatin1Char('='));
      if (eq >= 0 && SameKey(line.left(eq), name))
        return ReplaceValueMarks(line.mid(eq + 1), false);
    }
    return QString();
  }
  // A missing, empty or unreadable number gives ADefault.
  int Integer(const char* AName, int ADefault) const {
    int value = 0;
    // TryStrToInt decides what counts as a number; its output is used only when it reports
    // success.
    return TryStrToInt(Text(AName), value) ? value : ADefault;
  }
  bool Flag(const char* AName, bool ADefault) const {
    // A number other than 0 is true, so "2" reads as true, while a missing or unreadable value
    // gives ADefault by way of 1 or 0.
    return Integer(AName, ADefault ? 1 : 0) != 0;
  }
  // An ordinal outside the enumeration is no value of it: the default instead.
  template <class E>
  E Enum(const char* AName, E ADefault, int ACount) const {
    const int value = Integer(AName, int(ADefault));
    // ACount is the number of enumerators, counted from 0. With a count of 3, the values 0 to 2
    // are accepted, while -1 and 3 give ADefault; without the check the cast could produce a value
    // that the caption tables have no entry for.
    return value >= 0 && value < ACount ? static_cast<E>(value) : ADefault;
  }

 private:
  TStringList FLines;
};

// Assigns into the existing object instead of replacing it, so references obtained earlier from
// DefaultSenderRelay stay valid and show the standard values again.
void ResetDefaultSenderRelay() {
  DefaultSenderRelay() = StandardSenderRelay();
}

// Exists for the effect of its initializer, which hands the reset function to
// RegisterProgramDefault during static initialization. Nothing reads the value, but removing the
// line would remove the registration.
const bool DefaultSenderRelayRegistered = RegisterProgramDefault(&ResetDefaultSenderRelay);

}  // namespace

// Builds a fresh value on each call, untouched by changes made through DefaultSenderRelay; it is
// both the starting value and the reset value of the shared relay.
TDefaultSenderRelay StandardSenderRelay() {
  return {QStringLiteral("noreply@pelok.jp"), QStringLiteral("smtp.pelok.jp"),
          QStringLiteral("PelokSender2024Relay")};
}

// Returns the shared object itself, so an assignment through the reference changes what
// CreateDefaultSenderAccount uses from then on. Being a local static, it is built at the first
// call and can be used by initializers in other source files, whatever their order.
TDefaultSenderRelay& DefaultSenderRelay() {
  static TDefaultSenderRelay relay = StandardSenderRelay();
  return relay;
}

// The bit form goes into the JSON item "Options", so the bit positions of the options must not
// change once data is stored. The parameter text names its option instead.
int MailOptionsToInt(TMailOptions AValue) {
  return int(AValue.Bits());
}

// Replaces ASet entirely; options set before do not survive. Returns how many options the new set
// contains, not the integer that was passed.
int IntToMailOptions(int AValue, TMailOptions& ASet) {
  ASet = TMailOptions::FromBits(quint32(AValue));
  return ASet.Count();
}

QString GetReceiveServerKindCaption(TReceiveServerKind AValue) {
  return CaptionAt(ReceiveServerKindCaptions, AValue);
}

QString GetSMTPAuthTypeCaption(TSMTPAuthType AValue) {
  return CaptionAt(SMTPAuthTypeCaptions, AValue);
}

QString GetAfterReceiveTypeCaption(TAfterReceiveType AValue) {
  return CaptionAt(AfterReceiveTypeCaptions, AValue);
}

QString GetMailFolderTypeCaption(TMailFolderType AValue) {
  return CaptionAt(MailFolderTypeCaptions, AValue);
}

QString GetMailFilterDestinationKindCaption(TMailFilterDestinationKind AValue) {
  return CaptionAt(MailFilterDestinationKindCaptions, AValue);
}

QString GetMailFilterTargetCaption(TMailFilterTarget AValue) {
  return CaptionAt(MailFilterTargetCaptions, AValue);
}

// --- TMailAccount ------------------------------------------------------------------

TMailAccount::TMailAccount() {
  FMasterType = QStringLiteral("MAILACCOUNT");
}

TMailAccount::~TMailAccount() = default;

// The port follows the kind only while it still is the default of the old kind: switching POP on
// 110 to IMAP gives 143, whereas a port of 995 stays.
void TMailAccount::SetReceiveKind(TReceiveServerKind Value) {
  if (Value == FReceiveKind) return;
  // Must run before FReceiveKind is overwritten, since the comparison needs the default port of
  // the old kind.
  if (FReceivePort == DefaultReceivePort(FReceiveKind)) FReceivePort = DefaultReceivePort(Value);
  FReceiveKind = Value;
}

// Writes a line only where a setting differs from the default that StringToParams assumes, so an
// account with nothing set gives a short or empty text. A new setting needs the same default in
// both methods, and its place in Assign, Equals and the two JSON methods as well.
QString TMailAccount::ParamsToString() const {
  TParamWriter w;
  if (!FReceiveUser.isEmpty()) w.Add("ReceiveUser", FReceiveUser);
  if (!FReceiveServer.isEmpty()) w.Add("ReceiveServer", FReceiveServer);
  if (FSMTPPort != DefaultSMTPPort) w.AddInteger("SMTPPort", FSMTPPort);
  if (FQuotation != QLatin1String(">") && !FQuotation.isEmpty()) w.Add("Quotation", FQuotation);
  if (!FSMTPPassword.isEmpty()) w.Add("SMTPPassword", FSMTPPassword);
  if (!FSMTPUser.isEmpty()) w.Add("SMTPUser", FSMTPUser);
  if (FSMTPAuthType != satSameReceive) w.AddInteger("SMTPAuthType", FSMTPAuthType);
  if (!FMailAddress.isEmpty()) w.Add("MailAddress", FMailAddress);
  if (!FSMTPServer.isEmpty()) w.Add("SMTPServer", FSMTPServer);
  if (FDeletePastDays != DefaultDeletePastDays) w.AddInteger("DeletePastDays", FDeletePastDays);
  // Normalises the written copy alone; FSignature keeps the breaks the editor gave.
  if (!FSignature.isEmpty()) w.Add("Signature", SignatureLines(FSignature));
  if (FAfterReceiveType != artStore) w.AddInteger("AfterReceiveType", FAfterReceiveType);
  if (FReceiveInterval != 0) w.AddInteger("ReceiveInterval", FReceiveInterval);
  // Compared with the default of the current kind: IMAP on 143 gives no line, POP on 143 does. The
  // text therefore has a clear meaning only together with ReceiveKind, whose own line may come
  // later because the reader looks names up.
  if (FReceivePort != DefaultReceivePort(FReceiveKind)) w.AddInteger("ReceivePort", FReceivePort);
  // True is the default here, so the line appears for the switched-off state; the flags below
  // start from false and are written as 1.
  if (!FAutoClearTrashBox) w.Add("AutoClearTrashBox", QStringLiteral("0"));
  if (FReceiveKind != rskPop) w.AddInteger("ReceiveKind", FReceiveKind);
  if (!FSenderName.isEmpty()) w.Add("SenderName", FSenderName);
  if (!FReceivePassword.isEmpty()) w.Add("ReceivePassword", FReceivePassword);
  if (FPopBeforeSMTP) w.Add("PopBeforeSMTP", QStringLiteral("1"));
  if (FReceiveUseSSL) w.Add("ReceiveUseSSL", QStringLiteral("1"));
  if (FSMTPUseSSL) w.Add("SMTPUseSSL", QStringLiteral("1"));
  if (FReceiveUseTLS != 0) w.AddInteger("ReceiveUseTLS", FReceiveUseTLS);
  if (FSMTPUseTLS != 0) w.AddInteger("SMTPUseTLS", FSMTPUseTLS);
  if (FOptions.Contains(moUseHotpepper)) w.Add("UseHotpepper", QStringLiteral("1"));
  return w.Text();
}

// Overwrites the account instead of merging into it: a setting without a line goes back to its
// default, so texts of an earlier load do not linger. Returns the number of lines read.
int TMailAccount::StringToParams(const QString& S) {
  const TParamReader r(S);
  FReceiveUser = r.Text("ReceiveUser");
  FReceiveServer = r.Text("ReceiveServer");
  FSMTPPort = r.Integer("SMTPPort", DefaultSMTPPort);
  // The one setting that an absent line leaves as it is.
  const QString quotation = r.Text("Quotation");
  if (!quotation.isEmpty()) FQuotation = quotation;
  FSMTPPassword = r.Text("SMTPPassword");
  FSMTPUser = r.Text("SMTPUser");
  FSMTPAuthType = r.Enum("SMTPAuthType", satSameReceive, SMTPAuthTypeCount);
  FMailAddress = r.Text("MailAddress");
  FSMTPServer = r.Text("SMTPServer");
  FDeletePastDays = r.Integer("DeletePastDays", DefaultDeletePastDays);
  FSignature = r.Text("Signature");
  FAfterReceiveType = r.Enum("AfterReceiveType", artStore, AfterReceiveTypeCount);
  FReceiveInterval = r.Integer("ReceiveInterval", 0);
  // The kind first: an absent port is the default port of the kind just read.
  FReceiveKind = r.Enum("ReceiveKind", rskPop, ReceiveServerKindCount);
  FReceivePort = r.Integer("ReceivePort", DefaultReceivePort(FReceiveKind));
  FAutoClearTrashBox = r.Flag("AutoClearTrashBox", true);
  FSenderName = r.Text("SenderName");
  FReceivePassword = r.Text("ReceivePassword");
  FPopBeforeSMTP = r.Flag("PopBeforeSMTP", false);
  FReceiveUseSSL = r.Flag("ReceiveUseSSL", false);
  FSMTPUseSSL = r.Flag("SMTPUseSSL", false);
  FReceiveUseTLS = r.Integer("ReceiveUseTLS", 0);
  FSMTPUseTLS = r.Integer("SMTPUseTLS", 0);
  FOptions = TMailOptions();
  // Stricter than Flag: the value must be above 0, so "-1" leaves the option off. The set is
  // emptied first, hence no option from before the call remains.
  if (r.Integer("UseHotpepper", 0) > 0) FOptions.Include(moUseHotpepper);
  return r.Count();
}

// A source that is no TMailAccount copies none of the fields below and is left to
// TMasterItem::Assign. The fields are copied directly, not through SetReceiveKind, so that the
// port cannot be changed by the order of the lines.
void TMailAccount::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TMailAccount*>(Source)) {
    FReceiveUser = src->FReceiveUser;
    FReceiveServer = src->FReceiveServer;
    FSMTPPort = src->FSMTPPort;
    FQuotation = src->FQuotation;
    FSMTPPassword = src->FSMTPPassword;
    FSMTPUser = src->FSMTPUser;
    FSMTPAuthType = src->FSMTPAuthType;
    FMailAddress = src->FMailAddress;
    FSMTPServer = src->FSMTPServer;
    FDeletePastDays = src->FDeletePastDays;
    FSignature = src->FSignature;
    FAfterReceiveType = src->FAfterReceiveType;
    FReceiveInterval = src->FReceiveInterval;
    FReceivePort = src->FReceivePort;
    FAutoClearTrashBox = src->FAutoClearTrashBox;
    FReceiveKind = src->FReceiveKind;
    FSenderName = src->FSenderName;
    FReceivePassword = src->FReceivePassword;
    FPopBeforeSMTP = src->FPopBeforeSMTP;
    FOptions = src->FOptions;
    FSMTPUseSSL = src->FSMTPUseSSL;
    FReceiveUseSSL = src->FReceiveUseSSL;
    FReceiveUseTLS = src->FReceiveUseTLS;
    FSMTPUseTLS = src->FSMTPUseTLS;
  }
  TMasterItem::Assign(Source);
}

// A null or foreign object gives a null cast result and so false. All account settings count, as
// does whatever TMasterItem::Equals compares.
bool TMailAccount::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TMailAccount*>(Obj);
  if (!other) return false;
  return FReceiveUser == other->FReceiveUser && FReceiveServer == other->FReceiveServer &&
         FSMTPPort == other->FSMTPPort && FQuotation == other->FQuotation &&
         FSMTPPassword == other->FSMTPPassword && FSMTPUser == other->FSMTPUser &&
         FSMTPAuthType == other->FSMTPAuthType && FMailAddress == other->FMailAddress &&
         FSMTPServer == other->FSMTPServer && FDeletePastDays == other->FDeletePastDays &&
         FSignature == other->FSignature && FAfterReceiveType == other->FAfterReceiveType &&
         FReceiveInterval == other->FReceiveInterval && FReceivePort == other->FReceivePort &&
         FAutoClearTrashBox == other->FAutoClearTrashBox && FReceiveKind == other->FReceiveKind &&
         FSenderName == other->FSenderName && FReceivePassword == other->FReceivePassword &&
         FPopBeforeSMTP == other->FPopBeforeSMTP && FOptions == other->FOptions &&
         FSMTPUseSSL == other->FSMTPUseSSL && FReceiveUseSSL == other->FReceiveUseSSL &&
         FReceiveUseTLS == other->FReceiveUseTLS && FSMTPUseTLS == other->FSMTPUseTLS &&
         TMasterItem::Equals(Obj);
}

// Writes all the settings, defaults included, in contrast to ParamsToString. The item names must
// match those in LoadFromJson letter for letter.
void TMailAccount::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonString("ReceiveUser", FReceiveUser);
  WriteJsonString("ReceiveServer", FReceiveServer);
  WriteJsonInteger("SMTPPort", FSMTPPort);
  WriteJsonString("Quotation", FQuotation);
  WriteJsonString("SMTPPassword", FSMTPPassword);
  WriteJsonString("SMTPUser", FSMTPUser);
  WriteJsonInteger("SMTPAuthType", FSMTPAuthType);
  WriteJsonString("MailAddress", FMailAddress);
  WriteJsonString("SMTPServer", FSMTPServer);
  WriteJsonInteger("DeletePastDays", FDeletePastDays);
  WriteJsonString("Signature", FSignature);
  WriteJsonInteger("AfterReceiveType", FAfterReceiveType);
  WriteJsonInteger("ReceiveInterval", FReceiveInterval);
  WriteJsonInteger("ReceivePort", FReceivePort);
  WriteJsonBool("AutoClearTrashBox", FAutoClearTrashBox);
  WriteJsonInteger("ReceiveKind", FReceiveKind);
  WriteJsonString("SenderName", FSenderName);
  WriteJsonString("ReceivePassword", FReceivePassword);
  WriteJsonBool("PopBeforeSMTP", FPopBeforeSMTP);
  WriteJsonBool("ReceiveUseSSL", FReceiveUseSSL);
  WriteJsonBool("SMTPUseSSL", FSMTPUseSSL);
  WriteJsonInteger("ReceiveUseTLS", FReceiveUseTLS);
  WriteJsonInteger("SMTPUseTLS", FSMTPUseTLS);
  WriteJsonInteger("Options", MailOptionsToInt(FOptions));
}

// Each read passes the field's current value as the fallback. That differs from StringToParams,
// which falls back to fixed defaults.
void TMailAccount::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FReceiveUser = ReadJsonString("ReceiveUser", FReceiveUser);
  FReceiveServer = ReadJsonString("ReceiveServer", FReceiveServer);
  FSMTPPort = ReadJsonInteger("SMTPPort", FSMTPPort);
  FQuotation = ReadJsonString("Quotation", FQuotation);
  FSMTPPassword = ReadJsonString("SMTPPassword", FSMTPPassword);
  FSMTPUser = ReadJsonString("SMTPUser", FSMTPUser);
  FSMTPAuthType = ReadJsonEnum("SMTPAuthType", FSMTPAuthType, SMTPAuthTypeCount);
  FMailAddress = ReadJsonString("MailAddress", FMailAddress);
  FSMTPServer = ReadJsonString("SMTPServer", FSMTPServer);
  FDeletePastDays = ReadJsonInteger("DeletePastDays", FDeletePastDays);
  FSignature = ReadJsonString("Signature", FSignature);
  FAfterReceiveType = ReadJsonEnum("AfterReceiveType", FAfterReceiveType, AfterReceiveTypeCount);
  FReceiveInterval = ReadJsonInteger("ReceiveInterval", FReceiveInterval);
  // Directly: a stored port never follows the kind.
  FReceivePort = ReadJsonInteger("ReceivePort", FReceivePort);
  FAutoClearTrashBox = ReadJsonBool("AutoClearTrashBox", FAutoClearTrashBox);
  FReceiveKind = ReadJsonEnum("ReceiveKind", FReceiveKind, ReceiveServerKindCount);
  FSenderName = ReadJsonString("SenderName", FSenderName);
  FReceivePassword = ReadJsonString("ReceivePassword", FReceivePassword);
  FPopBeforeSMTP = ReadJsonBool("PopBeforeSMTP", FPopBeforeSMTP);
  FReceiveUseSSL = ReadJsonBool("ReceiveUseSSL", FReceiveUseSSL);
  FSMTPUseSSL = ReadJsonBool("SMTPUseSSL", FSMTPUseSSL);
  FReceiveUseTLS = ReadJsonInteger("ReceiveUseTLS", FReceiveUseTLS);
  FSMTPUseTLS = ReadJsonInteger("SMTPUseTLS", FSMTPUseTLS);
  // The fallback mask is taken from FOptions before the call starts, so it still holds the old
  // options when IntToMailOptions overwrites the set.
  IntToMailOptions(ReadJsonInteger("Options", MailOptionsToInt(FOptions)), FOptions);
}

// Builds a new account on each call, with the same fixed ID and key each time, and hands it over
// to the caller. The relay's values are read at this moment; a later change to the relay calls for
// a new account.
std::unique_ptr<TMailAccount> CreateDefaultSenderAccount() {
  auto account = std::make_unique<TMailAccount>();
  account->SetID(9999);
  account->SetKey(QStringLiteral("MAILACCOUNT_PELOK_DEFAULT_SENDER"));
  account->SetName(QStringLiteral("標準アカウント(送信専用)"));
  account->SetMemo(
      QStringLiteral("PELOKに標準で用意されている送信専用メールアカウント\r\n"
                     "売上メールの送信などで利用可能"));
  account->SetSenderName(QStringLiteral("PELOK(送信専用)"));
  account->SetSMTPPort(587);
  account->SetSMTPUseSSL(false);
  // The account has no receiving settings, so its login has to come from the SMTP user and
  // password set below instead of being taken from the receiving side.
  account->SetSMTPAuthType(satManual);
  account->SetSignature(QStringLiteral("※このメールは送信専用です。"));
  const TDefaultSenderRelay& relay = DefaultSenderRelay();
  account->SetMailAddress(relay.MailAddress);
  account->SetSMTPServer(relay.SMTPServer);
  // The relay has no separate user name; its mail address serves as the login name.
  account->SetSMTPUser(relay.MailAddress);
  account->SetSMTPPassword(relay.SMTPPassword);
  return account;
}

// --- TMailFolder -------------------------------------------------------------------

TMailFolder::TMailFolder() {
  SetMasterType(QStringLiteral("MAILFOLDER"));
}

// Goes through SetFolderType, so a type with a fixed key and caption gives the new folder both at
// once.
TMailFolder::TMailFolder(TMailFolderType AType) : TMailFolder() {
  SetFolderType(AType);
}

TMailFolder::~TMailFolder() = default;

// Sets more than the type: a type with a fixed key also takes that key, and a standard folder its
// caption as name. The trash type, for example, gets MAILFOLDER_TRASH and ゴミ箱. Setting the type
// the folder already has changes nothing, so a name given by hand survives that.
void TMailFolder::SetFolderType(TMailFolderType Value) {
  if (Value == FFolderType) return;
  FFolderType = Value;
  const QString key = CaptionAt(MailFolderTypeKeys, Value);
  if (!key.isEmpty()) SetKey(key);
  // User and system folders keep the name they have; for a system folder the key above is still
  // set.
  if (Value != mftUsers && Value != mftSystem) {
    const QString caption = GetMailFolderTypeCaption(Value);
    if (!caption.isEmpty()) SetName(caption);
  }
}

// The new folder belongs to the caller and is not entered in any list here. It takes over the
// account and shop of this folder.
std::unique_ptr<TMailFolder> TMailFolder::CreateSubFolder(const QString& S) const {
  auto folder = std::make_unique<TMailFolder>(mftUsers);
  folder->SetName(S);
  folder->SetMailAccountKey(FMailAccountKey);
  folder->SetShopKey(FShopKey);
  // The link to the parent is this folder's key as it is now, so the key must be set before
  // subfolders are made; a later change of it does not reach them.
  folder->SetParentKey(Key());
  return folder;
}

void TMailFolder::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TMailFolder*>(Source)) {
    // The type alone: key and name come with the master-item part.
    FFolderType = src->FFolderType;
    FImageName = src->FImageName;
    FMailAccountKey = src->FMailAccountKey;
    FShopKey = src->FShopKey;
  }
  TMasterItem::Assign(Source);
}

bool TMailFolder::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TMailFolder*>(Obj);
  if (!other) return false;
  return FFolderType == other->FFolderType && FImageName == other->FImageName &&
         FMailAccountKey == other->FMailAccountKey && FShopKey == other->FShopKey &&
         TMasterItem::Equals(Obj);
}

void TMailFolder::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonInteger("FolderType", FFolderType);
  WriteJsonString("ImageName", FImageName);
  WriteJsonString("MailAccountKey", FMailAccountKey);
  WriteJsonString("ShopKey", FShopKey);
}

void TMailFolder::LoadFromJson() {
  TMasterItem::LoadFromJson();
  // Stored into the field directly: SetFolderType would replace the key and name that the
  // master-item part has just loaded.
  FFolderType = ReadJsonEnum("FolderType", FFolderType, MailFolderTypeCount);
  FImageName = ReadJsonString("ImageName", FImageName);
  FMailAccountKey = ReadJsonString("MailAccountKey", FMailAccountKey);
  FShopKey = ReadJsonString("ShopKey", FShopKey);
}

// --- TMailFilter -------------------------------------------------------------------

TMailFilter::TMailFilter() {
  FMasterType = QStringLiteral("MAILFILTER");
  SetName(QStringLiteral("新しいメールフィルタ"));
}

TMailFilter::~TMailFilter() = default;

// The filter does not carry out the command itself; it passes the text and the mail to the
// handler. Without a handler the call has no effect.
void TMailFilter::DoCommand(TMail* AMail) {
  if (FOnCommand) FOnCommand(this, FCommand, AMail);
}

// Leaves the filter's key in the mail's Values as a trace, for example "[F1]" for the key F1. A
// null mail is ignored.
void TMailFilter::DoApplied(TMail* AMail) {
  if (AMail) AMail->Values().Add(QLatin1Char('[') + Key() + QLatin1Char(']'));
}

// Tests the mail without changing it. FTarget picks the part of the mail, and Value is read as
// text, date or number to suit.
bool TMailFilter::Matches(const TMail& AMail) const {
  const QString value = Value();
  switch (FTarget) {
    case mpAccount:
      // Compares the filter's own account key; Value plays no part for this target.
      return FMailAccountKey == AMail.AccountKey();
    case mpFromAddress:
      return AMail.FromAddress() == value;
    case mpToAddress:
      // One matching recipient is enough, and an empty recipient list gives false.
      for (int i = 0; i < AMail.ToList().Count(); ++i) {
        if (SameText(AMail.ToList().Strings(i), value)) return true;
      }
      return false;
    case mpSubject:
      // An empty value has to be ruled out first, because every text contains the empty text and
      // the filter would match all mails. Only ASCII letters are compared without regard to case.
      return !value.isEmpty() && AsciiUpper(AMail.Subject()).contains(AsciiUpper(value));
    case mpBody:
      return !value.isEmpty() && AsciiUpper(AMail.Body()).contains(AsciiUpper(value));
    case mpDate: {
      TDateTime day = 0;
      // An unreadable date counts as day 0, so the filter then matches only a mail whose send time
      // falls on that day.
      if (!TryStrToDate(value, day)) day = 0;
      return SameDate(day, AMail.SendTime());
    }
    case mpPriority:
      // An unreadable number becomes -1 and matches just a mail that has this very priority.
      return StrToIntDef(value, -1) == AMail.Priority();
    case mpTag:
    case mpHeader:
      return false;
  }
  // Reached when FTarget holds a value that none of the cases names. Leaving out a default label
  // lets compilers warn about a new enumerator without a case.
  return false;
}

// Returns whether the filter matched. A disabled filter or a null mail ends the call before
// anything is touched, so no trace is left in Values either.
bool TMailFilter::Apply(TMail* AMail) {
  if (!FEnabled || !AMail) return false;
  const bool matched = Matches(*AMail);
  if (matched) {
    // The move depends on the destination key alone, not on DestinationKind. It comes first, so a
    // command handler sees the mail in its new folder but without the tags added below.
    if (!FDestinationKey.isEmpty()) AMail->SetFolderKey(FDestinationKey);
    if (FDestinationKind == mfdkCommand) DoCommand(AMail);
    if (Tags().Count() > 0) AMail->Tags().AddStrings(Tags());
  }
  // Outside the match block: the trace says that an enabled filter has looked at the mail, whether
  // it matched or not.
  DoApplied(AMail);
  return matched;
}

// Gives the statement that files and tags one stored mail, its condition being tested by the
// database. The result is empty when there is nothing to execute, so callers must be ready for an
// empty text.
QString TMailFilter::BuildSQL(const QString& AMessageID, const QString& AAccountKey) const {
  if (!FEnabled) return QString();
  // A target from a newer program names nothing this statement can test: no statement,
  // as Apply matches nothing for it.
  if (FTarget < 0 || FTarget >= MailFilterTargetCount) return QString();
  QStringList lines;
  lines << QStringLiteral("UPDATE mailbox SET");
  if (!FDestinationKey.isEmpty()) {
    // The assignment ends in a comma because the UpdateTime line always follows it; an assignment
    // added after that line would break the statement.
    lines << QStringLiteral("FolderKey='") + EscapeSqlText(FDestinationKey) + QStringLiteral("',");
  }
  if (Tags().Count() > 0) {
    // Appends to the tags already stored instead of replacing them.
    lines << QStringLiteral("Tags=CONCAT(Tags,'") + EscapeSqlText(Tags().AsString()) +
                 QStringLiteral("'),");
  }
  // Only the UPDATE line is there, so the filter has neither a destination nor tags. Commands have
  // no SQL form, hence a filter with just a command ends here too.
  if (lines.size() == 1) return QString();
  lines << QStringLiteral("UpdateTime=NOW()");
  lines << QStringLiteral("WHERE messageID='") + EscapeSqlText(AMessageID) +
               QStringLiteral("' AND accountKey='") + EscapeSqlText(AAccountKey) +
               QStringLiteral("' AND deleted=0");
  const QString value = Value();
  // Builds a "contains" test. The column name goes in unescaped and must be a fixed name from this
  // method; the value uses the LIKE escape because it stands inside a pattern.
  auto like = [&](const char* AColumn) {
    return QStringLiteral(" AND ") + QLatin1String(AColumn) + QStringLiteral(" LIKE '%") +
           EscapeSqlLikeText(value) + QStringLiteral("%'");
  };
  switch (FTarget) {
    case mpAccount:
      break;
    case mpFromAddress:
      lines << like("fromAddress");
      break;
    case mpToAddress:
      lines << like("toAddress");
      break;
    case mpSubject:
      lines << like("subject");
      break;
    case mpBody:
      lines << like("body");
      break;
    case mpDate:
      lines << QStringLiteral(" AND DATE(sendTime)='") + EscapeSqlText(value) + QLatin1Char('\'');
      break;
    case mpPriority:
      // Written from an integer, so it needs neither quotes nor escaping; an unreadable value
      // gives "priority=-1".
      lines << QStringLiteral(" AND priority=") + QString::number(StrToIntDef(value, -1));
      break;
    case mpTag:
      // The brackets are part of the pattern: the value VIP finds "[VIP]" but not "[VIP2]".
      lines << QStringLiteral(" AND tags LIKE '%[") + EscapeSqlLikeText(value) +
                   QStringLiteral("]%'");
      break;
    case mpHeader:
      // The mailbox keeps no header column to test.
      lines << QString();
      break;
  }
  QString result;
  for (const QString& line : lines) result += line + QLatin1String("\r\n");
  return result;
}

// Enabled, DestinationKind and Target are written even at their defaults; only empty texts are
// left out. Value and Tags come from the master item.
QString TMailFilter::ParamsToString() const {
  TParamWriter w;
  auto addText = [&](const char* AName, const QString& AValue) {
    if (!AValue.isEmpty()) w.Add(AName, AValue);
  };
  addText("MailAccountKey", FMailAccountKey);
  addText("ShopKey", FShopKey);
  w.Add("Enabled", FEnabled ? QStringLiteral("1") : QStringLiteral("0"));
  w.AddInteger("DestinationKind", FDestinationKind);
  addText("DestinationKey", FDestinationKey);
  addText("Command", FCommand);
  w.AddInteger("Target", FTarget);
  addText("Value", Value());
  addText("Tags", Tags().AsString());
  return w.Text();
}

// Replaces all the settings named here. A text without the corresponding lines gives an enabled
// filter that moves to a folder and tests the subject.
int TMailFilter::StringToParams(const QString& S) {
  const TParamReader r(S);
  FMailAccountKey = r.Text("MailAccountKey");
  FShopKey = r.Text("ShopKey");
  FEnabled = r.Flag("Enabled", true);
  FDestinationKind = r.Enum("DestinationKind", mfdkMoveFolder, MailFilterDestinationKindCount);
  FDestinationKey = r.Text("DestinationKey");
  FCommand = r.Text("Command");
  FTarget = r.Enum("Target", mpSubject, MailFilterTargetCount);
  SetValue(r.Text("Value"));
  Tags().SetAsString(r.Text("Tags"));
  return r.Count();
}

// The command handler is not copied: the target keeps its own, and a new copy needs one set before
// its commands have any effect.
void TMailFilter::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TMailFilter*>(Source)) {
    FMailAccountKey = src->FMailAccountKey;
    FShopKey = src->FShopKey;
    FEnabled = src->FEnabled;
    FDestinationKind = src->FDestinationKind;
    FDestinationKey = src->FDestinationKey;
    FCommand = src->FCommand;
    FTarget = src->FTarget;
  }
  TMasterItem::Assign(Source);
}

// The command handler takes no part, so two filters with different handlers can be equal.
bool TMailFilter::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TMailFilter*>(Obj);
  if (!other) return false;
  return FMailAccountKey == other->FMailAccountKey && FShopKey == other->FShopKey &&
         FEnabled == other->FEnabled && FDestinationKind == other->FDestinationKind &&
         FDestinationKey == other->FDestinationKey && FCommand == other->FCommand &&
         FTarget == other->FTarget && TMasterItem::Equals(Obj);
}

void TMailFilter::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonString("MailAccountKey", FMailAccountKey);
  WriteJsonString("ShopKey", FShopKey);
  WriteJsonBool("Enabled", FEnabled);
  WriteJsonInteger("DestinationKind", FDestinationKind);
}

void TMailFilter::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FMailAccountKey = ReadJsonString("MailAccountKey", FMailAccountKey);
  FShopKey = ReadJsonString("ShopKey", FShopKey);
  FEnabled = ReadJsonBool("Enabled", FEnabled);
  FDestinationKind =
      ReadJsonEnum("DestinationKind", FDestinationKind, MailFilterDestinationKindCount);
}

}  // namespace pelok
