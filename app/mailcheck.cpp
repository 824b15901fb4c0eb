/*
 * Polls the shop's mail accounts, files and stores what arrives, and turns reservation notices
 * into reserve slips. CheckMails and ReceiveAccountNow reload accounts and filters and pass
 * accounts to ReceiveAccount, which takes a database lock, loads the known UIDs and runs a
 * TMailReceiver. That receiver calls back into this object to decide whether a message is fetched,
 * to add headers, and to filter and save the mail. FRetrievingAccount and FUidList carry the
 * current account's state to those callbacks, so one object can work on only one account at a
 * time.
 */
#include "app/mailcheck.h"

#include <QCryptographicHash>
#include <algorithm>

#include "app/hotpepper.h"
#include "app/mailtransport.h"
#include "databases/accounts.h"
#include "databases/applicationlog.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/smallsettings.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/mailaccounts.h"
#include "lib/mails.h"
#include "lib/menumasters.h"
#include "lib/messages.h"
#include "lib/notifications.h"
#include "lib/shops.h"
#include "lib/slips.h"
#include "lib/textutils.h"

namespace pelok {

namespace {

// ReceiveAccount writes the time of the last check in this form and IsDue reads it back with
// TryStrToDateTime. A form that cannot be read back would make the account due at every check.
const QString CheckedTimeFormat = QStringLiteral("yyyy/MM/dd HH:nn:ss");
const QString ReceiveFolderKey = QStringLiteral("MAILFOLDER_RECEIVE");
// The mode a notice must have to give a slip; notices of another mode are still filed and stored
// as mails.
const QString AddMode = QStringLiteral("追加");

}  // namespace

// The account is copied first because the database object is built on the copy, and the log in
// turn on the database. The caller's account is not kept.
TPelokMailReceiver::TPelokMailReceiver(const TAccount& AAccount)
    : FAccount(std::make_unique<TAccount>()),
      FAccounts(true),
      FFilters(true),
      FHotpepperMailFilter(std::make_unique<THotpepperMailFilter>()) {
  FAccount->Assign(&AAccount);
  FDatabase = std::make_unique<TPelokDatabase>(FAccount.get(), false);
  FLog = std::make_unique<TApplicationLog>(FDatabase.get());
  FUidList.SetSorted(true);
  FUidList.SetDuplicates(dupIgnore);
  // If case were ignored, a new message whose UID differs from a known one only in case would
  // never be fetched.
  FUidList.SetCaseSensitive(true);
}

TPelokMailReceiver::~TPelokMailReceiver() = default;

void TPelokMailReceiver::SetLogLevel(int AValue) {
  FLog->SetLevel(static_cast<TLogLevel>(AValue));
}

// Copied into the receiver when ReceiveAccount sets it up, so a change does not reach a receive
// that is already running.
void TPelokMailReceiver::SetTimeouts(int AConnectSeconds, int AStallSeconds) {
  FConnectTimeout = AConnectSeconds;
  FStallTimeout = AStallSeconds;
}

// The calls here use level 6 for completed steps and 4 for failures.
void TPelokMailReceiver::Log(int ALevel, const QString& AMsg) {
  FLog->AddLog(static_cast<TLogLevel>(ALevel), AMsg, 0, QString());
}

int TPelokMailReceiver::CheckMails() {
  FMessages.Clear();
  if (OnBeginReceive) OnBeginReceive(this);
  // Runs OnEndReceive on every way out, also when loading or receiving throws, so that each begin
  // event is followed by its end. On the normal way it comes after the notification and the
  // message below.
  struct TEndReceive {
    TPelokMailReceiver* Self;
    ~TEndReceive() {
      if (Self->OnEndReceive) Self->OnEndReceive(Self);
    }
  } endReceive{this};

  LoadAccounts();
  LoadFilters();
  int total = 0;
  for (int i = 0; i < FAccounts.Count(); ++i) {
    TMailAccount& account = *FAccounts[i];
    // An interval of 0 or less takes the account out of the automatic check. Testing IsDue here
    // spares accounts that are not due the lock; ReceiveAccount tests it again.
    if (account.ReceiveInterval() <= 0 || !IsDue(account)) continue;
    ReceiveAccount(account, total);
  }
  if (total > 0) {
    AddMailNotification(total);
    TMessageManager::DefaultManager().SendMessage(this, TMailReceivedMessageData{total, Now()});
  }
  return total;
}

// Receives one account whatever its interval and last check time. The lock still counts: 0 comes
// back when another check holds it, just as for an unknown key or when nothing new arrived. Unlike
// CheckMails, it fires no begin or end event and sends no message to the default manager.
int TPelokMailReceiver::ReceiveAccountNow(const QString& AAccountKey) {
  LoadAccounts();
  LoadFilters();
  int total = 0;
  for (int i = 0; i < FAccounts.Count(); ++i) {
    if (FAccounts[i]->Key() != AAccountKey) continue;
    ReceiveAccount(*FAccounts[i], total, true);
    break;
  }
  if (total > 0) AddMailNotification(total);
  return total;
}

void TPelokMailReceiver::AddMailNotification(int ACount) {
  TNotification notification;
  notification.SetKind(nkMail);
  notification.SetCode(ACount);
  notification.SetMessage(QStringLiteral("新しいメールがあります"));
  notification.SetCommand(QStringLiteral("MAILLIST"));
  FDatabase->AddNotification(notification);
}

void TPelokMailReceiver::LoadAccounts() {
  FAccounts.Clear();
  TMasterList masters(true);
  const QString shopKey = FAccount->ShopKey();
  FDatabase->LoadMasters(QStringLiteral("MAILACCOUNT"), masters, [&](TMasterItem* AItem) {
    return !AItem->Deleted() && AItem->ParentKey() == shopKey;
  });
  while (masters.Count() > 0) {
    std::unique_ptr<TMasterItem> item = masters.ExtractAt(0);
    // Ownership passes on only after the cast has succeeded; an item of another class stays with
    // the unique_ptr and is destroyed here. Extracting before the cast also shortens the list each
    // time, which ends the loop.
    if (auto* account = dynamic_cast<TMailAccount*>(item.get())) {
      item.release();
      FAccounts.Add(std::unique_ptr<TMailAccount>(account));
    }
  }
}

void TPelokMailReceiver::LoadFilters() {
  FFilters.Clear();
  TMasterList masters(true);
  const QString shopKey = FAccount->ShopKey();
  // Filters are matched by their own shop key, whereas accounts are matched by their parent key.
  FDatabase->LoadMasters(QStringLiteral("MAILFILTER"), masters, [&](TMasterItem* AItem) {
    auto* filter = dynamic_cast<TMailFilter*>(AItem);
    return filter && !filter->Deleted() && filter->ShopKey() == shopKey;
  });
  while (masters.Count() > 0) {
    std::unique_ptr<TMasterItem> item = masters.ExtractAt(0);
    if (auto* filter = dynamic_cast<TMailFilter*>(item.get())) {
      item.release();
      FFilters.Add(std::unique_ptr<TMailFilter>(filter));
    }
  }
}

// The comparison is strict: with an interval of 10, a difference of 10 minutes is not yet due, 11
// is.
bool TPelokMailReceiver::IsDue(const TMailAccount& AAccount) {
  const QString text = ReadLastMailChecked(*FDatabase, AAccount.Key());
  TDateTime last = 0;
  // A text that is no time makes the account due at once.
  if (!TryStrToDateTime(text, last)) last = 0;
  return MinutesBetween(Now(), last) > AAccount.ReceiveInterval();
}

QString TPelokMailReceiver::AccountLockName(const TMailAccount& AAccount) const {
  // Server-wide: the database's name keeps two companies apart; the server takes names
  // of up to 64 characters.
  const QString name = FDatabase->Connection()->DatabaseName() + QLatin1Char('.') + AAccount.Key();
  // The prefix has 16 characters and the MD5 in hex 32, so the name is 48 long however long the
  // database name and key are. The hash serves only to fix the length.
  return QStringLiteral("pelok.mailcheck.") +
         QString::fromLatin1(
             QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex());
}

// False means the account was left alone, because it was locked or not due; a receive that failed
// still returns true. ATotal grows only by the result of a successful receive.
bool TPelokMailReceiver::ReceiveAccount(TMailAccount& AAccount, int& ATotal, bool AForce) {
  const QString lock = AccountLockName(AAccount);
  // Another workstation (or an overlapping check) polls this account now: leave it.
  if (!FDatabase->GetLock(lock, 0)) return false;
  // Frees the lock on every return below and on an exception. The destructor swallows errors
  // because one leaving it would end the program.
  struct TRelease {
    TPelokDatabase* Db;
    QString Name;
    ~TRelease() {
      try {
        Db->ReleaseLock(Name);
      } catch (...) {
        // The server releases it with the connection.
      }
    }
  } release{FDatabase.get(), lock};
  // Checked again under the lock: a check that ended a moment ago has moved the time on.
  if (!AForce && !IsDue(AAccount)) return false;

  // Has to be set before LoadUidList and GetMails, since both that method and the callbacks read
  // the account's key from it.
  FRetrievingAccount = &AAccount;
  LoadUidList();
  int result = -1;
  {
    TMailReceiver receiver;
    receiver.SetHost(AAccount.ReceiveServer());
    receiver.SetPort(AAccount.ReceivePort());
    receiver.SetUserName(AAccount.ReceiveUser());
    receiver.SetPassword(AAccount.ReceivePassword());
    receiver.SetUseSSL(AAccount.ReceiveUseSSL());
    receiver.SetUseTLS(AAccount.ReceiveUseTLS());
    receiver.SetCAFile(FCAFile);
    receiver.SetConnectTimeout(FConnectTimeout);
    receiver.SetStallTimeout(FStallTimeout);
    receiver.SetAbortFlag(FAbortFlag);
    // Mails stay on the server, so this test is what keeps a stored one from being fetched again
    // at each check.
    receiver.OnCheckRetrieve = [this](TMailReceiver*, const QString& AUid, bool& AIsRetrieve) {
      int index = 0;
      AIsRetrieve = !FUidList.Find(AUid, index);
    };
    receiver.OnCheckAddress = [this](TMailReceiver*, const QString& AAddress,
                                     TStringList& AddHeaders) {
      DoCheckAddress(AAddress, AddHeaders);
    };
    receiver.OnRetrieve = [this](TMailReceiver*, TMail* AMail, bool& IsDelete) {
      DoRetrieve(AMail);
      // The automatic check never deletes messages from the server.
      IsDelete = false;
    };
    result = receiver.GetMails();
  }
  FRetrievingAccount = nullptr;

  const QString name = AAccount.Name();
  // Zero or more is the number of mails received, -2 a fetch that broke off; other negative
  // results are reported as a failed connection.
  if (result >= 0) {
    ATotal += result;
    Log(6,
        QStringLiteral("メールを受信しました:") + name + QStringLiteral(" ( %1件 )").arg(result));
    FMessages.Add(QStringLiteral("%1件のメールを受信しました : %2").arg(result).arg(name));
  } else {
    if (result == -2)
      Log(4, QStringLiteral("メールの取得に失敗しました:") + name);
    else
      Log(4, QStringLiteral("メールサーバへの接続に失敗しました:") + name + QLatin1Char('(') +
                 AAccount.ReceiveServer() + QLatin1Char(':') +
                 QString::number(AAccount.ReceivePort()) + QLatin1Char(')'));
    FMessages.Add(
        QStringLiteral("メールの受信に失敗しました( Code %1 ) : %2").arg(result).arg(name));
  }
  // Also after a failure: the account is tried again after its interval, not at once.
  WriteLastMailChecked(*FDatabase, AAccount.Key(), FormatDateTime(CheckedTimeFormat, Now()));
  Log(6, QStringLiteral("新着メールの確認を行いました:") + name);
  return true;
}

void TPelokMailReceiver::LoadUidList() {
  FDatabase->LoadMailUids(FRetrievingAccount->Key(), FUidList);
}

// Adds "name=value" headers that tie the mail to the owner of the address. An address without a
// known type and key adds none, while an empty name is accepted. For a customer the key is given a
// second time under its own header.
void TPelokMailReceiver::DoCheckAddress(const QString& AAddress, TStringList& AddHeaders) {
  QString sourceType, sourceKey, name;
  if (!FDatabase->GetMailAddressInformation(AAddress, sourceType, sourceKey, name)) return;
  if (sourceType.isEmpty() || sourceKey.isEmpty()) return;
  AddHeaders.Add(QStringLiteral("X-PELOK-DESTINATIONTYPE=") + sourceType);
  AddHeaders.Add(QStringLiteral("X-PELOK-DESTINATIONKEY=") + sourceKey);
  AddHeaders.Add(QStringLiteral("X-PELOK-DESTINATIONNAME=") + name);
  if (sourceType == QLatin1String("CUSTOMER"))
    AddHeaders.Add(QStringLiteral("X-PELOK-CUSTOMER=") + sourceKey);
}

void TPelokMailReceiver::DoRetrieve(TMail* AMail) {
  AMail->SetShopID(FAccount->ShopID());
  AMail->SetShopKey(FAccount->ShopKey());
  AMail->SetStatus(msReceived);
  AMail->SetAccountKey(FRetrievingAccount->Key());
  // Set before the filters run, so that a filter can still move the mail to another folder.
  AMail->SetFolderKey(ReceiveFolderKey);
  for (int i = 0; i < FFilters.Count(); ++i)
    if (FFilters[i]->MailAccountKey() == FRetrievingAccount->Key()) FFilters[i]->Apply(AMail);
  // The notice filter runs after the user's filters, so its folder is the one that stays, and only
  // for accounts with the option set. The flag is kept because the slip has to wait until the mail
  // is saved.
  const bool notice =
      FRetrievingAccount->Options().Contains(moUseHotpepper) && FHotpepperMailFilter->Apply(AMail);
  // The mail first: a slip is made only for a notice whose mail row exists, so a notice
  // that is fetched again (its row missing) has no slip yet.
  try {
    FDatabase->SaveMail(*AMail);
    // The stored row holds the source now; a first fetch of a large mailbox would
    // otherwise keep every message in memory until the next check.
    AMail->SetSource(QByteArray());
  } catch (const std::exception&) {
    // Its UID is not in the mailbox, so the next check fetches it again.
    Log(4, QStringLiteral("メールの保存に失敗しました:[") + AMail->MessageId() + QLatin1Char(']') +
               AMail->Subject() + QLatin1Char('<') + AMail->FromAddress() + QLatin1Char('>'));
    // Returning instead of throwing lets the receiver go on with the next message; no slip is made
    // for this one.
    return;
  }
  // The source of AMail is already empty at this point, so the reservation has to be readable from
  // its other fields.
  if (notice) MakeReserveSlip(*AMail);
}

// Keeps mail and slip in step: when the slip cannot be made or saved, the stored mail is undone so
// that the next check fetches the notice again. A notice that calls for no slip simply returns and
// stays stored.
void TPelokMailReceiver::MakeReserveSlip(const TMail& AMail) {
  std::unique_ptr<TSlip> slip;
  try {
    slip = CreateReserveSlip(FHotpepperMailFilter->GetHotpepperData(AMail));
    if (!slip) return;
    FDatabase->SaveSlip(*slip, true);
  } catch (...) {
    // SaveSlip may throw although the slip was written; undoing the mail would then lead to a
    // second slip. If CreateReserveSlip threw, slip is null and counts as not stored, and so does
    // a lookup that fails itself.
    bool stored = false;
    try {
      stored = slip && ReserveSlipStored(*slip);
    } catch (const std::exception&) {
      stored = false;
    }
    if (!stored) {
      try {
        FDatabase->ResetMailReceived(AMail.MessageId(), AMail.AccountKey());
      } catch (const std::exception& AError) {
        // Only logged, so that the error that stopped the slip is the one rethrown below.
        Log(4, QStringLiteral("メールの保存を取り消せませんでした:[") + AMail.MessageId() +
                   QStringLiteral("]") + QString::fromUtf8(AError.what()));
      }
    }
    // Ends the account's receive (-2); the mails before this one stay stored.
    throw;
  }
}

// A slip is recognised by shop, date and memo. This works because CreateReserveSlip puts the
// notice's source into the memo.
bool TPelokMailReceiver::ReserveSlipStored(const TSlip& ASlip) {
  return FDatabase->ExistSlipWithMemo(ASlip.ShopKey(), ASlip.Date(), ASlip.Memo());
}

// Gives null for an unreadable notice, a mode other than an added reservation, or a visit before
// today. Only dates are compared, so a visit earlier today still gets a slip.
std::unique_ptr<TSlip> TPelokMailReceiver::CreateReserveSlip(const THotpepperMailData& AData) {
  if (!AData.enabled || AData.mode != AddMode || AData.date < Date()) return nullptr;
  auto slip = std::make_unique<TSlip>();
  slip->SetShopID(AData.shopID);
  slip->SetShopKey(AData.shopKey);
  slip->SetStatus(ssReserve);
  slip->SetDate(AData.date);
  const THMTime visit(AData.time);
  slip->SetVisitTime(visit);
  // A late reservation runs past midnight: 23:30 with a menu of 60 minutes leaves at 0:30.
  THMTime leave = visit;
  // Unreadable minutes arrive as 0 and make the leave time equal to the visit time; a visit at
  // 10:00 with 90 minutes leaves at 11:30.
  leave.AddMinutes(std::max(AData.menuMinutes, 0));
  slip->SetLeaveTime(leave);
  slip->SetStaffKey(FDatabase->FindStaffKey(AData.staffName));
  QString message;
  // Only a result of 1 takes over the stored customer. Otherwise the slip carries the name and
  // kana from the notice, and the lookup's message goes into its warnings for the staff to see.
  if (FDatabase->FindCustomer(AData.name, slip->Customer(), message) == 1) {
    slip->ResetCustomerParams();
  } else {
    slip->Customer().SetName(AData.name);
    slip->Customer().SetKana(ToHiragana(AData.kana));
    slip->Warnings().AddMemo(message);
  }
  // The service line is optional: without a staff key, a shop or a primary service the slip is
  // still returned, just with no line.
  if (!slip->StaffKey().isEmpty() && !slip->ShopKey().isEmpty()) {
    if (std::unique_ptr<TShop> shop = FDatabase->LoadShop(slip->ShopKey())) {
      if (std::unique_ptr<TService> service =
              FDatabase->GetService(shop->PrimaryServiceKey(), true)) {
        auto line = std::make_unique<TSlipService>();
        line->Assign(service.get());
        // Set after Assign, so that copying the service cannot overwrite the staff.
        line->SetStaffKey(slip->StaffKey());
        line->SetNamedStaffKey(slip->StaffKey());
        slip->Services().Add(std::move(line));
      }
    }
  }
  // ReserveSlipStored searches for exactly this text, so a change to the memo here must keep it
  // distinct for each notice.
  slip->SetMemo(AData.source);
  slip->Tags().Add(HotpepperNoticeTag);
  return slip;
}

}  // namespace pelok
