/*
 * Checks that two integer settings of the Score section come back as stored, and fall back to
 * their defaults when the stored text is no number.
 */
#include "databases/settings/scoresettings.h"

#include <gtest/gtest.h>

#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

TEST(ScoreSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  const auto month = [](const TCustomIniFile& A) {
    return QString::number(ReadScoreSettings(A).ReturnMonth);
  };
  const auto cycle = [](const TCustomIniFile& A) {
    return QString::number(ReadScoreSettings(A).ReturnCycle);
  };
  // Each row gives the key, default, stored text and expected result: ReturnMonth stored as "six"
  // reads as 3.
  test::ExpectSettingKeys(QStringLiteral("Score"), QStringLiteral("Export"),
                          {
                              {"ReturnMonth", "3", "6", "6", month},
                              {"ReturnMonth", "3", "six", "3", month},
                              {"ReturnCycle", "90", "60", "60", cycle},
                              {"ReturnCycle", "90", "", "90", cycle},
                          });
}

}  // namespace
}  // namespace pelok
