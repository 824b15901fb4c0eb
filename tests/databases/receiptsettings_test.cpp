/*
 * Checks the receipt settings in two ways. The first test goes through the keys of the section one
 * by one, with their defaults and stored values. The second saves a whole settings object over an
 * ini that already holds values and checks which of them survive, since some keys are written by
 * other controls. Both read through the same function, so a wrong key name shows up in either.
 */
#include "databases/settings/receiptsettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "databases/settings/localsettings.h"
#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

// Loads all settings again on each call and picks one member, so the text reflects the ini as it
// is at that moment.
QString ReceiptText(const TCustomIniFile& AIni, QString TReceiptSettings::*AField) {
  return ReadReceiptSettings(AIni).*AField;
}

QString ReceiptFlag(const TCustomIniFile& AIni, bool TReceiptSettings::*AField) {
  return test::BoolText(ReadReceiptSettings(AIni).*AField);
}

TEST(ReceiptSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  using R = TReceiptSettings;
  const auto text = [](QString R::*AField) {
    return [AField](const TCustomIniFile& A) { return ReceiptText(A, AField); };
  };
  const auto flag = [](bool R::*AField) {
    return [AField](const TCustomIniFile& A) { return ReceiptFlag(A, AField); };
  };
  // All keys share one section, so a single call takes the whole list. The message contains a
  // backslash followed by the letter n, not a line break, and must come back as those two
  // characters.
  test::ExpectSettingKeys(
      QStringLiteral("Receipt"), QStringLiteral("Point"),
      {
          {"Enabled", "false", "1", "true", flag(&R::Enabled)},
          {"PrinterName", "", "PDF", "PDF", text(&R::PrinterName)},
          {"Title", "領　収　証", "領収書", "領収書", text(&R::Title)},
          {"PrintCopy", "false", "1", "true", flag(&R::PrintCopy)},
          {"CopySuffix", "(控え)", "(写)", "(写)", text(&R::CopySuffix)},
          {"FreeName", "上様", "お客様", "お客様", text(&R::FreeName)},
          {"PrintPoint", "true", "0", "false", flag(&R::PrintPoint)},
          {"OffType", "0", "2", "2",
           [](const TCustomIniFile& A) { return QString::number(ReadReceiptSettings(A).OffType); }},
          {"Message", "", "また\\nどうぞ", "また\\nどうぞ", text(&R::Message)},
          {"PrintContact", "true", "0", "false", flag(&R::PrintContact)},
          {"PrintAddressMultiLine", "false", "1", "true", flag(&R::PrintAddressMultiLine)},
          {"PrintNextReserve", "true", "0", "false", flag(&R::PrintNextReserve)},
          {"PrintInvoiceNo", "true", "0", "false", flag(&R::PrintInvoiceNo)},
          {"DefaultPrint", "true", "0", "false", flag(&R::DefaultPrint)},
      });
}

// The page writes what it edits; the devices' switch, the chosen printer and a suffix kept
// while the copy is off stay as their own controls stored them.
TEST(ReceiptSettingsTest, WritingLeavesTheSwitchThePrinterAndTheSuffixAlone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  // These three are stored directly and never copied into the settings object below, so they
  // survive only if the write passes over their keys.
  ini.WriteBool(QStringLiteral("Receipt"), QStringLiteral("Enabled"), true);
  ini.WriteString(QStringLiteral("Receipt"), QStringLiteral("PrinterName"), QStringLiteral("TM"));
  ini.WriteString(QStringLiteral("Receipt"), QStringLiteral("CopySuffix"), QStringLiteral("(写)"));
  TReceiptSettings settings;
  settings.Title = QStringLiteral("領収書");
  // An absent key reads as true, so a false read back proves that the value was written.
  settings.PrintPoint = false;
  WriteReceiptSettings(ini, settings);
  const TReceiptSettings read = ReadReceiptSettings(ini);
  EXPECT_TRUE(read.Enabled);
  EXPECT_EQ(read.PrinterName, QStringLiteral("TM"));
  EXPECT_EQ(read.CopySuffix, QStringLiteral("(写)"));
  EXPECT_EQ(read.Title, QStringLiteral("領収書"));
  EXPECT_FALSE(read.PrintPoint);
}

}  // namespace
}  // namespace pelok
