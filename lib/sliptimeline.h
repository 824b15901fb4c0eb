#pragma once
// The small companions of a sales slip: the compact form in which the reservation
// timeline shows a slip (TSlipTimeLineData), the proposal for a customer's next
// reservation (TNextReserve), one row of the slip lists (TSlipListData with its visit
// kinds) and the message that screens exchange when a slip is added, changed or deleted
// (TSlipMessageData, made by BuildMessageData).

#include <QString>
#include <memory>

#include "lib/baseobject.h"
#include "lib/customers.h"
#include "lib/datetime.h"
#include "lib/hmtime.h"
#include "lib/money.h"
#include "lib/objectlist.h"
#include "lib/sliplines.h"
#include "lib/slips.h"
#include "lib/stringlist.h"
#include "lib/timeranges.h"

namespace pelok {

// The length of a proposed next visit in minutes when nothing else says so; set at
// start-up from the local settings, 60 after ResetProgramDefaults.
extern int DefaultNextReserveMinutes;
// How many months ahead the slip editor proposes a next visit (a new proposal itself is
// dated today); set at start-up from the local settings, 1 after ResetProgramDefaults.
extern int DefaultNextReserveMonths;

// A slip as the reservation timeline shows it. Its ID and key are the slip's, its memo
// the slip's memo.
class TSlipTimeLineData : public TBaseObject {
  PELOK_ENTITY(TSlipTimeLineData)

 public:
  TSlipTimeLineData();
  explicit TSlipTimeLineData(const TSlip& ASlip);
  ~TSlipTimeLineData() override;

  // Takes the slip's figures (ItemsInfo is left alone). A slip without visit kinds gives
  // an empty PrimaryServiceKey.
  void ApplySlip(const TSlip& ASlip);

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  int ShopID() const { return FShopID; }
  void SetShopID(int AValue) { FShopID = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  TSlipState Status() const { return FStatus; }
  void SetStatus(TSlipState AValue) { FStatus = AValue; }
  TDate Date() const { return FDate; }
  void SetDate(TDate AValue) { FDate = AValue; }
  // Visit time to leave time.
  TTimeRange& Range() { return *FRange; }
  const TTimeRange& Range() const { return *FRange; }
  const QString& CustomerKey() const { return FCustomerKey; }
  void SetCustomerKey(const QString& AValue) { FCustomerKey = AValue; }
  const QString& CustomerInfo() const { return FCustomerInfo; }
  void SetCustomerInfo(const QString& AValue) { FCustomerInfo = AValue; }
  const QString& StaffKey() const { return FStaffKey; }
  void SetStaffKey(const QString& AValue) { FStaffKey = AValue; }
  const QString& NamedStaffKey() const { return FNamedStaffKey; }
  void SetNamedStaffKey(const QString& AValue) { FNamedStaffKey = AValue; }
  TTechTypes TechTypes() const { return FTechTypes; }
  void SetTechTypes(TTechTypes AValue) { FTechTypes = AValue; }
  int Aggregates() const { return FAggregates; }
  void SetAggregates(int AValue) { FAggregates = AValue; }
  const QString& PrimaryServiceKey() const { return FPrimaryServiceKey; }
  void SetPrimaryServiceKey(const QString& AValue) { FPrimaryServiceKey = AValue; }
  const QString& ReserveKey() const { return FReserveKey; }
  void SetReserveKey(const QString& AValue) { FReserveKey = AValue; }
  // The menu names, one per line.
  const QString& ItemsInfo() const { return FItemsInfo; }
  void SetItemsInfo(const QString& AValue) { FItemsInfo = AValue; }
  const QString& CustomerParams() const { return FCustomerParams; }
  void SetCustomerParams(const QString& AValue) { FCustomerParams = AValue; }
  // The slip's warning messages, each followed by CR LF.
  const QString& Warning() const { return FWarning; }
  void SetWarning(const QString& AValue) { FWarning = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  qint32 FShopID = 0;
  QString FShopKey;
  TSlipState FStatus = ssVisited;
  TDate FDate = 0;
  std::unique_ptr<TTimeRange> FRange;
  QString FCustomerKey;
  QString FCustomerInfo;
  QString FStaffKey;
  QString FNamedStaffKey;
  TTechTypes FTechTypes;
  qint32 FAggregates = 0;
  QString FPrimaryServiceKey;
  QString FReserveKey;
  QString FItemsInfo;
  QString FCustomerParams;
  QString FWarning;
};

// How the menus of a proposed next visit are given. Stored as the ordinal.
enum TNextMenuType : int { nmtSame, nmtManual, nmtUnknown };
constexpr int NextMenuTypeCount = 3;

// The proposal for a customer's next reservation.
class TNextReserve : public TBaseObject {
  PELOK_ENTITY(TNextReserve)

 public:
  // Today at the current hour and minute, lasting DefaultNextReserveMinutes.
  TNextReserve();
  ~TNextReserve() override;

  // Minutes := AValue and LeaveTime := VisitTime moved on by it (across midnight).
  void SetMinutes(int AValue);
  // Each stores the time and recomputes Minutes; the other time stays.
  void SetVisitTime(const THMTime& AValue);
  void SetLeaveTime(const THMTime& AValue);
  // LeaveTime - VisitTime in minutes when the leave time is later; otherwise
  // DefaultNextReserveMinutes.
  int CalcMinutes() const;
  // "2024年3月5日(火) 10:00～".
  QString GetInformation() const override;

  // The proposal as name=value lines (the list is cleared first) and back. Reading never
  // fails: numbers that are no numbers read as 0, a date that is no date is left as it
  // was, and the times and Minutes are taken as they stand, without recomputing.
  void SaveToStrings(TStringList& AData) const;
  void LoadFromStrings(const TStringList& AData);

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  int ShopID() const { return FShopID; }
  void SetShopID(int AValue) { FShopID = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime AValue) { FDate = AValue; }
  const THMTime& VisitTime() const { return FVisitTime; }
  const THMTime& LeaveTime() const { return FLeaveTime; }
  int Minutes() const { return FMinutes; }
  const QString& StaffKey() const { return FStaffKey; }
  void SetStaffKey(const QString& AValue) { FStaffKey = AValue; }
  bool IsNamed() const { return FIsNamed; }
  void SetIsNamed(bool AValue) { FIsNamed = AValue; }
  TNextMenuType MenuType() const { return FMenuType; }
  void SetMenuType(TNextMenuType AValue) { FMenuType = AValue; }
  // The menus of nmtManual.
  TStringList& MenuKeys() { return FMenuKeys; }
  const TStringList& MenuKeys() const { return FMenuKeys; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  qint32 FShopID = 0;
  QString FShopKey;
  TDateTime FDate = 0;
  THMTime FVisitTime;
  THMTime FLeaveTime;
  qint32 FMinutes = 0;
  QString FStaffKey;
  bool FIsNamed = false;
  TNextMenuType FMenuType = nmtSame;
  TStringList FMenuKeys;
};

// One visit kind of a listed slip.
class TSlipListServiceData {
 public:
  qint32 ServiceID = 0;
  QString ServiceKey;
  QString ServiceName;
  TCustomerType CustomerType = ctFree;
  QString StaffKey;
  QString StaffName;
  bool IsNamed = false;
};

// One row of the slip lists, filled from the slip row and its summary.
class TSlipListData {
 public:
  TSlipListData() = default;
  TSlipListData(const TSlipListData&) = delete;
  TSlipListData& operator=(const TSlipListData&) = delete;

  // The first visit kind whose key equals AKey exactly (case matters); null when none.
  TSlipListServiceData* FindService(const QString& AKey) const;

  QString SlipKey;
  TSlipState Status = ssReserve;
  THMTime VisitTime;
  THMTime LeaveTime;
  qint32 SlipID = 0;
  QString CustomerCode;
  QString CustomerKey;
  QString CustomerName;
  QString CustomerImages;
  QString CustomerShop;
  QString CustomerShopKey;
  QString CustomerParams;
  TObjectList<TSlipListServiceData> Services{true};
  TPrice TechSales;
  TPrice ItemSales;
  TPrice TotalSales;
  TPaymentTypes PaymentTypes;
  QString creditKey;
  QString giftKey;
  bool IsClaim = false;
  // The names of the menus (of the complaint entries for a complaint slip), each
  // followed by a blank.
  QString MenuMemo;
  QString ReasonKey;
  bool Deleted = false;
  // pointOff + specialOff of the slip row.
  qint64 SlipOff = 0;
};

enum TSlipMessageKind : int { smkAdd, smkUpdated, smkDeleted };

// What screens tell each other about a slip that was added, changed or deleted.
struct TSlipMessageData {
  TSlipMessageKind MessageKind = smkAdd;
  QString ShopKey;
  QString SlipKey;
  TDateTime Date = 0;
  QString CustomerKey;
  QString CustomerName;
};

TSlipMessageData BuildMessageData(const TSlip& ASlip, TSlipMessageKind AKind);

}  // namespace pelok
