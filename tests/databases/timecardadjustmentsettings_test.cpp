#include "databases/settings/timecardadjustmentsettings.h"

#include <gtest/gtest.h>

#include "lib/stringlist.h"
#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

TEST(TimecardAdjustmentSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  test::ExpectSettingKeys(
      QStringLiteral("TimecardAdjustment"), QStringLiteral("TimeCard"),
      {
          {"BeforeOpen", "30", "120", "120",
           [](const TCustomIniFile& A) {
             return QString::number(ReadTimecardAdjustmentSettings(A).BeforeOpen);
           }},
          {"AfterClose", "30", "15", "15",
           [](const TCustomIniFile& A) {
             return QString::number(ReadTimecardAdjustmentSettings(A).AfterClose);
           }},
          {"BreakMinutes", "60", "45", "45",
           [](const TCustomIniFile& A) {
             return QString::number(ReadTimecardAdjustmentSettings(A).BreakMinutes);
           }},
          // The adjuster's own values stand for keys the file does not hold.
          {"BeforeOpen", "15", "20", "20",
           [](const TCustomIniFile& A) {
             return QString::number(ReadTimecardAdjustmentSettings(A, {15, 10, 0}).BeforeOpen);
           }},
          {"BreakMinutes", "0", "30", "30",
           [](const TCustomIniFile& A) {
             return QString::number(ReadTimecardAdjustmentSettings(A, {15, 10, 0}).BreakMinutes);
           }},
      });
}

// The dialog's run goes back in the order the dialog always wrote it: the parts, the holiday
// counts by shift, then the rest; the attendance screen reads the minutes back.
TEST(TimecardAdjustmentSettingsTest, TheRunIsWrittenInTheDialogsOrder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  TTimecardAdjustmentRun run;
  run.Holidays = {{QStringLiteral("SHIFT01"), 2}, {QStringLiteral("SHIFT02"), 0}};
  run.BreakMinutes = 45;
  WriteTimecardAdjustmentRun(ini, run);
  TStringList keys;
  ini.ReadSection(QStringLiteral("TimecardAdjustment"), keys);
  ASSERT_EQ(keys.Count(), 25);
  EXPECT_EQ(keys.Strings(6), "AdjustHolidayType");
  EXPECT_EQ(keys.Strings(7), "Holiday_SHIFT01");
  EXPECT_EQ(keys.Strings(8), "Holiday_SHIFT02");
  EXPECT_EQ(keys.Strings(9), "HoldHoliday");
  EXPECT_EQ(keys.Strings(24), "WorkShopFirst");
  EXPECT_EQ(ini.ReadInteger("TimecardAdjustment", "Holiday_SHIFT01", 0), 2);
  EXPECT_EQ(ReadTimecardAdjustmentSettings(ini).BreakMinutes, 45);
}

}  // namespace
}  // namespace pelok
