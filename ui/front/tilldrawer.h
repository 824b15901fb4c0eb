#pragma once
// Opening the till's drawer: the program the settings name (CashRegister/CallAppName,
// relative to the program folder) through the process launcher, else the command on the
// drawer's serial port (CashDrawer/Port and Command). A failure is a line in the local log,
// never a box.

class QString;

namespace pelok {

class TCustomIniFile;
class TLog;

void OpenTillDrawer(const TCustomIniFile& ALocal, TLog* ALocalLog);

}  // namespace pelok
