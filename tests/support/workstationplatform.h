#pragma once
// The workstation "FRONT" as the system routines read it (app/sysinfo.h), for the tests of
// screens and commands that ask: no process listed, none ended, 8 GiB of memory. A test
// overrides what it looks at and installs it with TSystemPlatformOverride.

#include "app/sysinfo.h"

namespace pelok::test {

class TWorkstationPlatform : public TSystemPlatform {
 public:
  bool OSVersion(TOSVersionData&) const override { return false; }
  QString ComputerName() const override { return QStringLiteral("FRONT"); }
  QString LoginUserName() const override { return QStringLiteral("staff"); }
  void NetworkAdapters(std::vector<TAdapterData>&) const override {}
  QString HostName() const override { return QStringLiteral("FRONT"); }
  QString FirstIPv4Address(const QString&) const override { return QString(); }
  bool Processes(std::vector<TProcessData>&) const override { return false; }
  bool TerminateProcess(qint64) const override { return false; }
  bool Is64BitSystem() const override { return true; }
  quint64 TotalMemory() const override { return 8ull << 30; }
  quint64 FreeMemory() const override { return 3ull << 29; }
  bool VolumeInformation(const QString&, TVolumeData& AData) const override {
    AData.Serial = 0x1A2B3C4D;
    return true;
  }
  QString WindowsFolder() const override { return QString(); }
  bool ChromeInstalled(TChromeInstalledValues&) const override { return false; }
};

}  // namespace pelok::test
