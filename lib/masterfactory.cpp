/*
 * Pairs master-type words with maker functions in a table and creates a row by looking its word up
 * there. A maker builds the object with the defaults of its class; the word asked for is set
 * afterwards, in one place, for table rows and plain rows alike. A new master class joins by a
 * line in the table, with Make as its maker when the default constructor is enough.
 */
#include "lib/masterfactory.h"

#include "lib/cashitems.h"
#include "lib/mailaccounts.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/shiftdetails.h"

namespace pelok {

namespace {

using TMasterMaker = std::unique_ptr<TMasterItem> (*)();

// Gives each class a function of the same signature, so that its address fits the table; the
// pointer to T becomes a base pointer on return.
template <class T>
std::unique_ptr<TMasterItem> Make() {
  return std::make_unique<T>();
}

// The shift time's own constructor leaves a placeholder word; its row is made with
// its word from the start.
std::unique_ptr<TMasterItem> MakeTimeShift() {
  return TMasterItem::CreateWithMasterType<TTimeShift>(QStringLiteral("TIMESHIFT"));
}

struct TMasterClassRow {
  const char* Word;
  TMasterMaker Maker;
};

// Every word names one class; words not listed (places among them) are plain rows.
const TMasterClassRow MasterClasses[] = {
    {"REASON", &Make<TReason>},
    {"CREDIT", &Make<TCreditCard>},
    {"JOB", &Make<TJob>},
    {"GENERATION", &Make<TGeneration>},
    {"CASHCATEGORY", &Make<TCashCategory>},
    {"STAFFRANK", &Make<TStaffRank>},
    {"CYCLE", &Make<TCycle>},
    {"SERVICE", &Make<TService>},
    {"CATEGORY", &Make<TMenuCategory>},
    {"WORK", &Make<TWork>},
    {"CLAIM", &Make<TClaim>},
    {"AGGREGATE", &Make<TAggregateCategory>},
    {"MENUSHEET", &Make<TMenuSheet>},
    {"MENU", &Make<TSaleMenu>},
    {"SHIFT", &Make<TShiftDetail>},
    {"ATTENDANCE", &Make<TAttendanceDetail>},
    {"SHIFTGROUP", &Make<TShiftDetailGroup>},
    {"TIMESHIFT", &MakeTimeShift},
    {"DISCOUNT", &Make<TDiscountItem>},
    {"MAILACCOUNT", &Make<TMailAccount>},
    {"MAILFOLDER", &Make<TMailFolder>},
    {"MAILFILTER", &Make<TMailFilter>},
    {"TAG", &Make<TTagItem>},
    {"MENURANK", &Make<TMenuRank>},
    {"TEMPLATE", &Make<TTemplateText>},
    {"TIMEPERIOD", &Make<TTimePeriod>},
    {"STATE", &Make<TPrefectures>},
};

}  // namespace

std::unique_ptr<TMasterItem> CreateMasterItem(const QString& AMasterType) {
  std::unique_ptr<TMasterItem> result;
  for (const TMasterClassRow& row : MasterClasses) {
    if (AMasterType == QLatin1String(row.Word)) {
      result = row.Maker();
      break;
    }
  }
  if (!result) result = std::make_unique<TMasterItem>();
  // Runs after the exact lookup, so "menu" yields a plain TMasterItem whose word nonetheless
  // becomes "MENU".
  result->SetMasterType(AMasterType);
  return result;
}

}  // namespace pelok
