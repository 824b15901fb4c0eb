// The sections of the customer viewer, the customer list's code ranges and the daily sales
// mail.
#include <gtest/gtest.h>

#include "databases/settings/customeridrangesettings.h"
#include "databases/settings/customerviewersettings.h"
#include "databases/settings/summarymailsettings.h"
#include "tests/databases/settingkeycases.h"

namespace pelok {
namespace {

// A row of the table holds the key, the reading when nothing is stored, the text to store, the
// reading expected afterwards, and the function that reads the field. The texts differ for flags,
// which are stored as 0 or 1 and compared as "false" or "true".
TEST(CustomerSettingsTest, EveryKeyHasItsDefaultAndReadsBackWhatWasStored) {
  // Shared by the colour rows, which turn the number into text themselves.
  const auto viewer = [](const TCustomIniFile& A) { return ReadCustomerViewerSettings(A); };
  test::ExpectSettingKeys(
      QStringLiteral("CustomerViewer"), QStringLiteral("CustomerList"),
      {
          {"ShowTel", "true", "0", "false", test::Flag([](const TCustomIniFile& A) {
             return ReadCustomerViewerSettings(A).ShowTel;
           })},
          {"ShowEmail", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
             return ReadCustomerViewerSettings(A).ShowEmail;
           })},
          {"TaxType", "1", "2", "2", test::Number([](const TCustomIniFile& A) {
             return ReadCustomerViewerSettings(A).TaxType;
           })},
          {"HistoryLoadCount", "6", "x", "6", test::Number([](const TCustomIniFile& A) {
             // The stored "x" is not a number, so the reading falls back on the default 6 instead
             // of becoming 0.
             return ReadCustomerViewerSettings(A).HistoryLoadCount;
           })},
          {"ShowCycle", "true", "0", "false", test::Flag([](const TCustomIniFile& A) {
             return ReadCustomerViewerSettings(A).ShowCycle;
           })},
          {"ShowSales", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
             return ReadCustomerViewerSettings(A).ShowSales;
           })},
          {"ShowPaymentType", "false", "1", "true", test::Flag([](const TCustomIniFile& A) {
             return ReadCustomerViewerSettings(A).ShowPaymentType;
           })},
          {"MenuPriceType", "2", "0", "0", test::Number([](const TCustomIniFile& A) {
             return ReadCustomerViewerSettings(A).MenuPriceType;
           })},
          {"ShowReserve", "true", "0", "false", test::Flag([](const TCustomIniFile& A) {
             return ReadCustomerViewerSettings(A).ShowReserve;
           })},
          {"DMYears", "3", "5", "5", test::Number([](const TCustomIniFile& A) {
             return ReadCustomerViewerSettings(A).DMYears;
           })},
          // The key keeps the letters salons have stored.
          {"RunnigDMOnly", "true", "0", "false", test::Flag([](const TCustomIniFile& A) {
             // The field is spelled differently from its key. The key is what finds the stored
             // value, so renaming it to match the field would make existing files read as the
             // default.
             return ReadCustomerViewerSettings(A).RunningDMOnly;
           })},
          {"ClaimTextColor", "255", "65280", "65280",
           [viewer](const TCustomIniFile& A) { return QString::number(viewer(A).ClaimTextColor); }},
          {"ReserveTextColor", "8421504", "nonsense", "8421504",
           [viewer](const TCustomIniFile& A) {
             // The stored word is neither a number nor a colour name, so the default 8421504,
             // which is 0x808080, comes back.
             return QString::number(viewer(A).ReserveTextColor);
           }},
          // The card reads the colour names the settings page writes (clBlue: 0xFF0000).
          {"IntroduceColor", "16673870", "clBlue", "16711680",
           [viewer](const TCustomIniFile& A) { return QString::number(viewer(A).IntroduceColor); }},
      });
  // The ranges of the customer list live in a section of their own. IDRangeList is handed over as
  // plain text, including a last range without an end such as "1000-"; nothing is split or checked
  // at this level.
  test::ExpectSettingKeys(
      QStringLiteral("CustomerList"), QStringLiteral("CustomerViewer"),
      {
          {"IDButtonCount", "7", "5", "5", test::Number([](const TCustomIniFile& A) {
             return ReadCustomerIDRangeSettings(A).IDButtonCount;
           })},
          {"IDRangeUnit", "1000", "500", "500", test::Number([](const TCustomIniFile& A) {
             return ReadCustomerIDRangeSettings(A).IDRangeUnit;
           })},
          {"IDRangeList", "", "1-999,1000-", "1-999,1000-",
           [](const TCustomIniFile& A) { return ReadCustomerIDRangeSettings(A).IDRangeList; }},
      });
  // A stored empty subject reads as empty and not as the default text: only a missing key brings
  // the default. The two lists of score names share one default but are stored under separate
  // keys, so the day and the month can differ.
  test::ExpectSettingKeys(
      QStringLiteral("SummaryMail"), QStringLiteral("CustomerViewer"),
      {
          {"MailAccountKey", "", "ACC1", "ACC1",
           [](const TCustomIniFile& A) { return ReadSummaryMailSettings(A).MailAccountKey; }},
          {"To", "", "a@example.jp;b@example.jp", "a@example.jp;b@example.jp",
           [](const TCustomIniFile& A) { return ReadSummaryMailSettings(A).To; }},
          {"Subject", "#店舗表示名#(#日付#)", "", "",
           [](const TCustomIniFile& A) { return ReadSummaryMailSettings(A).Subject; }},
          {"ScoreNamesDay", SummaryMailScoreNames(), "総売上", "総売上",
           [](const TCustomIniFile& A) { return ReadSummaryMailSettings(A).ScoreNamesDay; }},
          {"ScoreNamesMonth", SummaryMailScoreNames(), "総客数", "総客数",
           [](const TCustomIniFile& A) { return ReadSummaryMailSettings(A).ScoreNamesMonth; }},
      });
}

// Covers what the table cannot: a default supplied by the caller, and a writer that must leave the
// rest of the section alone.
TEST(CustomerSettingsTest, TheMailsSubjectDefaultIsTheCallersAndSendingWritesOnlyItsTwoKeys) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TLocalSetting ini(dir.filePath(QStringLiteral("pelok.ini")));
  TSummaryMailSettings defaults;
  // The caller's text differs from the built-in default in having a blank instead of parentheses,
  // so the reading shows which of the two was used.
  defaults.Subject = QStringLiteral("#店舗表示名# #日付#");
  EXPECT_EQ(ReadSummaryMailSettings(ini, defaults).Subject, "#店舗表示名# #日付#");
  // Once a subject is stored, it wins over the caller's default.
  ini.WriteString("SummaryMail", "Subject", "売上");
  EXPECT_EQ(ReadSummaryMailSettings(ini, defaults).Subject, "売上");

  // Only the account and the recipients are set. The subject stored above must survive the write,
  // and the score names must not appear in the file, or sending a mail would freeze today's
  // defaults as stored values.
  TSummaryMailSettings sent;
  sent.MailAccountKey = QStringLiteral("ACC2");
  sent.To = QStringLiteral("c@example.jp");
  WriteSummaryMailRecipients(ini, sent);
  EXPECT_EQ(ini.ReadString("SummaryMail", "MailAccountKey", ""), "ACC2");
  EXPECT_EQ(ini.ReadString("SummaryMail", "To", ""), "c@example.jp");
  EXPECT_EQ(ini.ReadString("SummaryMail", "Subject", ""), "売上");
  EXPECT_FALSE(ini.ValueExists("SummaryMail", "ScoreNamesDay"));
}

}  // namespace
}  // namespace pelok
