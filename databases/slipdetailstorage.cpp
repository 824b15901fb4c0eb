// The six detail tables of a slip: one multi-row REPLACE each, built from the slip's
// lines for its save batch.

// The statements are long sums of pieces: built at once, not piece by piece.
#define QT_USE_QSTRINGBUILDER

#include "databases/accounts.h"
#include "databases/slipdatabase.h"
#include "databases/slipsqlvalues.h"
#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/rounding.h"
#include "lib/slips.h"

namespace pelok {

using namespace slipsql;

namespace {

// Staff shares in thousandths, by the number of staff lines and the line's position.
const int ShareTable[8][8] = {
    {1000},
    {500, 500},
    {500, 250, 250},
    {500, 250, 125, 125},
    {400, 150, 150, 150, 150},
    {400, 150, 150, 100, 100, 100},
    {400, 100, 100, 100, 100, 100, 100},
    {300, 100, 100, 100, 100, 100, 100, 100},
};

int ShareThousandths(int AIndex, int ACount) {
  if (ACount <= 0) return 0;
  if (ACount > 8) throw EApplicationError(QStringLiteral("サポートしていません"));
  if (AIndex < 0 || AIndex >= ACount) return 0;
  return ShareTable[ACount - 1][AIndex];
}

// A number of thousandths with its three decimals ("0.500", "-12.250"), as exact as the
// shares are.
QString Thousandths(qint64 AValue) {
  // The sign is split off first because integer division drops it for small values: -250 / 1000 is
  // 0, yet the text must be "-0.250".
  const qint64 magnitude = AValue < 0 ? -AValue : AValue;
  // The remainder is padded to three digits, so 1050 gives "1.050" and not "1.50". The comma at
  // the end is part of the piece, ready for the next column.
  return QStringLiteral("%1%2.%3,")
      .arg(AValue < 0 ? QStringLiteral("-") : QString())
      .arg(magnitude / 1000)
      .arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
}

// Gives five flags in the order of the columns isCut, isColor, isPerm, isTreatment, isStraight.
// Changing the list means changing each statement that uses it.
QString TechFlags(TTechTypes ATypes) {
  QString text;
  for (TSlipType type : {stCut, stColor, stPerm, stTreatment, stStraight})
    text += Flag(ATypes.Contains(type));
  return text;
}

// The columns every detail row shares, formatted once per slip.
struct TSlipCommon {
  QString Ids;  // companyID, shopID, slipID
  QString ShopKey;
  QString SlipKey;
  QString CustomerKey;
  QString PaidStatus;  // isPaid, status
  QString Dates;       // date, y, m, ym
  // The slip's own flag. Service rows do not use it, they write the flag of the service.
  QString Deleted;
  // Ends with the closing bracket of the row, so it has to be the last piece. The pieces before it
  // bring their own trailing comma.
  QString Stamps;  // updateKey, registerTime, updateTime
  // The plain key, not SQL text like SlipKey, since the row keys are put together from it before
  // quoting.
  QString Key;

  TSlipCommon(const TSlip& ASlip, const TAccount& AAccount) {
    const TDate date = ASlip.Date();
    const int year = YearOf(date);
    const int month = MonthOf(date);
    Ids = Int(AAccount.CompanyID()) + Int(ASlip.ShopID()) + Int(ASlip.ID());
    ShopKey = Str(ASlip.ShopKey());
    SlipKey = Str(ASlip.Key());
    CustomerKey = Str(ASlip.Customer().Key());
    PaidStatus = Flag(ASlip.Paid()) + Int(int(ASlip.Status()));
    // ym joins year and month into one sortable number: 2024 and 3 give 202403.
    Dates = TDatabase::sql_param(date, "yyyy-mm-dd", true) + Int(year) + Int(month) +
            Int(year * 100 + month);
    Deleted = Flag(ASlip.Deleted());
    Stamps = Str(AAccount.UpdateKey()) +
             TDatabase::sql_param(ASlip.RegisterTime(), "yyyy-mm-dd hh:nn:ss", true) +
             QStringLiteral("NOW() )");
    Key = ASlip.Key();
  }
  // For a slip with key K, position 3 gives K_3. Tables that refer to an item build the same text,
  // which is how their itemKey meets the one in slip_item.
  QString RowKey(qint64 APosition) const {
    return Str(Key + QLatin1Char('_') + QString::number(APosition));
  }
  QString RowKey(qint64 APosition, qint64 ALine) const {
    return Str(Key + QLatin1Char('_') + QString::number(APosition) + QLatin1Char('_') +
               QString::number(ALine));
  }
};

// No rows give an empty string, since a REPLACE without values would not be valid SQL; callers
// must expect that. REPLACE touches only rows whose key is in the list, so rows that an earlier,
// longer save wrote at higher positions are left alone by it.
QString Statement(const char* AHead, const QStringList& ARows) {
  if (ARows.isEmpty()) return QString();
  return QString::fromUtf8(AHead) + QStringLiteral("\r\nVALUES") + ARows.join(QLatin1Char(',')) +
         QLatin1Char(';');
}

}  // namespace

// The same share as a fraction, 250 becoming 0.25. It throws for more than eight staff too.
double TSlipDatabase::GetStaffShareRate(int AIndex, int ACount) {
  return ShareThousandths(AIndex, ACount) / 1000.0;
}

// Builds one row per service, numbered by its place in the list. Values are matched to columns by
// order alone, so a column added to the list below needs its piece at the same place in the row.
// The slip is not const because its services are stamped on the way.
QString TSlipDatabase::GetSaveSlipServicesSQL(TSlip& ASlip) {
  const TSlipCommon c(ASlip, *Account());
  QStringList rows;
  for (int i = 0; i < ASlip.Services().Count(); ++i) {
    TSlipService& s = *ASlip.Services()[i];
    QString row = QStringLiteral("(") + c.Ids + Int(i) + c.ShopKey + c.SlipKey + c.RowKey(i) +
                  Str(s.Key()) + Str(s.StaffKey()) + Str(s.MainStaffKey()) +
                  Str(s.NamedStaffKey()) + Int(s.ContinuousCount()) + Int(int(s.CustomerType())) +
                  c.CustomerKey + Flag(s.IsPrimary());
    // P3 fills three columns (without tax, tax, with tax) and P2 two (without tax, with tax), so
    // the two cannot be swapped without shifting every later column.
    row += P3(s.TechPrice()) + P3(s.ItemPrice()) + P3(s.TotalPrice()) + P3(s.TechSales()) +
           P3(s.ItemSales()) + P3(s.TotalSales()) + P2(s.TechOff()) + P2(s.ItemOff()) +
           P2(s.TotalOff()) + P2(s.TechCost()) + P2(s.ItemCost()) + P2(s.TotalCost()) +
           P2(s.TechProfit()) + P2(s.ItemProfit()) + P2(s.TotalProfit());
    row += Int(int(s.StartTime())) + Int(int(s.FinishTime())) + Int(s.WorkMinutes()) +
           Str(s.ReserveKey()) + Str(s.NextReserveKey()) + Str(s.LastSlipKey()) + Str(s.LastKey()) +
           sql_param(s.LastDate(), "yyyy-mm-dd", true) + Str(s.LastStaffKey()) +
           Str(s.LastNamedStaffKey()) + Int(s.LastDays()) + Str(s.NextSlipKey()) +
           Str(s.NextKey()) + sql_param(s.NextDate(), "yyyy-mm-dd", true) + Str(s.NextStaffKey()) +
           Str(s.NextNamedStaffKey()) + Int(s.NextDays()) + Int(s.TechCount()) + Int(s.ItemCount());
    for (TSlipType type :
         {stValid, stClaim, stTech, stItem, stNamed, stReserved, stNextReserved, stFree, stNew,
          stReturn, stFixed, stCut, stColor, stPerm, stTreatment, stStraight})
      row += Flag(s.IsSlipType(type));
    row += c.PaidStatus + Str(s.ReasonKey()) + Int(ASlip.Sexuality()) + c.Dates +
           Flag(s.Deleted()) + c.Stamps;
    rows.append(row);
    // The object takes the update key its row carries, but its time comes from Now() while the row
    // gets the database's NOW(), so the two times can differ a little. This happens when the text
    // is built, before the statement has run.
    s.SetUpdateTime(Now());
    s.SetUpdateKey(Account()->UpdateKey());
  }
  return Statement(
      "REPLACE INTO slip_service(companyID,shopID,slipID,serviceID,shopKey,slipKey,"
      "slipServiceKey,serviceKey,staffKey,mainStaffKey,namedStaffKey,continuousCount,"
      "customerType,customerKey,isPrimary,techPriceWithoutTax,techPriceTax,techPriceWithTax,"
      "itemPriceWithoutTax,itemPriceTax,itemPriceWithTax,totalPriceWithoutTax,totalPriceTax,"
      "totalPriceWithTax,techSalesWithoutTax,techSalesTax,techSalesWithTax,itemSalesWithoutTax,"
      "itemSalesTax,itemSalesWithTax,totalSalesWithoutTax,totalSalesTax,totalSalesWithTax,"
      "techOffWithoutTax,techOffWithTax,itemOffWithoutTax,itemOffWithTax,totalOffWithoutTax,"
      "totalOffWithTax,techCostWithoutTax,techCostWithTax,itemCostWithoutTax,itemCostWithTax,"
      "totalCostWithoutTax,totalCostWithTax,techProfitWithoutTax,techProfitWithTax,"
      "itemProfitWithoutTax,itemProfitWithTax,totalProfitWithoutTax,totalProfitWithTax,"
      "startTime,finishTime,workMinutes,reserveKey,nextReserveKey,lastSlipKey,lastKey,lastDate,"
      "lastStaffKey,lastNamedStaffKey,lastDays,nextSlipKey,nextKey,nextDate,nextStaffKey,"
      "nextNamedStaffKey,nextDays,techCount,itemCount,isValid,isClaim,isTech,isItem,isNamed,"
      "isReserved,isNextReserved,isFree,isNew,isReturn,isFixed,isCut,isColor,isPerm,"
      "isTreatment,isStraight,isPaid,status,reasonKey,sexuality,date,y,m,ym,deleted,updateKey,"
      "registerTime,updateTime)",
      rows);
}

// Works like the service rows, and stamps the items as well. itemKey is the row key made from the
// position, while the item's own Key() goes to menuKey.
QString TSlipDatabase::GetSaveSlipItemsSQL(TSlip& ASlip) {
  const TSlipCommon c(ASlip, *Account());
  QStringList rows;
  for (int i = 0; i < ASlip.Items().Count(); ++i) {
    TSlipItem& item = *ASlip.Items()[i];
    // May be null when no service matches the item's key; the row then takes the slip's staff
    // instead of the service's.
    const TSlipService* service = ASlip.FindService(item.ServiceKey());
    QString row = QStringLiteral("(") + c.Ids + Int(i) + c.ShopKey + c.SlipKey + c.RowKey(i) +
                  Str(item.Key()) + Int(int(item.Kind())) + Int(int(item.MenuType())) +
                  Str(item.CategoryKey()) + Str(item.ServiceKey()) + Str(item.ParentKey()) +
                  Str(item.Name()) + Int(item.Aggregates()) + P3(item.Price()) + Int(item.Count()) +
                  P3(item.TotalPrice()) + P2(item.Off()) + P3(item.Sales()) + P2(item.Cost()) +
                  P2(item.Profit()) + Int(item.Minutes()) + Int(int(item.CostType())) +
                  Int(int(item.TaxType())) + sql_param(item.TaxRate(), true) +
                  Flag(item.NeedPayment()) + Flag(item.Printable()) + Flag(item.IncludeScore()) +
                  TechFlags(item.TechTypes()) + c.PaidStatus + c.CustomerKey +
                  Str(service ? service->StaffKey() : ASlip.StaffKey()) +
                  Str(item.StaffKeys().CommaText()) + c.Dates + c.Deleted + c.Stamps;
    rows.append(row);
    item.SetUpdateTime(Now());
    item.SetUpdateKey(Account()->UpdateKey());
  }
  return Statement(
      "REPLACE INTO slip_item(companyID,shopID,slipID,itemID,shopKey,slipKey,itemKey,menuKey,"
      "kind,menuType,categoryKey,serviceKey,parentKey,menuName,aggregates,priceWithoutTax,"
      "priceTax,priceWithTax,count,totalPriceWithoutTax,totalPriceTax,totalPriceWithTax,"
      "offWithoutTax,offWithTax,salesWithoutTax,salesTax,salesWithTax,costWithoutTax,"
      "costWithTax,profitWithoutTax,profitWithTax,minutes,costType,taxType,taxRate,needPayment,"
      "printable,includeScore,isCut,isColor,isPerm,isTreatment,isStraight,isPaid,status,"
      "customerKey,staffKey,staffKeys,date,y,m,ym,deleted,updateKey,registerTime,updateTime)",
      rows);
}

// Writes one row per staff entry of each item, so an item without staff has none here. Each row
// repeats the item's full sales in the menuSales columns and puts the staff member's part in the
// sales columns. An item with more than eight staff throws, and no statement is built.
QString TSlipDatabase::GetSaveSlipItemStaffsSQL(const TSlip& ASlip) const {
  const TSlipCommon c(ASlip, *Account());
  QStringList rows;
  for (int i = 0; i < ASlip.Items().Count(); ++i) {
    const TSlipItem& item = *ASlip.Items()[i];
    const int staffCount = item.StaffKeys().Count();
    for (int line = 0; line < staffCount; ++line) {
      const int share = ShareThousandths(line, staffCount);
      const QString text = item.StaffKeys().Strings(line);
      const qsizetype eq = text.indexOf(QLatin1Char('='));
      const QString staffKey = eq < 0 ? text : text.left(eq);
      // An entry is a key, optionally followed by "=" and a number. "S1=1" is named; "S1", "S1=0"
      // and "S1=x" are not, as toInt gives 0 for text that is no number. An entry with an empty
      // key is never named, but it still gets a row and a share.
      const bool named = !staffKey.isEmpty() && eq >= 0 && text.mid(eq + 1).trimmed().toInt() != 0;
      auto shareOf = [&](qint32 AAmount) {
        // Rounds the share to a whole amount, then scales it back to thousandths for printing: 999
        // at 250 is 249.75, rounded to 250 and written "250.000". The product is 64 bits wide
        // because 5000000 * 500 no longer fits in 32.
        return Thousandths(qint64(DivRoundHalfEven(qint64(AAmount) * share, 1000)) * 1000);
      };
      const TPrice& sales = item.Sales();
      rows.append(QStringLiteral("(") + c.Ids + Int(i) + Int(line) + c.ShopKey + c.SlipKey +
                  c.RowKey(i) + c.RowKey(i, line) + Str(staffKey) +
                  Str(named ? staffKey : QString()) + Flag(named) + Int(staffCount) +
                  Int(item.Count()) + P3(sales) + Thousandths(share) +
                  Thousandths(qint64(item.Count()) * share) + shareOf(sales.WithoutTax) +
                  shareOf(sales.Tax) + shareOf(sales.WithTax) + Str(item.Key()) +
                  Int(int(item.Kind())) + Int(int(item.MenuType())) + Int(item.Aggregates()) +
                  Str(item.CategoryKey()) + Str(item.ServiceKey()) + c.CustomerKey +
                  TechFlags(item.TechTypes()) + c.PaidStatus + c.Dates + c.Deleted + c.Stamps);
    }
  }
  return Statement(
      "REPLACE INTO slip_itemstaff(companyID,shopID,slipID,itemID,staffIndex,shopKey,slipKey,"
      "itemKey,staffIndexKey,staffKey,namedStaffKey,isNamed,staffCount,menuCount,"
      "menuSalesWithoutTax,menuSalesTax,menuSalesWithTax,rate,count,salesWithoutTax,salesTax,"
      "salesWithTax,menuKey,menuKind,menuType,aggregates,categoryKey,serviceKey,customerKey,"
      "isCut,isColor,isPerm,isTreatment,isStraight,isPaid,status,date,y,m,ym,deleted,updateKey,"
      "registerTime,updateTime)",
      rows);
}

// Collects the approaches of the items first and then those of the slip itself, all numbered in
// one run.
QString TSlipDatabase::GetSaveSlipApproachesSQL(const TSlip& ASlip) const {
  const TSlipCommon c(ASlip, *Account());
  QStringList rows;
  auto add = [&](const TApproach& AApproach, int AItemID, const TSlipItem* AItem) {
    // The rows so far give the next number, so it must be read before the append. Two approaches
    // on item 0 and one on the slip get 0, 1 and 2.
    const int number = int(rows.size());
    rows.append(QStringLiteral("(") + c.Ids + Int(number) + c.ShopKey + c.SlipKey +
                c.RowKey(number) + Int(AItemID) + (AItem ? c.RowKey(AItemID) : Str(QString())) +
                Str(AApproach.Key()) + Int(int(AApproach.Kind())) + Int(int(AApproach.MenuType())) +
                Int(AApproach.Aggregates()) + Str(AApproach.CategoryKey()) +
                Str(AApproach.ServiceKey()) + Str(AApproach.Name()) + Str(AApproach.StaffKey()) +
                Int(AApproach.Count()) + P3(AApproach.Sales()) + Int(int(AApproach.APKind())) +
                Flag(AApproach.Success()) + c.CustomerKey +
                TechFlags(AItem ? AItem->TechTypes() : TTechTypes()) + c.PaidStatus + c.Dates +
                c.Deleted + c.Stamps);
  };
  for (int i = 0; i < ASlip.Items().Count(); ++i) {
    const TSlipItem* item = ASlip.Items()[i];
    for (const TApproach* approach : item->Approaches()) add(*approach, i, item);
  }
  for (const TApproach* approach : ASlip.Approaches()) add(*approach, -1, nullptr);
  return Statement(
      "REPLACE INTO slip_ap(companyID,shopID,slipID,approachID,shopKey,slipKey,approachKey,"
      "itemID,itemKey,menuKey,menuKind,menuType,aggregates,categoryKey,serviceKey,menuName,"
      "staffKey,count,salesWithoutTax,salesTax,salesWithTax,approachKind,success,customerKey,"
      "isCut,isColor,isPerm,isTreatment,isStraight,isPaid,status,date,y,m,ym,deleted,updateKey,"
      "registerTime,updateTime)",
      rows);
}

// Writes the work steps of the claims or of the items, depending on IsClaim, and then those of the
// slip itself. Each row also repeats the work totals of its menu line and of the whole slip.
QString TSlipDatabase::GetSaveSlipWorksSQL(const TSlip& ASlip) const {
  const TSlipCommon c(ASlip, *Account());
  const QString slipWork =
      Int(ASlip.WorkMinutes()) + sql_param(ASlip.WorkPoint(), true) + P2(ASlip.WorkPrice());
  QStringList rows;
  int number = 0;
  // AItemID goes before the work index, AMenu (item key to menu name) after the work key.
  auto visit = [&](const TSlipWorkList& AWorks, qint64 AItemID, const QString& AMenu,
                   const QString& AMenuWork) {
    for (int index = 0; index < AWorks.Count(); ++index) {
      const TSlipWork& work = *AWorks[index];
      // Counts on across all calls of visit, so that workID stays unique within the slip, while
      // index starts again at 0 for each list.
      const int workNumber = number++;
      // A step nobody did is no row, but it keeps its number.
      if (work.StaffKey().isEmpty()) continue;
      rows.append(QStringLiteral("(") + c.Ids + Int(workNumber) + c.ShopKey + c.SlipKey +
                  c.RowKey(workNumber) + Int(AItemID) + Int(index) + Str(work.Key()) + AMenu +
                  Str(work.Name()) + Str(work.StaffKey()) + Flag(work.IsNamed()) +
                  Int(work.Minutes()) + sql_param(work.Point(), true) + P2(work.Price()) +
                  AMenuWork + slipWork + c.PaidStatus + c.CustomerKey + c.Dates + c.Deleted +
                  c.Stamps);
    }
  };
  // AItemKey comes in as finished SQL text with its comma; the other arguments are raw and
  // formatted here. The QString return type is needed because, with the string builder on, a
  // deduced type would be an unevaluated sum pointing at temporaries that are already gone.
  auto menuPart = [&](const QString& AItemKey, const QString& AMenuKey, int AKind, int AType,
                      const QString& ACategory, const QString& AService,
                      const QString& AName) -> QString {
    return AItemKey + Str(AMenuKey) + Int(AKind) + Int(AType) + Str(ACategory) + Str(AService) +
           Str(AName);
  };
  auto menuWork = [&](const TWorkTotalsHolder& AHolder) -> QString {
    return Int(AHolder.WorkMinutes()) + sql_param(AHolder.WorkPoint(), true) +
           P2(AHolder.WorkPrice());
  };
  if (ASlip.IsClaim()) {
    for (int i = 0; i < ASlip.Claims().Count(); ++i) {
      const TSlipClaim& claim = *ASlip.Claims()[i];
      // Lifts claim positions clear of ordinary item positions: claim 2 becomes itemID 100002 with
      // itemKey K_100002. slip_claim stores the same claim under plain position 2, so matching the
      // two tables means taking the 100000 off.
      const qint64 itemID = 100000 + i;
      visit(claim.Works(), itemID,
            menuPart(c.RowKey(itemID), claim.MenuKey(), int(claim.MenuKind()), int(mtClaim),
                     claim.CategoryKey(), claim.ServiceKey(), claim.Name()),
            menuWork(claim));
    }
  } else {
    for (int i = 0; i < ASlip.Items().Count(); ++i) {
      const TSlipItem& item = *ASlip.Items()[i];
      visit(item.Works(), i,
            menuPart(c.RowKey(i), item.Key(), int(item.Kind()), int(item.MenuType()),
                     item.CategoryKey(), item.ServiceKey(), item.Name()),
            menuWork(item));
    }
  }
  // Steps of the slip itself belong to no item, hence itemID -1, empty keys and zeros for the four
  // menu totals. They come last, so their numbers follow those of the claims or items.
  visit(ASlip.Works(), -1,
        menuPart(Str(QString()), QString(), 0, 0, QString(), QString(), QString()),
        QStringLiteral("0,0,0,0,"));
  return Statement(
      "REPLACE INTO slip_work(companyID,shopID,slipID,workID,shopKey,slipKey,slipWorkKey,"
      "itemID,workIndex,workKey,itemKey,menuKey,menuKind,menuType,categoryKey,serviceKey,"
      "menuName,workName,staffKey,isNamed,minutes,point,priceWithoutTax,priceWithTax,"
      "menuWorkMinutes,menuWorkPoint,menuWorkPriceWithoutTax,menuWorkPriceWithTax,"
      "slipWorkMinutes,slipWorkPoint,slipWorkPriceWithoutTax,slipWorkPriceWithTax,isPaid,status,"
      "customerKey,date,y,m,ym,deleted,updateKey,registerTime,updateTime)",
      rows);
}

// Depends only on the list of claims and does not ask IsClaim. A claim carries no tech types here,
// so the five flags from isCut to isStraight are written as fixed zeros to keep the columns
// aligned.
QString TSlipDatabase::GetSaveSlipClaimsSQL(const TSlip& ASlip) const {
  const TSlipCommon c(ASlip, *Account());
  QStringList rows;
  for (int i = 0; i < ASlip.Claims().Count(); ++i) {
    const TSlipClaim& claim = *ASlip.Claims()[i];
    rows.append(QStringLiteral("(") + c.Ids + Int(i) + c.ShopKey + c.SlipKey + c.RowKey(i) +
                Str(claim.Key()) + Str(claim.MenuKey()) + Int(int(claim.MenuKind())) +
                Str(claim.CategoryKey()) + Str(claim.ServiceKey()) + Str(claim.Name()) +
                Str(claim.StaffKey()) + Int(claim.Count()) + P3(claim.Price()) + Str(claim.Memo()) +
                c.CustomerKey + QStringLiteral("0,0,0,0,0,") + c.PaidStatus + c.Dates + c.Deleted +
                c.Stamps);
  }
  return Statement(
      "REPLACE INTO slip_claim(companyID,shopID,slipID,claimID,shopKey,slipKey,slipClaimKey,"
      "claimKey,menuKey,menuKind,categoryKey,serviceKey,name,staffKey,count,priceWithoutTax,"
      "priceTax,priceWithTax,memo,customerKey,isCut,isColor,isPerm,isTreatment,isStraight,"
      "isPaid,status,date,y,m,ym,deleted,updateKey,registerTime,updateTime)",
      rows);
}

}  // namespace pelok
