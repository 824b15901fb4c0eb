#pragma once
// The company's shared settings of the web reservation service: the time columns and
// capacities of its schedule screens ("Schedule") and the service account ("VESK"), each
// key and its default written once. The program only reads them.

#include <QString>

namespace pelok {

class TCustomIniFile;

// Schedule/…
struct TVeskScheduleSettings {
  // Minutes after midnight of the first time column ("7:00" in the store).
  int StartTime = 7 * 60;
  // Minutes after midnight at or after which no column starts ("23:00").
  int EndTime = 23 * 60;
  // Minutes per time column; a value below 1 reads as 15, as the time line reads its own.
  int Interval = 15;
  int MaxCapacity = 6;  // the highest value the value menu offers
  // How the shop's default capacity is counted (TMasterDatabase::GetVeskShopCapacity).
  int ShopCapacityType = 0;
};

TVeskScheduleSettings ReadVeskScheduleSettings(const TCustomIniFile& AIni);

// VESK/…
struct TVeskAccountSettings {
  QString Account;  // the shop's account name, a sub-domain of Domain
  QString Domain;   // the service's own domain; without it the shop has no address
};

TVeskAccountSettings ReadVeskAccountSettings(const TCustomIniFile& AIni);
// "https://" + account + "." + domain, with no path; empty without a domain.
QString VeskAddress(const TVeskAccountSettings& ASettings);

}  // namespace pelok
