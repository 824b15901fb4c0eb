#pragma once
// The "OrderMail" section of the workstation's settings file: the account of the last order
// mail (falling back on the daily summary mail's account) and the greeting of the mail.

#include <QString>

namespace pelok {

class TCustomIniFile;

struct TOrderMailSettings {
  QString MailAccountKey;
  QString GreetingMessage = QStringLiteral(
      "いつもお世話になります。下記の通り発注いたします。\r\nよろしくお願いいたします。");
};

TOrderMailSettings ReadOrderMailSettings(const TCustomIniFile& AIni);
// Keeps the account a mail was written with.
void WriteOrderMailAccount(TCustomIniFile& AIni, const QString& AAccountKey);

}  // namespace pelok
