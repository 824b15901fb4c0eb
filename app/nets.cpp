/*
 * Fetches update information, online check answers and files over HTTP, all through HttpGet, which
 * sets up one libcurl handle per request, hands the body to a sink and turns a failed transfer or
 * an error status into EInOutError. HttpGetText puts a size cap on the short service answers,
 * while DownloadFile streams into a temporary file, hashing as it goes, and renames it once its
 * size and digests agree. GetUpdateInfo flattens a JSON answer into name=value lines, which
 * TUpdateInfo::Apply turns into fields. The overloads without a settings argument work on a copy
 * of the one shared settings object, which a mutex guards.
 */
#include "app/nets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QUrl>
#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>

#include "app/curlsupport.h"
#include "databases/inifiles.h"
#include "databases/settings/applicationstartsettings.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/versions.h"

namespace pelok {

namespace {

// Guards ProgramNetSettings; it is held just for the copy in or out, not during a transfer.
std::mutex SettingsLock;
TNetSettings ProgramNetSettings;

const char* const UpdateFailedText = "更新情報の取得に失敗しました";
const char* const InvalidDataText = "取得したデータが不正です";

// "https://" + AHost + APath; EInOutError for a host setting that is no host[:port].
QByteArray ServiceUrl(const QString& AHost, const char* APath) {
  const QString host = AHost.trimmed();
  // These characters would let the setting add a path, query, fragment or user part and so change
  // where the request goes. A space or line break inside the name is refused too; trimmed() has
  // already taken off those at the ends.
  static const QString forbidden = QStringLiteral("/\\?#@ \t\r\n");
  bool valid = !host.isEmpty();
  for (const QChar c : host) valid = valid && !forbidden.contains(c);
  if (!valid) throw EInOutError(QStringLiteral("接続先の設定が不正です"));
  // The host goes through toAce for names outside ASCII, and the port is put back unchanged:
  // "example.jp:8443" is split into "example.jp" and "8443" and joined again with ":".
  return "https://" + QUrl::toAce(host.section(QLatin1Char(':'), 0, 0)) +
         (host.contains(QLatin1Char(':')) ? ":" + host.section(QLatin1Char(':'), 1).toUtf8()
                                          : QByteArray()) +
         APath;
}

// One GET with the program's connection rules; ASink takes the body piece by piece and
// answers false to stop. The HTTP status; EInOutError when the transfer fails or the
// server answers with an error status.
long HttpGet(const QByteArray& AUrl, const TNetSettings& ASettings, const char* AProtocols,
             const std::function<bool(const char*, qsizetype)>& ASink,
             const std::function<void(const QByteArray&)>& AHeaderLine = nullptr) {
  InitCurl();
  TCurl handle(curl_easy_init());
  if (!handle) throw EInOutError(QStringLiteral("HTTP の接続を準備できません"));
  CURL* h = handle.get();
  // Starts out empty, so that CurlErrorText gets a valid string even when libcurl writes no
  // detail.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  SetConnectionRules(h, ASettings.CAFile, ASettings.ConnectTimeoutSeconds, ASettings.StallSeconds,
                     errorBuffer);
  curl_easy_setopt(h, CURLOPT_URL, AUrl.constData());
  // The same list holds for the first address and for redirects, so an HTTPS request cannot be
  // redirected to plain HTTP. A sixth redirect fails the transfer.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, AProtocols);
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, AProtocols);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "PELOK");
  // curl_easy_setopt takes variable arguments and converts nothing, so the lambda has to become a
  // real function pointer here, and it can capture nothing; the sink comes in through the user
  // pointer.
  curl_write_callback write = [](char* AData, size_t ASize, size_t ACount, void* AUser) {
    const auto& sink = *static_cast<const std::function<bool(const char*, qsizetype)>*>(AUser);
    // Any count other than the one offered makes libcurl stop with a write error, so a sink
    // answering false ends up as EInOutError below. A caller that stops on purpose has to remember
    // that itself, as HttpGetText and DownloadFile do with their flags.
    return sink(AData, static_cast<qsizetype>(ASize * ACount)) ? ASize * ACount : 0;
  };
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write);
  // libcurl keeps just the address. The callers' lambdas are temporaries that live until HttpGet
  // returns, which covers the whole transfer.
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &ASink);
  if (AHeaderLine) {
    curl_write_callback header = [](char* AData, size_t ASize, size_t ACount, void* AUser) {
      (*static_cast<const std::function<void(const QByteArray&)>*>(AUser))(
          QByteArray(AData, static_cast<qsizetype>(ASize * ACount)));
      return ASize * ACount;
    };
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &AHeaderLine);
  }
  curl_xferinfo_callback progress = [](void* AUser, curl_off_t, curl_off_t, curl_off_t,
                                       curl_off_t) -> int {
    const auto* abort = static_cast<const std::atomic<bool>*>(AUser);
    // A nonzero answer ends the transfer as a failure. Without a flag (null) the transfer runs on.
    return abort && abort->load() ? 1 : 0;
  };
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, ASettings.Abort);
  // libcurl calls the progress function only when this is 0; without it the abort flag would have
  // no effect.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  const CURLcode code = curl_easy_perform(h);
  if (code != CURLE_OK) throw EInOutError(CurlErrorText(code, errorBuffer));
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // Checked after the transfer, so the sink may already have taken the body of an error answer.
  // Callers must not use what they collected when this throws.
  if (status >= 400) throw EInOutError(QStringLiteral("HTTP %1").arg(status));
  return status;
}

// The digests the server's answer states for the body (algorithm in lower case: "md5",
// "sha-256", "sha-512"), from Content-MD5, Digest (RFC 3230) and Repr-Digest and
// Content-Digest (RFC 9530; the body is never compressed on the way, so both describe it).
// Algorithms this side does not know are left out.
class TAnnouncedDigests {
 public:
  // One header line of the answer; a status line starts a new answer (after a redirect).
  void HeaderLine(const QByteArray& ALine) {
    if (ALine.startsWith("HTTP/")) {
      // libcurl passes on the header lines of each answer in a redirect chain. Digests of an
      // earlier answer describe a different body and would make a good download fail.
      FDigests.clear();
      return;
    }
    const qsizetype colon = ALine.indexOf(':');
    // Skips the blank line that ends the headers and lines with no name before the colon.
    if (colon <= 0) return;
    const QByteArray name = ALine.left(colon).trimmed().toLower();
    const QByteArray value = ALine.mid(colon + 1).trimmed();
    if (name == "content-md5") {
      Add("md5", value);
    } else if (name == "digest" || name == "repr-digest" || name == "content-digest") {
      for (const QByteArray& item : value.split(',')) {
        // Splits at the first "=", since Base64 may end in "=" itself: "md5=:AQI=:" gives "md5"
        // and ":AQI=:", which Add strips to "AQI=" and decodes to the bytes 01 02.
        const qsizetype equals = item.indexOf('=');
        if (equals > 0) Add(item.left(equals), item.mid(equals + 1));
      }
    }
  }
  const QList<QPair<QByteArray, QByteArray>>& Digests() const { return FDigests; }

 private:
  // Keeps repeated algorithms as separate entries, so DownloadFile compares each of them. The
  // names stored are limited to the three below, and its choice of hash relies on that.
  void Add(QByteArray AAlgorithm, QByteArray AValue) {
    AAlgorithm = AAlgorithm.trimmed().toLower();
    AValue = AValue.trimmed();
    // RFC 9530 writes the bytes as ":base64:".
    if (AValue.size() >= 2 && AValue.startsWith(':') && AValue.endsWith(':'))
      AValue = AValue.mid(1, AValue.size() - 2);
    if (AAlgorithm == "md5" || AAlgorithm == "sha-256" || AAlgorithm == "sha-512")
      FDigests.append({AAlgorithm, QByteArray::fromBase64(AValue)});
  }
  QList<QPair<QByteArray, QByteArray>> FDigests;
};

// The body of a service's answer, which is short: a longer one is refused before it
// fills the memory.
QByteArray HttpGetText(const QByteArray& AUrl, const TNetSettings& ASettings, long& AStatus) {
  QByteArray body;
  // Tells a stop made by the sink from a real transfer failure; HttpGet reports both as
  // EInOutError.
  bool tooLong = false;
  try {
    AStatus = HttpGet(AUrl, ASettings, "https", [&](const char* AData, qsizetype ASize) {
      // body never grows past the limit, so the difference cannot be negative and no sum can
      // overflow. With 262144 allowed and 262000 held, a piece of 144 bytes still fits and one of
      // 145 is refused whole.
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
      // 2^63 is exact as a double but one more than a qint64 holds, so the upper bound is
      // exclusive and the lower one inclusive; casting a value outside them would be undefined.
      // 3.0 becomes "3", 0.5 stays "0.5" and 1e19 becomes "1e+19".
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

// Assigns every field, so nothing of an earlier answer survives in a reused object. That is also
// how a failed request, whose list holds little more than status and message, resets the rest to
// defaults.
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
  // A fresh object supplies the defaults for the stored values. The timeouts and Abort are not
  // read from the file: they keep their initial values, so an abort flag has to be set on the
  // result.
  TNetSettings settings;
  const TNetworkSettings stored = ReadNetworkSettings(
      ASettings, {settings.UpdateHost, settings.OnlineCheckHost, settings.CAFile});
  settings.UpdateHost = stored.UpdateHost;
  settings.OnlineCheckHost = stored.OnlineCheckHost;
  settings.CAFile = stored.CAFile;
  return settings;
}

// The copy is complete before the lock is released. A transfer already running keeps the settings
// it started with when SetNetSettings is called.
TNetSettings NetSettings() {
  std::lock_guard<std::mutex> lock(SettingsLock);
  return ProgramNetSettings;
}

// Copies the Abort pointer, not the flag, so the flag must outlive every transfer started with
// these settings.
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
  // Overwrites a status or message already in the list, so it also works halfway through an
  // answer.
  auto fail = [&list](const char* AMessage) {
    list.SetValues(QStringLiteral("status"), QStringLiteral("-1"));
    list.SetValues(QStringLiteral("message"), QString::fromUtf8(AMessage));
  };
  QByteArray body;
  // Building the address is inside the try because ServiceUrl throws for a bad host setting; that
  // too has to come out as status -1.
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
  // Also catches an empty body and text that is no JSON, since both parse to a null document.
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
  // The order matters when an answer is bad: the keys before the first unusable value are kept,
  // and those after it fall back to the defaults in Apply.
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
    // A missing or null key keeps the table's default and is no error.
    if (!value.isUndefined() && !value.isNull() && !JsonText(value, text)) {
      // An object or array where a value belongs: the keys read so far stay.
      fail(InvalidDataText);
      // Going on would let a later "status" of the answer replace the -1. With {"url": {},
      // "status": 1} the loop ends at "url" and the result stays -1.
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
    // Only the first "=" separates: "a=b=c" is sent as "a=b%3Dc". A line without "=" is sent as a
    // single encoded word.
    const qsizetype separator = line.indexOf(QLatin1Char('='));
    pairs << (separator < 0 ? QUrl::toPercentEncoding(line)
                            : QUrl::toPercentEncoding(line.left(separator)) + "=" +
                                  QUrl::toPercentEncoding(line.mid(separator + 1)));
  }
  pairs << QByteArray("plat=1");
  const QByteArray url =
      ServiceUrl(ASettings.OnlineCheckHost, "/onlinecheck.php") + "?" + pairs.join('&');
  long status = 0;
  // AText is assigned after the request has succeeded, so an exception leaves the caller's text
  // untouched.
  AText = QString::fromUtf8(HttpGetText(url, ASettings, status));
  return static_cast<int>(status);
}

QString DownloadFile(const QString& AUrl, const QString& AFolder, bool AUseTLS,
                     const QString& AExpectedMD5) {
  return DownloadFile(AUrl, AFolder, AUseTLS, AExpectedMD5, NetSettings());
}

QString DownloadFile(const QString& AUrl, const QString& AFolder, bool AUseTLS,
                     const QString& AExpectedMD5, const TNetSettings& ASettings) {
  // Leaves FileName empty and MaxBytes at its default: the name comes from the address and the
  // usual size limit applies.
  TDownloadTarget target;
  target.ExpectedMD5 = AExpectedMD5;
  return DownloadFile(AUrl, AFolder, AUseTLS, target, ASettings);
}

QString DownloadFile(const QString& AUrl, const QString& AFolder, bool AUseTLS,
                     const TDownloadTarget& ATarget, const TNetSettings& ASettings) {
  const QString name = ATarget.FileName.isEmpty() ? AUrl.mid(AUrl.lastIndexOf(QLatin1Char('/')) + 1)
                                                  : ATarget.FileName;
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
      name.contains(QLatin1Char('/')))
    throw EInOutError(QStringLiteral("ファイル名がありません: ") + AUrl);
  if (!QDir().mkpath(AFolder))
    throw EInOutError(QStringLiteral("フォルダーを作成できません: ") + AFolder);
  const QString path = QDir(AFolder).absoluteFilePath(name);
  // The body goes to a new file of its own beside the target and takes the target's name only
  // after every check: a refused download leaves the file it would have replaced, and a link
  // in the target's place is replaced rather than followed.
  QTemporaryFile file(QDir(AFolder).absoluteFilePath(QStringLiteral(".download-XXXXXX.part")));
  // From here on any exception destroys the QTemporaryFile, which deletes the partial file. Being
  // in the target's folder also keeps the final rename within one directory.
  if (!file.open()) throw EInOutError(QStringLiteral("ファイルを作成できません: ") + path);
  // All three run during the transfer, because the announced digests are looked at afterwards and
  // the body is not read a second time.
  QCryptographicHash md5(QCryptographicHash::Md5);
  QCryptographicHash sha256(QCryptographicHash::Sha256);
  QCryptographicHash sha512(QCryptographicHash::Sha512);
  TAnnouncedDigests announced;
  qint64 received = 0;
  bool tooLarge = false;
  const QString broken =
      QStringLiteral("ダウンロードしたファイルが壊れています(%1が一致しません): ") + name;
  try {
    HttpGet(
        AUrl.toUtf8(), ASettings, AUseTLS ? "https" : "http",
        [&](const char* AData, qsizetype ASize) {
          received += ASize;
          // The piece is counted before it is hashed or written, so no byte past the limit reaches
          // the disk. With MaxBytes 10, pieces of 6 and 4 bytes pass, and one more byte makes 11
          // and stops the transfer.
          tooLarge = ATarget.MaxBytes > 0 && received > ATarget.MaxBytes;
          if (tooLarge) return false;
          const QByteArrayView data(AData, ASize);
          md5.addData(data);
          sha256.addData(data);
          sha512.addData(data);
          // A short write, such as on a full disk, stops the transfer too; tooLarge is false then,
          // so the handler below passes the exception on.
          return file.write(AData, ASize) == ASize;
        },
        [&](const QByteArray& ALine) { announced.HeaderLine(ALine); });
  } catch (const EInOutError&) {
    // The body ran past the limit: the transfer was stopped there.
    if (!tooLarge) throw;
  }
  if (tooLarge)
    throw EInOutError(QStringLiteral("ダウンロードするファイルが大きすぎます(%1 バイトを超えま"
                                     "した): ")
                          .arg(ATarget.MaxBytes) +
                      name);
  // Writes are buffered, so the last of them can fail here although write() accepted the data.
  // Without this check a truncated file could take the target's name, as the hashes cover the
  // received data and not the file.
  if (!file.flush()) throw EInOutError(QStringLiteral("ファイルを書き込めません: ") + path);
  file.close();
  // toHex gives lower case, so the expected text is brought to the same form first.
  const QString expected = ATarget.ExpectedMD5.trimmed().toLower();
  if (!expected.isEmpty() && QString::fromLatin1(md5.result().toHex()) != expected)
    throw EInOutError(broken.arg(QStringLiteral("MD5")));
  for (const auto& [algorithm, digest] : announced.Digests()) {
    // The last branch can only mean "sha-512", as TAnnouncedDigests stores no other algorithm. An
    // answer that states no digest skips the loop.
    const QByteArray actual = algorithm == "md5"       ? md5.result()
                              : algorithm == "sha-256" ? sha256.result()
                                                       : sha512.result();
    if (actual != digest) throw EInOutError(broken.arg(QString::fromLatin1(algorithm.toUpper())));
  }
  // A file made here is readable by all, as a file created the plain way was.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther);
  // Replaces the target in one step (QFile::rename refuses an existing target).
  std::error_code error;
  // The error_code form does not throw, so a failed rename is reported as EInOutError like the
  // other failures.
  std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(),
                          QFile::encodeName(path).toStdString(), error);
  if (error) throw EInOutError(QStringLiteral("ファイルを作成できません: ") + path);
  // Comes after the rename, so that a failed one still has the partial file deleted.
  file.setAutoRemove(false);
  return path;
}

}  // namespace pelok
