/*
 * Checks the JSON text made for shops, sales figures and monthly targets against a test database
 * filled by the fixture. Larger results are compared with stored files, small ones with literals,
 * and targets are parsed and looked at member by member. One data object is reused within a test,
 * and the shop key and tax type set on it stay in force for the calls that follow, so the order of
 * the calls matters.
 */
#include "app/jsondata.h"

#include <gtest/gtest.h>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "lib/json.h"
#include "lib/shops.h"
#include "tests/support/jsontest.h"
#include "tests/support/testenv.h"
#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

class JsonDataTest : public test::TTotalsTest {
 protected:
  // The base class's fatal failures return only from its own SetUp, so they have to be checked
  // before its database is used.
  void SetUp() override {
    test::TTotalsTest::SetUp();
    if (HasFatalFailure()) return;
    AddShop("12_1", "本店", "本", 2);
    AddShop("12_2", "駅前店", "", 1);
    auto visit = [&](const char* AKey, const char* AShop, const char* ADate, const char* AFlags,
                     int ATech, int AItem, const char* ACustomer, int ALastDays, int APaid = 1) {
      test::TTotalsSlip slip{AKey, AShop, ADate, "S1", AFlags, ATech, AItem, 1};
      slip.CustomerKey = ACustomer;
      slip.Paid = APaid;
      AddSlip(slip, false);
      // The slip must be inserted first, because the update only touches an existing row.
      Exec(QStringLiteral("UPDATE slip SET lastDays=%1 WHERE slipKey='%2'")
               .arg(ALastDays)
               .arg(AKey));
    };
    visit("12_1_1", "12_1", "2024-04-05", "VT", 1000, 0, "C1", 0);
    visit("12_1_2", "12_1", "2024-04-20", "VTI", 2001, 500, "C1", 15);
    visit("12_1_3", "12_1", "2024-05-02", "VT", 3000, 0, "C2", 20);
    visit("12_2_1", "12_2", "2024-04-10", "VT", 4000, 0, "C3", 0);
    visit("12_1_4", "12_1", "2024-04-11", "VT", 9999, 0, "C1", 1, 0);  // not paid
  }
  // Trimming lets the stored file end with a line break; everything inside is compared character
  // by character.
  static std::string Golden(const char* AName) {
    return QString::fromUtf8(test::TestDataBytes(QStringLiteral("json/") + QLatin1String(AName)))
        .trimmed()
        .toStdString();
  }
};

TEST_F(JsonDataTest, ShopInThreeForms) {
  TPelokJsonData data(FDb.get());
  EXPECT_EQ(data.Shop("12_1").toStdString(), Golden("shop.json"));
  TShop shop;
  shop.SetName("本店");
  shop.SetShortName("本");
  shop.SetKey("12_1");
  shop.SetID(1);
  shop.SetKind(skOffice);
  EXPECT_EQ(data.Shop(shop).toStdString(), Golden("shop.json"));
  // With neither an argument nor a shop key set, the members are all present but empty, the id
  // included.
  EXPECT_EQ(data.Shop().toStdString(),
            R"({"name":"","displayName":"","key":"","id":"","kind":""})");
  data.SetShopKey("12_1");
  EXPECT_EQ(data.Shop().toStdString(), Golden("shop.json"));
}

TEST_F(JsonDataTest, SalesFiguresAsStrings) {
  TPelokJsonData data(FDb.get());
  // Months are given as yyyymm numbers. June 2024 has no slips, so it gives an empty array.
  EXPECT_EQ(data.Customers("12_1", 202404, 202405).toStdString(), Golden("customers.json"));
  EXPECT_EQ(data.Customers("12_1", 202406, 202406).toStdString(), "[]");
  // Without a shop key the shops come in sort order.
  EXPECT_EQ(data.Sales("", EncodeDate(2024, 4, 1), EncodeDate(2024, 5, 31)).toStdString(),
            Golden("sales.json"));
  EXPECT_EQ(data.Sales("12_1", EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30)).toStdString(),
            Golden("sales_shop_empty.json"));
  EXPECT_EQ(data.SalesByMonth("12_1", 202401, 202412).toStdString(), Golden("sales_by_month.json"));
  data.SetTaxType(ttInclude);
  EXPECT_EQ(data.Sales("12_1", EncodeDate(2024, 4, 1), EncodeDate(2024, 5, 31)).toStdString(),
            Golden("sales_shop_with_tax.json"));
  // The slips hold no amounts without a tax suffix.
  data.SetTaxType(ttNone);
  EXPECT_THROW(data.SalesByMonth("12_1", 202401, 202412), EApplicationError);
}

TEST_F(JsonDataTest, TargetsWithEveryColumn) {
  // The third row is a staff target of the same shop and month. Its techSales of 1 would replace
  // the expected 500000 if it were picked by mistake.
  Exec(
      "INSERT INTO target_legacy(shopKey,staffKey,ym,y,m,companyID,taxType,caption,techSales,"
      "deleted) VALUES ('12_1','',202404,2024,4,12,1,'4月目標',500000,0),"
      "('12_2','',202404,2024,4,12,1,NULL,300000,0),('12_1','S1',202404,2024,4,12,1,'',1,0)");
  TPelokJsonData data(FDb.get());
  // The condition matches no row but still yields the column names, so the expectation follows the
  // table's definition.
  const QStringList columns = FDatabase->Select("SELECT * FROM target_legacy WHERE 1=0").Fields();
  const QString shop = data.Target("12_1", 2024, 4);
  EXPECT_EQ(test::JsonMemberNames(shop), columns);
  TJsonDocument document;
  ASSERT_TRUE(ParseJson(shop, document));
  EXPECT_STREQ(document["caption"].GetString(), "4月目標");
  EXPECT_STREQ(document["techSales"].GetString(), "500000");
  EXPECT_STREQ(document["itemSales"].GetString(), "");
  // No target of the month: the column names with empty values.
  TJsonDocument empty;
  // 202405 is year and month in one number; the call above passes them separately.
  ASSERT_TRUE(ParseJson(data.Target("12_1", 202405), empty));
  EXPECT_EQ(empty.MemberCount(), rapidjson::SizeType(columns.size()));
  EXPECT_STREQ(empty["shopKey"].GetString(), "");
  // Without a shop key every shop target of the month, no staff target.
  TJsonDocument all;
  // Two of the three April rows have an empty staffKey.
  ASSERT_TRUE(ParseJson(data.Target("", 202404), all));
  ASSERT_TRUE(all.IsArray());
  EXPECT_EQ(all.Size(), 2u);
  EXPECT_EQ(data.Target("", 202405).toStdString(), "[]");
}

}  // namespace
}  // namespace pelok
