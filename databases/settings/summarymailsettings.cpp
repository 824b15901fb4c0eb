/*
 * Reads and writes the summary mail's settings in one section, either whole or just the account
 * and recipients, and supplies the list of score names. Readers use the full table; the narrower
 * writer leaves the stored subject and score names as they are.
 */
#include "databases/settings/summarymailsettings.h"

#include "databases/settings/settingkeys.h"

namespace pelok {

namespace {

const QString SummaryMailSection = QStringLiteral("SummaryMail");

const TSettingKey<TSummaryMailSettings> SummaryMailKeys[] = {
    {"MailAccountKey", &TSummaryMailSettings::MailAccountKey},
    {"To", &TSummaryMailSettings::To},
    {"Subject", &TSummaryMailSettings::Subject},
    {"ScoreNamesDay", &TSummaryMailSettings::ScoreNamesDay},
    {"ScoreNamesMonth", &TSummaryMailSettings::ScoreNamesMonth},
};
const TSettingKey<TSummaryMailSettings> SummaryMailRecipientKeys[] = {
    {"MailAccountKey", &TSummaryMailSettings::MailAccountKey},
    {"To", &TSummaryMailSettings::To},
};

}  // namespace

// Gives 18 names as one comma-separated text without spaces. The adjacent literals are joined by
// the compiler, so the comma ending each of the first two pieces is needed: without it, 再来客数 and
// 固定客数 would run together into one name.
QString SummaryMailScoreNames() {
  return QStringLiteral(
      "技術売上,店販売上,総売上,総客数,技術客数,総単価,技術単価,指名客数,新規客数,再来客数,"
      "固定客数,フリー客数,カラー比率,パーマ比率,トリートメント比率,昨年度技術売上,昨年度店販売上,"
      "昨年度総売上");
}

TSummaryMailSettings ReadSummaryMailSettings(const TCustomIniFile& AIni) {
  return ReadSettingKeys(AIni, SummaryMailSection, SummaryMailKeys);
}

// Lets the caller supply the fallback values, where the overload above passes none.
TSummaryMailSettings ReadSummaryMailSettings(const TCustomIniFile& AIni,
                                             const TSummaryMailSettings& ADefaults) {
  return ReadSettingKeys(AIni, SummaryMailSection, SummaryMailKeys, ADefaults);
}

void WriteSummaryMailSettings(TCustomIniFile& AIni, const TSummaryMailSettings& AValue) {
  WriteSettingKeys(AIni, SummaryMailSection, AValue, SummaryMailKeys);
}

void WriteSummaryMailRecipients(TCustomIniFile& AIni, const TSummaryMailSettings& AValue) {
  WriteSettingKeys(AIni, SummaryMailSection, AValue, SummaryMailRecipientKeys);
}

}  // namespace pelok
