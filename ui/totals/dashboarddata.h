#pragma once
// The data of the home dashboard: one JSON object with the shop's figures of today, this
// month and last month, the month's progress against its target, the monthly sales of this
// and last year, the customers by age group and by sex over the last twelve months and the
// current month's cumulative target and actual sales per day. The chart objects use the
// data and option names of the charting library's version 2; the page moves what its
// version needs. Keys keep the order in which they are written here.

#include <QByteArray>
#include <QString>

namespace pelok {

class TCustomIniFile;
class TPelokDatabase;

struct TDashboardSource {
  TPelokDatabase* Database = nullptr;
  // The workstation's shop ("12_1").
  QString ShopKey;
  // Section Total, DisplayTaxType: the tax mode of a month without a target.
  const TCustomIniFile* LocalSetting = nullptr;
  bool IsVersionUp = false;
  QString Version;
};

// The JSON text, built for today of the program's clock.
QByteArray BuildDashboardData(const TDashboardSource& ASource);

// The marker the page holds inside a script element.
inline constexpr char DashboardMarker[] = "<!--DASHBOARDDATA-->";
// APage with every marker replaced by "var dashboard=" and AData (JSON text), whose "<", ">",
// "&", U+2028 and U+2029 are written as \u escapes: a name holding "</script>" or "<!--"
// stays text of the data and never ends or changes the script element.
QString InsertDashboardData(const QString& APage, const QByteArray& AData);
// AData (JSON text) escaped as InsertDashboardData writes it: a script expression of the
// same value.
QString DashboardScriptData(const QByteArray& AData);

}  // namespace pelok
