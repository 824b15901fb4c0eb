#include "databases/slipeditorsettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "databases/localsettings.h"
#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

std::function<QString(const TCustomIniFile&)> Number(int TSlipEditorSettings::*AField) {
  return [AField](const TCustomIniFile& AIni) {
    return QString::number(ReadSlipEditorSettings(AIni).*AField);
  };
}

// The defaults are what the settings pages show and the slip editor works with when nothing
// is stored.
TEST(SlipEditorSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  using T = TSlipEditorSettings;
  test::ExpectSettingKeys(
      QStringLiteral("SlipEditor"), QStringLiteral("Slip"),
      {
          {"StaffSelectMode", "1", "2", "2", Number(&T::StaffSelectMode)},
          {"WorkStaffInputMode", "0", "1", "1", Number(&T::WorkStaffInputMode)},
          {"UsePayDialog", "1", "0", "0",
           [](const TCustomIniFile& A) {
             return QString::number(int(ReadSlipEditorSettings(A).UsePayDialog));
           }},
          {"NextReserveInterval", "10", "15", "15", Number(&T::NextReserveInterval)},
          {"DefaultTotalOffKind", "0", "3", "3", Number(&T::DefaultTotalOffKind)},
          {"TotalOffServices", "", "S1,S2", "S1,S2",
           [](const TCustomIniFile& A) { return ReadSlipEditorSettings(A).TotalOffServices; }},
          {"CustomerNameFontSize", "14", "20", "20", Number(&T::CustomerNameFontSize)},
          {"CustomerInfoFontSize", "9", "11", "11", Number(&T::CustomerInfoFontSize)},
          {"MaxCountSample", "9", "5", "5", Number(&T::MaxCountSample)},
      });
}

TEST(SlipEditorSettingsTest, TheWriterStoresWhatThePagesSetAndLeavesTheRest) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  TSlipEditorSettings value;
  value.StaffSelectMode = 2;
  value.WorkStaffInputMode = 1;
  value.UsePayDialog = false;
  value.NextReserveInterval = 30;
  value.DefaultTotalOffKind = 2;
  value.TotalOffServices = QStringLiteral("S1");
  value.CustomerNameFontSize = 20;
  WriteSlipEditorSettings(ini, value);
  const TSlipEditorSettings read = ReadSlipEditorSettings(ini);
  EXPECT_EQ(read.StaffSelectMode, 2);
  EXPECT_EQ(read.WorkStaffInputMode, 1);
  EXPECT_FALSE(read.UsePayDialog);
  EXPECT_EQ(read.NextReserveInterval, 30);
  EXPECT_EQ(read.DefaultTotalOffKind, 2);
  EXPECT_EQ(read.TotalOffServices, "S1");
  EXPECT_FALSE(
      ini.ValueExists(QStringLiteral("SlipEditor"), QStringLiteral("CustomerNameFontSize")));
}

}  // namespace
}  // namespace pelok
