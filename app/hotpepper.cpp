/*
 * Recognises reservation and cancellation mails of the booking service and turns their text into a
 * THotpepperMailData. Apply tests subject and sender, files and tags the mail, runs the command
 * and then calls SendHotpepperMessage. That has GetHotpepperData feed the subject and the body
 * lines to ParseHotpepperMail, which leaves dates, prices and durations to the HotpepperTextTo
 * functions, and it sends the result on when the parser marked it enabled. BuildSQL expresses the
 * same subject and sender test as SQL for mails already stored.
 */
#include "app/hotpepper.h"

#include <QRegularExpression>

#include "databases/commondatabase.h"
#include "lib/formats.h"
#include "lib/mails.h"
#include "lib/messages.h"
#include "lib/textutils.h"

namespace pelok {

const QString HotpepperMailDomain = QStringLiteral("salonboard.com");
const QString HotpepperNoticeTag = QStringLiteral("HP");

namespace {

const QString FolderKey = QStringLiteral("MAILFOLDER_HOTPEPPER");
const QString ReserveWord = QStringLiteral("予約連絡");
const QString CancelWord = QStringLiteral("キャンセル連絡");

// Reads digits at APos; false when there are none.
bool ReadNumber(const QString& AText, qsizetype& APos, int& AValue) {
  const qsizetype start = APos;
  qint64 value = 0;
  while (APos < AText.size() && AText[APos] >= QLatin1Char('0') &&
         AText[APos] <= QLatin1Char('9')) {
    value = value * 10 + (AText[APos].unicode() - '0');
    // Checked after each digit, so the value cannot overflow: at most 1000000 goes into the next
    // round, which makes 10000009 at the largest.
    if (value > 1000000) return false;
    ++APos;
  }
  AValue = static_cast<int>(value);
  return APos > start;
}

bool Expect(const QString& AText, qsizetype& APos, QChar AChar) {
  if (APos >= AText.size() || AText[APos] != AChar) return false;
  ++APos;
  return true;
}

// The sender's domain is the service's or one of its subdomains; an address that merely
// contains the domain ("x@salonboard.com.example.com") is someone else.
bool FromService(const QString& AAddress) {
  const qsizetype at = AAddress.lastIndexOf(QLatin1Char('@'));
  if (at < 0) return false;
  const QString domain = AAddress.mid(at + 1).trimmed().toLower();
  // The dot in front is what makes it a subdomain: "mail.salonboard.com" passes,
  // "notsalonboard.com" does not.
  return domain == HotpepperMailDomain || domain.endsWith(QLatin1Char('.') + HotpepperMailDomain);
}

}  // namespace

QString THotpepperMailData::getInfo() const {
  const QString crlf = QStringLiteral("\r\n");
  QString text;
  text += QStringLiteral("enabled=") +
          (enabled ? QStringLiteral("True") : QStringLiteral("False")) + crlf;
  text += QStringLiteral("reserveID=") + reserveID + crlf;
  text += QStringLiteral("mode=") + mode + crlf;
  text += QStringLiteral("name=") + name + crlf;
  text += QStringLiteral("kana=") + kana + crlf;
  text += QStringLiteral("date=") + DateToStr(date) + crlf;
  text += QStringLiteral("time=") + FormatDateTime(QStringLiteral("HH:nn"), time) + crlf;
  text += QStringLiteral("staffName=") + staffName + crlf;
  text += QStringLiteral("menuName=") + menuName + crlf;
  text += QStringLiteral("menuPrice=") + FormatFloat(QStringLiteral(",0"), menuPrice) + crlf;
  text += QStringLiteral("menuMinutes=") + QString::number(menuMinutes) + crlf;
  text += QStringLiteral("shopID=") + QString::number(shopID) + crlf;
  text += QStringLiteral("shopKey=") + shopKey + crlf;
  text += QStringLiteral("receivedTime=") +
          FormatDateTime(QStringLiteral("yyyy-MM-dd HH:nn:ss"), receivedTime) + crlf;
  // The source text spans several lines, so it comes last, behind a rule, where it cannot be taken
  // for further name=value lines.
  text += crlf + QStringLiteral("------") + crlf + source;
  return text;
}

QString CleanHotpepperLine(const QString& ALine) {
  QString line = ALine;
  return line.remove(QChar(0x3000)).trimmed();
}

// Rewrites the Japanese date into one fixed form and then reads it digit by digit:
// "2024年5月3日（金）14:30" becomes "2024/5/3/ 14:30:00". The results are assigned after all checks, so
// on false the caller's variables keep their values.
bool HotpepperTextToDateTime(const QString& AText, int& AYear, int& AMonth, int& ADay, int& AHour,
                             int& AMinute, int& ASecond) {
  QString text = AText;
  const QString weekday = ExtractBetween(text, QStringLiteral("（"), QStringLiteral("）"));
  if (!weekday.isEmpty()) {
    const QString part = QStringLiteral("（") + weekday + QStringLiteral("）");
    text.replace(text.indexOf(part), part.size(), QStringLiteral(" "));
  }
  // Only the first occurrence of each mark is replaced. In "予約受付日時：2024年5月3日..." that is the 日 of
  // the label, and the one after the day stays; this does no harm, because the text between day
  // and hour is skipped up to the next digit.
  for (const QString& mark : {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")}) {
    const qsizetype at = text.indexOf(mark);
    if (at >= 0) text.replace(at, mark.size(), QStringLiteral("/"));
  }
  // Supplies the seconds, so the text must end with hour and minute; a time that already has
  // seconds is refused by the end check below.
  text += QStringLiteral(":00");
  text = text.trimmed();
  // Year, month and day with "/" (the program's short date order), anything up to the
  // next digit, then hour, minute and second with ":". A label before the date (as in
  // "予約受付日時：...") is passed over as well.
  qsizetype pos = 0;
  while (pos < text.size() && !(text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9')))
    ++pos;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadNumber(text, pos, year) || !Expect(text, pos, QLatin1Char('/')) ||
      !ReadNumber(text, pos, month) || !Expect(text, pos, QLatin1Char('/')) ||
      !ReadNumber(text, pos, day))
    return false;
  while (pos < text.size() && !(text[pos] >= QLatin1Char('0') && text[pos] <= QLatin1Char('9')))
    ++pos;
  if (!ReadNumber(text, pos, hour) || !Expect(text, pos, QLatin1Char(':')) ||
      !ReadNumber(text, pos, minute) || !Expect(text, pos, QLatin1Char(':')) ||
      !ReadNumber(text, pos, second) || pos != text.size())
    return false;
  if (!IsValidDate(year, month, day) || !IsValidTime(hour, minute, second, 0)) return false;
  AYear = year;
  AMonth = month;
  ADay = day;
  AHour = hour;
  AMinute = minute;
  ASecond = second;
  return true;
}

// "メニュー金額：5,500円" gives 5500. Text without "：" or without a number gives 0, which callers cannot
// tell from a price of zero.
int HotpepperTextToPrice(const QString& AText) {
  if (!AText.contains(QStringLiteral("："))) return 0;
  QString value = ExtractBetween(AText, QStringLiteral("："), QStringLiteral("円"));
  value.remove(QLatin1Char(','));
  bool ok = false;
  const int price = value.trimmed().toInt(&ok);
  return ok ? price : 0;
}

// Brings the duration into the form hours:minutes. "：1時間30分）" becomes "1:30" and gives 90, "：45分）"
// becomes "00:45" and gives 45, and "：2時間）" gets "00" appended, becomes "2:00" and gives 120. Text
// that does not fit gives 0.
int HotpepperTextToMinutes(const QString& AText) {
  if (!AText.contains(QStringLiteral("："))) return 0;
  QString value = ExtractBetween(AText, QStringLiteral("："), QStringLiteral("）"));
  if (value.isEmpty()) return 0;
  const QString minuteMark = QStringLiteral("分");
  const QString hourMark = QStringLiteral("時間");
  if (value.contains(minuteMark))
    value.remove(value.indexOf(minuteMark), minuteMark.size());
  else
    value += QStringLiteral("00");
  if (value.contains(hourMark))
    value.replace(value.indexOf(hourMark), hourMark.size(), QStringLiteral(":"));
  else
    value = QStringLiteral("00:") + value;
  // Hours and minutes with ":", as a time of day.
  qsizetype pos = 0;
  int hour = 0, minute = 0;
  value = value.trimmed();
  if (!ReadNumber(value, pos, hour) || !Expect(value, pos, QLatin1Char(':')) ||
      !ReadNumber(value, pos, minute) || pos != value.size() || hour > 23 || minute > 59)
    return 0;
  return hour * 60 + minute;
}

// Walks the lines once and remembers the last "■" heading, which decides the field a line belongs
// to. A heading holds until the next one, so for number, name, visit time and stylist the last
// line under it counts. Besides source and enabled, fields not found in the mail keep their old
// values; pass a fresh AData.
void ParseHotpepperMail(const QStringList& ALines, THotpepperMailData& AData) {
  const QString crlf = QStringLiteral("\r\n");
  AData.source.clear();
  QString heading;
  bool inSource = false;
  int menuLines = 0;
  for (const QString& raw : ALines) {
    const QString line = CleanHotpepperLine(raw);
    if (line.isEmpty()) continue;
    // The excerpt includes this line, as the flag is set before the line is appended at the end of
    // the loop, and leaves out the "===" line that closes it.
    if (line == QStringLiteral("◇ご予約内容")) {
      inSource = true;
    } else if (line.contains(QLatin1String("==="))) {
      inSource = false;
    } else if (line.contains(ReserveWord)) {
      AData.mode = QStringLiteral("追加");
      AData.source += ReserveWord + crlf;
    } else if (line.contains(CancelWord)) {
      AData.mode = QStringLiteral("キャンセル");
      AData.source += CancelWord + crlf;
    }

    if (line.startsWith(QStringLiteral("■"))) {
      heading = line;
    } else if (heading == QStringLiteral("■予約番号")) {
      AData.reserveID = line;
    } else if (heading == QStringLiteral("■氏名")) {
      // A line "A（B）" gives kana B and name A; without brackets the whole line is the name and
      // kana is empty.
      AData.kana = ExtractBetween(line, QStringLiteral("（"), QStringLiteral("）"));
      if (!AData.kana.isEmpty()) {
        QString name = line;
        const QString part = QStringLiteral("（") + AData.kana + QStringLiteral("）");
        name.remove(name.indexOf(part), part.size());
        AData.name = name;
      } else {
        AData.name = line;
      }
    } else if (heading == QStringLiteral("■来店日時")) {
      int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
      if (HotpepperTextToDateTime(line, y, m, d, h, n, s)) {
        AData.date = EncodeDate(y, m, d);
        AData.time = EncodeTime(h, n, s, 0);
        AData.dateTime = ComposeDateTime(AData.date, AData.time);
      } else {
        // Zero stands for "no visit time" and keeps enabled false at the end.
        AData.date = AData.time = AData.dateTime = 0;
      }
    } else if (heading == QStringLiteral("■スタイリスト")) {
      AData.staffName = line;
    } else if (heading == QStringLiteral("■メニュー")) {
      // The first line under the heading is the menu's name whatever it says; price and duration
      // are looked for from the second line on.
      if (menuLines == 0)
        AData.menuName = line;
      else if (line.contains(QStringLiteral("メニュー金額")))
        AData.menuPrice = HotpepperTextToPrice(line);
      else if (line.contains(QStringLiteral("施術時間目安")))
        AData.menuMinutes = HotpepperTextToMinutes(line);
      ++menuLines;
    }

    // Kept out of the heading chain, so that the time of receipt is found under whichever heading
    // it stands.
    if (line.contains(QStringLiteral("予約受付日時"))) {
      int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
      AData.receivedTime = HotpepperTextToDateTime(line, y, m, d, h, n, s)
                               ? ComposeDateTime(EncodeDate(y, m, d), EncodeTime(h, n, s, 0))
                               : 0;
    }
    if (inSource && !line.contains(QLatin1String("SALON BOARD")) &&
        !line.contains(HotpepperMailDomain))
      AData.source += line + crlf;
  }
  // A visit time and a name are enough; a missing reservation number does not hold the data back.
  AData.enabled = AData.dateTime > 0 && !AData.name.isEmpty();
}

THotpepperMailFilter::THotpepperMailFilter() {
  SetKey(QStringLiteral("MAILFILTER_HOTPEPPER"));
  SetName(QStringLiteral("ホットペッパー予約メール"));
}

THotpepperMailFilter::~THotpepperMailFilter() = default;

// The folder key and the tag are set before the command and the message go out. True means that
// the mail matched, even when its text could not be read and no message was sent.
bool THotpepperMailFilter::Apply(TMail* AMail) {
  if (!AMail) return false;
  const QString subject = AMail->Subject();
  if (!(subject.contains(ReserveWord) || subject.contains(CancelWord)) ||
      !FromService(AMail->FromAddress()))
    return false;
  AMail->SetFolderKey(FolderKey);
  AMail->Tags().Add(HotpepperNoticeTag);
  SetCommand(QStringLiteral("HOTPEPPER_RESERVE"));
  DoCommand(AMail);
  SendHotpepperMessage(*AMail);
  return true;
}

QString THotpepperMailFilter::BuildSQL(const QString& AMessageID,
                                       const QString& AAccountKey) const {
  if (!Enabled()) return QString();
  // The stored mail is filed under the same test Apply makes of a received one.
  return TCommonDatabase::ComposeSenderFilingSQL(AMessageID, AAccountKey, DestinationKey(),
                                                 Tags().Count() > 0 ? Tags().AsString() : QString(),
                                                 {ReserveWord, CancelWord}, HotpepperMailDomain);
}

THotpepperMailData THotpepperMailFilter::GetHotpepperData(const TMail& AMail) const {
  THotpepperMailData data;
  QStringList lines;
  // The subject goes first as a line of its own, so that its reservation or cancellation word sets
  // the mode.
  lines << AMail.Subject();
  lines << AMail.Body().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  ParseHotpepperMail(lines, data);
  data.shopID = AMail.ShopID();
  data.shopKey = AMail.ShopKey();
  return data;
}

// The return value tells whether the data was complete enough to be sent.
bool THotpepperMailFilter::SendHotpepperMessage(const TMail& AMail) {
  const THotpepperMailData data = GetHotpepperData(AMail);
  if (data.enabled) TMessageManager::DefaultManager().SendMessage(this, data);
  return data.enabled;
}

}  // namespace pelok
