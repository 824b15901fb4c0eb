/*
 * Checks the defaults and the stored values of the cash register and cash drawer settings, by
 * handing tables of keys with their readers to a shared helper.
 */
#include "databases/settings/cashdrawersettings.h"

#include <gtest/gtest.h>

#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

TEST(CashDrawerSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  test::ExpectSettingKeys(
      QStringLiteral("CashRegister"), QStringLiteral("CashDrawer"),
      {
          {"EnabledOpen", "false", "1", "true",
           [](const TCustomIniFile& A) {
             // The reader returns a bool, so BoolText makes it comparable with the texts of the
             // row: a stored "1" must come out as "true".
             return test::BoolText(ReadCashRegisterSettings(A).EnabledOpen);
           }},
          {"CallAppName", "", "/opt/till/open", "/opt/till/open",
           [](const TCustomIniFile& A) { return ReadCashRegisterSettings(A).CallAppName; }},
      });
  test::ExpectSettingKeys(
      QStringLiteral("CashDrawer"), QStringLiteral("CashRegister"),
      {
          {"Port", "COM3", "/dev/ttyS1", "/dev/ttyS1",
           [](const TCustomIniFile& A) { return ReadCashDrawerSettings(A).Port; }},
          {"Command", "\x07",
           "\x1b"
           "p",
           "\x1b"
           "p",
           [](const TCustomIniFile& A) { return ReadCashDrawerSettings(A).Command; }},
      });
}

}  // namespace
}  // namespace pelok
