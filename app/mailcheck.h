#pragma once
// The automatic mail check of a workstation: every due receiving account of the shop is
// polled over POP3, each new message stored in the mailbox and sorted by the shop's
// filters, and the outside reservation service's notices become reservation slips.
//
// A notice gives exactly one reservation, whatever fails and however many workstations
// check at once:
//  - an account's check runs under a named server lock (taken without waiting), so a
//    second workstation or an overlapping check skips the account;
//  - the mail is stored first and its slip made only once the mail row exists; when
//    making or saving the slip fails and no slip row was stored, the mail row is removed
//    again, so the next check fetches the notice once more.
// A receiver works on one thread with a database connection of its own, made in the
// constructor and closed in the destructor.

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "lib/datetime.h"
#include "lib/objectlist.h"
#include "lib/stringlist.h"

namespace pelok {

class TAccount;
class TApplicationLog;
class TMail;
class TMailAccount;
class TMailFilter;
class TMailReceiver;
class TPelokDatabase;
class TSlip;
class THotpepperMailFilter;
struct THotpepperMailData;

// Broadcast after a check that received mail.
struct TMailReceivedMessageData {
  int ReceivedCount = 0;
  TDateTime ReceivedTime = 0;
};

class TPelokMailReceiver {
 public:
  using TNotifyEvent = std::function<void(TPelokMailReceiver* Sender)>;

  // Copies the account and connects a database object of its own to it (not the shared
  // connection).
  explicit TPelokMailReceiver(const TAccount& AAccount);
  ~TPelokMailReceiver();
  TPelokMailReceiver(const TPelokMailReceiver&) = delete;
  TPelokMailReceiver& operator=(const TPelokMailReceiver&) = delete;

  // One check of every due account; the number of mails received. OnEndReceive runs also
  // when an error leaves it.
  int CheckMails();
  // Receives the shop's account AAccountKey now, whatever its interval (a user's receive
  // run): the number of mails received; 0 after a failure, when the account is unknown or
  // when another check holds it. Mail arrived gives a notification of its own.
  int ReceiveAccountNow(const QString& AAccountKey);

  // A reservation slip for a notice that adds a reservation for today or later; null
  // otherwise. The caller owns it.
  std::unique_ptr<TSlip> CreateReserveSlip(const THotpepperMailData& AData);

  TPelokDatabase& Database() { return *FDatabase; }
  // The result lines of the last check.
  const TStringList& Messages() const { return FMessages; }
  const TStringList& UidList() const { return FUidList; }
  TNotifyEvent OnBeginReceive;
  TNotifyEvent OnEndReceive;

  // Entries of the database log above this level are not written (5 unless set).
  void SetLogLevel(int AValue);
  // The certificate authorities mail servers are checked against; empty: the system's.
  void SetCAFile(const QString& AValue) { FCAFile = AValue; }
  // Seconds for connecting (with greeting and sign-in) and for a stalled transfer.
  void SetTimeouts(int AConnectSeconds, int AStallSeconds);
  // Once set, a transfer in progress ends (the program is closing); not owned.
  void SetAbortFlag(const std::atomic<bool>* AValue) { FAbortFlag = AValue; }

 private:
  void LoadAccounts();
  void LoadFilters();
  void LoadUidList();
  // Whether the account's interval has passed since its last check.
  bool IsDue(const TMailAccount& AAccount);
  // Polls one account under its named lock (when due, unless forced); false when another
  // check holds the lock.
  bool ReceiveAccount(TMailAccount& AAccount, int& ATotal, bool AForce = false);
  void AddMailNotification(int ACount);
  QString AccountLockName(const TMailAccount& AAccount) const;
  void DoCheckAddress(const QString& AAddress, TStringList& AddHeaders);
  void DoRetrieve(TMail* AMail);
  // The slip of a stored notice; on failure the mail row goes again unless a slip row
  // was stored, and the error ends the account's receive.
  void MakeReserveSlip(const TMail& AMail);
  bool ReserveSlipStored(const TSlip& ASlip);
  void Log(int ALevel, const QString& AMsg);

  std::unique_ptr<TAccount> FAccount;
  std::unique_ptr<TPelokDatabase> FDatabase;
  std::unique_ptr<TApplicationLog> FLog;
  TObjectList<TMailAccount> FAccounts;
  TObjectList<TMailFilter> FFilters;
  std::unique_ptr<THotpepperMailFilter> FHotpepperMailFilter;
  TStringList FUidList;
  TMailAccount* FRetrievingAccount = nullptr;
  TStringList FMessages;
  QString FCAFile;
  int FConnectTimeout = 30;
  int FStallTimeout = 60;
  const std::atomic<bool>* FAbortFlag = nullptr;
};

}  // namespace pelok
