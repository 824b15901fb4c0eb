/*
 * Checks how the time line's settings travel between an ini store and TTimeLineSettings. The first
 * test hands a shared table check each key with its default, a stored text and the text expected
 * back, plus a reader that turns one field into text. The second writes a filled struct to an ini
 * file in a temporary folder and looks at which keys appear.
 */
#include "databases/settings/timelinesettings.h"

#include <gtest/gtest.h>

#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

TEST(TimeLineSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  const auto number = [](int TTimeLineSettings::*AField) {
    return [AField](const TCustomIniFile& A) {
      return QString::number(ReadTimeLineSettings(A).*AField);
    };
  };
  // A number that does not parse falls back to the default: x stored for Interval reads as 15, not
  // 0.
  test::ExpectSettingKeys(
      QStringLiteral("TimeLine"), QStringLiteral("Attendance"),
      {
          {"Interval", "15", "30", "30", number(&TTimeLineSettings::Interval)},
          {"Interval", "15", "x", "15", number(&TTimeLineSettings::Interval)},
          {"DaysDestination", "7", "14", "14", number(&TTimeLineSettings::DaysDestination)},
          {"SeparateTime", "1300", "1230", "1230", number(&TTimeLineSettings::SeparateTime)},
          {"TimeDirection", "0", "1", "1", number(&TTimeLineSettings::TimeDirection)},
          {"ShowMinutes", "false", "1", "true",
           [](const TCustomIniFile& A) {
             return test::BoolText(ReadTimeLineSettings(A).ShowMinutes);
           }},
      });
}

// The time line's options dialog writes what it shows; the direction is set by hand only.
TEST(TimeLineSettingsTest, TheWriterLeavesTheDirectionAlone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  TTimeLineSettings settings;
  settings.Interval = 10;
  settings.SeparateTime = 1200;
  settings.TimeDirection = 1;
  WriteTimeLineSettings(ini, settings);
  // The fallback of 0 differs from the 10 written, so a missing key fails here.
  EXPECT_EQ(ini.ReadInteger("TimeLine", "Interval", 0), 10);
  EXPECT_EQ(ini.ReadInteger("TimeLine", "SeparateTime", 0), 1200);
  EXPECT_TRUE(ini.ValueExists("TimeLine", "DaysDestination"));
  EXPECT_FALSE(ini.ValueExists("TimeLine", "TimeDirection"));
}

}  // namespace
}  // namespace pelok
