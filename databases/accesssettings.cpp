/*
 * Turns the ini sections AccessControl and CourseMenu into settings structs, one function per
 * section, keeping no state between calls.
 */
#include "databases/accesssettings.h"

#include "databases/inifiles.h"

namespace pelok {

TAccessControlSettings ReadAccessControlSettings(const TCustomIniFile& AIni) {
  const QString section = QStringLiteral("AccessControl");
  // A default-built struct supplies the fallback for each key, so the defaults stay in one place,
  // with the type, and an absent key leaves them in force.
  const TAccessControlSettings defaults;
  TAccessControlSettings result;
  result.AllowShopSelect =
      AIni.ReadBool(section, QStringLiteral("AllowShopSelect"), defaults.AllowShopSelect);
  result.AllowMasterEdit =
      AIni.ReadBool(section, QStringLiteral("AllowMasterEdit"), defaults.AllowMasterEdit);
  return result;
}

TCourseMenuSettings ReadCourseMenuSettings(const TCustomIniFile& AIni) {
  const TCourseMenuSettings defaults;
  TCourseMenuSettings result;
  result.ManagedByShop = AIni.ReadBool(QStringLiteral("CourseMenu"),
                                       QStringLiteral("ManagedByShop"), defaults.ManagedByShop);
  return result;
}

}  // namespace pelok
