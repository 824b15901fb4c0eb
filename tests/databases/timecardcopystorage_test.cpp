/*
 * Checks the import of time cards from a second database on the same server, and the list of
 * stored backups. SetUp creates the source database with an empty copy of the card table and puts
 * its name into the account parameters before FDb is made again, and TearDown drops it. Card fills
 * either database by direct SQL. The import tests then compare the staff=memo pairs left in the
 * company database and the newest ImportTimecard log row, where level 6 goes with success and
 * level 4 with failure.
 */
#include "databases/timecardcopystorage.h"

#include <gtest/gtest.h>

#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

// The company database beside a source database on the same server.
class TimeCardCopyStorageTest : public test::TStorageTest {
 protected:
  void SetUp() override {
    test::TStorageTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here before FDatabase is used.
    if (HasFatalFailure()) return;
    FSource = FDatabaseName + "_src";
    // LIKE copies the table's structure without its rows. No other table is created, which the
    // failing master copy below depends on.
    FDatabase->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1; CREATE DATABASE %1; "
                                      "CREATE TABLE %1.timecard_legacy LIKE timecard_legacy")
                           .arg(FSource));
    FAccount.DBParams().SetValues("SourceDatabase", FSource);
    // FDb is replaced after the parameter is set, so the object under test is created with the
    // source name already in the account.
    FDb = NewDatabase();
  }
  void TearDown() override {
    // FSource stays empty when SetUp stopped early, and then there is nothing to drop. The drop
    // comes before the base TearDown because it still needs FDatabase.
    if (FDatabase && !FSource.isEmpty())
      FDatabase->ExecSQL(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(FSource));
    test::TStorageTest::TearDown();
  }
  void Card(const QString& ADatabase, const QString& AStaff, const QString& ADate,
            const QString& AMemo, int ALock) {
    // The values go into the statement as they are, so a caller would have to double a quote
    // itself.
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO %1.timecard_legacy(companyID,shopID,shopKey,"
                                      "staffKey,date,memo,lockStatus) VALUES "
                                      "(12,3,'12_3','%2','%3','%4',%5)")
                           .arg(ADatabase, AStaff, ADate, AMemo)
                           .arg(ALock));
  }
  QString Memos() {
    return Str(
        "SELECT GROUP_CONCAT(CONCAT(staffKey,'=',memo) ORDER BY staffKey) FROM "
        "timecard_legacy");
  }
  QString LastLog() {
    return Str(
        "SELECT CONCAT(level,' ',message) FROM log WHERE source='ImportTimecard' "
        "ORDER BY id DESC LIMIT 1");
  }
  // Gives a complete request for one shop over May 2024; a test changes its own copy to get the
  // case it needs.
  TTimeCardImport MayImport() const {
    TTimeCardImport import;
    import.StartDate = EncodeDate(2024, 5, 1);
    import.EndDate = EncodeDate(2024, 5, 31);
    import.Keys = QStringList{"12_3"};
    return import;
  }
  QString FSource;
};

// A locked card stays, an unlocked one is replaced, another month is not touched.
TEST_F(TimeCardCopyStorageTest, TheImportKeepsLockedCards) {
  Card(FDatabaseName, "S1", "2024-05-10", "ロック済み", 1);
  Card(FDatabaseName, "S2", "2024-05-10", "古い", 0);
  Card(FDatabaseName, "S3", "2024-06-01", "翌月", 0);
  // S1 and S2 both have a source card for the same day, so only the lock on the stored card
  // decides which memo survives.
  Card(FSource, "S1", "2024-05-10", "元1", 0);
  Card(FSource, "S2", "2024-05-10", "元2", 0);
  // S4 exists only in the source, but its date lies after the term, so it must not arrive.
  Card(FSource, "S4", "2024-06-01", "元4", 0);
  ASSERT_TRUE(ImportTimeCards(*FDb, MayImport()));
  EXPECT_EQ(Memos(), "S1=ロック済み,S2=元2,S3=翌月");
  EXPECT_EQ(LastLog(), "6 2024/05/01～2024/05/31 の1店舗分の勤怠データをインポートしました");
}

// Any failure rolls every statement back and lands in the log at level 4.
TEST_F(TimeCardCopyStorageTest, AFailedImportChangesNothing) {
  Card(FDatabaseName, "S2", "2024-05-10", "古い", 0);
  Card(FSource, "S2", "2024-05-10", "元2", 0);
  TTimeCardImport import = MayImport();
  import.Keys.clear();
  EXPECT_FALSE(ImportTimeCards(*FDb, import));
  EXPECT_EQ(LastLog(), "4 取り込む店舗がありません");
  // The masters' copy fails (the source has no master table) after the cards were written.
  import = MayImport();
  import.IncludeMaster = true;
  EXPECT_FALSE(ImportTimeCards(*FDb, import));
  EXPECT_EQ(Memos(), "S2=古い");
  EXPECT_TRUE(LastLog().startsWith("4 ")) << LastLog().toStdString();
  import.IncludeWorkShop = true;
  import.ByStaff = true;
  import.Keys = QStringList{"S1", "S2"};
  // ByStaff changes the unit of the count from shops to staff, so two keys read as 2人分, and each
  // included kind adds its name between slashes.
  EXPECT_EQ(TimeCardImportSummary(import),
            "2024/05/01～2024/05/31 の2人分の勤怠/マスター/講習データをインポートしました");
}

// A backup made late on the last day of the term is listed; newest first.
TEST_F(TimeCardCopyStorageTest, TheBackupsOfTheTerm) {
  // The term starts at midnight of its first day and runs through the whole last day: B1 and B2
  // are in, B3 at the next midnight is out. B4 is deleted and B5 belongs to company 13, so neither
  // is listed.
  FDatabase->ExecSQL(
      "INSERT INTO backup_control(companyID,backupID,backupKey,dataType,name,backupTime,"
      "deleted) VALUES (12,1,'B1',0,'早',  '2024-05-01 00:00:00',0),"
      "(12,2,'B2',0,'遅','2024-05-31 23:30:00',0),(12,3,'B3',0,'翌月','2024-06-01 00:00:00',0),"
      "(12,4,'B4',0,'削除','2024-05-10 00:00:00',1),(13,5,'B5',0,'他社','2024-05-10 00:00:00',0)");
  EXPECT_EQ(test::ResultColumn(
                LoadBackupRows(*FDb, 12, 0, EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31)),
                "backupKey"),
            "B2,B1");
}

}  // namespace
}  // namespace pelok
