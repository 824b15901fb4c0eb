// Signing in to the database server: what goes out to whoever answers at the server's
// address, the TLS settings and the port values of the settings.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <mutex>

#include "databases/connection.h"
#include "databases/connectionparams.h"
#include "lib/errors.h"
#include "tests/support/cleartextserver.h"
#include "tests/support/databasefixture.h"
#include "tests/support/droppinglistener.h"
#include "tests/support/httpsserver.h"

namespace pelok {
namespace {

using test::Greeting;
using test::SendPacket;
using test::TClearTextServer;

const char* const Password = "s3cret-Passw0rd";
const char* const UserName = "salon_user";

TConnectionParams StandInParams(int APort) {
  TStringList list;
  list.SetValues("Server", "127.0.0.1");
  list.SetValues("Port", QString::number(APort));
  list.SetValues("User_Name", UserName);
  list.SetValues("Password", Password);
  list.SetValues("Database", "pelok_1");
  return TConnectionParams::FromList(list);
}

TEST(SignIn, AServerAskingForTheClearTextPlugInGetsNoPasswordAndIsNamed) {
  for (const auto ask : {TClearTextServer::akInGreeting, TClearTextServer::akBySwitch}) {
    SCOPED_TRACE(int(ask));
    TClearTextServer server(ask);
    TConnection connection(StandInParams(server.Port()));
    connection.Open(4);
    EXPECT_FALSE(connection.Connected());
    EXPECT_GE(server.Sessions(), 1);
    EXPECT_FALSE(server.Received().contains(Password));
    EXPECT_EQ(connection.ConnectError().toStdString(),
              QStringLiteral("データベースサーバー 127.0.0.1:%1 が許可されていない認証方式"
                             "（パスワードをそのまま送る方式など）を求めたため、接続を中止しました"
                             "（パスワードは送信していません）")
                  .arg(server.Port())
                  .toStdString());
    // The refusal is final: no further attempt.
    EXPECT_EQ(server.Sessions(), 1);
  }
}

TEST(SignIn, RequiredTlsRefusesAServerWithoutItBeforeSigningIn) {
  TClearTextServer server(TClearTextServer::akBySwitch);
  TConnectionParams params = StandInParams(server.Port());
  params.RequireTLS = true;
  TConnection connection(params);
  connection.Open(4);
  EXPECT_FALSE(connection.Connected());
  // Not even the user name went out.
  EXPECT_FALSE(server.Received().contains(UserName));
  EXPECT_TRUE(connection.ConnectError().startsWith(
      QStringLiteral("データベースサーバー 127.0.0.1:%1 と暗号化通信（TLS）で接続できませんでした")
          .arg(server.Port())))
      << connection.ConnectError().toStdString();
}

// A stand-in of a database server that signs anyone in, answers every statement with OK and
// a LOAD DATA LOCAL statement by asking for the file it names, as a server (or whoever
// answers at its address) may. Every byte the client sends is kept.
class TFileAskingServer {
 public:
  int Port() const { return FListener.Port(); }
  QByteArray Received() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FReceived;
  }

 private:
  // One packet: its sequence number and payload; false when the client closed or went quiet.
  bool ReadPacket(int ASocket, quint8& ASequence, QByteArray& APayload) {
    const auto receive = [ASocket](qsizetype ASize, QByteArray& AOut) {
      AOut.clear();
      char buffer[4096];
      pollfd p{ASocket, POLLIN, 0};
      while (AOut.size() < ASize && poll(&p, 1, 5000) > 0) {
        const ssize_t n = recv(ASocket, buffer,
                               size_t(std::min<qsizetype>(sizeof buffer, ASize - AOut.size())), 0);
        if (n <= 0) return false;
        AOut.append(buffer, n);
      }
      return AOut.size() == ASize;
    };
    QByteArray header;
    if (!receive(4, header)) return false;
    const int length = quint8(header[0]) | quint8(header[1]) << 8 | quint8(header[2]) << 16;
    ASequence = quint8(header[3]);
    if (!receive(length, APayload)) return false;
    std::lock_guard<std::mutex> lock(FMutex);
    FReceived += header + APayload;
    return true;
  }
  void Session(int ASocket) {
    static const QByteArray ok("\x00\x00\x00\x02\x00\x00\x00", 7);
    SendPacket(ASocket, 0, Greeting("mysql_native_password"));
    quint8 sequence = 0;
    QByteArray payload;
    if (!ReadPacket(ASocket, sequence, payload)) return;
    SendPacket(ASocket, quint8(sequence + 1), ok);
    while (ReadPacket(ASocket, sequence, payload)) {
      if (payload.startsWith('\x01')) return;  // quit
      const QByteArray query = payload.mid(1).simplified().toUpper();
      if (payload.startsWith('\x03') && query.startsWith("LOAD DATA LOCAL INFILE '")) {
        const QByteArray file = payload.mid(1).split('\'').value(1);
        SendPacket(ASocket, quint8(sequence + 1), '\xFB' + file);
        // The file's packets, if any, up to the empty one that ends them.
        while (ReadPacket(ASocket, sequence, payload) && !payload.isEmpty()) {
        }
      }
      SendPacket(ASocket, quint8(sequence + 1), ok);
    }
  }

  mutable std::mutex FMutex;
  QByteArray FReceived;
  test::TLoopbackListener FListener{[this](int ASocket) { Session(ASocket); }};
};

// A planted LOAD DATA LOCAL statement must not upload a file of the workstation, whatever
// the server allows: the client takes no part in it.
TEST(SignIn, LoadDataLocalSendsNoFileOfTheWorkstation) {
  QTemporaryDir dir;
  const QString secret = dir.filePath("pelok.ini");
  QFile file(secret);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Database]\r\nPassword=s3cret-of-the-workstation\r\n");
  file.close();
  TFileAskingServer server;
  TConnection connection(StandInParams(server.Port()));
  connection.Open(1);
  ASSERT_TRUE(connection.Connected()) << connection.ConnectError().toStdString();
  EXPECT_THROW(connection.Exec("LOAD DATA LOCAL INFILE '" + secret + "' INTO TABLE t", false),
               EDatabaseError);
  EXPECT_TRUE(server.Received().contains("LOAD DATA LOCAL INFILE"));
  EXPECT_FALSE(server.Received().contains("s3cret-of-the-workstation"));
}

TEST(SignIn, TlsSettingsAreReadFromTheSettingsLines) {
  struct TCase {
    QString CAFile;
    QString Require;
    bool Required;
  };
  const TCase cases[] = {
      {"", "", false},      {"/etc/pelok/ca.pem", "0", false},
      {"", "1", true},      {"", "true", true},
      {"", "Yes", true},    {"", "on", true},
      {"", "false", false}, {"", "2", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Require.toStdString());
    TStringList list;
    list.SetValues("TLSCAFile", c.CAFile);
    list.SetValues("RequireTLS", c.Require);
    const TConnectionParams params = TConnectionParams::FromList(list);
    EXPECT_EQ(params.TLSCAFile, c.CAFile);
    EXPECT_EQ(params.RequireTLS, c.Required);
  }
}

TEST(SignIn, OnlyWholePortNumbersFromOneTo65535AreTaken) {
  struct TCase {
    const char* Text;
    unsigned Port;
  };
  const TCase cases[] = {
      {"abc", 0},   {"-1", 0},      {"34739x", 0},    {"0", 0},         {"99999", 0},
      {"65536", 0}, {"+1", 0},      {"1e3", 0},       {"３３０６", 0},  {" ", 0},
      {"1", 1},     {"3306", 3306}, {" 3306 ", 3306}, {"65535", 65535}, {"00080", 80},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ParsePort(QString::fromUtf8(c.Text)), c.Port);
    TStringList list;
    list.SetValues("Server", "127.0.0.1");
    list.SetValues("Port", QString::fromUtf8(c.Text));
    const TConnectionParams params = TConnectionParams::FromList(list);
    EXPECT_EQ(params.Port, c.Port);
    if (c.Port == 0) {
      // Refused before any attempt, with the value as written.
      TConnection connection(params);
      connection.Open(1);
      EXPECT_EQ(params.BadPort, QString::fromUtf8(c.Text));
      EXPECT_EQ(connection.ConnectError().toStdString(),
                QStringLiteral("データベースサーバー 127.0.0.1 のポート番号「%1」が正しくありません"
                               "（1～65535 の数で指定してください）")
                    .arg(QString::fromUtf8(c.Text))
                    .toStdString());
    } else {
      EXPECT_TRUE(params.BadPort.isEmpty());
    }
  }
}

// tlsstandin.py with the test certificate for 127.0.0.1 (MakeTestCertificates), whose CA
// and a second one that signed nothing of it the tests hand to the client.
class TTlsStandIn {
 public:
  TTlsStandIn() {
    if (!FDir.isValid() || !test::MakeTestCertificates(FDir.path()).isEmpty()) return;
    FProcess.start("/usr/bin/python3", {PELOK_TLS_STANDIN_SCRIPT, FDir.filePath("server.pem"),
                                        FDir.filePath("server.key"), FDir.filePath("log")});
    if (!FProcess.waitForStarted(10000)) return;
    while (!FProcess.canReadLine() && FProcess.waitForReadyRead(10000)) {
    }
    const QString line = QString::fromLatin1(FProcess.readLine()).trimmed();
    if (line.startsWith("PORT ")) FPort = line.mid(5).toInt();
  }
  ~TTlsStandIn() {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  int Port() const { return FPort; }
  QString CAFile() const { return FDir.filePath("ca.pem"); }
  QString OtherCAFile() const { return FDir.filePath("other.pem"); }
  // One line per connection (see tlsstandin.py).
  QStringList Log() const {
    QFile file(FDir.filePath("log"));
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

 private:
  QTemporaryDir FDir;
  QProcess FProcess;
  int FPort = 0;
};

// With the CA file the sign-in travels inside TLS to a server whose certificate that CA
// signed; a certificate of another CA ends the connection before the sign-in.
TEST(SignIn, TheCAFileDecidesWhichServerGetsTheSignInOverTls) {
  TTlsStandIn server;
  ASSERT_NE(server.Port(), 0) << "the TLS stand-in did not start";
  TConnectionParams params = StandInParams(server.Port());
  params.TLSCAFile = server.CAFile();
  TConnection trusted(params);
  trusted.Open(1);
  EXPECT_FALSE(trusted.Connected());
  EXPECT_TRUE(trusted.ConnectError().contains("Access denied"))
      << trusted.ConnectError().toStdString();
  ASSERT_EQ(server.Log().size(), 1);
  EXPECT_TRUE(server.Log()[0].startsWith("tls ")) << server.Log()[0].toStdString();
  EXPECT_TRUE(server.Log()[0].contains(QByteArray(UserName).toHex()));

  params.TLSCAFile = server.OtherCAFile();
  TConnection foreign(params);
  foreign.Open(4);
  EXPECT_FALSE(foreign.Connected());
  EXPECT_TRUE(foreign.ConnectError().startsWith(
      QStringLiteral("データベースサーバー 127.0.0.1:%1 と暗号化通信（TLS）で接続できませんでした")
          .arg(server.Port())))
      << foreign.ConnectError().toStdString();
  // Required TLS without a CA file checks the certificate against the system's CAs, which
  // never signed the test's.
  params.TLSCAFile.clear();
  params.RequireTLS = true;
  TConnection unknown(params);
  unknown.Open(4);
  EXPECT_FALSE(unknown.Connected());
  EXPECT_TRUE(unknown.ConnectError().contains(QStringLiteral("暗号化通信（TLS）")))
      << unknown.ConnectError().toStdString();
  // One attempt each, and no sign-in reached the server (its line comes once it saw the end).
  QStringList log = server.Log();
  for (int i = 0; i < 100 && log.size() < 3; ++i) {
    QThread::msleep(50);
    log = server.Log();
  }
  ASSERT_EQ(log.size(), 3) << log.join(" / ").toStdString();
  EXPECT_TRUE(log[1].startsWith("failed ")) << log[1].toStdString();
  EXPECT_TRUE(log[2].startsWith("failed ")) << log[2].toStdString();
}

class SignInServerTest : public test::TDatabaseTest {};

// The test server's user signs in with the native password plug-in, which stays allowed;
// requiring TLS of a server that offers none fails with the Japanese message.
TEST_F(SignInServerTest, TheServerUserSignsInAndRequiredTlsIsRefusedWithoutIt) {
  TConnectionParams params = ServerConnection(FDatabaseName);
  TConnection plain(params);
  plain.Open(1);
  ASSERT_TRUE(plain.Connected()) << plain.ConnectError().toStdString();
  EXPECT_EQ(plain.Query("SELECT 1").Value(0, 0).toInt(), 1);

  // Nor does the test server take a LOAD DATA LOCAL statement.
  plain.Exec("CREATE TABLE local_file (line TEXT)");
  QTemporaryDir dir;
  QFile file(dir.filePath("lines.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("one\ntwo\n");
  file.close();
  EXPECT_THROW(
      plain.Exec("LOAD DATA LOCAL INFILE '" + file.fileName() + "' INTO TABLE local_file", false),
      EDatabaseError);
  EXPECT_EQ(plain.Query("SELECT COUNT(*) FROM local_file").Value(0, 0).toInt(), 0);

  params.RequireTLS = true;
  TConnection secure(params);
  secure.Open(1);
  EXPECT_FALSE(secure.Connected());
  EXPECT_TRUE(secure.ConnectError().contains(QStringLiteral("暗号化通信（TLS）")))
      << secure.ConnectError().toStdString();
}

// The test server's root has no password: it signs in through the server's private socket
// only, never over the network, where any local user could reach it.
TEST_F(SignInServerTest, RootWithoutAPasswordIsRefusedOverTheNetwork) {
  TConnectionParams params = ServerConnection(FDatabaseName);
  params.UserName = "root";
  params.Password.clear();
  params.Database.clear();
  TConnection root(params);
  root.Open(1);
  EXPECT_FALSE(root.Connected());
  EXPECT_TRUE(root.ConnectError().contains("Access denied")) << root.ConnectError().toStdString();
}

}  // namespace
}  // namespace pelok
