// The small slip operations the screens call directly: the timeline's day list, the
// progress state, lookups of a customer's slips, the move of every slip of one customer
// to another, and the two name=value descriptions of a slip (the printed card's
// placeholders and the receipt's source-slip information).

#include <QMap>
#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "databases/accounts.h"
#include "databases/slipdatabase.h"
#include "databases/sliprowtables.h"
#include "databases/sqlmarkers.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/hmtime.h"
#include "lib/masteritems.h"
#include "lib/slipsummary.h"
#include "lib/sliptimeline.h"
#include "lib/stringlist.h"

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
// The name is UTF-8: the bytes of any other character match no ASCII letter of the key.
bool IsSummaryName(QByteArrayView AName, QLatin1StringView AKey) {
  if (AName.size() != AKey.size()) return false;
  const auto upper = [](char C) { return C >= 'a' && C <= 'z' ? char(C - 32) : C; };
  for (qsizetype i = 0; i < AName.size(); ++i)
    if (upper(AName.at(i)) != upper(AKey.at(i).toLatin1())) return false;
  return true;
}

// n of a name "Items[n].Name" (n written as QString::number writes it: digits without a
// sign or a leading zero, within int); -1 for any other.
int SummaryItemIndex(QByteArrayView AName) {
  const QLatin1StringView prefix("Items[");
  const QLatin1StringView suffix("].Name");
  if (AName.size() <= prefix.size() + suffix.size() ||
      !IsSummaryName(AName.first(prefix.size()), prefix) ||
      !IsSummaryName(AName.last(suffix.size()), suffix))
    return -1;
  const QByteArrayView digits =
      AName.sliced(prefix.size(), AName.size() - prefix.size() - suffix.size());
  if (digits.size() > 10 || (digits.size() > 1 && digits.front() == '0')) return -1;
  qint64 n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n <= std::numeric_limits<int>::max() ? int(n) : -1;
}

// A count's value as ReadSummaryInteger reads it; plain digits are read without making a
// text of them.
int SummaryCount(QByteArrayView AValue) {
  if (!AValue.isEmpty() && AValue.size() <= 9 &&
      std::all_of(AValue.begin(), AValue.end(), [](char C) { return C >= '0' && C <= '9'; })) {
    int n = 0;
    for (const char c : AValue) n = n * 10 + (c - '0');
    return n;
  }
  std::string text;
  AppendUnescapedSummaryText(AValue, text);
  return StrToIntDef(QString::fromUtf8(text.data(), qsizetype(text.size())), 0);
}

// What the timeline shows of a slip's summary, read from its UTF-8 bytes in one pass over
// its lines; each name is read from its first line, as ReadSummaryValue reads it. Only
// the values shown are unescaped and made texts.
struct TTimeLineSummary {
  int MenuCount = 0;
  // The escaped values by n; a name not given (or not read yet) has no value.
  std::vector<std::optional<QByteArrayView>> ItemNames;
  QByteArrayView CustomerParams;
  // The lines, as TStringList::SetText counts them.
  int LineCount = 0;
};

void ReadTimeLineSummary(QByteArrayView AText, TTimeLineSummary& AResult) {
  AResult.MenuCount = 0;
  AResult.ItemNames.clear();
  AResult.CustomerParams = QByteArrayView();
  AResult.LineCount = 0;
  bool hasMenuCount = false;
  bool hasParams = false;
  const qsizetype n = AText.size();
  qsizetype p = 0;
  while (p < n) {
    const qsizetype start = p;
    while (p < n && AText.at(p) != '\r' && AText.at(p) != '\n') ++p;
    const QByteArrayView line = AText.sliced(start, p - start);
    ++AResult.LineCount;
    if (p < n && AText.at(p) == '\r') ++p;
    if (p < n && AText.at(p) == '\n') ++p;
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) continue;
    const QByteArrayView name = line.first(eq);
    const QByteArrayView value = line.sliced(eq + 1);
    if (!hasMenuCount && IsSummaryName(name, QLatin1StringView("MenuCount"))) {
      hasMenuCount = true;
      AResult.MenuCount = SummaryCount(value);
    } else if (!hasParams && IsSummaryName(name, QLatin1StringView("Customer.Params"))) {
      hasParams = true;
      AResult.CustomerParams = value;
    } else if (const int item = SummaryItemIndex(name); item >= 0 && item < n) {
      // An item is used only below the number of lines, which never exceeds the text's
      // length: higher ones are left out rather than making a huge list.
      if (item >= qsizetype(AResult.ItemNames.size())) AResult.ItemNames.resize(item + 1);
      std::optional<QByteArrayView>& itemName = AResult.ItemNames[item];
      if (!itemName) itemName = value;
    }
  }
}

// The columns a bar shows, in the order the day's statement reads them (the slip row has
// some 160, and a day's chart reads hundreds of rows every time the day or the shop
// changes). The rows are read by these places.
enum TTimeLineColumn : int {
  tlShopID,
  tlShopKey,
  tlSlipID,
  tlSlipKey,
  tlCustomerKey,
  tlCustomerCode,
  tlCustomerShopID,
  tlCustomerName,
  tlStatus,
  tlDate,
  tlVisitTime,
  tlLeaveTime,
  tlStaffKey,
  tlNamedStaffKey,
  tlPrimaryServiceKey,
  tlReserveKey,
  tlAggregates,
  tlMemo,
  tlIsCut,
  tlIsColor,
  tlIsPerm,
  tlIsTreatment,
  tlIsStraight,
  tlSummary,
  TimeLineColumnCount
};

const char* const TimeLineColumns[] = {
    "shopID",       "shopKey",        "slipID",       "slipKey",       "customerKey",
    "customerCode", "customerShopID", "customerName", "status",        "date",
    "visitTime",    "leaveTime",      "staffKey",     "namedStaffKey", "primaryServiceKey",
    "reserveKey",   "aggregates",     "memo",         "isCut",         "isColor",
    "isPerm",       "isTreatment",    "isStraight",   "summary"};
static_assert(std::size(TimeLineColumns) == TimeLineColumnCount);

QString TimeLineStatement() {
  QString columns;
  for (const char* column : TimeLineColumns) {
    if (!columns.isEmpty()) columns += QLatin1Char(',');
    columns += QLatin1StringView(column);
  }
  return QStringLiteral("SELECT ") + columns +
         QStringLiteral(" FROM slip WHERE shopKey=:SHOPKEY AND date=:DATE AND deleted=0");
}

// The UTF-8 bytes of a text cell; empty for NULL.
QByteArrayView CellBytes(const TQueryResult& ARows, int ARow, int AColumn) {
  const char* data = nullptr;
  qsizetype length = 0;
  return ARows.TextBytes(ARow, AColumn, data, length) ? QByteArrayView(data, length)
                                                      : QByteArrayView();
}

// The texts of a column whose few values repeat over a day's rows (the shop, the staff,
// the customer's marks): each value is made once and shared by the rows that hold it.
// The bytes stay in the result, which outlives this.
class TSharedTexts {
 public:
  // The text of ABytes, made by AMake the first time they come.
  template <class F>
  const QString& Text(QByteArrayView ABytes, F AMake) {
    // Rows in a row mostly repeat the value before.
    if (FLast && ABytes == FLastBytes) return *FLast;
    const std::string_view bytes(ABytes.data(), size_t(ABytes.size()));
    auto found = FTexts.find(bytes);
    if (found == FTexts.end()) found = FTexts.emplace(bytes, AMake(ABytes)).first;
    FLastBytes = ABytes;
    FLast = &found->second;
    return found->second;
  }
  // A text cell's value; NULL as the result reads it.
  QString Cell(const TQueryResult& ARows, int ARow, int AColumn) {
    const char* data = nullptr;
    qsizetype length = 0;
    if (!ARows.TextBytes(ARow, AColumn, data, length)) return ARows.Text(ARow, AColumn);
    return Text(QByteArrayView(data, length),
                [](QByteArrayView ABytes) { return QString::fromUtf8(ABytes); });
  }

 private:
  std::unordered_map<std::string_view, QString> FTexts;
  QByteArrayView FLastBytes;
  const QString* FLast = nullptr;
};

}  // namespace

// --- the timeline's day list ---------------------------------------------------------

int TSlipDatabase::ReadSlipTimeLines(
    const QString& AShopKey, TDateTime ADate,
    const std::function<bool(std::unique_ptr<TSlipTimeLineData>&)>& APlace) {
  static const QString statement = TimeLineStatement();
  const TQueryResult rows = Select(
      statement, {{QStringLiteral("SHOPKEY"), AShopKey}, {QStringLiteral("DATE"), SqlDate(ADate)}});
  TSharedTexts shopKeys, staffKeys, namedStaffKeys, serviceKeys, customerParams;
  TTimeLineSummary summary;
  std::string text;
  int placed = 0;
  for (int i = 0; i < rows.RecordCount(); ++i) {
    auto data = std::make_unique<TSlipTimeLineData>();
    const int shopID = rows.Int(i, tlShopID);
    data->SetShopID(shopID);
    data->SetShopKey(shopKeys.Cell(rows, i, tlShopKey));
    data->SetID(rows.Int(i, tlSlipID));
    data->SetKey(rows.Text(i, tlSlipKey));
    data->SetCustomerKey(rows.Text(i, tlCustomerKey));
    // "[code] name"; a customer registered at another shop shows so beside its code.
    const QByteArrayView code = CellBytes(rows, i, tlCustomerCode);
    const QByteArrayView name = CellBytes(rows, i, tlCustomerName);
    text.assign(1, '[');
    text.append(code.data(), size_t(code.size()));
    if (shopID != rows.Int(i, tlCustomerShopID)) text += ":他店";
    text += "] ";
    text.append(name.data(), size_t(name.size()));
    data->SetCustomerInfo(QString::fromUtf8(text.data(), qsizetype(text.size())));
    data->SetStatus(static_cast<TSlipState>(rows.Int(i, tlStatus)));
    data->SetDate(rows.DateTime(i, tlDate));
    data->Range().SetStartTime(rows.Int(i, tlVisitTime));
    data->Range().SetEndTime(rows.Int(i, tlLeaveTime));
    data->SetStaffKey(staffKeys.Cell(rows, i, tlStaffKey));
    data->SetNamedStaffKey(namedStaffKeys.Cell(rows, i, tlNamedStaffKey));
    data->SetPrimaryServiceKey(serviceKeys.Cell(rows, i, tlPrimaryServiceKey));
    data->SetReserveKey(rows.Text(i, tlReserveKey));
    data->SetAggregates(rows.Int(i, tlAggregates));
    data->SetMemo(rows.Text(i, tlMemo));
    TTechTypes techTypes;
    const std::pair<int, TTechType> techColumns[] = {{tlIsCut, stCut},
                                                     {tlIsColor, stColor},
                                                     {tlIsPerm, stPerm},
                                                     {tlIsTreatment, stTreatment},
                                                     {tlIsStraight, stStraight}};
    for (const auto& [column, type] : techColumns)
      if (rows.Int(i, column) > 0) techTypes.Include(type);
    data->SetTechTypes(techTypes);
    ReadTimeLineSummary(CellBytes(rows, i, tlSummary), summary);
    text.clear();
    for (int n = 0; n < summary.MenuCount && n < summary.LineCount; ++n) {
      if (n < qsizetype(summary.ItemNames.size()) && summary.ItemNames[n])
        AppendUnescapedSummaryText(*summary.ItemNames[n], text);
      text += "\r\n";
    }
    data->SetItemsInfo(QString::fromUtf8(text.data(), qsizetype(text.size())));
    data->SetCustomerParams(customerParams.Text(summary.CustomerParams, [&](QByteArrayView AValue) {
      text.clear();
      AppendUnescapedSummaryText(AValue, text);
      return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }));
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

namespace {

// Keys hashed and compared with their ASCII letters folded, as SameKey compares them.
char16_t FoldedKeyChar(QChar C) {
  return C >= u'a' && C <= u'z' ? char16_t(C.unicode() - 32) : C.unicode();
}
struct TFoldedKeyHash {
  size_t operator()(QStringView AKey) const {
    size_t hash = 14695981039346656037ull;
    for (const QChar c : AKey) hash = (hash ^ FoldedKeyChar(c)) * 1099511628211ull;
    return hash;
  }
};
struct TFoldedKeyEqual {
  bool operator()(QStringView A, QStringView B) const {
    if (A.size() != B.size()) return false;
    for (qsizetype i = 0; i < A.size(); ++i)
      if (FoldedKeyChar(A[i]) != FoldedKeyChar(B[i])) return false;
    return true;
  }
};

}  // namespace

int TSlipDatabase::PlaceSlipTimeLines(const QString& AShopKey, TDateTime ADate,
                                      const QList<TBaseObject*>& AStaffs) {
  // The first member of each key, found ignoring the case of ASCII letters, with its list
  // once it has one; the keys are kept for the views the map holds.
  struct TPlace {
    TBaseObject* Staff;
    TObjectList<TSlipTimeLineData>* Lines;
  };
  QStringList keys;
  keys.reserve(AStaffs.size());
  std::unordered_map<QStringView, TPlace, TFoldedKeyHash, TFoldedKeyEqual> byKey;
  byKey.reserve(size_t(AStaffs.size()));
  for (TBaseObject* staff : AStaffs)
    if (staff) {
      keys << staff->Key();
      byKey.emplace(QStringView(keys.constLast()), TPlace{staff, nullptr});
    }
  return ReadSlipTimeLines(AShopKey, ADate, [&](std::unique_ptr<TSlipTimeLineData>& AData) {
    const auto found = byKey.find(QStringView(AData->StaffKey()));
    // An entry of nobody in the list is dropped (freed with AData).
    if (found == byKey.end()) return false;
    TPlace& place = found->second;
    if (!place.Lines) {
      place.Lines = dynamic_cast<TObjectList<TSlipTimeLineData>*>(place.Staff->Relative());
      if (!place.Lines) {
        place.Lines = new TObjectList<TSlipTimeLineData>(true);
        place.Staff->SetRelative(place.Lines);
        place.Staff->SetOwnsRelative(true);
      }
    }
    place.Lines->Add(std::move(AData));
    return true;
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
  sql += KeyCondition(QStringLiteral("shopKey"), QStringLiteral("SHOP"), AShopKey, params);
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
