/*
 * Checks the settings of the time-card screens in an ini file: the defaults, the values read back
 * and the keys each writer leaves behind. The first test passes one key at a time to
 * test::ExpectSettingKeys with its section, because the readers work on different sections. The
 * other tests make a temporary ini file and call the read and write functions directly. The
 * multi-print readers also take the screen's month as a year and month number such as 202604, from
 * which their default months follow.
 */
#include "databases/settings/timecardscreensettings.h"

#include <gtest/gtest.h>

#include <functional>

#include "databases/settings/programsettings.h"
#include "lib/stringlist.h"
#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

TEST(TimecardScreenSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  const struct {
    const char* Section;
    // The four texts of a case are the key, the value expected with nothing stored, the text to
    // store and the value expected after that.
    test::TSettingKeyCase Case;
  } cases[] = {
      {"TimeCardEditor",
       {"UseBarcode", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
          return ReadTimeCardEditorSettings(A).UseBarcode;
        })}},
      {"TimeCardEditor",
       {"DateFontSize", "14", "20", "20", test::Number([](const TCustomIniFile& A) {
          return ReadTimeCardEditorSettings(A).DateFontSize;
        })}},
      {"TimeCardEditor",
       {"StaffFontSize", "14", "x", "14", test::Number([](const TCustomIniFile& A) {
          // The stored x is no number, so the reader gives the default 14 again.
          return ReadTimeCardEditorSettings(A).StaffFontSize;
        })}},
      {"TimeCardEditor",
       {"StatusFontSize", "14", "9", "9", test::Number([](const TCustomIniFile& A) {
          return ReadTimeCardEditorSettings(A).StatusFontSize;
        })}},
      {"TimecardAdjuster",
       {"HolidayShifts", "", "SHIFT01,SHIFT02", "SHIFT01,SHIFT02",
        [](const TCustomIniFile& A) { return ReadTimecardAdjusterSettings(A).HolidayShifts; }}},
      {"TimecardSummary",
       {"ShowPartStaff", "true", "0", "false", test::Flag([](const TCustomIniFile& A) {
          return ReadTimecardSummarySettings(A).ShowPartStaff;
        })}},
      {"TimecardSummary",
       {"Shops", "", "SHOP0001", "SHOP0001",
        [](const TCustomIniFile& A) { return ReadTimecardSummarySettings(A).Shops; }}},
      {"Attendance-MultiPrint",
       {"LockAfterPrint", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
          // The month has no bearing on this flag; the reader needs it for its month defaults.
          return ReadAttendanceMultiPrintSettings(A, 202604).LockAfterPrint;
        })}},
      {"AttendanceList-MultiPrint",
       {"PrintIndividually", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
          return ReadAttendanceListMultiPrintSettings(A, 202604).PrintIndividually;
        })}},
  };
  // The loop variable shares its name with the namespace, but a name before :: is looked up among
  // namespaces and types only, so the call still reaches the namespace.
  for (const auto& test : cases)
    test::ExpectSettingKeys(QLatin1String(test.Section), QStringLiteral("Other"), {test.Case});
}

// With nothing stored the multi-print offers the screen's month and the three before it; a
// stored end month moves the offered start with it, and a stored start stands.
TEST(TimecardScreenSettingsTest, TheMultiPrintStartsThreeMonthsBeforeItsEnd) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  // Both screens follow the same month rule in separate sections, so one loop runs it through a
  // pointer to each reader.
  const struct {
    const char* Section;
    TAttendanceMultiPrintSettings (*Read)(const TCustomIniFile&, int);
  } screens[] = {{"Attendance-MultiPrint", ReadAttendanceMultiPrintSettings},
                 {"AttendanceList-MultiPrint", ReadAttendanceListMultiPrintSettings}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.Section);
    const QString section = QLatin1String(screen.Section);
    TAttendanceMultiPrintSettings value = screen.Read(ini, 202602);
    EXPECT_EQ(value.EndMonth, 202602);
    // The step back crosses the year: three months before 202602 is 202511, while plain
    // subtraction would give 202599.
    EXPECT_EQ(value.StartMonth, 202511);
    // A stored end month wins over the screen's month, and the start is counted from it: 202608
    // gives 202605.
    ini.WriteInteger(section, QStringLiteral("EndMonth"), 202608);
    value = screen.Read(ini, 202602);
    EXPECT_EQ(value.EndMonth, 202608);
    EXPECT_EQ(value.StartMonth, 202605);
    // 202601 is not three months before the stored end, so getting it back shows that a stored
    // start is not recalculated.
    ini.WriteInteger(section, QStringLiteral("StartMonth"), 202601);
    EXPECT_EQ(screen.Read(ini, 202602).StartMonth, 202601);
  }
}

TEST(TimecardScreenSettingsTest, EachWriterStoresOnlyItsOwnKeysInTheScreensOrder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  TAttendanceMultiPrintSettings months;
  months.StartMonth = 202601;
  months.EndMonth = 202603;
  // The same value goes to both writers, yet each stores its own third key beside the two months.
  WriteAttendanceMultiPrintSettings(ini, months);
  WriteAttendanceListMultiPrintSettings(ini, months);
  EXPECT_EQ(test::StoredKeys(ini, QStringLiteral("Attendance-MultiPrint")),
            (QStringList{"StartMonth", "EndMonth", "LockAfterPrint"}));
  EXPECT_EQ(test::StoredKeys(ini, QStringLiteral("AttendanceList-MultiPrint")),
            (QStringList{"StartMonth", "EndMonth", "PrintIndividually"}));

  // The first field of the value is set to true but must not be stored: this writer is for the
  // shops alone.
  WriteTimecardSummaryShops(ini, {true, QStringLiteral("SHOP0001")});
  EXPECT_EQ(test::StoredKeys(ini, QStringLiteral("TimecardSummary")), QStringList{"Shops"});
}

// A time-card workstation's first start switches on barcodes (its settings file) and IC
// cards (the shared settings), each only where nothing is stored: a stored "0" stays.
TEST(TimecardScreenSettingsTest, TheFirstStartSwitchesLeaveAStoredValue) {
  const struct {
    const char* Section;
    const char* Key;
    std::function<void(TCustomIniFile&)> Write;
  } cases[] = {
      {"TimeCardEditor", "UseBarcode",
       [](TCustomIniFile& A) {
         TTimeCardEditorSettings value;
         value.UseBarcode = true;
         // Only UseBarcode may reach the file, although the value carries the other editor
         // settings with their defaults.
         WriteAbsentTimeCardEditorBarcode(A, value);
       }},
      {"ICReader", "Enabled", [](TCustomIniFile& A) { WriteAbsentICReaderSettings(A, {true}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Section);
    // The empty text stands for a key that is not stored at all; then the writer must add 1. A
    // stored 0 or 1 must come through unchanged.
    for (const char* stored : {"", "0", "1"}) {
      // Each pass gets its own folder and file, so nothing written for one stored value can reach
      // the next.
      QTemporaryDir dir;
      ASSERT_TRUE(dir.isValid());
      TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
      if (*stored) ini.WriteString(c.Section, c.Key, stored);
      c.Write(ini);
      TStringList lines;
      ini.ReadSectionValues(c.Section, lines);
      // The whole section is compared, so a writer that stored a second key would fail here too.
      EXPECT_EQ(lines.Text(), QString(c.Key) + "=" + (*stored ? stored : "1") + "\r\n");
    }
  }
}

}  // namespace
}  // namespace pelok
