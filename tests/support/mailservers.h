#pragma once
// The mail servers that scripts/test starts (scripts/mailservers): Dovecot for POP3 and an
// SMTP server that keeps every message raw. Tests find them through PELOK_TEST_MAIL_*
// variables; without them a mail test fails, never skips.

#include <QByteArray>
#include <QList>
#include <QString>

namespace pelok::test {

struct TMailServers {
  QString Host;
  int Pop3Port = 0;            // plain, with STLS
  int Pop3sPort = 0;           // TLS from the first byte
  int SmtpPort = 0;            // plain, with STARTTLS
  int SmtpsPort = 0;           // TLS from the first byte
  int OtherHostSmtpsPort = 0;  // the same with a certificate for another host name
  QString SmtpUser;
  QString Password;  // of every POP3 user and of the SMTP user
  QString Maildirs;
  QString Spool;
  QString CAFile;       // the CA that signed both servers' certificate
  QString OtherCAFile;  // a CA that signed nothing of them
};

// The servers' settings; a test fails (ADD_FAILURE) when a variable is missing.
const TMailServers& MailServers();
// A fresh POP3 user of its own (its mailbox is empty).
QString NewMailbox();
// Puts a message into the user's mailbox; the files are delivered in name order.
void DeliverMail(const QString& AUser, const QByteArray& ASource);
// The messages the SMTP server received for AAddress (any recipient of the envelope),
// oldest first.
QList<QByteArray> CapturedMails(const QString& AAddress);
// A recipient address no other test uses.
QString NewRecipient();

}  // namespace pelok::test
