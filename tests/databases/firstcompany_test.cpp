#include "databases/firstcompany.h"

#include <gtest/gtest.h>

#include "databases/databasecreation.h"
#include "tests/support/databasefixture.h"

namespace pelok {
namespace {

class FirstCompanyTest : public test::TDatabaseTest {
 protected:
  void SetUp() override {
    test::TDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    FSystemName = FDatabaseName + "_sys";
    SetSystemDatabaseName(FSystemName);
  }
  void TearDown() override {
    if (FDatabase && FDatabase->Connected())
      FDatabase->ExecSQL("DROP DATABASE IF EXISTS " + FSystemName);
    test::TDatabaseTest::TearDown();
  }
  QString Str(const QString& ASql) { return FDatabase->GetStringValue(ASql); }
  TFirstCompanyResult Prepare(const QString& AName = DefaultFirstShopName()) {
    return PrepareFirstCompany(ServerConnection(FDatabaseName), 1, AName);
  }

  QString FSystemName;
};

TEST_F(FirstCompanyTest, AFreshServerGetsOneShopOfferingTheSeededServiceAndTheMastersOnce) {
  const TFirstCompanyResult first = Prepare();
  EXPECT_TRUE(first.ShopAdded);
  EXPECT_TRUE(first.MastersSeeded);
  const QString masters =
      Str("SELECT GROUP_CONCAT(CONCAT(masterType,'=',n) ORDER BY masterType) FROM (SELECT "
          "masterType,COUNT(*) n FROM master WHERE companyID=1 GROUP BY masterType) t");
  EXPECT_EQ(masters,
            "ACCESS=5,AGGREGATE=4,CATEGORY=11,CYCLE=6,GENERATION=8,JOB=12,REASON=4,SERVICE=1");

  // Run again: nothing is added, nothing renumbered.
  const TFirstCompanyResult second = Prepare();
  EXPECT_FALSE(second.ShopAdded);
  EXPECT_FALSE(second.MastersSeeded);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT_WS(':',shopKey,name,shortName,serviceKeys,"
                "primaryServiceKey,updateKey)) FROM shop"),
            "1_1:本店:本店:SERVICE_1_1,[END]:SERVICE_1_1:1_1");
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(masterType,'=',n) ORDER BY masterType) FROM (SELECT "
                "masterType,COUNT(*) n FROM master WHERE companyID=1 GROUP BY masterType) t"),
            masters);
  EXPECT_EQ(Str("SELECT CONCAT(COUNT(DISTINCT menuSheetKey),'/',MIN(shopKey),'/',COUNT(*)) "
                "FROM menu_sheet"),
            "1/1_1/11");
  EXPECT_EQ(Str("SELECT COUNT(*) FROM master WHERE updateKey<>'1_1'"), "0");
  // The system database came with it.
  EXPECT_NE(Str("SELECT COUNT(*) FROM " + FSystemName + ".calendar"), "0");
}

TEST_F(FirstCompanyTest, EachPartIsMadeOnlyWhereTheCompanyLacksIt) {
  // A company that has a shop (here a deleted one) but no service gets the masters only;
  // one whose masters exist but that has no shop gets the shop only.
  Prepare();
  FDatabase->ExecSQL("UPDATE shop SET deleted=1; DELETE FROM master WHERE masterType='SERVICE'");
  TFirstCompanyResult result = Prepare("二号店");
  EXPECT_FALSE(result.ShopAdded);
  EXPECT_TRUE(result.MastersSeeded);
  EXPECT_EQ(Str("SELECT COUNT(*) FROM master WHERE masterType='REASON'"), "4");

  FDatabase->ExecSQL("DELETE FROM shop");
  result = Prepare("二号店");
  EXPECT_TRUE(result.ShopAdded);
  EXPECT_FALSE(result.MastersSeeded);
  EXPECT_EQ(Str("SELECT CONCAT(name,'/',serviceKeys) FROM shop"), "二号店/SERVICE_1_1,[END]");
}

}  // namespace
}  // namespace pelok
