// Slip loading: a slip rebuilt from its slip row and its detail rows, and the two list
// readers of a shop's day. The detail readers copy the master each row names first and
// then lay the stored values over it; the masters and menus a slip names are read with
// one statement per kind, the work masters once per load.

#include <QHash>
#include <QSet>
#include <functional>
#include <memory>

#include "databases/slipdatabase.h"
#include "databases/storagerows.h"
#include "lib/customers.h"
#include "lib/formats.h"
#include "lib/linememos.h"
#include "lib/masteritems.h"
#include "lib/menumasters.h"
#include "lib/slips.h"
#include "lib/slipsummary.h"
#include "lib/sliptimeline.h"
#include "lib/stocks.h"
#include "lib/stringlist.h"
#include "lib/tax.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

// Rows marked deleted stay out even when the slip itself is deleted and still loads. The leading
// space matters, since SelectSlipRows puts the table name directly before this text.
const QString SlipDetailWhere = QStringLiteral(" WHERE slipKey=:SLIPKEY AND deleted=0");

// The column names of an amount, made once: readers ask for them on every row, and the
// same strings let the row reader find the column at its place in the sequence.
struct TPriceColumns {
  // The head is the part the three names share: "price" gives priceWithoutTax, priceTax and
  // priceWithTax.
  explicit TPriceColumns(const char* AHead)
      : WithoutTax(QLatin1String(AHead) + QStringLiteral("WithoutTax")),
        Tax(QLatin1String(AHead) + QStringLiteral("Tax")),
        WithTax(QLatin1String(AHead) + QStringLiteral("WithTax")) {}
  QString WithoutTax, Tax, WithTax;
};

// The off, cost and profit amounts go through Price2, which asks for no tax column. The price
// columns serve both readers: Price3 for lines and claims, Price2 for works.
const TPriceColumns PriceColumns("price"), TotalPriceColumns("totalPrice"), OffColumns("off"),
    SalesPriceColumns("sales"), CostColumns("cost"), ProfitColumns("profit"),
    TechSalesColumns("techSales"), ItemSalesColumns("itemSales"), TotalSalesColumns("totalSales");

TPrice Price3(const TRowReader& ARow, const TPriceColumns& AColumns) {
  return TPrice(ARow.Int(AColumns.WithoutTax), ARow.Int(AColumns.Tax), ARow.Int(AColumns.WithTax));
}

// An amount stored without its tax column: the tax is the difference of the other two.
TPrice Price2(const TRowReader& ARow, const TPriceColumns& AColumns) {
  // The tax starts at 0 and holds nothing useful until FixTax has run. With 1000 and 1100 stored,
  // it becomes 100.
  TPrice price(ARow.Int(AColumns.WithoutTax), 0, ARow.Int(AColumns.WithTax));
  price.FixTax();
  return price;
}

// The summary's WarningCount as ReadSummaryInteger reads it, found without splitting the
// whole summary into lines: it runs to kilobytes, and most slips have no warning. -1 when
// the value holds an escape, so the summary is read the long way.
int SummaryWarningCount(const QString& ASummary) {
  static const QLatin1String name("WarningCount=");
  const qsizetype n = ASummary.size();
  // Each pass looks at one line, from p up to the next line break or the end of the text. The
  // first line that begins with the name decides the result.
  for (qsizetype p = 0; p < n;) {
    qsizetype end = p;
    while (end < n && ASummary[end] != u'\r' && ASummary[end] != u'\n') ++end;
    // A line shorter than the name cannot match, and this test also keeps the comparison below
    // from reading past the end of the line.
    bool same = end - p >= name.size();
    for (qsizetype i = 0; same && i < name.size(); ++i) {
      char16_t c = ASummary[p + i].unicode();
      // Both sides are folded to upper case for ASCII letters only, so "warningcount=2" is found
      // as well, without making a folded copy of the text.
      if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
      char16_t expected = char16_t(name[i].unicode());
      if (expected >= u'a' && expected <= u'z') expected = char16_t(expected - u'a' + u'A');
      same = c == expected;
    }
    if (same) {
      const QString value = ASummary.mid(p + name.size(), end - p - name.size());
      // A value that is not a number counts as 0. The caller must tell 0 from -1: the first means
      // no warnings, the second only that this short way cannot answer.
      return value.contains(u'\\') ? -1 : StrToIntDef(value, 0);
    }
    // Stepping over one character is enough for a CR LF pair too: the gap between the two is taken
    // as an empty line, which fails the length test.
    p = end + 1;
  }
  return 0;
}

// The value of the column of every row (of those AKeep takes), each once, for reading the
// masters they name at once.
QStringList ColumnValues(const TQueryResult& ARows, const QString& AColumn,
                         const std::function<bool(const TQueryResult&, int)>& AKeep = nullptr) {
  // The values keep the order of their first appearance. A column the result does not have gives
  // an empty list, so nothing is fetched for it.
  QStringList values;
  const int column = ARows.FieldIndex(AColumn);
  if (column < 0) return values;
  for (int i = 0; i < ARows.RecordCount(); ++i) {
    if (AKeep && !AKeep(ARows, i)) continue;
    const QString value = ARows.Text(i, column);
    // Repeats are found by exact spelling here. Rows with A1, A1 and a1 give A1 and a1; the second
    // spelling is dropped later by Unread, which ignores ASCII case.
    if (!value.isEmpty() && !values.contains(value)) values << value;
  }
  return values;
}

}  // namespace

// The masters and menus one load reads: each key is asked for once, a key without a row
// remembered as such.
struct TSlipDatabase::TSlipLoad {
  // Works points at the objects held in WorkMasters, so the two must be filled together and the
  // masters must outlive any use of Works.
  TMasterList WorkMasters;
  TWorkList Works{false};
  TMasterList MasterRows;
  TSaleMenuList MenuRows;
  // The hashes point into MasterRows and MenuRows under the upper-cased key. Emptying either list
  // would leave its hash with dangling pointers, so the lists only grow during a load.
  QHash<QString, TMasterItem*> Masters;
  QHash<QString, TSaleMenu*> Menus;
  QSet<QString> MasterKeysRead;
  QSet<QString> MenuKeysRead;

  // Returns the keys not asked for before and marks them in the same step, which removes repeats
  // within AKeys as well as across calls. Keys are compared in ASCII upper case but handed on as
  // they were written.
  static QStringList Unread(const QStringList& AKeys, QSet<QString>& ARead) {
    QStringList keys;
    for (const QString& key : AKeys) {
      const QString upper = AsciiUpper(key);
      if (ARead.contains(upper)) continue;
      ARead.insert(upper);
      keys << key;
    }
    return keys;
  }

  void FetchMasters(TMasterDatabase& ADb, const QStringList& AKeys) {
    // The loader adds its rows behind those already there, so the old count marks where the new
    // ones begin and only these are put into the hash.
    const int first = MasterRows.Count();
    ADb.LoadMastersOfKeys(Unread(AKeys, MasterKeysRead), MasterRows);
    for (int i = first; i < MasterRows.Count(); ++i)
      Masters.insert(AsciiUpper(MasterRows[i]->Key()), MasterRows[i]);
  }
  void FetchMenus(TMasterDatabase& ADb, const QStringList& AKeys) {
    // Works as FetchMasters does, with its own set of read keys: a menu key and a master key of
    // the same text do not hide each other.
    const int first = MenuRows.Count();
    ADb.LoadSaleMenusOfKeys(Unread(AKeys, MenuKeysRead), MenuRows);
    for (int i = first; i < MenuRows.Count(); ++i)
      Menus.insert(AsciiUpper(MenuRows[i]->Key()), MenuRows[i]);
  }
  // Gives null both for a key that has no row and for one never fetched. The detail readers take
  // null as "the master is gone", so the keys must be fetched before they run.
  const TMasterItem* Master(const QString& AKey) const { return Masters.value(AsciiUpper(AKey)); }
  const TSaleMenu* Menu(const QString& AKey) const { return Menus.value(AsciiUpper(AKey)); }
};

// Must run before the slip row and its lines are read: the slip's own works and the RebuildWorks
// calls of lines and claims all draw on ALoad.Works.
void TSlipDatabase::LoadWorkMasters(TSlipLoad& ALoad) {
  LoadMasters(QStringLiteral("WORK"), ALoad.WorkMasters, nullptr);
  // Cleared first, so that filling the same load again does not list a work twice. Items that are
  // not a TWork are passed over by the cast below.
  ALoad.Works.Clear();
  for (TMasterItem* item : ALoad.WorkMasters)
    if (auto* work = dynamic_cast<TWork*>(item)) ALoad.Works.Add(work);
}

// --- the slip row --------------------------------------------------------------------

void TSlipDatabase::ReadSlip(const TRowReader& ARow, TSlip& ASlip) {
  // For a caller that has just the slip row. The work masters are read anew on each call, which is
  // why LoadSlip uses the other overload and shares one load with the detail readers.
  TSlipLoad load;
  LoadWorkMasters(load);
  ReadSlip(ARow, ASlip, load);
}

// Fills the slip from its own row alone; lines, claims, approaches and stock come from the detail
// readers afterwards. ALoad must already hold the work masters, or the slip ends up without works
// here.
void TSlipDatabase::ReadSlip(const TRowReader& ARow, TSlip& ASlip, TSlipLoad& ALoad) {
  ASlip.SetShopID(ARow.Int(QStringLiteral("shopID")));
  ASlip.SetID(ARow.Int(QStringLiteral("slipID")));
  ASlip.SetShopKey(ARow.Str(QStringLiteral("shopKey")));
  ASlip.SetKey(ARow.Str(QStringLiteral("slipKey")));
  ASlip.SetParentKey(ARow.Str(QStringLiteral("parentKey")));
  ASlip.SetStatus(static_cast<TSlipState>(ARow.Int(QStringLiteral("status"))));
  ASlip.SetDate(ARow.Time(QStringLiteral("date")));
  ASlip.SetIsClaim(ARow.Bool(QStringLiteral("isClaim")));
  ASlip.SetRegistCustomer(ARow.Bool(QStringLiteral("registCustomer")));

  // Read before the customer is looked up, because the branches below need these values when the
  // customer cannot supply them.
  const QString customerName = ARow.Str(QStringLiteral("customerName"));
  const auto sexuality = static_cast<qint8>(ARow.Int(QStringLiteral("sexuality")));
  const QString customerKey = ARow.Str(QStringLiteral("customerKey"));
  // An empty key skips the lookup. A key whose customer is not found ends in the same branch as no
  // key: the slip gets a new customer with the stored name.
  std::unique_ptr<TCustomer> customer = customerKey.isEmpty() ? nullptr : LoadCustomer(customerKey);
  if (customer) {
    ASlip.Customer().Assign(customer.get());
    ASlip.SetModifiedCustomerKey(QString());
    // A walk-in customer carries the name typed on the slip.
    if (customer->CustomerType() == ctFree) ASlip.Customer().SetName(customerName);
  } else {
    ASlip.Customer().SetName(customerName);
    ASlip.Customer().SetCustomerType(ctNew);
    ASlip.Customer().SetSexuality(sexuality);
  }
  // These two come from the slip row even when a customer was loaded, so the slip shows what was
  // stored with it and not what the customer's record says now.
  ASlip.SetCustomerType(static_cast<TCustomerType>(ARow.Int(QStringLiteral("customerType"))));
  ASlip.SetSexuality(sexuality);

  ASlip.SetVisitTime(ARow.Int(QStringLiteral("visitTime")));
  ASlip.SetStartTime(ARow.Int(QStringLiteral("startTime")));
  ASlip.SetFinishTime(ARow.Int(QStringLiteral("finishTime")));
  ASlip.SetPaidTime(ARow.Int(QStringLiteral("paidTime")));
  ASlip.SetLeaveTime(ARow.Int(QStringLiteral("leaveTime")));
  ASlip.SetStaffKey(ARow.Str(QStringLiteral("staffKey")));
  ASlip.SetNamedStaffKey(ARow.Str(QStringLiteral("namedStaffKey")));
  ASlip.SetMainStaffKey(ARow.Str(QStringLiteral("mainStaffKey")));
  ASlip.SetContinuousCount(ARow.Int(QStringLiteral("continuousCount")));
  ASlip.SetPrimaryServiceKey(ARow.Str(QStringLiteral("primaryServiceKey")));
  ASlip.SetPointOff(ARow.Int(QStringLiteral("pointOff")));
  ASlip.SetSpecialOff(ARow.Int(QStringLiteral("specialOff")));
  ASlip.SetAdjustment(ARow.Int(QStringLiteral("adjustment")));
  // The kinds of payment are stored together in one integer. LoadSlip runs CheckPaymentTypes on
  // them once the amounts are in and the slip is calculated.
  ASlip.SetPaymentTypes(IntToPaymentTypes(ARow.Int(QStringLiteral("paymentTypes"))));
  ASlip.SetPaymentStatus(static_cast<TPaymentStatus>(ARow.Int(QStringLiteral("paymentStatus"))));
  ASlip.SetPayment(ARow.Int(QStringLiteral("payment")));
  ASlip.SetCashPayment(ARow.Int(QStringLiteral("cashPayment")));
  ASlip.SetCreditPayment(ARow.Int(QStringLiteral("creditPayment")));
  ASlip.SetGiftPayment(ARow.Int(QStringLiteral("giftPayment")));
  ASlip.SetElsePayment(ARow.Int(QStringLiteral("elsePayment")));
  ASlip.SetBeforePayment(ARow.Int(QStringLiteral("beforePayment")));
  ASlip.SetAfterPayment(ARow.Int(QStringLiteral("afterPayment")));
  ASlip.SetReceived(ARow.Int(QStringLiteral("received")));
  ASlip.SetBalance(ARow.Int(QStringLiteral("balance")));
  ASlip.SetCreditKey(ARow.Str(QStringLiteral("creditKey")));
  ASlip.SetGiftKey(ARow.Str(QStringLiteral("giftKey")));
  ASlip.SetElseKey(ARow.Str(QStringLiteral("elseKey")));
  ASlip.SetBeforeKey(ARow.Str(QStringLiteral("beforeKey")));
  ASlip.SetAfterKey(ARow.Str(QStringLiteral("afterKey")));
  ASlip.SetPaidDate(ARow.Time(QStringLiteral("paidDate")));
  ASlip.SetPointOffType(static_cast<TOffType>(ARow.Int(QStringLiteral("pointOffType"))));
  ASlip.SetSpecialOffType(static_cast<TOffType>(ARow.Int(QStringLiteral("specialOffType"))));
  // The rate and the rounding rules are those stored with this slip, not today's settings. They
  // have to be in place before LoadSlip calls Calc.
  ASlip.SetTaxRate(ARow.Float(QStringLiteral("taxRate")));
  ASlip.SetRoundType(static_cast<TRoundType>(ARow.Int(QStringLiteral("roundType"))));
  ASlip.SetFractionType(static_cast<TFractionType>(ARow.Int(QStringLiteral("fractionType"))));
  ASlip.SetTaxCalcMethod(static_cast<TTaxCalcMethod>(ARow.Int(QStringLiteral("taxCalcMethod"))));
  ASlip.SetSlipStaffKey(ARow.Str(QStringLiteral("slipStaffKey")));
  ASlip.SetLockStatus(static_cast<TLockStatus>(ARow.Int(QStringLiteral("lockStatus"))));
  ASlip.SetReserveKey(ARow.Str(QStringLiteral("reserveKey")));
  ASlip.SetNextReserveKey(ARow.Str(QStringLiteral("nextReserveKey")));
  ASlip.SetRankKey(ARow.Str(QStringLiteral("rankKey")));
  ASlip.SetJobKey(ARow.Str(QStringLiteral("jobKey")));
  ASlip.SetReasonKey(ARow.Str(QStringLiteral("reasonKey")));
  ASlip.SetGenerationKey(ARow.Str(QStringLiteral("generationKey")));
  ASlip.SetMemberTypeKey(ARow.Str(QStringLiteral("memberTypeKey")));
  ASlip.SetLastKey(ARow.Str(QStringLiteral("lastKey")));
  ASlip.SetLastDate(ARow.Time(QStringLiteral("lastDate")));
  ASlip.SetLastStaffKey(ARow.Str(QStringLiteral("lastStaffKey")));
  ASlip.SetLastNamedStaffKey(ARow.Str(QStringLiteral("lastNamedStaffKey")));
  ASlip.SetNextKey(ARow.Str(QStringLiteral("nextKey")));
  ASlip.SetNextDate(ARow.Time(QStringLiteral("nextDate")));
  ASlip.SetNextStaffKey(ARow.Str(QStringLiteral("nextStaffKey")));
  ASlip.SetNextNamedStaffKey(ARow.Str(QStringLiteral("nextNamedStaffKey")));

  // The slip's own works, from the work masters in the order of workKeys; a key without a
  // master is dropped. The work reader then fills in staff and values.
  ASlip.Works().Clear();
  // With "W1,,W3" stored, the empty part is skipped and W1 and W3 are looked up. A key listed
  // twice gives two works.
  TStringList workKeys;
  workKeys.SetCommaText(ARow.Str(QStringLiteral("workKeys")));
  for (int i = 0; i < workKeys.Count(); ++i) {
    const QString key = workKeys.Strings(i);
    if (key.isEmpty()) continue;
    for (const TWork* master : ALoad.Works) {
      if (!SameKey(master->Key(), key)) continue;
      auto work = std::make_unique<TSlipWork>();
      // The work is a copy, because ReadSlipWorks later writes staff, minutes and price into it,
      // and the master is shared by the whole load.
      work->Assign(master);
      ASlip.Works().Add(std::move(work));
      // Only the first master of a key is used; without the break, a second one of the same key
      // would add another work and shift the indexes that ReadSlipWorks relies on.
      break;
    }
  }

  ASlip.SetSourceKey(ARow.Str(QStringLiteral("sourceKey")));
  ASlip.SetNextReserveInfo(ARow.Str(QStringLiteral("nextReserveInfo")));
  ASlip.SetMemo(ARow.Str(QStringLiteral("memo")));
  ASlip.Tags().SetAsString(ARow.Str(QStringLiteral("tags")));
  ARow.ReadStamps(ASlip);

  // The warnings: "WarningCount" lines, each from its text form (a missing one from the
  // empty text). A count beyond the summary's own lines is a damaged summary, not a
  // reason to make millions of lines.
  ASlip.Warnings().Clear();
  const QString summaryText = ARow.Str(QStringLiteral("summary"));
  // Only 0 ends here; -1 goes on to the full reading below. A field read after this point would be
  // left out for slips without warnings, so new columns belong above the warnings.
  if (SummaryWarningCount(summaryText) == 0) return;
  TStringList summary;
  summary.SetText(summaryText);
  const int count =
      qMin(ReadSummaryInteger(summary, QStringLiteral("WarningCount")), summary.Count());
  // A stored count of 5000000 in a summary of 40 lines gives 40 passes, and a negative count gives
  // none. The entries are numbered from Warnings[0].
  for (int i = 0; i < count; ++i) {
    auto line = std::make_unique<TLineMemo>();
    line->SetAsString(ReadSummaryValue(summary, QStringLiteral("Warnings[%1]").arg(i)));
    ASlip.Warnings().Add(std::move(line));
  }
}

// --- the detail readers --------------------------------------------------------------

TQueryResult TSlipDatabase::SelectSlipRows(const QString& ATable, const QString& AKey,
                                           const QString& AOrder) {
  // The table name and the order become part of the statement itself, so they must be fixed texts
  // from this code; the slip key is bound as a parameter. AOrder brings its own leading space or
  // is empty.
  return Select(QStringLiteral("SELECT * FROM ") + ATable + SlipDetailWhere + AOrder,
                {{QStringLiteral("SLIPKEY"), AKey}});
}

// Adds one service for each row and returns the number of rows. It appends to what the slip holds,
// so it expects a slip whose services are still empty.
int TSlipDatabase::ReadSlipServices(TSlip& ASlip, const TQueryResult& ARows,
                                    const TSlipLoad& ALoad) {
  const TQueryResult& rows = ARows;
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    auto service = std::make_unique<TSlipService>();
    const QString key = row.Str(QStringLiteral("serviceKey"));
    // Without its master the service still names it, so that a resave keeps the key.
    if (const TMasterItem* master = ALoad.Master(key))
      service->Assign(master);
    else
      service->SetKey(key);
    service->SetStaffKey(row.Str(QStringLiteral("staffKey")));
    service->SetMainStaffKey(row.Str(QStringLiteral("mainStaffKey")));
    service->SetNamedStaffKey(row.Str(QStringLiteral("namedStaffKey")));
    // The flag is derived from the named staff key, not read from a column, so it must follow the
    // line that sets that key.
    service->SetIsNamed(!service->NamedStaffKey().isEmpty());
    service->SetContinuousCount(row.Int(QStringLiteral("continuousCount")));
    service->SetCustomerType(static_cast<TCustomerType>(row.Int(QStringLiteral("customerType"))));
    service->SetIsPrimary(row.Bool(QStringLiteral("isPrimary")));
    service->SetStartTime(row.Int(QStringLiteral("startTime")));
    service->SetFinishTime(row.Int(QStringLiteral("finishTime")));
    service->SetReserveKey(row.Str(QStringLiteral("reserveKey")));
    service->SetNextReserveKey(row.Str(QStringLiteral("nextReserveKey")));
    service->SetReasonKey(row.Str(QStringLiteral("reasonKey")));
    service->SetLastSlipKey(row.Str(QStringLiteral("lastSlipKey")));
    service->SetLastKey(row.Str(QStringLiteral("lastKey")));
    service->SetLastDate(row.Time(QStringLiteral("lastDate")));
    service->SetLastStaffKey(row.Str(QStringLiteral("lastStaffKey")));
    service->SetLastNamedStaffKey(row.Str(QStringLiteral("lastNamedStaffKey")));
    service->SetNextSlipKey(row.Str(QStringLiteral("nextSlipKey")));
    service->SetNextKey(row.Str(QStringLiteral("nextKey")));
    service->SetNextDate(row.Time(QStringLiteral("nextDate")));
    service->SetNextStaffKey(row.Str(QStringLiteral("nextStaffKey")));
    service->SetNextNamedStaffKey(row.Str(QStringLiteral("nextNamedStaffKey")));
    row.ReadStamps(*service);
    ASlip.Services().Add(std::move(service));
  }
  return rows.RecordCount();
}

// The rows must come in the order of itemID: ReadSlipApproaches and ReadSlipWorks later use that
// number as an index into Items. Menus have to be fetched before, since a missing one is treated
// as gone.
int TSlipDatabase::ReadSlipItems(TSlip& ASlip, const TQueryResult& ARows, const TSlipLoad& ALoad) {
  const TQueryResult& rows = ARows;
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    auto item = std::make_unique<TSlipItem>(&ASlip);
    // Null when the menu no longer exists. ApplyRowMenu is called in either case, and the fields
    // the menu would have brought are then taken from the row.
    const TSaleMenu* menu = ALoad.Menu(row.Str(QStringLiteral("menuKey")));
    ApplyRowMenu(row, menu, *item);
    if (!menu) {
      // A line whose menu is gone still counts as the kind it was sold as.
      item->SetKind(static_cast<TMenuKind>(row.Int(QStringLiteral("kind"))));
      item->SetMenuType(static_cast<TMenuType>(row.Int(QStringLiteral("menuType"))));
      item->SetAggregates(row.Int(QStringLiteral("aggregates")));
    }
    item->SetTaxType(static_cast<TTaxType>(row.Int(QStringLiteral("taxType"))));
    // The rate must be set before KeepStoredRate and before the menu rate is worked out from it.
    // Without its menu, a line at 8 percent on a day with a standard rate of 10 percent gets 8
    // percent as its menu rate, and a line at 10 percent gets 0. The day is the slip's date, so
    // ReadSlip must have run.
    item->SetTaxRate(row.Float(QStringLiteral("taxRate")));
    // Its figures were priced at that rate, whatever rule prices a new line today.
    item->KeepStoredRate();
    // Without its menu, a line stored at other than its day's standard rate had its own.
    if (!menu)
      item->SetMenuRate(TTax::RateToPercent(item->TaxRate()) ==
                                TTax::RateToPercent(TTax::GetRate(ASlip.Date()))
                            ? 0
                            : item->TaxRate());
    item->SetPrice(Price3(row, PriceColumns));
    item->SetCount(row.Int(QStringLiteral("count")));
    item->SetTotalPrice(Price3(row, TotalPriceColumns));
    // Discount, cost and profit have their tax worked out from the other two amounts, while price,
    // total and sales take the stored tax, which rounding may have shaped.
    item->SetOff(Price2(row, OffColumns));
    item->SetSales(Price3(row, SalesPriceColumns));
    item->SetCost(Price2(row, CostColumns));
    item->SetProfit(Price2(row, ProfitColumns));
    item->StaffKeys().SetCommaText(row.Str(QStringLiteral("staffKeys")));
    // Called once the staff keys are in the item, which at this point come from the row and not
    // from the menu.
    item->CheckNamed();
    item->SetParentKey(row.Str(QStringLiteral("parentKey")));
    row.ReadStamps(*item);
    // Creates the places that ReadSlipWorks fills by index. Without them, the stored staff and
    // minutes of this line would find no work and be dropped.
    item->RebuildWorks(ALoad.Works);
    ASlip.Items().Add(std::move(item));
  }
  return rows.RecordCount();
}

// Called by LoadSlip for claim slips only. As with the lines, the position in Claims is what
// ReadSlipWorks addresses, so the rows must come in the order of claimID.
int TSlipDatabase::ReadSlipClaims(TSlip& ASlip, const TQueryResult& ARows, const TSlipLoad& ALoad) {
  const TQueryResult& rows = ARows;
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    auto claim = std::make_unique<TSlipClaim>();
    const QString key = row.Str(QStringLiteral("claimKey"));
    if (const TMasterItem* master = ALoad.Master(key)) {
      claim->Assign(master);
    } else {
      // Key and name are kept from the row when the master is gone, so the claim can still be
      // shown and saved again.
      claim->SetKey(key);
      claim->SetName(row.Str(QStringLiteral("name")));
    }
    claim->SetPrice(Price3(row, PriceColumns));
    claim->SetMenuKind(static_cast<TMenuKind>(row.Int(QStringLiteral("menuKind"))));
    claim->SetCount(row.Int(QStringLiteral("count")));
    claim->SetMenuKey(row.Str(QStringLiteral("menuKey")));
    claim->SetStaffKey(row.Str(QStringLiteral("staffKey")));
    claim->SetSourceKey(row.Str(QStringLiteral("sourceKey")));
    claim->SetMemo(row.Str(QStringLiteral("memo")));
    row.ReadStamps(*claim);
    // Runs after the menu kind, menu key and count are set, and makes the works whose rows carry
    // an itemID of 100000 and up.
    claim->RebuildWorks(ALoad.Works);
    ASlip.Claims().Add(std::move(claim));
  }
  return rows.RecordCount();
}

// The itemID decides where an approach goes. With three lines, -1 puts it on the slip, 2 on the
// third line, and 3 fits nowhere and is skipped. Items must be filled first, or the approaches of
// lines are lost. The result counts the placed rows and may be below the number of rows.
int TSlipDatabase::ReadSlipApproaches(TSlip& ASlip, const TQueryResult& ARows,
                                      const TSlipLoad& ALoad) {
  const TQueryResult& rows = ARows;
  TRowReader row(rows);
  int placed = 0;
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    const int itemID = row.Int(QStringLiteral("itemID"));
    TApproach* approach = nullptr;
    if (itemID < 0) {
      // A slip-level approach whose menu is gone keeps the row's menu, so that a resave
      // does not lose it.
      auto made = std::make_unique<TApproach>();
      ApplyRowMenu(row, ALoad.Menu(row.Str(QStringLiteral("menuKey"))), *made);
      // The plain pointer is taken before the move, which empties the unique_ptr; the list then
      // owns the approach while its fields are filled below.
      approach = made.get();
      ASlip.Approaches().Add(std::move(made));
    } else if (itemID < ASlip.Items().Count()) {
      // The line makes and keeps the approach itself, so no menu is looked up in this case.
      approach = ASlip.Items()[itemID]->AddApproach();
    } else {
      continue;
    }
    approach->SetStaffKey(row.Str(QStringLiteral("staffKey")));
    approach->SetAPKind(static_cast<TApproachKind>(row.Int(QStringLiteral("approachKind"))));
    approach->SetCount(row.Int(QStringLiteral("count")));
    approach->SetSales(Price3(row, SalesPriceColumns));
    approach->SetSuccess(row.Bool(QStringLiteral("success")));
    ++placed;
  }
  return placed;
}

// Works are stored in one table under three ranges of itemID: negative for the slip, from 0 for
// its lines, from 100000 for its claims. So 2 is the third line and 100001 the second claim. Lines
// and claims must already have their works.
int TSlipDatabase::ReadSlipWorks(TSlip& ASlip, const TQueryResult& ARows) {
  const TQueryResult& rows = ARows;
  // Remembers which works have received a row, so that two slip-level rows with the same key fill
  // two works instead of the second overwriting the first.
  QSet<const TSlipWork*> filled;
  // A slip-level row finds its work at its index when the key agrees there, else the
  // first unfilled work of its key (the slip's works are rebuilt from the keys of the
  // assigned ones only, so a step nobody did shifts the stored index), else a new work.
  auto slipWork = [&](int AIndex, const QString& AKey, const QString& AName) -> TSlipWork* {
    // Suppose the slip has W1 and W3 and the rows are W1 at 0, W2 at 1 and W3 at 2. W2 matches
    // nothing and is added as a third work. W3 then finds W2 at index 2, and falls back to the
    // unfilled W3 at index 1.
    TSlipWorkList& works = ASlip.Works();
    if (AIndex >= 0 && AIndex < works.Count() && SameKey(works[AIndex]->Key(), AKey) &&
        !filled.contains(works[AIndex]))
      return works[AIndex];
    for (TSlipWork* work : works)
      if (SameKey(work->Key(), AKey) && !filled.contains(work)) return work;
    auto work = std::make_unique<TSlipWork>();
    work->SetKey(AKey);
    work->SetName(AName);
    TSlipWork* result = work.get();
    works.Add(std::move(work));
    return result;
  };
  // Lines and claims are matched by index alone, without comparing keys. An index outside the list
  // gives null, and the row is passed over.
  auto at = [](const TSlipWorkList& AWorks, int AIndex) -> TSlipWork* {
    return AIndex >= 0 && AIndex < AWorks.Count() ? AWorks[AIndex] : nullptr;
  };
  TRowReader row(rows);
  int count = 0;
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    // Kept in 64 bits while it is compared with the list sizes, and narrowed to int only once it
    // is known to be a valid index.
    const qint64 itemID = row.Int64(QStringLiteral("itemID"));
    const int index = row.Int(QStringLiteral("workIndex"));
    TSlipWork* work = nullptr;
    if (itemID < 0) {
      work =
          slipWork(index, row.Str(QStringLiteral("workKey")), row.Str(QStringLiteral("workName")));
    } else if (itemID < 100000) {
      if (itemID < ASlip.Items().Count()) work = at(ASlip.Items()[int(itemID)]->Works(), index);
    } else if (itemID - 100000 < ASlip.Claims().Count()) {
      work = at(ASlip.Claims()[int(itemID - 100000)]->Works(), index);
    }
    // A row that points at a missing line, claim or work is left out and not counted.
    if (!work) continue;
    work->SetStaffKey(row.Str(QStringLiteral("staffKey")));
    work->SetIsNamed(row.Bool(QStringLiteral("isNamed")));
    work->SetMinutes(row.Int(QStringLiteral("minutes")));
    work->SetPrice(Price2(row, PriceColumns));
    work->SetPoint(row.Float(QStringLiteral("point")));
    // Marked for lines and claims too, though only the lookup of slip-level rows asks for it.
    filled.insert(work);
    ++count;
  }
  return count;
}

// Reloads the stock part alone, for a slip that already has its key. The load needs menus only, so
// the work masters are not read.
int TSlipDatabase::LoadStockAdjustment(TSlip& ASlip) {
  const TQueryResult rows = SelectSlipStock(ASlip.Key());
  TSlipLoad load;
  load.FetchMenus(*this, ColumnValues(rows, QStringLiteral("menuKey")));
  return ReadSlipStock(ASlip, rows, load);
}

// Stock rows refer to their slip through relativeKey and not slipKey, so SelectSlipRows cannot
// serve here.
TQueryResult TSlipDatabase::SelectSlipStock(const QString& AKey) {
  return Select(
      QStringLiteral(
          "SELECT * FROM stock WHERE relativeKind=2 AND relativeKey=:SLIPKEY AND deleted=0"),
      {{QStringLiteral("SLIPKEY"), AKey}});
}

int TSlipDatabase::ReadSlipStock(TSlip& ASlip, const TQueryResult& ARows, const TSlipLoad& ALoad) {
  const TQueryResult& rows = ARows;
  // Without rows the slip's stock adjustment is left as it is, not cleared.
  if (rows.IsEmpty()) return 0;
  TRowReader row(rows);
  TStockAdjustment& stock = ASlip.Stock();
  // The values common to the adjustment are repeated on its rows and taken from the first one,
  // where a new row reader stands before SetRow is called.
  ReadStockRow(row, stock);
  // Emptied before the rows are added, so that loading the stock again replaces the items instead
  // of doubling them.
  stock.Items().Clear();
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    auto item = std::make_unique<TStockItem>();
    ReadStockItemRow(row, *item, ALoad.Menu(row.Str(QStringLiteral("menuKey"))));
    stock.Items().Add(std::move(item));
  }
  return rows.RecordCount();
}

// --- loading ---------------------------------------------------------------------------

std::unique_ptr<TSlip> TSlipDatabase::LoadSlip(const QString& AKey) {
  // No filter on deleted: a deleted slip loads like any other.
  const TQueryResult rows = Select(QStringLiteral("SELECT * FROM slip WHERE slipKey=:SLIPKEY"),
                                   {{QStringLiteral("SLIPKEY"), AKey}});
  // Null tells the caller that no slip has this key; LoadSlips simply leaves such a slip out.
  if (rows.IsEmpty()) return nullptr;
  TSlipLoad load;
  LoadWorkMasters(load);
  auto slip = std::make_unique<TSlip>();
  // The slip row comes first, because the statements below use the slip's key and IsClaim decides
  // whether claims are read at all.
  ReadSlip(TRowReader(rows), *slip, load);
  // Every detail table first, so that the menus and the masters its rows name are each
  // read with one statement, however many lines and approaches the slip has.
  const QString& key = slip->Key();
  const TQueryResult services = SelectSlipRows(QStringLiteral("slip_service"), key, QString());
  const TQueryResult items =
      SelectSlipRows(QStringLiteral("slip_item"), key, QStringLiteral(" ORDER BY itemID"));
  // A slip that is not a claim spares the statement; the empty result gives no keys to fetch
  // below.
  const TQueryResult claims = slip->IsClaim() ? SelectSlipRows(QStringLiteral("slip_claim"), key,
                                                               QStringLiteral(" ORDER BY claimID"))
                                              : TQueryResult();
  const TQueryResult approaches =
      SelectSlipRows(QStringLiteral("slip_ap"), key, QStringLiteral(" ORDER BY itemID,approachID"));
  const TQueryResult works =
      SelectSlipRows(QStringLiteral("slip_work"), key, QStringLiteral(" ORDER BY itemID,workID"));
  const TQueryResult stock = SelectSlipStock(key);
  // Only the slip's own approaches read their menu; those of a line copy the line.
  const int approachItem = approaches.FieldIndex(QStringLiteral("itemID"));
  const auto slipLevel = [approachItem](const TQueryResult& ARows, int ARow) {
    return ARows.Int64(ARow, approachItem) < 0;
  };
  const QString menuKey = QStringLiteral("menuKey");
  // The three lists may overlap, and Unread removes the repeats: a menu sold on two lines and
  // listed in the stock is asked for once.
  load.FetchMenus(*this, ColumnValues(items, menuKey) +
                             ColumnValues(approaches, menuKey, slipLevel) +
                             ColumnValues(stock, menuKey));
  load.FetchMasters(*this, ColumnValues(services, QStringLiteral("serviceKey")) +
                               ColumnValues(claims, QStringLiteral("claimKey")));
  // From here on the order matters. Approaches need the lines, and works need both lines and
  // claims, because the rows refer to them by position.
  ReadSlipServices(*slip, services, load);
  ReadSlipItems(*slip, items, load);
  if (slip->IsClaim()) ReadSlipClaims(*slip, claims, load);
  ReadSlipApproaches(*slip, approaches, load);
  ReadSlipWorks(*slip, works);
  ReadSlipStock(*slip, stock, load);
  // Runs only after all detail rows are in, so that the figures are worked out from the complete
  // slip.
  slip->Calc();
  slip->CheckPaymentTypes();
  LoadCustomerPoint(*slip);
  return slip;
}

// Takes the keys of the day first and loads each slip in full, with several statements and its own
// work masters per slip. For a mere overview, LoadSlipList needs far fewer.
int TSlipDatabase::LoadSlips(const QString& AShopKey, TDateTime ADate, TObjectList<TSlip>& AList) {
  AList.Clear();
  const TQueryResult rows =
      Select(QStringLiteral(
                 "SELECT slipKey FROM slip WHERE shopKey=:SHOPKEY AND date=:DATE AND deleted=0"),
             {{QStringLiteral("SHOPKEY"), AShopKey}, {QStringLiteral("DATE"), SqlDate(ADate)}});
  // A slip that is gone by the time it is loaded is skipped, so the result may be below the number
  // of keys read.
  for (int i = 0; i < rows.RecordCount(); ++i)
    if (std::unique_ptr<TSlip> slip = LoadSlip(rows.Text(i, 0))) AList.Add(std::move(slip));
  return AList.Count();
}

namespace {

// One row of a slip list from the slip row and its summary: a visit kind entry for each of
// AServiceKeys that the summary names a staff member for, or, with AEveryService, for each
// of them whatever the summary says.
std::unique_ptr<TSlipListData> ReadSlipListRow(const TRowReader& ARow,
                                               const QStringList& AServiceKeys,
                                               bool AEveryService) {
  auto data = std::make_unique<TSlipListData>();
  data->SlipKey = ARow.Str(QStringLiteral("slipKey"));
  data->SlipID = ARow.Int(QStringLiteral("slipID"));
  data->Status = static_cast<TSlipState>(ARow.Int(QStringLiteral("status")));
  data->VisitTime = ARow.Int(QStringLiteral("visitTime"));
  data->LeaveTime = ARow.Int(QStringLiteral("leaveTime"));
  data->CustomerCode = ARow.Str(QStringLiteral("customerCode"));
  // Company 1 and shop 12 give "1_12".
  data->CustomerShopKey = QStringLiteral("%1_%2")
                              .arg(ARow.Int(QStringLiteral("companyID")))
                              .arg(ARow.Int(QStringLiteral("customerShopID")));
  data->CustomerKey = ARow.Str(QStringLiteral("customerKey"));
  data->CustomerName = ARow.Str(QStringLiteral("customerName"));
  data->TechSales = Price3(ARow, TechSalesColumns);
  data->ItemSales = Price3(ARow, ItemSalesColumns);
  data->TotalSales = Price3(ARow, TotalSalesColumns);
  data->PaymentTypes = IntToPaymentTypes(ARow.Int(QStringLiteral("paymentTypes")));
  data->creditKey = ARow.Str(QStringLiteral("creditKey"));
  data->giftKey = ARow.Str(QStringLiteral("giftKey"));
  // Each value is widened before the addition, so the sum of two large discounts cannot overflow
  // an int.
  data->SlipOff =
      qint64(ARow.Int(QStringLiteral("pointOff"))) + qint64(ARow.Int(QStringLiteral("specialOff")));
  data->Deleted = ARow.Bool(QStringLiteral("deleted"));

  // Split into lines once per row; all the lookups below share this list.
  TStringList summary;
  summary.SetText(ARow.Str(QStringLiteral("summary")));
  const int isClaim = ReadSummaryInteger(summary, QStringLiteral("IsClaim"));
  data->IsClaim = isClaim != 0;
  for (const QString& key : AServiceKeys) {
    const QString staffKey = ReadSummaryValue(summary, key + QStringLiteral(".StaffKey"));
    // The entry is skipped for a service nobody is named for, unless the caller wants one entry
    // per key, in which case the staff key stays empty.
    if (staffKey.isEmpty() && !AEveryService) continue;
    auto service = std::make_unique<TSlipListServiceData>();
    service->ServiceKey = key;
    service->StaffKey = staffKey;
    service->IsNamed = ReadSummaryInteger(summary, key + QStringLiteral(".IsNamed")) != 0;
    service->CustomerType = static_cast<TCustomerType>(
        ReadSummaryInteger(summary, key + QStringLiteral(".CustomerType")));
    data->Services.Add(std::move(service));
  }
  // A positive value picks the claim names, whereas the IsClaim flag above is set for any value
  // other than 0.
  const bool claims = isClaim > 0;
  const int lines = ReadSummaryInteger(
      summary, claims ? QStringLiteral("ClaimCount") : QStringLiteral("MenuCount"));
  const QString name =
      claims ? QStringLiteral("Claims[%1].Name") : QStringLiteral("Items[%1].Name");
  // The second limit keeps a damaged count from running far beyond what the summary can hold. Each
  // name is followed by a space, the last one too, so two names give "A B ".
  for (int n = 0; n < lines && n < summary.Count(); ++n)
    data->MenuMemo += ReadSummaryValue(summary, name.arg(n)) + QLatin1Char(' ');
  data->ReasonKey = ReadSummaryValue(summary, QStringLiteral("ReasonKey"));
  data->CustomerParams = ReadSummaryValue(summary, QStringLiteral("Customer.Params"));
  return data;
}

}  // namespace

// A negative ADeleted lists slips whatever their deleted flag; 0 or another value keeps those
// whose flag equals it. The count is to be taken from AList, as the result is 0 in all cases.
int TSlipDatabase::LoadSlipList(const QString& AShopKey, TDateTime ADate,
                                TObjectList<TSlipListData>& AList, int ADeleted) {
  AList.Clear();
  const TSqlParams params{{QStringLiteral("SHOPKEY"), AShopKey},
                          {QStringLiteral("DATE"), SqlDate(ADate)}};
  // The day's service keys, deleted rows included; every other value of a row comes from
  // its summary, so a list needs no detail rows.
  const TQueryResult services = Select(
      QStringLiteral(
          "SELECT DISTINCT serviceKey FROM slip_service WHERE shopKey=:SHOPKEY AND date=:DATE"),
      params);
  QStringList serviceKeys;
  for (int i = 0; i < services.RecordCount(); ++i) serviceKeys << services.Text(i, 0);

  QString sql =
      QStringLiteral("SELECT slip.* FROM slip WHERE slip.shopKey=:SHOPKEY AND slip.date=:DATE");
  // A copy of the shared parameters, so that DELETED is passed only along with the condition that
  // uses it.
  TSqlParams slipParams = params;
  if (ADeleted >= 0) {
    sql += QStringLiteral(" AND slip.deleted=:DELETED");
    slipParams << qMakePair(QStringLiteral("DELETED"), QVariant(ADeleted));
  }
  const TQueryResult rows = Select(sql, slipParams);
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    // With false, a slip gets entries only for services its summary names a staff member for, not
    // for each service of the day.
    AList.Add(ReadSlipListRow(row, serviceKeys, false));
  }
  return 0;
}

namespace {

// The state groups of the slip list's filter, in the order the list is written.
struct TStateGroup {
  // Statuses is ready-made text for the IN list, since one group on the screen can stand for two
  // stored status values.
  TSlipState State;
  const char* Statuses;
};
constexpr TStateGroup StateGroups[] = {
    {ssReserve, "0,1"}, {ssVisited, "2"}, {ssWorking, "3"}, {ssPaid, "4,5"}};

// " slip.status IN (...)" for the groups of AStates; empty when it shows every state.
QString StateFilter(TSlipStates AStates) {
  // When all states are wanted, the condition is left out and not spelled out, so a status outside
  // the groups is listed too.
  if (AStates.Count() >= SlipStateCount) return QString();
  QStringList statuses;
  for (const TStateGroup& group : StateGroups)
    if (AStates.Contains(group.State)) statuses << QLatin1String(group.Statuses);
  // A choice that matches no group also gives no condition, so the list is then not narrowed by
  // state. Reserve and paid together give " slip.status IN (0,1,4,5)".
  if (statuses.isEmpty()) return QString();
  return QStringLiteral(" slip.status IN (") + statuses.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The ORDER BY clause of a fixed order; nothing from outside reaches it.
QString OrderClause(TSlipListOrder AOrder, bool ADesc, TTaxType ATaxType) {
  // The suffix matters for the three sales orders only, so that the list is sorted by the same
  // amount, with or without tax, that ATaxType asks for.
  const QString tax =
      ATaxType == ttInclude ? QStringLiteral("WithTax") : QStringLiteral("WithoutTax");
  QString column;
  switch (AOrder) {
    case sloNone:
      // An empty clause leaves the order to the database, and the caller then adds nothing to its
      // statement.
      return QString();
    case sloStatus:
      column = QStringLiteral("status");
      break;
    case sloVisitTime:
      column = QStringLiteral("visitTime");
      break;
    case sloLeaveTime:
      column = QStringLiteral("leaveTime");
      break;
    case sloSlipID:
      column = QStringLiteral("slipID");
      break;
    case sloCustomerCode:
      // The code is text; sorted as a number, 9 comes before 10, which as text would be the other
      // way round.
      column = QStringLiteral("CAST(customerCode AS SIGNED)");
      break;
    case sloCustomerName:
      column = QStringLiteral("customerName");
      break;
    case sloStaff:
      column = QStringLiteral("staffKey");
      break;
    case sloTechSales:
      column = QStringLiteral("techSales") + tax;
      break;
    case sloItemSales:
      column = QStringLiteral("itemSales") + tax;
      break;
    case sloTotalSales:
      column = QStringLiteral("totalSales") + tax;
      break;
    case sloTotalSalesTax:
      column = QStringLiteral("totalSalesTax");
      break;
    case sloPaymentTypes:
      column = QStringLiteral("paymentTypes");
      break;
  }
  return QStringLiteral("ORDER BY ") + column + (ADesc ? QStringLiteral(" DESC") : QString());
}

}  // namespace

// The caller chooses states, order and service keys here, so no statement for the day's services
// is needed. States and order reach the SQL only as texts picked from this code, while shop and
// date are bound.
int TSlipDatabase::LoadSlipList(const TSlipListQuery& AQuery, TObjectList<TSlipListData>& AList) {
  AList.Clear();
  QString sql =
      QStringLiteral("SELECT slip.* FROM slip WHERE slip.shopKey=:SHOPKEY AND slip.date=:DATE");
  const QString filter = StateFilter(AQuery.States);
  // With deleted slips included, the states narrow only the others: a deleted slip is listed
  // whatever its status. The brackets are needed because AND binds tighter than OR; without them
  // the filter would let in slips of other shops and days.
  if (!AQuery.WithDeleted)
    sql += filter.isEmpty() ? QStringLiteral(" AND slip.deleted=0")
                            : QStringLiteral(" AND slip.deleted=0 AND") + filter;
  else if (!filter.isEmpty())
    sql += QStringLiteral(" AND (slip.deleted=1 OR") + filter + QLatin1Char(')');
  const QString order = OrderClause(AQuery.Order, AQuery.Desc, AQuery.TaxType);
  // The line break also separates the clause from the condition before it, as OrderClause returns
  // no leading space.
  if (!order.isEmpty()) sql += QStringLiteral("\r\n") + order;
  const TQueryResult rows = Select(sql, {{QStringLiteral("SHOPKEY"), AQuery.ShopKey},
                                         {QStringLiteral("DATE"), SqlDate(AQuery.Date)}});
  TRowReader row(rows);
  for (int i = 0; i < rows.RecordCount(); ++i) {
    row.SetRow(i);
    // With true, each slip gets one entry per service key in the order of the query, so an entry
    // can be found by its position in ServiceKeys.
    AList.Add(ReadSlipListRow(row, AQuery.ServiceKeys, true));
  }
  return AList.Count();
}

// There is no condition on the shop, so the customer's slips of that day come from all shops,
// grouped by shop and then by slip number.
QList<TCustomerDaySlip> TSlipDatabase::LoadCustomerDaySlips(const QString& ACustomerKey,
                                                            TDateTime ADate) {
  const TQueryResult rows = Select(
      QStringLiteral("SELECT slipKey,slipID,status,shopKey FROM slip WHERE "
                     "customerKey=:CUSTOMERKEY AND date=:DATE AND deleted=0 ORDER BY "
                     "shopKey,slipID"),
      {{QStringLiteral("CUSTOMERKEY"), ACustomerKey}, {QStringLiteral("DATE"), SqlDate(ADate)}});
  QList<TCustomerDaySlip> result;
  // The values are read by position, so the columns named in the statement and the indexes here
  // must be changed together.
  for (int i = 0; i < rows.RecordCount(); ++i)
    result << TCustomerDaySlip{rows.Text(i, 0), rows.Int(i, 1), TSlipState(rows.Int(i, 2)),
                               rows.Text(i, 3)};
  return result;
}

}  // namespace pelok
