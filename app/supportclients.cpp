/*
 * Fetches remote-support programs and tells what this workstation can do with them.
 * DownloadSupportClient is the one path here that writes to disk: it checks the address, saves
 * under the name from SupportClientFileName and marks the result executable. The other functions
 * report what the system offers, supply the texts shown when something is lacking, and give
 * default addresses. Where the answers depend on the system, that is settled at compile time.
 */
#include "app/supportclients.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include "app/nets.h"
#include "lib/errors.h"

namespace pelok {

QString SupportClientFileName(TSupportClient AKind) {
  switch (AKind) {
    case TSupportClient::TeamViewer:
      return QStringLiteral("TeamViewerQS_ja.exe");
    case TSupportClient::AnyDesk:
      return QStringLiteral("AnyDesk.exe");
    case TSupportClient::ChromeInstaller:
      return QStringLiteral("ChromeStandaloneSetup.exe");
    case TSupportClient::RemoteDesktopHost:
      return QStringLiteral("chromeremotedesktophost.msi");
  }
  return QString();
}

QString DownloadSupportClient(const QString& AUrl, const QString& AFolder, TSupportClient AKind,
                              qint64 AMaxBytes) {
  // Strict parsing rejects a malformed address instead of repairing it. The same trimmed text goes
  // to DownloadFile below, so what was checked is what is fetched.
  const QUrl url(AUrl.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
      url.host().isEmpty())
    throw EInOutError(QStringLiteral("HTTPS以外のアドレスからはダウンロードできません: ") + AUrl);
  TDownloadTarget target;
  target.FileName = SupportClientFileName(AKind);
  target.MaxBytes = AMaxBytes;
  const QString path = DownloadFile(AUrl.trimmed(), AFolder, true, target, NetSettings());
  // setPermissions replaces the whole mode, so group and others get no rights. A file that cannot
  // be made executable is deleted before the exception, so none is left under the client's name.
  if (!QFile::setPermissions(
          path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
    QFile::remove(path);
    throw EInOutError(QStringLiteral("ファイルを実行可能にできません: ") + path);
  }
  return path;
}

bool CanAutoInstall() {
#ifdef Q_OS_WIN
  return true;
#else
  return false;
#endif
}

QString NoAutoInstallText() {
  return QStringLiteral("この端末では自動インストールできません。システム管理者にご依頼ください");
}

bool HasWebBrowser() {
#ifdef Q_OS_WIN
  return true;
#else
  // From "firefox -new-window:chromium" the names firefox and chromium are kept. An unset variable
  // splits into one empty entry, which is skipped. Only the presence of a program is tested;
  // nothing is started.
  QStringList names;
  // $BROWSER may list several commands, each possibly with arguments.
  for (const QString& command : qEnvironmentVariable("BROWSER").split(QLatin1Char(':')))
    if (!command.trimmed().isEmpty()) names << command.trimmed().section(QLatin1Char(' '), 0, 0);
  names << QStringLiteral("x-www-browser") << QStringLiteral("gnome-www-browser")
        << QStringLiteral("firefox") << QStringLiteral("firefox-esr") << QStringLiteral("chromium")
        << QStringLiteral("chromium-browser") << QStringLiteral("google-chrome")
        << QStringLiteral("google-chrome-stable") << QStringLiteral("microsoft-edge")
        << QStringLiteral("epiphany-browser") << QStringLiteral("falkon")
        << QStringLiteral("konqueror");
  for (const QString& name : names)
    if (!QStandardPaths::findExecutable(name).isEmpty()) return true;
  return false;
#endif
}

QString NoWebBrowserText() {
  return QStringLiteral(
      "Webブラウザが見つかりません\r\nオンラインサポートにはWebブラウザ(Firefox、Chromium など)"
      "が必要です。システム管理者にインストールをご依頼ください");
}

QString NoChromeText() {
  return QStringLiteral(
      "Google "
      "Chrome(Chromium)が見つかりません\r\n「標準のブラウザを使用する」にチェックを付けるか、"
      "システム管理者にインストールをご依頼ください");
}

namespace {
// The browser maker's download host; its paths are the installers' own.
const QString SupportInstallerHost = QStringLiteral("https://dl.google.com");
}  // namespace

QString DefaultSupportDownloadUrl([[maybe_unused]] const QString& AKey) {
#ifdef Q_OS_WIN
  if (AKey.compare(QLatin1String(supportkeys::AnyDeskUrl), Qt::CaseInsensitive) == 0)
    return QStringLiteral("https://download.anydesk.com/AnyDesk.exe");
  if (AKey.compare(QLatin1String(supportkeys::TeamViewerUrl), Qt::CaseInsensitive) == 0)
    return QStringLiteral("https://download.teamviewer.com/download/TeamViewerQS_ja.exe");
#endif
  // Reached on Windows too, for a key that is neither of the two above.
  return QString();
}

QString DefaultChromeSupportPage() {
  return QStringLiteral("https://remotedesktop.google.com/support");
}

// The file name in the address is not the saved one: DownloadSupportClient stores either installer
// as ChromeStandaloneSetup.exe when asked for the ChromeInstaller kind.
QString ChromeInstallerUrl(bool AWindows64) {
  return SupportInstallerHost +
         (AWindows64 ? QStringLiteral("/tag/s/app=x64-stable-statsdef_1/chrome/install/"
                                      "ChromeStandaloneSetup64.exe")
                     : QStringLiteral("/tag/s/app=stable-arch_x86-statsdef_1/chrome/install/"
                                      "ChromeStandaloneSetup.exe"));
}

QString RemoteDesktopHostUrl() {
  return SupportInstallerHost +
         QStringLiteral("/edgedl/chrome-remote-desktop/chromeremotedesktophost.msi");
}

}  // namespace pelok
