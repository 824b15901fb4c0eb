#include "ui/timecards/timecardregistration.h"

#include "ui/timecards/attendanceform.h"
#include "ui/timecards/attendancelistform.h"

namespace pelok {

void RegisterTimeCardScreens(TScreenRegistry& AScreens, TWidgetManager&, TDialogRegistry&) {
  AScreens.Register<TAttendanceForm>(QStringLiteral("TAttendanceForm"));
  AScreens.Register<TAttendanceListForm>(QStringLiteral("TAttendanceListForm"));
}

}  // namespace pelok
