/*
 * Converts a shop's day settings to and from a text of pairs and to and from JSON, copies and
 * compares them, and keeps one owned default per kind of day. The text path runs through a string
 * list set up the same way for writing and reading: known names go to fields, and every other
 * named pair becomes a staff count. JSON carries the date, the coin counts and further members the
 * text leaves out. Both readers change an existing object, so most values they do not find stay as
 * they were. The defaults sit in slots indexed by the kind's ordinal, checked before use.
 */
#include "lib/shopdays.h"

#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/stringlist.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

// Names of the pairs in the stored text. A new one must also go into IsFixedName, or SetAsString
// would take its pair for a staff count.
const QString NameShopID = QStringLiteral("ShopID");
const QString NameShopKey = QStringLiteral("ShopKey");
const QString NameOpenTime = QStringLiteral("OpenTime");
const QString NameCloseTime = QStringLiteral("CloseTime");
const QString NameSalesRate = QStringLiteral("SalesRate");
const QString NameActive = QStringLiteral("Active");
const QString NameMenuSheetKey = QStringLiteral("MenuSheetKey");

// The text form is shared between workstations: fixed patterns, never the regional
// settings' number format.
const QString SalesRateFormat = QStringLiteral("0.0");
// Two decimals for staff against one for the sales rate: 2.5 staff become "2.50", a rate of 1
// becomes "1.0". Digits beyond that do not reach the text.
const QString StaffCountFormat = QStringLiteral("0.00");

// A list that reads and writes the ";"-separated pairs: quotes around a pair with a
// blank, a control character, '"' or ';'; reading also ends a pair at a blank.
void PrepareList(TStringList& AList) {
  // AsString and SetAsString both come through here, so quoting and splitting cannot drift apart
  // between writer and reader.
  AList.SetDelimiter(QLatin1Char(';'));
  AList.SetQuoteChar(QLatin1Char('"'));
  AList.SetStrictDelimiter(false);
}

bool IsFixedName(const QString& AName) {
  for (const QString* name : {&NameShopID, &NameShopKey, &NameOpenTime, &NameCloseTime,
                              &NameSalesRate, &NameActive, &NameMenuSheetKey}) {
    // Ignores case, so a hand-edited "shopid" also counts as the fixed name and stays out of the
    // staff counts.
    if (SameText(AName, *name)) return true;
  }
  return false;
}

void CheckShopDailyType(TShopDailyType AType) {
  // The enumeration is an int underneath, so a cast can bring in any number. The ordinal is used
  // directly as an array index afterwards, hence the range 0 to 8 is enforced first.
  if (int(AType) < 0 || int(AType) >= ShopDailyTypeCount) {
    throw EListError(QStringLiteral("日の種類が範囲を超えています (%1)").arg(int(AType)));
  }
}

}  // namespace

bool IsWeekend(TDateTime ADate) {
  const int day = DayOfWeek(ADate);
  // DayOfWeek counts from Sunday = 1 to Saturday = 7, so the weekend is the two ends of the range.
  return day == 1 || day == 7;
}

QString ShopDailyTypeToStr(TShopDailyType AType) {
  // Indexed by ordinal, so the order must follow TShopDailyType: index 0 is the general day, 1
  // Sunday, 8 the holiday.
  static const char16_t* const Captions[ShopDailyTypeCount] = {
      u"標準", u"日曜", u"月曜", u"火曜", u"水曜", u"木曜", u"金曜", u"土曜", u"祝日"};
  if (int(AType) < 0 || int(AType) >= ShopDailyTypeCount) return QString();
  return QString::fromUtf16(Captions[AType]);
}

// --- TShopDailyData ------------------------------------------------------------------

TShopDailyData::TShopDailyData() {
  // Goes through SetDate rather than the field, so that the weekend flag is worked out for today
  // as well.
  SetDate(pelok::Date());
}

void TShopDailyData::SetDate(TDate AValue) {
  if (AValue == FDate) return;
  FDate = AValue;
  // The namespace is spelled out because inside the class the member IsWeekend() hides the free
  // function.
  FIsWeekend = pelok::IsWeekend(AValue);
}

// Sets both halves of the shop's identity together. TShop::StringToDailyDefs calls it after
// SetAsString, so that these values replace whatever the text named.
void TShopDailyData::ApplyShopParam(int AShopID, const QString& AShopKey) {
  FShopID = AShopID;
  FShopKey = AShopKey;
}

void TShopDailyData::SetCoinCount(TMoneyKind AKind, qint32 ACount) {
  // Guards the array index below; the count itself is stored as given, without a range check.
  if (int(AKind) < 0 || int(AKind) >= MoneyKindCount) {
    throw EListError(QStringLiteral("金種が範囲を超えています (%1)").arg(int(AKind)));
  }
  FCoinCounts[AKind] = ACount;
}

void TShopDailyData::Assign(const TObject* Source) {
  // A null source or one of another class makes the cast fail: no field here changes, and the base
  // class still gets the source.
  if (const auto* src = dynamic_cast<const TShopDailyData*>(Source)) {
    FShopID = src->FShopID;
    FShopKey = src->FShopKey;
    // The field itself: IsWeekend is copied below as the source has it.
    FDate = src->FDate;
    FOpenTime = src->FOpenTime;
    FCloseTime = src->FCloseTime;
    FSalesRate = src->FSalesRate;
    FActive = src->FActive;
    FIsWeekend = src->FIsWeekend;
    FMenuSheetKey = src->FMenuSheetKey;
    FStaffCountType = src->FStaffCountType;
    FStaffCounts = src->FStaffCounts;
    FCoinCounts = src->FCoinCounts;
    FIsDefault = src->FIsDefault;
  }
  TBaseObject::Assign(Source);
}

bool TShopDailyData::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TShopDailyData*>(Obj);
  if (!other) return false;
  // The coin counts compare count by count: a different mix of coins with the same total
  // is a change the register screen must save.
  const bool same =
      FShopID == other->FShopID && FShopKey == other->FShopKey && SameDate(FDate, other->FDate) &&
      FOpenTime == other->FOpenTime && FCloseTime == other->FCloseTime &&
      FSalesRate == other->FSalesRate && FActive == other->FActive &&
      FIsWeekend == other->FIsWeekend && FMenuSheetKey == other->FMenuSheetKey &&
      FStaffCountType == other->FStaffCountType && FStaffCounts == other->FStaffCounts &&
      FIsDefault == other->FIsDefault && FCoinCounts == other->FCoinCounts;
  return same && TBaseObject::Equals(Obj);
}

QString TShopDailyData::AsString() const {
  TStringList list;
  PrepareList(list);
  auto add = [&list](const QString& AName, const QString& AValue) {
    // The numbers always give some text, so in practice this drops an empty ShopKey or
    // MenuSheetKey. SetAsString relies on that by reading a missing one as empty.
    if (!AValue.isEmpty()) list.Add(AName + QLatin1Char('=') + AValue);
  };
  add(NameShopID, IntToStr(FShopID));
  add(NameShopKey, FShopKey);
  add(NameOpenTime, IntToStr(int(FOpenTime)));
  add(NameCloseTime, IntToStr(int(FCloseTime)));
  add(NameSalesRate, FormatFloat(SalesRateFormat, FSalesRate));
  add(NameActive, FActive ? QStringLiteral("1") : QStringLiteral("0"));
  add(NameMenuSheetKey, FMenuSheetKey);
  // The map runs in key order after the fixed names, so equal data gives equal text. TShop::Equals
  // depends on this when it compares days through their texts.
  for (auto it = FStaffCounts.cbegin(); it != FStaffCounts.cend(); ++it) {
    add(it.key(), FormatFloat(StaffCountFormat, it.value()));
  }
  return list.DelimitedText();
}

void TShopDailyData::SetAsString(const QString& AValue) {
  TStringList list;
  PrepareList(list);
  list.SetDelimitedText(AValue);
  auto value = [&list](const QString& AName) { return list.Values(AName); };
  // A missing name reads as empty text, which is no number, so the present value passed as the
  // fallback survives.
  FShopID = StrToIntDef(value(NameShopID), FShopID);
  FShopKey = value(NameShopKey);
  FOpenTime = THMTime(StrToIntDef(value(NameOpenTime), int(FOpenTime)));
  FCloseTime = THMTime(StrToIntDef(value(NameCloseTime), int(FCloseTime)));
  FSalesRate = StrToFloatDef(value(NameSalesRate), FSalesRate);
  // Any number other than 0 means active, so "2" counts as true; a missing or unreadable value
  // keeps the present state.
  FActive = StrToIntDef(value(NameActive), FActive ? 1 : 0) != 0;
  FMenuSheetKey = value(NameMenuSheetKey);
  // Emptied first, so a service the text no longer names does not keep its old count.
  FStaffCounts.clear();
  for (int i = 0; i < list.Count(); ++i) {
    const QString name = list.Names(i);
    // A word without "=" (left in a hand-edited text) names no service.
    if (name.isEmpty() || IsFixedName(name)) continue;
    // An unreadable count becomes 0 but its key stays. With a key given twice the later pair wins,
    // since insert replaces.
    FStaffCounts.insert(name, StrToFloatDef(list.ValueFromIndex(i), 0));
  }
}

void TShopDailyData::SaveToJson() const {
  TBaseObject::SaveToJson();
  TJsonValue counts(rapidjson::kObjectType);
  for (auto it = FStaffCounts.cbegin(); it != FStaffCounts.cend(); ++it) {
    // The counts are stored as strings, not as JSON numbers, and without the two-decimal cut of
    // AsString. They are built with the document's allocator because rapidjson needs a member's
    // memory to live as long as the document.
    counts.AddMember(JsonString(it.key(), JsonAllocator()),
                     JsonString(FloatToStr(it.value()), JsonAllocator()), JsonAllocator());
  }
  WriteJsonArray("StaffCounts", std::move(counts));
  WriteJsonDateTime("Date", FDate);
  WriteJsonInteger("ShopID", FShopID);
  WriteJsonString("ShopKey", FShopKey);
  WriteJsonInteger("OpenTime", int(FOpenTime));
  WriteJsonInteger("CloseTime", int(FCloseTime));
  WriteJsonDouble("SalesRate", FSalesRate);
  WriteJsonBool("Active", FActive);
  WriteJsonBool("IsDefault", FIsDefault);
  WriteJsonInteger("StaffCountType", FStaffCountType);
  WriteJsonString("MenuSheetKey", FMenuSheetKey);
  // The counts go out by position, with no kind named, so the order of TMoneyKind is part of the
  // stored form.
  WriteJsonIntArray("CoinCounts", std::vector<qint32>(FCoinCounts.begin(), FCoinCounts.end()));
}

void TShopDailyData::LoadFromJson() {
  TBaseObject::LoadFromJson();
  // Straight into the field: IsWeekend is not in the JSON and keeps its value.
  FDate = ReadJsonDateTime("Date", FDate);
  FShopID = ReadJsonInteger("ShopID", FShopID);
  FShopKey = ReadJsonString("ShopKey", FShopKey);
  FOpenTime = THMTime(ReadJsonInteger("OpenTime", int(FOpenTime)));
  FCloseTime = THMTime(ReadJsonInteger("CloseTime", int(FCloseTime)));
  FSalesRate = ReadJsonDouble("SalesRate", FSalesRate);
  FActive = ReadJsonBool("Active", FActive);
  FIsDefault = ReadJsonBool("IsDefault", FIsDefault);
  FStaffCountType = ReadJsonEnum("StaffCountType", FStaffCountType, StaffCountTypeCount);
  FMenuSheetKey = ReadJsonString("MenuSheetKey", FMenuSheetKey);
  std::vector<qint32> coins;
  ReadJsonIntArray("CoinCounts", coins);
  // Starts from cleared counts, then copies as many as both sides have. An array of 3 fills the
  // first three kinds and leaves the rest cleared; surplus elements are dropped.
  FCoinCounts = ClearCoinCounts();
  for (size_t i = 0; i < coins.size() && i < FCoinCounts.size(); ++i) FCoinCounts[i] = coins[i];
  const TJsonValue* counts = GetJsonObject("StaffCounts");
  // Emptied even when the JSON has no such object, unlike the plain fields above, which fall back
  // to their present value.
  FStaffCounts.clear();
  if (counts) {
    for (auto m = counts->MemberBegin(); m != counts->MemberEnd(); ++m) {
      FStaffCounts.insert(JsonValueText(m->name), StrToFloatDef(JsonValueText(m->value), 0));
    }
  }
}

// --- TShopDailyDataDefs --------------------------------------------------------------

TShopDailyData* TShopDailyDataDefs::GetDef(TShopDailyType AType, bool ARecurse) const {
  CheckShopDailyType(AType);
  TShopDailyData* result = FDefs[AType].get();
  // Only an empty slot falls back, and when the general slot is empty too the result stays null.
  // The object remains owned here, so the pointer dies with the next SetDef or ClearDefs that
  // replaces it.
  if (!result && ARecurse) result = FDefs[sdtGeneral].get();
  return result;
}

void TShopDailyDataDefs::SetDef(TShopDailyType AType, TShopDailyData* AData) {
  CheckShopDailyType(AType);
  // Resetting a unique_ptr to the pointer it already holds would delete the object and keep a
  // dangling pointer, so this case leaves early.
  if (FDefs[AType].get() == AData) return;
  if (AData) {
    // The search runs before anything is stored, so on the exception all slots and their ownership
    // are as before.
    for (const auto& def : FDefs) {
      if (def.get() == AData) {
        throw EListError(QStringLiteral("同じ既定データを複数の日の種類に設定できません"));
      }
    }
  }
  FDefs[AType].reset(AData);
}

void TShopDailyDataDefs::SetDef(TShopDailyType AType, std::unique_ptr<TShopDailyData> AData) {
  CheckShopDailyType(AType);
  for (const auto& def : FDefs) {
    // Already held: the dictionary keeps the ownership it has; the argument must not free
    // the object a second time.
    if (AData && def.get() == AData.get()) {
      // Released before the raw overload decides: for the same kind it does nothing, for another
      // kind it throws. Either way the slot that held the object goes on owning it.
      TShopDailyData* held = AData.release();
      SetDef(AType, held);
      return;
    }
  }
  // Reached with a new object or with null; the move frees the kind's previous default, and null
  // leaves the kind empty.
  FDefs[AType] = std::move(AData);
}

void TShopDailyDataDefs::ClearDefs() {
  for (auto& def : FDefs) def.reset();
}

}  // namespace pelok
