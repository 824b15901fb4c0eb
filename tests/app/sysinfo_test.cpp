/*
 * Checks the system information routines in three ways: against a fake platform that answers from
 * fixed fields, against the Linux system running the test, and through a probe program started in
 * a network namespace of its own. The fake is installed with a TSystemPlatformOverride, after
 * which the free functions read its fields, so a test can change them between calls. RunProbe
 * collects the probe's "kind:value" lines and Values picks out one kind. Both the fake and the
 * probe tests compare device identifiers with ExpectedDeviceID, which computes them apart from the
 * code under test.
 */
#include "app/sysinfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "lib/errors.h"

namespace pelok {
namespace {

// ABase is a MAC in its text form or the computer name. The 16 bytes of the MD5 digest become 32
// lower-case hex digits, so a change in the letter case or separators of the MAC text would change
// the identifier too.
QString ExpectedDeviceID(const QString& ABase) {
  // The identifier of a workstation must never change: its text is fixed here, not
  // derived from the code under test.
  const QByteArray text = (ABase + QStringLiteral(":PELOK2_DEVICE1")).toUtf8();
  return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

// Taking ints lets a list hold values such as 255 without a narrowing error. Each is cast to one
// char, so values must stay within 0 to 255.
QByteArray Mac(std::initializer_list<int> ABytes) {
  QByteArray bytes;
  for (int b : ABytes) bytes.append(static_cast<char>(b));
  return bytes;
}

// A system of the test's making; every call it gets is answered from its fields.
class TFakePlatform : public TSystemPlatform {
 public:
  // The result of OSVersion; Version is copied out even when this is false.
  bool HasVersion = false;
  TOSVersionData Version;
  QString Computer = QStringLiteral("FRONTDESK");
  // The order counts: without a name, the first operational adapter with a usable MAC is chosen.
  std::vector<TAdapterData> Adapters;
  bool AdaptersRaise = false;
  std::vector<TProcessData> ProcessTable;
  // Mutable because TerminateProcess is const. The ids are recorded in call order and no process
  // is touched.
  mutable std::vector<qint64> Terminated;

  bool OSVersion(TOSVersionData& AData) const override {
    AData = Version;
    return HasVersion;
  }
  QString ComputerName() const override { return Computer; }
  // The blanks around the name show that GetLoginUserName trims it.
  QString LoginUserName() const override { return QStringLiteral(" staff "); }
  void NetworkAdapters(std::vector<TAdapterData>& AList) const override {
    if (AdaptersRaise)
      throw EApplicationError(QStringLiteral("ネットワークインターフェースが見つかりません"));
    AList = Adapters;
  }
  QString HostName() const override { return Computer; }
  QString FirstIPv4Address(const QString&) const override { return QStringLiteral("10.0.0.5"); }
  bool Processes(std::vector<TProcessData>& AList) const override {
    AList = ProcessTable;
    return true;
  }
  bool TerminateProcess(qint64 APID) const override {
    Terminated.push_back(APID);
    return true;
  }
  bool Is64BitSystem() const override { return true; }
  quint64 TotalMemory() const override { return 8; }
  quint64 FreeMemory() const override { return 4; }
  bool VolumeInformation(const QString&, TVolumeData& AData) const override {
    // All eight hex digits differ, so swapped halves or bytes would show in the text.
    AData.Serial = 0x1A2B3C4D;
    AData.Label = QStringLiteral("DATA");
    AData.FileSystem = QStringLiteral("NTFS");
    return true;
  }
  QString WindowsFolder() const override { return QString(); }
  bool ChromeInstalled(TChromeInstalledValues&) const override { return false; }
};

TAdapterData Adapter(const QString& AName, const QByteArray& AMac, bool AUp) {
  TAdapterData adapter;
  adapter.Name = AName;
  adapter.PhysicalAddress = AMac;
  adapter.OperStatus = AUp ? aosUp : aosDown;
  return adapter;
}

// Each row is checked twice: straight through WindowsVersionKind and then through the installed
// platform, which also gives the name. Kind 0 goes with an empty name and means a version that is
// not recognised, such as NT 6.3 or 9x 4.95.
TEST(SysInfoFormatTest, WindowsVersionKindsAndNames) {
  struct TCase {
    TOSPlatformKind Platform;
    quint32 Major, Minor, Build;
    // Tells releases of one version number apart: 4.0 with "C" is Windows 95 OSR2, and 4.10 with
    // "A" is Windows 98 SE.
    const char* Service;
    bool Workstation, X86, R2;
    int Kind;
    const char* Name;
  };
  // The first two rows share version 10.0 and differ by build alone: 22000 is Windows 11, 19045 is
  // Windows 10. The three 5.2 rows share a build as well and are told apart by the R2 and x86
  // flags.
  const TCase cases[] = {
      {opkWinNT, 10, 0, 22000, "", true, false, false, 22, "Windows 11"},
      {opkWinNT, 10, 0, 19045, "", true, false, false, 21, "Windows 10"},
      {opkWinNT, 6, 3, 9600, "", true, false, false, 0, ""},
      {opkWinNT, 7, 0, 0, "", true, false, false, 0, ""},
      // The Server 2003 R2 metric wins over the x64 workstation rule.
      {opkWinNT, 5, 2, 3790, "", true, false, true, 14, "Windows Server 2003 R2"},
      {opkWinNT, 5, 2, 3790, "", true, false, false, 13, "Windows XP x64"},
      {opkWinNT, 5, 2, 3790, "", true, true, false, 12, "Windows Server 2003"},
      {opkWinNT, 6, 1, 7601, "", true, false, false, 17, "Windows 7"},
      {opkWinNT, 6, 1, 7601, "", false, false, false, 18, "Windows Server 2008 R2"},
      {opkWinNT, 3, 51, 1057, "", true, true, false, 8, "Windows NT 3.51"},
      {opkWinNT, 4, 0, 1381, "", true, true, false, 9, "Windows NT 4.0"},
      {opkWin9x, 4, 0, 950, "C", true, true, false, 2, "Windows 95 OSR2"},
      {opkWin9x, 4, 10, 2222, "A", true, true, false, 4, "Windows 98 SE"},
      {opkWin9x, 4, 90, 3000, "", true, true, false, 5, "Windows ME"},
      {opkWin9x, 4, 95, 0, "", true, true, false, 0, ""},
  };
  for (const TCase& c : cases) {
    TOSVersionData data;
    data.Platform = c.Platform;
    data.Major = c.Major;
    data.Minor = c.Minor;
    data.Build = c.Build;
    data.ServiceText = QString::fromLatin1(c.Service);
    data.Workstation = c.Workstation;
    data.X86Processor = c.X86;
    data.ServerR2 = c.R2;
    SCOPED_TRACE(testing::Message() << c.Major << "." << c.Minor << " build " << c.Build);
    EXPECT_EQ(WindowsVersionKind(data), c.Kind);

    // The platform is declared before the override that points to it, so the override is destroyed
    // first at the end of each round.
    TFakePlatform platform;
    platform.HasVersion = true;
    platform.Version = data;
    TSystemPlatformOverride use(&platform);
    EXPECT_EQ(GetWindowsVersionKind(), c.Kind);
    EXPECT_EQ(GetWindowsVersionName(), QString::fromLatin1(c.Name));
  }
}

TEST(SysInfoFormatTest, MacAndVolumeSerialTexts) {
  EXPECT_EQ(MacAddressText(Mac({0, 26, 43, 60, 77, 94})), QStringLiteral("00:1A:2B:3C:4D:5E"));
  // The text follows the number of bytes given, so two bytes make two groups.
  EXPECT_EQ(MacAddressText(Mac({255, 1})), QStringLiteral("FF:01"));
  EXPECT_EQ(VolumeSerialText(0x1A2B3C4D), QStringLiteral("1A2B-3C4D"));
  // Each half is padded to four digits, so leading zeros are kept.
  EXPECT_EQ(VolumeSerialText(0x0000000A), QStringLiteral("0000-000A"));

  TFakePlatform platform;
  TSystemPlatformOverride use(&platform);
  EXPECT_EQ(GetVolumeSerial(QStringLiteral("C")), QStringLiteral("1A2B-3C4D"));
  EXPECT_EQ(GetVolumeInformationText(QStringLiteral("C"), 0), QStringLiteral("DATA"));
  EXPECT_EQ(GetVolumeInformationText(QStringLiteral("C"), 2), QStringLiteral("NTFS"));
  // The fake answers for any volume, so the empty text comes from the routine itself.
  EXPECT_EQ(GetVolumeInformationText(QString(), 1), QString());
  EXPECT_EQ(GetLoginUserName(), QStringLiteral("staff"));
}

TEST(SysInfoFormatTest, AdaptersMacsAndDeviceIDs) {
  TFakePlatform platform;
  // One adapter for each rule. An all-zero MAC and an empty one keep an adapter out of the lists,
  // {DOWN} is listed but cannot identify the workstation, and two operational ones show that the
  // first wins unless another is named.
  platform.Adapters = {Adapter(QStringLiteral("lo"), Mac({0, 0, 0, 0, 0, 0}), true),
                       Adapter(QStringLiteral("tun0"), QByteArray(), true),
                       Adapter(QStringLiteral("{DOWN}"), Mac({2, 0, 0, 0, 0, 1}), false),
                       Adapter(QStringLiteral("{LAN}"), Mac({0, 26, 43, 60, 77, 94}), true),
                       Adapter(QStringLiteral("{WLAN}"), Mac({2, 0, 0, 0, 0, 4}), true)};
  TSystemPlatformOverride use(&platform);

  TStringList list;
  // The old line must be gone afterwards: GetNetworkAdapters replaces the contents of the list.
  list.Add(QStringLiteral("left over"));
  GetNetworkAdapters(list, false, false);
  EXPECT_EQ(list.Text(), QStringLiteral("{DOWN}=02:00:00:00:00:01\r\n{LAN}=00:1A:2B:3C:4D:5E\r\n"
                                        "{WLAN}=02:00:00:00:00:04\r\n"));
  GetNetworkAdapters(list, true, true);
  // The two operational adapters take ten lines each, beginning with the name in brackets.
  // OperStatus=1 stands for up.
  ASSERT_EQ(list.Count(), 20);
  EXPECT_EQ(list.Strings(0), QStringLiteral("[{LAN}]"));
  EXPECT_EQ(list.Strings(3), QStringLiteral("MacAddress=00:1A:2B:3C:4D:5E"));
  EXPECT_EQ(list.Strings(7), QStringLiteral("OperStatus=1"));

  // A given name is matched without regard to case. A named adapter that is down gives an empty
  // text and does not fall back to {LAN}.
  EXPECT_EQ(GetMacAddress(QString()), QStringLiteral("00:1A:2B:3C:4D:5E"));
  EXPECT_EQ(GetMacAddress(QStringLiteral("{wlan}")), QStringLiteral("02:00:00:00:00:04"));
  EXPECT_EQ(GetMacAddress(QStringLiteral("{DOWN}")), QString());
  EXPECT_EQ(GetDeviceID(QString()), ExpectedDeviceID(QStringLiteral("00:1A:2B:3C:4D:5E")));
  EXPECT_EQ(GetDeviceID(QStringLiteral("{WLAN}")),
            ExpectedDeviceID(QStringLiteral("02:00:00:00:00:04")));

  // Without an operational adapter the computer name identifies the workstation.
  platform.Adapters.resize(3);
  // Only lo, tun0 and {DOWN} are left. {DOWN} has a MAC, but as it is not operational the computer
  // name is used instead.
  EXPECT_EQ(GetDeviceID(QString()), ExpectedDeviceID(QStringLiteral("FRONTDESK")));
  EXPECT_EQ(ExpectedDeviceID(QStringLiteral("FRONTDESK")).size(), 32);

  platform.AdaptersRaise = true;
  // A failed enumeration must not pass for a machine without adapters: falling back to the
  // computer name would give the workstation a different identifier.
  EXPECT_THROW(GetDeviceID(QString()), EApplicationError);
}

TEST(SysInfoFormatTest, ProcessNamesAndTheIDsNeverTerminated) {
  TFakePlatform platform;
  platform.ProcessTable = {{1, QStringLiteral("/sbin/init")},
                           {77, QString()},
                           {4242, QStringLiteral("/opt/pelok/PELOK_Updater")}};
  TSystemPlatformOverride use(&platform);

  TStringList list;
  EXPECT_EQ(GetProcessList(list, false), 3);
  // The nameless process keeps its place in the list and in the count, so 4242 is still at index
  // 2.
  EXPECT_EQ(list.Strings(1), QString());
  EXPECT_EQ(list.Integers(2), 4242);
  // The match is on the file name without its folder and ignores case.
  EXPECT_EQ(FindProcessID(QStringLiteral("pelok_updater")), 4242);
  // A process that cannot be opened has no name and never matches, not even an empty one.
  EXPECT_EQ(FindProcessID(QString()), 0);
  EXPECT_FALSE(KillProcessByName(QStringLiteral("absent")));
  // The fake accepts every id, so the refusal has to come from KillProcess. To POSIX kill(), 0
  // means the caller's whole process group and -1 every process it may signal.
  EXPECT_FALSE(KillProcess(0));
  EXPECT_FALSE(KillProcess(-1));
  EXPECT_TRUE(platform.Terminated.empty());
  EXPECT_TRUE(KillProcessByName(QStringLiteral("PELOK_UPDATER")));
  // Exactly one id: the refused calls before it left nothing behind.
  EXPECT_EQ(platform.Terminated, std::vector<qint64>{4242});
}

// The system itself.

TEST(SysInfoLinuxTest, NoWindowsVersionFolderOrChrome) {
  // No override is installed in this test, so the calls reach the platform of the running system.
  EXPECT_EQ(GetWindowsVersionKind(), 0);
  EXPECT_EQ(GetWindowsVersionName(), QString());
  EXPECT_EQ(GetWindowsFolder(), QString());
  // The browser is looked up on the PATH: none in an empty folder, then a chromium there.
  QTemporaryDir bin;
  // PATH belongs to the whole process, and RunProbe starts unshare by its bare name, so the value
  // is kept to be put back after the lookups.
  const QByteArray savedPath = qgetenv("PATH");
  qputenv("PATH", bin.path().toLocal8Bit());
  TChromeInstalledValues chrome;
  // Filled beforehand to show that a lookup without a result clears the old values.
  chrome.Installed = true;
  chrome.Version = QStringLiteral("1");
  EXPECT_FALSE(GetChromeInstalledValues(chrome));
  EXPECT_FALSE(chrome.Installed);
  EXPECT_TRUE(chrome.Version.isEmpty());
  QFile browser(bin.filePath(QStringLiteral("chromium")));
  ASSERT_TRUE(browser.open(QIODevice::WriteOnly));
  // The shell is named by its full path and echo is built into it, so the script runs although
  // PATH holds only this folder. Of its output just 120.0.6099.224 is expected back, not the name
  // or the 12.4 at the end.
  browser.write("#!/bin/sh\necho 'Chromium 120.0.6099.224 built on Debian 12.4'\n");
  // Closing writes the buffered text out, and Linux refuses to execute a file that is still open
  // for writing.
  browser.close();
  browser.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  EXPECT_TRUE(GetChromeInstalledValues(chrome));
  qputenv("PATH", savedPath);
  EXPECT_EQ(chrome.Version, QStringLiteral("120.0.6099.224"));
  EXPECT_EQ(chrome.ProgramFile, browser.fileName());
  EXPECT_EQ(chrome.InstallPath, bin.path());
  // The answer is compared with the pointer size of the test's own build.
  EXPECT_EQ(IsWindows64(), sizeof(void*) == 8);
  const quint64 total = GetTotalMemory();
  EXPECT_GT(total, 0u);
  EXPECT_GT(GetFreeMemory(), 0u);
  // Free memory may change between two calls, so only its upper bound is compared.
  EXPECT_LE(GetFreeMemory(), total);
  EXPECT_FALSE(GetLocalComputerName().isEmpty());
  // The name is expected without a domain, hence without a dot.
  EXPECT_FALSE(GetLocalComputerName().contains(QLatin1Char('.')));
  EXPECT_FALSE(GetLoginUserName().isEmpty());
}

TEST(SysInfoLinuxTest, VolumeTextsOfAMountPath) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // On Linux a path takes the place of the drive letter.
  const QString serial = GetVolumeSerial(dir.path());
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^[0-9A-F]{4}-[0-9A-F]{4}$")).match(serial).hasMatch())
      << serial.toStdString();
  EXPECT_FALSE(GetVolumeInformationText(QStringLiteral("/"), 2).isEmpty());
  // A missing path gives an empty text, not the serial of the volume its parent folder is on.
  EXPECT_EQ(GetVolumeSerial(dir.path() + QStringLiteral("/missing")), QString());
}

TEST(SysInfoLinuxTest, FindsAndKillsAUniquelyNamedProgram) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The kill goes by name alone, so the name must belong to this run only: the process id is
  // joined with a random number of eight hex digits, padded with zeros.
  const QString name = QStringLiteral("pelok_sleep_%1_%2")
                           .arg(getpid())
                           .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
  const QString program = dir.filePath(name);
  ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
  QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
  QProcess process;
  // Ten minutes outlast every wait below, so the program ends through the kill and not by itself.
  process.start(program, {QStringLiteral("600")});
  ASSERT_TRUE(process.waitForStarted(5000));

  EXPECT_EQ(FindProcessID(name.toUpper()), process.processId());
  TStringList list;
  EXPECT_GT(GetProcessList(list, true), 0);
  // With true the lines hold the full path of the program, while FindProcessID is given the bare
  // file name.
  EXPECT_GE(list.IndexOf(program), 0);
  EXPECT_EQ(list.Integers(list.IndexOf(program)), process.processId());

  // The longer name shares its first 15 characters with the running program, and the short process
  // name that Linux keeps has no more than that; a match on the short name would hit the wrong
  // process here.
  EXPECT_FALSE(KillProcessByName(name + QStringLiteral("_absent")));
  EXPECT_EQ(process.state(), QProcess::Running);
  EXPECT_TRUE(KillProcessByName(name));
  // Waiting also reaps the child, which would otherwise stay in the process table as a zombie
  // during the last lookup.
  ASSERT_TRUE(process.waitForFinished(10000));
  // QProcess reports a program ended by a signal as CrashExit.
  EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(FindProcessID(name), 0);
}

// The probe runs in a network namespace of its own: a veth pair that is down (one end up
// but without carrier) and one that is up, of known MACs.
struct TProbeResult {
  // Stays -1 when the probe did not start or did not finish in time.
  int ExitCode = -1;
  QStringList Lines;
  QString Error;
  // The colon belongs to the prefix and later colons stay in the value: "mac:00:1A" gives "00:1A"
  // for mac. A line with nothing after the colon gives one empty text, while a kind that was not
  // printed gives an empty list.
  QStringList Values(const QString& AKind) const {
    QStringList values;
    for (const QString& line : Lines)
      if (line.startsWith(AKind + QLatin1Char(':'))) values << line.mid(AKind.size() + 1);
    return values;
  }
};

// unshare -rn makes a network namespace and maps the caller to root inside it, which lets ip link
// create devices without real root rights. With -e the shell stops at the first setup command that
// fails, and its exit code and error text are returned in place of the probe's.
TProbeResult RunProbe(const QString& ASetup, const QString& AName) {
  TProbeResult result;
  QProcess process;
  // The shell takes the first argument after the script as $0, here the probe's path, and the next
  // as $1, the adapter name. exec puts the probe in the shell's place, so the exit code is its
  // own. ASetup must be empty or end in a semicolon, or exec would be read as part of its last
  // command.
  const QString script = ASetup + QStringLiteral(" exec \"$0\" \"$1\"");
  process.start(QStringLiteral("unshare"),
                {QStringLiteral("-rn"), QStringLiteral("sh"), QStringLiteral("-ec"), script,
                 QStringLiteral(PELOK_SYSINFO_PROBE), AName});
  // The 30 seconds leave room for the setup's own wait of 50 rounds of 0.1 seconds. If they run
  // out, the destructor of QProcess kills the process.
  if (!process.waitForStarted(5000) || !process.waitForFinished(30000)) {
    result.Error = process.errorString();
    return result;
  }
  result.ExitCode = process.exitCode();
  // The line break at the end of the output leaves an empty last entry, which matches no kind.
  result.Lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
  result.Error = QString::fromUtf8(process.readAllStandardError());
  return result;
}

const char* const NamespaceFailure =
    "network namespaces are not available here (unshare -rn with ip link from iproute2 is "
    "required by this test): ";

TEST(SysInfoProbeTest, AdaptersOfANamespaceWithVethPairs) {
  // A grep without a match does not end the script under -e, because it stands inside an && list.
  // The name is passed as QB to show that a real adapter, too, is found whatever the case.
  const TProbeResult probe =
      RunProbe(QStringLiteral(
                   "ip link add name pa index 10 address 02:00:00:00:00:01 type veth peer name pb "
                   "index 11 address 02:00:00:00:00:02;"
                   "ip link add name qa index 12 address 00:1a:2b:3c:4d:5e type veth peer name qb "
                   "index 13 address 02:00:00:00:00:04;"
                   "ip link set pa up; ip link set qa up; ip link set qb up;"
                   // The kernel reports a new carrier asynchronously (up to a second later
                   // under load), so wait until both ends of q are running.
                   "for i in $(seq 50); do ip link show qa | grep -q 'state UP' &&"
                   " ip link show qb | grep -q 'state UP' && break; sleep 0.1; done;"),
               QStringLiteral("QB"));
  ASSERT_EQ(probe.ExitCode, 0) << NamespaceFailure << probe.Error.toStdString();
  EXPECT_EQ(probe.Values(QStringLiteral("all")),
            QStringList(
                {QStringLiteral("pa=02:00:00:00:00:01"), QStringLiteral("pb=02:00:00:00:00:02"),
                 QStringLiteral("qa=00:1A:2B:3C:4D:5E"), QStringLiteral("qb=02:00:00:00:00:04")}));
  // pa is up but has no carrier: not operational.
  EXPECT_EQ(probe.Values(QStringLiteral("up")),
            QStringList(
                {QStringLiteral("qa=00:1A:2B:3C:4D:5E"), QStringLiteral("qb=02:00:00:00:00:04")}));
  // Four adapters at ten lines each; the loopback device is left out for its all-zero MAC.
  EXPECT_EQ(probe.Values(QStringLiteral("detail")).size(), 40);
  EXPECT_TRUE(probe.Values(QStringLiteral("detail")).contains(QStringLiteral("OperStatus=2")));
  // pa comes first in the list but is not operational, so qa supplies the MAC and the identifier.
  EXPECT_EQ(probe.Values(QStringLiteral("mac")), QStringList{QStringLiteral("00:1A:2B:3C:4D:5E")});
  EXPECT_EQ(probe.Values(QStringLiteral("named")),
            QStringList{QStringLiteral("02:00:00:00:00:04")});
  EXPECT_EQ(probe.Values(QStringLiteral("id")),
            QStringList{ExpectedDeviceID(QStringLiteral("00:1A:2B:3C:4D:5E"))});
}

TEST(SysInfoProbeTest, WithoutAdaptersTheComputerNameIdentifies) {
  const TProbeResult probe = RunProbe(QString(), QStringLiteral("lo"));
  ASSERT_EQ(probe.ExitCode, 0) << NamespaceFailure << probe.Error.toStdString();
  EXPECT_TRUE(probe.Values(QStringLiteral("all")).isEmpty());
  // The probe still prints "mac:" with nothing after it, hence one empty text and not an empty
  // list.
  EXPECT_EQ(probe.Values(QStringLiteral("mac")), QStringList{QString()});
  // The test cannot know the computer name beforehand, so it is taken from the same run as the
  // identifier.
  const QStringList computer = probe.Values(QStringLiteral("computer"));
  ASSERT_EQ(computer.size(), 1);
  EXPECT_FALSE(computer[0].isEmpty());
  EXPECT_EQ(probe.Values(QStringLiteral("id")), QStringList{ExpectedDeviceID(computer[0])});
}

}  // namespace
}  // namespace pelok
