/*
 * Runs LoadCustomerRanking against a temporary table to check that rows come back ordered by the
 * column the caller names, in either direction, and that a table or column argument carrying extra
 * SQL raises EApplicationError.
 */
#include "databases/customerrankingstorage.h"

#include <gtest/gtest.h>

#include "lib/errors.h"
#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

class CustomerRankingStorageTest : public test::TTotalsTest {};

TEST_F(CustomerRankingStorageTest, ReadsTheTableByItsSortColumnAndRefusesOtherNames) {
  FDb->ExecSQL(
      "CREATE TEMPORARY TABLE temp_customer_ranking (customerKey VARCHAR(50),`rank` "
      "VARCHAR(50),visitCount INTEGER)");
  // Insertion order K1,K2,K3 differs from the three orders expected below, so a load that ignored
  // its sort column would fail.
  FDb->ExecSQL("INSERT INTO temp_customer_ranking VALUES ('K1','B',2),('K2','A',3),('K3','C',1)");
  const auto keys = [&](const QString& AColumn, bool ADesc) {
    const TQueryResult rows = LoadCustomerRanking(*FDb, "temp_customer_ranking", AColumn, ADesc);
    QStringList result;
    for (int i = 0; i < rows.RecordCount(); ++i) result << rows.Text(i, 0);
    return result.join(',');
  };
  EXPECT_EQ(keys("visitCount", true), "K2,K1,K3");
  EXPECT_EQ(keys("visitCount", false), "K3,K1,K2");
  EXPECT_EQ(keys("rank", false), "K2,K1,K3");  // a reserved word as a column
  EXPECT_THROW(keys("visitCount DESC; DROP TABLE slip", true), EApplicationError);
  // Here the table argument is the bad one: two tables and an alias.
  EXPECT_THROW(LoadCustomerRanking(*FDb, "slip s,customer", "", true), EApplicationError);
}

}  // namespace
}  // namespace pelok
