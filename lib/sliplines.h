#pragma once
// The lines of a sales slip: the menus sold or performed (TSlipItem), the part of the
// slip that belongs to one visit kind (TSlipService), the work steps done (TSlipWork),
// the sales approaches made (TApproach) and the complaint entries of a complaint slip
// (TSlipClaim); with the slip types that classify a slip and each of its visit kinds.
// Each line is a copy of the master it was made from, taken at the time of sale, plus
// what happened on this visit.

#include <QString>

#include "lib/baseobject.h"
#include "lib/customers.h"
#include "lib/hmtime.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/money.h"
#include "lib/objectlist.h"
#include "lib/sliptotals.h"
#include "lib/stringlist.h"

namespace pelok {

class TSlip;

// Stored as ordinals and bit masks: keep the declared order.
enum TSlipType : int {
  stValid,
  stClaim,
  stTech,
  stItem,
  stNamed,
  stIntroduced,
  stReserved,
  stNextReserved,
  stFree,
  stNew,
  stReturn,
  stFixed,
  stCut,
  stColor,
  stPerm,
  stTreatment,
  stStraight
};
enum TApproachKind : int { akNew, akContinue };

constexpr int SlipTypeCount = 17;
constexpr int ApproachKindCount = 2;

using TSlipTypes = TEnumSet<TSlipType, SlipTypeCount>;
// The technique types are the slip types stCut .. stStraight; a set of them is a slip
// type set holding only those members, so its bits are 12 to 16.
using TTechType = TSlipType;
using TTechTypes = TSlipTypes;
constexpr TTechType FirstTechType = stCut;
constexpr TTechType LastTechType = stStraight;
constexpr int TechTypeCount = LastTechType - FirstTechType + 1;

// "有効", "クレーム", ...; "新規", "継続". Empty text for a value outside the enumeration.
QString GetSlipTypeCaption(TSlipType AValue);
QString GetApproachKindCaption(TApproachKind AValue);

// Bit n (2^n) for the member of ordinal n. IntToSlipTypes takes bits 0 to 16,
// IntToTechTypes bits 12 to 16 only; other bits are ignored. Both return the number of
// members taken.
int SlipTypesToInt(TSlipTypes AValue);
int IntToSlipTypes(int AValue, TSlipTypes& ATypes);
int IntToTechTypes(int AValue, TTechTypes& ATypes);

// A work step done on a slip: a copy of the work master and who did it. It counts in
// the work totals only while StaffKey is set.
class TSlipWork : public TWork {
  PELOK_ENTITY(TSlipWork)

 public:
  TSlipWork();
  ~TSlipWork() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  const QString& StaffKey() const { return FStaffKey; }
  void SetStaffKey(const QString& AValue) { FStaffKey = AValue; }
  bool IsNamed() const { return FIsNamed; }
  void SetIsNamed(bool AValue) { FIsNamed = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  QString FStaffKey;
  bool FIsNamed = false;
};

// A menu recommended to the customer, with its outcome.
class TApproach : public TSaleMenu {
  PELOK_ENTITY(TApproach)

 public:
  TApproach();
  ~TApproach() override;

  // StaffKey empty, Count 1, Sales zero; Success and APKind stay.
  void Clear();

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  bool Success() const { return FSuccess; }
  void SetSuccess(bool AValue) { FSuccess = AValue; }
  int Count() const { return FCount; }
  void SetCount(int AValue) { FCount = AValue; }
  const TPrice& Sales() const { return FSales; }
  void SetSales(const TPrice& AValue) { FSales = AValue; }
  TApproachKind APKind() const { return FApKind; }
  void SetAPKind(TApproachKind AValue) { FApKind = AValue; }
  const QString& StaffKey() const { return FStaffKey; }
  void SetStaffKey(const QString& AValue) { FStaffKey = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  bool FSuccess = true;
  qint32 FCount = 1;
  TPrice FSales;
  TApproachKind FApKind = akNew;
  QString FStaffKey;
};

using TSlipWorkList = TObjectList<TSlipWork>;
using TApproachList = TObjectList<TApproach>;
using TWorkList = TObjectList<TWork>;

// The work figures of the steps assigned to staff (a step without staff does not count):
// minutes, points and the price of the work. Lines, complaint entries and slips add them
// up.
struct TWorkTotals {
  qint32 Minutes = 0;
  double Point = 0;
  TPrice Price;

  void Clear() { *this = TWorkTotals(); }
  // Adds each step of AWorks that is assigned to a staff member, in list order.
  void AddAssigned(const TSlipWorkList& AWorks);
  TWorkTotals& operator+=(const TWorkTotals& A);
  bool operator==(const TWorkTotals& A) const = default;
};

// The work figures as the properties of their owner (TSlipItem, TSlipClaim, TSlip).
class TWorkTotalsHolder {
 public:
  const TWorkTotals& WorkTotals() const { return FWork; }
  void SetWorkTotals(const TWorkTotals& AValue) { FWork = AValue; }
  int WorkMinutes() const { return FWork.Minutes; }
  void SetWorkMinutes(int AValue) { FWork.Minutes = AValue; }
  double WorkPoint() const { return FWork.Point; }
  void SetWorkPoint(double AValue) { FWork.Point = AValue; }
  const TPrice& WorkPrice() const { return FWork.Price; }
  void SetWorkPrice(const TPrice& AValue) { FWork.Price = AValue; }

 protected:
  TWorkTotals FWork;
};

// Another visit of the same customer that a slip or a visit kind refers to (the previous
// or the next one): its key, day, staff and named staff.
struct TVisitLink {
  QString Key;
  TDate Date = 0;
  QString StaffKey;
  QString NamedStaffKey;

  bool operator==(const TVisitLink& A) const = default;
};

// The previous and the next visit as the properties of their owner (TSlip, TSlipService).
class TVisitLinksHolder {
 public:
  const QString& LastKey() const { return FLastVisit.Key; }
  void SetLastKey(const QString& AValue) { FLastVisit.Key = AValue; }
  TDate LastDate() const { return FLastVisit.Date; }
  void SetLastDate(TDate AValue) { FLastVisit.Date = AValue; }
  const QString& LastStaffKey() const { return FLastVisit.StaffKey; }
  void SetLastStaffKey(const QString& AValue) { FLastVisit.StaffKey = AValue; }
  const QString& LastNamedStaffKey() const { return FLastVisit.NamedStaffKey; }
  void SetLastNamedStaffKey(const QString& AValue) { FLastVisit.NamedStaffKey = AValue; }
  const QString& NextKey() const { return FNextVisit.Key; }
  void SetNextKey(const QString& AValue) { FNextVisit.Key = AValue; }
  TDate NextDate() const { return FNextVisit.Date; }
  void SetNextDate(TDate AValue) { FNextVisit.Date = AValue; }
  const QString& NextStaffKey() const { return FNextVisit.StaffKey; }
  void SetNextStaffKey(const QString& AValue) { FNextVisit.StaffKey = AValue; }
  const QString& NextNamedStaffKey() const { return FNextVisit.NamedStaffKey; }
  void SetNextNamedStaffKey(const QString& AValue) { FNextVisit.NamedStaffKey = AValue; }

 protected:
  enum TVisitLinkKind { vlLast, vlNext };
  // The four members of one visit in AOwner's JSON object, named after which visit it is
  // ("LastKey", "LastDate", "LastStaffKey", "LastNamedStaffKey"; "Next..." likewise).
  void WriteVisitJson(const TBaseObject& AOwner, TVisitLinkKind AKind) const;
  void ReadVisitJson(const TBaseObject& AOwner, TVisitLinkKind AKind);

  TVisitLink FLastVisit;
  TVisitLink FNextVisit;
};

// One menu line of a slip. The line's figures follow the fraction type and tax rate of
// its slip (Slip, not owned).
class TSlipItem : public TSaleMenu, public TWorkTotalsHolder {
  PELOK_ENTITY(TSlipItem)

 public:
  TSlipItem();
  // A line of ASlip: the slip makes its lines this way.
  explicit TSlipItem(TSlip* ASlip);
  ~TSlipItem() override;

  // A new approach holding the line's menu, count and sales (akNew, successful, no
  // staff), appended to Approaches; the line keeps it.
  TApproach* AddApproach();
  // Works := one step per WorkKeys entry found in AWorkList (key ignoring ASCII case),
  // in WorkKeys order, none assigned to staff; keys not found are skipped.
  void RebuildWorks(const TWorkList& AWorkList);
  // Drops every StaffKeys line whose staff key (the text before the first "=") is empty.
  void PackStaffKeys();
  // A non-empty StaffKeys line without "=" gains the flag "=0" (not named).
  void CheckNamed();
  // Recomputes TotalPrice, Sales, Profit and the work totals (and the price split of a
  // line without tax included), whole yen under AFractionType.
  void Calc(TFractionType AFractionType);
  // The same under the slip's fraction type; a line without a slip takes the program's
  // CurrentFractionType, read here once (as a line computed on its own always has).
  void Calc();

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  int Count() const { return FCount; }
  void SetCount(int AValue) { FCount = AValue; }
  const TPrice& Off() const { return FOff; }
  void SetOff(const TPrice& AValue) { FOff = AValue; }
  TApproachList& Approaches() { return FApproaches; }
  const TApproachList& Approaches() const { return FApproaches; }
  TSlipWorkList& Works() { return FWorks; }
  const TSlipWorkList& Works() const { return FWorks; }
  // "staffKey=1" (named by the customer) or "staffKey=0", in serving order.
  TStringList& StaffKeys() { return FStaffKeys; }
  const TStringList& StaffKeys() const { return FStaffKeys; }
  const TPrice& Sales() const { return FSales; }
  void SetSales(const TPrice& AValue) { FSales = AValue; }
  const TPrice& TotalPrice() const { return FTotalPrice; }
  void SetTotalPrice(const TPrice& AValue) { FTotalPrice = AValue; }
  const TPrice& Profit() const { return FProfit; }
  void SetProfit(const TPrice& AValue) { FProfit = AValue; }
  TSlip* Slip() const { return FSlip; }
  void SetSlip(TSlip* AValue) { FSlip = AValue; }
  TTechTypes TechTypes() const { return FTechTypes; }
  void SetTechTypes(TTechTypes AValue) { FTechTypes = AValue; }
  // A line read back from storage keeps the rate it was stored with (the rate its stored
  // figures were priced at) while it is not re-priced; a line made from a menu, or released,
  // is taxed by today's rule (TTax::LineRate). A rate of 0 is never kept.
  bool KeepsRate() const { return FKeepsRate; }
  void KeepStoredRate() { FKeepsRate = TaxRate() > 0; }
  void ReleaseRate() { FKeepsRate = false; }
  // The line's kind, the rate of its menu: 0 for the standard rate of the slip's day, else a
  // rate of its own (a reduced rate). Copied from the menu the line is made from or read
  // with; the stored rate cannot tell it, as a standard line stores the rate of its day.
  double MenuRate() const { return FMenuRate; }
  void SetMenuRate(double AValue) { FMenuRate = AValue; }
  // The slip moved to another day: a tax-exclusive line takes that day's standard rate or,
  // being of a rate of its own, that rate (by today's rule, TTax::LineRate), and keeps it.
  void TakeRateOfDay();

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  qint32 FCount = 1;
  TPrice FOff;
  TApproachList FApproaches{true};
  TSlipWorkList FWorks{true};
  TStringList FStaffKeys;
  TPrice FSales;
  TPrice FTotalPrice;
  TPrice FProfit;
  TSlip* FSlip = nullptr;
  TTechTypes FTechTypes;
  bool FKeepsRate = false;
  double FMenuRate = 0;
};

// The part of a slip that belongs to one visit kind: a copy of the visit-kind master
// with its staff, customer type, work times, totals and the links to the customer's
// previous and next visit.
class TSlipService : public TService, public TSlipTotalsHolder, public TVisitLinksHolder {
  PELOK_ENTITY(TSlipService)

 public:
  TSlipService();
  ~TSlipService() override;

  // The sixteen price totals to zero; TechCount, ItemCount, LastDays and NextDays to 0.
  void Clear();
  // Adds a line of the visit kind: its unit price, sales and discount to the totals
  // (TotalSales grows with the sales) and ACount to the line count of its kind.
  void AddLine(TMenuKind AKind, int ACount, const TPrice& APrice, const TPrice& ASales,
               const TPrice& AOff);
  bool IsSlipType(TSlipType AType) const { return FSlipTypes.Contains(AType); }

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  const QString& StaffKey() const { return FStaffKey; }
  void SetStaffKey(const QString& AValue) { FStaffKey = AValue; }
  const QString& MainStaffKey() const { return FMainStaffKey; }
  void SetMainStaffKey(const QString& AValue) { FMainStaffKey = AValue; }
  const QString& NamedStaffKey() const { return FNamedStaffKey; }
  void SetNamedStaffKey(const QString& AValue) { FNamedStaffKey = AValue; }
  TCustomerType CustomerType() const { return FCustomerType; }
  void SetCustomerType(TCustomerType AValue) { FCustomerType = AValue; }
  bool IsNamed() const { return FIsNamed; }
  void SetIsNamed(bool AValue) { FIsNamed = AValue; }
  bool IsClaim() const { return FIsClaim; }
  void SetIsClaim(bool AValue) { FIsClaim = AValue; }
  const THMTime& StartTime() const { return FStartTime; }
  void SetStartTime(const THMTime& AValue) { FStartTime = AValue; }
  const THMTime& FinishTime() const { return FFinishTime; }
  void SetFinishTime(const THMTime& AValue) { FFinishTime = AValue; }
  // Minutes from StartTime to FinishTime, across midnight when the finish lies before.
  int WorkMinutes() const { return GetWorkMinutes(); }
  int GetWorkMinutes() const;
  int ContinuousCount() const { return FContinuousCount; }
  void SetContinuousCount(int AValue) { FContinuousCount = AValue; }
  bool IsPrimary() const { return FIsPrimary; }
  void SetIsPrimary(bool AValue) { FIsPrimary = AValue; }

  const QString& ReserveKey() const { return FReserveKey; }
  void SetReserveKey(const QString& AValue) { FReserveKey = AValue; }
  const QString& NextReserveKey() const { return FNextReserveKey; }
  void SetNextReserveKey(const QString& AValue) { FNextReserveKey = AValue; }
  const QString& ReasonKey() const { return FReasonKey; }
  void SetReasonKey(const QString& AValue) { FReasonKey = AValue; }
  int TechCount() const { return FTechCount; }
  void SetTechCount(int AValue) { FTechCount = AValue; }
  int ItemCount() const { return FItemCount; }
  void SetItemCount(int AValue) { FItemCount = AValue; }

  const QString& LastSlipKey() const { return FLastSlipKey; }
  void SetLastSlipKey(const QString& AValue) { FLastSlipKey = AValue; }
  int LastDays() const { return FLastDays; }
  void SetLastDays(int AValue) { FLastDays = AValue; }
  const QString& NextSlipKey() const { return FNextSlipKey; }
  void SetNextSlipKey(const QString& AValue) { FNextSlipKey = AValue; }
  int NextDays() const { return FNextDays; }
  void SetNextDays(int AValue) { FNextDays = AValue; }

  TSlipTypes SlipTypes() const { return FSlipTypes; }
  void SetSlipTypes(TSlipTypes AValue) { FSlipTypes = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  QString FStaffKey;
  QString FMainStaffKey;
  QString FNamedStaffKey;
  TCustomerType FCustomerType = ctNew;
  bool FIsNamed = false;
  bool FIsClaim = false;
  THMTime FStartTime;
  THMTime FFinishTime;
  qint32 FContinuousCount = 0;
  bool FIsPrimary = false;
  QString FReserveKey;
  QString FNextReserveKey;
  QString FReasonKey;
  qint32 FTechCount = 0;
  qint32 FItemCount = 0;
  QString FLastSlipKey;
  qint32 FLastDays = 0;
  QString FNextSlipKey;
  qint32 FNextDays = 0;
  TSlipTypes FSlipTypes;
};

// A complaint entry of a complaint slip: a copy of the complaint master, the menu
// concerned and the work steps of the redo.
class TSlipClaim : public TClaim, public TWorkTotalsHolder {
  PELOK_ENTITY(TSlipClaim)

 public:
  TSlipClaim();
  ~TSlipClaim() override;

  // WorkMinutes, WorkPoint and WorkPrice to 0.
  void ClearWorkParams();
  // As TSlipItem::RebuildWorks, from the entry's WorkKeys.
  void RebuildWorks(const TWorkList& AWorkList);

  void Assign(const TObject* Source) override;
  // The entry's own fields and work steps only: entries made from different complaint
  // masters compare equal when what happened on the slip is the same.
  bool Equals(const TObject* Obj) const override;

  TSlipWorkList& Works() { return FWorks; }
  const TSlipWorkList& Works() const { return FWorks; }
  TMenuKind MenuKind() const { return FMenuKind; }
  void SetMenuKind(TMenuKind AValue) { FMenuKind = AValue; }
  const TPrice& Price() const { return FPrice; }
  void SetPrice(const TPrice& AValue) { FPrice = AValue; }
  int Count() const { return FCount; }
  void SetCount(int AValue) { FCount = AValue; }
  const QString& MenuKey() const { return FMenuKey; }
  void SetMenuKey(const QString& AValue) { FMenuKey = AValue; }
  const QString& StaffKey() const { return FStaffKey; }
  void SetStaffKey(const QString& AValue) { FStaffKey = AValue; }
  const QString& SourceKey() const { return FSourceKey; }
  void SetSourceKey(const QString& AValue) { FSourceKey = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TSlipWorkList FWorks{true};
  TMenuKind FMenuKind = mkTech;
  TPrice FPrice;
  qint32 FCount = 1;
  QString FMenuKey;
  QString FStaffKey;
  QString FSourceKey;
};

using TSlipItemList = TObjectList<TSlipItem>;
using TSlipServiceList = TObjectList<TSlipService>;
using TSlipClaimList = TObjectList<TSlipClaim>;

}  // namespace pelok
