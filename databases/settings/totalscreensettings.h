#pragma once
// The options the totals screens keep in the workstation's settings file, one section a
// screen, each key and its default written once. Each screen writes its options when they
// change; the keys one screen writes at different moments have writers of their own, so a
// write never stores a key the user did not set.

#include <QString>

namespace pelok {

class TCustomIniFile;
class TStringList;

// ApproachTotal/…: every category of the approach totals, also those without sales.
struct TApproachTotalSettings {
  bool ShowAllCategory = false;
};
TApproachTotalSettings ReadApproachTotalSettings(const TCustomIniFile& AIni);
void WriteApproachTotalSettings(TCustomIniFile& AIni, const TApproachTotalSettings& AValue);

// WeekTotal/…: the weekday and weekend summary columns of the day-of-week totals.
struct TWeekTotalSettings {
  bool ShowSummary = true;
};
TWeekTotalSettings ReadWeekTotalSettings(const TCustomIniFile& AIni);
void WriteWeekTotalSettings(TCustomIniFile& AIni, const TWeekTotalSettings& AValue);

// WorkTotal/…: what the work totals count (an index of the screen's kinds).
struct TWorkTotalSettings {
  int TotalType = 0;
};
TWorkTotalSettings ReadWorkTotalSettings(const TCustomIniFile& AIni);
void WriteWorkTotalSettings(TCustomIniFile& AIni, const TWorkTotalSettings& AValue);

// MenuTotal/…: the technique totals' staff kind and whether menus show their tax.
struct TMenuTotalSettings {
  int StaffType = 0;
  bool ShowMenuTax = false;
};
TMenuTotalSettings ReadMenuTotalSettings(const TCustomIniFile& AIni);
void WriteMenuTotalSettings(TCustomIniFile& AIni, const TMenuTotalSettings& AValue);
// Stores whether menus show their tax alone.
void WriteMenuTotalShowMenuTax(TCustomIniFile& AIni, const TMenuTotalSettings& AValue);

// TargetChart/…: the chart's scale fits the largest figure rather than the target.
struct TTargetChartSettings {
  bool FitMax = false;
};
TTargetChartSettings ReadTargetChartSettings(const TCustomIniFile& AIni);
void WriteTargetChartSettings(TCustomIniFile& AIni, const TTargetChartSettings& AValue);

// TargetChart/… of the shared settings' company row alone (TCompanySettingsView), the same
// for every shop: the items (comma text of their captions) the target chart shows for a shop
// and for a staff member. The chart writes each when the user picks it.
struct TTargetChartItems {
  QString ShopUsage = QStringLiteral(
      "技術客数,技術売上,店販売上,新規客数,カラー客数,パーマ客数,指名客数,次回予約客数");
  QString StaffUsage = ShopUsage;
};
TTargetChartItems ReadTargetChartItems(const TCustomIniFile& ACompany);
void WriteTargetChartShopItems(TCustomIniFile& ACompany, const TTargetChartItems& AValue);
void WriteTargetChartStaffItems(TCustomIniFile& ACompany, const TTargetChartItems& AValue);

// TargetTransition/…: the chart's direction and the figure it follows.
struct TTargetTransitionSettings {
  bool Vertical = false;
  QString ScoreKey = QStringLiteral("totalSales");
};
TTargetTransitionSettings ReadTargetTransitionSettings(const TCustomIniFile& AIni);
void WriteTargetTransitionSettings(TCustomIniFile& AIni, const TTargetTransitionSettings& AValue);

// SalesTransition/…: the chart's direction and figure (its caption; empty for the first),
// and the figures the list shows (comma text of captions; empty for the default ones).
struct TSalesTransitionSettings {
  bool IsVertical = false;
  QString GraphName;
  QString DisplayNames;
};
TSalesTransitionSettings ReadSalesTransitionSettings(const TCustomIniFile& AIni);
// The options: the direction and the chart's figure.
void WriteSalesTransitionSettings(TCustomIniFile& AIni, const TSalesTransitionSettings& AValue);
void WriteSalesTransitionDisplayNames(TCustomIniFile& AIni, const TSalesTransitionSettings& AValue);

// ShopRanking/…: the caption of the column the ranking was last sorted by, and the columns
// shown (comma text of captions; empty for all).
struct TShopRankingSettings {
  QString LastSort = QStringLiteral("総売上");
  QString DisplayCols;
};
TShopRankingSettings ReadShopRankingSettings(const TCustomIniFile& AIni);
void WriteShopRankingLastSort(TCustomIniFile& AIni, const TShopRankingSettings& AValue);
void WriteShopRankingDisplayCols(TCustomIniFile& AIni, const TShopRankingSettings& AValue);

// StaffRanking/…: as the shop ranking's, with the ranks shown (comma text of keys; empty for
// all), whether deleted members show, and whether the screen opens on the own shop.
struct TStaffRankingSettings {
  QString LastSort = QStringLiteral("総売上");
  QString DisplayCols;
  QString DisplayRanks;
  bool ShowDeleted = false;
  bool DefaultIsOwnStaff = false;
};
TStaffRankingSettings ReadStaffRankingSettings(const TCustomIniFile& AIni);
void WriteStaffRankingLastSort(TCustomIniFile& AIni, const TStaffRankingSettings& AValue);
void WriteStaffRankingDisplayCols(TCustomIniFile& AIni, const TStaffRankingSettings& AValue);
// What the display dialog sets: deleted members and the ranks.
void WriteStaffRankingDisplay(TCustomIniFile& AIni, const TStaffRankingSettings& AValue);
// The screen's options: the own shop at opening.
void WriteStaffRankingOptions(TCustomIniFile& AIni, const TStaffRankingSettings& AValue);
// StaffRanking.RankSelection/<name>: the rank selections the user saved under a name of
// their own (comma text of rank keys), as name=keys lines in the order stored.
void ReadRankSelections(const TCustomIniFile& AIni, TStringList& ALines);
bool RankSelectionExists(const TCustomIniFile& AIni, const QString& AName);
void WriteRankSelection(TCustomIniFile& AIni, const QString& AName, const QString& AKeys);
void DeleteRankSelection(TCustomIniFile& AIni, const QString& AName);

// Html/…: the HTML totals' public folder (relative to the program folder) and the style
// sheets and scripts every page links (comma text). Set in the store by hand.
struct THtmlTotalSettings {
  QString FolderName = QStringLiteral("public");
  QString StyleSheet = QStringLiteral("pelok-default.css, ionicons");
  QString Scripts;
};
THtmlTotalSettings ReadHtmlTotalSettings(const TCustomIniFile& AIni);

}  // namespace pelok
