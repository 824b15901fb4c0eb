#pragma once
// Planned business activities of a shop (campaigns, events, actions for customers, staff,
// the shop or the company) and their one special kind, the direct-mail campaign: a
// channel, a subject and contents, and the target customers each with a sending state.
//
// The customer states are stored as "key=ordinal" lines (CustomersToString and
// StringToCustomers) and, in the campaign's JSON, as an object of key and ordinal text.

#include <QHash>
#include <QList>
#include <QString>

#include "lib/baseobject.h"
#include "lib/calendars.h"
#include "lib/contacts.h"
#include "lib/datetime.h"
#include "lib/money.h"
#include "lib/stringlist.h"

namespace pelok {

// Stored as ordinals (and sets as bit masks): keep the declared order.
enum TBusinessActivityState : int { basPlanning, basPreparation, basRunning, basFinished };
enum TBusinessActivityKind : int { bakForCustomer, bakForStaff, bakForShop, bakForCompany };
// dmsSelected is a customer still to be sent to; dmsDeny one who refuses direct mail.
enum TDirectMailState : int {
  dmsDeny,
  dmsDisabled,
  dmsNotSelected,
  dmsSelected,
  dmsSent,
  dmsError
};

constexpr int BusinessActivityStateCount = 4;
constexpr int BusinessActivityKindCount = 4;
constexpr int DirectMailStateCount = 6;

using TDirectMailStates = TEnumSet<TDirectMailState, DirectMailStateCount>;

// The bit mask of a set (bit n for ordinal n); higher bits are ignored when read.
int DirectMailStatesToInt(TDirectMailStates AValue);
TDirectMailStates IntToDirectMailStates(int AValue);

// "計画中", "準備中", "実行中", "完了"; empty for a value outside the enumeration.
QString GetBusinessActivityStateCaption(TBusinessActivityState AValue);
// "DM拒否", "無効", "未選択", "未送信", "送信済", "失敗"; empty for a value outside the
// enumeration.
QString GetDirectMailStateCaption(TDirectMailState AValue);

// A planned activity of a shop with its dates, cost, purpose, score and progress.
class TBusinessActivity : public TBaseObject {
  PELOK_ENTITY(TBusinessActivity)

 public:
  TBusinessActivity();

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // The last day, when DateKind is cikRange; 0 for none.
  TDate EndDate() const { return FEndDate; }
  void SetEndDate(TDate AValue) { FEndDate = AValue; }
  // The day, or the first day, of the activity.
  TDate Date() const { return FDate; }
  void SetDate(TDate AValue) { FDate = AValue; }
  qint32 ShopID() const { return FShopID; }
  void SetShopID(qint32 AValue) { FShopID = AValue; }
  qint32 Score() const { return FScore; }
  void SetScore(qint32 AValue) { FScore = AValue; }
  const QString& Purpose() const { return FPurpose; }
  void SetPurpose(const QString& AValue) { FPurpose = AValue; }
  TBusinessActivityKind Kind() const { return FKind; }
  void SetKind(TBusinessActivityKind AValue) { FKind = AValue; }
  TBusinessActivityState Status() const { return FStatus; }
  void SetStatus(TBusinessActivityState AValue) { FStatus = AValue; }
  TCalendarItemKind DateKind() const { return FDateKind; }
  void SetDateKind(TCalendarItemKind AValue) { FDateKind = AValue; }
  const QString& StaffKey() const { return FStaffKey; }
  void SetStaffKey(const QString& AValue) { FStaffKey = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  const TPrice& Cost() const { return FCost; }
  void SetCost(const TPrice& AValue) { FCost = AValue; }
  TTaxType TaxType() const { return FTaxType; }
  void SetTaxType(TTaxType AValue) { FTaxType = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TDate FEndDate = 0;
  TDate FDate = 0;
  qint32 FShopID = 0;
  qint32 FScore = 0;
  QString FPurpose;
  TBusinessActivityKind FKind = bakForCustomer;
  TBusinessActivityState FStatus = basPlanning;
  TCalendarItemKind FDateKind = cikNormal;
  QString FStaffKey;
  QString FShopKey;
  TPrice FCost;
  TTaxType FTaxType = ttExclude;
};

// The target customers of a campaign: customer key (exact match) to state, enumerated in
// the order the keys were first added.
class TDirectMailCustomers {
 public:
  int Count() const { return int(FKeys.size()); }
  // The key and the state of the Index-th customer; EListError when out of range.
  const QString& Keys(int Index) const;
  TDirectMailState States(int Index) const;
  bool ContainsKey(const QString& AKey) const { return FIndex.contains(AKey); }
  // False (AState unchanged) when the key is absent.
  bool TryGetValue(const QString& AKey, TDirectMailState& AState) const;
  // Adds the customer at the end, or replaces the state in place.
  void AddOrSetValue(const QString& AKey, TDirectMailState AState);
  void Clear();

 private:
  QList<QString> FKeys;
  QList<TDirectMailState> FStates;
  QHash<QString, int> FIndex;

  void CheckIndex(int Index) const;
};

// A direct-mail campaign: the channel, the text sent, and every target customer with its
// state. DisplayKeys orders the customers for the editor; every key in it is a key of
// Customers as long as only the operations below change them.
class TDirectMail : public TBusinessActivity {
  PELOK_ENTITY(TDirectMail)

 public:
  TDirectMail();

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  // Adds the customer with AState or replaces its state; DisplayKeys stays as it is.
  void SetCustomerState(const QString& ACustomerkey, TDirectMailState AState);
  // The customer's state; dmsDeny for a key that is not a target.
  TDirectMailState GetCustomerState(const QString& ACustomerKey) const;
  // The number of customers whose state is in AStates.
  int GetCustomerCount(TDirectMailStates AStates) const;
  // Makes the keys of AKeyList the targets, all dmsSelected, in list order, and the
  // display order; returns the number of keys in the list.
  int ApplyCustomerKeys(const TStringList& AKeyList);
  // "key=ordinal" lines, each ended by CR LF: the customers of DisplayKeys in its order,
  // then every other customer in the dictionary's order (none is left out). Empty text
  // for a campaign without customers.
  QString CustomersToString() const;
  // Replaces the customers and DisplayKeys with the "key=ordinal" lines of S (a state
  // that is no valid ordinal reads as dmsNotSelected). A line without "=" names no
  // customer and is skipped; a key named twice keeps its first place and the later
  // state. Returns the number of customer lines read.
  int StringToCustomers(const QString& S);

  const TDirectMailCustomers& Customers() const { return FCustomers; }
  const QString& CategoryKey() const { return FCategoryKey; }
  void SetCategoryKey(const QString& AValue) { FCategoryKey = AValue; }
  TContactKind ContactKind() const { return FContactKind; }
  void SetContactKind(TContactKind AValue) { FContactKind = AValue; }
  TDate SelectedDate() const { return FSelectedDate; }
  void SetSelectedDate(TDate AValue) { FSelectedDate = AValue; }
  // 0 for none.
  TDate Expire() const { return FExpire; }
  void SetExpire(TDate AValue) { FExpire = AValue; }
  TLockStatus LockStatus() const { return FLockStatus; }
  void SetLockStatus(TLockStatus AValue) { FLockStatus = AValue; }
  const QString& Password() const { return FPassword; }
  void SetPassword(const QString& AValue) { FPassword = AValue; }
  const QString& Subject() const { return FSubject; }
  void SetSubject(const QString& AValue) { FSubject = AValue; }
  const QString& Contents() const { return FContents; }
  void SetContents(const QString& AValue) { FContents = AValue; }
  // 0 while not sent.
  TDateTime SendTime() const { return FSendTime; }
  void SetSendTime(TDateTime AValue) { FSendTime = AValue; }
  TStringList& DisplayKeys() { return FDisplayKeys; }
  const TStringList& DisplayKeys() const { return FDisplayKeys; }
  // Name=value lines carried over from the customer search that produced the campaign;
  // setting copies the lines of AValue.
  const TStringList& CustomerParams() const { return FCustomerParams; }
  void SetCustomerParams(const TStringList& AValue);

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

 private:
  TDirectMailCustomers FCustomers;
  QString FCategoryKey;
  TContactKind FContactKind = ckAddress;
  TDate FSelectedDate = 0;
  TDate FExpire = 0;
  TLockStatus FLockStatus = lsUnlocked;
  QString FPassword;
  QString FSubject;
  QString FContents;
  TDateTime FSendTime = 0;
  TStringList FDisplayKeys;
  TStringList FCustomerParams;
};

}  // namespace pelok
