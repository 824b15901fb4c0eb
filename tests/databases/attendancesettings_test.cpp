/*
 * Reads the attendance keys one by one through ReadAttendanceSettings, first without and then with
 * a stored value, and checks what two writers leave in the section. WriteAttendanceSettings saves
 * a struct that was read beforehand, so stored values pass through it, while
 * WriteAttendanceDisplaySettings saves a narrower set of keys. Each writer test uses its own
 * settings file in a temporary directory, so no state passes between them.
 */
#include "databases/settings/attendancesettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "databases/settings/localsettings.h"
#include "lib/stringlist.h"
#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

// Builds the row for one switch. The member pointer selects the field, so one reader body serves
// all the switches: for ShowMemo, default true, the row stores "0" and expects the text for false.
test::TSettingKeyCase Flag(const char* AKey, bool TAttendanceSettings::*AField, bool ADefault) {
  // Stored as the opposite of the default, so that a key read under another name fails.
  return {AKey, test::BoolText(ADefault), ADefault ? "0" : "1", test::BoolText(!ADefault),
          [AField](const TCustomIniFile& A) {
            // The pointer is captured by value because the reader runs after this function has
            // returned.
            return test::BoolText(ReadAttendanceSettings(A).*AField);
          }};
}

TEST(AttendanceSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  using T = TAttendanceSettings;
  // Shared by the two CutOff rows: a stored 20 reads back as 20, a stored "x" falls back to 0.
  const auto cutOff = [](const TCustomIniFile& A) {
    return QString::number(ReadAttendanceSettings(A).CutOff);
  };
  test::ExpectSettingKeys(QStringLiteral("Attendance"), QStringLiteral("TimeCard"),
                          {
                              {"CutOff", "0", "20", "20", cutOff},
                              {"CutOff", "0", "x", "0", cutOff},
                              {"PricePerStaff", "300", "250", "250",
                               [](const TCustomIniFile& A) {
                                 return QString::number(ReadAttendanceSettings(A).PricePerStaff);
                               }},
                              Flag("ShowShopName", &T::ShowShopName, true),
                              Flag("ShowTotal", &T::ShowTotal, true),
                              Flag("ShowRankColor", &T::ShowRankColor, false),
                              Flag("AbsenceAsNormal", &T::AbsenceAsNormal, true),
                              Flag("ShowOtherShop", &T::ShowOtherShop, true),
                              Flag("ShowMemo", &T::ShowMemo, true),
                              Flag("ShowSummary", &T::ShowSummary, true),
                              Flag("ShowDaysSummary", &T::ShowDaysSummary, true),
                              Flag("ShowWeekendSummary", &T::ShowWeekendSummary, true),
                              Flag("ShowAbsenceSummary", &T::ShowAbsenceSummary, true),
                              Flag("ShowLateAndEarlyTime", &T::ShowLateAndEarlyTime, false),
                              Flag("ShowShiftDetailSummary", &T::ShowShiftDetailSummary, true),
                              Flag("UseShiftDetailGroup", &T::UseShiftDetailGroup, false),
                              Flag("ShowBreakTime", &T::ShowBreakTime, true),
                              Flag("ShowMoveTime", &T::ShowMoveTime, true),
                              Flag("ShowWorkTime", &T::ShowWorkTime, true),
                              Flag("ShowStayTime", &T::ShowStayTime, false),
                              Flag("ShowOverTime", &T::ShowOverTime, false),
                              Flag("ShowShiftDetail", &T::ShowShiftDetail, true),
                          });
}

// A screen saves the keys its options dialog shows by reading the section, changing them and
// writing it back: the keys set by hand keep what was stored, and absent ones stay absent.
TEST(AttendanceSettingsTest, WritingBackKeepsTheKeysNotChanged) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  // Both stored values are the opposite of their defaults, so a writer that saved defaults instead
  // of what was read would flip them.
  ini.WriteBool("Attendance", "ShowStayTime", true);
  ini.WriteBool("Attendance", "ShowMemo", false);
  // The read must come before the write: a struct built from defaults would overwrite the two
  // stored switches.
  TAttendanceSettings settings = ReadAttendanceSettings(ini);
  settings.CutOff = 25;
  WriteAttendanceSettings(ini, settings);
  EXPECT_EQ(ini.ReadInteger("Attendance", "CutOff", 0), 25);
  const TAttendanceSettings read = ReadAttendanceSettings(ini);
  EXPECT_EQ(read.CutOff, 25);
  EXPECT_TRUE(read.ShowStayTime);
  EXPECT_FALSE(read.ShowMemo);
  // This key was not stored before; the write adds it with the value the read supplied, its
  // default.
  EXPECT_TRUE(ini.ValueExists("Attendance", "ShowShopName"));
  // The settings page writes the table's columns; only AbsenceAsNormal stays the store's.
  EXPECT_TRUE(ini.ValueExists("Attendance", "ShowWorkTime"));
  // Without a line in the file, a later read keeps taking the default for this key.
  EXPECT_FALSE(ini.ValueExists("Attendance", "AbsenceAsNormal"));
}

// The settings page's writer stores the attendance table's columns and totals and no other
// key: the closing day and the list's switches are the screens'.
TEST(AttendanceSettingsTest, TheDisplayWriterStoresOnlyTheTablesKeys) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  TAttendanceSettings value;
  // CutOff and ShowShopName are changed here and yet missing from the expected text, which shows
  // that this writer passes them over.
  value.CutOff = 20;
  value.ShowShopName = false;
  value.ShowMemo = false;
  value.ShowStayTime = true;
  WriteAttendanceDisplaySettings(ini, value);
  TStringList stored;
  ini.ReadSectionValues(QStringLiteral("Attendance"), stored);
  // Fifteen keys in the order they are written. ShowMemo=0 and ShowStayTime=1 come from the lines
  // above, the other values from the struct's own defaults.
  EXPECT_EQ(stored.CommaText(),
            "ShowOtherShop=1,ShowMemo=0,ShowSummary=1,ShowDaysSummary=1,ShowWeekendSummary=1,"
            "ShowAbsenceSummary=1,ShowLateAndEarlyTime=0,ShowShiftDetailSummary=1,"
            "UseShiftDetailGroup=0,ShowBreakTime=1,ShowMoveTime=1,ShowWorkTime=1,ShowStayTime=1,"
            "ShowOverTime=0,ShowShiftDetail=1");
}

}  // namespace
}  // namespace pelok
