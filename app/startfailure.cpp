#include "app/startfailure.h"

#include <QStringList>

namespace pelok {

namespace {

QString Bullets(const QStringList& ALines) {
  QString text;
  for (const QString& line : ALines) text += QStringLiteral("\n・") + line;
  return text;
}

}  // namespace

TConnectFailureKind ConnectFailureKind(const QString& AReason) {
  // The client library's (and the server's) texts of these failures, which do not change
  // between its versions; the TLS failure is the connection layer's own Japanese text.
  const auto has = [&](const char* AText) {
    return AReason.contains(QLatin1String(AText), Qt::CaseInsensitive);
  };
  if (has("Can't connect to")) return cfNoAnswer;
  if (has("Unknown server host") || has("Unknown MySQL server host")) return cfUnknownHost;
  if (has("Access denied for user") && has("to database")) return cfNoDatabase;
  if (has("Access denied for user")) return cfAccessDenied;
  if (has("is not allowed to connect")) return cfHostNotAllowed;
  if (has("Unknown database")) return cfNoDatabase;
  if (AReason.contains(QStringLiteral("暗号化通信（TLS）")) || has("SSL connection error") ||
      has("TLS/SSL error"))
    return cfTls;
  return cfOther;
}

bool IsLocalNetworkServer(const QString& AServer) {
  const QString server = AServer.trimmed().toLower();
  if (server.isEmpty()) return true;
  if (server.contains(QLatin1Char(':'))) {
    // IPv6: loopback, link-local fe80::/10, unique-local fc00::/7.
    const QString bare = server.startsWith(QLatin1Char('[')) ? server.mid(1).chopped(1) : server;
    if (bare == QLatin1String("::1")) return true;
    bool ok = false;
    const uint first = bare.section(QLatin1Char(':'), 0, 0).toUInt(&ok, 16);
    return ok && ((first & 0xffc0) == 0xfe80 || (first & 0xfe00) == 0xfc00);
  }
  const QStringList parts = server.split(QLatin1Char('.'));
  if (parts.size() != 4) return !server.contains(QLatin1Char('.'));
  uint octets[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    octets[i] = parts[i].toUInt(&ok);
    // A name with four labels, one of them no number below 256.
    if (!ok || octets[i] > 255) return false;
  }
  return octets[0] == 127 || octets[0] == 10 || (octets[0] == 172 && (octets[1] & 0xf0) == 16) ||
         (octets[0] == 192 && octets[1] == 168) || (octets[0] == 169 && octets[1] == 254);
}

TStartFailure DescribeStartFailure(const TStartFailureFacts& AFacts) {
  const TConnectionParams& p = AFacts.Params;
  TStartFailure result;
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
      result.InternetAdvice = !IsLocalNetworkServer(p.Server);
      break;
    case cfUnknownHost:
      reason = QStringLiteral("サーバー名「%1」が見つかりません。").arg(p.Server);
      checks << section + QStringLiteral(" の Server（サーバーの名前か IP アドレス）");
      result.InternetAdvice = !IsLocalNetworkServer(p.Server);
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
    checks.prepend(QStringLiteral("設定ファイルの場所と名前"));
    result.InternetAdvice = false;
  }
  if (AFacts.SettingFileFound) {
    text += QStringLiteral("\n設定ファイル: ") + AFacts.SettingFile;
  } else {
    text += QStringLiteral("\n設定ファイル %1 がないため、既定の設定で接続しようとしました。")
                .arg(AFacts.SettingFile);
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
