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

// Places in the list of TimeCardValues: the row's key, the lock, the columns every save
// writes anew (the stamps) and the first time of registration.
const int TimeCardKeyColumns = 6;  // companyID to timecardKey
const int LockStatusColumn = 20;
const int TimeCardUpdateKeyColumn = 34;
const int RegisterTimeColumn = 35;

// The card's value of each column of TimeCardColumns as an SQL literal, the last NOW().
QStringList TimeCardValues(int ACompanyID, const QString& AUpdateKey, const TLegacyTimeCard& ACard,
                           const QString& ATags) {
  const TDateTime date = ACard.Date();
  const int y = YearOf(date);
  const int m = MonthOf(date);
  using D = TDatabase;
  return {D::sql_param(ACompanyID),
          D::sql_param(ACard.ShopID()),
          D::sql_param(ACard.StaffKey()),
          D::sql_param(date, "yyyy-mm-dd"),
          D::sql_param(ACard.ShopKey()),
          D::sql_param(ACard.Key()),
          D::sql_param(static_cast<int>(ACard.Shift())),
          D::sql_param(static_cast<int>(ACard.Status())),
          D::sql_param(static_cast<int>(ACard.Attendance())),
          D::sql_param(y),
          D::sql_param(m),
          D::sql_param(y * 100 + m),
          D::sql_param(DayOfWeek(date)),
          D::sql_param(HM(ACard.Limit())),
          D::sql_param(HM(ACard.UntilTime())),
          D::sql_param(HM(ACard.InTime())),
          D::sql_param(HM(ACard.OutTime())),
          D::sql_param(ACard.StayMinutes()),
          D::sql_param(ACard.WorkMinutes()),
          D::sql_param(ACard.BreakMinutes()),
          D::sql_param(static_cast<int>(ACard.LockStatus())),
          D::sql_param(ACard.TimeRanges().AsString()),
          D::sql_param(ACard.ShiftDetailKey()),
          D::sql_param(ACard.AttendanceDetailKey()),
          D::sql_param(ACard.InputStaffKey()),
          D::sql_param(ACard.InShopKey()),
          D::sql_param(ACard.OutShopKey()),
          D::sql_param(ACard.TimeRanges().References()),
          D::sql_param(static_cast<int>(ACard.CheckMode())),
          D::sql_param(ACard.IsHalf() ? 1 : 0),
          D::sql_param(ACard.AdjustedCount()),
          D::sql_param(ATags),
          D::sql_param(ACard.Memo()),
          D::sql_param(ACard.Deleted() ? 1 : 0),
          D::sql_param(AUpdateKey),
          D::sql_param(ACard.RegisterTime(), "yyyy-mm-dd hh:nn:ss"),
          QStringLiteral("NOW()")};
}

QString TimeCardReplace(const QString& ATable, const QStringList& AValues) {
  return QStringLiteral("REPLACE INTO ") + ATable + QLatin1Char('(') + TimeCardColumns +
         QStringLiteral(")\r\nVALUES(") + AValues.join(QLatin1Char(',')) + QStringLiteral(" )");
}

// The values of a save over the stored row AStored, which this transaction holds locked.
// A column the card changed since it was read takes the card's value; every other column
// keeps what is stored, also when another workstation wrote it after this card was read
// (a clock-out keeps the shift and the lock a bulk adjustment set meanwhile). A card not
// read from this row changes everything but the lock: a locked card stays locked.
QStringList MergedTimeCardValues(const QStringList& ACard, const QStringList& ARead,
                                 const QStringList& AStored) {
  bool readHere = ARead.size() == ACard.size();
  for (int i = 0; readHere && i < TimeCardKeyColumns; ++i) readHere = ARead[i] == ACard[i];
  QStringList merged = ACard;
  for (int i = TimeCardKeyColumns; i < TimeCardUpdateKeyColumn; ++i) {
    const bool changed =
        readHere ? ACard[i] != ARead[i] : i != LockStatusColumn || !(AStored[i] > ACard[i]);
    if (!changed) merged[i] = AStored[i];
  }
  merged[RegisterTimeColumn] = AStored[RegisterTimeColumn];
  return merged;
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

// A card of timecard_legacy (not of its history): it keeps the row it was read from.
void ReadStoredTimeCard(const TRowReader& ARow, TLegacyTimeCard& ACard) {
  ReadTimeCardRow(ARow, ACard);
  ACard.SetStoredValues(TimeCardValues(ARow.Int(QStringLiteral("companyID")), QString(), ACard,
                                       ACard.Tags().AsString()));
}

// AStored: the rows are timecard_legacy's (not its history's).
std::unique_ptr<TLegacyTimeCard> FirstTimeCard(const TQueryResult& ARows, bool AStored) {
  if (ARows.RecordCount() == 0) return nullptr;
  auto card = std::make_unique<TLegacyTimeCard>();
  TRowReader row(ARows);
  AStored ? ReadStoredTimeCard(row, *card) : ReadTimeCardRow(row, *card);
  return card;
}

int AppendTimeCards(const TQueryResult& ARows, TObjectList<TLegacyTimeCard>& AList, bool AStored) {
  TRowReader row(ARows);
  for (int i = 0; i < ARows.RecordCount(); ++i) {
    row.SetRow(i);
    auto card = std::make_unique<TLegacyTimeCard>();
    AStored ? ReadStoredTimeCard(row, *card) : ReadTimeCardRow(row, *card);
    AList.Add(std::move(card));
  }
  return ARows.RecordCount();
}

}  // namespace

QString TCommonDatabase::ComposeTimeCardSQL(const QString& ATable, const TLegacyTimeCard& ACard,
                                            const QString& ATags) const {
  return TimeCardReplace(
      ATable, TimeCardValues(FAccount->CompanyID(), FAccount->UpdateKey(), ACard, ATags));
}

int TCommonDatabase::SaveTimeCard(TLegacyTimeCard& ATimeCard, bool ASaveLog) {
  // The soft delete of the other shops' cards, the card and its history row stand or
  // fall together: a failed history write must not leave the card changed without its
  // trace, nor an OnlyThis save leave the staff member's day without any card. Only the
  // columns the card changed since it was read are written (MergedTimeCardValues).
  const TSqlParams key{{QStringLiteral("COMPANYID"), FAccount->CompanyID()},
                       {QStringLiteral("SHOPID"), ATimeCard.ShopID()},
                       {QStringLiteral("STAFFKEY"), ATimeCard.StaffKey()},
                       {QStringLiteral("DATE"), SqlDate(ATimeCard.Date())}};
  const QString select = QStringLiteral(
      "SELECT * FROM timecard_legacy WHERE companyID=:COMPANYID AND shopID=:SHOPID AND "
      "staffKey=:STAFFKEY AND date=:DATE");
  TQueryResult saved;
  RunInTransaction([&] {
    // The stored row stays locked to the commit: a save of another workstation between
    // this reading and the write would otherwise be undone by it. It is read before the
    // soft delete below, which marks it too.
    const std::unique_ptr<TLegacyTimeCard> stored =
        FirstTimeCard(Select(select + QStringLiteral(" FOR UPDATE"), key), true);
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
    QStringList values = TimeCardValues(FAccount->CompanyID(), FAccount->UpdateKey(), ATimeCard,
                                        ATimeCard.Tags().AsString());
    if (stored)
      values = MergedTimeCardValues(values, ATimeCard.StoredValues(), stored->StoredValues());
    ExecSQL(TimeCardReplace(QStringLiteral("timecard_legacy"), values), true);
    // The card as stored, with what others changed meanwhile. The caller's card takes it
    // only after the commit: a rerun starts again from the card as the caller made it.
    saved = Select(select, key);
    // The save's own history row: nobody asks for its number, so none is read back.
    if (ASaveLog) {
      TLegacyTimeCard card;
      ReadStoredTimeCard(TRowReader(saved), card);
      const QString log = ComposeTimeCardLogSQL(card);
      if (!log.isEmpty()) ExecSQL(log, true);
    }
  });
  ReadStoredTimeCard(TRowReader(saved), ATimeCard);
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
             {{QStringLiteral("KEY"), AKey}}),
      true);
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
    ReadStoredTimeCard(row, *card);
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
      AList, true);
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
      AList, true);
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
      ALogs, false);
}

int TCommonDatabase::LoadTimeCardLogs(const QString& ATimeCardKey,
                                      TObjectList<TLegacyTimeCard>& ALogs) {
  ALogs.Clear();
  return AppendTimeCards(
      Select(
          QStringLiteral(
              "SELECT * FROM timecard_legacy_log WHERE timecardKey=:KEY ORDER BY history_id DESC"),
          {{QStringLiteral("KEY"), ATimeCardKey}}),
      ALogs, false);
}

std::unique_ptr<TLegacyTimeCard> TCommonDatabase::LoadLastTimeCardLog(const QString& AKey) {
  return FirstTimeCard(
      Select(QStringLiteral("SELECT * FROM timecard_legacy_log WHERE timecardKey=:KEY ORDER BY "
                            "history_id DESC LIMIT 1"),
             {{QStringLiteral("KEY"), AKey}}),
      false);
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
