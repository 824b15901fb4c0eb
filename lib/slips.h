#pragma once
// The sales slip: the record of one customer visit to one shop, from the reservation
// through the visit, the menus served and sold, the discounts and the payment to the
// departure. It carries a snapshot of its customer, its lines, the stock movement of its
// retail items, its point record, warnings and every total and tax figure. Its JSON text
// (with the customer nested in it) is what the slip history stores.
//
// The calculation and the operations that change amounts are TSlipCalculation
// (lib/slipcalc.h), which the members of the same names here run; the program-wide point
// rules and technique masks they use are declared there too.

#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "lib/baseobject.h"
#include "lib/customers.h"
#include "lib/datetime.h"
#include "lib/hmtime.h"
#include "lib/linememos.h"
#include "lib/masterkinds.h"
#include "lib/menutypes.h"
#include "lib/money.h"
#include "lib/objectlist.h"
#include "lib/points.h"
#include "lib/sliplines.h"
#include "lib/stocks.h"

namespace pelok {

class TShop;
class TStringList;

// Stored as ordinals (slip.status): keep the declared order.
enum TSlipState : int { ssReserve, ssNotVisit, ssVisited, ssWorking, ssPaid, ssLeaved };
constexpr int SlipStateCount = 6;
using TSlipStates = TEnumSet<TSlipState, SlipStateCount>;

// "予約中", "来店前", ...; empty text for a value outside the enumeration.
QString GetSlipStateCaption(TSlipState AValue);
// The actions of the slip history rows: 0 "新規作成", 1 "更新", 2 "削除", 3 "復元"; empty
// text for other codes.
QString GetSlipLogActionCaption(int AAction);

// The money settings of new slips, set at start-up from the shared settings; changing
// them affects only slips created afterwards. ResetProgramDefaults puts back
// rtNotRound, ftTrunc and tcmTotal.
extern TRoundType DefaultRoundType;
extern TFractionType DefaultFractionType;
extern TTaxCalcMethod DefaultTaxCalcMethod;
// The years the company-wide rebuilds of the visit chains look back, and the number of
// latest visits the customer summary averages over; set at start-up from the local
// settings. ResetProgramDefaults puts back 3 and 5.
extern int BackYearsForChain;
extern int LatestCount;

// The tax of a slip's lines per tax rate, in the order the rates first occur. Emptying
// keeps the storage, so a slip computed again and again does not allocate for it.
class TSlipTaxDetails {
 public:
  int Count() const { return int(FItems.size()); }
  double Rates(int Index) const { return FItems.at(size_t(Index)).first; }
  qint32 Taxes(int Index) const { return FItems.at(size_t(Index)).second; }
  bool Contains(double ARate) const;
  // The tax of the rate; 0 when the slip has no line of that rate.
  qint32 Value(double ARate) const;
  // The entry of the rate (created at 0) grows by ATax.
  void Add(double ARate, qint32 ATax);
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::pair<double, qint32>> FItems;
};

struct TTotalPaymentResult;

class TSlip : public TBaseObject,
              public TSlipTotalsHolder,
              public TVisitLinksHolder,
              public TWorkTotalsHolder {
  PELOK_ENTITY(TSlip)

 public:
  // Today's slip of a new customer, not yet visited, with the default money settings.
  TSlip();
  ~TSlip() override;

  // Zeroes the computed figures (totals, counts, work totals, tax tables and every
  // visit kind's totals); the inputs (lines, payments, discounts, keys, times, states)
  // stay.
  void Clear();
  // "伝票:00000123", or "新規伝票" for a slip without ID.
  QString GetDisplayName() const override;

  // Raises EApplicationError "店舗を割り当ててください" without a shop.
  void SetShop(const TShop* AValue);
  // ModifiedCustomerKey := the current customer's key (before the customer is replaced).
  void BackupCustomerKey();
  // VisitTime := ATime; the start, finish, paid and leave times to 00:00.
  void Visit(const THMTime& ATime);
  bool IsSlipType(TSlipType AType) const { return FSlipTypes.Contains(AType); }
  // The visit kind of the key (ignoring ASCII case); null when none.
  TSlipService* FindService(const QString& AKey) const;
  // The visit kind of PrimaryServiceKey, else the first; null without visit kinds.
  TSlipService* GetPrimaryService() const;
  // Whether some line belongs to the visit kind (keys compared exactly).
  bool HasServiceMenu(const QString& AServiceKey) const;
  // The largest number of staff on one line; 0 without lines.
  int GetMaxItemStaffCount() const;
  // The menu minutes of the technical lines (not times their count).
  int GetMenuMinutes() const;
  // The keys of the slip's own assigned work steps as comma text (slip.workKeys).
  QString GetDefineWorkKeys() const;
  // Whole days from Date to NextDate (0 unless the next visit is a later day) and from
  // LastDate to Date (0 unless the last visit is an earlier day).
  int GetNextDays() const;
  int GetLastDays() const;
  // Line sales and line tax of the tax type as the last Calc left them; 0 for ttNone.
  qint32 MenuTaxOfTaxType(TTaxType ATaxType) const;
  qint32 MenuTotalOfTaxType(TTaxType ATaxType) const;
  // Takes the customer's type, keys and sexuality into the slip (the reason key only
  // for a new customer); true when any of them differed.
  bool ResetCustomerParams();
  // "FREE", or the type word ("NEW", "RETURN", "FIXED", "LOST") followed by
  // ",BIRTHMONTH" in the customer's birth month and ",NEXT" with a next reservation.
  QString GetCustomerParams() const;
  // Rebuilds Stock as the outgoing movement of the stock-managed retail lines.
  void ResetStockParams();
  QString GetServiceInfo() const { return QString(); }
  QString GetMenuInfo() const { return QString(); }

  // The calculation and its steps, each run by a TSlipCalculation of this slip (see
  // there, lib/slipcalc.h).
  void Calc();
  void CheckSlipTypes();
  void CheckPaymentTypes();
  TPrice ApplyDiscount(const TDiscountItem& ADiscount);
  int ApplyTotalOff(int AOff, TMenuKind AKind, const TStringList* AServices);
  int ApplyTotalPercentOff(int APer, TMenuKind AKind, const TStringList* AServices);
  void ApplyAllItemPercentOff(int APer, TMenuKind AKind, const TStringList* AServices);
  TTotalPaymentResult ApplyTotalPayment(int APayment);
  void UpdatePoint();

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // --- properties -------------------------------------------------------------------
  int ShopID() const { return FShopID; }
  void SetShopID(int AValue) { FShopID = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  TSlipState Status() const { return FStatus; }
  void SetStatus(TSlipState AValue) { FStatus = AValue; }
  bool Paid() const { return GetPaid(); }
  bool GetPaid() const { return FStatus == ssPaid || FStatus == ssLeaved; }
  bool IsClaim() const { return GetIsClaim(); }
  bool GetIsClaim() const { return FSlipTypes.Contains(stClaim); }
  // Exactly one of stValid and stClaim afterwards.
  void SetIsClaim(bool AValue);
  TCustomer& Customer() { return *FCustomer; }
  const TCustomer& Customer() const { return *FCustomer; }
  // The slip's own customer copies AValue.
  void SetCustomer(const TCustomer& AValue);
  const QString& ModifiedCustomerKey() const { return FModifiedCustomerKey; }
  void SetModifiedCustomerKey(const QString& AValue) { FModifiedCustomerKey = AValue; }
  bool RegistCustomer() const { return FRegistCustomer; }
  void SetRegistCustomer(bool AValue) { FRegistCustomer = AValue; }
  TSlipServiceList& Services() { return FServices; }
  const TSlipServiceList& Services() const { return FServices; }
  TSlipItemList& Items() { return FItems; }
  const TSlipItemList& Items() const { return FItems; }
  TApproachList& Approaches() { return FApproaches; }
  const TApproachList& Approaches() const { return FApproaches; }
  TSlipWorkList& Works() { return FWorks; }
  const TSlipWorkList& Works() const { return FWorks; }
  TStockAdjustment& Stock() { return *FStock; }
  const TStockAdjustment& Stock() const { return *FStock; }
  TSlipClaimList& Claims() { return FClaims; }
  const TSlipClaimList& Claims() const { return FClaims; }
  const QString& ParentKey() const { return FParentKey; }
  void SetParentKey(const QString& AValue) { FParentKey = AValue; }
  const QString& PrimaryServiceKey() const { return FPrimaryServiceKey; }
  void SetPrimaryServiceKey(const QString& AValue) { FPrimaryServiceKey = AValue; }
  TDate Date() const { return FDate; }
  // Also TaxRate := the rate in force on that day.
  void SetDate(TDate AValue);
  const THMTime& VisitTime() const { return FVisitTime; }
  void SetVisitTime(const THMTime& AValue) { FVisitTime = AValue; }
  const THMTime& StartTime() const { return FStartTime; }
  void SetStartTime(const THMTime& AValue) { FStartTime = AValue; }
  const THMTime& FinishTime() const { return FFinishTime; }
  void SetFinishTime(const THMTime& AValue) { FFinishTime = AValue; }
  const THMTime& PaidTime() const { return FPaidTime; }
  void SetPaidTime(const THMTime& AValue) { FPaidTime = AValue; }
  const THMTime& LeaveTime() const { return FLeaveTime; }
  void SetLeaveTime(const THMTime& AValue) { FLeaveTime = AValue; }
  // Minutes from VisitTime to LeaveTime and from StartTime to FinishTime, across
  // midnight when the second lies before the first.
  int StayMinutes() const { return GetStayMinutes(); }
  int GetStayMinutes() const;
  int WorkingMinutes() const { return GetWorkingMinutes(); }
  int GetWorkingMinutes() const;
  const QString& StaffKey() const { return FStaffKey; }
  void SetStaffKey(const QString& AValue) { FStaffKey = AValue; }
  const QString& NamedStaffKey() const { return FNamedStaffKey; }
  void SetNamedStaffKey(const QString& AValue) { FNamedStaffKey = AValue; }
  const QString& MainStaffKey() const { return FMainStaffKey; }
  void SetMainStaffKey(const QString& AValue) { FMainStaffKey = AValue; }
  int ContinuousCount() const { return FContinuousCount; }
  void SetContinuousCount(int AValue) { FContinuousCount = AValue; }

  int PointOff() const { return FPointOff; }
  void SetPointOff(int AValue) { FPointOff = AValue; }
  int SpecialOff() const { return FSpecialOff; }
  void SetSpecialOff(int AValue) { FSpecialOff = AValue; }
  int Adjustment() const { return FAdjustment; }
  void SetAdjustment(int AValue) { FAdjustment = AValue; }
  const TPrice& SlipOff() const { return FSlipOff; }
  void SetSlipOff(const TPrice& AValue) { FSlipOff = AValue; }

  TPaymentTypes PaymentTypes() const { return FPaymentTypes; }
  void SetPaymentTypes(TPaymentTypes AValue) { FPaymentTypes = AValue; }
  TPaymentStatus PaymentStatus() const { return FPaymentStatus; }
  void SetPaymentStatus(TPaymentStatus AValue) { FPaymentStatus = AValue; }
  int Payment() const { return FPayment; }
  void SetPayment(int AValue) { FPayment = AValue; }
  int Received() const { return FReceived; }
  void SetReceived(int AValue) { FReceived = AValue; }
  // Change to hand back: Received - CashPayment.
  int BackMoney() const { return GetBackMoney(); }
  int GetBackMoney() const { return FReceived - FCashPayment; }
  int Balance() const { return FBalance; }
  void SetBalance(int AValue) { FBalance = AValue; }
  int CashPayment() const { return FCashPayment; }
  void SetCashPayment(int AValue) { FCashPayment = AValue; }
  int CreditPayment() const { return FCreditPayment; }
  void SetCreditPayment(int AValue) { FCreditPayment = AValue; }
  int GiftPayment() const { return FGiftPayment; }
  void SetGiftPayment(int AValue) { FGiftPayment = AValue; }
  int ElsePayment() const { return FElsePayment; }
  void SetElsePayment(int AValue) { FElsePayment = AValue; }
  int BeforePayment() const { return FBeforePayment; }
  void SetBeforePayment(int AValue) { FBeforePayment = AValue; }
  int AfterPayment() const { return FAfterPayment; }
  void SetAfterPayment(int AValue) { FAfterPayment = AValue; }
  const QString& CreditKey() const { return FCreditKey; }
  void SetCreditKey(const QString& AValue) { FCreditKey = AValue; }
  const QString& GiftKey() const { return FGiftKey; }
  void SetGiftKey(const QString& AValue) { FGiftKey = AValue; }
  const QString& ElseKey() const { return FElseKey; }
  void SetElseKey(const QString& AValue) { FElseKey = AValue; }
  const QString& BeforeKey() const { return FBeforeKey; }
  void SetBeforeKey(const QString& AValue) { FBeforeKey = AValue; }
  const QString& AfterKey() const { return FAfterKey; }
  void SetAfterKey(const QString& AValue) { FAfterKey = AValue; }
  TDateTime PaidDate() const { return FPaidDate; }
  void SetPaidDate(TDateTime AValue) { FPaidDate = AValue; }
  TOffType PointOffType() const { return FPointOffType; }
  void SetPointOffType(TOffType AValue) { FPointOffType = AValue; }
  TOffType SpecialOffType() const { return FSpecialOffType; }
  void SetSpecialOffType(TOffType AValue) { FSpecialOffType = AValue; }
  double TaxRate() const { return FTaxRate; }
  void SetTaxRate(double AValue) { FTaxRate = AValue; }
  TRoundType RoundType() const { return FRoundType; }
  void SetRoundType(TRoundType AValue) { FRoundType = AValue; }
  // The fraction rule under which the slip and its lines compute (DefaultFractionType for
  // a new slip); the program-wide CurrentFractionType plays no part.
  TFractionType FractionType() const { return FFractionType; }
  void SetFractionType(TFractionType AValue) { FFractionType = AValue; }
  TTaxCalcMethod TaxCalcMethod() const { return FTaxCalcMethod; }
  void SetTaxCalcMethod(TTaxCalcMethod AValue) { FTaxCalcMethod = AValue; }
  const QString& SlipStaffKey() const { return FSlipStaffKey; }
  void SetSlipStaffKey(const QString& AValue) { FSlipStaffKey = AValue; }
  TLockStatus LockStatus() const { return FLockStatus; }
  void SetLockStatus(TLockStatus AValue) { FLockStatus = AValue; }

  const QString& ReserveKey() const { return FReserveKey; }
  void SetReserveKey(const QString& AValue) { FReserveKey = AValue; }
  const QString& NextReserveKey() const { return FNextReserveKey; }
  void SetNextReserveKey(const QString& AValue) { FNextReserveKey = AValue; }
  const QString& NextReserveInfo() const { return FNextReserveInfo; }
  void SetNextReserveInfo(const QString& AValue) { FNextReserveInfo = AValue; }
  const QString& SourceKey() const { return FSourceKey; }
  void SetSourceKey(const QString& AValue) { FSourceKey = AValue; }
  TCustomerType CustomerType() const { return FCustomerType; }
  void SetCustomerType(TCustomerType AValue) { FCustomerType = AValue; }
  // The customer's sexuality at the visit (-1, 0 or 1).
  qint8 Sexuality() const { return FSexuality; }
  void SetSexuality(qint8 AValue) { FSexuality = AValue; }
  const QString& ReasonKey() const { return FReasonKey; }
  void SetReasonKey(const QString& AValue) { FReasonKey = AValue; }
  const QString& JobKey() const { return FJobKey; }
  void SetJobKey(const QString& AValue) { FJobKey = AValue; }
  const QString& MemberTypeKey() const { return FMemberTypeKey; }
  void SetMemberTypeKey(const QString& AValue) { FMemberTypeKey = AValue; }
  const QString& RankKey() const { return FRankKey; }
  void SetRankKey(const QString& AValue) { FRankKey = AValue; }
  const QString& GenerationKey() const { return FGenerationKey; }
  void SetGenerationKey(const QString& AValue) { FGenerationKey = AValue; }

  // The bitwise OR of the lines' aggregate masks.
  int Aggregates() const { return GetAggregates(); }
  int GetAggregates() const;
  int TechCount() const { return FTechCount; }
  void SetTechCount(int AValue) { FTechCount = AValue; }
  int ItemCount() const { return FItemCount; }
  void SetItemCount(int AValue) { FItemCount = AValue; }
  TSlipTypes SlipTypes() const { return FSlipTypes; }
  void SetSlipTypes(TSlipTypes AValue) { FSlipTypes = AValue; }
  bool IsMultiTaxType() const { return FIsMultiTaxType; }
  TTaxType MainTaxType() const { return FMainTaxType; }
  bool HasIrregularTaxRate() const { return FHasIrregularTaxRate; }
  const TSlipTaxDetails& TaxDetails() const { return FTaxDetails; }
  TLineMemoList& Warnings() { return *FWarnings; }
  const TLineMemoList& Warnings() const { return *FWarnings; }
  TPointHistory& Point() { return *FPoint; }
  const TPointHistory& Point() const { return *FPoint; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  friend class TSlipCalculation;

  qint32 FShopID = 0;
  QString FShopKey;
  TSlipState FStatus = ssNotVisit;
  std::unique_ptr<TCustomer> FCustomer;
  QString FModifiedCustomerKey;
  bool FRegistCustomer = false;
  TSlipServiceList FServices{true};
  TSlipItemList FItems{true};
  TApproachList FApproaches{true};
  TSlipWorkList FWorks{true};
  std::unique_ptr<TStockAdjustment> FStock;
  TSlipClaimList FClaims{true};
  QString FParentKey;
  QString FPrimaryServiceKey;
  TDate FDate = 0;
  THMTime FVisitTime;
  THMTime FStartTime;
  THMTime FFinishTime;
  THMTime FPaidTime;
  THMTime FLeaveTime;
  QString FStaffKey;
  QString FNamedStaffKey;
  QString FMainStaffKey;
  qint32 FContinuousCount = 0;
  qint32 FPointOff = 0;
  qint32 FSpecialOff = 0;
  qint32 FAdjustment = 0;
  TPrice FSlipOff;
  TPaymentTypes FPaymentTypes;
  TPaymentStatus FPaymentStatus = psNone;
  qint32 FPayment = 0;
  qint32 FReceived = 0;
  qint32 FBalance = 0;
  qint32 FCashPayment = 0;
  qint32 FCreditPayment = 0;
  qint32 FGiftPayment = 0;
  qint32 FElsePayment = 0;
  qint32 FBeforePayment = 0;
  qint32 FAfterPayment = 0;
  QString FCreditKey;
  QString FGiftKey;
  QString FElseKey;
  QString FBeforeKey;
  QString FAfterKey;
  TDateTime FPaidDate = 0;
  TOffType FPointOffType = otFromWithTax;
  TOffType FSpecialOffType = otFromWithTax;
  double FTaxRate = 0;
  TRoundType FRoundType;
  TFractionType FFractionType;
  TTaxCalcMethod FTaxCalcMethod;
  QString FSlipStaffKey;
  TLockStatus FLockStatus = lsUnlocked;
  QString FReserveKey;
  QString FNextReserveKey;
  QString FNextReserveInfo;
  QString FSourceKey;
  TCustomerType FCustomerType = ctNew;
  qint8 FSexuality = 0;
  QString FReasonKey;
  QString FJobKey;
  QString FMemberTypeKey;
  QString FRankKey;
  QString FGenerationKey;
  qint32 FTechCount = 0;
  qint32 FItemCount = 0;
  TSlipTypes FSlipTypes;
  bool FIsMultiTaxType = false;
  TTaxType FMainTaxType = ttNone;
  bool FHasIrregularTaxRate = false;
  TSlipTaxDetails FTaxDetails;
  std::unique_ptr<TLineMemoList> FWarnings;
  std::unique_ptr<TPointHistory> FPoint;
  // Per tax type (indexed by ordinal): line count, line sales and line tax.
  qint32 FTaxTypeCounts[TaxTypeCount] = {};
  qint32 FTaxTypeMenuSales[TaxTypeCount] = {};
  qint32 FTaxTypeMenuTaxs[TaxTypeCount] = {};
};

}  // namespace pelok
