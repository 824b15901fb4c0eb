/*
 * Checks queries about the database itself, such as table sizes, server version and registered
 * devices, and the SELECT statement built to export a table.
 */
#include "databases/systeminfostorage.h"

#include <gtest/gtest.h>

#include "lib/errors.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class SystemInfoStorageTest : public test::TStorageTest {};

// The sizes count and name this database's tables only; the workstations are the
// company's undeleted ones by global IP.
TEST_F(SystemInfoStorageTest, TablesAndWorkstations) {
  const TQueryResult size = SelectDatabaseSize(*FDb, FDatabaseName);
  const TQueryResult tables = SelectTableSizes(*FDb, FDatabaseName);
  EXPECT_EQ(size.Int64(0, 0), tables.RecordCount());
  EXPECT_EQ(Int("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=DATABASE()"),
            tables.RecordCount());
  // The commas around a name match it whole, so slip_ap cannot pass for slip.
  const QString names = test::ResultColumn(tables, "tableName");
  EXPECT_TRUE(names.contains(",slip,")) << names.toStdString();
  EXPECT_TRUE(names.contains(",device,")) << names.toStdString();
  EXPECT_THROW(SelectTableSizes(*FDb, "x' OR '1'='1"), EApplicationError);

  FDatabase->ExecSQL(
      "INSERT INTO device(companyID,deviceID,name,globalIP,deleted) VALUES "
      "(12,'D1','受付','10.0.0.2',0),(12,'D2','事務所','10.0.0.1',0),"
      "(12,'D3','廃棄','10.0.0.0',1),(13,'D4','他社','10.0.0.0',0)");
  // D2 comes first by its lower IP; D3 is deleted and D4 belongs to company 13, and either would
  // lead the list at 10.0.0.0.
  EXPECT_EQ(test::ResultColumn(SelectCompanyDevices(*FDb, 12), "name"), "事務所,受付");
  EXPECT_FALSE(GetServerVersion(*FDb).isEmpty());
  EXPECT_TRUE(GetConnectionUser(*FDb).contains('@'));
}

TEST_F(SystemInfoStorageTest, TheExportStatementOfATable) {
  EXPECT_EQ(TableExportStatement("cash"), "SELECT * FROM cash");
  const QString slip = TableExportStatement("slip");
  EXPECT_TRUE(slip.startsWith("SELECT companyID,shopID,slipID,shopKey,slipKey,parentKey,"));
  EXPECT_TRUE(slip.endsWith(",updateKey,registerTime,updateTime FROM slip"));
  // Running the statement proves that the server accepts each listed column; the 152 must follow
  // any change to the list.
  EXPECT_EQ(FDatabase->Select(slip).FieldCount(), 152);
  // The name becomes part of the SQL text, so one with a space or a semicolon throws.
  EXPECT_THROW(TableExportStatement("サーバ 1"), EApplicationError);
  EXPECT_THROW(TableExportStatement("slip; DROP TABLE slip"), EApplicationError);
}

}  // namespace
}  // namespace pelok
