/*
 * Pins down the mail record and its helper functions: recipient words, splitting and joining of
 * name and address, message IDs, copying, comparison and JSON output. Most tests walk a table of
 * inputs and expected results, and the trace in each loop names the row that failed. FillMail
 * supplies one fully filled mail to the copy and comparison tests. Those two belong together: the
 * comparison test builds its mails with Assign, so it can be relied on as long as Assign copies
 * each compared field.
 */
#include "lib/mails.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>

#include "lib/datetime.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// The lookup is exact: lower case, mixed case or a leading blank gives mdtNone, so callers must
// pass the word as it stands in the table. DEALER, SUPPLIER and MAKER all end up as mdtDealer,
// which means the original word cannot be recovered from the type.
TEST(MailWords, DestinationTypeFromHeaderWord) {
  const struct {
    const char* Text;
    TMailDestinationType Expected;
  } cases[] = {
      {"CUSTOMER", mdtCustomer}, {"SHOP", mdtShop},       {"STAFF", mdtStaff},
      {"DEALER", mdtDealer},     {"SUPPLIER", mdtDealer}, {"MAKER", mdtDealer},
      {"customer", mdtNone},     {"Shop", mdtNone},       {"", mdtNone},
      {" STAFF", mdtNone},       {"PERSON", mdtNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(StrToMailDestinationType(QString::fromUtf8(c.Text)), c.Expected);
  }
}

// The rows fix a simple rule: the name is what stands before the first "<", the address is what
// follows it up to the first ">". Without a "<" the whole text is the address, even if it ends in
// ">". For "A <b@x> <c@y>" this gives the name "A " and the address "b@x"; the second pair is
// dropped.
TEST(MailAddresses, SplitNameAndAddress) {
  const struct {
    const char* Text;
    const char* Name;
    const char* Address;
  } cases[] = {
      {"", "", ""},
      {"hanako@example.com", "", "hanako@example.com"},
      // The blank before "<" belongs to the name.
      {"山田 花子 <hanako@example.com>", "山田 花子 ", "hanako@example.com"},
      {"<hanako@example.com>", "", "hanako@example.com"},
      // Without ">" the address runs to the end, last character included.
      {"Hanako <hanako@example.com", "Hanako ", "hanako@example.com"},
      {"Hanako <", "Hanako ", ""},
      // A ">" before the first "<" leaves the address empty.
      {"a>b <hanako@example.com>", "a>b ", ""},
      // Only the first "<" and the first ">" count.
      {"A <b@x> <c@y>", "A ", "b@x"},
      {"A <<b@x>", "A ", "<b@x"},
      {"hanako@example.com>", "", "hanako@example.com>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // Both outputs start with a leftover value, so a split that skips writing an empty name or
    // address fails here instead of passing by luck.
    QString name = QStringLiteral("old"), address = QStringLiteral("old");
    SplitMailAddress(QString::fromUtf8(c.Text), name, address);
    EXPECT_EQ(name, QString::fromUtf8(c.Name));
    EXPECT_EQ(address, QString::fromUtf8(c.Address));
  }
}

// Joining and splitting must agree whatever the name holds. The address goes in brackets straight
// after the name, with no blank between them; a name of blanks and line breaks counts as empty and
// leaves the bare address.
TEST(MailAddresses, AJoinedNameNeverMovesTheAddress) {
  const struct {
    const char* Name;
    const char* Text;
  } cases[] = {
      {"山田 花子", "山田 花子<hanako@example.com>"},
      {"", "hanako@example.com"},
      {" \r\n", "hanako@example.com"},
      // The brackets a name holds are shown full-width: the split finds the real address.
      {"花子<x@y>", "花子＜x@y＞<hanako@example.com>"},
      {"a>b", "a＞b<hanako@example.com>"},
      // A line break would start a recipient line of its own.
      {"花子\nx@y", "花子 x@y<hanako@example.com>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString text = JoinMailAddress(QString::fromUtf8(c.Name), "hanako@example.com");
    EXPECT_EQ(text, QString::fromUtf8(c.Text));
    // The split name is not compared, because joining may have altered it: "花子<x@y>" comes back
    // with full-width brackets. What has to survive the round trip is the address.
    QString name, address;
    SplitMailAddress(text, name, address);
    EXPECT_EQ(address, "hanako@example.com");
  }
}

// Both getters split the first To entry on each call and hold no copy of their own, so they follow
// changes to the list. An empty list gives empty strings.
TEST(MailAddresses, ToNameAndToAddressUseTheFirstRecipientOnly) {
  TMail mail;
  EXPECT_EQ(mail.ToName(), QString());
  EXPECT_EQ(mail.ToAddress(), QString());

  mail.ToList().Add(QStringLiteral("hanako@example.com"));
  mail.ToList().Add(QStringLiteral("Taro <taro@example.com>"));
  EXPECT_EQ(mail.ToAddress(), QStringLiteral("hanako@example.com"));
  EXPECT_EQ(mail.ToName(), QString());

  // After the swap the Taro entry stands first, and its name keeps the blank before "<", just as
  // SplitMailAddress returns it.
  mail.ToList().Exchange(0, 1);
  EXPECT_EQ(mail.ToName(), QStringLiteral("Taro "));
  EXPECT_EQ(mail.ToAddress(), QStringLiteral("taro@example.com"));
  // Copies and blind copies are no recipients of these columns.
  mail.ToList().Clear();
  mail.CCList().Add(QStringLiteral("cc@example.com"));
  EXPECT_EQ(mail.ToAddress(), QString());
}

// GenerateMessageID both returns the new ID and stores it in the mail. In the GUID form the shop
// key does not appear.
TEST(MailMessageIds, GuidFormWithTheFixedDomain) {
  TMail mail;
  mail.SetShopKey(QStringLiteral("12_3"));
  const QString first = mail.GenerateMessageID();
  EXPECT_EQ(mail.MessageId(), first);
  // The domain is escaped so that characters such as a dot match literally in the pattern.
  const QRegularExpression form(
      QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}@%1$")
          .arg(QRegularExpression::escape(MessageIdDomain())));
  EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
  // A GUID without braces has 32 hex digits and 4 hyphens, so the "@" sits at index 36.
  EXPECT_EQ(first.indexOf(QLatin1Char('@')), 36);
  EXPECT_FALSE(first.contains(QLatin1Char('<')));
  EXPECT_FALSE(MessageIdDomain().isEmpty());

  // A second call replaces the stored ID; it does not return the earlier one.
  const QString second = mail.GenerateMessageID();
  EXPECT_NE(second, first);
  EXPECT_EQ(mail.MessageId(), second);
}

// A default-made QUuid is null, and that selects the time form: date, time and three-digit
// milliseconds without separators, then "_", the shop key, "@" and the domain. Here 42 ms is
// padded to 042, giving 20240305140709042_12_3.
TEST(MailMessageIds, TimeFormWhenNoGuidCanBeMade) {
  const TDateTime now = EncodeDateTime(2024, 3, 5, 14, 7, 9, 42);
  EXPECT_EQ(FormatMessageID(QUuid(), now, QStringLiteral("12_3")),
            QStringLiteral("20240305140709042_12_3@") + MessageIdDomain());
  // With a real GUID the time and the shop key are ignored. The braces are dropped and the letters
  // upper-cased.
  const QUuid guid(QStringLiteral("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"));
  EXPECT_EQ(FormatMessageID(guid, now, QStringLiteral("12_3")),
            QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8@") + MessageIdDomain());
}

// A mail with every field away from its default.
void FillMail(TMail& AMail) {
  // The values matter less than their being non-default: a field left at its default would look
  // copied even if Assign skipped it. A new field of TMail needs a line here as well as a row in
  // the table of changes.
  AMail.SetID(7);
  AMail.SetKey(QStringLiteral("MAIL_1_7"));
  AMail.SetLockStatus(lsLocked);
  AMail.SetFromAddress(QStringLiteral("from@example.com"));
  AMail.SetReceivedTime(EncodeDateTime(2024, 5, 1, 10, 0, 0, 0));
  AMail.SetFolderKey(QStringLiteral("MAILFOLDER_RECEIVE"));
  AMail.SetSendTime(EncodeDateTime(2024, 5, 1, 9, 59, 0, 0));
  AMail.SetBody(QStringLiteral("本文\r\n二行目"));
  AMail.SetFromName(QStringLiteral("差出人"));
  AMail.SetSubject(QStringLiteral("件名"));
  AMail.SetReferenceType(mrtOrder);
  AMail.SetStatus(msOpened);
  AMail.SetHasAttached(true);
  AMail.SetShopKey(QStringLiteral("1_2"));
  AMail.SetSize(1234);
  AMail.SetMessageId(QStringLiteral("ID@pelok"));
  AMail.SetReferenceKey(QStringLiteral("ORDER_1_5"));
  AMail.SetAccountKey(QStringLiteral("MAILACCOUNT_1_1"));
  AMail.SetImportance(2);
  AMail.SetPriority(3);
  AMail.SetParentMessageId(QStringLiteral("PARENT@pelok"));
  AMail.SetDestinationKey(QStringLiteral("CUSTOMER_1_2_3"));
  AMail.SetDestinationType(mdtCustomer);
  AMail.SetShopID(2);
  AMail.SetUID(QStringLiteral("UID-1"));
  AMail.SetFileName(QStringLiteral("/tmp/mail.eml"));
  // The explicit length keeps the zero byte and the text behind it: 18 characters of header, 4 of
  // line breaks, the zero and "body" make 27. Without the length the array would end at the zero.
  AMail.SetSource(QByteArray("From: a@example.jp\r\n\r\n\0body", 27));
  AMail.ToList().Add(QStringLiteral("to@example.com"));
  AMail.CCList().Add(QStringLiteral("cc@example.com"));
  AMail.BCCList().Add(QStringLiteral("bcc@example.com"));
  // This is the filter mark that Assign and Equals are expected to pass over.
  AMail.Values().Add(QStringLiteral("[MAILFILTER_1_1]"));
}

TEST(MailCopy, AssignCopiesEverythingButTheFilterMarks) {
  TMail source;
  FillMail(source);
  TMail copy;
  // The target gets a mark of its own first, to show that Assign neither replaces nor extends the
  // target's marks.
  copy.Values().Add(QStringLiteral("[own]"));
  copy.Assign(&source);
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_TRUE(source.Equals(&copy));
  EXPECT_EQ(copy.FileName(), source.FileName());
  // Source has no row in the table of changes for Equals, so its copy is checked directly.
  EXPECT_EQ(copy.Source(), source.Source());
  EXPECT_EQ(copy.ReceivedTime(), source.ReceivedTime());
  EXPECT_EQ(copy.Key(), QStringLiteral("MAIL_1_7"));
  EXPECT_EQ(copy.Values().Count(), 1);
  EXPECT_EQ(copy.Values().Strings(0), QStringLiteral("[own]"));

  // The copy's lists are its own.
  copy.ToList().Add(QStringLiteral("more@example.com"));
  EXPECT_EQ(source.ToList().Count(), 1);
  EXPECT_FALSE(copy.Equals(&source));

  // The clone is compared with the untouched source, as the copy above has just gained a
  // recipient.
  auto clone = source.Clone();
  EXPECT_EQ(clone->ClassName(), QStringLiteral("TMail"));
  EXPECT_TRUE(clone->Equals(&source));
}

TEST(MailCopy, EqualsSeesEveryStoredField) {
  // Each row changes one field of an otherwise equal mail. Several rows alter just the letter
  // case, such as "mailaccount_1_1" or "uid-1", because these fields compare exactly. The Body row
  // changes a line break from CR LF to LF, which also counts as a difference.
  const std::vector<std::pair<const char*, std::function<void(TMail&)>>> changes = {
      {"MessageId", [](TMail& m) { m.SetMessageId(QStringLiteral("id@PELOK")); }},
      {"UID", [](TMail& m) { m.SetUID(QStringLiteral("uid-1")); }},
      {"ParentMessageId", [](TMail& m) { m.SetParentMessageId(QString()); }},
      {"ShopKey", [](TMail& m) { m.SetShopKey(QStringLiteral("1_3")); }},
      {"AccountKey", [](TMail& m) { m.SetAccountKey(QStringLiteral("mailaccount_1_1")); }},
      {"FolderKey", [](TMail& m) { m.SetFolderKey(QStringLiteral("MAILFOLDER_TRASH")); }},
      {"DestinationKey", [](TMail& m) { m.SetDestinationKey(QString()); }},
      {"ReferenceKey", [](TMail& m) { m.SetReferenceKey(QString()); }},
      {"FileName", [](TMail& m) { m.SetFileName(QString()); }},
      {"ShopID", [](TMail& m) { m.SetShopID(3); }},
      {"LockStatus", [](TMail& m) { m.SetLockStatus(lsUnlocked); }},
      {"Importance", [](TMail& m) { m.SetImportance(0); }},
      {"Priority", [](TMail& m) { m.SetPriority(0); }},
      {"DestinationType", [](TMail& m) { m.SetDestinationType(mdtShop); }},
      {"ReferenceType", [](TMail& m) { m.SetReferenceType(mrtDm); }},
      {"Status", [](TMail& m) { m.SetStatus(msReplied); }},
      {"HasAttached", [](TMail& m) { m.SetHasAttached(false); }},
      {"Size", [](TMail& m) { m.SetSize(1); }},
      {"FromAddress", [](TMail& m) { m.SetFromAddress(QStringLiteral("FROM@example.com")); }},
      {"FromName", [](TMail& m) { m.SetFromName(QString()); }},
      {"Subject", [](TMail& m) { m.SetSubject(QStringLiteral("件名 ")); }},
      {"Body", [](TMail& m) { m.SetBody(QStringLiteral("本文\n二行目")); }},
      // Times compare exactly, not by the millisecond.
      {"SendTime", [](TMail& m) { m.SetSendTime(m.SendTime() + 1e-9); }},
      {"ReceivedTime", [](TMail& m) { m.SetReceivedTime(0); }},
      {"ToList", [](TMail& m) { m.ToList().SetStrings(0, QStringLiteral("TO@example.com")); }},
      {"CCList", [](TMail& m) { m.CCList().Clear(); }},
      {"BCCList", [](TMail& m) { m.BCCList().Add(QStringLiteral("x@example.com")); }},
      {"base Name", [](TMail& m) { m.SetName(QStringLiteral("x")); }},
  };
  TMail source;
  FillMail(source);
  for (const auto& [field, change] : changes) {
    SCOPED_TRACE(field);
    // A fresh copy per row keeps one change from hiding behind the one before it.
    TMail other;
    other.Assign(&source);
    change(other);
    EXPECT_FALSE(other.Equals(&source));
  }
  // The filter marks take no part.
  TMail other;
  other.Assign(&source);
  other.Values().Clear();
  // The source still carries its mark while the other mail has none, yet they are equal. This also
  // shows that the differences found in the loop come from the changes and not from an incomplete
  // Assign.
  EXPECT_TRUE(other.Equals(&source));

  TBaseObject base;
  // An object of the base class is unequal to a mail; the comparison returns false and does not
  // throw.
  EXPECT_FALSE(source.Equals(&base));
}

TEST(MailJson, OnlyTheBaseFrame) {
  // The clock is pinned before the mail is made, since RegisterTime and UpdateTime in the expected
  // text show the current time.
  test::TPinnedClock clock(EncodeDateTime(2024, 1, 2, 3, 4, 5, 0));
  TMail mail;
  // Subject, recipient and status are set so that their absence from the text means something: the
  // JSON of a mail holds the shared base fields and none of its own.
  mail.SetSubject(QStringLiteral("件名"));
  mail.ToList().Add(QStringLiteral("to@example.com"));
  mail.SetStatus(msSent);
  EXPECT_EQ(
      mail.ToJsonString(),
      QStringLiteral(R"({"Class":"TMail","ID":0,"Key":"","InputKey":"","Name":"","ShortName":"",)"
                     R"("Deleted":false,"RegisterTime":"2024/01/02 03:04:05",)"
                     R"("UpdateTime":"2024/01/02 03:04:05","UpdateKey":"","Value":"",)"
                     R"("SortIndex":-1,"Memo":"","Tags":";[END]","OwnsRelative":false,)"
                     R"("Color":16777215})"));
}

TEST(MailShop, ApplyShopParamSetsIdAndKey) {
  TMail mail;
  // The two arguments describe the same shop: the key 12_3 reads as company 12, shop 3.
  mail.ApplyShopParam(3, QStringLiteral("12_3"));
  EXPECT_EQ(mail.ShopID(), 3);
  EXPECT_EQ(mail.ShopKey(), QStringLiteral("12_3"));
}

}  // namespace
}  // namespace pelok
