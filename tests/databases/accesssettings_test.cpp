/*
 * Checks through a shared key table that three access switches have the right defaults and read
 * back stored values.
 */
#include "databases/settings/accesssettings.h"

#include <gtest/gtest.h>

#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

// Turns a switch into the text used in the table's expected columns.
QString Text(bool AValue) {
  return AValue ? QStringLiteral("true") : QStringLiteral("false");
}

TEST(AccessSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  // Each row gives the key, its default, the text to store and the value then expected. That value
  // is the opposite of the default, so a reader that ignored the store would fail.
  test::ExpectSettingKeys(QStringLiteral("AccessControl"), QStringLiteral("CourseMenu"),
                          {
                              {"AllowShopSelect", "true", "0", "false",
                               [](const TCustomIniFile& A) {
                                 return Text(ReadAccessControlSettings(A).AllowShopSelect);
                               }},
                              {"AllowMasterEdit", "true", "0", "false",
                               [](const TCustomIniFile& A) {
                                 return Text(ReadAccessControlSettings(A).AllowMasterEdit);
                               }},
                          });
  test::ExpectSettingKeys(
      QStringLiteral("CourseMenu"), QStringLiteral("AccessControl"),
      {
          {"ManagedByShop", "false", "1", "true",
           [](const TCustomIniFile& A) { return Text(ReadCourseMenuSettings(A).ManagedByShop); }},
      });
}

}  // namespace
}  // namespace pelok
