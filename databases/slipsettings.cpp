/*
 * Moves slip settings between the Slip section of an ini file and plain structs. Each read takes
 * its fallbacks from a default-constructed struct, so a key the file lacks yields that struct's
 * initial value. The two groups of settings use different keys and can therefore share one file.
 */
#include "databases/slipsettings.h"

#include "databases/inifiles.h"

namespace pelok {

namespace {

// Shared by the reads and the write: under another name, values already stored would no longer be
// found and the defaults would apply.
const QString SlipSection = QStringLiteral("Slip");

}  // namespace

TLocalSlipSettings ReadLocalSlipSettings(const TCustomIniFile& AIni) {
  const TLocalSlipSettings defaults;
  TLocalSlipSettings result;
  result.MinStayMinutes =
      AIni.ReadInteger(SlipSection, QStringLiteral("MinStayMinutes"), defaults.MinStayMinutes);
  return result;
}

void WriteLocalSlipSettings(TCustomIniFile& AIni, const TLocalSlipSettings& AValue) {
  // Section and key must match the read above, or the written value would not come back.
  AIni.WriteInteger(SlipSection, QStringLiteral("MinStayMinutes"), AValue.MinStayMinutes);
}

TSlipSettings ReadSlipSettings(const TCustomIniFile& AIni) {
  // Fallbacks come from the struct's own initial values, so a default is changed there, not here.
  const TSlipSettings defaults;
  TSlipSettings result;
  result.AllowBefore =
      AIni.ReadBool(SlipSection, QStringLiteral("AllowBefore"), defaults.AllowBefore);
  result.AllowAfter = AIni.ReadBool(SlipSection, QStringLiteral("AllowAfter"), defaults.AllowAfter);
  result.UseSpecialOff =
      AIni.ReadBool(SlipSection, QStringLiteral("UseSpecialOff"), defaults.UseSpecialOff);
  result.ApplyLastMenus =
      AIni.ReadInteger(SlipSection, QStringLiteral("ApplyLastMenus"), defaults.ApplyLastMenus);
  result.NextReserveReasonKey = AIni.ReadString(SlipSection, QStringLiteral("NextReserveReasonKey"),
                                                defaults.NextReserveReasonKey);
  result.TotalPercentOffByItem = AIni.ReadBool(SlipSection, QStringLiteral("TotalPercentOffByItem"),
                                               defaults.TotalPercentOffByItem);
  result.MenuSheet = AIni.ReadString(SlipSection, QStringLiteral("MenuSheet"), defaults.MenuSheet);
  result.MaxItemStaffCount = AIni.ReadInteger(SlipSection, QStringLiteral("MaxItemStaffCount"),
                                              defaults.MaxItemStaffCount);
  return result;
}

}  // namespace pelok
