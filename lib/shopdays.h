#pragma once
// One shop's operating data for one day (opening hours, open or closed, staff per
// service, sales rate, menu sheet, the register's morning coin counts), and a shop's
// default day for each kind of day. The shop keeps its defaults as one AsString text per
// kind of day, so that text is a stored format.

#include <QMap>
#include <QString>
#include <array>
#include <memory>

#include "lib/baseobject.h"
#include "lib/coincounts.h"
#include "lib/datetime.h"
#include "lib/hmtime.h"
#include "lib/money.h"

namespace pelok {

// Enumerations are stored as their ordinals: keep the order.
enum TStaffCountType : int { sctManual, sctTimecard, sctFixed };
// sdtSunday .. sdtSaturday are 1 .. 7, the weekday numbers of the whole program, so a
// date's DayOfWeek is its kind of day.
enum TShopDailyType : int {
  sdtGeneral,
  sdtSunday,
  sdtMonday,
  sdtTuesday,
  sdtWednesday,
  sdtThursday,
  sdtFriday,
  sdtSaturday,
  sdtHoliday
};

constexpr int StaffCountTypeCount = 3;
constexpr int ShopDailyTypeCount = 9;

// Staff working that day per service key (exact match). Ordered by key, so that the
// texts written from it are the same on every run.
using TStaffCounts = QMap<QString, double>;

// True on Saturdays and Sundays.
bool IsWeekend(TDateTime ADate);
// "標準", "日曜" .. "土曜", "祝日"; empty for a value outside the enumeration.
QString ShopDailyTypeToStr(TShopDailyType AType);

class TShopDailyData : public TBaseObject {
  PELOK_ENTITY(TShopDailyData)

 public:
  // Today, open from 0:00 to 0:00, sales rate 1.0, no staff, no coins, a default.
  TShopDailyData();

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  void ApplyShopParam(int AShopID, const QString& AShopKey);
  // EListError for a kind outside TMoneyKind.
  void SetCoinCount(TMoneyKind AKind, qint32 ACount);

  // "ShopID=1;ShopKey=1_1;OpenTime=1000;CloseTime=2000;SalesRate=1.0;Active=1;S1=2.50":
  // name=value pairs joined by ";", pairs with an empty value left out, a pair holding a
  // blank, a control character, '"' or ';' quoted. Date, IsWeekend, StaffCountType,
  // IsDefault and the coin counts are not part of it.
  QString AsString() const;
  // Reads the pairs (names ignoring case). ShopKey and MenuSheetKey become empty when
  // missing; the numbers keep their value when missing or not a number; the staff counts
  // are replaced by every other pair.
  void SetAsString(const QString& AValue);

  THMTime OpenTime() const { return FOpenTime; }
  void SetOpenTime(const THMTime& AValue) { FOpenTime = AValue; }
  TDate Date() const { return FDate; }
  // A different value also sets IsWeekend from the new date; the same value changes
  // nothing (a hand-set IsWeekend stays).
  void SetDate(TDate AValue);
  int ShopID() const { return FShopID; }
  void SetShopID(int AValue) { FShopID = AValue; }
  THMTime CloseTime() const { return FCloseTime; }
  void SetCloseTime(const THMTime& AValue) { FCloseTime = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  TStaffCounts& StaffCounts() { return FStaffCounts; }
  const TStaffCounts& StaffCounts() const { return FStaffCounts; }
  double SalesRate() const { return FSalesRate; }
  void SetSalesRate(double AValue) { FSalesRate = AValue; }
  bool Active() const { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }
  TStaffCountType StaffCountType() const { return FStaffCountType; }
  void SetStaffCountType(TStaffCountType AValue) { FStaffCountType = AValue; }
  bool IsWeekend() const { return FIsWeekend; }
  void SetIsWeekend(bool AValue) { FIsWeekend = AValue; }
  const QString& MenuSheetKey() const { return FMenuSheetKey; }
  void SetMenuSheetKey(const QString& AValue) { FMenuSheetKey = AValue; }
  const TCoinCounts& CoinCounts() const { return FCoinCounts; }
  void SetCoinCounts(const TCoinCounts& AValue) { FCoinCounts = AValue; }
  bool IsDefault() const { return FIsDefault; }
  void SetIsDefault(bool AValue) { FIsDefault = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  THMTime FOpenTime;
  TDate FDate = 0;
  qint32 FShopID = 0;
  THMTime FCloseTime;
  QString FShopKey;
  TStaffCounts FStaffCounts;
  double FSalesRate = 1.0;
  bool FActive = true;
  TStaffCountType FStaffCountType = sctManual;
  bool FIsWeekend = false;
  QString FMenuSheetKey;
  TCoinCounts FCoinCounts = ClearCoinCounts();
  bool FIsDefault = true;
};

// A shop's default day per kind of day. Every kind is always present, with a default
// or none; the defaults given to it are owned.
class TShopDailyDataDefs {
 public:
  TShopDailyDataDefs() = default;
  TShopDailyDataDefs(const TShopDailyDataDefs&) = delete;
  TShopDailyDataDefs& operator=(const TShopDailyDataDefs&) = delete;

  // The default of the kind; with ARecurse, the general default when the kind has none.
  // Null when there is none. EListError for a kind outside the enumeration.
  TShopDailyData* GetDef(TShopDailyType AType, bool ARecurse) const;
  // Takes AData over (null allowed) and frees the kind's previous default unless it is
  // AData itself. One object cannot serve two kinds (it would be freed twice): giving
  // the default of another kind raises EListError and changes nothing.
  void SetDef(TShopDailyType AType, TShopDailyData* AData);
  void SetDef(TShopDailyType AType, std::unique_ptr<TShopDailyData> AData);
  // Every kind back to none, freeing the defaults.
  void ClearDefs();

 private:
  std::array<std::unique_ptr<TShopDailyData>, ShopDailyTypeCount> FDefs;
};

}  // namespace pelok
