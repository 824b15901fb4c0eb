/*
 * Runs the typed settings readers and writers of the front desk, slip list, menu sheet editor,
 * staff list and tax dialog against temporary ini files. The first test is a table: each row names
 * a section, a key and a small function that picks one field, and the shared key check does the
 * writing and comparing. The second test goes the other way, calling the writers and looking at
 * which keys appear in the file.
 */
#include <gtest/gtest.h>

#include "databases/settings/frontscreensettings.h"
#include "databases/settings/masterscreensettings.h"
#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

// The front desk's and the masters' screen options.
TEST(ScreenOptionSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  // The section stands outside the case because the shared check takes it once for a whole list,
  // while these rows mix sections. Stored and expected texts differ where the reader converts: a
  // stored "1" reads as "true", and the colour name clBlue reads as 16711680, which is 0xFF0000
  // with blue in the high byte. A colour stored as the number 255 stays 255.
  const struct {
    const char* Section;
    test::TSettingKeyCase Case;
  } cases[] = {
      {"Front", {"ShowTotal", "true", "0", "false", test::Flag([](const TCustomIniFile& A) {
                   return ReadFrontSettings(A).ShowTotal;
                 })}},
      {"Front", {"ShowReason", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
                   return ReadFrontSettings(A).ShowReason;
                 })}},
      {"Front",
       {"StoreGridColumnWidths", "true", "0", "false", test::Flag([](const TCustomIniFile& A) {
          return ReadFrontSettings(A).StoreGridColumnWidths;
        })}},
      {"SlipList", {"ShowDeleted", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
                      // The second argument is the column count to fall back on; it has no bearing
                      // on this field, so 0 will do.
                      return ReadSlipListSettings(A, 0).ShowDeleted;
                    })}},
      {"SlipList",
       {"StoreGridColumnWidths", "true", "0", "false", test::Flag([](const TCustomIniFile& A) {
          return ReadSlipListSettings(A, 0).StoreGridColumnWidths;
        })}},
      // The grid's own count stands when none is stored.
      {"SlipList",
       {"ColumnCount", "19", "21", "21",
        [](const TCustomIniFile& A) {
          // With nothing stored, the 19 passed here comes back; once 21 is stored, the argument no
          // longer counts.
          return QString::number(ReadSlipListSettings(A, 19).ColumnCount);
        }}},
      // Both lists' colours; the options write them by name where a colour has one.
      {"SlipList",
       {"ClaimTextColor", "6842623", "clBlue", "16711680",
        test::Number([](const TCustomIniFile& A) { return int(ReadClaimTextColor(A)); })}},
      {"SlipList",
       {"CreditTextColor", "16673870", "255", "255",
        test::Number([](const TCustomIniFile& A) { return int(ReadCreditTextColor(A)); })}},
      {"MenuSheetEditor",
       {"CategoryWidth", "260", "300", "300",
        [](const TCustomIniFile& A) {
          return QString::number(ReadMenuSheetEditorSettings(A).CategoryWidth);
        }}},
      {"MenuSheetEditor",
       {"ShowDontUse", "true", "0", "false", test::Flag([](const TCustomIniFile& A) {
          return ReadMenuSheetEditorSettings(A).ShowDontUse;
        })}},
      {"MenuSheetEditor",
       {"ShowDontUsePrice", "true", "0", "false", test::Flag([](const TCustomIniFile& A) {
          return ReadMenuSheetEditorSettings(A).ShowDontUsePrice;
        })}},
      {"StaffList",
       {"ShowByDisplayShop", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
          return ReadStaffListSettings(A).ShowByDisplayShop;
        })}},
      {"TaxInfoDialog", {"NeverShow", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
                           return ReadTaxInfoDialogSettings(A).NeverShow;
                         })}},
  };
  // One row per call, so each gets a fresh directory and ini file and no key is left over from the
  // row before. None of the rows uses the section "Other", so a value found there would mean the
  // reader ignores sections.
  for (const auto& test : cases)
    test::ExpectSettingKeys(QLatin1String(test.Section), QStringLiteral("Other"), {test.Case});
}

// The slip list stores its options when they change and its column count when it closes;
// neither write stores the other's keys, and the editor never writes its width.
TEST(ScreenOptionSettingsTest, TheWritersStoreOnlyTheKeysTheScreenSets) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  TSlipListSettings slips;
  slips.ColumnCount = 21;
  WriteSlipListColumnCount(ini, slips);
  // Must be checked before the options are written, since that write is expected to add this very
  // key.
  EXPECT_FALSE(ini.ValueExists("SlipList", "ShowDeleted"));
  WriteSlipListOptions(ini, slips);
  // The fallback passed is 0, so the 21 can come from nowhere but the file.
  EXPECT_EQ(ReadSlipListSettings(ini, 0).ColumnCount, 21);
  // Default settings are enough here, because the checks below ask whether a key exists and not
  // what it holds.
  WriteMenuSheetEditorSettings(ini, {});
  EXPECT_TRUE(ini.ValueExists("MenuSheetEditor", "ShowDontUse"));
  EXPECT_FALSE(ini.ValueExists("MenuSheetEditor", "CategoryWidth"));
}

}  // namespace
}  // namespace pelok
