#include "databases/timecardadjustmentsettings.h"

#include <gtest/gtest.h>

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
      });
}

}  // namespace
}  // namespace pelok
