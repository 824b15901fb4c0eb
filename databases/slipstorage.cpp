// Slip storage of the slip database: the slip key and number, the slip row, and the save
// of a slip with everything that hangs on it as one transaction.

// The statements are long sums of pieces: built at once, not piece by piece.
#define QT_USE_QSTRINGBUILDER

#include <memory>
#include <optional>
#include <vector>

#include "databases/accounts.h"
#include "databases/slipdatabase.h"
#include "databases/sliprowtables.h"
#include "databases/storagerows.h"
#include "databases/transactionscope.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/points.h"
#include "lib/slips.h"
#include "lib/slipsummary.h"
#include "lib/stocks.h"

namespace pelok {

namespace {

// What SaveSlip hands out to the slip and its records: put back when the save fails, so
// that a retry draws its numbers again instead of writing numbers nobody holds.
class TSlipSaveSnapshot {
 public:
  explicit TSlipSaveSnapshot(TSlip& ASlip)
      : FSlip(ASlip),
        FID(ASlip.ID()),
        FKey(ASlip.Key()),
        FShopKey(ASlip.ShopKey()),
        FRegisterTime(ASlip.RegisterTime()),
        FUpdateTime(ASlip.UpdateTime()),
        FUpdateKey(ASlip.UpdateKey()),
        FStock(TStockAdjustment::CreateFrom(&ASlip.Stock())),
        FPoint(TPointHistory::CreateFrom(&ASlip.Point())) {
    for (const TSlipService* service : ASlip.Services())
      FLineStamps.push_back({service->UpdateTime(), service->UpdateKey()});
    for (const TSlipItem* item : ASlip.Items())
      FLineStamps.push_back({item->UpdateTime(), item->UpdateKey()});
  }

  void Restore() {
    FSlip.SetID(FID);
    FSlip.SetKey(FKey);
    FSlip.SetShopKey(FShopKey);
    FSlip.SetRegisterTime(FRegisterTime);
    FSlip.SetUpdateTime(FUpdateTime);
    FSlip.SetUpdateKey(FUpdateKey);
    FSlip.Stock().Assign(FStock.get());
    FSlip.Point().Assign(FPoint.get());
    size_t i = 0;
    auto restoreStamp = [&](TBaseObject* ALine) {
      if (i >= FLineStamps.size()) return;
      ALine->SetUpdateTime(FLineStamps[i].first);
      ALine->SetUpdateKey(FLineStamps[i].second);
      ++i;
    };
    for (TSlipService* service : FSlip.Services()) restoreStamp(service);
    for (TSlipItem* item : FSlip.Items()) restoreStamp(item);
  }

 private:
  TSlip& FSlip;
  int FID;
  QString FKey;
  QString FShopKey;
  TDateTime FRegisterTime;
  TDateTime FUpdateTime;
  QString FUpdateKey;
  std::unique_ptr<TStockAdjustment> FStock;
  std::unique_ptr<TPointHistory> FPoint;
  std::vector<std::pair<TDateTime, QString>> FLineStamps;
};

}  // namespace

QString TSlipDatabase::BuildSlipKey(TSlip& ASlip) const {
  const QString shopKey = QStringLiteral("%1_%2").arg(Account()->CompanyID()).arg(ASlip.ShopID());
  const QString key = QStringLiteral("%1_%2").arg(shopKey).arg(ASlip.ID());
  ASlip.SetShopKey(shopKey);
  ASlip.SetKey(key);
  return key;
}

TNumberDraw TSlipDatabase::SlipNumberDraw(int AShopID) const {
  const int company = Account()->CompanyID();
  return {QStringLiteral("slip"),
          QStringLiteral("slipID"),
          QStringLiteral("companyID=:COMPANYID AND shopID=:SHOPID"),
          {{QStringLiteral("COMPANYID"), company}, {QStringLiteral("SHOPID"), AShopID}},
          QStringLiteral("%1.%2").arg(company).arg(AShopID)};
}

void TSlipDatabase::AssignSlipID(TSlip& ASlip, int AID) {
  if (AID == 0) {
    ASlip.SetID(0);
    ASlip.SetKey(QString());
    return;
  }
  // A slip moved to another shop keeps its key, so the shop it left can have its key
  // without its number; taking that number would overwrite the moved slip. The read locks
  // the key it finds, and the draw's lock keeps other workstations of the shop waiting.
  int id = AID;
  const int company = Account()->CompanyID();
  while (Select(QStringLiteral("SELECT 1 FROM slip WHERE slipKey=:KEY LOCK IN SHARE MODE"),
                {{QStringLiteral("KEY"),
                  QStringLiteral("%1_%2_%3").arg(company).arg(ASlip.ShopID()).arg(id)}})
             .RecordCount() > 0)
    ++id;
  ASlip.SetID(id);
  ASlip.SetRegisterTime(Now());
  BuildSlipKey(ASlip);
}

int TSlipDatabase::GetNewSlipID(TSlip& ASlip) {
  AssignSlipID(ASlip, DrawNumber(SlipNumberDraw(ASlip.ShopID())));
  return ASlip.ID();
}

QString TSlipDatabase::GetSlipDeleteSQL(const QString& AKey, bool ADeleted) const {
  const QString stamp = QStringLiteral("deleted=%1, updateKey=%2, updateTime=NOW() WHERE ")
                            .arg(ADeleted ? 1 : 0)
                            .arg(sql_param(Account()->UpdateKey()));
  const QString key = sql_param(AKey);
  const QString unchanged = QStringLiteral(" AND deleted=%1").arg(ADeleted ? 0 : 1);
  QStringList statements;
  for (const TSlipRowTable& table : SlipRowTables())
    statements.append(QStringLiteral("UPDATE ") + table.Table + QStringLiteral(" SET ") + stamp +
                      table.Owner + QLatin1Char('=') + key + unchanged);
  return statements.join(QStringLiteral(";\r\n"));
}

void TSlipDatabase::StampSlip(TSlip& ASlip) const {
  ASlip.SetUpdateTime(Now());
  ASlip.SetUpdateKey(Account()->UpdateKey());
}

QString TSlipDatabase::GetSaveSlipSQL(TSlip& ASlip) {
  const TCustomer& customer = ASlip.Customer();
  const TDate date = ASlip.Date();
  const int year = YearOf(date);
  const int month = MonthOf(date);
  QString code = customer.GetCodeOfShop(ASlip.ShopKey());
  if (code.isEmpty()) code = customer.GetCodeOfShop(customer.ShopKey());
  const bool isNew = ASlip.CustomerType() == ctNew;

  TRowValues row;
  auto add = [&](const char* AColumn, const QVariant& AValue) {
    row.Add(QLatin1String(AColumn), AValue);
  };
  auto addPrice = [&](const char* APrefix, const TPrice& AValue, bool ATaxColumn) {
    row.AddPrice(QLatin1String(APrefix), AValue, ATaxColumn);
  };
  auto addDate = [&](const char* AColumn, TDateTime AValue) {
    row.AddDate(QLatin1String(AColumn), AValue);
  };
  auto addTime = [&](const char* AColumn, const THMTime& AValue) { add(AColumn, int(AValue)); };
  add("companyID", Account()->CompanyID());
  add("shopID", ASlip.ShopID());
  add("slipID", ASlip.ID());
  add("shopKey", ASlip.ShopKey());
  add("slipKey", ASlip.Key());
  add("parentKey", ASlip.ParentKey());
  add("status", int(ASlip.Status()));
  addDate("date", date);
  add("y", year);
  add("m", month);
  add("ym", year * 100 + month);
  add("dayOfWeek", DayOfWeek(date));
  add("customerShopID", customer.ShopID());
  add("customerID", customer.ID());
  add("customerKey", customer.Key());
  add("registCustomer", ASlip.RegistCustomer());
  add("customerType", int(ASlip.CustomerType()));
  add("customerName", customer.Name());
  add("customerCode", code);
  add("sexuality", ASlip.Sexuality());
  add("age", customer.Birthday().Age(date));
  addTime("visitTime", ASlip.VisitTime());
  addTime("startTime", ASlip.StartTime());
  addTime("finishTime", ASlip.FinishTime());
  addTime("paidTime", ASlip.PaidTime());
  addTime("leaveTime", ASlip.LeaveTime());
  add("stayMinutes", ASlip.StayMinutes());
  add("workMinutes", ASlip.WorkingMinutes());
  add("staffKey", ASlip.StaffKey());
  add("namedStaffKey", ASlip.NamedStaffKey());
  add("mainStaffKey", ASlip.MainStaffKey());
  add("continuousCount", ASlip.ContinuousCount());
  add("primaryServiceKey", ASlip.PrimaryServiceKey());
  addPrice("techPrice", ASlip.TechPrice(), true);
  addPrice("itemPrice", ASlip.ItemPrice(), true);
  addPrice("totalPrice", ASlip.TotalPrice(), true);
  addPrice("techSales", ASlip.TechSales(), true);
  addPrice("itemSales", ASlip.ItemSales(), true);
  addPrice("totalSales", ASlip.TotalSales(), true);
  addPrice("techOff", ASlip.TechOff(), false);
  addPrice("itemOff", ASlip.ItemOff(), false);
  addPrice("totalOff", ASlip.TotalOff(), false);
  addPrice("techCost", ASlip.TechCost(), false);
  addPrice("itemCost", ASlip.ItemCost(), false);
  addPrice("totalCost", ASlip.TotalCost(), false);
  addPrice("techProfit", ASlip.TechProfit(), false);
  addPrice("itemProfit", ASlip.ItemProfit(), false);
  addPrice("totalProfit", ASlip.TotalProfit(), false);
  add("pointOff", ASlip.PointOff());
  add("specialOff", ASlip.SpecialOff());
  add("adjustment", ASlip.Adjustment());
  addPrice("slipOff", ASlip.SlipOff(), false);
  add("payment", ASlip.Payment());
  add("paymentStatus", int(ASlip.PaymentStatus()));
  add("paymentTypes", PaymentTypesToInt(ASlip.PaymentTypes()));
  add("cashPayment", ASlip.CashPayment());
  add("creditPayment", ASlip.CreditPayment());
  add("giftPayment", ASlip.GiftPayment());
  add("elsePayment", ASlip.ElsePayment());
  add("beforePayment", ASlip.BeforePayment());
  add("afterPayment", ASlip.AfterPayment());
  add("received", ASlip.Received());
  add("balance", ASlip.Balance());
  add("creditKey", ASlip.CreditKey());
  add("giftKey", ASlip.GiftKey());
  add("elseKey", ASlip.ElseKey());
  add("beforeKey", ASlip.BeforeKey());
  add("afterKey", ASlip.AfterKey());
  addDate("paidDate", ASlip.PaidDate());
  add("pointOffType", int(ASlip.PointOffType()));
  add("specialOffType", int(ASlip.SpecialOffType()));
  add("taxRate", ASlip.TaxRate());
  add("roundType", int(ASlip.RoundType()));
  add("fractionType", int(ASlip.FractionType()));
  add("taxCalcMethod", int(ASlip.TaxCalcMethod()));
  add("slipStaffKey", ASlip.SlipStaffKey());
  add("lockStatus", int(ASlip.LockStatus()));
  add("sourceKey", ASlip.SourceKey());
  add("reserveKey", ASlip.ReserveKey());
  add("nextReserveKey", ASlip.NextReserveKey());
  add("nextReserveInfo", ASlip.NextReserveInfo());
  add("lastKey", ASlip.LastKey());
  addDate("lastDate", ASlip.LastDate());
  add("lastStaffKey", ASlip.LastStaffKey());
  add("lastNamedStaffKey", ASlip.LastNamedStaffKey());
  add("lastDays", ASlip.GetLastDays());
  add("nextKey", ASlip.NextKey());
  addDate("nextDate", ASlip.NextDate());
  add("nextStaffKey", ASlip.NextStaffKey());
  add("nextNamedStaffKey", ASlip.NextNamedStaffKey());
  add("nextDays", ASlip.GetNextDays());
  add("serviceCount", ASlip.Services().Count());
  add("techCount", ASlip.TechCount());
  add("itemCount", ASlip.ItemCount());
  add("isPaid", ASlip.Paid());
  const std::pair<const char*, TSlipType> flags[] = {
      {"isValid", stValid},       {"isClaim", stClaim},
      {"isTech", stTech},         {"isItem", stItem},
      {"isNamed", stNamed},       {"isIntroduced", stIntroduced},
      {"isReserved", stReserved}, {"isNextReserved", stNextReserved},
      {"isFree", stFree},         {"isNew", stNew},
      {"isReturn", stReturn},     {"isFixed", stFixed},
      {"isCut", stCut},           {"isColor", stColor},
      {"isPerm", stPerm},         {"isTreatment", stTreatment},
      {"isStraight", stStraight}};
  for (const auto& [column, type] : flags) add(column, ASlip.IsSlipType(type));
  add("aggregates", ASlip.Aggregates());
  // The introduction counts only on the customer's first visit.
  const TIntroduced& introduced = customer.Introduced();
  add("introducedKind", isNew ? int(introduced.Kind()) : 0);
  add("introducedCustomerKey", isNew ? introduced.CustomerKey() : QString());
  add("introducedStaffKey", isNew ? introduced.StaffKey() : QString());
  add("introducedShopKey", isNew ? introduced.ShopKey() : QString());
  add("memberTypeKey", ASlip.MemberTypeKey());
  add("rankKey", ASlip.RankKey());
  add("jobKey", ASlip.JobKey());
  add("reasonKey", ASlip.ReasonKey());
  add("generationKey", ASlip.GenerationKey());
  add("memo", ASlip.Memo());
  add("tags", ASlip.Tags().AsString());
  add("workKeys", ASlip.GetDefineWorkKeys());
  add("summary", GetSummary(ASlip));
  add("deleted", ASlip.Deleted());
  add("updateKey", Account()->UpdateKey());
  row.AddDateTime(QStringLiteral("registerTime"), ASlip.RegisterTime());
  const QString sql = row.ComposedReplace(QStringLiteral("slip")) + QLatin1Char(';');
  StampSlip(ASlip);
  return sql;
}

int TSlipDatabase::SaveSlipCash(TSlip& ASlip) {
  if (ASlip.Paid() && ASlip.CashPayment() != 0) {
    TCashItem cash(ckSales);
    cash.ApplyShopParam(ASlip.ShopID(), ASlip.ShopKey());
    cash.SetDate(ASlip.Date());
    cash.SetTime(ASlip.PaidTime());
    cash.SetPriceValue(ASlip.CashPayment());
    cash.SetRelativeKey(ASlip.Key());
    cash.SetStaffKey(ASlip.StaffKey());
    cash.SetMemo(SlipCashMemoHead() + ASlip.Customer().Name() + QStringLiteral(")"));
    return StoreCashItem(cash);
  }
  ExecSQL(QStringLiteral("UPDATE cash SET deleted=1, updateKey=:UPDATEKEY, updateTime=NOW() "
                         "WHERE cashKind=1 AND memo LIKE :MEMO AND relativeKey=:KEY AND deleted=0"),
          {{QStringLiteral("UPDATEKEY"), Account()->UpdateKey()},
           {QStringLiteral("MEMO"), QString(SlipCashMemoHead() + QLatin1Char('%'))},
           {QStringLiteral("KEY"), ASlip.Key()}});
  return 0;
}

void TSlipDatabase::SaveSlipStock(TSlip& ASlip) {
  if (ASlip.Paid()) {
    SaveStockAdjustment(ASlip.Stock());
    return;
  }
  ExecSQL(QStringLiteral("UPDATE stock SET deleted=1, updateKey=:UPDATEKEY, updateTime=NOW() "
                         "WHERE relativeKind=2 AND relativeKey=:KEY AND deleted=0"),
          {{QStringLiteral("UPDATEKEY"), Account()->UpdateKey()},
           {QStringLiteral("KEY"), ASlip.Key()}});
}

int TSlipDatabase::SaveSlipPayment(TSlip& ASlip) {
  if (!ASlip.Paid()) return 0;
  std::unique_ptr<TPayment> payment = LoadSlipPayment(ASlip.Key());
  if (!payment && ASlip.Balance() > 0) payment = std::make_unique<TPayment>(ptAfter);
  if (!payment) return 0;
  payment->SetShopKey(ASlip.ShopKey());
  payment->SetPrice(ASlip.Balance());
  payment->SetReferenceType(QStringLiteral("SLIP"));
  payment->SetReferenceKey(ASlip.Key());
  payment->SetDate(ASlip.Date());
  if (ASlip.Balance() <= 0) {
    payment->SetStatus(psPaid);
    payment->SetCompleted(true);
  }
  payment->SetDeleted(false);
  SaveCustomerPayment(ASlip.Customer().Key(), *payment);
  return 0;
}

QStringList TSlipDatabase::SlipSaveLocks(const TSlip& ASlip, bool ANew) const {
  // Known before anything is sent, so a lock a writer turns out not to need is taken
  // too: each is held only until the commit.
  QStringList locks;
  if (ANew) locks << NumberLockName(SlipNumberDraw(ASlip.ShopID()));
  if (ASlip.Paid()) {
    // SaveSlipCash books a new entry for every save with a cash payment.
    if (ASlip.CashPayment() != 0) locks << NumberLockName(CashNumberDraw(ASlip.ShopID()));
    // A new slip's movement is made for its shop when it gets its number.
    const TStockAdjustment& stock = ASlip.Stock();
    if (stock.ID() < 1)
      locks << NumberLockName(StockNumberDraw(ANew ? ASlip.ShopID() : stock.ShopID()));
    // A balance is booked on the slip's payment record, a new one when it has none.
    if (ASlip.Balance() > 0) locks << NumberLockName(PaymentNumberDraw(ASlip.Customer().Key()));
  }
  if (ASlip.Customer().CustomerType() != ctFree && ASlip.Point().ID() < 1)
    locks << NumberLockName(PointNumberDraw(ASlip.Customer().Key()));
  return locks;
}

int TSlipDatabase::SaveSlip(TSlip& ASlip, bool ARebuildSummary) {
  // A line with more staff than shares exist stops the save before anything is sent.
  for (const TSlipItem* item : ASlip.Items()) GetStaffShareRate(0, item->StaffKeys().Count());
  TSlipSaveSnapshot snapshot(ASlip);
  std::optional<std::pair<qint32, TDateTime>> cashMessage;
  try {
    RunSave(ASlip.ID() <= 0, [&] {
      // A deadlock runs the save again from here: it starts from the slip as it came.
      snapshot.Restore();
      cashMessage.reset();
      const bool isNew = ASlip.ID() <= 0;
      const bool linkSource = isNew && !ASlip.SourceKey().isEmpty();
      // The delete step below locks the index gaps where this slip's cash, stock, payment
      // and point rows go, where a workstation holding one of those number locks may be
      // inserting: every number lock the save may need is taken before it.
      TakeLocks(SlipSaveLocks(ASlip, isNew));
      SaveNumbered(
          SlipNumberDraw(ASlip.ShopID()), isNew,
          [&](int AID) {
            AssignSlipID(ASlip, AID);
            if (AID != 0) ASlip.ResetStockParams();
          },
          [&] {
            QStringList details = {GetSaveSlipServicesSQL(ASlip), GetSaveSlipItemsSQL(ASlip),
                                   GetSaveSlipItemStaffsSQL(ASlip), GetSaveSlipApproachesSQL(ASlip),
                                   GetSaveSlipWorksSQL(ASlip)};
            if (ASlip.IsClaim()) details.append(GetSaveSlipClaimsSQL(ASlip));
            details.removeAll(QString());
            QString batch = GetSlipDeleteSQL(ASlip.Key(), true) + QStringLiteral(";\r\n") +
                            DropSlipDeleteRecordSQL(ASlip.Key()) + QStringLiteral(";\r\n") +
                            GetSaveSlipSQL(ASlip);
            for (const QString& statement : details) batch += QStringLiteral("\r\n") + statement;
            return batch;
          });
      StampSlip(ASlip);
      if (SaveSlipCash(ASlip) > 0) cashMessage = {ASlip.CashPayment(), ASlip.PaidTime().AsTime()};
      SaveSlipStock(ASlip);
      SaveSlipPayment(ASlip);
      SaveCustomerPoint(ASlip);
      AddSlipLog(ASlip, isNew ? 0 : 1);
      if (linkSource) UpdateSlipNextReserve(ASlip.SourceKey(), ASlip.Key(), QString());
      if (ASlip.Paid() && ARebuildSummary) {
        const QString customerKey = ASlip.Customer().Key();
        if (ASlip.Customer().CustomerType() != ctFree) {
          UpdateSlipChain(customerKey, 0);
          UpdateCustomerSummary(customerKey);
        }
        const QString& modified = ASlip.ModifiedCustomerKey();
        if (!modified.isEmpty() && modified != customerKey) {
          UpdateSlipChain(modified, 0);
          UpdateCustomerSummary(modified);
        }
      }
    });
  } catch (...) {
    snapshot.Restore();
    throw;
  }
  // The screens hear of the cash only once it is committed.
  if (cashMessage) BroadcastCash(cashMessage->first, cashMessage->second);
  return 0;
}

void TSlipDatabase::SaveSlipAndCustomer(TSlip& ASlip, bool ASaveCustomer) {
  // The slip's own save has returned when the customer's save or the commit fails: the
  // slip is put back here, so that it never keeps a number that was given back, and a
  // rerun after a deadlock draws again.
  TSlipSaveSnapshot snapshot(ASlip);
  // A customer read before rows were brought back is older than the database then.
  const bool isNew = ASlip.ID() <= 0 && (!ASaveCustomer || ASlip.Customer().ID() < 1);
  try {
    RunSave(isNew, [&] {
      snapshot.Restore();
      // The slip save locks rows of the customer's slips; the customer save after it would
      // then wait for a code lock that a workstation saving a customer of the shop holds
      // while it waits for those rows. Both lists come first, in the order every save keeps.
      QStringList locks;
      if (ASaveCustomer) locks = CustomerSaveLocks(ASlip.Customer());
      TakeLocks(locks + SlipSaveLocks(ASlip, ASlip.ID() <= 0));
      SaveSlip(ASlip, true);
      if (ASaveCustomer) SaveCustomer(ASlip.Customer());
    });
  } catch (...) {
    snapshot.Restore();
    throw;
  }
}

}  // namespace pelok
