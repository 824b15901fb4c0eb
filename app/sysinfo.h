#pragma once
// What the workstation is: operating system, names, network adapters and addresses, a
// stable device identifier, volumes, processes, memory and the Chrome browser. The free
// routines read the system through one small platform interface (TSystemPlatform) and
// shape its answers with pure formatters, so the Windows rules (version kinds, MAC and
// serial texts, the identifier) hold on every platform and can be tested without one.
//
// The Linux platform: no Windows version (kind 0, empty name); the computer name is the
// short host name; adapters come from getifaddrs (an adapter without a MAC or with an
// all-zero one is skipped; operational means up and running); processes from /proc (the
// name is the program file the process runs, empty when it cannot be read); terminating
// is SIGKILL; IsWindows64 means a 64-bit system; memory from sysinfo and /proc/meminfo;
// volume texts for a mount path (the statvfs file system ID as the serial); no Windows
// folder; Chrome is the first of its program names (google-chrome-stable, google-chrome,
// chromium, chromium-browser) found on the PATH, its version read from "--version".

#include <QByteArray>
#include <QString>
#include <vector>

#include "lib/stringlist.h"

namespace pelok {

struct TNetworkInfo {
  QString HostName;
  QString IPAddress;
};

struct TChromeInstalledValues {
  bool Installed = false;
  QString InstallPath;
  QString Version;
  bool RemoteDesktop = false;
  // The browser's program file (InstallPath is its folder).
  QString ProgramFile;
};

// The version the operating system reports, as the version kinds read it.
enum TOSPlatformKind : int { opkNone, opkWin9x, opkWinNT };
struct TOSVersionData {
  TOSPlatformKind Platform = opkNone;
  quint32 Major = 0;
  quint32 Minor = 0;
  quint32 Build = 0;
  QString ServiceText;       // "A", "B", "C" of the 9x releases
  bool Workstation = false;  // product type workstation (not a server)
  bool X86Processor = true;  // processor architecture x86
  bool ServerR2 = false;     // the system metric of Server 2003 R2
};

// Operational states of an adapter, numbered as the adapter addresses report them.
enum TAdapterOperStatus : int { aosUp = 1, aosDown = 2 };

struct TAdapterData {
  QString Name;  // the system's adapter name
  QString FriendlyName;
  QString Description;
  QByteArray PhysicalAddress;  // empty when the adapter has none
  int IfType = 0;
  int ConnectionType = 0;
  int OperStatus = aosDown;
  quint64 Luid = 0;
  QString NetworkGuid;  // without braces; empty when the system has none
};

struct TProcessData {
  qint64 PID = 0;
  QString FullPath;  // empty when the process cannot be opened
};

struct TVolumeData {
  QString Label;
  quint32 Serial = 0;
  QString FileSystem;
};

// The system calls behind the routines. Every call may run on any thread.
class TSystemPlatform {
 public:
  virtual ~TSystemPlatform();

  // False when the system reports no Windows version.
  virtual bool OSVersion(TOSVersionData& AData) const = 0;
  // Empty on failure.
  virtual QString ComputerName() const = 0;
  virtual QString LoginUserName() const = 0;
  // Every adapter in the system's order; raises EApplicationError "ネットワークインター
  // フェースが見つかりません" when the system has none, or with the system's message.
  virtual void NetworkAdapters(std::vector<TAdapterData>& AList) const = 0;
  virtual QString HostName() const = 0;
  // The first IPv4 address of the name in dotted form; empty when it does not resolve.
  virtual QString FirstIPv4Address(const QString& AHostName) const = 0;
  // False when the processes cannot be listed.
  virtual bool Processes(std::vector<TProcessData>& AList) const = 0;
  // True when the process was terminated; never touches anything for an ID below 1.
  virtual bool TerminateProcess(qint64 APID) const = 0;
  virtual bool Is64BitSystem() const = 0;
  // Bytes; raise EApplicationError with the system's message on failure.
  virtual quint64 TotalMemory() const = 0;
  virtual quint64 FreeMemory() const = 0;
  // ADrive: a drive letter on Windows, a path on a mounted file system on Linux. False
  // when the volume cannot be read (no medium, no such path).
  virtual bool VolumeInformation(const QString& ADrive, TVolumeData& AData) const = 0;
  // Empty when the system has none.
  virtual QString WindowsFolder() const = 0;
  virtual bool ChromeInstalled(TChromeInstalledValues& AValues) const = 0;
};

// The platform the routines use: the running system's unless a test put another in.
TSystemPlatform& SystemPlatform();
// Tests only: APlatform (not owned) serves every routine until the override ends.
class TSystemPlatformOverride {
 public:
  explicit TSystemPlatformOverride(TSystemPlatform* APlatform);
  ~TSystemPlatformOverride();
  TSystemPlatformOverride(const TSystemPlatformOverride&) = delete;
  TSystemPlatformOverride& operator=(const TSystemPlatformOverride&) = delete;

 private:
  TSystemPlatform* FPrevious;
};

// Pure formatters.
// 0 to 22 as the Windows releases are numbered; 0 for anything not listed (NT 6.3 too).
quint8 WindowsVersionKind(const TOSVersionData& AData);
// The release name of a kind; kinds 6 to 9 take the minor version ("Windows NT 3.51").
QString WindowsVersionName(quint8 AKind, quint32 AMinor);
// Each byte as two upper-case hexadecimal digits, joined by ":".
QString MacAddressText(const QByteArray& AAddress);
// Two groups of four upper-case hexadecimal digits, the high 16 bits first ("1A2B-3C4D").
QString VolumeSerialText(quint32 ASerial);
// The MD5 of ABase + ":" + the system's fixed suffix, 32 lower-case hexadecimal digits.
QString DeviceIDFromBase(const QString& ABase);
// The lines GetNetworkAdapters adds for the adapters: "name=MAC", or ten detail lines
// each; adapters without a physical address (or with an all-zero one) are skipped, and
// with AOperationalOnly those that are not up.
void AdapterLines(const std::vector<TAdapterData>& AAdapters, TStringList& AList, bool ADetail,
                  bool AOperationalOnly);

// The routines.
quint8 GetWindowsVersionKind();
QString GetWindowsVersionName();
QString GetLocalComputerName();
QString GetLoginUserName();
void GetNetworkAdapters(TStringList& AList, bool ADetail, bool AOperationalOnly);
void GetNetworkInfo(TNetworkInfo& AInfo);
QString GetLocalIPAddress();
// The MAC of the first operational adapter (AAdapterName empty) or of the named one
// (ignoring case); empty when there is none.
QString GetMacAddress(const QString& AAdapterName);
// From the MAC of GetMacAddress, or the computer name when there is none.
QString GetDeviceID(const QString& AAdapterName);
// AKind: 0 label, 1 serial number, 2 file system name; empty on failure.
QString GetVolumeInformationText(const QString& ADrive, int AKind);
QString GetVolumeSerial(const QString& ADrive);
QString GetWindowsFolder();
// Clears AList and adds the program file (full path, or its name) of every process with
// the process ID as the line's integer; the number of processes, -1 on failure.
int GetProcessList(TStringList& AList, bool AFullPath);
// The first process whose program file name equals AExeName ignoring case; 0 when none.
qint64 FindProcessID(const QString& AExeName);
bool KillProcess(qint64 APID);
bool KillProcessByName(const QString& AExeName);
bool IsWindows64();
quint64 GetTotalMemory();
quint64 GetFreeMemory();
bool GetChromeInstalledValues(TChromeInstalledValues& AValues);

}  // namespace pelok
