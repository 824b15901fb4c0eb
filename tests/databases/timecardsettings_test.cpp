/*
 * Checks the keys of the TimeCard section through the readers for the general settings, the
 * company's rights and the workstation. Each case names a key, the value expected with nothing
 * stored, the text to store, the value expected after that and a function that reads the setting
 * as text. Working in text lets one helper compare flags, numbers and strings alike.
 */
#include "databases/settings/timecardsettings.h"

#include <gtest/gtest.h>

#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

TEST(TimeCardSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  // Takes a pointer to a field and returns a reader for it; each call reads the whole settings and
  // picks that field, so a table row needs only the field's name.
  const auto flag = [](bool TTimeCardSettings::*AField) {
    // AField is captured by value because the reader is called after flag has returned.
    return [AField](const TCustomIniFile& A) {
      return test::BoolText(ReadTimeCardSettings(A).*AField);
    };
  };
  // Works like flag, for whole numbers written in decimal.
  const auto number = [](int TTimeCardSettings::*AField) {
    return [AField](const TCustomIniFile& A) {
      return QString::number(ReadTimeCardSettings(A).*AField);
    };
  };
  const auto text = [](QString TTimeCardSettings::*AField) {
    return [AField](const TCustomIniFile& A) { return ReadTimeCardSettings(A).*AField; };
  };
  using T = TTimeCardSettings;
  // In each row the stored value differs from the default, so a reader that ignored its key would
  // fail. Flags are stored as 0 or 1.
  test::ExpectSettingKeys(
      QStringLiteral("TimeCard"), QStringLiteral("Attendance"),
      {
          {"ShowTime", "true", "0", "false", flag(&T::ShowTime)},
          {"AllowEditTime", "true", "0", "false", flag(&T::AllowEditTime)},
          {"AllowMultiInput", "false", "1", "true", flag(&T::AllowMultiInput)},
          {"EnabledAttendButtons", "true", "0", "false", flag(&T::EnabledAttendButtons)},
          {"LockType", "false", "1", "true", flag(&T::LockType)},
          {"ShowLog", "false", "1", "true", flag(&T::ShowLog)},
          {"EnabledAdjustment", "false", "1", "true", flag(&T::EnabledAdjustment)},
          {"ShowAttendance", "true", "0", "false", flag(&T::ShowAttendance)},
          {"ShowAttendanceList", "true", "0", "false", flag(&T::ShowAttendanceList)},
          {"ShowExport", "true", "0", "false", flag(&T::ShowExport)},
          {"LegalMinutesPerDay", "480", "450", "450", number(&T::LegalMinutesPerDay)},
          {"FixedBreakMinutes", "0", "60", "60", number(&T::FixedBreakMinutes)},
          {"DefaultNormalShift", "", "N1", "N1", text(&T::DefaultNormalShift)},
          {"DefaultHolidayShift", "", "H1", "H1", text(&T::DefaultHolidayShift)},
          {"ShopHolidayShift", "", "S1", "S1", text(&T::ShopHolidayShift)},
      });
}

// A shop's right named by its caller: a whole number counts, anything else gives the
// caller's default; the head office's grant to a shop is its own key.
TEST(TimeCardSettingsTest, TheCompanysRightsReadAsNumbersOrTheDefault) {
  test::ExpectSettingKeys(QStringLiteral("TimeCard"), QStringLiteral("Attendance"),
                          {
                              {"ShowScheduleOnShop", "1", "0", "0",
                               [](const TCustomIniFile& A) {
                                 // A stored 0 has to come back as 0, although the caller's default
                                 // is 1: zero is a value, not a missing one.
                                 return QString::number(ReadTimeCardCompanyInt(
                                     A, QStringLiteral("ShowScheduleOnShop"), 1));
                               }},
                              {"AttendanceAccessKind", "1", "x", "1",
                               [](const TCustomIniFile& A) {
                                 // The stored x is no whole number, so the caller's 1 is returned,
                                 // just as for a key that is absent.
                                 return QString::number(ReadTimeCardCompanyInt(
                                     A, QStringLiteral("AttendanceAccessKind"), 1));
                               }},
                              {"Admin", "false", "1", "true",
                               [](const TCustomIniFile& A) {
                                 // This right is a flag with a reader of its own, which takes no
                                 // default from the caller.
                                 return test::BoolText(ReadTimeCardAdminSettings(A).Admin);
                               }},
                          });
}

// These two keys share the section with the settings above but come through
// ReadLocalTimeCardSettings.
TEST(TimeCardSettingsTest, TheWorkstationsKeysHaveTheirDefaults) {
  test::ExpectSettingKeys(
      QStringLiteral("TimeCard"), QStringLiteral("Attendance"),
      {
          {"OverCalcMethod", "0", "2", "2",
           [](const TCustomIniFile& A) {
             return QString::number(ReadLocalTimeCardSettings(A).OverCalcMethod);
           }},
          {"IncludeEarlyToWorkTime", "false", "1", "true",
           [](const TCustomIniFile& A) {
             return test::BoolText(ReadLocalTimeCardSettings(A).IncludeEarlyToWorkTime);
           }},
      });
}

}  // namespace
}  // namespace pelok
