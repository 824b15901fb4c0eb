/*
 * Sends mail over SMTP and fetches it over POP3, both through libcurl. SetUpConnection turns the
 * shared connection settings into a base URL and the TLS, timeout and abort options for either
 * direction. A send builds the header block while collecting the envelope's recipients, lets
 * FinishMessage append the encoded body, and hands the finished bytes to Transfer. A fetch signs
 * in, lists the mailbox, and for each wanted message downloads it, replaces its destination
 * headers, stores a TMail in FMails and deletes it on the server if asked, with callbacks steering
 * these steps. Transfer raises most failures as exceptions, while GetMails reports through its
 * return code and FLastError.
 */
#include "app/mailtransport.h"

#include <QDateTime>
#include <QLocale>
#include <memory>

#include "app/curlsupport.h"
#include "app/mailmessage.h"
#include "app/nets.h"
#include "lib/clock.h"
#include "lib/encoding.h"
#include "lib/errors.h"
#include "lib/mailaccounts.h"
#include "lib/mails.h"

namespace pelok {

namespace {

const char* const MailAgent = "PELOK";
// MIME allows at most 76 characters in an encoded line, not counting CR LF.
const int Base64LineLength = 76;

// Headers a received message must not bring: they would file it under a customer or
// another correspondent of the sender's choosing.
const QStringList& DestinationHeaders() {
  static const QStringList names = {
      QStringLiteral("X-PELOK-DESTINATIONTYPE"), QStringLiteral("X-PELOK-DESTINATIONKEY"),
      QStringLiteral("X-PELOK-DESTINATIONNAME"), QStringLiteral("X-PELOK-CUSTOMER")};
  return names;
}

// Gives an empty word for a type not listed here; Send asks only when the type is not mdtNone.
QString DestinationTypeWord(TMailDestinationType AType) {
  switch (AType) {
    case mdtCustomer:
      return QStringLiteral("CUSTOMER");
    case mdtShop:
      return QStringLiteral("SHOP");
    case mdtStaff:
      return QStringLiteral("STAFF");
    case mdtDealer:
      return QStringLiteral("DEALER");
    default:
      return QString();
  }
}

// A colon marks an IPv6 address, which needs brackets so that the port can follow: "::1" becomes
// "[::1]".
QByteArray UrlHost(const QString& AHost) {
  const QByteArray host = AHost.trimmed().toUtf8();
  return host.contains(':') ? "[" + host + "]" : host;
}

// Asked by curl while a transfer runs: a set abort flag ends it.
int AbortProgress(void* AFlag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero return makes curl give up the transfer with an error. The flag is read through the
  // caller's pointer, so it must outlive the transfer.
  return static_cast<const std::atomic<bool>*>(AFlag)->load() ? 1 : 0;
}

// The settings every connection shares: the TLS mode and the peer checks.
QByteArray SetUpConnection(CURL* AHandle, const char* APlainScheme, const char* ATlsScheme,
                           const TMailConnection& AConnection, char* AErrorBuffer) {
  const bool useSsl = AConnection.UseSSL();
  const int useTls = AConnection.UseTLS();
  // With SSL on, UseTLS 1 means TLS from the first byte, chosen by the URL scheme; 2 and 3 start
  // plain and upgrade through STARTTLS below.
  const bool implicitTls = useSsl && useTls == 1;
  // The closing "/" lets GetMails append a message number to this base.
  const QByteArray url = QByteArray(implicitTls ? ATlsScheme : APlainScheme) + "://" +
                         UrlHost(AConnection.Host()) + ":" +
                         QByteArray::number(AConnection.Port() & 0xFFFF) + "/";
  // The connect timeout covers the server's greeting and the sign-in too, so a listener
  // that never answers ends the attempt.
  SetConnectionRules(AHandle, AConnection.CAFile(), AConnection.ConnectTimeout(),
                     AConnection.StallTimeout(), AErrorBuffer);
  // curl calls the progress function only once NOPROGRESS is switched off, so all three options
  // belong together.
  if (AConnection.AbortFlag()) {
    curl_easy_setopt(AHandle, CURLOPT_XFERINFOFUNCTION, &AbortProgress);
    curl_easy_setopt(AHandle, CURLOPT_XFERINFODATA, AConnection.AbortFlag());
    curl_easy_setopt(AHandle, CURLOPT_NOPROGRESS, 0L);
  }
  // Both STARTTLS modes promise TLS: a server (or someone in between) that does not offer
  // it ends the session before the sign-in, so no password ever travels in the clear.
  const bool startTls = useSsl && (useTls == 2 || useTls == 3);
  // CURLUSESSL_ALL makes curl fail with CURLE_USE_SSL_FAILED when the upgrade is refused, the code
  // MailErrorText looks for. Implicit TLS needs no upgrade, as its scheme already encrypts the
  // connection.
  const long useSslMode = startTls ? CURLUSESSL_ALL : CURLUSESSL_NONE;
  curl_easy_setopt(AHandle, CURLOPT_USE_SSL, useSslMode);
  return url;
}

// curl's text for a failed transfer, or what the user needs to hear when the TLS the
// settings ask for was not to be had.
QString MailErrorText(CURLcode ACode, const char* AErrorBuffer) {
  if (ACode == CURLE_USE_SSL_FAILED)
    return QStringLiteral("サーバーがTLSに対応していないため、パスワードを送信しませんでした");
  return CurlErrorText(ACode, AErrorBuffer);
}

// Keeps a value on its own header line: "a\r\nBcc: b" becomes "aBcc: b", which can no longer start
// a second header.
QString WithoutLineBreaks(const QString& AText) {
  QString text = AText;
  return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

// Refuses instead of repairing, because an address goes into SMTP commands as well as headers: a
// line break could start another command, and a NUL would cut short the C string given to curl.
void CheckAddress(const QString& AAddress) {
  if (AAddress.contains(QLatin1Char('\r')) || AAddress.contains(QLatin1Char('\n')) ||
      AAddress.contains(QChar(0)))
    throw EApplicationError(QStringLiteral("メールアドレスに改行などの制御文字が含まれています"));
}

// "name <address>" or a bare address as an address of the wire; the name encoded.
QByteArray WireAddress(const QString& AName, const QString& AAddress) {
  CheckAddress(AAddress);
  const QString address = AAddress.trimmed();
  const QString name = WithoutLineBreaks(AName).trimmed();
  if (name.isEmpty()) return address.toUtf8();
  // An unchanged result means a printable ASCII name, which is quoted below; encoded words stay
  // outside quotes, where readers would not decode them. Backslashes are escaped before quotes, or
  // those added for the quotes would be doubled: a"b becomes "a\"b".
  QByteArray encoded = EncodeMailHeader(name);
  // A plain name is one quoted string, whatever commas, brackets, quotes or backslashes it
  // holds: none of them may end it early and start another address.
  if (encoded == name.toLatin1())
    encoded = "\"" + encoded.replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
  return encoded + " <" + address.toUtf8() + ">";
}

// Every line, the last included, ends in CR LF: 100 bytes give 136 characters, in lines of 76 and
// 60. Empty data gives no line.
QByteArray Base64Lines(const QByteArray& AData) {
  const QByteArray encoded = AData.toBase64();
  QByteArray out;
  for (qsizetype i = 0; i < encoded.size(); i += Base64LineLength)
    out += encoded.mid(i, Base64LineLength) + "\r\n";
  return out;
}

// The C locale keeps day and month names English, as mail dates require, whatever the user's
// language. The zone is worked out from the absolute minutes and the sign put in front: 540 gives
// 540 / 60 * 100 + 0 = 900, so "+0900"; -210 gives 300 + 30, so "-0330".
QByteArray RfcDate(TDateTime ATime) {
  const QDateTime local = ToQDateTime(ATime);
  const int offset = local.offsetFromUtc() / 60;
  const int absolute = offset < 0 ? -offset : offset;
  return QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
         (offset < 0 ? "-" : "+") +
         QByteArray::number(absolute / 60 * 100 + absolute % 60).rightJustified(4, '0');
}

QString CurlVersionText() {
  return QString::fromLatin1(curl_version());
}

}  // namespace

// A message ready for the wire, with the envelope it travels in.
struct TSendMail::TOutgoing {
  // The whole message: headers, an empty line and the base64 body.
  QByteArray Data;
  // A bare address; Transfer adds the angle brackets, here and for the recipients.
  QByteArray Sender;
  // Blind copies stand here beside the others, and an address listed twice stays twice.
  QList<QByteArray> Recipients;
};

TSendMail::TSendMail() : TMailConnection(587) {
  InitCurl();
}

TSendMail::~TSendMail() = default;

namespace {

struct TComposed {
  QByteArray Headers;
  QList<QByteArray> Recipients;
};

// The name is checked and the value goes through EncodeMailHeader, which drops CR and LF, so
// neither can add a header of its own. A bad name raises before anything is sent.
void AddHeader(QByteArray& AHeaders, const QString& AName, const QString& AValue) {
  if (!IsMailHeaderName(AName))
    throw EApplicationError(QStringLiteral("メールヘッダーの名前が正しくありません: ") +
                            WithoutLineBreaks(AName));
  AHeaders += AName.toLatin1() + ": " + EncodeMailHeader(AValue) + "\r\n";
}

// A name=value line of a header list: the name before the first "=", trimmed.
void SplitHeaderLine(const QString& ALine, QString& AName, QString& AValue) {
  // Only the first "=" divides: "X-A=b=c" gives "X-A" and "b=c". A line without one is all name,
  // with an empty value.
  const qsizetype eq = ALine.indexOf(QLatin1Char('='));
  AName = (eq < 0 ? ALine : ALine.left(eq)).trimmed();
  AValue = eq < 0 ? QString() : ALine.mid(eq + 1);
}

void AddHeaderLines(QByteArray& AHeaders, const TStringList& ALines) {
  QString name, value;
  for (int i = 0; i < ALines.Count(); ++i) {
    SplitHeaderLine(ALines.Strings(i), name, value);
    AddHeader(AHeaders, name, value);
  }
}

// Fills the envelope and the visible header from one list, skipping entries without an address.
// With AWriteHeader false only the envelope grows, and the blind copies stay hidden from the other
// recipients.
void AddRecipients(QByteArray& AHeaders, const char* AField, const TStringList& AList,
                   QList<QByteArray>& ARecipients, bool AWriteHeader) {
  QList<QByteArray> written;
  for (int i = 0; i < AList.Count(); ++i) {
    QString name, address;
    SplitMailAddress(AList.Strings(i), name, address);
    CheckAddress(address);
    if (address.trimmed().isEmpty()) continue;
    ARecipients << address.trimmed().toUtf8();
    written << WireAddress(name, address);
  }
  // An empty list writes no header at all. Each address after the first goes on a line of its own,
  // whose leading space marks it as a continuation of the same header.
  if (AWriteHeader && !written.isEmpty())
    AHeaders += QByteArray(AField) + ": " + written.join(",\r\n ") + "\r\n";
}

// Headers, body and wire form shared by both sends.
QByteArray FinishMessage(QByteArray AHeaders, const QString& ABody) {
  // Every kind of line break becomes LF first and then CR LF. The pair must go before the lone CR,
  // or one "\r\n" would turn into two breaks.
  QString body = ABody;
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  body.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  // One flag picks both the charset label and the encoder below, so the two cannot disagree.
  const bool jis = FitsIso2022Jp(body);
  AHeaders += "MIME-Version: 1.0\r\n";
  AHeaders += QByteArray("Content-Type: text/plain; charset=\"") + (jis ? "iso-2022-jp" : "utf-8") +
              "\"\r\n";
  AHeaders += "Content-Transfer-Encoding: base64\r\n";
  AHeaders += QByteArray("X-Mailer: ") + MailAgent + "\r\n";
  // The empty line ends the header block, so every other header must already be in AHeaders.
  return AHeaders + "\r\n" + Base64Lines(jis ? EncodeIso2022Jp(body) : body.toUtf8());
}

}  // namespace

// Returns 0 when sent and -1 when the sign-in fails or has no user name; anything else raises.
// AMail receives its send time, size, ID and source even when the transfer fails.
int TSendMail::Send(TMail& AMail) {
  QByteArray headers;
  TOutgoing message;
  CheckAddress(FFromAddress);
  headers += "From: " + WireAddress(FFromName, FFromAddress) + "\r\n";
  AddRecipients(headers, "To", AMail.ToList(), message.Recipients, true);
  AddRecipients(headers, "Cc", AMail.CCList(), message.Recipients, true);
  // Blind copies travel in the envelope only.
  AddRecipients(headers, "Bcc", AMail.BCCList(), message.Recipients, false);
  // Taken once, so that the Date header and the mail's send time agree.
  const TDateTime now = Now();
  AddHeader(headers, QStringLiteral("Subject"), AMail.Subject());
  headers += "Date: " + RfcDate(now) + "\r\n";
  AddHeaderLines(headers, FAdditionalHeader);
  if (AMail.DestinationType() != mdtNone) {
    AddHeader(headers, QStringLiteral("X-PELOK-DESTINATIONTYPE"),
              DestinationTypeWord(AMail.DestinationType()));
    AddHeader(headers, QStringLiteral("X-PELOK-DESTINATIONKEY"), AMail.DestinationKey());
    // A customer's key is written twice, under the general key header and under the customer
    // header.
    if (AMail.DestinationType() == mdtCustomer)
      AddHeader(headers, QStringLiteral("X-PELOK-CUSTOMER"), AMail.DestinationKey());
  }
  // The mail holds its ID without angle brackets; they are added only on the wire. An empty ID
  // writes no header.
  const QString messageId = WithoutLineBreaks(AMail.MessageId()).trimmed();
  if (!messageId.isEmpty()) headers += "Message-ID: <" + messageId.toUtf8() + ">\r\n";
  AddHeader(headers, QStringLiteral("X-INDY-VERSION"), CurlVersionText());
  message.Data = FinishMessage(headers, AMail.Body());
  message.Sender = FFromAddress.trimmed().toUtf8();

  AMail.SetSendTime(now);
  AMail.SetSize(static_cast<qint32>(message.Data.size()));
  int result = 0;
  // The exception is held back until the mail has its ID and source, then raised again for the
  // caller.
  std::exception_ptr error;
  try {
    result = Transfer(message);
  } catch (...) {
    error = std::current_exception();
  }
  AMail.SetMessageId(messageId);
  AMail.SetSource(message.Data);
  if (error) std::rethrow_exception(error);
  return result;
}

// Sends without a TMail, so there is no Message-ID and no destination header. The sender's name
// still comes from FFromName, whatever address is passed.
int TSendMail::SendSimple(const QString& ToAddress, const QString& FromAddress,
                          const QString& Subject, const QString& Body) {
  QByteArray headers;
  TOutgoing message;
  CheckAddress(FromAddress);
  headers += "From: " + WireAddress(FFromName, FromAddress) + "\r\n";
  TStringList to;
  // Blank pieces are dropped: "a, ,b" gives two recipients.
  for (const QString& item : ToAddress.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!item.trimmed().isEmpty()) to.Add(item.trimmed());
  AddRecipients(headers, "To", to, message.Recipients, true);
  AddHeader(headers, QStringLiteral("Subject"), Subject);
  headers += "Date: " + RfcDate(Now()) + "\r\n";
  AddHeaderLines(headers, FAdditionalHeader);
  AddHeader(headers, QStringLiteral("X-INDY-VERSION"), CurlVersionText());
  message.Data = FinishMessage(headers, Body);
  message.Sender = FromAddress.trimmed().toUtf8();
  return Transfer(message);
}

int TSendMail::Transfer(const TOutgoing& AMessage) {
  // Answers as a refused sign-in does, without contacting the server.
  if (FUseAuth && FUserName.isEmpty()) return -1;
  if (AMessage.Recipients.isEmpty()) throw EApplicationError(QStringLiteral("宛先がありません"));
  TCurl handle(curl_easy_init());
  if (!handle) throw EInOutError(QStringLiteral("SMTP の接続を準備できません"));
  char errorBuffer[CURL_ERROR_SIZE] = {};
  const QByteArray url = SetUpConnection(handle.get(), "smtp", "smtps", *this, errorBuffer);
  curl_easy_setopt(handle.get(), CURLOPT_URL, url.constData());
  const QByteArray user = FUserName.toUtf8();
  const QByteArray password = FPassword.toUtf8();
  if (FUseAuth) {
    curl_easy_setopt(handle.get(), CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(handle.get(), CURLOPT_PASSWORD, password.constData());
    // Limits curl to the LOGIN mechanism.
    curl_easy_setopt(handle.get(), CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
  }
  const QByteArray sender = "<" + AMessage.Sender + ">";
  curl_easy_setopt(handle.get(), CURLOPT_MAIL_FROM, sender.constData());
  // curl copies option strings but not lists, so this one must live until the transfer has ended.
  // Appending copies each item, which may therefore be a temporary.
  TSlist recipients;
  for (const QByteArray& recipient : AMessage.Recipients) {
    const QByteArray item = "<" + recipient + ">";
    recipients.reset(curl_slist_append(recipients.release(), item.constData()));
  }
  curl_easy_setopt(handle.get(), CURLOPT_MAIL_RCPT, recipients.get());
  struct TReader {
    const QByteArray* Data;
    qsizetype Pos = 0;
  } reader{&AMessage.Data};
  // Hands curl the next piece and moves on: 100000 bytes through a 65536-byte buffer go as 65536,
  // then 34464, and a further call returns 0, which means the end.
  curl_read_callback read = [](char* ABuffer, size_t ASize, size_t ACount, void* AUser) -> size_t {
    auto* state = static_cast<TReader*>(AUser);
    const qsizetype room = static_cast<qsizetype>(ASize * ACount);
    const qsizetype n = qMin(room, state->Data->size() - state->Pos);
    memcpy(ABuffer, state->Data->constData() + state->Pos, static_cast<size_t>(n));
    state->Pos += n;
    return static_cast<size_t>(n);
  };
  curl_easy_setopt(handle.get(), CURLOPT_READFUNCTION, read);
  curl_easy_setopt(handle.get(), CURLOPT_READDATA, &reader);
  curl_easy_setopt(handle.get(), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(handle.get(), CURLOPT_INFILESIZE_LARGE,
                   static_cast<curl_off_t>(AMessage.Data.size()));
  const CURLcode code = curl_easy_perform(handle.get());
  if (code == CURLE_OK) return 0;
  // A refused sign-in is a return value, so that callers can tell wrong credentials from a broken
  // connection.
  if (code == CURLE_LOGIN_DENIED) return -1;
  throw EInOutError(QStringLiteral("メールを送信できませんでした: ") +
                    MailErrorText(code, errorBuffer));
}

// Lists the settings one a line, then a dashed line and the additional headers as they were
// entered.
QString TSendMail::GetInformation() const {
  auto boolText = [](bool AValue) {
    return AValue ? QStringLiteral("True") : QStringLiteral("False");
  };
  QString text;
  text += QStringLiteral("Host = ") + FHost + QStringLiteral("\r\n");
  text += QStringLiteral("Port = ") + QString::number(FPort) + QStringLiteral("\r\n");
  text += QStringLiteral("UseAuth = ") + boolText(FUseAuth) + QStringLiteral("\r\n");
  text += QStringLiteral("UserName = ") + FUserName + QStringLiteral("\r\n");
  // The text is shown and logged: the password is only said to be there.
  text += QStringLiteral("Password = ") +
          (FPassword.isEmpty() ? QString() : QStringLiteral("********")) + QStringLiteral("\r\n");
  text += QStringLiteral("UseSSL = ") + boolText(FUseSSL) + QStringLiteral("\r\n");
  text += QStringLiteral("UseTLS = ") + QString::number(FUseTLS) + QStringLiteral("\r\n");
  text += QStringLiteral("FromAddress = ") + FFromAddress + QStringLiteral("\r\n");
  text += QStringLiteral("FromName = ") + FFromName + QStringLiteral("\r\n");
  text += QStringLiteral("----------------\r\n");
  text += FAdditionalHeader.Text();
  return text;
}

TMailReceiver::TMailReceiver() : TMailConnection(110), FMails(true) {
  InitCurl();
}

TMailReceiver::~TMailReceiver() = default;

// Returns the number of messages fetched, -1 when connecting or signing in fails, or -2 when the
// fetch breaks off later. After -1 FMails still holds its former content; after -2 it keeps what
// arrived before the break.
int TMailReceiver::GetMails() {
  FLastError.clear();
  TCurl handle(curl_easy_init());
  if (!handle) {
    FLastError = QStringLiteral("POP3 の接続を準備できません");
    return -1;
  }
  char errorBuffer[CURL_ERROR_SIZE] = {};
  const QByteArray base = SetUpConnection(handle.get(), "pop3", "pop3s", *this, errorBuffer);
  const QByteArray user = FUserName.toUtf8();
  const QByteArray password = FPassword.toUtf8();
  curl_easy_setopt(handle.get(), CURLOPT_USERNAME, user.constData());
  curl_easy_setopt(handle.get(), CURLOPT_PASSWORD, password.constData());
  QByteArray received;
  // Appends, because curl delivers one answer in several calls. Returning less than the full size
  // would make curl fail the transfer.
  curl_write_callback write = [](char* AData, size_t ASize, size_t ACount, void* AUser) -> size_t {
    static_cast<QByteArray*>(AUser)->append(AData, static_cast<qsizetype>(ASize * ACount));
    return ASize * ACount;
  };
  curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, write);
  curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &received);
  // One request on the connection that stays open: the later ones reuse it, and the
  // QUIT of its closing commits the deletions.
  auto perform = [&](const QByteArray& APath, const char* ACommand, bool ANoBody) {
    // All requests share this buffer, so an answer must be copied before the next request clears
    // it.
    received.clear();
    errorBuffer[0] = 0;
    const QByteArray url = base + APath;
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.constData());
    // A null command restores curl's own choice, which for a path with a message number is to
    // retrieve that message.
    curl_easy_setopt(handle.get(), CURLOPT_CUSTOMREQUEST, ACommand);
    // Set for NOOP and DELE, whose answer is a single status line; curl would otherwise wait for a
    // longer one.
    curl_easy_setopt(handle.get(), CURLOPT_NOBODY, ANoBody ? 1L : 0L);
    return curl_easy_perform(handle.get());
  };
  // Every request after the sign-in runs on the session it opened: a new connection
  // means the link was lost (a fetch cut short ends without error), and message numbers
  // and deletions belong to a session.
  auto performInSession = [&](const QByteArray& APath, const char* ACommand, bool ANoBody) {
    const CURLcode result = perform(APath, ACommand, ANoBody);
    if (result != CURLE_OK) throw EInOutError(CurlErrorText(result, errorBuffer));
    long connects = 0;
    // Counts the new connections the last request opened: 0 means the session was reused.
    curl_easy_getinfo(handle.get(), CURLINFO_NUM_CONNECTS, &connects);
    if (connects > 0) throw EInOutError(QStringLiteral("POP3 サーバーとの接続が切れました"));
  };

  // Connecting and signing in: a NOOP after the login.
  const CURLcode code = perform(QByteArray(), "NOOP", true);
  if (code != CURLE_OK) {
    FLastError = MailErrorText(code, errorBuffer);
    return -1;
  }
  // Cleared only after a successful sign-in, so a failed attempt does not lose the earlier mails.
  FMails.Clear();
  int count = 0;
  try {
    performInSession(QByteArray(), "UIDL", false);
    const QList<QByteArray> lines = received.split('\n');
    for (const QByteArray& rawLine : lines) {
      // A listing line such as "3 abc\r" gives number 3 and ID "abc"; lines without a positive
      // number and an ID are passed over.
      const QList<QByteArray> fields = rawLine.trimmed().split(' ');
      if (fields.size() < 2) continue;
      bool ok = false;
      const qint64 number = fields[0].toLongLong(&ok);
      if (!ok || number <= 0) continue;
      const QString uid = QString::fromLatin1(fields[1]);
      // Messages are fetched unless the callback declines the ID; declined ones are not counted.
      bool retrieve = true;
      if (OnCheckRetrieve) OnCheckRetrieve(this, uid, retrieve);
      if (!retrieve) continue;
      performInSession(QByteArray::number(number), nullptr, false);
      // Kept before the NOOP below empties the buffer.
      const QByteArray source = received;
      // A link dropped in the middle of the message shows here.
      performInSession(QByteArray(), "NOOP", true);
      TMailMessage message(source);
      TStringList extra;
      if (OnCheckAddress) OnCheckAddress(this, MessageSenderAddress(message), extra);
      // Removal comes before the headers from OnCheckAddress are set. The other way round, it
      // would remove those as well.
      message.RemoveHeaders(DestinationHeaders());
      QString name, value;
      for (int i = 0; i < extra.Count(); ++i) {
        SplitHeaderLine(extra.Strings(i), name, value);
        // A bad name is skipped here, where AddHeader would raise: one wrong line should not stop
        // the fetch.
        if (IsMailHeaderName(name)) message.SetHeader(name, value);
      }
      auto mail = std::make_unique<TMail>();
      // FMails takes over ownership on the next line, so the mail is reached through this plain
      // pointer from then on.
      TMail* current = mail.get();
      FMails.Add(std::move(mail));
      // Runs after the header changes, so the mail's destination and source come from the altered
      // message.
      MessageToMail(message, *current);
      current->SetUID(uid);
      current->SetReceivedTime(Now());
      // The message stays on the server unless OnRetrieve asks for deletion. DELE is sent only
      // after the handler returns, so an exception in it leaves the message there.
      bool isDelete = false;
      if (OnRetrieve) OnRetrieve(this, current, isDelete);
      if (isDelete) {
        performInSession(QByteArray::number(number), "DELE", true);
      }
      ++count;
    }
  } catch (const std::exception& AError) {
    // Exceptions thrown by the callbacks end here too, not only connection errors.
    FLastError = QString::fromUtf8(AError.what());
    return -2;
  } catch (...) {
    FLastError = QStringLiteral("メールの受信中に中断しました");
    return -2;
  }
  return count;
}

// Copies only what the account holds; additional headers, timeouts and the abort flag stay as the
// sender had them.
void SetSenderAccount(TSendMail& ASender, const TMailAccount& AAccount) {
  ASender.SetHost(AAccount.SMTPServer());
  ASender.SetPort(AAccount.SMTPPort());
  ASender.SetFromName(AAccount.SenderName());
  ASender.SetFromAddress(AAccount.MailAddress());
  switch (AAccount.SMTPAuthType()) {
    case satSameReceive:
      // The receiving account's user and password serve for sending as well.
      ASender.SetUseAuth(true);
      ASender.SetUserName(AAccount.ReceiveUser());
      ASender.SetPassword(AAccount.ReceivePassword());
      break;
    case satManual:
      ASender.SetUseAuth(true);
      ASender.SetUserName(AAccount.SMTPUser());
      ASender.SetPassword(AAccount.SMTPPassword());
      break;
    default:
      // A user name and password set earlier may remain, but Transfer passes them to curl only
      // while this flag is on.
      ASender.SetUseAuth(false);
      break;
  }
  ASender.SetUseSSL(AAccount.SMTPUseSSL());
  ASender.SetUseTLS(AAccount.SMTPUseTLS());
  // A salon whose mail server has a certificate of its own authority names it once for
  // the program; every sender trusts it.
  ASender.SetCAFile(NetSettings().CAFile);
}

}  // namespace pelok
