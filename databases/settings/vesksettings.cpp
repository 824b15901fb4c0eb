/*
 * Reads the schedule and account settings of the web reservation service and builds the shop's
 * address from the account. Times are stored as text but handed out as minutes after midnight, and
 * unusable times or intervals are replaced by the struct's defaults.
 */
#include "databases/settings/vesksettings.h"

#include "databases/inifiles.h"
#include "lib/formats.h"
#include "lib/hmtime.h"

namespace pelok {

namespace {

// A time of day written as "H:mm"; ADefault when the text is none.
int ReadMinutes(const TCustomIniFile& AIni, const QString& ASection, const QString& AIdent,
                int ADefault) {
  TDateTime time = 0;
  // Success is judged by the return value, not by the time, so midnight counts as a valid 0;
  // "7:30" gives 450.
  if (!TryStrToTime(AIni.ReadString(ASection, AIdent, QString()), time)) return ADefault;
  return THMTime(time).AsMinutes();
}

}  // namespace

TVeskScheduleSettings ReadVeskScheduleSettings(const TCustomIniFile& AIni) {
  const QString section = QStringLiteral("Schedule");
  // An untouched copy that supplies the fallbacks, so the default numbers stay in the struct
  // alone.
  const TVeskScheduleSettings defaults;
  TVeskScheduleSettings result;
  result.StartTime = ReadMinutes(AIni, section, QStringLiteral("StartTime"), defaults.StartTime);
  result.EndTime = ReadMinutes(AIni, section, QStringLiteral("EndTime"), defaults.EndTime);
  result.Interval = AIni.ReadInteger(section, QStringLiteral("Interval"), defaults.Interval);
  // A stored 0 or -5 becomes 15, since columns need a positive width.
  if (result.Interval < 1) result.Interval = defaults.Interval;
  result.MaxCapacity =
      AIni.ReadInteger(section, QStringLiteral("MaxCapacity"), defaults.MaxCapacity);
  result.ShopCapacityType =
      AIni.ReadInteger(section, QStringLiteral("ShopCapacityType"), defaults.ShopCapacityType);
  return result;
}

TVeskAccountSettings ReadVeskAccountSettings(const TCustomIniFile& AIni) {
  const QString section = QStringLiteral("VESK");
  TVeskAccountSettings result;
  result.Account = AIni.ReadString(section, QStringLiteral("Account"), QString());
  result.Domain = AIni.ReadString(section, QStringLiteral("Domain"), QString());
  return result;
}

QString VeskAddress(const TVeskAccountSettings& ASettings) {
  // A domain of blanks alone counts as none. The account is not trimmed.
  const QString domain = ASettings.Domain.trimmed();
  if (domain.isEmpty()) return QString();
  // An empty account leaves the dot in front of the domain: shown and encoded unchanged.
  return QStringLiteral("https://") + ASettings.Account + QLatin1Char('.') + domain;
}

}  // namespace pelok
