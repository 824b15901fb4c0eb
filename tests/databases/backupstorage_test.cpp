/*
 * Runs month backups and their restore against the test database, then checks administration
 * rights and a staff member's plan of a day. BackupData gives a backup its number, copies the
 * month's cards and writes a control row; LoadBackupInfo finds it again by key and RestoreData
 * puts the copied cards back. Copy and control row must succeed or fail together. Most rows are
 * inserted by plain SQL, which lets a test choose columns such as deleted and updateKey itself.
 */
#include <gtest/gtest.h>

#include "lib/backups.h"
#include "lib/errors.h"
#include "lib/shopdays.h"
#include "lib/timecards.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class BackupStorageTest : public test::TStorageTest {
 protected:
  // The ym column is derived from the date text: "2024-05-10" gives 2024 * 100 + 5 = 202405. The
  // fixed 'old' and 2024-01-01 mark a row as untouched, which the restore test relies on.
  void AddCard(int AShopID, const QString& AStaff, const QString& ADate, int ADeleted = 0,
               const QString& AMemo = "元") {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO timecard_legacy(companyID,shopID,staffKey,date,"
                                      "ym,memo,deleted,updateKey,updateTime) VALUES "
                                      "(12,%1,'%2','%3',%4,'%5',%6,'old','2024-01-01')")
                           .arg(AShopID)
                           .arg(AStaff, ADate)
                           .arg(ADate.left(4).toInt() * 100 + ADate.mid(5, 2).toInt())
                           .arg(AMemo)
                           .arg(ADeleted));
  }
  // The backup starts without a number; BackupData assigns it. AYM is year and month as in
  // "202405", which makes the term key "YM_202405".
  static std::unique_ptr<TTimeCardBackup> MonthBackup(const QString& AYM) {
    auto backup = std::make_unique<TTimeCardBackup>();
    backup->Term().SetTermKey("YM_" + AYM);
    backup->SetName("月次");
    return backup;
  }
  void AddShop(int AShopID, int AKind) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO shop(companyID,shopID,shopKey,kind,deleted) "
                                      "VALUES (12,%1,'12_%1',%2,0)")
                           .arg(AShopID)
                           .arg(AKind));
  }
  // Shop number 0 stores the company's own row, as the cases below use it.
  void SetAdmin(int AShopID, const QString& AValue) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO setting(companyID,shopID,section,name,value,"
                                      "deleted) VALUES (12,%1,'TimeCard','Admin','%2',0)")
                           .arg(AShopID)
                           .arg(AValue));
  }
};

TEST_F(BackupStorageTest, AMonthsBackupCopiesTheLiveCardsOfEveryShopUnderTheNextNumber) {
  // Of these four cards two belong in the May backup: the third is deleted and the last falls in
  // June.
  AddCard(1, "STAFF_12_1", "2024-05-10");
  AddCard(2, "STAFF_12_2", "2024-05-31");
  AddCard(3, "STAFF_12_3", "2024-05-11", 1);
  AddCard(1, "STAFF_12_1", "2024-06-01");
  auto first = MonthBackup("202405");
  EXPECT_EQ(FDb->BackupData(*first), 1);
  EXPECT_EQ(first->Key(), "BACKUP_12_1");
  EXPECT_EQ(first->BackupCount(), 2);
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(backupID,':',shopID) ORDER BY shopID) FROM "
                "timecard_legacy_backup"),
            "1:1,1:2");

  std::unique_ptr<TBackupData> loaded = FDb->LoadBackupInfo("BACKUP_12_1");
  EXPECT_EQ(loaded->ClassName(), "TTimeCardBackup");
  EXPECT_EQ(loaded->ID(), 1);
  EXPECT_EQ(loaded->BackupCount(), 2);
  EXPECT_EQ(loaded->Name(), "月次");
  EXPECT_EQ(loaded->Term().GetTermKey(), "YM_202405");
  // An unknown key still returns an object, so a caller tells a missing backup by the ID 0 and not
  // by a null pointer.
  std::unique_ptr<TBackupData> none = FDb->LoadBackupInfo("BACKUP_12_9");
  EXPECT_EQ(none->ClassName(), "TTimeCardBackup");
  EXPECT_EQ(none->ID(), 0);

  // A deleted backup keeps its number, and so does one that copied nothing.
  EXPECT_EQ(FDb->DeleteBackupInfo("BACKUP_12_1"), 1);
  // Deleting the backup leaves its two copied rows in place.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM timecard_legacy_backup"), 2);
  auto empty = MonthBackup("202301");
  EXPECT_EQ(FDb->BackupData(*empty), 2);
  EXPECT_EQ(empty->BackupCount(), 0);
  EXPECT_EQ(FDb->BackupData(*MonthBackup("202301")), 3);
  // Copied rows without a control row hold their number too.
  FDatabase->ExecSQL(
      "INSERT INTO timecard_legacy_backup(backupID,companyID,shopID,staffKey,date) "
      "VALUES (7,12,1,'STAFF_12_1','2020-01-01')");
  // The next number follows the highest one found in either place. The copied row with number 7
  // has no control row, yet the result is 8 and not 4.
  EXPECT_EQ(FDb->BackupData(*MonthBackup("202301")), 8);

  // A numbered backup copies nothing again: only its control row is written.
  first->SetMemo("見直し");
  // The backup still holds number 1 from its first run, so the changed memo is saved under that
  // number and the copied rows stay at two.
  EXPECT_EQ(FDb->BackupData(*first), 1);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM timecard_legacy_backup WHERE backupID=1"), 2);
  EXPECT_EQ(Str("SELECT memo FROM backup_control WHERE backupID=1"), "見直し");
}

TEST_F(BackupStorageTest, ARestorePutsTheCopiedCardsBackStampedAsThisWorkstationsChange) {
  AddCard(1, "STAFF_12_1", "2024-05-10");
  AddCard(2, "STAFF_12_2", "2024-05-10");
  auto backup = MonthBackup("202405");
  FDb->BackupData(*backup);
  // Changes one of the two backed-up cards, so the restore has one row to put right and one that
  // is still the same.
  FDatabase->ExecSQL("UPDATE timecard_legacy SET memo='変更' WHERE shopID=1");
  AddCard(3, "STAFF_12_3", "2024-05-12", 0, "後");
  // Set between backup and restore, so that the restored rows can be told from the ones inserted
  // as 'old'.
  FAccount.SetUpdateKey("restore");
  // The count is bounded only from below; the next query checks the rows themselves.
  EXPECT_GE(FDb->RestoreData(*backup), 2);
  // Each part is shop, memo, update key and a 1 if the time is later than 2024-01-01. The card of
  // shop 3 was added after the backup and keeps its memo, key and time.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(shopID,memo,updateKey,updateTime>'2024-01-01') ORDER "
                "BY shopID) FROM timecard_legacy"),
            "1元restore1,2元restore1,3後old0");

  // The number is that of an existing backup, so the table name is what must make the restore
  // throw.
  TTimeCardBackup bad;
  bad.SetID(1);
  bad.SetBackupTable("timecard_legacy_backup WHERE 1=1;");
  EXPECT_ANY_THROW(FDb->RestoreData(bad));
}

TEST_F(BackupStorageTest, AFailedControlRowTakesTheCopyBack) {
  AddCard(1, "STAFF_12_1", "2024-05-10");
  // Makes the insert of the control row fail while the cards themselves can still be copied.
  FDatabase->ExecSQL(
      "CREATE TRIGGER control_fails BEFORE INSERT ON backup_control FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='control refused'");
  auto backup = MonthBackup("202405");
  try {
    FDb->BackupData(*backup);
    FAIL() << "saved past the trigger";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().contains("control refused")) << E.what();
  }
  // The object must be as before the attempt. With a number left in it, a second try would count
  // as already copied and write just the control row.
  EXPECT_EQ(backup->ID(), 0);
  EXPECT_EQ(backup->Key(), "");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM timecard_legacy_backup"), 0);
  FDatabase->ExecSQL("DROP TRIGGER control_fails");
  // The same object works once the trigger is gone, and the failed attempt has used up no number.
  EXPECT_EQ(FDb->BackupData(*backup), 1);
}

TEST_F(BackupStorageTest, HeadOfficeAndTimeCardAdministration) {
  // The account's shop is 12_3.
  EXPECT_FALSE(FDb->IsOfficeAccount());
  EXPECT_FALSE(FDb->IsTimecardAdmin()) << "a missing shop is not the head office";

  // A null value means that no row is stored. A shop row decides even when it is 0 or no number,
  // and the company's row counts only without one. For 256 the lowest byte is 0, so the right is
  // refused.
  struct TCase {
    const char* Name;
    int Kind;
    const char* ShopValue;
    const char* CompanyValue;
    bool Office, Admin;
  } cases[] = {{"head office", skOffice, nullptr, nullptr, true, true},
               {"salon, shop row 1", skBeauty, "1", nullptr, false, true},
               {"salon, shop row 0 over company 1", skBeauty, "0", "1", false, false},
               {"salon, company row 1", skBeauty, nullptr, "1", false, true},
               {"salon, no rows", skBeauty, nullptr, nullptr, false, false},
               {"salon, no number", skBeauty, "x", "1", false, false},
               {"salon, 256 is 0 in its lowest byte", skBeauty, "256", nullptr, false, false}};
  for (const TCase& c : cases) {
    // Both tables are emptied so that a row of the previous case cannot decide this one.
    FDatabase->ExecSQL("DELETE FROM shop");
    FDatabase->ExecSQL("DELETE FROM setting");
    AddShop(3, c.Kind);
    if (c.ShopValue) SetAdmin(3, c.ShopValue);
    if (c.CompanyValue) SetAdmin(0, c.CompanyValue);
    EXPECT_EQ(FDb->IsOfficeAccount(), c.Office) << c.Name;
    EXPECT_EQ(FDb->IsTimecardAdmin(), c.Admin) << c.Name;
  }
}

TEST_F(BackupStorageTest, AStaffMembersPlanOfADay) {
  AddShop(3, skBeauty);
  FDatabase->ExecSQL(
      "INSERT INTO staff(companyID,staffID,staffKey,shopKey,suspended,deleted) VALUES "
      "(12,1,'STAFF_12_1','12_3',1,0),(12,2,'STAFF_12_2','12_3',0,0)");
  const TDate day = EncodeDate(2024, 5, 10);
  // The first staff member is suspended, which gives a holiday while no plan is stored.
  EXPECT_EQ(FDb->GetStaffSchedule("STAFF_12_1", day, "")->Shift(), tcsHoliday);

  // The expected hours and the open or closed state are taken from the shop's day, so the test
  // holds whatever the defaults for that day are.
  std::unique_ptr<TShopDailyData> shopDay = FDb->LoadShopDailyData("12_3", day);
  std::unique_ptr<TLegacySchedule> plan = FDb->GetStaffSchedule("STAFF_12_2", day, "");
  EXPECT_EQ(plan->SourceKey(), "STAFF_12_2");
  EXPECT_EQ(plan->LimitTime(), shopDay->OpenTime());
  EXPECT_EQ(plan->UntilTime(), shopDay->CloseTime());
  EXPECT_EQ(plan->Shift(), shopDay->Active() ? tcsNormal : tcsHoliday);

  TLegacySchedule stored;
  stored.SetSourceKey("STAFF_12_1");
  stored.SetDate(day);
  stored.SetShift(tcsOfficial);
  FDb->SaveSchedule(stored);
  // A stored plan comes before the derived one, even for the suspended staff member who got a
  // holiday above.
  EXPECT_EQ(FDb->GetStaffSchedule("STAFF_12_1", day, "12_3")->Shift(), tcsOfficial);
}

}  // namespace
}  // namespace pelok
