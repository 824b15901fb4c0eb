/*
 * Runs a table of cases over the small settings readers, one INI key to a row. A row gives the
 * section, the key, its default, a text to store and the text expected on reading it back, with a
 * lambda that calls the section's reader and picks one field. The loop at the end hands the rows
 * to test::ExpectSettingKeys one at a time, so a new key needs a new row and no new code. Numbers
 * and booleans are compared as text.
 */
#include "databases/settings/smallsettings.h"

#include <gtest/gtest.h>

#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

TEST(SmallSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  const struct {
    // A section with several keys, such as Customer, repeats its name in one row per key, because
    // a row carries a single case.
    const char* Section;
    // The parts are key, default, stored text, expected text and reader: LatestCount reads as 5
    // when unset and as 3 once "3" is stored.
    test::TSettingKeyCase Case;
  } cases[] = {
      {"Summary", {"LatestCount", "5", "3", "3", test::Number([](const TCustomIniFile& A) {
                     return ReadSummarySettings(A).LatestCount;
                   })}},
      // The key as the settings file has always spelt it.
      {"TemplateBrowser", {"Colums", "3", "5", "5", test::Number([](const TCustomIniFile& A) {
                             // The field is spelt differently from its key. Correcting the key to
                             // match would leave values already stored under the old spelling
                             // unread.
                             return ReadTemplateBrowserSettings(A).Columns;
                           })}},
      {"Address", {"MinLength", "5", "8", "8", test::Number([](const TCustomIniFile& A) {
                     return ReadAddressSettings(A).MinLength;
                   })}},
      {"MonthSelector", {"PastYears", "3", "x", "3", test::Number([](const TCustomIniFile& A) {
                           // The stored "x" is not a number, so the expected text is the default 3
                           // again and not 0.
                           return ReadMonthSelectorSettings(A).PastYears;
                         })}},
      {"Schedule", {"DayColumnWidth", "40", "52", "52", test::Number([](const TCustomIniFile& A) {
                      return ReadScheduleSettings(A).DayColumnWidth;
                    })}},
      {"Date",
       {"DefaultBirthdayYearType", "S", "H", "H",
        [](const TCustomIniFile& A) { return ReadDateSettings(A).DefaultBirthdayYearType; }}},
      {"Date",
       {"UseJpYearForBirthday", "true", "0", "false",
        [](const TCustomIniFile& A) {
          // Stored and expected text differ for booleans: "0" is stored and must come back as
          // false, against a default of true.
          return test::BoolText(ReadDateSettings(A).UseJpYearForBirthday);
        }}},
      {"Tax", {"DefaultTaxType", "1", "0", "0", test::Number([](const TCustomIniFile& A) {
                 return ReadTaxSettings(A).DefaultTaxType;
               })}},
      {"Customer", {"DefaultSexuality", "1", "2", "2", test::Number([](const TCustomIniFile& A) {
                      return ReadCustomerSettings(A).DefaultSexuality;
                    })}},
      {"Customer", {"MinCode", "0", "1000", "1000", test::Number([](const TCustomIniFile& A) {
                      return ReadCustomerSettings(A).MinCode;
                    })}},
      {"Customer",
       {"BlankCodePickCount", "30", "10", "10", test::Number([](const TCustomIniFile& A) {
          return ReadCustomerSettings(A).BlankCodePickCount;
        })}},
      {"VESK",
       {"Enabled", "false", "1", "true",
        [](const TCustomIniFile& A) { return test::BoolText(ReadVeskSettings(A).Enabled); }}},
      {"VESK", {"ExpireDays", "7", "14", "14", test::Number([](const TCustomIniFile& A) {
                  return ReadVeskSettings(A).ExpireDays;
                })}},
      {"Cash",
       {"ManagedByDay", "true", "0", "false",
        [](const TCustomIniFile& A) { return test::BoolText(ReadCashSettings(A).ManagedByDay); }}},
      {"PaymentTotal",
       {"CustomerListType", "0", "2", "2", test::Number([](const TCustomIniFile& A) {
          return ReadPaymentTotalSettings(A).CustomerListType;
        })}},
      {"MailList", {"ListHeight", "0", "320", "320", test::Number([](const TCustomIniFile& A) {
                      return ReadMailListSettings(A).ListHeight;
                    })}},
      {"MailList", {"SortField", "0", "3", "3", test::Number([](const TCustomIniFile& A) {
                      return ReadMailListSettings(A).SortField;
                    })}},
      {"Target", {"TaxType", "1", "2", "2", test::Number([](const TCustomIniFile& A) {
                    return ReadTargetSettings(A).TaxType;
                  })}},
  };
  for (const auto& test : cases)
    test::ExpectSettingKeys(QLatin1String(test.Section), QStringLiteral("Other"), {test.Case});
}

}  // namespace
}  // namespace pelok
