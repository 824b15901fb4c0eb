/*
 * Gives business entities their shared behaviour: copying, comparison, a property listing and a
 * JSON form. ToJsonValue and LoadFromJsonValue each point a member (FJsonOut or FJsonIn) at the
 * JSON object in hand, call SaveToJson or LoadFromJson, and put the earlier pointer back, also
 * after an exception. The WriteJson and ReadJson helpers work through that pointer, so they belong
 * inside such a call. A nested entity runs the same sequence for itself, and its output is built
 * in the allocator of the entity around it. The free functions at the end turn dictionaries and
 * string lists into lines or quoted text.
 */
#include "lib/baseobject.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "lib/clock.h"
#include "lib/errors.h"
#include "lib/formats.h"
#include "lib/money.h"
#include "lib/sqltext.h"
#include "lib/textcompare.h"
#include "lib/timeranges.h"

namespace pelok {

namespace {

// The text ends at whole seconds, so a time written to JSON and read back has no fraction of a
// second. TBaseObject::Equals does not compare the times, so this loss alone never makes two
// entities unequal.
const QString JsonDateTimeFormat = QStringLiteral("yyyy/MM/dd HH:nn:ss");

// For a value of the wrong JSON kind, such as a text where a number is expected. A number that is
// merely no fitting integer goes to RaiseNotInteger and its other exception class.
[[noreturn]] void RaiseInvalidCast(const char* AKey, const TJsonValue& AValue) {
  throw EInvalidCast(QStringLiteral("JSON の値の型が正しくありません: %1 (%2)")
                         .arg(QString::fromUtf8(AKey), JsonKindName(AValue)));
}

[[noreturn]] void RaiseNotInteger(const char* AKey, const TJsonValue& AValue) {
  throw EConvertError(QStringLiteral("'%1' は有効な整数値ではありません (%2)")
                          .arg(JsonToText(AValue), QString::fromUtf8(AKey)));
}

// A JSON number written without fraction or exponent, within the given range.
qint64 IntegerOf(const char* AKey, const TJsonValue& AValue, qint64 AMin, qint64 AMax) {
  if (!AValue.IsNumber()) RaiseInvalidCast(AKey, AValue);
  // RapidJSON keeps 5 as an integer but 5.0 and 5e0 as doubles, so the latter two fail here
  // although their value is whole. 3000000000 passes this test and then fails the range of a
  // qint32 caller.
  if (AValue.IsInt64()) {
    const qint64 v = AValue.GetInt64();
    if (v >= AMin && v <= AMax) return v;
  }
  RaiseNotInteger(AKey, AValue);
}

// A number that can be a date-time: days from 0001-01-01 to 9999-12-31. Anything
// beyond cannot be split into a day and a time of day (the integer conversion would
// overflow), so a range member holding it counts as unreadable.
bool IsDateTimeNumber(const TJsonValue& AValue) {
  if (!AValue.IsNumber()) return false;
  const double d = AValue.GetDouble();
  // The upper bound is exclusive, so that the whole last day counts: 2958465.99 is still on
  // 9999-12-31, while 2958466.0 is the midnight after it.
  return d >= -693593.0 && d < 2958466.0;
}

// Copies the key text into the allocator, so the member name does not depend on how long the
// caller's AKey lives.
TJsonValue KeyValue(const char* AKey, TJsonAllocator& AAllocator) {
  return TJsonValue(AKey, AAllocator);
}

// The tag text as the property sheet shows it: tags joined by ",", quoted where needed.
QString TagsCommaText(const TTags& ATags) {
  QStringList parts;
  for (int i = 0; i < ATags.Count(); ++i) {
    QString t = ATags.Strings(i);
    if (t.contains(QLatin1Char(' ')) || t.contains(QLatin1Char(',')) ||
        t.contains(QLatin1Char('"'))) {
      // Inner quotes are doubled before the outer ones are added: the tag a "b" becomes "a ""b""".
      // This form is for the property listing; the JSON text uses FTags.AsString() instead.
      t = QLatin1Char('"') + t.replace(QLatin1String("\""), QLatin1String("\"\"")) +
          QLatin1Char('"');
    }
    parts << t;
  }
  return parts.join(QLatin1Char(','));
}

}  // namespace

TBaseObject::TBaseObject() {
  FRegisterTime = Now();
  // Copied rather than read from the clock again, so a new entity has exactly equal register and
  // update times.
  FUpdateTime = FRegisterTime;
}

TBaseObject::~TBaseObject() {
  ReleaseRelative();
}

// NewInstance supplies the object and Assign fills it, so the copy has what Assign carries over.
// The attachment in FRelative is not part of that.
std::unique_ptr<TBaseObject> TBaseObject::Clone() const {
  auto result = NewInstance();
  result->Assign(this);
  return result;
}

void TBaseObject::ReleaseRelative() {
  // The temporary unique_ptr deletes the attachment at the end of this statement. An attachment
  // that is not owned is only forgotten. Clearing the pointer afterwards makes a second call
  // harmless.
  if (FOwnsRelative && FRelative) std::unique_ptr<TObject> owned(FRelative);
  FRelative = nullptr;
}

void TBaseObject::SetRelative(TObject* AValue) {
  // Setting the same object again must change nothing: going on would free an owned attachment and
  // then store the pointer to the freed object.
  if (AValue == FRelative) return;
  // Replacing an owned attachment frees it, as the entity's destruction would.
  ReleaseRelative();
  FRelative = AValue;
}

// Copies the entity's data, including both times, the update key and the property lines. FRelative
// and FOwnsRelative stay as they are in the target, so two entities never come to own one
// attachment through a copy.
void TBaseObject::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TBaseObject*>(Source);
  if (!src) {
    TObject::Assign(Source);
    return;
  }
  // Without this return, the Clear calls below would empty the tags and properties of the source
  // itself before they are copied.
  if (src == this) return;
  SetID(src->GetID());
  SetKey(src->GetKey());
  SetName(src->GetName());
  SetShortName(src->GetShortName());
  FInputKey = src->FInputKey;
  FDeleted = src->FDeleted;
  FRegisterTime = src->FRegisterTime;
  FUpdateTime = src->FUpdateTime;
  FUpdateKey = src->FUpdateKey;
  SetValue(src->GetValue());
  FSortIndex = src->FSortIndex;
  FMemo = src->FMemo;
  FColor = src->GetColor();
  FTags.Clear();
  FTags.AddStrings(src->FTags);
  FProperties.Clear();
  FProperties.AddStrings(src->FProperties);
}

// Compares content, not history: the register and update times, the update key, the property lines
// and the attachment have no part in it. Keys go through SameKey, which folds ASCII letters, so
// "ab1" matches "AB1"; names, value and memo must match exactly.
bool TBaseObject::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TBaseObject*>(Obj);
  if (!other) return TObject::Equals(Obj);
  return GetID() == other->GetID() && SameKey(GetKey(), other->GetKey()) &&
         SameKey(FInputKey, other->FInputKey) && GetName() == other->GetName() &&
         FShortName == other->FShortName && GetValue() == other->GetValue() &&
         FMemo == other->FMemo && FSortIndex == other->FSortIndex &&
         GetColor() == other->GetColor() && FDeleted == other->FDeleted &&
         FTags.Equals(&other->FTags);
}

QString TBaseObject::GetDisplayName() const {
  return FShortName.isEmpty() ? GetName() : FShortName;
}

QString TBaseObject::GetInformation() const {
  return FName;
}

// Builds a snapshot of "label=value" lines. Later changes to the fields do not reach the list
// until this runs again, and the Clear keeps a repeated call from appending a second set.
void TBaseObject::BuildProperties() {
  const QString timeFormat = QStringLiteral("yyyy-MM-dd HH:nn:ss");
  FProperties.Clear();
  FProperties.Add(QStringLiteral("ID=") + QString::number(FID));
  FProperties.Add(QStringLiteral("キー=") + GetKey());
  FProperties.Add(QStringLiteral("入力キー=") + FInputKey);
  FProperties.Add(QStringLiteral("名称=") + GetName());
  FProperties.Add(QStringLiteral("表示名称=") + FShortName);
  FProperties.Add(QStringLiteral("有効=") +
                  (FDeleted ? QStringLiteral("削除済") : QStringLiteral("有効")));
  FProperties.Add(QStringLiteral("登録日時=") + FormatDateTime(timeFormat, FRegisterTime));
  FProperties.Add(QStringLiteral("更新日時=") + FormatDateTime(timeFormat, FUpdateTime));
  FProperties.Add(QStringLiteral("更新キー=") + FUpdateKey);
  FProperties.Add(QStringLiteral("値=") + GetValue());
  FProperties.Add(QStringLiteral("表示順序=") + QString::number(FSortIndex));
  FProperties.Add(QStringLiteral("メモ=") + FMemo);
  FProperties.Add(QStringLiteral("タグ=") + TagsCommaText(FTags));
  FProperties.Add(QStringLiteral("色=") + QString::number(GetColor()));
}

// --- JSON --------------------------------------------------------------------------

TJsonValue TBaseObject::ToJsonValue(TJsonAllocator& AAllocator) const {
  TJsonValue object(rapidjson::kObjectType);
  // The earlier target and allocator are kept so that a write started during another write can
  // hand control back to it. They must be restored on the way out in any case, since FJsonOut
  // points at a local variable that ends with this call.
  TJsonValue* savedOut = FJsonOut;
  TJsonAllocator* savedAllocator = FJsonAllocator;
  FJsonOut = &object;
  FJsonAllocator = &AAllocator;
  try {
    SaveToJson();
  } catch (...) {
    FJsonOut = savedOut;
    FJsonAllocator = savedAllocator;
    throw;
  }
  FJsonOut = savedOut;
  FJsonAllocator = savedAllocator;
  // The value's memory belongs to AAllocator, so the allocator must outlive the returned value.
  return object;
}

QString TBaseObject::ToJsonString(bool AFormatted) const {
  // The document only lends its allocator. It is declared before the object, so it is destroyed
  // after it, and the text is made while both exist.
  TJsonDocument document;
  TJsonValue object = ToJsonValue(document.GetAllocator());
  return JsonToText(object, AFormatted);
}

void TBaseObject::LoadFromJsonValue(const TJsonValue& AValue) {
  // Checked before FJsonIn is set, so a value that is no object raises with the entity unchanged.
  if (!AValue.IsObject()) {
    throw EInvalidCast(
        QStringLiteral("JSON のオブジェクトではありません (%1)").arg(JsonKindName(AValue)));
  }
  const TJsonValue* saved = FJsonIn;
  FJsonIn = &AValue;
  try {
    LoadFromJson();
  } catch (...) {
    FJsonIn = saved;
    throw;
  }
  FJsonIn = saved;
}

// Returns false, with the entity unchanged, when ParseJson refuses the text. Text that parses can
// still raise: EInvalidCast for something other than an object, or a reader's exception for an
// unfitting member. In the latter case the fields read before that member keep their new values.
bool TBaseObject::SetJsonString(const QString& S) {
  TJsonDocument document;
  if (!ParseJson(S, document)) return false;
  LoadFromJsonValue(document);
  return true;
}

// The keys must stay the same as those in LoadFromJson. "Class" is the exception: it is written
// for information and not read back there.
void TBaseObject::SaveToJson() const {
  WriteJsonString("Class", ClassName());
  WriteJsonInteger("ID", FID);
  WriteJsonString("Key", GetKey());
  WriteJsonString("InputKey", FInputKey);
  WriteJsonString("Name", GetName());
  WriteJsonString("ShortName", FShortName);
  WriteJsonBool("Deleted", FDeleted);
  WriteJsonDateTime("RegisterTime", FRegisterTime);
  WriteJsonDateTime("UpdateTime", FUpdateTime);
  WriteJsonString("UpdateKey", FUpdateKey);
  WriteJsonString("Value", GetValue());
  WriteJsonInteger("SortIndex", FSortIndex);
  WriteJsonString("Memo", FMemo);
  WriteJsonString("Tags", FTags.AsString());
  WriteJsonBool("OwnsRelative", FOwnsRelative);
  WriteJsonInteger("Color", GetColor());
}

// Each reader gets the field's present value as its default, so an absent member leaves the field
// as it was. Loading {"Name":"X"} into a filled entity changes the name and nothing else.
void TBaseObject::LoadFromJson() {
  FID = ReadJsonInteger("ID", FID);
  FKey = ReadJsonString("Key", FKey);
  FInputKey = ReadJsonString("InputKey", FInputKey);
  FName = ReadJsonString("Name", FName);
  FShortName = ReadJsonString("ShortName", FShortName);
  FDeleted = ReadJsonBool("Deleted", FDeleted);
  FRegisterTime = ReadJsonDateTime("RegisterTime", FRegisterTime);
  FUpdateTime = ReadJsonDateTime("UpdateTime", FUpdateTime);
  FUpdateKey = ReadJsonString("UpdateKey", FUpdateKey);
  FValue = ReadJsonString("Value", FValue);
  FSortIndex = ReadJsonInteger("SortIndex", FSortIndex);
  FMemo = ReadJsonString("Memo", FMemo);
  FTags.SetAsString(ReadJsonString("Tags", FTags.AsString()));
  FOwnsRelative = ReadJsonBool("OwnsRelative", FOwnsRelative);
  FColor = ReadJsonInteger("Color", FColor);
}

// Valid only while ToJsonValue runs. Q_ASSERT checks this in debug builds and normally compiles to
// nothing in release builds.
TJsonAllocator& TBaseObject::JsonAllocator() const {
  Q_ASSERT(FJsonAllocator);
  return *FJsonAllocator;
}

// AddMember appends without looking for the key, so writing one key twice yields two members.
// GetJsonValue would then find the first of them.
void TBaseObject::WriteJsonInteger(const char* AKey, qint32 AValue) const {
  FJsonOut->AddMember(KeyValue(AKey, JsonAllocator()), TJsonValue(AValue), JsonAllocator());
}

void TBaseObject::WriteJsonInt64(const char* AKey, qint64 AValue) const {
  // RapidJSON has an overload for int64_t. Where that is long while qint64 is long long, passing
  // AValue unconverted would be ambiguous.
  FJsonOut->AddMember(KeyValue(AKey, JsonAllocator()), TJsonValue(int64_t(AValue)),
                      JsonAllocator());
}

void TBaseObject::WriteJsonDouble(const char* AKey, double AValue) const {
  FJsonOut->AddMember(KeyValue(AKey, JsonAllocator()), TJsonValue(AValue), JsonAllocator());
}

void TBaseObject::WriteJsonString(const char* AKey, const QString& AValue) const {
  FJsonOut->AddMember(KeyValue(AKey, JsonAllocator()), JsonString(AValue, JsonAllocator()),
                      JsonAllocator());
}

void TBaseObject::WriteJsonBool(const char* AKey, bool AValue) const {
  FJsonOut->AddMember(KeyValue(AKey, JsonAllocator()), TJsonValue(AValue), JsonAllocator());
}

void TBaseObject::WriteJsonDateTime(const char* AKey, TDateTime AValue) const {
  WriteJsonString(AKey, FormatDateTime(JsonDateTimeFormat, AValue));
}

void TBaseObject::WriteJsonPrice(const char* AKey, const TPrice& AValue) const {
  TJsonValue price(rapidjson::kObjectType);
  // The inner names are literals, which RapidJSON may reference without copying because they last
  // as long as the program. Only AKey has to be copied.
  price.AddMember("WithoutTax", TJsonValue(AValue.WithoutTax), JsonAllocator());
  price.AddMember("Tax", TJsonValue(AValue.Tax), JsonAllocator());
  price.AddMember("WithTax", TJsonValue(AValue.WithTax), JsonAllocator());
  FJsonOut->AddMember(KeyValue(AKey, JsonAllocator()), price, JsonAllocator());
}

void TBaseObject::WriteJsonTimeRange(const char* AKey, const TTimeRange& AValue) const {
  TJsonValue range(rapidjson::kObjectType);
  range.AddMember("StartTime", TJsonValue(int(AValue.StartTime())), JsonAllocator());
  range.AddMember("EndTime", TJsonValue(int(AValue.EndTime())), JsonAllocator());
  FJsonOut->AddMember(KeyValue(AKey, JsonAllocator()), range, JsonAllocator());
}

// Writes both ends as day numbers with the time of day as fraction, not as the text of
// WriteJsonDateTime, so parts of a second are not cut off. For example, 45292.5 is noon on
// 2024-01-01.
void TBaseObject::WriteJsonDateTimeRange(const char* AKey, const TDateTimeRange& AValue) const {
  TJsonValue range(rapidjson::kObjectType);
  range.AddMember("StartTime", TJsonValue(double(AValue.StartTime())), JsonAllocator());
  range.AddMember("EndTime", TJsonValue(double(AValue.EndTime())), JsonAllocator());
  FJsonOut->AddMember(KeyValue(AKey, JsonAllocator()), range, JsonAllocator());
}

void TBaseObject::WriteJsonIntArray(const char* AKey, const std::vector<qint32>& AValue) const {
  TJsonValue array(rapidjson::kArrayType);
  for (qint32 v : AValue) array.PushBack(TJsonValue(v), JsonAllocator());
  FJsonOut->AddMember(KeyValue(AKey, JsonAllocator()), array, JsonAllocator());
}

void TBaseObject::WriteJsonStrings(const char* AKey, const TStringList& AList,
                                   bool AAsObject) const {
  TJsonValue value(AAsObject ? rapidjson::kObjectType : rapidjson::kArrayType);
  for (int i = 0; i < AList.Count(); ++i) {
    const QString line = AList.Strings(i);
    if (AAsObject) {
      // Only the first "=" separates: "a=b=c" gives the name "a" with the text "b=c". A line
      // without "=" gives a member whose name and text are both empty.
      const int eq = line.indexOf(QLatin1Char('='));
      const QString name = eq < 0 ? QString() : line.left(eq);
      const QString text = eq < 0 ? QString() : line.mid(eq + 1);
      value.AddMember(JsonString(name, JsonAllocator()), JsonString(text, JsonAllocator()),
                      JsonAllocator());
    } else {
      value.PushBack(JsonString(line, JsonAllocator()), JsonAllocator());
    }
  }
  FJsonOut->AddMember(KeyValue(AKey, JsonAllocator()), value, JsonAllocator());
}

void TBaseObject::WriteJsonObject(const char* AKey, const TBaseObject& AObject) const {
  // The nested value is built in this entity's allocator, so AddMember can move it into place
  // without a deep copy.
  FJsonOut->AddMember(KeyValue(AKey, JsonAllocator()), AObject.ToJsonValue(JsonAllocator()),
                      JsonAllocator());
}

// AArray must have been built with this entity's JsonAllocator(), as TBaseList::ToJsonArray does
// when given it. AddMember moves the content out, leaving the caller's value null.
void TBaseObject::WriteJsonArray(const char* AKey, TJsonValue&& AArray) const {
  FJsonOut->AddMember(KeyValue(AKey, JsonAllocator()), AArray, JsonAllocator());
}

// Returns null for an absent key and outside a load. A member holding JSON null is present, so the
// typed readers raise for it instead of using their default. The pointer leads into the document
// being read and must not be kept after the load.
const TJsonValue* TBaseObject::GetJsonValue(const char* AKey) const {
  if (!FJsonIn) return nullptr;
  const auto m = FJsonIn->FindMember(AKey);
  return m == FJsonIn->MemberEnd() ? nullptr : &m->value;
}

int TBaseObject::CountJsonKey(const char* AKey) const {
  if (!FJsonIn) return 0;
  int count = 0;
  for (auto m = FJsonIn->MemberBegin(); m != FJsonIn->MemberEnd(); ++m) {
    if (std::strcmp(m->name.GetString(), AKey) == 0) ++count;
  }
  return count;
}

// The counterpart of GetJsonValue for repeated keys: in {"K":1,"K":2} this finds 2, GetJsonValue
// finds 1, and CountJsonKey answers 2.
const TJsonValue* TBaseObject::GetLastJsonValue(const char* AKey) const {
  if (!FJsonIn) return nullptr;
  const TJsonValue* last = nullptr;
  for (auto m = FJsonIn->MemberBegin(); m != FJsonIn->MemberEnd(); ++m) {
    if (std::strcmp(m->name.GetString(), AKey) == 0) last = &m->value;
  }
  return last;
}

// An absent member gives null, but a present one of another kind raises EInvalidCast. Callers thus
// need to check only for null.
const TJsonValue* TBaseObject::GetJsonObject(const char* AKey) const {
  const TJsonValue* v = GetJsonValue(AKey);
  if (v && !v->IsObject()) RaiseInvalidCast(AKey, *v);
  return v;
}

const TJsonValue* TBaseObject::GetJsonArray(const char* AKey) const {
  const TJsonValue* v = GetJsonValue(AKey);
  if (v && !v->IsArray()) RaiseInvalidCast(AKey, *v);
  return v;
}

qint32 TBaseObject::ReadJsonInteger(const char* AKey, qint32 ADefault) const {
  const TJsonValue* v = GetJsonValue(AKey);
  if (!v) return ADefault;
  return qint32(
      IntegerOf(AKey, *v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

qint64 TBaseObject::ReadJsonInt64(const char* AKey, qint64 ADefault) const {
  const TJsonValue* v = GetJsonValue(AKey);
  if (!v) return ADefault;
  return IntegerOf(AKey, *v, std::numeric_limits<qint64>::min(),
                   std::numeric_limits<qint64>::max());
}

double TBaseObject::ReadJsonDouble(const char* AKey, double ADefault) const {
  const TJsonValue* v = GetJsonValue(AKey);
  if (!v) return ADefault;
  // Integers are accepted as well: GetDouble turns 5 into 5.0.
  if (!v->IsNumber()) RaiseInvalidCast(AKey, *v);
  return v->GetDouble();
}

bool TBaseObject::ReadJsonBool(const char* AKey, bool ADefault) const {
  const TJsonValue* v = GetJsonValue(AKey);
  if (!v) return ADefault;
  if (!v->IsBool()) RaiseInvalidCast(AKey, *v);
  return v->GetBool();
}

QString TBaseObject::ReadJsonString(const char* AKey, const QString& ADefault) const {
  const TJsonValue* v = GetJsonValue(AKey);
  // No kind is refused here: whatever the member holds is handed to JsonValueText.
  return v ? JsonValueText(*v) : ADefault;
}

TDateTime TBaseObject::ReadJsonDateTime(const char* AKey, TDateTime ADefault) const {
  const TJsonValue* v = GetJsonValue(AKey);
  if (!v) return ADefault;
  TDateTime result;
  // Text that is no date-time falls back to the default, where the integer and boolean readers
  // would raise.
  return TryStrToDateTime(JsonValueText(*v), result) ? result : ADefault;
}

TPrice TBaseObject::ReadJsonPrice(const char* AKey) const {
  const TJsonValue* v = GetJsonObject(AKey);
  TPrice result;
  if (!v) return result;
  // A member missing inside a present price reads as 0, like a missing price.
  auto member = [&](const char* AName) -> qint32 {
    const auto m = v->FindMember(AName);
    if (m == v->MemberEnd()) return 0;
    return qint32(IntegerOf(AName, m->value, std::numeric_limits<qint32>::min(),
                            std::numeric_limits<qint32>::max()));
  };
  // The three amounts are taken as stored; none is computed from the other two, and their sum is
  // not checked.
  result.WithoutTax = member("WithoutTax");
  result.Tax = member("Tax");
  result.WithTax = member("WithTax");
  return result;
}

// Unreadable members give false rather than an exception, though a present value that is no object
// still raises. The start is set before the end is looked at, so after false the range may already
// hold the new start.
bool TBaseObject::ReadJsonTimeRange(const char* AKey, TTimeRange& ARange) const {
  const TJsonValue* v = GetJsonObject(AKey);
  if (!v) return false;
  auto member = [&](const char* AName, int& AOut) {
    const auto m = v->FindMember(AName);
    // IsInt also refuses 540.0 and numbers beyond 32 bits.
    if (m == v->MemberEnd() || !m->value.IsInt() || m->value.GetInt() < 0) return false;
    AOut = m->value.GetInt();
    return true;
  };
  int start = 0, end = 0;
  if (!member("StartTime", start)) return false;
  ARange.SetStartTime(THMTime(start));
  if (!member("EndTime", end)) return false;
  ARange.SetEndTime(THMTime(end));
  return true;
}

bool TBaseObject::ReadJsonDateTimeRange(const char* AKey, TDateTimeRange& ARange) const {
  const TJsonValue* v = GetJsonObject(AKey);
  if (!v) return false;
  const auto s = v->FindMember("StartTime");
  const auto e = v->FindMember("EndTime");
  // Both ends are checked before either is set, so false leaves the range untouched.
  if (s == v->MemberEnd() || e == v->MemberEnd() || !IsDateTimeNumber(s->value) ||
      !IsDateTimeNumber(e->value)) {
    return false;
  }
  ARange.SetStartTime(s->value.GetDouble());
  ARange.SetEndTime(e->value.GetDouble());
  return true;
}

void TBaseObject::ReadJsonIntArray(const char* AKey, std::vector<qint32>& AValue) const {
  // The kind is checked before the clear: a value that is no array raises with the vector intact,
  // while an absent member empties it. A bad element raises later, with those before it already
  // appended.
  const TJsonValue* v = GetJsonArray(AKey);
  AValue.clear();
  if (!v) return;
  for (auto e = v->Begin(); e != v->End(); ++e) {
    AValue.push_back(qint32(IntegerOf(AKey, *e, std::numeric_limits<qint32>::min(),
                                      std::numeric_limits<qint32>::max())));
  }
}

int TBaseObject::ReadJsonStrings(const char* AKey, TStringList& AList, bool AAsObject) const {
  // Cleared first, so an absent member and one of the wrong kind both leave the list empty, the
  // latter with EInvalidCast.
  AList.Clear();
  const TJsonValue* v = GetJsonValue(AKey);
  if (!v) return 0;
  if (AAsObject) {
    if (!v->IsObject()) RaiseInvalidCast(AKey, *v);
    for (auto m = v->MemberBegin(); m != v->MemberEnd(); ++m) {
      AList.SetValues(JsonValueText(m->name), JsonValueText(m->value));
    }
  } else {
    if (!v->IsArray()) RaiseInvalidCast(AKey, *v);
    for (auto e = v->Begin(); e != v->End(); ++e) AList.Add(JsonValueText(*e));
  }
  return AList.Count();
}

void TBaseObject::ReadJsonObject(const char* AKey, TBaseObject& AObject) const {
  // An absent member leaves AObject as it was, without resetting it.
  if (const TJsonValue* v = GetJsonObject(AKey)) AObject.LoadFromJsonValue(*v);
}

// --- unit routines -----------------------------------------------------------------

int IntDictionaryToStrings(const QHash<QString, qint32>& ADictionary, TStringList& AList) {
  AList.Clear();
  // QHash iterates in no defined order, so a caller that needs ordered lines has to sort them.
  for (auto it = ADictionary.cbegin(); it != ADictionary.cend(); ++it) {
    AList.SetValues(it.key(), QString::number(it.value()));
  }
  return int(ADictionary.size());
}

// As IntDictionaryToStrings, with the number text from FloatToStr; the line order is just as
// undefined.
int FloatDictionaryToStrings(const QHash<QString, double>& ADictionary, TStringList& AList) {
  AList.Clear();
  for (auto it = ADictionary.cbegin(); it != ADictionary.cend(); ++it) {
    AList.SetValues(it.key(), FloatToStr(it.value()));
  }
  return int(ADictionary.size());
}

void QuotedCommaText(const TStringList& AList, QChar AQuote, QString& AResult) {
  // The result goes into SQL IN lists: every line is escaped, so no line can end the
  // quoted value early.
  QStringList parts;
  for (int i = 0; i < AList.Count(); ++i) {
    // With ' as the quote, the lines a and b give 'a','b'. An empty list gives an empty text,
    // without quotes.
    parts << AQuote + EscapeSqlText(AList.Strings(i)) + AQuote;
  }
  AResult = parts.join(QLatin1Char(','));
}

}  // namespace pelok
