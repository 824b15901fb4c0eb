#include "databases/subsidiarycounts.h"

#include <gtest/gtest.h>

#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

using SubsidiaryCountsTest = test::TStorageTest;

TEST_F(SubsidiaryCountsTest, LiveShopsAndWorkingStaffPerSubsidiary) {
  FDatabase->ExecSQL(
      "INSERT INTO shop(companyID,shopID,shopKey,subsidiaryKey,deleted) VALUES "
      "(12,1,'12_1','SUB_A',0),(12,2,'12_2','SUB_A',0),(12,3,'12_3','SUB_A',1),"
      "(12,4,'12_4','SUB_B',0)");
  FDatabase->ExecSQL(
      "INSERT INTO staff(companyID,staffID,staffKey,shopKey,status,deleted) VALUES "
      "(12,1,'S1','12_1',0,0),(12,2,'S2','12_2',1,0),(12,3,'S3','12_1',2,0),"
      "(12,4,'S4','12_1',0,1)");
  EXPECT_EQ(GetSubsidiaryShopCounts(*FDb), (QHash<QString, qint64>{{"SUB_A", 2}, {"SUB_B", 1}}));
  // Departed (status 2) and deleted staff are not counted; SUB_B has no staff row at all.
  EXPECT_EQ(GetSubsidiaryStaffCounts(*FDb), (QHash<QString, qint64>{{"SUB_A", 2}}));
}

}  // namespace
}  // namespace pelok
