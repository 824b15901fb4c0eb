/*
 * Opens the drawer by one of two exclusive routes, so a named program that fails to start is
 * logged and the serial port is not tried instead.
 */
#include "ui/front/tilldrawer.h"

#include <QString>

#include "databases/inifiles.h"
#include "databases/settings/cashdrawersettings.h"
#include "devices/cashdrawer.h"
#include "lib/fileutils.h"
#include "lib/logs.h"
#include "ui/toolkit/seams.h"

namespace pelok {

void OpenTillDrawer(const TCustomIniFile& ALocal, TLog* ALocalLog) {
  const TCashRegisterSettings till = ReadCashRegisterSettings(ALocal);
  if (!till.CallAppName.isEmpty()) {
    const QString program = ExpandSettingPath(till.CallAppName);
    // The start is attempted with or without a log; a null ALocalLog only drops the message.
    if (!ProcessLauncher().StartProgram(program, {}) && ALocalLog)
      ALocalLog->AddError(QStringLiteral("レジのプログラムを起動できませんでした: ") + program, 0);
    return;
  }
  const TCashDrawerSettings drawer = ReadCashDrawerSettings(ALocal);
  QString message;
  if (!OpenCashDrawer(drawer.Port, drawer.Command, message) && ALocalLog)
    ALocalLog->AddError(message, 0);
}

}  // namespace pelok
