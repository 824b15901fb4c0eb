/*
 * Checks the default and the read-back of the return rate, update and card reader settings. A
 * table pairs each key with a section and a small reader function, and a loop hands the cases on
 * one by one.
 */
#include "databases/settings/programsettings.h"

#include <gtest/gtest.h>

#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

TEST(ProgramSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  // ReturnRate and ICReader are each read by two functions, one of them for local settings, so
  // each case must call the function that owns its key.
  const struct {
    const char* Section;
    test::TSettingKeyCase Case;
  } cases[] = {
      {"ReturnRate",
       {"BackYearsForChain", "3", "5", "5",
        [](const TCustomIniFile& A) {
          return QString::number(ReadLocalReturnRateSettings(A).BackYearsForChain);
        }}},
      {"ReturnRate",
       {"AccumulateReturnCount", "true", "0", "false",
        [](const TCustomIniFile& A) {
          return test::BoolText(ReadReturnRateSettings(A).AccumulateReturnCount);
        }}},
      {"ReturnRate",
       {"ConfirmedNow", "1", "0", "0",
        [](const TCustomIniFile& A) {
          return QString::number(ReadReturnRateSettings(A).ConfirmedNow);
        }}},
      {"Update",
       {"Folder", ".\\update", "D:\\pelok\\update", "D:\\pelok\\update",
        [](const TCustomIniFile& A) { return ReadUpdateSettings(A).Folder; }}},
      {"Update",
       {"Interval", "3600", "600", "600",
        [](const TCustomIniFile& A) {
          // The interval is stored in seconds and held in milliseconds: 600 becomes 600000 and is
          // divided back to 600 for the comparison.
          return QString::number(ReadUpdateSettings(A).IntervalMS / 1000);
        }}},
      {"ICReader",
       {"Enabled", "false", "1", "true",
        [](const TCustomIniFile& A) { return test::BoolText(ReadICReaderSettings(A).Enabled); }}},
      {"ICReader",
       {"ReaderName", "", "Reader 1", "Reader 1",
        [](const TCustomIniFile& A) { return ReadLocalICReaderSettings(A).ReaderName; }}},
  };
  for (const auto& test : cases)
    test::ExpectSettingKeys(QLatin1String(test.Section), QStringLiteral("Other"), {test.Case});
}

}  // namespace
}  // namespace pelok
