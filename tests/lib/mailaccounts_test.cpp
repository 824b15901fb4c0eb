/*
 * Checks how mail accounts and mail folders turn their settings into text and JSON and back, and
 * which defaults, captions and built-in records they supply. FillAccount and FullAccountParams
 * form a pair, a filled account and the exact text it must write, and several tests start from
 * that account. The usual path is to fill one object, write it, read the result into a second and
 * compare the two with Equals. The default-sender tests share the relay settings behind
 * DefaultSenderRelay, so a test that changes them has to call ResetProgramDefaults.
 */
#include "lib/mailaccounts.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lib/datetime.h"
#include "lib/defaults.h"
#include "tests/support/jsontest.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// Fixed moment for the tests that compare whole JSON strings. Each of them puts it into a
// TPinnedClock before it creates its first object.
const TDateTime PinnedNow = EncodeDateTime(2024, 1, 2, 3, 4, 5, 0);

// --- enumerations ------------------------------------------------------------------

TEST(MailEnums, Captions) {
  EXPECT_EQ(GetReceiveServerKindCaption(rskPop), QStringLiteral("POP"));
  EXPECT_EQ(GetReceiveServerKindCaption(rskIMAP), QStringLiteral("IMAP"));
  EXPECT_EQ(GetSMTPAuthTypeCaption(satNone), QStringLiteral("なし"));
  EXPECT_EQ(GetSMTPAuthTypeCaption(satSameReceive), QStringLiteral("受信設定を使用"));
  EXPECT_EQ(GetSMTPAuthTypeCaption(satManual), QStringLiteral("個別に設定"));
  EXPECT_EQ(GetAfterReceiveTypeCaption(artStore), QStringLiteral("サーバにメッセージを残す"));
  EXPECT_EQ(GetAfterReceiveTypeCaption(artDeleteOnReceived),
            QStringLiteral("受信したらサーバからメッセージを削除"));
  EXPECT_EQ(GetAfterReceiveTypeCaption(artDeletePastDays),
            QStringLiteral("古いメッセージをサーバから削除"));
  // Entry i is the caption of ordinal i: 送信済み stands at 4 and ゴミ箱 at 5, the numbers the folder
  // JSON uses. The loop runs to MailFolderTypeCount and not to the size of this array, so a new
  // folder type needs a caption here too.
  const char* folderCaptions[] = {"フォルダ", "受信トレイ", "下書き", "送信トレイ", "送信済み",
                                  "ゴミ箱",   "お気に入り", "重要度", "システム"};
  for (int i = 0; i < MailFolderTypeCount; ++i) {
    EXPECT_EQ(GetMailFolderTypeCaption(TMailFolderType(i)), QString::fromUtf8(folderCaptions[i]));
  }
  EXPECT_EQ(GetMailFilterDestinationKindCaption(mfdkNone), QStringLiteral("何もしない"));
  EXPECT_EQ(GetMailFilterDestinationKindCaption(mfdkMoveFolder),
            QStringLiteral("フォルダに移動する"));
  EXPECT_EQ(GetMailFilterDestinationKindCaption(mfdkCommand), QStringLiteral("コマンドを実行する"));
  const char* targetCaptions[] = {"メールアカウント", "送信元", "宛先", "件名",  "本文",
                                  "送信日",           "重要度", "タグ", "ヘッダ"};
  for (int i = 0; i < MailFilterTargetCount; ++i) {
    EXPECT_EQ(GetMailFilterTargetCaption(TMailFilterTarget(i)),
              QString::fromUtf8(targetCaptions[i]));
  }
  // The nine folder captions cover ordinals 0 to 8, so 9 is the first one past the end and -1 lies
  // just before the start. Both must give an empty string.
  EXPECT_EQ(GetMailFolderTypeCaption(TMailFolderType(9)), QString());
  EXPECT_EQ(GetMailFilterTargetCaption(TMailFilterTarget(-1)), QString());
}

TEST(MailEnums, OptionsBitMask) {
  TMailOptions options;
  EXPECT_EQ(MailOptionsToInt(options), 0);
  options.Include(moUseHotpepper);
  EXPECT_EQ(MailOptionsToInt(options), 1);
  TMailOptions read;
  // The return value is the mask that was taken over: of 0xFF only bit 0 is known, so 1 comes
  // back. In the next call 2 has bit 0 clear and the option is gone again, so the set is replaced
  // and not added to.
  EXPECT_EQ(IntToMailOptions(0xFF, read), 1);
  EXPECT_TRUE(read.Contains(moUseHotpepper));
  EXPECT_EQ(IntToMailOptions(2, read), 0);
  EXPECT_TRUE(read.Empty());
}

// --- accounts ----------------------------------------------------------------------

// An account with every setting away from its default.
void FillAccount(TMailAccount& A) {
  A.SetReceiveUser(QStringLiteral("user"));
  A.SetReceiveServer(QStringLiteral("imap.example.com"));
  A.SetSMTPPort(465);
  A.SetQuotation(QStringLiteral("|"));
  A.SetSMTPPassword(QStringLiteral("smtp-secret"));
  A.SetSMTPUser(QStringLiteral("smtpuser"));
  A.SetSMTPAuthType(satManual);
  A.SetMailAddress(QStringLiteral("shop@example.com"));
  A.SetSMTPServer(QStringLiteral("smtp.example.com"));
  A.SetDeletePastDays(7);
  // The break is already CR LF, the form in which a signature reads back. With a bare LF, the
  // Equals checks after a round trip would fail.
  A.SetSignature(QStringLiteral("サロン山田\r\n090-0000-0000"));
  A.SetAfterReceiveType(artDeletePastDays);
  A.SetReceiveInterval(10);
  // On a new account this moves the port from 110 to 143. The next line then puts in 993, which is
  // the default of neither kind and so gets a line of its own in the text.
  A.SetReceiveKind(rskIMAP);
  A.SetReceivePort(993);
  A.SetAutoClearTrashBox(true);
  A.SetSenderName(QStringLiteral("サロン"));
  A.SetReceivePassword(QStringLiteral("recv=secret"));
  A.SetPopBeforeSMTP(true);
  TMailOptions options;
  options.Include(moUseHotpepper);
  A.SetOptions(options);
  A.SetSMTPUseSSL(true);
  A.SetReceiveUseSSL(true);
  A.SetReceiveUseTLS(1);
  A.SetSMTPUseTLS(3);
}

// The whole string is compared, so the lines have to stand in the writer's order. FillAccount sets
// 24 settings but there are 23 lines, because AutoClearTrashBox at true is not written. The break
// inside the signature is stored as ##<BR>##, which keeps the setting on one line. A new setting
// means changing FillAccount, this text and the count in the round-trip test together.
const QString FullAccountParams = QStringLiteral(
    "ReceiveUser=user\r\n"
    "ReceiveServer=imap.example.com\r\n"
    "SMTPPort=465\r\n"
    "Quotation=|\r\n"
    "SMTPPassword=smtp-secret\r\n"
    "SMTPUser=smtpuser\r\n"
    "SMTPAuthType=2\r\n"
    "MailAddress=shop@example.com\r\n"
    "SMTPServer=smtp.example.com\r\n"
    "DeletePastDays=7\r\n"
    "Signature=サロン山田##<BR>##090-0000-0000\r\n"
    "AfterReceiveType=2\r\n"
    "ReceiveInterval=10\r\n"
    "ReceivePort=993\r\n"
    "ReceiveKind=1\r\n"
    "SenderName=サロン\r\n"
    "ReceivePassword=recv=secret\r\n"
    "PopBeforeSMTP=1\r\n"
    "ReceiveUseSSL=1\r\n"
    "SMTPUseSSL=1\r\n"
    "ReceiveUseTLS=1\r\n"
    "SMTPUseTLS=3\r\n"
    "UseHotpepper=1\r\n");

// Settings at their default are left out of the text. The trash flag is the odd one: a new account
// holds false, while a text without the line reads as true, so false has to be written out or it
// would turn into true on the next reading.
TEST(MailAccountParams, NewAccountWritesOnlyTheTrashLine) {
  TMailAccount account;
  EXPECT_EQ(account.MasterType(), QStringLiteral("MAILACCOUNT"));
  EXPECT_EQ(account.ParamsToString(), QStringLiteral("AutoClearTrashBox=0\r\n"));
}

TEST(MailAccountParams, EmptyTextReadsTheDefaults) {
  TMailAccount account;
  FillAccount(account);
  // Set against the value expected below, so that the true can only come from reading the empty
  // text. Reading does not merge: apart from the quotation, the settings checked here go back to
  // their defaults when their line is absent.
  account.SetAutoClearTrashBox(false);
  EXPECT_EQ(account.StringToParams(QString()), 0);
  EXPECT_TRUE(account.AutoClearTrashBox());
  EXPECT_EQ(account.ReceiveInterval(), 0);
  EXPECT_FALSE(account.EnabledReceive());
  EXPECT_EQ(account.SMTPPort(), 587);
  EXPECT_EQ(account.ReceivePort(), 110);
  EXPECT_EQ(account.ReceiveKind(), rskPop);
  EXPECT_EQ(account.SMTPAuthType(), satSameReceive);
  EXPECT_EQ(account.DeletePastDays(), 30);
  EXPECT_EQ(account.SMTPPassword(), QString());
  EXPECT_EQ(account.Signature(), QString());
  EXPECT_TRUE(account.Options().Empty());
  EXPECT_FALSE(account.PopBeforeSMTP());
  EXPECT_EQ(account.SMTPUseTLS(), 0);
  // An absent quotation keeps the one the account had.
  EXPECT_EQ(account.Quotation(), QStringLiteral("|"));
}

TEST(MailAccountParams, EverySettingRoundTrips) {
  TMailAccount account;
  FillAccount(account);
  EXPECT_EQ(account.ParamsToString(), FullAccountParams);
  EXPECT_TRUE(account.EnabledReceive());

  TMailAccount read;
  EXPECT_EQ(read.StringToParams(FullAccountParams), 23);
  EXPECT_TRUE(read.Equals(&account));
  // The password keeps every "=" after the first one.
  EXPECT_EQ(read.ReceivePassword(), QStringLiteral("recv=secret"));
  // Text back to the new-account defaults reads as a new account.
  TMailAccount fresh;
  read.StringToParams(fresh.ParamsToString());
  // The fresh account's quotation is the default, so its text has no Quotation line and reading it
  // left the "|" of the filled account in place. It has to be set by hand before the two can be
  // equal.
  read.SetQuotation(QStringLiteral(">"));
  EXPECT_TRUE(read.Equals(&fresh));
}

TEST(MailAccountParams, ImapAtItsDefaultPortWritesNoPortLine) {
  TMailAccount account;
  account.SetReceiveKind(rskIMAP);
  EXPECT_EQ(account.ReceivePort(), 143);
  // The change of kind set the port to 143, which is IMAP's default, so only the kind is written.
  // The reader has to work out the port from the kind again, which the second account checks.
  EXPECT_EQ(account.ParamsToString(), QStringLiteral("AutoClearTrashBox=0\r\nReceiveKind=1\r\n"));
  TMailAccount read;
  read.StringToParams(account.ParamsToString());
  EXPECT_EQ(read.ReceiveKind(), rskIMAP);
  EXPECT_EQ(read.ReceivePort(), 143);
  // POP at 143 is a port of its own.
  TMailAccount pop;
  // The default is judged by the account's own kind. 143 is left out for IMAP but written for POP,
  // since a POP account without the line would read back as 110.
  pop.SetReceivePort(143);
  EXPECT_EQ(pop.ParamsToString(), QStringLiteral("ReceivePort=143\r\nAutoClearTrashBox=0\r\n"));
}

// A change of kind moves the port only when it equals the default of the kind being left. POP at
// 110 goes to 143, POP at 995 keeps 995. POP at 143 also stays as it is, because 143 is the
// default of the new kind and not of the old one.
TEST(MailAccountParams, ReceiveKindSwitchesOnlyADefaultPort) {
  const struct {
    TReceiveServerKind From;
    int Port;
    TReceiveServerKind To;
    int Expected;
  } cases[] = {
      {rskPop, 110, rskIMAP, 143},
      {rskPop, 995, rskIMAP, 995},
      {rskIMAP, 143, rskPop, 110},
      {rskIMAP, 993, rskPop, 993},
      {rskPop, 143, rskIMAP, 143},
      {rskIMAP, 110, rskPop, 110},
      // The same kind again changes nothing, whatever the port.
      {rskPop, 110, rskPop, 110},
      {rskIMAP, 110, rskIMAP, 110},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From << " " << c.Port << " " << c.To);
    TMailAccount account;
    account.SetReceiveKind(c.From);
    // The port goes in after the first kind. The other way round, 110 on a new account would be
    // moved to 143 by choosing IMAP, and the last case would not start from IMAP at 110.
    account.SetReceivePort(c.Port);
    account.SetReceiveKind(c.To);
    EXPECT_EQ(account.ReceiveKind(), c.To);
    EXPECT_EQ(account.ReceivePort(), c.Expected);
  }
}

// Each break inside a signature is stored as one mark and reads back as CR LF, whatever its form
// was. In the fourth case the LF and the CR LF after a give two marks, as the pair counts as one
// break, and the two CRs before c give two more. A break at the very end must not be dropped.
TEST(MailAccountParams, SignatureLineBreaksSurviveInEveryForm) {
  const struct {
    const char* Signature;
    const char* Stored;
    const char* ReadBack;
  } cases[] = {
      {"山田\r\nTEL 03", "山田##<BR>##TEL 03", "山田\r\nTEL 03"},
      // The plain-text editors give bare LF; old texts may hold a bare CR.
      {"山田\nTEL 03\n", "山田##<BR>##TEL 03##<BR>##", "山田\r\nTEL 03\r\n"},
      {"山田\rTEL 03", "山田##<BR>##TEL 03", "山田\r\nTEL 03"},
      {"a\n\r\nb\r\rc", "a##<BR>####<BR>##b##<BR>####<BR>##c", "a\r\n\r\nb\r\n\r\nc"},
      {"\n", "##<BR>##", "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    TMailAccount account;
    account.SetSignature(QString::fromUtf8(c.Signature));
    // The sender name is written after the signature, so a break that got out of the signature
    // would damage this setting or change the line count.
    account.SetSenderName(QStringLiteral("after"));
    const QString text = account.ParamsToString();
    EXPECT_EQ(text, QStringLiteral("Signature=") + QString::fromUtf8(c.Stored) +
                        QStringLiteral("\r\nAutoClearTrashBox=0\r\nSenderName=after\r\n"));
    TMailAccount read;
    EXPECT_EQ(read.StringToParams(text), 3);
    EXPECT_EQ(read.Signature(), QString::fromUtf8(c.ReadBack));
    EXPECT_EQ(read.SenderName(), QStringLiteral("after"));
    // A text already in CR LF form comes back exactly.
    account.SetSignature(read.Signature());
    EXPECT_TRUE(read.Equals(&account));
  }
}

TEST(MailAccountParams, HostileValuesComeBackExactly) {
  // Line breaks that would start a line of their own, and the marks of the stored form as
  // plain text.
  const char* const values[] = {
      "Salon\r\nSMTPServer=evil",
      "a\rb\nc\r\n",
      "\n=\r",
      "##<BR>##",
      "##<CR>####<LF>##",
      "##<MARK>##",
      "##<",
      "###<BR>##",
      "x##\r\n<y",
      "#",
      "##<BR",
      "##<##<BR>##>##",
  };
  // Unlike a signature, these settings keep the exact kind of break: CR, LF and CR LF must come
  // back as they were. A value that already looks like a mark has to be marked itself on writing,
  // or it would be taken for a mark on reading.
  for (const char* v : values) {
    SCOPED_TRACE(v);
    const QString value = QString::fromUtf8(v);
    TMailAccount account;
    account.SetSenderName(value);
    account.SetReceivePassword(value);
    account.SetQuotation(value);
    account.SetMailAddress(value);
    const QString text = account.ParamsToString();
    TMailAccount read;
    EXPECT_EQ(read.StringToParams(text), 5);  // the four values and AutoClearTrashBox
    EXPECT_TRUE(read.Equals(&account)) << text.toStdString();
    // In the first case a raw break would have made SMTPServer a line of its own. The empty server
    // shows that it stayed inside the values.
    EXPECT_EQ(read.SMTPServer(), QString());
  }
  // The signature's lines end in CR LF; in that form it comes back exactly too.
  for (const char* v : {"##<BR>##", "山田\r\n##<BR>##\r\nTEL", "##<MARK>##\r\n", "###<"}) {
    SCOPED_TRACE(v);
    TMailAccount account;
    account.SetSignature(QString::fromUtf8(v));
    TMailAccount read;
    EXPECT_EQ(read.StringToParams(account.ParamsToString()), 2);
    EXPECT_EQ(read.Signature(), account.Signature());
  }
}

// Texts stored before values were marked: whatever holds none of the marks reads as written.
TEST(MailAccountParams, OldTextsReadUnchanged) {
  // Marks count only whole and in upper case, so ##<br>##, ##<BRx>## and an unfinished ##< stay
  // plain text. The spaces round the last value stay as well, since strings are not trimmed.
  for (const char* v : {"サロン##<b>##", "##<", "a##<BRx>##", "<##>##<#", "100%##", "##<br>##",
                        "a=b", " spaced "}) {
    SCOPED_TRACE(v);
    TMailAccount account;
    account.StringToParams(QStringLiteral("SenderName=") + QString::fromUtf8(v) +
                           QStringLiteral("\r\n"));
    EXPECT_EQ(account.SenderName(), QString::fromUtf8(v));
  }
}

TEST(MailAccountParams, EmptyQuotationIsNotWrittenAndKeepsTheCurrentOne) {
  TMailAccount account;
  account.SetQuotation(QString());
  // The text cannot tell an empty quotation from one left at its default, as both write nothing.
  // The account that reads it therefore still has its own ">".
  EXPECT_EQ(account.ParamsToString(), QStringLiteral("AutoClearTrashBox=0\r\n"));
  TMailAccount fresh;
  fresh.StringToParams(account.ParamsToString());
  EXPECT_EQ(fresh.Quotation(), QStringLiteral(">"));
  fresh.StringToParams(QStringLiteral("Quotation=\r\n"));
  EXPECT_EQ(fresh.Quotation(), QStringLiteral(">"));
  fresh.StringToParams(QStringLiteral("Quotation=>>\r\n"));
  EXPECT_EQ(fresh.Quotation(), QStringLiteral(">>"));
}

TEST(MailAccountParams, ReaderRules) {
  TMailAccount account;
  // Names ignore case, the first matching line wins, any line break separates lines,
  // unreadable numbers and ordinals outside their enumeration read as the default.
  const QString text = QStringLiteral(
      "smtpport=25\nSMTPPort=26\rRECEIVEKIND=7\r\nSMTPAuthType=x\n"
      "DeletePastDays=abc\nPopBeforeSMTP=-1\nReceiveUseSSL=0\nAutoClearTrashBox=2\n"
      "UseHotpepper=-3\nReceiveInterval= 15\nAfterReceiveType=3\nnoequals\n");
  // The count covers lines, not settings: the repeated smtpport and the line without "=" are
  // included in the 12.
  EXPECT_EQ(account.StringToParams(text), 12);
  EXPECT_EQ(account.SMTPPort(), 25);
  EXPECT_EQ(account.ReceiveKind(), rskPop);
  EXPECT_EQ(account.ReceivePort(), 110);
  EXPECT_EQ(account.SMTPAuthType(), satSameReceive);
  EXPECT_EQ(account.DeletePastDays(), 30);
  // A flag need not be 1 to be on: -1 here and 2 for the trash flag both work. The option is
  // stricter, as -3 leaves it off while 2 in the second text turns it on.
  EXPECT_TRUE(account.PopBeforeSMTP());
  EXPECT_FALSE(account.ReceiveUseSSL());
  EXPECT_TRUE(account.AutoClearTrashBox());
  EXPECT_TRUE(account.Options().Empty());
  EXPECT_EQ(account.ReceiveInterval(), 15);
  EXPECT_EQ(account.AfterReceiveType(), artStore);

  // The last line needs no break after it. There is no port line either, so the port follows the
  // new kind to 143 and does not keep the 110 the account held.
  EXPECT_EQ(account.StringToParams(QStringLiteral("UseHotpepper=2\r\nReceiveKind=1")), 2);
  EXPECT_TRUE(account.Options().Contains(moUseHotpepper));
  EXPECT_EQ(account.ReceivePort(), 143);
}

TEST(MailAccountPasswords, NeverShownInInformationOrPropertySheet) {
  TMailAccount account;
  FillAccount(account);
  account.SetName(QStringLiteral("店舗アカウント"));
  account.BuildProperties();
  const QString sheet = account.Properties().Text();
  // Guards the checks below, since an empty sheet would contain no password either and they would
  // pass without testing anything.
  EXPECT_FALSE(sheet.isEmpty());
  for (const QString& secret : {QStringLiteral("smtp-secret"), QStringLiteral("recv=secret")}) {
    EXPECT_FALSE(sheet.contains(secret));
    EXPECT_FALSE(account.Information().contains(secret));
  }
  EXPECT_EQ(account.Information(), QStringLiteral("店舗アカウント"));

  auto sender = CreateDefaultSenderAccount();
  sender->BuildProperties();
  EXPECT_FALSE(sender->Properties().Text().contains(sender->SMTPPassword()));
  EXPECT_FALSE(sender->Information().contains(sender->SMTPPassword()));
}

TEST(MailAccountDefaultSender, RelayComesFromConfiguration) {
  // CreateDefaultSenderAccount takes these settings at the time of the call, so the account made
  // next has the new relay. One address serves as both the mail address and the SMTP user.
  DefaultSenderRelay() = {QStringLiteral("relay@example.jp"), QStringLiteral("mx.example.jp"),
                          QStringLiteral("configured-secret")};
  auto sender = CreateDefaultSenderAccount();
  EXPECT_EQ(sender->MailAddress(), QStringLiteral("relay@example.jp"));
  EXPECT_EQ(sender->SMTPUser(), QStringLiteral("relay@example.jp"));
  EXPECT_EQ(sender->SMTPServer(), QStringLiteral("mx.example.jp"));
  EXPECT_EQ(sender->SMTPPassword(), QStringLiteral("configured-secret"));
  // The relay settings outlive this test. Left in place they would reach other tests that make a
  // default sender, such as the one that expects a password of 20 characters.
  ResetProgramDefaults();
  EXPECT_EQ(CreateDefaultSenderAccount()->SMTPServer(), QStringLiteral("smtp.pelok.jp"));
}

TEST(MailAccountCopy, AssignAndEqualsCoverEveryField) {
  TMailAccount source;
  FillAccount(source);
  source.SetKey(QStringLiteral("MAILACCOUNT_1_2"));
  TMailAccount copy;
  copy.Assign(&source);
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_EQ(copy.Key(), QStringLiteral("MAILACCOUNT_1_2"));

  // One change for each setting FillAccount makes, plus the barcode. Some are as small as another
  // letter case, or LF in place of CR LF in the signature, so Equals has to compare exactly.
  // Changing the kind does not move the port, because 993 is not IMAP's default. A new setting
  // needs an entry here, or a missing comparison would go unnoticed.
  const std::vector<std::function<void(TMailAccount&)>> changes = {
      [](TMailAccount& a) { a.SetReceiveUser(QStringLiteral("USER")); },
      [](TMailAccount& a) { a.SetReceiveServer(QString()); },
      [](TMailAccount& a) { a.SetSMTPPort(587); },
      [](TMailAccount& a) { a.SetQuotation(QStringLiteral(">")); },
      [](TMailAccount& a) { a.SetSMTPPassword(QStringLiteral("SMTP-secret")); },
      [](TMailAccount& a) { a.SetSMTPUser(QString()); },
      [](TMailAccount& a) { a.SetSMTPAuthType(satNone); },
      [](TMailAccount& a) { a.SetMailAddress(QStringLiteral("SHOP@example.com")); },
      [](TMailAccount& a) { a.SetSMTPServer(QString()); },
      [](TMailAccount& a) { a.SetDeletePastDays(30); },
      [](TMailAccount& a) { a.SetSignature(QStringLiteral("サロン山田\n090-0000-0000")); },
      [](TMailAccount& a) { a.SetAfterReceiveType(artStore); },
      [](TMailAccount& a) { a.SetReceiveInterval(0); },
      [](TMailAccount& a) { a.SetReceivePort(995); },
      [](TMailAccount& a) { a.SetAutoClearTrashBox(false); },
      [](TMailAccount& a) { a.SetReceiveKind(rskPop); },
      [](TMailAccount& a) { a.SetSenderName(QString()); },
      [](TMailAccount& a) { a.SetReceivePassword(QString()); },
      [](TMailAccount& a) { a.SetPopBeforeSMTP(false); },
      [](TMailAccount& a) { a.SetOptions(TMailOptions()); },
      [](TMailAccount& a) { a.SetSMTPUseSSL(false); },
      [](TMailAccount& a) { a.SetReceiveUseSSL(false); },
      [](TMailAccount& a) { a.SetReceiveUseTLS(2); },
      [](TMailAccount& a) { a.SetSMTPUseTLS(0); },
      [](TMailAccount& a) { a.SetBarcode(QStringLiteral("1")); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    TMailAccount other;
    // Each change is made to a fresh copy, so that no case can pass on a difference left by the
    // one before.
    other.Assign(&source);
    changes[i](other);
    EXPECT_FALSE(other.Equals(&source));
  }
  TMasterItem plain;
  EXPECT_FALSE(source.Equals(&plain));
  // A plain master row copies its own part only.
  plain.SetName(QStringLiteral("名前"));
  copy.Assign(&plain);
  EXPECT_EQ(copy.Name(), QStringLiteral("名前"));
  EXPECT_EQ(copy.SMTPPassword(), QStringLiteral("smtp-secret"));
}

TEST(MailAccountJson, KeysInOrderAndReadBack) {
  test::TPinnedClock clock(PinnedNow);
  TMailAccount account;
  FillAccount(account);
  // The keys come in a fixed order. Unlike the parameter text, the JSON also writes
  // AutoClearTrashBox when it is true, and the signature's break is an ordinary JSON escape
  // instead of a mark. The options are written as their bit mask, here 1.
  const QString json =
      test::MasterFrame("TMailAccount", "", "", "MAILACCOUNT") +
      QStringLiteral(
          R"(,"ReceiveUser":"user","ReceiveServer":"imap.example.com","SMTPPort":465,)"
          R"("Quotation":"|","SMTPPassword":"smtp-secret","SMTPUser":"smtpuser",)"
          R"("SMTPAuthType":2,"MailAddress":"shop@example.com","SMTPServer":"smtp.example.com",)"
          R"("DeletePastDays":7,"Signature":"サロン山田\r\n090-0000-0000","AfterReceiveType":2,)"
          R"("ReceiveInterval":10,"ReceivePort":993,"AutoClearTrashBox":true,"ReceiveKind":1,)"
          R"("SenderName":"サロン","ReceivePassword":"recv=secret","PopBeforeSMTP":true,)"
          R"("ReceiveUseSSL":true,"SMTPUseSSL":true,"ReceiveUseTLS":1,"SMTPUseTLS":3,)"
          R"("Options":1})");
  EXPECT_EQ(account.ToJsonString(), json);

  TMailAccount read;
  ASSERT_TRUE(read.SetJsonString(json));
  EXPECT_TRUE(read.Equals(&account));
  // The port is read as stored: it does not follow the kind.
  ASSERT_TRUE(read.SetJsonString(QStringLiteral(R"({"ReceiveKind":0,"ReceivePort":993})")));
  EXPECT_EQ(read.ReceiveKind(), rskPop);
  EXPECT_EQ(read.ReceivePort(), 993);
  // Still the value from the first JSON. A key that is absent leaves the setting as it was,
  // whereas a parameter text without the line would have set it back to 0.
  EXPECT_EQ(read.SMTPUseTLS(), 3);
}

TEST(MailAccountDefaultSender, BuiltInSendOnlyAccount) {
  auto account = CreateDefaultSenderAccount();
  EXPECT_EQ(account->ID(), 9999);
  EXPECT_EQ(account->Key(), QStringLiteral("MAILACCOUNT_PELOK_DEFAULT_SENDER"));
  EXPECT_EQ(account->Name(), QStringLiteral("標準アカウント(送信専用)"));
  EXPECT_EQ(account->Memo(),
            QStringLiteral("PELOKに標準で用意されている送信専用メールアカウント\r\n"
                           "売上メールの送信などで利用可能"));
  EXPECT_EQ(account->SenderName(), QStringLiteral("PELOK(送信専用)"));
  EXPECT_EQ(account->SMTPPort(), 587);
  EXPECT_FALSE(account->SMTPUseSSL());
  EXPECT_EQ(account->SMTPAuthType(), satManual);
  EXPECT_EQ(account->Signature(), QStringLiteral("※このメールは送信専用です。"));
  // The relay values are checked by shape and not by content: address and server must be present,
  // the SMTP user must be the mail address, and the password must be 20 letters or digits. The
  // test therefore does not need to repeat them.
  EXPECT_FALSE(account->MailAddress().isEmpty());
  EXPECT_FALSE(account->SMTPServer().isEmpty());
  EXPECT_EQ(account->SMTPUser(), account->MailAddress());
  EXPECT_EQ(account->SMTPPassword().size(), 20);
  for (const QChar c : account->SMTPPassword()) {
    EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'));
  }
  // Everything else is a new account's.
  EXPECT_EQ(account->ReceiveServer(), QString());
  EXPECT_EQ(account->ReceivePort(), 110);
  EXPECT_EQ(account->ReceiveInterval(), 0);
  EXPECT_EQ(account->Quotation(), QStringLiteral(">"));
  EXPECT_EQ(account->MasterType(), QStringLiteral("MAILACCOUNT"));
}

// --- folders -----------------------------------------------------------------------

TEST(MailFolders, NewFolderAndBuiltInTypes) {
  TMailFolder folder;
  EXPECT_EQ(folder.MasterType(), QStringLiteral("MAILFOLDER"));
  EXPECT_EQ(folder.ImageName(), QStringLiteral("folder"));
  EXPECT_EQ(folder.FolderType(), mftUsers);

  // Choosing one of these types writes its fixed key over the folder's own key and, except for
  // mftSystem, its caption over the name. The constructor that takes a type sets the same key.
  const struct {
    TMailFolderType Type;
    const char* Key;
    const char* Name;
  } cases[] = {
      {mftReceived, "MAILFOLDER_RECEIVE", "受信トレイ"},
      {mftDraft, "MAILFOLDER_DRAFT", "下書き"},
      {mftOut, "MAILFOLDER_OUT", "送信トレイ"},
      {mftSent, "MAILFOLDER_SENT", "送信済み"},
      {mftTrash, "MAILFOLDER_TRASH", "ゴミ箱"},
      {mftFavorite, "MAILFOLDER_FAVORITE", "お気に入り"},
      {mftImportance, "MAILFOLDER_IMPORTANCE", "重要度"},
      // A system folder gets its name from its caller.
      {mftSystem, "MAILFOLDER_SYSTEM", "元の名前"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    TMailFolder f;
    f.SetKey(QStringLiteral("MAILFOLDER_1_5"));
    f.SetName(QStringLiteral("元の名前"));
    f.SetFolderType(c.Type);
    EXPECT_EQ(f.FolderType(), c.Type);
    EXPECT_EQ(f.Key(), QString::fromUtf8(c.Key));
    EXPECT_EQ(f.Name(), QString::fromUtf8(c.Name));
    EXPECT_EQ(TMailFolder(c.Type).Key(), QString::fromUtf8(c.Key));
  }

  // The same type again changes nothing: a renamed trash keeps its name.
  TMailFolder trash(mftTrash);
  // Name and key are both moved away from what mftTrash gives, so that setting up the type a
  // second time would show.
  trash.SetName(QStringLiteral("削除済み"));
  trash.SetKey(QStringLiteral("OTHER"));
  trash.SetFolderType(mftTrash);
  EXPECT_EQ(trash.Name(), QStringLiteral("削除済み"));
  EXPECT_EQ(trash.Key(), QStringLiteral("OTHER"));
  // Back to a user folder: the key stays, the name too.
  trash.SetFolderType(mftUsers);
  EXPECT_EQ(trash.Key(), QStringLiteral("OTHER"));
  EXPECT_EQ(trash.Name(), QStringLiteral("削除済み"));
}

TEST(MailFolders, SubFolderInheritsAccountAndShop) {
  TMailFolder parent(mftReceived);
  parent.SetMailAccountKey(QStringLiteral("MAILACCOUNT_1_1"));
  parent.SetShopKey(QStringLiteral("1_2"));
  // The child takes the account and the shop from its parent, but it becomes a user folder
  // although the parent is an inbox. The parent's key goes into ParentKey, and the child's own key
  // stays empty.
  auto child = parent.CreateSubFolder(QStringLiteral("予約"));
  EXPECT_EQ(child->FolderType(), mftUsers);
  EXPECT_EQ(child->Name(), QStringLiteral("予約"));
  EXPECT_EQ(child->MailAccountKey(), QStringLiteral("MAILACCOUNT_1_1"));
  EXPECT_EQ(child->ShopKey(), QStringLiteral("1_2"));
  EXPECT_EQ(child->ParentKey(), QStringLiteral("MAILFOLDER_RECEIVE"));
  EXPECT_EQ(child->Key(), QString());
  EXPECT_EQ(child->MasterType(), QStringLiteral("MAILFOLDER"));
}

TEST(MailFolders, CopyCompareAndJson) {
  test::TPinnedClock clock(PinnedNow);
  TMailFolder source(mftTrash);
  source.SetName(QStringLiteral("削除済み"));
  source.SetImageName(QStringLiteral("trash"));
  source.SetMailAccountKey(QStringLiteral("MAILACCOUNT_1_1"));
  source.SetShopKey(QStringLiteral("1_2"));

  // The type is copied alone: key and name come from the source, not from the type.
  TMailFolder copy;
  copy.Assign(&source);
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_EQ(copy.FolderType(), mftTrash);
  EXPECT_EQ(copy.Name(), QStringLiteral("削除済み"));

  // Each change must break equality, down to the letter case of the image name.
  for (auto change : std::vector<std::function<void(TMailFolder&)>>{
           [](TMailFolder& f) { f.SetFolderType(mftDraft); },
           [](TMailFolder& f) { f.SetImageName(QStringLiteral("Trash")); },
           [](TMailFolder& f) { f.SetMailAccountKey(QString()); },
           [](TMailFolder& f) { f.SetShopKey(QStringLiteral("1_3")); },
           [](TMailFolder& f) { f.SetParentKey(QStringLiteral("X")); }}) {
    TMailFolder other;
    other.Assign(&source);
    change(other);
    EXPECT_FALSE(other.Equals(&source));
  }

  TMailFolder folder;
  folder.SetFolderType(mftSent);
  folder.SetMailAccountKey(QStringLiteral("MAILACCOUNT_1_1"));
  folder.SetShopKey(QStringLiteral("1_2"));
  EXPECT_EQ(folder.ToJsonString(),
            test::MasterFrame("TMailFolder", "MAILFOLDER_SENT", "送信済み", "MAILFOLDER") +
                QStringLiteral(R"(,"FolderType":4,"ImageName":"folder",)"
                               R"("MailAccountKey":"MAILACCOUNT_1_1","ShopKey":"1_2"})"));

  // Reading sets the type directly: name and key stay as stored.
  TMailFolder read;
  ASSERT_TRUE(read.SetJsonString(
      QStringLiteral(R"({"Name":"自分の名前","FolderType":5,"ImageName":"x","ShopKey":"9"})")));
  EXPECT_EQ(read.FolderType(), mftTrash);
  EXPECT_EQ(read.Name(), QStringLiteral("自分の名前"));
  // SetFolderType with type 5 would have given the key MAILFOLDER_TRASH and the name ゴミ箱. The JSON
  // holds no key, so the key stays empty, and the stored name is kept.
  EXPECT_EQ(read.Key(), QString());
  EXPECT_EQ(read.ImageName(), QStringLiteral("x"));
  EXPECT_EQ(read.ShopKey(), QStringLiteral("9"));
}

}  // namespace
}  // namespace pelok
