/*
 * Implements business activities and, built on them, direct mails with a list of target customers
 * and a state for each. TDirectMailCustomers keeps keys and states in two parallel lists, with an
 * index from key to position, so entries can be walked in insertion order and also found by key.
 * TDirectMail adds a separate list of display keys that gives the order for showing and writing
 * the targets. The targets come from a key list, from "key=state" text or from JSON, and each of
 * these loads empties the old targets first. Assign, Equals and the JSON methods handle their own
 * class's fields and pass the rest up to the parent class.
 */
#include "lib/directmails.h"

#include <QSet>

#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"

namespace pelok {

namespace {

// A stored state ordinal; ADefault for text that is no number or no state.
TDirectMailState StateFromText(const QString& S, TDirectMailState ADefault) {
  // Text that is no number becomes -1, which fails the range test just as a too large ordinal
  // does, so one condition covers both cases.
  const int value = StrToIntDef(S, -1);
  return value >= 0 && value < DirectMailStateCount ? static_cast<TDirectMailState>(value)
                                                    : ADefault;
}

}  // namespace

// Packs the set into one integer, one bit pattern for the whole set; IntToDirectMailStates turns
// it back.
int DirectMailStatesToInt(TDirectMailStates AValue) {
  return int(AValue.Bits());
}

TDirectMailStates IntToDirectMailStates(int AValue) {
  return TDirectMailStates::FromBits(quint32(AValue));
}

QString GetBusinessActivityStateCaption(TBusinessActivityState AValue) {
  switch (AValue) {
    case basPlanning:
      return QStringLiteral("計画中");
    case basPreparation:
      return QStringLiteral("準備中");
    case basRunning:
      return QStringLiteral("実行中");
    case basFinished:
      return QStringLiteral("完了");
  }
  // Reached only by a value outside the enumeration, for example one cast from an integer; it gets
  // an empty caption. The switch has no default branch, so a compiler can warn when a new state
  // lacks a caption.
  return QString();
}

QString GetDirectMailStateCaption(TDirectMailState AValue) {
  switch (AValue) {
    case dmsDeny:
      return QStringLiteral("DM拒否");
    case dmsDisabled:
      return QStringLiteral("無効");
    case dmsNotSelected:
      return QStringLiteral("未選択");
    case dmsSelected:
      return QStringLiteral("未送信");
    case dmsSent:
      return QStringLiteral("送信済");
    case dmsError:
      return QStringLiteral("失敗");
  }
  return QString();
}

// --- TBusinessActivity -------------------------------------------------------------

TBusinessActivity::TBusinessActivity() : FDate(pelok::Date()) {}

void TBusinessActivity::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TBusinessActivity*>(Source);
  // A null source or one of another class skips this block, and the base call after it still runs.
  if (src && src != this) {
    FShopID = src->FShopID;
    FShopKey = src->FShopKey;
    FStaffKey = src->FStaffKey;
    FDateKind = src->FDateKind;
    FDate = src->FDate;
    FEndDate = src->FEndDate;
    FScore = src->FScore;
    FPurpose = src->FPurpose;
    FKind = src->FKind;
    FStatus = src->FStatus;
    FCost = src->FCost;
    FTaxType = src->FTaxType;
  }
  TBaseObject::Assign(Source);
}

bool TBusinessActivity::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TBusinessActivity*>(Obj);
  if (!other) return false;
  // The two dates are compared by calendar day only: activities at 10:00 and 18:00 of one day
  // count as equal here, although Assign and the JSON methods handle the full value.
  return FShopID == other->FShopID && FShopKey == other->FShopKey &&
         FStaffKey == other->FStaffKey && FDateKind == other->FDateKind &&
         SameDate(FDate, other->FDate) && SameDate(FEndDate, other->FEndDate) &&
         FScore == other->FScore && FPurpose == other->FPurpose && FKind == other->FKind &&
         FStatus == other->FStatus && FTaxType == other->FTaxType && FCost == other->FCost &&
         TBaseObject::Equals(Obj);
}

void TBusinessActivity::SaveToJson() const {
  TBaseObject::SaveToJson();
  WriteJsonInteger("ShopID", FShopID);
  WriteJsonString("ShopKey", FShopKey);
  WriteJsonString("StaffKey", FStaffKey);
  WriteJsonInteger("DateKind", FDateKind);
  WriteJsonDateTime("Date", FDate);
  WriteJsonDateTime("EndDate", FEndDate);
  WriteJsonInteger("Score", FScore);
  WriteJsonString("Purpose", FPurpose);
  WriteJsonInteger("Kind", FKind);
  WriteJsonInteger("Status", FStatus);
  WriteJsonPrice("Cost", FCost);
  WriteJsonInteger("TaxType", FTaxType);
}

void TBusinessActivity::LoadFromJson() {
  TBaseObject::LoadFromJson();
  FShopID = ReadJsonInteger("ShopID", FShopID);
  FShopKey = ReadJsonString("ShopKey", FShopKey);
  FStaffKey = ReadJsonString("StaffKey", FStaffKey);
  // The count passed with each enumeration is its upper limit, so it has to grow when the
  // enumeration does.
  FDateKind = ReadJsonEnum("DateKind", FDateKind, CalendarItemKindCount);
  FDate = ReadJsonDateTime("Date", FDate);
  FEndDate = ReadJsonDateTime("EndDate", FEndDate);
  FScore = ReadJsonInteger("Score", FScore);
  FPurpose = ReadJsonString("Purpose", FPurpose);
  FKind = ReadJsonEnum("Kind", FKind, BusinessActivityKindCount);
  FStatus = ReadJsonEnum("Status", FStatus, BusinessActivityStateCount);
  // A record without a cost has none: no previous cost survives.
  FCost = ReadJsonPrice("Cost");
  FTaxType = ReadJsonEnum("TaxType", FTaxType, TaxTypeCount);
}

// --- TDirectMailCustomers ----------------------------------------------------------

void TDirectMailCustomers::CheckIndex(int Index) const {
  // With three entries, 0 to 2 pass, while -1 and 3 raise EListError before the lists are touched.
  if (Index < 0 || Index >= Count()) {
    throw EListError(QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(Index));
  }
}

const QString& TDirectMailCustomers::Keys(int Index) const {
  CheckIndex(Index);
  return FKeys.at(Index);
}

TDirectMailState TDirectMailCustomers::States(int Index) const {
  CheckIndex(Index);
  return FStates.at(Index);
}

// AState is written only when the key is found. GetCustomerState relies on this to keep its preset
// default.
bool TDirectMailCustomers::TryGetValue(const QString& AKey, TDirectMailState& AState) const {
  const auto it = FIndex.constFind(AKey);
  if (it == FIndex.constEnd()) return false;
  AState = FStates.at(it.value());
  return true;
}

void TDirectMailCustomers::AddOrSetValue(const QString& AKey, TDirectMailState AState) {
  const auto it = FIndex.constFind(AKey);
  if (it != FIndex.constEnd()) {
    // A known key keeps its position and only its state changes, so the order is that of first
    // insertion.
    FStates[it.value()] = AState;
    return;
  }
  // Count() is read before the appends and is therefore the position the new entry will take: with
  // two entries stored, the third gets index 2. The index and both lists must change together, or
  // lookups would return another customer's state.
  FIndex.insert(AKey, Count());
  FKeys.append(AKey);
  FStates.append(AState);
}

void TDirectMailCustomers::Clear() {
  FKeys.clear();
  FStates.clear();
  FIndex.clear();
}

// --- TDirectMail -------------------------------------------------------------------

TDirectMail::TDirectMail() : FSelectedDate(pelok::Date()) {}

void TDirectMail::SetCustomerParams(const TStringList& AValue) {
  // Without this test, passing the object's own list would empty it before it is copied.
  if (&AValue == &FCustomerParams) return;
  FCustomerParams.Clear();
  for (int i = 0; i < AValue.Count(); ++i) FCustomerParams.Add(AValue.Strings(i));
}

void TDirectMail::SetCustomerState(const QString& ACustomerkey, TDirectMailState AState) {
  FCustomers.AddOrSetValue(ACustomerkey, AState);
}

TDirectMailState TDirectMail::GetCustomerState(const QString& ACustomerKey) const {
  // A customer who is not in the list is reported as dmsDeny, the same as one stored with that
  // state.
  TDirectMailState result = dmsDeny;
  FCustomers.TryGetValue(ACustomerKey, result);
  return result;
}

// Counts the targets whose state is in the given set; an empty set gives 0.
int TDirectMail::GetCustomerCount(TDirectMailStates AStates) const {
  int result = 0;
  for (int i = 0; i < FCustomers.Count(); ++i) {
    if (AStates.Contains(FCustomers.States(i))) ++result;
  }
  return result;
}

// Makes the given keys the complete target list, each as dmsSelected; states held before,
// including dmsSent and dmsError, are dropped.
int TDirectMail::ApplyCustomerKeys(const TStringList& AKeyList) {
  FCustomers.Clear();
  FDisplayKeys.Clear();
  for (int i = 0; i < AKeyList.Count(); ++i) {
    const QString key = AKeyList.Strings(i);
    FDisplayKeys.Add(key);
    FCustomers.AddOrSetValue(key, dmsSelected);
  }
  // This is the length of the input, not the number of targets: the keys A, B, A return 3 but
  // leave two customers.
  return AKeyList.Count();
}

// Writes one "key=ordinal" line per target, display order first. With display keys B, A and
// customers A, B, C the lines come out as B, A, C.
QString TDirectMail::CustomersToString() const {
  QString result;
  QSet<QString> written;
  auto writeLine = [&](const QString& AKey) {
    TDirectMailState state;
    // A display key without a state names no target; a repeated one is written once.
    if (written.contains(AKey) || !FCustomers.TryGetValue(AKey, state)) return;
    written.insert(AKey);
    result += AKey + QLatin1Char('=') + QString::number(int(state)) + CRLF;
  };
  for (int i = 0; i < FDisplayKeys.Count(); ++i) writeLine(FDisplayKeys.Strings(i));
  // Customers added after the display order was made (SetCustomerState) are targets
  // too: leaving them out would lose them when the text is stored and read back.
  for (int i = 0; i < FCustomers.Count(); ++i) writeLine(FCustomers.Keys(i));
  return result;
}

// Reads the text made by CustomersToString and replaces targets and display order. The result
// counts the accepted lines, so a key that occurs twice is counted twice.
int TDirectMail::StringToCustomers(const QString& S) {
  FCustomers.Clear();
  FDisplayKeys.Clear();
  TStringList lines;
  lines.SetText(S);
  int result = 0;
  for (int i = 0; i < lines.Count(); ++i) {
    const QString line = lines.Strings(i);
    const int eq = line.indexOf(QLatin1Char('='));
    // A line without "=", such as a blank one, is skipped and not counted.
    if (eq < 0) continue;
    const QString key = line.left(eq);
    // This has to run before AddOrSetValue, which makes the key known; afterwards the test would
    // never add a display key. A repeated key keeps its first place, and its last state wins.
    if (!FCustomers.ContainsKey(key)) FDisplayKeys.Add(key);
    // An unreadable state becomes dmsNotSelected here, whereas the JSON reader falls back to
    // dmsDeny.
    FCustomers.AddOrSetValue(key, StateFromText(line.mid(eq + 1), dmsNotSelected));
    ++result;
  }
  return result;
}

void TDirectMail::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TDirectMail*>(Source);
  // The self test matters: the display keys are cleared before they are copied, so assigning an
  // object to itself would otherwise lose them.
  if (src && src != this) {
    FCategoryKey = src->FCategoryKey;
    FContactKind = src->FContactKind;
    FSelectedDate = src->FSelectedDate;
    FExpire = src->FExpire;
    FLockStatus = src->FLockStatus;
    FPassword = src->FPassword;
    FSubject = src->FSubject;
    FContents = src->FContents;
    FSendTime = src->FSendTime;
    FDisplayKeys.Clear();
    for (int i = 0; i < src->FDisplayKeys.Count(); ++i) {
      FDisplayKeys.Add(src->FDisplayKeys.Strings(i));
    }
    FCustomers = src->FCustomers;
  }
  TBusinessActivity::Assign(Source);
}

bool TDirectMail::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TDirectMail*>(Obj);
  if (!other) return false;
  // The cheap comparisons come first; equal customer counts are also a condition for the loop
  // below.
  if (FCategoryKey != other->FCategoryKey || FContactKind != other->FContactKind ||
      !SameDate(FSelectedDate, other->FSelectedDate) || !SameDate(FExpire, other->FExpire) ||
      FLockStatus != other->FLockStatus || FPassword != other->FPassword ||
      FSubject != other->FSubject || FContents != other->FContents ||
      FSendTime != other->FSendTime || !FDisplayKeys.Equals(&other->FDisplayKeys) ||
      FCustomers.Count() != other->FCustomers.Count()) {
    return false;
  }
  // Keys are unique within a list, so with equal counts it is enough to find each key of this side
  // in the other with the same state. The insertion order of the customers plays no part.
  for (int i = 0; i < FCustomers.Count(); ++i) {
    TDirectMailState state;
    if (!other->FCustomers.TryGetValue(FCustomers.Keys(i), state) ||
        state != FCustomers.States(i)) {
      return false;
    }
  }
  return TBusinessActivity::Equals(Obj);
}

void TDirectMail::SaveToJson() const {
  TBusinessActivity::SaveToJson();
  WriteJsonInteger("ContactKind", FContactKind);
  WriteJsonStrings("DisplayKeys", FDisplayKeys, false);
  WriteJsonStrings("CustomerParams", FCustomerParams, false);
  WriteJsonDateTime("SelectedDate", FSelectedDate);
  WriteJsonDateTime("Expire", FExpire);
  WriteJsonInteger("LockStatus", FLockStatus);
  WriteJsonString("Password", FPassword);
  WriteJsonString("Subject", FSubject);
  WriteJsonString("Contents", FContents);
  WriteJsonDateTime("SendTime", FSendTime);
  // The targets become one JSON object with the customer key as member name and the state ordinal
  // as text. Names and values are built with the document's allocator, which rapidjson requires
  // for members added to it.
  TJsonValue customers(rapidjson::kObjectType);
  for (int i = 0; i < FCustomers.Count(); ++i) {
    customers.AddMember(JsonString(FCustomers.Keys(i), JsonAllocator()),
                        JsonString(QString::number(int(FCustomers.States(i))), JsonAllocator()),
                        JsonAllocator());
  }
  // The value handed over is an object despite the method's name, and LoadFromJson fetches it with
  // GetJsonObject accordingly.
  WriteJsonArray("Customers", std::move(customers));
}

void TDirectMail::LoadFromJson() {
  TBusinessActivity::LoadFromJson();
  FContactKind = ReadJsonEnum("ContactKind", FContactKind, ContactKindCount);
  ReadJsonStrings("DisplayKeys", FDisplayKeys, false);
  ReadJsonStrings("CustomerParams", FCustomerParams, false);
  FSelectedDate = ReadJsonDateTime("SelectedDate", FSelectedDate);
  FExpire = ReadJsonDateTime("Expire", FExpire);
  FLockStatus = ReadJsonEnum("LockStatus", FLockStatus, LockStatusCount);
  FPassword = ReadJsonString("Password", FPassword);
  FSubject = ReadJsonString("Subject", FSubject);
  FContents = ReadJsonString("Contents", FContents);
  FSendTime = ReadJsonDateTime("SendTime", FSendTime);
  // The target list is replaced as a whole, like the display order read above.
  FCustomers.Clear();
  // Without a "Customers" object the list stays empty, so the targets held before the load do not
  // survive.
  if (const TJsonValue* customers = GetJsonObject("Customers")) {
    for (auto m = customers->MemberBegin(); m != customers->MemberEnd(); ++m) {
      // Members are added in document order, which restores the insertion order SaveToJson wrote.
      // A state that cannot be read becomes dmsDeny, so that customer is not counted as selected.
      FCustomers.AddOrSetValue(JsonValueText(m->name),
                               StateFromText(JsonValueText(m->value), dmsDeny));
    }
  }
}

}  // namespace pelok
