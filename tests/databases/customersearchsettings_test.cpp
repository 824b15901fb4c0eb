/*
 * Checks the CustomerSearch section of the ini file in both directions. The first test hands a
 * table of keys to a shared check, and the small functions above it each turn one field of the
 * settings into text that the table can compare. The second test writes through the two writers
 * into ini files in temporary directories, then looks at which keys are really there.
 */
#include "databases/settings/customersearchsettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "databases/settings/localsettings.h"
#include "lib/stringlist.h"
#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

QString ShopType(const TCustomIniFile& AIni) {
  return QString::number(ReadCustomerSearchSettings(AIni).ShopType);
}
// The brackets keep a stored empty key apart from a missing one: no value gives "none", an empty
// key gives "[]", and 12_4 gives "[12_4]".
QString LastShop(const TCustomIniFile& AIni) {
  const auto key = ReadCustomerSearchSettings(AIni).LastShopKey;
  return key ? "[" + *key + "]" : QStringLiteral("none");
}
QString TaxType(const TCustomIniFile& AIni) {
  return QString::number(ReadCustomerSearchSettings(AIni).TaxType);
}

TEST(CustomerSearchSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  test::ExpectSettingKeys(QStringLiteral("CustomerSearch"), QStringLiteral("CustomerList"),
                          {
                              {"ShopType", "0", "2", "2", ShopType},
                              {"LastShopKey", "none", "12_4", "[12_4]", LastShop},
                              // An empty shop is a search over all shops, not a missing one.
                              {"LastShopKey", "none", "", "[]", LastShop},
                              {"TaxType", "1", "0", "0", TaxType},
                          });
}

TEST(CustomerSearchSettingsTest, TheWriterStoresTheLastShopOnlyWhenThereIsOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  TCustomerSearchSettings value;
  value.ShopType = cssLastShop;
  WriteCustomerSearchSettings(ini, value);
  EXPECT_EQ(ReadCustomerSearchSettings(ini).ShopType, cssLastShop);
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("CustomerSearch"), QStringLiteral("LastShopKey")));
  // An empty QString is still a value of the optional, so the key is written and must read back as
  // empty, not as missing.
  value.LastShopKey = QString();
  WriteCustomerSearchSettings(ini, value);
  EXPECT_EQ(ReadCustomerSearchSettings(ini).LastShopKey, QString());
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("CustomerSearch"), QStringLiteral("TaxType")));
  // The settings page's writer stores the shop type alone.
  QTemporaryDir pageDir;
  ASSERT_TRUE(pageDir.isValid());
  TLocalSetting page(pageDir.filePath(QStringLiteral("pelok.ini")));
  value.ShopType = cssAllShops;
  // The key is filled in so that its absence from the stored section shows what this writer leaves
  // out.
  value.LastShopKey = QStringLiteral("12_4");
  WriteCustomerSearchShopType(page, value);
  TStringList stored;
  page.ReadSectionValues(QStringLiteral("CustomerSearch"), stored);
  EXPECT_EQ(stored.CommaText(), "ShopType=1");
}

}  // namespace
}  // namespace pelok
