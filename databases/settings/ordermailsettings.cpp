/*
 * Reads the order mail's account and greeting with direct calls rather than a key table, since the
 * account's default is itself a stored value.
 */
#include "databases/settings/ordermailsettings.h"

#include "databases/inifiles.h"

namespace pelok {

namespace {

const QString OrderMailSection = QStringLiteral("OrderMail");

}  // namespace

TOrderMailSettings ReadOrderMailSettings(const TCustomIniFile& AIni) {
  const TOrderMailSettings defaults;
  TOrderMailSettings result;
  // Read first because it serves as the default below: with no OrderMail account but a SummaryMail
  // account "2", the result is "2"; with neither, it is empty.
  const QString summaryAccount =
      AIni.ReadString(QStringLiteral("SummaryMail"), QStringLiteral("MailAccountKey"), QString());
  result.MailAccountKey =
      AIni.ReadString(OrderMailSection, QStringLiteral("MailAccountKey"), summaryAccount);
  result.GreetingMessage = AIni.ReadString(OrderMailSection, QStringLiteral("GreetingMessage"),
                                           defaults.GreetingMessage);
  return result;
}

void WriteOrderMailAccount(TCustomIniFile& AIni, const QString& AAccountKey) {
  AIni.WriteString(OrderMailSection, QStringLiteral("MailAccountKey"), AAccountKey);
}

}  // namespace pelok
