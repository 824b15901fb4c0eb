// Screens are set up once and kept for the session; what a screen reads of the settings while
// it sets itself up it reads again at its next showing once the program changed a setting,
// so a change made meanwhile (another screen's options, the settings dialog) reaches a
// screen made earlier without a restart.

#include <gtest/gtest.h>

#include <QSpinBox>
#include <functional>

#include "databases/settings/attendancesettings.h"
#include "databases/settings/localsettings.h"
#include "lib/periods.h"
#include "lib/shops.h"
#include "tests/programs/programshell.h"
#include "ui/common/customtotalizationform.h"

namespace pelok {
namespace {

class ScreenSettingsTest : public test::TProgramShellTest {
 protected:
  void SetUp() override {
    TProgramShellTest::SetUp();
    if (HasFatalFailure()) return;
    SaveHeadOffice(QStringLiteral("本店"));
    FBoxes.AcceptAll();
  }
};

// The screens of pay months read the cut-off day (Attendance/CutOff) at their set-up.
TEST_F(ScreenSettingsTest, ScreensOfPayMonthsTakeACutOffDayStoredSinceTheyWereMade) {
  const char* const screens[] = {"TAttendanceForm", "TAttendanceListForm", "TStaffCountForm",
                                 "TAdjustAttendanceForm", "TScheduleListForm"};
  int cutOff = 0;
  for (const char* name : screens) {
    SCOPED_TRACE(name);
    auto* screen = OpenScreen<TCustomTotalizationForm>(QString::fromLatin1(name));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Term().CutOff(), cutOff);
    // Another screen's options store a new day; this one shows again later.
    cutOff = cutOff == 20 ? 25 : 20;
    TAttendanceSettings settings = ReadAttendanceSettings(*FLocalSetting);
    settings.CutOff = cutOff;
    WriteAttendanceSettings(*FLocalSetting, settings);
    OpenScreen(QStringLiteral("TOptionMenuForm"));
    OpenScreen(QString::fromLatin1(name));
    EXPECT_EQ(screen->Term().CutOff(), cutOff);
    EXPECT_EQ(screen->CutOffEdit()->value(), cutOff);
  }
}

}  // namespace
}  // namespace pelok
