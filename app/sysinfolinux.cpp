// The system information platform of Linux.

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netdb.h>
#include <pwd.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <memory>

#include "app/sysinfo.h"
#include "lib/errors.h"

namespace pelok {

namespace {

// Answers the platform interface from what Linux offers: C library calls, the text files under
// /proc and the udev links under /dev/disk. The free functions turn kernel numbers and escaped
// text into the interface's values. A volume query passes through them in order: the real path,
// the mount that holds it, then the label of that mount's device. The class has no fields, so its
// calls share no state and need no order. Most failures come back as false or an empty text;
// adapters and memory throw EApplicationError, with errno read directly after the failing call.
QString SystemErrorText(int AError) {
  return QString::fromLocal8Bit(strerror(AError));
}

// Interface types as the adapter addresses number them.
int AdapterType(unsigned short AHardwareType) {
  // The monitor-mode variants of IEEE 802.11 share one number with the plain type. Hardware types
  // not listed here end up as 1.
  switch (AHardwareType) {
    case ARPHRD_ETHER:
      return 6;  // Ethernet
    case ARPHRD_LOOPBACK:
      return 24;  // software loopback
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_PRISM:
    case ARPHRD_IEEE80211_RADIOTAP:
      return 71;  // IEEE 802.11
    default:
      return 1;  // other
  }
}

// Mount points in /proc/self/mountinfo write blanks, tabs, line breaks and backslashes
// as three octal digits after a backslash.
QString UnescapeMountText(const QByteArray& AText) {
  QByteArray out;
  for (qsizetype i = 0; i < AText.size(); ++i) {
    // All three digits must lie inside the text, so a backslash near the end is kept as it stands.
    // "\040" gives 32, a blank; three octal digits can reach 511, hence the limit of one byte
    // below.
    if (AText[i] == '\\' && i + 3 < AText.size()) {
      bool ok = false;
      const int code = AText.mid(i + 1, 3).toInt(&ok, 8);
      if (ok && code < 256) {
        out.append(static_cast<char>(code));
        i += 3;
        continue;
      }
    }
    out.append(AText[i]);
  }
  // Decoded only once all bytes are restored, so a character of several bytes is converted whole.
  return QString::fromLocal8Bit(out);
}

// Filled only when FindMount returns true. Source is a device path for a disk file system, but may
// be a plain word such as "tmpfs" for others.
struct TMountEntry {
  QString MountPoint;
  QString FileSystem;
  QString Source;
};

// The mount that holds APath: the longest mount point the path lies under.
bool FindMount(const QString& APath, TMountEntry& AEntry) {
  QFile file(QStringLiteral("/proc/self/mountinfo"));
  if (!file.open(QIODevice::ReadOnly)) return false;
  bool found = false;
  const QList<QByteArray> lines = file.readAll().split('\n');
  for (const QByteArray& line : lines) {
    const QList<QByteArray> fields = line.split(' ');
    // The number of optional fields before the "-" varies, so the file system and source are
    // counted from the dash, while the mount point is at the fixed index 4.
    const qsizetype dash = fields.indexOf(QByteArray("-"));
    if (fields.size() < 5 || dash < 0 || dash + 2 >= fields.size()) continue;
    const QString mountPoint = UnescapeMountText(fields[4]);
    // The added slash keeps "/home" from claiming "/homework/a". The root is tested by itself,
    // since adding a slash to it would give "//".
    const bool under = APath == mountPoint || mountPoint == QLatin1String("/") ||
                       APath.startsWith(mountPoint + QLatin1Char('/'));
    // For "/home/a", "/home" (5 characters) replaces "/" (1). At equal length the later line wins,
    // which is the mount laid over an earlier one at the same point.
    if (!under || (found && mountPoint.size() < AEntry.MountPoint.size())) continue;
    AEntry.MountPoint = mountPoint;
    AEntry.FileSystem = UnescapeMountText(fields[dash + 1]);
    AEntry.Source = UnescapeMountText(fields[dash + 2]);
    found = true;
  }
  return found;
}

// udev writes the characters of a label it cannot use in a file name as "\xHH".
QString UnescapeLabel(const QByteArray& AName) {
  QByteArray out;
  for (qsizetype i = 0; i < AName.size(); ++i) {
    bool ok = false;
    const int code = AName.mid(i + 2, 2).toInt(&ok, 16);
    // The number counts only behind "\x" with both digits present: "My\x20Disk" becomes "My Disk".
    // Anything else is copied byte by byte.
    if (AName.mid(i, 2) == "\\x" && i + 3 < AName.size() && ok) {
      out.append(static_cast<char>(code));
      i += 3;
    } else {
      out.append(AName[i]);
    }
  }
  return QString::fromUtf8(out);
}

// The label udev lists for the block device, empty when it has none.
QString DeviceLabel(const QString& ASource) {
  if (!ASource.startsWith(QLatin1String("/dev/"))) return QString();
  // Both sides are resolved to the real device node, because the mount may name a link such as one
  // under /dev/mapper and the label entries are links too.
  const QString device = QFileInfo(ASource).canonicalFilePath();
  QDir labels(QStringLiteral("/dev/disk/by-label"));
  // The entries lead to block devices, which QDir lists only with the System filter.
  const QStringList names = labels.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
  for (const QString& name : names)
    if (QFileInfo(labels.filePath(name)).canonicalFilePath() == device)
      return UnescapeLabel(name.toLocal8Bit());
  return QString();
}

class TLinuxPlatform : public TSystemPlatform {
 public:
  bool OSVersion(TOSVersionData&) const override { return false; }

  QString ComputerName() const override { return HostName().section(QLatin1Char('.'), 0, 0); }

  QString LoginUserName() const override {
    struct passwd entry;
    struct passwd* result = nullptr;
    char buffer[4096];
    // A user without an entry gives 0 with a null result, so both are tested. The name points into
    // the local buffer and must be copied before returning.
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &result) != 0 || !result)
      return QString();
    return QString::fromLocal8Bit(result->pw_name);
  }

  void NetworkAdapters(std::vector<TAdapterData>& AList) const override {
    AList.clear();
    struct ifaddrs* addresses = nullptr;
    if (getifaddrs(&addresses) != 0) throw EApplicationError(SystemErrorText(errno));
    // Frees the list on every way out, including an exception while the adapters are being built.
    std::unique_ptr<struct ifaddrs, void (*)(struct ifaddrs*)> owner(addresses, freeifaddrs);
    if (!addresses)
      throw EApplicationError(QStringLiteral("ネットワークインターフェースが見つかりません"));
    // Each interface has one link-level entry with its hardware address and its flags.
    for (const struct ifaddrs* entry = addresses; entry; entry = entry->ifa_next) {
      // Entries without an address come with a null pointer. The IP entries of the same interface
      // are passed over, so it isn't listed once per address.
      if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET) continue;
      const auto* link = reinterpret_cast<const struct sockaddr_ll*>(entry->ifa_addr);
      TAdapterData adapter;
      adapter.Name = QString::fromLocal8Bit(entry->ifa_name);
      adapter.FriendlyName = adapter.Name;
      adapter.Description = adapter.Name;
      // The reported length can exceed the array that holds the address, so it is capped to what
      // can be read here.
      const int length = qMin<int>(link->sll_halen, sizeof link->sll_addr);
      adapter.PhysicalAddress =
          QByteArray(reinterpret_cast<const char*>(link->sll_addr), qMax(length, 0));
      adapter.IfType = AdapterType(link->sll_hatype);
      adapter.ConnectionType = 1;
      const bool operational = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
      adapter.OperStatus = operational ? aosUp : aosDown;
      adapter.Luid = static_cast<quint64>(link->sll_ifindex);
      AList.push_back(adapter);
    }
  }

  QString HostName() const override {
    char name[260] = {};
    // The last byte stays zero, so the name is terminated even if it fills the rest.
    if (gethostname(name, sizeof name - 1) != 0) return QString();
    return QString::fromLocal8Bit(name);
  }

  QString FirstIPv4Address(const QString& AHostName) const override {
    struct addrinfo hints = {};
    // Asking for IPv4 alone is what makes the sockaddr_in cast below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* result = nullptr;
    if (getaddrinfo(AHostName.toLocal8Bit().constData(), nullptr, &hints, &result) != 0 || !result)
      return QString();
    std::unique_ptr<struct addrinfo, void (*)(struct addrinfo*)> owner(result, freeaddrinfo);
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const struct sockaddr_in*>(result->ai_addr);
    if (!inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) return QString();
    return QString::fromLatin1(text);
  }

  bool Processes(std::vector<TProcessData>& AList) const override {
    AList.clear();
    QDir proc(QStringLiteral("/proc"));
    if (!proc.exists()) return false;
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
      bool ok = false;
      const qint64 pid = entry.toLongLong(&ok);
      // Drops entries such as "self" and "sys", which are not numbers.
      if (!ok || pid < 1) continue;
      TProcessData process;
      process.PID = pid;
      // The program file the process runs; unreadable for processes of other users.
      process.FullPath = QFile::symLinkTarget(proc.filePath(entry + QStringLiteral("/exe")));
      AList.push_back(process);
    }
    return true;
  }

  bool TerminateProcess(qint64 APID) const override {
    // kill gives 0 and negative IDs a meaning for whole process groups, so they must not reach it.
    // The cast comparison stops an ID too large for pid_t: 4294967297 would otherwise be cut to 1.
    if (APID < 1 || APID != static_cast<pid_t>(APID)) return false;
    return kill(static_cast<pid_t>(APID), SIGKILL) == 0;
  }

  bool Is64BitSystem() const override {
    struct utsname name;
    if (uname(&name) != 0) return false;
    const QByteArray machine(name.machine);
    // Names such as "x86_64" and "aarch64" contain "64"; the other two are 64-bit machines whose
    // names don't.
    return machine.contains("64") || machine == "s390x" || machine == "alpha";
  }

  quint64 TotalMemory() const override {
    struct sysinfo info;
    if (sysinfo(&info) != 0) throw EApplicationError(SystemErrorText(errno));
    // totalram counts units of mem_unit bytes. Widening it first keeps the product from
    // overflowing where unsigned long has 32 bits.
    return static_cast<quint64>(info.totalram) * info.mem_unit;
  }

  quint64 FreeMemory() const override {
    // What the kernel reckons can be handed out without swapping, page cache included.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
      const QList<QByteArray> lines = meminfo.readAll().split('\n');
      for (const QByteArray& line : lines) {
        if (!line.startsWith("MemAvailable:")) continue;
        bool ok = false;
        // The 13 characters of the key are cut off: "MemAvailable:  8000000 kB" leaves "8000000",
        // returned as 8,192,000,000 bytes. If the line is absent or unreadable, sysinfo answers
        // below with free memory that leaves out the page cache.
        const quint64 kib = line.mid(13).trimmed().split(' ').value(0).toULongLong(&ok);
        if (ok) return kib * 1024;
      }
    }
    struct sysinfo info;
    if (sysinfo(&info) != 0) throw EApplicationError(SystemErrorText(errno));
    return static_cast<quint64>(info.freeram) * info.mem_unit;
  }

  bool VolumeInformation(const QString& ADrive, TVolumeData& AData) const override {
    // FindMount compares path texts, so links must be resolved first. A path that doesn't exist
    // resolves to empty.
    const QString path = QFileInfo(ADrive).canonicalFilePath();
    if (path.isEmpty()) return false;
    struct statvfs stat;
    if (statvfs(path.toLocal8Bit().constData(), &stat) != 0) return false;
    // Reset only after statvfs succeeds, so a false result leaves the caller's data untouched.
    // Without a matching mount the serial is still returned, with label and file system empty.
    AData = TVolumeData();
    AData.Serial = static_cast<quint32>(stat.f_fsid);
    TMountEntry mount;
    if (FindMount(path, mount)) {
      AData.FileSystem = mount.FileSystem;
      AData.Label = DeviceLabel(mount.Source);
    }
    return true;
  }

  QString WindowsFolder() const override { return QString(); }

  // The browser is whichever of its Linux program names the PATH finds first; its version
  // is what "--version" prints ("Chromium 120.0.6099.224 built on Debian ...").
  bool ChromeInstalled(TChromeInstalledValues& AValues) const override {
    AValues = TChromeInstalledValues();
    for (const char* name :
         {"google-chrome-stable", "google-chrome", "chromium", "chromium-browser"}) {
      const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
      if (program.isEmpty()) continue;
      AValues.Installed = true;
      AValues.ProgramFile = program;
      AValues.InstallPath = QFileInfo(program).absolutePath();
      QProcess process;
      process.setProcessChannelMode(QProcess::MergedChannels);
      process.start(program, {QStringLiteral("--version")}, QIODevice::ReadOnly);
      // Also false when the program could not be started. The browser then still counts as
      // installed, with an empty version.
      if (process.waitForFinished(5000)) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("\\b(\\d+(?:\\.\\d+)+)\\b"))
                .match(QString::fromLocal8Bit(process.readAll()));
        if (match.hasMatch()) AValues.Version = match.captured(1);
      } else {
        process.kill();
        process.waitForFinished(1000);
      }
      return true;
    }
    return false;
  }
};

}  // namespace

TSystemPlatform& RunningSystemPlatform() {
  // Built on the first call and kept until the program ends, so the reference stays valid for
  // callers; C++ makes this first construction safe between threads.
  static TLinuxPlatform platform;
  return platform;
}

}  // namespace pelok
