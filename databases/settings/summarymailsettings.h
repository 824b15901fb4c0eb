#pragma once
// The "SummaryMail" section of the workstation's settings file, each key and its default
// written once: the daily sales mail's account, recipients, subject and the scores it lists
// (the sales mail page of the settings writes them; sending a mail keeps its account and
// adds its recipients).

#include <QString>

namespace pelok {

class TCustomIniFile;

// Every score the mail can list, as comma text, in the order the page offers them.
QString SummaryMailScoreNames();

struct TSummaryMailSettings {
  QString MailAccountKey;
  // The recipients as delimited text.
  QString To;
  // With the placeholders #店舗表示名# and #日付#.
  QString Subject = QStringLiteral("#店舗表示名#(#日付#)");
  // Comma texts of the scores listed for the day and for the month so far.
  QString ScoreNamesDay = SummaryMailScoreNames();
  QString ScoreNamesMonth = SummaryMailScoreNames();
};
TSummaryMailSettings ReadSummaryMailSettings(const TCustomIniFile& AIni);
// The same with the caller's defaults for keys the file does not hold.
TSummaryMailSettings ReadSummaryMailSettings(const TCustomIniFile& AIni,
                                             const TSummaryMailSettings& ADefaults);
void WriteSummaryMailSettings(TCustomIniFile& AIni, const TSummaryMailSettings& AValue);
// The account and the recipients of a mail sent.
void WriteSummaryMailRecipients(TCustomIniFile& AIni, const TSummaryMailSettings& AValue);

}  // namespace pelok
