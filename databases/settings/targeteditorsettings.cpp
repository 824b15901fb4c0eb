/*
 * Reads and writes one section key by key, with a default-constructed struct supplying the
 * fallback for each missing key. The reader takes six keys and the writer stores five, because the
 * name's font size is only read. The input type is the one value checked against a range on its
 * way in.
 */
#include "databases/settings/targeteditorsettings.h"

#include "databases/inifiles.h"

namespace pelok {

TTargetEditorSettings ReadTargetEditorSettings(const TCustomIniFile& AIni) {
  const QString section = QStringLiteral("TargetEditor");
  const TTargetEditorSettings defaults;
  TTargetEditorSettings result;
  result.NameFontSize =
      AIni.ReadInteger(section, QStringLiteral("NameFontSize"), defaults.NameFontSize);
  result.AvgIsAuto = AIni.ReadBool(section, QStringLiteral("AvgIsAuto"), defaults.AvgIsAuto);
  result.TotalIsAuto = AIni.ReadBool(section, QStringLiteral("TotalIsAuto"), defaults.TotalIsAuto);
  // Kept as a plain int until its range is checked: a stored 2 becomes itBoth, while 3 or -1 falls
  // back to itRate.
  const int type =
      AIni.ReadInteger(section, QStringLiteral("TechRateInputType"), defaults.TechRateInputType);
  result.TechRateInputType =
      type >= itCount && type <= itBoth ? TTechRateInputType(type) : defaults.TechRateInputType;
  result.ShopUsage = AIni.ReadString(section, QStringLiteral("ShopUsage"), defaults.ShopUsage);
  result.StaffUsage = AIni.ReadString(section, QStringLiteral("StaffUsage"), defaults.StaffUsage);
  return result;
}

void WriteTargetEditorSettings(TCustomIniFile& AIni, const TTargetEditorSettings& AValue) {
  const QString section = QStringLiteral("TargetEditor");
  AIni.WriteBool(section, QStringLiteral("AvgIsAuto"), AValue.AvgIsAuto);
  AIni.WriteBool(section, QStringLiteral("TotalIsAuto"), AValue.TotalIsAuto);
  // Stored as the enumerator's number (itCount 0, itRate 1, itBoth 2), so reordering the enum
  // would change what existing files mean.
  AIni.WriteInteger(section, QStringLiteral("TechRateInputType"), AValue.TechRateInputType);
  AIni.WriteString(section, QStringLiteral("ShopUsage"), AValue.ShopUsage);
  AIni.WriteString(section, QStringLiteral("StaffUsage"), AValue.StaffUsage);
}

}  // namespace pelok
