/*
 * Tests the update check, the online check, downloads, unzipping and folder copying. The NetsTest
 * cases put an answer or a file on a local HTTPS server, call the routine with settings that name
 * this server and its CA, and then look at the result, the target folder and the server's request
 * log. The log spans several calls, so it is read by its last entry or from a count taken
 * beforehand. The unzip and copy tests need no server: they work on temporary folders with
 * archives built here through libzip, either from ordinary contents or from a ready-made deflate
 * stream that expands about a thousandfold.
 */
#include "app/nets.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <thread>

#include "databases/settings/localsettings.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "tests/support/droppinglistener.h"
#include "tests/support/httpsserver.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// Gives the tests settings for the shared server and a short way to run one update check against a
// chosen answer.
class NetsTest : public test::TSharedHttpsServer<testing::Test> {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a server that did not start is
    // reported once instead of as a string of odd results.
    ASSERT_TRUE(Server().Error().isEmpty()) << Server().Error().toStdString();
  }

  // Hosts and CA file go together: the routines verify the certificate, and the test server's is
  // vouched for by its own CA. Fields not set here keep their defaults.
  static TNetSettings Settings() {
    TNetSettings settings;
    settings.UpdateHost = Server().Host();
    settings.OnlineCheckHost = Server().Host();
    settings.CAFile = Server().CAFile();
    return settings;
  }
  static TUpdateInfo Check(const QByteArray& AAnswer, int AStatus = 200) {
    Server().SetFile(QStringLiteral("/updatecheck.php"), AAnswer, AStatus);
    TUpdateInfo info;
    // 99 occurs in none of the answers, so a call that failed to set the status would be noticed.
    info.status = 99;
    GetUpdateInfo(QStringLiteral("PELOK2"), QStringLiteral("1.2.3"), info, Settings());
    return info;
  }
};

// A port nothing listens on.
int ClosedPort() {
  // The socket is bound but never put into listening state, and then closed, so a connection to
  // its port is refused at once instead of timing out.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address asks for port 0, which makes the kernel choose a free port; getsockname
  // then tells which one it was.
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  close(s);
  return ntohs(address.sin_port);
}

// GetUpdateInfo does not throw; it sets status to -1 and puts one of these texts into message. The
// first is for a request that failed, be it by connection, certificate, HTTP status or size, the
// second for an answer that arrived but cannot be used.
const QString UpdateFailed = QStringLiteral("更新情報の取得に失敗しました");
const QString InvalidData = QStringLiteral("取得したデータが不正です");

TEST_F(NetsTest, UpdateInformationFromTheAnswer) {
  TUpdateInfo info = Check(
      R"({"versionID":12,"version":"1.2.4","url":"https://x/p.zip","status":1,"md5":"ab",
          "before":"stop","after":"start","sourceID":"7","updateTime":"2026/12/01 10:30:00",
          "allow":"1_2","deny":"","message":"新しい版"})");
  EXPECT_EQ(info.status, 1);
  EXPECT_EQ(info.versionID, 12);
  EXPECT_EQ(info.version, QStringLiteral("1.2.4"));
  EXPECT_EQ(info.url, QStringLiteral("https://x/p.zip"));
  EXPECT_EQ(info.md5, QStringLiteral("ab"));
  // The answer holds the string "7", so an integer field also takes a number written as text.
  EXPECT_EQ(info.sourceID, 7);
  EXPECT_EQ(info.platform, 1);  // missing
  EXPECT_EQ(info.beforeAction, QStringLiteral("stop"));
  EXPECT_EQ(info.afterAction, QStringLiteral("start"));
  EXPECT_EQ(info.allow, QStringLiteral("1_2"));
  EXPECT_EQ(info.message, QStringLiteral("新しい版"));
  EXPECT_EQ(info.updateTime, StrToDateTime(QStringLiteral("2026/12/01 10:30:00")));
  ASSERT_FALSE(Server().Requests().isEmpty());
  // The version is sent as one number with three digits for a part: 1.2.3 gives 1 * 1000000 + 2 *
  // 1000 + 3 = 1002003.
  EXPECT_EQ(Server().Requests().last(),
            QStringLiteral("/updatecheck.php?pro=PELOK2&ver=1002003&plat=1"));

  // A null platform counts as a missing one and falls back to 1, whereas a missing versionID gives
  // 0.
  EXPECT_EQ(Check(R"({"platform":null,"status":0,"versionID":null})").platform, 1);
  EXPECT_EQ(Check(R"({"platform":2})").platform, 2);
  EXPECT_EQ(Check(R"({"platform":null})").versionID, 0);
}

TEST_F(NetsTest, UpdateInformationFailures) {
  struct TCase {
    const char* Answer;
    int Status;
    QString Message;
  };
  // The first three arrive with status 200 but are no JSON object. The last two hold a good
  // object, yet the HTTP status decides and the body is not used.
  const TCase cases[] = {{"[1,2]", 200, InvalidData},
                         {"no json", 200, InvalidData},
                         {"", 200, InvalidData},
                         {R"({"status":1})", 500, UpdateFailed},
                         {R"({"status":1})", 404, UpdateFailed}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Answer);
    const TUpdateInfo info = Check(c.Answer, c.Status);
    EXPECT_EQ(info.status, -1);
    EXPECT_EQ(info.message, c.Message);
    EXPECT_EQ(info.platform, 1);
  }
  // A value that is no value: the keys before it stay.
  const TUpdateInfo partial = Check(R"({"versionID":3,"version":{"a":1},"status":1})");
  // The "status":1 stands after the nested object, so it is not taken over and the result is a
  // failure. Callers must look at status first, since other fields may already be filled.
  EXPECT_EQ(partial.status, -1);
  EXPECT_EQ(partial.message, InvalidData);
  EXPECT_EQ(partial.versionID, 3);

  TNetSettings settings = Settings();
  TUpdateInfo info;
  settings.CAFile = Server().ForeignCAFile();
  // Certificate verification comes before the request is sent, so the log must not grow.
  const int before = Server().Requests().size();
  GetUpdateInfo(QStringLiteral("PELOK2"), QStringLiteral("1.2.3"), info, settings);
  EXPECT_EQ(info.status, -1);
  EXPECT_EQ(info.message, UpdateFailed);
  EXPECT_EQ(Server().Requests().size(), before);  // nothing reached an untrusted peer

  settings = Settings();
  settings.UpdateHost = QStringLiteral("127.0.0.1:%1").arg(ClosedPort());
  // Starts from a fresh value, so that the -1 of the call before cannot pass for the result of
  // this one.
  info = TUpdateInfo();
  GetUpdateInfo(QStringLiteral("PELOK2"), QStringLiteral("1.2.3"), info, settings);
  EXPECT_EQ(info.status, -1);
  EXPECT_EQ(info.message, UpdateFailed);

  // The plain port speaks no TLS.
  settings.UpdateHost = QStringLiteral("127.0.0.1:%1").arg(Server().PlainPort());
  GetUpdateInfo(QStringLiteral("PELOK2"), QStringLiteral("1.2.3"), info, settings);
  EXPECT_EQ(info.status, -1);
}

TEST_F(NetsTest, SettingsFromTheLocalFile) {
  QTemporaryDir dir;
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  // Nothing has been written yet, so the defaults have to come back.
  EXPECT_EQ(ReadNetSettings(ini).UpdateHost, TNetSettings().UpdateHost);
  ini.WriteString(QStringLiteral("Network"), QStringLiteral("UpdateHost"), Server().Host());
  // The section is written in another case than above and still has to be found as the same one.
  ini.WriteString(QStringLiteral("network"), QStringLiteral("CAFile"), Server().CAFile());
  const TNetSettings settings = ReadNetSettings(ini);
  EXPECT_EQ(settings.UpdateHost, Server().Host());
  EXPECT_EQ(settings.CAFile, Server().CAFile());
  EXPECT_EQ(settings.OnlineCheckHost, TNetSettings().OnlineCheckHost);

  // The routines without settings use the program's.
  const TNetSettings saved = NetSettings();
  // These settings are shared by the program, so the saved ones are put back right after the call,
  // before anything is checked.
  SetNetSettings(Settings());
  Server().SetFile(QStringLiteral("/updatecheck.php"), R"({"status":0})");
  TUpdateInfo info;
  info.status = 5;
  GetUpdateInfo(QStringLiteral("PELOK2"), QStringLiteral("2.1"), info);
  SetNetSettings(saved);
  EXPECT_EQ(info.status, 0);
  // Missing parts of a version count as 0: 2.1 is sent as 2001000.
  EXPECT_EQ(Server().Requests().last(),
            QStringLiteral("/updatecheck.php?pro=PELOK2&ver=2001000&plat=1"));
}

TEST_F(NetsTest, OnlineCheckRequest) {
  Server().SetFile(QStringLiteral("/onlinecheck.php"), "result=ok\r\nfrom=203.0.113.7\r\n");
  TStringList params;
  params.Add(QStringLiteral("pro=PELOK2"));
  // The value holds a blank, an ampersand and a second equals sign. Just the first equals sign
  // parts name from value, and the rest is percent-encoded, so "&x=1" cannot become a parameter of
  // its own.
  params.Add(QStringLiteral("pc=front desk&x=1"));
  params.Add(QStringLiteral("win=Windows 11"));
  // Text outside ASCII is encoded by its UTF-8 bytes, 山 as %E5%B1%B1, and # as %23, since a bare #
  // would end the query.
  params.Add(QStringLiteral("user=山田#1"));
  params.Add(QStringLiteral("status=ok"));
  QString text;
  // Returns the HTTP status and hands the body over as it came, line ends included.
  EXPECT_EQ(RequestOnlineCheck(params, text, Settings()), 200);
  EXPECT_EQ(text, QStringLiteral("result=ok\r\nfrom=203.0.113.7\r\n"));
  // plat=1 is not among the parameters; RequestOnlineCheck appends it itself.
  EXPECT_EQ(Server().Requests().last(),
            QStringLiteral("/onlinecheck.php?pro=PELOK2&pc=front%20desk%26x%3D1&win=Windows%2011&"
                           "user=%E5%B1%B1%E7%94%B0%231&status=ok&plat=1"));

  Server().SetFile(QStringLiteral("/onlinecheck.php"), "busy", 503);
  // Failures are thrown here, unlike in GetUpdateInfo, which reports them in its result.
  EXPECT_THROW(RequestOnlineCheck(params, text, Settings()), EInOutError);
  TNetSettings foreign = Settings();
  foreign.CAFile = Server().ForeignCAFile();
  EXPECT_THROW(RequestOnlineCheck(params, text, foreign), EInOutError);
}

// The answers of both services are short; a longer one is refused before it is held whole.
TEST_F(NetsTest, AnswersLongerThanTheLimitAreRefused) {
  // The first line takes 18 bytes ("from=" 5, the address 11, CRLF 2), so the filler brings the
  // body to exactly the limit.
  const QByteArray longest = "from=203.0.113.7\r\n" + QByteArray(MaxServiceReplyBytes - 18, 'x');
  ASSERT_EQ(longest.size(), MaxServiceReplyBytes);
  TStringList params;
  params.Add(QStringLiteral("pro=PELOK2"));
  QString text;
  Server().SetFile(QStringLiteral("/onlinecheck.php"), longest);
  EXPECT_EQ(RequestOnlineCheck(params, text, Settings()), 200);
  EXPECT_EQ(text.size(), MaxServiceReplyBytes);
  // One byte more than the longest answer allowed.
  Server().SetFile(QStringLiteral("/onlinecheck.php"), longest + "x");
  EXPECT_THROW(RequestOnlineCheck(params, text, Settings()), EInOutError);

  const QByteArray json = R"({"status":1,"description":")";
  // The closing quote and brace take the 2 bytes subtracted here, which makes this answer exactly
  // MaxServiceReplyBytes long; the next one has one filler character more and is one byte over.
  const TUpdateInfo within =
      Check(json + QByteArray(MaxServiceReplyBytes - json.size() - 2, 'd') + "\"}");
  EXPECT_EQ(within.status, 1);
  const TUpdateInfo beyond =
      Check(json + QByteArray(MaxServiceReplyBytes - json.size() - 1, 'd') + "\"}");
  EXPECT_EQ(beyond.status, -1);
  // The longer answer is valid JSON too, so the message has to be the one for a failed request and
  // not the one for invalid data.
  EXPECT_EQ(beyond.message, UpdateFailed);
}

// A number no 64-bit integer holds is not cast to one: the value keeps its own text, which
// no integer field takes.
TEST_F(NetsTest, NumbersBeyondSixtyFourBitsAreNoIntegers) {
  struct TCase {
    const char* Answer;
    int VersionID;
    int SourceID;
  };
  // 12.0 is a whole number and is taken. 9223372036854775808 is 2^63, one more than the largest
  // signed 64-bit value; the negative number beside it is -2^63 - 2048, the next double below the
  // smallest. 1e400 is beyond a double as well. In the last case 2147483647 just fits a 32-bit
  // int, while 4294967296, which is 2^32, does not and gives 0.
  const TCase cases[] = {
      {R"({"versionID":12.0,"sourceID":-7})", 12, -7},
      {R"({"versionID":1e30,"sourceID":-1e300})", 0, 0},
      {R"({"versionID":9223372036854775808,"sourceID":-9223372036854777856})", 0, 0},
      {R"({"versionID":18446744073709551616,"sourceID":1e400})", 0, 0},
      {R"({"versionID":2147483647,"sourceID":4294967296})", 2147483647, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Answer);
    const TUpdateInfo info = Check(c.Answer);
    EXPECT_EQ(info.versionID, c.VersionID);
    EXPECT_EQ(info.sourceID, c.SourceID);
  }
}

// A server that takes the connection and never answers, neither the handshake nor the
// request: the client must give up on its own.
TEST_F(NetsTest, SilentServersDoNotHoldARequest) {
  // Reads and discards until the client closes, so the connection stays open without a single byte
  // in reply.
  test::TLoopbackListener silent([](int ASocket) {
    char buffer[512];
    while (recv(ASocket, buffer, sizeof buffer, 0) > 0) {
    }
  });
  TNetSettings settings = Settings();
  settings.UpdateHost = QStringLiteral("127.0.0.1:%1").arg(silent.Port());
  // Two seconds for each wait; the bound of 15 seconds below leaves room for a slow machine and
  // still tells giving up from hanging.
  settings.ConnectTimeoutSeconds = 2;
  settings.StallSeconds = 2;
  QElapsedTimer timer;
  timer.start();
  TUpdateInfo info;
  GetUpdateInfo(QStringLiteral("PELOK2"), QStringLiteral("1.2.3"), info, settings);
  EXPECT_EQ(info.status, -1);
  EXPECT_LT(timer.elapsed(), 15000);

  // Connected and answered in TLS, but the answer never comes.
  QTemporaryDir dir;
  timer.restart();
  // The connection and the handshake succeed here, so it is StallSeconds and not the connect
  // timeout that has to end the wait.
  EXPECT_THROW(DownloadFile(Server().Url(QStringLiteral("/stall/tool.bin")), dir.path(), true,
                            QString(), settings),
               EInOutError);
  EXPECT_LT(timer.elapsed(), 15000);
  // A transfer that was cut off must not leave a file under the final name.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("tool.bin"))));

  // The abort flag ends a transfer that would otherwise wait for its timeout.
  std::atomic<bool> abort{false};
  // With both timeouts at 60 seconds, an end within 10 can come only from the abort flag.
  settings.ConnectTimeoutSeconds = 60;
  settings.StallSeconds = 60;
  settings.Abort = &abort;
  // DownloadFile blocks this thread, so the flag has to be raised from another one; 300 ms let the
  // transfer get under way first.
  std::thread aborter([&abort] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    abort = true;
  });
  timer.restart();
  EXPECT_THROW(DownloadFile(Server().Url(QStringLiteral("/stall/tool.bin")), dir.path(), true,
                            QString(), settings),
               EInOutError);
  // The thread refers to the local flag and must be joined before the test ends. EXPECT_THROW does
  // not leave the function on failure, so this point is reached either way.
  aborter.join();
  EXPECT_LT(timer.elapsed(), 10000);
}

// Gives lower-case hex digits, the form in which the tests pass an expected MD5.
QString Md5Hex(const QByteArray& AData) {
  return QString::fromLatin1(QCryptographicHash::hash(AData, QCryptographicHash::Md5).toHex());
}

TEST_F(NetsTest, DownloadsAreCheckedAndNeverLeftHalf) {
  // The body is 200003 bytes long and ends differently from the rest, so a lost tail shows in the
  // comparison.
  const QByteArray body = QByteArray(200000, 'p') + "end";
  Server().SetFile(QStringLiteral("/files/tool.bin"), body);
  QTemporaryDir dir;
  // Neither "download" nor "new" exists yet; DownloadFile has to create both.
  const QString folder = dir.filePath(QStringLiteral("download/new"));
  // The expected MD5 is given in upper case while Md5Hex yields lower case, so the comparison must
  // ignore case.
  const QString path = DownloadFile(Server().Url(QStringLiteral("/files/tool.bin")), folder, true,
                                    Md5Hex(body).toUpper(), Settings());
  EXPECT_EQ(path, QDir(folder).absoluteFilePath(QStringLiteral("tool.bin")));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), body);
  file.close();

  // The name is what follows the last "/", query and all.
  EXPECT_EQ(QFileInfo(DownloadFile(Server().Url(QStringLiteral("/files/tool.bin?v=2")), folder,
                                   true, QString(), Settings()))
                .fileName(),
            QStringLiteral("tool.bin?v=2"));

  struct TCase {
    const char* Name;
    QString Url;
    bool UseTLS;
    QString MD5;
  };
  Server().SetFile(QStringLiteral("/files/plain.bin"), body);
  // An HTTPS address that answers with a redirect to the plain port, where the file does exist. A
  // client that followed it would succeed, but without TLS.
  Server().SetFile(QStringLiteral("/files/hop.bin"), "moved", 302,
                   Server().PlainUrl(QStringLiteral("/files/plain.bin")));
  // The TLS flag has to agree with the URL in both directions: a plain URL is refused when TLS is
  // asked for, and an HTTPS URL when it is not.
  const TCase failures[] = {
      {"wrong MD5", Server().Url(QStringLiteral("/files/tool.bin")), true, Md5Hex("other")},
      {"plain URL with TLS", Server().PlainUrl(QStringLiteral("/files/plain.bin")), true,
       QString()},
      {"redirect to plain", Server().Url(QStringLiteral("/files/hop.bin")), true, QString()},
      {"missing", Server().Url(QStringLiteral("/files/absent.bin")), true, QString()},
      {"TLS without TLS", Server().Url(QStringLiteral("/files/tool.bin")), false, QString()},
  };
  // The log already holds earlier downloads, so the checks after the loop look at the part from
  // here on.
  const int requests = Server().Requests().size();
  for (const TCase& c : failures) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir target;
    EXPECT_THROW(DownloadFile(c.Url, target.path(), c.UseTLS, c.MD5, Settings()), EInOutError);
    // Hidden entries are listed too, so a partial file under a dotted name would be found.
    EXPECT_TRUE(
        QDir(target.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
  }
  // The plain server never saw a request: neither the plain URL nor the redirect went out.
  for (const QString& request : Server().Requests().mid(requests))
    EXPECT_NE(request, QStringLiteral("/files/plain.bin")) << "a plain request went out";
  // The redirect itself was fetched once, which shows that the refusal came at its target and not
  // before.
  EXPECT_EQ(Server().Requests().mid(requests).count(QStringLiteral("/files/hop.bin")), 1);
  // Nothing follows the last slash, so there is no name to save under.
  EXPECT_THROW(
      DownloadFile(Server().Url(QStringLiteral("/files/")), folder, true, QString(), Settings()),
      EInOutError);

  // Plain HTTP is for downloads without TLS only.
  QTemporaryDir plain;
  EXPECT_TRUE(QFile::exists(DownloadFile(Server().PlainUrl(QStringLiteral("/files/tool.bin")),
                                         plain.path(), false, Md5Hex(body), Settings())));
}

// The size limit and the digests the answer states: a body past the limit or unlike a
// stated digest leaves nothing; a digest of an unknown algorithm is not one.
TEST_F(NetsTest, DownloadsStopAtTheirLimitAndMatchTheAnswersDigests) {
  const QByteArray body = QByteArray(100000, 'q');
  // These headers carry digests in Base64, unlike the hex text of ExpectedMD5.
  const auto b64 = [&](QCryptographicHash::Algorithm AAlgorithm) {
    return QString::fromLatin1(QCryptographicHash::hash(body, AAlgorithm).toBase64());
  };
  // A well-formed SHA-256 digest of other data. As a Content-MD5 it is wrong in length too, 32
  // bytes where MD5 has 16.
  const auto other =
      QString::fromLatin1(QCryptographicHash::hash("other", QCryptographicHash::Sha256).toBase64());
  struct TCase {
    const char* Name;
    QStringList Headers;
    // 0 sets no limit. A limit is inclusive: the body of 100000 bytes passes at 100000 and is
    // refused at 99999.
    qint64 MaxBytes;
    bool Saved;
  } cases[] = {
      {"no digest", {}, 0, true},
      {"at the limit", {}, 100000, true},
      {"past the limit", {}, 99999, false},
      {"Content-MD5", {"Content-MD5: " + b64(QCryptographicHash::Md5)}, 0, true},
      {"wrong Content-MD5", {"Content-MD5: " + other}, 0, false},
      {"Digest", {"Digest: SHA-256=" + b64(QCryptographicHash::Sha256)}, 0, true},
      {"wrong Digest", {"Digest: sha-256=" + other}, 0, false},
      {"Repr-Digest",
       {"Repr-Digest: sha-512=:" + b64(QCryptographicHash::Sha512) + ":, unknown=:AAAA:"},
       0,
       true},
      {"wrong Content-Digest", {"Content-Digest: sha-256=:" + other + ":"}, 0, false},
      {"unknown algorithm", {"Digest: crc32c=AAAAAA=="}, 0, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Server().SetFile(QStringLiteral("/files/client.bin"), body);
    // Also called with an empty list, so that the headers of the case before do not count in this
    // one.
    Server().SetHeaders(QStringLiteral("/files/client.bin"), c.Headers);
    QTemporaryDir dir;
    TDownloadTarget target;
    // The given name takes precedence over the one in the URL: client.bin is saved as Client.exe.
    target.FileName = QStringLiteral("Client.exe");
    target.MaxBytes = c.MaxBytes;
    const QString url = Server().Url(QStringLiteral("/files/client.bin"));
    if (c.Saved) {
      EXPECT_EQ(DownloadFile(url, dir.path(), true, target, Settings()),
                dir.filePath(QStringLiteral("Client.exe")));
    } else {
      // The digest is known to differ only after the body has arrived, so data received by then
      // must be removed again.
      EXPECT_THROW(DownloadFile(url, dir.path(), true, target, Settings()), EInOutError);
      EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
  }
}

// A download that is refused leaves the file it would have replaced, and nothing else; one
// that passes replaces it, and a link in its place, without writing through the link.
TEST_F(NetsTest, ARefusedDownloadKeepsTheFileItWouldReplace) {
  const QByteArray body = QByteArray(50000, 'n');
  const QByteArray good = "the installer that worked";
  Server().SetFile(QStringLiteral("/files/new.bin"), body);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Client.exe"));
  // ASSERT_TRUE needs a function that returns void, and here it leaves the lambda only, not the
  // test.
  const auto writeGood = [&](const QString& APath) {
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(good);
  };
  // QDir::System adds entries such as dangling links, so leftovers of that kind would be listed as
  // well.
  const auto entries = [&] {
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
  };
  // The refusals come at different moments: the wrong MD5 after the whole body, the limit of 100
  // partway through 50000 bytes, and the missing file with the server's answer.
  struct TCase {
    const char* Name;
    const char* Path;
    QString MD5;
    qint64 MaxBytes;
  } refused[] = {
      {"wrong MD5", "/files/new.bin", Md5Hex("other"), 0},
      {"past the limit", "/files/new.bin", QString(), 100},
      {"missing", "/files/absent.bin", QString(), 0},
  };
  // Written once before the loop, so a later round also shows that the earlier ones did not touch
  // the file.
  writeGood(path);
  for (const TCase& c : refused) {
    SCOPED_TRACE(c.Name);
    TDownloadTarget target;
    target.FileName = QStringLiteral("Client.exe");
    target.ExpectedMD5 = c.MD5;
    target.MaxBytes = c.MaxBytes;
    EXPECT_THROW(DownloadFile(Server().Url(QString::fromLatin1(c.Path)), dir.path(), true, target,
                              Settings()),
                 EInOutError);
    EXPECT_EQ(test::ReadFileBytes(path), good);
    // A single entry means that no working file was left beside the one that was kept.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Client.exe")});
  }

  TDownloadTarget target;
  target.FileName = QStringLiteral("Client.exe");
  target.ExpectedMD5 = Md5Hex(body);
  // The same call as before with the right MD5 now replaces the file, and no working file remains
  // either.
  EXPECT_EQ(DownloadFile(Server().Url(QStringLiteral("/files/new.bin")), dir.path(), true, target,
                         Settings()),
            path);
  EXPECT_EQ(test::ReadFileBytes(path), body);
  EXPECT_EQ(entries(), QStringList{QStringLiteral("Client.exe")});

  QTemporaryDir elsewhere;
  const QString outside = elsewhere.filePath(QStringLiteral("kept.bin"));
  writeGood(outside);
  // The path must be free before it can become a link to the file outside.
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QFile::link(outside, path));
  DownloadFile(Server().Url(QStringLiteral("/files/new.bin")), dir.path(), true, target,
               Settings());
  // Opening the path for writing would follow the link and overwrite kept.bin. The link itself
  // must be replaced by an ordinary file, and the file it pointed to must keep its contents.
  EXPECT_FALSE(QFileInfo(path).isSymLink());
  EXPECT_EQ(test::ReadFileBytes(path), body);
  EXPECT_EQ(test::ReadFileBytes(outside), good);
}

// Archives made here with libzip: name, contents, and whether the entry is a link.
struct TZipItem {
  QString Name;
  QByteArray Data;
  bool Link = false;
};

// Returns the path of the archive, or an empty string if libzip failed, which the callers assert
// on. The entries keep the order of AItems.
QString MakeZip(const QString& AFolder, const QString& AName, const std::vector<TZipItem>& AItems) {
  const QString path = QDir(AFolder).filePath(AName);
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return QString();
  for (const TZipItem& item : AItems) {
    const QByteArray name = item.Name.toUtf8();
    zip_int64_t index = -1;
    // A name that ends in a slash becomes a folder entry, and Data is ignored for it.
    if (item.Name.endsWith(QLatin1Char('/'))) {
      index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
    } else {
      // libzip frees the copy when it has written the archive.
      char* data = static_cast<char*>(malloc(static_cast<size_t>(item.Data.size()) + 1));
      // The one extra byte allocated above keeps the request from being for 0 bytes when an entry
      // is empty.
      memcpy(data, item.Data.constData(), static_cast<size_t>(item.Data.size()));
      zip_source_t* source =
          zip_source_buffer(archive, data, static_cast<zip_uint64_t>(item.Data.size()), 1);
      index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    }
    // With ZIP_OPSYS_UNIX the upper 16 bits of the attributes hold the Unix mode: S_IFLNK | 0777
    // is 0xA1FF, stored as 0xA1FF0000. The entry's data is then the path that the link points to.
    if (index >= 0 && item.Link)
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  // zip_close does the writing, so a failure in an entry's data may first show up here.
  return zip_close(archive) == 0 ? path : QString();
}

// A missing file and an empty one look the same here, so the tests compare with contents that are
// not empty.
QByteArray ReadAll(const QString& APath) {
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(UnzipTest, ExtractsFoldersAndFiles) {
  QTemporaryDir dir;
  // lib/sub has no folder entry of its own and must be created for its file. A backslash counts as
  // a separator, so "win\b.txt" becomes win/b.txt, and a leading "./" is dropped.
  const QString zip = MakeZip(dir.path(), QStringLiteral("update.zip"),
                              {{QStringLiteral("pelok"), "program"},
                               {QStringLiteral("docs/"), {}},
                               {QStringLiteral("lib/sub/a.txt"), "a"},
                               {QStringLiteral("win\\b.txt"), "b"},
                               {QStringLiteral("./c.txt"), "c"}});
  ASSERT_FALSE(zip.isEmpty());
  const QString target = dir.filePath(QStringLiteral("out"));
  QDir().mkpath(target);
  // The old file has 27 bytes and the new one 7, so a file overwritten without being cut would
  // keep a tail.
  QFile old(target + QStringLiteral("/pelok"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("an older and longer program");
  old.close();
  ASSERT_EQ(chmod(QFile::encodeName(old.fileName()).constData(), 0750), 0);
  ASSERT_TRUE(UnzipFile(zip, target));
  EXPECT_EQ(ReadAll(target + QStringLiteral("/pelok")), QByteArray("program"));
  // The program replaced stays a program.
  struct stat status {};
  ASSERT_EQ(stat(QFile::encodeName(old.fileName()).constData(), &status), 0);
  // The mask strips the file type and leaves the permission bits. 0750 includes the execute bits,
  // which a newly created file would normally not have.
  EXPECT_EQ(status.st_mode & 07777, 0750u);
  EXPECT_TRUE(QFileInfo(target + QStringLiteral("/docs")).isDir());
  EXPECT_EQ(ReadAll(target + QStringLiteral("/lib/sub/a.txt")), QByteArray("a"));
  EXPECT_EQ(ReadAll(target + QStringLiteral("/win/b.txt")), QByteArray("b"));
  EXPECT_EQ(ReadAll(target + QStringLiteral("/c.txt")), QByteArray("c"));
}

// A single bad entry condemns the archive, including the good entries before and after it.
TEST(UnzipTest, RefusesEntriesThatLeaveTheFolderAndWritesNothing) {
  QTemporaryDir dir;
  struct TCase {
    const char* Why;
    TZipItem Bad;
  };
  // "a/../../x" goes down one level and up two, so it leaves the folder although it starts inside.
  // The backslash forms must be judged like those with slashes, since extraction treats both as
  // separators.
  const TCase cases[] = {{"parent", {QStringLiteral("../x"), "x"}},
                         {"absolute", {QStringLiteral("/abs"), "x"}},
                         {"climbs at depth", {QStringLiteral("a/../../x"), "x"}},
                         {"backslash parent", {QStringLiteral("a\\..\\..\\x"), "x"}},
                         {"backslash absolute", {QStringLiteral("\\abs"), "x"}},
                         {"drive", {QStringLiteral("C:x"), "x"}},
                         {"link", {QStringLiteral("lnk"), "/etc/passwd", true}}};
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    // The bad entry stands between two good ones, so an extractor that wrote entries as it met
    // them would already have left first.txt.
    const QString zip =
        MakeZip(dir.path(), QStringLiteral("bad%1.zip").arg(++n),
                {{QStringLiteral("first.txt"), "1"}, c.Bad, {QStringLiteral("last.txt"), "2"}});
    ASSERT_FALSE(zip.isEmpty());
    // The target lies two levels below the temporary folder, which keeps a file that climbs out
    // within reach of the checks.
    const QString target = dir.filePath(QStringLiteral("t%1/inner").arg(n));
    EXPECT_FALSE(UnzipFile(zip, target));
    EXPECT_FALSE(QFileInfo::exists(target));
    // From t1/inner, "../x" and "a/../../x" both lead to t1/x; the next check covers one level
    // higher.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("t%1/x").arg(n))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x"))));
  }

  // A link already in the target folder is not written through.
  const QString outside = dir.filePath(QStringLiteral("outside"));
  const QString target = dir.filePath(QStringLiteral("linked"));
  QDir().mkpath(outside);
  QDir().mkpath(target);
  // The name "sub/x.txt" is harmless in itself; it is the link on disk that would lead the file
  // out of the target.
  ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("/sub")));
  const QString zip = MakeZip(dir.path(), QStringLiteral("through.zip"),
                              {{QStringLiteral("a.txt"), "a"}, {QStringLiteral("sub/x.txt"), "x"}});
  EXPECT_FALSE(UnzipFile(zip, target));
  EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/x.txt")));
  // The ordinary entry before it must not be written either.
  EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/a.txt")));

  // No archive at all.
  QFile text(dir.filePath(QStringLiteral("plain.zip")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  // Starts with the letters of a ZIP signature but has no archive structure behind them.
  text.write("PK but not really a zip archive");
  text.close();
  EXPECT_FALSE(UnzipFile(text.fileName(), dir.filePath(QStringLiteral("none"))));
  EXPECT_FALSE(
      UnzipFile(dir.filePath(QStringLiteral("absent.zip")), dir.filePath(QStringLiteral("none"))));
  // Failing to open the archive must not even create the target folder.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none"))));
}

// Creates missing parent folders first; a short write counts as failure.
bool WriteText(const QString& APath, const QByteArray& AData) {
  QDir().mkpath(QFileInfo(APath).absolutePath());
  QFile file(APath);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(AData) == AData.size();
}

// A ZIP entry of AMiB mebibytes of zeros whose header states AStated bytes: the deflate
// stream is one compressed mebibyte repeated, so the archive stays about a thousandth of
// what it expands to, and libzip stores it as it stands.
struct TZeroEntry {
  QString Name;
  qint64 MiB = 0;
  qint64 Stated = 0;
};

// Compresses one mebibyte of zeros once, repeats that block AMiB times and appends the end of the
// stream. ACrc receives the CRC of the expanded data, which the ZIP entry has to state.
QByteArray DeflatedZeros(qint64 AMiB, uLong& ACrc) {
  z_stream z{};
  // Negative window bits make zlib write raw deflate data without its own header and checksum, as
  // a ZIP entry requires.
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  const QByteArray zeros(1 << 20, '\0');
  QByteArray block(1 << 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
  z.avail_in = static_cast<uInt>(zeros.size());
  z.next_out = reinterpret_cast<Bytef*>(block.data());
  z.avail_out = static_cast<uInt>(block.size());
  deflate(&z, Z_FULL_FLUSH);  // byte-aligned, and nothing after it looks back into it
  // avail_out is what remained unused of the buffer, so this leaves just the compressed bytes.
  block.truncate(block.size() - z.avail_out);
  QByteArray end(16, '\0');
  z.next_out = reinterpret_cast<Bytef*>(end.data());
  z.avail_out = static_cast<uInt>(end.size());
  // The input is used up by now, so this yields only the closing block of the stream. It is kept
  // apart because it may occur once, at the very end.
  deflate(&z, Z_FINISH);
  end.truncate(end.size() - z.avail_out);
  deflateEnd(&z);
  const uLong mibCrc =
      crc32(0L, reinterpret_cast<const Bytef*>(zeros.constData()), static_cast<uInt>(zeros.size()));
  ACrc = crc32(0L, Z_NULL, 0);
  QByteArray stream;
  stream.reserve(block.size() * AMiB + end.size());
  for (qint64 i = 0; i < AMiB; ++i) {
    stream += block;
    // crc32_combine extends the checksum by another mebibyte from the two CRCs and the length
    // alone, so 2048 MiB take 2048 steps and no pass over the expanded data.
    ACrc = crc32_combine(ACrc, mibCrc, zeros.size());
  }
  return stream + end;
}

// State of one entry while libzip reads it. The object belongs to the libzip source, which frees
// it through ZIP_SOURCE_FREE.
struct TRawSource {
  QByteArray Data;
  zip_uint64_t Stated = 0;
  uLong Crc = 0;
  qsizetype Position = 0;
};

// libzip asks for the data through this function, one command at a time: it queries the sizes,
// opens, reads in pieces, closes and finally frees.
zip_int64_t RawSourceCallback(void* AUser, void* AData, zip_uint64_t ALength,
                              zip_source_cmd_t ACmd) {
  auto* source = static_cast<TRawSource*>(AUser);
  switch (ACmd) {
    case ZIP_SOURCE_OPEN:
      // Opening rewinds, so the source can be read more than once.
      source->Position = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      // Returns the smaller of what is wanted and what is left; at the end that is 0, which libzip
      // takes as the end of the data.
      const qsizetype n = std::min<qsizetype>(static_cast<qsizetype>(ALength),
                                              source->Data.size() - source->Position);
      memcpy(AData, source->Data.constData() + source->Position, static_cast<size_t>(n));
      source->Position += n;
      return n;
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(AData);
      zip_stat_init(stat);
      // Declaring the data as deflated, with its compressed size and CRC, makes libzip take the
      // stream over without compressing it again. size is set to Stated, whether or not the stream
      // expands to that many bytes.
      stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
      stat->size = source->Stated;
      stat->comp_size = static_cast<zip_uint64_t>(source->Data.size());
      stat->comp_method = ZIP_CM_DEFLATE;
      stat->crc = static_cast<zip_uint32_t>(source->Crc);
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(nullptr, AData, ALength);
    case ZIP_SOURCE_FREE:
      // Counterpart of the new in MakeZeroZip; the pointer must not be used after this.
      delete source;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      // The -1 ends the variable argument list. Seeking is not declared, so the data is read from
      // front to back.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return -1;
  }
}

// Like MakeZip, but with entries whose stated size can be chosen apart from the real one. Returns
// an empty string on failure.
QString MakeZeroZip(const QString& AFolder, const QString& AName,
                    const std::vector<TZeroEntry>& AEntries) {
  const QString path = QDir(AFolder).filePath(AName);
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return QString();
  for (const TZeroEntry& entry : AEntries) {
    auto* raw = new TRawSource;
    raw->Data = DeflatedZeros(entry.MiB, raw->Crc);
    raw->Stated = static_cast<zip_uint64_t>(entry.Stated);
    zip_source_t* source = zip_source_function(archive, RawSourceCallback, raw);
    // A successful zip_file_add takes the source over. If it fails, the source is still the
    // caller's: freeing it also deletes raw through the callback, and zip_discard then drops the
    // archive unwritten.
    if (zip_file_add(archive, entry.Name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(source);
      zip_discard(archive);
      return QString();
    }
  }
  // The callbacks deliver their data during this call, so the sources must live until here.
  return zip_close(archive) == 0 ? path : QString();
}

// Everything below AFolder, as relative paths.
QStringList TreeOf(const QString& AFolder) {
  QStringList names;
  QDirIterator it(AFolder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) names << QDir(AFolder).relativeFilePath(it.next());
  // A directory iterator promises no order, so the names are sorted to be comparable with a fixed
  // list.
  names.sort();
  return names;
}

// The limits have to hold against the bytes that really come out, since a header can state any
// size.
TEST(UnzipTest, StopsAtTheSizeLimitTheRatioAndAnEntryLargerThanItsHeaderLeavingNothing) {
  QTemporaryDir dir;
  const qint64 MiB = qint64(1) << 20;
  struct TCase {
    const char* Why;
    qint64 MiBs;
    qint64 Stated;
    qint64 MaxBytes;
    int MaxRatio;
    bool Extracted;
  };
  // 4 MiB of zeros take about 4 KiB, a ratio near 1000: too much for the default ratio, well
  // within 10000. With the ratio out of the way, the last two cases isolate the size limit of 3
  // MiB and a header that states 4194303 bytes for 4194304.
  const TCase cases[] = {
      {"2 GB of zeros", 2048, 2048 * MiB, DefaultUnzipMaxBytes, DefaultUnzipMaxRatio, false},
      {"2 GB behind a header of 1 KB", 2048, 1024, DefaultUnzipMaxBytes, DefaultUnzipMaxRatio,
       false},
      {"4 MB from 4 KB: past the ratio", 4, 4 * MiB, DefaultUnzipMaxBytes, DefaultUnzipMaxRatio,
       false},
      {"4 MB under a generous ratio", 4, 4 * MiB, DefaultUnzipMaxBytes, 10000, true},
      {"4 MB over a limit of 3 MB", 4, 4 * MiB, 3 * MiB, 10000, false},
      {"one byte more than the header", 4, 4 * MiB - 1, DefaultUnzipMaxBytes, 10000, false},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    const QString zip = MakeZeroZip(dir.path(), QStringLiteral("z%1.zip").arg(++n),
                                    {{QStringLiteral("zeros.bin"), c.MiBs, c.Stated}});
    ASSERT_FALSE(zip.isEmpty());
    // Fewer than 2048 bytes for a mebibyte, so under 8192 bytes for 4 MiB. This makes sure that
    // the archive really is as small as the ratio cases need.
    EXPECT_LT(QFileInfo(zip).size(), c.MiBs * 2048);
    const QString target = dir.filePath(QStringLiteral("t%1/inner").arg(n));
    EXPECT_EQ(UnzipFile(zip, target, c.MaxBytes, c.MaxRatio), c.Extracted);
    if (c.Extracted) {
      EXPECT_EQ(TreeOf(target), QStringList{QStringLiteral("zeros.bin")});
      EXPECT_EQ(QFileInfo(target + QStringLiteral("/zeros.bin")).size(), 4 * MiB);
    } else {
      // Looks at the parent of the target: the folders created on the way to it must be gone as
      // well.
      EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("t%1").arg(n))));
    }
  }

  // An honest entry before the lying one: neither it nor a part of the other reaches the
  // target, whose own file stays as it was.
  const QString target = dir.filePath(QStringLiteral("existing"));
  ASSERT_TRUE(WriteText(target + QStringLiteral("/zeros.bin"), "old"));
  // The second entry states 1024 bytes but expands to 2048 MiB, and bears the name of the file
  // already in the target.
  const QString zip = MakeZeroZip(
      dir.path(), QStringLiteral("mixed.zip"),
      {{QStringLiteral("sub/honest.bin"), 1, MiB}, {QStringLiteral("zeros.bin"), 2048, 1024}});
  ASSERT_FALSE(zip.isEmpty());
  EXPECT_FALSE(UnzipFile(zip, target));
  EXPECT_EQ(TreeOf(target), QStringList{QStringLiteral("zeros.bin")});
  EXPECT_EQ(ReadAll(target + QStringLiteral("/zeros.bin")), QByteArray("old"));
}

// Covers copying over existing files, leaving out or redirecting files by name, and skipping links
// to folders as well as to files.
TEST(CopyFolderTest, RedirectsAtDepthAndFollowsNoLinks) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("unpacked"));
  const QString dest = dir.filePath(QStringLiteral("program"));
  const QString outside = dir.filePath(QStringLiteral("secret"));
  ASSERT_TRUE(WriteText(source + QStringLiteral("/a.txt"), "a"));
  ASSERT_TRUE(WriteText(source + QStringLiteral("/.hidden"), "h"));
  ASSERT_TRUE(WriteText(source + QStringLiteral("/pelok.ini"), "[Account]"));
  ASSERT_TRUE(WriteText(source + QStringLiteral("/bin/PELOK"), "new program"));
  // Lies two levels down and in another case than the redirect entry, which must match it all the
  // same.
  ASSERT_TRUE(WriteText(source + QStringLiteral("/bin/deep/Pelok.INI"), "[Account]"));
  ASSERT_TRUE(WriteText(source + QStringLiteral("/bin/deep/b.txt"), "b"));
  ASSERT_TRUE(WriteText(outside + QStringLiteral("/key.txt"), "key"));
  ASSERT_TRUE(QFile::link(outside, source + QStringLiteral("/linkdir")));
  ASSERT_TRUE(
      QFile::link(outside + QStringLiteral("/key.txt"), source + QStringLiteral("/link.txt")));
  // Longer than its replacement, so that leftovers of the old contents would show.
  ASSERT_TRUE(WriteText(dest + QStringLiteral("/a.txt"), "old and longer"));

  TStringList redirects;
  // An entry reads file name=folder. An empty folder means that files of this name are not copied
  // at all.
  redirects.Add(QStringLiteral("pelok.ini="));
  // Matches PELOK without regard to case, but not pelok.ini, since the whole file name counts.
  redirects.Add(QStringLiteral("pelok=update"));
  const QString saved = QDir::currentPath();
  // The redirect folder "update" is relative and is resolved against the current directory. That
  // directory belongs to the whole process, so it is restored right after the call.
  QDir::setCurrent(dir.path());
  const int count = CopyFolder(source, dest, &redirects);
  QDir::setCurrent(saved);

  // Counted are a.txt, .hidden, bin/deep/b.txt and the redirected PELOK; the two ini files and the
  // two links are not.
  EXPECT_EQ(count, 4);
  EXPECT_EQ(ReadAll(dest + QStringLiteral("/a.txt")), QByteArray("a"));
  EXPECT_EQ(ReadAll(dest + QStringLiteral("/.hidden")), QByteArray("h"));
  EXPECT_EQ(ReadAll(dest + QStringLiteral("/bin/deep/b.txt")), QByteArray("b"));
  // The redirected file lands directly in update, without its bin folder, and keeps the spelling
  // of the source.
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("update/PELOK"))), QByteArray("new program"));
  EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/bin/PELOK")));
  EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/pelok.ini")));
  EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/bin/deep/Pelok.INI")));
  EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/linkdir")));
  EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/link.txt")));

  // A missing source folder is no error, just nothing to copy, and the redirect list may be null.
  EXPECT_EQ(CopyFolder(dir.filePath(QStringLiteral("absent")), dest, nullptr), 0);
}

}  // namespace
}  // namespace pelok
