/*
 * Implements the simpler kinds of master rows, such as visit reasons, age bands, jobs, discounts
 * and time periods, together with the captions and integer forms of their enums and sets. The row
 * classes share one pattern: their Assign, Equals, property and JSON methods handle the fields of
 * the class and leave the rest to TMasterItem. Sets are stored as integers, turned one way on
 * saving and back on loading. Constructors put in the master-type word, except for TTimeShift,
 * which gets it from its maker in the factory.
 */
#include "lib/masterkinds.h"

#include <QStringList>

#include "lib/captiontables.h"
#include "lib/clock.h"
#include "lib/formats.h"
#include "lib/textcompare.h"

namespace pelok {

namespace {

// The caption arrays are indexed by enum ordinal, so a new enum value needs its caption at the
// same position.
constexpr const char16_t* ReasonKindCaptions[] = {u"通常", u"紹介", u"営業活動"};
constexpr const char16_t* ReasonTimingCaptions[] = {u"新規動機", u"継続動機", u"復帰動機"};
constexpr const char16_t* StaffKindCaptions[] = {u"管理職", u"技術職", u"事務職"};
constexpr const char16_t* DiscountKindCaptions[] = {u"比率", u"金額"};
constexpr const char16_t* TemplateKindCaptions[] = {u"未設定", u"レシート", u"カード", u"メール",
                                                    u"サマリ"};
constexpr const char16_t* TagCategoryCaptions[] = {u"顧客", u"伝票"};
constexpr const char16_t* TimePeriodUsageCaptions[] = {u"シフト", u"講習"};

// "20 ～ 29", the bounds of age bands and visit cycles on the property sheet.
QString RangeText(int AMin, int AMax) {
  return QStringLiteral("%1 ～ %2").arg(AMin).arg(AMax);
}

}  // namespace

// --- captions and sets -------------------------------------------------------------

QString GetReasonKindCaption(TReasonKind AValue) {
  return CaptionAt(ReasonKindCaptions, AValue);
}
QString GetReasonTimingCaption(TReasonTiming AValue) {
  return CaptionAt(ReasonTimingCaptions, AValue);
}
QString GetStaffKindCaption(TStaffKind AValue) {
  return CaptionAt(StaffKindCaptions, AValue);
}
QString GetDiscountKindCaption(TDiscountKind AValue) {
  return CaptionAt(DiscountKindCaptions, AValue);
}
QString GetTemplateKindCaption(TTemplateKind AValue) {
  return CaptionAt(TemplateKindCaptions, AValue);
}
QString GetTagCategoryCaption(TTagCategory AValue) {
  return CaptionAt(TagCategoryCaptions, AValue);
}
QString GetTimePeriodUsageCaption(TTimePeriodUsage AValue) {
  return CaptionAt(TimePeriodUsageCaptions, AValue);
}

// Goes through the ordinals upwards, so the text does not depend on the order in which timings
// were put in. A set of the timings 0 and 2 gives "0,2", or "新規動機,復帰動機" as captions; an empty set
// gives an empty text.
QString ReasonTimingsToString(TReasonTimings ATimings, bool AsCaption) {
  QStringList parts;
  for (int i = 0; i < ReasonTimingCount; ++i) {
    if (!ATimings.Contains(TReasonTiming(i))) continue;
    parts << (AsCaption ? GetReasonTimingCaption(TReasonTiming(i)) : QString::number(i));
  }
  return parts.join(QLatin1Char(','));
}

// The stored form of the set. The bits belong to enum values, so the order of the enum is part of
// the data format.
int ReasonTimingsToInt(TReasonTimings AValue) {
  return int(AValue.Bits());
}
// Fills ASet and passes on the result of SetFromInt. TReason::LoadFromJson ignores that result and
// uses the set alone.
int IntToReasonTimings(int AValue, TReasonTimings& ASet) {
  return SetFromInt(AValue, ASet);
}
int TagCategoriesToInt(TTagCategories AValue) {
  return int(AValue.Bits());
}
int IntToTagCategories(int AValue, TTagCategories& ASet) {
  return SetFromInt(AValue, ASet);
}
int TimePeriodUsagesToInt(TTimePeriodUsages AValue) {
  return int(AValue.Bits());
}
int IntToTimePeriodUsages(int AValue, TTimePeriodUsages& ASet) {
  return SetFromInt(AValue, ASet);
}

// Refills the list with one item per kind in the set, in enum order, with the kind's ordinal as
// the item's integer, so that a chosen line leads back to its kind. Returns the item count, which
// is 0 for an empty set, or -1 when there is no list to fill. For the kinds 0 and 2 and the prefix
// "職:" the items are "職:管理職" with 0 and "職:事務職" with 2.
int AttachStaffKinds(TStringList* AList, const QString& APrefix, TStaffKinds AKinds) {
  if (!AList) return -1;
  AList->Clear();
  for (int i = 0; i < StaffKindCount; ++i) {
    if (AKinds.Contains(TStaffKind(i))) {
      AList->AddInteger(APrefix + GetStaffKindCaption(TStaffKind(i)), i);
    }
  }
  return AList->Count();
}

// --- TReason -----------------------------------------------------------------------

TReason::TReason() {
  // Written straight to the field, replacing the "UNKNOWN" of the base constructor; the factory
  // looks the class up under the same word.
  FMasterType = QStringLiteral("REASON");
}

TReason::~TReason() = default;

// The base version is called even when the cast fails, so a master row of another kind still hands
// over its common fields, its master-type word included.
void TReason::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TReason*>(Source)) {
    FKind = src->FKind;
    FTimings = src->FTimings;
  }
  TMasterItem::Assign(Source);
}

// The cast turns down null and rows of other classes, so two rows with the same common data but
// different classes are not equal.
bool TReason::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TReason*>(Obj);
  if (!other) return false;
  return FKind == other->FKind && FTimings == other->FTimings && TMasterItem::Equals(Obj);
}

// Gives the name, then the kind caption and the timing ordinals in brackets: a row named A of kind
// 0 with the timings 0 and 1 reads "A(通常 0,1)".
QString TReason::GetInformation() const {
  return Name() + QLatin1Char('(') + GetReasonKindCaption(FKind) + QLatin1Char(' ') +
         ReasonTimingsToString(FTimings, false) + QLatin1Char(')');
}

void TReason::BuildProperties() {
  TMasterItem::BuildProperties();
  Properties().Add(QStringLiteral("種別=") + GetReasonKindCaption(FKind));
  Properties().Add(QStringLiteral("使用区分=") + ReasonTimingsToString(FTimings, false));
}

void TReason::SaveToJson() const {
  TMasterItem::SaveToJson();
  // The ordinal is stored, not the caption, so reordering the enum would change the meaning of
  // stored rows.
  WriteJsonInteger("Kind", FKind);
  WriteJsonInteger("Timings", ReasonTimingsToInt(FTimings));
}

void TReason::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FKind = ReadJsonEnum("Kind", FKind, ReasonKindCount);
  // The present set, turned into an integer, is the fallback; it is computed before
  // IntToReasonTimings writes to the same set.
  IntToReasonTimings(ReadJsonInteger("Timings", ReasonTimingsToInt(FTimings)), FTimings);
}

// --- TGeneration -------------------------------------------------------------------

TGeneration::TGeneration() {
  FMasterType = QStringLiteral("GENERATION");
}

TGeneration::~TGeneration() = default;

void TGeneration::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TGeneration*>(Source)) {
    FMinAge = src->FMinAge;
    FMaxAge = src->FMaxAge;
  }
  TMasterItem::Assign(Source);
}

bool TGeneration::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TGeneration*>(Obj);
  if (!other) return false;
  return FMinAge == other->FMinAge && FMaxAge == other->FMaxAge && TMasterItem::Equals(Obj);
}

// The arg calls apply to the literal alone, before the name is joined on, so a "%1" inside a name
// stays as it is. A row named A with the ages 20 and 29 reads "A(20 歳 ～ 29 歳)".
QString TGeneration::GetInformation() const {
  return Name() + QStringLiteral("(%1 歳 ～ %2 歳)").arg(FMinAge).arg(FMaxAge);
}

void TGeneration::BuildProperties() {
  TMasterItem::BuildProperties();
  // Both bounds share one line: 20 and 29 give "範囲=20 ～ 29".
  Properties().Add(QStringLiteral("範囲=") + RangeText(FMinAge, FMaxAge));
}

void TGeneration::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonInteger("MinAge", FMinAge);
  WriteJsonInteger("MaxAge", FMaxAge);
}

void TGeneration::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FMinAge = ReadJsonInteger("MinAge", FMinAge);
  FMaxAge = ReadJsonInteger("MaxAge", FMaxAge);
}

// --- TCycle ------------------------------------------------------------------------

TCycle::TCycle() {
  FMasterType = QStringLiteral("CYCLE");
}

TCycle::~TCycle() = default;

void TCycle::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TCycle*>(Source)) {
    FMinDays = src->FMinDays;
    FMaxDays = src->FMaxDays;
  }
  TMasterItem::Assign(Source);
}

bool TCycle::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TCycle*>(Obj);
  if (!other) return false;
  return FMinDays == other->FMinDays && FMaxDays == other->FMaxDays && TMasterItem::Equals(Obj);
}

// Same layout as the age band, but counted in days: 31 and 60 give "(31 日 ～ 60 日)" after the name.
QString TCycle::GetInformation() const {
  return Name() + QStringLiteral("(%1 日 ～ %2 日)").arg(FMinDays).arg(FMaxDays);
}

void TCycle::BuildProperties() {
  TMasterItem::BuildProperties();
  Properties().Add(QStringLiteral("範囲=") + RangeText(FMinDays, FMaxDays));
}

void TCycle::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonInteger("MinDays", FMinDays);
  WriteJsonInteger("MaxDays", FMaxDays);
}

void TCycle::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FMinDays = ReadJsonInteger("MinDays", FMinDays);
  FMaxDays = ReadJsonInteger("MaxDays", FMaxDays);
}

// --- TJob --------------------------------------------------------------------------

TJob::TJob() {
  FMasterType = QStringLiteral("JOB");
}

TJob::~TJob() = default;

void TJob::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TJob*>(Source)) FUnFixed = src->FUnFixed;
  TMasterItem::Assign(Source);
}

bool TJob::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TJob*>(Obj);
  if (!other) return false;
  return FUnFixed == other->FUnFixed && TMasterItem::Equals(Obj);
}

// A fixed job shows its name alone; an unfixed one carries "(要確認)", meaning that it needs
// confirming.
QString TJob::GetInformation() const {
  return FUnFixed ? Name() + QStringLiteral("(要確認)") : Name();
}

void TJob::BuildProperties() {
  TMasterItem::BuildProperties();
  // The line states the opposite of the field: "固定項目" means a fixed item, so FUnFixed true shows ×
  // and false shows ○.
  Properties().Add(QStringLiteral("固定項目=") +
                   (FUnFixed ? QStringLiteral("×") : QStringLiteral("○")));
}

void TJob::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonBool("UnFixed", FUnFixed);
}

void TJob::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FUnFixed = ReadJsonBool("UnFixed", FUnFixed);
}

// --- TStaffRank --------------------------------------------------------------------

TStaffRank::TStaffRank() {
  FMasterType = QStringLiteral("STAFFRANK");
}

TStaffRank::~TStaffRank() = default;

void TStaffRank::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TStaffRank*>(Source)) FStaffKind = src->FStaffKind;
  TMasterItem::Assign(Source);
}

bool TStaffRank::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TStaffRank*>(Obj);
  if (!other) return false;
  return FStaffKind == other->FStaffKind && TMasterItem::Equals(Obj);
}

void TStaffRank::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonInteger("StaffKind", FStaffKind);
}

void TStaffRank::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FStaffKind = ReadJsonEnum("StaffKind", FStaffKind, StaffKindCount);
}

// --- TTimeShift --------------------------------------------------------------------

TTimeShift::TTimeShift() {
  // Read once for both ends, so a row made around midnight cannot start on one day and end on
  // another. The default runs from 9:00 to 18:00 of today. The master-type word is not set here,
  // which is why the factory has a separate maker for this class.
  const TDate today = Date();
  FRange = TDateTimeRange(ComposeDateTime(today, EncodeTime(9, 0, 0, 0)),
                          ComposeDateTime(today, EncodeTime(18, 0, 0, 0)));
}

TTimeShift::~TTimeShift() = default;

void TTimeShift::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TTimeShift*>(Source)) FRange = src->FRange;
  TMasterItem::Assign(Source);
}

bool TTimeShift::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TTimeShift*>(Obj);
  if (!other) return false;
  return FRange.Equals(other->FRange) && TMasterItem::Equals(Obj);
}

// --- TCreditCard -------------------------------------------------------------------

TCreditCard::TCreditCard() {
  FMasterType = QStringLiteral("CREDIT");
}

TCreditCard::~TCreditCard() = default;

void TCreditCard::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TCreditCard*>(Source)) FRate = src->FRate;
  TMasterItem::Assign(Source);
}

bool TCreditCard::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TCreditCard*>(Obj);
  if (!other) return false;
  // Compares the rates exactly, so two rates that look alike on the property sheet, with its two
  // decimals, can still differ.
  return FRate == other->FRate && TMasterItem::Equals(Obj);
}

void TCreditCard::BuildProperties() {
  TMasterItem::BuildProperties();
  // FRate is a fraction and is turned into percent here: 0.0325 shows as "3.25%".
  Properties().Add(QStringLiteral("料率=") + FormatFloat(QStringLiteral("0.00%"), FRate * 100));
}

void TCreditCard::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonDouble("Rate", FRate);
}

void TCreditCard::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FRate = ReadJsonDouble("Rate", FRate);
}

// --- TDiscountItem -----------------------------------------------------------------

TDiscountItem::TDiscountItem() {
  FMasterType = QStringLiteral("DISCOUNT");
  // The amount is kept as text; ValueAsString turns it into a number.
  FValue = QStringLiteral("30");
}

TDiscountItem::~TDiscountItem() = default;

void TDiscountItem::Assign(const TObject* Source) {
  // More than a shortcut here: without this test, assigning a row to itself would clear
  // FCategories and then have nothing to add back.
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TDiscountItem*>(Source)) {
    FKinds = src->FKinds;
    FDiscountKind = src->FDiscountKind;
    FValueType = src->FValueType;
    FCategories.Clear();
    FCategories.AddStrings(src->FCategories);
  }
  TMasterItem::Assign(Source);
}

bool TDiscountItem::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TDiscountItem*>(Obj);
  if (!other) return false;
  return FKinds == other->FKinds && FDiscountKind == other->FDiscountKind &&
         FValueType == other->FValueType && FCategories.Equals(&other->FCategories) &&
         TMasterItem::Equals(Obj);
}

// A discount of the input type answers before the stored value is read, with "入力" for display and
// "0" otherwise. For the other types, text that is not an integer counts as 0. A stored 30 gives
// "30％" or "30" as a percentage; a stored 1500 gives "1,500 円" or "1500" as an amount.
QString TDiscountItem::ValueAsString(bool ForDisplay) const {
  if (FValueType == dvtInput) return ForDisplay ? QStringLiteral("入力") : QStringLiteral("0");
  const int amount = StrToIntDef(Value(), 0);
  if (FDiscountKind == dkPercent) {
    return QString::number(amount) + (ForDisplay ? QStringLiteral("％") : QString());
  }
  if (ForDisplay) return FormatFloat(QStringLiteral("#,##0"), amount) + QStringLiteral(" 円");
  return FormatFloat(QStringLiteral("0"), amount);
}

void TDiscountItem::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonInteger("Kinds", MenuKindsToInt(FKinds));
  WriteJsonInteger("DiscountKind", FDiscountKind);
  WriteJsonInteger("ValueType", FValueType);
  WriteJsonStrings("Categories", FCategories, false);
}

void TDiscountItem::LoadFromJson() {
  TMasterItem::LoadFromJson();
  IntToMenuKinds(ReadJsonInteger("Kinds", MenuKindsToInt(FKinds)), FKinds);
  FDiscountKind = ReadJsonEnum("DiscountKind", FDiscountKind, DiscountKindCount);
  FValueType = ReadJsonEnum("ValueType", FValueType, DiscountValueTypeCount);
  ReadJsonStrings("Categories", FCategories, false);
}

// --- TPrefectures ------------------------------------------------------------------

TPrefectures::TPrefectures() {
  FMasterType = QStringLiteral("STATE");
}

TPrefectures::~TPrefectures() = default;

// Compares no fields of its own; the cast makes sure that a master row of another class is not
// equal, whatever its common data.
bool TPrefectures::Equals(const TObject* Obj) const {
  return dynamic_cast<const TPrefectures*>(Obj) && TMasterItem::Equals(Obj);
}

QString TPrefectures::GetDisplayName() const {
  return Name();
}

void TPrefectures::BuildProperties() {
  TMasterItem::BuildProperties();
  // The parent key of this kind is the key of its region, so it appears here a second time, after
  // the "親=" line of TMasterItem.
  Properties().Add(QStringLiteral("地方=") + ParentKey());
}

void TPrefectures::SaveToJson() const {
  TMasterItem::SaveToJson();
  // Writes the parent key again under a second name; TMasterItem has already written it as
  // "ParentKey".
  WriteJsonString("RegionKey", ParentKey());
}

void TPrefectures::LoadFromJson() {
  TMasterItem::LoadFromJson();
  // Must run after the base class has loaded "ParentKey", which serves as the fallback. When both
  // are present, "RegionKey" wins.
  SetParentKey(ReadJsonString("RegionKey", ParentKey()));
}

// --- TClaim ------------------------------------------------------------------------

TClaim::TClaim() {
  FMasterType = QStringLiteral("CLAIM");
}

TClaim::~TClaim() = default;

void TClaim::Assign(const TObject* Source) {
  // Self-assignment has to stop here, before FWorkKeys is cleared.
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TClaim*>(Source)) {
    FCategoryKey = src->FCategoryKey;
    FServiceKey = src->FServiceKey;
    FWorkKeys.Clear();
    FWorkKeys.AddStrings(src->FWorkKeys);
  }
  TMasterItem::Assign(Source);
}

bool TClaim::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TClaim*>(Obj);
  if (!other) return false;
  return FCategoryKey == other->FCategoryKey && FServiceKey == other->FServiceKey &&
         FWorkKeys.Equals(&other->FWorkKeys) && TMasterItem::Equals(Obj);
}

void TClaim::BuildProperties() {
  TMasterItem::BuildProperties();
  Properties().Add(QStringLiteral("カテゴリ=") + FCategoryKey);
  Properties().Add(QStringLiteral("来店種別=") + FServiceKey);
  // Plain comma text for display, without the "[END]" item that KeysToCommaText adds.
  Properties().Add(QStringLiteral("作業=") + FWorkKeys.CommaText());
}

void TClaim::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonString("CategoryKey", FCategoryKey);
  WriteJsonString("ServiceKey", FServiceKey);
  WriteJsonStrings("WorkKeys", FWorkKeys, false);
}

void TClaim::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FCategoryKey = ReadJsonString("CategoryKey", FCategoryKey);
  FServiceKey = ReadJsonString("ServiceKey", FServiceKey);
  ReadJsonStrings("WorkKeys", FWorkKeys, false);
}

// --- TTagItem ----------------------------------------------------------------------

TTagItem::TTagItem() {
  FMasterType = QStringLiteral("TAG");
}

TTagItem::~TTagItem() = default;

void TTagItem::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TTagItem*>(Source)) FCategories = src->FCategories;
  TMasterItem::Assign(Source);
}

bool TTagItem::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TTagItem*>(Obj);
  if (!other) return false;
  return FCategories == other->FCategories && TMasterItem::Equals(Obj);
}

void TTagItem::SaveToJson() const {
  TMasterItem::SaveToJson();
  // The whole category set is saved as one integer rather than as a list of names.
  WriteJsonInteger("Categories", TagCategoriesToInt(FCategories));
}

void TTagItem::LoadFromJson() {
  TMasterItem::LoadFromJson();
  IntToTagCategories(ReadJsonInteger("Categories", TagCategoriesToInt(FCategories)), FCategories);
}

// --- TTemplateText -----------------------------------------------------------------

TTemplateText::TTemplateText() {
  FMasterType = QStringLiteral("TEMPLATE");
  // No other row class here presets its name.
  FName = QStringLiteral("テンプレート");
}

TTemplateText::~TTemplateText() = default;

void TTemplateText::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TTemplateText*>(Source)) {
    FKind = src->FKind;
    FCategory = src->FCategory;
  }
  TMasterItem::Assign(Source);
}

bool TTemplateText::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TTemplateText*>(Obj);
  if (!other) return false;
  // The category goes through SameText, so a change in letter case alone does not make two
  // templates different; Assign still copies the text as written.
  return FKind == other->FKind && SameText(FCategory, other->FCategory) && TMasterItem::Equals(Obj);
}

void TTemplateText::SaveToJson() const {
  TMasterItem::SaveToJson();
  WriteJsonInteger("Kind", FKind);
  WriteJsonString("Category", FCategory);
}

void TTemplateText::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FKind = ReadJsonEnum("Kind", FKind, TemplateKindCount);
  FCategory = ReadJsonString("Category", FCategory);
}

// --- TTimePeriod -------------------------------------------------------------------

TTimePeriod::TTimePeriod() {
  FMasterType = QStringLiteral("TIMEPERIOD");
}

TTimePeriod::~TTimePeriod() = default;

void TTimePeriod::Assign(const TObject* Source) {
  if (Source == this) return;
  if (const auto* src = dynamic_cast<const TTimePeriod*>(Source)) {
    FStartTime = src->FStartTime;
    FEndTime = src->FEndTime;
    FUsages = src->FUsages;
  }
  TMasterItem::Assign(Source);
}

bool TTimePeriod::Equals(const TObject* Obj) const {
  const auto* other = dynamic_cast<const TTimePeriod*>(Obj);
  if (!other) return false;
  return FStartTime == other->FStartTime && FEndTime == other->FEndTime &&
         FUsages == other->FUsages && TMasterItem::Equals(Obj);
}

// Unlike the one-line texts of the kinds above, this gives three lines, each ended by CR LF, the
// last one included. A period named A from 9:00 to 12:30 gives "A", "StartTime=09:00" and
// "EndTime=12:30". In the format, nn stands for the minutes.
QString TTimePeriod::GetInformation() const {
  const QString format = QStringLiteral("hh:nn");
  const QString lineBreak = QStringLiteral("\r\n");
  return Name() + lineBreak + QStringLiteral("StartTime=") + FStartTime.ToString(format) +
         lineBreak + QStringLiteral("EndTime=") + FEndTime.ToString(format) + lineBreak;
}

void TTimePeriod::SaveToJson() const {
  TMasterItem::SaveToJson();
  // The times are stored as the integer THMTime converts to, and LoadFromJson rebuilds them from
  // it, so stored rows depend on that conversion staying the same.
  WriteJsonInteger("StartTime", int(FStartTime));
  WriteJsonInteger("EndTime", int(FEndTime));
  WriteJsonInteger("Usages", TimePeriodUsagesToInt(FUsages));
}

void TTimePeriod::LoadFromJson() {
  TMasterItem::LoadFromJson();
  FStartTime = THMTime(ReadJsonInteger("StartTime", int(FStartTime)));
  FEndTime = THMTime(ReadJsonInteger("EndTime", int(FEndTime)));
  IntToTimePeriodUsages(ReadJsonInteger("Usages", TimePeriodUsagesToInt(FUsages)), FUsages);
}

}  // namespace pelok
