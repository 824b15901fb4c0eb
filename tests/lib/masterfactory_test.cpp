/*
 * Checks the factory that turns a master-type word into an object of the matching class. One table
 * covers the words with a class of their own, casts confirm the real type of some of them, and a
 * last table covers the words that fall back to a plain TMasterItem.
 */
#include "lib/masterfactory.h"

#include <gtest/gtest.h>

#include "lib/cashitems.h"
#include "lib/mailaccounts.h"
#include "lib/masterkinds.h"
#include "lib/menumasters.h"
#include "lib/menus.h"
#include "lib/shiftdetails.h"

namespace pelok {
namespace {

// The class name often cannot be worked out from the word, as with STATE and TPrefectures or MENU
// and TSaleMenu, so the pairs are listed in full.
TEST(MasterFactory, EveryFactoryWordMakesItsClass) {
  const struct {
    const char* Word;
    const char* ClassName;
  } cases[] = {
      {"REASON", "TReason"},
      {"CREDIT", "TCreditCard"},
      {"JOB", "TJob"},
      {"GENERATION", "TGeneration"},
      {"CASHCATEGORY", "TCashCategory"},
      {"STAFFRANK", "TStaffRank"},
      {"CYCLE", "TCycle"},
      {"SERVICE", "TService"},
      {"CATEGORY", "TMenuCategory"},
      {"WORK", "TWork"},
      {"CLAIM", "TClaim"},
      {"AGGREGATE", "TAggregateCategory"},
      {"MENUSHEET", "TMenuSheet"},
      {"MENU", "TSaleMenu"},
      {"SHIFT", "TShiftDetail"},
      {"ATTENDANCE", "TAttendanceDetail"},
      {"SHIFTGROUP", "TShiftDetailGroup"},
      {"TIMESHIFT", "TTimeShift"},
      {"DISCOUNT", "TDiscountItem"},
      {"MAILACCOUNT", "TMailAccount"},
      {"MAILFOLDER", "TMailFolder"},
      {"MAILFILTER", "TMailFilter"},
      {"TAG", "TTagItem"},
      {"MENURANK", "TMenuRank"},
      {"TEMPLATE", "TTemplateText"},
      {"TIMEPERIOD", "TTimePeriod"},
      {"STATE", "TPrefectures"},
  };
  for (const auto& c : cases) {
    const QString word = QString::fromLatin1(c.Word);
    const auto item = CreateMasterItem(word);
    // A null result ends the test here, before the next lines use the item.
    ASSERT_TRUE(item) << c.Word;
    EXPECT_EQ(item->ClassName(), QString::fromLatin1(c.ClassName)) << c.Word;
    EXPECT_EQ(item->MasterType(), word) << c.Word;
  }
}

// Each item is a temporary that lives until the end of its statement, so the pointer from the cast
// is compared at once and not kept.
TEST(MasterFactory, ClassesAreTheRealOnes) {
  // The class name alone could be claimed by any class: the objects must be usable
  // as the kinds the callers cast them to.
  EXPECT_NE(dynamic_cast<TSaleMenu*>(CreateMasterItem(QStringLiteral("MENU")).get()), nullptr);
  EXPECT_NE(dynamic_cast<TTimeShift*>(CreateMasterItem(QStringLiteral("TIMESHIFT")).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TCashCategory*>(CreateMasterItem(QStringLiteral("CASHCATEGORY")).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TShiftDetailGroup*>(CreateMasterItem(QStringLiteral("SHIFTGROUP")).get()),
            nullptr);
  EXPECT_NE(dynamic_cast<TMailFilter*>(CreateMasterItem(QStringLiteral("MAILFILTER")).get()),
            nullptr);
}

// An unknown or even empty word still gives an object, not null. The case of the letters decides
// the class: "menu" gives a plain TMasterItem whose MasterType then reads MENU, not a TSaleMenu. A
// caller who wants the special class must pass the word in upper case.
TEST(MasterFactory, OtherWordsMakePlainItemsWithTheUpperCasedWord) {
  const struct {
    const char* Word;
    const char* MasterType;
  } cases[] = {
      {"menu", "MENU"},      // the factory compares exactly
      {"Reason", "REASON"},  //
      {"PLACE", "PLACE"},    // places are never made by the factory
      {"AREA", "AREA"},      // a known word without a class of its own
      {"mystery_kind", "MYSTERY_KIND"},
      {"", ""},
  };
  for (const auto& c : cases) {
    const auto item = CreateMasterItem(QString::fromLatin1(c.Word));
    ASSERT_TRUE(item) << c.Word;
    EXPECT_EQ(item->ClassName(), QStringLiteral("TMasterItem")) << c.Word;
    EXPECT_EQ(item->MasterType(), QString::fromLatin1(c.MasterType)) << c.Word;
  }
}

}  // namespace
}  // namespace pelok
