// The page table of the master item editor: which page edits which class of item.

#include "lib/cashitems.h"
#include "lib/mailaccounts.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/shiftdetails.h"
#include "ui/common/masteritempages.h"

namespace pelok {

namespace {

// The first row that accepts an item's class wins: a subclass of a listed class gets its
// parent's page unless its own row comes first.
const TMasterItemPageRow kBuiltInRows[] = {
    {IsMasterClass<TReason>, NewReasonPage},
    {IsMasterClass<TGeneration>, NewGenerationPage},
    {IsMasterClass<TCycle>, NewCyclePage},
    {IsMasterClass<TService>, NewServicePage},
    {IsMasterClass<TMenuCategory, TClaim>, NewCategoryPage},
    {IsMasterClass<TWork>, NewWorkPage},
    {IsMasterClass<TJob>, NewJobPage},
    {IsMasterClass<TAggregateCategory>, NewAggregatePage},
    {IsMasterClass<TStaffRank>, NewStaffRankPage},
    {IsMasterClass<TMenuSheet>, NewMenuSheetPage},
    {IsMasterClass<TCashCategory>, NewCashCategoryPage},
    {IsMasterClass<TShiftDetail>, NewShiftDetailPage},
    {IsMasterClass<TShiftDetailGroup>, NewShiftGroupPage},
    {IsMasterClass<TAttendanceDetail>, NewAttendancePage},
    {IsMasterClass<TTimeShift>, NewTimeShiftPage},
    {IsMasterClass<TCreditCard>, NewCreditPage},
    {IsMasterClass<TDiscountItem>, NewDiscountPage},
    {IsMasterClass<TMailAccount>, NewMailAccountPage},
    {IsMasterClass<TMailFilter>, NewMailFilterPage},
    {IsMasterClass<TMailFolder>, NewMailFolderPage},
    {IsMasterClass<TTagItem>, NewTagPage},
    {IsMasterClass<TMenuRank>, NewMenuRankPage},
    {IsMasterClass<TTemplateText>, NewTemplatePage},
    {IsMasterClass<TTimePeriod>, NewTimePeriodPage},
};

std::vector<TMasterItemPageRow>& RegisteredRows() {
  static std::vector<TMasterItemPageRow> rows;
  return rows;
}

}  // namespace

std::vector<TMasterItemPageRow> MasterItemPageRows() {
  std::vector<TMasterItemPageRow> rows(std::begin(kBuiltInRows), std::end(kBuiltInRows));
  rows.insert(rows.end(), RegisteredRows().begin(), RegisteredRows().end());
  return rows;
}

void RegisterMasterItemPage(const TMasterItemPageRow& ARow) {
  RegisteredRows().push_back(ARow);
}

void UnregisterMasterItemPage(TMasterItemPageFactory AMake) {
  std::erase_if(RegisteredRows(),
                [AMake](const TMasterItemPageRow& ARow) { return ARow.Make == AMake; });
}

}  // namespace pelok
