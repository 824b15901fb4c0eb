/*
 * Sends real messages through TSendMail to a test SMTP server and compares what arrives with what
 * was asked for. A typical test takes a sender from NewSender and addresses from NewRecipient,
 * fills a TMail, sends it, and looks the result up by recipient with CapturedMails. The raw bytes
 * are checked first, then parsed back through TMailMessage and MessageToMail to show that the
 * texts survive the round trip. The outcomes of Send are kept apart: 0 for a message sent, -1 for
 * a refused login, EInOutError for a failed connection, and EApplicationError for a header name or
 * address that is not accepted.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/mailmessage.h"
#include "app/mailtransport.h"
#include "lib/errors.h"
#include "lib/fileutils.h"
#include "lib/mails.h"
#include "tests/support/droppinglistener.h"
#include "tests/support/mailservers.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

using test::CapturedMails;
using test::MailServers;
using test::NewRecipient;

// A sender signed in to the test SMTP server, trusting the test CA only.
std::unique_ptr<TSendMail> NewSender(int APort, int AUseTLS) {
  auto sender = std::make_unique<TSendMail>();
  sender->SetHost(MailServers().Host);
  sender->SetPort(APort);
  sender->SetUserName(MailServers().SmtpUser);
  sender->SetPassword(MailServers().Password);
  // The two settings overlap: modes 1 to 3 switch UseSSL on and UseTLS then tells the kind, while
  // 0 leaves both off.
  sender->SetUseSSL(AUseTLS != 0);
  sender->SetUseTLS(AUseTLS);
  sender->SetCAFile(MailServers().CAFile);
  sender->SetFromAddress(QStringLiteral("salon@example.jp"));
  // 髙 and ① have no code in JIS X 0208, so a strict ISO-2022-JP encoder would lose them; the tests
  // expect both back unchanged.
  sender->SetFromName(QStringLiteral("髙橋①サロン"));
  return sender;
}

// The header block of a raw message, unfolded, one header a line.
QStringList HeaderLines(const QByteArray& ASource) {
  // The cut falls before the CRLF that ends the last header, so the split below yields no empty
  // last line.
  const qsizetype end = ASource.indexOf("\r\n\r\n");
  QString block = QString::fromLatin1(ASource.left(end));
  // Unfolding has to come before the split, or a continuation would count as a line of its own.
  // The break and one blank become a single space, which lets the tests compare a folded
  // Content-Type with its one-line text.
  block.replace(QRegularExpression(QStringLiteral("\r\n[ \t]")), QStringLiteral(" "));
  return block.split(QStringLiteral("\r\n"));
}

// The name has to open the line and be followed by the colon. "Bcc: x" inside another header's
// value is therefore no match, which NoValueCanAddAHeaderOrARecipient relies on.
bool HasHeader(const QStringList& ALines, const QString& AName) {
  for (const QString& line : ALines)
    if (line.startsWith(AName + QLatin1Char(':'), Qt::CaseInsensitive)) return true;
  return false;
}

// Name becomes the suffix of the test's name, so it may hold letters, digits and underscores and
// must be unique in the suite.
struct TSendCase {
  const char* Name;
  int UseTLS;  // 0 plain, 1 implicit, 2 and 3 STARTTLS
  TMailDestinationType Destination;
};

class MailSendTest : public ::testing::TestWithParam<TSendCase> {};

// One message is judged three ways: by its raw headers, by its fields after parsing, and by the
// copy that Send leaves in the TMail.
TEST_P(MailSendTest, MessageArrivesInTheWireFormWithItsTextsIntact) {
  const TSendCase& c = GetParam();
  QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  // The folder is new and empty, so the check at the end sees exactly what Send left behind in it.
  SetTemporaryFolder(temporary.path());
  // Implicit TLS needs a port that speaks TLS from the first byte; plain and STARTTLS sessions
  // both begin unencrypted and share the other port.
  auto sender =
      NewSender(c.UseTLS == 1 ? MailServers().SmtpsPort : MailServers().SmtpPort, c.UseTLS);
  // Entries have the form Name=Value; this one is expected on the wire as "X-PELOK-SHOP: 12_3".
  sender->AdditionalHeader().Add(QStringLiteral("X-PELOK-SHOP=12_3"));
  const QString to = NewRecipient();
  const QString bcc = NewRecipient();
  TMail mail;
  mail.ToList().Add(QStringLiteral("山田 太郎①<") + to + QLatin1Char('>'));
  mail.BCCList().Add(bcc);
  // The line break must vanish without leaving a blank, while the space before 髙 stays: the
  // subject is read back as "ご予約①の確認 髙".
  mail.SetSubject(QStringLiteral("ご予約①の\r\n確認 髙"));
  mail.SetBody(QStringLiteral("山田様\r\n①番の席で髙橋がお待ちしております。\r\n"));
  mail.SetDestinationType(c.Destination);
  mail.SetDestinationKey(QStringLiteral("CUSTOMER_12_3_45"));
  // Nothing below makes sense without a delivered message, so a failure here ends the test.
  ASSERT_EQ(sender->Send(mail), 0);

  const QList<QByteArray> captured = CapturedMails(to);
  ASSERT_EQ(captured.size(), 1);
  const QByteArray& raw = captured[0];
  // The blind copy reached its recipient through the envelope only.
  ASSERT_EQ(CapturedMails(bcc), captured);
  const QStringList headers = HeaderLines(raw);
  EXPECT_FALSE(HasHeader(headers, QStringLiteral("Bcc")));
  // contains() compares the whole unfolded line, so the quotes and the lower-case charset are part
  // of what is required.
  EXPECT_TRUE(
      headers.contains(QStringLiteral("Content-Type: text/plain; charset=\"iso-2022-jp\"")));
  EXPECT_TRUE(headers.contains(QStringLiteral("Content-Transfer-Encoding: base64")));
  EXPECT_TRUE(headers.contains(QStringLiteral("X-Mailer: PELOK")));
  EXPECT_TRUE(headers.contains(QStringLiteral("X-PELOK-SHOP: 12_3")));
  // Just the start of the first encoded word is fixed here; the text it carries is verified by
  // decoding it further down.
  EXPECT_TRUE(raw.contains("Subject: =?iso-2022-jp?B?"));
  // The key travels twice, once in a general header and once in a header named after the
  // destination type. Without a destination even the header names must be absent, since the type
  // is recovered from them on reading.
  if (c.Destination == mdtCustomer) {
    EXPECT_TRUE(headers.contains(QStringLiteral("X-PELOK-DESTINATIONTYPE: CUSTOMER")));
    EXPECT_TRUE(headers.contains(QStringLiteral("X-PELOK-DESTINATIONKEY: CUSTOMER_12_3_45")));
    EXPECT_TRUE(headers.contains(QStringLiteral("X-PELOK-CUSTOMER: CUSTOMER_12_3_45")));
  } else {
    EXPECT_FALSE(HasHeader(headers, QStringLiteral("X-PELOK-DESTINATIONTYPE")));
    EXPECT_FALSE(HasHeader(headers, QStringLiteral("X-PELOK-CUSTOMER")));
  }

  TMailMessage message(raw);
  TMail received;
  MessageToMail(message, received);
  EXPECT_EQ(received.Subject(), QStringLiteral("ご予約①の確認 髙"));
  EXPECT_EQ(received.FromName(), QStringLiteral("髙橋①サロン"));
  EXPECT_EQ(received.FromAddress(), QStringLiteral("salon@example.jp"));
  // Text() ends an entry with CRLF, hence the line break after the closing bracket.
  EXPECT_EQ(received.ToList().Text(), QStringLiteral("山田 太郎①<") + to + QStringLiteral(">\r\n"));
  EXPECT_EQ(received.Body(), mail.Body());
  EXPECT_EQ(received.DestinationType(), c.Destination);

  // What was sent is what the program keeps.
  EXPECT_EQ(mail.Source(), raw);
  EXPECT_EQ(mail.Size(), raw.size());
  // Send fills in Source and Size but leaves the message ID empty.
  EXPECT_TRUE(mail.MessageId().isEmpty());
  // Nothing of the message is left on disk.
  EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}

// The names give tests such as
// Modes/MailSendTest.MessageArrivesInTheWireFormWithItsTextsIntact/PlainToNobody.
INSTANTIATE_TEST_SUITE_P(Modes, MailSendTest,
                         ::testing::Values(TSendCase{"StartTlsToCustomer", 2, mdtCustomer},
                                           TSendCase{"ImplicitTlsToNobody", 1, mdtNone},
                                           TSendCase{"ExplicitStartTlsToCustomer", 3, mdtCustomer},
                                           TSendCase{"PlainToNobody", 0, mdtNone}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

// 𠮷 and 🍣 lie outside the Basic Multilingual Plane and have no ISO-2022-JP code, so the message
// must switch to UTF-8 instead of replacing them.
TEST(MailSend, TextIso2022JpCannotCarryGoesAsUtf8) {
  auto sender = NewSender(MailServers().SmtpPort, 2);
  const QString to = NewRecipient();
  TMail mail;
  mail.ToList().Add(to);
  mail.SetSubject(QStringLiteral("𠮷野家🍣"));
  mail.SetBody(QStringLiteral("𠮷田様🍣\r\n"));
  ASSERT_EQ(sender->Send(mail), 0);
  const QList<QByteArray> captured = CapturedMails(to);
  ASSERT_EQ(captured.size(), 1);
  EXPECT_TRUE(captured[0].contains("charset=\"utf-8\""));
  TMailMessage message(captured[0]);
  TMail received;
  MessageToMail(message, received);
  EXPECT_EQ(received.Subject(), mail.Subject());
  EXPECT_EQ(received.Body(), mail.Body());
}

// A refused login is a return value and not an exception, unlike a failed connection. The message
// is still composed, so the caller can store it although it was not sent.
TEST(MailSend, RefusedLoginGivesMinusOneSendsNothingAndStillKeepsTheMessage) {
  for (const bool emptyUser : {false, true}) {
    auto sender = NewSender(MailServers().SmtpPort, 2);
    // One round has no user name and the right password, the other the right user and a wrong
    // password; both must end the same way.
    if (emptyUser)
      sender->SetUserName(QString());
    else
      sender->SetPassword(QStringLiteral("wrong-secret"));
    const QString to = NewRecipient();
    TMail mail;
    mail.ToList().Add(to);
    mail.SetSubject(QStringLiteral("届かない"));
    EXPECT_EQ(sender->Send(mail), -1) << emptyUser;
    EXPECT_TRUE(CapturedMails(to).isEmpty());
    EXPECT_TRUE(mail.Source().contains("Subject: "));
    EXPECT_GT(mail.Size(), 0);
  }
}

// Needs no server. The password has eleven characters and the report shows eight asterisks, so its
// length does not show either.
TEST(MailSend, InformationNeverShowsThePassword) {
  TSendMail sender;
  sender.SetPassword(QStringLiteral("s3cret-Pa55"));
  sender.SetUserName(QStringLiteral("user@example.jp"));
  sender.AdditionalHeader().Add(QStringLiteral("X-PELOK-VERSION=5.1"));
  const QString info = sender.GetInformation();
  // A fragment is searched for, so a password printed in part would be caught too.
  EXPECT_FALSE(info.contains(QStringLiteral("s3cret")));
  // Host, port and the TLS values were not set above, so this also pins the defaults of a new
  // TSendMail.
  EXPECT_TRUE(
      info.startsWith(QStringLiteral("Host = localhost\r\nPort = 587\r\nUseAuth = True\r\n"
                                     "UserName = user@example.jp\r\nPassword = ********\r\n"
                                     "UseSSL = False\r\nUseTLS = 0\r\n")));
  // Additional headers follow the ruler in their Name=Value form, not as they would look in a
  // message.
  EXPECT_TRUE(info.endsWith(QStringLiteral("----------------\r\nX-PELOK-VERSION=5.1\r\n")));
}

TEST(MailSend, PeersThatFailTheCertificateCheckAreFailedConnections) {
  struct TCase {
    const char* Name;
    int Port;
    QString CAFile;
  };
  // Three separate causes: a chain from the wrong CA, a trusted chain whose certificate is for
  // another host, and no CA file to vouch for the test server.
  const TCase cases[] = {
      {"another CA", MailServers().SmtpsPort, MailServers().OtherCAFile},
      {"another host", MailServers().OtherHostSmtpsPort, MailServers().CAFile},
      {"system store only", MailServers().SmtpsPort, QString()},
  };
  for (const TCase& c : cases) {
    auto sender = NewSender(c.Port, 1);
    // Replaces the CA file that NewSender has set, which would make the first and third connection
    // succeed.
    sender->SetCAFile(c.CAFile);
    const QString to = NewRecipient();
    TMail mail;
    mail.ToList().Add(to);
    try {
      sender->Send(mail);
      // Reached if Send returns at all, even with -1: an untrusted peer has to raise an exception.
      ADD_FAILURE() << c.Name << ": sent";
    } catch (const EInOutError& AError) {
      // Error texts may end up in front of a user or in a log, so the password must not be part of
      // them.
      EXPECT_FALSE(QString::fromUtf8(AError.what()).contains(MailServers().Password)) << c.Name;
    }
    EXPECT_TRUE(CapturedMails(to).isEmpty()) << c.Name;
  }
  // STARTTLS required (mode 2) is checked the same way.
  auto sender = NewSender(MailServers().SmtpPort, 2);
  sender->SetCAFile(MailServers().OtherCAFile);
  TMail mail;
  mail.ToList().Add(NewRecipient());
  EXPECT_THROW(sender->Send(mail), EInOutError);
}

// An SMTP server that offers AUTH LOGIN but no STARTTLS and takes every message.
test::TLineServer::TAnswer SmtpWithoutStartTls() {
  // The dialogue state lives in the closure, so a new server needs a new call of this function.
  // The order of the tests matters: message text and login answers are free text and must be
  // recognised before a line is read as a command.
  return [inData = false, authStep = 0](const QByteArray& ALine, QByteArray& AReply) mutable {
    const QByteArray command = ALine.split(' ').value(0).toUpper();
    if (inData) {
      // Message lines get no reply until the lone dot, which is answered with 250. The comparison
      // expects ALine without its line end.
      inData = ALine != ".";
      if (!inData) AReply = "250 OK\r\n";
    } else if (authStep == 1) {
      authStep = 2;
      AReply = "334 UGFzc3dvcmQ6\r\n";
    } else if (authStep == 2) {
      authStep = 0;
      AReply = "235 OK\r\n";
    } else if (command == "EHLO") {
      // AUTH is offered and STARTTLS is not, so a client that did not insist on TLS could log in
      // and would be accepted.
      AReply = "250-test\r\n250-AUTH LOGIN\r\n250 8BITMIME\r\n";
    } else if (command == "AUTH") {
      authStep = 1;
      AReply = "334 VXNlcm5hbWU6\r\n";
    } else if (command == "DATA") {
      inData = true;
      AReply = "354 go on\r\n";
    } else if (command == "QUIT") {
      AReply = "221 bye\r\n";
      return false;
    } else {
      // STARTTLS ends up here as well and gets 502, so a client that tries it unasked learns that
      // it is not available.
      AReply =
          command == "MAIL" || command == "RCPT" || command == "HELO" ? "250 OK\r\n" : "502 no\r\n";
    }
    return true;
  };
}

// Nothing in this server would stop the password, so its absence from the recorded lines is the
// client's own doing.
TEST(MailSend, StartTlsModesSendNoPasswordToAServerWithoutStartTls) {
  for (const int useTls : {2, 3}) {
    SCOPED_TRACE(useTls);
    test::TLineServer server("220 test ESMTP\r\n", SmtpWithoutStartTls());
    auto sender = NewSender(server.Port(), useTls);
    sender->SetPassword(QStringLiteral("secret-pw"));
    TMail mail;
    mail.ToList().Add(NewRecipient());
    try {
      sender->Send(mail);
      ADD_FAILURE() << "sent";
    } catch (const EInOutError& AError) {
      // The expected text says that the server does not support TLS and that the password was
      // therefore not sent.
      EXPECT_TRUE(QString::fromUtf8(AError.what())
                      .contains(QStringLiteral(
                          "サーバーがTLSに対応していないため、パスワードを送信しませんでした")));
    }
    const QList<QByteArray> lines = server.Lines();
    // Proves that the client did talk to the server; with no lines the loop below would pass
    // without checking anything.
    EXPECT_FALSE(lines.isEmpty());
    // AUTH LOGIN sends the password alone in Base64, so both that form and the plain text are
    // searched for.
    const QByteArray password = QByteArray("secret-pw").toBase64();
    for (const QByteArray& line : lines) {
      const QByteArray command = line.split(' ').value(0).toUpper();
      EXPECT_TRUE(command != "AUTH" && command != "MAIL" && command != "RCPT") << line.constData();
      EXPECT_FALSE(line.contains(password) || line.contains("secret-pw")) << line.constData();
    }
  }
}

// Line breaks are put into each kind of value that reaches the header block. They must be dropped,
// so that the text after them stays inside the same header and the second address gets no mail.
TEST(MailSend, NoValueCanAddAHeaderOrARecipient) {
  auto sender = NewSender(MailServers().SmtpPort, 2);
  const QString to = NewRecipient();
  const QString smuggled = NewRecipient();
  sender->AdditionalHeader().Add(QStringLiteral("X-PELOK-DM=DM_12_3_1\nBcc: ") + smuggled);
  sender->SetFromName(QStringLiteral("サロン\r\nBcc: ") + smuggled);
  TMail mail;
  mail.ToList().Add(QStringLiteral("山田\nBcc: ") + smuggled + QStringLiteral(" <") + to +
                    QLatin1Char('>'));
  mail.SetSubject(QStringLiteral("lone\nBcc: ") + smuggled);
  mail.SetDestinationType(mdtCustomer);
  mail.SetDestinationKey(QStringLiteral("CUSTOMER_1\r\nBcc: ") + smuggled);
  ASSERT_EQ(sender->Send(mail), 0);
  const QList<QByteArray> captured = CapturedMails(to);
  ASSERT_EQ(captured.size(), 1);
  EXPECT_TRUE(CapturedMails(smuggled).isEmpty());
  const QStringList headers = HeaderLines(captured[0]);
  EXPECT_FALSE(HasHeader(headers, QStringLiteral("Bcc")));
  // Without its line break, "DM_12_3_1\nBcc: " becomes "DM_12_3_1Bcc: ", ordinary text inside the
  // value.
  EXPECT_TRUE(headers.contains(QStringLiteral("X-PELOK-DM: DM_12_3_1Bcc: ") + smuggled));
  EXPECT_TRUE(headers.contains(QStringLiteral("Subject: loneBcc: ") + smuggled));
  TMailMessage message(captured[0]);
  TMail received;
  MessageToMail(message, received);
  EXPECT_EQ(received.FromName(), QStringLiteral("サロンBcc: ") + smuggled);
  // The name loses its line break and also the blank before the bracket, so the entry reads back
  // as name<address>.
  EXPECT_EQ(received.ToList().Text(), QStringLiteral("山田Bcc: ") + smuggled + QLatin1Char('<') +
                                          to + QStringLiteral(">\r\n"));

  // A name that is no field name, or an address holding a line break, is refused.
  TSendMail badName;
  badName.AdditionalHeader().Add(QStringLiteral("X-Bad Name=1"));
  TMail plain;
  plain.ToList().Add(to);
  EXPECT_THROW(badName.Send(plain), EApplicationError);
  // Names are repaired but addresses are refused, since cutting characters from an address would
  // change where the mail goes. The three cases hold a CRLF with an SMTP command behind it, a lone
  // LF, and a NUL.
  for (const QString& address : {QStringLiteral("名前 <a@example.jp\r\nRCPT TO:<x@example.jp>>"),
                                 QStringLiteral("a@ex\nample.jp"),
                                 QStringLiteral("a@exa") + QChar(0) + QStringLiteral("mple.jp")}) {
    TMail bad;
    bad.ToList().Add(address);
    EXPECT_THROW(sender->Send(bad), EApplicationError);
  }
}

TEST(MailSend, ARecipientsNameNeitherAddsNorReplacesARecipient) {
  auto sender = NewSender(MailServers().SmtpPort, 2);
  // Takes part only as text inside names, so a mail captured for it means that a name was read as
  // an address.
  const QString trap = NewRecipient();
  const QStringList to = {NewRecipient(), NewRecipient(), NewRecipient()};
  // A backslash at the end of a plain name must not leave its quoted string open into the
  // next address, whose name holds a comma and the trap.
  const QStringList names = {QStringLiteral("花子<") + trap + QLatin1Char('>'),
                             QStringLiteral("Taro \\"), QStringLiteral("Jiro, ") + trap};
  TMail mail;
  // JoinMailAddress must quote or escape the names so that the list can be split again into
  // exactly these three entries.
  for (int i = 0; i < to.size(); ++i) mail.ToList().Add(JoinMailAddress(names[i], to[i]));
  ASSERT_EQ(sender->Send(mail), 0);
  EXPECT_TRUE(CapturedMails(trap).isEmpty());
  const QList<QByteArray> captured = CapturedMails(to[0]);
  ASSERT_EQ(captured.size(), 1);
  for (const QString& address : to) EXPECT_EQ(CapturedMails(address), captured);
  TMailMessage message(captured[0]);
  TMail received;
  MessageToMail(message, received);
  // Equal lists show that the names also came through whole, with backslash, comma and brackets.
  EXPECT_EQ(received.ToList().Text(), mail.ToList().Text());
}

// The first argument is one string of addresses parted by commas; one call gives both recipients
// the same bytes.
TEST(MailSend, SendSimpleSendsToEachAddressWithoutSystemHeaders) {
  auto sender = NewSender(MailServers().SmtpsPort, 1);
  const QString first = NewRecipient();
  const QString second = NewRecipient();
  ASSERT_EQ(
      sender->SendSimple(first + QStringLiteral(", ") + second, QStringLiteral("other@example.jp"),
                         QStringLiteral("お知らせ①"), QStringLiteral("本文")),
      0);
  const QList<QByteArray> captured = CapturedMails(first);
  ASSERT_EQ(captured.size(), 1);
  EXPECT_EQ(CapturedMails(second), captured);
  EXPECT_FALSE(captured[0].contains("X-PELOK-"));
  EXPECT_FALSE(captured[0].contains("Message-ID"));
  TMailMessage message(captured[0]);
  TMail received;
  MessageToMail(message, received);
  EXPECT_EQ(received.Subject(), QStringLiteral("お知らせ①"));
  // The sender address given in the call wins over the one NewSender has set.
  EXPECT_EQ(received.FromAddress(), QStringLiteral("other@example.jp"));
}

}  // namespace
}  // namespace pelok
