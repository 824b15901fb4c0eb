// Master items: keys and numbers, the per-kind columns, the cached lists, names, the
// mail-account counts and templates; the order, deletion and name helpers the other
// master topics share.

#include <QMap>
#include <QStringList>

#include "databases/accounts.h"
#include "databases/databasecreation.h"
#include "databases/masterdatabase.h"
#include "databases/sqlmarkers.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/mailaccounts.h"
#include "lib/masterfactory.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/shiftdetails.h"
#include "lib/sqltext.h"

namespace pelok {

namespace {

// An AGGREGATE row owns bit 2^ID of the INTEGER Aggregates masks.
const int MaxAggregateBit = 30;

// The kind's own columns.
struct TKindParams {
  // Slots for the text columns param1 to param4 and exparam. WriteKindParams and ReadKindParams
  // must agree for each kind on what a slot holds, and some queries below read param1, param2 and
  // param3 directly, so moving a value also means changing those. A slot that a kind doesn't use
  // stays empty.
  QString Param1, Param2, Param3, Param4, ExParam;
};

QString Num(int AValue) {
  return QString::number(AValue);
}

// Blank or unreadable text gives ADefault, so a row whose column was never filled still loads with
// a usable value.
int NumDef(const QString& AText, int ADefault) {
  return StrToIntDef(AText.trimmed(), ADefault);
}

double FloatDef(const QString& AText, double ADefault) {
  return StrToFloatDef(AText.trimmed(), ADefault);
}

// Writes the list as its text, one entry per line. ReadKindParams restores it with SetText.
QString KeyLines(const TStringList& AList) {
  return AList.Text();
}

// The kind decides by class, in this order; the first class the item is wins.
TKindParams WriteKindParams(TMasterItem* AItem) {
  TKindParams p;
  if (auto* i = dynamic_cast<TReason*>(AItem)) {
    p.Param1 = Num(i->Kind());
    // The set of timings is packed into one integer. On reading, a blank column counts as 7, which
    // is not the same as a stored 0.
    p.Param2 = Num(ReasonTimingsToInt(i->Timings()));
  } else if (auto* i = dynamic_cast<TGeneration*>(AItem)) {
    p.Param1 = Num(i->MinAge());
    p.Param2 = Num(i->MaxAge());
  } else if (auto* i = dynamic_cast<TCycle*>(AItem)) {
    p.Param1 = Num(i->MinDays());
    p.Param2 = Num(i->MaxDays());
  } else if (auto* i = dynamic_cast<TService*>(AItem)) {
    p.Param1 = MenuKindsToString(i->MenuKinds(), false);
  } else if (auto* i = dynamic_cast<TMenuCategory*>(AItem)) {
    p.Param1 = i->ServiceKey();
    p.Param2 = Num(i->MenuKind());
    p.Param3 = Num(i->Aggregates());
    p.Param4 = Num(MenuPropsToInt(i->Inherits()));
    // The list of keys has no fixed length, so it goes to ExParam as comma text and
    // CommaTextToKeys splits it again on loading.
    p.ExParam = KeysToCommaText(i->WorkKeys());
  } else if (auto* i = dynamic_cast<TWork*>(AItem)) {
    p.Param1 = Num(i->Minutes());
    // The format keeps at most one decimal: 1.5 survives a save and reload, a finer fraction does
    // not.
    p.Param2 = FormatFloat(QStringLiteral("0.#"), i->Point());
    // Only the two totals are stored. The tax itself is worked out again on reading as the
    // difference, so 1000 and 1100 give a tax of 100.
    p.Param3 = Num(i->Price().WithoutTax);
    p.Param4 = Num(i->Price().WithTax);
  } else if (auto* i = dynamic_cast<TJob*>(AItem)) {
    p.Param1 = Num(i->UnFixed() ? 1 : 0);
  } else if (auto* i = dynamic_cast<TClaim*>(AItem)) {
    p.Param1 = i->ServiceKey();
    p.Param2 = i->CategoryKey();
    p.ExParam = KeysToCommaText(i->WorkKeys());
  } else if (auto* i = dynamic_cast<TAggregateCategory*>(AItem)) {
    // A category without a parameter gets its bit from its own ID: ID 3 gives 1 << 3, stored as 8.
    // The ID must therefore be assigned before this runs, which SaveMaster ensures. A category
    // that already has a parameter keeps it, so masks saved earlier still match.
    if (i->Parameter() == 0) {
      // Bit 30 is the last one that fits a positive 32-bit int, as bit 31 is the sign. ID 30
      // passes, and ID 31 throws before the row is written.
      if (i->ID() > MaxAggregateBit)
        throw EValidationError(
            QStringLiteral("集計区分は%1件までしか登録できません").arg(MaxAggregateBit));
      // This changes the item as well as the row, so the object in memory shows the same value
      // that was saved.
      i->SetValue(Num(1 << i->ID()));
    }
    p.Param1 = i->Value();
    p.Param2 = Num(i->MenuKind());
  } else if (auto* i = dynamic_cast<TStaffRank*>(AItem)) {
    p.Param1 = Num(i->StaffKind());
  } else if (auto* i = dynamic_cast<TMenuSheet*>(AItem)) {
    // This kind leaves Param1 empty and starts at Param2; the reading side skips the same slot.
    p.Param2 = Num(i->IsAuto() ? 1 : 0);
    p.Param3 = Num(MenuPropsToInt(i->Manages()));
  } else if (auto* i = dynamic_cast<TCashCategory*>(AItem)) {
    p.Param1 = Num(i->Direction());
  } else if (auto* i = dynamic_cast<TShiftDetail*>(AItem)) {
    p.Param1 = Num(i->Shift());
    p.Param2 = DateTimeRangeToStr(i->TimeRange(), false);
    // Writes two to four decimals, so 1 becomes 1.00 and 1.125 becomes 1.125. A blank column reads
    // back as a rate of 1.
    p.Param3 = FormatFloat(QStringLiteral("0.00##"), i->DayRate());
  } else if (auto* i = dynamic_cast<TAttendanceDetail*>(AItem)) {
    p.Param1 = Num(AttendanceKindsToInt(i->Attendances()));
  } else if (auto* i = dynamic_cast<TShiftDetailGroup*>(AItem)) {
    p.ExParam = KeysToCommaText(i->ShiftKeys());
  } else if (auto* i = dynamic_cast<TTimeShift*>(AItem)) {
    // Only hour and minute are kept. The date part of the range is lost here, and on reading it is
    // taken from the range the new object already has.
    p.Param1 = FormatDateTime(QStringLiteral("HH:nn"), i->Range().StartTime());
    p.Param2 = FormatDateTime(QStringLiteral("HH:nn"), i->Range().EndTime());
  } else if (auto* i = dynamic_cast<TCreditCard*>(AItem)) {
    p.Param1 = FormatFloat(QStringLiteral("0.00"), i->Rate());
  } else if (auto* i = dynamic_cast<TDiscountItem*>(AItem)) {
    p.Param1 = MenuKindsToString(i->Kinds(), false);
    p.Param2 = Num(i->DiscountKind());
    p.Param3 = i->Value();
    p.Param4 = Num(i->ValueType());
    // Categories are stored one per line, not as comma text, so they must be read back with
    // SetText and not with CommaTextToKeys.
    p.ExParam = KeyLines(i->Categories());
  } else if (auto* i = dynamic_cast<TMailAccount*>(AItem)) {
    // These three columns are copies that SQL can see: the mail-account counts below test param3
    // for a receiving server. Loading ignores them and restores the account from ExParam alone, so
    // a change made only in the columns does not reach the object.
    p.Param1 = i->SenderName();
    p.Param2 = i->MailAddress();
    p.Param3 = i->ReceiveServer();
    p.ExParam = i->ParamsToString();
  } else if (auto* i = dynamic_cast<TMailFolder*>(AItem)) {
    p.Param1 = i->ShopKey();
    p.Param2 = i->MailAccountKey();
    p.Param3 = Num(i->FolderType());
    p.Param4 = i->ImageName();
  } else if (auto* i = dynamic_cast<TMailFilter*>(AItem)) {
    p.Param1 = i->ShopKey();
    p.Param2 = Num(i->Enabled() ? 1 : 0);
    p.Param3 = i->MailAccountKey();
    p.Param4 = i->DestinationKey();
    p.ExParam = i->ParamsToString();
  } else if (auto* i = dynamic_cast<TTagItem*>(AItem)) {
    p.Param1 = Num(TagCategoriesToInt(i->Categories()));
  } else if (auto* i = dynamic_cast<TTemplateText*>(AItem)) {
    // TemplateWhere filters on Param1, and the category queries group and filter on Param2, so
    // both slots are fixed by SQL as well as by ReadKindParams.
    p.Param1 = Num(i->Kind());
    p.Param2 = i->Category();
    p.ExParam = i->Body();
  } else if (auto* i = dynamic_cast<TTimePeriod*>(AItem)) {
    p.Param1 = i->StartTime().ToString(QStringLiteral("hh:nn"));
    p.Param2 = i->EndTime().ToString(QStringLiteral("hh:nn"));
    p.Param3 = Num(TimePeriodUsagesToInt(i->Usages()));
  }
  return p;
}

// Text that is no time gives a default THMTime instead of an error.
THMTime HMTimeDef(const QString& AText) {
  TDateTime time = 0;
  return TryStrToTime(AText.trimmed(), time) ? THMTime(time) : THMTime();
}

// The mirror of WriteKindParams: the same classes in the same order with the same slots. A new
// kind needs a branch in both. The defaults passed to NumDef and FloatDef apply when a column is
// blank or not a number, and a stored 0 is kept as 0.
void ReadKindParams(TMasterItem* AItem, const TKindParams& p) {
  if (auto* i = dynamic_cast<TReason*>(AItem)) {
    i->SetKind(static_cast<TReasonKind>(NumDef(p.Param1, rkNormal)));
    TReasonTimings timings;
    IntToReasonTimings(NumDef(p.Param2, 7), timings);
    i->SetTimings(timings);
  } else if (auto* i = dynamic_cast<TGeneration*>(AItem)) {
    i->SetMinAge(NumDef(p.Param1, 0));
    i->SetMaxAge(NumDef(p.Param2, 0));
  } else if (auto* i = dynamic_cast<TCycle*>(AItem)) {
    i->SetMinDays(NumDef(p.Param1, 0));
    i->SetMaxDays(NumDef(p.Param2, 0));
  } else if (auto* i = dynamic_cast<TService*>(AItem)) {
    i->SetMenuKinds(StringToMenuKinds(p.Param1));
  } else if (auto* i = dynamic_cast<TMenuCategory*>(AItem)) {
    i->SetServiceKey(p.Param1);
    i->SetMenuKind(static_cast<TMenuKind>(NumDef(p.Param2, mkTech)));
    i->SetAggregates(NumDef(p.Param3, 0));
    TMenuProps inherits;
    // A row with a blank param4 takes the default inherits, while a stored 0 means that nothing is
    // inherited.
    IntToMenuProps(NumDef(p.Param4, MenuPropsToInt(DefaultMenuInherits)), inherits);
    i->SetInherits(inherits);
    CommaTextToKeys(p.ExParam, i->WorkKeys());
  } else if (auto* i = dynamic_cast<TWork*>(AItem)) {
    i->SetMinutes(NumDef(p.Param1, 0));
    i->SetPoint(FloatDef(p.Param2, 0));
    const int without = NumDef(p.Param3, 0), with = NumDef(p.Param4, 0);
    // TPrice takes the net price, the tax and the gross price; the tax comes from the other two,
    // so 500 and 550 give 50.
    i->SetPrice(TPrice(without, with - without, with));
  } else if (auto* i = dynamic_cast<TJob*>(AItem)) {
    i->SetUnFixed(NumDef(p.Param1, 0) != 0);
  } else if (auto* i = dynamic_cast<TClaim*>(AItem)) {
    i->SetServiceKey(p.Param1);
    i->SetCategoryKey(p.Param2);
    CommaTextToKeys(p.ExParam, i->WorkKeys());
  } else if (auto* i = dynamic_cast<TAggregateCategory*>(AItem)) {
    i->SetValue(p.Param1);
    i->SetMenuKind(static_cast<TMenuKind>(NumDef(p.Param2, mkTech)));
  } else if (auto* i = dynamic_cast<TStaffRank*>(AItem)) {
    i->SetStaffKind(static_cast<TStaffKind>(NumDef(p.Param1, skTechnical)));
  } else if (auto* i = dynamic_cast<TMenuSheet*>(AItem)) {
    i->SetIsAuto(NumDef(p.Param2, 0) != 0);
    TMenuProps manages;
    // The fallback is what the new object already manages, so a blank column leaves that setting
    // as the constructor made it.
    IntToMenuProps(NumDef(p.Param3, MenuPropsToInt(i->Manages())), manages);
    i->SetManages(manages);
  } else if (auto* i = dynamic_cast<TCashCategory*>(AItem)) {
    i->SetDirection(static_cast<TCashDirection>(NumDef(p.Param1, -1)));
  } else if (auto* i = dynamic_cast<TShiftDetail*>(AItem)) {
    i->SetShift(static_cast<TTimeCardShift>(NumDef(p.Param1, tcsNormal)));
    TDateTimeRange range;
    // A range that can't be parsed leaves the one the object already has.
    if (TryStrToDateTimeRange(p.Param2, range)) i->SetTimeRange(range);
    i->SetDayRate(FloatDef(p.Param3, 1));
  } else if (auto* i = dynamic_cast<TAttendanceDetail*>(AItem)) {
    TAttendanceKinds kinds;
    IntToAttendanceKinds(NumDef(p.Param1, 0), kinds);
    i->SetAttendances(kinds);
  } else if (auto* i = dynamic_cast<TShiftDetailGroup*>(AItem)) {
    CommaTextToKeys(p.ExParam, i->ShiftKeys());
  } else if (auto* i = dynamic_cast<TTimeShift*>(AItem)) {
    TDateTime time = 0;
    // The column holds a time of day only, so it is added to the date of the existing start. Text
    // that can't be parsed leaves the start unchanged, and the end below is treated the same way
    // with its own date.
    if (TryStrToTime(p.Param1.trimmed(), time))
      i->Range().SetStartTime(DateOf(i->Range().StartTime()) + time);
    if (TryStrToTime(p.Param2.trimmed(), time))
      i->Range().SetEndTime(DateOf(i->Range().EndTime()) + time);
  } else if (auto* i = dynamic_cast<TCreditCard*>(AItem)) {
    i->SetRate(FloatDef(p.Param1, 0.03));
  } else if (auto* i = dynamic_cast<TDiscountItem*>(AItem)) {
    i->SetKinds(StringToMenuKinds(p.Param1));
    i->SetDiscountKind(static_cast<TDiscountKind>(NumDef(p.Param2, dkPercent)));
    i->SetValue(p.Param3);
    i->SetValueType(static_cast<TDiscountValueType>(NumDef(p.Param4, dvtFixed)));
    i->Categories().SetText(p.ExParam);
  } else if (auto* i = dynamic_cast<TMailAccount*>(AItem)) {
    // ExParam alone carries the whole account; param1 to param3 are not read back.
    i->StringToParams(p.ExParam);
  } else if (auto* i = dynamic_cast<TMailFolder*>(AItem)) {
    i->SetShopKey(p.Param1);
    i->SetMailAccountKey(p.Param2);
    i->SetFolderType(static_cast<TMailFolderType>(NumDef(p.Param3, 0)));
    i->SetImageName(p.Param4);
  } else if (auto* i = dynamic_cast<TMailFilter*>(AItem)) {
    // The parameters are unpacked first and the columns are set after them, so for a value held in
    // both places the column wins.
    i->StringToParams(p.ExParam);
    i->SetShopKey(p.Param1);
    // A blank column counts as enabled; only a stored 0 switches the filter off.
    i->SetEnabled(NumDef(p.Param2, 1) != 0);
    i->SetMailAccountKey(p.Param3);
    i->SetDestinationKey(p.Param4);
  } else if (auto* i = dynamic_cast<TTagItem*>(AItem)) {
    TTagCategories categories;
    IntToTagCategories(NumDef(p.Param1, 0), categories);
    i->SetCategories(categories);
  } else if (auto* i = dynamic_cast<TTemplateText*>(AItem)) {
    i->SetKind(static_cast<TTemplateKind>(NumDef(p.Param1, tkUnknown)));
    i->SetCategory(p.Param2);
    i->SetBody(p.ExParam);
  } else if (auto* i = dynamic_cast<TTimePeriod*>(AItem)) {
    i->SetStartTime(HMTimeDef(p.Param1));
    i->SetEndTime(HMTimeDef(p.Param2));
    TTimePeriodUsages usages;
    IntToTimePeriodUsages(NumDef(p.Param3, 0), usages);
    i->SetUsages(usages);
  }
}

// Fills an item from the current row of ARow. The item must already be of the class that belongs
// to the row's type, because ReadKindParams goes by the object's class and not by the masterType
// set here.
void ReadMasterRow(const TRowReader& ARow, TMasterItem& AItem) {
  AItem.SetID(ARow.Int(QStringLiteral("masterID")));
  AItem.SetMasterType(ARow.Str(QStringLiteral("masterType")));
  AItem.SetKey(ARow.Str(QStringLiteral("masterKey")));
  AItem.SetName(ARow.Str(QStringLiteral("name")));
  AItem.SetShortName(ARow.Str(QStringLiteral("shortName")));
  AItem.SetInputKey(ARow.Str(QStringLiteral("inputKey")));
  AItem.SetParentKey(ARow.Str(QStringLiteral("parentKey")));
  AItem.SetSortIndex(ARow.Int(QStringLiteral("sortIndex")));
  AItem.SetVisible(ARow.Bool(QStringLiteral("visible")));
  AItem.SetColor(ARow.Int(QStringLiteral("color")));
  AItem.SetBarcode(ARow.Str(QStringLiteral("barcode")));
  ARow.ReadStamps(AItem);
  ReadKindParams(&AItem, {ARow.Str(QStringLiteral("param1")), ARow.Str(QStringLiteral("param2")),
                          ARow.Str(QStringLiteral("param3")), ARow.Str(QStringLiteral("param4")),
                          ARow.Str(QStringLiteral("exparam"))});
}

}  // namespace

// --- keys and numbers -------------------------------------------------------------

QString TMasterDatabase::BuildMasterKey(TBaseObject* AItem, const QString& AMasterType) {
  // The key is made of type, company and ID: MAILACCOUNT, company 3 and ID 15 give
  // MAILACCOUNT_3_15. The ID must be set before the call, and the item's key is overwritten.
  const QString key =
      QStringLiteral("%1_%2_%3").arg(AMasterType).arg(Account()->CompanyID()).arg(AItem->ID());
  AItem->SetKey(key);
  return key;
}

QString TMasterDatabase::BuildMasterKey(TMasterItem* AItem) {
  return BuildMasterKey(AItem, AItem->MasterType());
}

namespace {

// Describes how master numbers are drawn: masterID counts separately for each company and type, so
// two types may both have an ID 15. The last text, such as 3.MAILACCOUNT, is different for each
// such pair.
TNumberDraw MasterDraw(int ACompanyID, const QString& AMasterType) {
  return {QStringLiteral("master"),
          QStringLiteral("masterID"),
          QStringLiteral("companyID=:COMPANYID AND masterType=:TYPE"),
          {{QStringLiteral("COMPANYID"), ACompanyID}, {QStringLiteral("TYPE"), AMasterType}},
          QStringLiteral("%1.%2").arg(ACompanyID).arg(AMasterType)};
}

}  // namespace

// The counterpart of MasterDraw for tables numbered per company, without a type. ATable and
// AColumn become part of the draw as plain names, while the company is a bound value.
TNumberDraw TMasterDatabase::CompanyNumberDraw(const QString& ATable,
                                               const QString& AColumn) const {
  return {ATable,
          AColumn,
          QStringLiteral("companyID=:COMPANYID"),
          {{QStringLiteral("COMPANYID"), Account()->CompanyID()}},
          QString::number(Account()->CompanyID())};
}

// SaveMaster passes this as the step that gives an item its number. The ID is set first because
// the key is built from it, and the register time is stamped at the same moment.
void TMasterDatabase::AssignMasterNumber(TMasterItem* AItem, int AID) {
  AItem->SetID(AID);
  // Zero takes the number back: with no key and an ID below 1 the item counts as new again, and
  // the next SaveMaster draws afresh.
  if (AID == 0) {
    AItem->SetKey(QString());
    return;
  }
  BuildMasterKey(AItem);
  AItem->SetRegisterTime(Now());
}

// Draws from the same range as SaveMaster does for new items of this type, but builds no item and
// writes no master row.
int TMasterDatabase::GetNewMasterID(const QString& AMasterType) {
  return DrawNumber(MasterDraw(Account()->CompanyID(), AMasterType));
}

// --- loading ------------------------------------------------------------------------

std::unique_ptr<TMasterItem> TMasterDatabase::LoadMaster(const QString& AKey) {
  const TQueryResult rows = Select(QStringLiteral("SELECT * FROM master WHERE masterKey=:KEY"),
                                   {{QStringLiteral("KEY"), AKey}});
  // An unknown key gives a null pointer, which callers must test. The query has no condition on
  // deleted, so a deleted master is still found by its key.
  if (rows.IsEmpty()) return nullptr;
  TRowReader row(rows);
  // The class comes from the row's own type, so callers need not know what kind of master the key
  // belongs to.
  std::unique_ptr<TMasterItem> item = CreateMasterItem(row.Str(QStringLiteral("masterType")));
  ReadMasterRow(row, *item);
  return item;
}

int TMasterDatabase::LoadMastersOfKeys(const QStringList& AKeys, TMasterList& AList) {
  // An empty key list would make IN (), which is not valid SQL.
  if (AKeys.isEmpty()) return 0;
  TSqlParams params;
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM master WHERE masterKey IN (") +
                 KeyListMarkers(AKeys, QStringLiteral("MASTER"), params) + QLatin1Char(')'),
             params);
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    std::unique_ptr<TMasterItem> item = CreateMasterItem(row.Str(QStringLiteral("masterType")));
    ReadMasterRow(row, *item);
    // Items are added to what AList already holds. Their order is the database's and not that of
    // AKeys, a key without a row is skipped, and a key given twice brings one row, so the result
    // can be smaller than the number of keys.
    AList.Add(std::move(item));
  }
  return rows.RecordCount();
}

int TMasterDatabase::LoadMasters(const QString& AMasterType, TMasterList& AList,
                                 const TMasterItemCheckFunc& AllowAdd) {
  AList.Clear();
  // The choice made by AllowAdd is not described by any stored filter text. Forgetting the list's
  // filter makes a later LoadMasterCache on the same list query again and not take these contents
  // as current.
  FListFilters.remove(&AList);
  // Rows of company 0 are shared: they load for every company next to its own.
  const TQueryResult rows =
      Select(QStringLiteral("SELECT * FROM master WHERE ( companyID=0 OR companyID=:COMPANYID ) "
                            "AND masterType=:TYPE ORDER BY sortIndex,masterID"),
             {{QStringLiteral("COMPANYID"), Account()->CompanyID()},
              {QStringLiteral("TYPE"), AMasterType}});
  TRowReader row(rows);
  int added = 0;
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    std::unique_ptr<TMasterItem> item = CreateMasterItem(AMasterType);
    ReadMasterRow(row, *item);
    // AllowAdd replaces the deleted check and does not add to it. When it is given it also sees
    // deleted items and must turn them away itself; without it they are left out.
    if (AllowAdd ? AllowAdd(item.get()) : !item->Deleted()) {
      AList.Add(std::move(item));
      ++added;
    }
  }
  return added;
}

// Loads one type into a list that the caller keeps between calls, and queries the rows only when
// something may have changed. A negative ADeleted loads rows whatever their deleted flag; 0 or 1
// loads those with that flag.
int TMasterDatabase::LoadMasterCache(const QString& ATable, const QString& AMasterType,
                                     TMasterList& AList, int ADeleted) {
  // The filter text looks like MAILACCOUNT|0. All negative values are written as -1, so calls with
  // -1 and -2 don't count as a change. This runs before the test below because it also records the
  // new filter for the list.
  const bool filterChanged = FilterChanged(
      &AList, AMasterType + QLatin1Char('|') + QString::number(ADeleted < 0 ? -1 : ADeleted));
  // The list is kept, and 0 returned, only if the filter is the same, the list has items of this
  // type, and the table's time for this type is not later than the list's own. An empty list is
  // therefore queried on each call, since it has no time to compare.
  if (!filterChanged && !AList.IsEmpty() && AList.First() &&
      AList.First()->MasterType() == AMasterType &&
      GetTableUpdateTime(ATable, QString(),
                         QStringLiteral("masterType=") + QuoteSqlText(AMasterType)) <=
          TBaseList<TMasterItem>::GetUpdateTime(AList))
    return 0;
  TSqlParams params{{QStringLiteral("COMPANYID"), Account()->CompanyID()},
                    {QStringLiteral("TYPE"), AMasterType}};
  QString filter;
  if (ADeleted >= 0) {
    filter = QStringLiteral(" AND deleted=:DELETED");
    params << qMakePair(QStringLiteral("DELETED"), QVariant(ADeleted));
  }
  // The table name and the filter text are placed in the statement, since a table name can't be
  // bound; the company, type and flag stay bound values.
  const TQueryResult rows = Select(QStringLiteral("SELECT * FROM %1 WHERE ( companyID=0 OR "
                                                  "companyID=:COMPANYID ) %2 AND masterType=:TYPE "
                                                  "ORDER BY sortIndex,masterID")
                                       .arg(ATable, filter),
                                   params);
  // A list of another type holds objects of another class: start afresh.
  if (!AList.IsEmpty() && AList.First() && AList.First()->MasterType() != AMasterType)
    AList.Clear();
  // Rows are matched to items by masterKey. The first function makes an item for a row that needs
  // one, the second fills it from the row.
  return RefreshList<TMasterItem>(
      rows, QStringLiteral("masterKey"), AList,
      [&](const TRowReader&) { return CreateMasterItem(AMasterType); },
      [](const TRowReader& ARow, TMasterItem& AItem) { ReadMasterRow(ARow, AItem); }, true);
}

int TMasterDatabase::LoadMasters(const QString& AMasterType, TMasterList& AList, int ADeleted) {
  return LoadMasterCache(QStringLiteral("master"), AMasterType, AList, ADeleted);
}

int TMasterDatabase::LoadMasters(const QString& AShopKey, const QString& AMasterType,
                                 TMasterList& AList, int ADeleted) {
  // The shop plays no part in the query, and the flag is fixed at 0, so this overload gives the
  // company's masters that are not deleted, whatever the caller passes.
  Q_UNUSED(AShopKey);
  Q_UNUSED(ADeleted);
  return LoadMasters(AMasterType, AList, 0);
}

int TMasterDatabase::LoadSysMasters(const QString& AMasterType, TMasterList& AList, int ADeleted) {
  const QString database = SystemDatabaseName();
  // The name becomes part of the SQL text in front of .master, so it is checked as an identifier
  // before it is used.
  CheckSqlIdentifier(database, QStringLiteral("データベース名"));
  return LoadMasterCache(database + QStringLiteral(".master"), AMasterType, AList, ADeleted);
}

// Remembers for each list, by its address, the filter it was last loaded with. A list seen for the
// first time counts as changed. The new filter is stored at once, so asking twice with the same
// text gives true and then false.
bool TMasterDatabase::FilterChanged(const void* AList, const QString& AFilter) {
  auto it = FListFilters.find(AList);
  if (it != FListFilters.end() && *it == AFilter) return false;
  FListFilters.insert(AList, AFilter);
  return true;
}

// --- saving -------------------------------------------------------------------------

int TMasterDatabase::SaveMaster(TMasterItem* AItem) {
  const int companyID = Account()->CompanyID();
  // Null for all kinds but a menu category, whose service also has to be carried over to its menus
  // after the save.
  auto* category = dynamic_cast<TMenuCategory*>(AItem);
  // An item with an ID below 1 is new and needs a number; any other keeps its ID, key and register
  // time. The number has to be in place before the second function runs, as the row is built from
  // the ID and key.
  SaveNumbered(
      MasterDraw(companyID, AItem->MasterType()), AItem->ID() < 1,
      [&](int AID) { AssignMasterNumber(AItem, AID); },
      [&] {
        // Done here and not before the draw, because a new aggregate category works out its bit
        // from the ID it has just been given.
        const TKindParams p = WriteKindParams(AItem);
        TRowValues row;
        row.Add(QStringLiteral("companyID"), companyID);
        row.Add(QStringLiteral("masterType"), AItem->MasterType());
        row.Add(QStringLiteral("masterID"), AItem->ID());
        row.Add(QStringLiteral("masterKey"), AItem->Key());
        row.Add(QStringLiteral("inputKey"), AItem->InputKey());
        row.Add(QStringLiteral("name"), AItem->Name());
        row.Add(QStringLiteral("shortName"), AItem->ShortName());
        row.Add(QStringLiteral("parentKey"), AItem->ParentKey());
        row.Add(QStringLiteral("visible"), AItem->Visible());
        row.Add(QStringLiteral("sortIndex"), AItem->SortIndex());
        row.Add(QStringLiteral("param1"), p.Param1);
        row.Add(QStringLiteral("param2"), p.Param2);
        row.Add(QStringLiteral("param3"), p.Param3);
        row.Add(QStringLiteral("param4"), p.Param4);
        row.Add(QStringLiteral("exparam"), p.ExParam);
        row.Add(QStringLiteral("color"), static_cast<int>(AItem->Color()));
        row.Add(QStringLiteral("barcode"), AItem->Barcode());
        row.Add(QStringLiteral("deleted"), AItem->Deleted());
        row.Add(QStringLiteral("updateKey"), Account()->UpdateKey());
        row.Add(QStringLiteral("registerTime"), SqlDateTime(AItem->RegisterTime()));
        // Bound, not composed: a mail account's settings hold its passwords, which then
        // reach neither the trace nor the statement of an error.
        ExecSQL(row.ReplaceStatement(QStringLiteral("master")), row.Params());
        // The text returned is a further statement that belongs to this save; an empty one means
        // there is nothing more to do. Only a category whose service has changed needs one.
        if (!category || !category->ServiceChanged()) return QString();
        // Gives the category's menus its new service. The <=> operator also compares NULL, so a
        // menu without a service is updated too, while a menu that already has this service keeps
        // its update time.
        return ComposeSql(QStringLiteral("UPDATE menu SET menu.serviceKey=:SERVICEKEY, "
                                         "updateKey=:UPDATEKEY, updateTime=NOW() WHERE "
                                         "menu.categoryKey=:KEY AND NOT (menu.serviceKey <=> "
                                         ":SERVICEKEY)"),
                          {{QStringLiteral("SERVICEKEY"), category->ServiceKey()},
                           {QStringLiteral("UPDATEKEY"), Account()->UpdateKey()},
                           {QStringLiteral("KEY"), category->Key()}});
      });
  return AItem->ID();
}

// Each pair holds a key and its new sort index. The updates go out as one batch in one
// transaction, and each row gets a new update time, which is what the cached lists compare. The
// table and column names are put in as plain text.
int TMasterDatabase::SaveOrders(const QString& ATable, const QString& AKeyColumn,
                                const QList<QPair<QString, int>>& AOrders) {
  if (AOrders.isEmpty()) return 0;
  QString batch;
  for (const auto& order : AOrders)
    batch += ComposeSql(QStringLiteral("UPDATE %1 SET sortIndex=:SORTINDEX, updateKey=:UPDATEKEY, "
                                       "updateTime=NOW()\r\nWHERE %2=:KEY;\r\n")
                            .arg(ATable, AKeyColumn),
                        {{QStringLiteral("SORTINDEX"), order.second},
                         {QStringLiteral("UPDATEKEY"), Account()->UpdateKey()},
                         {QStringLiteral("KEY"), order.first}});
  ExecTransaction(batch);
  // This is the number of orders passed in, not of rows found, so a key without a row is still
  // counted.
  return static_cast<int>(AOrders.size());
}

int TMasterDatabase::SetDeleted(const QString& ATable, const QString& AKeyColumn,
                                const QString& AKey, bool ADeleted) {
  // Rows are only marked, so they can be restored. The condition on deleted leaves a row already
  // in the wanted state alone: a second delete of the same key returns 0 and does not touch its
  // update time.
  return static_cast<int>(
      ExecSQL(QStringLiteral("UPDATE %1 SET deleted=:DELETED, updateKey=:UPDATEKEY, "
                             "updateTime=NOW() WHERE %2=:KEY AND deleted<>:DELETED")
                  .arg(ATable, AKeyColumn),
              {{QStringLiteral("DELETED"), ADeleted ? 1 : 0},
               {QStringLiteral("UPDATEKEY"), Account()->UpdateKey()},
               {QStringLiteral("KEY"), AKey}}));
}

int TMasterDatabase::DeleteMaster(const QString& AKey) {
  return SetDeleted(QStringLiteral("master"), QStringLiteral("masterKey"), AKey, true);
}

int TMasterDatabase::RestoreMaster(const QString& AKey) {
  return SetDeleted(QStringLiteral("master"), QStringLiteral("masterKey"), AKey, false);
}

// --- names --------------------------------------------------------------------------

QString TMasterDatabase::RowName(const QString& ASql, const QString& AKey, bool AShortNameFirst) {
  // ASql must select the name first and the short name second and use the marker :KEY, since the
  // values are read by position.
  const TQueryResult rows = Select(ASql, {{QStringLiteral("KEY"), AKey}});
  if (rows.IsEmpty()) return QString();
  const QString shortName = rows.Value(0, 1).toString();
  // An empty short name falls back to the full name, so asking for the short one never hides a
  // name that exists.
  return AShortNameFirst && !shortName.isEmpty() ? shortName : rows.Value(0, 0).toString();
}

QString TMasterDatabase::GetMenuName(const QString& AKey, const QString& ADef) {
  const TQueryResult rows = Select(QStringLiteral("SELECT name FROM menu WHERE menuKey=:KEY"),
                                   {{QStringLiteral("KEY"), AKey}});
  // ADef stands for a missing row only; a menu with an empty name returns that empty name.
  return rows.IsEmpty() ? ADef : rows.Value(0, 0).toString();
}

QString TMasterDatabase::GetMasterName(const QString& AKey, const QString& ADef) {
  // The type word of the key tells which table to ask, because menus, staff, shops and dealers are
  // not kept in master. Any other word leads to the master query at the end. ADef is used for
  // menus and masters; the other lookups give their own result.
  const QString word = GetMasterTypeFromKey(AKey);
  if (word == QLatin1String("MENU")) return GetMenuName(AKey, ADef);
  if (word == QLatin1String("STAFF")) return GetStaffName(AKey, true);
  if (word == QLatin1String("SHOP")) return GetShopName(AKey, true);
  if (word == QLatin1String("SUPPLIER") || word == QLatin1String("MAKER") ||
      word == QLatin1String("DEALER"))
    return GetDealerName(AKey, true);
  const TQueryResult rows = Select(QStringLiteral("SELECT name FROM master WHERE masterKey=:KEY"),
                                   {{QStringLiteral("KEY"), AKey}});
  return rows.IsEmpty() ? ADef : rows.Value(0, 0).toString();
}

// --- mail accounts and templates ------------------------------------------------------

namespace {

// Both users read by position: 1 is param3, the receiving server, and 2 is the settings text. Keep
// the column order when changing this.
const QString MailAccountsSql = QStringLiteral(
    "SELECT masterKey, param3, exParam FROM master WHERE masterType='MAILACCOUNT' AND deleted=0 "
    "AND parentKey=:SHOPKEY");

}  // namespace

QList<int> TMasterDatabase::GetMasterColors() {
  // Without the NULL condition a row with no colour would come out as 0 and could not be told from
  // a real colour 0.
  const TQueryResult rows = Select(
      QStringLiteral("SELECT DISTINCT color FROM master WHERE deleted=0 AND color IS NOT NULL"));
  QList<int> colors;
  for (int i = 0; i < rows.RecordCount(); ++i) colors << rows.Value(i, 0).toInt();
  return colors;
}

int TMasterDatabase::GetMailAccountCount(const QString& AShopKey, bool ANeedReceive) {
  QString sql = QStringLiteral(
      "SELECT COUNT(masterKey) FROM master WHERE masterType='MAILACCOUNT' AND deleted=0 AND "
      "parentKey=:SHOPKEY");
  // WriteKindParams stores the receiving server in param3, so this leaves out accounts that can
  // only send.
  if (ANeedReceive) sql += QStringLiteral(" AND param3<> ''");
  // COUNT gives one row even when nothing matches, so the value can be read without testing for an
  // empty result.
  return Select(sql, {{QStringLiteral("SHOPKEY"), AShopKey}}).Value(0, 0).toInt();
}

// Counts the accounts that fetch mail at an interval, which is narrower than GetMailAccountCount
// with ANeedReceive. The interval is inside the settings text, so the rows are read and tested
// here and not in SQL.
int TMasterDatabase::GetMailReceiverCount(const QString& AShopKey) {
  const TQueryResult rows = Select(MailAccountsSql, {{QStringLiteral("SHOPKEY"), AShopKey}});
  int count = 0;
  for (int i = 0; i < rows.RecordCount(); ++i) {
    TStringList params;
    params.SetText(rows.Value(i, 2).toString());
    // Both are needed: a receiving server and an interval above 0. An account with a server and
    // ReceiveInterval=10 counts; one with 0, no entry or unreadable text does not.
    if (!rows.Value(i, 1).toString().isEmpty() &&
        StrToIntDef(params.Values(QStringLiteral("ReceiveInterval")), 0) > 0)
      ++count;
  }
  return count;
}

bool TMasterDatabase::EnabledHotpepper(const QString& AShopKey) {
  const TQueryResult rows = Select(MailAccountsSql, {{QStringLiteral("SHOPKEY"), AShopKey}});
  if (rows.IsEmpty()) return false;
  TStringList params;
  // The first row returned decides for the shop; further accounts are not looked at.
  params.SetText(rows.Value(0, 2).toString());
  // Only the low byte counts, so 1 and -1 both mean on, while 0, a missing entry and 256 mean off.
  return (StrToIntDef(params.Values(QStringLiteral("UseHotpepper")), 0) & 0xFF) != 0;
}

namespace {

// Shared by the two template queries. TemplateParams supplies its markers, so the two must change
// together.
const QString TemplateWhere = QStringLiteral(
    "master.masterType='TEMPLATE' AND master.param1=:KIND AND master.parentKey=:SHOPKEY");

TSqlParams TemplateParams(const QString& AShopKey, TTemplateKind AKind) {
  // The kind is bound as text because WriteKindParams stores it in param1 as text.
  return {{QStringLiteral("KIND"), QString::number(AKind)}, {QStringLiteral("SHOPKEY"), AShopKey}};
}

}  // namespace

int TMasterDatabase::LoadTemplateCategories(const QString& AShopKey, TTemplateKind AKind,
                                            TStringList& AList) {
  AList.Clear();
  // DISTINCT with an ORDER BY of other columns is no valid query under ONLY_FULL_GROUP_BY:
  // each category comes in the order of its first template.
  const TQueryResult rows =
      Select(QStringLiteral("SELECT param2 FROM master WHERE ") + TemplateWhere +
                 QStringLiteral(" AND master.deleted=0 GROUP BY param2 ORDER BY MIN(sortIndex), "
                                "MIN(masterID)"),
             TemplateParams(AShopKey, AKind));
  // Templates without a category form a group of their own, so the list can contain an empty
  // entry.
  for (int i = 0; i < rows.RecordCount(); ++i) AList.Add(rows.Value(i, 0).toString());
  return AList.Count();
}

int TMasterDatabase::LoadTemplates(const QString& AShopKey, TTemplateKind AKind,
                                   const QString& ACategory, TTemplateList& AList) {
  AList.Clear();
  TSqlParams params = TemplateParams(AShopKey, AKind);
  QString sql = QStringLiteral("SELECT * FROM master WHERE ") + TemplateWhere;
  // Adds the category condition to the statement and its value to params, so it has to come before
  // the Select. TemplateWhere ends without an AND, which this text must bring itself.
  sql +=
      KeyCondition(QStringLiteral("master.param2"), QStringLiteral("CATEGORY"), ACategory, params);
  sql += QStringLiteral(" AND master.deleted=0 ORDER BY sortIndex, masterID");
  const TQueryResult rows = Select(sql, params);
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    // The condition on masterType allows only templates, so the class is known and
    // CreateMasterItem is not needed.
    auto item = std::make_unique<TTemplateText>();
    ReadMasterRow(row, *item);
    AList.Add(std::move(item));
  }
  return AList.Count();
}

// Marks the folders as deleted and moves their mails to the trash. The scope opens before the
// first save, so that the folder rows and the mail moves belong to the same transaction.
int TMasterDatabase::DeleteMailFolders(const QList<TMailFolder*>& AFolders) {
  TTransactionScope scope(*this);
  // Folders are gathered by mail account so that the mails move with one call per account: three
  // folders in two accounts make two calls.
  QMap<QString, QStringList> byAccount;
  for (TMailFolder* folder : AFolders) {
    folder->SetDeleted(true);
    SaveMaster(folder);
    // The key is read after the save, because SaveMaster is what gives a key to a folder that had
    // none.
    byAccount[folder->MailAccountKey()] << folder->Key();
  }
  int moved = 0;
  for (auto it = byAccount.cbegin(); it != byAccount.cend(); ++it)
    moved += MoveFolderMailsToTrash(it.key(), it.value());
  // The result counts the moved mails, not the folders, so deleting empty folders can return 0.
  return moved;
}

}  // namespace pelok
