/*
 * Saves mails through the storage class and checks them twice, by loading them again and by plain
 * SQL on the mailbox table, so that a save and a load wrong in the same way cannot hide each
 * other. A mail is addressed by message ID together with account key, while its UID tells whether
 * it was already received. Hence the second account beside the main one, and the keys with quotes
 * and wildcards, which must be compared whole. A further fixture fills folders with dated mails to
 * check listing, counting and what deleting a folder does to its mails.
 */
#include <gtest/gtest.h>

#include <memory>

#include "lib/mailaccounts.h"
#include "lib/mails.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

using MailStorageTest = test::TStorageTest;

const QString Account = QStringLiteral("MAILACCOUNT_12_1");

// Builds an unsaved mail in the receive folder; the caller owns it. An empty AMessageId makes
// SaveMail generate one, and an empty AUid stands for a draft, which has no UID to compare.
std::unique_ptr<TMail> ReceivedMail(const QString& AMessageId, const QString& AUid) {
  auto mail = std::make_unique<TMail>();
  mail->SetAccountKey(Account);
  mail->SetMessageId(AMessageId);
  mail->SetUID(AUid);
  mail->SetShopID(3);
  mail->SetShopKey(QStringLiteral("12_3"));
  mail->SetStatus(msReceived);
  mail->SetFolderKey(QStringLiteral("MAILFOLDER_RECEIVE"));
  mail->SetFromAddress(QStringLiteral("guest@example.jp"));
  mail->SetSubject(QStringLiteral("件名"));
  return mail;
}

TEST_F(MailStorageTest, ReceivedTextsAndTheSourceReadBackUnchanged) {
  // Holds what breaks careless quoting: both quote signs, a backslash, the LIKE wildcards % and _,
  // a CR LF pair next to a lone LF, and a character that takes two UTF-16 units in a QString and
  // four bytes in UTF-8.
  const QString hostile = QStringLiteral("a'b\\c%d_e\r\nf\n𠮷\"g");
  // The bytes 0x00 and 0xff show that the source is handled as binary: text handling could stop at
  // the NUL, and 0xff is not valid UTF-8. sizeof also counts the terminator the compiler appends,
  // hence the -1 below.
  static const char raw[] = "From: x\r\n\r\nbinary\0\x01\xff\r\n";
  const QByteArray source(raw, sizeof raw - 1);  // the NUL inside included
  auto mail = ReceivedMail(QStringLiteral("id-") + hostile, QStringLiteral("uid-") + hostile);
  mail->SetFromName(QStringLiteral("名前") + hostile);
  mail->SetFromAddress(QStringLiteral("from'") + hostile);
  // The part before the angle bracket is what the toName column must hold, quote included; it is
  // checked by SQL further down.
  mail->ToList().Add(QStringLiteral("宛先'<to@example.jp>"));
  mail->CCList().Add(QStringLiteral("cc1@example.jp"));
  mail->CCList().Add(QStringLiteral("cc2@example.jp"));
  mail->SetSubject(QStringLiteral("件名") + hostile);
  mail->SetBody(QStringLiteral("本文①\r\n") + hostile);
  mail->SetParentMessageId(hostile);
  mail->SetDestinationType(mdtCustomer);
  mail->SetDestinationKey(QStringLiteral("CUSTOMER_12_3_4"));
  mail->SetSendTime(EncodeDateTime(2024, 1, 15, 10, 30, 5, 0));
  mail->SetReceivedTime(EncodeDateTime(2024, 1, 15, 10, 31, 0, 0));
  mail->SetHasAttached(true);
  mail->Tags().Add(QStringLiteral("HP"));
  mail->SetSource(source);
  // SaveMail returns the message ID the row was stored under. Here it must be the mail's own,
  // since the ID was free; the load below depends on it.
  ASSERT_EQ(FDb->SaveMail(*mail), mail->MessageId());

  const std::unique_ptr<TMail> loaded = FDb->LoadMail(mail->MessageId(), Account);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->MessageId(), mail->MessageId());
  EXPECT_EQ(loaded->UID(), mail->UID());
  EXPECT_EQ(loaded->FromName(), mail->FromName());
  EXPECT_EQ(loaded->FromAddress(), mail->FromAddress());
  EXPECT_EQ(loaded->ToList().Text(), mail->ToList().Text());
  EXPECT_EQ(loaded->CCList().Text(), mail->CCList().Text());
  EXPECT_EQ(loaded->Subject(), mail->Subject());
  EXPECT_EQ(loaded->Body(), mail->Body());
  EXPECT_EQ(loaded->ParentMessageId(), hostile);
  EXPECT_EQ(loaded->DestinationType(), mdtCustomer);
  EXPECT_EQ(loaded->SendTime(), mail->SendTime());
  EXPECT_EQ(loaded->ReceivedTime(), mail->ReceivedTime());
  EXPECT_TRUE(loaded->HasAttached());
  EXPECT_TRUE(loaded->Tags().HasTag(QStringLiteral("HP")));
  EXPECT_EQ(loaded->Status(), msReceived);
  EXPECT_EQ(loaded->UpdateKey(), QStringLiteral("12_3"));
  EXPECT_EQ(Str("SELECT toName FROM mailbox"), QStringLiteral("宛先'"));
  EXPECT_EQ(Int("SELECT companyID FROM mailbox"), 12);

  // Read straight from the column first, so that the bytes are known to be right in the table and
  // not only after the load.
  const TQueryResult stored = FDb->Select(QStringLiteral("SELECT source FROM mailbox"));
  EXPECT_EQ(stored.Value(0, 0).toByteArray(), source);
  EXPECT_EQ(loaded->Source(), source);

  // The message ID alone is not enough: asked for under the other account, the same mail is not
  // found and the result is null.
  EXPECT_FALSE(FDb->LoadMail(mail->MessageId(), QStringLiteral("MAILACCOUNT_12_2")));
}

TEST_F(MailStorageTest, ReceivedMailIsAlwaysStorable) {
  // Texts longer than their columns are cut (a surrogate pair stays whole).
  auto mail = ReceivedMail(QString(), QStringLiteral("uid-long"));
  // 254 + 2*2 + 44 makes 302 UTF-16 units but 300 characters. The column keeps 255 characters, so
  // the 254 x and the first pair survive, which is 256 units. Cutting at 255 units would leave
  // half a pair.
  mail->SetSubject(QString(254, QLatin1Char('x')) + QStringLiteral("𠮷𠮷") +
                   QString(44, QLatin1Char('y')));
  // The limits differ by column: of 300 characters the name keeps 100, the address 255.
  mail->SetFromName(QString(300, QChar(0x3042)));
  mail->SetFromAddress(QString(300, QLatin1Char('a')));
  const QString id = FDb->SaveMail(*mail);
  EXPECT_FALSE(id.isEmpty());
  EXPECT_EQ(mail->MessageId(), id);  // generated into the mail
  const std::unique_ptr<TMail> loaded = FDb->LoadMail(id, Account);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Subject(), QString(254, QLatin1Char('x')) + QStringLiteral("𠮷"));
  EXPECT_EQ(loaded->FromName(), QString(100, QChar(0x3042)));
  EXPECT_EQ(loaded->FromAddress().size(), 255);
  // No source: an empty one.
  EXPECT_EQ(Int("SELECT source IS NOT NULL AND LENGTH(source)=0 FROM mailbox"), 1);

  // A source the column cannot take is stored NULL, with a log line.
  auto large = ReceivedMail(QStringLiteral("big@example.jp"), QStringLiteral("uid-big"));
  // 16,777,217 bytes. The oversized source must not cost the rest of the mail: the row is still
  // written and is found by its UID.
  large->SetSource(QByteArray(16 * 1024 * 1024 + 1, 'x'));
  FDb->SaveMail(*large);
  // NULL stands apart from the zero-length source above, so a source that could not be kept can be
  // told from a mail that had none.
  EXPECT_EQ(Int("SELECT source IS NULL FROM mailbox WHERE uid='uid-big'"), 1);
  // The log line names the message ID, so the mail concerned can be found.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM log WHERE level=4 AND message LIKE '%big@example.jp%'"), 1);
}

TEST_F(MailStorageTest, OneMessageIdUnderTwoUidsKeepsBothMails) {
  auto first = ReceivedMail(QStringLiteral("same@example.jp"), QStringLiteral("uid-1"));
  auto second = ReceivedMail(QStringLiteral("same@example.jp"), QStringLiteral("uid-2"));
  second->SetSubject(QStringLiteral("二通目"));
  FDb->SaveMail(*first);
  // The ID is taken in this account by another UID, so the second mail is stored under a different
  // ID. Code that goes on working with a saved mail has to use the returned ID, not the one it
  // passed in.
  const QString secondId = FDb->SaveMail(*second);
  EXPECT_NE(secondId, QStringLiteral("same@example.jp"));
  EXPECT_EQ(Int("SELECT COUNT(*) FROM mailbox"), 2);
  EXPECT_TRUE(FDb->ExistMail(QStringLiteral("uid-1")));
  EXPECT_TRUE(FDb->ExistMail(QStringLiteral("uid-2")));
  // The same message under its own UID again replaces its row; so does a draft saved again.
  auto again = ReceivedMail(QStringLiteral("same@example.jp"), QStringLiteral("uid-1"));
  again->SetSubject(QStringLiteral("更新"));
  EXPECT_EQ(FDb->SaveMail(*again), QStringLiteral("same@example.jp"));
  // An empty UID does not count as a second UID for the ID, so the draft replaces a row and the
  // count stays at 2.
  auto draft = ReceivedMail(QStringLiteral("same@example.jp"), QString());
  FDb->SaveMail(*draft);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM mailbox"), 2);
  // The same ID in another account is another row.
  auto other = ReceivedMail(QStringLiteral("same@example.jp"), QStringLiteral("uid-9"));
  other->SetAccountKey(QStringLiteral("MAILACCOUNT_12_2"));
  EXPECT_EQ(FDb->SaveMail(*other), QStringLiteral("same@example.jp"));
  EXPECT_EQ(Int("SELECT COUNT(*) FROM mailbox"), 3);
}

TEST_F(MailStorageTest, ExistMailAcrossAccountsAndDeletedRows) {
  // The mail lies in the other account, is marked deleted and has a quote in its UID, so one row
  // covers all three conditions for the lookups below.
  auto mail = ReceivedMail(QStringLiteral("m1@example.jp"), QStringLiteral("uid-'1"));
  mail->SetAccountKey(QStringLiteral("MAILACCOUNT_12_2"));
  mail->SetDeleted(true);
  FDb->SaveMail(*mail);
  // ExistMail takes no account and counts deleted rows too; otherwise a mail deleted here would
  // look like a new one.
  EXPECT_TRUE(FDb->ExistMail(QStringLiteral("uid-'1")));
  // The UID is compared whole: neither a beginning of it nor a wildcard pattern matches.
  EXPECT_FALSE(FDb->ExistMail(QStringLiteral("uid-'")));
  EXPECT_FALSE(FDb->ExistMail(QStringLiteral("uid-%")));
  FDb->SaveMail(*ReceivedMail(QStringLiteral("m2@example.jp"), QStringLiteral("uid-2")));
  TStringList uids;
  // The leftover entry shows that LoadMailUids replaces the list's content instead of adding to
  // it.
  uids.Add(QStringLiteral("stale"));
  EXPECT_EQ(FDb->LoadMailUids(QStringLiteral("MAILACCOUNT_12_2"), uids), 1);
  EXPECT_EQ(uids.Text(), QStringLiteral("uid-'1\r\n"));  // deleted rows count
  EXPECT_EQ(FDb->LoadMailUids(Account, uids), 1);
  EXPECT_EQ(uids.Text(), QStringLiteral("uid-2\r\n"));
  // One row is changed, and from then on its UID counts as unknown again.
  EXPECT_EQ(
      FDb->ResetMailReceived(QStringLiteral("m1@example.jp"), QStringLiteral("MAILACCOUNT_12_2")),
      1);
  EXPECT_FALSE(FDb->ExistMail(QStringLiteral("uid-'1")));
}

TEST_F(MailStorageTest, SenderFilingTakesOnlyTheDomainsMailsWithAWord) {
  const QStringList words{QStringLiteral("予約連絡"), QStringLiteral("キャンセル連絡")};
  const QString domain = QStringLiteral("salonboard.com");
  // With neither a target folder nor a tag there is nothing to set, so the composed text is empty.
  EXPECT_TRUE(
      TCommonDatabase::ComposeSenderFilingSQL("m", Account, "", "", words, domain).isEmpty());
  // The first two senders are at the domain itself and at a subdomain of it. The next two only
  // contain its name, once followed by more labels and once with letters directly before it, and
  // the last has the right sender but neither word in its subject.
  const struct {
    const char* Id;
    const char* From;
    const char* Subject;
    // Rows the statement must change. It addresses one message in one account, so this is 0 or 1.
    int Filed;
  } cases[] = {
      {"n'1", "reserve@salonboard.com", "【SALON BOARD】予約連絡", 1},
      {"n2", "x@mail.salonboard.com", "キャンセル連絡", 1},
      {"n3", "x@salonboard.com.example.com", "予約連絡", 0},
      {"n4", "x@evilsalonboard.com", "予約連絡", 0},
      {"n5", "reserve@salonboard.com", "ご案内", 0},
  };
  for (const auto& item : cases) {
    // The ID doubles as the UID, which lets the final query name the rows by uid.
    auto mail = ReceivedMail(QString::fromUtf8(item.Id), QString::fromUtf8(item.Id));
    mail->SetFromAddress(QString::fromUtf8(item.From));
    mail->SetSubject(QString::fromUtf8(item.Subject));
    FDb->SaveMail(*mail);
  }
  // The same message in another account stays where it is.
  auto other = ReceivedMail(QStringLiteral("n'1"), QStringLiteral("o1"));
  other->SetAccountKey(QStringLiteral("MAILACCOUNT_12_2"));
  other->SetFromAddress(QStringLiteral("reserve@salonboard.com"));
  other->SetSubject(QStringLiteral("予約連絡"));
  FDb->SaveMail(*other);
  for (const auto& item : cases)
    EXPECT_EQ(FDb->ExecSQL(TCommonDatabase::ComposeSenderFilingSQL(
                  QString::fromUtf8(item.Id), Account, QStringLiteral("MAILFOLDER_HOTPEPPER"),
                  QStringLiteral("[HP]"), words, domain)),
              item.Filed)
        << item.Id;
  // Folds the table into one string, uid=folder plus +HP where the tag is set, so an unwanted
  // change to a row shows as well as a missing one. The tag is stored in square brackets. The last
  // entry, o1, is the namesake in the other account.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(uid,'=',folderKey,IF(tags LIKE '%[HP]%','+HP','')) "
                "ORDER BY uid) FROM mailbox"),
            QStringLiteral("n'1=MAILFOLDER_HOTPEPPER+HP,n2=MAILFOLDER_HOTPEPPER+HP,"
                           "n3=MAILFOLDER_RECEIVE,n4=MAILFOLDER_RECEIVE,n5=MAILFOLDER_RECEIVE,"
                           "o1=MAILFOLDER_RECEIVE"));
}

// The steps build on each other: the second mail must be moved to the trash before the trash is
// cleared, and the header checks at the end read the status and name set further up.
TEST_F(MailStorageTest, RowChanges) {
  FDb->SaveMail(*ReceivedMail(QStringLiteral("m1'x"), QStringLiteral("u1")));
  auto trash = ReceivedMail(QStringLiteral("m2"), QStringLiteral("u2"));
  trash->SetBody(QStringLiteral("本文"));
  FDb->SaveMail(*trash);
  EXPECT_EQ(FDb->UpdateMailStatus(QStringLiteral("m1'x"), Account, msOpened), 1);
  // "m1" is only the beginning of the stored ID "m1'x", so no row matches.
  EXPECT_EQ(FDb->UpdateMailStatus(QStringLiteral("m1"), Account, msOpened), 0);
  EXPECT_EQ(Int("SELECT status FROM mailbox WHERE uid='u1'"), msOpened);
  EXPECT_EQ(FDb->MoveMailFolder(QStringLiteral("m2"), Account, QStringLiteral("MAILFOLDER_TRASH")),
            1);
  EXPECT_EQ(FDb->UpdateMailParam(QStringLiteral("m1'x"), Account, QStringLiteral("referenceKey"),
                                 QStringLiteral("DM_'1")),
            1);
  EXPECT_EQ(Str("SELECT referenceKey FROM mailbox WHERE uid='u1'"), QStringLiteral("DM_'1"));
  // The column name becomes part of the statement and cannot be quoted like a value. Text that is
  // more than a column name is refused with an exception; pasted in, this one would set two
  // columns.
  EXPECT_ANY_THROW(FDb->UpdateMailParam(QStringLiteral("m1'x"), Account,
                                        QStringLiteral("subject='x',body"), QStringLiteral("y")));
  // Goes by sender address and not by message, so both mails of this sender get the name.
  EXPECT_EQ(FDb->UpdateMailName(QStringLiteral("guest@example.jp"), QStringLiteral("山田'様"),
                                mdtCustomer, true),
            2);
  EXPECT_EQ(Str("SELECT DISTINCT fromName FROM mailbox"), QStringLiteral("山田'様"));
  EXPECT_EQ(
      FDb->UpdateMailName(QStringLiteral("guest@example.jp"), QStringLiteral("x"), mdtShop, false),
      0);

  // Clearing keeps the row, marks it deleted and drops the body and the source. The UID therefore
  // stays known to ExistMail, which counts deleted rows. The first mail is not in the trash and is
  // left alone.
  EXPECT_EQ(FDb->ClearMailTrash(Account), 1);
  EXPECT_EQ(Int("SELECT deleted FROM mailbox WHERE uid='u2'"), 1);
  EXPECT_EQ(Str("SELECT body FROM mailbox WHERE uid='u2'"), QString());
  EXPECT_EQ(Int("SELECT source IS NULL FROM mailbox WHERE uid='u2'"), 1);
  EXPECT_EQ(FDb->ClearMailTrash(Account), 0);  // deleted rows are not touched again

  TStringList params;
  // Without a list to fill the answer is false, even though the mail exists, as the next call
  // shows.
  EXPECT_FALSE(FDb->GetMailHeaderInfo(QStringLiteral("m1'x"), Account, nullptr));
  EXPECT_TRUE(FDb->GetMailHeaderInfo(QStringLiteral("m1'x"), Account, &params));
  EXPECT_EQ(params.Values(QStringLiteral("FromName")), QStringLiteral("山田'様"));
  EXPECT_EQ(params.Values(QStringLiteral("status")), QString::number(msOpened));
  EXPECT_EQ(params.IndexOfName(QStringLiteral("toName")), -1);  // empty values are left out
  // An unknown mail also gives true and replaces the list with defaults, the dates being the zero
  // date 1899/12/30. True is thus no proof that the mail exists.
  EXPECT_TRUE(FDb->GetMailHeaderInfo(QStringLiteral("none"), Account, &params));
  EXPECT_EQ(params.Text(), QStringLiteral("status=0\r\nsize=0\r\npriority=0\r\nimportance=0\r\n"
                                          "lockStatus=0\r\ndestinationType=0\r\nreferenceType=0\r\n"
                                          "sendTime=1899/12/30\r\nreceiveTime=1899/12/30\r\n"
                                          "hasAttached=0\r\n"));

  TMailFilter filter;
  filter.SetEnabled(false);
  EXPECT_FALSE(FDb->ApplyMailFilter(QStringLiteral("m1'x"), Account, filter));
  filter.SetEnabled(true);
  filter.SetTarget(mpFromAddress);
  // A part of the address is enough for a match here, as no comparison mode is set on the filter.
  filter.SetValue(QStringLiteral("guest@"));
  filter.SetDestinationKey(QStringLiteral("MAILFOLDER_12_1_5"));
  // True means the filter matched, and the mail has then been moved to the filter's destination
  // folder. The disabled filter above returned false.
  EXPECT_TRUE(FDb->ApplyMailFilter(QStringLiteral("m1'x"), Account, filter));
  EXPECT_EQ(Str("SELECT folderKey FROM mailbox WHERE uid='u1'"),
            QStringLiteral("MAILFOLDER_12_1_5"));
}

}  // namespace
}  // namespace pelok

namespace pelok {
namespace {

// Fixture for mails spread over folders. Store fills the table and Ids turns a result into a list
// that can be compared in order.
class MailFolderListTest : public test::TStorageTest {
 protected:
  // ADay is a day in March 2024, always at 9:00, so it alone decides the order by time. The sender
  // address is built from AId, so senders sort the way the IDs do.
  void Store(const QString& AAccount, const QString& AId, const QString& AFolder,
             TMailStatus AStatus, int ADay, const QString& ASubject, int ASize = 100) {
    TMail mail;
    mail.SetAccountKey(AAccount);
    mail.SetMessageId(AId);
    mail.SetShopID(3);
    mail.SetShopKey(QStringLiteral("12_3"));
    mail.SetStatus(AStatus);
    mail.SetFolderKey(AFolder);
    mail.SetFromAddress(AId + QStringLiteral("@example.jp"));
    mail.SetSubject(ASubject);
    mail.SetSendTime(EncodeDateTime(2024, 3, ADay, 9, 0, 0, 0));
    mail.SetSize(ASize);
    FDb->SaveMail(mail);
  }
  // Keeps the order of the rows, so comparing the result checks the sorting as well as the
  // content.
  static QStringList Ids(const TQueryResult& ARows) {
    QStringList ids;
    for (int i = 0; i < ARows.RecordCount(); ++i)
      ids << ARows.Value(i, QStringLiteral("messageID")).toString();
    return ids;
  }
};

TEST_F(MailFolderListTest, AFolderListsTheAccountsLiveMailsInTheChosenOrder) {
  const QString folder = QStringLiteral("MAILFOLDER_x'y");
  // Of these six mails three belong in the list: "other" lies in another folder, "foreign" in
  // another account, and "gone" is marked deleted by SQL below.
  Store(Account, "b'1", folder, msReceived, 2, "い");
  Store(Account, "a2", folder, msOpened, 3, "あ");
  Store(Account, "c3", folder, msReceived, 1, "う", 3000);
  Store(Account, "other", QStringLiteral("MAILFOLDER_RECEIVE"), msReceived, 4, "え");
  Store(QStringLiteral("MAILACCOUNT_12_2"), "foreign", folder, msReceived, 5, "お");
  Store(Account, "gone", folder, msReceived, 6, "か");
  FDatabase->ExecSQL("UPDATE mailbox SET deleted=1 WHERE messageID='gone'");

  // The data runs one way in every respect: a2, b'1, c3 have the days 3, 2, 1, ascending subjects
  // and ascending senders. So 0 and 2 give one sequence, 1 and 3 its reverse, and an unknown
  // number such as 99 gives that of 0.
  const std::pair<int, QStringList> cases[] = {{0, {"a2", "b'1", "c3"}},
                                               {1, {"c3", "b'1", "a2"}},
                                               {2, {"a2", "b'1", "c3"}},
                                               {3, {"c3", "b'1", "a2"}},
                                               {99, {"a2", "b'1", "c3"}}};
  for (const auto& [order, ids] : cases)
    EXPECT_EQ(Ids(FDb->ListFolderMails(Account, folder, order)), ids) << order;
  // Unread are b'1 and c3; a2 has been opened.
  EXPECT_EQ(FDb->CountUnreadMails(Account, folder), 2);

  // For the quoted folder the sizes add up to 100 + 100 + 3000 = 3200 over 3 mails. Counting the
  // deleted one too would give 4 mails, 3 unread and 3300.
  const TQueryResult usage = FDb->GetMailFolderUsage(Account);
  QStringList lines;
  for (int i = 0; i < usage.RecordCount(); ++i)
    lines << QStringList{usage.Value(i, "folderKey").toString(), usage.Value(i, "cnt").toString(),
                         usage.Value(i, "unread").toString(), usage.Value(i, "size").toString()}
                 .join('/');
  // Sorted here because the order of the usage rows is not part of what is checked.
  lines.sort();
  EXPECT_EQ(lines, (QStringList{"MAILFOLDER_RECEIVE/1/1/100", "MAILFOLDER_x'y/3/2/3200"}));
}

TEST_F(MailFolderListTest, DeletedFoldersLeaveTheirMailsInTheTrash) {
  TMailFolder parent;
  parent.SetName(QStringLiteral("取引先"));
  parent.SetMailAccountKey(Account);
  // Both folders must be saved before Store is called, because saving gives them the keys the
  // mails are filed under.
  FDb->SaveMaster(&parent);
  std::unique_ptr<TMailFolder> child = parent.CreateSubFolder(QStringLiteral("請求"));
  FDb->SaveMaster(child.get());
  Store(Account, "p1", parent.Key(), msOpened, 1, "a");
  Store(Account, "c1", child->Key(), msReceived, 2, "b");
  Store(Account, "in", QStringLiteral("MAILFOLDER_RECEIVE"), msReceived, 3, "c");
  // Same message ID and same folder key, but the other account; this mail must stay put when the
  // folder goes.
  Store(QStringLiteral("MAILACCOUNT_12_2"), "p1", parent.Key(), msOpened, 1, "a");

  // The folders are passed as plain pointers and still belong to the test. Their rows remain in
  // the master table, marked deleted.
  EXPECT_EQ(FDb->DeleteMailFolders({&parent, child.get()}), 2);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM master WHERE masterType='MAILFOLDER' AND deleted=1"), 2);
  // The mails of both folders end up together in the one trash folder, the later one, c1 of day 2,
  // first.
  EXPECT_EQ(Ids(FDb->ListFolderMails(Account, QStringLiteral("MAILFOLDER_TRASH"), 0)),
            (QStringList{"c1", "p1"}));
  EXPECT_EQ(Ids(FDb->ListFolderMails(Account, QStringLiteral("MAILFOLDER_RECEIVE"), 0)),
            (QStringList{"in"}));
  // Another account's mails are not this folder's.
  EXPECT_EQ(Ids(FDb->ListFolderMails(QStringLiteral("MAILACCOUNT_12_2"), parent.Key(), 0)),
            (QStringList{"p1"}));
}

}  // namespace
}  // namespace pelok
