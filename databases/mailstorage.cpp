// The mailbox of the common database: every mail, received, drafted or sent, is one row
// of mailbox with its whole message source. Received values come from outside, so every
// one of them is bound.

#include <iterator>

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/sqlmarkers.h"
#include "databases/storagerows.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/mailaccounts.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// MoveFolderMailsToTrash files mails under this key and ClearMailTrash empties the same key, so
// the two must keep sharing it.
const QString TrashFolderKey = QStringLiteral("MAILFOLDER_TRASH");
// The largest value of a MEDIUMBLOB or MEDIUMTEXT column, in bytes.
const qint64 MediumColumnBytes = 16777215;
// The same limit for a TEXT column, 2^16 - 1 bytes. It counts bytes, not characters, so the lists
// and tags go through CutToBytes.
const qint64 TextColumnBytes = 65535;
// What a statement needs besides its longest value within the server's packet limit.
const qint64 PacketReserve = 64 * 1024;

// At most AChars characters (code points, as the server counts them); a surrogate pair
// is never split.
QString CutToChars(const QString& AText, int AChars) {
  int chars = 0;
  for (qsizetype i = 0; i < AText.size(); ++i) {
    // Checked before the next character is counted, so a text of exactly AChars characters runs to
    // the end and comes back whole. With AChars 2, "a", a surrogate pair and "b" stop at i = 3,
    // which keeps "a" and both halves of the pair.
    if (chars == AChars) return AText.left(i);
    if (AText[i].isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate()) ++i;
    ++chars;
  }
  return AText;
}

// At most ABytes bytes of UTF-8, cut between characters.
QString CutToBytes(const QString& AText, qint64 ABytes) {
  // One UTF-16 unit takes at most 3 bytes in UTF-8 (a pair takes 4 for its two units), so a text
  // this short fits without counting. For a TEXT column that covers up to 21845 units.
  if (AText.size() * 3 <= ABytes) return AText;
  qint64 bytes = 0;
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const char16_t c = AText[i].unicode();
    qsizetype units = 1;
    qint64 size = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    if (AText[i].isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate()) {
      units = 2;
      size = 4;
    }
    // Tested before the character is added, so the result may stay a few bytes under the limit but
    // never passes it. With ABytes 4, "ab" and a kana of 3 bytes would need 5, so only "ab" is
    // kept.
    if (bytes + size > ABytes) return AText.left(i);
    bytes += size;
    // The loop itself steps over one unit; this adds the second half of a pair, which would
    // otherwise be counted again as a character of 3 bytes.
    i += units - 1;
  }
  return AText;
}

// Each entry ends with a line break, the last one too, and an empty list gives an empty text.
// LoadMail hands the stored text back to SetText of the same lists.
QString LinesText(const TStringList& AList) {
  QString text;
  for (int i = 0; i < AList.Count(); ++i) text += AList.Strings(i) + QStringLiteral("\r\n");
  return text;
}

QVariant TimeValue(TDateTime AValue) {
  return SqlDateTime(AValue);
}

}  // namespace

// Stores the mail under its account and message ID, replacing the row it had there. The source is
// settled before the transaction, the ID is checked against the stored row inside it, and only
// then are the column values collected, because the check may still change the ID. Texts are cut
// to their column's size here, by characters or by bytes.
QString TCommonDatabase::SaveMail(TMail& AMail) {
  // The ID is part of the key under which LoadMail and the updates find the row, so a mail needs
  // one before anything is looked up or logged.
  if (AMail.MessageId().isEmpty()) AMail.GenerateMessageID();

  // The message source travels bound, so that a server on another machine and a user
  // without the FILE privilege store it too.
  QVariant source = QString();
  if (!AMail.Source().isEmpty()) {
    const qint64 packet = GetIntValue(QStringLiteral("SELECT @@max_allowed_packet"));
    // The whole statement has to fit into one packet, so room is kept for the other values. With a
    // packet of 4194304 bytes the limit is 4194304 - 65536 = 4128768; with 67108864 the column's
    // own 16777215 is the smaller one.
    const qint64 limit = qMin(MediumColumnBytes, packet - PacketReserve);
    if (AMail.Source().size() > limit) {
      // Only the source is given up: the mail is still saved with its headers and body, and the
      // log entry names the message and its size. Cutting the source instead would leave a broken
      // message.
      source = QVariant();
      AddLog(4,
             QStringLiteral("メールのソースが大きすぎるため保存しませんでした: ") +
                 AMail.MessageId() + QStringLiteral(" (") + QString::number(AMail.Source().size()) +
                 QStringLiteral(" bytes)"),
             0, QStringLiteral("SaveMail"));
    } else {
      source = AMail.Source();
    }
  }

  RunInTransaction([&] {
    // A mail without a UID skips the check, so saving it again under the same ID simply replaces
    // its own row. The lookup cuts account and ID just as the row below does; uncut values would
    // miss a row stored under the shortened ones.
    if (!AMail.UID().isEmpty()) {
      // Another message stored under this ID for the account: replacing its row would
      // lose it, and both would be fetched again at every check.
      const TQueryResult stored =
          Select(QStringLiteral("SELECT uid FROM mailbox WHERE accountKey=:ACCOUNT AND "
                                "messageID=:ID FOR UPDATE"),
                 {{QStringLiteral("ACCOUNT"), CutToChars(AMail.AccountKey(), 50)},
                  {QStringLiteral("ID"), CutToChars(AMail.MessageId(), 255)}});
      const QString uid = stored.RecordCount() > 0 ? stored.Text(0, 0) : QString();
      // The same UID means the same message stored again, and an empty stored UID does not count
      // as another message; both replace the row. The new UID is cut before comparing because the
      // stored one was: a UID of 300 characters would otherwise differ from its own stored 255 and
      // get a new ID at each save. The row stays locked by FOR UPDATE until the transaction ends,
      // so it cannot change between this check and the write.
      if (!uid.isEmpty() && uid != CutToChars(AMail.UID(), 255)) AMail.GenerateMessageID();
    }
    TRowValues row;
    row.Add(QStringLiteral("accountKey"), CutToChars(AMail.AccountKey(), 50));
    row.Add(QStringLiteral("messageID"), CutToChars(AMail.MessageId(), 255));
    row.Add(QStringLiteral("uid"), CutToChars(AMail.UID(), 255));
    row.Add(QStringLiteral("companyID"), FAccount->CompanyID());
    row.Add(QStringLiteral("shopID"), AMail.ShopID());
    row.Add(QStringLiteral("shopKey"), CutToChars(AMail.ShopKey(), 50));
    row.Add(QStringLiteral("fromName"), CutToChars(AMail.FromName(), 100));
    row.Add(QStringLiteral("fromAddress"), CutToChars(AMail.FromAddress(), 255));
    row.Add(QStringLiteral("toName"), CutToChars(AMail.ToName(), 100));
    row.Add(QStringLiteral("toAddress"), CutToChars(AMail.ToAddress(), 255));
    row.Add(QStringLiteral("toList"), CutToBytes(LinesText(AMail.ToList()), TextColumnBytes));
    row.Add(QStringLiteral("ccList"), CutToBytes(LinesText(AMail.CCList()), TextColumnBytes));
    row.Add(QStringLiteral("bccList"), CutToBytes(LinesText(AMail.BCCList()), TextColumnBytes));
    row.Add(QStringLiteral("subject"), CutToChars(AMail.Subject(), 255));
    row.Add(QStringLiteral("body"), CutToBytes(AMail.Body(), MediumColumnBytes));
    row.Add(QStringLiteral("status"), static_cast<int>(AMail.Status()));
    row.Add(QStringLiteral("size"), AMail.Size());
    row.Add(QStringLiteral("priority"), AMail.Priority());
    row.Add(QStringLiteral("importance"), AMail.Importance());
    row.Add(QStringLiteral("lockStatus"), static_cast<int>(AMail.LockStatus()));
    row.Add(QStringLiteral("parentMessageID"), CutToChars(AMail.ParentMessageId(), 255));
    row.Add(QStringLiteral("folderKey"), CutToChars(AMail.FolderKey(), 50));
    row.Add(QStringLiteral("destinationType"), static_cast<int>(AMail.DestinationType()));
    row.Add(QStringLiteral("destinationKey"), CutToChars(AMail.DestinationKey(), 50));
    row.Add(QStringLiteral("referenceType"), static_cast<int>(AMail.ReferenceType()));
    row.Add(QStringLiteral("referenceKey"), CutToChars(AMail.ReferenceKey(), 50));
    // Written as 0 at each save, so whatever the replaced row held in flags is not carried over.
    row.Add(QStringLiteral("flags"), 0);
    row.Add(QStringLiteral("sendTime"), TimeValue(AMail.SendTime()));
    row.Add(QStringLiteral("receiveTime"), TimeValue(AMail.ReceivedTime()));
    row.Add(QStringLiteral("source"), source);
    row.Add(QStringLiteral("fileName"), CutToChars(AMail.FileName(), 255));
    row.Add(QStringLiteral("hasAttached"), AMail.HasAttached() ? 1 : 0);
    row.Add(QStringLiteral("tags"), CutToBytes(AMail.Tags().AsString(), TextColumnBytes));
    row.Add(QStringLiteral("deleted"), AMail.Deleted() ? 1 : 0);
    row.Add(QStringLiteral("updateKey"), FAccount->UpdateKey());
    row.Add(QStringLiteral("registerTime"), TimeValue(AMail.RegisterTime()));
    ExecSQL(row.ReplaceStatement(QStringLiteral("mailbox")), row.Params());
  });
  // May differ from the ID the mail came with, when it had none or when the check above gave it a
  // new one. AMail already carries the new ID, and callers must use this one to find the row.
  return AMail.MessageId();
}

// Finds the row by message ID and account together, since the same ID may be stored for several
// accounts. Deleted rows are not filtered out, so a mail emptied by ClearMailTrash still loads,
// without body and source. The caller owns the result and must expect nullptr when there is no
// row.
std::unique_ptr<TMail> TCommonDatabase::LoadMail(const QString& AMessageID,
                                                 const QString& AAccountKey) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM mailbox WHERE mailbox.messageID=:ID AND "
                            "accountKey=:ACCOUNT"),
             {{QStringLiteral("ID"), AMessageID}, {QStringLiteral("ACCOUNT"), AAccountKey}});
  if (rows.RecordCount() == 0) return nullptr;
  auto mail = std::make_unique<TMail>();
  const TRowReader reader(rows);
  auto str = [&](const char* AName) { return reader.Str(QString::fromLatin1(AName)); };
  auto num = [&](const char* AName) { return reader.Int(QString::fromLatin1(AName)); };
  mail->SetShopID(num("shopID"));
  mail->SetShopKey(str("shopKey"));
  mail->SetMessageId(str("messageID"));
  mail->SetUID(str("uid"));
  mail->SetAccountKey(str("accountKey"));
  mail->SetFromName(str("fromName"));
  mail->SetFromAddress(str("fromAddress"));
  // Taken as bytes and not through the text reader, because the source is the raw message in
  // whatever encoding it arrived. A NULL source, as ClearMailTrash leaves it, becomes an empty
  // array.
  mail->SetSource(rows.Value(0, QStringLiteral("source")).toByteArray());
  mail->ToList().SetText(str("toList"));
  mail->CCList().SetText(str("ccList"));
  mail->BCCList().SetText(str("bccList"));
  mail->SetSubject(str("subject"));
  mail->SetBody(str("body"));
  // An ordinal outside its enumeration (a newer program's) reads as the first member.
  auto ordinal = [&](const char* AName, int ACount) {
    const int value = num(AName);
    return value >= 0 && value < ACount ? value : 0;
  };
  mail->SetStatus(static_cast<TMailStatus>(ordinal("status", MailStatusCount)));
  mail->SetSize(num("size"));
  mail->SetPriority(num("priority"));
  mail->SetImportance(num("importance"));
  // The number of lock states is written out here, unlike the other enumerations with their count
  // constants. A third state would load as the first member until this 2 is raised.
  mail->SetLockStatus(static_cast<TLockStatus>(ordinal("lockStatus", 2)));
  mail->SetParentMessageId(str("parentMessageID"));
  mail->SetFolderKey(str("folderKey"));
  mail->SetDestinationType(
      static_cast<TMailDestinationType>(ordinal("destinationType", MailDestinationTypeCount)));
  mail->SetDestinationKey(str("destinationKey"));
  mail->SetReferenceType(
      static_cast<TMailReferenceType>(ordinal("referenceType", MailReferenceTypeCount)));
  mail->SetReferenceKey(str("referenceKey"));
  mail->SetSendTime(reader.Time(QStringLiteral("sendTime")));
  mail->SetReceivedTime(reader.Time(QStringLiteral("receiveTime")));
  mail->SetHasAttached(reader.Bool(QStringLiteral("hasAttached")));
  mail->SetFileName(str("fileName"));
  mail->Tags().SetAsString(str("tags"));
  reader.ReadStamps(*mail);
  return mail;
}

// Looks through all accounts and also counts deleted rows, so a mail cleared from the trash is
// still known by its UID. A row with an empty message ID does not count as a mail.
bool TCommonDatabase::ExistMail(const QString& AUid) {
  const TQueryResult rows = Select(QStringLiteral("SELECT messageID FROM mailbox WHERE uid=:UID"),
                                   {{QStringLiteral("UID"), AUid}});
  for (int i = 0; i < rows.RecordCount(); ++i)
    if (!rows.Text(i, 0).isEmpty()) return true;
  return false;
}

// Replaces the content of AUids. Deleted rows are included, so mails cleared from the trash stay
// in the list, and a mail saved without a UID contributes an empty entry. The result is the number
// of rows read.
int TCommonDatabase::LoadMailUids(const QString& AAccountKey, TStringList& AUids) {
  AUids.Clear();
  const TQueryResult rows = Select(QStringLiteral("SELECT uid FROM mailbox WHERE accountKey=:KEY"),
                                   {{QStringLiteral("KEY"), AAccountKey}});
  for (int i = 0; i < rows.RecordCount(); ++i) AUids.Add(rows.Value(i, 0).toString());
  return rows.RecordCount();
}

// Removes the row itself, unlike ClearMailTrash, which only marks it. The UID goes with it, so
// LoadMailUids no longer returns it for this row and the message counts as not yet received.
int TCommonDatabase::ResetMailReceived(const QString& AMessageId, const QString& AAccountKey) {
  return static_cast<int>(
      ExecSQL(QStringLiteral("DELETE FROM mailbox WHERE messageID=:ID AND AccountKey=:ACCOUNT"),
              {{QStringLiteral("ID"), AMessageId}, {QStringLiteral("ACCOUNT"), AAccountKey}}));
}

int TCommonDatabase::UpdateMailStatus(const QString& AMessageID, const QString& AAccountKey,
                                      TMailStatus AState) {
  return static_cast<int>(
      ExecSQL(QStringLiteral("UPDATE mailbox SET status=:STATUS,updateTime=NOW()\r\n"
                             "WHERE messageID=:ID AND accountKey=:ACCOUNT"),
              {{QStringLiteral("STATUS"), static_cast<int>(AState)},
               {QStringLiteral("ID"), AMessageID},
               {QStringLiteral("ACCOUNT"), AAccountKey}}));
}

// Changes only the folder. A mail moved to the trash this way keeps deleted=0 and its content
// until ClearMailTrash runs for the account.
int TCommonDatabase::MoveMailFolder(const QString& AMessageID, const QString& AAccountKey,
                                    const QString& AFolderKey) {
  return static_cast<int>(
      ExecSQL(QStringLiteral("UPDATE mailbox SET folderKey=:FOLDER,updateTime=NOW()\r\n"
                             "WHERE messageID=:ID AND accountKey=:ACCOUNT"),
              {{QStringLiteral("FOLDER"), AFolderKey},
               {QStringLiteral("ID"), AMessageID},
               {QStringLiteral("ACCOUNT"), AAccountKey}}));
}

int TCommonDatabase::UpdateMailParam(const QString& AMessageID, const QString& AAccountKey,
                                     const QString& AFieldName, const QString& AValue) {
  // A marker can stand for a value but not for a column name, so AFieldName is joined into the
  // statement as text. The check has to come before that; the value itself stays bound.
  CheckSqlIdentifier(AFieldName, QStringLiteral("列名"));
  return static_cast<int>(
      ExecSQL(QStringLiteral("UPDATE mailbox SET ") + AFieldName +
                  QStringLiteral("=:VALUE WHERE messageID=:ID AND accountKey=:ACCOUNT"),
              {{QStringLiteral("VALUE"), AValue},
               {QStringLiteral("ID"), AMessageID},
               {QStringLiteral("ACCOUNT"), AAccountKey}}));
}

// Works on the address, not on one mail: every mail of the company with that sender (AIsFrom) or
// recipient gets the name and the destination type, whatever its account or folder, deleted ones
// included.
int TCommonDatabase::UpdateMailName(const QString& AAddress, const QString& AName,
                                    TMailDestinationType ADestinationType, bool AIsFrom) {
  const QString sql = AIsFrom
                          ? QStringLiteral(
                                "UPDATE mailbox SET FromName=:NAME,DestinationType=:TYPE,"
                                "UpdateKey=:UPDATEKEY, UpdateTime=NOW() WHERE FromAddress=:ADDRESS"
                                " AND companyID=:COMPANY")
                          : QStringLiteral(
                                "UPDATE mailbox SET ToName=:NAME,DestinationType=:TYPE,"
                                "UpdateKey=:UPDATEKEY, UpdateTime=NOW() WHERE ToAddress=:ADDRESS"
                                " AND companyID=:COMPANY");
  return static_cast<int>(
      ExecSQL(sql, {{QStringLiteral("NAME"), AName},
                    {QStringLiteral("TYPE"), static_cast<int>(ADestinationType)},
                    {QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()},
                    {QStringLiteral("ADDRESS"), AAddress},
                    {QStringLiteral("COMPANY"), FAccount->CompanyID()}}));
}

// Fills AParams with "name=value" lines in the sequence of the order array. The result is false
// only when no list is given: a mail without a row also returns true, with its numbers as 0 and
// its texts left out, so the result does not tell whether the mail exists.
bool TCommonDatabase::GetMailHeaderInfo(const QString& AMessageID, const QString& AAccountKey,
                                        TStringList* AParams) {
  if (!AParams) return false;
  AParams->Clear();
  // These three lists decide how a column is read, while the order array decides which columns are
  // selected and in what sequence. A new column must be added to order and to one of the three;
  // with order alone it is selected but its value stays empty and no line is written.
  static const char* const texts[] = {
      "uid",       "fromName",       "fromAddress",  "toName",          "toAddress", "subject",
      "folderKey", "destinationKey", "referenceKey", "parentMessageID", "tags"};
  static const char* const numbers[] = {"status",        "size",       "priority",
                                        "importance",    "lockStatus", "destinationType",
                                        "referenceType", "hasAttached"};
  static const char* const times[] = {"sendTime", "receiveTime"};
  static const char* const order[] = {
      "uid",           "fromName",        "fromAddress", "toName",          "toAddress",
      "subject",       "status",          "size",        "priority",        "importance",
      "lockStatus",    "parentMessageID", "folderKey",   "destinationType", "destinationKey",
      "referenceType", "referenceKey",    "sendTime",    "receiveTime",     "hasAttached",
      "tags"};
  QStringList columns;
  for (const char* name : order) columns << QString::fromLatin1(name);
  const TQueryResult rows =
      Select(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                 QStringLiteral(" FROM mailbox WHERE messageID=:ID AND accountKey=:ACCOUNT"),
             {{QStringLiteral("ID"), AMessageID}, {QStringLiteral("ACCOUNT"), AAccountKey}});
  const bool found = rows.RecordCount() > 0;
  const TRowReader reader(rows);
  auto isOneOf = [](const QString& AName, const auto& AList) {
    for (const char* name : AList)
      if (AName == QLatin1String(name)) return true;
    return false;
  };
  for (const QString& name : columns) {
    QString value;
    if (isOneOf(name, numbers)) {
      // A number always gives a line, "0" when there is no row, and found keeps the reader from
      // touching a row that is not there.
      value = QString::number(found ? reader.Int64(name) : 0);
    } else if (isOneOf(name, times)) {
      value = DateTimeToStr(found ? reader.Time(name) : 0);
    } else if (found && isOneOf(name, texts)) {
      value = reader.Str(name);
    }
    // Empty values are left out, so a caller must take a missing name as empty: a mail without
    // tags has no "tags=" line at all.
    if (!value.isEmpty()) AParams->Add(name + QLatin1Char('=') + value);
  }
  return true;
}

// Builds an UPDATE that files one mail when its subject contains at least one of the words and its
// sender belongs to the domain. It returns bare text with no parameters beside it, so the values
// are escaped into literals here. The result is empty when there is nothing to set or no word to
// look for.
QString TCommonDatabase::ComposeSenderFilingSQL(
    const QString& AMessageID, const QString& AAccountKey, const QString& ADestinationKey,
    const QString& ATags, const QStringList& ASubjectWords, const QString& ADomain) {
  QStringList lines;
  // Each assignment ends with a comma because updateTime=NOW() always follows as the last one, so
  // either of the two may be missing.
  if (!ADestinationKey.isEmpty())
    lines << QStringLiteral("folderKey='") + EscapeSqlText(ADestinationKey) + QStringLiteral("',");
  // CONCAT puts ATags straight behind the stored tags and adds no separator, so ATags has to bring
  // its own. Running the statement twice appends them twice.
  if (!ATags.isEmpty())
    lines << QStringLiteral("tags=CONCAT(tags,'") + EscapeSqlText(ATags) + QStringLiteral("'),");
  // Must come before UPDATE is prepended, since the list is never empty after that. Without words
  // the condition further down would become "AND ()", which the server rejects.
  if (lines.isEmpty() || ASubjectWords.isEmpty()) return QString();
  lines.prepend(QStringLiteral("UPDATE mailbox SET"));
  lines << QStringLiteral("updateTime=NOW()")
        << QStringLiteral("WHERE messageID='") + EscapeSqlText(AMessageID) +
               QStringLiteral("' AND accountKey='") + EscapeSqlText(AAccountKey) +
               QStringLiteral("' AND deleted=0");
  QStringList words;
  // LIKE treats % and _ as wildcards, so words and domain take the LIKE escaper, while plain
  // literals take EscapeSqlText.
  for (const QString& word : ASubjectWords)
    words << QStringLiteral("subject LIKE '%") + EscapeSqlLikeText(word) + QStringLiteral("%'");
  // The parentheses are needed because AND binds tighter than OR: without them the message ID and
  // account would limit only the first word, and any mail matching a middle word would be updated
  // too.
  lines << QStringLiteral(" AND (") + words.join(QStringLiteral(" OR ")) + QLatin1Char(')');
  const QString domain = EscapeSqlLikeText(ADomain);
  // Two patterns keep the match on whole domain parts. For the domain b.c the first takes senders
  // at b.c itself and the second those at x.b.c, while ab.c matches neither.
  lines << QStringLiteral(" AND (fromAddress LIKE '%@") + domain +
               QStringLiteral("' OR fromAddress LIKE '%.") + domain + QStringLiteral("')");
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool TCommonDatabase::ApplyMailFilter(const QString& AMessageID, const QString& AMailAccountKey,
                                      const TMailFilter& AFilter) {
  // The filter composes its statement with every value escaped.
  const QString sql = AFilter.BuildSQL(AMessageID, AMailAccountKey);
  if (sql.isEmpty()) return false;
  // False therefore covers two cases: a filter that gave no statement, and a statement that
  // changed no row.
  return ExecSQL(sql) > 0;
}

// Empties the account's trash without removing rows: body and source are dropped, while the UID
// stays for ExistMail and LoadMailUids. The condition deleted=0 keeps mails cleared earlier from
// being stamped again and counted.
int TCommonDatabase::ClearMailTrash(const QString& AAccountKey) {
  return static_cast<int>(ExecSQL(
      QStringLiteral("UPDATE mailbox SET deleted=1,body='',source=null,updateTime=NOW(),"
                     "updateKey=:UPDATEKEY\r\nWHERE accountKey=:ACCOUNT AND folderKey=:FOLDER AND "
                     "deleted=0"),
      {{QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()},
       {QStringLiteral("ACCOUNT"), AAccountKey},
       {QStringLiteral("FOLDER"), TrashFolderKey}}));
}

namespace {

// The ORDER BY of each sort order of the mail list; only these texts reach the statement.
const char* const MailListOrders[] = {"sendTime DESC", "sendTime", "subject", "fromAddress DESC"};

}  // namespace

// Taken from the array itself, so an order added there is accepted by ListFolderMails without
// another change.
int TCommonDatabase::MailListOrderCount() {
  return int(std::size(MailListOrders));
}

TQueryResult TCommonDatabase::ListFolderMails(const QString& AAccountKey, const QString& AFolderKey,
                                              int ASortIndex) {
  // An index outside the array falls back to the newest mails first: 2 sorts by subject, while -1
  // and 4 both become 0. ORDER BY takes no bound value, so the index picks one of the fixed texts.
  const int order = ASortIndex >= 0 && ASortIndex < MailListOrderCount() ? ASortIndex : 0;
  // Body and source are left out of the columns, so listing a large folder does not fetch the
  // content of each mail; LoadMail reads it for a single one.
  return Select(
      QStringLiteral(
          "SELECT accountKey,messageID,uid,fromName,fromAddress,toName,toAddress,subject,status,"
          "size,priority,importance,lockStatus,parentMessageID,destinationType,destinationKey,"
          "referenceType,referenceKey,flags,sendTime,receiveTime,hasAttached,tags\r\n"
          "FROM mailbox\r\nWHERE accountKey=:ACCOUNT AND folderKey=:FOLDER AND deleted=0\r\n"
          "ORDER BY ") +
          QLatin1String(MailListOrders[order]),
      {{QStringLiteral("ACCOUNT"), AAccountKey}, {QStringLiteral("FOLDER"), AFolderKey}});
}

// A mail counts as unread while its status is msReceived; GetMailFolderUsage uses the same rule,
// and the two must change together.
int TCommonDatabase::CountUnreadMails(const QString& AAccountKey, const QString& AFolderKey) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT COUNT(*) FROM mailbox\r\nWHERE accountKey=:ACCOUNT AND "
                            "folderKey=:FOLDER AND deleted=0 AND status=:STATUS"),
             {{QStringLiteral("ACCOUNT"), AAccountKey},
              {QStringLiteral("FOLDER"), AFolderKey},
              {QStringLiteral("STATUS"), static_cast<int>(msReceived)}});
  return rows.RecordCount() > 0 ? rows.Value(0, 0).toInt() : 0;
}

// One row per folder that holds live mails; a folder without any is missing from the result, not
// listed with 0. For three mails of which two are still msReceived, cnt is 3 and unread is 2.
TQueryResult TCommonDatabase::GetMailFolderUsage(const QString& AAccountKey) {
  return Select(
      QStringLiteral("SELECT folderKey,COUNT(messageID) AS cnt,SUM(IF(status=:STATUS,1,0)) AS "
                     "unread,SUM(size) AS size\r\nFROM mailbox WHERE accountKey=:ACCOUNT AND "
                     "deleted=0 GROUP BY folderKey"),
      {{QStringLiteral("STATUS"), static_cast<int>(msReceived)},
       {QStringLiteral("ACCOUNT"), AAccountKey}});
}

int TCommonDatabase::MoveFolderMailsToTrash(const QString& AAccountKey,
                                            const QStringList& AFolderKeys) {
  // An empty list would give "IN ()", which is not valid SQL.
  if (AFolderKeys.isEmpty()) return 0;
  TSqlParams params{{QStringLiteral("TRASH"), TrashFolderKey},
                    {QStringLiteral("ACCOUNT"), AAccountKey}};
  // Adds a marker and a value for each folder key to params, so it has to run before the statement
  // is sent with them. The moved mails stay live and are then found by ClearMailTrash.
  const QString keys = KeyListMarkers(AFolderKeys, QStringLiteral("FOLDER"), params);
  return static_cast<int>(
      ExecSQL(QStringLiteral("UPDATE mailbox SET folderKey=:TRASH,updateTime=NOW()\r\n"
                             "WHERE accountKey=:ACCOUNT AND deleted=0 AND folderKey IN (") +
                  keys + QLatin1Char(')'),
              params));
}

}  // namespace pelok
