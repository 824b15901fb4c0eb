/*
 * Builds descriptions of a table backup and compares the SQL text, the summary line and the copies
 * they give with values written out by hand. A description combines table names, an ID, a time, a
 * count and staff keys with a term; the ID becomes the first selected column and the term becomes
 * the WHERE condition. The statements are compared as text and never run. All tests share a clock
 * pinned to 15 March 2024, because a new description takes its time and its month from the current
 * moment.
 */
#include "lib/backups.h"

#include <gtest/gtest.h>

#include "lib/datetime.h"
#include "lib/errors.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class BackupDataTest : public ::testing::Test {
 protected:
  // As a fixture member the clock is pinned before a test body constructs its first description,
  // so the defaults are known: the time is 10:30 that day and the term is month 202403.
  test::TPinnedClock Clock{EncodeDateTime(2024, 3, 15, 10, 30, 0, 0)};
};

TEST_F(BackupDataTest, CreateByKind) {
  auto backup = CreateBackupData(bdtTimeCard);
  ASSERT_NE(dynamic_cast<TTimeCardBackup*>(backup.get()), nullptr);
  EXPECT_EQ(backup->ClassName(), QStringLiteral("TTimeCardBackup"));
  EXPECT_EQ(backup->DataType(), bdtTimeCard);
  EXPECT_EQ(backup->SourceTable(), QStringLiteral("timecard_legacy"));
  EXPECT_EQ(backup->BackupTable(), QStringLiteral("timecard_legacy_backup"));
  EXPECT_EQ(backup->BackupCount(), 0);
  EXPECT_TRUE(SameDateTime(backup->BackupTime(), EncodeDateTime(2024, 3, 15, 10, 30, 0, 0)));
  EXPECT_EQ(backup->Term().GetTermKey(), QStringLiteral("YM_202403"));

  // Kind 1 has no class of its own here and yields the base class. Its table names start empty, so
  // only the separator is left of its information.
  auto plain = CreateBackupData(TBackupDataType(1));
  EXPECT_EQ(plain->ClassName(), QStringLiteral("TBackupData"));
  EXPECT_TRUE(plain->SourceTable().isEmpty());
  EXPECT_EQ(plain->GetInformation(), QStringLiteral(" >> "));
  plain->SetSourceTable(QStringLiteral("a"));
  plain->SetBackupTable(QStringLiteral("b"));
  EXPECT_EQ(plain->GetInformation(), QStringLiteral("a >> b"));
  // A description of no concrete kind has no statement.
  EXPECT_THROW((void)plain->Sql(), EApplicationError);
}

TEST_F(BackupDataTest, TimeCardStatement) {
  TTimeCardBackup backup;
  backup.SetID(3);
  // The month is one number, year times 100 plus month, and goes unchanged into the condition on
  // the ym column.
  backup.Term().InitYM(202405);
  EXPECT_EQ(backup.Sql(),
            QStringLiteral("INSERT INTO timecard_legacy_backup SELECT 3,timecard_legacy.* FROM "
                           "timecard_legacy WHERE timecard_legacy.ym=202405 AND deleted=0"));

  // The current month by default; a pay month is a span of dates.
  TTimeCardBackup current;
  current.SetID(12);
  EXPECT_EQ(current.Sql(),
            QStringLiteral("INSERT INTO timecard_legacy_backup SELECT 12,timecard_legacy.* FROM "
                           "timecard_legacy WHERE timecard_legacy.ym=202403 AND deleted=0"));
  // A cut-off day ends the pay month on that day and starts it on the day after the previous
  // month's cut-off. March 2024 with 20 runs from 21 February to 20 March, so the condition
  // changes from ym to the date column.
  current.Term().SetCutOff(20);
  EXPECT_EQ(current.Sql(), QStringLiteral("INSERT INTO timecard_legacy_backup SELECT "
                                          "12,timecard_legacy.* FROM timecard_legacy WHERE "
                                          "timecard_legacy.date BETWEEN '2024-02-21' AND "
                                          "'2024-03-20' AND deleted=0"));
}

TEST_F(BackupDataTest, StatementTakesOnlyPlainTableNames) {
  TTimeCardBackup backup;
  // Table names are pasted into the statement as they are, so Sql() must refuse anything but a
  // plain name.
  backup.SetBackupTable(QStringLiteral("timecard_legacy_backup; DROP TABLE staff"));
  EXPECT_THROW((void)backup.Sql(), EApplicationError);
  // The backup name becomes a plain one first, so that the next two throws come from the source
  // name: one with an alias, then an empty one.
  backup.SetBackupTable(QStringLiteral("tc_backup_2024"));
  backup.SetSourceTable(QStringLiteral("timecard_legacy x"));
  EXPECT_THROW((void)backup.Sql(), EApplicationError);
  backup.SetSourceTable(QString());
  EXPECT_THROW((void)backup.Sql(), EApplicationError);
}

TEST_F(BackupDataTest, Information) {
  TTimeCardBackup backup;
  backup.Term().InitYM(202405);
  backup.SetBackupCount(12345);
  EXPECT_EQ(backup.GetInformation(), QStringLiteral("2024年05月 ( 12,345 件のデータ)"));
  backup.SetBackupCount(0);
  EXPECT_EQ(backup.GetInformation(), QStringLiteral("2024年05月 ( 0 件のデータ)"));
}

TEST_F(BackupDataTest, AssignAndEquals) {
  TTimeCardBackup source;
  source.SetID(7);
  source.SetBackupTime(EncodeDateTime(2024, 4, 1, 9, 0, 0, 123));
  source.SetBackupCount(40);
  source.StaffKeys().Add(QStringLiteral("STAFF_1_1"));
  source.StaffKeys().Add(QStringLiteral("STAFF_1_2"));
  source.Term().SetTermKey(QStringLiteral("TERM_20240221_20240320"));

  TTimeCardBackup target;
  // A count unlike the source's shows whether Assign touches it.
  target.SetBackupCount(5);
  target.Assign(&source);
  EXPECT_EQ(target.StaffKeys().Text(), source.StaffKeys().Text());
  EXPECT_EQ(target.Term().GetTermKey(), QStringLiteral("TERM_20240221_20240320"));
  EXPECT_TRUE(SameDateTime(target.BackupTime(), source.BackupTime()));
  EXPECT_EQ(target.ID(), 7);
  EXPECT_EQ(target.BackupCount(), 5);  // the count is not copied
  EXPECT_FALSE(target.Equals(&source));

  // Two descriptions with their own terms of the same period are equal.
  target.SetBackupCount(40);
  EXPECT_TRUE(target.Equals(&source));
  EXPECT_TRUE(source.Equals(&target));

  TTimeCardBackup other;
  other.Assign(&source);
  other.SetBackupCount(40);
  // The end of the term is one day later than the source's; nothing else differs.
  other.Term().SetTermKey(QStringLiteral("TERM_20240221_20240321"));
  EXPECT_FALSE(other.Equals(&source));
  // The term is made equal again, so that the next result depends on the staff key alone. Staff
  // keys are compared with regard to case.
  other.Term().Assign(&source.Term());
  other.StaffKeys().SetStrings(1, QStringLiteral("staff_1_2"));
  EXPECT_FALSE(other.Equals(&source));
  other.StaffKeys().SetStrings(1, QStringLiteral("STAFF_1_2"));
  EXPECT_TRUE(other.Equals(&source));
  // A single millisecond is enough to make the backup times differ.
  other.SetBackupTime(IncMilliSecond(source.BackupTime(), 1));
  EXPECT_FALSE(other.Equals(&source));

  // A time-card backup and a plain description are never equal, whichever is asked.
  TBackupData plain;
  plain.Assign(&source);
  // The count is evened out because Assign leaves it, so only the class still separates the two.
  plain.SetBackupCount(40);
  EXPECT_FALSE(source.Equals(&plain));
  EXPECT_FALSE(plain.Equals(&source));

  TTermData unrelated;
  EXPECT_THROW(target.Assign(&unrelated), EAssignError);
}

TEST_F(BackupDataTest, CloneKeepsKindAndTerm) {
  TTimeCardBackup source;
  source.Term().SetMode(tmMonthRange);
  // Only the start of the range is set; the end, 202412, comes from the term's own defaults.
  source.Term().SetStartYM(202304);
  auto clone = source.Clone();
  auto* copy = dynamic_cast<TTimeCardBackup*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Term().GetTermKey(), QStringLiteral("MR_202304_202412"));
  // The clone has a term object of its own, so changing one term leaves the other as it was.
  EXPECT_NE(&copy->Term(), &source.Term());
  EXPECT_TRUE(copy->Equals(&source));
}

}  // namespace
}  // namespace pelok
