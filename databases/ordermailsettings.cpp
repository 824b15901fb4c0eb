/*
 * Reads the order mail's account and greeting from an ini file and writes the account back.
 */
#include "databases/ordermailsettings.h"

#include "databases/inifiles.h"

namespace pelok {

namespace {

const QString Section = QStringLiteral("OrderMail");

}  // namespace

TOrderMailSettings ReadOrderMailSettings(const TCustomIniFile& AIni) {
  const TOrderMailSettings defaults;
  TOrderMailSettings result;
  const QString summaryAccount =
      AIni.ReadString(QStringLiteral("SummaryMail"), QStringLiteral("MailAccountKey"), QString());
  // Without an entry of its own, the order mail uses the SummaryMail account;
  // WriteOrderMailAccount writes only this section and leaves SummaryMail alone.
  result.MailAccountKey =
      AIni.ReadString(Section, QStringLiteral("MailAccountKey"), summaryAccount);
  result.GreetingMessage =
      AIni.ReadString(Section, QStringLiteral("GreetingMessage"), defaults.GreetingMessage);
  return result;
}

void WriteOrderMailAccount(TCustomIniFile& AIni, const QString& AAccountKey) {
  AIni.WriteString(Section, QStringLiteral("MailAccountKey"), AAccountKey);
}

}  // namespace pelok
