#pragma once
// The workstation's sections the start-up and the main window keep, each key and its default
// written once: the program's mode and the version it last ran, the shop it runs for, how
// often an idle connection is checked, the main window's state and panels, the navigation
// menu, and the look of the screens.

#include <QString>
#include <QStringList>
#include <optional>

namespace pelok {

class TCustomIniFile;
class TStringList;

// Application/Mode: "DEFAULT", or the time-card terminal's mode (the time-card page of the
// settings switches it; it takes effect at the next start).
struct TApplicationModeSettings {
  QString Mode = QStringLiteral("DEFAULT");
};
TApplicationModeSettings ReadApplicationModeSettings(const TCustomIniFile& AIni);
void WriteApplicationModeSettings(TCustomIniFile& AIni, const TApplicationModeSettings& AValue);

// Application/Title: the program's title, as a workstation that becomes a time-card terminal
// stores it (the application object reads it with the program file's name as the default).
struct TApplicationTitleSettings {
  QString Title;
};
void WriteApplicationTitleSettings(TCustomIniFile& AIni, const TApplicationTitleSettings& AValue);

// Application/LastVersion: the version the main window last ran, as an integer (0 none).
struct TLastVersionSettings {
  int LastVersion = 0;
};
TLastVersionSettings ReadLastVersionSettings(const TCustomIniFile& AIni);
void WriteLastVersionSettings(TCustomIniFile& AIni, const TLastVersionSettings& AValue);

// Account/ShopID: the shop this workstation runs for, as chosen at the start.
struct TAccountShopSettings {
  int ShopID = 0;
};
TAccountShopSettings ReadAccountShopSettings(const TCustomIniFile& AIni);
void WriteAccountShopSettings(TCustomIniFile& AIni, const TAccountShopSettings& AValue);

// Account/UpdateKey: the key this workstation stamps its rows with; nothing when none is
// stored (the workstation then stamps them with its shop's key).
struct TAccountUpdateKeySettings {
  std::optional<QString> UpdateKey;
};
TAccountUpdateKeySettings ReadAccountUpdateKeySettings(const TCustomIniFile& AIni);

// Database/CheckInterval: how long the program stays idle before it checks its connection
// (stored in seconds, 10 to 86,400). A value outside that range leaves the default and a line
// in Problems.
struct TDatabaseCheckSettings {
  qint64 CheckIntervalMS = 600 * 1000;
  QStringList Problems;
};
TDatabaseCheckSettings ReadDatabaseCheckSettings(const TCustomIniFile& AIni);

// LocalLog/StartUpTimes: whether the start's phases and their times go to the local log.
struct TStartUpLogSettings {
  bool StartUpTimes = false;
};
TStartUpLogSettings ReadStartUpLogSettings(const TCustomIniFile& AIni);

// Application/SupportUrl: the support page the main window opens (the application object
// reads it with the program file's address as the default).
struct TSupportUrlSettings {
  QString SupportUrl;
};
TSupportUrlSettings ReadSupportUrlSettings(const TCustomIniFile& AIni);

// Last/…: the main window's state at the start (0 normal, 1 minimised, else maximised) and
// the widths of the navigation menu and of the widget panel.
struct TLastSettings {
  int WindowState = 2;
  int NaviWidth = 200;
  int WidgetWidth = 280;
};
TLastSettings ReadLastSettings(const TCustomIniFile& AIni);

// LabelActiveForm/…: the font of the active screen's name in the main window's tool bar.
struct TActiveFormLabelSettings {
  int FontSize = 12;
  bool Bold = false;
};
TActiveFormLabelSettings ReadActiveFormLabelSettings(const TCustomIniFile& AIni);

// Notification/…: whether the main window's notice panel looks for notices, and how often
// (Interval, stored in milliseconds, 500 to 3,600,000: a shorter one would read the notices
// without pause). A value outside that range leaves the default and a line in Problems.
struct TNotificationSettings {
  qint64 IntervalMS = 3000;
  bool Enabled = true;
  QStringList Problems;
};
TNotificationSettings ReadNotificationSettings(const TCustomIniFile& AIni);

// Navigation/…: whether opening a group of the navigation menu closes the others (the menu's
// own switch), and the group left open.
struct TNavigationSettings {
  bool AutoExpand = false;
  QString LastExpanded = QStringLiteral("PanelFront");
};
TNavigationSettings ReadNavigationSettings(const TCustomIniFile& AIni);
void WriteNavigationAutoExpand(TCustomIniFile& AIni, bool AValue);
// NavigationCollapsed/<APanel>: whether a group of the navigation menu (by its object name)
// was left closed, where opening one leaves the others as they are; open when not stored.
bool ReadNavigationCollapsed(const TCustomIniFile& AIni, const QString& APanel);
void WriteNavigationCollapsed(TCustomIniFile& AIni, const QString& APanel, bool AValue);

// UI/…: the screens' background colour (a colour name or number) and font.
struct TUISettings {
  QString DefaultBackgroundColor = QStringLiteral("clWindow");
  int DefaultFontSize = 10;
  QString DefaultFontName = QStringLiteral("メイリオ");
};
TUISettings ReadUISettings(const TCustomIniFile& AIni);

// StartUp/…: the programs the start runs, as program=parameters lines in the order stored
// (set in the file by hand).
void ReadStartUpPrograms(const TCustomIniFile& AIni, TStringList& ALines);

}  // namespace pelok
