/*
 * Turns the facts of a failed database start into one Japanese message with a list of things to
 * check. DescribeStartFailure sorts the reason text with ConnectFailureKind, picks wording and
 * checks by that kind, then adds what is known of the settings file. For two of the kinds it asks
 * IsLocalNetworkServer, which compares the server's address with fixed local ranges and the
 * subnets passed in. OwnSubnets and ParseSubnet make such subnets and leave the host bits in, as
 * InSubnet masks both sides.
 */
#include "app/startfailure.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <QStringList>
#include <algorithm>
#include <bit>

namespace pelok {

namespace {

QString Bullets(const QStringList& ALines) {
  QString text;
  for (const QString& line : ALines) text += QStringLiteral("\n・") + line;
  return text;
}

}  // namespace

// The first match wins, so the order of the tests is part of the result. Matching is by fragment
// and ignores case, since host, user and error number stand around the fixed words. A text that
// matches nothing, an empty one included, gives cfOther.
TConnectFailureKind ConnectFailureKind(const QString& AReason) {
  // The client library's (and the server's) texts of these failures, which do not change
  // between its versions; the TLS failure is the connection layer's own Japanese text.
  const auto has = [&](const char* AText) {
    return AReason.contains(QLatin1String(AText), Qt::CaseInsensitive);
  };
  if (has("Can't connect to")) return cfNoAnswer;
  if (has("initial communication packet")) return cfSilent;
  if (has("Unknown server host") || has("Unknown MySQL server host")) return cfUnknownHost;
  // Must come before the plain test below: "Access denied for user 'a'@'h' to database 'd'"
  // contains both fragments and concerns the right on the database, not the password.
  if (has("Access denied for user") && has("to database")) return cfNoDatabase;
  if (has("Access denied for user")) return cfAccessDenied;
  if (has("is not allowed to connect")) return cfHostNotAllowed;
  if (has("Unknown database")) return cfNoDatabase;
  if (AReason.contains(QStringLiteral("暗号化通信（TLS）")) || has("SSL connection error") ||
      has("TLS/SSL error"))
    return cfTls;
  return cfOther;
}

namespace {

// The bytes of an IPv4 or IPv6 address; empty when the text is none.
QByteArray AddressBytes(const QString& AText) {
  // inet_pton writes 4 bytes for IPv4 and 16 for IPv6, so the size of the result also tells the
  // family. Host names, and addresses with brackets or a zone such as "fe80::1%eth0", give an
  // empty array.
  const QByteArray text = AText.toLatin1();
  unsigned char bytes[16];
  if (inet_pton(AF_INET, text.constData(), bytes) == 1)
    return QByteArray(reinterpret_cast<const char*>(bytes), 4);
  if (inet_pton(AF_INET6, text.constData(), bytes) == 1)
    return QByteArray(reinterpret_cast<const char*>(bytes), 16);
  return QByteArray();
}

bool InSubnet(const QByteArray& AAddress, const QByteArray& ANetwork, int APrefix) {
  // Different sizes mean different families, which do not match; an empty network from a failed
  // ParseSubnet is refused against a real address in the same way. The bound on APrefix keeps the
  // loop inside the bytes.
  if (AAddress.size() != ANetwork.size() || APrefix < 0 || APrefix > AAddress.size() * 8)
    return false;
  for (int bit = 0; bit < APrefix; bit += 8) {
    const int bits = std::min(8, APrefix - bit);
    // For fe80::/10 the second round has bits = 2: 0xff << 6 cut to a byte is 0xc0, so only the
    // top two bits of the second byte count. A prefix of 0 skips the loop and matches every
    // address of the family.
    const auto mask = static_cast<unsigned char>(0xff << (8 - bits));
    if ((static_cast<unsigned char>(AAddress[bit / 8]) & mask) !=
        (static_cast<unsigned char>(ANetwork[bit / 8]) & mask))
      return false;
  }
  return true;
}

int PrefixLength(const sockaddr* AMask) {
  const auto* bytes = AMask->sa_family == AF_INET
                          ? reinterpret_cast<const unsigned char*>(
                                &reinterpret_cast<const sockaddr_in*>(AMask)->sin_addr)
                          : reinterpret_cast<const unsigned char*>(
                                &reinterpret_cast<const sockaddr_in6*>(AMask)->sin6_addr);
  const int size = AMask->sa_family == AF_INET ? 4 : 16;
  int prefix = 0;
  for (int i = 0; i < size; ++i) prefix += std::popcount(static_cast<unsigned>(bytes[i]));
  return prefix;
}

}  // namespace

TSubnet ParseSubnet(const QString& AText) {
  TSubnet subnet;
  bool ok = false;
  const int prefix = AText.section(QLatin1Char('/'), 1).toInt(&ok);
  const QByteArray address = AddressBytes(AText.section(QLatin1Char('/'), 0, 0));
  if (!ok || address.isEmpty() || prefix < 0 || prefix > address.size() * 8) return subnet;
  subnet.Address = address;
  subnet.Prefix = prefix;
  return subnet;
}

QList<TSubnet> OwnSubnets() {
  QList<TSubnet> subnets;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return subnets;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // getifaddrs may list an interface with a null address or netmask, so both are tested before
    // use.
    if (!entry->ifa_addr || !entry->ifa_netmask || (entry->ifa_flags & IFF_LOOPBACK)) continue;
    const int family = entry->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    TSubnet subnet;
    // QByteArray copies the bytes, so the subnets stay valid after freeifaddrs releases the list.
    subnet.Address =
        family == AF_INET
            ? QByteArray(reinterpret_cast<const char*>(
                             &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr),
                         4)
            : QByteArray(reinterpret_cast<const char*>(
                             &reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr),
                         16);
    subnet.Prefix = PrefixLength(entry->ifa_netmask);
    subnets << subnet;
  }
  freeifaddrs(list);
  return subnets;
}

bool IsLocalNetworkServer(const QString& AServer, const QList<TSubnet>& AOwnSubnets) {
  QString server = AServer.trimmed().toLower();
  if (server.isEmpty()) return true;
  // An IPv6 address may be written as "[fd12::5]". inet_pton does not take the brackets, and left
  // on they would make it pass for a name without a dot.
  if (server.startsWith(QLatin1Char('[')) && server.endsWith(QLatin1Char(']')))
    server = server.mid(1).chopped(1);
  const QByteArray address = AddressBytes(server);
  // A name: one without a dot is a computer's name on the salon's network.
  if (address.isEmpty()) return !server.contains(QLatin1Char('.'));
  static const TSubnet thisComputer[] = {
      ParseSubnet(QStringLiteral("127.0.0.0/8")), ParseSubnet(QStringLiteral("169.254.0.0/16")),
      ParseSubnet(QStringLiteral("::1/128")), ParseSubnet(QStringLiteral("fe80::/10"))};
  for (const TSubnet& subnet : thisComputer)
    if (InSubnet(address, subnet.Address, subnet.Prefix)) return true;
  for (const TSubnet& subnet : AOwnSubnets)
    if (InSubnet(address, subnet.Address, subnet.Prefix)) return true;
  return false;
}

TStartFailure DescribeStartFailure(const TStartFailureFacts& AFacts) {
  const TConnectionParams& p = AFacts.Params;
  TStartFailure result;
  // One arg call replaces all markers in a single pass, so a "%1" inside a database or user name
  // stays as it is.
  QString text = QStringLiteral(
                     "データベースサーバー %1 のデータベース「%2」にユーザー「%3」で"
                     "接続できませんでした。")
                     .arg(p.Address(), p.Database, p.UserName);
  QString reason;
  QStringList checks;
  const QString section = QStringLiteral("設定ファイルの [Database]");
  switch (ConnectFailureKind(AFacts.Reason)) {
    case cfNoAnswer:
      reason = QStringLiteral("サーバーが応答しません。");
      checks << QStringLiteral(
                    "データベースサーバーのコンピューター（1台目の端末）で PELOK "
                    "が起動しているか")
             << section + QStringLiteral(
                              " の Server と Port がサーバーのアドレスとポート番号に"
                              "合っているか")
             << QStringLiteral(
                    "サーバーのコンピューターのファイアウォールがそのポートを"
                    "通しているか");
      // Only this kind and cfUnknownHost can switch the advice on; the settings-file tests after
      // the switch may still take it back, so they must come later.
      result.InternetAdvice = !IsLocalNetworkServer(p.Server, AFacts.OwnSubnets);
      break;
    case cfSilent:
      reason = QStringLiteral(
          "そのアドレスとポートで接続は受け付けられましたが、データベースサーバーとしての"
          "応答がありませんでした。");
      checks << section + QStringLiteral(
                              " の Port がデータベースサーバー（MariaDB）のポート番号か"
                              "（別のプログラムのポートになっていないか）")
             << QStringLiteral(
                    "データベースサーバーのコンピューター（1台目の端末）が応答しない状態に"
                    "なっていないか（再起動すると直ることがあります）");
      break;
    case cfUnknownHost:
      reason = QStringLiteral("サーバー名「%1」が見つかりません。").arg(p.Server);
      checks << section + QStringLiteral(" の Server（サーバーの名前か IP アドレス）");
      result.InternetAdvice = !IsLocalNetworkServer(p.Server, AFacts.OwnSubnets);
      break;
    case cfAccessDenied:
      reason = QStringLiteral("ユーザー名かパスワードが違います。");
      checks << section +
                    QStringLiteral(" の User_Name と Password がサーバーで作ったユーザーのものか");
      break;
    case cfHostNotAllowed:
      reason = QStringLiteral("サーバーがこのコンピューターからの接続を許可していません。");
      checks << QStringLiteral("サーバーのユーザーがこのコンピューターのアドレスから接続できるか");
      break;
    case cfNoDatabase:
      reason = QStringLiteral("データベース「%1」がないか、使う権限がありません。").arg(p.Database);
      checks << section + QStringLiteral(" の Database（会社のデータベース名）")
             << QStringLiteral("サーバーのユーザーにそのデータベースの権限があるか");
      break;
    case cfTls:
      reason = QStringLiteral("暗号化通信（TLS）で接続できませんでした。");
      checks << section + QStringLiteral(
                              " の TLSCAFile がサーバーの証明書を発行した認証局の"
                              "証明書か")
             << QStringLiteral("Server の名前かアドレスがサーバーの証明書に書かれているか");
      break;
    case cfOther:
      checks << section + QStringLiteral(" の Server、Port、User_Name、Password、Database");
      break;
  }
  if (!reason.isEmpty()) text += QLatin1Char('\n') + reason;
  if (!AFacts.Reason.isEmpty())
    text += QStringLiteral("\n（サーバーからの応答: ") + AFacts.Reason + QStringLiteral("）");
  if (!AFacts.MissingSettingFile.isEmpty()) {
    text +=
        QStringLiteral("\n指定された設定ファイル %1 がありません。").arg(AFacts.MissingSettingFile);
    // Prepended to stand above the checks of the failure kind. With the named file missing, the
    // settings are the first suspect, so the internet advice is withdrawn.
    checks.prepend(QStringLiteral("設定ファイルの場所と名前"));
    result.InternetAdvice = false;
  }
  if (AFacts.SettingFileFound) {
    text += QStringLiteral("\n設定ファイル: ") + AFacts.SettingFile;
  } else {
    text += QStringLiteral("\n設定ファイル %1 がないため、既定の設定で接続しようとしました。")
                .arg(AFacts.SettingFile);
    // When both conditions hold, this check ends up first, then the file's place and name, then
    // those of the failure kind, because each prepend goes on top of the last.
    checks.prepend(
        QStringLiteral("設定ファイル（[Database] に接続先を書いたもの）を用意し、"
                       "起動時に指定しているか"));
    result.InternetAdvice = false;
  }
  text += QStringLiteral("\n確認してください:") + Bullets(checks);
  result.Text = text;
  return result;
}

}  // namespace pelok
