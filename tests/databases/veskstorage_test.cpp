/*
 * Checks how a shop's capacity is worked out and which staff rows a shop is given, through
 * GetVeskShopCapacity and LoadVeskStaffRows. Each test first writes shop and staff rows as raw SQL
 * through FDatabase, then reads them back through FDb, so the inserted columns are the whole
 * input. A staff member belongs to a shop either by shopKey or by being listed in displayShopKeys,
 * and the tests keep these two routes, and the deleted flag, apart.
 */
#include "databases/veskstorage.h"

#include <gtest/gtest.h>

#include "lib/sqltext.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

class VeskStorageTest : public test::TStorageTest {
 protected:
  // Shop IDs come from the FShops counter, so they follow the order of the calls and have no link
  // to the digits in AKey.
  void AddShop(const QString& AKey, int ACapacity) {
    FDatabase->ExecSQL(
        "INSERT INTO shop(companyID,shopID,shopKey,defaultCapacity,deleted) VALUES "
        "(12," +
        QString::number(++FShops) + "," + QuoteSqlText(AKey) + "," + QString::number(ACapacity) +
        ",0)");
  }
  int FShops = 0;
  // The staff key is built from AID, so AID 3 gives STAFF_12_3, which is what the tests expect
  // back. ADisplayShops is stored as given: shop keys separated by commas and closed by [END], or
  // empty for none.
  void AddStaff(int AID, const QString& AShopKey, const QString& ADisplayShops, bool ADeleted,
                int ASortIndex = 0, const QString& ARankKey = QString()) {
    FDatabase->ExecSQL(
        "INSERT INTO staff(companyID,staffID,staffKey,shopKey,familyName,firstName,"
        "kanaFamilyName,kanaFirstName,displayShopKeys,defaultCapacity,comment,rankKey,sortIndex,"
        "deleted) VALUES (12," +
        QString::number(AID) + ",'STAFF_12_" + QString::number(AID) + "'," +
        QuoteSqlText(AShopKey) + ",'姓" + QString::number(AID) + "','名','せい','めい'," +
        QuoteSqlText(ADisplayShops) + ",2,'メモ'," + QuoteSqlText(ARankKey) + "," +
        QString::number(ASortIndex) + "," + (ADeleted ? "1" : "0") + ")");
  }
  QStringList StaffKeys(const QString& AShopKey) {
    const TQueryResult rows = LoadVeskStaffRows(*FDb, AShopKey);
    QStringList keys;
    for (int i = 0; i < rows.RecordCount(); ++i) keys << rows.Text(i, 0);
    return keys;
  }
};

TEST_F(VeskStorageTest, ShopCapacityByEachCountingRule) {
  AddShop("12_1", 5);
  AddStaff(1, "12_1", "", false);
  AddStaff(2, "12_1", "", true);             // deleted: counted by rule 2 only
  AddStaff(3, "12_2", "12_1,[END]", false);  // shows at 12_1
  AddStaff(4, "12_2", "12_3,12_1,[END]", true);
  AddStaff(5, "12_2", "", false);
  struct {
    // Type 0 is the shop's own defaultCapacity, 5. Type 1 counts undeleted staff whose shopKey
    // matches, here only staff 1. Type 2 adds deleted staff and those who list the shop for
    // display, so staff 1 to 4 give 4. Other types give 0.
    int Type;
    int Expected;
  } const cases[] = {{0, 5}, {1, 1}, {2, 4}, {3, 0}, {-1, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(GetVeskShopCapacity(*FDb, "12_1", c.Type), c.Expected) << "type " << c.Type;
  EXPECT_EQ(GetVeskShopCapacity(*FDb, "12_9", 0), 0);
}

TEST_F(VeskStorageTest, StaffRowsOfTheShopInStaffOrderWithTheirRank) {
  FDatabase->ExecSQL(
      "INSERT INTO master(companyID,masterType,masterID,masterKey,name,sortIndex,deleted) VALUES "
      "(12,'STAFFRANK',1,'STAFFRANK_12_1','店長',1,0)");
  AddStaff(1, "12_1", "", false, 2, "STAFFRANK_12_1");
  // Sort index 1 puts this row ahead of staff 1 with index 2, although its ID is higher. It has no
  // rank key and must still be returned.
  AddStaff(2, "12_2", "12_1,[END]", false, 1);
  AddStaff(3, "12_1", "", true, 0);
  AddStaff(4, "12_2", "", false, 0);
  const TQueryResult rows = LoadVeskStaffRows(*FDb, "12_1");
  ASSERT_EQ(rows.RecordCount(), 2);
  EXPECT_EQ(rows.Text(0, 0), "STAFF_12_2");
  EXPECT_EQ(rows.Text(1, 0), "STAFF_12_1");
  EXPECT_EQ(rows.Text(1, rows.FieldIndex("name")), "姓1 名");
  EXPECT_EQ(rows.Text(1, rows.FieldIndex("kana")), "せい めい");
  EXPECT_EQ(rows.Text(1, rows.FieldIndex("rank")), "店長");
  EXPECT_EQ(rows.Int(1, rows.FieldIndex("defaultCapacity")), 2);
  EXPECT_EQ(rows.Text(1, rows.FieldIndex("comment")), "メモ");
}

// A shop key is a value, never a pattern nor statement text: "_" matches itself only, a
// quote stays inside the value, and a key is a whole item of the display list.
TEST_F(VeskStorageTest, AShopKeyFindsOnlyItsOwnRows) {
  AddShop("1_1", 3);
  AddShop("1x1", 7);
  AddShop("1'1", 9);
  AddStaff(1, "1_1", "", false);
  AddStaff(2, "1x1", "", false);
  AddStaff(3, "9_9", "1x1,[END]", false);
  // 11_1 ends in 1_1, so a plain substring search for 1_1 would wrongly find this row.
  AddStaff(4, "9_9", "11_1,[END]", false);
  AddStaff(5, "9_9", "1'1,[END]", false);
  AddStaff(6, "9_9", "2_2,1_1,[END]", false);
  EXPECT_EQ(StaffKeys("1_1"), QStringList({"STAFF_12_1", "STAFF_12_6"}));
  EXPECT_EQ(StaffKeys("1'1"), QStringList({"STAFF_12_5"}));
  EXPECT_EQ(StaffKeys("%"), QStringList());
  // Staff 1 by shopKey and staff 6 by the second item of the display list make 2; type 1 leaves
  // staff 6 out.
  EXPECT_EQ(GetVeskShopCapacity(*FDb, "1_1", 2), 2);
  EXPECT_EQ(GetVeskShopCapacity(*FDb, "1_1", 1), 1);
  EXPECT_EQ(GetVeskShopCapacity(*FDb, "1'1", 0), 9);
  EXPECT_EQ(GetVeskShopCapacity(*FDb, "1'1", 2), 1);
  EXPECT_EQ(GetVeskShopCapacity(*FDb, "1_1", 0), 3);
}

}  // namespace
}  // namespace pelok
