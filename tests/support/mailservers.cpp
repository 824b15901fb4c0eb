/*
 * Gives mail tests mailboxes and addresses of their own on servers that the tests share. The
 * settings come from the environment through MailServers(), and the other functions build their
 * paths from them. Mail goes in as files written straight into a Maildir and comes out of the SMTP
 * server's spool folder, so no mail protocol is spoken here.
 */
#include "tests/support/mailservers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>

namespace pelok::test {

namespace {

QString Env(const char* AName) {
  const QString value = QString::fromLocal8Bit(qgetenv(AName));
  // ADD_FAILURE marks the test failed but does not end it: the empty value is still returned, and
  // a port made from it becomes 0.
  if (value.isEmpty())
    ADD_FAILURE() << AName << " is not set: run the tests through scripts/test, which starts "
                  << "the mail servers (scripts/mailservers)";
  return value;
}

std::atomic<int> Counter{0};

// The process id keeps test processes running side by side apart, the counter the calls within
// one. Both prefixes share the counter: process 4711 may get box4711_1 and then to4711_2.
QString UniqueName(const char* APrefix) {
  return QString::fromLatin1(APrefix) + QString::number(QCoreApplication::applicationPid()) +
         QLatin1Char('_') + QString::number(++Counter);
}

// Sets the mode explicitly because the umask trims the one given at creation.
void MakeWritable(const QString& APath) {
  QFile::setPermissions(
      APath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                 QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                 QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

}  // namespace

const TMailServers& MailServers() {
  // Filled once, at the first call; later changes of the variables have no effect.
  static const TMailServers servers = [] {
    TMailServers s;
    s.Host = Env("PELOK_TEST_MAIL_HOST");
    s.Pop3Port = Env("PELOK_TEST_MAIL_POP3_PORT").toInt();
    s.Pop3sPort = Env("PELOK_TEST_MAIL_POP3S_PORT").toInt();
    s.SmtpPort = Env("PELOK_TEST_MAIL_SMTP_PORT").toInt();
    s.SmtpsPort = Env("PELOK_TEST_MAIL_SMTPS_PORT").toInt();
    s.OtherHostSmtpsPort = Env("PELOK_TEST_MAIL_SMTPS_OTHER_HOST_PORT").toInt();
    s.SmtpUser = Env("PELOK_TEST_MAIL_USER");
    s.Password = Env("PELOK_TEST_MAIL_PASSWORD");
    s.Maildirs = Env("PELOK_TEST_MAIL_MAILDIRS");
    s.Spool = Env("PELOK_TEST_MAIL_SPOOL");
    s.CAFile = Env("PELOK_TEST_MAIL_CA");
    s.OtherCAFile = Env("PELOK_TEST_MAIL_OTHER_CA");
    return s;
  }();
  return servers;
}

QString NewMailbox() {
  const QString user = UniqueName("box");
  // Dovecot reads the mail as another user when the tests run as root.
  QString path = MailServers().Maildirs + QLatin1Char('/') + user;
  // The empty part is the user's own folder: it needs the open mode too, since another user must
  // pass through every level.
  for (const char* part : {"", "/Maildir", "/Maildir/new", "/Maildir/cur", "/Maildir/tmp"}) {
    const QString dir = path + QString::fromLatin1(part);
    QDir().mkpath(dir);
    MakeWritable(dir);
  }
  return user;
}

void DeliverMail(const QString& AUser, const QByteArray& ASource) {
  static std::atomic<int> sequence{0};
  // The leading number grows by one with each delivery and keeps its width, so name order is
  // delivery order: 1700000001 comes first, then 1700000002.
  const QString name = QStringLiteral("%1.%2_%3.pelok")
                           .arg(1700000000 + (++sequence))
                           .arg(QCoreApplication::applicationPid())
                           .arg(sequence.load());
  const QString base =
      MailServers().Maildirs + QLatin1Char('/') + AUser + QStringLiteral("/Maildir/");
  QFile file(base + QStringLiteral("tmp/") + name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(ASource);
  file.close();
  MakeWritable(file.fileName());
  // The message is written and closed in tmp and only then renamed into new, so the POP3 server
  // never lists a half-written one.
  ASSERT_TRUE(QFile::rename(file.fileName(), base + QStringLiteral("new/") + name));
}

QList<QByteArray> CapturedMails(const QString& AAddress) {
  QList<QByteArray> mails;
  QDir spool(MailServers().Spool);
  // QDir::Time alone puts the newest first; Reversed turns that round.
  const QFileInfoList files =
      spool.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Time | QDir::Reversed);
  for (const QFileInfo& info : files) {
    QFile json(info.filePath());
    if (!json.open(QIODevice::ReadOnly)) continue;
    const QJsonArray rcpt =
        QJsonDocument::fromJson(json.readAll()).object()[QStringLiteral("rcpt")].toArray();
    // A flag rather than adding inside the loop: an address listed twice still yields the message
    // once.
    bool match = false;
    for (const auto& item : rcpt)
      if (item.toString().compare(AAddress, Qt::CaseInsensitive) == 0) match = true;
    if (!match) continue;
    QFile eml(info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".eml"));
    if (eml.open(QIODevice::ReadOnly)) mails << eml.readAll();
  }
  return mails;
}

QString NewRecipient() {
  return UniqueName("to") + QStringLiteral("@example.jp");
}

}  // namespace pelok::test
