/*
 * Runs sample reservation notices through the parser, its text readers and the mail filter, and
 * checks what each makes of them. One complete notice text serves as the base: some tests parse it
 * unchanged, others replace single lines to see what the record loses. The filter test goes the
 * whole way from a mail with sender, subject and body to a filed and tagged mail and a broadcast
 * record. It does so first on the main thread, then from a worker while the main thread serves the
 * pending messages, since the worker's call returns only after delivery.
 */
#include "app/hotpepper.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QObject>
#include <QThread>
#include <atomic>
#include <thread>

#include "lib/datetime.h"
#include "lib/mails.h"
#include "lib/messages.h"

namespace pelok {
namespace {

// A complete notice with greeting, fields and footer, its lines separated by CRLF because Parse
// splits on that. The full-width spaces before the number and inside the names are deliberate: the
// expected record has them removed.
const QString Notice = QStringLiteral(
    "SALON BOARDをご利用いただきありがとうございます。\r\n"
    "以下の内容で予約が入りました。\r\n"
    "\r\n"
    "◇ご予約内容\r\n"
    "■予約番号\r\n"
    "　BE12345678\r\n"
    "■氏名\r\n"
    "山田　花子 様（ヤマダ　ハナコ）\r\n"
    "■来店日時\r\n"
    "2024年1月15日（月）10:00\r\n"
    "■スタイリスト\r\n"
    "佐藤\r\n"
    "■メニュー\r\n"
    "カット＋カラー\r\n"
    "メニュー金額：12,000円\r\n"
    "（施術時間目安：1時間30分）\r\n"
    "予約受付日時：2024年1月10日（水）21:35\r\n"
    "詳しくは https://salonboard.com/ をご覧ください\r\n"
    "==============================\r\n"
    "SALON BOARD\r\n");

// The parser takes the subject as the first line and the body lines after it. The subject
// therefore has to come first: the mode, such as 追加 or キャンセル, is expected from it.
THotpepperMailData Parse(const QString& ASubject, const QString& ABody) {
  THotpepperMailData data;
  QStringList lines{ASubject};
  lines << ABody.split(QStringLiteral("\r\n"));
  ParseHotpepperMail(lines, data);
  return data;
}

// Shared by both runs of the locale test, so that the same expectations hold before and after the
// default locale changes.
void ExpectFullNotice(const THotpepperMailData& AData) {
  EXPECT_TRUE(AData.enabled);
  EXPECT_EQ(AData.mode, QStringLiteral("追加"));
  EXPECT_EQ(AData.reserveID, QStringLiteral("BE12345678"));
  // Full-width spaces go, the half-width one stays.
  EXPECT_EQ(AData.name, QStringLiteral("山田花子 様"));
  // The reading comes from the full-width brackets on the name line and loses both the brackets
  // and its inner space, while 様 stays with the name.
  EXPECT_EQ(AData.kana, QStringLiteral("ヤマダハナコ"));
  EXPECT_EQ(AData.date, EncodeDate(2024, 1, 15));
  EXPECT_EQ(AData.time, EncodeTime(10, 0, 0, 0));
  EXPECT_EQ(AData.dateTime, EncodeDateTime(2024, 1, 15, 10, 0, 0, 0));
  EXPECT_EQ(AData.staffName, QStringLiteral("佐藤"));
  EXPECT_EQ(AData.menuName, QStringLiteral("カット＋カラー"));
  EXPECT_EQ(AData.menuPrice, 12000);
  // 1時間30分 counts as 60 + 30 = 90 minutes.
  EXPECT_EQ(AData.menuMinutes, 90);
  EXPECT_EQ(AData.receivedTime, EncodeDateTime(2024, 1, 10, 21, 35, 0, 0));
  // The kept source begins with the subject without its 【SALON BOARD】 prefix, then runs from the ◇
  // line to the 予約受付日時 line. The greeting before and the link and footer after are dropped, and
  // each kept line ends with CRLF.
  EXPECT_EQ(
      AData.source,
      QStringLiteral("予約連絡\r\n◇ご予約内容\r\n■予約番号\r\nBE12345678\r\n■氏名\r\n"
                     "山田花子 様（ヤマダハナコ）\r\n■来店日時\r\n2024年1月15日（月）10:00\r\n"
                     "■スタイリスト\r\n佐藤\r\n■メニュー\r\nカット＋カラー\r\n"
                     "メニュー金額：12,000円\r\n（施術時間目安：1時間30分）\r\n"
                     "予約受付日時：2024年1月10日（水）21:35\r\n"));
}

TEST(Hotpepper, NoticeReadsIntoItsRecordWhateverTheProcessLocale) {
  ExpectFullNotice(Parse(QStringLiteral("【SALON BOARD】予約連絡"), Notice));
  // Dates and numbers follow the program's fixed rules, not the workstation's.
  const QLocale before;
  // German swaps the roles of comma and point in numbers, so a reader using the default locale
  // could not take 12,000 as twelve thousand. The default is process-wide; it is put back below so
  // that later tests don't run under it. EXPECT failures don't leave the function, so the restore
  // is still reached.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ExpectFullNotice(Parse(QStringLiteral("【SALON BOARD】予約連絡"), Notice));
  QLocale::setDefault(before);
}

TEST(Hotpepper, TextReaders) {
  struct TMinutes {
    const char* Text;
    int Minutes;
  };
  // The duration needs the full-width colon before it and the closing bracket after it. The fourth
  // case lacks the bracket and the fifth lacks both, so they give 0 although they name an hour; 未定
  // holds no number and gives 0 as well.
  for (const TMinutes& c :
       {TMinutes{"（施術時間目安：1時間30分）", 90}, TMinutes{"施術時間目安：45分）", 45},
        TMinutes{"施術時間目安：2時間）", 120}, TMinutes{"施術時間目安：1時間30分", 0},
        TMinutes{"施術時間目安 1時間", 0}, TMinutes{"施術時間目安：未定）", 0}})
    EXPECT_EQ(HotpepperTextToMinutes(QString::fromUtf8(c.Text)), c.Minutes) << c.Text;
  struct TPrice {
    const char* Text;
    int Price;
  };
  // 12,000 reads as 12000 and text after 円 is ignored. A missing colon or missing digits give 0,
  // and so does 9,999,999,999, which exceeds the largest 32-bit int, 2,147,483,647.
  for (const TPrice& c :
       {TPrice{"メニュー金額：12,000円", 12000}, TPrice{"メニュー金額：980円（税込）", 980},
        TPrice{"メニュー金額 12,000円", 0}, TPrice{"メニュー金額：お問い合わせ", 0},
        TPrice{"メニュー金額：9,999,999,999円", 0}})
    EXPECT_EQ(HotpepperTextToPrice(QString::fromUtf8(c.Text)), c.Price) << c.Text;
  struct TDate {
    const char* Text;
    bool Ok;
    int Y, M, D, H, N;
  };
  // The weekday in brackets is optional. A day or hour that does not exist, such as 30 February or
  // 25:00, is refused and not rolled over into the next month or day.
  for (const TDate& c : {TDate{"2024年1月15日（月）10:00", true, 2024, 1, 15, 10, 0},
                         TDate{"2024年12月31日 23:59", true, 2024, 12, 31, 23, 59},
                         TDate{"2024年2月30日（金）10:00", false, 0, 0, 0, 0, 0},
                         TDate{"2024年1月15日（月）25:00", false, 0, 0, 0, 0, 0},
                         TDate{"未定", false, 0, 0, 0, 0, 0}, TDate{"", false, 0, 0, 0, 0, 0}}) {
    // The seconds start at -1 so that the expected 0 shows the reader writes them, although the
    // text has none.
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = -1;
    EXPECT_EQ(HotpepperTextToDateTime(QString::fromUtf8(c.Text), y, m, d, h, n, s), c.Ok) << c.Text;
    // The output values are compared only after a success; after a refusal just the return value
    // counts.
    if (c.Ok) {
      EXPECT_EQ(QList<int>({y, m, d, h, n, s}), QList<int>({c.Y, c.M, c.D, c.H, c.N, 0})) << c.Text;
    }
  }
}

TEST(Hotpepper, NoticeVariants) {
  // A cancellation without a reading and with an unreadable visit line.
  QString body = Notice;
  // Only the name line changes here, so the visit time stays readable and the record stays
  // enabled.
  body.replace(QStringLiteral("山田　花子 様（ヤマダ　ハナコ）"), QStringLiteral("山田花子"));
  const THotpepperMailData cancel = Parse(QStringLiteral("【SALON BOARD】キャンセル連絡"), body);
  EXPECT_EQ(cancel.mode, QStringLiteral("キャンセル"));
  EXPECT_EQ(cancel.name, QStringLiteral("山田花子"));
  EXPECT_TRUE(cancel.kana.isEmpty());
  EXPECT_TRUE(cancel.source.startsWith(QStringLiteral("キャンセル連絡\r\n◇ご予約内容\r\n")));
  EXPECT_TRUE(cancel.enabled);

  // This builds on the body changed above. With no readable visit time, all three date fields are
  // 0 and the record is disabled.
  body.replace(QStringLiteral("2024年1月15日（月）10:00"), QStringLiteral("後日ご連絡"));
  const THotpepperMailData unreadable = Parse(QStringLiteral("予約連絡"), body);
  EXPECT_EQ(unreadable.date, 0);
  EXPECT_EQ(unreadable.time, 0);
  EXPECT_EQ(unreadable.dateTime, 0);
  EXPECT_FALSE(unreadable.enabled);

  // Without a name the notice is not readable either.
  const THotpepperMailData nameless =
      Parse(QStringLiteral("予約連絡"), QStringLiteral("■来店日時\r\n2024年1月15日 10:00"));
  // A missing name disables the record but does not stop the reading: the visit time is filled in
  // all the same.
  EXPECT_FALSE(nameless.enabled);
  EXPECT_EQ(nameless.dateTime, EncodeDateTime(2024, 1, 15, 10, 0, 0, 0));
}

TEST(Hotpepper, InfoText) {
  THotpepperMailData data;
  data.reserveID = QStringLiteral("BE1");
  // The number set beforehand shows that Clear really empties the record. A date value of 0 prints
  // as 1899/12/30, day zero of the date type.
  data.Clear();
  EXPECT_EQ(data.getInfo(),
            QStringLiteral("enabled=False\r\nreserveID=\r\nmode=\r\nname=\r\nkana=\r\n"
                           "date=1899/12/30\r\ntime=00:00\r\nstaffName=\r\nmenuName=\r\n"
                           "menuPrice=0\r\nmenuMinutes=0\r\nshopID=0\r\nshopKey=\r\n"
                           "receivedTime=1899-12-30 00:00:00\r\n\r\n------\r\n"));
  // The price is printed with a thousands separator, and the kept source follows the dashed line
  // unchanged.
  const THotpepperMailData full = Parse(QStringLiteral("予約連絡"), Notice);
  const QString info = full.getInfo();
  EXPECT_TRUE(
      info.startsWith(QStringLiteral("enabled=True\r\nreserveID=BE12345678\r\nmode=追加\r\n")));
  EXPECT_TRUE(info.contains(QStringLiteral("\r\ndate=2024/01/15\r\ntime=10:00\r\n")));
  EXPECT_TRUE(info.contains(QStringLiteral("\r\nmenuPrice=12,000\r\nmenuMinutes=90\r\n")));
  EXPECT_TRUE(info.endsWith(QStringLiteral("\r\n------\r\n") + full.source));
}

// Holds what the subscription delivers; entries with the same index in the two lists belong to the
// same broadcast.
class THotpepperReceiver : public QObject {
 public:
  QList<THotpepperMailData> Received;
  QList<bool> OnMainThread;
};

TEST(Hotpepper, FilterTakesOnlyTheServicesNoticesAndBroadcastsThemOnTheMainThread) {
  THotpepperReceiver receiver;
  TMessageManager::DefaultManager().SubscribeToMessage<THotpepperMailData>(
      &receiver, [&](const void*, const THotpepperMailData& AData) {
        receiver.Received << AData;
        receiver.OnMainThread << (QThread::currentThread() ==
                                  QCoreApplication::instance()->thread());
      });
  THotpepperMailFilter filter;
  EXPECT_EQ(filter.Key(), QStringLiteral("MAILFILTER_HOTPEPPER"));
  EXPECT_EQ(filter.Name(), QStringLiteral("ホットペッパー予約メール"));
  QStringList commands;
  filter.SetOnCommand([&](TObject*, const QString& ACommand, TMail*) { commands << ACommand; });
  filter.SetEnabled(false);  // not consulted by Apply

  struct TCase {
    const char* From;
    const char* Subject;
    bool Notice;
  };
  // The sender's domain must be salonboard.com or end in .salonboard.com, in any letter case. The
  // three wrong senders carry the name in front of another domain, before the @, and as the tail
  // of a longer name. The last case has the right sender but a subject that is no notice.
  const TCase cases[] = {
      {"reserve@salonboard.com", "【SALON BOARD】予約連絡", true},
      {"no-reply@mail.SalonBoard.com", "キャンセル連絡", true},
      {"x@salonboard.com.example.com", "予約連絡", false},
      {"salonboard.com@example.com", "予約連絡", false},
      {"x@notsalonboard.com", "予約連絡", false},
      {"reserve@salonboard.com", "ご来店ありがとうございました", false},
  };
  for (const TCase& c : cases) {
    TMail mail;
    mail.SetFromAddress(QString::fromUtf8(c.From));
    mail.SetSubject(QString::fromUtf8(c.Subject));
    mail.SetBody(Notice);
    mail.SetShopID(3);
    mail.SetShopKey(QStringLiteral("12_3"));
    mail.SetFolderKey(QStringLiteral("MAILFOLDER_RECEIVE"));
    // The growth is measured per case, so a broadcast for a wrong mail shows up at that mail.
    const int before = receiver.Received.size();
    EXPECT_EQ(filter.Apply(&mail), c.Notice) << c.From;
    EXPECT_EQ(mail.FolderKey(), c.Notice ? QStringLiteral("MAILFOLDER_HOTPEPPER")
                                         : QStringLiteral("MAILFOLDER_RECEIVE"))
        << c.From;
    EXPECT_EQ(mail.Tags().HasTag(QStringLiteral("HP")), c.Notice) << c.From;
    EXPECT_EQ(receiver.Received.size(), before + (c.Notice ? 1 : 0)) << c.From;
  }
  EXPECT_EQ(commands, QStringList({QStringLiteral("HOTPEPPER_RESERVE"),
                                   QStringLiteral("HOTPEPPER_RESERVE")}));
  ASSERT_EQ(receiver.Received.size(), 2);
  EXPECT_EQ(receiver.Received[0].shopKey, QStringLiteral("12_3"));
  EXPECT_EQ(receiver.Received[0].shopID, 3);
  EXPECT_EQ(receiver.Received[1].mode, QStringLiteral("キャンセル"));

  // From the mail check's worker: the worker waits until the main thread delivered it.
  TMail mail;
  mail.SetFromAddress(QStringLiteral("reserve@salonboard.com"));
  mail.SetSubject(QStringLiteral("予約連絡"));
  mail.SetBody(Notice);
  // The flag is atomic because both threads use it while running. The two plain variables are
  // written before it is set and read here only after the join.
  std::atomic<bool> done{false};
  bool applied = false;
  int seenByWorker = -1;
  std::thread worker([&] {
    applied = filter.Apply(&mail);
    // Read right after Apply returns: 3, the two from above plus this one, shows that delivery had
    // finished by then.
    seenByWorker = receiver.Received.size();
    done = true;
  });
  // Joining before serving the messages would leave both threads waiting for each other.
  while (!done) {
    TMessageManager::DefaultManager().ProcessPending();
    QThread::msleep(1);
  }
  worker.join();
  EXPECT_TRUE(applied);
  EXPECT_EQ(seenByWorker, 3);
  EXPECT_EQ(receiver.OnMainThread, QList<bool>({true, true, true}));

  // A notice that cannot be read is filed but not broadcast.
  TMail unreadable;
  // No body is set, so there is no name and no visit time to read.
  unreadable.SetFromAddress(QStringLiteral("reserve@salonboard.com"));
  unreadable.SetSubject(QStringLiteral("予約連絡"));
  EXPECT_TRUE(filter.Apply(&unreadable));
  EXPECT_FALSE(filter.SendHotpepperMessage(unreadable));
  EXPECT_EQ(receiver.Received.size(), 3);
}

TEST(Hotpepper, FilingStatementOnlyWithSomethingToDo) {
  THotpepperMailFilter filter;
  // A destination folder is what gives the statement something to do. Unlike Apply, BuildSQL does
  // respect the enabled flag.
  EXPECT_TRUE(filter.BuildSQL(QStringLiteral("id"), QStringLiteral("MAILACCOUNT_12_1")).isEmpty());
  filter.SetDestinationKey(QStringLiteral("MAILFOLDER_HOTPEPPER"));
  EXPECT_FALSE(filter.BuildSQL(QStringLiteral("id"), QStringLiteral("MAILACCOUNT_12_1")).isEmpty());
  filter.SetEnabled(false);
  EXPECT_TRUE(filter.BuildSQL(QStringLiteral("id"), QStringLiteral("a")).isEmpty());
}

}  // namespace
}  // namespace pelok
