/*
 * Checks the general totals settings and the shop totals settings against an ini store. Two table
 * tests cover defaults and stored values, using small factories that turn a pointer to member into
 * a reader, so that each row only names its field. The last test writes both structs to one ini
 * file and checks which keys the writers store and which they leave out.
 */
#include "databases/settings/totalsettings.h"

#include <gtest/gtest.h>

#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

TEST(TotalSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  const auto number = [](int TTotalSettings::*AField) {
    return
        [AField](const TCustomIniFile& A) { return QString::number(ReadTotalSettings(A).*AField); };
  };
  const auto flag = [](bool TTotalSettings::*AField) {
    return
        [AField](const TCustomIniFile& A) { return test::BoolText(ReadTotalSettings(A).*AField); };
  };
  // DisplayTaxType appears twice: a stored 2 is read as 2, while x is no number and gives the
  // default 1.
  test::ExpectSettingKeys(
      QStringLiteral("Total"), QStringLiteral("ShopTotal"),
      {
          {"DayOfInitLastMonth", "10", "5", "5", number(&TTotalSettings::DayOfInitLastMonth)},
          {"MonthSeparateDay", "0", "15", "15", number(&TTotalSettings::MonthSeparateDay)},
          {"DisplayTaxType", "1", "2", "2", number(&TTotalSettings::DisplayTaxType)},
          {"DisplayTaxType", "1", "x", "1", number(&TTotalSettings::DisplayTaxType)},
          {"EnabledSubsidiary", "false", "1", "true", flag(&TTotalSettings::EnabledSubsidiary)},
          {"ShareTaxType", "true", "0", "false", flag(&TTotalSettings::ShareTaxType)},
      });
}

TEST(TotalSettingsTest, ShopTotalKeysHaveTheirDefaultsAndReadBackWhatWasStored) {
  // The returned reader loads the whole struct again on each call and picks out one field, so it
  // reflects what the store holds at that moment.
  const auto flag = [](bool TShopTotalSettings::*AField) {
    return [AField](const TCustomIniFile& A) {
      return test::BoolText(ReadShopTotalSettings(A).*AField);
    };
  };
  test::ExpectSettingKeys(
      QStringLiteral("ShopTotal"), QStringLiteral("Total"),
      {
          {"ShowCash", "false", "1", "true", flag(&TShopTotalSettings::ShowCash)},
          {"ShowCoinCounts", "false", "1", "true", flag(&TShopTotalSettings::ShowCoinCounts)},
          {"ShowCreditDetail", "true", "0", "false", flag(&TShopTotalSettings::ShowCreditDetail)},
          {"ShowGiftDetail", "true", "0", "false", flag(&TShopTotalSettings::ShowGiftDetail)},
          {"ShowApproach", "true", "0", "false", flag(&TShopTotalSettings::ShowApproach)},
          {"ShowPaymentOfStaff", "false", "1", "true",
           flag(&TShopTotalSettings::ShowPaymentOfStaff)},
      });
}

// The totals screens save the shared tax type and the subsidiary switch; the keys set by hand
// are never written, so a store without them keeps reading their defaults.
TEST(TotalSettingsTest, TheWritersStoreOnlyTheKeysAScreenSets) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  TTotalSettings total;
  total.DisplayTaxType = 2;
  total.EnabledSubsidiary = true;
  // ShareTaxType and MonthSeparateDay get values other than the defaults they read as, true and 0.
  // Their absence below therefore cannot come from a writer that merely skips unchanged values.
  total.ShareTaxType = false;
  total.MonthSeparateDay = 20;
  WriteTotalSettings(ini, total);
  EXPECT_EQ(ini.ReadInteger("Total", "DisplayTaxType", 0), 2);
  EXPECT_TRUE(ini.ReadBool("Total", "EnabledSubsidiary", false));
  EXPECT_FALSE(ini.ValueExists("Total", "ShareTaxType"));
  EXPECT_FALSE(ini.ValueExists("Total", "MonthSeparateDay"));
  EXPECT_FALSE(ini.ValueExists("Total", "DayOfInitLastMonth"));

  TShopTotalSettings shop;
  shop.ShowCash = true;
  shop.ShowGiftDetail = false;
  shop.ShowPaymentOfStaff = true;
  WriteShopTotalSettings(ini, shop);
  EXPECT_TRUE(ini.ReadBool("ShopTotal", "ShowCash", false));
  // Both fields were set to the opposite of what an empty store reads, yet neither may reach the
  // file.
  EXPECT_FALSE(ini.ValueExists("ShopTotal", "ShowGiftDetail"));
  EXPECT_FALSE(ini.ValueExists("ShopTotal", "ShowPaymentOfStaff"));
}

}  // namespace
}  // namespace pelok
