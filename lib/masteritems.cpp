/*
 * Holds the data common to master rows and the text forms around them. One static table feeds both
 * the word list and the caption lookup. ParseKey splits keys at "_" and serves the ID and word
 * lookups, while the shop ID lookup counts the parts itself. Key lists pass through a string
 * list's comma text, with an end mark added on writing and stripped on reading.
 */
#include "lib/masteritems.h"

#include <QHash>

#include "lib/formats.h"
#include "lib/stringlist.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

struct TMasterTypeEntry {
  const char16_t* Word;
  const char16_t* Caption;
};

// The words the program knows and how screens caption them. Words such as "STAFF" or
// "SHOP" name entities with tables of their own; their keys begin with the same words.
constexpr TMasterTypeEntry MasterTypeTable[] = {
    {u"UNKNOWN", u"不明"},
    {u"ACCESS", u"来店方法"},
    {u"REASON", u"来店動機"},
    {u"CREDIT", u"クレジット種別"},
    {u"GIFT", u"商品券種別"},
    {u"HOBBY", u"趣味・興味"},
    {u"JOB", u"職業"},
    {u"GENERATION", u"年代"},
    {u"MEMBERTYPE", u"会員種別"},
    {u"MONEYTYPE", u"MONEYTYPE"},
    {u"CASHCATEGORY", u"経費科目"},
    {u"AREA", u"エリア"},
    {u"WEATHER", u"天気"},
    {u"LOCATION", u"立地条件"},
    {u"STAFFRANK", u"スタッフランク"},
    {u"CYCLE", u"来店サイクル"},
    {u"SERVICE", u"来店種別"},
    {u"CATEGORY", u"メニューカテゴリ"},
    {u"WORK", u"作業"},
    {u"CUSTRANK", u"顧客ランク"},
    {u"ITEMSTAFFRATE", u"メニュー担当比率"},
    {u"CLAIM", u"クレーム"},
    {u"AGGREGATE", u"集計カテゴリ"},
    {u"MENUSHEET", u"メニュー表"},
    {u"MENU", u"メニュー"},
    {u"COURSEMENU", u"コースメニュー"},
    {u"STAFF", u"スタッフ"},
    {u"SUPPLIER", u"仕入先"},
    {u"CUSTOMER", u"顧客"},
    {u"MAKER", u"商品メーカー"},
    {u"SHIFT", u"勤務詳細"},
    {u"ATTENDANCE", u"出勤詳細"},
    {u"SHIFTGROUP", u"勤務詳細グループ"},
    {u"TIMESHIFT", u"シフト"},
    {u"DMCATEGORY", u"DMカテゴリ"},
    {u"DISCOUNT", u"値引き"},
    {u"MAILACCOUNT", u"メールアカウント"},
    {u"MAILFOLDER", u"メールフォルダ"},
    {u"MAILFILTER", u"メールフィルタ"},
    {u"TAG", u"タグ"},
    {u"MENURANK", u"メニューランク"},
    {u"TEMPLATE", u"テンプレート"},
    {u"TIMEPERIOD", u"時間帯"},
    {u"SUBSIDIARY", u"所属"},
    {u"CONTACT", u"連絡先"},
    {u"COMPANY", u"会社"},
    {u"SHOP", u"店舗"},
    {u"PLACE", u"場所"},
    {u"PERSON", u"人間"},
    {u"DEALER", u"取引先"},
    {u"TAXRATE", u"消費税率"},
    {u"POSTNO", u"郵便番号"},
    {u"STATE", u"都道府県"},
    {u"REGION", u"地方"},
};

// Built once, on the first call, and shared from then on. A word entered twice would keep its
// later caption here but appear twice in MasterTypeWords, so the words in the table must be
// unique.
const QHash<QString, QString>& CaptionsByWord() {
  static const QHash<QString, QString> captions = [] {
    QHash<QString, QString> result;
    for (const auto& entry : MasterTypeTable) {
      result.insert(QString::fromUtf16(entry.Word), QString::fromUtf16(entry.Caption));
    }
    return result;
  }();
  return captions;
}

QString EndMark() {
  return QStringLiteral("[END]");
}

// A key part as a number; 0 when it is not one (empty parts included).
int PartValue(const QString& APart) {
  return StrToIntDef(APart, 0);
}

}  // namespace

// --- TMasterItem -------------------------------------------------------------------

TMasterItem::TMasterItem() : FMasterType(QStringLiteral("UNKNOWN")) {}

TMasterItem::TMasterItem(const QString& AMasterType) : TMasterItem() {
  FMasterType = AMasterType;
}

TMasterItem::~TMasterItem() = default;

void TMasterItem::SetMasterType(const QString& Value) {
  FMasterType = AsciiUpper(Value);
}

void TMasterItem::SetVisible(bool Value) {
  FVisible = Value;
}

bool TMasterItem::GetVisible() const {
  return FVisible && !Deleted();
}

void TMasterItem::Assign(const TObject* Source) {
  if (Source == this) return;
  // A source that is no master row fails the cast and is left to the base class. The word is
  // copied too, so a row takes over the kind word of its source.
  if (const auto* src = dynamic_cast<const TMasterItem*>(Source)) {
    FMasterType = src->FMasterType;
    FParentKey = src->FParentKey;
    FBarcode = src->FBarcode;
    // The visibility as the source shows it: a deleted source copies as hidden.
    FVisible = src->GetVisible();
  }
  TBaseObject::Assign(Source);
}

bool TMasterItem::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TMasterItem*>(Obj);
  if (!other) return false;
  // The other row counts with its computed visibility, this row with its flag, which fits what
  // Assign stores: the copy of a deleted row has the flag false, and the source's GetVisible is
  // false as well. With deleted rows the result can depend on which side is asked.
  return FMasterType == other->FMasterType && FParentKey == other->FParentKey &&
         other->GetVisible() == FVisible && FBarcode == other->FBarcode && TBaseObject::Equals(Obj);
}

QString TMasterItem::GetInformation() const {
  return Name();
}

// Adds "name=value" lines after those of the base class. The visibility line shows the stored
// flag, so a deleted row can still read ○; a word without a caption leaves its value empty.
void TMasterItem::BuildProperties() {
  TBaseObject::BuildProperties();
  TStringList& lines = Properties();
  lines.Add(QStringLiteral("マスター種別=") + GetMasterTypeCaption(FMasterType));
  lines.Add(QStringLiteral("親=") + FParentKey);
  lines.Add(QStringLiteral("表示=") + (FVisible ? QStringLiteral("○") : QStringLiteral("×")));
  lines.Add(QStringLiteral("バーコード=") + FBarcode);
}

void TMasterItem::SaveToJson() const {
  TBaseObject::SaveToJson();
  WriteJsonString("MasterType", FMasterType);
  WriteJsonString("ParentKey", FParentKey);
  // The stored flag, not the computed visibility: a deleted row keeps its flag.
  WriteJsonBool("Visible", FVisible);
  WriteJsonString("Barcode", FBarcode);
}

// The current field values are handed over as fallbacks. The word goes straight into the field,
// without the upper-casing of SetMasterType.
void TMasterItem::LoadFromJson() {
  TBaseObject::LoadFromJson();
  FMasterType = ReadJsonString("MasterType", FMasterType);
  FParentKey = ReadJsonString("ParentKey", FParentKey);
  FVisible = ReadJsonBool("Visible", FVisible);
  FBarcode = ReadJsonString("Barcode", FBarcode);
}

// --- master-type words -------------------------------------------------------------

const QStringList& MasterTypeWords() {
  static const QStringList words = [] {
    QStringList result;
    for (const auto& entry : MasterTypeTable) result << QString::fromUtf16(entry.Word);
    return result;
  }();
  return words;
}

QString GetMasterTypeCaption(const QString& AMasterType) {
  return CaptionsByWord().value(AMasterType);
}

// --- row keys ----------------------------------------------------------------------

bool ParseKey(const QString& AKey, QString& AMasterType, int& ACompanyID, int& AShopID, int& AID) {
  // The outputs are reset before the key is read, so AKey must not be the same string object as
  // AMasterType. Callers that ignore the result still get an empty word and zeros.
  AMasterType.clear();
  ACompanyID = 0;
  AShopID = 0;
  AID = 0;
  // Empty parts are kept, which holds the later parts in place: "12__789" reads as company 12,
  // shop 0, slip 789.
  const QStringList parts = AKey.split(QLatin1Char('_'));
  if (parts.size() < 2) return false;

  int first = 0;
  const bool numeric = TryStrToInt(parts[0], first) && first >= 0;
  if (!numeric) {
    AMasterType = parts[0];
    ACompanyID = PartValue(parts[1]);
    // "CUSTOMER_12_3_456" gives shop 3 and ID 456; parts beyond the fourth are ignored. With three
    // parts the shop ID stays 0, except that "SHOP_12_3" gives 3 as both shop ID and ID.
    if (parts.size() >= 4) {
      AShopID = PartValue(parts[2]);
      AID = PartValue(parts[3]);
    } else if (parts.size() == 3) {
      AID = PartValue(parts[2]);
      if (AMasterType == QLatin1String("SHOP")) AShopID = AID;
    }
  } else if (parts.size() == 2) {
    AMasterType = QStringLiteral("SHOP");
    ACompanyID = first;
    AShopID = PartValue(parts[1]);
    AID = AShopID;
  } else {
    AMasterType = QStringLiteral("SLIP");
    ACompanyID = first;
    AShopID = PartValue(parts[1]);
    AID = PartValue(parts[2]);
  }
  return true;
}

// A result of 0 does not tell a wrong word from a missing or non-numeric row ID. Asked for "SHOP",
// the key "12_3" gives 3.
int GetIDFromKey(const QString& AKey, const QString& AMasterType) {
  QString masterType;
  int companyID = 0, shopID = 0, id = 0;
  if (!ParseKey(AKey, masterType, companyID, shopID, id)) return 0;
  return masterType == AMasterType ? id : 0;
}

int GetShopIDFromKey(const QString& AKey) {
  // The number of parts decides, so longer keys give 0 even where they carry a shop ID, as
  // "12_3_789" does.
  const QStringList parts = AKey.split(QLatin1Char('_'));
  return parts.size() == 2 ? PartValue(parts[1]) : 0;
}

QString GetMasterTypeFromKey(const QString& AKey) {
  QString masterType;
  int companyID = 0, shopID = 0, id = 0;
  ParseKey(AKey, masterType, companyID, shopID, id);
  return masterType;
}

// --- key lists ---------------------------------------------------------------------

QString KeysToCommaText(const TStringList& AList) {
  if (AList.Count() == 0) return QString();
  QString result = AList.CommaText();
  // An end mark at any position counts. The keys MENU_12_1 and MENU_12_2 become
  // "MENU_12_1,MENU_12_2,[END]".
  for (int i = 0; i < AList.Count(); ++i) {
    if (SameKey(AList.Strings(i), EndMark())) return result;
  }
  return result + QLatin1Char(',') + EndMark();
}

int CommaTextToKeys(const QString& AText, TStringList& AList) {
  AList.SetCommaText(AText);
  RemoveEndMarks(AList);
  return AList.Count();
}

bool RemoveEndMarks(TStringList& AList) {
  bool removed = false;
  // Runs from the end because Delete moves later items down by one; going forward would skip the
  // item after each deleted one.
  for (int i = AList.Count() - 1; i >= 0; --i) {
    if (SameKey(AList.Strings(i), EndMark())) {
      AList.Delete(i);
      removed = true;
    }
  }
  return removed;
}

}  // namespace pelok
