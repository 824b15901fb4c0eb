#include "databases/slipsettings.h"

#include "databases/inifiles.h"

namespace pelok {

namespace {

const QString Section = QStringLiteral("Slip");

}  // namespace

TLocalSlipSettings ReadLocalSlipSettings(const TCustomIniFile& AIni) {
  const TLocalSlipSettings defaults;
  TLocalSlipSettings result;
  result.MinStayMinutes =
      AIni.ReadInteger(Section, QStringLiteral("MinStayMinutes"), defaults.MinStayMinutes);
  return result;
}

void WriteLocalSlipSettings(TCustomIniFile& AIni, const TLocalSlipSettings& AValue) {
  AIni.WriteInteger(Section, QStringLiteral("MinStayMinutes"), AValue.MinStayMinutes);
}

TSlipSettings ReadSlipSettings(const TCustomIniFile& AIni) {
  const TSlipSettings defaults;
  TSlipSettings result;
  result.AllowBefore = AIni.ReadBool(Section, QStringLiteral("AllowBefore"), defaults.AllowBefore);
  result.AllowAfter = AIni.ReadBool(Section, QStringLiteral("AllowAfter"), defaults.AllowAfter);
  result.UseSpecialOff =
      AIni.ReadBool(Section, QStringLiteral("UseSpecialOff"), defaults.UseSpecialOff);
  result.ApplyLastMenus =
      AIni.ReadInteger(Section, QStringLiteral("ApplyLastMenus"), defaults.ApplyLastMenus);
  result.NextReserveReasonKey = AIni.ReadString(Section, QStringLiteral("NextReserveReasonKey"),
                                                defaults.NextReserveReasonKey);
  result.TotalPercentOffByItem = AIni.ReadBool(Section, QStringLiteral("TotalPercentOffByItem"),
                                               defaults.TotalPercentOffByItem);
  result.MenuSheet = AIni.ReadString(Section, QStringLiteral("MenuSheet"), defaults.MenuSheet);
  result.MaxItemStaffCount =
      AIni.ReadInteger(Section, QStringLiteral("MaxItemStaffCount"), defaults.MaxItemStaffCount);
  return result;
}

}  // namespace pelok
