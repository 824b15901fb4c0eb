// The devices' switches, the IC card reader's polling and the label sheet.
#include <gtest/gtest.h>

#include "databases/settings/deviceswitchsettings.h"
#include "databases/settings/labelprintsettings.h"
#include "databases/settings/programsettings.h"
#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

// Each case gives the key, the default expected when it is absent, a text to store and the text
// expected back. Stored texts differ from the defaults, so a key read under a wrong name shows up.
// StartRow stores x, which is no number, and falls back to 1.
TEST(DeviceSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  using TField = std::function<QString(const TCustomIniFile&)>;
  // Turns a pointer to an int member into a reader for the table. It reads the whole label
  // settings anew on each call, so it sees what the ini file holds at that moment.
  const auto label = [](int TLabelPrintSettings::*AField) -> TField {
    return [AField](const TCustomIniFile& A) {
      return QString::number(ReadLabelPrintSettings(A).*AField);
    };
  };
  const auto device = [](bool TDeviceSwitchSettings::*AField) -> TField {
    return [AField](const TCustomIniFile& A) {
      return test::BoolText(ReadDeviceSwitchSettings(A).*AField);
    };
  };
  // The section stands beside each case because the keys are spread over several, and Enabled
  // occurs in three of them.
  const struct {
    const char* Section;
    test::TSettingKeyCase Case;
  } cases[] = {
      {"LabelPrint", {"Cols", "3", "2", "2", label(&TLabelPrintSettings::Cols)}},
      {"LabelPrint", {"Rows", "8", "10", "10", label(&TLabelPrintSettings::Rows)}},
      {"LabelPrint", {"StartCol", "1", "2", "2", label(&TLabelPrintSettings::StartCol)}},
      {"LabelPrint", {"StartRow", "1", "x", "1", label(&TLabelPrintSettings::StartRow)}},
      {"LabelPrint", {"PaddingX", "5", "3", "3", label(&TLabelPrintSettings::PaddingX)}},
      {"LabelPrint", {"PaddingY", "5", "4", "4", label(&TLabelPrintSettings::PaddingY)}},
      {"LabelPrint", {"MarginX", "0", "7", "7", label(&TLabelPrintSettings::MarginX)}},
      {"LabelPrint", {"MarginY", "0", "9", "9", label(&TLabelPrintSettings::MarginY)}},
      {"LabelPrint",
       {"AddressFontSize", "10", "11", "11", label(&TLabelPrintSettings::AddressFontSize)}},
      {"LabelPrint", {"NameFontSize", "12", "14", "14", label(&TLabelPrintSettings::NameFontSize)}},
      {"LabelPrint",
       {"PrintRect", "false", "1", "true",
        [](const TCustomIniFile& A) {
          // PrintRect is a bool, which the label helper can't take, as it accepts int members
          // only.
          return test::BoolText(ReadLabelPrintSettings(A).PrintRect);
        }}},
      // Each device's switch is the Enabled key of its own section.
      {"Receipt",
       {"Enabled", "false", "1", "true", device(&TDeviceSwitchSettings::ReceiptPrinter)}},
      {"NumberDisplay",
       {"Enabled", "false", "1", "true", device(&TDeviceSwitchSettings::NumberDisplay)}},
      {"CardReader", {"Enabled", "false", "1", "true", device(&TDeviceSwitchSettings::CardReader)}},
      {"ICReader",
       {"Interval", "60", "250", "250",
        [](const TCustomIniFile& A) {
          return QString::number(ReadLocalICReaderSettings(A).Interval);
        }}},
  };
  // One case per call, since a call covers a single section.
  for (const auto& test : cases)
    test::ExpectSettingKeys(QLatin1String(test.Section), QStringLiteral("Other"), {test.Case});
}

TEST(DeviceSettingsTest, TheSwitchesAreWrittenEachIntoItsSection) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  // The values are matched by position to receipt printer, number display and card reader, so
  // reordering the struct's members would change what is written here. The middle one differs from
  // its neighbours to expose a swap with either.
  WriteDeviceSwitchSettings(ini, {true, false, true});
  EXPECT_EQ(ini.ReadString("Receipt", "Enabled", ""), "1");
  // The empty default tells a switch written as 0 from a key that was never written.
  EXPECT_EQ(ini.ReadString("NumberDisplay", "Enabled", ""), "0");
  EXPECT_EQ(ini.ReadString("CardReader", "Enabled", ""), "1");
}

}  // namespace
}  // namespace pelok
