#pragma once
// Two sections of the workstation's settings file that say how the till's drawer opens after
// a payment, each key and its default written once: by a program of the till's maker
// ("CashRegister") or by a command on a serial port ("CashDrawer").

#include <QString>

namespace pelok {

class TCustomIniFile;

// CashRegister/…
struct TCashRegisterSettings {
  // Whether a payment opens the drawer at all.
  bool EnabledOpen = false;
  // The program that opens it; empty to send the command of TCashDrawerSettings.
  QString CallAppName;
  // The font size of the cash register widget's figure (set by hand).
  int CashFontSize = 14;
};

TCashRegisterSettings ReadCashRegisterSettings(const TCustomIniFile& AIni);

// CashDrawer/…
struct TCashDrawerSettings {
  QString Port = QStringLiteral("COM3");
  // BEL, the command most drawers open on (an empty command sends it as well).
  QString Command = QString(QChar(7));
};

TCashDrawerSettings ReadCashDrawerSettings(const TCustomIniFile& AIni);

}  // namespace pelok
