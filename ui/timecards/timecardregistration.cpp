#include "ui/timecards/timecardregistration.h"

#include "ui/timecards/attendanceform.h"
#include "ui/timecards/attendancelistform.h"
#include "ui/timecards/timecardadjustlogform.h"
#include "ui/timecards/timecardlistform.h"
#include "ui/timecards/timecardlocklistform.h"
#include "ui/timecards/timecardmenuform.h"

namespace pelok {

void RegisterTimeCardScreens(TScreenRegistry& AScreens, TWidgetManager&, TDialogRegistry&) {
  AScreens.Register<TAttendanceForm>(QStringLiteral("TAttendanceForm"));
  AScreens.Register<TAttendanceListForm>(QStringLiteral("TAttendanceListForm"));
  AScreens.Register<TTimeCardListForm>(QStringLiteral("TTimeCardListForm"));
  AScreens.Register<TTimeCardLockListForm>(QStringLiteral("TTimeCardLockListForm"));
  AScreens.Register<TTimeCardAdjustLogForm>(QStringLiteral("TTimeCardAdjustLogForm"));
  AScreens.Register<TTimeCardMenuForm>(QStringLiteral("TTimeCardMenuForm"));
}

}  // namespace pelok
