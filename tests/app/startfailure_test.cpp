#include "app/startfailure.h"

#include <gtest/gtest.h>

namespace pelok {
namespace {

TStartFailureFacts Facts(const QString& AServer, const QString& AReason) {
  TStartFailureFacts facts;
  facts.SettingFile = QStringLiteral("/home/salon/pelok.ini");
  facts.Params.Server = AServer;
  facts.Params.Port = 3306;
  facts.Params.UserName = QStringLiteral("pelok");
  facts.Params.Database = QStringLiteral("pelok_1");
  facts.Reason = AReason;
  // The workstation on the salon's network 192.168.1.0/24.
  facts.OwnSubnets = {ParseSubnet(QStringLiteral("192.168.1.20/24"))};
  return facts;
}

// Each failure names the server, database, user and settings file it tried, says why in
// Japanese and what to check; the internet advice only for a server outside the salon's
// network that did not answer.
TEST(StartFailure, TheReasonAndChecksFollowTheFailureAndTheInternetOnlyForAnOutsideServer) {
  struct TCase {
    const char* Server;
    const char* Reason;
    const char* Says;
    const char* Check;
    bool Internet;
  };
  const TCase cases[] = {
      {"127.0.0.1", "Can't connect to server on '127.0.0.1' (115)", "サーバーが応答しません",
       "PELOK が起動しているか", false},
      {"192.168.1.10", "Can't connect to server on '192.168.1.10' (113)", "サーバーが応答しません",
       "ファイアウォール", false},
      {"db.example.com", "Can't connect to server on 'db.example.com' (110)",
       "サーバーが応答しません", "Server と Port", true},
      {"203.0.113.7", "Can't connect to server on '203.0.113.7' (111)", "サーバーが応答しません",
       "Server と Port", true},
      // Something at the address accepted and never greeted: not a network to check.
      {"db.example.com",
       "データベースサーバーに接続できません: Lost connection to server at 'handshake: reading "
       "initial communication packet', system error: 110",
       "データベースサーバーとしての応答がありませんでした",
       "Port がデータベースサーバー（MariaDB）", false},
      {"salon-pc", "Unknown server host 'salon-pc' (-2)", "サーバー名「salon-pc」が見つかりません",
       "Server", false},
      {"db.example.com", "Unknown server host 'db.example.com' (-3)", "が見つかりません", "Server",
       true},
      {"192.168.1.10", "Access denied for user 'pelok'@'192.168.1.20' (using password: YES)",
       "ユーザー名かパスワードが違います", "User_Name と Password", false},
      {"db.example.com", "Access denied for user 'pelok'@'198.51.100.1' (using password: YES)",
       "ユーザー名かパスワードが違います", "User_Name", false},
      {"192.168.1.10", "Host '192.168.1.20' is not allowed to connect to this MariaDB server",
       "このコンピューターからの接続を許可していません", "アドレス", false},
      {"192.168.1.10", "Unknown database 'pelok_1'", "データベース「pelok_1」がないか", "Database",
       false},
      {"192.168.1.10", "Access denied for user 'pelok'@'%' to database 'pelok_1'",
       "データベース「pelok_1」がないか", "権限", false},
      {"192.168.1.10",
       "データベースサーバー 192.168.1.10:3306 と暗号化通信（TLS）で接続できませんでした: x",
       "暗号化通信（TLS）で接続できませんでした。", "TLSCAFile", false},
      {"192.168.1.10", "something else", "", "Server、Port、User_Name、Password、Database", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Reason);
    const TStartFailure failure =
        DescribeStartFailure(Facts(QString::fromUtf8(c.Server), QString::fromUtf8(c.Reason)));
    const QString& text = failure.Text;
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("データベースサーバー %1:3306 のデータベース「pelok_1」"
                                       "にユーザー「pelok」で接続できませんでした。")
                            .arg(QString::fromUtf8(c.Server))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.Says))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.Check))) << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("（サーバーからの応答: ") + QString::fromUtf8(c.Reason)))
        << text.toStdString();
    EXPECT_TRUE(text.contains("設定ファイル: /home/salon/pelok.ini")) << text.toStdString();
    EXPECT_EQ(failure.InternetAdvice, c.Internet);
  }
}

// A settings file that is missing (named on the command line, or the default one) is the
// fault, whatever the server: no internet advice.
TEST(StartFailure, AMissingSettingsFileIsNamedAndWantsNoInternetCheck) {
  TStartFailureFacts named = Facts("db.example.com", "Can't connect to server on 'x' (110)");
  named.MissingSettingFile = QStringLiteral("/home/salon/second.ini");
  TStartFailureFacts none = Facts("localhost", "Can't connect to server on 'localhost' (115)");
  none.SettingFileFound = false;
  const TStartFailure first = DescribeStartFailure(named);
  const TStartFailure second = DescribeStartFailure(none);
  EXPECT_TRUE(first.Text.contains("指定された設定ファイル /home/salon/second.ini がありません"))
      << first.Text.toStdString();
  EXPECT_TRUE(second.Text.contains(
      "設定ファイル /home/salon/pelok.ini がないため、既定の設定で接続しようとしました"))
      << second.Text.toStdString();
  EXPECT_FALSE(first.InternetAdvice);
  EXPECT_FALSE(second.InternetAdvice);
}

// The salon's network is the subnet the PCs share, whatever its range (a salon may use
// addresses outside the private ones); another private range that is no subnet of this PC
// (a VPN's far side) is not it.
TEST(StartFailure, TheSalonsOwnNetworkIsToldFromTheInternet) {
  const QList<TSubnet> own = {ParseSubnet(QStringLiteral("203.0.113.20/24")),
                              ParseSubnet(QStringLiteral("192.168.1.20/24")),
                              ParseSubnet(QStringLiteral("2001:db8:5::20/64"))};
  for (const char* local :
       {"", "localhost", "salon-pc", "127.0.0.1", "203.0.113.7", "192.168.1.10", "169.254.1.1",
        "::1", "fe80::1", "[::1]", "2001:db8:5::1", "[2001:db8:5::1]"})
    EXPECT_TRUE(IsLocalNetworkServer(QString::fromUtf8(local), own)) << local;
  for (const char* outside : {"db.example.com", "203.0.114.7", "8.8.8.8", "10.1.2.3", "192.168.2.1",
                              "2001:db8:6::1", "fd12::5", "1.2.3.300"})
    EXPECT_FALSE(IsLocalNetworkServer(QString::fromUtf8(outside), own)) << outside;
  EXPECT_TRUE(ParseSubnet(QStringLiteral("192.168.1.20/33")).Address.isEmpty());
  EXPECT_TRUE(ParseSubnet(QStringLiteral("salon-pc/24")).Address.isEmpty());
}

}  // namespace
}  // namespace pelok
