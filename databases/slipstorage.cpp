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
#include "databases/slipsqlvalues.h"
#include "databases/transactionscope.h"
#include "lib/cashitems.h"
#include "lib/clock.h"
#include "lib/customers.h"
#include "lib/points.h"
#include "lib/slips.h"
#include "lib/slipsummary.h"
#include "lib/stocks.h"

namespace pelok {

using namespace slipsql;

namespace {

QString Date(TDateTime AValue, bool AComma = true) {
  return TDatabase::sql_param(AValue, "yyyy-mm-dd", AComma);
}

QString Time(const THMTime& AValue) {
  return Int(int(AValue));
}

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
  QString flags;
  for (TSlipType type :
       {stValid, stClaim, stTech, stItem, stNamed, stIntroduced, stReserved, stNextReserved, stFree,
        stNew, stReturn, stFixed, stCut, stColor, stPerm, stTreatment, stStraight})
    flags += Flag(ASlip.IsSlipType(type));

  QString sql = QStringLiteral(
      "REPLACE INTO slip (companyID,shopID,slipID,shopKey,slipKey,parentKey,status,date,y,m,ym,"
      "dayOfWeek,customerShopID,customerID,customerKey,registCustomer,customerType,customerName,"
      "customerCode,sexuality,age,visitTime,startTime,finishTime,paidTime,leaveTime,stayMinutes,"
      "workMinutes,staffKey,namedStaffKey,mainStaffKey,continuousCount,primaryServiceKey,"
      "techPriceWithoutTax,techPriceTax,techPriceWithTax,itemPriceWithoutTax,itemPriceTax,"
      "itemPriceWithTax,totalPriceWithoutTax,totalPriceTax,totalPriceWithTax,techSalesWithoutTax,"
      "techSalesTax,techSalesWithTax,itemSalesWithoutTax,itemSalesTax,itemSalesWithTax,"
      "totalSalesWithoutTax,totalSalesTax,totalSalesWithTax,techOffWithoutTax,techOffWithTax,"
      "itemOffWithoutTax,itemOffWithTax,totalOffWithoutTax,totalOffWithTax,techCostWithoutTax,"
      "techCostWithTax,itemCostWithoutTax,itemCostWithTax,totalCostWithoutTax,totalCostWithTax,"
      "techProfitWithoutTax,techProfitWithTax,itemProfitWithoutTax,itemProfitWithTax,"
      "totalProfitWithoutTax,totalProfitWithTax,pointOff,specialOff,adjustment,slipOffWithoutTax,"
      "slipOffWithTax,payment,paymentStatus,paymentTypes,cashPayment,creditPayment,giftPayment,"
      "elsePayment,beforePayment,afterPayment,received,balance,creditKey,giftKey,elseKey,"
      "beforeKey,afterKey,paidDate,pointOffType,specialOffType,taxRate,roundType,fractionType,"
      "taxCalcMethod,slipStaffKey,lockStatus,sourceKey,reserveKey,nextReserveKey,nextReserveInfo,"
      "lastKey,lastDate,lastStaffKey,lastNamedStaffKey,lastDays,nextKey,nextDate,nextStaffKey,"
      "nextNamedStaffKey,nextDays,serviceCount,techCount,itemCount,isPaid,isValid,isClaim,isTech,"
      "isItem,isNamed,isIntroduced,isReserved,isNextReserved,isFree,isNew,isReturn,isFixed,isCut,"
      "isColor,isPerm,isTreatment,isStraight,aggregates,introducedKind,introducedCustomerKey,"
      "introducedStaffKey,introducedShopKey,memberTypeKey,rankKey,jobKey,reasonKey,generationKey,"
      "memo,tags,workKeys,summary,deleted,updateKey,registerTime,updateTime)\r\nVALUES(");
  sql += Int(Account()->CompanyID()) + Int(ASlip.ShopID()) + Int(ASlip.ID()) +
         Str(ASlip.ShopKey()) + Str(ASlip.Key()) + Str(ASlip.ParentKey()) +
         Int(int(ASlip.Status())) + Date(date) + Int(year) + Int(month) + Int(year * 100 + month) +
         Int(DayOfWeek(date)) + Int(customer.ShopID()) + Int(customer.ID()) + Str(customer.Key()) +
         Flag(ASlip.RegistCustomer()) + Int(int(ASlip.CustomerType())) + Str(customer.Name()) +
         Str(code) + Int(ASlip.Sexuality()) + Int(customer.Birthday().Age(date)) +
         Time(ASlip.VisitTime()) + Time(ASlip.StartTime()) + Time(ASlip.FinishTime()) +
         Time(ASlip.PaidTime()) + Time(ASlip.LeaveTime()) + Int(ASlip.StayMinutes()) +
         Int(ASlip.WorkingMinutes()) + Str(ASlip.StaffKey()) + Str(ASlip.NamedStaffKey()) +
         Str(ASlip.MainStaffKey()) + Int(ASlip.ContinuousCount()) + Str(ASlip.PrimaryServiceKey());
  sql += P3(ASlip.TechPrice()) + P3(ASlip.ItemPrice()) + P3(ASlip.TotalPrice()) +
         P3(ASlip.TechSales()) + P3(ASlip.ItemSales()) + P3(ASlip.TotalSales()) +
         P2(ASlip.TechOff()) + P2(ASlip.ItemOff()) + P2(ASlip.TotalOff()) + P2(ASlip.TechCost()) +
         P2(ASlip.ItemCost()) + P2(ASlip.TotalCost()) + P2(ASlip.TechProfit()) +
         P2(ASlip.ItemProfit()) + P2(ASlip.TotalProfit());
  sql += Int(ASlip.PointOff()) + Int(ASlip.SpecialOff()) + Int(ASlip.Adjustment()) +
         P2(ASlip.SlipOff()) + Int(ASlip.Payment()) + Int(int(ASlip.PaymentStatus())) +
         Int(PaymentTypesToInt(ASlip.PaymentTypes())) + Int(ASlip.CashPayment()) +
         Int(ASlip.CreditPayment()) + Int(ASlip.GiftPayment()) + Int(ASlip.ElsePayment()) +
         Int(ASlip.BeforePayment()) + Int(ASlip.AfterPayment()) + Int(ASlip.Received()) +
         Int(ASlip.Balance()) + Str(ASlip.CreditKey()) + Str(ASlip.GiftKey()) +
         Str(ASlip.ElseKey()) + Str(ASlip.BeforeKey()) + Str(ASlip.AfterKey()) +
         Date(ASlip.PaidDate()) + Int(int(ASlip.PointOffType())) +
         Int(int(ASlip.SpecialOffType())) + sql_param(ASlip.TaxRate(), true) +
         Int(int(ASlip.RoundType())) + Int(int(ASlip.FractionType())) +
         Int(int(ASlip.TaxCalcMethod())) + Str(ASlip.SlipStaffKey()) +
         Int(int(ASlip.LockStatus())) + Str(ASlip.SourceKey()) + Str(ASlip.ReserveKey()) +
         Str(ASlip.NextReserveKey()) + Str(ASlip.NextReserveInfo());
  sql += Str(ASlip.LastKey()) + Date(ASlip.LastDate()) + Str(ASlip.LastStaffKey()) +
         Str(ASlip.LastNamedStaffKey()) + Int(ASlip.GetLastDays()) + Str(ASlip.NextKey()) +
         Date(ASlip.NextDate()) + Str(ASlip.NextStaffKey()) + Str(ASlip.NextNamedStaffKey()) +
         Int(ASlip.GetNextDays()) + Int(ASlip.Services().Count()) + Int(ASlip.TechCount()) +
         Int(ASlip.ItemCount()) + Flag(ASlip.Paid()) + flags + Int(ASlip.Aggregates());
  const TIntroduced& introduced = customer.Introduced();
  sql += Int(isNew ? int(introduced.Kind()) : 0) +
         Str(isNew ? introduced.CustomerKey() : QString()) +
         Str(isNew ? introduced.StaffKey() : QString()) +
         Str(isNew ? introduced.ShopKey() : QString()) + Str(ASlip.MemberTypeKey()) +
         Str(ASlip.RankKey()) + Str(ASlip.JobKey()) + Str(ASlip.ReasonKey()) +
         Str(ASlip.GenerationKey()) + Str(ASlip.Memo()) + Str(ASlip.Tags().AsString()) +
         Str(ASlip.GetDefineWorkKeys()) + Str(GetSummary(ASlip)) + Flag(ASlip.Deleted()) +
         Str(Account()->UpdateKey()) +
         sql_param(ASlip.RegisterTime(), "yyyy-mm-dd hh:nn:ss", true) + QStringLiteral("NOW() );");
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
    cash.SetMemo(QStringLiteral("伝票の売上として(") + ASlip.Customer().Name() +
                 QStringLiteral(")"));
    return StoreCashItem(cash);
  }
  ExecSQL(QStringLiteral("UPDATE cash SET deleted=1, updateKey=:UPDATEKEY, updateTime=NOW() "
                         "WHERE cashKind=1 AND relativeKey=:KEY AND deleted=0"),
          {{QStringLiteral("UPDATEKEY"), Account()->UpdateKey()},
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
    RunInTransaction([&] {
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

}  // namespace pelok
