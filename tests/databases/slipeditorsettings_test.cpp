#include "databases/settings/slipeditorsettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "databases/settings/localsettings.h"
#include "lib/stringlist.h"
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

// Each page's writer stores its own keys from a value whose every field differs from the
// default, and no other key: the slip entry page's, its next reservation's interval, the
// discount page's; the keys marked "only read" never.
TEST(SlipEditorSettingsTest, EachWriterStoresOnlyItsPagesKeys) {
  TSlipEditorSettings value;
  value.StaffSelectMode = 2;
  value.WorkStaffInputMode = 1;
  value.UsePayDialog = false;
  value.NextReserveInterval = 30;
  value.DefaultTotalOffKind = 2;
  value.TotalOffServices = QStringLiteral("S1");
  value.CustomerNameFontSize = 20;
  value.CustomerInfoFontSize = 11;
  value.MaxCountSample = 5;
  struct TCase {
    void (*Write)(TCustomIniFile&, const TSlipEditorSettings&);
    const char* Stored;
  };
  const TCase cases[] = {
      {WriteSlipEditorEntrySettings, "StaffSelectMode=2,WorkStaffInputMode=1,UsePayDialog=0"},
      {WriteSlipEditorNextReserveInterval, "NextReserveInterval=30"},
      {WriteSlipEditorDiscountSettings, "DefaultTotalOffKind=2,TotalOffServices=S1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Stored);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
    c.Write(ini, value);
    TStringList stored;
    ini.ReadSectionValues(QStringLiteral("SlipEditor"), stored);
    EXPECT_EQ(stored.CommaText(), c.Stored);
  }
}

}  // namespace
}  // namespace pelok
