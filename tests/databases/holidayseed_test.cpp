/*
 * Checks the SQL text that seeds the calendar table with national holidays, without running it on
 * a database. One year is compared in full, one by its special days, and the whole range by its
 * statement and row counts, which are measured against NationalHolidays.
 */
#include "databases/holidayseed.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "lib/nationalholidays.h"

namespace pelok {
namespace {

const char kHead[] =
    "REPLACE INTO calendar(calendarID,calendarKey,calendarName,itemID,itemKey,name,date,kind,"
    "endDate,importance,deleted,updateKey,registerTime,updateTime) VALUES ";

TEST(HolidaySeedSql, OneStatementPerYearWithEveryColumn) {
  // 1947 precedes the act and adds no statement; 1948 has only the three autumn holidays.
  const QString sql = NationalHolidaySeedSql(1947, 1948);
  // The item ID is the date written as a number, 19480923 for 1948-09-23, and it also ends the
  // item key.
  const QString expected =
      QString::fromUtf8(kHead) +
      QStringLiteral(
          "(10,'CALENDAR_0_0_10','国民の祝日',19480923,'CALENDAR_0_0_10_19480923','秋分の日',"
          "'1948-09-23',0,'1948-09-23',0,0,'SYSTEM',NOW(),NOW()),"
          "(10,'CALENDAR_0_0_10','国民の祝日',19481103,'CALENDAR_0_0_10_19481103','文化の日',"
          "'1948-11-03',0,'1948-11-03',0,0,'SYSTEM',NOW(),NOW()),"
          "(10,'CALENDAR_0_0_10','国民の祝日',19481123,'CALENDAR_0_0_10_19481123',"
          "'勤労感謝の日','1948-11-23',0,'1948-11-23',0,0,'SYSTEM',NOW(),NOW());\n");
  EXPECT_EQ(sql, expected);
}

TEST(HolidaySeedSql, SubstituteAndBetweenDaysAreRowsOfTheirYear) {
  const QString sql = NationalHolidaySeedSql(2019, 2019);
  ASSERT_TRUE(sql.startsWith(QString::fromUtf8(kHead)));
  ASSERT_TRUE(sql.endsWith(QStringLiteral(");\n")));
  EXPECT_EQ(sql.count(QStringLiteral("REPLACE INTO")), 1);
  // A row ends in "NOW(),NOW())", so the text with the second bracket occurs once per row and
  // counts the rows.
  EXPECT_EQ(sql.count(QStringLiteral("NOW())")),
            static_cast<qsizetype>(NationalHolidays(2019).size()));
  EXPECT_TRUE(sql.contains(QStringLiteral(
      "20190430,'CALENDAR_0_0_10_20190430','国民の休日','2019-04-30',0,'2019-04-30',")));
  EXPECT_TRUE(sql.contains(QStringLiteral(
      "20190506,'CALENDAR_0_0_10_20190506','振替休日','2019-05-06',0,'2019-05-06',")));
  EXPECT_TRUE(sql.contains(QStringLiteral(
      "20191022,'CALENDAR_0_0_10_20191022','即位礼正殿の儀','2019-10-22',0,'2019-10-22',")));
}

TEST(HolidaySeedSql, WholeRangeStaysInSmallStatements) {
  const QString sql = NationalHolidaySeedSql(1948, 2099);
  const QStringList statements = sql.split(QStringLiteral(";\n"), Qt::SkipEmptyParts);
  // One statement for each year makes 152; the empty piece after the last separator is skipped.
  ASSERT_EQ(statements.size(), 2099 - 1948 + 1);
  size_t rows = 0;
  for (int year = 1948; year <= 2099; ++year) {
    rows += NationalHolidays(year).size();
  }
  EXPECT_EQ(static_cast<size_t>(sql.count(QStringLiteral("NOW())"))), rows);
  for (const QString& statement : statements) {
    // Measured in UTF-8 bytes, since a Japanese character takes several bytes but counts as one in
    // the QString.
    EXPECT_LT(statement.toUtf8().size(), 64 * 1024);
  }
  // A range that ends before it starts gives no SQL.
  EXPECT_TRUE(NationalHolidaySeedSql(2025, 2024).isEmpty());
}

}  // namespace
}  // namespace pelok
