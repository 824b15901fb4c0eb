#include "lib/logs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "lib/encoding.h"
#include "lib/errors.h"
#include "tests/support/testenv.h"

namespace pelok {
namespace {

// One delivered entry, with what the handler could see at that moment.
struct TCall {
  QString Who;
  TLogLevel Level;
  QString Msg;
  int Status;
  QString Source;
  int LinesSeen;
};

// A handler owner that writes every call into a shared journal, so that the order of
// several handlers shows.
class TRecorder {
 public:
  TRecorder(const QString& AName, std::vector<TCall>& AJournal)
      : FName(AName), FJournal(AJournal) {}
  void OnEntry(TLog* Sender, TLogLevel ALevel, const QString& AMsg, int AStatus,
               const QString& ASource) {
    FJournal.push_back({FName, ALevel, AMsg, AStatus, ASource, Sender->Lines().Count()});
    if (Probe) Probe();
  }
  void OnOther(TLog*, TLogLevel, const QString&, int, const QString&) {}
  TLogEvent Event() { return TLogEvent::Bind(this, &TRecorder::OnEntry); }
  std::function<void()> Probe;

 private:
  QString FName;
  std::vector<TCall>& FJournal;
};

// A recorder reached through a derived class: binding through either pointer is the same
// handler.
class TDerivedRecorder : public TRecorder {
  using TRecorder::TRecorder;
};

// A CSV reader that honours double quotes (a doubled quote inside a quoted field is one
// quote), the way the log screen groups fields.
QStringList SplitCsv(const QString& ALine) {
  QStringList fields;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < ALine.size(); ++i) {
    const QChar c = ALine[i];
    if (quoted) {
      if (c == QLatin1Char('"')) {
        if (i + 1 < ALine.size() && ALine[i + 1] == QLatin1Char('"')) {
          field += c;
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
    } else if (c == QLatin1Char('"')) {
      quoted = true;
    } else if (c == QLatin1Char(',')) {
      fields << field;
      field.clear();
    } else {
      field += c;
    }
  }
  fields << field;
  return fields;
}

class LogsTest : public ::testing::Test {
 protected:
  test::TPinnedClock FClock{EncodeDateTime(2024, 5, 1, 9, 5, 3, 0)};
  std::vector<TCall> FJournal;
  TRecorder FFirst{QStringLiteral("first"), FJournal};
  TRecorder FSecond{QStringLiteral("second"), FJournal};
};

// ---------------------------------------------------------------------------------------
// TLog

TEST_F(LogsTest, NewLogDefaults) {
  TLog log(QStringLiteral("application"));
  EXPECT_EQ(log.LogType(), QStringLiteral("application"));
  EXPECT_EQ(log.Level(), 5);
  EXPECT_EQ(log.MaxLine(), 30);
  EXPECT_TRUE(log.Enabled());
  EXPECT_TRUE(log.EnabledAttachedEvent());
  EXPECT_EQ(log.LogTimeFormat(), QStringLiteral("yyyy-mm-dd hh:nn:ss"));
  EXPECT_FALSE(log.OnLog().Assigned());
  EXPECT_EQ(log.Lines().Count(), 0);
  EXPECT_EQ(log.GetAttachedCount(), 0);
  // The program's file name, without its folder.
  EXPECT_EQ(log.Source(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  EXPECT_FALSE(log.Source().contains(QLatin1Char('/')));
}

TEST_F(LogsTest, EntryTextHasTimeCaptionMessageStatusAndSource) {
  TLog log{QString()};
  log.AddError(QStringLiteral("更新ファイルの展開に失敗しました"), 0);
  ASSERT_EQ(log.Lines().Count(), 1);
  EXPECT_EQ(log.Lines().Strings(0),
            QStringLiteral("2024-05-01 09:05:03[エラー]更新ファイルの展開に失敗しました(0)"));

  log.SetLevel(8);
  const struct {
    TLogLevel Level;
    QString Caption;
  } cases[] = {{1, QStringLiteral("重大なエラー")}, {2, QStringLiteral("重大なエラー")},
               {3, QStringLiteral("重大なエラー")}, {4, QStringLiteral("エラー")},
               {5, QStringLiteral("警告")},         {6, QStringLiteral("通知")},
               {7, QStringLiteral("情報")},         {8, QStringLiteral("デバッグ情報")}};
  for (const auto& c : cases) {
    log.AddLog(c.Level, QStringLiteral("m"), -3, QStringLiteral("src.exe"));
    EXPECT_EQ(log.Lines().Strings(log.Lines().Count() - 1),
              QStringLiteral("2024-05-01 09:05:03[") + c.Caption + QStringLiteral("]m(-3)src.exe"))
        << int(c.Level);
    EXPECT_EQ(LogLevelCaption(c.Level), c.Caption);
  }
  EXPECT_EQ(LogLevelCaption(0), QString());
  EXPECT_EQ(LogLevelCaption(9), QString());
}

// The shorthands take their level and status as documented and always go through the
// virtual AddLog, so a derived log (file, database) receives them.
TEST_F(LogsTest, ShorthandsGoThroughVirtualAddLog) {
  class TCapturingLog : public TLog {
   public:
    TCapturingLog() : TLog(QString()) {}
    int AddLog(TLogLevel ALevel, const QString& AMsg, int AStatus,
               const QString& ASource) override {
      Seen.push_back({QString(), ALevel, AMsg, AStatus, ASource, 0});
      return 0;
    }
    std::vector<TCall> Seen;
  } log;
  log.AddError(QStringLiteral("e"), 12);
  log.AddWarning(QStringLiteral("w"), 7);
  log.AddNotice(QStringLiteral("n"));
  log.AddInformation(QStringLiteral("i"));
  log.AddDebug(QStringLiteral("d"));
  const struct {
    TLogLevel Level;
    const char* Msg;
    int Status;
  } expected[] = {{4, "e", 12}, {5, "w", 7}, {6, "n", 0}, {7, "i", 0}, {8, "d", 0}};
  ASSERT_EQ(log.Seen.size(), std::size(expected));
  for (size_t i = 0; i < log.Seen.size(); ++i) {
    EXPECT_EQ(log.Seen[i].Level, expected[i].Level) << i;
    EXPECT_EQ(log.Seen[i].Msg, QString::fromLatin1(expected[i].Msg)) << i;
    EXPECT_EQ(log.Seen[i].Status, expected[i].Status) << i;
    EXPECT_TRUE(log.Seen[i].Source.isEmpty()) << i;
  }
  EXPECT_EQ(log.Lines().Count(), 0);
}

TEST_F(LogsTest, ThresholdAndEnabledDecideAcceptance) {
  TLog log{QString()};
  log.SetOnLog(FFirst.Event());
  // Threshold 5: a level equal to it passes, a higher one does not.
  EXPECT_EQ(log.AddNotice(QStringLiteral("notice")), 0);
  EXPECT_EQ(log.Lines().Count(), 0);
  EXPECT_TRUE(FJournal.empty());
  EXPECT_EQ(log.AddWarning(QStringLiteral("warning"), 0), 0);
  EXPECT_EQ(log.Lines().Count(), 1);
  ASSERT_EQ(FJournal.size(), 1u);
  EXPECT_EQ(FJournal[0].Level, 5);

  log.SetLevel(3);
  log.AddError(QStringLiteral("error"), 0);
  log.AddLog(3, QStringLiteral("fatal"), 0, QString());
  EXPECT_EQ(log.Lines().Count(), 2);

  // Switched off, not even the most serious level is taken; the settings stay.
  log.SetEnabled(false);
  log.AddLog(1, QStringLiteral("fatal"), 0, QString());
  EXPECT_EQ(log.Lines().Count(), 2);
  EXPECT_EQ(FJournal.size(), 2u);
  EXPECT_EQ(log.Level(), 3);
}

// With MaxLine 30 the 31st entry reaches the handlers while all 31 lines are still there,
// and only afterwards the oldest line goes.
TEST_F(LogsTest, TrimmingHappensAfterTheHandlers) {
  TLog log{QString()};
  log.SetOnLog(FFirst.Event());
  log.AddEvent(FSecond.Event());
  for (int i = 1; i <= 31; ++i) log.AddWarning(QString::number(i), i);
  ASSERT_EQ(FJournal.size(), 62u);
  EXPECT_EQ(FJournal[60].LinesSeen, 31);
  EXPECT_EQ(FJournal[61].LinesSeen, 31);
  EXPECT_EQ(FJournal[61].Msg, QStringLiteral("31"));
  ASSERT_EQ(log.Lines().Count(), 30);
  EXPECT_TRUE(log.Lines().Strings(0).endsWith(QStringLiteral("]2(2)")));
  EXPECT_TRUE(log.Lines().Strings(29).endsWith(QStringLiteral("]31(31)")));

  // A smaller limit keeps the newest lines at once; the same value again changes nothing.
  log.SetMaxLine(10);
  ASSERT_EQ(log.Lines().Count(), 10);
  EXPECT_TRUE(log.Lines().Strings(0).endsWith(QStringLiteral("]22(22)")));
  log.SetMaxLine(10);
  EXPECT_EQ(log.Lines().Count(), 10);
  log.SetMaxLine(0);
  EXPECT_EQ(log.Lines().Count(), 0);

  // With no room at all, handlers still see the entry's line before it goes.
  FJournal.clear();
  log.AddWarning(QStringLiteral("x"), 0);
  ASSERT_EQ(FJournal.size(), 2u);
  EXPECT_EQ(FJournal[0].LinesSeen, 1);
  EXPECT_EQ(log.Lines().Count(), 0);

  log.SetMaxLine(5);
  log.AddWarning(QStringLiteral("y"), 0);
  log.Clear();
  EXPECT_EQ(log.Lines().Count(), 0);
}

TEST_F(LogsTest, OnLogRunsBeforeAttachedHandlersWhichCanBeSwitchedOff) {
  TLog log{QString()};
  log.AddEvent(FSecond.Event());
  log.AddEvent(FFirst.Event());
  log.SetOnLog(FSecond.Event());
  log.AddLog(4, QStringLiteral("msg"), 9, QStringLiteral("src"));
  ASSERT_EQ(FJournal.size(), 3u);
  EXPECT_EQ(FJournal[0].Who, QStringLiteral("second"));  // OnLog
  EXPECT_EQ(FJournal[1].Who, QStringLiteral("second"));  // attached, in attach order
  EXPECT_EQ(FJournal[2].Who, QStringLiteral("first"));
  for (const TCall& c : FJournal) {
    EXPECT_EQ(c.Level, 4);
    EXPECT_EQ(c.Msg, QStringLiteral("msg"));
    EXPECT_EQ(c.Status, 9);
    EXPECT_EQ(c.Source, QStringLiteral("src"));
  }

  FJournal.clear();
  log.SetEnabledAttachedEvent(false);
  log.AddWarning(QStringLiteral("w"), 0);
  ASSERT_EQ(FJournal.size(), 1u);
  EXPECT_EQ(FJournal[0].Who, QStringLiteral("second"));
  EXPECT_EQ(log.GetAttachedCount(), 2);
}

TEST_F(LogsTest, HandlersAreEqualByFunctionAndObject) {
  TDerivedRecorder derived(QStringLiteral("derived"), FJournal);
  const TLogEvent viaDerived = TLogEvent::Bind(&derived, &TRecorder::OnEntry);
  const TLogEvent viaBase = TLogEvent::Bind(static_cast<TRecorder*>(&derived), &TRecorder::OnEntry);
  EXPECT_TRUE(FFirst.Event() == FFirst.Event());
  EXPECT_TRUE(viaDerived == viaBase);
  EXPECT_FALSE(FFirst.Event() == FSecond.Event());  // same function, other object
  EXPECT_FALSE(FFirst.Event() == TLogEvent::Bind(&FFirst, &TRecorder::OnOther));
  EXPECT_FALSE(FFirst.Event() == TLogEvent());
  EXPECT_TRUE(TLogEvent() == TLogEvent());
}

TEST_F(LogsTest, RemoveEventTakesOutOneEqualHandler) {
  TLog log{QString()};
  log.AddEvent(FFirst.Event());
  log.AddEvent(FSecond.Event());
  log.AddEvent(FFirst.Event());
  EXPECT_EQ(log.GetAttachedCount(), 3);
  log.AddWarning(QStringLiteral("a"), 0);
  EXPECT_EQ(FJournal.size(), 3u);  // attached twice, called twice

  log.RemoveEvent(FFirst.Event());
  EXPECT_EQ(log.GetAttachedCount(), 2);
  log.RemoveEvent(TLogEvent::Bind(&FFirst, &TRecorder::OnOther));  // none equal
  EXPECT_EQ(log.GetAttachedCount(), 2);

  FJournal.clear();
  log.AddWarning(QStringLiteral("b"), 0);
  ASSERT_EQ(FJournal.size(), 2u);
  EXPECT_EQ(FJournal[0].Who, QStringLiteral("second"));
  EXPECT_EQ(FJournal[1].Who, QStringLiteral("first"));

  log.RemoveEvent(FFirst.Event());
  log.RemoveEvent(FSecond.Event());
  EXPECT_EQ(log.GetAttachedCount(), 0);
}

// ---------------------------------------------------------------------------------------
// TLocalLog

class LocalLogTest : public LogsTest {
 protected:
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
  QString Path(const QString& AName) const { return FDir.filePath(AName); }
  QTemporaryDir FDir;
};

TEST_F(LocalLogTest, WritesOneCp932CsvLinePerAcceptedEntry) {
  TLocalLog log(QStringLiteral("application"), Path(QStringLiteral("app.log")));
  EXPECT_EQ(log.FileName(), Path(QStringLiteral("app.log")));
  log.SetOnLog(FFirst.Event());
  // The handler runs after the line is in the file.
  qint64 sizeSeen = -1;
  FFirst.Probe = [&] { sizeSeen = QFileInfo(log.FileName()).size(); };

  EXPECT_EQ(log.AddError(QStringLiteral("更新に失敗"), 12), 0);
  log.AddNotice(QStringLiteral("ignored"));  // above the threshold
  log.SetLevel(6);
  log.AddNotice(QStringLiteral("顧客を保存"));
  log.AddLog(2, QStringLiteral("a,b"), -1, QStringLiteral("pelok.exe"));

  const QByteArray expected =
      EncodeCp932(QStringLiteral("2024-05-01 09:05:03,4,\"更新に失敗\",12,\"\"\r\n"
                                 "2024-05-01 09:05:03,6,\"顧客を保存\",0,\"\"\r\n"
                                 "2024-05-01 09:05:03,2,\"a,b\",-1,\"pelok.exe\"\r\n"));
  const QByteArray bytes = test::ReadFileBytes(log.FileName());
  EXPECT_EQ(bytes, expected);
  EXPECT_TRUE(bytes.startsWith("2024-05-01 09:05:03,4,\"\x8d\x58\x90\x56"));  // 更新 in CP932
  EXPECT_EQ(sizeSeen, bytes.size());
  ASSERT_EQ(FJournal.size(), 3u);
  EXPECT_EQ(FJournal[2].Source, QStringLiteral("pelok.exe"));
  EXPECT_EQ(log.Lines().Count(), 0);  // the file only

  const QStringList fields = SplitCsv(DecodeCp932(bytes.split('\n')[2]).chopped(1));
  EXPECT_EQ(fields, (QStringList{QStringLiteral("2024-05-01 09:05:03"), QStringLiteral("2"),
                                 QStringLiteral("a,b"), QStringLiteral("-1"),
                                 QStringLiteral("pelok.exe")}));
}

// Quotes and line breaks inside the message or source must not break the entry apart:
// the reader still finds one line with five fields and gets the text back.
TEST_F(LocalLogTest, QuotesAndLineBreaksStayInsideOneEntry) {
  TLocalLog log(QString(), Path(QStringLiteral("q.log")));
  const QString msg = QStringLiteral("他社\"製\",品\r\n9時\u301C10時");
  const QString source = QStringLiteral("a\rb\nc\"");
  log.AddError(msg, 3);
  log.AddLog(1, QStringLiteral("x\ny"), 0, source);

  const QByteArray bytes = test::ReadFileBytes(log.FileName());
  ASSERT_TRUE(bytes.endsWith("\r\n"));
  EXPECT_EQ(bytes.count("\r\n"), 2);
  EXPECT_EQ(bytes.count('\r'), 2);
  EXPECT_EQ(bytes.count('\n'), 2);
  EXPECT_TRUE(bytes.contains("\x81\x60"));  // 〜 as Windows writes it (U+FF5E)

  const QList<QByteArray> lines = bytes.split('\n');
  ASSERT_EQ(lines.size(), 3);  // two lines and the empty rest after the last CR LF
  const QStringList first = SplitCsv(DecodeCp932(lines[0]).chopped(1));
  ASSERT_EQ(first.size(), 5);
  EXPECT_EQ(first[1], QStringLiteral("4"));
  EXPECT_EQ(first[2], QStringLiteral("他社\"製\",品 9時\uFF5E10時"));
  EXPECT_EQ(first[3], QStringLiteral("3"));
  EXPECT_EQ(first[4], QString());
  const QStringList second = SplitCsv(DecodeCp932(lines[1]).chopped(1));
  ASSERT_EQ(second.size(), 5);
  EXPECT_EQ(second[2], QStringLiteral("x y"));
  EXPECT_EQ(second[4], QStringLiteral("a b c\""));

  // Handlers get the text as it was given.
  ASSERT_EQ(FJournal.size(), 0u);
  log.SetOnLog(FFirst.Event());
  log.AddError(msg, 3);
  ASSERT_EQ(FJournal.size(), 1u);
  EXPECT_EQ(FJournal[0].Msg, msg);
}

// Text from outside may carry terminal escapes and NULs: the file keeps none of them (a
// terminal showing it would obey them); the tab stays, line breaks become blanks.
TEST_F(LocalLogTest, ControlCharactersOtherThanTheTabAreDropped) {
  TLocalLog log(QString(), Path(QStringLiteral("c.log")));
  log.AddError(QStringLiteral("a\x1b[31mb") + QChar(0) + QStringLiteral("c\x07\td\r\ne\x7f"), 0);
  const QByteArray bytes = test::ReadFileBytes(log.FileName());
  const QStringList fields = SplitCsv(DecodeCp932(bytes).chopped(2));
  ASSERT_EQ(fields.size(), 5);
  EXPECT_EQ(fields[2], QStringLiteral("a[31mbc\td e\x7f"));

  // A long text is logged by its beginning and its length.
  EXPECT_EQ(LogExcerpt(QStringLiteral("short")), QStringLiteral("short"));
  EXPECT_EQ(LogExcerpt(QString(250, u'x'), 3), QStringLiteral("xxx…(250文字)"));
}

TEST_F(LocalLogTest, UnmappableCharactersBecomeQuestionMarks) {
  TLocalLog log(QString(), Path(QStringLiteral("u.log")));
  EXPECT_NO_THROW(log.AddError(QStringLiteral("a\u0E01b"), 0));  // Thai: not in CP932
  const QStringList fields = SplitCsv(DecodeCp932(test::ReadFileBytes(log.FileName())).chopped(2));
  ASSERT_EQ(fields.size(), 5);
  EXPECT_EQ(fields[2], QStringLiteral("a?b"));
}

TEST_F(LocalLogTest, EmptyFileNameLivesBesideTheProgram) {
  const QFileInfo program(QCoreApplication::applicationFilePath());
  const QString stem = program.absolutePath() + QLatin1Char('/') + program.completeBaseName();
  EXPECT_EQ(TLocalLog(QStringLiteral("application"), QString()).FileName(),
            stem + QStringLiteral("_application.log"));
  EXPECT_EQ(TLocalLog(QString(), QString()).FileName(), stem + QStringLiteral(".log"));
}

TEST_F(LocalLogTest, MissingFoldersAreCreated) {
  const QString name = Path(QStringLiteral("logs/sub/app.log"));
  TLocalLog log(QStringLiteral("application"), name);
  EXPECT_TRUE(QFileInfo(Path(QStringLiteral("logs/sub"))).isDir());
  EXPECT_FALSE(QFileInfo::exists(name));  // the file comes with the first entry
  log.AddWarning(QStringLiteral("w"), 0);
  EXPECT_TRUE(QFileInfo::exists(name));
}

TEST_F(LocalLogTest, ClearTruncatesAnExistingFileOnly) {
  TLocalLog log(QString(), Path(QStringLiteral("c.log")));
  EXPECT_NO_THROW(log.Clear());
  EXPECT_FALSE(QFileInfo::exists(log.FileName()));

  log.AddWarning(QStringLiteral("one"), 0);
  log.Clear();
  ASSERT_TRUE(QFileInfo::exists(log.FileName()));
  EXPECT_EQ(QFileInfo(log.FileName()).size(), 0);
  log.AddWarning(QStringLiteral("two"), 0);
  EXPECT_EQ(DecodeCp932(test::ReadFileBytes(log.FileName())),
            QStringLiteral("2024-05-01 09:05:03,5,\"two\",0,\"\"\r\n"));
}

// A file that cannot be opened raises to the caller, reaches no handler and leaves the
// log usable once the cause is gone.
TEST_F(LocalLogTest, UnwritableFileRaisesAndReachesNoHandler) {
  const QString name = Path(QStringLiteral("busy.log"));
  ASSERT_TRUE(QDir().mkdir(name));  // a folder in the file's place
  TLocalLog log(QString(), name);
  log.SetOnLog(FFirst.Event());
  log.AddEvent(FSecond.Event());
  EXPECT_THROW(log.AddError(QStringLiteral("e"), 1), EInOutError);
  EXPECT_THROW(log.AddLog(1, QStringLiteral("e"), 1, QString()), EInOutError);
  EXPECT_TRUE(FJournal.empty());

  ASSERT_TRUE(QDir().rmdir(name));
  log.AddError(QStringLiteral("e"), 1);
  EXPECT_EQ(FJournal.size(), 2u);
  EXPECT_EQ(DecodeCp932(test::ReadFileBytes(name)),
            QStringLiteral("2024-05-01 09:05:03,4,\"e\",1,\"\"\r\n"));
}

// A folder that cannot be made is not reported at construction; the first entry fails.
TEST_F(LocalLogTest, FolderThatCannotBeMadeFailsAtFirstEntry) {
  QFile blocker(Path(QStringLiteral("plain")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  std::unique_ptr<TLocalLog> log;
  ASSERT_NO_THROW(
      log = std::make_unique<TLocalLog>(QString(), Path(QStringLiteral("plain/x/a.log"))));
  EXPECT_THROW(log->AddWarning(QStringLiteral("w"), 0), EInOutError);
}

}  // namespace
}  // namespace pelok

namespace pelok {
namespace {

TEST(LocalLogLineTest, QuotedFieldsAreReadAsTheLogWritesThem) {
  struct TCase {
    QString Line;
    bool Read;
    QString Message;
    int Level;
    int Status;
    QString Source;
  } cases[] = {
      {"2025-03-04 10:00:00,4,\"接続, 再試行\",7,\"pelok\"", true, "接続, 再試行", 4, 7, "pelok"},
      {"2025-03-04 10:00:01,6,\"a \"\"b\"\", c\",0,\"x,y\"\r\n", true, "a \"b\", c", 6, 0, "x,y"},
      {"2025-03-04 10:00:02,x,\"m\",y", true, "m", 0, 0, ""},
      {"2025-03-04 10:00:03,4,\"three fields\"", false, "", 0, 0, ""},
      {"time,level,message,status,source", false, "", 0, 0, ""},
      {"", false, "", 0, 0, ""},
  };
  for (const TCase& c : cases) {
    TLocalLogLine line;
    EXPECT_EQ(ReadLocalLogLine(c.Line, line), c.Read) << c.Line.toStdString();
    if (!c.Read) continue;
    EXPECT_EQ(line.Message, c.Message);
    EXPECT_EQ(line.Level, c.Level);
    EXPECT_EQ(line.Status, c.Status);
    EXPECT_EQ(line.Source, c.Source);
  }
  TLocalLogLine line;
  ASSERT_TRUE(ReadLocalLogLine("2025-03-04 10:00:00,4,\"m\",7,\"s\"", line));
  EXPECT_EQ(line.Time, EncodeDateTime(2025, 3, 4, 10, 0, 0, 0));
}

TEST(LocalLogLineTest, WhatTheLocalLogWritesReadsBack) {
  QTemporaryDir dir;
  TLocalLog log(QString(), dir.filePath("a.log"));
  log.SetLevel(8);
  log.AddLog(4, "接続, \"再\"試行", 7, "pel,ok");
  QFile file(dir.filePath("a.log"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  TLocalLogLine line;
  ASSERT_TRUE(ReadLocalLogLine(DecodeCp932(file.readAll()), line));
  EXPECT_EQ(line.Message, "接続, \"再\"試行");
  EXPECT_EQ(line.Status, 7);
  EXPECT_EQ(line.Source, "pel,ok");
}

}  // namespace
}  // namespace pelok
