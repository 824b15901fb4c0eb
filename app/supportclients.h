#pragma once
// What the remote-support screen and the remote-support tool share: fetching a support
// client or installer, and whether this workstation installs packages by itself.
//
// A support client runs with the rights of the desk that controls the PC, so it is only
// ever fetched over HTTPS with the peer verified: an address of another scheme is refused
// like a failed download, before anything is fetched or written.

#include <QString>

namespace pelok {

// The kinds of file fetched for remote support.
enum class TSupportClient { TeamViewer, AnyDesk, ChromeInstaller, RemoteDesktopHost };
// The fixed name a kind is saved under, whatever its address ends in: an address of the
// settings ending in "/pelok" must not replace the program.
QString SupportClientFileName(TSupportClient AKind);
// The largest support client or installer taken: well above the vendors' files.
constexpr qint64 MaxSupportClientBytes = qint64(256) << 20;

// Downloads AUrl into AFolder under the kind's fixed name (DownloadFile with TLS, at most
// AMaxBytes, checked against the digests the vendor's answer states) and makes the file
// executable for the user only; its full path. EInOutError for an address that is not HTTPS
// and for every failure of the download.
QString DownloadSupportClient(const QString& AUrl, const QString& AFolder, TSupportClient AKind,
                              qint64 AMaxBytes = MaxSupportClientBytes);

// Whether installers (the browser, the remote-desktop host) can be run here. On Linux
// those come from the system's package manager, which only the administrator runs.
bool CanAutoInstall();
// What the install controls say where they cannot install.
QString NoAutoInstallText();

// Whether a web browser is there to open the support page in: always on Windows; else one
// named by $BROWSER or the system's x-www-browser, or a known browser on the search path.
bool HasWebBrowser();
// What the support page's start says without a browser, and without Chrome when the
// default browser is not to be used.
QString NoWebBrowserText();
QString NoChromeText();

// The keys of the section "Support" of the tool's settings file (the main program's local
// settings use the same section).
namespace supportkeys {
inline const char* const Section = "Support";
inline const char* const AnyDeskUrl = "AnyDeskDonloadUrl";
inline const char* const AnyDeskPath = "AnyDeskPath";
inline const char* const TeamViewerUrl = "TeamViewerDonloadUrl";
inline const char* const TeamViewerPath = "Module";
inline const char* const ChromePage = "ChromeRemoteDesktop";
}  // namespace supportkeys

// The download address of a client when the settings name none (AKey: supportkeys::
// AnyDeskUrl or TeamViewerUrl). Empty off Windows: the vendors' files are Windows programs.
QString DefaultSupportDownloadUrl(const QString& AKey);
// The Chrome Remote Desktop support page opened when the settings name none.
QString DefaultChromeSupportPage();
// The Chrome installer for the machine's architecture, and the remote-desktop host's.
QString ChromeInstallerUrl(bool AWindows64);
QString RemoteDesktopHostUrl();

}  // namespace pelok
