#pragma once
// The web and file routines: the update information of the vendor's endpoint, the online
// check request, downloads, unpacking ZIP archives and copying folder trees.
//  - Both endpoints are reached over HTTPS only, the peer verified (chain and host name,
//    against the system's store or `CAFile`) with TLS 1.2 or newer; a redirect to anything
//    but HTTPS is refused. A download with TLS is held to the same rules.
//  - A connect timeout and a limit on stalled transfers keep a silent server from holding a
//    request forever; a set abort flag ends a running transfer.
//  - A download is checked against its expected MD5 and the digests its answer states, and
//    stopped past a size limit; any failure removes the file.
//  - Unpacking refuses an archive with an entry that is absolute, climbs out with "..",
//    or is a link, or one that expands past a size limit or ratio, before it writes
//    anything; copying a folder follows no links.

#include <QString>
#include <atomic>

#include "lib/datetime.h"
#include "lib/stringlist.h"

namespace pelok {

class TCustomIniFile;

struct TUpdateInfo {
  int versionID = 0;
  QString version;
  QString url;
  QString productName;
  QString description;
  // 1 a newer version exists, 0 this one is the newest, anything else an error (-1: the
  // request or its answer failed) with `message` to log.
  int status = 0;
  QString message;
  QString md5;
  int sourceID = 0;
  int platform = 1;
  QString reference;
  QString beforeAction;
  QString afterAction;
  QString allow;
  QString deny;
  TDateTime updateTime = 0;

  // The name=value pairs of AStrings ("before" and "after" for the two actions); an
  // integer that is missing or no number takes its default, a date-time that does not
  // parse gives 0.
  void Apply(const TStringList& AStrings);
};

// Where the web services are, and how long a transfer may take to start and may stall.
struct TNetSettings {
  // Host names, each with an optional ":port" (local settings `Network`).
  QString UpdateHost = QStringLiteral("update.pelok.jp");
  QString OnlineCheckHost = QStringLiteral("online.pelok.jp");
  // The certificate authorities peers are checked against; empty: the system's store.
  QString CAFile;
  long ConnectTimeoutSeconds = 30;
  // A transfer slower than one byte a second for this long is given up.
  long StallSeconds = 60;
  // Not owned; when set and true, every transfer started with these settings ends with an
  // error (the application's shutdown sets it).
  const std::atomic<bool>* Abort = nullptr;
};

// `Network`/`UpdateHost`, `OnlineCheckHost` and `CAFile` of the local settings over the
// defaults above.
TNetSettings ReadNetSettings(const TCustomIniFile& ASettings);
// The program-wide settings that the routines without a settings argument use; the
// start-up sets them from the local settings.
TNetSettings NetSettings();
void SetNetSettings(const TNetSettings& ASettings);

// The longest answer of the update endpoint and the online check that is read; a longer
// one fails the request.
constexpr qsizetype MaxServiceReplyBytes = 256 * 1024;

// Asks the update endpoint ("/updatecheck.php?pro=...&ver=<version as integer>&plat=1")
// about AProduct at AVersion. Never raises for a network or answer failure: status -1 with
// "更新情報の取得に失敗しました" or "取得したデータが不正です".
void GetUpdateInfo(const QString& AProduct, const QString& AVersion, TUpdateInfo& AInfo);
void GetUpdateInfo(const QString& AProduct, const QString& AVersion, TUpdateInfo& AInfo,
                   const TNetSettings& ASettings);

// GET "/onlinecheck.php?" + the name=value lines of AParams (each name and value
// percent-encoded on its own) joined by "&", + "&plat=1". The HTTP status; AText the answer.
// Raises EInOutError when the request fails or the server answers with an error status.
int RequestOnlineCheck(const TStringList& AParams, QString& AText);
int RequestOnlineCheck(const TStringList& AParams, QString& AText, const TNetSettings& ASettings);

// The most a download takes by default: well above the program's update archive and the
// installers of the support clients. A longer body is stopped at the limit.
constexpr qint64 DefaultDownloadMaxBytes = qint64(512) << 20;

// What a download is checked against and saved as.
struct TDownloadTarget {
  // The saved file's name in the folder; empty: the text after the last "/" of the address.
  // A name with "/" in it is refused.
  QString FileName;
  // Hexadecimal, any case; empty: not checked.
  QString ExpectedMD5;
  // 0: no limit.
  qint64 MaxBytes = DefaultDownloadMaxBytes;
};

// Saves the body of AUrl as AFolder + "/" + the text after the last "/" of AUrl (created
// with its folders); the file's full path. With AUseTLS only HTTPS (redirects included),
// without it only plain HTTP. AExpectedMD5 (hexadecimal, any case; empty: not checked) must
// match the body, and so must every digest the answer states for it (Content-MD5, and MD5,
// SHA-256 or SHA-512 in Digest, Repr-Digest or Content-Digest). A body longer than
// DefaultDownloadMaxBytes (ATarget.MaxBytes) fails. Raises EInOutError for every failure and
// leaves no file behind then: a file of that name stays as it was. The body is written to a
// hidden file in the folder that takes the name once every check passed.
QString DownloadFile(const QString& AUrl, const QString& AFolder, bool AUseTLS,
                     const QString& AExpectedMD5);
QString DownloadFile(const QString& AUrl, const QString& AFolder, bool AUseTLS,
                     const QString& AExpectedMD5, const TNetSettings& ASettings);
QString DownloadFile(const QString& AUrl, const QString& AFolder, bool AUseTLS,
                     const TDownloadTarget& ATarget, const TNetSettings& ASettings);

// The most an archive may write by default: well above the program's updates.
constexpr qint64 DefaultUnzipMaxBytes = qint64(1) << 30;
// How many times its own size an archive may expand to by default (ZIP compresses the
// program's files about three to ten times); archives writing under 1 MiB are not asked.
constexpr int DefaultUnzipMaxRatio = 100;

// Extracts every entry of the archive into AFolder (keeping its folders, overwriting
// files, which keep their permissions). False, with nothing written, for a file that is no
// ZIP archive and for an archive with an entry that is absolute ("/x", "\x", "C:x"), has a
// ".." part ("\" counts as "/"), is a link, or would be written through a link already in
// AFolder, or whose entries state more than AMaxBytes or AMaxRatio times the archive's size
// in all. The entries are extracted beside AFolder's files first and moved into place only
// when all are whole: an entry that holds more than its header states, or a total past the
// limits, stops the extraction, which then leaves nothing behind. False too when moving
// into place fails later.
bool UnzipFile(const QString& AZipFile, const QString& AFolder,
               qint64 AMaxBytes = DefaultUnzipMaxBytes, int AMaxRatio = DefaultUnzipMaxRatio);

// Copies the files of ASource into ADest, subfolders included, over existing files; the
// number of files copied. ARedirects (may be null) holds name=value lines by file name,
// ignoring case, at any depth: a value sends the file to that folder (relative to the
// current folder), an empty value leaves it out. Links (to files or folders) and anything
// else that is no regular file are not followed and not copied; a failed copy is skipped.
int CopyFolder(const QString& ASource, const QString& ADest, const TStringList* ARedirects);

}  // namespace pelok
