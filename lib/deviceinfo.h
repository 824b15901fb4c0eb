#pragma once
// The workstation the program runs on: identifier, names, operating system, hardware,
// network addresses, screen, program version, local settings text and the Chrome
// browser found on it. The application object owns one; the data layer stores it.

#include <QString>
#include <memory>

#include "lib/baseobject.h"
#include "lib/object.h"

namespace pelok {

enum TDeviceKind : int { dkPc, dkTablet, dkSmartPhone };
enum TOSType : int { osWindows, osMac, osLinux, osAndroid, osiOS };

// The Chrome browser found on the workstation.
class TChromeInfo : public TObject {
 public:
  bool Installed = false;
  QString InstallPath;
  QString Version;

  // "version (path)" when installed, else "not installed".
  QString Information() const;
};

class TDeviceInfo : public TBaseObject {
  PELOK_ENTITY(TDeviceInfo)

 public:
  TDeviceInfo();
  ~TDeviceInfo() override;

  // The device fields from another TDeviceInfo (not the version, the settings text or
  // the Chrome information), then the base fields from any business object.
  void Assign(const TObject* Source) override;
  // The device fields (texts exactly) and the base comparison; another class is never
  // equal. The version, the settings text and the Chrome information take no part.
  bool Equals(const TObject* Obj) const override;

  // The key is the device identifier.
  QString GetKey() const override { return FDeviceID; }
  void SetKey(const QString& AValue) override;

  // True for "localhost", "127.0.0.1" and the device's own LocalIP, compared exactly.
  bool IsLocalHost(const QString& AHostName) const;

  const QString& DeviceID() const { return FDeviceID; }
  void SetDeviceID(const QString& AValue) { FDeviceID = AValue; }
  const QString& DeviceName() const { return FDeviceName; }
  void SetDeviceName(const QString& AValue) { FDeviceName = AValue; }
  const QString& Description() const { return FDescription; }
  void SetDescription(const QString& AValue) { FDescription = AValue; }
  TDeviceKind Kind() const { return FKind; }
  void SetKind(TDeviceKind AValue) { FKind = AValue; }
  const QString& UserName() const { return FUserName; }
  void SetUserName(const QString& AValue) { FUserName = AValue; }
  bool IsDBHost() const { return FIsDBHost; }
  void SetIsDBHost(bool AValue) { FIsDBHost = AValue; }
  const QString& OSName() const { return FOSName; }
  void SetOSName(const QString& AValue) { FOSName = AValue; }
  TOSType OSType() const { return FOSType; }
  void SetOSType(TOSType AValue) { FOSType = AValue; }
  bool Is64bit() const { return FIs64bit; }
  void SetIs64bit(bool AValue) { FIs64bit = AValue; }
  const QString& CPU() const { return FCPU; }
  void SetCPU(const QString& AValue) { FCPU = AValue; }
  // Total physical memory in bytes.
  qint64 Memory() const { return FMemory; }
  void SetMemory(qint64 AValue) { FMemory = AValue; }
  const QString& MacAddress() const { return FMacAddress; }
  void SetMacAddress(const QString& AValue) { FMacAddress = AValue; }
  const QString& LocalIP() const { return FLocalIP; }
  void SetLocalIP(const QString& AValue) { FLocalIP = AValue; }
  // The address as the online service sees it.
  const QString& GlobalIP() const { return FGlobalIP; }
  void SetGlobalIP(const QString& AValue) { FGlobalIP = AValue; }
  const QString& GlobalName() const { return FGlobalName; }
  void SetGlobalName(const QString& AValue) { FGlobalName = AValue; }
  int ScreenWidth() const { return FScreenWidth; }
  void SetScreenWidth(int AValue) { FScreenWidth = AValue; }
  int ScreenHeight() const { return FScreenHeight; }
  void SetScreenHeight(int AValue) { FScreenHeight = AValue; }
  int ScreenDPI() const { return FScreenDPI; }
  void SetScreenDPI(int AValue) { FScreenDPI = AValue; }
  // The program version as an integer.
  int PelokVersionID() const { return FPelokVersionID; }
  void SetPelokVersionID(int AValue) { FPelokVersionID = AValue; }
  // The local settings file's text with a section listing the program folder's files.
  const QString& LocalSettingText() const { return FLocalSettingText; }
  void SetLocalSettingText(const QString& AValue) { FLocalSettingText = AValue; }
  TChromeInfo& Chrome() { return *FChrome; }
  const TChromeInfo& Chrome() const { return *FChrome; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  QString FGlobalIP;
  qint64 FMemory = 0;
  bool FIsDBHost = false;
  QString FGlobalName;
  QString FDeviceName;
  QString FMacAddress;
  TOSType FOSType = osWindows;
  TDeviceKind FKind = dkPc;
  QString FDescription;
  QString FLocalIP;
  QString FOSName;
  QString FDeviceID;
  QString FCPU;
  bool FIs64bit = false;
  qint32 FScreenDPI = 0;
  qint32 FScreenHeight = 0;
  qint32 FScreenWidth = 0;
  QString FUserName;
  qint32 FPelokVersionID = 0;
  QString FLocalSettingText;
  std::unique_ptr<TChromeInfo> FChrome;
};

}  // namespace pelok
