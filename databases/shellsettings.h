#pragma once
// The workstation's sections the start-up and the main window keep, each key and its default
// written once: the program's mode and the version it last ran, the shop it runs for, how
// often an idle connection is checked, the navigation menu, and the look of the screens.

#include <QString>

namespace pelok {

class TCustomIniFile;

// Application/Mode: "DEFAULT", or the time-card terminal's mode (the time-card page of the
// settings switches it; it takes effect at the next start).
struct TApplicationModeSettings {
  QString Mode = QStringLiteral("DEFAULT");
};
TApplicationModeSettings ReadApplicationModeSettings(const TCustomIniFile& AIni);
void WriteApplicationModeSettings(TCustomIniFile& AIni, const TApplicationModeSettings& AValue);

// Application/LastVersion: the version the main window last ran, as an integer (0 none).
struct TLastVersionSettings {
  int LastVersion = 0;
};
void WriteLastVersionSettings(TCustomIniFile& AIni, const TLastVersionSettings& AValue);

// Account/ShopID: the shop this workstation runs for, as chosen at the start.
struct TAccountShopSettings {
  int ShopID = 0;
};
void WriteAccountShopSettings(TCustomIniFile& AIni, const TAccountShopSettings& AValue);

// Database/CheckInterval: the seconds the program stays idle before it checks its
// connection.
struct TDatabaseCheckSettings {
  int CheckInterval = 600;
};
TDatabaseCheckSettings ReadDatabaseCheckSettings(const TCustomIniFile& AIni);

// LocalLog/StartUpTimes: whether the start's phases and their times go to the local log.
struct TStartUpLogSettings {
  bool StartUpTimes = false;
};
TStartUpLogSettings ReadStartUpLogSettings(const TCustomIniFile& AIni);

// Last/NaviWidth: the navigation menu's width.
struct TNaviWidthSettings {
  int NaviWidth = 200;
};
TNaviWidthSettings ReadNaviWidthSettings(const TCustomIniFile& AIni);

// Navigation/…: whether opening a group of the navigation menu closes the others (the menu's
// own switch), and the group left open.
struct TNavigationSettings {
  bool AutoExpand = false;
  QString LastExpanded = QStringLiteral("PanelFront");
};
TNavigationSettings ReadNavigationSettings(const TCustomIniFile& AIni);
void WriteNavigationAutoExpand(TCustomIniFile& AIni, bool AValue);

// UI/…: the screens' background colour (a colour name or number) and font.
struct TUISettings {
  QString DefaultBackgroundColor = QStringLiteral("clWindow");
  int DefaultFontSize = 10;
  QString DefaultFontName = QStringLiteral("メイリオ");
};
TUISettings ReadUISettings(const TCustomIniFile& AIni);

}  // namespace pelok
