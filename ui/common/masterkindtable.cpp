// The kinds of master: which page edits which class of item, and which list type shows
// which columns.

#include "ui/common/masterkindtable.h"

#include <algorithm>
#include <cstring>

#include "lib/cashitems.h"
#include "lib/mailaccounts.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/shiftdetails.h"

namespace pelok {

namespace {

// The first row that accepts an item's class wins: a subclass of a listed class gets its
// parent's page unless its own row comes first. Menu categories and complaint kinds share
// their page.
const TMasterKindRow kBuiltInRows[] = {
    {IsMasterClass<TReason>, NewReasonPage, "REASON", ReasonListColumns},
    {IsMasterClass<TGeneration>, NewGenerationPage, "GENERATION", GenerationListColumns},
    {IsMasterClass<TCycle>, NewCyclePage, "CYCLE", CycleListColumns},
    {IsMasterClass<TService>, NewServicePage, "SERVICE", ServiceListColumns},
    {IsMasterClass<TMenuCategory>, NewCategoryPage, "CATEGORY", CategoryListColumns},
    {IsMasterClass<TClaim>, NewCategoryPage, "CLAIM", ClaimListColumns},
    {IsMasterClass<TWork>, NewWorkPage, "WORK", WorkListColumns},
    {IsMasterClass<TJob>, NewJobPage, "JOB", JobListColumns},
    {IsMasterClass<TAggregateCategory>, NewAggregatePage, "AGGREGATE", AggregateListColumns},
    {IsMasterClass<TStaffRank>, NewStaffRankPage, "STAFFRANK", StaffRankListColumns},
    {IsMasterClass<TMenuSheet>, NewMenuSheetPage},
    {IsMasterClass<TCashCategory>, NewCashCategoryPage, "CASHCATEGORY", CashCategoryListColumns},
    {IsMasterClass<TShiftDetail>, NewShiftDetailPage, "SHIFT", ShiftListColumns},
    {IsMasterClass<TShiftDetailGroup>, NewShiftGroupPage, "SHIFTGROUP", ShiftGroupListColumns},
    {IsMasterClass<TAttendanceDetail>, NewAttendancePage, "ATTENDANCE", AttendanceListColumns},
    {IsMasterClass<TTimeShift>, NewTimeShiftPage},
    {IsMasterClass<TCreditCard>, NewCreditPage, "CREDIT", CreditListColumns},
    {IsMasterClass<TDiscountItem>, NewDiscountPage, "DISCOUNT", DiscountListColumns},
    {IsMasterClass<TMailAccount>, NewMailAccountPage, "MAILACCOUNT", MailAccountListColumns},
    {IsMasterClass<TMailFilter>, NewMailFilterPage, "MAILFILTER", MailFilterListColumns},
    {IsMasterClass<TMailFolder>, NewMailFolderPage},
    {IsMasterClass<TTagItem>, NewTagPage, "TAG", TagListColumns},
    {IsMasterClass<TMenuRank>, NewMenuRankPage, "MENURANK", MenuRankListColumns},
    {IsMasterClass<TTemplateText>, NewTemplatePage, "TEMPLATE", TemplateListColumns},
    {IsMasterClass<TTimePeriod>, NewTimePeriodPage, "TIMEPERIOD", TimePeriodListColumns},
    // Course menus have an editor of their own; companies have no page beyond the name.
    {nullptr, nullptr, "COURSEMENU", CourseMenuListColumns},
    {nullptr, nullptr, "SUBSIDIARY", SubsidiaryListColumns},
};

std::vector<TMasterKindRow>& RegisteredRows() {
  static std::vector<TMasterKindRow> rows;
  return rows;
}

}  // namespace

std::vector<TMasterKindRow> MasterKindRows() {
  std::vector<TMasterKindRow> rows(std::begin(kBuiltInRows), std::end(kBuiltInRows));
  rows.insert(rows.end(), RegisteredRows().begin(), RegisteredRows().end());
  return rows;
}

const TMasterKindRow* FindMasterListKind(const QString& AType) {
  auto names = [&AType](const TMasterKindRow& ARow) {
    return ARow.ListType && AType == QLatin1String(ARow.ListType);
  };
  for (const TMasterKindRow& row : kBuiltInRows)
    if (names(row)) return &row;
  for (const TMasterKindRow& row : RegisteredRows())
    if (names(row)) return &row;
  return nullptr;
}

void RegisterMasterKind(const TMasterKindRow& ARow) {
  RegisteredRows().push_back(ARow);
}

void UnregisterMasterKind(TMasterItemPageFactory AMake, const char* AListType) {
  std::erase_if(RegisteredRows(), [AMake, AListType](const TMasterKindRow& ARow) {
    return (AMake && ARow.Make == AMake) ||
           (AListType && ARow.ListType && std::strcmp(ARow.ListType, AListType) == 0);
  });
}

}  // namespace pelok
