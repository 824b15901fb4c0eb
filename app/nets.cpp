#include "app/nets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <cmath>
#include <functional>
#include <mutex>

#include "app/curlsupport.h"
#include "databases/inifiles.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/versions.h"

namespace pelok {

namespace {

std::mutex SettingsLock;
TNetSettings ProgramNetSettings;

const char* const UpdateFailedText = "更新情報の取得に失敗しました";
const char* const InvalidDataText = "取得したデータが不正です";

// "https://" + AHost + APath; EInOutError for a host setting that is no host[:port].
QByteArray ServiceUrl(const QString& AHost, const char* APath) {
  const QString host = AHost.trimmed();
  static const QString forbidden = QStringLiteral("/\\?#@ \t\r\n");
  bool valid = !host.isEmpty();
  for (const QChar c : host) valid = valid && !forbidden.contains(c);
  if (!valid) throw EInOutError(QStringLiteral("接続先の設定が不正です"));
  return "https://" + QUrl::toAce(host.section(QLatin1Char(':'), 0, 0)) +
         (host.contains(QLatin1Char(':')) ? ":" + host.section(QLatin1Char(':'), 1).toUtf8()
                                          : QByteArray()) +
         APath;
}

// One GET with the program's connection rules; ASink takes the body piece by piece and
// answers false to stop. The HTTP status; EInOutError when the transfer fails or the
// server answers with an error status.
long HttpGet(const QByteArray& AUrl, const TNetSettings& ASettings, const char* AProtocols,
             const std::function<bool(const char*, qsizetype)>& ASink) {
  InitCurl();
  TCurl handle(curl_easy_init());
  if (!handle) throw EInOutError(QStringLiteral("HTTP の接続を準備できません"));
  CURL* h = handle.get();
  char errorBuffer[CURL_ERROR_SIZE] = {};
  SetConnectionRules(h, ASettings.CAFile, ASettings.ConnectTimeoutSeconds, ASettings.StallSeconds,
                     errorBuffer);
  curl_easy_setopt(h, CURLOPT_URL, AUrl.constData());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, AProtocols);
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, AProtocols);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "PELOK");
  curl_write_callback write = [](char* AData, size_t ASize, size_t ACount, void* AUser) {
    const auto& sink = *static_cast<const std::function<bool(const char*, qsizetype)>*>(AUser);
    return sink(AData, static_cast<qsizetype>(ASize * ACount)) ? ASize * ACount : 0;
  };
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &ASink);
  curl_xferinfo_callback progress = [](void* AUser, curl_off_t, curl_off_t, curl_off_t,
                                       curl_off_t) -> int {
    const auto* abort = static_cast<const std::atomic<bool>*>(AUser);
    return abort && abort->load() ? 1 : 0;
  };
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, ASettings.Abort);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  const CURLcode code = curl_easy_perform(h);
  if (code != CURLE_OK) throw EInOutError(CurlErrorText(code, errorBuffer));
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 400) throw EInOutError(QStringLiteral("HTTP %1").arg(status));
  return status;
}

// The body of a service's answer, which is short: a longer one is refused before it
// fills the memory.
QByteArray HttpGetText(const QByteArray& AUrl, const TNetSettings& ASettings, long& AStatus) {
  QByteArray body;
  bool tooLong = false;
  try {
    AStatus = HttpGet(AUrl, ASettings, "https", [&](const char* AData, qsizetype ASize) {
      tooLong = ASize > MaxServiceReplyBytes - body.size();
      if (!tooLong) body.append(AData, ASize);
      return !tooLong;
    });
  } catch (const EInOutError&) {
    if (!tooLong) throw;
    throw EInOutError(
        QStringLiteral("応答が長すぎます(%1 バイトを超えました)").arg(MaxServiceReplyBytes));
  }
  return body;
}

// The answer's value as the list keeps it: texts as they are, numbers in decimal.
bool JsonText(const QJsonValue& AValue, QString& AText) {
  switch (AValue.type()) {
    case QJsonValue::String:
      AText = AValue.toString();
      return true;
    case QJsonValue::Double: {
      // Whole numbers inside 64 bits in decimal; anything else (a fraction, or a number no
      // 64-bit integer holds) as the double's own text.
      const double number = AValue.toDouble();
      const double limit = 9223372036854775808.0;  // 2^63
      if (std::trunc(number) == number && number >= -limit && number < limit)
        AText = QString::number(static_cast<qint64>(number));
      else
        AText = QString::number(number, 'g', 17);
      return true;
    }
    case QJsonValue::Bool:
      AText = AValue.toBool() ? QStringLiteral("true") : QStringLiteral("false");
      return true;
    default:
      return false;
  }
}

}  // namespace

void TUpdateInfo::Apply(const TStringList& AStrings) {
  auto text = [&](const char* AName) { return AStrings.Values(QString::fromLatin1(AName)); };
  auto integer = [&](const char* AName, int ADefault) {
    return StrToIntDef(text(AName).trimmed(), ADefault);
  };
  versionID = integer("versionID", 0);
  version = text("version");
  url = text("url");
  productName = text("productName");
  description = text("description");
  status = integer("status", 0);
  message = text("message");
  md5 = text("md5");
  sourceID = integer("sourceID", 0);
  platform = integer("platform", 1);
  reference = text("reference");
  beforeAction = text("before");
  afterAction = text("after");
  allow = text("allow");
  deny = text("deny");
  updateTime = StrToDateTimeDef(text("updateTime"), 0);
}

TNetSettings ReadNetSettings(const TCustomIniFile& ASettings) {
  TNetSettings settings;
  const QString section = QStringLiteral("Network");
  settings.UpdateHost =
      ASettings.ReadString(section, QStringLiteral("UpdateHost"), settings.UpdateHost);
  settings.OnlineCheckHost =
      ASettings.ReadString(section, QStringLiteral("OnlineCheckHost"), settings.OnlineCheckHost);
  settings.CAFile = ASettings.ReadString(section, QStringLiteral("CAFile"), settings.CAFile);
  return settings;
}

TNetSettings NetSettings() {
  std::lock_guard<std::mutex> lock(SettingsLock);
  return ProgramNetSettings;
}

void SetNetSettings(const TNetSettings& ASettings) {
  std::lock_guard<std::mutex> lock(SettingsLock);
  ProgramNetSettings = ASettings;
}

void GetUpdateInfo(const QString& AProduct, const QString& AVersion, TUpdateInfo& AInfo) {
  GetUpdateInfo(AProduct, AVersion, AInfo, NetSettings());
}

void GetUpdateInfo(const QString& AProduct, const QString& AVersion, TUpdateInfo& AInfo,
                   const TNetSettings& ASettings) {
  TStringList list;
  auto fail = [&list](const char* AMessage) {
    list.SetValues(QStringLiteral("status"), QStringLiteral("-1"));
    list.SetValues(QStringLiteral("message"), QString::fromUtf8(AMessage));
  };
  QByteArray body;
  try {
    const QByteArray url = ServiceUrl(ASettings.UpdateHost, "/updatecheck.php") +
                           "?pro=" + QUrl::toPercentEncoding(AProduct) +
                           "&ver=" + QByteArray::number(VersionToInteger(AVersion)) + "&plat=1";
    list.SetValues(QStringLiteral("checkUrl"), QString::fromUtf8(url));
    long status = 0;
    body = HttpGetText(url, ASettings, status);
  } catch (const Exception&) {
    fail(UpdateFailedText);
    AInfo.Apply(list);
    return;
  }
  const QJsonDocument document = QJsonDocument::fromJson(body);
  if (!document.isObject()) {
    fail(InvalidDataText);
    AInfo.Apply(list);
    return;
  }
  const QJsonObject answer = document.object();
  struct TKey {
    const char* Name;
    const char* Default;
  };
  static const TKey keys[] = {{"versionID", "0"},  {"version", ""},     {"url", ""},
                              {"productName", ""}, {"description", ""}, {"status", "0"},
                              {"message", ""},     {"md5", ""},         {"sourceID", "0"},
                              {"platform", "1"},   {"reference", ""},   {"before", ""},
                              {"after", ""},       {"updateTime", ""},  {"allow", ""},
                              {"deny", ""},        {"processTime", ""}};
  for (const TKey& key : keys) {
    const QString name = QString::fromLatin1(key.Name);
    const QJsonValue value = answer.value(name);
    QString text = QString::fromLatin1(key.Default);
    if (!value.isUndefined() && !value.isNull() && !JsonText(value, text)) {
      // An object or array where a value belongs: the keys read so far stay.
      fail(InvalidDataText);
      break;
    }
    list.SetValues(name, text);
  }
  AInfo.Apply(list);
}

int RequestOnlineCheck(const TStringList& AParams, QString& AText) {
  return RequestOnlineCheck(AParams, AText, NetSettings());
}

int RequestOnlineCheck(const TStringList& AParams, QString& AText, const TNetSettings& ASettings) {
  QByteArrayList pairs;
  for (int i = 0; i < AParams.Count(); ++i) {
    const QString line = AParams.Strings(i);
    const qsizetype separator = line.indexOf(QLatin1Char('='));
    pairs << (separator < 0 ? QUrl::toPercentEncoding(line)
                            : QUrl::toPercentEncoding(line.left(separator)) + "=" +
                                  QUrl::toPercentEncoding(line.mid(separator + 1)));
  }
  pairs << QByteArray("plat=1");
  const QByteArray url =
      ServiceUrl(ASettings.OnlineCheckHost, "/onlinecheck.php") + "?" + pairs.join('&');
  long status = 0;
  AText = QString::fromUtf8(HttpGetText(url, ASettings, status));
  return static_cast<int>(status);
}

QString DownloadFile(const QString& AUrl, const QString& AFolder, bool AUseTLS,
                     const QString& AExpectedMD5) {
  return DownloadFile(AUrl, AFolder, AUseTLS, AExpectedMD5, NetSettings());
}

QString DownloadFile(const QString& AUrl, const QString& AFolder, bool AUseTLS,
                     const QString& AExpectedMD5, const TNetSettings& ASettings) {
  const QString name = AUrl.mid(AUrl.lastIndexOf(QLatin1Char('/')) + 1);
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    throw EInOutError(QStringLiteral("ファイル名がありません: ") + AUrl);
  if (!QDir().mkpath(AFolder))
    throw EInOutError(QStringLiteral("フォルダーを作成できません: ") + AFolder);
  const QString path = QDir(AFolder).absoluteFilePath(name);
  // A link in its place would send the body elsewhere.
  if (QFileInfo(path).isSymLink()) QFile::remove(path);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EInOutError(QStringLiteral("ファイルを作成できません: ") + path);
  QCryptographicHash md5(QCryptographicHash::Md5);
  try {
    HttpGet(AUrl.toUtf8(), ASettings, AUseTLS ? "https" : "http",
            [&](const char* AData, qsizetype ASize) {
              md5.addData(QByteArrayView(AData, ASize));
              return file.write(AData, ASize) == ASize;
            });
    if (!file.flush()) throw EInOutError(QStringLiteral("ファイルを書き込めません: ") + path);
    file.close();
    const QString expected = AExpectedMD5.trimmed().toLower();
    if (!expected.isEmpty() && QString::fromLatin1(md5.result().toHex()) != expected)
      throw EInOutError(
          QStringLiteral("ダウンロードしたファイルが壊れています(MD5が一致しません): ") + name);
  } catch (...) {
    file.close();
    file.remove();
    throw;
  }
  return path;
}

}  // namespace pelok
