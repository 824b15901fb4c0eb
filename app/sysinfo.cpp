/*
 * Answers questions about the computer by asking a TSystemPlatform and shaping its raw data into
 * codes, texts and lists. The query functions reach it through SystemPlatform(), which returns the
 * override if one is in force and else the running system's platform. The formatting functions
 * take plain data and ask no platform. Several queries build on each other: GetDeviceID on
 * GetMacAddress, that on the lines of GetNetworkAdapters, and KillProcessByName on FindProcessID
 * and GetProcessList.
 */
#include "app/sysinfo.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <atomic>

namespace pelok {

// The running system's platform (sysinfolinux.cpp).
TSystemPlatform& RunningSystemPlatform();

namespace {

// Part of every device identifier, the same for every installation and every program of
// the system, so that a workstation keeps its identifier across programs and versions.
const char* const DeviceIDSuffix = "PELOK2_DEVICE1";

// Null means no override. The object is not owned and the atomic guards only the pointer, so an
// installed platform must outlive its use by other threads.
std::atomic<TSystemPlatform*> OverridePlatform{nullptr};

bool IsAllZero(const QByteArray& AAddress) {
  for (const char c : AAddress)
    if (c != 0) return false;
  return true;
}

QString Hex(quint64 AValue, int AWidth) {
  return QStringLiteral("%1").arg(AValue, AWidth, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

TSystemPlatform::~TSystemPlatform() = default;

TSystemPlatform& SystemPlatform() {
  TSystemPlatform* platform = OverridePlatform.load();
  return platform ? *platform : RunningSystemPlatform();
}

// The exchange installs the new platform and remembers the old one in a single step, which lets
// overrides nest. Each destructor puts back what its constructor found, so they must end in
// reverse order of creation. Passing nullptr brings the running system back for the object's
// lifetime.
TSystemPlatformOverride::TSystemPlatformOverride(TSystemPlatform* APlatform)
    : FPrevious(OverridePlatform.exchange(APlatform)) {}

TSystemPlatformOverride::~TSystemPlatformOverride() {
  OverridePlatform.store(FPrevious);
}

// Maps raw version numbers to the codes 1 to 22 that WindowsVersionName turns into names; 0 stands
// for unknown. A new code needs a case in both functions.
quint8 WindowsVersionKind(const TOSVersionData& AData) {
  const QString service = AData.ServiceText.trimmed();
  if (AData.Platform == opkWin9x) {
    // The minor number tells the 9x systems apart and the service letter their editions: Minor 10
    // with the text " A" is trimmed to "A" and gives 4, without a letter it gives 3.
    if (AData.Minor < 10)
      return (service == QLatin1String("B") || service == QLatin1String("C")) ? 2 : 1;
    if (AData.Minor < 90)
      return (service == QLatin1String("A") || service == QLatin1String("B")) ? 4 : 3;
    return AData.Minor == 90 ? 5 : 0;
  }
  if (AData.Platform != opkWinNT) return 0;
  switch (AData.Major) {
    case 3:
      if (AData.Minor == 51) return 8;
      if (AData.Minor == 50 || AData.Minor == 5) return 7;
      if (AData.Minor == 10 || AData.Minor == 1) return 6;
      return 0;
    case 4:
      return 9;
    case 5:
      if (AData.Minor == 0) return 10;
      if (AData.Minor == 1) return 11;
      if (AData.Minor == 2) {
        // Version 5.2 is shared by three systems, so the order matters: R2 first, then a
        // workstation on a non-x86 processor is XP x64, and the rest is Server 2003.
        if (AData.ServerR2) return 14;
        if (!AData.X86Processor && AData.Workstation) return 13;
        return 12;
      }
      return 0;
    case 6:
      if (AData.Minor == 0) return AData.Workstation ? 15 : 16;
      if (AData.Minor == 1) return AData.Workstation ? 17 : 18;
      if (AData.Minor == 2) return AData.Workstation ? 19 : 20;
      return 0;
    case 10:
      // Windows 11 still reports major version 10, so the build decides: 19045 gives 21 and 22000
      // gives 22.
      return AData.Build < 22000 ? 21 : 22;
    default:
      return 0;
  }
}

QString WindowsVersionName(quint8 AKind, quint32 AMinor) {
  switch (AKind) {
    case 1:
      return QStringLiteral("Windows 95");
    case 2:
      return QStringLiteral("Windows 95 OSR2");
    case 3:
      return QStringLiteral("Windows 98");
    case 4:
      return QStringLiteral("Windows 98 SE");
    case 5:
      return QStringLiteral("Windows ME");
    case 6:
    case 7:
    case 8:
      // AMinor goes in as reported, so kind 7 reads "3.5" for a minor of 5 and "3.50" for 50.
      return QStringLiteral("Windows NT 3.%1").arg(AMinor);
    case 9:
      return QStringLiteral("Windows NT 4.%1").arg(AMinor);
    case 10:
      return QStringLiteral("Windows 2000");
    case 11:
      return QStringLiteral("Windows XP");
    case 12:
      return QStringLiteral("Windows Server 2003");
    case 13:
      return QStringLiteral("Windows XP x64");
    case 14:
      return QStringLiteral("Windows Server 2003 R2");
    case 15:
      return QStringLiteral("Windows Vista");
    case 16:
      return QStringLiteral("Windows Server 2008");
    case 17:
      return QStringLiteral("Windows 7");
    case 18:
      return QStringLiteral("Windows Server 2008 R2");
    case 19:
      return QStringLiteral("Windows 8");
    case 20:
      return QStringLiteral("Windows Server 2012");
    case 21:
      return QStringLiteral("Windows 10");
    case 22:
      return QStringLiteral("Windows 11");
    default:
      return QString();
  }
}

QString MacAddressText(const QByteArray& AAddress) {
  QStringList parts;
  // Without the cast to quint8 a byte such as A4 would widen to FFFFFFFFFFFFFFA4 where char is
  // signed. The bytes 00 1A A4 give "00:1A:A4".
  for (const char c : AAddress) parts << Hex(static_cast<quint8>(c), 2);
  return parts.join(QLatin1Char(':'));
}

QString VolumeSerialText(quint32 ASerial) {
  // 0x1A2B00FF becomes "1A2B-00FF"; the fixed width keeps the leading zeros of each half.
  return Hex(ASerial >> 16, 4) + QLatin1Char('-') + Hex(ASerial & 0xFFFF, 4);
}

QString DeviceIDFromBase(const QString& ABase) {
  // The result is the MD5 of base, colon and suffix in UTF-8, as 32 lower-case hex digits. A
  // change to any of these parts, or to the upper-case form MacAddressText gives the base, changes
  // the identifiers of existing workstations.
  const QByteArray text = (ABase + QLatin1Char(':') + QLatin1String(DeviceIDSuffix)).toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

// Appends to AList without clearing it. Adapters with an empty or all-zero hardware address are
// left out of both forms. GetMacAddress reads the short form back, so its "name=address" shape
// must stay.
void AdapterLines(const std::vector<TAdapterData>& AAdapters, TStringList& AList, bool ADetail,
                  bool AOperationalOnly) {
  for (const TAdapterData& adapter : AAdapters) {
    if (adapter.PhysicalAddress.isEmpty() || IsAllZero(adapter.PhysicalAddress)) continue;
    if (AOperationalOnly && adapter.OperStatus != aosUp) continue;
    const QString mac = MacAddressText(adapter.PhysicalAddress);
    if (!ADetail) {
      AList.Add(adapter.Name + QLatin1Char('=') + mac);
      continue;
    }
    const QString guid = adapter.NetworkGuid.isEmpty()
                             ? QStringLiteral("00000000-0000-0000-0000-000000000000")
                             : adapter.NetworkGuid;
    AList.Add(QLatin1Char('[') + adapter.Name + QLatin1Char(']'));
    AList.Add(QStringLiteral("FriendlyName=") + adapter.FriendlyName);
    AList.Add(QStringLiteral("AdapterName=") + adapter.Name);
    AList.Add(QStringLiteral("MacAddress=") + mac);
    AList.Add(QStringLiteral("Description=") + adapter.Description);
    AList.Add(QStringLiteral("IfType=") + QString::number(adapter.IfType));
    AList.Add(QStringLiteral("ConnectionType=") + QString::number(adapter.ConnectionType));
    AList.Add(QStringLiteral("OperStatus=") + QString::number(adapter.OperStatus));
    AList.Add(QStringLiteral("LUID=") + QString::number(adapter.Luid));
    AList.Add(QStringLiteral("NetworkGUID = {") + guid + QLatin1Char('}'));
  }
}

quint8 GetWindowsVersionKind() {
  TOSVersionData data;
  return SystemPlatform().OSVersion(data) ? WindowsVersionKind(data) : 0;
}

QString GetWindowsVersionName() {
  TOSVersionData data;
  if (!SystemPlatform().OSVersion(data)) return QString();
  return WindowsVersionName(WindowsVersionKind(data), data.Minor);
}

QString GetLocalComputerName() {
  return SystemPlatform().ComputerName();
}

QString GetLoginUserName() {
  return SystemPlatform().LoginUserName().trimmed();
}

void GetNetworkAdapters(TStringList& AList, bool ADetail, bool AOperationalOnly) {
  AList.Clear();
  std::vector<TAdapterData> adapters;
  SystemPlatform().NetworkAdapters(adapters);
  AdapterLines(adapters, AList, ADetail, AOperationalOnly);
}

void GetNetworkInfo(TNetworkInfo& AInfo) {
  const TSystemPlatform& platform = SystemPlatform();
  AInfo.HostName = platform.HostName();
  AInfo.IPAddress =
      AInfo.HostName.isEmpty() ? QString() : platform.FirstIPv4Address(AInfo.HostName);
}

QString GetLocalIPAddress() {
  TNetworkInfo info;
  GetNetworkInfo(info);
  return info.IPAddress;
}

QString GetMacAddress(const QString& AAdapterName) {
  TStringList lines;
  GetNetworkAdapters(lines, false, true);
  if (lines.Count() == 0) return QString();
  // An empty name takes the first adapter that is up and has an address. A named one that is down
  // is not in the list, so the result is then empty.
  if (AAdapterName.isEmpty()) return lines.ValueFromIndex(0);
  for (int i = 0; i < lines.Count(); ++i)
    if (lines.Names(i).compare(AAdapterName, Qt::CaseInsensitive) == 0)
      return lines.ValueFromIndex(i);
  return QString();
}

QString GetDeviceID(const QString& AAdapterName) {
  QString base = GetMacAddress(AAdapterName);
  // A named adapter that gives no address is not replaced by another one; the computer name
  // becomes the base.
  if (base.isEmpty()) base = GetLocalComputerName();
  return DeviceIDFromBase(base);
}

QString GetVolumeInformationText(const QString& ADrive, int AKind) {
  TVolumeData data;
  if (ADrive.isEmpty() || !SystemPlatform().VolumeInformation(ADrive, data)) return QString();
  switch (AKind) {
    case 0:
      return data.Label;
    case 1:
      return VolumeSerialText(data.Serial);
    case 2:
      return data.FileSystem;
    default:
      return QString();
  }
}

QString GetVolumeSerial(const QString& ADrive) {
  return GetVolumeInformationText(ADrive, 1);
}

QString GetWindowsFolder() {
  return SystemPlatform().WindowsFolder();
}

int GetProcessList(TStringList& AList, bool AFullPath) {
  AList.Clear();
  std::vector<TProcessData> processes;
  if (!SystemPlatform().Processes(processes)) return -1;
  for (const TProcessData& process : processes) {
    // A process without a known path is kept under an empty name, so the list has as many entries
    // as the count returned.
    const QString name = AFullPath || process.FullPath.isEmpty()
                             ? process.FullPath
                             : QFileInfo(process.FullPath).fileName();
    AList.AddInteger(name, process.PID);
  }
  return static_cast<int>(processes.size());
}

qint64 FindProcessID(const QString& AExeName) {
  // An empty name must be refused: it would match the first process whose path is unknown, and
  // KillProcessByName would go on to end that one. A failed listing also gives 0, the same as no
  // match.
  if (AExeName.isEmpty()) return 0;
  TStringList list;
  if (GetProcessList(list, false) < 0) return 0;
  for (int i = 0; i < list.Count(); ++i)
    if (list.Strings(i).compare(AExeName, Qt::CaseInsensitive) == 0) return list.Integers(i);
  return 0;
}

bool KillProcess(qint64 APID) {
  // On POSIX systems kill takes 0 and negative numbers for groups of processes, so only numbers
  // from 1 up are passed on.
  return APID >= 1 && SystemPlatform().TerminateProcess(APID);
}

bool KillProcessByName(const QString& AExeName) {
  // Only the first process of that name is ended; others of the same name are left running.
  const qint64 pid = FindProcessID(AExeName);
  return pid >= 1 && KillProcess(pid);
}

bool IsWindows64() {
  return SystemPlatform().Is64BitSystem();
}

quint64 GetTotalMemory() {
  return SystemPlatform().TotalMemory();
}

quint64 GetFreeMemory() {
  return SystemPlatform().FreeMemory();
}

bool GetChromeInstalledValues(TChromeInstalledValues& AValues) {
  AValues = TChromeInstalledValues();
  TChromeInstalledValues found;
  // The query fills a separate object, so a failed one cannot leave half-filled values with the
  // caller.
  if (SystemPlatform().ChromeInstalled(found)) AValues = found;
  return AValues.Installed;
}

}  // namespace pelok
