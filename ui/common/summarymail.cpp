/*
 * Turns one day's figures into a mail and sends it through the composer. NewSummaryMail fills the
 * subject's placeholders and joins two blocks from SummaryMailBlock, one for the day and one for
 * the month so far. SendSummaryMail shows that mail to the user and, only after OK, stores it and
 * merges its account and recipients into the settings.
 */
#include "ui/common/summarymail.h"

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "databases/settings/summarymailsettings.h"
#include "lib/formats.h"
#include "lib/mails.h"
#include "lib/placeholders.h"
#include "lib/stringlist.h"
#include "ui/common/customtotalizationform.h"
#include "ui/common/mailcomposer.h"
#include "ui/common/summarymailrecipients.h"

namespace pelok {

namespace {

// "label：value" per score of ANames (comma text) over the summary from AStart to AEnd.
QString SummaryMailBlock(TCustomTotalizationForm& AForm, TDateTime AStart, TDateTime AEnd,
                         const QString& ANames) {
  TStringList data;
  AForm.Database().GetShopSummary(AForm.ShopKey(), AStart, AEnd, AForm.TaxType(), data, true);
  TStringList names;
  names.SetCommaText(ANames);
  QStringList lines;
  // The settings decide which scores appear and in what order. A name the summary does not hold
  // still gets its line, with nothing after the colon.
  for (int i = 0; i < names.Count(); ++i)
    lines << names.Strings(i) + QStringLiteral("：") + data.Values(names.Strings(i));
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace

std::unique_ptr<TMail> NewSummaryMail(TCustomTotalizationForm& AForm, TDateTime ADate) {
  const QString day = FormatDateTime(QStringLiteral("m月d日(ddd)"), ADate);
  // A mail whose subject was never set is titled without the brackets the settings page
  // offers when it shows the subject first.
  TSummaryMailSettings defaults;
  defaults.Subject = QStringLiteral("#店舗表示名# #日付#");
  const TSummaryMailSettings settings = ReadSummaryMailSettings(AForm.LocalSetting(), defaults);
  TReplaceManager& replace = ReplaceManager();
  // The placeholder values have to be in place before Apply renders the subject below.
  replace.SetValue(QStringLiteral("#日付#"), day);
  // The shop button's caption: the shop's name, or the all-shops text.
  const QString shopName =
      AForm.ShopKey().isEmpty() ? AForm.UnSelectedShopText() : AForm.FindShopName(AForm.ShopKey());
  replace.SetValue(QStringLiteral("#店舗表示名#"), shopName);
  replace.SetValue(QStringLiteral("#店舗名#"), shopName);
  auto mail = std::make_unique<TMail>();
  mail->SetSubject(replace.Apply(settings.Subject));
  mail->SetAccountKey(settings.MailAccountKey);
  // Sets the delimiter and quote rules, which must be known before the stored text is split on the
  // next line.
  PrepareSummaryMailRecipients(mail->ToList());
  mail->ToList().SetDelimitedText(settings.To);
  mail->SetDestinationType(mdtStaff);
  // The month's block runs from the first up to ADate, not to the month's end. For the 17th it
  // covers 17 days; for the 1st both blocks cover the same day.
  const TDateTime monthStart = EncodeDate(YearOf(ADate), MonthOf(ADate), 1);
  mail->SetBody(day + QStringLiteral("\r\n") +
                SummaryMailBlock(AForm, ADate, ADate, settings.ScoreNamesDay) +
                QStringLiteral("\r\n\r\n----------------\r\n") +
                FormatDateTime(QStringLiteral("yyyy年m月の累計"), ADate) + QStringLiteral("\r\n") +
                SummaryMailBlock(AForm, monthStart, ADate, settings.ScoreNamesMonth) +
                QStringLiteral("\r\n\r\n※金額は") + TaxTypeToStr(AForm.TaxType()));
  return mail;
}

bool SendSummaryMail(TCustomTotalizationForm& AForm, TDateTime ADate) {
  if (!MailComposerAvailable()) return false;
  std::unique_ptr<TMail> mail = NewSummaryMail(AForm, ADate);
  if (!RunMailComposer(*mail)) return false;
  // Saved before the settings are touched: if saving raises, the remembered account and recipients
  // stay as they were.
  AForm.Database().SaveMail(*mail);
  TCustomIniFile& ini = AForm.LocalSetting();
  TSummaryMailSettings settings = ReadSummaryMailSettings(ini);
  settings.MailAccountKey = mail->AccountKey();
  TStringList stored;
  PrepareSummaryMailRecipients(stored);
  stored.SetDelimitedText(settings.To);
  // Has to be set before the IndexOf calls below, which then find an entry whatever its case.
  // Recipients are only ever added: one the user removed in the composer stays stored, and one
  // entered twice is added once.
  stored.SetCaseSensitive(false);
  const TStringList& sent = mail->ToList();
  for (int i = 0; i < sent.Count(); ++i)
    if (stored.IndexOf(sent.Strings(i)) < 0) stored.Add(sent.Strings(i));
  settings.To = stored.DelimitedText();
  WriteSummaryMailRecipients(ini, settings);
  return true;
}

}  // namespace pelok
