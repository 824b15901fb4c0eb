/*
 * Copies, compares and stores the description of one device. Assign, Equals, SaveToJson and
 * LoadFromJson go through the same eighteen fields and also call their TBaseObject counterparts,
 * so a new device field has to be added to all four. JSON leaves out the same members that Assign
 * and Equals do: the program version, the settings text and the Chrome details.
 */
#include "lib/deviceinfo.h"

namespace pelok {

// Installed alone decides: while it is false, a Version or InstallPath left in the object is not
// shown.
QString TChromeInfo::Information() const {
  if (!Installed) return QStringLiteral("not installed");
  return Version + QStringLiteral(" (") + InstallPath + QLatin1Char(')');
}

// The Chrome object is created here and lives as long as the device, which lets both Chrome()
// accessors dereference the pointer without a null test.
TDeviceInfo::TDeviceInfo() : FChrome(std::make_unique<TChromeInfo>()) {}

TDeviceInfo::~TDeviceInfo() = default;

// GetKey answers from FDeviceID, so the second assignment is the one that makes the new key
// visible to callers.
void TDeviceInfo::SetKey(const QString& AValue) {
  TBaseObject::SetKey(AValue);
  FDeviceID = AValue;
}

void TDeviceInfo::Assign(const TObject* Source) {
  // The cast yields null for a null Source or one of another class; the device fields then keep
  // their values and only the base call below runs.
  if (const auto* src = dynamic_cast<const TDeviceInfo*>(Source)) {
    FDeviceID = src->FDeviceID;
    FDeviceName = src->FDeviceName;
    FDescription = src->FDescription;
    FUserName = src->FUserName;
    FKind = src->FKind;
    FOSType = src->FOSType;
    FOSName = src->FOSName;
    FIs64bit = src->FIs64bit;
    FCPU = src->FCPU;
    FMemory = src->FMemory;
    FIsDBHost = src->FIsDBHost;
    FMacAddress = src->FMacAddress;
    FLocalIP = src->FLocalIP;
    FGlobalIP = src->FGlobalIP;
    FGlobalName = src->FGlobalName;
    FScreenWidth = src->FScreenWidth;
    FScreenHeight = src->FScreenHeight;
    FScreenDPI = src->FScreenDPI;
  }
  TBaseObject::Assign(Source);
}

// A null Obj fails the cast too and compares as different.
bool TDeviceInfo::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TDeviceInfo*>(Obj);
  if (!other) return false;
  return FDeviceID == other->FDeviceID && FDeviceName == other->FDeviceName &&
         FDescription == other->FDescription && FUserName == other->FUserName &&
         FKind == other->FKind && FOSType == other->FOSType && FOSName == other->FOSName &&
         FIs64bit == other->FIs64bit && FCPU == other->FCPU && FMemory == other->FMemory &&
         FIsDBHost == other->FIsDBHost && FMacAddress == other->FMacAddress &&
         FLocalIP == other->FLocalIP && FGlobalIP == other->FGlobalIP &&
         FGlobalName == other->FGlobalName && FScreenWidth == other->FScreenWidth &&
         FScreenHeight == other->FScreenHeight && FScreenDPI == other->FScreenDPI &&
         TBaseObject::Equals(Obj);
}

// No name is resolved: another spelling of the loopback address, such as "::1", gives false unless
// it is the stored LocalIP.
bool TDeviceInfo::IsLocalHost(const QString& AHostName) const {
  return AHostName == QLatin1String("localhost") || AHostName == QLatin1String("127.0.0.1") ||
         AHostName == FLocalIP;
}

// The names written here must match those in LoadFromJson. Both enumerations are stored as their
// ordinals, so reordering their values would change the meaning of stored records.
void TDeviceInfo::SaveToJson() const {
  TBaseObject::SaveToJson();
  WriteJsonString("DeviceID", FDeviceID);
  WriteJsonString("DeviceName", FDeviceName);
  WriteJsonString("Description", FDescription);
  WriteJsonString("UserName", FUserName);
  WriteJsonInteger("Kind", FKind);
  WriteJsonInteger("OSType", FOSType);
  WriteJsonString("OSName", FOSName);
  WriteJsonBool("Is64bit", FIs64bit);
  WriteJsonString("CPU", FCPU);
  WriteJsonInt64("Memory", FMemory);
  WriteJsonBool("IsDBHost", FIsDBHost);
  WriteJsonString("MacAddress", FMacAddress);
  WriteJsonString("LocalIP", FLocalIP);
  WriteJsonString("GlobalIP", FGlobalIP);
  WriteJsonString("GlobalName", FGlobalName);
  WriteJsonInteger("ScreenWidth", FScreenWidth);
  WriteJsonInteger("ScreenHeight", FScreenHeight);
  WriteJsonInteger("ScreenDPI", FScreenDPI);
}

void TDeviceInfo::LoadFromJson() {
  TBaseObject::LoadFromJson();
  // Each read passes the present field value as its fallback.
  FDeviceID = ReadJsonString("DeviceID", FDeviceID);
  FDeviceName = ReadJsonString("DeviceName", FDeviceName);
  FDescription = ReadJsonString("Description", FDescription);
  FUserName = ReadJsonString("UserName", FUserName);
  // An ordinal outside the enumeration keeps the field: it names no known kind.
  const int kind = ReadJsonInteger("Kind", FKind);
  // Valid ordinals run from 0 to 2: a stored 1 becomes dkTablet, a stored 3 changes nothing. A
  // value added after dkSmartPhone needs this upper bound moved.
  if (kind >= dkPc && kind <= dkSmartPhone) FKind = TDeviceKind(kind);
  const int osType = ReadJsonInteger("OSType", FOSType);
  // Same test with the range 0 to 4; it comes before the cast because the cast itself checks
  // nothing.
  if (osType >= osWindows && osType <= osiOS) FOSType = TOSType(osType);
  FOSName = ReadJsonString("OSName", FOSName);
  FIs64bit = ReadJsonBool("Is64bit", FIs64bit);
  FCPU = ReadJsonString("CPU", FCPU);
  FMemory = ReadJsonInt64("Memory", FMemory);
  FIsDBHost = ReadJsonBool("IsDBHost", FIsDBHost);
  FMacAddress = ReadJsonString("MacAddress", FMacAddress);
  FLocalIP = ReadJsonString("LocalIP", FLocalIP);
  FGlobalIP = ReadJsonString("GlobalIP", FGlobalIP);
  FGlobalName = ReadJsonString("GlobalName", FGlobalName);
  FScreenWidth = ReadJsonInteger("ScreenWidth", FScreenWidth);
  FScreenHeight = ReadJsonInteger("ScreenHeight", FScreenHeight);
  FScreenDPI = ReadJsonInteger("ScreenDPI", FScreenDPI);
}

}  // namespace pelok
