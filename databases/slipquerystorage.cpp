// The small slip operations the screens call directly: the timeline's day list, the
// progress state, lookups of a customer's slips, the move of every slip of one customer
// to another, and the two name=value descriptions of a slip (the printed card's
// placeholders and the receipt's source-slip information).

#include <QHash>
#include <QMap>
#include <optional>
#include <vector>

#include "databases/accounts.h"
#include "databases/slipdatabase.h"
#include "databases/sliprowtables.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/hmtime.h"
#include "lib/masteritems.h"
#include "lib/slipsummary.h"
#include "lib/sliptimeline.h"
#include "lib/stringlist.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

QString TimeText(const TRowReader& ARow, const QString& AColumn) {
  return THMTime(ARow.Int(AColumn)).ToString(QStringLiteral("hh:nn"));
}

// The name up to its first blank (a full-width one too), as a family name.
QString FamilyNameOf(const QString& AName) {
  for (qsizetype i = 0; i < AName.size(); ++i)
    if (AName.at(i) == QLatin1Char(' ') || AName.at(i) == QChar(0x3000)) return AName.left(i);
  return AName;
}

// Whether a summary line's name is AKey, ASCII letters in either case (as SameKey compares).
bool IsSummaryName(QStringView AName, QLatin1StringView AKey) {
  if (AName.size() != AKey.size()) return false;
  const auto upper = [](char16_t C) { return C >= u'a' && C <= u'z' ? char16_t(C - 32) : C; };
  for (qsizetype i = 0; i < AName.size(); ++i)
    if (upper(AName.at(i).unicode()) != upper(char16_t(uchar(AKey.at(i).toLatin1())))) return false;
  return true;
}

// n of a name "Items[n].Name" (n written as QString::number writes it); -1 for any other.
int SummaryItemIndex(QStringView AName) {
  const QLatin1StringView prefix("Items[");
  const QLatin1StringView suffix("].Name");
  if (AName.size() <= prefix.size() + suffix.size() ||
      !IsSummaryName(AName.left(prefix.size()), prefix) ||
      !IsSummaryName(AName.right(suffix.size()), suffix))
    return -1;
  const QStringView digits = AName.mid(prefix.size(), AName.size() - prefix.size() - suffix.size());
  bool ok = false;
  const int n = digits.toInt(&ok);
  return ok && n >= 0 && digits == QString::number(n) ? n : -1;
}

// What the timeline shows of a slip's summary, in one pass over its lines; each name is
// read from its first line, as ReadSummaryValue reads it.
struct TTimeLineSummary {
  int MenuCount = 0;
  // By n; a name not given (or not read yet) has no value.
  std::vector<std::optional<QString>> ItemNames;
  QString CustomerParams;
  // The lines, as TStringList::SetText counts them.
  int LineCount = 0;
};

TTimeLineSummary ReadTimeLineSummary(const QString& AText) {
  TTimeLineSummary result;
  bool hasMenuCount = false;
  bool hasParams = false;
  const qsizetype n = AText.size();
  qsizetype p = 0;
  while (p < n) {
    const qsizetype start = p;
    while (p < n && AText.at(p) != u'\r' && AText.at(p) != u'\n') ++p;
    const QStringView line = QStringView(AText).mid(start, p - start);
    ++result.LineCount;
    if (p < n && AText.at(p) == u'\r') ++p;
    if (p < n && AText.at(p) == u'\n') ++p;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QStringView name = line.left(eq);
    if (!hasMenuCount && IsSummaryName(name, QLatin1StringView("MenuCount"))) {
      hasMenuCount = true;
      result.MenuCount = StrToIntDef(UnescapeSummaryText(line.mid(eq + 1).toString()), 0);
    } else if (!hasParams && IsSummaryName(name, QLatin1StringView("Customer.Params"))) {
      hasParams = true;
      result.CustomerParams = UnescapeSummaryText(line.mid(eq + 1).toString());
    } else if (const int item = SummaryItemIndex(name); item >= 0 && item < n) {
      // An item is used only below the number of lines, which never exceeds the text's
      // length: higher ones are left out rather than making a huge list.
      if (item >= qsizetype(result.ItemNames.size())) result.ItemNames.resize(item + 1);
      std::optional<QString>& itemName = result.ItemNames[item];
      if (!itemName) itemName = UnescapeSummaryText(line.mid(eq + 1).toString());
    }
  }
  return result;
}

}  // namespace

// --- the timeline's day list ---------------------------------------------------------

int TSlipDatabase::ReadSlipTimeLines(
    const QString& AShopKey, TDateTime ADate,
    const std::function<bool(std::unique_ptr<TSlipTimeLineData>&)>& APlace) {
  // Only the columns a bar shows: the slip row has some 160, and a day's chart reads
  // hundreds of rows every time the day or the shop changes.
  const TQueryResult rows = Select(
      QStringLiteral(
          "SELECT shopID,shopKey,slipID,slipKey,customerKey,customerCode,customerShopID,"
          "customerName,status,date,visitTime,leaveTime,staffKey,namedStaffKey,"
          "primaryServiceKey,reserveKey,aggregates,memo,isCut,isColor,isPerm,isTreatment,"
          "isStraight,summary FROM slip WHERE shopKey=:SHOPKEY AND date=:DATE AND deleted=0"),
      {{QStringLiteral("SHOPKEY"), AShopKey}, {QStringLiteral("DATE"), SqlDate(ADate)}});
  TRowReader row(rows);
  int placed = 0;
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    auto data = std::make_unique<TSlipTimeLineData>();
    const int shopID = row.Int(QStringLiteral("shopID"));
    data->SetShopID(shopID);
    data->SetShopKey(row.Str(QStringLiteral("shopKey")));
    data->SetID(row.Int(QStringLiteral("slipID")));
    data->SetKey(row.Str(QStringLiteral("slipKey")));
    data->SetCustomerKey(row.Str(QStringLiteral("customerKey")));
    // A customer registered at another shop shows so beside its code.
    QString code = row.Str(QStringLiteral("customerCode"));
    if (shopID != row.Int(QStringLiteral("customerShopID"))) code += QStringLiteral(":他店");
    data->SetCustomerInfo(QStringLiteral("[") + code + QStringLiteral("] ") +
                          row.Str(QStringLiteral("customerName")));
    data->SetStatus(static_cast<TSlipState>(row.Int(QStringLiteral("status"))));
    data->SetDate(row.Time(QStringLiteral("date")));
    data->Range().SetStartTime(row.Int(QStringLiteral("visitTime")));
    data->Range().SetEndTime(row.Int(QStringLiteral("leaveTime")));
    data->SetStaffKey(row.Str(QStringLiteral("staffKey")));
    data->SetNamedStaffKey(row.Str(QStringLiteral("namedStaffKey")));
    data->SetPrimaryServiceKey(row.Str(QStringLiteral("primaryServiceKey")));
    data->SetReserveKey(row.Str(QStringLiteral("reserveKey")));
    data->SetAggregates(row.Int(QStringLiteral("aggregates")));
    data->SetMemo(row.Str(QStringLiteral("memo")));
    TTechTypes techTypes;
    // The same name objects on every row: the reader then finds each column by its
    // place in the row, without comparing the names' characters.
    static const std::pair<QString, TTechType> techColumns[] = {
        {QStringLiteral("isCut"), stCut},
        {QStringLiteral("isColor"), stColor},
        {QStringLiteral("isPerm"), stPerm},
        {QStringLiteral("isTreatment"), stTreatment},
        {QStringLiteral("isStraight"), stStraight}};
    for (const auto& [column, type] : techColumns)
      if (row.Int(column) > 0) techTypes.Include(type);
    data->SetTechTypes(techTypes);
    const TTimeLineSummary summary = ReadTimeLineSummary(row.Str(QStringLiteral("summary")));
    QString itemsInfo;
    for (int n = 0; n < summary.MenuCount && n < summary.LineCount; ++n) {
      if (n < qsizetype(summary.ItemNames.size()) && summary.ItemNames[n])
        itemsInfo += *summary.ItemNames[n];
      itemsInfo += QStringLiteral("\r\n");
    }
    data->SetItemsInfo(itemsInfo);
    data->SetCustomerParams(summary.CustomerParams);
    if (APlace(data)) ++placed;
  }
  return placed;
}

int TSlipDatabase::LoadSlipTimeLines(const QString& AShopKey, TDateTime ADate,
                                     TObjectList<TSlipTimeLineData>& AList) {
  AList.Clear();
  return ReadSlipTimeLines(AShopKey, ADate, [&](std::unique_ptr<TSlipTimeLineData>& AData) {
    AList.Add(std::move(AData));
    return true;
  });
}

int TSlipDatabase::PlaceSlipTimeLines(const QString& AShopKey, TDateTime ADate,
                                      const QList<TBaseObject*>& AStaffs) {
  // The first member of each key, its ASCII letters folded as SameKey compares them.
  QHash<QString, TBaseObject*> byKey;
  for (TBaseObject* staff : AStaffs)
    if (staff && !byKey.contains(AsciiUpper(staff->Key())))
      byKey.insert(AsciiUpper(staff->Key()), staff);
  return ReadSlipTimeLines(AShopKey, ADate, [&](std::unique_ptr<TSlipTimeLineData>& AData) {
    if (TBaseObject* staff = byKey.value(AsciiUpper(AData->StaffKey()))) {
      auto* lines = dynamic_cast<TObjectList<TSlipTimeLineData>*>(staff->Relative());
      if (!lines) {
        lines = new TObjectList<TSlipTimeLineData>(true);
        staff->SetRelative(lines);
        staff->SetOwnsRelative(true);
      }
      lines->Add(std::move(AData));
      return true;
    }
    // An entry of nobody in the list is dropped (freed with AData).
    return false;
  });
}

// --- state and lookups -----------------------------------------------------------------

bool TSlipDatabase::UpdateSlipState(const QString& AKey, TSlipState AState) {
  QString sql = QStringLiteral("UPDATE slip SET slip.status=:STATUS");
  TSqlParams params{{QStringLiteral("STATUS"), int(AState)}};
  if (AState == ssWorking || AState == ssLeaved) {
    sql += AState == ssWorking ? QStringLiteral(",slip.startTime=:TIME")
                               : QStringLiteral(",slip.leaveTime=:TIME");
    params << qMakePair(QStringLiteral("TIME"), QVariant(int(THMTime(Now()))));
  }
  sql += QStringLiteral(",updateTime=NOW(),updateKey=:UPDATEKEY WHERE slip.slipKey=:KEY");
  params << qMakePair(QStringLiteral("UPDATEKEY"), QVariant(Account()->UpdateKey()))
         << qMakePair(QStringLiteral("KEY"), QVariant(AKey));
  return ExecSQL(sql, params) > 0;
}

TQueryResult TSlipDatabase::SelectSlipRow(const QString& AKey) {
  return Select(QStringLiteral("SELECT slip.* FROM slip WHERE slip.slipKey=:KEY"),
                {{QStringLiteral("KEY"), AKey}});
}

bool TSlipDatabase::GetCustomerKey(const QString& ASlipKey, QString& ACustomerKey,
                                   TCustomerType& ACustomerType) {
  ACustomerKey.clear();
  ACustomerType = ctFree;
  const TQueryResult rows =
      Select(QStringLiteral("SELECT slip.customerKey,customer.customerType FROM slip,customer "
                            "WHERE slip.slipKey=:KEY AND slip.customerKey=customer.customerKey"),
             {{QStringLiteral("KEY"), ASlipKey}});
  if (rows.IsEmpty()) return false;
  ACustomerKey = rows.Text(0, 0);
  ACustomerType = static_cast<TCustomerType>(rows.Int(0, 1));
  return !ACustomerKey.isEmpty();
}

int TSlipDatabase::GetCustomerSlipKeyList(const QString& ACustomerKey, TStringList& AList,
                                          bool AKeyOnly) {
  AList.Clear();
  const TQueryResult rows = Select(
      QStringLiteral(
          "SELECT slipKey,date,staffKey,status FROM slip WHERE deleted=0 AND customerKey=:KEY"),
      {{QStringLiteral("KEY"), ACustomerKey}});
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    const QString key = row.Str(QStringLiteral("slipKey"));
    if (AKeyOnly) {
      AList.Add(key);
      continue;
    }
    AList.Add(key + QLatin1Char('=') +
              FormatDateTime(QStringLiteral("yyyy/mm/dd"), row.Time(QStringLiteral("date"))) +
              QLatin1Char(',') + row.Str(QStringLiteral("staffKey")) + QLatin1Char(',') +
              QString::number(row.Int(QStringLiteral("status"))));
  }
  return rows.RecordCount();
}

QList<TSlipDatabase::TCustomerHistoryRow> TSlipDatabase::LoadCustomerHistory(
    const QString& ACustomerKey, const QString& AShopKey, bool AReserved, TDate ABaseDate) {
  QString sql = QStringLiteral(
      "SELECT shopKey,slipKey,date,staffKey,summary FROM slip WHERE customerKey=:CUSTOMER AND "
      "deleted=0");
  TSqlParams params{{QStringLiteral("CUSTOMER"), ACustomerKey}};
  sql +=
      AReserved ? QStringLiteral(" AND status=0") : QStringLiteral(" AND isValid=1 AND isPaid=1");
  if (ABaseDate > 0) {
    sql += AReserved ? QStringLiteral(" AND date>:BASE") : QStringLiteral(" AND date<:BASE");
    params.append({QStringLiteral("BASE"), SqlDate(ABaseDate)});
  }
  if (!AShopKey.isEmpty()) {
    sql += QStringLiteral(" AND shopKey=:SHOP");
    params.append({QStringLiteral("SHOP"), AShopKey});
  }
  // The slip key breaks ties of a day, so the ten listed do not change between reads.
  sql += QStringLiteral(" ORDER BY date DESC,slipKey DESC LIMIT 10");
  const TQueryResult rows = Select(sql, params);
  QList<TCustomerHistoryRow> result;
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    result.append({row.Str(QStringLiteral("shopKey")), row.Str(QStringLiteral("slipKey")),
                   row.Time(QStringLiteral("date")), row.Str(QStringLiteral("staffKey")),
                   row.Str(QStringLiteral("summary"))});
  }
  return result;
}

QList<TSlipDatabase::TSlipItemRow> TSlipDatabase::LoadSlipItemRows(const QString& ASlipKey) {
  const TQueryResult rows = Select(
      QStringLiteral("SELECT menuKey,priceWithoutTax,count,offWithoutTax,salesWithoutTax FROM "
                     "slip_item WHERE slipKey=:KEY AND deleted=0 ORDER BY itemID"),
      {{QStringLiteral("KEY"), ASlipKey}});
  QList<TSlipItemRow> result;
  result.reserve(rows.RecordCount());
  for (int row = 0; row < rows.RecordCount(); ++row)
    result.append({rows.Text(row, 0), rows.Int64(row, 1), rows.Int(row, 2), rows.Int64(row, 3),
                   rows.Int64(row, 4)});
  return result;
}

QString TSlipDatabase::FindCustomerSlip(const QString& ACustomerKey, TDateTime ADate) {
  const TQueryResult rows =
      Select(QStringLiteral("SELECT slip.slipKey FROM slip WHERE slip.customerKey=:KEY AND "
                            "slip.date=:DATE AND slip.deleted=0"),
             {{QStringLiteral("KEY"), ACustomerKey}, {QStringLiteral("DATE"), SqlDate(ADate)}});
  return rows.IsEmpty() ? QString() : rows.Text(0, 0);
}

bool TSlipDatabase::ExistSlipWithMemo(const QString& AShopKey, TDate ADate, const QString& AMemo) {
  return Select(QStringLiteral("SELECT COUNT(*) FROM slip WHERE shopKey=:SHOP AND date=:DATE AND "
                               "memo=:MEMO AND deleted=0"),
                {{QStringLiteral("SHOP"), AShopKey},
                 {QStringLiteral("DATE"), SqlDate(ADate)},
                 {QStringLiteral("MEMO"), AMemo}})
             .Value(0, 0)
             .toLongLong() > 0;
}

// --- customer reassignment -------------------------------------------------------------

int TSlipDatabase::ChangeSlipCustomer(const QString& ASourceCustomerKey,
                                      const QString& ADestCustomerKey, const QString& ADestName) {
  QString type;
  int company = 0;
  int shopID = 0;
  int customerID = 0;
  ParseKey(ADestCustomerKey, type, company, shopID, customerID);
  const TSqlParams params{{QStringLiteral("SOURCE"), ASourceCustomerKey},
                          {QStringLiteral("DEST"), ADestCustomerKey},
                          {QStringLiteral("DESTID"), customerID},
                          {QStringLiteral("DESTSHOPID"), shopID},
                          {QStringLiteral("SOURCESUMMARY"), EscapeSummaryText(ASourceCustomerKey)},
                          {QStringLiteral("DESTSUMMARY"), EscapeSummaryText(ADestCustomerKey)},
                          {QStringLiteral("NAME"), ADestName},
                          {QStringLiteral("UPDATEKEY"), Account()->UpdateKey()}};
  // Every slip of the source moves, whatever its shop: the destination's code there comes
  // from its shop entry of the slip's shop (NULL without one), so a shop without a row of
  // its own does not keep a slip behind while its detail rows move.
  const QString slipSql =
      QStringLiteral(
          "UPDATE slip LEFT OUTER JOIN customer_shop p ON (p.shopKey=slip.shopKey AND "
          "p.customerKey=:DEST AND p.deleted=0)\r\nSET slip.customerKey=:DEST,"
          "slip.customerID=:DESTID,slip.customerShopID=:DESTSHOPID,slip.customerCode=p.code,"
          "slip.summary=REPLACE(slip.summary,:SOURCESUMMARY,:DESTSUMMARY),"
          "slip.updateKey=:UPDATEKEY,slip.updateTime=NOW(),") +
      (ADestName.isEmpty() ? QStringLiteral("slip.customerType=0")
                           : QStringLiteral("slip.customerName=:NAME")) +
      QStringLiteral("\r\nWHERE slip.customerKey=:SOURCE");
  qint64 changed = 0;
  RunInTransaction([&] {
    changed = ExecSQL(slipSql, params);
    for (const TSlipRowTable& table : SlipRowTables()) {
      if (!table.Table.startsWith(QStringLiteral("slip_"))) continue;
      changed += ExecSQL(QStringLiteral("UPDATE ") + table.Table +
                             QStringLiteral(" SET customerKey=:DEST,updateKey=:UPDATEKEY,"
                                            "updateTime=NOW()\r\nWHERE customerKey=:SOURCE"),
                         params);
    }
  });
  return static_cast<int>(changed);
}

// --- descriptions of one slip ------------------------------------------------------------

int TSlipDatabase::GetSlipParams(const QString& ASlipKey, TStringList& AMap) {
  const TQueryResult rows = Select(
      QStringLiteral(
          "SELECT slip.*,p.beforePoint,p.usePoint,p.getPoint,p.afterPoint,shop.name AS shopName,"
          "IF(shop.shortName<>'',shop.shortName,shop.name) AS shopDisplayName,"
          "staff.familyName AS staffFamilyName,"
          "CONCAT(staff.familyName,' ',staff.firstName) AS staffFullName,"
          "IF(staff.shortName<>'',staff.shortName,CONCAT(staff.familyName,' ',staff.firstName)) "
          "AS staffDisplayName\r\n"
          "FROM slip LEFT OUTER JOIN shop ON (shop.shopKey=slip.shopKey)\r\n"
          "LEFT OUTER JOIN staff ON (staff.staffKey=slip.staffKey)\r\n"
          "LEFT OUTER JOIN customer_point p ON (p.slipKey=slip.slipKey AND p.deleted=0)\r\n"
          "WHERE slip.slipKey=:KEY"),
      {{QStringLiteral("KEY"), ASlipKey}});
  // A key of no slip gives the values of an empty row: empty texts, 0 and the zero date.
  std::unique_ptr<TRowReader> row;
  if (!rows.IsEmpty()) row = std::make_unique<TRowReader>(rows);
  auto text = [&](const char* AColumn) {
    return row ? row->Str(QLatin1String(AColumn)) : QString();
  };
  auto number = [&](const char* AColumn) {
    return QString::number(row ? row->Int(QLatin1String(AColumn)) : 0);
  };
  const TDateTime date = row ? row->Time(QStringLiteral("date")) : 0;
  const QString paidTime =
      THMTime(row ? row->Int(QStringLiteral("paidTime")) : 0).ToString(QStringLiteral("hh:nn"));
  const QString day = FormatDateTime(QStringLiteral("yyyy/mm/dd"), date);
  const QString customerName = text("customerName");
  const QString staffFullName = text("staffFullName");
  AMap.SetValues(QStringLiteral("#顧客名#"), customerName);
  AMap.SetValues(QStringLiteral("#顧客姓#"), FamilyNameOf(customerName));
  AMap.SetValues(QStringLiteral("#顧客ID#"), text("customerCode"));
  AMap.SetValues(QStringLiteral("#日付#"), day);
  for (int n = 1; n <= 120; ++n)
    AMap.SetValues(QStringLiteral("#日付+%1#").arg(n),
                   FormatDateTime(QStringLiteral("mm/dd"), date + n));
  AMap.SetValues(QStringLiteral("#時刻#"), paidTime);
  AMap.SetValues(QStringLiteral("#日付時刻#"), day + QLatin1Char(' ') + paidTime);
  AMap.SetValues(QStringLiteral("#店舗名#"), text("shopName"));
  AMap.SetValues(QStringLiteral("#店舗表示名#"), text("shopDisplayName"));
  AMap.SetValues(QStringLiteral("#担当者#"), staffFullName);
  AMap.SetValues(QStringLiteral("#担当責任者#"), staffFullName);
  AMap.SetValues(QStringLiteral("#担当者姓#"), text("staffFamilyName"));
  AMap.SetValues(QStringLiteral("#担当者表示名#"), text("staffDisplayName"));
  AMap.SetValues(QStringLiteral("#ポイント#"), number("afterPoint"));
  AMap.SetValues(QStringLiteral("#前回ポイント#"), number("beforePoint"));
  AMap.SetValues(QStringLiteral("#使用ポイント#"), number("usePoint"));
  AMap.SetValues(QStringLiteral("#取得ポイント#"), number("getPoint"));
  AMap.SetValues(QStringLiteral("#合計ポイント#"), number("afterPoint"));
  return 1;
}

bool TSlipDatabase::GetSourceSlipInfo(const QString& ASlipKey, TStringList* AInfo) {
  if (!AInfo) return false;
  AInfo->Clear();
  const TQueryResult rows = Select(
      QStringLiteral(
          "SELECT slip.*,IF(shop.shortName<>'',shop.shortName,shop.name) AS shopName,"
          "IF(staff.shortName<>'',staff.shortName,CONCAT(staff.familyName,' ',staff.firstName)) "
          "AS staffName\r\n"
          "FROM slip LEFT OUTER JOIN shop ON (shop.shopKey=slip.shopKey)\r\n"
          "LEFT OUTER JOIN staff ON (staff.staffKey=slip.staffKey)\r\n"
          "WHERE slip.slipKey=:KEY"),
      {{QStringLiteral("KEY"), ASlipKey}});
  if (rows.IsEmpty()) return false;
  const TRowReader row(rows);
  auto set = [&](const char* AName, const QString& AValue) {
    AInfo->SetValues(QLatin1String(AName), AValue);
  };
  auto setText = [&](const char* AName, const char* AColumn) {
    set(AName, row.Str(QLatin1String(AColumn)));
  };
  auto setNumber = [&](const char* AName, const char* AColumn) {
    set(AName, QString::number(row.Int(QLatin1String(AColumn))));
  };
  const TDateTime date = row.Time(QStringLiteral("date"));
  setNumber("ShopID", "shopID");
  setNumber("SlipID", "slipID");
  setText("SlipKey", "slipKey");
  setText("ShopKey", "shopKey");
  setText("ShopName", "shopName");
  setText("CustomerKey", "customerKey");
  setText("CustomerName", "customerName");
  setText("CustomerCode", "customerCode");
  setNumber("CustomerShopID", "customerShopID");
  // The fixed Japanese formats: the weekday is 日 to 土 whatever the workstation's locale.
  set("Date", FormatDateTime(QStringLiteral("yyyy/mm/dd"), date));
  set("DateInfo", FormatDateTime(QStringLiteral("yyyy年m月d日(ddd)"), date));
  set("PaidTime", TimeText(row, QStringLiteral("paidTime")));
  set("VisitTime", TimeText(row, QStringLiteral("visitTime")));
  setText("StaffKey", "staffKey");
  setText("StaffName", "staffName");
  setNumber("IsValid", "isValid");
  setNumber("IsPaid", "isPaid");
  setNumber("IsTech", "isTech");
  setNumber("IsItem", "isItem");
  setNumber("IsNamed", "isNamed");
  setNumber("Deleted", "deleted");
  return true;
}

}  // namespace pelok
