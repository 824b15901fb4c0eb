// Notifications of the common database: the notices the notification panel shows.

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/fieldvalues.h"
#include "databases/storagerows.h"
#include "lib/errors.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// How long a writer waits for another one working on the same notice.
const int NotificationLockSeconds = 30;

// Kinds of which one unread notice per target is kept.
bool IsSingleNotificationKind(TNotificationKind AKind) {
  // Mail is the one kind that takes the lock and duplicate check in AddNotification; other kinds
  // are inserted unconditionally.
  return AKind == nkMail;
}

}  // namespace

// Returns the lowest matching ID, since the rows are ordered by notificationID and cut to one. The
// notificationID>0 condition keeps every hit positive, which is what lets callers read a result
// above 0 as found. The kind is matched but not restricted here: AddNotification decides which
// kinds are checked.
int TCommonDatabase::FindSingleNotification(const TNotification& ANotification) {
  // A locking read: the check runs under the notice's lock inside a transaction and must
  // see what another connection committed just before.
  return static_cast<int>(
      Select(QStringLiteral("SELECT notificationID FROM notification\r\n"
                            "WHERE companyID=:COMPANYID AND shopID=:SHOPID AND kind=:KIND AND "
                            "targetKey=:TARGET AND status<2 AND notificationID>0\r\n"
                            "ORDER BY notificationID LIMIT 1 LOCK IN SHARE MODE"),
             {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
              {QStringLiteral("SHOPID"), FAccount->ShopID()},
              {QStringLiteral("KIND"), static_cast<int>(ANotification.Kind())},
              {QStringLiteral("TARGET"), ANotification.TargetKey()}})
          .Value(0, 0)
          .toLongLong());
}

// Takes no named lock, so another connection may add the notice right after a false answer.
// AddNotification therefore repeats the lookup under its own lock.
bool TCommonDatabase::CheckSingleNotification(const TNotification& ANotification) {
  return FindSingleNotification(ANotification) > 0;
}

// Returns the ID of the new row or, for a single kind, of the unread notice already stored. In the
// second case nothing is written, so the stored message, command and importance stay as they were.
int TCommonDatabase::AddNotification(const TNotification& ANotification) {
  int id = 0;
  RunInTransaction([&] {
    // The order matters: lock, look, then insert. Looking before the lock would let two writers
    // both find nothing and both insert. Company 5, shop 2, kind 1 and target A give the lock
    // scope 5.2.1.A.
    if (IsSingleNotificationKind(ANotification.Kind())) {
      // The mail check and the main thread may add the same notice at once: the check and
      // the insert run under one lock per company, shop, kind and target.
      const QString lock = NumberLockName(QStringLiteral("notification"),
                                          QStringLiteral("%1.%2.%3.%4")
                                              .arg(FAccount->CompanyID())
                                              .arg(FAccount->ShopID())
                                              .arg(static_cast<int>(ANotification.Kind()))
                                              .arg(ANotification.TargetKey()));
      if (!GetLock(lock, NotificationLockSeconds))
        throw EApplicationError(QStringLiteral("通知を保存できませんでした"));
      id = FindSingleNotification(ANotification);
      // Leaves only the lambda; id is captured by reference, so the ID found still reaches the
      // caller.
      if (id > 0) return;
    }
    // A When of 0 or less is bound as NULL, and COALESCE then stamps the notice with the server's
    // NOW().
    ExecSQL(QStringLiteral(
                "INSERT INTO notification(companyID,shopID,shopKey,targetKey,kind,code,status,"
                "message,command,importance,whenTime,sender,referenceKey,updateKey,registerTime,"
                "updateTime)\r\nVALUES(:COMPANYID,:SHOPID,:SHOPKEY,:TARGET,:KIND,:CODE,:STATUS,"
                ":MESSAGE,:COMMAND,:IMPORTANCE,COALESCE(:WHEN,NOW()),'PELOK',:REFERENCE,:UPDATEKEY,"
                "NOW(),NOW() )"),
            {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
             {QStringLiteral("SHOPID"), FAccount->ShopID()},
             {QStringLiteral("SHOPKEY"), FAccount->ShopKey()},
             {QStringLiteral("TARGET"), ANotification.TargetKey()},
             {QStringLiteral("KIND"), static_cast<int>(ANotification.Kind())},
             {QStringLiteral("CODE"), ANotification.Code()},
             {QStringLiteral("STATUS"), static_cast<int>(ANotification.Status())},
             {QStringLiteral("MESSAGE"), ANotification.Message()},
             {QStringLiteral("COMMAND"), ANotification.Command()},
             {QStringLiteral("IMPORTANCE"), ANotification.Importance()},
             {QStringLiteral("WHEN"),
              ANotification.When() > 0 ? QVariant(SqlDateTime(ANotification.When())) : QVariant()},
             {QStringLiteral("REFERENCE"), ANotification.ReferenceKey()},
             {QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()}});
    // LAST_INSERT_ID() belongs to the connection, so it must be asked on the one that inserted,
    // before another insert there replaces it.
    id = static_cast<int>(GetIntValue(QStringLiteral("SELECT LAST_INSERT_ID()")));
  });
  return id;
}

// Stamps the row with this account's update key and the server's time along with the status. The
// value returned is the argument, not one read back from the row.
TNotificationStatus TCommonDatabase::UpdateNotificationStatus(int AID,
                                                              TNotificationStatus AStatus) {
  ExecSQL(QStringLiteral("UPDATE notification SET status=:STATUS, updateKey=:UPDATEKEY, "
                         "updateTime=NOW() WHERE notificationID=:ID"),
          {{QStringLiteral("STATUS"), static_cast<int>(AStatus)},
           {QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()},
           {QStringLiteral("ID"), AID}});
  return AStatus;
}

// Merges unread notices dated from ABound onwards into AList, then moves ABound forward for the
// next call. List entries whose rows are not returned stay untouched.
int TCommonDatabase::ReadUnreadNotifications(TDateTime& ABound, TObjectList<TNotification>& AList) {
  // Read before the rows, so a notice stamped between the two queries still falls inside the next
  // call's range.
  const TDateTime serverNow = TRowReader(Select(QStringLiteral("SELECT NOW() AS serverNow")))
                                  .Time(QStringLiteral("serverNow"));
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM notification WHERE companyID=:COMPANYID AND "
                            "(shopKey=:SHOPKEY OR targetKey=:SHOPKEY) AND whenTime>=:SINCE AND "
                            "status<:READ ORDER BY notificationID"),
             {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
              {QStringLiteral("SHOPKEY"), FAccount->ShopKey()},
              {QStringLiteral("SINCE"), SqlDateTime(ABound)},
              {QStringLiteral("READ"), static_cast<int>(nsRead)}});
  TRowReader reader(rows);
  for (int row = 0; row < rows.RecordCount(); ++row) {
    reader.SetRow(row);
    const int id = reader.Int(QStringLiteral("notificationID"));
    TNotification* notice = nullptr;
    // The bound is inclusive, so a notice can come back: one stamped 10:05:00 is read again when
    // the new bound is 10:05:00. Matching by ID refreshes its object instead of adding a second.
    for (int i = 0; i < AList.Count() && !notice; ++i)
      if (AList[i]->ID() == id) notice = AList[i];
    if (!notice) {
      auto fresh = std::make_unique<TNotification>();
      // The raw pointer is taken before the move because the list owns the object afterwards.
      notice = fresh.get();
      notice->SetID(id);
      AList.Add(std::move(fresh));
    }
    notice->SetCode(reader.Int(QStringLiteral("code")));
    notice->SetStatus(static_cast<TNotificationStatus>(reader.Int(QStringLiteral("status"))));
    notice->SetKind(static_cast<TNotificationKind>(reader.Int(QStringLiteral("kind"))));
    notice->SetMessage(reader.Str(QStringLiteral("message")));
    notice->SetCommand(reader.Str(QStringLiteral("command")));
    notice->SetImportance(reader.Int(QStringLiteral("importance")));
    notice->SetWhen(reader.Time(QStringLiteral("whenTime")));
    notice->SetReferenceKey(reader.Str(QStringLiteral("referenceKey")));
    notice->SetTargetKey(reader.Str(QStringLiteral("targetKey")));
    notice->SetRegisterTime(reader.Time(QStringLiteral("registerTime")));
    notice->SetUpdateTime(reader.Time(QStringLiteral("updateTime")));
    notice->SetUpdateKey(reader.Str(QStringLiteral("updateKey")));
  }
  // Set only after all rows are merged: an exception earlier leaves the old bound, and the next
  // call reads the same range again.
  ABound = serverNow;
  // Counts the rows read, including those that only refreshed an existing object.
  return rows.RecordCount();
}

}  // namespace pelok
