/*
 * Checks sales totals grouped by an attribute of the slip or customer, and the customer lists
 * behind each group, on one month of slips. LoadCustomerKindTotals() yields the groups for a
 * filter; CustomerKindCustomerSql() takes the same filter and one group's key and yields a
 * statement, which the tests run to see whom it names. The filter and key can also travel in a
 * string list, filled by CustomerKindCustomerParams() and turned into a statement by the other
 * form of CustomerKindCustomerSql().
 */
#include "databases/customerkindtotals.h"

#include <gtest/gtest.h>

#include "lib/stringlist.h"
#include "tests/support/totalsfixture.h"

namespace pelok {
namespace {

using test::TTotalsSlip;

// June 2025 in shop 12_1: reason R1 on the slips of two customers (one of them three
// times), R2 on one, no reason on one; a deleted slip and an unpaid one never count.
class CustomerKindTotalsTest : public test::TTotalsTest {
 protected:
  void SetUp() override {
    test::TTotalsTest::SetUp();
    if (HasFatalFailure()) return;
    Exec(
        "INSERT INTO master(companyID,masterType,masterID,masterKey,name,deleted) VALUES "
        "(12,'REASON',1,'REASON_12_1','R1',0),(12,'REASON',2,'REASON_12_2','R2',0),"
        "(12,'ACCESS',3,'ACCESS_12_3','徒歩',0)");
    Exec(
        "INSERT INTO "
        "customer(customerKey,companyID,shopKey,familyName,accessKey,sexuality,deleted) "
        "VALUES ('CA',12,'12_1','A','ACCESS_12_3',1,0),('CB',12,'12_1','B',NULL,0,0),"
        "('CC',12,'12_1','C','',1,0),('CD',12,'12_1','D','ACCESS_12_3',-1,0)");
    Visit("12_1_1", "2025-06-02", "CA", "REASON_12_1", 1000, 1);
    Visit("12_1_2", "2025-06-09", "CA", "REASON_12_1", 1000, 1);
    Visit("12_1_3", "2025-06-12", "CA", "REASON_12_1", 1000, 1);
    Visit("12_1_4", "2025-06-05", "CB", "REASON_12_1", 5000, 0);
    Visit("12_1_5", "2025-06-06", "CC", "REASON_12_2", 4000, 1);
    Visit("12_1_6", "2025-06-07", "CD", "", 2000, -1);
    TTotalsSlip deleted{"12_1_7", "12_1", "2025-06-08", "S1", "VT", 9000, 0, 1};
    deleted.CustomerKey = "CB";
    // Counted, this slip would raise REASON_12_2 from 1 slip and 4000 to 2 slips and 13000.
    deleted.Deleted = 1;
    AddSlip(deleted);
    Exec("UPDATE slip SET reasonKey='REASON_12_2' WHERE slipKey='12_1_7'");
  }
  void Visit(const QString& AKey, const QString& ADate, const QString& ACustomer,
             const QString& AReason, int ASales, int ASexuality) {
    TTotalsSlip slip{AKey, "12_1", ADate, "S1", "VT", ASales, 0, ASexuality};
    slip.CustomerKey = ACustomer;
    AddSlip(slip);
    // The reason and customer type are set by an update, so AddSlip() must have written the row
    // first. An empty reason is stored as NULL, and 12_1_4 alone gets customerType 1, which makes
    // it the one slip of a new customer.
    Exec(QStringLiteral("UPDATE slip SET reasonKey=%1,customerType=%2 WHERE slipKey='%3'")
             .arg(AReason.isEmpty() ? QStringLiteral("NULL") : "'" + AReason + "'")
             .arg(AKey == "12_1_4" ? 1 : 2)
             .arg(AKey));
  }
  static TCustomerKindFilter Filter(TCustomerTotalKind AKind) {
    TCustomerKindFilter filter;
    filter.Kind = AKind;
    filter.StartDate = "2025-06-01";
    filter.EndDate = "2025-06-30";
    filter.ShopKey = "12_1";
    return filter;
  }
  // key/name/Cnt/totalSales per group, sorted.
  static QString Rows(const TQueryResult& AResult) {
    QStringList rows;
    for (int row = 0; row < AResult.RecordCount(); ++row)
      rows << QStringList{AResult.Text(row, AResult.FieldIndex("groupKey")),
                          AResult.Text(row, AResult.FieldIndex("name")),
                          AResult.Text(row, AResult.FieldIndex("Cnt")),
                          AResult.Text(row, AResult.FieldIndex("totalSales"))}
                  .join('/');
    // Sorting as text keeps the expected strings independent of the order in which the groups
    // arrive.
    rows.sort();
    return rows.join(" | ");
  }
  // Duplicates are kept, so a statement that named a customer once per slip would show CA three
  // times.
  QStringList Customers(const QString& ASQL) {
    const TQueryResult result = FDb->Select(ASQL);
    QStringList keys;
    for (int row = 0; row < result.RecordCount(); ++row)
      keys << result.Text(row, result.FieldIndex("customerKey"));
    keys.sort();
    return keys;
  }
};

TEST_F(CustomerKindTotalsTest, GroupsBySlipMastersCustomerMastersAndCustomerValues) {
  // Cnt counts slips and not customers: REASON_12_1 has three visits of CA at 1000 and one of CB
  // at 5000, so 4 and 8000. CD's slip without a reason forms the group with blank key and name.
  EXPECT_EQ(Rows(LoadCustomerKindTotals(*FDb, Filter(ctkReason))),
            "//1/2000 | REASON_12_1/R1/4/8000 | REASON_12_2/R2/1/4000");
  // Only new customers' slips.
  EXPECT_EQ(Rows(LoadCustomerKindTotals(*FDb, Filter(ctkNewReason))), "REASON_12_1/R1/1/5000");
  // The way of coming is the customer's: NULL and empty are both blank.
  EXPECT_EQ(Rows(LoadCustomerKindTotals(*FDb, Filter(ctkAccess))),
            "//1/4000 | //1/5000 | ACCESS_12_3/徒歩/4/5000");
  // The name repeats the value here. Group 1 joins CA's 3000 and CC's 4000.
  EXPECT_EQ(Rows(LoadCustomerKindTotals(*FDb, Filter(ctkSexuality))),
            "-1/-1/1/2000 | 0/0/1/5000 | 1/1/4/7000");
  TCustomerKindFilter women = Filter(ctkReason);
  // This drops CB's 5000 from REASON_12_1 and also CD's slip, whose value is -1, so the blank
  // group disappears.
  women.Sexuality = 1;
  EXPECT_EQ(Rows(LoadCustomerKindTotals(*FDb, women)),
            "REASON_12_1/R1/3/3000 | REASON_12_2/R2/1/4000");
  TCustomerKindFilter hostile = Filter(ctkReason);
  hostile.ShopKey = "12_1' OR '1'='1";
  EXPECT_EQ(Rows(LoadCustomerKindTotals(*FDb, hostile)), "");
}

TEST_F(CustomerKindTotalsTest, TheCustomerListNamesEachCustomerOnceAndTravelsAsParameters) {
  EXPECT_EQ(Customers(CustomerKindCustomerSql(Filter(ctkReason), "REASON_12_1")),
            QStringList({"CA", "CB"}));
  EXPECT_EQ(Customers(CustomerKindCustomerSql(Filter(ctkReason), "")), QStringList({"CD"}));
  EXPECT_EQ(Customers(CustomerKindCustomerSql(Filter(ctkNewReason), "REASON_12_1")),
            QStringList({"CB"}));
  // A customer master key: NULL and empty both are the blank group.
  EXPECT_EQ(Customers(CustomerKindCustomerSql(Filter(ctkAccess), "")), QStringList({"CB", "CC"}));
  EXPECT_EQ(Customers(CustomerKindCustomerSql(Filter(ctkSexuality), "0")), QStringList({"CB"}));
  // A hostile key is a value, never statement text.
  EXPECT_EQ(Customers(CustomerKindCustomerSql(Filter(ctkReason), "x' OR '1'='1")), QStringList());

  TStringList params;
  TCustomerKindFilter filter = Filter(ctkReason);
  // Shows that the filter survives the trip through the parameters: without this value the list
  // for REASON_12_1 would be CA and CB.
  filter.Sexuality = 1;
  CustomerKindCustomerParams(filter, "REASON_12_1", params);
  EXPECT_EQ(Customers(CustomerKindCustomerSql(params)), QStringList({"CA"}));
  // Under another search name the parameters give no statement, just an empty string.
  params.SetValues("Search", "ReturnCustomers");
  EXPECT_EQ(CustomerKindCustomerSql(params), QString());
}

}  // namespace
}  // namespace pelok
