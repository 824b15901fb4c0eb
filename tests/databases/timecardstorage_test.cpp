/*
 * Runs the saving, loading, deleting and logging of time cards against the test database. A test
 * builds a card in memory or loads one, changes it, saves it and then reads the stored rows by
 * SQL. The second argument of SaveTimeCard decides whether a history row in timecard_legacy_log is
 * asked for, which matters wherever the tests count history. NewDatabase gives a second storage
 * object where another workstation is needed, and statement hooks and a trigger let tests watch a
 * save or make it fail partway.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "databases/connection.h"
#include "databases/timecardadjuststorage.h"
#include "lib/errors.h"
#include "lib/timecardadjuster.h"
#include "lib/timecards.h"
#include "tests/support/storagefixture.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

class TimeCardStorageTest : public test::TStorageTest {
 protected:
  void SetUp() override {
    test::TStorageTest::SetUp();
    // The ASSERT in a called SetUp ends only that function, so the failure is checked before FDb
    // is touched.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(FFolder.isValid());
    // From here on FDb writes its statements as .sql files into FFolder, where the history test
    // looks for them.
    FDb->SetDebugFolder(FFolder.path() + "/");
  }
  // S1's card at the shop on 2024-05-10, 9:00 to 18:00.
  static std::unique_ptr<TLegacyTimeCard> Card(int AShopID, const QString& AStaff = "STAFF_12_1") {
    auto card = std::make_unique<TLegacyTimeCard>();
    card->SetStaffKey(AStaff);
    card->SetShopID(AShopID);
    card->SetShopKey(QStringLiteral("12_%1").arg(AShopID));
    card->SetDate(EncodeDate(2024, 5, 10));
    // The range takes the card's shop key, so the key has to be set before this line.
    card->TimeRanges().AddFromStrings("0900-1800", card->ShopKey());
    card->SetStatus(tcLeave);
    return card;
  }
  // The staff number is the part of the key after the second underscore, 1 for STAFF_12_1, and it
  // goes into the statement unquoted, so it has to be a number. AMode goes in unquoted as well.
  void AddStaff(const QString& AKey, const QString& AMode, const QString& AShopKey = "12_3") {
    FDatabase->ExecSQL(
        "INSERT INTO staff(companyID,staffID,staffKey,shopKey,attendanceCheckMode,deleted) "
        "VALUES (12," +
        AKey.section('_', 2) + ",'" + AKey + "','" + AShopKey + "'," + AMode + ",0)");
  }
  // Lists each stored card as shop and deleted flag, so 3:1 is a deleted card at shop 3.
  QString Cards() {
    return Str(
        "SELECT GROUP_CONCAT(CONCAT(shopID,':',deleted) ORDER BY shopID) FROM "
        "timecard_legacy");
  }
  // A member, so the folder lasts as long as the test; it is removed from the disk when the
  // fixture is destroyed.
  QTemporaryDir FFolder;
};

// A bulk adjustment on another workstation between the terminal's reading of a card and
// its clock-out: the clock-out writes what it changed (times, status) and keeps the shift
// and the lock set meanwhile; a card that was not read from the row never unlocks it.
TEST_F(TimeCardStorageTest, AClockOutKeepsWhatAnAdjustmentSetAfterTheCardWasRead) {
  const TDate day = EncodeDate(2024, 5, 10);
  auto card = Card(3);
  // Card gives a finished day, so its range and status are reset first and Attend then makes a
  // card that is clocked in at 9:00 and still open.
  card->TimeRanges().Clear();
  card->SetStatus(tcUnknown);
  card->Attend(THMTime(9, 0));
  FDb->SaveTimeCard(*card, true);
  // The clock-in screen's path: load, leave, save.
  std::unique_ptr<TLegacyTimeCard> terminal = FDb->LoadTimeCard("STAFF_12_1", 3, day);
  // The second storage object plays the other workstation. Its updates change the row, while the
  // terminal's card in memory still holds the old shift and lock.
  auto manager = NewDatabase();
  EXPECT_EQ(SetTimeCardShifts(*manager, "STAFF_12_1", {day}, tcsOfficial, "SHIFT_12_9"), 1);
  EXPECT_EQ(SetTimeCardLockStatus(*manager, "STAFF_12_1", {day}, lsLocked), 1);
  terminal->Leave(THMTime(18, 0));
  FDb->SaveTimeCard(*terminal, true);
  const QString row =
      "SELECT CONCAT(shift,'|',shiftDetailKey,'|',lockStatus,'|',status,'|',timeDetail,'|',"
      "outTime) FROM timecard_legacy";
  // The first three parts come from the adjustment, the last three from the clock-out. Writing the
  // whole card back would have lost the first three.
  EXPECT_EQ(Str(row), QStringLiteral("%1|SHIFT_12_9|%2|%3|0900-1800|1800")
                          .arg(int(tcsOfficial))
                          .arg(int(lsLocked))
                          .arg(int(tcLeave)));
  // The terminal's card now shows what is stored, and its history row says so too.
  EXPECT_EQ(terminal->LockStatus(), lsLocked);
  EXPECT_EQ(terminal->Shift(), tcsOfficial);
  // The history row is read back to prove that it took the merged lock, not the one the terminal
  // had loaded.
  EXPECT_EQ(FDb->LoadLastTimeCardLog(terminal->Key())->LockStatus(), lsLocked);

  // A card made from the plan, saved over the stored row: the lock stays.
  auto planned = Card(3);
  planned->SetMemo("予定から");
  FDb->SaveTimeCard(*planned, false);
  EXPECT_EQ(Str("SELECT CONCAT(lockStatus,'|',memo) FROM timecard_legacy"),
            QStringLiteral("%1|予定から").arg(int(lsLocked)));
  // A card read locked and released on purpose (the editor's administrator) is unlocked.
  std::unique_ptr<TLegacyTimeCard> editor = FDb->LoadTimeCard(terminal->Key());
  // This card was read as locked, so the release is a change made to it and is written. The
  // planned card above was not read from the row and had no such change to give.
  editor->SetLockStatus(lsUnlocked);
  FDb->SaveTimeCard(*editor, false);
  EXPECT_EQ(Int("SELECT lockStatus FROM timecard_legacy"), int(lsUnlocked));

  // A card read and saved as the day's only card stays live itself.
  std::unique_ptr<TLegacyTimeCard> only = FDb->LoadTimeCard(terminal->Key());
  // OnlyThis marks the staff member's other cards of that day deleted; the leading 0 in the check
  // shows that the saved card is not caught by it.
  only->SetOnlyThis(true);
  only->SetMemo("この店だけ");
  FDb->SaveTimeCard(*only, false);
  EXPECT_EQ(Str("SELECT CONCAT(deleted,memo) FROM timecard_legacy"), "0この店だけ");

  // A lock conflict at the history row runs the save again, from the card as it was made.
  int conflicts = 0;
  // The counter stands last in the condition, so it rises only for history writes. It is 0 on the
  // first one, which is refused with a deadlock error, and the second goes through.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement &&
        AEvent.Statement.startsWith("REPLACE INTO timecard_legacy_log") && conflicts++ == 0)
      throw EDatabaseError(dekDeadlock, 1213, "conflict");
  });
  std::unique_ptr<TLegacyTimeCard> again = FDb->LoadTimeCard(terminal->Key());
  again->SetMemo("再実行");
  FDb->SaveTimeCard(*again, true);
  // The hook refers to the local counter, so it has to be removed before the test ends.
  FDb->Connection()->SetStatementHook(nullptr);
  // One refused attempt and one repeat; a third would mean that the save ran more often than
  // needed.
  EXPECT_EQ(conflicts, 2);
  EXPECT_EQ(Str("SELECT memo FROM timecard_legacy"), "再実行");
  EXPECT_EQ(again->Memo(), "再実行");
}

TEST_F(TimeCardStorageTest, HistoryRowsOnlyForADifference) {
  auto card = Card(3);
  card->SetMemo("初日");
  // Nobody asks for the number of the save's own history row: it is not read back.
  QStringList sent;
  // Collects the text of each statement just before it is sent, with runs of white space reduced
  // to one blank so that it can be searched.
  FDb->Connection()->SetStatementHook([&](const TSeamEvent& AEvent) {
    if (AEvent.Point == spBeforeStatement) sent << AEvent.Statement.simplified();
  });
  FDb->SaveTimeCard(*card, true);
  FDb->Connection()->SetStatementHook(nullptr);
  EXPECT_EQ(sent.filter("last_insert_id", Qt::CaseInsensitive), QStringList()) << sent.size();
  // The number is exact, so an additional read or write of the history table in this save would
  // fail here.
  EXPECT_EQ(sent.filter("timecard_legacy_log").size(), 2) << sent.join('\n').toStdString();
  // The row also holds values worked out from the card: the key joins staff, shop and date, 9:00
  // is stored as 900, and 2024-05-10, a Friday, is day 6 with Sunday as 1.
  EXPECT_EQ(Str("SELECT CONCAT(timecardKey,'|',inTime,'|',outTime,'|',timeDetail,'|',"
                "shopDetails,'|',dayOfWeek,'|',ym) FROM timecard_legacy"),
            "TC_STAFF_12_1_3_20240510|900|1800|0900-1800|12_3|6|202405");
  // The first history row of a card is tagged as new, with [END] closing the list of tags.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(tags) FROM timecard_legacy_log"), "新規作成;[END]");
  // The statements went to files too (two in the same millisecond share one name).
  const QStringList files = QDir(FFolder.path()).entryList({"*.sql"}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  QFile file(FFolder.filePath(files.first()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("REPLACE INTO timecard_legacy"));

  // The card is unchanged, so the log stays at one row although history is asked for.
  FDb->SaveTimeCard(*card, true);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM timecard_legacy_log"), 1);
  // Go by the result, not the name: the call gives true while the card equals what was saved and
  // false once the memo has been changed in memory.
  EXPECT_TRUE(FDb->CheckTimeCardModified(*card));

  card->SetMemo("二日目");
  EXPECT_FALSE(FDb->CheckTimeCardModified(*card));
  FDb->SaveTimeCard(*card, true);
  // The list is created as the owner of its cards, so they are freed with it.
  TObjectList<TLegacyTimeCard> logs(true);
  ASSERT_EQ(FDb->LoadTimeCardLogs(card->Key(), logs), 2);
  // The newest history row comes first, and its tags name only what changed since the one before,
  // here the memo.
  EXPECT_EQ(logs[0]->Tags().AsString(), "備考;[END]");
  EXPECT_EQ(logs[0]->Memo(), "二日目");
  EXPECT_EQ(FDb->LoadTimeCardLogs("STAFF_12_1", EncodeDate(2024, 5, 10), logs), 2);
  EXPECT_EQ(FDb->LoadLastTimeCardLog(card->Key())->Memo(), "二日目");
  // A key without history gives a null pointer, so a caller that cannot be sure of a row has to
  // test for it.
  EXPECT_EQ(FDb->LoadLastTimeCardLog("TC_NONE"), nullptr);

  // A card without ranges reads back without any.
  card->TimeRanges().Clear();
  FDb->SaveTimeCard(*card, false);
  EXPECT_EQ(Str("SELECT CONCAT(inTime,'|',outTime,'|',stayMinutes,'|',timeDetail) FROM "
                "timecard_legacy"),
            "0|0|0|");
  EXPECT_EQ(FDb->LoadTimeCard(card->Key())->TimeRanges().Count(), 0);
}

TEST_F(TimeCardStorageTest, OnlyThisLeavesTheOtherShopsCardsOfTheDayDeleted) {
  // One card of the same staff member at another shop, and next one of another staff member on the
  // same day: only the first may be affected by OnlyThis.
  FDb->SaveTimeCard(*Card(1), false);
  FDb->SaveTimeCard(*Card(3, "STAFF_12_2"), false);
  auto card = Card(2);
  card->SetOnlyThis(true);
  // The key is changed just before the last save, so the rows which that save touched can be told
  // by it.
  FAccount.SetUpdateKey("only");
  FDb->SaveTimeCard(*card, false);
  // The parts run together: STAFF_12_11:1only is STAFF_12_1 at shop 1, deleted and stamped by the
  // last save. STAFF_12_23:012_3 is STAFF_12_2 at shop 3, live and with its earlier stamp 12_3.
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(staffKey,shopID,':',deleted,updateKey) ORDER BY "
                "staffKey,shopID) FROM timecard_legacy"),
            "STAFF_12_11:1only,STAFF_12_12:0only,STAFF_12_23:012_3");
}

TEST_F(TimeCardStorageTest, TheShiftDetailsDayRateDecidesTheHalfDay) {
  // The day rate is held in param3 as text; x covers a rate that is no number.
  FDatabase->ExecSQL(
      "INSERT INTO master(companyID,masterType,masterID,masterKey,param3) VALUES "
      "(12,'SHIFT',1,'SHIFT_12_1','0.5'),(12,'SHIFT',2,'SHIFT_12_2','1'),"
      "(12,'SHIFT',3,'SHIFT_12_3','0'),(12,'SHIFT',4,'SHIFT_12_4','x')");
  // Rate 0.5 sets the flag on a card that came without it, while 1 and the unreadable x clear it.
  // With rate 0 a set flag stays set, and so it does when the key is empty or names no shift.
  struct TCase {
    const char* Key;
    bool Before;
    int Stored;
  } cases[] = {{"SHIFT_12_1", false, 1}, {"SHIFT_12_2", true, 0}, {"SHIFT_12_3", true, 1},
               {"SHIFT_12_4", true, 0},  {"SHIFT_12_9", true, 1}, {"", true, 1}};
  for (const TCase& c : cases) {
    // Each case uses the same staff member, shop and day, so one row is saved again and the query
    // needs no condition.
    auto card = Card(3);
    card->SetShiftDetailKey(c.Key);
    card->SetIsHalf(c.Before);
    FDb->SaveTimeCard(*card, false);
    EXPECT_EQ(Int("SELECT isHalf FROM timecard_legacy"), c.Stored) << c.Key;
  }
}

TEST_F(TimeCardStorageTest, TheCardOfAStaffMembersDayFallsBackToAnotherShopThenThePlan) {
  // The modes are stored as numbers; the checks further down show that 1 reads as acmManual and 2
  // as acmAuto.
  AddStaff("STAFF_12_1", "1");
  AddStaff("STAFF_12_2", "2", "12_4");
  auto stored = Card(1);
  // The staff row says manual, so automatic on the loaded card proves that a stored card keeps its
  // own mode.
  stored->SetCheckMode(acmAuto);
  FDb->SaveTimeCard(*stored, false);
  FDb->SaveTimeCard(*Card(5), false);
  // The plan names a staff member and a day but no shop, so it applies whichever shop is asked
  // for.
  TLegacySchedule plan;
  plan.SetSourceKey("STAFF_12_2");
  plan.SetDate(EncodeDate(2024, 5, 10));
  plan.SetLimitTime(THMTime(1000));
  plan.SetShift(tcsOfficial);
  FDb->SaveSchedule(plan);

  const TDate day = EncodeDate(2024, 5, 10);
  // ID 1 marks a stored card, 0 one made on the spot. STAFF_12_1 has a card at shop 5, but none at
  // shop 3, so the card of shop 1 is returned there. STAFF_12_2 has no card and gets the plan's
  // limit of 1000. The day after has neither, so the mode comes from the staff row.
  struct TCase {
    std::unique_ptr<TLegacyTimeCard> Card;
    int ID, ShopID;
    // Where an empty key is passed, the staff member's own shop is used, 12_4 for STAFF_12_2.
    // STAFF_12_9 has no staff row, so its shop number is 0 and its key stays empty.
    const char* ShopKey;
    TAttendanceCheckMode Mode;
    int Limit;
  } cases[] = {
      {FDb->LoadTimeCard("STAFF_12_1", 5, day), 1, 5, "12_5", acmAuto, 0},
      {FDb->LoadTimeCard("STAFF_12_1", 3, day), 1, 1, "12_1", acmAuto, 0},
      {FDb->LoadTimeCard("STAFF_12_2", 3, day), 0, 3, "12_3", acmAuto, 1000},
      {FDb->LoadTimeCard("STAFF_12_3", 3, day), 0, 3, "12_3", acmAuto, 0},
      {FDb->LoadTimeCard("STAFF_12_1", 3, day + 1), 0, 3, "12_3", acmManual, 0},
      {FDb->LoadTimeCard("STAFF_12_2", "12_6", day), 0, 6, "12_6", acmAuto, 1000},
      {FDb->LoadTimeCard("STAFF_12_2", "", day), 0, 4, "12_4", acmAuto, 1000},
      {FDb->LoadTimeCard("STAFF_12_9", "", day), 0, 0, "", acmAuto, 0},
  };
  int i = 0;
  for (const TCase& c : cases) {
    EXPECT_EQ(c.Card->ID(), c.ID) << i;
    EXPECT_EQ(c.Card->ShopID(), c.ShopID) << i;
    EXPECT_EQ(c.Card->ShopKey(), c.ShopKey) << i;
    EXPECT_EQ(c.Card->CheckMode(), c.Mode) << i;
    EXPECT_EQ(static_cast<int>(c.Card->Limit()), c.Limit) << i;
    ++i;
  }
  // The plan gives the new card its shift as well as its limit.
  EXPECT_EQ(cases[2].Card->Shift(), tcsOfficial);
  EXPECT_EQ(FDb->GetAttendanceCheckMode("STAFF_12_1"), acmManual);
  EXPECT_EQ(FDb->GetAttendanceCheckMode("STAFF_12_2"), acmAuto);
  // Without a staff row the mode is automatic.
  EXPECT_EQ(FDb->GetAttendanceCheckMode("STAFF_12_X"), acmAuto);

  TObjectList<TLegacyTimeCard> list(true);
  EXPECT_EQ(FDb->LoadTimeCard("STAFF_12_1", day, list), 2);
  // The last argument tells whether the list is emptied first. With false the two cards are added
  // to the two already there, which makes four.
  EXPECT_EQ(FDb->LoadTimeCardList("STAFF_12_1", day - 1, day, list, false), 2);
  EXPECT_EQ(list.Count(), 4);
  // With true the list is emptied even though no card is found.
  EXPECT_EQ(FDb->LoadTimeCardList("STAFF_12_1", day + 1, day + 2, list, true), 0);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(TimeCardStorageTest, AttendedStaff) {
  FDb->SaveTimeCard(*Card(3, "STAFF_12_1"), false);
  auto inShop = Card(3, "STAFF_12_2");
  inShop->SetStatus(tcInShop);
  FDb->SaveTimeCard(*inShop, false);
  auto gone = Card(3, "STAFF_12_3");
  gone->SetDeleted(true);
  FDb->SaveTimeCard(*gone, false);
  TStringList keys;
  // With false every live card counts, whatever its status: the one that has left and the one in
  // the shop, but not the deleted one.
  EXPECT_EQ(FDb->GetAttendedStaffKeys("12_3", EncodeDate(2024, 5, 10), keys, false), 2);
  // With true only staff still in the shop count. The list is filled anew, so the keys of the call
  // before are gone.
  EXPECT_EQ(FDb->GetAttendedStaffKeys("12_3", EncodeDate(2024, 5, 10), keys, true), 1);
  EXPECT_EQ(keys.CommaText(), "STAFF_12_2");
}

TEST_F(TimeCardStorageTest, AFailedHistoryWriteFailsTheSaveAndKeepsTheCards) {
  FDb->SaveTimeCard(*Card(1), true);
  // MySQL fires an insert trigger for REPLACE too, so from here on each history write is refused.
  FDatabase->ExecSQL(
      "CREATE TRIGGER log_fails BEFORE INSERT ON timecard_legacy_log FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='history refused'");
  // The update time is part of the picture, so even a row that was only stamped again would show
  // as a difference.
  const QString before =
      Str("SELECT GROUP_CONCAT(CONCAT(shopID,deleted,memo,updateTime)) FROM timecard_legacy");
  auto card = Card(2);
  // This save would delete the card at shop 1 and add one at shop 2 before its history is refused,
  // so the rollback has to undo both.
  card->SetOnlyThis(true);
  card->SetMemo("変更");
  try {
    FDb->SaveTimeCard(*card, true);
    FAIL() << "saved past the trigger";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().contains("history refused")) << E.what();
  }
  EXPECT_EQ(Str("SELECT GROUP_CONCAT(CONCAT(shopID,deleted,memo,updateTime)) FROM timecard_legacy"),
            before);
  // The exception must not leave a transaction open, or later statements on this connection would
  // run inside it.
  EXPECT_EQ(FDb->Connection()->ScopeDepth(), 0);
  // Alone, a failed history write is reported, not raised.
  EXPECT_EQ(FDb->SaveTimeCardLog(*card), -1);
  FDatabase->ExecSQL("DROP TRIGGER log_fails");
  // The result is above 0 for a row written, 0 when the card equals its last history row, and -1,
  // as above, when the write failed.
  EXPECT_GT(FDb->SaveTimeCardLog(*card), 0);
  EXPECT_EQ(FDb->SaveTimeCardLog(*card), 0);
}

TEST_F(TimeCardStorageTest, DeletingACardSavesItDeletedWithItsHistory) {
  auto card = Card(3);
  FDb->SaveTimeCard(*card, true);
  // The result is 0 here and also for the unknown key below, so it does not tell whether a card
  // was there.
  EXPECT_EQ(FDb->DeleteTimeCard(card->Key()), 0);
  // The row stays in the table with its deleted flag set.
  EXPECT_EQ(Cards(), "3:1");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM timecard_legacy_log"), 2);
  EXPECT_EQ(FDb->DeleteTimeCard("TC_NONE"), 0);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM timecard_legacy_log"), 2);
}

TEST_F(TimeCardStorageTest, AdjustmentRunsAreNumberedPerStaffMember) {
  TTimecardAdjuster adjuster;
  // The numbers start at 1 for each staff member, so a run is known only by staff key and number
  // together.
  EXPECT_EQ(FDb->SaveTimeCardAdjustLog("STAFF_12_1", adjuster), 1);
  EXPECT_EQ(FDb->SaveTimeCardAdjustLog("STAFF_12_1", adjuster), 2);
  EXPECT_EQ(FDb->SaveTimeCardAdjustLog("STAFF_12_2", adjuster), 1);
  // Only STAFF_12_1 has a second run, so the number alone finds it. The adjuster was given no
  // dates, and a zero TDate is stored as 1899-12-30.
  EXPECT_EQ(Str("SELECT CONCAT(startDate,'|',endDate,'|',shopKey) FROM timecard_adjust_log "
                "WHERE adjustID=2"),
            "1899-12-30|1899-12-30|12_3");
}

TEST_F(TimeCardStorageTest, BackupTableCopiesTheRowsUnderACheckedName) {
  FDb->SaveTimeCard(*Card(1), false);
  FDb->SaveTimeCard(*Card(2), false);
  // An empty condition copies every row, and the result is the number copied.
  EXPECT_EQ(FDb->BackupTable("timecard_legacy", "bk_all", ""), 2);
  EXPECT_EQ(Int("SELECT COUNT(*) FROM bk_all"), 2);
  // The condition is SQL text that picks the rows, here the one card at shop 2.
  FDb->BackupTable("timecard_legacy", "bk_one", "shopID=2");
  EXPECT_EQ(Int("SELECT COUNT(*) FROM bk_one"), 1);
  // A table name cannot be bound as a parameter, so the names are checked instead, the target here
  // and the source in the next call, and a bad one raises an exception.
  EXPECT_ANY_THROW(FDb->BackupTable("timecard_legacy", "bk; DROP TABLE staff", ""));
  EXPECT_ANY_THROW(FDb->BackupTable("timecard_legacy`", "bk_two", ""));
}

}  // namespace
}  // namespace pelok
