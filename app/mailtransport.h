#pragma once
// Sending over SMTP and receiving over POP3 (libcurl), and the wire form of the mails the
// program writes: text/plain, ISO-2022-JP (UTF-8 when it cannot carry the text), Base64,
// headers as "B" encoded words. TLS peers are always verified (chain and host name,
// against the system's store or CAFile) with TLS 1.2 or newer; a failed check is a failed
// connection. No password reaches a log, a trace or an exception text.

#include <QString>
#include <atomic>
#include <functional>

#include "lib/objectlist.h"
#include "lib/stringlist.h"

namespace pelok {

class TMail;
class TMailReceiver;

// The server and sign-in settings both directions share. Each send and receive makes its
// own connection and closes it before it returns.
class TMailConnection {
 public:
  explicit TMailConnection(int APort) : FPort(APort) {}

  int Port() const { return FPort; }
  void SetPort(int AValue) { FPort = AValue; }
  const QString& Password() const { return FPassword; }
  void SetPassword(const QString& AValue) { FPassword = AValue; }
  const QString& Host() const { return FHost; }
  void SetHost(const QString& AValue) { FHost = AValue; }
  const QString& UserName() const { return FUserName; }
  void SetUserName(const QString& AValue) { FUserName = AValue; }
  bool UseSSL() const { return FUseSSL; }
  void SetUseSSL(bool AValue) { FUseSSL = AValue; }
  // With UseSSL: 0 no TLS, 1 TLS from the first byte, 2 and 3 STARTTLS required (a server
  // that does not offer it gets no sign-in; the error says why).
  int UseTLS() const { return FUseTLS; }
  void SetUseTLS(int AValue) { FUseTLS = AValue; }
  // The certificate authorities peers are checked against; empty: the system's store.
  const QString& CAFile() const { return FCAFile; }
  void SetCAFile(const QString& AValue) { FCAFile = AValue; }
  // Seconds connecting may take, the server's greeting and the sign-in included (30), and
  // seconds a transfer may stay below one byte a second before it is given up (60).
  int ConnectTimeout() const { return FConnectTimeout; }
  void SetConnectTimeout(int AValue) { FConnectTimeout = AValue; }
  int StallTimeout() const { return FStallTimeout; }
  void SetStallTimeout(int AValue) { FStallTimeout = AValue; }
  // Once the flag (not owned) is set, a transfer in progress ends as a failure: the
  // program is closing and does not wait for a server.
  const std::atomic<bool>* AbortFlag() const { return FAbortFlag; }
  void SetAbortFlag(const std::atomic<bool>* AValue) { FAbortFlag = AValue; }

 protected:
  int FPort;
  QString FPassword;
  QString FHost = QStringLiteral("localhost");
  QString FUserName;
  bool FUseSSL = false;
  int FUseTLS = 0;
  QString FCAFile;
  int FConnectTimeout = 30;
  int FStallTimeout = 60;
  const std::atomic<bool>* FAbortFlag = nullptr;
};

class TSendMail : public TMailConnection {
 public:
  TSendMail();
  ~TSendMail();

  // 0 when the server took the message, -1 when the login was refused or impossible (an
  // empty user name with UseAuth): nothing is sent then. Writes SendTime, Size,
  // MessageId and Source (the message as sent, also after a refused login) back.
  // Raises EApplicationError for an address holding CR, LF or NUL or an additional
  // header whose name is no field name, EInOutError when connecting, TLS or the
  // transfer fails. Recipients of BCCList get the message without a Bcc header.
  int Send(TMail& AMail);
  // ToAddress is a comma-separated list; no system headers; nothing of the message is kept.
  int SendSimple(const QString& ToAddress, const QString& FromAddress, const QString& Subject,
                 const QString& Body);
  // The settings as "label = value" lines; the password is masked.
  QString GetInformation() const;

  bool UseAuth() const { return FUseAuth; }
  void SetUseAuth(bool AValue) { FUseAuth = AValue; }
  const QString& FromAddress() const { return FFromAddress; }
  void SetFromAddress(const QString& AValue) { FFromAddress = AValue; }
  const QString& FromName() const { return FFromName; }
  void SetFromName(const QString& AValue) { FFromName = AValue; }
  // name=value lines, each written as a header of every message.
  TStringList& AdditionalHeader() { return FAdditionalHeader; }

 private:
  struct TOutgoing;
  int Transfer(const TOutgoing& AMessage);

  bool FUseAuth = true;
  QString FFromAddress;
  QString FFromName;
  TStringList FAdditionalHeader;
};

class TMailAccount;
// Server, sender, login and encryption of AAccount's sending side, with the program's
// certificate authority file.
void SetSenderAccount(TSendMail& ASender, const TMailAccount& AAccount);

using TCheckRetrieveEvent =
    std::function<void(TMailReceiver* Sender, const QString& AUid, bool& AIsRetrieve)>;
using TRetrieveEvent = std::function<void(TMailReceiver* Sender, TMail* AMail, bool& IsDelete)>;
using TCheckAddressEvent =
    std::function<void(TMailReceiver* Sender, const QString& AAddress, TStringList& AddHeaders)>;

class TMailReceiver : public TMailConnection {
 public:
  TMailReceiver();
  ~TMailReceiver();

  // The number of messages fetched; -1 when connecting or signing in failed (Mails as
  // it was), -2 when a later step failed (the mails before it stay in Mails). No
  // exception leaves it. The X-PELOK- destination and customer headers a message
  // brings are dropped before OnCheckAddress's headers are added.
  int GetMails();

  TObjectList<TMail>& Mails() { return FMails; }
  // Why the last GetMails gave -1 or -2 (never holding the password).
  const QString& LastError() const { return FLastError; }

  TCheckRetrieveEvent OnCheckRetrieve;
  TRetrieveEvent OnRetrieve;
  TCheckAddressEvent OnCheckAddress;

 private:
  TObjectList<TMail> FMails;
  QString FLastError;
};

}  // namespace pelok
