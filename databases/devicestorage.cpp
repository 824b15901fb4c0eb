// Workstations of the common database: the device row each workstation keeps of itself.

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/fieldvalues.h"
#include "databases/settings/localsettings.h"
#include "databases/storagerows.h"
#include "lib/deviceinfo.h"
#include "lib/sqltext.h"

namespace pelok {

// The row is found by the account's company and the device ID already in ADevice, so the caller
// sets that ID first. Returns 1 for a row found and 0 for none, in which case ADevice stays
// untouched. Only the name, register time, description and memo are taken over; columns such as
// osName or localIP are not copied, and ADevice keeps its own values for them.
int TCommonDatabase::LoadDeviceInformation(TDeviceInfo& ADevice) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM device WHERE companyID=:COMPANYID AND deviceID=:ID"),
             {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
              {QStringLiteral("ID"), ADevice.DeviceID()}});
  if (rows.RecordCount() == 0) return 0;
  const TRowReader reader(rows);
  ADevice.SetName(reader.Str(QStringLiteral("name")));
  // SaveDeviceInformation writes this time back with the whole row, so a device saved without
  // being loaded first stores the register time ADevice happens to hold.
  ADevice.SetRegisterTime(reader.Time(QStringLiteral("registerTime")));
  ADevice.SetDescription(reader.Str(QStringLiteral("description")));
  ADevice.SetMemo(reader.Str(QStringLiteral("memo")));
  return 1;
}

// REPLACE swaps out the whole row that has the same key instead of changing single columns. Each
// listed column therefore gets what ADevice holds now, even where that is empty, and status goes
// back to 0. The settings text passes through TextWithoutPasswords before it is bound, so the raw
// text is not what the column receives. A new column must be added to the column list, the VALUES
// list and the parameters alike.
int TCommonDatabase::SaveDeviceInformation(const TDeviceInfo& ADevice) {
  return static_cast<int>(ExecSQL(
      QStringLiteral(
          "REPLACE INTO device(companyID,deviceID,deviceName,name,description,status,kind,"
          "isDBHost,osName,osType,osArchitecture,cpu,memory,macAddress,localIP,globalIP,"
          "globalName,screenWidth,screenHeight,screenDpi,pelokVersionID,localSetting,memo,"
          "deleted,updateKey,registerTime,updateTime)\r\nVALUES(:COMPANYID,:ID,:DEVICENAME,"
          ":NAME,:DESCRIPTION,0,:KIND,:DBHOST,:OSNAME,:OSTYPE,:ARCH,:CPU,:MEMORY,:MAC,:LOCALIP,"
          ":GLOBALIP,:GLOBALNAME,:WIDTH,:HEIGHT,:DPI,:VERSION,:SETTING,:MEMO,:DELETED,"
          ":UPDATEKEY,:REGISTERED,NOW() )"),
      {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
       {QStringLiteral("ID"), ADevice.DeviceID()},
       {QStringLiteral("DEVICENAME"), ADevice.DeviceName()},
       {QStringLiteral("NAME"), ADevice.Name()},
       {QStringLiteral("DESCRIPTION"), ADevice.Description()},
       {QStringLiteral("KIND"), static_cast<int>(ADevice.Kind())},
       {QStringLiteral("DBHOST"), ADevice.IsDBHost() ? 1 : 0},
       {QStringLiteral("OSNAME"), ADevice.OSName()},
       {QStringLiteral("OSTYPE"), static_cast<int>(ADevice.OSType())},
       {QStringLiteral("ARCH"), ADevice.Is64bit() ? QStringLiteral("x64") : QStringLiteral("i386")},
       {QStringLiteral("CPU"), ADevice.CPU()},
       {QStringLiteral("MEMORY"), ADevice.Memory()},
       {QStringLiteral("MAC"), ADevice.MacAddress()},
       {QStringLiteral("LOCALIP"), ADevice.LocalIP()},
       {QStringLiteral("GLOBALIP"), ADevice.GlobalIP()},
       {QStringLiteral("GLOBALNAME"), ADevice.GlobalName()},
       {QStringLiteral("WIDTH"), ADevice.ScreenWidth()},
       {QStringLiteral("HEIGHT"), ADevice.ScreenHeight()},
       {QStringLiteral("DPI"), ADevice.ScreenDPI()},
       {QStringLiteral("VERSION"), ADevice.PelokVersionID()},
       {QStringLiteral("SETTING"), TLocalSetting::TextWithoutPasswords(ADevice.LocalSettingText())},
       {QStringLiteral("MEMO"), ADevice.Memo()},
       {QStringLiteral("DELETED"), ADevice.Deleted() ? 1 : 0},
       {QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()},
       {QStringLiteral("REGISTERED"), SqlDateTime(ADevice.RegisterTime())}}));
}

}  // namespace pelok
