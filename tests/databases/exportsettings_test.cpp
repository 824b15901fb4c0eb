/*
 * Checks that the two export ID formats default to "0", keep their leading zeros when read back,
 * and are stored under their own keys in the Export section.
 */
#include "databases/settings/exportsettings.h"

#include <gtest/gtest.h>

#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

TEST(ExportSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  test::ExpectSettingKeys(
      QStringLiteral("Export"), QStringLiteral("Score"),
      {
          {"ShopIDFormat", "0", "00", "00",
           [](const TCustomIniFile& A) { return ReadExportSettings(A).ShopIDFormat; }},
          {"StaffIDFormat", "0", "000", "000",
           [](const TCustomIniFile& A) { return ReadExportSettings(A).StaffIDFormat; }},
      });
}

TEST(ExportSettingsTest, TheWriterStoresBothFormats) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  // The shop format comes first, then the staff format; their different lengths would reveal a
  // swap.
  WriteExportSettings(ini, {QStringLiteral("00"), QStringLiteral("000")});
  EXPECT_EQ(ini.ReadString("Export", "ShopIDFormat", ""), "00");
  EXPECT_EQ(ini.ReadString("Export", "StaffIDFormat", ""), "000");
}

}  // namespace
}  // namespace pelok
