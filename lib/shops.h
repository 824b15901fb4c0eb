#pragma once
// The shop (a salon or an office): its kind and state, the visit kinds it offers, its
// regular closing days and its default day settings per kind of day. The day settings
// are stored as one text (DailyDefsToString) in the shop's row.

#include <QString>
#include <memory>

#include "lib/calendars.h"
#include "lib/contacts.h"
#include "lib/datetime.h"
#include "lib/money.h"
#include "lib/shopdays.h"
#include "lib/stringlist.h"

namespace pelok {

// Stored as ordinals (sets as bit masks): keep the declared order.
enum TShopKind : int { skOffice, skBeauty, skBarber, skMultiple, skElse };
enum TShopStatus : int { ssBeforeOpen, ssOpened, ssClosed };

constexpr int ShopKindCount = 5;
constexpr int ShopStatusCount = 3;

using TShopStatuses = TEnumSet<TShopStatus, ShopStatusCount>;

// "事務所", "美容", "理容", "複合店舗", "その他"; "オープン前", "営業中", "閉店". Empty text for
// a value outside the enumeration.
QString GetShopKindCaption(TShopKind AValue);
QString GetShopStatusCaption(TShopStatus AValue);
// Clears AList and adds the caption of each status of the set in ordinal order, the
// ordinal attached as the line's integer. The line count, -1 without a list.
int AttachShopStatuses(TStringList* AList, TShopStatuses AStatuses);

// A shop, word "SHOP". It owns its service keys, its closing-day rules and its default
// days (with the day objects in them).
class TShop : public TPlace {
  PELOK_ENTITY(TShop)

 public:
  TShop();
  ~TShop() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  // "Name(ShortName)", the kind and state captions, and the last update with its key,
  // on three lines (CR LF).
  QString GetInformation() const override;

  // Whether any closing-day rule matches the day; false without rules.
  bool IsHoliday(TDateTime ADate) const;

  // The default day of the kind (with ARecurse the general one when the kind has none);
  // null when there is none. The shop keeps it.
  TShopDailyData* GetDailyDefs(TShopDailyType AType, bool ARecurse) const;
  // Stores AData as the kind's default (null empties it), freeing the one it replaces.
  void SetDailyDefs(TShopDailyType AType, std::unique_ptr<TShopDailyData> AData);
  // Every kind without a default.
  void ClearDailyDefs();
  // The general default; created with its defaults (and kept) when the shop has none.
  TShopDailyData* DefaultDailyData();
  // One line per kind with a default, in ordinal order: the ordinal, "=" and the day's
  // AsString, each line ended by CR LF. Empty text without defaults.
  QString DailyDefsToString() const;
  // Replaces every default by those of the text. Lines whose name is no integer from 0
  // to 8 are skipped; a kind named twice takes the first line's value. Every default
  // read belongs to this shop (its ID and key), whatever the text says.
  void StringToDailyDefs(const QString& S);

  TShopKind Kind() const { return FKind; }
  void SetKind(TShopKind AValue) { FKind = AValue; }
  TDate Closed() const { return FClosed; }
  void SetClosed(TDate AValue) { FClosed = AValue; }
  TDate Opened() const { return FOpened; }
  void SetOpened(TDate AValue) { FOpened = AValue; }
  TShopStatus Status() const { return FStatus; }
  void SetStatus(TShopStatus AValue) { FStatus = AValue; }
  const QString& ManagerKey() const { return FManagerKey; }
  void SetManagerKey(const QString& AValue) { FManagerKey = AValue; }
  // The keys of the visit kinds the shop offers (unsorted).
  TStringList& ServiceKeys() { return *FServiceKeys; }
  const TStringList& ServiceKeys() const { return *FServiceKeys; }
  const QString& PrimaryServiceKey() const { return FPrimaryServiceKey; }
  void SetPrimaryServiceKey(const QString& AValue) { FPrimaryServiceKey = AValue; }
  // The regular closing days as repeat rules.
  THolidayDefs& HolidayDefs() { return FHolidayDefs; }
  const THolidayDefs& HolidayDefs() const { return FHolidayDefs; }
  TShopDailyDataDefs& DailyDefs() { return *FDailyDefs; }
  const TShopDailyDataDefs& DailyDefs() const { return *FDailyDefs; }
  const QString& SubsidiaryKey() const { return FSubsidiaryKey; }
  void SetSubsidiaryKey(const QString& AValue) { FSubsidiaryKey = AValue; }
  int DefaultCapacity() const { return FDefaultCapacity; }
  void SetDefaultCapacity(int AValue) { FDefaultCapacity = AValue; }
  const QString& InvoiceNo() const { return FInvoiceNo; }
  void SetInvoiceNo(const QString& AValue) { FInvoiceNo = AValue; }
  double Latitude() const { return FLatitude; }
  void SetLatitude(double AValue) { FLatitude = AValue; }
  double Longitude() const { return FLongitude; }
  void SetLongitude(double AValue) { FLongitude = AValue; }
  // A national holiday takes the defaults of its weekday instead of the holiday ones.
  bool NationalHolidayAsWeek() const { return FNationalHolidayAsWeek; }
  void SetNationalHolidayAsWeek(bool AValue) { FNationalHolidayAsWeek = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TShopKind FKind = skBeauty;
  TDate FClosed = 0;
  TDate FOpened = 0;
  TShopStatus FStatus = ssOpened;
  QString FManagerKey;
  std::unique_ptr<TStringList> FServiceKeys;
  QString FPrimaryServiceKey;
  THolidayDefs FHolidayDefs;
  std::unique_ptr<TShopDailyDataDefs> FDailyDefs;
  QString FSubsidiaryKey;
  qint32 FDefaultCapacity = 0;
  QString FInvoiceNo;
  double FLatitude = 0;
  double FLongitude = 0;
  bool FNationalHolidayAsWeek = false;
};

}  // namespace pelok
