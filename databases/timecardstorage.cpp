// Legacy time cards of the common database: saving a card with its history row, the
// adjustment log, loading cards with the fallbacks of a staff member's day, and the small
// questions of the time-card screens; also the plain copy of a table.

#include "databases/accounts.h"
#include "databases/commondatabase.h"
#include "databases/fieldvalues.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/errors.h"
#include "lib/masteritems.h"
#include "lib/sqltext.h"
#include "lib/timecardadjuster.h"
#include "lib/timecards.h"

namespace pelok {

namespace {

const QString TimeCardColumns = QStringLiteral(
    "companyID,shopID,staffKey,date,shopKey,timecardKey,shift,status,attendance,y,m,ym,"
    "dayOfWeek,limitTime,untilTime,inTime,outTime,stayMinutes,workMinutes,breakMinutes,"
    "lockStatus,timeDetail,shiftDetailKey,attendanceDetailKey,inputStaffKey,inShopKey,"
    "outShopKey,shopDetails,checkMode,isHalf,adjustedCount,tags,memo,deleted,updateKey,"
    "registerTime,updateTime");

int HM(const THMTime& ATime) {
  return static_cast<int>(ATime);
}

void ReadTimeCardRow(const TRowReader& ARow, TLegacyTimeCard& ACard) {
  // ID 1 tells a stored card from one made from a plan.
  ACard.SetID(1);
  ACard.SetShopID(ARow.Int(QStringLiteral("shopID")));
  ACard.SetShopKey(ARow.Str(QStringLiteral("shopKey")));
  ACard.SetStaffKey(ARow.Str(QStringLiteral("staffKey")));
  ACard.SetDate(ARow.Time(QStringLiteral("date")));
  ACard.SetShift(static_cast<TTimeCardShift>(ARow.Int(QStringLiteral("shift"))));
  ACard.SetStatus(static_cast<TTimeCardStatus>(ARow.Int(QStringLiteral("status"))));
  ACard.SetAttendance(static_cast<TAttendanceKind>(ARow.Int(QStringLiteral("attendance"))));
  ACard.SetLimit(THMTime(ARow.Int(QStringLiteral("limitTime"))));
  ACard.SetUntilTime(THMTime(ARow.Int(QStringLiteral("untilTime"))));
  ACard.SetInTime(THMTime(ARow.Int(QStringLiteral("inTime"))));
  ACard.SetOutTime(THMTime(ARow.Int(QStringLiteral("outTime"))));
  ACard.SetLockStatus(static_cast<TLockStatus>(ARow.Int(QStringLiteral("lockStatus"))));
  // The ranges come from the detail text alone: without it the card has none, whatever
  // inTime and outTime said.
  ACard.TimeRanges().SetAsString(ARow.Str(QStringLiteral("timeDetail")));
  ACard.SetShiftDetailKey(ARow.Str(QStringLiteral("shiftDetailKey")));
  ACard.SetAttendanceDetailKey(ARow.Str(QStringLiteral("attendanceDetailKey")));
  ACard.SetInputStaffKey(ARow.Str(QStringLiteral("inputStaffKey")));
  ACard.SetInShopKey(ARow.Str(QStringLiteral("inShopKey")));
  ACard.SetOutShopKey(ARow.Str(QStringLiteral("outShopKey")));
  ACard.TimeRanges().SetReferences(ARow.Str(QStringLiteral("shopDetails")));
  ACard.SetCheckMode(static_cast<TAttendanceCheckMode>(ARow.Int(QStringLiteral("checkMode"))));
  ACard.SetIsHalf(ARow.Bool(QStringLiteral("isHalf")));
  ACard.SetAdjustedCount(ARow.Int(QStringLiteral("adjustedCount")));
  ACard.Tags().SetAsString(ARow.Str(QStringLiteral("tags")));
  ACard.SetMemo(ARow.Str(QStringLiteral("memo")));
  ARow.ReadStamps(ACard);
}

std::unique_ptr<TLegacyTimeCard> FirstTimeCard(const TQueryResult& ARows) {
  if (ARows.RecordCount() == 0) return nullptr;
  auto card = std::make_unique<TLegacyTimeCard>();
  TRowReader row(ARows);
  ReadTimeCardRow(row, *card);
  return card;
}

int AppendTimeCards(const TQueryResult& ARows, TObjectList<TLegacyTimeCard>& AList) {
  TRowReader row(ARows);
  for (int i = 0; i < ARows.RecordCount(); ++i) {
    row.SetRow(i);
    auto card = std::make_unique<TLegacyTimeCard>();
    ReadTimeCardRow(row, *card);
    AList.Add(std::move(card));
  }
  return ARows.RecordCount();
}

}  // namespace

QString TCommonDatabase::ComposeTimeCardSQL(const QString& ATable, const TLegacyTimeCard& ACard,
                                            const QString& ATags) const {
  const TDateTime date = ACard.Date();
  const int y = YearOf(date);
  const int m = MonthOf(date);
  return QStringLiteral("REPLACE INTO ") + ATable + QLatin1Char('(') + TimeCardColumns +
         QStringLiteral(")\r\nVALUES(") + sql_param(FAccount->CompanyID(), true) +
         sql_param(ACard.ShopID(), true) + sql_param(ACard.StaffKey(), true) +
         sql_param(date, "yyyy-mm-dd", true) + sql_param(ACard.ShopKey(), true) +
         sql_param(ACard.Key(), true) + sql_param(static_cast<int>(ACard.Shift()), true) +
         sql_param(static_cast<int>(ACard.Status()), true) +
         sql_param(static_cast<int>(ACard.Attendance()), true) + sql_param(y, true) +
         sql_param(m, true) + sql_param(y * 100 + m, true) + sql_param(DayOfWeek(date), true) +
         sql_param(HM(ACard.Limit()), true) + sql_param(HM(ACard.UntilTime()), true) +
         sql_param(HM(ACard.InTime()), true) + sql_param(HM(ACard.OutTime()), true) +
         sql_param(ACard.StayMinutes(), true) + sql_param(ACard.WorkMinutes(), true) +
         sql_param(ACard.BreakMinutes(), true) +
         sql_param(static_cast<int>(ACard.LockStatus()), true) +
         sql_param(ACard.TimeRanges().AsString(), true) + sql_param(ACard.ShiftDetailKey(), true) +
         sql_param(ACard.AttendanceDetailKey(), true) + sql_param(ACard.InputStaffKey(), true) +
         sql_param(ACard.InShopKey(), true) + sql_param(ACard.OutShopKey(), true) +
         sql_param(ACard.TimeRanges().References(), true) +
         sql_param(static_cast<int>(ACard.CheckMode()), true) +
         sql_param(ACard.IsHalf() ? 1 : 0, true) + sql_param(ACard.AdjustedCount(), true) +
         sql_param(ATags, true) + sql_param(ACard.Memo(), true) +
         sql_param(ACard.Deleted() ? 1 : 0, true) + sql_param(FAccount->UpdateKey(), true) +
         sql_param(ACard.RegisterTime(), "yyyy-mm-dd hh:nn:ss", true) + QStringLiteral("NOW() )");
}

int TCommonDatabase::SaveTimeCard(TLegacyTimeCard& ATimeCard, bool ASaveLog) {
  // The soft delete of the other shops' cards, the card and its history row stand or
  // fall together: a failed history write must not leave the card changed without its
  // trace, nor an OnlyThis save leave the staff member's day without any card.
  RunInTransaction([&] {
    if (ATimeCard.OnlyThis())
      ExecSQL(QStringLiteral("UPDATE timecard_legacy SET deleted=1,updateKey=:UPDATEKEY,"
                             "updateTime=NOW() WHERE companyID=:COMPANYID AND staffKey=:STAFFKEY "
                             "AND date=:DATE AND deleted=0"),
              {{QStringLiteral("UPDATEKEY"), FAccount->UpdateKey()},
               {QStringLiteral("COMPANYID"), FAccount->CompanyID()},
               {QStringLiteral("STAFFKEY"), ATimeCard.StaffKey()},
               {QStringLiteral("DATE"), SqlDate(ATimeCard.Date())}});
    if (!ATimeCard.ShiftDetailKey().isEmpty()) {
      const TQueryResult shift =
          Select(QStringLiteral("SELECT param3 FROM master WHERE masterKey=:KEY"),
                 {{QStringLiteral("KEY"), ATimeCard.ShiftDetailKey()}});
      double rate = 0;
      if (shift.RecordCount() > 0) {
        bool ok = false;
        rate = shift.Text(0, 0).trimmed().toDouble(&ok);
        if (!ok) rate = 1;
      }
      if (rate > 0) ATimeCard.SetIsHalf(rate < 1);
    }
    ExecSQL(ComposeTimeCardSQL(QStringLiteral("timecard_legacy"), ATimeCard,
                               ATimeCard.Tags().AsString()),
            true);
    // The save's own history row: nobody asks for its number, so none is read back.
    if (ASaveLog) {
      const QString log = ComposeTimeCardLogSQL(ATimeCard);
      if (!log.isEmpty()) ExecSQL(log, true);
    }
  });
  return 0;
}

int TCommonDatabase::DeleteTimeCard(const QString& AKey) {
  std::unique_ptr<TLegacyTimeCard> card = LoadTimeCard(AKey);
  if (!card) return 0;
  card->SetDeleted(true);
  SaveTimeCard(*card, true);
  return 0;
}

QString TCommonDatabase::ComposeTimeCardLogSQL(const TLegacyTimeCard& ATimeCard) {
  std::unique_ptr<TLegacyTimeCard> last = LoadLastTimeCardLog(ATimeCard.Key());
  TStringList differences;
  if (last && !last->CheckDifference(&ATimeCard, &differences)) return QString();
  TTags tags;
  tags.Add(last ? differences.CommaText() : QStringLiteral("新規作成"));
  return ComposeTimeCardSQL(QStringLiteral("timecard_legacy_log"), ATimeCard, tags.AsString());
}

qint64 TCommonDatabase::SaveTimeCardLog(const TLegacyTimeCard& ATimeCard) {
  const QString sql = ComposeTimeCardLogSQL(ATimeCard);
  if (sql.isEmpty()) return 0;
  // Alone, only the history write is forgiven: the card it belongs to is already saved.
  try {
    ExecSQL(sql, true);
    return GetIntValue(QStringLiteral("SELECT last_insert_id()"));
  } catch (const Exception&) {
    return -1;
  }
}

int TCommonDatabase::SaveTimeCardAdjustLog(const QString& AStaffKey,
                                           const TTimecardAdjuster& AAdjuster) {
  const TNumberDraw draw{QStringLiteral("timecard_adjust_log"),
                         QStringLiteral("adjustID"),
                         QStringLiteral("companyID=:COMPANYID AND staffKey=:STAFFKEY"),
                         {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
                          {QStringLiteral("STAFFKEY"), AStaffKey}},
                         QStringLiteral("%1.%2").arg(FAccount->CompanyID()).arg(AStaffKey)};
  TDateTime startDate = 0;
  TDateTime endDate = 0;
  const TObjectList<TLegacyTimeCard>* cards = AAdjuster.TimeCards();
  if (cards && cards->Count() > 0) {
    startDate = (*cards)[0]->Date();
    endDate = (*cards)[cards->Count() - 1]->Date();
  }
  int adjustID = 0;
  return SaveNumbered(
      draw, true, [&](int AID) { adjustID = AID; },
      [&] {
        return QStringLiteral(
                   "INSERT INTO timecard_adjust_log ( companyID, staffKey, adjustID, shopKey, "
                   "startDate, endDate, status, settings, logs, memo, deleted, updateKey, "
                   "registerTime, updateTime)\r\n VALUES(") +
               sql_param(FAccount->CompanyID(), true) + sql_param(AStaffKey, true) +
               sql_param(adjustID, true) + sql_param(FAccount->ShopKey(), true) +
               sql_param(startDate, "yyyy-mm-dd", true) + sql_param(endDate, "yyyy-mm-dd", true) +
               sql_param(0, true) + sql_param(AAdjuster.GetInformation(), true) +
               sql_param(AAdjuster.Logs().Text(), true) + sql_param(QString(), true) +
               sql_param(0, true) + sql_param(FAccount->UpdateKey(), true) +
               QStringLiteral("NOW(), NOW() )");
      });
}

qint64 TCommonDatabase::BackupTable(const QString& ATableName, const QString& ABackupName,
                                    const QString& AWhere) {
  CheckSqlIdentifier(ATableName, QStringLiteral("テーブル名"));
  CheckSqlIdentifier(ABackupName, QStringLiteral("テーブル名"));
  QString sql = QStringLiteral("CREATE TABLE ") + ABackupName +
                QStringLiteral("\r\nSELECT * FROM ") + ATableName;
  if (!AWhere.isEmpty()) sql += QStringLiteral("\r\nWHERE ") + AWhere;
  return ExecSQL(sql);
}

std::unique_ptr<TLegacyTimeCard> TCommonDatabase::LoadTimeCard(const QString& AKey) {
  return FirstTimeCard(
      Select(QStringLiteral("SELECT * FROM timecard_legacy WHERE timecardKey=:KEY"),
             {{QStringLiteral("KEY"), AKey}}));
}

std::unique_ptr<TLegacyTimeCard> TCommonDatabase::LoadTimeCardOfDay(const QString& AStaffKey,
                                                                    int AShopID,
                                                                    const QString& AShopKey,
                                                                    TDate ADate,
                                                                    TAttendanceCheckMode AMode) {
  auto card = std::make_unique<TLegacyTimeCard>();
  card->SetStaffKey(AStaffKey);
  card->SetShopID(AShopID);
  card->SetShopKey(AShopKey);
  card->SetDate(ADate);
  card->SetCheckMode(AMode);
  // Every shop's card of the day in one read: this shop's card first, else another
  // shop's (the staff member works there that day), else the plan.
  const TQueryResult rows =
      Select(QStringLiteral(
                 "SELECT * FROM timecard_legacy WHERE companyID=:COMPANYID AND "
                 "staffKey=:STAFFKEY AND date=:DATE AND deleted=0 ORDER BY shopID<>:SHOPID,shopID"),
             {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
              {QStringLiteral("STAFFKEY"), AStaffKey},
              {QStringLiteral("DATE"), SqlDate(ADate)},
              {QStringLiteral("SHOPID"), AShopID}});
  if (rows.RecordCount() > 0) {
    TRowReader row(rows);
    ReadTimeCardRow(row, *card);
  } else {
    GetSchedule(AStaffKey, ADate)->Apply(card.get());
  }
  return card;
}

std::unique_ptr<TLegacyTimeCard> TCommonDatabase::LoadTimeCard(const QString& AStaffKey,
                                                               int AShopID, TDate ADate) {
  return LoadTimeCardOfDay(AStaffKey, AShopID,
                           QStringLiteral("%1_%2").arg(FAccount->CompanyID()).arg(AShopID), ADate,
                           GetAttendanceCheckMode(AStaffKey));
}

std::unique_ptr<TLegacyTimeCard> TCommonDatabase::LoadTimeCard(const QString& AStaffKey,
                                                               const QString& AShopKey,
                                                               TDate ADate) {
  QString shopKey = AShopKey;
  QString word;
  int companyID = 0, shopID = 0, id = 0;
  if (!ParseKey(shopKey, word, companyID, shopID, id)) {
    const TQueryResult staff =
        Select(QStringLiteral("SELECT shopKey FROM staff WHERE staffKey=:KEY"),
               {{QStringLiteral("KEY"), AStaffKey}});
    shopKey = staff.RecordCount() > 0 ? staff.Text(0, 0) : QString();
    if (!ParseKey(shopKey, word, companyID, shopID, id)) {
      shopKey.clear();
      shopID = 0;
    }
  }
  // The check mode of the staff master is not read here: a planned card stays automatic.
  return LoadTimeCardOfDay(AStaffKey, shopID, shopKey, ADate, acmAuto);
}

int TCommonDatabase::LoadTimeCard(const QString& AStaffKey, TDate ADate,
                                  TObjectList<TLegacyTimeCard>& AList) {
  AList.Clear();
  return AppendTimeCards(
      Select(QStringLiteral("SELECT * FROM timecard_legacy WHERE companyID=:COMPANYID AND "
                            "staffKey=:STAFFKEY AND date=:DATE AND deleted=0"),
             {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
              {QStringLiteral("STAFFKEY"), AStaffKey},
              {QStringLiteral("DATE"), SqlDate(ADate)}}),
      AList);
}

int TCommonDatabase::LoadTimeCardList(const QString& AStaffKey, TDate AStartDate, TDate AEndDate,
                                      TObjectList<TLegacyTimeCard>& AList, bool AClearList) {
  if (AClearList) AList.Clear();
  return AppendTimeCards(
      Select(QStringLiteral("SELECT * FROM timecard_legacy WHERE companyID=:COMPANYID AND "
                            "staffKey=:STAFFKEY AND date BETWEEN :START AND :END AND deleted=0"),
             {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
              {QStringLiteral("STAFFKEY"), AStaffKey},
              {QStringLiteral("START"), SqlDate(AStartDate)},
              {QStringLiteral("END"), SqlDate(AEndDate)}}),
      AList);
}

int TCommonDatabase::LoadTimeCardLogs(const QString& AStaffKey, TDate ADate,
                                      TObjectList<TLegacyTimeCard>& ALogs) {
  ALogs.Clear();
  return AppendTimeCards(
      Select(QStringLiteral("SELECT * FROM timecard_legacy_log WHERE companyID=:COMPANYID AND "
                            "staffKey=:STAFFKEY AND date=:DATE ORDER BY history_id DESC"),
             {{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
              {QStringLiteral("STAFFKEY"), AStaffKey},
              {QStringLiteral("DATE"), SqlDate(ADate)}}),
      ALogs);
}

int TCommonDatabase::LoadTimeCardLogs(const QString& ATimeCardKey,
                                      TObjectList<TLegacyTimeCard>& ALogs) {
  ALogs.Clear();
  return AppendTimeCards(
      Select(
          QStringLiteral(
              "SELECT * FROM timecard_legacy_log WHERE timecardKey=:KEY ORDER BY history_id DESC"),
          {{QStringLiteral("KEY"), ATimeCardKey}}),
      ALogs);
}

std::unique_ptr<TLegacyTimeCard> TCommonDatabase::LoadLastTimeCardLog(const QString& AKey) {
  return FirstTimeCard(
      Select(QStringLiteral("SELECT * FROM timecard_legacy_log WHERE timecardKey=:KEY ORDER BY "
                            "history_id DESC LIMIT 1"),
             {{QStringLiteral("KEY"), AKey}}));
}

bool TCommonDatabase::CheckTimeCardModified(const TLegacyTimeCard& ATimeCard) {
  std::unique_ptr<TLegacyTimeCard> last = LoadLastTimeCardLog(ATimeCard.Key());
  return !last || !last->CheckDifference(&ATimeCard, nullptr);
}

TAttendanceCheckMode TCommonDatabase::GetAttendanceCheckMode(const QString& AStaffKey) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT attendanceCheckMode FROM staff WHERE staffKey=:KEY"),
             {{QStringLiteral("KEY"), AStaffKey}});
  const qint64 mode = rows.RecordCount() > 0 ? rows.Int64(0, 0) : 0;
  return mode >= 0 && mode < AttendanceCheckModeCount ? static_cast<TAttendanceCheckMode>(mode)
                                                      : acmAuto;
}

int TCommonDatabase::GetAttendedStaffKeys(const QString& AShopKey, TDate ADate, TStringList& AKeys,
                                          bool AInShopOnly) {
  AKeys.Clear();
  QString sql = QStringLiteral(
      "SELECT staffKey FROM timecard_legacy WHERE shopKey=:SHOPKEY AND date=:DATE AND deleted=0");
  if (AInShopOnly) sql += QStringLiteral(" AND status=1");
  const TQueryResult rows = Select(
      sql, {{QStringLiteral("SHOPKEY"), AShopKey}, {QStringLiteral("DATE"), SqlDate(ADate)}});
  for (int i = 0; i < rows.RecordCount(); ++i) AKeys.Add(rows.Text(i, 0));
  return rows.RecordCount();
}

}  // namespace pelok
