#include "databases/dialogsettings.h"

#include <gtest/gtest.h>

#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

TEST(DialogSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  using TField = std::function<QString(const TCustomIniFile&)>;
  const auto number = [](int (*AGet)(const TCustomIniFile&)) -> TField {
    return [AGet](const TCustomIniFile& A) { return QString::number(AGet(A)); };
  };
  const struct {
    const char* Section;
    test::TSettingKeyCase Case;
  } cases[] = {
      {"PayDlg", {"PaymentFontSize", "18", "24", "24", number([](const TCustomIniFile& A) {
                    return ReadPayDlgSettings(A).PaymentFontSize;
                  })}},
      {"MasterItemEditor", {"AggregatesColumns", "3", "4", "4", number([](const TCustomIniFile& A) {
                              return ReadMasterItemEditorSettings(A).AggregatesColumns;
                            })}},
      {"MenuEditor", {"AggregatesColumns", "3", "5", "5", number([](const TCustomIniFile& A) {
                        return ReadMenuEditorSettings(A).AggregatesColumns;
                      })}},
      {"Dialog", {"DefaultRankingSelection", "100", "50", "50", number([](const TCustomIniFile& A) {
                    return ReadDialogSettings(A).DefaultRankingSelection;
                  })}},
      {"TimeInputDialog",
       {"Favorites", "", "9:00,13:30", "9:00,13:30",
        [](const TCustomIniFile& A) { return ReadTimeInputDialogSettings(A).Favorites; }}},
      {"Introduce", {"AutoStaffType", "1", "2", "2", number([](const TCustomIniFile& A) {
                       return ReadIntroduceSettings(A).AutoStaffType;
                     })}},
  };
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

}  // namespace
}  // namespace pelok
