/*
 * Holds the conditions of a customer search, turns them into name=value lines and back, and keeps
 * what a search found. An option writes the base lines first, because the base clears the list,
 * and reads them in the same order. A result owns one option of the kind its CreateOption makes
 * and stores the option's lines inside its own JSON. For customers, UpdateFoundKeys rebuilds the
 * key list and the parameter lines from the found customers, and CreateDirectMail hands both to a
 * new mail. The Read helpers settle what a missing or malformed value becomes.
 */
#include "lib/searchoptions.h"

#include <QSet>

#include "lib/baselist.h"
#include "lib/calendars.h"
#include "lib/clock.h"
#include "lib/directmails.h"
#include "lib/formats.h"

namespace pelok {

namespace {

// Stands for a line break inside a stored value, which has to fit on one name=value line.
const QString LineBreakMark = QStringLiteral("<BR>");

// --- the name=value text form ----------------------------------------------------

void WriteText(TStringList& AStrings, const char* AName, const QString& AValue) {
  AStrings.SetValues(QString::fromLatin1(AName), AValue);
}

// The lines of a direct search's parameters: "DirectParam.<name>=<value>".
const QString DirectParamPrefix = QStringLiteral("DirectParam.");

// Enumerations are written through here as their ordinals, so renumbering an enumeration changes
// the meaning of options already stored.
void WriteInteger(TStringList& AStrings, const char* AName, qint64 AValue) {
  WriteText(AStrings, AName, QString::number(AValue));
}

// Stored as 1 or 0; ReadBool accepts any other nonzero number as true.
void WriteBool(TStringList& AStrings, const char* AName, bool AValue) {
  WriteInteger(AStrings, AName, AValue ? 1 : 0);
}

void WriteDate(TStringList& AStrings, const char* AName, TDate AValue) {
  WriteText(AStrings, AName, DateToStr(AValue));
}

// The lines, each followed by a line break, on one line: every line break becomes the
// mark. A bare CR or LF inside a line would split the stored text, so it is marked too
// (it reads back as the line break it is anyway).
void WriteLines(TStringList& AStrings, const char* AName, const TStringList& ALines) {
  // The pair CR LF has to be replaced first. Otherwise its two characters would be marked
  // separately, and one line break would turn into two marks.
  QString text = ALines.Text();
  text.replace(QLatin1String("\r\n"), LineBreakMark);
  text.replace(QLatin1Char('\r'), LineBreakMark);
  text.replace(QLatin1Char('\n'), LineBreakMark);
  WriteText(AStrings, AName, text);
}

// The whole list goes into one value as comma text, the form ReadKeys takes apart again.
void WriteKeys(TStringList& AStrings, const char* AName, const TStringList& AKeys) {
  WriteText(AStrings, AName, AKeys.CommaText());
}

// A missing name yields empty text, which the number and date readers then turn into their
// default.
QString ReadText(const TStringList& AStrings, const char* AName) {
  return AStrings.Values(QString::fromLatin1(AName));
}

// A missing name and text that is not an integer both give ADefault, so a caller cannot tell the
// two apart.
qint32 ReadInteger(const TStringList& AStrings, const char* AName, qint32 ADefault) {
  return StrToIntDef(ReadText(AStrings, AName), ADefault);
}

bool ReadBool(const TStringList& AStrings, const char* AName, bool ADefault) {
  return ReadInteger(AStrings, AName, ADefault ? 1 : 0) != 0;
}

// An ordinal outside the enumeration is no value of it: ADefault.
template <class E>
E ReadEnum(const TStringList& AStrings, const char* AName, E ADefault, int ACount) {
  // The range is checked before the cast, so no ordinal outside the enumeration gets through. With
  // ACount 4, a stored 3 is taken, while 4 and -1 give ADefault. This relies on ordinals that run
  // from 0 without gaps.
  const qint32 value = ReadInteger(AStrings, AName, qint32(ADefault));
  return value >= 0 && value < ACount ? static_cast<E>(value) : ADefault;
}

// A date that does not parse keeps ADefault.
TDate ReadDate(const TStringList& AStrings, const char* AName, TDate ADefault) {
  return StrToDateDef(ReadText(AStrings, AName), ADefault);
}

// Replaces the list even when the name is missing, which leaves it empty. The integer and date
// readers keep a default in that case; this one has none.
void ReadKeys(const TStringList& AStrings, const char* AName, TStringList& AKeys) {
  AKeys.SetCommaText(ReadText(AStrings, AName));
}

}  // namespace

// --- captions ----------------------------------------------------------------------

QString GetAgeSearchTypeCaption(TAgeSearchType AValue) {
  // There is no default label, so a compiler can warn when a new enumerator lacks a caption. A
  // value outside the enumeration falls through to the empty text. The other caption functions are
  // built the same way.
  switch (AValue) {
    case astNone:
      return QStringLiteral("未指定");
    case astGeneration:
      return QStringLiteral("年代を指定");
    case astRange:
      return QStringLiteral("年齢を指定");
    case astTemplate:
      return QStringLiteral("特殊な指定");
  }
  return QString();
}

QString GetAgeTemplateTypeCaption(TAgeTemplateType AValue) {
  switch (AValue) {
    case assNewAdult:
      return QStringLiteral("新成人");
    case assBeforeStudent:
      return QStringLiteral("小学校未満");
    case assElementaryStudent:
      return QStringLiteral("小学生");
    case assMiddleSchoolStudent:
      return QStringLiteral("中学生");
    case assHighSchoolStudent:
      return QStringLiteral("高校生");
    case assAfterHighSchool:
      return QStringLiteral("高校卒業以上");
  }
  return QString();
}

QString GetBirthdaySearchTypeCaption(TBirthdaySearchType AValue) {
  switch (AValue) {
    case bstNone:
      return QStringLiteral("未指定");
    case bstFull:
      return QStringLiteral("年月日を指定");
    case bstMonth:
      return QStringLiteral("月を指定");
    case bstMonthDay:
      return QStringLiteral("月日を指定");
  }
  return QString();
}

QString GetSearchStaffTypeCaption(TSearchStaffType AValue) {
  switch (AValue) {
    case sstStaff:
      return QStringLiteral("担当者");
    case sstNamed:
      return QStringLiteral("指名担当");
    case sstFree:
      return QStringLiteral("フリー");
  }
  return QString();
}

QString GetSearchMenuTypeCaption(TSearchMenuType AValue) {
  // The caption of smtNone says "all menus": no menu type chosen means no restriction by menu.
  switch (AValue) {
    case smtNone:
      return QStringLiteral("全てのメニュー");
    case smtAggregate:
      return QStringLiteral("集計分類で指定");
    case smtCategory:
      return QStringLiteral("カテゴリで指定");
    case smtMenu:
      return QStringLiteral("メニューで指定");
  }
  return QString();
}

QString GetSummarySalesTypeCaption(TSummarySalesType AValue) {
  switch (AValue) {
    case vssTotalSales:
      return QStringLiteral("総売上");
    case vssTechSales:
      return QStringLiteral("技術売上");
  }
  return QString();
}

QString GetSummaryTermTypeCaption(TSummaryTermType AValue) {
  // The caption of sttVisit says "the period above", so it reads correctly only where it is shown
  // below the visit period.
  switch (AValue) {
    case sttVisit:
      return QStringLiteral("上の期間");
    case sttAll:
      return QStringLiteral("全期間");
  }
  return QString();
}

// --- TSearchOption -------------------------------------------------------------------

TSearchOption::~TSearchOption() = default;

// Copies the composed statements along with the conditions, unlike a save and load, which drops
// them. A null source or another class is left to TObject::Assign.
void TSearchOption::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TSearchOption*>(Source);
  if (!src) {
    TObject::Assign(Source);
    return;
  }
  if (src == this) return;
  FSQL.Assign(&src->FSQL);
  FBefore.Assign(&src->FBefore);
  FAfter.Assign(&src->FAfter);
  FDirectParams.Assign(&src->FDirectParams);
  FDirect = src->FDirect;
  FCompact = src->FCompact;
  FStart = src->FStart;
  FLimit = src->FLimit;
}

// Composes nothing at this level: it drops the statement text held so far and returns an empty
// string.
QString TSearchOption::BuildSQLHeader() {
  FSQL.Clear();
  return QString();
}

// Clears AStrings, so a derived class has to call this before it writes lines of its own. The 1
// returned is this class's share; TCustomerSearchOption adds another 1.
int TSearchOption::SaveToStrings(TStringList& AStrings) const {
  AStrings.Clear();
  WriteBool(AStrings, "Direct", FDirect);
  WriteBool(AStrings, "Compact", FCompact);
  WriteInteger(AStrings, "Limit", FLimit);
  WriteInteger(AStrings, "Start", FStart);
  WriteLines(AStrings, "SQL", FSQL);
  WriteLines(AStrings, "Before", FBefore);
  WriteLines(AStrings, "After", FAfter);
  // Each parameter gets a line of its own under the prefix, which keeps it apart from the option's
  // own names: a parameter Limit is stored as DirectParam.Limit and does not overwrite Limit.
  for (int i = 0; i < FDirectParams.Count(); ++i)
    AStrings.SetValues(DirectParamPrefix + FDirectParams.Names(i), FDirectParams.ValueFromIndex(i));
  return 1;
}

int TSearchOption::LoadFromStrings(const TStringList& AStrings) {
  // These four fall back to false or 0 when missing, not to the value held before, so loading into
  // a used option leaves nothing of its old paging.
  FDirect = ReadInteger(AStrings, "Direct", 0) != 0;
  FCompact = ReadInteger(AStrings, "Compact", 0) != 0;
  FLimit = ReadInteger(AStrings, "Limit", 0);
  FStart = ReadInteger(AStrings, "Start", 0);
  // Whoever can write the row could plant statements here: they are composed again from
  // the conditions or the direct parameters before a search runs.
  FSQL.Clear();
  FBefore.Clear();
  FAfter.Clear();
  FDirectParams.Clear();
  // The parameter names are not known beforehand, so every line is looked at. The prefix is
  // matched without regard to case and cut off: DirectParam.Limit=5 becomes the parameter Limit
  // with the value 5. A line with nothing after the prefix is skipped, since it would give a
  // parameter without a name.
  for (int i = 0; i < AStrings.Count(); ++i) {
    const QString name = AStrings.Names(i);
    if (name.size() > DirectParamPrefix.size() &&
        name.startsWith(DirectParamPrefix, Qt::CaseInsensitive))
      FDirectParams.SetValues(name.mid(DirectParamPrefix.size()), AStrings.ValueFromIndex(i));
  }
  return 1;
}

// --- TVisitSearchParam ---------------------------------------------------------------

TVisitSearchParam::TVisitSearchParam() {
  // Read once, so both ends of the period come from the same day even if midnight passes in
  // between.
  const TDate today = Date();
  // The period starts on the first day of the month three months back. On 31 May, IncMonth lands
  // on the last day of February and StartOfTheMonth moves that to 1 February.
  FStartDate = StartOfTheMonth(IncMonth(today, -3));
  FEndDate = today;
}

TVisitSearchParam::~TVisitSearchParam() = default;

// The three key lists are copied through their own Assign, the other fields by plain assignment. A
// field added to the class has to be added here as well, or copied options silently lose it.
void TVisitSearchParam::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TVisitSearchParam*>(Source);
  if (!src) {
    TObject::Assign(Source);
    return;
  }
  if (src == this) return;
  FSearchType = src->FSearchType;
  FStartDate = src->FStartDate;
  FEndDate = src->FEndDate;
  FShopKey = src->FShopKey;
  FStaffKey = src->FStaffKey;
  FStaffType = src->FStaffType;
  FCustomerTypes = src->FCustomerTypes;
  FMenuType = src->FMenuType;
  FCategoryKeys.Assign(&src->FCategoryKeys);
  FMenuKeys.Assign(&src->FMenuKeys);
  FAggregateKeys.Assign(&src->FAggregateKeys);
  FAggregates = src->FAggregates;
  FTaxType = src->FTaxType;
  FIsTech = src->FIsTech;
  FIsItem = src->FIsItem;
}

// --- TCustomerSearchOption -----------------------------------------------------------

TCustomerSearchOption::TCustomerSearchOption() : FVisit(std::make_unique<TVisitSearchParam>()) {
  // The starting values of the summary conditions; LoadFromStrings keeps them when the stored
  // lines lack these keys.
  FSummary.SalesType = vssTechSales;
  FSummary.TermType = sttVisit;
}

TCustomerSearchOption::~TCustomerSearchOption() = default;

// The base Assign at the end runs for every source. A plain TSearchOption therefore passes on its
// base fields and leaves the customer conditions as they are, and a source that is no option at
// all is handled there.
void TCustomerSearchOption::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TCustomerSearchOption*>(Source);
  if (src && src != this) {
    FShopKey = src->FShopKey;
    FName = src->FName;
    FSexuality = src->FSexuality;
    FAge = src->FAge;
    FBirthday = src->FBirthday;
    FJobKeys.Assign(&src->FJobKeys);
    FMainStaffKeys.Assign(&src->FMainStaffKeys);
    FReasonKeys.Assign(&src->FReasonKeys);
    FAccessKeys.Assign(&src->FAccessKeys);
    FAreaKeys.Assign(&src->FAreaKeys);
    FMemberTypeKeys.Assign(&src->FMemberTypeKeys);
    FRankKeys.Assign(&src->FRankKeys);
    // Copies into the visit object this option already owns. The pointers stay separate, so
    // changing one option's visit conditions does not touch the other's.
    FVisit->Assign(src->FVisit.get());
    FSummary = src->FSummary;
  }
  TSearchOption::Assign(Source);
}

int TCustomerSearchOption::SaveToStrings(TStringList& AStrings) const {
  // Has to come first: the base clears the list and would wipe any line written before it. The
  // result is 1 + 1 = 2.
  const int result = TSearchOption::SaveToStrings(AStrings) + 1;
  WriteText(AStrings, "ShopKey", FShopKey);
  WriteText(AStrings, "Name", FName);
  WriteInteger(AStrings, "Sexuality", FSexuality);
  WriteInteger(AStrings, "Age.SearchType", FAge.SearchType);
  // Only the fields of the chosen kind are written. A range from 20 to 29 gives Age.StartAge=20
  // and Age.EndAge=29 but no generation key, even if one is still set in memory.
  switch (FAge.SearchType) {
    case astGeneration:
      WriteText(AStrings, "Age.GenerationKey", FAge.GenerationKey);
      break;
    case astRange:
      WriteInteger(AStrings, "Age.StartAge", FAge.StartAge);
      WriteInteger(AStrings, "Age.EndAge", FAge.EndAge);
      break;
    case astTemplate:
      // Without it a reopened search would run with whatever template the reader had.
      WriteInteger(AStrings, "Age.TemplateType", FAge.TemplateType);
      break;
    case astNone:
      break;
  }
  WriteInteger(AStrings, "Birthday.SearchType", FBirthday.SearchType);
  // As with the age, the fields of the kinds not chosen are left out and do not survive a save and
  // load into a new option.
  switch (FBirthday.SearchType) {
    case bstFull:
      WriteDate(AStrings, "Birthday.StartDate", FBirthday.StartDate);
      WriteDate(AStrings, "Birthday.EndDate", FBirthday.EndDate);
      break;
    case bstMonth:
      WriteInteger(AStrings, "Birthday.Month", FBirthday.Month);
      break;
    case bstMonthDay:
      WriteInteger(AStrings, "Birthday.StartMonthDay", FBirthday.StartMonthDay);
      WriteInteger(AStrings, "Birthday.EndMonthDay", FBirthday.EndMonthDay);
      break;
    case bstNone:
      break;
  }
  WriteKeys(AStrings, "JobKeys", FJobKeys);
  WriteKeys(AStrings, "MainStaffKeys", FMainStaffKeys);
  WriteKeys(AStrings, "ReasonKeys", FReasonKeys);
  WriteKeys(AStrings, "AccessKeys", FAccessKeys);
  WriteKeys(AStrings, "AreaKeys", FAreaKeys);
  WriteKeys(AStrings, "MemberTypeKeys", FMemberTypeKeys);
  WriteKeys(AStrings, "RankKeys", FRankKeys);
  // The visit conditions are written in full whatever their search type is, unlike the age and
  // birthday above.
  const TVisitSearchParam& v = *FVisit;
  WriteInteger(AStrings, "Visit.SearchType", v.SearchType());
  WriteDate(AStrings, "Visit.StartDate", v.StartDate());
  WriteDate(AStrings, "Visit.EndDate", v.EndDate());
  WriteText(AStrings, "Visit.ShopKey", v.ShopKey());
  WriteText(AStrings, "Visit.StaffKey", v.StaffKey());
  WriteInteger(AStrings, "Visit.StaffType", v.StaffType());
  // The set of customer types is packed into one integer; IntToCustomerTypes unpacks it when
  // loading.
  WriteInteger(AStrings, "Visit.CustomerTypes", CustomerTypesToInt(v.CustomerTypes()));
  WriteInteger(AStrings, "Visit.MenuType", v.MenuType());
  WriteKeys(AStrings, "Visit.CategoryKeys", v.CategoryKeys());
  WriteKeys(AStrings, "Visit.MenuKeys", v.MenuKeys());
  WriteKeys(AStrings, "Visit.AggregateKeys", v.AggregateKeys());
  WriteInteger(AStrings, "Visit.Aggregates", v.Aggregates());
  WriteInteger(AStrings, "Visit.TaxType", v.TaxType());
  WriteBool(AStrings, "Visit.IsTech", v.IsTech());
  WriteBool(AStrings, "Visit.IsItem", v.IsItem());
  // The time of saving, which LoadFromStrings does not read. Because of it, two saves of the same
  // option can differ, so comparing the lines does not show whether the conditions are equal.
  WriteText(AStrings, "OutputTime", DateTimeToStr(Now()));
  WriteInteger(AStrings, "Summary.SalesType", FSummary.SalesType);
  WriteInteger(AStrings, "Summary.TermType", FSummary.TermType);
  WriteInteger(AStrings, "Summary.CountMin", FSummary.CountMin);
  WriteInteger(AStrings, "Summary.CountMax", FSummary.CountMax);
  WriteInteger(AStrings, "Summary.SalesMin", FSummary.SalesMin);
  WriteInteger(AStrings, "Summary.SalesMax", FSummary.SalesMax);
  return result;
}

int TCustomerSearchOption::LoadFromStrings(const TStringList& AStrings) {
  // Handles the base lines and empties the statements, so an option just loaded has conditions but
  // no SQL yet.
  const int result = TSearchOption::LoadFromStrings(AStrings) + 1;
  FShopKey = ReadText(AStrings, "ShopKey");
  FName = ReadText(AStrings, "Name");
  // Read as 32 bits and checked before narrowing. A direct cast would turn a stored 300 into 44;
  // here it becomes -1, the same as a missing value.
  const qint32 sexuality = ReadInteger(AStrings, "Sexuality", -1);
  FSexuality = sexuality >= -128 && sexuality <= 127 ? qint8(sexuality) : qint8(-1);
  // An unknown or missing kind becomes astNone, not the kind held before. The fields of kinds not
  // chosen keep whatever the option had.
  FAge.SearchType = ReadEnum(AStrings, "Age.SearchType", astNone, AgeSearchTypeCount);
  switch (FAge.SearchType) {
    case astGeneration:
      // Cut to 255 characters, so stored text of any length gives a key of bounded size.
      FAge.GenerationKey = ReadText(AStrings, "Age.GenerationKey").left(255);
      break;
    case astRange:
      FAge.StartAge = ReadInteger(AStrings, "Age.StartAge", 0);
      FAge.EndAge = ReadInteger(AStrings, "Age.EndAge", 0);
      break;
    case astTemplate:
      // Options stored before the template was kept have none: the current one stays.
      FAge.TemplateType =
          ReadEnum(AStrings, "Age.TemplateType", FAge.TemplateType, AgeTemplateTypeCount);
      break;
    case astNone:
      break;
  }
  FBirthday.SearchType =
      ReadEnum(AStrings, "Birthday.SearchType", bstNone, BirthdaySearchTypeCount);
  // Here a missing or malformed field keeps the option's current value, whereas the age range
  // above falls back to 0. The two dates are read independently, so one can be replaced while the
  // other stays.
  switch (FBirthday.SearchType) {
    case bstFull:
      FBirthday.StartDate = ReadDate(AStrings, "Birthday.StartDate", FBirthday.StartDate);
      FBirthday.EndDate = ReadDate(AStrings, "Birthday.EndDate", FBirthday.EndDate);
      break;
    case bstMonth:
      FBirthday.Month = ReadInteger(AStrings, "Birthday.Month", FBirthday.Month);
      break;
    case bstMonthDay:
      FBirthday.StartMonthDay =
          ReadInteger(AStrings, "Birthday.StartMonthDay", FBirthday.StartMonthDay);
      FBirthday.EndMonthDay = ReadInteger(AStrings, "Birthday.EndMonthDay", FBirthday.EndMonthDay);
      break;
    case bstNone:
      break;
  }
  // A list whose line is missing ends up empty, so keys from an earlier use of the option do not
  // linger.
  ReadKeys(AStrings, "JobKeys", FJobKeys);
  ReadKeys(AStrings, "MainStaffKeys", FMainStaffKeys);
  ReadKeys(AStrings, "ReasonKeys", FReasonKeys);
  ReadKeys(AStrings, "AccessKeys", FAccessKeys);
  ReadKeys(AStrings, "AreaKeys", FAreaKeys);
  ReadKeys(AStrings, "MemberTypeKeys", FMemberTypeKeys);
  ReadKeys(AStrings, "RankKeys", FRankKeys);
  // From here on the current visit values serve as defaults, so in a new option missing lines
  // leave what the TVisitSearchParam constructor set, such as its period. The shop key, the staff
  // key and the key lists are the exception: without a line they become empty.
  TVisitSearchParam& v = *FVisit;
  v.SetSearchType(ReadEnum(AStrings, "Visit.SearchType", v.SearchType(), VisitSearchTypeCount));
  v.SetStartDate(ReadDate(AStrings, "Visit.StartDate", v.StartDate()));
  v.SetEndDate(ReadDate(AStrings, "Visit.EndDate", v.EndDate()));
  v.SetShopKey(ReadText(AStrings, "Visit.ShopKey"));
  v.SetStaffKey(ReadText(AStrings, "Visit.StaffKey"));
  v.SetStaffType(ReadEnum(AStrings, "Visit.StaffType", v.StaffType(), SearchStaffTypeCount));
  // The current set is packed to serve as the default and unpacked again, so a missing line passes
  // the current types through the same conversion as a stored number.
  TCustomerTypes types;
  IntToCustomerTypes(
      ReadInteger(AStrings, "Visit.CustomerTypes", CustomerTypesToInt(v.CustomerTypes())), types);
  v.SetCustomerTypes(types);
  v.SetMenuType(ReadEnum(AStrings, "Visit.MenuType", v.MenuType(), SearchMenuTypeCount));
  ReadKeys(AStrings, "Visit.CategoryKeys", v.CategoryKeys());
  ReadKeys(AStrings, "Visit.MenuKeys", v.MenuKeys());
  ReadKeys(AStrings, "Visit.AggregateKeys", v.AggregateKeys());
  v.SetAggregates(ReadInteger(AStrings, "Visit.Aggregates", v.Aggregates()));
  v.SetTaxType(ReadEnum(AStrings, "Visit.TaxType", v.TaxType(), TaxTypeCount));
  v.SetIsTech(ReadBool(AStrings, "Visit.IsTech", v.IsTech()));
  v.SetIsItem(ReadBool(AStrings, "Visit.IsItem", v.IsItem()));
  // Older options kept some summary bounds under "Visit.": they are the defaults of the
  // current keys.
  FSummary.SalesType =
      ReadEnum(AStrings, "Summary.SalesType",
               ReadEnum(AStrings, "Visit.SalesType", FSummary.SalesType, SummarySalesTypeCount),
               SummarySalesTypeCount);
  FSummary.TermType =
      ReadEnum(AStrings, "Summary.TermType", FSummary.TermType, SummaryTermTypeCount);
  // The inner read runs first and supplies the default of the outer one. With only
  // Visit.CountMin=3 stored the result is 3; with Summary.CountMin=5 stored as well it is 5; with
  // neither, the current value stays.
  FSummary.CountMin = ReadInteger(AStrings, "Summary.CountMin",
                                  ReadInteger(AStrings, "Visit.CountMin", FSummary.CountMin));
  FSummary.CountMax = ReadInteger(AStrings, "Summary.CountMax",
                                  ReadInteger(AStrings, "Visit.CountMax", FSummary.CountMax));
  FSummary.SalesMin = ReadInteger(AStrings, "Summary.SalesMin",
                                  ReadInteger(AStrings, "Visit.SalesMin", FSummary.SalesMin));
  FSummary.SalesMax = ReadInteger(AStrings, "Summary.SalesMax", FSummary.SalesMax);
  return result;
}

// --- TSearchResult -------------------------------------------------------------------

TSearchResult::TSearchResult() : FOption(TSearchResult::CreateOption()) {}

TSearchResult::~TSearchResult() = default;

// A derived result overrides this to get its own kind of option. Its constructor also has to store
// the new option, because during base construction a virtual call does not reach the derived
// class.
std::unique_ptr<TSearchOption> TSearchResult::CreateOption() const {
  return std::make_unique<TSearchOption>();
}

void TSearchResult::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TSearchResult*>(Source);
  if (src && src != this) {
    FShopID = src->FShopID;
    FShopKey = src->FShopKey;
    // The option is filled in place, so this result keeps its own kind. A customer result assigned
    // from a plain TSearchResult takes the base option fields and keeps its customer conditions.
    FOption->Assign(src->FOption.get());
    FFoundKeys.Assign(&src->FFoundKeys);
    FTotalCount = src->FTotalCount;
    FSearchTime = src->FSearchTime;
    FSearchSeconds = src->FSearchSeconds;
    FFoundMemo = src->FFoundMemo;
    FFixed = src->FFixed;
    FImportance = src->FImportance;
  }
  TBaseObject::Assign(Source);
}

void TSearchResult::SaveToJson() const {
  TBaseObject::SaveToJson();
  WriteJsonInteger("ShopID", FShopID);
  WriteJsonString("ShopKey", FShopKey);
  // The last argument has to match the one LoadFromJson passes for the same name: false for
  // FoundKeys, true for Option.
  WriteJsonStrings("FoundKeys", FFoundKeys, false);
  WriteJsonInteger("TotalCount", FTotalCount);
  WriteJsonDateTime("SearchTime", FSearchTime);
  WriteJsonInteger("SearchSeconds", FSearchSeconds);
  WriteJsonString("FoundMemo", FFoundMemo);
  WriteJsonBool("Fixed", FFixed);
  WriteJsonInteger("Importance", FImportance);
  // The option is stored as its name=value lines, not as JSON fields of its own, so a renamed line
  // in SaveToStrings also affects stored results.
  TStringList lines;
  FOption->SaveToStrings(lines);
  WriteJsonStrings("Option", lines, true);
}

void TSearchResult::LoadFromJson() {
  TBaseObject::LoadFromJson();
  // Each plain field passes its current value as the default, so loading into a used object can
  // leave older values where the record lacks a name.
  FShopID = ReadJsonInteger("ShopID", FShopID);
  FShopKey = ReadJsonString("ShopKey", FShopKey);
  // A record without keys found none.
  ReadJsonStrings("FoundKeys", FFoundKeys, false);
  FTotalCount = ReadJsonInteger("TotalCount", FTotalCount);
  FSearchTime = ReadJsonDateTime("SearchTime", FSearchTime);
  FSearchSeconds = ReadJsonInteger("SearchSeconds", FSearchSeconds);
  FFoundMemo = ReadJsonString("FoundMemo", FFoundMemo);
  FFixed = ReadJsonBool("Fixed", FFixed);
  FImportance = ReadJsonInteger("Importance", FImportance);
  // Without an option the option reads no lines and takes the values of missing keys.
  TStringList lines;
  ReadJsonStrings("Option", lines, true);
  FOption->LoadFromStrings(lines);
}

// --- TCustomerSearchResult -----------------------------------------------------------

TCustomerSearchResult::TCustomerSearchResult() {
  // The base constructor could only make the base's option.
  FOption = CreateOption();
}

TCustomerSearchResult::~TCustomerSearchResult() = default;

// Decides which conditions a customer result can hold: the lines in its Option entry are read and
// written by TCustomerSearchOption.
std::unique_ptr<TSearchOption> TCustomerSearchResult::CreateOption() const {
  return std::make_unique<TCustomerSearchOption>();
}

void TCustomerSearchResult::Assign(const TObject* Source) {
  const auto* src = dynamic_cast<const TCustomerSearchResult*>(Source);
  // The customers are cloned, so each result has its own objects. The test for self-assignment
  // keeps the list from being cloned onto itself.
  if (src && src != this) {
    FParams.Assign(&src->FParams);
    TBaseList<TCustomer>::CloneList(src->FFounds, FFounds);
  }
  // Brings over FoundKeys, the option and the other base fields, and runs for every source, also
  // one that is not a customer result.
  TSearchResult::Assign(Source);
}

namespace {

// A key as the parameter lines tell keys apart, ignoring case as toCaseFolded does, without
// a folded copy for a key of ASCII characters: such a key stands for itself, any other for
// its folded form. A folded form has no ASCII capitals, so comparing with ASCII capitals
// folded and every other character as it is matches the folded forms exactly.
struct TFoldedKey {
  explicit TFoldedKey(const QString& AKey) : Key(AKey) {
    // The loop stops at the first character outside ASCII, because toCaseFolded handles the whole
    // key at once. A plain key such as AB12 is stored unchanged, and its capitals are dealt with
    // later by Fold.
    for (QChar c : AKey)
      if (c.unicode() >= 0x80) {
        Key = AKey.toCaseFolded();
        break;
      }
  }
  // Shifts A to Z by 32, so K (75) becomes k (107); everything else is returned as it is.
  static char16_t Fold(char16_t AChar) {
    return AChar >= u'A' && AChar <= u'Z' ? char16_t(AChar + (u'a' - u'A')) : AChar;
  }
  bool operator==(const TFoldedKey& AOther) const {
    // Fold maps one character to one character, so keys of different length cannot be equal and
    // the loop can index both alike.
    if (Key.size() != AOther.Key.size()) return false;
    for (qsizetype i = 0; i < Key.size(); ++i)
      if (Fold(Key[i].unicode()) != Fold(AOther.Key[i].unicode())) return false;
    return true;
  }
  QString Key;
};

// Hashes the characters after Fold, as the comparison does: keys that are equal must have equal
// hashes, or the set would miss them. With seed 0, AB and ab both give 97 * 31 + 98 = 3105.
// Overflow wraps around, as unsigned arithmetic defines.
size_t qHash(const TFoldedKey& AKey, size_t ASeed = 0) {
  size_t hash = ASeed;
  for (QChar c : AKey.Key) hash = hash * 31 + TFoldedKey::Fold(c.unicode());
  return hash;
}

}  // namespace

// Works from FFounds alone: earlier contents of FoundKeys and the parameters are discarded, and
// without customers both end up empty. Call it after changing FFounds, since nothing here updates
// the two lists by itself.
void TCustomerSearchResult::UpdateFoundKeys() {
  TStringList& keys = FoundKeys();
  keys.Clear();
  FParams.Clear();
  const QChar separator = FParams.NameValueSeparator();
  // A key already listed takes the later parameters in its place; the others are appended
  // without looking through the lines (a search finds tens of thousands).
  QSet<TFoldedKey> listed;
  // Sized for all customers in advance, so the set does not have to grow and rehash during the
  // loop.
  listed.reserve(FFounds.Count());
  for (const TCustomer* customer : FFounds) {
    if (!customer) continue;
    const QString& key = customer->Key();
    // Added before the parameters are looked at, so a customer without any still appears among the
    // keys.
    keys.Add(key);
    // The line is written whole, its value after the key: one text per customer.
    QString line;
    // Room for the key, the separator and a short value; a longer value just makes the string
    // grow.
    line.reserve(key.size() + 48);
    line += key;
    line += separator;
    // The value begins here: for the key C01 the line is C01= so far and this is 4. If the size is
    // still 4 after the next call, the customer has no parameters.
    const qsizetype valueStart = line.size();
    customer->AppendInformationParamsText(line);
    TFoldedKey folded(key);
    // A key that contains the separator cannot use the quick way: a line for A=B would read back
    // with the name A. It is left to SetValues and not put in the set, so a repeat of it comes
    // here again.
    if (listed.contains(folded) || key.contains(separator)) {
      FParams.SetValues(key, line.mid(valueStart));
    } else if (line.size() > valueStart) {
      // Only lines with a value are appended and remembered. A key first met without parameters is
      // not in the set, so a later customer with the same key can still add its line.
      FParams.Add(line);
      listed.insert(std::move(folded));
    }
  }
}

// Prepares a mail in planning status for the found customers, with the shop of this result. The
// caller owns the returned object; nothing is stored here.
std::unique_ptr<TDirectMail> TCustomerSearchResult::CreateDirectMail() {
  auto mail = std::make_unique<TDirectMail>();
  mail->SetKind(bakForCustomer);
  mail->SetStatus(basPlanning);
  mail->SetDateKind(cikNormal);
  mail->SetName(QStringLiteral("ダイレクトメール"));
  mail->SetShopID(ShopID());
  mail->SetShopKey(ShopKey());
  // Has to run before the two calls below, which read the lists it rebuilds. Otherwise the mail
  // would get the keys and parameters of an earlier state of FFounds.
  UpdateFoundKeys();
  mail->ApplyCustomerKeys(FoundKeys());
  mail->SetCustomerParams(FParams);
  return mail;
}

}  // namespace pelok
