#pragma once
// The small lookup lists of the master table that customers, slips, staff, schedules and
// totals refer to by key: visit reasons, age bands, visit cycles, occupations, staff
// ranks, shift times, credit-card kinds, discounts, prefectures, complaint kinds, tags,
// text templates and named time periods. Places (rows with an address and contacts) are
// in lib/contacts.h.

#include <QString>

#include "lib/hmtime.h"
#include "lib/masteritems.h"
#include "lib/menutypes.h"
#include "lib/money.h"
#include "lib/stringlist.h"
#include "lib/timeranges.h"

namespace pelok {

// Stored as ordinals (sets as bit masks): keep the declared order.
enum TReasonKind : int { rkNormal, rkIntroduce, rkAction };
enum TReasonTiming : int { rtNew, rtContinue, rtReturn };
enum TStaffKind : int { skManagement, skTechnical, skClerical };
enum TDiscountKind : int { dkPercent, dkDirect };
enum TDiscountValueType : int { dvtFixed, dvtInput };
enum TTemplateKind : int { tkUnknown, tkReceipt, tkCard, tkMail, tkSummary };
enum TTagCategory : int { tcCustomer, tcSlip };
enum TTimePeriodUsage : int { tpuShift, tpuCurriculum };

constexpr int ReasonKindCount = 3;
constexpr int ReasonTimingCount = 3;
constexpr int StaffKindCount = 3;
constexpr int DiscountKindCount = 2;
constexpr int DiscountValueTypeCount = 2;
constexpr int TemplateKindCount = 5;
constexpr int TagCategoryCount = 2;
constexpr int TimePeriodUsageCount = 2;

using TReasonTimings = TEnumSet<TReasonTiming, ReasonTimingCount>;
using TStaffKinds = TEnumSet<TStaffKind, StaffKindCount>;
using TTagCategories = TEnumSet<TTagCategory, TagCategoryCount>;
using TTimePeriodUsages = TEnumSet<TTimePeriodUsage, TimePeriodUsageCount>;

// Captions; a value outside its enumeration gives empty text.
QString GetReasonKindCaption(TReasonKind AValue);
QString GetReasonTimingCaption(TReasonTiming AValue);
QString GetStaffKindCaption(TStaffKind AValue);
QString GetDiscountKindCaption(TDiscountKind AValue);
QString GetTemplateKindCaption(TTemplateKind AValue);
QString GetTagCategoryCaption(TTagCategory AValue);
QString GetTimePeriodUsageCaption(TTimePeriodUsage AValue);

// The members in ordinal order, as captions or as decimal ordinals, joined by ","
// ("0,1"); empty for the empty set.
QString ReasonTimingsToString(TReasonTimings ATimings, bool AsCaption);

// Bit masks. IntToX takes the members whose bit is set (other bits are ignored) and
// returns how many it took.
int ReasonTimingsToInt(TReasonTimings AValue);
int IntToReasonTimings(int AValue, TReasonTimings& ASet);
int TagCategoriesToInt(TTagCategories AValue);
int IntToTagCategories(int AValue, TTagCategories& ASet);
int TimePeriodUsagesToInt(TTimePeriodUsages AValue);
int IntToTimePeriodUsages(int AValue, TTimePeriodUsages& ASet);

// Fills a pick list (cleared first) with APrefix and the caption of each member in
// ordinal order, the ordinal attached as the line's integer; the number of lines, -1
// without a list.
int AttachStaffKinds(TStringList* AList, const QString& APrefix, TStaffKinds AKinds);

// Why a customer came, word "REASON".
class TReason : public TMasterItem {
  PELOK_ENTITY(TReason)

 public:
  TReason();
  ~TReason() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  // "name(通常 0,1)"
  QString GetInformation() const override;
  void BuildProperties() override;

  TReasonKind Kind() const { return FKind; }
  void SetKind(TReasonKind AValue) { FKind = AValue; }
  // The kinds of visit (new, continuing, returning) the reason applies to.
  TReasonTimings Timings() const { return FTimings; }
  void SetTimings(TReasonTimings AValue) { FTimings = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TReasonKind FKind = rkNormal;
  TReasonTimings FTimings{rtNew, rtContinue};
};

// An age band, word "GENERATION".
class TGeneration : public TMasterItem {
  PELOK_ENTITY(TGeneration)

 public:
  TGeneration();
  ~TGeneration() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  // "name(20 歳 ～ 29 歳)"
  QString GetInformation() const override;
  void BuildProperties() override;

  // MinAge <= AAge <= MaxAge.
  bool InGeneration(int AAge) const { return FMinAge <= AAge && AAge <= FMaxAge; }

  int MaxAge() const { return FMaxAge; }
  void SetMaxAge(int AValue) { FMaxAge = AValue; }
  int MinAge() const { return FMinAge; }
  void SetMinAge(int AValue) { FMinAge = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  qint32 FMaxAge = 0;
  qint32 FMinAge = 0;
};

// A visit cycle in days, word "CYCLE".
class TCycle : public TMasterItem {
  PELOK_ENTITY(TCycle)

 public:
  TCycle();
  ~TCycle() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  // "name(30 日 ～ 59 日)"
  QString GetInformation() const override;
  void BuildProperties() override;

  // MinDays <= ADays <= MaxDays.
  bool InCycle(int ADays) const { return FMinDays <= ADays && ADays <= FMaxDays; }

  int MaxDays() const { return FMaxDays; }
  void SetMaxDays(int AValue) { FMaxDays = AValue; }
  int MinDays() const { return FMinDays; }
  void SetMinDays(int AValue) { FMinDays = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  qint32 FMaxDays = 0;
  qint32 FMinDays = 0;
};

// An occupation, word "JOB".
class TJob : public TMasterItem {
  PELOK_ENTITY(TJob)

 public:
  TJob();
  ~TJob() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  // "name(要確認)" while the occupation still needs confirming.
  QString GetInformation() const override;
  void BuildProperties() override;

  bool UnFixed() const { return FUnFixed; }
  void SetUnFixed(bool AValue) { FUnFixed = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  bool FUnFixed = false;
};

// A staff rank, word "STAFFRANK".
class TStaffRank : public TMasterItem {
  PELOK_ENTITY(TStaffRank)

 public:
  TStaffRank();
  ~TStaffRank() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  TStaffKind StaffKind() const { return FStaffKind; }
  void SetStaffKind(TStaffKind AValue) { FStaffKind = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TStaffKind FStaffKind = skTechnical;
};

// A shift time. Its own constructor leaves the word "UNKNOWN"; the master factory gives
// it "TIMESHIFT". The range is not part of its JSON.
class TTimeShift : public TMasterItem {
  PELOK_ENTITY(TTimeShift)

 public:
  // Today 09:00 to today 18:00.
  TTimeShift();
  ~TTimeShift() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  const TDateTimeRange& Range() const { return FRange; }
  TDateTimeRange& Range() { return FRange; }
  void SetRange(const TDateTimeRange& AValue) { FRange = AValue; }

 private:
  TDateTimeRange FRange;
};

// A credit-card kind, word "CREDIT".
class TCreditCard : public TMasterItem {
  PELOK_ENTITY(TCreditCard)

 public:
  TCreditCard();
  ~TCreditCard() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  void BuildProperties() override;

  // The fee rate as a fraction (0.03 is 3 %).
  double Rate() const { return FRate; }
  void SetRate(double AValue) { FRate = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  double FRate = 0.03;
};

// A discount, word "DISCOUNT". The amount is the row's Value (a percentage or yen).
class TDiscountItem : public TMasterItem {
  PELOK_ENTITY(TDiscountItem)

 public:
  TDiscountItem();
  ~TDiscountItem() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // The amount as text: "30％" / "1,500 円" / "入力" for display, else "30" / "1500" /
  // "0". A Value that is not a number reads as 0.
  QString ValueAsString(bool ForDisplay) const;

  TDiscountKind DiscountKind() const { return FDiscountKind; }
  void SetDiscountKind(TDiscountKind AValue) { FDiscountKind = AValue; }
  // The menu kinds the discount applies to.
  TMenuKinds Kinds() const { return FKinds; }
  void SetKinds(TMenuKinds AValue) { FKinds = AValue; }
  // The menu category keys the discount applies to.
  TStringList& Categories() { return FCategories; }
  const TStringList& Categories() const { return FCategories; }
  // dvtInput: the amount is entered at each use.
  TDiscountValueType ValueType() const { return FValueType; }
  void SetValueType(TDiscountValueType AValue) { FValueType = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TDiscountKind FDiscountKind = dkPercent;
  TMenuKinds FKinds{mkTech};
  TStringList FCategories;
  TDiscountValueType FValueType = dvtFixed;
};

// A prefecture, word "STATE"; its parent is the region.
class TPrefectures : public TMasterItem {
  PELOK_ENTITY(TPrefectures)

 public:
  TPrefectures();
  ~TPrefectures() override;

  // No fields of its own, but a row of another kind is never equal.
  bool Equals(const TObject* Obj) const override;
  // The name, never the short name.
  QString GetDisplayName() const override;
  void BuildProperties() override;

  const QString& RegionKey() const { return ParentKey(); }
  void SetRegionKey(const QString& AValue) { SetParentKey(AValue); }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;
};

// A complaint kind, word "CLAIM".
class TClaim : public TMasterItem {
  PELOK_ENTITY(TClaim)

 public:
  TClaim();
  ~TClaim() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  void BuildProperties() override;

  const QString& CategoryKey() const { return FCategoryKey; }
  void SetCategoryKey(const QString& AValue) { FCategoryKey = AValue; }
  TStringList& WorkKeys() { return FWorkKeys; }
  const TStringList& WorkKeys() const { return FWorkKeys; }
  const QString& ServiceKey() const { return FServiceKey; }
  void SetServiceKey(const QString& AValue) { FServiceKey = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  QString FCategoryKey;
  TStringList FWorkKeys;
  QString FServiceKey;
};

// A tag offered to the user, word "TAG".
class TTagItem : public TMasterItem {
  PELOK_ENTITY(TTagItem)

 public:
  TTagItem();
  ~TTagItem() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // Where the tag may be used.
  TTagCategories Categories() const { return FCategories; }
  void SetCategories(TTagCategories AValue) { FCategories = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TTagCategories FCategories{tcCustomer};
};

// A text template, word "TEMPLATE": the title is the Name, the body (with placeholders)
// the Value and the shop the ParentKey.
class TTemplateText : public TMasterItem {
  PELOK_ENTITY(TTemplateText)

 public:
  TTemplateText();
  ~TTemplateText() override;

  void Assign(const TObject* Source) override;
  // The category ignores case; title and body do not.
  bool Equals(const TObject* Obj) const override;

  TTemplateKind Kind() const { return FKind; }
  void SetKind(TTemplateKind AValue) { FKind = AValue; }
  const QString& Category() const { return FCategory; }
  void SetCategory(const QString& AValue) { FCategory = AValue; }
  QString Title() const { return Name(); }
  void SetTitle(const QString& AValue) { SetName(AValue); }
  QString Body() const { return Value(); }
  void SetBody(const QString& AValue) { SetValue(AValue); }
  const QString& ShopKey() const { return ParentKey(); }
  void SetShopKey(const QString& AValue) { SetParentKey(AValue); }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TTemplateKind FKind = tkMail;
  QString FCategory;
};

// A named time of day span, word "TIMEPERIOD".
class TTimePeriod : public TMasterItem {
  PELOK_ENTITY(TTimePeriod)

 public:
  TTimePeriod();
  ~TTimePeriod() override;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;
  // "name\r\nStartTime=09:00\r\nEndTime=18:00\r\n"
  QString GetInformation() const override;

  THMTime StartTime() const { return FStartTime; }
  void SetStartTime(THMTime AValue) { FStartTime = AValue; }
  THMTime EndTime() const { return FEndTime; }
  void SetEndTime(THMTime AValue) { FEndTime = AValue; }
  TTimePeriodUsages Usages() const { return FUsages; }
  void SetUsages(TTimePeriodUsages AValue) { FUsages = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  THMTime FStartTime;
  THMTime FEndTime;
  TTimePeriodUsages FUsages{tpuShift, tpuCurriculum};
};

}  // namespace pelok
