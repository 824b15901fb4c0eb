#pragma once
// Notices of the outside salon reservation service: recognising them among received
// mails, filing them in their own folder, reading the reservation out of the notice
// text and broadcasting it to the main window.

#include <QString>
#include <QStringList>

#include "lib/datetime.h"
#include "lib/mailaccounts.h"

namespace pelok {

class TMail;

// The tag of the mails and slips made from the service's notices.
extern const QString HotpepperNoticeTag;

// The mail domain the service sends its notices from; its subdomains count too.
extern const QString HotpepperMailDomain;

struct THotpepperMailData {
  bool enabled = false;
  QString reserveID;
  QString mode;  // "追加", "キャンセル" or empty
  QString name;
  QString kana;
  TDateTime date = 0;
  TDateTime time = 0;
  TDateTime dateTime = 0;
  QString staffName;
  QString menuName;
  int menuPrice = 0;
  int menuMinutes = 0;
  TDateTime receivedTime = 0;
  int shopID = 0;
  QString shopKey;
  QString source;

  void Clear() { *this = THotpepperMailData(); }
  // name=value lines, then an empty line, "------" and the source.
  QString getInfo() const;
};

// A notice line without full-width spaces, trimmed.
QString CleanHotpepperLine(const QString& ALine);
// A visit or acceptance line such as "2024年1月15日（月）10:00", read with the program's
// fixed date rules (year/month/day, "/" and ":"), never the process locale.
bool HotpepperTextToDateTime(const QString& AText, int& AYear, int& AMonth, int& ADay, int& AHour,
                             int& AMinute, int& ASecond);
// "メニュー金額：12,000円" gives 12000; 0 when unreadable.
int HotpepperTextToPrice(const QString& AText);
// "施術時間目安：1時間30分）" gives 90; 0 when unreadable or without "）".
int HotpepperTextToMinutes(const QString& AText);
// Fills AData from the notice's lines (the source is cleared first).
void ParseHotpepperMail(const QStringList& ALines, THotpepperMailData& AData);

class THotpepperMailFilter : public TMailFilter {
  PELOK_ENTITY(THotpepperMailFilter)

 public:
  THotpepperMailFilter();
  ~THotpepperMailFilter() override;

  // A notice (subject "予約連絡" or "キャンセル連絡" from the service's domain) is moved
  // to the notice folder, tagged "HP", passed to the command handler and broadcast.
  // The filter's Enabled flag is not consulted.
  bool Apply(TMail* AMail) override;
  // Files a stored notice; empty without destination key and tags (the defaults).
  QString BuildSQL(const QString& AMessageID, const QString& AAccountKey) const override;

  THotpepperMailData GetHotpepperData(const TMail& AMail) const;
  // Broadcasts a readable notice on the default message manager; the subscribers run on
  // the main thread before it returns. Whether the notice was readable.
  bool SendHotpepperMessage(const TMail& AMail);
};

}  // namespace pelok
