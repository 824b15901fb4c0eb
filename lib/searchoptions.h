#pragma once
// Customer searches: the conditions of a search (which compose their own SQL and are
// stored as name=value lines in search_results.searchOption) and the stored result of a
// search, which owns its conditions, the keys of the customers found and the customers
// themselves.

#include <QString>
#include <memory>

#include "lib/baseobject.h"
#include "lib/customers.h"
#include "lib/datetime.h"
#include "lib/money.h"
#include "lib/object.h"
#include "lib/objectlist.h"
#include "lib/stringlist.h"

namespace pelok {

class TDirectMail;

// Stored as ordinals: keep the declared order.
enum TAgeSearchType : int { astNone, astGeneration, astRange, astTemplate };
enum TAgeTemplateType : int {
  assNewAdult,
  assBeforeStudent,
  assElementaryStudent,
  assMiddleSchoolStudent,
  assHighSchoolStudent,
  assAfterHighSchool
};
enum TBirthdaySearchType : int { bstNone, bstFull, bstMonth, bstMonthDay };
// vstTerm: a paid visit in the period; vstLast: the last paid visit lies in the period;
// vstReserve: a reservation in the period.
enum TVisitSearchType : int { vstNone, vstTerm, vstLast, vstReserve };
// sstStaff: the slip's staff; sstNamed: the staff the customer named; sstFree: the slip's
// staff on slips without a named staff.
enum TSearchStaffType : int { sstStaff, sstNamed, sstFree };
enum TSearchMenuType : int { smtNone, smtAggregate, smtCategory, smtMenu };
enum TSummarySalesType : int { vssTotalSales, vssTechSales };
// sttVisit: the counts and sales of the visit period; sttAll: the all-time totals.
enum TSummaryTermType : int { sttVisit, sttAll };

constexpr int AgeSearchTypeCount = 4;
constexpr int AgeTemplateTypeCount = 6;
constexpr int BirthdaySearchTypeCount = 4;
constexpr int VisitSearchTypeCount = 4;
constexpr int SearchStaffTypeCount = 3;
constexpr int SearchMenuTypeCount = 4;
constexpr int SummarySalesTypeCount = 2;
constexpr int SummaryTermTypeCount = 2;

// The captions of the search dialog's choice lists; empty for a value outside the
// enumeration.
QString GetAgeSearchTypeCaption(TAgeSearchType AValue);
QString GetAgeTemplateTypeCaption(TAgeTemplateType AValue);
QString GetBirthdaySearchTypeCaption(TBirthdaySearchType AValue);
QString GetSearchStaffTypeCaption(TSearchStaffType AValue);
QString GetSearchMenuTypeCaption(TSearchMenuType AValue);
QString GetSummarySalesTypeCaption(TSummarySalesType AValue);
QString GetSummaryTermTypeCaption(TSummaryTermType AValue);

// The birthday condition; only the fields of SearchType count.
struct TBirthdaySearchParam {
  TBirthdaySearchType SearchType = bstNone;
  // bstFull
  TDate StartDate = 0;
  TDate EndDate = 0;
  // bstMonth: 1 to 12
  qint32 Month = 0;
  // bstMonthDay: month * 100 + day (1231)
  qint32 StartMonthDay = 0;
  qint32 EndMonthDay = 0;
};

// The age condition; only the fields of SearchType count.
struct TAgeSearchParam {
  TAgeSearchType SearchType = astNone;
  // astGeneration: the key of a generation master row (at most 255 characters)
  QString GenerationKey;
  // astRange: years, both bounds included
  qint32 StartAge = 0;
  qint32 EndAge = 0;
  // astTemplate
  TAgeTemplateType TemplateType = assNewAdult;
};

// Bounds of the visit count and the sales in yen; 0 is no bound.
struct TSummarySearchParam {
  TSummarySalesType SalesType = vssTotalSales;
  TSummaryTermType TermType = sttVisit;
  qint32 CountMin = 0;
  qint32 CountMax = 0;
  qint32 SalesMin = 0;
  qint32 SalesMax = 0;

  // Any bound set: only then are visits and sales counted.
  bool Enabled() const { return CountMin > 0 || CountMax > 0 || SalesMin > 0 || SalesMax > 0; }
};

// Conditions that compose the statements of a search: statements to run first
// (Before), the main statement (SQL) and statements to run after it (After). The stored
// form keeps what composes them, never statements to run: a stored option reads back its
// conditions, or a direct search its parameters, and composes its statements again.
class TSearchOption : public TObject {
 public:
  TSearchOption() = default;
  ~TSearchOption() override;
  QString ClassName() const override { return QStringLiteral("TSearchOption"); }

  // From another option: the three lists, the direct parameters, Direct, Compact, Start
  // and Limit. Any other class raises EAssignError.
  void Assign(const TObject* Source) override;

  // Composes the statements (the dialog and the result screens call it before a search).
  void Refresh() { BuildSQL(); }
  // Composes Before, SQL and After; nothing in the base.
  virtual void BuildSQL() {}
  // Puts the column list and the joins into SQL; the base only clears SQL. The text
  // returned is always empty.
  virtual QString BuildSQLHeader();
  // The name=value lines of the option (AStrings is cleared first; empty values are not
  // written) and back. Each class returns its parent's result plus 1. The statements are
  // written too, for readers that take them, but reading leaves the three lists empty: a
  // stored line is no statement to run.
  virtual int SaveToStrings(TStringList& AStrings) const;
  virtual int LoadFromStrings(const TStringList& AStrings);

  TStringList& SQL() { return FSQL; }
  const TStringList& SQL() const { return FSQL; }
  void SetSQL(const TStringList& AValue) { FSQL.Assign(&AValue); }
  // The statement was written by the program from another screen's choices: composing
  // leaves the three lists alone; the database composes them from DirectParams.
  bool Direct() const { return FDirect; }
  void SetDirect(bool AValue) { FDirect = AValue; }
  // The parameters a direct search's statement is composed from (name=value lines); a
  // direct search without them lists the keys it found.
  TStringList& DirectParams() { return FDirectParams; }
  const TStringList& DirectParams() const { return FDirectParams; }
  // Compose the short column list.
  bool Compact() const { return FCompact; }
  void SetCompact(bool AValue) { FCompact = AValue; }
  TStringList& Before() { return FBefore; }
  const TStringList& Before() const { return FBefore; }
  void SetBefore(const TStringList& AValue) { FBefore.Assign(&AValue); }
  TStringList& After() { return FAfter; }
  const TStringList& After() const { return FAfter; }
  void SetAfter(const TStringList& AValue) { FAfter.Assign(&AValue); }
  // The most rows to return; 0 or below is no limit.
  int Limit() const { return FLimit; }
  void SetLimit(int AValue) { FLimit = AValue; }
  // Rows to skip when Limit is set.
  int Start() const { return FStart; }
  void SetStart(int AValue) { FStart = AValue; }

 private:
  TStringList FSQL;
  bool FDirect = false;
  bool FCompact = false;
  TStringList FBefore;
  TStringList FAfter;
  TStringList FDirectParams;
  qint32 FLimit = 0;
  qint32 FStart = 0;
};

// The visit condition of a customer search.
class TVisitSearchParam : public TObject {
 public:
  // A paid visit from the first day of the month three months back up to today, at any
  // shop and by any staff, of new, returning and fixed customers.
  TVisitSearchParam();
  ~TVisitSearchParam() override;
  QString ClassName() const override { return QStringLiteral("TVisitSearchParam"); }

  // From another TVisitSearchParam: every field, the lists line by line. Any other class
  // raises EAssignError.
  void Assign(const TObject* Source) override;

  TVisitSearchType SearchType() const { return FSearchType; }
  void SetSearchType(TVisitSearchType AValue) { FSearchType = AValue; }
  TDate StartDate() const { return FStartDate; }
  void SetStartDate(TDate AValue) { FStartDate = AValue; }
  TDate EndDate() const { return FEndDate; }
  void SetEndDate(TDate AValue) { FEndDate = AValue; }
  // Empty: every shop.
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  // Empty: any staff.
  const QString& StaffKey() const { return FStaffKey; }
  void SetStaffKey(const QString& AValue) { FStaffKey = AValue; }
  TSearchStaffType StaffType() const { return FStaffType; }
  void SetStaffType(TSearchStaffType AValue) { FStaffType = AValue; }
  TCustomerTypes CustomerTypes() const { return FCustomerTypes; }
  void SetCustomerTypes(TCustomerTypes AValue) { FCustomerTypes = AValue; }
  TSearchMenuType MenuType() const { return FMenuType; }
  void SetMenuType(TSearchMenuType AValue) { FMenuType = AValue; }
  TStringList& CategoryKeys() { return FCategoryKeys; }
  const TStringList& CategoryKeys() const { return FCategoryKeys; }
  TStringList& MenuKeys() { return FMenuKeys; }
  const TStringList& MenuKeys() const { return FMenuKeys; }
  // The aggregate categories chosen in the dialog; the statement uses Aggregates.
  TStringList& AggregateKeys() { return FAggregateKeys; }
  const TStringList& AggregateKeys() const { return FAggregateKeys; }
  // Bit mask of aggregate categories for smtAggregate.
  qint32 Aggregates() const { return FAggregates; }
  void SetAggregates(qint32 AValue) { FAggregates = AValue; }
  // Which sales amount the summary bounds use.
  TTaxType TaxType() const { return FTaxType; }
  void SetTaxType(TTaxType AValue) { FTaxType = AValue; }
  bool IsTech() const { return FIsTech; }
  void SetIsTech(bool AValue) { FIsTech = AValue; }
  bool IsItem() const { return FIsItem; }
  void SetIsItem(bool AValue) { FIsItem = AValue; }

 private:
  TVisitSearchType FSearchType = vstTerm;
  TDate FStartDate = 0;
  TDate FEndDate = 0;
  QString FShopKey;
  QString FStaffKey;
  TSearchStaffType FStaffType = sstStaff;
  TCustomerTypes FCustomerTypes{ctNew, ctReturn, ctFixed};
  TSearchMenuType FMenuType = smtNone;
  TStringList FCategoryKeys;
  TStringList FMenuKeys;
  TStringList FAggregateKeys;
  qint32 FAggregates = 0;
  TTaxType FTaxType = ttExclude;
  bool FIsTech = true;
  bool FIsItem = true;
};

// The conditions of a customer search.
class TCustomerSearchOption : public TSearchOption {
 public:
  TCustomerSearchOption();
  ~TCustomerSearchOption() override;
  QString ClassName() const override { return QStringLiteral("TCustomerSearchOption"); }

  // From another TCustomerSearchOption: its own conditions; then, for any source, the
  // base copy.
  void Assign(const TObject* Source) override;

  // Before (the temporary table of visit counts and sales when summary bounds are set)
  // and SQL. Raises EValidationError, changing nothing, for a menu condition without
  // keys or summary bounds without a tax type, which would name no column.
  void BuildSQL() override;
  // Appends the column list and the joins to SQL without clearing it.
  QString BuildSQLHeader() override;
  int SaveToStrings(TStringList& AStrings) const override;
  int LoadFromStrings(const TStringList& AStrings) override;

  // A family name, or a family and a first name separated by a blank.
  const QString& Name() const { return FName; }
  void SetName(const QString& AValue) { FName = AValue; }
  TStringList& JobKeys() { return FJobKeys; }
  const TStringList& JobKeys() const { return FJobKeys; }
  TStringList& MainStaffKeys() { return FMainStaffKeys; }
  const TStringList& MainStaffKeys() const { return FMainStaffKeys; }
  TAgeSearchParam& Age() { return FAge; }
  const TAgeSearchParam& Age() const { return FAge; }
  void SetAge(const TAgeSearchParam& AValue) { FAge = AValue; }
  TStringList& ReasonKeys() { return FReasonKeys; }
  const TStringList& ReasonKeys() const { return FReasonKeys; }
  TBirthdaySearchParam& Birthday() { return FBirthday; }
  const TBirthdaySearchParam& Birthday() const { return FBirthday; }
  void SetBirthday(const TBirthdaySearchParam& AValue) { FBirthday = AValue; }
  TStringList& AccessKeys() { return FAccessKeys; }
  const TStringList& AccessKeys() const { return FAccessKeys; }
  TStringList& AreaKeys() { return FAreaKeys; }
  const TStringList& AreaKeys() const { return FAreaKeys; }
  TStringList& MemberTypeKeys() { return FMemberTypeKeys; }
  const TStringList& MemberTypeKeys() const { return FMemberTypeKeys; }
  // The customer sexuality code to match; -1 matches any.
  qint8 Sexuality() const { return FSexuality; }
  void SetSexuality(qint8 AValue) { FSexuality = AValue; }
  // Only customers registered at this shop; empty: all.
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  TStringList& RankKeys() { return FRankKeys; }
  const TStringList& RankKeys() const { return FRankKeys; }
  TVisitSearchParam& Visit() { return *FVisit; }
  const TVisitSearchParam& Visit() const { return *FVisit; }
  TSummarySearchParam& Summary() { return FSummary; }
  const TSummarySearchParam& Summary() const { return FSummary; }
  void SetSummary(const TSummarySearchParam& AValue) { FSummary = AValue; }

 private:
  QString FName;
  TStringList FJobKeys;
  TStringList FMainStaffKeys;
  TAgeSearchParam FAge;
  TStringList FReasonKeys;
  TBirthdaySearchParam FBirthday;
  TStringList FAccessKeys;
  TStringList FAreaKeys;
  TStringList FMemberTypeKeys;
  qint8 FSexuality = -1;
  QString FShopKey;
  TStringList FRankKeys;
  std::unique_ptr<TVisitSearchParam> FVisit;
  TSummarySearchParam FSummary;

  // The sales column of the summary ("techSalesWithoutTax"); EValidationError when the
  // tax type names no column.
  QString SalesColumn() const;
  // Raises EValidationError for conditions that would compose a broken statement.
  void CheckConditions() const;
};

// A stored search: its conditions, the keys of the customers found and how the search
// went.
class TSearchResult : public TBaseObject {
  PELOK_ENTITY(TSearchResult)

 public:
  TSearchResult();
  ~TSearchResult() override;

  // From another TSearchResult: its own fields and the option; then, for any source,
  // the base copy.
  void Assign(const TObject* Source) override;

  // A new option of the kind the result keeps.
  virtual std::unique_ptr<TSearchOption> CreateOption() const;

  TSearchOption& Option() { return *FOption; }
  const TSearchOption& Option() const { return *FOption; }
  TStringList& FoundKeys() { return FFoundKeys; }
  const TStringList& FoundKeys() const { return FFoundKeys; }
  qint32 SearchSeconds() const { return FSearchSeconds; }
  void SetSearchSeconds(qint32 AValue) { FSearchSeconds = AValue; }
  qint32 TotalCount() const { return FTotalCount; }
  void SetTotalCount(qint32 AValue) { FTotalCount = AValue; }
  // Opening a fixed result reloads the stored keys instead of searching again.
  bool Fixed() const { return FFixed; }
  void SetFixed(bool AValue) { FFixed = AValue; }
  // The line that tells the outcome of the search.
  const QString& FoundMemo() const { return FFoundMemo; }
  void SetFoundMemo(const QString& AValue) { FFoundMemo = AValue; }
  const QString& ShopKey() const { return FShopKey; }
  void SetShopKey(const QString& AValue) { FShopKey = AValue; }
  qint32 ShopID() const { return FShopID; }
  void SetShopID(qint32 AValue) { FShopID = AValue; }
  TDateTime SearchTime() const { return FSearchTime; }
  void SetSearchTime(TDateTime AValue) { FSearchTime = AValue; }
  qint32 Importance() const { return FImportance; }
  void SetImportance(qint32 AValue) { FImportance = AValue; }

 protected:
  void SaveToJson() const override;
  void LoadFromJson() override;

  std::unique_ptr<TSearchOption> FOption;

 private:
  TStringList FFoundKeys;
  qint32 FSearchSeconds = 0;
  qint32 FTotalCount = 0;
  bool FFixed = false;
  QString FFoundMemo;
  QString FShopKey;
  qint32 FShopID = 0;
  TDateTime FSearchTime = 0;
  qint32 FImportance = 0;
};

// A stored customer search with the customers found.
class TCustomerSearchResult : public TSearchResult {
  PELOK_ENTITY(TCustomerSearchResult)

 public:
  TCustomerSearchResult();
  ~TCustomerSearchResult() override;

  // From another TCustomerSearchResult: the parameter lines and new copies of the
  // customers; then the TSearchResult copy.
  void Assign(const TObject* Source) override;
  std::unique_ptr<TSearchOption> CreateOption() const override;

  // Rebuilds FoundKeys and the parameter lines from Founds, in list order.
  void UpdateFoundKeys();
  // A new direct-mail campaign to the customers found (the caller owns it).
  std::unique_ptr<TDirectMail> CreateDirectMail();
  // Rebuilds the option's SQL (full column list) as a reload of the found keys and
  // returns its text, every line followed by CR LF. Before and After are not touched.
  QString GetFoundSQL();

  TObjectList<TCustomer>& Founds() { return FFounds; }
  const TObjectList<TCustomer>& Founds() const { return FFounds; }
  // One line per customer found: the customer key = the comma text of the customer's
  // information parameters.
  const TStringList& Params() const { return FParams; }

 private:
  TObjectList<TCustomer> FFounds{true};
  TStringList FParams;
};

}  // namespace pelok
