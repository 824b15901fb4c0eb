/*
 * Covers the storage of time plans and what belongs to them: schedules split into time ranges, one
 * plan per staff member and day, the search for the last day off, monthly targets and national
 * holidays. Each test saves through FDb or inserts rows itself, then compares the loaded objects
 * with the table. Removed plans and ranges stay in the table as rows marked deleted, so loading
 * has to skip them. One test also counts the statements sent, because loading many plans must not
 * cost a query per person.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "databases/fieldvalues.h"
#include "lib/errors.h"
#include "lib/scheduleitems.h"
#include "lib/scores.h"
#include "lib/timecards.h"
#include "tests/support/storagefixture.h"

namespace pelok {
namespace {

using ScheduleStorageTest = test::TStorageTest;

// Fixed to 10 May 2024, the date of the schedule item, so that ranges and item agree on the day.
TDateTime At(int AHour, int AMinute = 0) {
  return EncodeDateTime(2024, 5, 10, AHour, AMinute, 0, 0);
}

TEST_F(ScheduleStorageTest, TimeSlotsAreNormalisedAndAShorterSaveLeavesTheRestDeleted) {
  TScheduleItem item(EncodeDate(2024, 5, 10), "12_3", "STAFF_12_1");
  item.SetDataType("VESK");
  TDateTimeRange morning(At(10), At(12));
  morning.SetValue(2);
  TDateTimeRange afternoon(At(13), At(15));
  afternoon.SetValue(1);
  item.Ranges() = {morning, afternoon};
  // Two ranges give three rows: the gap from 12:00 to 13:00 is filled with a range of 60 minutes
  // and value 0.
  EXPECT_EQ(FDb->SaveSchedule(item), 3);
  // 1899-12-30 is day zero of TDateTime, so it stands for a limit or end time that was not set.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT_WS('|',rangeID,TIME(startTime),TIME(endTime),minutes,"
                "value,dayWeight,limitTime,untilTime) ORDER BY rangeID SEPARATOR ';') FROM "
                "schedule"),
            "0|10:00:00|12:00:00|120|2|1|1899-12-30 00:00:00|1899-12-30 00:00:00;"
            "1|12:00:00|13:00:00|60|0|1|1899-12-30 00:00:00|1899-12-30 00:00:00;"
            "2|13:00:00|15:00:00|120|1|1|1899-12-30 00:00:00|1899-12-30 00:00:00");

  item.Ranges() = {morning};
  EXPECT_EQ(FDb->SaveSchedule(item), 1);
  // Range 0 is written again, while 1 and 2 of the longer save would still be loaded if they were
  // not marked.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(deleted ORDER BY rangeID) FROM schedule"), "0,1,1");
  std::unique_ptr<TScheduleItem> loaded =
      FDb->LoadSchedule("12_3", "STAFF_12_1", "VESK", EncodeDate(2024, 5, 10));
  ASSERT_EQ(loaded->Ranges().size(), 1u);
  EXPECT_EQ(loaded->Ranges()[0].Value(), 2);
  EXPECT_EQ(loaded->SourceKey(), "STAFF_12_1");

  TObjectList<TScheduleItem> list;
  EXPECT_EQ(FDb->LoadSchedules("12_3", EncodeDate(2024, 5, 10), "VESK", list), 1);
  EXPECT_EQ(FDb->LoadSchedules("12_3", "STAFF_12_1", "VESK", EncodeDate(2024, 5, 1),
                               EncodeDate(2024, 5, 31), list),
            1);
  // Saving an item without ranges is not skipped: it returns 0 and marks the remaining row, which
  // empties the day.
  item.Ranges().clear();
  EXPECT_EQ(FDb->SaveSchedule(item), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM schedule WHERE deleted=0"), 0);
}

TEST_F(ScheduleStorageTest, StaffPlans) {
  TLegacySchedule plan;
  plan.SetSourceKey("STAFF_12_1");
  plan.SetDate(EncodeDate(2024, 5, 10));
  plan.SetShift(tcsHoliday);
  plan.SetLimitTime(THMTime(9, 30));
  EXPECT_EQ(FDb->SaveSchedule(plan), 1);
  // The ID is the date written as a number: 2024 * 10000 + 5 * 100 + 10.
  EXPECT_EQ(plan.ID(), 20240510);
  EXPECT_EQ(Int("SELECT dataType FROM schedule_legacy"), 1);
  std::unique_ptr<TLegacySchedule> loaded = FDb->LoadSchedule("STAFF_12_1", plan.Date());
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Shift(), tcsHoliday);
  EXPECT_EQ(loaded->LimitTime(), THMTime(9, 30));
  EXPECT_EQ(FDb->DeleteSchedule(*loaded), 1);
  EXPECT_FALSE(FDb->LoadSchedule("STAFF_12_1", plan.Date()));
  // After the deletion LoadSchedule gives null, while GetSchedule hands back a fresh plan for the
  // staff member, with ID 0 as the sign that nothing is stored.
  std::unique_ptr<TLegacySchedule> empty = FDb->GetSchedule("STAFF_12_1", plan.Date());
  EXPECT_EQ(empty->ID(), 0);
  EXPECT_EQ(empty->SourceKey(), "STAFF_12_1");

  // A failure carries the server's error under the plan's message.
  FDatabase->ExecSQL("ALTER TABLE schedule_legacy DROP COLUMN untilTime");
  try {
    FDb->SaveSchedule(plan);
    FAIL() << "saved without the column";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Kind(), dekMissingObject);
    EXPECT_TRUE(E.Message().startsWith("スケジュールの保存に失敗しました")) << E.what();
    EXPECT_TRUE(E.Message().contains("untilTime")) << E.what();
  }
}

TEST_F(ScheduleStorageTest, ThePlansOfManyStaffComeFromOneStatement) {
  const TDate day = EncodeDate(2024, 5, 10);
  // The quote in the first key checks that each key is escaped when many go into one statement.
  for (const auto& [key, date, shift] :
       {std::tuple{"STAFF_12_'1", day, tcsHoliday}, std::tuple{"STAFF_12_2", day, tcsNormal},
        std::tuple{"STAFF_12_3", day + 1, tcsHoliday}, std::tuple{"STAFF_12_4", day, tcsHoliday},
        std::tuple{"STAFF_12_5", day, tcsHoliday}}) {
    TLegacySchedule plan;
    plan.SetSourceKey(key);
    plan.SetDate(date);
    plan.SetShift(shift);
    FDb->SaveSchedule(plan);
  }
  FDb->DeleteSchedule("STAFF_12_4", day);
  int statements = 0;
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) ++statements;
  });
  TObjectList<TLegacySchedule> list;
  // Not asked for (5), another day's (3), deleted (4) and without a plan (6) stay out.
  EXPECT_EQ(
      FDb->LoadSchedules({"STAFF_12_2", "STAFF_12_'1", "STAFF_12_3", "STAFF_12_4", "STAFF_12_6"},
                         day, day, list),
      2);
  // Five keys were asked for; one query per key would have counted 5.
  EXPECT_EQ(statements, 1);
  QStringList loaded;
  for (const TLegacySchedule* plan : list)
    loaded << QStringLiteral("%1:%2:%3")
                  .arg(plan->SourceKey())
                  .arg(plan->ID())
                  .arg(int(plan->Shift()));
  // The result does not follow the order of the request, which named STAFF_12_2 first.
  EXPECT_EQ(loaded.join(' '), QStringLiteral("STAFF_12_'1:20240510:%1 STAFF_12_2:20240510:%2")
                                  .arg(int(tcsHoliday))
                                  .arg(int(tcsNormal)));
  // No keys, no statement.
  EXPECT_EQ(FDb->LoadSchedules(QStringList(), day, day, list), 0);
  // The hook counts into a local variable, and the load further down must not be counted either.
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(statements, 1);
  // Over days: by date.
  EXPECT_EQ(FDb->LoadSchedules({"STAFF_12_3", "STAFF_12_'1"}, day, day + 1, list), 2);
  EXPECT_EQ(list[0]->SourceKey(), "STAFF_12_'1");
  // This place held STAFF_12_2 after the first load, so old entries are cleared and not added to.
  EXPECT_EQ(list[1]->SourceKey(), "STAFF_12_3");
}

TEST_F(ScheduleStorageTest, LatestStaffHolidayLooksBackOneMonth) {
  auto card = [&](const QString& ADate, int AShift) {
    FDatabase->ExecSQL(QStringLiteral("INSERT INTO timecard_legacy(companyID,shopID,staffKey,"
                                      "date,shift,deleted) VALUES (12,3,'STAFF_12_1','%1',%2,0)")
                           .arg(ADate)
                           .arg(AShift));
  };
  const TDate base = EncodeDate(2024, 3, 31);
  // Every day from 20 February to 30 March gets a working card; the base day itself has none.
  for (TDate day = EncodeDate(2024, 2, 20); day < base; day = IncDay(day))
    card(SqlDate(day), tcsNormal);
  // No day off is found, so the result is the limit of the search: one month before 31 March, cut
  // to 29 February in a leap year. The base day has no card but is not returned, as the search
  // starts the day before it.
  EXPECT_EQ(FDb->GetLatestStaffHoliday("STAFF_12_1", base), EncodeDate(2024, 2, 29));
  FDatabase->ExecSQL("UPDATE timecard_legacy SET shift=1 WHERE date='2024-03-20'");
  EXPECT_EQ(FDb->GetLatestStaffHoliday("STAFF_12_1", base), EncodeDate(2024, 3, 20));
  // The cards end on 30 March, and a day without a card counts as a day off, so 4 April is found
  // at once.
  EXPECT_EQ(FDb->GetLatestStaffHoliday("STAFF_12_1", EncodeDate(2024, 4, 5)),
            EncodeDate(2024, 4, 4));
}

TEST_F(ScheduleStorageTest, TargetsRoundTripTheirMeasureColumns) {
  TTarget shop("12_3", "", 2024, 5);
  TTarget staff("12_3", "STAFF_12_1", 2024, 5);
  // An empty staff key makes a target of the whole shop, which has fewer measures than one of a
  // staff member.
  ASSERT_EQ(shop.Items().Count(), 35);
  ASSERT_EQ(staff.Items().Count(), 42);
  // Counts are stored as whole numbers with halves going to the even neighbour: 12.5 becomes 12
  // and 13.5 becomes 14. The rate below keeps five decimals.
  shop.FindItem("customerCount")->SetValue(12.5);
  shop.FindItem("newCount")->SetValue(13.5);
  shop.FindItem("allReturnRate")->SetValue(33.3333333);
  shop.SetName("5月目標");
  staff.FindItem("workMinutes")->SetValue(9600);
  staff.FindItem("techMenuSales")->SetValue(250000);
  // The staff target is saved first so that the list test can tell sorting from the order of
  // saving.
  FDb->SaveTarget(staff);
  FDb->SaveTarget(shop);

  // The month is given as year * 100 + month, here 2024 * 100 + 5.
  std::unique_ptr<TTarget> loaded = FDb->LoadTarget("12_3", "", 202405);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Items().Count(), 35);
  EXPECT_EQ(loaded->GetItemValue("customerCount"), 12);
  EXPECT_EQ(loaded->GetItemValue("newCount"), 14);
  EXPECT_DOUBLE_EQ(loaded->GetItemValue("allReturnRate"), 33.33333);
  EXPECT_EQ(loaded->Name(), "5月目標");
  // A measure that was never set is stored as NULL, which keeps it apart from a target of 0.
  EXPECT_EQ(Int("SELECT COUNT(*) FROM target_legacy WHERE staffKey='' AND introCount IS NULL"), 1);
  loaded = FDb->LoadTarget("12_3", "STAFF_12_1", 202405);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Items().Count(), 42);
  EXPECT_EQ(loaded->GetItemValue("workMinutes"), 9600);
  EXPECT_EQ(loaded->GetItemValue("techMenuSales"), 250000);
  EXPECT_FALSE(FDb->LoadTarget("12_3", "STAFF_12_2", 202405));

  TObjectList<TTarget> list;
  EXPECT_EQ(FDb->LoadTargets("12_3", 202405, list), 2);
  // The empty staff key sorts first, so the shop's own target leads the list.
  EXPECT_EQ(list[0]->StaffKey(), "");
  EXPECT_EQ(FDb->LoadTargets("12_3", 202406, list), 0);

  // Item keys become column names: one that is no plain name is refused.
  shop.FindItem("customerCount")->SetKey("customerCount=0,caption");
  EXPECT_THROW(FDb->SaveTarget(shop), EApplicationError);
}

TEST_F(ScheduleStorageTest, NationalHolidaysComeFromTheSystemCalendar) {
  AddHoliday("2024-05-03", "憲法記念日");
  AddHoliday("2024-05-06", "振替休日");
  QString name = "x";
  EXPECT_TRUE(FDb->IsNationalHoliday(EncodeDate(2024, 5, 3), name));
  EXPECT_EQ(name, "憲法記念日");
  // The name still holds the holiday found before; a day that is none must clear it, or the caller
  // would show the old one.
  EXPECT_FALSE(FDb->IsNationalHoliday(EncodeDate(2024, 5, 4), name));
  EXPECT_EQ(name, "");
  TStringList list;
  EXPECT_EQ(FDb->GetNationalHolidayList(EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 31), list), 2);
  // Entries have the form date=name, with slashes in the date unlike the dashes used to store it.
  EXPECT_EQ(list.Strings(0), "2024/05/03=憲法記念日");
  EXPECT_EQ(FDb->GetNationalHolidayList(EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30), list), 0);
}

}  // namespace
}  // namespace pelok
