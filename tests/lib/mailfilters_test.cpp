/*
 * Checks mail filters: what a filter does to a mail in memory, the UPDATE statement it builds for
 * the mailbox table, and how it is stored as text and JSON. FillMail supplies the mail that most
 * Apply cases look at. The SQL tests compare exact statements first and then read them back the
 * way a server would: QuotedAt cuts out a literal, ServerLiteral undoes its escapes and LikeTokens
 * interprets the pattern. The two ways of matching differ: Apply wants the sender address whole,
 * while the SQL condition also finds it as a part.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lib/datetime.h"
#include "lib/mailaccounts.h"
#include "lib/mails.h"
#include "tests/support/jsontest.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

const TDateTime PinnedNow = EncodeDateTime(2024, 1, 2, 3, 4, 5, 0);

// --- filters -----------------------------------------------------------------------

// A received mail every filter case looks at.
void FillMail(TMail& AMail) {
  AMail.SetAccountKey(QStringLiteral("MAILACCOUNT_1_1"));
  AMail.SetFromAddress(QStringLiteral("shop@example.com"));
  // One recipient has a display name and the other is a bare address, so the cases can tell a
  // match on the whole line from a search inside it.
  AMail.ToList().Add(QStringLiteral("Hanako <hanako@example.com>"));
  AMail.ToList().Add(QStringLiteral("TARO@example.com"));
  AMail.SetSubject(QStringLiteral("Re: Booking CONFIRMED"));
  AMail.SetBody(QStringLiteral("本文 Hello World"));
  AMail.SetSendTime(EncodeDateTime(2024, 5, 1, 18, 30, 0, 0));
  AMail.SetPriority(2);
  AMail.SetFolderKey(QStringLiteral("MAILFOLDER_RECEIVE"));
}

TEST(MailFilters, NewFilterDefaults) {
  TMailFilter filter;
  EXPECT_EQ(filter.MasterType(), QStringLiteral("MAILFILTER"));
  EXPECT_EQ(filter.Name(), QStringLiteral("新しいメールフィルタ"));
  EXPECT_EQ(filter.Target(), mpSubject);
  EXPECT_EQ(filter.DestinationKind(), mfdkMoveFolder);
  EXPECT_TRUE(filter.Enabled());
  EXPECT_FALSE(filter.OnCommand());
  // The master-row factory makes the kinds through the base class.
  std::unique_ptr<TMasterItem> item = std::make_unique<TMailFilter>();
  EXPECT_EQ(item->NewInstance()->ClassName(), QStringLiteral("TMailFilter"));
  item = std::make_unique<TMailFolder>();
  EXPECT_EQ(item->NewInstance()->ClassName(), QStringLiteral("TMailFolder"));
  item = std::make_unique<TMailAccount>();
  EXPECT_EQ(item->NewInstance()->ClassName(), QStringLiteral("TMailAccount"));
}

TEST(MailFilters, ApplyMatchesByTarget) {
  // The account target compares keys exactly and takes no notice of Value: the first row matches
  // with an empty one, the second fails over letter case although Value holds the right key. An
  // empty value matches neither subject nor body. For a date only the day counts, so the mail's
  // 18:30 makes no difference. Priorities compare as numbers, and the tag and header rows expect
  // no match.
  const struct {
    TMailFilterTarget Target;
    const char* Value;
    const char* AccountKey;
    bool Expected;
  } cases[] = {
      {mpAccount, "", "MAILACCOUNT_1_1", true},
      {mpAccount, "MAILACCOUNT_1_1", "mailaccount_1_1", false},
      {mpFromAddress, "shop@example.com", "", true},
      // The sender compares whole and case-sensitively.
      {mpFromAddress, "example.com", "", false},
      {mpFromAddress, "SHOP@example.com", "", false},
      // A recipient is one whole line, ignoring case.
      {mpToAddress, "taro@example.com", "", true},
      {mpToAddress, "Hanako <HANAKO@example.com>", "", true},
      {mpToAddress, "hanako@example.com", "", false},
      {mpSubject, "confirmed", "", true},
      {mpSubject, "booking c", "", true},
      {mpSubject, "", "", false},
      {mpSubject, "cancel", "", false},
      {mpBody, "hello", "", true},
      {mpBody, "本文", "", true},
      {mpBody, "", "", false},
      {mpDate, "2024/05/01", "", true},
      {mpDate, "2024/05/02", "", false},
      {mpDate, "someday", "", false},
      {mpPriority, "2", "", true},
      {mpPriority, "3", "", false},
      {mpPriority, "high", "", false},
      {mpTag, "重要", "", false},
      {mpHeader, "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Target << " " << c.Value);
    TMailFilter filter;
    filter.SetKey(QStringLiteral("MAILFILTER_1_5"));
    filter.SetTarget(c.Target);
    filter.SetValue(QString::fromUtf8(c.Value));
    filter.SetMailAccountKey(QString::fromUtf8(c.AccountKey));
    filter.SetDestinationKey(QStringLiteral("MAILFOLDER_1_9"));
    TMail mail;
    FillMail(mail);
    EXPECT_EQ(filter.Apply(&mail), c.Expected);
    EXPECT_EQ(mail.FolderKey(),
              c.Expected ? QStringLiteral("MAILFOLDER_1_9") : QStringLiteral("MAILFOLDER_RECEIVE"));
    // Matching or not, the mail is marked as seen by the filter.
    ASSERT_EQ(mail.Values().Count(), 1);
    EXPECT_EQ(mail.Values().Strings(0), QStringLiteral("[MAILFILTER_1_5]"));
  }

  // An unreadable date is day zero, so it matches a mail without a send time.
  TMailFilter filter;
  filter.SetTarget(mpDate);
  filter.SetValue(QStringLiteral("someday"));
  TMail unsent;
  EXPECT_TRUE(filter.Apply(&unsent));
}

TEST(MailFilters, MatchMovesTagsAndRunsTheCommand) {
  TMailFilter filter;
  filter.SetKey(QStringLiteral("MAILFILTER_1_5"));
  // The target is still the default, the subject, which contains this word in capitals.
  filter.SetValue(QStringLiteral("confirmed"));
  filter.SetDestinationKind(mfdkCommand);
  filter.SetCommand(QStringLiteral("notify.exe"));
  // One Add with a comma gives two tags. The mail below already has the first, so after the match
  // it holds 2 and not 3.
  filter.Tags().Add(QStringLiteral("予約,確認"));
  TObject* sender = nullptr;
  QString command;
  TMail* seen = nullptr;
  int calls = 0;
  // The handler keeps references to the locals above, so they have to live as long as the filter
  // can call it.
  filter.SetOnCommand([&](TObject* ASender, const QString& ACommand, TMail* AMail) {
    sender = ASender;
    command = ACommand;
    seen = AMail;
    ++calls;
  });

  TMail mail;
  FillMail(mail);
  mail.Tags().Add(QStringLiteral("予約"));
  EXPECT_TRUE(filter.Apply(&mail));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sender, &filter);
  EXPECT_EQ(command, QStringLiteral("notify.exe"));
  EXPECT_EQ(seen, &mail);
  // No destination key: the mail stays where it is.
  EXPECT_EQ(mail.FolderKey(), QStringLiteral("MAILFOLDER_RECEIVE"));
  EXPECT_EQ(mail.Tags().Count(), 2);
  EXPECT_TRUE(mail.Tags().HasTag(QStringLiteral("確認")));

  // Other destination kinds run no command but still move the mail.
  filter.SetDestinationKind(mfdkNone);
  filter.SetDestinationKey(QStringLiteral("MAILFOLDER_1_9"));
  TMail other;
  FillMail(other);
  EXPECT_TRUE(filter.Apply(&other));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(other.FolderKey(), QStringLiteral("MAILFOLDER_1_9"));

  // Without a handler the command is simply not run.
  filter.SetDestinationKind(mfdkCommand);
  filter.SetOnCommand(nullptr);
  EXPECT_TRUE(filter.Apply(&other));
}

TEST(MailFilters, DisabledFilterNeitherMatchesNorMarksNorBuilds) {
  TMailFilter filter;
  // This filter would match and move the mail if it were enabled, so the results below come from
  // the flag alone.
  filter.SetValue(QStringLiteral("confirmed"));
  filter.SetDestinationKey(QStringLiteral("MAILFOLDER_1_9"));
  filter.SetEnabled(false);
  TMail mail;
  FillMail(mail);
  EXPECT_FALSE(filter.Apply(&mail));
  EXPECT_EQ(mail.Values().Count(), 0);
  EXPECT_EQ(mail.FolderKey(), QStringLiteral("MAILFOLDER_RECEIVE"));
  EXPECT_EQ(filter.BuildSQL(QStringLiteral("id"), QStringLiteral("acc")), QString());
  EXPECT_FALSE(filter.Apply(nullptr));
}

// --- filter SQL --------------------------------------------------------------------

// The server's reading of the inside of a quoted literal (backslash escapes on; "\%"
// and "\_" keep their backslash for LIKE).
QString ServerLiteral(const QString& AInside) {
  QString result;
  for (qsizetype i = 0; i < AInside.size(); ++i) {
    const QChar c = AInside.at(i);
    // A backslash at the very end has nothing to escape and is kept.
    if (c != u'\\' || i + 1 == AInside.size()) {
      result += c;
      continue;
    }
    // Taking the escaped character here keeps the scan in step: two backslashes and an n give one
    // backslash and an n, not a line feed.
    const QChar e = AInside.at(++i);
    switch (e.unicode()) {
      case '0':
        result += QChar(0);
        break;
      case 'b':
        result += QChar(8);
        break;
      case 'n':
        result += QChar(10);
        break;
      case 'r':
        result += QChar(13);
        break;
      case 't':
        result += QChar(9);
        break;
      case 'Z':
        result += QChar(26);
        break;
      case '%':
      case '_':
        // Both characters stay, because LIKE has to see the backslash to take the wildcard as
        // plain text. LikeTokens removes it in the second step.
        result += QLatin1Char('\\') + e;
        break;
      default:
        result += e;  // \\ \' \" and any other character stand for themselves
    }
  }
  return result;
}

// The quoted literal that starts at AOpen (the opening quote) and where it ends; -1 when
// it never ends.
QString QuotedAt(const QString& ALine, qsizetype AOpen, qsizetype& AClose) {
  for (qsizetype i = AOpen + 1; i < ALine.size(); ++i) {
    // The character after a backslash is passed over, so an escaped quote does not end the
    // literal. For 'a\'b' opened at 0, AClose becomes 5 and the result is a\'b. That text is still
    // escaped, so ServerLiteral has to follow.
    if (ALine.at(i) == u'\\') {
      ++i;
    } else if (ALine.at(i) == u'\'') {
      AClose = i;
      return ALine.mid(AOpen + 1, i - AOpen - 1);
    }
  }
  AClose = -1;
  return QString();
}

// LIKE's reading of a pattern ("\" escapes the next character): literal characters as
// they are, "%" as '\x01' and "_" as '\x02'.
QString LikeTokens(const QString& APattern) {
  // The control characters keep a wildcard apart from the same character meant literally. The
  // pattern %50\%% becomes \x01, 5, 0, % and \x01.
  QString result;
  for (qsizetype i = 0; i < APattern.size(); ++i) {
    const QChar c = APattern.at(i);
    if (c == u'\\' && i + 1 < APattern.size()) {
      result += APattern.at(++i);
    } else if (c == u'%') {
      result += QChar(1);
    } else if (c == u'_') {
      result += QChar(2);
    } else {
      result += c;
    }
  }
  return result;
}

TEST(MailFilterSql, StatementWithEscapedValues) {
  TMailFilter filter;
  filter.SetDestinationKey(QStringLiteral("MAILFOLDER_1_9"));
  filter.Tags().Add(QStringLiteral("it's"));
  // The value goes through two layers of escaping. For LIKE, the one backslash becomes two and %
  // becomes \%. For the quoted literal each backslash is then doubled, which gives four
  // backslashes and \\%. The apostrophe means nothing to LIKE and gets just the one backslash of
  // the literal.
  filter.SetValue(QStringLiteral("O'Neil\\50%"));
  EXPECT_EQ(filter.BuildSQL(QStringLiteral("a'b@x"), QStringLiteral("MAILACCOUNT_1_1")),
            QStringLiteral("UPDATE mailbox SET\r\n"
                           "FolderKey='MAILFOLDER_1_9',\r\n"
                           "Tags=CONCAT(Tags,'it\\'s;[END]'),\r\n"
                           "UpdateTime=NOW()\r\n"
                           "WHERE messageID='a\\'b@x' AND accountKey='MAILACCOUNT_1_1' AND "
                           "deleted=0\r\n") +
                QStringLiteral(R"( AND subject LIKE '%O\'Neil\\\\50\\%%')") +
                QStringLiteral("\r\n"));
}

TEST(MailFilterSql, ConditionLineByTarget) {
  const QString head = QStringLiteral(
      "UPDATE mailbox SET\r\nFolderKey='F',\r\nUpdateTime=NOW()\r\n"
      "WHERE messageID='M' AND accountKey='A' AND deleted=0\r\n");
  // The account target adds no line, as the WHERE line already names the account. The header
  // target adds an empty line, which is why nullptr and "" are kept apart. A priority that is not
  // a number becomes -1, so its text does not get into the statement. A tag is searched together
  // with its brackets, and the underscore in it is escaped for LIKE.
  const struct {
    TMailFilterTarget Target;
    const char* Value;
    const char* Condition;  // nullptr: no line at all
  } cases[] = {
      {mpAccount, "abc", nullptr},
      {mpFromAddress, "abc", " AND fromAddress LIKE '%abc%'"},
      {mpToAddress, "abc", " AND toAddress LIKE '%abc%'"},
      {mpSubject, "abc", " AND subject LIKE '%abc%'"},
      {mpBody, "abc", " AND body LIKE '%abc%'"},
      {mpDate, "2024/05/01", " AND DATE(sendTime)='2024/05/01'"},
      {mpDate, "2024'", " AND DATE(sendTime)='2024\\''"},
      {mpPriority, "2", " AND priority=2"},
      {mpPriority, "2 OR 1=1", " AND priority=-1"},
      {mpTag, "a_b", " AND tags LIKE '%[a\\\\_b]%'"},
      {mpHeader, "abc", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Condition ? c.Condition : "(none)");
    TMailFilter filter;
    filter.SetDestinationKey(QStringLiteral("F"));
    filter.SetTarget(c.Target);
    filter.SetValue(QString::fromUtf8(c.Value));
    const QString expected =
        c.Condition ? head + QString::fromUtf8(c.Condition) + QStringLiteral("\r\n") : head;
    EXPECT_EQ(filter.BuildSQL(QStringLiteral("M"), QStringLiteral("A")), expected);
  }
  // A target this program does not know builds nothing rather than an open statement.
  TMailFilter unknown;
  unknown.SetDestinationKey(QStringLiteral("F"));
  unknown.SetTarget(TMailFilterTarget(MailFilterTargetCount));
  EXPECT_EQ(unknown.BuildSQL(QStringLiteral("M"), QStringLiteral("A")), QString());
}

TEST(MailFilterSql, NothingToDoBuildsNothing) {
  TMailFilter filter;
  // A value is only a condition. Without a destination key or a tag there is nothing to set, so no
  // statement is built.
  filter.SetValue(QStringLiteral("confirmed"));
  EXPECT_EQ(filter.BuildSQL(QStringLiteral("M"), QStringLiteral("A")), QString());
  // Tags alone are enough.
  filter.Tags().Add(QStringLiteral("予約"));
  EXPECT_TRUE(filter.BuildSQL(QStringLiteral("M"), QStringLiteral("A"))
                  .startsWith(QStringLiteral("UPDATE mailbox SET\r\nTags=CONCAT(Tags,'予約;[END]'),"
                                             "\r\nUpdateTime=NOW()\r\n")));
}

TEST(MailFilterSql, ValuesReadBackLiterallyOnTheServer) {
  const QString values[] = {
      QStringLiteral("100%"),        QStringLiteral("a_b"),
      QStringLiteral("C:\\dir\\"),   QStringLiteral("it's"),
      QStringLiteral("\\%"),         QStringLiteral("\\\\_"),
      QStringLiteral("%_\\'\"!"),    QStringLiteral("a\r\nb\x1a"),
      QStringLiteral("' OR '1'='1"), QStringLiteral("予約%キャンセル"),
      QStringLiteral("end\\"),
  };
  for (const QString& value : values) {
    SCOPED_TRACE(value.toStdString());
    for (const TMailFilterTarget target : {mpSubject, mpTag}) {
      TMailFilter filter;
      filter.SetDestinationKey(QStringLiteral("F"));
      filter.SetTarget(target);
      filter.SetValue(value);
      // The quote in front gives every ID something to escape, also for values without special
      // characters.
      const QString messageID = QStringLiteral("<x'") + value + QStringLiteral(">");
      // Splitting on CR LF works only as long as breaks inside the values are escaped. The value
      // that holds a CR LF would otherwise give more than the five lines expected: UPDATE, folder
      // key, update time, WHERE and condition.
      const QStringList lines =
          filter.BuildSQL(messageID, value).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
      ASSERT_EQ(lines.size(), 5);

      // The WHERE line: both keys end where they should and read back as given.
      const QString& where = lines[3];
      qsizetype close = -1;
      const qsizetype idOpen = where.indexOf(QLatin1Char('\''));
      EXPECT_EQ(ServerLiteral(QuotedAt(where, idOpen, close)), messageID);
      // QuotedAt gives -1 for a literal that does not end, and the positions below are counted
      // from close.
      ASSERT_GT(close, 0);
      ASSERT_TRUE(where.mid(close).startsWith(QStringLiteral("' AND accountKey='")));
      // The piece checked above has 18 characters, so 17 past the closing quote of the ID is the
      // opening quote of the account key.
      const qsizetype keyOpen = close + 17;
      EXPECT_EQ(ServerLiteral(QuotedAt(where, keyOpen, close)), value);
      EXPECT_EQ(where.mid(close), QStringLiteral("' AND deleted=0"));

      // The condition: one literal to the end of the line, a pattern of the value as it
      // stands between two "%" wildcards.
      const QString& condition = lines[4];
      const qsizetype open = condition.indexOf(QLatin1Char('\''));
      const QString pattern = ServerLiteral(QuotedAt(condition, open, close));
      // The closing quote is the last character of the line, so nothing of the value can stand
      // outside the literal.
      EXPECT_EQ(close, condition.size() - 1);
      const QString literal = target == mpTag ? QLatin1Char('[') + value + QLatin1Char(']') : value;
      // Just the outer two % may come out as wildcards. A % or _ of the value must have become a
      // plain character again.
      EXPECT_EQ(LikeTokens(pattern), QChar(1) + literal + QChar(1));
    }
  }
}

// --- filter parameters and storage -------------------------------------------------

TEST(MailFilterParams, TextRoundTrip) {
  TMailFilter filter;
  // These four lines are written even at their defaults, which most account settings are not.
  // Target 3 is the subject, and an empty tag list is stored as ;[END].
  EXPECT_EQ(filter.ParamsToString(),
            QStringLiteral("Enabled=1\r\nDestinationKind=1\r\nTarget=3\r\nTags=;[END]\r\n"));

  filter.SetMailAccountKey(QStringLiteral("MAILACCOUNT_1_1"));
  filter.SetShopKey(QStringLiteral("1_2"));
  filter.SetEnabled(false);
  filter.SetDestinationKind(mfdkCommand);
  filter.SetDestinationKey(QStringLiteral("MAILFOLDER_1_9"));
  filter.SetCommand(QStringLiteral("notify.exe /q"));
  filter.SetTarget(mpFromAddress);
  filter.SetValue(QStringLiteral("shop@example.com"));
  filter.Tags().Add(QStringLiteral("予約"));
  const QString text = QStringLiteral(
      "MailAccountKey=MAILACCOUNT_1_1\r\nShopKey=1_2\r\nEnabled=0\r\nDestinationKind=2\r\n"
      "DestinationKey=MAILFOLDER_1_9\r\nCommand=notify.exe /q\r\nTarget=1\r\n"
      "Value=shop@example.com\r\nTags=予約;[END]\r\n");
  EXPECT_EQ(filter.ParamsToString(), text);

  TMailFilter read;
  EXPECT_EQ(read.StringToParams(text), 9);
  EXPECT_TRUE(read.Equals(&filter));

  // Missing lines give the defaults; unknown ordinals too.
  EXPECT_EQ(read.StringToParams(QStringLiteral("target=12\nDestinationKind=x")), 2);
  // The filter was disabled before and had a value, a tag and an account key, so these results
  // show that an absent line resets its setting and does not leave it alone.
  EXPECT_TRUE(read.Enabled());
  EXPECT_EQ(read.Target(), mpSubject);
  EXPECT_EQ(read.DestinationKind(), mfdkMoveFolder);
  EXPECT_EQ(read.Value(), QString());
  EXPECT_EQ(read.Tags().Count(), 0);
  EXPECT_EQ(read.MailAccountKey(), QString());
  EXPECT_EQ(read.StringToParams(QString()), 0);
}

TEST(MailFilterParams, HostileValuesComeBackExactly) {
  for (const char* v : {"x\r\nEnabled=0", "a\rb\nc", "##<BR>##", "##<MARK>##\n", "###<LF>##"}) {
    SCOPED_TRACE(v);
    const QString value = QString::fromUtf8(v);
    TMailFilter filter;
    filter.SetValue(value);
    filter.SetCommand(value);
    filter.SetDestinationKey(value);
    // The shop key is written before Enabled. With a raw break, the first case would put a line
    // Enabled=0 ahead of the real one.
    filter.SetShopKey(value);
    const QString text = filter.ParamsToString();
    TMailFilter read;
    // Starts out disabled, so the true expected at the end has to come from the text.
    read.SetEnabled(false);
    // Eight lines and not nine, because the empty account key is not written.
    EXPECT_EQ(read.StringToParams(text), 8) << text.toStdString();
    EXPECT_TRUE(read.Equals(&filter)) << text.toStdString();
    EXPECT_EQ(read.Value(), value);
    EXPECT_TRUE(read.Enabled());
  }
}

TEST(MailFilterParams, CopyCompareAndJson) {
  test::TPinnedClock clock(PinnedNow);
  TMailFilter source;
  source.SetMailAccountKey(QStringLiteral("MAILACCOUNT_1_1"));
  source.SetShopKey(QStringLiteral("1_2"));
  source.SetEnabled(false);
  source.SetDestinationKind(mfdkNone);
  source.SetDestinationKey(QStringLiteral("MAILFOLDER_1_9"));
  source.SetCommand(QStringLiteral("cmd"));
  source.SetTarget(mpBody);
  int calls = 0;
  source.SetOnCommand([&](TObject*, const QString&, TMail*) { ++calls; });

  TMailFilter copy;
  copy.Assign(&source);
  // Equality holds although the copy has no handler, so Equals does not take the handler into
  // account.
  EXPECT_TRUE(copy.Equals(&source));
  EXPECT_FALSE(copy.OnCommand());  // the handler belongs to its owner

  // One change at a time, each of which Equals has to notice. The command differs in letter case
  // only.
  for (auto change : std::vector<std::function<void(TMailFilter&)>>{
           [](TMailFilter& f) { f.SetMailAccountKey(QString()); },
           [](TMailFilter& f) { f.SetShopKey(QString()); },
           [](TMailFilter& f) { f.SetEnabled(true); },
           [](TMailFilter& f) { f.SetDestinationKind(mfdkCommand); },
           [](TMailFilter& f) { f.SetDestinationKey(QString()); },
           [](TMailFilter& f) { f.SetCommand(QStringLiteral("CMD")); },
           [](TMailFilter& f) { f.SetTarget(mpSubject); },
           [](TMailFilter& f) { f.SetValue(QStringLiteral("v")); }}) {
    TMailFilter other;
    other.Assign(&source);
    change(other);
    EXPECT_FALSE(other.Equals(&source));
  }

  EXPECT_EQ(source.ToJsonString(),
            test::MasterFrame("TMailFilter", "", "新しいメールフィルタ", "MAILFILTER") +
                QStringLiteral(R"(,"MailAccountKey":"MAILACCOUNT_1_1","ShopKey":"1_2",)"
                               R"("Enabled":false,"DestinationKind":0})"));
  TMailFilter read;
  ASSERT_TRUE(read.SetJsonString(source.ToJsonString()));
  EXPECT_EQ(read.MailAccountKey(), QStringLiteral("MAILACCOUNT_1_1"));
  EXPECT_FALSE(read.Enabled());
  EXPECT_EQ(read.DestinationKind(), mfdkNone);
  // Destination key, command and target travel in the parameter text only.
  EXPECT_EQ(read.DestinationKey(), QString());
  // The source had mpBody, so this is the default of a new filter and not a value that was read.
  EXPECT_EQ(read.Target(), mpSubject);
}

}  // namespace
}  // namespace pelok
