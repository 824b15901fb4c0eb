#pragma once
// The root of every business entity: identity, names, bookkeeping, tags, a property
// sheet, one copy (Assign), one comparison (Equals) and the stored JSON form on which
// every entity's JSON is built.

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "lib/colors.h"
#include "lib/datetime.h"
#include "lib/json.h"
#include "lib/object.h"
#include "lib/stringlist.h"
#include "lib/tags.h"

namespace pelok {

struct TPrice;
class TTimeRange;
struct TDateTimeRange;

// The lock mark of slips, time cards, orders, workshops, direct mails, mails and shops.
enum TLockStatus : int { lsUnlocked, lsLocked };
constexpr int LockStatusCount = 2;

class TBaseObject;
using TBaseObjectCheckFunc = std::function<bool(const TBaseObject*)>;

// Declares the class-level operations every entity class needs: its name, a new
// instance of the most derived class, and CreateFrom (a new object of the class,
// assigned from ASource when given).
#define PELOK_ENTITY(T)                                                                 \
 public:                                                                                \
  QString ClassName() const override {                                                  \
    return QStringLiteral(#T);                                                          \
  }                                                                                     \
  std::unique_ptr<::pelok::TBaseObject> NewInstance() const override {                  \
    return std::make_unique<T>();                                                       \
  }                                                                                     \
  static std::unique_ptr<T> CreateFrom(const ::pelok::TBaseObject* ASource = nullptr) { \
    auto result = std::make_unique<T>();                                                \
    if (ASource) result->Assign(ASource);                                               \
    return result;                                                                      \
  }                                                                                     \
                                                                                        \
 private:

class TBaseObject : public TObject {
 public:
  QString ClassName() const override { return QStringLiteral("TBaseObject"); }
  // A new default object of the most derived class (the "virtual constructor").
  virtual std::unique_ptr<TBaseObject> NewInstance() const {
    return std::make_unique<TBaseObject>();
  }
  static std::unique_ptr<TBaseObject> CreateFrom(const TBaseObject* ASource = nullptr) {
    auto result = std::make_unique<TBaseObject>();
    if (ASource) result->Assign(ASource);
    return result;
  }

  TBaseObject();
  ~TBaseObject() override;

  // A copy of this object of the same (most derived) class.
  std::unique_ptr<TBaseObject> Clone() const;

  void Assign(const TObject* Source) override;
  bool Equals(const TObject* Obj) const override;

  int ID() const { return GetID(); }
  int GetID() const { return FID; }
  void SetID(int AValue) { FID = AValue; }
  QString Key() const { return GetKey(); }
  virtual QString GetKey() const { return FKey; }
  virtual void SetKey(const QString& AValue) { FKey = AValue; }
  const QString& InputKey() const { return FInputKey; }
  void SetInputKey(const QString& AValue) { FInputKey = AValue; }
  QString Name() const { return GetName(); }
  virtual QString GetName() const { return FName; }
  virtual void SetName(const QString& AValue) { FName = AValue; }
  QString ShortName() const { return GetShortName(); }
  QString GetShortName() const { return FShortName; }
  void SetShortName(const QString& AValue) { FShortName = AValue; }
  QString DisplayName() const { return GetDisplayName(); }
  virtual QString GetDisplayName() const;
  bool Deleted() const { return FDeleted; }
  void SetDeleted(bool AValue) { FDeleted = AValue; }
  TDateTime RegisterTime() const { return FRegisterTime; }
  void SetRegisterTime(TDateTime AValue) { FRegisterTime = AValue; }
  TDateTime UpdateTime() const { return FUpdateTime; }
  void SetUpdateTime(TDateTime AValue) { FUpdateTime = AValue; }
  const QString& UpdateKey() const { return FUpdateKey; }
  void SetUpdateKey(const QString& AValue) { FUpdateKey = AValue; }
  QString Value() const { return GetValue(); }
  virtual QString GetValue() const { return FValue; }
  virtual void SetValue(const QString& AValue) { FValue = AValue; }
  TColor Color() const { return GetColor(); }
  virtual TColor GetColor() const { return FColor; }
  virtual void SetColor(TColor AValue) { FColor = AValue; }
  int SortIndex() const { return FSortIndex; }
  void SetSortIndex(int AValue) { FSortIndex = AValue; }
  const QString& Memo() const { return FMemo; }
  void SetMemo(const QString& AValue) { FMemo = AValue; }
  TTags& Tags() { return FTags; }
  const TTags& Tags() const { return FTags; }
  QString Information() const { return GetInformation(); }
  virtual QString GetInformation() const;
  TStringList& Properties() { return FProperties; }
  const TStringList& Properties() const { return FProperties; }
  // An object a caller attaches; freed with the entity when OwnsRelative is on.
  TObject* Relative() const { return FRelative; }
  void SetRelative(TObject* AValue);
  bool OwnsRelative() const { return FOwnsRelative; }
  void SetOwnsRelative(bool AValue) { FOwnsRelative = AValue; }

  virtual void BuildProperties();

  // The JSON text: compact (the stored form) or indented (for reading only).
  QString ToJsonString(bool AFormatted = false) const;
  // Reads a JSON text; false when the text is not JSON (nothing changes). A JSON value
  // that is not an object raises EInvalidCast and changes nothing.
  bool SetJsonString(const QString& S);

  // The object as a JSON object value built in AAllocator (for nesting and arrays).
  TJsonValue ToJsonValue(TJsonAllocator& AAllocator) const;
  // Reads a JSON object value (EInvalidCast for any other kind).
  void LoadFromJsonValue(const TJsonValue& AValue);

 protected:
  // Reads and writes the visit links of the objects that hold them, with their members.
  friend class TVisitLinksHolder;

  virtual void SaveToJson() const;
  virtual void LoadFromJson();

  // Writers: add one pair to the object being written.
  void WriteJsonInteger(const char* AKey, qint32 AValue) const;
  void WriteJsonInt64(const char* AKey, qint64 AValue) const;
  void WriteJsonDouble(const char* AKey, double AValue) const;
  void WriteJsonString(const char* AKey, const QString& AValue) const;
  void WriteJsonBool(const char* AKey, bool AValue) const;
  void WriteJsonDateTime(const char* AKey, TDateTime AValue) const;
  void WriteJsonPrice(const char* AKey, const TPrice& AValue) const;
  void WriteJsonTimeRange(const char* AKey, const TTimeRange& AValue) const;
  void WriteJsonDateTimeRange(const char* AKey, const TDateTimeRange& AValue) const;
  void WriteJsonIntArray(const char* AKey, const std::vector<qint32>& AValue) const;
  void WriteJsonStrings(const char* AKey, const TStringList& AList, bool AAsObject) const;
  void WriteJsonObject(const char* AKey, const TBaseObject& AObject) const;
  void WriteJsonArray(const char* AKey, TJsonValue&& AArray) const;
  // The allocator of the document being written (to prepare arrays for WriteJsonArray).
  TJsonAllocator& JsonAllocator() const;

  // Readers: look the key up in the object being read (the first of duplicates counts).
  const TJsonValue* GetJsonValue(const char* AKey) const;
  // How often a key occurs in the object being read (stored texts may repeat a key).
  int CountJsonKey(const char* AKey) const;
  // The last member with the key (where a repeated key's later value is the one to keep).
  const TJsonValue* GetLastJsonValue(const char* AKey) const;
  const TJsonValue* GetJsonObject(const char* AKey) const;  // EInvalidCast for another kind
  const TJsonValue* GetJsonArray(const char* AKey) const;   // EInvalidCast for another kind
  qint32 ReadJsonInteger(const char* AKey, qint32 ADefault) const;
  qint64 ReadJsonInt64(const char* AKey, qint64 ADefault) const;
  double ReadJsonDouble(const char* AKey, double ADefault) const;
  bool ReadJsonBool(const char* AKey, bool ADefault) const;
  QString ReadJsonString(const char* AKey, const QString& ADefault) const;
  TDateTime ReadJsonDateTime(const char* AKey, TDateTime ADefault) const;
  TPrice ReadJsonPrice(const char* AKey) const;
  bool ReadJsonTimeRange(const char* AKey, TTimeRange& ARange) const;
  bool ReadJsonDateTimeRange(const char* AKey, TDateTimeRange& ARange) const;
  void ReadJsonIntArray(const char* AKey, std::vector<qint32>& AValue) const;
  int ReadJsonStrings(const char* AKey, TStringList& AList, bool AAsObject) const;
  // An enumeration stored as its ordinal; an ordinal outside 0 .. ACount - 1 keeps the
  // current value (a cast of it would be no value of the enumeration).
  template <class E>
  E ReadJsonEnum(const char* AKey, E ACurrent, int ACount) const {
    const qint32 value = ReadJsonInteger(AKey, qint32(ACurrent));
    return value >= 0 && value < ACount ? static_cast<E>(value) : ACurrent;
  }
  // Reads a nested entity when the key is present; an absent key leaves it unchanged.
  void ReadJsonObject(const char* AKey, TBaseObject& AObject) const;

  QString FName;
  QString FShortName;
  QString FKey;
  QString FInputKey;
  QString FValue;
  qint32 FID = 0;
  TColor FColor = clWhite;
  TStringList FProperties;

 private:
  TDateTime FRegisterTime;
  bool FDeleted = false;
  TDateTime FUpdateTime;
  QString FUpdateKey;
  qint32 FSortIndex = -1;
  QString FMemo;
  TTags FTags;
  TObject* FRelative = nullptr;
  bool FOwnsRelative = false;
  // The work document: the object being written or read, only during one call.
  mutable TJsonValue* FJsonOut = nullptr;
  mutable TJsonAllocator* FJsonAllocator = nullptr;
  const TJsonValue* FJsonIn = nullptr;

  void ReleaseRelative();
};

// "name=value" lines of a dictionary; returns the number of entries.
int IntDictionaryToStrings(const QHash<QString, qint32>& ADictionary, TStringList& AList);
int FloatDictionaryToStrings(const QHash<QString, double>& ADictionary, TStringList& AList);
// The lines, each enclosed in AQuote, joined by ","; AQuote inside a line is not doubled
// (callers pass only keys made of digits, letters and "_").
void QuotedCommaText(const TStringList& AList, QChar AQuote, QString& AResult);

}  // namespace pelok
