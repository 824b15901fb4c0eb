/*
 * Enters the time-card forms into the screen registry, each under its class name as text. Those
 * texts are the link to the rest of the program: TimeCardMenuScreen, for example, returns
 * "TTimeCardListForm" for a command word, so a key changed here must be changed there too.
 */
#include "ui/timecards/timecardregistration.h"

#include "ui/timecards/adjustattendanceform.h"
#include "ui/timecards/attendanceform.h"
#include "ui/timecards/attendancelistform.h"
#include "ui/timecards/backuplistform.h"
#include "ui/timecards/staffcountform.h"
#include "ui/timecards/timecardadjustlogform.h"
#include "ui/timecards/timecardlistform.h"
#include "ui/timecards/timecardlocklistform.h"
#include "ui/timecards/timecardmenuform.h"
#include "ui/timecards/timecardsummaryform.h"

namespace pelok {

// The widget manager and the dialog registry stay unnamed because only screens are entered here.
void RegisterTimeCardScreens(TScreenRegistry& AScreens, TWidgetManager&, TDialogRegistry&) {
  AScreens.Register<TAdjustAttendanceForm>(QStringLiteral("TAdjustAttendanceForm"));
  AScreens.Register<TAttendanceForm>(QStringLiteral("TAttendanceForm"));
  AScreens.Register<TAttendanceListForm>(QStringLiteral("TAttendanceListForm"));
  AScreens.Register<TTimeCardListForm>(QStringLiteral("TTimeCardListForm"));
  AScreens.Register<TTimeCardLockListForm>(QStringLiteral("TTimeCardLockListForm"));
  AScreens.Register<TTimeCardAdjustLogForm>(QStringLiteral("TTimeCardAdjustLogForm"));
  // Spelled with a small c, like the class itself and unlike its neighbours.
  AScreens.Register<TTimecardSummaryForm>(QStringLiteral("TTimecardSummaryForm"));
  AScreens.Register<TStaffCountForm>(QStringLiteral("TStaffCountForm"));
  AScreens.Register<TBackupListForm>(QStringLiteral("TBackupListForm"));
  AScreens.Register<TCopyDataListForm>(QStringLiteral("TCopyDataListForm"));
  AScreens.Register<TTimeCardMenuForm>(QStringLiteral("TTimeCardMenuForm"));
}

}  // namespace pelok
