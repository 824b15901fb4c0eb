/*
 * Checks the dialogs' settings readers and writers against a stored configuration. The first test
 * is a table: a row pairs a section with a key, its texts and a reader, and the shared helper runs
 * it. The other two tests use a TLocalSetting in a temporary directory, where the writers run
 * first and the result is then read both raw and through the readers. Raw reads pin the section
 * and key names, which a writer and reader sharing a wrong name would hide.
 */
#include "databases/settings/dialogsettings.h"

#include <gtest/gtest.h>

#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

TEST(DialogSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  const struct {
    const char* Section;
    // The texts are the key, the value expected with nothing stored, the text stored and the value
    // expected back. The last two differ where the reader converts: ShowMenuCount is stored as "0"
    // and must read as "false".
    test::TSettingKeyCase Case;
  } cases[] = {
      {"PayDlg", {"PaymentFontSize", "18", "24", "24", test::Number([](const TCustomIniFile& A) {
                    return ReadPayDlgSettings(A).PaymentFontSize;
                  })}},
      {"MasterItemEditor",
       {"AggregatesColumns", "3", "4", "4", test::Number([](const TCustomIniFile& A) {
          return ReadMasterItemEditorSettings(A).AggregatesColumns;
        })}},
      {"MenuEditor", {"AggregatesColumns", "3", "5", "5", test::Number([](const TCustomIniFile& A) {
                        return ReadMenuEditorSettings(A).AggregatesColumns;
                      })}},
      {"Dialog",
       {"DefaultRankingSelection", "100", "50", "50", test::Number([](const TCustomIniFile& A) {
          return ReadDialogSettings(A).DefaultRankingSelection;
        })}},
      {"TimeInputDialog",
       {"Favorites", "", "9:00,13:30", "9:00,13:30",
        [](const TCustomIniFile& A) { return ReadTimeInputDialogSettings(A).Favorites; }}},
      {"Introduce", {"AutoStaffType", "1", "2", "2", test::Number([](const TCustomIniFile& A) {
                       return ReadIntroduceSettings(A).AutoStaffType;
                     })}},
      {"MenuSelector",
       {"ShowMenuCount", "true", "0", "false",
        [](const TCustomIniFile& A) {
          return test::BoolText(ReadMenuSelectorSettings(A).ShowMenuCount);
        }}},
      {"MenuSelector",
       {"SelectedMenuPosition", "1", "2", "2", test::Number([](const TCustomIniFile& A) {
          return ReadMenuSelectorSettings(A).SelectedMenuPosition;
        })}},
      {"MenuSelector", {"Left", "-1", "30", "30", test::Number([](const TCustomIniFile& A) {
                          return ReadMenuSelectorWindowSettings(A, {}).Left;
                        })}},
      {"HotpepperInfoViewer",
       {"Width", "400", "320", "320", test::Number([](const TCustomIniFile& A) {
          // The size passed in is the fallback, so with no Width stored the reader must return the
          // 400 given here.
          return ReadNoticeViewerSettings(A, {400, 300}).Width;
        })}},
      {"HotpepperInfoViewer",
       {"CancelColor", "255", "65280", "65280", test::Number([](const TCustomIniFile& A) {
          // Nothing is passed in here, so the default 255 has to come from the reader itself.
          return ReadNoticeViewerSettings(A, {}).CancelColor;
        })}},
  };
  // The helper takes one section per call and the rows span several, so each row goes in as a list
  // of one.
  for (const auto& test : cases)
    test::ExpectSettingKeys(QLatin1String(test.Section), QStringLiteral("Other"), {test.Case});
}

TEST(DialogSettingsTest, TheFavoritesWriteBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  WriteTimeInputDialogSettings(ini, {QStringLiteral("10:00,18:00")});
  EXPECT_EQ(ini.ReadString("TimeInputDialog", "Favorites", ""), "10:00,18:00");
  EXPECT_EQ(ReadTimeInputDialogSettings(ini).Favorites, "10:00,18:00");
}

// The window writes its size and place but never the switch the settings page owns, nor the
// cancel colour set by hand.
TEST(DialogSettingsTest, TheWindowsWriteOnlyTheirOwnKeys) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  TMenuSelectorWindowSettings window;
  window.StoreDisplay = false;
  window.Width = 800;
  WriteMenuSelectorWindowSettings(ini, window);
  EXPECT_FALSE(ini.ValueExists("MenuSelector", "StoreDisplay"));
  EXPECT_EQ(ini.ReadInteger("MenuSelector", "Width", 0), 800);
  DeleteMenuSelectorWindowSettings(ini);
  EXPECT_FALSE(ini.ValueExists("MenuSelector", "Width"));
  WriteNoticeViewerSettings(ini, {300, 200});
  EXPECT_FALSE(ini.ValueExists("HotpepperInfoViewer", "CancelColor"));
  // The empty fallback shows that 200 came from the stored height.
  EXPECT_EQ(ReadNoticeViewerSettings(ini, {}).Height, 200);
}

}  // namespace
}  // namespace pelok
