#include "ui/common/summarymail.h"

#include "databases/inifiles.h"
#include "databases/pelokdatabase.h"
#include "lib/formats.h"
#include "lib/mails.h"
#include "lib/placeholders.h"
#include "lib/stringlist.h"
#include "ui/common/customtotalizationform.h"
#include "ui/common/mailcomposer.h"
#include "ui/common/summarymailrecipients.h"

namespace pelok {

namespace {

const QString SummaryMailSection = QStringLiteral("SummaryMail");
const QString SummaryMailScoreNames = QStringLiteral(
    "技術売上,店販売上,総売上,総客数,技術客数,総単価,技術単価,指名客数,新規客数,再来客数,"
    "固定客数,フリー客数,カラー比率,パーマ比率,トリートメント比率,昨年度技術売上,昨年度店販売上,"
    "昨年度総売上");

// "label：value" per label of the setting AKey over the summary from AStart to AEnd.
QString SummaryMailBlock(TCustomTotalizationForm& AForm, TDateTime AStart, TDateTime AEnd,
                         const QString& AKey) {
  TStringList data;
  AForm.Database().GetShopSummary(AForm.ShopKey(), AStart, AEnd, AForm.TaxType(), data, true);
  TStringList names;
  names.SetCommaText(
      AForm.LocalSetting().ReadString(SummaryMailSection, AKey, SummaryMailScoreNames));
  QStringList lines;
  for (int i = 0; i < names.Count(); ++i)
    lines << names.Strings(i) + QStringLiteral("：") + data.Values(names.Strings(i));
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace

std::unique_ptr<TMail> NewSummaryMail(TCustomTotalizationForm& AForm, TDateTime ADate) {
  const QString day = FormatDateTime(QStringLiteral("m月d日(ddd)"), ADate);
  TCustomIniFile& ini = AForm.LocalSetting();
  TReplaceManager& replace = ReplaceManager();
  replace.SetValue(QStringLiteral("#日付#"), day);
  // The shop button's caption: the shop's name, or the all-shops text.
  const QString shopName =
      AForm.ShopKey().isEmpty() ? AForm.UnSelectedShopText() : AForm.FindShopName(AForm.ShopKey());
  replace.SetValue(QStringLiteral("#店舗表示名#"), shopName);
  replace.SetValue(QStringLiteral("#店舗名#"), shopName);
  auto mail = std::make_unique<TMail>();
  mail->SetSubject(replace.Apply(ini.ReadString(SummaryMailSection, QStringLiteral("Subject"),
                                                QStringLiteral("#店舗表示名# #日付#"))));
  mail->SetAccountKey(
      ini.ReadString(SummaryMailSection, QStringLiteral("MailAccountKey"), QString()));
  PrepareSummaryMailRecipients(mail->ToList());
  mail->ToList().SetDelimitedText(
      ini.ReadString(SummaryMailSection, QStringLiteral("To"), QString()));
  mail->SetDestinationType(mdtStaff);
  const TDateTime monthStart = EncodeDate(YearOf(ADate), MonthOf(ADate), 1);
  mail->SetBody(day + QStringLiteral("\r\n") +
                SummaryMailBlock(AForm, ADate, ADate, QStringLiteral("ScoreNamesDay")) +
                QStringLiteral("\r\n\r\n----------------\r\n") +
                FormatDateTime(QStringLiteral("yyyy年m月の累計"), ADate) + QStringLiteral("\r\n") +
                SummaryMailBlock(AForm, monthStart, ADate, QStringLiteral("ScoreNamesMonth")) +
                QStringLiteral("\r\n\r\n※金額は") + TaxTypeToStr(AForm.TaxType()));
  return mail;
}

bool SendSummaryMail(TCustomTotalizationForm& AForm, TDateTime ADate) {
  if (!MailComposerAvailable()) return false;
  std::unique_ptr<TMail> mail = NewSummaryMail(AForm, ADate);
  if (!RunMailComposer(*mail)) return false;
  AForm.Database().SaveMail(*mail);
  TCustomIniFile& ini = AForm.LocalSetting();
  ini.WriteString(SummaryMailSection, QStringLiteral("MailAccountKey"), mail->AccountKey());
  TStringList stored;
  PrepareSummaryMailRecipients(stored);
  stored.SetDelimitedText(ini.ReadString(SummaryMailSection, QStringLiteral("To"), QString()));
  stored.SetCaseSensitive(false);
  const TStringList& sent = mail->ToList();
  for (int i = 0; i < sent.Count(); ++i)
    if (stored.IndexOf(sent.Strings(i)) < 0) stored.Add(sent.Strings(i));
  ini.WriteString(SummaryMailSection, QStringLiteral("To"), stored.DelimitedText());
  return true;
}

}  // namespace pelok
